#include "engine/access/tPointMerger.h"

#include "engine/access/tAccessTable.h"
#include "engine/access/tLazyPointExpander.h"

namespace {

constexpr double kMergerNull = 1e308;

bool MergerSameReal(double a, double b)
{
    if (a >= kMergerNull || b >= kMergerNull) return a >= kMergerNull && b >= kMergerNull;
    double d = a - b;
    return d * d < 1e-6 * 1e-6;
}

template <class Row>
bool MergerSameCoordinate(const Row& a, const Row& b, double Row::*first, double Row::*second)
{
    return MergerSameReal(a.*first, b.*first) && MergerSameReal(a.*second, b.*second) &&
           MergerSameReal(a.Elevation, b.Elevation) && MergerSameReal(a.EllipsoidHeight, b.EllipsoidHeight) &&
           a.HorizontalQuality == b.HorizontalQuality && a.ElevationQuality == b.ElevationQuality &&
           a.EllipsoidHeightQuality == b.EllipsoidHeightQuality && a.CSIBReference == b.CSIBReference &&
           a.ObservationStatus == b.ObservationStatus;
}

}   // namespace

tPointMerger::tPointMerger()
    : points_(new tAccessTable(ttPoint)), ne_(new tAccessTable(ttNECoordinate)), ll_(new tAccessTable(ttLLCoordinate))
{
}

tPointMerger::~tPointMerger() = default;

void tPointMerger::CoordinateCreated(tRecordHandle) {}
void tPointMerger::CoordinateUpdated(tRecordHandle) {}

void tPointMerger::MergePoint(long pointID, tSourceAdjustedType)
{
    tLazyPointExpander expander;
    expander.Expand(pointID);
    pointID_ = pointID;
}

int tPointMerger::AddGridCoordinate(const tNECoordinateTbl& row, int)
{
    grid_.push_back(row);
    return 1;
}

int tPointMerger::AddGeographicCoordinate(const tLLCoordinateTbl& row, int)
{
    geographic_.push_back(row);
    return 1;
}

tTableType tPointMerger::WriteResult(int write)
{
    tTableType written = static_cast<tTableType>(12);
    if (!write || pointID_ == 0) return written;
    tZorPointTbl point{};
    if (!points_->Read(pointID_, &point)) return written;
    bool pointChanged = false;
    auto takeHeights = [&](double elevation, int elevationQuality, double ellipsoid, int ellipsoidQuality) {
        if (point.Elevation >= kMergerNull && elevation < kMergerNull) {
            point.Elevation = elevation;
            point.ElevationQuality = elevationQuality;
            pointChanged = true;
        }
        if (point.EllipsoidHeight >= kMergerNull && ellipsoid < kMergerNull) {
            point.EllipsoidHeight = ellipsoid;
            point.EllipsoidHeightQuality = ellipsoidQuality;
            pointChanged = true;
        }
    };
    for (tNECoordinateTbl row : grid_) {
        row.PointID = static_cast<std::int32_t>(pointID_);
        bool stored = false;
        tNECoordinateTbl existing{};
        ne_->ForEachWhere(1, pointID_, &existing, [&] {
            stored = MergerSameCoordinate(row, existing, &tNECoordinateTbl::Northing, &tNECoordinateTbl::Easting);
            return !stored;
        });
        if (stored) continue;
        long id = ne_->Append(&row);
        if (id == 0) continue;
        written = ttNECoordinate;
        CoordinateCreated(tRecordHandle(ttNECoordinate, id));
        if (point.Northing >= kMergerNull && row.Northing < kMergerNull && row.Easting < kMergerNull) {
            point.Northing = row.Northing;
            point.Easting = row.Easting;
            point.HorizontalQuality = row.HorizontalQuality;
            pointChanged = true;
        }
        takeHeights(row.Elevation, row.ElevationQuality, row.EllipsoidHeight, row.EllipsoidHeightQuality);
    }
    for (tLLCoordinateTbl row : geographic_) {
        row.PointID = static_cast<std::int32_t>(pointID_);
        bool stored = false;
        tLLCoordinateTbl existing{};
        ll_->ForEachWhere(1, pointID_, &existing, [&] {
            stored = MergerSameCoordinate(row, existing, &tLLCoordinateTbl::Latitude, &tLLCoordinateTbl::Longitude);
            return !stored;
        });
        if (stored) continue;
        long id = ll_->Append(&row);
        if (id == 0) continue;
        written = ttLLCoordinate;
        CoordinateCreated(tRecordHandle(ttLLCoordinate, id));
        if (point.Latitude >= kMergerNull && row.Latitude < kMergerNull && row.Longitude < kMergerNull) {
            point.Latitude = row.Latitude;
            point.Longitude = row.Longitude;
            pointChanged = true;
        }
        takeHeights(row.Elevation, row.ElevationQuality, row.EllipsoidHeight, row.EllipsoidHeightQuality);
    }
    if (pointChanged) points_->Update(&point);
    return written;
}

void tPointMerger::Clear()
{
    pointID_ = 0;
    grid_.clear();
    geographic_.clear();
}
