// The exported result readers and the position walk on result files written by the record
// writers, and on the same files with damaged counts and distances.
#include "baseline-engine/crblsum/procseg.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/interface/ssfqry.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace resultreaders_test {

// The record writers all use this one scratch buffer, so what it holds lasts only until the next
// write. The size passed with it is the limit each writer works within.
unsigned char image[SSF_MAX_DATA];

// The record comes in by value, so stamping the version into its first 16 bits changes just this
// copy. Any type passed here must therefore begin with a 16-bit version field, and the leading 0
// in initialisers such as SsfStageStats{0, 1, 4, ...} is overwritten before the write.
template <typename R>
void put(std::FILE* f, std::int16_t type, R record)
{
    *reinterpret_cast<std::int16_t*>(&record) = ssftrans_current_version(type);
    // A failed ASSERT leaves this helper but not the test that called it, so the caller carries on
    // with an incomplete file and fails again further down.
    ASSERT_EQ(pfssf_write(f, image, sizeof image, type, &record, sizeof record), 0) << type;
}

// Writes two pairs of observation file and receiver, base first and rover second. The order
// matters because the queries count from 1: receiver 2 must come back as type 23 and data file 2
// as the ROVR path.
void writeFiles(std::FILE* f)
{
    GpsTime a{2000, {}, 0.0}, b{2000, {}, 3600.0};
    SsfObsFile o{};
    trackssf_fill_obs_file(1, "/data/session/BASE0010.dat", &a, &b, 5, 5.0f, 0.0f, 0, 0, 0, &o);
    ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_OBS_FILE, &o, sizeof o), 0);
    SsfReceiver r{};
    trackssf_fill_receiver(17, "Geodetic receiver one", &r);
    ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_RECEIVER, &r, sizeof r), 0);
    trackssf_fill_obs_file(2, "/data/session/ROVR0010.dat", &a, &b, 5, 5.0f, 0.0f, 0, 0, 0, &o);
    ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_OBS_FILE, &o, sizeof o), 0);
    trackssf_fill_receiver(23, "Rover receiver", &r);
    ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_RECEIVER, &r, sizeof r), 0);
}

void writeAntenna(std::FILE* f, const char* name)
{
    SsfAntenna an{};
    an.antennaType = 3;
    an.height = 1.5f;
    // strncpy adds no terminator when the name fills the field, so names used here have to stay
    // shorter than it.
    std::strncpy(an.name, name, sizeof an.name);
    put(f, SSF_ANTENNA, an);
}

// Writes one station as four records in a row: station, XYZ, LLH and antenna. The LLH values are
// fixed and are not computed from xyz, so only the XYZ position can be compared with BASE and
// DELTA.
void writeStation(std::FILE* f, std::int16_t number, const char* name, const double xyz[3], const char* antenna)
{
    SsfStation st{};
    ASSERT_EQ(stassf_fill_station(number, "ID0000000000", name, static_cast<std::int16_t>(number - 1), 3, 1.5, &st), 0);
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION, &st, sizeof st), 0);
    // The station is released after its write, which still reads from it.
    stassf_free_station(&st);
    SsfStationXyz x{};
    stassf_fill_xyz(xyz[0], xyz[1], xyz[2], &x);
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION_XYZ, &x, sizeof x), 0);
    stassf_fill_llh(50.0, 10.0, 300.0, &x);
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION_LLH, &x, sizeof x), 0);
    writeAntenna(f, antenna);
}

// One residual to be written. The epoch is a zero-based number and not a time: the reader turns it
// into start + epoch * interval, so epoch 3 at 15 s lies 45 s after the start.
struct Res {
    std::uint16_t epoch;
    float value;
    std::uint8_t satellite;
    std::uint8_t stage;
};

const double BASE[3] = {4000000.0, 700000.0, 4900000.0};
// The rover stands at BASE + DELTA, and the vector record carries the same DELTA, so stations and
// vector of a file agree. The first rover coordinate is 4000100.
const double DELTA[3] = {100.0, 50.0, -100.0};

// A static solution: head, statistics, process time, summary with two stages, residuals, the two
// stations and the vector.
void writeStatic(std::FILE* f, const std::vector<Res>& residuals, std::uint32_t flags)
{
    SsfSolution head{};
    solssf_fill_solution("FERRIX 2.00", 1, 2000, 3600.0, 2000, 7200.0, 1, 4, 5, 0, 2, 3, &head);
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION, &head, sizeof head), 0);
    SsfSolutionStats stats{};
    solssf_fill_stats(15.0, 1, 3, 500, 200, 0.004, 10.0, 3.5, 0.0, &stats);
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION_STATS, &stats, sizeof stats), 0);
    SsfSolutionSummary sum{};
    sum.solutionType = 7;
    sum.startWeek = 2000;
    sum.startSeconds = 3600;
    sum.endWeek = 2000;
    sum.endSeconds = 7200;
    sum.interval = 15.0f;
    // These are the values the auxiliary query is expected to give back for the static solution: 1
    // as here and 8 as the flags that makeFile passes.
    sum.precise = 1;
    // Must equal the number of stage records written right after the summary.
    sum.stageCount = 2;
    sum.flags = flags;
    put(f, SSF_SOLUTION_SUMMARY, sum);
    put(f, SSF_STAGE_STATS, SsfStageStats{0, 1, 4, 400, 150, 0.003f});
    // The statistics test looks for this last stage: its zero-based number is 1, and its two sixes
    // are expected packed as 6 | (6 << 8) = 1542.
    put(f, SSF_STAGE_STATS, SsfStageStats{0, 6, 6, 400, 150, 0.004f});
    // The tracking test expects its first two entries in this order, satellite 4 and then 9.
    for (std::uint16_t sv : {4, 9}) {
        GpsTime a{2000, {}, 3600.0}, b{2000, {}, 7200.0};
        SsfUsedSpan u{};
        trackssf_fill_used_span(sv, &a, &b, &u);
        ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_USED_SPAN, &u, sizeof u), 0);
    }
    // The residuals are written as one unbroken run. The station record that follows is what ends
    // the cursor's walk, so nothing may be put between them.
    for (const Res& r : residuals) put(f, SSF_RESIDUAL, SsfResidual{0, r.epoch, r.value, {1, 2, 3}, r.satellite, r.stage});
    const double rover[3] = {BASE[0] + DELTA[0], BASE[1] + DELTA[1], BASE[2] + DELTA[2]};
    writeStation(f, 1, "BASE", BASE, "BASE ANTENNA");
    writeStation(f, 2, "ROVER", rover, "ROVER ANTENNA");
    SsfVector v{};
    vecssf_fill_vector(1, 2, 1, 0, &v);
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_VECTOR, &v, sizeof v), 0);
    SsfVectorComponents c{};
    vecssf_fill_components(DELTA[0], DELTA[1], DELTA[2], 0.001, 0.001, 0.002, 0.7, &c);
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_VECTOR_COMPONENTS, &c, sizeof c), 0);
}

// One position of a point solution. The seconds are counted within the week, and no week is stored
// with them: a value lower than the one before stands for a step into the next week.
struct Epoch {
    double seconds;
    double rms;
    double precision;
    std::int16_t svCount;
    std::uint8_t code;
    bool recordAfter = false;  // another record (an event) follows this position
};

// One event with its seconds of the week. As with the positions the week is left to the reader,
// which has to work it out from the start of the solution.
struct Event {
    double seconds;
    std::int16_t number;
};

// A point solution: head (rewritten with its counts), two antennas, the epochs, the events.
// Answers the head's file offset.
long writePoint(std::FILE* f, const char* name, std::uint16_t week, double start, const std::vector<Epoch>& epochs,
                const std::vector<Event>& events)
{
    SsfPointSolution head{};
    head.startWeek = week;
    head.startSeconds = start;
    head.endWeek = week;
    head.endSeconds = start + 100;
    std::strncpy(head.name, name, 20);
    std::memcpy(head.mark, BASE, sizeof head.mark);
    head.interval = 5.0f;
    // The head's place is kept because its counts and distances are known only once the records
    // behind it are written, when it is written a second time.
    const long at = std::ftell(f);
    EXPECT_EQ(ckssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &head, sizeof head), 0);
    // Both distances in the head are measured from the end of the head record and not from its
    // start.
    const long after = std::ftell(f);
    writeAntenna(f, "REF ANTENNA");
    writeAntenna(f, "ROVER ANTENNA");
    SsfSolutionSummary sum{};
    sum.solutionType = 8;
    sum.startWeek = static_cast<std::int16_t>(week);
    sum.interval = 5.0f;
    sum.stageCount = 1;
    put(f, SSF_SOLUTION_SUMMARY, sum);
    put(f, SSF_STAGE_STATS, SsfStageStats{0, 1, 4, 40, 40, 0.01f});
    // Covers the two antennas, the summary and the stage record. Anything added before the epochs
    // has to be written above this line, or the distance falls short of the first epoch.
    head.bytesToFirstEpoch = static_cast<std::int32_t>(std::ftell(f) - after);
    int k = 0;
    for (const Epoch& e : epochs) {
        SsfKinematicEpoch r{};
        // The counter k makes the records differ, so a test can tell which one it was given: the
        // first has 10.0 here, 1500 in value83 and 7 as its reference antenna.
        r.delta[0] = 10.0 + k;
        r.delta[1] = 20.0;
        r.delta[2] = 30.0;
        r.seconds = e.seconds;
        r.rms = e.rms;
        r.precision = e.precision;
        r.svCount = e.svCount;
        // Six values stand for a symmetric 3x3 matrix, packed as xx, xy, yy, xz, yz, zz. The
        // readers expand them to nine.
        const float cov[6] = {1e-4f, 2e-5f, 3e-4f, 4e-5f, 5e-5f, 6e-4f};
        std::memcpy(r.covariance, cov, sizeof cov);
        r.kind = 4;
        r.code = e.code;
        r.value83 = static_cast<std::int16_t>(1500 + k);
        r.referenceAntenna = static_cast<std::int16_t>(7 + k);
        r.roverAntenna = 1;
        put(f, SSF_KINEMATIC_EPOCH, r);
        // The extra record is counted neither in epochCount nor in eventCount, so the head still
        // announces just the positions while the run between them is broken up.
        if (e.recordAfter) {
            SsfEventEpoch between{};
            between.seconds = e.seconds + 1.0;
            put(f, SSF_EVENT_EPOCH, between);
        }
        ++k;
    }
    head.epochCount = static_cast<std::uint32_t>(epochs.size());
    // Taken after the last epoch and before the first event. It is set even when no events follow,
    // so eventCount alone tells that there are none.
    head.eventDistance = static_cast<std::int32_t>(std::ftell(f) - after);
    for (const Event& ev : events) {
        SsfEventEpoch r{};
        // The fields get values that differ from each other, so a reader that mixes two of them up
        // is noticed: 77 is expected back as mark, 3 as kind, 14 as value32 and -16 as value36.
        r.mark2 = ev.number;
        r.mark4 = 77;
        r.mark91 = 3;
        r.seconds = ev.seconds;
        r.value14 = 14;
        r.value16 = -16;
        // The reader splits these five: the first three are expected as the vector, the last two
        // as values, so values[1] of the result is 0.5.
        const double values[5] = {1.0, 2.0, 3.0, 0.25, 0.5};
        std::memcpy(r.values, values, sizeof values);
        const float cov[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
        std::memcpy(r.covariance, cov, sizeof cov);
        r.codes[0] = 5;
        r.codes[1] = 2;
        put(f, SSF_EVENT_EPOCH, r);
    }
    head.eventCount = static_cast<std::uint32_t>(events.size());
    const long end = std::ftell(f);
    std::fseek(f, at, SEEK_SET);
    SsfPointSolution linked{};
    std::fseek(f, at, SEEK_SET);
    // The head is read back for its backward and forward links as they now stand in the file. The
    // rewrite would otherwise replace them with whatever the local copy holds.
    EXPECT_EQ(ckssf_read(f, image, sizeof image, SSF_POINT_SOLUTION, &linked, sizeof linked), 0);
    head.backward = linked.backward;
    head.forward = linked.forward;
    // The read moved the position past the head, and a stream open for update needs a positioning
    // call between reading and writing.
    std::fseek(f, at, SEEK_SET);
    EXPECT_EQ(pfssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &head, sizeof head), 0);
    // Back to the end, so that the next point solution is appended and does not overwrite this
    // one's records.
    std::fseek(f, end, SEEK_SET);
    return at;
}

// Overwrites a 32-bit value of the record starting at offset (data offset within the record).
void patch32(const std::string& path, long record, int offset, std::int32_t value)
{
    // The mode r+b keeps the file's contents; a mode with w would empty it first.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    // The 4 skips the bytes in front of the record's data. In a point solution's head the tests
    // use data offset 84 for the distance to the first epoch, 88 for the epoch count, 92 for the
    // event distance and 96 for the event count.
    std::fseek(f, record + 4 + offset, SEEK_SET);
    // Lowest byte first, whatever the machine's own order: -8 becomes F8 FF FF FF and 0x7FFFFFF0
    // becomes F0 FF FF 7F.
    unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                          static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    std::fwrite(b, 1, 4, f);
    std::fclose(f);
}

// Gives each test its own directory and a fresh log. The tests tell quiet endings from damage by
// whether a module left a line in that log.
class ResultReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_set_file_name(dir.file("ferrix.log").c_str());
        ASSERT_EQ(log_open(LOG_REPLACE | LOG_COMMIT), 0);
        // The position walk keeps its place between calls outside its arguments, so a walk left
        // over from an earlier test has to be dropped.
        position_reset();
    }
    void TearDown() override { log_reset_state(); }

    // Reads the file anew on each call, while the log is still open, so lines must have reached
    // the file by then. A log that is absent or empty gives an empty string.
    std::string log()
    {
        std::stringstream text;
        text << std::ifstream(dir.file("ferrix.log")).rdbuf();
        return text.str();
    }
    // Searches the whole log since SetUp for the module name in brackets. Once it is true it stays
    // true for the rest of the test, so checks for a quiet ending must come before the first
    // damaged file is read.
    bool traced(const char* module) { return log().find(std::string("(") + module + ")") != std::string::npos; }

    // Static solution first, then the point solutions; answers the path.
    std::string makeFile(const std::string& name, const std::vector<Res>& residuals,
                         const std::vector<std::vector<Epoch>>& points, const std::vector<std::vector<Event>>& events,
                         std::vector<long>* heads = nullptr)
    {
        const std::string path = dir.file(name);
        // The mode w+b empties an existing file, which lets the loops below reuse one name for
        // each damaged case.
        std::FILE* f = std::fopen(path.c_str(), "w+b");
        EXPECT_NE(f, nullptr);
        writeFiles(f);
        writeStatic(f, residuals, 8);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The start lies 10 s before the week ends at 604800, so records a few seconds later
            // already fall into week 2001. A point solution without an entry in events gets an
            // empty list.
            const long at = writePoint(f, i == 0 ? "POINT ONE" : "POINT TWO", 2000, 604790.0, points[i],
                                       i < events.size() ? events[i] : std::vector<Event>{});
            if (heads) heads->push_back(at);
        }
        std::fclose(f);
        return path;
    }

    suite_testing::TempDir dir;
};

// The extremes are signed, and each sits apart: -0.030 belongs to satellite 9 and 0.500 to stage
// 3. Statistics that left out a satellite or a stage would miss one of them.
const std::vector<Res> RESIDUALS = {{0, 0.010f, 5, 0}, {0, -0.030f, 9, 0}, {1, 0.020f, 5, 1},
                                    {2, 0.500f, 5, 3}, {3, -0.015f, 5, 0}};
// The epochs are 5 s apart, and the third falls on 604800, which is 0.0 of the next week. The
// largest rms is in the second epoch and the largest precision, 9.0, in the third, so neither is
// found by looking at the first or last record alone.
const std::vector<Epoch> EPOCHS = {
    {604790.0, 0.01, 1.5, 6, 1}, {604795.0, 0.03, 2.0, 7, 1}, {0.0, 0.02, 9.0, 5, 1}, {5.0, 0.015, 1.0, 8, 1}};

// Each point solution gives one set, in file order, and a solution without events still gets its
// set with count 0 and no array. The two file names come from the observation file records at the
// start of the file.
TEST_F(ResultReadersTest, EventsOfEveryPointSolutionWithTheWeekAcrossItsEnd)
{
    const std::string path =
        makeFile("events.ssf", RESIDUALS, {EPOCHS, EPOCHS}, {{{604798.0, 1}, {604799.5, 2}, {3.0, 3}, {4.0, 4}}, {}});
    FerrixSsfEvents* e = ferrix_GetSSFEvents(path.c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->path, path.c_str());
    ASSERT_EQ(e->count, 2);
    const FerrixSsfEventSet& s = e->sets[0];
    EXPECT_STREQ(s.station, "POINT ONE");
    EXPECT_STREQ(s.file1, "/data/session/BASE0010.dat");
    EXPECT_STREQ(s.file2, "/data/session/ROVR0010.dat");
    EXPECT_DOUBLE_EQ(s.reference[2], BASE[2]);
    ASSERT_EQ(s.count, 4);
    // The week steps on at the third event, where the seconds fall from 604799.5 to 3.0, and the
    // fourth must not step again.
    const std::int16_t weeks[] = {2000, 2000, 2001, 2001};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.events[i].time.week, weeks[i]) << i;
        EXPECT_EQ(s.events[i].number, i + 1);
    }
    const FerrixSsfEvent& v = s.events[2];
    EXPECT_DOUBLE_EQ(v.time.seconds, 3.0);
    EXPECT_EQ(v.mark, 77);
    EXPECT_EQ(v.kind, 3);
    EXPECT_EQ(v.value32, 14);
    EXPECT_EQ(v.value36, -16);
    EXPECT_DOUBLE_EQ(v.vector[1], 2.0);
    EXPECT_DOUBLE_EQ(v.values[1], 0.5);
    // The stored 1 to 6 expanded by rows: the second row takes its first element from the stored 2
    // and its last from the stored 5, which makes the matrix symmetric.
    const double cov[9] = {1, 2, 4, 2, 3, 5, 4, 5, 6};
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(v.covariance[i], cov[i]) << i;
    EXPECT_EQ(v.solutionType, 3);  // kind 5
    EXPECT_EQ(v.frequency, 2);
    EXPECT_EQ(e->sets[1].count, 0);
    EXPECT_EQ(e->sets[1].events, nullptr);
    // The result belongs to the caller and is given back with its own release function.
    ferrix_FreeSSFEvents(e);
}

// Separates two reasons for a null result: having no events is normal and leaves no log line,
// while a damaged head is reported.
TEST_F(ResultReadersTest, EventsAbsentOrDamagedGiveNull)
{
    // Point solutions without events, and a file without point solutions.
    EXPECT_EQ(ferrix_GetSSFEvents(makeFile("none.ssf", RESIDUALS, {EPOCHS}, {}).c_str()), nullptr);
    EXPECT_EQ(ferrix_GetSSFEvents(makeFile("static.ssf", RESIDUALS, {}, {}).c_str()), nullptr);
    // Has to stand before the damaged cases, since the log is not emptied between them.
    EXPECT_FALSE(traced("FERRIXRES"));
    // A count far beyond the file, a distance beyond it, a count one too many (meets the end).
    struct Case {
        int offset;
        std::int32_t value;
    } cases[] = {{96, 0x7FFFFFFF}, {92, 0x7FFFFFF0}, {92, -8}, {96, 3}};
    for (const Case& c : cases) {
        std::vector<long> heads;
        // The file is built again for each case, so the damage of one does not carry over. With
        // two events at the very end, a count of 3 makes the third read meet the end of the file.
        const std::string path = makeFile("damaged.ssf", RESIDUALS, {EPOCHS}, {{{1.0, 1}, {2.0, 2}}}, &heads);
        patch32(path, heads[0], c.offset, c.value);
        // One bad record voids the whole result; the events read before it are not handed out.
        EXPECT_EQ(ferrix_GetSSFEvents(path.c_str()), nullptr) << c.offset << " " << c.value;
    }
    // Shows that the damaged files left a line, not that each of them did.
    EXPECT_TRUE(traced("FERRIXRES"));
    EXPECT_EQ(ferrix_GetSSFEvents(dir.file("missing.ssf").c_str()), nullptr);
}

// The flag after the index picks the kind of solution, and each kind counts from 1 on its own.
// With 1 the names are those of the two stations; with 0 they are the solution's name and the
// rover's data file without its directory.
TEST_F(ResultReadersTest, OccupationInfoForBothKindFlags)
{
    const std::string path = makeFile("occ.ssf", RESIDUALS, {EPOCHS}, {});
    char n1[21], n2[21];
    double p1[3], p2[3];
    ASSERT_EQ(ferrix_GetSolutionOccupationInfo(path.c_str(), 1, 1, n1, n2, p1, p2), 0);
    EXPECT_STREQ(n1, "BASE");
    EXPECT_STREQ(n2, "ROVER");
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(p1[i], BASE[i]);
        EXPECT_DOUBLE_EQ(p2[i], BASE[i] + DELTA[i]);
    }
    ASSERT_EQ(ferrix_GetSolutionOccupationInfo(path.c_str(), 1, 0, n1, n2, p1, nullptr), 0);
    EXPECT_STREQ(n1, "POINT ONE");
    EXPECT_STREQ(n2, "ROVR0010.dat");
    EXPECT_DOUBLE_EQ(p1[0], BASE[0]);
    // The buffers still hold "POINT ONE" and 4000000 from the call before, so the empty values
    // checked next prove that a failing call clears them.
    EXPECT_EQ(ferrix_GetSolutionOccupationInfo(path.c_str(), 2, 1, n1, n2, p1, p2), -1);
    EXPECT_STREQ(n1, "");
    EXPECT_EQ(p1[0], 0.0);
}

// The statistics call answers the file position of the first residual, and the cursor starts from
// that position. The statistics cover all five residuals, while the cursor returns those of
// satellite 5 in stages 0 and 1.
TEST_F(ResultReadersTest, ResidualStatisticsAndTheCursorSkippingOtherSatellitesAndKeys)
{
    const std::string path = makeFile("res.ssf", RESIDUALS, {EPOCHS}, {});
    FerrixResidualStats st{};
    const long first = ferrix_GetResidualStats(path.c_str(), 1, 1, &st);
    ASSERT_GT(first, 0);
    EXPECT_EQ(st.count, 5);
    EXPECT_FLOAT_EQ(st.smallest, -0.030f);
    EXPECT_FLOAT_EQ(st.largest, 0.500f);
    EXPECT_EQ(st.lastCode, 6 | (6 << 8));
    EXPECT_EQ(st.lastStage, 1);
    EXPECT_EQ(st.lastKind6, 1);
    EXPECT_EQ(st.start.week, 2000);
    EXPECT_DOUBLE_EQ(st.start.seconds, 3600.0);
    EXPECT_DOUBLE_EQ(st.interval, 15.0);

    std::FILE* f = ferrix_OpenFile(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The start is given by the caller, not read from the solution, so 604790 can be used here to
    // reach the week's end although the solution starts at 3600.
    FerrixResidualCursor* c = ferrix_FirstResidualPosition(f, first, 5, 0, 1, 2000, 604790.0, 15.0);
    ASSERT_NE(c, nullptr);
    struct Want {
        float value;
        std::int16_t week;
        double seconds;
        // Epoch 1 gives 604790 + 15 = 604805, which is 5.0 of week 2001, and epoch 3 gives 604835,
        // which is 35.0. Epoch 2 is left out for its stage 3.
        int key;
    } want[] = {{0.010f, 2000, 604790.0, 0}, {0.020f, 2001, 5.0, 1}, {-0.015f, 2001, 35.0, 0}};
    for (const Want& w : want) {
        FerrixResidual r{};
        ASSERT_EQ(ferrix_NextResidual(&c, &r), c);
        // The comparison above would also hold if both were null.
        ASSERT_NE(c, nullptr);
        EXPECT_DOUBLE_EQ(r.residual, w.value);
        EXPECT_EQ(r.time.week, w.week);
        EXPECT_DOUBLE_EQ(r.time.seconds, w.seconds);
        EXPECT_EQ(r.key, w.key);
    }
    FerrixResidual r{};
    EXPECT_EQ(ferrix_NextResidual(&c, &r), nullptr);  // the station record after the residuals
    EXPECT_EQ(c, nullptr);
    // The ended cursor is now null, and asking again with it must simply answer null.
    EXPECT_EQ(ferrix_NextResidual(&c, &r), nullptr);
    EXPECT_EQ(ferrix_FirstResidualPosition(nullptr, first, 5, 0, 1, 2000, 0.0, 15.0), nullptr);
    EXPECT_EQ(ferrix_CloseFile(f), 0);

    // A solution without residuals, and one that is not there.
    const std::string none = makeFile("nores.ssf", {}, {}, {});
    EXPECT_EQ(ferrix_GetResidualStats(none.c_str(), 1, 1, &st), -1);
    EXPECT_EQ(st.count, 0);
    // Without residuals the minimum keeps the value its search starts from, so callers have to
    // look at the count or the result before they use it.
    EXPECT_EQ(st.smallest, FLT_MAX);
    EXPECT_EQ(ferrix_GetResidualStats(path.c_str(), 3, 1, &st), -1);
}

// The statistics call answers the position of the first epoch, which the cursor then walks from.
// An epoch whose time lies more than a small tolerance before the given start counts as belonging
// to the next week.
TEST_F(ResultReadersTest, QualityStatisticsAndTheQualityCursorWeekRule)
{
    std::vector<Epoch> epochs = EPOCHS;
    epochs[1].code = 9;  // another code than the solution's
    const std::string path = makeFile("ckq.ssf", RESIDUALS, {epochs}, {});
    FerrixCkQualityStats st{};
    const long first = ferrix_GetCKQualityStats(path.c_str(), 1, &st);
    ASSERT_GT(first, 0);
    // The codes 4 and 1 packed with the first in the low byte: 4 + 256 = 260. They match the stage
    // record of the point solution and the epochs' own kind and code.
    EXPECT_EQ(st.lastCode, 4 | (1 << 8));
    EXPECT_EQ(st.otherCode, 1);
    // The 0.03 belongs to the epoch whose code was changed to 9, so such an epoch is counted apart
    // but still takes part in the maxima.
    EXPECT_DOUBLE_EQ(st.largestFirst, 0.03);
    EXPECT_DOUBLE_EQ(st.largestSecond, 9.0);  // the precision of epoch 3 beats every count
    EXPECT_EQ(st.start.week, 2000);

    std::FILE* f = ferrix_OpenFile(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Start times 0.0005 s after the first epoch keep its week; 0.002 s after gain one.
    struct Case {
        double start;
        std::int16_t week;
    } cases[] = {{604790.0005, 2000}, {604790.002, 2001}};
    for (const Case& k : cases) {
        FerrixCkQualityCursor* c = ferrix_FirstCKQualityPosition(f, first, 2000, k.start, 0.0);
        ASSERT_NE(c, nullptr);
        FerrixCkQualityDatum d{};
        ASSERT_EQ(ferrix_NextCKQualityData(&c, &d), c);
        EXPECT_EQ(d.time.week, k.week) << k.start;
        EXPECT_EQ(d.codes[0], 4);
        EXPECT_EQ(d.codes[1], 1);
        EXPECT_DOUBLE_EQ(d.first, 0.01);
        EXPECT_DOUBLE_EQ(d.second, 1.5);
        EXPECT_EQ(d.count, 6);
        // Four epochs were written and one is already read, so three remain.
        int more = 0;
        while (ferrix_NextCKQualityData(&c, &d)) ++more;
        EXPECT_EQ(more, 3);  // the events' and the file's end stop it
        EXPECT_EQ(c, nullptr);
    }
    ferrix_CloseFile(f);

    // An epoch count beyond the file, and one record more than the run holds.
    for (std::int32_t count : {0x40000000, 5}) {
        std::vector<long> heads;
        const std::string damaged = makeFile("ckqbad.ssf", RESIDUALS, {EPOCHS}, {}, &heads);
        patch32(damaged, heads[0], 88, count);
        EXPECT_EQ(ferrix_GetCKQualityStats(damaged.c_str(), 1, &st), -1) << count;
    }
    EXPECT_TRUE(traced("FERRIXRES"));
}

// These queries differ in how they treat a solution that is not there: some answer success with an
// empty or zero value, others -1. The cases fix that difference for each of them.
TEST_F(ResultReadersTest, EphemerisAuxiliaryAntennaAndReceiverQueries)
{
    const std::string path = makeFile("misc.ssf", RESIDUALS, {EPOCHS}, {});
    EXPECT_EQ(ferrix_GetSolutionEphemerisType(path.c_str(), 1, 1), 1);
    EXPECT_EQ(ferrix_GetSolutionEphemerisType(path.c_str(), 4, 1), 0);
    std::int32_t aux[2] = {-1, -1};
    EXPECT_EQ(ferrix_GetAuxSolutionInfo(path.c_str(), 1, 1, aux), 0);
    EXPECT_EQ(aux[0], 1);
    EXPECT_EQ(aux[1], 8);
    // Solution 9 does not exist, yet the call succeeds and sets both values to 0. Callers can't
    // tell this from a solution whose values really are 0.
    EXPECT_EQ(ferrix_GetAuxSolutionInfo(path.c_str(), 9, 1, aux), 0);
    EXPECT_EQ(aux[0], 0);
    EXPECT_EQ(aux[1], 0);
    EXPECT_EQ(ferrix_GetAuxSolutionInfo(path.c_str(), 1, 1, nullptr), -1);

    char text[41];
    struct Antenna {
        int index, kind, n, result;
        const char* name;
    } antennas[] = {{1, 1, 1, 0, "BASE ANTENNA"}, {1, 1, 2, 0, "ROVER ANTENNA"}, {1, 0, 1, 0, "REF ANTENNA"},
                    {1, 0, 3, -1, ""},           {2, 1, 1, 0, ""},              {1, 1, 0, -1, ""}};
    for (const Antenna& a : antennas) {
        // Filled so that an expected empty name shows the call wrote a terminator.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(ferrix_GetStationAntennaModel(path.c_str(), a.index, a.kind, a.n, text), a.result) << a.n;
        EXPECT_STREQ(text, a.name);
    }

    std::int16_t type = -1;
    EXPECT_EQ(ferrix_GetReceiverInfo(path.c_str(), 2, &type, text, sizeof text), 0);
    EXPECT_EQ(type, 23);
    EXPECT_STREQ(text, "Rover receiver");
    // The size includes the terminator: 5 leaves four characters, "Geod".
    EXPECT_EQ(ferrix_GetReceiverInfo(path.c_str(), 1, &type, text, 5), 0);
    EXPECT_STREQ(text, "Geod");
    EXPECT_EQ(ferrix_GetReceiverInfo(path.c_str(), 3, &type, text, sizeof text), -1);
    // The type still held 17 from the call before, so a receiver that is not found resets it.
    EXPECT_EQ(type, 0);
    EXPECT_STREQ(text, "");
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(ferrix_GetReceiverInfo(path.c_str(), 1, &type, text, 0), -1);
    EXPECT_EQ(text[0], 'x');  // size 0: nothing copied

    EXPECT_EQ(ferrix_GetReceiverDatFileName(path.c_str(), 2, text, sizeof text), 0);
    EXPECT_STREQ(text, "/data/session/ROVR0010.dat");
    EXPECT_EQ(ferrix_GetReceiverDatFileName(path.c_str(), 1, text, 8), 0);
    EXPECT_STREQ(text, "/data/s");
    EXPECT_EQ(ferrix_GetReceiverDatFileName(path.c_str(), 3, text, sizeof text), -1);
    EXPECT_STREQ(text, "");
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(ferrix_GetReceiverDatFileName(path.c_str(), 1, text, 0), -1);
    EXPECT_EQ(text[0], 'x');
}

// The flag 1 selects the static solution, whose used spans are satellites 4 and 9. Both release
// functions have to accept null, as callers may pass on a result they did not get.
TEST_F(ResultReadersTest, UsedAndCombinedTrackingThroughTheExports)
{
    const std::string path = makeFile("track.ssf", RESIDUALS, {EPOCHS}, {});
    UsedTracking* t = ferrix_GetUsedTracking(path.c_str(), 1, 1);
    ASSERT_NE(t, nullptr);
    ASSERT_GE(t->count, 2);
    EXPECT_EQ(t->entries[0].satellite, 4);
    EXPECT_EQ(t->entries[1].satellite, 9);
    ferrix_DeleteUsedTracking(t);
    // The point solution has no tracking, and a file that is not there none either.
    EXPECT_EQ(ferrix_GetUsedTracking(path.c_str(), 1, 0), nullptr);
    EXPECT_EQ(ferrix_GetUsedTracking(dir.file("nothing.ssf").c_str(), 1, 1), nullptr);
    ferrix_DeleteUsedTracking(nullptr);
    EXPECT_EQ(ferrix_GetCombinedTracking(dir.file("nothing.ssf").c_str()), nullptr);
    ferrix_DeleteCombinedTracking(nullptr);
}

// position_first chooses the point solution by its number from 1 and returns its first position;
// position_next goes on from there without being told which solution it is in. Every output except
// the time may be null.
TEST_F(ResultReadersTest, PositionWalkWithTheWeekWrapAndCountOne)
{
    const std::string path = makeFile("pos.ssf", RESIDUALS, {EPOCHS, {{100.0, 0.01, 1.0, 5, 1}}}, {});
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    GpsTime t{};
    double scaled = 0, pos[3] = {}, cov[9] = {}, value = 0;
    std::int16_t kind = 0, svs = 0, running = 0, antenna = 0;
    ASSERT_EQ(position_first(f, 1, &t, &scaled, pos, cov, &kind, &svs, &value, &running, &antenna), 0);
    EXPECT_EQ(t.week, 2000);
    EXPECT_DOUBLE_EQ(t.seconds, 604790.0);
    // The stored 1500 is scaled by 1e-6 to 0.0015.
    EXPECT_DOUBLE_EQ(scaled, 1500 * 1e-6);
    EXPECT_DOUBLE_EQ(pos[0], 10.0);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(svs, 6);
    EXPECT_DOUBLE_EQ(value, 0.01);
    EXPECT_EQ(running, 7);
    EXPECT_EQ(antenna, 1);
    const float stored[6] = {1e-4f, 2e-5f, 3e-4f, 4e-5f, 5e-5f, 6e-4f};
    // Maps each of the nine matrix elements to its place among the six stored values; element 2,
    // for example, comes from stored value 3.
    const int at[9] = {0, 1, 3, 1, 2, 4, 3, 4, 5};
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(cov[i], stored[at[i]]) << i;
    const std::int16_t weeks[] = {2000, 2001, 2001};
    for (std::int16_t w : weeks) {
        // The time is passed again to each call and its week checked: 604795 stays in week 2000,
        // and 0.0 and 5.0 are in 2001.
        ASSERT_EQ(position_next(f, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(t.week, w);
    }
    EXPECT_FALSE(traced("SSFQRY"));
    EXPECT_EQ(position_next(f, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    // The second head holds one position: the first call delivers it, the next ends quietly.
    ASSERT_EQ(position_first(f, 2, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(t.seconds, 100.0);
    EXPECT_EQ(position_next(f, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_FALSE(traced("SSFQRY"));
    // A solution that does not exist is logged, unlike a walk that has delivered its last
    // position.
    EXPECT_EQ(position_first(f, 3, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_TRUE(traced("SSFQRY"));
    std::fclose(f);
}

TEST_F(ResultReadersTest, PositionWalkPassesOverOtherRecordsBetweenPositions)
{
    // A record of another kind between two positions is passed over: the walk finds the next
    // position and delivers every one the head announces.
    std::vector<Epoch> epochs = {{100.0, 0.01, 1.0, 5, 1}, {105.0, 0.01, 1.0, 5, 1}, {110.0, 0.01, 1.0, 5, 1}};
    // The other records stand after the first and second positions but not after the last, so the
    // walk has to pass them to reach a position that is still due.
    epochs[0].recordAfter = true;
    epochs[1].recordAfter = true;
    const std::string path = makeFile("between.ssf", RESIDUALS, {epochs}, {});
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    GpsTime t{};
    std::vector<double> seconds;
    ASSERT_EQ(position_first(f, 1, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    seconds.push_back(t.seconds);
    while (position_next(f, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0)
        seconds.push_back(t.seconds);
    EXPECT_EQ(seconds, (std::vector<double>{100.0, 105.0, 110.0}));
    EXPECT_FALSE(traced("SSFQRY"));
    std::fclose(f);
}

TEST_F(ResultReadersTest, PositionWalkRefusesDamagedCountsAndForeignRecords)
{
    // Count 0: nothing to deliver, quietly.
    std::vector<long> heads;
    // The count is patched to 0 although the four epochs are still in the file, so it is the head
    // that decides.
    std::string path = makeFile("pos0.ssf", RESIDUALS, {EPOCHS}, {}, &heads);
    patch32(path, heads[0], 88, 0);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    GpsTime t{};
    EXPECT_EQ(position_first(f, 1, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_FALSE(traced("SSFQRY"));
    std::fclose(f);

    struct Case {
        int offset;
        std::int32_t value;
        bool firstFails;
    } cases[] = {{88, 0x7FFFFFFF, true}, {84, 0x7FFFFFF0, true}, {84, -4, true}, {88, 6, false}};
    for (const Case& c : cases) {
        heads.clear();
        path = makeFile("posbad.ssf", RESIDUALS, {EPOCHS}, {{{1.0, 1}}}, &heads);
        patch32(path, heads[0], c.offset, c.value);
        f = std::fopen(path.c_str(), "rb");
        // The walk of the previous case belongs to a file that is closed by now.
        position_reset();
        const int first =
            position_first(f, 1, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (c.firstFails) {
            EXPECT_EQ(first, -1) << c.offset;
        } else {
            // Six announced, four there: the event record after them fails the fifth.
            ASSERT_EQ(first, 0);
            // Starts at 1 because position_first has already delivered one.
            int delivered = 1;
            while (position_next(f, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0)
                ++delivered;
            EXPECT_EQ(delivered, 4);
        }
        std::fclose(f);
    }
    EXPECT_TRUE(traced("SSFQRY"));
}

}  // namespace resultreaders_test
