#include "road/editor/LineReference.h"

#include "road/editor/HorizIPFields.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadStrings.h"
#include "road/roaddata/SurfaceHeights.h"

#include <cmath>
#include <vector>

namespace {

constexpr double LineRefTol = 0.001;

bool LineValueSet(double v) { return !IsRoadNull(v) && std::isfinite(v); }

// The top natural surface's height at the offset and station; null when there is none.
double LineNaturalHeightAt(double offset, double station)
{
    TNatSurfHeader header;
    if (!GetNatSurfHeader(header) || header.count < 1) return RoadNull;
    TSurfaceQuery q;
    if (!SurfaceQueryAt(header.order[0], q, offset, station)) return RoadNull;
    return q.height;
}

}  // namespace

double CarriedHeightAt(int entry, double station)
{
    if (entry <= 0 || entry >= AlignmentCount || StringEntry(entry).used == 0 || StringEntry(entry).type == 1)
        return RoadNull;
    if (RoadModel().ipChains[0].count < 2) return RoadNull;
    AlignmentPosition pos{};
    if (FindHorizIPAtStation(pos, station) != TChainResult::Found) return RoadNull;
    TPlanePoint centre;
    Real bearing;
    if (!HorizPointAtStation(pos, centre, bearing, 0)) return RoadNull;
    double offset = 0, along = 0;
    int part = 0, ip = 0;
    if (!RayAlignmentIntersection(entry, centre, true, offset, along, part, ip,
                                  static_cast<double>(NormaliseBearing(bearing + RoadHalfPi)), station))
        return RoadNull;
    // The line's IPs in chain order.
    std::vector<HorizIPRecord> chain;
    int at = -1;
    const TRoadModel& m = RoadModel();
    for (int n = m.ipChains[entry].first; n >= 1 && n <= AlignmentRecords && chain.size() < AlignmentRecords;) {
        HorizIPRecord r{};
        PagedArrayGet(m.alignmentTable, n, &r);
        if (n == ip) at = static_cast<int>(chain.size());
        chain.push_back(r);
        n = r.next;
    }
    if (at < 0) return RoadNull;
    const HorizIPRecord& hit = chain[static_cast<std::size_t>(at)];
    const double carried = HIPGet<double>(hit, hipfield::CarriedValue);
    if (part >= 0 && part <= 2 && hit.curveType != 3) return LineValueSet(carried) ? carried : RoadNull;
    // On the tangent after the IP (or at an angle point): between the nearest IPs with a value.
    const double s = static_cast<double>(IPElementStation(hit, part & 3)) + along;
    int before = -1, after = -1;
    for (int k = at; k >= 0 && before < 0; --k)
        if (LineValueSet(HIPGet<double>(chain[static_cast<std::size_t>(k)], hipfield::CarriedValue))) before = k;
    for (int k = at + 1; k < static_cast<int>(chain.size()) && after < 0; ++k)
        if (LineValueSet(HIPGet<double>(chain[static_cast<std::size_t>(k)], hipfield::CarriedValue))) after = k;
    if (before < 0 || after < 0) {
        // Exactly at an IP with a value.
        if (before >= 0 && std::fabs(chain[static_cast<std::size_t>(before)].middleStation - s) <= LineRefTol)
            return HIPGet<double>(chain[static_cast<std::size_t>(before)], hipfield::CarriedValue);
        return RoadNull;
    }
    const HorizIPRecord& a = chain[static_cast<std::size_t>(before)];
    const HorizIPRecord& b = chain[static_cast<std::size_t>(after)];
    const double ha = HIPGet<double>(a, hipfield::CarriedValue), hb = HIPGet<double>(b, hipfield::CarriedValue);
    const double sa = a.middleStation, sb = b.middleStation;
    if (std::fabs(sb - sa) <= LineRefTol) return ha;
    return ha + (hb - ha) * (s - sa) / (sb - sa);
}

bool LineReferenceAt(int entry, double station, TLineReference& ref)
{
    ref = TLineReference{};
    if (entry < 0 || entry >= AlignmentCount) return false;
    const StringEntryRecord& e = StringEntry(entry);
    // A road without a route (fewer than two master IPs) places nothing.
    if (e.used == 0 || RoadModel().ipChains[0].count < 2) return false;
    int element = 0, code = 0;
    double value1 = RoadNull, value2 = RoadNull, offset = 0;
    if (entry == 0) {
        // The master itself lies at offset 0 between its start and end stations.
        const TRoadModel& m = RoadModel();
        if (LessByTol(station, m.masterStart, LineRefTol) || GreaterByTol(station, m.masterEnd, LineRefTol)) return false;
    } else {
        TPlanePoint point;
        if (!AlignmentPointAtStation(entry, element, code, value1, value2, offset, point, station)) return false;
    }
    ref.inUse = true;
    ref.code = e.verticalRef;
    // A dependent line's crossfalls (and widened offset) come with its position; a line of IPs of
    // its own is asked the same way.
    if (entry != 0 && e.type != 1 && RoadDataSeams().SuperelevationAtStation)
        RoadDataSeams().SuperelevationAtStation(entry, offset, value1, value2, station);
    ref.offset = offset;
    ref.sideValueRight = LineValueSet(value1) ? value1 : RoadNull;
    ref.sideValueLeft = LineValueSet(value2) ? value2 : RoadNull;
    ref.gradeMode = StringRecord(entry)[StringGradeMode];
    // The element that holds the station: its two stations and its grade values there.
    const TPagedArrayHandle table = RoadModel().alignmentTable;
    if (e.type == 1 && table != 0 && element >= 1 && element <= PagedArrayHighestIndex(table)) {
        DependentElementRecord r{};
        PagedArrayGet(table, element, &r);
        ref.recordStation1 = r.start.station;
        ref.recordStation2 = r.end.station;
        ref.recordValue1 = LineValueSet(r.startValue) ? r.startValue : RoadNull;
        ref.recordValue2 = LineValueSet(r.endValue) ? r.endValue : RoadNull;
    }
    if (ref.code == -2) ref.surfaceHeight = LineNaturalHeightAt(ref.offset, station);
    if (ref.code == -3) ref.surfaceHeight = CarriedHeightAt(entry, station);
    return true;
}
