// The console's own controls: the scroll bars of the strip, the preview pane
// and its copy menu, the version box, and the console's saved state.

#include "console/ConsoleWindow.h"

#include "reslib/PreviewPane.h"
#include "panel/FareDisplayWindow.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Twips.h"
#include "platform/WindowPlace.h"
#include "dialogs/Dialogs.h"
#include "records/RefusedValue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

void ConsoleWindow::connectConsoleControls() {
    for (int i = 0; i < 2; ++i) {
        connect(m_scrollBars[size_t(i)], &platform::CommitScrollBar::Change, this,
                [this, i] { onScrollBarChanged(i); });
    }
    // Toggled, not clicked: a value restored from the settings acts as a click.
    connect(m_previewToggle, &QPushButton::toggled, this, [this] { onPreviewToggled(); });
    connect(m_versionButton, &QPushButton::clicked, this,
            [this] { operate([this] { onVersionClicked(); }); });
    connect(m_ticketPreview, &platform::PictureBox::MouseDown, this,
            &ConsoleWindow::onPreviewMousePressed);
    connect(m_copyPreviewAction, &QAction::triggered, this, [this] { onCopyPreviewClicked(); });
}

void ConsoleWindow::onScrollBarChanged(int i) {
    if (i != 0 && i != 1) {
        return;
    }
    m_scrollValues[size_t(i)]->setText(QString::number(m_scrollBars[size_t(i)]->Value()));
    // Both values go every time, whichever bar moved.
    m_controller.setScroll(m_scrollBars[0]->Value(), m_scrollBars[1]->Value());
}

void ConsoleWindow::onPreviewToggled() {
    const bool open = m_previewToggle->isChecked();
    // The pane's widths are the window's, frame included. Only the width
    // changes; a top-level resize keeps the left edge.
    const auto width = [this] {
        platform::SetFrameWidth(this,
                                platform::Px(m_previewToggle->isChecked() ? reslib::PaneOpenWidthTwips
                                                                 : reslib::PaneClosedWidthTwips));
    };
    width();
    // Until the window manager has framed the console its frame is not
    // known; the width is made the window's again once it is.
    platform::AgainWhenFramed(this, "kobrela-pane-width", width);
    m_previewToggle->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    m_previewToggle->setToolTip(open ? QStringLiteral("整理券プレビューを隠します")
                            : QStringLiteral("整理券プレビューを開きます"));
    if (!open) {
        return;
    }
    // An opened pane past the right edge of the console's screen: the
    // console moves left just enough to show it, no further than the
    // screen's left edge.
    const QRect now = platform::FrameRect(this);
    const QRect area = platform::NearestAvailableArea(now);
    if (!area.isEmpty() && now.right() > area.right()) {
        platform::PlaceInside(this, QRect(area.left(), now.top(), area.width(), now.height()),
                              now.topLeft());
    }
}

QString ConsoleWindow::VersionText() {
    const QString crlf = QStringLiteral("\r\n");
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(KOBRELA_VERSION_MAJOR)
                                .arg(KOBRELA_VERSION_MINOR)
                                .arg(KOBRELA_VERSION_PATCH);
    const int year = platform::Now().date().year();
    return QStringLiteral("機種：") + platform::ExeBaseName() + crlf +
           QStringLiteral("バージョン：") + version + QStringLiteral("  ServiceRelease 1") + crlf +
           crlf + QStringLiteral("配布：Kobrela プロジェクト") + crlf +
           QStringLiteral("開発：Kobrela 開発チーム ") + QString::number(year) + crlf;
}

void ConsoleWindow::onVersionClicked() {
    m_panel.setEnabled(false);
    dialogs::ShowTextDialog(this, 1, VersionText());
    m_panel.setEnabled(true);
}

void ConsoleWindow::onPreviewMousePressed(Qt::MouseButton button, QPoint at) {
    if (button != Qt::RightButton) {
        return;
    }
    m_previewMenu->popup(m_ticketPreview->mapToGlobal(at));
}

void ConsoleWindow::onCopyPreviewClicked() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(m_ticketPreview->Image());
}

settings::ConsoleState ConsoleWindow::State() const {
    settings::ConsoleState state;
    // The frame's place, as ApplyConsoleState applies it.
    const QPoint at = platform::StoredPlace(this);
    state.ConsoleLeft = platform::Tw(at.x());
    state.ConsoleTop = platform::Tw(at.y());
    state.ScrollSpeed = m_scrollBars[0]->Value();
    state.ScrollInterval = m_scrollBars[1]->Value();
    state.EntryMode = m_entryMode;
    state.PreviewOpen = m_previewToggle->isChecked();
    state.LateNightFare = m_lateNightCheck->isChecked();
    return state;
}

void ConsoleWindow::ApplyConsoleState(const settings::ConsoleState& state, bool complete) {
    platform::PlaceAtStored(this, platform::TwipsPoint(state.ConsoleLeft, state.ConsoleTop));
    // Each control acts only when its value differs, as under the operator's
    // hand, and refuses a value it cannot hold, as under a damaged file.
    for (size_t i = 0; i < m_scrollBars.size(); ++i) {
        const int value = i == 0 ? state.ScrollSpeed : state.ScrollInterval;
        const platform::CommitScrollBar& bar = *m_scrollBars[i];
        if (value < std::min(bar.Min(), bar.Max()) || value > std::max(bar.Min(), bar.Max())) {
            throw RefusedValue::InvalidPropertyValue(bar.objectName());
        }
        m_scrollBars[i]->SetValue(value);
    }
    m_entryMode = int16_t(state.EntryMode);
    m_previewToggle->setChecked(state.PreviewOpen);
    m_lateNightCheck->setChecked(state.LateNightFare);
    // Last, so that the recorded frame comes to the front; not after a
    // switch of a damaged file was refused.
    if (complete) {
        onEntryFrameDoubleClicked(m_entryMode);
    }
}
