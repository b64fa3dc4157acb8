// Code solutions of the GEONET pair run end to end through the observation manager: each
// station's code position and the code baseline, compared with RTKLIB's rnx2rtkp on the same
// RINEX files (single-point and DGPS solutions, elevation mask 15 degrees).
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/observations/obsmngr.h"
#include "base/mirfex/Mirfex.h"
#include "testing/FerrixGeonetPair.h"
#include "baseline-engine/estimator/tests/GeonetOracle.h"

#include <cmath>
#include <sstream>

namespace code_solution_geonet_test {

using suite_testing::FerrixGeonetPair;

using geonet_oracle::Local;
using geonet_oracle::Rtklib;

class CodeSolutionGeonet : public FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        ASSERT_EQ(MirfexLoadCatalogue((std::string(SUITE_SOURCE_DIR) + "/resources/catalogues").c_str()), 0);
        estimator_install_observation_seams();
        ferrixstat_install_pass_seams();
        log_open(0);
        start = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        end = gps_time_diff(&files[0].end, &files[1].end) < 0 ? files[0].end : files[1].end;
        controls = *current_controls();
        controls.EstimatedZDelayInterval = 0;
        controls.ElevationMask = 15;
    }
    void TearDown() override
    {
        if (run) estimator_run_free(run);
        MirfexUnloadCatalogue();
        ionomngr_reset_state();
        test_mode_set(0);
        FerrixGeonetPair::TearDown();
    }
    // The solved position of the run's file f.
    void Solved(int f, double xyz[3])
    {
        const RunFile& file = run->files[f];
        ASSERT_GT(file.position_param, 0);
        ASSERT_LE(file.position_param + 2, run->lsq_params->rows);
        for (int k = 0; k < 3; ++k) xyz[k] = run->lsq_params->row[file.position_param - 1 + k][0];
    }
    std::string Rinex(int i) const { return files[i].obs; }
    std::string Nav(int i) const { return files[i].nav; }

    GpsTime start{}, end{};
    auto_control_t controls{};
    EstimatorRun* run = nullptr;
};

TEST_F(CodeSolutionGeonet, EachStationsCodePositionIsNearTheMeanSinglePointSolution)
{
    // The receiver code of the converted files is not in the catalogue: the observations take the
    // noise models of its "unknown" receiver (zero variances would reject every observation).
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i].marker);
        double oracle[3];
        if (!Rtklib(0, Rinex(i) + " " + Nav(i), dir.path(), oracle))
            GTEST_SKIP() << "rnx2rtkp is not installed";
        const RunPair pair{0, files[i].id};
        run = estimator_run_create(&controls, start, end, 0, 1, &pair, RUN_MODE_STATIC, 0.0, 3);
        ASSERT_NE(run, nullptr) << mcdb_last_error() << "\n" << suite_testing::readFile(Path("ferrix.log"));
        ASSERT_EQ(ferrixstat_code_pass(run, 0, 0, 100, 1), 0) << suite_testing::readFile(Path("ferrix.log"));
        double xyz[3];
        Solved(0, xyz);
        const double d[3] = {xyz[0] - oracle[0], xyz[1] - oracle[1], xyz[2] - oracle[2]};
        double neu[3];
        Local(oracle, d, neu);
        std::printf("station %s: code position - rnx2rtkp single mean: N %.3f E %.3f U %.3f m\n",
                    files[i].marker.c_str(), neu[0], neu[1], neu[2]);
        EXPECT_LT(std::hypot(neu[0], neu[1]), 1.5);
        EXPECT_LT(std::fabs(neu[2]), 3.0);
        estimator_run_free(run);
        run = nullptr;
    }
}

TEST_F(CodeSolutionGeonet, CodeBaselineIsNearTheDgpsAndTheFixedSolutions)
{
    // rnx2rtkp takes the rover first and the base second.
    const std::string pair = Rinex(1) + " " + Rinex(0) + " " + Nav(0);
    double dgps[3], fixedMean[3], fixed[3];
    if (!Rtklib(1, pair, dir.path(), dgps) || !Rtklib(3, pair, dir.path(), fixedMean, fixed))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    const RunPair runPair{files[0].id, files[1].id};
    run = estimator_run_create(&controls, start, end, files[0].id, 1, &runPair, RUN_MODE_STATIC, 0.0, 5);
    ASSERT_NE(run, nullptr) << mcdb_last_error() << "\n" << suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(ferrixstat_code_pass(run, 0, 0, 100, 1), 0) << suite_testing::readFile(Path("ferrix.log"));
    double rover[3];
    Solved(1, rover);
    // The run's base is the station's position in the database, a metre from the RINEX header
    // position rnx2rtkp was given: the baselines are compared.
    const EngineMatrix* base = run->files[0].apriori_vector;
    ASSERT_NE(base, nullptr);
    const double header[3] = {files[0].x, files[0].y, files[0].z};
    struct Oracle {
        const char* name;
        const double* xyz;
    };
    for (const Oracle& o : {Oracle{"DGPS mean", dgps}, Oracle{"fixed static", fixed}}) {
        SCOPED_TRACE(o.name);
        double d[3];
        for (int k = 0; k < 3; ++k) d[k] = (rover[k] - base->row[k][0]) - (o.xyz[k] - header[k]);
        double neu[3];
        Local(o.xyz, d, neu);
        std::printf("code baseline - rnx2rtkp %s baseline: N %.3f E %.3f U %.3f m\n", o.name, neu[0], neu[1], neu[2]);
        for (double c : neu) EXPECT_LT(std::fabs(c), 0.5);
    }
}

}  // namespace code_solution_geonet_test
