/*
 * Lays out two HTML reports of the open road, line by line, through format strings whose
 * directives (%d, %h, %c and so on) carry a width, decimals and justification. WriteReport opens
 * the file, puts a header and footer round the body it is given, and shows the closed file. The
 * directive settings are shared state, so a block sets those it needs, and binds %f as a column
 * tab, before it writes its rows. Records come from the road model; the template listing also
 * moves a shared assignment cursor and puts it back afterwards.
 */
#include "road/reports/AlignmentReport.h"

#include "platform/vcl/SysUtils.h"
#include "road/editor/HorizIPFields.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/Superelevation.h"
#include "road/editor/TemplateAssignments.h"
#include "road/editor/VIPFields.h"
#include "road/reports/HtmlReport.h"
#include "road/reports/ReportText.h"
#include "road/reports/ValueFormat.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/RoadStrings.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unistd.h>
#include <utility>
#include <vector>

namespace alignment_report {

// Stations that differ by no more than this count as the same place; the template listing stops
// when an advance of the cursor moves it no further.
constexpr double StationTol = 0.001;

// A label: the language text with its first letter upper-cased.
std::string Label(unsigned n) { return UpFirstChar(LoadLangString(n)); }
// "(" + the text with its first letter upper-cased + ")".
std::string Qualifier(unsigned n) { return "(" + Label(n) + ")"; }
// The text left-justified in n characters (never cut).
std::string In(const std::string& text, size_t n)
{
    return text.size() >= n ? text : text + std::string(n - text.size(), ' ');
}
std::string RightIn(const std::string& text, size_t n)
{
    return text.size() >= n ? text : std::string(n - text.size(), ' ') + text;
}
// A text centred in n characters (never cut).
std::string CentreIn(const std::string& text, size_t n)
{
    if (text.size() >= n)
        return text;
    const size_t left = (n - text.size()) / 2;
    return std::string(left, ' ') + text + std::string(n - text.size() - left, ' ');
}

void W(std::FILE* f, const std::string& format, const FormatArgs& args = {}) { WriteFormatted(f, format, args); }
void Text(std::FILE* f, const std::string& text) { W(f, XmpLiteral(text)); }
void Breaks(std::FILE* f, int n = 1)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\\n";
    W(f, s);
}
// Moves to a column by way of %f, so BindTab() must have run since the directives were last freed.
// The argument is a 16-bit integer, the same type WriteTemplateStationRows passes for its own %f.
void Tab(std::FILE* f, int column)
{
    const std::int16_t c = static_cast<std::int16_t>(column);
    W(f, "%f", {ArgRef(c)});
}
void BindTab()
{
    FormatDirective f;
    GetDirective('f', f);
    f.Formatter = TabToColumn;
    SetDirective('f', f);
}
// A directive's width (-1 kept), decimals (-1 kept), justification (-1 kept) and units flag (-1 kept).
void Set(char letter, int width, int decimals, int justify = -1, int units = -1)
{
    // The width and the decimals are stored by one call, so a kept one has to be read back first
    // and passed in again. For example, Set('d', -1, 3, -1, 0) keeps the width, sets 3 decimals,
    // leaves the justification alone and turns the units off.
    FormatDirective current;
    if (decimals < 0 && GetDirective(letter, current))
        decimals = current.Decimals;
    if (width < 0 && GetDirective(letter, current))
        width = current.Width;
    SetDirectiveWidth(letter, width, decimals);
    if (justify >= 0)
        SetDirectiveJustify(letter, justify);
    if (units >= 0)
        SetDirectiveUnits(letter, units != 0);
}

// A labelled value: the text left-justified in 25, then the value.
// (Values are taken by copy: the packed record fields they come from are not aligned.)
void Value(std::FILE* f, const std::string& text, char letter, double value)
{
    // With %d at 11 wide a label and value take 25 + 11 = 36 characters, which leaves room for a
    // second pair tabbed to column 40. A label over 25 characters is not cut and eats into that
    // room.
    W(f, XmpLiteral(In(text, 25)) + "%" + std::string(1, letter), {ArgRef(value)});
}

struct TCoord {
    double v[3];
};
// Plan points carry no height, so the third value is RoadNull.
TCoord Coord(const TRecPoint& p) { return {{p.north, p.east, RoadNull}}; }

// The formatter's column counter for one report, and its directives as fresh as the program's.
struct TCountGuard {
    OutputPosition position;
    TCountGuard()
    {
        // Directives are freed at both ends, so widths set earlier do not affect this report and
        // its own do not leak into later output.
        FreeFormatDirectives();
        BeginOutputCount(position);
    }
    ~TCountGuard()
    {
        EndOutputCount();
        FreeFormatDirectives();
    }
};

// Runs a report body into the named file and shows it.
template <class Body> bool WriteReport(const std::string& name, const std::string& title, Body body)
{
    if (name.empty()) {
        ErrorBox(FormatLangMessage(LoadLangString(ReportNotWrittenText), {title}, true));
        return false;
    }
    TReportFile out;
    if (!out.Open(name)) {
        ErrorBox(FormatLangMessage(LoadLangString(ReportNotWrittenText), {name}, true));
        return false;
    }
    try {
        // The guard lives inside the try block: the count has ended and the directives are freed
        // before the file is closed, and before the handler shows its message.
        TCountGuard count;
        WriteHtmlReportHeader(out.file, title);
        body(out.file);
        WriteHtmlReportFooter(out.file);
    } catch (const std::exception&) {
        ErrorBox(FormatLangMessage(LoadLangString(ReportNotWrittenText), {name}, true));
        return false;
    }
    if (!out.Close()) {
        ErrorBox(FormatLangMessage(LoadLangString(ReportNotWrittenText), {name}, true));
        return false;
    }
    // The file is complete and closed by now; the result from here on tells whether it could be
    // shown.
    return OpenReportFile(name);
}

// *** The horizontal IP block.

void IPBlockDirectives()
{
    // Run for each IP, not once per report: WriteIPBlock changes the justification of 'i' part way
    // down, and the next block's number needs it back at 0.
    Set('c', 15, 3);
    Set('h', 15, 3);
    Set('d', 11, 3, -1, 0);
    Set('g', 11, 6, 0);
    Set('a', 11, 0, 1);
    Set('i', 0, -1, 0);
    Set('r', 11, 3);
    BindTab();
}

void PointRow(std::FILE* f, const std::string& text, const TRecPoint& p, const double* station)
{
    const TCoord c = Coord(p);
    Text(f, "    " + text);
    Tab(f, 25);
    W(f, "%c", {ArgRef(c.v)});
    if (station) {
        Tab(f, 55);
        W(f, "%h", {ArgRef(*station)});
    }
    Breaks(f);
}

// Writes one IP as a labelled block. The value of kind decides what appears: up to 2 gives radius
// and tangents, 1 and 2 add the spirals, 0 and 1 add the arc, and up to 3 gives the deflection. So
// kind 0 shows no spiral values, kind 2 no arc, and the two ends of the alignment, forced to 4, no
// curve values at all.
void WriteIPBlock(std::FILE* f, const HorizIPRecord& r, const HorizIPRecord* next)
{
    IPBlockDirectives();
    int kind = r.curveType;
    // Tested before the start of the alignment, so a lone record is headed as the last one.
    if (!next) {
        Text(f, "  " + Label(3934));
        kind = 4;
    } else if (r.prev == 0) {
        Text(f, "  " + Label(3933));
        kind = 4;
    } else {
        const std::int16_t number = r.sequence;
        W(f, XmpLiteral("  " + Label(8768) + "  ") + "%i", {ArgRef(number)});
        Text(f, "  " + In(Label(2574), 15) + CurveKindText(kind));
    }
    Breaks(f);
    SetDirectiveJustify('i', 1);
    const std::int32_t second = HIPGet<std::int32_t>(r, hipfield::EntityId);
    if (second != 0) {
        const std::int16_t number = HIPGet<std::int16_t>(r, hipfield::EntityId);
        W(f, XmpLiteral(In("  " + UpperStr(LoadLangString(5701)) + " " + LowerStr(LoadLangString(1926)), 25)) + "%i\\n",
          {ArgRef(number)});
    }
    if (kind <= 2) {
        Value(f, "  " + Label(2551), 'd', r.radius);
        Breaks(f);
        Value(f, "  " + Label(2552) + " " + Qualifier(2556), 'd', r.entryTangent);
        Tab(f, 40);
        Value(f, Label(2552) + " " + Qualifier(5663), 'd', r.exitTangent);
        Breaks(f);
        if (kind >= 1) {
            Value(f, "  " + Label(8769) + " " + Qualifier(2556), 'd', r.entrySpiral);
            Tab(f, 40);
            Value(f, Label(8769) + " " + Qualifier(5663), 'd', r.exitSpiral);
        }
        // Stands outside the if: it ends the spiral line, and for kind 0 it leaves a blank line in
        // that place.
        Breaks(f);
        if (kind <= 1) {
            Value(f, "  " + Label(4569), 'd', r.arcLength);
            Breaks(f);
        }
    }
    if (kind <= 3) {
        Value(f, "  " + Label(5958), 'a', r.deflection);
        Breaks(f);
    }
    Breaks(f);
    const bool eastFirst = GetEastBeforeNorth();
    Text(f, "    " + Label(2572));
    Tab(f, 33);
    Text(f, Label(eastFirst ? 3476 : 3477));
    Tab(f, 49);
    Text(f, Label(eastFirst ? 3477 : 3476));
    Tab(f, 63);
    Text(f, Label(973));
    Breaks(f);
    // A local copy, since PointRow takes a pointer and the field in the packed record may not be
    // aligned.
    const double station = r.middleStation;
    // The IP's own station is printed only when kind is 3 or 4; with a curve, the stations stand
    // beside the curve points below.
    PointRow(f, Label(5666), TRecPoint{r.north, r.east}, kind >= 3 ? &station : nullptr);
    if (kind <= 2) {
        const double ts = static_cast<double>(IPElementStation(r, 0)), sc = static_cast<double>(IPElementStation(r, 1));
        const double cs = static_cast<double>(IPElementStation(r, 2)), st = static_cast<double>(IPElementStation(r, 3));
        if (kind >= 1)
            PointRow(f, Label(3232) + " " + Qualifier(2556), r.ts, &ts);
        if (kind <= 1) {
            PointRow(f, Label(5669), r.sc, &sc);
            PointRow(f, Label(3641), r.cs, &cs);
        }
        if (kind >= 1)
            PointRow(f, Label(3232) + " " + Qualifier(5663), r.st, &st);
        if (kind <= 1)
            PointRow(f, Label(4499), r.centre, nullptr);
    }
    if (next) {
        Breaks(f);
        Value(f, "  " + Label(3684), 'e', r.exitBearing);
        Tab(f, 40);
        // Measured from the end of this curve to the start of the next one, so it is the length of
        // the straight between them and not the IP to IP distance.
        const double distance = static_cast<double>(PointDistance(ToPlane(r.st), ToPlane(next->ts)));
        Value(f, Label(4500), 'd', distance);
        Breaks(f);
    }
    Breaks(f, 2);
}

// *** The element rows.

constexpr int ElementColumns[] = {8, 20, 32, 44, 54, 64, 75};

void ElementDirectives()
{
    Set('c', 11, -1);
    Set('h', 10, 3);
    Set('d', -1, 3, -1, 0);
    Set('e', 11, -1, 1);
    SetDirectiveJustify('a', 1);
    BindTab();
}

// One element row: its label, start coordinates, and the values at their columns (null: none).
void ElementRow(std::FILE* f, unsigned label, const TRecPoint& at, const double* direction, const double* radius,
                const double* length, const double* angle, double station)
{
    const TCoord c = Coord(at);
    Text(f, Label(label));
    Tab(f, ElementColumns[0]);
    W(f, "%c", {ArgRef(c.v)});
    if (direction) {
        // Column index 1 is passed over because the single %c at index 0 covers both coordinates;
        // only the headings tab to it.
        Tab(f, ElementColumns[2]);
        W(f, "%e", {ArgRef(*direction)});
    }
    if (radius) {
        Tab(f, ElementColumns[3]);
        W(f, "%d", {ArgRef(*radius)});
    }
    if (length) {
        Tab(f, ElementColumns[4]);
        W(f, "%d", {ArgRef(*length)});
    }
    if (angle) {
        Tab(f, ElementColumns[5]);
        W(f, "%a", {ArgRef(*angle)});
    }
    Tab(f, ElementColumns[6]);
    W(f, "%h\\n", {ArgRef(station)});
}

// Turns one record into rows. The first record gives the headings and the starting point; later
// ones give the straight from the previous curve, then entry spiral, arc and exit spiral in travel
// order, leaving out those that are absent.
void WriteElementRows(std::FILE* f, const HorizIPRecord& r, const HorizIPRecord* previous)
{
    ElementDirectives();
    if (r.prev == 0 || !previous) {
        const bool eastFirst = GetEastBeforeNorth();
        const std::pair<unsigned, int> heads[] = {{20278, 7},  {eastFirst ? 20279u : 20280u, 12},
                                                  {eastFirst ? 20280u : 20279u, 12}, {20281, 12},
                                                  {20053, 10}, {20282, 10}, {23128, 11}, {22045, 11}};
        for (size_t i = 0; i < std::size(heads); ++i) {
            // The first heading starts at the line's edge, so heading i uses column i - 1: heading
            // 1 goes to column 8 and heading 7 to column 75.
            if (i > 0)
                Tab(f, ElementColumns[i - 1]);
            Text(f, CentreIn(Label(heads[i].first), static_cast<size_t>(heads[i].second)));
        }
        Breaks(f);
        ElementRow(f, 20284, TRecPoint{r.north, r.east}, nullptr, nullptr, nullptr, nullptr, r.middleStation);
        return;
    }
    // Each element's row gives its end point and end station: a straight up to the next IP, or,
    // before a curve, up to its first tangent point; then the curve's spirals and arc.
    const bool curve = r.curveType <= 2 && r.next != 0;
    const TRecPoint from = previous->st;
    const TRecPoint lineEnd = curve ? r.ts : TRecPoint{r.north, r.east};
    const double distance = static_cast<double>(PointDistance(ToPlane(from), ToPlane(lineEnd)));
    // A curve that begins within 0.0005 of the previous curve's end gets no straight row, as there
    // is practically no line between them. Without a curve the row is written at any length, so
    // the record still has its line.
    if (!curve || distance > 0.0005) {
        // With east as the first argument the angle is measured clockwise from north: 10 east and
        // 0 north gives pi/2, due east. atan2 can return a negative angle, hence NormaliseBearing.
        const double direction = static_cast<double>(
            NormaliseBearing(std::atan2(static_cast<long double>(lineEnd.east) - from.east,
                                        static_cast<long double>(lineEnd.north) - from.north)));
        const double station = curve ? static_cast<double>(IPElementStation(r, 0)) : r.middleStation;
        ElementRow(f, 20287, lineEnd, &direction, nullptr, &distance, nullptr, station);
    }
    if (!curve)
        return;
    // The sign of the deflection goes onto the radius and the angle. With a deflection below zero,
    // radius 200 and arc 50 are passed on as radius -200 and an angle of -(50 / 200) = -0.25
    // radians.
    const double turn = r.deflection < 0 ? -1.0 : 1.0;
    if (r.entrySpiral > 0) {
        const double station = static_cast<double>(IPElementStation(r, 1));
        const double length = r.entrySpiral;
        ElementRow(f, 20286, r.sc, nullptr, nullptr, &length, nullptr, station);
    }
    if (r.curveType <= 1) {
        const double radius = r.radius * turn;
        const double angle = r.radius != 0 ? r.arcLength / r.radius * turn : 0.0;
        const double station = static_cast<double>(IPElementStation(r, 2));
        const double length = r.arcLength;
        ElementRow(f, 20285, r.cs, nullptr, &radius, &length, &angle, station);
    }
    if (r.exitSpiral > 0) {
        const double station = static_cast<double>(IPElementStation(r, 3));
        const double length = r.exitSpiral;
        ElementRow(f, 20286, r.st, nullptr, nullptr, &length, nullptr, station);
    }
}

// *** The vertical block.

void WriteVerticalBlock(std::FILE* f, const VertIPRecord& r, bool hasNext, bool hasPrevious, std::int16_t number)
{
    Set('h', 15, -1);
    Set('g', 10, 6, 0);
    Set('d', 10, 3, -1, 0);
    Set('i', 0, -1, 0);
    BindTab();
    int kind = r.curveType;
    if (!hasNext) {
        Text(f, "  " + Label(8770));
        kind = 4;
    } else if (!hasPrevious) {
        Text(f, "  " + Label(8771));
        kind = 4;
    } else {
        W(f, XmpLiteral("  " + Label(8772) + " ") + "%i", {ArgRef(number)});
    }
    Breaks(f);
    const bool crest = IsCrestCurve(r);
    if (kind != 4) {
        if (crest)
            Text(f, In("  " + Label(2574), 14) + Label(3073));
        else
            Text(f, In("  " + Label(2574), 15) + Label(3074));
        Breaks(f);
        const double length = r.evcChainage - r.bvcChainage;
        switch (kind) {
        case 0:
            Text(f, "  " + Label(8773));
            Breaks(f);
            Value(f, "  " + Label(4500), 'd', length);
            break;
        case 1:
            Text(f, "  " + Label(8774));
            Breaks(f);
            Value(f, "  " + Label(9006), 'd', r.length1);
            Tab(f, 40);
            Value(f, Label(9007), 'd', r.length2);
            break;
        case 2:
            Text(f, "  " + Label(8646));
            Breaks(f);
            Value(f, "  " + Label(2551), 'd', r.radius);
            Tab(f, 40);
            Value(f, Label(4500), 'd', length);
            break;
        default: Text(f, "  " + Label(365)); break;
        }
        Breaks(f);
    }
    Value(f, "  " + Label(7211), 'g', r.gradeIn);
    Tab(f, 40);
    Value(f, Label(7212), 'g', r.gradeOut);
    Breaks(f, 2);
    Text(f, "      " + Label(2572));
    Tab(f, 25);
    Text(f, Label(973));
    Tab(f, 38);
    Text(f, Label(1173));
    Breaks(f);
    auto row = [f](const std::string& text, double station, double level) {
        W(f, XmpLiteral(In(text, 20)) + "%h%d\\n", {ArgRef(station), ArgRef(level)});
    };
    row(UpperStr(LoadLangString(8693)) + " " + LoadLangString(1926), r.chainage, r.level);
    if (kind <= 2) {
        row(Label(9011), r.bvcChainage, r.bvcLevel);
        // The test below needs grades of opposite sign: 3 in and -2 out give -6 and a row, while 0
        // in gives 0 and no row. The point must also lie strictly inside the curve; one at either
        // end would repeat that end's row.
        const double turning = VIPGet<double>(r, vipfield::TurningStation);
        const double turningLevel = VIPGet<double>(r, vipfield::TurningLevel);
        // A curve has a high or low point where its grades change sign.
        if (r.gradeIn * r.gradeOut < 0 && turning != RoadNull && turning > r.bvcChainage &&
            turning < r.evcChainage)
            row(Label(crest ? 3073 : 3074), turning, turningLevel);
        row(Label(9012), r.evcChainage, r.evcLevel);
    }
    Breaks(f, 2);
}

}  // namespace alignment_report


std::string AlignmentReportFileName()
{
    using namespace alignment_report;
    // An empty folder gives an empty name, which WriteReport answers with its error box. The
    // folder is joined without a separator, so it has to end with one.
    const std::string folder = GetRoadReportDir();
    return folder.empty() ? std::string() : folder + SafeFileName(RoadModel().roadName + "-Alignment.htm");
}

std::string StationReportFileName()
{
    using namespace alignment_report;
    const std::string folder = GetRoadReportDir();
    return folder.empty() ? std::string() : folder + SafeFileName(RoadModel().roadName + "-Station.htm");
}

void WriteHorizontalRecord(std::FILE* file, const HorizIPRecord& record, const HorizIPRecord* next, bool ipMode)
{
    using namespace alignment_report;
    if (ipMode) {
        WriteIPBlock(file, record, next);
        return;
    }
    // The element rows of a record start from the previous record's curve end.
    HorizIPRecord previous{};
    // If the previous record cannot be read, a null goes on and WriteElementRows falls back to
    // headings and a starting point.
    const bool havePrevious = record.prev != 0 && ReadIPRecord(RoadModel().alignmentTable, record.prev, previous);
    // Worked on as a copy with next cleared at the end of the alignment: WriteElementRows lays out
    // a curve only where next is set, so the last record always ends in a straight.
    HorizIPRecord r = record;
    if (!next)
        r.next = 0;
    WriteElementRows(file, r, havePrevious ? &previous : nullptr);
}

namespace alignment_report {

// The table of an alignment defined from the master alignment (its elements are offsets between
// two master stations): the title with the alignment's name; a heading of the stations, the
// offsets and, for an alignment with heights, the grade values by its grade mode, each start and
// end, then the name column; a row per element with its two stations, its two offsets and its
// two grade values.
void WriteOffsetAlignmentTable(std::FILE* file, int entry)
{
    const TRoadModel& m = RoadModel();
    Set('s', 20, -1);
    Set('r', 9, 3);
    Set('h', 11, 3);
    Set('d', 9, -1, -1, 0);
    BindTab();
    Text(file, LoadLangString(OffsetAlignmentTitleText) + " " + StringNameOf(entry));
    Breaks(file, 2);
    // Below -49 the table has no grade value heading, and the name heading moves from column 65 to
    // column 43.
    const int code = StringEntry(entry).verticalRef;
    const std::string pair = " " + Label(OffsetStartEndText);
    Tab(file, 5);
    Text(file, Label(973) + pair);
    Tab(file, 25);
    Text(file, Label(1296) + pair);
    Tab(file, 43);
    if (code < -49) {
        Text(file, Label(8189));
    } else {
        const int mode = StringRecord(entry)[StringGradeMode];
        Text(file, Label(mode == 1 ? 8639u : mode == 2 ? 8355u : 9015u) + pair);
        Tab(file, 65);
        Text(file, Label(8189));
    }
    Breaks(file);
    // Follows the next links until 0. The step limit ends the walk even if the links form a loop.
    for (int n = m.ipChains[entry].first, steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
        DependentElementRecord e{};
        PagedArrayGet(m.alignmentTable, n, &e);
        const double s1 = e.start.station, s2 = e.end.station, o1 = e.startOffset, o2 = e.endOffset;
        const double v1 = e.startValue, v2 = e.endValue;
        Tab(file, 5);
        W(file, "%h%h", {ArgRef(s1), ArgRef(s2)});
        Tab(file, 25);
        W(file, "%d%d", {ArgRef(o1), ArgRef(o2)});
        Tab(file, 43);
        W(file, "%r%r", {ArgRef(v1), ArgRef(v2)});
        Breaks(file);
        n = e.next;
    }
    Breaks(file);
}

}  // namespace alignment_report

void WriteAlignmentSection(std::FILE* file, int entry, bool horizontal)
{
    using namespace alignment_report;
    // An entry outside the table writes nothing, not even a title.
    if (entry < 0 || entry >= AlignmentCount)
        return;
    const TRoadModel& m = RoadModel();
    // An alignment defined from the master has offset elements, not IPs of its own.
    if (horizontal && entry > 0 && StringEntry(entry).used && StringEntry(entry).type == 1) {
        WriteOffsetAlignmentTable(file, entry);
        return;
    }
    if (horizontal) {
        WriteHtmlSectionTitle(file, LoadLangString(HorizontalTitleText));
        const std::vector<HorizIPRecord> chain = AlignmentChain<HorizIPRecord>(m.ipChains[entry].first);
        const bool ipMode = RoadEditState().ipPageFlag;
        for (size_t i = 0; i < chain.size(); ++i)
            WriteHorizontalRecord(file, chain[i], i + 1 < chain.size() ? &chain[i + 1] : nullptr, ipMode);
        // IP blocks end with their own blank lines; element rows do not, so the gap is added once
        // after the last.
        if (!ipMode)
            Breaks(file, 2);
        return;
    }
    WriteHtmlSectionTitle(file, LoadLangString(VerticalTitleText));
    const std::vector<VertIPRecord> chain = AlignmentChain<VertIPRecord>(m.verticalChains[entry].first);
    if (chain.empty()) {
        Text(file, LoadLangString(NoRecordsText));
        Breaks(file, 2);
        return;
    }
    // The position in the chain serves as the IP number: the first record is 0, though its heading
    // shows a fixed label instead, and the second is 1.
    for (size_t i = 0; i < chain.size(); ++i)
        WriteVerticalBlock(file, chain[i], i + 1 < chain.size(), i > 0, static_cast<std::int16_t>(i));
}

void WriteSuperelevationSection(std::FILE* file)
{
    using namespace alignment_report;
    WriteHtmlSectionTitle(file, LoadLangString(SuperelevationTitleText));
    const TSuperTable rows = LoadSuperTable();
    if (rows.empty()) {
        Text(file, LoadLangString(NoRecordsText));
        Breaks(file, 2);
        return;
    }
    Set('h', 11, 3);
    Set('r', 10, -1);
    Set('d', 11, -1, -1, 0);
    Set('i', 0, -1);
    BindTab();
    Tab(file, 16);
    Text(file, CentreIn(LoadLangString(9095), 18));
    Tab(file, 39);
    Text(file, CentreIn(LoadLangString(9103), 18));
    Breaks(file);
    Text(file, "  " + Label(973));
    const std::pair<int, unsigned> heads[] = {{16, 23099}, {27, 23100}, {39, 23099}, {50, 23100}, {62, 8257}};
    for (const auto& h : heads) {
        Tab(file, h.first);
        Text(file, Label(h.second));
    }
    Breaks(file);
    for (const SuperelevationRecord& r : rows) {
        const double values[] = {r.station, r.superLeft, r.superRight, r.wideningLeft, r.wideningRight, r.pivotValue};
        // The backslash before a percent sign makes it a printed one, so the string has five
        // directives for its five arguments, with a percent sign after each of the two
        // superelevation values.
        W(file, "%h%r\\%%r\\%%d%d",
          {ArgRef(values[0]), ArgRef(values[1]), ArgRef(values[2]), ArgRef(values[3]), ArgRef(values[4])});
        // Codes 0 to 2 print a fixed label, 1 and 2 sharing the two side headings above; 3 prints
        // the stored pivot value, and another code the null text.
        switch (r.pivotCode) {
        case 0: Text(file, RightIn(Label(8475), 12)); break;
        case 1: Text(file, RightIn(Label(23099), 12)); break;
        case 2: Text(file, RightIn(Label(23100), 12)); break;
        case 3: W(file, "%d", {ArgRef(values[5])}); break;
        default: Text(file, RightIn(NullValueText(), 12)); break;
        }
        Breaks(file);
    }
    Breaks(file, 2);
}

void WriteTemplateHeading(std::FILE* file)
{
    using namespace alignment_report;
    // Three columns of 20 match the station rows, where %f moves to column 20 and %s is set 20
    // wide.
    Text(file, In(Label(22045), 20) + In(Label(9026), 20) + In(Label(9027), 20));
    Breaks(file);
}

void WriteTemplateStationRows(std::FILE* file, double station)
{
    using namespace alignment_report;
    Set('s', 20, -1);
    Set('h', 11, -1);
    BindTab();
    const TRoadModel& m = RoadModel();
    const std::int16_t column = 20;
    // Every alignment in use gets a row, even with no assignment at this station; its two names
    // then stay empty and print as text 22931.
    for (int entry = 0; entry < AlignmentCount; ++entry) {
        if (!StringEntry(entry).used)
            continue;
        std::string names[2];
        int n = 0;
        if (FindAssignmentAt(entry, n, station)) {
            TemplateChangeRecord rec{};
            TableRecordGet(m.templateChanges, n, &rec);
            names[0] = AssignmentTemplate(rec, LeftSide);
            names[1] = AssignmentTemplate(rec, RightSide);
        }
        for (std::string& name : names) {
            if (name.empty())
                name = LoadLangString(22931);
            else if (name == "*")
                name = LoadLangString(23053);
            name = XmpSafe(name);
        }
        W(file, "%h%f%s%s\\n", {ArgRef(station), ArgRef(column), ArgRef(names[0]), ArgRef(names[1])});
    }
    Breaks(file);
}

bool WriteAlignmentReport()
{
    using namespace alignment_report;
    return WriteReport(AlignmentReportFileName(), LoadLangString(AlignmentReportTitleText), [](std::FILE* f) {
        WriteAlignmentSection(f, 0, true);
        WriteAlignmentSection(f, 0, false);
        WriteHtmlSectionTitle(f, LoadLangString(TemplatesTitleText));
        WriteTemplateHeading(f);
        TRoadModel& m = RoadModel();
        const double start = m.masterStart;
        double station = start;
        // Visits the stations in the order the cursor gives them. The step limit keeps the loop
        // finite should the cursor go on changing without reaching an end.
        for (int steps = 0; steps <= AlignmentRecords * AlignmentCount; ++steps) {
            PositionAssignmentsAt(station);
            bool any = false;
            for (int entry = 0; entry < AlignmentCount && !any; ++entry) {
                int n = 0;
                any = StringEntry(entry).used && FindAssignmentAt(entry, n, station);
            }
            if (any)
                WriteTemplateStationRows(f, station);
            // The cursor is read after the advance; if it moved by 0.001 or less, the listing is
            // over. From 100, a cursor at 100.0005 stops the loop and one at 120 carries on.
            AdvanceToNextAssignment();
            const TAssignmentCursor c = AssignmentCursor();
            if (std::fabs(c.station - station) <= StationTol)
                break;
            station = c.station;
            // Kind 6 ends the walk. The loop will not come round again, so the rows of this last
            // station are written here, after the cursor is placed on it.
            if (c.kind == 6) {
                PositionAssignmentsAt(station);
                for (int entry = 0; entry < AlignmentCount; ++entry) {
                    int n = 0;
                    if (StringEntry(entry).used && FindAssignmentAt(entry, n, station)) {
                        WriteTemplateStationRows(f, station);
                        break;
                    }
                }
                break;
            }
        }
        // The walk has moved the shared cursor, so it goes back to the master start.
        PositionAssignmentsAt(start);
        WriteSuperelevationSection(f);
    });
}

bool WriteStationReport()
{
    using namespace alignment_report;
    return WriteReport(StationReportFileName(), LoadLangString(StationReportTitleText), [](std::FILE* f) {
        Set('d', 12, -1, 0, 1);
        Set('g', 12, 2, 1);
        Set('h', 11, 3);
        WriteHtmlRule(f);
        const double station = SectionDisplayStation();
        W(f, XmpLiteral(Label(23183)) + "%h\\n\\n", {ArgRef(station)});
        Text(f, CentreIn(LoadLangString(20014), 25) + CentreIn(LoadLangString(20050), 25) +
                    CentreIn(LoadLangString(23184), 12) + "    " + LoadLangString(2101));
        Breaks(f, 2);
        // Left of the centre line from the centre outward first, then the rest from left to right.
        const int last = SectionDisplayCount();
        std::vector<TSectionDisplayEntry> negative, rest;
        // Entries are numbered from 1, and one that cannot be fetched is left out.
        for (int n = 1; n <= last; ++n) {
            TSectionDisplayEntry e;
            if (GetSectionDisplayEntry(n, e))
                (e.point.offset < 0 ? negative : rest).push_back(e);
        }
        auto byOffset = [](const TSectionDisplayEntry& a, const TSectionDisplayEntry& b) {
            return a.point.offset < b.point.offset;
        };
        // Swapped arguments sort downwards, nearest the centre first: offsets -8, 5, -2, 0 come
        // out as -2, -8, 0, 5 once the two lists are joined. The stable sort keeps points at equal
        // offset in display order.
        std::stable_sort(negative.begin(), negative.end(),
                         [&](const TSectionDisplayEntry& a, const TSectionDisplayEntry& b) { return byOffset(b, a); });
        std::stable_sort(rest.begin(), rest.end(), byOffset);
        negative.insert(negative.end(), rest.begin(), rest.end());
        for (const TSectionDisplayEntry& e : negative) {
            const std::string code = XmpSafe(e.name);
            W(f, "%d%d%g    %s\\n", {ArgRef(e.point.offset), ArgRef(e.point.level), ArgRef(e.grade), ArgRef(code)});
        }
    });
}
