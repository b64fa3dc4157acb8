#pragma once
// Selection sets: named, ordered lists of record handles, the value the whole system passes when
// it names a group of records (the current selection, the records an import wrote, the records a
// command is to delete). Handles keep the order they were added in; Add never duplicates a
// handle (it moves it to the end), Append adds without any check.
//
// Two notions of sameness: handle equality (same view and record id) and record sameness (same
// record id and same table type), under which handles reaching one row through two views are one
// record.
//
// Stored sets live in the Selection Set Name and Selection Set Data tables of the project.
#include "engine/base/tPagedArray.h"
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"

class tMRUList;
class tArrayOfStrings;

using tSelection = tRecordHandle;
class tSelectionSet;

// What the application may register to refuse records a user cannot select and to add the records
// that go with selected ones; both change the set in place.
class tSelectionHandler {
public:
    virtual ~tSelectionHandler() = default;
    virtual void RemoveUnselectable(tSelectionSet& set) = 0;
    virtual void AddAssociatedRecords(tSelectionSet& set) = 0;
};

class tSelectionSet : public tValuePageArray<tSelection> {
public:
    tSelectionSet() = default;
    tSelectionSet(const tSelectionSet& o);
    tSelectionSet& operator=(const tSelectionSet& o);
    ~tSelectionSet() override;

    bool operator==(const tSelectionSet& o) const;

    // Collection style access for callers that index the set.
    bool IsEmpty() const { return Count() == 0; }
    int GetSize() const { return static_cast<int>(Count()); }
    tRecordHandle GetAt(int i) const { return (*this)[static_cast<std::uint32_t>(i)]; }

    const tString& Name() const { return name_; }
    // Renames the set and keeps the recently used list in step (stored sets are not touched).
    void Name(tString name);

    // Removes every copy of the handle, appending each removed copy to `removed` when given;
    // 1 when anything was removed.
    int Remove(tRecordHandle handle, tSelectionSet* removed = nullptr);
    // Moves the handle to the end (or appends it). With the toggle flag a handle that was present
    // is taken out instead, and `removed` keeps it.
    void Add(int toggle, tRecordHandle handle, tSelectionSet* removed = nullptr);
    // The same for every handle of the other set, in its order.
    void Add(int toggle, const tSelectionSet& other, tSelectionSet* removed = nullptr);
    void Append(long viewID, long recordID);
    void Append(tTableType type, long recordID);
    // Removes the element at a position; the ones after it move down.
    void RemoveAt(std::uint32_t position);

    // Drops handles whose row no longer exists (or that name no view or no record).
    void RemoveInvalidRecords();
    // Keeps the first of every group of the same record.
    void RemoveDuplicates();
    // Keeps the elements whose record the other set holds.
    void Intersect(const tSelectionSet& other);
    int ContainsPointRecords() const;
    // The number of point records, counted up to `atMost` (the walk stops there).
    int CountPointRecords(int atMost) const;
    // A copy with the point records first, then the other primary records, then the rest.
    tSelectionSet OrderPrimaryRecordsFirst() const;
    // Drops the handles the application does not allow to be selected: the registered selection
    // handler is asked, then the filter installed as the server's client value (tUnselectableFilter);
    // nothing when neither is there. The server cleans a new current selection through this too.
    void RemoveUnselectableRecords();
    void AddAssociated();
    static tSelectionHandler* SelectionHandler();
    static void SetSelectionHandler(tSelectionHandler* handler);
    void DumpTrace() {}

    // The process-wide list of recently used set names (created on first use), and its deletion
    // by the project server.
    static tMRUList* MRUList();
    static void DeleteMRUList();

    // Stored sets.
    // 0 for an empty name or a name holding [ | ] or a double quote.
    static int ValidNameFormat(const tString& name);
    // The name, or the name followed by "-1", "-2", ... when a stored set has it.
    static tString NonDuplicateName(const tString& proposed);
    // Appends the names of the stored sets, oldest first.
    static void EnumerateSelectionSets(tArrayOfStrings& names);
    static int AnySelectionSets();
    static int Exists(const tString& name);
    // The id of the stored set of that name, adding the name row when it is missing.
    static long ID(const tString& name);
    static tString NameFromID(long id);
    static void RenameSelectionSet(const tString& oldName, const tString& newName);
    // Deletes every stored set of that name; 0 when none exists.
    static int DeleteFromDatabase(const tString& name);
    // The newest stored set, passing over the recomputation vector set while another exists.
    static tString GetLatestSelectionSet();
    // Scratch tables for joins: TempID gets the record ids of the handles of the type; TempSS
    // gets (position from 1, record id) of them.
    void SaveToTemporaryIDTable(tTableType type) const;
    void SaveToTemporarySSTable(tTableType type) const;
    // Every record that refers to a record of the set through a link column, at any depth, in
    // deletion order.
    tSelectionSet Subrecords() const;
    // Deletes the records of the set and everything that depends on them, table by table, in
    // one undoable action (joining an action in progress). Coordinate rows designated by their
    // point's flow-out columns and point observation pairs without a vector are spared when named
    // directly, and listed in `spared`.
    void DeleteEntities(int quiet, tSelectionSet* spared);

    // Replaces the rows stored under the id by the handles of this set.
    void SaveToDatabase(long id, int quiet) const;
    // Appends the handles stored under the id.
    void LoadFromDatabase(long id);

private:
    // Keeps the elements the test accepts, in their order, in one pass.
    template <class Keep>
    void KeepIf(Keep keep)
    {
        std::uint32_t n = Count(), w = 0;
        for (std::uint32_t k = 0; k < n; ++k) {
            tSelection e = (*this)[k];
            if (!keep(e)) continue;
            if (w != k) (*this)[w] = e;
            ++w;
        }
        while (Count() > w) RemoveLast();
    }

    tString name_;
};
