#include "dialogs/Dialogs.h"

#include "dialogs/RealDialogs.h"

#include <QRegularExpression>
#include <QStringList>

namespace dialogs {

namespace {
DialogService* g_service = nullptr;
} // namespace

void InstallDialogService(DialogService* service) {
    g_service = service;
}

DialogService& Dialogs() {
    if (g_service)
        return *g_service;
    static RealDialogs real;
    return real;
}

int AskDigitFormat(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                int16_t& fillZero) {
    return Dialogs().formatDigit(owner, keta, zeroMode, shift, fillZero);
}

void ShowTextDialog(QWidget* owner, int mode, const QString& text) {
    Dialogs().showText(owner, mode, text);
}

int AskDate(QWidget* owner, SystemTimeRecord& date) {
    return Dialogs().pickDate(owner, date);
}

QString AskFileName(QWidget* owner, int /*flags*/, const QString& filter, const QString& initialName,
                   const QString& title) {
    return Dialogs().openFile(owner, QtFilterFromPairs(filter), initialName, title);
}

QString AskFolder(QWidget* owner, const QString& prompt) {
    return Dialogs().chooseFolder(owner, prompt);
}

int AskColor(QWidget* owner, uint32_t& color, CustomColorTable& custom) {
    return Dialogs().chooseColor(owner, color, custom);
}

namespace {

// True when the toolkit, which reads the patterns from the last parentheses
// of an entry and splits them at blanks, would find exactly these patterns in
// the description itself.
bool ShowsOwnPatterns(const QString& description, const QStringList& patterns) {
    if (!description.endsWith(u')'))
        return false;
    const qsizetype open = description.lastIndexOf(u'(');
    if (open < 0)
        return false;
    const QString inside = description.mid(open + 1, description.size() - open - 2);
    return inside.split(u' ', Qt::SkipEmptyParts) == patterns;
}

} // namespace

QString QtFilterFromPairs(const QString& filter) {
    // A doubled NUL ends the list; anything after it is ignored.
    QString list = filter;
    const qsizetype end = list.indexOf(QString(2, QChar(u'\0')));
    if (end >= 0)
        list.truncate(end);
    const QStringList parts = list.split(QChar(u'\0'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
        const QStringList patterns = parts[i + 1].split(separators, Qt::SkipEmptyParts);
        if (patterns.isEmpty())
            continue;
        // A description such as "Waveサウンド(*.wav)" already names its
        // patterns; any other gets them appended, so that what is shown
        // always matches the files that are listed.
        if (ShowsOwnPatterns(description, patterns))
            entries << description;
        else
            entries << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace dialogs
