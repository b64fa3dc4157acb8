#pragma once
// The project's undo manager. Every change of the open project is recorded in actions: the row
// events that record sets, writers and the deleter publish, undoable commands that callers hand
// over, and the markers that open and close each action. Undo and Redo replay whole actions; each
// outermost action and each replay is one database transaction, so an action is kept or undone as
// a whole.
#include "engine/base/tString.h"

#include <cstdint>
#include <memory>
#include <set>

class tCRUDEvent;
class tInputStream;
class tOutputStream;
class tPacketRSList;
class tSpillingUndoStack;
class tUndoAgent;
class tUndoRecord;
class tUndoStack;

// The bits of an action's type.
using tCommandActionType = std::int32_t;
constexpr tCommandActionType ActionUndoable = 1;   // keeps the history before it; records commands
constexpr tCommandActionType ActionSystem = 2;     // replayed with the neighbouring user action
constexpr tCommandActionType ActionMirrored = 4;   // also recorded on the redo stack
constexpr std::int32_t ActionSystemBit = ActionSystem;

// A recorded command. Executing it makes its change; its inverse, made before it runs, undoes it.
class tUndoableCommand {
public:
    explicit tUndoableCommand(tUndoAgent* agent) : agent_(agent) {}
    virtual ~tUndoableCommand() = default;

    // The agent's token, then (in each subclass) the command's own fields.
    virtual void Write(tOutputStream& out) const;
    // Reads an agent token (commands are read back through their agent instead).
    virtual void Read(tInputStream& in);
    virtual void Execute() = 0;
    virtual tUndoableCommand* Clone() const = 0;
    virtual tUndoableCommand* Inverse() const = 0;

    tUndoAgent* Agent() const { return agent_; }

protected:
    tUndoAgent* agent_;
};

// Makes one class of command again from its stream form. Each agent has a token of 4 bytes,
// unique while it lives, that the stream form of its commands begins with.
class tUndoAgent {
public:
    tUndoAgent();
    virtual ~tUndoAgent();
    tUndoAgent(const tUndoAgent&) = delete;
    tUndoAgent& operator=(const tUndoAgent&) = delete;

    virtual tUndoableCommand* Create(tInputStream& in) = 0;

    std::uint32_t Token() const { return token_; }
    // The living agent of a token; null for 0 or an agent that is gone.
    static tUndoAgent* FromToken(std::uint32_t token);

private:
    std::uint32_t token_;
};

class tUndoManager {
public:
    tUndoManager();
    virtual ~tUndoManager();
    tUndoManager(const tUndoManager&) = delete;
    tUndoManager& operator=(const tUndoManager&) = delete;

    // The end marker of the action Undo (Redo) would replay, when there is one.
    virtual int CanUndo(tUndoRecord* out = nullptr);
    virtual int CanRedo(tUndoRecord* out = nullptr);
    // Spills old records in idle time; 1 when more idle time is wanted.
    virtual int OnIdle(long count);
    virtual void Clear();

    void BeginAction(tCommandActionType type, tString name = tString(), int unused = 1);
    // Ends the innermost action. Ending the outermost one stores the action's work in one commit;
    // false when the database refused it: the work is rolled back, the project is as it was
    // before the action began, the action leaves nothing to undo (the actions before it stay),
    // and FailureCause says why. The command that began the action tells the user. Inner ends
    // and an end without an open action answer true.
    bool EndAction(int unused = 1);
    // Why the last outermost action (or replay) could not be stored, in the user's words ("the
    // disk is full"); empty after one that was stored.
    const tString& FailureCause() const { return failureCause_; }
    // Ends the innermost action and undoes it at once; nothing of it can be redone.
    void UnwindAction(int unused = 1);
    void Undo();
    void Redo();
    // Records the command and takes it (the pointer becomes null), or leaves it with the caller
    // while recording is suppressed or the open action does not record commands.
    void UserDefinedCommand(tUndoableCommand*& command);
    int ActionInProgress(tCommandActionType& type) const;
    int UndoSequenceInProgress() const { return undoing_; }
    int RedoSequenceInProgress() const { return redoing_; }
    // Drops all undo and redo information; the rest of the open action is not recorded.
    void MakeActionPermanent();

    tSpillingUndoStack& UndoStack() { return *undo_; }
    tSpillingUndoStack& RedoStack() { return *redo_; }
    // The rows of table type 70 whose deletion the undo stack holds.
    std::int32_t DeletedType70Rows() const;
    // Records skipped by the last replay because their row was gone or they held no image.
    int SkippedRecords() const { return skipped_; }

    // Kept for callers that release the history at project close.
    void ReleaseStores() { Clear(); }

private:
    static void OnCRUDEvent(void* self, tCRUDEvent* event);
    void Record(tCRUDEvent* event);
    // Ends the innermost action on the undo stack; true when its end marker was stored (the
    // action recorded something and its records were kept).
    bool EndOnUndoStack();
    // Takes the records of the outermost action just ended off the stacks: its work was never
    // stored. False when they could not all be read back (the history is cleared then).
    bool DropEndedAction(bool mirrored);
    void Publish(std::int32_t code);
    bool Replay(tUndoStack& stack, tUndoStack* opposite);
    bool ReplayPass(tUndoStack& stack, tUndoStack* opposite, std::int32_t required, std::int32_t forbidden, bool single,
                    std::set<long>& repair);
    void RepairAutoNumbers(const std::set<long>& tables);
    // Pushes the record onto the undo stack (and a copy onto the redo stack when mirrored); its
    // image moves onto the stack and the record is left cleared.
    void PushRecordTaking(tUndoRecord& record, bool mirrored);
    void BeginTransaction();
    // Commits the outermost action's transaction; false (rolled back, FailureCause set) when the
    // database refused the commit.
    bool CommitTransaction();

    std::unique_ptr<tPacketRSList> recordSets_;
    std::unique_ptr<tSpillingUndoStack> redo_;
    std::unique_ptr<tSpillingUndoStack> undo_;
    int suppress_ = 0;
    int depth_ = 0;
    bool undoing_ = false;
    bool redoing_ = false;
    int skipped_ = 0;
    bool transaction_ = false;
    tString failureCause_;
    // A deletion heard before it happened, kept until the database confirms it.
    std::unique_ptr<tUndoRecord> pendingDelete_;
    // The record Record fills for each row event, made once: the stack takes what it holds and
    // leaves it cleared.
    std::unique_ptr<tUndoRecord> rowRecord_;
};

// An action as a scope: begun when constructed (unless told not to), ended when destroyed unless
// ended or unwound before.
class tUndoAction {
public:
    tUndoAction(tUndoManager& manager, tString name, tCommandActionType type = ActionUndoable);
    tUndoAction(tUndoManager& manager, tString name, int begin, tCommandActionType type);
    ~tUndoAction();
    tUndoAction(const tUndoAction&) = delete;
    tUndoAction& operator=(const tUndoAction&) = delete;

    // Ends the action; false when its work could not be stored (the manager's FailureCause says
    // why, and the caller tells the user in its own words). An action left to the destructor
    // tells the user itself when its work could not be stored.
    bool EndAction();
    void Unwind();

private:
    tUndoManager* manager_;
    tString name_;
    int active_;
    int unwound_ = 0;
};

class tUndoSystemAction : public tUndoAction {
public:
    tUndoSystemAction(tUndoManager& manager, bool mirrored);
};
