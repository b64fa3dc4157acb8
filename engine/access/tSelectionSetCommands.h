#pragma once
// Undoable records of the changes to stored selection sets. Each holds the name and data rows
// that the change added and those it removed; undoing it takes the added rows out, puts the
// removed rows back under their ids and keeps the recently used list in step. Its inverse redoes
// the change.
#include "engine/base/tString.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tUndoManager.h"

#include <vector>

struct tStoredSelectionRows {
    std::vector<tSelectionSetNameTbl> names;
    std::vector<tSelectionSetDataTbl> data;
};

class tSelectionSetCommand : public tUndoableCommand {
public:
    // What undoing does to the recently used list.
    enum class MRUStep { None, Delete, Add, Rename };

    tSelectionSetCommand(tStoredSelectionRows added, tStoredSelectionRows removed, MRUStep step, tString first,
                         tString second);
    void Execute() override;
    tUndoableCommand* Clone() const override;
    tUndoableCommand* Inverse() const override;

    const tStoredSelectionRows& Added() const { return added_; }
    const tStoredSelectionRows& Removed() const { return removed_; }

private:
    tStoredSelectionRows added_, removed_;
    MRUStep step_;
    tString first_, second_;
};

// A name row was added: undoing removes the name from the recently used list.
class tSelectionSetAddedCommand : public tSelectionSetCommand {
public:
    tSelectionSetAddedCommand(const tString& name, tStoredSelectionRows added);
};

// Stored sets of the name were deleted: undoing puts the name first in the list again.
class tSelectionSetDeletedCommand : public tSelectionSetCommand {
public:
    tSelectionSetDeletedCommand(const tString& name, tStoredSelectionRows removed);
};

// A stored set was renamed: undoing renames the new name back to the old one in the list.
class tSelectionSetRenamedCommand : public tSelectionSetCommand {
public:
    tSelectionSetRenamedCommand(const tString& oldName, const tString& newName, tStoredSelectionRows added,
                                tStoredSelectionRows removed);
};

// The handles stored under a set id were replaced.
class tSelectionSetSavedCommand : public tSelectionSetCommand {
public:
    tSelectionSetSavedCommand(tStoredSelectionRows added, tStoredSelectionRows removed);
};
