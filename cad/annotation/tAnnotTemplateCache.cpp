/*
 * Holds the templates in two indexes over the same objects: the id index owns them, and the name
 * index only points at them, so a template must leave the name index before the id index deletes
 * it. Add, Update and Delete go to the table through a record set and then bring memory into line.
 * Changes made elsewhere come in through HandleRowEvent, which ignores them while a NotListening
 * guard is alive. A cached template is filled from a row and not from the caller's object, so
 * memory matches what a fresh Load would read.
 */
#include "cad/annotation/tAnnotTemplateCache.h"

#include "cad/annotation/tAnnotTemplate.h"
#include "cad/shell/tCADSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/schema/tTableRows.h"
#include "engine/schema/tTableType.h"

#include <cassert>
#include <cstring>

namespace annot_cache {

constexpr long kTemplateView = -5;
constexpr long kTemplatesChanged = 2;
constexpr long kCacheOptimistic = 3;

// Clears the listening flag for the life of a write and sets it again on every way out.
class NotListening {
public:
    explicit NotListening(bool& flag) : flag_(flag) { flag_ = false; }
    // Sets the flag to true and not to its earlier value, so guards must not be nested: the end of
    // the inner one would make the cache listen during the rest of the outer write.
    ~NotListening() { flag_ = true; }
    NotListening(const NotListening&) = delete;
    NotListening& operator=(const NotListening&) = delete;

private:
    bool& flag_;
};

// Null while there is no CAD subsystem, so every caller tests the result.
KodrinClient* CacheClient() { return tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr; }

// Whether a template's name and layer name are stored so that they read back as they are.
bool Storable(const tAnnotTemplate& t)
{
    // A text with a number is stored as that number, whatever its words are, so only the user's
    // own texts are tested. "=5 m" is refused, "=A" passes.
    return (t.NameTextID() != -1 || tAnnotTemplate::IsOwnText(t.Name())) &&
           (t.LayerNameTextID() != -1 || tAnnotTemplate::IsOwnText(t.LayerName()));
}

} // namespace annot_cache

using namespace annot_cache;

tAnnotTemplateCache::tAnnotTemplateCache() = default;

tAnnotTemplateCache::~tAnnotTemplateCache()
{
    // The publisher was given this object's address, so the subscription has to end before the
    // object does.
    Unsubscribe();
    Clear();
}

tAnnotTemplateCache* tAnnotTemplateCache::Global()
{
    tCADProjectContext* context = tCADProjectContext::Current();
    assert(context && "tAnnotTemplateCache::Global without an open project");
    if (!context)
        return nullptr;
    if (!context->TemplateCache()) {
        // Placed in the context before loading, so that a call of Global during Load finds this
        // cache and does not make a second one.
        context->SetTemplateCache(std::make_unique<tAnnotTemplateCache>());
        context->TemplateCache()->Load();
    }
    return context->TemplateCache();
}

void tAnnotTemplateCache::Subscribe()
{
    KodrinClient* client = CacheClient();
    // A tableID_ other than 0 means subscribed, so repeated loads subscribe once. If the table has
    // no id yet, it stays 0 and the next Load tries again.
    if (!client || tableID_ != 0)
        return;
    tableID_ = tTableQuery::TableID(kTemplateView);
    if (tableID_ != 0)
        client->TableCRUDPublisher().Subscribe(tableID_, this, &tAnnotTemplateCache::OnRowEvent);
}

void tAnnotTemplateCache::Unsubscribe()
{
    if (tableID_ == 0)
        return;
    if (KodrinClient* client = CacheClient())
        client->TableCRUDPublisher().Unsubscribe(tableID_, this, &tAnnotTemplateCache::OnRowEvent);
    tableID_ = 0;
}

void tAnnotTemplateCache::MarkChange()
{
    if (KodrinClient* client = CacheClient())
        client->ChangeFlags(kTemplatesChanged);
}

void tAnnotTemplateCache::Load()
{
    // Comes before Subscribe, so that events raised during the load are not applied to half-filled
    // indexes.
    NotListening quiet(listening_);
    Subscribe();
    // Clear leaves both indexes null, hence the new ones below. If the table does not open, they
    // stay empty and the cache still works.
    Clear();
    byID_ = std::make_unique<IdIndex>();
    byName_ = std::make_unique<NameIndex>();
    tAnnotTemplateRS rs;
    rs.OpenTable(kCacheOptimistic);
    if (rs.IsOpen()) {
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            rs.GetRow();
            auto t = std::make_unique<tAnnotTemplate>();
            t->FromRow(rs.RowData());
            // Read before Enter, which takes the template over.
            currentID_ = t->ID();
            Enter(std::move(t));
        }
        rs.Close();
    }
    MarkChange();
}

void tAnnotTemplateCache::Enter(std::unique_ptr<tAnnotTemplate> tmpl)
{
    // After Clear there are no indexes, and an append event or Add may be the first to need them.
    if (!byID_)
        byID_ = std::make_unique<IdIndex>();
    if (!byName_)
        byName_ = std::make_unique<NameIndex>();
    // The plain pointer is taken before the move below empties tmpl.
    tAnnotTemplate* raw = tmpl.get();
    byName_->Insert(raw->Name().str(), raw);
    byID_->Insert(raw->ID(), std::move(tmpl));
}

void tAnnotTemplateCache::Forget(long recordID)
{
    tAnnotTemplate* t = Find(recordID);
    if (!t)
        return;
    // Removes only the entry that points at this very template. Load and the row events enter
    // templates without a name check, so another may bear the same name. This must come before the
    // id index deletes the template, whose name is the key.
    byName_->RemoveIf(t->Name().str(), [t](tAnnotTemplate* const& v) { return v == t; });
    byID_->Remove(recordID);
    if (currentID_ == recordID) {
        // When the current template goes, the first one in the id index takes its place, or 0 if
        // none is left.
        const std::unique_ptr<tAnnotTemplate>* first = byID_->First();
        currentID_ = first ? (*first)->ID() : 0;
    }
}

// Expects the template to carry its new name already; the index still has it under the old one,
// which only the caller knows.
void tAnnotTemplateCache::Rename(tAnnotTemplate* tmpl, const tString& oldName)
{
    if (std::strcmp(oldName.GetString(), tmpl->Name().GetString()) == 0)
        return;
    byName_->RemoveIf(oldName.str(), [tmpl](tAnnotTemplate* const& v) { return v == tmpl; });
    byName_->Insert(tmpl->Name().str(), tmpl);
}

bool tAnnotTemplateCache::Add(const tAnnotTemplate* tmpl, long* recordID)
{
    if (recordID)
        *recordID = 0;
    if (!tmpl)
        return false;
    if (const tAnnotTemplate* taken = FindByName(tmpl->Name())) {
        if (recordID)
            *recordID = taken->ID();
        return false;
    }
    if (!Storable(*tmpl))
        return false;
    long id = 0;
    {
        NotListening quiet(listening_);
        tAnnotTemplateRS rs;
        rs.OpenTable(kCacheOptimistic);
        if (!rs.IsOpen())
            return false;
        rs.AddNew(0);
        tAnnotTemplateTbl& row = rs.RowData();
        // ToRow keeps the id it finds in the buffer, so it is cleared first; the new id comes from
        // UpdateAndMoveLast.
        row.AnnotationTemplateID = 0;
        tmpl->ToRow(row);
        id = rs.UpdateAndMoveLast();
        if (id > 0) {
            auto t = std::make_unique<tAnnotTemplate>();
            // Texts longer than a column come back cut, as they are in the table. The id in the
            // row may not be the new one, so SetID follows.
            t->FromRow(row);
            t->SetID(id);
            Enter(std::move(t));
            if (currentID_ == 0)
                currentID_ = id;
        }
        rs.Close();
        if (id > 0)
            MarkChange();
    }
    if (recordID)
        *recordID = id;
    return id > 0;
}

bool tAnnotTemplateCache::Update(const tAnnotTemplate* tmpl)
{
    if (!tmpl)
        return false;
    // Pass an edited copy, as CopyTemplate gives, and not the pointer from Find. The old name is
    // read from the cached object, so a name changed in place would look unchanged and stay under
    // its old key.
    tAnnotTemplate* cached = Find(tmpl->ID());
    if (!cached)
        return false;
    const tString oldName = cached->Name();
    const bool renamed = std::strcmp(oldName.GetString(), tmpl->Name().GetString()) != 0;
    // Checked only on a change of name, since the template's own name would otherwise count as
    // taken.
    if (renamed && Exists(tmpl->Name()))
        return false;
    if (!Storable(*tmpl))
        return false;
    NotListening quiet(listening_);
    tAnnotTemplateRS rs;
    rs.OpenTable(kCacheOptimistic);
    if (!rs.IsOpen())
        return false;
    // A row that is gone is not replaced by whatever row the set stands on.
    if (!rs.SeekByHandle(tmpl->ID())) {
        rs.Close();
        return false;
    }
    rs.Edit();
    tAnnotTemplateTbl& row = rs.RowData();
    row.AnnotationTemplateID = static_cast<std::int32_t>(tmpl->ID());
    tmpl->ToRow(row);
    const HRESULT hr = rs.Update();
    // A refused write leaves the cached template and its name entry as they were.
    if (FAILED(hr)) {
        rs.Close();
        return false;
    }
    cached->FromRow(row);
    // Follows FromRow, because Rename takes the new name from the cached object.
    Rename(cached, oldName);
    rs.Close();
    MarkChange();
    return true;
}

bool tAnnotTemplateCache::Delete(long recordID)
{
    if (!Find(recordID))
        return false;
    {
        NotListening quiet(listening_);
        tPacketRS rs(static_cast<int>(kTemplateView));
        rs.OpenTable(kCacheOptimistic);
        if (rs.IsOpen()) {
            // A row that is already gone is not a failure: the template leaves the cache all the
            // same.
            if (rs.SeekByHandle(recordID))
                rs.Delete();
            rs.Close();
        }
        Forget(recordID);
        MarkChange();
    }
    return true;
}

// The pointer belongs to the cache and is good only until the template is deleted or the cache is
// cleared or loaded again. An edit event changes the object in place, so pointers survive it.
tAnnotTemplate* tAnnotTemplateCache::Find(long recordID) const
{
    if (recordID <= 0 || !byID_)
        return nullptr;
    const std::unique_ptr<tAnnotTemplate>* found = byID_->Find(recordID);
    return found ? found->get() : nullptr;
}

tAnnotTemplate* tAnnotTemplateCache::FindByName(const tString& name) const
{
    if (name.IsEmpty() || !byName_)
        return nullptr;
    tAnnotTemplate* const* found = byName_->Find(name.str());
    return found ? *found : nullptr;
}

bool tAnnotTemplateCache::CopyTemplate(long recordID, tAnnotTemplate& into) const
{
    const tAnnotTemplate* t = Find(recordID);
    if (!t)
        return false;
    // The record id is copied too, so the copy can be edited and handed to Update.
    into = *t;
    return true;
}

long tAnnotTemplateCache::IDByName(const tString& name) const
{
    const tAnnotTemplate* t = FindByName(name);
    return t ? t->ID() : 0;
}

tString tAnnotTemplateCache::NameByID(long recordID) const
{
    const tAnnotTemplate* t = Find(recordID);
    return t ? t->Name() : tString();
}

// Stricter than the test in Add and Update: "=A" is refused here, although it would read back as
// itself.
bool tAnnotTemplateCache::IsValidName(const tString& name) { return !name.IsEmpty() && name[0] != '='; }

bool tAnnotTemplateCache::IsNameAvailable(const tString& name, long recordID) const
{
    // An id of 0 stands for a template not yet saved; any other lets a template keep its own name.
    if (recordID != 0) {
        const tAnnotTemplate* own = Find(recordID);
        if (!own || std::strcmp(own->Name().GetString(), name.GetString()) == 0)
            return true;
    }
    return !Exists(name);
}

void tAnnotTemplateCache::SetCurrentID(long recordID)
{
    if (Find(recordID))
        currentID_ = recordID;
}

void tAnnotTemplateCache::Names(tArrayOfStrings& names) const
{
    names.RemoveAll();
    if (byName_)
        byName_->ForEach([&](const std::string& key, tAnnotTemplate* const&) { names.Add(tString(key)); });
}

int tAnnotTemplateCache::Count() const { return byID_ ? byID_->Count() : 0; }

void tAnnotTemplateCache::Clear()
{
    // The name index goes first, since its pointers would dangle once the id index has deleted the
    // templates.
    byName_.reset();
    byID_.reset();
    MarkChange();
}

void tAnnotTemplateCache::OnRowEvent(void* self, tCRUDEvent* event)
{
    // Static, because the publisher calls it with the subscriber as a plain pointer.
    if (self && event)
        static_cast<tAnnotTemplateCache*>(self)->HandleRowEvent(*event);
}

void tAnnotTemplateCache::HandleRowEvent(tCRUDEvent& event)
{
    if (!listening_)
        return;
    const long id = event.Handle().recordID;
    const auto rowOf = [&](tAnnotTemplateTbl& copy) {
        // Uses the row that the event carries, or else reads it from the table by id. False when
        // neither gives a row, and the event is then dropped.
        if (const void* row = event.Row()) {
            std::memcpy(&copy, row, sizeof copy);
            return true;
        }
        KodrinClient* client = CacheClient();
        tTableQuery* query = client ? client->TableQuery() : nullptr;
        return query && query->RowData(ttAnnotationTemplate, id, &copy) != 0;
    };
    switch (event.Kind()) {
    case eAfterEdit: {
        tAnnotTemplate* cached = Find(id);
        tAnnotTemplateTbl row{};
        if (!cached || !rowOf(row))
            return;
        const tString oldName = cached->Name();
        cached->FromRow(row);
        // The id of the event's handle takes precedence over the one in the row, because the id
        // index is keyed by it.
        cached->SetID(id);
        Rename(cached, oldName);
        MarkChange();
        break;
    }
    case eAfterAppend: {
        tAnnotTemplateTbl row{};
        // An id already cached is skipped, so a repeated append does not enter a second template
        // for the same row.
        if (id <= 0 || Find(id) || !rowOf(row))
            return;
        auto t = std::make_unique<tAnnotTemplate>();
        t->FromRow(row);
        t->SetID(id);
        Enter(std::move(t));
        MarkChange();
        break;
    }
    case eBeforeDelete:
        if (!Find(id))
            return;
        Forget(id);
        MarkChange();
        break;
    default:
        break;
    }
}
