#include "road/roaddata/TemplateCompute.h"

#include "road/roaddata/ComputeReport.h"
#include "road/roaddata/Conditions.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/SortedTables.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

constexpr double Tol = 0.001;
constexpr int GotoQuestionText = 20410;

// The walk's memory across the elements of a surface.
struct TcWalk {
    bool newLine = false;
    TSectionPoint pendingFirst;
    int previousKind = 0;
    bool lastTest = false;
    bool templateIntersection = false;
    // The segment recorded last (for texts placed on it).
    bool haveSegment = false;
    TSectionPoint segmentStart, segmentEnd;
};
TcWalk& Walk()
{
    static TcWalk w;
    return w;
}

TTemplateComputeState& St() { return TemplateComputeState(); }
bool Null(double v) { return IsRoadNull(v); }
bool Skin() { return RoadDataSeams().SkinMode && RoadDataSeams().SkinMode(); }
std::string Key(const std::string& s) { return UpperStr(TrimSpaces(s)); }

std::string StationText() { return TrimSpaces(FormatStation(3, St().station)); }
void Error(int n, const std::string& a) { ReportComputeError(n, a); }
void Warning(int n, const std::string& a) { ReportComputeWarning(n, a); }

std::string SurfaceName(int i)
{
    return i >= 0 && i < static_cast<int>(St().surfaces.size()) ? St().surfaces[static_cast<size_t>(i)].name
                                                                 : std::string();
}

int SurfaceByName(const std::string& name)
{
    for (size_t i = 0; i < St().surfaces.size(); ++i)
        if (Key(St().surfaces[i].name) == Key(name)) return static_cast<int>(i);
    return -1;
}

bool HasPoints(int i)
{
    return i >= 0 && i < static_cast<int>(St().surfaces.size()) && !St().surfaces[static_cast<size_t>(i)].points.empty();
}

TSectionPoint Outward(double run, double rise)
{
    return {St().current.offset + St().side * run, St().current.level + rise};
}

// The offset step of an offset value: exactly 0 moves a millionth outward.
double Run(double offset) { return offset == 0 ? 0.000001 : offset; }

// Whether a segment passes through a point (within the tolerance).
bool SegmentThrough(const TSectionPoint& a, const TSectionPoint& b, const TSectionPoint& p)
{
    auto same = [](const TSectionPoint& u, const TSectionPoint& v) {
        return std::fabs(u.offset - v.offset) <= Tol && std::fabs(u.level - v.level) <= Tol;
    };
    if (same(a, p) || same(b, p)) return true;
    if (p.offset < std::min(a.offset, b.offset) - Tol || p.offset > std::max(a.offset, b.offset) + Tol) return false;
    if (p.level < std::min(a.level, b.level) - Tol || p.level > std::max(a.level, b.level) + Tol) return false;
    const double dx = b.offset - a.offset, dz = b.level - a.level;
    if (std::fabs(dz) > std::fabs(dx)) {
        const double x = a.offset + dx * (p.level - a.level) / dz;
        return std::fabs(x - p.offset) <= Tol;
    }
    if (dx == 0) return std::fabs(a.level - p.level) <= Tol;
    const double z = a.level + dz * (p.offset - a.offset) / dx;
    return std::fabs(z - p.level) <= Tol;
}

// The number of the natural surface a point lies on, 0 when none.
int SurfaceUnder(const TSectionPoint& p)
{
    for (const TStationSurface& s : St().surfaces) {
        if (s.points.empty()) continue;
        std::vector<TSectionPoint> line;
        line.push_back({-100000, s.points.front().level});
        line.insert(line.end(), s.points.begin(), s.points.end());
        line.push_back({100000, s.points.back().level});
        for (size_t i = 0; i + 1 < line.size(); ++i)
            if (SegmentThrough(line[i], line[i + 1], p)) return s.number;
    }
    return 0;
}

// A short string of the design cross-section store (a length byte and the characters).
void PutShortString(TDesXSElement& e, int offset, int room, const std::string& utf8)
{
    const std::string a = win::Utf8ToAnsiFile(utf8).substr(0, static_cast<size_t>(room));
    e.content[offset] = static_cast<std::uint8_t>(a.size());
    std::memcpy(e.content + offset + 1, a.data(), a.size());
}

std::string CurrentSurfaceName(TTemplateWork&)
{
    TDesignSurfaceRecord r;
    return GetDesignSurface(St().designSurface, r) ? LibraryRecordName(r.data()) : std::string();
}

// A design line point: on the surface's line, and unless trying, in the store. A point of a batter
// (its slope, ditch or stubs) marks the segment that reaches it as a batter segment.
bool RecordLinePoint(const TSectionPoint& p, TTemplateWork& work, bool batter = false)
{
    auto& lines = work.lines[static_cast<size_t>(St().designSurface)];
    if (lines.empty()) lines.emplace_back();
    lines.back().push_back(p);
    if (St().trialMode) return true;
    TDesXSElement e;
    e.SetDoubleAt(1, p.offset);
    e.SetDoubleAt(9, p.level);
    const std::int16_t under = static_cast<std::int16_t>(SurfaceUnder(p));
    std::memcpy(e.content + 21, &under, 2);
    // A batter's segments are told apart from the other segments of the design line.
    e.content[DesignVertexBatterMark] = batter && St().previousPoint != 0 ? 1 : 0;
    if (!AddDesignLinePoint(CurrentSurfaceName(work), e, St().previousPoint)) {
        Error(7, "");
        return false;
    }
    St().previousPoint = e.Int32At(17);
    St().somethingDrawn = true;
    return true;
}

// A design point at the current point (the name prefixed by "$C_" when asked).
bool RecordDesignPoint(const std::string& name, int kind, bool prefix)
{
    if (St().trialMode) return true;
    TSectionPoint at = St().current;
    if (Walk().templateIntersection) {
        if (St().side > 0) {
            St().pendingPoint = true;
            St().pendingName = name;
            return true;
        }
        at = St().intersection;
    }
    TDesXSElement e;
    e.SetDoubleAt(1, at.offset);
    e.SetDoubleAt(9, at.level);
    PutShortString(e, 21, 20, prefix ? "$C_" + name : name);
    e.content[42] = static_cast<std::uint8_t>(kind);
    const std::int16_t side = static_cast<std::int16_t>(St().side);
    std::memcpy(e.content + 43, &side, 2);
    if (!AddDesignPoint(e)) {
        Error(7, "");
        return false;
    }
    return true;
}

// In single-section mode a carried-out element goes to the section display list instead of the
// trace: a design point names the point the list holds last, any other element adds the current
// point with the last grade (a design line run adds its points, flagged, as it computes them).
void ShowOnSection(int kind, const std::string& name = std::string())
{
    const TTemplateComputeState& s = St();
    if (!s.singleSection || s.trialMode) return;
    if (kind == 5) {
        SetLastSectionDisplayName(name);
        return;
    }
    if (kind != 4) AddSectionDisplayEntry(s.current, false, s.lastGrade);
}

void Trace(const TemplateElementRecord& el, const std::vector<TSectionPoint>& points = {})
{
    if (St().trialMode) return;
    ShowOnSection(el.kind, el.kind == 5 ? TemplateText(el, TemplateField::PointName) : std::string());
    TTraceElement t;
    t.kind = el.kind;
    t.point = St().current;
    t.points = points;
    if (el.kind == 3 || el.kind == 4) t.method = el.body[TemplateField::Method - 30];
    if (el.kind == 5) t.name = TemplateText(el, TemplateField::PointName);
    if (el.kind == 8 || el.kind == 9) t.name = TemplateText(el, TemplateField::Target);
    if (el.kind == 6) {
        t.cut = !points.empty() && points.back().level > St().current.level;
        t.materialCut = el.body[TemplateField::FixedCut - 30] == 0;
        t.slope = TemplateDouble(el, t.cut ? TemplateField::CutSlope : TemplateField::FillSlope);
    }
    TraceTemplateElement(t);
}

void Heading(const TemplateElementRecord& el)
{
    TComputeReportState& r = ComputeReportState();
    r.elementName = St().elementName;
    if (St().trialMode || r.singleSection) return;
    if (r.reportLevel == 0 || (r.reportLevel == 1 && el.kind == 7)) WriteReportHeadings();
}

std::vector<TSectionPoint> Points(PointList& list)
{
    return {list.points.begin(), list.points.end()};
}

// The superelevation side of the current point.
int PointSide()
{
    if (St().superSideComputed) return St().side;
    if (St().current.offset < -Tol) return -1;
    if (St().current.offset > Tol) return 1;
    return St().side;
}

// The surface functions of decisions (one group of the condition words).
bool SurfaceFunction(int f, const std::string& name, double g, double& value)
{
    const int s = name.empty() ? St().defaultSurface : SurfaceByName(name);
    const double h = HasPoints(s) ? StationSurfaceLevel(s, St().current.offset) : RoadNull;
    if (Null(h)) {
        Error(63, name.empty() ? SurfaceName(s) : name);
        return false;
    }
    const double z = St().current.level;
    const bool below = h < z - Tol;
    if (f == 0 && below) return value = h - z, true;
    if (f == 2 && below) return value = -1, true;
    if (f == 1 && !below) return value = z - h, true;
    if (g >= VerticalUp) return value = h - z, true;
    if (g <= VerticalDown) return value = z - h, true;
    TSectionPoint x;
    if (!IntersectNaturalSurface(St().current, s, g, x)) {
        if (f == 2) return value = 100000, true;
        Error(63, name.empty() ? SurfaceName(s) : name);
        return false;
    }
    value = f == 0 ? x.level - z : f == 1 ? z - x.level : (x.offset - St().current.offset) * St().side;
    return true;
}

bool Measure(int code, double& value)
{
    switch (code) {
    case 0: value = St().current.level; return true;
    case 1: value = St().current.offset; return true;
    case 2: value = St().station; return true;
    case 3: value = St().side; return true;
    case 4:
        if (Null(St().lastGrade)) return false;
        value = St().lastGrade * 100;
        return true;
    case 6:
        if (St().superelevated) value = (PointSide() < 0 ? St().superLeft : St().superRight) * 100;
        else if (!Null(St().normalGrade)) value = St().normalGrade * 100;
        else return false;
        return true;
    case 5:
        // The instantaneous radius of the station record.
        if (Null(St().radius)) return false;
        value = St().radius;
        return true;
    default: return false;
    }
}

// A design line's or a batter's points recorded as design line points after its start (a batter's
// segments marked as such).
bool RecordPoints(PointList& list, TTemplateWork& work, bool batter = false)
{
    for (const TSectionPoint& p : list.points) {
        if (Walk().newLine) {
            Walk().newLine = false;
            const TSectionPoint keep = St().current;
            if (!RecordLinePoint(Walk().pendingFirst, work)) return false;
            St().current = keep;
        }
        if (!St().pendingPoint && Walk().previousKind != 5 && !RecordDesignPoint("", 0, Walk().previousKind == 4))
            return false;
        if (!RecordLinePoint(p, work, batter)) return false;
        Walk().haveSegment = true;
        Walk().segmentStart = St().current;
        Walk().segmentEnd = p;
        St().current = p;
    }
    return true;
}

bool Stubs(const TemplateElementRecord& el, TTemplateWork& work)
{
    const TSectionPoint start = St().current;
    const double width = TemplateDouble(el, TemplateField::DitchWidth);
    auto line = [&](TSectionPoint a, TSectionPoint b) {
        const std::int32_t keep = St().previousPoint;
        St().previousPoint = 0;
        const bool ok = RecordLinePoint(a, work, true) && RecordLinePoint(b, work, true);
        St().previousPoint = keep;
        return ok;
    };
    TSectionPoint from = start;
    if (width > Tol) {
        const TSectionPoint end{start.offset + St().side * width, start.level};
        if (!line(start, end)) return false;
        from = end;
    }
    const double cut = TemplateDouble(el, TemplateField::CutSlope), fill = TemplateDouble(el, TemplateField::FillSlope);
    return line(from, {from.offset + St().side * 2, from.level + 2 * cut}) &&
           line(start, {start.offset + St().side * 2, start.level + 2 * fill});
}

bool Batter(const TemplateElementRecord& el, TTemplateWork& work)
{
    if (!St().pendingPoint && Walk().previousKind != 5 && !RecordDesignPoint("", 0, Walk().previousKind == 4))
        return false;
    bool haveData = false;
    for (size_t i = 0; i < St().surfaces.size(); ++i) haveData = haveData || HasPoints(static_cast<int>(i));
    if (!haveData && St().allowMissingSurface) return St().batterStubs ? Stubs(el, work) : true;
    PointList* list = nullptr;
    if (!NewPointList(list)) {
        Error(7, "");
        return false;
    }
    bool cut = false;
    const bool ok = ComputeBatter(el, *list, cut);
    bool result = ok;
    if (ok || St().singleSection) {
        const std::string code = TemplateText(el, TemplateField::BatterCode);
        const double width = TemplateDouble(el, TemplateField::DitchWidth);
        if (St().singleSection && cut && width > Tol && !list->points.empty())
            AddSectionDisplayEntry(list->points.front(), false, 0);
        if (!code.empty() && !Skin()) {
            if (!RecordDesignPoint(code, 0, false)) result = false;
            InsertName(work.namedPoints, code, St().current);
        }
        const std::vector<TSectionPoint> points = Points(*list);
        if (result && !RecordPoints(*list, work, true)) result = false;
        Trace(el, points);
        if (!code.empty()) ShowOnSection(5, code);
        if (result && !points.empty()) {
            std::string feature = TemplateText(el, cut ? TemplateField::CutFeature : TemplateField::FillFeature);
            if (Skin()) feature = code;
            if (!RecordDesignPoint(feature, 2, false)) result = false;
            InsertName(work.namedPoints, feature, St().current);
        }
        if (!ok) result = St().singleSection && result;
    }
    FreePointList(list);
    return result;
}

bool DesignLine(const TemplateElementRecord& el, TTemplateWork& work)
{
    PointList* list = nullptr;
    if (!NewPointList(list)) {
        Error(7, "");
        return false;
    }
    bool ok = ComputeDesignLine(el, *list, work);
    if (ok) ok = RecordPoints(*list, work);
    if (ok && !list->points.empty()) {
        TNumberRecord r{};
        std::memcpy(r.data(), &St().current, sizeof(TSectionPoint));
        PutNumber(work.elementEnds, el.number, r);
    }
    if (ok && St().pendingPoint && St().side < 0 && Walk().templateIntersection && !St().trialMode) {
        St().pendingPoint = false;
        ok = RecordDesignPoint(St().pendingName, 0, false);
        InsertName(work.namedPoints, St().pendingName, St().intersection);
    }
    if (ok) Trace(el, Points(*list));
    FreePointList(list);
    return ok;
}

// A variable of a text: its value as text; false when it has none.
bool TextVariable(const std::string& word, int decimals, std::string& out)
{
    const std::string w = Key(word);
    auto is = [&](unsigned text) { return w == Key(LoadLangString(text)); };
    auto distance = [&](double v) { out = TrimSpaces(FormatDistance(ffFixed, 18, decimals, v)); };
    TTemplateComputeState& s = St();
    double v = 0;
    if (is(1173)) distance(s.current.level);
    else if (is(1296)) distance(s.current.offset);
    else if (is(973)) distance(s.station);
    else if (is(4094)) {
        out = LoadLangString(s.side > 0 ? 1400 : 1223);
        if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    } else if (is(2768)) {
        if (Null(s.lastGrade)) out.clear();
        else if (s.lastGrade >= VerticalUp) out = "1:0";
        else if (s.lastGrade <= VerticalDown) out = "-1:0";
        else out = TrimSpaces(FormatGrade(false, s.lastGrade));
    } else if (is(2551)) {
        if (Null(s.radius)) return false;
        distance(s.radius);
    } else if (is(20054)) {
        if (!Measure(6, v)) return false;
        out = TrimSpaces(FormatGrade(false, v / 100));
    } else if (is(3291) || is(3251) || is(8471)) {
        const int f = is(3291) ? 0 : is(3251) ? 1 : 2;
        if (!SurfaceFunction(f, "", f == 0 ? VerticalUp : f == 1 ? VerticalDown : 0, v)) return false;
        distance(v);
    } else {
        out.clear();
    }
    return true;
}

// The text with its variables put in, "|" a new line and "||" a "|", at most 64 characters.
std::string TcSubstitute(const std::string& text, int decimals)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
        std::string value;
        if (j > i + 1 && TextVariable(text.substr(i + 1, j - i - 1), decimals, value)) out += TrimSpaces(value);
        else if (j == i + 1) out += '%';
        i = j;
    }
    std::string lines;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '|') lines += out[i];
        else if (i + 1 < out.size() && out[i + 1] == '|') lines += '|', ++i;
        else lines += "\r\n";
    }
    return win::AnsiFileToUtf8(win::Utf8ToAnsiFile(lines).substr(0, 64));
}

// Strings of the station by place (1-based); names compare in upper case.
int StringCount() { return static_cast<int>(St().strings.size()); }
const TStationString& StringAt(int i) { return St().strings[static_cast<size_t>(i - 1)]; }
bool Bears(int i, const std::string& name) { return Key(StringAt(i).name) == Key(name); }

// The next string outward of i that bears the name, 0 when none.
int NextOutwardNamed(int i, const std::string& name)
{
    for (int j = i + St().side; j >= 1 && j <= StringCount(); j += St().side)
        if (Bears(j, name)) return j;
    return 0;
}

// The target string of the methods that extend to a string: the next string outward, or the
// nearest one outward of it that bears the name; then whether a string of vertical reference -50
// lies at or outward of it. 0 when there is no next string.
int TargetString(const std::string& name, bool& referenced)
{
    referenced = false;
    const int next = St().string + St().side;
    if (next < 1 || next > StringCount()) return 0;
    int target = next;
    if (!name.empty() && !Bears(next, name)) {
        const int named = NextOutwardNamed(next, name);
        if (named) target = named;
    }
    for (int j = target; j >= 1 && j <= StringCount(); j += St().side)
        if (StringAt(j).verticalReference == -50 && !Null(StringAt(j).offset)) referenced = true;
    return target;
}

// The trace methods: along the natural surface, raised by the trace shift, out to the target.
bool TraceSurface(int surface, double targetOffset, const TSectionPoint* targetPoint, PointList& points)
{
    TTemplateComputeState& s = St();
    const double x = s.current.offset, z = s.current.level;
    const double h = StationSurfaceLevel(surface, x);
    if (Null(s.traceShift)) s.traceShift = z - h;
    const double shift = s.traceShift;
    const int d = s.side;
    const std::vector<TSectionPoint>& pts = s.surfaces[static_cast<size_t>(surface)].points;
    std::vector<TSectionPoint> outward;
    if (d > 0) {
        for (const TSectionPoint& p : pts)
            if (p.offset > x + Tol) outward.push_back(p);
    } else {
        for (auto it = pts.rbegin(); it != pts.rend(); ++it)
            if (it->offset < x - Tol) outward.push_back(*it);
    }
    const TSectionPoint target = targetPoint ? *targetPoint : TSectionPoint{targetOffset, z};
    if (outward.empty()) {
        AppendPoint(points, target);
        s.lastGrade = StepGrade(s.current, target);
        return true;
    }
    TSectionPoint last = s.current;
    bool appendedSurface = false;
    size_t i = 0;
    for (; i < outward.size() && (outward[i].offset - target.offset) * d < 0; ++i) {
        last = {outward[i].offset, outward[i].level + shift};
        AppendPoint(points, last);
        appendedSurface = true;
    }
    if ((target.offset - last.offset) * d > Tol || !appendedSurface) {
        double level = last.level;
        if (i < outward.size()) {
            const TSectionPoint a = last, b{outward[i].offset, outward[i].level + shift};
            level = std::fabs(b.offset - a.offset) > 0 ? a.level + (b.level - a.level) * (target.offset - a.offset) / (b.offset - a.offset) : b.level;
        }
        const TSectionPoint end{target.offset, level};
        AppendPoint(points, end);
        s.lastGrade = StepGrade(last, end);
    } else {
        s.lastGrade = 0;
    }
    return true;
}

// The other design surface walked from its start, recording nothing, to its design line that
// meets this surface; p is where this element's ray meets that line.
int WalkDepth = 0;
bool WalkOtherSurface(const std::string& other, double grade, TTemplateWork& work, TSectionPoint& p)
{
    TTemplateComputeState& s = St();
    if (WalkDepth > 4) return false;
    TemplateElementRecord r;
    if (!TemplateFindElementByText(other, r) || r.kind != 2) return false;
    const std::string ours = Key(CurrentSurfaceName(work));
    TSectionPoint at;
    if (r.body[TemplateField::StartType - 30] == 1) {
        if (!LookupName(work.namedPoints, TemplateText(r, TemplateField::StartPoint), at)) return false;
    } else {
        at = {s.origin.offset + s.side * TemplateDouble(r, TemplateField::StartOffset),
              s.origin.level + TemplateDouble(r, TemplateField::StartHeight)};
    }
    const TSectionPoint keepCurrent = s.current;
    const double keepGrade = s.lastGrade;
    bool ok = false;
    std::int32_t n = r.number;
    ++WalkDepth;
    for (int steps = 0; steps <= TemplateRecordCount(); ++steps) {
        std::int32_t a = 0, b = 0, c = 0;
        if (!TemplateRecordLinks(n, a, b, c) || !TemplateReadElement(n, r)) break;
        std::int32_t next = a;
        if (steps > 0) {
            if (r.kind == 3 || r.kind == 4) {
                const int method = r.body[TemplateField::Method - 30];
                if (method == 6 && Key(TemplateText(r, TemplateField::LineValue1)) == ours) {
                    double theirs = TemplateDouble(r, 54), run = 0;
                    ApplySuperAndWidening(r, theirs, run, false);
                    const TSectionPoint far{at.offset + s.side * 100000, at.level + theirs * 100000};
                    ok = RaySegmentCrossing(keepCurrent, at, far, SlopeAngle(grade, s.side), p);
                    break;
                }
                PointList scratch;
                s.current = at;
                if (!ComputeDesignLine(r, scratch, work)) break;
                if (!scratch.points.empty()) at = scratch.points.back();
            } else if (r.kind == 7) {
                s.current = at;
                const TConditionResult t = EvaluateCondition(
                    TemplateText(r, TemplateField::Condition, ConditionMaxLength), false, Measure, SurfaceFunction,
                    [](const std::string& x) { return SurfaceByName(x) >= 0; });
                if (!t.ok) break;
                next = t.value ? a : b;
            } else if (r.kind == 8) {
                TemplateElementRecord target;
                if (!TemplateFindElement(TemplateText(r, TemplateField::Target), target)) break;
                next = target.number;
            } else if (r.kind != 5 && r.kind != 10) {
                break;  // a batter, a chain or anything else ends the walk without a crossing
            }
        }
        if (next == 0) break;
        n = next;
    }
    --WalkDepth;
    s.current = keepCurrent;
    s.lastGrade = keepGrade;
    return ok;
}

}  // namespace

TTemplateComputeState& TemplateComputeState()
{
    static TTemplateComputeState s;
    return s;
}

std::string SubstituteText(const std::string& text, int decimals) { return TcSubstitute(text, decimals); }

void BeginTemplateStation()
{
    St().joins = {};
    St().pendingPoint = false;
    St().pendingName.clear();
    St().lastLinePoint = {RoadNull, RoadNull};
}

void ResetTemplateCompute()
{
    St() = TTemplateComputeState{};
    Walk() = TcWalk{};
}

double StepGrade(const TSectionPoint& from, const TSectionPoint& to)
{
    const double run = std::fabs(to.offset - from.offset), rise = to.level - from.level;
    if (run <= Tol) return rise > Tol ? VerticalUp : rise < -Tol ? VerticalDown : 0;
    return rise / run;
}

double StationSurfaceLevel(int surface, double x)
{
    if (!HasPoints(surface)) return RoadNull;
    const std::vector<TSectionPoint>& pts = St().surfaces[static_cast<size_t>(surface)].points;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (pts[i].offset < x - Tol) continue;
        if (std::fabs(pts[i].offset - x) <= Tol || i == 0) return pts[i].level;
        const TSectionPoint& a = pts[i - 1];
        const TSectionPoint& b = pts[i];
        return a.level + (b.level - a.level) * (x - a.offset) / (b.offset - a.offset);
    }
    return pts.back().level;
}

bool IntersectNaturalSurface(const TSectionPoint& start, int surface, double grade, TSectionPoint& out)
{
    if (!HasPoints(surface)) return false;
    PointList list;
    for (const TSectionPoint& p : St().surfaces[static_cast<size_t>(surface)].points) AppendPoint(list, p);
    if (!RayPolylineCrossing(start, list, true, SlopeAngle(grade, St().side), out)) return false;
    const std::vector<TStationString>& strings = St().strings;
    if (strings.empty()) return true;
    const TStationString& limit = St().side < 0 ? strings.front() : strings.back();
    const bool beyond = St().side < 0 ? out.offset < limit.offset : out.offset > limit.offset;
    if (limit.limit && !Null(limit.offset) && beyond) {
        out = {limit.offset, StationSurfaceLevel(surface, limit.offset)};
        std::string name = SurfaceName(surface);
        if (name.empty()) name = LoadLangString(1535);
        Warning(85, name + "|" + FormatSideSlopeGrade(grade) + "|" + FormatSideSlopeGrade(StepGrade(start, out)));
    }
    return true;
}

void ApplySuperAndWidening(const TemplateElementRecord& element, double& grade, double& run, bool widening)
{
    if (element.body[TemplateField::ApplySuper - 30] == 0 || grade >= VerticalUp || grade <= VerticalDown) return;
    TTemplateComputeState& s = St();
    const int pointSide = s.superSideComputed ? s.side : s.origin.offset < 0 ? -1 : s.origin.offset > 0 ? 1 : s.side;
    if (Null(s.normalGrade)) {
        s.normalGrade = grade;
        if (s.pivotTrial < 0) s.superLeft = grade;
        if (s.pivotTrial > 0) s.superRight = grade;
        // Where superelevation starts or stops, the template's own grade should be the one the
        // superelevation record gives.
        TRValRecord record;
        if (!s.trialMode && s.superelevated != s.previousSuperelevated && RValStationSuperRecord(record)) {
            double given = (pointSide < 0 ? record.DoubleAt(28) : record.DoubleAt(36)) / 100;
            if (pointSide != s.side) given = -given;
            if (std::fabs(given - grade) > 1e-9) Warning(93, FormatGrade(true, grade) + "|" + FormatGrade(true, given));
        }
    }
    if (!s.superelevated) return;
    double super = pointSide < 0 ? s.superLeft : s.superRight;
    if (pointSide != s.side) super = -super;
    const double newGrade = grade - s.normalGrade + super;
    double newRun = run;
    if (widening && element.body[TemplateField::ApplyWidening - 30] != 0)
        newRun += pointSide < 0 ? s.wideningLeft : s.wideningRight;
    if (s.designSurface >= 1 && s.designSurface <= DesignSurfaceSlots)
        s.accumulated[static_cast<size_t>(s.designSurface)] += newGrade * newRun - grade * run;
    grade = newGrade;
    run = newRun;
}

bool ComputeDesignLine(const TemplateElementRecord& el, PointList& points, TTemplateWork& work)
{
    TTemplateComputeState& s = St();
    const int method = el.body[TemplateField::Method - 30];
    const double v1 = TemplateDouble(el, TemplateField::LineValue1), v2 = TemplateDouble(el, TemplateField::LineValue2);
    const std::string name1 = TemplateText(el, TemplateField::LineValue1);
    const std::string elementName = TemplateRecordName(el);
    TSectionPoint p;
    auto negative = [&](double offset) {
        if (offset < -Tol && s.reporter) s.reporter->Report(elementName, offset);
    };
    switch (method) {
    case 0: {
        negative(v2);
        double grade = v1, run = v2;
        ApplySuperAndWidening(el, grade, run, true);
        p = run == 0 ? Outward(Run(0), 0) : Outward(run, run * grade);
        AppendPoint(points, p);
        s.lastGrade = grade;
        return true;
    }
    case 1: {
        negative(v1);
        if (el.body[TemplateField::ApplySuper - 30] != 0 && std::fabs(v1) > Tol) {
            double grade = v2 / v1, run = v1;
            ApplySuperAndWidening(el, grade, run, true);
            AppendPoint(points, Outward(run, std::fabs(run) * grade));
            s.lastGrade = grade;
            return true;
        }
        AppendPoint(points, Outward(Run(v1), v2));
        s.lastGrade = std::fabs(v1) > Tol ? v2 / v1 : v2 > Tol ? VerticalUp : v2 < -Tol ? VerticalDown : 0;
        return true;
    }
    case 2:
        p = {s.origin.offset + s.side * Run(v1), s.origin.level + v2};
        break;
    case 3:
        if (!LookupName(work.namedPoints, name1, p)) {
            Error(59, name1);
            return false;
        }
        break;
    case 4: {
        TemplateElementRecord target;
        TNumberRecord r;
        if (!TemplateFindElement(name1, target) || !LookupNumber(work.elementEnds, target.number, r)) {
            Error(58, name1);
            return false;
        }
        std::memcpy(&p, r.data(), sizeof(TSectionPoint));
        break;
    }
    case 7: {
        const std::string surfaceName = TemplateText(el, TemplateField::LineValue1, 34);
        const double grade = TemplateDouble(el, 68);
        int surface = s.topSurface;
        if (!surfaceName.empty()) {
            surface = SurfaceByName(surfaceName);
            if (surface < 0) {
                Error(63, surfaceName);
                return false;
            }
        } else if (grade < 0) {
            surface = s.defaultSurface;
        }
        const std::string shown = surfaceName.empty() ? SurfaceName(surface) : surfaceName;
        if (!HasPoints(surface)) {
            Error(33, shown + "|" + StationText());
            return false;
        }
        if (!IntersectNaturalSurface(s.current, surface, grade, p)) {
            Error(63, shown);
            return false;
        }
        AppendPoint(points, p);
        s.lastGrade = grade;
        return true;
    }
    case 8: {
        if (s.trialMode) return true;
        Walk().templateIntersection = true;
        TTemplateComputeState::TJoin& j = s.joins[static_cast<size_t>(s.designSurface)];
        const bool wild = el.body[TemplateField::LineValue1 - 30] != 0;
        const double first = TemplateDouble(el, 34), second = TemplateDouble(el, 42);
        if (s.side > 0) {
            j = {true, s.current, wild, first, second};
            return true;
        }
        if (!j.stored) {
            Error(76, "");
            return false;
        }
        j.stored = false;
        if (wild != j.wild) {
            Error(77, "");
            return false;
        }
        if (wild) {
            p = j.point;
            const double g = std::fabs(StepGrade(s.current, p));
            if (g > std::fabs(first) + Tol || g > std::fabs(j.first) + Tol || g < std::fabs(second) - Tol ||
                g < std::fabs(j.second) - Tol)
                Warning(78, "");
            AppendPoint(points, p);
            s.lastGrade = StepGrade(s.current, p);
            return true;
        }
        TSectionPoint x;
        const TSectionPoint far{s.current.offset - 100000, s.current.level + first * 100000};
        if (!RaySegmentCrossing(j.point, s.current, far, SlopeAngle(j.first, 1), x)) {
            Error(76, "");
            return false;
        }
        AppendPoint(points, x);
        AppendPoint(points, j.point);
        s.intersection = x;
        s.lastGrade = StepGrade(s.current, x);
        return true;
    }
    case 6: {
        const std::string other = TemplateText(el, TemplateField::LineValue1);
        int number = 0;
        if (!FindDesignSurfaceIndex(Skin() ? "Subgrade" : other, number) || number < 1 || number > DesignSurfaceSlots) {
            Error(45, other);
            return false;
        }
        double grade = TemplateDouble(el, 54), run = 0;
        ApplySuperAndWidening(el, grade, run, false);
        const auto& built = work.lines[static_cast<size_t>(number)];
        bool hasLines = false;
        for (const auto& l : built) hasLines = hasLines || l.size() >= 2;
        if (hasLines) {
            bool found = false;
            double best = 0;
            const double angle = SlopeAngle(grade, s.side);
            for (auto l = built.rbegin(); l != built.rend(); ++l)
                for (size_t i = 0; i + 1 < l->size(); ++i) {
                    TSectionPoint x;
                    if (!RaySegmentCrossing(s.current, (*l)[i], (*l)[i + 1], angle, x)) continue;
                    const double dist = std::hypot(x.offset - s.current.offset, x.level - s.current.level);
                    if (!found || dist < best) best = dist, p = x, found = true;
                }
            if (!found && !Null(s.lastLinePoint.offset)) {
                p = s.lastLinePoint;
                s.lastLinePoint = {RoadNull, RoadNull};
                found = true;
            }
            if (!found) {
                Error(63, other);
                return false;
            }
            break;
        }
        if (!WalkOtherSurface(other, grade, work, p)) {
            Error(82, CurrentSurfaceName(work) + "|" + other);
            return false;
        }
        break;
    }
    case 11:
        if (Null(s.lastGrade)) return true;
        p = Outward(v2, (s.lastGrade + v1) * v2);
        break;
    case 5: {
        const std::string name = TemplateText(el, s.side < 0 ? 49 : 70);
        double grade = v1;
        for (int j = s.string + s.side; j >= 1 && j <= StringCount(); j += s.side) {
            if (!name.empty() && !Bears(j, name)) {
                j = NextOutwardNamed(j, name);
                if (!j) break;
            }
            const TStationString& t = StringAt(j);
            double run = Null(t.offset) ? 0 : (t.offset - s.current.offset) * s.side;
            if (t.verticalReference == -50 && run > 0) {
                ApplySuperAndWidening(el, grade, run, true);
                AppendPoint(points, Outward(run, run * grade));
                s.lastGrade = grade;
                return true;
            }
        }
        Error(80, name);
        return false;
    }
    case 9:
    case 10:
    case 13: {
        const std::string surfaceName = TemplateText(el, TemplateField::LineValue1, 34);
        const int surface = surfaceName.empty() ? s.topSurface : SurfaceByName(surfaceName);
        if (surface < 0 && !surfaceName.empty()) return false;
        double targetOffset = 0;
        TSectionPoint designPoint;
        if (method == 9) {
            targetOffset = s.current.offset + s.side * TemplateDouble(el, 68);
        } else if (method == 10) {
            const std::string name = TemplateText(el, s.side < 0 ? 76 : 97);
            bool referenced = false;
            const int target = TargetString(name, referenced);
            if (!target || !referenced || Null(StringAt(target).offset)) {
                Error(80, name);
                return false;
            }
            targetOffset = StringAt(target).offset;
        } else {
            const std::string name = TemplateText(el, 54);
            if (!LookupName(work.namedPoints, name, designPoint)) {
                Error(59, name);
                return false;
            }
        }
        if (!HasPoints(surface)) {
            Error(33, SurfaceName(surface) + "|" + StationText());
            return false;
        }
        return TraceSurface(surface, targetOffset, method == 13 ? &designPoint : nullptr, points);
    }
    case 12: {
        const std::string name = TemplateText(el, s.side < 0 ? 33 : 54);
        bool referenced = false;
        const int target = TargetString(name, referenced);
        const double t = target ? StringAt(target).offset : RoadNull;
        if (!target || !referenced || Null(t) || (t - s.current.offset) * s.side < -Tol) {
            Error(80, name);
            return false;
        }
        // Without a grade before it there is nothing to extend.
        if (Null(s.lastGrade)) return true;
        AppendPoint(points, {t, s.current.level + (s.lastGrade + TemplateDouble(el, 75)) * (t - s.current.offset) * s.side});
        return true;
    }
    case 14: {
        const std::string name = TemplateText(el, 49);
        int first = 0;
        for (int j = 1; j <= StringCount() && !first; ++j)
            if (!name.empty() && Bears(j, name)) first = j;
        int i = 1;
        for (int steps = 0; i >= 1 && i <= StringCount() && steps <= StringCount(); ++steps) {
            if (first && !Bears(i, name)) i = first;
            const TStationString& t = StringAt(i);
            if (t.verticalReference == -4 && !Null(t.level) && v1 != 0) {
                const double run = (t.level - s.current.level) / v1 * s.side;
                AppendPoint(points, {s.current.offset + run, t.level});
                s.lastGrade = v1;
                return true;
            }
            if (s.side < 0 || (first && i == first && !(i + 1 <= StringCount() && Bears(i + 1, name)))) break;
            ++i;
        }
        Error(80, name);
        return false;
    }
    default:
        return true;  // a method past the last one produces nothing
    }
    AppendPoint(points, p);
    s.lastGrade = StepGrade(s.current, p);
    return true;
}

bool ComputeBatter(const TemplateElementRecord& el, PointList& points, bool& cut)
{
    TTemplateComputeState& s = St();
    if (!s.strings.empty()) {
        const TStationString& limit = s.side < 0 ? s.strings.front() : s.strings.back();
        if (limit.limit && !Null(limit.offset) &&
            !(s.side < 0 ? s.current.offset > limit.offset : s.current.offset < limit.offset)) {
            Error(84, "");
            return false;
        }
    }
    const int def = s.defaultSurface, top = s.topSurface;
    TSectionPoint from = s.current;
    double h = StationSurfaceLevel(def, from.offset);
    if (Null(h)) {
        Error(33, SurfaceName(def) + "|" + StationText());
        return false;
    }
    const double width = TemplateDouble(el, TemplateField::DitchWidth);
    if (h > from.level && width > Tol) {
        from = {from.offset + s.side * width, from.level};
        AppendPoint(points, from);
        const TSectionPoint keep = s.current;
        s.current = from;
        const bool ok = RecordDesignPoint("", 1, false);
        s.current = keep;
        if (!ok) return false;
        h = StationSurfaceLevel(def, from.offset);
    }
    cut = h > from.level;
    auto beyondData = [&](const TSectionPoint& p) {
        if (s.quietBeyondData || s.singleSection || !HasPoints(top)) return;
        const std::vector<TSectionPoint>& t = s.surfaces[static_cast<size_t>(top)].points;
        if (p.offset < t.front().offset - Tol || p.offset > t.back().offset + Tol) Warning(109, "");
    };
    TSectionPoint p;
    if (cut && el.body[TemplateField::FixedCut - 30] == 0) {
        for (int i = static_cast<int>(s.surfaces.size()) - 1; i >= 0; --i) {
            if (!IntersectNaturalSurface(from, i, s.surfaces[static_cast<size_t>(i)].limitSlope, p)) continue;
            AppendPoint(points, p);
            from = p;
        }
    } else {
        const int surface = cut ? top : def;
        const double grade = TemplateDouble(el, cut ? TemplateField::CutSlope : TemplateField::FillSlope);
        if (!IntersectNaturalSurface(from, surface, grade, p)) {
            Error(63, SurfaceName(surface));
            return false;
        }
        AppendPoint(points, p);
        beyondData(p);
    }
    if (!points.points.empty()) s.lastGrade = StepGrade(s.current, points.points.back());
    return true;
}

bool ComputeTemplateElement(const TemplateElementRecord& el, TTemplateWork& work)
{
    TTemplateComputeState& s = St();
    TcWalk& w = Walk();
    s.elementName = TemplateRecordName(el);
    Heading(el);
    bool ok = true;
    switch (el.kind) {
    case 3: ok = DesignLine(el, work); break;
    case 4:
        if (!s.pendingPoint && w.previousKind != 5) ok = RecordDesignPoint("", 0, false);
        break;
    case 5: {
        const std::string name = TemplateText(el, TemplateField::PointName);
        // On the right side of a template intersection the point waits for the next string's
        // left side, which writes it at the intersection: until then it is no named point.
        const bool pending = !s.trialMode && w.templateIntersection && s.side > 0;
        ok = RecordDesignPoint(name, 0, w.previousKind == 4);
        if (!pending) {
            InsertName(work.namedPoints, name, s.current);
            Trace(el);
        }
        break;
    }
    case 6: ok = Batter(el, work); break;
    case 7: {
        const TConditionResult r = EvaluateCondition(
            TemplateText(el, TemplateField::Condition, ConditionMaxLength), false, Measure, SurfaceFunction,
            [](const std::string& n) { return SurfaceByName(n) >= 0; });
        ok = r.ok;
        w.lastTest = r.value;
        if (ok && !s.trialMode) {
            TTraceElement t;
            t.kind = 7;
            t.point = s.current;
            t.expression = TemplateText(el, TemplateField::Condition, ConditionMaxLength);
            t.echo = r.echo;
            t.result = r.value;
            TraceTemplateElement(t);
            ShowOnSection(7);
        }
        break;
    }
    case 9: {
        Trace(el);
        const TTemplateComputeState keep = s;
        const TcWalk keepWalk = w;
        ok = compute_template(TemplateText(el, TemplateField::Target), s.current);
        s.origin = keep.origin;
        s.current = keep.current;
        s.lastGrade = keep.lastGrade;
        s.traceShift = keep.traceShift;
        s.designSurface = keep.designSurface;
        s.previousPoint = keep.previousPoint;
        s.elementName = TemplateRecordName(el);
        w = keepWalk;
        // The chained template moved the library's template cursor.
        TemplateElementRecord t;
        if (!s.running.empty() && !TemplateFind(s.running.back(), t)) ok = false;
        break;
    }
    case 10: {
        const std::string text = TcSubstitute(TemplateText(el, TemplateField::Text, 64), el.decimals);
        TSectionPoint at = s.current;
        double rotation = TemplateDouble(el, TemplateField::Rotation);
        int justification = el.body[TemplateField::Placement - 30] & 15;
        if (el.body[TemplateField::RelativeTo - 30] != 0 && w.haveSegment) {
            at = {(w.segmentStart.offset + w.segmentEnd.offset) / 2, (w.segmentStart.level + w.segmentEnd.level) / 2};
            double a = std::atan2(w.segmentEnd.level - w.segmentStart.level, w.segmentEnd.offset - w.segmentStart.offset);
            if (a < 0) a += 2 * 3.141592653589793;
            rotation += a - (s.side < 0 ? 3.141592654 : 0);
        } else if (s.side < 0 && std::fabs(rotation - 1.570796327) <= Tol) {
            // Left and right change places (0 and 1, 4 and 5, 8 and 9, 12 and 13); the others stay.
            if ((justification & 3) < 2) justification ^= 1;
        }
        if (!s.trialMode) {
            TDesXSElement e;
            e.SetDoubleAt(1, at.offset);
            e.SetDoubleAt(9, at.level);
            e.SetDoubleAt(17, rotation);
            PutShortString(e, 25, 31, TemplateText(el, TemplateField::FontName, 31));
            e.content[57] = el.body[TemplateField::FontStyle - 30];
            std::memcpy(e.content + 58, el.body + (TemplateField::TextLook - 30), 10);
            e.SetDoubleAt(68, TemplateDouble(el, TemplateField::TextDx) * s.side);
            e.SetDoubleAt(76, TemplateDouble(el, TemplateField::TextDy));
            e.content[84] = static_cast<std::uint8_t>(justification);
            PutShortString(e, 85, 64, text);
            if (!AddDesignText(e)) {
                Error(11, "");
                ok = false;
            }
        }
        TTraceElement t;
        t.kind = 10;
        t.name = text;
        t.point = at;
        if (!s.trialMode) TraceTemplateElement(t);
        ShowOnSection(10);
        break;
    }
    default: break;
    }
    w.previousKind = el.kind;
    TemplateElementRecord back;
    if (!TemplateReadElement(el.number, back)) return false;
    return ok;
}

bool compute_surface(const TemplateElementRecord& start, TTemplateWork& work)
{
    TTemplateComputeState& s = St();
    TcWalk& w = Walk();
    s.lastGrade = RoadNull;
    s.traceShift = RoadNull;
    w = TcWalk{};
    if (start.kind != 2) {
        Error(51, "compute_surface - cannot get start element");
        return false;
    }
    const std::string surfaceName = TemplateText(start, TemplateField::SurfaceName);
    int number = 0;
    if (!FindDesignSurfaceIndex(Skin() ? "Subgrade" : surfaceName, number) || number < 1 ||
        number > DesignSurfaceSlots) {
        Error(45, surfaceName);
        return false;
    }
    s.designSurface = number;
    work.lines[static_cast<size_t>(number)].clear();
    work.lines[static_cast<size_t>(number)].emplace_back();
    s.elementName = TemplateRecordName(start);
    Heading(start);
    TSectionPoint first;
    if (start.body[TemplateField::StartType - 30] == 1) {
        const std::string at = TemplateText(start, TemplateField::StartPoint);
        if (!LookupName(work.namedPoints, at, first)) {
            Error(50, at);
            return false;
        }
    } else {
        first = {s.origin.offset + s.side * TemplateDouble(start, TemplateField::StartOffset),
                 s.origin.level + TemplateDouble(start, TemplateField::StartHeight)};
    }
    s.current = first;
    {
        TTraceElement t;
        t.kind = 2;
        t.point = first;
        t.atDesignPoint = start.body[TemplateField::StartType - 30] == 1;
        if (!s.trialMode) TraceTemplateElement(t);
        ShowOnSection(2);
    }
    TemplateElementRecord el, tmp;
    if (!TemplateReadElement(start.number, tmp)) {
        Error(51, "compute_surface - cannot restore position");
        return false;
    }
    s.previousPoint = 0;
    w.pendingFirst = first;
    w.newLine = true;
    const int maxJumps = std::max(1, ReadSysDatInteger(2411));
    int jumps = 0;
    bool ok = true;
    int lastKind = 2;
    // Every walk is bounded by the library's record count, whatever its links say.
    long budget = 4L * (TemplateRecordCount() + 1) * (maxJumps + 1);
    bool have = TemplateNextSubElement(el);
    while (have && ok && budget-- > 0) {
        ok = ComputeTemplateElement(el, work);
        if (!ok) break;
        lastKind = el.kind;
        if (el.kind == 4) {
            // A design line run: its points only on the surface's line, the joints marked.
            auto& lines = work.lines[static_cast<size_t>(s.designSurface)];
            lines.emplace_back();
            lines.back().push_back(s.current);
            bool second = false;
            do {
                lastKind = 4;
                s.elementName = TemplateRecordName(el);
                PointList* scratch = nullptr;
                if (!NewPointList(scratch)) {
                    Error(7, "");
                    ok = false;
                    break;
                }
                const bool computed = ComputeDesignLine(el, *scratch, work);
                if (second && !RecordDesignPoint("", 0, true)) ok = false;
                if (computed)
                    for (const TSectionPoint& p : scratch->points) {
                        s.current = p;
                        s.lastLinePoint = p;
                        lines.back().push_back(p);
                        if (s.singleSection && !s.trialMode) AddSectionDisplayEntry(p, true, s.lastGrade);
                    }
                Trace(el, Points(*scratch));
                FreePointList(scratch);
                second = true;
                have = TemplateNextSubElement(el);
            } while (ok && have && el.kind == 4 && budget-- > 0);
            s.previousPoint = 0;
            w.pendingFirst = s.current;
            w.newLine = true;
            w.previousKind = 4;
            continue;
        }
        if (el.kind == 7) {
            have = w.lastTest ? TemplateBranchA(el) : TemplateBranchB(el);
        } else if (el.kind == 8) {
            const std::string target = TemplateText(el, TemplateField::Target);
            Trace(el);
            if (!TemplateFindElement(target, el) || el.kind == 2) {
                Error(58, target);
                ok = false;
                break;
            }
            if (++jumps >= maxJumps) {
                jumps = 0;
                const std::string q = FormatLangMessage(LoadLangString(GotoQuestionText), {std::to_string(maxJumps)}, true);
                if (!RoadDataSeams().AskYesNoCancel || RoadDataSeams().AskYesNoCancel(q) != 1) break;
            }
        } else {
            have = TemplateNextSubElement(el);
        }
    }
    if (ok && (lastKind == 3 || lastKind == 4)) ok = RecordDesignPoint("", 0, lastKind == 4);
    if (!TemplateReadElement(start.number, tmp)) {
        Error(51, "compute_surface - cannot restore position");
        return false;
    }
    return ok;
}

bool compute_template(const std::string& name, const TSectionPoint& origin)
{
    TTemplateComputeState& s = St();
    if (TrimSpaces(name).empty() || TrimSpaces(name) == "*") return true;
    s.templateComputed = true;
    // A chain back into a template that is running would never end.
    for (const std::string& r : s.running)
        if (Key(r) == Key(name)) {
            Error(51, name);
            return false;
        }
    TTemplateWork work;
    if (!CreateNameTable(work.namedPoints)) return false;
    work.haveNamed = true;
    if (!CreateNumberTable(work.elementEnds)) {
        FreeNameTable(work.namedPoints);
        return false;
    }
    work.haveEnds = true;
    if (s.reporter) s.reporter->SetTemplate(name);
    s.origin = origin;
    bool result = true;
    TemplateElementRecord t, surface;
    if (!TemplateFind(name, t)) {
        Error(49, name);
    } else {
        s.running.push_back(name);
        bool more = TemplateFirstElement(surface);
        int guard = TemplateRecordCount() + 1;
        while (more && guard-- > 0) {
            result = compute_surface(surface, work);
            if (!result) break;
            TemplateElementRecord again;
            if (!TemplateFind(name, t) || !TemplateReadElement(surface.number, again)) {
                Error(51, "compute_template - cannot reread template");
                result = false;
                break;
            }
            more = TemplateNextElement(surface);
        }
        s.running.pop_back();
    }
    FreeNameTable(work.namedPoints);
    FreeNumberTable(work.elementEnds);
    return result;
}

void PrepareStationStrings(const std::string& batterTemplate, const std::string& otherTemplate)
{
    std::vector<TStationString>& strings = St().strings;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < strings.size(); ++i)
            if (strings[i + 1].offset < strings[i].offset) {
                std::swap(strings[i], strings[i + 1]);
                swapped = true;
            }
    }
    if (strings.empty()) return;
    size_t first = strings.size(), last = 0;
    for (size_t i = 0; i < strings.size(); ++i)
        if (!Null(strings[i].offset)) {
            if (first == strings.size()) first = i;
            last = i;
        }
    if (first == strings.size()) first = 0, last = strings.size() - 1;
    for (size_t i = 0; i < strings.size(); ++i) {
        if (strings[i].leftTemplate == DefaultTemplateMark)
            strings[i].leftTemplate = i == first ? batterTemplate : otherTemplate;
        if (strings[i].rightTemplate == DefaultTemplateMark)
            strings[i].rightTemplate = i == last ? batterTemplate : otherTemplate;
    }
}

bool ComputeStationTemplates()
{
    TTemplateComputeState& s = St();
    TComputeReportState& r = ComputeReportState();
    for (int i = 1; i <= StringCount(); ++i) {
        const TStationString t = StringAt(i);
        if (Null(t.offset) || Null(t.level) || t.kind == 20) continue;
        s.string = i;
        r.string = i;
        r.stringName = t.name;
        r.stringOffset = t.offset;
        r.stringLevel = t.level;
        r.stringHasRecord = true;
        r.stationHeadingOnly = false;
        TSectionPoint origin{t.offset, t.level};
        ApplyPivotCorrection(t, origin);
        for (const int side : {-1, 1}) {
            const std::string& name = side < 0 ? t.leftTemplate : t.rightTemplate;
            s.side = side;
            r.side = side;
            r.templateName = name;
            if (TrimSpaces(name).empty()) continue;
            TDesXSElement surface;
            surface.SetDoubleAt(1, origin.offset);
            surface.SetDoubleAt(9, origin.level);
            PutShortString(surface, 17, 20, name);
            const std::int16_t sideValue = static_cast<std::int16_t>(side);
            std::memcpy(surface.content + 38, &sideValue, 2);
            if (!s.trialMode && !AddDesignSurface(surface)) return false;
            s.normalGrade = RoadNull;
            if (!compute_template(name, origin)) return false;
        }
    }
    return true;
}

namespace {

bool SegmentsCross(const TSectionPoint& a, const TSectionPoint& b, const TSectionPoint& c, const TSectionPoint& d,
                   TSectionPoint& x)
{
    const double rx = b.offset - a.offset, rz = b.level - a.level, sx = d.offset - c.offset, sz = d.level - c.level;
    const double den = rx * sz - rz * sx;
    if (std::fabs(den) < 1e-12) return false;
    const double t = ((c.offset - a.offset) * sz - (c.level - a.level) * sx) / den;
    const double u = ((c.offset - a.offset) * rz - (c.level - a.level) * rx) / den;
    if (t < -1e-9 || t > 1 + 1e-9 || u < -1e-9 || u > 1 + 1e-9) return false;
    x = {a.offset + t * rx, a.level + t * rz};
    return true;
}

bool CrossesSurface(const TSectionPoint& a, const TSectionPoint& b, const std::vector<TSectionPoint>& line)
{
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        TSectionPoint x;
        if (SegmentsCross(a, b, line[i], line[i + 1], x) &&
            (std::fabs(x.offset - a.offset) > Tol || std::fabs(x.level - a.level) > Tol))
            return true;
    }
    return false;
}

}  // namespace

void CheckDesignSlopes()
{
    TTemplateComputeState& s = St();
    ComputeReportState().stationHeadingOnly = true;
    std::vector<bool> reported(s.surfaces.size(), false);
    auto test = [&](size_t i, double slope) {
        const TStationSurface& n = s.surfaces[i];
        if (reported[i] || n.limitSlope >= VerticalUp || n.points.empty()) return;
        if (slope > n.limitSlope + Tol) {
            Warning(74, n.material);
            reported[i] = true;
        }
    };
    TDesXSElement surface;
    for (bool more = FirstDesXSSurface(surface); more; more = NextDesXSSurface(surface)) {
        TDesXSElement v;
        if (!FirstLowLineVertex(v)) continue;
        TSectionPoint a{v.DoubleAt(1), v.DoubleAt(9)};
        while (NextLowLineVertex(v)) {
            const TSectionPoint b{v.DoubleAt(1), v.DoubleAt(9)};
            const double run = std::fabs(b.offset - a.offset), rise = b.level - a.level;
            if (run > Tol && std::fabs(rise) > Tol && rise / run > 0) {
                const double slope = rise / run;
                int remembered = -1;
                for (size_t k = s.defaultSurface < 0 ? 0 : static_cast<size_t>(s.defaultSurface); k < s.surfaces.size(); ++k) {
                    const double h = StationSurfaceLevel(static_cast<int>(k), b.offset);
                    if (Null(h)) continue;
                    if (h >= b.level - Tol) remembered = static_cast<int>(k);
                    if (CrossesSurface(a, b, s.surfaces[k].points)) test(k, slope);
                }
                if (remembered >= 0) test(static_cast<size_t>(remembered), slope);
            }
            a = b;
        }
    }
    ComputeReportState().stationHeadingOnly = false;
}

bool ApplyPivotCorrection(const TStationString& string, TSectionPoint& origin)
{
    TTemplateComputeState& s = St();
    if (!s.superelevated || !(s.pivotCode == 1 || s.pivotCode == 2 || (s.pivotCode == 3 && s.pivotValue != 0)))
        return true;
    const int side = s.pivotCode == 2 ? 1 : -1;
    const std::string& name = side > 0 ? string.rightTemplate : string.leftTemplate;
    const bool right = s.pivotCode == 2 || (s.pivotCode == 3 && s.pivotValue > 0);
    double& trial = right ? s.superRight : s.superLeft;
    const double kept = trial;
    const int keepSide = s.side;
    auto largest = [&](int& found, double& change) {
        found = 0;
        change = 0;
        for (int i = 1; i <= DesignSurfaceSlots; ++i)
            if (std::fabs(s.accumulated[static_cast<size_t>(i)]) > std::fabs(change)) {
                found = i;
                change = s.accumulated[static_cast<size_t>(i)];
            }
    };
    s.trialMode = true;
    s.side = side;
    s.normalGrade = RoadNull;
    s.accumulated = {};
    s.pivotTrial = right ? 1 : -1;
    bool ok = compute_template(name, origin);
    s.pivotTrial = 0;
    int surface = 0;
    double first = 0;
    largest(surface, first);
    trial = kept;
    s.normalGrade = RoadNull;
    s.accumulated = {};
    ok = compute_template(name, origin) && ok;
    if (surface == 0) {
        double ignored = 0;
        largest(surface, ignored);
        first = 0;
    }
    if (ok && surface != 0) {
        if (s.pivotCode == 3)
            origin.level += std::fabs(s.pivotValue) * (s.normalGrade - (s.pivotValue >= 0 ? s.superRight : s.superLeft));
        else
            origin.level -= s.accumulated[static_cast<size_t>(surface)] - first;
    }
    s.trialMode = false;
    s.side = keepSide;
    if (!ok) Error(81, "");
    return ok;
}
