#pragma once
// The road table cursor: the selected road table entry with its chain position (current,
// previous, next, last and first IP and the count) and the cached IP records; the small queries
// on entries, the renumbering of IPs, the template ranges at a station, the station equations and
// the station line of the main form.
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecords.h"

#include <string>

inline constexpr int TextStationLabel = 20049;

struct TRoadCursor {
    int entry = 0;
    int horizontalEntry = 0, verticalEntry = 0;  // remembered across the mode switches
    bool extentsRemembered = false;
    double rememberedExtents[4] = {};
    TAlignmentEntry chain{};  // current, previous, next, last, first, count
    std::uint8_t current[298] = {}, previous[298] = {}, next[298] = {};
};
TRoadCursor& RoadCursor();

// Selects the entry: its chain head (vertical while the long section is worked on) goes into the
// cursor and the current, next and previous records that exist are read.
void SelectRoad(int entry);
// Stores the cursor's chain position into the selected entry's head.
void SaveRoadCursor();

// The entry's parent or kind code is -51 (a boundary limit).
bool RoadHasKindCode51(int entry);
// The entry's parent or kind code (0 or more: the entry it follows; -3: its own carried heights
// and every join of its line work an IP); 0 for an entry outside the table.
int EntryParentCode(int entry);
// The entry follows another, the top surface trace or its carried heights (-2, -3, 0 or more).
bool RoadIsPlainAlignment(int entry);


// The template range holding the station, searched from index (0: none; the default range over
// the road then). next: the record after it (the last record's next is itself moved to its end).
void RangeAtStation(int& index, RangeRecord& range, RangeRecord& next, double station);
// The widths of the range holding the station: minus the first, the second.
void RangeLimitsAtStation(double station, double& left, double& right);
// The station through the station equations.
double ApplyStationEquations(double station);

// The message line: a text and the road's start station; text 20049 and a station; text 20049
// and the road's end station.
void ShowStartStation(const std::string& text);
void ShowStation(double station);
void ShowEndStation();

// 0: plan work (the horizontal entry selected again); 1: long-section work (the long section's
// extents fitted to the road, its window showing the road's long-section window when one is set,
// its five layers shown by the road's switches with layer 8242 the
// first current one, the vertical entry selected).
void SwitchAlignmentMode(int mode);
// The long section's five layers shown or hidden by the road's switches, layer 8242 the first
// current one.
void ShowLongSectionLayers();
// The long section window's view: the road's long-section window when one is set, else all that
// is drawn in the long section.
void FitLongSectionWindow();
// The long section's default extents (first and last station, lowest and highest level): whether
// they are set for the open road, and setting them (the long-section model's extents widened to
// hold them, so that a zoom to the extents shows the whole road).
bool LongSectionExtentsSet();
void SetLongSectionDefaultExtents(double firstStation, double lowLevel, double lastStation, double highLevel);
// The road data's entries of the editor: its view switch (0 plan, 1 long section), the current
// string made current again, and the long section's default extents.
void InstallRoadCursorSeams();
// Widens the long-section model's extents when they are narrower than the road or lower than the
// natural sections' height range + 10.
void FitLongSectionExtents();

// The line or point style made from a display style block (39 bytes) of a road table entry, found
// in its style table or added; the default style when the table is full. The current style and
// working record are left as they were.
int LineStyleOfRecord(const std::uint8_t block[39]);
int PointStyleOfRecord(const std::uint8_t block[39]);

std::uint8_t ShiftKindCode(std::uint8_t kind);
bool NoSectionBreak();
