/*
 * Draws the long section of a used string as CAD points and lines through the RoadDataSeams
 * callbacks, and passes the effects of edits on to dependent strings. Heights are gathered into
 * lists of profile points, AddProfile turns a list into linked CAD points, and RemoveChain later
 * follows the links backwards to delete them. The array g_strings ties this together with the
 * display switches, the marks and the last point id of three chains. DrawLongSection removes the
 * old chains before it draws, because that last id is the way back to points drawn earlier. Edits
 * set marks in the same array.
 */
#include "road/roaddata/LongSectionUpkeep.h"

#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/LongSectionDrawing.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/roaddata/RoadUpkeep.h"
#include "road/roaddata/SurfaceHeights.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace {

TStringLongSection g_strings[AlignmentCount];

bool ValidString(int s) { return s >= 0 && s < AlignmentCount; }
bool Used(int s) { return ValidString(s) && StringEntry(s).used != 0; }

// One point of a profile: where it is and whether a line joins it to the point before.
struct TProfilePoint {
    double station, level;
    bool joined;
};

// The values index TStringLongSection::chains, and the removal loops run over 0 to 2, so a further
// chain needs a larger array and longer loops.
enum ProfileChain { NaturalChain = 0, OtherChain = 1, DesignChain = 2 };

// The surface at a place of the display order (1 the top); 0 when no surface stands there.
int SurfaceAtPlace(int place)
{
    for (int n = 1; n <= NatSurfaceMax; ++n)
        if (NatSurfacePlace(n) == place) return n;
    return 0;
}

// The stations of the natural sections a profile is drawn at: the first and every following one
// whose flags are not exactly 8.
// A road without natural sections has no file of them; its profiles are empty without a word.
bool HasNaturalSections()
{
    std::error_code error;
    return std::filesystem::exists(RoadDataFileName(GetCurrentRoadIndex(), "NATXS"), error);
}

std::vector<double> UsableSectionStations()
{
    std::vector<double> out;
    TNatXSSection sec{};
    if (!HasNaturalSections() || !FirstNatXS(sec)) return out;
    // The first section is taken whatever its flags. With flags 8, 0, 8, 1 the first, second and
    // fourth stations are returned.
    out.push_back(double{sec.station});
    for (int guard = 0; NextNatXS(sec) && guard < 1000000; ++guard)
        if (sec.flags != 8) out.push_back(double{sec.station});
    return out;
}

// The heights of a surface along the master, as the surface walk gives them.
std::vector<TProfilePoint> MasterSurfaceProfile(int surface)
{
    std::vector<TProfilePoint> out;
    TSurfaceQuery q;
    if (HasNaturalSections() && FirstSurfaceHeight(surface, q, 0)) {
        out.push_back({q.station, q.height, false});
        // The guard ends a walk that does not report its end.
        for (int guard = 0; NextSurfaceHeight(q, 0) && guard < 1000000; ++guard)
            out.push_back({q.station, q.height, q.joined != 0});
    }
    ResetSurfaceQuery();
    return out;
}

// The heights of a surface under another string at the natural sections; a station where the
// string or the surface is missing breaks the chain.
std::vector<TProfilePoint> StringSurfaceProfile(int string, int surface, const std::vector<double>& stations)
{
    std::vector<TProfilePoint> out;
    bool joined = false;
    for (double station : stations) {
        int ip = 0;
        TPlanePoint point{};
        double offset = 0;
        TSurfaceQuery q;
        if (!AlignmentPointAndOffset(string, ip, point, offset, station) || !SurfaceQueryAt(surface, q, offset, station)) {
            // A gap clears joined, so the next point found starts a new line. With stations 0, 10,
            // 20 and 30 and no height at 10, the points at 0, 20 and 30 are returned and only 20
            // to 30 is joined.
            joined = false;
            continue;
        }
        out.push_back({station, q.height, joined});
        joined = true;
    }
    ResetSurfaceQuery();
    return out;
}

std::vector<TProfilePoint> SurfaceProfile(int string, int surface, const std::vector<double>& stations)
{
    return string == 0 ? MasterSurfaceProfile(surface) : StringSurfaceProfile(string, surface, stations);
}

// Adds the points to the string's chain, each keyed by the id of the point before it, and the
// lines between joined points; false when the model refused a point or a line.
bool AddProfile(int string, int chain, const std::vector<TProfilePoint>& points, int element)
{
    const TRoadDataSeams& s = RoadDataSeams();
    // Without the callback nothing can be refused, so the result is true and the chain stays as it
    // was.
    if (!s.AddSectionCadPoint) return true;
    bool ok = true;
    std::int32_t before = 0;
    for (const TProfilePoint& p : points) {
        std::int32_t id = 0;
        const double level = s.AddVerticalOffset ? s.AddVerticalOffset(string, p.level) : p.level;
        // The key stored with a new point is the last id of the chain, which makes a list linked
        // backwards. If an empty chain gets the ids 11, 12 and 13, their keys are 0, 11 and 12,
        // and the chain ends at 13.
        const std::uint32_t key = static_cast<std::uint32_t>(g_strings[string].chains[chain]);
        const int err = s.AddSectionCadPoint(key, p.station, level, id);
        if (err != 0 || id == 0) {
            RoadDataShowError(FormatLangMessage("Cadpt=%1 Scrn_err=%2", {std::to_string(id), std::to_string(err)}, false));
            ok = false;
            // The refused point stays out of the chain, and with before at 0 no line bridges its
            // place.
            before = 0;
            continue;
        }
        SetProfilePoint(id, true);
        g_strings[string].chains[chain] = id;
        // A refused line makes the result false, but its point is already in the chain, so
        // RemoveChain can still find it.
        if (p.joined && before != 0 && AddSectionLine(before, id, element, string) != 0) ok = false;
        before = id;
    }
    return ok;
}

void RemoveChain(int string, int chain)
{
    const TRoadDataSeams& s = RoadDataSeams();
    std::int32_t id = g_strings[string].chains[chain];
    // The head is cleared first, so the chain counts as empty even if a callback is missing or the
    // walk breaks off.
    g_strings[string].chains[chain] = 0;
    if (id == 0 || !s.SectionCadPoints || !s.DeleteSectionCadPoint) return;
    // The keys are copied before anything is deleted, so the walk does not depend on a point list
    // that changes under it.
    std::map<std::int32_t, std::uint32_t> keys;
    for (const auto& [pid, key] : s.SectionCadPoints()) keys[pid] = key;
    for (int guard = 0; id != 0 && guard < 10000000; ++guard) {
        const auto it = keys.find(id);
        if (it == keys.end()) break;
        const std::int32_t before = static_cast<std::int32_t>(it->second);
        // A visited id is erased, so links that form a ring end the walk when the id is not found
        // a second time.
        keys.erase(it);
        s.DeleteSectionCadPoint(id);
        SetProfilePoint(id, false);
        id = before;
    }
}

void UseStyle(int string, int block)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (s.UseStringVerticalStyle) s.UseStringVerticalStyle(StringEntry(string).style[block]);
}

void ProfileLayer(int layer)
{
    if (RoadDataSeams().MakeProfileLayerCurrent) RoadDataSeams().MakeProfileLayerCurrent(layer);
}

std::vector<int> StringVIPs(int string)
{
    std::vector<int> out;
    const TPagedArrayHandle table = RoadModel().alignmentTable;
    for (int n = RoadModel().verticalChains[string].first;
         n > 0 && n <= PagedArrayHighestIndex(table) && static_cast<int>(out.size()) < AlignmentRecords;) {
        out.push_back(n);
        VertIPRecord v{};
        TableRecordGet(table, n, &v);
        n = VIPNext(v);
        // A link back to a VIP already listed ends the chain, so no VIP is returned twice.
        if (std::find(out.begin(), out.end(), n) != out.end()) break;
    }
    return out;
}

// A dependant is a used string whose horizontalRef is this string. Without mark the first one
// found answers the question and nothing changes. With mark the search goes on to the dependants
// of each dependant, and the depth limit ends it when strings refer to one another in a ring.
bool MarkDependantsAt(int string, bool mark, int depth)
{
    bool any = false;
    if (depth > AlignmentCount) return false;
    for (int s = 0; s < AlignmentCount; ++s) {
        if (s == string || !Used(s) || StringEntry(s).horizontalRef != string) continue;
        any = true;
        if (!mark) return true;
        g_strings[s].needsRecompute = true;
        MarkDependantsAt(s, true, depth + 1);
    }
    return any;
}

void RedrawDependantsAt(int string, int depth)
{
    if (depth > AlignmentCount) return;
    for (int s = 0; s < AlignmentCount; ++s) {
        if (s == string || !Used(s) || StringEntry(s).horizontalRef != string) continue;
        RedrawDependantsAt(s, depth + 1);
        DrawLongSection(s);
    }
}

}  // namespace

// An index out of range gives the entry of string 0, so a caller that writes through the reference
// should have a valid index.
TStringLongSection& StringLongSection(int string) { return g_strings[ValidString(string) ? string : 0]; }

void ResetStringLongSections()
{
    // This forgets the chain heads without deleting the CAD points they lead to, so chains that
    // are still drawn have to be removed before it.
    for (TStringLongSection& s : g_strings) s = TStringLongSection{};
}

void RemoveLongSection(int string)
{
    if (!ValidString(string)) return;
    for (int chain = 0; chain < 3; ++chain) RemoveChain(string, chain);
    const std::vector<int> vips = StringVIPs(string);
    for (int n : vips) {
        RemoveVIPEntities(n);
        RemoveVIPAnnotation(n);
    }
}

bool DrawLongSection(int string)
{
    if (!Used(string)) return false;
    TStringLongSection& st = g_strings[string];
    const TRoadDataSeams& s = RoadDataSeams();
    // The old profiles go whatever the display switches say, which is how a profile switched off
    // disappears at the next draw.
    for (int chain = 0; chain < 3; ++chain) RemoveChain(string, chain);
    for (int n : StringVIPs(string)) RemoveVIPAnnotation(n);
    // Set before the drawing starts, so a step that fails leaves the string marked.
    st.needsRedraw = true;
    bool ok = true;
    const bool sections = HasNaturalSections();
    const std::vector<double> stations = UsableSectionStations();
    // 1. The top natural surface.
    if (ok && sections && st.showNatural) {
        const int top = SurfaceAtPlace(1);
        if (top != 0) {
            ProfileLayer(0);
            UseStyle(string, 2);
            ok = AddProfile(string, NaturalChain, SurfaceProfile(string, top, stations), 0);
        }
    }
    // 2. The other surfaces, each line keyed by the surface's place.
    if (ok && sections && st.showOthers) {
        ProfileLayer(1);
        for (int place = 2; ok && place <= NatSurfaceMax; ++place) {
            const int surface = SurfaceAtPlace(place);
            // The places count as filled without gaps: if place 3 is empty, a surface at place 4
            // is not drawn.
            if (surface == 0) break;
            SetCurrentLineStyle(NatSurfaceLineStyle(surface));
            // These surfaces share one chain. The first point of place 3 is keyed by the last
            // point of place 2, so one RemoveChain call clears them together, yet no line joins
            // them because AddProfile starts with before at 0.
            ok = AddProfile(string, OtherChain, SurfaceProfile(string, surface, stations), place);
        }
    }
    // 3. The design profile, unless the string takes its levels from elsewhere.
    const int ref = StringEntry(string).verticalRef;
    // A reference of 0 or more, -2 or -3 lets the design profile be drawn, while -1 or -4 leaves
    // it out.
    if (ok && st.showDesign && !(ref < 0 && ref != -2 && ref != -3) && s.VerticalElevationAtStation) {
        std::vector<TProfilePoint> design;
        bool joined = false;
        for (double station : stations) {
            const double level = s.VerticalElevationAtStation(string, station);
            if (IsRoadNull(level) || !std::isfinite(level)) {
                joined = false;
                continue;
            }
            design.push_back({station, level, joined});
            joined = true;
        }
        ProfileLayer(2);
        UseStyle(string, 3);
        ok = AddProfile(string, DesignChain, design, 0);
    }
    // 4. The VIPs.
    if (ok && st.showDesign) {
        // Success is judged by the screen error count: if it has not moved during the drawing, the
        // step succeeded. The annotations below use the same test.
        const int before = LongSectionScreenErrors();
        DrawStringLongSection(string);
        ok = LongSectionScreenErrors() == before;
        if (string == RoadModel().currentString && s.MakeStringCurrent) s.MakeStringCurrent(string);
    }
    // 5. The annotations.
    if (ok && st.showAnnotations && RoadModel().annotations != 0) {
        const TPagedArrayHandle table = RoadModel().annotations;
        const int before = LongSectionScreenErrors();
        int n = RoadModel().annotationChains[string].first;
        // The walk ends at an index outside the table, at a record that links to itself or after
        // 10000 records.
        for (int guard = 0; n > 0 && n <= PagedArrayHighestIndex(table) && guard < 10000; ++guard) {
            AnnotationRecord a{};
            TableRecordGet(table, n, &a);
            AddVIPAnnotation(string, VIPAtOrBefore(string, a.station), a, n);
            if (a.next == n) break;
            n = a.next;
        }
        ok = LongSectionScreenErrors() == before;
    }
    if (ok) st.needsRedraw = false;
    if (s.RedrawLongSectionView) s.RedrawLongSectionView();
    return ok;
}

bool DrawAllLongSections()
{
    bool all = true;
    for (int s = 0; s < AlignmentCount; ++s) {
        if (!Used(s)) continue;
        // A failure does not end the loop, so the strings after it are still drawn.
        if (!DrawLongSection(s) && all) {
            all = false;
            RoadConditionText(18, RoadModel().masterStart);
        }
    }
    return all;
}

void SetLongSectionExtents(bool suppressDrawing)
{
    const TRoadDataSeams& s = RoadDataSeams();
    // Extents that are already set end the call here, so the view is not switched and nothing is
    // drawn.
    if (s.LongSectionExtentsSet && s.LongSectionExtentsSet()) return;
    double low = RoadNull, high = RoadNull;
    TNatXSHeader h{};
    if (HasNaturalSections() && ReadNatXSHeader(h)) {
        low = h.lowest;
        high = h.highest;
    }
    if (IsRoadNull(low) || IsRoadNull(high) || !std::isfinite(low) || !std::isfinite(high) || high < low) {
        low = 0;
        high = 10;
    }
    // Nearly flat heights would leave no range to show: 52 to 52 becomes 52 to 62, while 52 to 55
    // stays as it is.
    if (std::fabs(high - low) <= 0.001) high = low + 10;
    if (s.SetLongSectionExtents) s.SetLongSectionExtents(RoadModel().masterStart, low, RoadModel().masterEnd, high);
    if (!suppressDrawing) ClearDesignPlanOfLinkedModel();
    if (s.SwitchEditView) s.SwitchEditView(1);
    if (!suppressDrawing) DrawAllLongSections();
}

bool MarkDependants(int string, bool mark) { return ValidString(string) && MarkDependantsAt(string, mark, 0); }

void MarkSuperelevatedDependants()
{
    // The loop starts at 1 because string 0 is the master.
    for (int s = 1; s < AlignmentCount; ++s)
        if (Used(s) && StringEntry(s).type == 1 && g_strings[s].superelevated) g_strings[s].needsRecompute = true;
}

void MarkAllForRecompute()
{
    for (int s = 0; s < AlignmentCount; ++s)
        if (Used(s)) g_strings[s].needsRecompute = true;
}

bool ConfirmReferenceUse(int string)
{
    // With mark false this only asks and marks nothing. If there are dependants but no dialog
    // callback, the answer is false.
    if (!MarkDependants(string, false)) return true;
    const TRoadDataSeams& s = RoadDataSeams();
    return s.ConfirmOkCancel && s.ConfirmOkCancel(LoadLangString(TextReferenceInUse));
}

void RecomputeAllVIPCurves()
{
    for (int s = 1; s < AlignmentCount; ++s)
        if (Used(s) && StringEntry(s).type == 1) RecomputeVIPCurves(s);
}

void AfterStringChange(bool recompute)
{
    MarkRoadModified(true);
    const int string = RoadModel().currentString;
    if (!ValidString(string)) return;
    // Only the mark is set here; the drawing itself is left to a later DrawLongSection.
    g_strings[string].needsRedraw = true;
    if (recompute) {
        if (RoadDataSeams().MakeStringCurrent) RoadDataSeams().MakeStringCurrent(string);
        // A string whose ipChains count is 0 has no stations to recompute, but its VIP curves are
        // still recomputed.
        if (RoadModel().ipChains[string].count > 0) RecomputeString(string, false);
        RecomputeVIPCurves(string);
    }
    // Runs with or without recompute. The dependants are only marked, not recomputed here.
    MarkDependants(string, true);
}

void RecomputeEverything()
{
    RoadModel().naturalSectionsStale = true;
    // The positions follow the master first, so the offset strings and VIP curves below are worked
    // out from the changed master.
    FollowMasterChange();
    MarkAllForRecompute();
    RedrawOffsetStrings();
    RecomputeAllVIPCurves();
    if (TakeRoadHeaderWarning()) RoadDataShowError(LoadLangString(TextRecordsBeyondMasterEnd));
}
