// The undo manager: recording of actions and their replay.
#include "engine/settings/tUndoManager.h"

#include "engine/base/TempHeap.h"
#include "engine/base/tStream.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tPacketRSList.h"
#include "engine/settings/tUndoCommands.h"
#include "engine/settings/tUndoRecord.h"
#include "engine/settings/tUndoStack.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"

#include <map>
#include <mutex>
#include <utility>

// ---- commands and agents

namespace {

struct tAgentTable {
    std::uint32_t next = 1;
    std::map<std::uint32_t, tUndoAgent*> agents;
};

tAgentTable& Agents()
{
    static tAgentTable table;
    return table;
}

}  // namespace

tUndoAgent::tUndoAgent() : token_(Agents().next++)
{
    if (Agents().next == 0) Agents().next = 1;
    Agents().agents[token_] = this;
}

tUndoAgent::~tUndoAgent() { Agents().agents.erase(token_); }

tUndoAgent* tUndoAgent::FromToken(std::uint32_t token)
{
    auto it = Agents().agents.find(token);
    return it == Agents().agents.end() ? nullptr : it->second;
}

void tUndoableCommand::Write(tOutputStream& out) const
{
    out.WriteLong(static_cast<std::int32_t>(agent_ ? agent_->Token() : 0));
}

void tUndoableCommand::Read(tInputStream& in)
{
    std::int32_t token = 0;
    in.ReadLong(token);
    agent_ = tUndoAgent::FromToken(static_cast<std::uint32_t>(token));
}

// ---- the manager

namespace {

KodrinServer* UndoServer() { return KodrinServer::Server(); }

ado::Connection* UndoConnection()
{
    KodrinServer* server = UndoServer();
    KodrinDatabase* db = server ? server->Database() : nullptr;
    return db && db->m_pConnection ? db->m_pConnection.get() : nullptr;
}

}  // namespace

tUndoManager::tUndoManager() : recordSets_(std::make_unique<tPacketRSList>())
{
    redo_ = std::make_unique<tSpillingUndoStack>(*this, 1);
    undo_ = std::make_unique<tSpillingUndoStack>(*this, 0);
    if (KodrinServer* server = UndoServer()) server->CRUDPublisher().Subscribe(this, &tUndoManager::OnCRUDEvent);
}

tUndoManager::~tUndoManager()
{
    if (KodrinServer* server = UndoServer()) server->CRUDPublisher().Unsubscribe(this, &tUndoManager::OnCRUDEvent);
    if (transaction_) {
        if (ado::Connection* c = UndoConnection()) {
            try {
                c->RollbackTrans();
            } catch (_com_error&) {
            }
        }
    }
    redo_.reset();
    undo_.reset();
    recordSets_.reset();
    ReleaseSettingsUndoAgents();
}

void tUndoManager::Publish(std::int32_t code)
{
    KodrinServer* server = UndoServer();
    if (!server) return;
    tSystemEvent event;
    event.code = code;
    server->PublishSystemEvent(&event);
}

void tUndoManager::BeginTransaction()
{
    ado::Connection* c = UndoConnection();
    if (!c || transaction_) return;
    try {
        c->BeginTrans();
        transaction_ = true;
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, "tUndoManager", __LINE__);
    }
}

bool tUndoManager::CommitTransaction()
{
    if (!transaction_) return true;
    transaction_ = false;
    ado::Connection* c = UndoConnection();
    if (!c) return true;
    try {
        c->CommitTrans();
        return true;
    } catch (_com_error& e) {
        // Nothing of the action was stored; the caller tells the user.
        KodrinDatabase::ImportErrorEx(e, "tUndoManager", __LINE__);
        failureCause_ = KodrinDatabase::WriteFailureCause(e);
        try {
            if (c->TransactionLevel() > 0) c->RollbackTrans();
        } catch (_com_error&) {
        }
        return false;
    }
}

void tUndoManager::BeginAction(tCommandActionType type, tString name, int)
{
    if (++depth_ == 1) {
        Publish(22);
        BeginTransaction();
    }
    if (!(type & ActionMirrored)) redo_->Clear();
    tSpillingUndoStack& s = *undo_;
    if (!(type & ActionUndoable)) s.Clear();
    tUndoRecord begin;
    begin.kind = ActionBegin;
    begin.typeFlags = type;
    begin.name = name;
    s.actionTypes.push_back(type);
    s.actionNames.push_back(name);
    if (++s.depth == 1) s.outermostType = type;
    s.Push(begin);
    if (s.outermostType & ActionMirrored) redo_->Push(begin);
}

bool tUndoManager::EndOnUndoStack()
{
    tSpillingUndoStack& s = *undo_;
    if (s.depth <= 0) return false;
    const bool mirrored = s.outermostType & ActionMirrored;
    --s.depth;
    const tUndoRecord* top = s.RingTop();
    bool stored = false;
    // An outermost action that recorded nothing leaves nothing; a nested one keeps its markers.
    if (s.depth == 0 && top && top->kind == ActionBegin) {
        tUndoRecord dropped;
        s.Pop(dropped);
        if (mirrored) redo_->Pop(dropped);
    } else if (s.overflow) {
        AfxMessageBox(LoadStr(1165), MB_OK | MB_ICONEXCLAMATION);
        s.overflow = false;
    } else {
        tUndoRecord end;
        end.kind = ActionEnd;
        end.typeFlags = s.actionTypes.empty() ? 0 : s.actionTypes.back();
        end.name = s.actionNames.empty() ? tString() : s.actionNames.back();
        s.Push(end);
        if (mirrored) redo_->Push(end);
        stored = true;
    }
    if (!s.actionTypes.empty()) s.actionTypes.pop_back();
    if (!s.actionNames.empty()) s.actionNames.pop_back();
    if (s.depth == 0) s.outermostType = 0;
    return stored;
}

bool tUndoManager::DropEndedAction(bool mirrored)
{
    // From the action's end marker down to its begin marker, nested actions inside it included.
    // What lies below belongs to actions that were stored, and stays.
    bool ok = true;
    for (tSpillingUndoStack* stack : {undo_.get(), mirrored ? redo_.get() : nullptr}) {
        if (!stack) continue;
        int nesting = 0;
        for (;;) {
            tUndoRecord r;
            if (!stack->Pop(r)) {
                ok = false;
                break;
            }
            if (r.kind == ActionEnd) {
                ++nesting;
            } else if (r.kind == ActionBegin) {
                if (--nesting <= 0) break;
            } else if (stack == undo_.get() && r.kind == RowDeleted && r.image && r.image->Definition() &&
                       r.image->Definition()->TableType() == 70) {
                stack->ReinsertedType70Row();
            }
        }
    }
    if (!ok) {
        undo_->Clear();
        redo_->Clear();
    }
    return ok;
}

bool tUndoManager::EndAction(int)
{
    if (depth_ <= 0) return true;
    const bool outermost = --depth_ == 0;
    // Rows a writer still holds back are written now, while their undo records join this action:
    // written at the commit, they would land after its end and no Undo would take them back.
    tString heldFailure;
    bool heldWritten = true;
    if (outermost) {
        if (ado::Connection* c = UndoConnection()) {
            try {
                c->RunHeld();
            } catch (_com_error& e) {
                KodrinDatabase::ImportErrorEx(e, "tUndoManager", __LINE__);
                heldFailure = KodrinDatabase::WriteFailureCause(e);
                heldWritten = false;
            }
        }
        Publish(23);
    }
    const bool mirrored = undo_->outermostType & ActionMirrored;
    const bool stored = EndOnUndoStack();
    bool ok = true;
    if (outermost) {
        failureCause_ = tString();
        if (heldWritten) {
            ok = CommitTransaction();
        } else {
            // Part of the action never reached the database: none of it is kept.
            ado::Connection* c = transaction_ ? UndoConnection() : nullptr;
            transaction_ = false;
            if (c) {
                try {
                    if (c->TransactionLevel() > 0) c->RollbackTrans();
                } catch (_com_error&) {
                }
            }
            failureCause_ = heldFailure;
            ok = false;
        }
        // The action's records would undo changes that were never made. Should they not all come
        // off again, the history cannot be trusted and is gone: that alone is what 1165 tells.
        if (!ok && stored && !DropEndedAction(mirrored)) AfxMessageBox(LoadStr(1165), MB_OK | MB_ICONEXCLAMATION);
        Publish(24);
    }
    return ok;
}

void tUndoManager::UnwindAction(int)
{
    if (depth_ <= 0) return;
    --depth_;
    Publish(23);
    Publish(24);
    undoing_ = true;
    Publish(25);
    ++suppress_;
    tSpillingUndoStack& s = *undo_;
    const tUndoRecord* top = s.RingTop();
    const bool empty = s.depth == 1 && top && top->kind == ActionBegin;
    EndOnUndoStack();
    if (!empty) Replay(s, nullptr);
    --suppress_;
    // A commit refused here rolls the whole action back, which is what unwinding asks for.
    if (depth_ == 0) CommitTransaction();
    Publish(26);
    Publish(24);
    undoing_ = false;
}

void tUndoManager::Undo()
{
    ++suppress_;
    if (depth_ == 0 && undo_->PeekAction(nullptr)) {
        undoing_ = true;
        Publish(25);
        Replay(*undo_, redo_.get());
        Publish(26);
        Publish(24);
        undoing_ = false;
    }
    --suppress_;
}

void tUndoManager::Redo()
{
    ++suppress_;
    if (depth_ == 0 && redo_->PeekAction(nullptr)) {
        redoing_ = true;
        Publish(27);
        Replay(*redo_, undo_.get());
        Publish(28);
        Publish(24);
        redoing_ = false;
    }
    --suppress_;
}

int tUndoManager::CanUndo(tUndoRecord* out) { return depth_ == 0 ? undo_->PeekAction(out) : 0; }
int tUndoManager::CanRedo(tUndoRecord* out) { return depth_ == 0 ? redo_->PeekAction(out) : 0; }

int tUndoManager::OnIdle(long)
{
    if (undo_->IdleSpill()) return 1;
    return redo_->IdleSpill();
}

void tUndoManager::Clear()
{
    undo_->Clear();
    redo_->Clear();
}

int tUndoManager::ActionInProgress(tCommandActionType& type) const
{
    if (undo_->actionTypes.empty()) return 0;
    type = undo_->actionTypes.back();
    return 1;
}

void tUndoManager::MakeActionPermanent()
{
    undo_->Discard();
    redo_->Discard();
}

std::int32_t tUndoManager::DeletedType70Rows() const { return undo_->DeletedType70Rows(); }

void tUndoManager::PushRecordTaking(tUndoRecord& record, bool mirrored)
{
    if (!mirrored) {
        undo_->PushTaking(record);
        return;
    }
    undo_->Push(record);
    redo_->PushTaking(record);
}

void tUndoManager::UserDefinedCommand(tUndoableCommand*& command)
{
    if (!command || suppress_ != 0) return;
    if (!undo_->actionTypes.empty() && !(undo_->actionTypes.back() & ActionUndoable)) return;
    tUndoRecord r;
    r.kind = UserCommand;
    r.typeFlags = undo_->actionTypes.empty() ? ActionUndoable : undo_->actionTypes.back();
    r.command = command;
    command = nullptr;
    undo_->PushTaking(r);
}

void tUndoManager::OnCRUDEvent(void* self, tCRUDEvent* event) { static_cast<tUndoManager*>(self)->Record(event); }

void tUndoManager::Record(tCRUDEvent* event)
{
    // A deletion is kept until the database confirms it (event 6): a refused one never reaches
    // the history, where undoing it would add the row a second time. A view record set confirms
    // with record id 0 (its row is gone by then); the confirmation follows the deletion it
    // confirms at once, so the same view is enough.
    if (event->Kind() == eAfterDelete) {
        const tRecordHandle& confirmed = event->Handle();
        if (pendingDelete_ && (pendingDelete_->handle == confirmed ||
                               (confirmed.recordID == 0 && confirmed.viewID == pendingDelete_->handle.viewID))) {
            if (pendingDelete_->image && pendingDelete_->image->Definition() &&
                pendingDelete_->image->Definition()->TableType() == 70)
                undo_->DeletedType70Row();
            PushRecordTaking(*pendingDelete_, undo_->outermostType & ActionMirrored);
        }
        pendingDelete_.reset();
        return;
    }
    pendingDelete_.reset();
    if (suppress_ != 0 || undo_->actionTypes.empty() || undo_->actionTypes.back() == 0) return;
    if (!rowRecord_) rowRecord_ = std::make_unique<tUndoRecord>();
    tUndoRecord& r = *rowRecord_;
    r.Clear();   // as a new record (a stack that could not keep the last one left it whole)
    r.kind = urNone;
    r.typeFlags = undo_->actionTypes.back();
    r.handle = event->Handle();
    // The record takes the old row's packet over from the event, which no longer holds it: a
    // subscriber after the undo manager finds no packet on an event that was recorded.
    switch (event->Kind()) {
    case eBeforeEdit:
        r.kind = RowChanged;
        r.image = std::exchange(event->packet, nullptr);
        break;
    case eAfterAppend: r.kind = RowAdded; break;
    case eBeforeDelete:
        r.kind = RowDeleted;
        r.image = std::exchange(event->packet, nullptr);
        pendingDelete_ = std::make_unique<tUndoRecord>();
        *pendingDelete_ = std::move(r);
        return;
    default: return;
    }
    PushRecordTaking(r, undo_->outermostType & ActionMirrored);
}

// ---- replay

bool tUndoManager::ReplayPass(tUndoStack& stack, tUndoStack* opposite, std::int32_t required, std::int32_t forbidden,
                              bool single, std::set<long>& repair)
{
    int nesting = 0;
    for (;;) {
        tUndoRecord r;
        if (!stack.Pop(r)) {
            // An action whose records cannot all be read back is not undone in part.
            if (nesting > 0) return false;
            break;
        }
        tUndoRecord inverse;
        if (opposite) r.MakeInverse(inverse, *recordSets_);
        if (opposite) opposite->PushTaking(inverse);
        if (r.kind == ActionEnd) {
            if (nesting <= 0 && ((r.typeFlags & required) != required || (r.typeFlags & forbidden) != 0)) {
                stack.PushTaking(r);
                if (opposite) {
                    tUndoRecord dropped;
                    opposite->Pop(dropped);
                }
                break;
            }
            ++nesting;
        } else if (r.kind == ActionBegin) {
            if (--nesting == 0 && single) break;
        } else if (!r.Apply(*recordSets_, stack, repair) && r.kind != UserCommand) {
            ++skipped_;
        }
    }
    return true;
}

bool tUndoManager::Replay(tUndoStack& stack, tUndoStack* opposite)
{
    skipped_ = 0;
    failureCause_ = tString();
    bool committed = true;
    std::set<long> repair;
    ado::Connection* c = UndoConnection();
    bool own = false;
    if (c && !transaction_) {
        try {
            c->BeginTrans();
            own = true;
        } catch (_com_error& e) {
            KodrinDatabase::ImportErrorEx(e, "tUndoManager", __LINE__);
        }
    }
    bool ok = ReplayPass(stack, opposite, ActionSystem, 0, false, repair) &&
              ReplayPass(stack, opposite, 0, ActionSystem, true, repair) &&
              (!stack.IsRedo() || ReplayPass(stack, opposite, ActionSystem, 0, false, repair));
    recordSets_->Clear();
    if (ok) RepairAutoNumbers(repair);
    if (own) {
        try {
            if (ok)
                c->CommitTrans();
            else
                c->RollbackTrans();
        } catch (_com_error& e) {
            KodrinDatabase::ImportErrorEx(e, "tUndoManager", __LINE__);
            ok = false;
            committed = false;
            failureCause_ = KodrinDatabase::WriteFailureCause(e);
            try {
                if (c->TransactionLevel() > 0) c->RollbackTrans();
            } catch (_com_error&) {
            }
        }
    }
    if (!ok) {
        // The history cannot be trusted any more.
        undo_->Clear();
        redo_->Clear();
        if (!committed) {
            // The replay's own changes were refused: the project is as it was before it.
            const tString failed(stack.IsRedo() ? "The redo failed" : "The undo failed");
            AfxMessageBox(KodrinDatabase::FailedCommandText(failed, failureCause_,
                                                            "Nothing was changed. " + tString(LoadStr(1165)).str())
                              .GetString(),
                          MB_OK | MB_ICONEXCLAMATION);
        } else {
            AfxMessageBox(LoadStr(1165), MB_OK | MB_ICONEXCLAMATION);
        }
    } else if (skipped_ > 0) {
        tString text;
        text.Format("%d changes could not be replayed: their rows no longer exist.", skipped_);
        AfxMessageBox(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
    }
    return ok;
}

void tUndoManager::RepairAutoNumbers(const std::set<long>& tables)
{
    // Rows put back keep their identifiers; the table's counter must stay above every identifier
    // in use so that later rows never take one of them. The database keeps the counter of an
    // autonumber column in sqlite_sequence and moves it up itself when a larger identifier is
    // written; a counter found below the largest identifier is raised here.
    ado::Connection* c = UndoConnection();
    KodrinServer* server = UndoServer();
    tTableQuery* tq = server ? server->TableQuery() : nullptr;
    if (!c || !tq) return;
    for (long table : tables) {
        const tString name = tq->TableName(table);
        if (name.IsEmpty()) continue;
        try {
            // The name is the schema's own table name, not outside text.
            const std::string t = name.str();
            c->Execute("UPDATE sqlite_sequence SET seq = (SELECT MAX(rowid) FROM [" + t + "]) WHERE name = '" + t +
                       "' AND seq < (SELECT MAX(rowid) FROM [" + t + "])");
        } catch (_com_error&) {
            // A table without an autonumber column has no counter to repair.
        }
    }
}

// ---- scope objects

tUndoAction::tUndoAction(tUndoManager& manager, tString name, tCommandActionType type)
    : manager_(&manager), name_(name), active_(1)
{
    manager_->BeginAction(type, std::move(name), 1);
}

tUndoAction::tUndoAction(tUndoManager& manager, tString name, int begin, tCommandActionType type)
    : manager_(&manager), name_(name), active_(begin)
{
    if (begin) manager_->BeginAction(type, std::move(name), 1);
}

tUndoAction::~tUndoAction()
{
    if (!active_ || unwound_) return;
    if (EndAction()) return;
    // No caller hears of the failure here: the user is told in the action's name.
    const tString failed(name_.IsEmpty() ? std::string("The change failed")
                                         : "\u201c" + name_.str() + "\u201d failed");
    AfxMessageBox(
        KodrinDatabase::FailedCommandText(failed, manager_->FailureCause(), "The project is as it was before.")
            .GetString(),
        MB_OK | MB_ICONEXCLAMATION);
}

bool tUndoAction::EndAction()
{
    active_ = 0;
    return manager_->EndAction(1);
}

void tUndoAction::Unwind()
{
    unwound_ = 1;
    manager_->UnwindAction(1);
}

tUndoSystemAction::tUndoSystemAction(tUndoManager& manager, bool mirrored)
    : tUndoAction(manager, tString(), mirrored ? 7 : 3)
{
}
