/*
 * Answers the record classes' questions about the open project by combining its schema with its
 * database connection. Look-ups run from a view id through the schema to a table id and
 * definition, whose names then build the SQL; without a schema they stop early with 0, an empty
 * text or null. One context at a time is installed in a file-wide pointer. Statements for names
 * and single rows are kept per table id, and a before-edit image passes from writer to publisher
 * through one slot that the context owns until it is taken.
 */
#include "engine/access/tAccessContext.h"

#include "engine/base/StringHelpers.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tSchema.h"
#include "engine/settings/tUndoManager.h"
#include "platform/ado/Ado.h"

namespace {
// Not owned: whoever installs a context keeps it alive, and the destructor clears this pointer if
// it still names the dying one.
tAccessContext* gCurrentAccessContext = nullptr;

// The first field of the survey field type "name" (170), or -1.
int AccessNameField(const tSurveyPacketDefn& d)
{
    // The index is later given to FieldName, so it must stay below the field count too.
    for (int i = 0; i < d.ColumnCount() && i < d.FieldCount(); ++i)
        if (static_cast<int>(d.SurveyFieldType(i)) == 170) return i;
    return -1;
}
}   // namespace

tAccessContext::tAccessContext(std::shared_ptr<ado::Connection> connection, const tSchema* schema, tString projectFolder)
    : connection_(std::move(connection)), schema_(schema), projectFolder_(std::move(projectFolder))
{
}

tAccessContext::~tAccessContext()
{
    DropImage();
    // A context replaced earlier must not uninstall its successor.
    if (gCurrentAccessContext == this) SetCurrent(nullptr);
}

void tAccessContext::OfferImage(long viewID, long recordID, tSurveyPacket* image)
{
    // The slot holds one image, so one left from an earlier event is deleted before it is
    // overwritten.
    DropImage();
    image_ = OfferedImage{viewID, recordID, image};
}

tSurveyPacket* tAccessContext::TakeImage(long viewID, long recordID)
{
    // An image of another record stays in the slot until DropImage or the next offer.
    if (!image_.packet || image_.viewID != viewID || image_.recordID != recordID) return nullptr;
    tSurveyPacket* taken = image_.packet;
    // Emptying the slot hands over ownership; otherwise DropImage would delete the packet the
    // caller now holds.
    image_ = OfferedImage{};
    return taken;
}

void tAccessContext::DropImage()
{
    delete image_.packet;
    image_ = OfferedImage{};
}

tAccessContext* tAccessContext::Current() { return gCurrentAccessContext; }

// An access table that has already bound keeps the context it found then; installing another does
// not move it.
tAccessContext* tAccessContext::SetCurrent(tAccessContext* context)
{
    tAccessContext* previous = gCurrentAccessContext;
    gCurrentAccessContext = context;
    tViewLookup::SetCurrent(context ? context->schema_ : nullptr);
    return previous;
}

long tAccessContext::TableIDFromTableType(tTableType type) const
{
    return schema_ ? schema_->ViewIDFromTableType(type) : 0;
}

long tAccessContext::TableID(long viewID) const { return schema_ ? schema_->TableID(viewID) : 0; }

const tSurveyPacketDefn* tAccessContext::Definition(long viewID) const
{
    if (!schema_) return nullptr;
    long v = schema_->NormalizeViewID(viewID);
    // Index 0 counts as no view: with a ViewCount of 5, only 1 to 4 give a definition.
    if (v <= 0 || v >= schema_->ViewCount()) return nullptr;
    return schema_->View(static_cast<int>(v));
}

tString tAccessContext::TableName(long tableID) const
{
    const tSurveyPacketDefn* d = Definition(tableID);
    return d ? d->TableName() : tString();
}

tString tAccessContext::TableCaption(long tableID) const
{
    const tSurveyPacketDefn* d = Definition(tableID);
    return d ? d->Caption() : tString();
}

long tAccessContext::TableIDFromCaption(const tString& text) const
{
    if (!schema_) return 0;
    // Two full passes let a caption win over any table name: if view 2's table name and view 5's
    // caption both match, the answer is view 5's table.
    for (int i = 1; i < schema_->ViewCount(); ++i)
        if (CaseInsensitiveCompare(schema_->View(i)->Caption(), text) == 0) return schema_->TableID(i);
    for (int i = 1; i < schema_->ViewCount(); ++i)
        if (CaseInsensitiveCompare(schema_->View(i)->TableName(), text) == 0) return schema_->TableID(i);
    return 0;
}

int tAccessContext::RecordExists(tRecordHandle handle) const
{
    if (!connection_ || handle.recordID == 0) return 0;
    const tSurveyPacketDefn* d = Definition(TableID(handle.viewID));
    if (!d || d->FieldCount() == 0) return 0;
    ado::CommandPtr command = ado::Command::Create();
    command->PutActiveConnection(connection_);
    // Names cannot be bound as parameters, so they go into the text in brackets; field 0 serves as
    // the key.
    command->PutCommandText("SELECT [" + d->FieldName(0).str() + "] FROM [" + d->TableName().str() + "] WHERE [" +
                            d->FieldName(0).str() + "] = ?");
    command->GetParameters().Append(ado::Command::CreateParameter("id", ado::adInteger, ado::adParamInput, 0,
                                                                  _variant_t(static_cast<long>(handle.recordID))));
    ado::RecordsetPtr rs = command->Execute();
    return rs->EndOfFile() ? 0 : 1;
}

std::uint64_t tAccessContext::OtherWrites() const
{
    // With a stamp of 12 and 5 own writes this gives 7; an access table's insert that moves both
    // by 1 leaves it at 7.
    return connection_ ? connection_->WriteStamp() - ownWrites_ : 0;
}

tRecordHandle tAccessContext::RecordHandle(long viewID, const tString& name) const
{
    long table = TableID(viewID);
    const tSurveyPacketDefn* d = Definition(table);
    if (!connection_ || !d) return tRecordHandle();
    int nameField = AccessNameField(*d);
    if (nameField < 0) return tRecordHandle();
    // Keyed by table id, so views of the same table share one statement.
    std::unique_ptr<ado::Statement>& lookup = nameLookups_[table];
    if (!lookup)
        lookup = std::make_unique<ado::Statement>(
            connection_, "SELECT [" + d->FieldName(0).str() + "] FROM [" + d->TableName().str() + "] WHERE [" +
                             d->FieldName(nameField).str() + "] = ? ORDER BY [" + d->FieldName(0).str() + "]");
    lookup->BindText(0, name.str());
    if (!lookup->Step()) return tRecordHandle();
    // The id is copied out before the reset ends the run that holds the row.
    long id = static_cast<long>(lookup->ColumnInt(0));
    lookup->Reset();
    return tRecordHandle(table, id);
}

ado::Statement* tAccessContext::RowReader(long tableID) const
{
    const tSurveyPacketDefn* d = Definition(tableID);
    if (!connection_ || !d || d->FieldCount() == 0) return nullptr;
    RowReaderOf& reader = rowReaders_[tableID];
    const std::string table = d->TableName().str(), key = d->FieldName(0).str();
    // A rebuild destroys the earlier statement, so callers ask for the reader each time rather
    // than keep the pointer.
    if (!reader.statement || reader.table != table || reader.key != key) {
        reader.statement = std::make_unique<ado::Statement>(connection_, "SELECT * FROM [" + table + "] WHERE [" + key + "] = ?");
        reader.table = table;
        reader.key = key;
    }
    return reader.statement.get();
}

int tAccessContext::Recording() const
{
    tCommandActionType type = 0;
    // The call must come before the test of type, which it fills in.
    return undoManager_ && undoManager_->ActionInProgress(type) && type != 0 ? 1 : 0;
}

long tAccessContext::TableIDFromName(const tString& name) const
{
    return schema_ ? schema_->TableID(schema_->ViewIDFromName(name)) : 0;
}
