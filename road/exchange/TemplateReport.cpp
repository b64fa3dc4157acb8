#include "road/exchange/TemplateReport.h"

#include "platform/vcl/SysUtils.h"
#include "road/editor/TemplateSeams.h"
#include "road/reports/HtmlReport.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/Project.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/StrFuncs.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace template_report {

std::string Right(const std::string& text, int n)
{
    const size_t width = n < 0 ? 0 : static_cast<size_t>(n);
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string Label(unsigned n) { return UpFirstChar(LoadLangString(n)); }

void Line(std::FILE* f, const std::string& text)
{
    const std::string line = XmpSafe(text) + "\r\n";
    if (!f || std::fwrite(line.data(), 1, line.size(), f) != line.size())
        throw EInOutError(RuntimeErrorText(101));
}

std::string Distance(double v) { return Right(TrimSpaces(FormatDistance(ffFixed, 15, 3, v)), 9); }
std::string Grade(double v, bool form1 = false) { return FormatGrade(form1, v); }
std::string YesNo(bool flag) { return LoadLangString(flag ? 721 : 364); }

// The detail lines of one element: the first continues the element's line, the others start
// at the nesting level plus 37.
struct TDetails {
    std::FILE* f;
    std::string head;  // the element's line up to its first detail
    bool first = true;
    void Put(const std::string& text)
    {
        if (first) {
            Line(f, head + text);
            first = false;
        } else {
            Line(f, std::string(static_cast<size_t>(TemplateReportState().level + 37), ' ') + text);
        }
    }
    // A labelled detail: the label right-justified in 10 (15 for the wide ones), ": ", the value.
    void Detail(unsigned label, const std::string& value)
    {
        const bool wide = label == 13615 || label == 13616 || label == 8196 || label == 8856;
        Put(Right(Label(label), wide ? 15 : 10) + ": " + value);
    }
    // A line of its own with the label right-justified in the given width.
    void Own(unsigned label, int width, const std::string& value, const char* colon = ": ")
    {
        if (first) {
            Line(f, head);
            first = false;
        }
        Line(f, Right(Label(label), width) + colon + value);
    }
    void End()
    {
        if (first)
            Line(f, head);
        first = false;
    }
};

const unsigned KindNames[] = {0, 0, 2694, 3129, 8383, 8196, 8212, 8384, 2717, 1701, 3086};

// The method heading of a design or construction line.
std::string MethodHeading(int mode)
{
    switch (mode) {
    case 0: return LoadLangString(20462) + "/" + LoadLangString(1296);
    case 1: return LoadLangString(20463) + "/" + LoadLangString(1296);
    case 2: return LoadLangString(8406) + "/" + LoadLangString(1173);
    case 3: return LoadLangString(8385);
    case 4: return LoadLangString(8152);
    case 5: return LoadLangString(8153);
    case 6: return LoadLangString(8154);
    case 7: return LoadLangString(8155);
    case 8: return LoadLangString(8156);
    case 9: return LoadLangString(8387);
    case 10: return LoadLangString(13682);
    case 11: return LoadLangString(13683);
    case 12: return LoadLangString(13684);
    case 13: return LoadLangString(1821);
    case 14: return LoadLangString(1857);
    default: return std::string();
    }
}

void LineDetails(TDetails& d, const TemplateElementRecord& e)
{
    using namespace TemplateField;
    const int mode = e.body[Method - 30];
    const double v1 = TemplateDouble(e, LineValue1), v2 = TemplateDouble(e, LineValue2);
    d.Put(Label(321) + ": " + MethodHeading(mode));
    auto text = [&](int offset, int room = 20) { return TemplateText(e, offset, room); };
    switch (mode) {
    case 0:
        d.Detail(20462, Grade(v1));
        d.Detail(1296, Distance(v2));
        break;
    case 1:
        d.Own(20463, 49, Distance(v2));
        d.Detail(1296, Distance(v1));
        break;
    case 2:
        d.Detail(1296, Distance(v1));
        d.Detail(1173, Distance(v2));
        break;
    case 3:
    case 4: d.Detail(2266, text(33)); break;
    case 5:
        d.Detail(13615, text(49));
        d.Detail(13616, text(70));
        d.Detail(2768, Grade(v1));
        break;
    case 6:
        d.Detail(1828, text(33));
        d.Detail(2768, Grade(TemplateDouble(e, 54)));
        break;
    case 7:
        d.Detail(1828, text(33, 34));
        d.Detail(2768, Grade(TemplateDouble(e, 68)));
        break;
    case 8: d.Detail(2768, e.body[33 - 30] ? LoadLangString(8386) : Grade(TemplateDouble(e, 34))); break;
    case 9:
        d.Detail(1828, text(33, 34));
        d.Detail(161, Distance(TemplateDouble(e, 68)));
        break;
    case 10:
        d.Detail(13615, text(76));
        d.Detail(13616, text(97));
        break;
    case 11:
        d.Detail(13685, Grade(v1, true));
        d.Put(Right(Label(1296), 10) + ":" + Distance(v2));
        break;
    case 12:
        d.Detail(13615, text(33));
        d.Detail(13616, text(54));
        d.Detail(13685, Grade(TemplateDouble(e, 75), true));
        break;
    case 13: d.Detail(8196, text(54)); break;
    case 14:
        d.Detail(8856, text(49));
        d.Detail(2768, Grade(v1));
        break;
    default: break;
    }
    if (mode == 0 || mode == 1 || mode == 5 || mode == 6) {
        const int width = TemplateReportState().level + 47;
        d.Own(8289, width, YesNo(e.body[ApplySuper - 30] != 0));
        d.Own(8290, width, YesNo(e.body[ApplyWidening - 30] != 0));
    }
}

void SideSlopeDetails(TDetails& d, const TemplateElementRecord& e)
{
    using namespace TemplateField;
    const bool codesOnly = TemplateReportState().codesOnly;
    d.End();
    Line(d.f, "");
    d.first = false;
    const std::string code = TemplateText(e, BatterCode);
    if (!code.empty())
        d.Put(Right(Label(2101), 10) + ": " + code);
    if (e.body[FixedCut - 30])
        d.Detail(8389, FormatSideSlopeGrade(TemplateDouble(e, CutSlope)));
    else
        d.Put(Label(8171));
    const std::string cutFeature = TemplateText(e, CutFeature), fillFeature = TemplateText(e, FillFeature);
    if (!cutFeature.empty() && !codesOnly)
        d.Detail(8377, cutFeature);
    d.Detail(8390, FormatSideSlopeGrade(-TemplateDouble(e, FillSlope)));
    if (!fillFeature.empty() && !codesOnly)
        d.Detail(8378, fillFeature);
    const double width = TemplateDouble(e, DitchWidth);
    if (!(width < -0.0001))
        d.Detail(20464, Distance(width));
}

std::string Indent() { return std::string(static_cast<size_t>(TemplateReportState().level), ' '); }

}  // namespace template_report


TTemplateReportState& TemplateReportState()
{
    using namespace template_report;
    static TTemplateReportState state;
    return state;
}

void ReportElementLines(std::FILE* file, const TemplateElementRecord& e)
{
    using namespace template_report;
    using namespace TemplateField;
    const TTemplateReportState& s = TemplateReportState();
    const int kind = e.kind;
    const bool codeElement = kind == 5;
    std::string head = Indent() + (codeElement && s.codesOnly ? std::string(20, ' ') : Right(TemplateRecordName(e), 20));
    std::string kindName = kind >= 2 && kind <= 10 ? Label(KindNames[kind]) : std::string();
    if (codeElement && s.codesOnly)
        kindName.clear();
    head += Right(kindName, kind == 2 ? 10 : 16) + " ";
    TDetails d{file, head};
    switch (kind) {
    case 2:
        if (e.body[StartType - 30] == 1) {
            d.Put(TemplateText(e, StartPoint));
        } else {
            // The height difference and the offset of the surface's start, each by its label.
            d.Detail(20463, Distance(TemplateDouble(e, StartHeight)));
            d.Detail(1296, Distance(TemplateDouble(e, StartOffset)));
        }
        break;
    case 3:
    case 4: LineDetails(d, e); break;
    case 5:
        if (s.codesOnly)
            d.Put(Label(2101) + ": " + TemplateText(e, TemplateField::PointName));
        else
            d.Put(TemplateText(e, TemplateField::PointName));
        break;
    case 6: SideSlopeDetails(d, e); break;
    case 7: d.Put(TemplateText(e, Condition, 90)); break;
    case 8:
    case 9: d.Put(TemplateText(e, Target)); break;
    case 10: d.Put(TemplateText(e, Text, 64)); break;
    default: break;
    }
    d.End();
}

void ReportElementTree(std::FILE* file, std::int32_t element)
{
    using namespace template_report;
    TTemplateReportState& s = TemplateReportState();
    ++s.level;
    // Every walk is bounded by the records the library holds, whatever its links say.
    const int bound = TemplateRecordCount() + 1;
    std::int32_t n = element;
    for (int steps = 0; n != 0 && steps < bound && s.level <= bound; ++steps) {
        TemplateElementRecord e;
        std::int32_t a = 0, b = 0, c = 0;
        if (!TemplateReadElement(n, e) || !TemplateRecordLinks(n, a, b, c))
            break;
        ReportElementLines(file, e);
        if (e.kind == 7) {
            const std::pair<std::int32_t, unsigned> branches[] = {{a, 8391}, {b, 8392}};
            for (const auto& branch : branches) {
                TemplateElementRecord first;
                if (branch.first == 0 || !TemplateReadElement(branch.first, first))
                    continue;
                Line(file, Indent() + Right(TemplateRecordName(e), 20) + " " + LoadLangString(branch.second));
                ReportElementTree(file, branch.first);
            }
            break;
        }
        n = a;
    }
    --s.level;
}

void ReportTemplate(std::FILE* file, const std::string& templateName)
{
    using namespace template_report;
    TemplateElementRecord t;
    if (!TemplateFind(templateName, t))
        return;
    WriteHtmlSubTitle(file, Label(3078) + ": " + TemplateRecordName(t));
    std::vector<std::int32_t> tops;
    for (bool more = TemplateFirstElement(t); more && tops.size() <= static_cast<size_t>(TemplateRecordCount());
         more = TemplateNextElement(t))
        tops.push_back(+t.number);
    for (const std::int32_t top : tops) {
        TemplateElementRecord e;
        if (!TemplateReadElement(top, e))
            continue;
        const std::string surface = TemplateText(e, TemplateField::SurfaceName);
        Line(file, " " + LoadLangString(1828) + ": " + (surface.empty() ? TemplateRecordName(e) : surface));
        TemplateReportState().level = 1;
        ReportElementTree(file, top);
    }
    Line(file, "");
}

bool WriteTemplateReport(const std::string& templateName, const std::string& fileName)
{
    using namespace template_report;
    TTemplateReportState& s = TemplateReportState();
    s.templateName = TruncStr(templateName, 20);
    s.wholeLibrary = s.templateName.empty();
    TReportFile out;
    if (!out.Open(fileName))
        return false;
    try {
        WriteHtmlReportHeader(out.file,
                              LoadLangString(s.wholeLibrary ? TemplateLibraryReportTitleText : TemplateReportTitleText));
        WriteHtmlSectionTitle(out.file, LoadLangString(TemplateLibraryLineText) + ": " +
                                            TemplateLibraryName(GetTemplateLibraryIndex()));
        if (s.wholeLibrary) {
            std::vector<std::string> names;
            TemplateElementRecord t;
            for (bool more = TemplateFirst(t); more && names.size() <= static_cast<size_t>(TemplateRecordCount());
                 more = TemplateNext(t))
                names.push_back(TemplateRecordName(t));
            for (const std::string& name : names)
                ReportTemplate(out.file, name);
        } else {
            ReportTemplate(out.file, s.templateName);
        }
        WriteHtmlReportFooter(out.file);
    } catch (const EInOutError&) {
        return false;
    }
    return out.Close();
}

std::string TemplateFileName(const std::string& folder, const std::string& templateName)
{
    using namespace template_report;
    std::string stem;
    for (char c : templateName)
        if (c != ' ' && c != '.')
            stem += c;
    // The name is also made safe as one file name.
    return folder + SafeFileName(TruncStr(stem, 8)) + ".tem";
}

bool CopyTemplateToFile(const std::string& templateName, const std::string& newName,
                        const std::string& returnLibrary, const std::string& targetLibrary)
{
    using namespace template_report;
    TemplateElementRecord t;
    if (!TemplateFind(templateName, t))
        return false;
    // A folder of its own in the project's temporary folder (the system's without a project).
    const TProject* project = CurrentProject();
    std::error_code ec;
    std::string base = project ? project->GetTempDir() : std::string();
    if (base.empty())
        base = AddTrailingBackslash(std::filesystem::temp_directory_path(ec).string());
    std::filesystem::create_directories(base, ec);
    std::string pattern = base + "template.XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return false;
    const std::string folder = pattern + "/";
    const std::string file = TemplateFileName(folder, templateName);
    bool ok = TemplateExport(file);
    if (ok) {
        ok = SelectTemplateLibrary(targetLibrary, true) && TemplateImport(file, TruncStr(newName, 20), false);
        if (!ok)
            SelectTemplateLibrary(returnLibrary, false);
    }
    std::filesystem::remove_all(pattern, ec);
    return ok;
}

bool BackupTemplateLibrary()
{
    using namespace template_report;
    const std::string dat = TemplateLibraryFileName(GetTemplateLibraryIndex());
    const std::string bak = dat.substr(0, dat.size() - 4) + ".bak";
    // The backup is looked for beside the library file and in the search folders.
    const std::string folder = TemplateFolder();
    std::error_code ec;
    if (std::filesystem::exists(folder + bak, ec))
        return true;
    NetSearchRec found;
    const bool present = NetFindFirst(bak, 0, found) == 0;
    NetFindClose(found);
    if (present)
        return true;
    return NetCopyFoundFile(folder + dat, folder + bak);
}

void InstallTemplateReportSeams()
{
    using namespace template_report;
    TTemplateSeams& s = TemplateSeams();
    s.TemplateReport = WriteTemplateReport;
    s.CopyTemplateToLibrary = [](const std::string& templateName, const std::string& library,
                                 const std::string& newName) {
        return CopyTemplateToFile(templateName, newName, TemplateLibraryName(GetTemplateLibraryIndex()), library);
    };
    s.BackupTemplateLibrary = BackupTemplateLibrary;
}
