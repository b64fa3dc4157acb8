// The stored selection sets: a name row in Selection Set Name and one row per handle in Selection
// Set Data, in the order of their ids. Names reach the database only as bound values.
#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tMRUList.h"
#include "engine/access/tNameUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/settings/tUndoCommands.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/settings/tProjCfg.h"

#include <cstring>

namespace {

// Column positions.
constexpr int kSetNameColumn = 1;
// The column of SelectionsetnameID, which ties each handle row to its set; both the row walk and
// DeleteWhere select by it.
constexpr int kSetDataNameIDColumn = 3;

tAccessContext* StoredSetContext() { return tAccessContext::Current(); }

// Without a context this is 0, so the callers then suppress the change events and make no undo
// command.
int StoredSetRecording()
{
    tAccessContext* c = StoredSetContext();
    return c ? c->Recording() : 0;
}

// Takes over the command: callers pass one made with new and must not touch it afterwards.
void StoredSetRecord(tUndoableCommand* command)
{
    tAccessContext* c = StoredSetContext();
    // A command the manager does not take stays ours.
    if (c && c->UndoManager()) c->UndoManager()->UserDefinedCommand(command);
    delete command;
}

// The name rows of the name (the database's comparison), in id order.
std::vector<tSelectionSetNameTbl> StoredSetNameRows(tAccessTable& names, const tString& name)
{
    std::vector<tSelectionSetNameTbl> rows;
    for (long id : names.IDsNamed(kSetNameColumn, name.str())) {
        tSelectionSetNameTbl r{};
        // An id whose row cannot be read is left out.
        if (names.Read(id, &r)) rows.push_back(r);
    }
    return rows;
}

// Returns copies, so callers can delete the rows after the walk has ended instead of during it.
// The single buffer r is refilled for each row, and push_back saves its contents.
std::vector<tSelectionSetDataTbl> StoredSetDataRows(tAccessTable& data, long setID)
{
    std::vector<tSelectionSetDataTbl> rows;
    tSelectionSetDataTbl r{};
    data.ForEachWhere(kSetDataNameIDColumn, setID, &r, [&] {
        rows.push_back(r);
        return true;
    });
    return rows;
}

void StoredSetCopyText(char (&destination)[256], const tString& text)
{
    // The zero fill supplies the terminator, since memcpy copies text bytes only. At most 255 are
    // taken, so a 300-byte name is cut to 255 and still ends in a zero.
    std::memset(destination, 0, sizeof destination);
    std::memcpy(destination, text.GetString(), strnlen(text.GetString(), 255));
}

}   // namespace

int tSelectionSet::ValidNameFormat(const tString& name)
{
    if (name.IsEmpty()) return 0;
    return name.FindOneOf("[|]\"") >= 0 ? 0 : 1;
}

tString tSelectionSet::NonDuplicateName(const tString& proposed)
{
    tString candidate = proposed;
    int counter = 0;
    while (Exists(candidate)) {
        ++counter;
        // Built from the proposed name each time so that suffixes do not pile up: with "Set" and
        // "Set-1" stored, the tries are "Set", "Set-1" and then "Set-2", which is returned.
        candidate = proposed + tNameUtility::DuplicateSeparator();
        candidate.AppendFormat("%i", counter);
    }
    return candidate;
}

void tSelectionSet::EnumerateSelectionSets(tArrayOfStrings& names)
{
    tAccessTable table(ttSelectionSetName);
    tSelectionSetNameTbl r{};
    // Names are added to whatever the array already holds, and a name stored in two rows appears
    // twice.
    table.ForEachRow(&r, [&] {
        names.Add(tString(r.Selectionsetname));
        return true;
    });
}

int tSelectionSet::AnySelectionSets()
{
    tAccessTable table(ttSelectionSetName);
    tSelectionSetNameTbl r{};
    int any = 0;
    table.ForEachRow(&r, [&] {
        any = 1;
        // Returning false ends the walk, so one row is enough for the answer.
        return false;
    });
    return any;
}

int tSelectionSet::Exists(const tString& name)
{
    tAccessTable table(ttSelectionSetName);
    return table.IDsNamed(kSetNameColumn, name.str()).empty() ? 0 : 1;
}

// Not a pure lookup: an unknown name is written as a new row. If several rows bear the name, the
// first id found is used.
long tSelectionSet::ID(const tString& name)
{
    tAccessTable table(ttSelectionSetName);
    int recording = StoredSetRecording();
    table.SuppressEvents(!recording);
    std::vector<long> ids = table.IDsNamed(kSetNameColumn, name.str());
    if (!ids.empty()) return ids.front();
    tSelectionSetNameTbl row{};
    StoredSetCopyText(row.Selectionsetname, name);
    long id = table.Append(&row);
    // An id of 0 means that the append gave no row, so there is nothing to undo and 0 is returned.
    if (id != 0 && recording) StoredSetRecord(new tUndoMRUDeleteCommand(name));
    return id;
}

tString tSelectionSet::NameFromID(long id)
{
    tAccessTable table(ttSelectionSetName);
    tSelectionSetNameTbl row{};
    return table.Read(id, &row) ? tString(row.Selectionsetname) : tString();
}

// The recently used list is renamed first, whether or not a stored set of the old name is found.
void tSelectionSet::RenameSelectionSet(const tString& oldName, const tString& newName)
{
    MRUList()->Rename(oldName, newName);
    tAccessTable table(ttSelectionSetName);
    int recording = StoredSetRecording();
    table.SuppressEvents(!recording);
    tSelectionSetNameTbl row{};
    bool found = false;
    table.ForEachRow(&row, [&] {
        // Compares the bytes exactly, whereas Exists and ID leave the comparison to the database.
        // The walk stops at the first match, which leaves that row in the buffer with its id,
        // ready for the new name and the update below.
        found = std::strncmp(row.Selectionsetname, oldName.GetString(), 256) == 0;
        return !found;
    });
    if (!found) return;
    StoredSetCopyText(row.Selectionsetname, newName);
    table.Update(&row);
    if (recording) StoredSetRecord(new tUndoMRURenameCommand(oldName, newName));
}

int tSelectionSet::DeleteFromDatabase(const tString& name)
{
    // Done before the lookup, so the name leaves the list even when no set is stored and 0 is
    // returned.
    MRUList()->Delete(name);
    tAccessTable names(ttSelectionSetName), data(ttSelectionSetData);
    int recording = StoredSetRecording();
    names.SuppressEvents(!recording);
    data.SuppressEvents(!recording);
    std::vector<tSelectionSetNameTbl> rows = StoredSetNameRows(names, name);
    if (rows.empty()) return 0;
    for (const tSelectionSetNameTbl& r : rows) {
        // Row by row while recording, so that each deletion is published and can be undone.
        if (recording) {
            for (const tSelectionSetDataTbl& d : StoredSetDataRows(data, r.SelectionsetnameID))
                data.Delete(d.SelectionsetdataID);
        } else {
            data.DeleteWhere(kSetDataNameIDColumn, r.SelectionsetnameID);
        }
        // The name row goes last, after the data rows that refer to it.
        names.Delete(r.SelectionsetnameID);
    }
    // One command covers the whole call, however many sets bore the name, because the list holds
    // the name and not the rows.
    if (recording) StoredSetRecord(new tUndoMRUAddCommand(name));
    return 1;
}

tString tSelectionSet::GetLatestSelectionSet()
{
    tArrayOfStrings names;
    EnumerateSelectionSets(names);
    if (names.GetSize() == 0) return tString();
    // The names come oldest first, so the last one is the newest.
    tString latest = names[names.GetSize() - 1];
    tString vectorSet;
    tAccessContext* c = StoredSetContext();
    tString folder = c ? c->ProjectFolder() : tString();
    // The name of the vector set comes from the project settings, with a fixed default when none
    // is found. With ["A", "Recomputation Vectors"] and that default the result is "A"; if the
    // vector set is the only one, it is returned itself.
    if (!tProjCfg::Get("Recomputation", "Computed Vector Set Name", vectorSet, c ? &folder : nullptr))
        vectorSet = "Recomputation Vectors";
    if (latest == vectorSet && names.GetSize() >= 2) latest = names[names.GetSize() - 2];
    return latest;
}

void tSelectionSet::SaveToDatabase(long id, int quiet) const
{
    if (!quiet) Kodrin::ProgressBarStart(LoadStr(1013));
    tAccessContext* c = StoredSetContext();
    tAccessTable data(ttSelectionSetData);
    int recording = StoredSetRecording();
    // The rows stored earlier under the id go: one by one, published, while an action records
    // them; otherwise all at once without change events.
    data.SuppressEvents(!recording);
    if (recording) {
        for (const tSelectionSetDataTbl& d : StoredSetDataRows(data, id)) data.Delete(d.SelectionsetdataID);
    } else {
        data.DeleteWhere(kSetDataNameIDColumn, id);
    }
    std::uint32_t count = Count();
    for (std::uint32_t i = 0; i < count; ++i) {
        tRecordHandle h = (*this)[i];
        tSelectionSetDataTbl row{};
        // The table is stored by name and not by view id; LoadFromDatabase turns the text back
        // into an id through TableIDFromCaption, so the two lookups have to agree.
        StoredSetCopyText(row.Tablename, c ? c->TableName(h.TableID()) : tString());
        row.RecordID = h.recordID;
        row.SelectionsetnameID = static_cast<std::int32_t>(id);
        data.Append(&row);
        // Counts the rows before this one: four handles report 0, 25, 50 and 75. An empty set
        // never enters the loop, so there is no division by zero.
        if (!quiet) Kodrin::ProgressBarPercentComplete(static_cast<long>(i) * 100 / static_cast<long>(count));
    }
    // The set's own name gives way in the list to the name stored under the id; name_ itself is
    // unchanged.
    MRUList()->Delete(name_);
    MRUList()->Add(NameFromID(id));
    if (!quiet) Kodrin::ProgressBarStop();
}

void tSelectionSet::LoadFromDatabase(long id)
{
    tAccessContext* c = StoredSetContext();
    tAccessTable data(ttSelectionSetData);
    // Handles are added behind those already in the set, without a check for duplicates or for
    // records that still exist; RemoveInvalidRecords and RemoveDuplicates do that. Without a
    // context the view id is 0.
    for (const tSelectionSetDataTbl& r : StoredSetDataRows(data, id))
        Append(c ? c->TableIDFromCaption(tString(r.Tablename)) : 0L, r.RecordID);
    // Only the list learns the stored name; the set keeps the name it had.
    MRUList()->Add(NameFromID(id));
}
