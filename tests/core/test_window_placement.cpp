// Tool windows kept to a corner of what they are about.
#include "core/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, EachCornerLeavesTheCentreFree)
{
    const QRect area(100, 50, 800, 500);  // screen coordinates
    const QSize frame(290, 150);
    const struct {
        Qt::Corner corner;
        QPoint at;
    } cases[] = {
        {Qt::TopLeftCorner, {108, 58}},
        {Qt::TopRightCorner, {100 + 800 - 8 - 290, 58}},
        {Qt::BottomLeftCorner, {108, 50 + 500 - 8 - 150}},
        {Qt::BottomRightCorner, {100 + 800 - 8 - 290, 50 + 500 - 8 - 150}},
    };
    for (const auto& c : cases) {
        const QPoint at = CornerPosition(area, frame, c.corner);
        EXPECT_EQ(at, c.at) << int(c.corner);
        const QRect placed(at, frame);
        EXPECT_TRUE(area.contains(placed)) << int(c.corner);
        EXPECT_FALSE(placed.contains(area.center())) << int(c.corner);
    }
    // Larger than the area: kept to its top-left edge.
    EXPECT_EQ(CornerPosition(QRect(0, 0, 200, 100), QSize(300, 150), Qt::BottomRightCorner), QPoint(0, 0));
}
