// Loading a receiver data file into the observables database.
#include "baseline-engine/mcdb/mcldcdb.h"

#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/estimator/iono.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/interface/catalog.h"
#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/mcdb/mchealth.h"
#include "baseline-engine/mcdb/mcldseg.h"
#include "baseline-engine/mcdb/mcnav.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/datutils.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/msgbox.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"
#include "baseline-engine/nardo/nardo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace mcldcdb_impl {

// Loads one receiver data file: mcldcdb_load walks its records, handleRecord acts on each by type,
// and epochStep turns a measurement record into a stored epoch. Each epoch also feeds the phase
// collector, and the segment builder gets the records that were not passed over. After the walk
// the collector is freed, the phase maps are built and the file's entry is completed. All of this
// shares one State object, so only one load can run at a time. Once the file has its database
// entry, a failure or cancel during the walk and the finishing steps goes through cleanUp, which
// removes what was stored.
constexpr const char* kModule = "mcldcdb";
constexpr double kPi = 3.1415926535898;
constexpr int kEpochSet = 20001;

// The state of the load under way. mcldcdb_load resets the values it walks with, and
// mcldcdb_tables_open supplies the arrays and resets receiverPosition.
struct State {
    // -1 until a record of the file tells the type.
    std::int16_t receiverType = -1;
    char receiverName[41] = {};
    // While set, an L1 observation without the full-cycle bit counts as a break.
    bool firmwareRule = true;
    bool leica = false;
    // The latest time accepted, also from epochs outside the window or thinned out. It supplies
    // the week for records that carry only a time of week, whereas previous is the last epoch
    // stored.
    GpsTime reference{};
    GpsTime previous{};
    GpsTime first{};
    double previousSpacing = 0;
    std::int32_t epochs = 0;
    std::int32_t stored = 0;
    std::uint32_t l1Mask = 0;
    std::uint32_t l2Mask = 0;
    // 0 for no thinning.
    std::int32_t intervalMs = 0;
    // Ends the walk early but keeps the load: what has been stored so far is finished normally.
    bool stop = false;
    bool spacingFlag = false;
    // True until a code solution succeeds. Until then the positions in type 11 records set the
    // navigation's last position.
    bool receiverPosition = true;
    // Per satellite, the index of the epoch in which the frequency was last usable. breakTest
    // compares it with the current index.
    std::unique_ptr<std::int32_t[]> lastL1;
    std::unique_ptr<std::int32_t[]> lastL2;
    // Breaks found in thinned-out epochs, held for the next stored one: bit 1 for L1, bit 2 for
    // L2.
    std::unique_ptr<std::int32_t[]> breakFlags;
    // the load under way
    std::uint32_t fileId = 0;
    int slot = -1;
    FileLoader* collector = nullptr;
    GpsTime windowStart{};
    GpsTime windowEnd{};
    bool ownProgress = false;
    bool interactive = false;
    // Indexed by the low byte of the record type, so that each gets one warning per load.
    bool loggedSkip[256] = {};
};

State& state()
{
    static State s;
    return s;
}

// Returns -1 so that callers can record the error and leave in one statement.
int fail(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return -1;
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    const char* b = path;
    if (slash && slash + 1 > b) b = slash + 1;
    if (back && back + 1 > b) b = back + 1;
    return b;
}

// A window with both of these ends counts as no window: it is not logged and does not scale the
// size estimate.
bool fixedStart(const GpsTime& t) { return t.week == 0 && t.seconds == 0; }
bool fixedEnd(const GpsTime& t) { return t.week == 30000 && t.seconds == 0; }

// One frequency's break test (the continuity bit is set when there is no break).
bool breakTest(bool usable, std::int32_t* last, int sv, int e, bool gap, bool thinning, int flagBit, bool extraBreak)
{
    State& s = state();
    // The index counts stored epochs only. The last use may carry the same index, left by a
    // thinned-out epoch since the last stored one, or the one before. If the last use was at 7,
    // epoch 8 continues it and epoch 9 is a break.
    bool brk = !usable || e == 0 || (last[sv] != e && last[sv] != e - 1);
    // A gap replaces the result of the index test: a break for a Leica receiver, otherwise none
    // unless a test below finds one.
    if (gap) brk = s.leica;
    if (thinning && (s.breakFlags[sv] & flagBit)) brk = true;
    if (usable) {
        if (extraBreak) brk = true;
        // Set after the comparison above, so the test may run only once per satellite, frequency
        // and epoch. A second call would find the current index and miss the break.
        last[sv] = e;
    }
    return brk;
}

// A value for a 32-bit float field (0 for one no float holds).
float toFloat(double v) { return std::isfinite(v) && std::fabs(v) < 3e38 ? static_cast<float>(v) : 0.0f; }

// With bit 0 of flagsC clear L1 counts as usable as it stands. With it set, bit 0x40 of flagsA is
// needed as well.
bool l1Usable(const EphSvBlock& b) { return !(b.flagsC & 1) || (b.flagsA & 0x40); }

// The record's satellite blocks in order of elevation, at most 12; the rest are logged.
int keepBlocks(const EphRec17& r, const EphSvBlock** kept, const GpsTime& t)
{
    // The pointers lead into the record, which must outlive them. Up to 12 blocks keep the order
    // of the record, and only a larger number is sorted. Of 14 satellites the two lowest are
    // logged and left out.
    const int n = std::min<int>(r.count, EPH_MAX_SV_BLOCKS);
    for (int i = 0; i < n; ++i) kept[i] = &r.blocks[i];
    if (n <= OBSEPOCH_ENTRIES) return n;
    std::stable_sort(kept, kept + n, [](const EphSvBlock* a, const EphSvBlock* b) { return a->elevation > b->elevation; });
    for (int i = OBSEPOCH_ENTRIES; i < n; ++i)
        log_printf(LOG_WARNING, "%s %d %.3f\n", res_string(56771), kept[i]->sv, t.seconds);
    return OBSEPOCH_ENTRIES;
}

// The epoch step; 1 when an epoch was added, 0 when the record was passed over, -1 on failure.
int epochStep(const EphRec17& r, std::int32_t headerOffset)
{
    State& s = state();
    if (r.count == 0) return 0;
    // A measurement time that is no time of week is passed over like an empty record.
    if (!(r.timeOfWeekMs >= 0 && r.timeOfWeekMs < GPS_WEEK_SECONDS * 1000.0)) return 0;
    // The record has no week, so it takes that of the last reference. A time that falls back by
    // half a week or more is a week change: after second 604799 of week 100, second 0 belongs to
    // week 101. A smaller step back is error 69.
    GpsTime t{s.reference.week, {}, r.timeOfWeekMs * 0.001};
    if (gps_time_compare(&t, &s.reference) < 0) {
        if (gps_time_diff(&s.reference, &t) < 302400.0) return fail(69, __LINE__);
        t.week = static_cast<std::int16_t>(t.week + 1);
    }
    // Moved on before the window test, so that week changes are also followed through epochs
    // outside the window.
    s.reference = t;
    if (gps_time_compare(&s.windowStart, &t) > 0 || gps_time_compare(&t, &s.windowEnd) > 0) return 0;
    const EphSvBlock* blocks[EPH_MAX_SV_BLOCKS];
    const int n = keepBlocks(r, blocks, t);
    // Satellite numbers index the 33-entry tables below, so all kept blocks are checked before any
    // table is touched.
    for (int i = 0; i < n; ++i)
        if (!sv_valid(blocks[i]->sv)) {
            log_printf(LOG_WARNING, "%s %d\n", res_string(659), blocks[i]->sv);
            return fail(69, __LINE__);
        }
    const double sincePrevious = s.previous.week != 0 ? gps_time_diff(&t, &s.previous) : 0;
    // A gap is more than one and a half times the last spacing between stored epochs. After a
    // spacing of 15 s, 30 s is a gap because it exceeds 22.5 s. With fewer than two stored epochs
    // the spacing is 0 and the test is off.
    const bool gap = s.previousSpacing > 0.1 && 1.5 * s.previousSpacing < sincePrevious;
    const int e = s.epochs;
    if (s.intervalMs > 0) {
        const double v = t.seconds * 1000.0;
        // Keeps epochs less than 1 ms from a multiple of the interval. At 15000 ms, 30.0004 s is
        // 0.4 ms from the second multiple and stays, while 31 s is 1000 ms away and is dropped.
        const double N = std::round(v / s.intervalMs);
        if (std::fabs(v - N * s.intervalMs) >= 1.0) {
            // A dropped epoch still goes through the break test. A loss of lock in it would
            // otherwise vanish, and the next stored epoch would look continuous.
            for (int i = 0; i < n; ++i) {
                const EphSvBlock& b = *blocks[i];
                const bool u1 = l1Usable(b);
                const bool b1 = breakTest(u1, s.lastL1.get(), b.sv, e, gap, false, 1,
                                          (b.flagsA & 2) || (s.firmwareRule && !(b.flagsA & 0x10)));
                const bool u2 = (b.flagsA & 1) != 0;
                const bool b2 = breakTest(u2, s.lastL2.get(), b.sv, e, gap, false, 2, (b.flagsA & 4) != 0);
                if (b1) s.breakFlags[b.sv] |= 1;
                if (b2) s.breakFlags[b.sv] |= 2;
            }
            // A satellite the dropped epoch does not hold lost its lock in it on both frequencies.
            std::uint32_t present = 0;
            for (int i = 0; i < n; ++i) present |= sv_bit(blocks[i]->sv);
            for (int sv = 1; sv <= 32; ++sv)
                if (!(present & sv_bit(sv))) s.breakFlags[sv] |= 3;
            return 0;
        }
    }
    const bool thinning = s.intervalMs > 0;
    ObsEpoch epoch{};
    epoch.owner = s.fileId;
    epoch.time = t;
    // From milliseconds to seconds. A value that is not finite, or of a million milliseconds or
    // more, becomes 0.
    epoch.clock = std::isfinite(r.clockOffsetMs) && std::fabs(r.clockOffsetMs) < 1e6 ? r.clockOffsetMs * 0.001 : 0.0;
    std::uint32_t svMask = 0;
    // Taken from the record, not from the kept blocks, so the stored mask also names satellites
    // left out for low elevation.
    for (int i = 0; i < r.count && i < EPH_MAX_SV_BLOCKS; ++i) svMask |= sv_bit(r.blocks[i].sv);
    for (int i = 0; i < n; ++i) {
        const EphSvBlock& b = *blocks[i];
        SvObs& o = epoch.entries[epoch.count];
        o.sv = b.sv;
        o.elevation = b.elevation;
        o.azimuth = b.azimuth;
        ++s.stored;
        const bool c0 = b.flagsC & 1;
        const bool u1 = l1Usable(b);
        if (u1) {
            s.l1Mask |= sv_bit(b.sv);
            // L1 phase is stored only when it is full-cycle. L2 phase is stored whenever L2 is
            // usable, with its full-cycle state in a flag of its own.
            if (b.flagsA & 0x10) {
                o.l1Flags |= SVOBS_PHASE | SVOBS_FULL_CYCLE;
                o.l1Phase = b.l1Phase;
            }
            // A code of 300000 or less counts as missing. This code is also the base of the L2
            // code below, so without it neither is stored.
            if (b.code > 300000.0) {
                if (c0 && (b.flagsB & 1)) {
                    o.l1Flags |= SVOBS_P_CODE;
                    o.l1P = b.code;
                } else {
                    o.l1Flags |= SVOBS_CA_CODE;
                    o.l1Ca = b.code;
                }
            }
        }
        const bool u2 = (b.flagsA & 1) != 0;
        if (u2) {
            s.l2Mask |= sv_bit(b.sv);
            o.l2Flags |= SVOBS_PHASE;
            o.l2Phase = b.l2Phase;
            if (b.flagsA & 0x20) o.l2Flags |= SVOBS_FULL_CYCLE;
            if (b.code > 300000.0 && (b.flagsA & 0x20) && !(c0 && (b.flagsB & 0x10))) {
                // The record holds the L2 code as a difference from the L1 code. It counts as P
                // code unless bit 0 of flagsC is set and bit 2 of flagsB is clear.
                const double l2 = b.code + b.l2CodeDifference;
                if (!c0 || (b.flagsB & 2)) {
                    o.l2Flags |= SVOBS_P_CODE;
                    o.l2P = l2;
                } else {
                    o.l2Flags |= SVOBS_CA_CODE;
                    o.l2C = l2;
                }
            }
        }
        if (c0 && (b.flagsB & 8)) epoch.flags |= 0x0F;
        // Runs for unusable frequencies too, since the test decides the continuity bit for them as
        // well.
        if (!breakTest(u1, s.lastL1.get(), b.sv, e, gap, thinning, 1,
                       (b.flagsA & 2) || (s.firmwareRule && !(b.flagsA & 0x10))))
            o.l1Flags |= SVOBS_CONTINUOUS;
        if (!breakTest(u2, s.lastL2.get(), b.sv, e, gap, thinning, 2, (b.flagsA & 4) != 0))
            o.l2Flags |= SVOBS_CONTINUOUS;
        // The pointer leads into this epoch's own entries, so a plain copy of the epoch would
        // still point here.
        epoch.bySv[b.sv] = &o;
        ++epoch.count;
    }
    // A satellite without an ephemeris, or with no code on either frequency, loses its observation
    // flags but keeps its entry. This comes before the solution so that the solver sees the
    // reduced flags.
    for (int i = 0; i < epoch.count; ++i) {
        SvObs& o = epoch.entries[i];
        if (!((o.l1Flags | o.l2Flags) & SVOBS_OBSERVATIONS)) continue;
        if (!mcephchk_has_ephemeris(s.slot, o.sv, &t)) {
            log_printf(10, "%s %d %.3f\n", res_string(728), o.sv, t.seconds);
            o.l1Flags &= static_cast<std::uint8_t>(~SVOBS_OBSERVATIONS);
            o.l2Flags &= static_cast<std::uint8_t>(~SVOBS_OBSERVATIONS);
        } else if (!((o.l1Flags | o.l2Flags) & (SVOBS_CA_CODE | SVOBS_P_CODE))) {
            log_printf(10, "%s %d %.3f\n", res_string(729), o.sv, t.seconds);
            o.l1Flags &= static_cast<std::uint8_t>(~SVOBS_OBSERVATIONS);
            o.l2Flags &= static_cast<std::uint8_t>(~SVOBS_OBSERVATIONS);
        }
    }
    // From the first success on, positions from the file no longer replace the computed one.
    if (epoch.count > 0 && mcnav_solve_epoch(&epoch) == 0) s.receiverPosition = false;

    McdbEpoch record{};
    // The time tag to the nearest millisecond: receivers tag epochs with a clock offset of whole
    // milliseconds less a hair (518969.998999953 s), which truncation would put a millisecond
    // early. A tag that rounds to the week's end is the next week's start.
    std::int64_t milliseconds = std::llround(t.seconds * 1000.0);
    record.week = t.week;
    if (milliseconds >= 604800000) {
        milliseconds -= 604800000;
        ++record.week;
    }
    record.milliseconds = static_cast<std::uint32_t>(milliseconds);
    record.x = toFloat(epoch.x);
    record.y = toFloat(epoch.y);
    record.z = toFloat(epoch.z);
    record.clockNs = toFloat(epoch.clock * 1e9);
    // Tenths, cut off rather than rounded: 2.37 is stored as 23. A negative or NaN value gives -1.
    record.pdopTenths = epoch.pdop >= 0 && epoch.pdop < 6553.5f ? static_cast<std::int16_t>(epoch.pdop * 10.0f)
                                                                : std::int16_t{-1};
    record.svMask = svMask;
    record.headerOffset = headerOffset;
    record.flags = static_cast<std::int16_t>(epoch.flags);
    std::uint8_t image[MCDB_EPOCH_IMAGE];
    mcepoch_to_image(&record, image);
    NardoTask* task = mcdb_task();
    if (!task) return fail(MCDB_E_NO_DATABASE, __LINE__);
    // The epoch becomes a record first and is then connected to its set. A duplicate has its own
    // error, 15, apart from a failed write.
    const int status = nardo_create(MCDB_EPOCH_TYPE, image, 0, task);
    if (status == NARDO_DUPLICATE) return fail(15, __LINE__);
    if (status != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__);
    if (nardo_connect(kEpochSet, 0, task) != NARDO_OK) return fail(19, __LINE__);

    // Earlier edits are applied to copies of the flags that go to the collector. Masks 0 and 1
    // clear bits 0x30 and 0x01 of L1, masks 2 and 3 the same bits of L2. The epoch's own flags
    // stay as they are, and the observation count below uses those.
    std::uint32_t masks[4] = {};
    obsedit_edited_svs(static_cast<std::int32_t>(s.fileId), 0, &t, masks);
    for (int i = 0; i < epoch.count; ++i) {
        const SvObs& o = epoch.entries[i];
        std::uint8_t f1 = o.l1Flags;
        std::uint8_t f2 = o.l2Flags;
        const std::uint32_t bit = sv_bit(o.sv);
        if (masks[0] & bit) f1 &= static_cast<std::uint8_t>(~0x30);
        if (masks[1] & bit) f1 &= static_cast<std::uint8_t>(~0x01);
        if (masks[2] & bit) f2 &= static_cast<std::uint8_t>(~0x30);
        if (masks[3] & bit) f2 &= static_cast<std::uint8_t>(~0x01);
        if (ph_loader_add_epoch(s.collector, &t, &s.previous, o.sv, o.azimuth, o.elevation, f1 & 0x01, (f1 & 0x08) != 0,
                                !(f1 & 0x04), (f1 & 0x10) != 0, (f1 & 0x20) != 0, f2 & 0x01, (f2 & 0x08) != 0,
                                !(f2 & 0x04), (f2 & 0x10) != 0, (f2 & 0x20) != 0, 0, s.leica ? 1 : 0) != 0)
            return fail(38, __LINE__);
        if ((o.l1Flags | o.l2Flags) & (SVOBS_CA_CODE | SVOBS_P_CODE)) mchealth_count_observation(o.sv, &t);
    }
    // The breaks held from dropped epochs have now been used by this stored epoch, and the next
    // interval starts without any.
    if (thinning) std::memset(s.breakFlags.get(), 0, 33 * sizeof(std::int32_t));
    if (s.epochs == 0) s.first = t;
    ++s.epochs;
    // previous moves on only now because the collector calls above need the time of the epoch
    // before. The new spacing is measured from that same time.
    const GpsTime formerPrevious = s.previous;
    s.previous = t;
    s.previousSpacing = formerPrevious.week != 0 ? gps_time_diff(&t, &formerPrevious) : 0;
    if (!s.spacingFlag && formerPrevious.week != 0) {
        // Looks at the fraction of the spacing, cut to whole milliseconds: 1.8485 s gives 848 and
        // sets the flag. Once set it stays for the load, which then logs a warning and passes it
        // to the file's entry.
        const double frac = s.previousSpacing - std::floor(s.previousSpacing);
        const long ms = static_cast<long>(frac * 1000.0);
        if (ms == 848 || ms == 104) s.spacingFlag = true;
    }
    return 1;
}

// Handles a record by type; 1 when a type 17 record added an epoch, 0 otherwise, -1 ends the load.
int handleRecord(std::int16_t type, std::int16_t subtype, EphioRecord& record, std::int32_t headerOffset)
{
    State& s = state();
    switch (type) {
    case 0: {
        // The broadcast ionosphere coefficients of the navigation data, for the model of the code
        // navigation solution and the estimator.
        const EphRec0& r = record.r0;
        // The first number must be a week from 1 to 6000 and the second a day from 0 to 6, which
        // the call below turns into seconds of the week: day 3 becomes 259200. Unusable
        // coefficients are logged and do not end the load.
        bool usable = r.shorts[0] >= 1 && r.shorts[0] <= 6000 && r.shorts[1] >= 0 && r.shorts[1] <= 6;
        for (double v : r.values) usable = usable && std::isfinite(v);
        if (!usable) {
            log_printf(LOG_WARNING, "%s %d %d\n", res_string(737), r.shorts[0], r.shorts[1]);
        } else if (iono_add_broadcast(r.shorts[0], r.shorts[1] * 86400.0, r.values, r.values + 4) != 0) {
            return fail(MCDB_E_MEMORY, __LINE__);
        }
        return 0;
    }
    case 3:
        if (!(std::round(record.r3.values[0]) > 0)) {
            log_printf(LOG_WARNING, "%s %d\n", res_string(725), record.r3.sv);
        } else if (mcephchk_add_decoded(&record.r3) != 0) {
            return fail(MCDB_E_COMPANION, __LINE__);
        }
        // No health value is read on this path. The 0 only marks that an ephemeris was seen.
        mchealth_record(record.r3.sv, 0);
        return 0;
    case 5:
        if (subtype == 2) {
            s.receiverType = eph_receiver_type(record.r5Receiver);
            // The version is stored in hundredths, and the bounds lie between the steps to avoid
            // comparing for equality: 703 and 704 match, 702 and 705 do not. For receiver types 4
            // to 49 a match switches the full-cycle break rule off.
            const double version = record.r5Receiver.shorts[0] / 100.0;
            mcdb_copy_text(s.receiverName, record.r5Receiver.name, sizeof record.r5Receiver.name);
            if (s.receiverType > 3 && s.receiverType < 50 && version > 7.025 && version < 7.045) s.firmwareRule = false;
            FerrixReceiverRecord rx{};
            if (rcvcat_receiver_of_type(s.receiverType, &rx) == 0 && rcvcat_is_leica(&rx)) s.leica = true;
        }
        return 0;
    case 11:
        if (s.receiverPosition) {
            const double lat = record.r11.values[0], lon = record.r11.values[1], h = record.r11.values[2];
            // Three zeros mean no position. Latitude and longitude are in units of pi radians, so
            // 0.25 is 45 degrees.
            if (!(lat == 0 && lon == 0 && h == 0) && lat >= -0.5 && lat <= 0.5 && lon >= -1 && lon <= 2 && h >= -1000) {
                const double geo[3] = {lat * kPi, lon * kPi, h};
                double xyz[3] = {};
                geodetic_to_cartesian(1, geo, nullptr, WGS84_A, WGS84_B, xyz, nullptr);
                mcnav_set_last_position(xyz[0], xyz[1], xyz[2]);
            }
        }
        return 0;
    case 12:
        // Only fills in a type not yet known. A type 5 record replaces the type whenever it comes.
        if (s.receiverType < 0) s.receiverType = record.r12.bytes6[0];
        return 0;
    case 17: {
        const int r = epochStep(record.r17, headerOffset);
        // After ten stored epochs, error 69 (time running back or an invalid satellite number)
        // ends the walk and keeps what was loaded. With fewer the load fails.
        if (r < 0 && mcdb_last_error() == 69 && s.epochs > 9) {
            s.stop = true;
            return 0;
        }
        return r;
    }
    case 19:
        if (subtype == 5) {
            if (!(std::fabs(record.r19Time.timeOfWeekMs) < 1e12)) return 0;
            GpsTime t{static_cast<std::int16_t>(record.r19Time.week), {},
                      std::trunc(record.r19Time.timeOfWeekMs * 0.001)};
            if (gps_time_diff(&s.reference, &t) > 1e-6) {
                if (s.epochs > 9) {
                    s.stop = true;
                    return 0;
                }
                return fail(69, __LINE__);
            }
            // A jump forward of more than half a week moves the reference on, since the week could
            // not be worked out from the times of week alone. Before the first epoch the seconds
            // go back to 0, so that an epoch earlier in that week is not taken for time running
            // back.
            if (gps_time_diff(&t, &s.reference) > 302400.0) {
                s.reference = t;
                if (s.epochs == 0) s.reference.seconds = 0;
            }
        }
        return 0;
    case 21: {
        const BroadcastEphemeris& b = record.r21;
        // A record outside these ranges is logged and kept out of the ephemeris store and the
        // coverage.
        const bool ok = b.week >= 1 && b.week <= 6000 && b.toc >= 0 && b.toc <= 604800 && b.toe >= 0 &&
                        b.toe <= 604800 && b.tot >= 0 && b.tot <= 700000 && b.iodc >= 0 && b.iodc <= 1024;
        if (!ok) {
            log_printf(LOG_WARNING, "%s %d\n", res_string(725), b.sv);
        } else if (mcephchk_add_integer(&b) != 0) {
            return fail(MCDB_E_COMPANION, __LINE__);
        }
        mchealth_record(b.sv, static_cast<std::int16_t>((b.status >> 4) & 0x3F));
        return 0;
    }
    default: return 0;
    }
}

void logCounts(const std::int32_t* totals)
{
    char line[160];
    // The blank forms have the width of the filled ones (1 + 6 + 3 = 10 for L1, 12 for the squared
    // counts), so the columns stay aligned when a count is zero.
    auto part = [](char* out, std::size_t size, long v, const char* fmt, const char* blankFmt) {
        if (v > 0)
            std::snprintf(out, size, fmt, v);
        else
            std::snprintf(out, size, blankFmt, " ");
    };
    char a[32], b[32], c[32], d[32];
    log_text(10, res_string(667));
    part(a, sizeof a, totals[SEGC_L1], " %6ld L1", "%10s");
    part(b, sizeof b, totals[SEGC_L1_SQUARED], " %6ld L1^2", "%12s");
    part(c, sizeof c, totals[SEGC_C1], " %6ld C1", "%10s");
    part(d, sizeof d, totals[SEGC_P1], " %6ld P1\n", "%10s\n");
    std::snprintf(line, sizeof line, "%s%s%s%s", a, b, c, d);
    log_printf(10, "%s", line);
    log_text(10, res_string(668));
    part(a, sizeof a, totals[SEGC_L2], " %6ld L2", "%10s");
    part(b, sizeof b, totals[SEGC_L2_SQUARED], " %6ld L2^2", "%12s");
    part(c, sizeof c, totals[SEGC_C2], " %6ld C2", "%10s");
    part(d, sizeof d, totals[SEGC_P2], " %6ld P2\n", "%10s\n");
    std::snprintf(line, sizeof line, "%s%s%s%s", a, b, c, d);
    log_printf(10, "%s", line);
}

int nameChains(std::uint32_t fileId)
{
    // Gives neighbouring records of one chain the name of the first: names A, B, B in chain 7
    // become A, A, A. Chain 0 is left alone, and records of kind 0 or 1 are stepped over without
    // ending a chain.
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_WRITE);
    if (!set) return trace_error(kModule, __LINE__), -1;
    std::int32_t previousChain = 0;
    char previousName[17] = {};
    int rc = 0;
    for (McdbNode* node = mcdbseg_move(set, MCDB_FIRST); node; node = mcdbseg_move(set, MCDB_NEXT)) {
        std::uint8_t kind = 0;
        mcdbseg_get_field(node, 1, &kind);
        if (kind == 0 || kind == 1) continue;
        std::int32_t chain = 0;
        char name[17] = {};
        mcdbseg_get_field(node, 5, &chain);
        mcdbseg_get_field(node, 42, name);
        if (chain != 0 && chain == previousChain && std::strcmp(name, previousName) != 0) {
            mcdbseg_set_field(node, 42, previousName);
            if (mcdbseg_write(set, node) != 0) {
                rc = -1;
                trace_error(kModule, __LINE__);
                break;
            }
            // The name carried forward must be the one just written, or the third record of a
            // chain would be compared with the replaced name.
            std::memcpy(name, previousName, sizeof name);
        }
        previousChain = chain;
        std::memcpy(previousName, name, sizeof name);
    }
    mcdbseg_close(set);
    return rc;
}

// The clean-up of a failed or cancelled load: everything stored of the file goes.
void cleanUp(bool collectorOpen, bool segmentsOpen)
{
    State& s = state();
    // The error is saved first because the calls below may record others. It is put back at the
    // end with mcdb_error_note, which does not trace it a second time.
    const std::int32_t code = mcdb_last_error();
    const char* module = mcdb_error_module();
    const int line = mcdb_error_line();
    if (collectorOpen && s.collector) {
        ph_loader_free(s.collector);
        s.collector = nullptr;
    }
    if (segmentsOpen && mccdbo_end_segments() != 0) mcdb_error_set(63, kModule, __LINE__);
    progress_update(100, nullptr);
    if (s.ownProgress) progress_hide();
    // The wait cursor is switched off again only if it was switched on here.
    const bool cursor = !wait_cursor_active();
    if (cursor) wait_cursor_on();
    // A load that failed before its first epoch still passes a count of 1.
    mcremove_obs_file(s.fileId, std::max(s.epochs, 1), !s.interactive);
    ph_obsmp_delete_file(static_cast<std::int32_t>(s.fileId));
    if (cursor) wait_cursor_off();
    if (code) mcdb_error_note(code, module ? module : kModule, line);
}

}  // namespace mcldcdb_impl


// Packs the fields without padding at fixed offsets, 34 bytes from the week at 0 to the flags at
// 32. mcepoch_from_image reads the same offsets, so both must change together, and images already
// stored would no longer fit.
void mcepoch_to_image(const McdbEpoch* e, std::uint8_t image[MCDB_EPOCH_IMAGE])
{
    using namespace mcldcdb_impl;
    mcdb_put16(image, static_cast<std::uint16_t>(e->week));
    mcdb_put32(image + 2, e->milliseconds);
    mcdb_put_float(image + 6, e->x);
    mcdb_put_float(image + 10, e->y);
    mcdb_put_float(image + 14, e->z);
    mcdb_put_float(image + 18, e->clockNs);
    mcdb_put16(image + 22, static_cast<std::uint16_t>(e->pdopTenths));
    mcdb_put32(image + 24, e->svMask);
    mcdb_put32(image + 28, static_cast<std::uint32_t>(e->headerOffset));
    mcdb_put16(image + 32, static_cast<std::uint16_t>(e->flags));
}

void mcepoch_from_image(const std::uint8_t image[MCDB_EPOCH_IMAGE], McdbEpoch* e)
{
    using namespace mcldcdb_impl;
    e->week = static_cast<std::int16_t>(mcdb_get16(image));
    e->milliseconds = mcdb_get32(image + 2);
    e->x = mcdb_get_float(image + 6);
    e->y = mcdb_get_float(image + 10);
    e->z = mcdb_get_float(image + 14);
    e->clockNs = mcdb_get_float(image + 18);
    e->pdopTenths = static_cast<std::int16_t>(mcdb_get16(image + 22));
    e->svMask = mcdb_get32(image + 24);
    e->headerOffset = static_cast<std::int32_t>(mcdb_get32(image + 28));
    e->flags = static_cast<std::int16_t>(mcdb_get16(image + 32));
}

// Returns 1 when all tables are there and 0 on failure, unlike the functions here that return 0
// for success. On failure whatever was allocated is released.
int mcldcdb_tables_open()
{
    using namespace mcldcdb_impl;
    State& s = state();
    s.breakFlags.reset(new (std::nothrow) std::int32_t[33]());
    s.lastL1.reset(new (std::nothrow) std::int32_t[33]());
    s.lastL2.reset(new (std::nothrow) std::int32_t[33]());
    s.receiverPosition = true;
    if (!s.breakFlags || !s.lastL1 || !s.lastL2 || mchealth_open() != 0 || mcephchk_open() != 0) {
        mcldcdb_tables_close();
        return 0;
    }
    return 1;
}

// May be called when nothing is open, since resetting an empty pointer does nothing. The load
// relies on this on its many ways out.
void mcldcdb_tables_close()
{
    using namespace mcldcdb_impl;
    State& s = state();
    s.breakFlags.reset();
    s.lastL1.reset();
    s.lastL2.reset();
    mchealth_close();
    mcephchk_close();
}

int mcldcdb_database_exists(const char* name)
{
    using namespace mcldcdb_impl;
    if (!name || !*name) return 0;
    char folder[1024];
    if (mcdb_data_dir(folder, sizeof folder) != 0) return 0;
    const std::string path = std::string(folder) + name + ".xcx";
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? 1 : 0;
}

double mcldcdb_size_estimate(std::uint32_t fileId, const char* path, const GpsTime* start, const GpsTime* end,
                             double interval)
{
    using namespace mcldcdb_impl;
    double r = 0;
    std::int32_t f = 0;
    if (prjdb_file_interval_and_flag(fileId, &r, &f) != 0) {
        r = 0;
        f = 0;
    }
    struct stat st {};
    const double size = path && ::stat(path, &st) == 0 ? static_cast<double>(st.st_size) : 0;
    if (size <= 0) return -1;
    const GpsTime ws = start ? *start : GPS_TIME_ZERO;
    const GpsTime we = end ? *end : GPS_TIME_LATEST;
    // Thinning counts only when the interval is longer than the one recorded. A shorter one cannot
    // reduce the data.
    const bool thinning = interval > 0 && r > 0 && interval > r;
    const bool window = !fixedStart(ws) || !fixedEnd(we);
    double q = 1, w = 1, base = size;
    if (thinning || window) {
        if (thinning) q = r / interval;
        if (window) w = prjdb_covered_fraction(fileId, &ws, &we);
        // A twentieth of the file is taken as fixed, and the rest shrinks with the thinning and
        // the window. For 1000000 bytes thinned from 5 s to 15 s this is 50000 + 316666 = 366666.
        // Times 4.25 that is 1558330, and the tenth returned is 155833.
        base = std::trunc(0.05 * size) + std::trunc(0.95 * size * q * w);
    }
    double k = 4.25;
    if (f) {
        k = 3.0;
        // With the flag set, smaller files get a larger factor: 3.0 from 200000 bytes up, 3.5 at
        // 100000.
        if (size < 200000) k += (200000 - size) / 200000;
    }
    const double result = std::trunc(base * k);
    const double value = std::trunc(result * 0.1 + 0.5);
    log_printf(10, "%s %s %.0f %.0f %.0f %.3f %.3f %.3f\n", res_string(718), path ? baseName(path) : "", value, size,
               base, k, q, w);
    return value;
}

// Returns 0 when loaded, -1 on failure and 1 when the user cancels. Tables, file slot, database
// entry, collector and segments are opened in this order, and each way out must release what is
// open at that point.
int mcldcdb_load(std::uint32_t fileId, const char* path, int interactive, const GpsTime* startIn, const GpsTime* endIn,
                 double interval)
{
    using namespace mcldcdb_impl;
    State& s = state();
    s.receiverType = -1;
    s.firmwareRule = true;
    s.leica = false;
    std::memset(s.receiverName, 0, sizeof s.receiverName);
    std::memset(s.loggedSkip, 0, sizeof s.loggedSkip);
    s.fileId = fileId;
    s.interactive = interactive != 0;
    s.ownProgress = false;
    s.collector = nullptr;
    s.slot = -1;
    pump_messages();
    if (!precise_eph_is_open()) {
        char folder[1024];
        if (mcdb_precise_dir(folder, sizeof folder) == 0) precise_eph_open(folder);
    }
    if (!path) return fail(MCDB_E_FILE, __LINE__);
    s.windowStart = startIn ? *startIn : GPS_TIME_ZERO;
    s.windowEnd = endIn ? *endIn : GPS_TIME_LATEST;
    // The small addition keeps a product just below a whole number from losing a millisecond:
    // 999.99999 still gives 1000. An interval below a millisecond usually ends as 0, which means
    // no thinning.
    s.intervalMs = static_cast<std::int32_t>(std::trunc(interval * 1000.0 + 0.0001));
    if (interval > 0) log_printf(5, "%s %.3f\n", res_string(662), interval);
    if (!fixedStart(s.windowStart) || !fixedEnd(s.windowEnd))
        log_printf(5, "%s %d %.3f %d %.3f\n", res_string(664), s.windowStart.week, s.windowStart.seconds,
                   s.windowEnd.week, s.windowEnd.seconds);
    if (gps_time_compare(&s.windowStart, &s.windowEnd) > 0) {
        log_text(LOG_ERROR, res_string(663));
        return -1;
    }
    if (!mcldcdb_tables_open()) return fail(48, __LINE__);
    struct stat st {};
    if (::stat(path, &st) != 0) {
        log_printf(LOG_ERROR, "%s %s\n", res_string(726), path);
        mcldcdb_tables_close();
        return fail(16, __LINE__);
    }
    const double size = static_cast<double>(st.st_size);
    if (size <= 0) {
        log_printf(LOG_ERROR, "%s %s\n", res_string(727), path);
        mcldcdb_tables_close();
        return fail(16, __LINE__);
    }
    // Checked before anything is stored, so a full disk needs no clean-up of the database.
    const double estimate = mcldcdb_size_estimate(fileId, path, &s.windowStart, &s.windowEnd, interval);
    if (!mcdb_disk_has_room(estimate)) {
        mcldcdb_tables_close();
        return fail(68, __LINE__);
    }
    double freeBefore = 0;
    mcdb_disk_free(&freeBefore);

    s.reference = s.previous = s.first = GpsTime{};
    s.previousSpacing = 0;
    s.epochs = s.stored = 0;
    s.l1Mask = s.l2Mask = 0;
    s.stop = false;
    s.spacingFlag = false;
    GpsTime start{};
    int has7 = 0;
    if (datutils_start_time(path, &start, &has7, nullptr) != 0) {
        mcldcdb_tables_close();
        return fail(start.week < 1 ? 41 : 16, __LINE__);
    }
    // The seconds start at 0 so that no epoch of the start week lies before the reference.
    s.reference = GpsTime{start.week, {}, 0.0};
    const char* name = baseName(path);
    if (has7) {
        log_printf(LOG_ERROR, "%s %s\n", res_string(654), name);
        mcldcdb_tables_close();
        return fail(66, __LINE__);
    }
    s.slot = ephio_open(path, "r");
    if (s.slot < 0) {
        mcldcdb_tables_close();
        return fail(16, __LINE__);
    }
    // For ways out while the data file is open. The error is set first because cleanUp saves and
    // restores it. Code 0 leaves the record as it is, either because the failing call has set it
    // or because the load was cancelled.
    auto endEarly = [&](std::int32_t code, int line, bool collectorOpen, bool segmentsOpen, int result) {
        if (code) mcdb_error_set(code, kModule, line);
        ephio_close(s.slot);
        s.slot = -1;
        cleanUp(collectorOpen, segmentsOpen);
        mcldcdb_tables_close();
        return result;
    };
    // Up to here a failure only closes the slot and the tables. Once the entry exists, ways out
    // must go through cleanUp.
    if (mccdbo_create(fileId, path) != fileId) {
        ephio_close(s.slot);
        s.slot = -1;
        mcldcdb_tables_close();
        return fail(48, __LINE__);
    }
    s.collector = ph_loader_create(static_cast<std::int32_t>(fileId), name);
    if (!s.collector) return endEarly(48, __LINE__, false, false, -1);
    if (mccdbo_begin_segments(fileId, path) != 0) return endEarly(61, __LINE__, true, true, -1);
    if (interactive) {
        if (!progress_open(res_string(660), name, 1, 0)) return endEarly(38, __LINE__, true, true, -1);
        // Only a progress window opened here is hidden at the end. Otherwise the caller's is used,
        // and a 1 from it means cancel.
        s.ownProgress = true;
    } else if (progress_update(0, nullptr) == 1) {
        return endEarly(0, __LINE__, true, true, 1);
    }
    mcnav_reset_state();
    std::memset(s.lastL1.get(), 0, 33 * sizeof(std::int32_t));
    std::memset(s.lastL2.get(), 0, 33 * sizeof(std::int32_t));

    std::int16_t type = 0, subtype = 0;
    EphioRecord record;
    long records = 0;
    int code = ephio_first_header(s.slot, &type, &subtype);
    while (code == 0 && !s.stop) {
        ++records;
        if (records % 5 == 0) pump_messages();
        // Taken before the record is read. It is stored with the epoch so that its measurement
        // record can be found again in the file.
        const std::int32_t headerOffset = ephio_header_position(s.slot);
        const int read = ephio_read_record(s.slot, &record);
        // A read failure ends the walk like the end of the file: the records before it are kept
        // and finished.
        if (read == EPHIO_READ_FAILURE) {
            log_printf(LOG_WARNING, "%s %ld\n", res_string(56772), static_cast<long>(headerOffset));
            break;
        }
        if (read != 0) {
            // A record without a decoder, too long or undecodable is stepped over; the walk goes on.
            if (!s.loggedSkip[type & 0xFF]) {
                log_printf(LOG_WARNING, "%s %d %d %s\n", res_string(56773), type, read, name);
                s.loggedSkip[type & 0xFF] = true;
            }
            code = ephio_next_header(s.slot, &type, &subtype);
            continue;
        }
        // Runs before the dispatch because it may move the reference week that the dispatch is
        // given. Measurement records that added no epoch are not dispatched, while the other types
        // are.
        const int handled = handleRecord(type, subtype, record, headerOffset);
        if (handled < 0) return endEarly(0, __LINE__, true, true, -1);
        if (type != 17 || handled == 1) {
            if (mcldseg_dispatch(&record, type, subtype, s.reference.week) != 0)
                return endEarly(62, __LINE__, true, true, -1);
        }
        if (records % 10 == 0) {
            const std::int32_t at = ephio_position(s.slot);
            const auto percent = static_cast<std::uint16_t>(std::clamp(at * 100.0 / size, 0.0, 100.0));
            if (progress_update(percent, nullptr) == 1) return endEarly(38, __LINE__, true, true, 1);
        }
        code = ephio_next_header(s.slot, &type, &subtype);
    }
    ephio_close(s.slot);
    s.slot = -1;
    if (s.stop) log_text(LOG_WARNING, res_string(713));
    precise_eph_close_file();

    // For ways out after the walk. The slot is already closed, but the collector and the segments
    // may still be open.
    auto endLate = [&](std::int32_t errorCode, int line, int result) {
        if (errorCode) mcdb_error_set(errorCode, kModule, line);
        cleanUp(true, true);
        mcldcdb_tables_close();
        return result;
    };
    if (ph_loader_sv_count(s.collector) == 0) {
        log_printf(LOG_ERROR, "%s %s\n", res_string(657), name);
        return endLate(67, __LINE__, -1);
    }
    // The project's receiver family comes first, then the type read from the file, and 99 when
    // neither is known.
    std::int32_t family = prjdb_receiver_family(fileId);
    if (family < 0) {
        family = s.receiverType >= 0 ? s.receiverType : 99;
        if (s.receiverType < 0) log_printf(LOG_WARNING, "%s %s %d\n", res_string(720), name, s.receiverType);
    }
    log_printf(10, "%s %s %d\n", res_string(721), name, s.receiverType);
    if (ph_loader_set_receiver_type(s.collector, static_cast<std::int16_t>(family)) != 0)
        log_text(LOG_WARNING, res_string(665));
    char text[41] = {};
    prjdb_receiver_text(fileId, text, 40);
    // A receiver text from the project replaces the name read from the file. The label must be set
    // before the collector is freed below.
    if (text[0]) mcdb_copy_text(s.receiverName, text, 40);
    ph_loader_set_receiver_label(s.collector, s.receiverName);
    if (mcldseg_finish() != 0) return endLate(64, __LINE__, -1);
    if (s.spacingFlag) log_text(LOG_WARNING, res_string(666));
    // The tracks are complete once the collector lets them go: then the maps are built.
    ph_loader_free(s.collector);
    s.collector = nullptr;
    if (ph_obsmp_build_maps(static_cast<std::int32_t>(fileId)) != 0) return endLate(65, __LINE__, -1);
    std::int32_t written = 0, totals[SEGC_COUNT] = {}, counters[5] = {}, without = 0;
    if (mcldseg_totals(&written, nullptr, totals, counters, &without) != 0) return endLate(0, __LINE__, -1);
    std::int16_t tenths1 = 0, tenths2 = 0;
    mcldseg_interval_tenths(&tenths1, &tenths2);
    logCounts(totals);
    // One bit for each kind of observation found: 1 squared phase, 2 phase, 4 C code, 8 P code. A
    // file with only L1 phase and C1 gives 6 and 0.
    std::uint8_t l1Flags = 0, l2Flags = 0;
    if (totals[SEGC_L1] > 0) l1Flags |= 0x02;
    if (totals[SEGC_L1_SQUARED] > 0) l1Flags |= 0x01;
    if (totals[SEGC_C1] > 0) l1Flags |= 0x04;
    if (totals[SEGC_P1] > 0) l1Flags |= 0x08;
    if (totals[SEGC_L2] > 0) l2Flags |= 0x02;
    if (totals[SEGC_L2_SQUARED] > 0) l2Flags |= 0x01;
    if (totals[SEGC_C2] > 0) l2Flags |= 0x04;
    if (totals[SEGC_P2] > 0) l2Flags |= 0x08;
    // After the walk, previous is the time of the last stored epoch, so the two times span the
    // stored data.
    if (mccdbo_update(&s.first, &s.previous, s.l1Mask, s.l2Mask, static_cast<std::uint32_t>(s.epochs), l1Flags, l2Flags,
                      tenths1, tenths2, counters, without > 0, s.spacingFlag) != 0)
        return endLate(28, __LINE__, -1);
    if (mccdbo_end_segments() != 0) mcdb_error_set(63, kModule, __LINE__);
    progress_update(100, nullptr);
    if (s.ownProgress) progress_hide();
    log_printf(5, "%s %d %d\n", res_string(658), s.epochs, s.stored);
    if (nameChains(fileId) != 0) {
        mcldcdb_tables_close();
        return -1;
    }
    double freeAfter = 0;
    mcdb_disk_free(&freeAfter);
    log_printf(10, "%s %.0f %.0f %.0f\n", res_string(715), freeBefore - freeAfter, freeBefore, freeAfter);
    const bool dual = totals[SEGC_L2] > 0 || totals[SEGC_L2_SQUARED] > 0 || totals[SEGC_C2] > 0 || totals[SEGC_P2] > 0;
    log_printf(10, "%s %s\n", res_string(714), dual ? "Dual" : "L1 Only");
    log_printf(10, "%s %.0f %d %d %.2f %.1f\n", res_string(716), size, s.epochs, s.stored,
               s.epochs ? static_cast<double>(s.stored) / s.epochs : 0.0, gps_time_diff(&s.previous, &s.first));
    const bool window = !fixedStart(s.windowStart) || !fixedEnd(s.windowEnd);
    log_printf(10, "%s %.3f %.3f %.1f %.1f %.3f\n", res_string(717),
               window ? prjdb_covered_fraction(fileId, &s.windowStart, &s.windowEnd) : 1.0, interval, tenths1 / 10.0,
               tenths2 / 10.0, prjdb_file_interval(fileId));
    mcldcdb_tables_close();
    return 0;
}

// Keeps the count of the last load after it has ended, until another load resets it.
std::int32_t mcldcdb_epoch_count() { using namespace mcldcdb_impl; return state().epochs; }

// Releases the collector, the file slot and the tables if a load left them behind. It removes
// nothing from the database, and the epoch count stays.
void mcldcdb_reset_state()
{
    using namespace mcldcdb_impl;
    State& s = state();
    if (s.collector) ph_loader_free(s.collector);
    if (s.slot >= 0) ephio_close(s.slot);
    s.collector = nullptr;
    s.slot = -1;
    mcldcdb_tables_close();
}
