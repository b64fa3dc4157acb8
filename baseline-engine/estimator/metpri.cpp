// The observed met record stores.
#include "baseline-engine/estimator/met.h"

#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/util/enginelog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Serves as the first room of the store list, the step by which the list grows, and the first room
// of each store's records.
constexpr int metpriGrowth = 10;
// Starting distance of the neighbour search on both sides: only records nearer than this to the
// wanted time can be taken as neighbours.
constexpr std::int32_t metpriFar = 99999999;
constexpr int metpriMostRecords = 65530;

struct MetStoreList {
    std::uint16_t capacity = 0;
    std::uint16_t count = 0;
    MetStore* stores = nullptr;
};

MetStoreList& metpriList()
{
    // The single list shared by all functions here, made empty on first use. They hold it by
    // reference, so a change made by one is seen by the others.
    static MetStoreList list;
    return list;
}

void metpriClearBracket(MetStore* s)
{
    s->bracketStart = -1;
    s->bracketEnd = -1;
}

} // namespace

MetStore* met_store_find(std::uint32_t key)
{
    MetStoreList& l = metpriList();
    // A linear search over the keys. The pointer returned leads into the list's array, so adding a
    // record under a new key can make it invalid.
    for (int i = 0; i < l.count; ++i)
        if (l.stores[i].key == key) return &l.stores[i];
    return nullptr;
}

int met_add_record(std::uint32_t key, const GpsTime* time, double t, double p, double e)
{
    // The array has to live only until the call returns, because the maker is run, if at all,
    // within it.
    const double values[3] = {t, p, e};
    return met_add_made_record(key, time, [](const void* context, double* rt, double* rp, double* re) {
        const double* v = static_cast<const double*>(context);
        *rt = v[0];
        *rp = v[1];
        *re = v[2];
    }, values);
}

int met_add_made_record(std::uint32_t key, const GpsTime* time, MetValuesMaker make, const void* context)
{
    if (!time || !make) {
        trace_error("metpri", __LINE__);
        return -1;
    }
    MetStoreList& l = metpriList();
    // Met on the first add, and again on the first add after met_store_free, which leaves the
    // pointer null. The clean-up is registered only once the array exists.
    if (!l.stores) {
        l.stores = static_cast<MetStore*>(std::calloc(metpriGrowth, sizeof(MetStore)));
        if (!l.stores) {
            trace_error("metpri", __LINE__);
            return -1;
        }
        l.capacity = metpriGrowth;
        l.count = 0;
        mcmemory_register_cleanup(met_store_free);
    }
    MetStore* s = met_store_find(key);
    if (!s) {
        if (l.count == l.capacity) {
            // The list's capacity is a 16-bit number, so growth stops before the addition of 10
            // could wrap it.
            if (l.capacity > 65535 - metpriGrowth) {
                trace_error("metpri", __LINE__);
                return -1;
            }
            auto* grown = static_cast<MetStore*>(std::realloc(l.stores, (l.capacity + metpriGrowth) * sizeof(MetStore)));
            if (!grown) {
                trace_error("metpri", __LINE__);
                return -1;
            }
            l.stores = grown;
            l.capacity = static_cast<std::uint16_t>(l.capacity + metpriGrowth);
        }
        // The records are allocated before the store is counted, so a failure here leaves no store
        // without records in the list.
        auto* records = static_cast<MetRecord*>(std::calloc(metpriGrowth, sizeof(MetRecord)));
        if (!records) {
            trace_error("metpri", __LINE__);
            return -1;
        }
        // Taken only after the list may have been moved by realloc; an earlier pointer into it
        // would be stale.
        s = &l.stores[l.count++];
        std::memset(s, 0, sizeof *s);
        s->key = key;
        s->capacity = metpriGrowth;
        s->records = records;
        // Zero would be a valid record index, so the cleared memory is not enough: none has to be
        // written as -1, here and for the bracket.
        s->lastHeld = -1;
        metpriClearBracket(s);
    }
    // A reading of a time already held is not added again. One later than every reading held
    // cannot repeat a time; records added in time order are searched by halves (a file's
    // readings come in order), after the one behind the record the last held reading matched
    // (a file read again repeats its readings in order); others one by one.
    const std::int32_t toLatest = s->hasLatest ? gps_time_diff_int(time, &s->latest) : 1;
    const bool later = toLatest > 0;
    // In order, the latest reading is the last record: one of its time is the one found below.
    if (!later && s->inOrder && toLatest == 0) return 0;
    if (!later && s->inOrder) {
        // lastHeld of -1 gives next = 0, which the test below leaves to the search by halves. The
        // remembered index stays right across a sort, since records added in time order do not
        // change places.
        const std::int32_t next = s->lastHeld + 1;
        if (next > 0 && next < s->count && gps_time_diff_int(time, &s->records[next].time) == 0) {
            s->lastHeld = next;
            return 0;
        }
        // The difference to a record falls as the records go on: the first not before the time
        // is the one that could be the same.
        std::int32_t low = 0, high = s->count;
        while (low < high) {
            const std::int32_t mid = low + (high - low) / 2;
            if (gps_time_diff_int(time, &s->records[mid].time) > 0)
                low = mid + 1;
            else
                high = mid;
        }
        if (low < s->count && gps_time_diff_int(time, &s->records[low].time) == 0) {
            s->lastHeld = low;
            return 0;
        }
    } else if (!later) {
        std::int32_t same = -1;
        // Once the order has been broken the halving would be unreliable, so every record is
        // compared, for an exact match only.
        met_find_bracket(s, time, 1, &same, nullptr);
        if (same >= 0) return 0;
    }
    if (s->count == s->capacity) {
        // The room doubles up to the most a store holds (65530 records, as it grew by tens).
        if (s->capacity >= metpriMostRecords) {
            trace_error("metpri", __LINE__);
            return -1;
        }
        // Computed as int because the doubled value can pass 16 bits: the room goes 10, 20, 40 and
        // so on to 40960, then 81920 is cut to 65530.
        const int wanted = 2 * static_cast<int>(s->capacity);
        const int room = wanted < metpriMostRecords ? wanted : metpriMostRecords;
        auto* grown = static_cast<MetRecord*>(std::realloc(s->records, static_cast<std::size_t>(room) * sizeof(MetRecord)));
        if (!grown) {
            trace_error("metpri", __LINE__);
            return -1;
        }
        // The old array stays in the store until realloc has succeeded, so a failed add loses none
        // of the records held.
        s->records = grown;
        s->capacity = static_cast<std::uint16_t>(room);
    }
    MetRecord& r = s->records[s->count++];
    r.time = *time;
    // The maker writes straight into the store's record. It must not add records itself, since
    // that could move the array these pointers lead into.
    make(context, &r.t, &r.p, &r.e);
    if (later) {
        // The first record starts the order and later ones keep the flag as it is. Once a record
        // has been added out of order the flag stays 0, even after a sort.
        s->inOrder = s->hasLatest ? s->inOrder : 1;
        s->latest = *time;
        s->hasLatest = 1;
    } else {
        s->inOrder = 0;
    }
    // Set for records added in order too, so the next lookup between adds sorts once. The bracket
    // is dropped because its indices belong to the store as it was.
    s->unsorted = 1;
    metpriClearBracket(s);
    return 0;
}

void met_find_bracket(const MetStore* store, const GpsTime* time, int exactOnly, std::int32_t* start,
                      std::int32_t* end)
{
    std::int32_t best = -1, bestEnd = -1;
    std::int32_t below = metpriFar, above = -metpriFar;
    if (store && time) {
        // Needs no sorted store, as the whole array is scanned. With records at 10, 40 and 20 and
        // a time of 25, the start moves from index 0 to index 2 and the end is index 1. An exact
        // match ends the scan and serves as both ends.
        for (int i = 0; i < store->count; ++i) {
            const std::int32_t d = gps_time_diff_int(time, &store->records[i].time);
            if (d == 0) {
                best = bestEnd = i;
                break;
            }
            if (exactOnly) continue;
            if (d > 0 && d < below) {
                below = d;
                best = i;
            } else if (d < 0 && d > above) {
                above = d;
                bestEnd = i;
            }
        }
    }
    if (exactOnly && !(best >= 0 && best == bestEnd)) best = bestEnd = -1;
    // Either result may be left out with a null pointer, as the search for a repeated time does
    // with the end.
    if (start) *start = best;
    if (end) *end = bestEnd;
}

void met_sort_and_log(MetStore* store)
{
    if (!store) return;
    // No two records hold one time (an add of a time held is left out), so the order is whole.
    std::sort(store->records, store->records + store->count, [](const MetRecord& a, const MetRecord& b) {
        return gps_time_diff(&a.time, &b.time) < 0.0;
    });
    store->unsorted = 0;
    // Sorting can move records to other indices, so a remembered bracket may no longer name the
    // same ones.
    metpriClearBracket(store);
    // Leaves only after the sort is done: the log level decides about the listing, not about the
    // order.
    if (log_level() < 10) return;
    log_printf(10, "\nSorted met records for CDB %5ld\n", static_cast<long>(store->key));
    log_printf(10, "   GPS Time      T(K)     P(mb)   WVP(mb)\n");
    for (int i = 0; i < store->count; ++i) {
        const MetRecord& r = store->records[i];
        log_printf(10, "%5ld %8.1lf %8.2lf %8.2lf %8.2lf\n", static_cast<long>(r.time.week), r.time.seconds, r.t, r.p,
                   r.e);
    }
    log_printf(10, "\n");
}

void met_bracket(std::uint32_t key, const GpsTime* time, const MetRecord** start, const MetRecord** end)
{
    const MetRecord* a = nullptr;
    const MetRecord* b = nullptr;
    MetStore* s = met_store_find(key);
    if (s && s->count > 0 && time) {
        // Sorting is put off until a lookup needs it, so a run of adds costs one sort. It has to
        // come before the first and last records are taken as the ends of the span.
        if (s->unsorted) met_sort_and_log(s);
        const MetRecord* first = &s->records[0];
        const MetRecord* last = &s->records[s->count - 1];
        // A time at or before the first record gets that record for both ends, and the branch
        // below does the same with the last, so values are never extrapolated.
        if (gps_time_compare(time, &first->time) <= 0) {
            a = b = first;
        } else if (gps_time_compare(time, &last->time) >= 0) {
            a = b = last;
        } else {
            // The remembered bracket is used again while the time lies within it, ends included,
            // which saves the scan for successive times close together. A time equal to the end
            // record may thus still get the pair, and interpolation then yields the end record's
            // values.
            const bool held = s->bracketStart >= 0 && s->bracketEnd >= 0 && s->bracketStart < s->count &&
                              s->bracketEnd < s->count &&
                              gps_time_compare(&s->records[s->bracketStart].time, time) <= 0 &&
                              gps_time_compare(time, &s->records[s->bracketEnd].time) <= 0;
            // The search writes its indices straight into the store, so its result is also what
            // the next lookup tries first.
            if (!held) met_find_bracket(s, time, 0, &s->bracketStart, &s->bracketEnd);
            if (s->bracketStart >= 0) a = &s->records[s->bracketStart];
            if (s->bracketEnd >= 0) b = &s->records[s->bracketEnd];
        }
    }
    if (start) *start = a;
    if (end) *end = b;
}

void met_store_free()
{
    MetStoreList& l = metpriList();
    for (int i = 0; i < l.count; ++i) std::free(l.stores[i].records);
    std::free(l.stores);
    // Back to the empty state, so lookups find nothing and the next add builds a new list. Record
    // and store pointers handed out earlier are invalid from here on.
    l = MetStoreList{};
}
