// The VNK road file writer.
#include "road/exchange/VNKFile.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SysUtils.h"
#include "road/display/MessageBoxes.h"
#include "road/exchange/DcRoadExport.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vnk {

namespace {

bool IsSet(double v) { return !IsRoadNull(v); }

std::string Station(double metres) { return FormatStationDefault(metres); }

int ElementCount(const dcw::TDcTemplate& t)
{
    int n = 0;
    for (const dcw::TDcTemplateElement& e : t.elements)
        n += e.kind != 2 && e.kind != 5;
    return n;
}

// The lines, CR LF each, into a temporary file beside the target, renamed over it when complete.
bool WriteLines(const std::vector<std::string>& lines, const std::string& fileName)
{
    const std::string temp = fileName + ".tmp" + std::to_string(::getpid());
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            for (const std::string& line : lines)
                out << line << "\r\n";
            out.flush();
            ok = static_cast<bool>(out);
        }
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp, fileName, ec);
        ok = !ec;
    }
    if (!ok)
        std::filesystem::remove(temp, ec);
    return ok;
}

} // namespace

TVnkRoadSource& VnkRoadSource()
{
    static TVnkRoadSource source;
    return source;
}

TVnkTemplateSource& VnkTemplateSource()
{
    static TVnkTemplateSource source = [](const std::string& name, dcw::TDcTemplate& out) {
        TemplateElementRecord r;
        if (!TemplateFind(name, r) || !dcw::ReadCurrentTemplate(out))
            return false;
        return !out.elements.empty();
    };
    return source;
}

std::string VnkNumber(double metres, int decimals) { return FormatDistance(ffFixed, 18, decimals, metres); }

TVNKFile::TVNKFile(const TVnkRoad& road, TVnkTemplateSource templates)
    : MinLength(0.00099 * static_cast<double>(CurrentDistanceFactor())), road_(road), templates_(std::move(templates))
{
}

void TVNKFile::Add(int key, const std::string& value) { Lines.push_back(std::to_string(key) + "=" + value); }

void TVNKFile::AddNumber(int key, double metres) { Add(key, VnkNumber(metres, Decimals)); }

void TVNKFile::AddSection(const std::string& marker)
{
    Lines.push_back(marker);
    LastSection = static_cast<int>(Lines.size()) - 1;
}

void TVNKFile::DropSectionContent()
{
    if (LastSection >= 0 && LastSection + 1 < static_cast<int>(Lines.size()))
        Lines.resize(LastSection + 1);
}

void TVNKFile::Refuse(const std::string& text, unsigned closing, const std::string& abortText)
{
    const std::string message = text + "\r\r" + LoadLangString(closing);
    if (MessageDlg(message, mtError, mbOKCancel, 0) == mrCancel)
        throw EVNKUserAbort(abortText);
}

double TVNKFile::SpiralParameter(double r, double l, double r0, double turn) const
{
    double a2 = r * l;
    if (IsSet(r0) && r0 != r)
        a2 = r0 * r * l / (r0 - r);
    const double a = std::sqrt(std::fabs(a2));
    return turn < 0 ? -a : a;
}

bool TVNKFile::WriteHeader()
{
    if (road_.name.size() > 13) {
        DQMShowError(FormatLangMessage(LoadLangString(24191), {road_.name, "13"}, true));
        return false;
    }
    AddSection(".are");
    Add(15, road_.name);
    if (IsSet(road_.stationInterval))
        AddNumber(82, road_.stationInterval);
    return true;
}

bool TVNKFile::WriteHorizontalAlignment()
{
    AddSection("#1.are");
    for (size_t i = 0; i < road_.ips.size(); ++i)
        if (!WriteHorizontalIP(i))
            return false;
    return true;
}

bool TVNKFile::WriteHorizontalIP(size_t i)
{
    const TVnkHorizIP& ip = road_.ips[i];
    if (ip.kind == 2) {
        DQMShowError(FormatLangMessage(LoadLangString(24192), {Station(ip.scStation)}, true));
        return false;
    }
    if (i == 0)
        return true;
    const TVnkHorizIP& prev = road_.ips[i - 1];
    const bool last = i + 1 == road_.ips.size();
    const double tangent = std::hypot(ip.tsNorth - prev.stNorth, ip.tsEast - prev.stEast);
    const bool noTangent = tangent < MinLength;
    if (i == 1 && noTangent) {
        DQMShowError(LoadLangString(24193));
        return false;
    }
    if (noTangent && prev.kind == 1 && prev.exitSpiral > MinLength && ip.kind == 1 && ip.entrySpiral > MinLength) {
        DQMShowError(FormatLangMessage(LoadLangString(24194), {Station(prev.stStation)}, true));
        return false;
    }
    if (last && noTangent) {
        DQMShowError(LoadLangString(24195));
        return false;
    }
    auto group = [this](double station, double north, double east) {
        AddNumber(80, station);
        AddNumber(37, north);
        AddNumber(38, east);
    };
    if (!noTangent)
        group(prev.stStation, prev.stNorth, prev.stEast);
    if (ip.kind == 1 && ip.entrySpiral > MinLength) {
        group(ip.tsStation, ip.tsNorth, ip.tsEast);
        AddNumber(81, SpiralParameter(ip.radius, ip.entrySpiral, ip.entryStartRadius, ip.turn));
    }
    if ((ip.kind == 0 || ip.kind == 1) && ip.arcLength > MinLength) {
        group(ip.scStation, ip.scNorth, ip.scEast);
        AddNumber(64, ip.turn < 0 ? -ip.radius : ip.radius);
    }
    if (ip.kind == 1 && ip.exitSpiral > MinLength) {
        group(ip.csStation, ip.csNorth, ip.csEast);
        AddNumber(81, SpiralParameter(ip.radius, ip.exitSpiral, ip.exitEndRadius, ip.turn));
    }
    if (last)
        group(ip.ipStation, ip.ipNorth, ip.ipEast);
    return true;
}

bool TVNKFile::WriteVerticalAlignment()
{
    AddSection("#2.are");
    for (size_t i = 0; i < road_.vips.size(); ++i)
        if (!WriteVerticalIP(i)) {
            DropSectionContent();
            TemplatesFailed = true;
            break;
        }
    return true;
}

bool TVNKFile::WriteVerticalIP(size_t i)
{
    const TVnkVerticalIP& v = road_.vips[i];
    if (v.curveKind == 1) {
        Refuse(FormatLangMessage(LoadLangString(24196), {Station(v.station)}, true), 24197,
               "Asymmetric parabolic vertical curves are not supported.");
        return false;
    }
    if (i == 0) {
        if (std::fabs(v.station - road_.startStation) <= MinLength)
            return true;
        Refuse(LoadLangString(24198), 24197,
               "Start station of vertical alignment does not match start station of horizontal alignment.");
        return false;
    }
    const TVnkVerticalIP& prev = road_.vips[i - 1];
    const bool last = i + 1 == road_.vips.size();
    const double grade = v.startStation - prev.endStation;
    if (i == 1 && grade < MinLength) {
        Refuse(LoadLangString(24199), 24197, "The vertical alignment must start with a straight line.");
        return false;
    }
    if (last && grade < MinLength) {
        Refuse(LoadLangString(24200), 24197, "The vertical alignment must end with a straight line.");
        return false;
    }
    if (last && std::fabs(v.station - road_.endStation) > MinLength) {
        Refuse(LoadLangString(24201), 24197,
               "End station of vertical alignment does not match end station of horizontal alignment.");
        return false;
    }
    if (grade >= MinLength) {
        AddNumber(80, prev.endStation);
        AddNumber(39, prev.endElevation);
    }
    if (v.curveKind == 0 || v.curveKind == 2) {
        AddNumber(80, v.startStation);
        AddNumber(39, v.startElevation);
        if (IsSet(v.enteringGrade))
            AddNumber(44, v.enteringGrade);
        if (v.curveKind == 0)
            AddNumber(84, 0);
        else
            AddNumber(64, v.enteringGrade > v.leavingGrade ? -v.radius : v.radius);
    }
    if (last) {
        AddNumber(80, v.station);
        AddNumber(39, v.elevation);
    }
    return true;
}

bool TVNKFile::WriteTemplateSection()
{
    AddSection("#3.are");
    if (!TemplatesFailed && !WriteTemplateDefinitions()) {
        DropSectionContent();
        TemplatesFailed = true;
    }
    return true;
}

void TVNKFile::AddTemplateName(const std::string& name)
{
    // Template names are the library's, which knows no case: sorted and kept once without regard
    // to it, the first spelling met standing for the others.
    const auto before = [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; };
    auto it = std::lower_bound(TemplateNames.begin(), TemplateNames.end(), name, before);
    if (it == TemplateNames.end() || CompareText(*it, name) != 0)
        TemplateNames.insert(it, name);
}

bool TVNKFile::WriteTemplateDefinitions()
{
    for (size_t i = 0; i < road_.assignments.size(); ++i)
        if (!CheckTemplateAssignment(i))
            return false;
    for (const std::string& name : TemplateNames)
        if (!WriteTemplate(name))
            return false;
    return true;
}

bool TVNKFile::CheckTemplateAssignment(size_t i)
{
    const TVnkAssignment& a = road_.assignments[i];
    if (i == 0) {
        NoLeftTemplates = a.left.empty();
        NoRightTemplates = a.right.empty();
    }
    if ((!NoLeftTemplates && a.left.empty()) || (!NoRightTemplates && a.right.empty()) || a.left == "*" ||
        a.right == "*") {
        Refuse(FormatLangMessage(LoadLangString(24202), {Station(a.station)}, true), 24203,
               "Null or Interpolated templates are not supported.");
        return false;
    }
    if (!NoLeftTemplates && !CheckSide(a.left, a.station, true))
        return false;
    if (!NoRightTemplates && !CheckSide(a.right, a.station, false))
        return false;
    return true;
}

bool TVNKFile::CheckSide(const std::string& name, double station, bool left)
{
    if (name.size() > 13) {
        Refuse(FormatLangMessage(LoadLangString(24204), {name, "13"}, true), 24203, "Template name too long.");
        return false;
    }
    dcw::TDcTemplate t;
    const int count = templates_ && templates_(name, t) ? ElementCount(t) : 0;
    if (count >= 13) {
        Refuse(FormatLangMessage(LoadLangString(24205), {name, "12"}, true), 24203,
               left ? "Too many template elements on LHS." : "Too many template elements on RHS.");
        return false;
    }
    int& expected = left ? LeftElementCount : RightElementCount;
    if (expected < 0)
        expected = count;
    else if (count != expected) {
        Refuse(FormatLangMessage(LoadLangString(left ? 24206 : 24207),
                                 {name, Station(station), std::to_string(count), std::to_string(expected)}, true),
               24203,
               left ? "Mismatch of number of template elements on LHS." : "Mismatch of number of template elements on RHS.");
        return false;
    }
    AddTemplateName(name);
    return true;
}

bool TVNKFile::WriteTemplate(const std::string& name)
{
    dcw::TDcTemplate t;
    if (!templates_ || !templates_(name, t) || t.elements.empty()) {
        Refuse(FormatLangMessage(LoadLangString(24214), {name}, true), 24203, "Template cannot be exported");
        return false;
    }
    Add(88, name);
    double offset = 0, height = 0;
    dcw::TDcTemplateElement end;
    end.kind = 3;
    for (size_t i = 0; i < t.elements.size(); ++i) {
        const dcw::TDcTemplateElement& follower = i + 1 < t.elements.size() ? t.elements[i + 1] : end;
        if (!WriteTemplateElement(name, t.elements[i], follower, offset, height))
            return false;
    }
    return true;
}

bool TVNKFile::WriteTemplateElement(const std::string& name, const dcw::TDcTemplateElement& e,
                                    const dcw::TDcTemplateElement& follower, double& offset, double& height)
{
    const char* invalid = "Template contains invalid element types";
    switch (e.kind) {
    case 2:
    case 5: return true;
    case 3:
    case 4: break;
    case 6: Refuse(LoadLangString(24213), 24203, invalid); return false;
    default: Refuse(LoadLangString(24212), 24203, invalid); return false;
    }
    if (e.kind == 4 && !ConstructionLinesAccepted) {
        const std::string text = FormatLangMessage(
            LoadLangString(24208) + "\r\n" + LoadLangString(24209) + "\r\n" + LoadLangString(24210), {name}, true);
        const int answer = MessageDlg(text, mtWarning, mbYesNoCancel, 0);
        if (answer == mrCancel)
            throw EVNKUserAbort("Construction lines not exported to VNK file");
        if (answer != mrYes)
            return false;
        ConstructionLinesAccepted = true;
    }
    if (e.flag1 || e.flag2) {
        Refuse(LoadLangString(24211), 24203, "Template with superelevation/widening cannot be exported");
        return false;
    }
    if (e.mode == 0) {
        offset += e.value2;
        height += e.value1 * e.value2;
    } else if (e.mode == 1) {
        offset += e.value1;
        height += e.value2;
    } else {
        Refuse(LoadLangString(24212), 24203, invalid);
        return false;
    }
    Add(4, follower.kind == 5 ? follower.name : std::string());
    AddNumber(83, offset);
    AddNumber(85, height);
    return true;
}

void TVNKFile::WriteAssignmentWalk(bool left)
{
    bool havePrevious = false;
    double previousStation = 0, lastWritten = 0;
    std::string previousName;
    for (const TVnkAssignment& a : road_.assignments) {
        const std::string& name = left ? a.left : a.right;
        if (havePrevious && name != previousName && a.station > lastWritten + 0.005)
            AddNumber(80, previousStation < lastWritten + 0.001 ? lastWritten + 0.001 : previousStation);
        if (name != previousName) {
            AddNumber(80, a.station);
            Add(88, name);
            lastWritten = a.station;
        }
        havePrevious = true;
        previousStation = a.station;
        previousName = name;
    }
}

bool TVNKFile::WriteTemplateAssignments()
{
    AddSection("#4.are");
    if (!TemplatesFailed && !NoRightTemplates)
        WriteAssignmentWalk(false);
    AddSection("#5.are");
    if (!TemplatesFailed && !NoLeftTemplates)
        WriteAssignmentWalk(true);
    return true;
}

void TVNKFile::WriteEmptySections()
{
    AddSection("#6.are");
    AddSection("#7.are");
}

bool TVNKFile::BuildLines()
{
    if (!WriteHeader() || !WriteHorizontalAlignment() || !WriteVerticalAlignment() || !WriteTemplateSection() ||
        !WriteTemplateAssignments())
        return false;
    WriteEmptySections();
    return true;
}

bool TVNKFile::SaveRoad(const std::string& fileName)
{
    try {
        if (!BuildLines())
            return false;
    } catch (const EVNKUserAbort&) {
        return false;
    }
    if (!WriteLines(Lines, fileName)) {
        DQMShowError(FormatLangMessage(LoadLangString(VnkFileNotWrittenText), {fileName}, true));
        return false;
    }
    return true;
}

bool ExportRoadToVNK(const TVnkRoad& road, const std::string& fileName)
{
    TVNKFile file(road, VnkTemplateSource());
    return file.SaveRoad(fileName);
}

bool ExportRoadToVNK(const std::string& fileName)
{
    TVnkRoad road;
    if (!VnkRoadSource() || !VnkRoadSource()(road)) {
        DQMShowError(LoadLangString(dcw::DcNoRoadText));
        return false;
    }
    return ExportRoadToVNK(road, fileName);
}

} // namespace vnk
