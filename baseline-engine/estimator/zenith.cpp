// The per-station cache of surface values and zenith delays.
#include "baseline-engine/estimator/met.h"
#include "baseline-engine/estimator/tropo.h"
#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// One reallocated block, so adding a station can move every entry.
struct ZenithCache {
    ZenithCacheEntry* entries = nullptr;
    std::int32_t count = 0;
};

ZenithCache& zenithCache()
{
    static ZenithCache cache;
    return cache;
}

// Linear search. Keys stay unique because tropo_zenith_delays appends only after this has found
// nothing.
ZenithCacheEntry* zenithFind(std::uint32_t key)
{
    ZenithCache& c = zenithCache();
    for (int i = 0; i < c.count; ++i)
        if (c.entries[i].key == key) return &c.entries[i];
    return nullptr;
}

// The returned pointer, like any earlier one, holds only until the next append or until the cache
// is freed.
ZenithCacheEntry* zenithAppend(std::uint32_t key)
{
    ZenithCache& c = zenithCache();
    // Must be read before the reallocation sets the pointer. It is true again after the cache has
    // been freed, so the clean-up is registered anew with the next first entry.
    const bool first = c.entries == nullptr;
    auto* grown = static_cast<ZenithCacheEntry*>(std::realloc(c.entries, (c.count + 1) * sizeof(ZenithCacheEntry)));
    // A failed realloc leaves the old block in place, so the cache remains intact.
    if (!grown) return nullptr;
    c.entries = grown;
    ZenithCacheEntry* entry = &c.entries[c.count++];
    std::memset(entry, 0, sizeof *entry);
    entry->key = key;
    if (first) mcmemory_register_cleanup(tropo_zenith_cache_free);
    return entry;
}

} // namespace

int tropo_zenith_delays(std::uint8_t observedMets, std::int16_t model, std::uint32_t key, const double position[3],
                        double r, const GpsTime* time, double* t, double* p, double* e, double* dryZenith,
                        double* wetZenith)
{
    ZenithCacheEntry* entry = zenithFind(key);
    bool evaluate = false;
    if (!entry) {
        entry = zenithAppend(key);
        if (!entry) {
            trace_error("zenith", __LINE__);
            return -1;
        }
        if (observedMets && met_has_data(key)) {
            entry->source = MET_OBSERVED;
        } else {
            // This call only tests whether the upper-atmosphere source works; its values are
            // dropped and the evaluation below asks again.
            double tt = 0, pp = 0, ee = 0;
            entry->source = met_surface_values(MET_UPPER_ATMOSPHERE, key, time, position, r, &tt, &pp, &ee) == 0
                                ? MET_UPPER_ATMOSPHERE
                                : MET_STANDARD_ATMOSPHERE;
        }
        evaluate = true;
    } else {
        switch (entry->source) {
        case MET_OBSERVED:
            // The absolute value makes a step back in time count like a step forward.
            evaluate = std::abs(gps_time_diff_int(time, &entry->time)) > 60;
            break;
        case MET_UPPER_ATMOSPHERE:
            // Latitude is in radians, so 0.0000002 is a little over a metre on the ground.
            // Longitude is stored but not compared.
            evaluate = std::fabs(position[0] - entry->latitude) > 0.0000002 ||
                       std::fabs(position[2] - entry->height) > 0.1 ||
                       std::abs(gps_time_diff_int(time, &entry->time)) > 129600;
            break;
        default:
            evaluate = std::fabs(position[2] - entry->height) > 0.1;
            break;
        }
    }
    if (evaluate) {
        // Working on local copies keeps the entry's old values when the evaluation fails.
        double tt = entry->t, pp = entry->p, ee = entry->e;
        if (met_surface_values(entry->source, key, time, position, r, &tt, &pp, &ee) != 0) {
            trace_error("zenith", __LINE__);
            return -1;
        }
        double dz, wz;
        if (model == TROPO_GOAD_GOODMAN)
            zenith_refractivity(tt, pp, ee, &dz, &wz);
        else if (model == TROPO_SAASTAMOINEN)
            zenith_saastamoinen(tt, pp, ee, &dz, &wz);
        else
            zenith_hopfield(position[2], tt, pp, ee, &dz, &wz);
        // Time and position are stored only on evaluation, so slow drifts add up: two height steps
        // of 0.06 m make 0.12 m and pass the 0.1 m limit.
        entry->time = *time;
        entry->latitude = position[0];
        entry->longitude = position[1];
        entry->height = position[2];
        entry->t = tt;
        entry->p = pp;
        entry->e = ee;
        entry->dryZenith = dz;
        entry->wetZenith = wz;
    }
    *t = entry->t;
    *p = entry->p;
    *e = entry->e;
    *dryZenith = entry->dryZenith;
    *wetZenith = entry->wetZenith;
    return 0;
}

// Resetting pointer and count together lets the cache be freed twice or filled again.
void tropo_zenith_cache_free()
{
    ZenithCache& c = zenithCache();
    std::free(c.entries);
    c = ZenithCache{};
}

const ZenithCacheEntry* tropo_zenith_cache_find(std::uint32_t key) { return zenithFind(key); }
