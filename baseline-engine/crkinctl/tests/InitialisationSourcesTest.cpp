// The initialisation records of a planned vector from control coordinates, project solutions,
// user vectors, stationary periods and the index of observed baselines.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crkinctl/blobs.h"
#include "baseline-engine/crkinctl/kinlst.h"
#include "baseline-engine/crkinctl/usrfbl.h"
#include "baseline-engine/crstcntl/tests/StaticFixture.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/darray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace kinematic_test {

using static_test::At;

// Checks which initialisation records a planned vector receives from each source, and which source
// wins when several apply. The fixture puts a base and a rover file into the test database;
// helpers add occupations, build a list entry around them and set station coordinates. A test then
// either asks for the known vector of one pair or builds the records of a whole entry and inspects
// them in order. Entries own heap memory, so the fixture keeps them and frees them at the end,
// except where a test has already freed one or handed it over.
class InitialisationSources : public static_test::StaticTest {
protected:
    void SetUp() override
    {
        StaticTest::SetUp();
        // The durations in the tests are chosen around this limit: 60 and 119 s fall short of a
        // static initialisation, 120 and 300 s reach it.
        current_controls()->MinStaticInitTime = 120;
        AddFile(1, 1, "/job/base.dat");
        AddFile(2, 1, "/job/rover.dat");
    }
    void TearDown() override
    {
        // Frees the entries still in the vector; one left behind by a failed assertion is
        // therefore released too.
        for (KinListEntry& e : entries) FreeEntry(e);
        kinnet_free_all();
        StaticTest::TearDown();
    }
    static void FreeEntry(KinListEntry& e)
    {
        // The vectors hang off the records, so they have to go while the array can still be read.
        // A static record holds null, which free accepts, and inits is null if the records were
        // not built.
        for (std::int32_t i = 0; e.inits && i < e.inits->count; ++i)
            std::free(static_cast<KinInit*>(e.inits->entries[i]->data)->vector);
        if (e.inits) darray_free(e.inits);
        if (e.pairs) mcdbsegp_span_list_free(e.pairs);
        // Clearing the pointers makes a second call on the same entry harmless.
        e = KinListEntry{};
    }
    // A pair of occupations of BASE and ROVR over [start, end] with their survey kinds.
    SpanPair Pair(double start, double end, std::uint8_t baseKind = 0, std::uint8_t roverKind = 0)
    {
        SpanPair p{};
        p.start = At(start);
        p.end = At(end);
        p.firstSegment = AddSegment(1, "BASE", start, end, baseKind);
        p.secondSegment = AddSegment(2, "ROVR", start, end, roverKind);
        p.firstKind = baseKind;
        p.secondKind = roverKind;
        return p;
    }
    KinListEntry& Entry(const std::vector<SpanPair>& pairs, double start, double end)
    {
        KinListEntry e{};
        e.base = 1;
        e.rover = 2;
        e.start = At(start);
        e.end = At(end);
        e.pairs = llist_new();
        for (const SpanPair& p : pairs) {
            // The list keeps a pointer to its element, so it needs a heap copy that outlives the
            // caller's pair and can be released with the list.
            auto* copy = static_cast<SpanPair*>(std::malloc(sizeof p));
            *copy = p;
            llist_insert(e.pairs, copy, LLIST_AT_TAIL);
        }
        entries.push_back(e);
        // The reference points into a std::vector, so a further call may invalidate it. The tests
        // hold one entry at a time.
        return entries.back();
    }
    static const KinInit* Init(const KinListEntry& e, int i)
    {
        // There is no bounds check; assert the record count before asking for a record.
        return static_cast<const KinInit*>(e.inits->entries[i]->data);
    }
    void Control(const char* name, double x, std::int16_t code)
    {
        PositionRecord p{};
        p.qualityClass = code;
        // The multiples give each axis a different value, so swapped components would show:
        // stations at 100 and 130 differ by 30, 60 and 90.
        p.x = x;
        p.y = 2 * x;
        p.z = 3 * x;
        ASSERT_EQ(mcdbutil_set_station_position(name, &p, true), 0);
    }
    std::vector<KinListEntry> entries;
};

TEST_F(InitialisationSources, StationaryPeriodsByTheMinimumTime)
{
    struct Case {
        double length;
        std::uint8_t roverKind;
        int records;
    };
    // Exactly the minimum is long enough, a second less is not; a moving rover gives nothing.
    double start = 0;
    for (const Case c : {Case{120, 0, 1}, Case{119, 0, 0}, Case{600, 2, 0}}) {
        SCOPED_TRACE(c.length);
        // Starts at 1000, 2000 and 3000 keep the occupations of the three cases from overlapping
        // in the shared database.
        start += 1000;
        const SpanPair p = Pair(start, start + c.length, 0, c.roverKind);
        KinListEntry& e = Entry({p}, start, start + c.length);
        ASSERT_EQ(kinlst_build_inits(&e), 0);
        EXPECT_EQ(kinqry_init_count(&e), c.records);
        // The 119 s pair still counts as stationary; it is merely too short to yield a record.
        EXPECT_EQ(e.stationaryPairs, c.roverKind ? 0 : 1);
        EXPECT_EQ(e.movingPairs, c.roverKind ? 1 : 0);
        if (c.records) {
            EXPECT_EQ(Init(e, 0)->kind, KININIT_STATIC);
            EXPECT_EQ(Init(e, 0)->vector, nullptr);
            EXPECT_EQ(Init(e, 0)->active, 1);
            EXPECT_EQ(Init(e, 0)->roverSegment, static_cast<std::uint32_t>(p.secondSegment));
        }
        FreeEntry(e);
        // Removed after being freed, so the next case starts with an empty vector.
        entries.pop_back();
    }
}

TEST_F(InitialisationSources, ControlCoordinatesNeedCode240AtBothEnds)
{
    const SpanPair p = Pair(0, 60);
    Control("BASE", 100, 240);
    Control("ROVR", 130, 239);
    int found = -1;
    double v[3] = {};
    ASSERT_EQ(kinlst_known_vector(&p, &found, v), 0);
    // Finding no vector is a normal outcome: the call returns 0 and reports it through found, here
    // because 239 is one below the needed code.
    EXPECT_EQ(found, 0);
    Control("ROVR", 130, 240);
    ASSERT_EQ(kinlst_known_vector(&p, &found, v), 0);
    EXPECT_EQ(found, 1);
    // The vector runs from base to rover: 130 - 100 = 30 in x and 390 - 300 = 90 in z.
    EXPECT_DOUBLE_EQ(v[0], 30);
    EXPECT_DOUBLE_EQ(v[2], 90);
    EXPECT_EQ(kinlst_known_vector(nullptr, &found, v), -1);
}

TEST_F(InitialisationSources, UserVectorReplacesControlAndKnownVectorsSortFirst)
{
    const SpanPair early = Pair(0, 300);       // long enough for a static initialisation
    const SpanPair late = Pair(1000, 1060);    // known vector
    Control("BASE", 100, 250);
    Control("ROVR", 130, 250);
    // Only the late pair's stations are known: give the early pair's rover another station.
    SpanPair earlyOther = early;
    // OTHR has no control coordinates, so the early pair stays without a known vector and its 300
    // s make it a static initialisation.
    AddFile(3, 1, "/job/other.dat");
    earlyOther.secondSegment = AddSegment(3, "OTHR", 0, 300);
    ASSERT_GT(earlyOther.secondSegment, 0);
    const double user[3] = {1, 2, 3};
    const GpsTime t = At(1000);
    // The rover's occupation is passed first, so (1, 2, 3) runs from rover to base. Read from base
    // to rover it becomes (-1, -2, -3), clearly different from the (30, 60, 90) of the control
    // coordinates.
    ASSERT_EQ(usrfbl_add(static_cast<std::uint32_t>(late.secondSegment), static_cast<std::uint32_t>(late.firstSegment),
                         &t, &t, user),
              0);
    KinListEntry& e = Entry({earlyOther, late}, 0, 1060);
    ASSERT_EQ(kinlst_build_inits(&e), 0);
    ASSERT_EQ(kinqry_init_count(&e), 2);
    EXPECT_EQ(Init(e, 0)->kind, KININIT_KNOWN_VECTOR);
    // The known vector comes first although its pair starts 1000 s after the static one.
    EXPECT_DOUBLE_EQ(Init(e, 0)->start.seconds, 1000);
    ASSERT_NE(Init(e, 0)->vector, nullptr);
    // The user's vector (stored rover to base) replaces the control coordinates, turned around.
    EXPECT_DOUBLE_EQ(Init(e, 0)->vector[0], -1);
    EXPECT_DOUBLE_EQ(Init(e, 0)->vector[2], -3);
    EXPECT_EQ(Init(e, 1)->kind, KININIT_STATIC);
}

TEST_F(InitialisationSources, ProjectSolutionsOfOtherRunsByQuality)
{
    const SpanPair p = Pair(0, 60);
    // Replaces the project query with four candidates made from one reused struct, so each
    // inherits whatever the previous one set. The vector's x, 1 to 4, identifies the winner.
    ferrix_seams().pdbsol_previous_solutions = [](const char* a, const char* b, std::vector<ProjectSolution>* out) {
        EXPECT_STREQ(a, "BASE");
        EXPECT_STREQ(b, "ROVR");
        ProjectSolution s{};
        s.code = 8;
        s.owners[0] = 7;
        s.owners[1] = 8;
        s.quality[0] = 5;
        s.quality[1] = 2;
        s.vector[0] = 1;
        out->push_back(s);
        s.quality[1] = 1;  // as good first, smaller second: wins
        s.vector[0] = 2;
        out->push_back(s);
        s.code = 5;  // float: never
        // With 9 this candidate would win on quality, so its rejection must come from the code.
        s.quality[0] = 9;
        s.vector[0] = 3;
        out->push_back(s);
        s.code = 8;  // this run's own files over its own span: never
        // The owners are this pair's two files in reverse order, and the quality 9 is still set;
        // the exclusion must therefore work in either order and come before the ranking.
        s.owners[0] = 2;
        s.owners[1] = 1;
        s.start = At(0);
        s.end = At(60);
        s.vector[0] = 4;
        out->push_back(s);
        return 0;
    };
    int found = -1;
    double v[3] = {};
    ASSERT_EQ(kinlst_known_vector(&p, &found, v), 0);
    EXPECT_EQ(found, 0);  // no project: not asked
    current_controls()->StartTime = At(0);
    current_controls()->StopTime = At(86400);
    ProjInfoBlock block{};
    std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
    std::snprintf(block.dataDir, sizeof block.dataDir, "%s/", dir.path().c_str());
    block.projectId = 12;
    projinfo_set(&block);
    ASSERT_TRUE(projinfo_has_project());
    // The same question as before, now with a project set: of the two acceptable candidates 5/2
    // and 5/1, the second wins with x = 2.
    ASSERT_EQ(kinlst_known_vector(&p, &found, v), 0);
    EXPECT_EQ(found, 1);
    EXPECT_DOUBLE_EQ(v[0], 2);
}

TEST_F(InitialisationSources, ObservedAtAnotherTime)
{
    // At 60 s the pair is too short for a static initialisation, so a record here can come only
    // from the observed baselines.
    const SpanPair p = Pair(86400 + 0, 86400 + 60);
    KinListEntry& e = Entry({p}, 86400, 86400 + 60);
    ASSERT_EQ(blobs_create(), 0);
    // Observed only at the vector's own time (touching counts): nothing.
    const ObservedBaseline same{1, 2, At(86400 + 60), At(86400 + 100)};
    ASSERT_EQ(blobs_add("BASE", "ROVR", &same), 0);
    ASSERT_EQ(kinlst_build_inits(&e), 0);
    EXPECT_EQ(kinqry_init_count(&e), 0);
    const ObservedBaseline dayBefore{1, 2, At(0), At(3600)};
    ASSERT_EQ(blobs_add("BASE", "ROVR", &dayBefore), 0);
    ASSERT_EQ(kinlst_build_inits(&e), 0);
    ASSERT_EQ(kinqry_init_count(&e), 1);
    EXPECT_EQ(Init(e, 0)->kind, KININIT_OBSERVED);
    blobs_free();
    EXPECT_EQ(blobs_add("BASE", "ROVR", &same), -1);  // no index
}

TEST_F(InitialisationSources, IndexFromTheKinematicListBothWays)
{
    const SpanPair p = Pair(0, 600);
    // A copy rather than a reference, because the pop_back below destroys the element while its
    // pointers live on in the copy.
    KinListEntry e = Entry({p}, 0, 600);
    entries.pop_back();  // the list owns it now
    ASSERT_EQ(kinlst_append(&e), 0);
    ASSERT_EQ(kinnet_build_observed(), 0);
    EngineList* forward = blobs_find("BASE", "ROVR");
    EngineList* backward = blobs_find("ROVR", "BASE");
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(backward, nullptr);
    EXPECT_EQ(list_length(forward), 1);
    const auto* r = static_cast<ObservedBaseline*>(list_first(backward, sizeof(ObservedBaseline)));
    // In the backward direction the occupations are swapped too: the rover's comes first.
    EXPECT_EQ(r->firstSegment, static_cast<std::uint32_t>(p.secondSegment));
    EXPECT_DOUBLE_EQ(r->end.seconds, 600);
    EXPECT_EQ(blobs_find("BASE", "OTHR"), nullptr);
}

}  // namespace kinematic_test
