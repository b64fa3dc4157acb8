#include "engine/settings/tUndoManager.h"

#include "engine/base/tStream.h"

void tUndoableCommand::Write(tOutputStream& out) const
{
    out.WriteLong(0);
}

void tUndoableCommand::Read(tInputStream& in)
{
    std::int32_t agent = 0;
    in >> agent;
}

tUndoManager::tUndoManager() = default;
tUndoManager::~tUndoManager() = default;

void tUndoManager::BeginAction(tCommandActionType type)
{
    if (depth_++ == 0) {
        type_ = type;
        open_.clear();
    }
}

void tUndoManager::EndAction()
{
    if (depth_ == 0)
        return;
    if (--depth_ == 0) {
        if (!open_.empty())
            done_.push_back(std::move(open_));
        open_.clear();
        type_ = catNone;
    }
}

int tUndoManager::ActionInProgress(tCommandActionType& type) const
{
    type = type_;
    return depth_ > 0 ? 1 : 0;
}

void tUndoManager::UserDefinedCommand(tUndoableCommand*& command)
{
    std::unique_ptr<tUndoableCommand> taken(command);
    command = nullptr;
    if (undoing_ || depth_ == 0)
        return;
    open_.push_back(std::move(taken));
}

int tUndoManager::Undo()
{
    if (done_.empty() || depth_ > 0)
        return 0;
    std::vector<std::unique_ptr<tUndoableCommand>> action = std::move(done_.back());
    done_.pop_back();
    undoing_ = true;
    for (auto it = action.rbegin(); it != action.rend(); ++it)
        (*it)->Execute();
    undoing_ = false;
    return 1;
}

int tUndoManager::OnIdle(long)
{
    return 0;
}

void tUndoManager::ReleaseStores()
{
    done_.clear();
}
