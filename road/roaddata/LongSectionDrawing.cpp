#include "road/roaddata/LongSectionDrawing.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

template <class T> T VIPField(const VertIPRecord& r, int at)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + at, sizeof v);
    return v;
}

double RaisedLevel(int string, double level)
{
    const TRoadDataSeams& s = RoadDataSeams();
    return s.AddVerticalOffset ? s.AddVerticalOffset(string, level) : level;
}

bool VIPPointsShown() { return !(RoadDataSeams().VIPPointsOff && RoadDataSeams().VIPPointsOff()); }

std::int32_t SectionPoint(std::uint32_t key, int string, double chainage, double level)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (!s.AddSectionCadPoint) return 0;
    std::int32_t id = 0;
    const int err = s.AddSectionCadPoint(key, chainage, RaisedLevel(string, level), id);
    if (err != 0) {
        RoadDataShowError(FormatLangMessage("Cadpt=%1 Scrn_err=%2", {std::to_string(id), std::to_string(err)}, false));
        return 0;
    }
    return id;
}

// The id of the VIP's cad point of that element, else of its VIP point (which stands for BVC and
// EVC without a curve); 0 when neither is drawn.
std::int32_t FindSectionPoint(int element, int vip)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (!s.SectionCadPoints) return 0;
    std::int32_t fallback = 0;
    for (const auto& [id, key] : s.SectionCadPoints()) {
        if (key == MakePlanEntityKey(element, vip)) return id;
        if (key == MakePlanEntityKey(VIPPointElement, vip)) fallback = id;
    }
    return fallback;
}

bool HasCurve(const VertIPRecord& v) { return VIPHasGradeIn(v) && VIPHasGradeOut(v) && v.curveType != 3; }

}  // namespace

int VIPNext(const VertIPRecord& vip) { return VIPField<std::int16_t>(vip, vipdraw::Next); }
int VIPPrevious(const VertIPRecord& vip) { return VIPField<std::int16_t>(vip, vipdraw::Previous); }
bool VIPHasGradeIn(const VertIPRecord& vip) { return VIPField<std::uint8_t>(vip, vipdraw::GradeIn) != 0; }
bool VIPHasGradeOut(const VertIPRecord& vip) { return VIPField<std::uint8_t>(vip, vipdraw::GradeOut) != 0; }

int AddSectionLine(std::int32_t startId, std::int32_t endId, int element, int vip)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (!s.AddSectionEntity) return 0;
    TRoadDataSeams::TPlanDrawEntity e;
    e.kind = 3;
    e.startId = startId;
    e.endId = endId;
    e.key = MakePlanEntityKey(element, vip);
    const int err = s.AddSectionEntity(e);
    if (err != 0)
        RoadDataShowError(FormatLangMessage("Line = %1:%2 Scrn_err = %3",
                                            {std::to_string(startId), std::to_string(endId), std::to_string(err)},
                                            false));
    return err;
}

void RemoveVIPEntities(int vip)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (!s.SectionCadPoints || !s.DeleteSectionCadPoint) return;
    for (const auto& [id, key] : s.SectionCadPoints())
        if (static_cast<int>(key & 0xFFFF) == vip) s.DeleteSectionCadPoint(id);
}

void DrawVerticalCurve(int string, const VertIPRecord& v, int vip)
{
    const TRoadDataSeams& s = RoadDataSeams();
    const bool points = VIPPointsShown();
    const std::int32_t vipId =
        points ? SectionPoint(MakePlanEntityKey(VIPPointElement, vip), string, v.chainage, v.level) : 0;
    std::int32_t last = SectionPoint(MakePlanEntityKey(BVCPointElement, vip), string, v.bvcChainage, v.bvcLevel);
    const std::int32_t bvcId = last;
    const int element = v.curveType == 2 ? 1 : 2;
    const double step = std::fmax(std::fabs(v.evcChainage - v.bvcChainage) / 50, 1.0);
    for (double x = v.bvcChainage + step; x < v.evcChainage; x += step) {
        // The key chains the point to the one before it (cad point ids are negative).
        const std::uint32_t key = MakePlanEntityKey(static_cast<int>(static_cast<std::uint32_t>(-last) & 0xFFFF), vip);
        const std::int32_t id = SectionPoint(key, string, x, static_cast<double>(VIPLevelAt(v, x)));
        AddSectionLine(last, id, element, vip);
        last = id;
    }
    const std::int32_t evcId = SectionPoint(MakePlanEntityKey(EVCPointElement, vip), string, v.evcChainage, v.evcLevel);
    AddSectionLine(last, evcId, element, vip);
    if (points) {
        if (s.UseGridLineStyle) s.UseGridLineStyle();
        AddSectionLine(bvcId, vipId, 3, vip);
        AddSectionLine(vipId, evcId, 3, vip);
    }
}

namespace {

void DrawVIPWith(int string, int vip, const VertIPRecord& current, bool lineOut)
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (s.MakeVerticalLayerCurrent) s.MakeVerticalLayerCurrent();
    if (s.UseStringVerticalStyle && string >= 0 && string < AlignmentCount)
        s.UseStringVerticalStyle(StringEntry(string).style[1]);
    RemoveVIPEntities(vip);
    std::int32_t bvc, evc;
    if (HasCurve(current)) {
        DrawVerticalCurve(string, current, vip);
        bvc = FindSectionPoint(BVCPointElement, vip);
        evc = FindSectionPoint(EVCPointElement, vip);
    } else {
        bvc = evc = SectionPoint(MakePlanEntityKey(VIPPointElement, vip), string, current.chainage, current.level);
    }
    if (s.UseStringVerticalStyle && string >= 0 && string < AlignmentCount)
        s.UseStringVerticalStyle(StringEntry(string).style[1]);
    const int p = VIPPrevious(current), n = VIPNext(current);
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
