/*
 * Changes the record list and keeps what is needed to take the last change back. Insertions,
 * removals and replacements first write their inverse, with a copy of any record that leaves, to
 * the journal target_ points at. Undo switches the target and replays the old journal through the
 * same calls, so the replay records its own inverse and a second Undo in a row redoes the change.
 */
#include "collector-editor/dcfile/tUndoableRecordList.h"

namespace hobrin {

void tRecordJournal::AddRemove(int index) { entries_.push_back({kRemove, index, nullptr}); }

void tRecordJournal::AddPutBack(int index, const tDCRecord& record)
{
    entries_.push_back({kPutBack, index, std::make_unique<tDCRecord>(record)});
}

void tRecordJournal::AddRestore(int index, const tDCRecord& record)
{
    entries_.push_back({kRestore, index, std::make_unique<tDCRecord>(record)});
}

void tRecordJournal::Replay()
{
    // Newest first, because an index holds only in the state its own change left. After grouped
    // inserts at 0 and 1, record 1 must go before record 0; the other way round, index 1 would be
    // past the end.
    while (!entries_.empty()) {
        Entry e = std::move(entries_.back());
        entries_.pop_back();
        switch (e.action) {
        case kPutBack:
            list_.InsertAt(e.index, std::move(e.copy));
            break;
        case kRestore:
            list_.ReplaceAt(e.index, std::move(e.copy));
            break;
        case kRemove:
            list_.DeleteAt(e.index);
            break;
        default:
            break;
        }
    }
}

tUndoableRecordList::tUndoableRecordList() : undo_(*this), redo_(*this), target_(&undo_) {}

tUndoableRecordList::~tUndoableRecordList()
{
    undo_.Clear();
    redo_.Clear();
    while (!records_.empty())
        records_.pop_back();
}

void tUndoableRecordList::SetGrouping(bool on)
{
    grouping_ = on;
    if (on)
        target_->Clear();
}

void tUndoableRecordList::prepare()
{
    // Outside a group each change drops the previous inverse, so Undo reaches back one change
    // only.
    if (!grouping_)
        target_->Clear();
}

void tUndoableRecordList::Undo()
{
    tRecordJournal* p = target_;
    tRecordJournal* q = p == &undo_ ? &redo_ : &undo_;
    target_ = q;
    // target_ must already be the other journal here, or Replay would refill the one it is
    // emptying. Grouping keeps prepare() from clearing the new journal between entries.
    SetGrouping(true);
    p->Replay();
    SetGrouping(false);
}

void tUndoableRecordList::RemoveAll()
{
    records_.clear();
    undo_.Clear();
    redo_.Clear();
    target_ = &undo_;
}

void tUndoableRecordList::Append(std::unique_ptr<tDCRecord> record) { records_.push_back(std::move(record)); }

void tUndoableRecordList::InsertAt(int i, std::unique_ptr<tDCRecord> record)
{
    prepare();
    if (i < 0)
        i = 0;
    if (i >= Count())
        i = Count();
    // Journals the clamped index, since Replay hands it to DeleteAt, which does no range check.
    target_->AddRemove(i);
    records_.insert(records_.begin() + i, std::move(record));
}

void tUndoableRecordList::DeleteAt(int i)
{
    prepare();
    target_->AddPutBack(i, *records_[static_cast<std::size_t>(i)]);
    records_.erase(records_.begin() + i);
}

std::unique_ptr<tDCRecord> tUndoableRecordList::ReplaceAt(int i, std::unique_ptr<tDCRecord> record)
{
    prepare();
    auto& slot = records_[static_cast<std::size_t>(i)];
    target_->AddRestore(i, *slot);
    std::unique_ptr<tDCRecord> old = std::move(slot);
    slot = std::move(record);
    return old;
}

std::unique_ptr<tDCRecord> tUndoableRecordList::RemoveAt(int i)
{
    prepare();
    auto& slot = records_[static_cast<std::size_t>(i)];
    target_->AddPutBack(i, *slot);
    std::unique_ptr<tDCRecord> old = std::move(slot);
    records_.erase(records_.begin() + i);
    return old;
}

int tUndoableRecordList::IndexOf(const tDCRecord* record) const
{
    // Compares addresses, not contents: a record put back by Undo is a copy, so a pointer to the
    // original no longer finds it.
    for (int i = 0; i < Count(); ++i)
        if (records_[static_cast<std::size_t>(i)].get() == record)
            return i;
    return Count();
}

}  // namespace hobrin
