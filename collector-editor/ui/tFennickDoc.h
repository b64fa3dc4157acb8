#pragma once
// The document of one open DC file: its records in an undoable list, the file reader and writer
// that knows the file's version, and every operation that changes the records (open, save,
// revert, insert, replace, delete, copy, cut, paste, marks, check, undo). Beside the file it keeps
// a RAW copy of the file as the data collector wrote it and, when the setting asks for it, a BAK
// copy made on every open.
#include "collector-editor/dcfile/tDCFileIO.h"
#include "collector-editor/dcfile/tUndoableRecordList.h"
#include "platform/mfc/DocView.h"

#include <memory>
#include <string>
#include <vector>

class tClock;

namespace hobrin {

// Record copies taken by Copy and Cut, with the name of the document they came from.
class tRecordClipboard {
public:
    // Empties the system clipboard and the records, and names the new owner.
    void TakeOwnership(const std::string& owner);
    // Deletes every record, the last first.
    void RemoveAll();
    void AddCopy(const tDCRecord& r) { records_.push_back(std::make_unique<tDCRecord>(r)); }
    // Takes the record; an index below 0 or at or past the count appends.
    void InsertAt(std::unique_ptr<tDCRecord> r, int index);
    int Count() const { return static_cast<int>(records_.size()); }
    const tDCRecord& At(int i) const { return *records_[static_cast<std::size_t>(i)]; }
    // Empties the other list and appends a copy of each record, in order.
    void CopyTo(std::vector<std::unique_ptr<tDCRecord>>& other) const;
    // 2 when the system clipboard holds text; 1 when it holds records of this owner; else 0.
    int PasteState(const std::string& owner) const;

private:
    std::string owner_;
    std::vector<std::unique_ptr<tDCRecord>> records_;
};

class tFennickDoc : public CDocument {
    DECLARE_DYNCREATE(tFennickDoc)
public:
    tFennickDoc();
    ~tFennickDoc() override;
    // A change of the flag shows in the titles of the document's frames (a modified file's name
    // ends in "*").
    void SetModifiedFlag(BOOL modified = TRUE) override;

    // A new file of a version kind with its template records (the New file dialog's choice).
    BOOL NewFile(int kind, const tCharString& versionText, const tCharString& dateText);
    // File New: the New file dialog, then the new file's template records; the title is the
    // untitled text and the count of New commands since the start.
    BOOL OnNewDocument() override;
    // Today's local date and time as "DD-MMM-YY hh:mm".
    // Today's date and time as the header record holds it; the system clock unless one is given.
    static tCharString CurrentDateText(tClock* clock = nullptr);
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL OnSaveDocument(LPCTSTR path) override;
    // Save and Save As: the file written, then the path taken (when replace is set) and the
    // modified flag cleared, so that closing after a save asks nothing.
    BOOL DoSave(LPCTSTR path, BOOL replace = TRUE) override;
    // Copies the RAW file back and reads it again; false when it could not.
    bool Revert();

    static std::string RawPath(const std::string& path);
    static std::string BakPath(const std::string& path);

    int RecordCount() const { return records_.Count(); }
    tDCRecord* RecordAt(int i) const { return records_.At(i); }
    const tDCRecordDefinitionSet* Definitions() const { return io_.Definitions(); }
    int Version() const { return io_.CurrentKind(); }
    int LastHeaderIndex() const { return lastHeader_; }
    bool Valid() const { return valid_; }

    // Inserts a new record of a definition near record i (after it when after is set), under
    // the header and order rules; 1 when inserted.
    int InsertRecord(int i, int definitionIndex, bool after);
    // Puts an edited record in place of record i.
    int ReplaceRecord(int i, std::unique_ptr<tDCRecord> record);
    int DeleteMarked();
    int CopyMarked();
    int CutMarked();
    int Paste(int i);
    int PasteState() const;
    bool NothingToPaste() const { return PasteState() == 0; }
    bool IsMarked(int i) const;
    void SetMarked(int i, bool on);
    void ClearMarks() { marks_.clear(); }
    bool NoneMarked() const { return marks_.empty(); }
    const std::vector<int>& Marks() const { return marks_; }
    int CheckRecords();
    // Exchanges the values of the paired fields (labels 1026 and 1027, else 1084 and 1085) in
    // every record that has them, as one undo step; answers the records changed.
    int SwapPairedFields();
    void Undo();
    bool CanUndo() const { return records_.CanUndo(); }
    void SetGrouping(bool on) { records_.SetGrouping(on); }

    // The clipboard shared by the documents of the program.
    static tRecordClipboard& Clipboard();

private:
    // Reads every record of the rewound file; false when a line did not read.
    bool readAll(bool report, bool& unedited);
    std::string owner() const;
    std::vector<int> removableMarks() const;
    void copyBeside(const std::string& target);

    tDCFileIO io_;
    tRecordListHandle records_;
    int lastHeader_ = 1;
    std::vector<int> marks_;
    bool valid_ = false;
};

}  // namespace hobrin
