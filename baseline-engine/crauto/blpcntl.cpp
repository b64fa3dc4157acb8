/*
 * Keeps the baseline processor's control settings as two blocks, the defaults and the current
 * ones, in one state object built on first use. derive_controls starts from built-in values,
 * adapts them to the open database through the function pointers of ferrix_seams, stores the
 * result as the new defaults and then makes them current. Installing or initialising a block
 * through the functions here also copies its SyncTolerance into the engine-wide
 * gps_time_tolerance. Functions that can fail trace the error and return -1.
 */
#include "baseline-engine/crauto/blpcntl.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/vsstring.h"

#include <cstring>
#include <new>
#include <vector>

namespace blpcntl_impl {

constexpr const char* kModule = "BLPCNTL";

// The defaults, written without touching the engine's tolerance.
void fillDefaults(auto_control_t* b)
{
    // Clears the whole block first, so fields not set below are zero.
    std::memset(b, 0, sizeof *b);
    b->StartTime = GPS_TIME_ZERO;
    b->StopTime = GPS_TIME_ZERO;
    b->ElevationMask = 15;
    b->Iterations = 10;
    b->MaxFixableCycleSlip = 600;
    b->Ephemeris = 0;
    b->HoldStationPositionsFixed = 0;
    b->ResidualOutput = 15;
    b->PhaseModel = 1;
    b->WLNLCutoff = 500;
    b->AntPhaseCorrEnable = 1;
    b->SearchTimeLimit = 7200;
    b->SyncTolerance = 0.02;
    b->StaticNetwork = 2;
    b->MinOccupationTime = 120;
    b->RefCoordSeedingEnable = 1;
    b->PreciseFixedBLCutoff = 2000;
    b->BroadcastFixedBLCutoff = 200;
    b->MinRefObservationTime = 600;
    b->MinOTFProcessTime = 200;
    b->PDOPCutoff = 10;
    b->FixedBLRejectionRatio = 3.0f;
    b->MinStaticInitTime = 120;
    b->CKPositionOutput = 0;
    // All nine pairs start alike; deriveFromData overwrites them with what the data really holds.
    for (ObsPair* p : {&b->L1Phase, &b->L1HalfPhase, &b->L2FullPhase, &b->L2HalfPhase, &b->L1PCode, &b->L2PCode,
                       &b->L1CCode, &b->L2CCode, &b->L2XCode})
        *p = ObsPair{0, 1};
    b->ObsEditTest = 1;
    b->ObsEditMultiplier = 3.5f;
    b->ObsEditConfidenceLevel = 0.95f;
    b->RatioTest = 1;
    b->RatioCutoff = 1.5f;
    b->RatioConfidenceLevel = 0.95f;
    b->RefVarTest = 0;
    b->RefVarConfidenceLevel = 0.95f;
    b->TropoModel = 1;
    b->EstimatedZDelayInterval = 7200;
    b->UseObservedMets = 1;
    b->AmbICorrection = 1;
    b->AmbICorrectionFlags = 3;
    b->AmbIThreshold = 10;
    b->FinalICorrection = 1;
    b->FinalICorrectionFlags = 3;
    b->FinalIThreshold = 5;
    b->FinalSolnType = 8;
    b->FinalSolnBand = 1;
    b->FitOrder = 1;
    b->nPointsToFit = 2;
    b->OTFSearchMethod = 1;
    b->MinSeqSrchRatio = 3.0f;
    b->EnableFlagged = 1;
    struct Defaults {
        std::int16_t enable, pass;
        double flag, reject;
    };
    const Defaults filters[SF_TYPES][SF_FREQS] = {
        {{1, -1, 0.03, 0.04}, {1, -1, 0.02, 0.03}},
        {{1, 1, 3.0, 1.5}, {1, 1, 3.0, 1.5}},
        {{1, -1, 10.0, 20.0}, {1, -1, 5.0, 10.0}},
        {{0, -1, 0.0, 0.0}, {0, -1, 0.0, 0.0}},
        {{0, 1, 5.0, 4.0}, {0, 1, 5.0, 4.0}},
    };
    // Row t and column f map to the flat index 2 * t + f, which relies on two frequencies a type.
    // For t = 1 and f = 0 this fills Filters[2] with Flag 3.0 and Reject 1.5.
    for (int t = 0; t < SF_TYPES; ++t)
        for (int f = 0; f < SF_FREQS; ++f) {
            SolnFilter_t& r = b->Filters[2 * t + f];
            r.Enable = filters[t][f].enable;
            r.Pass = filters[t][f].pass;
            r.Flag = filters[t][f].flag;
            r.Reject = filters[t][f].reject;
        }
}

// Both blocks start out equal. The constructor uses fillDefaults, not init_default_controls,
// because the state may first be built by a mere read, which must not change the engine's
// tolerance.
struct State {
    auto_control_t current;
    auto_control_t defaults;
    std::int16_t lengthLimit = 10;
    std::int16_t spanLimit = 2400;
    State()
    {
        fillDefaults(&defaults);
        current = defaults;
    }
};

State& state()
{
    // Built on the first call, so it is ready even when a static initialiser elsewhere asks for
    // it. Its address stays the same, which keeps pointers to the blocks usable.
    static State s;
    return s;
}

// Adapts the block (built-in defaults) to the data of the open database; 0 or -1.
std::int16_t deriveFromData(auto_control_t* b)
{
    const FerrixSeams& seams = ferrix_seams();
    // No open database or no entries is not an error: the block keeps its built-in values and the
    // caller goes on with them.
    if (!seams.mcdb_is_open || !seams.mcdb_is_open()) return 0;
    const std::int16_t count = seams.mcqcdb_count ? seams.mcqcdb_count() : 0;
    if (count <= 0) return 0;
    std::vector<std::uint32_t> ids;
    try {
        ids.assign(static_cast<size_t>(count), 0u);
    } catch (const std::bad_alloc&) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    // Holds the room in ids on the way in and the number listed on the way out. More entries than
    // room, or none, counts as failure.
    std::int16_t n = count;
    if (!seams.mcqcdb_list || seams.mcqcdb_list(ids.data(), &n) != 0 || n <= 0 || n > count) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    // The two ends start swapped, so the first record replaces both and later ones can only widen
    // the span.
    GpsTime earliest = GPS_TIME_LATEST;
    GpsTime latest = GPS_TIME_ZERO;
    for (std::int16_t i = 0; i < n; ++i) {
        ObsFileInfo record{};
        if (!seams.mcqcdb_read_selected || seams.mcqcdb_read_selected(&ids[static_cast<size_t>(i)], 1, &record) != 0) {
            trace_error(kModule, __LINE__);
            return -1;
        }
        if (gps_time_compare(&record.start, &earliest) < 0) earliest = record.start;
        if (gps_time_compare(&record.end, &latest) > 0) latest = record.end;
        // The processing flags add up over all records, while CKPositionOutput is overwritten.
        // Within a record the order of the tests matters: counters {1, 0, 0, 0, 2} first set it to
        // 2, then the last test sets it to 1.
        const std::int32_t* c = record.segmentCounters;
        if (c[1] > 0) b->KinematicProcessing |= KP_STOP_AND_GO;
        if (c[4] > 0) {
            b->KinematicProcessing |= KP_CONTINUOUS;
            b->CKPositionOutput = 2;
        }
        if (c[0] > 0 && c[2] + c[4] > 0) {
            b->KinematicProcessing |= KP_EVENTS | KP_CONTINUOUS;
            b->CKPositionOutput = 1;
        }
    }
    b->StartTime = earliest;
    b->StopTime = latest;
    // Two bytes for each satellite number from 0 to 32, hence 66; the table is indexed by the
    // number itself.
    std::uint8_t svs[66];
    if (blpcntl_sv_table(&earliest, &latest, ids.data(), n, svs) != 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    std::memcpy(b->Satellites, svs, sizeof svs);
    std::uint8_t pairs[18];
    if (blpcntl_obs_available(&earliest, &latest, ids.data(), n, pairs) != 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    // Copies the nine two-byte pairs in one go, so they must lie side by side in auto_control_t
    // from L1Phase on, in the order blpcntl_obs_available writes them.
    std::memcpy(reinterpret_cast<std::uint8_t*>(b) + offsetof(auto_control_t, L1Phase), pairs, sizeof pairs);
    const bool l1 = b->L1Phase.Available || b->L1HalfPhase.Available;
    const bool l2 = b->L2FullPhase.Available || b->L2HalfPhase.Available;
    // With phase data on one band only, both minimum times rise from 120 to 600 and the two
    // correction settings go from 1 to 2. Data without observations ends here too, since its pairs
    // are all zero.
    if (!l1 || !l2) {
        b->MinOccupationTime = 600;
        b->MinStaticInitTime = 600;
        b->AmbICorrection = 2;
        b->FinalICorrection = 2;
    }
    return 0;
}

} // namespace blpcntl_impl


// Hands out the live block. Writing through the pointer takes effect at once but leaves
// gps_time_tolerance alone; set_current_controls updates both.
auto_control_t* current_controls() { return &blpcntl_impl::state().current; }

std::int16_t copy_current_controls(auto_control_t* destination)
{
    if (!destination) {
        trace_error(blpcntl_impl::kModule, __LINE__);
        return -1;
    }
    *destination = blpcntl_impl::state().current;
    return 0;
}

void set_current_controls(const auto_control_t* source)
{
    if (!source) {
        trace_error(blpcntl_impl::kModule, __LINE__);
        return;
    }
    // The source may be the pointer from current_controls itself, and memmove allows that overlap.
    std::memmove(&blpcntl_impl::state().current, source, sizeof(auto_control_t));
    gps_time_tolerance = blpcntl_impl::state().current.SyncTolerance;
}

// The block behind this pointer is overwritten in place by a successful derive_controls.
auto_control_t* default_controls() { return &blpcntl_impl::state().defaults; }

void init_default_controls(auto_control_t* block)
{
    if (!block) {
        trace_error(blpcntl_impl::kModule, __LINE__);
        return;
    }
    blpcntl_impl::fillDefaults(block);
    // Sets the engine's tolerance whichever block is passed, even one that is never made current.
    gps_time_tolerance = block->SyncTolerance;
}

void default_to_current_controls()
{
    auto& s = blpcntl_impl::state();
    // This one setting outlives the reset, so it is saved before the whole block is overwritten.
    const std::uint8_t hold = s.current.HoldStationPositionsFixed;
    s.current = s.defaults;
    s.current.HoldStationPositionsFixed = hold;
    gps_time_tolerance = s.current.SyncTolerance;
}

std::int16_t derive_controls()
{
    // Derived into a block of its own: the host may read the default block at any time, and a
    // failed derivation must not leave it half adapted.
    auto_control_t scratch;
    // Starting from the built-in values keeps the results of an earlier derivation from carrying
    // over.
    init_default_controls(&scratch);
    if (blpcntl_impl::deriveFromData(&scratch) != 0) return -1;
    // The defaults must be stored first, because the next call copies them into the current block.
    blpcntl_impl::state().defaults = scratch;
    default_to_current_controls();
    return 0;
}

std::int16_t blpcntl_sv_table(const GpsTime* start, const GpsTime* end, const std::uint32_t* ids, std::int16_t count,
                              std::uint8_t* table)
{
    if (!table) {
        trace_error(blpcntl_impl::kModule, __LINE__);
        return -1;
    }
    // Cleared before the other arguments are checked, so a failed call leaves zeros and not old
    // content. The caller must provide 66 bytes.
    std::memset(table, 0, 66);
    if (!start || !end || !ids || count <= 0) {
        trace_error(blpcntl_impl::kModule, __LINE__);
        return -1;
    }
    const FerrixSeams& seams = ferrix_seams();
    std::uint32_t mask = 0;
    if (!seams.ph_observed_svs || seams.ph_observed_svs(start, end, ids, count, &mask) != 0) {
        trace_error(blpcntl_impl::kModule, __LINE__);
        return -1;
    }
    for (std::int16_t sv = 1; sv <= 32; ++sv) {
        if (!(mask & sv_bit(sv))) continue;
        // Satellite 5 uses bytes 10 (observed) and 11 (healthy). Bytes 0 and 1 stay zero, and
        // without a health query an observed satellite counts as healthy.
        table[2 * sv] = 1;
        table[2 * sv + 1] = !seams.ph_sv_healthy || seams.ph_sv_healthy(sv) ? 1 : 0;
    }
    return 0;
}

std::int16_t blpcntl_obs_available(const GpsTime* start, const GpsTime* end, const std::uint32_t* ids,
                                   std::int16_t count, std::uint8_t* pairs)
{
    if (!pairs) {
        trace_error(blpcntl_impl::kModule, __LINE__);
        return -1;
    }
    std::memset(pairs, 0, 18);
    if (!start || !end || !ids || count <= 0) {
        trace_error(blpcntl_impl::kModule, __LINE__);
        return -1;
    }
    const FerrixSeams& seams = ferrix_seams();
    // The epochs are loaded first because the query for observables below takes no time span or
    // files of its own.
    if (!seams.mcepocio_load_epochs || seams.mcepocio_load_epochs(start, end, ids, count) != 0) {
        trace_error(blpcntl_impl::kModule, __LINE__);
        return -1;
    }
    std::uint8_t l1 = 0, l2 = 0;
    if (!seams.mcqobs_observables || seams.mcqobs_observables(&l1, &l2) != 0) {
        // A span without observations is logged but counts as success, with all 18 bytes left at
        // zero.
        if (seams.mcdb_error_code && seams.mcdb_error_code() == MCDB_ERROR_NO_OBSERVATIONS) {
            log_text(LOG_ERROR, res_string(26000));
            return 0;
        }
        trace_error(blpcntl_impl::kModule, __LINE__);
        return -1;
    }
    // The order is fixed by the caller's block copy of the pairs; the eighth entry has no source
    // and stays zero. An entry holds the masked flag bit, not necessarily 1, so readers should
    // test for non-zero.
    const std::uint8_t values[9] = {
        static_cast<std::uint8_t>(l1 & OBS_KIND_FULL_PHASE), static_cast<std::uint8_t>(l1 & OBS_KIND_HALF_PHASE),
        static_cast<std::uint8_t>(l2 & OBS_KIND_FULL_PHASE), static_cast<std::uint8_t>(l2 & OBS_KIND_HALF_PHASE),
        static_cast<std::uint8_t>(l1 & OBS_KIND_P_CODE),     static_cast<std::uint8_t>(l2 & OBS_KIND_P_CODE),
        static_cast<std::uint8_t>(l1 & OBS_KIND_CA_CODE),    0,
        static_cast<std::uint8_t>(l2 & OBS_KIND_CA_CODE),
    };
    // Both bytes of a pair get the same value, so what is present is also switched on.
    for (int k = 0; k < 9; ++k) pairs[2 * k] = pairs[2 * k + 1] = values[k];
    return 0;
}

std::int16_t blpcntl_short_baseline(std::int16_t* lengthLimit, std::int16_t* spanLimit)
{
    // Both pointers are checked before either is written, so a failed call changes neither.
    if (!lengthLimit || !spanLimit) {
        trace_error(blpcntl_impl::kModule, __LINE__);
        return -1;
    }
    *lengthLimit = blpcntl_impl::state().lengthLimit;
    *spanLimit = blpcntl_impl::state().spanLimit;
    return 0;
}

void blpcntl_set_short_baseline(std::int16_t lengthLimit, std::int16_t spanLimit)
{
    blpcntl_impl::state().lengthLimit = lengthLimit;
    blpcntl_impl::state().spanLimit = spanLimit;
}

// Assigns a fresh state into the same object: both blocks return to the built-in values and the
// limits to 10 and 2400, while pointers handed out earlier stay valid.
void blpcntl_reset_state() { blpcntl_impl::state() = blpcntl_impl::State{}; }
