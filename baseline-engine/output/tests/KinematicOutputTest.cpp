// The kinematic vector output from an epoch store written along a known trajectory of the GEONET
// pair's rover: the pair's block decoded by the independent decoder of the result records
// (crssf/tests/tools/ssfrec.py) and read back by the engine's point solution reader, the antenna
// indexes over a rover segment split in two, the segments' solved positions, the sentence file by
// the setting, a pass stopping past the rover's last segment, and the station update.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/interface/ferrixcomm.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/output/outputseams.h"
#include "baseline-engine/output/sskout.h"
#include "baseline-engine/output/sskvgk.h"
#include "baseline-engine/util/inifile.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "testing/FerrixGeonetPair.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace sskout_impl {
// Declared here by hand so that the rewrite can be called on its own. The parameter types must
// match the definition, or the program does not link.
std::int16_t ssk_rewrite_head(std::FILE* file, SsfPointSolution* head, long headAt);
}

namespace kinematic_output_test {

using suite_testing::FerrixGeonetPair;

// One line of the decoder's dump. The values stay text until num converts them, because the set of
// fields differs between record types.
struct Decoded {
    long position = 0;
    int type = 0;
    std::map<std::string, std::string> fields;
    double num(const std::string& name) const
    {
        auto it = fields.find(name);
        EXPECT_NE(it, fields.end()) << "type " << type << " has no field " << name;
        // An unknown name is reported as a failure and read as 0, so the remaining checks still
        // run.
        return it == fields.end() ? 0.0 : std::stod(it->second);
    }
};

// A dump line is the position, the type, the length and then name=value words. The length is read
// just to step over it, and words without '=' are dropped.
std::vector<Decoded> Decode(const std::string& path)
{
    int status = 0;
    const std::string out = suite_testing::RunCommand(
        "/usr/bin/python3 " + std::string(SUITE_SOURCE_DIR) + "/baseline-engine/crssf/tests/tools/ssfrec.py dump " + path,
        &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<Decoded> records;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        int length = 0;
        Decoded d;
        words >> d.position >> d.type >> length;
        for (std::string w; words >> w;) {
            const auto eq = w.find('=');
            if (eq != std::string::npos) d.fields[w.substr(0, eq)] = w.substr(eq + 1);
        }
        records.push_back(d);
    }
    return records;
}

// The answer points into records, so the vector passed in must outlive it. Where a temporary is
// passed, just the size is used, within the same expression.
std::vector<const Decoded*> OfType(const std::vector<Decoded>& records, int type)
{
    std::vector<const Decoded*> out;
    for (const Decoded& d : records)
        if (d.type == type) out.push_back(&d);
    return out;
}

// One stored epoch: the two stations' blocks as the estimator leaves them.
struct Epoch {
    GpsTime time{};
    double reference[3]{};
    double rover[3]{};
    // In microseconds: Written multiplies it by 1e-6 and takes it off the epoch's time.
    std::int16_t clock = 0;
    // Kind 1 is an epoch without a solution, which gets no record in the result file; 2 and 3 are
    // written with the codes 2 and 4.
    unsigned kind = 0;
    unsigned quality = 0;
    float covariance[6]{};
    float rms = 0, pdop = 0, precision = 0;
};

constexpr int kEpochs = 20;
constexpr double kInterval = 30.0;
constexpr std::uint8_t kSatellites[5] = {2, 5, 13, 21, 30};
// The rover's second segment starts here (seconds from the run's start) with an antenna offset.
constexpr double kSplit = 300.0;
constexpr float kOffset[3] = {0.1f, -0.2f, 1.3f};

class KinematicOutput : public FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        output_seams_reset();
        ProjInfoBlock block{};
        block.projectId = 1;
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s/", dir.path().c_str());
        projinfo_set(&block);
        const std::string catalogues = std::string(SUITE_SOURCE_DIR) + "/resources/catalogues";
        ASSERT_EQ(MirfexLoadCatalogue(catalogues.c_str()), 0);
        ASSERT_EQ(TaldrunLoadCatalogue(catalogues.c_str()), 0);
        log_open(LOG_REPLACE);
        // The counter numbers the sentence files. Starting it at 0 makes the first file
        // ferrix01.vgk, whatever ran before in this process.
        sskout_vgk_counter() = 0;

        // The later of the two starts is taken, so both files have begun when the run does.
        t0 = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        GpsTime end = t0;
        // Twenty epochs have 19 intervals between them, so the run ends 570 s after t0.
        gps_time_add(&end, (kEpochs - 1) * kInterval);
        const RunPair pair{1, 2};
        run = estimator_run_create(current_controls(), t0, end, 1, 1, &pair, RUN_MODE_OTF, kInterval, 5);
        ASSERT_NE(run, nullptr) << mcdb_last_error();
        ASSERT_EQ(run->files[0].file_id, 1u);
        run->solution_type = 6;
        // The covariances written to the result are scaled by this factor, so it must differ from
        // 1 for the scaling to show.
        run->apost_variance = 2.0;
        run->reference_position_type = 240;
        // The run's own epoch store, still empty.
        ASSERT_NE(run->statistics, nullptr);
        ASSERT_EQ(run->statistics->record_count, 0);

        // The rover's segment split: the second half on an antenna whose offset is known.
        McdbRecordSet* set = mcdbseg_open(2, MCDB_WRITE);
        ASSERT_NE(set, nullptr);
        McdbNode* first = mcdbseg_find_at_time(set, &t0);
        ASSERT_NE(first, nullptr);
        // The first segment now ends at 270 s and the second starts at 300 s, so every epoch of
        // the run falls into one of them.
        GpsTime firstEnd = At(kSplit - kInterval), wholeEnd{};
        char name[21] = {};
        // The old end and the name are read before the end is overwritten, because the second
        // segment takes both over.
        ASSERT_EQ(mcdbseg_get_field(first, 8, &wholeEnd), 0);
        ASSERT_EQ(mcdbseg_get_field(first, 6, name), 0);
        ASSERT_EQ(mcdbseg_set_field(first, 8, &firstEnd), 0);
        ASSERT_EQ(mcdbseg_write(set, first), 0);
        const GpsTime splitAt = At(kSplit);
        McdbNode* second = mcdbseg_new(set, &splitAt);
        ASSERT_NE(second, nullptr);
        AntennaBlock antenna{};
        antenna.computed = 1;
        for (int k = 0; k < 3; ++k) antenna.offset[k] = kOffset[k];
        ASSERT_EQ(mcdbseg_set_field(second, 8, &wholeEnd), 0);
        ASSERT_EQ(mcdbseg_set_field(second, 6, name), 0);
        ASSERT_EQ(mcdbseg_set_field(second, 10, &antenna), 0);
        ASSERT_EQ(mcdbseg_write(set, second), 0);
        mcdbseg_close(set);

        // The file is named after the solution number, 7 padded to eight digits. It must exist
        // beforehand, since the output appends to a file and does not create one.
        result = Path("00000007.sst");
        std::ofstream(result, std::ios::binary) << "";
    }
    void TearDown() override
    {
        estimator_run_free(run);
        estimator_seams_reset();
        output_seams_reset();
        MirfexUnloadCatalogue();
        TaldrunUnloadCatalogue();
        FerrixGeonetPair::TearDown();
    }
    GpsTime At(double seconds) const
    {
        GpsTime t = t0;
        gps_time_add(&t, seconds);
        return t;
    }
    // The epochs along the trajectory: the first two not solved (kind 1), then kinds 2 and 3 in
    // turn; count epochs from the run's start.
    void Store(int count, unsigned kindOf(int) = nullptr)
    {
        StationEpochStore* s = run->statistics;
        for (int i = 0; i < count; ++i) {
            Epoch e;
            e.time = At(i * kInterval);
            const double ref[3] = {files[0].x, files[0].y, files[0].z};
            // The rover moves by 0.5, -0.25 and 0.125 per epoch, so a record paired with the wrong
            // epoch is off by far more than the tolerances.
            const double rov[3] = {files[1].x + 0.5 * i, files[1].y - 0.25 * i, files[1].z + 0.125 * i};
            std::memcpy(e.reference, ref, sizeof ref);
            std::memcpy(e.rover, rov, sizeof rov);
            e.clock = static_cast<std::int16_t>(100 + 7 * i);
            // Without kindOf, epochs 0 and 1 are unsolved, then even epochs get kind 2 and odd
            // ones kind 3.
            e.kind = kindOf ? kindOf(i) : (i < 2 ? 1 : 2 + i % 2);
            e.quality = static_cast<unsigned>(i % 8);
            for (int c = 0; c < 6; ++c) e.covariance[c] = 1e-4f * static_cast<float>(c + 1 + i);
            e.rms = 0.002f + 0.0001f * static_cast<float>(i);
            e.pdop = 1.5f + 0.1f * static_cast<float>(i);
            e.precision = 0.5f + 0.01f * static_cast<float>(i);
            // The store has one current record that is filled again for each epoch, so what the
            // last one left is cleared first.
            std::memset(s->cur_record, 0, s->record_size);
            for (int k = 0; k < 2; ++k) {
                StatKinematicBlock b{};
                // Block 0 is the reference and block 1 the rover. The reference's -40 must leave
                // no trace in the written times, which are corrected by the rover's clock.
                b.clock_us = k == 0 ? static_cast<std::int16_t>(-40) : e.clock;
                std::memcpy(b.position, k == 0 ? e.reference : e.rover, sizeof b.position);
                std::memcpy(b.covariance, e.covariance, sizeof b.covariance);
                // The names differ between the two structs: quality takes the rms, code_precision
                // the pdop and position_precision the precision. The epoch's own quality goes into
                // the status word.
                b.quality = e.rms;
                b.code_precision = e.pdop;
                b.position_precision = e.precision;
                b.status = stat_pack_status(5, 0, k == 0 ? 0 : e.kind, e.quality);
                std::uint8_t* block = stat_block(s, s->cur_record, k);
                stat_put_kinematic_block(block, b);
                for (int j = 0; j < 5; ++j)
                    stat_put_sat_entry(block, STAT_KINEMATIC_BLOCK, j, StatSatEntry{kSatellites[j], 1, {}});
            }
            ASSERT_EQ(stat_append_record(run, e.time), 0);
            epochs.push_back(e);
        }
    }
    // The epoch's time as written: the rover's clock offset removed.
    GpsTime Written(const Epoch& e) const
    {
        GpsTime t = e.time;
        // For epoch 2 the clock is 100 + 7 * 2 = 114, so its time is written 0.000114 s before t0
        // + 60 s.
        gps_time_add(&t, e.clock * -1e-6);
        return t;
    }
    // The rover's offset at the epoch (0 on the first segment, whose antenna height is 0).
    double RoverOffset(const Epoch& e, int k) const
    {
        // The comparison uses the stored time, not the written one. Epoch 10 is written 170
        // microseconds before the split and still belongs to the second segment.
        return gps_time_diff(&e.time, &t0) >= kSplit ? static_cast<double>(kOffset[k]) : 0.0;
    }
    // The last stored position of each segment of the file (the segments hold the loader's
    // positions before the pass), and each segment's position count.
    std::vector<PositionRecord> Positions(std::int32_t file, std::vector<std::int32_t>* counts = nullptr)
    {
        std::vector<PositionRecord> out;
        McdbRecordSet* set = mcdbseg_open(file, MCDB_READ);
        EXPECT_NE(set, nullptr);
        if (!set) return out;
        for (McdbNode* n = mcdbseg_move(set, MCDB_FIRST); n; n = mcdbseg_move(set, MCDB_NEXT)) {
            std::int32_t count = 0;
            mcdbseg_get_field(n, 21, &count);
            if (counts) counts->push_back(count);
            PositionRecord p{};
            // A segment without positions adds an empty record, so indexes into the answer stay in
            // step with the segments.
            if (count > 0) EXPECT_EQ(mcdbseg_get_field(n, 24, &p), 0);
            out.push_back(p);
        }
        mcdbseg_close(set);
        return out;
    }
    std::string LogText()
    {
        // The log is closed so that its text has reached the file before it is read, then opened
        // again without LOG_REPLACE.
        log_close();
        const std::string text = suite_testing::readFile(Path("ferrix.log"));
        log_open(0);
        return text;
    }
    EstimatorRun* run = nullptr;
    GpsTime t0{};
    std::vector<Epoch> epochs;
    std::string result;
};

TEST_F(KinematicOutput, PairBlockDecodedAndReadBack)
{
    Store(kEpochs);
    ASSERT_EQ(sskout_write_vectors(run, 7), 0) << LogText();
    const std::vector<Decoded> r = Decode(result);
    ASSERT_FALSE(r.empty());
    ASSERT_EQ(r[0].type, SSF_POINT_SOLUTION);
    // The antenna list: the reference's segment, then the rover's two; the summary group; epochs.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(r[i].type, SSF_ANTENNA) << i;
    EXPECT_EQ(r[4].type, SSF_SOLUTION_SUMMARY);
    const auto written = OfType(r, SSF_KINEMATIC_EPOCH);
    // Epochs 0 and 1 have kind 1 and get no record, so 18 of the 20 are written and record i
    // belongs to epoch i + 2 from here on.
    ASSERT_EQ(written.size(), static_cast<std::size_t>(kEpochs - 2));
    const Decoded& head = r[0];
    const GpsTime first = Written(epochs[2]), last = Written(epochs.back());
    EXPECT_EQ(head.num("version"), 0);
    EXPECT_EQ(head.num("forward"), -1);
    EXPECT_EQ(head.num("startWeek"), first.week);
    EXPECT_DOUBLE_EQ(head.num("startSec"), first.seconds);
    EXPECT_DOUBLE_EQ(head.num("endSec"), last.seconds);
    EXPECT_EQ(head.num("epochs"), kEpochs - 2);
    EXPECT_EQ(head.num("interval"), kInterval);
    // The count is tied to where the first epoch record lies, so it changes with the length of the
    // antenna list and the summary group.
    EXPECT_EQ(head.num("bytes"), written[0]->position - 106);
    EXPECT_DOUBLE_EQ(head.num("x"), files[0].x);
    EXPECT_DOUBLE_EQ(head.num("z"), files[0].z);
    EXPECT_EQ(r[3].num("computed"), 1);  // the rover's second segment's setup as stored
    EXPECT_FLOAT_EQ(r[3].num("oz"), kOffset[2]);

    std::uint32_t mask = 0;
    for (std::uint8_t sv : kSatellites) mask |= sv_bit(sv);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const Decoded& d = *written[i];
        const Epoch& e = epochs[i + 2];
        SCOPED_TRACE(i);
        EXPECT_EQ(d.num("version"), 3);
        const char* axes[3] = {"dx", "dy", "dz"};
        // The offset of the rover's antenna is taken off before the difference is formed. From
        // epoch 10 on, dz is therefore 1.3 smaller than the stored positions alone would give.
        // Coordinates of several million metres are spaced just under 1e-9 apart as doubles, hence
        // the tolerance.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(d.num(axes[k]), e.rover[k] - RoverOffset(e, k) - e.reference[k], 1e-9) << axes[k];
        EXPECT_DOUBLE_EQ(d.num("seconds"), Written(e).seconds);
        EXPECT_FLOAT_EQ(d.num("rms"), e.rms);
        EXPECT_FLOAT_EQ(d.num("pf"), e.precision);
        EXPECT_EQ(d.num("svCount"), 5);
        EXPECT_EQ(static_cast<std::uint32_t>(d.num("svMask")), mask);
        // The factor is the run's variance. For epoch 2, covariance[0] is 1e-4 * (0 + 1 + 2) =
        // 3e-4 and c0 is 6e-4.
        EXPECT_FLOAT_EQ(d.num("c0"), 2.0f * e.covariance[0]);
        EXPECT_FLOAT_EQ(d.num("c5"), 2.0f * e.covariance[5]);
        EXPECT_EQ(d.num("kind"), e.kind);
        EXPECT_EQ(d.num("code"), e.kind == 2 ? 2 : 4);
        EXPECT_EQ(d.num("quality"), e.quality);
        EXPECT_EQ(d.num("refAnt"), 0);
        // The indexes count through the antenna list from 0: the reference's segment, then the
        // rover's first and second.
        EXPECT_EQ(d.num("roverAnt"), gps_time_diff(&e.time, &t0) >= kSplit ? 2 : 1);
    }

    // The engine's point solution reader walks the block to its epochs.
    FerrixCkQualityStats stats{};
    // The reader answers with the position of the first epoch record, so a wrong byte count in the
    // head would show here.
    EXPECT_EQ(ferrix_GetCKQualityStats(result.c_str(), 1, &stats), written[0]->position);
    // The rms grows with the epoch number, so the last epoch holds the largest: 0.002 + 19 *
    // 0.0001 = 0.0039.
    EXPECT_NEAR(stats.largestFirst, epochs.back().rms, 1e-7);

    // Each segment's first epoch took the solved mark with the station's code.
    const std::vector<PositionRecord> ref = Positions(1), rover = Positions(2);
    ASSERT_EQ(ref.size(), 1u);
    ASSERT_EQ(rover.size(), 2u);
    EXPECT_EQ(ref[0].qualityClass, 240);
    EXPECT_DOUBLE_EQ(ref[0].x, files[0].x);
    EXPECT_EQ(gps_time_diff(&ref[0].time, &t0), 0.0);
    const std::int16_t roverCode = obs_code_for_station(240, 6);
    EXPECT_EQ(rover[0].qualityClass, roverCode);
    // Epoch 0 is unsolved and has no record in the result file, yet its position is stored on the
    // segment.
    EXPECT_DOUBLE_EQ(rover[0].x, epochs[0].rover[0]);
    // Sigma is the precision factor times the rms, for epoch 0 0.5 * 0.002 = 0.001.
    EXPECT_NEAR(rover[0].sigma, static_cast<double>(epochs[0].precision) * epochs[0].rms, 1e-12);
    const Epoch& atSplit = epochs[static_cast<int>(kSplit / kInterval)];
    EXPECT_EQ(gps_time_diff(&rover[1].time, &atSplit.time), 0.0);
    // The loop steps through x, y and z as neighbouring members, so it relies on their order in
    // PositionRecord. The offset is already taken off the stored position.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((&rover[1].x)[k], atSplit.rover[k] - kOffset[k], 1e-6);
}

TEST_F(KinematicOutput, SentenceFileByTheSettingLeavesTheResultFileAlike)
{
    Store(kEpochs);
    // Absent and "0": no sentence file; on: one file per solution, the same result records.
    const std::string copy = Path("00000008.sst");
    // Copied while still empty, so solutions 7 and 8 start alike. Each is then written twice, 7
    // with the setting absent and "0", 8 with it on, and the two files must be equal byte for
    // byte.
    std::filesystem::copy_file(result, copy);
    ASSERT_EQ(sskout_write_vectors(run, 7), 0);
    ASSERT_EQ(profile_write_string("FERRIX", "VGK", "0", "pelmora.ini"), 1);
    ASSERT_EQ(sskout_write_vectors(run, 7), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("ferrix01.vgk")));
    ASSERT_EQ(profile_write_string("FERRIX", "VGK", "1", "pelmora.ini"), 1);
    ASSERT_EQ(sskout_write_vectors(run, 8), 0);
    ASSERT_EQ(sskout_write_vectors(run, 8), 0);
    EXPECT_EQ(suite_testing::readFile(copy), suite_testing::readFile(result));
    // Two writes with the setting on make two files, so the second write does not add to or
    // replace the first one's sentences.
    ASSERT_TRUE(std::filesystem::exists(Path("ferrix02.vgk")));

    std::istringstream lines(suite_testing::readFile(Path("ferrix01.vgk")));
    std::vector<std::string> got;
    // getline takes the line break off, and the expected sentence ends with one, so it is put
    // back.
    for (std::string line; std::getline(lines, line);) got.push_back(line + "\n");
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kEpochs - 2));
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Epoch& e = epochs[i + 2];
        double vector[3];
        // The sentence is built from the same vector as the result record, with the rover's
        // antenna offset taken off, and from the time corrected by the clock.
        for (int k = 0; k < 3; ++k) vector[k] = e.rover[k] - RoverOffset(e, k) - e.reference[k];
        EXPECT_EQ(got[i], sskout_vgk_sentence(e.reference, vector, Written(e), 5, e.pdop)) << i;
    }
}

TEST_F(KinematicOutput, UnsolvedRoverGetsNoBlockButItsPositions)
{
    Store(kEpochs, [](int) -> unsigned { return 1; });
    std::vector<std::int32_t> before, after;
    // The segments already hold positions from loading, so the count is compared before and after
    // the pass.
    Positions(2, &before);
    ASSERT_EQ(sskout_write_vectors(run, 7), 0);
    EXPECT_EQ(std::filesystem::file_size(result), 0u);
    Positions(2, &after);
    // One position is added per segment, not one per epoch, although none of the epochs is solved.
    EXPECT_EQ(after, (std::vector<std::int32_t>{before[0] + 1, before[1] + 1}));
}

TEST_F(KinematicOutput, PassStoppingPastTheLastSegmentRewritesTheHeadWithItsRecords)
{
    Store(kEpochs);
    // The rover's second segment ends four epochs before the store does.
    McdbRecordSet* set = mcdbseg_open(2, MCDB_WRITE);
    ASSERT_NE(set, nullptr);
    // The segment now ends at 15 * 30 = 450 s. Epochs 0 to 15 lie within the segments, and without
    // the two unsolved ones 14 records remain.
    const GpsTime inSecond = At(kSplit), endAt = At((kEpochs - 5) * kInterval);
    McdbNode* second = mcdbseg_find_at_time(set, &inSecond);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(mcdbseg_set_field(second, 8, &endAt), 0);
    ASSERT_EQ(mcdbseg_write(set, second), 0);
    mcdbseg_close(set);

    // The pass reports 12 when it meets epoch 16, which has no segment, but the records written up
    // to then stay in the file.
    EXPECT_EQ(sskout_write_vectors(run, 7), 12);
    const std::vector<Decoded> r = Decode(result);
    const auto written = OfType(r, SSF_KINEMATIC_EPOCH);
    ASSERT_EQ(written.size(), static_cast<std::size_t>(kEpochs - 4 - 2));
    ASSERT_EQ(r[0].type, SSF_POINT_SOLUTION);
    // The head must describe the 14 records really written and end at the last of them, or the
    // reader below would go by the planned 18.
    EXPECT_EQ(r[0].num("epochs"), written.size());
    EXPECT_DOUBLE_EQ(r[0].num("endSec"), written.back()->num("seconds"));
    FerrixCkQualityStats stats{};
    EXPECT_EQ(ferrix_GetCKQualityStats(result.c_str(), 1, &stats), written[0]->position);
}

TEST_F(KinematicOutput, LastEpochAFewMillisecondsPastTheSegmentsEnd)
{
    Store(kEpochs);
    // The rover's receiver logged its last epoch 4 ms before the common epoch.
    McdbRecordSet* set = mcdbseg_open(2, MCDB_WRITE);
    ASSERT_NE(set, nullptr);
    const GpsTime inSecond = At(kSplit);
    GpsTime endAt = At((kEpochs - 1) * kInterval);
    gps_time_add(&endAt, -0.004);
    McdbNode* second = mcdbseg_find_at_time(set, &inSecond);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(mcdbseg_set_field(second, 8, &endAt), 0);
    ASSERT_EQ(mcdbseg_write(set, second), 0);
    mcdbseg_close(set);
    ASSERT_EQ(sskout_write_vectors(run, 7), 0) << LogText();
    // Being 4 ms past the end still counts as inside the segment, so the last epoch is kept. In
    // the case above, the first epoch past the end was a whole 30 s late.
    EXPECT_EQ(OfType(Decode(result), SSF_KINEMATIC_EPOCH).size(), static_cast<std::size_t>(kEpochs - 2));
}

// A head that cannot be written back gives the record writer's own code, not the pass's 12.
TEST_F(KinematicOutput, AFailingHeadRewriteGivesTheWritersCode)
{
    const std::string path = Path("readonly.sst");
    // The file has content and is then opened for reading alone, so it is the write that fails and
    // not the opening.
    std::ofstream(path, std::ios::binary) << std::string(200, '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    SsfPointSolution head{};
    EXPECT_EQ(sskout_impl::ssk_rewrite_head(file, &head, 0), -1);
    std::fclose(file);
}

TEST_F(KinematicOutput, StationUpdateMissingFileAndTheInstalledEntry)
{
    Store(kEpochs);
    // Positions only, then the summary group appended to the result file.
    std::vector<std::int32_t> before, after;
    Positions(2, &before);
    // With solution number 0 the positions are stored and no result file is needed, so the file of
    // solution 7 stays empty.
    ASSERT_EQ(sskout_update_stations(run, 0), 0);
    EXPECT_EQ(std::filesystem::file_size(result), 0u);
    Positions(2, &after);
    EXPECT_EQ(after, (std::vector<std::int32_t>{before[0] + 1, before[1] + 1}));
    ASSERT_EQ(sskout_update_stations(run, 7), 0);
    const std::vector<Decoded> r = Decode(result);
    ASSERT_FALSE(r.empty());
    // The update writes no point solution head: the summary group is the first thing in the file.
    EXPECT_EQ(r[0].type, SSF_SOLUTION_SUMMARY);
    EXPECT_TRUE(OfType(r, SSF_KINEMATIC_EPOCH).empty());

    // No result file: 12 from both, and nothing made.
    EXPECT_EQ(sskout_write_vectors(run, 9), 12);
    EXPECT_EQ(sskout_update_stations(run, 9), 12);
    EXPECT_FALSE(std::filesystem::exists(Path("00000009.sst")));

    // The estimator's kinematic result entry writes through the output.
    estimator_seams().write_kinematic_result = nullptr;
    sskout_install_seams();
    ASSERT_TRUE(estimator_seams().write_kinematic_result);
    // The update above left its summary group in the file. Emptying it makes the records counted
    // below those of this one call.
    std::filesystem::resize_file(result, 0);
    ASSERT_EQ(estimator_seams().write_kinematic_result(run, 7), 0);
    EXPECT_EQ(OfType(Decode(result), SSF_KINEMATIC_EPOCH).size(), static_cast<std::size_t>(kEpochs - 2));
}

}  // namespace kinematic_output_test
