/*
 * Stores the components that lost a merge decision and turns them back into coordinate rows. The
 * setters of tMergeItem fill slots, take the group number and decide on hiding;
 * tDiscardedItemsList::Add then files a copy beside the items of the same group. The GetNext
 * functions walk the list with a cursor held by the caller, find the next suitable run of equal
 * groups and overlay its components on a blank row. They rely on equal groups standing side by
 * side, which Add ensures.
 */
#include "engine/points/tMergeItem.h"

#include "engine/db/tZorPointRS.h"
#include "engine/schema/tTableRows.h"

namespace {

// A rebuilt row starts with null values, unset qualities (4), no sources, status 0 and no kind-1
// flag; its id, point and system are the caller's.
template <class Row>
void MergeItemStartRow(Row& row)
{
    row.Elevation = 1e308;
    row.EllipsoidHeight = 1e308;
    row.HorizontalQuality = row.ElevationQuality = row.EllipsoidHeightQuality = 4;
    row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID = 0;
    row.ObservationStatus = 0;
    row.CoordinateUsage = 0;
}

void MergeItemStartRow(tNECoordinateTbl& row)
{
    row.Northing = row.Easting = 1e308;
    // The explicit template argument selects the general template above; a plain call would pick
    // this overload again and recurse without end.
    MergeItemStartRow<tNECoordinateTbl>(row);
}

void MergeItemStartRow(tLLCoordinateTbl& row)
{
    row.Latitude = row.Longitude = 1e308;
    MergeItemStartRow<tLLCoordinateTbl>(row);
}

// A component of kind 1 marks the row, one of kind 3 gives it status 1.
template <class Row>
void MergeItemTakeKind(Row& row, const tComponent& c)
{
    // The flags are set but not cleared here, so one component of kind 1 or 3 marks the row,
    // whatever components follow it.
    if (c.Kind() == 1) row.CoordinateUsage = 1;
    if (c.Kind() == 3) row.ObservationStatus = 1;
}

template <class Row>
void MergeItemTakeHorizontal(Row& row, const tComponent& c)
{
    row.HorizontalQuality = c.Quality();
    row.HorizSourceRefID = static_cast<std::int32_t>(c.SourceReference());
    MergeItemTakeKind(row, c);
}

template <class Row>
void MergeItemTakeElevation(Row& row, const tHeightComponent& c)
{
    row.Elevation = c.Height();
    row.ElevationQuality = c.Quality();
    row.ElevationSourceRefID = static_cast<std::int32_t>(c.SourceReference());
    MergeItemTakeKind(row, c);
}

template <class Row>
void MergeItemTakeHeight(Row& row, const tHeightComponent& c)
{
    row.EllipsoidHeight = c.Height();
    row.EllipsoidHeightQuality = c.Quality();
    row.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(c.SourceReference());
    MergeItemTakeKind(row, c);
}

}  // namespace

tMergeItem::tMergeItem(tZorPointRS& points)
    : tMergeItem(tString(points.RowData().Name), points.RowData().PointID)
{
}

tMergeItem::tMergeItem(const tString& pointName, long pointID)
    : pointName_(pointName), pointID_(static_cast<std::int32_t>(pointID))
{
}

void tMergeItem::TakeGroup(const tComponent& component)
{
    // A component without data leaves the group alone, so with several slots filled the last
    // setter that had data decides it.
    if (component.HasData()) group_ = component.RowNumber();
}

void tMergeItem::HideIfUnreported(const tComponent& component)
{
    if (component.SourceAdjustedType() != 0 || component.HasEmptyData() || component.Kind() == 4) hidden_ = 1;
}

// Grid and local horizontals stand in for each other: with an unadjusted source, an empty grid
// component hides the item only if the local slot is empty too. Unlike HideIfUnreported, this
// assigns hidden_ afresh and replaces an earlier setter's decision: SetLocal with empty values,
// then SetGrid with values, leaves the item visible unless the grid source is adjusted or its kind
// is 4.
void tMergeItem::SetGrid(const tNEHorizComponent& component)
{
    TakeGroup(component);
    if (component.SourceAdjustedType() != 0)
        hidden_ = 1;
    else
        hidden_ = component.HasEmptyData() && local_.HasEmptyData() ? 1 : 0;
    if (component.Kind() == 4) hidden_ = 1;
    grid_ = component;
}

void tMergeItem::SetLocal(const tLLHorizComponent& component)
{
    TakeGroup(component);
    if (component.SourceAdjustedType() != 0)
        hidden_ = 1;
    else
        hidden_ = component.HasEmptyData() && grid_.HasEmptyData() ? 1 : 0;
    if (component.Kind() == 4) hidden_ = 1;
    local_ = component;
}

void tMergeItem::SetWGS(const tLLHorizComponent& component)
{
    TakeGroup(component);
    HideIfUnreported(component);
    wgs_ = component;
}

void tMergeItem::SetWGSHeight(const tHeightComponent& component)
{
    TakeGroup(component);
    HideIfUnreported(component);
    wgsHeight_ = component;
}

void tMergeItem::SetLocalHeight(const tHeightComponent& component)
{
    TakeGroup(component);
    HideIfUnreported(component);
    localHeight_ = component;
}

void tMergeItem::SetElevation(const tHeightComponent& component)
{
    TakeGroup(component);
    HideIfUnreported(component);
    elevation_ = component;
}

int tMergeItem::ItemKind() const
{
    if (grid_.HasData() || local_.HasData()) return 2;
    if (wgs_.HasData()) return 1;
    if (wgsHeight_.HasData()) return 3;
    if (localHeight_.HasData()) return 4;
    if (elevation_.HasData()) return 5;
    return 0;
}

void tDiscardedItemsList::Add(const tMergeItem& item)
{
    if (!item.Grid().HasEmptyData() || !item.Local().HasEmptyData() || !item.LocalHeight().HasEmptyData() ||
        !item.Elevation().HasEmptyData())
        hasGridOrLocal_ = 1;
    if (!item.WGS().HasEmptyData() || !item.WGSHeight().HasEmptyData()) hasWGS_ = 1;
    // The first loop stops at the group's first item, the second just after its last. With groups
    // 5, 5, 9 a new 5 goes in at index 2, while a 7 runs to the end and is appended at index 3.
    size_t i = 0;
    while (i < items_.size() && items_[i].Group() != item.Group()) ++i;
    while (i < items_.size() && items_[i].Group() == item.Group()) ++i;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), item);
}

// Looks forward only, so the index must be valid and should be the start of a run: for groups 5,
// 5, 9 both index 0 and index 1 give 2.
int tDiscardedItemsList::RunEnd(int index) const
{
    const int group = At(index).Group();
    int next = index;
    while (next < Size() && At(next).Group() == group) ++next;
    return next;
}

int tDiscardedItemsList::GroupHasLocal(int index, int& next) const
{
    next = RunEnd(index);
    for (int i = index; i < next; ++i)
        if (!At(i).Local().HasEmptyData()) return 1;
    return 0;
}

int tDiscardedItemsList::GroupHasGrid(int index, int& next) const
{
    next = RunEnd(index);
    for (int i = index; i < next; ++i)
        if (!At(i).Grid().HasEmptyData()) return 1;
    return 0;
}

bool tDiscardedItemsList::FindGroup(int& cursor, int& next, bool grid, bool& heightOnly) const
{
    // Groups of the other kind only are passed over; a group with neither kind holds heights.
    if (cursor >= Size()) return false;
    int hasGrid = 0, hasLocal = 0;
    while (cursor < Size()) {
        hasGrid = GroupHasGrid(cursor, next);
        hasLocal = GroupHasLocal(cursor, next);
        // For grid, a run with grid values or without local values ends the search; one with local
        // values alone is skipped. A run holding only WGS-84 components also stops here, having
        // neither kind, and the row builders have to pass over it.
        if ((grid ? hasGrid : hasLocal) || !(grid ? hasLocal : hasGrid)) break;
        cursor = next;
    }
    if (cursor >= Size()) return false;
    heightOnly = !hasGrid && !hasLocal;
    return true;
}

int tDiscardedItemsList::GetNextGridGroup(int& cursor, tNECoordinateTbl& row) const
{
    // Repeats when a run yielded nothing, as one with only WGS-84 components does; the cursor is
    // already past that run.
    for (;;) {
        int next = cursor;
        bool heightOnly = false;
        if (!FindGroup(cursor, next, true, heightOnly)) return 0;
        MergeItemStartRow(row);
        bool taken = false;
        for (; cursor < next; ++cursor) {
            const tMergeItem& item = At(cursor);
            // Later items of the run overwrite earlier ones component by component, so the row
            // shows the last value of each.
            if (!item.Grid().HasEmptyData()) {
                row.Northing = item.Grid().Northing();
                row.Easting = item.Grid().Easting();
                MergeItemTakeHorizontal(row, item.Grid());
                taken = true;
            }
            // In a run without horizontals the local height is left to GetNextLocalGroup, which in
            // turn leaves the elevation to this function, so neither is reported twice.
            if (!item.LocalHeight().HasEmptyData() && !heightOnly) {
                MergeItemTakeHeight(row, item.LocalHeight());
                taken = true;
            }
            if (!item.Elevation().HasEmptyData()) {
                MergeItemTakeElevation(row, item.Elevation());
                taken = true;
            }
        }
        if (taken) return 1;
    }
}

int tDiscardedItemsList::GetNextLocalGroup(int& cursor, tLLCoordinateTbl& row) const
{
    for (;;) {
        int next = cursor;
        bool heightOnly = false;
        if (!FindGroup(cursor, next, false, heightOnly)) return 0;
        MergeItemStartRow(row);
        bool taken = false;
        for (; cursor < next; ++cursor) {
            const tMergeItem& item = At(cursor);
            if (!item.Local().HasEmptyData()) {
                row.Latitude = item.Local().Latitude();
                row.Longitude = item.Local().Longitude();
                MergeItemTakeHorizontal(row, item.Local());
                taken = true;
            }
            if (!item.LocalHeight().HasEmptyData()) {
                MergeItemTakeHeight(row, item.LocalHeight());
                taken = true;
            }
            if (!item.Elevation().HasEmptyData() && !heightOnly) {
                MergeItemTakeElevation(row, item.Elevation());
                taken = true;
            }
        }
        if (taken) return 1;
    }
}

// Needs no second try: the search accepts a run only if it holds a WGS-84 position or height, so
// the row gets at least one component. Its elevation stays null, since no WGS-84 slot supplies
// one.
int tDiscardedItemsList::GetNextWGSGroup(int& cursor, tLLCoordinateTbl& row) const
{
    if (cursor >= Size()) return 0;
    int next = cursor;
    while (cursor < Size()) {
        next = RunEnd(cursor);
        bool any = false;
        for (int i = cursor; i < next; ++i)
            if (!At(i).WGS().HasEmptyData() || !At(i).WGSHeight().HasEmptyData()) any = true;
        if (any) break;
        cursor = next;
    }
    if (cursor >= Size()) return 0;
    MergeItemStartRow(row);
    for (; cursor < next; ++cursor) {
        const tMergeItem& item = At(cursor);
        if (!item.WGS().HasEmptyData()) {
            row.Latitude = item.WGS().Latitude();
            row.Longitude = item.WGS().Longitude();
            MergeItemTakeHorizontal(row, item.WGS());
        }
        if (!item.WGSHeight().HasEmptyData()) MergeItemTakeHeight(row, item.WGSHeight());
    }
    return 1;
}
