/*
 * Copies the open road from the road editor's tables into the plain structures that the two road
 * exports read. The master alignment is walked first, and an empty result ends the reading with
 * false. The vertical IPs and template assignments then follow for both exports, and the
 * superelevation table for the data collector alone. InstallOpenRoadSources hooks the readers into
 * the exports, which then pull the road when they call their source.
 */
#include "road/exchange/CurrentRoad.h"

#include "road/editor/RoadEditor.h"
#include "road/editor/Superelevation.h"
#include "road/editor/TemplateAssignments.h"
#include "road/editor/VIPFields.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadTypes.h"

#include <cstring>
#include <vector>

namespace {

// Element k runs along the curve: 0 is the TS, 1 the SC, 2 the CS and 3 the ST.
double Station(const HorizIPRecord& r, int k) { return static_cast<double>(IPElementStation(r, k)); }

// The open road's master alignment; empty when no road is open.
std::vector<HorizIPRecord> MasterIPs()
{
    if (!PellamState().RoadOpen)
        return {};
    return AlignmentChain<HorizIPRecord>(RoadModel().ipChains[0].first);
}

// Unlike MasterIPs this does not test for an open road, so call it only after MasterIPs has
// returned something, as both readers do.
std::vector<VertIPRecord> MasterVIPs() { return AlignmentChain<VertIPRecord>(RoadModel().verticalChains[0].first); }

// The station interval of the road's first section range, else the editor's default.
double SectionInterval()
{
    const TPagedArrayHandle ranges = RoadModel().ranges;
    // The first range is record 1, so a highest index of 0 means that there are no ranges to read.
    if (ranges != 0 && PagedArrayHighestIndex(ranges) >= 1) {
        RangeRecord r{};
        TableRecordGet(ranges, 1, &r);
        const double interval = r.value56;
        // Zero, negative and null intervals are refused and fall through to the editor's default.
        if (interval > 0 && interval < RoadNull)
            return interval;
    }
    return RoadEditState().regionStationInterval;
}

// One template change with the template names of both sides already looked up, so both readers
// share the lookup.
struct TAssignmentRow {
    double station;
    std::string left, right;
};

std::vector<TAssignmentRow> MasterAssignments()
{
    std::vector<TAssignmentRow> out;
    // The list gives record numbers, not records; each is read from the template change table in
    // list order.
    for (int n : AssignmentList(0)) {
        TemplateChangeRecord rec{};
        TableRecordGet(RoadModel().templateChanges, n, &rec);
        out.push_back({rec.station, AssignmentTemplate(rec, LeftSide), AssignmentTemplate(rec, RightSide)});
    }
    return out;
}

} // namespace

bool ReadOpenRoadForDc(dcw::TDcRoad& road)
{
    const std::vector<HorizIPRecord> ips = MasterIPs();
    // Left before road is touched, so a false result leaves it as the caller passed it. On success
    // the lists are appended to, so pass an empty road.
    if (ips.empty())
        return false;
    const TRoadModel& m = RoadModel();
    road.name = m.roadName;
    road.startStation = m.startStation;
    road.endStation = m.endStation;
    road.stationInterval = SectionInterval();
    for (const HorizIPRecord& r : ips) {
        dcw::TDcHorizIP ip;
        ip.tsStation = Station(r, 0);
        ip.stStation = Station(r, 3);
        ip.tsNorth = r.ts.north;
        ip.tsEast = r.ts.east;
        ip.stNorth = r.st.north;
        ip.stEast = r.st.east;
        ip.leavingBearing = r.exitBearing;
        ip.radius = r.radius;
        // Only the sign of the deflection is kept; a deflection of 0 counts as 1.
        ip.turn = r.deflection < 0 ? -1 : 1;
        ip.kind = r.curveType;
        ip.entrySpiral = r.entrySpiral;
        ip.arcLength = r.arcLength;
        ip.exitSpiral = r.exitSpiral;
        road.ips.push_back(ip);
    }
    for (const VertIPRecord& r : MasterVIPs()) {
        dcw::TDcVerticalIP v;
        v.station = r.chainage;
        v.elevation = r.level;
        v.curveKind = r.curveType;
        v.length1 = r.length1;
        v.length2 = r.length2;
        // The curve length is the distance between its ends: a BVC at 120 and an EVC at 180 give
        // 60.
        v.length = r.evcChainage - r.bvcChainage;
        v.radius = r.radius;
        v.startStation = r.bvcChainage;
        v.startElevation = r.bvcLevel;
        v.endStation = r.evcChainage;
        v.endElevation = r.evcLevel;
        // Only a VIP with neighbours on both sides counts here, so the first and last never raise
        // the flag. One uncomputed inner VIP is enough to set it for the whole road, and that VIP
        // is still added.
        const bool inner = VIPGet<std::uint8_t>(r, vipfield::HasPrevious) && VIPGet<std::uint8_t>(r, vipfield::HasNext);
        if (inner && !VIPGet<std::uint8_t>(r, vipfield::CurveComputed))
            road.verticalNotComputed = true;
        road.vips.push_back(v);
    }
    for (const SuperelevationRecord& r : LoadSuperTable()) {
        dcw::TDcSuperelevation s;
        s.station = r.station;
        s.kind = r.pivotCode;
        // The order is fixed: superelevation left and right, then widening left and right.
        s.values[0] = r.superLeft;
        s.values[1] = r.superRight;
        s.values[2] = r.wideningLeft;
        s.values[3] = r.wideningRight;
        road.superelevation.push_back(s);
    }
    for (const TAssignmentRow& a : MasterAssignments())
        road.assignments.push_back({a.station, a.left, a.right});
    return true;
}

// Follows the same steps as ReadOpenRoadForDc, but takes all four curve points, the outer spiral
// radii and the grades, and no superelevation.
bool ReadOpenRoadForVnk(vnk::TVnkRoad& road)
{
    const std::vector<HorizIPRecord> ips = MasterIPs();
    if (ips.empty())
        return false;
    const TRoadModel& m = RoadModel();
    road.name = m.roadName;
    road.startStation = m.startStation;
    road.endStation = m.endStation;
    road.stationInterval = SectionInterval();
    for (const HorizIPRecord& r : ips) {
        vnk::TVnkHorizIP ip;
        ip.kind = r.curveType;
        ip.ipStation = r.middleStation;
        ip.ipNorth = r.north;
        ip.ipEast = r.east;
        ip.turn = r.deflection < 0 ? -1 : 1;
        ip.radius = r.radius;
        ip.entrySpiral = r.entrySpiral;
        ip.exitSpiral = r.exitSpiral;
        ip.arcLength = r.arcLength;
        ip.entryStartRadius = r.entryOuterRadius;
        ip.exitEndRadius = r.exitOuterRadius;
        ip.tsStation = Station(r, 0);
        ip.scStation = Station(r, 1);
        ip.csStation = Station(r, 2);
        ip.stStation = Station(r, 3);
        ip.tsNorth = r.ts.north;
        ip.tsEast = r.ts.east;
        ip.scNorth = r.sc.north;
        ip.scEast = r.sc.east;
        ip.csNorth = r.cs.north;
        ip.csEast = r.cs.east;
        ip.stNorth = r.st.north;
        ip.stEast = r.st.east;
        road.ips.push_back(ip);
    }
    for (const VertIPRecord& r : MasterVIPs()) {
        vnk::TVnkVerticalIP v;
        v.station = r.chainage;
        v.elevation = r.level;
        v.enteringGrade = r.gradeIn;
        v.leavingGrade = r.gradeOut;
        v.curveKind = r.curveType;
        v.radius = r.radius;
        v.startStation = r.bvcChainage;
        v.startElevation = r.bvcLevel;
        v.endStation = r.evcChainage;
        v.endElevation = r.evcLevel;
        road.vips.push_back(v);
    }
    for (const TAssignmentRow& a : MasterAssignments())
        road.assignments.push_back({a.station, a.left, a.right});
    return true;
}

void InstallOpenRoadSources()
{
    // The functions capture nothing and read the tables when called, so an export gets the road
    // open at that moment and not the one open at installation.
    if (!dcw::DcRoadSource())
        dcw::DcRoadSource() = [](dcw::TDcRoad& road) { return ReadOpenRoadForDc(road); };
    if (!vnk::VnkRoadSource())
        vnk::VnkRoadSource() = [](vnk::TVnkRoad& road) { return ReadOpenRoadForVnk(road); };
}
