// The road table cursor, the template ranges at a station and the station equations.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/editor/RoadCursor.h"
#include "road/editor/RoadEditor.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/roaddata/RoadDataSeams.h"

#include <algorithm>
#include <cstring>
#include "road/display/QuadTree.h"
#include "road/display/StartUp.h"
#include "road/display/StyleTables.h"
#include "road/shell/units/CurStyles.h"

namespace {

// Checks how the editor finds its place along a road: the cursor over the entries, the template
// range and equation that apply at a station, the switch between horizontal and vertical work, and
// the styles read from packed blocks. The helpers write records straight into the shared
// RoadModel(), and the tests then call the cursor functions and read the results back from the
// model, RoadCursor(), RoadEditState() and the long section. SelectRoad loads an entry's chain
// head into the cursor, and SaveRoadCursor writes it back. Since that state is global, the tables
// a test needs must be filled before it selects or looks up anything.
class RoadCursorTest : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        // The cursor is a global, so entries remembered by an earlier test would show up here; the
        // mode switch test relies on the vertical entry starting at 0.
        RoadCursor() = TRoadCursor{};
    }
    static void Equations(const std::vector<std::pair<double, double>>& list)
    {
        TRoadModel& m = RoadModel();
        int k = 0;
        for (const auto& [back, ahead] : list) {
            StationEquationRecord e;
            // Zeroing the whole record gives the fields that are not set below a known value.
            std::memset(&e, 0, sizeof e);
            e.truePosition.station = back;
            e.equationStation = ahead;
            // Records are numbered from 1, so k is raised before the put and ends as the count. A
            // shorter list leaves older records in the table beyond that count.
            PagedArrayPut(m.equations, ++k, &e);
        }
        m.equationCount = static_cast<std::int16_t>(k);
    }
    static void Ranges(const std::vector<std::array<double, 4>>& list)
    {
        TRoadModel& m = RoadModel();
        int k = 0;
        for (const auto& [start, end, left, right] : list) {
            RangeRecord r;
            std::memset(&r, 0, sizeof r);
            r.start.station = start;
            r.end.station = end;
            r.width1 = left;
            r.width2 = right;
            PagedArrayPut(m.ranges, ++k, &r);
        }
        m.rangeCount = static_cast<std::int16_t>(k);
    }
    // IP records 1..n of entry 0, in order, with sequence numbers 0..n-1.
    static void Chain(int n)
    {
        for (int k = 1; k <= n; ++k) {
            HorizIPRecord r;
            std::memset(&r, 0, sizeof r);
            // Record numbers start at 1, which leaves 0 free to mean no neighbour: with n = 4,
            // record 1 has prev 0 and record 4 has next 0.
            r.prev = static_cast<std::int16_t>(k - 1);
            r.next = static_cast<std::int16_t>(k < n ? k + 1 : 0);
            r.sequence = static_cast<std::int16_t>(k - 1);
            r.middleStation = 100.0 * k;
            PagedArrayPut(RoadModel().alignmentTable, k, &r);
        }
        // The head puts the cursor on record 2 with neighbours 1 and 3, so n must be at least 3.
        RoadModel().ipChains[0] = {2, 1, 3, static_cast<std::int16_t>(n), 1, static_cast<std::int16_t>(n)};
    }
};

TEST_F(RoadCursorTest, StationEquations)
{
    // The last equation reached decides: its ahead value plus the distance from its back station.
    // For 650 that is the equation at 500, so 2000 + (650 - 500) = 2150. A station just short of
    // an equation already counts as reached, so 299.9995 gives 1000 - 0.0005 = 999.9995.
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> equations;
        double station, expected;
    } cases[] = {
        {"none", {}, 250, 250},
        {"before the first", {{300, 1000}}, 250, 250},
        {"within 0.001 before the first", {{300, 1000}}, 299.9995, 999.9995},
        {"at the first", {{300, 1000}}, 300, 1000},
        {"after the first of several", {{300, 1000}, {500, 2000}}, 400, 1100},
        {"after the last of several", {{300, 1000}, {500, 2000}, {700, 5000}}, 800, 5100},
        {"between the second and third", {{300, 1000}, {500, 2000}, {700, 5000}}, 650, 2150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Equations(c.equations);
        EXPECT_NEAR(ApplyStationEquations(c.station), c.expected, 1e-9);
        // The same result must come through the seam the road data calls; the assertion stops the
        // test before an empty entry is called.
        ASSERT_TRUE(RoadDataSeams().ApplyStationEquations);
        EXPECT_NEAR(RoadDataSeams().ApplyStationEquations(c.station), c.expected, 1e-9);
    }
}

TEST_F(RoadCursorTest, TemplateRangesAtAStation)
{
    RoadModel().startStation = 0;
    RoadModel().endStation = 900;
    // An empty range table: the default range over the road whatever the station.
    for (double station : {-50.0, 0.0, 450.0, 2000.0}) {
        // Starts at a range that does not exist, to show that the index is set to 0 when the
        // default range is returned.
        int index = 3;
        RangeRecord r, next;
        RangeAtStation(index, r, next, station);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(static_cast<double>(r.start.station), 0);
        EXPECT_EQ(static_cast<double>(r.end.station), 900);
        EXPECT_EQ(static_cast<double>(r.width1), 50);
    }
    double left = 0, right = 0;
    // Limits are signed offsets: the left width comes back negated, the right one as it is.
    RangeLimitsAtStation(100, left, right);
    EXPECT_EQ(left, -50);
    EXPECT_EQ(right, 50);

    Ranges({{0, 300, 10, 12}, {300, 600, 20, 22}, {600, 900, 30, 32}});
    // The search starts from the index passed in and can move either way. Near a boundary the
    // starting range is kept within a small tolerance: 300.0005 stays in range 1 when coming from
    // 1, and 299.9995 stays in range 2 when coming from 2, but 300.002 moves on. Stations off
    // either end give the nearest range, and a start of 5 in a table of three is accepted.
    struct Case {
        int from;
        double station;
        int index;
        double left;
    } cases[] = {{1, 100, 1, -10}, {1, 450, 2, -20}, {3, 100, 1, -10}, {1, 300.0005, 1, -10},
                 {1, 300.002, 2, -20}, {2, 299.9995, 2, -20}, {1, 5000, 3, -30}, {5, -10, 1, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        int index = c.from;
        RangeRecord r, next;
        RangeAtStation(index, r, next, c.station);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(-static_cast<double>(r.width1), c.left);
    }
    // The last range's next is itself, moved to its end.
    int index = 3;
    RangeRecord r, next;
    RangeAtStation(index, r, next, 800);
    EXPECT_EQ(static_cast<double>(next.start.station), 900);
    RangeLimitsAtStation(700, left, right);
    EXPECT_EQ(left, -30);
    EXPECT_EQ(right, 32);
    // A range without widths reaches as far as the default range; a width it holds is kept.
    Ranges({{0, 900, 0, 0}});
    RangeLimitsAtStation(450, left, right);
    EXPECT_EQ(left, -50);
    EXPECT_EQ(right, 50);
    // Each side falls back separately: the left keeps its 15, while the zero on the right takes
    // the default 50.
    Ranges({{0, 900, 15, 0}});
    RangeLimitsAtStation(450, left, right);
    EXPECT_EQ(left, -15);
    EXPECT_EQ(right, 50);
}

TEST_F(RoadCursorTest, SelectingEntriesAndSavingTheCursor)
{
    // An entry without IPs: the count 0 and the cached records as they were.
    RoadCursor().current[33] = 0x5A;
    // The byte planted above would change if a record were copied over the cached one, so it shows
    // that an empty entry leaves the cache alone.
    SelectRoad(4);
    EXPECT_EQ(RoadCursor().entry, 4);
    EXPECT_EQ(RoadEditState().currentEntry, 4);
    EXPECT_EQ(RoadCursor().chain.count, 0);
    EXPECT_EQ(RoadCursor().current[33], 0x5A);

    Chain(4);
    SelectRoad(0);
    EXPECT_EQ(RoadCursor().chain.count, 4);
    HorizIPRecord current;
    // The cursor holds the record as raw bytes, so it is copied into a typed record before its
    // fields are read. Station 200 identifies record 2, the chain's current one.
    std::memcpy(&current, RoadCursor().current, sizeof current);
    EXPECT_EQ(static_cast<double>(current.middleStation), 200);
    // The cursor's position goes back into the entry's head.
    RoadCursor().chain.current = 4;
    // The cursor works on its own copy of the chain head; the model sees the new position once it
    // is saved.
    SaveRoadCursor();
    EXPECT_EQ(RoadModel().ipChains[0].current, 4);

    // Kind codes of entries.
    SetStringInt16(2, StringVerticalRef, -51);
    SetStringInt16(3, StringVerticalRef, -3);
    SetStringInt16(5, StringVerticalRef, -50);
    // The codes are stored negative. Both -51 and -50 keep an entry from being a plain alignment,
    // while -3 does not.
    EXPECT_TRUE(RoadHasKindCode51(2));
    EXPECT_FALSE(RoadIsPlainAlignment(2));
    EXPECT_TRUE(RoadIsPlainAlignment(3));
    EXPECT_FALSE(RoadIsPlainAlignment(5));
    EXPECT_EQ(ShiftKindCode(0x83), 5);
}

TEST_F(RoadCursorTest, SwitchingToTheLongSectionAndBack)
{
    RoadModel().startStation = 0;
    RoadModel().endStation = 45000;
    // Much narrower than the 45000 long road, so the switch has to widen the extents.
    LongSection().FQuadTree->Rebuild(0, 0, 1000, 50);
    const TQuadBox before = LongSection().FQuadTree->Extent();
    const auto& names = RoadEditState().layerNames;
    bool* on = RoadEditState().longSectionSwitches;
    // Switch k governs layer name k + 1, so on[1] and on[4] being off hide names[2] and names[5].
    on[0] = true, on[1] = false, on[2] = true, on[3] = true, on[4] = false;
    SelectRoad(3);
    SwitchAlignmentMode(1);
    EXPECT_TRUE(RoadEditState().verticalMode);
    EXPECT_EQ(RoadCursor().horizontalEntry, 3);
    EXPECT_EQ(RoadCursor().entry, 0);  // the vertical entry remembered (none yet)
    TLayerManager& ls = *LongSection().FLayerManager;
    EXPECT_TRUE(ls.IsLayerVisibleByName(names[1]));   // 8242
    EXPECT_FALSE(ls.IsLayerVisibleByName(names[2]));  // 8310
    EXPECT_TRUE(ls.IsLayerVisibleByName(names[3]));   // 2739
    EXPECT_TRUE(ls.IsLayerVisibleByName(names[4]));   // 8979
    EXPECT_FALSE(ls.IsLayerVisibleByName(names[5]));  // 3120
    // Hidden layers are expected among the current ones too: all five are listed, whatever their
    // switches. Both lists are sorted because the order does not matter here.
    std::vector<std::int16_t> current = ls.CurrentLayers();
    std::sort(current.begin(), current.end());
    std::vector<std::int16_t> expected;
    for (int k : {1, 2, 3, 4, 5}) expected.push_back(static_cast<std::int16_t>(ls.IndexOfLayer(names[static_cast<std::size_t>(k)])));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(current, expected);
    // The extents grew to hold the road.
    const TQuadBox e = LongSection().FQuadTree->Extent();
    EXPECT_GE(e.Max1, before.Max1 + 45000);
    EXPECT_GE(e.Max2 - e.Min2, 2 * (before.Max2 - before.Min2));
    EXPECT_TRUE(RoadCursor().extentsRemembered);

    // In vertical mode a selection leaves the remembered horizontal entry alone. Switching back
    // stores 6 as the vertical entry and returns to 3.
    SelectRoad(6);  // the vertical work moves to entry 6
    SwitchAlignmentMode(0);
    EXPECT_FALSE(RoadEditState().verticalMode);
    EXPECT_EQ(RoadCursor().entry, 3);
    EXPECT_EQ(RoadCursor().verticalEntry, 6);
    // Wide and tall enough: the extents stay.
    RoadCursor().extentsRemembered = false;
    // The flag was cleared just before, so it would be set again if the fit changed anything;
    // 50000 already covers the road's 45000.
    LongSection().FQuadTree->Rebuild(0, 0, 50000, 20);
    FitLongSectionExtents();
    EXPECT_FALSE(RoadCursor().extentsRemembered);
}

TEST_F(RoadCursorTest, StylesOfTheEntriesStyleBlocks)
{
    // The tables must exist before a style is looked up or added.
    ASSERT_TRUE(CreateStyleTables());
    const int before = LineStyleTable().Count;
    const int currentLine = GetCurrentLineStyle();
    std::uint8_t block[39] = {};
    block[2] = 12;  // colour
    const std::int16_t lineType = 3;
    // The line type is a two-byte value at an odd offset, so it is copied bytewise rather than
    // written through a pointer.
    std::memcpy(block + 3, &lineType, 2);
    const int style = LineStyleOfRecord(block);
    ASSERT_GE(style, 1);
    EXPECT_EQ(LineStyleTable().Count, before + 1);
    TLineStyleRec r;
    GetLineStyle(style, r);
    EXPECT_EQ(static_cast<int>(r.LineType), 3);
    EXPECT_EQ(r.Colour, 12);
    // The same block finds the same style; the current style is left alone.
    EXPECT_EQ(LineStyleOfRecord(block), style);
    EXPECT_EQ(LineStyleTable().Count, before + 1);
    EXPECT_EQ(GetCurrentLineStyle(), currentLine);

    std::uint8_t point[39] = {};
    point[2] = 4;
    // In a point block offset 3 holds a one-byte symbol, where a line block has its two-byte line
    // type.
    point[3] = 7;  // symbol
    const int p = PointStyleOfRecord(point);
    TPointStyleRec pr;
    GetPointStyle(p, pr);
    EXPECT_EQ(pr.Symbol, 7);
    EXPECT_EQ(pr.Colour, 4);
    FreeStyleTables();
}

}  // namespace

// The road data's entries of the editor: the long section's default extents set once (the model
// widened to hold them), the switch to the long section, the current string made current again.
TEST_F(RoadCursorTest, TheRoadDataSetsTheLongSectionExtentsAndTheCurrentString)
{
    TRoadDataSeams& s = RoadDataSeams();
    // Emptied first, so that the calls through the seams below reach what InstallRoadCursorSeams
    // puts there.
    s.SwitchEditView = nullptr;
    s.MakeStringCurrent = nullptr;
    s.LongSectionExtentsSet = nullptr;
    s.SetLongSectionExtents = nullptr;
    InstallRoadCursorSeams();
    // Clears the mark that the extents have been set; otherwise the first call below would leave
    // them as they were.
    ResetRoadEditState();
    LongSection().FQuadTree->Rebuild(0, 0, 10, 5);
    RoadModel().masterStart = 100;
    RoadModel().masterEnd = 2100;
    EXPECT_FALSE(LongSectionExtentsSet());
    // No natural sections: levels 0 to 10.
    SetLongSectionExtents(true);
    ASSERT_TRUE(LongSectionExtentsSet());
    // Points into the edit state instead of copying it, so the later check of e[2] reads the live
    // value. The order is start station, lowest level, end station, highest level.
    const double* e = RoadEditState().longSectionExtents;
    EXPECT_EQ(std::vector<double>(e, e + 4), (std::vector<double>{100, 0, 2100, 10}));
    const TQuadBox box = LongSection().FQuadTree->Extent();
    EXPECT_LE(box.Min1, 100);
    EXPECT_GE(box.Max1, 2100);
    EXPECT_GE(box.Max2, 10);
    EXPECT_TRUE(RoadEditState().verticalMode);
    // Set once: a longer master leaves them; the editor stays in the long section.
    RoadModel().masterEnd = 5000;
    // Recomputed extents would end at 5000, so the 2100 below proves the first ones were kept.
    SetLongSectionExtents(true);
    EXPECT_EQ(e[2], 2100);
    EXPECT_TRUE(RoadEditState().verticalMode);
    s.SwitchEditView(0);
    EXPECT_FALSE(RoadEditState().verticalMode);
    // Must move both the editor's cursor and the model's own current string, which are separate
    // fields.
    s.MakeStringCurrent(3);
    EXPECT_EQ(RoadCursor().entry, 3);
    EXPECT_EQ(RoadModel().currentString, 3);
}
