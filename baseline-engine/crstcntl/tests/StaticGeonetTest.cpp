// The GEONET pair planned and processed end to end with the engine's estimator: the one planned
// baseline stores the same solution as the estimator's entry gives on the same data, and its
// result file carries an index and reads back as a solution detail.
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/crstcntl/statsv.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/crstcntl/stocclst.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/tests/EstimatorRunSeams.h"
#include "baseline-engine/mcdb/mcdbplan.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/output/ssfout.h"
#include "base/mirfex/Mirfex.h"
#include "testing/FerrixGeonetPair.h"

#include <cmath>

namespace static_geonet_test {

// The tests change the process-wide controls, so a copy is held in kept and put back in TearDown.
class StaticGeonet : public suite_testing::FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the code below would go on with files that may not be filled in.
        if (HasFatalFailure()) return;
        ASSERT_EQ(MirfexLoadCatalogue((std::string(SUITE_SOURCE_DIR) + "/resources/catalogues").c_str()), 0);
        InstallEstimatorRunSeams();
        amb_reset_state();
        static_estimator_reset();
        statnet_free_all();
        log_open(0);
        ProjInfoBlock block{};
        block.projectId = 1;
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s/", dir.path().c_str());
        projinfo_free_all();
        projinfo_set(&block);
        // Copied by value before the first change, because c below points at the same record.
        kept = *current_controls();
        auto* c = current_controls();
        // The window is the time both files cover: the later of the two starts and the earlier of
        // the two ends. Spans of 0 to 100 s and 30 to 120 s would give 30 to 100 s.
        c->StartTime = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        c->StopTime = gps_time_diff(&files[0].end, &files[1].end) < 0 ? files[0].end : files[1].end;
        c->StaticNetwork = 2;
        c->MinOccupationTime = 0;
        c->FinalSolnType = 8;
        // With 0 a float result does not open the question whether to stop, which nobody would
        // answer here.
        c->StopOnFloatFinalSolution = 0;
        c->RefCoordSeedingEnable = 0;
        c->Ephemeris = 0;
        c->ElevationMask = 15;
        c->EstimatedZDelayInterval = 0;
    }
    void TearDown() override
    {
        statnet_free_all();
        stblsol_reset_state();
        static_estimator_reset();
        ssfout_install_seams();
        set_current_controls(&kept);
        MirfexUnloadCatalogue();
        FerrixGeonetPair::TearDown();
    }
    auto_control_t kept{};
};

TEST_F(StaticGeonet, OnePlannedBaselineStoresTheEstimatorsSolutionWithAnIndexedResultFile)
{
    ASSERT_EQ(stocclst_build(), 0);
    std::int32_t n = 0;
    stocclst_get_list(&n);
    ASSERT_EQ(n, 2);
    ASSERT_EQ(statnet_plan(), 0);
    ASSERT_EQ(stblsol_planned_count(), 1);
    // Taken as a copy, so the comparison after the run does not depend on the planning tables.
    const StaticBaseline planned = *statqry_group_baseline(stblsol_group(0)->baselines, 0);
    OccupationInfo from{}, to{};
    ASSERT_EQ(statqry_occupation_info(planned.from, &from), 0);
    ASSERT_EQ(statqry_occupation_info(planned.to, &to), 0);

    // The estimator's entry on the same files and span first; its solution is kept in memory and
    // taken out of the database, which is then as before.
    std::uint32_t direct = 0;
    std::int32_t produced = 0;
    const auto* c = current_controls();
    // The number 5000 also names the result file, 00005000.sst, and stays clear of 1001, which the
    // planned run takes further down.
    ASSERT_EQ(static_estimator().process_baseline(5000, c->StartTime, c->StopTime, static_cast<std::uint32_t>(from.fileId),
                                                  static_cast<std::uint32_t>(to.fileId), 0.0, &direct, &produced),
              0);
    ASSERT_EQ(produced, 1);
    LoadedSolution* b = mcdbsolo_load(static_cast<std::int32_t>(direct));
    ASSERT_NE(b, nullptr);
    // Summary and vector are copied out because mcdbsolo_free releases the loaded solution. The
    // count is checked before vectors[0] is read.
    const SolutionSummary expected = b->summary;
    ASSERT_GE(expected.vectorCount, 1);
    const LoadedVector expectedVector = b->vectors[0];
    mcdbsolo_free(b);
    SolutionDetail* directDetail = ssfdtl_read(Path("00005000.sst").c_str(), 1, 0);
    ASSERT_NE(directDetail, nullptr);
    const std::int16_t directType = directDetail->solution_type;
    ssfdtl_free(directDetail);
    // The delete is needed for the run below: statnet_process skips a pair that already holds a
    // stored solution, so nothing would be solved.
    ASSERT_EQ(mcdbsol_delete(-1), 0);

    ASSERT_EQ(stblsol_init_list(1, 0), 0);
    // Numbers start one above the base, so the first solution is 1001 and its file 00001001.sst.
    stblsol_set_number_base(1000);
    ASSERT_EQ(statnet_process(), 0) << suite_testing::readFile(Path("ferrix.log"));
    std::int32_t count = 0;
    const StaticSolution* table = stblsol_get_list(&count);
    ASSERT_EQ(count, 1);
    const StaticSolution run = table[0];
    EXPECT_EQ(run.number, 1001u);
    // The from end must be the planned one. With the ends swapped the vector would point the other
    // way and its components could not match the direct solution.
    EXPECT_EQ(run.from, planned.from);
    ASSERT_GT(run.storedId, 0);
    EXPECT_EQ(mcdbsol_is_fixed(static_cast<std::uint32_t>(run.storedId)), 1);
    LoadedSolution* a = mcdbsolo_load(run.storedId);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->summary.type, expected.type);
    EXPECT_FLOAT_EQ(a->summary.ratio, expected.ratio);
    EXPECT_FLOAT_EQ(a->summary.varianceFactor, expected.varianceFactor);
    ASSERT_GE(a->summary.vectorCount, 1);
    // Both runs work on the same files, window and order of ends, so the components have to agree
    // to 1e-9 and not merely to survey accuracy.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a->vectors[0].deltaXyz[k], expectedVector.deltaXyz[k], 1e-9) << k;
    mcdbsolo_free(a);

    // The result file: indexed, and read back.
    const std::string path = Path("00001001.sst");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    SsfIndex index{};
    ASSERT_EQ(ssfindex_read(f, &index), 0);
    std::fclose(f);
    // Starts at -1, so a lookup that reports success without setting the offset fails the check
    // for a positive value.
    std::int32_t offset = -1;
    EXPECT_EQ(ssfindex_lookup(&index, SSF_SOLUTION, 1, &offset), 0);
    EXPECT_GT(offset, 0);
    ssfindex_free(&index);
    SolutionDetail* detail = ssfdtl_read(path.c_str(), 1, 0);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->solution_type, directType);
    ssfdtl_free(detail);
}

}  // namespace static_geonet_test
