// Where a window opened beside others goes: wholly inside the area, clear of
// them where there is room, else covering as little of them as it can.

#include "platform/WindowPlace.h"

#include <QRect>
#include <gtest/gtest.h>

TEST(ClearSpot, BesideTheOthersWhereThereIsRoom) {
    const QRect area(0, 0, 1000, 800);
    const QRect console(600, 600, 400, 200);
    const struct {
        const char* what;
        QRect panel;
        QSize frame;
        QPoint expected;
    } cases[] = {
        // Above the console's left end, 8 apart.
        {"above the console", QRect(0, 0, 540, 280), QSize(300, 200), QPoint(600, 392)},
        // A panel in the way there and above its right end: left of the console.
        {"left of the console", QRect(0, 0, 900, 500), QSize(300, 200), QPoint(292, 600)},
        // Nowhere clear: kept inside, on the least of the others.
        {"no room", QRect(0, 0, 1000, 600), QSize(700, 300), QPoint(0, 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = platform::ClearSpot(c.frame, area, {console, c.panel}, 8);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(area.contains(QRect(at, c.frame)));
    }
}
