/*
 * Chooses the insets for a survey record by its table type and creates them by class name through
 * a registry of creators kept in one shared state. Creators must be registered before AddInsets
 * runs, because a name without one is skipped silently. AddInsets follows the links in the rows,
 * such as a pair to its two observations, while AddPointInsets handles points and narrows their
 * insets by the parent in the tree. Flag insets come last, whatever the table type. AddGotoButtons
 * refers to insets by the same class names, so renaming one means changing both places.
 */
#include "survey/panels/tSurveyDataInsetSheet.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFlagStore.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/schema/tTableRows.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"

#include <cstdio>
#include <set>
#include <vector>

namespace survey_data_sheet {

// Creators and the active-vector hook live together so that Reset can clear both with one
// assignment.
struct CreatorState {
    std::map<std::string, tSurveyInsetCreators::Creator> creators;
    std::function<long(long)> activeVector;
};

CreatorState& Creators()
{
    // A local static is built on first use, so registrations made during static initialisation of
    // other source files work in whatever order those run.
    static CreatorState state;
    return state;
}

// May return null when no client is there; ReadRow and RowExists then report the row as missing.
tTableQuery* Query()
{
    KodrinClient* client = tDesktop::Client();
    if (!client) client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

// A copy of the row, false when it cannot be read.
template <class Row>
bool ReadRow(tTableType type, long id, Row& row)
{
    tTableQuery* query = Query();
    // An identifier of 0 counts as no record, so an unset link field reads as a missing row and
    // the caller skips what depends on it.
    if (!query || id == 0) return false;
    const void* data = query->RowData(type, id);
    if (!data) return false;
    // The cast is unchecked: Row must be the structure that belongs to the table type passed in.
    // Copying it frees callers from depending on the query's own memory.
    row = *static_cast<const Row*>(data);
    return true;
}

// The same test as ReadRow without the copy, for cases where AddInsets needs only the handle.
bool RowExists(tTableType type, long id)
{
    tTableQuery* query = Query();
    return query && id != 0 && query->RowData(type, id) != nullptr;
}

// The identifiers of the rows a record set yields for a statement, first to last; none when it
// cannot be opened.
template <class RS, class Get>
std::vector<long> Rows(RS& rs, const tString& sql, Get get)
{
    std::vector<long> ids;
    // A COM error, on opening or while stepping through the rows, ends the read and goes no
    // further; the identifiers gathered up to then are still returned.
    try {
        rs.Open(sql.GetString(), ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) ids.push_back(get(rs.RowData()));
        // Closed before the caller starts adding insets, so no creator runs inside this loop.
        rs.Close();
    } catch (const _com_error&) {
    }
    return ids;
}

// Highest identifier first: vectors 4, 9 and 7 come back as 9, 7, 4. VectorOfPair depends on this
// order when it takes the last element.
std::vector<long> VectorsOfPair(long pairID)
{
    tVectorRS rs;
    char sql[160];
    std::snprintf(sql, sizeof sql, "SELECT * FROM [Vector] WHERE ([PointObsPairID]=%li) ORDER BY Vector.VectorID DESC", pairID);
    return Rows(rs, tString(sql), [](const tVectorTbl& row) { return static_cast<long>(row.VectorID); });
}

} // namespace survey_data_sheet

void tSurveyInsetCreators::Register(const std::string& className, Creator creator)
{
    auto& creators = survey_data_sheet::Creators().creators;
    // An empty function removes the entry instead of being stored, since calling an empty
    // std::function throws. A second registration under the same name replaces the first.
    if (creator)
        creators[className] = std::move(creator);
    else
        creators.erase(className);
}

tSurveyInset* tSurveyInsetCreators::Create(const std::string& className, const tSurveyInsetArgs& args)
{
    const auto& creators = survey_data_sheet::Creators().creators;
    // A lookup with find leaves the map unchanged for unknown names, and the null result makes Add
    // skip the inset.
    const auto it = creators.find(className);
    return it == creators.end() ? nullptr : it->second(args);
}

// Returned by reference so that callers can assign the hook. While it is empty, VectorOfPair
// applies its own rule.
std::function<long(long)>& tSurveyInsetCreators::ActiveVectorOfPair()
{
    return survey_data_sheet::Creators().activeVector;
}

void tSurveyInsetCreators::Reset()
{
    // Only the contents are replaced, so a reference obtained earlier from ActiveVectorOfPair
    // stays valid and now refers to an empty hook.
    survey_data_sheet::Creators() = survey_data_sheet::CreatorState{};
}

IMPLEMENT_DYNAMIC(tSurveyDataInsetSheet, tSurveyInsetSheet)

BEGIN_MESSAGE_MAP(tSurveyDataInsetSheet, tSurveyInsetSheet)
END_MESSAGE_MAP()

tSurveyDataInsetSheet::tSurveyDataInsetSheet(const tRecordHandle& handle) : tSurveyInsetSheet(handle, 6)
{
    Caption(tString(LoadStr(IDS_SURVEY_SHEET_CAPTION)));
}

tSurveyDataInsetSheet::~tSurveyDataInsetSheet() = default;

// These are the table types that have a case in AddInsets. A type added to one has to be added to
// the other, or its sheet would show flags at most.
bool tSurveyDataInsetSheet::Serves(int tableType)
{
    switch (tableType) {
    case ttAzimuth: case ttLevelRun: case ttPoint: case ttLaserObservation: case ttLLCoordinate: case ttNECoordinate:
    case ttPointObsPair: case ttPositionSolution: case ttReducedObservation: case ttTerrestrialObservation: case ttVector:
        return true;
    default:
        return false;
    }
}

void tSurveyDataInsetSheet::HandleCRUDEvent(tCRUDEvent* event)
{
    // Events that arrive while the switch is set are dropped, not queued, so the sheet does not
    // catch up on them later.
    if (!IgnoreCRUDEvents) tSurveyInsetSheet::HandleCRUDEvent(event);
}

void tSurveyDataInsetSheet::Add(const char* className, const tSurveyInsetArgs& args)
{
    if (tSurveyInset* inset = tSurveyInsetCreators::Create(className, args)) AddInset(inset);
}

void tSurveyDataInsetSheet::Add(const char* className, const tRecordHandle& handle)
{
    tSurveyInsetArgs args;
    args.handle = handle;
    Add(className, args);
}

// The first answer wins: the hook if one is set, then the vector named in the pair's row, then,
// for ObservationStatus 2 only, one found by query. With vectors 9, 7, 4 the last is taken, so the
// result is 4, the lowest identifier. A result of 0 means no vector, and AddInsets then shows the
// potential-baseline insets.
long tSurveyDataInsetSheet::VectorOfPair(long pairID)
{
    if (const auto& hook = tSurveyInsetCreators::ActiveVectorOfPair()) return hook(pairID);
    tPointObsPairTbl pair{};
    if (!survey_data_sheet::ReadRow(ttPointObsPair, pairID, pair)) return 0;
    if (pair.VectorID != 0) return pair.VectorID;
    if (pair.ObservationStatus != 2) return 0;
    const std::vector<long> vectors = survey_data_sheet::VectorsOfPair(pairID);
    return vectors.empty() ? 0 : vectors.back();
}

std::vector<long> tSurveyDataInsetSheet::VectorsOfPair(long pairID)
{
    return survey_data_sheet::VectorsOfPair(pairID);
}

// The flag selects between two callers. Points pass true and get an inset for whichever SetupType
// is found: 1 the second target inset, 2 the laser set-up, 3 the laser target, others the
// terrestrial set-up. Terrestrial observations pass false and get an inset for type 1 only.
void tSurveyDataInsetSheet::AddSetupInset(long setupID, bool target)
{
    tTerrestrialSetupTbl setup{};
    if (!survey_data_sheet::ReadRow(ttTerrestrialSetup, setupID, setup)) return;
    const tRecordHandle handle(ttTerrestrialSetup, setupID);
    if (setup.SetupType == 1) {
        Add(target ? "tTerrestrialTarget2Inset" : "tTerrestrialTargetInset", handle);
        return;
    }
    if (!target) return;
    Add(setup.SetupType == 3 ? "tLaserTargetInset" : setup.SetupType == 2 ? "tLaserSetupInset" : "tTerrestrialSetupInset", handle);
}

void tSurveyDataInsetSheet::AddPointInsets(long pointID)
{
    using namespace survey_data_sheet;
    tRecordHandle parent;
    // With no parent in the tree, filtering is false and everything belonging to the point is
    // shown.
    const bool filtering = tPropertyDialogFrame::GetParentInTree(parent);
    const tTableType parentType = filtering ? parent.TableType() : ttNone;

    // Rule P: the point's observations, those of a parent baseline only.
    std::set<long> allowed;
    // With a parent pair of observations 12 and 15, a point that has 12 and 13 shows only 12.
    // Under a parent of another type, or a pair that cannot be read, the set stays empty and no
    // observation is shown.
    if (parentType == ttPointObsPair) {
        tPointObsPairTbl pair{};
        if (ReadRow(ttPointObsPair, parent.recordID, pair)) allowed = {pair.PtObsID1, pair.PtObsID2};
    }
    {
        tPointObsRS rs;
        const tString sql = rs.QueryByParentSQL(pointID, static_cast<tTableType>(-1), 1);
        for (long id : Rows(rs, sql, [](const tPointObsTbl& row) { return static_cast<long>(row.PointObservationID); }))
            if (!filtering || allowed.count(id)) Add("tPointObsInset", tRecordHandle(ttPointObs, id));
    }

    // Rule T: the point's set-ups and targets, those of a parent observation only.
    allowed.clear();
    // The set is emptied beforehand because it now holds set-up identifiers; a leftover
    // observation identifier could match a set-up by its number alone.
    if (parentType == ttTerrestrialObservation) {
        tTerrestrialObservationTbl obs{};
        if (ReadRow(ttTerrestrialObservation, parent.recordID, obs)) allowed = {obs.TerrestrialSetupID, obs.TargetSetupID};
    } else if (parentType == ttLaserObservation) {
        tLaserObservationTbl obs{};
        if (ReadRow(ttLaserObservation, parent.recordID, obs)) allowed = {obs.InstrumentSetupID, obs.TargetSetupID};
    }
    {
        tTerrestrialSetupRS rs;
        const tString sql = rs.QueryByParentSQL(pointID, static_cast<tTableType>(-1), 1);
        // Passing true makes every set-up row that can be read eligible for an inset, whatever its
        // type.
        for (long id : Rows(rs, sql, [](const tTerrestrialSetupTbl& row) { return static_cast<long>(row.TerrestrialSetupID); }))
            if (!filtering || allowed.count(id)) AddSetupInset(id, true);
    }

    // Rule E: the event markers of the point's observations.
    {
        tEventPropertiesRS rs;
        char sql[400];
        // Event rows carry an observation identifier but are selected by point, so the join goes
        // through the observation table.
        std::snprintf(sql, sizeof sql,
                      "SELECT [Event Properties].* FROM [Event Properties] INNER JOIN (Point INNER JOIN [Point Obs] ON "
                      "Point.PointID = [Point Obs].PointID) ON [Event Properties].PointObsID = [Point Obs].PointObservationID "
                      "WHERE [Point].[PointID] = %ld",
                      pointID);
        // Unlike the two rules above, this one ignores the tree parent. The point's identifier
        // travels in the arguments because the handle names only the event row.
        for (long id : Rows(rs, tString(sql), [](const tEventPropertiesTbl& row) { return static_cast<long>(row.EventPropertiesID); })) {
            tSurveyInsetArgs args;
            args.handle = tRecordHandle(ttEventProperties, id);
            args.pointID = pointID;
            Add("tEventMarkerSolutionInset", args);
        }
    }
}

void tSurveyDataInsetSheet::AddInsets()
{
    using namespace survey_data_sheet;
    const tRecordHandle s = RecordHandle();
    const long id = s.recordID;
    // The statistics inset of a vector by its mode: real-time kinematic (2) or not.
    const auto statistics = [](int mode) {
        return mode == 2 ? "tRTKBaselineObservationStatisticsInset" : "tBaselineObservationStatisticsInset";
    };
    switch (s.TableType()) {
    case ttPoint:
        if (RowExists(ttPoint, id)) {
            Add("tPointSummaryInset", s);
            AddPointInsets(id);
        }
        break;
    case ttNECoordinate:
    case ttLLCoordinate:
        if (RowExists(s.TableType(), id)) Add("tCoordinateInset", s);
        break;
    case ttPositionSolution: {
        // Added without reading the row; the remaining insets need fields from it and are left out
        // when it cannot be read.
        Add("tPositionSolutionInset", s);
        tPositionSolutionTbl row{};
        if (ReadRow(ttPositionSolution, id, row)) {
            Add("tPointObsInset", tRecordHandle(ttPointObs, row.PointObsID));
            Add("tPointObsDetailsInset", tRecordHandle(ttPositionSolution, id));
            if (row.ProcessorType != -1) Add("tPositionSolutionStatsInset", s);
        }
        break;
    }
    case ttVector: {
        tVectorTbl vector{};
        if (!ReadRow(ttVector, id, vector)) break;
        // The baseline insets are keyed by the pair even when a vector is selected, which lets the
        // same classes serve both table types. The statistics class still follows the
        // ProcessorType of the selected vector.
        const tRecordHandle b(ttPointObsPair, vector.PointObsPairID);
        Add("tBaselineSummaryInset", b);
        Add(statistics(vector.ProcessorType), b);
        Add("tBaselineInset", b);
        tPointObsPairTbl pair{};
        if (ReadRow(ttPointObsPair, vector.PointObsPairID, pair)) {
            Add("tPointObsInset", tRecordHandle(ttPointObs, pair.PtObsID1));
            Add("tAlternatePointObsInset", tRecordHandle(ttPointObs, pair.PtObsID2));
        }
        Add("tBaselineCovarianceInset", s);
        break;
    }
    case ttPointObsPair: {
        tPointObsPairTbl pair{};
        if (!ReadRow(ttPointObsPair, id, pair)) break;
        const long v = VectorOfPair(id);
        if (v != 0) {
            Add("tBaselineSummaryInset", s);
            tVectorTbl vector{};
            // If the vector's row cannot be read, only the summary remains of the three baseline
            // insets.
            if (ReadRow(ttVector, v, vector)) {
                Add(statistics(vector.ProcessorType), s);
                Add("tBaselineInset", s);
            }
        } else {
            Add("tPotentialBaselineSummaryInset", s);
            Add("tPotentialBaselineInset", s);
        }
        Add("tPointObsInset", tRecordHandle(ttPointObs, pair.PtObsID1));
        Add("tAlternatePointObsInset", tRecordHandle(ttPointObs, pair.PtObsID2));
        // Keyed by the vector, unlike the pair's other insets; the identifier is 0 when the pair
        // has no vector.
        Add("tBaselineCovarianceInset", tRecordHandle(ttVector, v));
        break;
    }
    case ttTerrestrialObservation: {
        tTerrestrialObservationTbl obs{};
        if (!ReadRow(ttTerrestrialObservation, id, obs)) break;
        Add("tTerrestrialObsSummaryInset", s);
        Add("tTerrObsInset", s);
        // With false, a target that is not of SetupType 1 adds nothing.
        AddSetupInset(obs.TargetSetupID, false);
        Add("tTerrestrialStdErrorInset", s);
        break;
    }
    case ttReducedObservation:
        if (RowExists(ttReducedObservation, id)) {
            Add("tReducedObsSummaryInset", s);
            Add("tReducedObsInset", s);
        }
        break;
    case ttLaserObservation:
        if (RowExists(ttLaserObservation, id)) {
            Add("tLaserObsSummaryInset", s);
            Add("tLaserObsInset", s);
        }
        break;
    case ttLevelRun:
        if (RowExists(ttLevelRun, id)) {
            Add("tLevelRunSummaryInset", s);
            Add("tLevelRunStdErrorInset", s);
        }
        break;
    case ttAzimuth:
        if (RowExists(ttAzimuth, id)) {
            Add("tAzimuthSummaryInset", s);
            Add("tAzimuthStdErrInset", s);
        }
        break;
    // Types without a case get no insets of their own but still reach the flags below.
    default:
        break;
    }
    // The record's flags, last.
    const std::vector<tFlag> flags = tFlagStore::GetFlags(s);
    for (const tFlag& flag : flags) {
        tSurveyInsetArgs args;
        args.handle = s;
        // The pointer refers to an element of the local vector, so looping by reference matters: a
        // copy would die with each pass. The vector itself ends with this method, so an inset must
        // copy whatever it needs from the flag later.
        args.flag = &flag;
        Add("tWarningFlagInset", args);
    }
}

void tSurveyDataInsetSheet::AddGotoButtons()
{
    tGotoButtonPanel& p = GotoPanel();
    // Taking the names as a vector lets one button stand for several inset classes, for tables
    // where the class shown depends on the record.
    const auto add = [&p](int table, UINT tip, UINT bitmap, std::vector<tString> insets, bool optional = false) {
        p.AddButton(table, tip, bitmap, insets, optional);
    };
    add(ttPoint, 32322, 2110, {"tPointSummaryInset"});
    add(ttPoint, 32323, 2111, {"tWarningFlagInset"});
    // Gathers the observation insets and the classes that AddSetupInset can choose for a point.
    // The plain terrestrial target class is absent because it is used only when the flag is false.
    add(ttPoint, 32324, 2112,
        {"tPointObsInset", "tAlternatePointObsInset", "tTerrestrialSetupInset", "tLaserSetupInset", "tLaserTargetInset",
         "tTerrestrialTarget2Inset"});
    add(ttPoint, 32325, 31131, {"tNetPtProp"}, true);
    add(ttPoint, 2167, 31140, {"tEventMarkerSolutionInset"}, true);
    add(ttNECoordinate, 32322, 2110, {"tCoordinateInset"});
    add(ttLLCoordinate, 32322, 2110, {"tCoordinateInset"});
    add(ttPositionSolution, 1728, 2110, {"tPositionSolutionInset"});
    add(ttPositionSolution, 61346, 2112, {"tPointObsInset"});
    add(ttPositionSolution, 32329, 2118, {"tPointObsDetailsInset"});
    add(ttPositionSolution, 32330, 31137, {"tPositionSolutionStatsInset"});
    // Pairs and vectors show largely the same inset classes, so both get the same set of buttons.
    for (int table : {static_cast<int>(ttPointObsPair), static_cast<int>(ttVector)}) {
        // Two names because a pair shows one summary or the other, depending on whether
        // VectorOfPair finds a vector.
        add(table, 1728, 2110, {"tBaselineSummaryInset", "tPotentialBaselineSummaryInset"});
        add(table, 32323, 2111, {"tWarningFlagInset"});
        add(table, 32327, 31133, {"tPointObsInset"});
        add(table, 32328, 2112, {"tAlternatePointObsInset"});
        add(table, 32329, 2118, {"tBaselineInset"});
        // Both statistics classes are named since the vector's ProcessorType decides which one
        // AddInsets adds.
        add(table, 32330, 31137, {"tRTKBaselineObservationStatisticsInset", "tBaselineObservationStatisticsInset"});
    }
    add(ttTerrestrialObservation, 32322, 2110, {"tTerrestrialObsSummaryInset"});
    // This is the class AddSetupInset picks when the flag is false, as the observation case passes
    // it.
    add(ttTerrestrialObservation, 32332, 31135, {"tTerrestrialTargetInset"});
    add(ttTerrestrialObservation, 32329, 2118, {"tTerrObsInset"});
    add(ttTerrestrialObservation, 32330, 31137, {"tTerrestrialStdErrorInset"});
    add(ttReducedObservation, 32322, 2110, {"tReducedObsSummaryInset"});
    add(ttReducedObservation, 32329, 2118, {"tReducedObsInset"});
    add(ttLaserObservation, 32322, 2110, {"tLaserObsSummaryInset"});
    add(ttLaserObservation, 32329, 2118, {"tLaserObsInset"});
    add(ttAzimuth, 32322, 2110, {"tAzimuthSummaryInset"});
    add(ttAzimuth, 32323, 2111, {"tWarningFlagInset"});
    add(ttAzimuth, 32330, 31137, {"tAzimuthStdErrInset"});
    add(ttLevelRun, 32322, 2110, {"tLevelRunSummaryInset"});
    add(ttLevelRun, 32330, 31137, {"tLevelRunStdErrorInset"});
}
