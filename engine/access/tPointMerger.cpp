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
    // Appends the coordinate row unless the point has an equal one; a new row gives the point the
    // plan position (through takePlan) and the heights it lacks.
    auto store = [&](auto row, tAccessTable& table, tTableType type, auto first, auto second, auto takePlan) {
        using Row = decltype(row);
        row.PointID = static_cast<std::int32_t>(pointID_);
        bool stored = false;
        Row existing{};
        table.ForEachWhere(1, pointID_, &existing, [&] {
            stored = MergerSameCoordinate(row, existing, first, second);
            return !stored;
        });
        if (stored) return;
        long id = table.Append(&row);
        if (id == 0) return;
        written = type;
        CoordinateCreated(tRecordHandle(type, id));
        if (row.*first < kMergerNull && row.*second < kMergerNull) takePlan(row);
        if (point.Elevation >= kMergerNull && row.Elevation < kMergerNull) {
            point.Elevation = row.Elevation;
            point.ElevationQuality = row.ElevationQuality;
            pointChanged = true;
        }
        if (point.EllipsoidHeight >= kMergerNull && row.EllipsoidHeight < kMergerNull) {
            point.EllipsoidHeight = row.EllipsoidHeight;
            point.EllipsoidHeightQuality = row.EllipsoidHeightQuality;
            pointChanged = true;
        }
    };
    for (const tNECoordinateTbl& row : grid_)
        store(row, *ne_, ttNECoordinate, &tNECoordinateTbl::Northing, &tNECoordinateTbl::Easting,
              [&](const tNECoordinateTbl& r) {
                  if (point.Northing < kMergerNull) return;
                  point.Northing = r.Northing;
                  point.Easting = r.Easting;
                  point.HorizontalQuality = r.HorizontalQuality;
                  pointChanged = true;
              });
    for (const tLLCoordinateTbl& row : geographic_)
        store(row, *ll_, ttLLCoordinate, &tLLCoordinateTbl::Latitude, &tLLCoordinateTbl::Longitude,
              [&](const tLLCoordinateTbl& r) {
                  if (point.Latitude < kMergerNull) return;
                  point.Latitude = r.Latitude;
                  point.Longitude = r.Longitude;
                  pointChanged = true;
              });
    if (pointChanged) points_->Update(&point);
    return written;
}

void tPointMerger::Clear()
{
    pointID_ = 0;
    grid_.clear();
    geographic_.clear();
}
