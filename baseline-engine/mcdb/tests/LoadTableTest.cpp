// Loads of receiver data files made from the GEONET file 0759 (converted by rnx2dat.py) and
// changed record by record: thinning, more than 12 satellites, windows, times going backwards or
// into the next week, missing ephemerides or observations, type 7 records, records the loader
// steps over, and a cancel. A failed or cancelled load leaves nothing of the file.
#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcldcdb.h"
#include "baseline-engine/mcdb/mcldseg.h"
#include "baseline-engine/mcdb/mcnav.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/observations/datwriter.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/nardo/nardo.h"
#include "testing/FerrixGeonetPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace load_table_test {

// Loads edited copies of one converted data file, or a small file built in the test, and checks
// what ends up in the database, the phase store and the log. Parse cuts the converted file into
// records, a test changes, drops or inserts some of them, and Join strings the bytes together
// again for the loader. Only the bytes reach the file: the type is a tag for the tests' own
// filtering, so a record inserted with tag 0 still carries its real type in its header. Edits that
// change a record's size must also rewrite the length in its header.
struct Rec {
    int type;
    std::string bytes;  // header and body
};

// Walks from header to header, using each record's own length, which counts the 4 header bytes.
// Bytes that cannot make up a full header at the end are left out.
std::vector<Rec> Parse(const std::string& data)
{
    std::vector<Rec> out;
    std::size_t at = 0;
    while (at + 4 <= data.size()) {
        const auto* h = reinterpret_cast<const std::uint8_t*>(data.data() + at);
        const int type = h[3];
        // Types 12, 17 and 102 carry a two-byte length, low byte first: bytes 0xD4 and 0x07 give
        // 212 + 7 * 256 = 2004. In the other types byte 2 is not part of the length.
        std::size_t length = (type == 12 || type == 17 || type == 102) ? h[1] + 256u * h[2] : h[1];
        // Types up to 2 have a fixed size, so whatever the length byte says is overridden.
        if (type <= 2) length = 82;
        out.push_back({type, data.substr(at, length)});
        at += length;
    }
    return out;
}

std::string Join(const std::vector<Rec>& records)
{
    std::string out;
    for (const Rec& r : records) out += r.bytes;
    return out;
}

// Valid for type 17 records only, where the time of week is a double directly behind the 4-byte
// header. It is copied out bytewise because that offset need not be aligned for a double.
double EpochMs(const Rec& r)
{
    double ms;
    std::memcpy(&ms, r.bytes.data() + 4, 8);
    return ms;
}

void SetEpochMs(Rec& r, double ms) { std::memcpy(&r.bytes[4], &ms, 8); }

// Returns the times in the order of the file's set, and an empty list if no database is open or
// the file is unknown. When weeks is given, it gets one entry for each time, at the same index.
std::vector<std::uint32_t> StoredMilliseconds(std::uint32_t id, std::vector<std::int16_t>* weeks = nullptr)
{
    std::vector<std::uint32_t> out;
    NardoTask* task = mcdb_task();
    if (!task || mc_cdbi_find(id, nullptr) != 0) return out;
    // The search comes first because the current address read here is taken as the file's record,
    // which then becomes the owner whose members are walked.
    NardoAddress file = 0;
    nardo_current_address(&file, 0, task);
    nardo_set_owner(20001, file, 0, task);
    for (int s = nardo_first_member(20001, 0, task); s == NARDO_OK; s = nardo_next_member(20001, 0, task)) {
        std::uint8_t image[MCDB_EPOCH_IMAGE];
        nardo_read(image, 0, task);
        McdbEpoch e;
        mcepoch_from_image(image, &e);
        out.push_back(e.milliseconds);
        if (weeks) weeks->push_back(e.week);
    }
    return out;
}

// Counts by record type and not through a file's set, so epochs whose file record is already gone
// are found too.
int EpochRecordsOfAnyFile()
{
    NardoTask* task = mcdb_task();
    int n = 0;
    for (int s = nardo_first_record(MCDB_EPOCH_TYPE, 0, task); s == NARDO_OK; s = nardo_next_record(0, task)) ++n;
    return n;
}

// Each test gets its own freshly parsed records. The positions in epochIndex hold for base and for
// copies of it only until a record is inserted or removed in front of them.
class LoadTable : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        prjdb_reset_state();
        log_set_file_name(Path("ferrix.log").c_str());
        log_set_level(10);
        const std::string root = suite_testing::GeonetRoot();
        ASSERT_EQ(suite_testing::ConvertRinex(root + "/data/gnss/07590920.05o", root + "/data/gnss/07590920.05n", Path("base.dat")), "");
        std::ifstream in(Path("base.dat"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        base = Parse(s.str());
        ASSERT_GT(base.size(), 120u);
        for (std::size_t i = 0; i < base.size(); ++i)
            if (base[i].type == 17) epochIndex.push_back(i);
        // The tests pick epochs by fixed index up to 119 and expect counts derived from 120, so
        // another number of epochs must stop them here.
        ASSERT_EQ(epochIndex.size(), 120u);
    }
    // The loader's modules are reset before the database fixture goes down, and the log last,
    // after everything that might still write to it.
    void TearDown() override
    {
        mcldcdb_reset_state();
        mcldseg_reset_state();
        mcnav_reset_state();
        ephio_reset_state();
        progress_reset_state();
        McdbTest::TearDown();
        log_reset_state();
    }
    std::string Log() const
    {
        // The log is closed first so that all its text is in the file before it is read back.
        log_close();
        std::ifstream in(Path("ferrix.log"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Writes the records as a file, opens a new database and loads it as file 1.
    int Load(const std::vector<Rec>& records, const GpsTime* start = nullptr, const GpsTime* end = nullptr,
             double interval = 0)
    {
        // The running number gives each load its own data file and database, so nothing stored by
        // an earlier case can be counted in a later one.
        static int n = 0;
        const std::string name = "case" + std::to_string(++n);
        std::ofstream(Path(name + ".dat"), std::ios::binary) << Join(records);
        mcdb_close();
        // -100 is none of the results the tests expect from a load, so a database that cannot be
        // created or opened is not mistaken for a failed load.
        if (mcdb_create(name.c_str()) != 0 || mcdb_open(name.c_str()) != 0) return -100;
        // Cleared so that the error seen afterwards comes from the load itself; the reversed
        // window case expects it to be still 0.
        mcdb_error_clear();
        return mcldcdb_load(1, Path(name + ".dat").c_str(), 0, start, end, interval);
    }
    std::vector<Rec> base;
    std::vector<std::size_t> epochIndex;
};

TEST_F(LoadTable, ChangedFilesLoadOrFailAsTheyShould)
{
    const double firstMs = EpochMs(base[epochIndex[0]]);
    const std::int16_t week = 1316;
    struct Case {
        const char* name;
        // Takes the records by value, so a case edits its own copy and base stays as converted for
        // the next one.
        std::function<std::vector<Rec>(std::vector<Rec>)> change;
        GpsTime start, end;
        double interval;
        int result;
        std::int32_t error;
        int epochs;  // stored, -1: none of the file may be left
        const char* logged;
    };
    const GpsTime none = GPS_TIME_ZERO, latest = GPS_TIME_LATEST;
    auto same = [](std::vector<Rec> r) { return r; };
    // The ten-minute window includes both of its ends: from 600 s to 1200 s at 30 s spacing are 20
    // steps, hence 21 epochs.
    const Case cases[] = {
        {"as converted", same, none, latest, 0, 0, 0, 120, nullptr},
        // The receiver's epochs lie some milliseconds off the whole second: on the grid they thin.
        {"thinned to 60 s",
         [&](std::vector<Rec> r) {
             // Moves each time to the nearest multiple of 30 s: 518399994 ms would become
             // 518400000. Every second epoch then falls on a full minute, which leaves 60 of 120.
             for (std::size_t i : epochIndex) SetEpochMs(r[i], std::round(EpochMs(r[i]) / 30000.0) * 30000.0);
             return r;
         },
         none, latest, 60, 0, 0, 60, nullptr},
        {"window of ten minutes", same, GpsTime{week, {}, firstMs / 1000 + 600}, GpsTime{week, {}, firstMs / 1000 + 1200},
         0, 0, 0, 21, nullptr},
        {"window reversed", same, GpsTime{week, {}, firstMs / 1000 + 1200}, GpsTime{week, {}, firstMs / 1000 + 600}, 0,
         -1, 0, -1, "starts after its end"},
        {"13 satellites: 12 kept, the rest logged",
         [&](std::vector<Rec> r) {
             Rec& e = r[epochIndex[3]];
             const int count = static_cast<std::uint8_t>(e.bytes[20]);
             std::string block = e.bytes.substr(21, 72);  // a dual-frequency block
             // Appends 13 - count copies of the block, numbered down from 32. With 8 satellites in
             // the epoch, these are 32, 31, 30, 29 and 28.
             for (int sv = 32; count + (32 - sv) < 13; --sv) {
                 block[0] = static_cast<char>(sv);
                 e.bytes += block;
             }
             e.bytes[20] = 13;
             // The header must state the new length, or the next record would be looked for in the
             // middle of the added blocks. Thirteen blocks of 72 bytes behind the first 21 make
             // 957, stored as 0xBD and 0x03.
             const std::size_t length = e.bytes.size();
             e.bytes[1] = static_cast<char>(length & 0xFF);
             e.bytes[2] = static_cast<char>(length >> 8);
             return r;
         },
         none, latest, 0, 0, 0, 120, "More than 12 satellites"},
        {"backwards after ten epochs: reading stops",
         [&](std::vector<Rec> r) {
             // Epoch 50 now lies half a second before epoch 49. Epochs 0 to 49 stay stored, and
             // the later ones are not read although their times are in order again.
             SetEpochMs(r[epochIndex[50]], EpochMs(r[epochIndex[49]]) - 500);
             return r;
         },
         none, latest, 0, 0, 0, 50, "Reading stopped early"},
        {"backwards within the first epochs fails",
         [&](std::vector<Rec> r) {
             // The same step back at epoch 5 fails the whole load, and the epochs before it must
             // not stay behind.
             SetEpochMs(r[epochIndex[5]], EpochMs(r[epochIndex[4]]) - 500);
             return r;
         },
         none, latest, 0, -1, 69, -1, nullptr},
        {"no ephemerides: no healthy ephemeris",
         [](std::vector<Rec> r) {
             std::vector<Rec> out;
             for (Rec& x : r)
                 if (x.type != 21) out.push_back(x);
             return out;
         },
         none, latest, 0, 0, 0, 120, "No healthy ephemeris"},
        {"only ephemerides",
         [](std::vector<Rec> r) {
             std::vector<Rec> out;
             for (Rec& x : r)
                 if (x.type != 17) out.push_back(x);
             return out;
         },
         none, latest, 0, -1, 67, -1, "No observations"},
        {"a type 7 record",
         [](std::vector<Rec> r) {
             // The record stands behind all 120 epochs, yet the load must fail and keep none of
             // them.
             r.push_back({7, datwriter::Record(7, std::string(78, '\0'))});
             return r;
         },
         none, latest, 0, -1, 66, -1, "type 7 records"},
        {"an ionosphere record of no day: not used, the load goes on",
         [](std::vector<Rec> r) {
             // One record has a day of week beyond 6, the other a valid day but a coefficient that
             // is not a number. Neither may fail the load; the log is searched for the first one
             // only.
             const double alpha[4] = {1e-8, 0, 0, 0}, beta[4] = {std::nan(""), 0, 0, 0};
             r.insert(r.begin() + 3, {0, datwriter::Ionosphere(1316, 9, alpha, beta)});
             r.insert(r.begin() + 3, {0, datwriter::Ionosphere(1316, 6, alpha, beta)});
             return r;
         },
         none, latest, 0, 0, 0, 120, "Ionosphere coefficient record not used; GPS week and day 1316 9"},
        {"records stepped over mid-file",
         [&](std::vector<Rec> r) {
             // All four inserts use the same position, so they end up in reverse order, right in
             // front of epoch 60: type 13, 25, 102 and 13 again. The 120 stored epochs show that
             // reading finds its way past them.
             const std::size_t at = epochIndex[60];
             // no decoder (type 13), a body too long to read (type 102), an undecodable subtype
             r.insert(r.begin() + static_cast<long>(at), {13, datwriter::Record(13, std::string(20, '\1'))});
             std::string longBody(2000, '\0');
             const std::size_t length = longBody.size() + 4;
             r.insert(r.begin() + static_cast<long>(at),
                      {102, std::string{char(116), char(length & 0xFF), char(length >> 8), char(102)} + longBody});
             r.insert(r.begin() + static_cast<long>(at), {25, datwriter::Record(25, std::string(35, '\0'), 9)});
             r.insert(r.begin() + static_cast<long>(at), {13, datwriter::Record(13, std::string(20, '\1'))});
             return r;
         },
         none, latest, 0, 0, 0, 120, "stepped over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = Load(c.change(base), &c.start, &c.end, c.interval);
        EXPECT_EQ(result, c.result) << mcdb_last_error();
        if (c.result != 0) {
            EXPECT_EQ(mcdb_last_error(), c.error);
            EXPECT_EQ(mcqcdb_count(), 0);
            EXPECT_EQ(EpochRecordsOfAnyFile(), 0);
        } else {
            const auto ms = StoredMilliseconds(1);
            EXPECT_EQ(static_cast<int>(ms.size()), c.epochs);
            // Thinned times must lie on full minutes, not merely be 60 s apart.
            if (c.interval > 0)
                for (std::uint32_t m : ms) EXPECT_EQ(m % 60000u, 0u) << m;
        }
        if (c.logged) EXPECT_NE(Log().find(c.logged), std::string::npos);
    }
    // Each type stepped over is logged once for the file.
    const std::string log = Log();
    // The last case put two type 13 records into its file, so a count of 2 would mean a message
    // for each record.
    std::size_t count = 0;
    for (std::size_t at = log.find("stepped over (type, code, file): 13 "); at != std::string::npos;
         at = log.find("stepped over (type, code, file): 13 ", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
}

// A step back of 500 ms counts as time running backwards, but one of some 520000 s as the change
// of week. The stored milliseconds start again from the new week, so 1000 s is kept as 1000000.
TEST_F(LoadTable, AMeasurementTimeFarBelowTheReferenceBelongsToTheNextWeek)
{
    std::vector<Rec> r = base;
    SetEpochMs(r[epochIndex[119]], 1000.0 * 1000);  // 1000 s of week, some 520000 s below
    ASSERT_EQ(Load(r), 0);
    std::vector<std::int16_t> weeks;
    const auto ms = StoredMilliseconds(1, &weeks);
    ASSERT_EQ(ms.size(), 120u);
    EXPECT_EQ(weeks.front(), 1316);
    EXPECT_EQ(weeks.back(), 1317);
    EXPECT_EQ(ms.back(), 1000000u);
}

// Whether the phase store holds an L1 phase break of the satellite at the time.
bool L1Break(std::int16_t sv, double ms)
{
    // False is also the answer when the satellite has no cursor or no epoch at that time, not only
    // when the phase is there without a break.
    TrackCursor* cursor = ph_cursor_open(1, sv);
    if (!cursor) return false;
    EpochView view{};
    const GpsTime t{1316, {}, ms / 1000.0};
    const bool found = ph_cursor_seek(cursor, &t, &view) == 0;
    ph_cursor_close(cursor);
    return found && (view.l1_phase & PH_PHASE_BREAK) != 0;
}

// At 30 s spacing the even epochs fall on full minutes and are kept, while epoch 5 is dropped.
// What happened in it can only show at epoch 6, the next one stored.
TEST_F(LoadTable, ThinningFlagsABreakForASatelliteThatLostLockInADroppedEpoch)
{
    // 0: tracked on, 1: its block reports the loss of lock, 2: its block is missing from the epoch
    for (int how : {0, 1, 2}) {
        SCOPED_TRACE(how);
        const bool lostLock = how != 0;
        std::vector<Rec> r = base;
        for (std::size_t i : epochIndex) SetEpochMs(r[i], std::round(EpochMs(r[i]) / 30000.0) * 30000.0);
        // Epoch 5 lies between the minutes: thinned away, with its first satellite's loss of lock.
        Rec& dropped = r[epochIndex[5]];
        // The satellite count is at byte 20 and the first block starts at byte 21 with the
        // satellite number, followed by its flag bytes.
        const auto sv = static_cast<std::int16_t>(static_cast<std::uint8_t>(dropped.bytes[21]));
        if (how == 1) dropped.bytes[22] = static_cast<char>(dropped.bytes[22] | 0x02);
        if (how == 2) {
            const auto a = static_cast<std::uint8_t>(dropped.bytes[22]), b = static_cast<std::uint8_t>(dropped.bytes[23]),
                       c = static_cast<std::uint8_t>(dropped.bytes[24]);
            // A block's size depends on its flags: 48 bytes, 24 more for bit 0 of the first flag
            // byte, and 8 more when both other bits are set, so 48, 56, 72 or 80. A wrong size
            // would shift all the blocks behind it.
            const std::size_t block = 48 + ((a & 1) ? 24 : 0) + ((c & 1) && (b & 0x20) ? 8 : 0);
            dropped.bytes.erase(21, block);
            // The count and the header length must both follow the removed block, or the epoch and
            // the records after it would be misread.
            dropped.bytes[20] = static_cast<char>(dropped.bytes[20] - 1);
            const std::size_t length = dropped.bytes.size();
            dropped.bytes[1] = static_cast<char>(length & 0xFF);
            dropped.bytes[2] = static_cast<char>(length >> 8);
        }
        ASSERT_EQ(Load(r, nullptr, nullptr, 60), 0);
        // Without a loss of lock there must be no break here, which shows that thinning alone does
        // not cause one.
        EXPECT_EQ(L1Break(sv, EpochMs(r[epochIndex[6]])), lostLock);
        // The break is flagged once, at the first stored epoch after the loss, and not carried on.
        EXPECT_FALSE(L1Break(sv, EpochMs(r[epochIndex[8]])));
        EXPECT_TRUE(L1Break(sv, EpochMs(r[epochIndex[0]])));  // the first epoch always breaks
    }
}

TEST_F(LoadTable, EverySegmentOfAChainTakesTheNameOfItsFirst)
{
    using namespace datwriter;
    std::string file = TimeRecord(1316, 518400);
    double ms = 518400000;
    // The time is captured by reference and runs on between calls, so the seven epochs are evenly
    // 30 s apart and only the notes divide them into segments.
    auto epochs = [&](int n) {
        for (int i = 0; i < n; ++i, ms += 30000) {
            SvBlock b;
            b.sv = 5;
            b.flagsA = 0x31;
            b.code = 2.2e7;
            file += Epoch(ms, 0, {b});
        }
    };
    file += Note(2, {});
    file += Note(40, {});
    file += Note(42, {{0, "CHAIN A"}});
    epochs(2);
    file += Note(1, {});  // a stop inside the chain
    epochs(2);
    // The second name comes after the stop, while the chain still runs. It must not show up in
    // either moving segment.
    file += Note(42, {{0, "CHAIN B"}});
    file += Note(2, {});
    epochs(2);
    file += Note(41, {});
    epochs(1);
    std::ofstream(Path("chain.dat"), std::ios::binary) << file;
    ASSERT_EQ(mcdb_create("chain"), 0);
    ASSERT_EQ(mcdb_open("chain"), 0);
    ASSERT_EQ(mcldcdb_load(1, Path("chain.dat").c_str(), 0, nullptr, nullptr, 0), 0) << mcdb_last_error();
    McdbRecordSet* set = mcdbseg_open(1, MCDB_READ);
    ASSERT_NE(set, nullptr);
    std::vector<std::string> moving;
    std::vector<std::int32_t> chains;
    for (McdbNode* n = mcdbseg_move(set, MCDB_FIRST); n; n = mcdbseg_move(set, MCDB_NEXT)) {
        std::uint8_t kind = 0;
        std::int32_t chain = 0;
        char name[17] = {};
        mcdbseg_get_field(n, 1, &kind);
        mcdbseg_get_field(n, 5, &chain);
        mcdbseg_get_field(n, 42, name);
        // Only the continuous segments are compared; segments of another kind are passed over.
        if (kind == SEGMENT_CONTINUOUS) {
            moving.push_back(name);
            chains.push_back(chain);
        }
    }
    mcdbseg_close(set);
    ASSERT_EQ(moving.size(), 2u);
    EXPECT_EQ(chains[0], 1);
    EXPECT_EQ(chains[1], 1);
    EXPECT_EQ(moving[0], "CHAIN A");
    EXPECT_EQ(moving[1], "CHAIN A");
}

// The edit covers epochs 10 to 20, so epoch 15 lies inside and epoch 25 outside. It is entered
// before the load, which has to apply it while filling the phase store.
TEST_F(LoadTable, TheSessionsObservationEditsLeaveTheirObservationsOutOfThePhaseStore)
{
    const Rec& first = base[epochIndex[10]];
    const auto sv = static_cast<std::int16_t>(static_cast<std::uint8_t>(first.bytes[21]));
    const GpsTime from{1316, {}, EpochMs(base[epochIndex[10]]) / 1000.0};
    const GpsTime to{1316, {}, EpochMs(base[epochIndex[20]]) / 1000.0};
    const ObsCode l1Phase{4, 1};
    ASSERT_EQ(obsedit_apply(0, 1, &l1Phase, sv, &from, &to, 0), 0);
    const int result = Load(base);
    // The edits are freed before the result is checked, because a failing assertion leaves the
    // test at once and would hand them on to the next one.
    obsedit_free_all();
    ASSERT_EQ(result, 0);
    auto view = [sv](double ms) {
        EpochView v{};
        TrackCursor* cursor = ph_cursor_open(1, sv);
        const GpsTime t{1316, {}, ms / 1000.0};
        EXPECT_EQ(ph_cursor_seek(cursor, &t, &v), 0);
        ph_cursor_close(cursor);
        return v;
    };
    const EpochView inside = view(EpochMs(base[epochIndex[15]]));
    const EpochView outside = view(EpochMs(base[epochIndex[25]]));
    EXPECT_EQ(inside.l1_phase & PH_PHASE_PRESENT, 0u);
    EXPECT_NE(inside.l1_code & PH_CODE_C, 0u);   // the code stays
    // The edit names one kind of observation only, so the second frequency's phase in the same
    // epoch must survive.
    EXPECT_NE(inside.l2_phase & PH_PHASE_PRESENT, 0u);
    EXPECT_NE(outside.l1_phase & PH_PHASE_PRESENT, 0u);
}

TEST_F(LoadTable, ACancelledLoadLeavesNothingOfTheFile)
{
    ASSERT_EQ(progress_open("load", "file", 1, 1), 1);
    // The cancel is already pending when the load starts. The load reports it as 1, distinct from
    // the -1 of a failure.
    progress_cancel();
    EXPECT_EQ(Load(base), 1);
    EXPECT_EQ(mcqcdb_count(), 0);
    EXPECT_EQ(EpochRecordsOfAnyFile(), 0);
    McdbRecordSet* segments = mcdbseg_open(-1, MCDB_READ);
    ASSERT_NE(segments, nullptr);
    EXPECT_EQ(mcdbseg_move(segments, MCDB_FIRST), nullptr);
    mcdbseg_close(segments);
    EXPECT_EQ(ph_obsmp_find_file(1), nullptr);
    // The same file loads as file 2 when no cancel is pending; the database written at its close
    // holds that file's records only (counted by sqlite3 in the engine's image of the records).
    progress_reset_state();
    // The name is copied while the database is open, as it is needed after the close. Load is not
    // used here because it would open a new database, where remains of the cancelled file could
    // not be seen.
    const std::string name = mcdb_name();
    const std::string dat = Path("again.dat");
    std::ofstream(dat, std::ios::binary) << Join(base);
    ASSERT_EQ(mcldcdb_load(2, dat.c_str(), 0, nullptr, nullptr, 0), 0);
    char file[1024];
    ASSERT_EQ(mcdb_file_name(name.c_str(), MCDB_FILE_D01, file, sizeof file), 0);
    // The database must be closed before sqlite3 reads it, since the records are written to the
    // file at the close.
    ASSERT_EQ(mcdb_close(), 0);
    // Each record address takes 4 bytes, so 120 epochs give 480 bytes and a count of 120. A file
    // record left by the cancelled load would turn the first line into 10000|2.
    const std::string counts = suite_testing::RunCommand(
        std::string("sqlite3 ") + file +
        " \"SELECT type, SUM(length(addresses)) / 4 FROM record WHERE type IN (10000, 10001) GROUP BY type\"");
    EXPECT_EQ(counts, "10000|1\n10001|120\n");
}

TEST_F(LoadTable, SizeEstimateOfTheFile)
{
    std::ofstream(Path("plain.dat"), std::ios::binary) << Join(base);
    const double size = static_cast<double>(Join(base).size());
    // Both truncations matter: 1001 bytes give 4254.25, cut to 4254, then 425.4 + 0.5 = 425.9, cut
    // to 425.
    EXPECT_DOUBLE_EQ(mcldcdb_size_estimate(1, Path("plain.dat").c_str(), nullptr, nullptr, 0),
                     std::trunc(std::trunc(size * 4.25) * 0.1 + 0.5));
    EXPECT_EQ(mcldcdb_size_estimate(1, Path("missing.dat").c_str(), nullptr, nullptr, 0), -1);
    EXPECT_EQ(mcldcdb_database_exists(""), 0);
    EXPECT_EQ(mcldcdb_database_exists("nothing"), 0);
    ASSERT_EQ(mcdb_create("there"), 0);
    // Creating the database is enough for it to exist; it has not been opened here.
    EXPECT_EQ(mcldcdb_database_exists("there"), 1);
}

}  // namespace load_table_test
