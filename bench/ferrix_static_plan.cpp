// Planning a static network of 2,000 occupations (each a file of its own in an observables
// database) over a random candidate graph with many equal weights: the engine's spanning forest
// with its station list and network table, beside networkx's minimum_spanning_tree on the same
// graph (timed inside Python, reported as manual time).
#include "BenchRawData.h"
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/crstcntl/stocclst.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/util/vsstring.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace ferrix_static_plan_bench {

// Occupations are numbered 1 to this value in the database, in the edges and in the Python graph
// alike.
constexpr int kOccupations = 2000;
constexpr int kCandidates = 8000;

struct Edge {
    int a, b;
    double w;
};

// Builds the input of both benchmarks once: a database with one segment per occupation, the run
// controls, the random edges and a text copy of them for Python. An early return leaves ready
// false, and the benchmarks then skip.
struct Plan {
    bench_raw_data::BenchTempFolder folder{"ferrix-static-plan-bench"};
    std::vector<Edge> edges;
    std::string edgeFile;
    bool ready = false;

    Plan()
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        projinfo_free_all();
        ProjInfoBlock block{};
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", folder.path.c_str());
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s/", folder.path.c_str());
        projinfo_set(&block);
        prjdb_reset_state();
        prjdb_disable();
        if (mcdb_create("bench") != 0 || mcdb_open("bench") != 0) return;
        GpsTime s{}, e{};
        // The occupations all share one hour, seconds 0 to 3600 of the same week, and the run
        // controls below get the same window, so none falls outside it.
        s.week = e.week = 2000;
        e.seconds = 3600;
        const std::int32_t counters[5] = {};
        for (int i = 1; i <= kOccupations; ++i) {
            // Here 0 means failure, the reverse of the mcdb calls above.
            if (mccdbo_create(static_cast<std::uint32_t>(i), ("/data/f" + std::to_string(i) + ".dat").c_str()) == 0) return;
            mccdbo_update(&s, &e, 0, 0, 0, 0, 0, 10, 0, counters, false, false);
            McdbRecordSet* set = mcdbseg_open(i, MCDB_WRITE);
            McdbNode* node = mcdbseg_new(set, &s);
            char name[21] = {};
            std::snprintf(name, sizeof name, "S%d", i);
            mcdbseg_set_field(node, 8, &e);
            // The name, S1 to S2000, is set along with the end time before mcdbseg_write, since
            // fields set later would miss the stored record.
            mcdbseg_set_field(node, 6, name);
            mcdbseg_write(set, node);
            mcdbseg_close(set);
        }
        // Comes after the loop because the list is built from the occupations just stored.
        if (stocclst_build() != 0) return;
        auto* c = current_controls();
        c->StartTime = s;
        c->StopTime = e;
        c->StaticNetwork = 2;
        // A fixed seed, so repeated runs of the same build plan the same graph.
        std::mt19937 random(2000);
        std::uniform_int_distribution<int> node(1, kOccupations), weight(1, 20);
        std::set<std::pair<int, int>> seen;
        // Runs until 8000 edges are accepted, not for 8000 draws. There are 2000 * 1999 / 2 =
        // 1,999,000 possible pairs, so few draws are rejected; a count above that number would
        // never finish.
        while (static_cast<int>(edges.size()) < kCandidates) {
            const int a = node(random), b = node(random);
            // Drops self-loops and repeated pairs. The smaller number goes first in the key, so
            // 3-7 and 7-3 count as the same edge.
            if (a == b || !seen.insert({std::min(a, b), std::max(a, b)}).second) continue;
            // Whole weights from 1 to 20 over 8000 edges give about 400 edges per weight, which
            // makes ties common.
            edges.push_back({a, b, static_cast<double>(weight(random))});
        }
        edgeFile = folder.path + "/edges.txt";
        std::ofstream out(edgeFile);
        // One edge a line as "a b w", the three fields the Python script splits on white space.
        for (const Edge& x : edges) out << x.a << ' ' << x.b << ' ' << x.w << '\n';
        ready = true;
    }
};

// Built on first use and shared by both benchmarks, so they work on the same edges; the temporary
// folder with the edge file lasts until the program exits.
Plan& plan()
{
    static Plan p;
    return p;
}

// Fills the adjacency table again in each iteration before it spans the forest, so the cost of
// building the graph is included, as it is in the networkx timing.
void BM_EngineSpanningForest(benchmark::State& state)
{
    Plan& p = plan();
    if (!p.ready) {
        state.SkipWithError("the occupations could not be made");
        return;
    }
    for (auto _ : state) {
        statadj_alloc(kOccupations);
        for (const Edge& e : p.edges)
            statadj_add(static_cast<std::uint16_t>(e.a), static_cast<std::uint16_t>(e.b), e.w);
        statgrph_alloc(kOccupations);
        // The network is built from the forest, so it is tried only when the forest succeeded;
        // either failure ends the benchmark.
        if (statgrph_span_forest() != 0 || statgrph_build_network() != 0) {
            state.SkipWithError("planning failed");
            break;
        }
        benchmark::DoNotOptimize(stblsol_planned_count());
    }
}
BENCHMARK(BM_EngineSpanningForest)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NetworkxMinimumSpanningTree(benchmark::State& state)
{
    Plan& p = plan();
    if (!p.ready) {
        state.SkipWithError("the occupations could not be made");
        return;
    }
    const std::string script = p.folder.path + "/mst.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts. Nodes 1 to 2000 are added explicitly, so stations without an edge are
    // still in the graph. The clock starts after the imports and the reading of the file, and
    // covers number conversion, graph building and the tree.
    std::ofstream(script) << "import networkx as nx, sys, time\n"
                             "g = nx.Graph()\n"
                             "g.add_nodes_from(range(1, " << kOccupations + 1 << "))\n"
                             "edges = [l.split() for l in open(sys.argv[1])]\n"
                             "t0 = time.perf_counter()\n"
                             "h = nx.Graph()\n"
                             "h.add_nodes_from(range(1, " << kOccupations + 1 << "))\n"
                             "h.add_weighted_edges_from((int(a), int(b), float(w)) for a, b, w in edges)\n"
                             "t = nx.minimum_spanning_tree(h)\n"
                             "print(time.perf_counter() - t0)\n";
    for (auto _ : state) {
        FILE* pipe = popen(("/usr/bin/python3 " + script + " " + p.edgeFile).c_str(), "r");
        // Stays negative when the pipe cannot be opened or the output is no number, so one test
        // below catches both.
        double seconds = -1;
        if (pipe) {
            if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
            pclose(pipe);
        }
        if (seconds < 0) {
            state.SkipWithError("networkx gave no answer");
            break;
        }
        // Hands the library the seconds Python measured, which leaves out interpreter start-up;
        // UseManualTime in the registration makes it use them.
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_NetworkxMinimumSpanningTree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace ferrix_static_plan_bench

BENCHMARK_MAIN();
