// ticketplug: what it says of a plug-in, and the ticket it draws.

#include "TicketPlug.h"
#include "../reslib/PluginFiles.h"
#include "reslib/TicketPlugin.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>
#include <sstream>

using reslib_test::PluginFolder;
using reslib_test::PluginJson;
using reslib_test::SamplePlugin;

namespace {

// Calls the tool's entry point inside the test process, with string streams in place of the
// standard ones. Both are emptied before each run, so a test sees only the last run's words.
class TicketPlugTest : public ::testing::Test {
protected:
    int run(const QStringList& args) {
        out.str({});
        err.str({});
        return ticketplug::Run(args, out, err);
    }
    // Empty pieces are dropped, so the line break at the end of the output adds no line and the
    // last element is the last line printed.
    QStringList outLines() const {
        return QString::fromStdString(out.str()).split(u'\n', Qt::SkipEmptyParts);
    }

    PluginFolder dir;
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace

TEST_F(TicketPlugTest, CheckGivesTheCapabilityLinesOfAPlugin) {
    const QString path = SamplePlugin("barcode.4SP");
    ASSERT_EQ(run({QStringLiteral("check"), path}), 0) << out.str();
    reslib::TicketPluginInfo info;
    // This function's 0 means failure, the reverse of the tool's exit code.
    ASSERT_NE(reslib::ZKF_GetPlgInfo(path, info), 0);
    const QStringList lines = outLines();
    ASSERT_FALSE(lines.isEmpty());
    // All lines but the last are compared with the library's own list for the same plug-in, so the
    // wording is not repeated here. The last one holds the drawing cost.
    EXPECT_EQ(lines.mid(0, lines.size() - 1), reslib::PluginPropertyLines(info));
    // An author sees how near the ticket comes to what may be drawn.
    EXPECT_TRUE(lines.back().startsWith(path + QStringLiteral(": drawing cost ")));
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral(" of at most 40000")));
}

TEST_F(TicketPlugTest, CheckListsEveryReasonAFileIsRefused) {
    // The raw string keeps \n as two characters, which JSON then reads as a line feed, U+000A.
    // Together with the unknown member that makes two faults, and check must go on after the first
    // to list both.
    const QString path = dir.write(PluginJson(
        R"({"type": "box", "x": 1, "y": 1, "width": 5, "height": 5, "colour": "#FF0000"})",
        R"("companies": ["東\n社"],)"));
    EXPECT_EQ(run({QStringLiteral("check"), path}), 1);
    EXPECT_EQ(outLines(),
              (QStringList{path + QStringLiteral(": companies[0]: holds the control character "
                                                 "U+000A"),
                           path + QStringLiteral(": ticket.elements[0].colour: unknown member")}));
    EXPECT_EQ(run({QStringLiteral("check"), dir.path() + QStringLiteral("/none.4SP")}), 1);
    EXPECT_NE(out.str().find("cannot be read"), std::string::npos);
    // A file too large to be read says its size and the bound.
    const QString large = dir.write(PluginJson(R"({"type": "box", "x": 1, "y": 1, "width": 5, "height": 5})") +
                                    QByteArray(300 * 1024, ' '));
    // The padding is 307,200 spaces, which JSON allows after the closing brace, so the size alone
    // can be the reason for the refusal.
    EXPECT_EQ(run({QStringLiteral("check"), large}), 1);
    EXPECT_NE(out.str().find(QStringLiteral("%1 bytes, larger than 256 KiB (262144 bytes)")
                                 .arg(QFileInfo(large).size())
                                 .toStdString()),
              std::string::npos)
        << out.str();
}

TEST_F(TicketPlugTest, CheckWarnsOfWhatTheConsoleWillNotShow) {
    QByteArray info = reslib_test::DefaultInfo();
    // The replacement goes by exact text. Should the default info be written differently, nothing
    // would be replaced and the size warning expected below would not come.
    info.replace("\"PreviewWidth\": 120", "\"PreviewWidth\": 300");
    const QString path = dir.write(PluginJson(
        R"({"type": "picture"}, {"type": "box", "x": 1, "y": 1, "width": 5, "height": 5})", {},
        info));
    // Warnings leave the code at 0, since the plug-in can still be used.
    ASSERT_EQ(run({QStringLiteral("check"), path}), 0) << out.str();
    const QStringList lines = outLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(path + ": warning: ticket.elements[0].type"))
        << lines.join(u'\n').toStdString();
    // The width of 300 is over 239 while the height of 80 is well within 118, so one side too long
    // is enough for the warning.
    EXPECT_EQ(lines.back(), path + QStringLiteral(": warning: the ticket is 300 x 80 px; the "
                                                  "console shows only 239 x 118 px of it"));
}

TEST_F(TicketPlugTest, RenderDrawsWhatTheConsoleDraws) {
    const QString plugin = SamplePlugin("barcode.4SP");
    const QString png = dir.path() + QStringLiteral("/t.png");
    ASSERT_EQ(run({QStringLiteral("render"), plugin, png, QStringLiteral("--stop"),
                   QStringLiteral("市役所前"), QStringLiteral("--ticket"), QStringLiteral("12"),
                   QStringLiteral("--route"), QStringLiteral("25"), QStringLiteral("--row"),
                   QStringLiteral("3"), QStringLiteral("--company"), QStringLiteral("1"),
                   QStringLiteral("--date"), QStringLiteral("04-05-2025"), QStringLiteral("--time"),
                   QStringLiteral("08:07:06")}),
              0)
        << err.str();
    const QImage drawn(png);
    // A new QImage holds undefined pixels, so it is filled before the library draws on it.
    QImage expected(232, 110, QImage::Format_RGB32);
    expected.fill(Qt::white);
    // The numbers stand here as route, ticket, row and company. They all differ, so that a
    // mixed-up pair can show in the picture.
    reslib::DrawTicketPreview(expected, {plugin, QStringLiteral("市役所前"),
                              QStringLiteral("04-05-2025"), QStringLiteral("08:07:06"), 25, 12, 3,
                              1});
    // Images of different formats compare as unequal whatever they show, so the PNG is brought to
    // the format of the expected picture first.
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), expected);

    struct Bad {
        QStringList args;
        int code;
    };
    // Code 2 is for arguments that cannot be used: a ticket that is no number, a row out of range,
    // an option without its value or unknown, a missing file name. The last two calls are well
    // formed and fail in the work itself, on a folder that does not exist and on a plug-in with
    // nothing in it, which gives 1.
    const Bad bad[] = {
        {{QStringLiteral("render"), plugin, png, QStringLiteral("--ticket"), QStringLiteral("x")},
         2},
        {{QStringLiteral("render"), plugin, png, QStringLiteral("--row"), QStringLiteral("40000")},
         2},
        {{QStringLiteral("render"), plugin, png, QStringLiteral("--stop")}, 2},
        {{QStringLiteral("render"), plugin, png, QStringLiteral("--colour"), QStringLiteral("1")},
         2},
        {{QStringLiteral("render"), plugin}, 2},
        {{QStringLiteral("render"), plugin, dir.path() + QStringLiteral("/no/such/t.png")}, 1},
        {{QStringLiteral("render"), dir.write("{}"), png}, 1},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.args.join(u' ').toStdString());
        EXPECT_EQ(run(b.args), b.code);
    }
}

// An author may work over ssh, with no display at all.
TEST_F(TicketPlugTest, TheCommandDrawsWithoutADisplay) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The suite may itself run with a platform set. Removing it leaves the tool to find one that
    // works without a display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    tool.setProcessEnvironment(env);
    const QString png = dir.path() + QStringLiteral("/t.png");
    tool.start(QStringLiteral(KOBRELA_TICKETPLUG),
               {QStringLiteral("render"), SamplePlugin("dated.4SP"), png});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // An image that cannot be loaded has the size 0 x 0, so a missing or broken file fails here
    // too.
    EXPECT_EQ(QImage(png).size(), QSize(220, 108));
}
