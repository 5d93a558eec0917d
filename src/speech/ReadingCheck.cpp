/*
 * Finds out which names the voice says wrongly and whether a given reading mends them, by
 * comparing sounds, not spellings. CheckReadings has the synthesiser say each name in a short
 * clause, with and without its reading, and folds the result and the wanted reading through
 * SoundOf. It then says the names again with the kept readings in one table, since one can affect
 * another. Answers are matched to names by position alone, so the order in which clauses are added
 * must agree with the indices that read them.
 */
#include "speech/ReadingCheck.h"

#include "speech/Clauses.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace speech {
namespace {

// The clause a stop is named in, and how its end sounds.
const QString StopClauseEnd = QStringLiteral("です。");
const QString StopClauseEndSound = QStringLiteral("デス");

// Each katakana's vowel, by rows of the five vowels; ン and ッ have none.
QChar VowelOf(QChar c) {
    // Built once, on the first call. A character in no row gives a null QChar, which SoundOf takes
    // to mean that there is no vowel to lengthen.
    static const QHash<QChar, QChar> vowels = [] {
        QHash<QChar, QChar> table;
        const std::pair<const char16_t*, char16_t> rows[] = {
            {u"アカサタナハマヤラワガザダバパァャヮヵ", u'ア'},
            {u"イキシチニヒミリギジヂビピィ", u'イ'},
            {u"ウクスツヌフムユルグズヅブプゥュヴ", u'ウ'},
            {u"エケセテネヘメレゲゼデベペェヶ", u'エ'},
            {u"オコソトノホモヨロヲゴゾドボポォョ", u'オ'},
        };
        for (const auto& [row, vowel] : rows) {
            for (const char16_t* k = row; *k; ++k) {
                table.insert(QChar(*k), QChar(vowel));
            }
        }
        return table;
    }();
    return vowels.value(c);
}

// Hiragana lies 0x60 below katakana, so あ (0x3042) becomes ア (0x30A2); everything else passes
// unchanged.
QString Katakana(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) {
            c = QChar(char16_t(c.unicode() + 0x60));
        }
    }
    return out;
}

// Edit distance, counting insertions, deletions and substitutions, with a single row kept: before
// step i, row[j] is the distance from the first i - 1 characters of a to the first j of b.
qsizetype Distance(const QString& a, const QString& b) {
    std::vector<qsizetype> row(size_t(b.size()) + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because the next column needs it as its diagonal.
            const qsizetype above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1,
                                       diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// What is said for the name, without the clause's end.
QString WithoutClauseEnd(const QString& said) {
    for (const QString& end : {QStringLiteral("デス。"), QStringLiteral("デス")}) {
        if (said.endsWith(end)) {
            return said.chopped(end.size());
        }
    }
    return said;
}

// The clause as the announcer gives it to the voice.
QString ClauseOf(const ReadingTable& table, const QString& name) {
    // The pieces are joined again so that each name takes exactly one place in the batch.
    return SplitClauses(table.apply(name + StopClauseEnd)).join(QString());
}

// The ASCII limit matters: kana are letters to isLetterOrNumber too, and would otherwise join the
// runs.
bool IsLetterOrDigit(QChar c) {
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

// The letters and digits of a reading in the voice's form, run by run.
QStringList LetterRuns(const QString& reading) {
    QStringList runs;
    QString run;
    // The added ・ is no letter or digit, so it closes a run that ends the reading.
    for (const QChar c : reading + QChar(u'・')) {
        if (IsLetterOrDigit(c)) {
            run += c;
        } else if (!run.isEmpty()) {
            runs << run;
            run.clear();
        }
    }
    return runs;
}

} // namespace

// Folds kana to a form in which equal sounds compare equal: トウキョー and とおきょお both give トオキョオ.
// Whatever is not kana, such as 。 or ・, is dropped.
QString SoundOf(const QString& kana) {
    QString out;
    for (QChar c : Katakana(kana)) {
        switch (c.unicode()) {
        case u'ヂ': c = QChar(u'ジ'); break;
        case u'ヅ': c = QChar(u'ズ'); break;
        case u'ヲ': c = QChar(u'オ'); break;
        case u'ヰ': c = QChar(u'イ'); break;
        case u'ヱ': c = QChar(u'エ'); break;
        default: break;
        }
        const bool isKana = (c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6) || c == QChar(u'ー');
        if (!isKana) {
            continue;
        }
        // Looks at the last character kept, already folded, so a dropped mark between two kana
        // does not stop a lengthening.
        const QChar before = out.isEmpty() ? QChar() : VowelOf(out.back());
        // A ー at the start or after ン or ッ has no vowel to repeat and stays as it is.
        if (c == QChar(u'ー') && !before.isNull()) {
            c = before;
        } else if ((c == QChar(u'イ') && before == QChar(u'エ')) ||
                   (c == QChar(u'ウ') && before == QChar(u'オ'))) {
            c = before;
        }
        out += c;
    }
    return out;
}

std::vector<CheckedName> CheckReadings(const OpenJTalkPaths& paths, const ReadingTable& others,
                                       const std::vector<std::pair<QString, QString>>& readings,
                                       QString* problem) {
    std::vector<CheckedName> names;
    for (const auto& [name, reading] : readings) {
        const QString form = VoiceReading(reading);
        // Pairs with an empty name or no usable reading are left out, so the result can be shorter
        // than the input.
        if (!name.isEmpty() && !form.isEmpty()) {
            CheckedName n;
            n.name = name;
            n.reading = form;
            names.push_back(n);
        }
    }
    // One batch: each name alone and with its reading, and the letters and
    // digits of the readings, which are heard as the voice spells them.
    QStringList clauses;
    QStringList runs;
    for (const CheckedName& n : names) {
        ReadingTable withReading = others;
        withReading.add(n.name, n.reading);
        // Name i takes places 2i (alone) and 2i + 1 (with its reading); the letter runs follow
        // from twice the number of names.
        clauses << ClauseOf(others, n.name) << ClauseOf(withReading, n.name);
        for (const QString& run : LetterRuns(n.reading)) {
            if (!runs.contains(run)) {
                runs << run;
            }
        }
    }
    for (const QString& run : runs) {
        clauses << run + QStringLiteral("。");
    }
    QStringList said = ReadAloudMany(paths, clauses, problem);
    // An empty answer to a batch that was not empty means the synthesiser could not run; with no
    // names at all, the function goes on and returns an empty list.
    if (said.isEmpty() && !clauses.isEmpty()) {
        return {};
    }
    QHash<QString, QString> runSound;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        runSound.insert(runs[r], SoundOf(said[2 * qsizetype(names.size()) + r]));
    }
    // What the reading spells: its kana, and its letters as the voice says them.
    const auto expected = [&](const QString& reading) {
        QString spelt;
        QString run;
        for (const QChar c : reading + QChar(u'・')) {
            if (IsLetterOrDigit(c)) {
                run += c;
                continue;
            }
            if (!run.isEmpty()) {
                spelt += runSound.value(run);
                run.clear();
            }
            spelt += c;
        }
        // The end can be added after folding because neither デ nor ス is altered by what stands
        // before it.
        return SoundOf(spelt) + StopClauseEndSound;
    };
    std::vector<QString> wanted;
    for (size_t i = 0; i < names.size(); ++i) {
        CheckedName& n = names[i];
        wanted.push_back(expected(n.reading));
        const QString alone = SoundOf(said[qsizetype(2 * i)]);
        const QString with = SoundOf(said[qsizetype(2 * i + 1)]);
        n.saidAlone = WithoutClauseEnd(said[qsizetype(2 * i)]);
        n.saidWithReading = WithoutClauseEnd(said[qsizetype(2 * i + 1)]);
        // A name already right alone needs no reading. Otherwise a tie favours the reading: for
        // カミヤデス wanted, カミタニデス alone is 2 edits away, so a reading that leaves 2 or fewer is kept.
        n.keepReading = alone != wanted[i] &&
                        (with == wanted[i] ||
                         Distance(with, wanted[i]) <= Distance(alone, wanted[i]));
    }
    // Once more with every kept reading in force, until no name changes.
    for (int pass = 0; pass < 3; ++pass) {
        // Rebuilt on each pass, as the pass before may have kept more readings.
        ReadingTable all = others;
        for (const CheckedName& n : names) {
            if (n.keepReading) {
                all.add(n.name, n.reading);
            }
        }
        QStringList final;
        for (const CheckedName& n : names) {
            final << ClauseOf(all, n.name);
        }
        said = ReadAloudMany(paths, final, problem);
        if (said.isEmpty() && !final.isEmpty()) {
            return {};
        }
        bool changed = false;
        for (size_t i = 0; i < names.size(); ++i) {
            CheckedName& n = names[i];
            n.saidInTheEnd = WithoutClauseEnd(said[qsizetype(i)]);
            n.right = SoundOf(said[qsizetype(i)]) == wanted[i];
            // Catches a name that was right alone but is spoilt by another name's kept reading:
            // its own reading is added if that gave the wanted sound. Readings are only ever added
            // here, never taken away.
            if (!n.right && !n.keepReading &&
                SoundOf(n.saidWithReading) + StopClauseEndSound == wanted[i]) {
                n.keepReading = true;
                changed = true;
            }
        }
        if (!changed) {
            break;
        }
    }
    return names;
}

} // namespace speech
