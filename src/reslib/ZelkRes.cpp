/*
 * Forwards each dialog request to one replaceable service object and adds small helpers for filter
 * strings, byte-based text and the system name. The dialog functions reach the service through
 * Dialogs(), which looks it up on every call, so a newly installed one takes effect from the next
 * request. Results come back unchanged from the service; only the file filter is rewritten on the
 * way in.
 */
#include "reslib/ZelkRes.h"

#include "platform/Cp932.h"
#include "reslib/RealDialogs.h"

#include <QStringList>
#include <QSysInfo>

namespace ZelkRes {

namespace {
// Not owned: nothing here deletes it, so the installer must keep it alive until another service or
// null replaces it.
DialogService* g_service = nullptr;
} // namespace

void InstallDialogService(DialogService* service) {
    g_service = service;
}

DialogService& Dialogs() {
    if (g_service)
        return *g_service;
    // Built on the first call that finds no service installed, then kept for later ones.
    static RealDialogs real;
    return real;
}

int Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                int16_t& fillZero) {
    return Dialogs().formatDigit(owner, keta, zeroMode, shift, fillZero);
}

void Call_dlg110(QWidget* owner, int mode, const QString& text) {
    Dialogs().showText(owner, mode, text);
}

int Call_dlg111(QWidget* owner, SystemTimeRecord& date) {
    return Dialogs().pickDate(owner, date);
}

QString ZkrFileDlg(QWidget* owner, int /*flags*/, const QString& filter, const QString& initialName,
                   const QString& title) {
    return Dialogs().openFile(owner, QtFilterFromPairs(filter), initialName, title);
}

QString ZkrFolderDlg(QWidget* owner, const QString& prompt) {
    return Dialogs().chooseFolder(owner, prompt);
}

int ZkrChooseColor(QWidget* owner, uint32_t& color, CustomColorTable& custom) {
    return Dialogs().chooseColor(owner, color, custom);
}

// Turns NUL-separated description and pattern pairs into a Qt filter: "Text", "*.txt;*.csv"
// becomes "Text (*.txt *.csv)". An empty filter gives an empty string.
QString QtFilterFromPairs(const QString& filter) {
    // A doubled NUL ends the list; anything after it is ignored.
    QString list = filter;
    const qsizetype end = list.indexOf(QString(2, QChar(u'\0')));
    if (end >= 0)
        list.truncate(end);
    const QStringList parts = list.split(QChar(u'\0'));
    QStringList entries;
    // Stepping by pairs drops a last part without a partner, such as the empty one after a single
    // closing NUL.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        patterns = patterns.simplified();
        if (patterns.isEmpty())
            continue;
        // The toolkit reads the patterns from the last parentheses, so a
        // description that already shows them is kept as it is.
        if (description.contains(u'(') && description.endsWith(u')') &&
            description.contains(patterns))
            entries << description;
        else
            entries << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

int LenB_ASCII(const QString& text) {
    return platform::cp932::byteLength(text);
}

QString MidB_ASCII(const QString& text, int start, int count) {
    return platform::cp932::midBytes(text, start, count);
}

QString GetOsInfo() {
    return QSysInfo::prettyProductName();
}

} // namespace ZelkRes
