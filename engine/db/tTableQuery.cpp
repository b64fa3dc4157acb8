/*
 * Answers questions about views and records: static look-ups resolve view numbers, table types,
 * names and captions through the current schema, and the other methods fetch a record's row or
 * packet by identifier. Fetching uses record sets that stay open between calls, with slots of
 * bookmarks for a quick return to a recent row. EnsureSubscribed has to run before those caches
 * are used, because the change events it subscribes to report which tables gained rows after the
 * sets opened and when the project closes. Names, locations and quality are worked out on top of
 * RowData and RecordData. Rows and packets returned by pointer belong to this object and are
 * replaced by later calls.
 */
#include "engine/db/tTableQuery.h"

#include "engine/access/tPacketUtility.h"

#include "engine/access/tNameUtility.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/tVariant.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tRSBase.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tTableRSCache.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tdserver.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tSchema.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/ado/Ado.h"

#include <algorithm>
#include <cstring>

tTableQuery::tTableQuery() : rsCache_(new tTableRSCache) {}

tTableQuery::~tTableQuery()
{
    // Unsubscribing comes first so that no event reaches the object while its caches are being
    // taken down. rsCache_ is deleted after ResetCaches, which still clears it.
    if (subscribed_) {
        KodrinServer* server = KodrinServer::Server();
        if (server) server->CRUDPublisher().Unsubscribe(this, &tTableQuery::OnCRUDEvent);
        subscribed_ = 0;
    }
    ResetCaches();
    delete rsCache_;
}

// Prefers the server's schema and otherwise accepts the current view look-up if it really is a
// tSchema. The answer can be null, and each caller turns that into its own neutral result, such as
// 0 or an empty string.
const tSchema* tTableQuery::CurrentSchema()
{
    KodrinServer* server = KodrinServer::Server();
    if (server && server->TheSchema()) return server->TheSchema();
    return dynamic_cast<const tSchema*>(tViewLookup::Current());
}

// ---- identifiers and definitions -----------------------------------------------------------------
long tTableQuery::NormalizeViewID(long view)
{
    const tSchema* s = CurrentSchema();
    // Negative numbers stand for views that the schema alone can resolve. Without one, -304
    // becomes 0, meaning no view, while 12 stays 12.
    return s ? s->NormalizeViewID(view) : (view >= 0 ? view : 0);
}

const tSurveyPacketDefn* tTableQuery::DefinitionOf(long view) const
{
    const tSchema* s = CurrentSchema();
    if (!s) return nullptr;
    long v = s->NormalizeViewID(view);
    // The normalized number indexes the schema's views, so it is checked against both ends. View 0
    // passes here, whereas ParametersDefinition turns it away.
    if (v < 0 || v >= s->ViewCount()) return nullptr;
    return s->View(static_cast<int>(v));
}

const tSurveyPacketDefn* tTableQuery::Definition(long view) { return DefinitionOf(view); }

const tSurveyPacketDefn* tTableQuery::ParametersDefinition(long view)
{
    const tSchema* s = CurrentSchema();
    if (!s) return nullptr;
    long v = s->NormalizeViewID(view);
    // Views start at 1 for this purpose; null tells the caller that the view takes no parameters,
    // or that there is no such view.
    if (v <= 0 || v >= s->ViewCount()) return nullptr;
    return s->ParameterDefinition(static_cast<int>(v));
}

// A view the schema does not know is reported as a derived view, so comparisons with spcTable or
// spcFeatureTable fail for it.
tSurveyPacketClass tTableQuery::Class(long view) const
{
    const tSurveyPacketDefn* d = DefinitionOf(view);
    return d ? d->Class() : spcDerivedView;
}

tString tTableQuery::TableName(long view)
{
    const tSurveyPacketDefn* d = DefinitionOf(view);
    return d ? d->TableName() : tString();
}

tString tTableQuery::TableCaption(long view)
{
    const tSurveyPacketDefn* d = DefinitionOf(view);
    return d ? d->Caption() : tString();
}

tString tTableQuery::TableDescription(long view)
{
    const tSurveyPacketDefn* d = DefinitionOf(view);
    return d ? d->Description() : tString();
}

// Brings any view number, negative ones included, down to the table it is based on. 0 means none,
// both as input and as answer.
long tTableQuery::TableID(long view)
{
    const tSchema* s = CurrentSchema();
    if (!s) return 0;
    long v = s->NormalizeViewID(view);
    if (v == 0) return 0;
    return s->TableID(v);
}

long tTableQuery::TableID(const tString& name)
{
    const tSchema* s = CurrentSchema();
    return s ? s->TableNameLookup(name) : 0;
}

// Captions are compared without regard to case and the first match wins. A text that is no caption
// is then tried as a table name, so either kind may be passed.
long tTableQuery::TableIDFromCaption(const tString& caption)
{
    const tSchema* s = CurrentSchema();
    if (!s) return 0;
    for (int i = 1; i < s->ViewCount(); ++i)
        if (CaseInsensitiveCompare(s->View(i)->Caption().GetString(), caption.GetString()) == 0) return i;
    return TableID(caption);
}

long tTableQuery::TableIDFromTableType(tTableType type) { return TableID(ViewIDFromTableType(type)); }

long tTableQuery::ViewIDFromTableType(tTableType type)
{
    const tSchema* s = CurrentSchema();
    return s ? s->TableTypeLookup(type) : 0;
}

long tTableQuery::ViewIDFromQueryID(tApplicationQuery query)
{
    const tSchema* s = CurrentSchema();
    if (!s) return 0;
    // The class is tested together with the number because the view type of another class may hold
    // the same number with a different meaning. The search starts at 1, as 0 is the answer for not
    // found.
    for (int i = 1; i < s->ViewCount(); ++i)
        if (s->View(i)->Class() == spcApplicationQuery && s->View(i)->ViewType() == static_cast<int>(query)) return i;
    return 0;
}

tTableType tTableQuery::TableTypeFromViewID(long view)
{
    const tSchema* s = CurrentSchema();
    return s ? s->TableTypeFromViewID(view) : ttNone;
}

// Finds the first view that has both the given base table and the given view type, or answers 0.
long tTableQuery::ViewID(long viewType, long tableID)
{
    const tSchema* s = CurrentSchema();
    if (!s) return 0;
    for (int i = 1; i < s->ViewCount(); ++i)
        if (s->BaseView(i) == tableID && s->View(i)->ViewType() == viewType) return i;
    return 0;
}

long tTableQuery::PointTableID() { return TableIDFromTableType(ttPoint); }
long tTableQuery::LineTableID() { return TableIDFromTableType(ttLine); }
long tTableQuery::ArcTableID() { return TableIDFromTableType(ttArc); }
long tTableQuery::CurveTableID() { return TableIDFromTableType(ttCurve); }
long tTableQuery::TextTableID() { return TableID(-304); }
long tTableQuery::PointStyleTableID() { return TableID(-2); }
long tTableQuery::LineStyleTableID() { return TableID(-3); }
long tTableQuery::TextStyleTableID() { return TableID(-4); }

// The name column is recognised by its field type, not by its title; the first such column counts.
// An empty answer means that the table's records have no names, and RecordName relies on that.
tString tTableQuery::NameColumnName(long view)
{
    const tSchema* s = CurrentSchema();
    if (!s) return tString();
    long v = s->NormalizeViewID(view);
    if (v <= 0 || v >= s->ViewCount()) return tString();
    const tSurveyPacketDefn* d = s->View(static_cast<int>(v));
    for (int i = 0; i < d->ColumnCount(); ++i)
        if (d->SurveyFieldType(i) == sftName) return d->FieldName(i);
    return tString();
}

// Field 0 of a definition is the record identifier throughout this code, which is why its name
// serves as the key column in RowSQL too.
tString tTableQuery::HandleColumnName(long view)
{
    const tSurveyPacketDefn* d = DefinitionOf(view);
    return d && d->FieldCount() > 0 ? d->FieldName(0) : tString();
}

tString tTableQuery::QuoteName(const tString& name)
{
    tString quoted("[");
    quoted += name;
    quoted += "]";
    return quoted;
}

namespace {

// The table a field of a definition refers to; 0 for none.
long TableQueryTableOfField(const tSurveyPacketDefn* d, int field)
{
    if (!d || field < 0 || field >= d->ColumnCount()) return 0;
    // A link may lead to a view over a table, so TableID reduces it to the table itself; otherwise
    // two links to the same table could compare as different.
    long link = d->ColumnTypeInfo(field).linkViewID;
    return link ? tTableQuery::TableID(link) : 0;
}

}  // namespace

// Works in two ways. A positive view answers the table that its given field refers to, and the
// table argument has no effect. Otherwise the view argument is taken as a view type, and the
// search looks for a view of that type whose field refers to the given table.
long tTableQuery::SubTableID(long view, long table, int field)
{
    long t = TableID(table);
    if (view > 0) return TableQueryTableOfField(DefinitionOf(view), field);
    const tSchema* s = CurrentSchema();
    if (!s) return 0;
    for (int i = 1; i < s->ViewCount(); ++i)
        if (s->View(i)->ViewType() == view && TableQueryTableOfField(s->View(i), field) == t) return TableID(i);
    return 0;
}

// Follows the links in the child's columns until one reaches the parent, collecting the path at
// the front of the chain. If table 40 links to 30 and 30 links to 20, asking whether 40 can lie
// under 20 builds [40], then [30, 40], then [20, 30, 40] and answers 1. The outer call leaves
// nested at 0; the recursion passes 1, which lets plain tables serve as steps on the way.
int tTableQuery::CanBeSubRecordOf(int parentView, int childView, int markedOnly, std::vector<std::int32_t>* chain,
                                  int nested)
{
    long parent = TableID(parentView);
    long child = TableID(childView);
    std::vector<std::int32_t> local;
    std::vector<std::int32_t>& c = chain ? *chain : local;
    c.insert(c.begin(), static_cast<std::int32_t>(child));
    const tSurveyPacketDefn* d = DefinitionOf(child);
    if (!d) {
        c.erase(c.begin());
        return 0;
    }
    if (nested == 0 && d->Class() == spcTable) return 0;
    // Direct links are tried across all columns before any indirect path, so a direct parent gives
    // the shortest chain. Column 0 is the record's own identifier and is left out.
    for (int i = 1; i < d->ColumnCount(); ++i)
        if (TableQueryTableOfField(d, i) == parent) {
            c.insert(c.begin(), static_cast<std::int32_t>(parent));
            return 1;
        }
    for (int i = 1; i < d->ColumnCount(); ++i) {
        long t = TableQueryTableOfField(d, i);
        // A table already in the chain would send the recursion round in a circle, so the search
        // stops there and takes back the entry this call added.
        if (t == 0 || std::find(c.begin(), c.end(), t) != c.end()) {
            c.erase(c.begin());
            return 0;
        }
        const tSurveyPacketDefn* td = DefinitionOf(t);
        // With markedOnly set, a table may serve as a step only if its type information has the
        // bit of mask 2. The first table that qualifies decides the answer, as its result is
        // returned directly.
        if (markedOnly == 0 || (td && (td->PacketTypeInfo().flags & 2)))
            return CanBeSubRecordOf(static_cast<int>(parent), static_cast<int>(t), markedOnly, &c, 1);
    }
    return 0;
}

// ---- counts --------------------------------------------------------------------------------------
long tTableQuery::RecordCount(tTableType type) { return RecordCount(TableIDFromTableType(type)); }

// Counts in the database by a statement, without opening the view's rows. No database or an
// unknown view gives 0, which a caller cannot tell from an empty table.
long tTableQuery::RecordCount(long view)
{
    KodrinDatabase* db = Owner() ? Database() : nullptr;
    const tSurveyPacketDefn* d = DefinitionOf(view);
    if (!db || !d) return 0;
    tString sql;
    sql.AppendFormat("SELECT Count(*) AS [RecordCount] FROM [%s]", d->TableName().GetString());
    KodrinRecordset rs = db->OpenRecordset(sql, 3, 1, 1);
    long count = 0;
    if (!rs.GetEOF()) count = tVariant::VToLong(rs.GetField(0));
    if (!rs.IsEmpty()) rs.Close();
    return count;
}

long tTableQuery::RecordCount(tViewRS* rs)
{
    if (!rs) return 0;
    // A view with parameters cannot be counted by name alone, since its rows depend on the values
    // it was opened with. The open record set is asked instead, and a negative count is turned
    // into 0.
    if (!ParametersDefinition(rs->ViewID())) return RecordCount(rs->ViewID());
    long n = rs->GetRecordCount();
    return n < 0 ? 0 : n;
}

// ---- rows and records ----------------------------------------------------------------------------
void tTableQuery::EnsureSubscribed()
{
    // Runs once per project: the closing event clears the flag, so the first read in the next
    // project comes through here again.
    if (subscribed_) return;
    KodrinServer* server = KodrinServer::Server();
    if (!server) return;
    pointPacket_ = nullptr;
    generalPacket_ = nullptr;
    server->CRUDPublisher().Subscribe(this, &tTableQuery::OnCRUDEvent);
    subscribed_ = 1;
    // Taken afresh from the current schema; RecordData compares against it to choose between its
    // two packet slots.
    pointTableID_ = static_cast<std::int32_t>(PointTableID());
    // Identifier 0 marks a slot as empty. That works because RowData turns record 0 away before it
    // looks at a slot.
    std::fill(std::begin(pointCache_.ids), std::end(pointCache_.ids), 0);
    std::fill(std::begin(generalCache_.ids), std::end(generalCache_.ids), 0);
    std::fill(std::begin(generalCache_.types), std::end(generalCache_.types), 0);
}

void tTableQuery::OnCRUDEvent(void* self, tCRUDEvent* event)
{
    // The publisher calls a plain function pointer, so the object arrives as an untyped argument
    // and is cast back.
    auto* tq = static_cast<tTableQuery*>(self);
    switch (event->Kind()) {
    case eProjectClosing: {
        // The project's summary templates go with it: the next project reads its own.
        if (tq->Owner())
            if (tPacketUtility* utility = tq->PacketUtility()) utility->ResetCache();
        // The cached record sets must be closed while the project's database is still there.
        // Clearing subscribed_ afterwards lets the next read subscribe again.
        tq->ResetCaches();
        tq->subscribed_ = 0;
        KodrinServer* server = KodrinServer::Server();
        if (server) server->CRUDPublisher().Unsubscribe(tq, &tTableQuery::OnCRUDEvent);
        break;
    }
    case eAfterEdit:
    case eAfterAppend: {
        // The cached record sets read a row's current values whenever they move onto it, so an
        // edit needs nothing here; a new row is not among the rows they opened with.
        const tTableType table = event->Handle().TableType();
        auto type = static_cast<std::int32_t>(table);
        // Each table type is noted once however many rows are added, so the list stays as short as
        // the number of tables touched. RowData and RecordData consult it when a seek fails.
        if (event->Kind() == eAfterAppend &&
            std::find(tq->appendedTypes_.begin(), tq->appendedTypes_.end(), type) == tq->appendedTypes_.end())
            tq->appendedTypes_.push_back(type);
        if (table != ttPoint) break;
        // From here on the event may have used up the proposed point name; with no proposal there
        // is nothing to advance.
        if (tq->autoPointName_.IsEmpty()) break;
        const auto* row = static_cast<const tZorPointTbl*>(event->Row());
        // Events published by a tPacketRS carry a packet or nothing, but no row, so the name
        // cannot be read from them.
        if (!row) break;
        // The comparison is bounded by the size of the row's name field, which may be filled to
        // its last character. When the stored name equals the proposal, the proposal moves on to
        // the following name, so the same one is not offered twice; if Next cannot make one, it
        // stays.
        if (std::strncmp(row->Name, tq->autoPointName_.GetString(), sizeof row->Name) == 0) {
            tString next = tq->autoPointName_;
            if (tNameUtility::Next(next)) tq->autoPointName_ = next;
        }
        break;
    }
    default: break;
    }
}

void tTableQuery::ResetCaches()
{
    delete generalPacket_;
    generalPacket_ = nullptr;
    delete pointPacket_;
    pointPacket_ = nullptr;
    std::vector<tPacketRS*> list;
    // The member list is emptied before the sets are closed and deleted, so anything that runs
    // during a close finds no pointer to a set on its way out.
    list.swap(packetRSs_);
    for (tPacketRS* rs : list) {
        rs->Close();
        delete rs;
    }
    if (rsCache_) rsCache_->Clear();
    // The prepared statement belongs to one connection and must not outlive it; it is prepared
    // again at the next look-up by name.
    pointsNamed_.reset();
    pointsNamedConnection_ = nullptr;
    appendedTypes_.clear();
    // The bookmarks themselves stay in place, but with identifier 0 no request matches their slots
    // any more.
    std::fill(std::begin(pointCache_.ids), std::end(pointCache_.ids), 0);
    std::fill(std::begin(generalCache_.ids), std::end(generalCache_.ids), 0);
    std::fill(std::begin(generalCache_.types), std::end(generalCache_.types), 0);
}

tTableRS* tTableQuery::GetCacheRS(tTableType type) { return rsCache_->GetRS(type); }

// Copies a record's row to the destination and answers 1, or 0 if there is no such record. It
// tries the slot's bookmark, then a seek, then a direct read for rows added since the set opened.
// The destination must have room for the table's row structure; null is accepted and merely tests
// that the record exists.
int tTableQuery::RowData(tTableType type, long recordID, void* destination)
{
    if (recordID == 0) return 0;
    EnsureSubscribed();
    // The low eight bits choose one of 256 slots, so record 300 goes to slot 44 and shares it with
    // record 44. The stored identifier is compared below for that reason.
    int slot = static_cast<int>(static_cast<std::uint32_t>(recordID) & 0xFF);
    tTableRS* rs = GetCacheRS(type);
    if (!rs) return 0;
    bool point = type == ttPoint;
    std::int32_t& id = point ? pointCache_.ids[slot] : generalCache_.ids[slot];
    _variant_t& bookmark = point ? pointCache_.bookmarks[slot] : generalCache_.bookmarks[slot];
    bool hit = id == recordID && (point || generalCache_.types[slot] == static_cast<std::int32_t>(type));
    bool found = false;
    if (hit) {
        // A bookmark can lose its row after it was stored. An exception or a failed match counts
        // as a miss, and the seek below takes over.
        try {
            rs->SetBookmark(bookmark);
            found = rs->GetMatch() != 0;
        } catch (_com_error&) {
            found = false;
        }
    }
    if (!found) {
        if (!rs->SeekByHandle(recordID)) {
            // Not among the rows the cached record set opened with: a row appended since is read
            // on its own (the slot stays as it was).
            if (!Appended(type) || !ReadRowDirectly(rs, recordID)) return 0;
            if (destination) std::memcpy(destination, rs->Row(), rs->RowSize());
            return 1;
        }
        try {
            // The bookmark is stored before the identifier, so a slot does not name a record until
            // it has a position for it. If taking the bookmark throws, the slot is marked empty,
            // but the row has been found and is still returned.
            bookmark = rs->GetBookmark();
            id = static_cast<std::int32_t>(recordID);
            if (!point) generalCache_.types[slot] = static_cast<std::int32_t>(type);
        } catch (_com_error&) {
            id = 0;
        }
    }
    if (destination) std::memcpy(destination, rs->Row(), rs->RowSize());
    return 1;
}

// Reads into a temporary buffer and swaps it in on success, so a failed look-up leaves the
// previous copy intact. The pointer holds until the next successful call for the same group;
// points and other tables have separate buffers, so one of each can be in use together.
void* tTableQuery::RowData(tTableType type, long recordID)
{
    tTableRS* rs = recordID ? GetCacheRS(type) : nullptr;
    if (!rs) return nullptr;
    std::vector<unsigned char>& copy = type == ttPoint ? pointRowCopy_ : generalRowCopy_;
    std::vector<unsigned char> row(rs->RowSize());
    if (!RowData(type, recordID, row.data())) return nullptr;
    copy.swap(row);
    return copy.data();
}

tString tTableQuery::RowSQL(long table, long recordID) const
{
    // Names from the schema, the identifier a number.
    tString sql;
    const tSurveyPacketDefn* d = DefinitionOf(table);
    // An unknown table or one without fields yields an empty text, which ReadRowDirectly takes as
    // nothing to read. For a table T with first field K and record 7 the result is SELECT * FROM
    // [T] WHERE [K] = 7.
    if (d && d->FieldCount() > 0)
        sql.AppendFormat("SELECT * FROM [%s] WHERE [%s] = %ld", d->TableName().GetString(), d->FieldName(0).GetString(),
                         recordID);
    return sql;
}

// Tells whether a failed seek is worth a second try in the database. Without this test every
// request for a missing record would cost a statement of its own.
bool tTableQuery::Appended(tTableType type) const
{
    return std::find(appendedTypes_.begin(), appendedTypes_.end(), static_cast<std::int32_t>(type)) !=
           appendedTypes_.end();
}

int tTableQuery::ReadRowDirectly(tTableRS* rs, long recordID)
{
    KodrinDatabase* db = Owner() ? Database() : nullptr;
    tString sql = RowSQL(rs->ViewID(), recordID);
    if (!db || sql.IsEmpty()) return 0;
    KodrinRecordset row = db->OpenRecordset(sql, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
    // Into the cached record set's row buffer, which then reads its own row again on its next use.
    int found = rs->ReadRowOf(row);
    if (!row.IsEmpty()) row.Close();
    return found;
}

tPacketRS* tTableQuery::FindPacketRS(long view)
{
    for (tPacketRS* rs : packetRSs_)
        if (rs->ViewID() == view) return rs;
    return nullptr;
}

// Answers a packet for the record in the layout of the handle's view, although the reading is done
// on that view's base table. The packet belongs to this object; null means that the handle is
// incomplete or the record was not found.
tSurveyPacket* tTableQuery::RecordData(tRecordHandle handle)
{
    if (handle.viewID == 0 || handle.recordID == 0) return nullptr;
    EnsureSubscribed();
    // Record sets are kept per table, so handles of different views over one table share a single
    // open set.
    long t = TableID(handle.viewID);
    if (t == 0) return nullptr;
    tPacketRS* rs = FindPacketRS(t);
    bool kept = true;
    if (!rs) {
        rs = new tPacketRS(static_cast<int>(t));
        // The set of a feature table is opened for this call alone and deleted at the end; the
        // others stay in packetRSs_ for later calls.
        kept = Class(t) != spcFeatureTable;
        if (kept) packetRSs_.push_back(rs);
        rs->OpenTable(1);
    }
    tSurveyPacket* result = nullptr;
    bool found = rs->SeekByHandle(handle.recordID) != 0;
    if (!found && kept && Appended(TableTypeFromViewID(t))) {
        // Appended after the kept record set opened: this one row is read on its own.
        rs = new tPacketRS(static_cast<int>(t));
        kept = false;
        rs->SuppressCRUDEvents(1);
        rs->Open(RowSQL(t, handle.recordID).GetString(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
        rs->MoveFirst();
        found = rs->GetMatchingData() != 0;
    }
    if (found && rs->RowPacket()) {
        // There is one slot for points and one for all other tables. A new result deletes the
        // former packet in its slot, so a caller that needs two lines at once has to copy the
        // first.
        tSurveyPacket*& slot = t == pointTableID_ ? pointPacket_ : generalPacket_;
        delete slot;
        slot = nullptr;
        const tSurveyPacketDefn* d = Definition(handle.viewID);
        const tSurveyPacket& source = *rs->RowPacket();
        // With the same definition the packet is copied whole. A view with its own definition may
        // order or choose its fields differently, so the values are matched by field name instead.
        if (!d || d == source.Definition()) {
            slot = new tSurveyPacket(source);
        } else {
            slot = d->Generate();
            for (int i = 0; i < slot->FieldCount(); ++i) {
                int j = source.FieldIndex(slot->FieldName(i));
                // A field that the table does not have keeps the value Generate gave it.
                if (j < 0) continue;
                tString text;
                double real = 0;
                std::int32_t whole = 0;
                switch (slot->FieldType(i)) {
                case tPacketBase::ftFixedText:
                    source.GetField(j, text);
                    slot->SetField(i, text);
                    break;
                case tPacketBase::ftDouble:
                    source.GetField(j, real);
                    slot->SetField(i, real);
                    break;
                // Types other than text and double travel through a 32-bit integer, the packet's
                // common form for whole numbers here.
                default:
                    source.GetField(j, whole);
                    slot->SetField(i, whole);
                    break;
                }
            }
        }
        result = slot;
    }
    // The result is a copy in its slot and does not point into the record set, so the set can go
    // now.
    if (!kept) {
        rs->Close();
        delete rs;
    }
    return result;
}

// Fetches a record's display name. It answers 0 if the table has no name column, with the
// substitute text filled in, and 0 if the record does not exist, with the name left as it was. A
// record whose name is blank answers 1 with the substitute.
int tTableQuery::RecordName(int view, long recordID, tString& name, int nullText)
{
    long t = TableID(view);
    tString nameColumn = NameColumnName(t);
    tDisplaySettings* display = tDisplaySettings::Global();
    // The substitute is either the display's null text or the identifier behind an equals sign:
    // record 57 becomes "=57", a form that RecordHandle reads back.
    auto fallback = [&] {
        if (nullText)
            name = display ? display->NullString() : tString();
        else {
            name.Empty();
            name.AppendFormat("=%ld", recordID);
        }
    };
    if (nameColumn.IsEmpty()) {
        fallback();
        return 0;
    }
    tSurveyPacket* packet = RecordData(tRecordHandle(t, recordID));
    if (!packet) return 0;
    int field = packet->FieldIndex(nameColumn);
    tString value;
    if (field >= 0) packet->GetField(field, value);
    if (!value.IsEmpty()) {
        name = value;
        return 1;
    }
    fallback();
    return 1;
}

int tTableQuery::RecordName(tRecordHandle handle, tString& name, int nullText)
{
    return RecordName(static_cast<int>(handle.TableID()), handle.recordID, name, nullText);
}

// Drops the success code, so a missing record shows up as an empty string.
tString tTableQuery::RecordName(int view, long recordID, int nullText)
{
    tString name;
    RecordName(view, recordID, name, nullText);
    return name;
}

tString tTableQuery::RecordName(tRecordHandle handle, int nullText)
{
    tString name;
    RecordName(handle, name, nullText);
    return name;
}

// Finds a record by name, in one of three ways: by identifier for a text such as "=57", by a
// prepared statement for the point table, and by the name index otherwise. The filter may reject
// candidates, and the search then goes on to the next record of the same name. The record
// identifier is also written for rejected candidates, so it counts only when the answer is 1.
int tTableQuery::RecordHandle(int view, const tString& name, long& recordID, RecordFilter filter, void* data)
{
    if (name.IsEmpty()) return 0;
    tDisplaySettings* display = tDisplaySettings::Global();
    // The null text is what RecordName shows for a nameless record, so it identifies none.
    if (display && std::strcmp(name.GetString(), display->NullString().GetString()) == 0) return 0;
    if (name.GetString()[0] == '=') {
        long id = StringToLong(tString(name.GetString() + 1));
        // The number is accepted only if such a record exists, which the read establishes.
        if (!RecordData(tRecordHandle(static_cast<long>(view), id))) return 0;
        if (filter && !filter(view, static_cast<int>(id), data)) return 0;
        recordID = id;
        return 1;
    }
    std::vector<long> ids;
    // A nonzero answer means that the point look-up was responsible, even if it found nothing; an
    // empty list is then final and the index is not searched as well.
    if (PointIDsNamed(view, name, ids)) {
        for (long candidate : ids) {
            recordID = candidate;
            if (!filter || filter(view, static_cast<int>(candidate), data)) return 1;
        }
        return 0;
    }
    tString nameColumn = NameColumnName(view);
    tViewRS rs(view);
    rs.OpenWithNameIndex();
    int accepted = 0;
    if (rs.SeekByName(name)) {
        long candidate = rs.Recordset()->GetLongField(0);
        recordID = candidate;
        accepted = !filter || filter(view, static_cast<int>(candidate), data);
        // In the name index equal names lie side by side, so stepping on visits the further
        // records of this name, and the first different name ends the search.
        while (!accepted) {
            rs.MoveNext();
            if (rs.IsEOF()) break;
            tString other = rs.Recordset()->GetStringFieldByName(nameColumn);
            if (CaseInsensitiveCompare(other.GetString(), name.GetString()) != 0) break;
            candidate = rs.Recordset()->GetLongField(0);
            recordID = candidate;
            accepted = !filter || filter(view, static_cast<int>(candidate), data);
        }
    }
    rs.Close();
    return accepted;
}

// The points of one name (letters compared as the name index compares them), in the order the
// name index gives them: a single statement prepared once, instead of opening the whole table
// for each look-up. Answers 0 when the view is not the point table itself, whose name index the
// general path seeks.
int tTableQuery::PointIDsNamed(int view, const tString& name, std::vector<long>& ids)
{
    KodrinDatabase* db = Owner() ? Database() : nullptr;
    const tSurveyPacketDefn* d = DefinitionOf(view);
    // The statement needs a live connection and an identifier field to select, so these are
    // settled before it is built.
    if (!db || !db->m_pConnection || !d || d->Class() != spcTable || d->FieldCount() == 0) return 0;
    // A view over the points has the same base table but may show fewer rows, so the schema's
    // point table is asked for by class, type and identifier together.
    if (TableTypeFromViewID(view) != ttPoint || TableID(view) != PointTableID()) return 0;
    tString nameColumn = NameColumnName(view);
    if (nameColumn.IsEmpty() || CaseInsensitiveCompare(nameColumn.GetString(), "Name") != 0) return 0;
    try {
        // A statement works only on the connection it was prepared for. After a change of database
        // the addresses differ and it is prepared again; otherwise one statement serves all
        // look-ups.
        if (!pointsNamed_ || pointsNamedConnection_ != db->m_pConnection.get()) {
            pointsNamed_.reset();
            pointsNamed_ = std::make_unique<ado::Statement>(
                db->m_pConnection, "SELECT [" + d->FieldName(0).str() + "] FROM [" + d->TableName().str() + "] WHERE [" +
                                       nameColumn.str() + "] = ? COLLATE NOCASE ORDER BY _rowid_");
            pointsNamedConnection_ = db->m_pConnection.get();
        }
        // The name is bound as a value, so quotation marks inside it need no treatment.
        pointsNamed_->BindText(0, name.str());
        while (pointsNamed_->Step()) ids.push_back(static_cast<long>(pointsNamed_->ColumnInt(0)));
    } catch (_com_error& e) {
        // After an error the statement is dropped and prepared afresh next time. Names collected
        // so far are discarded and 1 is returned, so the caller reports nothing found instead of
        // opening the whole table on a failing connection.
        pointsNamed_.reset();
        pointsNamedConnection_ = nullptr;
        ids.clear();
        KodrinDatabase::ImportErrorEx(e, "tTableQuery", __LINE__);
        return 1;
    }
    return 1;
}

int tTableQuery::RecordHandle(int view, const tString& name, long& recordID)
{
    return RecordHandle(view, name, recordID, nullptr, nullptr);
}

// Uses 0 for not found, which works because no record read here has that identifier.
long tTableQuery::RecordHandle(int view, const tString& name)
{
    long id = 0;
    return RecordHandle(view, name, id, nullptr, nullptr) ? id : 0;
}

t3DCoord tTableQuery::Location(tRecordHandle handle)
{
    t3DCoord result;
    if (handle.recordID != 0 && handle.TableID() == TableIDFromTableType(ttPoint)) {
        tZorPointTbl row;
        // The coordinate takes easting before northing, the reverse of tNEE below. A handle of
        // another table or a missing point leaves the default coordinate.
        if (RowData(ttPoint, handle.recordID, &row)) result = t3DCoord(row.Easting, row.Northing, row.Elevation);
    }
    return result;
}

t3DCoord tTableQuery::Location(long pointID) { return Location(tRecordHandle(PointTableID(), pointID)); }

// Collects a grid position from the point's own row where its flags allow, then fills the gaps
// from the point's coordinate records. The two found flags speak of the row alone. With
// VerticalFixed 0 and GeoidDerived 2, northing and easting come from the row and the elevation
// from a record, so horizontalFound is 1 and verticalFound 0. The answer is 1 as soon as one part
// is known, so the caller must still check each for the null value.
int tTableQuery::IndependentNEELocation(long pointID, tNEE* nee, int* horizontalFound, int* verticalFound)
{
    double north = kNullDouble, east = kNullDouble, elevation = kNullDouble;
    if (horizontalFound) *horizontalFound = 0;
    if (verticalFound) *verticalFound = 0;
    tZorPointTbl row;
    if (!RowData(ttPoint, pointID, &row)) return 0;
    if (row.VerticalFixed == 0) {
        north = row.Northing;
        east = row.Easting;
        if (horizontalFound) *horizontalFound = 1;
    }
    if (row.GeoidDerived == 0 || row.GeoidDerived == 1) {
        elevation = row.Elevation;
        if (verticalFound) *verticalFound = 1;
    }
    if (north == kNullDouble || east == kNullDouble || elevation == kNullDouble) {
        auto* rs = static_cast<tNECoordinateRS*>(CreateTableRS(ttNECoordinate));
        if (rs) {
            tString sql = rs->QueryByParentSQL(pointID, static_cast<tTableType>(-1), 1);
            // A statement: run as a command text (a table-direct source must name a table).
            rs->Open(sql.GetString(), ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
            for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
                const tNECoordinateTbl& c = rs->RowData();
                // Parts already known are not replaced, so the point's own row goes before the
                // records, and among the records the first with quality 1 wins. Position and
                // elevation may come from different records.
                if (c.HorizontalQuality == 1 && (north == kNullDouble || east == kNullDouble)) {
                    north = c.Northing;
                    east = c.Easting;
                }
                if (c.ElevationQuality == 1 && elevation == kNullDouble) elevation = c.Elevation;
            }
            rs->Close();
            // CreateTableRS hands over a new object, so it is deleted here after closing.
            delete rs;
        }
    }
    if (nee) *nee = tNEE(north, east, elevation);
    return north == kNullDouble && east == kNullDouble && elevation == kNullDouble ? 0 : 1;
}

namespace {

// A world coordinate of the project's coordinate system at a point row: the grid position when the
// system is calibrated, else the local latitude, longitude and height.
std::unique_ptr<tTolvarWorldCoord> PointWorldCoord(const tZorPointTbl& row)
{
    auto coord = std::make_unique<tTolvarWorldCoord>(-1L);
    const tTolvarWorldTransformer* transformer = coord->Transformer();
    // A grid position can be turned into other systems only through a calibrated transformer;
    // without one the stored latitude, longitude and height are the usable values.
    if (transformer && transformer->IsCalibrated())
        coord->AsNEE(tNEE(row.Northing, row.Easting, row.Elevation), row.EllipsoidHeight);
    else
        coord->AsLocalLLH(tLLH(row.Latitude, row.Longitude, row.EllipsoidHeight), kNullDouble);
    return coord;
}

}  // namespace

int tTableQuery::WGSLocation(long pointID, tLLH& llh)
{
    tZorPointTbl row;
    if (!RowData(ttPoint, pointID, &row)) return 0;
    const std::unique_ptr<tTolvarWorldCoord> coord = PointWorldCoord(row);
    // If the conversion is not possible the caller's coordinate stays untouched and the answer is
    // 0.
    if (!coord->Available(wcsWGSLatLong)) return 0;
    llh = coord->AsWGS();
    return 1;
}

// The counterpart of IndependentNEELocation for latitude, longitude and height: first the point's
// row, converted to WGS, then its stored coordinate records. As there, the found flags describe
// the row alone, and 1 means that at least one part is known.
int tTableQuery::IndependentWGSLocation(long pointID, tLLH* llh, int* horizontalFound, int* verticalFound)
{
    double latitude = kNullDouble, longitude = kNullDouble, height = kNullDouble;
    if (horizontalFound) *horizontalFound = 0;
    if (verticalFound) *verticalFound = 0;
    tZorPointTbl row;
    if (!RowData(ttPoint, pointID, &row)) return 0;
    const std::unique_ptr<tTolvarWorldCoord> coord = PointWorldCoord(row);
    const bool available = coord->Available(wcsWGSLatLong);
    const tLLH wgs = available ? coord->AsWGS() : tLLH();
    // Here VerticalFixed 1 supplies all three parts, where IndependentNEELocation takes the
    // horizontal position for 0. A row thus gives its horizontal position to one of the two
    // methods, not both.
    if (row.VerticalFixed == 1 && available) {
        latitude = wgs.Latitude();
        longitude = wgs.Longitude();
        height = wgs.Height();
        if (horizontalFound) *horizontalFound = 1;
        if (verticalFound) *verticalFound = 1;
    }
    // Adds the height alone when the position above did not supply it. The test against the null
    // value keeps a height already taken.
    if ((row.GeoidDerived == 0 || row.GeoidDerived == 2) && height == kNullDouble && available) {
        height = wgs.Height();
        if (verticalFound) *verticalFound = 1;
    }
    if (latitude == kNullDouble || longitude == kNullDouble || height == kNullDouble) {
        auto* rs = static_cast<tLLCoordinateRS*>(CreateTableRS(ttLLCoordinate));
        if (rs) {
            tString sql = rs->QueryByParentSQL(pointID, static_cast<tTableType>(-1), 1);
            rs->Open(sql.GetString(), ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
            for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
                const tLLCoordinateTbl& c = rs->RowData();
                // A record is considered only with no CSIB reference and with a source that is one
                // of the two calibration types; the others are passed over before any value is
                // taken.
                if (c.CSIBReference != 0) continue;
                const tSourceType source = tSourceReference(c.HorizSourceRefID).SourceType();
                if (source != stCalibrationAdjustment && source != stCalibrationAdjusted) continue;
                // The pair is filled together from one record, so a latitude is not combined with
                // another record's longitude.
                if (latitude == kNullDouble || longitude == kNullDouble) {
                    latitude = c.Latitude;
                    longitude = c.Longitude;
                }
                if (height == kNullDouble) height = c.EllipsoidHeight;
            }
            rs->Close();
            delete rs;
        }
    }
    if (llh) *llh = tLLH(latitude, longitude, height);
    return latitude == kNullDouble && longitude == kNullDouble && height == kNullDouble ? 0 : 1;
}

int tTableQuery::Quality(long pointID)
{
    tZorPointTbl row;
    // A point that cannot be read answers 4, so callers get a number in every case and no separate
    // failure code.
    if (!RowData(ttPoint, pointID, &row)) return 4;
    return row.HorizontalQuality;
}
