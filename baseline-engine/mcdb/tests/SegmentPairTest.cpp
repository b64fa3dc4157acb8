/*
 * Checks how the segments of two observation files are paired into common time spans, and how a
 * solution shared by two segments is looked up. The helpers write files and segments into the
 * database that each test first opens with OpenNew, and the engine's linked lists are copied or
 * read and then freed. One test sets 200 random layouts against a Python script that is given the
 * same layouts as text; the others use small cases worked by hand. Each test ends by expecting no
 * record set left open, so every open on the way needs its close.
 */
#include "McdbFixture.h"

#include "baseline-engine/mcdb/mcdbiobf.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/llist.h"
#include "testing/CommandOutput.h"

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <vector>

namespace mcdb_test {

namespace {

GpsTime PairAt(double seconds)
{
    GpsTime t = GPS_TIME_ZERO;
    t.week = 2000;
    t.seconds = seconds;
    return t;
}

// A file with the epoch interval (seconds).
void AddPairFile(std::uint32_t id, int interval)
{
    // A failed ASSERT here leaves only this helper, not the test that called it. The update call
    // names no file, so it follows directly on the create. The interval goes in as tenths of a
    // second in 16 bits: 30 s becomes 300, and anything above 3276 s would not fit.
    ASSERT_EQ(mccdbo_create(id, ("/data/p" + std::to_string(id) + ".dat").c_str()), id);
    const GpsTime s = PairAt(0), e = PairAt(86400);
    const std::int32_t counters[5] = {};
    ASSERT_EQ(mccdbo_update(&s, &e, 0, 0, 0, 0, 0, static_cast<std::int16_t>(interval * 10), 0, counters, false, false),
              0);
}

// Returns the id of the new segment, or 0 when the file's set cannot be opened. The id is read
// from the node after the write and before the close, because the node was handed out by the set.
std::int32_t AddPairSegment(std::uint32_t file, double start, double end, bool flagged, std::uint8_t kind)
{
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(file), MCDB_WRITE);
    if (!set) return 0;
    const GpsTime s = PairAt(start), e = PairAt(end);
    McdbNode* node = mcdbseg_new(set, &s);
    const std::int32_t flags = flagged ? SEGMENT_NO_PAIRING : 0;
    mcdbseg_set_field(node, 8, &e);
    mcdbseg_set_field(node, 4, &flags);
    mcdbseg_set_field(node, 1, &kind);
    mcdbseg_write(set, node);
    std::int32_t id = 0;
    mcdbseg_get_field(node, 0, &id);
    mcdbseg_close(set);
    return id;
}

// A null list and an empty one both come back as an empty vector. A test that has to tell them
// apart calls mcdbsegp_overlaps itself.
std::vector<SpanPair> Pairs(std::uint32_t a, std::uint32_t b, double start, double end)
{
    std::vector<SpanPair> out;
    LList* list = mcdbsegp_overlaps(a, b, PairAt(start), PairAt(end));
    if (!list) return out;
    for (SpanPair* p = mcdbsegp_span_list_move(list, LLIST_FIRST); p; p = mcdbsegp_span_list_move(list, LLIST_NEXT))
        out.push_back(*p);
    mcdbsegp_span_list_free(list);
    return out;
}

}  // namespace

class McdbSegmentPairs : public McdbTest {};

TEST_F(McdbSegmentPairs, OverlapsAgreeWithABruteForceOracleOverRandomLayouts)
{
    OpenNew();
    // The fixed seed gives the same layouts on every run. The raw generator with a remainder is
    // used because the C++ standard fixes its sequence, while the results of the distribution
    // classes differ between libraries.
    std::mt19937 random(121);
    const int intervals[] = {1, 2, 5, 15, 30};
    std::ostringstream layout, ours;
    std::map<std::int32_t, int> ordinal;
    for (int k = 0; k < 200; ++k) {
        // All cases share one database, so each takes two file ids of its own: case 0 has 1 and 2,
        // case 199 has 399 and 400.
        const std::uint32_t files[2] = {static_cast<std::uint32_t>(2 * k + 1), static_cast<std::uint32_t>(2 * k + 2)};
        const int i1 = intervals[random() % 5], i2 = intervals[random() % 5];
        // Times are multiples of 0.5 s, which binary floating point holds exactly, so they pass
        // through the text file unchanged. The request can have zero length, when the second draw
        // is 0.
        const double rs = (random() % 400) * 0.5, re = rs + (random() % 1200) * 0.5;
        layout << "case " << k << " " << i1 << " " << i2 << " " << rs << " " << re << "\n";
        AddPairFile(files[0], i1);
        AddPairFile(files[1], i2);
        for (int f = 0; f < 2; ++f) {
            double t = (random() % 60) * 0.5;
            const int n = 1 + static_cast<int>(random() % 4);
            for (int o = 0; o < n; ++o) {
                // A segment may also have zero length.
                const double start = t, end = t + (random() % 300) * 0.5;
                const bool flagged = random() % 5 == 0;
                const auto kind = static_cast<std::uint8_t>(random() % 4);
                const std::int32_t id = AddPairSegment(files[f], start, end, flagged, kind);
                ASSERT_NE(id, 0);
                // The script knows a segment by its position within its file, while ids run
                // through the whole database; this map turns the one into the other.
                ordinal[id] = o;
                layout << "seg " << f + 1 << " " << o << " " << start << " " << end << " " << flagged << " "
                       << int(kind) << "\n";
                // The gap is 0 to 19.5 s, so the segments of one file follow each other in time
                // and never overlap.
                t = end + (random() % 40) * 0.5;  // touching ends included
            }
        }
        for (const SpanPair& p : Pairs(files[0], files[1], rs, re))
            ours << "pair " << k << " " << ordinal[p.firstSegment] << " " << ordinal[p.secondSegment] << " "
                 << std::to_string(p.start.seconds) << " " << std::to_string(p.end.seconds) << " " << int(p.firstKind)
                 << " " << int(p.secondKind) << "\n";
    }
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
    const std::string path = Path("layouts.txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the script reads it.
    std::ofstream(path) << layout.str();
    const std::string script = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/mcdb/tests/data/segment_pairs.py";
    // The oracle prints floats; print ours the same way for the comparison.
    std::istringstream oracleLines(suite_testing::CommandOutput("/usr/bin/python3 " + script + " " + path));
    std::ostringstream oracle;
    std::string word;
    // Each line is parsed and printed again through std::to_string, so 5 and 5.0 both become
    // 5.000000. The order of the lines is kept and is part of the comparison.
    for (std::string line; std::getline(oracleLines, line);) {
        std::istringstream in(line);
        std::string tag;
        int k, o1, o2, k1, k2;
        double s, e;
        in >> tag >> k >> o1 >> o2 >> s >> e >> k1 >> k2;
        oracle << "pair " << k << " " << o1 << " " << o2 << " " << std::to_string(s) << " " << std::to_string(e) << " "
               << k1 << " " << k2 << "\n";
    }
    // Output that is empty, as when the script cannot run, is reported here by itself.
    EXPECT_FALSE(oracle.str().empty());
    EXPECT_EQ(ours.str(), oracle.str());
}

TEST_F(McdbSegmentPairs, TheGridCutDropsSpansThatEndBeforeTheyStart)
{
    OpenNew();
    AddPairFile(1, 1);
    AddPairFile(2, 5);
    AddPairSegment(1, 0, 100, false, 0);
    AddPairSegment(2, 1, 4, false, 1);
    AddPairSegment(2, 4, 7, false, 2);
    const std::vector<SpanPair> pairs = Pairs(1, 2, 0, 100);
    ASSERT_EQ(pairs.size(), 1u);  // 1 to 4 s holds no 5 s epoch; 4 to 7 s holds 5
    // On the 5 s grid the start 4 moves up to 5 and the end 7 moves down to 5. The span is then a
    // single epoch and is kept, with start equal to end.
    EXPECT_DOUBLE_EQ(pairs[0].start.seconds, 5);
    EXPECT_DOUBLE_EQ(pairs[0].end.seconds, 5);
    EXPECT_EQ(pairs[0].secondKind, 2);
    // A first file without segments, or an unknown file, gives no list.
    AddPairFile(3, 1);
    EXPECT_EQ(mcdbsegp_overlaps(3, 2, PairAt(0), PairAt(100)), nullptr);
    EXPECT_EQ(mcdbsegp_overlaps(9, 2, PairAt(0), PairAt(100)), nullptr);
    // A segment whose ends lie within the synchronisation tolerance of grid epochs (receivers'
    // time tags a few milliseconds off the grid) keeps those epochs; further off they are cut.
    const double tolerance = gps_time_tolerance;
    // The tolerance is a global, so it is put back before the ASSERT_EQ below, which would leave
    // the test when it fails.
    gps_time_tolerance = 0.02;
    AddPairFile(4, 30);
    AddPairFile(5, 30);
    // With 0.02 s allowed, 0.004 counts as epoch 0, and 3569.996 and 3570.005 both count as 3570.
    AddPairSegment(4, 0.004, 3569.996, false, 0);
    AddPairSegment(5, 0, 3570.005, false, 0);
    AddPairFile(6, 30);
    // Both ends are 0.03 s inside the grid epochs, more than the tolerance: the start moves up to
    // 30 and the end down to 3540.
    AddPairSegment(6, 0.03, 3569.97, false, 0);
    const std::vector<SpanPair> near = Pairs(4, 5, 0, 4000), off = Pairs(6, 5, 0, 4000);
    gps_time_tolerance = tolerance;
    ASSERT_EQ(near.size(), 1u);
    EXPECT_DOUBLE_EQ(near[0].start.seconds, 0);
    EXPECT_DOUBLE_EQ(near[0].end.seconds, 3570);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_DOUBLE_EQ(off[0].start.seconds, 30);
    EXPECT_DOUBLE_EQ(off[0].end.seconds, 3540);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
}

TEST_F(McdbSegmentPairs, ACommonSolutionIsTheFirstSharedOneOfEnoughKindInsideTheSpan)
{
    OpenNew();
    AddPairFile(1, 1);
    AddPairFile(2, 1);
    const std::int32_t segments[2] = {AddPairSegment(1, 0, 7200, false, 0), AddPairSegment(2, 0, 7200, false, 0)};
    // Solutions 1 (kind 2), 2 (kind 4), 3 (kind 5), all from 100 s to 3700 s.
    for (std::int16_t kind : {2, 4, 5}) {
        McdbRecordSet* set = mcdbsol_open(-1, MCDB_WRITE);
        const GpsTime t = PairAt(100);
        McdbNode* node = mcdbsol_new(set, &t);
        SolutionSummary s{};
        // The summary is read first and only its end and type are changed, so the start that came
        // with the new node is kept.
        mcdbsol_get_field(node, 5, &s);
        s.end = PairAt(3700);
        s.type = kind;
        mcdbsol_set_field(node, 5, &s);
        // The entries for both files are what makes the solution common to the two segments.
        for (std::int32_t file : {1, 2}) {
            SolutionFileEntry e{};
            e.fileId = file;
            e.qualityClass = 220;
            // The root of 1e-6 square metres is 1 mm, the precisionMm expected below.
            e.covariance[0] = 1e-6;
            mcdbsol_set_field(node, 11, &e);
        }
        ASSERT_EQ(mcdbsol_write(set, node), 0);
        mcdbsol_close(set);
    }
    struct Case {
        std::uint16_t minKind;
        double start, end;
        std::int32_t expected;  // 0: none
    };
    // A minimum of 3 passes over solution 1 and takes 2; a minimum of 6 is above every stored
    // kind. A span that begins at 3700 s, where the solutions end, still matches, and one that
    // begins at 3701 s does not.
    for (const Case& c : {Case{0, 0, 7200, 1}, Case{3, 0, 7200, 2}, Case{5, 0, 7200, 3}, Case{6, 0, 7200, 0},
                          Case{3, 3700, 7200, 2}, Case{3, 3701, 7200, 0}}) {
        LList* list = mcdbsegp_common_solution(segments, c.minKind, PairAt(c.start), PairAt(c.end));
        CommonSolution* first = mcdbsegp_solution_list_move(list, LLIST_FIRST);
        EXPECT_EQ(first ? first->solutionId : 0, c.expected) << c.minKind << " " << c.start;
        if (first) {
            // With a minimum of 0 all three solutions qualify, yet the list holds just the first.
            EXPECT_EQ(list->count, 1);
            EXPECT_EQ(first->precisionMm, 1);
        }
        mcdbsegp_solution_list_free(list);
    }
    const std::int32_t unknown[2] = {segments[0], 999};
    EXPECT_EQ(mcdbsegp_common_solution(unknown, 0, PairAt(0), PairAt(7200)), nullptr);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
}

}  // namespace mcdb_test
