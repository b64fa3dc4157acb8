#pragma once
// tViewRS: the record set through which rows of the project database are read and written. It
// wraps one record set opened on a table or view, an SQL statement or a stored query, moves rows
// between it and a column binding, and publishes a change event around every edit, append and
// delete.
//
// A write the database refuses is reported to the caller and publishes nothing: Update and
// Delete answer the result code, UpdateAndMoveLast answers 0 in place of a record identifier.
#include "engine/base/tString.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tContextUser.h"
#include "engine/db/tddbase.h"
#include "engine/schema/tTableType.h"

#include <cstdint>
#include <functional>
#include <memory>

class tSurveyPacketDefn;
class tSurveyPacket;
namespace ado {
class Command;
}

enum tRecordSetClass : unsigned short { kViewRSClassID = 1030, kPacketRSClassID = 1031 };

class tViewRS : public KodrinContextUser {
public:
    explicit tViewRS(int viewID = 0);
    ~tViewRS() override;
    tViewRS(const tViewRS&) = delete;
    tViewRS& operator=(const tViewRS&) = delete;

    virtual tViewRS* IsKindOf(unsigned short classID);
    virtual unsigned short ClassID() const { return kViewRSClassID; }

    // Opening. The ADO numbers: cursor keyset 1, static 3; lock read-only 1, optimistic 3;
    // command text 1, table 2, table-direct 512.
    virtual void OpenTable(long lockType);
    // The table for one pass from start to end that writes nothing: forward only and read only,
    // each row taken from the running statement (MoveFirst, then MoveNext).
    void OpenForwardOnly();
    virtual void OpenDynaset(long lockType);
    virtual void Open(const char* source, long cursorType, long lockType, long commandType);
    // Runs a stored query by name (none: the view's own) with one value per parameter. Texts
    // have "*" replaced by "%" in place.
    virtual void OpenQuery(const char* queryName, int count, _variant_t* values);
    // Runs the SQL text with the parameters (names, types) of the named stored query. A stored
    // query found in neither collection raises _com_error and leaves the record set unchanged.
    virtual void OpenQueryUsingSQLAndParameters(const char* sql, int count, _variant_t* values, const char* queryName);
    // Runs the SQL text with its "?" parameters bound to the values in order, forward only and
    // read-only: one statement serves every value, where a number in the text would make a new one.
    void OpenWithValues(const char* sql, int count, const _variant_t* values);
    virtual void OpenWithIndex(const tString& indexName);
    virtual void OpenWithNameIndex();
    virtual void Close();
    int IsOpen() const { return source_.IsEmpty() ? 0 : 1; }

    // Changes.
    virtual void AddNew(int setNull);
    virtual void SetNull();
    virtual void Edit();
    // S_OK, or the code of the refused write (no event then).
    virtual HRESULT Update();
    // The new row's record identifier; 0 when the database refused the row (no event then).
    virtual long UpdateAndMoveLast();
    virtual HRESULT Delete();

    // Position.
    int GetMatch();
    int GetMatchingData();
    int SeekByIndex(long key);
    int SeekByHandle(long recordID);
    int SeekByName(const tString& name);
    void MoveFirst();
    void MoveNext();
    virtual int IsEOF();
    int FindByHandle(long recordID);
    void FindFirstByField(int column, long value);
    void FindNext();
    // Bookmarks raise _com_error when there is no record set or the bookmark is unknown.
    _variant_t GetBookmark();
    void SetBookmark(const _variant_t& bookmark);
    long GetRecordCount();
    // Reads the rows of the source again (rows written through other record sets appear).
    void Requery();
    KodrinRecordset* Recordset() { return recordset_; }
    long TableID();
    long ViewID() const { return viewID_; }
    tTableType TableType() const { return tableType_; }
    const tSurveyPacketDefn* Definition() const { return definition_; }
    tString Source() const { return source_; }
    tString IndexName() const { return indexName_; }
    tBinding& Binding() { return *currentBinding_; }
    tString QueryByParentSQL(long parentID, tTableType parentType, int occurrence);
    // Opens, forward only and read-only, the rows whose occurrence-th column linked to parentType
    // holds parentID: one statement serves every parent. A table with no such column opens empty.
    void OpenByParent(long parentID, tTableType parentType, int occurrence);
    // Opens, forward only and read-only, the one row whose identifier (the definition's first
    // field) is id: the table is not loaded.
    void OpenByHandle(long id);

    virtual void ReferencedPoints(long& first, long& second);
    void SuppressDeleteWarning(int flag) { deleteWarningSuppressed_ = flag; }
    void SuppressCRUDEvents(int flag) { eventsSuppressed_ = flag ? 1 : 0; }
    int CRUDEventsSuppressed() const { return eventsSuppressed_; }

    // Reads the current row into the row buffer when the cursor has moved.
    virtual void GetRow();
    // Reads the current row of another record set over the same table (a statement selecting
    // every column of one row, say) into the row buffer, converted as GetRow converts the rows
    // it reads. The buffer then no longer holds the row under the cursor: the next GetRow reads
    // that one again. Answers 1 when a row was read.
    int ReadRowOf(KodrinRecordset& other);
    // Marks in a packet of the row under the cursor the whole numbers it stores as nulls and the
    // texts it stores empty (tADO::MarkStoredNulls).
    void MarkStoredNulls(tSurveyPacket& packet);

protected:
    KodrinContextOwner* GetOwner() override;
    virtual void PublishCRUDEvent(tCRUDEvents kind);
    virtual void BindData(tBinding& binding);
    // Publishes a built event through the context.
    void Publish(tCRUDEvent& event);
    // A new packet of the set's definition with every field at its default, as the definition
    // generates it: a copy of one generated once, unless a default is the time of the call.
    tSurveyPacket* NewDefaultPacket();
    void ConvertForSecondary();
    // After a refused write: drops the pending change so that the record set stays usable.
    void CancelPendingWrite();
    // Whether a new row is pending (AddNew took effect): an append never writes into the
    // current row instead.
    bool Adding();
    // Runs the SQL text as a command, with the parameters `addParameters` gives it, into the set.
    void OpenCommandText(const char* sql, const std::function<void(ado::Command&)>& addParameters);

    tString source_;
    tBinding ownBinding_;
    tBinding* currentBinding_ = &ownBinding_;
    KodrinDatabase* database_ = nullptr;
    std::int32_t eventsSuppressed_ = 1;
    const tSurveyPacketDefn* definition_ = nullptr;
    std::unique_ptr<tSurveyPacket> defaultPacket_;   // NewDefaultPacket's, of definition_
    const tSurveyPacketDefn* defaultsOf_ = nullptr;   // the definition defaultPacket_ was made for
    int defaultsColumns_ = -1;                        // and its columns then
    long viewID_ = 0;
    std::int32_t secondaryActive_ = 0;
    std::int32_t coordinateTable_ = 0;
    KodrinRecordset* recordset_ = nullptr;
    tTableType tableType_ = ttNone;
    std::int32_t rowStale_ = 1;
    tString indexName_;
    tString findCriteria_;
    std::int32_t deleteWarningSuppressed_ = 0;
};
