// The road export to data collector files.
#include "road/exchange/DcRoadExport.h"

#include "platform/vcl/Dialogs.h"
#include "road/display/MessageBoxes.h"
#include "road/exchange/dc/DcRecords.h"
#include "road/exchange/dc/DcTemplates.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/Project.h"
#include "road/shell/ProjDefn.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <cmath>
#include <set>
#include <sstream>

namespace dcw {

namespace dcroad_detail {

// Writes a road between two stations as data collector records and runs the export from choosing
// the file name to cleaning up. RoadToDCFile sets the version, opens the file and calls
// WriteRoadRecords, which writes the horizontal, superelevation, vertical and template parts in
// that order. One TExportRun carries the writer version, length scale and template names through
// them. Template positions must come before the template definitions, since they fill the name
// table. Lengths are scaled and bearings converted as records are written. Templates interpolated
// for the range ends are listed in exp.generated and deleted afterwards, on success and on
// failure.
constexpr double Pi = 3.14159265358979323846;

bool Near(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

// A bearing in the current angle unit.
double AngleOut(double radians)
{
    double degrees = radians * 180 / Pi;
    // The half turn is added in degrees, before the unit conversion: 10 degrees becomes 190, which
    // unit 1 writes as 211.11 and unit 2 as 3377.78.
    if (GetAzimuthFromSouth())
        degrees += 180;
    switch (GetAngleUnits()) {
    case 1: return degrees / 0.9;
    case 2: return degrees * (6400.0 / 360.0);
    default: return degrees;
    }
}

double Distance(double n1, double e1, double n2, double e2) { return std::hypot(n2 - n1, e2 - e1); }

// The context one call of WriteRoadRecords shares among its parts. It refers to the export rather
// than copying it, w is the writer version and s the factor applied to lengths.
struct TExportRun {
    TDcRoadExport& exp;
    int w;
    double s;
    std::vector<std::string> names;  // the template name table
    std::set<std::string> seen;

    void AddName(const std::string& name)
    {
        // Each name is kept once, in order of first use, so a template assigned at many stations
        // is defined once. An empty name means no template on that side.
        if (name.empty() || seen.count(name) || names.size() >= 10000)
            return;
        seen.insert(name);
        names.push_back(name);
    }
    // The position names the templates as the version holds them; the table keeps the library's
    // names, so that a template whose name is cut (version 18) is still found and written.
    void Position(const std::string& left, const std::string& right, double station)
    {
        SetTemplatePosition(FitTemplateName(left, w), FitTemplateName(right, w), station * s);
        AddName(left);
        AddName(right);
    }
};

// Writer versions up to 19 cannot take the name "*", so such an assignment ends the whole export.
// RoadToDCFile catches the exception, drops the file and shows the text.
void CheckAssignment(const TDcAssignment& a, int w)
{
    if (w <= 19 && (a.left == "*" || a.right == "*"))
        throw EUserAbort(LoadLangString(w > 13 ? 23178 : 23283));
}

void Horizontal(TExportRun& run, double start, double end)
{
    const std::vector<TDcHorizIP>& ips = run.exp.road.ips;
    if (ips.empty())
        return;
    const double s = run.s;
    if (run.w < 18)
        SetScaleFactor(1);
    const int n = static_cast<int>(ips.size());
    // Finds the first IP whose curve ends at or after the start, then steps back one, so the start
    // lies on the straight or curve that follows the chosen ST. With STs at 0, 150 and 400 and a
    // start of 200, the search stops at 400 and the alignment begins at 150.
    int first = n - 1;
    for (int i = 0; i < n; ++i)
        if (ips[i].stStation >= start - 0.001) {
            first = i;
            break;
        }
    if (first > 0)
        --first;
    // Where one curve ends at the point the next begins there is no straight between them. The
    // alignment has to start with a straight, so the search goes back to an IP that has one, or to
    // the first IP.
    while (first > 0 && Near(ips[first].stStation, ips[first + 1].tsStation, 0.001))
        --first;
    // The same search from the other end: the last IP whose curve begins by the end station, one
    // more to close the final straight, and further ones while curves touch.
    int last = 0;
    for (int i = n - 1; i >= 0; --i)
        if (ips[i].tsStation <= end + 0.001) {
            last = i;
            break;
        }
    if (last < n - 1)
        ++last;
    while (last < n - 1 && Near(ips[last].tsStation, ips[last - 1].stStation, 0.001))
        ++last;

    const TDcHorizIP& f = ips[first];
    // The start point is the ST of the chosen IP, which may lie before the requested start
    // station.
    SetAlignmentStart(f.stStation * s, AngleOut(f.leavingBearing), f.stNorth * s, f.stEast * s);
    SetStationInterval(run.exp.road.stationInterval * s);

    enum { Entry, Arc, Exit, Straight };
    int before = Straight;
    bool firstElement = true;
    // The last IP only supplies the end point of the final straight, so the loop stops before it
    // and ips[k + 1] exists in each pass.
    for (int k = first; k < last; ++k) {
        const TDcHorizIP& ip = ips[k];
        // The sign of the radius carries the direction of the curve: negative is a left turn.
        const double r = (ip.turn < 0 ? -ip.radius : ip.radius) * s;
        // The alignment starts at the first IP's ST: its curve lies before the start point, so
        // its leaving straight is the first element written.
        std::vector<int> elements;
        // Parts of 0.001 or shorter are left out here. The cases below put back an arc of about
        // zero length where the sequence of elements needs one.
        if (k > first) {
            if (ip.entrySpiral > 0.001)
                elements.push_back(Entry);
            if (ip.arcLength > 0.001)
                elements.push_back(Arc);
            if (ip.exitSpiral > 0.001)
                elements.push_back(Exit);
        }
        elements.push_back(Straight);
        for (int e : elements) {
            switch (e) {
            case Entry: AddTransition(ip.entrySpiral * s, r); break;
            case Arc: AddArc(ip.arcLength * s, r); break;
            case Exit:
                // Two spirals that meet without an arc still get an arc record between them.
                if (Near(ip.arcLength, 0, 0.001))
                    AddArc(ip.arcLength * s, r);
                AddTransition(ip.exitSpiral * s, r);
                break;
            default: {
                // An entry spiral followed directly by the straight also gets its arc record
                // first, so a spiral is not left next to a straight.
                if (before == Entry)
                    AddArc(ip.arcLength * s, r);
                else if (before == Straight && ip.kind == 0 && Near(ip.arcLength, 0, 0.001)) {
                    // An arc IP without an arc is written as a bend between two straights. If
                    // nothing has been written yet, a straight of zero length goes first, so that
                    // the arc has one before it.
                    if (firstElement)
                        AddStraight(AngleOut(ip.leavingBearing), 0);
                    AddArc(ip.arcLength * s, r);
                }
                const TDcHorizIP& next = ips[k + 1];
                AddStraight(AngleOut(ip.leavingBearing), Distance(ip.stNorth, ip.stEast, next.tsNorth, next.tsEast) * s);
                break;
            }
            }
            // This value carries over to the next IP, which is how a straight after a straight is
            // recognised.
            before = e;
            firstElement = false;
        }
    }
}

char KindDigit(int kind) { return kind == 0 ? '2' : kind == 2 ? '3' : '1'; }

// A road record: the two cross slopes as stored, the widenings scaled; an interpolated record has
// its widenings scaled already.
void WriteSuper(const TDcSuperelevation& r, double s, bool interpolated)
{
    // InterpolateSuperelevation has already applied the scale to the widenings, and applying it
    // again would convert them twice.
    const double f = interpolated ? 1 : s;
    AddSuperelevation(KindDigit(r.kind), r.station * s, r.values[0], r.values[1], r.values[2] * f, r.values[3] * f);
}

void Superelevation(TExportRun& run, double start, double end)
{
    const std::vector<TDcSuperelevation>& recs = run.exp.road.superelevation;
    const int n = static_cast<int>(recs.size());
    // The first and last records inside the range, with a tolerance of 0.0001. If none lies
    // inside, neither a range nor a record is written.
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i)
        if (recs[i].station > start - 0.0001) {
            first = i;
            break;
        }
    for (int i = n - 1; i >= 0; --i)
        if (recs[i].station < end + 0.0001) {
            last = i;
            break;
        }
    if (first < 0 || last < 0 || last < first)
        return;
    const double s = run.s;
    // When the road's first record is inside the range, the written range begins at that record,
    // not at the requested start. With a start of 0 and a first record at 25 it begins at 25.
    AddSuperRange((first == 0 ? recs[0].station : start) * s, end * s);
    TDcSuperelevation mid;
    if (first > 0 && last > first && InterpolateSuperelevation(recs[first - 1], recs[first], start, s, mid))
        WriteSuper(mid, s, true);
    for (int i = first; i <= last; ++i) {
        // A record of kind 3 is reported and left out, and the export goes on with the next one.
        if (recs[i].kind == 3) {
            DQMShowError(LoadLangString(13992));
            continue;
        }
        WriteSuper(recs[i], s, false);
    }
    // When records continue past the range, a record is interpolated at the end station. If the
    // last record or the next one already lies there, the interpolation answers false and no
    // second record is written.
    if (last < n - 1 && InterpolateSuperelevation(recs[last], recs[last + 1], end, s, mid))
        WriteSuper(mid, s, true);
}

void Vertical(TExportRun& run, double start, double end)
{
    const std::vector<TDcVerticalIP>& v = run.exp.road.vips;
    const int n = static_cast<int>(v.size());
    if (n < 2)
        return;
    const int w = run.w;
    const double s = run.s;
    // Writer versions below 20 have no asymmetric parabola. One such curve anywhere on the road,
    // even outside the range, brings up the question. OK leaves out the whole vertical alignment
    // and the export goes on; Cancel ends the export with one of the two texts that RoadToDCFile
    // does not show.
    if (w < 20) {
        bool asymmetric = false;
        for (const TDcVerticalIP& p : v)
            asymmetric = asymmetric || p.curveKind == 1;
        if (asymmetric) {
            if (!ConfirmOKCancel(FormatLangMessageNoArgs(LoadLangString(w <= 13 ? 23281 : 23176))))
                throw EUserAbort(LoadLangString(w <= 13 ? 23282 : 23177));
            return;
        }
    }
    // Picks the first curve that ends after the start and steps back one, so a curve containing
    // the start station is written whole. With curve ends at 0, 120 and 300 and a start of 150,
    // the alignment begins at 120.
    int first = n - 1;
    for (int i = 0; i < n; ++i)
        if (v[i].endStation > start + 0.001) {
            first = i;
            break;
        }
    if (first > 0)
        --first;
    int last = 0;
    for (int i = n - 1; i >= 0; --i)
        if (v[i].startStation < end - 0.001) {
            last = i;
            break;
        }
    if (last < n - 1)
        ++last;
    // The profile runs from the end of the curve at the first VIP to the start of the curve at the
    // last one, so the curves of these two are not written themselves.
    SetVerticalStart(v[first].endStation * s, v[first].endElevation * s);
    for (int i = first + 1; i < last; ++i) {
        const TDcVerticalIP& p = v[i];
        switch (p.curveKind) {
        case 0: AddVerticalParabola(p.station * s, p.elevation * s, p.length * s); break;
        case 1: AddAsymmetricParabola(p.station * s, p.elevation * s, p.length1 * s, p.length2 * s); break;
        case 2: AddVerticalArc(p.station * s, p.elevation * s, p.radius * s); break;
        case 3:
            // Writer versions below 19 get a grade break without a curve as a parabola of length
            // 0, later ones as a point.
            if (w < 19)
                AddVerticalParabola(p.station * s, p.elevation * s, 0);
            else
                AddVerticalPoint(p.station * s, p.elevation * s);
            break;
        default: break;
        }
    }
    AddVerticalPoint(v[last].startStation * s, v[last].startElevation * s);
}

void Templates(TExportRun& run, double start, double end)
{
    const std::vector<TDcAssignment>& a = run.exp.road.assignments;
    if (a.empty())
        return;
    const int w = run.w;
    // The templates at both range ends are settled before any position is written. Where a range
    // end falls between two assignments this may create templates in the library.
    const std::string startLeft = TemplateAtStation(run.exp, w, 0, DcGeneratedTemplateNames[0], start);
    const std::string startRight = TemplateAtStation(run.exp, w, 1, DcGeneratedTemplateNames[1], start);
    const std::string endLeft = TemplateAtStation(run.exp, w, 0, DcGeneratedTemplateNames[2], end);
    const std::string endRight = TemplateAtStation(run.exp, w, 1, DcGeneratedTemplateNames[3], end);
    run.Position(startLeft, startRight, start);
    std::string lastLeft = startLeft, lastRight = startRight;
    const int n = static_cast<int>(a.size());
    int k = 0;
    for (;; ++k) {
        CheckAssignment(a[k], w);
        // Assignments at the range ends are skipped here, because the start position is already
        // written and the end position follows after the loop.
        if (a[k].station >= start + 0.001 && a[k].station <= end - 0.001) {
            run.Position(a[k].left, a[k].right, a[k].station);
            lastLeft = a[k].left;
            lastRight = a[k].right;
        }
        if (k + 1 >= n || a[k].station > end - 0.001)
            break;
    }
    // True when the last assignment of the road lies before the end, so that its templates simply
    // continue. Writer versions up to 17, except 13, then get no end position; 13 and those from
    // 18 on do.
    const bool heldToEnd = k == n - 1 && a[k].station <= end - 0.001;
    if (!(heldToEnd && w != 13 && w <= 17)) {
        run.Position(endLeft, endRight, end);
        lastLeft = endLeft;
        lastRight = endRight;
    }
    // If the road goes on beyond the range, an empty position just after the end stops the
    // templates there. With an end of 500 it is written at 500.002. It is left out when both sides
    // are already empty.
    if (end + 0.002 < run.exp.road.endStation && (!lastLeft.empty() || !lastRight.empty()))
        run.Position(std::string(), std::string(), end + 0.002);
}

void ExportTemplates(TExportRun& run)
{
    ClearConstructionLineConfirmation();
    for (const std::string& name : run.names) {
        // A name that the library does not hold is skipped without a message, while a template
        // that exists but cannot be written ends the export.
        if (!run.exp.library.Exists || !run.exp.library.Exists(name))
            continue;
        if (!run.exp.library.Export || !run.exp.library.Export(name, run.s))
            throw EUserAbort("Template cannot be exported");
    }
}

void DeleteGenerated(TDcRoadExport& exp)
{
    for (const std::string& name : exp.generated)
        if (exp.library.Exists && exp.library.Exists(name) && exp.library.Delete)
            exp.library.Delete(name);
    // Emptying the list means a second call, as when closing the file fails after a first
    // clean-up, finds nothing more to delete.
    exp.generated.clear();
}

} // namespace dcroad_detail

bool InterpolateSuperelevation(const TDcSuperelevation& a, const TDcSuperelevation& b, double station, double scale,
                               TDcSuperelevation& out)
{
    // Stations at either record are refused, as that record is written itself. The test for equal
    // stations also keeps the division below from dividing by zero.
    if (dcroad_detail::Near(station, a.station, 0.0001) || dcroad_detail::Near(station, b.station, 0.0001) ||
        b.station == a.station)
        return false;
    // Starting from a copy gives the new record the kind of the earlier one.
    out = a;
    out.station = station;
    const double t = (station - a.station) / (b.station - a.station);
    // The cross slopes have no unit; only the widenings are lengths.
    for (int i = 0; i < 4; ++i)
        out.values[i] = (a.values[i] + (b.values[i] - a.values[i]) * t) * (i >= 2 ? scale : 1);
    return true;
}

// Needs at least one assignment, in ascending station order, since an element of the list is read
// after the search. Templates returns early when the list is empty.
std::string TemplateAtStation(TDcRoadExport& exp, int w, int side, const std::string& generated, double station)
{
    std::string name = generated;
    // A name already in the library gets a number from 2 up, such as "$_$START_LIT(2)", so that a
    // template of the project is neither overwritten nor later deleted as generated.
    for (int i = 2; exp.library.Exists && exp.library.Exists(name); ++i)
        name = generated + "(" + std::to_string(i) + ")";
    const std::vector<TDcAssignment>& a = exp.road.assignments;
    const int n = static_cast<int>(a.size());
    // After the loop, remembered is the last assignment before the station and reached the first
    // one at or after it. With assignments at 0 and 100 and a station of 40 they are 0 and 1. Past
    // the last assignment, reached stays on that last one.
    int remembered = -1, reached = n - 1;
    for (int k = 0; k < n; ++k) {
        dcroad_detail::CheckAssignment(a[k], w);
        if (a[k].station < station - 0.001) {
            if (k == n - 1)
                break;
            remembered = k;
            continue;
        }
        reached = k;
        break;
    }
    auto sideName = [side](const TDcAssignment& x) { return side == 0 ? x.left : x.right; };
    const TDcAssignment& r = a[reached];
    // No interpolation is needed at an assignment, or past the last one, whose templates hold to
    // the end of the road.
    if (dcroad_detail::Near(r.station, station, 0.001) || (reached == n - 1 && r.station < station - 0.001))
        return sideName(r);
    if (remembered >= 0 && !sideName(a[remembered]).empty() && !sideName(r).empty()) {
        if (!exp.library.Interpolate)
            return sideName(a[remembered]);
        const std::string made = exp.library.Interpolate(sideName(a[remembered]), sideName(r), name, station,
                                                         a[remembered].station, r.station);
        // Only a template made under the new name is recorded for deletion. If the library answers
        // another name, that template stays.
        if (made == name)
            exp.generated.push_back(name);
        return made;
    }
    // When one of the two neighbours has no template on this side, the earlier assignment's name
    // holds. Before the first assignment there is no template.
    return remembered >= 0 ? sideName(a[remembered]) : std::string();
}

void WriteRoadRecords(TDcRoadExport& exp, int w, const std::string& jobName, bool horizontal, bool vertical,
                      double start, double end, bool templates)
{
    // An appended export goes after an existing header, so the job name, projection and units note
    // are written for new files only.
    const bool appending = IsAppending();
    DcTemplateExportState().writerVersion = w;
    if (appending) {
        BeginAppendDcFile();
        SetWriterVersion(w);
    } else {
        BeginNewDcFile();
        SetHeaderVersion(w);
    }
    // Lengths stay as they are for distance unit 1 and are otherwise divided by the foot factor.
    // The unit is read only after the file has been begun and its version set.
    const double scale = HeaderDistanceUnit() == 1 ? 1.0 : static_cast<double>(1 / GetFootFactor());
    dcroad_detail::TExportRun run{exp, w, scale, {}, {}};
    if (w > 15) {
        if (!appending)
            SetJobName(jobName.empty() ? GetDcJobName() : jobName);
        // The pending record must go out before the projection text, which is written straight to
        // the file and would otherwise land ahead of it.
        FlushCurrentRecord();
        if (!appending) {
            std::ostringstream projection;
            if (!CopyProjectionDefinition(projection, w))
                throw EUserAbort(LoadLangString(23179));
            GetDcTextFile().Write(projection.str(), false);
        }
    }
    SetRecordName(FitTemplateName(GetDcJobName(), w));
    if (w <= 13 && !appending)
        WriteUnitsNote();
    if (horizontal)
        dcroad_detail::Horizontal(run, start, end);
    dcroad_detail::Superelevation(run, start, end);
    if (vertical) {
        if (exp.road.verticalNotComputed)
            RoadDataCondition(69, 0);
        else
            dcroad_detail::Vertical(run, start, end);
    }
    if (templates) {
        dcroad_detail::Templates(run, start, end);
        // This has to follow Templates, whose positions collect the names to be exported in run.
        dcroad_detail::ExportTemplates(run);
    }
    FlushCurrentRecord();
}

bool RoadToDCFile(TDcRoadExport& exp, int versionCode, bool ask, const std::string& appendFile,
                  const std::string& jobName)
{
    DcWriterInit();
    RefreshDCUnitCache();
    const int index = DcVersionIndex(versionCode);
    SetDcVersionIndex(index);
    // The writer version is the table index plus 4, so index 14 is writer version 18.
    const int w = index + 4;
    const bool append = !appendFile.empty();
    if (append) {
        DcFileName() = appendFile;
    } else if (ask) {
        TSaveDialog dialog(nullptr);
        // Version codes above 9999 belong to the DC format, such as 11070, and lower ones to SDR.
        // The code selects the dialog texts and the default extension.
        const bool dc = versionCode > 9999;
        dialog.Title = LoadLangString(dc ? 20428 : 20426);
        dialog.Filter = LoadLangString(dc ? 20429 : 20427);
        dialog.DefaultExt = dc ? "DC" : "SDR";
        dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
        dialog.InitialDir = GetExportDir();
        dialog.FileName = exp.road.name;
        if (!dialog.Execute())
            return true;
        DcFileName() = dialog.FileName;
    } else {
        std::string folder = exp.tempDir;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        DcFileName() = folder + (jobName.empty() ? GetDcJobName() : jobName) + ".DC";
    }
    // A file that cannot be made or written is an I/O error for the caller (the export dialog
    // reports it), as every write of the records is.
    TDcTextFile& file = GetDcTextFile();
    if (!OpenDcFile(file, versionCode, append))
        throw EInOutError(FormatLangMessage(LoadLangString(DcFileNotWrittenText), {DcFileName()}, true));
    // Names left from an earlier export with the same object would otherwise be deleted from the
    // library by the clean-up.
    exp.generated.clear();
    try {
        WriteRoadRecords(exp, w, jobName, true, true, exp.road.startStation, exp.road.endStation, true);
        // The generated templates are needed until their records are written, and are removed
        // before the file is closed.
        dcroad_detail::DeleteGenerated(exp);
        if (!file.Close())
            throw EInOutError(FormatLangMessage(LoadLangString(DcFileNotWrittenText), {DcFileName()}, true));
        return true;
    } catch (const EUserAbort& e) {
        // Abandon drops the result instead of closing it, which leaves the target as it was.
        file.Abandon();
        SetDcLineSink(nullptr);
        dcroad_detail::DeleteGenerated(exp);
        // A question the user cancelled needs no box; a step that could not be written does.
        const std::string text = e.what();
        // These are the two texts Vertical throws when the user cancels its question, so the
        // numbers here and there must stay the same.
        if (!text.empty() && text != LoadLangString(23177) && text != LoadLangString(23282))
            DQMShowError(text);
        return false;
    } catch (...) {
        file.Abandon();
        SetDcLineSink(nullptr);
        dcroad_detail::DeleteGenerated(exp);
        // Other exceptions, a failed close among them, get the same clean-up and then go on to the
        // caller.
        throw;
    }
}

TDcRoadSource& DcRoadSource()
{
    static TDcRoadSource source;
    return source;
}

bool ReadCurrentRoadForDc(TDcRoad& road)
{
    // The road is reset first, so nothing from an earlier read remains when there is no source or
    // it answers false.
    road = TDcRoad{};
    return DcRoadSource() && DcRoadSource()(road);
}

TDcTemplateLibrary ProjectTemplateLibrary()
{
    TDcTemplateLibrary lib;
    lib.Exists = [](const std::string& name) {
        TemplateElementRecord r{};
        return TemplateFind(name, r);
    };
    lib.Interpolate = [](const std::string& a, const std::string& b, const std::string& newName, double x, double xa,
                         double xb) { return BuildTransitionTemplate(a, b, newName, x, xa, xb); };
    lib.Delete = [](const std::string& name) { return TemplateDelete(name); };
    lib.Export = [](const std::string& name, double scale) {
        TemplateElementRecord r{};
        // The find has to come first: ExportTemplateToDc is given only the scale and works on the
        // template just found.
        return TemplateFind(name, r) && ExportTemplateToDc(scale);
    };
    return lib;
}

bool RoadToDCFile(int versionCode, bool ask, const std::string& appendFile, const std::string& jobName)
{
    TDcRoadExport exp;
    if (!ReadCurrentRoadForDc(exp.road)) {
        DQMShowError(LoadLangString(DcNoRoadText));
        return false;
    }
    exp.library = ProjectTemplateLibrary();
    // Without a project the folder stays empty, and an export without a dialog uses the bare job
    // name with ".DC".
    if (TProject* project = CurrentProject())
        exp.tempDir = project->GetTempDir();
    return RoadToDCFile(exp, versionCode, ask, appendFile, jobName);
}

} // namespace dcw
