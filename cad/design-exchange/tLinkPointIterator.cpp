/*
 * Feeds points and line work of the open project to the exchanges, one record per call.
 * Constructing the point iterator picks the source, makes one full pass for the bounds and counts,
 * and rewinds for the caller. Its Next methods share one cursor: NextPoint reads and advances, and
 * the plan and surface variants filter what it delivers. The cursor is position_ for rows read
 * ahead and for selections, and the recordset's own place when the table is walked. The line-work
 * source turns its code into a list of record handles once, then looks them up table by table.
 */
#include "cad/design-exchange/tLinkPointIterator.h"

#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tByLayerSelector.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableColumns.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/fieldtypes/tSpecialTypeConverters.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr long kLinkLockType = 3;

bool Present(double v) { return !IsNullDouble(v); }

} // namespace

KodrinClient* LinkClient()
{
    return tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : KodrinClient::InternalClient();
}

// ---- points

tLinkPointIterator::tLinkPointIterator(std::int32_t storedSetID, int allPoints, int noPoints)
    : allPoints_(allPoints), noPoints_(noPoints)
{
    minimum_ = maximum_ = tLinkPoint{0.0, 0.0, 0.0};
    KodrinClient* client = LinkClient();
    // Without an open project there is nothing to deliver.
    if (!client)
        noPoints_ = 1;
    // points_ and selection_ stay null from here on, so AtEnd, Advance and Rewind have to cope
    // without them.
    if (noPoints_)
        return;
    points_ = std::make_unique<tZorPointRS>();
    pointTableID_ = static_cast<std::int32_t>(client->TableQuery()->PointTableID());
    // Every point is read once forward (the walk opens the table again to start over); a
    // selection is walked by seeking its handles.
    if (!allPoints_)
        points_->OpenTable(kLinkLockType);
    if (allPoints_)
        ReadAllPointsAhead();
    if (!allPoints_) {
        if (storedSetID != 0) {
            // The iterator owns a stored set it loads, while the current selection is borrowed;
            // selection_ points at either, so the walking code need not tell them apart.
            ownedSelection_ = std::make_unique<tSelectionSet>();
            ownedSelection_->LoadFromDatabase(storedSetID);
            selection_ = ownedSelection_.get();
        } else {
            selection_ = client->TheSelectionSet();
        }
    }
    Rewind();
    tLinkPoint p;
    tString name;
    // This pass also raises planCount_ and surfaceCount_, which is why HasPlanPoints and
    // EnoughSurfacePoints can be asked right after construction.
    while (NextSurfacePoint(p, name)) {
        if (constructionCount_ == 0) {
            // The first point sets both corners, so the zeros set at the top never enter the
            // bounds. Elevations 12, 9 and 15 give 12/12, then 9/12, then 9/15.
            minimum_ = maximum_ = p;
        } else {
            if (p.east > maximum_.east) maximum_.east = p.east;
            if (p.north > maximum_.north) maximum_.north = p.north;
            if (p.elevation > maximum_.elevation) maximum_.elevation = p.elevation;
            if (p.east < minimum_.east) minimum_.east = p.east;
            if (p.north < minimum_.north) minimum_.north = p.north;
            if (p.elevation < minimum_.elevation) minimum_.elevation = p.elevation;
        }
        ++constructionCount_;
    }
    // The caller's first Next call has to start at the first point again. Rewind leaves planCount_
    // and surfaceCount_ alone, so later passes add to them; they answer "any" and "enough", not
    // "how many".
    Rewind();
}

tLinkPointIterator::~tLinkPointIterator() = default;

void tLinkPointIterator::ReadAllPointsAhead()
{
    readAhead_ = ReadTableColumns<tZorPointRS>(
        {offsetof(tZorPointTbl, PointID), offsetof(tZorPointTbl, Name), offsetof(tZorPointTbl, Northing),
         offsetof(tZorPointTbl, Easting), offsetof(tZorPointTbl, Elevation)},
        [this](const tZorPointTbl& row) {
            // The length is bounded by the column, since a name that fills it need not end in a
            // zero.
            const std::size_t length = strnlen(row.Name, sizeof row.Name);
            // Names share one string and a row keeps its offset, not a pointer, because append may
            // move the buffer. Names "A1" and "B22" are kept as offset 0 length 2 and offset 2
            // length 3.
            read_.push_back(tReadPoint{row.PointID, readNames_.size(), length, row.Northing, row.Easting, row.Elevation});
            readNames_.append(row.Name, length);
        });
    // A read that failed part way may have left rows behind. They are dropped, and with readAhead_
    // false the passes walk the table instead.
    if (!readAhead_) {
        read_.clear();
        readNames_.clear();
    }
}

void tLinkPointIterator::Rewind()
{
    position_ = 0;
    // A forward-only recordset cannot go back, so starting over means closing and opening it
    // again. Rows read ahead and selections need no more than position_ set to 0.
    if (allPoints_ && points_ && !readAhead_) {
        points_->Close();
        points_->OpenForwardOnly();
        points_->MoveFirst();
    }
}

int tLinkPointIterator::AtEnd()
{
    // This test comes first because points_ is null when there are no points.
    if (noPoints_)
        return 1;
    if (readAhead_)
        return static_cast<std::size_t>(position_) >= read_.size() ? 1 : 0;
    if (allPoints_)
        return points_->IsEOF() ? 1 : 0;
    return !selection_ || position_ >= selection_->GetSize() ? 1 : 0;
}

int tLinkPointIterator::SeekCurrent()
{
    if (allPoints_)
        return 1;
    // Callers test AtEnd first, which guarantees a selection and a position inside it.
    const tRecordHandle handle = selection_->GetAt(position_);
    // A selection may hold handles of other tables, whose record ids would mean something else
    // here, so the table is compared before the seek. A result of 0 makes NextPoint pass the
    // handle over.
    return handle.TableID() == pointTableID_ && points_->SeekByHandle(handle.recordID) ? 1 : 0;
}

void tLinkPointIterator::Advance()
{
    if (noPoints_)
        return;
    if (allPoints_ && !readAhead_)
        points_->MoveNext();
    else
        ++position_;
}

void tLinkPointIterator::Deliver(std::int32_t id, const char* name, std::size_t nameLength, double north,
                                 double east, double elevation, tLinkPoint& point, tString& nameOut)
{
    // In the zone's orientation, as the project's coordinate system gives it.
    const tNEE grid(north, east, elevation);
    // The conversion needs both plan coordinates. With one missing the grid values pass through
    // unchanged, so the missing marker survives for the Present tests in NextPlanPoint and
    // NextSurfacePoint.
    const tNEE oriented = Present(grid.North()) && Present(grid.East()) ? OrientatedFromGrid(grid, -1) : grid;
    point = tLinkPoint{oriented.East(), oriented.North(), oriented.Elevation()};
    nameOut = tString(name, static_cast<int>(nameLength));
    // Kept because the cursor has already moved on by the time the caller asks which record it was
    // given.
    lastRecordID_ = id;
}

int tLinkPointIterator::NextPoint(tLinkPoint& point, tString& name)
{
    bool found = false;
    while (!found && !AtEnd()) {
        if (readAhead_) {
            const tReadPoint& row = read_[static_cast<std::size_t>(position_)];
            Deliver(row.id, readNames_.data() + row.nameAt, row.nameLength, row.north, row.east, row.elevation,
                    point, name);
            found = true;
        } else if (SeekCurrent()) {
            const tZorPointTbl& row = points_->RowData();
            Deliver(row.PointID, row.Name, strnlen(row.Name, sizeof row.Name), row.Northing, row.Easting,
                    row.Elevation, point, name);
            found = true;
        }
        // Advances whether or not the record could be read; otherwise a handle that cannot be
        // found would hold the loop forever.
        Advance();
    }
    return found ? 1 : 0;
}

int tLinkPointIterator::NextPlanPoint(tLinkPoint& point, tString& name)
{
    while (NextPoint(point, name))
        if (Present(point.east) && Present(point.north)) {
            ++planCount_;
            return 1;
        }
    return 0;
}

int tLinkPointIterator::NextSurfacePoint(tLinkPoint& point, tString& name)
{
    while (NextPoint(point, name)) {
        if (!Present(point.east) || !Present(point.north))
            continue;
        // Counted before the elevation test, so a point without elevation still makes
        // HasPlanPoints true.
        ++planCount_;
        if (Present(point.elevation)) {
            ++surfaceCount_;
            return 1;
        }
    }
    return 0;
}

std::int32_t tLinkPointIterator::Count() const
{
    if (allPoints_)
        return constructionCount_;
    return selection_ ? selection_->GetSize() : 0;
}

// ---- line work

tLineworkSource::tLineworkSource(std::int32_t code)
{
    KodrinClient* client = LinkClient();
    // list_ stays null on this path, and Next then reports the end at once.
    if (code == 0 || !client)
        return;
    lines_ = std::make_unique<tLineRS>();
    curves_ = std::make_unique<tCurveRS>();
    arcs_ = std::make_unique<tArcRS>();
    tTableQuery* tables = client->TableQuery();
    lineTableID_ = static_cast<std::int32_t>(tables->LineTableID());
    curveTableID_ = static_cast<std::int32_t>(tables->CurveTableID());
    arcTableID_ = static_cast<std::int32_t>(tables->ArcTableID());
    lines_->OpenTable(kLinkLockType);
    curves_->OpenTable(kLinkLockType);
    arcs_->OpenTable(kLinkLockType);
    list_ = std::make_unique<tSelectionSet>();
    if (code > 0) {
        list_->LoadFromDatabase(code);
        return;
    }
    // The layer library of the open project; a library of its own when the desktop has none.
    tLayerNameLib own;
    const tLayerNameLib* names = tDesktop::TheLayerNames() ? tDesktop::TheLayerNames() : tLayerNameLib::Current();
    // Negating the code gives the layer id back: code -7 asks for layer 7.
    const std::string layer = (names ? names : &own)->Name(-code);
    // An id without a name leaves an existing but empty list, so Next delivers nothing.
    if (layer.empty())
        return;
    tByLayerSelector(std::vector<std::string>{layer}, *list_).Select();
}

tLineworkSource::~tLineworkSource() = default;

int tLineworkSource::Next(tLineTbl& line, tCurveTbl& curve, tArcTbl& arc, int& kind)
{
    if (!list_)
        return 0;
    while (position_ < list_->GetSize()) {
        // The position moves before the seek, so a row that is no longer found is not tried again.
        const tRecordHandle handle = list_->GetAt(position_++);
        const long table = handle.TableID();
        if (table == lineTableID_) {
            // kind is set before the row is known to exist, so it has meaning only when the call
            // returns 1; the two rows of the other kinds are left untouched.
            kind = 0;
            if (lines_->SeekByHandle(handle.recordID)) {
                line = lines_->RowData();
                return 1;
            }
        } else if (table == curveTableID_) {
            kind = 1;
            if (curves_->SeekByHandle(handle.recordID)) {
                curve = curves_->RowData();
                return 1;
            }
        } else if (table == arcTableID_) {
            kind = 2;
            if (arcs_->SeekByHandle(handle.recordID)) {
                arc = arcs_->RowData();
                return 1;
            }
        }
    }
    return 0;
}
