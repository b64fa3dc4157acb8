// The engine's notifications to the desktop's main window while a run is active: its progress,
// its messages and state, the solutions it hands over and its questions about the project.
#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/interface/ferrixerr.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline/pairing/baselist.h"
#include "baseline/readers/tGPSWeekTime.h"
#include "baseline/results/tProcessingQueries.h"
#include "baseline/shell/procsess.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tProcessingDialog.h"
#include "baseline/shell/tProcessingLog.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/base/tValueTypes.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Atom.h"
#include "platform/win/Messages.h"
#include "platform/win/UiThread.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ferrix_notify {

// Values from 1e300 up stand for a time that is not set and give a zeroed GpsTime instead of being
// converted.
GpsTime FromSeconds(double seconds)
{
    GpsTime t{};
    if (seconds >= 1e300) return t;
    const tGPSWeekTime w = tGPSWeekTime::FromTotalSeconds(seconds);
    t.week = static_cast<std::int16_t>(w.Week());
    t.seconds = w.Seconds();
    return t;
}

// The buffer has one byte more than size for the terminating zero that GlobalGetAtomName writes.
// The call returns 0 on failure, which gives an empty text. The atom is left alone; deleting it is
// the caller's task.
std::string AtomText(ATOM atom, int size)
{
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    const unsigned n = GlobalGetAtomName(atom, text.data(), size + 1);
    text.resize(std::min<std::size_t>(n, static_cast<std::size_t>(size)));
    return text;
}

void FillPoint(QueryPointFields& out, tZorPointRS& points)
{
    points.MoveFirst();
    // With no row found the output keeps what it held on entry, and the queries that call this
    // still answer 1.
    if (points.IsEOF()) return;
    const tZorPointTbl& p = points.RowData();
    out.id = p.PointID;
    out.flags = 0;
    // Clearing the fields and copying one byte less than their size keeps them terminated; longer
    // texts are cut.
    std::memset(out.name, 0, sizeof out.name);
    std::memset(out.description, 0, sizeof out.description);
    std::memset(out.code, 0, sizeof out.code);
    std::strncpy(out.name, p.Name, sizeof out.name - 1);
    std::strncpy(out.description, p.Description, sizeof out.description - 1);
    std::strncpy(out.code, p.FeatureCode, sizeof out.code - 1);
    tLLH llh{};
    tTableQuery query;
    if (query.WGSLocation(p.PointID, llh)) {
        constexpr double kDegrees = 57.29577951308232;
        // Stored angles are in radians: 0.5 becomes about 28.65 degrees. An unset value is passed
        // on as it is, because multiplying a number near 1e308 would overflow to infinity and lose
        // the mark.
        out.latitude = llh.Latitude() >= 1e300 ? llh.Latitude() : llh.Latitude() * kDegrees;
        out.longitude = llh.Longitude() >= 1e300 ? llh.Longitude() : llh.Longitude() * kDegrees;
        out.height = llh.Height();
    } else {
        // 1e308 lies above the 1e300 limit used for unset values, so it marks all three
        // coordinates as unknown.
        out.latitude = out.longitude = out.height = 1e308;
    }
    // The rank is raised to at least 88: 40 becomes 88, while 120 stays 120.
    out.positionKind = static_cast<std::int16_t>(std::max(88, EngineRank(points)));
}

// The first integer of the block names the question and so decides the layout of the rest. The
// answer is written into the same block; the return value is 1 if the question was answered and 0
// if the row was not found or the question is unknown.
LRESULT Query(tProcessingSession& session, std::int32_t* block)
{
    switch (block[0]) {
    case 1: {
        auto* q = reinterpret_cast<QueryFile*>(block);
        tCDBRS files;
        files.Open(nullptr, 3, 3, 512);
        if (files.SeekByHandle(q->key) != 1) {
            files.Close();
            return 0;
        }
        // The row is copied because the recordset is closed before its fields are used.
        const tCDBTbl f = files.RowData();
        files.Close();
        q->flags = 0x108000;
        q->start = FromSeconds(f.StartTime);
        q->end = FromSeconds(f.StopTime);
        q->family = 0;
        q->interval = f.DataValue1;
        q->option1 = f.fDataFlag1, q->option2 = f.fDataFlag2, q->option3 = f.fDataFlag3;
        std::memset(q->receiver, 0, sizeof q->receiver);
        tGPSEquipmentInfoRS equipment;
        equipment.Open(nullptr, 3, 3, 512);
        // If the equipment is not found, the family stays 0 and the receiver text stays blank, but
        // the query still succeeds.
        if (equipment.SeekByHandle(f.GPSReceiverEquipmentID) == 1) {
            q->family = equipment.RowData().Type;
            // The receiver's own text is its serial number, as the user may have corrected it on
            // import: the engine keeps it in the file's receiver record, which the reports read
            // as the serial. (The type's name follows from the family.)
            std::strncpy(q->receiver, equipment.RowData().SerialName, 40);
        }
        equipment.Close();
        return 1;
    }
    case 2: {
        auto* q = reinterpret_cast<QueryOccupation*>(block);
        tSegmentRS segments;
        segments.Open(nullptr, 3, 3, 512);
        if (segments.SeekByHandle(q->id) != 1) {
            segments.Close();
            return 0;
        }
        const tSegmentTbl s = segments.RowData();
        segments.Close();
        q->times[0] = FromSeconds(s.StartTime);
        q->times[1] = FromSeconds(s.StopTime);
        q->times[2] = FromSeconds(s.EditStartTime);
        q->times[3] = FromSeconds(s.EditStopTime);
        // The values added from here on occupy separate bits, so adding them equals setting them.
        // Segment type 4 gives 0x30004 + 0x2048 = 0x3204C, and a missing antenna setup makes that
        // 0x3204E.
        std::uint32_t flags = 0x30004;
        switch (s.SegmentType) {
        case 1: flags += 0x100; break;
        case 2: flags += 0x200; break;
        case 3: flags += 0x800; break;
        case 4: flags += 0x08 + 0x2000 + 0x40; break;
        case 5: flags += 0x08 + 0x2000; break;
        default: break;
        }
        // The antenna is reached in steps: the segment's first occupation, that occupation's setup
        // ID, then the setup row. Any step may come up empty.
        const long occupation = FirstOccupationOfSegment(s.SegmentID);
        long setupID = 0;
        if (occupation) {
            tPointObsRS obs;
            obs.OpenByHandle(occupation);
            obs.MoveFirst();
            if (!obs.IsEOF()) setupID = obs.RowData().AntennaSetupID;
            obs.Close();
        }
        bool found = false;
        if (occupation) {
            tAntennaSetupRS setups;
            setups.Open(nullptr, 3, 3, 512);
            if (setupID && setups.SeekByHandle(setupID) == 1) {
                const tAntennaSetupTbl& a = setups.RowData();
                q->antennaHeight = a.AntennaHeight;
                q->method = static_cast<std::int8_t>(a.AntennaMethodID);
                q->antennaType = static_cast<std::int16_t>(a.AntennaType);
                found = true;
            }
            setups.Close();
        }
        // Height, method and type are written only when a setup was found; this bit tells the
        // engine that they were not filled in.
        if (!found) flags += 0x02;
        q->flags = flags;
        return 1;
    }
    case 3: {
        auto* q = reinterpret_cast<QueryPointOfOccupation*>(block);
        tZorPointRS points;
        // The point is found through the observation that joins it to the segment, so the
        // occupation in the block is used as a segment ID.
        const _variant_t value(static_cast<long>(q->occupation));
        points.OpenWithValues("SELECT [Point].* FROM Point INNER JOIN ([Point Obs] INNER JOIN Segment ON [Point Obs].[Segment "
                              "ID] = Segment.SegmentID) ON Point.PointID = [Point Obs].PointID WHERE SegmentID = ?",
                              1, &value);
        FillPoint(q->point, points);
        points.Close();
        return 1;
    }
    case 4: {
        auto* q = reinterpret_cast<DbList*>(block);
        tSegmentRS segments;
        const _variant_t value(static_cast<long>(q->owner));
        segments.OpenWithValues("SELECT * FROM [Segment] WHERE ([CDBID]=?)", 1, &value);
        std::int32_t n = 0;
        for (segments.MoveFirst(); !segments.IsEOF(); segments.MoveNext()) {
            // Serves two calls. Without an array only the number of segments is returned in count;
            // with one, at most count IDs are written. Five segments and room for three fill three
            // entries and leave count at 3.
            if (q->ids && n < q->count) q->ids[n] = segments.RowData().SegmentID;
            ++n;
        }
        segments.Close();
        if (!q->ids) q->count = n;
        q->position = 0;
        return 1;
    }
    case 5: {
        auto* q = reinterpret_cast<QueryPoint*>(block);
        tZorPointRS points;
        // An ID of 1 or more decides the search. Otherwise the name is used, or the code if the
        // name is empty, and either is matched against the Name column.
        if (q->point.id >= 1) {
            const _variant_t value(static_cast<long>(q->point.id));
            points.OpenWithValues("SELECT * FROM Point WHERE PointID = ?", 1, &value);
        } else {
            char name[22] = {};
            // Copying 21 characters into the 22 zeroed bytes leaves the last one as terminator.
            std::strncpy(name, q->point.name[0] ? q->point.name : q->point.code, 21);
            if (name[0]) {
                const _variant_t value(name);
                points.OpenWithValues("SELECT * FROM Point WHERE Name = ?", 1, &value);
            } else {
                // With neither ID nor text, ID 0 is queried so that FillPoint still gets an open
                // recordset.
                const _variant_t value(0L);
                points.OpenWithValues("SELECT * FROM Point WHERE PointID = ?", 1, &value);
            }
        }
        FillPoint(q->point, points);
        points.Close();
        return 1;
    }
    case 7: {
        // Elements 1 and 2 are segment IDs, and element 3 receives 1 if the session has a baseline
        // between their first occupations. The direction reported in reversed is not used.
        const long a = FirstOccupationOfSegment(block[1]);
        const long b = FirstOccupationOfSegment(block[2]);
        int reversed = 0;
        block[3] = session.baselines.FindByEnds(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), reversed) >= 0 ? 1 : 0;
        return 1;
    }
    default:
        return 0;
    }
}

// Replaces the first occurrence only; a text without the mark comes back unchanged.
tString Insert(tString text, const char* mark, const std::string& value)
{
    std::string s = text.str();
    const std::size_t at = s.find(mark);
    if (at != std::string::npos) s.replace(at, std::strlen(mark), value);
    return tString(s);
}

// Posted, not sent, so the command runs from the message loop and not inside the notification
// being handled. Without a host window it is dropped.
void PostCommand(unsigned command)
{
    if (HWND window = tProcessingSession::HostWindow()) PostMessage(window, WM_COMMAND, command, 0);
}

}  // namespace ferrix_notify

// Returns 0 for a message that is not the engine's and 1 for one dealt with here; result carries
// the value for the sender. wParam is the kind of notification and decides whether lParam is a
// code, a pair of words or a pointer.
int tFerrixSubSystem::OnRegisteredMessage(long& result, unsigned message, unsigned long wParam, long lParam)
{
    using namespace ferrix_notify;
    tFerrixLibraryState& library = tFerrixLibraryState::Get();
    // The test for 0 keeps a notification number that has not been set from matching.
    if (message == 0 || message != library.notifyMessage) return 0;
    tProcessingSession* session = library.session;
    // Kinds 2 and 3 pack an atom into the low word and a number into the high word: 0x0032C001 is
    // atom 0xC001 with 50. For kinds 5 and 7 lParam is a pointer and these two values mean
    // nothing.
    const auto atom = static_cast<ATOM>(static_cast<unsigned long>(lParam) & 0xFFFF);
    const unsigned high = static_cast<unsigned>((static_cast<unsigned long>(lParam) >> 16) & 0xFFFF);
    if (!session || session->closing) {
        // Nobody waits for the run: what it hands over is freed, its atoms deleted and its
        // questions answered "no".
        if (wParam == 5) ferrix_FreeSolution(reinterpret_cast<FerrixSolution*>(lParam));
        if ((wParam == 2 || wParam == 3) && atom) GlobalDeleteAtom(atom);
        if (wParam == 7 && lParam) {
            auto* block = reinterpret_cast<std::int32_t*>(lParam);
            if (block[0] == 7) block[3] = 0;
            result = 0;
        }
        // The end of the run completes a close that was waiting for it, unless keepAtEnd holds the
        // session.
        if (wParam == 1 && session && session->closing && !session->keepAtEnd) {
            session->closing = false;
            tProcessingSession::CloseSession();
        }
        return 1;
    }
    switch (wParam) {
    case 1: {
        const long code = lParam;
        // Codes 0 and 1 are a normal end; other codes are errors and get a message with the
        // engine's text.
        if (code == 0 || code == 1) {
            session->percent = 0;
            session->statusText = tString();
            if (session->solutions == 0) {
                PrompterMessageBox(LoadStr(5120), LoadStr(5121), MB_OK);
                session->state = tProcessingSession::kStateIdle;
            } else {
                // Set by an earlier notification of kind 8, so the events are stored only if the
                // engine announced them.
                if (session->reportEvent) {
                    session->statusText = tString(LoadStr(5124));
                    session->StoreRunEvents();
                    session->statusText = tString();
                }
                session->state = tProcessingSession::kStateFinished;
                if (session->alertOnCompletion) {
                    PostCommand(33339);
                    MessageBeep(0);
                }
            }
            if (session->log) {
                session->log->Write();
                session->log->Offer();
            }
            if (session->solutions == 0) PostCommand(33337);
        } else {
            tString text(LoadStr(5122));
            text = Insert(text, "%1", std::to_string(code));
            // A null from the engine becomes an empty text here and below, since a string cannot
            // be built from a null pointer.
            const char* engineText = ferrix_ErrorMessage(static_cast<std::int32_t>(code));
            text = Insert(text, "%2", engineText ? engineText : "");
            const char* logFile = ferrix_LogFileName();
            text = Insert(text, "%3", logFile ? logFile : "");
            PrompterMessageBox(text.GetString(), LoadStr(5121), MB_OK);
            // Solutions that arrived before the error are kept: with at least one the session
            // counts as finished and can still be saved.
            session->state = session->solutions ? tProcessingSession::kStateFinished : tProcessingSession::kStateIdle;
            PostCommand(33337);
        }
        result = 0;
        return 1;
    }
    case 2:
        // Progress may come without a text, in which case the previous one stays. The receiver
        // deletes the atom after reading it, or it would remain in the system's global table.
        if (atom) {
            session->statusText = tString(AtomText(atom, 79));
            GlobalDeleteAtom(atom);
        }
        session->percent = static_cast<int>(high);
        // The indicator is redrawn only at multiples of 25: 50 refreshes it, 51 does not.
        if (session->percent % 25 == 0) RefreshIndicator();
        OnIdle(0);
        result = 0;
        return 1;
    case 3:
        if (atom) {
            const std::string text = AtomText(atom, 254);
            GlobalDeleteAtom(atom);
            // 99 marks an error and 98 a warning; a text with another number is dropped, though
            // its atom has already been deleted.
            if (high == 99) LogError(tString(text), 0);
            if (high == 98) LogWarning(tString(text), 0);
        }
        result = 0;
        return 1;
    case 4:
        return 1;
    case 5: {
        auto* solution = reinterpret_cast<FerrixSolution*>(lParam);
        if (!solution) return 1;
        // The storing state is visible to OnIdle while the solution is written. The earlier state
        // is put back afterwards, so a paused run stays paused.
        const int remembered = session->state;
        session->state = tProcessingSession::kStateStoring;
        OnIdle(0);
        try {
            // Storing comes first: if it throws, the solution is not kept in received, shown in
            // the dialog or counted.
            session->StoreSolution(*solution);
            session->received.emplace_back(*solution);
            if (session->dialog) session->dialog->AddSolution(*solution);
            // Solutions with positions count as accepted, the same test that ticks their row in
            // the list.
            if (solution->positions)
                ++session->acceptedSolutions;
            else
                ++session->otherSolutions;
            ++session->solutions;
        } catch (const std::exception&) {
            if (session->log) session->log->AddError(tString(LoadStr(58301)), 0);
        } catch (const _com_error&) {
            // The message came from the engine's thread: the failure stays here, named in the log
            // with the baseline's ends, and the run goes on.
            std::string text = LoadStr(58301);
            const std::size_t at = text.find("%1");
            std::string what = std::string(solution->firstFile) + " - " + solution->secondFile;
            if (at != std::string::npos) text.replace(at, 2, what);
            if (session->log) session->log->AddError(tString(text), 0);
        }
        // Reached after success and after either handled exception, so the engine's record is
        // released once and must not be used below.
        ferrix_FreeSolution(solution);
        if (library.todoMessage)
            if (CWnd* frame = AfxGetMainWnd()) SendMessage(frame->GetSafeHwnd(), library.todoMessage, 1, 0);
        session->state = remembered;
        OnIdle(0);
        result = 0;
        return 1;
    }
    case 6:
        // The low word is the event: 0 a baseline begun, 1 paused, 2 running again. The state
        // changes here, when the engine reports it, and not when a pause is requested.
        if ((static_cast<unsigned long>(lParam) & 0xFFFF) == 0) {
            ++session->baselinesBegun;
        } else if ((lParam & 0xFFFF) == 1) {
            session->state = tProcessingSession::kStatePaused;
        } else if ((lParam & 0xFFFF) == 2) {
            session->state = tProcessingSession::kStateRunning;
            RefreshIndicator();
        }
        OnIdle(0);
        result = 0;
        return 1;
    case 7:
        // The sender reads its answer from result, so a null block is answered with 0.
        result = lParam ? static_cast<long>(Query(*session, reinterpret_cast<std::int32_t*>(lParam))) : 0;
        return 1;
    case 8:
        // Only remembered here; the events themselves are stored when the run ends.
        session->reportEvent = 1;
        result = 0;
        return 1;
    default:
        return 1;
    }
}
