// The ticket plug-in box of the preview page: choosing or clearing the
// plug-in, and what the chosen one can do.

#include "settings/OptionsDialog.h"

#include "platform/MessageBox.h"
#include "dialogs/PluginBoxes.h"
#include "reslib/TicketPlugin.h"
#include "dialogs/Dialogs.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <utility>

QString PluginLoadErrorText(const QStringList& reasons) {
    // The box stays small: the first reasons tell an author where to look,
    // and ticketplug check lists them all.
    constexpr qsizetype shown = 5;
    QString text = QStringLiteral("指定したファイルはプラグインでないか、内容が不正です");
    if (reasons.isEmpty()) {
        return text;
    }
    text += QStringLiteral("\n\n") + reasons.mid(0, shown).join(u'\n');
    if (reasons.size() > shown) {
        text += QStringLiteral("\nほか %1 件").arg(reasons.size() - shown);
    }
    return text;
}

int32_t OptionsDialog::LoadPlugin(const QString& path) {
    if (path.isEmpty()) {
        return 0;
    }
    reslib::TicketPluginInfo info{};
    if (reslib::ZKF_GetPlgInfo(path, info) == 0) {
        return 0;
    }
    if (m_built) {
        dialogs::ZKF_SetPlgComment(path, m_pluginNotes);
        m_pluginPropertyList->clear();
        m_pluginPropertyList->addItems(reslib::PluginPropertyLines(info));
    } else {
        // A text box and its layout are a good part of a start-up that
        // finds a plug-in, and nobody sees the box before the dialog opens.
        m_notesPending = path;
        m_pluginLines = reslib::PluginPropertyLines(info);
    }
    const QFileInfo file(path);
    m_pluginPath = path;
    m_pluginSize = file.size();
    m_pluginModified = file.lastModified();
    emit previewSizeChanged(info.PreviewWidth, info.PreviewHeight);
    // A plug-in without company names leaves the list as it was.
    if (info.CompanySwitch > 0) {
        emit companiesChanged(reslib::TicketPluginCompanies(path));
    }
    return 1;
}

bool OptionsDialog::ReloadChangedPlugin(const QString& path) {
    if (path.isEmpty() || path != m_pluginPath) {
        return false;
    }
    const QFileInfo file(path);
    if (file.size() == m_pluginSize && file.lastModified() == m_pluginModified) {
        return false;
    }
    reslib::TicketPluginInfo info{};
    if (reslib::ZKF_GetPlgInfo(path, info) == 0) {
        // Broken while being edited: the preview draws nothing until the
        // file is a plug-in again, and then all of it is taken.
        m_pluginSize = file.size();
        m_pluginModified = file.lastModified();
        return false;
    }
    // The names were this plug-in's own; a version without any has none.
    emit companiesChanged({});
    LoadPlugin(path);
    return true;
}

void OptionsDialog::TakePluginNotes() {
    if (m_notesPending.isEmpty()) {
        return;
    }
    dialogs::ZKF_SetPlgComment(std::exchange(m_notesPending, QString()), notesBox());
}

QPlainTextEdit* OptionsDialog::notesBox() {
    if (m_built) {
        return m_pluginNotes;
    }
    // The page takes this box as its own when it is built; until then it
    // stands, never shown, in the dialog.
    if (!m_heldNotes) {
        m_heldNotes = new QPlainTextEdit(this);
    }
    return m_heldNotes;
}

void OptionsDialog::onChoosePluginClicked() {
    const QString path = dialogs::AskFileName(this, 0,
                                             QStringLiteral("整理券プラグイン(*.4SP)") + QChar(0) +
                                                 QStringLiteral("*.4SP") + QChar(0) + QChar(0),
                                             QString(), QStringLiteral("プラグインの選択"));
    // A cancelled picker is no choice: the company list and the box stay.
    if (path.isEmpty()) {
        return;
    }
    emit companiesChanged({});
    if (LoadPlugin(path) != 0) {
        m_pluginEdit->setText(path);
        return;
    }
    platform::MsgBox(PluginLoadErrorText(reslib::TicketPluginRefusal(path)),
                     platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                     QStringLiteral("プラグインロードエラー"), this);
}

void OptionsDialog::onClearPluginClicked() {
    m_pluginEdit->clear();
    m_pluginPropertyList->clear();
    m_pluginNotes->clear();
}
