/*
 * Turns changes of the display model into repaints, and a timer into changes of the strip's
 * language. Signals that only alter what is seen go straight to update(); a new stop name or pass
 * goes through takeStopName, which settles the timer first. The timer asks the model for its next
 * pass, and the model's signal for that leads back here. Nothing of the stop is kept in the
 * window: paintEvent gathers it afresh with NextStop.
 */
#include "lcd/LcdWindow.h"

#include <QCloseEvent>
#include <QPainter>

LcdWindow::LcdWindow(display::DisplayModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("LcdWindow"));
    setWindowTitle(QStringLiteral("Kobrela - LCD"));
    // Qt no longer clears the background before a paint, so lcd::Paint has to cover the whole
    // window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(960, 540);
    setMinimumSize(320, 90);
    using M = display::DisplayModel;
    const auto redraw = [this] { update(); };
    // A braced list needs member pointers of one type, so only signals with the same parameters
    // can share a loop.
    for (auto signal : {&M::frameChanged, &M::formatChanged}) {
        connect(&m_model, signal, this, redraw);
    }
    for (auto signal : {&M::fareDigitsChanged, &M::labelsChanged, &M::keptPrefixModeChanged,
                        &M::backlightChanged, &M::clockChanged, &M::clearedChanged,
                        &M::routeHeaderChanged}) {
        connect(&m_model, signal, this, redraw);
    }
    connect(&m_model, &M::stopNameShown, this, &LcdWindow::takeStopName);
    connect(&m_model, &M::stripPassChanged, this, &LcdWindow::takeStopName);
}

void LcdWindow::setReadingSource(ReadingSource readings) {
    m_readings = std::move(readings);
    update();
}

void LcdWindow::setTurnsPasses(bool on) {
    m_turnsPasses = on;
    scheduleTurn();
}

QStringList LcdWindow::Languages() const {
    QStringList out;
    for (const display::StripPass& pass : m_model.stripTurn().passes) {
        out << pass.language;
    }
    return out.isEmpty() ? QStringList{QStringLiteral("ja")} : out;
}

QString LcdWindow::Language() const {
    const display::StripTurn& turn = m_model.stripTurn();
    return turn.passes.isEmpty() ? QStringLiteral("ja") : turn.passes.at(turn.pass).language;
}

void LcdWindow::takeStopName() {
    scheduleTurn();
    update();
}

void LcdWindow::scheduleTurn() {
    if (m_turnsPasses && m_model.stripTurn().passes.size() > 1) {
        m_turn.start(LanguageTurnMs, [this] { m_model.nextStripPass(); });
    } else {
        m_turn.stop();
    }
}

lcd::NextStop LcdWindow::NextStop() const {
    lcd::NextStop next;
    const QString& name = m_model.strip().name;
    const display::StripTurn& turn = m_model.stripTurn();
    next.language = Language();
    next.name = turn.passes.isEmpty() ? name : turn.passes.at(turn.pass).name;
    // The reading is looked up by the strip's own name, whatever language the pass shows; one
    // equal to that name would only repeat it and is left out.
    if (m_readings && !name.isEmpty()) {
        const QString reading = m_readings(name);
        if (reading != name) {
            next.reading = reading;
        }
    }
    return next;
}

QString LcdWindow::PlaceText() const {
    const QRect g = geometry();
    return QStringLiteral("%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

void LcdWindow::ApplyPlaceText(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 4) {
        return;
    }
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) {
            return;
        }
    }
    // Nothing is applied until all four numbers have parsed. The minimum size and 16384 are
    // themselves allowed, and the position is not checked.
    if (v[2] < minimumWidth() || v[3] < minimumHeight() || v[2] > 16384 || v[3] > 16384) {
        return;
    }
    setGeometry(v[0], v[1], v[2], v[3]);
}

void LcdWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    lcd::Paint(p, size(), m_model, NextStop());
}

void LcdWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    emit closeRequested();
}
