/*
 * Exercises a pick selection through the shared fixture: toggling an item off and on, adding while
 * drawing is suspended, walking the points behind the items, picking by position, and growth. The
 * tests put points, lines and arcs in the fixture's store, drive the selection directly, then
 * compare its counts and items with the entities' flag bytes. List and flags are checked together
 * because an item can be listed without its entity being marked. Item numbers and cursors start at
 * 1.
 */
#include "TagsFixture.h"

namespace {

TEST_F(TagsTest, ToggleWithHolesDeselectsAndWithoutKeepsOneMarkedItem)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0);
    std::int32_t line = 0;
    ASSERT_EQ(AddLine(a, b, line), arStored);
    TSelection& pick = tags->FPickSelection;

    // With holes kept, a removed item leaves its slot empty, so LiveCount can fall to 0 and the
    // slot can be refilled later.
    pick.FLeaveHoles = true;
    EXPECT_FALSE(pick.Add(ekLine, line, 1, 0, NullValue, 0));
    EXPECT_EQ(FlagsOf(ekLine, line) & 34, 34);
    // Add returns true when the entity is already listed, but still appends the second item;
    // RemoveDuplicate then settles the pair.
    EXPECT_TRUE(pick.Add(ekLine, line, 2, 0, NullValue, 0));
    pick.RemoveDuplicate(pick.FHover);
    EXPECT_EQ(pick.LiveCount(), 0);
    EXPECT_EQ(FlagsOf(ekLine, line) & 34, 0);
    // The earlier item waits in the hover record and goes back into its slot.
    EXPECT_EQ(pick.FHover.Slot, 1);
    pick.RestoreHover(pick.FHover);
    EXPECT_EQ(pick.FHover.Slot, 0);
    EXPECT_EQ(pick.LiveCount(), 1);
    EXPECT_EQ(pick.Item(1).Kind, ekLine);
    // X is 1, not 2, which shows that the first pick came back and not the repeated one.
    EXPECT_EQ(pick.Item(1).X, 1);
    EXPECT_EQ(FlagsOf(ekLine, line) & 34, 34);
    pick.Clear();

    pick.FLeaveHoles = false;
    pick.Add(ekLine, line, 1, 0, NullValue, 0);
    EXPECT_TRUE(pick.Add(ekLine, line, 2, 0, NullValue, 0));
    THoverRecord hover;
    pick.RemoveDuplicate(hover);
    // Without holes one of the two items survives, so the entity must keep its mark until Clear.
    EXPECT_EQ(pick.Count(), 1);
    EXPECT_EQ(pick.LiveCount(), 1);
    EXPECT_EQ(FlagsOf(ekLine, line) & 34, 34);
    pick.Clear();
    EXPECT_EQ(FlagsOf(ekLine, line) & 34, 0);
}

TEST_F(TagsTest, SuspendedDrawingListsTheItemButLeavesTheFlagByte)
{
    const std::int32_t p = AddPoint(3, 4);
    // Read before the Add, since the test is that this byte does not change.
    const std::uint8_t before = FlagsOf(ekPoint, p);
    config->SuspendDrawing = 1;
    tags->FPickSelection.Add(ekPoint, p, 3, 4, NullValue, 0);
    EXPECT_EQ(tags->FPickSelection.LiveCount(), 1);
    EXPECT_EQ(FlagsOf(ekPoint, p), before);
    EXPECT_TRUE(displayer.calls.empty());
    config->SuspendDrawing = 0;
}

TEST_F(TagsTest, NextPointGivesTheLineFromItsPickedEndThenThePointThenTheArc)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(20, 0), d = AddPoint(30, 0),
                       e = AddPoint(25, 5);
    std::int32_t line = 0;
    ASSERT_EQ(AddLine(a, b, line), arStored);
    const std::int32_t arc = AddArc(c, d, e);
    TSelection& s = tags->FPickSelection;
    s.Add(ekLine, line, 9, 0, NullValue, 1);  // picked near its second end
    s.Add(ekPoint, a, 0, 0, NullValue, 0);
    s.Add(ekCoord, 0, 7, 8, 0, 0);
    s.Remove(ekCoord, 0);
    s.Add(ekArc, arc, 21, 0, NullValue, 0);
    std::int32_t cursor[2] = {1, 1};
    TPointRecord p;
    std::vector<std::int32_t> ids;
    while (s.NextPoint(cursor, p))
        ids.push_back(std::int32_t{p.Id});
    // The line yields b, a because its End is 1; point a follows again, as repeats are kept; the
    // removed position yields nothing; the arc yields c, d, e.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{b, a, a, c, d, e}));

    // A free position gives a made point at the model's axes.
    TSelection free(4);
    free.Add(ekCoord, 0, 7, 8, 0, 0);
    std::int32_t k[2] = {1, 1};
    ASSERT_TRUE(free.NextPoint(k, p));
    EXPECT_EQ(std::int32_t{p.Id}, 0);
    EXPECT_EQ(double{p.Coords[0]}, 7);
    EXPECT_EQ(double{p.Coords[1]}, 8);
    // The third coordinate is null even though 0 was passed to Add.
    EXPECT_EQ(double{p.Coords[2]}, NullValue);
    EXPECT_FALSE(free.NextPoint(k, p));
}

TEST_F(TagsTest, APickTakesTheNearestEntityOrAFreePositionOnlyWhenTheFilterAllowsIt)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0);
    std::int32_t line = 0;
    ASSERT_EQ(AddLine(a, b, line), arStored);
    tree->Rebuild(-100, -100, 100, 100);
    config->PickTolerance = 1.0;
    config->PickFilter &= ~2u;
    TSelection& s = tags->FPickSelection;
    int kind = 0;
    std::int32_t id = 0;
    // The position is 0.2 from the line but about 2.01 from point b, so with a tolerance of 1.0
    // the line is taken.
    s.PickEntityAt(8, 0.2, kind, id);
    EXPECT_EQ(kind, ekLine);
    EXPECT_EQ(id, line);
    EXPECT_EQ(s.Item(1).End, 1);  // nearer its second end
    EXPECT_EQ(SelectionState().KindUnderCursor, ekLine);

    s.Clear();
    s.PickEntityAt(50, 50, kind, id);
    EXPECT_EQ(kind, ekNone);
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(SelectionState().KindUnderCursor, ekNone);

    config->PickFilter |= 2;
    s.PickEntityAt(50, 50, kind, id);
    EXPECT_EQ(kind, ekCoord);
    ASSERT_EQ(s.Count(), 1);
    EXPECT_EQ(s.Item(1).Kind, ekCoord);
    EXPECT_EQ(s.Item(1).Value, NullValue);  // no height at a free position
    EXPECT_EQ(SelectionState().LastPickX, 50);

    // A null coordinate picks nothing, even with free positions allowed, and leaves the earlier
    // item listed.
    s.PickEntityAt(NullValue, 3, kind, id);
    EXPECT_EQ(kind, ekNone);
    EXPECT_EQ(s.Count(), 1);
}

TEST(SelectionCapacity, TheFirstAllocationGrows)
{
    TDQMModelConfiguration config;
    TSelection small(2);
    for (int i = 1; i <= 5000; ++i)
        small.Add(ekCoord, 0, i, i, 0, 0);
    EXPECT_EQ(small.Count(), 5000);
    EXPECT_EQ(small.Item(5000).X, 5000);
    // An early item is read back to show that growth kept the contents.
    EXPECT_EQ(small.Item(2).X, 2);
}

} // namespace
