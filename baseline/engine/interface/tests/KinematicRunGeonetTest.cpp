// A kinematic run through the exported interface: the GEONET pair with kinematic processing forced,
// loaded, planned over the files' common carrier phase, solved epoch by epoch and handed to a
// scripted host as a kinematic solution; each epoch's vector against rnx2rtkp's static fixed
// vector of the same files (the rover stood still), the figures printed.
#include "baseline/engine/crauto/blpcntl.h"
#include "baseline/engine/crbatch/batch.h"
#include "baseline/engine/estimator/ambmngr.h"
#include "baseline/engine/estimator/ambvalue.h"
#include "baseline/engine/estimator/ferrixstat.h"
#include "baseline/engine/estimator/ferrixutil.h"
#include "baseline/engine/estimator/tests/GeonetOracle.h"
#include "baseline/engine/interface/ferrixcomm.h"
#include "baseline/engine/interface/ferrixctl.h"
#include "baseline/engine/interface/ferrixdir.h"
#include "baseline/engine/interface/ferrixres.h"
#include "baseline/engine/mcdb/mcdbload.h"
#include "components/mirfex/Mirfex.h"
#include "testing/FerrixGeonetPair.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace kinematic_run_geonet_test {

class KinematicRunGeonet : public suite_testing::FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(MirfexLoadCatalogue((std::string(SUITE_SOURCE_DIR) + "/resources/catalogues").c_str()), 0);
        estimator_install_observation_seams();
        ferrixstat_install_pass_seams();
        ferrixstat_install_sequence_seams();
        ambmngr_install_seams();
        ambvalue_install_seams();
        // The run itself this time.
        ferrixcomm_install_seams();
        setenv("DBDCORE", (std::string(SUITE_SOURCE_DIR) + "/resources/ferrix/dbd").c_str(), 1);
        folder = std::filesystem::current_path().string();
        const std::string slot = dir.path() + "/";
        ferrix_SetDirectory(3, slot.c_str());
        ferrix_SetDirectory(5, slot.c_str());
        mcdbutil_set_unpositioned_wait(0);
        batch_set_skip_file_checks(0);
        auto_control_t c = *ferrix_GetDefaultControlsPtr();
        c.StaticNetwork = 2;
        c.ForceKinematicProcessing = 1;
        c.MinOccupationTime = 0;
        c.FinalSolnType = 8;
        c.StopOnFloatFinalSolution = 0;
        c.RefCoordSeedingEnable = 0;
        c.Ephemeris = 0;
        c.ElevationMask = 15;
        c.EstimatedZDelayInterval = 0;
        kept = *ferrix_GetControls();
        ASSERT_EQ(ferrix_SetControls(&c), 0);
    }
    void TearDown() override
    {
        ferrix_SetControls(&kept);
        ferrix_SetDirectory(3, "");
        ferrix_SetDirectory(5, "");
        mcdbutil_set_unpositioned_wait(2);
        MirfexUnloadCatalogue();
        FerrixGeonetPair::TearDown();
    }
    // Runs a session of the files (keys 1, 2, ...) through ferrix_Process; the exit code of the
    // run's notification 1.
    LRESULT Run(const std::vector<std::string>& paths)
    {
        const int before = host.count(FERRIX_RUN_FINISHED);
        FerrixSession* s = ferrix_CreateSession();
        for (std::size_t i = 0; i < paths.size(); ++i)
            ferrix_SessionAddFile(s, paths[i].c_str(), static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(ferrix_Process(host.window(), s), 0);
        EXPECT_TRUE(host.pumpUntil([&] { return host.count(FERRIX_RUN_FINISHED) > before && !ferrix_run_active(); },
                                   300000));
        ferrix_DeleteSession(s);
        LRESULT code = -1000;
        for (const auto& n : host.notifications())
            if (n.code == FERRIX_RUN_FINISHED) code = n.value;
        return code;
    }
    auto_control_t kept{};
    std::string folder;
};

TEST_F(KinematicRunGeonet, ThePairIsSolvedEpochByEpochAndHandedOverAsAKinematicSolution)
{
    double fixed[3], mean[3];
    if (!geonet_oracle::Rtklib(3, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), mean, fixed))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    // The rover stood still: its static fixed vector is each epoch's.
    const double expected[3] = {fixed[0] - files[0].x, fixed[1] - files[0].y, fixed[2] - files[0].z};
    const LRESULT exitCode = Run({files[0].dat, files[1].dat});
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(exitCode, 0) << log;
    // The vector over the common hour (0759 the base by the files' order), one kinematic span.
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1) << log;
    const FerrixSolution* solution = host.solutions().back();
    EXPECT_EQ(solution->kind, 2);
    ASSERT_EQ(solution->rowCount, std::min(files[0].epochs, files[1].epochs));
    std::vector<double> errors;
    for (int i = 0; i < solution->rowCount; ++i) {
        const FerrixSolutionRow& r = solution->rows[i];
        EXPECT_EQ(r.kind, 2);
        EXPECT_STREQ(r.firstStation, "0759");
        // The epochs of the 30 s grid, the rover's clock offset removed (milliseconds).
        GpsTime grid = files[0].start;
        gps_time_add(&grid, 30.0 * i);
        EXPECT_NEAR(gps_time_diff(&r.start, &grid), 0.0, 0.02) << i;
        double e = 0;
        for (int k = 0; k < 3; ++k) e += (r.vector[k] - expected[k]) * (r.vector[k] - expected[k]);
        errors.push_back(std::sqrt(e));
    }
    std::sort(errors.begin(), errors.end());
    const double p95 = errors[static_cast<std::size_t>(0.95 * (errors.size() - 1))];
    std::printf("kinematic epochs - rnx2rtkp static fixed vector: median %.3f m, 95 %% %.3f m, largest %.3f m\n",
                errors[errors.size() / 2], p95, errors.back());
    // The result file read back by the point solution reader.
    FerrixCkQualityStats stats{};
    EXPECT_GT(ferrix_GetCKQualityStats(Path(solution->resultFile).c_str(), 1, &stats), 0);
    EXPECT_EQ(std::filesystem::current_path().string(), folder);
}

}
