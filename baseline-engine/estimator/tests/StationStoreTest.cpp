// The station manager's epoch records in the database's ".mod" work file: the record layout read
// back by an independent struct reader, the moves and the seek over the records, and the file's
// removal with the store.
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/observations/bfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace station_store_test {

// Runs a script and answers its standard output, or an empty string if the process cannot be
// started, which then fails the caller's comparison. The argument is put between single quotes,
// and callers use that to pass several arguments in one string.
std::string run_python(const std::string& script, const std::string& arg)
{
    std::string out;
    if (FILE* p = popen(("/usr/bin/python3 " + script + " '" + arg + "'").c_str(), "r")) {
        // A line longer than the buffer arrives in pieces and is joined again by the appending.
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// Gives each test a newly opened database and a run of two files and ten satellite slots, but no
// store: each test calls stat_create itself after choosing the processing mode, because mode and
// satellite count fix the record layout.
class StationStore : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        OpenNew();
        run = estimator_run_alloc(nullptr);
        ASSERT_NE(run, nullptr);
        run->file_count = 2;
        run->sv_count = 10;  // nine satellites and the closing 33
        run->processing_mode = RUN_MODE_STATIC;
    }
    // The store hangs on the run, so it goes before the run, and both go before the base fixture
    // is torn down. Some tests have no store left at this point, so stat_free has to accept a run
    // whose statistics pointer is null.
    void TearDown() override
    {
        stat_free(run);
        std::free(run);
        McdbTest::TearDown();
    }
    // The name derives from the current database name, so a test that closes the database has to
    // take it beforehand.
    std::string modName() const
    {
        char name[1024];
        mcdb_file_name(mcdb_name(), MCDB_FILE_MOD, name, sizeof name);
        return name;
    }
    static GpsTime at(double seconds) { return GpsTime{2100, {}, seconds}; }
    // Records at 0, 30, 60, ... seconds of the week's day.
    void appendRecords(int n)
    {
        // A failed assertion leaves only this helper, not the test that called it. Record i lies
        // at 86400 + 30 i seconds, so record 3 is at 86490.
        for (int i = 0; i < n; ++i) ASSERT_EQ(stat_append_record(run, at(86400.0 + 30.0 * i)), 0);
    }
    double currentSeconds() const { return stat_get_time(run->statistics->cur_record).seconds; }
    // Writes the independent reader into the fixture's directory and answers its path. Its
    // arguments are the file, the kind ('s' static, anything else kinematic), the number of files
    // and the number of satellites. All offsets are spelled out in little-endian form without
    // padding, so a changed member order or alignment in the C++ structures shows up as different
    // output.
    std::string reader()
    {
        const std::string script = dir.path() + "/modreader.py";
        // The stream is a temporary, so the script is flushed and closed at the end of this
        // statement, before Python opens it.
        std::ofstream(script) << R"(import struct, sys
data = open(sys.argv[1], 'rb').read()
kind, files, svs = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
head = 16 if kind == 's' else 72
block = head + 32 * min(svs, 12)
size = files * block + 16
print('size', size, 'records', len(data) // size, 'rest', len(data) % size)
for r in range(len(data) // size):
    rec = data[r * size:(r + 1) * size]
    week, = struct.unpack_from('<h', rec, 0)
    sec, = struct.unpack_from('<d', rec, 8)
    print('epoch', r, week, '%.3f' % sec)
    for k in range(files):
        b = rec[16 + k * block:16 + (k + 1) * block]
        if kind == 's':
            n, = struct.unpack_from('<H', b, 0)
            print('block', k, n, '%.4f %.4f %.4f' % struct.unpack_from('<3f', b, 4))
        else:
            clk, = struct.unpack_from('<h', b, 0)
            xyz = struct.unpack_from('<3d', b, 8)
            cov = struct.unpack_from('<6f', b, 32)
            q, cp, pp, st = struct.unpack_from('<3fI', b, 56)
            n = st & 15
            print('block', k, clk, '%.3f %.3f %.3f' % xyz, ' '.join('%.2f' % c for c in cov),
                  '%.2f %.2f %.2f' % (q, cp, pp), n, (st >> 4) & 15, (st >> 8) & 15, (st >> 12) & 7)
        for i in range(n):
            sv, fl = b[head + 32 * i], b[head + 32 * i + 1]
            print('sat', k, i, sv, fl, '%.1f %.1f %.1f' % struct.unpack_from('<3d', b, head + 32 * i + 8))
)";
        return script;
    }
    EstimatorRun* run = nullptr;
};

// Fills the blocks of the current record first and appends afterwards: the append stamps the time
// and stores what the record holds at that moment.
TEST_F(StationStore, StaticRecordOfTwoFilesAndNineSatellitesReadsBackByStruct)
{
    ASSERT_NE(stat_create(run, 4), nullptr);
    StationEpochStore* s = run->statistics;
    // A static block has a 16-byte head and 32 bytes for each of the ten satellites, 336 in all;
    // two blocks and the 16 bytes with week and seconds make 688.
    EXPECT_EQ(s->block_size, 16 + 10 * 32);
    EXPECT_EQ(s->record_size, 688u);
    // Before the first append no record is current, which is index -1.
    EXPECT_EQ(s->record_index, -1);
    EXPECT_EQ(s->record_file->name, modName());

    // One record: tides on both stations, three satellites at the base, one at the rover; the
    // satellite found again takes no new entry and one without a position none at all.
    stat_put_static_block(stat_block(s, s->cur_record, 0), StatStaticBlock{0, {0.0125f, -0.25f, 0.5f}});
    // The head goes in with a satellite count of 0 before any entry is made. The entries then
    // raise the count, to 2 and 1 in the output below; a head put afterwards would set it back.
    stat_put_static_block(stat_block(s, s->cur_record, 1), StatStaticBlock{0, {-0.0625f, 0.125f, 0.0f}});
    const double p5[3] = {15600e3, 7540e3, 20140e3}, p12[3] = {-1.5e7, 2.0e7, 1.0e6};
    // The answer is the entry's index within the station's block, counted from 0 for each station
    // separately, so satellite 12 is entry 1 at the base and entry 0 at the rover.
    EXPECT_EQ(stat_sat_entry(run, 0, 5, p5), 0);
    EXPECT_EQ(stat_sat_entry(run, 0, 12, p12), 1);
    EXPECT_EQ(stat_sat_entry(run, 0, 5, nullptr), 0);
    EXPECT_EQ(stat_sat_entry(run, 0, 7, nullptr), -1);
    EXPECT_EQ(stat_sat_entry(run, 1, 12, p12), 0);
    ASSERT_EQ(stat_append_record(run, at(3600.5)), 0);
    // The reader is another process and can only see what has left this one's buffers.
    ASSERT_EQ(stat_flush(run), 0);

    // The quotes inside the string close and reopen those of run_python: the shell sees 'name' s 2
    // '10', which is four separate arguments to the script.
    EXPECT_EQ(run_python(reader(), modName() + "' s 2 '10"),
              "size 688 records 1 rest 0\n"
              "epoch 0 2100 3600.500\n"
              "block 0 2 0.0125 -0.2500 0.5000\n"
              "sat 0 0 5 1 15600000.0 7540000.0 20140000.0\n"
              "sat 0 1 12 1 -15000000.0 20000000.0 1000000.0\n"
              "block 1 1 -0.0625 0.1250 0.0000\n"
              "sat 1 0 12 1 -15000000.0 20000000.0 1000000.0\n");
}

// The kinematic head is longer, with clock, position, six covariance terms, three quality figures
// and a packed status word, and its satellite count lives in the low four bits of that word.
TEST_F(StationStore, KinematicRecordReadsBackByStruct)
{
    run->processing_mode = RUN_MODE_KINEMATIC;
    run->sv_count = 14;  // entries stop at twelve
    ASSERT_NE(stat_create(run, 2), nullptr);
    StationEpochStore* s = run->statistics;
    // Fourteen satellites are cut to twelve entries: 72 + 384 = 456 bytes a block, and 928 for the
    // record.
    EXPECT_EQ(s->block_size, 72 + 12 * 32);
    EXPECT_EQ(s->record_size, 2u * 456u + 16u);
    // The clock of -2.5 microseconds is stored as -3. The floats are binary fractions that are
    // held exactly, so the printed text is predictable: -0.125 is a tie at two decimals and Python
    // prints it as -0.12.
    StatKinematicBlock k{stat_clock_microseconds(-2.5e-6),
                         {-3957199.123, 3310199.456, 3737711.789},
                         {0.25f, 0.0f, 0.5f, -0.125f, 0.0625f, 1.0f},
                         0.75f,
                         1.5f,
                         2.25f,
                         stat_pack_status(0, 7, 8, 3)};
    stat_put_kinematic_block(stat_block(s, s->cur_record, 1), k);
    const double p[3] = {1.0, 2.0, 3.0};
    // Satellites 1 to 12 take entries 0 to 11; the thirteenth finds the block full and gets -1,
    // without disturbing the others.
    for (std::uint8_t sv = 1; sv <= 13; ++sv) EXPECT_EQ(stat_sat_entry(run, 1, sv, p), sv <= 12 ? sv - 1 : -1);
    ASSERT_EQ(stat_append_record(run, at(100.0)), 0);
    ASSERT_EQ(stat_flush(run), 0);
    const std::string out = run_python(reader(), modName() + "' k 2 '14");
    // Only station 1 was filled, so the output is searched for its lines and not compared as a
    // whole.
    EXPECT_NE(out.find("size 928 records 1 rest 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("block 1 -3 -3957199.123 3310199.456 3737711.789 0.25 0.00 0.50 -0.12 0.06 1.00 "
                       "0.75 1.50 2.25 12 7 8 3\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("sat 1 11 12 1 1.0 2.0 3.0\n"), std::string::npos) << out;
    // The append leaves the contents of the current record in memory, where they can still be
    // read.
    EXPECT_EQ(stat_get_kinematic_block(stat_block(s, s->cur_record, 1)).position[2], 3737711.789);
}

TEST_F(StationStore, ClockMicrosecondsRoundHalvesAwayFromZeroAndHoldTheRange)
{
    // The result is a 16-bit number of microseconds. One second would be 1000000, far outside it,
    // and is held at 32767 or -32768 instead of wrapping round.
    const struct {
        double seconds;
        std::int16_t us;
    } cases[] = {{2.5e-6, 3}, {-2.5e-6, -3}, {1.49e-6, 1}, {-0.4e-6, 0}, {1.0, 32767}, {-1.0, -32768}, {0.0, 0}};
    for (const auto& c : cases) EXPECT_EQ(stat_clock_microseconds(c.seconds), c.us) << c.seconds;
}

TEST_F(StationStore, MovesWalkTheRecordsAndStopAtTheEnds)
{
    ASSERT_NE(stat_create(run, 5), nullptr);
    EXPECT_EQ(stat_move(run, STAT_FIRST), -1);  // no records yet
    appendRecords(4);
    StationEpochStore* s = run->statistics;
    // The index is set by hand here and below, to test starting points that the moves themselves
    // do not leave behind.
    s->record_index = -1;
    ASSERT_EQ(stat_move(run, STAT_NEXT), 0);  // from before the first: record 1
    EXPECT_EQ(s->record_index, 1);
    EXPECT_DOUBLE_EQ(currentSeconds(), 86430.0);
    ASSERT_EQ(stat_move(run, STAT_LAST), 0);
    EXPECT_EQ(s->record_index, 3);
    // A refused move keeps the index, so a loop over the records can end on -1 and still stand on
    // the last one.
    EXPECT_EQ(stat_move(run, STAT_NEXT), -1);
    EXPECT_EQ(s->record_index, 3);
    // An index of 9 counts as the last record, 3, and one step back is 2.
    s->record_index = 9;  // beyond the end: previous gives the one before the last
    ASSERT_EQ(stat_move(run, STAT_PREVIOUS), 0);
    EXPECT_EQ(s->record_index, 2);
    ASSERT_EQ(stat_move(run, STAT_FIRST), 0);
    // Standing on record 0 there is nothing before it, and a move code that is not known is
    // refused in the same way.
    EXPECT_EQ(stat_move(run, STAT_PREVIOUS), -1);
    EXPECT_EQ(stat_move(run, 7), -1);
}

// The store is created with 0 and still takes fifty records, so that argument sets no limit on
// them.
TEST_F(StationStore, SeekFindsEveryRecordIncludingTheEnds)
{
    ASSERT_NE(stat_create(run, 0), nullptr);
    appendRecords(50);
    StationEpochStore* s = run->statistics;
    // Both ends, their neighbours and one record inside. The order matters for the check after the
    // loop: 48 is current when 49 is sought.
    for (int j : {0, 1, 17, 48, 49}) {
        ASSERT_EQ(stat_seek_record(run, at(86400.0 + 30.0 * j)), 0) << j;
        EXPECT_EQ(s->record_index, j);
        EXPECT_DOUBLE_EQ(currentSeconds(), 86400.0 + 30.0 * j);
    }
    // The previous record takes the one current before the seek.
    EXPECT_DOUBLE_EQ(stat_get_time(s->prev_record).seconds, 86400.0 + 30.0 * 48);
    // One interval outside either end: 86370 lies before the first record and 87900 after the last
    // at 87870.
    EXPECT_EQ(stat_seek_record(run, at(86400.0 - 30.0)), -1);
    EXPECT_EQ(stat_seek_record(run, at(86400.0 + 30.0 * 50)), -1);
    EXPECT_EQ(stat_seek_record(run, at(86415.0)), -1) << "a time between records is no record";
}

// With a single record the first and the last are the same, so the search starts with a range that
// is already at its narrowest; it must find that record and must also end when the time is later.
TEST_F(StationStore, SeekWithOneRecordStartsAtIt)
{
    ASSERT_NE(stat_create(run, 1), nullptr);
    appendRecords(1);
    ASSERT_EQ(stat_seek_record(run, at(86400.0)), 0);
    EXPECT_EQ(run->statistics->record_index, 0);
    EXPECT_EQ(stat_seek_record(run, at(86430.0)), -1);
}

TEST_F(StationStore, FreeRemovesTheFileAndWithoutADatabaseThereIsNoStore)
{
    ASSERT_NE(stat_create(run, 3), nullptr);
    appendRecords(3);
    ASSERT_EQ(stat_flush(run), 0);
    // Kept in a variable so that both checks look at the same path, whatever happens to the store
    // in between.
    const std::string name = modName();
    EXPECT_TRUE(mcdb_test::Exists(name));
    stat_free(run);
    EXPECT_EQ(run->statistics, nullptr);
    EXPECT_FALSE(mcdb_test::Exists(name));

    // With no database open there is no name to build the work file from: stat_create answers null
    // and leaves the run without a store, as TearDown then finds it.
    mcdb_close();
    EXPECT_EQ(stat_create(run, 3), nullptr);
    EXPECT_EQ(run->statistics, nullptr);
}

// The antenna terms and the baseline length need no database.
class StationModels : public ::testing::Test {
protected:
    // Two zeroed files and a vector of nine parameters, enough for two groups of three with room
    // to spare. Zero in a file's parameter field means that nothing is estimated for it.
    void SetUp() override
    {
        run = estimator_run_alloc(nullptr);
        ASSERT_NE(run, nullptr);
        run->file_count = 2;
        run->files = static_cast<RunFile*>(std::calloc(2, sizeof(RunFile)));
        ASSERT_EQ(mmalloc(9, 1, 1, &params), 0);
        // The run only borrows the vector; the fixture keeps the owning pointer and frees it in
        // TearDown.
        run->lsq_params = params;
    }
    void TearDown() override
    {
        // Most tests never allocate these vectors, so the pointers are still null from calloc and
        // mfree has to take that.
        for (int k = 0; k < 2; ++k) mfree(&run->files[k].apriori_vector);
        std::free(run->files);
        mfree(&params);
        std::free(run);
    }
    EstimatorRun* run = nullptr;
    EngineMatrix* params = nullptr;
};

// Parameter numbers count from 1 and matrix rows from 0, so parameter 4 is read from row 3. The
// partials come in the order zenith angle, azimuth, product; there is no constant term, which
// leaves three coefficients for orders one and one.
TEST_F(StationModels, CalibratedAntennaOfOrdersOneAndOneHasPartialsZAzAndTheirProduct)
{
    run->antcal_azimuth_order = 1;
    run->antcal_elevation_order = 1;
    run->antcal_coef_count = 3;
    run->files[1].antcal_param = 4;  // parameters 4 to 6
    params->row[3][0] = 0.002;
    params->row[4][0] = -0.001;
    params->row[5][0] = 0.0005;
    // The model works with the zenith angle: an elevation of 0.4 gives z = 1.1708, and the term
    // becomes 0.0023416 - 0.0007 + 0.0004098 = 0.0020514.
    const double az = 0.7, el = 0.4, z = M_PI / 2 - el;
    double term = 0.0, partials[3] = {};
    ASSERT_EQ(stat_antenna_term(run, 1, az, el, &term, partials), 0);
    EXPECT_DOUBLE_EQ(partials[0], z);
    EXPECT_DOUBLE_EQ(partials[1], az);
    EXPECT_DOUBLE_EQ(partials[2], az * z);
    EXPECT_DOUBLE_EQ(term, 0.002 * z - 0.001 * az + 0.0005 * az * z);

    // The antenna turned by 90 degrees: the azimuth seen by the antenna is 90 degrees less, and
    // one that falls below -180 degrees wraps round.
    run->antenna_orientation[0] = 90;
    ASSERT_EQ(stat_antenna_term(run, 1, az, el, &term, partials), 0);
    // 0.7 - 1.5708 = -0.8708 needs no wrapping. The next case gives -3.5708, below -pi, and comes
    // back as 2.7124.
    EXPECT_NEAR(partials[1], az - M_PI / 2, 1e-12);
    ASSERT_EQ(stat_antenna_term(run, 1, -2.0, el, &term, partials), 0);
    EXPECT_NEAR(partials[1], -2.0 - M_PI / 2 + 2 * M_PI, 1e-12);
}

TEST(StationAntenna, FinalFrequencyCombinesTheTwoVariations)
{
    // The sign is reversed throughout. Code 4 takes the difference, -(0.003 - 0.005) = +0.002,
    // code 5 the sum, -0.008, and codes outside 1, 2, 4 and 5 give no correction.
    const struct {
        int frequency;
        double term;
    } cases[] = {{1, -0.003}, {2, -0.005}, {4, -(0.003 - 0.005)}, {5, -(0.003 + 0.005)}, {3, 0.0}, {6, 0.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(stat_antenna_combination(c.frequency, 0.003, 0.005), c.term) << c.frequency;
}

TEST_F(StationModels, BaselineLengthFromParametersOrAprioriAndTheLargestKept)
{
    // The vectors are handed to the files, and TearDown frees them from there.
    for (int k = 0; k < 2; ++k) ASSERT_EQ(mmalloc(3, 1, 1, &run->files[k].apriori_vector), 0);
    const double base[3] = {-3957199.0, 3310199.0, 3737711.0};
    for (int c = 0; c < 3; ++c) run->files[0].apriori_vector->row[c][0] = base[c];
    for (int c = 0; c < 3; ++c) run->files[1].apriori_vector->row[c][0] = base[c] + 1e6;  // not used
    // A position parameter above 0 sends the rover to the parameter vector, rows 0 to 2, and past
    // its a priori vector, which is a thousand kilometres off in each axis so that a mix-up cannot
    // go unnoticed. The base has none and uses its a priori values. The difference of 3000, 4000
    // and 0 makes 5000.
    run->files[1].position_param = 1;
    params->row[0][0] = base[0] + 3000.0;
    params->row[1][0] = base[1] + 4000.0;
    params->row[2][0] = base[2];
    RunBaseline b{};
    b.base_file = &run->files[0];
    b.rover_file = &run->files[1];
    // The run's maximum only grows: 9000 survives a baseline of 5000, and from 0 it rises to 5000.
    run->max_baseline_length = 9000.0;
    stat_baseline_length(run, &b);
    EXPECT_DOUBLE_EQ(b.apriori_length, 5000.0);
    EXPECT_DOUBLE_EQ(run->max_baseline_length, 9000.0);
    run->max_baseline_length = 0.0;
    stat_baseline_length(run, &b);
    EXPECT_DOUBLE_EQ(run->max_baseline_length, 5000.0);

    // Neither station estimated, or one file absent: the length stays.
    run->files[1].position_param = 0;
    // A length can never be negative, so -1 shows whether the function wrote to the field.
    b.apriori_length = -1.0;
    stat_baseline_length(run, &b);
    EXPECT_DOUBLE_EQ(b.apriori_length, -1.0);
    run->files[1].position_param = 1;
    b.base_file = nullptr;
    stat_baseline_length(run, &b);
    EXPECT_DOUBLE_EQ(b.apriori_length, -1.0);
}

TEST_F(StationStore, RoverQualityTakesTheObservableWithTheSmallestMeanSquare)
{
    run->processing_mode = RUN_MODE_KINEMATIC;
    // This fixture's run has no file array of its own, so the test allocates one and must free it
    // at the end.
    run->files = static_cast<RunFile*>(std::calloc(2, sizeof(RunFile)));
    ASSERT_NE(stat_create(run, 2), nullptr);
    appendRecords(1);
    RunBaseline b{};
    b.base_file = &run->files[0];
    b.rover_file = &run->files[1];
    b.observable_count = 3;
    b.observables[0] = RunObservable{{OBSKIND_CODE, COMB_L1}};
    // The choice goes by the sum of squares over the count: 0.25 for the code and 0.0004 for the
    // wide lane, which wins with a quality of 0.02, the root of its mean square.
    b.observables[0].epoch_sum_sq = 8 * 0.25, b.observables[0].epoch_count = 8;
    b.observables[1] = RunObservable{{OBSKIND_PHASE, COMB_WIDE_LANE}};
    b.observables[1].epoch_sum_sq = 6 * 0.0004, b.observables[1].epoch_count = 6, b.observables[1].fixed_sv_count = 3;
    // A count of 0 has to exclude the observable; its sum of 0 would otherwise look like the best
    // one.
    b.observables[2] = RunObservable{{OBSKIND_PHASE, COMB_L2}};  // no residuals at the epoch
    ASSERT_EQ(stat_rover_quality(run, &b), 0);
    // Moving to the record replaces the current one with what the file holds, so the checks below
    // prove that the quality was written and not just set in memory.
    ASSERT_EQ(stat_move(run, STAT_FIRST), 0);  // as written
    StatKinematicBlock k = stat_get_kinematic_block(stat_block(run->statistics, run->statistics->cur_record, 1));
    EXPECT_FLOAT_EQ(k.quality, 0.02f);
    // The parts are no satellite entries, the 6 residuals of the chosen observable, class 8 and
    // its combination.
    EXPECT_EQ(k.status, stat_pack_status(0, 6, 8, COMB_WIDE_LANE));
    EXPECT_EQ(run->statistics->quality_epochs, 1);

    b.observables[1].fixed_sv_count = 2;  // fewer than three fixed: class 5
    ASSERT_EQ(stat_rover_quality(run, &b), 0);
    k = stat_get_kinematic_block(stat_block(run->statistics, run->statistics->cur_record, 1));
    EXPECT_EQ(k.status, stat_pack_status(0, 6, 5, COMB_WIDE_LANE));

    for (auto& o : b.observables) o.epoch_count = 0;  // nothing at the epoch: quality 0, class cleared
    ASSERT_EQ(stat_rover_quality(run, &b), 0);
    k = stat_get_kinematic_block(stat_block(run->statistics, run->statistics->cur_record, 1));
    EXPECT_EQ(k.quality, 0.0f);
    EXPECT_EQ(k.status, 0u);
    // Three calls have been made and the count is 2: an epoch without residuals is not counted.
    EXPECT_EQ(run->statistics->quality_epochs, 2);
    // The store goes first, then the files. The pointer is cleared because the run lives on until
    // TearDown, where stat_free finds no store.
    stat_free(run);
    std::free(run->files);
    run->files = nullptr;
}

TEST_F(StationModels, PositionPrecisionScalesTheVariancesByTheSmallestMeanCofactor)
{
    EngineMatrix* cov = nullptr;
    ASSERT_EQ(mmalloc(6, 6, 2, &cov), 0);
    run->lsq_covariance = cov;
    // Parameters 4 to 6 are rows 3 to 5, so the rover's variances add up to 0.06.
    for (int p = 3; p < 6; ++p) cov->row[p][p] = 0.01 * (p - 2);  // rover 0.01 + 0.02 + 0.03
    run->files[1].position_param = 4;
    RunBaseline b{};
    b.observable_count = 2;
    // The factor is the reciprocal of the smallest mean cofactor: 40 / 10 = 4 and 20 / 10 = 2, so
    // the second observable decides. With the interval factor of 2 for 30 seconds the result is
    // the root of 0.06, about 0.245.
    b.observables[0].n_obs = 10, b.observables[0].cofactor_sum = 40.0;  // mean 4
    b.observables[1].n_obs = 10, b.observables[1].cofactor_sum = 20.0;  // mean 2: f = 1/2
    run->baselines = &b;
    run->baseline_count = 1;
    run->processing_mode = RUN_MODE_STATIC;
    run->epoch_interval = 30.0;
    EXPECT_EQ(stat_position_precision(run), 0);
    EXPECT_DOUBLE_EQ(run->files[1].epoch_max, std::sqrt(0.5 * 2.0 * 0.06));
    EXPECT_DOUBLE_EQ(run->files[0].epoch_max, 0.0);  // not estimated

    // Kinematic: only observables with residuals at the epoch, no interval factor, the largest kept.
    run->processing_mode = RUN_MODE_KINEMATIC;
    // Now only the first observable has a residual at the epoch, so its mean of 4 counts although
    // the other is smaller: the root of 0.06 / 4 is about 0.122.
    b.observables[0].epoch_count = 1;
    // Without this reset the larger static value of 0.245 would be kept and hide the kinematic
    // result.
    run->files[1].epoch_max = 0.0;
    EXPECT_EQ(stat_position_precision(run), 0);
    EXPECT_DOUBLE_EQ(run->files[1].epoch_max, std::sqrt(0.25 * 0.06));
    // The baseline is a local variable and the covariance belongs to this test, so the run lets go
    // of both before they end.
    run->baselines = nullptr;
    run->lsq_covariance = nullptr;
    mfree(&cov);
}

} // namespace station_store_test
