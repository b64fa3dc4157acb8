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
