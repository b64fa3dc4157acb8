/*
 * Merges the coordinate rows of several points into one set of result rows and can fuse the points
 * themselves into the first one. MergePoint feeds a point's stored rows to the coordinate merger
 * of their status and remembers their record numbers. WriteResult rewrites a remembered row for a
 * result, or adds one, deletes the rest and, with fuse set, redirects references before it deletes
 * the absorbed points. Mergers, row sets and first texts build up over the MergePoint calls, so
 * Clear has to come between one WriteResult and the next round, as in MergeGroup.
 */
#include "engine/points/tPointMerger.h"

#include "engine/access/tAccessTable.h"
#include "engine/access/tLazyPointExpander.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableRS.h"
#include "engine/points/tCoordMerger.h"
#include "engine/points/tMergedReportList.h"

#include <cstring>

namespace {

// A whole-number field of the record set's current row, by its number in the definition.
bool MergerReadLong(tViewRS& rs, int field, long& value)
{
    // Field numbers and bound columns need not coincide, so the column is searched by fieldIndex.
    // A field that is unbound, or neither long nor short, answers false and leaves value as it
    // was.
    tBinding& b = rs.Binding();
    for (int c = 0; c < b.Count() && c < static_cast<int>(b.types.size()); ++c) {
        if (b.types[static_cast<size_t>(c)].fieldIndex != field) continue;
        void* at = b.Address(c);
        switch (BindingKindOf(b.types[static_cast<size_t>(c)].type)) {
        case bkLong: value = *static_cast<std::int32_t*>(at); return true;
        case bkShort: value = *static_cast<short*>(at); return true;
        default: return false;
        }
    }
    return false;
}

// Changes just the row buffer: the caller needs Edit before it and Update after it, as in
// MergerRepointField.
bool MergerWriteLong(tViewRS& rs, int field, long value)
{
    tBinding& b = rs.Binding();
    for (int c = 0; c < b.Count() && c < static_cast<int>(b.types.size()); ++c) {
        if (b.types[static_cast<size_t>(c)].fieldIndex != field) continue;
        void* at = b.Address(c);
        switch (BindingKindOf(b.types[static_cast<size_t>(c)].type)) {
        case bkLong: *static_cast<std::int32_t*>(at) = static_cast<std::int32_t>(value); return true;
        case bkShort: *static_cast<short*>(at) = static_cast<short>(value); return true;
        default: return false;
        }
    }
    return false;
}

// One referring field of a table, and the other field that, when it already is the surviving
// point, makes the record go instead (-1: never; Arc's centre has two such fields).
struct MergerReference {
    tTableType type;
    int field;
    // For Arc {3, {1, 2}}: an arc whose field 3 is absorbed point 9 gets survivor 5 there, unless
    // field 1 or 2 already holds 5; then the arc is deleted.
    int others[2];
};

// Entries run in this order for each absorbed point, and later ones see what earlier ones wrote.
// An arc with the absorbed point in both field 3 and field 1 first gets the survivor in field 3;
// the entry for field 1 then finds it there and deletes the arc.
const MergerReference kMergerReferences[] = {
    {ttArc, 3, {1, 2}},
    {ttArc, 1, {3, -1}},
    {ttArc, 2, {3, -1}},
    {ttCurve, 1, {2, -1}},
    {ttCurve, 2, {1, -1}},
    {ttInitializationVector, 3, {7, -1}},
    {ttInitializationVector, 7, {3, -1}},
    {ttLLCoordinate, 1, {-1, -1}},
    {ttLine, 1, {2, -1}},
    {ttLine, 2, {1, -1}},
    {ttNECoordinate, 1, {-1, -1}},
    {ttPointAdjustmentInfo, 1, {-1, -1}},
    {ttPointAnnotation, 1, {-1, -1}},
    {ttReducedObservation, 1, {2, -1}},
    {ttReducedObservation, 2, {1, -1}},
    {ttTerrestrialSetup, 1, {8, -1}},
    {ttTerrestrialSetup, 8, {1, -1}},
    {ttLevelRun, 1, {2, -1}},
    {ttLevelRun, 2, {1, -1}},
    {ttAzimuth, 1, {2, -1}},
    {ttAzimuth, 2, {1, -1}},
    {ttLLStartCoordinate, 1, {-1, -1}},
    {ttObservedGeoidHeight, 1, {-1, -1}},
    {ttStakeOutPoint, 1, {-1, -1}},
    {ttStationAndOffset, 1, {-1, -1}},
};

// The position in this list is also the index into ReferenceSets::sets. A type used in
// kMergerReferences but absent here would be skipped silently, as Of answers null for it. ttPoint
// and ttPointObs have no entry above because RepointPoint handles them itself.
const tTableType kMergerReferenceTables[] = {
    ttArc,       ttCurve,          ttInitializationVector, ttLLCoordinate,        ttLine,
    ttNECoordinate, ttPoint,       ttPointAdjustmentInfo,  ttPointAnnotation,     ttPointObs,
    ttReducedObservation, ttTerrestrialSetup, ttLevelRun,  ttAzimuth,             ttLLStartCoordinate,
    ttObservedGeoidHeight, ttStakeOutPoint, ttStationAndOffset,
};

// Points every record whose field is the absorbed point at the survivor, or deletes the record
// where another of its fields already is the survivor. Answers how many were re-pointed.
int MergerRepointField(tViewRS& rs, int field, const int* others, long surviving, long absorbed)
{
    int repointed = 0;
    // A handled record no longer matches, so every search starts from the first record again.
    for (;;) {
        rs.FindFirstByField(field, absorbed);
        if (!rs.GetMatchingData()) break;
        bool self = false;
        for (int i = 0; i < 2; ++i) {
            long other = 0;
            if (others[i] >= 0 && MergerReadLong(rs, others[i], other) && other == surviving) self = true;
        }
        if (self) {
            // A failed delete or update leaves the record matching, so going on would find the
            // same one again and again.
            if (FAILED(rs.Delete())) break;
            continue;
        }
        rs.Edit();
        if (!MergerWriteLong(rs, field, surviving) || FAILED(rs.Update())) break;
        ++repointed;
    }
    return repointed;
}

void MergerCopyText(char (&to)[256], const tString& text)
{
    std::memset(to, 0, sizeof to);
    std::strncpy(to, text.GetString(), sizeof to - 1);
}

}  // namespace

struct tPointMerger::ReferenceSets {
    ReferenceSets()
    {
        for (tTableType type : kMergerReferenceTables) {
            std::unique_ptr<tTableRS> rs(CreateTableRS(type));
            if (rs) rs->OpenDynaset(3);
            // A null set is stored as well: leaving it out would shift the indexes Of relies on.
            sets.push_back(std::move(rs));
        }
    }
    ~ReferenceSets()
    {
        for (auto& rs : sets)
            if (rs) rs->Close();
    }
    std::vector<std::unique_ptr<tTableRS>> sets;
    tTableRS* Of(tTableType type)
    {
        for (size_t i = 0; i < std::size(kMergerReferenceTables); ++i)
            if (kMergerReferenceTables[i] == type) return sets[i].get();
        return nullptr;
    }
};

tPointMerger::tPointMerger()
    : unadjusted_(std::make_unique<tCoordMerger>()), adjusted_(std::make_unique<tCoordMerger>()),
      status3_(std::make_unique<tCoordMerger>()), pointTable_(std::make_unique<tAccessTable>(ttPoint)),
      gridTable_(std::make_unique<tAccessTable>(ttNECoordinate)),
      localTable_(std::make_unique<tAccessTable>(ttLLCoordinate))
{
    unadjusted_->SetKind(0);
    adjusted_->SetKind(3);
    status3_->SetKind(4);
}

// Defined here because ReferenceSets is an incomplete type in the header, and unique_ptr needs the
// complete type to destroy it.
tPointMerger::~tPointMerger() = default;

void tPointMerger::CoordinateCreated(tRecordHandle) {}
void tPointMerger::CoordinateUpdated(tRecordHandle) {}

// The table accessors and the opened reference sets stay, so the object can be used again at once.
void tPointMerger::Clear()
{
    unadjusted_->Clear();
    adjusted_->Clear();
    status3_->Clear();
    points_.Clear();
    gridRows_.Clear();
    localRows_.Clear();
    wgsRows_.Clear();
    firstText3_.Empty();
    firstText2_.Empty();
}

tCoordMerger& tPointMerger::MergerOf(std::int32_t status)
{
    if (status == 0) return *unadjusted_;
    if (status == 3) return *status3_;
    return *adjusted_;
}

void tPointMerger::AddGridCoordinate(const tNECoordinateTbl& row, int priority)
{
    tCoordMerger& merger = MergerOf(row.ObservationStatus);
    const bool kind1 = row.ObservationStatus == 0 && row.CoordinateUsage != 0;
    // Kind 1 holds for this one row. It arises just with status 0, where MergerOf gives the
    // unadjusted merger, so setting 0 afterwards restores that merger's standing kind.
    if (kind1) merger.SetKind(1);
    merger.MergeGrid(row, priority);
    if (kind1) merger.SetKind(0);
}

void tPointMerger::AddGeographicCoordinate(const tLLCoordinateTbl& row, int priority)
{
    tCoordMerger& merger = MergerOf(row.ObservationStatus);
    const bool kind1 = row.ObservationStatus == 0 && row.CoordinateUsage != 0;
    if (kind1) merger.SetKind(1);
    merger.MergeGeographic(row, priority);
    if (kind1) merger.SetKind(0);
}

void tPointMerger::MergePoint(long pointID, tSourceAdjustedType adjusted)
{
    // Recorded before the point is read, so a point that cannot be read still takes part in a
    // fuse.
    points_.Append(ttPoint, pointID);
    tZorPointTbl point{};
    if (!pointTable_->Read(pointID, &point)) return;
    if (point.PointClass == 1) {
        tLazyPointExpander expander;
        expander.Expand(pointID);
        if (!pointTable_->Read(pointID, &point)) return;
    }
    if (point.FeatureCode[0] && firstText3_.IsEmpty()) firstText3_ = tString(point.FeatureCode);
    if (point.Description[0] && firstText2_.IsEmpty()) firstText2_ = tString(point.Description);
    int gridPriority = 0, localPriority = 0, wgsPriority = 0;
    // One matching field of the three is enough. With the values 0, 2 and 3 the local and WGS
    // priorities become 1 and the grid priority stays 0.
    for (std::int32_t f : {point.NetworkFlowOut, point.FlowOut2, point.FlowOut3}) {
        gridPriority |= f == 1;
        localPriority |= f == 2;
        wgsPriority |= f == 3;
    }

    std::vector<tNECoordinateTbl> grids;
    tNECoordinateTbl grid{};
    gridTable_->ForEachWhere(1, pointID, &grid, [&] {
        grids.push_back(grid);
        return true;
    });
    for (const tNECoordinateTbl& row : grids) {
        // Rows of another adjusted type are neither merged nor remembered, so WriteResult does not
        // delete them.
        if (tSourceReference(row.HorizSourceRefID).SourceNetworkAdjustedType() != adjusted) continue;
        AddGridCoordinate(row, gridPriority);
        gridRows_.Append(ttNECoordinate, row.NECoordinateID);
    }
    std::vector<tLLCoordinateTbl> geographics;
    tLLCoordinateTbl geographic{};
    localTable_->ForEachWhere(1, pointID, &geographic, [&] {
        geographics.push_back(geographic);
        return true;
    });
    for (const tLLCoordinateTbl& row : geographics) {
        if (tSourceReference(row.HorizSourceRefID).SourceNetworkAdjustedType() != adjusted) continue;
        AddGeographicCoordinate(row, row.CSIBReference == -1 ? localPriority : wgsPriority);
        if (row.CSIBReference == -1) localRows_.Append(ttLLCoordinate, row.LLCoordinateID);
        if (row.CSIBReference == 0) wgsRows_.Append(ttLLCoordinate, row.LLCoordinateID);
    }
}

void tPointMerger::MoveFixedStatuses(long surviving, int from, int to)
{
    tZorPointTbl p{};
    if (!pointTable_->Read(surviving, &p)) return;
    bool changed = false;
    for (std::int32_t* f : {&p.NetworkFlowOut, &p.FlowOut2, &p.FlowOut3})
        if (*f == from) {
            *f = to;
            changed = true;
        }
    if (changed) pointTable_->Update(&p);
}

// family: 0 grid, 1 local geographic, 2 WGS-84.
template <class Row>
void tPointMerger::WriteRow(tCoordMerger& merger, tSelectionSet& rows, tAccessTable& table, tTableType type,
                            long surviving, int family)
{
    long rewrite = 0;
    if (!rows.IsEmpty()) {
        rewrite = rows[0].recordID;
        // Taken out of the set so that WriteResult, which deletes what remains there, keeps the
        // row being rewritten.
        rows.RemoveAt(0);
    }
    Row row{};
    // The stored row is the starting point, so columns the merger does not set keep their values.
    // If it cannot be read, a new row is appended instead.
    if (rewrite && !table.Read(rewrite, &row)) rewrite = 0;
    if constexpr (std::is_same_v<Row, tNECoordinateTbl>)
        merger.WriteGridResult(row);
    else if (family == 1)
        merger.WriteLocalResult(row);
    else
        merger.WriteWGSResult(row);
    // The rewritten row may have belonged to an absorbed point.
    row.PointID = static_cast<std::int32_t>(surviving);
    const int kind = merger.Kind();
    if (kind == 3) {
        row.ObservationStatus = 1;
        row.CoordinateUsage = 0;
    } else if (kind == 4) {
        row.ObservationStatus = 3;
        row.CoordinateUsage = 0;
    } else {
        row.ObservationStatus = 0;
        const bool flag = family == 2 ? merger.WGSWithoutKind1Win() == 0 && merger.WGSPriority() == 0
                                      : merger.GridLocalWithoutKind1Win() == 0 && merger.GridLocalPriority() == 0;
        row.CoordinateUsage = flag ? 1 : 0;
    }
    long id = rewrite;
    if (rewrite) {
        // A failed write ends here: no report, no change to the fixed fields and no notification.
        if (!table.Update(&row)) return;
    } else {
        id = table.Append(&row);
        if (id == 0) return;
    }
    tZorPointTbl point{};
    if (kind != 4 && pointTable_->Read(surviving, &point)) {
        tMergedReportList* report = tCoordMerger::MergedList();
        if constexpr (std::is_same_v<Row, tNECoordinateTbl>)
            report->SetFinalGrid(point, row);
        else if (family == 1)
            report->SetFinalLocal(point, row);
        else
            report->SetFinalWGS(point, row);
    }
    // A grid result from a source that is not adjusted turns the survivor's fixed value 2 into 1,
    // a local one turns 1 into 2, so the fixed fields follow the family written. The value 3 is
    // not touched.
    if (family != 2 && tSourceReference(row.HorizSourceRefID).SourceNetworkAdjustedType() == 0) {
        if (family == 0)
            MoveFixedStatuses(surviving, 2, 1);
        else
            MoveFixedStatuses(surviving, 1, 2);
    }
    if (rewrite)
        CoordinateUpdated(tRecordHandle(type, id));
    else
        CoordinateCreated(tRecordHandle(type, id));
}

tTableType tPointMerger::WriteResult(int fuse)
{
    // Nothing merged: nothing to write, and no point to survive.
    if (points_.IsEmpty()) return static_cast<tTableType>(12);
    const long surviving = points_[0].recordID;
    // Once the survivor is taken out, points_ holds just the points to absorb.
    points_.RemoveAt(0);
    tTableType result = static_cast<tTableType>(12);

    tCoordMerger* mergers[] = {unadjusted_.get(), adjusted_.get(), status3_.get()};
    // The first merger in this order with a grid or local result supplies it, and the later ones
    // are not asked. The WGS-84 loop below chooses on its own, so its row can come from a
    // different merger; it leaves the returned type unchanged.
    for (tCoordMerger* m : mergers) {
        if (!m->GridResultWins(0) && !m->LocalResultWins()) continue;
        if (m == unadjusted_.get()) adjusted_->ReportAll(surviving);
        if (m->GridResultWins(1)) {
            WriteRow<tNECoordinateTbl>(*m, gridRows_, *gridTable_, ttNECoordinate, surviving, 0);
            result = ttNECoordinate;
        }
        if (m->LocalResultWins()) {
            WriteRow<tLLCoordinateTbl>(*m, localRows_, *localTable_, ttLLCoordinate, surviving, 1);
            result = ttLLCoordinate;
        }
        break;
    }
    for (tCoordMerger* m : mergers) {
        if (!m->HasWGSResult()) continue;
        if (m == unadjusted_.get()) adjusted_->ReportWGS(surviving);
        WriteRow<tLLCoordinateTbl>(*m, wgsRows_, *localTable_, ttLLCoordinate, surviving, 2);
        break;
    }
    // WriteRow took the rewritten rows out, so these are the surplus. Of three merged grid rows
    // one is rewritten and two go; if just a local row was written, all three go.
    for (tSelectionSet* rows : {&gridRows_, &localRows_, &wgsRows_})
        if (!rows->IsEmpty()) rows->DeleteEntities(1, nullptr);
    if (!fuse || points_.IsEmpty()) return result;

    tZorPointTbl p{};
    if (pointTable_->Read(surviving, &p) && (!p.FeatureCode[0] || !p.Description[0])) {
        if (!p.FeatureCode[0]) MergerCopyText(p.FeatureCode, firstText3_);
        if (!p.Description[0]) MergerCopyText(p.Description, firstText2_);
        pointTable_->Update(&p);
    }
    if (!references_) references_ = std::make_unique<ReferenceSets>();
    int observationsMoved = 0;
    for (std::uint32_t i = 0; i < points_.Count(); ++i)
        observationsMoved |= RepointPoint(surviving, points_[i].recordID);
    // Pairs are checked once, after the last point, since two observations of different absorbed
    // points can also meet at the survivor.
    if (observationsMoved) DeleteSelfPairs(surviving);
    points_.Clear();
    return result;
}

int tPointMerger::RepointPoint(long surviving, long absorbed)
{
    // References move first and the point row goes last, so that the point still exists while
    // records name it.
    for (const MergerReference& r : kMergerReferences)
        if (tTableRS* rs = references_->Of(r.type)) MergerRepointField(*rs, r.field, r.others, surviving, absorbed);

    std::vector<std::unique_ptr<tViewItem>> views;
    tAttUtil::GetFeatureViewIds(views);
    for (const auto& view : views) {
        tPacketRS* rs = view->Packet();
        if (!rs) continue;
        for (;;) {
            rs->FindFirstByField(1, absorbed);
            if (!rs->GetMatchingData() || !rs->RowPacket()) break;
            rs->Edit();
            rs->RowPacket()->SetField(1, static_cast<std::int32_t>(surviving));
            if (FAILED(rs->Update())) break;
        }
        rs->Close();
        tViewItem::DeletePacket(rs);
    }

    // No other field is tested for observations, so none is deleted here; pairs that now join the
    // survivor to itself are left to DeleteSelfPairs.
    const int none[2] = {-1, -1};
    int moved = 0;
    if (tTableRS* obs = references_->Of(ttPointObs)) moved = MergerRepointField(*obs, 1, none, surviving, absorbed);
    if (tTableRS* points = references_->Of(ttPoint); points && points->SeekByHandle(absorbed) == 1) points->Delete();
    return moved > 0 ? 1 : 0;
}

void tPointMerger::DeleteSelfPairs(long surviving)
{
    tString sql;
    // Point Obs is joined twice, once for each end of a pair, to find pairs whose two observations
    // both belong to the survivor.
    sql.Format("SELECT [Point Obs Pair].* FROM ([Point Obs] INNER JOIN [Point Obs Pair] ON [Point "
               "Obs].PointObservationID = [Point Obs Pair].PtObsID1) INNER JOIN [Point Obs] AS [Point Obs_1] ON "
               "[Point Obs Pair].PtObsID2 = [Point Obs_1].PointObservationID WHERE ((([Point Obs].PointID)=%ld) AND "
               "(([Point Obs_1].PointID)=%ld));",
               surviving, surviving);
    tPointObsPairRS pairs;
    pairs.Open(sql.GetString(), 0, 3, 1);
    pairs.SuppressDeleteWarning(1);
    for (pairs.MoveFirst(); !pairs.IsEOF(); pairs.MoveFirst())
        if (FAILED(pairs.Delete())) break;
    pairs.Close();
}

void tPointGroupMerger::MergeGroup(const std::vector<long>& pointIDs)
{
    const tSourceAdjustedType types[] = {satNotAdjusted, satAdjusted, satCalibrationAdjusted};
    // Each pass merges the rows of one adjusted type, so a group can keep a result of each. The
    // points are fused just in the last pass, because every pass reads the rows of all the points.
    // The ids run in the same order each time, so the first one survives throughout; an empty
    // group writes nothing.
    for (tSourceAdjustedType type : types) {
        for (long id : pointIDs) MergePoint(id, type);
        WriteResult(type == satCalibrationAdjusted ? 1 : 0);
        Clear();
    }
}
