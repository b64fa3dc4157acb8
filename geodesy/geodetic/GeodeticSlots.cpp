// The engine slots shared by the transformers, the block variants and the class registration.
#include "geodesy/geodetic/GeodeticObjects.h"

#include "geodesy/engine/geo_engine.h"
#include "platform/com/ClassFactory.h"

#include <algorithm>
#include <cstring>

namespace geodetic {

// The table is built on the first call, so it can be used while other static objects are still
// being initialised.
SlotTable& SlotTable::Instance()
{
    static SlotTable table;
    return table;
}

// Compares whole blocks, one entry after another. The pointer returned goes stale as soon as an
// entry is added or removed.
SlotTable::Entry* SlotTable::Find(const Block& block)
{
    for (Entry& e : entries_)
        if (e.block == block) return &e;
    return nullptr;
}

// Only counts the holder: the engine first sees the block in Use, so a block it cannot read can
// still be held. Pair each call with one Drop.
void SlotTable::Hold(const Block& block)
{
    if (Entry* e = Find(block)) {
        ++e->holders;
        return;
    }
    Entry e;
    e.block = block;
    e.holders = 1;
    entries_.push_back(std::move(e));
    ++layout_;
}

void SlotTable::Drop(const Block& block)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.block == block; });
    // The count falls inside the condition: of two holders, the first Drop leaves 1 and returns,
    // the second reaches 0 and removes the entry.
    if (it == entries_.end() || --it->holders > 0) return;
    if (it->slot >= 0) geo_close_system(it->slot);
    entries_.erase(it);
    // Erasing entry 0 moves entry 1 to index 0, so a remembered index would name another block.
    // The new number makes every place search again.
    ++layout_;
}

// Expects entry.slot to be -1, as UseEntry leaves it. Each pass either returns or closes one other
// slot, so the loop ends. With five engine slots and four loaded here, the first pass closes the
// oldest and the second reads the block.
std::int16_t SlotTable::Load(Entry& entry)
{
    for (;;) {
        // One slot stays free for the engine's other users (the coordinate system database
        // component reads and builds blocks in a slot of its own while transformers are alive).
        const std::int16_t r = LoadedCount() >= GEO_SLOT_COUNT - 1
                                    ? GEO_ERR_SLOTS_FULL
                                    : geo_read_csib(entry.block.data(), entry.block.size());
        if (r >= 0) {
            entry.slot = r;
            return r;
        }
        if (r != GEO_ERR_SLOTS_FULL) return r;
        // Every slot is taken: give up the one used longest ago.
        Entry* oldest = nullptr;
        for (Entry& e : entries_)
            if (&e != &entry && e.slot >= 0 && (!oldest || e.lastUse < oldest->lastUse)) oldest = &e;
        if (!oldest) return r;
        geo_close_system(oldest->slot);
        // The entry keeps its block and holders, and its next use may get a different slot number.
        // Indexes do not move, so layout_ stays.
        oldest->slot = -1;
    }
}

std::int16_t SlotTable::Use(const Block& block)
{
    Entry* e = Find(block);
    if (!e) return GEO_ERR_NOT_IN_USE;
    return UseEntry(*e);
}

std::int16_t SlotTable::Use(const Block& block, Place& place)
{
    // The block is not compared on this path, so a place kept from an earlier block would give
    // that block's slot.
    if (place.layout == layout_ && place.index < entries_.size()) return UseEntry(entries_[place.index]);
    Entry* e = Find(block);
    if (!e) return GEO_ERR_NOT_IN_USE;
    place.layout = layout_;
    place.index = static_cast<std::size_t>(e - entries_.data());
    return UseEntry(*e);
}

std::int16_t SlotTable::UseEntry(Entry& entry)
{
    entry.lastUse = ++clock_;
    // The engine may have closed the slot since, as after a restart; the block is then read again.
    if (entry.slot >= 0 && geo_check_slot(entry.slot) >= 0) return entry.slot;
    entry.slot = -1;
    return Load(entry);
}

// Holder counts go too: a transformer still alive gets GEO_ERR_NOT_IN_USE until its block is held
// again.
void SlotTable::Reset()
{
    for (Entry& e : entries_)
        if (e.slot >= 0) geo_close_system(e.slot);
    entries_.clear();
    ++layout_;
}

int SlotTable::LoadedCount() const
{
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.slot >= 0; }));
}

bool BlockFromVariant(const VARIANT& v, Block& out)
{
    if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray || SafeArrayGetDim(v.parray) != 1) return false;
    LONG lo = 0, hi = -1;
    if (FAILED(SafeArrayGetLBound(v.parray, 1, &lo)) || FAILED(SafeArrayGetUBound(v.parray, 1, &hi))) return false;
    if (hi < lo) return false;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(v.parray, &data))) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Both bounds are inclusive: 0 to 9 gives 10 bytes.
    out.assign(bytes, bytes + (static_cast<std::size_t>(hi) - lo + 1));
    SafeArrayUnaccessData(v.parray);
    return true;
}

void BlockToVariant(const Block& block, VARIANT* out)
{
    // VariantInit frees nothing, so out must not own a value on entry.
    VariantInit(out);
    if (block.empty()) return;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(block.size()));
    if (!array) return;
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
        std::memcpy(data, block.data(), block.size());
        SafeArrayUnaccessData(array);
    }
    out->vt = VT_ARRAY | VT_UI1;
    out->parray = array;
}

}  // namespace geodetic

extern "C" HRESULT CorvaneGeodeticRegisterClasses()
{
    using namespace CoreGeodeticLib;
    HRESULT hr = ComClassTable::Register<geodetic::CoordinateTransformer>(CLSID_CoordinateTransformer,
                                                                          kTransformerProgId, "Coordinate transformer");
    if (SUCCEEDED(hr))
        hr = ComClassTable::Register<geodetic::CoordinateGeometry>(CLSID_CoordinateGeometry, kGeometryProgId,
                                                                   "Coordinate geometry");
    if (SUCCEEDED(hr))
        hr = ComClassTable::Register<geodetic::CoordinateCache>(CLSID_CoordinateCache, kCacheProgId, "Coordinate cache");
    return hr;
}

namespace {
// The initialiser does the registering as static objects are set up.
const HRESULT g_geodeticClassesRegistered = CorvaneGeodeticRegisterClasses();
}
