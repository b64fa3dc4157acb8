// The engine's adjustment of GPS vector networks: against a dense numpy adjustment of the same
// model, and its behaviour at held stations, limits, blunders, sub-networks, aborts, start
// positions, station changes and archives.
#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/tests/KeltorTestNetwork.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace keltor_adjust_test {

using namespace keltor_testing;

// What the callback saw.
struct Seen {
    // Every notification code in order of arrival, whatever its kind, so a test can check the
    // sequence of a whole run.
    std::vector<int> codes;
    // Copies taken while the callback runs, so the tests can still read a message after the engine
    // call that raised it has returned.
    std::vector<KT_Message> messages;
    // One entry for each end notification: true when it carried data, false when its data pointer
    // was null, which is how the abort test tells an abandoned run from a completed one.
    std::vector<bool> endData;
    // Zero means never abort; otherwise the iteration number at which the callback stops the run.
    int abortAtIteration = 0;
    // The network the callback aborts. Resetting the whole struct clears it too, so a test that
    // wants an abort afterwards has to set it again.
    int handle = 0;
};
// The callback ignores its first two arguments, so this global is its only route to the running
// test's record. It is null outside a fixture's lifetime, and the callback then does nothing.
Seen* g_seen = nullptr;

// The engine passes the notification code as a pointer-sized integer, and the code decides what
// the data pointer means: a message struct, an array of 32-bit integers for progress, or the end
// data, of which only presence is noted. The abort is requested from inside the callback, while
// the adjustment is still on the stack. The return value is 0 in every case.
int Record(void*, void*, void* code, void* data)
{
    const int c = static_cast<int>(reinterpret_cast<std::intptr_t>(code));
    if (!g_seen) return 0;
    g_seen->codes.push_back(c);
    if (c == KT_NotifyMessage) g_seen->messages.push_back(*static_cast<KT_Message*>(data));
    if (c == KT_NotifyEnd) g_seen->endData.push_back(data != nullptr);
    // The second integer of the progress data is the one compared with the wanted iteration.
    // Testing abortAtIteration first keeps the default of 0 from ever matching.
    if (c == KT_NotifyProgress && g_seen->abortAtIteration &&
        static_cast<std::int32_t*>(data)[1] == g_seen->abortAtIteration)
        KT_AbortAdjustmentNow(g_seen->handle);
    return 0;
}

// Owns the networks a test opens and the record its callback fills. Tests empty the record by
// assigning a new value to it, which leaves its address, and so the global pointer, valid.
class KeltorAdjust : public ::testing::Test {
protected:
    KeltorAdjust() { g_seen = &seen; }
    ~KeltorAdjust() override
    {
        // The pointer goes first, so a notification raised while the networks close finds no
        // record and is ignored.
        g_seen = nullptr;
        for (int h : handles) KT_CloseNetwork(h, 0);
    }
    // Opens the network with the recording callback and queues its handle for closing, so tests
    // may return early from a failed assertion without leaking it. The abort handle follows the
    // network opened last.
    int Open(const TestNetwork& net, int flags = KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights)
    {
        const int h = net.Open(Record, flags);
        handles.push_back(h);
        seen.handle = h;
        return h;
    }
    std::vector<int> MessageCodes() const
    {
        std::vector<int> codes;
        for (const KT_Message& m : seen.messages) codes.push_back(m.code);
        return codes;
    }
    Seen seen;
    std::vector<int> handles;
};

// The fatal assertions of GoogleTest need a function returning void, so the helpers that return a
// struct use EXPECT. A failed call is reported, and the caller goes on with whatever the zeroed
// struct then holds.
KT_Station Station(int handle, int number)
{
    KT_Station s{};
    EXPECT_EQ(KT_GetStationData(handle, number, &s), 0);
    return s;
}

KT_StationResults StationResults(int handle, int number)
{
    KT_StationResults r{};
    EXPECT_EQ(KT_GetStationAdjustResults(handle, number, &r), 0);
    return r;
}

// Sub-network 0 stands for the network as a whole; 1 and up select its separate parts.
KT_NetworkResults NetworkResults(int handle, int sub = 0)
{
    KT_NetworkResults r{};
    EXPECT_EQ(KT_GetNetworkAdjustResults(handle, sub, &r), 0);
    return r;
}

// Reads the controls before writing them, so the flags and other settings the network was opened
// with survive. A fatal failure here leaves only this helper, not the test that called it.
void SetLimits(int handle, int iterations, double end, double lastDitch)
{
    KT_AdjustmentControls c{};
    ASSERT_EQ(KT_GetAdjustmentControls(handle, &c), 0);
    c.maximumIterations = iterations;
    c.endTolerance = end;
    c.lastDitchTolerance = lastDitch;
    ASSERT_EQ(KT_SetAdjustmentControls(handle, &c), 0);
}

double Distance(const std::array<double, 3>& p, const std::array<double, 3>& q)
{
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// Both adjustments must start from the same positions. The stations are therefore written out
// after the start positions are computed but before the adjustment moves them, and the script
// solves from that file. Its answer is one line per station followed by three lines for the
// network's figures.
TEST_F(KeltorAdjust, AgreesWithADenseNumpyAdjustment)
{
    // The cases vary size, redundancy, the extra instrument errors and the reordering of the
    // unknowns. Reordering may change the work done but not the result, so it is held to the same
    // tolerances.
    struct Case {
        int stations, extra;
        unsigned seed;
        double heightError, centeringError;
        int reorder;
    } cases[] = {{5, 3, 1, 0, 0, 0}, {12, 10, 2, 0.003, 0.002, KT_ControlReorder}, {30, 25, 3, 0, 0, KT_ControlReorder},
                 {60, 70, 4, 0.002, 0.001, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stations);
        TestNetwork net = TestNetwork::Random(c.stations, c.extra, c.seed);
        net.heightError = c.heightError;
        net.centeringError = c.centeringError;
        const int h = Open(net, KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights | c.reorder);
        ASSERT_EQ(KT_ComputeNetwork(h), 0);
        suite_testing::TempDir dir;
        std::ostringstream in;
        // Seventeen significant digits carry a double through text and back unchanged, so
        // differences in the results cannot come from the input file.
        in.precision(17);
        in << "ELLIPSOID " << kA << ' ' << kB << "\nERRORS " << c.heightError << ' ' << c.centeringError << '\n';
        for (int s = 1; s <= c.stations; ++s) {
            const KT_Station st = Station(h, s);
            in << "STATION " << s << ' ' << st.latitude << ' ' << st.longitude << ' ' << st.ellipsoidalHeight << ' '
               << st.fixedMask << '\n';
        }
        for (const TestVector& v : net.vectors) {
            in << "VECTOR " << v.from << ' ' << v.to;
            for (double d : v.delta) in << ' ' << d;
            for (double q : v.covariance) in << ' ' << q;
            in << '\n';
        }
        const std::string input = dir.write("network.txt", in.str());
        ASSERT_EQ(KT_AdjustNetwork(h), 0);
        const std::vector<std::string> out =
            Lines("/usr/bin/python3 " SUITE_TEST_DATA "/gnss_oracle.py '" + input + "'");
        // A script that fails prints too few lines, and this stops the test before the indexing
        // below runs past the end.
        ASSERT_EQ(out.size(), static_cast<std::size_t>(c.stations) + 3);
        for (int s = 1; s <= c.stations; ++s) {
            std::istringstream line(out[static_cast<std::size_t>(s - 1)]);
            std::string word;
            int number;
            std::array<double, 3> p;
            double cov[6];
            line >> word >> number >> p[0] >> p[1] >> p[2];
            for (double& q : cov) line >> q;
            ASSERT_EQ(number, s);
            EXPECT_LT(Distance(Xyz(Station(h, s)), p), 1e-6) << "station " << s;
            const KT_StationResults r = StationResults(h, s);
            // The script gives the upper triangle of a symmetric 3 by 3 matrix row by row, so its
            // terms 0, 3 and 5 are the diagonal. In the engine's results the same six terms sit at
            // 0, 1, 2, 4, 5 and 7, with the diagonal at 0, 4 and 7.
            const double ours[6] = {r.values[0], r.values[1], r.values[2], r.values[4], r.values[5], r.values[7]};
            // The tolerance follows the largest variance, because covariances can be near zero and
            // a tolerance relative to each term would be too strict for them. For a held station
            // all terms are zero and the floor of 1e-30 leaves a tolerance of 1e-39, which in
            // effect demands exact zeros.
            const double scale = std::max({std::fabs(cov[0]), std::fabs(cov[3]), std::fabs(cov[5]), 1e-30});
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(ours[k], cov[k], 1e-9 * scale) << "station " << s << " term " << k;
        }
        const KT_NetworkResults whole = NetworkResults(h);
        double sigma0 = 0, dof = 0, vtpv = 0;
        std::sscanf(out[static_cast<std::size_t>(c.stations)].c_str(), "SIGMA0 %lf", &sigma0);
        std::sscanf(out[static_cast<std::size_t>(c.stations) + 1].c_str(), "DOF %lf", &dof);
        std::sscanf(out[static_cast<std::size_t>(c.stations) + 2].c_str(), "VTPV %lf", &vtpv);
        // Redundancy is a count of observations less unknowns, a whole number in both programs, so
        // it is compared exactly.
        EXPECT_EQ(whole.redundancy, dof);
        EXPECT_NEAR(whole.referenceFactor, sigma0, 1e-9 * sigma0);
        EXPECT_NEAR(whole.weightedSquares, vtpv, 1e-8 * vtpv);
        // The errors were drawn from the covariances: the reference factor is near 1.
        EXPECT_GT(whole.referenceFactor, 0.5);
        EXPECT_LT(whole.referenceFactor, 1.6);
        KT_ObservationResults o{};
        ASSERT_EQ(KT_GetObservationAdjustResults(h, 1, &o), 0);
        double sum = 0;
        for (int k = 1; k <= KT_GetNumberOfObservations(h); ++k) {
            ASSERT_EQ(KT_GetObservationAdjustResults(h, k, &o), 0);
            sum += o.redundancyNumber;
        }
        // The redundancy numbers add up to the degrees of freedom.
        EXPECT_NEAR(sum, dof, 1e-6);
    }
}

// Each vector is stored as three geocentric differences but reported as three observations:
// azimuth, ellipsoidal height difference and chord length. The test rebuilds all three from the
// adjusted stations with an independent converter and checks values, residuals and error figures
// against them.
TEST_F(KeltorAdjust, VectorsReadInTheFromStationsFrame)
{
    const TestNetwork net = TestNetwork::Random(5, 4, 91);
    const int h = Open(net);
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    const double sigma0 = NetworkResults(h).referenceFactor;
    suite_testing::TempDir dir;
    for (std::size_t k = 0; k < net.vectors.size(); ++k) {
        SCOPED_TRACE(k);
        const TestVector& v = net.vectors[k];
        const KT_Station from = Station(h, v.from), to = Station(h, v.to);
        // The adjusted and the observed end in the from station's local frame, by CartConvert.
        const auto p = Xyz(from), q = Xyz(to);
        // The observed end is the adjusted from station plus the measured vector, so both ends are
        // seen from the same origin and their difference is the residual alone.
        double obs[3] = {p[0] + v.delta[0], p[1] + v.delta[1], p[2] + v.delta[2]};
        char text[512];
        std::snprintf(text, sizeof text, "%.6f %.6f %.6f\n%.6f %.6f %.6f\n", q[0], q[1], q[2], obs[0], obs[1], obs[2]);
        // Conversion takes two passes, since the local frame mode reads geodetic coordinates:
        // geocentric to latitude, longitude and height here, then into the frame whose origin is
        // the from station. The geodetic output is also kept for the observed height.
        const std::vector<std::string> geo = Lines("CartConvert -r -p 10 < '" + dir.write("xyz.txt", text) + "'");
        ASSERT_EQ(geo.size(), 2u);
        std::snprintf(text, sizeof text, "CartConvert -l %.12f %.12f %.6f -p 9 < '%s'", from.latitude, from.longitude,
                      from.ellipsoidalHeight, dir.write("geo.txt", geo[0] + "\n" + geo[1] + "\n").c_str());
        const std::vector<std::string> local = Lines(text);
        ASSERT_EQ(local.size(), 2u);
        double adjusted[3], observed[3], observedHeight, unused;
        std::sscanf(local[0].c_str(), "%lf %lf %lf", &adjusted[0], &adjusted[1], &adjusted[2]);
        std::sscanf(local[1].c_str(), "%lf %lf %lf", &observed[0], &observed[1], &observed[2]);
        std::sscanf(geo[1].c_str(), "%lf %lf %lf", &unused, &unused, &observedHeight);
        // The local frame has east first and north second, so east over north gives the angle
        // clockwise from north, turned from radians into degrees.
        const double azimuth = std::atan2(adjusted[0], adjusted[1]) / kDeg;
        const double observedAzimuth = std::atan2(observed[0], observed[1]) / kDeg;
        KT_ObservationResults r[3];
        // Observations are numbered from 1, three to a vector. The vector at index 2 has
        // observations 7, 8 and 9.
        for (int c = 0; c < 3; ++c) ASSERT_EQ(KT_GetObservationAdjustResults(h, static_cast<int>(3 * k) + c + 1, &r[c]), 0);
        // The arc tangent gives angles from -180 to 180 while the engine reports 0 to 360: -90
        // becomes 270, and 45 becomes 405 and then 45 again.
        EXPECT_NEAR(r[0].value, std::fmod(azimuth + 360.0, 360.0), 1e-7);
        // Residuals are adjusted minus observed. The azimuth's is in seconds of arc although its
        // value is in degrees, hence the factor 3600.
        EXPECT_NEAR(r[0].residual, (azimuth - observedAzimuth) * 3600.0, 1e-3);
        EXPECT_NEAR(r[1].value, to.ellipsoidalHeight - from.ellipsoidalHeight, 1e-9);
        EXPECT_NEAR(r[1].residual, to.ellipsoidalHeight - observedHeight, 1e-6);
        EXPECT_NEAR(r[2].value, Distance(p, q), 1e-6);
        EXPECT_NEAR(r[2].residual, Distance(p, q) - std::hypot(v.delta[0], v.delta[1], v.delta[2]), 1e-6);
        // The chord's a-priori error: its direction through the covariance.
        const double d[3] = {(q[0] - p[0]) / Distance(p, q), (q[1] - p[1]) / Distance(p, q), (q[2] - p[2]) / Distance(p, q)};
        const double* c = v.covariance;
        // The variance along a unit direction d is d'Cd. Only the upper triangle is stored, so the
        // off-diagonal terms count twice. A chord lying along the X axis has d = (1, 0, 0) and
        // leaves just c[0].
        const double chord = d[0] * d[0] * c[0] + 2 * d[0] * d[1] * c[1] + 2 * d[0] * d[2] * c[2] + d[1] * d[1] * c[3] +
                             2 * d[1] * d[2] * c[4] + d[2] * d[2] * c[5];
        EXPECT_NEAR(r[2].aprioriError, std::sqrt(chord), 1e-9);
        for (const KT_ObservationResults& o : r) {
            // The residual's variance is the a-priori variance scaled by the reference factor,
            // less the a-posteriori variance. With 0.005, a factor of 1 and 0.003 the error is the
            // root of 0.000025 - 0.000009, or 0.004. The maximum with zero keeps rounding from
            // putting a negative number under the root.
            EXPECT_NEAR(o.residualError, std::sqrt(std::max(0.0, o.aprioriError * o.aprioriError * sigma0 * sigma0 -
                                                                     o.aposterioriError * o.aposterioriError)),
                        1e-6 * o.aprioriError);
            // The small constant keeps the tolerance usable when the residual itself is almost
            // zero.
            EXPECT_NEAR(o.standardisedResidual, o.residual / o.residualError, 1e-9 * std::fabs(o.residual / o.residualError) + 1e-12);
            EXPECT_GT(o.redundancyNumber, 0.0);
            EXPECT_LE(o.redundancyNumber, 1.0 + 1e-12) << "1 between held stations";
            EXPECT_EQ(o.univariateScalar, 1.96);
        }
    }
}

TEST_F(KeltorAdjust, HeldStationsAndTheDatumOfAnUnheldNetwork)
{
    TestNetwork net = TestNetwork::Random(6, 4, 11);
    const int h = Open(net);
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    // Stations 1 and 2 are the ones the random network holds. Their coordinates and covariances
    // are compared exactly, because a held station must come back untouched and not merely close.
    for (int s = 1; s <= 2; ++s) {
        const KT_StationResults r = StationResults(h, s);
        for (double v : r.values) EXPECT_EQ(v, 0.0) << "held station " << s;
        const KT_Station st = Station(h, s);
        EXPECT_EQ(st.latitude, net.stations[static_cast<std::size_t>(s - 1)].lat);
        EXPECT_EQ(st.ellipsoidalHeight, net.stations[static_cast<std::size_t>(s - 1)].h);
    }
    EXPECT_GT(StationResults(h, 3).values[0], 0.0);
    EXPECT_EQ(std::count(MessageCodes().begin(), MessageCodes().end(), KT_MessageHeldForDatum), 0);

    // Nothing held: the first station whose position was known holds the datum, with a message for
    // each part; when none was known, the first station, placed at its vector's from point.
    net.stations[0].fixed = net.stations[1].fixed = 0;
    // The first pass gives station 3 a known position, so it must be chosen ahead of stations 1
    // and 2. The second gives none, and the choice falls back to station 1.
    for (int known : {3, 0}) {
        SCOPED_TRACE(known);
        // Starting a fresh record keeps the messages of the previous network out of the list of
        // held stations checked below.
        seen = Seen{};
        const int free = Open(net);
        if (known) {
            KT_Station s = Station(free, known);
            const TrueStation& t = net.stations[static_cast<std::size_t>(known - 1)];
            s.knownMask = 7;
            s.latitude = t.lat, s.longitude = t.lon, s.ellipsoidalHeight = t.h;
            // Modifying a station copies only the fields its change code names, so the mask, the
            // latitude and longitude, and the height each need their own bit here.
            ASSERT_EQ(KT_ModifyStation(free, known, KT_ChangeKnown | KT_ChangeLatLong | KT_ChangeEllipsoidalHeight, &s), 0);
        }
        ASSERT_EQ(KT_ComputeNetwork(free), 0);
        const int holder = known ? known : 1;
        // Taken after the start positions are computed, since in the second pass station 1 has no
        // position until then. The adjustment must leave the holder exactly here.
        const KT_Station before = Station(free, holder);
        ASSERT_EQ(KT_AdjustNetwork(free), 0);
        std::vector<int> held;
        for (const KT_Message& m : seen.messages)
            if (m.code == KT_MessageHeldForDatum) held.push_back(m.station);
        // Two messages are expected, both naming the same station: the holder appears once for
        // each part of the datum.
        EXPECT_EQ(held, (std::vector<int>{holder, holder}));
        for (double v : StationResults(free, holder).values) EXPECT_EQ(v, 0.0);
        EXPECT_EQ(Station(free, holder).latitude, before.latitude);
        EXPECT_EQ(Station(free, holder).ellipsoidalHeight, before.ellipsoidalHeight);
        EXPECT_EQ(Station(free, holder).fixedMask, 0) << "the engine's hold is not the station's";
        // Picks a station that is not the holder: station 1 when 3 holds the datum, station 2 when
        // 1 does. Its positive height variance shows that the hold did not spread to the others.
        EXPECT_GT(StationResults(free, holder == 1 ? 2 : 1).values[7], 0.0);
        if (!known) {
            // The from point's position is half a metre off in each axis.
            const auto p = Xyz(before), t = net.True(1);
            EXPECT_NEAR(p[0] - t[0], 0.5, 1e-6);
        }
    }
}

// The two cases differ in the last-ditch tolerance alone. With 10.0 the correction left at the
// limit is small enough to accept and the results are available; with 0.0 nothing can pass, and
// the run must fail without leaving a trace in the stations.
TEST_F(KeltorAdjust, TheIterationLimitWithAndWithoutTheLastDitchTolerance)
{
    const TestNetwork net = TestNetwork::Random(8, 6, 21);
    struct Case {
        const char* what;
        double lastDitch;
        int status;
        int message;
    } cases[] = {{"accepted at the limit", 10.0, 0, KT_MessageLastDitch}, {"not converged", 0.0, 4, KT_MessageNotConverged}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen = Seen{};
        const int h = Open(net);
        ASSERT_EQ(KT_ComputeNetwork(h), 0);
        const KT_Station before = Station(h, 5);
        // One iteration from start positions that are far from the solution cannot meet 1e-9 m.
        SetLimits(h, 1, 1e-9, c.lastDitch);
        EXPECT_EQ(KT_AdjustNetwork(h), c.status);
        ASSERT_FALSE(seen.messages.empty());
        EXPECT_EQ(seen.messages.back().code, c.message);
        // The message names a station that was still moving, which cannot be 1 or 2 because those
        // are held.
        EXPECT_GE(seen.messages.back().station, 3);
        KT_NetworkResults r{};
        KT_ComputationStatus status{};
        ASSERT_EQ(KT_GetNetworkComputationStatus(h, &status), 0);
        if (c.status == 0) {
            EXPECT_EQ(KT_GetNetworkAdjustResults(h, 0, &r), 0);
            EXPECT_EQ(r.iterations, 1);
            // This bit of the status must agree with the results: set where they can be read,
            // clear where the adjustment failed.
            EXPECT_EQ(status.words[8] & 0x10, 0x10);
        } else {
            EXPECT_EQ(KT_GetNetworkAdjustResults(h, 0, &r), KT_StatusNotAvailable);
            EXPECT_EQ(status.words[8] & 0x10, 0);
            const KT_Station after = Station(h, 5);
            EXPECT_EQ(after.latitude, before.latitude) << "a failed adjustment leaves the start positions";
            EXPECT_EQ(after.ellipsoidalHeight, before.ellipsoidalHeight);
        }
    }
}

TEST_F(KeltorAdjust, AStationTheVectorsDoNotWeighIsSingular)
{
    // Station 4 hangs on one vector whose covariance leaves it free to move by kilometres.
    TestNetwork net = TestNetwork::Random(4, 0, 95);
    net.vectors = {};
    const std::pair<int, int> links[] = {{1, 2}, {2, 3}, {1, 3}, {3, 4}};
    for (auto [from, to] : links) {
        // These are variances. 1e-5 is a standard deviation of about 3 mm and 1e12 one of a
        // million metres, so the weights are 1e5 and 1e-12. They differ by a factor of 1e17, more
        // than the roughly sixteen digits a double carries.
        const double s = to == 4 ? 1e12 : 1e-5;
        TestVector v{from, to, {}, {s, 0, 0, s, 0, s}};
        const auto p = net.True(from), q = net.True(to);
        // The vectors get exact differences with no error added, so the weak covariance is the
        // only thing that sets station 4 apart.
        for (int k = 0; k < 3; ++k) v.delta[k] = q[k] - p[k];
        net.vectors.push_back(v);
    }
    // Reordering changes the order in which unknowns are eliminated, but the message must still
    // name the station by the caller's number, 4, in both runs.
    for (int reorder : {0, static_cast<int>(KT_ControlReorder)}) {
        seen = Seen{};
        const int h = Open(net, KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights | reorder);
        EXPECT_EQ(KT_AdjustNetwork(h), KT_StatusSingular);
        ASSERT_FALSE(seen.messages.empty());
        EXPECT_EQ(seen.messages.back().code, KT_MessageSingular);
        EXPECT_EQ(seen.messages.back().station, 4);
        KT_NetworkResults r{};
        EXPECT_EQ(KT_GetNetworkAdjustResults(h, 0, &r), KT_StatusNotAvailable);
    }
}

// Three networks are opened from the same data: one without heights, one without statistics, one
// with neither positions nor heights. What a switched-off part leaves behind must be exactly its
// start value or zero, not a small correction.
TEST_F(KeltorAdjust, HeightsOffLeavesHeightsAsTheyStart)
{
    const TestNetwork net = TestNetwork::Random(7, 5, 31);
    const int h = Open(net, KT_ControlStatistics | KT_ControlPositions);
    ASSERT_EQ(KT_ComputeNetwork(h), 0);
    std::vector<KT_Station> before;
    for (int s = 1; s <= 7; ++s) before.push_back(Station(h, s));
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    KT_AdjustmentControls c{};
    ASSERT_EQ(KT_GetAdjustmentControls(h, &c), 0);
    EXPECT_EQ(c.flags, KT_ControlStatistics | KT_ControlPositions);
    // Unchanged heights alone would also pass if the adjustment did nothing, so at least one free
    // station has to change its latitude.
    bool moved = false;
    for (int s = 3; s <= 7; ++s) {
        const KT_Station st = Station(h, s);
        EXPECT_EQ(st.ellipsoidalHeight, before[static_cast<std::size_t>(s - 1)].ellipsoidalHeight);
        const KT_StationResults r = StationResults(h, s);
        EXPECT_EQ(r.values[7], 0.0);
        EXPECT_EQ(r.values[2], 0.0);
        EXPECT_EQ(r.values[12], 0.0);
        EXPECT_GT(r.values[0], 0.0);
        moved = moved || st.latitude != before[static_cast<std::size_t>(s - 1)].latitude;
    }
    EXPECT_TRUE(moved);
    // With heights off no observation is disabled, as each still depends on the positions of its
    // ends.
    EXPECT_EQ(KT_GetNumberOfDisabledObservations(h), 0);

    // Without statistics: coordinates and the network's figures, no station or observation results.
    const int plain = Open(net, KT_ControlPositions | KT_ControlHeights);
    ASSERT_EQ(KT_AdjustNetwork(plain), 0);
    KT_StationResults noStation{};
    KT_ObservationResults nothing{};
    EXPECT_EQ(KT_GetStationAdjustResults(plain, 3, &noStation), KT_StatusNotAvailable);
    EXPECT_EQ(KT_GetObservationAdjustResults(plain, 1, &nothing), KT_StatusNotAvailable);
    // The seven stations include two held ones, leaving five free. Adjusting heights as well adds
    // one unknown for each, so the same observations leave five fewer degrees of freedom.
    EXPECT_EQ(NetworkResults(plain).redundancy, NetworkResults(h).redundancy - 5.0);

    // Both off: every observation only determines held components.
    const int none = Open(net, KT_ControlStatistics);
    EXPECT_EQ(KT_GetNumberOfDisabledObservations(none), KT_GetNumberOfObservations(none));
    KT_ObservationInfo info{};
    ASSERT_EQ(KT_GetObservationInfoByNumber(none, 1, 1, &info), 0);
    EXPECT_EQ(info.status & KT_ObservationDisabled, KT_ObservationDisabled);
    EXPECT_EQ(info.kind, 4u);
}

TEST_F(KeltorAdjust, ABlunderStandsOutBeyondTau)
{
    TestNetwork net = TestNetwork::Random(10, 15, 41);
    // Ten standard deviations on the X component of vector 7.
    const int bad = 7;
    net.vectors[bad - 1].delta[0] += 10 * std::sqrt(net.vectors[bad - 1].covariance[0]);
    const int h = Open(net);
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    double largest = 0, tau = 0;
    int where = 0;
    for (int k = 1; k <= KT_GetNumberOfObservations(h); ++k) {
        KT_ObservationResults o{};
        ASSERT_EQ(KT_GetObservationAdjustResults(h, k, &o), 0);
        tau = o.tau;
        if (std::fabs(o.standardisedResidual) > largest) {
            largest = std::fabs(o.standardisedResidual);
            where = k;
        }
    }
    // Turns an observation number back into its vector: 19, 20 and 21 all give 7, for example (20
    // - 1) / 3 + 1 = 6 + 1. The error on X can surface in whichever of the vector's three
    // observations it affects most, so only the vector is checked.
    EXPECT_EQ((where - 1) / 3 + 1, bad);
    EXPECT_GT(largest, tau);
    EXPECT_GT(tau, 2.0);
    EXPECT_LT(tau, 4.0);
}

TEST_F(KeltorAdjust, SubNetworksHaveTheirOwnStatistics)
{
    // Two networks side by side, one station of each held.
    TestNetwork a = TestNetwork::Random(6, 5, 51), b = TestNetwork::Random(5, 4, 52);
    TestNetwork both = a;
    // Releases the second held station of the first network, so that each part keeps exactly one
    // and its unknowns are easy to count.
    both.stations[1].fixed = 0;
    const int offset = static_cast<int>(a.stations.size());
    for (TrueStation s : b.stations) {
        // One degree of latitude moves the second network clear of the first. No vector joins the
        // two, which is what makes them separate sub-networks.
        s.lat += 1.0;
        // The sizes are equal only while the first station of the second network is being added,
        // so that one is held in all three components and the rest are free.
        s.fixed = both.stations.size() == a.stations.size() ? 7 : 0;
        both.stations.push_back(s);
    }
    for (TestVector v : b.vectors) {
        v.from += offset;
        v.to += offset;
        const auto p = both.True(v.from), q = both.True(v.to);
        // The same errors, on the moved positions.
        const auto p0 = b.True(v.from - offset), q0 = b.True(v.to - offset);
        // Moving the network turns its true vectors in the geocentric frame, so the change in the
        // true difference is added and the drawn error stays. If a true difference goes from
        // 100.000 to 98.000, a measured 100.003 becomes 98.003.
        for (int k = 0; k < 3; ++k) v.delta[k] += (q[k] - p[k]) - (q0[k] - p0[k]);
        both.vectors.push_back(v);
    }
    const int h = Open(both);
    ASSERT_EQ(KT_ComputeNetwork(h), 0);
    KT_DatumDefinition d{};
    ASSERT_EQ(KT_GetDatumDefinition(h, &d), 0);
    EXPECT_EQ(keltor_layout::SubNetworkCount(d), 2);
    EXPECT_EQ(Station(h, 1).subNetwork, 1);
    EXPECT_EQ(Station(h, offset + 1).subNetwork, 2);
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    const KT_NetworkResults whole = NetworkResults(h), first = NetworkResults(h, 1), second = NetworkResults(h, 2);
    EXPECT_EQ(first.redundancy + second.redundancy, whole.redundancy);
    // Each observation belongs to one part, so the weighted squares add up to the whole. They are
    // floating-point sums built in different orders, hence a small relative tolerance, where the
    // redundancies above must match exactly.
    EXPECT_NEAR(first.weightedSquares + second.weightedSquares, whole.weightedSquares, 1e-12 * whole.weightedSquares);
    EXPECT_NE(first.referenceFactor, second.referenceFactor);
    EXPECT_DOUBLE_EQ(first.referenceFactor, std::sqrt(first.weightedSquares / first.redundancy));
    // Ten vectors give 30 observations, and the five free stations of the first network give 15
    // unknowns, which leaves 15.
    EXPECT_EQ(first.redundancy, 3.0 * 10 - 3.0 * 5);
    KT_NetworkResults none{};
    EXPECT_EQ(KT_GetNetworkAdjustResults(h, 3, &none), KT_StatusBadDefinition);
    KT_ObservationInfo info{};
    // The second network's vectors were appended last, so the last observation of all has to lie
    // in sub-network 2.
    ASSERT_EQ(KT_GetObservationInfoByNumber(h, 1, KT_GetNumberOfObservations(h), &info), 0);
    EXPECT_EQ(info.subNetwork, 2);
}

TEST_F(KeltorAdjust, CallbackOrderAndAbort)
{
    const TestNetwork net = TestNetwork::Random(6, 4, 61);
    const int h = Open(net);
    // Start positions are computed beforehand and the record is cleared, so the codes checked
    // below come from the adjustment alone.
    ASSERT_EQ(KT_ComputeNetwork(h), 0);
    seen.codes.clear();
    seen.endData.clear();
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    ASSERT_GE(seen.codes.size(), 3u);
    EXPECT_EQ(seen.codes.front(), KT_NotifyStart);
    EXPECT_EQ(seen.codes.back(), KT_NotifyEnd);
    // Between the first code and the last there may be progress only; a message would mean the
    // clean network had something to report.
    for (std::size_t k = 1; k + 1 < seen.codes.size(); ++k) EXPECT_EQ(seen.codes[k], KT_NotifyProgress);
    EXPECT_EQ(seen.endData, std::vector<bool>{true});

    seen = Seen{};
    // The reset above also cleared the handle, and the network is not opened again, so the
    // callback would otherwise abort handle 0.
    seen.handle = h;
    seen.abortAtIteration = 1;
    // An aborted run still sends its end notification, but without data, and it must withdraw the
    // results of the successful run before it.
    EXPECT_EQ(KT_AdjustNetwork(h), KT_StatusAborted);
    EXPECT_EQ(seen.endData, std::vector<bool>{false});
    KT_NetworkResults r{};
    KT_StationResults s{};
    EXPECT_EQ(KT_GetNetworkAdjustResults(h, 0, &r), KT_StatusNotAvailable);
    EXPECT_EQ(KT_GetStationAdjustResults(h, 3, &s), KT_StatusNotAvailable);
    // The next run starts afresh.
    seen.abortAtIteration = 0;
    EXPECT_EQ(KT_AdjustNetwork(h), 0);
}

TEST_F(KeltorAdjust, StartPositionsAlongAChainAndStationsWithout)
{
    // A chain 1 -> 2 -> 3 -> 4 from the held station, each vector walked backwards once.
    TestNetwork net = TestNetwork::Random(4, 0, 71);
    // With station 2 released, station 1 is the only known position, and the others can be reached
    // only by following the vectors.
    net.stations[1].fixed = 0;
    net.vectors = {};
    // The middle vector is stored from 3 to 2, against the direction of the walk, so the engine
    // must subtract it to get from station 2 to station 3.
    const std::pair<int, int> chain[] = {{1, 2}, {3, 2}, {3, 4}};
    for (auto [from, to] : chain) {
        TestVector v{from, to, {}, {1e-5, 0, 0, 1e-5, 0, 1e-5}};
        const auto p = net.True(from), q = net.True(to);
        // Adds 1, 2 and 3 mm to the X, Y and Z differences. Station 2 then starts about 3.7 mm
        // from its true place, beyond the 1 mm tolerance used below, so a start position taken
        // from the truth would not pass there.
        for (int k = 0; k < 3; ++k) v.delta[k] = q[k] - p[k] + 0.001 * (k + 1);
        net.vectors.push_back(v);
    }
    const int h = Open(net);
    ASSERT_EQ(KT_ComputeNetwork(h), 0);
    // Where the vectors lead, by CartConvert.
    const auto start = net.True(1);
    double x = start[0], y = start[1], z = start[2];
    // The signs follow the stored directions of the chain: forwards, backwards, forwards.
    const int sign[3] = {1, -1, 1};
    char line[512];
    std::string input;
    std::vector<std::array<double, 3>> sums;
    for (int k = 0; k < 3; ++k) {
        x += sign[k] * net.vectors[static_cast<std::size_t>(k)].delta[0];
        y += sign[k] * net.vectors[static_cast<std::size_t>(k)].delta[1];
        z += sign[k] * net.vectors[static_cast<std::size_t>(k)].delta[2];
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", x, y, z);
        input += line;
    }
    suite_testing::TempDir dir;
    const std::vector<std::string> out = Lines("CartConvert -r -p 9 < '" + dir.write("xyz.txt", input) + "'");
    ASSERT_EQ(out.size(), 3u);
    const int station[3] = {2, 3, 4};
    for (int k = 0; k < 3; ++k) {
        double lat, lon, hh;
        ASSERT_EQ(std::sscanf(out[static_cast<std::size_t>(k)].c_str(), "%lf %lf %lf", &lat, &lon, &hh), 3);
        const KT_Station s = Station(h, station[k]);
        EXPECT_LT(Distance(Xyz(s), Xyz(lat, lon, hh)), 0.001) << "station " << station[k];
        // The three low bits cover latitude and longitude and height; computing a start position
        // marks them as known.
        EXPECT_EQ(s.knownMask & 7, 7);
    }

    // A station nothing reaches: 2, message 11, then 19 naming it.
    KT_Station lonely{};
    std::snprintf(lonely.name, sizeof lonely.name, "lonely");
    int number = 0;
    ASSERT_EQ(KT_CreateStation(h, 0, &lonely, &number), 0);
    EXPECT_EQ(number, 5);
    seen.messages.clear();
    EXPECT_EQ(KT_ComputeNetwork(h), KT_StatusNoStartPosition);
    EXPECT_EQ(MessageCodes(), (std::vector<int>{KT_MessageNoStartPositions, KT_MessageNoStartPosition}));
    EXPECT_EQ(seen.messages.back().station, 5);
    // The adjustment refuses with the same status, so a caller who skips the separate computation
    // gets no partial result.
    EXPECT_EQ(KT_AdjustNetwork(h), KT_StatusNoStartPosition);

    // Left out under the controls: named all the same, and the others adjust without it.
    KT_AdjustmentControls c{};
    ASSERT_EQ(KT_GetAdjustmentControls(h, &c), 0);
    c.flags |= KT_ControlLeaveOutUnplaced;
    ASSERT_EQ(KT_SetAdjustmentControls(h, &c), 0);
    seen.messages.clear();
    EXPECT_EQ(KT_ComputeNetwork(h), 0);
    EXPECT_EQ(MessageCodes(), (std::vector<int>{KT_MessageNoStartPositions, KT_MessageNoStartPosition}));
    EXPECT_EQ(seen.messages.back().station, 5);
    EXPECT_EQ(KT_AdjustNetwork(h), 0);
    // The station that was left out stays without a position and is not given one by the
    // adjustment.
    EXPECT_EQ(Station(h, 5).knownMask, 0);
    // Three vectors and three free stations give nine observations for nine unknowns. Nothing is
    // redundant, so the stations land where the vectors lead, within millimetres of the truth and
    // well inside 0.05.
    for (int k = 0; k < 3; ++k) EXPECT_LT(Distance(Xyz(Station(h, station[k])), net.True(station[k])), 0.05) << station[k];
}

// The two records differ in every field, so one line of text per case shows exactly which fields
// were copied and which kept their old value.
TEST(KeltorStations, ChangeCodesChangeTheirFieldsOnly)
{
    KT_DatumDefinition d = Wgs84();
    int h = 0;
    ASSERT_EQ(KT_OpenEmptyNetwork(0, "", nullptr, &d, &h, ""), 0);
    KT_Station base{};
    std::snprintf(base.name, sizeof base.name, "old");
    base.fixedMask = 1, base.knownMask = 1, base.latitude = 1, base.longitude = 2, base.elevation = 3;
    base.ellipsoidalHeight = 4, base.northing = 5, base.easting = 6, base.pointId = 77;
    KT_Station changed{};
    std::snprintf(changed.name, sizeof changed.name, "new");
    changed.fixedMask = 7, changed.knownMask = 15, changed.latitude = 11, changed.longitude = 12, changed.elevation = 13;
    changed.ellipsoidalHeight = 14, changed.northing = 15, changed.easting = 16, changed.pointId = 99;
    struct Case {
        int code;
        // The codes are bits that add up. 22 is 2 + 4 + 16, so the fixed mask, the known mask and
        // the elevation change while the name and the rest stay; 127 sets all seven bits.
        const char* expected;  // name fixed known lat lon elevation h northing easting
    } cases[] = {
        {1, "new 1 1 1 2 3 4 5 6"},          {2, "old 7 1 1 2 3 4 5 6"},     {4, "old 1 15 1 2 3 4 5 6"},
        {8, "old 1 1 11 12 3 4 5 6"},        {16, "old 1 1 1 2 13 4 5 6"},   {32, "old 1 1 1 2 3 14 5 6"},
        {64, "old 1 1 1 2 3 4 15 16"},       {6, "old 7 15 1 2 3 4 5 6"},    {12, "old 1 15 11 12 3 4 5 6"},
        {22, "old 7 15 1 2 13 4 5 6"},       {127, "new 7 15 11 12 13 14 15 16"},
    };
    for (const Case& c : cases) {
        int s = 0;
        // A new station for each case keeps one case's changes from reaching the next.
        ASSERT_EQ(KT_CreateStation(h, 0, &base, &s), 0);
        ASSERT_EQ(KT_ModifyStation(h, s, c.code, &changed), 0);
        KT_Station r{};
        ASSERT_EQ(KT_GetStationData(h, s, &r), 0);
        char text[256];
        std::snprintf(text, sizeof text, "%s %d %d %g %g %g %g %g %g", r.name, r.fixedMask, r.knownMask, r.latitude,
                      r.longitude, r.elevation, r.ellipsoidalHeight, r.northing, r.easting);
        EXPECT_EQ(std::string(text), c.expected) << "code " << c.code;
        EXPECT_EQ(r.pointId, 77) << "the point id is the caller's";
    }
    const int n = KT_GetNumberOfStations(h);
    // One station was created for each of the eleven cases.
    EXPECT_EQ(n, 11);
    KT_Station r{};
    KT_StationResults results{};
    // Numbers run from 1 to n, so 0 and n + 1 are the nearest invalid ones on either side.
    for (int bad : {0, n + 1}) {
        EXPECT_EQ(KT_GetStationData(h, bad, &r), KT_StatusUnknownStation);
        EXPECT_EQ(KT_GetStationDataByNumber(h, 1, bad, &r), KT_StatusUnknownStation);
        EXPECT_EQ(KT_ModifyStation(h, bad, 1, &changed), KT_StatusUnknownStation);
        EXPECT_EQ(KT_GetStationAdjustResults(h, bad, &results), KT_StatusUnknownStation);
    }
    // 128 is the first bit above the seven defined ones, and it is refused rather than ignored.
    EXPECT_EQ(KT_ModifyStation(h, 1, 128, &changed), KT_StatusBadDefinition);
    EXPECT_EQ(KT_GetStationData(h + 1000, 1, &r), KT_StatusUnknownNetwork);
    KT_CloseNetwork(h, 0);
}

TEST(KeltorArchive, APythonReaderFindsEveryStationAndObservation)
{
    TestNetwork net = TestNetwork::Random(5, 3, 81);
    const int h = net.Open();
    ASSERT_NE(h, 0);
    KT_Station named = {};
    ASSERT_EQ(KT_GetStationData(h, 3, &named), 0);
    // The doubled percent sign is printf's escape, so the name is "TRIG 7%". Its space and its
    // percent sign both need encoding in an archive whose lines are split at spaces.
    std::snprintf(named.name, sizeof named.name, "TRIG 7%%");
    ASSERT_EQ(KT_ModifyStation(h, 3, KT_ChangeName, &named), 0);
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    suite_testing::TempDir dir;
    const std::string path = dir.file("curr_net.dat");
    ASSERT_EQ(KT_ClearAdjustment(h), 0);
    ASSERT_EQ(KT_ArchiveNetwork(h, path.c_str()), 0);
    // The file ends with a line break, so splitting leaves an empty last element and END is the
    // one before it. The script also compares the counts in the archive with the lines it finds; a
    // failed assertion there prints nothing to standard output, and the line count below catches
    // it.
    const std::string reader = dir.write("read.py",
                                         "import sys, urllib.parse\n"
                                         "lines = open(sys.argv[1]).read().split('\\n')\n"
                                         "assert lines[0] == 'KELTOR ARCHIVE 1' and lines[-2] == 'END', lines[0]\n"
                                         "st = [l.split() for l in lines if l.startswith('STATION ')]\n"
                                         "ob = [l.split() for l in lines if l.startswith('OBSERVATION ')]\n"
                                         "count = {l.split()[0]: int(l.split()[1]) for l in lines if l.startswith(('STATIONS', 'OBSERVATIONS'))}\n"
                                         "assert count['STATIONS'] == len(st) and count['OBSERVATIONS'] == len(ob)\n"
                                         "for s in st: print('S', s[1], urllib.parse.unquote(s[2]), '%.9f' % float(s[5]), '%.4f' % float(s[8]))\n"
                                         "for o in ob: print('O', o[1], o[3], o[4], o[5], '%.4f' % float(o[8]))\n");
    const std::vector<std::string> out = Lines("/usr/bin/python3 '" + reader + "' '" + path + "'");
    ASSERT_EQ(out.size(), 5u + 3u * net.vectors.size());
    char expected[256];
    for (int s = 1; s <= 5; ++s) {
        KT_Station st{};
        ASSERT_EQ(KT_GetStationData(h, s, &st), 0);
        std::snprintf(expected, sizeof expected, "S %d %s %.9f %.4f", s, st.name, st.latitude, st.ellipsoidalHeight);
        EXPECT_EQ(out[static_cast<std::size_t>(s - 1)], expected);
    }
    // Observations come three to a vector in component order. For k = 4 the line is number 5, from
    // the second vector, component 1, with that vector's Y difference as its value.
    for (std::size_t k = 0; k < 3 * net.vectors.size(); ++k) {
        const TestVector& v = net.vectors[k / 3];
        std::snprintf(expected, sizeof expected, "O %zu %d %d %zu %.4f", k + 1, v.from, v.to, k % 3, v.delta[k % 3]);
        EXPECT_EQ(out[5 + k], expected);
    }

    // A folder that does not exist: a failure and no file, partial or whole.
    const std::string missing = dir.file("no/such/folder/curr_net.dat");
    EXPECT_EQ(KT_ArchiveNetwork(h, missing.c_str()), KT_StatusWriteFailed);
    // An existing archive is replaced whole or not at all.
    const std::string before = suite_testing::readFile(path);
    ASSERT_EQ(KT_ArchiveNetwork(h, path.c_str()), 0);
    // Writing the unchanged network again must give the same bytes, so an archive depends on the
    // network's content alone.
    EXPECT_EQ(suite_testing::readFile(path), before);
    // The -A option lists hidden names too, so a temporary file left by either write would show
    // up. The list also proves that the failed write created no folder.
    std::vector<std::string> files = Lines("ls -A '" + dir.path() + "'");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"curr_net.dat", "read.py"}));
    KT_CloseNetwork(h, 0);
}

}  // namespace keltor_adjust_test

namespace keltor_adjust_test {

// The groups reach the archive: each group's line, and each observation's group numbers at the end
// of its line, as a Python reader finds them.
TEST(KeltorArchive, GroupsAndTheirMembersAreArchived)
{
    TestNetwork net = TestNetwork::Random(5, 3, 82);
    const int h = net.Open();
    ASSERT_NE(h, 0);
    int number = 0, variance = 0;
    ASSERT_EQ(KT_CreateVarianceComponentGroup(h, 0, &number, "Night shift", &variance), 0);
    // Observation 4 is the first of the second vector: the whole vector joins.
    ASSERT_EQ(KT_AddObservationToVCGroup(h, 4, variance, nullptr, 1), 0);
    suite_testing::TempDir dir;
    const std::string path = dir.file("curr_net.dat");
    ASSERT_EQ(KT_ArchiveNetwork(h, path.c_str()), 0);
    // The script prints the group lines first and then, for each observation, only its number and
    // the last field of its line. The name is decoded only when the line has a ninth field, since
    // splitting at spaces drops an empty one.
    const std::string reader = dir.write("read.py",
                                         "import sys, urllib.parse\n"
                                         "lines = open(sys.argv[1]).read().split('\\n')\n"
                                         "assert lines[-2] == 'END'\n"
                                         "vg = [l.split() for l in lines if l.startswith('VARIANCEGROUP ')]\n"
                                         "count = int([l for l in lines if l.startswith('VARIANCEGROUPS ')][0].split()[1])\n"
                                         "assert count == len(vg)\n"
                                         "pg = [l for l in lines if l.startswith('PARAMETERGROUP ')]\n"
                                         "assert int([l for l in lines if l.startswith('PARAMETERGROUPS ')][0].split()[1]) == len(pg)\n"
                                         "for g in vg: print('V', g[1], g[2], urllib.parse.unquote(g[8]) if len(g) > 8 else '')\n"
                                         "for o in (l.split() for l in lines if l.startswith('OBSERVATION ')):\n"
                                         "    print('O', o[1], o[-1])\n");
    const std::vector<std::string> out = Lines("/usr/bin/python3 '" + reader + "' '" + path + "'");
    // Asked of the engine rather than assumed to be 1, because the network may hold other groups
    // besides the new one. The observation lines start after this many group lines.
    const int groups = KT_GetNumberOfVarianceComponentGroups(h);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(groups) + 3u * net.vectors.size());
    EXPECT_EQ(out[static_cast<std::size_t>(variance - 1)], "V " + std::to_string(variance) + " 0 Night shift");
    // k / 3 is 1 for k = 3, 4 and 5, which are observations 4 to 6. The others must show 0,
    // meaning no group.
    for (std::size_t k = 0; k < 3 * net.vectors.size(); ++k)
        EXPECT_EQ(out[static_cast<std::size_t>(groups) + k], "O " + std::to_string(k + 1) + " " + (k / 3 == 1 ? std::to_string(variance) : "0"))
            << "observation " << k + 1;
    KT_CloseNetwork(h, 0);
}

}  // namespace keltor_adjust_test
