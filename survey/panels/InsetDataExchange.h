#pragma once
// The data exchange functions of the survey record insets: display texts of coded values
// (written only while loading), the observation state combo box, time spans with their end as a
// tip, and two tests of whether a point's coordinates come from an adjustment.
#include "engine/base/tString.h"

class CDataExchange;
class CToolTipCtrl;

// Solution record 0 writes nothing; else the description of the Solution row (empty without one).
void DDX_SolutionText(CDataExchange* pDX, int id, long solutionID);
// The description of type and frequency when both are not 0; else nothing is written.
void DDX_SolutionTypeText(CDataExchange* pDX, int id, int type, int frequency);
// -2, -1 and 0 by their texts; other values as counts.
void DDX_LongText(CDataExchange* pDX, int id, long value);
// The text of a processing mode (survey field type 50); empty for -1 and unknown values.
void DDX_ModeText(CDataExchange* pDX, int id, int mode);
// The text of a field method (survey field type 51); empty for -1 and unknown values.
void DDX_FieldMethodText(CDataExchange* pDX, int id, int method);
void DDX_TwoStateText(CDataExchange* pDX, int id, int value);
void DDX_OneTwoText(CDataExchange* pDX, int id, int value);
// 0 shows the display null text; other values as MFC shows a long.
void DDX_LongOrNull(CDataExchange* pDX, int id, long value);
// Span and start of a time span (seconds since the GPS epoch, 1e308 for none), the end as the
// control's tip; the null text and no tip unless both times are known.
void DDX_TimeSpan(CDataExchange* pDX, int id, CToolTipCtrl* tips, double start, double end);

// A count through the long converter of field type 9; saving stores a negative entry as positive.
void DDX_PositiveLong(CDataExchange* pDX, int id, long& value);
// The observation state combo box of three entries: 0 normal, 1 class 1, 2 disabled (status 1).
// Saving keeps status values other than 0 and 1.
void DDX_ObservationStatus(CDataExchange* pDX, int id, long& status, long& observationClass);

// The description of a Solution row; empty when there is none.
tString SolutionText(long solutionID);
// Whether the sources (the third unless ignored) are all adjustment sources, all adjusted for
// calibration, or all of source type 57.
bool SourcesAreAdjusted(long source1, long source2, long source3, bool ignoreThird);
// Whether the point has grid or local, and global, coordinates that no adjustment gave (rows of
// status 3 never count).
void HasUnadjustedCoordinates(long pointID, bool& gridOrLocal, bool& global);
