/*
 * Turns the bytes of a JSON plug-in file into a Plugin, or into the reasons why it is refused.
 * ParsePlugin runs checks on the raw bytes, parses them, and hands each section to its Read
 * function, which takes values through Members. Faults take two ways: refusals turn down the whole
 * file, while problems leave out a single element and stay in the finished plug-in. A plug-in
 * without refusals must also keep its estimated drawing cost within DrawBudget. ReadPluginFile
 * puts the reading from disk in front of this.
 */
#include "reslib/TicketPluginFile.h"

#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace reslib::ticket {

namespace {

constexpr char16_t FormatName[] = u"kobrela-ticket-plugin";
constexpr int FormatVersion = 1;

void SetError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// The parser keeps its own stack for nesting, but a file has no reason to
// nest deeper than a few levels; this refuses one before it is parsed.
bool NestingWithin(const QByteArray& bytes, int limit) {
    // Only brackets outside strings count. With a limit of 2, the third opening bracket of "[[["
    // ends the scan. Working on bytes is enough, since no byte of a longer UTF-8 character equals
    // a quote, a backslash or a bracket.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            // The byte after a backslash is skipped, so an escaped quote does not end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit)
                return false;
        } else if (c == '}' || c == ']') {
            // The depth may fall below zero in bytes that are not JSON; the parser turns those
            // down afterwards.
            --depth;
        }
    }
    return true;
}

// The path of the first key given twice in one object ("ticket.elements[2].text"),
// or empty. The parser keeps the last of them without a word, so a file that
// means one thing by the first would be drawn by the other. bytes is JSON
// the parser took.
QString KeyGivenTwice(const QByteArray& bytes) {
    // One object or array that is still open. key is the last key read in an object, index the
    // place reached in an array, and expectKey tells whether the next string is a key or a value.
    struct Level {
        bool object = false;
        QString path;
        QSet<QString> keys;
        QString key;
        int index = 0;
        bool expectKey = false;
    };
    std::vector<Level> stack;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Starts with i on the opening quote and leaves it just past the closing one.
    const auto readString = [&] {
        const qsizetype start = ++i;
        bool escapes = false;
        while (i < n && bytes[i] != '"') {
            if (bytes[i] == '\\') {
                escapes = true;
                ++i;
            }
            ++i;
        }
        const QByteArray raw = bytes.mid(start, i - start);
        ++i;
        if (!escapes) {
            return QString::fromUtf8(raw);
        }
        return QJsonDocument::fromJson('[' + ('"' + raw) + "\"]").array().at(0).toString();
    };
    // The path of the value that comes next in the innermost level, or of the key just read there.
    const auto childPath = [&]() -> QString {
        if (stack.empty()) {
            return {};
        }
        const Level& top = stack.back();
        if (!top.object) {
            return top.path + QStringLiteral("[%1]").arg(top.index);
        }
        // Members of the file itself are named as the reader names them.
        return (top.path.isEmpty() ? QStringLiteral("file") : top.path) + u'.' + top.key;
    };
    while (i < n) {
        const char c = bytes[i];
        if (c == '{' || c == '[') {
            Level level;
            level.object = c == '{';
            // Sections right under the file's object are named without a prefix. For a third
            // element the paths grow from an empty one to "ticket", "ticket.elements" and
            // "ticket.elements[2]".
            level.path = stack.size() == 1 && stack[0].object ? stack[0].key : childPath();
            level.expectKey = level.object;
            stack.push_back(level);
            ++i;
        } else if (c == '}' || c == ']') {
            // The parser has accepted the bytes, so a closing bracket has a level to close.
            stack.pop_back();
            ++i;
        } else if (c == ',') {
            if (!stack.empty()) {
                Level& top = stack.back();
                // After a comma an object waits for a key again, while in an array the next string
                // is one more value.
                top.expectKey = top.object;
                ++top.index;
            }
            ++i;
        } else if (c == '"') {
            const QString text = readString();
            // A string that comes when no key is expected is a value and is passed over. The colon
            // between them falls to the last branch.
            if (!stack.empty() && stack.back().expectKey) {
                Level& top = stack.back();
                top.expectKey = false;
                // Stored before the test, because childPath builds the reported path from it.
                top.key = text;
                if (top.keys.contains(text)) {
                    return childPath();
                }
                top.keys.insert(text);
            }
        } else {
            ++i;
        }
    }
    return {};
}

// Characters that would break a line of the ticket or the notes, ring a
// terminal, or turn the text round behind the reader's back.
bool IsControl(char32_t c) {
    // Tab and line feed lie below 0x20, so they count as well; a text with a line break of its own
    // is refused for that reason.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Why a text cannot be used as it stands, or an empty text.
QString TextFault(QStringView s, int maxChars) {
    // Control characters are looked for before the length, so a text with both faults is reported
    // for the character. A line feed is written as U+000A.
    for (const char32_t c : s.toUcs4()) {
        if (IsControl(c))
            return QStringLiteral("holds the control character U+") +
                   QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
    }
    // Counted in characters, not in UTF-16 units, so a surrogate pair uses up one.
    if (CharacterCount(s) > maxChars)
        return QStringLiteral("longer than %1 characters").arg(maxChars);
    return QString();
}

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// "#" and six hexadecimal digits, nothing more. Checked by hand: a pattern
// would be compiled on the first plug-in read, while the program starts.
bool IsRgbText(QStringView s) {
    if (s.size() != 7 || s[0] != u'#')
        return false;
    // The length test above comes first, so that the loop sees exactly six characters.
    for (QChar c : s.mid(1)) {
        if (!IsAsciiDigit(c) && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
            return false;
    }
    return true;
}

// What stands between a template's braces: a lower-case name, then perhaps
// ":", an optional "0" and a width of one or two digits that does not start
// with 0.
struct FieldSpec {
    // A view into the text that was parsed; the spec must not outlive that text.
    QStringView name;
    bool zeroPad = false;
    int width = 0;
};

std::optional<FieldSpec> ParseFieldSpec(QStringView s) {
    // "hour:02" gives the name hour, zeros and width 2, while "row:5" gives width 5 filled with
    // spaces. "row:" and "row:0" have no width and are refused.
    qsizetype i = 0;
    while (i < s.size() && s[i] >= u'a' && s[i] <= u'z')
        ++i;
    if (i == 0)
        return std::nullopt;
    FieldSpec spec;
    spec.name = s.left(i);
    if (i == s.size())
        return spec;
    if (s[i] != u':')
        return std::nullopt;
    ++i;
    if (i < s.size() && s[i] == u'0') {
        spec.zeroPad = true;
        ++i;
    }
    // After the optional zero a digit from 1 to 9 must follow, which also refuses "row:005".
    if (i >= s.size() || !IsAsciiDigit(s[i]) || s[i] == u'0')
        return std::nullopt;
    spec.width = s[i].unicode() - u'0';
    ++i;
    if (i < s.size() && IsAsciiDigit(s[i])) {
        spec.width = spec.width * 10 + (s[i].unicode() - u'0');
        ++i;
    }
    // Anything left over is refused: "row:100" stops after the 10. Widths up to 99 pass here, and
    // ParseTemplate sets the lower limit.
    if (i != s.size())
        return std::nullopt;
    return spec;
}

// Reads the members of one JSON object. Every problem is kept, with its
// path in the file; the getters then return their defaults.
class Members {
public:
    // where is the object's path in the file and goes in front of each message.
    Members(const QJsonObject& object, QString where)
        : m_object(object), m_where(std::move(where)) {}

    bool ok() const { return m_errors.isEmpty(); }
    const QStringList& errors() const { return m_errors; }
    qsizetype errorCount() const { return m_errors.size(); }
    // A member the format does not know, a broken limit or a control
    // character refuses the whole file, even inside an element.
    bool refusesFile() const { return m_refuses; }

    void fail(const QString& key, const QString& what, bool refusesFile = false) {
        // An empty key makes the message speak of the object itself.
        m_errors << (key.isEmpty() ? m_where : m_where + u'.' + key) + QStringLiteral(": ") + what;
        // Once set, the flag stays set, whatever faults come later.
        m_refuses = m_refuses || refusesFile;
    }

    // Every member must be one of these: a misspelt name would otherwise
    // fall back to a default without a word.
    void onlyKeys(std::initializer_list<const char*> keys) {
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            bool known = false;
            for (const char* k : keys)
                known = known || it.key() == QLatin1String(k);
            if (!known) {
                // Noted for each unknown member, so that one read reports them all.
                fail(it.key(), QStringLiteral("unknown member"), true);
            }
        }
    }

    bool has(const char* key) const { return m_object.contains(QLatin1String(key)); }

    // A fallback of nullopt makes the member required. A member that is there but wrong is an
    // error even when there is a fallback, which is then returned just to let the reading go on.
    int integer(const char* key, long long lo, long long hi, std::optional<int> fallback) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return missing(key, fallback);
        // The tests are made on the double before the cast, since casting a value outside the
        // range of int is undefined; lo and hi must therefore fit an int. 5.0 passes as 5, and 5.5
        // fails.
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < double(lo) ||
            d > double(hi)) {
            fail(QLatin1String(key),
                 QStringLiteral("must be a whole number from %1 to %2").arg(lo).arg(hi));
            return fallback.value_or(0);
        }
        return int(d);
    }

    QString text(const char* key, int maxChars, std::optional<QString> fallback) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return missing(key, fallback);
        if (!v.isString()) {
            // A wrong type is an ordinary fault, whereas a control character or too long a text
            // below refuses the whole file.
            fail(QLatin1String(key), QStringLiteral("must be a text"));
            return fallback.value_or(QString());
        }
        const QString s = v.toString();
        if (const QString fault = TextFault(s, maxChars); !fault.isEmpty()) {
            fail(QLatin1String(key), fault, true);
            return fallback.value_or(QString());
        }
        return s;
    }

    // There is no required form: a missing flag silently takes the fallback.
    bool boolean(const char* key, bool fallback) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isBool()) {
            fail(QLatin1String(key), QStringLiteral("must be true or false"));
            return fallback;
        }
        return v.toBool();
    }

    // "#RRGGBB".
    QColor color(const char* key, std::optional<QColor> fallback) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return missing(key, fallback);
        // Checked before QColor sees it, because QColor would also accept colour names and shorter
        // forms such as #RGB.
        if (!v.isString() || !IsRgbText(v.toString())) {
            fail(QLatin1String(key), QStringLiteral("must be a colour written #RRGGBB"));
            return fallback.value_or(QColor(Qt::black));
        }
        return QColor(v.toString());
    }

    // The index of the value among the names.
    int choice(const char* key, std::initializer_list<const char*> names,
               std::optional<int> fallback) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return missing(key, fallback);
        int i = 0;
        for (const char* n : names) {
            // The comparison is exact, so "Left" does not match "left".
            if (v.isString() && v.toString() == QLatin1String(n))
                return i;
            ++i;
        }
        // The message lists the names in order, as in: must be one of "left", "center", "right".
        QStringList all;
        for (const char* n : names)
            all << QStringLiteral("\"%1\"").arg(QLatin1String(n));
        fail(QLatin1String(key),
             QStringLiteral("must be one of ") + all.join(QStringLiteral(", ")));
        // After an error the result is still the fallback or 0, so callers can use it as an index
        // or cast it without a test.
        return fallback.value_or(0);
    }

    Template templ(const char* key) {
        // text() returns an empty text both for a fault and for an empty string in the file; a
        // grown error count tells the two apart.
        const qsizetype before = errorCount();
        const QString s = text(key, MaxTemplateChars, std::nullopt);
        if (errorCount() != before)
            return {};
        QString why;
        std::optional<Template> t = ParseTemplate(s, &why);
        if (!t) {
            // A template that cannot be parsed is an ordinary fault, so inside an element it costs
            // that element and not the file.
            fail(QLatin1String(key), why);
            return {};
        }
        return *t;
    }

    // The four members are required and the sides are at least 1. The box is not held against the
    // ticket's size here; drawing clips it.
    QRect rect() {
        const int x = integer("x", 0, MaxTicketSide, std::nullopt);
        const int y = integer("y", 0, MaxTicketSide, std::nullopt);
        const int w = integer("width", 1, MaxTicketSide, std::nullopt);
        const int h = integer("height", 1, MaxTicketSide, std::nullopt);
        return QRect(x, y, w, h);
    }

private:
    // Without a fallback the absence is recorded as an error and the type's default value is
    // returned, so that reading can continue.
    template <typename T> T missing(const char* key, const std::optional<T>& fallback) {
        if (!fallback)
            fail(QLatin1String(key), QStringLiteral("missing"));
        return fallback.value_or(T());
    }

    // A reference, so the object must outlive the reader; callers keep it in a local variable of
    // their own and do not pass a temporary.
    const QJsonObject& m_object;
    QString m_where;
    QStringList m_errors;
    bool m_refuses = false;
};

const QColor Black(0, 0, 0);

HAlign ReadAlign(Members& m) {
    // The index is cast to HAlign, so the names must stay in the order of its values.
    return HAlign(m.choice("align", {"left", "center", "right"}, int(HAlign::Center)));
}

// The element readers go on after a fault, so that one pass collects the errors of the element.
// What they return counts only if m has none, which ReadElement checks.
std::optional<Element> ReadLine(Members& m) {
    m.onlyKeys({"type", "x1", "y1", "x2", "y2", "width", "color", "style"});
    LineElement e;
    e.from.setX(m.integer("x1", 0, MaxTicketSide, std::nullopt));
    e.from.setY(m.integer("y1", 0, MaxTicketSide, std::nullopt));
    e.to.setX(m.integer("x2", 0, MaxTicketSide, std::nullopt));
    e.to.setY(m.integer("y2", 0, MaxTicketSide, std::nullopt));
    e.width = m.integer("width", 1, 50, 1);
    e.color = m.color("color", Black);
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
    // The table follows the order of the names; a wrong style gives index 0, which stays inside
    // it.
    e.style = styles[m.choice("style", {"solid", "dashed", "dotted"}, 0)];
    return e;
}

std::optional<Element> ReadBox(Members& m) {
    m.onlyKeys({"type", "x", "y", "width", "height", "line", "color", "fill", "radius"});
    BoxElement e;
    e.rect = m.rect();
    // 0 means no frame.
    e.line = m.integer("line", 0, 50, 1);
    e.color = m.color("color", Black);
    // No fill at all is allowed, so the member is looked for first; read directly without a
    // fallback, its absence would be an error.
    if (m.has("fill"))
        e.fill = m.color("fill", std::nullopt);
    e.radius = m.integer("radius", 0, 200, 0);
    return e;
}

std::optional<Element> ReadText(Members& m) {
    m.onlyKeys({"type", "x", "y", "width", "height", "text", "font", "size", "weight", "align",
                "valign", "vertical", "fit", "color"});
    TextElement e;
    e.box = m.rect();
    e.text = m.templ("text");
    e.face = m.text("font", MaxFaceChars, QStringLiteral("ＭＳ ゴシック"));
    e.size = m.integer("size", 4, 400, 12);
    e.weight = m.integer("weight", 100, 900, 400);
    e.align = ReadAlign(m);
    // Cast like the horizontal alignment, so the order of the names has to match VAlign.
    e.valign = VAlign(m.choice("valign", {"top", "middle", "bottom"}, int(VAlign::Middle)));
    e.vertical = m.boolean("vertical", false);
    // On unless the file says otherwise; DrawCost charges a font extra for a text with it.
    e.fit = m.boolean("fit", true);
    e.color = m.color("color", Black);
    return e;
}

std::optional<Element> ReadBarcode(Members& m) {
    m.onlyKeys({"type", "x", "y", "width", "height", "symbology", "data", "check", "ecc", "module",
                "rotate", "align", "color"});
    BarcodeElement e;
    e.box = m.rect();
    // There is no default: a barcode must name its symbology. The index is cast, so the names
    // follow the order of Symbology.
    e.symbology =
        Symbology(m.choice("symbology", {"nw7", "itf", "code39", "code128", "qr"}, std::nullopt));
    e.data = m.templ("data");
    e.check = m.boolean("check", false);
    // The encoder counts the levels from 1 while choice counts from 0. "M" is index 1 and becomes
    // 2, which is also the value when the member is missing.
    e.ecc = 1 + m.choice("ecc", {"L", "M", "Q", "H"}, 1);
    // The default lies outside the range a file may write: 0 comes only from a missing member and
    // lets the drawing take the largest module that fits.
    e.module = m.integer("module", 1, 20, 0);
    e.rotate = m.integer("rotate", 0, 270, 0);
    // The range alone would let 45 through. A value out of range has already come back as 0, so it
    // is not reported a second time here.
    if (e.rotate % 90 != 0)
        m.fail(QStringLiteral("rotate"), QStringLiteral("must be 0, 90, 180 or 270"));
    e.align = ReadAlign(m);
    e.color = m.color("color", Black);
    return e;
}

// What reading a file found wrong: refusals turn the file down, problems
// leave out one element each.
struct Findings {
    // A single refusal is enough to lose the plug-in.
    QStringList refusals;
    // These are handed on in the finished plug-in.
    QStringList problems;
};

// An element, or nullopt when it is left out. A fault that refuses the file
// goes with the refusals; any other leaves the element out and the rest of
// the ticket still draws.
std::optional<Element> ReadElement(const QJsonValue& value, const QString& where, bool* isBarcode,
                                   Findings& found) {
    if (!value.isObject()) {
        found.problems << where + QStringLiteral(": must be an object");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    Members m(object, where);
    // The type is read before anything else, because the set of known members depends on it. An
    // unknown type costs only this element, and its other members are not looked at.
    const int type = m.choice("type", {"line", "box", "text", "barcode"}, std::nullopt);
    if (!m.ok()) {
        found.problems << m.errors();
        return std::nullopt;
    }
    *isBarcode = type == 3;
    std::optional<Element> e;
    switch (type) {
    case 0:
        e = ReadLine(m);
        break;
    case 1:
        e = ReadBox(m);
        break;
    case 2:
        e = ReadText(m);
        break;
    // Only index 3 is left here, since a failed choice has already returned.
    default:
        e = ReadBarcode(m);
        break;
    }
    // Tested before the ordinary faults: when one error refuses the file, the others of the same
    // element go along to the refusals.
    if (m.refusesFile()) {
        found.refusals << m.errors();
        return std::nullopt;
    }
    if (!m.ok()) {
        found.problems << m.errors();
        return std::nullopt;
    }
    return e;
}

void ReadInfo(const QJsonValue& value, TicketPluginInfo& info, QStringList& refusals) {
    if (!value.isObject()) {
        refusals << QStringLiteral("info: must be an object");
        return;
    }
    const QJsonObject object = value.toObject();
    Members m(object, QStringLiteral("info"));
    // Reserved is not among the names, so a file that sets it is refused.
    m.onlyKeys({"PreviewWidth", "PreviewHeight", "CanPrintDate", "CanPrintTime", "CanPrintRoute",
                "CanPrintStop", "CanPrintBarcode", "BarcodeCount", "RouteRangeMax",
                "BarcodeRouteMode", "StopRangeFrom", "StopRangeTo", "CompanySwitch"});
    constexpr long long lo = std::numeric_limits<int32_t>::min();
    constexpr long long hi = std::numeric_limits<int32_t>::max();
    // The size is held to a range, as the ticket's rectangle in drawing and in DrawCost is built
    // from it.
    info.PreviewWidth = m.integer("PreviewWidth", 1, MaxTicketSide, std::nullopt);
    info.PreviewHeight = m.integer("PreviewHeight", 1, MaxTicketSide, std::nullopt);
    // The rest is shown to the operator as declared.
    info.CanPrintDate = m.integer("CanPrintDate", lo, hi, std::nullopt);
    info.CanPrintTime = m.integer("CanPrintTime", lo, hi, std::nullopt);
    info.CanPrintRoute = m.integer("CanPrintRoute", lo, hi, std::nullopt);
    info.CanPrintStop = m.integer("CanPrintStop", lo, hi, std::nullopt);
    info.CanPrintBarcode = m.integer("CanPrintBarcode", lo, hi, std::nullopt);
    info.BarcodeCount = m.integer("BarcodeCount", lo, hi, std::nullopt);
    info.RouteRangeMax = m.integer("RouteRangeMax", lo, hi, std::nullopt);
    info.BarcodeRouteMode = m.integer("BarcodeRouteMode", lo, hi, std::nullopt);
    info.StopRangeFrom = m.integer("StopRangeFrom", lo, hi, std::nullopt);
    info.StopRangeTo = m.integer("StopRangeTo", lo, hi, std::nullopt);
    info.CompanySwitch = m.integer("CompanySwitch", lo, hi, std::nullopt);
    // Nothing in this section can be left out, so each fault here refuses the file, a wrong type
    // included.
    refusals << m.errors();
}

// A text, or an array of texts taken as its lines.
void ReadNotes(const QJsonValue& value, QString& notes, QStringList& refusals) {
    QStringList lines;
    // Runs in step with lines and holds the path of each one for the messages. A text that is
    // skipped is added to neither.
    QStringList where;
    if (value.isString()) {
        lines << value.toString();
        where << QStringLiteral("notes");
    } else if (value.isArray() && value.toArray().size() <= MaxNoteLines) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString at = QStringLiteral("notes[%1]").arg(i);
            if (!array.at(i).isString()) {
                refusals << at + QStringLiteral(": must be a text");
                continue;
            }
            lines << array.at(i).toString();
            where << at;
        }
    } else {
        refusals << QStringLiteral("notes: must be a text or an array of at most %1 texts")
                        .arg(MaxNoteLines);
        return;
    }
    // Each text is one line: a line break of its own would make lines the
    // limit does not see. The length counts for all the lines together.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // With the largest int as its limit this looks for control characters only; the length is
        // tested on the joined text.
        if (const QString fault = TextFault(lines.at(i), std::numeric_limits<int>::max());
            !fault.isEmpty())
            refusals << where.at(i) + QStringLiteral(": ") + fault;
    }
    // The line feeds put in here count towards the length: lines of 10 and 5 characters make 16.
    notes = lines.join(u'\n');
    if (CharacterCount(notes) > MaxNotesChars)
        refusals << QStringLiteral("notes: longer than %1 characters").arg(MaxNotesChars);
}

void ReadCompanies(const QJsonValue& value, QStringList& companies, QStringList& refusals) {
    if (!value.isArray() || value.toArray().size() > MaxCompanies) {
        refusals
            << QStringLiteral("companies: must be an array of at most %1 texts").arg(MaxCompanies);
        return;
    }
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString at = QStringLiteral("companies[%1]: ").arg(i);
        if (!array.at(i).isString()) {
            refusals << at + QStringLiteral("must be a text");
            continue;
        }
        const QString name = array.at(i).toString();
        if (const QString fault = TextFault(name, MaxCompanyChars); !fault.isEmpty())
            refusals << at + fault;
        // The order is kept, because a ticket names its company by its index in this list. A
        // faulty name is added too, which has no effect as its refusal drops the plug-in.
        companies << name;
    }
}

void ReadTicket(const QJsonValue& value, Plugin& plugin, QStringList& refusals) {
    if (!value.isObject()) {
        refusals << QStringLiteral("ticket: must be an object");
        return;
    }
    const QJsonObject object = value.toObject();
    Members m(object, QStringLiteral("ticket"));
    m.onlyKeys({"background", "elements"});
    plugin.background = m.color("background", QColor(Qt::white));
    // A fault of the ticket object itself, such as a bad background, refuses the file; only faults
    // inside an element can be milder.
    refusals << m.errors();
    // The member may be missing: the ticket is then just its background.
    const QJsonValue elements = object.value(QLatin1String("elements"));
    if (elements.isUndefined())
        return;
    if (!elements.isArray() || elements.toArray().size() > MaxElements) {
        refusals << QStringLiteral("ticket.elements: must be an array of at most %1 elements")
                        .arg(MaxElements);
        return;
    }
    const QJsonArray list = elements.toArray();
    int barcodes = 0;
    Findings found;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("ticket.elements[%1]").arg(i);
        bool isBarcode = false;
        std::optional<Element> e = ReadElement(list.at(i), where, &isBarcode, found);
        if (!e)
            continue;
        // The equality makes the message appear once, at the first barcode too many. Barcodes that
        // were left out for a fault do not count, as the loop has already gone on.
        if (isBarcode && ++barcodes == MaxBarcodes + 1)
            found.refusals << where + QStringLiteral(": more than %1 barcodes").arg(MaxBarcodes);
        // The order in the file is the order of drawing.
        plugin.elements.push_back(std::move(*e));
    }
    refusals << found.refusals;
    plugin.problems = found.problems;
}

// The most characters a template can print, from what each field can hold.
int MostCharacters(const Template& t) {
    // Summed in 64 bits and cut to the limit only at the end.
    long long n = 0;
    for (const TemplatePart& part : t) {
        if (!part.field) {
            n += CharacterCount(part.literal);
            continue;
        }
        // The longest is -2147483648 with its 11 characters. Shorter numbers such as the hour are
        // counted alike, which errs on the high side.
        int most = 11; // a signed 32-bit number
        switch (*part.field) {
        case Field::Stop:
        case Field::Date:
        case Field::Time:
            // These texts come from outside the plug-in with no length known here, so each counts
            // as the most that Expand lets through.
            most = MaxExpandedChars;
            break;
        case Field::Company:
            most = MaxCompanyChars;
            break;
        default:
            break;
        }
        // Padding can widen a field but never cuts it, so the larger number counts.
        // "{route}-{row}" comes to 11 + 1 + 11 = 23.
        n += std::max(part.width, most);
    }
    return int(std::min<long long>(n, MaxExpandedChars));
}

// What each kind of work costs, in the units of DrawBudget.
constexpr double ElementCost = 10;
constexpr double PixelCost = 0.0001;       // a pixel filled square
constexpr double SmoothPixelCost = 0.0003; // of a rounded box
constexpr double SlantedPixelCost = 0.001; // of a slanted rule
constexpr double RunCost = 0.1;            // a dash or dot of a rule
constexpr double GlyphCost = 40;           // up to CachedGlyphSize
constexpr double LargeGlyphCost = 120;     // above it
constexpr double BarcodeCost = 2500;
// A font met for the first time: every face, size and weight a text names,
// and one more for each text that may be set smaller to fit.
constexpr double FontCost = 700;

double Area(const QRect& r, const QRect& ticket) {
    // Only the part on the ticket costs anything, since the clip keeps the rest from being
    // painted.
    const QRect on = r & ticket;
    return on.isEmpty() ? 0.0 : double(on.width()) * double(on.height());
}

double Cost(const LineElement& e, const QRect& ticket) {
    const double dx = e.to.x() - e.from.x(), dy = e.to.y() - e.from.y();
    // The line from 0, 0 to 30, 40 has length 51 with its end pixel; slanted and 2 wide it costs
    // 102 times SlantedPixelCost.
    const double length = std::hypot(dx, dy) + 1;
    if (dx != 0 && dy != 0)
        return length * e.width * SlantedPixelCost;
    // A dash and its gap take 6 widths and a dot and its gap take 3, the same steps as in drawing.
    // A dashed rule of length 120 and width 2 counts 1 + 10 runs.
    double runs = 1;
    if (e.style == Qt::DashLine)
        runs += length / (6.0 * e.width);
    else if (e.style == Qt::DotLine)
        runs += length / (3.0 * e.width);
    // Grown by the full width on both sides, which is more than the rule covers, so the estimate
    // lies on the high side.
    const QRect r = QRect(e.from, e.to).normalized().adjusted(-e.width, -e.width, e.width, e.width);
    return runs * RunCost + Area(r, ticket) * PixelCost;
}

double Cost(const BoxElement& e, const QRect& ticket) {
    // A square box counts double because a fill and a frame may lie on the same pixels.
    return Area(e.rect, ticket) * (e.radius > 0 ? SmoothPixelCost : 2 * PixelCost);
}

double Cost(const TextElement& e, const QRect&) {
    // Charged by the characters the template can produce, not by the place on the ticket. A text
    // of at most 20 characters in a size up to CachedGlyphSize costs 800.
    return MostCharacters(e.text) * (e.size > CachedGlyphSize ? LargeGlyphCost : GlyphCost);
}

double Cost(const BarcodeElement& e, const QRect& ticket) {
    return BarcodeCost + Area(e.box, ticket) * PixelCost;
}

} // namespace

double DrawCost(const Plugin& plugin) {
    const QRect ticket(0, 0, plugin.info.PreviewWidth, plugin.info.PreviewHeight);
    // The first amount is for the background, which covers the whole ticket.
    double cost = Area(ticket, ticket) * PixelCost;
    QStringList fonts;
    for (const Element& element : plugin.elements) {
        cost += ElementCost + std::visit([&](const auto& e) { return Cost(e, ticket); }, element);
        if (const auto* text = std::get_if<TextElement>(&element)) {
            // In one call: a face holding "%2" stays itself and names no other font.
            const QString font =
                QStringLiteral("%1/%2/%3")
                    .arg(text->face, QString::number(text->size), QString::number(text->weight));
            if (!fonts.contains(font))
                fonts << font;
            // Fitting may shrink the font to a size of its own, so such a text pays for one more
            // font. Two fitted texts in the same font cost 2 times 700 here and 700 once for the
            // font they share.
            if (text->fit)
                cost += FontCost;
        }
    }
    return cost + FontCost * double(fonts.size());
}

std::optional<Template> ParseTemplate(const QString& text, QString* error) {
    struct Name {
        const char* name;
        Field field;
    };
    static constexpr Name names[] = {
        {"stop", Field::Stop},       {"date", Field::Date},     {"time", Field::Time},
        {"route", Field::Route},     {"ticket", Field::Ticket}, {"row", Field::Row},
        {"company", Field::Company}, {"year", Field::Year},     {"month", Field::Month},
        {"day", Field::Day},         {"hour", Field::Hour},     {"minute", Field::Minute},
        {"second", Field::Second},
    };

    // Literals and fields alternate as they stand in the text: "{hour:02}:{minute:02}" gives the
    // field hour, the literal ":" and the field minute.
    Template out;
    QString literal;
    // Ends the literal gathered so far. It has to run before a field is added, or the text in
    // front of the field would come after it.
    auto flush = [&] {
        if (!literal.isEmpty()) {
            TemplatePart p;
            p.literal = literal;
            out.push_back(p);
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'}') {
            // A brace that closes a field never gets here, because the field branch jumps past it.
            // What is left is a doubled brace or a mistake.
            if (i + 1 < text.size() && text.at(i + 1) == u'}') {
                literal += u'}';
                ++i;
                continue;
            }
            SetError(error, QStringLiteral("a lone \"}\" (write \"}}\" for the character)"));
            return std::nullopt;
        }
        if (c != u'{') {
            literal += c;
            continue;
        }
        // Doubled braces are taken in pairs from the left: "{{{stop}}}" is a literal brace, the
        // field stop and another literal brace.
        if (i + 1 < text.size() && text.at(i + 1) == u'{') {
            literal += u'{';
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', i + 1);
        if (close < 0) {
            SetError(error, QStringLiteral("a \"{\" without its \"}\""));
            return std::nullopt;
        }
        // Kept in a variable of its own because spec->name points into it.
        const QString inner = text.mid(i + 1, close - i - 1);
        const std::optional<FieldSpec> spec = ParseFieldSpec(inner);
        const Name* found = nullptr;
        if (spec) {
            for (const Name& n : names) {
                if (spec->name == QLatin1String(n.name))
                    found = &n;
            }
        }
        // A form that cannot be read and a name that is not known end in the same message.
        if (!found) {
            SetError(error, QStringLiteral("unknown field {%1}").arg(inner));
            return std::nullopt;
        }
        flush();
        TemplatePart p;
        p.field = found->field;
        p.zeroPad = spec->zeroPad;
        p.width = spec->width;
        if (p.width > 10) {
            SetError(error, QStringLiteral("{%1}: a width of at most 10").arg(inner));
            return std::nullopt;
        }
        out.push_back(p);
        // The loop's own step then moves past the closing brace.
        i = close;
    }
    // The literal after the last field is still waiting.
    flush();
    return out;
}

std::optional<Plugin> ParsePlugin(const QByteArray& bytes, QStringList* reasons) {
    // Stores the reasons if the caller wants them and returns the empty result, so that each
    // refusal is a single return.
    auto refuse = [reasons](const QStringList& why) -> std::optional<Plugin> {
        if (reasons)
            *reasons = why;
        return std::nullopt;
    };
    // From here to the parsed document the checks stop at the first fault, as each relies on the
    // one before. The sections after that are read through, and their refusals are given together.
    if (bytes.size() > MaxFileBytes)
        return refuse({QStringLiteral("%1 bytes, larger than %2 KiB (%3 bytes)")
                           .arg(bytes.size())
                           .arg(MaxFileBytes / 1024)
                           .arg(MaxFileBytes)});
    // Tested before parsing so that the user is told about the encoding and not about a JSON error
    // at some byte.
    if (platform::LooksLikeUtf16(bytes))
        return refuse({QStringLiteral("UTF-16 text; a plug-in file is UTF-8 (save it as UTF-8)")});
    if (!NestingWithin(bytes, MaxDepth))
        return refuse({QStringLiteral("nested deeper than %1 levels").arg(MaxDepth)});
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return refuse({QStringLiteral("not JSON (%1 at byte %2)")
                           .arg(parseError.errorString())
                           .arg(parseError.offset)});
    }
    if (!doc.isObject())
        return refuse({QStringLiteral("not a JSON object")});
    // This must come after the parse, since KeyGivenTwice walks the bytes without checking that
    // they are JSON.
    if (const QString twice = KeyGivenTwice(bytes); !twice.isEmpty())
        return refuse({twice + QStringLiteral(": given twice; a key is given once")});
    const QJsonObject top = doc.object();
    Members m(top, QStringLiteral("file"));
    m.onlyKeys({"format", "version", "info", "notes", "companies", "ticket"});
    // Taken after onlyKeys, so that an unknown member alone does not count as another format and
    // the sections are still read and reported.
    const qsizetype before = m.errorCount();
    // The second test avoids a double message: when text() has already reported a missing or
    // faulty format, its empty result is not reported again.
    if (m.text("format", 64, std::nullopt) != QStringView(FormatName) && m.errorCount() == before)
        m.fail(QStringLiteral("format"),
               QStringLiteral("must be \"%1\"").arg(QStringView(FormatName)));
    // Both limits are the same number, so no other version passes.
    m.integer("version", FormatVersion, FormatVersion, std::nullopt);
    const bool otherFormat = m.errorCount() != before;
    if (!m.has("info"))
        m.fail(QStringLiteral("info"), QStringLiteral("missing"));
    if (!m.has("ticket"))
        m.fail(QStringLiteral("ticket"), QStringLiteral("missing"));
    QStringList refusals = m.errors();
    // Another format or version says nothing about the rest in this one's terms.
    if (otherFormat)
        return refuse(refusals);

    Plugin plugin;
    if (m.has("info"))
        ReadInfo(top.value(QLatin1String("info")), plugin.info, refusals);
    if (m.has("notes"))
        ReadNotes(top.value(QLatin1String("notes")), plugin.notes, refusals);
    if (m.has("companies"))
        ReadCompanies(top.value(QLatin1String("companies")), plugin.companies, refusals);
    if (m.has("ticket"))
        ReadTicket(top.value(QLatin1String("ticket")), plugin, refusals);
    // Tested only now, so that the reasons of the four sections appear in one list.
    if (!refusals.isEmpty())
        return refuse(refusals);
    // Estimated last, since it needs a plug-in whose sizes and counts have kept their limits. The
    // cost is rounded up in the message, so that one just over the budget is not shown as equal to
    // it.
    if (const double cost = DrawCost(plugin); cost > DrawBudget) {
        return refuse({QStringLiteral("ticket.elements: too much to draw at every stop (a cost of "
                                      "%1, at most %2): fewer or shorter texts, text of at most "
                                      "%3 pixels, fewer barcodes or smaller areas")
                           .arg(qint64(std::ceil(cost)))
                           .arg(DrawBudget)
                           .arg(CachedGlyphSize)});
    }
    return plugin;
}

// The same with the reasons as one text, a line for each. On success the text is set to empty, so
// an old message does not linger.
std::optional<Plugin> ParsePlugin(const QByteArray& bytes, QString* error) {
    QStringList reasons;
    std::optional<Plugin> plugin = ParsePlugin(bytes, &reasons);
    if (error)
        *error = reasons.join(u'\n');
    return plugin;
}

std::optional<Plugin> ReadPluginFile(const QString& path, QStringList* reasons) {
    // Only an ordinary file is read, and one byte past the limit is enough to
    // tell a file that is too large.
    QByteArray bytes;
    const platform::ReadFailure failure = platform::ReadOrdinaryFile(path, MaxFileBytes + 1, bytes);
    if (failure == platform::ReadFailure::TooLarge) {
        // The size comes from the file system, because not all of the file was read.
        if (reasons)
            *reasons = QStringList{QStringLiteral("%1 bytes, larger than %2 KiB (%3 bytes)")
                                       .arg(QFileInfo(path).size())
                                       .arg(MaxFileBytes / 1024)
                                       .arg(MaxFileBytes)};
        return std::nullopt;
    }
    if (failure != platform::ReadFailure::None) {
        if (reasons)
            *reasons = QStringList{QStringLiteral("cannot be read")};
        return std::nullopt;
    }
    // ParsePlugin tests the size as well, for bytes that come to it by another way.
    return ParsePlugin(bytes, reasons);
}

// Joins the reasons just as the matching form of ParsePlugin does.
std::optional<Plugin> ReadPluginFile(const QString& path, QString* error) {
    QStringList reasons;
    std::optional<Plugin> plugin = ReadPluginFile(path, &reasons);
    if (error)
        *error = reasons.join(u'\n');
    return plugin;
}

qsizetype CharacterCount(QStringView s) {
    // A letter followed by an emoji outside the basic plane has 3 units and 1 pair, which makes 2
    // characters. Half a pair standing alone counts as one.
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        if (s[i].isHighSurrogate() && s[i + 1].isLowSurrogate()) {
            ++pairs;
            ++i;
        }
    }
    return s.size() - pairs;
}

QString FirstCharacters(const QString& s, qsizetype count) {
    qsizetype units = 0;
    for (qsizetype n = 0; n < count && units < s.size(); ++n) {
        // The same rule for pairs as in CharacterCount, so both agree on what a character is. A
        // pair is kept or dropped whole, and a count beyond the end returns the full text.
        const bool pair =
            units + 1 < s.size() && s[units].isHighSurrogate() && s[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return s.left(units);
}

} // namespace reslib::ticket
