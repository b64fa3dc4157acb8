#pragma once
// Observation edits carried into the phase maps: every map of the edited file and satellite, in
// the single-file and the file-pair index, loses the edit's window of phase (ph_map_cut_window);
// maps left empty are freed. Failures are traced under "ph_edit".
#include "baseline-engine/phase/ph_creat.h"

#include <cstdint>

// The window of an edit for a pair of files: 0 with the four times filled, non-zero when it
// cannot be given (the pair is then skipped).
using PhPhaseBoundsFn = int (*)(std::int32_t file1, std::int32_t file2, std::int16_t sv, const GpsTime* epoch,
                                std::int16_t observableCode, GpsTime* window1Start, GpsTime* window1End,
                                GpsTime* window2Start, GpsTime* window2End);

std::int16_t ph_edit_apply(std::int32_t fileId, std::int16_t sv, const GpsTime* epoch, std::int16_t slot1,
                           std::int16_t slot2, const GpsTime* window1Start, const GpsTime* window1End,
                           const GpsTime* window2Start, const GpsTime* window2End, PhPhaseBoundsFn bounds,
                           std::int16_t observableCode);
std::int16_t ph_edit_sv_table(PhaseSvTable* table, std::int16_t sv, const GpsTime* epoch, std::int16_t slot1,
                              std::int16_t slot2, const GpsTime* window1Start, const GpsTime* window1End,
                              const GpsTime* window2Start, const GpsTime* window2End);

struct PhaseContext;

// 1 when one span of the context's map of the satellite in the slot (the first table entry of
// that satellite with a map there) holds both times; else 0. A slot outside 0 to 2 is traced.
int ph_window_in_span(const PhaseContext* context, std::int16_t slot, std::int16_t sv, const GpsTime* time1,
                      const GpsTime* time2);
