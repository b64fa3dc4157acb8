#pragma once
// The project's undo manager: undoable commands recorded in actions.
#include <cstdint>
#include <memory>
#include <vector>

class tInputStream;
class tOutputStream;
class tUndoAgent;

enum tCommandActionType : std::int32_t {
    catNone = 0,
    catEdit = 1,
};

// A recorded command. Executing it undoes what it recorded; its inverse redoes it.
class tUndoableCommand {
public:
    explicit tUndoableCommand(tUndoAgent* agent) : agent_(agent) {}
    virtual ~tUndoableCommand() = default;

    // The common part: the agent reference.
    virtual void Write(tOutputStream& out) const;
    virtual void Read(tInputStream& in);
    virtual void Execute() = 0;
    virtual tUndoableCommand* Clone() const = 0;
    virtual tUndoableCommand* Inverse() const = 0;

    tUndoAgent* Agent() const { return agent_; }

protected:
    tUndoAgent* agent_;
};

// Creates one kind of command again from a stream.
class tUndoAgent {
public:
    virtual ~tUndoAgent() = default;
    virtual tUndoableCommand* Create(tInputStream& in) = 0;
};

class tUndoManager {
public:
    tUndoManager();
    ~tUndoManager();
    tUndoManager(const tUndoManager&) = delete;
    tUndoManager& operator=(const tUndoManager&) = delete;

    // Opens and closes an action; actions nest, the outermost gives the type.
    void BeginAction(tCommandActionType type);
    void EndAction();
    // Nonzero while an action is open, with its type.
    int ActionInProgress(tCommandActionType& type) const;
    // Records the command in the open action and takes it (the pointer is cleared); ignored,
    // and deleted, while the manager undoes or while no action is open.
    void UserDefinedCommand(tUndoableCommand*& command);
    // Undoes the last action: its commands are executed last first. 0 when there is none.
    int Undo();
    int CanUndo() const { return !done_.empty(); }
    int OnIdle(long count);
    void ReleaseStores();

    // The commands of the open action (tests and callers that inspect it).
    const std::vector<std::unique_ptr<tUndoableCommand>>* OpenAction() const
    {
        return depth_ > 0 ? &open_ : nullptr;
    }

private:
    int depth_ = 0;
    tCommandActionType type_ = catNone;
    bool undoing_ = false;
    std::vector<std::unique_ptr<tUndoableCommand>> open_;
    std::vector<std::vector<std::unique_ptr<tUndoableCommand>>> done_;
};
