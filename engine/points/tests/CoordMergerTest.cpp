// Coordinate components, merge items, the merge report and the coordinate merger on a project's
// source references and points.
#include "PointsTestProject.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/tZorPointRS.h"
#include "engine/points/tCoordMerger.h"
#include "engine/points/tMergedReportList.h"

#include <gtest/gtest.h>

namespace {

constexpr double kMergeNull = 1e308;

class CoordMergerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = tSourceReference::NewSourceReference("import", stDCFile, 0);
        edit = tSourceReference::NewSourceReference("keyed in", stKeyedIn, 0);
        adjusted = tSourceReference::NewSourceReference("adjustment", stNetworkAdjustment, 0);
        point = project.Execute("INSERT INTO Point (Name) VALUES ('P1')");
    }

    tNECoordinateTbl Grid(double n, double e, double z, double h, int q, int qz, int qh, long source = 0) const
    {
        tNECoordinateTbl r{};
        r.PointID = static_cast<std::int32_t>(point);
        r.Northing = n;
        r.Easting = e;
        r.Elevation = z;
        r.EllipsoidHeight = h;
        r.HorizontalQuality = q;
        r.ElevationQuality = qz;
        r.EllipsoidHeightQuality = qh;
        r.HorizSourceRefID = r.ElevationSourceRefID = r.EllipsoidHeightSourceRefID =
            static_cast<std::int32_t>(source ? source : file);
        r.CSIBReference = -1;
        return r;
    }
    tLLCoordinateTbl Geo(double lat, double lon, double z, double h, int q, int csib) const
    {
        tLLCoordinateTbl r{};
        r.PointID = static_cast<std::int32_t>(point);
        r.Latitude = lat;
        r.Longitude = lon;
        r.Elevation = z;
        r.EllipsoidHeight = h;
        r.HorizontalQuality = r.ElevationQuality = r.EllipsoidHeightQuality = q;
        r.HorizSourceRefID = r.ElevationSourceRefID = r.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(file);
        r.CSIBReference = csib;
        return r;
    }
    tMergedReportList& Report() { return *tCoordMerger::MergedList(); }

    PointsTestProject project;
    long file = 0, edit = 0, adjusted = 0, point = 0;
};

TEST_F(CoordMergerTest, PreferenceRule)
{
    const tNEHorizComponent empty;
    const tNEHorizComponent complete(100, 200, 2, file, 0, 1, 0);
    EXPECT_EQ(complete.IsPreferredTo(empty, 0, 0), 1);
    EXPECT_EQ(empty.IsPreferredTo(empty, 1, 1), 0);
    EXPECT_EQ(empty.IsPreferredTo(complete, 1, 1), 0);

    const struct {
        const char* what;
        tNEHorizComponent newer, kept;
        int fallback, editDecides, expected;
    } cases[] = {
        // A missing value loses to a complete component, whatever the rank.
        {"half null new", {1000, kMergeNull, 0, file, 1, 2, 0}, {1, 2, 3, file, 0, 1, 0}, 1, 1, 0},
        {"half null kept", {1, 2, 3, file, 0, 2, 0}, {1000, kMergeNull, 0, file, 1, 1, 0}, 0, 0, 1},
        // Neither null: rank, then kind 0 over 1 both ways, then edits, then the later built.
        {"better quality", {1, 2, 1, file, 0, 2, 0}, {1, 2, 2, file, 0, 1, 0}, 0, 0, 1},
        {"worse quality", {1, 2, 3, file, 0, 2, 0}, {1, 2, 2, file, 0, 1, 0}, 1, 1, 0},
        {"priority", {1, 2, 3, file, 1, 2, 0}, {1, 2, 0, file, 0, 1, 0}, 0, 0, 1},
        {"kind 0 over 1", {1, 2, 2, file, 0, 2, 0}, {1, 2, 2, file, 0, 1, 1}, 0, 0, 1},
        {"kind 1 under 0", {1, 2, 2, file, 0, 2, 1}, {1, 2, 2, file, 0, 1, 0}, 1, 1, 0},
        {"kind 3 goes to edits", {1, 2, 2, file, 0, 2, 3}, {1, 2, 2, edit, 0, 1, 0}, 1, 1, 0},
        {"built before the kept", {1, 2, 2, file, 0, 2, 0}, {1, 2, 2, file, 0, 1, 0}, 1, 1, 0},
        // Both incomplete: an edit decides only when asked to; otherwise the fallback.
        {"edit decides", {kMergeNull, 2, 2, edit, 0, 2, 0}, {1, kMergeNull, 2, file, 0, 1, 0}, 0, 1, 1},
        {"edit does not decide", {kMergeNull, 2, 2, edit, 0, 2, 0}, {1, kMergeNull, 2, file, 0, 1, 0}, 0, 0, 0},
        {"kept edit decides", {kMergeNull, 2, 2, file, 0, 2, 0}, {1, kMergeNull, 2, edit, 0, 1, 0}, 1, 1, 0},
        // A network adjustment against anything else: the newcomer, both ways.
        {"adjusted newcomer", {1, 2, 4, adjusted, 0, 2, 0}, {1, 2, 0, file, 1, 1, 0}, 0, 0, 1},
        {"adjusted kept", {1000, kMergeNull, 4, file, 0, 2, 0}, {1, 2, 0, adjusted, 0, 1, 0}, 0, 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.newer.IsPreferredTo(c.kept, c.fallback, c.editDecides), c.expected) << c.what;
    // At equal standing the later built wins; rebuilding the older one makes it the newer.
    const tNEHorizComponent older(1, 2, 2, file, 0, 1, 0), newer(1, 2, 2, file, 0, 2, 0);
    EXPECT_EQ(newer.IsPreferredTo(older, 0, 0), 1);
    const tNEHorizComponent rebuilt(1, 2, 2, file, 0, 1, 0);
    EXPECT_EQ(rebuilt.IsPreferredTo(newer, 0, 0), 1);

    // Heights never let an edit decide.
    const tHeightComponent editNull(kMergeNull, 1, edit, 0, 1, 0), fileNull(kMergeNull, 1, file, 0, 2, 0);
    EXPECT_EQ(editNull.IsPreferredTo(fileNull, 0), 0);
    EXPECT_EQ(editNull.IsPreferredTo(fileNull, 1), 1);
    // A keyed-in component is never null data, though its values are empty.
    EXPECT_EQ(editNull.HasNullData(), 0);
    EXPECT_EQ(editNull.HasEmptyData(), 1);
    EXPECT_EQ(fileNull.HasNullData(), 1);
    // No source: type 0, no edit, not adjusted.
    const tHeightComponent unsourced(1, 1, 0, 0, 1, 0);
    EXPECT_EQ(unsourced.SourceType(), 0);
    EXPECT_EQ(unsourced.NotAdjusted(), 1);
    // Reset empties the slot and gives it a new serial.
    tHeightComponent slot(5, 1, file, 0, 1, 0);
    const int serial = slot.Serial();
    slot.Reset();
    EXPECT_EQ(slot.HasData(), 0);
    EXPECT_GT(slot.Serial(), serial);
}

TEST_F(CoordMergerTest, DiscardedItemsKeepGroupsTogetherAndRebuildRows)
{
    auto item = [&](int group, int kind) {
        tMergeItem i("P1", point);
        i.SetGrid(tNEHorizComponent(group, group, 2, file, 0, group, kind));
        return i;
    };
    tDiscardedItemsList list;
    for (int g : {5, 7, 5, 7}) list.Add(item(g, 0));
    std::vector<int> groups;
    for (int i = 0; i < list.Size(); ++i) groups.push_back(list.At(i).Group());
    EXPECT_EQ(groups, (std::vector<int>{5, 5, 7, 7}));

    tNECoordinateTbl grid{};
    tLLCoordinateTbl ll{};
    int cursor = 0;
    EXPECT_EQ(tDiscardedItemsList().GetNextGridGroup(cursor, grid), 0);

    // A grid row's ellipsoid height (group -3) comes back only as a local row of its own; a local
    // row's elevation (group -4) only as a grid row of its own; kind 3 gives status 1, kind 1 the flag.
    tDiscardedItemsList rows;
    tMergeItem g("P1", point), gz("P1", point), gh("P1", point), l("P1", point), lz("P1", point);
    g.SetGrid(tNEHorizComponent(10, 20, 1, file, 0, 3, 3));
    gz.SetElevation(tHeightComponent(30, 2, file, 0, 3, 3));
    gh.SetLocalHeight(tHeightComponent(40, 3, file, 0, -3, 0));
    l.SetLocal(tLLHorizComponent(0.5, 0.2, 1, edit, 0, 4, 1));
    lz.SetElevation(tHeightComponent(50, 2, file, 0, -4, 0));
    for (const tMergeItem* i : {&g, &gh, &l, &lz, &gz}) rows.Add(*i);
    EXPECT_EQ(rows.HasGridOrLocal(), 1);
    EXPECT_EQ(rows.HasWGS(), 0);

    cursor = 0;
    ASSERT_EQ(rows.GetNextGridGroup(cursor, grid), 1);
    EXPECT_EQ(grid.Northing, 10);
    EXPECT_EQ(grid.Elevation, 30);
    EXPECT_EQ(grid.EllipsoidHeight, kMergeNull);
    EXPECT_EQ(grid.EllipsoidHeightQuality, 4);
    EXPECT_EQ(grid.ObservationStatus, 1);
    EXPECT_EQ(grid.CoordinateUsage, 0);
    ASSERT_EQ(rows.GetNextGridGroup(cursor, grid), 1);   // group -4: the local row's elevation
    EXPECT_EQ(grid.Northing, kMergeNull);
    EXPECT_EQ(grid.Elevation, 50);
    EXPECT_EQ(rows.GetNextGridGroup(cursor, grid), 0);
    EXPECT_EQ(cursor, rows.Size());

    cursor = 0;
    ASSERT_EQ(rows.GetNextLocalGroup(cursor, ll), 1);   // group -3: the grid row's ellipsoid height
    EXPECT_EQ(ll.Latitude, kMergeNull);
    EXPECT_EQ(ll.EllipsoidHeight, 40);
    ASSERT_EQ(rows.GetNextLocalGroup(cursor, ll), 1);   // group 4
    EXPECT_EQ(ll.Latitude, 0.5);
    EXPECT_EQ(ll.Longitude, 0.2);
    EXPECT_EQ(ll.HorizSourceRefID, edit);
    EXPECT_EQ(ll.CoordinateUsage, 1);
    EXPECT_EQ(ll.Elevation, kMergeNull);
    EXPECT_EQ(rows.GetNextLocalGroup(cursor, ll), 0);
    cursor = 0;
    EXPECT_EQ(rows.GetNextWGSGroup(cursor, ll), 0);
    EXPECT_EQ(cursor, rows.Size());
}

TEST_F(CoordMergerTest, HiddenItemsAndTheReportList)
{
    tMergeItem item("P1", point);
    item.SetLocalHeight(tHeightComponent());
    EXPECT_EQ(item.Hidden(), 1);
    item.SetGrid(tNEHorizComponent(1, 2, 1, file, 0, 1, 0));   // a complete grid clears it
    EXPECT_EQ(item.Hidden(), 0);
    item.SetElevation(tHeightComponent(kMergeNull, 1, file, 0, 1, 0));   // heights never clear it
    EXPECT_EQ(item.Hidden(), 1);
    tMergeItem adjustedItem("P1", point), kind4("P1", point);
    adjustedItem.SetGrid(tNEHorizComponent(1, 2, 1, adjusted, 0, 1, 0));
    kind4.SetGrid(tNEHorizComponent(1, 2, 1, file, 0, 1, 4));
    EXPECT_EQ(adjustedItem.Hidden(), 1);
    EXPECT_EQ(kind4.Hidden(), 1);
    EXPECT_EQ(kind4.ItemKind(), 2);

    const long second = project.Execute("INSERT INTO Point (Name) VALUES ('P2')");
    tMergedReportList list;
    list.Add(item);
    EXPECT_EQ(list.Size(), 0);
    tMergeItem a("P1", point), b("P2", second), wgs("P2", second);
    a.SetGrid(tNEHorizComponent(1, 2, 1, file, 0, 1, 0));
    b.SetLocal(tLLHorizComponent(0.1, 0.2, 1, file, 0, 2, 0));
    wgs.SetWGS(tLLHorizComponent(0.1, 0.2, 1, file, 0, 3, 0));
    list.Add(a);
    list.Add(b);
    list.Add(a);
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(list.At(0).pointID, point);
    EXPECT_EQ(list.At(0).discarded.Size(), 2);
    EXPECT_EQ(list.At(1).pointName, tString("P2"));

    tZorPointRS points;
    points.OpenDynaset(3);
    ASSERT_EQ(points.SeekByHandle(point), 1);
    tNECoordinateTbl grid{};
    grid.Northing = 7;
    tLLCoordinateTbl ll{};
    list.SetFinalWGS(points, ll);   // the point discarded nothing on WGS-84
    EXPECT_EQ(list.At(0).hasFinalWGS, 0);
    list.SetFinalGrid(points, grid);
    list.SetFinalLocal(points, ll);
    EXPECT_EQ(list.At(0).hasFinalGrid, 0);
    EXPECT_EQ(list.At(0).hasFinalLocal, 1);
    EXPECT_EQ(list.At(0).heightCode, 3);
    list.TidyList();
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list.At(0).pointID, point);
    points.Close();
    list.Clear();
    EXPECT_EQ(list.Size(), 0);
}

TEST_F(CoordMergerTest, ASecondGridRowReplacesTheFirstAndTheLosersAreReported)
{
    tCoordMerger merger;
    merger.SetKind(0);
    EXPECT_EQ(merger.PointTableOpen(), 1);
    merger.MergeGrid(Grid(100, 200, 10, 50, 2, 2, 2), 0);
    EXPECT_EQ(Report().Size(), 0);   // every loser of the first row is an empty slot
    EXPECT_EQ(merger.GridSlot().Northing(), 100);
    EXPECT_EQ(merger.ElevationSlot().Height(), 10);
    EXPECT_EQ(merger.LocalHeightSlot().Height(), 50);

    // Better horizontal and elevation, worse ellipsoid height.
    merger.MergeGrid(Grid(101, 201, 11, 51, 1, 1, 3), 0);
    EXPECT_EQ(merger.GridSlot().Northing(), 101);
    EXPECT_EQ(merger.ElevationSlot().Height(), 11);
    EXPECT_EQ(merger.LocalHeightSlot().Height(), 50);
    ASSERT_EQ(Report().Size(), 1);
    const tDiscardedItemsList& discarded = Report().At(0).discarded;
    EXPECT_EQ(Report().At(0).pointName, tString("P1"));

    // The first row is row 1: its ellipsoid height (group -1) stands apart from its horizontal and
    // elevation (group 1), so the rebuilt grid row of the loser does not carry it.
    tNECoordinateTbl grid{};
    int cursor = 0;
    ASSERT_EQ(discarded.GetNextGridGroup(cursor, grid), 1);
    EXPECT_EQ(grid.Northing, 100);
    EXPECT_EQ(grid.Elevation, 10);
    EXPECT_EQ(grid.EllipsoidHeight, kMergeNull);
    EXPECT_EQ(discarded.GetNextGridGroup(cursor, grid), 0);
    tLLCoordinateTbl ll{};
    cursor = 0;
    ASSERT_EQ(discarded.GetNextLocalGroup(cursor, ll), 1);   // the new row's losing ellipsoid height
    EXPECT_EQ(ll.EllipsoidHeight, 51);
    EXPECT_EQ(ll.Latitude, kMergeNull);
    EXPECT_EQ(discarded.GetNextLocalGroup(cursor, ll), 0);

    EXPECT_EQ(merger.GridResultWins(1), 1);
    EXPECT_EQ(merger.LocalResultWins(), 0);
    EXPECT_EQ(merger.HasWGSResult(), 0);
    tNECoordinateTbl result{};
    merger.WriteGridResult(result);
    EXPECT_EQ(result.CSIBReference, -1);
    EXPECT_EQ(result.Northing, 101);
    EXPECT_EQ(result.HorizontalQuality, 1);
    EXPECT_EQ(result.EllipsoidHeight, 50);
    EXPECT_EQ(result.EllipsoidHeightQuality, 2);

    // A worse third row reports its own horizontal; a row with a missing easting reports it twice
    // and never replaces the complete horizontal.
    const int before = Report().At(0).discarded.Size();
    merger.MergeGrid(Grid(102, 202, kMergeNull, kMergeNull, 3, 3, 3), 0);
    EXPECT_EQ(merger.GridSlot().Northing(), 101);
    merger.MergeGrid(Grid(103, kMergeNull, kMergeNull, kMergeNull, 0, 0, 0), 0);
    EXPECT_EQ(merger.GridSlot().Northing(), 101);
    int halfNull = 0;
    for (int i = before; i < Report().At(0).discarded.Size(); ++i)
        if (Report().At(0).discarded.At(i).Grid().Northing() == 103) ++halfNull;
    EXPECT_EQ(halfNull, 2);

    merger.Clear();
    EXPECT_EQ(merger.GridSlot().HasData(), 0);
    EXPECT_EQ(merger.Kind(), 0);
}

TEST_F(CoordMergerTest, GridAndLocalHorizontalsCompete)
{
    {
        // Grid of quality 1, then local of quality 2: both in their slots, in conflict; the grid
        // wins and reports the local.
        tCoordMerger merger;
        merger.MergeGrid(Grid(100, 200, 10, 50, 1, 1, 1), 0);
        merger.MergeGeographic(Geo(0.5, 0.2, 11, 51, 2, -1), 0);
        EXPECT_EQ(merger.GridSlot().Conflict(), 1);
        EXPECT_EQ(merger.LocalSlot().Conflict(), 1);
        const int before = Report().Size() ? Report().At(0).discarded.Size() : 0;
        EXPECT_EQ(merger.GridResultWins(1), 1);
        ASSERT_EQ(Report().Size(), 1);
        EXPECT_EQ(Report().At(0).discarded.Size(), before + 1);
        EXPECT_EQ(merger.LocalResultWins(), 0);
    }
    tCoordMerger::ClearReporter();
    {
        // Grid of quality 2, then local of quality 1: the local beats the grid at once.
        tCoordMerger merger;
        merger.MergeGrid(Grid(100, 200, 10, 50, 2, 2, 2), 0);
        merger.MergeGeographic(Geo(0.5, 0.2, 11, 51, 1, -1), 0);
        EXPECT_EQ(merger.GridSlot().Conflict(), 0);
        EXPECT_EQ(merger.LocalSlot().Conflict(), 0);
        EXPECT_EQ(merger.GridResultWins(1), 0);
        EXPECT_EQ(merger.LocalResultWins(), 1);
        tLLCoordinateTbl result{};
        merger.WriteLocalResult(result);
        EXPECT_EQ(result.Latitude, 0.5);
        EXPECT_EQ(result.Elevation, 11);
        EXPECT_EQ(result.CSIBReference, -1);
    }
}

TEST_F(CoordMergerTest, WGSRowsPriorityAndKindOne)
{
    tCoordMerger merger;
    merger.MergeGeographic(Geo(0.5, 0.2, 99, 51, 1, 0), 0);
    EXPECT_EQ(merger.GridSlot().HasData() + merger.LocalSlot().HasData() + merger.ElevationSlot().HasData() +
                  merger.LocalHeightSlot().HasData(),
              0);
    EXPECT_EQ(merger.HasWGSResult(), 1);
    EXPECT_EQ(merger.GridResultWins(0), 0);
    EXPECT_EQ(merger.LocalResultWins(), 0);
    tLLCoordinateTbl wgs{};
    merger.WriteWGSResult(wgs);
    EXPECT_EQ(wgs.CSIBReference, 0);
    EXPECT_EQ(wgs.EllipsoidHeight, 51);
    EXPECT_EQ(wgs.Elevation, kMergeNull);
    EXPECT_EQ(wgs.ElevationQuality, 4);

    // A flagged row beats unflagged better ones of the same adjusted type and marks its family.
    merger.MergeGrid(Grid(100, 200, 10, 50, 0, 0, 0), 0);
    merger.MergeGrid(Grid(101, 201, 11, 51, 3, 3, 3), 1);
    EXPECT_EQ(merger.GridSlot().Northing(), 101);
    EXPECT_EQ(merger.ElevationSlot().Height(), 11);
    EXPECT_EQ(merger.GridLocalPriority(), 1);
    EXPECT_EQ(merger.WGSPriority(), 0);

    // Kind 1: a winning row clears its family's flag; a losing one leaves it.
    merger.Clear();
    merger.SetKind(1);
    merger.MergeGeographic(Geo(0.5, 0.2, kMergeNull, 51, 1, 0), 0);
    EXPECT_EQ(merger.WGSWithoutKind1Win(), 0);
    EXPECT_EQ(merger.GridLocalWithoutKind1Win(), 1);
    merger.SetKind(0);
    merger.MergeGrid(Grid(100, 200, 10, 50, 0, 0, 0), 0);
    EXPECT_EQ(merger.GridLocalWithoutKind1Win(), 1);

    // Reporting the slots: the empty ones vanish.
    tCoordMerger::ClearReporter();
    merger.ReportWGS(point);
    ASSERT_EQ(Report().Size(), 1);
    EXPECT_EQ(Report().At(0).discarded.HasWGS(), 1);
    EXPECT_EQ(Report().At(0).discarded.Size(), 2);
}

}  // namespace
