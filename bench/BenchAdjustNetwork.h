#pragma once
// The project of the network adjustment benchmarks: 2,000 points and 10,000 GNSS vectors with
// their occupations, pairs and qualities, written straight into the database in one transaction;
// the network loader is installed as the library's project loader.
#include "BenchProject.h"

#include "adjust/network/tNetworkLoader.h"
#include "adjustment-engine/Keltor.h"
#include "adjust/shell/tTarkelSeams.h"
#include "engine/settings/tAppConfig.h"
#include "platform/ado/Ado.h"

#include <array>
#include <cmath>
#include <random>
#include <string>

namespace bench_adjust_network {

constexpr long kPoints = 2000;
constexpr long kVectors = 10000;
constexpr double kA = 6378137.0, kF = 1 / 298.257223563, kE2 = kF * (2 - kF), kDeg = 3.14159265358979323846 / 180;

inline std::array<double, 3> Xyz(double latDeg, double lonDeg, double h)
{
    const double lat = latDeg * kDeg, lon = lonDeg * kDeg;
    const double n = kA / std::sqrt(1 - kE2 * std::sin(lat) * std::sin(lat));
    return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
            (n * (1 - kE2) + h) * std::sin(lat)};
}

// Points on a 50 by 40 grid some 300 m apart, the first held; each vector joins a point to one of
// its eight neighbours, observed with 5 mm of noise.
inline BenchProject& BenchAdjustNetworkProject(const char* name)
{
    static BenchProject project(name);
    static bool filled = false;
    if (filled) return project;
    tAppConfig::Initialise();
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.005);
    const auto lat = [](long i) { return 48.0 + 0.0027 * static_cast<double>((i - 1) / 50); };
    const auto lon = [](long i) { return 9.0 + 0.004 * static_cast<double>((i - 1) % 50); };
    const auto h = [](long i) { return 400.0 + 0.01 * static_cast<double>(i % 97); };
    const ado::ConnectionPtr& c = project.master->Database()->m_pConnection;
    c->BeginTrans();
    {
        ado::Statement point(c, "INSERT INTO Point (PointID, Name, Latitude, Longitude, EllipsoidHeight, NetworkFlowOut, "
                                "FlowOut2, FlowOut3, fHorizontalFixed, VerticalFixed) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)");
        for (long i = 1; i <= kPoints; ++i) {
            point.BindInt(0, i);
            point.BindText(1, "P" + std::to_string(i));
            point.BindReal(2, lat(i) + (i == 1 ? 0 : 2e-6));
            point.BindReal(3, lon(i) - (i == 1 ? 0 : 2e-6));
            point.BindReal(4, h(i) + (i == 1 ? 0 : 0.3));
            const int held = i == 1 ? 1 : 0;
            point.BindInt(5, held);
            point.BindInt(6, held);
            point.BindInt(7, held);
            point.BindInt(8, held ? 1 : 2);
            point.Execute();
        }
        ado::Statement obs(c, "INSERT INTO [Point Obs] (PointObservationID, PointID, ObservationStatus) VALUES (?, ?, 0)");
        ado::Statement pair(c, "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID, "
                               "ObservationStatus, ObservationUsage, fIsTrivial, fAdjustmentEnabled, fUserReversed) "
                               "VALUES (?, ?, ?, ?, 0, 0, 0, 1, 0)");
        ado::Statement vector(c, "INSERT INTO Vector (VectorID, PointObsPairID, VarianceComponentGroupID, "
                                 "TransformationParameterGroupID, ProcessorType, SolutionQuality, DeltaX, DeltaY, DeltaZ) "
                                 "VALUES (?, ?, 0, 0, 2, 1, ?, ?, ?)");
        ado::Statement quality(c, "INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, "
                                  "CovarianceYY, CovarianceYZ, CovarianceZZ) VALUES (?, 2.5e-5, 0, 0, 2.5e-5, 0, 2.5e-5)");
        const int steps[8][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}, {0, 2}, {2, 0}, {2, 1}, {1, 2}};
        long v = 0;
        for (long i = 1; i <= kPoints && v < kVectors; ++i)
            for (const auto& s : steps) {
                const long row = (i - 1) / 50 + s[0], column = (i - 1) % 50 + s[1];
                if (row >= kPoints / 50 || column < 0 || column >= 50 || v >= kVectors) continue;
                const long j = row * 50 + column + 1;
                ++v;
                const auto a = Xyz(lat(i), lon(i), h(i)), b = Xyz(lat(j), lon(j), h(j));
                obs.BindInt(0, 2 * v - 1);
                obs.BindInt(1, i);
                obs.Execute();
                obs.BindInt(0, 2 * v);
                obs.BindInt(1, j);
                obs.Execute();
                pair.BindInt(0, v);
                pair.BindInt(1, 2 * v - 1);
                pair.BindInt(2, 2 * v);
                pair.BindInt(3, v);
                pair.Execute();
                vector.BindInt(0, v);
                vector.BindInt(1, v);
                for (int k = 0; k < 3; ++k) vector.BindReal(2 + k, b[k] - a[k] + noise(random));
                vector.Execute();
                quality.BindInt(0, v);
                quality.Execute();
            }
    }
    c->CommitTrans();
    tTarkelSeams::Get().loadFromProject = &tNetworkLoader::Load;
    filled = true;
    return project;
}


// An engine that creates what it is given and does nothing else: the load's project side.
inline int gCreated = 0;
inline int CountingOpen(int, const char*, KT_Callback, KT_DatumDefinition*, int* handle, const char*)
{
    *handle = 1;
    return 0;
}
inline int CountingClose(int, int) { return 0; }
inline int CountingStation(int, int, const KT_Station*, int* handle)
{
    *handle = ++gCreated;
    return 0;
}
inline int CountingGetStation(int, int, KT_Station* out)
{
    *out = KT_Station{};
    return 0;
}
inline int CountingModify(int, int, int, const KT_Station*) { return 0; }
inline int CountingModel(int, KT_GPSModel*) { return 0; }
inline int CountingCreate(int, int kind, void*, int, int* handles)
{
    const int n = kind == KT_KindGPSVector ? 3 : 1;
    for (int i = 0; i < n; ++i) handles[i] = ++gCreated;
    return 0;
}
inline int CountingCompute(int) { return 0; }

inline tKeltorNetworkCalls CountingEngine()
{
    tKeltorNetworkCalls calls;
    calls.OpenEmptyNetwork = &CountingOpen;
    calls.CloseNetwork = &CountingClose;
    calls.CreateStation = &CountingStation;
    calls.GetStationData = &CountingGetStation;
    calls.ModifyStation = &CountingModify;
    calls.ModelGPSSolution = &CountingModel;
    calls.CreateObservation = &CountingCreate;
    calls.ComputeNetwork = &CountingCompute;
    return calls;
}

} // namespace bench_adjust_network
