// The engine's statistics against scipy (or, without it, an independent evaluation of the same
// distributions) and printed table values, and its model of a GPS vector's precision against
// finite differences of GeographicLib's GeodSolve and CartConvert.
#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/KeltorEngine.h"
#include "adjustment-engine/tests/KeltorTestNetwork.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace keltor_statistics_test {

using namespace keltor_testing;

TEST(KeltorStatistics, QuantilesAgreeWithTheOracleAndThePrintedTables)
{
    struct Case {
        const char* request;  // for the oracle
        double ours;
        double printed;       // a printed table's value, NAN when the tables have none
        double printedPrecision;
    };
    using keltor_engine::ChiSquareCdf;
    using keltor_engine::ChiSquareQuantile;
    using keltor_engine::PopeTau;
    const std::vector<Case> cases = {
        {"CHI2 0.025 1", ChiSquareQuantile(0.025, 1), 0.000982, 5e-7},
        {"CHI2 0.975 1", ChiSquareQuantile(0.975, 1), 5.024, 5e-4},
        {"CHI2 0.025 5", ChiSquareQuantile(0.025, 5), 0.831, 5e-4},
        {"CHI2 0.975 5", ChiSquareQuantile(0.975, 5), 12.833, 5e-4},
        {"CHI2 0.025 50", ChiSquareQuantile(0.025, 50), 32.357, 5e-4},
        {"CHI2 0.975 50", ChiSquareQuantile(0.975, 50), 71.420, 5e-4},
        {"CHI2 0.025 500", ChiSquareQuantile(0.025, 500), NAN, 0},
        {"CHI2 0.975 500", ChiSquareQuantile(0.975, 500), NAN, 0},
        {"CDF 3.8416 1", ChiSquareCdf(3.8416, 1), 0.950, 5e-4},
        {"TAU 0.05 12 4", PopeTau(0.05, 12, 4), NAN, 0},
        {"TAU 0.05 30 20", PopeTau(0.05, 30, 20), NAN, 0},
        {"TAU 0.05 150 75", PopeTau(0.05, 150, 75), NAN, 0},
        {"TAU 0.05 1000 500", PopeTau(0.05, 1000, 500), NAN, 0},
    };
    std::string input;
    for (const Case& c : cases) input += std::string(c.request) + "\n";
    suite_testing::TempDir dir;
    const std::vector<std::string> out =
        Lines("/usr/bin/python3 " SUITE_TEST_DATA "/stats_oracle.py < '" + dir.write("requests.txt", input) + "'");
    ASSERT_EQ(out.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const double oracle = std::stod(out[k]);
        EXPECT_NEAR(cases[k].ours, oracle, 1e-9 * std::fabs(oracle)) << cases[k].request;
        if (!std::isnan(cases[k].printed)) EXPECT_NEAR(cases[k].ours, cases[k].printed, cases[k].printedPrecision) << cases[k].request;
    }
    // With one degree of freedom tau is 1, with none 0.
    EXPECT_EQ(PopeTau(0.05, 3, 1), 1.0);
    EXPECT_EQ(PopeTau(0.05, 3, 0), 0.0);
}

TEST(KeltorStatistics, ConfidenceRegionsBothWays)
{
    struct Case {
        int dimensions;
        double scalar, probability, precision;
    } cases[] = {{1, 1.96, 0.950, 5e-4}, {2, 2.447, 0.950, 5e-4}, {3, 2.796, 0.950, 5e-4},
                 {1, 1.0, 0.683, 5e-4},  {2, 1.0, 0.393, 5e-4},   {3, 1.0, 0.199, 5e-4}};
    for (const Case& c : cases) {
        double k = c.scalar, p = 0;
        ASSERT_EQ(KT_GetConfidenceRegion(&k, &p, c.dimensions, 1), 0);
        EXPECT_NEAR(p, c.probability, c.precision) << c.dimensions << " " << c.scalar;
        double back = 0;
        ASSERT_EQ(KT_GetConfidenceRegion(&p, &back, c.dimensions, 2), 0);
        EXPECT_NEAR(back, c.scalar, 1e-9) << c.dimensions << " " << c.scalar;
    }
    double p = 0.95, k = 0;
    EXPECT_EQ(KT_GetConfidenceRegion(&p, &k, 0, 2), KT_StatusBadDefinition);
    EXPECT_EQ(KT_GetConfidenceRegion(&p, &k, 4, 2), KT_StatusBadDefinition);
    p = 1.0;
    EXPECT_EQ(KT_GetConfidenceRegion(&p, &k, 2, 2), KT_StatusBadDefinition);
}

// The vector's terms by GeographicLib: each perturbed end through CartConvert, then the geodesic
// from the start by GeodSolve.
struct Terms {
    double azimuth, height, distance;  // arc seconds, metres, metres
};

std::vector<Terms> GeographicLibTerms(const std::array<double, 3>& from, const std::vector<std::array<double, 3>>& ends)
{
    suite_testing::TempDir dir;
    char line[256];
    std::string xyz;
    std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", from[0], from[1], from[2]);
    xyz += line;
    for (const auto& e : ends) {
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", e[0], e[1], e[2]);
        xyz += line;
    }
    const std::vector<std::string> geo = Lines("CartConvert -r -p 10 < '" + dir.write("xyz.txt", xyz) + "'");
    std::vector<Terms> out;
    if (geo.size() != ends.size() + 1) return out;
    double lat0, lon0, h0;
    std::sscanf(geo[0].c_str(), "%lf %lf %lf", &lat0, &lon0, &h0);
    std::string pairs;
    std::vector<double> heights;
    for (std::size_t k = 1; k < geo.size(); ++k) {
        double lat, lon, h;
        std::sscanf(geo[k].c_str(), "%lf %lf %lf", &lat, &lon, &h);
        std::snprintf(line, sizeof line, "%.12f %.12f %.12f %.12f\n", lat0, lon0, lat, lon);
        pairs += line;
        heights.push_back(h - h0);
    }
    const std::vector<std::string> inverse = Lines("GeodSolve -i -p 12 < '" + dir.write("pairs.txt", pairs) + "'");
    if (inverse.size() != ends.size()) return out;
    for (std::size_t k = 0; k < inverse.size(); ++k) {
        double azi1, azi2, s12;
        std::sscanf(inverse[k].c_str(), "%lf %lf %lf", &azi1, &azi2, &s12);
        out.push_back({azi1 * 3600.0, heights[k], s12});
    }
    return out;
}

TEST(KeltorVectorModel, AgreesWithFiniteDifferencesOfGeographicLib)
{
    KT_DatumDefinition d = Wgs84();
    int h = 0;
    ASSERT_EQ(KT_OpenEmptyNetwork(0, "", nullptr, &d, &h, ""), 0);
    struct Case {
        const char* what;
        double east, north, up;  // metres from the start, near 47 N 8 E
        double covariance[6];
    } cases[] = {
        {"3.3 km", 2000, 2600, 45, {2.5e-5, 4e-6, -3e-6, 1.6e-5, 5e-6, 4.9e-5}},
        {"30 km", -21000, 21500, -300, {9e-5, -2e-5, 1e-5, 6.4e-5, -1.5e-5, 1.44e-4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto from = Xyz(47.1, 8.2, 450.0);
        const double lat = 47.1 * kDeg, lon = 8.2 * kDeg;
        const double n[3] = {-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
        const double e[3] = {-std::sin(lon), std::cos(lon), 0};
        const double u[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
        double delta[3];
        for (int k = 0; k < 3; ++k) delta[k] = c.north * n[k] + c.east * e[k] + c.up * u[k];
        const double step = 0.05;
        std::vector<std::array<double, 3>> ends;
        for (int k = 0; k < 3; ++k)
            for (double sign : {1.0, -1.0}) {
                std::array<double, 3> end{from[0] + delta[0], from[1] + delta[1], from[2] + delta[2]};
                end[static_cast<std::size_t>(k)] += sign * step;
                ends.push_back(end);
            }
        const std::vector<Terms> t = GeographicLibTerms(from, ends);
        ASSERT_EQ(t.size(), 6u);
        double J[3][3];
        for (int k = 0; k < 3; ++k) {
            const Terms& p = t[static_cast<std::size_t>(2 * k)];
            const Terms& m = t[static_cast<std::size_t>(2 * k + 1)];
            J[0][k] = (p.azimuth - m.azimuth) / (2 * step);
            J[1][k] = (p.height - m.height) / (2 * step);
            J[2][k] = (p.distance - m.distance) / (2 * step);
        }
        const double* q = c.covariance;
        const double C[3][3] = {{q[0], q[1], q[2]}, {q[1], q[3], q[4]}, {q[2], q[4], q[5]}};
        double expected[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                expected[i][j] = 0;
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) expected[i][j] += J[i][a] * C[a][b] * J[j][b];
            }
        KT_GPSModel m{};
        m.fromStation = 1;
        m.toStation = 2;
        for (int k = 0; k < 3; ++k) m.delta[k] = delta[k], m.fromXYZ[k] = from[static_cast<std::size_t>(k)];
        for (int k = 0; k < 6; ++k) m.covariance[k] = q[k];
        double out[6] = {};
        m.output = out;
        ASSERT_EQ(KT_ModelGPSSolution(h, &m), 0);
        const double packed[6] = {expected[0][0], expected[0][1], expected[0][2], expected[1][1], expected[1][2], expected[2][2]};
        for (int k : {0, 3, 5}) EXPECT_NEAR(out[k], packed[k], 0.01 * packed[k]) << "variance " << k;
        for (int k : {1, 2, 4}) {
            const int i = k == 4 ? 1 : 0, j = k == 1 ? 1 : 2;
            EXPECT_NEAR(out[k], packed[k], 0.01 * std::sqrt(expected[i][i] * expected[j][j])) << "covariance " << k;
        }
        // The record's terms are the input; nothing else was written.
        EXPECT_EQ(m.covariance[0], q[0]);
    }

    // Refused: one station at both ends, a covariance that is not positive definite.
    KT_GPSModel m{};
    m.fromStation = m.toStation = 1;
    m.delta[0] = 1000;
    const auto p = Xyz(47, 8, 0);
    for (int k = 0; k < 3; ++k) m.fromXYZ[k] = p[static_cast<std::size_t>(k)];
    const double good[6] = {1e-5, 0, 0, 1e-5, 0, 1e-5}, indefinite[6] = {1e-5, 2e-5, 0, 1e-5, 0, 1e-5};
    std::memcpy(m.covariance, good, sizeof good);
    double out[6] = {7, 7, 7, 7, 7, 7};
    m.output = out;
    EXPECT_EQ(KT_ModelGPSSolution(h, &m), KT_StatusLeftOut);
    m.toStation = 2;
    std::memcpy(m.covariance, indefinite, sizeof indefinite);
    EXPECT_EQ(KT_ModelGPSSolution(h, &m), KT_StatusLeftOut);
    EXPECT_EQ(out[0], 7.0) << "a refused model writes nothing";
    int handles[3];
    EXPECT_EQ(KT_CreateObservation(h, KT_KindGPSVector, &m, 0, handles), KT_StatusUnknownStation);
    KT_Station s{};
    int station;
    ASSERT_EQ(KT_CreateStation(h, 0, &s, &station), 0);
    ASSERT_EQ(KT_CreateStation(h, 0, &s, &station), 0);
    EXPECT_EQ(KT_CreateObservation(h, KT_KindGPSVector, &m, 0, handles), KT_StatusLeftOut);
    EXPECT_EQ(KT_CreateObservation(h, 0x12345, &m, 0, handles), KT_StatusNotAvailable);
    // A GPS record passed as a height difference does not carry its kind word.
    EXPECT_EQ(KT_CreateObservation(h, KT_KindHeightDifference, &m, 0, handles), KT_StatusBadDefinition);
    std::memcpy(m.covariance, good, sizeof good);
    ASSERT_EQ(KT_CreateObservation(h, KT_KindGPSVector, &m, 0, handles), 0);
    EXPECT_EQ(handles[0], 1);
    EXPECT_EQ(handles[2], 3);
    EXPECT_EQ(KT_ModelGPSSolution(h + 1000, &m), KT_StatusUnknownNetwork);
    KT_CloseNetwork(h, 0);
}

TEST(KeltorNetwork, VersionRecordsAndCallsOfLaterWork)
{
    char version[256] = {};
    EXPECT_NE(KT_GetDLLVersion(version), 0);
    EXPECT_STREQ(version, "1.1000");

    KT_DatumDefinition d = Wgs84();
    int h = 0;
    ASSERT_EQ(KT_OpenEmptyNetwork(0, "", nullptr, &d, &h, "/reports"), 0);
    KT_DatumDefinition back{};
    ASSERT_EQ(KT_GetDatumDefinition(h, &back), 0);
    EXPECT_EQ(keltor_layout::ReportFolder(back), "/reports");
    EXPECT_EQ(std::memcmp(back.bytes, d.bytes, keltor_layout::kReportFolder), 0) << "the definition is kept";

    // An ellipsoid whose minor axis exceeds the major one, or a major axis that is not positive.
    for (auto axes : {std::pair<double, double>{6378137.0, 6378138.0}, {0.0, 0.0}, {-1.0, -2.0}}) {
        KT_DatumDefinition bad = Wgs84();
        keltor_layout::WriteDouble(bad.bytes, keltor_layout::kSemiMajorAxis, axes.first);
        keltor_layout::WriteDouble(bad.bytes, keltor_layout::kSemiMinorAxis, axes.second);
        int other = 0;
        EXPECT_EQ(KT_OpenEmptyNetwork(0, "", nullptr, &bad, &other, ""), KT_StatusBadDefinition) << axes.first;
    }

    KT_ParameterGroupInfo info{};
    keltor_layout::SetGroupHandle(info, 12);
    keltor_layout::SetGroupFlags(info, 8);
    keltor_layout::SetGroupName(info, "group");
    keltor_layout::SetError(info, 2, 0.5);
    EXPECT_EQ(info.bytes[0], 12);
    EXPECT_EQ(info.bytes[4], 8);
    EXPECT_STREQ(reinterpret_cast<const char*>(info.bytes + 12), "group");
    EXPECT_EQ(keltor_layout::ReadDouble(info.bytes, 160), 0.5);
    EXPECT_EQ(KT_GetParameterGroupInfo(h, 4, &info), 0) << "not found";
    EXPECT_EQ(KT_GetNumberOfParameterGroups(h), 3) << "the default groups";
    unsigned char record[232] = {}, defaults[232];
    for (int k = 0; k < 232; ++k) defaults[k] = static_cast<unsigned char>(k * 7);
    ASSERT_EQ(KT_GetTerrestrialObsDefaults(h, record), 0);
    EXPECT_EQ(keltor_layout::ReadDouble(record, keltor_layout::kRefraction), 0.0) << "not set";
    ASSERT_EQ(KT_SetTerrestrialObsDefaults(h, defaults), 0);
    ASSERT_EQ(KT_GetTerrestrialObsDefaults(h, record), 0);
    EXPECT_EQ(std::memcmp(record, defaults, 232), 0) << "kept as set";
    EXPECT_EQ(KT_SetTerrestrialObsDefaults(h, nullptr), KT_StatusBadDefinition);

    unsigned char precision[64], read[64] = {};
    for (int k = 0; k < 64; ++k) precision[k] = static_cast<unsigned char>(k);
    ASSERT_EQ(KT_SetRelativePrecisionDefinition(h, precision), 0);
    ASSERT_EQ(KT_GetRelativePrecisionDefinition(h, read), 0);
    EXPECT_EQ(std::memcmp(precision, read, 64), 0);

    KT_AdjustmentControls c{};
    c.flags = 0x188 | KT_ControlReorder;
    c.univariateScalar = 1e308;
    c.maximumIterations = 7;
    c.endTolerance = 0.001;
    ASSERT_EQ(KT_SetAdjustmentControls(h, &c), 0);
    KT_AdjustmentControls r{};
    ASSERT_EQ(KT_GetAdjustmentControls(h, &r), 0);
    EXPECT_EQ(std::memcmp(&r, &c, sizeof r), 0) << "answered as set";
    EXPECT_EQ(KT_SetStationErrors(h, 3, 0, 0), KT_StatusBadDefinition);
    EXPECT_EQ(KT_SetStationErrors(h, 0, -1, 0), KT_StatusBadDefinition);
    EXPECT_EQ(KT_CloseNetwork(h, 0), 0);
    EXPECT_EQ(KT_CloseNetwork(h, 0), KT_StatusUnknownNetwork);
}

}  // namespace keltor_statistics_test
