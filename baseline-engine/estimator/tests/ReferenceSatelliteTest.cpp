// The satellites a run's baseline takes on the GEONET pair, and its reference satellite, at
// elevation masks of 10 and 15 degrees, over the hour and its 10-minute windows, against the
// phase store tests' independent script (rnx2rtkp's angles, the records read in Python).
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "base/mirfex/Mirfex.h"
#include "testing/FerrixGeonetPair.h"

#include <sstream>
#include <string>
#include <vector>

namespace reference_satellite_test {

using suite_testing::FerrixGeonetPair;

struct Common {
    int mask;
    double start, end;
    int best;
    std::vector<int> svs;
};

// The script's "commonat" lines: both files' satellites above the mask in the window, and the
// one with the most epochs in common (the lowest number of equals).
std::vector<Common> ScriptCommon()
{
    const std::string gnss = suite_testing::GeonetRoot() + "/data/gnss/";
    const std::string script = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/phase/tests/data/phase_tracks.py";
    std::istringstream in(suite_testing::RunCommand("/usr/bin/python3 " + script + " " + gnss + "07590920.05o " + gnss +
                                                    "07590920.05n " + gnss + "30400920.05o " + gnss + "30400920.05n"));
    std::vector<Common> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string kind;
        Common c{};
        if (!(l >> kind) || kind != "commonat" || !(l >> c.mask >> c.start >> c.end >> c.best)) continue;
        for (int sv; l >> sv;) c.svs.push_back(sv);
        out.push_back(c);
    }
    return out;
}

class ReferenceSatellite : public FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        ASSERT_EQ(MirfexLoadCatalogue((std::string(SUITE_SOURCE_DIR) + "/resources/catalogues").c_str()), 0);
    }
    void TearDown() override
    {
        ph_set_elevation_mask(0.0f);
        MirfexUnloadCatalogue();
        estimator_seams_reset();
        ionomngr_reset_state();
        test_mode_set(0);
        FerrixGeonetPair::TearDown();
    }
};

TEST_F(ReferenceSatellite, CommonAndReferenceSatellitesAtTenAndFifteenDegrees)
{
    const std::vector<Common> expected = ScriptCommon();
    ASSERT_EQ(expected.size(), 14u);  // two masks, the hour and six windows
    const GpsTime week = files[0].start;
    bool masksDiffer = false;
    for (const Common& c : expected) {
        SCOPED_TRACE("mask " + std::to_string(c.mask) + " from " + std::to_string(c.start));
        GpsTime start = GPS_TIME_ZERO, end = GPS_TIME_ZERO;
        start.week = end.week = week.week;
        start.seconds = c.start;
        end.seconds = c.end;
        gps_time_normalize(&start);
        gps_time_normalize(&end);
        ph_set_elevation_mask(static_cast<float>(c.mask));
        auto_control_t controls = *current_controls();
        controls.ElevationMask = static_cast<decltype(controls.ElevationMask)>(c.mask);
        controls.EstimatedZDelayInterval = 0;
        const RunPair pair{1, 2};
        EstimatorRun* run = estimator_run_create(&controls, start, end, 1, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
        ASSERT_NE(run, nullptr) << mcdb_last_error();
        const RunBaseline& b = run->baselines[0];
        EXPECT_EQ(std::vector<int>(b.baseline_sv_list, b.baseline_sv_list + b.baseline_sv_count), c.svs);
        EXPECT_EQ(b.reference_sv, c.best);
        EXPECT_EQ(estimator_run_free(run), 0);
        for (const Common& other : expected)
            if (other.mask != c.mask && other.start == c.start && other.svs != c.svs) masksDiffer = true;
    }
    // The masks leave different satellites in some window: the comparison tells them apart.
    EXPECT_TRUE(masksDiffer);
}

}  // namespace reference_satellite_test
