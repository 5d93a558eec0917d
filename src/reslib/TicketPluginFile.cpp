/*
 * Turns the bytes of a JSON ticket plug-in into a checked Plugin, or into nothing and a reason.
 * ReadPluginFile loads the bytes, and ParsePlugin checks size, nesting, syntax and the top-level
 * members before it reads info, notes, companies and ticket in turn. Each JSON object is read
 * through a Members, which holds on to a problem while reading goes on, so its ok() must be asked
 * before the values are used. A bad element is only listed in the plug-in's problems, while a
 * problem elsewhere, or too many elements or barcodes, refuses the file.
 */
#include "reslib/TicketPluginFile.h"

#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace ZelkRes::ticket {

namespace {

constexpr char16_t FormatName[] = u"kobrela-ticket-plugin";
constexpr int FormatVersion = 1;

// A null error is allowed, so a caller may ask for the result without the reason.
void SetError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// The parser keeps its own stack for nesting, but a file has no reason to
// nest deeper than a few levels; this refuses one before it is parsed.
bool NestingWithin(const QByteArray& bytes, int limit) {
    // Brackets count only outside strings, since a text such as "[[[" opens nothing. With a limit
    // of 2, three opening brackets in a row reach depth 3 and are refused at once. Surplus closing
    // brackets may take depth below zero; such bytes are left for the parser to refuse.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and a bracket behind it is still not counted.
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
            --depth;
        }
    }
    return true;
}

// Narrower than QChar::isDigit, which also accepts the digits of other scripts; those would break
// the subtraction of u'0' in ParseFieldSpec.
bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// "#" and six hexadecimal digits, nothing more. Checked by hand: a pattern
// would be compiled on the first plug-in read, while the program starts.
bool IsRgbText(QStringView s) {
    if (s.size() != 7 || s[0] != u'#')
        return false;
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
    QStringView name;
    bool zeroPad = false;
    // 0 when no width was given; a written width is 1 to 99.
    int width = 0;
};

// Walks the text once and fails if anything is left over. "ticket:04" gives the name ticket,
// zeroPad and width 4; "route:12" gives width 12 without padding; "row:" and "row:0" fail because
// no width follows. Whether the name exists is for ParseTemplate to decide.
std::optional<FieldSpec> ParseFieldSpec(QStringView s) {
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
    // A second 0 is refused here, so "row:004" does not pass as a padded width of 4.
    if (i >= s.size() || !IsAsciiDigit(s[i]) || s[i] == u'0')
        return std::nullopt;
    spec.width = s[i].unicode() - u'0';
    ++i;
    if (i < s.size() && IsAsciiDigit(s[i])) {
        spec.width = spec.width * 10 + (s[i].unicode() - u'0');
        ++i;
    }
    if (i != s.size())
        return std::nullopt;
    return spec;
}

// Reads the members of one JSON object; the first problem is kept and the
// getters then return their defaults.
class Members {
public:
    Members(const QJsonObject& object, QString where)
        : m_object(object), m_where(std::move(where)) {}

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    // A problem already held stays, so callers may run a whole row of getters and ask ok() once at
    // the end. With "info" as m_where and PreviewWidth as key, the text reads "info.PreviewWidth:
    // missing"; an empty key names the object alone.
    void fail(const QString& key, const QString& what) {
        if (m_error.isEmpty())
            m_error =
                (key.isEmpty() ? m_where : m_where + u'.' + key) + QStringLiteral(": ") + what;
    }

    // Every member must be one of these: a misspelt name would otherwise
    // fall back to a default without a word.
    void onlyKeys(std::initializer_list<const char*> keys) {
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            bool known = false;
            for (const char* k : keys)
                known = known || it.key() == QLatin1String(k);
            if (!known) {
                fail(it.key(), QStringLiteral("unknown member"));
                return;
            }
        }
    }

    bool has(const char* key) const { return m_object.contains(QLatin1String(key)); }

    // JSON numbers are read as doubles, so 12.0 passes as 12 and 12.5 is refused. The range test
    // comes before the cast to int, which would be undefined for a value that does not fit, so lo
    // and hi must themselves lie within int. The fallback is not tested against the range, which
    // lets a caller use one outside it to mark an absent member.
    int integer(const char* key, long long lo, long long hi, std::optional<int> fallback) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        // A member written as null is present, not undefined, so it is refused by the type test
        // below instead of getting the fallback.
        if (v.isUndefined())
            return missing(key, fallback);
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < double(lo) ||
            d > double(hi)) {
            fail(QLatin1String(key),
                 QStringLiteral("must be a whole number from %1 to %2").arg(lo).arg(hi));
            return fallback.value_or(0);
        }
        return int(d);
    }

    // An empty text passes, as only type and length are checked. The length counts UTF-16 units,
    // so a character outside the basic plane counts as two.
    QString text(const char* key, int maxChars, std::optional<QString> fallback) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return missing(key, fallback);
        if (!v.isString()) {
            fail(QLatin1String(key), QStringLiteral("must be a text"));
            return fallback.value_or(QString());
        }
        const QString s = v.toString();
        if (s.size() > maxChars) {
            fail(QLatin1String(key), QStringLiteral("longer than %1 characters").arg(maxChars));
            return fallback.value_or(QString());
        }
        return s;
    }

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
        // The text is tested by hand before QColor sees it, because QColor would also take names
        // such as "red" and short forms such as "#F00".
        if (!v.isString() || !IsRgbText(v.toString())) {
            fail(QLatin1String(key), QStringLiteral("must be a colour written #RRGGBB"));
            return fallback.value_or(QColor(Qt::black));
        }
        return QColor(v.toString());
    }

    // The index of the value among the names.
    int choice(const char* key, std::initializer_list<const char*> names,
               std::optional<int> fallback) {
        // Names are matched exactly, case included. Callers cast the index to an enum or look up
        // an array with it, so the order of the names carries meaning. A failure gives the
        // fallback or 0, which still is a valid index for those callers until they ask ok().
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return missing(key, fallback);
        int i = 0;
        for (const char* n : names) {
            if (v.isString() && v.toString() == QLatin1String(n))
                return i;
            ++i;
        }
        QStringList all;
        for (const char* n : names)
            all << QStringLiteral("\"%1\"").arg(QLatin1String(n));
        fail(QLatin1String(key),
             QStringLiteral("must be one of ") + all.join(QStringLiteral(", ")));
        return fallback.value_or(0);
    }

    Template templ(const char* key) {
        const QString s = text(key, MaxTemplateChars, std::nullopt);
        // Stops on any earlier problem of this reader as well: the text may then be a mere
        // default, and the element is going to be dropped anyway.
        if (!ok())
            return {};
        QString why;
        std::optional<Template> t = ParseTemplate(s, &why);
        if (!t) {
            fail(QLatin1String(key), why);
            return {};
        }
        return *t;
    }

    // Each number is bounded on its own, so x plus width may pass MaxTicketSide. Width and height
    // start at 1, so an accepted element has no empty rectangle.
    QRect rect() {
        const int x = integer("x", 0, MaxTicketSide, std::nullopt);
        const int y = integer("y", 0, MaxTicketSide, std::nullopt);
        const int w = integer("width", 1, MaxTicketSide, std::nullopt);
        const int h = integer("height", 1, MaxTicketSide, std::nullopt);
        return QRect(x, y, w, h);
    }

private:
    // Without a fallback the member is required: the problem is noted and a default T, such as 0
    // or an empty text, is returned until the caller asks ok().
    template <typename T> T missing(const char* key, const std::optional<T>& fallback) {
        if (!fallback)
            fail(QLatin1String(key), QStringLiteral("missing"));
        return fallback.value_or(T());
    }

    // Held by reference, so the object must outlive this reader; the callers keep it in a local
    // variable instead of passing a temporary.
    const QJsonObject& m_object;
    QString m_where;
    QString m_error;
};

const QColor Black(0, 0, 0);

HAlign ReadAlign(Members& m) {
    // The names must stand in the order of HAlign's enumerators, because the index is cast
    // straight to it. VAlign and Symbology are read the same way.
    return HAlign(m.choice("align", {"left", "center", "right"}, int(HAlign::Center)));
}

// Like the other element readers, returns a filled element even after a problem; ReadElement
// discards it when m.ok() is false. The known names have to include "type", although ReadElement
// has already read it.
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
    e.style = styles[m.choice("style", {"solid", "dashed", "dotted"}, 0)];
    return e;
}

std::optional<Element> ReadBox(Members& m) {
    m.onlyKeys({"type", "x", "y", "width", "height", "line", "color", "fill", "radius"});
    BoxElement e;
    e.rect = m.rect();
    e.line = m.integer("line", 0, 50, 1);
    e.color = m.color("color", Black);
    // Without "fill" the element keeps its own default, so only a member that is present goes
    // through color(), where a bad value costs the whole box.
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
    e.valign = VAlign(m.choice("valign", {"top", "middle", "bottom"}, int(VAlign::Middle)));
    e.vertical = m.boolean("vertical", false);
    e.fit = m.boolean("fit", true);
    e.color = m.color("color", Black);
    return e;
}

std::optional<Element> ReadBarcode(Members& m) {
    m.onlyKeys({"type", "x", "y", "width", "height", "symbology", "data", "check", "ecc", "module",
                "rotate", "align", "color"});
    BarcodeElement e;
    e.box = m.rect();
    e.symbology =
        Symbology(m.choice("symbology", {"nw7", "itf", "code39", "code128", "qr"}, std::nullopt));
    e.data = m.templ("data");
    e.check = m.boolean("check", false);
    // choice() counts from 0, so L, M, Q and H become 1 to 4; an absent member gives index 1 and
    // so 2, which is M.
    e.ecc = 1 + m.choice("ecc", {"L", "M", "Q", "H"}, 1);
    // 0 lies outside the accepted 1 to 20, so in an accepted element it can only mean that no
    // module was given; a written 0 is refused.
    e.module = m.integer("module", 1, 20, 0);
    e.rotate = m.integer("rotate", 0, 270, 0);
    // The range alone would let 45 through. A value refused by the range comes back as 0, passes
    // here and keeps its first message.
    if (e.rotate % 90 != 0)
        m.fail(QStringLiteral("rotate"), QStringLiteral("must be 0, 90, 180 or 270"));
    e.align = ReadAlign(m);
    e.color = m.color("color", Black);
    return e;
}

// An element, or nullopt with the reason; a bad element is left out and the
// rest of the ticket still draws.
std::optional<Element> ReadElement(const QJsonValue& value, const QString& where, bool* isBarcode,
                                   QString* why) {
    if (!value.isObject()) {
        *why = where + QStringLiteral(": must be an object");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    Members m(object, where);
    // The type is read before the other members because each reader has its own list of known
    // names.
    const int type = m.choice("type", {"line", "box", "text", "barcode"}, std::nullopt);
    // A failed choice() also returns 0, the index of "line", so ok() must be tested before the
    // switch.
    if (!m.ok()) {
        *why = m.error();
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
    default:
        e = ReadBarcode(m);
        break;
    }
    if (!m.ok()) {
        *why = m.error();
        return std::nullopt;
    }
    return e;
}

// Writes into info as it goes, so after a false return the record may be partly filled;
// ParsePlugin then drops the whole plug-in. Reserved is not among the known names: a file that
// gives it is refused, and the field stays 0.
bool ReadInfo(const QJsonValue& value, TicketPluginInfo& info, QString* error) {
    if (!value.isObject()) {
        SetError(error, QStringLiteral("info: must be an object"));
        return false;
    }
    const QJsonObject object = value.toObject();
    Members m(object, QStringLiteral("info"));
    m.onlyKeys({"PreviewWidth", "PreviewHeight", "CanPrintDate", "CanPrintTime", "CanPrintRoute",
                "CanPrintStop", "CanPrintBarcode", "BarcodeCount", "RouteRangeMax",
                "BarcodeRouteMode", "StopRangeFrom", "StopRangeTo", "CompanySwitch"});
    // Every 32-bit integer is exact as a double, so the range test in integer() holds at both
    // ends.
    constexpr long long lo = std::numeric_limits<int32_t>::min();
    constexpr long long hi = std::numeric_limits<int32_t>::max();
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
    if (!m.ok()) {
        SetError(error, m.error());
        return false;
    }
    return true;
}

// A text, or an array of texts taken as its lines.
bool ReadNotes(const QJsonValue& value, QString& notes, QString* error) {
    // A single text is kept as it is and may hold its own line breaks. An array of "ab" and "c"
    // becomes "ab", a line feed and "c", 4 characters, and MaxNotesChars applies to that joined
    // length. An empty array gives empty notes.
    QStringList lines;
    if (value.isString()) {
        lines << value.toString();
    } else if (value.isArray() && value.toArray().size() <= MaxNoteLines) {
        for (const QJsonValue& line : value.toArray()) {
            if (!line.isString()) {
                SetError(error, QStringLiteral("notes: every line must be a text"));
                return false;
            }
            lines << line.toString();
        }
    } else {
        SetError(error, QStringLiteral("notes: must be a text or an array of at most %1 texts")
                            .arg(MaxNoteLines));
        return false;
    }
    notes = lines.join(u'\n');
    if (notes.size() > MaxNotesChars) {
        SetError(error, QStringLiteral("notes: longer than %1 characters").arg(MaxNotesChars));
        return false;
    }
    return true;
}

// Names keep the order of the file, since a ticket's company is an index into this list. Empty and
// repeated names are kept too, as leaving one out would shift those after it.
bool ReadCompanies(const QJsonValue& value, QStringList& companies, QString* error) {
    if (!value.isArray() || value.toArray().size() > MaxCompanies) {
        SetError(
            error,
            QStringLiteral("companies: must be an array of at most %1 texts").arg(MaxCompanies));
        return false;
    }
    for (const QJsonValue& name : value.toArray()) {
        if (!name.isString() || name.toString().size() > MaxCompanyChars) {
            SetError(error, QStringLiteral("companies: every name must be a text of at most %1 "
                                           "characters")
                                .arg(MaxCompanyChars));
            return false;
        }
        companies << name.toString();
    }
    return true;
}

bool ReadTicket(const QJsonValue& value, Plugin& plugin, QString* error) {
    if (!value.isObject()) {
        SetError(error, QStringLiteral("ticket: must be an object"));
        return false;
    }
    const QJsonObject object = value.toObject();
    Members m(object, QStringLiteral("ticket"));
    m.onlyKeys({"background", "elements"});
    plugin.background = m.color("background", QColor(Qt::white));
    if (!m.ok()) {
        SetError(error, m.error());
        return false;
    }
    const QJsonValue elements = object.value(QLatin1String("elements"));
    // A ticket without elements is valid and has its background alone.
    if (elements.isUndefined())
        return true;
    if (!elements.isArray() || elements.toArray().size() > MaxElements) {
        SetError(error, QStringLiteral("ticket.elements: must be an array of at most %1 elements")
                            .arg(MaxElements));
        return false;
    }
    const QJsonArray list = elements.toArray();
    int barcodes = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The position counts from 0 and includes skipped elements, so it matches the file: a
        // third element, a box without x, reports "ticket.elements[2].x: missing".
        const QString where = QStringLiteral("ticket.elements[%1]").arg(i);
        bool isBarcode = false;
        QString why;
        std::optional<Element> e = ReadElement(list.at(i), where, &isBarcode, &why);
        if (!e) {
            plugin.problems << why;
            continue;
        }
        // Counted only once the element was accepted, so a bad barcode does not use up the
        // allowance. One valid barcode too many refuses the file instead of being skipped.
        if (isBarcode && ++barcodes > MaxBarcodes) {
            SetError(error, where + QStringLiteral(": more than %1 barcodes").arg(MaxBarcodes));
            return false;
        }
        plugin.elements.push_back(std::move(*e));
    }
    return true;
}

} // namespace

// Splits a text into literals and fields in one pass. "No.{ticket:04}" gives the literal "No.",
// then the field Ticket with zeroPad and width 4. An empty text gives an empty template, which is
// valid. The first mistake ends the parse, and the parts found so far are dropped.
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

    Template out;
    QString literal;
    // Empty literals are not stored, so two adjacent fields have no part between them.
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
        // The "}" that closes a field never gets here, because i jumps to it and the loop steps
        // past; one seen here is a doubled brace or a mistake.
        if (c == u'}') {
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
        // Tested before a field is looked for, so "{{stop}}" is the literal "{stop}" and not a
        // field.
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
        // The name in spec is a view into this string, which therefore has to live as long as spec
        // is used.
        const QString inner = text.mid(i + 1, close - i - 1);
        const std::optional<FieldSpec> spec = ParseFieldSpec(inner);
        // Stays null both for a malformed spec and for an unknown name, so the two share one
        // message; past the check below, spec is known to hold a value.
        const Name* found = nullptr;
        if (spec) {
            for (const Name& n : names) {
                if (spec->name == QLatin1String(n.name))
                    found = &n;
            }
        }
        if (!found) {
            SetError(error, QStringLiteral("unknown field {%1}").arg(inner));
            return std::nullopt;
        }
        // The literal gathered before the field must go out first, or the parts would change
        // order.
        flush();
        TemplatePart p;
        p.field = found->field;
        p.zeroPad = spec->zeroPad;
        p.width = spec->width;
        // ParseFieldSpec lets widths up to 99 through; 11 to 99 are refused here.
        if (p.width > 10) {
            SetError(error, QStringLiteral("{%1}: a width of at most 10").arg(inner));
            return std::nullopt;
        }
        out.push_back(p);
        i = close;
    }
    // Text after the last field, or a text without fields, is still waiting in literal.
    flush();
    return out;
}

// The size and nesting tests work on the raw bytes, so they can refuse a file before fromJson
// builds anything from it. A returned plug-in may still have entries in problems, so success does
// not mean that every element was kept.
std::optional<Plugin> ParsePlugin(const QByteArray& bytes, QString* error) {
    if (bytes.size() > MaxFileBytes) {
        SetError(error, QStringLiteral("larger than %1 bytes").arg(MaxFileBytes));
        return std::nullopt;
    }
    if (!NestingWithin(bytes, MaxDepth)) {
        SetError(error, QStringLiteral("nested deeper than %1 levels").arg(MaxDepth));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        SetError(error, QStringLiteral("not JSON (%1 at byte %2)")
                            .arg(parseError.errorString())
                            .arg(parseError.offset));
        return std::nullopt;
    }
    if (!doc.isObject()) {
        SetError(error, QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    const QJsonObject top = doc.object();
    Members m(top, QStringLiteral("file"));
    m.onlyKeys({"format", "version", "info", "notes", "companies", "ticket"});
    // A missing or overlong format already has its own message; m.ok() leaves this one for a text
    // that is merely different.
    if (m.text("format", 64, std::nullopt) != QStringView(FormatName) && m.ok())
        m.fail(QStringLiteral("format"),
               QStringLiteral("must be \"%1\"").arg(QStringView(FormatName)));
    // Lower and upper limit are the same, so only version 1 passes; the returned value is not
    // needed.
    m.integer("version", FormatVersion, FormatVersion, std::nullopt);
    // info and ticket need only be present at this point, as their readers check the type. notes
    // and companies may be absent.
    if (!m.has("info"))
        m.fail(QStringLiteral("info"), QStringLiteral("missing"));
    if (!m.has("ticket"))
        m.fail(QStringLiteral("ticket"), QStringLiteral("missing"));
    if (!m.ok()) {
        SetError(error, m.error());
        return std::nullopt;
    }

    Plugin plugin;
    if (!ReadInfo(top.value(QLatin1String("info")), plugin.info, error))
        return std::nullopt;
    if (top.contains(QLatin1String("notes")) &&
        !ReadNotes(top.value(QLatin1String("notes")), plugin.notes, error))
        return std::nullopt;
    if (top.contains(QLatin1String("companies")) &&
        !ReadCompanies(top.value(QLatin1String("companies")), plugin.companies, error))
        return std::nullopt;
    if (!ReadTicket(top.value(QLatin1String("ticket")), plugin, error))
        return std::nullopt;
    return plugin;
}

std::optional<Plugin> ReadPluginFile(const QString& path, QString* error) {
    // Only an ordinary file is read, and one byte past the limit is enough to
    // tell a file that is too large.
    QByteArray bytes;
    if (platform::ReadOrdinaryFile(path, MaxFileBytes + 1, bytes) != platform::ReadFailure::None) {
        SetError(error, QStringLiteral("cannot be read"));
        return std::nullopt;
    }
    // Bytes filled to MaxFileBytes + 1 fail the size test in ParsePlugin, so the limit needs no
    // second check here.
    return ParsePlugin(bytes, error);
}

} // namespace ZelkRes::ticket
