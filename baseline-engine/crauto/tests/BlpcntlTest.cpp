/*
 * Checks how the baseline control block gets its values, with the observables database replaced by
 * callbacks that the tests script. The fixture resets the control state and the callback table
 * around each test, since both outlive a test. Script installs a healthy database, derive_controls
 * then runs against it, and the tests compare the default and the current block with expected
 * fields or, by memcmp, with whole blocks. To test a failure, a callback is broken after Script
 * has run, because Script installs the full set again. One test hands the raw block to a Python
 * decoder, so the tests need a working directory from which tests/tools can be reached.
 */
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace blpcntl_test {

// One observation file of the scripted database.
struct File {
    std::uint32_t id;
    GpsTime start, end;
    // Copied as a block into segmentCounters. In the derivation cases a count in the first place
    // stands for events, in the second for stop and go, and in the last for continuous data.
    std::int32_t counters[5];
};

// The seconds are stored as given, without normalizing, so callers pass values that lie inside the
// week.
GpsTime at(std::int16_t week, double seconds)
{
    GpsTime t{};
    t.week = week;
    t.seconds = seconds;
    return t;
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        blpcntl_reset_state();
        ferrix_seams_reset();
        // Deliberately different from the 0.02 of the built-in defaults, so that a test expecting
        // 0.02 proves that the code under test wrote the tolerance.
        gps_time_tolerance = 0.002;
    }
    void TearDown() override
    {
        ferrix_seams_reset();
        blpcntl_reset_state();
        // The tolerance and the log are global state that the tests change, so they are reset here
        // along with the control blocks.
        gpstime_reset_state();
        log_reset_state();
    }
    // An open database holding the files, whose data have the observable kinds and satellites.
    void Script(std::vector<File> files, std::uint8_t l1, std::uint8_t l2, std::uint32_t svMask = 0x0000000F)
    {
        auto& s = ferrix_seams();
        s.mcdb_is_open = [] { return 1; };
        // The callbacks run after Script has returned, so they hold their own copies of the file
        // list and the observable kinds. The ones that capture the fixture itself are dropped by
        // the seam reset in TearDown.
        s.mcqcdb_count = [files] { return static_cast<std::int16_t>(files.size()); };
        s.mcqcdb_list = [files](std::uint32_t* ids, std::int16_t* n) -> std::int16_t {
            for (size_t i = 0; i < files.size(); ++i) ids[i] = files[i].id;
            *n = static_cast<std::int16_t>(files.size());
            return 0;
        };
        s.mcqcdb_read_selected = [this, files](const std::uint32_t* ids, std::int16_t n, ObsFileInfo* out) -> std::int16_t {
            ++reads;
            // Records have to be asked for one at a time: a request for several files fails like
            // an unreadable one. The scripted ids start at 1, so a failReadOf of 0 breaks none of
            // them.
            if (n != 1 || failReadOf == ids[0]) return -1;
            for (const File& f : files)
                if (f.id == ids[0]) {
                    // Zeroes the fields that are not scripted, so the outcome cannot depend on
                    // what the caller's buffer held before.
                    std::memset(out, 0, sizeof *out);
                    out->id = f.id;
                    out->start = f.start;
                    out->end = f.end;
                    std::memcpy(out->segmentCounters, f.counters, sizeof f.counters);
                    return 0;
                }
            return -1;
        };
        s.ph_observed_svs = [this, svMask](const GpsTime* start, const GpsTime* end, const std::uint32_t*, std::int16_t n,
                                           std::uint32_t* mask) -> std::int16_t {
            // Keeps the time window and the file count of the query, so that a test can check what
            // the derivation asked for and not just what it stored.
            window = {*start, *end};
            svFiles = n;
            *mask = svMask;
            return 0;
        };
        // Satellite 3 is reported unusable in every scripted database. The default mask 0x0F has
        // it observed, which gives the case of a satellite that is present but not enabled.
        s.ph_sv_healthy = [](std::int16_t sv) { return sv != 3; };
        s.mcepocio_load_epochs = [](const GpsTime*, const GpsTime*, const std::uint32_t*, std::int16_t) -> std::int16_t {
            return 0;
        };
        s.mcqobs_observables = [l1, l2](std::uint8_t* a, std::uint8_t* b) -> std::int16_t {
            *a = l1;
            *b = l2;
            return 0;
        };
    }
    std::pair<GpsTime, GpsTime> window{};
    int svFiles = 0;
    int reads = 0;
    std::uint32_t failReadOf = 0;
};

TEST_F(Controls, TheDefaultBlockDecodesFieldByFieldAndBuildsByteIdentically)
{
    auto_control_t a, b;
    // The two blocks start with different fill bytes. A byte that init_default_controls leaves
    // unwritten, padding included, would stay 0xAA in one and 0x55 in the other, and the
    // comparison below would fail.
    std::memset(&a, 0xAA, sizeof a);
    std::memset(&b, 0x55, sizeof b);
    init_default_controls(&a);
    init_default_controls(&b);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(gps_time_tolerance, 0.02);
    // After the reset in SetUp both global blocks must already equal the built-in defaults,
    // without a derivation.
    EXPECT_EQ(std::memcmp(&a, default_controls(), sizeof a), 0);
    EXPECT_EQ(std::memcmp(&a, current_controls(), sizeof a), 0);

    suite_testing::TempDir dir;
    const std::string file = dir.file("defaults.bin");
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&a), sizeof a);
    }
    // Standard error is merged into the pipe, so a Python failure shows up in the text of the
    // failed expectation. The exit status and the exact output are both checked.
    const std::string cmd = "/usr/bin/python3 tests/tools/decode_controls.py " + file + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char line[256];
    while (std::fgets(line, sizeof line, p)) output += line;
    EXPECT_EQ(pclose(p), 0) << output;
    EXPECT_EQ(output, "ok\n");
}

TEST_F(Controls, CopiesOfTheCurrentBlockAndTheToleranceFollowIt)
{
    auto_control_t block;
    init_default_controls(&block);
    block.SyncTolerance = 0.25;
    block.ElevationMask = 20;
    set_current_controls(&block);
    EXPECT_EQ(gps_time_tolerance, 0.25);
    // Starts zeroed, so the mask of 20 expected below can come only from the copy.
    auto_control_t copy{};
    EXPECT_EQ(copy_current_controls(&copy), 0);
    EXPECT_EQ(copy.ElevationMask, 20);
    EXPECT_EQ(copy_current_controls(nullptr), -1);
    set_current_controls(nullptr);  // changes nothing
    EXPECT_EQ(current_controls()->ElevationMask, 20);
    // There is no result to check: the call just has to return when given null.
    init_default_controls(nullptr);

    std::int16_t length = 0, span = 0;
    EXPECT_EQ(blpcntl_short_baseline(&length, &span), 0);
    // The length and span that hold until blpcntl_set_short_baseline is called. They are kept
    // apart from the block, so setting the current controls above has not touched them.
    EXPECT_EQ(length, 10);
    EXPECT_EQ(span, 2400);
    blpcntl_set_short_baseline(5, 1800);
    EXPECT_EQ(blpcntl_short_baseline(&length, &span), 0);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(span, 1800);
    EXPECT_EQ(blpcntl_short_baseline(nullptr, &span), -1);
}

TEST_F(Controls, DerivationAdaptsTheDefaultsToTheData)
{
    // The second file starts before the first and ends after it (1800 to 9000 s around 3600 to
    // 7200 s). The expected window is therefore the minimum and maximum over the files, which
    // taking the first record's times would miss.
    const GpsTime t0 = at(2100, 3600.0), t1 = at(2100, 7200.0), t2 = at(2100, 1800.0), t3 = at(2100, 9000.0);
    const struct {
        const char* what;
        std::vector<File> files;
        std::uint8_t l1, l2;
        // 600 s in the case without L2 observables and 120 s in those with them. The static
        // initialization time follows the same values.
        std::uint32_t minOccupation;
        std::uint16_t minStaticInit;
        // Expected in both the ambiguity and the final correction field: 2 without L2 observables,
        // otherwise 1.
        std::uint8_t iono;
        // The counters of the files are combined. In the last case the first file is continuous
        // and the second brings the events, and the expected value reflects both.
        std::uint8_t kinematic;
        // 2 for continuous data alone, 1 once events are present as well, and 0 for static or stop
        // and go data.
        std::uint8_t ckOutput;
    } cases[] = {
        {"L1 phase only", {{1, t0, t1, {0, 0, 0, 0, 0}}}, OBS_KIND_FULL_PHASE | OBS_KIND_CA_CODE, 0, 600, 600, 2, 0, 0},
        {"L1 and L2 phase", {{1, t0, t1, {0, 0, 0, 0, 0}}, {2, t2, t3, {0, 0, 0, 0, 0}}},
         OBS_KIND_FULL_PHASE | OBS_KIND_P_CODE, OBS_KIND_HALF_PHASE, 120, 120, 1, 0, 0},
        {"stop and go", {{1, t0, t1, {0, 3, 0, 0, 0}}}, 2, 2, 120, 120, 1, KP_STOP_AND_GO, 0},
        {"continuous", {{1, t0, t1, {0, 0, 0, 0, 4}}}, 2, 2, 120, 120, 1, KP_CONTINUOUS, 2},
        {"events and continuous", {{1, t0, t1, {2, 0, 0, 0, 4}}}, 2, 2, 120, 120, 1, KP_EVENTS | KP_CONTINUOUS, 1},
        {"events in a later file", {{1, t0, t1, {0, 0, 0, 0, 4}}, {2, t2, t3, {1, 0, 5, 0, 0}}}, 2, 2, 120, 120, 1, 6, 1},
    };
    for (const auto& c : cases) {
        // The previous case has rewritten both blocks, so each case starts again from the built-in
        // state.
        blpcntl_reset_state();
        // The two values set here have opposite fates: the derivation must carry the
        // fixed-positions flag over into the new current block, but must replace the mask of 30 by
        // the default 15.
        current_controls()->HoldStationPositionsFixed = 1;
        current_controls()->ElevationMask = 30;
        Script(c.files, c.l1, c.l2);
        ASSERT_EQ(derive_controls(), 0) << c.what;
        const auto_control_t* d = default_controls();
        EXPECT_EQ(d->MinOccupationTime, c.minOccupation) << c.what;
        EXPECT_EQ(d->MinStaticInitTime, c.minStaticInit) << c.what;
        EXPECT_EQ(d->AmbICorrection, c.iono) << c.what;
        EXPECT_EQ(d->FinalICorrection, c.iono) << c.what;
        EXPECT_EQ(d->KinematicProcessing, c.kinematic) << c.what;
        EXPECT_EQ(d->CKPositionOutput, c.ckOutput) << c.what;
        // The window spans all files.
        const GpsTime& first = c.files.size() > 1 ? t2 : t0;
        const GpsTime& last = c.files.size() > 1 ? t3 : t1;
        EXPECT_EQ(d->StartTime.seconds, first.seconds) << c.what;
        EXPECT_EQ(d->StopTime.seconds, last.seconds) << c.what;
        EXPECT_EQ(window.first.seconds, first.seconds);
        EXPECT_EQ(svFiles, static_cast<int>(c.files.size()));
        // Both bytes of a pair carry the source bit.
        EXPECT_EQ(d->L1Phase.Available, c.l1 & OBS_KIND_FULL_PHASE);
        // The expected value is the masked bit itself and not 0 or 1, so a field that merely held
        // a truth value would fail for a bit above the lowest.
        EXPECT_EQ(d->L1Phase.Enable, c.l1 & OBS_KIND_FULL_PHASE);
        EXPECT_EQ(d->L1CCode.Available, c.l1 & OBS_KIND_CA_CODE);
        EXPECT_EQ(d->L2HalfPhase.Enable, c.l2 & OBS_KIND_HALF_PHASE);
        EXPECT_EQ(d->L2CCode.Available, 0);
        // Satellites 1 to 4 observed, 3 not usable.
        EXPECT_EQ(d->Satellites[1].Present, 1);
        EXPECT_EQ(d->Satellites[3].Present, 1);
        EXPECT_EQ(d->Satellites[3].Enable, 0);
        EXPECT_EQ(d->Satellites[4].Enable, 1);
        EXPECT_EQ(d->Satellites[5].Present, 0);
        // The current block is the default block, keeping its HoldStationPositionsFixed.
        const auto_control_t* cur = current_controls();
        EXPECT_EQ(cur->HoldStationPositionsFixed, 1);
        EXPECT_EQ(cur->ElevationMask, 15);
        // Patching the one field that may differ allows a comparison of the whole block, which
        // also catches an unexpected change in a field not named above.
        auto_control_t expected = *d;
        expected.HoldStationPositionsFixed = 1;
        EXPECT_EQ(std::memcmp(&expected, cur, sizeof expected), 0) << c.what;
    }
}

TEST_F(Controls, WithoutADatabaseTheBuiltInDefaultsBecomeCurrent)
{
    current_controls()->SyncTolerance = 0.5;
    current_controls()->HoldStationPositionsFixed = 1;
    // The first round has no open database, the second an open one without files. There is no
    // reset between them, so the fixed-positions flag has to survive two derivations in a row.
    for (int open : {0, 1}) {
        if (open) {
            // An open database without observation files.
            ferrix_seams().mcdb_is_open = [] { return 1; };
            ferrix_seams().mcqcdb_count = [] { return std::int16_t{0}; };
        }
        ASSERT_EQ(derive_controls(), 0);
        auto_control_t built;
        init_default_controls(&built);
        EXPECT_EQ(std::memcmp(&built, default_controls(), sizeof built), 0);
        // Week 0 shows that no processing window was set, as there are no files to take one from.
        EXPECT_EQ(default_controls()->StartTime.week, 0);
        EXPECT_EQ(default_controls()->StopTime.week, 0);
        EXPECT_EQ(current_controls()->HoldStationPositionsFixed, 1);
        EXPECT_EQ(current_controls()->SyncTolerance, 0.02);
        EXPECT_EQ(gps_time_tolerance, 0.02);
    }
}

TEST_F(Controls, AFailedDerivationLeavesBothBlocksAsTheyWere)
{
    // The first file has a continuous count and can be read, so when the second one fails, part of
    // the data has already been gathered and must not show in either block.
    const std::vector<File> files = {{1, at(2100, 0), at(2100, 600), {0, 0, 0, 0, 4}}, {2, at(2100, 0), at(2100, 900), {}}};
    // A mask of 33 differs from the built-in 15, so falling back to the built-in defaults on
    // failure would be noticed too.
    default_controls()->ElevationMask = 33;  // as the last derivation left it
    const auto_control_t before = *default_controls();
    const auto_control_t currentBefore = *current_controls();
    const struct {
        const char* what;
        std::function<void()> breakIt;
    } cases[] = {
        {"second record unreadable", [this] { failReadOf = 2; }},
        {"list fails", [] { ferrix_seams().mcqcdb_list = {}; }},
        {"satellite query fails", [] { ferrix_seams().ph_observed_svs = {}; }},
        {"epochs cannot be loaded",
         [] {
             ferrix_seams().mcepocio_load_epochs = [](const GpsTime*, const GpsTime*, const std::uint32_t*,
                                                      std::int16_t) -> std::int16_t { return -1; };
         }},
        {"observables fail", [] { ferrix_seams().mcqobs_observables = {}; }},
    };
    for (const auto& c : cases) {
        // Script does not touch this member, so without the reset the first case's unreadable
        // record would also make the later cases fail, and for the wrong reason.
        failReadOf = 0;
        Script(files, 2, 2);
        // Has to follow Script, which would otherwise put the working callback back. Assigning {}
        // leaves a callback empty, and that must count as a failure.
        c.breakIt();
        EXPECT_EQ(derive_controls(), -1) << c.what;
        EXPECT_EQ(std::memcmp(&before, default_controls(), sizeof before), 0) << c.what;
        EXPECT_EQ(std::memcmp(&currentBefore, current_controls(), sizeof before), 0) << c.what;
    }
}

TEST_F(Controls, ObservablePairsAndSatelliteTable)
{
    const GpsTime s = at(2100, 0), e = at(2100, 60);
    const std::uint32_t ids[] = {1, 2};
    // Nine pairs of an available and an enable byte.
    std::uint8_t pairs[18];
    // A pair of bytes per satellite number from 0 to 32, so satellite n is at bytes 2n and 2n + 1.
    std::uint8_t table[66];
    // Missing arguments fail.
    EXPECT_EQ(blpcntl_obs_available(nullptr, &e, ids, 2, pairs), -1);
    EXPECT_EQ(blpcntl_obs_available(&s, &e, ids, 2, nullptr), -1);
    EXPECT_EQ(blpcntl_sv_table(&s, &e, nullptr, 2, table), -1);

    // The mask has its lowest and highest bits set: satellites 1 and 32, the two ends of the
    // table, at bytes 2 and 64.
    Script({}, 0x0F, 0x0F, 0x80000001u);
    ASSERT_EQ(blpcntl_obs_available(&s, &e, ids, 2, pairs), 0);
    // With the four low kind bits set on both frequencies, a pair holds the bit it was derived
    // from. The eighth pair stays 0 even so.
    const std::uint8_t expected[18] = {2, 2, 1, 1, 2, 2, 1, 1, 8, 8, 8, 8, 4, 4, 0, 0, 4, 4};
    EXPECT_EQ(std::memcmp(pairs, expected, 18), 0);
    ASSERT_EQ(blpcntl_sv_table(&s, &e, ids, 2, table), 0);
    EXPECT_EQ(table[2], 1);
    EXPECT_EQ(table[3], 1);
    EXPECT_EQ(table[64], 1);
    EXPECT_EQ(table[0] + table[1] + table[4], 0);

    // No observations at all: text 26000 is logged and the pairs stay 0, with success.
    suite_testing::TempDir dir;
    log_set_file_name(dir.file("ferrix.log").c_str());
    ASSERT_EQ(log_open(LOG_REPLACE), 0);
    std::int32_t error = MCDB_ERROR_NO_OBSERVATIONS;
    ferrix_seams().mcqobs_observables = [](std::uint8_t*, std::uint8_t*) -> std::int16_t { return -1; };
    // The variable is captured by reference, so changing it below changes the reported error
    // without installing the callback again.
    ferrix_seams().mcdb_error_code = [&error] { return error; };
    // The array still holds the values of the successful call, so the zeros checked next prove
    // that it was cleared.
    EXPECT_EQ(blpcntl_obs_available(&s, &e, ids, 2, pairs), 0);
    for (std::uint8_t b : pairs) EXPECT_EQ(b, 0);
    error = 5;  // any other failure fails
    EXPECT_EQ(blpcntl_obs_available(&s, &e, ids, 2, pairs), -1);
    // Closed before the file is read back, so that buffered text has reached it.
    log_close();
    EXPECT_NE(suite_testing::readFile(dir.file("ferrix.log")).find("The observables database holds no observations."),
              std::string::npos);
}

} // namespace blpcntl_test
