#pragma once
// Walks the code-kinematic positions (208) that follow one point solution head (238) of an open
// result file, one at a time.
//
// One iteration for the whole engine: the current week, the previous position's seconds, the
// positions still to deliver and one 1,024-byte record buffer. A position whose seconds fall
// below the previous one's starts the next week. The head's position count and byte distance are
// checked against the bytes the file holds, and a record of another type where a position is
// expected fails the call. Failures are traced under "SSFQRY", return -1 and leave the iteration
// as it was; a walk with no position left gives -1 without a trace.
//
// Outputs (each may be null): time; the scaled value (offset 83, x 1e-6); the position (three
// doubles); the covariance (nine doubles, row by row, mirrored from the six stored floats); the
// position kind; the satellite count; the 8-byte value at offset 34; the running count (offset
// 87) and the antenna set-up index (offset 89), copied as they stand.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <cstdio>

// Positions the file behind the n-th point solution head (from 1) and delivers its first position.
int position_first(std::FILE* file, std::int16_t n, GpsTime* time, double* scaled, double* position,
                   double* covariance, std::int16_t* kind, std::int16_t* satellites, double* value,
                   std::int16_t* runningCount, std::int16_t* antennaIndex);
int position_next(std::FILE* file, GpsTime* time, double* scaled, double* position, double* covariance,
                  std::int16_t* kind, std::int16_t* satellites, double* value, std::int16_t* runningCount,
                  std::int16_t* antennaIndex);
// Forgets the iteration (tests).
void position_reset();
