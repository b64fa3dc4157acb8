/*
 * Keeps a string's vertical alignment and its drawing in the long section in step. VIP records
 * form a doubly linked list by record number, where 0 ends the list, and an entry per string holds
 * its ends, count and current VIP. Editing changes links and grade flags first, then recomputes
 * grades and curves from the stored neighbours, then deletes and redraws the cad points and lines
 * concerned. Calls to the drawing and curve calculation go through optional hooks, tested before
 * use, and levels are raised only on their way to the drawing.
 */
#include "road/roaddata/LongSectionDrawing.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>
#include <string>

namespace {

// Counts the failed point, line and text calls; nothing here sets it back to 0, so a caller
// interested in one operation has to compare the count before and after it.
int g_screenErrors = 0;

// Reads by byte offset through memcpy, since a field may lie unaligned in the record. T must have
// exactly the stored width: the links are two bytes, the grade flags one.
template <class T> T VIPField(const VertIPRecord& r, int at)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + at, sizeof v);
    return v;
}

// The raised level is for display only and must never be written back to a record; without the
// hook the level passes through unchanged.
double RaisedLevel(int string, double level)
{
    const TRoadDataSeams& s = RoadDataSeams();
    return s.AddVerticalOffset ? s.AddVerticalOffset(string, level) : level;
}

// VIP points count as shown unless the hook exists and answers that they are off.
bool VIPPointsShown() { return !(RoadDataSeams().VIPPointsOff && RoadDataSeams().VIPPointsOff()); }

// Takes the level as stored and raises it here, so callers must not raise it first. The result 0
// means that no point was drawn, which AddSectionLine and FindSectionPoint rely on.
std::int32_t SectionPoint(std::uint32_t key, int string, double chainage, double level)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (!s.AddSectionCadPoint) return 0;
    std::int32_t id = 0;
    const int err = s.AddSectionCadPoint(key, chainage, RaisedLevel(string, level), id);
    if (err != 0) {
        ++g_screenErrors;
        RoadDataShowError(FormatLangMessage("Cadpt=%1 Scrn_err=%2", {std::to_string(id), std::to_string(err)}, false));
        return 0;
    }
    return id;
}

// The BVC and EVC points of each VIP's curve as drawn last. A curve point's key names the point
// before it, so a point after the one of id -4 or -5 carries the key of a BVC or EVC: the ends are
// known by their ids rather than by their keys alone.
std::map<int, std::pair<std::int32_t, std::int32_t>>& CurveEnds()
{
    static std::map<int, std::pair<std::int32_t, std::int32_t>> ends;
    return ends;
}

// The id of the VIP's cad point of that element, else of its VIP point (which stands for BVC and
// EVC without a curve); 0 when neither is drawn.
std::int32_t FindSectionPoint(int element, int vip)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (!s.SectionCadPoints) return 0;
    // Looks for the remembered BVC or EVC id first, because a chained curve point can carry the
    // same key. If that id is no longer in the model, the first point with the key is taken, and
    // after that the VIP point.
    const std::uint32_t wanted = MakePlanEntityKey(element, vip);
    std::int32_t known = 0;
    if (element == BVCPointElement || element == EVCPointElement) {
        const auto it = CurveEnds().find(vip);
        if (it != CurveEnds().end()) known = element == BVCPointElement ? it->second.first : it->second.second;
    }
    std::int32_t first = 0, fallback = 0;
    for (const auto& [id, key] : s.SectionCadPoints()) {
        if (key == wanted) {
            if (known != 0 && id == known) return id;
            if (first == 0) first = id;
        }
        if (key == MakePlanEntityKey(VIPPointElement, vip)) fallback = id;
    }
    return first != 0 ? first : fallback;
}

// Type 3 stands for no curve. A VIP with a grade line on one side only is also drawn as a single
// point, whatever its type says.
bool HasCurve(const VertIPRecord& v) { return VIPHasGradeIn(v) && VIPHasGradeOut(v) && v.curveType != 3; }

}  // namespace

int VIPNext(const VertIPRecord& vip) { return VIPField<std::int16_t>(vip, vipdraw::Next); }
int VIPPrevious(const VertIPRecord& vip) { return VIPField<std::int16_t>(vip, vipdraw::Previous); }
bool VIPHasGradeIn(const VertIPRecord& vip) { return VIPField<std::uint8_t>(vip, vipdraw::GradeIn) != 0; }
bool VIPHasGradeOut(const VertIPRecord& vip) { return VIPField<std::uint8_t>(vip, vipdraw::GradeOut) != 0; }

// Returns the drawing's error code. A result of 0 does not prove that a line exists, as it is also
// given when an end is missing or there is no hook.
int AddSectionLine(std::int32_t startId, std::int32_t endId, int element, int vip)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (!s.AddSectionEntity) return 0;
    // An end not drawn (yet): the line is drawn with the point that is missing.
    if (startId == 0 || endId == 0) return 0;
    TRoadDataSeams::TPlanDrawEntity e;
    e.kind = 3;
    e.startId = startId;
    e.endId = endId;
    e.key = MakePlanEntityKey(element, vip);
    const int err = s.AddSectionEntity(e);
    if (err != 0) ++g_screenErrors;
    if (err != 0)
        RoadDataShowError(FormatLangMessage("Line = %1:%2 Scrn_err = %3",
                                            {std::to_string(startId), std::to_string(endId), std::to_string(err)},
                                            false));
    return err;
}

// Matches the low half of each key, which catches the VIP point, BVC, EVC and the chained curve
// points in one sweep, since they differ only in the high half.
void RemoveVIPEntities(int vip)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (!s.SectionCadPoints || !s.DeleteSectionCadPoint) return;
    // The profile chains' keys hold the ids of their points, which can look like a VIP number.
    for (const auto& [id, key] : s.SectionCadPoints())
        if (static_cast<int>(key & 0xFFFF) == vip && !IsProfilePoint(id)) s.DeleteSectionCadPoint(id);
}

// Adds points without removing earlier ones, so the VIP's old entities must be gone before the
// call, as DrawVIPWith sees to.
void DrawVerticalCurve(int string, const VertIPRecord& v, int vip)
{
    const TRoadDataSeams& s = RoadDataSeams();
    const bool points = VIPPointsShown();
    const std::int32_t vipId =
        points ? SectionPoint(MakePlanEntityKey(VIPPointElement, vip), string, v.chainage, v.level) : 0;
    std::int32_t last = SectionPoint(MakePlanEntityKey(BVCPointElement, vip), string, v.bvcChainage, v.bvcLevel);
    const std::int32_t bvcId = last;
    const int element = v.curveType == 2 ? 1 : 2;
    // A curve from 100 to 300 gets a step of 200 / 50 = 4, with points at 104, 108 up to 296. One
    // from 100 to 120 would give 0.4, is held at 1 and gets points at 101 to 119.
    const double step = std::fmax(std::fabs(v.evcChainage - v.bvcChainage) / 50, 1.0);
    // The loop stops short of the EVC, which is added afterwards at its exact chainage and level,
    // so the last piece may be shorter than a step.
    for (double x = v.bvcChainage + step; x < v.evcChainage; x += step) {
        // The key chains the point to the one before it (cad point ids are negative).
        const std::uint32_t key = MakePlanEntityKey(static_cast<int>(static_cast<std::uint32_t>(-last) & 0xFFFF), vip);
        // A point that fails gives 0, and the lines on both sides of it are then left out.
        const std::int32_t id = SectionPoint(key, string, x, static_cast<double>(VIPLevelAt(v, x)));
        AddSectionLine(last, id, element, vip);
        last = id;
    }
    const std::int32_t evcId = SectionPoint(MakePlanEntityKey(EVCPointElement, vip), string, v.evcChainage, v.evcLevel);
    AddSectionLine(last, evcId, element, vip);
    // Must be stored before FindSectionPoint is asked for this VIP's ends, otherwise the search
    // has only the ambiguous keys to go by.
    CurveEnds()[vip] = {bvcId, evcId};
    if (points) {
        // This changes the current line style for the two grid lines; DrawVIPWith selects the
        // string's own style again before it draws grade lines.
        if (s.UseGridLineStyle) s.UseGridLineStyle();
        AddSectionLine(bvcId, vipId, 3, vip);
        AddSectionLine(vipId, evcId, 3, vip);
    }
}

namespace {

// Draws one VIP in a fixed order: old entities out, its own points and curve in, then the grade
// lines, which need the new end points. With lineOut false the line to the next VIP is left for
// that VIP to draw as its line in.
void DrawVIPWith(int string, int vip, const VertIPRecord& current, bool lineOut)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (s.MakeVerticalLayerCurrent) s.MakeVerticalLayerCurrent();
    if (s.UseStringVerticalStyle && string >= 0 && string < AlignmentCount)
        s.UseStringVerticalStyle(StringEntry(string).style[1]);
    RemoveVIPEntities(vip);
    // The remembered ends belong to the points just deleted; kept, they would point the search at
    // ids that are gone or used again.
    CurveEnds().erase(vip);
    std::int32_t bvc, evc;
    if (HasCurve(current)) {
        DrawVerticalCurve(string, current, vip);
        bvc = FindSectionPoint(BVCPointElement, vip);
        evc = FindSectionPoint(EVCPointElement, vip);
    } else {
        // Without a curve the VIP point serves as both ends. It is drawn even when VIP points are
        // switched off, since the grade lines need something to start from.
        bvc = evc = SectionPoint(MakePlanEntityKey(VIPPointElement, vip), string, current.chainage, current.level);
    }
    if (s.UseStringVerticalStyle && string >= 0 && string < AlignmentCount)
        s.UseStringVerticalStyle(StringEntry(string).style[1]);
    const int p = VIPPrevious(current), n = VIPNext(current);
    // A grade line is keyed by the VIP it starts from, so the line from VIP 3 to VIP 4 has the key
    // (0, 3) whether it is drawn as the line out of 3 or the line into 4.
    if (VIPHasGradeIn(current) && p != 0) AddSectionLine(FindSectionPoint(EVCPointElement, p), bvc, 0, p);
    if (lineOut && VIPHasGradeOut(current) && n != 0) AddSectionLine(evc, FindSectionPoint(BVCPointElement, n), 0, vip);
}

}  // namespace

// The neighbours' points are found by their keys in the model, so their records are not read here.
void DrawVIP(int string, int vip, const VertIPRecord&, const VertIPRecord& current, const VertIPRecord&)
{
    DrawVIPWith(string, vip, current, true);
}

void DrawStringLongSection(int string)
{
    if (string < 0 || string >= AlignmentCount) return;
    const TPagedArrayHandle table = RoadModel().alignmentTable;
    int n = RoadModel().verticalChains[string].first;
    // The step limit ends the walk when damaged links form a loop, and a number outside the table
    // stops the drawing there.
    for (int steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
        if (n < 1 || n > PagedArrayHighestIndex(table)) return;
        VertIPRecord cur{};
        TableRecordGet(table, n, &cur);
        // The grade line in is drawn from the previous VIP's end, which is drawn before it; the one
        // out is drawn with the next VIP.
        DrawVIPWith(string, n, cur, false);
        n = VIPNext(cur);
    }
}

namespace {

// The string being edited. SelectVerticalString is the only place that changes it and refuses
// numbers out of range, so it can index the chains unchecked.
int g_verticalString = 0;
// A record number remembered by ShowCurrentVIP alone; other moves of the current VIP leave it as
// it was.
int g_shownVIP = 0;

// Callers spell out T so that the value is converted to the stored width before the copy. GradeIn
// and GradeOut are neighbouring bytes, 45 and 46, so writing a plain int at 45 would overwrite the
// flag after it.
template <class T> void SetVIPField(VertIPRecord& r, int at, T v)
{
    std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + at, &v, sizeof v);
}

// The string number is not checked here; public functions that take one check it first.
TAlignmentEntry& VerticalChain(int string) { return RoadModel().verticalChains[string]; }

// Since 0 fails the test, it also serves as the end-of-list check on any link.
bool ValidVIP(int n) { return n > 0 && n <= PagedArrayHighestIndex(RoadModel().alignmentTable); }

// Gives a copy, so a change counts only after WriteVIP. An invalid number gives a zeroed record,
// whose links are 0 and whose grade flags are off.
VertIPRecord ReadVIP(int n)
{
    VertIPRecord v{};
    if (ValidVIP(n)) TableRecordGet(RoadModel().alignmentTable, n, &v);
    return v;
}

void WriteVIP(int n, const VertIPRecord& v)
{
    if (ValidVIP(n)) TableRecordPut(RoadModel().alignmentTable, n, &v);
}


// The reset curve: no curve, its points at the VIP.
void ResetCurve(VertIPRecord& v)
{
    v.curveType = 3;
    v.bvcChainage = v.evcChainage = v.centreChainage = v.chainage;
    v.bvcLevel = v.evcLevel = v.centreLevel = v.level;
}

// Only v is changed. The hook does the whole job when there is one; otherwise grades are rise over
// run: from level 10 at 100 to level 12 at 150 gives 2 / 50 = 0.04. A neighbour not in use or at
// the same chainage gives grade 0.
void Geometry(const VertIPRecord& p, VertIPRecord& v, const VertIPRecord& n, bool reset, bool useNext, bool usePrevious)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (s.ComputeVIPGeometry) {
        s.ComputeVIPGeometry(p, v, n, reset, useNext, usePrevious);
        return;
    }
    const double in = v.chainage - p.chainage, out = n.chainage - v.chainage;
    v.gradeIn = usePrevious && in != 0 ? (v.level - p.level) / in : 0;
    v.gradeOut = useNext && out != 0 ? (n.level - v.level) / out : 0;
    if (reset) ResetCurve(v);
}

// The hook may alter v even when it reports that the curve does not fit, so callers pass a copy
// and keep it only on success. Without the hook every curve counts as fitting and stays as it is.
bool CurveFits(const VertIPRecord& p, VertIPRecord& v, const VertIPRecord& n)
{
    const TRoadDataSeams& s = RoadDataSeams();
    return !s.ComputeVIPCurve || s.ComputeVIPCurve(p, v, n);
}

double VIPRaisedLevel(int string, double level) { return RaisedLevel(string, level); }

void MarkAt(int string, int vip)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (!s.MarkLongSectionPoint || !ValidVIP(vip)) return;
    const VertIPRecord v = ReadVIP(vip);
    s.MarkLongSectionPoint(v.chainage, VIPRaisedLevel(string, v.level));
}

// The string's VIPs in list order; a link back ends the list.
std::vector<int> VIPChainNumbers(int string)
{
    std::vector<int> out;
    std::set<int> seen;
    for (int n = VerticalChain(string).first; ValidVIP(n) && static_cast<int>(out.size()) < AlignmentRecords;
         n = VIPNext(ReadVIP(n))) {
        if (!seen.insert(n).second) break;
        out.push_back(n);
    }
    return out;
}

}  // namespace

VertIPRecord EmptyVIP(int string)
{
    VertIPRecord v{};
    v.curveType = 3;
    SetVIPField<std::uint8_t>(v, vipdraw::Kind, 1);
    SetVIPField<std::int16_t>(v, vipdraw::Alignment, static_cast<std::int16_t>(string));
    return v;
}

void SelectVerticalString(int string)
{
    // A number out of range leaves the selection and the marks as they were.
    if (string < 0 || string >= AlignmentCount) return;
    g_verticalString = string;
    MarkCurrentVIP();
}

int CurrentVerticalString() { return g_verticalString; }

void RecomputeStoredVIPGeometry(int n)
{
    if (!ValidVIP(n)) return;
    VertIPRecord v = ReadVIP(n);
    const int string = VIPField<std::int16_t>(v, vipdraw::Alignment);
    // A neighbour counts only when the link exists and the grade flag is set; otherwise an empty
    // VIP takes its place and its grade becomes 0.
    const bool in = VIPHasGradeIn(v) && VIPPrevious(v) != 0, out = VIPHasGradeOut(v) && VIPNext(v) != 0;
    const VertIPRecord p = in ? ReadVIP(VIPPrevious(v)) : EmptyVIP(string);
    const VertIPRecord q = out ? ReadVIP(VIPNext(v)) : EmptyVIP(string);
    if (in && out) {
        Geometry(p, v, q, false, true, true);
        // The curve is tried on a copy because a failed attempt must not leave half-changed values
        // in the record; the failure branch starts again from v and resets the curve.
        VertIPRecord tried = v;
        if (CurveFits(p, tried, q))
            v = tried;
        else
            Geometry(p, v, q, true, true, true);
    } else {
        Geometry(p, v, q, true, out, in);
    }
    WriteVIP(n, v);
}

// Pass false when the current VIP's own geometry is already right, as after an insertion, and true
// when it has itself gained a new neighbour, as after a deletion.
void RecomputeVIPsAround(bool current)
{
    const TAlignmentEntry& c = VerticalChain(g_verticalString);
    const int cur = c.current;
    if (!ValidVIP(cur)) return;
    // The grade line between the current VIP and each neighbour on both sides or on neither.
    VertIPRecord cv = ReadVIP(cur);
    const int p = VIPPrevious(cv), q = VIPNext(cv);
    if (ValidVIP(p)) {
        VertIPRecord pv = ReadVIP(p);
        // If either side lacks its flag, both are cleared: a previous VIP with a line out and a
        // current one without a line in end up unjoined.
        const bool joined = VIPHasGradeOut(pv) && VIPHasGradeIn(cv);
        SetVIPField<std::uint8_t>(pv, vipdraw::GradeOut, joined);
        SetVIPField<std::uint8_t>(cv, vipdraw::GradeIn, joined);
        WriteVIP(p, pv);
    }
    if (ValidVIP(q)) {
        VertIPRecord qv = ReadVIP(q);
        const bool joined = VIPHasGradeIn(qv) && VIPHasGradeOut(cv);
        SetVIPField<std::uint8_t>(qv, vipdraw::GradeIn, joined);
        SetVIPField<std::uint8_t>(cv, vipdraw::GradeOut, joined);
        WriteVIP(q, qv);
    }
    WriteVIP(cur, cv);
    // The flags had to be stored first, because the recomputation reads the VIP and its neighbours
    // back from the table.
    if (ValidVIP(p)) RecomputeStoredVIPGeometry(p);
    if (current)
        RecomputeStoredVIPGeometry(cur);
    else if (ValidVIP(q))
        RecomputeStoredVIPGeometry(q);
}

void RedrawAroundVIP(int string, bool current)
{
    if (string < 0 || string >= AlignmentCount) return;
    const int cur = VerticalChain(string).current;
    if (!ValidVIP(cur)) return;
    const VertIPRecord cv = ReadVIP(cur);
    const int p = VIPPrevious(cv), q = VIPNext(cv);
    // The current VIP is not redrawn when current is false, yet both its grade lines appear: one
    // as the line out of the previous VIP, the other as the line into the next. Its own point must
    // already be in the model for that.
    if (ValidVIP(p)) DrawVIPWith(string, p, ReadVIP(p), true);
    if (current)
        DrawVIPWith(string, cur, ReadVIP(cur), true);
    else if (ValidVIP(q))
        DrawVIPWith(string, q, ReadVIP(q), true);
}

void MarkCurrentVIP()
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (s.ClearLongSectionMarks) s.ClearLongSectionMarks();
    MarkAt(g_verticalString, VerticalChain(g_verticalString).current);
}

void MarkVIPPair()
{
    MarkCurrentVIP();
    const int cur = VerticalChain(g_verticalString).current;
    if (ValidVIP(cur) && ValidVIP(VIPNext(ReadVIP(cur)))) MarkAt(g_verticalString, VIPNext(ReadVIP(cur)));
}

void ShowCurrentVIP()
{
    MarkVIPPair();
    g_shownVIP = VerticalChain(g_verticalString).current;
}

int ShownVIP() { return g_shownVIP; }

namespace {

// The VIPs' sequence numbers: their places in the string's list from 0, after an insertion
// raised them behind the new VIP or a deletion lowered them behind the one deleted.
void RenumberVIPs(const TAlignmentEntry& c)
{
    int n = c.first;
    for (std::int16_t place = 0; ValidVIP(n) && place < AlignmentRecords; ++place) {
        VertIPRecord v = ReadVIP(n);
        SetVIPField<std::int16_t>(v, vipdraw::Sequence, place);
        WriteVIP(n, v);
        n = VIPNext(v);
    }
}

// The entry keeps copies of the VIP's links beside its number, so this must run after the links
// are stored. With n 0 all three become 0.
void GoToVIP(TAlignmentEntry& c, int n)
{
    const VertIPRecord v = ReadVIP(n);
    c.current = static_cast<std::int16_t>(n);
    c.previous = static_cast<std::int16_t>(n != 0 ? VIPPrevious(v) : 0);
    c.next = static_cast<std::int16_t>(n != 0 ? VIPNext(v) : 0);
}

}  // namespace

// The new VIP goes directly beside the current one, whose chainage alone decides the side. With
// VIPs at 0, 100 and 200 and the current one at 0, a VIP at 150 would land between 0 and 100, so
// the caller must first make a VIP next to the place current; VIPAtOrBefore finds one.
bool InsertVIP(double level, double chainage, std::int32_t& id)
{
    id = 0;
    const int string = g_verticalString;
    TAlignmentEntry& c = VerticalChain(string);
    const int cur = c.count > 0 && ValidVIP(c.current) ? c.current : 0;
    const VertIPRecord cv = ReadVIP(cur);
    if (cur != 0) {
        // Refuses a second VIP at practically the same place, where the grade between them would
        // be meaningless: beside a VIP at 100, 100.0005 is refused and 100.002 accepted.
        for (int n : {cur, VIPPrevious(cv), VIPNext(cv)})
            if (ValidVIP(n) && std::fabs(ReadVIP(n).chainage - chainage) <= 0.001) return false;
    }
    const int n = AllocAlignmentRecord();
    // Nothing has been linked yet, so a full table leaves the list untouched.
    if (n == 0) return false;
    VertIPRecord v = EmptyVIP(string);
    v.chainage = chainage;
    v.level = level;
    ResetCurve(v);
    if (cur == 0) {
        c = TAlignmentEntry{};
        c.first = c.last = static_cast<std::int16_t>(n);
    } else if (chainage >= cv.chainage) {
        VertIPRecord before = cv;
        const int after = VIPNext(cv);
        SetVIPField<std::int16_t>(v, vipdraw::Previous, static_cast<std::int16_t>(cur));
        SetVIPField<std::int16_t>(v, vipdraw::Next, static_cast<std::int16_t>(after));
        SetVIPField<std::uint8_t>(v, vipdraw::GradeIn, 1);
        // The new VIP takes over the current one's line out, so a gap in the profile after the
        // current VIP stays a gap after the new one.
        SetVIPField<std::uint8_t>(v, vipdraw::GradeOut, VIPHasGradeOut(cv));
        SetVIPField<std::int16_t>(before, vipdraw::Next, static_cast<std::int16_t>(n));
        SetVIPField<std::uint8_t>(before, vipdraw::GradeOut, 1);
        WriteVIP(cur, before);
        if (ValidVIP(after)) {
            VertIPRecord a = ReadVIP(after);
            SetVIPField<std::int16_t>(a, vipdraw::Previous, static_cast<std::int16_t>(n));
            WriteVIP(after, a);
        } else {
            c.last = static_cast<std::int16_t>(n);
        }
        const bool out = VIPHasGradeOut(v) && ValidVIP(after);
        // Only the new VIP is computed here, with no curve. The neighbours keep their old grades
        // until RecomputeVIPsAround runs.
        Geometry(before, v, out ? ReadVIP(after) : EmptyVIP(string), true, out, true);
    } else {
        VertIPRecord following = cv;
        const int prior = VIPPrevious(cv);
        SetVIPField<std::int16_t>(v, vipdraw::Previous, static_cast<std::int16_t>(prior));
        SetVIPField<std::int16_t>(v, vipdraw::Next, static_cast<std::int16_t>(cur));
        SetVIPField<std::uint8_t>(v, vipdraw::GradeOut, 1);
        // The mirror case: the line into the current VIP, or its absence, passes to the new VIP in
        // front of it.
        SetVIPField<std::uint8_t>(v, vipdraw::GradeIn, VIPHasGradeIn(cv));
        SetVIPField<std::int16_t>(following, vipdraw::Previous, static_cast<std::int16_t>(n));
        SetVIPField<std::uint8_t>(following, vipdraw::GradeIn, 1);
        WriteVIP(cur, following);
        if (ValidVIP(prior)) {
            VertIPRecord b = ReadVIP(prior);
            SetVIPField<std::int16_t>(b, vipdraw::Next, static_cast<std::int16_t>(n));
            WriteVIP(prior, b);
        } else {
            c.first = static_cast<std::int16_t>(n);
        }
        const bool in = VIPHasGradeIn(v) && ValidVIP(prior);
        Geometry(in ? ReadVIP(prior) : EmptyVIP(string), v, following, true, true, in);
    }
    ++c.count;
    if (VIPPointsShown()) {
        if (RoadDataSeams().MakeVerticalLayerCurrent) RoadDataSeams().MakeVerticalLayerCurrent();
        id = SectionPoint(MakePlanEntityKey(VIPPointElement, n), string, chainage, level);
    }
    // The record must be in the table before the next two calls, since renumbering follows the
    // stored links and GoToVIP copies them into the entry.
    WriteVIP(n, v);
    RenumberVIPs(c);
    GoToVIP(c, n);
    return true;
}

bool InsertVIPAndRedraw(double level, double chainage)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (s.ClearLongSectionMarks) s.ClearLongSectionMarks();
    std::int32_t id = 0;
    // The first VIP of a list has no neighbours to recompute or redraw, so the plain insertion is
    // enough.
    if (VerticalChain(g_verticalString).count == 0) return InsertVIP(level, chainage, id);
    if (!InsertVIP(level, chainage, id)) return false;
    // False, because InsertVIP has already computed the new VIP and only the VIPs on either side
    // of it are out of date.
    RecomputeVIPsAround(false);
    RedrawAroundVIP(g_verticalString, false);
    TAlignmentEntry& c = VerticalChain(g_verticalString);
    const VertIPRecord v = ReadVIP(c.current);
    if (VIPPrevious(v) == 0) c.first = c.current;
    if (VIPNext(v) == 0) c.last = c.current;
    ShowCurrentVIP();
    return true;
}

void DeleteCurrentVIP()
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (s.ClearLongSectionMarks) s.ClearLongSectionMarks();
    const int string = g_verticalString;
    TAlignmentEntry& c = VerticalChain(string);
    const int n = c.current;
    if (c.count <= 0 || !ValidVIP(n)) return;
    const VertIPRecord v = ReadVIP(n);
    const int p = VIPPrevious(v), q = VIPNext(v);
    RemoveVIPEntities(n);
    // The neighbours lose their grade lines to it; they are joined to one another when it was
    // joined to both, so that the profile keeps running across the place.
    const bool through = VIPHasGradeIn(v) && VIPHasGradeOut(v) && ValidVIP(p) && ValidVIP(q);
    if (ValidVIP(p)) {
        VertIPRecord r = ReadVIP(p);
        SetVIPField<std::int16_t>(r, vipdraw::Next, static_cast<std::int16_t>(q));
        SetVIPField<std::uint8_t>(r, vipdraw::GradeOut, through);
        WriteVIP(p, r);
    } else {
        c.first = static_cast<std::int16_t>(q);
    }
    if (ValidVIP(q)) {
        VertIPRecord r = ReadVIP(q);
        SetVIPField<std::int16_t>(r, vipdraw::Previous, static_cast<std::int16_t>(p));
        SetVIPField<std::uint8_t>(r, vipdraw::GradeIn, through);
        WriteVIP(q, r);
    } else {
        c.last = static_cast<std::int16_t>(p);
    }
    FreeAlignmentRecord(n);
    if (--c.count <= 0) {
        c = TAlignmentEntry{};
        return;
    }
    RenumberVIPs(c);
    // The following VIP becomes current, or the previous one at the end of the list. The current
    // VIP and the one before it then border the gap, which is why the next two calls pass true.
    GoToVIP(c, ValidVIP(q) ? q : p);
    RecomputeVIPsAround(true);
    RedrawAroundVIP(string, true);
}

void DeleteAllVIPs()
{
    TAlignmentEntry& c = VerticalChain(g_verticalString);
    // Works from the front, each deletion making the next VIP the first. The guard is needed
    // because DeleteCurrentVIP returns without lowering the count when the number is invalid.
    for (int guard = 0; c.count > 0 && guard <= AlignmentRecords; ++guard) {
        GoToVIP(c, c.first);
        DeleteCurrentVIP();
    }
    c = TAlignmentEntry{};
}

// Annotations.

namespace {
std::map<int, TVIPAnnotationStyle>& AnnotationStyles()
{
    static std::map<int, TVIPAnnotationStyle> styles;
    return styles;
}
}  // namespace

// Asking for an unknown number creates an entry with the default style. The reference stays valid
// while other entries are added, until the styles are forgotten.
TVIPAnnotationStyle& VIPAnnotationStyle(int annotation) { return AnnotationStyles()[annotation]; }
// The ids of drawn texts and points go too, so RemoveVIPAnnotation can no longer delete them
// afterwards; call that first if they should disappear.
void ForgetVIPAnnotationStyles() { AnnotationStyles().clear(); }

// The maximum counts characters read, not written: "a|b" cut to 2 gives "a" and a line break,
// three characters in all.
std::string LineBreaksAtBars(const std::string& text, std::size_t maximum)
{
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < maximum; ++i) {
        if (text[i] == '|')
            out += "\r\n";
        else
            out += text[i];
    }
    return out;
}

// The ids of an earlier drawing are overwritten, so RemoveVIPAnnotation has to come first when an
// annotation is drawn again, or its old text and point stay behind.
void AddVIPAnnotation(int string, int vip, const AnnotationRecord& a, int number)
{
    const TRoadDataSeams& s = RoadDataSeams();
    TVIPAnnotationStyle& st = VIPAnnotationStyle(number);
    st.vip = vip;
    if (s.MakeProfileLayerCurrent) s.MakeProfileLayerCurrent(3);
    // The first byte of the text is its length, held to the bytes that follow it so that a damaged
    // record cannot cause a read past the field.
    const std::size_t length = std::min<std::size_t>(a.text[0], sizeof a.text - 1);
    const std::string text(reinterpret_cast<const char*>(a.text + 1), length);
    double level;
    std::memcpy(&level, reinterpret_cast<const std::uint8_t*>(&a) + 52, sizeof level);
    const double raised = RaisedLevel(string, level);
    st.textId = 0;
    if (st.shown && !text.empty() && s.AddSectionText) {
        TRoadDataSeams::TSectionText t;
        t.text = LineBreaksAtBars(text, 100);
        t.fontName = st.fontName;
        t.fontStyle = st.fontStyle;
        t.size = st.size;
        t.angle = st.angle;
        t.justification = st.justification;
        t.chainage = a.station;
        t.level = raised;
        t.key = MakePlanEntityKey(vip, number);
        std::int32_t id = 0;
        const int err = s.AddSectionText(t, id);
        if (err != 0) ++g_screenErrors;
        if (err != 0)
            RoadDataShowError(FormatLangMessage("Scrn_err = %1", {std::to_string(err)}, false));
        else
            st.textId = id;
    }
    st.pointId = 0;
    // The point is added even when the text is hidden, empty or failed.
    if (s.AddAnnotationPoint) s.AddAnnotationPoint(number, a.station, raised, st.pointId);
}

void RemoveVIPAnnotation(int vip)
{
    const TRoadDataSeams& s = RoadDataSeams();
    for (auto& [number, st] : AnnotationStyles()) {
        if (st.vip != vip) continue;
        if (st.textId != 0 && s.DeleteSectionEntity) s.DeleteSectionEntity(st.textId);
        if (st.pointId != 0 && s.DeleteSectionEntity) s.DeleteSectionEntity(st.pointId);
        // The style stays for the next drawing; with the ids at 0 a second call deletes nothing.
        st.textId = st.pointId = 0;
    }
}

void RecomputeVIPCurves(int string)
{
    if (string < 0 || string >= AlignmentCount || StringEntry(string).verticalRef < -49) return;
    const std::vector<int> vips = VIPChainNumbers(string);
    // Two passes, because fitting a curve takes both neighbours' records, whose grades must all be
    // up to date first; checking in a single pass would set a VIP against a next one not yet
    // recomputed.
    for (int pass = 0; pass < 2; ++pass) {
        for (int n : vips) {
            if (!ValidVIP(n)) continue;
            VertIPRecord v = ReadVIP(n);
            const bool in = VIPHasGradeIn(v) && ValidVIP(VIPPrevious(v)), out = VIPHasGradeOut(v) && ValidVIP(VIPNext(v));
            const VertIPRecord p = in ? ReadVIP(VIPPrevious(v)) : EmptyVIP(string);
            const VertIPRecord q = out ? ReadVIP(VIPNext(v)) : EmptyVIP(string);
            if (pass == 0 || !(in && out)) {
                // Without reset, so a curve is kept here even for a VIP with only one grade line,
                // unlike in RecomputeStoredVIPGeometry.
                Geometry(p, v, q, false, out, in);
            } else {
                VertIPRecord tried = v;
                if (CurveFits(p, tried, q))
                    v = tried;
                else
                    Geometry(p, v, q, true, true, true);
            }
            WriteVIP(n, v);
        }
    }
}

namespace {
// A profile chain's points must be entered here through SetProfilePoint, or RemoveVIPEntities may
// delete one whose key happens to end in the VIP's number.
std::set<std::int32_t>& ProfilePoints()
{
    static std::set<std::int32_t> ids;
    return ids;
}
}  // namespace

bool IsProfilePoint(std::int32_t id) { return ProfilePoints().count(id) != 0; }
void SetProfilePoint(std::int32_t id, bool member)
{
    if (member)
        ProfilePoints().insert(id);
    else
        ProfilePoints().erase(id);
}

int VIPAtOrBefore(int string, double chainage)
{
    if (string < 0 || string >= AlignmentCount) return 0;
    const std::vector<int> vips = VIPChainNumbers(string);
    int found = vips.empty() ? 0 : vips.front();
    for (int n : vips)
        if (ValidVIP(n) && ReadVIP(n).chainage <= chainage + 0.001) found = n;
    return found;
}

int LongSectionScreenErrors() { return g_screenErrors; }
