#pragma once
// What the superelevation diagram stands on: a new superelevation record, the run-off of the
// current curve in the road's superelevation records (the records the diagram zooms to), the
// defaults file "supered.dat", and the range checks of the widening and offset columns.
#include "road/roaddata/RoadRecords.h"

#include <string>
#include <vector>

// A new record: byte 0 is 5, point kind 10, both superelevations and the station null, widenings
// and pivot data 0.
SuperelevationRecord InitSuperRecord();

// The records handed in are records 1 to count (index 0 is record 1). The run-off after the
// current curve, from the record at its arc end: the number of its last record (from 1); the
// run-off before the curve, from the record at its arc start: the number of its first record.
int SuperRangeForward(const std::vector<SuperelevationRecord>& records, double arcEnd);
int SuperRangeBackward(const std::vector<SuperelevationRecord>& records, double arcStart);

// The diagram's window around the run-off of the current curve: stations across, 1.5 times the
// superelevation bounds up; false when there is nothing to show (no records, or the stations do
// not span anything).
struct TSuperWindow {
    double stationMin = 0, stationMax = 0, valueMin = 0, valueMax = 0;
};
bool SuperZoomWindow(const std::vector<SuperelevationRecord>& records, double arcStart, double arcEnd, int ipCount,
                     TSuperWindow& window);

// The IP of the master chain, neither its first nor its last, whose arc start or end lies strictly
// nearer to the station than those of the current IP; false when there is none (or no current IP).
bool NearestCurveIP(int& ip, double station);

// "supered.dat" in the folder: its first 17-byte record (version 2, then two doubles). The first
// double comes back in second, the second in first, as the editor takes them. A record that cannot
// be read or has another version is read once more from the start; when that fails too, road
// message 9631 is shown. False when the file cannot be opened or read.
bool ReadSuperedDefaults(const std::string& folder, double& first, double& second);

// The largest widening: 20 m, or 60 feet when the distance unit is not the metre.
double MaxWidening();
// A widening below 0 or above the largest (text 22053) and an offset outside -300 to 300 (text
// 22051) are refused with their message; null values are valid.
bool CheckWidening(double value);
bool CheckSuperOffset(double value);
// The grid's check of a cell: columns 3 and 4 the widenings (an empty cell passes), column 6 the
// offset; other columns pass.
bool CheckSuperValue(bool skip, int column, double value);
// A superelevation percent with one decimal, or text 6359 outside -100 to 100.
std::string FormatSuperPercent(double value);
