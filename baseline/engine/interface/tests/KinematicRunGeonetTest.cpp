// A kinematic run through the exported interface: the GEONET pair with kinematic processing forced,
// loaded, planned over the files' common carrier phase, solved epoch by epoch and handed to a
// scripted host as a kinematic solution; each epoch's vector against rnx2rtkp's static fixed
// vector of the same files (the rover stood still), the figures printed.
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

namespace kinematic_run_geonet_test {

class KinematicRunGeonet : public geonet_run_test::GeonetRun {
protected:
    KinematicRunGeonet() : GeonetRun(true) {}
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
