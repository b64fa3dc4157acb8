#pragma once
// The road's superelevation table: rows along the master alignment, each fixing at its station
// the crossfall (percent) and widening of the left and right sides and the pivot of the
// carriageway; values vary linearly between rows. Here are the table operations of the
// superelevation editor (the transition rows of a curve put in from a few design values, blank
// values filled in, the checks before the table is applied, row insertion and deletion) and the
// superelevation at a station that the section computation reads.
//
// Rows are the 110-byte superelevation records of the road model ("RDEDINIT:6"); their four blank
// flags lie in bytes 51 to 54. Row numbers run from 1.
#include "road/roaddata/RoadRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

// Row kinds: their role in a curve's transition.
namespace SuperKind {
inline constexpr std::uint8_t NormalBefore = 0, LevelIn = 1, CrownIn = 2, CurveStart = 3, FullStart = 4,
                              FullEnd = 5, CurveEnd = 6, CrownOut = 7, LevelOut = 8, NormalAfter = 9, Other = 10;
}
// Pivot codes: 0 crown, 1 left edge, 2 right edge, 3 offset pivot, 4 offset pivot interpolated.
inline constexpr int SuperRowCapacity = 1000;
// Texts of the design checks and of the table's range questions.
inline constexpr int SuperTextNoMaxOrCrossfall = 23115, SuperTextNoRunoff = 23116;
inline constexpr int SuperTextStartsBeforeRoad = 23119, SuperTextEndsAfterRoad = 23120;

using TSuperTable = std::vector<SuperelevationRecord>;

// An empty row: first byte 5, kind 10, station and crossfalls unset, widenings 0, the pivot given.
SuperelevationRecord EmptySuperRow(std::uint8_t pivot = 0);
// The four values of a row by index (0 left crossfall, 1 right crossfall, 2 left widening, 3 right
// widening) and their blank flags.
double SuperValue(const SuperelevationRecord& r, int which);
void SetSuperValue(SuperelevationRecord& r, int which, double v);
bool SuperBlank(const SuperelevationRecord& r, int which);
void SetSuperBlank(SuperelevationRecord& r, int which, bool blank);

// The road model's table as rows 1 .. count, and back (false when more rows than the table holds;
// an empty table keeps one empty row 1 with a count of 0).
TSuperTable LoadSuperTable();
bool StoreSuperTable(const TSuperTable& rows);

// The design values of an automatic transition (percent and metres).
struct TSuperDesign {
    double maxSuper = 1e308;          // e
    double normalCrossfall = 1e308;   // c
    double runoffPercentIn = 1e308, runoffPercentOut = 1e308;
    double runoffLengthIn = 1e308, runoffLengthOut = 1e308;
};
// The curve of an IP: type 0 circular, 1 spiral-arc-spiral, 2 spiral-spiral, 3 no curve; the
// stations of the entry spiral's start, the arc's start and end and the exit spiral's end (for a
// circular curve the arc's start and end only).
struct TSuperCurve {
    int curveType = 3;
    bool rightHand = true;
    double ts = 1e308, tc = 1e308, ct = 1e308, st = 1e308;
};
// The rows of a curve's transition from the design values, in station order (8 rows; 7 for a
// spiral-spiral curve; none without a curve).
TSuperTable TransitionRows(const TSuperDesign& d, const TSuperCurve& curve, std::uint8_t pivot);
// 0 when the design values suit the curve; else the text that says what is missing: the maximum
// superelevation or normal crossfall (SuperTextNoMaxOrCrossfall), a runoff value of a circular
// curve (SuperTextNoRunoff).
int CheckSuperDesign(const TSuperDesign& d, int curveType);
// Puts the transition rows (first to last station N1 .. N2) in place of the rows of an existing
// transition about them, or where their stations belong. False (the table unchanged) when the
// table would hold more than it can.
bool PlaceTransitionRows(TSuperTable& table, const TSuperTable& rows);
// Automatic insertion: 0 when done (or nothing to do without a curve), else the text number of
// CheckSuperDesign; -1 when the table is full.
int AutoInsertRows(TSuperTable& table, const TSuperDesign& d, const TSuperCurve& curve, std::uint8_t pivot);

// Every blank value of a row with a station becomes the value interpolated by station between the
// nearest earlier and later rows where it is set and not blank; without both it is unset.
void InterpolateBlankRows(TSuperTable& table);

// The checks before the table is applied: rows with stations (road condition 79) and all four
// values (80 with the station), no two rows at one station (76 with the earlier station), no
// station going back (77 with the station); a table starting before the road's start or ending
// after its end asks (SuperTextStartsBeforeRoad, SuperTextEndsAfterRoad) whether to go on. Conditions go through the road data's
// condition report, questions through its OK/Cancel confirmation (none set: Cancel).
bool ValidateSuperRows(const TSuperTable& table, double roadStart, double roadEnd);

// The values of the table between row i and row i + 1 at station x (row i alone when i is the
// last row).
struct TSuperValues {
    double left = 1e308, right = 1e308;
    double wideningLeft = 1e308, wideningRight = 1e308;
    std::uint8_t pivot = 0;
    double pivotOffset = 1e308;
};
TSuperValues SuperelevationAtStation(const TSuperTable& table, int i, double x);
// The segment holding station x: the row before the first row from row 2 whose station is at
// least x - 0.001 (row 1 in a table of one row); 0 when x lies outside the rows' stations.
int SuperSegmentAt(const TSuperTable& table, double x);
// The crossfalls (left, right; percent) of an alignment that applies superelevation and the offset
// of one that applies widening (the widening of the offset's side added, the sign kept) at a
// station; crossfalls unset when superelevation is not applied or no row range holds the station.
void ApplySuperelevation(const TSuperTable& table, bool superelevated, bool widened, double& offset, double& left,
                         double& right, double station);
// Advances row to the next row and gives its station with the count and the last row's station;
// past the end or without rows row and last become 0.
void NextSuperRow(const TSuperTable& table, int& row, int& last, double& station, double& lastStation);

// A new empty row with the pivot given after row `after` (0: at the top); false when full.
bool InsertSuperRow(TSuperTable& table, int after, std::uint8_t pivot);
// Removes row n; answers the row to select then (the one before, or the same number; 0 when the
// table is left empty).
int DeleteSuperRow(TSuperTable& table, int n);

// Fills the road data's superelevation entries (the values of an alignment at a station, and the
// interpolated record at a station) from the road model's table.
void InstallSuperelevationServices();
