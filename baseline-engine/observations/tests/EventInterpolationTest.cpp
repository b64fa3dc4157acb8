// Event positions fitted through the epoch positions of a kinematic result file.
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/observations/interpol.h"
#include "baseline-engine/phase/ssf.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace interpol_test {

using Trajectory = std::function<void(double t, double* xyz)>;

// One epoch as a test describes it. cov holds the lower triangle row by row: xx, xy, yy, xz, yz,
// zz, so the variances sit at 0, 2 and 5.
struct EpochSpec {
    double t;
    double xyz[3];
    float cov[6];
    std::int16_t q83 = 0;
    std::uint8_t kind = 9;
};

// Each test writes a result file, lets interpol_events change it in place, and reads the event
// records back from the same path.
class EventInterpolation : public ::testing::Test {
protected:
    std::string Path() const { return dir.path() + "/kin.sst"; }
    // Converts a record to its file image and appends it. The ASSERT macros need a void function,
    // and a failure returns from this function only, so the caller carries on.
    static void Write(std::FILE* f, std::int16_t type, const void* record, std::size_t size)
    {
        unsigned char image[1024];
        int length = 0;
        ASSERT_EQ(ssf_record_out(type, record, size, image, sizeof image, &length), 0);
        ASSERT_EQ(ssf_write_record(f, image, type, static_cast<std::int16_t>(length)), 0);
    }
    static EpochSpec On(const Trajectory& path, double t, double sigma = 0.01)
    {
        EpochSpec e{};
        e.t = t;
        path(t, e.xyz);
        // The default sigma of 0.01 gives 1e-4 on the diagonal and no correlation between the
        // axes.
        const float v = static_cast<float>(sigma * sigma);
        const float cov[6] = {v, 0, v, 0, 0, v};
        std::memcpy(e.cov, cov, sizeof cov);
        return e;
    }
    // A point solution head, the epochs and then the events.
    void WriteFile(const std::vector<EpochSpec>& epochs, const std::vector<double>& events, std::uint32_t flagged = 1)
    {
        // The mode truncates, so a test can call this repeatedly and start from an empty file each
        // time.
        std::FILE* f = std::fopen(Path().c_str(), "w+b");
        ASSERT_NE(f, nullptr);
        SsfPointSolution head{};
        head.version = static_cast<std::uint16_t>(ssftrans_current_version(SSF_POINT_SOLUTION));
        head.interval = 1.0f;
        // Works as a switch here: it stays 1 even when two events follow, and 0 makes
        // interpol_events leave the events alone.
        head.eventCount = flagged;
        Write(f, SSF_POINT_SOLUTION, &head, sizeof head);
        for (const EpochSpec& s : epochs) {
            SsfKinematicEpoch e{};
            e.version = ssftrans_current_version(208);
            std::memcpy(e.delta, s.xyz, sizeof s.xyz);
            e.seconds = s.t;
            e.rms = 0.5;
            // The epoch's own time doubles as its precision, so a value copied into an event tells
            // which epoch it came from.
            e.precision = s.t;
            std::memcpy(e.covariance, s.cov, sizeof s.cov);
            e.kind = s.kind;
            e.value83 = s.q83;
            Write(f, 208, &e, sizeof e);
        }
        for (double t : events) {
            SsfEventEpoch e{};
            e.version = 4;
            e.mark2 = 7;
            e.seconds = t;
            // Marker values: 99 survives only if the event was not touched, while mark2 and mark91
            // must come through an interpolation unchanged.
            e.value16 = 99;
            e.mark91 = 3;
            Write(f, SSF_EVENT_EPOCH, &e, sizeof e);
        }
        std::fclose(f);
    }
    std::vector<SsfEventEpoch> Events() const
    {
        std::FILE* f = std::fopen(Path().c_str(), "rb");
        std::vector<SsfEventEpoch> out;
        unsigned char image[1024];
        std::int16_t type = 0, length = 0;
        while (ssf_read_record(f, image, sizeof image, &type, &length) == 0)
            if (type == SSF_EVENT_EPOCH) {
                SsfEventEpoch e{};
                // EXPECT rather than ASSERT, because the function returns a value.
                EXPECT_EQ(length, 93);
                ssf_record_in(type, image, length, &e, sizeof e);
                out.push_back(e);
            }
        std::fclose(f);
        return out;
    }
    static std::vector<double> Position(const SsfEventEpoch& e)
    {
        double v[3];
        std::memcpy(v, e.values, sizeof v);
        return {v[0], v[1], v[2]};
    }
    suite_testing::TempDir dir;
};

// At 101.25 this gives x = -3.9e6 + 202.5 and y = 3.4e6 - 50.625.
const Trajectory kLine = [](double t, double* p) {
    p[0] = -3.9e6 + 2.0 * t;
    p[1] = 3.4e6 - 0.5 * t;
    p[2] = 3.7e6 + 0.25 * t;
};
// Time counts from 100, which keeps the quadratic terms small: at 102.3, u = 2.3 and x = -3.9e6 +
// 6.9 + 4.232.
const Trajectory kParabola = [](double t, double* p) {
    const double u = t - 100;
    p[0] = -3.9e6 + 3.0 * u + 0.8 * u * u;
    p[1] = 3.4e6 - 0.2 * u * u;
    p[2] = 3.7e6 + u;
};

TEST_F(EventInterpolation, TwoEpochsGiveTheLine)
{
    WriteFile({On(kLine, 100), On(kLine, 101), On(kLine, 102), On(kLine, 103)}, {101.25, 102.75});
    // The arguments after the path are the degree, the number of epochs to fit and the missing
    // epochs allowed. Two epochs determine only a line, so the cubic asked for comes down to
    // degree 1.
    ASSERT_EQ(interpol_events(Path().c_str(), 3, 2, 0), 0);
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        double expected[3];
        kLine(events[i].seconds, expected);
        const auto got = Position(events[i]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[k], 1e-6) << i << k;
        // The unary plus passes a promoted copy, so the macro does not bind a reference to the
        // field itself. value18 holds the degree less one.
        EXPECT_EQ(+events[i].value16, 2);
        EXPECT_EQ(+events[i].value18, 0);  // degree 1
        EXPECT_EQ(+events[i].mark91, 3);
    }
}

TEST_F(EventInterpolation, ThreeEpochsReproduceAQuadratic)
{
    std::vector<EpochSpec> epochs;
    for (int t = 100; t <= 106; ++t) epochs.push_back(On(kParabola, t));
    // 102.3: the earlier neighbour is nearer, so two epochs before and one after are used.
    WriteFile(epochs, {102.3, 104.8});
    ASSERT_EQ(interpol_events(Path().c_str(), 1, 3, 0), 0);
    for (const SsfEventEpoch& e : Events()) {
        double expected[3];
        kParabola(e.seconds, expected);
        const auto got = Position(e);
        // A line between the neighbours would fail clearly: at 102.3 it gives 5.5 for u squared
        // instead of 5.29, which is 0.168 m in x.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[k], 1e-6) << e.seconds;
        EXPECT_EQ(+e.value18, 1);  // quadratic whatever was asked
        double precision = 0;
        std::memcpy(&precision, &e.values[4], sizeof precision);
        EXPECT_DOUBLE_EQ(precision, std::round(e.seconds));  // the nearest epoch's values
    }
}

TEST_F(EventInterpolation, FiveNoisyEpochsMatchAWeightedLeastSquaresFit)
{
    // The seed makes runs repeatable, but the expected position is computed from these same noisy
    // epochs, so no particular noise values matter.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.01);
    std::vector<EpochSpec> epochs;
    for (int t = 100; t <= 106; ++t) {
        EpochSpec e = On(kParabola, t);
        for (double& c : e.xyz) c += noise(random);
        // Correlated axes and an x variance that grows with t make the result depend on the full
        // covariance, not just on the time differences.
        const float cov[6] = {1.0e-4f + 1e-5f * t, 2e-5f, 2.0e-4f, -1e-5f, 3e-5f, 1.5e-4f};
        std::memcpy(e.cov, cov, sizeof cov);
        epochs.push_back(e);
    }
    // Off every epoch, since the weights divide by dt squared. The epoch at 103 (dt = -0.4) gets
    // about 36 times the time weight of the one at 101 (dt = -2.4).
    const double event = 103.4;
    WriteFile(epochs, {event});
    ASSERT_EQ(interpol_events(Path().c_str(), 3, 5, 0), 0);
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    // The five epochs from 101 on (the earlier neighbour is nearer: h = 3 back from the epoch
    // after the event), cubic, weights inverse(C dt^2), solved by numpy with the reference at
    // index a/2 - 1.
    std::ostringstream script;
    // Seventeen significant digits carry a double through text without loss.
    script.precision(17);
    script << "import numpy as np\nrows=[];obs=[]\n";
    for (int i = 1; i < 6; ++i) {
        const EpochSpec& e = epochs[static_cast<std::size_t>(i)];
        // Times are relative to the event, so the constant terms of the fitted polynomial are the
        // position at the event.
        script << "t=" << e.t - event << "\np=np.array([" << e.xyz[0] << "," << e.xyz[1] << "," << e.xyz[2] << "])\n"
               << "c=np.array([" << e.cov[0] << "," << e.cov[1] << "," << e.cov[3] << "],dtype=float)\n"
               << "C=np.array([[" << e.cov[0] << "," << e.cov[1] << "," << e.cov[3] << "],[" << e.cov[1] << ","
               << e.cov[2] << "," << e.cov[4] << "],[" << e.cov[3] << "," << e.cov[4] << "," << e.cov[5] << "]])\n"
               << "rows.append((t,p,C))\n";
    }
    // With W = L L^T, multiplying by L^T turns the weighted fit into an ordinary one: 15 equations
    // for 12 coefficients. Subtracting ref keeps the numbers small, and it is added back when
    // printing.
    script << "ref=rows[1][1]\nA=[];b=[]\n"
              "for t,p,C in rows:\n"
              "  L=np.linalg.cholesky(np.linalg.inv(C*t*t))\n"
              "  D=np.hstack([np.eye(3)*t**k for k in range(4)])\n"
              "  A.append(L.T@D);b.append(L.T@(p-ref))\n"
              "x=np.linalg.lstsq(np.vstack(A),np.concatenate(b),rcond=None)[0]\n"
              "print(*(ref+x[:3]),sep=' ')\n";
    const std::string scriptPath = dir.path() + "/fit.py";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // Python opens it.
    std::ofstream(scriptPath) << script.str();
    std::istringstream answer(suite_testing::CommandOutput("/usr/bin/python3 " + scriptPath));
    double expected[3] = {};
    // Stops the test if Python printed no position, instead of comparing against zeros.
    ASSERT_TRUE(answer >> expected[0] >> expected[1] >> expected[2]);
    const auto got = Position(events[0]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[k], 1e-6) << k;
    EXPECT_EQ(+events[0].value16, 5);
    EXPECT_EQ(+events[0].value18, 2);
}

TEST_F(EventInterpolation, GapsEpochEventsAndUnflaggedFiles)
{
    // Epochs 100 and 102 with one missing: beyond the limit without allowed missing epochs.
    WriteFile({On(kLine, 100), On(kLine, 102), On(kLine, 103)}, {101.0});
    // The call still succeeds when an event cannot be interpolated; only the event record shows
    // it.
    ASSERT_EQ(interpol_events(Path().c_str(), 1, 2, 0), 0);
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(+events[0].value16, 0);  // zeroed
    EXPECT_EQ(+events[0].mark2, 7);     // its identity and time kept
    EXPECT_DOUBLE_EQ(+events[0].seconds, 101.0);
    // One missing epoch allowed: interpolated.
    WriteFile({On(kLine, 100), On(kLine, 102), On(kLine, 103)}, {101.0});
    ASSERT_EQ(interpol_events(Path().c_str(), 1, 2, 1), 0);
    double expected[3];
    kLine(101.0, expected);
    EXPECT_NEAR(Position(Events()[0])[0], expected[0], 1e-6);
    // An event at an epoch takes that epoch's position.
    WriteFile({On(kLine, 100), On(kLine, 101), On(kLine, 102)}, {101.0});
    ASSERT_EQ(interpol_events(Path().c_str(), 1, 2, 0), 0);
    events = Events();
    kLine(101.0, expected);
    // Compared to within rounding rather than 1e-6, because the position is taken over and not
    // fitted; at dt = 0 an inverse dt squared weight would not exist.
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(Position(events[0])[k], expected[k]);
    EXPECT_EQ(+events[0].value16, 2);
    // A file whose point solution is not flagged is left alone.
    WriteFile({On(kLine, 100), On(kLine, 101)}, {100.5}, 0);
    ASSERT_EQ(interpol_events(Path().c_str(), 1, 2, 0), 0);
    // The marker 99 is still there, so the event was not even zeroed, unlike the one in the gap.
    EXPECT_EQ(+Events()[0].value16, 99);
    EXPECT_EQ(interpol_events((dir.path() + "/none.sst").c_str(), 1, 2, 0), -1);
}

}  // namespace interpol_test
