/*
 * Builds result files with known contents, record by record, for tests to read back.
 * MakeResultFile opens the file and calls WriteFiles, WriteStatic and, when epochs are given,
 * WritePoint; each appends at the current position, and WritePoint also goes back to complete its
 * own header. All of them share one scratch buffer, so two files must not be written at the same
 * time. A failed ASSERT ends only the helper it stands in, and the caller carries on.
 */
#pragma once
// Result files for the reader tests, written with the engine's own record writers: the two
// observation files and receivers, a static solution with its residuals and used spans, and a
// point solution with its epochs.
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace result_file_fixture {

// Scratch space handed to every engine read and write here; its contents mean nothing between
// calls.
inline unsigned char image[SSF_MAX_DATA];

// Writes a record after stamping the current version of its type into its first two bytes, so R
// must begin with a 16-bit version field, which callers leave at 0. The record is taken by value,
// so the stamp does not reach the caller's copy.
template <typename R>
void Put(std::FILE* f, std::int16_t type, R record)
{
    *reinterpret_cast<std::int16_t*>(&record) = ssftrans_current_version(type);
    ASSERT_EQ(pfssf_write(f, image, sizeof image, type, &record, sizeof record), 0) << type;
}

struct Residual {
    // Counts intervals from the start of the static solution: epoch 5 at 15 s is 3600 + 75 = 3675
    // s.
    std::uint16_t epoch;
    float value;
    std::uint8_t satellite;
    std::uint8_t stage;
};

struct Epoch {
    // Seconds of the week. The epoch record gets no week from here, so a series running past the
    // week's end simply starts again from 0.
    double seconds;
    double rms;
    double rdop;
    std::int16_t svCount;
    std::uint8_t code;
};

inline const double kBase[3] = {-3961904.9, 3348993.8, 3698211.7};
// Rover minus base. WriteStatic uses it both for the rover's coordinates and for the vector's
// components, which keeps the two in agreement.
inline const double kDelta[3] = {100.0, 50.0, -100.0};

inline void WriteFiles(std::FILE* f, bool receivers)
{
    GpsTime a{2000, {}, 0.0}, b{2000, {}, 3600.0};
    SsfObsFile o{};
    trackssf_fill_obs_file(1, "/data/session/BASE0010.dat", &a, &b, 5, 5.0f, 0.0f, 0, 0, 0, &o);
    ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_OBS_FILE, &o, sizeof o), 0);
    SsfReceiver r{};
    // Each receiver record directly follows the observation file it belongs to; without receivers
    // the two file records stand next to each other.
    if (receivers) {
        trackssf_fill_receiver(17, "Base serial", &r);
        ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_RECEIVER, &r, sizeof r), 0);
    }
    trackssf_fill_obs_file(2, "C:ROVR0010.dat", &a, &b, 5, 5.0f, 0.0f, 0, 0, 0, &o);
    ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_OBS_FILE, &o, sizeof o), 0);
    if (receivers) {
        trackssf_fill_receiver(23, "Rover serial", &r);
        ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_RECEIVER, &r, sizeof r), 0);
    }
}

// A station's antenna record: catalogue type, height kind (1 reduced by the method, 2 as
// measured), measurement method, measured height and the antenna model's name.
struct Antenna {
    std::int16_t type = 3;
    std::int8_t heightKind = 1;
    std::int8_t method = 1;
    float height = 1.5f;
    // The name is not copied, so the text must outlive this object; string literals do.
    const char* model = "";
};

inline void WriteAntenna(std::FILE* f, const Antenna& a)
{
    SsfAntenna an{};
    an.antennaType = a.type;
    // The record's field names differ from this struct's: its method field takes the height kind,
    // and its point field takes the measurement method.
    an.method = a.heightKind;
    an.point = a.method;
    an.height = a.height;
    // strncpy fills the rest of the field with zeros and cuts a longer name to the field's size.
    std::strncpy(an.name, a.model, sizeof an.name);
    Put(f, SSF_ANTENNA, an);
}

inline void WriteAntenna(std::FILE* f, const char* model) { WriteAntenna(f, Antenna{3, 1, 1, 1.5f, model}); }

inline void WriteStation(std::FILE* f, std::int16_t number, const char* name, const double xyz[3], const Antenna& antenna)
{
    SsfStation st{};
    ASSERT_EQ(stassf_fill_station(number, "ID0000000000", name, static_cast<std::int16_t>(number - 1), 3, 1.5, &st), 0);
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION, &st, sizeof st), 0);
    // Released only after the write, which still needs the filled record.
    stassf_free_station(&st);
    SsfStationXyz x{};
    stassf_fill_xyz(xyz[0], xyz[1], xyz[2], &x);
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION_XYZ, &x, sizeof x), 0);
    // The same record variable now takes the geographic position, so the Cartesian one had to be
    // written first. These values are fixed and not computed from xyz.
    stassf_fill_llh(35.0, 139.0, 50.0, &x);
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION_LLH, &x, sizeof x), 0);
    WriteAntenna(f, antenna);
}

// A static solution from week 2000, 3600 s, at 15-second epochs; the last of its two stages has
// kind 6, so both observables are stage 1.
inline void WriteStatic(std::FILE* f, const std::vector<Residual>& residuals, const Antenna& fromAntenna = Antenna{3, 1, 1, 1.5f, "BASE ANTENNA"},
                        const Antenna& toAntenna = Antenna{})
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
    sum.precise = 1;
    // Must match the number of stage records written after the summary, two here.
    sum.stageCount = 2;
    sum.flags = 8;
    Put(f, SSF_SOLUTION_SUMMARY, sum);
    Put(f, SSF_STAGE_STATS, SsfStageStats{0, 1, 4, 400, 150, 0.003f});
    Put(f, SSF_STAGE_STATS, SsfStageStats{0, 6, 6, 400, 150, 0.004f});
    // The used spans name satellites 4 and 9 whatever residuals are passed in, so a test can tell
    // whether a reader takes its satellites from the residual records.
    for (std::uint16_t sv : {4, 9}) {
        GpsTime a{2000, {}, 3600.0}, b{2000, {}, 7200.0};
        SsfUsedSpan u{};
        trackssf_fill_used_span(sv, &a, &b, &u);
        ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_USED_SPAN, &u, sizeof u), 0);
    }
    // The residuals form one unbroken run. PythonSeries stops at the first record of another type,
    // so nothing may be written between them.
    for (const Residual& r : residuals)
        Put(f, SSF_RESIDUAL, SsfResidual{0, r.epoch, r.value, {1, 2, 3}, r.satellite, r.stage});
    const double rover[3] = {kBase[0] + kDelta[0], kBase[1] + kDelta[1], kBase[2] + kDelta[2]};
    // Station numbers 1 and 2 are the ones the vector record below refers to.
    WriteStation(f, 1, "BASE", kBase, fromAntenna);
    WriteStation(f, 2, "ROVER", rover, toAntenna);
    SsfVector v{};
    vecssf_fill_vector(1, 2, 1, 0, &v);
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_VECTOR, &v, sizeof v), 0);
    SsfVectorComponents c{};
    vecssf_fill_components(kDelta[0], kDelta[1], kDelta[2], 0.001, 0.001, 0.002, 0.7, &c);
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_VECTOR_COMPONENTS, &c, sizeof c), 0);
}

// A point solution of code kinematic epochs from week 2000, start.
inline void WritePoint(std::FILE* f, double start, const std::vector<Epoch>& epochs)
{
    SsfPointSolution head{};
    head.startWeek = 2000;
    head.startSeconds = start;
    head.endWeek = 2000;
    head.endSeconds = start + 100;
    std::strncpy(head.name, "POINT", 20);
    std::memcpy(head.mark, kBase, sizeof head.mark);
    head.interval = 5.0f;
    // Two positions are kept: where the header starts, for rewriting it, and where it ends, from
    // which the stored distances are counted.
    const long at = std::ftell(f);
    ASSERT_EQ(ckssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &head, sizeof head), 0);
    const long after = std::ftell(f);
    WriteAntenna(f, "REF ANTENNA");
    WriteAntenna(f, "ROVER ANTENNA");
    SsfSolutionSummary sum{};
    sum.solutionType = 2;
    // The epochs' span: the start, and the last epoch 15 seconds later.
    sum.startWeek = 2000;
    sum.startSeconds = static_cast<decltype(sum.startSeconds)>(start);
    const GpsTime last = {2000, {}, start + 15.0};
    // Carries the last epoch over the week's end: a start of 604790 s gives 604805 s, stored as
    // week 2001, 5 s.
    sum.endWeek = static_cast<decltype(sum.endWeek)>(last.week + (last.seconds >= 604800.0 ? 1 : 0));
    sum.endSeconds = static_cast<decltype(sum.endSeconds)>(last.seconds >= 604800.0 ? last.seconds - 604800.0 : last.seconds);
    sum.interval = 5.0f;
    sum.stageCount = 1;
    Put(f, SSF_SOLUTION_SUMMARY, sum);
    Put(f, SSF_STAGE_STATS, SsfStageStats{0, 1, 4, 40, 40, 0.01f});
    // Taken just before the first epoch is written, so the antenna, summary and stage records
    // above are all included in the distance.
    head.bytesToFirstEpoch = static_cast<std::int32_t>(std::ftell(f) - after);
    for (const Epoch& e : epochs) {
        SsfKinematicEpoch r{};
        r.seconds = e.seconds;
        r.rms = e.rms;
        r.precision = e.rdop;
        r.svCount = e.svCount;
        r.kind = 4;
        r.code = e.code;
        Put(f, SSF_KINEMATIC_EPOCH, r);
    }
    // The count and the distance past the last epoch are complete only now, so the header already
    // in the file has to be written a second time.
    head.epochCount = static_cast<std::uint32_t>(epochs.size());
    head.eventDistance = static_cast<std::int32_t>(std::ftell(f) - after);
    const long end = std::ftell(f);
    SsfPointSolution linked{};
    std::fseek(f, at, SEEK_SET);
    // Fetches the backward and forward values held in the file, which rewriting the header from
    // head alone could overwrite.
    ASSERT_EQ(ckssf_read(f, image, sizeof image, SSF_POINT_SOLUTION, &linked, sizeof linked), 0);
    head.backward = linked.backward;
    head.forward = linked.forward;
    // Reading moved the position past the header, so it has to be set back before the rewrite. C
    // also requires a repositioning between reading and writing the same stream.
    std::fseek(f, at, SEEK_SET);
    ASSERT_EQ(pfssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &head, sizeof head), 0);
    // Returns to the end, so that anything written later is appended and does not overwrite the
    // records after the header.
    std::fseek(f, end, SEEK_SET);
}

// A result file at path: the files, the static solution, then one point solution when epochs
// are given.
inline void MakeResultFile(const std::string& path, const std::vector<Residual>& residuals,
                           const std::vector<Epoch>& epochs = {}, bool receivers = true,
                           const Antenna& fromAntenna = Antenna{3, 1, 1, 1.5f, "BASE ANTENNA"},
                           const Antenna& toAntenna = Antenna{})
{
    // The mode empties an existing file and allows reading too, which WritePoint needs to read its
    // header back.
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    WriteFiles(f, receivers);
    WriteStatic(f, residuals, fromAntenna, toAntenna);
    // Starting ten seconds before the week's end makes epochs 5 s apart cross into the next week
    // at the third one.
    if (!epochs.empty()) WritePoint(f, 604790.0, epochs);
    std::fclose(f);
}

}  // namespace result_file_fixture
