// The Templates window's regions: the default region and assignment, boundaries at assignment
// stations, typed stations and their limits, insert and delete, the order checks, and Cancel's
// copy of regions and assignments.
#include "road/editor/TemplateRegions.h"

#include "road/editor/TemplateAssignments.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the region functions against the global road model, in which regions are station ranges
// from 0 to 500 and each entry has its own list of template assignments. Every test first calls
// EnsureTemplateRegions for the default region, then Add puts assignments straight into the lists,
// and AddAssignmentBoundaries splits the regions at their stations. Regions and Left read the
// model back as plain pairs for comparison. What ValidateTemplateRegions refuses arrives through
// the RoadCondition seam, which the fixture collects in conditions.
class TemplateRegionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RoadDataSeams() = TRoadDataSeams{};
        RoadDataSeams().RoadCondition = [this](int kind, long double value) {
            conditions.emplace_back(kind, static_cast<double>(value));
        };
        FreeRoadModelTables();
        ASSERT_TRUE(CreateRoadModelTables());
        RoadModel().masterStart = 0;
        RoadModel().masterEnd = 500;
        StringEntry(0).used = 1;
    }
    void TearDown() override
    {
        // The tables and seams are global, and the RoadCondition callback holds this fixture's
        // address, so both are reset before the fixture goes away.
        FreeRoadModelTables();
        RoadDataSeams() = TRoadDataSeams{};
    }
    // Side -1 is the left template and 1 the right. The chain's current record is set to its last
    // one before the insert, whatever an earlier call left it at.
    static int Add(int entry, double station, const std::string& left, const std::string& right)
    {
        RoadModel().templateChains[entry].current = RoadModel().templateChains[entry].last;
        TemplateChangeRecord r{};
        r.station = station;
        SetAssignmentTemplate(r, -1, left);
        SetAssignmentTemplate(r, 1, right);
        return InsertAssignment(entry, r);
    }
    static std::vector<std::pair<double, double>> Regions()
    {
        std::vector<std::pair<double, double>> out;
        for (const RangeRecord& r : ReadRegions()) out.emplace_back(static_cast<double>(r.start.station), static_cast<double>(r.end.station));
        return out;
    }
    // Reads one entry's list in order with the left template only, so a wrong right template would
    // not show in these comparisons.
    static std::vector<std::pair<double, std::string>> Left(int entry)
    {
        std::vector<std::pair<double, std::string>> out;
        for (int n : AssignmentList(entry)) {
            TemplateChangeRecord r{};
            PagedArrayGet(RoadModel().templateChanges, n, &r);
            out.emplace_back(static_cast<double>(r.station), AssignmentTemplate(r, -1));
        }
        return out;
    }
    using Spans = std::vector<std::pair<double, double>>;
    using Names = std::vector<std::pair<double, std::string>>;
    // Condition kind and station, narrowed to double so that they compare directly with the
    // expected pairs.
    std::vector<std::pair<int, double>> conditions;
};

TEST_F(TemplateRegionsTest, ARoadOpensWithOneRegionAndBoundariesAtItsAssignments)
{
    EnsureTemplateRegions();
    EXPECT_EQ(Regions(), (Spans{{0, 500}}));
    EXPECT_EQ(Left(0), (Names{{0, ""}}));
    // The road's outer ends carry kinds 5 and 6, while a boundary made at an assignment carries 4,
    // as checked below.
    EXPECT_EQ(ReadRegions()[0].start.kind, 5);
    EXPECT_EQ(ReadRegions()[0].end.kind, 6);
    StringEntry(2).used = 1;
    Add(0, 200, "B", "B");
    Add(2, 120, "C", "C");
    Add(2, 200, "D", "D");
    // Boundaries come from the lists of both entries. Station 200 is in both but splits only once,
    // and 120 splits although only entry 2 has it.
    AddAssignmentBoundaries();
    EXPECT_EQ(Regions(), (Spans{{0, 120}, {120, 200}, {200, 500}}));
    EXPECT_EQ(ReadRegions()[1].start.kind, 4);
    EXPECT_TRUE(ValidateTemplateRegions());
}

TEST_F(TemplateRegionsTest, TypedStationsStayWithinTheirLimitsAndCarryTheAssignments)
{
    EnsureTemplateRegions();
    Add(0, 200, "B", "B");
    Add(0, 350, "C", "C");
    AddAssignmentBoundaries();
    ASSERT_EQ(Regions(), (Spans{{0, 200}, {200, 350}, {350, 500}}));
    struct Case {
        int row;
        double station;
        bool allowed;
    };
    // Row 2 may go from row 1's start to its own end.
    const std::vector<Case> cases = {{2, 199.9995, true}, {2, 200, true}, {2, 500.0005, true}, {2, 199.99, false},
                                     {2, 501, false},     {1, 0, true},   {1, -0.5, false}};
    // Rows count from 0, so row 2 starts at 350 and its limits are 200 and 500. A station 0.0005
    // outside a limit still passes, while 0.01 outside is refused.
    for (const Case& c : cases) EXPECT_EQ(RegionStationAllowed(c.row, c.station), c.allowed) << c.row << " " << c.station;
    EXPECT_FALSE(CommitRegionStation(2, 100));
    EXPECT_EQ(Regions(), (Spans{{0, 200}, {200, 350}, {350, 500}}));
    // One commit moves three things together: the end of row 1, the start of row 2 and the
    // assignment, all from 350 to 300.
    ASSERT_TRUE(CommitRegionStation(2, 300));
    EXPECT_EQ(Regions(), (Spans{{0, 200}, {200, 300}, {300, 500}}));
    EXPECT_EQ(Left(0), (Names{{0, ""}, {200, "B"}, {300, "C"}}));
    // The start of the previous region is accepted in the cell, and refused by the order check.
    ASSERT_TRUE(CommitRegionStation(2, 200));
    // Row 1 now runs from 200 to 200, and the condition names that station.
    EXPECT_FALSE(ValidateTemplateRegions());
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0], std::make_pair(RegionConditionNoLength, 200.0));
}

TEST_F(TemplateRegionsTest, InsertDeleteAndTheOrderChecks)
{
    EnsureTemplateRegions();
    Add(0, 200, "B", "B");
    AddAssignmentBoundaries();
    // A row inserted between two and left at no length blocks OK.
    EXPECT_EQ(InsertRegion(0), 1);
    EXPECT_EQ(Regions(), (Spans{{0, 200}, {200, 200}, {200, 500}}));
    EXPECT_FALSE(ValidateTemplateRegions());
    ASSERT_FALSE(conditions.empty());
    EXPECT_EQ(conditions[0].first, RegionConditionNoLength);
    // Deleting it keeps the assignment that the other region still starts at.
    ASSERT_TRUE(DeleteRegion(1));
    // The region from 200 to 500 still starts at 200, so B must survive.
    EXPECT_EQ(Left(0), (Names{{0, ""}, {200, "B"}}));
    // Deleting the second of two regions extends the first to the road's end.
    ASSERT_TRUE(DeleteRegion(1));
    EXPECT_EQ(Regions(), (Spans{{0, 500}}));
    EXPECT_EQ(Left(0), (Names{{0, ""}}));
    // The first region cannot be deleted.
    EXPECT_FALSE(DeleteRegion(0));
    // Appended at the end: to the road's end, with a copy of the assignment in force.
    EXPECT_EQ(InsertRegion(0), 1);
    EXPECT_EQ(Regions(), (Spans{{0, 500}, {500, 500}}));
    EXPECT_EQ(Left(0), (Names{{0, ""}, {500, ""}}));

    struct Case {
        Spans regions;
        int condition;
        double at;
    };
    // Condition 0 marks sound regions. A gap is reported at the start of the later region, 150,
    // and a reversed region at its own end, 50.
    const std::vector<Case> cases = {
        {{{0, 0}, {0, 500}}, RegionConditionNoLength, 0},
        {{{0, 100}, {150, 500}}, RegionConditionGap, 150},
        {{{100, 50}, {50, 500}}, RegionConditionOrder, 50},
        {{{0, 500}}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<RangeRecord> rs;
        for (auto [s, e] : c.regions) {
            RangeRecord r{};
            r.start.station = s;
            r.end.station = e;
            rs.push_back(r);
        }
        WriteRegions(rs);
        // Emptied for each case, so the count of one below covers this case alone.
        conditions.clear();
        EXPECT_EQ(ValidateTemplateRegions(), c.condition == 0);
        if (c.condition != 0) {
            ASSERT_EQ(conditions.size(), 1u);
            EXPECT_EQ(conditions[0], std::make_pair(c.condition, c.at));
        }
    }
}

TEST_F(TemplateRegionsTest, CancelPutsRegionsAndAssignmentsBack)
{
    EnsureTemplateRegions();
    StringEntry(3).used = 1;
    Add(0, 200, "B", "B");
    Add(3, 100, "X", "X");
    AddAssignmentBoundaries();
    // The copy has to be taken before the edits, since RestoreTemplateState puts back what it
    // holds.
    const TTemplateStateCopy copy = CopyTemplateState();
    const Spans regions = Regions();
    const Names master = Left(0), other = Left(3);
    // Entry 3's assignment at 100 also made a boundary, so row 2 is the region that starts at 200.
    ASSERT_TRUE(CommitRegionStation(2, 250));
    InsertRegion(2);
    // Emptying and refilling the master list makes the restore bring back whole records, not just
    // moved stations.
    ClearAssignments(0);
    Add(0, 10, "Z", "Z");
    RestoreTemplateState(copy);
    EXPECT_EQ(Regions(), regions);
    EXPECT_EQ(Left(0), master);
    EXPECT_EQ(Left(3), other);
    EXPECT_TRUE(CheckAssignmentContinuity());
}

}  // namespace
