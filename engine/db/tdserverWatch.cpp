// What the project server does while a project is open: the change watcher and the
// recompute-needed flag, the project coordinate system, the current selection, the secondary
// transformer, and the two undoable commands it records.
#include "engine/db/tdserver.h"

#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tStream.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tCSIBManager.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tRecompute.h"
#include "engine/settings/tUndoManager.h"
#include "platform/win/Messages.h"

#include <cstring>
#include <string>

namespace {

// Kept per process, not per server object, since SetMainWindow is static. While it is null,
// SetProjection skips its window message.
HWND g_serverMainWindow = nullptr;

// Equal stored bytes, field by field (padding between fields plays no part).
template <class T, class... M>
bool serverFieldsEqual(const T& a, const T& b, M T::*... members)
{
    // The fold stops at the first differing member. The test is on bytes, not values: 0.0 and -0.0
    // count as different, while two NaNs with the same bits count as equal.
    return (... && (std::memcmp(&(a.*members), &(b.*members), sizeof(a.*members)) == 0));
}

// The rows compared without their masked columns: an edit that changes only those never asks
// for a recompute.
bool serverSameAzimuth(const tAzimuthTbl& a, const tAzimuthTbl& b)
{
    using T = tAzimuthTbl;
    // Only the columns listed here can make an edit of an azimuth row ask for a recompute. A
    // column added to the row has to be added here too, or edits to it go unnoticed by OnChange.
    return serverFieldsEqual(a, b, &T::AzimuthID, &T::FromPointID, &T::ToPointID, &T::Azimuth, &T::AzimuthType,
                             &T::Quality, &T::SourceReferenceID, &T::VarianceComponentGroupID,
                             &T::TransformationParameterGroupID, &T::ObservationStatus, &T::ObservationUsage,
                             &T::fAdjustmentEnabled, &T::fUserReversed);
}

bool serverSameLevelRun(const tLevelRunTbl& a, const tLevelRunTbl& b)
{
    using T = tLevelRunTbl;
    return serverFieldsEqual(a, b, &T::LevelRunID, &T::FromPointID, &T::ToPointID, &T::DeltaElevation,
                             &T::NumberOfTurns, &T::Distance, &T::BacksightDistance, &T::ForesightDistance,
                             &T::SourceReferenceID, &T::VarianceComponentGroupID,
                             &T::TransformationParameterGroupID, &T::ObservationStatus, &T::ObservationUsage,
                             &T::fAdjustmentEnabled, &T::fUserReversed);
}

bool serverSameTerrestrial(const tTerrestrialObservationTbl& a, const tTerrestrialObservationTbl& b)
{
    using T = tTerrestrialObservationTbl;
    // AngleStdError and DistanceStdError columns and ObservationCode1 are left out. Changing
    // DistanceStdError from 0.002 to 0.003 leaves the rows equal; changing Distance from 10 to 11
    // does not.
    return serverFieldsEqual(a, b, &T::TerrestrialObservationID, &T::TerrestrialSetupID, &T::TargetSetupID,
                             &T::SourceReferenceID, &T::VarianceComponentGroupID,
                             &T::TransformationParameterGroupID, &T::Time, &T::HorizontalAngle, &T::VerticalAngle,
                             &T::Distance, &T::Quality, &T::ObservationStatus, &T::ObservationUsage,
                             &T::ObservationCode2, &T::ObservationValue1, &T::ObservationValue2,
                             &T::fAdjustmentEnabled, &T::fUserReversed, &T::fObservationFlag,
                             &T::ObservationValue3, &T::SequenceNumber, &T::ObservationDistance);
}

constexpr double kServerNullReal = 1e308;

// The mask functions write into the row they are given, so OnChange passes them its own copy or
// the snapshot, not the event's row.
void serverMaskAzimuth(tAzimuthTbl& r) { r.AzimuthStandardError = kServerNullReal; }
void serverMaskLevelRun(tLevelRunTbl& r) { r.DeltaHeightStdError = kServerNullReal; }
void serverMaskTerrestrial(tTerrestrialObservationTbl& r)
{
    r.HorizontalAngleStdError = kServerNullReal;
    r.VerticalAngleStdError = kServerNullReal;
    r.DistanceStdError = kServerNullReal;
    r.ObservationCode1 = 0;
}

}  // namespace

// ---- Undoable commands

class KodrinServer::RecomputeAgent : public tUndoAgent {
public:
    // One agent serves all recompute commands of its server: RecordUndoable makes it on first use
    // and keeps it. It rebuilds a command from a stream and supplies the server pointer, which is
    // not written out.
    explicit RecomputeAgent(KodrinServer* server) : server_(server) {}
    tUndoableCommand* Create(tInputStream& in) override;
    KodrinServer* server_;
};

class KodrinServer::ProjectionAgent : public tUndoAgent {
public:
    explicit ProjectionAgent(KodrinServer* server) : server_(server) {}
    tUndoableCommand* Create(tInputStream& in) override;
    KodrinServer* server_;
};

namespace {

// Holds the value that was stored, and Execute stores the opposite. After RecomputeNeeded(1) the
// command holds 1, so executing it calls RecomputeNeeded(0) and clears the indicator; its inverse
// holds 0 and sets the flag again.
class tServerRecomputeCommand : public tUndoableCommand {
public:
    tServerRecomputeCommand(KodrinServer::RecomputeAgentAccess agent, std::int32_t value)
        : tUndoableCommand(agent.agent), server_(agent.server), value_(value)
    {
    }
    void Write(tOutputStream& out) const override
    {
        // The base part goes first, then the value. RecomputeAgent::Create reads the value alone,
        // so the two must change together.
        tUndoableCommand::Write(out);
        out.WriteLong(value_);
    }
    void Execute() override { server_->RecomputeNeeded(!value_); }
    tUndoableCommand* Clone() const override { return new tServerRecomputeCommand(*this); }
    tUndoableCommand* Inverse() const override
    {
        auto* c = new tServerRecomputeCommand(*this);
        c->value_ = !value_;
        return c;
    }
    std::int32_t Value() const { return value_; }

private:
    KodrinServer* server_;
    std::int32_t value_;
};

// Holds a pair of coordinate system identifiers as an absolute state: Execute brings back exactly
// that pair, whatever is current at the time.
class tServerProjectionCommand : public tUndoableCommand {
public:
    tServerProjectionCommand(KodrinServer::RecomputeAgentAccess agent, std::int32_t baseID, std::int32_t calibratedID)
        : tUndoableCommand(agent.agent), server_(agent.server), baseID_(baseID), calibratedID_(calibratedID)
    {
    }
    void Write(tOutputStream& out) const override
    {
        // ProjectionAgent::Create reads the identifiers in this same order, base first; swapping
        // them on one side would restore the wrong systems.
        tUndoableCommand::Write(out);
        out.WriteLong(baseID_);
        out.WriteLong(calibratedID_);
    }
    void Execute() override { server_->RestoreProjection(baseID_, calibratedID_); }
    tUndoableCommand* Clone() const override { return new tServerProjectionCommand(*this); }
    // A plain copy is enough, because SetProjection records one command with the pair before the
    // change and one with the pair after it. Which of the two runs last decides the direction.
    tUndoableCommand* Inverse() const override { return new tServerProjectionCommand(*this); }

private:
    KodrinServer* server_;
    std::int32_t baseID_;
    std::int32_t calibratedID_;
};

}  // namespace

tUndoableCommand* KodrinServer::RecomputeAgent::Create(tInputStream& in)
{
    std::int32_t value = 0;
    in >> value;
    return new tServerRecomputeCommand({this, server_}, value);
}

tUndoableCommand* KodrinServer::ProjectionAgent::Create(tInputStream& in)
{
    std::int32_t baseID = 0, calibratedID = 0;
    in >> baseID >> calibratedID;
    return new tServerProjectionCommand({this, server_}, baseID, calibratedID);
}

// Builds the command for either kind of change and hands it to the undo manager. For a recompute,
// first is the new flag value and second is unused; for a projection they are the base and
// calibrated identifiers.
void KodrinServer::RecordUndoable(bool projection, long first, long second)
{
    if (!undoManager_)
        return;
    tCommandActionType type = 0;
    // Nothing is recorded outside an action, nor inside one whose type is 0; the change itself
    // still takes place in the callers.
    if (!undoManager_->ActionInProgress(type) || type == 0)
        return;
    tUndoableCommand* command = nullptr;
    if (projection) {
        if (!projectionAgent_)
            projectionAgent_ = new ProjectionAgent(this);
        command = new tServerProjectionCommand({projectionAgent_, this}, static_cast<std::int32_t>(first),
                                               static_cast<std::int32_t>(second));
    } else {
        if (!recomputeAgent_)
            recomputeAgent_ = new RecomputeAgent(this);
        command = new tServerRecomputeCommand({recomputeAgent_, this}, static_cast<std::int32_t>(first));
    }
    undoManager_->UserDefinedCommand(command);
    delete command;   // not taken: still ours
}

// ---- Recompute needed and the change watcher

void KodrinServer::RecomputeNeeded(int value)
{
    // Stored before anything else, so that change events arriving from here on leave OnChange at
    // its first test.
    recomputeNeeded_ = value;
    RecordUndoable(false, value, 0);
    if (value)
        Kodrin::ShowStatusIndicator(2, 2028, tString(LoadStr(61230)), 145);
    else
        Kodrin::ClearStatusIndicator(2);
}

void KodrinServer::Subscribe()
{
    // Keeps a repeated call from registering the same watchers twice; Unsubscribe tests the same
    // flag and has to pass the same pairs of object and function.
    if (subscribed_)
        return;
    crudPublisher_.Subscribe(this, &KodrinServer::ChangeWatcher);
    systemEventPublisher_.Subscribe(this, &ProjectionWatcher);
    subscribed_ = 1;
}

void KodrinServer::Unsubscribe()
{
    if (!subscribed_)
        return;
    crudPublisher_.Unsubscribe(this, &KodrinServer::ChangeWatcher);
    systemEventPublisher_.Unsubscribe(this, &ProjectionWatcher);
    subscribed_ = 0;
}

void KodrinServer::ChangeWatcher(void* server, tCRUDEvent* event)
{
    // The void pointer must be the KodrinServer pointer that Subscribe registered, since the cast
    // back does not check it.
    static_cast<KodrinServer*>(server)->OnChange(event);
}

// Decides whether a change to the open project calls for a recompute. Appends, deletes and most
// edits are looked up in the watched tables; edits of azimuth, terrestrial and level run rows are
// compared with a snapshot taken before the edit.
void KodrinServer::OnChange(tCRUDEvent* event)
{
    // Once the flag is set there is nothing more to find out, so neither snapshots nor comparisons
    // are made until it is cleared.
    if (recomputeNeeded_ || tRecomputeBlocker::Blocked() || !undoManager_)
        return;
    tCommandActionType type = 0;
    // Unlike RecordUndoable, this accepts an action of type 0: the flag is then set without an
    // undoable command.
    if (!undoManager_->ActionInProgress(type))
        return;
    const long table = event->TableID();
    switch (event->Kind()) {
    case eBeforeEdit: {
        void* row = nullptr;
        // Row() is asked for only after the table matches, which spares other tables a row read on
        // demand. There is one snapshot per table, so the after-edit event must follow its own
        // before-edit event.
        if (table == azimuthTableID_ && (row = event->Row()))
            std::memcpy(static_cast<void*>(&azimuthSnapshot_), row, sizeof azimuthSnapshot_);
        else if (table == terrestrialTableID_ && (row = event->Row()))
            std::memcpy(static_cast<void*>(&terrestrialSnapshot_), row, sizeof terrestrialSnapshot_);
        else if (table == levelRunTableID_ && (row = event->Row()))
            std::memcpy(static_cast<void*>(&levelRunSnapshot_), row, sizeof levelRunSnapshot_);
        return;
    }
    case eAfterEdit:
        if (table == azimuthTableID_ || table == terrestrialTableID_ || table == levelRunTableID_) {
            void* row = event->Row();
            if (!row)
                return;
            bool same = true;
            if (table == azimuthTableID_) {
                tAzimuthTbl copy;
                // Copied because the masking below would otherwise alter the row that other
                // subscribers of the event may see. The snapshot can be masked in place, as the
                // next before-edit copy overwrites it.
                std::memcpy(static_cast<void*>(&copy), row, sizeof copy);
                serverMaskAzimuth(copy);
                serverMaskAzimuth(azimuthSnapshot_);
                same = serverSameAzimuth(copy, azimuthSnapshot_);
            } else if (table == terrestrialTableID_) {
                tTerrestrialObservationTbl copy;
                std::memcpy(static_cast<void*>(&copy), row, sizeof copy);
                serverMaskTerrestrial(copy);
                serverMaskTerrestrial(terrestrialSnapshot_);
                same = serverSameTerrestrial(copy, terrestrialSnapshot_);
            } else {
                tLevelRunTbl copy;
                std::memcpy(static_cast<void*>(&copy), row, sizeof copy);
                serverMaskLevelRun(copy);
                serverMaskLevelRun(levelRunSnapshot_);
                same = serverSameLevelRun(copy, levelRunSnapshot_);
            }
            if (!same)
                RecomputeNeeded(1);
            // The comparison is final for these three tables: an edit that changes only masked
            // columns must not reach the watched table search below.
            return;
        }
        [[fallthrough]];
    case eAfterAppend:
    case eBeforeDelete:
        // Zero entries are unfilled slots of the fixed array and match no table. Deletes are
        // judged before they happen, by table alone, without reading the row.
        for (std::int32_t id : watchedTableIDs_)
            if (id != 0 && id == table) {
                RecomputeNeeded(1);
                return;
            }
        return;
    default:
        return;
    }
}

// ---- Coordinate systems

const tTolvarWorldTransformer* KodrinServer::Projection(long recordID)
{
    return csibManager_ ? csibManager_->Projection(recordID) : nullptr;
}

void KodrinServer::SetMainWindow(HWND window)
{
    g_serverMainWindow = window;
}

HWND KodrinServer::MainWindow()
{
    return g_serverMainWindow;
}

void KodrinServer::SetProjection(const tTolvarWorldTransformer* transformer, long, bool keepNetwork)
{
    if (!csibManager_ || !transformer)
        return;
    // The identifiers are read before Store replaces the system. If the pair goes from (3, 5) to
    // (4, 5), the commands recorded are (3, 5) here and (4, 5) after the store.
    long baseID = 0, calibratedID = 0;
    csibManager_->Identifiers(baseID, calibratedID);
    RecordUndoable(true, baseID, calibratedID);

    csibManager_->Store(*transformer, 1);

    // SendMessage returns only after the window has handled the message, so the new system must
    // already be stored. IsWindow covers a window destroyed since SetMainWindow.
    if (g_serverMainWindow && IsWindow(g_serverMainWindow))
        SendMessage(g_serverMainWindow, RegisterWindowMessage("Lumaric_ProjectionOriginUpdater"), 0, 0);

    csibManager_->Identifiers(baseID, calibratedID);
    RecordUndoable(true, baseID, calibratedID);

    // The event points at this local, so subscribers may read the flag only while the event is
    // being published.
    bool keep = keepNetwork;
    tSystemEvent event;
    event.code = seProjectionChanged;
    event.data = &keep;
    PublishSystemEvent(&event);
}

void KodrinServer::RestoreProjection(long baseID, long calibratedID)
{
    if (!csibManager_)
        return;
    // Stays in force through both the load and the store in SetProjection, and is lifted whether
    // or not LoadAll succeeds.
    csibManager_->SuppressEvents(1);
    if (csibManager_->LoadAll(baseID, calibratedID)) {
        // The manager's current transformer is copied: storing replaces the entry it lives in.
        const tTolvarWorldTransformer* current = csibManager_->Projection(-1);
        if (current) {
            tTolvarWorldTransformer copy(*current);
            SetProjection(&copy, -1, true);
        }
    }
    csibManager_->SuppressEvents(0);
}

// ---- Selection

void KodrinServer::TheSelectionSet(tSelectionSet& set, int flags)
{
    if (!selectionSet_)
        selectionSet_ = new tSelectionSet;
    // An equal selection returns before any filtering or event. An empty set does not take this
    // exit, so clearing an already empty selection still publishes both events.
    if (set.Count() != 0 && set == *selectionSet_)
        return;
    // Counted before filtering: 60 new and 41 current records make 101 and show the wait cursor,
    // 100 do not. The result is kept so that the end call matches the begin call.
    const bool wait = set.Count() + selectionSet_->Count() > 100;
    if (wait)
        BeginWaitCursor();
    // The filters work on the caller's set itself, so the caller finds it reduced afterwards.
    if (!(flags & 1))
        set.RemoveInvalidRecords();
    if (!(flags & 2))
        set.RemoveUnselectableRecords();
    if (!(flags & 4))
        set.RemoveDuplicates();

    // At this point subscribers get the filtered incoming set as data, while TheSelectionSet()
    // still returns the old selection.
    tSystemEvent changing;
    changing.code = seSelectionChanging;
    changing.data = &set;
    PublishSystemEvent(&changing);

    *selectionSet_ = set;
    changeFlags_ |= 1;

    tString status;
    const std::uint32_t count = selectionSet_->Count();
    if (count == 0) {
        status = LoadStr(1128);
    } else if (count == 1) {
        const tRecordHandle handle = (*selectionSet_)[0];
        tTableQuery* query = TableQuery();
        tPacketUtility* packets = PacketUtility();
        if (query)
            status = query->TableCaption(handle.viewID);
        // The separator is added even without a table query, so the text then starts with it.
        status += " : ";
        if (packets)
            status += packets->Summary(handle, nullptr);
    } else {
        status = Format(LoadStr(1129), std::to_string(count).c_str());
    }

    tSystemEvent changed;
    changed.code = seSelectionChanged;
    changed.data = selectionSet_;
    PublishSystemEvent(&changed);
    Kodrin::StatusBarMessage(status);
    if (wait)
        EndWaitCursor();
}

// ---- Secondary transformer

void KodrinServer::SetPendingSecondaryTransformer(tSecondaryTransformer* transformer)
{
    // The server owns the transformer and deletes the one it replaces; passing the same pointer
    // again must not delete it.
    if (transformer != secondaryTransformer_)
        delete secondaryTransformer_;
    secondaryTransformer_ = transformer;
    // A new transformer starts disabled: GetSecondaryTransformer answers null until
    // EnableSecondaryTransformer(1), while the pending getter already returns it.
    secondaryDisabled_ = 1;
}

void KodrinServer::ClearSecondaryTransformer()
{
    // The disabled flag is left as it is; with the pointer null, both getters answer null either
    // way.
    delete secondaryTransformer_;
    secondaryTransformer_ = nullptr;
}
