/*
 * Collects, per point, the discarded merge items and the rows finally written. Add creates a
 * point's entry with its first visible item; the SetFinal functions only complete an entry that
 * exists, so they must follow Add. TidyList belongs at the end, as it removes every entry that has
 * no final row yet.
 */
#include "engine/points/tMergedReportList.h"

#include "engine/db/tZorPointRS.h"

namespace {

int ReportHeightCode(const tZorPointTbl& point)
{
    // 1e308 is the null real, so only smaller values count as known: elevation 12.5 with a null
    // ellipsoid height gives 1.
    const bool elevation = point.Elevation < 1e308, height = point.EllipsoidHeight < 1e308;
    if (elevation && height) return 0;
    if (elevation) return 1;
    if (height) return 2;
    return 3;
}

}  // namespace

// The pointer leads into the vector and must not be kept across an insertion or removal.
tMergedReportEntry* tMergedReportList::Find(long pointID)
{
    for (tMergedReportEntry& e : entries_)
        if (e.pointID == pointID) return &e;
    return nullptr;
}

void tMergedReportList::Add(tMergeItem item)
{
    if (item.Hidden()) return;
    tMergedReportEntry* entry = Find(item.PointID());
    if (!entry) {
        entries_.emplace_back();
        entry = &entries_.back();
        entry->pointID = static_cast<std::int32_t>(item.PointID());
        entry->pointName = item.PointName();
    }
    entry->discarded.Add(item);
}

void tMergedReportList::SetFinalGrid(tZorPointRS& points, tNECoordinateTbl row) { SetFinalGrid(points.RowData(), row); }

void tMergedReportList::SetFinalLocal(tZorPointRS& points, tLLCoordinateTbl row) { SetFinalLocal(points.RowData(), row); }

void tMergedReportList::SetFinalWGS(tZorPointRS& points, tLLCoordinateTbl row) { SetFinalWGS(points.RowData(), row); }

void tMergedReportList::SetFinalGrid(const tZorPointTbl& point, const tNECoordinateTbl& row)
{
    tMergedReportEntry* entry = Find(point.PointID);
    if (!entry) return;
    if (!entry->discarded.HasGridOrLocal()) {
        entry->hasFinalGrid = 0;
        return;
    }
    entry->hasFinalGrid = 1;
    // Grid and local exclude each other: the later call decides which of the two rows counts, and
    // heightCode is likewise that of the last call that stored a row.
    entry->hasFinalLocal = 0;
    entry->finalGrid = row;
    entry->heightCode = ReportHeightCode(point);
}

void tMergedReportList::SetFinalLocal(const tZorPointTbl& point, const tLLCoordinateTbl& row)
{
    tMergedReportEntry* entry = Find(point.PointID);
    if (!entry) return;
    if (!entry->discarded.HasGridOrLocal()) {
        entry->hasFinalLocal = 0;
        return;
    }
    entry->hasFinalLocal = 1;
    entry->hasFinalGrid = 0;
    entry->finalLocal = row;
    entry->heightCode = ReportHeightCode(point);
}

void tMergedReportList::SetFinalWGS(const tZorPointTbl& point, const tLLCoordinateTbl& row)
{
    tMergedReportEntry* entry = Find(point.PointID);
    if (!entry) return;
    if (!entry->discarded.HasWGS()) {
        entry->hasFinalWGS = 0;
        return;
    }
    entry->hasFinalWGS = 1;
    entry->finalWGS = row;
    entry->heightCode = ReportHeightCode(point);
}

void tMergedReportList::TidyList()
{
    // Runs backwards, so an erase shifts only entries already checked.
    for (size_t i = entries_.size(); i-- > 0;) {
        const tMergedReportEntry& e = entries_[i];
        if (!e.hasFinalGrid && !e.hasFinalLocal && !e.hasFinalWGS) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
