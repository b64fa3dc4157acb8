#include "adjust/network/tParameterGroupList.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/KeltorRecords.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tdserver.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/TempHeap.h"

#include <cstring>

namespace parameter_groups {

// Engine controls record offsets.
constexpr std::size_t kUseMask = 40;
constexpr std::size_t kFixedMask = 48;
constexpr std::size_t kValues = 80;

double* Value(tTransformationParameterGroupTbl& row, int k)
{
    double* const values[7] = {&row.Parameter1, &row.Parameter2, &row.Parameter3, &row.Parameter4,
                               &row.Parameter5, &row.Parameter6, &row.Parameter7};
    return values[k];
}

std::int32_t Control(const tTransformationParameterGroupTbl& row, int k)
{
    const std::int32_t controls[7] = {row.Parameter1State, row.Parameter2State, row.Parameter3State, row.Parameter4State,
                                      row.Parameter5State, row.Parameter6State, row.Parameter7State};
    return controls[k];
}

void SetName(tTransformationParameterGroupTbl& row, const std::string& name)
{
    std::memset(row.Name, 0, sizeof row.Name);
    std::memcpy(row.Name, name.data(), std::min(name.size(), sizeof row.Name - 1));
}

bool ValidCategory(int category) { return category >= 0 && category <= 2; }

}  // namespace parameter_groups

std::string CutGroupName(const char* name)
{
    if (!name) return std::string();
    const std::string text(name);
    std::size_t at = 0;
    for (std::size_t chars = 0; at < text.size() && chars < tParameterGroupList::kNameChars; ++chars) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        at = std::min(text.size(), at + length);
    }
    return text.substr(0, at);
}

tParameterGroupList::tParameterGroupList(tGroupReferences* references) : references_(references) {}

tParameterGroupList::~tParameterGroupList() { Detach(); }

void tParameterGroupList::Attach(tAdjustNetwork* network)
{
    tAdjustNetworkPart::Attach(network);
    tableID_ = tTableQuery::TableIDFromTableType(ttTransformationParameterGroup);
    groups_ = std::make_unique<tSkipList2<std::int32_t, tParameterGroupEntry>>();
    Load();
}

void tParameterGroupList::Reattach(const tParameterGroupList& other)
{
    tAdjustNetworkPart::Attach(other.Network());
    tableID_ = other.tableID_;
    groups_ = std::make_unique<tSkipList2<std::int32_t, tParameterGroupEntry>>();
    Load();
}

void tParameterGroupList::Detach()
{
    groups_.reset();
    cursor_.clear();
    walking_ = false;
    tAdjustNetworkPart::Detach();
}

void tParameterGroupList::Clear()
{
    if (groups_) groups_->Clear();
    for (tParameterGroupEntry& entry : defaults_) entry = tParameterGroupEntry();
}

tParameterGroupEntry* tParameterGroupList::Find(std::int32_t id) { return groups_ ? groups_->Find(id) : nullptr; }

const tParameterGroupEntry* tParameterGroupList::Find(std::int32_t id) const
{
    return groups_ ? groups_->Find(id) : nullptr;
}

bool tParameterGroupList::Contains(std::int32_t id) const
{
    if (id == 0) return true;
    const tParameterGroupEntry* entry = Find(id);
    return entry && !entry->deleted;
}

void tParameterGroupList::Load()
{
    if (!groups_) groups_ = std::make_unique<tSkipList2<std::int32_t, tParameterGroupEntry>>();
    std::unique_ptr<tUndoAction> action;
    if (KodrinServer* server = KodrinServer::Server(); server && server->TheUndoManager())
        action = std::make_unique<tUndoAction>(*server->TheUndoManager(), tString(LoadStr(kLoadText)), ActionUndoable);
    for (int category = 0; category < 3; ++category) {
        defaults_[category] = tParameterGroupEntry();
        defaults_[category].row = MakeRow(tString(""), category);
        defaults_[category].dirty = 1;
    }
    tTransformationParameterGroupRS rows;
    rows.Open(nullptr, 3, 3, 512);
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        const tTransformationParameterGroupTbl& row = rows.RowData();
        if (row.Name[0] != '\0') {
            tParameterGroupEntry entry;
            entry.row = row;
            groups_->Insert(row.TransformationParameterGroupID, entry);
        } else if (parameter_groups::ValidCategory(row.GroupType)) {
            defaults_[row.GroupType].row = row;
            defaults_[row.GroupType].dirty = 0;
        }
    }
    for (int category = 0; category < 3; ++category) {
        tParameterGroupEntry& entry = defaults_[category];
        entry.engineGroup = category + 1;
        if (!entry.dirty) continue;
        rows.AddNew(1);
        rows.RowData() = entry.row;
        const long id = rows.UpdateAndMoveLast();
        if (id == 0) continue;  // refused: written again on the next load
        entry.row.TransformationParameterGroupID = static_cast<std::int32_t>(id);
        entry.dirty = 0;
    }
    rows.Close();
}

void tParameterGroupList::ResetReferences(std::int32_t from, std::int32_t to)
{
    if (references_) references_->ReplaceGroup(1, from, to);
}

void tParameterGroupList::Save()
{
    saving_ = 1;
    struct Clear {
        int& flag;
        ~Clear() { flag = 0; }
    } clear{saving_};
    tTransformationParameterGroupRS rows;
    rows.Open(nullptr, 3, 3, 512);
    if (groups_) {
        std::vector<std::int32_t> gone;
        groups_->ForEach([&](std::int32_t id, tParameterGroupEntry& entry) {
            if (entry.deleted) {
                if (rows.SeekByHandle(id) && rows.Delete() == S_OK) gone.push_back(id);
            } else if (id < 0) {
                rows.AddNew(1);
                rows.RowData() = entry.row;
                const long newID = rows.UpdateAndMoveLast();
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
        for (std::int32_t id : gone) groups_->Erase(id);
    }
    for (tParameterGroupEntry& entry : defaults_) {
        if (!entry.dirty) continue;
        if (rows.SeekByHandle(entry.row.TransformationParameterGroupID)) {
            rows.Edit();
            rows.RowData() = entry.row;
            rows.Update();
        }
        entry.dirty = 0;
    }
    rows.Close();
}

tTransformationParameterGroupTbl tParameterGroupList::MakeRow(const tString& name, int category) const
{
    tTransformationParameterGroupTbl row{};
    row.TransformationParameterGroupID = nextID_;
    row.GroupType = category;
    parameter_groups::SetName(row, CutGroupName(name.GetString()));
    tNetworkTransformation::ParameterGroupDefaults(row);
    return row;
}

std::int32_t tParameterGroupList::AddGroup(const tString& name, int category)
{
    if (!groups_) groups_ = std::make_unique<tSkipList2<std::int32_t, tParameterGroupEntry>>();
    tParameterGroupEntry entry;
    entry.row = MakeRow(name, category);
    const std::int32_t id = nextID_--;
    groups_->Insert(id, entry);
    return id;
}

bool tParameterGroupList::DeleteGroup(std::int32_t id)
{
    tParameterGroupEntry* entry = id == 0 ? nullptr : Find(id);
    if (!entry || entry->deleted) return false;
    entry->deleted = 1;
    ResetReferences(id, 0);
    return true;
}

bool tParameterGroupList::RenameGroup(std::int32_t id, const tString& name, int category)
{
    std::int32_t found = 0;
    const std::string cut = CutGroupName(name.GetString());
    if (FindGroup(tString(cut.c_str()), category, found)) return found == id && id != 0;
    tParameterGroupEntry* entry = id == 0 ? nullptr : Find(id);
    if (!entry || entry->deleted) return false;
    parameter_groups::SetName(entry->row, cut);
    entry->dirty = 1;
    return true;
}

bool tParameterGroupList::FindGroup(const tString& name, int category, std::int32_t& id) const
{
    id = 0;
    const char* text = name.GetString() ? name.GetString() : "";
    if (std::strcmp(text, DefaultGroupName(category).GetString()) == 0) return true;
    bool found = false;
    if (groups_)
        groups_->ForEach([&](std::int32_t key, const tParameterGroupEntry& entry) {
            if (found || entry.deleted || entry.row.GroupType != category) return;
            if (std::strcmp(entry.row.Name, text) == 0) {
                found = true;
                id = key;
            }
        });
    return found;
}

tString tParameterGroupList::GroupName(int category, std::int32_t id) const
{
    if (id == 0) return DefaultGroupName(category);
    const tParameterGroupEntry* entry = Find(id);
    return entry ? tString(entry->row.Name) : tString("<Unknown>");
}

void tParameterGroupList::GroupNames(int category, tArrayOfStrings& names) const
{
    names.RemoveAll();
    names.Add(DefaultGroupName(category));
    if (!groups_) return;
    groups_->ForEach([&](std::int32_t, const tParameterGroupEntry& entry) {
        if (!entry.deleted && entry.row.GroupType == category) names.Add(tString(entry.row.Name));
    });
}

tString tParameterGroupList::DefaultGroupName(int category)
{
    if (!parameter_groups::ValidCategory(category)) return tString("<Unknown Default>");
    const char* text = LoadStr(40077 + static_cast<unsigned>(category));
    return tString(text ? text : "");
}

bool tParameterGroupList::GetGroup(std::int32_t id, int category, tTransformationParameterGroupTbl& row) const
{
    if (id == 0) {
        if (parameter_groups::ValidCategory(category)) row = defaults_[category].row;
        return false;
    }
    const tParameterGroupEntry* entry = Find(id);
    if (!entry) return false;
    row = entry->row;
    return true;
}

bool tParameterGroupList::SetGroup(std::int32_t id, int category, const tTransformationParameterGroupTbl& row)
{
    if (id == 0) {
        if (!parameter_groups::ValidCategory(category)) return false;
        tParameterGroupEntry& entry = defaults_[category];
        entry.row = row;
        entry.row.Name[0] = '\0';
        entry.dirty = 1;
        return false;
    }
    tParameterGroupEntry* entry = Find(id);
    if (!entry) return false;
    tTransformationParameterGroupTbl copy = row;
    std::memcpy(copy.Name, entry->row.Name, sizeof copy.Name);
    entry->row = copy;
    entry->dirty = 1;
    return true;
}

bool tParameterGroupList::First(tParameterGroupEntry& entry)
{
    cursor_.clear();
    cursorAt_ = 0;
    walking_ = true;
    if (groups_) groups_->ForEach([&](std::int32_t id, const tParameterGroupEntry&) { cursor_.push_back(id); });
    return Next(entry);
}

bool tParameterGroupList::Next(tParameterGroupEntry& entry)
{
    while (walking_ && cursorAt_ < cursor_.size()) {
        if (const tParameterGroupEntry* found = Find(cursor_[cursorAt_++])) {
            entry = *found;
            return true;
        }
    }
    cursor_.clear();
    walking_ = false;
    return false;
}

unsigned tParameterGroupList::ControlMask(const tParameterGroupEntry& entry, std::int32_t control)
{
    unsigned mask = 0;
    for (int k = 0; k < 7; ++k)
        if (parameter_groups::Control(entry.row, k) == control) mask |= 1u << k;
    return mask;
}

void tParameterGroupList::FillControls(const tParameterGroupEntry& entry, KT_ParameterGroupInfo& record)
{
    using namespace keltor_layout;
    WriteInt(record.bytes, parameter_groups::kUseMask, static_cast<std::int32_t>(~ControlMask(entry, 0) & 0x7f));
    WriteInt(record.bytes, parameter_groups::kFixedMask, static_cast<std::int32_t>(ControlMask(entry, 1)));
    tTransformationParameterGroupTbl row = entry.row;
    for (int k = 0; k < 7; ++k) {
        const double v = *parameter_groups::Value(row, k);
        double sent;
        if (k < 3)
            // A null angle goes as no rotation: the engine takes arc seconds and 1e308 would overflow.
            sent = IsNullDouble(v) ? 0.0 : tAdjustNetwork::RadiansToDLLAngle(v) * 3600.0;
        else if (k < 5)
            sent = tAdjustNetwork::ScaleOrOne(v);
        else
            sent = tAdjustNetwork::NullAsZero(v);
        WriteDouble(record.bytes, parameter_groups::kValues + 8 * static_cast<std::size_t>(k), sent);
    }
}

bool tParameterGroupList::PushDefaultControls(int category)
{
    tAdjustNetwork* network = Network();
    if (!network || !parameter_groups::ValidCategory(category)) return false;
    KT_ParameterGroupInfo record{};
    if (KeltorNetworkCalls().GetParameterGroupInfo(network->Handle(), category + 1, &record) == 0) return false;
    FillControls(defaults_[category], record);
    KeltorNetworkCalls().SetParameterGroupControls(network->Handle(), category + 1, &record);
    return true;
}

bool tParameterGroupList::AddObservation(const tObservationLink& link)
{
    tAdjustNetwork* network = Network();
    if (!network || link.parameterGroup == 0 || link.handles[0] == 0) return false;
    tParameterGroupEntry* entry = Find(link.parameterGroup);
    if (!entry) return false;
    const tKeltorNetworkCalls& engine = KeltorNetworkCalls();
    if (entry->engineHandle == 0) {
        char name[tAdjustNetwork::kNameField];
        tAdjustNetwork::EngineName(entry->row.TransformationParameterGroupID, name);
        engine.CreateParameterGroup(network->Handle(), entry->row.GroupType, &entry->engineGroup, name,
                                    &entry->engineHandle);
        KT_ParameterGroupInfo record{};
        keltor_layout::SetGroupHandle(record, entry->engineHandle);
        keltor_layout::SetGroupName(record, name);
        FillControls(*entry, record);
        engine.SetParameterGroupControls(network->Handle(), entry->engineHandle, &record);
    }
    for (const std::int32_t observation : link.handles) {
        if (observation == 0) continue;
        int unused = 0;
        engine.AddObservationToParameterGroup(network->Handle(), observation, entry->engineHandle, &unused, 1);
    }
    return true;
}

bool tParameterGroupList::ReadResults(std::int32_t engineGroup, tTransformationParameterGroupTbl& row) const
{
    const tAdjustNetwork* network = Network();
    if (!network) return false;
    KT_ParameterGroupInfo record{};
    if (KeltorNetworkCalls().GetParameterGroupInfo(network->Handle(), engineGroup, &record) == 0) return false;
    tNetworkTransformation::FillInParameterGroup(row, record);
    return true;
}

bool tParameterGroupList::ReadAllResults()
{
    if (groups_)
        groups_->ForEach([&](std::int32_t, tParameterGroupEntry& entry) {
            if (entry.deleted || entry.engineGroup == 0) return;
            if (ReadResults(entry.engineGroup, entry.row)) entry.dirty = 1;
        });
    for (int category = 0; category < 3; ++category) {
        if (ReadResults(category + 1, defaults_[category].row)) defaults_[category].dirty = 1;
    }
    Save();
    return true;
}

void tParameterGroupList::OnRowEvent(tCRUDEvent* event)
{
    tAdjustNetwork* network = Network();
    if (!event || saving_ || !network || !groups_ || network->Stale() || network->NeedsLoad()) return;
    if (event->Handle().TableID() != tableID_) return;
    const std::int32_t id = event->Handle().recordID;
    if (event->Kind() == eAfterEdit) {
        const auto* row = static_cast<const tTransformationParameterGroupTbl*>(event->Row());
        tParameterGroupEntry* entry = Find(id);
        if (!row || !entry) return;
        *entry = tParameterGroupEntry();
        entry->row = *row;
    } else if (event->Kind() == eBeforeDelete) {
        if (tParameterGroupEntry* entry = Find(id)) {
            entry->deleted = 1;
            ResetReferences(id, 0);
        }
    }
}
