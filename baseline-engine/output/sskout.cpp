// The kinematic vector output.
#include "baseline-engine/output/sskout.h"

#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/interface/ferrixcomm.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/output/outputseams.h"
#include "baseline-engine/output/ssfout.h"
#include "baseline-engine/output/sskvgk.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace sskout_impl {

// Walks the stored epochs of a kinematic run once per rover and turns them into vectors from the
// reference station's mark to the rover's mark. The epoch pass opens the reference's segments once
// and lends that track to the pass of each rover, which opens and closes its own. While the epochs
// go by, both tracks follow their station's segments and store antenna offsets and mark positions
// in them. With a result file, the first solved epoch of a rover also starts a block whose head is
// completed by a rewrite after the last epoch. Without one, the same walk updates the segments
// alone.
constexpr const char* kSskModule = "sskout";
// The framed size of a point solution head: its data and the frame around it.
constexpr long kSskHeadFramed = 106;

// Callers pass __LINE__, so the trace names the failing step, and the returned 12 lets them trace
// and leave in one statement.
std::int16_t ssk_fail(int line)
{
    trace_error(kSskModule, line);
    return 12;
}

// One station's walk over its segments during a pass.
struct SskTrack {
    // Opened by the pass that owns the track and released through ssk_close_track.
    McdbRecordSet* set = nullptr;
    McdbNode* node = nullptr;  // the current segment; null before the first epoch or past the last
    AntennaBlock setup{};      // of the current segment, its offset computed
    std::int32_t lastId = 0;   // the segment id last seen
    std::int32_t index = 0;    // in the pair's antenna list
    std::int16_t code = 0;     // the observable code of its stored positions
};

// The current segment is written back before its set is closed. The reset at the end makes a
// second call harmless, and a track that was never opened may be passed too.
void ssk_close_track(SskTrack& t)
{
    if (t.node) mcdbseg_write(t.set, t.node);
    if (t.set) mcdbseg_close(t.set);
    t = SskTrack{};
}

// The station's segment at the epoch; its first epoch takes the solved mark position. 0, or 12
// when no segment holds the first epoch or a field cannot be read. Past the last segment the
// track has no current segment (the caller's read of it fails).
std::int16_t ssk_track_segment(SskTrack& t, const GpsTime& time, const StatKinematicBlock& block, double interval)
{
    // A null segment here means the first epoch of a walk. A track that ran past its last segment
    // does not come back for another search, because ssk_follow_segment stops the pass on it
    // first.
    if (!t.node) {
        t.node = mcdbseg_find_at_time(t.set, &time);
        if (!t.node) return ssk_fail(__LINE__);
    }
    GpsTime start{}, end{};
    if (mcdbseg_get_field(t.node, 8, &end) != 0) return ssk_fail(__LINE__);
    // A receiver's epochs lie up to the synchronisation tolerance off the common epoch: its last
    // epoch still belongs to the segment that ends with it.
    if (gps_time_diff(&time, &end) > gps_time_tolerance) {
        // The segment being left is written back here, since ssk_close_track later writes just the
        // one that is current at that time.
        mcdbseg_write(t.set, t.node);
        t.node = mcdbseg_move(t.set, MCDB_NEXT);
        if (!t.node) return 0;
    }
    if (mcdbseg_get_field(t.node, 7, &start) != 0 || mcdbseg_get_field(t.node, 8, &end) != 0 ||
        mcdbseg_get_field(t.node, 10, &t.setup) != 0)
        return ssk_fail(__LINE__);
    // The solved position is needed to turn the antenna height into an x, y, z offset. The result
    // goes back into field 10, the field the setup is read from.
    if (!t.setup.computed) {
        antenna_height_to_offset(block.position[0], block.position[1], block.position[2], &t.setup);
        if (mcdbseg_set_field(t.node, 10, &t.setup) != 0) return ssk_fail(__LINE__);
    }
    // True for the first interval of the segment. With an interval of 15 s, the epoch at the
    // segment's start (0 s) stores the position and the next one (15 s) does not; an epoch
    // slightly before the start gives a negative value and is passed over.
    const double since = gps_time_diff(&time, &start);
    if (since >= 0 && since < interval) {
        PositionRecord p{};
        p.time = time;
        p.qualityClass = t.code;
        // The solved position is that of the antenna, so the offset is taken off to get the mark,
        // as the pass does for its vectors.
        p.x = block.position[0] - t.setup.offset[0];
        p.y = block.position[1] - t.setup.offset[1];
        p.z = block.position[2] - t.setup.offset[2];
        // The precision factor scaled by the epoch's rms: 1.5 with an rms of 0.01 gives 0.015.
        p.sigma = static_cast<double>(block.position_precision) * static_cast<double>(block.quality);
        if (mcdbseg_set_field(t.node, 27, &p) != 0) return ssk_fail(__LINE__);
    }
    return 0;
}

// Field 0 of the current segment: a new id moves the station's antenna index on.
std::int16_t ssk_follow_segment(SskTrack& t)
{
    std::int32_t id = 0;
    // A track without a current segment fails here, which ends the pass with 12 once a station's
    // epochs run beyond its last segment.
    if (!t.node || mcdbseg_get_field(t.node, 0, &id) != 0) return ssk_fail(__LINE__);
    if (id != t.lastId) {
        ++t.index;
        t.lastId = id;
    }
    return 0;
}

// The head rewritten in place at its position without touching its links; the file left at its end.
std::int16_t ssk_rewrite_head(std::FILE* file, SsfPointSolution* head, long headAt)
{
    // A failing conversion or write gives that writer's own code.
    unsigned char image[SSF_MAX_DATA];
    int length = 0;
    if (const int w = ssf_record_out(SSF_POINT_SOLUTION, head, sizeof *head, image, sizeof image, &length); w != 0) {
        trace_error(kSskModule, __LINE__);
        return static_cast<std::int16_t>(w);
    }
    // The head has a fixed framed size, so writing it again at its old place leaves the records
    // behind it intact.
    if (std::fseek(file, headAt, SEEK_SET) != 0) return ssk_fail(__LINE__);
    if (const int w = ssf_write_record(file, image, SSF_POINT_SOLUTION, static_cast<std::int16_t>(length)); w != 0) {
        trace_error(kSskModule, __LINE__);
        return static_cast<std::int16_t>(w);
    }
    if (std::fseek(file, 0, SEEK_END) != 0) return ssk_fail(__LINE__);
    return 0;
}

// The pass over the epochs for one rover.
std::int16_t ssk_rover_pass(EstimatorRun* run, std::FILE* file, std::FILE* vgk, SskTrack& ref, int refStation,
                        int roverStation)
{
    StationEpochStore* store = run->statistics;
    const std::uint32_t refFile = run->files[refStation].file_id;
    const std::uint32_t roverFile = run->files[roverStation].file_id;
    SskTrack rover;
    // The rover's code follows from the reference's position type and the solution type, while the
    // reference track carries the position type itself.
    rover.code = obs_code_for_station(run->reference_position_type, static_cast<std::int16_t>(run->solution_type));
    rover.set = mcdbseg_open(static_cast<std::int32_t>(roverFile), MCDB_WRITE);
    if (!rover.set) return ssk_fail(__LINE__);

    const std::int32_t refCount = mcdbutil_count_segments_from(refFile, run->span_start, run->span_end);
    const std::int32_t roverCount = mcdbutil_count_segments_from(roverFile, run->span_start, run->span_end);
    if (refCount < 0 || roverCount < 0) {
        ssk_close_track(rover);
        return ssk_fail(__LINE__);
    }
    // One list for the pair, the reference's setups first. Its order is also the order of the
    // antenna records in the block, and the epoch records point into it by index.
    std::vector<AntennaBlock> setups(static_cast<std::size_t>(refCount + roverCount));
    // These start at the counts, so a station without segments, whose call is skipped, passes the
    // check below. Fewer setups than counted is a failure, because the indices would no longer fit
    // the list.
    std::int32_t gotRef = refCount, gotRover = roverCount;
    if ((refCount && mcdbutil_segment_antennas_from(refFile, run->span_start, setups.data(), &gotRef) != 0) ||
        (roverCount &&
         mcdbutil_segment_antennas_from(roverFile, run->span_start, setups.data() + refCount, &gotRover) != 0) ||
        gotRef < refCount || gotRover < roverCount) {
        ssk_close_track(rover);
        return ssk_fail(__LINE__);
    }
    // Each station's index starts at its first entry with the segment of the solution's start
    // remembered, so a later segment moves it on. The reference walks its segments again from the
    // start for every rover (its current segment written back first).
    if (ref.node) mcdbseg_write(ref.set, ref.node);
    // Null makes ssk_track_segment search by time again at the next rover's first epoch.
    ref.node = nullptr;
    ref.index = 0;
    // With two reference segments and three rover segments, the reference uses indices 0 and 1 and
    // the rover 2 to 4.
    rover.index = refCount;
    // If the first epoch lies in this same segment, the ids agree and the index stays at the first
    // entry.
    ref.lastId = static_cast<std::int32_t>(mcdbutil_segment_at_time(refFile, run->span_start));
    rover.lastId = static_cast<std::int32_t>(mcdbutil_segment_at_time(roverFile, run->span_start));

    bool headWritten = false;
    long headAt = 0;
    SsfPointSolution head{};
    std::int16_t status = 0;
    std::vector<unsigned char> image(SSF_MAX_DATA);
    for (std::int16_t moved = stat_move(run, STAT_FIRST); moved == 0 && status == 0;
         moved = stat_move(run, STAT_NEXT)) {
        const GpsTime epoch = stat_get_time(store->cur_record);
        std::uint8_t* refBlockBytes = stat_block(store, store->cur_record, refStation);
        std::uint8_t* roverBlockBytes = stat_block(store, store->cur_record, roverStation);
        const StatKinematicBlock refBlock = stat_get_kinematic_block(refBlockBytes);
        StatKinematicBlock roverBlock = stat_get_kinematic_block(roverBlockBytes);
        // Both tracks move on before the epoch is tested for output, so segments and antenna
        // indices also advance at epochs that give no record. Failures leave by break, not return,
        // so that the head is still rewritten and the rover's track closed.
        if ((status = ssk_track_segment(ref, epoch, refBlock, run->epoch_interval)) != 0) break;
        if ((status = ssk_track_segment(rover, epoch, roverBlock, run->epoch_interval)) != 0) break;
        if ((status = ssk_follow_segment(ref)) != 0) break;
        if ((status = ssk_follow_segment(rover)) != 0) break;
        // The status word packs the satellite count in bits 0 to 3, the kind in bits 8 to 11 and
        // the quality in bits 12 to 14: 0x3427 means 7 satellites, kind 4, quality 3.
        const unsigned kind = (roverBlock.status >> 8) & 0xFu;
        if (!file || kind < 2) continue;

        double refMark[3], vector[3];
        for (int k = 0; k < 3; ++k) {
            // Both ends are reduced from antenna to mark, each with the setup of its current
            // segment, so the vector runs from mark to mark.
            refMark[k] = refBlock.position[k] - ref.setup.offset[k];
            vector[k] = roverBlock.position[k] - rover.setup.offset[k] - refMark[k];
        }
        GpsTime t = epoch;
        // The rover's clock offset in microseconds is taken off the common epoch: 500 gives a time
        // 0.0005 s earlier. Records, head and sentences use this time, while the segments are
        // looked up with the uncorrected epoch.
        gps_time_add(&t, static_cast<double>(roverBlock.clock_us) * -1e-6);
        // The head waits for the first epoch to be written, so a rover without one leaves no block
        // in the file.
        if (!headWritten) {
            char name[21] = {};
            if (mcdbseg_get_field(ref.node, 6, name) != 0) {
                status = ssk_fail(__LINE__);
                break;
            }
            head = SsfPointSolution{};
            std::memcpy(head.name, name, sizeof name);
            std::memcpy(head.mark, refMark, sizeof refMark);
            if ((status = sskout_write_header(run, file, &head, roverFile, setups.data(), refCount + roverCount,
                                              &headAt)) != 0)
                break;
            headWritten = true;
            // sskout_write_header filled in the run's span and record count. They give way to the
            // first written epoch and a count from zero, and these values reach the file with the
            // rewrite after the loop.
            head.startWeek = static_cast<std::uint16_t>(t.week);
            head.startSeconds = t.seconds;
            head.epochCount = 0;
        }
        SsfKinematicEpoch e{};
        e.version = 3;
        std::memcpy(e.delta, vector, sizeof vector);
        e.seconds = t.seconds;
        e.rms = roverBlock.quality;
        e.precision = roverBlock.position_precision;
        const unsigned satellites = roverBlock.status & 0xFu;
        e.svCount = static_cast<std::int16_t>(satellites);
        // The entries read are limited to what the block has room for: a count of 8 in a block
        // with room for 6 reads 6, while svCount keeps the 8.
        const int entries = std::min<int>(static_cast<int>(satellites), (store->block_size - STAT_KINEMATIC_BLOCK) /
                                                                           STAT_SAT_ENTRY);
        std::uint32_t mask = 0;
        for (int i = 0; i < entries; ++i)
            mask |= sv_bit(stat_get_sat_entry(roverBlockBytes, STAT_KINEMATIC_BLOCK, i).satellite);
        e.svMask = static_cast<std::int32_t>(mask);
        for (int i = 0; i < 6; ++i) {
            // Scaled by the a posteriori variance: 0.0004 with a variance of 2.25 becomes 0.0009.
            // The change is made in the local copy, so another pass over the store does not scale
            // twice.
            roverBlock.covariance[i] = static_cast<float>(roverBlock.covariance[i] * run->apost_variance);
            e.covariance[i] = roverBlock.covariance[i];
        }
        e.kind = static_cast<std::uint8_t>(kind);
        // Kind 2 keeps code 2; the higher kinds share code 4.
        e.code = kind == 2 ? 2 : 4;
        e.quality = static_cast<std::uint8_t>((roverBlock.status >> 12) & 0x7u);
        e.referenceAntenna = static_cast<std::int16_t>(ref.index);
        e.roverAntenna = static_cast<std::int16_t>(rover.index);
        if (vgk) {
            // The reference antenna's position serves to orient the local axes; the vector passed
            // is the mark to mark one of the record.
            const std::string line =
                sskout_vgk_sentence(refBlock.position, vector, t, static_cast<int>(satellites), roverBlock.code_precision);
            if (std::fputs(line.c_str(), vgk) < 0) {
                status = ssk_fail(__LINE__);
                break;
            }
        }
        if (std::fseek(file, 0, SEEK_END) != 0 ||
            ckssf_write(file, image.data(), SSF_MAX_DATA, SSF_KINEMATIC_EPOCH, &e, sizeof e) != 0) {
            status = ssk_fail(__LINE__);
            break;
        }
        // Count and end time move on after a successful write, so the head claims no record that
        // failed.
        ++head.epochCount;
        head.endWeek = static_cast<std::uint16_t>(t.week);
        head.endSeconds = t.seconds;
    }
    // The head holds what the block holds, also when the pass stopped early.
    if (headWritten) {
        const std::int16_t rewritten = ssk_rewrite_head(file, &head, headAt);
        // An error from the loop takes precedence over one from the rewrite.
        if (status == 0) status = rewritten;
    }
    ssk_close_track(rover);
    return status;
}

// The result file of the solution, open for update at its end; null (traced) when it cannot be.
std::FILE* ssk_open_result(std::uint32_t solutionNumber)
{
    // Update mode keeps the content and allows the head to be rewritten in place. Append mode
    // would send each write to the end, whatever position was set before.
    std::FILE* file = mcdbssf_open(nullptr, static_cast<std::int32_t>(solutionNumber), nullptr, "r+b");
    if (!file) {
        trace_error(kSskModule, __LINE__);
        return nullptr;
    }
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        trace_error(kSskModule, __LINE__);
        return nullptr;
    }
    return file;
}

}  // namespace sskout_impl

std::int16_t sskout_write_header(EstimatorRun* run, std::FILE* file, SsfPointSolution* head, std::uint32_t roverFile,
                                 const AntennaBlock* setups, std::int32_t setupCount, long* headAt)
{
    using namespace sskout_impl;
    head->version = 0;
    head->forward = -1;
    head->backward = 0;
    head->flags = 0;
    head->startWeek = static_cast<std::uint16_t>(run->span_start.week);
    head->startSeconds = run->span_start.seconds;
    head->endWeek = static_cast<std::uint16_t>(run->span_end.week);
    head->endSeconds = run->span_end.seconds;
    head->interval = static_cast<float>(ssf_output_clamp(run->epoch_interval));
    head->epochCount = run->statistics ? static_cast<std::uint32_t>(run->statistics->record_count) : 0;
    head->bytesToFirstEpoch = 0;
    head->eventDistance = 0;
    head->eventCount = 0;
    std::vector<unsigned char> image(SSF_MAX_DATA);
    // The block starts at the end of the file, and p0 remembers where, both for the byte count and
    // for the later rewrites of the head.
    if (std::fseek(file, 0, SEEK_END) != 0) return ssk_fail(__LINE__);
    const long p0 = std::ftell(file);
    if (p0 < 0) return ssk_fail(__LINE__);
    if (const int w = ckssf_write(file, image.data(), SSF_MAX_DATA, SSF_POINT_SOLUTION, head, sizeof *head); w != 0)
        return static_cast<std::int16_t>(w);
    // An empty entry is no error: the block then simply has no station texts.
    if (const auto& texts = output_seams().write_feature_texts; texts && texts(file, roverFile, &run->span_start) != 0)
        return ssk_fail(__LINE__);
    for (std::int32_t i = 0; i < setupCount; ++i)
        if (const std::int16_t w = ssfout_write_antenna(&setups[i], file); w != 0) return w;
    if (const std::int16_t w = ssfout_write_summary(run, file); w != 0) return w;
    const long here = std::ftell(file);
    if (here < 0) return ssk_fail(__LINE__);
    // The bytes between the end of the head and the first epoch record, known once everything
    // between them is written. A head at 1000 and a file end at 1906 give 1906 - 1000 - 106 = 800.
    head->bytesToFirstEpoch = static_cast<std::int32_t>(here - p0 - kSskHeadFramed);
    if (const std::int16_t w = ssk_rewrite_head(file, head, p0); w != 0) return w;
    *headAt = p0;
    return 0;
}

std::int16_t sskout_epoch_pass(EstimatorRun* run, std::FILE* file)
{
    using namespace sskout_impl;
    if (!run || !run->files || !run->statistics) return ssk_fail(__LINE__);
    std::FILE* vgk = nullptr;
    if (file) {
        bool failed = false;
        // Null without failure means that the setting is off, and the pass runs without sentences.
        // With no result file the setting is not even asked for.
        vgk = sskout_vgk_open(&failed);
        if (failed) return ssk_fail(__LINE__);
        if (vgk && std::fseek(vgk, 0, SEEK_END) != 0) {
            std::fclose(vgk);
            return ssk_fail(__LINE__);
        }
    }
    int refStation = -1;
    for (std::uint16_t i = 0; i < run->file_count && refStation < 0; ++i)
        if (run->files[i].file_id == run->reference_file_id) refStation = i;
    SskTrack ref;
    ref.code = run->reference_position_type;
    std::int16_t status = 0;
    if (refStation < 0) {
        // The failure is kept in status instead of returned, so that the sentence file is still
        // closed below.
        status = ssk_fail(__LINE__);
    } else {
        ref.set = mcdbseg_open(static_cast<std::int32_t>(run->reference_file_id), MCDB_WRITE);
        if (!ref.set) status = ssk_fail(__LINE__);
    }
    // The first failing rover stops the loop; blocks of earlier rovers stay in the file.
    for (std::uint16_t i = 0; i < run->file_count && status == 0; ++i)
        if (run->files[i].file_id != run->reference_file_id) status = ssk_rover_pass(run, file, vgk, ref, refStation, i);
    ssk_close_track(ref);
    // Buffered text may reach the disk only at the close, so a failing close counts as a failed
    // pass, unless an earlier error is already held.
    if (vgk && std::fclose(vgk) != 0 && status == 0) status = ssk_fail(__LINE__);
    return status;
}

std::int16_t sskout_write_vectors(EstimatorRun* run, std::uint32_t solutionNumber)
{
    using namespace sskout_impl;
    std::FILE* file = ssk_open_result(solutionNumber);
    if (!file) return 12;
    std::int16_t status = sskout_epoch_pass(run, file);
    // The close flushes the last records, so its failure is reported when the pass itself
    // succeeded.
    if (std::fclose(file) != 0 && status == 0) status = ssk_fail(__LINE__);
    return status;
}

std::int16_t sskout_update_stations(EstimatorRun* run, std::uint32_t solutionNumber)
{
    using namespace sskout_impl;
    // The segments are brought up to date first; if that fails, the result file is not opened.
    if (const std::int16_t status = sskout_epoch_pass(run, nullptr); status != 0) return status;
    if (solutionNumber == 0) return 0;
    std::FILE* file = ssk_open_result(solutionNumber);
    if (!file) return 12;
    // ssk_open_result left the file at its end, so the summary group is appended.
    std::int16_t status = ssfout_write_summary(run, file);
    if (std::fclose(file) != 0 && status == 0) status = ssk_fail(__LINE__);
    return status;
}

void sskout_install_seams()
{
    estimator_seams().write_kinematic_result = [](EstimatorRun* run, std::uint32_t solutionNumber) {
        return sskout_write_vectors(run, solutionNumber);
    };
}

namespace sskout_impl {

// The constructor runs while static objects are initialised, so the entry is filled without a call
// from elsewhere. The object file must be linked in for this to happen.
const struct Installer {
    Installer() { sskout_install_seams(); }
} kInstaller;

}  // namespace sskout_impl
