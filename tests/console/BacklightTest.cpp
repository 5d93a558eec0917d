/*
 * Clicks the three backlight buttons and checks what the panel then shows: its picture, the colour
 * of the ticket labels and any message box. The fixture gives each state a plain picture and a
 * label colour of its own, so the result tells which state took effect. Tests set the options,
 * press, and then read the panel, because picture and labels are judged separately: the labels
 * must follow the press even where the picture cannot. The loader and its error texts are also
 * called directly, and the last tests run the same presses on the sample pictures and settings.
 */
#include "ConsoleFixture.h"
#include "console/ControlNames.h"
#include "console/PanelPicture.h"
#include "panel/BuiltInPanel.h"
#include "records/SampleSettings.h"
#include "records/SettingsValue.h"
#include "support/SoundFiles.h"

#include <QDir>
#include <array>
#include <QImage>

namespace {

QImage Plain(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// QImage counts two images as different when their formats differ, so both sides of a comparison
// go through one format first.
QImage Shown(const QPixmap& pm) {
    return pm.toImage().convertToFormat(QImage::Format_RGB32);
}

// A BMP header that claims a picture far larger than any window.
QByteArray HugeBmpHeader() {
    QByteArray b;
    // Appends the low bytes of v, lowest first, as BMP stores its numbers: put(10000, 4) gives 10
    // 27 00 00.
    const auto put = [&b](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    b.append("BM");
    put(54, 4); // file size, not checked
    put(0, 4);
    put(54, 4);         // pixel data offset
    put(40, 4);         // info header size
    put(10000, 4);      // width
    put(10000, 4);      // height
    put(1, 2);          // planes
    put(32, 2);         // bits per pixel
    put(0, 4);          // no compression
    // These 20 bytes complete the 40-byte info header, so the data ends at byte 54, just where the
    // pixels should begin. Only the claimed size, 10000 x 10000 x 4 bytes or 400 MB, can make the
    // loader refuse it as too large.
    b.append(20, '\0'); // image size, resolutions, colours
    return b;
}

// Indexed by state number, so the order must stay off, on 1, on 2.
const std::array<QString, 3> BacklightButtons = {console_names::backlightOffButton,
                                                 console_names::backlightOn1Button,
                                                 console_names::backlightOn2Button};

// The three states get built-in pictures of their own, so that the tests see
// which one the panel shows.
class BacklightTest : public ConsoleFixture {
protected:
    BacklightTest() {
        for (int s = 0; s < 3; ++s)
            panel.SetBacklightPicture(s, QPixmap::fromImage(Plain(544, 282, builtIn[s])));
        // State 0 is on show before any press; the test of a file that is no picture relies on
        // this when it expects picture 0 to remain.
        panel.setPicture(panel.BacklightPicture(0));
        // White, red and green for states 0, 1 and 2. The label colour is compared as a number
        // with red in the lowest byte, so red reads 0x0000FF and green 0x00FF00.
        setOptions([](settings::Options& o) { o.TicketNumberColor = {settings::White, settings::Color::Rgb(0xFF, 0, 0),
                                                                settings::Color::Rgb(0, 0xFF, 0)};
        });
    }
    void press(int s) { QTest::mouseClick(ctl<QPushButton>(BacklightButtons[size_t(s)]), Qt::LeftButton); }
    // Switches the whole panel to individual assignment but changes only the entry of state s, so
    // entries set earlier stay in force. The picture is looked at after the next press.
    void userPicture(int s, const QString& path) {
        setOptions([&](settings::Options& o) {
            o.PanelAssign = settings::PanelAssignment::Individual;
            o.Panel[size_t(s)] = {settings::PictureSource::User, path};
        });
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Reads the panel as painted, child widgets included, whereas Picture() gives the pixmap it
    // was handed.
    QColor shownAt(int x, int y) { return panel.grab().toImage().pixelColor(x, y); }

    const QColor builtIn[3] = {QColor(10, 10, 10), QColor(120, 0, 0), QColor(0, 0, 120)};
};

} // namespace

TEST_F(BacklightTest, AutomaticAssignmentShowsEachStatesBuiltInPicture) {
    // State 0 comes last because its picture is already showing at the start; in this order each
    // press has to change the picture.
    for (int s : {1, 2, 0}) {
        press(s);
        EXPECT_EQ(Shown(panel.Picture()), Shown(panel.BacklightPicture(s))) << s;
        EXPECT_EQ(panel.TicketLabelColor(), opt().TicketNumberColor[size_t(s)].bgr()) << s;
        EXPECT_EQ(panel.model().backlight(), settings::Backlight(s)) << s;
    }
    // An individual choice of the built-in picture takes it as well.
    setOptions([&](settings::Options& o) {
        o.PanelAssign = settings::PanelAssignment::Individual;
        // Only the path is set and no such file exists. The source still says built-in, so the
        // path must be ignored without a message.
        o.Panel[2].Path = file(QStringLiteral("unused.png"));
    });
    press(2);
    EXPECT_EQ(Shown(panel.Picture()), Shown(panel.BacklightPicture(2)));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(BacklightTest, MissingUserPictureKeepsThePictureAndStillColoursTheLabels) {
    const QString gone = file(QStringLiteral("gone.png"));
    ASSERT_TRUE(Plain(10, 10, Qt::red).save(gone));
    ASSERT_TRUE(QFile::remove(gone));
    // This one exists and is a valid picture, yet its leading dot makes it count as missing.
    ASSERT_TRUE(Plain(10, 10, Qt::red).save(file(QStringLiteral(".hidden.png"))));
    for (const QString& path : {gone, QString(), dir.path(), file(QStringLiteral(".hidden.png"))}) {
        SCOPED_TRACE(path.toStdString());
        // Puts the built-in picture of state 1 back in each round, so that the picture to be kept
        // is known and not left over from the previous path.
        press(1);
        userPicture(2, path);
        press(2);
        EXPECT_EQ(Shown(panel.Picture()), Shown(panel.BacklightPicture(1)));
        EXPECT_EQ(panel.TicketLabelColor(), 0x00FF00u);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(BacklightTest, FileThatIsNoPictureGives481AndStillColoursTheLabels) {
    const QString text = file(QStringLiteral("notes.png"));
    ASSERT_TRUE(testing_support::WriteFile(text, "not a picture at all\n"));
    userPicture(1, text);
    press(1);
    // Stops the test here if no box came, since front() on an empty list is undefined.
    ASSERT_EQ(messages.shown.size(), 1u);
    const platform::MsgRequest& box = messages.shown.front();
    EXPECT_EQ(box.title, QStringLiteral("エラー"));
    EXPECT_EQ(box.icon, platform::MsgIcon::Critical);
    EXPECT_EQ(box.buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(box.text, QStringLiteral("エラーです。\r\n\r\nエラーコード：481"
                                       "　指定した画像の内容が不正です。この部分では扱えません。"));
    EXPECT_EQ(Shown(panel.Picture()), Shown(panel.BacklightPicture(0)));
    EXPECT_EQ(panel.TicketLabelColor(), 0x0000FFu);
}

TEST_F(BacklightTest, UserPicturesAreDrawnUnscaledFromTheTopLeft) {
    const QColor face = panel.palette().color(QPalette::Button);
    // Inside the 544 x 282 panel picture but outside the 200 x 100 one used below, so it shows the
    // large picture first and the bare face later.
    const QPoint background(300, 275); // no digit, label or strip there
    ASSERT_EQ(panel.childAt(background), nullptr);

    const QString large = file(QStringLiteral("large.bmp"));
    QImage big = Plain(700, 400, QColor(0, 140, 0));
    big.setPixelColor(699, 399, QColor(255, 255, 0));
    ASSERT_TRUE(big.save(large));
    userPicture(1, large);
    press(1);
    EXPECT_EQ(panel.Picture().size(), QSize(700, 400));
    EXPECT_EQ(shownAt(background.x(), background.y()), QColor(0, 140, 0));
    EXPECT_EQ(shownAt(542, 281), QColor(0, 140, 0));

    const QString small = file(QStringLiteral("small.jpg"));
    ASSERT_TRUE(Plain(200, 100, QColor(0, 0, 255)).save(small, "JPG", 100));
    userPicture(2, small);
    press(2);
    EXPECT_EQ(panel.Picture().size(), QSize(200, 100));
    // JPEG is lossy even at quality 100, so the colour is held to a range instead of an exact
    // value.
    const QColor corner = shownAt(5, 5);
    EXPECT_LT(corner.red(), 8);
    EXPECT_GT(corner.blue(), 247);
    // Beyond the small picture the button colour shows, with no green left from the large one.
    EXPECT_EQ(shownAt(background.x(), background.y()), face);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(BacklightTest, LoaderReadsTheCommonFormatsAndNamesItsFailures) {
    ASSERT_TRUE(Plain(3, 2, Qt::red).save(file(QStringLiteral("p.png"))));
    ASSERT_TRUE(Plain(3, 2, Qt::red).save(file(QStringLiteral("p.bmp"))));
    // A 1 x 1 GIF: header, screen with a two-colour table, image, end.
    const QByteArray gif = QByteArray::fromHex("474946383961"
                                               "0100010080"
                                               "0000"
                                               "000000ffffff"
                                               "2c000000000100010000"
                                               "0202440100"
                                               "3b");
    ASSERT_TRUE(testing_support::WriteFile(file(QStringLiteral("p.gif")), gif));
    QFile png(file(QStringLiteral("p.png")));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The PNG signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes keep the picture's
    // size but none of its pixels.
    ASSERT_TRUE(testing_support::WriteFile(file(QStringLiteral("cut.png")), png.read(40)));
    ASSERT_TRUE(testing_support::WriteFile(file(QStringLiteral("huge.bmp")), HugeBmpHeader()));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    struct Case {
        const char* name;
        int code;
        QSize size;
    };
    for (const Case& c : {
             // Called directly, the loader reports 53 for an absent file and 75 for a folder,
             // although a press with such a path shows no message.
             Case{"p.png", 0, {3, 2}},
             Case{"p.bmp", 0, {3, 2}},
             Case{"p.gif", 0, {1, 1}},
             Case{"absent.png", 53, {}},
             Case{"no-folder/p.png", 76, {}},
             Case{"folder", 75, {}},
             Case{"cut.png", 481, {}},
             Case{"huge.bmp", 7, {}},
         }) {
        SCOPED_TRACE(c.name);
        const PanelPictureLoad loaded = LoadPanelPicture(file(QString::fromLatin1(c.name)));
        EXPECT_EQ(loaded.ErrorCode, c.code);
        if (c.code == 0) {
            EXPECT_EQ(loaded.Picture.size(), c.size);
        } else {
            // A failed load must hand back a null picture along with its code.
            EXPECT_TRUE(loaded.Picture.isNull());
        }
    }
}

TEST_F(BacklightTest, EachCodeGroupCarriesItsExplanation) {
    const QString missing =
        QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    const QString device = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    const QString internal = QStringLiteral(
        "　内部的なエラーです。Orlindへ報告してください。エラー場所：ConsoleWindow.onBacklightChosen()");
    // Code 5 belongs to no group, so its text ends right after the number.
    const std::pair<int, QString> cases[] = {
        {53, missing}, {75, missing},  {76, missing},  {57, device},   {68, device},
        {7, internal}, {28, internal}, {51, internal}, {5, QString()},
    };
    for (const auto& [code, explanation] : cases) {
        EXPECT_EQ(PanelPictureErrorText(code),
                  QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(code) +
                      explanation);
    }
}

TEST_F(BacklightTest, StateOutsideTheSwitchTouchesNoPictureAndBlackensTheLabels) {
    press(1);
    // No button stands for state 3, so the handler is called directly. The press before it leaves
    // picture 1 and red labels, which makes both the kept picture and the change to black visible.
    console.onBacklightChosen(3);
    EXPECT_EQ(Shown(panel.Picture()), Shown(panel.BacklightPicture(1)));
    EXPECT_EQ(panel.TicketLabelColor(), 0x000000u);
}

TEST_F(BacklightTest, SampleBackLitPicturesShowOnTheirStates) {
    const QDir samples(QStringLiteral(KOBRELA_SOURCE_DIR "/samples/panels"));
    userPicture(1, samples.filePath(QStringLiteral("on1.png")));
    setOptions([&](settings::Options& o) {
        o.Panel[2] = {settings::PictureSource::User, samples.filePath(QStringLiteral("on2.png"))};
    });
    QImage seen[3];
    for (int s : {1, 2}) {
        press(s);
        seen[s] = Shown(panel.Picture());
        EXPECT_EQ(seen[s].size(), QSize(544, 282)) << s;
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_NE(seen[1], seen[2]);

    // The face is lit; the digit windows and the strip are the built-in ones.
    const QImage unlit = Shown(BuiltInPanelPicture());
    const QPoint face(20, 262), digitWindow(37, 123), strip(100, 20);
    for (int s : {1, 2}) {
        SCOPED_TRACE(s);
        EXPECT_GT(qGray(seen[s].pixel(face)), qGray(unlit.pixel(face)) + 40);
        // Compared exactly, so a redrawn sample must match the built-in picture here to the pixel,
        // while the face need only be more than 40 grey levels brighter.
        EXPECT_EQ(seen[s].pixel(digitWindow), unlit.pixel(digitWindow));
        EXPECT_EQ(seen[s].pixel(strip), unlit.pixel(strip));
    }
}

TEST_F(BacklightTest, TheSampleSettingsLightOn1AndOn2Differently) {
    // Replaces all the options, the fixture's label colours included.
    setOptions([](settings::Options& o) {
        o = settings_file::TypedOptions(
            settings_file::SampleSettings(QStringLiteral(KOBRELA_SOURCE_DIR "/samples"),
                                          QDate(2026, 12, 20))
                .options);
    });
    std::array<QImage, 3> shown;
    std::array<uint32_t, 3> labels{};
    // State 0 is pressed too, so that its entries come from a press under the sample settings and
    // not from the fixture's starting picture.
    for (int s : {1, 2, 0}) {
        press(s);
        shown[size_t(s)] = Shown(panel.Picture());
        labels[size_t(s)] = panel.TicketLabelColor();
    }
    EXPECT_TRUE(messages.shown.empty());
    // Each lit state its own lamp behind the same face, and its own white.
    EXPECT_EQ(shown[1].size(), shown[0].size());
    EXPECT_EQ(shown[2].size(), shown[0].size());
    EXPECT_NE(shown[1], shown[0]);
    EXPECT_NE(shown[2], shown[0]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_NE(labels[1], labels[2]);
    EXPECT_NE(labels[1], labels[0]);
}
