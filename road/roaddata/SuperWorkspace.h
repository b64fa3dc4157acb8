#pragma once
// What the superelevation diagram stands on: a new superelevation record, the run-off of the
// current curve in the road's superelevation records (the records the diagram zooms to), the
// defaults file "supered.dat", and the range checks of the widening and offset columns.
#include "road/roaddata/RoadRecords.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadTypes.h"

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

// What the superelevation editor and the diagram share while an edit runs: the editor's switches,
// the settings record and the working copy of the records ("SUPERINI:1", 101 records), the
// defaults read from "supered.dat", and the property listing's length scale and decimals.
inline constexpr int SuperSettingsSize = 275, SuperWorkingRecords = 101;
struct TSuperEditState {
    // Set by the editor: the station rows left out of the listing, its entities kept when an edit
    // starts, its result, its flag cleared when an edit starts.
    bool stationDisplayOff = false;
    bool keepEntities = false;
    bool result = false;
    bool flag = false;
    std::uint8_t mode = 0;
    int state = 0;
    double maxWidening = 20.0;
    // The two defaults of "supered.dat" (null until read).
    double defaultFirst = RoadNull, defaultSecond = RoadNull;
    bool settingsMade = false;
    std::uint8_t settings[SuperSettingsSize] = {};
    TPagedArrayHandle working = 0;
    // The property listing: lengths times the scale with their decimals, angles with theirs.
    double lengthScale = 1.0;
    int lengthDecimals = 2, angleDecimals = 2;
    int lastBrowsedKind = -1;
};
TSuperEditState& SuperEditState();

// The settings record's defaults.
void InitSuperSettings(std::uint8_t settings[SuperSettingsSize]);
// The settings record made once and the working records "SUPERINI:1" (their handle in byte 7 of
// the settings); false when the array cannot be made.
bool CreateSuperWorkingRecords();
// Stores a record at position n (1 to 101) of the working records; false outside them.
bool PutSuperRecord(const SuperelevationRecord& record, int n);
bool GetSuperRecord(int n, SuperelevationRecord& record);
// The largest widening set, and records 1 to count of the road's table copied into the working
// records (as many as they hold); the number copied.
int CopySuperRecords();
// The working records freed and the state back to its defaults.
void FreeSuperWorkspace();
