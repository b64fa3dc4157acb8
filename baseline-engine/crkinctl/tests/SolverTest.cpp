// The kinematic solver against scripted estimator entries.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crkinctl/kinlst.h"
#include "baseline-engine/crkinctl/kinsolv.h"
#include "baseline-engine/crkinctl/kinvect.h"
#include "baseline-engine/crstcntl/tests/StaticFixture.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/darray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kinematic_test {

using static_test::At;

// Runs the kinematic solver with its estimator entries replaced by lambdas that log their call as
// text and return a scripted code. SetUp brings up the static fixture, silences the display,
// installs the entries and stores a base and a rover file with one base occupation. A test then
// adds rover occupations, wraps them with Entry, calls the solver and compares calls with the
// expected lines. The members result and initResult steer the codes returned, and TearDown takes
// the entries and display out again before the static fixture goes down.
class KinematicSolver : public static_test::StaticTest {
protected:
    void SetUp() override
    {
        StaticTest::SetUp();
        default_to_current_controls();
        KinVectDisplay quiet;
        quiet.solutionRows = [](std::int32_t, std::int32_t, int, int) { return 0; };
        quiet.kinematicRow = [](std::int32_t, std::int32_t, int, int) { return 0; };
        quiet.notifyHost = [](std::int32_t, int) { return 0; };
        kinvect_set_display(&quiet);
        KinSolvEntries e;
        // Builds one logging entry per kind. The lambda keeps what as a bare pointer, so the text
        // must live as long as the entry; string literals do.
        auto pair = [this](const char* what) {
            return [this, what](std::uint32_t n, GpsTime s, GpsTime t, std::uint32_t a, std::uint32_t b,
                                std::uint32_t* id, std::int32_t* ok) -> std::int16_t {
                // Times are cut to whole seconds, so an occupation from 1000 to 2000 s is logged
                // as "span 1000-2000" and an end at 500.5 s would read 500.
                calls.push_back(std::string(what) + " " + std::to_string(static_cast<int>(s.seconds)) + "-" +
                                std::to_string(static_cast<int>(t.seconds)));
                (void)n;
                (void)a;
                (void)b;
                *id = ++nextId;
                *ok = 1;
                // Read at the time of the call, so a test may set result long after SetUp, as
                // CancelIsPassedUp does.
                return result;
            };
        };
        e.otf = pair("otf");
        e.span = pair("span");
        e.stop = pair("stop");
        // Takes a snapshot of the rover's position and the initialisation flag during the call.
        // The solver puts both back before it returns, so a test could not see them afterwards.
        e.init = [this](std::uint32_t, GpsTime, GpsTime, std::uint32_t, std::uint32_t, std::uint32_t* id,
                        std::int32_t* ok) -> std::int16_t {
            PositionRecord p{};
            bool given = false;
            mcdbutil_station_position("ROVR", &p, &given);
            seenRover = p;
            seenActive = current_controls()->KinematicInitActive;
            calls.push_back("init");
            *id = 0;
            *ok = 0;
            return initResult;
        };
        // Succeeds but reports no position available, so a test can tell from calls alone that the
        // solver had to ask for one.
        e.absolute = [this](GpsTime s, GpsTime, std::uint32_t file, std::int32_t* available, PositionRecord* p) {
            calls.push_back("absolute " + std::to_string(file) + " " + std::to_string(s.seconds));
            *available = 0;
            *p = PositionRecord{};
            return std::int16_t{0};
        };
        // The result file of a solution: its solution head.
        e.tracking = [](std::uint32_t number, std::uint32_t, std::uint32_t, const GpsTime*, const GpsTime*) {
            std::FILE* f = mcdbssf_open(nullptr, static_cast<std::int32_t>(number), nullptr, "w+b");
            if (!f) return -1;
            // A zeroed solution head is enough here; the encoded record is written only when the
            // encoding succeeded, and the file is closed either way.
            SsfSolution solution{};
            unsigned char image[1024];
            int length = 0;
            int rc = ssf_record_out(SSF_SOLUTION, &solution, sizeof solution, image, sizeof image, &length);
            if (rc == 0) rc = ssf_write_record(f, image, SSF_SOLUTION, static_cast<std::int16_t>(length));
            std::fclose(f);
            return rc;
        };
        kinsolv_set_entries(&e);
        AddFile(1, 1, "/job/base.dat");
        AddFile(2, 1, "/job/rover.dat");
        const double xyz[3] = {-3.9e6, 3.4e6, 3.7e6};
        // Lasts from 0 to 5000 s and so covers each rover occupation the tests add; Entry relies
        // on this.
        baseSegment = AddSegment(1, "BASE", 0, 5000, 0, false, xyz);
        OpenLog(10);
    }
    void TearDown() override
    {
        // The log is closed before its text is read, here and in the stop-and-go test.
        log_close();
        if (HasFailure()) std::printf("%s\n", LogText().c_str());
        // The entries capture this fixture, so they must not stay installed once it is destroyed.
        kinsolv_set_entries(nullptr);
        kinvect_set_display(nullptr);
        kinnet_free_all();
        StaticTest::TearDown();
    }
    // Builds a list entry between base file 1 and rover file 2 by hand. Each pair's overlap is
    // simply the rover occupation's own span, as the base covers it all. The caller frees the
    // pairs with mcdbsegp_span_list_free.
    KinListEntry Entry(double start, double end, const std::vector<std::pair<std::int32_t, std::uint8_t>>& rover)
    {
        KinListEntry e{};
        e.number = 1;
        e.kind = 1;
        e.base = 1;
        e.rover = 2;
        e.start = At(start);
        e.end = At(end);
        e.pairs = llist_new();
        for (auto [segment, kind] : rover) {
            // Zeroed memory, so a field not set below reads as 0.
            auto* p = static_cast<SpanPair*>(std::calloc(1, sizeof(SpanPair)));
            p->firstSegment = baseSegment;
            p->secondSegment = segment;
            mcdbutil_segment_start(static_cast<std::uint32_t>(segment), &p->start);
            mcdbutil_segment_end(static_cast<std::uint32_t>(segment), &p->end);
            p->secondKind = kind;
            // Added at the tail to keep the argument's order, on which the expected order of calls
            // depends. Kinds 2 and up count as moving: {roving, 2} and {continuous, 3} give two
            // moving pairs and no stationary one.
            llist_insert(e.pairs, p, LLIST_AT_TAIL);
            (kind >= 2 ? e.movingPairs : e.stationaryPairs)++;
        }
        return e;
    }
    std::vector<std::string> calls;
    std::uint32_t nextId = 900;
    std::int16_t result = 0;
    std::int16_t initResult = 0;
    PositionRecord seenRover{};
    std::uint8_t seenActive = 0;
    std::int32_t baseSegment = 0;
};

// The limit is strict: at 14.9 s the stored position is taken, at exactly 15.0 s the absolute
// entry is called. The solver still returns 0 although that entry has no position to give.
TEST_F(KinematicSolver, StoredPositionsCloserThanFifteenSecondsAreUsed)
{
    // The base's position is stored at 0 s; a single instant 14.9 s later uses it.
    GpsTime t = At(14.9);
    ASSERT_EQ(kinsolv_ensure_position(1, &t, &t), 0);
    EXPECT_TRUE(calls.empty());
    t = At(15.0);
    ASSERT_EQ(kinsolv_ensure_position(1, &t, &t), 0);
    ASSERT_EQ(calls.size(), 1u);
    // A prefix test: rfind from position 0 matches only at the start, so the seconds behind the
    // file id are not compared.
    EXPECT_EQ(calls[0].rfind("absolute 1", 0), 0u);
    // Over a span the stored position is good at any distance.
    calls.clear();
    const GpsTime s = At(1000), e = At(2000);
    ASSERT_EQ(kinsolv_ensure_position(1, &s, &e), 0);
    EXPECT_TRUE(calls.empty());
}

// The same entry is solved twice with only CKPositionOutput changed: with 0 the kind 2 occupation
// is left out, with 1 both are solved in list order.
TEST_F(KinematicSolver, ContinuousWithoutPositionOutputSolvesOnlyContinuousOccupations)
{
    const double xyz[3] = {-3.9e6, 3.4e6, 3.7e6};
    const std::int32_t roving = AddSegment(2, "", 0, 1000, 2, false, xyz);
    const std::int32_t continuous = AddSegment(2, "", 1000, 2000, 3, false, xyz);
    current_controls()->KinematicProcessing = KP_CONTINUOUS;
    current_controls()->CKPositionOutput = 0;
    ASSERT_EQ(kinvect_init(2), 0);
    KinListEntry e = Entry(0, 2000, {{roving, 2}, {continuous, 3}});
    ASSERT_EQ(kinsolv_solve_vector(&e), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"span 1000-2000"}));
    KinVector* list = nullptr;
    ASSERT_EQ(kinvect_get_list(&list), 1);
    EXPECT_EQ(list[0].part_count, 1);
    // With position output for all, both are solved.
    calls.clear();
    current_controls()->CKPositionOutput = 1;
    ASSERT_EQ(kinsolv_solve_vector(&e), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"span 0-1000", "span 1000-2000"}));
    mcdbsegp_span_list_free(e.pairs);
}

// A failure (-1) and a cancel (1) must both come back unchanged and leave base and rover as they
// were before the call.
TEST_F(KinematicSolver, FailingKnownVectorInitialisationRestoresBothStations)
{
    const double xyz[3] = {-3.9e6 + 100, 3.4e6, 3.7e6};
    const std::int32_t rover = AddSegment(2, "ROVR", 0, 600, 0, false, xyz);
    PositionRecord base{}, roverBefore{};
    base.qualityClass = 200;
    base.x = -3.9e6;
    base.y = 3.4e6;
    base.z = 3.7e6;
    ASSERT_EQ(mcdbutil_set_station_position("BASE", &base, false), 0);
    roverBefore.qualityClass = 50;
    // Far from base plus vector (-3899900), so seenRover shows that the solver really moved the
    // rover. The classes 200 and 50 likewise tell the two restored stations apart.
    roverBefore.x = 1;
    ASSERT_EQ(mcdbutil_set_station_position("ROVR", &roverBefore, false), 0);
    double vector[3] = {100, 0, 0};
    KinInit init{KININIT_KNOWN_VECTOR, static_cast<std::uint32_t>(baseSegment), static_cast<std::uint32_t>(rover),
                 At(0), At(600), vector, 1};
    ASSERT_EQ(kinvect_init(1), 0);
    // Vector 5 joins files 1 and 2 and must be in the table before kinsolv_solve_init is called
    // with that number.
    ASSERT_EQ(kinvect_add(5, 1, 2), 0);
    for (std::int16_t failure : {std::int16_t{-1}, std::int16_t{1}}) {
        initResult = failure;
        int done = 7;
        const GpsTime s = At(0), e = At(600);
        EXPECT_EQ(kinsolv_solve_init(5, &s, &e, &init, &done), failure);
        // While solving, the rover was held at base plus vector, as a control station.
        EXPECT_DOUBLE_EQ(seenRover.x, -3.9e6 + 100);
        EXPECT_EQ(seenRover.qualityClass, 200);
        EXPECT_EQ(seenActive, 1);
        EXPECT_EQ(current_controls()->KinematicInitActive, 0);
        for (const char* name : {"BASE", "ROVR"}) {
            PositionRecord p{};
            // Starts as true so that the check below proves the call cleared it.
            bool given = true;
            ASSERT_EQ(mcdbutil_station_position(name, &p, &given), 0);
            EXPECT_FALSE(given) << name;
            EXPECT_EQ(p.qualityClass, name[0] == 'B' ? 200 : 50) << name;
        }
    }
}

// 1000 s hold eight whole windows of 120 s, which end at 960 s; a window is not shortened to fit
// the rest.
TEST_F(KinematicSolver, WindowsOfAThousandSecondsInTwoMinutes)
{
    KinListEntry e{};
    e.base = 1;
    e.rover = 2;
    e.start = At(0);
    e.end = At(1000);
    ASSERT_EQ(kinvect_init(8), 0);
    std::int32_t counter = 0;
    ASSERT_EQ(kinsolv_solve_windows(&e, 120, 8, &counter), 0);
    EXPECT_EQ(counter, 8);
    // Only the "otf" lines are counted, as the solver may also log calls for positions or
    // initialisations.
    std::vector<std::string> otf;
    for (const std::string& c : calls)
        if (c.rfind("otf", 0) == 0) otf.push_back(c);
    ASSERT_EQ(otf.size(), 8u);
    EXPECT_EQ(otf.front(), "otf 0-120");
    EXPECT_EQ(otf.back(), "otf 840-960");  // the last 40 s are not solved
    EXPECT_EQ(kinvect_count(), 8);
    // A window length of 0 can never advance through the span and is refused.
    EXPECT_EQ(kinsolv_solve_windows(&e, 0, 8, &counter), -1);
}

// The 300 s stop is solved. The half-second occupation is passed over with a log line, and neither
// fails the vector nor adds a part to it.
TEST_F(KinematicSolver, StopAndGoOccupationsAndPairsShorterThanAnEpoch)
{
    const double xyz[3] = {-3.9e6, 3.4e6, 3.7e6};
    const std::int32_t stop = AddSegment(2, "STOP", 100, 400, 0, false, xyz);
    const std::int32_t blink = AddSegment(2, "BLINK", 500, 500.5, 0, false, xyz);
    current_controls()->KinematicProcessing = KP_STOP_AND_GO;
    ASSERT_EQ(kinvect_init(1), 0);
    KinListEntry e = Entry(0, 1000, {{stop, 0}, {blink, 0}});
    ASSERT_EQ(kinsolv_solve_vector(&e), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop 100-400"}));
    KinVector* list = nullptr;
    ASSERT_EQ(kinvect_get_list(&list), 1);
    ASSERT_EQ(list[0].part_count, 1);
    EXPECT_EQ(list[0].parts[0].kind, KINVECT_PART_STOP);
    log_close();
    EXPECT_NE(LogText().find("(BLINK) is shorter than the epoch interval"), std::string::npos);
    // Opened again so that the rest of the test and the log_close in TearDown have an open log.
    ASSERT_EQ(log_open(0), 0);
    // Continuous only: a vector without moving pairs is passed over.
    calls.clear();
    current_controls()->KinematicProcessing = KP_CONTINUOUS;
    // Both pairs are of kind 0, so movingPairs is 0 and continuous processing finds nothing to
    // solve.
    ASSERT_EQ(kinsolv_solve_vector(&e), 0);
    EXPECT_TRUE(calls.empty());
    mcdbsegp_span_list_free(e.pairs);
}

// A 1 from the span entry must reach the caller as 1, distinct from success (0) and failure (-1).
TEST_F(KinematicSolver, CancelIsPassedUp)
{
    const double xyz[3] = {-3.9e6, 3.4e6, 3.7e6};
    const std::int32_t roving = AddSegment(2, "", 0, 1000, 3, false, xyz);
    current_controls()->KinematicProcessing = KP_CONTINUOUS;
    ASSERT_EQ(kinvect_init(1), 0);
    KinListEntry e = Entry(0, 1000, {{roving, 3}});
    result = 1;
    EXPECT_EQ(kinsolv_solve_vector(&e), 1);
    mcdbsegp_span_list_free(e.pairs);
}

}  // namespace kinematic_test
