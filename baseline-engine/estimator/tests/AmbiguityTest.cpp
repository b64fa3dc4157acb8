// Ambiguity sets (spans of common tracking, reference arcs, gaps, renumbering), the integer
// search with its decorrelation against a brute-force numpy oracle, the fixing decision and the
// static and kinematic fixing windows.
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/srchmngr.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/observations/bfile.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/util/enginelog.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ambiguity_test {

// Every time the hand-made tests build lies in this one week, so comparing the seconds alone is
// enough. A GpsTime left at zero is in week 0, far before all of them, which lets a test tell "not
// set" from a real time.
constexpr std::int16_t kWeek = 2000;

GpsTime at(double seconds) { return GpsTime{kWeek, {}, seconds}; }

// One tracked arc in seconds of the test week. The satellite must also be in the list given to
// HandSet: the constructor walks that list and picks the matching arcs, so an arc of an unlisted
// satellite is silently left out.
struct ArcSpec {
    std::uint8_t sv;
    double start;
    double end;
    int fixed;
};

// A set by hand: one entry per satellite of the list (33 last), the arcs in the order given.
struct HandSet {
    // Owned, and released by the destructor. Tests also store this pointer in observables as a
    // loan, so an observable's holder that frees its sets must either drop the pointer first or
    // take the set over by nulling this one.
    AmbiguitySet* set = nullptr;
    // Builds the set from zeroed calloc blocks, so what is not assigned here starts at 0: no
    // reference arc chosen, no group, zero offsets. Tests then set param_index, state or value by
    // hand to reach the situation they need.
    HandSet(const std::vector<std::uint8_t>& svs, const std::vector<ArcSpec>& arcs, double interval = 30.0)
    {
        set = static_cast<AmbiguitySet*>(std::calloc(1, sizeof(AmbiguitySet)));
        // One more than the listed satellites, for the closing group entry. With satellites {3, 7}
        // the count is 3 and index 2 is the group entry, which is why loops over real satellites
        // run while i + 1 < count.
        set->count = static_cast<std::uint16_t>(svs.size() + 1);
        set->satellites = static_cast<AmbSatellite*>(std::calloc(set->count, sizeof(AmbSatellite)));
        for (std::size_t i = 0; i < svs.size(); ++i) set->satellites[i].sv = svs[i];
        // The group entry keeps a null arcs pointer and a count of 0. A test that needs group arcs
        // attaches its own calloc array here, as the ambiguity table test does.
        set->satellites[svs.size()].sv = AMB_GROUP_SV;
        for (std::size_t i = 0; i < svs.size(); ++i) {
            AmbSatellite& s = set->satellites[i];
            // The arcs are counted before the array is allocated, because the array must not move
            // afterwards: tests hold references to its elements, and reference_arc, group and
            // search entries point into such arrays.
            for (const ArcSpec& a : arcs)
                if (a.sv == s.sv) ++s.arc_count;
            // Room for at least one arc is requested because calloc of zero elements may return
            // null. A listed satellite without arcs thus still has a valid block and an arc_count
            // of 0.
            s.arcs = static_cast<AmbArc*>(std::calloc(s.arc_count ? s.arc_count : 1, sizeof(AmbArc)));
            std::uint16_t k = 0;
            for (const ArcSpec& a : arcs)
                if (a.sv == s.sv) {
                    const GpsTime t1 = at(a.start);
                    const GpsTime t2 = at(a.end);
                    // The identifier packs satellite and arc index, so id % 33 gives the satellite
                    // back. The first arc of satellite 7 is 7 and its second is 7 + 33 = 40, the
                    // code the ambiguity table test expects.
                    amb_arc_init(&s.arcs[k], s.sv + 33 * k, &t1, &t2, interval);
                    s.arcs[k].fixed = a.fixed;
                    ++k;
                }
        }
    }
    ~HandSet() { amb_free_set(set); }
    // k counts the arcs of this satellite in the order they were given, from 0. Neither the
    // satellite nor k is checked, so both must exist, and a reference obtained earlier no longer
    // names the same arc once the set drops or shifts arcs.
    AmbArc& arc(std::uint8_t sv, int k) { return amb_find_satellite(set, sv)->arcs[k]; }
};

TEST(AmbiguityClass, CombinationsMapOntoTheFiveClasses)
{
    // The classes do not follow ranges of combination numbers: 16, 17 and 19 belong to class 3
    // while 18 between them belongs to class 5. Each number therefore has to be listed, and 3, 6
    // and 7 also end in class 5.
    const std::vector<std::pair<int, int>> cases = {{1, 1},  {8, 1},  {11, 1}, {2, 2},  {12, 2}, {15, 2},
                                                    {4, 3},  {16, 3}, {17, 3}, {19, 3}, {18, 5}, {5, 4},
                                                    {20, 4}, {22, 4}, {23, 5}, {6, 5},  {3, 5},  {7, 5}};
    for (auto [combination, cls] : cases)
        EXPECT_EQ(amb_class(static_cast<std::uint8_t>(combination)), cls) << combination;
}

TEST(AmbiguityArcs, StartRoundsUpAndEndDownOntoTheInterval)
{
    // Left uninitialised on purpose of the check: amb_arc_init itself has to set the state and the
    // parameter index, and no zeroed memory can hide a field it forgot.
    AmbArc arc;
    // 100.2 s is 3.34 intervals of 30 s and goes up to 4 x 30 = 120. 604799 s is 20159.97
    // intervals and goes down to 20159 x 30 = 604770. The rounded arc thus stays inside the
    // tracked one and inside the week.
    const GpsTime t1 = at(100.2);
    const GpsTime t2 = at(604799.0);
    amb_arc_init(&arc, 5, &t1, &t2, 30.0);
    EXPECT_DOUBLE_EQ(arc.start_rounded.seconds, 120.0);
    EXPECT_DOUBLE_EQ(arc.end_rounded.seconds, 604770.0);
    EXPECT_EQ(arc.state, AMB_UNSET);
    EXPECT_EQ(arc.param_index, 0);
}

TEST(AmbiguityReference, EachCoverageSpanGetsOneReferenceArc)
{
    // Two spans of common tracking: 0-3000 (sv 3 longest) and 5000-9000 (sv 7 fixed beats the
    // longer unfixed arc of sv 9).
    HandSet h({3, 7, 9}, {{3, 0, 3000, 0}, {7, 100, 2000, 0}, {7, 5000, 6000, 1}, {9, 1000, 2500, 0}, {9, 5000, 9000, 0}});
    // The baseline's reference_sv stays 0, so no satellite is preferred and only the fixed flag
    // and the arc length decide. Nothing tracks between 3000 and 5000 s, which splits the baseline
    // into two spans with a reference each.
    RunBaseline baseline{};
    baseline.span_start = at(0);
    baseline.span_end = at(9000);
    ASSERT_EQ(amb_assign_reference(h.set, &baseline), 0);
    EXPECT_EQ(h.arc(3, 0).reference, 1);
    // Arcs are compared by address: reference_arc points into the set's own arrays. Satellite 7
    // gets satellite 3 as its reference in the first span and is itself the reference in the
    // second, so the choice belongs to the arc, not to the satellite.
    EXPECT_EQ(h.arc(7, 0).reference_arc, &h.arc(3, 0));
    EXPECT_EQ(h.arc(9, 0).reference_arc, &h.arc(3, 0));
    EXPECT_EQ(h.arc(7, 1).reference, 1);
    EXPECT_EQ(h.arc(9, 1).reference_arc, &h.arc(7, 1));
    EXPECT_EQ(h.arc(9, 1).reference, 0);
}

TEST(AmbiguityReference, ShortBaselinesPreferTheirReferenceSatelliteUpTo21600Seconds)
{
    struct Case {
        double length;
        bool preferred;
    };
    for (const Case& c : {Case{21600, true}, Case{21601, false}}) {
        // c.length is both the baseline's span and the arc length of satellite 4. The preferred
        // satellite 6 tracks 10 s less, so length alone would pick satellite 4. At 21600 s the
        // preference still wins, so the limit is inclusive; at 21601 s the longest arc wins.
        HandSet h({4, 6}, {{4, 0, c.length, 0}, {6, 0, c.length - 10, 0}});
        RunBaseline baseline{};
        baseline.span_start = at(0);
        baseline.span_end = at(c.length);
        baseline.reference_sv = 6;
        ASSERT_EQ(amb_assign_reference(h.set, &baseline), 0);
        EXPECT_EQ(h.arc(6, 0).reference, c.preferred ? 1 : 0) << c.length;
        EXPECT_EQ(h.arc(4, 0).reference, c.preferred ? 0 : 1) << c.length;
    }
}

TEST(AmbiguityReference, EqualLengthsKeepTheFirstArcMet)
{
    HandSet h({2, 5}, {{2, 0, 1000, 0}, {5, 0, 1000, 0}});
    RunBaseline baseline{};
    // The span's start stays at the zero time, which lies before the arcs. With both arcs 1000 s
    // long, a later arc has to be strictly longer to displace the one already chosen, so the
    // result depends on the order of the satellite list.
    baseline.span_end = at(1000);
    ASSERT_EQ(amb_assign_reference(h.set, &baseline), 0);
    EXPECT_EQ(h.arc(2, 0).reference, 1);
    EXPECT_EQ(h.arc(5, 0).reference, 0);
}

TEST(AmbiguitySets, RenumberingAfterRemovingParameterFiveOfNine)
{
    HandSet h({1}, {{1, 0, 100, 0}, {1, 200, 300, 0}, {1, 400, 500, 0}, {1, 600, 700, 0}, {1, 800, 900, 0}});
    // Parameter indices count from 1, and 0 means the arc has no parameter in the state. Removing
    // index 5 leaves 3 alone, clears the arc that had 5, lowers 6 to 5 and 9 to 8, and must not
    // pull the 0 below zero.
    const std::uint16_t before[] = {3, 5, 6, 9, 0};
    const std::uint16_t after[] = {3, 0, 5, 8, 0};
    for (int k = 0; k < 5; ++k) h.arc(1, k).param_index = before[k];
    EstimatorRun run{};
    RunBaseline baseline{};
    baseline.observable_count = 2;
    baseline.observables[0].ambiguities = h.set;
    // Both observables point to the same set, so a plain walk over the observables would visit
    // each arc twice and turn 6 into 4 instead of 5.
    baseline.observables[1].ambiguities = h.set;  // shared: lowered once
    run.baseline_count = 1;
    run.baselines = &baseline;
    ASSERT_EQ(amb_renumber_parameters(&run, 5, 1), 0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(h.arc(1, k).param_index, after[k]) << k;
}

TEST(AmbiguitySets, ASharedSetIsFreedOnceAndEveryFieldCleared)
{
    // On the heap, so that its destructor can run in the middle of the test, after the set has
    // been handed over and before the run frees it.
    HandSet* h = new HandSet({1, 2}, {{1, 0, 100, 0}});
    EstimatorRun run{};
    RunBaseline baseline{};
    baseline.observable_count = 3;
    baseline.observables[0].ambiguities = h->set;
    // Observable 1 between the two sharers has no set. The release therefore has to step over a
    // null entry, and has to recognise the shared pointer although its holders are not neighbours.
    baseline.observables[2].ambiguities = h->set;
    run.baseline_count = 1;
    run.baselines = &baseline;
    h->set = nullptr;  // the run owns it now
    delete h;
    ASSERT_EQ(amb_free_sets(&run), 0);
    EXPECT_EQ(baseline.observables[0].ambiguities, nullptr);
    EXPECT_EQ(baseline.observables[2].ambiguities, nullptr);
}

TEST(AmbiguitySets, SelectingAndBreakingArcs)
{
    HandSet h({8}, {{8, 0, 1000, 0}, {8, 1500, 3000, 0}});
    AmbSatellite* s = amb_find_satellite(h.set, 8);
    // The arcs cover 0 to 1000 and 1500 to 3000. 1200 falls in the gap between them, 1600 is
    // already in the second arc, and 4000 lies after both.
    const GpsTime inFirst = at(500), inGap = at(1200), inSecond = at(2000), gapEnd = at(1600), late = at(4000);
    EXPECT_EQ(amb_select_arc(s, &inSecond, nullptr), 0);
    EXPECT_EQ(s->current, 1);
    // With one time an arc must contain it, so 1200 finds nothing. With an end time the query
    // becomes the interval 1200 to 1600, and touching the second arc's start at 1500 is enough to
    // select it.
    EXPECT_EQ(amb_select_arc(s, &inGap, nullptr), -1);
    EXPECT_EQ(amb_select_arc(s, &inGap, &gapEnd), 0);  // overlaps the second arc
    EXPECT_EQ(s->current, 1);
    EXPECT_EQ(amb_select_arc(s, &inFirst, nullptr), 0);
    EXPECT_EQ(s->current, 0);
    EXPECT_EQ(amb_select_arc(s, &late, nullptr), -1);

    // A break means that the two times do not share an arc: 500 to 2000 crosses the gap, and 2000
    // to 4000 runs past the last arc's end at 3000. 500 to 900 stays within the first arc and is
    // unbroken.
    EXPECT_EQ(amb_arc_breaks(h.set, 8, &inFirst, &inSecond), 1);
    EXPECT_EQ(amb_arc_breaks(h.set, 8, &inSecond, &late), 1);
    const GpsTime near = at(900);
    EXPECT_EQ(amb_arc_breaks(h.set, 8, &inFirst, &near), 0);
    EXPECT_EQ(amb_arc_breaks(h.set, 9, &inFirst, &inSecond), 0);  // no such satellite
}

TEST(AmbiguityGaps, GapsAreMergedBridgedAndSortedShortestFirst)
{
    // sv 1 and sv 2 both break 1000-1300 (one record, two satellites). sv 3 breaks 5000-5600
    // while nothing else tracks from 4800 to 5700: the gap is bridged to that silence. sv 4
    // breaks 2000-2100 while sv 1 tracks across: unchanged.
    HandSet h({1, 2, 3, 4},
              {{1, 0, 1000, 0}, {1, 1300, 4800, 0}, {1, 5700, 9000, 0}, {2, 0, 1000, 0}, {2, 1300, 4000, 0},
               {3, 0, 5000, 0}, {3, 5600, 9000, 0}, {4, 0, 2000, 0}, {4, 2100, 3000, 0}});
    // The list belongs to the caller. Its elements are copied into a vector before
    // amb_gap_list_free, so the checks below do not depend on the list any more.
    LList* gaps = amb_gap_list(h.set);
    ASSERT_NE(gaps, nullptr);
    std::vector<AmbGap> list;
    for (LListNode* n = gaps->head; n; n = n->next) list.push_back(*static_cast<AmbGap*>(n->element));
    amb_gap_list_free(gaps);
    // Only a lower bound is checked, since this test does not pin how many records the list holds
    // in total. The two shortest, 100 s and 300 s long, have known places at the front.
    ASSERT_GE(list.size(), 3u);
    EXPECT_DOUBLE_EQ(list[0].from.seconds, 2000);
    EXPECT_DOUBLE_EQ(list[0].to.seconds, 2100);
    EXPECT_EQ(list[0].sv_mask, sv_bit(4));
    EXPECT_DOUBLE_EQ(list[1].from.seconds, 1000);
    EXPECT_DOUBLE_EQ(list[1].to.seconds, 1300);
    EXPECT_EQ(list[1].sv_count, 2);
    EXPECT_EQ(list[1].sv_mask, sv_bit(1) | sv_bit(2));
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].length, list[i].length);
    // The bridged gap is found by its satellite mask instead of its position. It grew from
    // 5000-5600 (600 s) to 4800-5700 (900 s), and its place in a list sorted by length moves with
    // it.
    bool bridged = false;
    for (const AmbGap& g : list)
        if (g.sv_mask == sv_bit(3)) bridged = g.from.seconds == 4800 && g.to.seconds == 5700;
    EXPECT_TRUE(bridged);
}

TEST(SearchWidth, ByMinutesAndCombination)
{
    struct Case {
        int minutes;
        std::uint8_t combination;
        std::uint16_t computed;
        std::uint16_t used;
    };
    const double l1 = combination_cycle_length(1);
    const double wl = combination_cycle_length(4);
    // The width starts at 2 m, shrinks by 0.066666 m per minute and does not go below 0.125 m;
    // divided by the cycle and rounded it is the computed value. At 400 minutes L1 gives 0.125 /
    // 0.1903 + 0.5, cut to 1. The used width is raised to at least 8 for L1 and 4 for the wide
    // lane, but the 11 cycles of L1 at 0 minutes stand.
    const Case cases[] = {
        {10, 1, static_cast<std::uint16_t>((2.0 - 0.066666 * 10) / l1 + 0.5), 8},
        {400, 1, 1, 8},
        {400, 4, static_cast<std::uint16_t>(0.125 / wl + 0.5), 4},
        {0, 4, static_cast<std::uint16_t>(2.0 / wl + 0.5), 4},
        {0, 1, static_cast<std::uint16_t>(2.0 / l1 + 0.5), static_cast<std::uint16_t>(2.0 / l1 + 0.5)},
    };
    EXPECT_EQ(cases[0].computed, 7);  // 1.33334 / 0.19 + 0.5
    for (const Case& c : cases) {
        std::uint16_t computed = 0, used = 0;
        amb_search_width(c.minutes, c.combination, &computed, &used);
        EXPECT_EQ(computed, c.computed) << c.minutes << " " << int(c.combination);
        EXPECT_EQ(used, c.used) << c.minutes << " " << int(c.combination);
    }
}

TEST(FixDecision, UniqueCandidateRatioAndValidationThreshold)
{
    struct Case {
        std::uint16_t candidates;
        double ratio;
        double threshold;
        int validate;
        bool fixed;
    };
    // A single candidate is accepted whatever its ratio. With two, the ratio must exceed the
    // threshold strictly (3 against 3 fails), and with validation on it must also exceed 10: 10
    // fails, 10.5 passes. A threshold above 10 still counts, so 12 against 15 fails.
    const Case cases[] = {
        {1, 1.01, 3, 0, true}, {1, 1.01, 3, 1, true}, {2, 8, 3, 0, true},  {2, 8, 3, 1, false},
        {2, 10, 3, 1, false},  {2, 10.5, 3, 1, true}, {2, 3, 3, 0, false}, {2, 12, 15, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amb_fix_accept(c.candidates, c.ratio, c.threshold, c.validate), c.fixed)
            << c.candidates << " " << c.ratio << " " << c.threshold << " " << c.validate;
}

// ---- the integer search against numpy

std::string runPython(const std::string& program)
{
    // The directory has to live until pclose has returned, because the interpreter reads the
    // script from it. It is a local of this function and is removed only on return.
    suite_testing::TempDir dir;
    const std::string script = dir.write("oracle.py", program);
    std::string out;
    // When the pipe cannot be opened the result is an empty string and no failure is raised here.
    // The caller notices, because it asserts that it can parse the numbers.
    if (FILE* p = popen(("/usr/bin/python3 " + script).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // pclose waits for the program and gives its exit status, so a Python error such as a
        // missing numpy shows up as a failed expectation, not merely as strange numbers.
        EXPECT_EQ(pclose(p), 0) << "python failed";
    }
    return out;
}

std::string num(double v)
{
    char b[40];
    // Seventeen significant digits bring a double back exactly, so the oracle computes with the
    // same values as the engine. The longest such text has 24 characters and fits the buffer.
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// A state of one coordinate parameter (index 0) and three correlated ambiguities (metres), with
// a covariance built as B B^T of a fixed matrix; the float ambiguities lie near integers.
struct SearchProblem {
    // Index 0 is the coordinate and 1 to 3 are the ambiguities. The coordinate's cycle of 1 lets
    // the same scaling loops run over all four entries without changing its metres.
    static constexpr int n = 4;
    double x[n];
    double P[n][n];
    double cycle[n] = {1, 0.1903, 0.2442, 0.1903};
};

// spread scales the standard deviations and so enters the covariance squared. The first
// ambiguity's variance is (0.5^2 + 0.3^2) x spread^2 = 0.34 x spread^2; at 0.05 that is a
// deviation of 0.029 m, or about 0.15 cycles.
SearchProblem makeProblem(double spread)
{
    SearchProblem s{};
    // Lower triangular with a non-zero diagonal, so B B^T is positive definite and can be
    // inverted. The rows are nearly parallel: the first two ambiguities correlate at about 0.99,
    // which is what gives the decorrelation something to do.
    const double B[4][4] = {{0.9, 0, 0, 0}, {0.5, 0.30, 0, 0}, {0.4, 0.25, 0.08, 0}, {0.45, 0.28, 0.05, 0.03}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double v = 0;
            for (int k = 0; k < 4; ++k) v += B[i][k] * B[j][k];
            s.P[i][j] = v * spread * spread;
        }
    // Rounding one by one would give 12, -6 and 30. With such strong correlation the best integer
    // vector need not be that one, so the expected result comes from the oracle and is not written
    // down here.
    const double cycles[4] = {0, 12.21, -5.83, 30.38};
    s.x[0] = 3.25;
    for (int i = 1; i < 4; ++i) s.x[i] = cycles[i] * s.cycle[i];
    return s;
}

// A run holding just what the search reads, built by hand from a SearchProblem. The table and the
// arcs are members, so the entries' arc pointers hold as long as the object is neither copied nor
// moved.
struct SearchRun {
    EstimatorRun run{};
    SearchEntry table[4]{};
    AmbArc arcs[3]{};
    explicit SearchRun(const SearchProblem& s, std::int16_t ambKind)
    {
        mmalloc(4, 1, 1, &run.lsq_params);
        mmalloc(4, 4, 2, &run.lsq_covariance);
        mmalloc(4, 4, 1, &run.work_matrix);
        for (int i = 0; i < 4; ++i) {
            run.lsq_params->row[i][0] = s.x[i];
            for (int j = 0; j < 4; ++j) run.lsq_covariance->row[i][j] = s.P[i][j];
        }
        run.amb_kind = ambKind;
        run.dof = 0;
        run.covariance_scale = 1.0;
        run.apost_variance = 1.0;
        for (int e = 0; e < 3; ++e) {
            arcs[e].id = e + 1;
            // Two numberings meet here: an arc's param_index counts from 1, a search entry's
            // param_index is the matrix row and counts from 0. For e = 0 the arc has 2 and the
            // entry has 1, both meaning row 1, the row after the coordinate.
            arcs[e].param_index = static_cast<std::uint16_t>(e + 2);
            SearchEntry& t = table[e];
            t.arc = &arcs[e];
            t.cycle_length = s.cycle[e + 1];
            t.param_index = static_cast<std::int16_t>(e + 1);
            t.float_value = s.x[e + 1] / s.cycle[e + 1];
            t.nearest = std::round(t.float_value);
            // The engine may look 8 cycles to either side, wider than the 6 cycles of the
            // brute-force box.
            t.half_width = 8;
            t.max_half_width = 8;
            t.link = -1;
        }
    }
    ~SearchRun()
    {
        // The search is finished while the run's matrices still exist, and only then are those
        // released. The table argument is null because the table is a member here;
        // FixPassRun::searchRatio passes its heap table instead.
        search_finish(__LINE__, 0, &run, nullptr);
        mfree(&run.lsq_params);
        mfree(&run.lsq_covariance);
        mfree(&run.work_matrix);
    }
};

TEST(IntegerSearch, BestCandidateAndRatioMatchABruteForceOverTheBox)
{
    for (double spread : {0.05, 0.12}) {
        const SearchProblem s = makeProblem(spread);
        std::string program = "import numpy as np, itertools\n";
        program += "x=np.array([" + num(s.x[0]) + "," + num(s.x[1]) + "," + num(s.x[2]) + "," + num(s.x[3]) + "])\n";
        program += "c=np.array([1," + num(s.cycle[1]) + "," + num(s.cycle[2]) + "," + num(s.cycle[3]) + "])\n";
        program += "P=np.array([";
        for (int i = 0; i < 4; ++i) {
            program += "[";
            for (int j = 0; j < 4; ++j) program += num(s.P[i][j]) + ",";
            program += "],";
        }
        program += "])\n";
        // The oracle works in cycles: D scales the state and the covariance. It ranks all 13^3 =
        // 2197 integer vectors around the rounded floats by d Q^-1 d, then moves the coordinate by
        // its correlation with the ambiguity change, x0 - P0a Q^-1 (a - z). It prints the best
        // vector, the coordinate in metres and the ratio of second best to best.
        program += R"(D=np.diag(1/c); xc=D@x; Pc=D@P@D
a=xc[1:]; Qa=Pc[1:,1:]; Qi=np.linalg.inv(Qa)
best=[]
r=[range(int(round(v))-6,int(round(v))+7) for v in a]
for z in itertools.product(*r):
    d=np.array(z)-a; best.append((d@Qi@d,z))
best.sort()
q1,z1=best[0]; q2,z2=best[1]
xb=xc[0]-Pc[0,1:]@Qi@(a-np.array(z1))
print(*z1, xb*c[0], q2/q1)
)";
        std::istringstream out(runPython(program));
        double z[3], xb, qratio;
        // A hard assertion, because the values are uninitialised until read. Without it a missing
        // oracle would make the comparisons below run on arbitrary numbers.
        ASSERT_TRUE(out >> z[0] >> z[1] >> z[2] >> xb >> qratio) << "oracle output";

        for (std::int16_t kind : {std::int16_t{0}, std::int16_t{3}}) {
            // Each kind gets a fresh run, since search_initial overwrites the state with the best
            // candidate. One oracle result serves both kinds: the kind may change the path of the
            // search but not its answer.
            SearchRun r(s, kind);
            double ratio = 0;
            ASSERT_EQ(search_initial(&r.run, nullptr, 3, r.table, &ratio), 0) << spread << " kind " << kind;
            // The state is in metres again after the search, so it is divided by the cycle length
            // before it is compared with whole cycles.
            for (int e = 0; e < 3; ++e)
                EXPECT_NEAR(r.run.lsq_params->row[e + 1][0] / s.cycle[e + 1], z[e], 1e-6)
                    << "spread " << spread << " kind " << kind << " ambiguity " << e;
            EXPECT_NEAR(r.run.lsq_params->row[0][0], xb, 1e-6) << spread << " kind " << kind;
            // The covariance comes back in metres (the decorrelation is undone).
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.run.lsq_covariance->row[i][i], s.P[i][i], 1e-9 * s.P[i][i] + 1e-12);
            // The ratio is bounded, not matched: the best candidate must win (above 1), and the
            // reported ratio may not claim more than the brute-force one, apart from a rounding
            // margin.
            EXPECT_GT(ratio, 1.0);
            EXPECT_LE(ratio, qratio * (1 + 1e-9));
        }
    }
}

TEST(IntegerSearch, DecorrelationIsUnimodularAndLowersTheVariances)
{
    const SearchProblem s = makeProblem(0.1);
    SearchRun r(s, 0);
    EngineMatrix* Z = nullptr;
    ASSERT_EQ(mmalloc(4, 4, 1, &Z), 0);
    // The transform works in place: the state, its covariance and the table all change, while s
    // keeps the original values for the comparisons below.
    ASSERT_EQ(search_transform(r.run.lsq_params, r.run.lsq_covariance, Z, r.table, 3), 0);
    // Z rows of the ambiguities are integers over cycles: Z D^-1 is an integer matrix of
    // determinant +-1 on the ambiguity block.
    double M[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            M[i][j] = Z->row[i + 1][j + 1] * s.cycle[j + 1];
            EXPECT_NEAR(M[i][j], std::round(M[i][j]), 1e-9);
        }
    // Whole entries together with a determinant of +1 or -1 make the inverse whole as well. Each
    // integer vector of the transformed problem then belongs to exactly one of the original, so
    // the search neither loses nor invents candidates.
    const double det = M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                       M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
    EXPECT_NEAR(std::fabs(det), 1.0, 1e-9);
    // Entries in increasing order of variance after the reduction, each in cycles.
    for (int e = 0; e < 3; ++e) {
        // The cycle length becomes 1 because the transformed ambiguities are already cycles. Code
        // that goes on dividing by the old length after this step would scale twice.
        EXPECT_EQ(r.table[e].cycle_length, 1.0);
        EXPECT_EQ(r.table[e].max_half_width, 8);
    }
    // Decorrelation lowers the product of the ambiguity variances.
    double before = 1, after = 1;
    // The original variances are divided by the squared cycle, while the transformed ones are in
    // cycles already. A determinant of +-1 keeps the volume of the error ellipsoid, so a smaller
    // product of variances means less correlation and not a different precision.
    for (int e = 1; e < 4; ++e) {
        before *= s.P[e][e] / (s.cycle[e] * s.cycle[e]);
        after *= r.run.lsq_covariance->row[e][e];
    }
    EXPECT_LT(after, before);
    mfree(&Z);
}

TEST(IntegerSearch, OneCandidateReportsTheRatio9999)
{
    // A single ambiguity with a tiny deviation: only one integer survives.
    EstimatorRun run{};
    mmalloc(1, 1, 1, &run.lsq_params);
    mmalloc(1, 1, 2, &run.lsq_covariance);
    mmalloc(1, 1, 1, &run.work_matrix);
    // The float value lies 0.02 cycles from 7 and 0.98 cycles from 8. With a standard deviation of
    // 0.0001 m, about 0.0005 cycles, the next integer is some fifty times farther away than the
    // best.
    run.lsq_params->row[0][0] = 7.02 * 0.1903;
    run.lsq_covariance->row[0][0] = 1e-8;
    run.covariance_scale = 1;
    run.apost_variance = 1;
    AmbArc arc{};
    arc.param_index = 1;
    // Positional initialisation: the values follow the member order of SearchEntry down to the
    // link of -1 at the end. Reordering that struct changes this entry without a compiler error
    // wherever the types still convert.
    SearchEntry e{&arc, 0.1903, 7.02, 7, 0, 0, 0, 0, 0, -1};
    double ratio = 0;
    ASSERT_EQ(search_initial(&run, nullptr, 1, &e, &ratio), 0);
    // The search stays open in the run after search_initial so that its candidates can be read.
    // search_finish ends it and clears the pointer, which is checked below.
    auto* search = static_cast<CandidateSearch*>(run.amb_search);
    ASSERT_NE(search, nullptr);
    if (search->count < 2) EXPECT_EQ(ratio, 9999.0);
    EXPECT_NEAR(run.lsq_params->row[0][0], 7 * 0.1903, 1e-9);
    search_finish(__LINE__, 0, &run, nullptr);
    EXPECT_EQ(run.amb_search, nullptr);
    mfree(&run.lsq_params);
    mfree(&run.lsq_covariance);
    mfree(&run.work_matrix);
}

// ---- fixing after a float pass, up to the search

struct FixRun {
    EstimatorRun run{};
    RunBaseline baseline{};
    HandSet set;
    // Gives the first cycles.size() satellites one L1 ambiguity each, so the list may hold at most
    // five values. Satellites beyond the list keep param_index 0 and take no part: with four
    // values the arc of satellite 5 is not searched.
    explicit FixRun(const std::vector<double>& cycles)
        : set({1, 2, 3, 4, 5}, {{1, 0, 3600, 0}, {2, 0, 3600, 0}, {3, 0, 3600, 0}, {4, 0, 3600, 0}, {5, 0, 3600, 0}})
    {
        mmalloc(static_cast<std::uint16_t>(cycles.size()), 1, 1, &run.lsq_params);
        mmalloc(static_cast<std::uint16_t>(cycles.size()), static_cast<std::uint16_t>(cycles.size()), 2,
                &run.lsq_covariance);
        mmalloc(static_cast<std::uint16_t>(cycles.size()), static_cast<std::uint16_t>(cycles.size()), 1,
                &run.work_matrix);
        const double l1 = combination_cycle_length(1);
        for (std::size_t i = 0; i < cycles.size(); ++i) {
            run.lsq_params->row[i][0] = cycles[i] * l1;
            // Uncorrelated ambiguities with a deviation of 0.1 m, roughly half an L1 cycle. The
            // other elements are not written here.
            run.lsq_covariance->row[i][i] = 0.01;
            set.arc(static_cast<std::uint8_t>(i + 1), 0).param_index = static_cast<std::uint16_t>(i + 1);
        }
        baseline.span_start = at(0);
        baseline.span_end = at(3600);
        baseline.baseline_param_flags = PARAM_AMBIGUITIES;
        baseline.observable_count = 1;
        baseline.observables[0].observable[0] = OBSKIND_PHASE;
        baseline.observables[0].observable[1] = 1;
        baseline.observables[0].cycle_length = l1;
        baseline.observables[0].obs_param_flags = PARAM_AMBIGUITIES;
        // A loan: the HandSet member still owns the set, and the destructor below releases only
        // the matrices.
        baseline.observables[0].ambiguities = set.set;
        run.baselines = &baseline;
        run.baseline_count = 1;
        run.param_flags = PARAM_AMBIGUITIES;
        run.amb_combination[0] = 1;
        // These start as if a fix existed, so that a test can see a pass clear them. Starting from
        // 0, a pass that forgot to clear them would go unnoticed.
        run.fixed_l1 = run.fixed_l2 = 1;
        run.fix_ratio = 4.5;
    }
    ~FixRun()
    {
        mfree(&run.lsq_params);
        mfree(&run.lsq_covariance);
        mfree(&run.work_matrix);
    }
};

TEST(FixPass, FractionCheckStopsAbove0_3AndClearsTheFix)
{
    const std::uint8_t pair[2] = {1, 0};
    search_reset_state();
    // The switch lives in the global search state, not in the run, so it also holds for the second
    // block below and is undone by the reset at the end of the test.
    search_state().fraction_check = 1;
    {
        // 3.31 is 0.31 cycles from its nearest integer and fails the check; the other three are
        // whole. The pass returns 0 all the same: not fixing is a normal outcome, reported through
        // fixed and the cleared fix fields.
        FixRun f({3.31, -2.0, 5.0, 1.0});
        std::int32_t fixed = -1;
        EXPECT_EQ(amb_fix_pass(&f.run, 0, nullptr, 0, 0, pair, 0, 3.0, &fixed), 0);
        EXPECT_EQ(fixed, 0);
        EXPECT_EQ(f.run.fixed_l1, 0);
        EXPECT_EQ(f.run.fixed_l2, 0);
        EXPECT_EQ(f.run.fix_ratio, 0.0);
        EXPECT_EQ(f.run.solution_type, 0);  // stopped before the search
    }
    {
        // 0.3 passes the check and the search is reached (solution type 6).
        FixRun f({3.3, -2.0, 5.0, 1.0});
        // A time limit of 0 with a clock that moves a second per reading: the search stops at
        // its first step and the float state is kept.
        search_state().time_limit = 0;
        // The first reading gives 0 and the next 1, so the elapsed time exceeds the limit of 0 as
        // soon as the clock is read again. This makes the time-out independent of the machine's
        // speed.
        std::int64_t clock = 0;
        fsearch_set_clock([&clock] { return clock++; });
        std::int32_t fixed = -1;
        std::vector<double> before;
        for (int i = 0; i < 4; ++i) before.push_back(f.run.lsq_params->row[i][0]);
        // A search that runs out of time is told apart from an unsuccessful one: it returns 13,
        // not 0. The parameters must come back to their float values, allowing 1e-9 m for the
        // rounding of the transform and its reversal.
        EXPECT_EQ(amb_fix_pass(&f.run, 0, nullptr, 0, 0, pair, 0, 3.0, &fixed), 13);
        // The clock function refers to the local counter, so it has to be taken out before the
        // block ends. A later search would otherwise count on a variable that is gone.
        fsearch_set_clock(nullptr);
        EXPECT_EQ(f.run.solution_type, 6);
        EXPECT_EQ(fixed, 0);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(f.run.lsq_params->row[i][0], before[i], 1e-9) << i;
        EXPECT_EQ(f.run.amb_search, nullptr);
    }
    search_reset_state();
}

TEST(FixPass, NothingLeftToResolveEndsFixed)
{
    FixRun f({1.0, 2.0});
    // Satellites 3 to 5 have no parameter from the start, as only two values were given. Clearing
    // these two leaves no ambiguity in the state, which the pass reports as fixed, with solution
    // type 8 and no search.
    for (int sv = 1; sv <= 2; ++sv) f.set.arc(static_cast<std::uint8_t>(sv), 0).param_index = 0;
    const std::uint8_t pair[2] = {1, 0};
    std::int32_t fixed = 0;
    EXPECT_EQ(amb_fix_pass(&f.run, 0, nullptr, 0, 0, pair, 0, 3.0, &fixed), 0);
    EXPECT_EQ(fixed, 1);
    EXPECT_EQ(f.run.solution_type, 8);
}

TEST(FixPass, TheTableHoldsEntriesOfTheRequestedCombinationsInTheWindow)
{
    FixRun f({1.2, 2.0, -3.4});
    f.set.arc(3, 0).fixed = 0;
    const std::uint8_t pair[2] = {1, 0};
    std::int16_t count = 0;
    SearchEntry* table = nullptr;
    ASSERT_EQ(search_table_build(&f.run, nullptr, pair, &count, &table), 0);
    EXPECT_EQ(count, 3);
    // The table turns metres into cycles: 1.2 cycles of the state come back as 1.2, and -3.4 has
    // -3 as its nearest integer. The half width of 8 is the least the width test shows for L1.
    EXPECT_NEAR(table[0].float_value, 1.2, 1e-12);
    EXPECT_EQ(table[2].nearest, -3.0);
    EXPECT_EQ(table[0].max_half_width, 8);
    std::free(table);
    // Three ways to get entries or none: a matching combination without a window, a combination
    // the run does not have, and a window from 5000 s while the arcs end at 3600 s. An empty
    // result is a success with count 0, and each call hands out a new table to free.
    const std::uint8_t other[2] = {2, 0};
    ASSERT_EQ(search_table_build(&f.run, nullptr, other, &count, &table), 0);
    EXPECT_EQ(count, 0);
    std::free(table);
    FixWindow outside{at(5000), at(6000), GPS_TIME_ZERO};
    ASSERT_EQ(search_table_build(&f.run, &outside, pair, &count, &table), 0);
    EXPECT_EQ(count, 0);
    std::free(table);
}

TEST(FixPass, AnotherOfTheRunsCombinationsGivesHeldEntries)
{
    // The run searches combinations 1 and 2: arcs 1 to 3 on the first, a fourth on the second.
    FixRun f({1.2, 2.0, -3.4, 0.5});
    // Parameter 4 moves from the L1 arc of satellite 4 to an arc of the second set. If both kept
    // it, one state row would belong to two arcs.
    f.set.arc(4, 0).param_index = 0;
    HandSet second({4}, {{4, 0, 3600, 0}});
    second.arc(4, 0).param_index = 4;
    RunObservable& wide = f.baseline.observables[1];
    wide.observable[0] = OBSKIND_PHASE;
    wide.observable[1] = 2;
    wide.cycle_length = combination_cycle_length(2);
    wide.obs_param_flags = PARAM_AMBIGUITIES;
    wide.ambiguities = second.set;
    f.baseline.observable_count = 2;
    f.run.amb_combination[1] = 2;
    struct Case {
        std::uint8_t requested;
        std::vector<bool> held;  // per entry; empty: no table
    };
    // The table covers all of the run's searched combinations, not just the requested one. Asking
    // for 1 leaves rows 0 to 2 free and holds row 3; asking for 2 does the reverse. A held entry
    // has a null arc, so code walking the table must test for that before following it.
    const Case cases[] = {
        {1, {false, false, false, true}},
        {2, {true, true, true, false}},
        {5, {}},  // neither of the run's: nothing to search
    };
    for (const Case& c : cases) {
        const std::uint8_t pair[2] = {c.requested, 0};
        std::int16_t count = 0;
        SearchEntry* table = nullptr;
        ASSERT_EQ(search_table_build(&f.run, nullptr, pair, &count, &table), 0);
        ASSERT_EQ(count, static_cast<std::int16_t>(c.held.size())) << int(c.requested);
        for (std::size_t e = 0; e < c.held.size(); ++e) {
            EXPECT_EQ(table[e].arc == nullptr, c.held[e]) << int(c.requested) << " entry " << e;
            // Entry e must name row e, held or not. Leaving the held ones out would shift the rows
            // of the entries that follow them.
            EXPECT_EQ(table[e].param_index, static_cast<std::int16_t>(e)) << "a held entry keeps its parameter";
        }
        std::free(table);
    }
}

// ---- static fixing windows

TEST(FixWindows, LongestUnfixedArcsThatOverlapNoWindowAndNoFortyFirst)
{
    std::vector<ArcSpec> arcs;
    // Arc k starts at k x 200 s and lasts 60 + k seconds, so no two of these overlap and the later
    // ones are longer. The last runs from 8800 to 8904 s, still inside the run's span of 9000 s.
    for (int k = 0; k < 45; ++k) arcs.push_back({1, k * 200.0, k * 200.0 + 60 + k, 0});
    arcs.push_back({2, 0, 4000, 1});    // fixed: never a window
    arcs.push_back({3, 10, 4400, 0});   // the longest: the first window
    HandSet h({1, 2, 3}, arcs, 1.0);
    for (std::uint8_t sv : {1, 2, 3}) {
        AmbSatellite* s = amb_find_satellite(h.set, sv);
        // The fixed arc of satellite 2 gets a parameter index too, so that only its fixed flag can
        // keep it from becoming a window.
        for (std::uint16_t a = 0; a < s->arc_count; ++a) s->arcs[a].param_index = 1;
    }
    EstimatorRun run{};
    RunBaseline baseline{};
    baseline.observable_count = 1;
    baseline.observables[0].observable[0] = OBSKIND_PHASE;
    baseline.observables[0].observable[1] = 1;
    baseline.observables[0].obs_param_flags = PARAM_AMBIGUITIES;
    baseline.observables[0].ambiguities = h.set;
    run.baselines = &baseline;
    run.baseline_count = 1;
    run.amb_combination[0] = 1;
    run.span_start = at(0);
    run.span_end = at(9000);
    run.epoch_interval = 1.0;
    FixWindow windows[FIX_WINDOW_CAPACITY];
    std::int16_t count = 0;
    ASSERT_EQ(fix_windows_static(&run, &count, windows), 0);
    // The long arc first; it overlaps the short arcs 0 to 22 (22 touches its end), which are
    // left out; the 22 later short arcs follow, longest first.
    ASSERT_EQ(count, 23);
    EXPECT_DOUBLE_EQ(windows[0].start.seconds, 10);
    EXPECT_DOUBLE_EQ(windows[0].end.seconds, 4400);
    // Short arc 44 is the longest that does not overlap the first window. Counting down from
    // there, window 22 is short arc 23, starting at 4600 s, the first one after the long arc's
    // end.
    EXPECT_DOUBLE_EQ(windows[1].start.seconds, 44 * 200.0);
    EXPECT_DOUBLE_EQ(windows[22].start.seconds, 23 * 200.0);
    baseline.observables[0].ambiguities = nullptr;
    AmbSatellite* three = amb_find_satellite(h.set, 3);
    // Without a parameter the longest arc is no candidate any more and blocks nothing. All 45
    // short arcs then compete for the table's places.
    three->arcs[0].param_index = 0;
    baseline.observables[0].ambiguities = h.set;
    ASSERT_EQ(fix_windows_static(&run, &count, windows), 0);
    EXPECT_EQ(count, FIX_WINDOW_CAPACITY);
    EXPECT_DOUBLE_EQ(windows[0].start.seconds, 44 * 200.0);  // longest of the short arcs first
    // The windows run from short arc 44 down to 44 - 39 = 5, and the five shortest find no room.
    // The fixed arc of satellite 2 covers 0 to 4000 s, yet arcs 5 to 19 inside it still get
    // windows: a fixed arc neither makes a window nor blocks one.
    EXPECT_DOUBLE_EQ(windows[39].start.seconds, 5 * 200.0);
    run.amb_combination[0] = 2;
    ASSERT_EQ(fix_windows_static(&run, &count, windows), 0);
    EXPECT_EQ(count, 0);  // no set of the combination
}

TEST(FixWindows, AWindowsEndsSettleOnEpochsOfTheObservationManager)
{
    // Epochs every 30 s from 0 to 4500 in the manager's epoch file; one arc from 10 to 4400.
    suite_testing::TempDir dir;
    ObsManager manager{};
    manager.slots = 1;
    // One slot, so each record of the file is a header followed by a single observation record.
    // The manager and the file must agree on this size, as the file is read in units of it.
    manager.recordSize = sizeof(ObsEpochHeader) + sizeof(ObsRecord);
    // Two buffers: the manager's current epoch, which it only points to, and a scratch record for
    // filling the file. Both stay with the test and must outlive the manager's use.
    std::vector<std::uint8_t> current(manager.recordSize, 0), epoch(manager.recordSize, 0);
    manager.currentEpoch = current.data();
    manager.file = bfile_open(dir.file("epochs.obs").c_str(), static_cast<int>(manager.recordSize), 4, "w+b");
    ASSERT_NE(manager.file, nullptr);
    // Both ends are included: 0 to 4500 s in steps of 30 s makes 151 epochs. epochCount, first and
    // last below repeat this by hand, because the records are written past the manager.
    for (int k = 0; k <= 150; ++k) {
        obsmngr_header(epoch.data())->time = at(30.0 * k);
        ASSERT_EQ(bfile_write(manager.file, k, epoch.data()), 0);
    }
    manager.epochCount = 151;
    manager.first = at(0);
    manager.last = at(4500);
    HandSet h({1}, {{1, 10, 4400, 0}}, 1.0);
    amb_find_satellite(h.set, 1)->arcs[0].param_index = 1;
    EstimatorRun run{};
    RunBaseline baseline{};
    baseline.observable_count = 1;
    baseline.observables[0].observable[0] = OBSKIND_PHASE;
    baseline.observables[0].observable[1] = 1;
    baseline.observables[0].obs_param_flags = PARAM_AMBIGUITIES;
    baseline.observables[0].ambiguities = h.set;
    run.baselines = &baseline;
    run.baseline_count = 1;
    run.amb_combination[0] = 1;
    run.span_start = at(0);
    run.span_end = at(9000);
    run.epoch_interval = 1.0;
    run.obs_manager = &manager;
    FixWindow windows[FIX_WINDOW_CAPACITY];
    std::int16_t count = 0;
    ASSERT_EQ(fix_windows_static(&run, &count, windows), 0);
    ASSERT_EQ(count, 1);
    // The window shrinks inwards: 10 s goes up to epoch 1 at 30 s, and 4400 s goes down to epoch
    // 146 at 4380 s, since the next epoch at 4410 s lies outside the arc.
    EXPECT_DOUBLE_EQ(windows[0].start.seconds, 30);    // the first epoch not before 10
    EXPECT_DOUBLE_EQ(windows[0].end.seconds, 4380);    // the last epoch not after 4400
    // Without a manager the ends stay on the epoch interval.
    run.obs_manager = nullptr;
    ASSERT_EQ(fix_windows_static(&run, &count, windows), 0);
    EXPECT_DOUBLE_EQ(windows[0].start.seconds, 10);
    EXPECT_DOUBLE_EQ(windows[0].end.seconds, 4400);
    // Closed here because the test opened it itself, and before the temporary directory that holds
    // the file goes away at the end of the scope.
    bfile_close(manager.file, 1);
}

// ---- kinematic fixing windows (no statistics records: no epoch runs, no reference epoch)

TEST(FixWindows, KinematicWindowsAreNarrowedByTheirChainsAndArcsAtAReferenceGiveNone)
{
    struct Case {
        const char* name;
        std::vector<ArcSpec> arcs;
        std::vector<std::array<double, 3>> windows;  // start, end, reference
    };
    // The reference is the middle of the narrowed window, as in (1000 + 2000) / 2 = 1500. Arcs
    // that hold a window's reference start no further window but can still narrow one: in the
    // second case arcs 1 and 3 hold 2750 and yet cut the window of arc 2 from 0-2000 to 1000-2000.
    const Case cases[] = {
        // The longest arc, narrowed to its overlap with the next longest overlap (2 over 3, the
        // first found), then with 3: every arc holds the reference 1500.
        {"one chain", {{1, 0, 3000, 0}, {2, 0, 2000, 0}, {3, 1000, 3000, 0}, {4, 0, 5000, 1}}, {{1000, 2000, 1500}}},
        // The longest arc 5 and its chain end at 2500..3000; arc 2 holds no reference and makes the
        // second window.
        {"two windows",
         {{1, 0, 3000, 0}, {2, 0, 2000, 0}, {3, 1000, 3000, 0}, {5, 2500, 6000, 0}},
         {{2500, 3000, 2750}, {1000, 2000, 1500}}},
        // An arc alone keeps its span and its midpoint.
        {"alone", {{7, 100, 700, 0}}, {{100, 700, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> svs;
        // A satellite may have several arcs but only one entry in the set, so repeated satellites
        // are skipped. The order of first appearance is kept, because it decides between overlaps
        // of equal length.
        for (const ArcSpec& a : c.arcs)
            if (std::find(svs.begin(), svs.end(), a.sv) == svs.end()) svs.push_back(a.sv);
        HandSet h(svs, c.arcs, 1.0);
        for (std::uint8_t sv : svs) {
            AmbSatellite* s = amb_find_satellite(h.set, sv);
            // Fixed arcs get a parameter index as well. In the first case arc 4 is by far the
            // longest, and its fixed flag is the only thing that keeps it out.
            for (std::uint16_t a = 0; a < s->arc_count; ++a) s->arcs[a].param_index = 1;
        }
        EstimatorRun run{};
        RunBaseline baseline{};
        baseline.observable_count = 1;
        baseline.observables[0].observable[0] = OBSKIND_PHASE;
        baseline.observables[0].observable[1] = 1;
        baseline.observables[0].obs_param_flags = PARAM_AMBIGUITIES;
        baseline.observables[0].ambiguities = h.set;
        run.baselines = &baseline;
        run.baseline_count = 1;
        run.amb_combination[0] = 1;
        run.processing_mode = RUN_MODE_KINEMATIC;
        run.span_start = at(0);
        run.span_end = at(9000);
        run.epoch_interval = 1.0;
        FixWindow windows[FIX_WINDOW_CAPACITY];
        std::int16_t count = 0;
        ASSERT_EQ(fix_windows_kinematic(&run, &count, windows), 0);
        ASSERT_EQ(count, static_cast<std::int16_t>(c.windows.size()));
        for (std::size_t k = 0; k < c.windows.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_DOUBLE_EQ(windows[k].start.seconds, c.windows[k][0]);
            EXPECT_DOUBLE_EQ(windows[k].end.seconds, c.windows[k][1]);
            EXPECT_DOUBLE_EQ(windows[k].reference.seconds, c.windows[k][2]);
        }
        // No set of the combination: no window.
        run.amb_combination[0] = 2;
        ASSERT_EQ(fix_windows_kinematic(&run, &count, windows), 0);
        EXPECT_EQ(count, 0);
        baseline.observables[0].ambiguities = nullptr;
    }
}

// Kinematic windows over station records every 100 s from 0 to 9000 s: three satellites all the
// time and two from 1000 to 5000 s open one window of five satellites, [1000, 5000], without a
// reference time; a sixth arc that overlaps it (four satellites outside) narrows it by the first rule that holds when the
// window keeps more than 900 s beyond the overlap, and then makes, with the arcs it overlaps, the
// chained window of the longest arc.
class KinematicEpochWindows : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        OpenNew();
        run = estimator_run_alloc(nullptr);
        ASSERT_NE(run, nullptr);
        // File count, satellite count and mode have to be set before the store is made, because
        // they give the record its size. A kinematic block takes 72 + 7 x 32 = 296 bytes, and with
        // the 16 bytes of the time a record has 312.
        run->file_count = 1;
        run->sv_count = 7;
        run->processing_mode = RUN_MODE_KINEMATIC;
        ASSERT_NE(stat_create(run, 91), nullptr);
        // The 91 records run from 0 to 9000 s, both ends included. Their contents do not matter to
        // the first test, which needs only the epochs' times.
        for (int i = 0; i <= 90; ++i) ASSERT_EQ(stat_append_record(run, at(100.0 * i)), 0);
    }
    void TearDown() override
    {
        // The store hangs on the run and its file belongs to the fixture's database, so it goes
        // first, then the run, then the database. The tests must have taken their stack baseline
        // out of the run by this point.
        stat_free(run);
        std::free(run);
        McdbTest::TearDown();
    }
    EstimatorRun* run = nullptr;
};

TEST_F(KinematicEpochWindows, AnOverlappingArcNarrowsTheEpochWindowBeyond900Seconds)
{
    struct Case {
        const char* name;
        ArcSpec sixth;
        std::array<double, 2> epochWindow;     // start, end (no reference time)
        std::array<double, 3> chainedWindow;   // start, end, reference
    };
    // The chained window is the overlap of all six arcs: the latest start, the earliest end, and
    // their middle. For the 910 s case that is 1000 to 4090 and 2545. The first window keeps 5000
    // - 4090 = 910 s, just above the limit, and moves; at 4100 it would keep exactly 900 and
    // stays.
    const Case cases[] = {
        // (a) the overlap starts the window and 3000 s follow it: the start moves to the overlap's end.
        {"start", {6, 0, 2000, 0}, {2000, 5000}, {1000, 2000, 1500}},
        // (b) the overlap ends the window and starts 3000 s into it: the end moves to its start.
        {"end", {6, 4000, 9000, 0}, {1000, 4000}, {4000, 5000, 4500}},
        // (c) inside the window, 2000 s after its start, before which the (zero) reference lies.
        {"inside", {6, 3000, 3500, 0}, {1000, 3000}, {3000, 3500, 3250}},
        // 900 s left after the overlap is not more than 900 s: the window stays; 910 s narrow it.
        {"900 s", {6, 0, 4100, 0}, {1000, 5000}, {1000, 4100, 2550}},
        {"910 s", {6, 0, 4090, 0}, {4090, 5000}, {1000, 4090, 2545}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ArcSpec> arcs = {{1, 0, 9000, 0}, {2, 0, 9000, 0}, {3, 0, 9000, 0},
                                           {4, 1000, 5000, 0}, {5, 1000, 5000, 0}, c.sixth};
        HandSet h({1, 2, 3, 4, 5, 6}, arcs, 1.0);
        // The last entry is the group entry without arcs, hence i + 1. An arc left at index 0
        // would count as having nothing to fix and would open no window.
        for (std::uint16_t i = 0; i + 1 < h.set->count; ++i)
            for (std::uint16_t a = 0; a < h.set->satellites[i].arc_count; ++a) h.set->satellites[i].arcs[a].param_index = 1;
        RunBaseline baseline{};
        baseline.observable_count = 1;
        baseline.observables[0].observable[0] = OBSKIND_PHASE;
        baseline.observables[0].observable[1] = 1;
        baseline.observables[0].obs_param_flags = PARAM_AMBIGUITIES;
        baseline.observables[0].ambiguities = h.set;
        run->baselines = &baseline;
        run->baseline_count = 1;
        run->amb_combination[0] = 1;
        run->span_start = at(0);
        run->span_end = at(9000);
        run->epoch_interval = 1.0;
        FixWindow windows[FIX_WINDOW_CAPACITY];
        std::int16_t count = 0;
        ASSERT_EQ(fix_windows_kinematic(run, &count, windows), 0);
        // The run belongs to the fixture and outlives this pass of the loop, while the baseline
        // and the set are locals. They are detached before the assertion on the count, which may
        // leave the test early and lead straight to TearDown.
        baseline.observables[0].ambiguities = nullptr;
        run->baselines = nullptr;
        run->baseline_count = 0;
        // Every arc holds the chained window's reference: no third window.
        ASSERT_EQ(count, 2);
        EXPECT_DOUBLE_EQ(windows[0].start.seconds, c.epochWindow[0]);
        EXPECT_DOUBLE_EQ(windows[0].end.seconds, c.epochWindow[1]);
        // Week 0 is the sign of a window without a reference time, as the test's own times are all
        // in week 2000.
        EXPECT_EQ(windows[0].reference.week, 0);
        EXPECT_DOUBLE_EQ(windows[1].start.seconds, c.chainedWindow[0]);
        EXPECT_DOUBLE_EQ(windows[1].end.seconds, c.chainedWindow[1]);
        EXPECT_DOUBLE_EQ(windows[1].reference.seconds, c.chainedWindow[2]);
    }
}

// On the fly the epoch window takes its reference time from the epoch of the best code
// precision (4000 s): arcs holding it are not eligible, and one before it, [1500, 2500], narrows
// the window by the last rule (the reference lies after the overlap, 2500 s follow it) before it
// makes the second window.
TEST_F(KinematicEpochWindows, OnTheFlyTheArcBeforeTheReferenceMovesTheStart)
{
    StationEpochStore* store = run->statistics;
    // stat_move reads a record into cur_record, the block is changed there, and stat_write_current
    // puts it back under the same index. The next move overwrites cur_record, so writing must come
    // before it. The loop ends when the move past the last record returns -1.
    for (std::int16_t step = stat_move(run, STAT_FIRST); step == 0; step = stat_move(run, STAT_NEXT)) {
        StatKinematicBlock block = stat_get_kinematic_block(stat_block(store, store->cur_record, 0));
        // A smaller precision value is the better one, so 1.0 at 4000 s stands out against 10.0 at
        // the other epochs and makes the choice unambiguous.
        block.code_precision = stat_get_time(store->cur_record).seconds == 4000.0 ? 1.0f : 10.0f;
        stat_put_kinematic_block(stat_block(store, store->cur_record, 0), block);
        ASSERT_EQ(stat_write_current(run), 0);
    }
    // Switched only after the records exist. The store was made and filled as kinematic, and the
    // windows now read those same blocks under the on-the-fly mode.
    run->processing_mode = RUN_MODE_OTF;
    HandSet h({1, 2, 3, 4, 5, 6},
              {{1, 0, 9000, 0}, {2, 0, 9000, 0}, {3, 0, 9000, 0}, {4, 1000, 5000, 0}, {5, 1000, 5000, 0},
               {6, 1500, 2500, 0}},
              1.0);
    for (std::uint16_t i = 0; i + 1 < h.set->count; ++i) h.set->satellites[i].arcs[0].param_index = 1;
    RunBaseline baseline{};
    baseline.observable_count = 1;
    baseline.observables[0].observable[0] = OBSKIND_PHASE;
    baseline.observables[0].observable[1] = 1;
    baseline.observables[0].obs_param_flags = PARAM_AMBIGUITIES;
    baseline.observables[0].ambiguities = h.set;
    run->baselines = &baseline;
    run->baseline_count = 1;
    run->amb_combination[0] = 1;
    run->span_start = at(0);
    run->span_end = at(9000);
    run->epoch_interval = 1.0;
    FixWindow windows[FIX_WINDOW_CAPACITY];
    std::int16_t count = 0;
    ASSERT_EQ(fix_windows_kinematic(run, &count, windows), 0);
    baseline.observables[0].ambiguities = nullptr;
    run->baselines = nullptr;
    run->baseline_count = 0;
    ASSERT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(windows[0].start.seconds, 2500);
    EXPECT_DOUBLE_EQ(windows[0].end.seconds, 5000);
    EXPECT_DOUBLE_EQ(windows[0].reference.seconds, 4000);
    // Arcs 1 to 5 hold the first window's reference at 4000 s, so arc 6 is the only one left to
    // start a window. Its overlap with the others is its own span, 1500 to 2500, with the middle
    // at 2000.
    EXPECT_DOUBLE_EQ(windows[1].start.seconds, 1500);
    EXPECT_DOUBLE_EQ(windows[1].end.seconds, 2500);
    EXPECT_DOUBLE_EQ(windows[1].reference.seconds, 2000);
}

}  // namespace ambiguity_test

// ---- values during a pass

namespace ambiguity_value_test {

using ambiguity_test::ArcSpec;
using ambiguity_test::HandSet;

// A one-file run with its three coordinate parameters set up, and an L1 phase observable whose
// set the test gives.
struct ValueRun {
    auto_control_t controls{};
    EstimatorRun* run = nullptr;
    ValueRun(std::uint8_t combination = 1)
    {
        // The seams are global function hooks. They are emptied first, so the run under test calls
        // only what is installed here, and the destructor installs the regular ones again for the
        // tests that follow.
        estimator_seams_reset();
        // The wrapper fits the hook's signature and drops the returned code. Without this hook,
        // removing a parameter from the state would leave the arcs with stale indices.
        estimator_seams().amb_renumber_parameters = [](EstimatorRun* r, std::uint16_t k, std::uint16_t shift) {
            amb_renumber_parameters(r, k, shift);
        };
        run = estimator_run_alloc(&controls);
        run->file_count = 1;
        // Files, baselines and matrices come from the heap, since estimator_run_free takes the
        // whole run apart at the end.
        run->files = static_cast<RunFile*>(std::calloc(1, sizeof(RunFile)));
        run->files[0].file_id = 1;
        run->files[0].file_ordinal = 1;
        mmalloc(3, 1, 1, &run->files[0].apriori_vector);
        mmalloc(3, 3, 2, &run->files[0].apriori_covariance);
        // A variance of 1e20 leaves the coordinates practically free, so their a-priori values do
        // not pull on the results.
        for (int i = 0; i < 3; ++i) run->files[0].apriori_covariance->row[i][i] = 1e20;
        run->baseline_count = 1;
        run->baselines = static_cast<RunBaseline*>(std::calloc(1, sizeof(RunBaseline)));
        RunBaseline& b = run->baselines[0];
        b.baseline_active = 1;
        b.rover_file = &run->files[0];
        b.baseline_param_flags = PARAM_COORDINATES | PARAM_AMBIGUITIES;
        b.observable_count = 1;
        b.observables[0].observable[0] = OBSKIND_PHASE;
        b.observables[0].observable[1] = combination;
        run->epoch_interval = 30.0;
        run->processing_mode = RUN_MODE_STATIC;
        // The set-up puts the three coordinates into the state as parameters 1 to 3, so the first
        // ambiguity added later gets number 4. It also writes the observable's fields, which is
        // why flags and cycle length are set again after it and not before.
        EXPECT_EQ(run_pass_setup(run, 1, 5, 5, 0, 1), 0);
        // The pass set-up took the observable's flags and cycle length; the set is the test's.
        b.observables[0].obs_param_flags |= PARAM_AMBIGUITIES;
        b.observables[0].cycle_length = combination_cycle_length(combination);
    }
    ~ValueRun()
    {
        // The set belongs to the test's HandSet, which is declared after the run and is therefore
        // destroyed before this destructor runs. The pointer is dropped first so that
        // estimator_run_free does not release the set a second time.
        run->baselines[0].observables[0].ambiguities = nullptr;
        estimator_run_free(run);
        estimator_seams_reset();
        ambmngr_install_seams();
        ambvalue_install_seams();
    }
    RunObservable& observable() { return run->baselines[0].observables[0]; }
};

TEST(AmbiguityValues, ReferenceArcsSettleOnTheirCombinationsGrid)
{
    struct Case {
        std::uint8_t combination;
        double cycles;
        double expected;
    };
    // Combinations 1 and 2 go to the nearest whole cycle, halves away from zero (-3.5 to -4).
    // Combinations 4 and 5 go to the nearest even one: 7.2 / 2 = 3.6 gives 4 and so 8, while 6.9 /
    // 2 = 3.45 gives 3 and so 6. Combinations 10 and 6 are left as they are.
    const Case cases[] = {{1, 12.4, 12}, {2, -3.5, -4}, {4, 7.2, 8}, {4, 6.9, 6}, {5, -5.2, -6}, {10, 3.3, 3.3}, {6, 1.7, 1.7}};
    for (const Case& c : cases) {
        const double l = combination_cycle_length(c.combination);
        EXPECT_NEAR(amb_reference_grid(c.combination, c.cycles * l, l) / l, c.expected, 1e-12) << int(c.combination);
    }
}

TEST(AmbiguityValues, DoubleDifferenceSettlesTheReferenceAndAddsTheOtherAsAParameter)
{
    ValueRun v(4);
    HandSet h({3, 7}, {{3, 0, 3600, 0}, {7, 0, 3600, 0}});
    const double l = v.observable().cycle_length;
    AmbArc& ref = h.arc(3, 0);
    AmbArc& other = h.arc(7, 0);
    ref.reference = 1;
    ref.state = other.state = AMB_STORED_FLOAT;
    ref.value = 7.2 * l;  // wide lane: even cycles
    ref.variance = 4.0;
    other.value = 3.1;
    other.variance = 9.0;
    // The offset belongs to the satellite and not to the arc. It is added to the value on every
    // call but stays out of the arc's value and out of the state.
    amb_find_satellite(h.set, 7)->current_offset = 0.5;
    v.observable().ambiguities = h.set;
    // List indices into the set, not satellite numbers: 0 is satellite 3, the reference, and 1 is
    // satellite 7. The result is the second minus the first.
    const std::int16_t pair[2] = {0, 1};
    AmbArc* arcs[2] = {};
    double value = 0;
    // The row count before the call is also the 0-based row of the parameter about to be added,
    // while the arc stores the 1-based number before + 1.
    const std::uint16_t before = v.run->lsq_params->rows;
    ASSERT_EQ(amb_dd_value(v.run, &v.observable(), pair, arcs, &value), 0);
    EXPECT_EQ(arcs[0], &ref);
    EXPECT_EQ(arcs[1], &other);
    EXPECT_EQ(ref.fixed, 1);
    EXPECT_EQ(ref.variance, 0.0);
    EXPECT_NEAR(ref.value, 8 * l, 1e-12);
    EXPECT_EQ(other.param_index, before + 1);
    EXPECT_EQ(v.run->lsq_params->rows, before + 1);
    EXPECT_EQ(v.run->lsq_covariance->row[before][before], 9.0);
    // The reference is settled at 8 cycles before it is used, so the value holds 8 and not 7.2.
    // The other arc adds its own 3.1 m and the offset of 0.5 m.
    EXPECT_NEAR(value, 3.1 + 0.5 - 8 * l, 1e-12);
    // The next value reads the parameter from the state.
    v.run->lsq_params->row[before][0] = 4.0;
    ASSERT_EQ(amb_dd_value(v.run, &v.observable(), pair, nullptr, &value), 0);
    EXPECT_NEAR(value, 4.0 + 0.5 - 8 * l, 1e-12);
    EXPECT_EQ(v.run->lsq_params->rows, before + 1);
    // An unset arc in a double difference is a failure.
    other.param_index = 0;
    other.state = AMB_UNSET;
    EXPECT_EQ(amb_dd_value(v.run, &v.observable(), pair, nullptr, &value), 12);
    v.observable().ambiguities = nullptr;
}

TEST(AmbiguityValues, EpochDifferencedRunsTakeTheChangeOfTheOffsets)
{
    HandSet h({3, 7}, {{3, 0, 3600, 0}, {7, 0, 3600, 0}});
    EstimatorRun run{};
    run.differencing = 8;
    RunObservable observable{};
    observable.ambiguities = h.set;
    AmbSatellite* a = amb_find_satellite(h.set, 3);
    AmbSatellite* b = amb_find_satellite(h.set, 7);
    a->previous_offset = 1.0;
    a->current_offset = 1.5;
    b->previous_offset = -2.0;
    b->current_offset = 0.25;
    const std::int16_t pair[2] = {0, 1};
    double value = 0;
    ASSERT_EQ(amb_dd_value(&run, &observable, pair, nullptr, &value), 0);
    // Satellite 7 changes by 0.25 - (-2.0) = 2.25 and satellite 3 by 1.5 - 1.0 = 0.5, so the
    // result is 1.75. The arcs are unset, which fails in a double difference, but here constant
    // ambiguities cancel between the epochs and only the offsets count.
    EXPECT_DOUBLE_EQ(value, 2.25 - 0.5);
}

TEST(AmbiguityValues, InitialValuesThroughDoubleDifferencesAndDatumShifts)
{
    HandSet h({3, 7, 9}, {{3, 0, 3600, 0}, {7, 0, 3600, 0}, {9, 0, 3600, 0}});
    EstimatorRun run{};
    RunObservable observable{};
    observable.ambiguities = h.set;
    // Both unset, one group (none): a datum pair, the second at phase - code, code variance at
    // least 10000.
    ASSERT_EQ(amb_init_dd(&run, &observable, 0, 1, 5.0, 2.0, 400.0), 0);
    // With nothing known, only the difference of the two can be determined. The first arc is put
    // at 0 and the second at 5.0 - 2.0 = 3.0, and the state marks both as relative to an arbitrary
    // zero. The given variance of 400 is raised to 10000.
    EXPECT_EQ(h.arc(3, 0).state, AMB_DATUM);
    EXPECT_EQ(h.arc(7, 0).state, AMB_DATUM);
    EXPECT_EQ(h.arc(3, 0).value, 0.0);
    EXPECT_EQ(h.arc(7, 0).value, 3.0);
    EXPECT_EQ(h.arc(7, 0).variance, 10000.0);
    // A stored float arc meets the datum group: every state-1 arc moves by one shift.
    AmbArc& stored = h.arc(9, 0);
    stored.state = AMB_STORED_FLOAT;
    stored.value = 10.0;
    stored.variance = 4.0;
    // The call joins index 2, which has a stored value, with index 0 of the datum pair. The join
    // tells where the arbitrary zero really lies, so the whole datum group can move.
    ASSERT_EQ(amb_init_dd(&run, &observable, 2, 0, 1.0, 0.5, 1e9), 0);
    // shift = phase + A - B - code = 1 + 10 - 0 - 0.5
    EXPECT_DOUBLE_EQ(h.arc(3, 0).value, 10.5);
    EXPECT_DOUBLE_EQ(h.arc(7, 0).value, 13.5);
    EXPECT_EQ(h.arc(3, 0).state, AMB_DERIVED_FLOAT);
    EXPECT_EQ(h.arc(7, 0).state, AMB_DERIVED_FLOAT);
    EXPECT_DOUBLE_EQ(h.arc(7, 0).variance, 20000.0);
    // Indices outside the set.
    EXPECT_EQ(amb_init_dd(&run, &observable, 0, 9, 0, 0, 0), -1);
}

TEST(AmbiguityValues, ASolutionWithAVanishedVarianceFixesWholeCyclesAndTurnsFixedToFloat)
{
    ValueRun v(1);
    HandSet h({3, 7, 9}, {{3, 0, 3600, 0}, {7, 0, 3600, 0}, {9, 0, 3600, 0}});
    const double l = v.observable().cycle_length;
    v.observable().ambiguities = h.set;
    const double values[2] = {0.0, 0.0};
    const double variances[2] = {1.0, 1.0};
    std::uint16_t first = 0;
    ASSERT_EQ(run_add_parameters(v.run, 2, values, variances, &first), 0);
    // The number returned is the first new parameter, counted from 1. The arcs below take 4 and 5,
    // and the matrix rows belonging to them are 3 and 4.
    ASSERT_EQ(first, 4);
    h.arc(7, 0).param_index = 4;
    h.arc(9, 0).param_index = 5;
    h.arc(7, 0).ratio = 6.5;
    v.run->lsq_params->row[3][0] = 12.03 * l;
    // A variance of exactly 0 is how a solution says that an ambiguity was held at its integer.
    // The value of 12.03 cycles is therefore settled on 12, while the neighbour with 0.04 stays
    // float.
    v.run->lsq_covariance->row[3][3] = 0.0;
    v.run->lsq_params->row[4][0] = 2.5;
    v.run->lsq_covariance->row[4][4] = 0.04;
    h.arc(3, 0).fixed = 1;
    v.run->solution_type = 8;
    v.run->pass_kind = 2;
    ASSERT_EQ(amb_update_from_solution(v.run), 0);
    EXPECT_EQ(h.arc(7, 0).fixed, 1);
    EXPECT_NEAR(h.arc(7, 0).value, 12 * l, 1e-12);
    EXPECT_EQ(h.arc(7, 0).param_index, 0);
    // Fixing satellite 7 takes row 3 out of the state, so the parameter of satellite 9 moves from
    // 5 to 4. Its value must still be the 2.5 of its own row, read before or after the shift with
    // the matching index.
    EXPECT_EQ(h.arc(9, 0).param_index, 4);  // renumbered after the removal
    EXPECT_EQ(v.run->lsq_params->rows, 4);
    EXPECT_DOUBLE_EQ(h.arc(9, 0).value, 2.5);
    EXPECT_DOUBLE_EQ(v.run->fix_ratio, 6.5);
    // The run came in as solution type 8, fully fixed, but satellite 9 is still float, so the type
    // falls back to 5. The run's ratio is the one carried by the newly fixed arc.
    EXPECT_EQ(v.run->solution_type, 5);  // one arc is left float
    v.observable().ambiguities = nullptr;
}

TEST(AmbiguityValues, UnusedArcsOfCodeAndPhasePassesAreDropped)
{
    HandSet h({3}, {{3, 0, 100, 0}, {3, 200, 300, 0}, {3, 400, 500, 0}});
    h.arc(3, 0).use_count = 2;
    h.arc(3, 2).use_count = 1;
    // Points at the last of three arcs. After the unused middle arc is dropped only indices 0 and
    // 1 exist, so keeping 2 would point past the end; the update puts it back to 0.
    amb_find_satellite(h.set, 3)->current = 2;
    EstimatorRun run{};
    RunBaseline baseline{};
    baseline.observable_count = 1;
    baseline.observables[0].ambiguities = h.set;
    baseline.observables[0].cycle_length = 0.19;
    run.baselines = &baseline;
    run.baseline_count = 1;
    run.pass_kind = 4;
    ASSERT_EQ(amb_update_from_solution(&run), 0);
    AmbSatellite* s = amb_find_satellite(h.set, 3);
    ASSERT_EQ(s->arc_count, 2);
    // The remaining arcs close up, so what was index 2 is now index 1. Pointers or indices into
    // the array taken before the update no longer name the same arc.
    EXPECT_DOUBLE_EQ(s->arcs[1].start.seconds, 400);
    EXPECT_EQ(s->current, 0);
}

}  // namespace ambiguity_value_test

namespace ambiguity_fix_test {

using ambiguity_test::HandSet;
using ambiguity_value_test::ValueRun;

// A float solution of four L1 ambiguities near integers; the search's own ratio comes first
// from a copy of the same state, so the threshold can be set below it.
struct FixPassRun : ValueRun {
    HandSet set{{3, 7, 9, 12}, {{3, 0, 3600, 0}, {7, 0, 3600, 0}, {9, 0, 3600, 0}, {12, 0, 3600, 0}}};
    std::uint16_t first = 0;
    FixPassRun() : ValueRun(1)
    {
        // The fixing pass reaches other modules through these hooks. Precision and logging are
        // stubbed out, but the update from the solution is the real one, because taking the fixed
        // arcs out of the state is part of what is tested.
        estimator_seams().stat_position_precision = [](EstimatorRun*) {};
        estimator_seams().log_solution_summary = [](EstimatorRun*) { return std::int16_t{0}; };
        estimator_seams().amb_update_from_solution = [](EstimatorRun* r) { return amb_update_from_solution(r); };
        const double l = observable().cycle_length;
        // The nearest integers are 5, -3, 20 and 8, the values the tests expect after a fix. The
        // deviation of 0.04 m is about 0.2 cycles, enough to leave the search with rivals and so
        // with a ratio below 10.
        const double cycles[4] = {5.12, -3.05, 20.21, 7.93};
        const double values[4] = {cycles[0] * l, cycles[1] * l, cycles[2] * l, cycles[3] * l};
        const double variances[4] = {0.0016, 0.0016, 0.0016, 0.0016};
        EXPECT_EQ(run_add_parameters(run, 4, values, variances, &first), 0);
        int k = 0;
        for (std::uint8_t sv : {3, 7, 9, 12}) {
            set.arc(sv, 0).param_index = static_cast<std::uint16_t>(first + k++);
            set.arc(sv, 0).state = AMB_DERIVED_FLOAT;
        }
        observable().ambiguities = set.set;
        run->param_flags |= PARAM_AMBIGUITIES;
        run->amb_combination[0] = 1;
        run->amb_combination[1] = 0;
        run->amb_kind = 0;
        run->covariance_scale = 1.0;
        run->apost_variance = 1.0;
        run->dof = 0;
        run->span_start = baseline().span_start;
        run->span_end = baseline().span_end;
    }
    // Not a plain accessor: each call also sets the baseline's span to 0 to 3600 s again. The
    // constructor relies on this when it copies the span into the run.
    RunBaseline& baseline()
    {
        RunBaseline& b = run->baselines[0];
        b.span_start = ambiguity_test::at(0);
        b.span_end = ambiguity_test::at(3600);
        return b;
    }
    // The ratio the search gives for this state.
    double searchRatio()
    {
        // search_initial writes its best candidate into the state, so the state is copied before
        // and put back after the search has been finished. The pass that follows then starts from
        // the same float solution, and the ratio returned here is the one it will find.
        const std::uint8_t pair[2] = {1, 0};
        std::int16_t count = 0;
        SearchEntry* table = nullptr;
        EXPECT_EQ(search_table_build(run, nullptr, pair, &count, &table), 0);
        const std::uint16_t n = run->lsq_params->rows;
        std::vector<double> x(n);
        std::vector<double> P(n * n);
        for (std::uint16_t i = 0; i < n; ++i) {
            x[i] = run->lsq_params->row[i][0];
            for (std::uint16_t j = 0; j < n; ++j) P[i * n + j] = run->lsq_covariance->row[i][j];
        }
        double ratio = 0;
        EXPECT_EQ(search_initial(run, nullptr, count, table, &ratio), 0);
        search_finish(__LINE__, 0, run, table);
        for (std::uint16_t i = 0; i < n; ++i) {
            run->lsq_params->row[i][0] = x[i];
            for (std::uint16_t j = 0; j < n; ++j) run->lsq_covariance->row[i][j] = P[i * n + j];
        }
        return ratio;
    }
};

TEST(FixPass, BelowTenWithValidationFixesOnlyWhenTheValidatedRatioPasses)
{
    // One value meant to pass the validation and one meant to fail it. The expectation is worked
    // out from the threshold below and not assumed, because the threshold follows from the ratio
    // the search gives.
    for (double validated : {8.0, 1.5}) {
        search_reset_state();
        FixPassRun f;
        const double ratio = f.searchRatio();
        ASSERT_GT(ratio, 1.0);
        // From the decision rule: a ratio above 10 would be accepted without asking, and the
        // validation under test would not be called.
        ASSERT_LT(ratio, 10.0) << "the case needs a ratio below 10";
        const double threshold = ratio * 0.9;  // the direct ratio passes the threshold alone
        int calls = 0;
        // Takes the place of the real validation and hands back a chosen ratio. It refers to
        // locals of this loop pass, so the state is reset before they go out of scope.
        search_state().validate_window = [&](EstimatorRun*, const GpsTime* start, const GpsTime* end, std::int16_t,
                                             std::int16_t, double* r) {
            ++calls;
            EXPECT_DOUBLE_EQ(start->seconds, 0);
            EXPECT_DOUBLE_EQ(end->seconds, 3600);
            *r = validated;
            return std::int16_t{0};
        };
        const std::uint8_t pair[2] = {1, 0};
        std::int32_t fixed = -1;
        ASSERT_EQ(amb_fix_pass(f.run, 0, nullptr, 0, 0, pair, 1, threshold, &fixed), 0);
        EXPECT_EQ(calls, 1);
        // The validated ratio replaces the search's own in the decision. It is compared with the
        // threshold alone, without the limit of 10, or else 8.0 could not pass.
        const bool expectFixed = validated > threshold;
        EXPECT_EQ(fixed, expectFixed ? 1 : 0) << validated;
        EXPECT_EQ(f.run->amb_search, nullptr);
        const double l = f.observable().cycle_length;
        const double whole[4] = {5, -3, 20, 8};
        int k = 0;
        for (std::uint8_t sv : {3, 7, 9, 12}) {
            const AmbArc& a = f.set.arc(sv, 0);
            EXPECT_EQ(a.fixed, expectFixed ? 1 : 0) << int(sv);
            if (expectFixed) {
                // Held at the integer by the constraint, then taken out of the state as fixed.
                EXPECT_EQ(a.param_index, 0) << int(sv);
                EXPECT_NEAR(a.value, whole[k] * l, 1e-9) << int(sv);
                EXPECT_DOUBLE_EQ(a.ratio, validated);
            }
            ++k;
        }
        // The run and its arcs report the validated ratio, not the one the search found.
        if (expectFixed) EXPECT_DOUBLE_EQ(f.run->fix_ratio, validated);
        // Without validation the same ratio fixes at once.
        search_reset_state();
    }
    {
        FixPassRun f;
        const double ratio = f.searchRatio();
        const std::uint8_t pair[2] = {1, 0};
        std::int32_t fixed = -1;
        // The same state and threshold with validation off: the direct ratio is above 0.9 times
        // itself, so the pass fixes.
        ASSERT_EQ(amb_fix_pass(f.run, 0, nullptr, 0, 0, pair, 0, ratio * 0.9, &fixed), 0);
        EXPECT_EQ(fixed, 1);
    }
}

}  // namespace ambiguity_fix_test

namespace ambiguity_table_test {

using ambiguity_test::HandSet;

// The table the result writers read: every arc of every entry in list order, the group entry
// (satellite 33, the '!' the writers skip) last; a satellite's arc is written as the store takes
// it: not a stored fixed arc of a group whose record holds 0, a fixed group's value added.
TEST(AmbiguityTable, RecordsFollowWhatTheStoreWrites)
{
    HandSet h({3, 7}, {{3, 0, 3000, 1}, {7, 100, 2000, 0}, {7, 2500, 6000, 0}});
    AmbSatellite& groups = *amb_find_satellite(h.set, AMB_GROUP_SV);
    groups.arc_count = 2;
    // Attached after construction, since HandSet gives the group entry no arcs. The array comes
    // from calloc because the set owns it from here on.
    groups.arcs = static_cast<AmbArc*>(std::calloc(2, sizeof(AmbArc)));
    AmbArc& fixedGroup = groups.arcs[0];
    AmbArc& emptyGroup = groups.arcs[1];
    fixedGroup.id = 33;
    fixedGroup.fixed = 1;
    fixedGroup.value = 0.5;
    fixedGroup.state = AMB_STORED_FIXED;
    emptyGroup.id = 66;
    AmbArc& three = h.arc(3, 0);
    three.state = AMB_STORED_FIXED;
    three.value = 1.9;
    three.ratio = 6.5;
    AmbArc& sevenFirst = h.arc(7, 0);
    sevenFirst.state = AMB_STORED_FLOAT;
    sevenFirst.value = -2.0;
    sevenFirst.variance = 0.25;
    // An arc's group is a pointer into the group entry's array. The float arc refers to a fixed
    // group of 0.5 and the later arc of satellite 7 to a group that holds 0.
    sevenFirst.group = &fixedGroup;
    AmbArc& sevenSecond = h.arc(7, 1);
    sevenSecond.state = AMB_STORED_FIXED;
    sevenSecond.value = 3.0;
    sevenSecond.group = &emptyGroup;
    RunObservable observable{};
    observable.ambiguities = h.set;

    std::vector<AmbiguitySpanRecord> records;
    ASSERT_EQ(amb_span_records(observable, &records), 0);
    struct Expected {
        std::uint8_t satellite;
        std::int32_t code;
        std::int32_t written;
        double value;
        std::int16_t state;
    };
    // Satellite 7's first arc shows -2.0 + 0.5 = -1.5, as its fixed group is added. Its second arc
    // has a stored fix but an empty group, so it is listed with its plain 3.0 and marked as not
    // written. The group arcs are listed too but not written; the character '!' has the code 33,
    // the group entry's number.
    const std::vector<Expected> expected = {
        {3, 3, 1, 1.9, AMB_STORED_FIXED},   {7, 7, 1, -1.5, AMB_STORED_FLOAT}, {7, 40, 0, 3.0, AMB_STORED_FIXED},
        {'!', 33, 0, 0.5, AMB_STORED_FIXED}, {'!', 66, 0, 0.0, AMB_UNSET},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].satellite, expected[i].satellite);
        EXPECT_EQ(records[i].sv_code, expected[i].code);
        EXPECT_EQ(records[i].written, expected[i].written);
        EXPECT_DOUBLE_EQ(records[i].value, expected[i].value);
        EXPECT_EQ(records[i].state, expected[i].state);
    }
    EXPECT_EQ(records[0].fixed, 1);
    EXPECT_DOUBLE_EQ(records[0].ratio, 6.5);
    EXPECT_DOUBLE_EQ(records[1].variance, 0.25);
    EXPECT_DOUBLE_EQ(records[2].start.seconds, 2500.0);
    EXPECT_DOUBLE_EQ(records[2].end.seconds, 6000.0);

    // Through the seam: an observable without a set has an empty table; an index outside the
    // baseline's observables fails.
    ambvalue_install_seams();
    // Copying the observable copies only the pointer to the set, and the HandSet goes on owning
    // it. The second observable stays zeroed and has no set.
    RunBaseline baseline{};
    baseline.observables[0] = observable;
    baseline.observable_count = 2;
    ASSERT_EQ(estimator_seams().amb_spans(nullptr, &baseline, 0, &records), 0);
    EXPECT_EQ(records.size(), expected.size());
    ASSERT_EQ(estimator_seams().amb_spans(nullptr, &baseline, 1, &records), 0);
    // The vector still held the five records of the call before, so an empty result also shows
    // that the table is cleared and not just left alone.
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(estimator_seams().amb_spans(nullptr, &baseline, 2, &records), 12);
    RunObservable none{};
    // Called directly, a missing set is an error. The seam above turns the same case into success
    // with an empty table, so its callers need no check of their own.
    EXPECT_EQ(amb_span_records(none, &records), 12);
}

}  // namespace ambiguity_table_test

namespace ambiguity_dd_test {

using ambiguity_test::SearchRun;

TEST(IntegerSearch, DoubleDifferenceCorrectionsOfEveryCandidate)
{
    const ambiguity_test::SearchProblem s = ambiguity_test::makeProblem(0.12);
    SearchRun r(s, 3);
    double ratio = 0;
    ASSERT_EQ(search_initial(&r.run, nullptr, 3, r.table, &ratio), 0);
    const auto* search = static_cast<const CandidateSearch*>(r.run.amb_search);
    ASSERT_GE(search->count, 2);
    RunObservable observable{};
    observable.iono_coefficient = 1.5;
    // Parameter 1 is row 0, the coordinate in the other tests; here it serves as the group's
    // parameter, so its correction k[0] joins that of arc 0.
    AmbArc group{};
    group.param_index = 1;
    r.arcs[0].group = &group;
    const AmbArc* first[2] = {&r.arcs[0], &r.arcs[1]};
    const AmbArc* second[2] = {&r.arcs[2], nullptr};
    // Filling without a table succeeds and does nothing, so a caller need not know whether a table
    // is in use.
    EXPECT_EQ(dd_table_fill(&r.run, &observable, 1, first, second), 0);  // no table: nothing
    ASSERT_EQ(dd_table_create(search->count, 4), 0);
    ASSERT_EQ(dd_table_fill(&r.run, &observable, 2, first, second), 0);
    double* const* rows = dd_table_rows();
    ASSERT_NE(rows, nullptr);
    for (std::uint16_t c = 0; c < search->count; ++c) {
        const double* k = search->candidates[c].correction;
        // The arcs have parameters 2, 3 and 4, and so the corrections k[1], k[2] and k[3]. Arc 0
        // with its group counts positive, arc 1 and arc 2 negative, and the null fourth arc adds
        // nothing. The sum is scaled by the observable's ionosphere coefficient of 1.5.
        EXPECT_NEAR(rows[c][2], 1.5 * (k[1] + k[0] - k[2] - k[3]), 1e-12) << c;
        EXPECT_EQ(rows[c][1], 0.0);
    }
    dd_table_free();
    EXPECT_EQ(dd_table_rows(), nullptr);
    // The group is declared after r and is destroyed before it, so the arc lets go of it before
    // r's destructor finishes the search.
    r.arcs[0].group = nullptr;
}

}  // namespace ambiguity_dd_test

namespace ambiguity_otf_test {

using ambiguity_fix_test::FixPassRun;
using ambiguity_test::at;

TEST(FixOnTheFly, ActsOnlyAtArcEventsAwayFromTheSpanEndsAndTakesFixedArcsOutOfTheState)
{
    FixPassRun f;
    f.run->controls.FinalSolnType = 8;
    // With a span of 0 to 3600 s this keeps fixing between 600 and 3000 s, which is why 599 and
    // 3001 below are the quiet cases next to the limits.
    f.run->controls.MinSeqSrchInitTime = 600;
    // The lowest useful threshold: a best candidate that beats the second at all is accepted, so
    // the test does not depend on the size of the ratio.
    f.run->controls.MinSeqSrchRatio = 1.0f;
    const std::uint16_t rows = f.run->lsq_params->rows;
    struct Quiet {
        double seconds;
        std::uint8_t status;
        int endSwitch;
    };
    // Too near either end, or no arc event of the kind asked for: nothing happens.
    for (const Quiet& q : {Quiet{599, 0, 0}, Quiet{3001, 0, 0}, Quiet{1800, 2, 0}, Quiet{1800, 0, 1}, Quiet{1800, 4, 0}}) {
        // The status is global and says what happened to the arcs at the epoch. At 1800 s only
        // status 0 with an end switch of 0 leads to a fix here; the statuses 2 and 4, or status 0
        // with the switch at 1, do not.
        amb_state().epoch_status = q.status;
        const GpsTime t = at(q.seconds);
        EXPECT_EQ(amb_fix_on_the_fly(f.run, q.endSwitch, &t), 0);
        EXPECT_EQ(f.run->lsq_params->rows, rows) << q.seconds;
        EXPECT_EQ(f.set.arc(3, 0).fixed, 0) << q.seconds;
    }
    amb_state().epoch_status = 0;
    const GpsTime t = at(1800);
    ASSERT_EQ(amb_fix_on_the_fly(f.run, 0, &t), 0);
    const double l = f.observable().cycle_length;
    const double whole[4] = {5, -3, 20, 8};
    int k = 0;
    for (std::uint8_t sv : {3, 7, 9, 12}) {
        const AmbArc& a = f.set.arc(sv, 0);
        EXPECT_EQ(a.fixed, 1) << int(sv);
        EXPECT_EQ(a.param_index, 0) << int(sv);
        EXPECT_NEAR(a.value, whole[k++] * l, 1e-9) << int(sv);
    }
    // The fixed ambiguities leave the state in the middle of the pass, so its size drops by four
    // and row numbers taken before the call are out of date.
    EXPECT_EQ(f.run->lsq_params->rows, rows - 4);
    EXPECT_GT(f.run->fix_ratio, 1.0);
    EXPECT_EQ(f.run->amb_search, nullptr);
    amb_reset_state();
}

}  // namespace ambiguity_otf_test

namespace ambiguity_take_out_test {

using ambiguity_test::HandSet;

// One epoch of the manager by hand: a base and a rover, four satellites (3, 7, 9, 12; list
// indices 0 to 3) in three double differences against satellite 3, written to an epoch file of
// its own, and an L1 phase observable of the baseline whose set has an arc of every satellite.
struct TakeOut {
    // Declared first and so destroyed last: the epoch file inside it is closed by the destructor
    // before the directory is removed.
    suite_testing::TempDir dir;
    std::uint8_t svs[4] = {3, 7, 9, 12};
    std::vector<std::uint8_t> buffer;
    ObsManager manager{};
    RunFile files[2]{};
    EstimatorRun run{};
    HandSet set{{3, 7, 9, 12}, {{3, 0, 3600, 0}, {7, 0, 3600, 0}, {9, 0, 3600, 0}, {12, 0, 3600, 0}}};
    TakeOut()
    {
        manager.svCount = 4;
        // The manager points into this object, as the run and the baseline do. A copied or moved
        // TakeOut would still point at the old one, so it is only built in place.
        manager.svs = svs;
        manager.slots = 3;
        manager.recordSize = sizeof(ObsEpochHeader) + 3 * sizeof(ObsRecord);
        buffer.assign(manager.recordSize, 0);
        manager.currentEpoch = buffer.data();
        // The index in the epoch file under which the current epoch is stored. The constructor
        // writes nothing to the file, so whatever a test reads at record 0 was put there by the
        // call under test.
        manager.current = 0;
        manager.file = bfile_open(dir.file("epochs.obs").c_str(), static_cast<int>(manager.recordSize), 4, "w+b");
        ObsEpochHeader* h = obsmngr_header(manager.currentEpoch);
        h->time = ambiguity_test::at(600);
        h->count = 3;
        // Satellite 9 has the smallest variance although it is neither first nor last, so choosing
        // it as the new reference cannot be explained by its place in the list.
        const float variances[3] = {0.02f, 0.01f, 0.03f};
        for (int g = 0; g < 3; ++g) {
            ObsRecord& r = obsmngr_records(manager.currentEpoch)[g];
            r.receiver1 = 0;
            r.receiver2 = 1;
            r.reference = 0;
            r.satellite = static_cast<std::int8_t>(g + 1);
            // The phases are the satellite minus the reference: 10, 20 and 30 for satellites 7, 9
            // and 12 against 3. Being round and different, they show at once which differences
            // were combined after a change of reference.
            r.l1Phase = 10.0 * (g + 1);
            r.l1PhaseVariance = variances[g];
            r.l2Phase = 100.0 * (g + 1);
            r.flags = OBSREC_L1_CODE | OBSREC_L2_CODE | OBSREC_L1_PHASE | OBSREC_L2_PHASE;
        }
        run.obs_manager = &manager;
        run.files = files;
        run.file_count = 2;
        run.pass_kind = 4;
        run.baseline_count = 1;
        baseline.base_file = &files[0];
        baseline.rover_file = &files[1];
        baseline.observable_count = 1;
        observable().observable[0] = OBSKIND_PHASE;
        observable().observable[1] = COMB_L1;
        observable().ambiguities = set.set;
        for (std::uint16_t i = 0; i + 1 < set.set->count; ++i) set.set->satellites[i].at_epoch = 1;
    }
    ~TakeOut() { bfile_close(manager.file, 1); }
    RunObservable& observable() { return baseline.observables[0]; }
    ObsRecord& record(int g) { return obsmngr_records(manager.currentEpoch)[g]; }
    // The satellite numbers of record g, reference first.
    std::pair<int, int> pair(int g) { return {svs[record(g).reference], svs[record(g).satellite]}; }
    // A phase can be lost in two ways, by missing or by being marked as rejected, so both bits are
    // looked at.
    bool l1Available(int g)
    {
        return (record(g).flags & OBSREC_L1_PHASE) && !(record(g).flags & OBSREC_L1_PHASE_REJECTED);
    }
    RunBaseline baseline{};
};

TEST(AmbiguityTakeOut, AReferenceWithoutAnArcGivesWayAndItsDoubleDifferenceLosesThePhase)
{
    TakeOut t;
    amb_find_satellite(t.set.set, 3)->at_epoch = 0;
    bool moved = false;
    ASSERT_EQ(amb_take_out_satellites(&t.run, t.baseline, t.observable(), &moved), 0);
    EXPECT_TRUE(moved);
    // Satellite 9 (the smallest L1 phase variance) is the reference now; the others keep their phase.
    EXPECT_EQ(t.pair(0), std::make_pair(9, 7));
    EXPECT_EQ(t.pair(1), std::make_pair(9, 3));
    EXPECT_EQ(t.pair(2), std::make_pair(9, 12));
    // Subtracting the old 9-3 difference of 20 from the others moves them to the new reference: 10
    // - 20 = -10 for satellite 7 and 30 - 20 = 10 for satellite 12. Record 1 held 9 against 3 and
    // now holds 3 against 9, hence the changed sign.
    EXPECT_DOUBLE_EQ(t.record(0).l1Phase, 10.0 - 20.0);
    EXPECT_DOUBLE_EQ(t.record(1).l1Phase, -20.0);
    EXPECT_DOUBLE_EQ(t.record(2).l1Phase, 30.0 - 20.0);
    EXPECT_TRUE(t.l1Available(0));
    // Satellite 3 still has no arc after the change, but now only its own difference suffers. Had
    // it stayed the reference, all three would have lost the phase.
    EXPECT_FALSE(t.l1Available(1));
    EXPECT_TRUE(t.l1Available(2));
    // Only the observable's phase: L2 stays, and the epoch file holds what the manager holds.
    EXPECT_TRUE(t.record(1).flags & OBSREC_L2_PHASE);
    std::vector<std::uint8_t> stored(t.manager.recordSize);
    ASSERT_EQ(bfile_read(t.manager.file, 0, stored.data()), 0);
    // The whole record is compared, flags and variances included, so a change made in memory but
    // not written back would be seen.
    EXPECT_EQ(stored, t.buffer);
}

TEST(AmbiguityTakeOut, OtherSatellitesLeaveOnlyTheirOwnDoubleDifference)
{
    struct Case {
        const char* name;
        std::uint8_t sv;       // the satellite given the condition
        bool arc;              // it keeps an arc at the epoch (unfixed) instead of losing it
        std::int16_t passKind;
        std::uint8_t fixedCount;
        int disabled;          // the record that loses its phase, -1 none
    };
    // Satellite 7 is in record 0 and satellite 12 in record 2. A missing arc costs the phase in
    // both kinds of pass. An arc that is there but unfixed costs it only in pass 6, and only when
    // enough others are fixed: three are enough, two are not.
    const Case cases[] = {
        {"no arc", 12, false, 4, 0, 2},
        {"no arc, optimal pass", 7, false, 6, 0, 0},
        {"unfixed in the optimal pass, three fixed", 7, true, 6, 3, 0},
        {"unfixed in the optimal pass, two fixed", 7, true, 6, 2, -1},
        {"unfixed in another pass", 7, true, 4, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeOut t;
        // Every satellite but the one under test is fixed, the reference included, so at most one
        // record can lose its phase.
        for (std::uint8_t sv : {3, 7, 9, 12}) t.set.arc(sv, 0).fixed = sv != c.sv;
        amb_find_satellite(t.set.set, c.sv)->at_epoch = c.arc ? 1 : 0;
        t.run.pass_kind = c.passKind;
        // Set by hand and independent of the arcs' flags above, which leave three satellites fixed
        // in each case. The call goes by this count, so the case with two is possible.
        t.observable().fixed_sv_count = c.fixedCount;
        bool moved = false;
        ASSERT_EQ(amb_take_out_satellites(&t.run, t.baseline, t.observable(), &moved), 0);
        EXPECT_FALSE(moved);
        for (int g = 0; g < 3; ++g) {
            EXPECT_EQ(t.pair(g).first, 3);
            EXPECT_EQ(t.l1Available(g), g != c.disabled) << g;
        }
    }
}

}  // namespace ambiguity_take_out_test
