/*
 * Keeps each plug-in's entities in a growable record table and gives every registered plug-in its
 * own entity kind. Callers that know a plug-in only by its base pass untyped buffers, which are
 * copied to or from a TPluginRecord around calls to the typed virtual methods that a concrete
 * plug-in can override. Entity ids are indexes into the table. AddPlugin links a plug-in to the
 * quad tree and, through the manager, to the entity store.
 */
#include "road/display/DQMPlugins.h"

#include "road/display/EntityManager.h"
#include "road/display/QuadTree.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr std::int32_t InitialEntities = 100;
constexpr std::int32_t EntityTableGrowth = 100;
constexpr int TypeRowName = 20290;

std::string PluginNameKey(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

bool TDQMPluginEntity::HeightAt(double& height, double, double)
{
    height = NullValue;
    return false;
}

// The table starts with 100 zeroed entries while RecordCount is still 0: the length and the
// highest id stored are separate figures.
TDQMPlugin::TDQMPlugin() : entities_(static_cast<std::size_t>(InitialEntities), TPluginRecord{}) { PickPriority = 0; }

TDQMPlugin::TDQMPlugin(const std::string& name, const std::string& caption, std::int32_t pickPriority) : TDQMPlugin()
{
    Name = name;
    Caption = caption;
    PickPriority = pickPriority;
}

void TDQMPlugin::DeleteEntity(std::int32_t n)
{
    // The store is looked up through the manager at each call, so a plug-in with no manager
    // deletes nothing.
    TEntityManager* store = Manager ? Manager->EntityManager : nullptr;
    if (!store)
        return;
    TPluginRecord record{};
    GetEntityRecord(n, record);
    record.H.ListChain = n;  // the store finds a plug-in entity by the own id there
    store->SetCurrentRecord(EntityKind, &record);
    store->DeleteCurrent(EntityKind);
}

void TDQMPlugin::ShowTypeProperty(const TPropertyRowProc& addRow)
{
    if (addRow)
        addRow(LoadLangString(TypeRowName), Caption, 0);
}

// The bound is the table length, not the highest id: in a new plug-in entry 50 reads as a zeroed
// record and entry 100 throws.
void TDQMPlugin::GetEntityRecord(std::int32_t n, TPluginRecord& record)
{
    if (n < 0 || n >= TableLength())
        throw EDQMPluginError("Bad index getting plugin entity (plugin = " + Name + ", index = " + std::to_string(n) +
                              ")");
    record = entities_[static_cast<std::size_t>(n)];
}

void TDQMPlugin::PutEntityRecord(std::int32_t n, const TPluginRecord& record)
{
    if (n < 0)
        throw EDQMPluginError("Bad index putting plugin entity (plugin = " + Name + ", index = " + std::to_string(n) +
                              ")");
    // Writing entry 100 into the first 100 grows the table to 200, and entry 250 would make it
    // 350; the entries between are zeroed.
    if (n >= TableLength())
        entities_.resize(static_cast<std::size_t>(n) + EntityTableGrowth, TPluginRecord{});
    entities_[static_cast<std::size_t>(n)] = record;
    // The store finds a plug-in entity by its own id in the list chain.
    entities_[static_cast<std::size_t>(n)].H.ListChain = n;
    // This only rises, so RecordCount is the highest id ever stored and not a count of live
    // entities.
    highest_ = std::max(highest_, n);
}

double TDQMPlugin::DistanceToEntity(const TPluginRecord&, double, double) { return 1e10; }

bool TDQMPlugin::EntityContains(const TPluginRecord& record, double x, double y)
{
    double minX = NullValue, minY = NullValue, maxX = NullValue, maxY = NullValue;
    GetEntityExtents(record, minX, minY, maxX, maxY);
    return minX <= x && x <= maxX && minY <= y && y <= maxY;
}

int TDQMPlugin::EntityQuadCells(const TPluginRecord& record, std::uint32_t cells[4])
{
    double minX = NullValue, minY = NullValue, maxX = NullValue, maxY = NullValue;
    GetEntityExtents(record, minX, minY, maxX, maxY);
    // Without a quad tree, or with one bound still null, there are no cells, and CellsOfBox is not
    // given a null coordinate.
    if (!QuadTree || minX == NullValue || minY == NullValue || maxX == NullValue || maxY == NullValue)
        return 0;
    return QuadTree->CellsOfBox({minX, minY, maxX, maxY}, cells);
}

void TDQMPlugin::GetRecord(std::int32_t id, void* buffer)
{
    TPluginRecord r{};
    GetEntityRecord(id, r);
    // The buffer must have room for a whole record; a bad id throws above before anything is
    // written to it.
    std::memcpy(buffer, &r, sizeof r);
}

void TDQMPlugin::PutRecord(std::int32_t id, const void* record)
{
    TPluginRecord r{};
    std::memcpy(&r, record, sizeof r);
    PutEntityRecord(id, r);
}

double TDQMPlugin::PickDistance(const void* record, double p1, double p2)
{
    TPluginRecord r{};
    // The bytes are copied, not cast, so the caller's buffer needs no particular alignment.
    std::memcpy(&r, record, sizeof r);
    return DistanceToEntity(r, p1, p2);
}

bool TDQMPlugin::PickInside(const void* record, double p1, double p2)
{
    TPluginRecord r{};
    std::memcpy(&r, record, sizeof r);
    return EntityContains(r, p1, p2);
}

int TDQMPlugin::GetCells(const void* record, std::uint32_t cells[4])
{
    TPluginRecord r{};
    std::memcpy(&r, record, sizeof r);
    return EntityQuadCells(r, cells);
}

// ---- The manager ----

int TDQMPluginManager::NextFreeKind() const
{
    // With kinds 8, 9 and 10 in use the answer is 11; with all ten taken the loop ends at 18 and
    // the exception follows.
    int kind = ekFirstPlugin;
    while (kind <= ekLastPlugin && FindByKind(kind))
        ++kind;
    if (kind > ekLastPlugin)
        throw EDQMPluginError("No available DQM plugin entity types");
    return kind;
}

int TDQMPluginManager::AddPlugin(std::unique_ptr<TDQMPlugin> plugin)
{
    if (!plugin)
        return -1;
    // The kind is found before the plug-in is listed: a plug-in without a kind never joins the
    // list that the drawing and the lookups walk.
    const int kind = NextFreeKind();
    // The quad tree pointer is copied now, so the manager's must be set beforehand; the entity
    // store is read through Manager at the time of use.
    plugin->QuadTree = QuadTree;
    plugin->EntityKind = static_cast<std::uint8_t>(kind);
    plugin->Manager = this;
    // The name is read here once, before the move below empties the pointer, so it must be set
    // before registration.
    SetEntityKindName(kind, plugin->Name);
    plugins_.push_back(std::move(plugin));
    return static_cast<int>(plugins_.size()) - 1;
}

TDQMPlugin* TDQMPluginManager::Plugin(int index) const
{
    return index >= 0 && index < PluginCount() ? plugins_[static_cast<std::size_t>(index)].get() : nullptr;
}

TDQMPlugin* TDQMPluginManager::FindByKind(int kind) const
{
    for (const auto& p : plugins_)
        if (p->EntityKind == kind)
            return p.get();
    return nullptr;
}

TDQMPlugin* TDQMPluginManager::FindByKindMask(std::uint32_t mask) const
{
    for (const auto& p : plugins_)
        if (PluginKindMask(*p) == mask)
            return p.get();
    return nullptr;
}

TDQMPlugin* TDQMPluginManager::FindByClassName(const std::string& name) const
{
    const std::string wanted = PluginNameKey(name);
    for (const auto& p : plugins_)
        if (PluginNameKey(p->ClassName()) == wanted)
            return p.get();
    return nullptr;
}
