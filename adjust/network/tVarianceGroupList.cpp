/*
 * Holds an adjustment's variance component groups in a map keyed by category and group identifier,
 * and links them to the groups of the adjustment engine. Attach fills the map from the table;
 * adding, renaming and deleting then change only the map until Save writes the rows.
 * AddObservation creates engine groups as observations need them and keeps their numbers in the
 * entries, where the lookups and the walk find them. The walk keeps its category and position in
 * members and its current kind in the caller's view, so FirstEngineGroup comes first and the same
 * view goes back into each following call.
 */
#include "adjust/network/tVarianceGroupList.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/KeltorRecords.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"

#include <cstdio>
#include <cstring>

namespace variance_groups {

// Engine variance component group record (104 bytes).
constexpr std::size_t kRecordSize = 104;
constexpr std::size_t kFlags = 20;
// Like the flags offset, a byte position in the engine's record, read as an integer with ReadInt.
constexpr std::size_t kCount = 40;
constexpr std::int32_t kGeoidFlag = 4;

void SetName(tVarianceComponentGroupTbl& row, const std::string& name)
{
    // The whole field is zeroed and at most its size less one is copied, so the name stays
    // terminated and a longer one is cut.
    std::memset(row.Name, 0, sizeof row.Name);
    std::memcpy(row.Name, name.data(), std::min(name.size(), sizeof row.Name - 1));
}

// Observations of a vector are keyed by their pair or their vector row: both are GPS.
int ClassOf(const tRecordHandle& row)
{
    // Yields category 0 or 1 only; category 2 does not come from here.
    const tTableType type = row.TableType();
    return type == ttVector || type == ttPointObsPair ? 0 : 1;
}

}  // namespace variance_groups

tVarianceComponentGroupList::tVarianceComponentGroupList(tGroupReferences* references) : references_(references) {}

tVarianceComponentGroupList::~tVarianceComponentGroupList() { Detach(); }

void tVarianceComponentGroupList::Attach(tAdjustNetwork* network)
{
    tAdjustNetworkPart::Attach(network);
    // Kept so that OnRowEvent can drop events of other tables.
    tableID_ = tTableQuery::TableIDFromTableType(ttVarianceComponentGroup);
    groups_ = std::make_unique<Map>();
    Load();
}

void tVarianceComponentGroupList::Detach()
{
    // Without the map OnRowEvent and Save return early, whereas Clear leaves an empty map in
    // place.
    groups_.reset();
    cursor_.clear();
    tAdjustNetworkPart::Detach();
}

void tVarianceComponentGroupList::Clear()
{
    if (groups_) groups_->Clear();
    cursor_.clear();
}

std::string tVarianceComponentGroupList::DisplaySuffix(std::int32_t kind)
{
    // Kind 0 gets no suffix; kinds 1 to 5 take the token of that number from the kind names text.
    if (kind <= 0 || kind >= 6) return std::string();
    const char* token = Token(LoadStr(kKindNamesText), kind);
    return token ? " " + std::string(token) : std::string();
}

void tVarianceComponentGroupList::InsertEntry(const tVarianceComponentGroupTbl& row)
{
    tVarianceComponentGroupEntry entry;
    entry.row = row;
    groups_->Insert(Key(row.GroupType, row.VarianceComponentGroupID), entry);
}

void tVarianceComponentGroupList::Load()
{
    if (!groups_) groups_ = std::make_unique<Map>();
    // Each category gets a default group with identifier 0. It lives in memory only, since Save
    // passes over identifier 0.
    for (const int category : {1, 0, 2}) {
        tVarianceComponentGroupTbl row{};
        row.VarianceComponentGroupID = 0;
        row.GroupType = category;
        variance_groups::SetName(row, CutGroupName(tParameterGroupList::DefaultGroupName(category).GetString()));
        InsertEntry(row);
    }
    tVarianceComponentGroupRS rows;
    rows.Open(nullptr, 3, 3, 512);
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) InsertEntry(rows.RowData());
    rows.Close();
}

void tVarianceComponentGroupList::ResetReferences(std::int32_t from, std::int32_t to)
{
    if (references_) references_->ReplaceGroup(0, from, to);
}

void tVarianceComponentGroupList::Save()
{
    // While this is set, OnRowEvent ignores events, so Save's own writes do not alter the map
    // during the walk. The guard object resets it on every way out.
    saving_ = 1;
    struct Clear {
        int& flag;
        ~Clear() { flag = 0; }
    } clear{saving_};
    if (!groups_) return;
    tVarianceComponentGroupRS rows;
    rows.Open(nullptr, 3, 3, 512);
    // Keys of deleted rows are collected and erased after the walk, because erasing inside ForEach
    // would change the map being walked.
    std::vector<Key> gone;
    groups_->ForEach([&](const Key& key, tVarianceComponentGroupEntry& entry) {
        const std::int32_t id = key.second;
        if (id == 0) return;
        // Tested before the sign of the identifier, so a group added and then deleted before
        // saving is not appended.
        if (entry.deleted) {
            if (rows.SeekByHandle(id) && rows.Delete() == S_OK) {
                tAdjustUserWeights::ForgetGroup(id, entry.row.GroupType);
                gone.push_back(key);
            }
        } else if (id < 0) {
            rows.AddNew(1);
            rows.RowData() = entry.row;
            const long newID = rows.UpdateAndMoveLast();
            // References made under the temporary identifier move to the one the table assigned:
            // with -3 stored as row 57, references to -3 become 57. A result of 0 leaves them
            // alone.
            if (newID != 0) ResetReferences(id, static_cast<std::int32_t>(newID));
        } else if (entry.dirty) {
            if (rows.SeekByHandle(id)) {
                rows.Edit();
                rows.RowData() = entry.row;
                rows.Update();
            }
            entry.dirty = 0;
        }
    });
    for (const Key& key : gone) groups_->Erase(key);
    rows.Close();
}

std::int32_t tVarianceComponentGroupList::AddGroup(const tString& name, int category)
{
    if (!groups_) groups_ = std::make_unique<Map>();
    tVarianceComponentGroupTbl row{};
    row.VarianceComponentGroupID = nextID_;
    row.GroupType = category;
    variance_groups::SetName(row, CutGroupName(name.GetString()));
    InsertEntry(row);
    // The counter steps down, so two added groups do not share an identifier. Save takes
    // identifiers below zero as groups without a table row.
    return nextID_--;
}

tVarianceComponentGroupEntry* tVarianceComponentGroupList::Find(int category, std::int32_t id)
{
    // Entries marked deleted are returned too, so callers must test the mark themselves. Null
    // means no map or no such entry.
    return groups_ ? groups_->Find(Key(category, id)) : nullptr;
}

const tVarianceComponentGroupEntry* tVarianceComponentGroupList::Entry(int category, std::int32_t id) const
{
    return groups_ ? groups_->Find(Key(category, id)) : nullptr;
}

bool tVarianceComponentGroupList::Contains(std::int32_t id) const
{
    if (id == 0) return true;
    for (int category = 0; category < 3; ++category)
        if (const tVarianceComponentGroupEntry* entry = Entry(category, id); entry && !entry->deleted) return true;
    return false;
}

bool tVarianceComponentGroupList::DeleteGroup(std::int32_t id)
{
    if (id == 0) return false;
    for (int category = 0; category < 3; ++category) {
        tVarianceComponentGroupEntry* entry = Find(category, id);
        if (!entry || entry->deleted) continue;
        // Only marks the entry; the table row goes at the next Save. References move to default
        // group 0 at once, so none keeps pointing at the deleted group.
        entry->deleted = 1;
        ResetReferences(id, 0);
        return true;
    }
    return false;
}

bool tVarianceComponentGroupList::RenameGroup(std::int32_t id, const tString& name, int category)
{
    if (id == 0) return false;
    // The name is cut first, so the duplicate search compares it in the form in which it would be
    // stored.
    const std::string cut = CutGroupName(name.GetString());
    std::int32_t found = 0;
    // A name already held by this same group counts as success without a change; one held by
    // another group is refused. A category's default name yields 0, which differs from any
    // identifier reaching this line, so it is refused as well.
    if (FindGroup(tString(cut.c_str()), category, found)) return found == id;
    tVarianceComponentGroupEntry* entry = Find(category, id);
    if (!entry || entry->deleted) return false;
    variance_groups::SetName(entry->row, cut);
    entry->dirty = 1;
    return true;
}

bool tVarianceComponentGroupList::FindGroup(const tString& name, int category, std::int32_t& id) const
{
    // The identifier is 0 both for the default group and when nothing matches; only the return
    // value tells them apart.
    id = 0;
    const char* text = name.GetString() ? name.GetString() : "";
    if (std::strcmp(text, tParameterGroupList::DefaultGroupName(category).GetString()) == 0) return true;
    bool found = false;
    if (groups_)
        groups_->ForEach([&](const Key& key, const tVarianceComponentGroupEntry& entry) {
            // ForEach runs through all entries, so the found flag keeps the first match from being
            // replaced.
            if (found || entry.deleted || key.first != category || key.second == 0) return;
            if (std::strcmp(entry.row.Name, text) == 0) {
                found = true;
                id = key.second;
            }
        });
    return found;
}

tString tVarianceComponentGroupList::GroupName(int category, std::int32_t id) const
{
    const tVarianceComponentGroupEntry* entry = Entry(category, id);
    return entry ? tString(entry->row.Name) : tString("<Unknown>");
}

void tVarianceComponentGroupList::GroupNames(int category, tArrayOfStrings& names) const
{
    names.RemoveAll();
    if (!groups_) return;
    groups_->ForEach([&](const Key& key, const tVarianceComponentGroupEntry& entry) {
        if (key.first == category && !entry.deleted) names.Add(tString(entry.row.Name));
    });
}

std::int32_t tVarianceComponentGroupList::EngineGroupNumber(const tVCGroupKey& key, int category) const
{
    const tAdjustNetwork* network = Network();
    // The default group of category 2 has its number looked up in the engine: numbers run from 1
    // to the count, and the first record carrying the geoid flag wins. Records that cannot be read
    // are passed over, and -1 means none was found.
    if (key.id == 0 && category == 2) {
        if (!network) return -1;
        const tKeltorNetworkCalls& engine = KeltorNetworkCalls();
        const int count = engine.GetNumberOfVarianceComponentGroups(network->Handle());
        for (int number = 1; number <= count; ++number) {
            unsigned char record[variance_groups::kRecordSize] = {};
            if (!engine.GetVarianceComponentGroupInfo(network->Handle(), number, 2, record)) continue;
            if (keltor_layout::ReadInt(record, variance_groups::kFlags) & variance_groups::kGeoidFlag) return number;
        }
        return -1;
    }
    const tVarianceComponentGroupEntry* entry = Entry(category, key.id);
    if (!entry || key.kind < 0 || key.kind > 5) return -1;
    return entry->engineGroups[key.kind];
}

void tVarianceComponentGroupList::FillView(tVCGroupView& view, const Key& key, const tVarianceComponentGroupEntry& entry) const
{
    view.row = entry.row;
    view.deleted = entry.deleted;
    view.key.id = key.second;
    // Category 1 starts at the azimuth kind and NextEngineGroup steps through the rest; the other
    // categories have the GPS kind alone.
    view.key.kind = key.first == 1 ? okcAzimuth : okcGPS;
    view.displayName = tString((std::string(entry.row.Name) + DisplaySuffix(view.key.kind)).c_str());
    // Uses the walk's category, which must therefore be set before a view is filled.
    view.key.engineGroup = EngineGroupNumber(view.key, walkCategory_);
}

bool tVarianceComponentGroupList::FirstEngineGroup(tVCGroupView& view, int category, bool includeEmpty)
{
    walkCategory_ = category;
    cursor_.clear();
    cursorAt_ = 0;
    // The walk runs over a copy of the keys, so groups may be added or erased between calls; an
    // erased key is skipped when its lookup fails.
    if (groups_) groups_->ForEach([&](const Key& key, const tVarianceComponentGroupEntry&) { cursor_.push_back(key); });
    if (cursor_.empty()) return false;
    const Key key = cursor_[cursorAt_];
    const tVarianceComponentGroupEntry* entry = groups_->Find(key);
    FillView(view, key, *entry);
    if (key.first == category) {
        if (includeEmpty) return true;
        // Unless empty groups are wanted, the first group counts only if the engine reports a
        // count above zero for it.
        if (view.key.engineGroup != -1 && Network()) {
            unsigned char record[variance_groups::kRecordSize] = {};
            if (KeltorNetworkCalls().GetVarianceComponentGroupInfo(Network()->Handle(), view.key.engineGroup, 2, record) &&
                keltor_layout::ReadInt(record, variance_groups::kCount) > 0)
                return true;
        }
    }
    return NextEngineGroup(view, includeEmpty);
}

bool tVarianceComponentGroupList::NextEngineGroup(tVCGroupView& view, bool includeEmpty)
{
    if (!groups_) return false;
    for (;;) {
        // The remaining kinds of a category 1 group are tried before the next key. A kind is
        // returned only if it has an engine number, even when empty groups are included.
        if (view.row.GroupType == 1 && walkCategory_ == 1 && view.key.kind < okcVerticalAngle) {
            const std::string name(view.row.Name);
            for (std::int32_t kind = view.key.kind + 1; kind <= okcVerticalAngle; ++kind) {
                view.key.kind = kind;
                view.displayName = tString((name + DisplaySuffix(kind)).c_str());
                const std::int32_t number = EngineGroupNumber(view.key, walkCategory_);
                if (number != -1) {
                    view.key.engineGroup = number;
                    return true;
                }
            }
            view.key.kind = okcNone;
        }
        const tVarianceComponentGroupEntry* entry = nullptr;
        Key key;
        while (!entry) {
            if (++cursorAt_ >= cursor_.size()) {
                // With the cursor emptied, a further call also ends here and returns false.
                cursor_.clear();
                cursorAt_ = 0;
                return false;
            }
            key = cursor_[cursorAt_];
            entry = groups_->Find(key);
        }
        FillView(view, key, *entry);
        if (key.first == walkCategory_ && (includeEmpty || view.key.engineGroup != -1)) return true;
    }
}

bool tVarianceComponentGroupList::NextGroupAll(tVCGroupView& view)
{
    const std::int32_t id = view.key.id;
    const int category = view.row.GroupType;
    // Steps over further kinds of the same group, so a group with three kinds is passed once. The
    // category is compared too, because identifier 0 occurs in every category.
    while (NextEngineGroup(view, true))
        if (view.key.id != id || view.row.GroupType != category) return true;
    return false;
}

bool tVarianceComponentGroupList::AddObservation(const tObservationLink& link, const tRecordHandle& row)
{
    // Without a handle in the first slot there is nothing to assign, which counts as success.
    if (link.handles[0] == 0) return true;
    if (row.TableType() == ttObservedGeoidHeight) return false;
    tAdjustNetwork* network = Network();
    const int cls = variance_groups::ClassOf(row);
    tVarianceComponentGroupEntry* entry = Find(cls, link.varianceGroup);
    if (!entry || !network) return false;
    const tKeltorNetworkCalls& engine = KeltorNetworkCalls();
    for (int slot = 0; slot < 3; ++slot) {
        const std::int32_t kind = link.kinds[slot];
        // An engine group is created at the first observation of its kind; a nonzero handle shows
        // that it exists. With handles in two slots of different new kinds, two groups are created
        // here before the second loop assigns the observations to them.
        if (kind < 0 || kind >= okcNone || link.handles[slot] == 0 || entry->engineHandles[kind] != 0) continue;
        char name[tAdjustNetwork::kPairNameField];
        tAdjustNetwork::EnginePairName(entry->row.VarianceComponentGroupID, kind, name);
        engine.CreateVarianceComponentGroup(network->Handle(), entry->row.GroupType, &entry->engineGroups[kind], name,
                                            &entry->engineHandles[kind]);
    }
    for (int slot = 0; slot < 3; ++slot) {
        const std::int32_t kind = link.kinds[slot];
        if (kind < 0 || kind >= okcNone || link.handles[slot] == 0) continue;
        std::int32_t buffer[2] = {link.varianceGroup, cls};
        engine.AddObservationToVCGroup(network->Handle(), link.handles[slot], entry->engineHandles[kind], buffer, 1);
    }
    return true;
}

void tVarianceComponentGroupList::OnRowEvent(tCRUDEvent* event)
{
    tAdjustNetwork* network = Network();
    if (!event || saving_ || !network || !groups_ || network->Stale() || network->NeedsLoad()) return;
    if (event->Handle().TableID() != tableID_) return;
    const std::int32_t id = event->Handle().recordID;
    const tCRUDEvents kind = event->Kind();
    if (kind == eAfterEdit || kind == eAfterAppend) {
        const auto* row = static_cast<const tVarianceComponentGroupTbl*>(event->Row());
        if (!row) return;
        // An edit may have changed the category, so the old entry is erased wherever it is found;
        // otherwise the group could appear under two categories. The entry inserted afterwards is
        // a fresh one and does not carry over the old engine numbers and handles.
        if (kind == eAfterEdit)
            for (int category = 0; category < 3; ++category)
                if (Find(category, id)) groups_->Erase(Key(category, id));
        InsertEntry(*row);
    } else if (kind == eBeforeDelete) {
        // The entry is marked before the row disappears, and its references fall back to the
        // default group.
        DeleteGroup(id);
    }
}
