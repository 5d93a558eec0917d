/*
 * Builds the English line for a Japanese announcement and turns kana readings into Latin letters.
 * EnglishLineFor matches each sentence against fixed patterns and returns parts: set words, known
 * English names, and stops still without one. EnglishLine::text joins the parts later and asks its
 * own nameOf for the missing names, which the announcer answers with RomanisedReading of what the
 * Japanese voice says. That reading needs a run of the synthesiser, so it is put off until the
 * line is about to be spoken.
 */
#include "speech/English.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <mutex>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace speech {
namespace {

// The middle dot, U+30FB, lies between the ranges, so a text of dots alone does not count as kana.
bool IsKana(char16_t c) {
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC ||
           (c >= 0xFF66 && c <= 0xFF9F);
}

QString Transliterated(const QString& text) {
    // Made once, on first use. A failure is kept as well: each later call then returns an empty
    // text.
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            "Hiragana-Latin; Katakana-Latin", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    static std::mutex mutex;
    if (!transliterator) {
        return {};
    }
    // All threads share the one transliterator, so they take turns.
    const std::lock_guard lock(mutex);
    // Compatibility composition turns half-width katakana into the full-width letters, joined with
    // their voicing marks.
    const QString kana = text.normalized(QString::NormalizationForm_KC);
    icu::UnicodeString s(reinterpret_cast<const UChar*>(kana.utf16()), int32_t(kana.size()));
    transliterator->transliterate(s);
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

} // namespace

QString RomanisedReading(const QString& reading) {
    if (std::none_of(reading.begin(), reading.end(), [](QChar c) { return IsKana(c.unicode()); })) {
        return {};
    }
    // The middle dot and other pauses part words.
    QString text = reading;
    for (QChar& c : text) {
        if (c == u'・' || c == u'･' || c.isSpace() || c == u'、' || c == u'　') {
            c = QLatin1Char(' ');
        }
    }
    // Decomposing splits ō into a plain o and a combining macron, which the loop below drops.
    const QString latin =
        Transliterated(text).normalized(QString::NormalizationForm_KD);
    QString out;
    bool wordStart = true;
    for (const QChar c : latin) {
        if (c.category() == QChar::Mark_NonSpacing || c == u'~') {
            continue;
        }
        // Blanks at the start are dropped and runs become one, so ア・・イ gives "A I".
        if (c == QLatin1Char(' ')) {
            if (!out.isEmpty() && !out.endsWith(QLatin1Char(' '))) {
                out += c;
            }
            wordStart = true;
            continue;
        }
        out += wordStart ? c.toUpper() : c;
        wordStart = false;
    }
    // Kanji and anything else the transliterators left are no reading.
    for (const QChar c : out) {
        if (c.unicode() >= 0x80) {
            return {};
        }
    }
    return out.trimmed();
}

// An unnamed stop adds nothing when there is no nameOf to ask.
QString EnglishLine::text(const std::function<QString(const QString&)>& nameOf) const {
    QString out;
    for (const EnglishPart& p : parts) {
        if (!p.unnamed.isEmpty()) {
            out += nameOf ? nameOf(p.unnamed) : QString();
        } else {
            out += p.text;
        }
    }
    return out;
}

EnglishLine EnglishLineFor(const QString& japanese,
                           const std::function<QString(const QString&)>& nameOf) {
    struct Form {
        QRegularExpression pattern;
        const char* before;
        const char* after;
    };
    // The first match wins, so the 終点 form must stand before the plain 次は one, which would also
    // match and take 終点 into the stop's name.
    static const Form forms[] = {
        {QRegularExpression(QStringLiteral("^このバスは、?(.+?)(?:行き|ゆき|いき)です$")),
         "This bus is bound for ", "."},
        {QRegularExpression(QStringLiteral("^次は、?終点、?(.+?)です$")), "The next stop is ",
         ", the last stop."},
        {QRegularExpression(QStringLiteral("^次は、?(.+?)です$")), "The next stop is ", "."},
        {QRegularExpression(QStringLiteral("^終点、?(.+?)です$")), "This is the last stop, ",
         "."},
    };
    EnglishLine line;
    // The end marks are removed by the split, so です stands last, where the patterns expect it. In
    // "ご乗車ありがとうございます。次は、駅前です。" the first sentence matches no form and the second gives "The next
    // stop is ", 駅前 and ".".
    for (const QString& raw : japanese.split(QRegularExpression(QStringLiteral("[。！？!?]")),
                                             Qt::SkipEmptyParts)) {
        const QString sentence = raw.trimmed();
        for (const Form& form : forms) {
            const QRegularExpressionMatch m = form.pattern.match(sentence);
            if (!m.hasMatch()) {
                continue;
            }
            const QString written = m.captured(1).trimmed();
            const QString name = nameOf ? nameOf(written) : QString();
            const QString before = QString::fromUtf8(form.before);
            // Only a sentence after the first one matched starts with a blank.
            line.parts.push_back({line.isEmpty() ? before : QLatin1Char(' ') + before, {}});
            // Without an English name the written form is kept, for the announcer to read later.
            line.parts.push_back(name.isEmpty() ? EnglishPart{{}, written} : EnglishPart{name, {}});
            line.parts.push_back({QString::fromUtf8(form.after), {}});
            break;
        }
    }
    return line;
}

} // namespace speech
