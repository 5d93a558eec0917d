// The strip on a real X server (run under xvfb-run on the xcb platform): what
// the screen shows is the strip where it stands, frame after frame, where no
// sibling covers it, and again after the window was covered and uncovered.

#include "platform/VbColor.h"
#include "stopname/ChimeiCtl_DX.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

const QString LongName = QStringLiteral("中央病院前・市民会館・図書館前経由駅前行");

// The frame as it should look: the strip's image where the strip stands, on
// the background; only the part inside the control's window can be seen.
QImage Expected(const ChimeiCtl_DX& strip) {
    QImage frame(strip.Picture2->size(), QImage::Format_RGB32);
    frame.fill(platform::FromVbColor(strip.BackColor()));
    QPainter p(&frame);
    p.drawImage(strip.Picture1->pos(), strip.Picture1->Image());
    p.end();
    return frame.copy(QRect(QPoint(), strip.size()));
}

// What the server shows where the control stands in its window.
QImage OnScreen(ChimeiCtl_DX& strip) {
    QWidget* top = strip.window();
    const QPoint at = strip.mapTo(top, QPoint());
    return strip.screen()
        ->grabWindow(top->winId(), at.x(), at.y(), strip.width(), strip.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The part of the control a sibling covers shows the sibling.
void Cover(QImage& image, const QRect& r, QColor c) {
    QPainter p(&image);
    p.fillRect(r, c);
}

void Wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The control inside a window, away from its corner, with a sibling over
// part of it.
class StripOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs the xcb platform";
        }
        host.setWindowFlags(Qt::FramelessWindowHint);
        host.setGeometry(40, 30, 520, 120);
        strip.move(30, 20);
        sibling.setGeometry(strip.geometry().right() - 60, 40, 40, 20);
        sibling.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::green);
        sibling.setPalette(palette);
        sibling.raise();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        Wait(50);
    }
    // Where the sibling covers the control, in the control's coordinates.
    QRect covered() const { return sibling.geometry().translated(-strip.pos()); }
    QImage expected() const {
        QImage image = Expected(strip);
        Cover(image, covered(), Qt::green);
        return image;
    }

    QWidget host;
    ChimeiCtl_DX strip{&host};
    QWidget sibling{&host};
};

TEST_F(StripOnX, EveryFrameShowsTheStripWhereItStands) {
    PaintCounter counter;
    strip.Picture2->installEventFilter(&counter);
    int shown = 0;
    QObject::connect(&strip, &ChimeiCtl_DX::StripPainted, [&shown](int) { ++shown; });
    strip.setSpeed(200);
    strip.SetChimei(LongName);

    // Between two frames the screen holds the last one. The scroll is watched
    // past 300 pixels and for at least 20 frames, however slowly the machine
    // lets this loop look.
    int compared = 0;
    QElapsedTimer t;
    t.start();
    while ((strip.Picture1->x() > -300 || compared < 20 || shown < 20) && t.elapsed() < 5000) {
        Wait(7);
        ASSERT_TRUE(OnScreen(strip) == expected()) << "strip at " << strip.Picture1->x();
        ++compared;
    }
    EXPECT_GE(compared, 20);
    // The frames are the server's copies, not the toolkit's paints.
    EXPECT_GE(shown, 20);
    EXPECT_LT(counter.paints, shown / 4);
}

TEST_F(StripOnX, AnUncoveredWindowShowsTheStripWhereItStands) {
    strip.setSpeed(200);
    strip.SetChimei(LongName);
    QElapsedTimer t;
    t.start();
    while (strip.Picture1->x() > 100 && t.elapsed() < 5000) {
        Wait(5);
    }
    // A pixel every 200 ms from here: the toolkit's copy of the window falls
    // behind the frames shown since.
    strip.setSpeed(1);
    Wait(450);

    QWidget cover;
    cover.setWindowFlags(Qt::FramelessWindowHint);
    cover.setGeometry(host.geometry());
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    Wait(20);
    cover.hide();
    Wait(40);
    EXPECT_TRUE(OnScreen(strip) == expected()) << "strip at " << strip.Picture1->x();
}

} // namespace
