/*
 * Checks the planning of the static network, from weighted candidate pairs of occupations to
 * groups of baselines. One fixture feeds candidates directly through Plan, so its tests settle the
 * spanning forest, the visit order and the StaticNetwork choices without any positions; random
 * graphs are compared with networkx through a Python script. A second fixture stores segments with
 * positions, checks the weights computed from them and then runs statnet_plan as a whole. The code
 * under test keeps its state between calls, so the controls must be set before a plan is made.
 */
#include "StaticFixture.h"

#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/crbatch/sesfield.h"
#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/util/darray.h"
#include "testing/CommandOutput.h"

#include <cfloat>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace static_test {

namespace {

struct Edge {
    int a, b;
    double w;
};

// The groups of the network table as lists of (from, to).
std::vector<std::vector<std::pair<int, int>>> Groups()
{
    std::vector<std::vector<std::pair<int, int>>> out;
    for (std::int32_t g = 0; g < stblsol_group_count(); ++g) {
        StaticGroup* group = stblsol_group(g);
        out.emplace_back();
        for (std::int32_t i = 0; i < darray_count(group->baselines); ++i) {
            const auto* b = statqry_group_baseline(group->baselines, i);
            out.back().emplace_back(b->from, b->to);
        }
    }
    return out;
}

// Root of x in a union-find forest, halving the path on the way: with 4 -> 3 -> 2 -> 1, the first
// step hangs 4 under 2 and goes on from 2, the next reaches 1. A root is its own parent, which
// ends the loop.
int Find(std::vector<int>& parent, int x)
{
    while (parent[static_cast<std::size_t>(x)] != x) x = parent[static_cast<std::size_t>(x)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
    return x;
}

}  // namespace

class NetworkPlan : public StaticTest {
protected:
    void SetUp() override
    {
        StaticTest::SetUp();
        static_estimator_reset();
        auto* c = current_controls();
        // A window of one day and a minimum of 0 s keep the controls from shutting out the
        // one-hour occupations; choice 2, the forest, is what a test gets unless it sets another.
        c->StartTime = At(0);
        c->StopTime = At(86400);
        c->MinOccupationTime = 0;
        c->StaticNetwork = 2;
    }
    void TearDown() override
    {
        static_estimator_reset();
        session_free_all();
        StaticTest::TearDown();
    }
    // n occupations of one hour, one file each, at stations S1..Sn.
    void MakeOccupations(int n)
    {
        // Files go in one by one with a single segment, so occupation number i is station Si in
        // file i and the edges can name occupations directly.
        for (int i = 1; i <= n; ++i) {
            AddFile(static_cast<std::uint32_t>(i));
            ASSERT_NE(AddSegment(static_cast<std::uint32_t>(i), ("S" + std::to_string(i)).c_str(), 0, 3600), 0);
        }
        ASSERT_EQ(stocclst_build(), 0);
    }
    // Candidates given directly, then the forest and the network.
    void Plan(int n, const std::vector<Edge>& edges)
    {
        // The steps build on each other: candidates, then the forest over them, then the groups. A
        // failed ASSERT ends this helper but not the calling test.
        ASSERT_EQ(statadj_alloc(n), 0);
        for (const Edge& e : edges)
            ASSERT_EQ(statadj_add(static_cast<std::uint16_t>(e.a), static_cast<std::uint16_t>(e.b), e.w), 0);
        ASSERT_EQ(statgrph_alloc(n), 0);
        ASSERT_EQ(statgrph_span_forest(), 0);
        ASSERT_EQ(statgrph_build_network(), 0);
    }
};

TEST_F(NetworkPlan, PrimsRuleAndTheQueueSettleTheOrderOfBaselines)
{
    MakeOccupations(4);
    // 1-2 (5), 2-3 (3), 1-3 (4): rooted at 1, baselines 1 -> 3 and 3 -> 2; 4 stands alone.
    Plan(4, {{1, 2, 5}, {2, 3, 3}, {1, 3, 4}});
    EXPECT_EQ(Groups(), (std::vector<std::vector<std::pair<int, int>>>{{{1, 3}, {3, 2}}}));
    std::int32_t n = 0;
    // Occupation 1 is the root with key 0 and offers 5 to 2 and 4 to 3. 3 comes out first; its
    // edge of 3 beats the 5, so 2 gets key 3 and parent 3. The visits are thus 1, 3, 2, and then 4
    // as a root of its own with parent 0.
    const VisitEntry* v = statgrph_get_visits(&n);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(v[0].occupation, 1);
    EXPECT_EQ(v[1].occupation, 3);
    EXPECT_EQ(v[2].occupation, 2);
    EXPECT_EQ(v[3].occupation, 4);
    EXPECT_EQ(v[3].parent, 0);
    EXPECT_DOUBLE_EQ(statgrph_keys()[3], 4.0);
    EXPECT_DOUBLE_EQ(statgrph_keys()[2], 3.0);
    EXPECT_DOUBLE_EQ(statgrph_keys()[1], 0.0);
    // The lone occupation 4 counts as a tree of size 1 but forms no group, so there are two trees
    // and one group; tree 3 does not exist and has size 0.
    EXPECT_EQ(statqry_tree_count(), 2);
    EXPECT_EQ(statqry_tree_size(1), 3);
    EXPECT_EQ(statqry_tree_size(2), 1);
    EXPECT_EQ(statqry_tree_size(3), 0);
    EXPECT_EQ(statqry_planned_baseline_count(), 2);
    EXPECT_EQ(stblsol_planned_count(), 2);
    StaticGroup* g = stblsol_group(0);
    EXPECT_STREQ(g->reference, "S1");
    EXPECT_EQ(g->number, 1);
    EXPECT_EQ(g->enabled, 1);
    EXPECT_DOUBLE_EQ(g->start.seconds, 0);
    EXPECT_DOUBLE_EQ(g->stop.seconds, 3600);
    EXPECT_EQ(stblsol_group(1), nullptr);
    EXPECT_EQ(stblsol_group(-1), nullptr);

    // Equal weights: the entry queued last comes out first. 1's list holds 4, 3, 2 (newest
    // first), so 2 is queued last and visited first.
    Plan(4, {{1, 2, 5}, {1, 3, 5}, {1, 4, 5}});
    EXPECT_EQ(Groups(), (std::vector<std::vector<std::pair<int, int>>>{{{1, 2}, {1, 3}, {1, 4}}}));
}

TEST_F(NetworkPlan, ChoicesAllEmptiedAndRadial)
{
    MakeOccupations(4);
    const std::vector<Edge> edges{{1, 2, 5}, {2, 3, 3}, {1, 3, 4}, {3, 4, 2}};
    current_controls()->StaticNetwork = 1;
    Plan(4, edges);
    // Every candidate once although each is in two lists.
    std::set<std::pair<int, int>> pairs;
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    // Pairs are sorted so that direction does not matter. The set would hide a repeated baseline,
    // hence the separate check that the group has four entries.
    for (auto [a, b] : groups[0]) pairs.insert({std::min(a, b), std::max(a, b)});
    EXPECT_EQ(groups[0].size(), 4u);
    EXPECT_EQ(pairs, (std::set<std::pair<int, int>>{{1, 2}, {2, 3}, {1, 3}, {3, 4}}));
    EXPECT_EQ(statqry_planned_baseline_count(), 4);
    EXPECT_EQ(statqry_tree_baseline_count(1), 0);

    current_controls()->StaticNetwork = 4;
    Plan(4, edges);
    ASSERT_EQ(stblsol_group_count(), 1);
    EXPECT_EQ(darray_count(stblsol_group(0)->baselines), 0);
    EXPECT_EQ(stblsol_planned_count(), 0);

    // Choice 3 joins occupation 1 to the others of its tree: 1-4 is planned although it is not
    // among the candidates.
    current_controls()->StaticNetwork = 3;
    Plan(4, edges);
    EXPECT_EQ(Groups(), (std::vector<std::vector<std::pair<int, int>>>{{{1, 2}, {1, 3}, {1, 4}}}));
    EXPECT_EQ(statqry_planned_baseline_count(), 3);
}

TEST_F(NetworkPlan, ARadialPlanWithoutCandidatesAtOccupationOneLeavesItsBaselinesOut)
{
    MakeOccupations(3);
    current_controls()->StaticNetwork = 3;
    // The one candidate joins 2 and 3; occupation 1, the centre of a radial plan, has none, so not
    // even an empty group is left.
    Plan(3, {{2, 3, 4}});
    EXPECT_EQ(stblsol_group_count(), 0);
    EXPECT_EQ(stblsol_planned_count(), 0);
}

TEST_F(NetworkPlan, RandomForestsWeighAsNetworkxMinimumSpanningTrees)
{
    const int n = 200;
    MakeOccupations(n);
    std::mt19937 random(20261220);
    for (int round = 0; round < 4; ++round) {
        // Sparse enough for several components; few distinct weights, so many ties.
        std::vector<Edge> edges;
        std::set<std::pair<int, int>> seen;
        std::uniform_int_distribution<int> node(1, n), weight(1, 4);
        // The rounds take 150, 250, 350 and 450 candidates among 200 occupations; the first cannot
        // join them all, as that needs 199.
        const int count = 150 + round * 100;
        while (static_cast<int>(edges.size()) < count) {
            int a = node(random), b = node(random);
            // A pair is taken once whichever way round it is drawn, so its weight is unambiguous
            // both in weightOf and in networkx.
            if (a == b || !seen.insert({std::min(a, b), std::max(a, b)}).second) continue;
            edges.push_back({a, b, static_cast<double>(weight(random)) + (round == 3 ? 0.5 : 0.0)});
        }
        Plan(n, edges);
        const std::string file = Path("edges.txt");
        {
            // The inner block closes the stream, so the edges are written out before Python reads
            // them.
            std::ofstream out(file);
            for (const Edge& e : edges) out << e.a << ' ' << e.b << ' ' << e.w << '\n';
        }
        // Prints the total weight, the number of tree edges and the number of components with more
        // than one node. Lone nodes are left out of the last because they form no group.
        const std::string script =
            "import networkx as nx, sys\n"
            "g = nx.Graph()\n"
            "g.add_nodes_from(range(1, " + std::to_string(n + 1) + "))\n"
            "for line in open(sys.argv[1]):\n"
            "    a, b, w = line.split()\n"
            "    g.add_edge(int(a), int(b), weight=float(w))\n"
            "t = nx.minimum_spanning_tree(g)\n"
            "print(sum(d['weight'] for _, _, d in t.edges(data=True)), t.number_of_edges(),"
            " sum(1 for c in nx.connected_components(g) if len(c) > 1))\n";
        std::ofstream(Path("mst.py")) << script;
        std::istringstream answer(suite_testing::CommandOutput("/usr/bin/python3 " + Path("mst.py") + " " + file));
        // If Python or networkx fails, no component count of 1 or more is read, and the assertion
        // stops the test before it compares.
        double total = -1;
        int treeEdges = -1, components = -1;
        answer >> total >> treeEdges >> components;
        ASSERT_GE(components, 1) << "networkx gave no answer";

        double ours = 0;
        int baselines = 0;
        const auto groups = Groups();
        std::map<std::pair<int, int>, double> weightOf;
        for (const Edge& e : edges) weightOf[{std::min(e.a, e.b), std::max(e.a, e.b)}] = e.w;
        for (const auto& group : groups) {
            // Each tree is one component: its baselines join all its occupations.
            std::vector<int> parent(static_cast<std::size_t>(n + 1));
            std::iota(parent.begin(), parent.end(), 0);
            std::set<int> members;
            for (auto [a, b] : group) {
                // at() throws for a baseline that was not a candidate. Ties allow different trees,
                // so the totals are compared and not the edges.
                ours += weightOf.at({std::min(a, b), std::max(a, b)});
                parent[static_cast<std::size_t>(Find(parent, a))] = Find(parent, b);
                members.insert(a);
                members.insert(b);
                ++baselines;
            }
            std::set<int> roots;
            for (int m : members) roots.insert(Find(parent, m));
            EXPECT_EQ(roots.size(), 1u);
            // One root means the group is connected; connected with one baseline fewer than
            // occupations means it has no cycle.
            EXPECT_EQ(members.size(), group.size() + 1);
        }
        EXPECT_NEAR(ours, total, 1e-9) << "round " << round;
        EXPECT_EQ(baselines, treeEdges);
        EXPECT_EQ(static_cast<int>(groups.size()), components);
        EXPECT_EQ(statqry_planned_baseline_count(), baselines);
    }
}

// ---- candidates and weights from the database

class NetworkWeights : public NetworkPlan {
protected:
    const double here[3] = {4000000.0, 500000.0, 4900000.0};
    const double there[3] = {4000020.0, 500000.0, 4900000.0};  // 20 m away
};

TEST_F(NetworkWeights, LengthPerSecondOfCommonTimeWithTimesBelowOneSecondAsOne)
{
    AddFile(1, 0.5);
    AddFile(2, 0.5);
    const std::int32_t a = AddSegment(1, "A", 0, 100, 0, false, here);
    const std::int32_t b = AddSegment(2, "B", 99.5, 200, 0, false, there);
    const std::int32_t c = AddSegment(2, "C", 300, 400, 0, false, there);
    double w = -1;
    // 20 m over 0.5 s of common time, the time taken as 1 s: 1000 * 20 / 1 + 1 = 20001.
    ASSERT_EQ(blweight_compute(a, b, &w), 0);
    EXPECT_NEAR(w, 20001.0, 1e-6);
    EXPECT_EQ(blweight_compute(a, c, &w), -1);  // no common time
    // Too little common time: no candidate, and a warning.
    current_controls()->MinOccupationTime = 2;
    OpenLog(0);
    // Too little common time is no failure: the call gives 0 and the weight 0 means no candidate,
    // whereas no common time at all gives -1.
    ASSERT_EQ(blweight_compute(a, b, &w), 0);
    EXPECT_EQ(w, 0.0);
    log_close();
    const std::string log = LogText();
    const std::size_t at = log.find("Too little common time between A and B");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("from 2000 99.500: 0.5 s.\n", at), log.find("from", at)) << log;  // it ends its line
}

TEST_F(NetworkWeights, AnOccupationWithoutPositionIsPositionedOnceAndStored)
{
    AddFile(1, 1);
    AddFile(2, 1);
    const std::int32_t a = AddSegment(1, "A", 0, 1000, 0, false, here);
    const std::int32_t b = AddSegment(2, "B", 0, 1000);
    int calls = 0;
    // answer and found are captured by reference, so the test changes the estimator's reply
    // between calls without installing it again.
    std::int16_t answer = 0;
    int found = 1;
    static_estimator().absolute_position = [&](std::uint32_t, GpsTime, GpsTime, std::uint32_t file, std::int32_t,
                                               std::int32_t* available, std::uint32_t*, PositionRecord* p) {
        ++calls;
        EXPECT_EQ(file, 2u);
        *available = found;
        *p = PositionRecord{};
        p->qualityClass = 90;
        p->x = there[0];
        p->y = there[1];
        p->z = there[2];
        p->sigma = 1;
        return answer;
    };
    double w = -1;
    // Cancelled, then not found: no weight; then found and stored for the next plan.
    answer = 1;
    EXPECT_EQ(blweight_compute(a, b, &w), 1);
    answer = 0;
    found = 0;
    ASSERT_EQ(blweight_compute(a, b, &w), 0);
    EXPECT_EQ(w, 0.0);
    found = 1;
    ASSERT_EQ(blweight_compute(a, b, &w), 0);
    EXPECT_NEAR(w, 1000.0 * 20 / 1000 + 1, 1e-6);
    ASSERT_EQ(blweight_compute(a, b, &w), 0);
    // Cancelled, not found and found make three calls; the fourth weight uses the stored position
    // of B.
    EXPECT_EQ(calls, 3);
}

TEST_F(NetworkWeights, PlanningFromTheDatabase)
{
    // One observation file: no candidates, no groups.
    AddFile(1, 1);
    AddSegment(1, "A", 0, 1000, 0, false, here);
    AddSegment(1, "B", 1000, 2000, 0, false, there);
    ASSERT_EQ(stocclst_build(), 0);
    OpenLog(10);
    ASSERT_EQ(statnet_plan(), 0);
    EXPECT_EQ(stblsol_group_count(), 0);
    EXPECT_NE(stblsol_get_network(), nullptr);
    log_close();
    EXPECT_NE(LogText().find("\nRef =                    A Start="), std::string::npos) << LogText();

    // A second file shares time with both, a kinematic-static occupation takes no part.
    AddFile(2, 1);
    AddSegment(2, "C", 0, 2000, 0, false, there);
    AddFile(3, 1);
    AddSegment(3, "D", 0, 2000, SEGMENT_KINEMATIC_STATIC, false, here);
    // Numbers are given at the build, so the table is made anew; A, B, C and D become 1 to 4.
    stocclst_free();
    ASSERT_EQ(stocclst_build(), 0);
    OpenLog(10);
    ASSERT_EQ(statnet_plan(), 0);
    log_close();
    // A-C 20 m over 1000 s (21), B-C 0 m over 1000 s (1): rooted at A (occupation 1).
    EXPECT_EQ(Groups(), (std::vector<std::vector<std::pair<int, int>>>{{{1, 3}, {3, 2}}}));
    const std::string log = LogText();
    EXPECT_NE(log.find("Baseline Network:\n                   A -> "
                       "                   C (21.00)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Station: A\n\tFrom: 2000 0.00\tTo: 2000 1000.00\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Baseline 2 from C to B\n"), std::string::npos) << log;
}

TEST_F(NetworkWeights, FieldSessionsPlanTheirOwnGroupsAndTheChoiceBecomesFour)
{
    AddFile(1, 1, "/job/a.dat");
    AddFile(2, 1, "/job/b.dat");
    AddSegment(1, "A", 0, 1000, 0, false, here);
    AddSegment(2, "B", 0, 1000, 0, false, there);
    ASSERT_EQ(stocclst_build(), 0);
    ASSERT_EQ(session_init(), 0);
    ASSERT_EQ(session_new_single("/job/a.dat", "day"), 0);
    FerrixSession* s = session_first();
    ASSERT_NE(s, nullptr);
    FerrixFieldSession f{};
    std::snprintf(f.name, sizeof f.name, "Morning");
    FerrixSessionBaseline h{};
    // The host baseline names bare files, which the plan has to match with the full paths
    // /job/a.dat and /job/b.dat.
    std::snprintf(h.baseFile, sizeof h.baseFile, "a.dat");
    std::snprintf(h.roverFile, sizeof h.roverFile, "b.dat");
    h.start = At(100);
    h.end = At(900);
    h.flag = 1;
    f.hostBaselines = darray_new(0);
    darray_append(f.hostBaselines, &h, sizeof h, 1);
    s->fieldSessions = darray_new(0);
    // f is appended after its hostBaselines are set, so that the entry in the session carries
    // them.
    darray_append(s->fieldSessions, &f, sizeof f, 1);
    ASSERT_EQ(statnet_plan(), 0);
    // The fixture's choice 2 is overwritten by the plan itself when field sessions supply the
    // baselines; their times, 100 to 900, replace the occupations' 0 to 1000.
    EXPECT_EQ(current_controls()->StaticNetwork, 4);
    ASSERT_EQ(stblsol_group_count(), 1);
    StaticGroup* g = stblsol_group(0);
    EXPECT_STREQ(g->fieldSession, "Morning");
    EXPECT_STREQ(g->reference, "A");
    ASSERT_EQ(darray_count(g->baselines), 1);
    const auto* b = statqry_group_baseline(g->baselines, 0);
    EXPECT_EQ(b->from, 1);
    EXPECT_EQ(b->to, 2);
    EXPECT_EQ(b->reference, 1);
    EXPECT_DOUBLE_EQ(b->start.seconds, 100);
    EXPECT_DOUBLE_EQ(b->stop.seconds, 900);
}

}  // namespace static_test
