// The project database link of the loaders against a scripted host, inside engine runs.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/ferrixsession.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mchealth.h"
#include "baseline-engine/mcdb/mcldseg.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/datwriter.h"
#include "baseline-engine/observations/ephcodec.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/util/enginelog.h"
#include "testing/FerrixHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace project_link_test {

// All times of these tests lie in week 2100, so the seconds alone tell them apart.
GpsTime G(double seconds) { return GpsTime{2100, {}, seconds}; }

// One occupation as the scripted host will describe it. times[0] and [1] bound the whole span,
// times[2] and [3] the span selected within it. Without a point the host declines the question for
// it.
struct HostOccupation {
    GpsTime times[4];
    std::uint32_t flags = 0x04;
    bool point = true;
    std::uint32_t pointFlags = 0;
    std::int16_t positionKind = 90;
};

// The scripted host knows one file, 31, whose occupations have ids from 700 up. Its answers read
// the members below at the moment of the question, so a test shapes the host by setting them
// before a run, and the counts in asked show what was answered from the cache instead.
class ProjectLink : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        ProjInfoBlock block{};
        block.projectId = 7;
        // The test's own data folder kept, so no database lands in the working folder.
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        // The block set by the base class is released before the new one takes its place.
        projinfo_free_all();
        projinfo_set(&block);
        prjdb_reset_state();
        log_set_file_name(Path("ferrix.log").c_str());
        // Locks and unlocks are counted so the tests can check that they balance. These lambdas
        // hold the fixture's address; the base class saved the seams before they were set and puts
        // them back in its TearDown.
        ferrix_seams().pdblocks_lock = [this](std::int32_t mode, std::int32_t*) {
            EXPECT_EQ(mode, 1);
            ++locks;
            return 0;
        };
        ferrix_seams().pdblocks_unlock = [this](std::int32_t*) {
            ++unlocks;
            return 0;
        };
        session = ferrix_CreateSession();
        host.answer(DBQ_FILE, [this](std::int32_t* r) {
            ++asked[DBQ_FILE];
            // The question is a structure laid over the 32-bit words the host receives, and the
            // answer is written into it in place. A result of 0 means that the host has no such
            // record.
            auto* q = reinterpret_cast<QueryFile*>(r);
            if (q->key != 31) return LRESULT{0};
            q->start = G(1000);
            q->end = G(5000);
            q->flags = fileFlags;
            q->family = family;
            q->interval = 15;
            q->option1 = option1;
            std::snprintf(q->receiver, sizeof q->receiver, "RX 5700");
            return LRESULT{1};
        });
        // One code serves two questions: without an id array the host gives the count, and with
        // one it fills in that many ids.
        host.answer(DBQ_OCCUPATIONS_OF_FILE, [this](std::int32_t* r) {
            ++asked[DBQ_OCCUPATIONS_OF_FILE];
            auto* list = reinterpret_cast<DbList*>(r);
            if (list->owner != 31) return LRESULT{0};
            if (!list->ids)
                list->count = static_cast<std::int32_t>(occupations.size());
            else
                for (int i = 0; i < list->count; ++i) list->ids[i] = 700 + i;
            return LRESULT{1};
        });
        host.answer(DBQ_OCCUPATION, [this](std::int32_t* r) {
            ++asked[DBQ_OCCUPATION];
            auto* q = reinterpret_cast<QueryOccupation*>(r);
            // The id is turned back into an index; at() throws for an id the host never handed
            // out.
            const HostOccupation& o = occupations.at(static_cast<std::size_t>(q->id - 700));
            for (int i = 0; i < 4; ++i) q->times[i] = o.times[i];
            q->flags = o.flags;
            q->antennaHeight = antennaHeight;
            q->method = 2;
            return LRESULT{1};
        });
        host.answer(DBQ_POINT_OF_OCCUPATION, [this](std::int32_t* r) {
            ++asked[DBQ_POINT_OF_OCCUPATION];
            auto* q = reinterpret_cast<QueryPointOfOccupation*>(r);
            const HostOccupation& o = occupations.at(static_cast<std::size_t>(q->occupation - 700));
            if (!o.point) return LRESULT{0};
            // Occupation 700 has point 4700 named PT700, so a test can tell from either which
            // occupation was chosen.
            q->point.id = 4000 + q->occupation;
            q->point.flags = o.pointFlags;
            std::snprintf(q->point.name, sizeof q->point.name, "PT%d", q->occupation);
            q->point.latitude = -45.5;
            q->point.longitude = 170.25;
            q->point.height = 120.5;
            q->point.positionKind = o.positionKind;
            return LRESULT{1};
        });
    }
    void TearDown() override
    {
        // The engine's run is shut down before the session it was given is deleted.
        ferrix_run_shutdown();
        ferrix_DeleteSession(session);
        prjdb_reset_state();
        McdbTest::TearDown();
        log_reset_state();
    }
    void inRun(const std::function<void()>& body)
    {
        // The body takes the place of the engine's session run, so it meets the link in the state
        // a real run would. The cache is emptied at its end, so the next run in the same test asks
        // the host again.
        ferrix_seams().run_session = [body](FerrixSession*) {
            body();
            prjdb_free_all();
            return 0;
        };
        ASSERT_EQ(ferrix_Process(host.window(), session), 0);
        // The bodies write to the test's locals by reference, so the run has to be over before
        // those are read or go out of scope.
        ASSERT_TRUE(host.waitFinished());
        EXPECT_EQ(host.exitCode(), 0);
    }
    std::string Log() const
    {
        std::ifstream in(dir.path() + "/ferrix.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int calls() const
    {
        int n = 0;
        for (const auto& [code, count] : asked) n += count;
        return n;
    }
    // a to b is the whole span of the occupation, c to d the selected one. The default flags
    // describe an occupation that is ready for use.
    static HostOccupation Span(double a, double b, double c, double d, std::uint32_t flags = 0x04)
    {
        HostOccupation o;
        o.times[0] = G(a);
        o.times[1] = G(b);
        o.times[2] = G(c);
        o.times[3] = G(d);
        o.flags = flags;
        return o;
    }

    suite_testing::FerrixHost host;
    FerrixSession* session = nullptr;
    std::vector<HostOccupation> occupations;
    std::map<int, int> asked;
    std::uint32_t fileFlags = 0;
    std::int32_t family = 0x12;
    // With 0 the covered fraction is measured against the span of the file, with 1 against its
    // occupations.
    std::int32_t option1 = 0;
    float antennaHeight = 1.25f;
    int locks = 0, unlocks = 0;
};

TEST_F(ProjectLink, TwoQuestionsOfOneFileAskTheHostOnce)
{
    occupations = {Span(1000, 3000, 1100, 2900), Span(2000, 5000, 2000, 5000)};
    // Both times lie inside both occupations, whole and selected spans alike, so the choice rests
    // on their order alone.
    const GpsTime a = G(2500), b = G(2600);
    std::int32_t family = 0;
    double interval = 0;
    std::int32_t flag = -1;
    const PrjdbOccupation* found = nullptr;
    char name[22] = {};
    std::int32_t pointId = 0, hasPosition = 0;
    PositionRecord position{};
    inRun([&] {
        // The first question fills the cache for file 31; the ones after it are answered from
        // there, hence the single file question below.
        family = prjdb_receiver_family(31);
        prjdb_file_interval_and_flag(31, &interval, &flag);
        found = prjdb_find_occupation(31, &a, &b);
        prjdb_occupation_info(31, &a, &b, name, nullptr, nullptr, &pointId, &hasPosition, &position, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        found = found ? found : nullptr;
    });
    EXPECT_EQ(asked[DBQ_FILE], 1);
    EXPECT_EQ(asked[DBQ_OCCUPATIONS_OF_FILE], 2);  // the count, then the ids
    EXPECT_EQ(family, 0x12);
    EXPECT_DOUBLE_EQ(interval, 15.0);
    EXPECT_EQ(flag, 0);
    // Both occupations overlap: the first the host listed is the one.
    EXPECT_STREQ(name, "PT700");
    EXPECT_EQ(pointId, 4700);
    EXPECT_EQ(hasPosition, 1);
    // The point's position on WGS-84 (GeographicLib: echo -45.5 170.25 120.5 | CartConvert).
    EXPECT_NEAR(position.x, -4413528.6202, 0.01);
    EXPECT_NEAR(position.y, 758382.9202, 0.01);
    EXPECT_NEAR(position.z, -4526555.1525, 0.01);
    // A lock left without its unlock would show as a difference; the check after this one makes
    // sure that there were locks at all.
    EXPECT_EQ(locks, unlocks);
    EXPECT_GE(locks, 1);
}

TEST_F(ProjectLink, HostAnswersAsATable)
{
    struct Case {
        const char* name;
        std::vector<HostOccupation> occupations;
        std::int32_t family;
        // The number of occupations loaded, or -1 when the loading fails.
        std::int32_t load;          // prjdb_load_occupations
        std::int32_t receiverFamily;
        const char* logged;         // a text the log must hold, or null
        int pointQuestions;
    };
    const Case cases[] = {
        {"no occupation", {}, 0x12, 0, -1, nullptr, 0},
        {"family 0", {Span(1000, 2000, 1000, 2000)}, 0, 1, -1, "Receiver family not known", 1},
        {"selected span inverted", {Span(1000, 2000, 1900, 1100)}, 0x12, 1, 0x12, "selected span of the occupation", 1},
        {"both spans inverted", {Span(2000, 1000, 1900, 1100)}, 0x12, -1, -1, "Both spans of the occupation", 1},
        {"bit 13: no point asked", {Span(1000, 2000, 1000, 2000, 0x2004)}, 0x12, 1, 0x12, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        occupations = c.occupations;
        family = c.family;
        asked.clear();
        // The counters start over with each case, since the expectations are for one run.
        locks = unlocks = 0;
        std::int32_t load = -9, receiverFamily = -9;
        GpsTime selStart{}, selEnd{};
        std::int32_t hasPosition = -1, info = -9;
        inRun([&] {
            // Emptied first, so that the load below is a real one and its questions can be
            // counted.
            prjdb_free_all();
            load = prjdb_load_occupations(31);
            receiverFamily = prjdb_receiver_family(31);
            const GpsTime a = G(1000), b = G(2000);
            info = prjdb_occupation_info(31, &a, &b, nullptr, nullptr, nullptr, nullptr, &hasPosition, nullptr, nullptr,
                                         &selStart, &selEnd, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr);
        });
        EXPECT_EQ(load, c.load);
        EXPECT_EQ(receiverFamily, c.receiverFamily);
        // A successful load is cached and asks for the point once. A failed one is not, so the
        // load, the family and the info question each try again: three point questions for the
        // case with both spans inverted.
        EXPECT_EQ(asked[DBQ_POINT_OF_OCCUPATION], c.pointQuestions * (c.load < 0 ? 3 : 1));
        if (c.logged) EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        EXPECT_EQ(locks, unlocks);
        // The selected span runs backwards, from 1900 s to 1100 s, so the whole span of 1000 s to
        // 2000 s stands in for it.
        if (std::string(c.name) == "selected span inverted") {
            EXPECT_EQ(info, 0);
            EXPECT_DOUBLE_EQ(selStart.seconds, 1000);
            EXPECT_DOUBLE_EQ(selEnd.seconds, 2000);
        }
        if (std::string(c.name) == "bit 13: no point asked") EXPECT_EQ(hasPosition, 0);
        // With no occupation loaded there is none to describe, and the call fails.
        if (c.load == 0) EXPECT_EQ(info, -1);
    }
}

// The flags of an entry hold its state in bits 0 and 1 and the host's flags from bit 2 up. A ready
// occupation with host flags 0x4 gives 0x1 | 0x10 = 0x11; with host bit 0 set as well it is 0x2 |
// 0x14 = 0x16.
TEST_F(ProjectLink, EntryFlagsFollowTheHostAndPointFlags)
{
    struct Case {
        std::uint32_t host;
        bool point;
        std::uint32_t pointFlags;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x0004, true, 0, 0x1 | (0x4u << 2)},                      // ready: bit 0, bit 1 clear
        {0x0005, true, 0, 0x2 | (0x5u << 2)},                      // host bit 0
        {0x0000, true, 0, 0x2},                                    // host bit 2 clear
        {0x0004, false, 0, 0x2 | (0x4u << 2)},                     // no point
        {0x0004, true, 1, 0x2 | (0x4u << 2)},                      // point flag 1
        {0x0004, true, 2, 0x0 | (0x4u << 2)},                      // point flag 2: bit 0 off only
        {0x4004, true, 0, 0x0 | (0x4004u << 2 & 0xFFFC)},          // quiet
        {0x2004, true, 0, 0x1 | (0x2004u << 2)},                   // bit 13: no point asked, none missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        HostOccupation o = Span(1000, 2000, 1000, 2000, c.host);
        o.point = c.point;
        o.pointFlags = c.pointFlags;
        occupations = {o};
        std::uint32_t flags = 0;
        std::int32_t rc = -9;
        inRun([&] {
            // The cases use the same file number, so entries left in the cache would hide the new
            // host flags.
            prjdb_free_all();
            const GpsTime a = G(1500), b = G(1600);
            rc = prjdb_occupation_flags(31, &a, &b, &flags);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(flags, c.expected);
    }
}

TEST_F(ProjectLink, CoveredFractionOfTheOccupationsOrOfTheFile)
{
    occupations = {Span(1000, 2000, 1000, 2000), Span(3000, 5000, 3000, 5000)};
    double byFile = 0, byOccupations = 0, outside = -1;
    inRun([&] {
        // From 1500 s to 3500 s the window takes in the gap between the occupations. Against the
        // file, 1000 s to 5000 s, the gap counts and the result is 2000 / 4000 = 0.5. Against the
        // occupations it does not: 500 s of each over 3000 s in all is a third.
        const GpsTime a = G(1500), b = G(3500);
        byFile = prjdb_covered_fraction(31, &a, &b);
        const GpsTime c = G(9000), d = G(9100);
        outside = prjdb_covered_fraction(31, &c, &d);
    });
    EXPECT_DOUBLE_EQ(byFile, 2000.0 / 4000.0);
    EXPECT_DOUBLE_EQ(outside, 0.0);
    // Takes effect in the next run because the file is asked for again once the cache has been
    // emptied.
    option1 = 1;
    inRun([&] {
        const GpsTime a = G(1500), b = G(3500);
        byOccupations = prjdb_covered_fraction(31, &a, &b);
    });
    EXPECT_DOUBLE_EQ(byOccupations, (500.0 + 500.0) / 3000.0);
}

TEST_F(ProjectLink, TheEndOfARunEmptiesTheCacheSoTheNextRunAsksTheHostAgain)
{
    // The host's record of file 31 changes between two runs (another receiver family, an antenna
    // height edited): the second run must not answer from what the first run cached.
    occupations = {Span(1000, 2000, 1000, 2000)};
    std::int32_t families[2] = {};
    float heights[2] = {};
    const GpsTime a = G(1500), b = G(1600);
    for (int run = 0; run < 2; ++run) {
        // Set directly and not through inRun, whose own emptying of the cache would hide what is
        // tested.
        ferrix_seams().run_session = [&, run](FerrixSession*) {
            families[run] = prjdb_receiver_family(31);
            prjdb_occupation_info(31, &a, &b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, &heights[run], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            return 0;  // no emptying here: the end of the run does it
        };
        ASSERT_EQ(ferrix_Process(host.window(), session), 0);
        ASSERT_TRUE(host.waitFinished());
        // Changed after the run has finished, so the first run can see nothing of the new values.
        family = 0x20;
        antennaHeight = 1.75f;
    }
    EXPECT_EQ(families[0], 0x12);
    EXPECT_EQ(families[1], 0x20);
    EXPECT_FLOAT_EQ(heights[0], 1.25f);
    EXPECT_FLOAT_EQ(heights[1], 1.75f);
    // One file question for each run: cached within the run, asked again in the next.
    EXPECT_EQ(asked[DBQ_FILE], 2);
}

TEST_F(ProjectLink, AnOccupationNamesTheStationAndNarrowsTheSegmentToItsSelectedSpan)
{
    // Data from 1000 s to 3970 s; the surveyor selected 1600 s to 3400 s of the occupation.
    // The host marks the occupation's method as known (bit 17).
    occupations = {Span(1000, 5000, 1600, 3400, 0x20004)};
    OpenNew();
    int finished = -1, segments = 0;
    GpsTime start{}, end{};
    char name[21] = {};
    std::int32_t occupation = 0, flags = -1, pointId = 0;
    AntennaBlock antenna{};
    bool station = false;
    inRun([&] {
        // A failed ASSERT in this lambda just leaves the lambda. The checks after the run catch
        // that, because finished is still -1 and segments still 0.
        ASSERT_EQ(mchealth_open(), 0);
        // The file record has to exist before its segments are begun under the same id and path.
        ASSERT_EQ(mccdbo_create(31, "/data/JOB1/site0031.dat"), 31u);
        ASSERT_EQ(mccdbo_begin_segments(31, "/data/JOB1/site0031.dat"), 0);
        // A hundred epochs 30 s apart, the last at 1000 + 30 * 99 = 3970 s. Epochs 20 and 80 fall
        // exactly on the selected 1600 s and 3400 s, so the narrowed segment can have those very
        // ends.
        for (int i = 0; i < 100; ++i) {
            datwriter::SvBlock b;
            b.sv = 5;
            b.flagsA = 0x31;
            b.code = 2.2e7;
            const std::string bytes = datwriter::Epoch((1000.0 + 30 * i) * 1000, 0, {b});
            const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
            EphioRecord r{};
            // The first four bytes of the written record are left out: the decoder gets the body
            // and its length without them.
            ASSERT_EQ(ephcodec_lookup(17)(17, 0, static_cast<std::int16_t>(bytes.size() - 4), raw + 4, &r), 0);
            // The epoch was written with milliseconds alone, so the week is handed over beside it.
            ASSERT_EQ(mcldseg_dispatch(&r, 17, 0, 2100), 0);
        }
        // The loader is finished while the segments and the health data are still open, because
        // finishing is what completes the segment read back below.
        finished = mcldseg_finish();
        mccdbo_end_segments();
        mchealth_close();
        McdbRecordSet* set = mcdbseg_open(31, MCDB_READ);
        ASSERT_NE(set, nullptr);
        for (McdbNode* n = mcdbseg_move(set, MCDB_FIRST); n; n = mcdbseg_move(set, MCDB_NEXT)) {
            // Counts all segments but reads the fields of the first alone; the check for exactly
            // one makes that enough.
            if (segments++) continue;
            mcdbseg_get_field(n, 7, &start);
            mcdbseg_get_field(n, 8, &end);
            mcdbseg_get_field(n, 6, name);
            mcdbseg_get_field(n, 3, &occupation);
            mcdbseg_get_field(n, 4, &flags);
            mcdbseg_get_field(n, 10, &antenna);
        }
        mcdbseg_close(set);
        McdbRecordSet* stations = mcdbstn_open(-1, MCDB_READ);
        ASSERT_NE(stations, nullptr);
        // No station was added by the test, so finding this name shows that the loader created it
        // from the host's point.
        McdbNode* node = mcdbstn_find_by_name(stations, "PT700");
        station = node != nullptr;
        if (node) mcdbstn_get_field(node, 2, &pointId);
        mcdbstn_close(stations);
    });
    ASSERT_EQ(finished, 0);
    ASSERT_EQ(segments, 1);
    EXPECT_DOUBLE_EQ(start.seconds, 1600.0);
    EXPECT_DOUBLE_EQ(end.seconds, 3400.0);
    EXPECT_STREQ(name, "PT700");
    EXPECT_EQ(occupation, 700);
    EXPECT_EQ(flags & SEGMENT_NO_PAIRING, 0);
    // The host's method of 0 or more is a measured height, which the segment keeps as kind 1.
    EXPECT_EQ(antenna.heightKind, ANTENNA_MEASURED);
    EXPECT_EQ(antenna.method, 2);
    EXPECT_FLOAT_EQ(antenna.measuredHeight, 1.25f);
    EXPECT_TRUE(station);
    EXPECT_EQ(pointId, 4700);
}

TEST_F(ProjectLink, IntervalFlagFromBits20To23)
{
    occupations = {Span(1000, 2000, 1000, 2000)};
    // This is bit 22. One bit of the four is enough to raise the flag, and with none set, as in
    // the first test, it is 0.
    fileFlags = 0x00400000;
    std::int32_t flag = 0;
    inRun([&] { prjdb_file_interval_and_flag(31, nullptr, &flag); });
    EXPECT_EQ(flag, 1);
}

TEST_F(ProjectLink, WithTheLinkOffNothingIsAsked)
{
    occupations = {Span(1000, 2000, 1000, 2000)};
    // Switched off before the run, so the link has had no chance to ask or cache anything.
    prjdb_disable();
    // The starting values differ from the expected results, so an answer that was never given
    // would be noticed.
    double fraction = 0, interval = -5;
    std::int32_t family = 0, flagsResult = 0, info = 0, withFlag = 0, config = 0;
    char text[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    inRun([&] {
        const GpsTime a = G(1000), b = G(2000);
        fraction = prjdb_covered_fraction(31, &a, &b);
        interval = prjdb_file_interval(31);
        family = prjdb_receiver_family(31);
        std::uint32_t flags = 0;
        flagsResult = prjdb_occupation_flags(31, &a, &b, &flags);
        info = prjdb_occupation_info(31, &a, &b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        withFlag = prjdb_file_interval_and_flag(31, nullptr, nullptr);
        char code[4];
        config = prjdb_receiver_config_at(31, &a, code);
        prjdb_receiver_text(31, text, 8);
    });
    EXPECT_EQ(calls(), 0);
    EXPECT_EQ(prjdb_bridge_calls(), 0);
    // Without the link the file counts as fully covered, whereas the other questions answer with 0
    // or -1 for not known.
    EXPECT_DOUBLE_EQ(fraction, 1.0);
    EXPECT_DOUBLE_EQ(interval, 0.0);
    EXPECT_EQ(family, -1);
    EXPECT_EQ(flagsResult, -1);
    EXPECT_EQ(info, -1);
    EXPECT_EQ(withFlag, -1);
    EXPECT_EQ(config, -1);
    // The buffer started full of x, so this shows all eight bytes cleared and not just a
    // terminator at the front.
    EXPECT_EQ(std::string(text, 8), std::string(8, '\0'));
    EXPECT_EQ(prjdb_connect(), 1);
}

TEST_F(ProjectLink, ReceiverConfigurationsAreNotAvailable)
{
    std::int32_t rc = 0;
    // Four characters without a terminator, hence the comparison with an explicit length. The call
    // fails and must leave the caller's buffer as it was.
    char code[4] = {'k', 'e', 'e', 'p'};
    inRun([&] {
        const GpsTime a = G(1000);
        rc = prjdb_receiver_config_at(31, &a, code);
    });
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(std::string(code, 4), "keep");
    EXPECT_NE(Log().find("receiver configurations of the file are not available"), std::string::npos);
}

}  // namespace project_link_test
