/*
 * Reverses changes to stored selection sets from copies of the rows involved. Execute works on
 * both tables and then takes one step on the recently used list; the derived classes merely choose
 * the rows, the step and its names in their constructors. Inverse exchanges the two row lists and
 * mirrors the step, so running the result through the same Execute redoes the change.
 */
#include "engine/access/tSelectionSetCommands.h"

#include "engine/access/tAccessTable.h"
#include "engine/access/tMRUList.h"
#include "engine/access/tSelectionSet.h"

tSelectionSetCommand::tSelectionSetCommand(tStoredSelectionRows added, tStoredSelectionRows removed, MRUStep step,
                                           tString first, tString second)
    : tUndoableCommand(nullptr), added_(std::move(added)), removed_(std::move(removed)), step_(step),
      first_(std::move(first)), second_(std::move(second))
{
}

void tSelectionSetCommand::Execute()
{
    tAccessTable names(ttSelectionSetName), data(ttSelectionSetData);
    names.SuppressEvents(true);
    data.SuppressEvents(true);
    // The order matters. Data rows go before the name rows they refer to and come back after them.
    // Deletions precede insertions because a renamed set has one id in both lists: with id 7, the
    // row with the new name must go before the old one can be put back as 7.
    for (const tSelectionSetDataTbl& r : added_.data) data.Delete(r.SelectionsetdataID);
    for (const tSelectionSetNameTbl& r : added_.names) names.Delete(r.SelectionsetnameID);
    // The original ids are needed, as the data rows find their set through SelectionsetnameID.
    for (const tSelectionSetNameTbl& r : removed_.names) names.AppendWithID(&r);
    for (const tSelectionSetDataTbl& r : removed_.data) data.AppendWithID(&r);
    tMRUList* mru = tSelectionSet::MRUList();
    switch (step_) {
    case MRUStep::None: break;
    case MRUStep::Delete: mru->Delete(first_); break;
    case MRUStep::Add: mru->Add(first_); break;
    case MRUStep::Rename: mru->Rename(first_, second_); break;
    }
}

tUndoableCommand* tSelectionSetCommand::Clone() const { return new tSelectionSetCommand(*this); }

tUndoableCommand* tSelectionSetCommand::Inverse() const
{
    // None stays None. For a rename the names change places: if this command renames "B" to "A" in
    // the list, the inverse renames "A" to "B".
    MRUStep step = step_;
    tString first = first_, second = second_;
    if (step == MRUStep::Delete)
        step = MRUStep::Add;
    else if (step == MRUStep::Add)
        step = MRUStep::Delete;
    else if (step == MRUStep::Rename)
        std::swap(first, second);
    return new tSelectionSetCommand(removed_, added_, step, first, second);
}

tSelectionSetAddedCommand::tSelectionSetAddedCommand(const tString& name, tStoredSelectionRows added)
    : tSelectionSetCommand(std::move(added), {}, MRUStep::Delete, name, tString())
{
}

tSelectionSetDeletedCommand::tSelectionSetDeletedCommand(const tString& name, tStoredSelectionRows removed)
    : tSelectionSetCommand({}, std::move(removed), MRUStep::Add, name, tString())
{
}

tSelectionSetRenamedCommand::tSelectionSetRenamedCommand(const tString& oldName, const tString& newName,
                                                         tStoredSelectionRows added, tStoredSelectionRows removed)
    : tSelectionSetCommand(std::move(added), std::move(removed), MRUStep::Rename, newName, oldName)
{
}

tSelectionSetSavedCommand::tSelectionSetSavedCommand(tStoredSelectionRows added, tStoredSelectionRows removed)
    : tSelectionSetCommand(std::move(added), std::move(removed), MRUStep::None, tString(), tString())
{
}
