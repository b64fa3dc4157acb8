#pragma once
// The text pieces the road report writers lay their lines out with: the column tab routine of the
// formatter, the curve kind names, the group headings over column spans and the heading block of
// the volume report built from its column style.
#include "road/reports/ReportGen.h"
#include "road/reports/ValueFormat.h"

#include <cstdio>
#include <string>

// Formatter routine for a letter: its value is a signed 16-bit column; it prints spaces from the
// current output column up to that column (nothing when it is reached, or without a registered
// position record).
void TabToColumn(FormatDirective& record, const FormatArg& value, std::string& out);
// "%" and the letter; the formatter's line break (backslash and "n").
std::string DirectiveText(char letter);
std::string LineEndText();
// The curve kind of a horizontal IP: 0 arc, 1 spiral-arc-spiral, 2 spirals only, else none;
// right-justified in 23 characters.
std::string CurveKindText(int kind);

// Appends a group heading over the span from start to end (characters) of the group line: blanks
// up to the start, then the title between runs of dashes when it is shorter than the span, else
// the title alone; the line is kept to 128 characters.
void PlaceGroupHeading(int start, int end, const std::string& title, std::string& groupLine);

// The heading block of the volume report and the format pieces of its two line kinds.
struct TVolumeHeading {
    bool unitsLine = false;
    std::string groupLine, unitsText, nameLine;
    // By position (0 to 13): the piece of a surface line and of a station line, empty where no
    // column kind sits.
    std::string surfacePieces[14], stationPieces[14];
    // The character span of each group (areas, volumes, cumulative); start -1 when not shown.
    int spanStart[3] = {-1, -1, -1}, spanEnd[3] = {-1, -1, -1};
};
// Builds the block from the column line record (group 1) of the loaded style and the units line
// flag of its title record.
TVolumeHeading BuildVolumeHeading(const TStyleRecord& columns, bool unitsLine);
// The surface line and station line formats of the block.
std::string SurfaceLineFormat(const TVolumeHeading& h);
std::string StationLineFormat(const TVolumeHeading& h);
// Writes the group line, then the name line and, with the units line flag, the units line.
void WriteVolumePageHeader(std::FILE* file, const TVolumeHeading& h);

// The rate cells of the volume report's style (kinds 10 to 14: cut, fill, third, positive net,
// negative net): a rate per volume unit (null when none is set), the use-material flag and
// whether the rate is shown.
struct TRateCell {
    double rate = 1e308;
    bool useMaterial = false;
    bool shown = false;
};
// The totals of a run: the cumulative volumes, the cut priced surface by surface with the
// materials' rates, and the start of the cumulative group's span.
// The cut and fill heads of the volume columns and of the measured pieces.
inline constexpr unsigned VolumeCutText = 8170, VolumeFillText = 8172;

struct TVolumeTotals {
    double cut = 0, pricedCut = 0, fill = 0, third = 0, net = 0;
    int spanStart = -1;
    int gap = 0;  // the column gap of the style
};
// The money totals line under the cumulative columns: for kinds 10 to 13 the priced total when
// its rate is shown, blanks when only its column is shown. defaultRates are the rates of
// "rrptgen.dat" (fill, third, positive net, negative net) that a use-material flag selects.
void WriteVolumeTotals(std::FILE* file, const TVolumeTotals& totals, const TRateCell cells[5],
                       const double defaultRates[4], const bool columnShown[4], int cumulativeWidth,
                       int moneyDecimals);
// A total priced by a rate per display volume unit (null without a rate).
double PricedVolume(double volume, double rate);
