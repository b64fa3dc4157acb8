#pragma once
// The DC file reader and writer. It recognises a file's version kind from its header line, holds
// the record definition set of that kind while it lives (so that its records keep valid
// definitions), reads the file line by line into records and writes records back as lines.
//
// Reading: Identify, Rewind, ReadRecord until status 2 (end), CloseRead. Writing: OpenWrite,
// WriteRecord for every record, CloseWrite. Lines go to a temporary file beside the target, and
// only a CloseWrite without any earlier failure renames it over the target; AbortWrite (or
// destroying the object while writing) removes it and leaves the target as it was.
#include "collector-editor/dcfile/tVersionCatalogue.h"

#include <memory>

class CFile;

namespace hobrin {

enum tDCFileIOState : int {
    kDCIOReading = 0,
    kDCIOWriting = 1,
    kDCIONothing = 2,
    kDCIOAtEnd = 3,
    kDCIOKnown = 4,
};

class tDCFileIO {
public:
    tDCFileIO();
    tDCFileIO(const tDCFileIO&) = delete;
    tDCFileIO& operator=(const tDCFileIO&) = delete;
    virtual ~tDCFileIO();

    // Takes the set of a version kind (status 8 when there is none).
    tDCFileStatus SelectKind(int kind);
    // Recognises the version kind of a file from its first line: status 6 cannot open, 9 empty,
    // 1 header not recognised (detail: the header line).
    tDCFileStatus Identify(const tCharString& name);
    // Opens the identified file for reading from its start (status 8 before a kind is known).
    tDCFileStatus Rewind();
    // The next line as a record: status 2 at the end, 4 an unknown record code (the line as
    // detail), 5 a field that does not read (the field's text as detail).
    tDCFileStatus ReadRecord(std::unique_ptr<tDCRecord>& record);
    // A new record of the definition at an index, with its defaults; null without definitions.
    std::unique_ptr<tDCRecord> NewRecord(int definitionIndex) const;
    int Progress(int scale) const;
    bool AtEnd() const;
    std::vector<int> TemplateRecords() const;
    void CloseRead();

    // Starts writing to name (null: the name last identified or written); status 8 before a kind
    // is known, 6 when the temporary file cannot be made (detail: the name).
    tDCFileStatus OpenWrite(const char* name);
    // Status 7 when not writing, 10 when the system refuses the write (writing then stops).
    tDCFileStatus WriteRecord(const tDCRecord& record);
    // Finishes the file and renames it into place; status 10 (and the target left as it was) when
    // any write, the close or the rename failed.
    tDCFileStatus CloseWrite();
    // Drops what was written; the target is left as it was.
    void AbortWrite();

    tFormatList* Formats() { return catalogue_.FormatList(); }
    const tDCRecordDefinitionSet* Definitions() const { return set_; }
    // The next line of the file (at most 255 characters, line feeds removed).
    tCharString ReadLine();
    static bool LineHasCode(const tCharString& line, int n);

    int CurrentKind() const { return set_ ? set_->Kind() : -1; }
    bool KindHasRecordNumber(int n) const { return set_ && set_->HasRecordNumber(n); }
    int State() const { return state_; }
    int LineCount() const { return lineCount_; }
    const tCharString& FileName() const { return fileName_; }

private:
    void releaseSet();
    tDCFileStatus loadFile(const tCharString& name);
    bool flushPending();

    int lineCount_ = 0;
    int state_ = kDCIONothing;
    tCharString fileName_;
    tCharString targetName_;   // the file being written, named after a successful save
    tVersionCatalogue catalogue_;
    tDCRecordDefinitionSet* set_ = nullptr;
    // Reading: the file's bytes with each carriage return and line feed pair made one line feed.
    tCharString data_;
    std::size_t position_ = 0;
    // Writing.
    std::unique_ptr<CFile> out_;
    tCharString tempName_;
    tCharString pending_;
    bool writeFailed_ = false;
    tCharString writeError_;
};

}  // namespace hobrin
