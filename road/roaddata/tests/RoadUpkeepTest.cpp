// The road model kept in line with its master alignment: ranges, station equations, template
// changes and dependent elements after the master's IPs moved.
#include "road/roaddata/RoadUpkeep.h"

#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/SysDat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using road_geometry_test::IPAt;
using road_geometry_test::RoadAlignmentTest;

// A master alignment of three angle points from station 1000: east 100 m, then north 100 m; a
// dependent string in slot 1, and the route used.
class RoadUpkeepTest : public RoadAlignmentTest {
protected:
    void SetUp() override
    {
        RoadAlignmentTest::SetUp();
        ips_ = BuildMaster({IPAt(0, 0), IPAt(0, 100), IPAt(100, 100)}, 1000);
        StringEntry(0).used = 1;
        StringEntry(1).used = 1;
        StringEntry(1).type = 1;
        ASSERT_NEAR(RoadModel().masterEnd, 1200, 1e-9);
    }
    // The IP moved to (north, east) and the master's curves and stations fitted again.
    void MoveIP(int index, double north, double east)
    {
        TRoadModel& m = RoadModel();
        std::vector<HorizIPRecord> recs(ips_.size());
        for (std::size_t i = 0; i < ips_.size(); ++i) ReadIPRecord(m.alignmentTable, ips_[i], recs[i]);
        recs[static_cast<std::size_t>(index)].north = north;
        recs[static_cast<std::size_t>(index)].east = east;
        const std::size_t count = recs.size();
        for (std::size_t i = 0; i < count; ++i) {
            ComputeIPTangents(i > 0 ? &recs[i - 1] : nullptr, recs[i], i + 1 < count ? &recs[i + 1] : nullptr, false);
            recs[i].ts = recs[i].st = recs[i].sc = recs[i].cs = {recs[i].north, recs[i].east};
            WriteIPRecord(m.alignmentTable, ips_[i], recs[i]);
        }
        ASSERT_EQ(ComputeIPStations(0), TChainResult::Found);
    }
    static AlignmentPosition At(double station)
    {
        AlignmentPosition p{};
        p.station = station;
        EXPECT_EQ(FindHorizIPAtStation(p, station), TChainResult::Found) << station;
        p.kind = PositionElsewhere;
        return p;
    }
    static void AddRange(double from, double to)
    {
        TRoadModel& m = RoadModel();
        RangeRecord r{};
        r.start = At(from);
        r.end = At(to);
        r.width1 = r.width2 = 30;
        r.value56 = 10;
        PagedArrayPut(m.ranges, ++m.rangeCount, &r);
    }
    static std::vector<std::pair<double, double>> Ranges()
    {
        std::vector<std::pair<double, double>> out;
        for (int n = 1; n <= RoadModel().rangeCount; ++n) {
            RangeRecord r{};
            PagedArrayGet(RoadModel().ranges, n, &r);
            out.emplace_back(double{r.start.station}, double{r.end.station});
        }
        return out;
    }
    static void AddEquation(double station)
    {
        TRoadModel& m = RoadModel();
        StationEquationRecord e{};
        e.truePosition = At(station);
        e.equationStation = station + 5000;
        PagedArrayPut(m.equations, ++m.equationCount, &e);
    }
    static std::vector<double> Equations()
    {
        std::vector<double> out;
        for (int n = 1; n <= RoadModel().equationCount; ++n) {
            StationEquationRecord e{};
            PagedArrayGet(RoadModel().equations, n, &e);
            out.push_back(double{e.truePosition.station});
        }
        return out;
    }
    static void AddTemplateChange(int slot, double station)
    {
        TemplateChangeRecord r{};
        const AlignmentPosition p = At(station);
        std::memcpy(&r, &p, sizeof p);
        TAlignmentEntry& e = RoadModel().templateChains[slot];
        e.current = e.last;
        const int n = AllocTemplateChangeRecord();
        AppendTemplateChange(slot, n, r);
    }
    static std::vector<double> TemplateChanges(int slot)
    {
        std::vector<double> out;
        const TAlignmentEntry& e = RoadModel().templateChains[slot];
        int n = e.first;
        for (int k = 0; n != 0 && k < 100; ++k) {
            TemplateChangeRecord r{};
            PagedArrayGet(RoadModel().templateChanges, n, &r);
            out.push_back(double{r.station});
            n = r.next;
        }
        EXPECT_EQ(int{e.count}, static_cast<int>(out.size()));
        return out;
    }
    void AddElement(double from, double to, int transition)
    {
        DependentElementRecord r{};
        r.start = At(from);
        r.end = At(to);
        r.transition = static_cast<std::uint8_t>(transition);
        TAlignmentEntry& e = RoadModel().ipChains[1];
        const int n = AllocAlignmentRecord();
        r.prev = e.last;
        PagedArrayPut(RoadModel().alignmentTable, n, &r);
        if (e.last != 0) {
            DependentElementRecord p{};
            PagedArrayGet(RoadModel().alignmentTable, e.last, &p);
            p.next = static_cast<std::int16_t>(n);
            PagedArrayPut(RoadModel().alignmentTable, e.last, &p);
        } else {
            e.first = static_cast<std::int16_t>(n);
        }
        e.last = e.current = static_cast<std::int16_t>(n);
        ++e.count;
    }
    static std::vector<DependentElementRecord> Elements()
    {
        std::vector<DependentElementRecord> out;
        const TAlignmentEntry& e = RoadModel().ipChains[1];
        int n = e.first;
        for (int k = 0; n != 0 && k < 100; ++k) {
            DependentElementRecord r{};
            PagedArrayGet(RoadModel().alignmentTable, n, &r);
            out.push_back(r);
            n = r.next;
        }
        EXPECT_EQ(int{e.count}, static_cast<int>(out.size()));
        return out;
    }
    std::vector<int> ips_;
};

TEST_F(RoadUpkeepTest, ResetRangesGivesOneRangeOverTheMasterWithTheDefaultValues)
{
    struct Case {
        int units;
        double first, second;
    } cases[] = {{1, 50, 20}, {0, 150, 50}};
    // Each reset also puts the plan's pick filter back to its normal work.
    int filterResets = 0;
    RoadDataSeams().ResetPlanPickFilter = [&filterResets] { ++filterResets; };
    for (const Case& c : cases) {
        UseDistanceUnits(c.units);
        const double factor = c.units == 1 ? 1.0 : static_cast<double>(GetFootFactor());
        RoadModel().rangeCount = 0;
        const int resetsBefore = filterResets;
        ResetRanges();
        EXPECT_EQ(filterResets, resetsBefore + 1);
        ASSERT_EQ(RoadModel().rangeCount, 1);
        RangeRecord r{};
        PagedArrayGet(RoadModel().ranges, 1, &r);
        EXPECT_EQ(r.start.kind, PositionAtStart);
        EXPECT_EQ(r.end.kind, PositionAtEnd);
        EXPECT_DOUBLE_EQ(r.start.station, 1000);
        EXPECT_DOUBLE_EQ(r.end.station, 1200);
        EXPECT_EQ(int{r.start.ip}, ips_[0]);
        EXPECT_NEAR(r.width1, c.first * factor, 1e-9);
        EXPECT_NEAR(r.width2, c.first * factor, 1e-9);
        EXPECT_NEAR(r.value56, c.second * factor, 1e-9);
    }
}

// The master shortened to end at 1150: what lies beyond the end is clamped (range and element
// ends) or disappears from the first unplaceable record on.
TEST_F(RoadUpkeepTest, RefreshAfterTheMasterWasShortenedDropsFromTheFirstUnplaceableOn)
{
    AddRange(1000, 1050);
    AddRange(1050, 1150);
    AddRange(1150, 1200);
    AddRange(1180, 1200);
    AddEquation(1020);
    AddEquation(1180);
    AddEquation(1040);
    AddTemplateChange(0, 1030);
    AddTemplateChange(0, 1190);
    AddTemplateChange(0, 1100);
    AddElement(1000, 1100, 3);
    AddElement(1100, 1190, 3);
    AddElement(1190, 1200, 3);
    AddElement(1000, 1010, 0);

    MoveIP(2, 50, 100);
    ASSERT_NEAR(RoadModel().masterEnd, 1150, 1e-9);
    RefreshPositions();

    using P = std::pair<double, double>;
    EXPECT_EQ(Ranges(), (std::vector<P>{{1000, 1050}, {1050, 1150}, {1150, 1150}}));
    EXPECT_EQ(Equations(), (std::vector<double>{1020}));
    EXPECT_EQ(TemplateChanges(0), (std::vector<double>{1030}));
    const std::vector<DependentElementRecord> el = Elements();
    ASSERT_EQ(el.size(), 2u);
    EXPECT_DOUBLE_EQ(el[1].end.station, 1150);
    EXPECT_EQ(el[1].transition, 3);
    // The positions are found again: 1150 lies on the tangent after the middle IP.
    RangeRecord r{};
    PagedArrayGet(RoadModel().ranges, 2, &r);
    EXPECT_EQ(int{r.end.ip}, ips_[1]);
    EXPECT_EQ(r.end.part, 3);
    EXPECT_NEAR(r.end.distance, 50, 1e-9);
}

// The middle IP moved west from east 100 to east 40: what lies on the first tangent stays at its
// distance into it, cut to the new 40 m; what lies after the middle IP moves with it.
TEST_F(RoadUpkeepTest, FollowingAMovedIPKeepsPositionsOnTheirIP)
{
    AddRange(1020, 1050);
    AddRange(1050, 1080);
    AddRange(1080, 1200);
    {
        RangeRecord r{};
        PagedArrayGet(RoadModel().ranges, 3, &r);
        r.end.kind = PositionAtEnd;
        PagedArrayPut(RoadModel().ranges, 3, &r);
    }
    AddEquation(1020);
    AddEquation(1180);
    AddTemplateChange(0, 1030);
    AddTemplateChange(0, 1150);
    AddTemplateChange(0, 1190);
    AddElement(1000, 1150, 3);
    AddElement(1060, 1080, 3);

    MoveIP(1, 0, 40);
    const double end = 1040 + std::hypot(100.0, 60.0);
    ASSERT_NEAR(RoadModel().masterEnd, end, 1e-9);
    FollowMasterChange();

    const auto ranges = Ranges();
    ASSERT_EQ(ranges.size(), 3u);
    // A range is put first from the master start; the range that shrank to nothing is dropped.
    EXPECT_NEAR(ranges[0].first, 1000, 1e-9);
    EXPECT_NEAR(ranges[0].second, 1020, 1e-9);
    EXPECT_NEAR(ranges[1].first, 1020, 1e-9);
    EXPECT_NEAR(ranges[1].second, 1040, 1e-9);
    EXPECT_NEAR(ranges[2].first, 1040, 1e-9);
    EXPECT_NEAR(ranges[2].second, end, 1e-9);
    RangeRecord lead{};
    PagedArrayGet(RoadModel().ranges, 1, &lead);
    EXPECT_EQ(lead.start.kind, PositionAtStart);
    EXPECT_DOUBLE_EQ(lead.width1, 30);

    const std::vector<double> eq = Equations();
    ASSERT_EQ(eq.size(), 2u);
    EXPECT_NEAR(eq[0], 1020, 1e-9);
    EXPECT_NEAR(eq[1], 1040 + 80, 1e-9);

    // 1190 lay beyond the new end before the adjustment: deleted; 1150 moves with the IP.
    const std::vector<double> tc = TemplateChanges(0);
    ASSERT_EQ(tc.size(), 2u);
    EXPECT_NEAR(tc[0], 1030, 1e-9);
    EXPECT_NEAR(tc[1], 1040 + 50, 1e-9);

    const std::vector<DependentElementRecord> el = Elements();
    ASSERT_EQ(el.size(), 2u);
    EXPECT_NEAR(el[0].start.station, 1000, 1e-9);
    EXPECT_NEAR(el[0].end.station, 1090, 1e-9);
    EXPECT_EQ(el[0].transition, 3);
    // Both ends of the second were cut to the end of the first tangent: a straight chord now.
    EXPECT_NEAR(el[1].start.station, 1040, 1e-9);
    EXPECT_NEAR(el[1].end.station, 1040, 1e-9);
    EXPECT_EQ(el[1].transition, 2);
}

// The last tangent lengthened by 50 m: nothing lies beyond the new end, so nothing is removed and
// nothing is said; the assignment at the start and the range to the end stay.
TEST_F(RoadUpkeepTest, LengtheningTheMasterKeepsEveryAssignment)
{
    ResetRanges();
    AddTemplateChange(0, 1000);
    AddTemplateChange(0, 1200);
    ClearRoadHeaderWarning();
    MoveIP(2, 150, 100);
    ASSERT_NEAR(RoadModel().masterEnd, 1250, 1e-9);
    FollowMasterChange();
    EXPECT_FALSE(TakeRoadHeaderWarning());
    const std::vector<double> tc = TemplateChanges(0);
    ASSERT_EQ(tc.size(), 2u);
    EXPECT_NEAR(tc[0], 1000, 1e-9);
    EXPECT_NEAR(tc[1], 1200, 1e-9);
    const auto ranges = Ranges();
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_NEAR(ranges[0].first, 1000, 1e-9);
    EXPECT_NEAR(ranges[0].second, 1250, 1e-9);
}

// Applying the element page makes the master's IP records anew: the assignments on the old
// records are found again from their stations, and nothing is removed or said when the new
// master is longer.
TEST_F(RoadUpkeepTest, AssignmentsOnAMasterMadeAnewKeepTheirStations)
{
    ResetRanges();
    AddTemplateChange(0, 1000);
    AddTemplateChange(0, 1150);
    const std::vector<int> old = ips_;
    TAlignmentEntry& chain = RoadModel().ipChains[0];
    chain.first = chain.last = chain.current = 0;
    chain.count = 0;
    ips_ = BuildMaster({IPAt(0, 0), IPAt(0, 100), IPAt(140, 100)}, 1000);
    for (int n : ips_) ASSERT_EQ(std::count(old.begin(), old.end(), n), 0);
    ASSERT_NEAR(RoadModel().masterEnd, 1240, 1e-9);
    ClearRoadHeaderWarning();
    FollowMasterChange();
    EXPECT_FALSE(TakeRoadHeaderWarning());
    EXPECT_EQ(TemplateChanges(0), (std::vector<double>{1000, 1150}));
    TemplateChangeRecord r{};
    PagedArrayGet(RoadModel().templateChanges, RoadModel().templateChains[0].last, &r);
    AlignmentPosition p{};
    std::memcpy(&p, &r, sizeof p);
    EXPECT_EQ(int{p.ip}, ips_[1]);

    // Made anew shorter, an assignment beyond the new end goes, and the user is told.
    chain.first = chain.last = chain.current = 0;
    chain.count = 0;
    ips_ = BuildMaster({IPAt(0, 0), IPAt(0, 100), IPAt(30, 100)}, 1000);
    FollowMasterChange();
    EXPECT_TRUE(TakeRoadHeaderWarning());
    EXPECT_EQ(TemplateChanges(0), (std::vector<double>{1000}));
}

TEST_F(RoadUpkeepTest, FollowingAChangeWithoutRangesGivesTheDefaultRange)
{
    FollowMasterChange();
    EXPECT_EQ(Ranges(), (std::vector<std::pair<double, double>>{{1000, 1200}}));
}

TEST_F(RoadUpkeepTest, PositionsOnARemovedIPTakeTheNewIPAndKeepTheirStations)
{
    AddRange(1110, 1150);
    AddTemplateChange(0, 1120);
    AlignmentPosition now = At(1100);
    MovePositionsOnIP(ips_[1], now);
    RangeRecord r{};
    PagedArrayGet(RoadModel().ranges, 1, &r);
    EXPECT_EQ(int{r.start.ip}, ips_[0]);
    EXPECT_EQ(int{r.end.ip}, ips_[0]);
    EXPECT_DOUBLE_EQ(r.start.station, 1110);
    EXPECT_EQ(TemplateChanges(0), (std::vector<double>{1120}));
}

TEST_F(RoadUpkeepTest, DeletingAStringDeletesTheStringsThatDependOnItFirst)
{
    TRoadModel& m = RoadModel();
    // Slot 1 depends on the route; 2 on 1; 3 on the route.
    for (int slot : {2, 3}) {
        StringEntry(slot).used = 1;
        StringEntry(slot).type = 1;
    }
    StringEntry(1).horizontalRef = 0;
    StringEntry(2).horizontalRef = 1;
    StringEntry(3).horizontalRef = 0;
    m.stringCount = 4;
    AddElement(1000, 1100, 0);
    AddElement(1100, 1200, 0);
    const int kept = m.ipChains[1].first;
    AddTemplateChange(1, 1050);
    m.currentString = 2;
    m.markedString = 1;
    const int highest = m.highestUsed;

    DeleteString(1);
    EXPECT_EQ(StringEntry(1).used, 0);
    EXPECT_EQ(StringEntry(2).used, 0);
    EXPECT_EQ(StringEntry(3).used, 1);
    EXPECT_EQ(StringEntry(0).used, 1);
    EXPECT_EQ(int{m.stringCount}, 2);
    EXPECT_EQ(int{m.currentString}, 0);
    EXPECT_EQ(int{m.markedString}, 0);
    EXPECT_EQ(int{m.ipChains[1].first}, 0);
    EXPECT_EQ(int{m.templateChains[1].count}, 0);
    // The element records are given back: the next records handed out are theirs.
    const int a = AllocAlignmentRecord(), b = AllocAlignmentRecord();
    EXPECT_TRUE(a == kept || b == kept);
    EXPECT_EQ(int{m.highestUsed}, highest);
    // The route's records are untouched; a free slot is left alone.
    EXPECT_EQ(int{m.ipChains[0].count}, 3);
    DeleteString(1);
    EXPECT_EQ(int{m.stringCount}, 2);
}

// The middle IP taken out: the master runs straight from the first IP to the last, 141.42 m.
// What lay on the removed IP is found again from its station (past the new end: at the end); what
// lay on another IP is left alone.
TEST_F(RoadUpkeepTest, PositionsOnATakenOutIPAreFoundAgainFromTheirStations)
{
    AddRange(1050, 1110);
    AddRange(1110, 1150);
    AddEquation(1130);
    AddTemplateChange(0, 1120);
    TRoadModel& m = RoadModel();
    const int gone = ips_[1];
    HorizIPRecord first{}, last{};
    ReadIPRecord(m.alignmentTable, ips_[0], first);
    ReadIPRecord(m.alignmentTable, ips_[2], last);
    first.next = static_cast<std::int16_t>(ips_[2]);
    last.prev = static_cast<std::int16_t>(ips_[0]);
    WriteIPRecord(m.alignmentTable, ips_[0], first);
    WriteIPRecord(m.alignmentTable, ips_[2], last);
    m.ipChains[0].count = 2;
    m.ipChains[0].current = static_cast<std::int16_t>(ips_[0]);
    ips_ = {ips_[0], ips_[2]};
    MoveIP(1, 100, 100);
    const double end = 1000 + std::hypot(100.0, 100.0);
    ASSERT_NEAR(m.masterEnd, end, 1e-9);

    RefindPositionsOnIP(gone);
    std::vector<RangeRecord> r(2);
    for (int n = 1; n <= 2; ++n) PagedArrayGet(m.ranges, n, &r[static_cast<std::size_t>(n - 1)]);
    EXPECT_EQ(int{r[0].start.ip}, ips_[0]);
    EXPECT_NEAR(r[0].start.distance, 50, 1e-9);
    for (const AlignmentPosition& p : {r[0].end, r[1].start}) {
        EXPECT_EQ(int{p.ip}, ips_[0]);
        EXPECT_EQ(p.part, 3);
        EXPECT_NEAR(p.distance, 110, 1e-9);
        EXPECT_NEAR(p.station, 1110, 1e-9);
    }
    EXPECT_NE(int{r[1].end.ip}, gone);
    EXPECT_NEAR(r[1].end.station, end, 1e-9);
    StationEquationRecord e{};
    PagedArrayGet(m.equations, 1, &e);
    EXPECT_NE(int{e.truePosition.ip}, gone);
    EXPECT_NEAR(e.truePosition.station, 1130, 1e-9);
    EXPECT_EQ(TemplateChanges(0), (std::vector<double>{1120}));
    // No position names the removed IP any more.
    FollowMasterChange();
    EXPECT_EQ(Equations(), (std::vector<double>{1130}));
    // (A lead range from the master start comes first.)
    ASSERT_EQ(Ranges().size(), 3u);
    EXPECT_NEAR(Ranges()[1].first, 1050, 1e-9);
    EXPECT_NEAR(Ranges()[2].first, 1110, 1e-9);
    EXPECT_NEAR(Ranges()[2].second, end, 1e-9);
}

TEST_F(RoadUpkeepTest, AStringHasDependantsWhenAnotherUsedStringTakesItAsReference)
{
    StringEntry(1).horizontalRef = 0;
    StringEntry(2).used = 0;
    StringEntry(2).horizontalRef = 1;
    StringEntry(3).horizontalRef = 3;
    StringEntry(3).used = 1;
    EXPECT_TRUE(HasDependentStrings(0));
    EXPECT_FALSE(HasDependentStrings(1));  // slot 2 is free
    StringEntry(2).used = 1;
    EXPECT_TRUE(HasDependentStrings(1));
    EXPECT_FALSE(HasDependentStrings(3));  // itself only
    EXPECT_FALSE(HasDependentStrings(-1));
    EXPECT_FALSE(HasDependentStrings(AlignmentCount));
}

}  // namespace
