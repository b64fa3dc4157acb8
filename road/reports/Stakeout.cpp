// The stakeout run, its report rows and the device's save-as answer for stakeout files.
#include "road/reports/Stakeout.h"

#include "road/display/MessageBoxes.h"
#include "road/display/PointNames.h"
#include "road/exchange/TdsBridge.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/exchange/dc/DcWriter.h"
#include "road/exchange/dc/StakeList.h"
#include "road/reports/HtmlReport.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include "platform/com/ComBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Widens the station range at both ends and decides whether a natural section belongs to a design
// section: with a start station of 100, a section stored at 99.9995 is still staked.
constexpr double SameSectionTolerance = 0.001;
constexpr double OutlineCodeTolerance = 0.0005;

// Changes only the letters a to z; an empty text or one that starts with any other character comes
// back as it was.
std::string UpperFirst(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Three decimals without padding, so that the callers can set the column width; a null value
// prints as "?".
std::string Distance(double v)
{
    if (IsRoadNull(v))
        return "?";
    return TrimSpaces(FormatDistance(ffFixed, 15, 3, v));
}

// The report of one run: a real file written beside its target and put in place at the end, or
// nothing at all.
struct TReportOut {
    // An empty temp means there is no temporary file to rename or remove, either because none was
    // made or because Close or Abandon has dealt with it.
    std::string target, temp;
    std::FILE* file = nullptr;

    // An empty name sends the output to /dev/null, so a run without a report goes through the same
    // writing code as one with a report.
    bool Open(const std::string& name)
    {
        target = name;
        if (name.empty()) {
            file = std::fopen("/dev/null", "wb");
            return file != nullptr;
        }
        // The temporary file lies beside the target, so the rename in Close stays within one file
        // system and replaces the target in one step.
        std::string pattern = name + ".XXXXXX";
        // mkstemp writes the name it chose over the X characters, so pattern holds the real file
        // name from here on.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return false;
        temp = pattern;
        // The file gets the permissions an ordinary new file would have, not the temporary one's.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        file = ::fdopen(fd, "wb");
        // When fdopen fails it has not taken over the descriptor, so that is closed here, and the
        // new file is removed.
        if (!file) {
            ::close(fd);
            std::remove(temp.c_str());
            temp.clear();
        }
        return file != nullptr;
    }
    void Line(const std::string& text)
    {
        // The file is opened in binary mode, so the line end is written out in full here. The
        // write is buffered: a full disk may first show when Close flushes.
        const std::string line = text + "\r\n";
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size())
            throw EInOutError("Cannot write " + target);
    }
    // Puts the report in place only when flush, close and rename all succeed. On a failure the
    // temporary file goes and an older report under the target name stays as it was.
    bool Close()
    {
        if (!file)
            return false;
        bool ok = std::fflush(file) == 0;
        // fclose stands before "&& ok" so that the file is closed even when the flush has failed.
        ok = std::fclose(file) == 0 && ok;
        file = nullptr;
        if (temp.empty())
            return ok;
        if (ok)
            ok = std::rename(temp.c_str(), target.c_str()) == 0;
        if (!ok)
            std::remove(temp.c_str());
        temp.clear();
        return ok;
    }
    // Can be called at any point and more than once; after Close it finds neither a file nor a
    // temporary name and does nothing.
    void Abandon()
    {
        if (file)
            std::fclose(file);
        file = nullptr;
        if (!temp.empty())
            std::remove(temp.c_str());
        temp.clear();
    }
    // Covers the ways out of a run that reach neither Close nor Abandon, so no temporary file is
    // left behind.
    ~TReportOut() { Abandon(); }
};

// The widths (four columns of 12, two spaces, 16) and the east/north order must stay the same as
// in WriteReportRow, or the headings no longer stand over their values.
void WriteColumnLine(TReportOut& out)
{
    std::string line = PadLeft(UpperFirst(LoadLangString(1296)), 12) + PadLeft(UpperFirst(LoadLangString(1173)), 12);
    const std::string north = PadLeft(UpperFirst(LoadLangString(StakeoutNorthText)), 12);
    const std::string east = PadLeft(UpperFirst(LoadLangString(StakeoutEastText)), 12);
    line += GetEastBeforeNorth() ? east + north : north + east;
    line += "  " + PadRight(UpperFirst(LoadLangString(2101)), 16);
    out.Line(line);
}

// Called back by the stake list for a point. The last station printed is kept in the shared state,
// so a station heading appears when the station changes and not on every row.
void WriteReportRow(TReportOut& out, const dcw::TStakePoint& p)
{
    TStakeoutState& s = StakeoutState();
    // The flag makes the first row of a run print its heading even when the station equals the one
    // left from the run before. Exact comparison works because the points of a section carry the
    // same station value.
    if (!s.haveLastStation || p.station != s.lastStation) {
        out.Line("");
        out.Line(UpperFirst(LoadLangString(973)) + " = " + TrimSpaces(FormatStation(3, p.station)));
        out.Line("");
        s.lastStation = p.station;
        s.haveLastStation = true;
    }
    std::string line = PadLeft(Distance(p.offset), 12) + PadLeft(Distance(p.elevation), 12);
    const std::string north = PadLeft(Distance(p.north), 12);
    const std::string east = PadLeft(Distance(p.east), 12);
    line += GetEastBeforeNorth() ? east + north : north + east;
    line += "  " + PadRight(XmpSafe(p.code), 16);
    out.Line(line);
}

// One run: the section being staked and whether the run goes on.
struct TRun {
    bool reportOnly = false;
    // Goes false when the stake list refuses a point or a design line has no design surface; the
    // loops test it and RunStakeout then reports the station as the stopping place.
    bool run = true;
    TNatXSSection natural{};
    // The points staked at the section so far (offset, elevation, code): a point that two lines
    // of the section share is staked once and takes one name.
    double stakedStation = 0;
    std::vector<std::tuple<double, double, std::string>> staked;
};

// Needs r.natural to hold the natural section of this station already, since the plan position is
// worked out from its alignment point and direction; RunStakeout looks it up before it calls
// StakeSection.
void StakePoint(TRun& r, double station, double offset, double elevation, const std::string& code)
{
    TStakeoutState& s = StakeoutState();
    dcw::TStakePoint p;
    p.station = station;
    p.offset = offset;
    p.elevation = elevation;
    const TPlanePoint at = PolarPoint({r.natural.north, r.natural.east}, offset, r.natural.direction);
    p.north = static_cast<double>(at.north);
    p.east = static_cast<double>(at.east);
    // The shortened code also goes into the duplicate test: two codes that agree in their first 16
    // characters, at the same offset and elevation, count as one point.
    p.code = code.substr(0, 16);
    if (r.staked.empty() || r.stakedStation != station) {
        r.staked.clear();
        r.stakedStation = station;
    }
    const auto same = std::make_tuple(offset, elevation, p.code);
    // Leaves before a name is taken, so a repeated point does not use up a name: if the first copy
    // took 1000, the next different point takes the name that follows 1000.
    if (std::find(r.staked.begin(), r.staked.end(), same) != r.staked.end())
        return;
    r.staked.push_back(same);
    // A report-only run leaves the name empty and does not advance the next point name.
    if (!r.reportOnly) {
        p.name = s.nextPointName;
        IncrementPointName(s.nextPointName);
    }
    if (dcw::StakeListAdd(p))
        ++s.pointsWritten;
    else
        r.run = false;
}

struct TOutlinePoint {
    double offset, level;
};

// Works on the design section that RunStakeout has made current. In surface mode the outline
// vertices are staked first; in both modes the design points with a checked code follow, and
// StakePoint drops those already staked with equal values.
void StakeSection(TRun& r, double station)
{
    TStakeoutState& s = StakeoutState();
    ShowMessageText(LoadLangString(StakeoutStationText) + " " + TrimSpaces(FormatStation(3, station)));

    std::vector<std::pair<TOutlinePoint, std::string>> designPoints;
    TDesXSElement e;
    // The points are copied out first because they are needed twice: to find codes for outline
    // vertices and for the checked codes at the end. The record holds offset at 1, level at 9 and
    // code at 21.
    for (bool more = FirstDesXSPoint(e); more; more = NextDesXSPoint(e))
        designPoints.push_back({{e.DoubleAt(1), e.DoubleAt(9)}, e.ShortStringAt(21, 20)});

    if (s.designSurfaceMode) {
        std::vector<std::vector<TOutlinePoint>> surfaces;
        // Collects the outlines of all surfaces before the first point is staked, so the walk
        // through the section is finished by then.
        for (bool fm = FirstDesXSSurface(e); fm; fm = NextDesXSSurface(e)) {
            std::vector<TOutlinePoint> outline;
            TDesXSElement line, vertex;
            for (bool lm = FirstDesXSLine(line); lm; lm = NextDesXSLine(line))
                for (bool vm = FirstDesXSVertex(vertex); vm; vm = NextDesXSVertex(vertex))
                    outline.push_back({vertex.DoubleAt(1), vertex.DoubleAt(9)});
            // Joins the vertices of a surface's lines into one left-to-right order. The sort must
            // be stable: at a vertical step such as (3, 10) and (3, 9), both vertices have offset
            // 3 and keep the order in which they were read.
            std::stable_sort(outline.begin(), outline.end(),
                             [](const TOutlinePoint& a, const TOutlinePoint& b) { return a.offset < b.offset; });
            surfaces.push_back(std::move(outline));
        }
        for (const auto& outline : surfaces)
            for (const TOutlinePoint& p : outline) {
                if (!r.run)
                    return;
                std::string code;
                // The first design point close enough in both offset and level gives its code: a
                // vertex at 3.5000 matches a point at 3.5004 but not one at 3.5006. Without a
                // match the vertex is staked with an empty code.
                for (const auto& [at, c] : designPoints)
                    if (std::fabs(at.offset - p.offset) <= OutlineCodeTolerance &&
                        std::fabs(at.level - p.level) <= OutlineCodeTolerance) {
                        code = c;
                        break;
                    }
                StakePoint(r, station, p.offset, p.level, code);
            }
    } else {
        // Codes mode: every design line of the section must be a design surface of the library
        // (in skin mode the one surface "Subgrade"), or the run ends here.
        for (bool fm = FirstDesXSSurface(e); fm && r.run; fm = NextDesXSSurface(e)) {
            TDesXSElement line;
            for (bool lm = FirstDesXSLine(line); lm && r.run; lm = NextDesXSLine(line)) {
                TDesignSurfaceRecord surface{};
                // SkinMode may be unset, so it is tested before the call; unset counts as not
                // being in skin mode.
                const std::string name = RoadDataSeams().SkinMode && RoadDataSeams().SkinMode()
                                             ? std::string("Subgrade")
                                             : line.ShortStringAt(1, 20);
                // Only the presence of the surface matters here; the record is not used. The check
                // comes before any point of the section is staked, so a section that fails it adds
                // nothing to the output.
                if (!FindDesignSurface(name, surface))
                    r.run = false;
            }
        }
    }
    for (const auto& [at, code] : designPoints) {
        if (!r.run)
            return;
        // Looks up the code as read from the section, before StakePoint shortens it to 16
        // characters.
        if (s.checkedCodes.count(code))
            StakePoint(r, station, at.offset, at.level, code);
    }
}

} // namespace

// One state for the whole program, made on first use. It is handed out by reference, so what the
// run, the report rows and the callers change is seen by all of them.
TStakeoutState& StakeoutState()
{
    static TStakeoutState state;
    return state;
}

// Also clears the code list, the checked codes, the station range and the cancel flag, so those
// have to be set again before the next run.
void ResetStakeoutState() { StakeoutState() = TStakeoutState{}; }

// Blank codes are ignored, others are stored untrimmed. The list stays sorted and free of
// duplicates, which the binary search relies on: adding DR to CL, EP puts it between them, adding
// EP again changes nothing.
void AddStakeoutCode(const std::string& code)
{
    if (TrimSpaces(code).empty())
        return;
    std::vector<std::string>& codes = StakeoutState().codes;
    const auto at = std::lower_bound(codes.begin(), codes.end(), code);
    if (at == codes.end() || *at != code)
        codes.insert(at, code);
}

// An empty answer means there is no report folder; RunStakeout then shows an error instead of
// starting a report-only run.
std::string StakeoutReportFileName(const std::string& jobName)
{
    const std::string folder = GetRoadReportDir();
    if (folder.empty())
        return std::string();
    return folder + SafeFileName(jobName + " - Stakeout.htm");
}

// True only when the range was worked through without a stop, a cancel or a file error. After a
// stop or cancel the outputs are still closed normally and keep the points staked so far, so a
// caller that does not want a partial stakeout file must remove it.
bool RunStakeout(int outputFormat, int versionCode, bool reportOnly, const std::string& jobName, bool append,
                 const std::string& fileName, const std::string& startName)
{
    TStakeoutState& s = StakeoutState();
    s.nextPointName = startName.substr(0, 14);
    if (s.nextPointName.empty())
        s.nextPointName = "1000";
    // Only the results of the previous run are reset; station range, mode, checked codes and
    // cancel flag are the caller's input and stay.
    s.haveLastStation = false;
    s.pointsWritten = 0;
    s.completed = false;
    s.stoppedAt = 0;

    TReportOut report;
    const std::string reportName = reportOnly ? StakeoutReportFileName(jobName) : std::string();
    if (reportOnly && reportName.empty()) {
        DQMShowError(FormatLangMessage(LoadLangString(StakeoutNoFileText), {jobName + " - Stakeout.htm"}, true));
        return false;
    }
    // Opened before the stakeout file, so a report that cannot be created leaves an existing
    // stakeout file untouched.
    if (!report.Open(reportName)) {
        DQMShowError(FormatLangMessage(LoadLangString(StakeoutNoFileText), {reportName}, true));
        return false;
    }
    dcw::TDcTextFile& dc = dcw::GetDcTextFile();
    dc.Assign(reportOnly ? std::string("NUL") : fileName);
    if (!(append && !reportOnly ? dc.Append() : dc.Rewrite())) {
        report.Abandon();
        DQMShowError(FormatLangMessage(LoadLangString(StakeoutNoFileText), {fileName}, true));
        return false;
    }

    TRun r;
    r.reportOnly = reportOnly;
    bool stopped = false;
    try {
        // The rows come through the callback given to StakeListBegin, so the header, title and
        // column line have to be written before it.
        WriteHtmlReportHeader(report.file, LoadLangString(StakeoutReportTitleText));
        WriteHtmlSectionTitle(report.file,
                              LoadLangString(s.designSurfaceMode ? StakeoutSurfaceTitleText : StakeoutCodesTitleText));
        WriteColumnLine(report);
        if (!dcw::StakeListBegin(outputFormat, dcw::DcVersionIndex(versionCode) + 4, jobName,
                                 [&report](const dcw::TStakePoint& p) { WriteReportRow(report, p); },
                                 append && !reportOnly)) {
            dc.Abandon();
            WriteHtmlReportFooter(report.file);
            report.Abandon();
            return false;
        }
        TDesXSElement section;
        // A section found before the start station does not count; the loop is then not entered.
        bool more = FindDesXS(section, s.startStation) && section.DoubleAt(1) >= s.startStation - SameSectionTolerance;
        // With an end station of 200, a section at 200.0008 is still staked and one at 200.002 is
        // not. Cancel is looked at between sections, so a section once begun is not cut short by
        // it.
        while (more && section.DoubleAt(1) <= s.endStation + SameSectionTolerance && r.run && !s.cancel) {
            const double station = section.DoubleAt(1);
            // The section's alignment point and direction come from its natural cross-section; a
            // station without one ends the run there.
            if (!FindNatXS(r.natural, station) || std::fabs(r.natural.station - station) > SameSectionTolerance) {
                stopped = true;
                s.stoppedAt = station;
                break;
            }
            StakeSection(r, station);
            if (!r.run) {
                stopped = true;
                s.stoppedAt = station;
                break;
            }
            more = NextDesXS(section);
        }
        ClearMessageText();
        // The list ends before the footer is written, so that no row can follow the footer.
        const bool closed = dcw::StakeListEnd();
        report.Line("");
        WriteHtmlReportFooter(report.file);
        const bool reportKept = report.Close();
        if (!closed || !reportKept) {
            // Names the file that failed; when both failed, the stakeout file.
            DQMShowError(FormatLangMessage(LoadLangString(StakeoutNoFileText), {closed ? reportName : fileName}, true));
            return false;
        }
    } catch (...) {
        // The list's callback refers to the local report, so the list is reset before the report
        // goes away. The exception then passes on to the caller.
        dcw::ResetStakeList();
        dc.Abandon();
        report.Abandon();
        throw;
    }
    if (stopped) {
        DQMShowError(FormatLangMessage(LoadLangString(StakeoutStoppedText),
                                       {TrimSpaces(FormatStation(3, s.stoppedAt)), std::to_string(s.pointsWritten)},
                                       true));
        return false;
    }
    if (s.cancel)
        return false;
    s.completed = true;
    // Possible only now, because the report gets its final name in Close.
    if (reportOnly)
        OpenReportFile(reportName);
    return true;
}

// Chooses format and version from the file type and adds the files made to written. Answers 0 on
// success, otherwise E_ABORT.
long StakeoutSaveAsForDevice(const std::string& tempDir, const std::string& jobName, const std::string& fileTypeText,
                             long deviceVersion, long fileTypeCode, const std::string& startName,
                             std::vector<std::string>& written)
{
    std::string folder = tempDir;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string kind = UpperCase(fileTypeText);
    bool ok = false;
    auto run = [&](int format, int versionCode, const std::string& file) {
        if (RunStakeout(format, versionCode, false, jobName, false, file, startName)) {
            written.push_back(file);
            ok = true;
        } else {
            // Only the listed files are removed after the transfer: a file of a stopped run goes now.
            std::remove(file.c_str());
        }
    };
    // Writes a DC file merely as input for the conversion and removes it on every way out, the
    // exception included. It is not added to written; the converted files are.
    auto tds = [&](bool jobFile) {
        const std::string file = folder + jobName + ".DC";
        if (!RunStakeout(0, 11000, false, jobName, false, file, startName)) {
            std::remove(file.c_str());
            return;
        }
        std::vector<std::string> output;
        try {
            ok = ConvertDcToTdsFile(false, file, jobName, output, true, jobFile);
        } catch (...) {
            std::remove(file.c_str());
            throw;
        }
        std::remove(file.c_str());
        if (ok)
            written.insert(written.end(), output.begin(), output.end());
    };
    // The type code decides before the plain "DC" case: "JOB" gives an .are file under 279, a
    // conversion under 284 and a .dc file under 266, while 271 and 287 take any type text, "DC"
    // included.
    if (fileTypeCode == 279 && (kind == "ARE" || kind == "JOB")) {
        run(1, 0, folder + jobName + ".are");
    } else if (fileTypeCode == 286 && kind == "CR5") {
        tds(false);
    } else if (fileTypeCode == 284 && kind == "JOB") {
        tds(true);
    } else if (fileTypeCode == 266 && kind == "JOB") {
        run(0, dcw::DcVersionFromFieldSoftware(266, static_cast<int>(deviceVersion)), folder + jobName + ".dc");
    } else if (fileTypeCode == 271 || fileTypeCode == 287) {
        // Keeps the extension in the spelling the device sent, not the upper-case form used for
        // the comparisons.
        run(0, 3343, folder + jobName + "." + fileTypeText);
    } else if (kind == "DC") {
        run(0, dcw::DcVersionFromFieldSoftware(static_cast<int>(fileTypeCode), static_cast<int>(deviceVersion)),
            folder + jobName + ".dc");
    } else {
        DQMShowError(LoadLangString(StakeoutUnknownFileTypeText));
        return E_ABORT;
    }
    if (StakeoutState().cancel)
        return E_ABORT;
    return ok && !written.empty() ? 0 : E_ABORT;
}
