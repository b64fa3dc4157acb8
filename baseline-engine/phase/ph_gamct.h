#pragma once
// The chain suspension switch (off at load): while it is on, removing a slip from a phase map does
// not restart the ambiguity chain after it. The ambiguity manager suspends the chains while it
// builds its sets and resumes them when it writes the ambiguities back.

void ph_propagation_suspend();
void ph_propagation_resume();
bool ph_propagation_suspended();

#include <cstdint>

struct PhaseContext;

// Per satellite 1 to 32 (counts[0] unused): the spans of the context's satellite table in the
// observable's frequency slot that overlap the window and hold a record of the observable.
std::int16_t ph_span_counts(PhaseContext* context, std::int16_t observable, std::int32_t counts[33]);
// The satellites with a count above 0, or -1.
std::int32_t ph_sv_count_with_spans(PhaseContext* context, std::int16_t observable);
