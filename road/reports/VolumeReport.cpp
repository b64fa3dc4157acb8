/*
 * Writes the volume report of one road as an HTML page and, when its flag is set, the outlines of
 * the pieces behind it. VolumeReportCommand computes the sections and sets up the report state;
 * WriteVolumeReport then reads the style records, sets the format letters, goes through the
 * stations adding up the surfaces, and closes with the totals. Style, road and station range come
 * from ReportGenState. The format letters are shared state: they must be set before a line is
 * printed, and they are reset when the report or an outline section ends. WriteOutlineSection
 * reads its data from files, not from the running sums.
 */
#include "road/reports/VolumeReport.h"

#include "road/roaddata/AdjFiles.h"

#include "platform/vcl/SysUtils.h"
#include "road/display/MessageBoxes.h"
#include "road/display/RoadStatus.h"
#include "road/reports/AlignmentReport.h"
#include "road/reports/BAutils.h"
#include "road/reports/HtmlReport.h"
#include "road/reports/ReportGen.h"
#include "road/reports/ReportText.h"
#include "road/reports/ValueFormat.h"
#include "road/reports/VolumeReportForm.h"
#include "road/reports/VolumeRun.h"
#include "road/roaddata/AdjFiles.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/SectionCompute.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace volume_report {

constexpr int Columns = 15;

// The letter of each column kind and whether it prints on surface lines.
const char Letters[14] = {0, 'h', 'd', 's', 'q', 'q', 'v', 'v', 'v', 'v', 'x', 'x', 'x', 'x'};

void W(std::FILE* f, const std::string& format, const FormatArgs& args = {}) { WriteFormatted(f, format, args); }

struct TCell {
    int position = 0, width = 0, decimals = 0;
    bool shown = false;
};

// Each kind has its position, width and decimals from byte 2 + 4 * kind and its shown flag at 62 +
// kind: kind 6 reads bytes 26, 27 and 28 and the flag at 68.
TCell Cell(const TStyleRecord& columns, int kind)
{
    TCell c;
    c.position = columns[static_cast<size_t>(2 + 4 * kind)];
    c.width = columns[static_cast<size_t>(3 + 4 * kind)];
    c.decimals = columns[static_cast<size_t>(4 + 4 * kind)];
    c.shown = columns[static_cast<size_t>(62 + kind)] != 0;
    return c;
}

// The field may start at an odd byte, so it is copied out rather than read through a pointer to
// double.
double RecordDouble(const TStyleRecord& r, int at)
{
    double v;
    std::memcpy(&v, r.data() + at, sizeof v);
    return v;
}

// One surface of the run with what its material says, read once before the stations. Without a
// material the factors stay 0 and the rate stays RoadNull, which keeps the surface out of the
// priced cut when rates are taken from the materials.
struct TSurface {
    int number = 0;
    std::string ref;
    int material = 0;  // position in the library, 0 none
    bool flag2 = false, flag1 = false;  // factor 2 and factor 1 apply
    double factor1 = 0, factor2 = 0, rate = RoadNull;
    bool third = false;  // the material's flag: its cut is the third volume
};

// Lists the surfaces in the order of the header, which is also the order of their lines at each
// station. An unreadable header gives an empty list; a number out of range or a record that cannot
// be read is left out.
std::vector<TSurface> SelectedSurfaces(const TStyleRecord& title)
{
    std::vector<TSurface> out;
    TSurfaceMaterialMap map{};
    MapSurfacesToMaterials(map);
    // The style's two flags per material position (1 to 50): factor 2 applies, factor 1 applies.
    TMaterialCodeTable factor2{}, factor1{};
    // Positions count from 1, so byte 84 goes to entry 1 and byte 133 to entry 50; the second
    // block runs from byte 134 to 183. Entry 0 stays 0 in both tables.
    std::memcpy(factor2.data() + 1, title.data() + 84, 50);
    std::memcpy(factor1.data() + 1, title.data() + 134, 50);
    TNatSurfHeader header;
    if (!GetNatSurfHeader(header))
        return out;
    const int refKind = title[83];
    for (int place = 0; place < header.count && place < NatSurfaceMax; ++place) {
        TSurface s;
        s.number = header.order[place];
        TNatSurfaceRecord record{};
        // The range is tested first because the number is also the index into map below.
        if (s.number < 1 || s.number > NatSurfaceMax || !ReadNatSurface(s.number, record))
            continue;
        s.ref = SurfaceRefText(s.number, refKind);
        s.material = map[static_cast<size_t>(s.number)];
        s.flag2 = SurfaceMaterialCode(s.number, map, factor2) != 0;
        s.flag1 = SurfaceMaterialCode(s.number, map, factor1) != 0;
        TMaterialRecord m{};
        if (NatSurfaceMaterial(s.number, m)) {
            s.factor1 = LibraryDouble(m.data(), LibraryField::MaterialFactor1);
            s.factor2 = LibraryDouble(m.data(), LibraryField::MaterialFactor2);
            s.rate = LibraryDouble(m.data(), 45);
            s.third = m[53] != 0;
        }
        out.push_back(s);
    }
    return out;
}

std::string Upper(unsigned text) { return UpFirstChar(LoadLangString(text)); }

// For printing only: distances and range tests work with the unconverted station. When no
// conversion is installed the station is shown as it is.
double ShownStation(double station)
{
    const auto& convert = RoadDataSeams().ApplyStationEquations;
    return convert ? convert(station) : station;
}

struct TReportRun {
    std::vector<TSurface> surfaces;
    int method = 0;
    bool prismoidal = false;
    double start = 0, end = 0;
    int road = 0;
};

// One run record shared through this function, since WriteVolumeReportHeader is handed only the
// file and the flags. WriteVolumeReport resets and fills it before it calls the header, and the
// contents stay until the next report.
TReportRun& Current()
{
    static TReportRun r;
    return r;
}

} // namespace volume_report

// Builds the name from the road's description, or from its number when the description is missing
// or blank. Only the name goes through SafeFileName, not the folder. An empty result means there
// is no report folder, and WriteVolumeReport treats that as a failure.
std::string VolumeReportFileName(int road)
{
    const std::string folder = GetRoadReportDir();
    if (folder.empty())
        return std::string();
    std::string description;
    if (!GetRoadInfoString(road, description) || TrimSpaces(description).empty())
        description = std::to_string(road);
    return folder + SafeFileName(TrimSpaces(description) + LoadLangString(20474) + ".htm");
}

// Prints the lines whose flags are set; flags[1] to flags[8] are read, flags[0] is not. It takes
// its data from the run record and prints stations with the letter h, so both have to be set up
// before the call.
void WriteVolumeReportHeader(std::FILE* f, const bool flags[9])
{
    using namespace volume_report;
    TReportRun& r = Current();
    // The header works with copies: u and a are s without a width, j is r at 6 wide with 2
    // decimals, and o is f without a width. Changing s or f themselves would upset the columns
    // already set for the table.
    FormatDirective s;
    GetDirective('s', s);
    s.Width = 0;
    SetDirective('u', s);
    SetDirective('a', s);
    FormatDirective real;
    GetDirective('r', real);
    real.Width = 6;
    real.Decimals = 2;
    SetDirective('j', real);
    FormatDirective fill;
    GetDirective('f', fill);
    fill.Width = 0;
    SetDirective('o', fill);
    if (flags[1]) {
        const TReportGenState* g = ReportGenState();
        const std::string styleName = XmpSafe(g ? g->StyleName : std::string());
        W(f, "%u\\n", {ArgRef(styleName)});
        char date[32], clock[32];
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
        std::strftime(clock, sizeof clock, "%H:%M", &tm);
        W(f, XmpLiteral(LoadLangString(4968) + ": " + date + "  " + clock) + "\\n");
    }
    const double from = ShownStation(r.start), to = ShownStation(r.end);
    if (flags[2])
        W(f, XmpLiteral(LoadLangString(973)) + ": %h to: %h\\n", {ArgRef(from), ArgRef(to)});
    if (flags[3]) {
        const int mode = ReadSysDatInteger(6214);
        const unsigned names[4] = {365, 59708, 5438, 8077};
        // A setting outside 0 to 3 prints the first name rather than reading past the list.
        const std::string name = LoadLangString(names[mode >= 0 && mode <= 3 ? mode : 0]);
        W(f, XmpLiteral(LoadLangString(9314)) + ": %u\\n", {ArgRef(name)});
    }
    if (flags[4]) {
        const unsigned names[7] = {9305, 59707, 9306, 9307, 9308, 9309, 9310};
        // A method outside 0 to 6 has no name in the list and prints an empty one.
        const std::string name = r.method >= 0 && r.method <= 6 ? LoadLangString(names[r.method]) : std::string();
        W(f, XmpLiteral(LoadLangString(9315)) + ": %u\\n", {ArgRef(name)});
    }
    const std::uint8_t prismoidal = r.prismoidal ? 1 : 0;
    if (flags[5])
        W(f, XmpLiteral(LoadLangString(9316)) + ": %b\\n", {ArgRef(prismoidal)});
    std::string description;
    // A blank description drops the line even when its flag is set.
    if (flags[6] && GetRoadInfoString(r.road, description) && !TrimSpaces(description).empty()) {
        const std::string shown = XmpSafe(TrimSpaces(description));
        W(f, XmpLiteral(LoadLangString(2944)) + " : %u\\n", {ArgRef(shown)});
    }
    const std::uint8_t roadNumber = static_cast<std::uint8_t>(r.road);
    if (flags[7])
        W(f, XmpLiteral(LoadLangString(4431)) + ": %y\\n", {ArgRef(roadNumber)});
    if (flags[8]) {
        bool first = true;
        for (const TSurface& s : r.surfaces) {
            const std::string label = TruncStr(LoadLangString(5200) + ":", 10);
            // The label stands before the first surface only. The others get 11 blanks, 10 for the
            // label and one for the blank after it, so the names line up.
            std::string line = first ? XmpLiteral(PadRight(label, 10)) + " " : std::string(11, ' ');
            first = false;
            line += XmpLiteral(PadRight(s.ref, 34)) + " ";
            auto factor = [&](unsigned text, bool on, double value) {
                std::string piece = XmpLiteral(LoadLangString(text)) + ": ";
                FormatArgs none;
                return std::make_pair(piece, on ? value : 0.0);
            };
            const auto f2 = factor(8320, s.flag2, s.factor2), f1 = factor(9232, s.flag1, s.factor1);
            // Both places in the format get an argument even when a factor does not apply: %@ is
            // then given 0, so the second value cannot slip into the first one's place.
            W(f, line + f2.first + (s.flag2 ? "%j" : "%@") + "  " + f1.first + (s.flag1 ? "%j" : "%@") + "\\n",
              {ArgRef(f2.second), ArgRef(f1.second)});
        }
    }
    W(f, "\\n");
}

// Returns false when there is no report state, style or road, when the volume run does not start,
// or when the file fails. Local guards put back the area units and format letters and end the run,
// so a return or exception added after them needs no clean-up of its own.
bool WriteVolumeReport()
{
    using namespace volume_report;
    TReportGenState* g = ReportGenState();
    if (!g || g->Records[0] == NoBigArray || g->RoadNo == NoReportRoad)
        return false;
    TStyleRecord title{}, columns{}, rates{};
    PagedArrayGet(g->Records[0], 1, title.data());
    PagedArrayGet(g->Records[0], 2, columns.data());
    PagedArrayGet(g->Records[0], 3, rates.data());
    TRateCell cells[5];
    for (int k = 0; k < 5; ++k) {
        // Five cells of nine bytes from byte 2, each a rate and its material flag: cell 1 has its
        // rate at 11 and its flag at 19. The shown flags follow at bytes 47 to 51.
        cells[k].rate = RecordDouble(rates, 2 + 9 * k);
        cells[k].useMaterial = rates[static_cast<size_t>(10 + 9 * k)] != 0;
        cells[k].shown = rates[static_cast<size_t>(47 + k)] != 0;
    }
    TReportRun& r = Current();
    r = TReportRun{};
    r.method = ReadSysDatInteger(6014);
    r.prismoidal = ReadSysDatInteger(6114) != 0;
    // This changes the shared report state, and it has to happen before BeginVolumeRun is given
    // the flag below.
    if (r.method == 6)
        g->AllowTopmost = 0;
    SetOutlineStore(g->ReportFlags[0] != 0);
    const int areaUnits = GetAreaUnits();
    // Area units 3 and 1 are replaced by 2 and 0 for this report; other values stay. The guard
    // that follows holds the old value and puts it back, also when an exception passes through.
    SetAreaUnits(areaUnits == 3 ? 2 : areaUnits == 1 ? 0 : areaUnits);
    struct TRestore {
        int units;
        ~TRestore() { SetAreaUnits(units); }
    } restoreUnits{areaUnits};
    r.road = g->RoadNo;
    SetCurrentRoadIndex(r.road);
    r.surfaces = SelectedSurfaces(title);
    r.start = g->StartStation;
    r.end = g->EndStation;
    const int pass = title[234] != 0 ? 1 : 0;

    OutputPosition position;
    // Settings left by earlier printing would show in the columns, so the letters are cleared
    // before they are set.
    FreeFormatDirectives();
    BeginOutputCount(position);
    // Declared after position, so it is destroyed first and position still exists when the
    // counting ends.
    struct TCount {
        ~TCount()
        {
            EndOutputCount();
            FreeFormatDirectives();
        }
    } countGuard;

    // The directives of the columns.
    TCell cell[Columns];
    for (int k = 1; k <= 13; ++k)
        cell[k] = Cell(columns, k);
    size_t longest = 0;
    for (const TSurface& s : r.surfaces)
        longest = std::max(longest, s.ref.size());
    SetDirectiveWidth('h', cell[1].width, cell[1].decimals);
    SetDirectiveWidth('d', cell[2].width, cell[2].decimals);
    // The surface column grows to the longest name: a width of 12 and a name of 20 letters give
    // 20. The totals line works out the same width, so a change here belongs there too.
    SetDirectiveWidth('s', static_cast<int>(std::max<size_t>(longest, static_cast<size_t>(cell[3].width))), 0);
    SetDirectiveWidth('q', cell[4].width, cell[4].decimals);
    // One letter serves several kinds: v is set from cell 6 for the volumes, x from cell 10 for
    // the cumulative columns, and q from cell 4 for both areas.
    SetDirectiveWidth('v', cell[6].width, cell[6].decimals);
    SetDirectiveUnits('v', false);
    SetDirectiveUnits('d', false);
    SetDirectiveUnits('q', false);
    // x is copied from v after v's units are turned off, so x has them off as well and only its
    // width and decimals are left to set.
    FormatDirective v;
    GetDirective('v', v);
    SetDirective('x', v);
    SetDirectiveWidth('x', cell[10].width, cell[10].decimals);
    FormatDirective fill;
    GetDirective('f', fill);
    fill.Width = static_cast<std::uint8_t>(cell[1].width);
    SetDirective('f', fill);
    // The blanks of the distance column: the fill at the distance's width.
    fill.Width = static_cast<std::uint8_t>(cell[2].width);
    SetDirective('z', fill);

    const TVolumeHeading heading = BuildVolumeHeading(columns, title[248] != 0);
    // The kind at each position, for the arguments of the two line kinds.
    int kindAt[14];
    std::fill(std::begin(kindAt), std::end(kindAt), 0);
    // Turns the cells round, from kind to position: cell 6 at position 4 gives kindAt[4] = 6.
    // Positions above 13 are dropped, and of two kinds at one position the higher stays. Hidden
    // columns are kept, because the argument lists below count them too.
    for (int k = 1; k <= 13; ++k)
        if (cell[k].position <= 13)
            kindAt[cell[k].position] = k;

    // The run starts before the file is opened, so a refused run leaves an existing report
    // untouched. The guard stands after the test, so EndVolumeRun is called only for a run that
    // began.
    if (BeginVolumeRun(r.road, r.method, r.prismoidal, r.end, r.start, g->AllowTopmost != 0) != 0)
        return false;
    struct TEndRun {
        ~TEndRun() { EndVolumeRun(false); }
    } endRun;
    const std::string name = VolumeReportFileName(r.road);
    TReportFile out;
    if (name.empty() || !out.Open(name)) {
        // Without a report folder there is no name to show, so the message takes the text that
        // also heads the page.
        ErrorBox(FormatLangMessage(LoadLangString(ReportNotWrittenText), {name.empty() ? LoadLangString(23191) : name}, true));
        return false;
    }
    try {
        std::FILE* f = out.file;
        WriteHtmlReportHeader(f, LoadLangString(23191));
        WriteHtmlRule(f);
        W(f, "\\n");
        bool items[9] = {};
        for (int n = 1; n <= 8; ++n)
            items[n] = title[static_cast<size_t>(235 + n)] != 0;
        WriteVolumeReportHeader(f, items);
        WriteVolumePageHeader(f, heading);

        // Without the surface column a station has just its line of sums; the surfaces are added
        // up all the same.
        const bool names = cell[3].shown;
        double previous = RoadNull;
        // cut area, fill area, cut volume, fill volume, third volume, net volume
        double cumulative[6] = {};
        double pricedCut = 0;
        double station = 0;
        bool wroteStation = false;
        std::string surfaceFormat = SurfaceLineFormat(heading);
        // These are used to find the station column in a finished format, so they must be built
        // with the same letter and gap as the heading's pieces. Byte 3 of the column record is the
        // gap between columns.
        const std::string stationPiece = DirectiveField('h', columns[3]);
        const std::string blankPiece = DirectiveField('f', columns[3]);
        while (NextVolumeStation(station)) {
            // The distance is 0 at the first station. Later it runs from the station before, even
            // when that one had no volumes and therefore no line.
            const double distance = IsRoadNull(previous) ? 0 : station - previous;
            previous = station;
            // A fresh copy for each station, because the station column is blanked in it after the
            // first surface line.
            std::string lineFormat = surfaceFormat;
            double sums[6] = {};
            bool any = false;
            for (const TSurface& s : r.surfaces) {
                double values[6] = {};
                // A surface without volumes at this station gets no line and adds nothing to the
                // sums.
                if (!StationVolumes(s.number, s.flag2, s.flag1, values[0], values[1], values[2], values[3], pass))
                    continue;
                any = true;
                // The cut volume moves to the third volume, so it counts neither as cut nor in the
                // net nor in the priced cut: a cut of 120 becomes values[4] = 120 and values[2] =
                // 0. The cut area stays where it is.
                if (s.third) {
                    values[4] = values[2];
                    values[2] = 0;
                }
                // The first rate cell decides for all surfaces: either each one's material rate or
                // the single rate of the style.
                const double rate = cells[0].useMaterial ? s.rate : cells[0].rate;
                if (names) {
                    FormatArgs args;
                    const double shown = ShownStation(station);
                    const std::string ref = XmpSafe(TruncStr(s.ref, 34));
                    std::vector<double> keep;
                    // One argument for each placed column, in the order of the positions, as the
                    // format expects them. Surface lines go up to position 7, and kinds 9 and
                    // above are given values[5], which stays 0 here.
                    for (int p = 0; p <= 7; ++p) {
                        switch (kindAt[p]) {
                        case 0: break;
                        case 1: args.push_back(ArgRef(shown)); break;
                        case 2: args.push_back(ArgRef(distance)); break;
                        case 3: args.push_back(ArgRef(ref)); break;
                        case 4: args.push_back(ArgRef(values[0])); break;
                        case 5: args.push_back(ArgRef(values[1])); break;
                        case 6: args.push_back(ArgRef(values[2])); break;
                        case 7: args.push_back(ArgRef(values[3])); break;
                        case 8: args.push_back(ArgRef(values[4])); break;
                        default: args.push_back(ArgRef(values[5])); break;
                        }
                    }
                    W(f, lineFormat, args);
                    // After the first surface line the station column is blank.
                    const size_t at = lineFormat.find(stationPiece);
                    if (at != std::string::npos)
                        lineFormat.replace(at, stationPiece.size(), blankPiece);
                }
                // The net at index 5 is left out because it is worked out from the finished sums
                // below.
                for (int q = 0; q < 5; ++q) {
                    sums[q] += values[q];
                    cumulative[q] += values[q];
                }
                if (!IsRoadNull(rate))
                    pricedCut += PricedVolume(values[2], rate);
            }
            // A station where no surface had volumes prints no line and leaves the cumulative net
            // as it was.
            if (!any)
                continue;
            // The third volume is not part of the net: cut 100, fill 30 and a third volume of 40
            // give 70.
            sums[5] = sums[2] - sums[3];
            cumulative[5] += sums[5];
            std::string stationFormat = StationLineFormat(heading);
            const std::string total = XmpSafe(TruncStr(Upper(3591), 34));
            // The surface lines above already show the station and the distance, so the line of
            // sums has blanks of the same widths in their place and the columns stay aligned.
            if (names) {
                size_t at = stationFormat.find(stationPiece);
                if (at != std::string::npos)
                    stationFormat.replace(at, stationPiece.size(), blankPiece);
                const std::string distancePiece = DirectiveField('d', columns[3]);
                at = stationFormat.find(distancePiece);
                if (at != std::string::npos)
                    stationFormat.replace(at, distancePiece.size(), DirectiveField('z', columns[3]));
            }
            FormatArgs args;
            const double shown = ShownStation(station);
            // The line of sums goes on to position 13. Kinds 10 to 13 take the running totals,
            // which already include this station.
            for (int p = 0; p <= 13; ++p) {
                switch (kindAt[p]) {
                case 0: break;
                case 1: args.push_back(ArgRef(shown)); break;
                case 2: args.push_back(ArgRef(distance)); break;
                case 3: args.push_back(ArgRef(total)); break;
                case 4: args.push_back(ArgRef(sums[0])); break;
                case 5: args.push_back(ArgRef(sums[1])); break;
                case 6: args.push_back(ArgRef(sums[2])); break;
                case 7: args.push_back(ArgRef(sums[3])); break;
                case 8: args.push_back(ArgRef(sums[4])); break;
                case 9: args.push_back(ArgRef(sums[5])); break;
                case 10: args.push_back(ArgRef(cumulative[2])); break;
                case 11: args.push_back(ArgRef(cumulative[3])); break;
                case 12: args.push_back(ArgRef(cumulative[4])); break;
                default: args.push_back(ArgRef(cumulative[5])); break;
                }
            }
            W(f, stationFormat, args);
            wroteStation = true;
        }
        // The totals of the run under the station lines: the label in the station column, the
        // volumes of the whole range under the volume and cumulative columns, blanks under the
        // distance, surface and area columns.
        if (wroteStation) {
            std::string format = LineEndText();
            FormatArgs args;
            // Indexed by kind. The volume columns 6 to 9 and the cumulative columns 10 to 13 get
            // the same figures, since both cover the whole range here; kinds below 6 hold 0.
            const double totalsOf[14] = {0, 0, 0, 0, 0, 0, cumulative[2], cumulative[3], cumulative[4], cumulative[5],
                                         cumulative[2], cumulative[3], cumulative[4], cumulative[5]};
            const size_t gap = columns[3];
            for (int p = 0; p <= 13; ++p) {
                const int k = kindAt[p];
                const std::string& piece = heading.stationPieces[p];
                if (k == 0 || piece.empty())
                    continue;
                // %@ takes an argument as well, so one is added for it; otherwise the values after
                // it would move one column to the left.
                if (piece == "%@") {
                    format += piece;
                    args.push_back(ArgRef(totalsOf[k]));
                } else if (k == 1) {
                    const std::string label = UpFirstChar(LoadLangString(3591));
                    const size_t width = static_cast<size_t>(std::max(cell[1].width, 0));
                    // The label is set to the right by hand, since the letter of this column
                    // prints a station: 5 letters in a width of 9 get 4 blanks in front. A label
                    // wider than the column is printed whole.
                    const std::string shown =
                        label.size() >= width ? label : std::string(width - label.size(), ' ') + label;
                    format += XmpLiteral(shown) + std::string(gap, ' ');
                } else if (k <= 5) {
                    // The blanks must be as wide as the column they stand for, so the surface
                    // column uses its widened size and not the one in the style.
                    const size_t width = k == 3 ? std::max<size_t>(longest, static_cast<size_t>(cell[3].width))
                                                : static_cast<size_t>(std::max(cell[k].width, 0));
                    format += std::string(width + gap, ' ');
                } else {
                    format += piece;
                    args.push_back(ArgRef(totalsOf[k]));
                }
            }
            W(f, format + LineEndText(), args);
        }
        // The block is placed by the start of the heading's span 2; when that is negative the
        // block is left out.
        if (heading.spanStart[2] >= 0) {
            TVolumeTotals totals;
            totals.cut = cumulative[2];
            totals.pricedCut = pricedCut;
            totals.fill = cumulative[3];
            totals.third = cumulative[4];
            totals.net = cumulative[5];
            totals.spanStart = heading.spanStart[2];
            totals.gap = columns[3];
            // The buffer starts zeroed, so bytes that are not loaded read as a rate of 0. The four
            // rates start at bytes 1, 9, 17 and 25.
            std::uint8_t defaults[GenDefaultsRecordSize] = {};
            LoadReportGenDefaults(defaults);
            double defaultRates[4];
            for (int k = 0; k < 4; ++k)
                std::memcpy(&defaultRates[k], defaults + 1 + 8 * k, 8);
            const bool shownColumns[4] = {cell[10].shown, cell[11].shown, cell[12].shown, cell[13].shown};
            WriteVolumeTotals(f, totals, cells, defaultRates, shownColumns, cell[10].width, rates[52]);
        }
        // Comes after the volume tables because the outline section sets the format letters anew
        // and frees them at its end; a volume line printed later would lose its widths.
        if (g->ReportFlags[0] != 0) {
            const std::uint8_t slot = g->StyleSlot;
            // WriteOutlineSection chooses its style by StyleSlot, so slot 1 is set for the call
            // and the old one is put back, also when the section throws.
            g->StyleSlot = 1;
            try {
                WriteOutlineSection(f);
            } catch (...) {
                g->StyleSlot = slot;
                throw;
            }
            g->StyleSlot = slot;
        }
        WriteHtmlReportFooter(f);
    } catch (const std::exception&) {
        // The file may be half written at this point. The exception ends here, and the caller
        // learns of it through the result.
        ErrorBox(FormatLangMessage(LoadLangString(ReportNotWrittenText), {name}, true));
        return false;
    }
    // A file that fails to close counts as not written, and it is not opened for the user.
    if (!out.Close()) {
        ErrorBox(FormatLangMessage(LoadLangString(ReportNotWrittenText), {name}, true));
        return false;
    }
    OpenReportFile(name);
    return true;
}

namespace volume_report {

// What the outline files of a report kind hold, read back.
struct TOutlinePiece {
    int item = 0;
    int kind = 0;  // 0 cut, 1 fill
    double area = 0;
    TSectionPoint left{0, 0}, right{0, 0};  // where the piece starts and ends across the section
    TSectionPoint centroid{0, 0};
    // Filled from the point records that follow the piece's own record, up to MaxCentroidParts;
    // further ones are dropped.
    std::vector<TSectionPoint> points;
};

double RecordReal(const std::uint8_t* r, int at)
{
    double v;
    std::memcpy(&v, r + at, 8);
    return v;
}

// A two-byte signed value, widened to int. The copy lets it start at an odd byte such as 57.
int RecordInt16(const std::uint8_t* r, int at)
{
    std::int16_t v;
    std::memcpy(&v, r + at, 2);
    return v;
}

// The outline kind of a report kind: the volume report 1, the quantities 2, the third kind 3 and
// the coordinate listing 5.
int OutlineKindOf(int reportKind) { return reportKind == 4 ? 5 : reportKind; }

// The item list of the first station: the distinct items of its summaries (kinds 1 and 3), or
// the volume quantities of the quantities table (kind 2).
std::vector<int> OutlineItems(int reportKind)
{
    std::vector<int> items;
    if (reportKind == 2) {
        for (int n = 1; n <= 50; ++n) {
            TQuantityRecord q{};
            // Quantities are listed by number, whether or not the files hold anything for them.
            if (ReadQuantity(n, q) && q[LibraryField::QuantityKind] == 2)
                items.push_back(n);
        }
        return items;
    }
    SeekAdj(1);
    std::uint8_t r[AdjRecordSize];
    int stations = 0;
    // Items are kept in the order in which they first turn up. Reading stops at the second station
    // record, so the list, and with it the pieces and tables, is settled by the first station.
    while (!AdjEof() && ReadAdjRecord(r)) {
        if (r[0] == 1 && ++stations > 1)
            break;
        if (r[0] == 2) {
            const int item = RecordInt16(r, 57);
            if (std::find(items.begin(), items.end(), item) == items.end())
                items.push_back(item);
        }
    }
    return items;
}

// A quantity that cannot be read is shown by its number.
std::string OutlineItemName(int reportKind, int item)
{
    if (reportKind == 2) {
        TQuantityRecord q{};
        return ReadQuantity(item, q) ? LibraryRecordName(q.data()) : std::to_string(item);
    }
    return SurfaceRefText(item, 0);
}

// A column of the section: the letter, printed at its cell's width, and two blanks.
std::string Piece(char letter) { return DirectiveField(letter, 2); }

// Each piece: its head line (kind, item, station, area and where it starts), its centroid and
// where it ends, its numbered outline points, and a rule.
void WriteStationPieces(std::FILE* f, int reportKind, double station, const std::vector<int>& items,
                        const std::vector<TOutlinePiece>& pieces)
{
    const std::string values = Piece('h') + Piece('q') + Piece('r') + Piece('r');
    const std::string pair = Piece('r') + Piece('r');
    const std::string rule;  // only its length matters to the fill letters
    // Orders the output by item and, within an item, cut before fill; pieces of the same item and
    // kind keep the order of the file. A piece whose item is not in the list is not printed.
    for (const int item : items)
        for (const int kind : {0, 1})
            for (const TOutlinePiece& p : pieces) {
                if (p.item != item || p.kind != kind)
                    continue;
                const std::string title = Upper(kind == 0 ? VolumeCutText : VolumeFillText);
                const std::string name = TruncStr(OutlineItemName(reportKind, item), 34);
                const double shown = ShownStation(station), area = p.area;
                const double lo = p.left.offset, ll = p.left.level, ro = p.right.offset, rl = p.right.level;
                const double co = p.centroid.offset, cl = p.centroid.level;
                const std::string gap;
                // The nine arguments follow the format from left to right: gap, station and area,
                // then offset and level of the left end, of the centroid and of the right end.
                W(f, XmpLiteral(XmpSafe(title)) + " " + XmpLiteral(XmpSafe(name)) + "%o" + values + "\\n" +
                         XmpLiteral(XmpSafe(LoadLangString(11823))) + ": " + pair + XmpLiteral(XmpSafe(LoadLangString(682))) +
                         ": " + pair + "\\n",
                  {ArgRef(gap), ArgRef(shown), ArgRef(area), ArgRef(lo), ArgRef(ll), ArgRef(co), ArgRef(cl), ArgRef(ro),
                   ArgRef(rl)});
                std::int16_t n = 0;
                for (const TSectionPoint& q : p.points) {
                    ++n;
                    const double o = q.offset, l = q.level;
                    W(f, "%i " + pair + "\\n", {ArgRef(n), ArgRef(o), ArgRef(l)});
                }
                W(f, "%w\\n", {ArgRef(rule)});
            }
}

// Kinds 1 to 3: the pieces station by station, then a table of each item's summaries.
void WritePieceOutlines(std::FILE* f, int reportKind, double start, double end)
{
    const std::vector<int> items = OutlineItems(reportKind);
    WriteHtmlSectionTitle(f, LoadLangString(11826));
    W(f, "\\n");
    std::uint8_t r[AcfRecordSize];
    bool inRange = false;
    double station = 0;
    std::vector<TOutlinePiece> pieces;
    // The points of a piece come in records after it, so a station can be written only when the
    // next one starts or the reading ends.
    auto flush = [&] {
        if (inRange)
            WriteStationPieces(f, reportKind, station, items, pieces);
        pieces.clear();
    };
    while (!AcfEof() && ReadAcfRecord(r)) {
        if (r[0] == 1) {
            // Must come before station is overwritten, because the collected pieces belong to the
            // old one.
            flush();
            station = RecordReal(r, 1);
            // The stations have to run upwards, since reading stops at the first one past the
            // range. For 100 to 200, 99.95 and 200.05 still count and 200.2 ends the loop; inRange
            // is cleared so that the last flush writes nothing.
            if (station > end + 0.1) {
                inRange = false;
                break;
            }
            inRange = station >= start - 0.1;
        } else if (r[0] == 2 && inRange) {
            TOutlinePiece p;
            p.item = RecordInt16(r, 1);
            p.left = {RecordReal(r, 4), RecordReal(r, 12)};
            p.right = {RecordReal(r, 20), RecordReal(r, 28)};
            p.centroid = {RecordReal(r, 36), RecordReal(r, 44)};
            p.area = RecordReal(r, 52);
            // For quantities byte 60 is ignored and their pieces are all listed under cut.
            p.kind = r[60] != 0 && reportKind != 2 ? 1 : 0;
            pieces.push_back(std::move(p));
        } else if (r[0] == 3 && inRange && !pieces.empty() && pieces.back().points.size() < MaxCentroidParts) {
            pieces.back().points.push_back({RecordReal(r, 1), RecordReal(r, 9)});
        }
    }
    flush();
    // Method 1 leaves out v[0], so its lines have six values with the station and those of the
    // other methods seven.
    const bool sixValues = ReadSysDatInteger(6014) == 1;
    const std::string stationPiece = Piece('h'), value = Piece('r'), area = Piece('q');
    const std::string rule;
    for (const int item : items) {
        W(f, "\\n" +
                 XmpLiteral(XmpSafe(TruncStr(LoadLangString(11826) + " " + LoadLangString(reportKind == 2 ? 8241 : 1828) +
                                                  ": " + OutlineItemName(reportKind, item),
                                              80))) +
                 "\\n%x\\n",
          {ArgRef(rule)});
        // The file is read from the start again for each item, which keeps each table to one item
        // without holding the records in memory.
        SeekAdj(1);
        std::uint8_t j[AdjRecordSize];
        double at = 0;
        bool first = true;
        while (!AdjEof() && ReadAdjRecord(j)) {
            if (j[0] == 1) {
                at = RecordReal(j, 1);
                continue;
            }
            // Uses the same margin of 0.1 as the pieces, so both parts cover the same stations.
            // Records outside the range are passed over and the reading goes on.
            if (j[0] != 2 || RecordInt16(j, 57) != item || at < start - 0.1 || at > end + 0.1)
                continue;
            double v[6];
            for (int k = 0; k < 6; ++k)
                v[k] = RecordReal(j, 1 + 8 * k);
            // Byte 59 decides the sign of the last value; report kind 3 prints it as stored.
            if (j[59] != 0 && reportKind != 3)
                v[5] = -v[5];
            const double shown = ShownStation(at);
            // Each item's table starts on a page of its own.
            const std::string feed = first ? "\\f" : "";
            first = false;
            if (sixValues)
                W(f, feed + stationPiece + value + value + value + area + area + "\\n",
                  {ArgRef(shown), ArgRef(v[1]), ArgRef(v[2]), ArgRef(v[3]), ArgRef(v[4]), ArgRef(v[5])});
            else
                W(f, feed + stationPiece + value + value + value + value + area + area + "\\n",
                  {ArgRef(shown), ArgRef(v[0]), ArgRef(v[1]), ArgRef(v[2]), ArgRef(v[3]), ArgRef(v[4]), ArgRef(v[5])});
        }
    }
}

// Kind 4: for every further header record of the area file (its fields after the start and end
// stations: three points of three coordinates, then three values) three coordinate lines and a
// line of the values; then the sums of the values and the notes.
void WriteCoordinateListing(std::FILE* f)
{
    W(f, XmpLiteral(XmpSafe(CentreStr(Upper(1926), 12) + CentreStr(Upper(2572), 14) + CentreStr(Upper(9056) + " " + LoadLangString(2197), 22) +
                            CentreStr(Upper(2795) + " " + LoadLangString(2197), 22) + CentreStr(Upper(3260), 14))) +
             "\\n");
    double sums[3] = {};
    std::uint8_t r[AcfRecordSize];
    while (!AcfEof() && ReadAcfRecord(r)) {
        if (r[0] != 0)
            continue;
        double v[12];
        // Twelve values from byte 19: three for each point, then the three that are summed. The
        // second point is v[3] to v[5], starting at byte 43.
        for (int k = 0; k < 12; ++k)
            v[k] = RecordReal(r, 19 + 8 * k);
        for (int line = 0; line < 3; ++line) {
            const double point[3] = {v[3 * line], v[3 * line + 1], v[3 * line + 2]};
            W(f, "%z\\n", {ArgRef(point)});
        }
        W(f, "%q %q %q\\n", {ArgRef(v[9]), ArgRef(v[10]), ArgRef(v[11])});
        for (int k = 0; k < 3; ++k)
            sums[k] += v[9 + k];
    }
    W(f, XmpLiteral(XmpSafe(Upper(3591))) + " %q %q %q\\n", {ArgRef(sums[0]), ArgRef(sums[1]), ArgRef(sums[2])});
    const std::string note = UpFirstChar("note") + " : ";
    // The second line starts with as many blanks as the label has letters, so it stands under the
    // text of the first.
    W(f, XmpLiteral(XmpSafe(note + LoadLangString(12599))) + "\\n" + XmpLiteral(std::string(note.size(), ' ') + XmpSafe(LoadLangString(12600)) + ".") + "\\n");
}

}  // namespace volume_report

namespace volume_report {

// The letters of the section from line record 1 of the loaded (coordinate) style: its cells 0
// (station), 1 (area), 2 (coordinates, and the offsets and levels of the outlines) and 5 (the gap
// before the values of a piece).
void SetOutlineDirectives(const TStyleRecord& line)
{
    // Cell k has its width at byte 85 + 4 * k and its decimals one byte further: cell 2 uses bytes
    // 93 and 94.
    auto width = [&line](int k) { return static_cast<int>(line[static_cast<size_t>(85 + 4 * k)]); };
    auto decimals = [&line](int k) { return static_cast<int>(line[static_cast<size_t>(86 + 4 * k)]); };
    // The copies of f, and of i below, are taken before f and i get their own widths, so they
    // start from the unchanged letters. For the fill letters the last argument of
    // SetDirectiveWidth is the character to repeat: w becomes 75 dashes, x 75 equal signs.
    for (const char to : {'w', 'x', 'o'})
        CopyDirective('f', to);
    CopyDirective('i', 'u');
    SetDirectiveWidth('h', width(0), decimals(0));
    SetDirectiveWidth('q', width(1), decimals(1));
    SetDirectiveUnits('q', false);
    SetDirectiveWidth('c', width(2), decimals(2));
    SetDirectiveWidth('z', width(2), decimals(2));
    // Offsets and levels across a section are no north and east: they print as plain reals.
    SetDirectiveWidth('r', width(2), decimals(2));
    SetDirectiveWidth('f', 5, ' ');
    SetDirectiveWidth('o', width(5), ' ');
    SetDirectiveWidth('i', 5, 0);
    SetDirectiveJustify('i', 1);
    SetDirectiveWidth('w', 75, '-');
    SetDirectiveWidth('x', 75, '=');
    SetDirectiveWidth('j', 0, 0);
}

} // namespace volume_report

// Prints the outlines for the report type in the report state into a file the caller has opened.
// It sets the format letters and frees them afterwards, so the caller's own settings are gone when
// it returns. Without a style it returns silently; without a road or its files it shows a message
// and writes nothing.
void WriteOutlineSection(std::FILE* f)
{
    using namespace volume_report;
    const TReportGenState* g = ReportGenState();
    const int slot = g && g->StyleSlot == 1 ? 1 : 0;
    if (!g || g->Records[slot] == NoBigArray)
        return;
    if (g->RoadNo == NoReportRoad) {
        DQMShowError(LoadLangString(11829));
        return;
    }
    // A report type outside 1 to 4 is handled as the volume report.
    const int reportKind = g->ReportType >= 1 && g->ReportType <= 4 ? g->ReportType : 1;
    double start = 0, end = 0;
    if (!OpenAdjFiles(g->RoadNo, false, start, OutlineKindOf(reportKind), end)) {
        // The closing guard below does not exist yet, so a failed opening has to be closed here.
        CloseAdjFiles();
        DQMShowError(LoadLangString(11827) + " " + LoadLangString(11828) + " " + std::to_string(g->RoadNo));
        return;
    }
    // The files are closed and the section's letters go back to their defaults on every way out.
    struct TClose {
        ~TClose()
        {
            CloseAdjFiles();
            FreeFormatDirectives();
        }
    } close;
    TStyleRecord line{};
    PagedArrayGet(g->Records[slot], 1, line.data());
    SetOutlineDirectives(line);
    // A limit of 1e307 or more counts as not given. Otherwise the range is the overlap of files
    // and request: files from 0 to 500 and a request for 100 to 600 give 100 to 500. The
    // coordinate listing is not limited by stations.
    if (reportKind == 4)
        WriteCoordinateListing(f);
    else
        WritePieceOutlines(f, reportKind, g->StartStation < 1e307 ? std::max(start, g->StartStation) : start,
                           g->EndStation < 1e307 ? std::min(end, g->EndStation) : end);
}

void RunVolumeReport()
{
    if (PrepareVolumeReport())
        WriteVolumeReport();
}

void VolumeReportCommand()
{
    // The volumes need the natural surface: a road without one is refused, and a run that
    // computed nothing says so.
    if (!BeginSectionCompute(false, false))
        return;
    // Set once BeginSectionCompute has agreed and before the run starts. The two returns around
    // this part come before ReportGenInit, so they have no report state to release.
    TSectionComputeModes& modes = SectionComputeModes();
    modes.designs = true;
    modes.measures = true;
    modes.display = false;
    modes.reportLevel = 2;
    RunSectionCompute(true, true);
    if (!EndSectionCompute())
        return;
    // From here ReportGenDone must follow on each way out, so an exception is caught, the state is
    // released and the exception is passed on.
    ReportGenInit();
    SetReportType(1);
    SetReportRoad(GetCurrentRoadIndex());
    try {
        RunVolumeReport();
    } catch (...) {
        ReportGenDone();
        throw;
    }
    ReportGenDone();
}

// The command can be called by its name only after this has run, so it belongs in the start-up
// before any menu or script asks for it.
void InstallVolumeReportSeams()
{
    // The range form's class, with its base, as the road link program's other forms register theirs.
    RegisterVolumeReportForm();
    VesqorSeams().Commands["ReportsVolumes"] = [] { VolumeReportCommand(); };
}
