// The record writers and readers of the result files.
#include "baseline-engine/crssf/ssfio.h"

#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/interface/coreutil.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Step codes passed to trace_error together with a module name. They mark which kind of check or
// step failed, and the modules share them, so only the pair of name and code tells where a failure
// arose.
enum SsfioLine : int {
    SSFIO_LINE_TYPE = 10,
    SSFIO_LINE_ARGUMENTS = 11,
    SSFIO_LINE_CONVERT = 20,
    SSFIO_LINE_WRITE = 30,
    SSFIO_LINE_READ = 40,
    SSFIO_LINE_OTHER_TYPE = 50,
    SSFIO_LINE_ALLOCATE = 60,
    SSFIO_LINE_VALUE = 70,
    SSFIO_LINE_FIND = 80,
    SSFIO_LINE_SEEK = 90,
};

// Returns -1 whatever the code, so a failing check can trace and leave its function in one
// statement.
int ssfio_fail(const char* module, int line)
{
    trace_error(module, line);
    return -1;
}

// Linear search, enough for lists of at most seven types. An unlisted type is an ordinary false
// here; the caller decides whether that is worth a trace.
bool ssfio_type_in(std::int16_t type, const std::int16_t* types, int count)
{
    for (int i = 0; i < count; ++i)
        if (types[i] == type) return true;
    return false;
}

// Common path behind the write functions of the modules. The length N is deduced from the type
// list, so a list can grow without touching a count. Type and pointers are checked before the file
// is touched, then the record is converted into image, which is scratch space of the caller, and
// the converted bytes go to the file. The record is not const because the two head types get a
// link stored into them on the way.
template <int N>
int ssfio_write(const char* module, const std::int16_t (&types)[N], std::FILE* file, unsigned char* image,
                int capacity, std::int16_t type, void* record, std::size_t recordSize)
{
    if (!ssfio_type_in(type, types, N)) return ssfio_fail(module, SSFIO_LINE_TYPE);
    if (!file || !image || !record) return ssfio_fail(module, SSFIO_LINE_ARGUMENTS);
    if (type == SSF_SOLUTION || type == SSF_POINT_SOLUTION) {
        // The previous head learns its forward link; this head's backward link is the same
        // distance, or 0 when there is no previous head or the link failed.
        if (recordSize < 10) return ssfio_fail(module, SSFIO_LINE_ARGUMENTS);
        // Linking comes before the conversion because the converted image must already carry the
        // backward link. A failed link does not stop the write: the head goes out with distance 0,
        // as if it were the first one.
        std::int32_t distance = 0;
        if (ssf_link_previous_block(file, &distance) != 0) distance = 0;
        // The backward link lies in bytes 6 to 9 of the record in memory, which is why fewer than
        // 10 bytes are refused above. The caller's own record is changed, so it shows the distance
        // that was written.
        std::memcpy(static_cast<unsigned char*>(record) + 6, &distance, 4);
    }
    int length = 0;
    if (ssf_record_out(type, record, recordSize, image, capacity, &length) != 0)
        return ssfio_fail(module, SSFIO_LINE_CONVERT);
    if (ssf_write_record(file, image, type, static_cast<std::int16_t>(length)) != 0)
        return ssfio_fail(module, SSFIO_LINE_WRITE);
    return 0;
}

// Common path behind the read functions. The raw record lands in image first, and only when its
// type matches the requested one is it converted into the caller's record, so a mismatch leaves
// that record as it was. A record of another type is a failure, not something to skip: the caller
// must have the file at the right record.
template <int N>
int ssfio_read(const char* module, const std::int16_t (&types)[N], std::FILE* file, unsigned char* image,
               int capacity, std::int16_t type, void* record, std::size_t recordSize)
{
    if (!ssfio_type_in(type, types, N)) return ssfio_fail(module, SSFIO_LINE_TYPE);
    if (!file || !image || !record || capacity < 1) return ssfio_fail(module, SSFIO_LINE_ARGUMENTS);
    // Capped before the narrowing cast, since ssf_read_record takes a 16-bit size. A capacity of
    // 40000 would not fit and is passed on as 1024.
    const auto size = static_cast<std::int16_t>(capacity > SSF_MAX_DATA ? SSF_MAX_DATA : capacity);
    std::int16_t found = 0, length = 0;
    if (ssf_read_record(file, image, size, &found, &length) != 0) return ssfio_fail(module, SSFIO_LINE_READ);
    // The type was checked against the module's list above; this compares it with what the file
    // really holds at this place.
    if (found != type) return ssfio_fail(module, SSFIO_LINE_OTHER_TYPE);
    if (ssf_record_in(type, image, length, record, recordSize) != 0) return ssfio_fail(module, SSFIO_LINE_CONVERT);
    return 0;
}

// Module names for the traces, handed through the shared read and write paths so that a failure in
// common code is still reported under the module that was called.
const char PCTLSSF[] = "pctlssf";
const char PFSSF[] = "pfssf";
const char SOLSSF[] = "solssf";
const char CKSSF[] = "ckssf";
const char STASSF[] = "stassf";
const char VECSSF[] = "vecssf";
const char TRACKSSF[] = "trackssf";

// One list for each module, naming the record types its functions accept. A type missing from the
// list is refused before any file access, so a new record type must be entered here before its
// module can write or read it.
constexpr std::int16_t PCTLSSF_TYPES[] = {SSF_CONTROLS};
constexpr std::int16_t PFSSF_TYPES[] = {SSF_POSITION_OFFSET, SSF_POSITION_HEADER};
constexpr std::int16_t SOLSSF_TYPES[] = {SSF_SOLUTION,          SSF_SOLUTION_STATS,   SSF_PROCESS_TIME,
                                         SSF_STATION_PARAMETER, SSF_SOLUTION_SUMMARY, SSF_STAGE_STATS,
                                         SSF_AMBIGUITY};
constexpr std::int16_t CKSSF_TYPES[] = {SSF_KINEMATIC_EPOCH, SSF_POINT_SOLUTION};
constexpr std::int16_t STASSF_TYPES[] = {SSF_STATION, SSF_STATION_XYZ, SSF_STATION_LLH, SSF_ANTENNA};
constexpr std::int16_t VECSSF_TYPES[] = {SSF_VECTOR, SSF_VECTOR_COMPONENTS, SSF_COVARIANCE, SSF_RATIO};
constexpr std::int16_t TRACKSSF_TYPES[] = {SSF_TRACK_HEADER, SSF_OBS_FILE, SSF_TRACK_SV,
                                           SSF_TRACK_SPAN,   SSF_USED_SPAN, SSF_RECEIVER};

// Clock used by solssf_fill_process_time; null means the system time. It is one plain pointer for
// the whole process, without a lock, so set it before other threads fill records.
std::time_t (*ssfio_clock)() = nullptr;

// The observable bits of the controls record and their pairs in the control block.
struct PctlssfObsBit {
    // Position of the pair's flag, the same in obsAvailable and obsEnabled.
    int bit;
    // A member pointer, so that packing and unpacking walk the same table and cannot disagree
    // about which bit belongs to which pair.
    ObsPair auto_control_t::*pair;
};
// The bit numbers are part of the stored record and must not be renumbered. With only L1Phase and
// L1CCode available, bits 0 and 5 are set and obsAvailable is 0x21. Bit 1 has no entry: it is
// written as 0 and ignored on reading.
constexpr PctlssfObsBit PCTLSSF_OBS_BITS[] = {
    {0, &auto_control_t::L1Phase}, {2, &auto_control_t::L2FullPhase}, {3, &auto_control_t::L2HalfPhase},
    {4, &auto_control_t::L1PCode}, {5, &auto_control_t::L1CCode},     {6, &auto_control_t::L2PCode},
    {7, &auto_control_t::L2XCode},
};

// For codes whose permitted values have gaps, where a range check would let too much through.
bool pctlssf_in(int value, std::initializer_list<int> allowed)
{
    for (int a : allowed)
        if (a == value) return true;
    return false;
}

}  // namespace

// Limits a value to 0 or the range from 1e-9 to 1e9: 5e-10 becomes 0, while 2e9 and positive
// infinity become 1e9.
double ssf_output_clamp(double value)
{
    if (!(value >= 1e-9)) return 0.0;  // negative values and NaN included
    if (value > 1e9) return 1e9;
    return value;
}

// Seconds since the start of GPS week 0, rounded to the nearest whole second with halves away from
// zero. Week 2000 and 1.5 s give 1209600000 + 2 = 1209600002. The result fits 32 bits through week
// 3550.
std::int32_t ssf_integer_seconds(std::int16_t week, double seconds)
{
    return static_cast<std::int32_t>(std::llround(week * GPS_WEEK_SECONDS + seconds));
}

// The result is snprintf's: the length the full text needs, without the terminator. A result of
// size or more means the text in the buffer was cut.
int ssf_creator_text(char* buffer, std::size_t size)
{
    return std::snprintf(buffer, size, "%s %s", SSF_ENGINE_NAME, coreutil_file_version());
}

// --- pctlssf ---

int pctlssf_from_controls(const auto_control_t* c, SsfControls* record)
{
    if (!c || !record) return ssfio_fail(PCTLSSF, SSFIO_LINE_ARGUMENTS);
    // Filled in a local record and copied out in the last step, so a refused code leaves the
    // caller's record untouched.
    SsfControls r{};
    r.version = 2;
    r.startWeek = static_cast<std::uint16_t>(c->StartTime.week);
    r.startSeconds = c->StartTime.seconds;
    r.stopWeek = static_cast<std::uint16_t>(c->StopTime.week);
    r.stopSeconds = c->StopTime.seconds;
    r.elevationMask = static_cast<std::int8_t>(c->ElevationMask);
    r.iterations = static_cast<std::int8_t>(c->Iterations);
    r.maxFixableCycleSlip = c->MaxFixableCycleSlip;
    // Codes are checked before they are narrowed to the record's field. This keeps values that
    // pctlssf_to_controls would reject from being written in the first place.
    if (c->Ephemeris > 1) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    r.ephemeris = static_cast<std::int8_t>(c->Ephemeris);
    for (const PctlssfObsBit& b : PCTLSSF_OBS_BITS) {
        if ((c->*b.pair).Available) r.obsAvailable |= static_cast<std::uint16_t>(1u << b.bit);
        if ((c->*b.pair).Enable) r.obsEnabled |= static_cast<std::uint16_t>(1u << b.bit);
    }
    // The satellite array is used from entry 1, the masks from bit 0: entry 1 goes to bit 0 and
    // entry 32 to bit 31. The unsigned 1u matters for that last shift.
    for (int i = 0; i < 32; ++i) {
        if (c->Satellites[i + 1].Present) r.svPresent |= 1u << i;
        if (c->Satellites[i + 1].Enable) r.svEnabled |= 1u << i;
    }
    if (c->ObsEditTest > 2) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    r.obsEditTest = static_cast<std::int8_t>(c->ObsEditTest);
    // One field of the record serves both kinds of test, and obsEditTest tells which value it
    // holds: the multiplier for 1, the confidence level for 2. Without a test it is 0, so an
    // unused setting of the control block does not reach the file. The ratio test below works the
    // same way.
    r.obsEditValue = c->ObsEditTest == 1 ? c->ObsEditMultiplier : c->ObsEditTest == 2 ? c->ObsEditConfidenceLevel : 0.0f;
    if (c->RatioTest > 2) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    r.ratioTest = static_cast<std::int8_t>(c->RatioTest);
    r.ratioValue = c->RatioTest == 1 ? c->RatioCutoff : c->RatioTest == 2 ? c->RatioConfidenceLevel : 0.0f;
    // The control block uses 0 and 2 for this test, the record 0 and 1. The 2 becomes 1 here and
    // is turned back in pctlssf_to_controls.
    if (c->RefVarTest != 0 && c->RefVarTest != 2) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    r.refVarTest = c->RefVarTest == 2 ? 1 : 0;
    r.refVarValue = c->RefVarTest == 2 ? c->RefVarConfidenceLevel : 0.0f;
    // The permitted codes are not a closed range: 5 and 6 are refused although 7 is accepted.
    if (!pctlssf_in(c->TropoModel, {0, 1, 2, 3, 4, 7})) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    r.tropoModel = static_cast<std::int8_t>(c->TropoModel);
    r.zDelayInterval = c->EstimatedZDelayInterval;
    r.useObservedMets = static_cast<std::int8_t>(c->UseObservedMets);
    if (c->AmbICorrection > 2) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    r.ambICorrection = static_cast<std::int8_t>(c->AmbICorrection);
    // Flags and threshold count only while the correction is on; otherwise both are stored as 0.
    // Of the flags just the lower two bits are kept, so 7 is stored as 3.
    r.ambIFlags = c->AmbICorrection ? static_cast<std::int8_t>(c->AmbICorrectionFlags & 3) : 0;
    r.ambIThreshold = c->AmbICorrection ? c->AmbIThreshold : 0;
    if (c->FinalICorrection > 2) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    r.finalICorrection = static_cast<std::int8_t>(c->FinalICorrection);
    r.finalIFlags = c->FinalICorrection ? static_cast<std::int8_t>(c->FinalICorrectionFlags & 3) : 0;
    r.finalIThreshold = c->FinalICorrection ? c->FinalIThreshold : 0;
    // The record holds a dense index instead of the control block's code: 8, 5 and 2 become 0, 1
    // and 2. The order must stay that of SOLUTION_TYPES in pctlssf_to_controls, which maps the
    // index back.
    switch (c->FinalSolnType) {
    case 8: r.finalSolnType = 0; break;
    case 5: r.finalSolnType = 1; break;
    case 2: r.finalSolnType = 2; break;
    default: return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    }
    // Same scheme for the bands: 1, 2, 4 and 5 become 0 to 3, in the order of the BANDS table on
    // the reading side. A band code of 3 is refused.
    switch (c->FinalSolnBand) {
    case 1: r.finalSolnBand = 0; break;
    case 2: r.finalSolnBand = 1; break;
    case 4: r.finalSolnBand = 2; break;
    case 5: r.finalSolnBand = 3; break;
    default: return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    }
    if (c->StaticNetwork > 5) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    r.staticNetwork = static_cast<std::int8_t>(c->StaticNetwork);
    // The record has 16 bits for this time; higher bits are cut off, so 65546 would be stored as
    // 10.
    r.minOccupationTime = static_cast<std::uint16_t>(c->MinOccupationTime & 0xFFFF);
    r.refCoordSeeding = c->RefCoordSeedingEnable ? 1 : 0;
    // Forced processing is stored as 0x80 alone and the lower three bits are dropped. With
    // KinematicProcessing 5, the unforced record holds 5 and reads back as 5, while the forced one
    // holds 0x80 and reads back with KinematicProcessing 0.
    r.kinematicBits = c->ForceKinematicProcessing ? 0x80 : static_cast<std::uint8_t>(c->KinematicProcessing & 7);
    r.minRefObservationTime = c->MinRefObservationTime;
    r.minOTFProcessTime = c->MinOTFProcessTime;
    r.pdopCutoff = static_cast<std::int8_t>(c->PDOPCutoff);
    r.fixedBLRejectionRatio = c->FixedBLRejectionRatio;
    r.minStaticInitTime = c->MinStaticInitTime;
    if (c->CKPositionOutput > 3) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    r.ckPositionOutput = static_cast<std::int8_t>(c->CKPositionOutput);
    r.antPhaseCorrEnable = static_cast<std::int8_t>(c->AntPhaseCorrEnable);
    *record = r;
    return 0;
}

int pctlssf_to_controls(const SsfControls* r, auto_control_t* controls)
{
    if (!r || !controls) return ssfio_fail(PCTLSSF, SSFIO_LINE_ARGUMENTS);
    // Worked on a copy: a failing code leaves the caller's block as it was.
    auto_control_t c = *controls;
    // Reset as a whole before week and seconds are set, so that nothing of the caller's earlier
    // time stays behind in the structure. Settings for which the record has no field, by contrast,
    // keep the caller's values, because the copy starts from that block.
    c.StartTime = GPS_TIME_ZERO;
    c.StartTime.week = static_cast<std::int16_t>(r->startWeek);
    c.StartTime.seconds = r->startSeconds;
    c.StopTime = GPS_TIME_ZERO;
    c.StopTime.week = static_cast<std::int16_t>(r->stopWeek);
    c.StopTime.seconds = r->stopSeconds;
    c.ElevationMask = static_cast<std::uint8_t>(r->elevationMask);
    c.Iterations = static_cast<std::uint8_t>(r->iterations);
    c.MaxFixableCycleSlip = r->maxFixableCycleSlip;
    if (r->ephemeris != 0 && r->ephemeris != 1) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    c.Ephemeris = static_cast<std::uint8_t>(r->ephemeris);
    for (const PctlssfObsBit& b : PCTLSSF_OBS_BITS) {
        (c.*b.pair).Available = (r->obsAvailable >> b.bit) & 1;
        (c.*b.pair).Enable = (r->obsEnabled >> b.bit) & 1;
    }
    // The record has no bit for this pair, so it is switched off rather than left at whatever the
    // caller's block held.
    c.L1HalfPhase.Available = 0;
    c.L1HalfPhase.Enable = 0;
    for (int i = 0; i < 32; ++i) {
        c.Satellites[i + 1].Present = (r->svPresent >> i) & 1;
        c.Satellites[i + 1].Enable = (r->svEnabled >> i) & 1;
    }
    if (r->obsEditTest < 0 || r->obsEditTest > 2) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    c.ObsEditTest = static_cast<std::uint8_t>(r->obsEditTest);
    // The shared value goes to the field its test uses, and the other field is cleared. With
    // obsEditTest 2 and value 0.95, the confidence level becomes 0.95 and the multiplier 0.
    c.ObsEditMultiplier = r->obsEditTest == 1 ? r->obsEditValue : 0.0f;
    c.ObsEditConfidenceLevel = r->obsEditTest == 2 ? r->obsEditValue : 0.0f;
    if (r->ratioTest < 0 || r->ratioTest > 2) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    c.RatioTest = static_cast<std::uint8_t>(r->ratioTest);
    c.RatioCutoff = r->ratioTest == 1 ? r->ratioValue : 0.0f;
    c.RatioConfidenceLevel = r->ratioTest == 2 ? r->ratioValue : 0.0f;
    if (r->refVarTest != 0 && r->refVarTest != 1) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    c.RefVarTest = r->refVarTest == 1 ? 2 : 0;
    c.RefVarConfidenceLevel = r->refVarTest == 1 ? r->refVarValue : 0.0f;
    // Unlike the other range checks in this function, a bad code here is traced but does not fail:
    // model 0 is taken and the rest of the record is still used.
    if (r->tropoModel >= 0 && r->tropoModel <= 7) {
        c.TropoModel = static_cast<std::uint8_t>(r->tropoModel);
    } else {
        trace_error(PCTLSSF, SSFIO_LINE_VALUE);
        c.TropoModel = 0;
    }
    c.EstimatedZDelayInterval = r->zDelayInterval;
    c.UseObservedMets = static_cast<std::uint8_t>(r->useObservedMets);
    if (r->ambICorrection < 0 || r->ambICorrection > 2 || r->finalICorrection < 0 || r->finalICorrection > 2)
        return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    c.AmbICorrection = static_cast<std::uint8_t>(r->ambICorrection);
    c.AmbICorrectionFlags = r->ambICorrection ? static_cast<std::uint8_t>(r->ambIFlags & 3) : 0;
    c.AmbIThreshold = r->ambICorrection ? r->ambIThreshold : 0;
    c.FinalICorrection = static_cast<std::uint8_t>(r->finalICorrection);
    c.FinalICorrectionFlags = r->finalICorrection ? static_cast<std::uint8_t>(r->finalIFlags & 3) : 0;
    c.FinalIThreshold = r->finalICorrection ? r->finalIThreshold : 0;
    // Indexed by the stored code: solution type 1 gives 5 and band 3 gives 5. The entries must
    // keep the order of the two switches in pctlssf_from_controls.
    static constexpr std::uint8_t SOLUTION_TYPES[] = {8, 5, 2};
    static constexpr std::uint8_t BANDS[] = {1, 2, 4, 5};
    // Must stay ahead of the two lookups, since the codes come from the file and are used directly
    // as array indices. The fields are signed, hence the lower bound.
    if (r->finalSolnType < 0 || r->finalSolnType > 2 || r->finalSolnBand < 0 || r->finalSolnBand > 3)
        return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    c.FinalSolnType = SOLUTION_TYPES[r->finalSolnType];
    c.FinalSolnBand = BANDS[r->finalSolnBand];
    if (r->staticNetwork < 0 || r->staticNetwork > 5) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    c.StaticNetwork = static_cast<std::uint8_t>(r->staticNetwork);
    c.MinOccupationTime = r->minOccupationTime;
    c.RefCoordSeedingEnable = r->refCoordSeeding ? 1 : 0;
    if (r->kinematicBits & 0x80) {
        c.ForceKinematicProcessing = 1;
        c.KinematicProcessing = 0;
    } else {
        c.ForceKinematicProcessing = 0;
        c.KinematicProcessing = r->kinematicBits & 7;
    }
    c.MinRefObservationTime = r->minRefObservationTime;
    c.MinOTFProcessTime = r->minOTFProcessTime;
    c.PDOPCutoff = static_cast<std::uint8_t>(r->pdopCutoff);
    c.FixedBLRejectionRatio = r->fixedBLRejectionRatio;
    c.MinStaticInitTime = r->minStaticInitTime;
    if (r->ckPositionOutput < 0 || r->ckPositionOutput > 3) return ssfio_fail(PCTLSSF, SSFIO_LINE_VALUE);
    c.CKPositionOutput = static_cast<std::uint8_t>(r->ckPositionOutput);
    c.AntPhaseCorrEnable = static_cast<std::uint8_t>(r->antPhaseCorrEnable);
    *controls = c;
    return 0;
}

// The record size passed on is that of the structure in memory; the length on disk comes from the
// conversion.
int pctlssf_write(std::FILE* file, unsigned char* image, int capacity, SsfControls* record)
{
    return ssfio_write(PCTLSSF, PCTLSSF_TYPES, file, image, capacity, SSF_CONTROLS, record, sizeof *record);
}

int pctlssf_read(std::FILE* file, unsigned char* image, int capacity, SsfControls* record)
{
    return ssfio_read(PCTLSSF, PCTLSSF_TYPES, file, image, capacity, SSF_CONTROLS, record, sizeof *record);
}

// --- pfssf ---

void pfssf_init_header(double latitude, double longitude, double height, std::int16_t state, std::int16_t startWeek,
                       double startSeconds, SsfPositionHeader* h)
{
    // A null header is ignored without a trace, as the function has no result to report it with.
    if (!h) return;
    *h = SsfPositionHeader{};
    h->version = 0;
    h->state = state;
    // One byte less than each field is filled with blanks, so the zero from the clearing above
    // remains as terminator.
    std::memset(h->text, ' ', sizeof h->text - 1);
    std::memset(h->text2, ' ', sizeof h->text2 - 1);
    // Both times start at the same whole second. The end moves only when pfssf_add_epoch meets a
    // later epoch, so a header without epochs spans no time.
    h->startTime = h->endTime = ssf_integer_seconds(startWeek, startSeconds);
    h->epochs = 0;
    h->startWeek = startWeek;
    h->startSeconds = startSeconds;
    h->latitude = latitude;
    h->longitude = longitude;
    h->height = height;
}

// Turns an absolute position into an offset from the header's reference and counts the epoch in
// the header. The header must have been set up by pfssf_init_header or read from the file before.
// Only the header in memory changes: end time and epoch count reach the file through
// pfssf_update_header.
void pfssf_add_epoch(SsfPositionHeader* h, std::int16_t week, double seconds, double latitude, double longitude,
                     double height, SsfPositionOffset* offset)
{
    if (!h || !offset) return;
    const std::int32_t t = ssf_integer_seconds(week, seconds);
    // The end time never moves back, so epochs may arrive out of order. The start time is not
    // adjusted: an epoch before it gets a negative offset time.
    if (t > h->endTime) h->endTime = t;
    // The difference is taken in double and narrowed afterwards. Narrowing the two coordinates
    // first would lose the small offset in their rounding.
    offset->latitude = static_cast<float>(latitude - h->latitude);
    offset->longitude = static_cast<float>(longitude - h->longitude);
    offset->height = static_cast<float>(height - h->height);
    // Both times are already whole seconds, so the offset is too: with a start at 100.0 s, an
    // epoch at 130.4 s of the same week gets 30.
    offset->time = static_cast<float>(t - h->startTime);
    ++h->epochs;
}

// Gives the caller a header in either case: the first one in the file, or a new empty one that is
// also written. A header that is found but cannot be read is a failure and is not replaced by an
// empty one.
int pfssf_open_header(std::FILE* file, SsfPositionHeader* header)
{
    if (!file || !header) return ssfio_fail(PFSSF, SSFIO_LINE_ARGUMENTS);
    unsigned char image[SSF_MAX_DATA];
    std::int16_t length = 0;
    if (ssf_find_record(file, SSF_FROM_START, SSF_POSITION_HEADER, &length) == 0)
        return pfssf_read(file, image, sizeof image, SSF_POSITION_HEADER, header, sizeof *header);
    // None: an empty header goes at the end, never over what the file holds.
    pfssf_init_header(0.0, 0.0, 0.0, PFSSF_NO_REFERENCE, 0, 0.0, header);
    // The search has moved the file position, and the C library requires a positioning call
    // between reading and writing on one stream. This seek meets both needs.
    if (std::fseek(file, 0, SEEK_END) != 0) return ssfio_fail(PFSSF, SSFIO_LINE_SEEK);
    return pfssf_write(file, image, sizeof image, SSF_POSITION_HEADER, header, sizeof *header);
}

// Overwrites the first position header of the file, the same one pfssf_open_header finds. A file
// without a header is a failure here, since nothing is ever appended.
int pfssf_update_header(std::FILE* file, const SsfPositionHeader* header)
{
    if (!file || !header) return ssfio_fail(PFSSF, SSFIO_LINE_ARGUMENTS);
    std::int16_t length = 0;
    if (ssf_find_record(file, SSF_FROM_START, SSF_POSITION_HEADER, &length) != 0)
        return ssfio_fail(PFSSF, SSFIO_LINE_FIND);
    // In place: the record on disk must have the length about to be written.
    if (length != 168) return ssfio_fail(PFSSF, SSFIO_LINE_FIND);
    // Exactly the one length accepted above.
    unsigned char image[168];
    // The shared write path takes a record it may change, while the caller's header is const, so a
    // copy is passed.
    SsfPositionHeader copy = *header;
    return ssfio_write(PFSSF, PFSSF_TYPES, file, image, sizeof image, SSF_POSITION_HEADER, &copy, sizeof copy);
}

int pfssf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                std::size_t recordSize)
{
    if (!ssfio_type_in(type, PFSSF_TYPES, 2)) {
        // Any other known type goes out with its own length.
        if (!ssftrans_memory_size(type)) return ssfio_fail(PFSSF, SSFIO_LINE_TYPE);
        // A list made of the type itself meets the check in ssfio_write, so foreign types take the
        // same path and their failures are still traced under pfssf.
        const std::int16_t any[] = {type};
        return ssfio_write(PFSSF, any, file, image, capacity, type, record, recordSize);
    }
    return ssfio_write(PFSSF, PFSSF_TYPES, file, image, capacity, type, record, recordSize);
}

// Accepts every type for which ssftrans_memory_size knows a size, not just the two of PFSSF_TYPES.
// The record in the file must still be of the requested type.
int pfssf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
               std::size_t recordSize)
{
    if (!ssftrans_memory_size(type)) return ssfio_fail(PFSSF, SSFIO_LINE_TYPE);
    const std::int16_t any[] = {type};
    return ssfio_read(PFSSF, any, file, image, capacity, type, record, recordSize);
}

// --- solssf and ckssf ---

std::int16_t solssf_frequency_code(std::int16_t combination)
{
    // The mapping does not follow the order of the input: 4 gives 3, but 6 gives 4 and 5 stays 5,
    // so it cannot be replaced by arithmetic. Anything else, 3 included, gives 0.
    switch (combination) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 5: return 5;
    case 6: return 4;
    default: return 0;
    }
}

// The kind selects a group of ten and the model the place in it, counted from 1. Model 1 gives 10
// for kind 1, 20 for kind 2, and 30 or 40 for kind 4, depending on fixedKind, which has no effect
// on the other kinds. The model is not range-checked, so 11 would run into the next group.
std::int16_t solssf_type_code(std::int16_t kind, std::int16_t model, int fixedKind)
{
    switch (kind) {
    case 1: return static_cast<std::int16_t>(model + 9);
    case 2: return static_cast<std::int16_t>(model + 19);
    case 4: return static_cast<std::int16_t>(model + (fixedKind ? 39 : 29));
    default: return 0;
    }
}

// Fills year, month, day, hour, minute, second and day of the year, in this order; month and day
// of the year count from 1. Week 0 with 59.9 s gives 1980, 1, 6, 0, 0, 59, 6.
void solssf_calendar(std::int16_t week, double seconds, std::int16_t calendar[7])
{
    // Fractions are cut, not rounded as in ssf_integer_seconds, so the calendar never shows a
    // second that has not begun.
    const double total = std::floor(week * GPS_WEEK_SECONDS + seconds + static_cast<double>(GPS_EPOCH_UNIX));
    const auto t = static_cast<std::time_t>(total);
    std::tm tm{};
    // Used purely for calendar arithmetic: no leap seconds are applied, so the fields stay on the
    // GPS time scale. A local time conversion would shift them by the time zone.
    gmtime_r(&t, &tm);
    calendar[0] = static_cast<std::int16_t>(tm.tm_year + 1900);
    calendar[1] = static_cast<std::int16_t>(tm.tm_mon + 1);
    calendar[2] = static_cast<std::int16_t>(tm.tm_mday);
    calendar[3] = static_cast<std::int16_t>(tm.tm_hour);
    calendar[4] = static_cast<std::int16_t>(tm.tm_min);
    calendar[5] = static_cast<std::int16_t>(tm.tm_sec);
    calendar[6] = static_cast<std::int16_t>(tm.tm_yday + 1);
}

int solssf_fill_solution(const char* text, std::int16_t inProject, std::int16_t startWeek, double startSeconds,
                         std::int16_t endWeek, double endSeconds, std::int16_t combination, std::int16_t kind,
                         std::int16_t model, int fixedKind, std::int16_t stations, std::int16_t satellites,
                         SsfSolution* r)
{
    if (!r) return 0;
    // Cleared first: the codes of an unknown combination or kind are 0, never stale memory.
    *r = SsfSolution{};
    r->version = 0;
    // Starting values for a head without neighbours. ssfio_write sets the backward link when this
    // record is written, and the forward link is filled in on disk when a later head follows.
    r->forward = -1;
    r->backward = 0;
    r->inProject = inProject;
    r->frequency = solssf_frequency_code(combination);
    r->solutionType = solssf_type_code(kind, model, fixedKind);
    if (text) std::strncpy(r->creator, text, sizeof r->creator);
    r->size84 = 84;
    r->startWeek = startWeek;
    // Late in a week a float resolves only 0.0625 s. The calendar fields are therefore computed
    // from the double, not from this stored value.
    r->startSeconds = static_cast<float>(startSeconds);
    solssf_calendar(startWeek, startSeconds, r->startCalendar);
    r->endSeconds = static_cast<float>(endSeconds);
    solssf_calendar(endWeek, endSeconds, r->endCalendar);
    r->stations = stations;
    r->satellites = satellites;
    return 0;
}

// Only the interval passes through ssf_output_clamp; the other values are stored as given.
int solssf_fill_stats(double interval, std::int16_t one, std::int16_t tropoModel, std::int32_t countA,
                      std::int32_t countB, double smallestRms, double elevationMask, double obsEditMultiplier,
                      double zero, SsfSolutionStats* r)
{
    if (!r) return 0;
    *r = SsfSolutionStats{};
    r->version = 2;
    r->interval = ssf_output_clamp(interval);
    r->one = one;
    r->tropoModel = tropoModel;
    r->countA = countA;
    r->countB = countB;
    r->smallestRms = smallestRms;
    r->elevationMask = elevationMask;
    r->obsEditMultiplier = obsEditMultiplier;
    r->zero = zero;
    return 0;
}

// Replaces the clock for process times, which makes the written records repeatable; null goes back
// to the system time.
void solssf_set_clock(std::time_t (*clock)()) { ssfio_clock = clock; }

int solssf_fill_process_time(std::int16_t ephemeris, std::int16_t value, SsfProcessTime* r)
{
    if (!r) return 0;
    const std::time_t now = ssfio_clock ? ssfio_clock() : std::time(nullptr);
    std::tm tm{};
    // Local time, unlike the calendar fields of the solution record, so the result depends on the
    // time zone of the machine.
    localtime_r(&now, &tm);
    *r = SsfProcessTime{};
    r->month = static_cast<std::int16_t>(tm.tm_mon + 1);
    r->day = static_cast<std::int16_t>(tm.tm_mday);
    r->year = static_cast<std::int16_t>(tm.tm_year + 1900);
    r->hour = static_cast<std::int16_t>(tm.tm_hour);
    r->minute = static_cast<std::int16_t>(tm.tm_min);
    r->second = static_cast<std::int16_t>(tm.tm_sec);
    r->ephemeris = ephemeris;
    r->value = value;
    return 0;
}

// Writing SSF_SOLUTION also touches an earlier part of the file, because the previous head gets
// its forward link. The other types of the list are simply written.
int solssf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                 std::size_t recordSize)
{
    return ssfio_write(SOLSSF, SOLSSF_TYPES, file, image, capacity, type, record, recordSize);
}

int solssf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                std::size_t recordSize)
{
    return ssfio_read(SOLSSF, SOLSSF_TYPES, file, image, capacity, type, record, recordSize);
}

// SSF_POINT_SOLUTION is a head record and is linked to the previous head like SSF_SOLUTION;
// SSF_KINEMATIC_EPOCH is not.
int ckssf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                std::size_t recordSize)
{
    return ssfio_write(CKSSF, CKSSF_TYPES, file, image, capacity, type, record, recordSize);
}

int ckssf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
               std::size_t recordSize)
{
    return ssfio_read(CKSSF, CKSSF_TYPES, file, image, capacity, type, record, recordSize);
}

// --- stassf ---

int stassf_fill_station(std::int16_t number, const char id[12], const char* name, std::int16_t index,
                        std::int16_t obsCode, double antennaHeight, SsfStation* r)
{
    // On success the record owns a heap copy of the name, to be released with stassf_free_station.
    // A name the record already holds is overwritten without being freed, so release a used record
    // before filling it again.
    if (!r) return ssfio_fail(STASSF, SSFIO_LINE_ARGUMENTS);
    const std::size_t n = name ? std::strlen(name) : 0;
    // The fixed fields take 30 bytes of the record's data, which leaves 994 for the name. A longer
    // name is refused, not cut.
    if (n > SSF_MAX_DATA - 30) return ssfio_fail(STASSF, SSFIO_LINE_VALUE);
    // At least one byte is requested, because malloc(0) may return null and an empty name would
    // then look like a failed allocation. The copy has no terminator; its length is in nameLength.
    // The record is cleared only after this succeeds, so a failure leaves it unchanged.
    char* copy = static_cast<char*>(std::malloc(n ? n : 1));
    if (!copy) return ssfio_fail(STASSF, SSFIO_LINE_ALLOCATE);
    if (n) std::memcpy(copy, name, n);
    *r = SsfStation{};
    r->version = 1;
    r->number = number;
    // All 12 bytes are copied whether or not they contain a terminator, so the caller must supply
    // the full array. A null id leaves zeros.
    if (id) std::memcpy(r->id, id, sizeof r->id);
    r->index = index;
    r->obsCode = obsCode;
    r->antennaHeight = antennaHeight;
    r->nameLength = static_cast<std::int16_t>(n);
    r->name = copy;
    r->nameCapacity = static_cast<std::int32_t>(n);
    return 0;
}

// May be called again on the same record, since the pointer is cleared after the free.
void stassf_free_station(SsfStation* r)
{
    if (!r) return;
    std::free(r->name);
    r->name = nullptr;
    r->nameCapacity = 0;
}

int stassf_fill_xyz(double x, double y, double z, SsfStationXyz* r)
{
    if (!r) return 0;
    *r = SsfStationXyz{0, {x, y, z}};
    return 0;
}

// Both station records share one layout, so latitude, longitude and height simply take the places
// of x, y and z.
int stassf_fill_llh(double latitude, double longitude, double height, SsfStationLlh* r)
{
    return stassf_fill_xyz(latitude, longitude, height, r);
}

int stassf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                 std::size_t recordSize)
{
    return ssfio_write(STASSF, STASSF_TYPES, file, image, capacity, type, record, recordSize);
}

int stassf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                std::size_t recordSize)
{
    return ssfio_read(STASSF, STASSF_TYPES, file, image, capacity, type, record, recordSize);
}

// --- vecssf ---

int vecssf_fill_vector(std::int16_t first, std::int16_t second, std::int16_t number, std::int16_t fixed,
                       SsfVector* r)
{
    // A null record is skipped but still gives 0, so the result does not tell whether anything was
    // filled. The component and ratio records behave alike.
    if (!r) return 0;
    *r = SsfVector{0, first, second, number, fixed};
    return 0;
}

int vecssf_fill_components(double dx, double dy, double dz, double sx, double sy, double sz, double figure,
                           SsfVectorComponents* r)
{
    if (!r) return 0;
    *r = SsfVectorComponents{0, {dx, dy, dz}, {sx, sy, sz}, figure};
    return 0;
}

// Stores both figures and their quotient: 2.0 and 5.0 give 2.5. When the smallest is zero,
// negative or NaN, the quotient is set to 1.0 instead of dividing.
int vecssf_fill_ratio(double smallest, double scaled, double value, SsfRatio* r)
{
    if (!r) return 0;
    *r = SsfRatio{0, smallest, scaled, value, smallest > 0.0 ? scaled / smallest : 1.0};
    return 0;
}

// Packs the lower triangle of a symmetric matrix into a heap array the record then owns; release
// it with vecssf_free_covariance. Values the record held before are not freed. The caller's record
// is written only after all checks and the allocation have succeeded.
int vecssf_fill_covariance(const EngineMatrix* matrix, SsfCovariance* r)
{
    if (!matrix || !r) return ssfio_fail(VECSSF, SSFIO_LINE_ARGUMENTS);
    const long m = matrix->rows;
    // Number of elements in the lower triangle with its diagonal. Version and count take 4 bytes
    // and each value 8, so 15 rows give 120 values and 964 bytes, while 16 rows give 136 values
    // and 1092 bytes and are refused below.
    const long n = m * (m + 1) / 2;
    // The values must fit one record of at most 1024 data bytes.
    if (4 + 8 * n > SSF_MAX_DATA || matrix->columns < m) return ssfio_fail(VECSSF, SSFIO_LINE_VALUE);
    auto* values = static_cast<double*>(std::malloc(static_cast<std::size_t>(n ? n : 1) * sizeof(double)));
    if (!values) return ssfio_fail(VECSSF, SSFIO_LINE_ALLOCATE);
    // Row by row, each up to the diagonal: three rows give (0,0), (1,0), (1,1), (2,0), (2,1),
    // (2,2). The elements above the diagonal are not looked at.
    long k = 0;
    for (long i = 0; i < m; ++i)
        for (long j = 0; j <= i; ++j) values[k++] = matrix->row[i][j];
    *r = SsfCovariance{};
    r->version = 0;
    r->count = static_cast<std::int16_t>(n);
    r->values = values;
    r->capacity = static_cast<std::int32_t>(n);
    return 0;
}

// Clears the pointer as well, so a second call does no harm.
void vecssf_free_covariance(SsfCovariance* r)
{
    if (!r) return;
    std::free(r->values);
    r->values = nullptr;
    r->capacity = 0;
}

int vecssf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                 std::size_t recordSize)
{
    return ssfio_write(VECSSF, VECSSF_TYPES, file, image, capacity, type, record, recordSize);
}

int vecssf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                std::size_t recordSize)
{
    return ssfio_read(VECSSF, VECSSF_TYPES, file, image, capacity, type, record, recordSize);
}

// --- trackssf ---

int trackssf_fill_track_header(std::uint32_t file1, std::uint32_t file2, const GpsTime* start, const GpsTime* end,
                               std::uint16_t svCount, SsfTrackHeader* r)
{
    // The times are dereferenced below, so a null one is a traced failure, unlike the silent 0 of
    // the vector fillers.
    if (!r || !start || !end) return ssfio_fail(TRACKSSF, SSFIO_LINE_ARGUMENTS);
    *r = SsfTrackHeader{0,
                        file1,
                        file2,
                        static_cast<std::uint16_t>(start->week),
                        start->seconds,
                        static_cast<std::uint16_t>(end->week),
                        end->seconds,
                        svCount};
    return 0;
}

int trackssf_fill_obs_file(std::uint32_t id, const char* name, const GpsTime* start, const GpsTime* end,
                           std::uint16_t svCount, float interval, float value292, std::uint32_t value300,
                           std::int8_t byte304, std::int8_t byte305, SsfObsFile* r)
{
    if (!r || !start || !end) return ssfio_fail(TRACKSSF, SSFIO_LINE_ARGUMENTS);
    *r = SsfObsFile{};
    r->version = 1;
    r->id = id;
    // Copies at most one byte less than the field, so the zero from the clearing stays behind as
    // terminator; a longer name is cut.
    if (name) std::strncpy(r->name, name, sizeof r->name - 1);
    r->startWeek = static_cast<std::uint16_t>(start->week);
    r->startSeconds = start->seconds;
    r->endWeek = static_cast<std::uint16_t>(end->week);
    r->endSeconds = end->seconds;
    r->svCount = svCount;
    r->interval = interval;
    r->value292 = value292;
    r->value300 = value300;
    r->byte304 = byte304;
    r->byte305 = byte305;
    return 0;
}

int trackssf_fill_track_sv(std::uint16_t entry, std::uint16_t satellite, const GpsTime* earliest,
                           const GpsTime* latest, std::uint16_t count1, std::uint16_t count2, std::uint16_t count3,
                           SsfTrackSv* r)
{
    if (!r || !earliest || !latest) return ssfio_fail(TRACKSSF, SSFIO_LINE_ARGUMENTS);
    *r = SsfTrackSv{0,
                    entry,
                    satellite,
                    static_cast<std::uint16_t>(earliest->week),
                    earliest->seconds,
                    static_cast<std::uint16_t>(latest->week),
                    latest->seconds,
                    {count1, count2, count3}};
    return 0;
}

// Tenths of a second from the reference to the time, rounded to the nearest: 12.34 s gives 123.
// Times before the reference, and NaN, give 0. The upper limit of 0x3FFFFFFF, about 1242 days,
// keeps the top two bits clear for the flags of trackssf_pack_span.
static std::uint32_t trackssf_tenths(const GpsTime* reference, const GpsTime* time)
{
    const double v = gps_time_diff(time, reference) * 10.0 + 0.5;
    if (!(v > 0.0)) return 0;
    if (v >= static_cast<double>(0x3FFFFFFF)) return 0x3FFFFFFF;
    return static_cast<std::uint32_t>(v);
}

// Packs each end of a span into one word: tenths in the lower 30 bits, the end's own flag in bit
// 31, and the span flag in bit 30 of both words. A start 12.3 s after the reference with startFlag
// set and no spanFlag gives 0x8000007B. Whether the end lies after the start is not checked.
int trackssf_pack_span(const GpsTime* reference, const GpsTime* start, const GpsTime* end, int startFlag, int endFlag,
                       int spanFlag, SsfTrackSpan* result)
{
    if (!reference || !start || !end || !result) return ssfio_fail(TRACKSSF, SSFIO_LINE_ARGUMENTS);
    result->start = trackssf_tenths(reference, start) | (startFlag ? 0x80000000u : 0u) | (spanFlag ? 0x40000000u : 0u);
    result->end = trackssf_tenths(reference, end) | (endFlag ? 0x80000000u : 0u) | (spanFlag ? 0x40000000u : 0u);
    return 0;
}

// Keeps full week and seconds for both ends, so this record needs no reference time to be read,
// unlike the packed spans.
int trackssf_fill_used_span(std::uint16_t satellite, const GpsTime* start, const GpsTime* end, SsfUsedSpan* r)
{
    if (!r || !start || !end) return ssfio_fail(TRACKSSF, SSFIO_LINE_ARGUMENTS);
    *r = SsfUsedSpan{0, satellite, static_cast<std::uint16_t>(start->week), start->seconds,
                     static_cast<std::uint16_t>(end->week), end->seconds};
    return 0;
}

// A null argument gives -1 without a trace, unlike the other trackssf fillers, so the caller has
// to report it.
int trackssf_fill_receiver(std::int16_t typeCode, const char* text, SsfReceiver* r)
{
    if (!text || !r) return -1;
    *r = SsfReceiver{};
    r->version = 0;
    r->typeCode = typeCode;
    std::strncpy(r->text, text, sizeof r->text - 1);
    return 0;
}

int trackssf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                   std::size_t recordSize)
{
    return ssfio_write(TRACKSSF, TRACKSSF_TYPES, file, image, capacity, type, record, recordSize);
}

// The type asked for must be the one at the file position: another type from the same list is a
// failure too.
int trackssf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                  std::size_t recordSize)
{
    return ssfio_read(TRACKSSF, TRACKSSF_TYPES, file, image, capacity, type, record, recordSize);
}
