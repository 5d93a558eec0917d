// The strip on a real X server (run under xvfb-run on the xcb platform): what
// the screen shows is the strip where it stands, frame after frame, and
// again after the window was covered and uncovered.

#include "platform/VbColor.h"
#include "stopname/ChimeiCtl_DX.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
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

// What the server shows of the control's window.
QImage OnScreen(ChimeiCtl_DX& strip) {
    return strip.screen()
        ->grabWindow(strip.winId(), 0, 0, strip.width(), strip.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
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

class StripOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs the xcb platform";
        }
        strip.move(0, 0);
        strip.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
        Wait(50);
    }
    ChimeiCtl_DX strip;
};

TEST_F(StripOnX, EveryFrameShowsTheStripWhereItStands) {
    PaintCounter counter;
    strip.Picture2->installEventFilter(&counter);
    int shown = 0;
    QObject::connect(&strip, &ChimeiCtl_DX::StripPainted, [&shown](int) { ++shown; });
    strip.setSpeed(200);
    strip.SetChimei(LongName);

    // Between two frames the screen holds the last one.
    int compared = 0;
    QElapsedTimer t;
    t.start();
    while (strip.Picture1->x() > -300 && t.elapsed() < 5000) {
        Wait(7);
        const QImage expected = Expected(strip);
        const QImage screen = OnScreen(strip);
        ASSERT_TRUE(screen == expected) << "strip at " << strip.Picture1->x();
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
    cover.setGeometry(strip.geometry());
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    Wait(20);
    cover.hide();
    Wait(40);
    EXPECT_TRUE(OnScreen(strip) == Expected(strip)) << "strip at " << strip.Picture1->x();
}

} // namespace
