// The timeline in step with the project: row changes, the end of undoable actions, the project's
// selection, the display settings and the view tool.
#include "components/ulvanta/Ulvanta.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/RS.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tddbase.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Messages.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/CTimelineSS.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"

#include <algorithm>
#include <set>

namespace timeline_sync {

// The system events the timeline follows.
enum : std::int32_t {
    // These values are compared with tSystemEvent::code; a code that is not listed here falls
    // through to the default and does nothing.
    kDisplaySettings = 6, kSelectionSet = 9, kViewTool = 15, kImportEnded = 20, kActionEnded = 23, kUndoEnded = 26, kRedoEnded = 28,
};
// A message number from the range at and above WM_USER, which Windows leaves to applications;
// sender and receivers must agree on it.
constexpr UINT kRefreshTimes = WM_USER + 100;
// Start value for a running minimum over file start times: at 9e9 seconds, some 285 years after
// the GPS epoch, a real start time replaces it at the first comparison.
constexpr double kNoStart = 9000000000.0;
constexpr double kDay = 86400.0;

// Reads the handles in TempID, so the set's points have to be saved there right before it runs.
const char* const kPointObsOfPoints =
    "SELECT [Point Obs].* FROM TempID INNER JOIN  (Point INNER JOIN [Point Obs] ON Point.PointID = [Point "
    "Obs].PointID) ON TempID.Handle = Point.PointID";
// Each half follows one end of the pairs. UNION drops repeated rows, so an observation shared by
// two pairs of the set comes back once.
const char* const kPointObsOfPairs =
    "SELECT [Point Obs].*  FROM (TempID INNER JOIN [Point Obs Pair] ON TempID.Handle = [Point Obs "
    "Pair].PointObsPairID) INNER JOIN [Point Obs] ON [Point Obs Pair].PtObsID1 = [Point Obs].PointObservationID "
    "UNION SELECT [Point Obs].*  FROM (TempID INNER JOIN [Point Obs Pair] ON TempID.Handle = [Point Obs "
    "Pair].PointObsPairID) INNER JOIN [Point Obs] ON [Point Obs Pair].PtObsID2 = [Point Obs].PointObservationID";
const char* const kEmptyTempID2 = "DELETE * FROM TempID2";
// Adds to TempID2 those observations in TempID whose segment has type 4. It only appends, so
// kEmptyTempID2 has to run first or the handles of an earlier call would take part again.
const char* const kType4Observations =
    "INSERT INTO TempID2 (Handle) SELECT TempID.Handle FROM ([Point Obs] INNER JOIN Segment ON [Point Obs].[Segment "
    "ID] = Segment.SegmentID)      INNER JOIN TempID ON [Point Obs].PointObservationID = TempID.Handle WHERE "
    "(((Segment.SegmentType)=4))";
const char* const kCountTempID2 = "SELECT Count(*) AS [RecordCount] FROM [TempID2]";
// One end must be in TempID2 and the other in TempID, in either order. With observations 7 (type
// 4) and 9 saved, the pair (9, 7) comes from the first half and (7, 9) from the second; a pair (7,
// 12) is left out because 12 is not in TempID.
const char* const kPairsOfType4 =
    "SELECT [Point Obs Pair].*FROM TempID2 INNER JOIN ([Point Obs Pair] INNER JOIN TempID ON [Point Obs "
    "Pair].PtObsID1 = TempID.Handle) ON TempID2.Handle = [Point Obs Pair].PtObsID2 UNION SELECT [Point Obs "
    "Pair].*FROM TempID2 INNER JOIN ([Point Obs Pair] INNER JOIN TempID ON [Point Obs Pair].PtObsID2 = "
    "TempID.Handle) ON TempID2.Handle = [Point Obs Pair].PtObsID1";

// Posts the refresh-times message to every top-level window the main window owns.
BOOL PostRefresh(HWND hwnd, LPARAM main)
{
    // Runs as the EnumWindows callback; main carries the CWnd pointer of the main window, not its
    // handle, which is why the owner is compared as a pointer below.
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (!wnd || (wnd->GetStyle() & WS_CHILD)) return TRUE;
    // An owner that is a child stands for its top-level window.
    CWnd* owner = wnd->GetOwner();
    if (owner && (owner->GetStyle() & WS_CHILD)) owner = owner->GetTopLevelParent();
    // Posted rather than sent, so the enumeration does not wait for each window to work through
    // its refresh.
    if (owner && reinterpret_cast<LPARAM>(owner) == main) PostMessage(hwnd, kRefreshTimes, 0, 0);
    // TRUE keeps the enumeration going; FALSE would end it and leave the remaining windows with
    // their old times.
    return TRUE;
}

// The occupation before the first of the survey's drawn occupations that does not start earlier
// (the list is in start order: looked for from the end, where appended ones go).
void InsertInStartOrder(CObList& occupations, Cvoccobj* occ)
{
    // Walks back from the tail to the first occupation that starts earlier and inserts behind it.
    // With starts 10, 20 and 30, a new 20 passes 30 and the equal 20, stops at 10 and so lands
    // before the old 20.
    const double start = occ->m_pOcc->GetStartTime(1);
    for (POSITION pos = occupations.GetTailPosition(); pos;) {
        // GetPrev moves pos on to the preceding element, so the position of the element being
        // looked at is kept for InsertAfter.
        POSITION at = pos;
        auto* other = static_cast<Cvoccobj*>(occupations.GetPrev(pos));
        // An occupation without data has no start to compare; it ends the walk too, and the new
        // one goes right behind it.
        if (!other->m_pOcc || other->m_pOcc->GetStartTime(1) < start) {
            occupations.InsertAfter(at, occ);
            return;
        }
    }
    // Reached when the list is empty or when no occupation in it starts earlier.
    occupations.AddHead(occ);
}

} // namespace timeline_sync

// The subscription hands back the subsystem as an untyped pointer; this turns it into the member
// call and ignores a null object or event.
void CTimelineSS::StaticEventSubscriber(void* object, tCRUDEvent* event)
{
    if (object && event) static_cast<CTimelineSS*>(object)->EventSubscriber(event);
}

void CTimelineSS::StaticSystemEventSubscriber(void* object, tSystemEvent* event)
{
    if (object && event) static_cast<CTimelineSS*>(object)->SystemEventSubscriber(event);
}

bool CTimelineSS::IsShown() const
{
    // A document alone is not enough: it must hold this very group. Until it does, changes go to
    // the data objects and the index instead of drawing objects.
    return m_pDocument && m_pDataGroup && m_pDocument->GetDataGroup() == m_pDataGroup;
}

void CTimelineSS::EventSubscriber(tCRUDEvent* event)
{
    switch (event->Kind()) {
    case eAfterEdit: UpdateAfterEdit(*event); break;
    case eAfterAppend: UpdateAfterAppend(*event); break;
    // The removal work is done before the row goes, while the event can still supply the row that
    // the lookups need; the handler after the delete is empty.
    case eBeforeDelete: UpdateBeforeDelete(*event); break;
    case eAfterDelete: UpdateAfterDelete(*event); break;
    default: break;
    }
}

void CTimelineSS::SystemEventSubscriber(tSystemEvent* event)
{
    switch (event->code) {
    case timeline_sync::kDisplaySettings:
        // EnumWindows calls PostRefresh for the top-level windows before it returns; without a
        // main window there is no owner to match, so nothing is posted.
        if (CWnd* main = AfxGetMainWnd()) EnumWindows(&timeline_sync::PostRefresh, reinterpret_cast<LPARAM>(main));
        break;
    case timeline_sync::kSelectionSet:
        if (IsShown()) UpdateSelections();
        break;
    case timeline_sync::kViewTool: {
        const auto& set = tTimelineSeams::Get().setMouseMode;
        const auto tool = reinterpret_cast<std::intptr_t>(event->data);
        if (!IsShown() || !set) break;
        // Tools map to the view's mouse modes: 3 to 1 (zoom in), 4 to 2 (zoom out), 0 to 0
        // (select). Other tools leave the mode as it is.
        if (tool == 3) set(*m_pDocument, 1);
        else if (tool == 4) set(*m_pDocument, 2);
        else if (tool == 0) set(*m_pDocument, 0);
        break;
    }
    // The import dialog writes its files without an undoable action and tells its end by its own
    // event: without it the files imported while the timeline was open would never show.
    case timeline_sync::kImportEnded:
    case timeline_sync::kActionEnded:
    case timeline_sync::kUndoEnded:
    // A redo appends rows as the action did; they show at its end too.
    case timeline_sync::kRedoEnded: WorkOffQueues(); break;
    default: break;
    }
}

void CTimelineSS::UpdateAfterEdit(tCRUDEvent& event)
{
    const tTableType type = event.Handle().TableType();
    const long id = event.Handle().recordID;
    const bool shown = IsShown();
    // Set while the document is making an edit itself; the cases below then leave the drawing
    // objects alone.
    const bool editing = m_pDocument && m_pDocument->m_bEditing;
    RecordIndexEntry entry;
    switch (type) {
    case ttAntennaSetup:
        if (!m_RecordIndex.Lookup(CRecordIndex::kAntennaSetup, id, entry)) return;
        // The drawing object is preferred. During the document's own edit, or while nothing is
        // drawn, only the data object reads its row again.
        if (shown && !editing && entry.object) static_cast<Cvantobj*>(entry.object)->RefreshFromData();
        else if (entry.data) static_cast<Cdantobj*>(entry.data)->RefreshData();
        return;
    case ttCDB:
        if (!m_RecordIndex.Lookup(CRecordIndex::kCDB, id, entry) || editing) return;
        if (shown && entry.object) {
            auto* survey = static_cast<Cvsurvobj*>(entry.object);
            // The survey takes over the edited row first, then its window is applied, and only
            // then is it repainted, so the repaint shows the new state.
            survey->UpdateAfterEdit();
            survey->ApplyWindow();
            survey->Invalidate(kInvBoth, -1, -1);
        } else if (entry.data) {
            static_cast<Cdsurvobj*>(entry.data)->RefreshData();
        }
        return;
    case ttSegment:
        if (!m_RecordIndex.Lookup(CRecordIndex::kSegment, id, entry) || editing) return;
        if (shown && entry.object) {
            static_cast<Cvoccobj*>(entry.object)->UpdateAfterEdit();
        } else if (entry.data) {
            static_cast<Cdoccobj*>(entry.data)->RefreshData();
        }
        return;
    case ttGPSFlags: {
        // The index has no entry for flag rows, so the row itself has to name the file and
        // satellite; without a row nothing can be found.
        const auto* row = static_cast<const tGPSFlagTbl*>(event.Row());
        // The timeline's own flag writes (deleting spans) have redrawn their spans already.
        if (!row || !shown || editing || !m_RecordIndex.Lookup(CRecordIndex::kCDB, row->CDBID, entry) || !entry.object)
            return;
        auto* survey = static_cast<Cvsurvobj*>(entry.object);
        Cvsvrowobj* sv = survey->FindSvRowByPrn(row->SVID);
        if (!sv) return;
        // Week and seconds become one time on the same scale as the span times, so a window that
        // crosses a week boundary compares correctly.
        const double from = CTimePlus(row->StartWeek, row->StartSeconds).GetTime();
        const double to = CTimePlus(row->StopWeek, row->StopSeconds).GetTime();
        // The spans of the window take their rows' states again.
        for (POSITION pos = sv->m_spans.GetHeadPosition(); pos;) {
            auto* span = static_cast<Cvgpsobj*>(sv->m_spans.GetNext(pos));
            // Overlap test with both ends included: for a window from 100 to 200, a span from 200
            // to 300 is refreshed and one from 201 to 300 is not.
            if (span->m_pGps && span->m_pGps->GetStopTime(0) >= from && span->m_pGps->GetStartTime(0) <= to)
                span->RefreshFromData();
        }
        return;
    }
    case ttPoint: {
        // A point occupied more than once has a station of its own in each occupation; all of
        // them follow the row, not only the one the index keeps.
        if (!m_RecordIndex.Lookup(CRecordIndex::kPoint, id, entry)) return;
        if (shown) {
            bool found = false;
            for (POSITION pos = m_pDocument->m_Stations.GetHeadPosition(); pos;) {
                auto* marker = static_cast<Cvstatobj*>(m_pDocument->m_Stations.GetNext(pos));
                if (marker->m_pStat && marker->m_pStat->GetStatdbID(1) == id) {
                    marker->UpdateAfterEdit();
                    found = true;
                }
            }
            // The open summaries name their rows' stations in their first column.
            if (found)
                if (const auto& refresh = tTimelineSeams::Get().refreshSummaries) refresh(*m_pDocument);
        } else if (entry.data && m_pDataGroup) {
            // With nothing drawn, the stations are reached through the occupations of each file;
            // an occupation may have none, hence the null test.
            for (auto& survey : m_pDataGroup->surveys)
                for (auto& occ : survey->occupations)
                    if (Cdstatobj* station = occ->GetStatInfo(); station && station->GetStatdbID(1) == id)
                        station->RefreshData();
        }
        return;
    }
    default: return;
    }
}

void CTimelineSS::UpdateAfterAppend(tCRUDEvent& event)
{
    const tTableType type = event.Handle().TableType();
    if (type == ttCDB) {
        // Only the id is queued. The file is read in WorkOffQueues, when the action has ended and
        // its other rows are in place.
        m_NewSurveyIDs.push_back(event.Handle().recordID);
        return;
    }
    if (type != ttPointObs) return;
    const auto* row = static_cast<const tPointObsTbl*>(event.Row());
    RecordIndexEntry entry;
    // An observation is queued only when its file is already in the index; otherwise there is no
    // file object to add the occupation to.
    if (!row || !m_RecordIndex.Lookup(CRecordIndex::kCDB, row->CDBID, entry)) return;
    // The one row, without loading the table (an import appends thousands).
    tSegmentRS segments;
    segments.OpenByHandle(row->SegmentID);
    segments.MoveFirst();
    const bool found = !segments.IsEOF();
    const int segmentType = found ? segments.RowData().SegmentType : 0;
    segments.Close();
    // Segments of type 1 to 3 are queued, and any observation without a point. A segment that is
    // not found counts as type 0, so its row is queued only when PointID is 0.
    if ((segmentType >= 1 && segmentType <= 3) || row->PointID == 0) m_NewPointObsRows.push_back(*row);
}

void CTimelineSS::UpdateBeforeDelete(tCRUDEvent& event)
{
    const tTableType type = event.Handle().TableType();
    const long id = event.Handle().recordID;
    const bool shown = IsShown();
    RecordIndexEntry entry;
    if (type == ttCDB) {
        if (!m_RecordIndex.Lookup(CRecordIndex::kCDB, id, entry)) return;
        auto* data = static_cast<Cdsurvobj*>(entry.data);
        // The index lets go of the file's records first, while the data object still exists. The
        // entry looked up above is a local copy and stays usable for the removal below.
        m_RecordIndex.RemoveSurveyData(data);
        if (shown) {
            // When the deletion comes from the timeline itself, the drawing object is not removed
            // from here.
            if (!m_pDocument->m_bDeletingFromTimeline && entry.object) entry.object->Remove(1);
        } else if (m_pDataGroup) {
            m_pDataGroup->RemoveSurveyData(data);
        }
        return;
    }
    if (type == ttGPSFlags) {
        const auto* row = static_cast<const tGPSFlagTbl*>(event.Row());
        if (!row) return;
        m_nFlagSurveyID = row->CDBID;
        // Many flag rows of one satellite may go in a single action; the satellite is queued once,
        // so its row is refreshed once at the end.
        if (std::find(m_FlagSatellites.begin(), m_FlagSatellites.end(), row->SVID) == m_FlagSatellites.end())
            m_FlagSatellites.push_back(row->SVID);
        return;
    }
    if (type != ttPointObs) return;
    const auto* row = static_cast<const tPointObsTbl*>(event.Row());
    // Occupations are indexed by segment, not by observation, so the deleted row's segment leads
    // to the occupation.
    if (!row || !m_RecordIndex.Lookup(CRecordIndex::kSegment, row->SegmentID, entry) || !entry.data) return;
    auto* occ = static_cast<Cdoccobj*>(entry.data);
    // The occupation goes only with the observation it was built on; deleting another observation
    // of the same segment leaves it in place.
    if (occ->GetObsData()->id != id) return;
    // The ids are read from the occupation, its station and its antenna, so the index entries must
    // go before the objects are removed below.
    m_RecordIndex.RemoveRecord(CRecordIndex::kSegment, occ->GetOccID(1));
    // For check flags 4 and 5 the point's index entry stays.
    if (Cdstatobj* station = occ->GetStatInfo(); station && occ->GetCkFlag() != 4 && occ->GetCkFlag() != 5)
        m_RecordIndex.RemoveRecord(CRecordIndex::kPoint, station->GetStatdbID(1));
    m_RecordIndex.RemoveRecord(CRecordIndex::kAntennaSetup, occ->GetAntInfo()->GetAntsetupID());
    if (shown) {
        if (!m_pDocument->m_bDeletingFromTimeline && entry.object) entry.object->Remove(1);
        return;
    }
    // Without drawing objects the occupation leaves its file.
    if (m_pDataGroup)
        for (auto& survey : m_pDataGroup->surveys)
            if (survey->RemoveOcc(occ)) break;
}

void CTimelineSS::WorkOffQueues()
{
    // Every queue is worked off: files and the occupations appended to files in the same action
    // show together.
    if (!m_NewSurveyIDs.empty()) AddNewSurveys();
    if (!m_NewPointObsRows.empty()) AddNewOccupations();
    if (!m_FlagSatellites.empty()) RefreshFlaggedSatellites();
}

void CTimelineSS::EmptyQueues()
{
    // Drops the pending work without doing it; -1 stands for no survey.
    m_NewSurveyIDs.clear();
    m_NewPointObsRows.clear();
    m_FlagSatellites.clear();
    m_nFlagSurveyID = -1;
}

void CTimelineSS::AddNewSurveys()
{
    // Without a data group there is nothing to add the files to; the queue is still emptied at the
    // end.
    if (m_pDataGroup) {
        const bool shown = IsShown();
        double first = timeline_sync::kNoStart, last = 0;
        tCDBRS cdb;
        cdb.OpenTable(3);
        for (long id : m_NewSurveyIDs) {
            // A row appended during the action may be gone again by its end; such an id is
            // skipped.
            if (!cdb.SeekByHandle(id)) continue;
            Cdsurvobj* survey = m_pDataGroup->AddSurveyFromKodrin(cdb, client_.get());
            if (!survey) continue;
            if (shown) {
                // The document takes the new file and its times widen the range to zoom to; with
                // nothing drawn, the file's data is indexed directly instead.
                m_pDocument->AddSurvey(survey);
                first = std::min(first, survey->GetStartTime(0));
                last = std::max(last, survey->GetStopTime(0));
            } else {
                m_RecordIndex.AddSurveyData(survey);
            }
        }
        cdb.Close();
        // Zooms only when a new file ends more than a day after the document's start time. With a
        // start of 1,000,000, an end of 1,086,401 zooms and 1,086,400 does not. The range covers
        // the new files only, from the earliest start to the latest stop.
        if (shown && last > m_pDocument->m_StartTime + timeline_sync::kDay) m_pDocument->ZoomToRange(first, last);
    }
    m_NewSurveyIDs.clear();
}

void CTimelineSS::AddNewOccupations()
{
    // The queue is taken over whole before the work starts, so a row queued meanwhile waits for
    // the next round. A moved-from vector has no guaranteed content, hence the explicit clear.
    const std::vector<tPointObsTbl> rows = std::move(m_NewPointObsRows);
    m_NewPointObsRows.clear();
    const bool shown = IsShown();
    std::vector<Cvsurvobj*> redraw;
    for (const tPointObsTbl& row : rows) {
        RecordIndexEntry entry;
        if (!m_RecordIndex.Lookup(CRecordIndex::kCDB, row.CDBID, entry) || !entry.data) continue;
        tSegmentRS segments;
        segments.OpenByHandle(row.SegmentID);
        segments.MoveFirst();
        const bool found = !segments.IsEOF();
        // Copied out because the recordset is closed before the segment is used; at the end of the
        // records the copy is discarded by the test below.
        const tSegmentTbl segment = segments.RowData();
        segments.Close();
        if (!found) continue;
        auto* survey = static_cast<Cdsurvobj*>(entry.data);
        // The segment's occupation is there already (its rows came in one by one).
        RecordIndexEntry known;
        // Several observations can name the same segment. The first one builds and indexes the
        // occupation, and the later ones find it here and are skipped.
        if (m_RecordIndex.Lookup(CRecordIndex::kSegment, segment.SegmentID, known)) continue;
        Cdoccobj* occ = survey->AddOccupationFromKodrin(segment, &row);
        if (!occ) continue;
        if (shown && entry.object) {
            auto* drawn = static_cast<Cvsurvobj*>(entry.object);
            auto* object = new Cvoccobj(drawn, occ, m_pDocument, drawn->GetOccBaseY());
            // Inserted by start time, since InsertInStartOrder relies on the list already being in
            // that order.
            timeline_sync::InsertInStartOrder(drawn->m_occs, object);
            if (object->m_pStation) object->m_pStation->CreateBaselines();
            m_RecordIndex.AddOccupationObject(object);
            // A file that gains several occupations is listed once and repainted once, after the
            // loop.
            if (std::find(redraw.begin(), redraw.end(), drawn) == redraw.end()) redraw.push_back(drawn);
        } else {
            // Indexed with or without a station, so that its deletion finds it later.
            m_RecordIndex.AddOccupationData(occ);
        }
    }
    for (Cvsurvobj* survey : redraw) survey->Invalidate(kInvBoth, -1, -1);
}

void CTimelineSS::RefreshFlaggedSatellites()
{
    RecordIndexEntry entry;
    // The satellites are refreshed on the file named by m_nFlagSurveyID. If that file has left the
    // index there is nothing to redraw, and the queue is just emptied.
    if (m_RecordIndex.Lookup(CRecordIndex::kCDB, m_nFlagSurveyID, entry)) {
        if (IsShown() && !m_pDocument->m_bEditing && entry.object) {
            auto* survey = static_cast<Cvsurvobj*>(entry.object);
            for (int prn : m_FlagSatellites) {
                Cvsvrowobj* sv = survey->FindSvRowByPrn(prn);
                if (!sv) continue;
                for (POSITION pos = sv->m_spans.GetHeadPosition(); pos;) {
                    auto* span = static_cast<Cvgpsobj*>(sv->m_spans.GetNext(pos));
                    // The data reads its rows again before the span works out its extent from it;
                    // the other way round the span would keep its old extent.
                    if (span->m_pGps) span->m_pGps->RefreshData();
                    span->UpdateExtent();
                }
                sv->Invalidate(kInvMain, -1, -1);
            }
        }
        m_nFlagSurveyID = -1;
    }
    m_FlagSatellites.clear();
}

void CTimelineSS::UpdateSelections()
{
    // With an empty index no segment could be found, so the present selection is left untouched.
    if (!m_pDocument || m_RecordIndex.GetCount() == 0) return;
    // The flag marks a selection event that the timeline caused itself. It is used up by that one
    // event, so the next change from elsewhere is followed again.
    if (m_pDocument->m_bOwnSelectionChange) {
        m_pDocument->m_bOwnSelectionChange = 0;
        return;
    }
    // The timeline's old selection goes without being written back into the project's set: that
    // would replace the selection being shown with what the timeline had selected.
    Cdgroupobj* group = m_pDocument->GetDataGroup();
    if (group) group->SuspendSelSet();
    m_pDocument->DeselectAll();
    if (group) group->ResumeSelSet(0);
    // Cleared once more after DeselectAll, so that a flag raised on the way cannot swallow the
    // next real selection event.
    m_pDocument->m_bOwnSelectionChange = 0;
    tSelectionSet* set = client_ ? client_->TheSelectionSet() : nullptr;
    if (!set) return;
    const int n = static_cast<int>(set->Count());
    int c = 0;
    auto select = [&](long segmentId) {
        RecordIndexEntry entry;
        if (!m_RecordIndex.Lookup(CRecordIndex::kSegment, segmentId, entry) || !entry.object) return;
        // The first argument is 0 only for the first occupation of a set with a single record. One
        // point with three occupations gives 0, 1, 1; a set of two records gives 1 from the start.
        entry.object->Select(c > 0 || n > 1 ? 1 : 0, 1);
        ++c;
    };
    auto selectRows = [&](const char* sql) {
        tPointObsRS rs;
        rs.Open(sql, 3, 1, 1);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) select(rs.RowData().SegmentID);
        rs.Close();
    };
    // Both queries read the same TempID table, so each save must stand directly before its own
    // query.
    set->SaveToTemporaryIDTable(ttPoint);
    selectRows(timeline_sync::kPointObsOfPoints);
    set->SaveToTemporaryIDTable(ttPointObsPair);
    selectRows(timeline_sync::kPointObsOfPairs);
    tPointObsRS observations;
    observations.OpenTable(3);
    // Points and pairs were handled by the queries above; here observations and segments follow.
    // An observation is first turned into its segment, since that is the key of the index.
    for (std::uint32_t k = 0; k < set->Count(); ++k) {
        const tRecordHandle handle = (*set)[k];
        const tTableType type = handle.TableType();
        if (type == ttPointObs) {
            if (observations.SeekByHandle(handle.recordID)) select(observations.RowData().SegmentID);
        } else if (type == ttSegment) {
            select(handle.recordID);
        }
    }
    observations.Close();
}

int CTimelineSS::UpdateSelectSet(tSelectionSet& set)
{
    int added = 0;
    if (IsShown()) {
        // The argument 1 starts the walk over the selected objects and 0 continues it; selected
        // objects other than occupations are passed over.
        for (Cviewobj* object = m_pDocument->GetNextSelected(1); object; object = m_pDocument->GetNextSelected(0)) {
            if (object->m_nKind != kVoOccupation) continue;
            auto* occ = static_cast<Cvoccobj*>(object);
            if (!occ->m_pOcc) continue;
            // The set takes the id of the observation behind the occupation, because the queries
            // below work on observations.
            set.Add(0, tRecordHandle(ttPointObs, occ->m_pOcc->GetObsData()->id));
            added = 1;
        }
    } else {
        auto addRows = [&](const char* sql) {
            tPointObsRS rs;
            // The rows come from the temporary table and not from the set, so adding to the set
            // does not disturb the loop.
            rs.Open(sql, 3, 1, 1);
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                set.Add(0, tRecordHandle(ttPointObs, rs.RowData().PointObservationID));
                added = 1;
            }
            rs.Close();
        };
        set.SaveToTemporaryIDTable(ttPoint);
        addRows(timeline_sync::kPointObsOfPoints);
        set.SaveToTemporaryIDTable(ttPointObsPair);
        addRows(timeline_sync::kPointObsOfPairs);
    }
    KodrinDatabase* db = client_ ? client_->Database() : nullptr;
    // Without a database the pairs cannot be looked up; the observations added so far still count.
    if (!db) return added;
    // Saved after the additions above, so that the new observations take part in the search for
    // pairs. TempID2 is then emptied before it is filled from this list.
    set.SaveToTemporaryIDTable(ttPointObs);
    db->ExecuteOrRaise(timeline_sync::kEmptyTempID2);
    db->ExecuteOrRaise(timeline_sync::kType4Observations);
    KodrinRecordset count = db->OpenRecordsetOrRaise(timeline_sync::kCountTempID2, 3, 1, 1);
    // The count query normally gives one row; an empty result is read as none.
    const long type4 = count.GetEOF() ? 0 : count.GetLongField(0);
    count.Close();
    // With no type-4 observation in the set, no pair can match and the join is spared.
    if (type4 < 1) return added;
    tPointObsPairRS pairs;
    pairs.Open(timeline_sync::kPairsOfType4, 3, 1, 1);
    for (pairs.MoveFirst(); !pairs.IsEOF(); pairs.MoveNext()) {
        // Both ends of such a pair are already in the set as observations; this adds the pair
        // itself.
        set.Add(0, tRecordHandle(ttPointObsPair, pairs.RowData().PointObsPairID));
        added = 1;
    }
    pairs.Close();
    return added;
}
