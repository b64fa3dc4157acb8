#pragma once
// The writers that collect what they write in a selection set owned by the caller (it must
// outlive the writer; null turns the collecting off).
//  - tImportWriter collects the points and observations an import creates (Level Run, Point,
//    Laser Observation, Point Obs Pair, Reduced Observation, Terrestrial Observation), appended
//    without a duplicate check; coordinates, occupations, vectors and setups are left out.
//  - tSSRecordWriter collects every row it creates, of any table, moving a handle that is already
//    in the set to its end.
#include "engine/access/tRecordWriter.h"

#include <cstdint>

class tSelectionSet;

// An import is all or nothing: the writer works in a transaction of its own (nested in one the
// caller has open). Finish ends the import: it commits, and a commit the database refuses raises
// _com_error with the database's message (also written to the database error log), nothing of
// the import left in the project. A writer destroyed without Finish while an exception unwinds
// (the caller failed, or the database refused a row) rolls the import back and drops from the
// selection set what it collected; destroyed without Finish otherwise, it finishes, logging a
// failure it cannot report.
//
// An import that must change the project before its rows (a coordinate system taken from the
// file) is made with the transaction deferred: it opens at Begin, which may be called any number
// of times; Finish and Abandon without a transaction do nothing.
class tImportWriter : public tRecordWriter {
public:
    enum class Transaction { AtConstruction, Deferred };
    tImportWriter(int trackPointsByName, tSelectionSet* selectionSet,
                  Transaction transaction = Transaction::AtConstruction);
    ~tImportWriter() override;

    // Opens the import's transaction when it is not open yet (nothing without a project).
    void Begin();
    bool InTransaction() const { return level_ != 0; }
    // The set the rows created from now on are collected in (null: none). What a rollback drops
    // from it is counted from the moment the transaction opens or the set is attached.
    void AttachSelectionSet(tSelectionSet* selectionSet);
    tSelectionSet* SelectionSet() const { return fSelectionSet; }

    // Commits the import; raises when the commit fails (the import is then rolled back).
    void Finish();
    // Rolls the import back.
    void Abandon();

protected:
    void RecordAdded(tRecordHandle handle) override;

private:
    void EndTransaction(bool commit);
    void DropCollected();

    tSelectionSet* fSelectionSet;
    std::uint32_t collectedBefore_ = 0;
    long level_ = 0;   // the transaction level the writer opened; 0 when none is open
    int uncaught_ = 0;
};

class tSSRecordWriter : public tRecordWriter {
public:
    explicit tSSRecordWriter(tSelectionSet* selectionSet);

protected:
    void RecordAdded(tRecordHandle handle) override;

private:
    tSelectionSet* fSelectionSet;
};
