// The segment builder of a receiver data file load and the segment and station records it writes.
#include "baseline-engine/mcdb/mcldseg.h"

#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mchealth.h"
#include "baseline-engine/mcdb/mcsetting.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace mcldseg_impl {

constexpr const char* kModule = "mcldseg";
// This is the rounded value of pi that the GPS interface specification prescribes. It converts
// both degrees and half-turns to radians here.
constexpr double kPi = 3.1415926535898;

// Holds everything one load remembers between records. acc[0] is what a static segment is written
// from and acc[1] what a moving one is written from; `current` selects the one that epochs,
// positions and events go to. Station, point, loaded station and info notes go to acc[0] whatever
// `current` says.
struct State {
    std::uint32_t fileId = 0;
    char fileName[260] = "ferrix.dat";
    int current = 0;
    SegAccumulator acc[2];
    std::int32_t totals[SEGC_COUNT] = {};
    // Seconds; 0 means that no usable spacing has been seen yet.
    double smallestSpacing = 0;
    // A week of 0 marks a time as unset, here and in the accumulators.
    GpsTime lastEpoch{};
    // receiver records
    char code[5] = {};
    char stationName[51] = {};
    double antennaHeight5 = 0;
    bool haveAntennaHeight5 = false;
    bool haveReference = false;
    PositionRecord reference{};
    // -1 means that no record has given a receiver type, since 0 is a type a record can hold.
    std::int16_t receiverType5 = -1;
    std::int16_t receiverType12 = -1;
    double antennaHeight12 = 0;
    bool haveAntennaHeight12 = false;
    // notes
    bool haveSetant = false;
    std::uint16_t setantType = 0;
    double setantHeight = 0;
    char setantText[9] = {};
    bool haveAutoant = false;
    double autoantHeight = 0;
    char autoantMethod = 'V';
    bool haveContinfo = false;
    DcContinfoNote continfo{};
    // chains
    bool continuous = false;
    // The chain number is 0 outside a continuous chain. The counter keeps the last number given
    // out and does not fall back when a chain ends, so numbers are not reused within a load.
    std::int32_t chain = 0;
    std::int32_t chainCounter = 0;
    // counters
    std::int32_t written = 0;
    std::int32_t counters[5] = {};  // a zero counter, KinStatic, KinRoving, Static and FastStatic, KinCK
    std::int32_t withoutOccupation = 0;
    DcSegmenter* segmenter = nullptr;
    McdbRecordSet* stations = nullptr;
    McdbRecordSet* segments = nullptr;
    // The one member that mcldseg_begin carries over into the fresh state; mcldseg_reset_state
    // clears it.
    bool writerInstalled = false;
};

// The functions here share this one instance, so two loads cannot be interleaved.
State& state()
{
    static State s;
    return s;
}

// Returns -1 in every case, so a caller can log, trace and leave with a single `return
// fail(__LINE__)`. A text of 0 means trace only.
int fail(int line, int text = 0)
{
    if (text) log_text(LOG_ERROR, res_string(static_cast<std::uint16_t>(text)));
    trace_error(kModule, line);
    return -1;
}

void clearAcc(SegAccumulator& a)
{
    a.events.clear();
    a.notes.clear();
    // Swapping with empty vectors hands the old storage to these locals, which free it on return;
    // clear() alone would keep the capacity.
    std::vector<SegEvent> events;
    std::vector<DcNote> notes;
    events.swap(a.events);
    notes.swap(a.notes);
    std::memset(a.counters, 0, sizeof a.counters);
    a.start = a.end = GpsTime{};
    a.first = a.last = a.lowest = a.mean = PositionRecord{};
    a.averaged = 0;
    std::memset(a.deviation, 0, sizeof a.deviation);
    std::memset(a.minimum, 0, sizeof a.minimum);
    std::memset(a.maximum, 0, sizeof a.maximum);
    std::memset(a.pointName, 0, sizeof a.pointName);
    std::memset(&a.pointNote, 0, sizeof a.pointNote);
}

// A box of six zeros stands for "no box yet". That works because positions near the earth's centre
// are turned away before they reach addPosition.
bool hasBox(const SegAccumulator& a)
{
    for (int i = 0; i < 3; ++i)
        if (a.minimum[i] != 0 || a.maximum[i] != 0) return true;
    return false;
}

// Merges `from` into `to` and empties `from`.
void merge(SegAccumulator& to, SegAccumulator& from)
{
    // `from` must be the later part: its end, last position and mean replace those of `to`, while
    // start, first position and point name stay with `to` when already set. Notes and the point
    // note are not carried over and are lost with `from`; they are only read for static segments,
    // which are written from acc[0], where applyNote puts them.
    for (int i = 0; i < SEGC_COUNT; ++i) to.counters[i] += from.counters[i];
    if (to.start.week == 0) to.start = from.start;
    if (from.end.week != 0) to.end = from.end;
    if (from.first.time.week != 0) {
        if (to.first.time.week == 0) to.first = from.first;
        to.last = from.last;
        to.lowest = from.lowest;
        to.mean = from.mean;
        to.averaged = from.averaged;
        std::memcpy(to.deviation, from.deviation, sizeof to.deviation);
    }
    to.events.insert(to.events.end(), from.events.begin(), from.events.end());
    // The other's box widens this one only when it has one: an empty box must not wipe a real one.
    if (hasBox(from)) {
        if (!hasBox(to)) {
            std::memcpy(to.minimum, from.minimum, sizeof to.minimum);
            std::memcpy(to.maximum, from.maximum, sizeof to.maximum);
        } else {
            for (int i = 0; i < 3; ++i) {
                to.minimum[i] = std::min(to.minimum[i], from.minimum[i]);
                to.maximum[i] = std::max(to.maximum[i], from.maximum[i]);
            }
        }
    }
    if (!to.pointName[0] && from.pointName[0]) std::memcpy(to.pointName, from.pointName, sizeof to.pointName);
    clearAcc(from);
}

// Updates four things in turn: first and last position, the position with the lowest sigma, the
// running mean (only if averaging is set) and the bounding box. For positions from record 101 the
// sigma is the PDOP, so the limits near 6 below are then PDOP limits.
void addPosition(SegAccumulator& a, const PositionRecord& p)
{
    const McdbSettings* settings = mcdb_settings();
    if (a.first.time.week == 0) {
        a.first = p;
        a.lowest = p;
    }
    a.last = p;
    // The strict comparison keeps the earliest of several positions with equal sigma.
    if (p.sigma < a.lowest.sigma) a.lowest = p;
    if (settings->averagePositions && p.sigma < 6.001) {
        const int n = ++a.averaged;
        // The deviation is taken from the mean before this position joins it, so the first
        // position has nothing to compare with. Elements 0 to 2 hold the largest offset per axis,
        // element 3 the largest distance in space.
        if (n >= 2) {
            const double d[3] = {p.x - a.mean.x, p.y - a.mean.y, p.z - a.mean.z};
            for (int i = 0; i < 3; ++i) a.deviation[i] = std::max(a.deviation[i], std::fabs(d[i]));
            a.deviation[3] = std::max(a.deviation[3], std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
        }
        // Running mean without a stored sum: with a mean x of 10 after two positions, a third at
        // 13 gives (2 * 10 + 13) / 3 = 11, and the deviation recorded above is 3.
        const double x = ((n - 1) * a.mean.x + p.x) / n;
        const double y = ((n - 1) * a.mean.y + p.y) / n;
        const double z = ((n - 1) * a.mean.z + p.z) / n;
        // Only the Cartesian part of the mean is kept up to date. Latitude, longitude and height
        // stay zero until mcldseg_write_segment converts them.
        a.mean = PositionRecord{};
        a.mean.time = p.time;
        a.mean.qualityClass = p.qualityClass;
        a.mean.flag = p.flag;
        a.mean.x = x;
        a.mean.y = y;
        a.mean.z = z;
        // Puts the mean 0.1 below the best single position, so it ranks ahead of the positions it
        // was made from wherever the lower sigma is preferred.
        a.mean.sigma = a.lowest.sigma - 0.1;
    }
    // A position with a larger sigma still counts as first, last or lowest but must not stretch
    // the box. A segment with only such positions has no box, and the writer falls back to
    // `lowest`.
    if (p.sigma > 6) return;
    const double xyz[3] = {p.x, p.y, p.z};
    if (!hasBox(a)) {
        std::memcpy(a.minimum, xyz, sizeof xyz);
        std::memcpy(a.maximum, xyz, sizeof xyz);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        a.minimum[i] = std::min(a.minimum[i], xyz[i]);
        a.maximum[i] = std::max(a.maximum[i], xyz[i]);
    }
}

// Expects latitude and longitude in radians and fills x, y and z on the WGS84 ellipsoid, leaving
// the rest of the record alone.
void fillCartesian(PositionRecord& p)
{
    const double geo[3] = {p.latitude, p.longitude, p.height};
    double xyz[3] = {};
    geodetic_to_cartesian(1, geo, nullptr, WGS84_A, WGS84_B, xyz, nullptr);
    p.x = xyz[0];
    p.y = xyz[1];
    p.z = xyz[2];
}

void trimRight(char* text)
{
    std::size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = 0;
}

std::string trimmed(const char* text, std::size_t max)
{
    // strnlen stops at `max`, so fixed-width record fields without a terminating zero can be
    // passed.
    std::string s(text, strnlen(text, max));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
    return s.substr(b);
}

// A number at the start of a text (blanks first) in the C locale; false when there is none.
bool leadingNumber(const char* text, std::size_t max, double* value)
{
    std::string s(text, strnlen(text, max));
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    // from_chars does not accept a leading plus sign, so it is skipped by hand. Text after the
    // number is ignored: " +1.5m" gives 1.5.
    if (b < s.size() && s[b] == '+') ++b;
    const auto r = std::from_chars(s.data() + b, s.data() + s.size(), *value);
    return r.ec == std::errc{};
}

// Adds one epoch to the accumulator's counters and time span. The spacing is tracked in the shared
// state instead, so it also runs across segment breaks.
void countEpoch(SegAccumulator& a, const EphRec17& r, const GpsTime& t)
{
    State& s = state();
    ++a.counters[SEGC_EPOCHS];
    if (s.lastEpoch.week != 0) {
        const double spacing = gps_time_diff(&t, &s.lastEpoch);
        if (s.smallestSpacing == 0) {
            // Spacings of 2 ms or less, which include repeated epochs and steps back in time, are
            // left out, as they would otherwise become the smallest spacing and spoil the reported
            // interval.
            if (spacing > 0.002) s.smallestSpacing = spacing;
        } else if (spacing < s.smallestSpacing && spacing > 0.002) {
            s.smallestSpacing = spacing;
        }
    }
    s.lastEpoch = t;
    // The count comes from the record, so it is limited to the number of blocks the record type
    // can hold.
    const int n = std::min<int>(r.count, EPH_MAX_SV_BLOCKS);
    for (int i = 0; i < n; ++i) {
        const EphSvBlock& b = r.blocks[i];
        // Bit 0 of flagsC changes how the other two flag bytes are read. Example: flagsC 1, flagsA
        // 0x71, flagsB 0x23 and a code of 21000000 add one each to L1, P1, C1, L2 and P2. With
        // flagsC 0 the same block adds one each to L1, C1, L2 and P2, because flagsB is then not
        // looked at.
        const bool c0 = b.flagsC & 1;
        if (!c0 || (b.flagsA & 0x40)) {
            if (b.flagsA & 0x10) ++a.counters[SEGC_L1];
            if (b.code > 300000.0) {
                if (c0 && (b.flagsB & 1))
                    ++a.counters[SEGC_P1];
                else
                    ++a.counters[SEGC_C1];
            }
            if (c0 && (b.flagsB & 0x20)) ++a.counters[SEGC_C1];
        }
        if (b.flagsA & 1) {
            // A block that has bit 0 of flagsA but misses one of these conditions is still
            // counted, as SEGC_L2_SQUARED, so it goes either there or to SEGC_L2, never to both.
            if (b.code > 300000.0 && (b.flagsA & 0x20) && !(c0 && (b.flagsB & 0x10))) {
                ++a.counters[SEGC_L2];
                if (!c0 || (b.flagsB & 2))
                    ++a.counters[SEGC_P2];
                else
                    ++a.counters[SEGC_C2];
            } else {
                ++a.counters[SEGC_L2_SQUARED];
            }
        }
    }
    if (a.start.week == 0) a.start = t;
    a.end = t;
}

// Fast static shares the plain static method, so the two cannot be told apart after this. Any
// unknown kind becomes roving.
int surveyMethod(int kind)
{
    switch (kind) {
    case SURVEY_STATIC: return SEG_METHOD_STATIC;
    case SURVEY_KIN_STATIC: return SEG_METHOD_KIN_STATIC;
    case SURVEY_FAST_STATIC: return SEG_METHOD_STATIC;
    case SURVEY_KIN_ROVING: return SEG_METHOD_KIN_ROVING;
    case SURVEY_KIN_CK: return SEG_METHOD_KIN_CK;
    default: return SEG_METHOD_KIN_ROVING;
    }
}

// Closes the open segment when the segmenter reports a break: joins both accumulators, lets the
// project database overrule kind and pairing, writes the result and empties both. Returns 0 when
// there was nothing to do and -1 on failure, in which case the accumulators are left filled.
int endSegment(int breakFlag, int newSegment, int kind)
{
    State& s = state();
    if (!breakFlag) return 0;
    SegAccumulator& a0 = s.acc[0];
    SegAccumulator& a1 = s.acc[1];
    // The kind is only settled further down, so everything is first gathered in acc[0] and moved
    // to acc[1] if the segment turns out to be moving.
    merge(a0, a1);
    // With no epochs there is nothing to write, but names, notes, events and positions gathered so
    // far are kept and go into the next segment.
    if (a0.counters[SEGC_EPOCHS] == 0) return 0;
    const int given = kind;
    int n = newSegment;
    std::uint32_t flags = 0;
    // The first matching flag wins, so 0x100 beats 0x400 when both are set. If none of the kind
    // flags is set, the kind from the segmenter stands.
    if (prjdb_occupation_flags(s.fileId, &a0.start, &a0.end, &flags) == 0) {
        if (flags & 0x100)
            kind = SURVEY_KIN_CK;
        else if (flags & 0x400)
            kind = SURVEY_STATIC;
        else if (flags & (0x800 | 0x1000))
            kind = SURVEY_FAST_STATIC;
        else if (flags & 0x2000)
            kind = SURVEY_KIN_STATIC;
        else if (flags & 0x8000)
            kind = SURVEY_KIN_ROVING;
        // Pairing is allowed only with bit 0 set and bits 1 and 3 clear: flags 0x401 give a static
        // segment with n = 1, flags 0x403 the same kind with n = 0.
        n = ((flags & 1) && !(flags & 2) && !(flags & 8)) ? 1 : 0;
    } else if (prjdb_enabled()) {
        // A project database is in use but has no occupation for this time span: only roving
        // segments may then be paired.
        n = kind == SURVEY_KIN_ROVING ? 1 : 0;
    }
    char ta[32], tb[32];
    format_time_text(ta, a0.start.week, a0.start.seconds, 0x330);
    format_time_text(tb, a0.end.week, a0.end.seconds, 0x330);
    log_printf(10, "%s %s %s %s %s %d\n", res_string(724), ta, tb,
               SURVEY_TYPE_NAMES[given >= 0 && given <= 5 ? given : 0], SURVEY_TYPE_NAMES[kind >= 0 && kind <= 5 ? kind : 0],
               a0.counters[SEGC_EPOCHS]);
    bool isStatic = kind == SURVEY_STATIC || kind == SURVEY_KIN_STATIC || kind == SURVEY_FAST_STATIC;
    int method = surveyMethod(kind);
    // An unexpected kind is traced but does not end the load; the segment is stored as roving.
    if (kind < 1 || kind > 5) {
        trace_error(kModule, __LINE__);
        isStatic = false;
        method = SEG_METHOD_KIN_ROVING;
    }
    SegAccumulator* acc = &a0;
    if (!isStatic) {
        // acc[1] was emptied by the first merge, so this moves the whole segment over unchanged,
        // apart from the notes, which a moving segment does not use.
        merge(a1, a0);
        acc = &a1;
    }
    if (acc->counters[SEGC_EPOCHS] > 0) {
        // Until the output module installs the writer, a segment has nowhere to go.
        if (!s.writerInstalled) return fail(__LINE__);
        if (mcldseg_write_segment(isStatic ? 1 : 0, n, method, acc) != 0) return fail(__LINE__);
        // Totals and counters grow only after a successful write, so they describe stored
        // segments.
        for (int i = 0; i < SEGC_COUNT; ++i) s.totals[i] += acc->counters[i];
        if (isStatic)
            ++s.counters[method == SEG_METHOD_KIN_STATIC ? 1 : 3];
        else
            ++s.counters[method == SEG_METHOD_KIN_CK ? 4 : 2];
    }
    clearAcc(a0);
    clearAcc(a1);
    return 0;
}

// Selects the accumulator for the segment now starting. It has to run after endSegment, which
// clears the point names; inside an open chain the name from the last continuous info note is
// therefore put back here.
void openingKind(int opening)
{
    State& s = state();
    if (opening == 3 || opening == 5) {
        s.current = 1;
        if (s.chain != 0 && s.haveContinfo) mcdb_copy_text(s.acc[1].pointName, s.continfo.name, 16);
    } else if (opening == 1 || opening == 2 || opening == 4) {
        s.current = 0;
    } else {
        trace_error(kModule, __LINE__);
        s.current = 1;
    }
}

// Keeps the chain number in step with the continuous state of the segment being closed. For
// closings with wasContinuous 0, 1, 1, 0, 1 the chain is 0, 1, 1, 0, 2.
void chainRule(int wasContinuous)
{
    State& s = state();
    if (wasContinuous && !s.continuous) {
        s.chain = ++s.chainCounter;
    } else if (s.continuous && !wasContinuous) {
        s.chain = 0;
        s.haveContinfo = false;
    }
    s.continuous = wasContinuous != 0;
}

// The order matters: the chain number must be right before the segment is written with it, and the
// next accumulator may be chosen only after the old one is written and cleared.
int segmentEvent(int event, char endingCode)
{
    State& s = state();
    int brk = 0, newSeg = 0, closing = 0, opening = 0, wasCont = 0;
    if (dcconv_segment_event(s.segmenter, event, endingCode, &brk, &newSeg, &closing, &opening, &wasCont) != 0)
        return fail(__LINE__);
    chainRule(wasCont);
    if (endSegment(brk, newSeg, closing) != 0) return -1;
    openingKind(opening);
    return 0;
}

// Notes that open or close something go through the segmenter and may write a segment; the others
// only store values that are read when a segment is written. Returns -1 only when a segment event
// fails; unknown kinds are logged and passed over.
int applyNote(const DcNote& note)
{
    State& s = state();
    switch (note.kind) {
    case DC_STATIC: return segmentEvent(DC_EVENT_STATIC, ' ');
    case DC_ROVING: return segmentEvent(DC_EVENT_ROVING, ' ');
    case DC_FORCEROV: return segmentEvent(DC_EVENT_FORCEROV, ' ');
    case DC_CONTIN: return segmentEvent(DC_EVENT_CONTIN, ' ');
    case DC_ENDCONTIN: return segmentEvent(DC_EVENT_ENDCONTIN, ' ');
    case DC_STARTOBS: return segmentEvent(DC_EVENT_STARTOBS, ' ');
    case DC_ENDOBS: return segmentEvent(DC_EVENT_ENDOBS, note.data.endobs.endingCode);
    case DC_SETANT: {
        char type[3] = {};
        // The type code is two characters without a terminator; the zeroed third byte supplies it.
        std::memcpy(type, note.data.setant.typeCode, 2);
        s.setantType = antenna_type_of_name(type);
        double h = 0;
        // An unreadable height is logged and taken as 0, but the note still counts, because its
        // antenna type is used by antennaTypeAt.
        if (!leadingNumber(note.data.setant.height, sizeof note.data.setant.height, &h)) {
            log_text(LOG_ERROR, res_string(631));
            h = 0;
        }
        s.setantHeight = h;
        mcdb_copy_text(s.setantText, note.data.setant.text, 8);
        s.haveSetant = true;
        return 0;
    }
    case DC_AUTOANT:
        s.autoantHeight = note.data.autoant.real;
        s.autoantMethod = note.data.autoant.flag == '?' ? 'V' : note.data.autoant.flag;
        s.haveAutoant = true;
        return 0;
    case DC_STATION:
        // A later station or point note replaces an earlier one, so the last one before the break
        // describes the static segment.
        s.acc[0].pointNote = note;
        mcdb_copy_text(s.acc[0].pointName, note.data.station.name, 16);
        return 0;
    case DC_POINT:
        s.acc[0].pointNote = note;
        mcdb_copy_text(s.acc[0].pointName, note.data.point.name, 16);
        return 0;
    case DC_CONTINFO:
        std::memcpy(&s.continfo, &note.data.continfo, sizeof s.continfo);
        s.haveContinfo = true;
        // Names the segment already in progress; openingKind applies the same name to the
        // following segments of the chain.
        mcdb_copy_text(s.acc[1].pointName, note.data.continfo.name, 16);
        return 0;
    case DC_LOADSTN:
    // Kept in order of arrival. When the segment is written, the last loaded station note decides
    // the position.
    case DC_ADDINFO: s.acc[0].notes.push_back(note); return 0;
    case DC_COLLINFO:
    case DC_REMARK:
    case DC_LOADCOGO:
    case DC_ADDTAG:
    case DC_KIND19:
    case DC_KIND20: return 0;
    default: {
        char name[40];
        dcconv_kind_name(note.kind, name, sizeof name);
        log_printf(5, "%s %d %s\n", res_string(611), note.kind, name);
        return 0;
    }
    }
}

// Takes the time in milliseconds of the week and stores it in seconds, in whichever accumulator is
// current.
void addEvent(std::int16_t code, std::int16_t value, std::int16_t subtype, std::int16_t week, double ms)
{
    State& s = state();
    SegEvent e{code, value, subtype, GpsTime{week, {}, ms / 1000.0}};
    s.acc[s.current].events.push_back(e);
}

// ---- the segment writer

struct Setup {
    // Collects name, position and antenna from several sources, with later ones overruling earlier
    // ones, before anything goes into a record.
    std::string name;
    std::string code;
    std::string description;
    std::int32_t pointId = 0;
    std::int32_t occupationId = 0;
    std::int32_t reserved = 0;
    PositionRecord position{};
    bool havePosition = false;
    AntennaBlock antenna{};
    // Set when the name was cut to 20 characters; fullName then keeps the uncut text for the
    // warning.
    bool longName = false;
    std::string fullName;
    // True while the name still comes from the receiver records, the file name or the fallback
    // text, and not from an occupation or a note.
    bool defaultName = false;
};

// Looks for the antenna type in the project database, then in the antenna note, then by receiver
// type. A result of 0 means unknown and is logged unless it comes from the antenna note. A
// configuration found in the database is final, even if its code gives 0.
std::uint16_t antennaTypeAt(const GpsTime* time)
{
    State& s = state();
    char code[4] = {};
    if (prjdb_receiver_config_at(s.fileId, time, code) == 0) {
        const std::uint16_t t = antenna_type_of_name(code);
        if (t == 0) log_text(LOG_ERROR, res_string(639));
        return t;
    }
    if (s.haveSetant) return s.setantType;
    // The type from record 5 is preferred; record 12 only fills in when record 5 gave none.
    const std::int16_t rx = s.receiverType5 >= 0 ? s.receiverType5 : s.receiverType12;
    switch (rx) {
    case 2: return 1;
    case 3: return 10;
    case 7: return 21;
    case 9: return 38;
    case 0:
    case 1: log_printf(LOG_ERROR, "%s %s\n", res_string(613), res_string(rx == 0 ? 614 : 615)); return 0;
    case 4:
    case 6:
    case 8: log_text(LOG_ERROR, res_string(642)); return 0;
    default: break;
    }
    if (rx < 0)
        log_text(LOG_ERROR, res_string(618));
    else
        log_printf(LOG_ERROR, "%s %d\n", res_string(617), rx);
    return 0;
}

// Fills the antenna block from a height and a one-character method. '7' gives a measured height
// with method 7, 'S' a measured height with method 0 and 'V' a vertical height; any other
// character is logged and treated as vertical.
void antennaFrom(AntennaBlock& a, double height, char method, const GpsTime* end)
{
    a.type = antennaTypeAt(end);
    a.measuredHeight = static_cast<float>(height);
    a.method = 0;
    if (method >= '0' && method <= '9') {
        a.heightKind = ANTENNA_MEASURED;
        a.method = static_cast<std::uint8_t>(method - '0');
    } else if (method == 'S') {
        a.heightKind = ANTENNA_MEASURED;
    } else if (method == 'V') {
        a.heightKind = ANTENNA_VERTICAL;
    } else {
        log_printf(LOG_ERROR, "%s %c\n", res_string(619), static_cast<unsigned char>(method) < ' ' ? '?' : method);
        a.heightKind = ANTENNA_VERTICAL;
    }
}

// Formats an angle as degrees, minutes and seconds, with the sign expressed by the letter.
// Example: 0.5 radians with 'N' and 'S' gives "28 38 52.40312 N".
void dmsText(double radians, char positive, char negative, char* out, std::size_t size)
{
    const double deg = std::fabs(radians * 180.0 / kPi);
    // Written as a negated comparison so that a NaN also ends up here and is never cast to int,
    // which would be undefined.
    if (!(deg <= 360.0)) {
        std::snprintf(out, size, "? ? ? %c", radians < 0 ? negative : positive);
        return;
    }
    const int d = static_cast<int>(deg);
    const double minutesAll = (deg - d) * 60.0;
    const int m = static_cast<int>(minutesAll);
    const double sec = (minutesAll - m) * 60.0;
    std::snprintf(out, size, "%d %02d %08.5f %c", d, m, sec, radians < 0 ? negative : positive);
}

// Creates the station or updates the one already stored under this name, so repeated occupations
// of a point share one record. The name must already be trimmed and cut, because it is the search
// key.
int writeStation(const Setup& setup, std::int32_t segmentId)
{
    State& s = state();
    McdbNode* node = mcdbstn_find_by_name(s.stations, setup.name.c_str());
    if (!node) node = mcdbstn_new(s.stations, setup.name.c_str());
    if (!node) return fail(__LINE__);
    if (mcdbstn_set_field(node, 13, &segmentId) != 0) return fail(__LINE__);
    std::int32_t pointId = setup.pointId;
    mcdbstn_set_field(node, 2, &pointId);
    mcdbstn_set_field(node, 0, setup.code.c_str());
    mcdbstn_set_field(node, 14, setup.description.c_str());
    // Without a position of its own the set-up leaves the station's position field untouched, so
    // one written earlier is not replaced by zeros.
    if (setup.havePosition || setup.position.qualityClass > 87) {
        log_printf(5, "%s %s\n", res_string(643), setup.name.c_str());
        char lat[48], lon[48];
        dmsText(setup.position.latitude, 'N', 'S', lat, sizeof lat);
        dmsText(setup.position.longitude, 'E', 'W', lon, sizeof lon);
        log_printf(5, "%s %s %s %.4f\n", res_string(644), lat, lon, setup.position.height);
        mcdbstn_set_field(node, 5, &setup.position);
        // Reference and loaded station positions carry class 200 and pass this limit.
        if (setup.position.qualityClass >= 120) {
            std::uint8_t kind = 1;
            mcdbstn_set_field(node, 4, &kind);
        }
    }
    // The flags are read first and only bit 2 is added, since an existing station may have others
    // set.
    std::int16_t flags = 0;
    mcdbstn_get_field(node, 3, &flags);
    flags = static_cast<std::int16_t>(flags | 4);
    mcdbstn_set_field(node, 3, &flags);
    if (mcdbstn_write(s.stations, node) != 0) return fail(__LINE__);
    return 0;
}

}  // namespace mcldseg_impl


// Writes one segment record and, for a static one (st not 0), its station. n = 0 excludes the
// segment from pairing and m is the method. Needs open record sets and an accumulator with at
// least one epoch and a start time; returns -1 otherwise. A method that does not fit st is only
// logged.
int mcldseg_write_segment(int st, int n, int m, const SegAccumulator* acc)
{
    using namespace mcldseg_impl;
    State& s = state();
    if (!s.segments || !s.stations || !acc || acc->counters[SEGC_EPOCHS] <= 0 || acc->start.week == 0)
        return fail(__LINE__);
    McdbNode* node = mcdbseg_new(s.segments, &acc->start);
    if (!node) return fail(__LINE__);
    std::uint8_t kind;
    if (st) {
        kind = m == SEG_METHOD_KIN_STATIC ? SEGMENT_KINEMATIC_STATIC : SEGMENT_STATIC;
        if (m != SEG_METHOD_STATIC && m != SEG_METHOD_KIN_STATIC) log_printf(LOG_WARNING, "%s %d\n", res_string(722), m);
    } else {
        kind = m == SEG_METHOD_KIN_CK ? SEGMENT_CONTINUOUS : SEGMENT_ROVING;
        if (m != SEG_METHOD_KIN_ROVING && m != SEG_METHOD_KIN_CK) log_printf(LOG_WARNING, "%s %d\n", res_string(723), m);
    }
    mcdbseg_set_field(node, 1, &kind);
    // Working copies, because the selection of an occupation may narrow the span further down. The
    // record gets its times only after that.
    GpsTime start = acc->start;
    GpsTime end = acc->end;
    std::int32_t epochs = acc->counters[SEGC_EPOCHS];
    mcdbseg_set_field(node, 13, &epochs);

    // Station and set-up.
    Setup setup;
    // Lowest-ranking position source: a loaded station note or an occupation position replaces it
    // below.
    if (s.haveReference) {
        setup.position = s.reference;
        setup.havePosition = true;
    }
    {
        const std::string station = trimmed(s.stationName, sizeof s.stationName);
        const std::string code = trimmed(s.code, sizeof s.code);
        std::string base(s.fileName);
        // The default name is the station name cut to 20 characters, else the code, else the first
        // four characters of the file name, else a fixed text. With neither station name nor code,
        // site0010.dat becomes "site".
        if (!station.empty()) {
            setup.name = station.substr(0, 20);
            if (station.size() > 20) {
                setup.longName = true;
                setup.fullName = station;
            }
        } else if (!code.empty()) {
            setup.name = code;
        } else if (!base.empty()) {
            setup.name = base.substr(0, 4);
        } else {
            setup.name = res_string(626);
        }
        setup.code = code.empty() ? setup.name : code;
        setup.defaultName = true;
    }
    if (st) {
        // There is no break in the loop, so the last loaded station note wins. Its values are
        // degrees, degrees and height, hence the conversion to radians.
        for (const DcNote& note : acc->notes)
            if (note.kind == DC_LOADSTN) {
                setup.position = PositionRecord{};
                setup.position.latitude = note.data.loadstn.values[0] * kPi / 180.0;
                setup.position.longitude = note.data.loadstn.values[1] * kPi / 180.0;
                setup.position.height = note.data.loadstn.values[2];
                setup.position.qualityClass = 200;
                fillCartesian(setup.position);
                setup.havePosition = true;
            }
    }
    char name[22] = {}, code[10] = {}, description[52] = {};
    std::int32_t pointId = 0, hasPosition = 0, occupationId = 0, reserved = 0, typeKnown = 0, methodKnown = 0;
    PositionRecord occPosition{};
    GpsTime occStart{}, selStart{}, selEnd{};
    float height = 0;
    std::int8_t methodKind = 0, method = 0;
    std::int16_t antennaType = 0;
    // An occupation in the project database takes precedence over receiver records and notes for
    // name, code and antenna. It replaces the position only if it has one.
    const bool occupation = prjdb_occupation_info(s.fileId, &start, &end, name, code, description, &pointId,
                                                  &hasPosition, &occPosition, &occStart, &selStart, &selEnd, &height,
                                                  &methodKind, &occupationId, &reserved, &typeKnown, &antennaType,
                                                  &methodKnown, &method) == 0;
    if (occupation) {
        setup.name = trimmed(name, sizeof name);
        setup.code = trimmed(code, sizeof code);
        setup.description = description;
        setup.pointId = pointId;
        setup.occupationId = occupationId;
        setup.reserved = reserved;
        setup.defaultName = false;
        setup.longName = false;
        if (hasPosition) {
            setup.position = occPosition;
            setup.havePosition = true;
        }
        setup.antenna.type = typeKnown ? static_cast<std::uint16_t>(antennaType) : antennaTypeAt(&start);
        setup.antenna.method = methodKnown ? static_cast<std::uint8_t>(method) : 0;
        setup.antenna.measuredHeight = height;
        // The database numbers the height kinds differently from the antenna block: 1 and 2 change
        // places. An unknown kind is logged and stored as 2.
        switch (methodKind) {
        case 0: setup.antenna.heightKind = 0; break;
        case 1: setup.antenna.heightKind = 2; break;
        case 2: setup.antenna.heightKind = 1; break;
        default:
            log_printf(LOG_WARNING, "%s %d\n", res_string(640), methodKind);
            setup.antenna.heightKind = 2;
            break;
        }
        // Only ever narrows the span: a segment from 10:00 to 11:00 with a selection from 10:05 to
        // 12:00 is stored as 10:05 to 11:00.
        if (gps_time_compare(&selStart, &start) > 0) start = selStart;
        if (gps_time_compare(&selEnd, &end) < 0) end = selEnd;
    } else {
        if (prjdb_enabled()) {
            if (st) {
                char ta[32], tb[32];
                format_time_text(ta, start.week, start.seconds, 0x330);
                format_time_text(tb, end.week, end.seconds, 0x330);
                log_printf(LOG_ERROR, "%s %s %s %s\n", res_string(641), s.fileName, ta, tb);
            } else {
                ++s.withoutOccupation;
            }
        }
        if (!st) {
            // A moving segment has no station, so the default name is dropped. If no automatic
            // antenna note came, only the antenna type is set and the height keeps its initial
            // value.
            setup.name.clear();
            if (s.haveAutoant) {
                log_printf(LOG_WARNING, "%s %.4f\n", res_string(719), s.autoantHeight);
                antennaFrom(setup.antenna, s.autoantHeight, s.autoantMethod, &end);
            } else {
                setup.antenna.type = antennaTypeAt(&end);
            }
        } else if (acc->pointNote.kind == DC_STATION) {
            const DcStationNote& note = acc->pointNote.data.station;
            const std::string text = trimmed(note.text, sizeof note.text);
            const std::string code65 = trimmed(note.code, sizeof note.code);
            // The note's text is preferred as the name, then its code. If both are blank the error
            // is logged and the default name from above stays in use.
            if (!text.empty()) {
                setup.name = text.substr(0, 20);
                setup.longName = text.size() > 20;
                setup.fullName = text;
                setup.defaultName = false;
            } else if (!code65.empty()) {
                setup.name = code65;
                setup.longName = false;
                setup.defaultName = false;
            } else {
                log_printf(LOG_ERROR, "%s %s\n", res_string(627), res_string(628));
            }
            setup.code = !code65.empty() ? code65 : setup.name.substr(0, 8);
            antennaFrom(setup.antenna, note.real, note.flag, &end);
        } else if (acc->pointNote.kind == DC_POINT) {
            const DcPointNote& note = acc->pointNote.data.point;
            const std::string code9 = trimmed(note.code, sizeof note.code);
            if (!code9.empty()) {
                setup.name = code9;
                setup.longName = false;
                setup.defaultName = false;
            } else {
                log_printf(LOG_ERROR, "%s %s\n", res_string(627), res_string(629));
            }
            setup.code = setup.name.substr(0, 8);
            antennaFrom(setup.antenna, note.real, note.flag, &end);
        } else if (s.haveAntennaHeight5) {
            // No point note for this static segment: the height comes from record 5, then from
            // record 12, and is taken as vertical. With neither, the error is logged and the
            // height is 0.
            antennaFrom(setup.antenna, s.antennaHeight5, 'V', &end);
        } else if (s.haveAntennaHeight12) {
            antennaFrom(setup.antenna, s.antennaHeight12, 'V', &end);
        } else {
            log_printf(LOG_ERROR, "%s %s\n", res_string(622), res_string(st ? 623 : 624));
            antennaFrom(setup.antenna, 0.0, 'V', &end);
        }
    }
    if (setup.longName && setup.defaultName)
        log_printf(LOG_WARNING, "%s %d %s\n", res_string(625), 20, setup.fullName.c_str());
    // Trimmed again because cutting at 20 characters can leave a blank at the end.
    setup.name = trimmed(setup.name.c_str(), setup.name.size());
    setup.code = trimmed(setup.code.c_str(), setup.code.size());
    // The segment holds 16 characters of the name and the station up to 20. A blank in sixteenth
    // place is trimmed away, leaving 15.
    const std::string segName = trimmed(setup.name.substr(0, 16).c_str(), 16);
    mcdbseg_set_field(node, 7, &start);
    mcdbseg_set_field(node, 8, &end);
    if (st) mcdbseg_set_field(node, 6, segName.c_str());
    double minimum[3], maximum[3];
    // Without a box the best single position serves as a box of zero size. If there was no
    // position at all, the box is all zeros.
    if (hasBox(*acc)) {
        std::memcpy(minimum, acc->minimum, sizeof minimum);
        std::memcpy(maximum, acc->maximum, sizeof maximum);
    } else {
        minimum[0] = maximum[0] = acc->lowest.x;
        minimum[1] = maximum[1] = acc->lowest.y;
        minimum[2] = maximum[2] = acc->lowest.z;
    }
    mcdbseg_set_field(node, 11, minimum);
    mcdbseg_set_field(node, 12, maximum);
    mcdbseg_set_field(node, 3, &setup.occupationId);
    mcdbseg_set_field(node, 42, acc->pointName);
    mcdbseg_set_field(node, 36, &setup.reserved);
    mcdbseg_set_field(node, 5, &s.chain);
    if (!n) {
        // Read, changed and written back so that flags set when the record was made are kept.
        std::int32_t flags = 0;
        mcdbseg_get_field(node, 4, &flags);
        flags |= SEGMENT_NO_PAIRING;
        mcdbseg_set_field(node, 4, &flags);
    }
    mcdbseg_set_field(node, 10, &setup.antenna);

    // Positions.
    const McdbSettings* settings = mcdb_settings();
    bool writePositions = false;
    if (acc->first.time.week != 0) {
        // Positions are normally stored only if no unhealthy satellite, and none without an
        // ephemeris, was observed. A static segment can make up for that with five or more
        // averaged positions, none 200 or more from the running mean. The avoidPositionEstimation
        // setting skips these tests, but a first position is always needed.
        const bool healthy = !mchealth_unhealthy_observed() && !mchealth_observed_without_ephemeris();
        const bool averagedWell = st && acc->averaged >= 5 && acc->deviation[3] < 200.0;
        writePositions = settings->avoidPositionEstimation ||
                         (settings->writeSegmentPositions && (healthy || averagedWell));
    }
    if (writePositions) {
        auto add = [node](const PositionRecord& p) { return mcdbseg_set_field(node, 27, &p); };
        if (add(acc->first) != 0) return fail(__LINE__);
        // Times are compared to avoid storing a position twice: with a single position, first,
        // lowest and last are the same and one entry is written.
        if (gps_time_compare(&acc->lowest.time, &acc->first.time) != 0 &&
            gps_time_compare(&acc->lowest.time, &acc->last.time) != 0)
            if (add(acc->lowest) != 0) return fail(__LINE__);
        if (gps_time_compare(&acc->last.time, &acc->first.time) != 0)
            if (add(acc->last) != 0) return fail(__LINE__);
        // An average of one position would only repeat it. The geodetic values are worked out here
        // because addPosition maintains only x, y and z.
        if (settings->averagePositions && st && acc->averaged > 1) {
            PositionRecord mean = acc->mean;
            const double xyz[3] = {mean.x, mean.y, mean.z};
            double geo[3] = {};
            cartesian_to_geodetic(1, xyz, nullptr, WGS84_A, WGS84_B, geo, nullptr);
            mean.latitude = geo[0];
            mean.longitude = geo[1];
            mean.height = geo[2];
            if (add(mean) != 0) return fail(__LINE__);
        }
    } else if (st) {
        // Names the first reason that applies; the last text also covers a segment that had no
        // position at all.
        const int text = mchealth_any_unhealthy() ? 645 : mchealth_observed_without_ephemeris() ? 646 : 647;
        log_printf(LOG_WARNING, "%s %s %s\n", res_string(static_cast<std::uint16_t>(text)), s.fileName,
                   setup.name.c_str());
    }
    for (const SegEvent& e : acc->events) {
        McdbTagged tagged{{e.code, e.value, e.subtype}, e.time};
        if (mcdbseg_set_field(node, 20, &tagged) != 0) return fail(__LINE__);
    }
    // The segment got its id when it was made: the station's occupation names it before the
    // segment's own fields are written.
    std::int32_t segmentId = 0;
    mcdbseg_get_field(node, 0, &segmentId);
    if (st && writeStation(setup, segmentId) != 0) return -1;
    if (mcdbseg_write(s.segments, node) != 0) return fail(__LINE__);
    ++s.written;
    return 0;
}

// Starts a load from a fresh state: closes record sets left open, drops the cached project data
// and opens stations and segments for writing. If it fails part way, what is already open stays
// open until mcldseg_end.
int mcldseg_begin(std::uint32_t fileId, const char* path)
{
    using namespace mcldseg_impl;
    mcldseg_end();
    prjdb_free_all();
    State& s = state();
    // Must come before the state is overwritten, or the only pointer to the segmenter would be
    // lost.
    if (s.segmenter) dcconv_free_segmenter(s.segmenter);
    s.segmenter = nullptr;
    s.acc[0].events.clear();
    s.acc[1].events.clear();
    const bool installed = s.writerInstalled;
    s = State{};
    s.writerInstalled = installed;
    s.fileId = fileId;
    s.segmenter = dcconv_new_segmenter();
    if (!s.segmenter) return fail(__LINE__);
    if (path && *path) {
        const char* slash = std::strrchr(path, '/');
        const char* back = std::strrchr(path, '\\');
        // Takes the part after the last separator of either sort, so data\x/site.dat gives
        // site.dat. Both pointers lie in the same string, so the greater one is the later
        // separator.
        const char* base = std::max(slash ? slash + 1 : path, back ? back + 1 : path);
        mcdb_copy_text(s.fileName, base, sizeof s.fileName - 1);
    }
    s.stations = mcdbstn_open(-1, MCDB_WRITE);
    if (!s.stations) return fail(__LINE__);
    s.segments = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_WRITE);
    if (!s.segments) return fail(__LINE__);
    return 0;
}

// Can be called repeatedly, since closed sets are set to null. Segmenter and counters are left
// alone, so the totals can still be read afterwards. An open segment is not written here;
// mcldseg_finish has to run first.
void mcldseg_end()
{
    using namespace mcldseg_impl;
    State& s = state();
    if (s.segments) mcdbseg_close(s.segments);
    if (s.stations) mcdbstn_close(s.stations);
    s.segments = nullptr;
    s.stations = nullptr;
}

// Feeds one record into the builder; the order of calls must be the order in the file, as notes
// decide where later epochs go. The caller supplies the week because the records used here give
// only the time of week. Ignored types return 0.
int mcldseg_dispatch(const EphioRecord* record, int type, int subtype, std::int16_t week)
{
    using namespace mcldseg_impl;
    State& s = state();
    if (!record) return fail(__LINE__);
    switch (type) {
    case 5:
        if (subtype == 0) {
            const EphRec5Reference& r = record->r5Reference;
            if (r.version != 0 && r.version != 1)
                log_printf(LOG_ERROR, "%s %s %d\n", res_string(601), res_string(603), static_cast<int>(r.version));
            char code[5] = {};
            std::memcpy(code, r.code, 4);
            trimRight(code);
            std::memcpy(s.code, code, sizeof s.code);
            // The station name is stored as a length byte at 42 followed by its text. More than 50
            // characters would not fit with the terminator, so the name is then left empty while
            // the rest of the record is still used.
            const int length = record->bytes[42];
            std::memset(s.stationName, 0, sizeof s.stationName);
            if (length > 50) {
                log_text(LOG_ERROR, res_string(602));
            } else {
                std::memcpy(s.stationName, record->bytes + 43, static_cast<std::size_t>(length));
                trimRight(s.stationName);
            }
            s.antennaHeight5 = r.antennaHeight;
            s.haveAntennaHeight5 = true;
            // Version 0 records do not supply a reference position. A later record without one
            // leaves the earlier reference in place.
            if (r.version > 0 && r.positionFlag) {
                s.reference = PositionRecord{};
                s.reference.latitude = r.latitude * kPi / 180.0;
                s.reference.longitude = r.longitude * kPi / 180.0;
                s.reference.height = r.height;
                s.reference.qualityClass = 200;
                fillCartesian(s.reference);
                s.haveReference = true;
            }
        } else if (subtype >= 1 && subtype <= 5) {
            std::int16_t version = 0;
            std::memcpy(&version, record->bytes, 2);
            if (subtype == 2) s.receiverType5 = eph_receiver_type(record->r5Receiver);
            if (version != 0)
                log_printf(5, "%s %s %d\n", res_string(subtype >= 4 ? 600 : 601),
                           res_string(static_cast<std::uint16_t>(603 + subtype)), static_cast<int>(version));
        }
        return 0;
    case 7:
        // This record type cannot be loaded: it ends in failure and is not skipped like unknown
        // types.
        log_text(LOG_ERROR, res_string(648));
        log_text(LOG_ERROR, res_string(649));
        return fail(__LINE__);
    case 11: {
        const EphRec11& r = record->r11;
        // Positions of another kind are accepted only if the settings allow old positions. Three
        // values that are all close to zero mean that the record has no solution.
        const bool accept = (r.kind & 0x0F) == 4 || mcdb_settings()->acceptOldPositions;
        if ((std::fabs(r.values[0]) >= 0.01 || std::fabs(r.values[1]) >= 0.01 || std::fabs(r.values[5]) >= 0.01) &&
            accept) {
            PositionRecord p{};
            p.time = GpsTime{week, {}, r.timeOfWeekMs / 1000.0};
            // Here the angles are in half-turns, unlike the degrees of record 5: 0.25 becomes 0.25
            // * pi, which is 45 degrees.
            p.latitude = r.values[0] * kPi;
            p.longitude = r.values[1] * kPi;
            p.height = r.values[2];
            p.sigma = r.values[5];
            p.qualityClass = 80;
            fillCartesian(p);
            addPosition(s.acc[s.current], p);
        }
        return 0;
    }
    case 12:
        s.receiverType12 = record->r12.bytes6[0];
        // The antenna height is the sixth value (at 56), not the first trailing one.
        s.antennaHeight12 = record->r12.values[5];
        s.haveAntennaHeight12 = true;
        return 0;
    case 15:
        log_printf(10, "%s %.3f\n", res_string(56770), record->r15.values[13] / 1000.0);
        return 0;
    case 16: {
        DcNote note{};
        note.kind = 0;
        // A note that cannot be parsed is logged and skipped, whereas a failure while applying one
        // stops the load, because a segment may not have been written.
        if (dcconv_parse_note(record->bytes, 16, subtype, &note) != 0) {
            log_printf(LOG_ERROR, "%s %d\n", res_string(653), subtype);
            return 0;
        }
        if (note.kind == 0) return 0;  // a subtype without content
        if (applyNote(note) != 0) return fail(__LINE__);
        return 0;
    }
    case 17: {
        const GpsTime t{week, {}, record->r17.timeOfWeekMs * 0.001};
        countEpoch(s.acc[s.current], record->r17, t);
        return 0;
    }
    case 19:
        // These subtypes share one layout and are stored with code -1. Subtype 7 brings its own
        // code; 1, 3, 5 and 8 are dropped silently.
        if (subtype == 0 || subtype == 2 || subtype == 4) {
            std::int16_t value = 0;
            std::memcpy(&value, record->bytes, 2);
            double ms = 0;
            // Copied byte by byte because the double starts at offset 2, where it is not aligned.
            std::memcpy(&ms, record->bytes + 2, 8);
            addEvent(-1, value, static_cast<std::int16_t>(subtype), week, ms);
        } else if (subtype == 7) {
            addEvent(record->r19Sub7.byte0, static_cast<std::int16_t>(record->r19Sub7.short1), 7, week,
                     record->r19Sub7.timeOfWeekMs);
        } else if (subtype == 6 || subtype > 8) {
            log_printf(LOG_WARNING, "%s %d\n", res_string(710), subtype);
        }
        return 0;
    case 101: return mcldseg_add_position(week, &record->r101);
    default: return 0;
    }
}

// Adds a navigation solution to the current accumulator. It works like record 11, except that it
// starts from Cartesian coordinates and derives the geodetic ones. A null, unaccepted or all-zero
// solution is no error and returns 0.
int mcldseg_add_position(std::int16_t week, const EphRec101* nav)
{
    using namespace mcldseg_impl;
    if (!nav) return 0;
    State& s = state();
    const bool accept = (nav->kind & 0x0F) == 4 || mcdb_settings()->acceptOldPositions;
    if (!accept || !(std::fabs(nav->x) >= 0.01 || std::fabs(nav->y) >= 0.01 || std::fabs(nav->z) >= 0.01)) return 0;
    PositionRecord p{};
    p.time = GpsTime{week, {}, nav->timeOfWeekMs / 1000.0};
    p.qualityClass = 80;
    p.x = nav->x;
    p.y = nav->y;
    p.z = nav->z;
    const double xyz[3] = {p.x, p.y, p.z};
    double geo[3] = {};
    cartesian_to_geodetic(1, xyz, nullptr, WGS84_A, WGS84_B, geo, nullptr);
    p.latitude = geo[0];
    p.longitude = geo[1];
    p.height = geo[2];
    p.sigma = nav->pdop;
    addPosition(s.acc[s.current], p);
    return 0;
}

// Closes the last segment, which no later note would end. Call it after the last record and before
// mcldseg_end, since writing needs the open record sets.
int mcldseg_finish()
{
    using namespace mcldseg_impl;
    State& s = state();
    int brk = 0, newSeg = 0, closing = 0, wasCont = 0;
    if (dcconv_segment_close(s.segmenter, &brk, &newSeg, &closing, &wasCont) != 0) return fail(__LINE__);
    chainRule(wasCont);
    return endSegment(brk, newSeg, closing);
}

// Each output may be null. They are filled even when no segment was written, although that case
// sets error 71 and returns -1, so a caller can still report the counts.
int mcldseg_totals(std::int32_t* written, std::int32_t* current, std::int32_t totals[SEGC_COUNT],
                   std::int32_t counters[5], std::int32_t* withoutOccupation)
{
    using namespace mcldseg_impl;
    const State& s = state();
    if (!s.writerInstalled) return fail(__LINE__);
    if (written) *written = s.written;
    if (current) *current = s.current;
    if (totals) std::memcpy(totals, s.totals, sizeof s.totals);
    if (counters) std::memcpy(counters, s.counters, sizeof s.counters);
    if (withoutOccupation) *withoutOccupation = s.withoutOccupation;
    if (s.written == 0) {
        mcdb_error_set(71, kModule, __LINE__);
        return -1;
    }
    return 0;
}

int mcldseg_interval_tenths(std::int16_t* first, std::int16_t* second)
{
    using namespace mcldseg_impl;
    const double sp = state().smallestSpacing;
    // A spacing of 15 s gives 150 and one of 0.2 s gives 2. Spacings below 0.05 s round to 0, the
    // same value as when no spacing is known.
    const auto tenths = static_cast<std::int16_t>(sp > 0 ? std::lround(sp * 10.0) : 0);
    if (first) *first = tenths;
    if (second) *second = tenths;
    return 0;
}

int mccdbo_begin_segments(std::uint32_t id, const char* path)
{
    using namespace mcldseg_impl;
    State& s = state();
    // Set before mcldseg_begin, which preserves it; without it endSegment refuses to write.
    s.writerInstalled = true;
    s.written = 0;
    return mcldseg_begin(id, path) == 0 ? 0 : -1;
}

int mccdbo_end_segments()
{
    using namespace mcldseg_impl;
    mcldseg_end();
    return 0;
}

// Unlike mcldseg_begin this also clears the installed writer, so segments can be written again
// only after mccdbo_begin_segments.
void mcldseg_reset_state()
{
    using namespace mcldseg_impl;
    mcldseg_end();
    State& s = state();
    if (s.segmenter) dcconv_free_segmenter(s.segmenter);
    s = State{};
}
