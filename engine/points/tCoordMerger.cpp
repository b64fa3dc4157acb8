/*
 * Feeds each coordinate row, part by part, through slots that hold the best component so far, and
 * reports what is displaced or rejected. MakeCurrent comes first, because every merge item copies
 * the current point's name and id. A row's parts are merged in a chain in which each result
 * becomes the fallback of the next, so incomplete parts tend to follow the rest of their row. Grid
 * and local positions have separate slots but are compared with each other, and the final choice
 * between them waits until the results are asked for. Clear must run between points, or the old
 * slots would compete with the new rows.
 */
#include "engine/points/tCoordMerger.h"

#include "engine/access/tAccessTable.h"
#include "engine/points/tCoordMergeState.h"
#include "engine/points/tMergeItem.h"
#include "engine/points/tMergedReportList.h"
#include "engine/schema/tTableRows.h"

#include <cstring>

namespace {

constexpr double kCoordMergerNull = 1e308;

bool CoordMergerNull(double v) { return v >= kCoordMergerNull; }

}  // namespace

tCoordMerger::tCoordMerger() : points_(std::make_unique<tAccessTable>(ttPoint)), currentName_(new char[256]())
{
}

tCoordMerger::~tCoordMerger() = default;

void tCoordMerger::SetKind(int kind)
{
    kind_ = kind;
    // StampKind changes empty slots only; a filled slot keeps the kind of the component that was
    // copied into it.
    for (tComponent* slot : {static_cast<tComponent*>(&grid_), static_cast<tComponent*>(&local_),
                             static_cast<tComponent*>(&wgs_), static_cast<tComponent*>(&wgsHeight_),
                             static_cast<tComponent*>(&localHeight_), static_cast<tComponent*>(&elevation_)})
        slot->StampKind(kind);
}

void tCoordMerger::Clear()
{
    grid_.Reset();
    local_.Reset();
    wgs_.Reset();
    wgsHeight_.Reset();
    localHeight_.Reset();
    elevation_.Reset();
    gridLocalWithoutKind1Win_ = 1;
    wgsWithoutKind1Win_ = 1;
    gridLocalPriority_ = 0;
    wgsPriority_ = 0;
    // This has to follow the resets: only now are the slots empty, so that the kind left by an
    // earlier winner is replaced.
    SetKind(kind_);
}

tMergedReportList* tCoordMerger::MergedList() { return &tCoordMergeState::Instance().ReportList(); }

void tCoordMerger::ClearReporter() { tCoordMergeState::Instance().ReportList().Clear(); }

// A point without a row leaves the previous point current.
void tCoordMerger::MakeCurrent(long pointID)
{
    tZorPointTbl row{};
    if (!points_->Read(pointID, &row)) return;
    currentID_ = row.PointID;
    std::memcpy(currentName_.get(), row.Name, sizeof row.Name);
    // Item reads the buffer as a C string, so its last byte is kept at zero.
    currentName_[255] = 0;
}

tMergeItem tCoordMerger::Item() const { return tMergeItem(tString(currentName_.get()), currentID_); }

void tCoordMerger::Report(const tMergeItem& item) { MergedList()->Add(item); }

void tCoordMerger::MergeGrid(const tNECoordinateTbl& row, int priority)
{
    // The flag stays set until Clear, whether or not a part of this row wins a slot.
    if (priority) gridLocalPriority_ = 1;
    MakeCurrent(row.PointID);
    tCoordMergeState& state = tCoordMergeState::Instance();
    // The number is read once and advanced at the end, so both passes and all parts of the row
    // share it.
    const int n = state.NextRowNumber();
    // In the first pass fallback 1 favours the newcomer when both positions are incomplete, unless
    // exactly one of them is an edit, which then decides.
    const int r1 = MergeGridHorizontal(tNEHorizComponent(row.Northing, row.Easting, row.HorizontalQuality,
                                                         row.HorizSourceRefID, priority, n, kind_),
                                       1, 1);
    // r1 matters only if the old and new elevations are both null: with equal adjusted types the
    // new one is taken when r1 is 1 and dropped when it is 0.
    const int r2 = MergeElevation(
        tHeightComponent(row.Elevation, row.ElevationQuality, row.ElevationSourceRefID, priority, n, kind_), r1);
    // The negated number sets this height apart from the grid datum parts: in row 5 the position
    // and elevation carry 5, the ellipsoid height -5.
    const int r3 = MergeLocalHeight(tHeightComponent(row.EllipsoidHeight, row.EllipsoidHeightQuality,
                                                     row.EllipsoidHeightSourceRefID, priority, -n, kind_),
                                    r2);
    // The second pass lets the outcome of the heights decide for an incomplete position, with
    // edits no longer deciding. The component is built anew and has a later serial, so a complete
    // one that took the slot in the first pass replaces its own copy.
    const int r4 = MergeGridHorizontal(tNEHorizComponent(row.Northing, row.Easting, row.HorizontalQuality,
                                                         row.HorizSourceRefID, priority, n, kind_),
                                       r3, 0);
    state.AdvanceRowNumber();
    // A win in any one part is enough, and the flag then stays 0 until Clear.
    if (kind_ == 1 && (r1 || r2 || r3 || r4)) gridLocalWithoutKind1Win_ = 0;
}

void tCoordMerger::MergeGeographic(const tLLCoordinateTbl& row, int priority)
{
    MakeCurrent(row.PointID);
    tCoordMergeState& state = tCoordMergeState::Instance();
    const int n = state.NextRowNumber();
    // Each call builds a new component and takes a new serial, so the second pass does not tie
    // with the first.
    auto horizontal = [&] {
        return tLLHorizComponent(row.Latitude, row.Longitude, row.HorizontalQuality, row.HorizSourceRefID, priority,
                                 n, kind_);
    };
    // A WGS-84 row goes through only its own two slots; its elevation is not merged.
    if (row.CSIBReference == 0) {
        if (priority) wgsPriority_ = 1;
        const int r1 = MergeWGSHorizontal(horizontal(), 1, 1);
        const int r2 = MergeWGSHeight(tHeightComponent(row.EllipsoidHeight, row.EllipsoidHeightQuality,
                                                       row.EllipsoidHeightSourceRefID, priority, n, kind_),
                                      r1);
        const int r3 = MergeWGSHorizontal(horizontal(), r2, 0);
        if (kind_ == 1 && (r1 || r2 || r3)) wgsWithoutKind1Win_ = 0;
    } else {
        if (priority) gridLocalPriority_ = 1;
        const int r1 = MergeLocalHorizontal(horizontal(), 1, 1);
        const int r2 = MergeLocalHeight(tHeightComponent(row.EllipsoidHeight, row.EllipsoidHeightQuality,
                                                         row.EllipsoidHeightSourceRefID, priority, n, kind_),
                                        r1);
        // Here the elevation gets the negated number, since the ellipsoid height belongs with the
        // local position; in a grid row it is the other way round.
        const int r3 = MergeElevation(
            tHeightComponent(row.Elevation, row.ElevationQuality, row.ElevationSourceRefID, priority, -n, kind_), r2);
        const int r4 = MergeLocalHorizontal(horizontal(), r3, 0);
        if (kind_ == 1 && (r1 || r2 || r3 || r4)) gridLocalWithoutKind1Win_ = 0;
    }
    state.AdvanceRowNumber();
}

namespace {

// A horizontal value of one kind (grid or local) against the kept one of its kind and the kept one
// of the other kind: it wins when it beats both; beating only its own marks the other in conflict.
template <class Mine, class Other>
int CoordMergerHorizontal(tMergeItem& item, const Mine& component, int fallback, int firstPass, Mine& mine, Other& other,
                          void (tMergeItem::*setMine)(const Mine&), void (tMergeItem::*setOther)(const Other&))
{
    (item.*setMine)(component);
    // The item starts out holding the candidate as the loser; if the candidate wins, the displaced
    // component overwrites it below.
    int result = 0;
    if (component.IsPreferredTo(mine, fallback, firstPass)) {
        (item.*setMine)(mine);
        // The rival slot is compared but never replaced. With equal adjusted types, a new grid
        // position of quality 2 against a kept grid of 3 and a kept local of 1 takes the grid
        // slot, yet the result is 0 and both slots end up marked in conflict.
        if (component.IsPreferredTo(other, fallback, firstPass)) {
            result = 1;
            (item.*setOther)(other);
        } else {
            other.MarkConflict();
        }
        mine = component;
        // The copy just made carries no conflict mark, so an existing conflict with the rival has
        // to be put on it again.
        if (other.Conflict()) mine.MarkConflict();
    }
    return result;
}

} // namespace

int tCoordMerger::MergeGridHorizontal(const tNEHorizComponent& component, int fallback, int firstPass)
{
    tMergeItem item = Item();
    const int result =
        CoordMergerHorizontal(item, component, fallback, firstPass, grid_, local_, &tMergeItem::SetGrid, &tMergeItem::SetLocal);
    // The second pass reports only incomplete positions, whose outcome may have changed with the
    // fallback; a complete one would be reported twice for the same row.
    if (firstPass || CoordMergerNull(component.Northing()) || CoordMergerNull(component.Easting())) Report(item);
    return result;
}

int tCoordMerger::MergeLocalHorizontal(const tLLHorizComponent& component, int fallback, int firstPass)
{
    tMergeItem item = Item();
    const int result =
        CoordMergerHorizontal(item, component, fallback, firstPass, local_, grid_, &tMergeItem::SetLocal, &tMergeItem::SetGrid);
    if (firstPass || CoordMergerNull(component.Latitude()) || CoordMergerNull(component.Longitude())) Report(item);
    return result;
}

int tCoordMerger::MergeWGSHorizontal(const tLLHorizComponent& component, int fallback, int firstPass)
{
    tMergeItem item = Item();
    item.SetWGS(component);
    int result = 0;
    // This position has no rival form, so taking the slot is a win in itself and no conflict is
    // marked.
    if (component.IsPreferredTo(wgs_, fallback, firstPass)) {
        item.SetWGS(wgs_);
        wgs_ = component;
        result = 1;
    }
    if (firstPass || CoordMergerNull(component.Latitude()) || CoordMergerNull(component.Longitude())) Report(item);
    return result;
}

int tCoordMerger::MergeHeight(const tHeightComponent& component, int fallback, tHeightComponent& kept,
                              void (tMergeItem::*set)(const tHeightComponent&))
{
    // The item reports the candidate, or the height it replaced when the candidate wins.
    tMergeItem item = Item();
    (item.*set)(component);
    int result = 0;
    if (component.IsPreferredTo(kept, fallback)) {
        (item.*set)(kept);
        kept = component;
        result = 1;
    }
    // Reporting does not depend on the outcome, so the empty height displaced by a point's first
    // row is handed over as well.
    Report(item);
    return result;
}

int tCoordMerger::MergeWGSHeight(const tHeightComponent& component, int fallback)
{
    return MergeHeight(component, fallback, wgsHeight_, &tMergeItem::SetWGSHeight);
}

int tCoordMerger::MergeLocalHeight(const tHeightComponent& component, int fallback)
{
    return MergeHeight(component, fallback, localHeight_, &tMergeItem::SetLocalHeight);
}

int tCoordMerger::MergeElevation(const tHeightComponent& component, int fallback)
{
    return MergeHeight(component, fallback, elevation_, &tMergeItem::SetElevation);
}

int tCoordMerger::GridResultWins(int report)
{
    // An edit does not count as null here, so a keyed-in part without values still allows a grid
    // result.
    if (grid_.HasNullData() && localHeight_.HasNullData() && elevation_.HasNullData()) return 0;
    if (grid_.HasData()) {
        if (!local_.HasData()) return 1;
        // A position counts as null only when both coordinates are; with one of them present it
        // goes on to the ranking, unlike in Preferred.
        const bool gridNull = CoordMergerNull(grid_.Northing()) && CoordMergerNull(grid_.Easting());
        const bool localNull = CoordMergerNull(local_.Longitude()) && CoordMergerNull(local_.Latitude());
        if (!gridNull && localNull) return 1;
        if (gridNull && !localNull) return 0;
        if (gridNull && localNull) {
            // If both or neither are edits the ranking decides; otherwise the edit wins.
            if (grid_.SourceIsEdit() == local_.SourceIsEdit()) return grid_.RanksAbove(local_);
            return grid_.SourceIsEdit();
        }
        if (grid_.RanksAbove(local_)) {
            // The losing local position is reported only if it was marked in conflict during the
            // merge, and only on this path; the earlier returns report nothing.
            if (report && local_.Conflict()) {
                tMergeItem item = Item();
                item.SetLocal(local_);
                Report(item);
            }
            return 1;
        }
    }
    // Reached when the grid slot is empty or ranks below the local one. Callers that only want the
    // answer pass report as 0, because each call with 1 adds the item again.
    if (report && grid_.Conflict()) {
        tMergeItem item = Item();
        item.SetGrid(grid_);
        Report(item);
    }
    return 0;
}

// Mirrors GridResultWins without reporting. Both can answer 0, for example when a point has only
// an elevation, so a 0 from one does not mean that the other wins.
int tCoordMerger::LocalResultWins() const
{
    if (local_.HasNullData() && localHeight_.HasNullData() && elevation_.HasNullData()) return 0;
    if (!local_.HasData()) return 0;
    if (!grid_.HasData()) return 1;
    const bool gridNull = CoordMergerNull(grid_.Northing()) && CoordMergerNull(grid_.Easting());
    const bool localNull = CoordMergerNull(local_.Longitude()) && CoordMergerNull(local_.Latitude());
    if (gridNull && !localNull) return 1;
    if (!gridNull && localNull) return 0;
    if (gridNull && localNull) {
        if (grid_.SourceIsEdit() == local_.SourceIsEdit()) return local_.RanksAbove(grid_);
        return local_.SourceIsEdit();
    }
    return local_.RanksAbove(grid_);
}

// Tests for data, not for values: a merged WGS-84 row gives a result even if its coordinates are
// null.
int tCoordMerger::HasWGSResult() const { return wgsHeight_.HasData() || wgs_.HasData() ? 1 : 0; }

// Passing 0 keeps this query from adding to the report list.
int tCoordMerger::GridResultAdjustedType() { return GridResultWins(0) ? grid_.SourceAdjustedType() : 0; }

int tCoordMerger::LocalResultAdjustedType() const { return LocalResultWins() ? local_.SourceAdjustedType() : 0; }

// If only the height slot is filled, the empty horizontal slot gives type 0.
int tCoordMerger::WGSResultAdjustedType() const { return HasWGSResult() ? wgs_.SourceAdjustedType() : 0; }

namespace {

// The elevation and the local-datum height of a grid or local coordinate row.
template <class Row>
void CoordMergerPutHeights(Row& row, const tHeightComponent& elevation, const tHeightComponent& localHeight)
{
    row.Elevation = elevation.Height();
    row.ElevationQuality = elevation.Quality();
    row.ElevationSourceRefID = static_cast<std::int32_t>(elevation.SourceReference());
    row.EllipsoidHeight = localHeight.Height();
    row.EllipsoidHeightQuality = localHeight.Quality();
    row.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(localHeight.SourceReference());
}

} // namespace

void tCoordMerger::WriteGridResult(tNECoordinateTbl& row) const
{
    // Any nonzero reference sends a geographic row down the local branch of MergeGeographic, so -1
    // keeps a written local result apart from a WGS-84 one. The slots are copied without asking
    // which form won; that is for the caller to check first.
    row.CSIBReference = -1;
    row.Northing = grid_.Northing();
    row.Easting = grid_.Easting();
    row.HorizontalQuality = grid_.Quality();
    row.HorizSourceRefID = static_cast<std::int32_t>(grid_.SourceReference());
    CoordMergerPutHeights(row, elevation_, localHeight_);
}

void tCoordMerger::WriteLocalResult(tLLCoordinateTbl& row) const
{
    row.CSIBReference = -1;
    row.Latitude = local_.Latitude();
    row.Longitude = local_.Longitude();
    row.HorizontalQuality = local_.Quality();
    row.HorizSourceRefID = static_cast<std::int32_t>(local_.SourceReference());
    CoordMergerPutHeights(row, elevation_, localHeight_);
}

void tCoordMerger::WriteWGSResult(tLLCoordinateTbl& row) const
{
    // With reference 0, MergeGeographic takes the written row as WGS-84 again.
    row.CSIBReference = 0;
    row.Latitude = wgs_.Latitude();
    row.Longitude = wgs_.Longitude();
    row.HorizontalQuality = wgs_.Quality();
    row.HorizSourceRefID = static_cast<std::int32_t>(wgs_.SourceReference());
    row.EllipsoidHeight = wgsHeight_.Height();
    row.EllipsoidHeightQuality = wgsHeight_.Quality();
    row.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(wgsHeight_.SourceReference());
    // There is no WGS-84 elevation slot, so the column is written as null and without a source.
    row.Elevation = kCoordMergerNull;
    row.ElevationQuality = 4;
    row.ElevationSourceRefID = 0;
}

void tCoordMerger::ReportAll(long pointID)
{
    // The point must be current before the items are built, since Item copies its name and id.
    // Each slot gets an item of its own, and the slots themselves stay filled. The WGS-84 slots
    // are left to ReportWGS.
    MakeCurrent(pointID);
    tMergeItem grid = Item(), local = Item(), height = Item(), elevation = Item();
    grid.SetGrid(grid_);
    Report(grid);
    local.SetLocal(local_);
    Report(local);
    height.SetLocalHeight(localHeight_);
    Report(height);
    elevation.SetElevation(elevation_);
    Report(elevation);
}

void tCoordMerger::ReportWGS(long pointID)
{
    // As in ReportAll, this changes the current point, and later items carry its name until
    // another point is made current.
    MakeCurrent(pointID);
    tMergeItem wgs = Item(), height = Item();
    wgs.SetWGS(wgs_);
    Report(wgs);
    height.SetWGSHeight(wgsHeight_);
    Report(height);
}
