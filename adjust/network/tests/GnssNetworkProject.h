// A test project with a GNSS network of five stations some kilometres apart, loaded and adjusted
// with the real adjustment engine: the fixture the adjust command's and the group dialogs' tests
// share. The rows written are read back with sqlite3.
#pragma once

#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tGroupSeams.h"
#include "adjust/network/tNetworkLoader.h"
#include "adjust/network/tests/VectorRows.h"
#include "adjust/shell/tAdjustAddIn.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/KeltorRecords.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"
#include "testing/CommandOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace gnss_network_project {

// The lines of a command's output.
inline std::vector<std::string> Lines(const std::string& out)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < out.size()) {
        const auto end = out.find('\n', start);
        lines.push_back(out.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

inline constexpr double kA = 6378137.0, kF = 1 / 298.257223563, kE2 = kF * (2 - kF);
inline constexpr double kDeg = 3.14159265358979323846 / 180;

inline std::array<double, 3> Xyz(double latDeg, double lonDeg, double h)
{
    const double lat = latDeg * kDeg, lon = lonDeg * kDeg;
    const double n = kA / std::sqrt(1 - kE2 * std::sin(lat) * std::sin(lat));
    return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
            (n * (1 - kE2) + h) * std::sin(lat)};
}

struct Truth {
    const char* name;
    double lat, lon, h;
};
// Five stations some kilometres apart; the first is held unless a test says otherwise.
inline constexpr Truth kStations[] = {{"BASE", 48.100000000, 9.200000000, 512.300},
                                      {"NORD", 48.132145678, 9.215432100, 548.912},
                                      {"OST", 48.104321987, 9.261234567, 497.004},
                                      {"SUED", 48.071234567, 9.223456789, 530.551},
                                      {"WEST", 48.111111111, 9.151515151, 575.125}};
inline constexpr int kPairs[][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {2, 3}, {3, 4}, {4, 1}};

// An exchange class giving the command target's handlers.
class AddIn : public tAdjustAddIn {
public:
    void Run(UINT id) { OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
};

class GnssNetworkProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        tTarkelSeams::Get() = tTarkelSeams();
        tNetworkLoader::Install();
        group_seams::Install();
        // The engine's calls the project's network parameters are read with, as the library's
        // loader gives them.
        tKeltorCalls calls;
        calls.GetDatumDefinition = [](unsigned long handle, KT_DatumDefinition* definition) -> int {
            return KeltorNetworkCalls().GetDatumDefinition(static_cast<int>(handle), definition);
        };
        calls.GetParameterGroupInfo = [](unsigned long handle, int group, KT_ParameterGroupInfo* info) -> int {
            return KeltorNetworkCalls().GetParameterGroupInfo(static_cast<int>(handle), group, info);
        };
        previousCalls_ = tNetworkTransformation::SetKeltorCalls(calls);
        network.Attach();
        network.SetMode(1);
        tAdjustNetwork::SetTheNetwork(&network);
    }
    void TearDown() override
    {
        tAdjustNetwork::SetTheNetwork(nullptr);
        network.CloseNetwork();
        tNetworkTransformation::SetKeltorCalls(previousCalls_);
        tTarkelSeams::Get() = tTarkelSeams();
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }

    // The default parameter groups (estimating nothing: one held station cannot fix a rotation or
    // a scale of the network), the stations, the free ones a few decimetres off their true place,
    // and a vector of each pair with a 1 mm standard error per component. A rotation (radians)
    // about each vector's from station's up axis and a scale k distort the vectors as the engine's
    // GPS model has them: observed = (1/k) R^T (to - from). `held` has a bit per held station; the
    // vector of pair `exact` (1-based, 0 for none) is left undistorted and that of pair `floatPair`
    // stored as a float solution (quality 0). The vectors' ids are appended to `vectors`.
    void MakeStationsAndVectors(double rotation, double scale, unsigned held, int exact = 0, int floatPair = 0)
    {
        for (int category = 0; category < 3; ++category)
            project.Execute("INSERT INTO [Transformation Parameter Group] (GroupType, Name, Parameter1, Parameter2, "
                            "Parameter3, Parameter4, Parameter5, Parameter6, Parameter7, Parameter1State, "
                            "Parameter2State, Parameter3State, Parameter4State, Parameter5State, Parameter6State, "
                            "Parameter7State) VALUES (" +
                            std::to_string(category) + ", '', 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
        for (int i = 0; i < 5; ++i) {
            const Truth& t = kStations[i];
            const int fixed = (held >> i) & 1;
            const double off = fixed ? 0 : 3e-6 * i;
            char sql[400];
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, NetworkFlowOut, FlowOut2, "
                          "FlowOut3, fHorizontalFixed, VerticalFixed) VALUES ('%s', %.12f, %.12f, %.4f, %d, 0, %d, %d, %d)",
                          t.name, t.lat + off, t.lon - off, t.h + (fixed ? 0.0 : 0.4), fixed, fixed, fixed, fixed ? 1 : 2);
            ids[i] = project.Execute(sql);
        }
        int n = 0;
        for (const auto& p : kPairs) {
            ++n;
            const auto a = Xyz(kStations[p[0]].lat, kStations[p[0]].lon, kStations[p[0]].h);
            const auto b = Xyz(kStations[p[1]].lat, kStations[p[1]].lon, kStations[p[1]].h);
            const double lat = kStations[p[0]].lat * kDeg, lon = kStations[p[0]].lon * kDeg;
            const double u[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
            const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double r = n == exact ? 0 : rotation, k = n == exact ? 1 : scale;
            const double c = std::cos(-r), sn = std::sin(-r), ud = u[0] * d[0] + u[1] * d[1] + u[2] * d[2];
            const double cross[3] = {u[1] * d[2] - u[2] * d[1], u[2] * d[0] - u[0] * d[2], u[0] * d[1] - u[1] * d[0]};
            double v[3];
            for (int j = 0; j < 3; ++j) v[j] = (d[j] * c + cross[j] * sn + u[j] * ud * (1 - c)) / k;
            vectors.push_back(AddVector(ids[p[0]], ids[p[1]], v, n == floatPair ? 0 : 1));
        }
    }
    // A vector (X, Y, Z components) from one point to another through an occupation of each and an
    // enabled pair, of the solution quality given (1 fixed, 0 float), with a 1 mm standard error per
    // component; answers its id.
    long AddVector(long fromPoint, long toPoint, const double v[3], int quality)
    {
        const long pair = AddOccupationPair(project, fromPoint, toPoint);
        char sql[400];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Vector (PointObsPairID, VarianceComponentGroupID, TransformationParameterGroupID, "
                      "ProcessorType, SolutionQuality, DeltaX, DeltaY, DeltaZ) VALUES (%ld, 0, 0, 2, %d, %.6f, %.6f, %.6f)",
                      pair, quality, v[0], v[1], v[2]);
        const long vector = project.Execute(sql);
        LinkPairToVector(project, pair, vector);
        project.Execute("INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, "
                        "CovarianceYY, CovarianceYZ, CovarianceZZ) VALUES (" +
                        std::to_string(vector) + ", 1e-6, 0, 0, 1e-6, 0, 1e-6)");
        return vector;
    }
    std::vector<std::string> Sql(const std::string& statement)
    {
        return Lines(suite_testing::CommandOutput("sqlite3 -readonly '" + project.Folder() + "/qvx_v160.MDB' \"" +
                                                  statement + "\""));
    }

    PointsTestProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    tAdjustNetwork network;
    AddIn addin;
    long ids[5] = {};
    std::vector<long> vectors;
    tKeltorCalls previousCalls_;
};

}  // namespace gnss_network_project
