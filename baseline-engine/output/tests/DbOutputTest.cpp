// The solution database output: its blocks decoded by Python's struct module from a fixture run
// record (two stations, one vector, three observable groups, written and unwritten ambiguity spans,
// two zenith delays), the statistics against scipy, and a solution stored and read back.
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/output/dbout.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace db_output_test {

// Runs the Python program with the bytes in the file "blocks.bin" and answers what it prints.
std::vector<double> python(const suite_testing::TempDir& dir, const std::vector<std::uint8_t>& bytes,
                           const std::string& program)
{
    const std::string data = dir.write("blocks.bin", std::string(bytes.begin(), bytes.end()));
    // The prelude binds the file's content to b, so a program passed in only has to unpack from b
    // and print. With no bytes, b is empty and the program can ignore it, as the scipy one does.
    const std::string script = dir.write(
        "decode.py", "import struct, sys, warnings\nwarnings.simplefilter('ignore')\nb = open(sys.argv[1], 'rb').read()\n" +
                         program);
    std::string out;
    // A pipe that cannot be opened leaves out empty and the answer without values, so callers
    // assert the number of values before they index into it.
    if (FILE* p = popen(("/usr/bin/python3 " + script + " " + data).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // pclose gives the child's wait status, which is nonzero when the script raises, for
        // example when unpack_from runs past the end of b.
        EXPECT_EQ(pclose(p), 0) << "python failed";
    }
    std::istringstream in(out);
    std::vector<double> values;
    // Reading stops at the first word that is not a number. Python prints a double with enough
    // digits to read back as the same value, which lets the fields be compared with EXPECT_EQ.
    for (double v; in >> v;) values.push_back(v);
    return values;
}

// The fixture run record: station 1 (file 11) held as the reference, station 2 (file 12) with
// coordinates and two zenith delays, one vector between them.
class DbOutput : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        estimator_seams_reset();
        auto_control_t controls{};
        init_default_controls(&controls);
        controls.RefVarTest = 2;
        // The two confidence levels come back in SummaryBlockAgainstScipy: 0.95 gives the
        // chi-square quantile at 1 - (1 - 0.95) / 2 = 0.975 and 0.99 the F quantile, both with the
        // 120 degrees of freedom set below.
        controls.RefVarConfidenceLevel = 0.95f;
        controls.RatioTest = 2;
        controls.RatioConfidenceLevel = 0.99f;
        controls.TropoModel = 2;
        controls.ElevationMask = 13;
        run = estimator_run_alloc(&controls);
        // The span is 90000 - 86400 = 3600 s, which the rover's two zenith intervals of 1800 s
        // fill exactly.
        run->span_start = GpsTime{1320, {}, 86400.0};
        run->span_end = GpsTime{1320, {}, 90000.0};
        run->epoch_interval = 30.0;
        run->processing_mode = RUN_MODE_STATIC;
        run->solution_type = 8;
        run->differencing = 5;
        run->reference_file_id = 11;
        run->reference_position_type = 184;
        run->apost_variance = 1.3;
        run->dof = 120;
        run->fix_ratio = 4.5;
        // The summary block is expected to list 3, 8 and 11 in this order; 40 and 33 are here to
        // be left out.
        static const std::uint8_t svs[] = {3, 40, 8, 11, 33};
        run->sv_list = static_cast<std::uint8_t*>(std::malloc(sizeof svs));
        std::memcpy(run->sv_list, svs, sizeof svs);
        run->sv_count = sizeof svs;

        run->file_count = 2;
        // The zeroed memory matters: files[0] keeps position_param 0, so it has no estimated
        // coordinates and the output takes its a priori position.
        run->files = static_cast<RunFile*>(std::calloc(2, sizeof(RunFile)));
        for (int f = 0; f < 2; ++f) {
            RunFile& file = run->files[f];
            file.file_id = static_cast<std::uint32_t>(11 + f);
            file.span_start = run->span_start;
            file.span_end = run->span_end;
            mmalloc(5, 1, 1, &file.apriori_vector);
            mmalloc(5, 5, 2, &file.apriori_covariance);
            // Station 1 gets -3900000, -3899000 and -3898000, and station 2 the same plus 50, so a
            // mix-up of files or axes changes the compared values.
            for (int k = 0; k < 3; ++k) file.apriori_vector->row[k][0] = -3900000.0 + 1000.0 * k + 50.0 * f;
        }
        // The two maxima differ so that the summary's last float shows which one was taken: 0.012
        // is expected, the larger.
        run->files[0].epoch_max = 0.004;
        run->files[1].epoch_max = 0.012;
        RunFile& rover = run->files[1];
        // Parameter numbers count from 1. Number 1 puts the rover's coordinates in rows 0 to 2 of
        // the solution, and 4 with two intervals puts its zenith delays in rows 3 and 4, which
        // uses up the five parameters.
        rover.position_param = 1;
        rover.tropo_param = 4;
        rover.tropo_interval_count = 2;
        rover.tropo_interval_length = 1800.0;

        run->lsq = lsq_create(1, 5, 11, 3, 0, 0, 0, 0.95, 3.5);
        run->lsq_params = lsq_matrix(run->lsq, 1);
        run->lsq_covariance = lsq_matrix(run->lsq, 3);
        mfill(run->lsq_params, 5, 1, 1, 0.0);
        mfill(run->lsq_covariance, 5, 5, 1, 0.0);
        const double estimate[5] = {-3899950.125, 3310000.25, 3737000.5, 0.0123, -0.0045};
        for (int i = 0; i < 5; ++i) {
            run->lsq_params->row[i][0] = estimate[i];
            // The matrix is symmetric, and no two values in the upper triangle of the coordinate
            // block are equal: the diagonal is 1e-6, 2e-6, 3e-6, while [0][1] is 5e-8, [0][2]
            // about 3.3e-8 and [1][2] 2.5e-8. A wrong index therefore shows.
            for (int j = 0; j < 5; ++j) run->lsq_covariance->row[i][j] = i == j ? 1e-6 * (i + 1) : 1e-7 / (1 + i + j);
        }

        run->baseline_count = 1;
        // calloc zeroes the fields not set here and lets SeventhCodeIsLeftOut grow the array with
        // realloc.
        run->baselines = static_cast<RunBaseline*>(std::calloc(1, sizeof(RunBaseline)));
        RunBaseline& b = run->baselines[0];
        // These point into run->files, so that array must stay where it is while the baseline is
        // in use.
        b.base_file = &run->files[0];
        b.rover_file = &run->files[1];
        b.reference_sv = 8;
        b.observable_count = 3;
        auto group = [&b](int i, std::uint8_t kind, std::uint8_t comb, std::uint32_t flags, int n, int edited, double sum) {
            RunObservable& o = b.observables[i];
            o.observable[0] = kind;
            o.observable[1] = comb;
            o.obs_param_flags = flags;
            o.n_obs = n;
            o.n_edited = edited;
            o.residual_sum_sq = sum;
            o.cycle_length = 0.19029367279836487;
        };
        // The summary turns the sum of squares into an rms: sqrt(0.0144 / 400) = 0.006 for this
        // group. The next group has observations too, but its combination keeps it out of the
        // statistics.
        group(0, OBSKIND_PHASE, COMB_L1, PARAM_COORDINATES | PARAM_AMBIGUITIES, 400, 3, 0.0144);
        group(1, OBSKIND_PHASE, COMB_IONO_RESIDUAL, PARAM_IONOSPHERE, 300, 0, 0.09);
        group(2, OBSKIND_CODE, COMB_L1, PARAM_COORDINATES, 380, 5, 38.0);

        // Three spans: one written, one not written, one written under an entry marked '!'.
        estimator_seams().amb_spans = [](const EstimatorRun*, const RunBaseline*, std::int16_t index,
                                         std::vector<AmbiguitySpanRecord>* out) -> std::int16_t {
            // Observable indexes other than 0 get success and no spans, so the ambiguities belong
            // to the first group alone.
            if (index != 0) return 0;
            AmbiguitySpanRecord a{};
            a.satellite = 3;
            a.sv_code = 36;
            a.start = GpsTime{1320, {}, 86400.0};
            a.end = GpsTime{1320, {}, 88200.0};
            a.written = 1;
            a.fixed = 1;
            // The value is given as a length of 12 cycles, and the output divides by the cycle
            // length, so 12.0 is expected in the block. The variance is divided by the square of
            // that length.
            a.value = 0.19029367279836487 * 12.0;
            a.variance = 0.0001;
            a.ratio = 6.25;
            out->push_back(a);
            AmbiguitySpanRecord b = a;
            b.written = 0;
            out->push_back(b);
            AmbiguitySpanRecord c = a;
            // The character '!' has the code 33, the same number that closes sv_list. The copy
            // keeps written at 1, so the satellite field alone has to keep this span out of the
            // count.
            c.satellite = '!';
            out->push_back(c);
            return 0;
        };
    }
    void TearDown() override
    {
        estimator_run_free(run);
        estimator_seams_reset();
        McdbTest::TearDown();
    }
    EstimatorRun* run = nullptr;
};

TEST_F(DbOutput, BlocksDecodeFieldByField)
{
    // Two stations give 2 * 3 / 2 = 3 covariance blocks, since a pair is stored once and a station
    // is also paired with itself. One of the three spans counts as an ambiguity, and the zenith
    // delays are the rover's two intervals.
    const DboutCounts counts = dbout_block_counts(run);
    EXPECT_EQ(counts.stations, 2);
    EXPECT_EQ(counts.vectors, 1);
    EXPECT_EQ(counts.covariance_blocks, 3);
    EXPECT_EQ(counts.ambiguities, 1);
    EXPECT_EQ(counts.zenith_delays, 2);

    std::uint8_t stations[2][DBOUT_STATION_BYTES];
    std::uint8_t vectors[1][DBOUT_VECTOR_BYTES];
    std::uint8_t blocks[3][DBOUT_COVARIANCE_BYTES];
    std::uint8_t ambiguities[1][DBOUT_AMBIGUITY_BYTES];
    std::uint8_t zenith[2][DBOUT_ZENITH_BYTES];
    // These are ASSERTs because the buffers start uninitialised and are then copied whole: a lower
    // count would send undefined bytes to the decoder.
    ASSERT_EQ(dbout_station_blocks(run, stations), 2);
    ASSERT_EQ(dbout_vector_blocks(run, vectors), 1);
    ASSERT_EQ(dbout_covariance_blocks(run, blocks), 3);
    ASSERT_EQ(dbout_ambiguity_blocks(run, ambiguities), 1);
    ASSERT_EQ(dbout_zenith_blocks(run, zenith), 2);
    std::vector<std::uint8_t> bytes;
    auto append = [&bytes](const void* p, std::size_t n) {
        const auto* c = static_cast<const std::uint8_t*>(p);
        bytes.insert(bytes.end(), c, c + n);
    };
    append(stations, sizeof stations);
    append(vectors, sizeof vectors);
    append(blocks, sizeof blocks);
    append(ambiguities, sizeof ambiguities);
    append(zenith, sizeof zenith);
    // The '<' formats read little-endian without implied alignment, so the padding is spelled out
    // as x. The strides 104, 104, 72, 72 and 56 are written as numbers and not taken from the
    // DBOUT constants; the last line prints 1 when they add up to the 712 bytes passed in.
    const std::vector<double> v = python(dir, bytes,
                                         "o = 0\n"
                                         "for s in range(2):\n"
                                         "    print(*struct.unpack_from('<Ih2x3d9d', b, o)); o += 104\n"
                                         "print(*struct.unpack_from('<II3d9d', b, o)); o += 104\n"
                                         "for k in range(3):\n"
                                         "    print(*struct.unpack_from('<9d', b, o)); o += 72\n"
                                         "print(*struct.unpack_from('<h2xIIBB2xh6xdh6xdddd', b, o)); o += 72\n"
                                         "for k in range(2):\n"
                                         "    print(*struct.unpack_from('<IIh6xdh6xddd', b, o)); o += 56\n"
                                         "print(int(o == len(b)))\n");
    // The terms follow the order of printing, which gives the offsets used below: stations at 0
    // and 14, the vector at 28, covariance blocks at 42, 51 and 60, the ambiguity at 69, zenith
    // delays at 81 and 89, and the size check last.
    ASSERT_EQ(v.size(), 2u * 14 + 14 + 27 + 12 + 2 * 8 + 1);
    const EngineMatrix* x = run->lsq_params;
    const EngineMatrix* c = run->lsq_covariance;
    // Station 1: the reference with its solution code, its fixed position and no covariance.
    EXPECT_EQ(v[0], 11);
    EXPECT_EQ(v[1], 184);
    EXPECT_EQ(v[2], run->files[0].apriori_vector->row[0][0]);
    EXPECT_EQ(v[5], 0.0);
    // Station 2: the kind through a fixed solution, the estimate and its block.
    EXPECT_EQ(v[14], 12);
    EXPECT_EQ(v[15], 180);
    EXPECT_EQ(v[16], x->row[0][0]);
    EXPECT_EQ(v[18], x->row[2][0]);
    EXPECT_EQ(v[19], c->row[0][0]);
    EXPECT_EQ(v[20], c->row[0][1]);
    // A 3x3 block is written row by row, so [2][2] is the ninth value: 19 + 8 = 27.
    EXPECT_EQ(v[27], c->row[2][2]);
    // The vector: to minus from, and the rover's block (the reference is fixed).
    EXPECT_EQ(v[28], 11);
    EXPECT_EQ(v[29], 12);
    // The result is -3899950.125 + 3900000 = 49.875, the rover's estimate minus the reference's a
    // priori position.
    EXPECT_DOUBLE_EQ(v[30], x->row[0][0] - run->files[0].apriori_vector->row[0][0]);
    EXPECT_EQ(v[33], c->row[0][0]);
    EXPECT_EQ(v[41], c->row[2][2]);
    // Covariance blocks (1,1), (2,1), (2,2): only the last has estimated coordinates on both sides.
    EXPECT_EQ(v[42], 0.0);
    EXPECT_EQ(v[51], 0.0);
    EXPECT_EQ(v[60], c->row[0][0]);
    EXPECT_EQ(v[61], c->row[0][1]);
    // The written ambiguity span in cycles.
    const int a = 69;
    EXPECT_EQ(v[a + 0], COMB_L1);
    EXPECT_EQ(v[a + 1], 11);
    EXPECT_EQ(v[a + 2], 12);
    EXPECT_EQ(v[a + 3], 8);
    EXPECT_EQ(v[a + 4], 3);
    EXPECT_EQ(v[a + 5], 1320);
    EXPECT_EQ(v[a + 6], 86400.0);
    EXPECT_EQ(v[a + 8], 88200.0);
    // The division by the cycle length can round, so these two get a tolerance, while the copied
    // fields around them must match exactly.
    EXPECT_NEAR(v[a + 9], 12.0, 1e-12);
    EXPECT_NEAR(v[a + 10], 0.0001 / (0.19029367279836487 * 0.19029367279836487), 1e-12);
    EXPECT_EQ(v[a + 11], 6.25);
    // Zenith delays: consecutive half-hour spans of the rover.
    const int z = 81;
    EXPECT_EQ(v[z + 0], 11);
    EXPECT_EQ(v[z + 1], 12);
    EXPECT_EQ(v[z + 3], 86400.0);
    EXPECT_EQ(v[z + 5], 88200.0);
    EXPECT_EQ(v[z + 6], x->row[3][0]);
    EXPECT_EQ(v[z + 7], c->row[3][3]);
    // The second record starts 8 values on. Its span begins where the first one ends, 86400 + 1800
    // = 88200, and closes at the end of the run.
    EXPECT_EQ(v[z + 8 + 3], 88200.0);
    EXPECT_EQ(v[z + 8 + 5], 90000.0);
    EXPECT_EQ(v[z + 8 + 6], x->row[4][0]);
    EXPECT_EQ(v.back(), 1);
}

TEST_F(DbOutput, SummaryBlockAgainstScipy)
{
    // The first five members are put into the run; storedType, accepted and fixed are what the
    // summary must then hold.
    struct Case {
        std::uint16_t mode, type;
        std::int16_t storedType;
        int fixedL1, fixedL2;
        double ratio;
        std::int32_t accepted, fixed;
    };
    // Static type 8 is stored as it is, while the static-fixed mode turns its sign. Type 6 becomes
    // 7 in the OTF row with both frequencies fixed. With L1 alone in static mode it stays 6 and is
    // neither accepted nor fixed in spite of the ratio 4.5. A negative ratio leaves type 5
    // accepted but not fixed.
    const Case cases[] = {
        {RUN_MODE_STATIC, 8, 8, 0, 0, 4.5, 1, 1},
        {RUN_MODE_STATIC_FIXED, 8, -8, 0, 0, 4.5, 1, 1},
        {RUN_MODE_OTF, 6, 7, 1, 1, 4.5, 1, 1},
        {RUN_MODE_STATIC, 6, 6, 1, 0, 4.5, 0, 0},
        {RUN_MODE_STATIC, 5, 5, 0, 0, -2.0, 1, 0},
    };
    const std::vector<double> oracle = python(dir, {},
                                              "from scipy import stats\n"
                                              "print(stats.chi2.ppf(1 - (1 - 0.95) / 2, 120) / 120)\n"
                                              "print(stats.f.ppf(0.99, 120, 120))\n");
    ASSERT_EQ(oracle.size(), 2u);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.storedType);
        // Each case sets these five fields again, so nothing is carried over from the case before
        // it.
        run->processing_mode = k.mode;
        run->solution_type = k.type;
        run->fixed_l1 = k.fixedL1;
        run->fixed_l2 = k.fixedL2;
        run->fix_ratio = k.ratio;
        std::uint8_t summary[DBOUT_SUMMARY_BYTES];
        dbout_summary_block(run, 1, summary);
        // Fixed offsets are used because the lists inside the block have fixed room: statistics
        // start at 108 with 16 bytes each, and six of them end at 204, where the next group
        // begins. The number of satellites at 214 says how many bytes to print from 217.
        const std::vector<double> v = python(
            dir, std::vector<std::uint8_t>(summary, summary + sizeof summary),
            "print(*struct.unpack_from('<h6xdh6xd', b, 0))\n"
            "print(*struct.unpack_from('<ihxxfhhhhh2xfffffffifiif', b, 32))\n"
            "n = struct.unpack_from('<h', b, 104)[0]; print(n)\n"
            "for k in range(n): print(*struct.unpack_from('<BB2xIIf', b, 108 + 16 * k))\n"
            "print(*struct.unpack_from('<h2xIhhB', b, 204))\n"
            "print(*b[217:217 + struct.unpack_from('<h', b, 214)[0]])\n"
            "print(*struct.unpack_from('<hhhI', b, 250))\n");
        // Ten values are two statistics of five fields and three are the listed satellites.
        // Another number of either would shift the indexes used below.
        ASSERT_EQ(v.size(), 4u + 20u + 1u + 10u + 5u + 3u + 4u);
        EXPECT_EQ(v[0], 1320);
        EXPECT_EQ(v[3], 90000.0);
        const double* h = &v[4];
        EXPECT_EQ(h[0], k.accepted);
        EXPECT_EQ(h[1], k.storedType);
        EXPECT_EQ(h[2], 30.0f);
        EXPECT_EQ(h[3], 1);
        EXPECT_EQ(h[4], 2);   // troposphere model
        EXPECT_EQ(h[5], 0);   // broadcast orbits
        EXPECT_EQ(h[6], 13);  // elevation mask
        EXPECT_EQ(h[7], 5);   // differencing
        EXPECT_EQ(h[8], 3.5f);
        if (k.ratio > 0.0)
            EXPECT_NEAR(h[10], oracle[1], 2e-2 * oracle[1]);  // the F quantile of the ratio test
        else
            EXPECT_EQ(h[10], run->controls.RatioCutoff);      // no ratio: the control's cutoff
        // The chi-square quantile has to agree with scipy to 1e-4 of its value, while the F
        // quantile above is allowed two percent.
        EXPECT_NEAR(h[12], oracle[0], 1e-4 * oracle[0]);
        EXPECT_FLOAT_EQ(h[13], 0.95f);
        EXPECT_FLOAT_EQ(h[14], 1.3f);
        // The critical value is about 152.2 / 120 = 1.268, so a variance of 1.3 fails the test.
        EXPECT_EQ(h[15], 0);                                   // 1.3 exceeds the critical value
        EXPECT_EQ(h[16], k.ratio > 0.0 ? 4.5f : 0.0f);         // a negative ratio is written as 0
        EXPECT_EQ(h[18], k.fixed);
        EXPECT_FLOAT_EQ(h[19], 0.012f);
        // Two statistics: L1 phase and L1 code; the ionosphere residual is left out.
        ASSERT_EQ(v[24], 2);
        EXPECT_EQ(v[25], OBSKIND_PHASE);
        EXPECT_EQ(v[26], COMB_L1);
        EXPECT_EQ(v[27], 400);
        EXPECT_EQ(v[28], 3);
        EXPECT_NEAR(v[29], std::sqrt(0.0144 / 400), 1e-7);
        EXPECT_EQ(v[30], OBSKIND_CODE);
        EXPECT_EQ(v[32], 380);
        const double* t = &v[35];
        EXPECT_EQ(t[0], 2);
        EXPECT_EQ(t[1], 11);
        EXPECT_EQ(t[2], 184);
        EXPECT_EQ(t[3], 3);  // satellite 40 and the closing 33 are not listed
        EXPECT_EQ(t[4], 8);
        EXPECT_EQ(t[5], 3);
        EXPECT_EQ(t[6], 8);
        EXPECT_EQ(t[7], 11);
        EXPECT_EQ(t[8], 1);
        EXPECT_EQ(t[9], 1);
        EXPECT_EQ(t[10], 2);
        // Bit 0 of the flag word repeats the accepted field from the head of the block.
        EXPECT_EQ(static_cast<int>(t[11]) & 1, k.accepted);
    }
    // The flag word: bit 2 for a span that positions its rover's events.
    for (int events : {0, 1}) {
        run->event_flag = events;
        std::uint8_t summary[DBOUT_SUMMARY_BYTES];
        dbout_summary_block(run, 1, summary);
        std::uint32_t flags;
        std::memcpy(&flags, summary + 256, 4);
        EXPECT_EQ((flags >> 2) & 1u, static_cast<std::uint32_t>(events));
    }
    run->event_flag = 0;
    // Precise orbits used for the solution.
    precise_eph_set_used();
    std::uint8_t summary[DBOUT_SUMMARY_BYTES];
    dbout_summary_block(run, 0, summary);
    // The mark is global and not part of the run, so it is cleared before anything else can write
    // a summary.
    precise_eph_clear_used();
    // Bytes 48 and 49 are the low and high byte of the orbit field, the one that was 0 for
    // broadcast orbits above.
    EXPECT_EQ(summary[48], 1);
    EXPECT_EQ(summary[49], 0);
}

TEST_F(DbOutput, SeventhCodeIsLeftOut)
{
    RunBaseline& b = run->baselines[0];
    b.observable_count = RUN_MAX_OBSERVABLES;
    for (int i = 0; i < RUN_MAX_OBSERVABLES; ++i) {
        b.observables[i].observable[0] = OBSKIND_PHASE;
        // The codes run upwards from 8, so the order in which they are met can be read from the
        // block.
        b.observables[i].observable[1] = static_cast<std::uint8_t>(8 + i);
        b.observables[i].n_obs = 10;
    }
    // A second vector with one more code.
    RunBaseline* more = static_cast<RunBaseline*>(std::realloc(run->baselines, 2 * sizeof(RunBaseline)));
    ASSERT_NE(more, nullptr);
    run->baselines = more;
    // The copy takes over the pointers too. Both vectors may share the station files, but the
    // satellite list pointer is cleared so that two entries cannot hold the same list.
    run->baselines[1] = run->baselines[0];
    run->baselines[1].observables[0].observable[1] = 20;
    run->baselines[1].baseline_sv_list = nullptr;
    run->baseline_count = 2;
    std::uint8_t summary[DBOUT_SUMMARY_BYTES];
    dbout_summary_block(run, 0, summary);
    // There is room for six statistics. Codes 8 to 13 of the first vector fill it, so code 20, met
    // on the second vector, finds no place.
    EXPECT_EQ(summary[104], 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(summary[108 + 16 * k + 1], 8 + k);
    // Code 9 has 10 observations on each vector, 10 + 10 = 20. Code 8 would not show the sum,
    // because the second vector's first code was replaced.
    EXPECT_EQ(summary[108 + 16 * 1 + 4], 20);  // the same code on both vectors is summed
}

TEST_F(DbOutput, SolutionIsStoredUnderItsVectorAndIdZeroStoresNothing)
{
    // The 99 shows that the call really sets the number to 0 and does not just leave it alone.
    std::uint32_t number = 99;
    EXPECT_EQ(dbout_write_solution(run, 0, &number), 0);
    EXPECT_EQ(number, 0u);

    // Observation files this database does not hold: the solution is stored unlinked.
    OpenNew();
    run->solution_type = SOLUTION_TYPE_UNLINKED;
    ASSERT_EQ(dbout_write_solution(run, 5, &number), 0) << mcdb_last_error() << " " << (mcdb_error_module() ? mcdb_error_module() : "") << " " << mcdb_error_line();
    EXPECT_NE(number, 0u);
    // Storing the same run again under the same vector adds a second solution with its own number
    // and does not replace the first.
    std::uint32_t second = 0;
    ASSERT_EQ(dbout_write_solution(run, 5, &second), 0) << mcdb_last_error();
    EXPECT_NE(second, number);

    // The set is opened by the vector's id, 5, and the solution in it is found by the number the
    // write gave back.
    McdbRecordSet* set = mcdbsol_open(5, MCDB_READ);
    ASSERT_NE(set, nullptr);
    McdbNode* node = mcdbsol_find_by_key(set, static_cast<std::int32_t>(number));
    ASSERT_NE(node, nullptr);
    SolutionSummary s{};
    // The field number picks the part of the record: 5 is the summary, 6 and 7 the two stations in
    // run order, and 12 the first vector.
    ASSERT_EQ(mcdbsol_get_field(node, 5, &s), 0);
    EXPECT_EQ(s.type, SOLUTION_TYPE_UNLINKED);
    EXPECT_EQ(s.stationCount, 2);
    EXPECT_EQ(s.vectorCount, 1);
    EXPECT_EQ(s.matrixValuesCount, 1);
    EXPECT_EQ(s.parameterCount, 2);
    EXPECT_EQ(s.referenceFileId, 11);
    EXPECT_FLOAT_EQ(s.varianceFactor, 1.3f);
    SolutionFileEntry e{};
    ASSERT_EQ(mcdbsol_get_field(node, 6, &e), 0);
    EXPECT_EQ(e.fileId, 11);
    ASSERT_EQ(mcdbsol_get_field(node, 7, &e), 0);
    EXPECT_EQ(e.fileId, 12);
    EXPECT_EQ(e.x, run->lsq_params->row[0][0]);
    SolutionVectorEntry ve{};
    ASSERT_EQ(mcdbsol_get_field(node, 12, &ve), 0);
    EXPECT_EQ(ve.secondFileId, 12);
    // Index 4 is row 1, column 1 of a 3x3 matrix stored by rows: 1 * 3 + 1.
    EXPECT_EQ(ve.covariance[4], run->lsq_covariance->row[1][1]);
    mcdbsol_close(set);
}

}  // namespace db_output_test
