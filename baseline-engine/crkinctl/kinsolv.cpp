// The kinematic solver.
#include "baseline-engine/crkinctl/kinsolv.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crkinctl/kinlst.h"
#include "baseline-engine/crkinctl/kinssf.h"
#include "baseline-engine/crkinctl/kinvect.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbplan.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/interpol.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/htab.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace kinsolv_impl {

const char* const kModule = "KINSOLV";

// Numbers of the texts fetched with res_string. Many of these texts are used as printf formats, so
// the conversions in a text must match the arguments at every place that uses it; TEXT_NAMES, for
// instance, is given two strings by both the static initialisation and the stop code.
constexpr std::uint16_t TEXT_CAPTION = 59914;
constexpr std::uint16_t TEXT_SOLVING = 59915;
constexpr std::uint16_t TEXT_WINDOW = 59916;
constexpr std::uint16_t TEXT_KNOWN_INIT = 59917;
constexpr std::uint16_t TEXT_STATIC_INIT = 59918;
constexpr std::uint16_t TEXT_NOT_INITIALISED = 59919;
constexpr std::uint16_t TEXT_POSITIONING = 59920;
constexpr std::uint16_t TEXT_OTF = 59921;
constexpr std::uint16_t TEXT_STOP = 59922;
constexpr std::uint16_t TEXT_SPAN = 59923;
constexpr std::uint16_t TEXT_NO_SPAN = 59924;
constexpr std::uint16_t TEXT_NO_STOP = 59925;
constexpr std::uint16_t TEXT_SHORT_PAIR = 59926;
constexpr std::uint16_t TEXT_VECTOR_LOG = 59927;
constexpr std::uint16_t TEXT_PRECISE = 59928;
constexpr std::uint16_t TEXT_NOT_INITIALISED_LOG = 59929;
constexpr std::uint16_t TEXT_ABSOLUTE_BANNER = 59930;
constexpr std::uint16_t TEXT_FILE_SPAN = 59931;
constexpr std::uint16_t TEXT_KNOWN_BANNER = 59932;
constexpr std::uint16_t TEXT_KNOWN_LOG = 59933;
constexpr std::uint16_t TEXT_KNOWN_FAILED = 59934;
constexpr std::uint16_t TEXT_STATIC_BANNER = 59935;
constexpr std::uint16_t TEXT_NAMES = 59936;
constexpr std::uint16_t TEXT_STATIC_FAILED = 59937;
constexpr std::uint16_t TEXT_OTF_BANNER = 59938;
constexpr std::uint16_t TEXT_STOP_BANNER = 59939;
constexpr std::uint16_t TEXT_SPAN_BANNER = 59940;
constexpr std::uint16_t TEXT_PAIR_LOG = 59941;
constexpr std::uint16_t TEXT_NO_SPAN_LOG = 59942;
constexpr std::uint16_t TEXT_NO_STOP_LOG = 59943;
constexpr std::uint16_t TEXT_NO_PRECISE = 59944;

// Seconds by which a position may differ from the wanted instant and still count as current;
// kinsolv_ensure_position applies it only when the span has zero length.
constexpr double kPositionAge = 15.0;
constexpr std::size_t kProgressChars = 159;
// The top four bits of an occupation's flag word, set and cleared together by
// kinsolv_mark_occupation.
constexpr std::uint32_t kMarkBits = 0xF0000000u;
// Lowest quality class at which a station's own stored position is used as it is in a known-vector
// initialisation; below it the file's best position is used instead.
constexpr std::int16_t kStationCode = 89;

// Builds the set of solver calls used when no other set is installed. The lambdas adapt the engine
// functions to the shorter signatures of KinSolvEntries by fixing the arguments that this solver
// does not vary.
KinSolvEntries defaults()
{
    KinSolvEntries e;
    e.otf = [](std::uint32_t n, GpsTime s, GpsTime t, std::uint32_t a, std::uint32_t b, std::uint32_t* id,
               std::int32_t* ok) { return ferrixkin_otf_init(n, s, t, a, b, id, ok); };
    e.span = [](std::uint32_t n, GpsTime s, GpsTime t, std::uint32_t a, std::uint32_t b, std::uint32_t* id,
                std::int32_t* ok) { return ferrixkin_solve_span(n, s, t, a, b, id, ok); };
    e.stop = [](std::uint32_t n, GpsTime s, GpsTime t, std::uint32_t a, std::uint32_t b, std::uint32_t* id,
                std::int32_t* ok) { return ferrixstat_solve_stop(n, s, t, a, b, id, ok); };
    e.init = [](std::uint32_t n, GpsTime s, GpsTime t, std::uint32_t a, std::uint32_t b, std::uint32_t* id,
                std::int32_t* ok) { return ferrixstat_solve_init(n, s, t, a, b, 0.0, 0, id, ok); };
    // The identifier that the absolute solution reports is dropped here, because
    // kinsolv_ensure_position needs only the status, the availability flag and the position.
    e.absolute = [](GpsTime s, GpsTime t, std::uint32_t file, std::int32_t* available, PositionRecord* p) {
        std::uint32_t id = 0;
        return ferrixstat_absolute_position(0, s, t, file, 0, available, &id, p);
    };
    e.interpolate = interpol_events;
    e.tracking = [](std::uint32_t number, std::uint32_t a, std::uint32_t b, const GpsTime* start, const GpsTime* end) {
        const std::uint32_t files[2] = {a, b};
        return mcdbssf_write_tracking(nullptr, nullptr, static_cast<std::int32_t>(number), nullptr, 2, files, start,
                                      end);
    };
    return e;
}

// The one shared set of solver calls. It is built on first use, so it is ready even for a call
// made during static initialisation, and it is returned by reference so that kinsolv_set_entries
// can replace it in place.
KinSolvEntries& entries()
{
    static KinSolvEntries e = defaults();
    return e;
}

// Segment kinds 2 and 3 count as moving; any other kind is handled as an occupation, which has a
// station name and can be solved as a stop.
bool moving(std::uint8_t kind)
{
    return kind == 2 || kind == 3;
}

std::string caption(const KinListEntry* e)
{
    // snprintf cuts a longer text at 199 characters, so a long resource text shortens the caption
    // but cannot overrun the buffer.
    char text[200];
    std::snprintf(text, sizeof text, res_string(TEXT_CAPTION), e->number, static_cast<int>(e->start.week),
                  e->start.seconds, static_cast<int>(e->end.week), e->end.seconds);
    return text;
}

// Replaces the whole progress text with up to three lines. A null second or third line is left out
// together with its line break.
void show(const std::string& first, const char* second = nullptr, const char* third = nullptr)
{
    std::string text = first;
    if (second) text += std::string("\n") + second;
    if (third) text += std::string("\n") + third;
    progress_update(0, text.c_str());
}

std::string progressText()
{
    char text[400] = {};
    progress_get_text(text, sizeof text);
    return text;
}

// The progress text with everything after its first (or last) line break replaced.
void replaceAfterBreak(const char* replacement, bool last)
{
    // With "A\nB\nC" on show and X as the replacement, last = false gives "A\nX" and last = true
    // gives "A\nB\nX". A text without a break is kept whole and X is added below it.
    std::string text = progressText();
    const std::size_t at = last ? text.rfind('\n') : text.find('\n');
    text = (at == std::string::npos ? text : text.substr(0, at)) + "\n" + replacement;
    progress_set_text(text.c_str());
}

std::string fileName(std::uint32_t file, int flag)
{
    char text[300] = {};
    mcdbutil_file_name(file, text, flag);
    return text;
}

// Clears the precise-ephemeris mark when the vector leaves.
struct PreciseMark {
    bool set = false;
    // Runs on every way out of the owning function, early returns included, and clears the mark
    // only if usePrecise set it for this object.
    ~PreciseMark()
    {
        if (set) precise_eph_clear_used();
    }
};

// Does nothing unless the controls ask for ephemeris type 1. When precise orbits cover the span,
// the shared mark is set and the caller's PreciseMark takes over clearing it, so that object must
// live as long as the solving does. With warn false, missing orbits are passed over silently.
void usePrecise(const GpsTime* start, const GpsTime* end, PreciseMark& mark, bool warn)
{
    if (current_controls()->Ephemeris != 1) return;
    if (precise_eph_available(start, end)) {
        precise_eph_set_used();
        mark.set = true;
        log_printf(5, "%s", res_string(TEXT_PRECISE));
    } else if (warn) {
        log_printf(98 | LOG_HOST, "%s", res_string(TEXT_NO_PRECISE));
    }
}

int writeTracking(std::uint32_t number, std::uint32_t a, std::uint32_t b, const GpsTime* start, const GpsTime* end)
{
    return entries().tracking(number, a, b, start, end);
}

bool hostApproves(std::uint32_t a, std::uint32_t b)
{
    // The last element carries the answer and starts at 1, so a host that leaves the query
    // untouched approves the pair. Only a host that writes 0 there refuses it.
    std::int32_t query[4] = {QUERY_APPROVE_PAIR, mcdbutil_segment_point(a), mcdbutil_segment_point(b), 1};
    progress_ask_host(query);
    return query[3] != 0;
}

// A station's given position and control flag, written back when the object goes.
struct StationRestore {
    std::string name;
    PositionRecord position{};
    bool given = false;
    bool saved = false;
    // Must be called before the station is changed, since it takes the values that the destructor
    // writes back. If the read fails, saved stays false and the destructor writes nothing.
    bool read(const char* station)
    {
        name = station;
        saved = mcdbutil_station_position(station, &position, &given) == 0;
        return saved;
    }
    ~StationRestore()
    {
        if (saved) mcdbutil_set_station_position(name.c_str(), &position, given);
    }
};

// Makes the current block solve code alone while it lives (when asked), and puts the saved block
// back when it goes.
class CodeOnlySwitch {
public:
    // The whole control block is copied, and only the solution type differs in the block put in
    // force. With on false nothing is copied, and the destructor must not write back the empty
    // saved_ block, which is why it tests on_ as well.
    explicit CodeOnlySwitch(bool on) : on_(on)
    {
        if (!on_) return;
        copy_current_controls(&saved_);
        auto_control_t changed = saved_;
        changed.FinalSolnType = 2;
        set_current_controls(&changed);
    }
    ~CodeOnlySwitch()
    {
        if (on_) set_current_controls(&saved_);
    }
    // A copy would write the saved block back a second time, at the end of its own life, so
    // copying is ruled out.
    CodeOnlySwitch(const CodeOnlySwitch&) = delete;
    CodeOnlySwitch& operator=(const CodeOnlySwitch&) = delete;

private:
    bool on_;
    auto_control_t saved_{};
};

}  // namespace kinsolv_impl

// Copies the given set over the current one, and null brings the defaults back. Only interpolate
// is tested for being empty before use, so a replacement set has to fill in the other entries.
void kinsolv_set_entries(const KinSolvEntries* e)
{
    kinsolv_impl::entries() = e ? *e : kinsolv_impl::defaults();
}

// Gives the spacing at which both files have an epoch, as the least common multiple of their first
// intervals: 10 s and 15 s give 30 s. A failed read is traced and gives 0, and callers that
// compare a length with the result then find no span of zero or more seconds too short.
double kinsolv_common_interval(std::uint32_t a, std::uint32_t b)
{
    ObsFileInfo info[2] = {};
    const std::uint32_t ids[2] = {a, b};
    if (mcqcdb_read_selected(ids, 2, info) != 0) return trace_error(kinsolv_impl::kModule, __LINE__), 0.0;
    const double intervals[2] = {info[0].firstInterval, info[1].firstInterval};
    return interval_lcm(intervals, 2, 0.001);
}

// Sets or clears the mark bits in field 4 of the occupation's segment record and leaves the other
// bits alone: 0x00000012 becomes 0xF0000012 with on set, and goes back to 0x00000012 with it
// clear.
int kinsolv_mark_occupation(std::uint32_t occupation, int on)
{
    using namespace kinsolv_impl;
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(mcdbutil_segment_file(occupation)), MCDB_WRITE);
    if (!set) return trace_error(kModule, __LINE__), -1;
    // Failure is assumed until the field has been both set and written, so a missing record, a
    // failed read and a failed write all come out as -1, after the set has been closed.
    int rc = -1;
    if (McdbNode* node = mcdbseg_find_by_key(set, static_cast<std::int32_t>(occupation))) {
        std::uint32_t flags = 0;
        if (mcdbseg_get_field(node, 4, &flags) == 0) {
            flags = on ? (flags | kMarkBits) : (flags & ~kMarkBits);
            if (mcdbseg_set_field(node, 4, &flags) == 0 && mcdbseg_write(set, node) == 0) rc = 0;
        }
    }
    mcdbseg_close(set);
    if (rc != 0) trace_error(kModule, __LINE__);
    return rc;
}

// Makes sure a file has a usable position at start, computing one only if needed. It returns 0
// when a position exists, and also when the computation ran but had none to offer. The value 1 is
// handed up without a trace, apart from real failures, and callers must keep it apart in the same
// way.
int kinsolv_ensure_position(std::uint32_t file, const GpsTime* start, const GpsTime* end)
{
    using namespace kinsolv_impl;
    if (!start || !end) return trace_error(kModule, __LINE__), -1;
    PositionRecord p{};
    // A real span accepts any position found, but a zero-length span, which the callers pass for a
    // moving rover, needs one less than 15 s from start. A position 20 s away is thus good enough
    // for a ten-minute base span, yet is computed again when start and end are equal.
    if (mcdbcdbp_best_position(file, start, &p, nullptr, nullptr, nullptr) == 0 &&
        (gps_time_diff(end, start) != 0 || std::fabs(gps_time_diff(&p.time, start)) < kPositionAge))
        return 0;
    const std::string before = progressText();
    std::string text = before + res_string(TEXT_POSITIONING);
    // The note is added to whatever is already on show, so the length is capped: 150 characters
    // plus a note of 20 are cut from 170 to 159.
    if (text.size() > kProgressChars) text.resize(kProgressChars);
    progress_set_text(text.c_str());
    log_banner(5, res_string(TEXT_ABSOLUTE_BANNER));
    log_printf(5, res_string(TEXT_FILE_SPAN), static_cast<unsigned long>(file), static_cast<int>(start->week),
               start->seconds, static_cast<int>(end->week), end->seconds);
    std::int32_t available = 0;
    PositionRecord position{};
    const int rc = entries().absolute(*start, *end, file, &available, &position);
    // The new position goes into the segment that covers start, where later lookups can find it.
    // If there is no such segment or the field can't be set, the old progress text is put back
    // before the error return.
    if (rc == 0 && available) {
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(file), MCDB_WRITE);
        McdbNode* node = set ? mcdbseg_find_at_time(set, start) : nullptr;
        const bool written = node && mcdbseg_set_field(node, 27, &position) == 0;
        if (set) mcdbseg_close(set);
        if (!written) {
            progress_set_text(before.c_str());
            return trace_error(kModule, __LINE__), -1;
        }
    }
    progress_set_text(before.c_str());
    if (rc == 1) return 1;
    if (rc != 0) return trace_error(kModule, __LINE__), rc;
    return 0;
}

// Looks among the solutions shared by two stations for a vector running from a to b. The output is
// zeroed first, and a result of -1 means that no solution qualified, which kinsolv_solve_init
// takes as having no known vector and not as an error.
int kinsolv_stored_vector(const GpsTime* start, const GpsTime* end, const char* a, const char* b, double* vector)
{
    using namespace kinsolv_impl;
    if (!start || !end || !a || !b || !vector) return trace_error(kModule, __LINE__), -1;
    vector[0] = vector[1] = vector[2] = 0;
    EngineList* ids = list_create();
    if (!ids) return trace_error(kModule, __LINE__), -1;
    if (mcdbutil_stations_shared_solutions(a, b, 8, ids) != 0) {
        list_destroy(ids);
        return -1;
    }
    bool any = false;
    // Starting values for the search. The higher ratio wins and, at equal ratios, the lower
    // variance factor. A solution with ratio 0 can therefore be chosen only if its variance factor
    // is below 100.
    double bestRatio = 0, bestVariance = 100.0;
    for (auto* id = static_cast<std::int32_t*>(list_first(ids, sizeof(std::int32_t))); id;
         id = static_cast<std::int32_t*>(list_next(ids, sizeof(std::int32_t)))) {
        LoadedSolution* s = mcdbsolo_load(*id);
        if (!s) continue;
        const SolutionSummary& m = s->summary;
        // A non-zero result means no common time, as in the pair loop of kinsolv_solve_vector.
        // Only solutions from outside the span being solved are used, so the vector comes from
        // other observations.
        const bool outside = gps_time_overlap(&m.start, &m.end, start, end, nullptr, nullptr) != 0;
        if (m.accepted && outside &&
            (m.ratio > bestRatio || (m.ratio == bestRatio && m.varianceFactor < bestVariance))) {
            any = true;
            bestRatio = m.ratio;
            bestVariance = m.varianceFactor;
            for (std::int16_t k = 0; k < m.vectorCount; ++k) {
                const LoadedVector& v = s->vectors[k];
                // Stored components run from the first station to the second. If the stations are
                // stored as b to a, the sign is turned: a stored 5, -2, 1 comes back as -5, 2, -1.
                // Vectors between other stations get 0 and are passed over.
                const double sign = std::strcmp(v.firstName, a) == 0 && std::strcmp(v.secondName, b) == 0   ? 1.0
                                    : std::strcmp(v.firstName, b) == 0 && std::strcmp(v.secondName, a) == 0 ? -1.0
                                                                                                            : 0.0;
                if (sign == 0) continue;
                for (int i = 0; i < 3; ++i) vector[i] = sign * v.deltaXyz[i];
                break;
            }
        }
        // Each loaded solution is released within its own pass, whether or not it was chosen,
        // because the components wanted have already been copied out.
        mcdbsolo_free(s);
    }
    list_destroy(ids);
    return any ? 0 : -1;
}

// Tries one initialisation for vector number. A zero return says only that nothing broke; done
// tells whether it succeeded, and it stays 0 when the attempt is skipped. The solve runs under a
// solution number of its own and is then attached to number.
int kinsolv_solve_init(std::uint32_t number, const GpsTime* start, const GpsTime* end, const KinInit* init, int* done)
{
    using namespace kinsolv_impl;
    if (!init || !done || !start || !end) return trace_error(kModule, __LINE__), -1;
    *done = 0;
    const std::uint32_t fileA = mcdbutil_segment_file(init->baseSegment);
    const std::uint32_t fileB = mcdbutil_segment_file(init->roverSegment);
    // An initialisation shorter than the common interval may hold no shared epoch: with a 30 s
    // interval, one of 20 s is skipped without an error.
    if (kinsolv_common_interval(fileA, fileB) > gps_time_diff(&init->end, &init->start)) return 0;
    char nameA[21] = {}, nameB[21] = {};
    if (!mcdbutil_segment_station(init->baseSegment, nameA) || !mcdbutil_segment_station(init->roverSegment, nameB))
        return trace_error(kModule, __LINE__), -1;
    double vector[3] = {};
    bool have = false;
    // A vector comes either from the caller or from a stored solution. A known-vector entry with a
    // null pointer leaves have false and, not being of the static kind, is skipped below with done
    // at 0.
    if (init->kind == KININIT_KNOWN_VECTOR && init->vector) {
        std::memcpy(vector, init->vector, sizeof vector);
        have = true;
    } else if (init->kind == KININIT_OBSERVED) {
        have = kinsolv_stored_vector(start, end, nameA, nameB, vector) == 0;
    }
    char text[200];
    std::uint32_t id = 0;
    std::int32_t success = 0;
    if (!have) {
        if (init->kind != KININIT_STATIC) return 0;
        // The host is asked only for the static kind; the known-vector path below goes ahead
        // without asking.
        if (!hostApproves(init->baseSegment, init->roverSegment)) return 0;
        post_pause_state(PAUSE_STATE_BASELINE, 0);
        const std::uint32_t solution = stblsol_next_solution_id();
        if (writeTracking(solution, fileA, fileB, &init->start, &init->end) != 0) return trace_error(kModule, __LINE__), -1;
        std::snprintf(text, sizeof text, res_string(TEXT_STATIC_INIT), nameA, nameB);
        replaceAfterBreak(text, false);
        progress_update(0, nullptr);
        log_banner(5, res_string(TEXT_STATIC_BANNER));
        log_printf(5, res_string(TEXT_NAMES), nameA, nameB);
        const int rc = entries().init(solution, init->start, init->end, fileA, fileB, &id, &success);
        if (rc == 1) return 1;
        if (rc != 0) return trace_error(kModule, __LINE__), rc;
        // A stored solution is attached to the vector whenever there is an identifier, even if the
        // initialisation itself did not succeed; success decides only the message and done.
        if (id && kinvect_add_solution(static_cast<std::int32_t>(number), static_cast<std::int32_t>(solution),
                                       static_cast<std::int32_t>(id), KINVECT_STATIC_INIT) != 0)
            return trace_error(kModule, __LINE__), -1;
        if (!success) {
            replaceAfterBreak(res_string(TEXT_NOT_INITIALISED), true);
            log_printf(99 | LOG_HOST, res_string(TEXT_STATIC_FAILED), nameA, nameB);
        }
        *done = success ? 1 : 0;
        return 0;
    }
    const std::uint32_t solution = stblsol_next_solution_id();
    if (writeTracking(solution, fileA, fileB, &init->start, &init->end) != 0) return trace_error(kModule, __LINE__), -1;
    std::snprintf(text, sizeof text, res_string(TEXT_KNOWN_INIT), nameA, nameB);
    replaceAfterBreak(text, false);
    progress_update(0, nullptr);
    log_banner(5, res_string(TEXT_KNOWN_BANNER));
    log_printf(5, res_string(TEXT_KNOWN_LOG), nameA, nameB, vector[0], vector[1], vector[2]);
    // Both stations are held as control stations for the solve and written back on every exit.
    StationRestore restoreA, restoreB;
    // Both stations must be read before either is changed. If the second read fails, the first
    // station is simply written back with its own values on return.
    if (!restoreA.read(nameA) || !restoreB.read(nameB)) return trace_error(kModule, __LINE__), -1;
    PositionRecord a = restoreA.position;
    // The stored station position is too weak, so the base is taken from the file's best position
    // at the start. The antenna offset is subtracted from it because the value is then set as a
    // station position. The offset is worked out from the height first if the block does not hold
    // it yet.
    if (a.qualityClass < kStationCode) {
        AntennaBlock antenna{};
        PositionRecord best{};
        if (mcdbcdbp_best_position(fileA, &init->start, &best, &antenna, nullptr, nullptr) != 0)
            return trace_error(kModule, __LINE__), -1;
        if (!antenna.computed) antenna_height_to_offset(best.x, best.y, best.z, &antenna);
        a = best;
        a.x -= antenna.offset[0];
        a.y -= antenna.offset[1];
        a.z -= antenna.offset[2];
    }
    // The rover is placed at base plus vector, so the vector must run from base to rover: a base x
    // of 100 and a vector x of 5 give 105. It takes over the quality class and sigma of the base,
    // and the geodetic values are filled in once x, y and z are known.
    PositionRecord b{};
    b.time = init->start;
    b.qualityClass = a.qualityClass;
    b.x = a.x + vector[0];
    b.y = a.y + vector[1];
    b.z = a.z + vector[2];
    b.sigma = a.sigma;
    mcdbutil_fill_geodetic(&b);
    auto_control_t* c = current_controls();
    // Clears the flag on every way out. It is declared after the two StationRestore objects and so
    // is destroyed before them, which means the flag is already down when the station positions
    // are written back.
    struct InitActive {
        auto_control_t* c;
        ~InitActive() { c->KinematicInitActive = 0; }
    } active{c};
    if (mcdbutil_set_station_position(nameA, &a, true) != 0 || mcdbutil_set_station_position(nameB, &b, true) != 0)
        return trace_error(kModule, __LINE__), -1;
    // Raised only once both positions are in place, so the solver sees the flag together with the
    // stations it is to hold.
    c->KinematicInitActive = 1;
    const int rc = entries().init(solution, init->start, init->end, fileA, fileB, &id, &success);
    if (rc == 1) return 1;
    if (rc != 0) return trace_error(kModule, __LINE__), rc;
    if (id && kinvect_add_solution(static_cast<std::int32_t>(number), static_cast<std::int32_t>(solution),
                                   static_cast<std::int32_t>(id), KINVECT_KNOWN_INIT) != 0)
        return trace_error(kModule, __LINE__), -1;
    if (!success) {
        replaceAfterBreak(res_string(TEXT_NOT_INITIALISED), true);
        log_printf(99 | LOG_HOST, res_string(TEXT_KNOWN_FAILED), nameA, nameB);
    }
    *done = success ? 1 : 0;
    return 0;
}

// Solves one moving stretch and records it as a part of vector number. A run that stores nothing
// is reported to the user and returns 0, so the caller goes on with the next pair.
int kinsolv_solve_span(std::uint32_t number, const GpsTime* start, const GpsTime* end, std::uint32_t base,
                       std::uint32_t rover, int events)
{
    using namespace kinsolv_impl;
    if (!start || !end) return trace_error(kModule, __LINE__), -1;
    int rc = kinsolv_ensure_position(base, start, end);
    // The rover is checked at the single instant start because it moves: the zero-length span
    // demands a position less than 15 s old, while the base may use any position found for the
    // span.
    if (rc == 0) rc = kinsolv_ensure_position(rover, start, start);
    if (rc != 0) return rc;
    std::uint32_t id = 0;
    std::int32_t success = 0;
    // The events setting lives in the solver and outlasts the call, so it is switched off straight
    // afterwards, before the status is looked at; otherwise an early return would leave it on for
    // the next span.
    ferrixkin_set_span_events(events != 0);
    rc = entries().span(number, *start, *end, base, rover, &id, &success);
    ferrixkin_set_span_events(false);
    if (rc == 1) return 1;
    if (rc != 0) return trace_error(kModule, __LINE__), rc;
    if (!id) {
        const std::string name = fileName(rover, 0);
        char text[200];
        std::snprintf(text, sizeof text, res_string(TEXT_NO_SPAN), name.c_str());
        show_status_text(text);
        busy_wait(0.5);
        log_printf(99 | LOG_HOST, res_string(TEXT_NO_SPAN_LOG), name.c_str(), static_cast<int>(start->week),
                   start->seconds, static_cast<int>(end->week), end->seconds);
        return 0;
    }
    if (kinvect_add_part(static_cast<std::int32_t>(number), static_cast<std::int32_t>(id), KINVECT_PART_SPAN) != 0)
        return trace_error(kModule, __LINE__), -1;
    if (events && kinssf_add_events(number, rover, start, end) != 0) return trace_error(kModule, __LINE__), -1;
    return 0;
}

// Solves one occupation and records it as a part of vector number. It follows the same pattern as
// kinsolv_solve_span, but the rover stands still, so its position is checked over the whole span
// and need not be close to start.
int kinsolv_solve_stop(std::uint32_t number, const GpsTime* start, const GpsTime* end, std::uint32_t base,
                       std::uint32_t rover)
{
    using namespace kinsolv_impl;
    if (!start || !end) return trace_error(kModule, __LINE__), -1;
    int rc = kinsolv_ensure_position(base, start, end);
    if (rc == 0) rc = kinsolv_ensure_position(rover, start, end);
    if (rc != 0) return rc;
    std::uint32_t id = 0;
    std::int32_t success = 0;
    rc = entries().stop(number, *start, *end, base, rover, &id, &success);
    if (rc == 1) return 1;
    if (rc != 0) return trace_error(kModule, __LINE__), rc;
    if (!id) {
        char station[21] = {};
        mcdbutil_segment_station(mcdbutil_segment_at_time(rover, *start), station);
        char text[200];
        std::snprintf(text, sizeof text, res_string(TEXT_NO_STOP), station);
        show_status_text(text);
        busy_wait(0.5);
        log_printf(99 | LOG_HOST, res_string(TEXT_NO_STOP_LOG), station);
        return 0;
    }
    if (kinvect_add_part(static_cast<std::int32_t>(number), static_cast<std::int32_t>(id), KINVECT_PART_STOP) != 0)
        return trace_error(kModule, __LINE__), -1;
    // Reached only when a stop was stored and recorded as a part, so a vector whose stops all came
    // out empty does not get this flag.
    if (mcdbssf_set_solution_flag(nullptr, nullptr, static_cast<std::int32_t>(number), nullptr, -1, 1) != 0)
        return trace_error(kModule, __LINE__), -1;
    return 0;
}

// Solves one list entry from start to finish: initialisations, the on-the-fly step, each pair as a
// span or a stop, then interpolation and indexing. A return of 1 from any step ends the vector at
// once and is passed up untraced; other non-zero values are traced.
int kinsolv_solve_vector(KinListEntry* entry)
{
    using namespace kinsolv_impl;
    if (!entry) return trace_error(kModule, __LINE__), -1;
    const auto* c = current_controls();
    ObsFileInfo files[2] = {};
    const std::uint32_t ids[2] = {entry->base, entry->rover};
    if (mcqcdb_read_selected(ids, 2, files) != 0) return trace_error(kModule, __LINE__), -1;
    const bool stopAndGo = c->KinematicProcessing & KP_STOP_AND_GO;
    const bool continuous = c->KinematicProcessing & KP_CONTINUOUS;
    // Nothing to do when just one mode is asked for and the entry has no pairs of that mode:
    // stop-and-go alone with no stationary pairs ends here with 0. With both modes set, or with
    // forced kinematic processing, the entry goes on.
    if (!c->ForceKinematicProcessing && ((stopAndGo && !continuous && entry->stationaryPairs == 0) ||
                                         (continuous && !stopAndGo && entry->movingPairs == 0))) {
        progress_update(0, "");
        return 0;
    }
    const std::string head = caption(entry);
    show(head, res_string(TEXT_SOLVING));
    char startText[40] = {}, endText[40] = {};
    format_time_text(startText, entry->start.week, entry->start.seconds, locale_date_order() + 0xb0);
    format_time_text(endText, entry->end.week, entry->end.seconds, locale_date_order() + 0xb0);
    log_printf(5, res_string(TEXT_VECTOR_LOG), entry->number, startText, endText, fileName(entry->base, 1).c_str(),
               fileName(entry->rover, 1).c_str());
    // The vector is entered in the table before anything is solved, because the initialisations,
    // the on-the-fly solution and every span or stop are attached under this number.
    const std::uint32_t number = stblsol_next_solution_id();
    if (kinvect_add(static_cast<std::int32_t>(number), static_cast<std::int32_t>(entry->base),
                    static_cast<std::int32_t>(entry->rover)) != 0)
        return trace_error(kModule, __LINE__), -1;
    // Belongs to the whole function so that the precise mark covers all the solves below and is
    // cleared on whichever return is taken.
    PreciseMark precise;
    usePrecise(&entry->start, &entry->end, precise, true);
    ph_refresh_all();

    const bool phaseSpan = entry->origin & KINLST_ORIGIN_PHASE_SPAN;
    bool initialised = false;
    if (phaseSpan && !c->ForceKinematicProcessing && c->FinalSolnType == 8 && entry->inits) {
        for (std::int32_t i = 0; i < entry->inits->count; ++i) {
            const auto* init = static_cast<const KinInit*>(entry->inits->entries[i]->data);
            if (!init->active) continue;
            int done = 0;
            const int rc = kinsolv_solve_init(number, &entry->start, &entry->end, init, &done);
            if (rc == 1) return 1;
            if (rc != 0) return trace_error(kModule, __LINE__), rc;
            if (done) initialised = true;
        }
        show(head, res_string(TEXT_SOLVING));
    }
    if (writeTracking(number, entry->base, entry->rover, &entry->start, &entry->end) != 0)
        return trace_error(kModule, __LINE__), -1;
    // The on-the-fly step needs common phase, so it is skipped for entries without a phase span
    // and for solution type 2.
    if (phaseSpan && c->FinalSolnType != 2) {
        int rc = kinsolv_ensure_position(entry->base, &entry->start, &entry->end);
        if (rc == 0) rc = kinsolv_ensure_position(entry->rover, &entry->start, &entry->start);
        if (rc == 1) return 1;
        if (rc != 0) return trace_error(kModule, __LINE__), rc;
        show(head, res_string(TEXT_SOLVING), res_string(TEXT_OTF));
        log_banner(5, res_string(TEXT_OTF_BANNER));
        std::uint32_t id = 0;
        std::int32_t success = 0;
        rc = entries().otf(number, entry->start, entry->end, entry->base, entry->rover, &id, &success);
        if (rc == 1) return 1;
        if (rc != 0) return trace_error(kModule, __LINE__), rc;
        if (id && kinvect_add_solution(static_cast<std::int32_t>(number), static_cast<std::int32_t>(number),
                                       static_cast<std::int32_t>(id), KINVECT_KINEMATIC) != 0)
            return trace_error(kModule, __LINE__), -1;
        show(head, res_string(TEXT_SOLVING));
        initialised = success != 0;
    } else {
        // Without an on-the-fly step there is nothing to initialise, and the value is set to true
        // only to keep the warning below from appearing.
        initialised = true;
    }
    // This only tells the user and the log. The pairs below are still solved for a vector that was
    // not initialised.
    if (!initialised) {
        show(head, res_string(TEXT_NOT_INITIALISED));
        busy_wait(0.5);
        log_printf(99 | LOG_HOST, res_string(TEXT_NOT_INITIALISED_LOG), entry->number, static_cast<int>(entry->start.week),
                   entry->start.seconds, static_cast<int>(entry->end.week), entry->end.seconds);
    }

    // A vector planned without common carrier phase (too few common epochs, or no phase in one of
    // the files) has no ambiguities to carry from an initialisation: its epochs are code solutions.
    // Solved with the phase, every phase residual held the whole unknown ambiguity and the epochs
    // came out metres off, handed over as float.
    const CodeOnlySwitch codeOnly(!phaseSpan && c->FinalSolnType != 2);
    const double interval = kinsolv_common_interval(entry->base, entry->rover);
    for (const LListNode* n = entry->pairs ? entry->pairs->head : nullptr; n; n = n->next) {
        const auto* p = static_cast<const SpanPair*>(n->element);
        const auto a = static_cast<std::uint32_t>(p->firstSegment), b = static_cast<std::uint32_t>(p->secondSegment);
        if (!hostApproves(a, b)) continue;
        show(head);
        // Compared on the pair's full length, before it is cut to the entry. With a common
        // interval of 15 s a pair of 10 s is logged and skipped, while one of exactly 15 s is
        // solved. For a moving rover the station name in the message stays empty.
        if (gps_time_diff(&p->end, &p->start) < interval) {
            char station[21] = {};
            if (!moving(p->secondKind)) mcdbutil_segment_station(b, station);
            log_printf(98 | LOG_HOST, res_string(TEXT_SHORT_PAIR), static_cast<int>(p->start.week), p->start.seconds,
                       station);
            post_pause_state(PAUSE_STATE_BASELINE, 0);
            continue;
        }
        GpsTime s{}, e{};
        // Cuts the pair to the entry's time span. Everything solved below uses s and e, and a pair
        // with no time in common is left out.
        if (gps_time_overlap(&p->start, &p->end, &entry->start, &entry->end, &s, &e) != 0) continue;
        if (c->Ephemeris == 1 && !precise.set) log_printf(98, "%s", res_string(TEXT_NO_PRECISE));
        int rc = 0;
        // Forced kinematic processing sends stationary pairs this way too. A pair of kind 2 is
        // solved only if CKPositionOutput is 1, whereas kind 3 and forced stationary pairs need
        // only the continuous or the forced setting.
        if (moving(p->secondKind) || c->ForceKinematicProcessing) {
            if (!((c->ForceKinematicProcessing || continuous) && (c->CKPositionOutput == 1 || p->secondKind != 2)))
                continue;
            post_pause_state(PAUSE_STATE_BASELINE, 0);
            // An occupation solved as part of a moving span gets its mark bits set; the stop
            // branch below clears them, so the mark follows the way the occupation was last
            // processed.
            if (!moving(p->secondKind)) kinsolv_mark_occupation(b, 1);
            show(head, res_string(TEXT_SPAN));
            log_banner(5, res_string(TEXT_SPAN_BANNER));
            log_printf(5, res_string(TEXT_PAIR_LOG), static_cast<unsigned long>(entry->base),
                       static_cast<unsigned long>(entry->rover), static_cast<int>(s.week), s.seconds,
                       static_cast<int>(e.week), e.seconds);
            rc = kinsolv_solve_span(number, &s, &e, entry->base, entry->rover, (c->KinematicProcessing & KP_EVENTS) != 0);
        } else {
            // Skips the pair when stop-and-go was not asked for, or when the two segments already
            // share a solution over this time.
            if (!stopAndGo || mcdbutil_pair_shares_solution(p, s, e)) continue;
            post_pause_state(PAUSE_STATE_BASELINE, 0);
            kinsolv_mark_occupation(b, 0);
            char nameA[21] = {}, nameB[21] = {};
            mcdbutil_segment_station(a, nameA);
            mcdbutil_segment_station(b, nameB);
            char text[200];
            std::snprintf(text, sizeof text, res_string(TEXT_STOP), nameB);
            show(head, text);
            log_banner(5, res_string(TEXT_STOP_BANNER));
            log_printf(5, res_string(TEXT_PAIR_LOG), static_cast<unsigned long>(entry->base),
                       static_cast<unsigned long>(entry->rover), static_cast<int>(s.week), s.seconds,
                       static_cast<int>(e.week), e.seconds);
            log_printf(5, res_string(TEXT_NAMES), nameA, nameB);
            rc = kinsolv_solve_stop(number, &s, &e, entry->base, entry->rover);
        }
        if (rc == 1) return 1;
        if (rc != 0) return trace_error(kModule, __LINE__), rc;
    }

    KinVector slot{};
    const auto id = static_cast<std::int32_t>(number);
    // The closing steps are for vectors that gained at least one span or stop. Without parts there
    // is nothing to interpolate or index, and the function still returns 0.
    if (kinvect_get_entries(&id, 1, &slot) == 0 && slot.part_count > 0) {
        // Event positions are interpolated in the solution's own file before it is indexed. An
        // empty interpolate entry skips this step, but a failing one ends the vector with -1.
        if ((c->KinematicProcessing & KP_EVENTS) && entries().interpolate) {
            char path[300] = {};
            if (mcdbssf_path(nullptr, id, nullptr, path, sizeof path) != 0 ||
                entries().interpolate(path, c->FitOrder, c->nPointsToFit, c->MaxAllowMissingEpochs) != 0)
                return trace_error(kModule, __LINE__), -1;
        }
        if (kinssf_index(number) != 0) return trace_error(kModule, __LINE__), -1;
        report_event();
    }
    return 0;
}

// Cuts the entry into back-to-back windows and solves each on the fly as a vector of its own, with
// its own number. The counter belongs to the caller and is only counted up here, so it can run on
// over several entries.
int kinsolv_solve_windows(KinListEntry* entry, std::uint32_t window, std::int32_t total, std::int32_t* counter)
{
    using namespace kinsolv_impl;
    if (!entry || !counter) return trace_error(kModule, __LINE__), -1;
    // A window of zero would leave s and e standing still, and the loop below would not end.
    if (window == 0) {
        log_printf(99, "%s", res_string(59912));
        return -1;
    }
    // Each pass builds its text from this saved copy, so the window line is replaced instead of
    // piling up under the earlier ones.
    const std::string remembered = progressText();
    PreciseMark precise;
    usePrecise(&entry->start, &entry->end, precise, false);
    GpsTime s = entry->start, e = entry->start;
    gps_time_add(&e, window);
    // Only whole windows are solved. A span of 3600 s with a window of 1000 s gives three, ending
    // at 1000, 2000 and 3000 s, and the last 600 s are left out. An entry shorter than one window
    // returns 0 without solving anything.
    while (gps_time_diff(&e, &entry->end) <= 0) {
        ph_refresh_all();
        ++*counter;
        char text[80];
        std::snprintf(text, sizeof text, res_string(TEXT_WINDOW), *counter, total);
        show(remembered, text);
        const std::uint32_t number = stblsol_next_solution_id();
        int rc = kinsolv_ensure_position(entry->base, &s, &e);
        if (rc == 0) rc = kinsolv_ensure_position(entry->rover, &s, &s);
        if (rc == 1) return 1;
        if (rc != 0) return trace_error(kModule, __LINE__), rc;
        if (kinvect_add(static_cast<std::int32_t>(number), static_cast<std::int32_t>(entry->base),
                        static_cast<std::int32_t>(entry->rover)) != 0)
            return trace_error(kModule, __LINE__), -1;
        if (writeTracking(number, entry->base, entry->rover, &s, &e) != 0) return trace_error(kModule, __LINE__), -1;
        std::uint32_t id = 0;
        std::int32_t success = 0;
        rc = entries().otf(number, s, e, entry->base, entry->rover, &id, &success);
        if (rc == 1) return 1;
        if (rc != 0) return trace_error(kModule, __LINE__), rc;
        if (id && kinvect_add_solution(static_cast<std::int32_t>(number), static_cast<std::int32_t>(number),
                                       static_cast<std::int32_t>(id), KINVECT_KINEMATIC) != 0)
            return trace_error(kModule, __LINE__), -1;
        // Both ends move by the same step, so the next window starts exactly where this one ended.
        gps_time_add(&s, window);
        gps_time_add(&e, window);
    }
    return 0;
}

namespace {
int solveVectorEntry(KinListEntry* e)
{
    return kinsolv_solve_vector(e);
}
// Passes the capacity of the vector table as the total, which is used only in the progress line
// that counts the windows.
int solveWindowsEntry(KinListEntry* e, std::uint32_t window, std::int32_t* counter)
{
    return kinsolv_solve_windows(e, window, kinvect_table()->capacity, counter);
}
}  // namespace

void kinsolv_install()
{
    kinnet_set_solver(solveVectorEntry, solveWindowsEntry);
}

namespace {
// Its constructor runs during static initialisation, so the solver is registered before main
// starts and no caller has to do it.
struct KinsolvInstaller {
    KinsolvInstaller() { kinsolv_install(); }
} kinsolvInstaller;
}  // namespace
