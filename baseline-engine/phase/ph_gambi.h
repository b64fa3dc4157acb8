#pragma once
// The phase store's status register: why the last map operation that reports through it failed
// (a code and a severity), so that callers can tell an expected failure from a real one.
#include <cstdint>

void ph_status_set(std::int16_t code, std::int16_t severity);
std::int16_t ph_status_code();
std::int32_t ph_status_severity();

struct GpsTime;
struct PhaseContext;

// Ambiguity mode (1 half-cycle L2 phase removed from use, 2 used; 3 at load, not yet set) and
// phase model (3 wide lane and narrow lane, 4 L1 and L2, 5 wide lane and L1; 3 at load). A change
// of mode re-marks the half-cycle L2 phase of every file and rebuilds every map; a mode other
// than 1 or 2 counts as 1.
void ph_set_ambiguity_mode(std::int32_t mode, std::int32_t phaseModel);
void ph_ambiguity_mode(std::int32_t* mode, std::int32_t* phaseModel);

// The estimation windows, numbered from 1: the id of the window from the context's start to the
// end, added when new; 0 when the table cannot grow.
std::int32_t ph_window_id(const PhaseContext* context, const GpsTime* end);
std::int16_t ph_window_bounds(std::int32_t id, GpsTime* start, GpsTime* end);
void ph_ambiguity_trace_window(const GpsTime* from, const GpsTime* to);
// Whether a trace window is set, and its bounds.
int ph_ambiguity_trace_window_get(GpsTime* from, GpsTime* to);

// Mode and model 3, no windows, no trace window, the status cleared (tests).
void ph_gambi_reset_state();

// ---- ambiguity tables of query contexts
//
// For a context and a list of satellites against a reference satellite, the table says where each
// satellite's ambiguity of the context's observable is read: directly from the pair's maps, or as
// a linear combination of the two observables of the phase model in force, each half read
// directly or through an intermediate satellite (first leg minus second leg). Failures are
// traced under "ph_gambi"; the span summaries under "ph_tq7".

struct EngineList;
struct MapSpan;
struct PhaseMap;
struct SpanAmbiguity;

// GPS L1 and L2 frequencies (Hz) and the ionosphere-free coefficients.
inline constexpr double PH_GPS_F1 = 1575.42e6;
inline constexpr double PH_GPS_F2 = 1227.60e6;
inline constexpr double PH_IONO_FREE_A1 = 2.4819481764e18 / 9.749464164e17;
inline constexpr double PH_IONO_FREE_A2 = -1.933985592e18 / 9.749464164e17;

// Filters a pair's summary must pass to be read directly.
inline constexpr std::int16_t PH_FILTER_FIXED = 10;
inline constexpr std::int16_t PH_FILTER_FLOAT = 11;
inline constexpr std::int16_t PH_FILTER_ESTIMATE = 12;
inline constexpr std::int16_t PH_FILTER_ANY = 13;

// What the spans of one map of the context's satellite table hold inside the window.
struct AmbiguitySummary {
    std::uint8_t sv1;
    std::uint8_t sv2;  // 0 for the single-satellite kinds
    double float_linked_seconds;
    double fixed_linked_seconds;
    double float_estimate_seconds;
    double fixed_estimate_seconds;
    std::int32_t float_estimate_spans;
    std::int32_t fixed_estimate_spans;
    std::int32_t overlapping_spans;
};

// One leg of a half: a pair's map of the half's observable and where the reading stands.
struct AmbiguitySource {
    std::int16_t orientation;  // +1 or -1 as the map lookup reported; 0 when empty
    PhaseMap* map;
    MapSpan* span;
    SpanAmbiguity* record;
    std::uint32_t change_count;
    PhaseMap* bridge;  // the pair's L1 or L2 map that carries a reading across short gaps
    MapSpan* bridge_span;
    std::uint32_t bridge_change_count;
    std::uint8_t sv1;
    std::uint8_t sv2;
};

struct AmbiguityWork {
    std::uint8_t sv;
    std::uint8_t reference_sv;
    std::int32_t filled;
    AmbiguitySource source1;  // half 1, first leg
    AmbiguitySource source2;  // half 1, second leg (empty when read directly)
    AmbiguitySource source3;  // half 2, first leg
    AmbiguitySource source4;  // half 2, second leg
    double coefficient1;
    double coefficient2;
    std::int16_t observable1;
    std::int16_t observable2;  // 0 without a half 2
};

// One entry read at a time. The estimator takes estimate minus offset as the value, the float
// quality as its deviation and the negated fixed quality as the ratio of a fix.
struct AmbiguityValue {
    std::int32_t filled;  // 0: every other field 0 but the satellites
    std::uint8_t sv;
    std::uint8_t reference_sv;
    double float_offset;
    double float_reserved;
    double float_estimate;
    double float_quality;
    std::int32_t float_window_id;
    std::int32_t float_present;
    double fixed_offset;
    double fixed_reserved;
    double fixed_estimate;
    double fixed_quality;
    std::int32_t fixed_window_id;
    std::int32_t fixed_present;
};

std::int16_t ph_ambiguity_select(PhaseContext* context, const std::uint8_t* svs, std::int16_t count,
                                 std::uint8_t referenceSv, std::int16_t filter);
// Every entry at the time into values (one per entry); the optional counts take the entries with
// a float, respectively fixed, estimate present.
std::int16_t ph_ambiguity_query(PhaseContext* context, const GpsTime* time, AmbiguityValue* values,
                                std::int16_t* entries, std::int16_t* floatCount, std::int16_t* fixedCount);
// Appends one AmbiguitySummary per entry of the context's satellite table whose map in the
// observable's frequency slot has a span overlapping the window.
std::int16_t ph_ambiguity_summary(PhaseContext* context, std::int16_t observable, EngineList* list);

// Steps of the fill and the query, open for the tests.
// 0 every entry filled, 1 not every entry, -1 failure.
std::int16_t ph_ambiguity_select_model(PhaseContext* context, const std::uint8_t* svs);
std::int16_t ph_ambiguity_select_pairs(PhaseContext* context, const std::uint8_t* svs, std::int16_t direct,
                                       std::int16_t observable1, double coefficient1, std::int16_t observable2,
                                       double coefficient2);
int ph_summary_passes(const AmbiguitySummary* summary, std::int16_t filter);
std::int16_t ph_ambiguity_source_open(PhaseContext* context, AmbiguitySource* source, std::int16_t observable,
                                      std::uint8_t sv1, std::uint8_t sv2, PhaseContext* bridging);
std::int16_t ph_source_seek(AmbiguitySource* source, std::int16_t observable, const GpsTime* time);
int ph_ambiguity_position(AmbiguityWork* work, const GpsTime* time);
void ph_ambiguity_combine(const PhaseContext* context, const AmbiguityWork* work, AmbiguityValue* value);
double ph_quality_combine(double a, double b);

// The edge check flags slips at the window's ends where a window's estimates begin or end outside
// it. The switch is on at load and nothing in the engine turns it off; while it is on the check
// is skipped. Turning it off is for tests.
void ph_ambiguity_edge_switch(int on);
std::int16_t ph_ambiguity_edge_check(PhaseContext* context);
// Flags a slip of the pair between the satellite's usable phase epochs around the time in the
// context's first file (L1 phase for observable 1, both phases otherwise).
std::int16_t ph_ambiguity_edge_cut(PhaseContext* context, std::int16_t observable, std::uint8_t sv,
                                   std::uint8_t reference, const GpsTime* time, int keepEarlier);
// 0 none, 1 before the window, 2 inside, 3 after; at the first (first = 1) or the last span of the
// source that overlaps the context window.
std::int16_t ph_source_window_class(const PhaseContext* context, const AmbiguitySource* source,
                                    std::int16_t observable, int first);
