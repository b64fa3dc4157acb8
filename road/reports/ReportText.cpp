/*
 * Turns a volume column style into heading lines and format pieces, and prices the totals printed
 * below the columns. BuildVolumeHeading comes first; the two line format builders and the page
 * header writer read the block it returns. The totals are lined up under the cumulative columns by
 * the span start and gap the caller passes along. Small helpers supply column tabs, curve names
 * and group headings.
 */
#include "road/reports/ReportText.h"

#include "platform/vcl/SysUtils.h"
#include "road/reports/HtmlReport.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/StrFuncs.h"

namespace report_text {

constexpr size_t GroupLineRoom = 128;

// The index of a row in the table is its column kind, so row 0 is a filler that BuildVolumeHeading
// skips.
struct TKind {
    char letter;
    unsigned heading;
    int group;         // -1 none, 0 areas, 1 volumes, 2 cumulative
    bool onSurfaceLine;
    int unit;          // 0 distance, 1 none, 2 area, 3 volume
};

// Column kinds 1 to 13.
const TKind Kinds[14] = {
    {0, 0, -1, false, 1},          {'h', 12501, -1, true, 0}, {'d', 4538, -1, true, 0}, {'s', 9084, -1, true, 1},
    {'q', VolumeCutText, 0, true, 2},    {'q', VolumeFillText, 0, true, 2}, {'v', VolumeCutText, 1, true, 3}, {'v', VolumeFillText, 1, true, 3},
    {'v', 8323, 1, true, 3},       {'v', 4278, 1, false, 3},    {'x', VolumeCutText, 2, false, 3}, {'x', VolumeFillText, 2, false, 3},
    {'x', 8323, 2, false, 3},      {'x', 4278, 2, false, 3},
};

std::string UnitOf(int unit)
{
    switch (unit) {
    case 0: return DistanceUnitText();
    case 2: return AreaUnitText();
    case 3: return VolumeUnitText();
    default: return std::string();
    }
}

// Returns text of the given width, padded on the left or cut, so that heading and unit texts stay
// over their columns.
std::string RightIn(const std::string& text, int width)
{
    return static_cast<int>(text.size()) >= width ? TruncStr(text, width) : PadLeft(text, width);
}

// Throws when there is no file or the write comes up short, so a full disk ends the report instead
// of cutting it silently.
void Line(std::FILE* file, const std::string& text)
{
    const std::string line = XmpSafe(text) + "\r\n";
    if (!file || std::fwrite(line.data(), 1, line.size(), file) != line.size())
        throw EInOutError(RuntimeErrorText(101));
}

} // namespace report_text

void TabToColumn(FormatDirective&, const FormatArg& value, std::string& out)
{
    const int column = DirectiveStartColumn();
    const int target = ArgInteger(value);
    if (column >= 0 && target > column)
        out.append(static_cast<size_t>(target - column), ' ');
}

std::string DirectiveText(char letter) { return std::string("%") + letter; }

std::string LineEndText() { return "\\n"; }

std::string CurveKindText(int kind)
{
    std::string text;
    switch (kind) {
    case 0: text = LoadLangString(20016); break;
    case 1: text = LoadLangString(20017); break;
    case 2: text = LoadLangString(20289); break;
    default: text = UpFirstChar(LoadLangString(365)); break;
    }
    return text.size() >= 23 ? text : PadLeft(text, 23);
}

void PlaceGroupHeading(int start, int end, const std::string& title, std::string& groupLine)
{
    if (start > static_cast<int>(groupLine.size()))
        groupLine.append(static_cast<size_t>(start) - groupLine.size(), ' ');
    const int length = static_cast<int>(title.size());
    if (length < end - start) {
        // The 3 counts the blanks around the title and the dashes: a title of 5 characters in a
        // span of 30 gets (30 - 8) / 2 = 11 dashes on each side and fills the span exactly. A
        // negative count is raised to 0, since as a string length it would become huge.
        int n = (end - start - (length + 3)) / 2;
        if (n < 0)
            n = 0;
        const std::string dashes(static_cast<size_t>(n), '-');
        groupLine += " " + dashes + " " + title + " " + dashes;
    } else {
        groupLine += title;
    }
    if (groupLine.size() > report_text::GroupLineRoom)
        groupLine = TruncStr(groupLine, static_cast<int>(report_text::GroupLineRoom));
}

TVolumeHeading BuildVolumeHeading(const TStyleRecord& columns, bool unitsLine)
{
    using report_text::Kinds;
    TVolumeHeading h;
    h.unitsLine = unitsLine;
    const int gapWidth = columns[3];
    const std::string gap(static_cast<size_t>(gapWidth), ' ');
    for (int kind = 1; kind <= 13; ++kind) {
        const int position = columns[static_cast<size_t>(2 + 4 * kind)];
        const int width = columns[static_cast<size_t>(3 + 4 * kind)];
        const bool shown = columns[static_cast<size_t>(62 + kind)] != 0;
        // The piece arrays have 14 entries, so a larger position is skipped before it can index
        // past them.
        if (position > 13)
            continue;
        const std::string piece = DirectiveField(Kinds[kind].letter, gapWidth);
        const size_t p = static_cast<size_t>(position);
        h.stationPieces[p] = shown ? piece : "%@";
        // A kind beyond position 7 is printed on station lines only.
        if (position <= 7)
            h.surfacePieces[p] = shown && Kinds[kind].onSurfaceLine ? piece : "%@";
        if (!shown)
            continue;
        // A span runs from the first shown kind of a group to the last, without the trailing gap.
        // In the default style, with gap 2, kind 1 fills 10 characters; kinds 6, 7 and 9 then give
        // the volumes the span 10 to 38, and kind 13 gives the cumulative group 40 to 50.
        const int before = static_cast<int>(h.nameLine.size());
        h.nameLine += report_text::RightIn(UpFirstChar(LoadLangString(Kinds[kind].heading)), width) + gap;
        h.unitsText += report_text::RightIn(report_text::UnitOf(Kinds[kind].unit), width) + gap;
        const int group = Kinds[kind].group;
        if (group >= 0) {
            if (h.spanStart[group] < 0)
                h.spanStart[group] = before;
            h.spanEnd[group] = static_cast<int>(h.nameLine.size()) - gapWidth;
        }
    }
    const std::string titles[3] = {LoadLangString(5925), UpFirstChar(LoadLangString(3260)),
                                   UpFirstChar(LoadLangString(9311))};
    // PlaceGroupHeading only appends to the line, so the groups have to come in order from left to
    // right.
    for (int g = 0; g < 3; ++g)
        if (h.spanStart[g] >= 0)
            PlaceGroupHeading(h.spanStart[g], h.spanEnd[g], titles[g], h.groupLine);
    return h;
}

std::string SurfaceLineFormat(const TVolumeHeading& h)
{
    std::string format;
    for (int p = 0; p <= 7; ++p)
        format += h.surfacePieces[p];
    return format + LineEndText();
}

std::string StationLineFormat(const TVolumeHeading& h)
{
    std::string format;
    for (const std::string& piece : h.stationPieces)
        format += piece;
    return format + LineEndText();
}

void WriteVolumePageHeader(std::FILE* file, const TVolumeHeading& h)
{
    report_text::Line(file, h.groupLine);
    report_text::Line(file, h.nameLine);
    if (h.unitsLine)
        report_text::Line(file, h.unitsText);
    report_text::Line(file, std::string());
}

double PricedVolume(double volume, double rate)
{
    // If either value is null the price is null too, so the mark for no value never enters the
    // product.
    if (IsRoadNull(rate) || IsRoadNull(volume))
        return RoadNull;
    return static_cast<double>(CurrentVolumeFactor() * volume * rate);
}

void WriteVolumeTotals(std::FILE* file, const TVolumeTotals& totals, const TRateCell cells[5],
                       const double defaultRates[4], const bool columnShown[4], int cumulativeWidth,
                       int moneyDecimals)
{
    if (totals.spanStart < 0)
        return;
    // The directive for a column without a shown rate gets the same width as the money directive,
    // so the columns after it keep their places. Both have to be set before the line is written.
    SetDirectiveWidth('k', cumulativeWidth, moneyDecimals);
    FormatDirective f;
    GetDirective('f', f);
    f.Width = static_cast<std::uint8_t>(cumulativeWidth);
    SetDirective('f', f);
    // The default rates start at cell 1, hence the index cell - 1 and the test that keeps cell 0
    // out. Cell 0 needs no default: its material price is already summed up in pricedCut. A net of
    // -250 is priced as 250 with cell 4, whose default is defaultRates[3].
    auto rate = [&](int cell) {
        return cell > 0 && cells[cell].useMaterial ? defaultRates[cell - 1] : cells[cell].rate;
    };
    const double priced[4] = {
        cells[0].useMaterial ? totals.pricedCut : PricedVolume(totals.cut, cells[0].rate),
        PricedVolume(totals.fill, rate(1)),
        PricedVolume(totals.third, rate(2)),
        totals.net >= 0 ? PricedVolume(totals.net, rate(3)) : PricedVolume(-totals.net, rate(4)),
    };
    // The net volume's price comes from the positive or the negative rate cell.
    const TRateCell& netCell = totals.net >= 0 ? cells[3] : cells[4];
    const bool shown[4] = {cells[0].shown, cells[1].shown, cells[2].shown, netCell.shown};
    std::string format = LineEndText() + std::string(static_cast<size_t>(totals.spanStart), ' ');
    FormatArgs args;
    // A directive and its argument are added together, so the format and the argument list stay in
    // step; a kind with neither its rate nor its column shown adds nothing to either.
    for (int k = 0; k < 4; ++k) {
        if (shown[k]) {
            format += DirectiveField('k', totals.gap);
            args.push_back(ArgRef(priced[k]));
        } else if (columnShown[k]) {
            format += DirectiveField('f', totals.gap);
            args.push_back(ArgRef(priced[k]));
        }
    }
    WriteFormatted(file, format + LineEndText(), args);
}
