#pragma once
// The measures file of a road ("MEAS" and the road number in four digits, in the project folder):
// a header, then per measured station its station record followed by the measure records of that
// station, in station order. Read by the volume reports; before a run over part of the road the
// old results outside the run's range are kept and the rest pruned.
#include "road/roaddata/RoadRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int MeasureRecordSize = 55;
inline constexpr double MeasuresVersion = 2.0;
using TMeasureRecord = std::array<std::uint8_t, MeasureRecordSize>;

// Result codes of the measures file.
inline constexpr int MeasuresCannotOpen = 0;
inline constexpr int MeasuresNoHeader = 2;
inline constexpr int MeasuresEnd = 2;
inline constexpr int MeasuresWrongVersion = 3;
inline constexpr int MeasuresReady = 9;
inline constexpr int MeasuresNoQuantities = 8;

double MeasureDouble(const TMeasureRecord& r, int offset);
void SetMeasureDouble(TMeasureRecord& r, int offset, double v);
TMeasureRecord MakeMeasuresHeader(double first, double last);
TMeasureRecord MakeMeasureStation(double station);

std::string MeasuresFileName(int road);
// Reading, for the volume reports: 9 when open with a valid header.
int OpenMeasuresFile(int road, TMeasureRecord& header);
void CloseMeasuresFile();
// The next station record and the measure records after it: 9, or 2 at the end of the file.
int ReadNextMeasureStation(TMeasureRecord& station, std::vector<TMeasureRecord>& measures);
// Station records are passed until one is not below the station (0.001): 9, that station being
// the next that ReadNextMeasureStation gives; 2 at the end of the file.
int SeekMeasureStation(double station);

// Writes a measures file: the header, then the records; through a temporary file beside it.
bool WriteMeasuresFile(int road, double first, double last, const std::vector<TMeasureRecord>& records);

// Before a run from start to end: prunes the current road's measures file to the results outside
// the range (or erases it when the run covers it). False when there is no measures file.
bool PrepareMeasureRange(double end, double start);

// The factor of "MaxMeasuresFactor" in "DESIGN.CFG": 5 without it, 0 taken as 1, at most 20.
int ReadMaxMeasuresFactor();
// The quantities of the quantities file: 9 when there is at least one, 8 otherwise.
int LoadQuantityList(std::vector<std::pair<std::string, int>>& quantities);

// The measures of a run. PrepareMeasures (the run's start station): the work tables, the
// quantities, the old results and the road value file; 9 when ready, 7 when the road value file
// cannot be opened, 1 when a table cannot be made. MeasuresAtStation measures the design section
// just computed there; EndMeasures writes the measures file when asked and releases everything.
int PrepareMeasures(double start);
void MeasuresAtStation(double station);
void EndMeasures(bool write);
// The length factor of a profile element for the measures (the length method of setting 6214:
// 0 none, 1 the path through the element's middle, 2 and 3 the curve's length): the element's
// length by the method over its chord, at least 1; 1 for a grade line and a chord of no length.
double VerticalElementLengthFactor(int method, const VertElementRecord& element);

// A road whose measures were not recomputed: the file's date set to now when it opens valid.
void TouchMeasuresFile(int road);
