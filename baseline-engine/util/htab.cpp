/*
 * Stores key and data pairs in chained hash tables, nests such tables for two-level keys, and
 * folds time intervals into a common one. Operations on a key pick a chain with htab_bucket and
 * compare with sameKey, so the two must treat case alike. Removal unlinks an entry and hands it to
 * freeEntry; in a nested table the entry's callback then destroys the inner table as well. The
 * incremental interval functions share one process-wide state, which interval_lcm_start must set
 * before anything is added.
 */
#include "baseline-engine/util/htab.h"

#include "baseline-engine/util/enginelog.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace htab_impl {

bool textKind(const HTab* t) { return t->kind != HTAB_POINTER; }

int fold(const HTab* t, char c)
{
    return t->kind == HTAB_TEXT_NOCASE ? std::tolower(static_cast<unsigned char>(c)) : static_cast<unsigned char>(c);
}

bool sameKey(const HTab* t, const HTabEntry* e, const void* key)
{
    if (!textKind(t)) return e->key == key;
    const char* a = static_cast<const char*>(e->key);
    const char* b = static_cast<const char*>(key);
    if (t->kind == HTAB_TEXT) return std::strcmp(a, b) == 0;
    for (; *a && *b; ++a, ++b)
        if (fold(t, *a) != fold(t, *b)) return false;
    // Equal only when both texts ended together: "ab" against "abc" leaves the terminator facing
    // 'c' and fails.
    return *a == *b;
}

// Text keys are the table's own copies and are freed; pointer keys belong to the caller. The
// callback runs before the block is freed because it may read it, as destroyInner does. The caller
// must have taken the entry out of its chain or saved its next pointer.
void freeEntry(const HTab* t, HTabEntry* e)
{
    if (textKind(t)) std::free(e->key);
    if (e->data) {
        if (e->onFree) e->onFree(e->data);
        std::free(e->data);
    }
    std::free(e);
}

// The outer entry's callback: its block holds the inner table's pointer.
void destroyInner(void* data)
{
    HTab* inner = nullptr;
    std::memcpy(&inner, data, sizeof inner);
    htab_destroy(inner);
}

// Valid only for an outer table, since the block is read as an HTab pointer whatever it holds. The
// inner table stays owned by the outer entry.
HTab* innerOf(HTab* outer, const void* key1)
{
    HTabEntry* e = htab_find(outer, key1, nullptr);
    if (!e || !e->data) return nullptr;
    HTab* inner = nullptr;
    std::memcpy(&inner, e->data, sizeof inner);
    return inner;
}

struct IntervalState {
    double common = 0.0;
    double tolerance = 0.0;
};

IntervalState& intervalState()
{
    static IntervalState s;
    return s;
}

constexpr double kLimit = 1e6;

// One step of the common interval: L folded with v; 0 when it reaches the limit or v is no
// interval.
double fold(double common, double v, double tolerance)
{
    // Written as negated comparisons so that NaN is refused too.
    if (!(v > 0.0) || !(common > 0.0)) return 0.0;
    const double a = round_to_tolerance(common > v ? common : v, tolerance);
    const double b = round_to_tolerance(common > v ? v : common, tolerance);
    if (!(a > 0.0) || !(b > 0.0)) return 0.0;
    // Steps through multiples of the larger value until the smaller divides one. With 2, 3 and
    // tolerance 0.01: 3 leaves 1, 6 leaves 0, so the result is 6. The limit also ends the loop
    // when no multiple fits.
    double l = a;
    while (remainder_tol(l, b, tolerance) > 0.0 && l < kLimit) l += a;
    return l >= kLimit ? 0.0 : l;
}

} // namespace htab_impl

// With 10 buckets "ab" gives 97 mod 10 = 7, then (7 * 32 + 98) mod 10 = 2. Insert, find and remove
// all depend on the same key landing in the same chain. A null pointer key skips the loop and
// lands in bucket 0.
std::uint32_t htab_bucket(const HTab* table, const void* key)
{
    const std::uint32_t n = static_cast<std::uint32_t>(table->buckets);
    std::uint32_t h = 0;
    if (htab_impl::textKind(table)) {
        for (const char* p = static_cast<const char*>(key); *p; ++p) {
            char c = *p;
            if (table->kind == HTAB_TEXT_NOCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
            h = (h * 32u + v) % n;
        }
    } else {
        for (std::uintptr_t p = reinterpret_cast<std::uintptr_t>(key); p; p >>= 8)
            h = (h * 32u + static_cast<std::uint32_t>(p & 255u)) % n;
    }
    return h;
}

HTab* htab_create(std::int32_t buckets, std::int16_t kind)
{
    // At least one bucket is required because htab_bucket takes the remainder by this count.
    if (buckets < 1 || kind < HTAB_TEXT || kind > HTAB_POINTER) return nullptr;
    auto* t = static_cast<HTab*>(std::calloc(1, sizeof(HTab)));
    if (!t) return nullptr;
    t->chains = static_cast<HTabEntry**>(std::calloc(static_cast<size_t>(buckets), sizeof(HTabEntry*)));
    if (!t->chains) {
        std::free(t);
        return nullptr;
    }
    t->buckets = buckets;
    t->kind = kind;
    return t;
}

// Leaves the bucket array and kind in place, so the table can be filled again.
void htab_clear(HTab* table)
{
    if (!table) return;
    for (std::int32_t b = 0; b < table->buckets; ++b) {
        for (HTabEntry* e = table->chains[b]; e;) {
            // Read before the entry is freed, since the link lies inside it.
            HTabEntry* next = e->next;
            htab_impl::freeEntry(table, e);
            e = next;
        }
        table->chains[b] = nullptr;
    }
}

void htab_destroy(HTab* table)
{
    if (!table) return;
    htab_clear(table);
    std::free(table->chains);
    std::free(table);
}

// On failure the callback is not called, so whatever the caller's data refers to still belongs to
// the caller.
int htab_insert(HTab* table, const void* key, const void* data, std::int32_t size, HTabFree onFree)
{
    if (!table || (htab_impl::textKind(table) && !key) || size < 0) return -1;
    auto* e = static_cast<HTabEntry*>(std::calloc(1, sizeof(HTabEntry)));
    if (!e) return -1;
    if (htab_impl::textKind(table)) {
        const size_t n = std::strlen(static_cast<const char*>(key)) + 1;
        e->key = std::malloc(n);
        if (!e->key) {
            std::free(e);
            return -1;
        }
        std::memcpy(e->key, key, n);
    } else {
        e->key = const_cast<void*>(key);
    }
    if (data) {
        // A size of 0 still gets a block, which keeps "data of no length" distinct from "no data"
        // in later null checks.
        e->data = std::malloc(size > 0 ? static_cast<size_t>(size) : 1);
        if (!e->data) {
            if (htab_impl::textKind(table)) std::free(e->key);
            std::free(e);
            return -1;
        }
        std::memcpy(e->data, data, static_cast<size_t>(size));
    }
    e->size = size;
    e->onFree = onFree;
    // Walks to the end of the chain, so an earlier entry with the same key keeps being the one
    // found.
    HTabEntry** at = &table->chains[htab_bucket(table, key)];
    while (*at) at = &(*at)->next;
    *at = e;
    return 0;
}

HTabEntry* htab_find(HTab* table, const void* key, void* output)
{
    if (!table || (htab_impl::textKind(table) && !key)) return nullptr;
    for (HTabEntry* e = table->chains[htab_bucket(table, key)]; e; e = e->next) {
        if (htab_impl::sameKey(table, e, key)) {
            // Copies the size given at insertion; the output buffer must hold at least that much.
            if (output && e->data) std::memcpy(output, e->data, static_cast<size_t>(e->size));
            return e;
        }
    }
    return nullptr;
}

int htab_update(HTab* table, const void* key, const void* data)
{
    HTabEntry* e = htab_find(table, key, nullptr);
    if (!e || !e->data || !data) return -1;
    // The stored size stays fixed, so the new data must supply as many bytes as the entry was
    // inserted with.
    std::memcpy(e->data, data, static_cast<size_t>(e->size));
    return 0;
}

// The returned text belongs to the table and lives as long as its entry. In a table without case
// it may be spelled differently from the key asked for.
const char* htab_key(HTab* table, const void* key)
{
    if (!table || !htab_impl::textKind(table)) return nullptr;
    HTabEntry* e = htab_find(table, key, nullptr);
    return e ? static_cast<const char*>(e->key) : nullptr;
}

int htab_remove(HTab* table, const void* key)
{
    if (!table || (htab_impl::textKind(table) && !key)) return -1;
    int removed = 0;
    // Holding the address of the link lets the head and inner entries be unlinked alike; after a
    // removal it already refers to the next entry.
    for (HTabEntry** at = &table->chains[htab_bucket(table, key)]; *at;) {
        HTabEntry* e = *at;
        if (htab_impl::sameKey(table, e, key)) {
            *at = e->next;
            htab_impl::freeEntry(table, e);
            ++removed;
        } else {
            at = &e->next;
        }
    }
    return removed ? 0 : -1;
}

// Matches by address, not by key, so one of several duplicates can be removed. The key only
// selects the chain.
int htab_remove_entry(HTab* table, const void* key, HTabEntry* entry)
{
    if (!table || !entry || (htab_impl::textKind(table) && !key)) return -1;
    for (HTabEntry** at = &table->chains[htab_bucket(table, key)]; *at; at = &(*at)->next) {
        if (*at == entry) {
            *at = entry->next;
            htab_impl::freeEntry(table, entry);
            return 0;
        }
    }
    return -1;
}

int htab_is_empty(const HTab* table)
{
    if (!table) return 1;
    for (std::int32_t b = 0; b < table->buckets; ++b)
        if (table->chains[b]) return 0;
    return 1;
}

int htab2_insert(HTab* outer, const void* key1, const void* key2, const void* data, std::int32_t size, HTabFree onFree)
{
    if (!outer) return -1;
    HTab* inner = htab_impl::innerOf(outer, key1);
    if (!inner) {
        inner = htab_create(outer->buckets, outer->kind);
        if (!inner) return -1;
        // The outer block stores the pointer's value, and destroyInner ties the inner table's life
        // to that entry. If the insertion fails no entry owns the table, so it is destroyed by
        // hand.
        if (htab_insert(outer, key1, &inner, static_cast<std::int32_t>(sizeof inner), htab_impl::destroyInner) != 0) {
            htab_destroy(inner);
            return -1;
        }
    }
    return htab_insert(inner, key2, data, size, onFree);
}

HTabEntry* htab2_find(HTab* outer, const void* key1, const void* key2, void* output)
{
    HTab* inner = outer ? htab_impl::innerOf(outer, key1) : nullptr;
    return inner ? htab_find(inner, key2, output) : nullptr;
}

int htab2_update(HTab* outer, const void* key1, const void* key2, const void* data)
{
    HTab* inner = outer ? htab_impl::innerOf(outer, key1) : nullptr;
    return inner ? htab_update(inner, key2, data) : -1;
}

int htab2_remove(HTab* outer, const void* key1, const void* key2, HTabEntry* entry)
{
    HTab* inner = outer ? htab_impl::innerOf(outer, key1) : nullptr;
    if (!inner || htab_remove_entry(inner, key2, entry) != 0) return -1;
    // Removing the outer key destroys the inner table through the callback, so the inner pointer
    // is dead after this.
    if (htab_is_empty(inner)) htab_remove(outer, key1);
    return 0;
}

int htab2_remove_table(HTab* outer, const void* key1)
{
    if (!outer) return -1;
    HTabEntry* e = htab_find(outer, key1, nullptr);
    // Freeing the outer entry runs destroyInner, which releases the inner entries with their own
    // callbacks.
    return e ? htab_remove_entry(outer, key1, e) : -1;
}

// Scans every outer chain, since the second key says nothing about where its inner tables lie.
int htab2_remove_key(HTab* outer, const void* key2)
{
    if (!outer) return -1;
    int removed = 0;
    for (std::int32_t b = 0; b < outer->buckets; ++b) {
        for (HTabEntry** at = &outer->chains[b]; *at;) {
            HTabEntry* e = *at;
            HTab* inner = nullptr;
            if (e->data) std::memcpy(&inner, e->data, sizeof inner);
            if (inner && htab_remove(inner, key2) == 0) {
                ++removed;
                if (htab_is_empty(inner)) {
                    *at = e->next;
                    htab_impl::freeEntry(outer, e);
                    // The link now refers to the following entry, so advancing would skip it.
                    continue;
                }
            }
            at = &e->next;
        }
    }
    return removed ? 0 : -1;
}

// ---- intervals

double round_to_tolerance(double value, double tolerance)
{
    if (!(tolerance > 0.0)) return value;
    const double whole = std::trunc(value);
    const double fraction = value - whole;
    // With tolerance 0.1, 2.34 becomes 2 + 3 * 0.1 = 2.3, and -2.34 becomes -2.3.
    return whole + std::round(fraction / tolerance) * tolerance;
}

double remainder_tol(double value, double divisor, double tolerance)
{
    if (divisor == 0.0) return 0.0;
    const double r = value - divisor * std::trunc(value / divisor);
    // Catches quotients that fall just short of a whole number: 0.3 / 0.1 truncates to 2 and
    // leaves almost 0.1, which counts as no remainder.
    if (std::fabs(r - divisor) <= tolerance) return 0.0;
    return r;
}

// Truncates toward zero: 7.5 with step 2 gives 6, and -2.5 with step 1 gives -2.
double floor_to_multiple(double value, double step) { return step == 0.0 ? value : step * std::trunc(value / step); }

// A value already on a multiple moves on: 6 with step 2 gives 8.
double next_multiple(double value, double step) { return step == 0.0 ? value : step + step * std::trunc(value / step); }

double interval_lcm(const double* intervals, int count, double tolerance)
{
    // Starting from the tolerance makes the first fold yield the first interval, rounded. An empty
    // list returns the tolerance itself.
    double l = tolerance;
    for (int k = 0; k < count; ++k) {
        l = htab_impl::fold(l, intervals[k], tolerance);
        if (l == 0.0) return 0.0;
    }
    return l;
}

void interval_lcm_start(double tolerance)
{
    auto& s = htab_impl::intervalState();
    s.common = tolerance;
    s.tolerance = tolerance;
}

double interval_lcm_add(double interval)
{
    auto& s = htab_impl::intervalState();
    // A result of 0 sticks: further adds return 0 until interval_lcm_start is called again.
    s.common = htab_impl::fold(s.common, interval, s.tolerance);
    return s.common;
}

// Leaves the common interval at 0, so adds return 0 until the next start.
void interval_reset_state() { htab_impl::intervalState() = htab_impl::IntervalState{}; }
