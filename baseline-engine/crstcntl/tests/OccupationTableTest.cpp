/*
 * Checks the tables the static planner and its results rest on: the numbered occupations with
 * their queries and log, the list of stations, the baseline and point solutions, and the numbers
 * and names of result files. Most tests fill a table, directly or from segments put into the
 * database, and read it back through its access functions. The tables are reached without a handle
 * and outlive a call, so the order of build, use and free matters, and several tests check what
 * comes back before a build or after a free.
 */
#include "StaticFixture.h"

#include "baseline-engine/crblsum/mcsolssf.h"
#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/util/darray.h"

#include <filesystem>
#include <vector>

namespace static_test {

class OccupationTable : public StaticTest {};

TEST_F(OccupationTable, NumbersStationarySegmentsInFileThenSegmentOrder)
{
    // File 7 is added before file 3 and its segments are numbered first, so the order is that of
    // the files' entry and not of their ids.
    AddFile(7, 15);
    AddFile(3, 1);
    const std::int32_t a = AddSegment(7, "P1", 0, 3600);
    AddSegment(7, "P1", 3700, 4000, SEGMENT_ROVING);
    AddSegment(7, "P2", 4100, 5000, 0, true);  // flagged: left out
    const std::int32_t b = AddSegment(7, "P3", 5100, 6000, SEGMENT_KINEMATIC_STATIC);
    AddSegment(3, "P4", 0, 100, SEGMENT_CONTINUOUS);
    const std::int32_t c = AddSegment(3, "P4", 200, 900);
    // Of the six segments, the roving, the flagged and the continuous one are left out; a, b and c
    // become 1, 2 and 3.
    ASSERT_EQ(stocclst_build(), 0);
    std::int32_t n = 0;
    const StaticOccupation* table = stocclst_get_list(&n);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(table[1].segmentId, a);
    EXPECT_EQ(table[2].segmentId, b);
    EXPECT_EQ(table[2].kind, SEGMENT_KINEMATIC_STATIC);
    EXPECT_EQ(table[3].segmentId, c);
    EXPECT_FLOAT_EQ(table[1].interval, 15.0f);
    EXPECT_FLOAT_EQ(table[3].interval, 1.0f);
    EXPECT_DOUBLE_EQ(table[3].start.seconds, 200);
    EXPECT_DOUBLE_EQ(table[3].stop.seconds, 900);
    EXPECT_EQ(stocclst_find_segment(c), 3);
    EXPECT_EQ(stocclst_find_segment(c + 1000), -1);
    EXPECT_EQ(stocclst_segment_id(2), b);
    // With three occupations, 4 is one past the end and 0 is the unused entry of the table.
    EXPECT_EQ(statqry_segment_of(4), -1);
    EXPECT_EQ(statqry_segment_of(0), -1);

    OccupationInfo info{};
    ASSERT_EQ(statqry_occupation_info(3, &info), 0);
    EXPECT_EQ(info.number, 3);
    EXPECT_STREQ(info.station, "P4");
    EXPECT_EQ(info.fileId, 3);
    EXPECT_EQ(statqry_occupation_info(4, &info), -1);
    EXPECT_EQ(statqry_occupation_info(0, &info), -1);

    stocclst_free();
    EXPECT_EQ(stocclst_get_list(&n), nullptr);
    // The count is set even when there is no table, so a loop over 1..n does nothing then.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(stocclst_segment_id(1), -1);
    EXPECT_EQ(statqry_occupation_info(1, &info), -1);
}

TEST_F(OccupationTable, GrowsPastSixtyFourKeepingEarlierNumbers)
{
    AddFile(1, 1);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 65; ++i) ids.push_back(AddSegment(1, "P", i * 10.0, i * 10.0 + 5));
    ASSERT_EQ(stocclst_build(), 0);
    std::int32_t n = 0;
    const StaticOccupation* table = stocclst_get_list(&n);
    ASSERT_EQ(n, 65);
    // 65 occupations pass the first room of 64, and one more step of STOCCLST_GROWTH makes 128.
    // Growing may move the table, so the pointer is fetched after the build.
    EXPECT_EQ(stocclst_capacity(), 128);
    for (int i = 0; i < 65; ++i) EXPECT_EQ(table[i + 1].segmentId, ids[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(stocclst_find_segment(ids[64]), 65);
}

TEST_F(OccupationTable, StationListGathersOccupationsOnceInVisitOrder)
{
    AddFile(1);
    AddFile(2);
    AddSegment(1, "BASE", 0, 3600);
    AddSegment(1, "R1", 4000, 5000);
    AddSegment(2, "BASE", 4000, 5000);
    AddSegment(2, "base", 6000, 7000);  // names are compared exactly
    ASSERT_EQ(stocclst_build(), 0);
    EXPECT_EQ(statstn_add_occupation(1), -1);  // no list yet
    ASSERT_EQ(statstn_create(), 0);
    // 3 opens BASE and 1 joins it behind; the second 3 succeeds but adds nothing; 2 opens R1, and
    // 4 opens base as a station apart. Stations and occupations thus stand in the order of
    // arrival, not of number.
    for (int o : {3, 1, 3, 2, 4}) ASSERT_EQ(statstn_add_occupation(o), 0);
    EXPECT_EQ(statstn_add_occupation(5), -1);
    EngineList* list = statstn_get_list();
    std::vector<std::string> names;
    std::vector<std::vector<int>> occupations;
    for (auto* s = static_cast<StationOccupations*>(list_first(list, sizeof(StationOccupations))); s;
         s = static_cast<StationOccupations*>(list_next(list, sizeof(StationOccupations)))) {
        names.emplace_back(s->name);
        occupations.emplace_back();
        for (ListNode* n = s->occupations->head; n; n = n->next)
            occupations.back().push_back(static_cast<OccupationEntry*>(n->data)->number);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BASE", "R1", "base"}));
    EXPECT_EQ(occupations, (std::vector<std::vector<int>>{{3, 1}, {2}, {4}}));
    statstn_free();
    EXPECT_EQ(statstn_get_list(), nullptr);
}

TEST_F(OccupationTable, TheOccupationLogListsEachOccupationWithItsFile)
{
    AddFile(5, 15, "/Data/Job/BASE0010.DAT");
    AddSegment(5, "BASE", 3600, 7200.75);
    ASSERT_EQ(statnet_log_occupations(), -1);  // no table
    ASSERT_EQ(stocclst_build(), 0);
    // The list is written at level 9, so the log is opened at that level.
    OpenLog(9);
    ASSERT_EQ(statnet_log_occupations(), 0);
    log_close();
    char start[32], stop[32];
    format_time_text(start, 2000, 3600, 48);
    format_time_text(stop, 2000, 7200.75, 48);
    // The seconds in brackets are cut, not rounded: 7200.75 gives 7200. The path appears in lower
    // case although the file was added in mixed case.
    const std::string expected = std::string("\nOccupation List:\n") + "Occupation: 1\n" +
                                 "Segment ID: " + std::to_string(stocclst_segment_id(1)) + "    Segment Type: 0\n" +
                                 "Start time: " + start + "  (2000 3600)\n" + "Stop time: " + stop +
                                 "  (2000 7200)\n" + "CDB ID: 5\n" + "CDB: /data/job/base0010.dat\n" +
                                 "Station Name: BASE\n\n";
    EXPECT_EQ(LogText(), expected);
}

// ---- solution tables

class SolutionTables : public StaticTest {};

TEST_F(SolutionTables, AnEmptyPlanLeavesNoTableAndAFullTableGrows)
{
    ASSERT_EQ(stblsol_init_list(1, 0), 0);
    // Starts at -1 so that the 0 shows the call has written the count.
    std::int32_t n = -1;
    EXPECT_EQ(stblsol_get_list(&n), nullptr);
    EXPECT_EQ(n, 0);
    // Without a table no solution was planned: adding one is refused.
    EXPECT_EQ(stblsol_add(1, 2, 99, 499, 1), -1);
    EXPECT_EQ(stblsol_get_list(&n), nullptr);
    // Nothing is lost when more solutions come than were planned.
    ASSERT_EQ(stblsol_init_list(1, 1), 0);
    // One solution is planned and 25 are added; the last, i = 24, has stored id 100 + 24 = 124 and
    // number 500 + 24 = 524.
    for (int i = 0; i < 25; ++i) ASSERT_EQ(stblsol_add(1, 2, 100 + i, 500 + static_cast<std::uint32_t>(i), i == 0), 0);
    const StaticSolution* table = stblsol_get_list(&n);
    ASSERT_EQ(n, 25);
    EXPECT_GE(stblsol_capacity(), 25);
    EXPECT_EQ(table[24].storedId, 124);
    EXPECT_EQ(table[24].number, 524u);
    EXPECT_EQ(table[0].firstInGroup, 1);
    EXPECT_EQ(table[3].valid, 1);
    // A sized table is emptied by every init and keeps its room without grow.
    ASSERT_EQ(stblsol_init_list(1, 3), 0);
    EXPECT_EQ(stblsol_capacity(), 3);
    ASSERT_EQ(stblsol_add(1, 2, 7, 8, 0), 0);
    // The first argument 0 asks for no growth: the table of 3 is emptied but not reduced, though 0
    // solutions are planned.
    ASSERT_EQ(stblsol_init_list(0, 0), 0);
    stblsol_get_list(&n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(stblsol_capacity(), 3);
}

TEST_F(SolutionTables, PointsGrowByTenAndReplaceOrAccumulateByChoice)
{
    auto point = [](const char* station, std::int32_t file, std::uint32_t number) {
        PointPosition p{};
        std::snprintf(p.station, sizeof p.station, "%s", station);
        p.fileId = file;
        p.number = number;
        p.position.qualityClass = 90;
        return p;
    };
    auto AddPoint = [](const PointPosition& p) { return stblsol_point_add(&p); };
    current_controls()->StaticNetwork = 2;
    // Ten points fill the first room of 10; the eleventh raises it to 20.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(AddPoint(point(("S" + std::to_string(i)).c_str(), i, 1000 + i)), 0);
    EXPECT_EQ(stblsol_point_capacity(), 10);
    ASSERT_EQ(AddPoint(point("S10", 10, 1010)), 0);
    EXPECT_EQ(stblsol_point_capacity(), 20);
    EXPECT_EQ(stblsol_point_count(), 11);
    // Choices 1 to 5 replace by station; choice 0 accumulates.
    ASSERT_EQ(AddPoint(point("S3", 33, 2003)), 0);
    EXPECT_EQ(stblsol_point_count(), 11);
    PointPosition got{};
    // The replacement took the old entry's place: index 3 is still S3, now with file 33.
    ASSERT_EQ(stblsol_point_get(3, &got), 0);
    EXPECT_EQ(got.fileId, 33);
    current_controls()->StaticNetwork = 0;
    ASSERT_EQ(AddPoint(point("S3", 34, 2004)), 0);
    EXPECT_EQ(stblsol_point_count(), 12);
    // Indexes run from 0 to 11 here, so 12 and -1 are refused.
    EXPECT_EQ(stblsol_point_get(12, &got), -1);
    EXPECT_EQ(stblsol_point_get(-1, &got), -1);

    // Removing deletes the point's result file; an entry not in the table deletes nothing.
    const std::string file = Path("00002004.sst"), other = Path("00001005.sst");
    std::ofstream(file) << "x";
    std::ofstream(other) << "x";
    EXPECT_EQ(stblsol_point_remove(34, "S3"), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(stblsol_point_count(), 11);
    // Station and file id have to match together. S5 has file 5, not 99, so nothing is removed,
    // and that still counts as success.
    EXPECT_EQ(stblsol_point_remove(99, "S5"), 0);
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(stblsol_point_count(), 11);
    EXPECT_EQ(stblsol_point_remove(5, nullptr), -1);
    ASSERT_EQ(stblsol_point_get(4, &got), 0);
    EXPECT_STREQ(got.station, "S4");
    PointPosition* table = nullptr;
    EXPECT_EQ(stblsol_point_list(&table), 11);
    EXPECT_EQ(stblsol_point_list(nullptr), -1);
    stblsol_point_reset();
    EXPECT_EQ(stblsol_point_count(), 0);
}

TEST_F(SolutionTables, NumbersFollowTheBaseAndPassOverExistingResultFiles)
{
    // The last three digits of the process number times 1000: 1234 gives 234 * 1000, and 1000
    // gives 0.
    EXPECT_EQ(stblsol_base_for_process(1234), 234000);
    EXPECT_EQ(stblsol_base_for_process(1000), 0);
    stblsol_set_number_base(stblsol_base_for_process(1234));
    EXPECT_EQ(stblsol_next_solution_id(), 234001u);
    // Another run left 234003: that number is not handed out again.
    std::ofstream(Path("00234003.sst")) << "x";
    EXPECT_EQ(stblsol_next_solution_id(), 234002u);
    EXPECT_EQ(stblsol_next_solution_id(), 234004u);
    // The counter is not reset by a new base.
    stblsol_set_number_base(5000);
    // The counter stands at 4 after 234004, so the next number is 5000 + 5.
    EXPECT_EQ(stblsol_next_solution_id(), 5005u);
}

TEST_F(SolutionTables, ResultFileNamesComeFromTheTablesThatKnowTheNumber)
{
    char path[512];
    EXPECT_EQ(mcsolssf_file_name(1234, path, sizeof path), -1);
    ASSERT_EQ(stblsol_init_list(1, 1), 0);
    ASSERT_EQ(stblsol_add(1, 2, 10, 1234, 1), 0);
    PointPosition p{};
    std::snprintf(p.station, sizeof p.station, "P");
    // Nine digits: the padding to eight widens short numbers but does not cut long ones.
    p.number = 123456789;
    ASSERT_EQ(stblsol_point_add(&p), 0);
    ASSERT_EQ(mcsolssf_file_name(1234, path, sizeof path), 0);
    EXPECT_EQ(std::string(path), dir.path() + "/00001234.sst");
    ASSERT_EQ(mcsolssf_file_name(123456789, path, sizeof path), 0);
    EXPECT_EQ(std::string(path), dir.path() + "/123456789.sst");
    // A buffer that cannot take the path.
    EXPECT_EQ(mcsolssf_file_name(1234, path, static_cast<int>(dir.path().size() + 5)), -1);
    // The kinematic table's answer.
    ferrix_seams().kinvect_knows_number = [](std::uint32_t n) { return n == 77 ? 1 : 0; };
    EXPECT_EQ(mcsolssf_file_name(77, path, sizeof path), 0);
    EXPECT_EQ(mcsolssf_file_name(78, path, sizeof path), -1);
}

TEST(ResultNameMap, KeepsTheFirstValueAndChecksTheBuffer)
{
    // The map outlives a test and no fixture resets it, so it is cleared at both ends.
    ssfname_map_clear();
    char buffer[16];
    EXPECT_EQ(ssfname_map_find("00000001.sst", buffer, sizeof buffer), nullptr);
    EXPECT_EQ(ssfname_map_add("00000001.sst", "/host/a.ssf"), 0);
    EXPECT_EQ(ssfname_map_add("00000001.sst", "/host/b.ssf"), 0);
    EXPECT_EQ(ssfname_map_add(nullptr, "x"), -1);
    EXPECT_EQ(ssfname_map_add("k", nullptr), -1);
    ASSERT_NE(ssfname_map_find("00000001.sst", buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "/host/a.ssf");
    EXPECT_EQ(ssfname_map_find("00000002.sst", buffer, sizeof buffer), nullptr);
    // The value would not fit: nothing is written past the buffer.
    char small[8] = "keep";
    // The value "/host/a.ssf" takes 11 characters and a terminator, more than the 8 of small; the
    // buffer keeps its old text.
    EXPECT_EQ(ssfname_map_find("00000001.sst", small, sizeof small), nullptr);
    EXPECT_STREQ(small, "keep");
    EXPECT_EQ(ssfname_map_find("00000001.sst", nullptr, 10), nullptr);
    ssfname_map_clear();
    EXPECT_EQ(ssfname_map_find("00000001.sst", buffer, sizeof buffer), nullptr);
    EXPECT_EQ(ssfname_map_add("00000001.sst", "/host/c.ssf"), 0);
    ASSERT_NE(ssfname_map_find("00000001.sst", buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "/host/c.ssf");
    ssfname_map_clear();
}

}  // namespace static_test

namespace static_test {

TEST_F(SolutionTables, PointPositionsSeedTheirStations)
{
    AddFile(1);
    // The segment puts station P1 into the database; seeding needs the station to be there.
    AddSegment(1, "P1", 0, 100);
    PointPosition p{};
    std::snprintf(p.station, sizeof p.station, "P1");
    p.position.qualityClass = 90;
    p.position.x = 4000000.0;
    p.position.y = 500000.0;
    p.position.z = 4900000.0;
    ASSERT_EQ(stblsol_point_add(&p), 0);
    ASSERT_EQ(statnet_seed_points(), 0);
    PositionRecord solved{};
    ASSERT_EQ(mcdbutil_station_solved("P1", &solved), 0);
    EXPECT_DOUBLE_EQ(solved.x, 4000000.0);
    // A point whose station the database does not hold fails the seeding.
    std::snprintf(p.station, sizeof p.station, "NONE");
    // Choice 0 appends, so P1 stays in the table and the unknown NONE alone makes the seeding
    // fail.
    current_controls()->StaticNetwork = 0;
    ASSERT_EQ(stblsol_point_add(&p), 0);
    EXPECT_EQ(statnet_seed_points(), -1);
}

}  // namespace static_test
