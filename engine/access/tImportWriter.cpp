#include "engine/access/tImportWriter.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tddbase.h"
#include "platform/ado/Ado.h"

#include <exception>

tImportWriter::tImportWriter(int trackPointsByName, tSelectionSet* selectionSet, Transaction transaction)
    : tRecordWriter(trackPointsByName), fSelectionSet(selectionSet), uncaught_(std::uncaught_exceptions())
{
    if (fSelectionSet) collectedBefore_ = fSelectionSet->Count();
    if (transaction == Transaction::AtConstruction) Begin();
}

void tImportWriter::Begin()
{
    if (level_) return;
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return;
    if (fSelectionSet) collectedBefore_ = fSelectionSet->Count();
    uncaught_ = std::uncaught_exceptions();
    level_ = c->Connection()->BeginTrans();
}

void tImportWriter::AttachSelectionSet(tSelectionSet* selectionSet)
{
    fSelectionSet = selectionSet;
    collectedBefore_ = fSelectionSet ? fSelectionSet->Count() : 0;
}

tImportWriter::~tImportWriter()
{
    if (!level_) return;
    bool unwinding = std::uncaught_exceptions() > uncaught_;
    try {
        EndTransaction(!unwinding);
    } catch (_com_error& e) {
        // Logged; the import is rolled back.
        KodrinDatabase::ImportErrorEx(e, "tImportWriter", __LINE__);
    }
}

void tImportWriter::Finish()
{
    if (!level_) return;
    try {
        EndTransaction(true);
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, "tImportWriter", __LINE__);
        throw;
    }
}

void tImportWriter::Abandon()
{
    if (level_) EndTransaction(false);
}

void tImportWriter::EndTransaction(bool commit)
{
    long level = level_;
    level_ = 0;
    tAccessContext* c = tAccessContext::Current();
    ado::Connection* connection = c ? c->Connection().get() : nullptr;
    if (connection && connection->State() == ado::adStateOpen && connection->TransactionLevel() >= level) {
        // Levels opened inside the import and left open end with it.
        try {
            while (connection->TransactionLevel() > level) connection->RollbackTrans();
            if (commit) {
                connection->CommitTrans();
                return;
            }
        } catch (_com_error&) {
            DropCollected();
            if (connection->TransactionLevel() >= level) connection->RollbackTrans();
            throw;
        }
        connection->RollbackTrans();
    } else if (commit && connection) {
        // The database ended the transaction by itself: nothing of the import was kept.
        DropCollected();
        _com_issue_error(ado::AdoResult(ado::adErrUpdateFailed),
                         "The import cannot be committed: the database rolled it back after an error", "ado");
    }
    DropCollected();
}

void tImportWriter::DropCollected()
{
    if (!fSelectionSet) return;
    while (fSelectionSet->Count() > collectedBefore_) fSelectionSet->RemoveAt(fSelectionSet->Count() - 1);
}

void tImportWriter::RecordAdded(tRecordHandle handle)
{
    if (!fSelectionSet) return;
    switch (handle.TableType()) {
    case ttLevelRun:
    case ttPoint:
    case ttLaserObservation:
    case ttPointObsPair:
    case ttReducedObservation:
    case ttTerrestrialObservation: fSelectionSet->Append(handle.TableType(), handle.recordID); break;
    default: break;
    }
}

tSSRecordWriter::tSSRecordWriter(tSelectionSet* selectionSet) : tRecordWriter(1), fSelectionSet(selectionSet) {}

void tSSRecordWriter::RecordAdded(tRecordHandle handle)
{
    if (fSelectionSet) fSelectionSet->Add(0, handle, nullptr);
}
