#include "lcd/LcdWindow.h"

#include "fare/StopNames.h"

#include <QCloseEvent>
#include <QPainter>

LcdWindow::LcdWindow(display::DisplayModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("LcdWindow"));
    setWindowTitle(QStringLiteral("Kobrela - LCD"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(960, 540);
    setMinimumSize(320, 90);
    using M = display::DisplayModel;
    const auto redraw = [this] { update(); };
    for (auto signal : {&M::frameChanged, &M::formatChanged}) {
        connect(&m_model, signal, this, redraw);
    }
    for (auto signal : {&M::fareDigitsChanged, &M::labelsChanged, &M::keptPrefixModeChanged,
                        &M::backlightChanged, &M::clockChanged, &M::clearedChanged,
                        &M::routeHeaderChanged}) {
        connect(&m_model, signal, this, redraw);
    }
    connect(&m_model, &M::stopNameShown, this, &LcdWindow::takeStopName);
    m_turn.setInterval(LanguageTurnMs);
    connect(&m_turn, &QTimer::timeout, this, &LcdWindow::NextLanguage);
}

void LcdWindow::setNameSource(NameSource names) {
    m_names = std::move(names);
    takeStopName();
}

void LcdWindow::setReadingSource(ReadingSource readings) {
    m_readings = std::move(readings);
    update();
}

void LcdWindow::takeStopName() {
    // Each name starts in Japanese, then turns through the languages it has.
    m_languages = {QStringLiteral("ja")};
    m_language = 0;
    const QString& name = m_model.strip().name;
    if (m_names && !name.isEmpty()) {
        for (const QString& language : fare::DisplayLanguages()) {
            if (language != QLatin1String("ja") && !m_names(name, language).isEmpty()) {
                m_languages << language;
            }
        }
    }
    if (m_languages.size() > 1) {
        m_turn.start();
    } else {
        m_turn.stop();
    }
    update();
}

void LcdWindow::NextLanguage() {
    m_language = (m_language + 1) % int(m_languages.size());
    update();
}

lcd::NextStop LcdWindow::NextStop() const {
    lcd::NextStop next;
    const QString& name = m_model.strip().name;
    next.language = Language();
    next.name = next.language == QLatin1String("ja") || !m_names ? name : m_names(name, next.language);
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
