#include "road/display/EntityManager.h"
#include "road/display/DQMStandIns.h"
#include "road/display/HatchingDisplayer.h"

#include "road/display/LayerManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/QuadTree.h"
#include "road/display/StyleTables.h"
#include "road/display/SymPatt.h"
#include "road/display/TextDisplayer.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const char* const defaultKindNames[24] = {"ray",     "list",    "point",   "line",    "curve",    "arc",
                                          "text",    "unused1", "unused2", "plugin1", "plugin2",  "plugin3",
                                          "plugin4", "plugin5", "plugin6", "plugin7", "plugin8",  "plugin9",
                                          "plugin10", "triangle", "coord", "unknown", "keyboard", "cadpt"};

// The kind names in use: registered plug-ins write theirs over the entries of their kinds.
std::array<std::string, 24>& KindNames()
{
    static std::array<std::string, 24> names = [] {
        std::array<std::string, 24> n;
        for (int k = 0; k < 24; ++k)
            n[static_cast<std::size_t>(k)] = defaultKindNames[k];
        return n;
    }();
    return names;
}

struct TTableInfo {
    const char* Tag;
    int Size;
    int Class;
};
const TTableInfo tableInfo[EntityTableCount] = {
    {"DQMENT:1", 89, 0}, {"DQMENT:2", 89, 1}, {"DQMENT:3", 43, 2}, {"DQMENT:4", 53, 3}, {"DQMENT:5", 85, 4},
    {"DQMENT:6", 187, 6}, {"DQMENT:7", 38, 5}, {"DQMENT:8", 81, 7}, {"DQMENT:9", 10, 8}};

int TableOfKindId(int kind, std::int32_t id)
{
    switch (kind) {
    case ekRay: return etRays;
    case ekList: return etLists;
    case ekPoint: return id < 0 ? etCadPoints : etPoints;
    case ekLine: return etLines;
    case ekCurve: return etCurves;
    case ekArc: return etArcs;
    case ekText: return etTexts;
    case ekCadPoint: return etCadPoints;
    default: return -1;
    }
}

bool IsPluginKind(int kind) { return kind >= ekFirstPlugin && kind <= ekLastPlugin; }

bool SameRef(const TEntityRef& r, int kind, std::int32_t id) { return r.Kind == kind && r.Id == id; }

bool SameHandle(const TCurveHandle& a, const TCurveHandle& b)
{
    if (a.Tag != b.Tag)
        return false;
    if (a.Tag == 1)
        return a.P.Point == b.P.Point;
    if (a.Tag == 2)
        return a.XY[0] == b.XY[0] && a.XY[1] == b.XY[1];
    return true;
}

}  // namespace

int EntityRecordSize(int kind)
{
    switch (kind) {
    case ekRay: return 38;
    case ekList: return 81;
    case ekPoint: case ekCadPoint: return 89;
    case ekLine: return 43;
    case ekCurve: return 85;
    case ekArc: return 53;
    case ekText: return 187;
    case ekTriangle: return 131;
    default: return kind >= ekFirstPlugin && kind <= ekLastPlugin ? 25 : 0;
    }
}

const char* EntityKindName(int kind)
{
    return kind >= 0 && kind < 24 ? KindNames()[static_cast<std::size_t>(kind)].c_str() : "unknown";
}

void SetEntityKindName(int kind, const std::string& name)
{
    if (kind >= 0 && kind < 24)
        KindNames()[static_cast<std::size_t>(kind)] = name.substr(0, 10);
}

void ResetEntityKindNames()
{
    for (int k = 0; k < 24; ++k)
        KindNames()[static_cast<std::size_t>(k)] = defaultKindNames[k];
}

void DQMRunError(int code, const std::string& text)
{
    VesqorShowError(text);
    throw EDQMRunError(code, text);
}

void SetPointName(TPointRecord& r, const std::string& name)
{
    const std::size_t n = std::min<std::size_t>(name.size(), sizeof r.Name);
    r.NameLength = static_cast<std::uint8_t>(n);
    std::memset(r.Name, 0, sizeof r.Name);
    std::memcpy(r.Name, name.data(), n);
}
std::string PointName(const TPointRecord& r)
{
    return std::string(r.Name, std::min<std::size_t>(r.NameLength, sizeof r.Name));
}
void SetRecordText(TTextRecord& r, const std::string& text)
{
    const std::size_t n = std::min<std::size_t>(text.size(), sizeof r.Text);
    r.TextLength = static_cast<std::uint8_t>(n);
    std::memset(r.Text, 0, sizeof r.Text);
    std::memcpy(r.Text, text.data(), n);
}
std::string RecordText(const TTextRecord& r)
{
    return std::string(r.Text, std::min<std::size_t>(r.TextLength, sizeof r.Text));
}

// ---- Construction and tables ----

TEntityManager::TEntityManager()
{
    slotMin_.fill(NullValue);
    slotMax_.fill(NullValue);
    std::memset(current_.data(), 0, sizeof current_);
    ResetCounts(true);
    AllocateTables({0, 0, 0, 0, 0, 0, 0, 0, 0});
}

TEntityManager::~TEntityManager() { FreeTables(); }

void TEntityManager::ResetCounts(bool clearPoints)
{
    for (int t = 0; t < EntityTableCount; ++t) {
        if (t == etPoints && !clearPoints)
            continue;
        counts_[t] = 0;
        free_[t] = -1;
    }
    pluginCounts_.fill(0);
    pluginFree_.fill(-1);
    cursor_.fill(0);
}

bool TEntityManager::AllocateTables(const std::array<int, 9>& requested)
{
    for (int t = 0; t < EntityTableCount; ++t) {
        const int n = InitialTableSize(tableInfo[t].Class, requested[t]);
        if (!PagedArrayCreate(tables_[t], n, tableInfo[t].Size, tableInfo[t].Tag)) {
            tablesReady_ = false;
            return false;
        }
    }
    PagedArraySetFill(tables_[etCadPoints], true, 255);
    PagedArraySetFill(tables_[etPoints], true, 0);
    tablesReady_ = true;
    return true;
}

void TEntityManager::FreeTables()
{
    for (auto& h : tables_)
        if (h != 0)
            PagedArrayFree(h);
    tablesReady_ = false;
}

int TEntityManager::InitialTableSize(int tableClass, int requested)
{
    static const int minimum[11] = {10000, 10000, 10000, 750, 750, 75, 300, 750, 10000, 300, 1000};
    if (tableClass < 0 || tableClass > 10)
        return requested;
    if (requested < minimum[tableClass])
        return minimum[tableClass];
    long long n = std::llround(requested * 1.2);
    if (tableClass == 0)
        n = std::min<long long>(n, MaxPoints);
    return static_cast<int>(std::min<long long>(n, INT32_MAX / 256));
}

std::int32_t TEntityManager::Count(int kind) const
{
    if (kind >= ekFirstPlugin && kind <= ekLastPlugin)
        return PluginCount(kind);
    const int t = TableOfKindId(kind, 1);
    return t < 0 ? 0 : counts_[t];
}
std::int32_t TEntityManager::PluginCount(int kind) const
{
    const TDQMPluginBase* plugin = PluginOfKind(kind);
    if (!plugin)
        return 0;
    // Records a plug-in stored itself (a terrain model's) are counted too, so that no id is
    // handed out twice.
    return std::max(pluginCounts_[static_cast<std::size_t>(kind - ekFirstPlugin)], plugin->RecordCount());
}
std::int32_t TEntityManager::FreeHead(int kind) const
{
    if (kind >= ekFirstPlugin && kind <= ekLastPlugin)
        return pluginFree_[static_cast<std::size_t>(kind - ekFirstPlugin)];
    const int t = TableOfKindId(kind, 1);
    return t < 0 || t == etCadPoints ? -1 : free_[t];
}
std::int32_t* TEntityManager::CountField(int kind)
{
    if (kind >= ekFirstPlugin && kind <= ekLastPlugin)
        return &pluginCounts_[static_cast<std::size_t>(kind - ekFirstPlugin)];
    const int t = TableOfKindId(kind, 1);
    return t < 0 ? nullptr : &counts_[t];
}
std::int32_t* TEntityManager::FreeField(int kind)
{
    if (kind >= ekFirstPlugin && kind <= ekLastPlugin)
        return &pluginFree_[static_cast<std::size_t>(kind - ekFirstPlugin)];
    const int t = TableOfKindId(kind, 1);
    return t < 0 ? nullptr : &free_[t];
}
TPagedArrayHandle TEntityManager::TableOf(int kind) const
{
    const int t = TableOfKindId(kind, 1);
    return t < 0 ? 0 : tables_[t];
}

// ---- Current records ----

void TEntityManager::InitEntityRecord(TPointRecord& record)
{
    std::memset(&record, 0, sizeof record);
    record.PointClass = 3;
    for (int i = 0; i < 5; ++i)
        record.Coords[i] = NullValue;
}

void TEntityManager::SetCurrentRecord(int kind, const void* record)
{
    if (TEntityBuffer* b = CurrentRecordOfKind(kind))
        std::memcpy(b->Bytes, record, static_cast<std::size_t>(EntityRecordSize(kind)));
}

bool TEntityManager::LoadCurrentPoints(int kind)
{
    std::int32_t ids[3] = {0, 0, 0};
    currentPointCount_ = 0;
    const TEntityBuffer* b = kind >= ekRay && kind <= ekArc ? CurrentRecordOfKind(kind) : nullptr;
    if (!b)
        return false;
    switch (kind) {
    case ekRay: ids[0] = b->As<TRayRecord>().Point, currentPointCount_ = 1; break;
    case ekLine: ids[0] = b->As<TLineRecord>().Point1, ids[1] = b->As<TLineRecord>().Point2, currentPointCount_ = 2; break;
    case ekCurve:
        ids[0] = b->As<TCurveRecord>().Point1, ids[1] = b->As<TCurveRecord>().Point2, currentPointCount_ = 2;
        break;
    case ekArc:
        ids[0] = b->As<TArcRecord>().Point1, ids[1] = b->As<TArcRecord>().Point2, ids[2] = b->As<TArcRecord>().Centre;
        currentPointCount_ = 3;
        break;
    default: return false;
    }
    bool all = true;
    for (int n = 0; n < currentPointCount_; ++n) {
        TPointRecord& p = currentPoints_[static_cast<std::size_t>(n)];
        if (ids[n] != 0 && EntityExists(ids[n]) != 0) {
            GetPointRecord(ids[n], p);
        } else {
            InitEntityRecord(p);
            all = false;
        }
    }
    return all;
}

TEntityBuffer* TEntityManager::CurrentRecordOfKind(int kind)
{
    if (kind == ekCadPoint)
        return &current_[ekPoint];
    if (kind >= 0 && kind <= ekText)
        return &current_[static_cast<std::size_t>(kind)];
    if (PluginOfKind(kind))
        return &current_[static_cast<std::size_t>(kind)];
    return nullptr;
}

// ---- Reading ----

void TEntityManager::CheckedGet(TPagedArrayHandle table, std::int32_t index, void* buffer, std::int32_t limit,
                                int kindName)
{
    if (index < 1 || index > limit)
        DQMRunError(76, "DQM_get range error: ent=" + std::string(EntityKindName(kindName)) +
                            " index=" + std::to_string(index) + " limit=" + std::to_string(limit));
    PagedArrayGet(table, index, buffer);
}

void TEntityManager::CheckedPut(TPagedArrayHandle table, std::int32_t index, const void* buffer, std::int32_t limit,
                                int kindName)
{
    if (index < 1 || index > limit)
        DQMRunError(76, "DQM_put range error: ent=" + std::string(EntityKindName(kindName)) +
                            " index=" + std::to_string(index) + " limit=" + std::to_string(limit));
    PagedArrayPut(table, index, buffer);
}

bool TEntityManager::PointPlanXY(std::int32_t id, int xKind, int yKind, double& x, double& y)
{
    // EntityExists and GetPointRecord in one read.
    if (id == 0 || id < -MaxPoints)
        return false;
    const int t = id > 0 ? etPoints : etCadPoints;
    const std::int32_t n = std::abs(id);
    if (n > counts_[t])
        return false;
    TPointRecord p;
    PagedArrayGet(tables_[t], n, &p);
    if (p.H.FreeLink != 0)
        return false;
    x = p.Coords[xKind < 5 ? xKind : 0];
    y = p.Coords[yKind < 5 ? yKind : 1];
    return true;
}

void TEntityManager::GetPointRecord(std::int32_t id, TPointRecord& r)
{
    if (id >= 0)
        CheckedGet(tables_[etPoints], id, &r, counts_[etPoints], ekPoint);
    else
        CheckedGet(tables_[etCadPoints], -id, &r, counts_[etCadPoints], ekCadPoint);
}

void TEntityManager::PutPointRecord(std::int32_t id, const TPointRecord& r)
{
    if (id >= 0)
        CheckedPut(tables_[etPoints], id, &r, counts_[etPoints], ekPoint);
    else
        CheckedPut(tables_[etCadPoints], -id, &r, counts_[etCadPoints], ekCadPoint);
}

void TEntityManager::GetEntity(int kind, std::int32_t id, void* buffer)
{
    if (kind == ekPoint || kind == ekCadPoint) {
        GetPointRecord(kind == ekCadPoint ? -std::abs(id) : id, *static_cast<TPointRecord*>(buffer));
        return;
    }
    if (kind == ekTriangle && SurfaceTriangleTable != 0) {
        CheckedGet(SurfaceTriangleTable, id, buffer, SurfaceTriangleCount, ekNone);
        return;
    }
    if (TDQMPluginBase* plugin = PluginOfKind(kind)) {
        ReadPluginEntity(*plugin, id, buffer);
        return;
    }
    const int t = TableOfKindId(kind, id);
    if (t < 0)
        DQMRunError(99, "Read bad entity " + std::to_string(kind));
    CheckedGet(tables_[t], id, buffer, counts_[t], kind);
}

void TEntityManager::PutEntity(int kind, std::int32_t id, const void* record)
{
    if (kind == ekPoint || kind == ekCadPoint) {
        PutPointRecord(kind == ekCadPoint ? -std::abs(id) : id, *static_cast<const TPointRecord*>(record));
        return;
    }
    if (kind == ekTriangle && SurfaceTriangleTable != 0) {
        CheckedPut(SurfaceTriangleTable, id, record, SurfaceTriangleCount, ekNone);
        return;
    }
    if (TDQMPluginBase* plugin = PluginOfKind(kind)) {
        WritePluginEntity(*plugin, id, record);
        return;
    }
    const int t = TableOfKindId(kind, id);
    if (t < 0)
        DQMRunError(99, "Write bad entity " + std::to_string(kind));
    CheckedPut(tables_[t], id, record, counts_[t], kind);
}

TDQMPluginBase* TEntityManager::PluginOfKind(int kind) const
{
    return FPluginManager && kind >= ekFirstPlugin && kind <= ekLastPlugin ? FPluginManager->PluginOfKind(kind)
                                                                          : nullptr;
}

void TEntityManager::PrefetchEntity(int kind, std::int32_t id) const
{
    const int t = TableOfKindId(kind, id);
    if (t >= 0)
        PagedArrayPrefetch(tables_[t], std::abs(id));
}

std::uint8_t* TEntityManager::RecordInPlace(int kind, std::int32_t id, TPagedArrayHandle& table) const
{
    int t = -1;
    if (kind == ekPoint || kind == ekCadPoint) {
        if (kind == ekCadPoint)
            id = -std::abs(id);
        t = id >= 0 ? etPoints : etCadPoints;
        id = std::abs(id);
    } else
        t = TableOfKindId(kind, id);
    if (t < 0 || id < 1 || id > counts_[static_cast<std::size_t>(t)])
        return nullptr;
    table = tables_[static_cast<std::size_t>(t)];
    return PagedArrayElement(table, id);
}

std::int32_t TEntityManager::EntityExists(std::int32_t pointId)
{
    if (pointId == 0 || pointId < -MaxPoints)
        return 0;
    const int t = pointId > 0 ? etPoints : etCadPoints;
    const std::int32_t n = std::abs(pointId);
    if (n > counts_[t])
        return 0;
    TPointRecord p;
    PagedArrayGet(tables_[t], n, &p);
    return p.H.FreeLink == 0 ? pointId : 0;
}

bool TEntityManager::IsLive(int kind, std::int32_t id)
{
    if (kind == ekPoint || kind == ekCadPoint)
        return EntityExists(kind == ekCadPoint ? -std::abs(id) : id) != 0;
    if (TDQMPluginBase* plugin = PluginOfKind(kind)) {
        if (id < 1 || id > PluginCount(kind))
            return false;
        TPluginRecord r{};
        ReadPluginEntity(*plugin, id, &r);
        return r.H.FreeLink == 0;
    }
    const int t = TableOfKindId(kind, id);
    if (t < 0 || id < 1 || id > counts_[t])
        return false;
    TEntityBuffer b;
    PagedArrayGet(tables_[t], id, b.Bytes);
    return b.Header().FreeLink == 0;
}

bool TEntityManager::ReadLive(int kind, std::int32_t id, TEntityBuffer& record)
{
    if (kind == ekPoint || kind == ekCadPoint) {
        const std::int32_t pointId = kind == ekCadPoint ? -std::abs(id) : id;
        if (pointId == 0 || pointId < -MaxPoints)
            return false;
        const int t = pointId > 0 ? etPoints : etCadPoints;
        const std::int32_t n = std::abs(pointId);
        if (n > counts_[t])
            return false;
        PagedArrayGet(tables_[t], n, record.Bytes);
        return record.Header().FreeLink == 0;
    }
    if (kind >= ekTriangle)  // surface triangles, coordinates, keyboard entries
        return false;
    const int t = TableOfKindId(kind, id);
    if (t < 0 || id < 1 || id > counts_[t])
        return false;
    PagedArrayGet(tables_[t], id, record.Bytes);
    return record.Header().FreeLink == 0;
}

// ---- Scans ----

bool TEntityManager::Find(int kind, std::int32_t& id, void* record, int mode, bool allLayers)
{
    const int t = TableOfKindId(kind, kind == ekCadPoint ? -1 : 1);
    TDQMPluginBase* plugin = t < 0 ? PluginOfKind(kind) : nullptr;
    if (t < 0 && !plugin)
        return false;
    const std::int32_t limit = plugin ? PluginCount(kind) : counts_[t];
    auto onCurrent = [&](const TEntityHeader& h) {
        return allLayers || !FLayerManager || FLayerManager->SetHasCurrentLayer(std::abs(h.Layer));
    };
    TEntityBuffer b;
    if (mode == 2) {
        TEntityBuffer given;
        std::memcpy(given.Bytes, record, static_cast<std::size_t>(EntityRecordSize(kind)));
        std::int32_t existing = 0;
        if (kind == ekPoint || kind == ekCadPoint)
            existing = EntityExists(given.As<TPointRecord>().Id);
        else {
            TEntityBuffer copy = given;
            if (!Validate(kind, copy, existing))
                existing = 0;
        }
        if (existing == 0 || !IsLive(kind, existing))
            return false;
        GetEntity(kind == ekCadPoint ? ekPoint : kind, existing, b.Bytes);
        if (!onCurrent(b.Header()))
            return false;
        switch (kind) {
        case ekRay: b.As<TRayRecord>().Point = given.As<TRayRecord>().Point; break;
        case ekLine:
            b.As<TLineRecord>().Point1 = given.As<TLineRecord>().Point1;
            b.As<TLineRecord>().Point2 = given.As<TLineRecord>().Point2;
            break;
        case ekArc: {
            auto& a = b.As<TArcRecord>();
            const auto& g = given.As<TArcRecord>();
            a.Point1 = g.Point1, a.Point2 = g.Point2, a.Centre = g.Centre, a.Sense = g.Sense;
            break;
        }
        case ekCurve: {
            auto& c = b.As<TCurveRecord>();
            const auto& g = given.As<TCurveRecord>();
            c.Point1 = g.Point1, c.Point2 = g.Point2, c.Handle1 = g.Handle1, c.Handle2 = g.Handle2;
            c.Role1 = g.Role1, c.Role2 = g.Role2;
            break;
        }
        default: break;
        }
        std::memcpy(record, b.Bytes, static_cast<std::size_t>(EntityRecordSize(kind)));
        id = existing;
        return true;
    }
    std::int32_t& cursor = cursor_[static_cast<std::size_t>(kind)];
    int step = 1;
    switch (mode) {
    case 0: cursor = 1; break;
    case 1: cursor = cursor + 1; break;
    case 3: cursor = limit; step = -1; break;
    case 4: cursor = cursor - 1; step = -1; break;
    default: return false;
    }
    for (; cursor >= 1 && cursor <= limit; cursor += step) {
        if (plugin)
            ReadPluginEntity(*plugin, cursor, b.Bytes);
        else
            PagedArrayGet(tables_[t], cursor, b.Bytes);
        if (b.Header().FreeLink != 0 || !onCurrent(b.Header()))
            continue;
        NormaliseDirection(kind, b.Bytes);
        std::memcpy(record, b.Bytes, static_cast<std::size_t>(EntityRecordSize(kind)));
        id = cursor;
        return true;
    }
    cursor = std::clamp(cursor, 0, limit + 1);
    return false;
}

bool TEntityManager::FindRecord(int kind, void* record, int mode, bool allLayers)
{
    std::int32_t id = 0;
    return Find(kind, id, record, mode, allLayers);
}

bool TEntityManager::FindCurrent(int kind, int mode)
{
    TEntityBuffer* b = CurrentRecordOfKind(kind);
    return b && FindRecord(kind, b->Bytes, mode, false);
}

bool TEntityManager::FirstAttached(std::int32_t pointId)
{
    if (EntityExists(pointId) == 0)
        return false;
    TPointRecord p;
    GetPointRecord(pointId, p);
    walkPoint_ = pointId;
    walkRef_ = p.FirstUser;
    return true;
}

bool TEntityManager::NextAttached(int& kind)
{
    const std::uint32_t mask = Configuration() ? Configuration()->PickFilter : 0xFFFFFFFFu;
    while (walkRef_.Kind != ekNone) {
        const int k = walkRef_.Kind;
        if (k != ekLine && k != ekCurve && k != ekArc && k != ekRay)
            return false;
        TEntityBuffer b;
        GetEntity(k, walkRef_.Id, b.Bytes);
        std::int32_t ids[4];
        TEntityRef* next[4];
        const int n = UserSlots(k, b, ids, next);
        TEntityRef following{ekNone, 0};
        for (int i = 0; i < n; ++i)
            if (ids[i] == walkPoint_) {
                following = *next[i];
                break;
            }
        walkRef_ = following;
        if (k == ekRay)
            continue;
        const int bit = k == ekLine ? 4 : k == ekArc ? 5 : 6;
        if (mask & (1u << bit)) {
            NormaliseDirection(k, b.Bytes);
            SetCurrentRecord(k, b.Bytes);
            kind = k;
            return true;
        }
    }
    return false;
}

void TEntityManager::NormaliseDirection(int kind, void* record)
{
    auto* h = static_cast<TEntityHeader*>(record);
    if (!(h->Flags & 1))
        return;
    if (kind == ekLine) {
        auto* r = static_cast<TLineRecord*>(record);
        const std::int32_t t = r->Point1;
        r->Point1 = r->Point2, r->Point2 = t;
    } else if (kind == ekArc) {
        auto* r = static_cast<TArcRecord*>(record);
        const std::int32_t t = r->Point1;
        r->Point1 = r->Point2, r->Point2 = t;
    } else if (kind == ekCurve) {
        auto* r = static_cast<TCurveRecord*>(record);
        const std::int32_t t = r->Point1;
        r->Point1 = r->Point2, r->Point2 = t;
        const TCurveHandle h = r->Handle1;
        r->Handle1 = r->Handle2, r->Handle2 = h;
    }
}

void TEntityManager::BeginWindowQuery(TQuadQuery& q, double min1, double min2, double max1, double max2)
{
    const std::uint32_t mask = Configuration() ? Configuration()->PickFilter : 0xFFFFFFFFu;
    if (!FQuadTree) {
        q = TQuadQuery{};
        return;
    }
    FQuadTree->BeginQuery(static_cast<std::int32_t>(mask & ~1u), lfCurrent, {min1, min2, max1, max2}, true, q);
}

bool TEntityManager::NextInWindow(TQuadQuery& q, int& kind)
{
    if (!FQuadTree)
        return false;
    TEntityBuffer b;
    std::int32_t id = 0;
    if (!FQuadTree->NextMatch(q, kind, id, b.Bytes))
        return false;
    SetCurrentRecord(kind, b.Bytes);
    NormaliseCurrent(kind);
    return true;
}

void TEntityManager::NormaliseCurrent(int kind)
{
    if (kind == ekRay || kind == ekLine || kind == ekCurve || kind == ekArc)
        NormaliseDirection(kind, current_[static_cast<std::size_t>(kind)].Bytes);
}

bool TEntityManager::IsOnNamedLayer(int kind, const std::string& layerName)
{
    TEntityBuffer* b = CurrentRecordOfKind(kind);
    if (!b || !FLayerManager)
        return false;
    TEntityBuffer copy = *b;
    std::int32_t id = 0;
    if (!Find(kind, id, copy.Bytes, 2, true))
        return false;
    const int layer = FLayerManager->IndexOfLayer(layerName);
    if (layer <= 0)
        return false;
    const auto& members = FLayerManager->SetMembers(std::abs(copy.Header().Layer));
    return std::find(members.begin(), members.end(), layer) != members.end();
}

// ---- Chains ----

int TEntityManager::UserSlots(int kind, TEntityBuffer& record, std::int32_t ids[4], TEntityRef* next[4])
{
    int n = 0;
    auto add = [&](std::int32_t id, TEntityRef* field) {
        for (int i = 0; i < n; ++i)
            if (ids[i] == id)
                return;
        ids[n] = id;
        next[n] = field;
        ++n;
    };
    switch (kind) {
    case ekRay: {
        auto& r = record.As<TRayRecord>();
        add(r.Point, &r.Next);
        break;
    }
    case ekLine: {
        auto& r = record.As<TLineRecord>();
        add(r.Point1, &r.Next1);
        add(r.Point2, &r.Next2);
        break;
    }
    case ekArc: {
        auto& r = record.As<TArcRecord>();
        add(r.Point1, &r.Next1);
        add(r.Point2, &r.Next2);
        add(r.Centre, &r.NextCentre);
        break;
    }
    case ekCurve: {
        auto& r = record.As<TCurveRecord>();
        add(r.Point1, &r.Next1);
        add(r.Point2, &r.Next2);
        if (r.Handle1.Tag == 1)
            add(r.Handle1.P.Point, &r.Handle1.P.Next);
        if (r.Handle2.Tag == 1)
            add(r.Handle2.P.Point, &r.Handle2.P.Next);
        break;
    }
    default: break;
    }
    return n;
}

void TEntityManager::ChainIntoPoints(int kind, std::int32_t id, TEntityBuffer& record)
{
    std::int32_t ids[4];
    TEntityRef* next[4];
    const int n = UserSlots(kind, record, ids, next);
    for (int i = 0; i < n; ++i) {
        TPointRecord p;
        GetPointRecord(ids[i], p);
        *next[i] = p.FirstUser;
        p.FirstUser = {static_cast<std::uint8_t>(kind), id};
        PutPointRecord(ids[i], p);
    }
}

void TEntityManager::UnchainFromPoints(int kind, std::int32_t id, TEntityBuffer& record)
{
    std::int32_t ids[4];
    TEntityRef* next[4];
    const int n = UserSlots(kind, record, ids, next);
    for (int i = 0; i < n; ++i) {
        if (EntityExists(ids[i]) == 0)
            continue;
        TPointRecord p;
        GetPointRecord(ids[i], p);
        if (SameRef(p.FirstUser, kind, id)) {
            p.FirstUser = *next[i];
            PutPointRecord(ids[i], p);
            continue;
        }
        TEntityRef ref = p.FirstUser;
        while (ref.Kind != ekNone) {
            TEntityBuffer e;
            GetEntity(ref.Kind, ref.Id, e.Bytes);
            std::int32_t eids[4];
            TEntityRef* enext[4];
            const int en = UserSlots(ref.Kind, e, eids, enext);
            TEntityRef* field = nullptr;
            for (int j = 0; j < en; ++j)
                if (eids[j] == ids[i])
                    field = enext[j];
            if (!field)
                break;
            if (SameRef(*field, kind, id)) {
                *field = *next[i];
                PutEntity(ref.Kind, ref.Id, e.Bytes);
                break;
            }
            ref = *field;
        }
    }
}

// ---- Validation ----

bool TEntityManager::FindDuplicate(int kind, TEntityBuffer& record, std::int32_t& existingId)
{
    std::int32_t start = 0;
    switch (kind) {
    case ekRay: start = record.As<TRayRecord>().Point; break;
    case ekLine: start = record.As<TLineRecord>().Point2; break;
    case ekArc: start = record.As<TArcRecord>().Point2; break;
    case ekCurve: start = record.As<TCurveRecord>().Point2; break;
    default: return false;
    }
    TPointRecord p;
    GetPointRecord(start, p);
    TEntityRef ref = p.FirstUser;
    while (ref.Kind != ekNone) {
        TEntityBuffer e;
        GetEntity(ref.Kind, ref.Id, e.Bytes);
        if (ref.Kind == kind) {
            bool same = false, swapped = false;
            if (kind == ekRay) {
                same = e.As<TRayRecord>().Point == record.As<TRayRecord>().Point &&
                       e.As<TRayRecord>().Direction == record.As<TRayRecord>().Direction;
            } else if (kind == ekLine) {
                const auto &a = record.As<TLineRecord>(), &b = e.As<TLineRecord>();
                same = a.Point1 == b.Point1 && a.Point2 == b.Point2;
                swapped = a.Point1 == b.Point2 && a.Point2 == b.Point1;
            } else if (kind == ekArc) {
                const auto &a = record.As<TArcRecord>(), &b = e.As<TArcRecord>();
                if (a.Centre == b.Centre) {
                    same = a.Point1 == b.Point1 && a.Point2 == b.Point2 && a.Sense == b.Sense;
                    swapped = a.Point1 == b.Point2 && a.Point2 == b.Point1 && a.Sense != b.Sense;
                }
            } else {
                const auto &a = record.As<TCurveRecord>(), &b = e.As<TCurveRecord>();
                same = a.Point1 == b.Point1 && a.Point2 == b.Point2 && SameHandle(a.Handle1, b.Handle1) &&
                       SameHandle(a.Handle2, b.Handle2) && a.Role1 == b.Role1 && a.Role2 == b.Role2;
                swapped = a.Point1 == b.Point2 && a.Point2 == b.Point1 && SameHandle(a.Handle1, b.Handle2) &&
                          SameHandle(a.Handle2, b.Handle1) && a.Role1 == b.Role2 && a.Role2 == b.Role1;
            }
            if (same || swapped) {
                existingId = ref.Id;
                reversedDuplicate_ = swapped && !same;
                return true;
            }
        }
        std::int32_t ids[4];
        TEntityRef* next[4];
        const int n = UserSlots(ref.Kind, e, ids, next);
        TEntityRef following{ekNone, 0};
        for (int i = 0; i < n; ++i)
            if (ids[i] == start)
                following = *next[i];
        ref = following;
    }
    return false;
}

// A slope lot's members: a point, then lines, curves and arcs each starting (its reversed flag
// honoured) where the previous one ended on the plan axes; a further point starts another such
// chain; a member of kind 21 closes the list before its member count runs out.
bool TEntityManager::SlopeLotChainsJoin(const TListRecord& list)
{
    const int s1 = Configuration() ? Configuration()->XKind : 0;
    const int s2 = Configuration() ? Configuration()->YKind : 1;
    auto at = [&](std::int32_t point, double& v1, double& v2) {
        if (EntityExists(point) == 0)
            return false;
        TPointRecord p;
        GetPointRecord(point, p);
        v1 = p.Coords[s1], v2 = p.Coords[s2];
        return true;
    };
    double end1 = 0, end2 = 0;
    for (int i = 0; i < list.MemberCount; ++i) {
        const TListMember m = GetVertex(MemberTable(), list, i + 1);
        if (m.Kind == ekNone)
            return i > 0;
        if (m.Kind == ekPoint) {
            if (!at(m.Id, end1, end2))
                return false;
            continue;
        }
        if (i == 0 || (m.Kind != ekLine && m.Kind != ekCurve && m.Kind != ekArc) || !IsLive(m.Kind, m.Id))
            return false;
        TEntityBuffer b;
        GetEntity(m.Kind, m.Id, b.Bytes);
        std::int32_t first = 0, second = 0;
        if (m.Kind == ekLine)
            first = b.As<TLineRecord>().Point1, second = b.As<TLineRecord>().Point2;
        else if (m.Kind == ekCurve)
            first = b.As<TCurveRecord>().Point1, second = b.As<TCurveRecord>().Point2;
        else
            first = b.As<TArcRecord>().Point1, second = b.As<TArcRecord>().Point2;
        if (m.Reversed)
            std::swap(first, second);
        double a1, a2, b1, b2;
        if (!at(first, a1, a2) || !at(second, b1, b2) || a1 != end1 || a2 != end2)
            return false;
        end1 = b1, end2 = b2;
    }
    return false;
}

bool TEntityManager::Validate(int kind, TEntityBuffer& record, std::int32_t& existingId)
{
    existingId = 0;
    reversedDuplicate_ = false;
    auto live = [&](std::int32_t own) { return own == 0 || IsLive(kind, own); };
    switch (kind) {
    case ekRay:
        if (EntityExists(record.As<TRayRecord>().Point) == 0)
            return false;
        FindDuplicate(kind, record, existingId);
        return true;
    case ekList: {
        const std::int32_t own = record.As<TListRecord>().OwnId;
        if (own < 0 || own > counts_[etLists] || !live(own))
            return false;
        if (record.As<TListRecord>().ShapeCode == 3 && !SlopeLotChainsJoin(record.As<TListRecord>()))
            return false;
        existingId = own;
        return true;
    }
    case ekPoint: {
        const std::int32_t id = record.As<TPointRecord>().Id;
        if (id < -MaxPoints || id > counts_[etPoints])
            return false;
        existingId = EntityExists(id);
        return true;
    }
    case ekLine: {
        const auto& r = record.As<TLineRecord>();
        if (r.Point1 == r.Point2 || EntityExists(r.Point1) == 0 || EntityExists(r.Point2) == 0)
            return false;
        FindDuplicate(kind, record, existingId);
        return true;
    }
    case ekCurve: {
        const auto& r = record.As<TCurveRecord>();
        if (r.Point1 == r.Point2 || EntityExists(r.Point1) == 0 || EntityExists(r.Point2) == 0)
            return false;
        if ((r.Handle1.Tag == 1 && EntityExists(r.Handle1.P.Point) == 0) ||
            (r.Handle2.Tag == 1 && EntityExists(r.Handle2.P.Point) == 0))
            return false;
        FindDuplicate(kind, record, existingId);
        return true;
    }
    case ekArc: {
        const auto& r = record.As<TArcRecord>();
        if (EntityExists(r.Point1) == 0 || EntityExists(r.Point2) == 0 || EntityExists(r.Centre) == 0 ||
            r.Centre == r.Point1 || r.Centre == r.Point2)
            return false;
        FindDuplicate(kind, record, existingId);
        return true;
    }
    case ekText: {
        const auto& r = record.As<TTextRecord>();
        if (r.OwnId < 0 || r.OwnId > counts_[etTexts] || !live(r.OwnId))
            return false;
        if (r.OwnId == 0) {
            if (r.LongText == 1) {
                std::int16_t marker;
                std::memcpy(&marker, r.Text + 4, 2);
                if (marker != LongTextMarker)
                    return false;
            } else if (r.LongText != 0)
                return false;
        }
        existingId = r.OwnId;
        return true;
    }
    default: {
        if (!PluginOfKind(kind))
            return false;
        const std::int32_t own = record.Header().ListChain;
        if (own < 0 || own > PluginCount(kind) || !live(own))
            return false;
        existingId = own;
        return true;
    }
    }
}

// ---- Adding ----

int TEntityManager::AddEntity(int kind, void* record, std::int32_t& id)
{
    auto* h = static_cast<TEntityHeader*>(record);
    h->Style = static_cast<std::int16_t>(kind == ekPoint ? GetCurrentPointStyle() : GetCurrentLineStyle());
    h->TextStyle = static_cast<std::int16_t>(GetCurrentTextStyle());
    const int size = EntityRecordSize(kind);
    TEntityBuffer b;
    if (size > 0)
        std::memcpy(b.Bytes, record, static_cast<std::size_t>(size));
    lastAddResult_ = size > 0 ? StoreEntity(kind, b, true, id) : arBadKind;
    if (lastAddResult_ == arStored) {
        std::memcpy(record, b.Bytes, static_cast<std::size_t>(size));
        SetCurrentRecord(kind, record);
    }
    return lastAddResult_;
}

int TEntityManager::AddEntityRaw(int kind, void* record, std::int32_t& id)
{
    const int size = EntityRecordSize(kind);
    if (size == 0 || kind == ekTriangle || kind == ekCadPoint)
        return arBadKind;
    TEntityBuffer b;
    std::memcpy(b.Bytes, record, static_cast<std::size_t>(size));
    const int result = StoreEntity(kind, b, false, id);
    if (result == arStored)
        std::memcpy(record, b.Bytes, static_cast<std::size_t>(size));
    return result;
}

int TEntityManager::AddCadPoint(TPointRecord& record)
{
    record.Id = -(counts_[etCadPoints] + 1);
    std::int32_t id = 0;
    const int result = AddEntityRaw(ekPoint, &record, id);
    if (result != arStored)
        ReleaseCadPoint(record);
    return result;
}

void TEntityManager::ReleaseCadPoint(const TPointRecord& record)
{
    if (record.Id >= 0 || -record.Id > counts_[etCadPoints])
        return;
    TPointRecord p = record;
    p.H.FreeLink = -1;
    PutPointRecord(record.Id, p);
}

bool TEntityManager::AllocateId(int kind, TEntityBuffer& record, std::int32_t& id, int& result)
{
    if (kind == ekPoint && record.As<TPointRecord>().Id < 0) {
        id = record.As<TPointRecord>().Id;
        counts_[etCadPoints] = std::max(counts_[etCadPoints], -id);
        return true;
    }
    if (TDQMPluginBase* plugin = PluginOfKind(kind)) {
        std::int32_t& head = *FreeField(kind);
        if (head > 0) {
            id = head;
            TPluginRecord old{};
            ReadPluginEntity(*plugin, id, &old);
            head = old.H.FreeLink;
        } else {
            id = PluginCount(kind) + 1;
            *CountField(kind) = id;
        }
        return true;
    }
    const int t = TableOfKindId(kind, 1);
    if (free_[t] > 0) {
        id = free_[t];
        TEntityBuffer old;
        PagedArrayGet(tables_[t], id, old.Bytes);
        free_[t] = old.Header().FreeLink;
        return true;
    }
    if (t == etPoints && counts_[t] >= MaxPoints) {
        result = arPointsFull;
        ShowLimitWarning(ekPoint, MaxPoints);
        return false;
    }
    id = ++counts_[t];
    return true;
}

void TEntityManager::LinkListMembers(std::int32_t listId, TListRecord& list)
{
    if (list.FirstMember < 0)
        return;
    for (int i = 0; i < list.MemberCount; ++i) {
        TListMember m = GetVertex(MemberTable(), list, i + 1);
        // A plug-in entity's list chain field is its own id: it joins no list chain.
        if (m.Kind >= ekTriangle || IsPluginKind(m.Kind) || !IsLive(m.Kind, m.Id))
            continue;
        TEntityBuffer e;
        GetEntity(m.Kind, m.Id, e.Bytes);
        m.NextList = e.Header().ListChain;
        e.Header().ListChain = listId;
        PutVertex(MemberTable(), list, i + 1, m);
        PutEntity(m.Kind, m.Id, e.Bytes);
    }
}

namespace {

bool ShownOnLayers(const TLayerManager* layers, std::int16_t set)
{
    return !layers || layers->IsSetVisible(std::abs(set));
}

} // namespace

int TEntityManager::StoreEntity(int kind, TEntityBuffer& record, bool stampLayers, std::int32_t& idOut)
{
    std::int16_t newSet = record.Header().Layer;
    if (FLayerManager) {
        if (stampLayers) {
            std::int16_t s = 0;
            if (!FLayerManager->FindOrAddLayerSet(FLayerManager->CurrentLayers(), s) || s == 0)
                return arNoLayers;
            newSet = s;
        } else if (!FLayerManager->LayerSetExists(newSet))
            return arUndefinedLayers;
    }
    const bool pluginKind = PluginOfKind(kind) != nullptr;
    if (kind == ekCadPoint || kind == ekTriangle || (TableOfKindId(kind, 1) < 0 && !pluginKind))
        return arBadKind;
    TEntityBuffer copy = record;
    std::int32_t existing = 0;
    if (!Validate(kind, copy, existing))
        return arInvalid;
    if (kind == ekText && FTextDisplayer && copy.As<TTextRecord>().LongText == 1 &&
        TTextDisplayer::FirstChunk(copy.As<TTextRecord>()) == NoChunk) {
        // Its stream ran out of chunk numbers: nothing of it was kept.
        VesqorShowError(TTextDisplayer::StoreFullText());
        return arInvalid;
    }
    const bool isPoint = kind == ekPoint;
    const bool cad = isPoint && copy.As<TPointRecord>().Id < 0;
    if (isPoint && !cad)
        pointsChanged_ = true;
    TEntityBuffer old{};
    std::int32_t id = existing;
    bool moved = false;
    std::vector<TEntityRef> attached;
    if (existing == 0) {
        int result = arStored;
        if (!AllocateId(kind, copy, id, result))
            return result;
        switch (kind) {
        case ekList: copy.As<TListRecord>().OwnId = record.As<TListRecord>().OwnId = id; break;
        case ekLine: copy.As<TLineRecord>().OwnId = record.As<TLineRecord>().OwnId = id; break;
        case ekArc: copy.As<TArcRecord>().OwnId = record.As<TArcRecord>().OwnId = id; break;
        case ekText: copy.As<TTextRecord>().OwnId = record.As<TTextRecord>().OwnId = id; break;
        case ekPoint:
            copy.As<TPointRecord>().Id = record.As<TPointRecord>().Id = id;
            idOut = id;
            break;
        default: break;
        }
        if (kind == ekText && Configuration()) {
            copy.As<TTextRecord>().AxisSlot1 = Configuration()->XKind;
            copy.As<TTextRecord>().AxisSlot2 = Configuration()->YKind;
        }
        copy.Header().ListChain = kind == ekList || kind == ekPoint || kind == ekRay || kind == ekLine ||
                                          kind == ekCurve || kind == ekArc || kind == ekText
                                      ? 0
                                      : copy.Header().ListChain;
        if (pluginKind)
            copy.Header().ListChain = record.Header().ListChain = id;
        if (isPoint)
            copy.As<TPointRecord>().FirstUser = {ekNone, 0};
        copy.Header().FreeLink = 0;
        copy.Header().Layer = newSet;
        // The record must be readable before the chains and members refer to it.
        PutEntity(kind, id, copy.Bytes);
        if (kind == ekList)
            LinkListMembers(id, copy.As<TListRecord>());
        else
            ChainIntoPoints(kind, id, copy);
    } else {
        GetEntity(kind, id, old.Bytes);
        if (isPoint) {
            auto& c = copy.As<TPointRecord>();
            const auto& o = old.As<TPointRecord>();
            c.H.Flags = o.H.Flags;
            c.H.ListChain = o.H.ListChain;
            c.FirstUser = o.FirstUser;
            c.Id = record.As<TPointRecord>().Id = id;
            idOut = id;
        } else if (kind == ekText) {
            copy.Header().Flags = old.Header().Flags;
            copy.Header().ListChain = old.Header().ListChain;
        } else {
            TEntityHeader h = copy.Header();
            std::memcpy(copy.Bytes, old.Bytes, static_cast<std::size_t>(EntityRecordSize(kind)));
            copy.Header().Layer = h.Layer;
            copy.Header().OwnerTag = h.OwnerTag;
            copy.Header().Style = h.Style;
            copy.Header().TextStyle = h.TextStyle;
        }
        if (FLayerManager) {
            FLayerManager->AdjustEntityCount(kind, old.Header().Layer, -1);
            if (stampLayers) {
                std::int16_t s = old.Header().Layer;
                FLayerManager->AddCurrentLayers(s);
                if (s == 0) {
                    VesqorShowInfo(LoadLangString(1790) + " " + LoadLangString(1791));
                    if (VesqorSeams().ClearMessageText)
                        VesqorSeams().ClearMessageText();
                    s = old.Header().Layer;
                }
                copy.Header().Layer = s;
            }
        }
        if (isPoint) {
            const int s1 = Configuration() ? Configuration()->XKind : 0;
            const int s2 = Configuration() ? Configuration()->YKind : 1;
            const auto& c = copy.As<TPointRecord>();
            const auto& o = old.As<TPointRecord>();
            moved = c.Coords[s1] != o.Coords[s1] || c.Coords[s2] != o.Coords[s2];
            if (moved && FOnPointMoved)
                FOnPointMoved(id, c);
            if (moved && FQuadTree) {
                // Lines, curves and arcs through the point change their boxes with it, and so do
                // the lists that hold the point or them.
                auto takeLists = [&](int k, std::int32_t entity) {
                    for (const std::int32_t list : ListsHolding(k, entity))
                        if (std::none_of(attached.begin(), attached.end(), [&](const TEntityRef& r) {
                                return r.Kind == ekList && r.Id == list;
                            })) {
                            TListRecord l;
                            GetEntity(ekList, list, &l);
                            FQuadTree->RemoveEntity(ekList, list, &l);
                            attached.push_back({ekList, list});
                        }
                };
                takeLists(ekPoint, id);
                TEntityRef ref = o.FirstUser;
                while (ref.Kind != ekNone) {
                    TEntityBuffer e;
                    GetEntity(ref.Kind, ref.Id, e.Bytes);
                    takeLists(ref.Kind, ref.Id);
                    attached.push_back(ref);
                    FQuadTree->RemoveEntity(ref.Kind, ref.Id, e.Bytes);
                    std::int32_t ids[4];
                    TEntityRef* next[4];
                    const int n = UserSlots(ref.Kind, e, ids, next);
                    TEntityRef following{ekNone, 0};
                    for (int i = 0; i < n; ++i)
                        if (ids[i] == id)
                            following = *next[i];
                    ref = following;
                }
            }
        }
    }
    copy.Header().QueryStamp = 0;
    copy.Header().FreeLink = 0;
    if (kind == ekText) {
        double width = 0;
        if (FTextDisplayer) {
            const auto& t = copy.As<TTextRecord>();
            const double h = FTextDisplayer->TextHeight(t);
            for (const std::string& line : FTextDisplayer->Lines(t))
                width = std::max(width, FTextDisplayer->TextWidth(line, t.Font, h));
        }
        copy.As<TTextRecord>().MeasuredWidth = record.As<TTextRecord>().MeasuredWidth = width;
    }
    if (FQuadTree && existing != 0)
        FQuadTree->RemoveEntity(kind, id, old.Bytes);
    // What the views show of a changed entity: its old picture goes when it was shown and its
    // look changes (texts and lists always, as their extent may change); a text's or a new text
    // style's lists go with it and come back once it is stored.
    const bool wasShown = existing != 0 && ShownOnLayers(FLayerManager, old.Header().Layer);
    bool erased = false;
    std::vector<std::int32_t> erasedLists;
    if (wasShown && FEntityDisplayer) {
        const bool textStyleChanged = copy.Header().TextStyle != old.Header().TextStyle;
        bool changed = kind == ekText || kind == ekList || copy.Header().Style != old.Header().Style ||
                       textStyleChanged;
        if (isPoint) {
            const auto& c = copy.As<TPointRecord>();
            const auto& o = old.As<TPointRecord>();
            changed = changed || c.NameLength != o.NameLength ||
                      std::memcmp(c.Name, o.Name, sizeof c.Name) != 0 || c.Coords[2] != o.Coords[2];
        }
        if (changed) {
            if (kind == ekText || textStyleChanged)
                for (const std::int32_t list : ListsHolding(kind, id)) {
                    TListRecord l;
                    GetEntity(ekList, list, &l);
                    if (ShownOnLayers(FLayerManager, l.H.Layer)) {
                        FEntityDisplayer->DrawEntity(ekList, list, &l, true);
                        erasedLists.push_back(list);
                    }
                }
            FEntityDisplayer->DrawEntity(kind, id, old.Bytes, true);
            erased = true;
        }
    }
    PutEntity(kind, id, copy.Bytes);
    if (FQuadTree) {
        FQuadTree->InsertEntity(kind, id, copy.Bytes);
        for (const TEntityRef& ref : attached) {
            TEntityBuffer e;
            GetEntity(ref.Kind, ref.Id, e.Bytes);
            FQuadTree->InsertEntity(ref.Kind, ref.Id, e.Bytes);
        }
    }
    if (isPoint && !cad) {
        if (existing == 0)
            ++livePoints_;
        for (int s = 0; s < 5; ++s) {
            const double v = copy.As<TPointRecord>().Coords[s];
            if (v == NullValue)
                continue;
            if (slotMin_[s] == NullValue || v < slotMin_[s])
                slotMin_[s] = v;
            if (slotMax_[s] == NullValue || v > slotMax_[s])
                slotMax_[s] = v;
        }
    }
    if (FLayerManager)
        FLayerManager->AdjustEntityCount(kind, copy.Header().Layer, 1);
    if (kind == ekText && existing != 0 && FTextDisplayer) {
        std::int32_t oldChain = TTextDisplayer::FirstChunk(old.As<TTextRecord>());
        if (oldChain != NoChunk && oldChain != TTextDisplayer::FirstChunk(copy.As<TTextRecord>()))
            FTextDisplayer->FreeTextChain(oldChain);
    }
    if (FEntityDisplayer) {
        for (const std::int32_t list : erasedLists) {
            TListRecord l;
            GetEntity(ekList, list, &l);
            FEntityDisplayer->DrawEntity(ekList, list, &l, false);
        }
        // Drawn where the views do not show it yet; taken away where it left the layers shown.
        const bool onScreen = wasShown && !erased;
        const bool shown = ShownOnLayers(FLayerManager, copy.Header().Layer);
        if (shown != onScreen)
            FEntityDisplayer->DrawEntity(kind, id, copy.Bytes, !shown);
    }
    record = copy;
    return arStored;
}

// ---- Deleting ----

void TEntityManager::EraseShown(int kind, std::int32_t id, const void* record)
{
    if (FEntityDisplayer && ShownOnLayers(FLayerManager, static_cast<const TEntityHeader*>(record)->Layer))
        FEntityDisplayer->DrawEntity(kind, id, record, true);
}

void TEntityManager::UnlinkMember(std::int32_t listId, const TListMember& member)
{
    if (IsPluginKind(member.Kind) || !IsLive(member.Kind, member.Id))
        return;
    TEntityBuffer e;
    GetEntity(member.Kind, member.Id, e.Bytes);
    if (e.Header().ListChain == listId) {
        e.Header().ListChain = member.NextList;
        PutEntity(member.Kind, member.Id, e.Bytes);
        return;
    }
    std::int32_t prev = e.Header().ListChain;
    for (int guard = 0; prev != 0 && guard < 1000000; ++guard) {
        TListRecord l;
        GetEntity(ekList, prev, &l);
        int at = 0;
        if (FindVertex(MemberTable(), l, member.Kind, member.Id, at) == 0)
            return;
        TListMember pm = GetVertex(MemberTable(), l, at);
        if (pm.NextList == listId) {
            pm.NextList = member.NextList;
            PutVertex(MemberTable(), l, at, pm);
            return;
        }
        prev = pm.NextList;
    }
}

void TEntityManager::DeleteList(std::int32_t listId, bool deleting)
{
    TListRecord l;
    GetEntity(ekList, listId, &l);
    if (l.FirstMember >= 0) {
        for (int i = 0; i < l.MemberCount; ++i) {
            const TListMember m = GetVertex(MemberTable(), l, i + 1);
            if (m.Kind != ekNone && m.Kind < ekTriangle)
                UnlinkMember(listId, m);
        }
    }
    GetEntity(ekList, listId, &l);
    if (deleting) {
        EraseShown(ekList, listId, &l);
        if (l.H.Flags & 2 && FOnFirstSelectionRemove)
            FOnFirstSelectionRemove(ekList, listId);
        if (l.H.Flags & 4 && FOnCurrentSelectionRemove)
            FOnCurrentSelectionRemove(ekList, listId);
        if (FQuadTree)
            FQuadTree->RemoveEntity(ekList, listId, &l);
        if (FLayerManager)
            FLayerManager->AdjustEntityCount(ekList, l.H.Layer, -1);
        l.H.FreeLink = free_[etLists];
        free_[etLists] = listId;
    }
    ReleaseVertices(l);
    PutEntity(ekList, listId, &l);
}

std::vector<std::int32_t> TEntityManager::ListsHolding(int kind, std::int32_t id)
{
    std::vector<std::int32_t> lists;
    if (IsPluginKind(kind) || !IsLive(kind, id))
        return lists;
    TEntityBuffer e;
    GetEntity(kind, id, e.Bytes);
    std::int32_t list = e.Header().ListChain;
    while (list > 0 && list <= counts_[etLists] && std::find(lists.begin(), lists.end(), list) == lists.end()) {
        lists.push_back(list);
        TListRecord l;
        GetEntity(ekList, list, &l);
        int index = 0;
        const int n = FindVertex(MemberTable(), l, kind, id, index);
        if (n == 0)
            break;
        list = GetVertex(MemberTable(), l, n).NextList;
    }
    return lists;
}

void TEntityManager::DeleteListsOf(TEntityHeader&, int kind, std::int32_t id)
{
    for (int guard = 0; guard < 1000000; ++guard) {
        TEntityBuffer e;
        GetEntity(kind, id, e.Bytes);
        if (e.Header().ListChain <= 0)
            return;
        DeleteList(e.Header().ListChain, true);
    }
}

void TEntityManager::DeleteEntity(int kind, std::int32_t id, std::int32_t& freeHead, TEntityBuffer& record,
                                  bool visible)
{
    if (kind == ekLine || kind == ekCurve || kind == ekArc || kind == ekText) {
        DeleteListsOf(record.Header(), kind, id);
        GetEntity(kind, id, record.Bytes);
    }
    if (visible)
        EraseShown(kind, id, record.Bytes);
    if (record.Header().Flags & 2 && FOnFirstSelectionRemove)
        FOnFirstSelectionRemove(kind, id);
    if (record.Header().Flags & 4 && FOnCurrentSelectionRemove)
        FOnCurrentSelectionRemove(kind, id);
    if (FQuadTree)
        FQuadTree->RemoveEntity(kind, id, record.Bytes);
    UnchainFromPoints(kind, id, record);
    if (kind == ekList) {
        DeleteList(id, false);
        GetEntity(kind, id, record.Bytes);
    }
    if (kind == ekText && FTextDisplayer) {
        std::int32_t chain = TTextDisplayer::FirstChunk(record.As<TTextRecord>());
        if (chain != NoChunk)
            FTextDisplayer->FreeTextChain(chain);
    }
    if (TDQMPluginBase* plugin = PluginOfKind(kind)) {
        // Nothing reaches the entity object of a deleted record again: the plug-in frees it (after
        // the quad tree, whose cells come from the object's extents, has let the entry go).
        auto& r = record.As<TPluginRecord>();
        plugin->ReleaseEntityObject(r.Object);
        r.Object = 0;
    }
    record.Header().FreeLink = freeHead;
    PutEntity(kind, id, record.Bytes);
    freeHead = id;
}

void TEntityManager::CountPoint(const TPointRecord&, int change) { livePoints_ += change; }

void TEntityManager::ResetMultiPointStyle(std::int32_t id, const TPointRecord& record)
{
    TPointStyleRec style{};
    GetPointStyle(record.H.Style, style);
    if (GetSymbolPointCount(style.Symbol) <= 1)
        return;
    // The other points the symbol is drawn through lose it: they keep the style only while the
    // deleted point is there to place it.
    for (int n = 0; n < 6; ++n) {
        const std::int32_t other = style.PointIds[n];
        if (other == 0 || other == id || EntityExists(other) == 0)
            continue;
        TPointRecord p;
        GetPointRecord(other, p);
        if (p.H.Style != record.H.Style)
            continue;
        if (FQuadTree)
            FQuadTree->RemoveEntity(ekPoint, other, &p);
        p.H.Style = static_cast<decltype(p.H.Style)>(GetDefaultPointStyle());
        PutPointRecord(other, p);
        if (FQuadTree)
            FQuadTree->InsertEntity(ekPoint, other, &p);
    }
}

void TEntityManager::DeletePoint(std::int32_t id, TPointRecord& record, bool visible)
{
    GetPointRecord(id, record);
    ResetMultiPointStyle(id, record);
    for (int guard = 0; guard < 1000000; ++guard) {
        GetPointRecord(id, record);
        const TEntityRef ref = record.FirstUser;
        if (ref.Kind == ekNone)
            break;
        TEntityBuffer e;
        GetEntity(ref.Kind, ref.Id, e.Bytes);
        if (FLayerManager)
            FLayerManager->AdjustEntityCount(ref.Kind, e.Header().Layer, -1);
        DeleteEntity(ref.Kind, ref.Id, *FreeField(ref.Kind), e, true);
    }
    GetPointRecord(id, record);
    if (visible)
        EraseShown(ekPoint, id, &record);
    if (FQuadTree)
        FQuadTree->RemoveEntity(ekPoint, id, &record);
    if (record.H.Flags & 2 && FOnFirstSelectionRemove)
        FOnFirstSelectionRemove(ekPoint, id);
    if (record.H.Flags & 4 && FOnCurrentSelectionRemove)
        FOnCurrentSelectionRemove(ekPoint, id);
    if (id < 0) {
        record.H.FreeLink = -1;
        PutPointRecord(id, record);
        if (-id == counts_[etCadPoints])
            while (counts_[etCadPoints] > 0 && EntityExists(-counts_[etCadPoints]) == 0)
                --counts_[etCadPoints];
    } else {
        CountPoint(record, -1);
        record.H.FreeLink = free_[etPoints];
        PutPointRecord(id, record);
        free_[etPoints] = id;
    }
}

void TEntityManager::DeletePointFully(std::int32_t id)
{
    TPointRecord p;
    DeleteListsOf(p.H, ekPoint, id);
    DeletePoint(id, p, true);
}

void TEntityManager::DeleteOrRemove(int kind, std::int32_t id, bool deleting, bool dropOnDefault)
{
    TEntityBuffer b;
    GetEntity(kind, id, b.Bytes);
    std::int16_t set = 0;
    if (FLayerManager) {
        FLayerManager->AdjustEntityCount(kind, b.Header().Layer, -1);
        if (!deleting) {
            set = b.Header().Layer;
            FLayerManager->SubtractCurrentLayers(set);
            if (dropOnDefault && kind == ekPoint && set != 0) {
                const auto& m = FLayerManager->SetMembers(set);
                if (m.size() == 1 && FLayerManager->LayerName(m[0]) == DefaultLayerName()) {
                    FLayerManager->AdjustEntityCount(kind, set, 0);
                    set = 0;
                }
            }
        }
    }
    if (set != 0) {
        FLayerManager->AdjustEntityCount(kind, set, 1);
        // Off the layers shown it is erased; a line or another kind still shown is drawn again.
        const bool wasShown = ShownOnLayers(FLayerManager, b.Header().Layer);
        const bool shown = ShownOnLayers(FLayerManager, set);
        if (wasShown && !shown)
            EraseShown(kind, id, b.Bytes);
        b.Header().Layer = set;
        PutEntity(kind, id, b.Bytes);
        if (shown && kind != ekPoint && FEntityDisplayer)
            FEntityDisplayer->DrawEntity(kind, id, b.Bytes, false);
    } else if (kind == ekPoint) {
        DeletePointFully(id);
    } else {
        DeleteEntity(kind, id, *FreeField(kind), b, true);
    }
}

void TEntityManager::RemoveCurrentFromLayers(int kind)
{
    TEntityBuffer* b = CurrentRecordOfKind(kind);
    std::int32_t id = 0;
    if (b && Find(kind, id, TEntityBuffer(*b).Bytes, 2, true))
        DeleteOrRemove(kind == ekCadPoint ? ekPoint : kind, id, false);
    lastAddResult_ = 0;
}

void TEntityManager::DeleteCurrent(int kind)
{
    TEntityBuffer* b = CurrentRecordOfKind(kind);
    std::int32_t id = 0;
    TEntityBuffer copy;
    if (b) {
        copy = *b;
        if (Find(kind, id, copy.Bytes, 2, true))
            DeleteOrRemove(kind == ekCadPoint ? ekPoint : kind, id, true);
    }
    lastAddResult_ = 0;
}

void TEntityManager::RemoveCurrentLayersFromAll()
{
    if (!FLayerManager)
        return;
    // The plug-in kinds 8 .. 17 first, then the store's own.
    static const int order[] = {8,      9,     10,     11,    12,      13,     14,         15,     16,    17,
                                ekList, ekRay, ekText, ekArc, ekCurve, ekLine, ekCadPoint, ekPoint};
    for (int kind : order) {
        const int countKind = kind == ekCadPoint ? ekPoint : kind;
        if (IsPluginKind(kind) && !PluginOfKind(kind))
            continue;
        if (!FLayerManager->AnyEntityOnCurrentLayers(countKind))
            continue;
        const int t = TableOfKindId(kind, kind == ekCadPoint ? -1 : 1);
        auto highest = [&] { return t < 0 ? PluginCount(kind) : counts_[t]; };
        for (std::int32_t n = highest(); n >= 1; --n) {
            if (n > highest())
                n = highest();
            if (n < 1)
                break;
            const std::int32_t id = kind == ekCadPoint ? -n : n;
            if (!IsLive(countKind, id))
                continue;
            TEntityBuffer b;
            GetEntity(countKind, id, b.Bytes);
            if (!FLayerManager->SetHasCurrentLayer(std::abs(b.Header().Layer)))
                continue;
            DeleteOrRemove(countKind, id, false, true);
        }
    }
}

void TEntityManager::DeleteLayerWithEntities(const std::string& layerName)
{
    if (!FLayerManager)
        return;
    FLayerManager->SetCurrentLayer(layerName, true);
    RemoveCurrentLayersFromAll();
    FLayerManager->DeleteLayer(layerName);
}
