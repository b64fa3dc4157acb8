// The kinematic rows of the solution hand-over from result files built by python3 with the
// independent encoder of the result records (crssf/tests/tools/ssfrec.py): the last point
// solution's epochs with a week wrap, and the files whose epoch count or epoch records do not hold.
#include "baseline-engine/interface/ferrixcomm.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kinematic_hand_over_test {

// Writes the result file: an earlier point solution with one epoch, then the last one with an
// antenna record between its head and its epochs. argv: tools folder, output, epoch count written
// in the head, number of epochs written, and "bad" to put a station record among the epochs.
const char* const kBuilder = R"(import sys
sys.path.insert(0, sys.argv[1])
import ssfrec
out, claimed, written = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
bad = len(sys.argv) > 5
blob = b''
def add(rtype, version, values):
    global blob
    blob += ssfrec.frame(rtype, ssfrec.encode(rtype, version, values), len(blob))
def head(count, between):
    add(238, 0, {'forward': -1, 'startWeek': 1316, 'startSec': 604740.0, 'endWeek': 1317, 'endSec': 30.0,
                 'name': b'0759', 'interval': 30.0, 'bytes': between, 'epochs': count})
def epoch(i, seconds):
    add(208, 3, {'version': 3, 'dx': 100.0 + i, 'dy': -200.0 - 2 * i, 'dz': 50.5 + 0.25 * i, 'seconds': seconds,
                 'rms': 0.004 + i * 1e-3, 'pf': 1.5 + i, 'svCount': 6 + i, 'svMask': 0x3f,
                 'c0': 1e-4, 'c1': 2e-5, 'c2': 3e-4, 'c3': -4e-5, 'c4': 5e-6, 'c5': 6e-4,
                 'kind': 2 + 2 * (i % 2), 'code': 2, 'quality': 1 + i})
head(1, 0)
epoch(9, 1000.0)
antenna = ssfrec.frame(237, ssfrec.encode(237, 4, {'version': 4, 'name': b'NONE'}), 1)
head(claimed, len(antenna))
blob += antenna
for i, s in enumerate([604740.0, 604770.0, 0.0, 30.0][:written]):
    if bad and i == 1:
        add(115, 0, {'version': 0, 'x': 1.0})
    epoch(i, s)
open(out, 'wb').write(blob)
)";

class KinematicHandOver : public ::testing::Test {
protected:
    std::string Build(int claimed, int written, bool bad = false)
    {
        const std::string script = dir.write("build.py", kBuilder);
        const std::string out = dir.file("00000001.sst");
        const std::string text = suite_testing::CommandOutput(
            "/usr/bin/python3 " + script + " " + std::string(SUITE_SOURCE_DIR) + "/baseline-engine/crssf/tests/tools " +
            out + " " + std::to_string(claimed) + " " + std::to_string(written) + (bad ? " bad" : "") +
            " && echo built");
        EXPECT_EQ(text, "built\n");
        return out;
    }
    FerrixSolutionRow Pattern() const
    {
        FerrixSolutionRow p{};
        p.ordinal = 3;
        std::strcpy(p.firstStation, "0759");
        std::strcpy(p.secondStation, "3040");
        p.firstOccupation = 101;
        p.secondOccupation = 102;
        p.firstPosition[0] = -3976219.5;
        p.one252 = 1;
        p.one256 = 1;
        return p;
    }
    suite_testing::TempDir dir;
};

TEST_F(KinematicHandOver, LastPointSolutionsEpochsWithAWeekWrap)
{
    const std::string path = Build(4, 4);
    std::vector<FerrixSolutionRow> rows;
    ASSERT_EQ(ferrixcomm_kinematic_rows(path.c_str(), Pattern(), 1316, &rows), 0);
    ASSERT_EQ(rows.size(), 4u);
    const double seconds[4] = {604740.0, 604770.0, 0.0, 30.0};
    const int weeks[4] = {1316, 1316, 1317, 1317};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const FerrixSolutionRow& r = rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.kind, 2);
        EXPECT_EQ(r.ordinal, 3);
        EXPECT_STREQ(r.firstStation, "0759");
        EXPECT_STREQ(r.secondStation, "3040");
        EXPECT_EQ(r.firstOccupation, 101);
        EXPECT_EQ(r.secondOccupation, 102);
        EXPECT_EQ(r.firstPosition[0], -3976219.5);
        EXPECT_EQ(r.start.week, weeks[i]);
        EXPECT_EQ(r.start.seconds, seconds[i]);
        EXPECT_EQ(r.end.week, weeks[i]);
        EXPECT_EQ(r.end.seconds, seconds[i]);
        // Kind 2 is type code 1, kind 4 type code 2; the selector byte is the frequency code.
        EXPECT_EQ(r.solutionType, i % 2 ? 2 : 1);
        EXPECT_EQ(r.frequency, 1 + i);
        const double v[3] = {100.0 + i, -200.0 - 2 * i, 50.5 + 0.25 * i};
        for (int k = 0; k < 3; ++k) EXPECT_EQ(r.vector[k], v[k]);
        EXPECT_DOUBLE_EQ(r.length, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        const float c[6] = {1e-4f, 2e-5f, 3e-4f, -4e-5f, 5e-6f, 6e-4f};
        const double full[9] = {c[0], c[1], c[3], c[1], c[2], c[4], c[3], c[4], c[5]};
        for (int k = 0; k < 9; ++k) EXPECT_EQ(r.covariance[k], full[k]) << k;
        EXPECT_DOUBLE_EQ(r.value232, 0.004 + i * 1e-3);
        EXPECT_DOUBLE_EQ(r.value240, 1.5 + i);
        EXPECT_EQ(r.byteCount, 6 + i);
        EXPECT_EQ(r.one252, 1);
        EXPECT_EQ(r.one256, 1);
    }
}

TEST_F(KinematicHandOver, CountsAndRecordsTheFileCannotHoldAreRefused)
{
    std::vector<FerrixSolutionRow> rows;
    const struct {
        int claimed;
        int written;
        bool bad;
    } cases[] = {
        {5, 4, false},          // one more epoch than the file holds
        {2000000000, 4, false},  // a count that would size a huge row array
        {4, 4, true},           // another record among the epochs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claimed);
        const std::string path = Build(c.claimed, c.written, c.bad);
        rows.assign(1, FerrixSolutionRow{});
        EXPECT_EQ(ferrixcomm_kinematic_rows(path.c_str(), Pattern(), 1316, &rows), -1);
        EXPECT_TRUE(rows.empty());
    }
    EXPECT_EQ(ferrixcomm_kinematic_rows(dir.file("missing.sst").c_str(), Pattern(), 1316, &rows), -1);
    // A file without a point solution.
    const std::string empty = dir.write("empty.sst", "");
    EXPECT_EQ(ferrixcomm_kinematic_rows(empty.c_str(), Pattern(), 1316, &rows), -1);
    // Fewer epochs than the file holds are read as counted.
    const std::string path = Build(3, 4);
    ASSERT_EQ(ferrixcomm_kinematic_rows(path.c_str(), Pattern(), 1316, &rows), 0);
    EXPECT_EQ(rows.size(), 3u);
}

}  // namespace kinematic_hand_over_test
