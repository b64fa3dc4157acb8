/*
 * Runs a view's record set with a survey packet as the row: the constructor generates the packet
 * from the view's definition and binds the columns into it, GetRow fills it through that binding,
 * and the update methods write it back. Opening splits on the definition's class, since stored
 * queries run by name with values taken from a parameters packet while other views go to the base
 * class. A caller therefore fills the parameters packet before opening. The rowStale_ flag tells
 * whether the packet still has to be read from the current row; the writes set or clear it and
 * then publish a change event under the identifier in field 0.
 */
#include "engine/db/tPacketRS.h"

#include "engine/access/tLazyPointExpander.h"
#include "engine/access/tPointProximity.h"
#include "engine/base/tVariant.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tSchema.h"
#include "platform/ado/Ado.h"

namespace {

// Decides between the two ways of opening: a class listed here is run by its stored name with
// parameter values, while another, such as spcTable, makes Open fall through to the base class.
bool PacketRSIsStoredQueryClass(tSurveyPacketClass c)
{
    return c == spcReportQuery || c == spcSelectionQuery || c == spcSelectionSetQuery || c == spcApplicationQuery ||
           c == spcOtherQuery || c == spcStakeOutQuery;
}

}  // namespace

// Without a definition there is no row packet, and without an owner no binding is made, so the
// methods below test both before use. The packet is generated before MakePacketBinding because the
// binding holds addresses inside it.
tPacketRS::tPacketRS(int viewID) : tViewRS(viewID)
{
    tTableQuery* tq = Owner() ? TableQuery() : nullptr;
    if (definition_) rowPacket_ = definition_->Generate();
    currentBinding_ = &ownBinding_;
    tADO* ado = Owner() ? ADO() : nullptr;
    if (rowPacket_ && ado) ado->MakePacketBinding(ownBinding_, viewID_, *rowPacket_);
    parametersDefinition_ = tq ? tq->ParametersDefinition(viewID_) : nullptr;
    if (parametersDefinition_) parametersPacket_ = parametersDefinition_->Generate();
}

tPacketRS::~tPacketRS()
{
    tADO* ado = Owner() ? ADO() : nullptr;
    // Needs the packet still alive, as do the steps down to ownBinding_.Clear(); the packet is
    // deleted last for that reason.
    if (ado && rowPacket_) ado->ReleasePacketBinding(ownBinding_, *rowPacket_);
    delete parametersPacket_;
    // Closed before the packet goes: the binding points into it.
    if (IsOpen()) {
        source_.Empty();
        recordset_->Close();
    }
    ownBinding_.Clear();
    delete rowPacket_;
}

// Answers for the base class's identifier as well as its own, so code that asks for a plain view
// record set accepts this one too.
tViewRS* tPacketRS::IsKindOf(unsigned short classID)
{
    return classID == kViewRSClassID || classID == kPacketRSClassID ? this : nullptr;
}

// The constructor has already bound the columns to the packet, so there are no separate row fields
// to bind here.
void tPacketRS::BindData(tBinding&) {}

// Builds one variant per parameter field in field order, so a value's index is its parameter's
// position. The type tests pick the variant's kind, which the query receives as its argument type.
std::vector<_variant_t> tPacketRS::ParameterValues()
{
    std::vector<_variant_t> values;
    if (!parametersPacket_ || !parametersDefinition_) return values;
    tADO* ado = Owner() ? ADO() : nullptr;
    for (int i = 0; i < parametersPacket_->FieldCount(); ++i) {
        tSurveyFieldTypes type = parametersDefinition_->SurveyFieldType(i);
        _variant_t v;
        if (IsLong(type)) {
            std::int32_t l = 0;
            parametersPacket_->GetField(i, l);
            v = tVariant::LongToV(l);
        } else if (IsByte(type)) {
            signed char c = 0;
            parametersPacket_->GetField(i, c);
            v = tVariant::ByteToV(static_cast<BYTE>(c));
        } else if (IsBoolean(type)) {
            signed char c = 0;
            parametersPacket_->GetField(i, c);
            v = tVariant::BoolToV(c != 0);
        } else if (IsShort(type)) {
            short s = 0;
            parametersPacket_->GetField(i, s);
            v = tVariant::ShortToV(s);
        } else if (IsDouble(type)) {
            double d = kNullReal;
            parametersPacket_->GetField(i, d);
            // Packets hold measurements in SI while the query compares stored values, so the
            // field's type selects the conversion to the database's unit.
            if (ado) ado->SIToDB(type, d);
            v = tVariant::DoubleToV(d);
        } else if (IsString(type)) {
            tString s;
            parametersPacket_->GetField(i, s);
            v = tVariant::StringToV(s);
        }
        // Stands outside the type tests so that a field matching none of them still adds an empty
        // variant; skipping it would shift every later parameter by one place.
        values.push_back(v);
    }
    return values;
}

// For a stored query the four arguments go unused: the definition's table name is what is run.
// Event suppression is switched on first and stays on after the method returns.
void tPacketRS::Open(const char* source, long cursorType, long lockType, long commandType)
{
    if (!definition_ || !PacketRSIsStoredQueryClass(definition_->Class())) {
        tViewRS::Open(source, cursorType, lockType, commandType);
        return;
    }
    SuppressCRUDEvents(1);
    tString name = definition_->TableName();
    if (!parametersPacket_) {
        OpenQuery(name.GetString(), 0, nullptr);
        return;
    }
    std::vector<_variant_t> values = ParameterValues();
    OpenQuery(name.GetString(), static_cast<int>(values.size()), values.data());
}

void tPacketRS::OpenUsingSQL(const char* sql, const char* queryName, long cursorType, long lockType, long commandType)
{
    if (!sql) {
        tViewRS::Open(nullptr, cursorType, lockType, commandType);
        return;
    }
    SuppressCRUDEvents(1);
    if (parametersPacket_) {
        std::vector<_variant_t> values = ParameterValues();
        // The same values go to the scratch tables and then to the query, so both work from one
        // set of parameters.
        tPointProximity::PrepareQueryTables(queryName, static_cast<int>(values.size()), values.data());
        OpenQueryUsingSQLAndParameters(sql, static_cast<int>(values.size()), values.data(), queryName);
        return;
    }
    // A query without parameters may read scratch tables too: they are filled first, or it would
    // read what the last pass left there. The text opens static, optimistic and table-direct
    // whatever the caller asked (the connection runs a statement given table-direct as text).
    tPointProximity::PrepareQueryTables(queryName, 0, nullptr);
    tViewRS::Open(sql, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
}

void tPacketRS::GetRow()
{
    if (rowStale_) {
        tADO* ado = Owner() ? ADO() : nullptr;
        if (ado) ado->ReadRow(*recordset_, *currentBinding_);
        rowStale_ = 0;
        // Converted once, as read.
        if (secondaryActive_ && coordinateTable_) ConvertForSecondary();
    }
}

void tPacketRS::Edit()
{
    // The row is read before the tags are cleared, so the fields tagged afterwards are those the
    // caller changes, and the event's packet copy still shows the values from before the edit.
    GetRow();
    if (rowPacket_) rowPacket_->ClearFieldTags();
    PublishCRUDEvent(eBeforeEdit);
}

// Copies the packet into the recordset's fields and then commits them. If either step fails the
// pending write is cancelled, so a half-written row is not left for a later move or update to
// commit. Without an ADO object the answer is E_POINTER.
HRESULT tPacketRS::WriteAndUpdate(int allColumns, const tSurveyPacket* image)
{
    tADO* ado = Owner() ? ADO() : nullptr;
    HRESULT hr = ado ? ado->WriteRow(*recordset_, *currentBinding_, allColumns, image) : E_POINTER;
    if (SUCCEEDED(hr)) hr = recordset_->Update();
    if (FAILED(hr)) CancelPendingWrite();
    return hr;
}

HRESULT tPacketRS::Update() { return UpdateFromImage(nullptr); }

HRESULT tPacketRS::UpdateFromImage(const tSurveyPacket& image) { return UpdateFromImage(&image); }

HRESULT tPacketRS::UpdateFromImage(const tSurveyPacket* image)
{
    HRESULT hr = WriteAndUpdate(0, image);
    if (FAILED(hr)) {
        // The packet now holds values the database refused; marking it stale makes the next GetRow
        // replace them with the stored row.
        rowStale_ = 1;
        return hr;
    }
    rowStale_ = 0;
    PublishCRUDEvent(eAfterEdit);
    return S_OK;
}

// Commits a row being added and answers its new identifier, or 0 when no addition is under way or
// the write fails.
long tPacketRS::UpdateAndMoveLast()
{
    if (!Adding()) {
        rowStale_ = 1;
        return 0;
    }
    // A new row is written in the project's system, as the view record set writes it.
    if (secondaryActive_ && coordinateTable_) ConvertForSecondary();
    if (FAILED(WriteAndUpdate(0))) {
        rowStale_ = 1;
        return 0;
    }
    // The identifier is known once the update has gone through. It is copied into field 0 because
    // PublishCRUDEvent takes the event's identifier from there: if the database gives 57, the
    // packet and the event both carry 57.
    std::int32_t id = static_cast<std::int32_t>(recordset_->GetLongField(0));
    if (rowPacket_ && rowPacket_->FieldCount() > 0) rowPacket_->SetField(0, id);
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

HRESULT tPacketRS::UpdateReAddition(int requery) { return ReAdd(requery, nullptr); }

HRESULT tPacketRS::UpdateReAdditionFromImage(const tSurveyPacket& image, int requery) { return ReAdd(requery, &image); }

HRESULT tPacketRS::ReAdd(int requery, const tSurveyPacket* image)
{
    // The record set cannot write a record identifier the database numbers itself: the row goes
    // in through an insert of every column, and the record set reads its rows again.
    CancelPendingWrite();
    tADO* ado = Owner() ? ADO() : nullptr;
    // Inserts through the database connection, so it needs database_ as well as the ADO object;
    // lacking either, it answers E_POINTER and publishes nothing.
    HRESULT hr = ado && database_ ? ado->InsertRow(*database_, viewID_, *currentBinding_, image) : E_POINTER;
    if (FAILED(hr)) return hr;
    if (requery) Requery();
    PublishCRUDEvent(eAfterAppend);
    return S_OK;
}

// Finds the point identifiers a row refers to from fixed field positions per table type, so a
// change in a table's field order must be matched here. A position beyond the packet's last field
// gives 0: field(7) in a packet of five fields is 0, which callers read as no point.
void tPacketRS::ReferencedPoints(long& first, long& second)
{
    first = 0;
    second = 0;
    if (!rowPacket_) return;
    auto field = [&](int k) {
        std::int32_t v = 0;
        if (k < rowPacket_->FieldCount()) rowPacket_->GetField(k, v);
        return static_cast<long>(v);
    };
    switch (tTableQuery::TableTypeFromViewID(viewID_)) {
    case ttAzimuth: case ttLevelRun: case ttReducedObservation:
        first = field(1);
        second = field(2);
        break;
    case ttLLCoordinate: case ttNECoordinate: case ttObservedGeoidHeight: case ttPointObs: first = field(1); break;
    case ttTerrestrialSetup:
        first = field(1);
        second = field(7);
        break;
    default: break;
    }
}

void tPacketRS::PublishCRUDEvent(tCRUDEvents kind)
{
    if (eventsSuppressed_) return;
    std::int32_t id = 0;
    if (rowPacket_ && rowPacket_->FieldCount() > 0) rowPacket_->GetField(0, id);
    tCRUDEvent event(kind, viewID_, id);
    // The row packet is about to be overwritten or its record deleted, so these two events carry a
    // copy of it, handed over to the event.
    if ((kind == eBeforeEdit || kind == eBeforeDelete) && rowPacket_) event.SetPacket(new tSurveyPacket(*rowPacket_));
    Publish(event);
}

// Both packets are addressed by the same positions, so their definitions must agree in layout.
// With ten fields and no record identifier, k is 1 and fields 1 to 9 are copied; a packet holding
// field 0 alone copies nothing.
void tPacketRS::UpdateData(const tSurveyPacket* source, int includeRecordID)
{
    if (!source || !rowPacket_) return;
    int k = includeRecordID ? 0 : 1;
    int n = rowPacket_->FieldCount();
    if (n - k > 0) rowPacket_->SetFields(*source, k, k, n - k, 1);
}

void tPacketRS::AssignData(const tSurveyPacket* source, int includeRecordID)
{
    if (!source || !rowPacket_) return;
    int k = includeRecordID ? 0 : 1;
    int n = rowPacket_->FieldCount();
    // The closing 0, against 1 in UpdateData, tags each copied field as changed, so that a
    // following update writes them all.
    if (n - k > 0) rowPacket_->SetFields(*source, k, k, n - k, 0);
}
