/*
 * Converts readings into the form the voice is given and puts them in place of written forms in a
 * text. Built-in readings and those from files both pass through VoiceReading before they are
 * stored, so apply only looks up and copies. The two sources lie in separate tables, the user's
 * asked first, and share one longest length that bounds the search in apply. The order of loading
 * matters, because the first file to name a written form keeps it.
 */
#include "speech/Readings.h"

#include "platform/AppInfo.h"
#include "platform/CsvLine.h"
#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace speech {

// The readings stand here in plain hiragana and the ReadingTable constructor converts them. One
// that VoiceReading refused would be stored empty, and apply would then pass over it.
const std::vector<std::pair<QString, QString>>& BuiltInReadings() {
    // The dictionary says お降り as おふり and 方 as ほう after it, 中扉 as
    // ちゅうとびら, 口 after 乗降 as こう, and 行き before です as いき.
    static const std::vector<std::pair<QString, QString>> table = {
        {QStringLiteral("お降りの方"), QStringLiteral("おおりのかた")},
        {QStringLiteral("お越しの方"), QStringLiteral("おこしのかた")},
        {QStringLiteral("お降り"), QStringLiteral("おおり")},
        {QStringLiteral("前降り"), QStringLiteral("まえおり")},
        {QStringLiteral("前乗り"), QStringLiteral("まえのり")},
        {QStringLiteral("中乗り"), QStringLiteral("なかのり")},
        {QStringLiteral("前扉"), QStringLiteral("まえとびら")},
        {QStringLiteral("中扉"), QStringLiteral("なかとびら")},
        {QStringLiteral("乗降口"), QStringLiteral("じょうこうぐち")},
        {QStringLiteral("乗車口"), QStringLiteral("じょうしゃぐち")},
        {QStringLiteral("降車口"), QStringLiteral("こうしゃぐち")},
        {QStringLiteral("停まり"), QStringLiteral("とまり")},
        {QStringLiteral("行きです"), QStringLiteral("ゆきです")},
    };
    return table;
}

namespace {

bool IsHiragana(char16_t c) {
    return (c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E; // with ゝ ゞ
}

// The gap at 0x30FB is the middle dot ・, which VoiceReading treats as a pause and not as kana.
bool IsKatakana(char16_t c) {
    return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FE); // with ー ヽ ヾ
}

bool IsPause(QChar c) {
    return c.isPunct() || c.isSpace();
}

// Katakana with a hiragana twin: the letters, ヽ and ヾ; not ー.
bool HasHiragana(char16_t c) {
    // ー (0x30FC) is left out because 0x60 below it stands the mark ゜, not a letter.
    return (c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE;
}

} // namespace

QString VoiceReading(const QString& reading, QString* why) {
    QString ignored;
    QString& problem = why ? *why : ignored;
    problem.clear();
    // A spacing voicing mark joins the kana before it, as the separate
    // half-width one does; alone it stays and is refused.
    QString text = reading;
    // This must come before the normalization, which would otherwise split a spacing mark into a
    // space and a combining mark, and the space would count as a pause. With it, か followed by ゛
    // becomes the one letter が.
    text.replace(QChar(0x309B), QChar(0x3099)).replace(QChar(0x309C), QChar(0x309A));
    text = text.normalized(QString::NormalizationForm_KC);

    QString out;
    bool pause = false;
    bool kana = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (IsPause(c)) {
            // A pause is only remembered here and written when another character follows, so a run
            // of punctuation gives one ・ and none is left at either end: （にし）ぐち becomes ニシ・グチ.
            pause = !out.isEmpty();
            continue;
        }
        if (pause) {
            out += QChar(u'・');
            pause = false;
        }
        if (IsHiragana(u)) {
            // The katakana block repeats the hiragana order 0x60 higher: は (0x306F) becomes ハ
            // (0x30CF).
            out += QChar(char16_t(u + 0x60));
            kana = true;
        } else if (IsKatakana(u)) {
            out += c;
            kana = true;
        } else if (u < 0x80 && c.isLetterOrNumber()) {
            out += c;
        } else {
            problem = QStringLiteral("the reading \"%1\" is not hiragana or katakana").arg(reading);
            return {};
        }
    }
    // Letters and digits alone, such as JR, are refused, since a reading must hold some kana.
    if (!kana) {
        problem = reading.isEmpty()
                      ? QStringLiteral("no reading")
                      : QStringLiteral("the reading \"%1\" holds no kana").arg(reading);
        return {};
    }
    // Looks at neighbouring pairs, so トハ becomes とハ. A ハ or ヘ is not itself turned back, as in
    // hiragana it could be taken for a particle: コハハ becomes こハハ. Only the character before is
    // changed, never the one the next step looks at.
    for (qsizetype i = 1; i < out.size(); ++i) {
        const char16_t u = out[i].unicode();
        const char16_t before = out[i - 1].unicode();
        if ((u == u'ハ' || u == u'ヘ') && HasHiragana(before) && before != u'ハ' &&
            before != u'ヘ') {
            out[i - 1] = QChar(char16_t(before - 0x60));
        }
    }
    return out;
}

ReadingTable::ReadingTable() {
    for (const auto& [written, said] : BuiltInReadings()) {
        // Stored in the voice's form, like the readings from files, so まえのり is kept as マエノリ.
        m_builtIn.insert(written, VoiceReading(said));
        m_longest = std::max(m_longest, written.size());
    }
}

void ReadingTable::add(const QString& written, const QString& said) {
    if (!m_user.contains(written)) {
        m_user.insert(written, said);
        // Must grow with every insertion: apply tries no part longer than this, so a longer form
        // would never be found.
        m_longest = std::max(m_longest, written.size());
    }
}

void ReadingTable::addFile(const QByteArray& bytes, const QString& name, QStringList* problems) {
    const platform::CsvTable table{
        2, QStringLiteral("more than two fields"),
        QStringLiteral("no comma between the written form and its reading")};
    // The callback answers with the reason a line is refused, or with an empty string once its
    // reading is added.
    platform::ReadCsvTable(
        bytes, table, name, MaxNamedBadLines,
        [&](const QStringList& fields) {
            const QString& written = fields[0];
            const QString& said = fields[1];
            if (written.isEmpty()) {
                return QStringLiteral("no written form");
            }
            // The length limit also bounds apply, which may look up one part for each length up to
            // the longest form at every place in a text.
            if (written.size() > MaxWrittenChars) {
                return QStringLiteral("a written form longer than %1 characters")
                    .arg(MaxWrittenChars);
            }
            if (said.isEmpty()) {
                return QStringLiteral("no reading for \"%1\"").arg(written);
            }
            QString why;
            const QString form = VoiceReading(said, &why);
            if (form.isEmpty()) {
                return why;
            }
            add(written, form);
            return QString();
        },
        problems);
}

// The user's table comes first, which is how a file overrides a built-in reading. An unknown form
// gives an empty string, which apply takes as no match.
QString ReadingTable::readingOf(const QString& written) const {
    const auto user = m_user.constFind(written);
    if (user != m_user.cend()) {
        return *user;
    }
    return m_builtIn.value(written);
}

QString ReadingTable::apply(const QString& text) const {
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype matched = 0;
        QString said;
        // Trying long parts first lets お降りの方 (five characters) win over お降り, which would leave の方
        // to the dictionary. The length is also cut to what remains of the text.
        for (qsizetype n = std::min(m_longest, text.size() - at); n > 0; --n) {
            const QString part = text.sliced(at, n);
            said = readingOf(part);
            if (!said.isEmpty()) {
                matched = n;
                break;
            }
        }
        if (matched > 0) {
            out += said;
            // Moves past the whole written form. The reading goes to the output and is not
            // searched again, so one replacement cannot set off another.
            at += matched;
        } else {
            out += text[at++];
        }
    }
    return out;
}

QStringList ReadingsFileCandidates(const QString& fareFolder) {
    return platform::UserFileCandidates(fareFolder, ReadingsFileName);
}

// Files are added in the order of the list, so an earlier one has precedence over a later one for
// the same written form.
ReadingTable LoadReadings(const QStringList& files, QStringList* problems) {
    ReadingTable table;
    platform::ReadEachSmallFile(files, MaxReadingsFileBytes, problems,
                                [&](const QByteArray& bytes, const QString& file) {
                                    table.addFile(bytes, file, problems);
                                });
    return table;
}

} // namespace speech
