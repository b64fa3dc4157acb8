// The segment builder: note sequences against the segments written, occupations of the project,
// positions and their averaging, antenna set-ups, and the station record with its position text.
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mchealth.h"
#include "baseline-engine/mcdb/mcldseg.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/mcdb/mcsetting.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/observations/datwriter.h"
#include "testing/FerrixGeonetPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace segment_builder_test {

// GPS week given to each record and position the tests feed; the time within that week comes from
// the fixture's running seconds.
constexpr std::int16_t kWeek = 1316;

// Turns the raw bytes of a written record into the decoded form the builder takes, through the
// codec registered for its type. Byte 3 holds the type, byte 2 the subtype and the body starts at
// byte 4. For types 17 and 12 byte 2 is not used as a subtype, and 0 is handed on instead.
EphioRecord Decode(const std::string& bytes, int* type, int* subtype)
{
    // Zeroed first, so fields the codec does not fill have a known value.
    EphioRecord r{};
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    *type = b[3];
    *subtype = (*type == 17 || *type == 12) ? 0 : b[2];
    const EphCodec codec = ephcodec_lookup(*type);
    EXPECT_NE(codec, nullptr);
    // The length passed is that of the body alone, without the four header bytes.
    EXPECT_EQ(codec(static_cast<std::int16_t>(*type), static_cast<std::int16_t>(*subtype),
                    static_cast<std::int16_t>(bytes.size() - 4), b + 4, &r),
              0);
    return r;
}

// One segment read back from the database, copied out of its node so that a test can compare it
// after the record set is closed. Chain is 0 outside continuous intervals, which are numbered from
// 1 within the file.
struct Written {
    std::uint8_t kind;
    std::int32_t chain;
    std::int32_t epochs;
    std::int32_t flags;
    double start, end;
    std::string name;
    AntennaBlock antenna;
    std::vector<PositionRecord> positions;
    double minimum[3], maximum[3];
};

// Drives the builder the way a file load does: Begin registers a file and opens the builder, the
// feeding helpers pass notes, epochs and positions in time order, and Finish closes it and reads
// the stored segments back. A test may run this cycle several times on the same database.
class SegmentBuilder : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        // The project and builder modules keep their state outside the fixture, so it is reset
        // around each test; otherwise one test would start with what another left.
        prjdb_reset_state();
        prjdb_disable();  // no host in these tests
        log_set_file_name(Path("ferrix.log").c_str());
        log_set_level(10);
        OpenNew();
        ASSERT_EQ(mchealth_open(), 0);
    }
    void TearDown() override
    {
        mcldseg_reset_state();
        mchealth_close();
        prjdb_reset_state();
        McdbTest::TearDown();
        log_reset_state();
    }
    void Begin()
    {
        // Static, so the number grows across all tests of the process. Each cycle in a loop then
        // has a file of its own, and Finish sees only the segments of that file although earlier
        // ones are still in the database.
        static std::uint32_t id = 0;
        fileId = ++id;
        ASSERT_EQ(mccdbo_create(fileId, "/data/JOB1/site0421.dat"), fileId);
        // Opening through the output module installs the writer that stores segments; calling
        // mcldseg_begin directly would leave the stand-by writer in place.
        ASSERT_EQ(mccdbo_begin_segments(fileId, "/data/JOB1/site0421.dat"), 0);
        // 6 * 86400 seconds, the start of the last day of the GPS week. There is ample room before
        // the week rolls over at 604800.
        seconds = 518400;
    }
    // Decodes one record and dispatches it, returning the builder's result so that the caller can
    // assert on it.
    int Feed(const std::string& bytes)
    {
        int type = 0, subtype = 0;
        const EphioRecord r = Decode(bytes, &type, &subtype);
        return mcldseg_dispatch(&r, type, subtype, kWeek);
    }
    // Feeds n epochs 30 seconds apart, each with a single satellite. With one observation block
    // per epoch, the observation totals of a file equal its epoch count, which the totals checks
    // rely on.
    void Epochs(int n)
    {
        for (int i = 0; i < n; ++i) {
            datwriter::SvBlock b;
            b.sv = 5;
            b.flagsA = 0x31;
            b.code = 2.2e7;
            ASSERT_EQ(Feed(datwriter::Epoch(seconds * 1000, 0, {b})), 0);
            seconds += 30;
        }
    }
    // Feeds a note whose fields are pairs of a byte offset in the note text and the text placed
    // there.
    void NoteOf(int subtype, const std::vector<datwriter::NoteField>& fields = {})
    {
        ASSERT_EQ(Feed(datwriter::Note(subtype, fields)), 0);
    }
    // Hands a position straight to the builder, past the codec and the dispatcher. Kind 4 is
    // accepted whatever the settings say about old positions. Time moves on by one second, so no
    // two positions share a time.
    void Position(double x, double y, double z, double pdop)
    {
        EphRec101 nav{};
        nav.timeOfWeekMs = seconds * 1000;
        nav.x = x;
        nav.y = y;
        nav.z = z;
        nav.pdop = pdop;
        nav.kind = 4;
        ASSERT_EQ(mcldseg_add_position(kWeek, &nav), 0);
        seconds += 1;
    }
    // Ends the load and reads back what was stored. mcldseg_finish comes first because it closes
    // the segment still open, which must reach the writer before the output module ends. The
    // checks are EXPECT since ASSERT cannot be used in a function that returns a value.
    std::vector<Written> Finish()
    {
        EXPECT_EQ(mcldseg_finish(), 0);
        EXPECT_EQ(mccdbo_end_segments(), 0);
        std::vector<Written> out;
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_READ);
        for (McdbNode* n = set ? mcdbseg_move(set, MCDB_FIRST) : nullptr; n; n = mcdbseg_move(set, MCDB_NEXT)) {
            Written w{};
            GpsTime a{}, b{};
            char name[21] = {};
            mcdbseg_get_field(n, 1, &w.kind);
            mcdbseg_get_field(n, 5, &w.chain);
            mcdbseg_get_field(n, 13, &w.epochs);
            mcdbseg_get_field(n, 4, &w.flags);
            mcdbseg_get_field(n, 7, &a);
            mcdbseg_get_field(n, 8, &b);
            mcdbseg_get_field(n, 6, name);
            mcdbseg_get_field(n, 10, &w.antenna);
            mcdbseg_get_field(n, 11, w.minimum);
            mcdbseg_get_field(n, 12, w.maximum);
            PositionRecord p{};
            // Field 22 gives the first position and 23 each one after it. The loop ends when the
            // call fails or the week is 0.
            for (int f = 22; mcdbseg_get_field(n, f, &p) == 0 && p.time.week != 0; f = 23) {
                w.positions.push_back(p);
                // Cleared before the next read, so the week of the previous position cannot keep
                // the loop going.
                p = PositionRecord{};
            }
            w.start = a.seconds;
            w.end = b.seconds;
            w.name = name;
            out.push_back(w);
        }
        if (set) mcdbseg_close(set);
        return out;
    }
    std::string Log() const
    {
        // The log is closed before it is read, so that buffered lines are in the file.
        log_close();
        std::ifstream in(Path("ferrix.log"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::uint32_t fileId = 0;
    // Time of week of the next record, in seconds; an epoch moves it by 30 and a position by 1.
    // Records carry it as milliseconds.
    double seconds = 0;
};

// Checks where notes cut a file, which kind and chain each piece gets, and that the totals agree
// with the pieces.
TEST_F(SegmentBuilder, NoteSequencesCutTheFileIntoSegments)
{
    struct Piece {
        std::uint8_t kind;
        std::int32_t chain;
        std::int32_t epochs;
    };
    struct Case {
        const char* name;
        std::vector<int> steps;  // > 0: a note of that subtype, -n: n epochs
        std::vector<Piece> pieces;
    };
    // In the second case note 2 starts roving for 3 epochs, 40 opens chain 1 for 4, and 41 returns
    // to roving with chain 0 for 2. In "two chains" note 40 follows 2 directly: the roving piece
    // between them has no epochs and is not written, so four pieces result, not five. After note
    // 49 the work goes on as roving, even where it began with a STATIC note.
    const Case cases[] = {
        {"no notes", {-5}, {{SEGMENT_STATIC, 0, 5}}},
        {"ROVING, CONTIN, ENDCONTIN",
         {2, -3, 40, -4, 41, -2},
         {{SEGMENT_ROVING, 0, 3}, {SEGMENT_CONTINUOUS, 1, 4}, {SEGMENT_ROVING, 0, 2}}},
        {"two chains", {2, 40, -2, 41, -1, 40, -2, 41, -1}, {{SEGMENT_CONTINUOUS, 1, 2}, {SEGMENT_ROVING, 0, 1},
                                                            {SEGMENT_CONTINUOUS, 2, 2}, {SEGMENT_ROVING, 0, 1}}},
        // A STATIC note is a stop of kinematic work; STARTOBS to ENDOBS an observation.
        {"STATIC, STARTOBS, ENDOBS", {1, -3, 48, -4, 49, -2}, {{SEGMENT_KINEMATIC_STATIC, 0, 3}, {SEGMENT_STATIC, 0, 4},
                                                              {SEGMENT_ROVING, 0, 2}}},
        {"FORCEROV", {1, -3, 36, -2}, {{SEGMENT_KINEMATIC_STATIC, 0, 3}, {SEGMENT_ROVING, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        for (int s : c.steps)
            if (s < 0)
                Epochs(-s);
            else
                NoteOf(s);
        const std::vector<Written> got = Finish();
        // Stops here on a wrong count, since the loop below indexes both lists by the same number.
        ASSERT_EQ(got.size(), c.pieces.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].kind, c.pieces[i].kind);
            EXPECT_EQ(got[i].chain, c.pieces[i].chain);
            EXPECT_EQ(got[i].epochs, c.pieces[i].epochs);
        }
        std::int32_t written = 0, totals[SEGC_COUNT] = {};
        // The totals can still be read after Finish; a null pointer skips a result that is not
        // wanted.
        ASSERT_EQ(mcldseg_totals(&written, nullptr, totals, nullptr, nullptr), 0);
        EXPECT_EQ(written, static_cast<std::int32_t>(c.pieces.size()));
        int epochs = 0;
        // For the pieces 3, 4 and 2 the sum is 9, and the L1 and P2 totals are 9 as well, one
        // satellite being observed in each epoch.
        for (const Piece& p : c.pieces) epochs += p.epochs;
        EXPECT_EQ(totals[SEGC_EPOCHS], epochs);
        EXPECT_EQ(totals[SEGC_L1], epochs);
        EXPECT_EQ(totals[SEGC_P2], epochs);
    }
}

// A note alone opens no stored segment. The totals call then fails instead of reporting zeros, and
// leaves 71 as the last error.
TEST_F(SegmentBuilder, AFileWithoutEpochsWritesNoSegment)
{
    Begin();
    NoteOf(2);
    EXPECT_TRUE(Finish().empty());
    EXPECT_EQ(mcldseg_totals(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(mcdb_last_error(), 71);
}

TEST_F(SegmentBuilder, WithoutTheOutputModulesWriterNothingIsWrittenOrCounted)
{
    // The builder opened directly, not through the output module: the stand-by writer and
    // count refuse, so a load cannot report segments it never stored.
    fileId = 900;
    ASSERT_EQ(mccdbo_create(fileId, "/data/JOB1/site0900.dat"), fileId);
    ASSERT_EQ(mcldseg_begin(fileId, "/data/JOB1/site0900.dat"), 0);
    seconds = 518400;
    Epochs(3);
    EXPECT_EQ(mcldseg_finish(), -1);
    // Starts at -1 so that a count of 0 written by the failing call would be noticed.
    std::int32_t written = -1;
    EXPECT_EQ(mcldseg_totals(&written, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(written, -1);
    // Ends the builder directly, matching the direct mcldseg_begin; the output module was never
    // opened for segments here.
    mcldseg_end();
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_READ);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(mcdbseg_move(set, MCDB_FIRST), nullptr);
    mcdbseg_close(set);
}

// Ten good positions and one poor one show which positions are stored singly and which enter the
// mean and the box.
TEST_F(SegmentBuilder, TenPositionsAreAveragedAndBoxed)
{
    Begin();
    Epochs(2);
    const double base[3] = {-3976219.0, 3382372.0, 3652512.0};
    double sum[3] = {};
    for (int i = 0; i < 10; ++i) {
        // Offsets in metres: x rises from 0 to 4.5, y falls from 0 to -2.25, and z repeats 0, 1,
        // 2. Each axis thus has its own limits and mean, and swapped axes would show.
        const double p[3] = {base[0] + i * 0.5, base[1] - i * 0.25, base[2] + (i % 3)};
        for (int k = 0; k < 3; ++k) sum[k] += p[k];
        // The lowest PDOP is put at i = 4, neither the first nor the last, so the stored
        // lowest-PDOP position can be told from both. The others run from 2.5 to 3.4.
        Position(p[0], p[1], p[2], i == 4 ? 1.5 : 2.5 + i * 0.1);
    }
    Position(base[0] + 900, base[1], base[2], 7.0);  // above PDOP 6: neither averaged nor boxed
    const std::vector<Written> got = Finish();
    ASSERT_EQ(got.size(), 1u);
    const Written& w = got[0];
    // First, lowest PDOP, last, and the mean.
    ASSERT_EQ(w.positions.size(), 4u);
    // Position i = 4 lies at 4 * 0.5 = 2.0 m in x, and its PDOP is stored as its sigma.
    EXPECT_NEAR(w.positions[1].x, base[0] + 2.0, 1e-6);
    EXPECT_NEAR(w.positions[1].sigma, 1.5, 1e-9);
    // The last position is stored even though its PDOP of 7 keeps it out of the mean and the box.
    EXPECT_NEAR(w.positions[2].x, base[0] + 900, 1e-6);
    for (int k = 0; k < 3; ++k) {
        const double mean[3] = {w.positions[3].x, w.positions[3].y, w.positions[3].z};
        // In x the mean is base + 2.25. Had the position 900 m away been averaged too, it would be
        // about base + 83.9.
        EXPECT_NEAR(mean[k], sum[k] / 10, 1e-6);
    }
    EXPECT_NEAR(w.positions[3].sigma, 1.4, 1e-9);
    EXPECT_NEAR(w.minimum[0], base[0], 1e-6);
    // The limits come from i = 9, with 9 * 0.5 = 4.5 in x and 9 * 0.25 = 2.25 in y, and from i % 3
    // = 2 in z.
    EXPECT_NEAR(w.maximum[0], base[0] + 4.5, 1e-6);
    EXPECT_NEAR(w.minimum[1], base[1] - 2.25, 1e-6);
    EXPECT_NEAR(w.maximum[2], base[2] + 2, 1e-6);
}

TEST_F(SegmentBuilder, FilePositionsOfAnOlderKindCountOnlyWhenOldPositionsAreAccepted)
{
    // Type 11 positions: one whose latitude, longitude and PDOP are all below 0.01, one of kind 3
    // and one of kind 4 (its high bits set). Kind 4 alone counts, unless the settings accept old
    // positions, when kind 3 is the first.
    auto filePosition = [this](double latitude, double longitude, std::uint8_t kind, double pdop = 2.0) {
        // Fills the decoded record directly, so the dispatcher is tested without the codec.
        EphioRecord r{};
        r.r11.values[0] = latitude;  // semicircles
        r.r11.values[1] = longitude;
        r.r11.values[2] = 100;
        r.r11.values[5] = pdop;
        r.r11.timeOfWeekMs = static_cast<std::int32_t>(seconds * 1000);
        r.r11.kind = kind;
        seconds += 1;
        return mcldseg_dispatch(&r, 11, 0, kWeek);
    };
    for (const bool acceptOld : {false, true}) {
        SCOPED_TRACE(acceptOld ? "old positions accepted" : "kind 4 only");
        {
            // The inner block closes the stream, and so writes the file out, before the settings
            // are read from it.
            std::ofstream ini(std::string(std::getenv("CORVANE_HOME")) + "/pelmora.ini");
            ini << "[FERRIX]\n" << (acceptOld ? "AcceptOldPositions=TRUE\n" : "");
        }
        mcdb_read_settings();
        ASSERT_EQ(mcdb_settings()->acceptOldPositions, acceptOld);
        Begin();
        Epochs(2);
        // Kind 4, yet dropped in both passes because all three values lie below 0.01.
        ASSERT_EQ(filePosition(0.001, 0.002, 4, 0.005), 0);
        ASSERT_EQ(filePosition(0.25, 0.05, 3), 0);
        // 0x14 has 4 in its low bits; the higher bit must not stop it from counting as kind 4.
        ASSERT_EQ(filePosition(0.26, 0.06, 0x14), 0);
        const std::vector<Written> got = Finish();
        ASSERT_EQ(got.size(), 1u);
        ASSERT_FALSE(got[0].positions.empty());
        // With old positions accepted, the kind 3 position at 0.25 is the first that counts;
        // otherwise the one at 0.26 is.
        const double first = acceptOld ? 0.25 : 0.26;
        // Semicircles become radians through the value of pi used for GPS, so 0.25 is stored as
        // about 0.7854.
        EXPECT_NEAR(got[0].positions[0].latitude, first * 3.1415926535898, 1e-12);
        EXPECT_EQ(got[0].positions[0].qualityClass, 80);
        EXPECT_NEAR(got[0].positions[0].sigma, 2.0, 1e-12);
    }
    // Removed so that later reads of the settings do not find this file.
    std::filesystem::remove(std::string(std::getenv("CORVANE_HOME")) + "/pelmora.ini");
}

// Runs the same file with four and with five averaged positions, on either side of the limit.
TEST_F(SegmentBuilder, AnUnhealthySatelliteKeepsPositionsOutUnlessFiveAveragedAgree)
{
    for (int averaged : {4, 5}) {
        SCOPED_TRACE(averaged);
        ASSERT_EQ(mchealth_open(), 0);
        // Satellite 7 is both reported with a non-zero health value and counted as observed at the
        // start of the file.
        mchealth_record(7, 3);
        const GpsTime seen{kWeek, {}, 518400};
        mchealth_count_observation(7, &seen);
        Begin();
        Epochs(2);
        // The positions lie 1 m apart in x, so five of them span only 4 m.
        for (int i = 0; i < averaged; ++i) Position(-3976219.0 + i, 3382372.0, 3652512.0, 2.0);
        const std::vector<Written> got = Finish();
        ASSERT_EQ(got.size(), 1u);
        // Four positions leave the stored list empty; five keep it filled.
        EXPECT_EQ(got[0].positions.empty(), averaged < 5);
    }
    EXPECT_NE(Log().find("an unhealthy satellite was observed"), std::string::npos);
}

TEST_F(SegmentBuilder, AKinematicPieceKeepsTheBoxOfItsPositionsWhenMerged)
{
    // Positions gathered while roving, closed into a static segment by the end of the file.
    Begin();
    NoteOf(1);
    Epochs(2);
    Position(-3976219.0, 3382372.0, 3652512.0, 2.0);
    Position(-3976210.0, 3382370.0, 3652515.0, 2.0);
    NoteOf(40);  // a continuous interval opens nothing while static: the positions go on
    // This position has the lowest z and the highest y of the three. The last two checks pass only
    // if it joined the same box as the positions before the note.
    Position(-3976215.0, 3382375.0, 3652511.0, 2.0);
    Epochs(1);
    const std::vector<Written> got = Finish();
    ASSERT_FALSE(got.empty());
    EXPECT_NEAR(got[0].minimum[0], -3976219.0, 1e-6);
    // The coordinates are negative, so the maximum in x is the value nearer to zero.
    EXPECT_NEAR(got[0].maximum[0], -3976210.0, 1e-6);
    EXPECT_NEAR(got[0].minimum[2], 3652511.0, 1e-6);
    EXPECT_NEAR(got[0].maximum[1], 3382375.0, 1e-6);
}

// Checks how the method letter of an antenna note selects the height kind and method code, then
// how unreadable heights are treated.
TEST_F(SegmentBuilder, AntennaSetupsFromNotes)
{
    struct Case {
        char method;
        std::uint8_t heightKind;
        std::uint8_t methodCode;
    };
    // The unknown letter '?' gives the same result as 'V'. '3' is a measured height with its digit
    // kept as the code, while 'S' is measured with code 0.
    const Case cases[] = {{'?', ANTENNA_VERTICAL, 0}, {'V', ANTENNA_VERTICAL, 0}, {'3', ANTENNA_MEASURED, 3},
                          {'S', ANTENNA_MEASURED, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Begin();
        NoteOf(2);
        // The height is padded with blanks as in a fixed-width field and must still be read as
        // 1.25.
        NoteOf(43, {{0, "   1.25"}, {8, std::string(1, c.method)}});
        Epochs(3);
        const std::vector<Written> got = Finish();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, SEGMENT_ROVING);
        EXPECT_EQ(got[0].name, "");
        EXPECT_EQ(got[0].antenna.heightKind, c.heightKind);
        EXPECT_EQ(got[0].antenna.method, c.methodCode);
        EXPECT_FLOAT_EQ(got[0].antenna.measuredHeight, 1.25f);
    }
    // SETANT heights are read in the C locale; a height without a number is logged and 0.
    for (const char* height : {"1.543m", "abc"}) {
        Begin();
        NoteOf(27, {{0, height}, {6, "XX"}});
        Epochs(1);
        // The segments do not matter here; only the messages in the log are checked.
        Finish();
    }
    const std::string log = Log();
    std::size_t count = 0;
    for (std::size_t at = log.find("SETANT antenna height is not a number"); at != std::string::npos;
         at = log.find("SETANT antenna height is not a number", at + 1))
        ++count;
    // One message for the two heights: "1.543m" starts with a number and passes, and only "abc" is
    // reported.
    EXPECT_EQ(count, 1u);
}

// Notes 3 and 30 carry the same kind of data at different offsets. Each case follows it to the
// station record, found by name, and to the segment, which holds the antenna and the point name.
TEST_F(SegmentBuilder, StationAndPointNotesNameTheStationAndSetUpTheAntenna)
{
    struct Case {
        int subtype;
        std::vector<datwriter::NoteField> fields;
        const char* station;
        const char* code;
        const char* pointName;
        std::uint8_t heightKind, method;
        float height;
    };
    // The first name is cut to 20 characters, giving "BENCH MARK 12 ON THE". The second case has
    // no name field, so its code PEG7 serves as the station name too.
    const Case cases[] = {
        {3,
         {{0, "BENCH MARK 12 ON THE KERB"}, {50, "  1.6350"}, {58, "3"}, {59, "BM12"}, {67, "KERB12"}},
         "BENCH MARK 12 ON THE",
         "BM12",
         "KERB12",
         ANTENNA_MEASURED,
         3,
         1.635f},
        {3, {{50, "  1.2000"}, {58, "V"}, {59, "PEG7"}}, "PEG7", "PEG7", "", ANTENNA_VERTICAL, 0, 1.2f},
        {30, {{0, "  2.0000"}, {8, "S"}, {9, "TRIG44"}, {17, "HILLTOP"}}, "TRIG44", "TRIG44", "HILLTOP", ANTENNA_MEASURED, 0,
         2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        Begin();
        NoteOf(c.subtype, c.fields);
        Epochs(2);
        const std::vector<Written> got = Finish();
        ASSERT_EQ(got.size(), 1u);
        // Neither note starts kinematic work, so the segment stays static.
        EXPECT_EQ(got[0].kind, SEGMENT_STATIC);
        EXPECT_EQ(got[0].antenna.heightKind, c.heightKind);
        EXPECT_EQ(got[0].antenna.method, c.method);
        EXPECT_FLOAT_EQ(got[0].antenna.measuredHeight, c.height);
        McdbRecordSet* stations = mcdbstn_open(-1, MCDB_READ);
        ASSERT_NE(stations, nullptr);
        McdbNode* node = mcdbstn_find_by_name(stations, c.station);
        ASSERT_NE(node, nullptr);
        char code[9] = {};
        mcdbstn_get_field(node, 0, code);
        EXPECT_STREQ(code, c.code);
        mcdbstn_close(stations);
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_READ);
        McdbNode* segment = mcdbseg_move(set, MCDB_FIRST);
        ASSERT_NE(segment, nullptr);
        char pointName[17] = {};
        // The point name is kept with the segment, not with the station; it is empty when the note
        // has none.
        mcdbseg_get_field(segment, 42, pointName);
        EXPECT_STREQ(pointName, c.pointName);
        mcdbseg_close(set);
    }
}

// A receiver record of type 12 (receiver type 17 at 6, week, six values of which the sixth, at 56,
// is the antenna height, and two trailing values behind them).
std::string ReceiverRecord12(double antennaHeight, double trailing)
{
    EphRec12 r{};
    r.bytes6[0] = 17;
    r.week = kWeek;
    r.values[0] = 518400000.0;
    r.values[5] = antennaHeight;
    r.trailing[0] = trailing;
    r.trailing[1] = trailing;
    // The structure is copied as the record body up to the end of the second trailing value, so
    // the record's length covers exactly the two values that were set.
    std::string body(reinterpret_cast<const char*>(&r), offsetof(EphRec12, trailing) + 2 * sizeof(double));
    return datwriter::Record(12, body, 0);
}

// A static segment without notes and without a receiver reference takes its vertical antenna
// height from the type 12 receiver record.
TEST_F(SegmentBuilder, AStaticSegmentWithoutNotesTakesTheAntennaHeightOfTheType12Record)
{
    Begin();
    // The trailing values are 9.75, far from 1.437, so reading the height from the wrong offset
    // would fail the check below.
    ASSERT_EQ(Feed(ReceiverRecord12(1.437, 9.75)), 0);
    Epochs(3);
    const std::vector<Written> got = Finish();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, SEGMENT_STATIC);
    EXPECT_EQ(got[0].antenna.heightKind, ANTENNA_VERTICAL);
    EXPECT_FLOAT_EQ(got[0].antenna.measuredHeight, 1.437f);
}

// The receiver type of a type 5 receiver record is 16 bits: type 300 is not taken for 44.
TEST_F(SegmentBuilder, TheReceiverTypeOfTheReceiverRecordIsSixteenBits)
{
    Begin();
    // 300 is 256 + 44, so keeping only the low byte would turn it into 44.
    ASSERT_EQ(Feed(datwriter::Receiver(124, "00000", 300)), 0);
    Epochs(2);
    Finish();
    const std::string log = Log();
    EXPECT_NE(log.find("No antenna type for receiver type 300"), std::string::npos) << log;
    // Also rejects a message about the truncated type, which the check above would not notice.
    EXPECT_EQ(log.find("receiver type 44"), std::string::npos) << log;
}

// Follows a reference record to the segment name, the station record and the position text in the
// log.
TEST_F(SegmentBuilder, TheStationOfAStaticSegmentWithItsPositionInDegreesMinutesSeconds)
{
    Begin();
    ASSERT_EQ(Feed(datwriter::Reference("0421", 1, -41.2865123, 174.7762456, 45.25, 1.5, "WELLINGTON TRIG STATION A")), 0);
    Epochs(4);
    const std::vector<Written> got = Finish();
    ASSERT_EQ(got.size(), 1u);
    // The first 16 characters end in a blank, which is dropped, leaving 15.
    EXPECT_EQ(got[0].name, "WELLINGTON TRIG");  // 20 for the station, 16 kept by the segment
    McdbRecordSet* stations = mcdbstn_open(-1, MCDB_READ);
    ASSERT_NE(stations, nullptr);
    McdbNode* node = mcdbstn_find_by_name(stations, "WELLINGTON TRIG STAT");
    ASSERT_NE(node, nullptr);
    PositionRecord given{};
    mcdbstn_get_field(node, 5, &given);
    // The record gives degrees and the station stores radians.
    EXPECT_NEAR(given.latitude, -41.2865123 * M_PI / 180, 1e-9);
    EXPECT_EQ(given.qualityClass, 200);
    mcdbstn_close(stations);
    // The logged text against GeographicLib.
    const std::string out =
        suite_testing::RunCommand("echo '-41.2865123 174.7762456' | GeoConvert -d -p 2");
    int gd = 0, gm = 0, od = 0, om = 0;
    double gs = 0, os = 0;
    char gh = 0, oh = 0;
    // By hand, 0.2865123 * 60 gives 17 minutes and the remaining 0.190738 * 60 about 11.44
    // seconds, so the latitude is 41 17 11.44 S. The sign is carried by the hemisphere letter, and
    // the degrees are compared without it.
    ASSERT_EQ(std::sscanf(out.c_str(), "%dd%d'%lf\"%c %dd%d'%lf\"%c", &gd, &gm, &gs, &gh, &od, &om, &os, &oh), 8) << out;
    const std::string log = Log();
    const std::size_t at = log.find("Latitude, longitude, height:");
    ASSERT_NE(at, std::string::npos);
    int d1 = 0, m1 = 0, d2 = 0, m2 = 0;
    double s1 = 0, s2 = 0, h = 0;
    char h1 = 0, h2 = 0;
    // Reading starts just behind the label. All nine values must be found, or the comparisons
    // below would run on zeros.
    ASSERT_EQ(std::sscanf(log.c_str() + at + std::strlen("Latitude, longitude, height:"), "%d %d %lf %c %d %d %lf %c %lf",
                          &d1, &m1, &s1, &h1, &d2, &m2, &s2, &h2, &h),
              9);
    EXPECT_EQ(d1, gd);
    EXPECT_EQ(m1, gm);
    // The tolerance lets through a rounding error of 0.005, half a unit in the second decimal of
    // the seconds.
    EXPECT_NEAR(s1, gs, 0.006);
    EXPECT_EQ(h1, gh);
    EXPECT_EQ(d2, od);
    EXPECT_EQ(m2, om);
    EXPECT_NEAR(s2, os, 0.006);
    EXPECT_EQ(h2, oh);
    EXPECT_NEAR(h, 45.25, 1e-3);
}

}  // namespace segment_builder_test
