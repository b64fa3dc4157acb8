// Scratch tables, the subrecord search and the deletion of the entities of a selection set.
#include "engine/access/AccessStatement.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tDeletionOrder.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tddbase.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tSchema.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tUndoManager.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"

#include <memory>
#include <vector>

namespace {

// Fills TempSS (or TempID with one column) row by row through one prepared statement.
class ScratchFiller {
public:
    explicit ScratchFiller(bool pairs) : pairs_(pairs)
    {
        const ado::ConnectionPtr& c = tAccessContext::Current()->Connection();
        // Emptying the table first means a new filler replaces whatever an earlier one left; rows
        // from two fillers of the same kind do not add up.
        c->Execute(pairs ? "DELETE FROM TempSS" : "DELETE FROM TempID");
        insert_ = std::make_unique<ado::Statement>(
            c, pairs ? "INSERT INTO TempSS (TableID, Handle) VALUES (?, ?)" : "INSERT INTO TempID (Handle) VALUES (?)");
    }
    void Add(long first, long handle)
    {
        if (pairs_) {
            insert_->BindInt(0, first);
            insert_->BindInt(1, handle);
        } else {
            insert_->BindInt(0, handle);
        }
        insert_->Execute();
    }

private:
    bool pairs_;
    std::unique_ptr<ado::Statement> insert_;
};

void SaveHandlesToTempSS(const tDeletionCollection& handles)
{
    if (handles.empty()) return;
    ScratchFiller filler(true);
    for (tRecordHandle h : handles) filler.Add(h.TableID(), h.recordID);
}

// Adds to out the rows that refer to the rows of in, directly or through other rows. Each schema
// link names a field of link.view that holds ids of link.linkedView; joining that field with
// TempSS gives the referring rows. TempSS is overwritten at each level of the search.
void CollectSubrecords(const tDeletionCollection& in, tDeletionCollection& out)
{
    tAccessContext* c = tAccessContext::Current();
    if (in.empty() || !c || !c->Schema()) return;
    SaveHandlesToTempSS(in);
    const tSchema& schema = *c->Schema();
    for (const tSchemaLink& link : schema.Links()) {
        bool present = false;
        for (tRecordHandle h : in)
            if (h.TableID() == link.linkedView) {
                present = true;
                break;
            }
        if (!present) continue;
        const tSurveyPacketDefn* d = c->Definition(link.view);
        if (!d || link.field >= d->FieldCount()) continue;
        std::string t = d->TableName().str(), k = d->FieldName(0).str(), f = d->FieldName(link.field).str();
        ado::RecordsetPtr rs = RunAccessStatement("SELECT [" + t + "].[" + k + "] FROM TempSS INNER JOIN [" + t +
                                                "] ON TempSS.Handle = [" + t + "].[" + f + "] WHERE TempSS.TableID = ?",
                                            {_variant_t(static_cast<long>(link.linkedView))});
        for (; !rs->EndOfFile(); rs->MoveNext())
            out.insert(tRecordHandle(static_cast<long>(link.view), static_cast<long>(rs->GetField(0L).Value())));
    }
    // The rows just found are searched in turn, after the link loop is done with TempSS, because
    // the inner call refills it. If row 8 refers to row 5 and row 12 to row 8, a start from 5
    // gives out = 8, the inner call gives next = 12, and the call below that finds nothing and
    // ends the descent.
    if (!out.empty()) {
        tDeletionCollection next;
        CollectSubrecords(out, next);
        out.insert(next.begin(), next.end());
    }
}


// Reads one whole number of a row by its id. An undefined view, a column past the last field and a
// null give 0, while a missing row gives -1, so a caller can tell a missing row from an empty
// column.
long SubrecordReadLong(tTableType type, long id, int column)
{
    tAccessContext* c = tAccessContext::Current();
    const tSurveyPacketDefn* d = c->Definition(c->TableIDFromTableType(type));
    if (!d || column >= d->FieldCount()) return 0;
    ado::RecordsetPtr rs = RunAccessStatement("SELECT [" + d->FieldName(column).str() + "] FROM [" + d->TableName().str() +
                                            "] WHERE [" + d->FieldName(0).str() + "] = ?",
                                        {_variant_t(id)});
    if (rs->EndOfFile()) return -1;
    _variant_t v = rs->GetField(0L).Value();
    return v.vt == VT_NULL ? 0 : static_cast<long>(v);
}

// A coordinate row its point's flow-out columns designate, or a pair without a vector.
bool SubrecordSpared(tRecordHandle h)
{
    tTableType type = h.TableType();
    if (type == ttNECoordinate || type == ttLLCoordinate) {
        long point = 0;
        int kind = 0;
        if (type == ttNECoordinate) {
            tNECoordinateTbl row{};
            if (tAccessTable(ttNECoordinate).Read(h.recordID, &row)) {
                point = row.PointID;
                kind = 1;
            }
        } else {
            tLLCoordinateTbl row{};
            if (tAccessTable(ttLLCoordinate).Read(h.recordID, &row)) {
                point = row.PointID;
                // The kind is the code compared with the flow-out columns below: 1 for an NE row,
                // 2 for an LL row with a CSIBReference, 3 for one without. An LL row with
                // CSIBReference 9 is therefore spared when one of its point's three columns holds
                // 2.
                kind = row.CSIBReference != 0 ? 2 : 3;
            }
        }
        tZorPointTbl p{};
        if (!tAccessTable(ttPoint).Read(point, &p)) return false;
        return p.NetworkFlowOut == kind || p.FlowOut2 == kind || p.FlowOut3 == kind;
    }
    // Column 3 at 0 or null spares the pair; a pair whose row is gone reads as -1 and is not
    // spared.
    if (type == ttPointObsPair) return SubrecordReadLong(ttPointObsPair, h.recordID, 3) == 0;
    return false;
}

}   // namespace

void tSelectionSet::SaveToTemporaryIDTable(tTableType type) const
{
    if (!tAccessContext::Current()) return;
    ScratchFiller filler(false);
    for (std::uint32_t i = 0; i < Count(); ++i)
        if ((*this)[i].TableType() == type) filler.Add(0, (*this)[i].recordID);
}

// TableID carries the one-based position in the set here, not a table id: matching entries at
// indexes 0 and 2 are stored as 1 and 3, which keeps the order of the set available to a query.
void tSelectionSet::SaveToTemporarySSTable(tTableType type) const
{
    if (!tAccessContext::Current()) return;
    ScratchFiller filler(true);
    for (std::uint32_t i = 0; i < Count(); ++i)
        if ((*this)[i].TableType() == type) filler.Add(static_cast<long>(i) + 1, (*this)[i].recordID);
}

tSelectionSet tSelectionSet::Subrecords() const
{
    // The bar comes down however the collection ends, a thrown error included.
    struct ProgressBar {
        ProgressBar() { Kodrin::ProgressBarStart(LoadStr(50480)); }
        ~ProgressBar() { Kodrin::ProgressBarStop(); }
        ProgressBar(const ProgressBar&) = delete;
        ProgressBar& operator=(const ProgressBar&) = delete;
    } bar;
    tDeletionCollection in, out;
    for (std::uint32_t i = 0; i < Count(); ++i) in.insert((*this)[i]);
    CollectSubrecords(in, out);
    tSelectionSet result;
    for (tRecordHandle h : out) result.Append(h.viewID, h.recordID);
    return result;
}

// Works in three stages: sort out the spared rows, add the subrecords, then delete table by table
// inside an undo action and a transaction. Only the set's own entries are tested for sparing;
// subrecords are deleted without that test. A nonzero quiet silences the status bar, not the
// message about a refused deletion.
void tSelectionSet::DeleteEntities(int quiet, tSelectionSet* spared)
{
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return;
    if (!quiet) Kodrin::StatusBarMessage(tString(LoadStr(50481)));
    if (spared) spared->Clear();

    tDeletionCollection deletion, subrecords;
    for (std::uint32_t i = 0; i < Count(); ++i) {
        tRecordHandle h = (*this)[i];
        if (SubrecordSpared(h)) {
            if (spared) spared->Append(h.TableID(), h.recordID);
        } else {
            deletion.insert(h);
        }
    }
    CollectSubrecords(deletion, subrecords);
    deletion.insert(subrecords.begin(), subrecords.end());

    tUndoManager* undo = c->UndoManager();
    tCommandActionType type = 0;
    // Inside a caller's running action the deletion joins it, and ending it is left to the caller.
    bool ownAction = undo && !undo->ActionInProgress(type);
    if (ownAction) undo->BeginAction(ActionUndoable, tString(LoadStr(1014)));
    struct ActionEnd {
        tUndoManager* undo;
        bool own;
        // Covers the exits by exception: the catch block below rolls back first, and the action
        // ends during the unwinding after it.
        ~ActionEnd()
        {
            if (own) undo->EndAction();
        }
    } actionEnd{undo, ownAction};
    if (!quiet) Kodrin::StatusBarMessage(tString(LoadStr(50482)));

    // One transaction: a database error takes back what this deletion did.
    const ado::ConnectionPtr& db = c->Connection();
    // Within an outer transaction neither commit nor rollback happens here; the rethrown error
    // leaves that decision to whoever opened it.
    bool ownTransaction = db->TransactionLevel() == 0;
    if (ownTransaction) db->BeginTrans();
    // The undo manager records each row from the change events published around its deletion.
    try {
        // TempSS still holds the last level of the subrecord search, so it is filled again with
        // the complete list.
        SaveHandlesToTempSS(deletion);
        for (auto it = deletion.begin(); it != deletion.end();) {
            long table = it->TableID();
            const tSurveyPacketDefn* d = c->Definition(table);
            auto end = it;
            while (end != deletion.end() && end->TableID() == table) ++end;
            if (!d || d->FieldCount() == 0) {
                it = end;
                continue;
            }
            std::string t = d->TableName().str(), k = d->FieldName(0).str();
            db->Execute("DELETE FROM TempID");
            RunAccessStatement("INSERT INTO TempID (Handle) SELECT TempSS.Handle FROM TempSS WHERE TempSS.TableID = ?",
                         {_variant_t(table)});
            // The join drops ids without a row, so events go out only for rows that exist.
            ado::RecordsetPtr rs =
                RunAccessStatement("SELECT [" + t + "].[" + k + "] FROM [" + t + "] INNER JOIN TempID ON [" + t + "].[" + k + "] = TempID.Handle", {});
            // The ids are copied out first, so that no row is deleted while the record set is
            // still being walked.
            std::vector<long> ids;
            for (; !rs->EndOfFile(); rs->MoveNext()) ids.push_back(static_cast<long>(rs->GetField(0L).Value()));
            for (long id : ids) {
                // Event 5 goes out while the row can still be read, event 6 once it is gone; a
                // listener that needs the old values depends on this order.
                c->Publish(5, table, id);
                RunAccessStatement("DELETE FROM [" + t + "] WHERE [" + k + "] = ?", {_variant_t(id)});
                c->Publish(6, table, id);
            }
            it = end;
        }
        if (ownTransaction) db->CommitTrans();
    } catch (...) {
        if (ownTransaction) db->RollbackTrans();
        throw;
    }
    if (!quiet) Kodrin::ResetStatusBarMessage();
    // The deletion is stored when its own action ends: a refusal is told, and nothing was deleted.
    if (actionEnd.own) {
        // Disarms the destructor, so the action is not ended twice and its answer can be checked
        // here.
        actionEnd.own = false;
        if (!undo->EndAction())
            AfxMessageBox(KodrinDatabase::FailedCommandText("The deletion failed", undo->FailureCause(),
                                                            "Nothing was deleted.")
                              .GetString(),
                          MB_OK | MB_ICONEXCLAMATION);
    }
}
