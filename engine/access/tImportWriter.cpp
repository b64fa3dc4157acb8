#include "engine/access/tImportWriter.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "platform/ado/Ado.h"

tImportWriter::tImportWriter(int trackPointsByName, tSelectionSet* selectionSet)
    : tRecordWriter(trackPointsByName), fSelectionSet(selectionSet)
{
    tAccessContext* c = tAccessContext::Current();
    if (c && c->Connection() && c->Connection()->TransactionLevel() == 0) {
        c->Connection()->BeginTrans();
        ownsTransaction_ = true;
    }
}

tImportWriter::~tImportWriter()
{
    if (!ownsTransaction_) return;
    try {
        tAccessContext* c = tAccessContext::Current();
        if (c && c->Connection() && c->Connection()->TransactionLevel() > 0) c->Connection()->CommitTrans();
    } catch (const _com_error&) {
        // The rows already written stay; the connection reports the failed commit in its log.
    }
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
