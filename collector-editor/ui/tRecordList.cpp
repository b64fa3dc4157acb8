/*
 * Translates the rows a view shows into record indices of the document and passes the operations
 * on. While the filter is on, visible_ supplies the mapping: it holds document indices in rising
 * order, and Rebuild derives it from the ticks. Records and marks stay in the document.
 * InsertRecord and SetFilter rebuild by themselves; after other changes of records or ticks the
 * caller has to call Rebuild, or filtered rows keep their old document indices.
 */
#include "collector-editor/ui/tRecordList.h"

#include "collector-editor/ui/tFennickDoc.h"

#include <algorithm>

namespace hobrin {

namespace recordlist_detail {

// One flag for the whole program, not a count: the latest constructor or Attach call decides its
// value.
bool gViewListDetached = false;

}  // namespace recordlist_detail

bool tRecordList::ViewListDetached() { return recordlist_detail::gViewListDetached; }


tRecordList::tRecordList()
{
    visible_.reserve(16);
    ticks_.reserve(16);
    recordlist_detail::gViewListDetached = true;
}

void tRecordList::Attach(tFennickDoc* doc)
{
    if (!doc_)
        doc_ = doc;
    recordlist_detail::gViewListDetached = false;
    // A document attached before its file was read has no definitions yet: the ticks come with
    // the first attach after they exist.
    if (!ticks_.empty() || !doc_)
        return;
    // Pair k belongs to definition k, which TickedTypes and SetTickedTypes rely on. The definition
    // pointers are borrowed, so the set must outlive this list.
    if (const tDCRecordDefinitionSet* set = doc_->Definitions())
        for (int i = 0; i < set->Count(); ++i)
            ticks_.emplace_back(&set->DefinitionAt(i), 1);
}

void tRecordList::Rebuild()
{
    visible_.clear();
    if (!doc_)
        return;
    const int n = doc_->RecordCount();
    for (int i = 0; i < n; ++i) {
        int k = 0;
        // k means something only after FindTick succeeds, so the order of the tests matters. A
        // record whose definition has no pair stays visible.
        if (filtered_ && FindTick(&doc_->RecordAt(i)->Definition(), k) && ticks_[static_cast<std::size_t>(k)].second == 0)
            continue;
        visible_.push_back(i);
    }
}

void tRecordList::SetFilter(bool on)
{
    filtered_ = on;
    // CopyMarked, CutMarked and DeleteMarked pass the document no index, so nothing here would
    // leave out a mark on a record that the new filter hides.
    ClearMarks();
    Rebuild();
}

int tRecordList::Count() const
{
    if (filtered_)
        return static_cast<int>(visible_.size());
    return doc_ ? doc_->RecordCount() : 0;
}

tDCRecord* tRecordList::RecordAt(int i) const
{
    return doc_ ? doc_->RecordAt(documentIndex(i)) : nullptr;
}

// A walk starts with i = -1. With rows 2 and 5 marked, markedOnly calls give 2, then 5, then
// false; at the end record is left unchanged.
bool tRecordList::Next(int& i, tDCRecord*& record, bool markedOnly) const
{
    for (;;) {
        ++i;
        if (i >= Count())
            return false;
        if (!markedOnly || IsMarked(i))
            break;
    }
    record = RecordAt(i);
    return true;
}

int tRecordList::InsertRecord(int i, int definitionIndex, bool after)
{
    if (!doc_)
        return 0;
    const int done = doc_->InsertRecord(documentIndex(i), definitionIndex, after);
    // An insertion moves the document indices behind it, so the stored ones are out of date.
    if (filtered_)
        Rebuild();
    return done;
}

int tRecordList::ReplaceRecord(int i, std::unique_ptr<tDCRecord> record)
{
    return doc_ ? doc_->ReplaceRecord(documentIndex(i), std::move(record)) : 0;
}

int tRecordList::CheckRecords()
{
    if (!doc_)
        return -1;
    const int bad = doc_->CheckRecords();
    if (bad < 0)
        return -1;
    if (!filtered_)
        return bad;
    // With visible_ {2, 5, 9}, a bad record 5 gives row 1, while a bad record 6 is hidden and
    // gives -2.
    const int at = ListIndex(bad);
    return at < 0 ? -2 : at;
}

int tRecordList::CopyMarked() { return doc_ ? doc_->CopyMarked() : 0; }

int tRecordList::CutMarked() { return doc_ ? doc_->CutMarked() : 0; }

int tRecordList::Paste(int i) { return doc_ ? doc_->Paste(documentIndex(i)) : 0; }

int tRecordList::PasteState() const { return doc_ ? doc_->PasteState() : 0; }

bool tRecordList::NothingToPaste() const { return !doc_ || doc_->NothingToPaste(); }

bool tRecordList::IsMarked(int i) const { return doc_ && doc_->IsMarked(documentIndex(i)); }

void tRecordList::SetMarked(int i, bool on)
{
    if (doc_)
        doc_->SetMarked(documentIndex(i), on);
}

void tRecordList::ClearMarks()
{
    if (doc_)
        doc_->ClearMarks();
}

int tRecordList::DeleteMarked() { return doc_ ? doc_->DeleteMarked() : 0; }

bool tRecordList::NoneMarked() const { return !doc_ || doc_->NoneMarked(); }

bool tRecordList::FindTick(const tDCRecordDefinition* definition, int& k) const
{
    for (std::size_t i = 0; i < ticks_.size(); ++i) {
        if (ticks_[i].first == definition) {
            k = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

int tRecordList::DocumentIndex(int i) const
{
    if (visible_.empty())
        return 0;
    if (i >= 0 && i < static_cast<int>(visible_.size()))
        return visible_[static_cast<std::size_t>(i)];
    // Reached for a negative row too: with visible_ {2, 5, 9}, rows 3 and -1 both give 9.
    return visible_.back();
}

int tRecordList::ListIndex(int d) const
{
    if (!filtered_)
        return d;
    // The binary search needs the rising order that Rebuild produces. With {2, 5, 9}, index 6
    // lands on 9, and the comparison turns that into -1.
    const auto it = std::lower_bound(visible_.begin(), visible_.end(), d);
    return it != visible_.end() && *it == d ? static_cast<int>(it - visible_.begin()) : -1;
}

int tRecordList::ListIndexForDocument(int d) const
{
    if (!filtered_)
        return d;
    // With no visible record this gives -1, the same answer as for a hidden one.
    if (doc_ && d >= doc_->RecordCount())
        return static_cast<int>(visible_.size()) - 1;
    return ListIndex(d);
}

void tRecordList::TickedTypes(std::vector<int>& list) const
{
    list.clear();
    for (std::size_t i = 1; i < ticks_.size(); ++i)
        if (ticks_[i].second)
            list.push_back(static_cast<int>(i));
}

void tRecordList::SetTickedTypes(const std::vector<int>& list)
{
    // Entry 0 is passed over, so it keeps the tick Attach gave it. The new ticks change what is
    // shown only after Rebuild.
    for (std::size_t i = 1; i < ticks_.size(); ++i)
        ticks_[i].second = 0;
    for (int k : list)
        if (k >= 0 && k < static_cast<int>(ticks_.size()))
            ticks_[static_cast<std::size_t>(k)].second = 1;
}

}  // namespace hobrin
