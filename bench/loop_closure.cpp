// The GPS loop closure check on a network of 400 vectors: a triangulated grid of 12 by 12 points
// (385 sides) with 15 sides measured twice, every vector a few millimetres off. Each run loads
// the network from the project, prunes it, searches it with "Legs In Loop" 3 and 5, and writes
// the whole report from the real template (expanded, not saved). Figures: loops and combinations
// per second.
#include "BenchProject.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tAccessTable.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "survey/quality/tLoopClosureReportGenerator.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace loop_closure_bench {

constexpr int kSide = 12;
constexpr int kRepeated = 15;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// A system log on the template's text: every section is expanded, nothing is saved.
class TemplateLog : public desktopfw::tSysLog {
public:
    TemplateLog(const std::string& text, const std::string& folder)
    {
        InitFromText(text, folder.c_str(), "LoopClosure.html", 0, "report header", nullptr, "");
    }
};

struct Network {
    std::unique_ptr<BenchProject> project;
    std::string templateText;
    long vectors = 0;

    Network() : project(std::make_unique<BenchProject>("loop_closure"))
    {
        // The template in the sources: up from the program's folder (the build folder lies in the
        // clone).
        const std::filesystem::path relative = "resources/mossel/Reports/LoopClosure.html";
        for (std::filesystem::path at = std::filesystem::read_symlink("/proc/self/exe").parent_path();
             templateText.empty() && at.has_relative_path(); at = at.parent_path()) {
            std::ifstream in(at / relative);
            std::stringstream text;
            text << in.rdbuf();
            templateText = text.str();
        }

        std::vector<long> points;
        std::vector<tECEF> positions;
        for (int i = 0; i < kSide * kSide; ++i) {
            tZorPointTbl p{};
            std::snprintf(p.Name, sizeof p.Name, "G%d", i + 1);
            // Degrees on disk; about 300 m apart.
            p.Latitude = 47.5 + 0.0027 * (i / kSide);
            p.Longitude = 8.3 + 0.004 * (i % kSide);
            p.EllipsoidHeight = 400.0 + (i % 7);
            p.Northing = p.Easting = p.Elevation = 1e308;
            p.HorizontalQuality = p.ElevationQuality = p.EllipsoidHeightQuality = 4;
            points.push_back(tAccessTable(ttPoint).Append(&p));
            tTolvarWorldCoord at(-1L);
            at.AsLocalLLH(tLLH(p.Latitude * kRadiansPerDegree, p.Longitude * kRadiansPerDegree, p.EllipsoidHeight), 1e308);
            positions.push_back(at.AsECEF());
        }
        auto measure = [&](int from, int to, int repeat) {
            long pair = 0;
            for (int r = 0; r <= repeat; ++r) {
                if (r == 0) {
                    tPointObsTbl o{};
                    o.Time = 1.2e9;
                    o.PointID = static_cast<std::int32_t>(points[static_cast<std::size_t>(from)]);
                    const long first = tAccessTable(ttPointObs).Append(&o);
                    o.PointID = static_cast<std::int32_t>(points[static_cast<std::size_t>(to)]);
                    const long second = tAccessTable(ttPointObs).Append(&o);
                    tPointObsPairTbl pp{};
                    pp.PtObsID1 = static_cast<std::int32_t>(first);
                    pp.PtObsID2 = static_cast<std::int32_t>(second);
                    pair = tAccessTable(ttPointObsPair).Append(&pp);
                }
                const double e = 0.001 * static_cast<double>((vectors * 7) % 11) - 0.005;
                const tECEF& a = positions[static_cast<std::size_t>(from)];
                const tECEF& b = positions[static_cast<std::size_t>(to)];
                tSolutionTbl s{};
                s.SolutionType = 4;
                s.SolutionFrequency = 6;
                s.RMS = 0.004;
                s.Ratio = 9;
                s.ReferenceVariance = 1.1;
                s.StartTime = s.StopTime = 1e308;
                tVectorTbl v{};
                v.PointObsPairID = static_cast<std::int32_t>(pair);
                v.SolutionID = static_cast<std::int32_t>(tAccessTable(ttSolution).Append(&s));
                v.StartTime = 1.2e9;
                v.StopTime = 1.2e9 + 1800;
                v.DeltaX = b.X() - a.X() + e;
                v.DeltaY = b.Y() - a.Y() - e;
                v.DeltaZ = b.Z() - a.Z() + 0.5 * e;
                v.DeltaNorth = v.DeltaEast = v.DeltaUp = v.HorizontalPrecision = v.VerticalPrecision = 1e308;
                const long id = tAccessTable(ttVector).Append(&v);
                if (r == 0) {
                    tPointObsPairTbl pp{};
                    tAccessTable(ttPointObsPair).Read(pair, &pp);
                    pp.VectorID = static_cast<std::int32_t>(id);
                    tAccessTable(ttPointObsPair).Update(&pp);
                }
                ++vectors;
            }
        };
        // Every eighth east-west side, up to kRepeated of them, is measured twice.
        int side = 0, repeated = 0;
        for (int row = 0; row < kSide; ++row)
            for (int col = 0; col < kSide; ++col) {
                const int i = row * kSide + col;
                if (col + 1 < kSide) {
                    const int twice = side++ % 8 == 0 && repeated < kRepeated ? 1 : 0;
                    repeated += twice;
                    measure(i, i + 1, twice);
                }
                if (row + 1 < kSide) measure(i, i + kSide, 0);
                if (col + 1 < kSide && row + 1 < kSide) measure(i, i + kSide + 1, 0);
            }
    }
};

Network& TheNetwork()
{
    static Network network;
    return network;
}

void BM_SearchAndReport(benchmark::State& state)
{
    Network& n = TheNetwork();
    if (n.templateText.empty()) {
        state.SkipWithError("the report template is not beside the sources");
        return;
    }
    const long legs = static_cast<long>(state.range(0));
    double loops = 0, combinations = 0;
    for (auto _ : state) {
        LoopClosure::tNetwork network;
        network.Load(false, false);
        network.Prune();
        network.LoadPointNames();
        network.LoadSolutionInfo();
        TemplateLog log(n.templateText, n.project->folder.string());
        LoopClosure::tLoopClosureReportGenerator generator(legs, true, 0.02, 0.03, 10, true, true, true, true, true,
                                                           true, true, false, false, &log);
        LoopClosure::tLoopFinder(&generator).FindLoops(network, legs);
        generator.Write();
        loops += static_cast<double>(generator.Loops().size());
        for (const LoopClosure::tLoop* loop : generator.Loops())
            combinations += static_cast<double>(loop->combinations.size());
    }
    state.counters["vectors"] = static_cast<double>(n.vectors);
    state.counters["loops"] = benchmark::Counter(loops, benchmark::Counter::kIsRate);
    state.counters["combinations"] = benchmark::Counter(combinations, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchAndReport)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

// The search alone (load, prune, search, test and tally), without writing.
void BM_Search(benchmark::State& state)
{
    TheNetwork();
    const long legs = static_cast<long>(state.range(0));
    double loops = 0, combinations = 0;
    for (auto _ : state) {
        LoopClosure::tNetwork network;
        network.Load(false, false);
        network.Prune();
        LoopClosure::tLoopClosureReportGenerator generator(legs, true, 0.02, 0.03, 10, true, true, true, true, true,
                                                           true, true, false, false, nullptr);
        LoopClosure::tLoopFinder(&generator).FindLoops(network, legs);
        loops += static_cast<double>(generator.Loops().size());
        for (const LoopClosure::tLoop* loop : generator.Loops())
            combinations += static_cast<double>(loop->combinations.size());
    }
    state.counters["loops"] = benchmark::Counter(loops, benchmark::Counter::kIsRate);
    state.counters["combinations"] = benchmark::Counter(combinations, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Search)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace loop_closure_bench
BENCHMARK_MAIN();
