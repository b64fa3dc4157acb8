#pragma once
// The kinematic vector output (module sskout): after a kinematic solution the per-epoch vectors
// of every rover against the reference station go into the solution's result file "%08ld.sst" of
// the data folder, one block per reference/rover pair: a point solution head (type 238), the
// rover's station texts, the pair's antenna list (the reference's segments over the solution's
// span first, then the rover's), the summary group and one epoch record (type 208) per epoch the
// rover solved (solution kind 2 and above). The stations' segments take the solved mark position
// of their first epoch, and with key "VGK" of section "FERRIX" on, the vectors also go to a
// sentence file (sskvgk.h).
//
// Every step answers 0 or 12 (traced under "sskout" with its line) or the failing record
// writer's code; records already written stay in the file. A pass that stops after a pair's head
// was written still rewrites the head with the epoch records it holds, so that a reader walking
// the block finds the next solution where it starts.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <cstdio>

struct EstimatorRun;
struct SsfPointSolution;

// The epoch pass without a file (segment positions only), then, for a solution number other than
// 0, the summary group appended to its result file. 0, 12 when the file cannot be opened, or the
// failing step's code.
std::int16_t sskout_update_stations(EstimatorRun* run, std::uint32_t solutionNumber);
// The epoch pass into the solution's result file (appended at its end). 0, 12 when the file
// cannot be opened, or the pass's code.
std::int16_t sskout_write_vectors(EstimatorRun* run, std::uint32_t solutionNumber);

// The steps, for the writer and its tests.
// Every rover's epochs against the reference station into the open file, or with no file the
// segment positions only.
std::int16_t sskout_epoch_pass(EstimatorRun* run, std::FILE* file);
// The pair's head at the current position with what follows it (the rover's station texts, one
// antenna record per setup, the summary group), the head rewritten with the byte count; the file
// left at its end and *headAt at the head.
std::int16_t sskout_write_header(EstimatorRun* run, std::FILE* file, SsfPointSolution* head, std::uint32_t roverFile,
                                 const struct AntennaBlock* setups, std::int32_t setupCount, long* headAt);

// Fills the estimator's kinematic result entry (write_kinematic_result) with
// sskout_write_vectors; done when the engine is loaded, and by tests after they empty it.
void sskout_install_seams();
