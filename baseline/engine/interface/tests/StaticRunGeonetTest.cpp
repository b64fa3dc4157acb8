// A real static run through the exported interface: the GEONET pair loaded, planned, solved and
// handed to a scripted host, against rnx2rtkp's static fixed solution on the same RINEX files.
#include "baseline/engine/crauto/blpcntl.h"
#include "baseline/engine/estimator/ambmngr.h"
#include "baseline/engine/estimator/ambvalue.h"
#include "baseline/engine/estimator/ferrixstat.h"
#include "baseline/engine/estimator/ferrixutil.h"
#include "baseline/engine/estimator/tests/GeonetOracle.h"
#include "baseline/engine/interface/ferrixcomm.h"
#include "baseline/engine/interface/ferrixctl.h"
#include "baseline/engine/interface/ferrixdir.h"
#include "baseline/engine/mcdb/mcdbload.h"
#include "components/mirfex/Mirfex.h"
#include "testing/FerrixGeonetPair.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace static_run_geonet_test {

// SetUp changes settings that outlive one test (the controls, directories 3 and 5, the
// unpositioned wait and the loaded catalogue), and TearDown puts them back or unloads them before
// the base class cleans up. Anything new that SetUp changes needs its counterpart there, or later
// tests in the same process inherit it.
class StaticRunGeonet : public suite_testing::FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a pair that was not prepared.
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
        // Remembered so that the test can show at its end that a whole run leaves the working
        // directory of the process as it was.
        folder = std::filesystem::current_path().string();
        const std::string slot = dir.path() + "/";
        ferrix_SetDirectory(3, slot.c_str());
        ferrix_SetDirectory(5, slot.c_str());
        mcdbutil_set_unpositioned_wait(0);
        // The controls start from the defaults rather than from those in force, so settings left
        // by other tests cannot alter the solution compared here.
        auto_control_t c = *ferrix_GetDefaultControlsPtr();
        c.StaticNetwork = 2;
        c.MinOccupationTime = 0;
        c.FinalSolnType = 8;
        c.StopOnFloatFinalSolution = 0;
        c.RefCoordSeedingEnable = 0;
        c.Ephemeris = 0;
        c.ElevationMask = 15;
        c.EstimatedZDelayInterval = 0;
        // The copy must be taken before ferrix_SetControls replaces the controls, since TearDown
        // hands it back.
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
        // Taken before the start, so that only a notification sent after this point ends the wait;
        // one from an earlier run is already in the count.
        const int before = host.count(FERRIX_RUN_FINISHED);
        FerrixSession* s = ferrix_CreateSession();
        for (std::size_t i = 0; i < paths.size(); ++i)
            ferrix_SessionAddFile(s, paths[i].c_str(), static_cast<std::int32_t>(i + 1));
        // A zero here only means that the run was accepted. Its outcome comes later, through the
        // notifications pumped below.
        EXPECT_EQ(ferrix_Process(host.window(), s), 0);
        // Both conditions are needed: the notification brings the exit code, while
        // ferrix_run_active tells when the engine has let go of the run, and the session is
        // deleted right after.
        EXPECT_TRUE(host.pumpUntil([&] { return host.count(FERRIX_RUN_FINISHED) > before && !ferrix_run_active(); },
                                   300000));
        ferrix_DeleteSession(s);
        // This value stays when no finish notification arrived, so the caller's comparison with 0
        // fails. Otherwise the loop leaves the value of the last one.
        LRESULT code = -1000;
        for (const auto& n : host.notifications())
            if (n.code == FERRIX_RUN_FINISHED) code = n.value;
        return code;
    }
    auto_control_t kept{};
    std::string folder;
};

TEST_F(StaticRunGeonet, ThePairIsSolvedFixedAndHandedOverWithRnx2rtkpsVector)
{
    double fixed[3], mean[3];
    // The second file is given first, as the rover, and the first file is the base, so the fixed
    // position belongs to files[1].
    if (!geonet_oracle::Rtklib(3, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), mean, fixed))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    // Subtracting the known position of files[0] turns that position into a vector from the first
    // station to the second.
    const double expected[3] = {fixed[0] - files[0].x, fixed[1] - files[0].y, fixed[2] - files[0].z};

    const int handed = host.count(FERRIX_SOLUTION);
    const LRESULT exitCode = Run({files[0].dat, files[1].dat});
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(exitCode, 0) << log;
    ASSERT_EQ(host.count(FERRIX_SOLUTION), handed + 1) << log;
    const FerrixSolution* solution = host.solutions().back();
    ASSERT_EQ(solution->rowCount, 1);
    const FerrixSolutionRow& row = solution->rows[0];
    // The engine may report the baseline in either direction. A row starting at 0759 is compared
    // as it stands and one starting at the other station is negated, so a component of -120.5
    // becomes 120.5 before the comparison.
    const double sign = std::string(row.firstStation) == "0759" ? 1.0 : -1.0;
    double worst = 0;
    for (int k = 0; k < 3; ++k) {
        const double d = sign * row.vector[k] - expected[k];
        worst = std::max(worst, std::fabs(d));
        // Each component has its own limit of 5 mm; a failure prints its index and does not stop
        // the others from being checked.
        EXPECT_LT(std::fabs(d), 0.005) << k;
    }
    std::printf("engine vector - rnx2rtkp: largest %.4f m, ratio %.2f, type %d\n", worst, solution->valueE,
                solution->solutionType);
    EXPECT_EQ(solution->solutionType, 4);  // fixed
    EXPECT_GE(solution->valueE, 3.0);      // the ratio test passed
    EXPECT_EQ(solution->kind, 1);
    EXPECT_NE(std::string(solution->resultFile).find(".sst"), std::string::npos);
    EXPECT_NE(log.find("Elevation mask"), std::string::npos) << log;
    EXPECT_EQ(std::filesystem::current_path().string(), folder);
}

}  // namespace static_run_geonet_test
