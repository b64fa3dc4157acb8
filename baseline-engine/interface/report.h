#pragma once
// The report hooks: processing control tells the engine window of a new solution or a report
// event; the report window calls return at once, since the engine opens no report window; and
// the value formatter that turns numbers into report text (module "report").
#include <cstdint>

inline constexpr int REPORT_STORED_SOLUTION = 1;
inline constexpr int REPORT_KINEMATIC_SOLUTION = 2;
inline constexpr int VALUE_TEXT_CHARS = 80;
inline constexpr int VALUE_KIND_TEXT = 13;  // the value is a text already formatted

// With an engine window and a solution the observables database can load, posts the window's
// solution message (id, kind); otherwise traced and nothing posted. 0, or -1 when nothing was
// posted.
int report_solution(std::int32_t solutionId, int kind);
// How many solutions report_solution posted since the last reset (a run resets it at its start).
std::int32_t report_solutions_posted();
void report_reset_solutions_posted();
// Posts the window's report-event message when there is a window.
int report_event();

int blrprt_add_solution_rows(std::int32_t ownerId, std::int32_t highlighted, int style, int flag);
int blrprt_add_kinematic_row(std::int32_t vectorId, std::int32_t solutionId, int index, int partKind);
int report_add_point(const void* point);
// The report window's solution list emptied and its point list rebuilt.
int report_clear();
int report_refresh_points();
int report_lines_left();

// A formatter writes the value (a double, or for kind 13 a text) of the kind at the precision
// (-1: its own) into the 80-character buffer.
using ValueFormatter = void (*)(const void* value, int kind, int precision, char* buffer);
// Installs a formatter (null: the default, which prints the number at the precision, 3 places
// for -1, and copies a text of kind 13).
void value_text_install(ValueFormatter formatter);
// The text of the value in a buffer of this module that the next call overwrites.
const char* value_text(const void* value, int kind, int precision);
