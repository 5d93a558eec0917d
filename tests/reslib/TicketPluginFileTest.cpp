// Reading plug-in files: the capability record, notes and company names, and
// the files that are refused.

#include "reslib/TicketPluginFile.h"
#include "PluginFiles.h"
#include "reslib/TicketDrawing.h"
#include "dialogs/PluginBoxes.h"
#include "reslib/TicketPlugin.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <array>
#include <cstring>
#include <gtest/gtest.h>

using reslib_test::PluginFolder;
using reslib_test::PluginJson;
using reslib_test::SamplePlugin;
using reslib::TicketPluginInfo;

namespace {

// Lays the record out as its 14 numbers, in memory order, so that a test can compare all of it at
// once. Slot 0 is Reserved, slot 1 PreviewWidth and slot 13 CompanySwitch. The copy takes sizeof
// info bytes, so the record must stay plain integers of no more than 14 * 4 = 56 bytes, or it
// would write past the array.
std::array<int32_t, 14> Fields(const TicketPluginInfo& info) {
    std::array<int32_t, 14> out{};
    std::memcpy(out.data(), &info, sizeof info);
    return out;
}

TEST(TicketPluginFile, TheSamplesSentencesAreWhole) {
    // A sentence may run over several lines of text, each an element of its own.
    const struct {
        const char* file;
        const char* sentence;
    } cases[] = {{"dated.4SP", "この券を運賃と一緒に運賃箱へお入れください"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile f(SamplePlugin(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QJsonArray elements =
            QJsonDocument::fromJson(f.readAll())[QLatin1String("ticket")][QLatin1String("elements")]
                .toArray();
        QString text;
        // The texts are joined without a separator, so a sentence broken over several elements
        // reads as one again. An element without a text, such as a box, adds an empty string. The
        // pieces must therefore stand in the file in reading order, with no other text between
        // them.
        for (const QJsonValue& e : elements) {
            text += e[QLatin1String("text")].toString();
        }
        const QString sentence = QString::fromUtf8(c.sentence);
        EXPECT_TRUE(text.contains(sentence)) << text.toStdString();
    }
}

TEST(TicketPluginFile, SamplesDeclareWhatTheyPrint) {
    struct Case {
        const char* file;
        std::array<int32_t, 14> record;
        const char* firstNote;
        int companies;
    };
    // The records are in the order of Fields. For barcode.4SP this reads: 232 by 110 pixels, the
    // five print flags set, 2 barcodes, routes up to 999, route mode 0, stops 1 to 255, company
    // switch 3.
    const Case cases[] = {
        {"plain.4SP",
         {0, 96, 108, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "番号だけを印字する、いちばん簡単な整理券です。",
         0},
        {"dated.4SP",
         {0, 220, 108, 1, 1, 1, 1, 0, 0, 999, 0, 0, 0, 0},
         "整理券番号に、日付・時刻・系統番号と乗車停留所名を添えて印字します。",
         0},
        {"barcode.4SP",
         {0, 232, 110, 1, 1, 1, 1, 1, 2, 999, 0, 1, 255, 3},
         "運賃箱で読み取るバーコード付きの整理券です。",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = SamplePlugin(c.file);
        QString why;
        const auto plugin = reslib::ticket::ReadPluginFile(path, &why);
        ASSERT_TRUE(plugin) << why.toStdString();
        // A plug-in can be read and still carry problems, one for each element that was left out,
        // so success alone does not show that a sample is whole.
        EXPECT_TRUE(plugin->problems.isEmpty()) << plugin->problems.join(u'\n').toStdString();

        // ZKF_GetPlgInfo does not fill Reserved, so the 0 in front of each expected record is the
        // value a new record starts with.
        TicketPluginInfo info;
        EXPECT_NE(reslib::ZKF_GetPlgInfo(path, info), 0);
        EXPECT_EQ(Fields(info), c.record);

        QPlainTextEdit notes;
        EXPECT_NE(dialogs::ZKF_SetPlgComment(path, &notes), 0);
        EXPECT_EQ(notes.toPlainText().split(u'\n').value(0), QString::fromUtf8(c.firstNote));

        QComboBox list;
        EXPECT_NE(dialogs::ZKF_SetCorpAddList(path, &list), 0);
        EXPECT_EQ(list.count(), c.companies);
    }
}

// The format's documentation shows one whole file; it must stay valid.
TEST(TicketPluginFile, TheDocumentedExampleIsAPlugin) {
    const QByteArray example = reslib_test::DocumentedExample();
    // Empty when the page holds no closed json block; stopping here keeps that from showing as a
    // parser fault.
    ASSERT_FALSE(example.isEmpty());
    QString why;
    const auto plugin = reslib::ticket::ParsePlugin(example, &why);
    ASSERT_TRUE(plugin) << why.toStdString();
    EXPECT_TRUE(plugin->problems.isEmpty()) << plugin->problems.join(u'\n').toStdString();
    EXPECT_EQ(plugin->companies.size(), 2);
    EXPECT_FALSE(plugin->elements.empty());
}

// The fields get numbers of their own, 101 to 113 in record order, so two fields swapped or read
// from the wrong place show at once. The ninth and twelfth carry the ends of the 32-bit range
// instead, in place of 109 and 112, and must arrive unchanged.
TEST(TicketPluginFile, RecordFieldsLieInTheirOrderAndReservedIsLeftAlone) {
    PluginFolder dir;
    const QString path = dir.write(PluginJson(
        "", "",
        R"({"PreviewWidth": 101, "PreviewHeight": 102, "CanPrintDate": 103, "CanPrintTime": 104,
            "CanPrintRoute": 105, "CanPrintStop": 106, "CanPrintBarcode": 107,
            "BarcodeCount": 108, "RouteRangeMax": -2147483648, "BarcodeRouteMode": 110,
            "StopRangeFrom": 111, "StopRangeTo": 2147483647, "CompanySwitch": 113})"));
    TicketPluginInfo info;
    // Set to something other than 0 so that a reader that clears the record would be seen.
    info.Reserved = 77;
    ASSERT_NE(reslib::ZKF_GetPlgInfo(path, info), 0);
    const std::array<int32_t, 14> expected = {77,  101, 102,       103, 104, 105,       106,
                                              107, 108, INT32_MIN, 110, 111, INT32_MAX, 113};
    EXPECT_EQ(Fields(info), expected);
}

TEST(TicketPluginFile, NotesAndCompaniesGoToTheirControls) {
    PluginFolder dir;
    const QString path = dir.write(
        PluginJson("", R"("notes": "一行だけの説明", "companies": ["東社", "", "西社"],)"));
    QPlainTextEdit notes;
    notes.setPlainText(QStringLiteral("前のプラグインの説明"));
    ASSERT_NE(dialogs::ZKF_SetPlgComment(path, &notes), 0);
    EXPECT_EQ(notes.toPlainText(), QStringLiteral("一行だけの説明"));

    // Entries are added; what the list held stays in front.
    QComboBox list;
    list.addItem(QStringLiteral("既存"));
    ASSERT_NE(dialogs::ZKF_SetCorpAddList(path, &list), 0);
    // One old entry and three new ones. The company with an empty name keeps its place at index 2;
    // were it dropped, 西社 would move up and stand for a different company number.
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.itemText(0), QStringLiteral("既存"));
    EXPECT_EQ(list.itemText(1), QStringLiteral("東社"));
    EXPECT_EQ(list.itemText(3), QStringLiteral("西社"));

    // No notes: the box is emptied, as the plug-in has nothing to say.
    const QString bare = dir.write(PluginJson(""));
    ASSERT_NE(dialogs::ZKF_SetPlgComment(bare, &notes), 0);
    EXPECT_TRUE(notes.toPlainText().isEmpty());
}

// Joins copies of an item, by default into the inside of a JSON array: the item "a" three times
// gives "a","a","a". With an empty glue it builds one long text, as the length limits need.
QByteArray Repeat(const QByteArray& item, int times, const QByteArray& glue = ",") {
    QByteArrayList parts;
    for (int i = 0; i < times; ++i)
        parts << item;
    return parts.join(glue);
}

// Returns the default info object with one value replaced by raw JSON, so a test can also put in a
// wrong type. Info("PreviewHeight", "0") finds the place after that key, swaps 80 for 0 up to the
// next comma, and keeps the rest. CompanySwitch is the last field and ends at the closing brace
// instead. The key must be one that DefaultInfo holds, or the cut falls in the wrong place.
QByteArray Info(const char* key, const QByteArray& value) {
    QByteArray info = reslib_test::DefaultInfo();
    const QByteArray k = QByteArray("\"") + key + "\": ";
    const qsizetype at = info.indexOf(k) + k.size();
    const qsizetype end = info.indexOf(',', at) < 0 ? info.indexOf('}', at) : info.indexOf(',', at);
    return info.left(at) + value + info.mid(end);
}

TEST(TicketPluginFile, BadFilesAreNotPlugins) {
    const QByteArray text =
        R"({"type": "text", "x": 0, "y": 0, "width": 9, "height": 9, "text": "a"})";
    const QByteArray code =
        R"({"type": "barcode", "x": 0, "y": 0, "width": 9, "height": 9, "symbology": "qr", "data": "1"})";
    // Parses as it stands, so the cases cut or altered from it fail only through their change.
    const QByteArray valid = PluginJson(text);
    struct Case {
        const char* what;
        QByteArray bytes;
        // A piece of the expected message, or empty where the refusal counts but not its wording,
        // as for the number 1e999.
        const char* reason;
    };
    const Case cases[] = {
        {"empty file", "", "not JSON"},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), "not JSON"},
        {"truncated", valid.left(valid.size() / 2), "not JSON"},
        {"top-level array", "[1, 2]", "not a JSON object"},
        {"other format", QByteArray(valid).replace("kobrela-ticket-plugin", "other-plugin"),
         "file.format"},
        {"later version", PluginJson(text).replace("\"version\": 1", "\"version\": 2"),
         "file.version"},
        {"no info", R"({"format": "kobrela-ticket-plugin", "version": 1, "ticket": {}})",
         "file.info: missing"},
        {"no ticket",
         "{\"format\": \"kobrela-ticket-plugin\", \"version\": 1, \"info\": " +
             QByteArray(reslib_test::DefaultInfo()) + "}",
         "file.ticket: missing"},
        {"unknown member", PluginJson(text, "\"colour\": 1,"), "file.colour: unknown member"},
        {"info field missing",
         PluginJson(text, "",
                    QByteArray(reslib_test::DefaultInfo())
                        .replace("\"CompanySwitch\": 0", "\"Other\": 0")),
         "info.Other: unknown member"},
        {"size as text", PluginJson(text, "", Info("PreviewWidth", "\"120\"")),
         "info.PreviewWidth"},
        {"fractional flag", PluginJson(text, "", Info("CanPrintDate", "1.5")), "info.CanPrintDate"},
        {"flag beyond 32 bits", PluginJson(text, "", Info("CanPrintDate", "2147483648")),
         "info.CanPrintDate"},
        {"picture wider than any screen", PluginJson(text, "", Info("PreviewWidth", "2001")),
         "info.PreviewWidth"},
        {"picture of no height", PluginJson(text, "", Info("PreviewHeight", "0")),
         "info.PreviewHeight"},
        {"huge number", PluginJson(text, "", Info("PreviewHeight", "1e999")), ""},
        {"deep nesting", "{\"notes\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}",
         "nested deeper"},
        {"file too large", PluginJson(text) + QByteArray(300 * 1024, ' '),
         "bytes, larger than 256 KiB (262144 bytes)"},
        {"UTF-16 with a byte-order mark",
         QByteArray("\xFF\xFE") +
             QByteArray(reinterpret_cast<const char*>(QString::fromUtf8(PluginJson(text)).utf16()),
                        QString::fromUtf8(PluginJson(text)).size() * 2),
         "UTF-16 text"},
        {"UTF-16 without one",
         QByteArray(reinterpret_cast<const char*>(QString::fromUtf8(PluginJson(text)).utf16()),
                    QString::fromUtf8(PluginJson(text)).size() * 2),
         "UTF-16 text"},
        {"a member of the file given twice", PluginJson(text, "\"notes\": \"a\", \"notes\": \"b\","),
         "file.notes: given twice"},
        {"a member of an element given twice",
         PluginJson(R"({"type": "box", "x": 1, "y": 1, "width": 5, "height": 5, "x": 2})"),
         "ticket.elements[0].x: given twice"},
        {"an info field given twice",
         PluginJson(text, "", QByteArray(reslib_test::DefaultInfo())
                                  .replace("\"CompanySwitch\": 0", "\"CompanySwitch\": 0, \"CompanySwitch\": 1")),
         "info.CompanySwitch: given twice"},
        {"notes too long", PluginJson(text, "\"notes\": \"" + QByteArray(4001, 'a') + "\","),
         "notes: longer"},
        {"too many note lines", PluginJson(text, "\"notes\": [" + Repeat("\"a\"", 101) + "],"),
         "notes: must be"},
        {"notes of numbers", PluginJson(text, "\"notes\": [1, 2],"), "notes[1]: must be a text"},
        {"too many companies", PluginJson(text, "\"companies\": [" + Repeat("\"社\"", 33) + "],"),
         "companies"},
        {"company name too long",
         PluginJson(text, "\"companies\": [\"" + QByteArray(41, 'a') + "\"],"), "companies"},
        {"too many elements", PluginJson(Repeat(text, 257)), "at most 256 elements"},
        {"too many barcodes", PluginJson(Repeat(code, 9)), "more than 8 barcodes"},
        {"bad background", PluginJson(text).replace("\"#FFFFFF\"", "\"white\""),
         "ticket.background"},
        {"misspelt member inside an element",
         PluginJson(R"({"type": "box", "x": 1, "y": 1, "width": 5, "hieght": 5})"),
         "ticket.elements[0].hieght: unknown member"},
        {"line break in a company name", PluginJson(text, R"("companies": ["東社", "西\n社"],)"),
         "companies[1]: holds the control character U+000A"},
        {"bell in a note", PluginJson(text, R"("notes": ["a", "b\u0007"],)"),
         "notes[1]: holds the control character U+0007"},
        {"line break in a single note", PluginJson(text, R"("notes": "a\r\nb",)"),
         "notes: holds the control character U+000D"},
        {"text turned round",
         PluginJson(R"({"type": "text", "x": 0, "y": 0, "width": 9, "height": 9,
                        "text": "\u202E{stop}"})"),
         "ticket.elements[0].text: holds the control character U+202E"},
        {"NUL in a face name",
         PluginJson(R"({"type": "text", "x": 0, "y": 0, "width": 9, "height": 9, "text": "a",
                        "font": "IPAGothic\u0000"})"),
         "ticket.elements[0].font: holds the control character U+0000"},
        {"template of 201 characters",
         PluginJson(R"({"type": "text", "x": 0, "y": 0, "width": 9, "height": 9, "text": ")" +
                    QByteArray(201, 'a') + "\"}"),
         "ticket.elements[0].text: longer than 200 characters"},
        {"too much to draw at every stop",
         PluginJson(Repeat(R"({"type": "text", "x": 0, "y": 0, "width": 2000, "height": 2000,
                               "size": 400, "text": ")" + QByteArray(200, 'a') + "\"}",
                           256),
                    "", Info("PreviewWidth", "2000").replace("\"PreviewHeight\": 80",
                                                             "\"PreviewHeight\": 2000")),
         "ticket.elements: too much to draw at every stop"},
        {"company name of 41 characters outside the first plane",
         PluginJson(text, "\"companies\": [\"" + Repeat("\xF0\xA0\xAE\xB7", 41, "") + "\"],"),
         "companies[0]: longer than 40 characters"},
    };
    PluginFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(reslib::ticket::ParsePlugin(c.bytes, &why));
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
        // An empty reason would be found at every position, so the count is made only for a real
        // one.
        if (*c.reason) {
            EXPECT_EQ(why.count(QLatin1String(c.reason)), 1) << "each reason once: "
                                                             << why.toStdString();
        }

        const QString path = dir.write(c.bytes);
        TicketPluginInfo info;
        EXPECT_EQ(reslib::ZKF_GetPlgInfo(path, info), 0);
        // Refusal must have no effect: the record keeps its zeros, the notes box its old text, and
        // the list stays without entries.
        EXPECT_EQ(Fields(info), (std::array<int32_t, 14>{}));
        QPlainTextEdit notes;
        notes.setPlainText(QStringLiteral("前の説明"));
        EXPECT_EQ(dialogs::ZKF_SetPlgComment(path, &notes), 0);
        EXPECT_EQ(notes.toPlainText(), QStringLiteral("前の説明"));
        QComboBox list;
        EXPECT_EQ(dialogs::ZKF_SetCorpAddList(path, &list), 0);
        EXPECT_EQ(list.count(), 0);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const QImage before = image;
        reslib::DrawTicketPreview(image, {path, QStringLiteral("駅前"), QString(), QString(), 1, 1,
                                  1, -1});
        EXPECT_EQ(image, before);
    }
}

// An author is told of every fault at once, each at its place in the file.
TEST(TicketPluginFile, EveryReasonIsGivenWithItsPlace) {
    const QByteArray bytes = PluginJson(
        R"({"type": "box", "x": 1, "y": 1, "width": 5, "height": 5, "colour": "#FF0000"},
           {"type": "line", "x1": 0, "y1": 0, "x2": 5, "y2": 0, "widht": 2, "stlye": "dotted"})",
        R"("companies": ["東\t社"],)", Info("PreviewHeight", "0"));
    QStringList reasons;
    EXPECT_FALSE(reslib::ticket::ParsePlugin(bytes, &reasons));
    // The reasons run info, companies, elements, and elements are counted from 0. Within one
    // element the unknown members come sorted by name: stlye is listed before widht although the
    // file has them the other way round.
    EXPECT_EQ(reasons, (QStringList{
                           "info.PreviewHeight: must be a whole number from 1 to 2000",
                           "companies[0]: holds the control character U+0009",
                           "ticket.elements[0].colour: unknown member",
                           "ticket.elements[1].stlye: unknown member",
                           "ticket.elements[1].widht: unknown member",
                       }));
    PluginFolder dir;
    // Read from disk, the same faults come back in the same order, and a valid file gives an empty
    // list.
    EXPECT_EQ(reslib::TicketPluginRefusal(dir.write(bytes)), reasons);
    EXPECT_TRUE(reslib::TicketPluginRefusal(SamplePlugin("plain.4SP")).isEmpty());
}

// The limits count characters: one outside the first plane is one, though
// it takes two UTF-16 units.
TEST(TicketPluginFile, LimitsCountCharacters) {
    // Four bytes of UTF-8, one character, two UTF-16 units. A limit counted in units would refuse
    // the template and the company name below, which sit exactly at it.
    const QByteArray yoshi = "\xF0\xA0\xAE\xB7"; // 𠮷
    const QByteArray text = R"({"type": "text", "x": 0, "y": 0, "width": 9, "height": 9, "text": ")" +
                            Repeat(yoshi, reslib::ticket::MaxTemplateChars, "") + "\"}";
    QString why;
    const auto plugin = reslib::ticket::ParsePlugin(
        PluginJson(text, "\"companies\": [\"" + Repeat(yoshi, 40, "") + "\"],"), &why);
    ASSERT_TRUE(plugin) << why.toStdString();
    EXPECT_TRUE(plugin->problems.isEmpty()) << plugin->problems.join(u'\n').toStdString();
    EXPECT_EQ(plugin->elements.size(), 1u);

    // A filled-in text is cut between characters, never inside one.
    reslib::ticket::TicketValues v;
    v.stop = QString::fromUtf8(Repeat(yoshi, 300, ""));
    // The a in front shifts each pair to an odd offset, so a cut at an even number of units would
    // split one.
    const auto t = reslib::ticket::ParseTemplate(QStringLiteral("a{stop}"));
    ASSERT_TRUE(t);
    const QString cut = reslib::ticket::Expand(*t, v, {});
    // The a takes one unit and the other characters two each: were the limit 100, the size would
    // be 1 + 2 * 99 = 199.
    EXPECT_EQ(cut.size(), 1 + 2 * (reslib::ticket::MaxExpandedChars - 1));
    EXPECT_TRUE(cut.back().isLowSurrogate());
}

TEST(TicketPluginFile, PathsThatNameNoFileAreNotPlugins) {
    PluginFolder dir;
    // The folder carries a plug-in's extension, so the name alone cannot give it away.
    QDir(dir.path()).mkdir(QStringLiteral("folder.4SP"));
    for (const QString& path : {QString(), dir.path() + QStringLiteral("/folder.4SP"),
                                dir.path() + QStringLiteral("/missing.4SP")}) {
        SCOPED_TRACE(path.toStdString());
        TicketPluginInfo info;
        EXPECT_EQ(reslib::ZKF_GetPlgInfo(path, info), 0);
        EXPECT_EQ(info.PreviewWidth, 0);
    }
}

TEST(TicketPluginFile, EveryTruncationOfASampleIsRefused) {
    QFile f(SamplePlugin("barcode.4SP"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    // The file ends in a newline after its closing brace.
    const qsizetype last = whole.lastIndexOf('}');
    // Each prefix is cut before the closing brace of the file, so none is a whole JSON object and
    // none may be accepted as a shorter plug-in. The sample is parsed about once for each of its
    // bytes; FAIL ends the test at the first prefix accepted.
    for (qsizetype n = 0; n < last; ++n) {
        if (reslib::ticket::ParsePlugin(whole.left(n)))
            FAIL() << "accepted the first " << n << " bytes";
    }
    EXPECT_TRUE(reslib::ticket::ParsePlugin(whole.left(last + 1)));
}

// A bad element is a problem, not a refusal: the file is read, the element is dropped and its
// reason goes into problems. Some faults inside an element, such as a misspelt member or a control
// character, refuse the whole file instead and are tested in BadFilesAreNotPlugins.
TEST(TicketPluginFile, ABadElementIsLeftOutAndTheRestKept) {
    const QByteArray good = R"({"type": "box", "x": 1, "y": 1, "width": 5, "height": 5})";
    struct Case {
        const char* what;
        QByteArray element;
        const char* reason;
    };
    const Case cases[] = {
        {"no type", R"({"x": 1})", "type: missing"},
        {"unknown type", R"({"type": "picture"})", "type: must be one of"},
        {"not an object", R"("box")", "must be an object"},
        {"unknown field",
         R"({"type": "text", "x": 0, "y": 0, "width": 9, "height": 9, "text": "{stp}"})",
         "unknown field {stp}"},
        {"off the ticket", R"({"type": "line", "x1": 0, "y1": 0, "x2": 2001, "y2": 0})",
         "x2: must be"},
        {"bad colour",
         R"({"type": "box", "x": 1, "y": 1, "width": 5, "height": 5, "fill": "#12345"})",
         "fill: must be a colour"},
        {"colour with a letter past F",
         R"({"type": "box", "x": 1, "y": 1, "width": 5, "height": 5, "fill": "#12345G"})",
         "fill: must be a colour"},
        {"colour with a line break after it",
         R"({"type": "box", "x": 1, "y": 1, "width": 5, "height": 5, "color": "#123456\n"})",
         "color: must be a colour"},
        {"unknown symbology",
         R"({"type": "barcode", "x": 0, "y": 0, "width": 9, "height": 9, "symbology": "ean",
             "data": "1"})",
         "symbology"},
        {"crooked barcode",
         R"({"type": "barcode", "x": 0, "y": 0, "width": 9, "height": 9, "symbology": "qr",
             "data": "1", "rotate": 45})",
         "rotate: must be 0, 90"},
        {"weight as word",
         R"({"type": "text", "x": 0, "y": 0, "width": 9, "height": 9, "text": "a",
             "weight": "bold"})",
         "weight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        // The bad element stands first, so its problem must name index 0 and the one element left
        // must be the box behind it.
        const auto plugin = reslib::ticket::ParsePlugin(PluginJson(c.element + "," + good), &why);
        ASSERT_TRUE(plugin) << why.toStdString();
        // One problem for each bad element, even for {"type": "picture"}, which also has no
        // position or size.
        ASSERT_EQ(plugin->problems.size(), 1);
        EXPECT_TRUE(plugin->problems[0].startsWith(QStringLiteral("ticket.elements[0]")));
        EXPECT_TRUE(plugin->problems[0].contains(QLatin1String(c.reason)))
            << plugin->problems[0].toStdString();
        ASSERT_EQ(plugin->elements.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<reslib::ticket::BoxElement>(plugin->elements[0]));
    }
}

TEST(TicketPluginFile, EveryFontATicketNamesCostsItsOwn) {
    using namespace reslib::ticket;
    // Builds a plug-in in memory with one text for each face, alike in all but the face, so a
    // difference in cost comes from the fonts.
    const auto costOf = [](std::initializer_list<const char*> faces) {
        Plugin plugin;
        plugin.info.PreviewWidth = 100;
        plugin.info.PreviewHeight = 50;
        for (const char* face : faces) {
            TextElement text;
            text.face = QString::fromUtf8(face);
            text.size = 10;
            text.fit = false;
            plugin.elements.emplace_back(text);
        }
        return DrawCost(plugin);
    };
    // Two texts of one font cost less than two texts of two fonts, whatever
    // the faces' names hold.
    const double sameFont = costOf({"10", "10"});
    EXPECT_LT(sameFont, costOf({"10", "11"}));
    // %2 looks like a place marker of QString::arg and 10 is also the size used here; neither may
    // make two fonts count as one.
    EXPECT_LT(sameFont, costOf({"10", "%2"}));
}

TEST(TicketPluginFile, TemplatesTakeTheTicketsValues) {
    reslib::ticket::TicketValues v;
    v.stop = QStringLiteral("市役所前");
    v.date = QStringLiteral("04-05-2025");
    v.time = QStringLiteral("08:07:06");
    v.route = 25;
    v.ticket = 7;
    v.row = 3;
    v.company = 1;
    // The company value is an index into this list from 0, so 1 is 西社.
    const QStringList companies = {QStringLiteral("東社"), QStringLiteral("西社")};
    struct Case {
        const char* templ;
        const char* expected;
    };
    // A width pads on the left, with spaces or, after a leading 0, with zeros: 7 becomes two
    // spaces and 7 under :3, and 07 under :02. Without a width the parts of date and time lose
    // their zeros: the month 04 prints as 4 and the second 06 as 6. Doubled braces stand for one
    // brace, so {{ticket}} is text and not a field.
    const Case cases[] = {
        {"{stop}から", "市役所前から"},
        {"{ticket:02}/{ticket:3}/{ticket}", "07/  7/7"},
        {"{route:04}-{row}", "0025-3"},
        {"{year}年{month}月{day:02}日", "2025年4月05日"},
        {"{hour:02}{minute:02}{second}", "08076"},
        {"{date} {time}", "04-05-2025 08:07:06"},
        {"{company}", "西社"},
        {"{{ticket}} }}", "{ticket} }"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        QString why;
        const auto t = reslib::ticket::ParseTemplate(QString::fromUtf8(c.templ), &why);
        ASSERT_TRUE(t) << why.toStdString();
        EXPECT_EQ(reslib::ticket::Expand(*t, v, companies), QString::fromUtf8(c.expected));
    }

    // A fixed date comes as yyyy/mm/dd; a negative number keeps its sign in
    // front of the zeros; no company, or one the plug-in lacks, prints nothing.
    v.date = QStringLiteral("2024/12/31");
    v.ticket = -5;
    const auto t = reslib::ticket::ParseTemplate(
        QStringLiteral("{year}.{month}.{day} {ticket:03} [{company}]"));
    ASSERT_TRUE(t);
    for (int16_t company : {int16_t(-1), int16_t(2)}) {
        v.company = company;
        EXPECT_EQ(reslib::ticket::Expand(*t, v, companies), QStringLiteral("2024.12.31 -05 []"));
    }
    // A text that is no date leaves the year, month and day empty and only the dots remain; it is
    // not an error. The company is still 2 from the loop, hence the empty brackets.
    v.date = QStringLiteral("いつか");
    EXPECT_EQ(reslib::ticket::Expand(*t, v, companies), QStringLiteral(".. -05 []"));

    // A very long stop name cannot make the text grow without bound.
    v.stop = QString(100000, u'長');
    // Filled in, this would be 200000 characters. 長 is one UTF-16 unit, so here size() counts
    // characters and must equal the limit.
    const auto stop = reslib::ticket::ParseTemplate(QStringLiteral("{stop}{stop}"));
    ASSERT_TRUE(stop);
    EXPECT_EQ(reslib::ticket::Expand(*stop, v, companies).size(),
              reslib::ticket::MaxExpandedChars);
}

TEST(TicketPluginFile, MalformedTemplatesAreRefused) {
    // Among these are a field name in the wrong case, a width of 0, a width that is no number, one
    // written with a full-width digit, a line break after the name, and braces that are not
    // paired. A brace meant as text has to be doubled, so the lone } is refused as well.
    for (const char* bad : {"{stp}", "{ticket", "券}", "{ticket:011}", "{ticket:0}", "{Ticket}",
                            "{ticket:x}", "{}", "{ticket:}", "{ticket:1x}", "{ticket\n}",
                            "{ticket:３}", "{ticket:00}"}) {
        SCOPED_TRACE(bad);
        QString why;
        EXPECT_FALSE(reslib::ticket::ParseTemplate(QString::fromUtf8(bad), &why));
        EXPECT_FALSE(why.isEmpty());
    }
}

// A changed file is read again; an unchanged one is not.
TEST(TicketPluginFile, AParsedPluginIsKeptUntilItsFileChanges) {
    PluginFolder dir;
    const QString path = dir.write(PluginJson(""));
    // Draws on a grey 10 by 10 image and returns one pixel from inside the ticket, which has no
    // elements: the pixel is the background colour of whichever state of the plug-in was used.
    auto draw = [&path] {
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::gray);
        reslib::DrawTicketPreview(image, {path, QString(), QString(), QString(), 0, 0, 1, -1});
        return image.pixel(5, 5);
    };
    ASSERT_EQ(draw(), qRgb(255, 255, 255));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime modified = f.fileTime(QFileDevice::FileModificationTime);
    // Both colours are seven characters long, so the file keeps its size; with the time put back
    // below, only its content tells it from the old one.
    const QByteArray black = PluginJson("").replace("#FFFFFF", "#000000");
    f.resize(0);
    f.write(black);
    // Written out before the time is put back, or closing would move it.
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(draw(), qRgb(255, 255, 255)) << "same size and time: the kept plug-in draws";

    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Only the time moves here; the black background has been in the file since the step above. So
    // it is the time alone that makes the plug-in be read again.
    ASSERT_TRUE(f.setFileTime(modified.addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(draw(), qRgb(0, 0, 0));
}

} // namespace
