#include "engine/db/RS.h"

#include "engine/access/tLazyPointExpander.h"
#include "engine/access/tPointProximity.h"
#include "engine/base/tVariant.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tdserver.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tSchema.h"
#include "platform/ado/Adox.h"

#include <cstring>

namespace {

constexpr const char* kRSModule = "RS";

bool RSIsCoordinateTable(tTableType t)
{
    switch (t) {
    case ttArc: case ttArcAnnotation: case ttLineAnnotation: case ttPoint: case ttPointAnnotation: case ttText:
    case ttLaserObservation: case ttLLCoordinate: case ttNECoordinate: case ttReducedObservation:
    case ttTerrestrialSetup: return true;
    default: return false;
    }
}

bool RSIsStoredQueryClass(tSurveyPacketClass c)
{
    return c == spcReportQuery || c == spcSelectionQuery || c == spcSelectionSetQuery || c == spcApplicationQuery ||
           c == spcOtherQuery || c == spcStakeOutQuery;
}

// "*" in a text value becomes "%", in the caller's value too.
void RSTranslateTextValue(_variant_t& value)
{
    if (value.vt != VT_BSTR) return;
    tString text = tVariant::VToString(value);
    std::string s = text.GetString();
    bool changed = false;
    for (char& c : s)
        if (c == '*') {
            c = '%';
            changed = true;
        }
    if (changed) value = _variant_t(s);
}

// A stored query of the catalogue, looked for among the views or the procedures; raises
// adErrItemNotFound when the collection does not hold it.
adox::Query RSFindQuery(const adox::Catalog& catalog, const std::string& name, bool views)
{
    return views ? catalog.GetViews().Item(name) : catalog.GetProcedures().Item(name);
}

adox::Query RSFindQueryEither(const adox::Catalog& catalog, const std::string& name, bool viewsFirst)
{
    try {
        return RSFindQuery(catalog, name, viewsFirst);
    } catch (_com_error&) {
        return RSFindQuery(catalog, name, !viewsFirst);
    }
}

}  // namespace

tViewRS::tViewRS(int viewID)
{
    owner_ = GetOwner();
    recordset_ = new KodrinRecordset;
    database_ = Owner() ? Database() : nullptr;
    tTableQuery* tq = Owner() ? TableQuery() : nullptr;
    if (viewID != 0) {
        viewID_ = tTableQuery::NormalizeViewID(viewID);
        definition_ = tq ? tq->Definition(viewID_) : nullptr;
        tableType_ = definition_ ? definition_->TableType() : ttNone;
        eventsSuppressed_ = 0;
        coordinateTable_ = RSIsCoordinateTable(tableType_) ? 1 : 0;
    }
    KodrinServer* server = KodrinServer::Server();
    secondaryActive_ = server && server->GetSecondaryTransformer() ? 1 : 0;
}

tViewRS::~tViewRS()
{
    if (IsOpen()) {
        source_.Empty();
        recordset_->Close();
    }
    delete recordset_;
}

KodrinContextOwner* tViewRS::GetOwner() { return KodrinClient::InternalClient(); }

tViewRS* tViewRS::IsKindOf(unsigned short classID) { return classID == kViewRSClassID ? this : nullptr; }

void tViewRS::OpenTable(long lockType) { Open(nullptr, ado::adOpenKeyset, lockType, ado::adCmdTableDirect); }

void tViewRS::OpenForwardOnly() { Open(nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdTableDirect); }

void tViewRS::OpenDynaset(long lockType) { Open(nullptr, ado::adOpenKeyset, lockType, ado::adCmdTableDirect); }

void tViewRS::Open(const char* source, long cursorType, long lockType, long commandType)
{
    if (source) {
        source_ = source;
    } else {
        tTableQuery* tq = Owner() ? TableQuery() : nullptr;
        source_ = tq ? tq->TableName(viewID_) : tString();
        if (tq && RSIsStoredQueryClass(tq->Class(viewID_))) commandType = ado::adCmdTable;
    }
    if (database_) *recordset_ = database_->OpenRecordset(source_, cursorType, lockType, commandType);
    BindData(*currentBinding_);
    rowStale_ = 1;
}

void tViewRS::OpenQuery(const char* queryName, int count, _variant_t* values)
{
    try {
        tString name = queryName ? tString(queryName) : (definition_ ? definition_->PacketTypeInfo().tableName : tString());
        // Three stored queries read scratch tables that are filled just before they run.
        tPointProximity::PrepareQueryTables(name.GetString(), count, values);
        if (!database_ || !database_->m_pCatalog) _com_issue_error(E_POINTER);
        adox::Query query = RSFindQueryEither(*database_->m_pCatalog, name.str(), count == 0);
        auto command = ado::Command::Create();
        command->PutActiveConnection(database_->m_pConnection);
        command->PutCommandText(query.CommandText);
        command->PutCommandType(ado::adCmdText);
        long n = query.Parameters.Count();
        for (long i = 0; i < n; ++i) {
            ado::ParameterPtr declared = query.Parameters.Item(i);
            _variant_t value;
            if (values && i < count) {
                RSTranslateTextValue(values[i]);
                value = values[i];
            }
            command->GetParameters().Append(
                ado::Command::CreateParameter(declared->Name, declared->Type, ado::adParamInput, declared->Size, value));
        }
        ado::RecordsetPtr rs = command->Execute();
        *recordset_ = KodrinRecordset(rs);
        source_ = tString(query.CommandText.c_str());
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kRSModule, __LINE__);
    }
    BindData(*currentBinding_);
    rowStale_ = 1;
}

void tViewRS::OpenCommandText(const char* sql, const std::function<void(ado::Command&)>& addParameters)
{
    auto command = ado::Command::Create();
    try {
        command->PutCommandText(sql ? sql : "");
        command->PutCommandType(ado::adCmdText);
        addParameters(*command);
        command->PutActiveConnection(database_->m_pConnection);
        source_ = tString(command->CommandText().c_str());
        ado::RecordsetPtr rs = command->Execute();
        *recordset_ = KodrinRecordset(rs);
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kRSModule, __LINE__);
    }
    BindData(*currentBinding_);
    rowStale_ = 1;
}

void tViewRS::OpenWithValues(const char* sql, int count, const _variant_t* values)
{
    if (!database_) _com_issue_error(E_POINTER);
    OpenCommandText(sql, [&](ado::Command& command) {
        for (int j = 0; j < count; ++j)
            command.GetParameters().Append(
                ado::Command::CreateParameter("p" + std::to_string(j), ado::adVariant, ado::adParamInput, 0, values[j]));
    });
}

void tViewRS::OpenQueryUsingSQLAndParameters(const char* sql, int count, _variant_t* values, const char* queryName)
{
    if (!database_ || !database_->m_pCatalog) _com_issue_error(E_POINTER);
    // A stored query found in neither collection raises to the caller.
    adox::Query query = RSFindQueryEither(*database_->m_pCatalog, queryName ? queryName : "", true);
    std::vector<std::pair<std::string, ado::DataTypeEnum>> declared;
    for (long i = 0; i < query.Parameters.Count(); ++i) {
        ado::ParameterPtr p = query.Parameters.Item(i);
        declared.emplace_back(p->Name, p->Type);
    }
    OpenCommandText(sql, [&](ado::Command& command) {
        for (int j = 0; j < count && j < static_cast<int>(declared.size()); ++j) {
            RSTranslateTextValue(values[j]);
            command.GetParameters().Append(ado::Command::CreateParameter(
                declared[static_cast<std::size_t>(j)].first, declared[static_cast<std::size_t>(j)].second,
                ado::adParamInput, 4, values[j]));
        }
    });
}

void tViewRS::OpenWithIndex(const tString& indexName)
{
    try {
        OpenTable(ado::adLockOptimistic);
        indexName_ = indexName;
        recordset_->SetIndex(indexName);
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kRSModule, __LINE__);
    }
}

void tViewRS::OpenWithNameIndex() { OpenWithIndex("NameIndex"); }

void tViewRS::Close()
{
    if (!IsOpen()) return;
    indexName_.Empty();
    source_.Empty();
    recordset_->Close();
    PublishCRUDEvent(eRecordSetClosed);
}

void tViewRS::AddNew(int setNull)
{
    if (setNull) SetNull();
    recordset_->AddNew();
}

void tViewRS::SetNull()
{
    tADO* ado = Owner() ? ADO() : nullptr;
    if (ado) ado->SetNulls(*currentBinding_, currentBinding_->rowBase, currentBinding_->Count());
}

void tViewRS::Edit()
{
    GetRow();
    PublishCRUDEvent(eBeforeEdit);
}

void tViewRS::CancelPendingWrite()
{
    if (recordset_->IsEmpty()) return;
    try {
        recordset_->Recordset()->CancelUpdate();
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kRSModule, __LINE__);
    }
}

HRESULT tViewRS::Update()
{
    tADO* ado = Owner() ? ADO() : nullptr;
    HRESULT hr = ado ? ado->WriteRow(*recordset_, *currentBinding_, 0) : E_POINTER;
    if (SUCCEEDED(hr)) hr = recordset_->Update();
    if (FAILED(hr)) {
        CancelPendingWrite();
        rowStale_ = 1;
        return hr;
    }
    rowStale_ = 0;
    PublishCRUDEvent(eAfterEdit);
    return S_OK;
}

bool tViewRS::Adding()
{
    if (recordset_->IsEmpty()) return false;
    try {
        return recordset_->Recordset()->EditMode() == ado::adEditAdd;
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kRSModule, __LINE__);
        return false;
    }
}

long tViewRS::UpdateAndMoveLast()
{
    if (!Adding()) return 0;
    if (secondaryActive_ && coordinateTable_) ConvertForSecondary();
    tADO* ado = Owner() ? ADO() : nullptr;
    HRESULT hr = ado ? ado->WriteRow(*recordset_, *currentBinding_, 0) : E_POINTER;
    if (SUCCEEDED(hr)) hr = recordset_->Update();
    if (FAILED(hr)) {
        CancelPendingWrite();
        rowStale_ = 1;
        return 0;
    }
    // The new row is the current one; column 0 holds the identifier the database gave it.
    std::int32_t id = static_cast<std::int32_t>(recordset_->GetLongField(0));
    if (currentBinding_->Count() > 0) {
        void* at = currentBinding_->Address(0);
        if (at) std::memcpy(at, &id, sizeof id);
    }
    rowStale_ = 0;
    PublishCRUDEvent(eAfterAppend);
    long first = 0, second = 0;
    ReferencedPoints(first, second);
    KodrinClient* client = KodrinClient::InternalClient();
    if (client && (first || second)) {
        tLazyPointExpander* expander = client->LazyPointExpander();
        if (expander) {
            expander->Expand(first);
            expander->Expand(second);
        }
    }
    return id;
}

HRESULT tViewRS::Delete()
{
    GetRow();
    PublishCRUDEvent(eBeforeDelete);
    HRESULT hr = recordset_->Delete();
    if (FAILED(hr)) return hr;
    PublishCRUDEvent(eAfterDelete);
    tTableQuery* tq = Owner() ? TableQuery() : nullptr;
    if (tq) tq->ResetCaches();
    return S_OK;
}

void tViewRS::GetRow()
{
    if (rowStale_) {
        tADO* ado = Owner() ? ADO() : nullptr;
        if (ado) ado->ReadRow(*recordset_, *currentBinding_);
        rowStale_ = 0;
        // Converted once, as read: a second call for the same row must not convert it again.
        if (secondaryActive_ && coordinateTable_ && ClassID() == kViewRSClassID) ConvertForSecondary();
    }
}

int tViewRS::ReadRowOf(KodrinRecordset& other)
{
    rowStale_ = 1;
    tADO* ado = Owner() ? ADO() : nullptr;
    if (!ado || other.IsEmpty() || other.GetEOF()) return 0;
    if (FAILED(ado->ReadRow(other, *currentBinding_))) return 0;
    if (secondaryActive_ && coordinateTable_) ConvertForSecondary();
    return 1;
}

int tViewRS::GetMatch() { return recordset_->GetEOF() || recordset_->GetBOF() ? 0 : 1; }

int tViewRS::GetMatchingData()
{
    if (!GetMatch()) return 0;
    GetRow();
    return 1;
}

int tViewRS::SeekByIndex(long key)
{
    try {
        recordset_->Seek(_variant_t(key));
        rowStale_ = 1;
        return GetMatchingData();
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kRSModule, __LINE__);
        return 0;
    }
}

int tViewRS::SeekByHandle(long recordID)
{
    try {
        if (std::strcmp(indexName_.GetString(), "PrimaryKey") != 0) {
            recordset_->SetIndex("PrimaryKey");
            indexName_ = "PrimaryKey";
        }
        recordset_->Seek(_variant_t(recordID));
        rowStale_ = 1;
        return GetMatchingData();
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kRSModule, __LINE__);
        return 0;
    }
}

int tViewRS::SeekByName(const tString& name)
{
    try {
        recordset_->Seek(_variant_t(name.GetString()));
        rowStale_ = 1;
        return GetMatchingData();
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kRSModule, __LINE__);
        return 0;
    }
}

void tViewRS::MoveFirst()
{
    recordset_->MoveFirst();
    rowStale_ = 1;
    if (!recordset_->GetEOF()) GetRow();
}

void tViewRS::MoveNext()
{
    if (recordset_->GetEOF()) return;
    recordset_->MoveNext();
    rowStale_ = 1;
    if (!recordset_->GetEOF()) GetRow();
}

int tViewRS::IsEOF() { return recordset_->GetEOF(); }

int tViewRS::FindByHandle(long recordID)
{
    if (!definition_ || definition_->FieldCount() == 0) return 0;
    findCriteria_.Empty();
    findCriteria_.AppendFormat("[%s] = %ld", definition_->FieldName(0).GetString(), recordID);
    recordset_->FindFirst(findCriteria_);
    rowStale_ = 1;
    return GetMatchingData();
}

void tViewRS::FindFirstByField(int column, long value)
{
    if (!definition_ || column < 0 || column >= definition_->FieldCount()) return;
    findCriteria_.Empty();
    findCriteria_.AppendFormat("[%s] = %ld", definition_->FieldName(column).GetString(), value);
    recordset_->FindFirst(findCriteria_);
    rowStale_ = 1;
}

void tViewRS::FindNext()
{
    recordset_->FindNext(findCriteria_);
    rowStale_ = 1;
}

_variant_t tViewRS::GetBookmark()
{
    if (recordset_->IsEmpty()) _com_issue_error(E_POINTER);
    return recordset_->Recordset()->Bookmark();
}

void tViewRS::SetBookmark(const _variant_t& bookmark)
{
    if (recordset_->IsEmpty()) _com_issue_error(E_POINTER);
    recordset_->Recordset()->PutBookmark(bookmark);
    rowStale_ = 1;
    if (!recordset_->GetEOF()) GetRow();
}

long tViewRS::GetRecordCount() { return recordset_->GetRecordCount(); }

void tViewRS::Requery()
{
    rowStale_ = 1;
    if (recordset_->IsEmpty()) return;
    try {
        recordset_->Recordset()->Requery();
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kRSModule, __LINE__);
    }
}

long tViewRS::TableID() { return tTableQuery::TableID(viewID_); }

namespace {

// The column of the definition linked to the parent's table (the occurrence-th such column; the
// second column for type -1), or -1.
int ParentColumn(const tSurveyPacketDefn* definition, tTableType parentType, int occurrence)
{
    if (!definition) return -1;
    int column = -1;
    if (parentType == static_cast<tTableType>(-1)) {
        column = 1;
    } else {
        const tSchema* schema = tTableQuery::CurrentSchema();
        long parentView = tTableQuery::ViewIDFromTableType(parentType);
        int found = 0;
        for (int i = 0; schema && i < definition->ColumnCount(); ++i) {
            long link = definition->ColumnTypeInfo(i).linkViewID;
            if (link != 0 && (link == parentView || tTableQuery::TableID(link) == parentView)) {
                if (++found == occurrence) {
                    column = i;
                    break;
                }
            }
        }
    }
    return column >= 0 && column < definition->FieldCount() ? column : -1;
}

}  // namespace

tString tViewRS::QueryByParentSQL(long parentID, tTableType parentType, int occurrence)
{
    tString sql;
    const int column = ParentColumn(definition_, parentType, occurrence);
    if (column < 0) return sql;
    sql.AppendFormat("SELECT * FROM [%s] WHERE [%s] = %ld", definition_->TableName().GetString(),
                     definition_->FieldName(column).GetString(), parentID);
    return sql;
}

void tViewRS::OpenByHandle(long id)
{
    if (!definition_ || definition_->FieldCount() == 0) _com_issue_error(E_POINTER);
    tString sql;
    sql.AppendFormat("SELECT * FROM [%s] WHERE [%s] = ?", definition_->TableName().GetString(),
                     definition_->FieldName(0).GetString());
    const _variant_t value(id);
    OpenWithValues(sql.GetString(), 1, &value);
}

void tViewRS::OpenByParent(long parentID, tTableType parentType, int occurrence)
{
    if (!definition_) _com_issue_error(E_POINTER);
    const int column = ParentColumn(definition_, parentType, occurrence);
    tString sql;
    if (column < 0) {
        sql.AppendFormat("SELECT * FROM [%s] WHERE 0 = ?", definition_->TableName().GetString());
    } else {
        sql.AppendFormat("SELECT * FROM [%s] WHERE [%s] = ?", definition_->TableName().GetString(),
                         definition_->FieldName(column).GetString());
    }
    const _variant_t value(parentID);
    OpenWithValues(sql.GetString(), 1, &value);
}

void tViewRS::ReferencedPoints(long& first, long& second)
{
    first = 0;
    second = 0;
}

void tViewRS::BindData(tBinding& binding)
{
    binding.Clear();
    rowStale_ = 1;
}

void tViewRS::Publish(tCRUDEvent& event)
{
    if (Owner()) KodrinContextUser::PublishCRUDEvent(&event);
}

void tViewRS::PublishCRUDEvent(tCRUDEvents kind)
{
    if (eventsSuppressed_) return;
    long id = 0;
    tADO* ado = Owner() ? ADO() : nullptr;
    if (kind != eProjectClosing && kind != eRecordSetClosed && kind != eAfterDelete && ado)
        id = ado->RecordID(*currentBinding_);
    tCRUDEvent event(kind, viewID_, id);
    if ((kind == eBeforeEdit || kind == eBeforeDelete) && definition_ && ado) {
        tSurveyPacket* packet = NewDefaultPacket();
        ado->RowToPacket(*currentBinding_, *packet);
        if (recordset_) ado->MarkStoredNulls(*recordset_, *currentBinding_, *packet);
        event.SetPacket(packet);
    }
    Publish(event);
}

void tViewRS::MarkStoredNulls(tSurveyPacket& packet)
{
    tADO* ado = Owner() ? ADO() : nullptr;
    if (ado && recordset_) ado->MarkStoredNulls(*recordset_, *currentBinding_, packet);
}

tSurveyPacket* tViewRS::NewDefaultPacket()
{
    if (defaultsOf_ != definition_ || defaultsColumns_ != definition_->ColumnCount()) {
        defaultPacket_.reset();
        defaultsOf_ = definition_;
        defaultsColumns_ = definition_->ColumnCount();
        bool timed = false;
        for (int i = 0; i < definition_->ColumnCount(); ++i) {
            const tColumnTypeInfo& column = definition_->ColumnTypeInfo(i);
            if ((column.surveyFieldType == sftFeatureDate || column.surveyFieldType == sftFeatureTime) &&
                column.defaultValue == -1)
                timed = true;
        }
        if (!timed) defaultPacket_.reset(definition_->Generate());
    }
    if (!defaultPacket_) return definition_->Generate();
    return new tSurveyPacket(*defaultPacket_);
}

void tViewRS::ConvertForSecondary()
{
    KodrinServer* server = KodrinServer::Server();
    tSecondaryTransformer* secondary = server ? server->GetSecondaryTransformer() : nullptr;
    if (!secondary) return;
    if (ClassID() == kPacketRSClassID)
        secondary->ConvertSurveyPacket(static_cast<tPacketRS*>(this)->RowPacket());
    else
        secondary->ConvertRow(*this, tableType_);
}
