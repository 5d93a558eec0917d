/*
 * Small route files with computed fares are loaded through the keypad and stepped through, and
 * what reaches the panel's digits, stop name and clock and the console's ticket preview is
 * compared with the row in force. resetRoute does the loading: it writes the file, types the route
 * and section, and lets the reset's pause pass. Where the ticket request itself matters, a
 * recording host takes the drawing over; the plug-in tests load files from disk instead. The later
 * tests cover clearing and releasing the display and the prefix of the stop name.
 */
#include "ConsoleFixture.h"
#include "console/ControlNames.h"
#include "console/DisplayOptions.h"
#include "panel/ControlNames.h"
#include "platform/Bgr.h"
#include "records/OptionNames.h"
#include "reslib/TicketPlugin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPainter>
#include <functional>

namespace {

// Records every ticket it is asked for and draws a black mark.
class RecordingHost : public reslib::TicketPluginHost {
public:
    // The hook lasts as long as the object, so no later ticket is drawn through a recorder that is
    // gone. The destructor installs null rather than an earlier host, so two recorders must not
    // overlap.
    RecordingHost() { reslib::InstallTicketPluginHost(this); }
    ~RecordingHost() override { reslib::InstallTicketPluginHost(nullptr); }
    void drawTicket(QImage& target, const fare::TicketRequest& r) override {
        // The request is copied, because the reference need not stay valid after the call.
        requests.push_back(r);
        QPainter(&target).fillRect(0, 0, 10, 10, Qt::black);
    }
    std::vector<fare::TicketRequest> requests;
};

// One pixel other than opaque white is enough for false. An image without pixels counts as blank.
bool IsBlank(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

using FareFn = std::function<int16_t(int row, int column)>;

// Fares that name their row and column: row 7, column 12 holds 712.
int16_t Coded(int r, int c) {
    // The cast is harmless at the sizes used here: row 10, column 24 gives 1024, far below the
    // 32767 an int16_t holds.
    return int16_t(r * 100 + c);
}

class DisplayUpdateTest : public ConsoleFixture {
protected:
    // Half a minute before midnight, so the 3 seconds a reset takes do not carry the date past the
    // 20th.
    DisplayUpdateTest() { clock.at = QDateTime(QDate(2026, 12, 20), QTime(23, 59, 30)); }

    // Writes the route with `rows` stops and resets it at the section.
    void resetRoute(int rows, int section, const FareFn& fare = Coded,
                    const QString& route = QStringLiteral("1")) {
        std::vector<FareRow> data;
        for (int r = 1; r <= rows; ++r) {
            FareRow row;
            row.StopName = QStringLiteral("停留所%1").arg(r);
            // Tickets are numbered from 101, which lets a ticket number be told from a row number:
            // row 4 has ticket 104.
            row.TicketNumber = int16_t(100 + r);
            for (int c = 1; c <= FareColumnCount; ++c)
                row.Fares[size_t(c)] = fare(r, c);
            data.push_back(row);
        }
        // The file is named after the number, without leading zeros, while the keypad gets the
        // text as it stands. Route "0042" is thus typed with its zeros and read from 42.hy3.
        ASSERT_TRUE(WriteRouteFile(
            dir.filePath(QString::number(route.toInt()) + QStringLiteral(".hy3")), data));
        // Its fares of four digits and tickets above 24 are shown as the
        // operator chose before.
        display_options::DeclineSwitch(QString::number(route.toInt()));
        // The file has to be written and the switch declined before this, since the reset is what
        // loads the route.
        resetFromKeypad(route, QString::number(section));
        ASSERT_TRUE(messages.shown.empty());
    }
    QVariant value(int k) const { return panel.FareValue(k); }
    platform::PictureBox* preview() const {
        return ctl<platform::PictureBox>(console_names::ticketPreview);
    }
    QPushButton* clearButton() const { return ctl<QPushButton>(console_names::clearButton); }
};

} // namespace

TEST_F(DisplayUpdateTest, TheRowsFaresReachTheDigitsFromTheSectionOn) {
    resetRoute(10, 5);
    EXPECT_EQ(row(), 5);
    // Columns before the section show 0, not the fare in the file: with section 5, column 4 shows
    // 0 although the file has 504.
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(value(k), QVariant(0)) << k;
    for (int k = 5; k <= 24; ++k)
        EXPECT_EQ(value(k), QVariant(500 + k)) << k;
    EXPECT_EQ(panel.StopName(), QStringLiteral("停留所5"));

    // "深夜料金" doubles from the next update on.
    ctl<QCheckBox>(console_names::lateNightCheck)->setChecked(true);
    EXPECT_EQ(value(5), QVariant(505));
    forward();
    // Ticking the box redraws nothing, so 505 was still standing. The step to row 6 fetches 605
    // and doubles it to 1210.
    EXPECT_EQ(value(5), QVariant(1210));
}

TEST_F(DisplayUpdateTest, PreviewIsClearedAndDrawnWhenInUse) {
    RecordingHost host;
    setOptions([](settings::Options& o) { o.UseTicketPreview = false; });
    resetRoute(5, 2, Coded, QStringLiteral("0042"));
    EXPECT_TRUE(host.requests.empty());
    // Red is painted by hand so that a blank image after the step proves the preview was cleared,
    // even though no ticket is drawn into it.
    QPainter(&preview()->Image()).fillRect(0, 0, 5, 5, Qt::red);
    forward();
    EXPECT_TRUE(IsBlank(preview()->Image()));

    setOptions([](settings::Options& o) {
        o.UseTicketPreview = true;
        o.TicketPluginPath = QStringLiteral("/plug/ticket.4SP");
    });
    auto* companies = ctl<QComboBox>(console_names::companyList);
    console.SetCompanies({QStringLiteral("A"), QStringLiteral("B")});
    // Filled, the list chooses no company until the operator does.
    EXPECT_EQ(companies->count(), 2);
    EXPECT_EQ(companies->currentIndex(), -1);
    companies->setCurrentIndex(1);
    // The time of the step, whatever the reset's pause took.
    clock.at = QDateTime(QDate(2026, 12, 20), QTime(23, 59, 30));
    forward();
    ASSERT_EQ(host.requests.size(), 1u);
    // The reset began at row 2, the step with the preview off went to 3 and this one to 4, hence
    // ticket 104. The route arrives as the number 42 although "0042" was typed.
    const fare::TicketRequest& r = host.requests[0];
    EXPECT_EQ(r.PluginPath, QStringLiteral("/plug/ticket.4SP"));
    EXPECT_EQ(r.StopName, QStringLiteral("停留所4"));
    EXPECT_EQ(r.DateText, QStringLiteral("12-20-2026"));
    EXPECT_EQ(r.TimeText, QStringLiteral("23:59:30"));
    EXPECT_EQ(r.Route, 42);
    EXPECT_EQ(r.TicketNumber, 104);
    EXPECT_EQ(r.Row, 4);
    EXPECT_EQ(r.Company, 1);
    EXPECT_FALSE(IsBlank(preview()->Image()));

    // With no company chosen, the list's index of -1 goes into the request as it is.
    companies->setCurrentIndex(-1);
    back();
    ASSERT_EQ(host.requests.size(), 2u);
    EXPECT_EQ(host.requests[1].Company, -1);
}

TEST_F(DisplayUpdateTest, ASamplePluginDrawsTheTicketOfEveryStop) {
    connectDialog();
    setOptions([](settings::Options& o) {
        o.UseTicketPreview = true;
        o.TicketPluginPath = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/plugins/plain.4SP");
    });
    // The signals have to be connected before this, as loading is what announces the plug-in's
    // preview size and companies. A result of 0 means failure.
    ASSERT_NE(options.LoadPlugin(opt().TicketPluginPath), 0);
    resetRoute(3, 1);
    // QImage shares its pixels until one side is written to, so the kept pictures do not change
    // when the preview is drawn again.
    std::vector<QImage> tickets{preview()->Image()};
    forward();
    tickets.push_back(preview()->Image());
    forward();
    tickets.push_back(preview()->Image());
    for (const QImage& t : tickets)
        EXPECT_FALSE(IsBlank(t));
    // Each stop's ticket carries its own number.
    EXPECT_NE(tickets[0], tickets[1]);
    EXPECT_NE(tickets[1], tickets[2]);
}

// An author edits the plug-in while the program runs: at the next stop the
// console and the options show the file as it is now, not only its drawing.
TEST_F(DisplayUpdateTest, AnEditedPluginIsTakenWholeAtTheNextStop) {
    const QString path = dir.filePath(QStringLiteral("edited.4SP"));
    auto write = [&](int width, int canPrintDate, const char* companies, const char* note,
                     int age) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each single arg fills the lowest number left, so the width goes to both places marked
        // %1. The last call fills %3 and %4 in one pass, and a percent sign in the companies' text
        // cannot be mistaken for a place to fill. The companies come with their own quotation
        // marks, the note without.
        f.write(QStringLiteral(R"({"format": "kobrela-ticket-plugin", "version": 1,
            "info": {"PreviewWidth": %1, "PreviewHeight": 50, "CanPrintDate": %2,
                     "CanPrintTime": 0, "CanPrintRoute": 0, "CanPrintStop": 0,
                     "CanPrintBarcode": 0, "BarcodeCount": 0, "RouteRangeMax": 0,
                     "BarcodeRouteMode": 0, "StopRangeFrom": 0, "StopRangeTo": 0,
                     "CompanySwitch": 1},
            "notes": "%4", "companies": [%3],
            "ticket": {"elements": [{"type": "text", "x": 0, "y": 0, "width": %1,
                                     "height": 50, "text": "{company}"}]}})")
                    .arg(width)
                    .arg(canPrintDate)
                    .arg(QString::fromUtf8(companies), QString::fromUtf8(note))
                    .toUtf8());
        // Closing writes the text out. If that happened after the time was set, it would change
        // the time again.
        f.close();
        // Apart in time as two saves in an editor are.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The two versions are dated a minute apart (ages -60 and 0), so they differ in time
        // however fast the test runs and however coarse the file system's times are.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(age),
                                  QFileDevice::FileModificationTime));
    };
    write(100, 0, R"("東社", "西社")", "初版", -60);
    // The property list and the notes are looked up in the dialog further down, so its controls
    // have to be built.
    options.EnsureBuilt();
    connectDialog();
    setOptions([&](settings::Options& o) {
        o.UseTicketPreview = true;
        o.TicketPluginPath = path;
    });
    ASSERT_NE(options.LoadPlugin(path), 0);
    resetRoute(3, 1);
    auto* companies = ctl<QComboBox>(console_names::companyList);
    ASSERT_EQ(companies->count(), 2);
    companies->setCurrentIndex(1);
    forward();
    const QImage before = preview()->Image();

    // LoadPlugin is not called again after this: the step alone has to notice the new file.
    write(150, 1, R"("北社", "南社", "中社")", "改訂版", 0);
    forward();
    EXPECT_EQ(preview()->Image().size(), QSize(150, 50));
    ASSERT_EQ(companies->count(), 3);
    EXPECT_EQ(companies->itemText(0), QStringLiteral("北社"));
    // The choice is kept by position, not by name: index 1 was 西社 in the first version and is 南社
    // in the second.
    EXPECT_EQ(companies->currentIndex(), 1);
    auto* lines = testing_support::Ctl<QListWidget>(options, option_names::pluginPropertyList);
    ASSERT_GT(lines->count(), 0);
    EXPECT_EQ(lines->item(0)->text(), QStringLiteral("日付の印字 ---> 可能"));
    EXPECT_EQ(
        testing_support::Ctl<QPlainTextEdit>(options, option_names::pluginNotes)->toPlainText(),
        QStringLiteral("改訂版"));
    EXPECT_NE(preview()->Image(), before);
}

TEST_F(DisplayUpdateTest, AStepAtAnEndRedrawsNothing) {
    resetRoute(4, 3);
    forward();
    // Row 4 is the last one. No update would write an "x", so finding it again after the next step
    // shows that the digits were left alone.
    panel.SetFareValue(5, QStringLiteral("x"));
    forward();
    EXPECT_EQ(row(), 4);
    EXPECT_EQ(value(5), QVariant(QStringLiteral("x")));
    // Three steps lead from row 4 to row 1, where column 5 holds 105. They redraw, so the "x" is
    // gone and has to be set once more for the other end.
    for (int i = 0; i < 3; ++i)
        back();
    EXPECT_EQ(value(5), QVariant(105));
    panel.SetFareValue(5, QStringLiteral("x"));
    back();
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(value(5), QVariant(QStringLiteral("x")));
}

TEST_F(DisplayUpdateTest, ClearBlanksAndLocksThenReleaseShowsTheSameStop) {
    resetRoute(10, 3);
    forward();
    QTest::mouseClick(clearButton(), Qt::LeftButton);
    ASSERT_TRUE(clearButton()->isChecked());
    EXPECT_TRUE(panel.StopName().isEmpty());
    // Cleared frames hold an empty text, which is not the 0 shown for columns before the section.
    for (int k = 1; k <= 24; ++k)
        EXPECT_EQ(value(k), QVariant(QString())) << k;
    EXPECT_FALSE(panel.ClockRunning());
    EXPECT_TRUE(panel.model().cleared());
    EXPECT_EQ(panel.model().frame(7).kind, display::Frame::Kind::Blank);
    // The order matters further down: the first four entries are taken by position when the
    // release is checked, and the tape frame must stay fifth.
    const QStringList locked = {console_names::listEntryFrame, console_names::keypadEntryFrame,
                                console_names::stepBackButton, console_names::stepForwardButton,
                                console_names::tapeFrame,      console_names::scrollFrame};
    for (const QString& name : locked)
        EXPECT_FALSE(ctl(name)->isEnabled()) << name.toStdString();
    for (QLatin1StringView name :
         {console_names::backlightOffButton, console_names::optionsButton,
          console_names::versionButton, console_names::previewToggle, console_names::clearButton})
        EXPECT_TRUE(ctl(name)->isEnabled()) << name.data();
    // Stepping is impossible while cleared.
    forward();
    EXPECT_EQ(row(), 4);

    QTest::mouseClick(clearButton(), Qt::LeftButton);
    ASSERT_FALSE(clearButton()->isChecked());
    // The tape frame is left out of this list because the release does not enable it here; it has
    // its own check below.
    for (const QString& name : locked.mid(0, 4) + QStringList{console_names::scrollFrame})
        EXPECT_TRUE(ctl(name)->isEnabled()) << name.toStdString();
    // The tape stays off when it is unavailable; the clock stays off while hidden.
    EXPECT_FALSE(ctl(console_names::tapeFrame)->isEnabled());
    EXPECT_FALSE(panel.ClockRunning());
    EXPECT_EQ(row(), 4);
    EXPECT_FALSE(panel.model().cleared());
    EXPECT_EQ(panel.StopName(), QStringLiteral("停留所4"));
    // The reset's section 3 stays the first column shown although the row is now 4, so the fares
    // run from 403 to 424.
    for (int k = 3; k <= 24; ++k)
        EXPECT_EQ(value(k), QVariant(400 + k)) << k;
    // Frames before the section keep the empty text of the clear.
    EXPECT_EQ(value(1), QVariant(QString()));
}

TEST_F(DisplayUpdateTest, ReleaseRestartsAVisibleClock) {
    resetRoute(3, 1);
    // The clock has to be visible for this, because a release leaves a hidden one stopped and the
    // last check could not succeed.
    panel.SetClockShown(true);
    QTest::mouseClick(clearButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.ClockRunning());
    QTest::mouseClick(clearButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.ClockRunning());
}

namespace {

bool ShowsPrefix(const StopNameStrip& strip) {
    const QImage& img = strip.Band->Image();
    const QRgb prefix = platform::FromBgr(strip.PrefixColor()).rgb();
    // Looks for the exact prefix colour at full height, but only in the leftmost 108 columns, or
    // fewer if the band is narrower. The name must have another colour, or its own pixels would
    // count as a prefix.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < std::min(img.width(), 108); ++x)
            if (img.pixel(x, y) == prefix)
                return true;
    return false;
}

} // namespace

TEST_F(DisplayUpdateTest, FirstRowIsDrawnWithoutThePrefixWhichComesBackAfterIt) {
    setOptions([](settings::Options& o) { o.StopName.PrefixMode = 1; });
    StopNameStrip& strip = *testing_support::Ctl<StopNameStrip>(panel, panel_names::stopNameStrip);
    // The two colours must differ, since ShowsPrefix tells the prefix from the name by colour
    // alone.
    strip.setPrefixColor(0x0000FF);
    strip.setForeColor(0x00FF00);
    resetRoute(4, 1);
    EXPECT_FALSE(ShowsPrefix(strip));
    // The setting is back in force once the first name is shown.
    EXPECT_EQ(panel.StopNamePrefixMode(), 1);
    forward();
    EXPECT_TRUE(ShowsPrefix(strip));
    // Coming back to row 1 hides the prefix again, so the rule belongs to the row and not just to
    // the first drawing after a reset.
    back();
    EXPECT_FALSE(ShowsPrefix(strip));
}

TEST_F(DisplayUpdateTest, KeypadKeysLookDisabledWhileTheDisplayIsCleared) {
    console.show();
    resetRoute(3, 1);
    QWidget* key = ctl(console_names::keypadKey, 8);
    // The caption is black only on a usable key.
    const auto blackPixels = [key] {
        const QImage img = key->grab().toImage();
        // Only the bounding rectangle of the key's region is counted, which keeps whatever
        // surrounds the key out of the result.
        const QRect face = KeypadKey::KeyRegion().boundingRect();
        int n = 0;
        for (int y = face.top(); y <= face.bottom(); ++y)
            for (int x = face.left(); x <= face.right(); ++x)
                n += qGray(img.pixel(x, y)) < 40 ? 1 : 0;
        return n;
    };
    // More than 10 dark pixels are asked for, so that a few stray ones do not pass for a caption.
    EXPECT_GT(blackPixels(), 10);
    QTest::mouseClick(clearButton(), Qt::LeftButton);
    ASSERT_FALSE(key->isEnabled());
    EXPECT_EQ(blackPixels(), 0);
    QTest::mouseClick(clearButton(), Qt::LeftButton);
    EXPECT_GT(blackPixels(), 10);
}
