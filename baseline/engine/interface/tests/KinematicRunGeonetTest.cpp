// A kinematic run through the exported interface: the GEONET pair with kinematic processing forced,
// loaded, planned over the files' common carrier phase, initialised on the fly, solved epoch by
// epoch and handed to a scripted host as a kinematic solution; each epoch's vector against
// rnx2rtkp's kinematic (-p 2, fix-and-hold) epoch of the same files and settings, the figures
// printed.
#include "GeonetRunFixture.h"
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
#include <vector>

namespace kinematic_run_geonet_test {

class KinematicRunGeonet : public geonet_run_test::GeonetRun {
protected:
    KinematicRunGeonet() : GeonetRun(true) {}
};

TEST_F(KinematicRunGeonet, ThePairIsSolvedEpochByEpochAndHandedOverAsAKinematicSolution)
{
    std::vector<geonet_oracle::RtklibEpoch> rtk;
    // Times to the microsecond: rnx2rtkp's epoch is the rover's observation time (its time tag
    // less its clock offset).
    if (!geonet_oracle::RtklibEpochs(2, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), &rtk,
                                     "out-timendec=6\n"))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    const LRESULT exitCode = Run({files[0].dat, files[1].dat});
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(exitCode, 0) << log;
    // Initialised on the fly: no line of a vector that could not be initialised.
    EXPECT_EQ(log.find("could not be initialised"), std::string::npos) << log;
    // The vector over the common hour (0759 the base by the files' order), one kinematic span.
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1) << log;
    const FerrixSolution* solution = host.solutions().back();
    EXPECT_EQ(solution->kind, 2);
    ASSERT_EQ(solution->rowCount, std::min(files[0].epochs, files[1].epochs));
    for (int i = 0; i < solution->rowCount; ++i) {
        const FerrixSolutionRow& r = solution->rows[i];
        EXPECT_EQ(r.kind, 2);
        EXPECT_STREQ(r.firstStation, "0759");
        // The epochs of the 30 s grid: the rover's observation times, which its clock keeps within
        // half a millisecond of it (the time tags drift by milliseconds from the grid).
        GpsTime grid = files[0].start;
        gps_time_add(&grid, 30.0 * i);
        EXPECT_NEAR(gps_time_diff(&r.start, &grid), 0.0, 0.0006) << i;
    }
    // Each rnx2rtkp epoch against the engine's row of the same grid epoch; rnx2rtkp's base is at
    // its header position, so vectors (rover minus base) are compared.
    std::vector<double> errors;
    for (const auto& e : rtk) {
        const double t = (e.week - files[0].start.week) * 604800.0 + e.seconds - files[0].start.seconds;
        const long i = std::lround(t / 30.0);
        ASSERT_NEAR(t, 30.0 * i, 0.001);
        ASSERT_TRUE(i >= 0 && i < solution->rowCount) << e.seconds;
        // The same observation time (the clock term is kept in whole microseconds).
        const GpsTime rtkTime{static_cast<std::int16_t>(e.week), {}, e.seconds};
        EXPECT_NEAR(gps_time_diff(&solution->rows[i].start, &rtkTime), 0.0, 3e-6) << e.seconds;
        const double expected[3] = {e.xyz[0] - files[0].x, e.xyz[1] - files[0].y, e.xyz[2] - files[0].z};
        double d = 0;
        for (int k = 0; k < 3; ++k) d += std::pow(solution->rows[i].vector[k] - expected[k], 2);
        errors.push_back(std::sqrt(d));
    }
    // rnx2rtkp leaves out few of the hour's epochs.
    EXPECT_GE(errors.size(), static_cast<std::size_t>(0.95 * solution->rowCount));
    std::sort(errors.begin(), errors.end());
    const double p95 = errors[static_cast<std::size_t>(0.95 * (errors.size() - 1))];
    std::printf("kinematic epochs - rnx2rtkp -p 2 epochs (%zu of %d): median %.3f m, 95 %% %.3f m, largest %.3f m\n",
                errors.size(), solution->rowCount, errors[errors.size() / 2], p95, errors.back());
    EXPECT_LT(p95, 0.02);
    // The result file read back by the point solution reader.
    FerrixCkQualityStats stats{};
    EXPECT_GT(ferrix_GetCKQualityStats(Path(solution->resultFile).c_str(), 1, &stats), 0);
    EXPECT_EQ(std::filesystem::current_path().string(), folder);
}

// An epoch is handed over fixed only where its geometry holds the fix. In the hour's last minutes
// the PDOP climbs past the style's limit of 10 (22 to 33) and the epochs there lie 8 to 15 cm off
// rnx2rtkp's: they are float, every fixed epoch stays within 30 mm of rnx2rtkp's. With a limit no
// epoch meets, none is fixed.
TEST_F(KinematicRunGeonet, EpochsPastThePdopLimitAreHandedOverFloat)
{
    std::vector<geonet_oracle::RtklibEpoch> rtk;
    if (!geonet_oracle::RtklibEpochs(2, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), &rtk,
                                     "out-timendec=6\n"))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    ASSERT_EQ(ferrix_GetControls()->PDOPCutoff, 10);
    ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0) << suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1);
    const FerrixSolution* solution = host.solutions().back();
    int fixed = 0, floatAtTheEnd = 0;
    for (int i = 0; i < solution->rowCount; ++i) {
        const FerrixSolutionRow& r = solution->rows[i];
        if (r.solutionType == 4) ++fixed;
        if (r.solutionType == 3 && r.start.seconds > files[0].start.seconds + 3400) ++floatAtTheEnd;
        for (const auto& e : rtk) {
            // The same observation time (to the microsecond).
            if (e.week != r.start.week || std::fabs(e.seconds - r.start.seconds) > 1e-5 || r.solutionType != 4) continue;
            const double base[3] = {files[0].x, files[0].y, files[0].z};
            double d = 0;
            for (int k = 0; k < 3; ++k) d += std::pow(r.vector[k] - (e.xyz[k] - base[k]), 2);
            EXPECT_LT(std::sqrt(d), 0.03) << r.start.seconds;
        }
    }
    EXPECT_GE(fixed, solution->rowCount - 10);
    EXPECT_GE(floatAtTheEnd, 4);

    auto_control_t c = *ferrix_GetControls();
    c.PDOPCutoff = 1;
    ASSERT_EQ(ferrix_SetControls(&c), 0);
    ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0) << suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 2);
    const FerrixSolution* strict = host.solutions().back();
    ASSERT_EQ(strict->rowCount, solution->rowCount);
    for (int i = 0; i < strict->rowCount; ++i) EXPECT_NE(strict->rows[i].solutionType, 4) << i;
}

}  // namespace kinematic_run_geonet_test
