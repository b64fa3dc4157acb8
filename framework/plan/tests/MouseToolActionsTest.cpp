// A mouse tool as the handler of a window's mouse messages: actions bracketed by BeginAction and
// EndAction, cancelling, the cursor, and the pick rectangle of a point through the tool's pane.
#include "framework/plan/tMouseTool.h"

#include <gtest/gtest.h>

namespace {

// A pane whose pixels are half metres from (100, 200), y upwards.
class HalfMetrePane : public tMousePane {
public:
    bool WorldCoord(POINT device, CoreQuastel::C2DCoord& world) const override
    {
        world = {100 + device.x * 0.5, 200 - device.y * 0.5};
        return true;
    }
};

} // namespace

TEST(MouseToolActionsTest, ActionsCursorAndPickRectangle)
{
    HalfMetrePane pane;
    tDorxMouseTool tool(&pane);
    EXPECT_FALSE(tool.IsActive());

    // Feedback between two messages is no action.
    tool.BeginAction(nullptr, 0);
    EXPECT_FALSE(tool.IsActive());
    tool.EndAction(nullptr, 0);

    tool.OnLButtonDown(nullptr, 1, POINT{10, 20});
    tool.BeginAction(nullptr, 1);
    EXPECT_TRUE(tool.IsActive());
    tool.OnMouseMove(nullptr, 1, POINT{30, 5});
    EXPECT_EQ(tool.MouseRectangle(), CRect(10, 5, 30, 20));
    tool.CancelAction();
    EXPECT_FALSE(tool.IsActive());
    // Not active, a move no longer drags the corner.
    tool.OnMouseMove(nullptr, 0, POINT{50, 50});
    EXPECT_EQ(tool.MouseRectangle(), CRect(10, 5, 30, 20));

    EXPECT_EQ(tool.Cursor(126, 0), tDorxMouseTool::kCursorArrow);
    EXPECT_EQ(tool.Cursor(), 126);
    EXPECT_TRUE(tool.OnSetCursor(nullptr, 1, 0));

    // The pick square: three pixels each way about the point, in the pane's world coordinates.
    const CoreQuastel::CRectExtent pick = tool.MouseRectangle(POINT{10, 20});
    ASSERT_FALSE(pick.IsEmpty());
    EXPECT_DOUBLE_EQ(pick.x1, 100 + 7 * 0.5);
    EXPECT_DOUBLE_EQ(pick.x2, 100 + 13 * 0.5);
    EXPECT_DOUBLE_EQ(pick.y1, 200 - 23 * 0.5);
    EXPECT_DOUBLE_EQ(pick.y2, 200 - 17 * 0.5);
    // Without a pane with a plan it is empty.
    tDorxMouseTool bare;
    EXPECT_TRUE(bare.MouseRectangle(POINT{10, 20}).IsEmpty());
}
