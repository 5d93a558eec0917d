// The console's own controls: the scroll bars of the strip, the preview pane
// and its copy menu, the version box, and the console's saved state.

#include "console/frmCtl.h"

#include "console/PreviewPane.h"
#include "panel/Form1.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Twips.h"
#include "platform/WindowPlace.h"
#include "reslib/ZelkRes.h"
#include "settings/RefusedValue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

void frmCtl::connectConsoleControls() {
    for (int i = 0; i < 2; ++i) {
        connect(HScroll1[size_t(i)], &platform::VbHScrollBar::Change, this,
                [this, i] { HScroll1_Change(i); });
    }
    // Toggled, not clicked: a value restored from the settings acts as a click.
    connect(Check4, &QPushButton::toggled, this, [this] { Check4_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(picSeirikenPrev, &platform::VbPictureBox::MouseDown, this,
            &frmCtl::picSeirikenPrev_MouseDown);
    connect(MnuHideCopy, &QAction::triggered, this, [this] { MnuHideCopy_Click(); });
}

void frmCtl::HScroll1_Change(int i) {
    if (i != 0 && i != 1) {
        return;
    }
    Label1[size_t(i)]->setText(QString::number(HScroll1[size_t(i)]->Value()));
    // Both values go every time, whichever bar moved.
    m_panel.SetStopNameScroll(int16_t(HScroll1[0]->Value()), HScroll1[1]->Value());
}

void frmCtl::Check4_Click() {
    const bool open = Check4->isChecked();
    // The pane's widths are the window's, frame included. Only the width
    // changes; a top-level resize keeps the left edge.
    const auto width = [this] {
        platform::SetFrameWidth(this,
                                platform::Px(Check4->isChecked() ? console::PaneOpenWidthTwips
                                                                 : console::PaneClosedWidthTwips));
    };
    width();
    // Until the window manager has framed the console its frame is not
    // known; the width is made the window's again once it is.
    platform::AgainWhenFramed(this, "kobrela-pane-width", width);
    Check4->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    Check4->setToolTip(open ? QStringLiteral("整理券プレビューを隠します")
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
        const int left = std::max(area.left(), area.right() + 1 - now.width());
        platform::PlaceFrame(this, QPoint(left, now.top()));
    }
}

QString frmCtl::VersionText() {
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

void frmCtl::Command8_Click() {
    m_panel.setEnabled(false);
    ZelkRes::Call_dlg110(this, 1, VersionText());
    m_panel.setEnabled(true);
}

void frmCtl::picSeirikenPrev_MouseDown(Qt::MouseButton button, QPoint at) {
    if (button != Qt::RightButton) {
        return;
    }
    MnuHide->popup(picSeirikenPrev->mapToGlobal(at));
}

void frmCtl::MnuHideCopy_Click() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picSeirikenPrev->Image());
}

void frmCtl::GetCtrlDataInfo(ConsoleState& state) const {
    // The frame's place, as SetCtrlDataInfo applies it.
    const QPoint at = platform::FrameRect(this).topLeft();
    state.ConsoleLeft = platform::Tw(at.x());
    state.ConsoleTop = platform::Tw(at.y());
    state.ScrollSpeed = HScroll1[0]->Value();
    state.ScrollInterval = HScroll1[1]->Value();
    state.EntryMode = m_entryMode;
    state.PreviewOpen = Check4->isChecked() ? 1 : 0;
    state.LateNightFare = Check2->isChecked() ? 1 : 0;
}

void frmCtl::SetCtrlDataInfo(const ConsoleState& state) {
    platform::PlaceOnScreens(this, platform::TwipsPoint(state.ConsoleLeft, state.ConsoleTop));
    // Each control acts only when its value differs, as under the operator's
    // hand, and refuses a value it cannot hold, as under a damaged file.
    for (size_t i = 0; i < HScroll1.size(); ++i) {
        const int value = i == 0 ? state.ScrollSpeed : state.ScrollInterval;
        const platform::VbHScrollBar& bar = *HScroll1[i];
        if (value < std::min(bar.Min(), bar.Max()) || value > std::max(bar.Min(), bar.Max())) {
            throw RefusedValue::InvalidPropertyValue(QStringLiteral("HScroll1(%1)").arg(i));
        }
        HScroll1[i]->SetValue(value);
    }
    m_entryMode = state.EntryMode;
    const auto check = [](CheckValue v, const char* name) {
        if (v != 0 && v != 1) {
            throw RefusedValue::InvalidPropertyValue(QString::fromLatin1(name));
        }
        return v == 1;
    };
    Check4->setChecked(check(state.PreviewOpen, "Check4"));
    Check2->setChecked(check(state.LateNightFare, "Check2"));
    // Last, so that the recorded frame comes to the front.
    Frame1_DblClick(m_entryMode);
}
