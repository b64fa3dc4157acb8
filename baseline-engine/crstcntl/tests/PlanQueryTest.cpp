/*
 * Puts a few file records with known spans, paths and intervals into the fixture's database and
 * checks the queries that look across it: overall span, overlap, lookup by name, and the epoch and
 * disk estimates. The estimates depend on a plan, so that test first builds occupations from
 * segments and then plans them.
 */
#include "StaticFixture.h"

#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/mcdb/mcdbplan.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/util/darray.h"

namespace static_test {

class PlanQueries : public StaticTest {
protected:
    // A failed ASSERT here leaves only this helper, so the test itself runs on. The value 10 is
    // the epoch interval in tenths of a second, which makes it 1 s.
    void AddSpanFile(std::uint32_t id, double start, double end, const char* path = nullptr)
    {
        const std::string p = path ? path : "/data/f" + std::to_string(id) + ".dat";
        ASSERT_EQ(mccdbo_create(id, p.c_str()), id);
        const GpsTime s = At(start), e = At(end);
        const std::int32_t counters[5] = {};
        ASSERT_EQ(mccdbo_update(&s, &e, 0, 0, 0, 0, 0, 10, 0, counters, false, false), 0);
    }
};

TEST_F(PlanQueries, DatabaseSpanAndOverlappingFiles)
{
    GpsTime s{}, e{};
    ASSERT_EQ(mcdbutil_database_span(&s, &e), 0);
    EXPECT_EQ(s.week, 0);
    EXPECT_EQ(e.week, 0);
    EXPECT_EQ(mcdbutil_files_overlap(), 0);
    AddSpanFile(1, 0, 100);
    AddSpanFile(2, 200, 300);
    EXPECT_EQ(mcdbutil_files_overlap(), 0);
    AddSpanFile(3, 50, 150);  // overlaps only the first
    EXPECT_EQ(mcdbutil_files_overlap(), 1);
    // The span runs from the earliest start to the latest end. The hole from 150 to 200 s that no
    // file covers does not shorten it.
    ASSERT_EQ(mcdbutil_database_span(&s, &e), 0);
    EXPECT_DOUBLE_EQ(s.seconds, 0);
    EXPECT_DOUBLE_EQ(e.seconds, 300);
}

TEST_F(PlanQueries, FilesThatOnlyTouchOverlap)
{
    AddSpanFile(1, 0, 100);
    AddSpanFile(2, 100, 200);
    // One file ends at 100 s and the other starts there: a single shared instant counts as
    // overlap.
    EXPECT_EQ(mcdbutil_files_overlap(), 1);
}

TEST_F(PlanQueries, FilesByNameAndTheirNames)
{
    AddSpanFile(4, 0, 100, "/job/ax.dat");
    AddSpanFile(5, 0, 100, "C:\\data\\abc.dat");
    AddSpanFile(6, 0, 100, "/job/X.DAT");
    // "x.dat" also ends "/job/ax.dat", yet file 6 is found: a match has to begin right after a
    // slash or backslash, and case is ignored. So "bc.dat" below finds nothing and gives 0.
    EXPECT_EQ(mcdbutil_file_id_by_name("x.dat"), 6u);
    EXPECT_EQ(mcdbutil_file_id_by_name("ax.dat"), 4u);
    EXPECT_EQ(mcdbutil_file_id_by_name("abc.dat"), 5u);
    EXPECT_EQ(mcdbutil_file_id_by_name("bc.dat"), 0u);
    EXPECT_EQ(mcdbutil_file_id_by_name("/job/x.dat"), 6u);
    char text[300];
    // The last argument picks the part: 0 the bare name, 1 the name with extension, 2 the stored
    // path.
    EXPECT_STREQ(mcdbutil_file_name(5, text, 0), "abc");
    EXPECT_STREQ(mcdbutil_file_name(5, text, 1), "abc.dat");
    EXPECT_STREQ(mcdbutil_file_name(5, text, 2), "C:\\data\\abc.dat");
    EXPECT_STREQ(mcdbutil_file_name(99, text, 2), "");
    EXPECT_EQ(mcdbutil_file_name(5, nullptr, 0), nullptr);
}

TEST_F(PlanQueries, EpochsOfTheLongestBaselineAndTheDiskNeed)
{
    AddFile(1, 1);
    AddFile(2, 15);
    const double here[3] = {4000000.0, 500000.0, 4900000.0}, there[3] = {4000020.0, 500000.0, 4900000.0};
    AddSegment(1, "A", 0, 3600, 0, false, here);
    AddSegment(2, "B", 0, 3600, 0, false, there);
    EXPECT_EQ(mcdbutil_max_epochs(), 0);
    ASSERT_EQ(stocclst_build(), 0);
    auto* c = current_controls();
    c->StartTime = At(0);
    c->StopTime = At(86400);
    c->MinOccupationTime = 0;
    c->StaticNetwork = 2;
    ASSERT_EQ(statnet_plan(), 0);
    // The coarser of the two intervals counts: 3600 s / 15 s = 240.
    EXPECT_EQ(mcdbutil_max_epochs(), 240);
    // A kinematic item over 1000 s of a file whose second interval is 1 s.
    ASSERT_EQ(mccdbo_create(3, "/data/k.dat"), 3u);
    const GpsTime s = At(0), e = At(86400);
    const std::int32_t counters[5] = {};
    ASSERT_EQ(mccdbo_update(&s, &e, 0, 0, 0, 0, 0, 10, 10, counters, false, false), 0);
    ferrix_seams().kinqry_plan_items = [] {
        KinPlanItem k{{3, 3}, At(0), At(1000), 2, 1};
        return std::vector<KinPlanItem>{k};
    };
    // 1000 s at 1 s gives 1000 epochs, which now exceeds the 240 of the static baseline.
    EXPECT_EQ(mcdbutil_max_epochs(), 1000);
    std::int32_t bytes = 0;
    EXPECT_EQ(mcdbutil_check_disk_for_processing(&bytes), 0);
    EXPECT_EQ(bytes, 4096 * 2 + 57344 * (1 + 2 + 1) + 1536 * 1000);
    // The static baselines are counted by the plan's trees under the network choice: under the test
    // window choice a tree holds no baselines.
    c->StaticNetwork = 0;
    EXPECT_EQ(mcdbutil_check_disk_for_processing(&bytes), 0);
    // The static baseline's 1 has become 0, so the need falls by 57344, from 1773568 to 1716224
    // bytes.
    EXPECT_EQ(bytes, 4096 * 2 + 57344 * (0 + 2 + 1) + 1536 * 1000);
}

}  // namespace static_test
