#pragma once
// The records of one open file in file order, with the inverse of the last change (or change
// group) kept for one Undo. An Undo journals its own inverse into the other journal, which the
// next change replaces.
#include "collector-editor/dcfile/tDCRecord.h"

#include <memory>
#include <vector>

namespace hobrin {

class tUndoableRecordList;

class tRecordJournal {
public:
    enum Action : int { kPutBack = 0, kRestore = 1, kRemove = 2 };

    explicit tRecordJournal(tUndoableRecordList& list) : list_(list) {}
    bool IsEmpty() const { return entries_.empty(); }
    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }
    // Applies the entries to the list, newest first, and ends empty.
    void Replay();
    void AddRemove(int index);
    void AddPutBack(int index, const tDCRecord& record);
    void AddRestore(int index, const tDCRecord& record);

private:
    struct Entry {
        int action;
        int index;
        std::unique_ptr<tDCRecord> copy;
    };
    tUndoableRecordList& list_;
    std::vector<Entry> entries_;  // the newest last
};

class tUndoableRecordList {
public:
    tUndoableRecordList();
    tUndoableRecordList(const tUndoableRecordList&) = delete;
    tUndoableRecordList& operator=(const tUndoableRecordList&) = delete;
    virtual ~tUndoableRecordList();

    void TargetUndo() { target_ = &undo_; }
    // On: the changes that follow form one group (the target journal is emptied first).
    void SetGrouping(bool on);
    void Undo();
    bool CanUndo() const { return !undo_.IsEmpty(); }
    void ForgetUndo() { undo_.Clear(); }
    // Deletes every record and all undo information.
    void RemoveAll();
    int Count() const { return static_cast<int>(records_.size()); }
    // Adds at the end without journaling.
    void Append(std::unique_ptr<tDCRecord> record);
    // Inserts at i (at the end when i >= Count).
    void InsertAt(int i, std::unique_ptr<tDCRecord> record);
    void DeleteAt(int i);
    // Puts the record in place of record i and answers the old one.
    std::unique_ptr<tDCRecord> ReplaceAt(int i, std::unique_ptr<tDCRecord> record);
    // Takes record i out and answers it.
    std::unique_ptr<tDCRecord> RemoveAt(int i);
    tDCRecord* At(int i) const { return records_[static_cast<std::size_t>(i)].get(); }
    // Index of the record object, Count when it is not in the list.
    int IndexOf(const tDCRecord* record) const;

private:
    void prepare();

    tRecordJournal undo_;
    tRecordJournal redo_;
    bool grouping_ = false;
    std::vector<std::unique_ptr<tDCRecord>> records_;
    tRecordJournal* target_;
};

// The document's hold on its record list: every changing call aims the journal at Undo first.
class tRecordListHandle {
public:
    void SetGrouping(bool on) { list_.SetGrouping(on); }
    void Undo() { list_.Undo(); }
    bool CanUndo() const { return list_.CanUndo(); }
    void ForgetUndo() { list_.ForgetUndo(); }
    void RemoveAll() { list_.TargetUndo(), list_.RemoveAll(); }
    int Count() const { return list_.Count(); }
    void Append(std::unique_ptr<tDCRecord> r) { list_.TargetUndo(), list_.Append(std::move(r)); }
    void InsertAt(int i, std::unique_ptr<tDCRecord> r) { list_.TargetUndo(), list_.InsertAt(i, std::move(r)); }
    void DeleteAt(int i) { list_.TargetUndo(), list_.DeleteAt(i); }
    // The old record is deleted.
    void ReplaceAt(int i, std::unique_ptr<tDCRecord> r) { list_.TargetUndo(), list_.ReplaceAt(i, std::move(r)); }
    std::unique_ptr<tDCRecord> RemoveAt(int i) { return list_.TargetUndo(), list_.RemoveAt(i); }
    tDCRecord* At(int i) const { return list_.At(i); }
    int IndexOf(const tDCRecord* r) const { return list_.IndexOf(r); }
    const tUndoableRecordList& List() const { return list_; }

private:
    tUndoableRecordList list_;
};

}  // namespace hobrin
