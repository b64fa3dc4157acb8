// The adjusted coordinates of the network's stations into the project's coordinate rows.
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tAdjustStationTable.h"
#include "adjustment-engine/Keltor.h"
#include "engine/access/tRecordWriter.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tProjCfg.h"
#include "framework/app/tProgressBar.h"
#include "platform/mfc/ResourceStrings.h"

#include <cmath>
#include <cstring>

namespace adjusted_coordinates {

// Carries the engine's adjusted station records back into the project as coordinate rows.
// WriteAdjustedCoordinates takes out the previous run's rows, walks the stations by number and
// builds at most one row for each: geodetic or grid, by the network's coordinate type and mode.
// HeightsNeedConversion is asked once per run, and its answer sends adjusted ellipsoidal heights
// through SolveLocalHeight or stores them as they are. The walk depends on the station table's
// point rows, which stay open from OpenPoints to ClosePoints.
const char* const kSection = "Adjustment";
const char* const kThumpingDone = "Thumping Done";
constexpr unsigned kProgressTitle = 40075, kProgressText = 1011;

// Keeps empty rows out of the project: a station with no adjusted component gives four nulls, and
// its row is dropped before AddNew.
bool AnyValue(double a, double b, double c, double d)
{
    return !IsNullDouble(a) || !IsNullDouble(b) || !IsNullDouble(c) || !IsNullDouble(d);
}

}  // namespace adjusted_coordinates

double tAdjustStationTable::SolveLocalHeight(const tNEE& nee, double target)
{
    // Starts from the target itself and adds the remaining miss on each pass. With a target of 100
    // and a WGS-84 height lying 30 above the local one, h = 100 gives 130, so d = -30 and h = 70;
    // the next pass gives 100, d = 0, and the loop ends.
    double h = target;
    for (int i = 0; i < 20; ++i) {
        tTolvarWorldCoord coordinate(-1L);
        coordinate.AsNEE(nee, h);
        const double wgs = coordinate.AsWGS().Height();
        // Without a WGS-84 height there is no miss to correct, so the estimate so far is returned;
        // on the first pass that is the target unchanged.
        if (IsNullDouble(wgs)) break;
        const double d = target - wgs;
        h += d;
        // Tested after the correction is added, so the returned height includes the last one.
        // After 20 passes the latest estimate is returned whether or not it has settled.
        if (std::fabs(d) <= 1e-8) break;
    }
    return h;
}

bool tAdjustStationTable::HeightsNeedConversion()
{
    tAdjustNetwork* network = Network();
    // The settings are tested first, so other networks are answered without opening the geoid rows
    // or asking the engine.
    if (!network || !network->Settings().IsCoordinateTypeOne() || network->Mode() != 0) return false;
    // Any enabled observed geoid height.
    bool anyGeoid = false;
    {
        tObservedGeoidHeightRS rows;
        rows.Open(nullptr, 3, 3, 512);
        for (rows.MoveFirst(); !rows.IsEOF() && !anyGeoid; rows.MoveNext()) anyGeoid = rows.RowData().fAdjustmentEnabled != 0;
        rows.Close();
    }
    if (!anyGeoid) return false;
    // The default geoid group estimating parameters fixes the geoid by itself.
    KT_ParameterGroupInfo info{};
    // Nonzero means the group was read, the reverse of GetStationDataByNumber below, where 0 is
    // success.
    if (KeltorNetworkCalls().GetParameterGroupInfo(network->Handle(), 3, &info) != 0) {
        std::int32_t used = 0;
        std::memcpy(&used, reinterpret_cast<const char*>(&info) + 40, sizeof used);
        if (used != 0) return false;
    }
    const int n = KeltorNetworkCalls().GetNumberOfStations(network->Handle());
    // Engine station numbers run from 1 to n. One station with a fixed ellipsoidal height is
    // enough to tie down the geoid and rule the conversion out.
    for (int i = 1; i <= n; ++i) {
        KT_Station record{};
        if (KeltorNetworkCalls().GetStationDataByNumber(network->Handle(), 1, i, &record) == 0 &&
            (record.fixedMask & KT_MaskEllipsoidalHeight))
            return false;
    }
    return true;
}

// A refused row does not end the walk: the remaining stations are still written and the refusal
// only shows in the answer. Without a network the answer is false and nothing has been touched.
bool tAdjustStationTable::WriteAdjustedCoordinates()
{
    using namespace adjusted_coordinates;
    tAdjustNetwork* network = Network();
    if (!network) return false;
    tRecordWriter writer(1);
    const int n = KeltorNetworkCalls().GetNumberOfStations(network->Handle());
    // The landed source of adjusted coordinates, which deleting an adjustment removes as well.
    const long source = tNetworkTransformation::AdjustmentSource();
    tLLCoordinateRS geodetic;
    tNECoordinateRS grid;
    geodetic.Open(nullptr, 3, 3, 512);
    grid.Open(nullptr, 3, 3, 512);
    // Must come before the walk: the new rows carry the same source, so a later deletion would
    // take them as well.
    tNetworkTransformation::DeleteAdjustedCoordinates(source);
    // Cleared for each run and set again only when a height is really converted, so a 1 from an
    // earlier run cannot linger.
    tProjCfg::Put(kSection, kThumpingDone, 0);
    const bool convert = HeightsNeedConversion();
    const bool typeOne = network->Settings().IsCoordinateTypeOne();
    const bool wgs = network->Mode() == 1;
    bool thumped = false;
    bool refused = false;
    tProgressBar bar(tString(LoadStr(kProgressTitle)), n, tDuration(-1.0), 0, tString(LoadStr(kProgressText)));
    bar.ShowProgress();
    network->Ellipses().OpenLookup();
    OpenPoints();
    for (int i = 1; i <= n; ++i) {
        KT_Station record{};
        if (ReadStationByNumber(i, record) != 0) continue;
        // A point the adjustment left out keeps the coordinates it has.
        KT_StationResults results{};
        if (KeltorNetworkCalls().GetStationAdjustResults(network->Handle(), i, &results) == KT_StatusLeftOut) continue;
        tNEE nee;
        tLLH llh;
        StationToCoordinates(record, nee, llh);
        Entry entry;
        if (!SeekPoint(record.pointId) || !GetEntry(record.pointId, entry)) continue;
        // Every observed component is held, so there is nothing adjusted to store. With observed =
        // 3 and fixed = 3 the station is skipped; with observed = 11 and fixed = 3 it goes on, and
        // only the elevation (8) can count as adjusted.
        if (record.fixedMask == entry.observed) continue;
        // A component counts only when all its bits are known and observed and none is fixed.
        // Holding the northing alone therefore withholds the easting too, since the horizontal
        // pair is tested as one.
        auto adjusted = [&](std::int32_t c) {
            return (record.knownMask & c) == c && (entry.observed & c) == c && (record.fixedMask & c) == 0;
        };
        const bool horizontal = adjusted(KT_MaskHorizontal), elevation = adjusted(KT_MaskElevation),
                   height = adjusted(KT_MaskEllipsoidalHeight);
        if (typeOne && wgs) {
            tLLCoordinateTbl row{};
            writer.Initialise(row);
            row.PointID = record.pointId;
            row.Latitude = horizontal ? llh.Latitude() : kNullDouble;
            row.Longitude = horizontal ? llh.Longitude() : kNullDouble;
            row.Elevation = elevation ? nee.Elevation() : kNullDouble;
            row.EllipsoidHeight = height ? llh.Height() : kNullDouble;
            if (AnyValue(row.Latitude, row.Longitude, row.Elevation, row.EllipsoidHeight)) {
                row.HorizontalQuality = row.ElevationQuality = row.EllipsoidHeightQuality = 1;
                row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID =
                    static_cast<std::int32_t>(source);
                row.CSIBReference = 0;
                geodetic.AddNew(1);
                // The id belongs to the record AddNew has just begun. Copying the whole row over
                // it would overwrite that id, so it is kept aside and put back.
                const std::int32_t id = geodetic.RowData().LLCoordinateID;
                geodetic.RowData() = row;
                geodetic.RowData().LLCoordinateID = id;
                if (geodetic.UpdateAndMoveLast() == 0) refused = true;
            }
        } else if (typeOne) {
            // The grid position is worked out from the adjusted local latitude and longitude, not
            // taken from nee; only the elevation comes from there.
            tTolvarWorldCoord coordinate(-1L);
            coordinate.AsLocalLLH(llh, nee.Elevation());
            const tNEE local = coordinate.AsNEE();
            tNECoordinateTbl row{};
            writer.Initialise(row);
            row.PointID = record.pointId;
            row.Northing = horizontal ? local.North() : kNullDouble;
            row.Easting = horizontal ? local.East() : kNullDouble;
            row.Elevation = elevation ? nee.Elevation() : kNullDouble;
            row.EllipsoidHeight = kNullDouble;
            if (height) {
                if (convert) {
                    // Here the adjusted height is read as a WGS-84 height, and the local height
                    // that produces it at this grid position is stored instead.
                    row.EllipsoidHeight = SolveLocalHeight(local, llh.Height());
                    if (!thumped) tProjCfg::Put(kSection, kThumpingDone, 1);
                    thumped = true;
                } else {
                    row.EllipsoidHeight = llh.Height();
                }
            }
            if (AnyValue(row.Northing, row.Easting, row.Elevation, row.EllipsoidHeight)) {
                row.HorizontalQuality = row.ElevationQuality = row.EllipsoidHeightQuality = 1;
                row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID =
                    static_cast<std::int32_t>(source);
                row.CSIBReference = -1;
                grid.AddNew(1);
                const std::int32_t id = grid.RowData().NECoordinateID;
                grid.RowData() = row;
                grid.RowData().NECoordinateID = id;
                if (grid.UpdateAndMoveLast() == 0) refused = true;
            }
        } else {
            tNECoordinateTbl row{};
            writer.Initialise(row);
            row.PointID = record.pointId;
            // In this branch each component is judged by its own fixed bit alone, so a point with
            // a held northing (1) still gets its easting (2). Neither the known nor the observed
            // mask is consulted.
            row.Northing = NullIfFixed(nee.North(), record.fixedMask, 1);
            row.Easting = NullIfFixed(nee.East(), record.fixedMask, 2);
            row.Elevation = NullIfFixed(nee.Elevation(), record.fixedMask, 8);
            row.EllipsoidHeight = kNullDouble;
            row.HorizontalQuality = row.ElevationQuality = row.EllipsoidHeightQuality = 1;
            row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID =
                static_cast<std::int32_t>(source);
            tZorPointTbl point{};
            writer.ReadPoint(record.pointId, point);
            if (!writer.Create(row, point)) refused = true;
        }
        bar.CountComplete(i);
    }
    // The walk leaves no station by a return, only by continue, so the closing calls from here on
    // are reached every time. A new early exit would have to make them itself.
    ClosePoints();
    network->Ellipses().CloseLookup();
    bar.KillProgress();
    geodetic.Close();
    grid.Close();
    return !refused;
}
