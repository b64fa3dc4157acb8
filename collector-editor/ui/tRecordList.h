#pragma once
// The records a record view shows: the document's records in file order, or, with the filter on,
// only those whose record type is ticked. List indices map to document indices for every document
// operation.
#include "collector-editor/dcfile/tDCRecord.h"

#include <memory>
#include <utility>
#include <vector>

namespace hobrin {

class tFennickDoc;

class tRecordList {
public:
    // Sets the program-wide flag that a view's list is not attached yet.
    tRecordList();

    // Keeps the document (the first one only), clears the detached flag and ticks every record
    // type of the document's definition set.
    void Attach(tFennickDoc* doc);
    tFennickDoc* Document() const { return doc_; }
    // Whether the record types are known (the document's file was read when it was attached).
    bool HasTypes() const { return !ticks_.empty(); }
    // The visible records again, after a change of the records or of the ticks.
    void Rebuild();
    // Clears the document's marks, then rebuilds.
    void SetFilter(bool on);
    bool IsFiltered() const { return filtered_; }

    int Count() const;
    tDCRecord* RecordAt(int i) const;
    // Advances i; false at the end. With markedOnly, unmarked records are passed over.
    bool Next(int& i, tDCRecord*& record, bool markedOnly) const;

    // Document operations at the mapped index.
    int InsertRecord(int i, int definitionIndex, bool after);
    int ReplaceRecord(int i, std::unique_ptr<tDCRecord> record);
    // The list index of the first record that breaks the order rules; -1 when none, -2 when that
    // record is hidden.
    int CheckRecords();
    int CopyMarked();
    int CutMarked();
    int Paste(int i);
    int PasteState() const;
    bool NothingToPaste() const;
    bool IsMarked(int i) const;
    void SetMarked(int i, bool on);
    void ClearMarks();
    int DeleteMarked();
    bool NoneMarked() const;

    // The pair index k of a definition; false when there is none.
    bool FindTick(const tDCRecordDefinition* definition, int& k) const;
    // With the filter on: 0 without visible records, the last visible index past the end.
    int DocumentIndex(int i) const;
    // The list index of document index d; -1 when it is hidden.
    int ListIndex(int d) const;
    // As ListIndex, but d at or past the document's end gives the last list index.
    int ListIndexForDocument(int d) const;
    // Definition indices 1 to n - 1 that are ticked; and the reverse (definition 0 is never listed).
    void TickedTypes(std::vector<int>& list) const;
    void SetTickedTypes(const std::vector<int>& list);

    // Whether some view's record list was made and not attached yet.
    static bool ViewListDetached();

private:
    int documentIndex(int i) const { return filtered_ ? DocumentIndex(i) : i; }

    std::vector<int> visible_;
    std::vector<std::pair<const tDCRecordDefinition*, int>> ticks_;
    tFennickDoc* doc_ = nullptr;
    bool filtered_ = false;
};

}  // namespace hobrin
