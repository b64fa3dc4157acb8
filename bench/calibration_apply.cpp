// Applying a site calibration to a project of 100,000 points, each with a grid coordinate row: the
// new coordinate system, the calibration records of five pairs, the recompute of every point with
// its log and the stored point list, in one undo action. Beside it, in the same run, the recompute
// alone after the same change of coordinate system. Figures are seconds of processor time;
// "x recompute" is the apply's time over the recompute's (the goal is at most 1.5).
#include "BenchProject.h"
#include "engine/access/tAccessContext.h"
#include "engine/db/tTableRS.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tUndoManager.h"
#include "survey/calibration/ApplyCalibration.h"
#include "survey/recompute/tRecomputeDriver.h"
#include "survey/shell/tSurveySubSystem.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace calibration_apply_bench {

constexpr long kPoints = 100000;
constexpr double kNull = 1e308;

double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::unique_ptr<BenchProject>& Project()
{
    static std::unique_ptr<BenchProject> project;
    return project;
}

tCalibrationPointEntries& Pairs()
{
    static tCalibrationPointEntries pairs;
    return pairs;
}

double gRecompute = 0;

template <class RS, class Row>
long Append(RS& rs, const Row& row)
{
    rs.AddNew(1);
    rs.RowData() = row;
    return rs.UpdateAndMoveLast();
}

void BuildProject()
{
    auto& project = Project();
    project = std::make_unique<BenchProject>("calibration_apply");
    MosselLoadResources();
    const ado::ConnectionPtr connection = tAccessContext::Current()->Connection();
    connection->BeginTrans();
    tZorPointRS points;
    points.OpenTable(3);
    tNECoordinateRS grids;
    grids.OpenTable(3);
    for (long i = 0; i < kPoints; ++i) {
        tZorPointTbl p{};
        std::snprintf(p.Name, sizeof p.Name, "P%ld", i + 1);
        p.Latitude = p.Longitude = p.Northing = p.Easting = p.Elevation = p.EllipsoidHeight = kNull;
        p.HorizontalQuality = p.ElevationQuality = p.EllipsoidHeightQuality = 4;
        p.GeoidDerived = 3;
        p.VerticalFixed = 2;
        p.PointClass = 3;
        const long id = Append(points, p);
        tNECoordinateTbl c{};
        c.PointID = static_cast<std::int32_t>(id);
        c.Northing = 5300000.0 + 10.0 * static_cast<double>(i / 300);
        c.Easting = 420000.0 + 10.0 * static_cast<double>(i % 300);
        c.Elevation = 350.0;
        c.EllipsoidHeight = kNull;
        c.CSIBReference = -1;
        c.HorizontalQuality = c.ElevationQuality = 1;
        Append(grids, c);
        if (i % 20000 == 0) {
            // A pair on the point: its GPS side typed, its control side the point's coordinate.
            tCalibAdjustmentPointListItem pair(0, static_cast<std::int32_t>(id), 3);
            pair.latitude = 0.83 + 1e-6 * static_cast<double>(i / 20000);
            pair.longitude = 0.16;
            pair.height = 400;
            pair.northing = c.Northing;
            pair.easting = c.Easting;
            pair.elevation = c.Elevation;
            pair.controlIndicator[0] = pair.controlIndicator[1] = 1;
            Pairs().push_back(pair);
        }
    }
    points.Close();
    grids.Close();
    connection->CommitTrans();
}

// The project's system with a small site adjustment: every point moves.
tTolvarGeoParameters Calibrated()
{
    tTolvarGeoParameters p = KodrinClient::InternalClient()->TheProjection()->GeoParameters();
    p.SiteAdjustmentParameters(tTolvarSiteAdjustmentParameters(1000, 2000, 2e-5, 0.25, -0.4, 1.00001, 1000, 2000, 0.1,
                                                               1e-5, -2e-5));
    return p;
}

tUndoManager* Undo() { return KodrinClient::InternalClient()->TheUndoManager(); }

void BM_RecomputeAlone(benchmark::State& state)
{
    if (!Project()) BuildProject();
    double seconds = 0;
    for (auto _ : state) {
        tTolvarWorldTransformer transformer;
        transformer.Create(Calibrated());
        Undo()->BeginAction(ActionUndoable, "Recompute");
        KodrinClient::InternalClient()->SetProjection(&transformer, -1, false);
        const double start = Cpu();
        Recompute::RecomputeProject(nullptr);
        seconds += Cpu() - start;
        Undo()->EndAction();
        Undo()->Undo();
    }
    gRecompute = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = gRecompute;
}

void BM_ApplyCalibration(benchmark::State& state)
{
    if (!Project()) BuildProject();
    double seconds = 0;
    for (auto _ : state) {
        tTolvarGeoParameters working = Calibrated();
        Undo()->BeginAction(ActionUndoable, "Calibrate");
        const double start = Cpu();
        const int applied = ApplyCalibration(working, Pairs(), 0, 0);
        seconds += Cpu() - start;
        Undo()->EndAction();
        if (!applied) state.SkipWithError("the calibration was not applied");
        Undo()->Undo();
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    if (gRecompute > 0) state.counters["x recompute"] = each / gRecompute;
}

}  // namespace calibration_apply_bench

BENCHMARK(calibration_apply_bench::BM_RecomputeAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(calibration_apply_bench::BM_ApplyCalibration)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    calibration_apply_bench::Project().reset();
    return 0;
}
