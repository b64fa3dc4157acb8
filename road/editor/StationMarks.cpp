/*
 * Walks a vertical alignment as a chain of key points, in the order curve, VIP, grade line for
 * each VIP, and uses that walk to find profile parts by station. The chain is fetched again on
 * each call, so a caller's cursor holds just a position and a phase, or a table record in the case
 * of a part. Dependent elements are walked separately through the record links of the alignment
 * table. The remaining functions place station marks and look up points in the long section, and
 * InstallRoadWalkServices hands the walks to RoadDataSeams.
 */
#include "road/editor/StationMarks.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/editor/DesignHeights.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/NewRoad.h"
#include "road/editor/PlanMarks.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadPoints.h"
#include "road/editor/VIPFields.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

#include <cmath>
#include <vector>

namespace {

constexpr double KeyTol = 0.001;

// With curve type 3 both ends fall on the VIP's own chainage, so phase 0 gets length 0 and is
// passed over.
double CurveStart(const VertIPRecord& v) { return v.curveType == 3 ? v.chainage : v.bvcChainage; }
double CurveEnd(const VertIPRecord& v) { return v.curveType == 3 ? v.chainage : v.evcChainage; }

// The key point of phase p of VIP i; false when the phase is passed over.
bool KeyPointOf(const std::vector<VertIPRecord>& chain, int i, int phase, TKeyPoint& point)
{
    const VertIPRecord& v = chain[static_cast<std::size_t>(i)];
    point.vip = i;
    point.phase = phase;
    switch (phase) {
    case 0:
        point.station = CurveStart(v);
        // The length runs from the curve start to the VIP, not to the curve end: a curve from 100
        // to 200 with its VIP at 150 gives station 100 and length 50.
        point.length = v.chainage - point.station;
        return std::fabs(point.length) > KeyTol;
    case 1:
        point.station = v.chainage;
        point.length = 0;
        return true;
    default: {
        if (i + 1 >= static_cast<int>(chain.size())) return false;
        const VertIPRecord& n = chain[static_cast<std::size_t>(i) + 1];
        point.station = CurveEnd(v);
        // The grade line stops where the next VIP's curve begins, or at that VIP when it has no
        // curve. From a curve end at 200 to a next curve start at 350 the length is 150.
        const double nextStart = std::fabs(n.chainage - CurveStart(n)) > KeyTol ? CurveStart(n) : n.chainage;
        point.length = nextStart - point.station;
        return true;
    }
    }
}

// Steps through phases 0, 1 and 2 and then to phase 0 of the next VIP, skipping what KeyPointOf
// passes over. The last VIP has no phase 2, so the walk ends after its phase 1 and leaves the
// point as it was.
bool Advance(const std::vector<VertIPRecord>& chain, TKeyPoint& point)
{
    int i = point.vip, phase = point.phase;
    for (;;) {
        if (++phase > 2) {
            phase = 0;
            if (++i >= static_cast<int>(chain.size())) return false;
        }
        if (phase == 2 && i + 1 >= static_cast<int>(chain.size())) return false;
        if (KeyPointOf(chain, i, phase, point)) return true;
    }
}

}  // namespace

bool FirstKeyPoint(int entry, TKeyPoint& point)
{
    const std::vector<VertIPRecord> chain = VIPChainOf(entry);
    if (chain.empty()) return false;
    // Even when it answers false, KeyPointOf has set the VIP and phase, which gives Advance its
    // starting place; a first VIP without a curve then yields phase 1.
    if (KeyPointOf(chain, 0, 0, point)) return true;
    return Advance(chain, point);
}

bool NextKeyPoint(int entry, TKeyPoint& point) { return Advance(VIPChainOf(entry), point); }

int KeyPointAtStation(int entry, double station, TKeyPoint& point)
{
    const std::vector<VertIPRecord> chain = VIPChainOf(entry);
    if (chain.empty()) return 0;
    TKeyPoint p;
    bool have = KeyPointOf(chain, 0, 0, p) || Advance(chain, p);
    for (; have; have = Advance(chain, p)) {
        // Both ends count, widened by the tolerance, and the first match wins: with a curve start
        // at 100 and the VIP at 150, station 150 gives phase 0, not the VIP itself.
        if (p.station <= station + KeyTol && p.station + p.length >= station - KeyTol) {
            point = p;
            return 1;
        }
    }
    return 0;
}

bool MarkStation(const AlignmentPosition& reference, int kind)
{
    if (RoadImportState().kind == TRoadImportKind::CentreLine || !EditorAddStationMark) return false;
    const TRoadEditState& st = RoadEditState();
    if (st.verticalMode) {
        double height = RoadNull;
        DesignHeightAtStation(st.currentEntry, reference.station, height);
        if (IsRoadNull(height)) return false;
        // The mark's coordinates are station and height in vertical mode, but east and north in
        // plan. The height is tested for null first, so no mark is made where the profile gives
        // none.
        EditorAddStationMark(true, kind, AddStationOffset(reference.station, st.currentEntry), height);
        return true;
    }
    // A station the alignment does not reach (a new road without IPs) has no plan position; it
    // is no damaged chain.
    if (reference.ip <= 0) return false;
    TPlanePoint point;
    Real bearing = 0;
    if (!HorizPointAtStation(reference, point, bearing, 0)) return false;
    EditorAddStationMark(false, kind, point.east, point.north);
    return true;
}

bool FindLSPoint(int pointClass, const std::string& layer, TPointRecord& point)
{
    TDQM* ls = ProgramModels().LongSection;
    if (ls) {
        // The layer stays current after the call, whether or not a point is found.
        ls->FLayerManager->SetCurrentLayer(layer, true);
        TEntityManager& store = *ls->FEntityManager;
        std::int32_t id = 0;
        for (int mode = 0; store.Find(ekPoint, id, &point, mode, false); mode = 1)
            if (point.PointClass == pointClass) return true;
    }
    // The search may have filled the record with points of other classes, so on a miss it is reset
    // and given only the class asked for.
    TEntityManager::InitEntityRecord(point);
    point.PointClass = static_cast<std::uint8_t>(pointClass);
    point.H.Flags = 0;
    return false;
}

namespace {

// The alignment table records of the entry's VIPs, in the order VIPChainOf gives the VIPs.
std::vector<int> VIPNumbersOf(int entry)
{
    std::vector<int> numbers;
    VIPChainOf(entry, &numbers);
    return numbers;
}

// A key point counts VIPs by their place in the chain, a part names the alignment table record.
// The callers compare the sizes of both lists first, which keeps this index in range.
void ToPart(const std::vector<int>& numbers, const TKeyPoint& p, TRoadDataSeams::TVerticalPart& part)
{
    part.vip = numbers[static_cast<std::size_t>(p.vip)];
    part.which = p.phase;
    part.station = p.station;
}

// Where a part ends: a curve at its end, a VIP at itself, a grade line at the next curve.
double PartEnd(const std::vector<VertIPRecord>& chain, const TKeyPoint& p)
{
    // The key point's own length stops at the VIP, so the curve's real end is used: 200 rather
    // than 150 for a curve from 100 to 200 with its VIP at 150.
    if (p.phase == 0) return CurveEnd(chain[static_cast<std::size_t>(p.vip)]);
    return p.station + p.length;
}

bool ReadDependentElement(int n, TRoadDataSeams::TDependentElement& e)
{
    const TRoadModel& m = RoadModel();
    if (!m.alignmentTable || n < 1 || n > AlignmentRecords) return false;
    DependentElementRecord r{};
    TableRecordGet(m.alignmentTable, n, &r);
    e.start = r.start.station;
    e.end = r.end.station;
    e.transition = r.transition;
    e.startOffset = r.startOffset;
    e.endOffset = r.endOffset;
    e.radius1 = r.radius1;
    e.radius2 = r.radius2;
    // The record number is kept so that NextDependentElementOf can find the link onward from this
    // element.
    e.record = n;
    return true;
}

}  // namespace

bool FirstVerticalPart(int entry, double station, TRoadDataSeams::TVerticalPart& part)
{
    const std::vector<VertIPRecord> chain = VIPChainOf(entry);
    const std::vector<int> numbers = VIPNumbersOf(entry);
    if (chain.empty() || numbers.size() != chain.size()) return false;
    TKeyPoint p;
    bool have = KeyPointOf(chain, 0, 0, p) || Advance(chain, p);
    for (; have; have = Advance(chain, p)) {
        const double end = PartEnd(chain, p);
        // A VIP has no extent and holds its own station, while a curve or grade line must run on
        // past it. At station 200 a curve from 100 to 200 is passed over and the grade line after
        // it is taken. A station before the first part gives that first part.
        const bool holds = p.phase == 1 ? end >= station - KeyTol : end > station + KeyTol;
        if (holds) {
            ToPart(numbers, p, part);
            return true;
        }
    }
    return false;
}

bool NextVerticalPart(int entry, TRoadDataSeams::TVerticalPart& part)
{
    const std::vector<VertIPRecord> chain = VIPChainOf(entry);
    const std::vector<int> numbers = VIPNumbersOf(entry);
    if (numbers.size() != chain.size()) return false;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The part carries only a record number, so its place in the chain is looked up again
        // before stepping on; a record no longer in the chain ends the walk.
        if (numbers[i] != part.vip) continue;
        TKeyPoint p;
        p.vip = static_cast<int>(i);
        p.phase = part.which;
        if (!Advance(chain, p)) return false;
        ToPart(numbers, p, part);
        return true;
    }
    return false;
}

bool DependentElementAtStation(int entry, double station, TRoadDataSeams::TDependentElement& element)
{
    if (entry < 0 || entry >= AlignmentCount) return false;
    const int n = FindDependentElementAtStation(entry, station);
    if (n > 0) return ReadDependentElement(n, element);
    TRoadDataSeams::TDependentElement first;
    // Where no element lies at the station, the chain's first one is taken if it starts there or
    // later: with a first start of 120, station 50 gives that element and station 500 gives none.
    if (!ReadDependentElement(RoadModel().ipChains[entry].first, first) || first.start < station - KeyTol) return false;
    element = first;
    return true;
}

bool NextDependentElementOf(int entry, TRoadDataSeams::TDependentElement& element)
{
    if (entry < 0 || entry >= AlignmentCount || !RoadModel().alignmentTable) return false;
    if (element.record < 1 || element.record > AlignmentRecords) return false;
    DependentElementRecord r{};
    TableRecordGet(RoadModel().alignmentTable, element.record, &r);
    // The next element is read into a local, so the caller's element stays unchanged when the link
    // is out of range or the walk ends.
    TRoadDataSeams::TDependentElement next;
    // The chain runs in station order: a link back before the element ends the walk.
    if (!ReadDependentElement(r.next, next) || next.start < element.start - KeyTol) return false;
    element = next;
    return true;
}

void MarkRoadPositionInPlan(double station)
{
    // Earlier marks go first, so a station off the alignment leaves the plan without a mark.
    ClearPlanMarks();
    AlignmentPosition at{};
    if (FindHorizIPAtStation(at, station) != TChainResult::Found) return;
    TPlanePoint point;
    Real bearing = 0;
    if (HorizPointAtStation(at, point, bearing, 0)) MarkPlanPoint(point.north, point.east);
}

void InstallRoadWalkServices()
{
    TRoadDataSeams& s = RoadDataSeams();
    s.FirstVerticalPart = FirstVerticalPart;
    s.NextVerticalPart = NextVerticalPart;
    s.FindDependentElementAtStation = DependentElementAtStation;
    s.NextDependentElement = NextDependentElementOf;
    // Without ranges the road stands for one range of the job's default sample width.
    s.DefaultRoadWidth = [] { return RoadEditState().regionSampleWidth; };
    s.MarkRoadPosition = MarkRoadPositionInPlan;
    s.ResetPlanPickFilter = [] {
        // The plan is looked up at each call, so the reset does nothing while there is none.
        if (TDQM* plan = ProgramModels().Plan) plan->Configuration()->PickFilter = DefaultPickFilter;
    };
}
