// Spans of continuous common carrier phase of the GEONET pair from the phase store the loads made,
// against the epochs (to the second) of the RINEX files at which both receivers hold L1 (or L2) phase of at least
// four common satellites (python over the test tool's RINEX reader).
#include "baseline-engine/crkinctl/kinlst.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/util/ferrixseams.h"
#include "testing/FerrixGeonetPair.h"

#include <sstream>

namespace common_phase_spans_test {

// The spans (seconds of week, start and end per line) of the epochs where both files hold the
// phase of at least four common GPS satellites, broken by a missing epoch.
const char* const kOracle = R"(import sys
sys.path.insert(0, sys.argv[1])
import rnx2dat
kind = sys.argv[4]
def phase(path):
    _, epochs = rnx2dat.read_observations(path)
    out = {}
    for (w, s), _, obs in epochs:
        out[round(s)] = {sat for sat, v in obs if sat[0] in ' G' and kind in v and v[kind][0] != 0.0}
    return out
a, b = phase(sys.argv[2]), phase(sys.argv[3])
times = sorted(t for t in a if t in b and len(a[t] & b[t]) >= 4)
spans, first, last = [], None, None
for t in times:
    if first is None:
        first = last = t
    elif t - last > 30.5:
        spans.append((first, last))
        first = last = t
    else:
        last = t
if first is not None:
    spans.append((first, last))
for s, e in spans:
    print(repr(s), repr(e))
)";

class CommonPhaseSpans : public suite_testing::FerrixGeonetPair {
protected:
    std::vector<std::pair<double, double>> Oracle(const char* kind)
    {
        const std::string script = dir.write("spans.py", kOracle);
        int status = 0;
        const std::string out =
            suite_testing::RunCommand("/usr/bin/python3 " + script + " " + suite_testing::GeonetRoot() + "/tools " +
                                          files[0].obs + " " + files[1].obs + " " + kind,
                                      &status);
        EXPECT_EQ(status, 0) << out;
        std::istringstream in(out);
        std::vector<std::pair<double, double>> spans;
        for (double s = 0, e = 0; in >> s >> e;) spans.emplace_back(s, e);
        return spans;
    }
};

TEST_F(CommonPhaseSpans, TheCommonHourOnEitherFrequencyAndAWindowCut)
{
    ASSERT_TRUE(ph_exists());
    const GpsTime start = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
    const GpsTime end = gps_time_diff(&files[0].end, &files[1].end) < 0 ? files[0].end : files[1].end;
    const struct {
        int kind;
        const char* observable;
    } cases[] = {{1, "L1"}, {2, "L2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.observable);
        const auto expected = Oracle(c.observable);
        std::vector<std::pair<GpsTime, GpsTime>> spans;
        // Through the engine's entry, as the planning asks it (partner first).
        ASSERT_TRUE(ferrix_seams().ph_common_phase_spans);
        ASSERT_EQ(ferrix_seams().ph_common_phase_spans(2, 1, &start, &end, c.kind, &spans), 0);
        ASSERT_EQ(spans.size(), expected.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            // The receivers' epochs lie a few milliseconds off the whole second the oracle takes.
            EXPECT_NEAR(spans[i].first.seconds, expected[i].first, 0.01) << i;
            EXPECT_NEAR(spans[i].second.seconds, expected[i].second, 0.01) << i;
        }
    }
    // A window inside the hour: one span, the window itself.
    GpsTime from = start, to = start;
    gps_time_add(&from, 600.0);
    gps_time_add(&to, 1200.0);
    std::vector<std::pair<GpsTime, GpsTime>> inside;
    ASSERT_EQ(kinlst_common_phase_spans(1, 2, &from, &to, 1, &inside), 0);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(gps_time_diff(&inside[0].first, &from), 0.0);
    EXPECT_EQ(gps_time_diff(&inside[0].second, &to), 0.0);
    // Another kind, or a file the database does not hold.
    EXPECT_EQ(kinlst_common_phase_spans(1, 2, &start, &end, 3, &inside), -1);
    EXPECT_EQ(kinlst_common_phase_spans(1, 9, &start, &end, 1, &inside), -1);
}

}  // namespace common_phase_spans_test
