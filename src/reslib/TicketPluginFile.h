#pragma once
// A ticket plug-in file: JSON that declares what the plug-in can print, its
// notes and company names, and the look of the ticket. Nothing in it is run;
// the host draws the elements it lists.

#include "reslib/TicketPlugin.h"

#include <QColor>
#include <QRect>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace reslib::ticket {

// What a file may hold; lengths count characters. They bound the memory and time a hostile file can
// cost: the whole file is read into memory and every element is drawn at
// every step.
inline constexpr qint64 MaxFileBytes = 256 * 1024;
inline constexpr int MaxDepth = 8;
inline constexpr int MaxTicketSide = 2000;
inline constexpr int MaxElements = 256;
inline constexpr int MaxBarcodes = 8;
inline constexpr int MaxCompanies = 32;
inline constexpr int MaxCompanyChars = 40;
inline constexpr int MaxNoteLines = 100;
inline constexpr int MaxNotesChars = 4000;
inline constexpr int MaxTemplateChars = 200;
inline constexpr int MaxFaceChars = 64;
// Expanded text is cut here, so that a long stop name cannot make a text or
// a barcode's data grow without bound.
inline constexpr int MaxExpandedChars = 256;

// Every element is drawn again at every step, so the reader also bounds what
// a ticket costs to draw: an estimate in microseconds of a desktop of modest
// speed, taken high for each kind of element (a character of text as though
// its glyph were met for the first time, text above CachedGlyphSize as the
// outlines it is then drawn from, a barcode with its encoding, an area by
// its pixels). A ticket over the budget is refused, so that no step waits
// on its preview.
inline constexpr int DrawBudget = 40000;
inline constexpr int CachedGlyphSize = 64;

// The values a ticket can print.
enum class Field {
    Stop,
    Date,
    Time,
    Route,
    Ticket,
    Row,
    Company,
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second
};

// One piece of a template: literal text, or a field padded on the left to
// width characters.
struct TemplatePart {
    QString literal;
    std::optional<Field> field;
    int width = 0;
    bool zeroPad = false;
};
using Template = std::vector<TemplatePart>;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class Symbology { Nw7, Itf, Code39, Code128, Qr };

struct LineElement {
    QPoint from;
    QPoint to;
    int width = 1;
    QColor color;
    Qt::PenStyle style = Qt::SolidLine;
};

struct BoxElement {
    QRect rect;
    int line = 1;
    QColor color;
    std::optional<QColor> fill;
    int radius = 0;
};

struct TextElement {
    QRect box;
    Template text;
    QString face;
    int size = 12; // em height in pixels
    int weight = 400;
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool vertical = false;
    bool fit = true; // squeeze a text that is too long for its box
    QColor color;
};

struct BarcodeElement {
    QRect box;
    Symbology symbology = Symbology::Code128;
    Template data;
    bool check = false;
    int ecc = 2;    // QR error correction, 1 (L) to 4 (H)
    int module = 0; // widest module in pixels; 0 takes the largest that fits
    int rotate = 0;
    HAlign align = HAlign::Center;
    QColor color;
};

using Element = std::variant<LineElement, BoxElement, TextElement, BarcodeElement>;

struct Plugin {
    TicketPluginInfo info;
    QString notes;
    QStringList companies;
    QColor background;
    std::vector<Element> elements;
    // The elements that were left out, one line each with its place.
    QStringList problems;
};

// The plug-in, or nullopt with every reason it is refused, each starting
// with where in the file it lies ("ticket.elements[2].colour: unknown
// member"). The text form holds the reasons a line each.
std::optional<Plugin> ParsePlugin(const QByteArray& bytes, QStringList* reasons = nullptr);
std::optional<Plugin> ParsePlugin(const QByteArray& bytes, QString* error);
std::optional<Plugin> ReadPluginFile(const QString& path, QStringList* reasons = nullptr);
std::optional<Plugin> ReadPluginFile(const QString& path, QString* error);

// Lengths and cuts in characters, so that a pair of UTF-16 units counts once
// and is never split.
qsizetype CharacterCount(QStringView s);
QString FirstCharacters(const QString& s, qsizetype count);

// The estimated cost of drawing the ticket, in the units of DrawBudget.
double DrawCost(const Plugin& plugin);

// A template such as "{ticket:02}番"; nullopt with the reason in *error.
std::optional<Template> ParseTemplate(const QString& text, QString* error = nullptr);

} // namespace reslib::ticket
