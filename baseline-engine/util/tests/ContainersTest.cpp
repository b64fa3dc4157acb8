#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace containers_test {

struct Rec {
    std::int32_t key;
    std::int32_t id;
};

struct Wide {
    double a, b;
};

int byKey(const void* a, const void* b)
{
    const auto* x = static_cast<const Rec*>(a);
    const auto* y = static_cast<const Rec*>(b);
    return x->key < y->key ? -1 : x->key > y->key ? 1 : 0;
}

// One entry of the model: the record's id and whether the container owns a copy.
struct Item {
    std::int32_t key;
    std::int32_t id;
    bool owned;
};

// ---- lists against a vector model

struct ListModel {
    std::vector<Item> items;
    int current = -1;  // -1: no current node
};

void expectSame(EngineList* list, const ListModel& m, int step)
{
    ASSERT_EQ(list->count, static_cast<std::int32_t>(m.items.size())) << "step " << step;
    int k = 0, currentIndex = -1;
    const ListNode* prev = nullptr;
    for (const ListNode* n = list->head; n; n = n->next, ++k) {
        ASSERT_LT(k, static_cast<int>(m.items.size())) << "step " << step;
        ASSERT_EQ(n->prev, prev) << "step " << step;
        const auto* r = static_cast<const Rec*>(n->data);
        EXPECT_EQ(r->id, m.items[static_cast<size_t>(k)].id) << "step " << step << " at " << k;
        EXPECT_EQ((n->size & ENTRY_OWNED) != 0, m.items[static_cast<size_t>(k)].owned) << "step " << step;
        EXPECT_EQ(n->size & ENTRY_SIZE_MASK, sizeof(Rec));
        if (n == list->current) currentIndex = k;
        prev = n;
    }
    EXPECT_EQ(list->tail, prev) << "step " << step;
    EXPECT_EQ(currentIndex, m.current) << "step " << step;
}

TEST(Containers, ListAgainstModel)
{
    std::mt19937 rng(20240515);
    std::vector<Rec> pool(64);  // blocks the list only refers to
    for (int k = 0; k < 64; ++k) pool[static_cast<size_t>(k)] = Rec{k % 7, 100000 + k};
    EngineList* list = list_create();
    ListModel m;
    int nextId = 1;
    const auto rec = [&](std::int32_t key) { return Rec{key, nextId++}; };
    for (int step = 0; step < 4000; ++step) {
        const int op = static_cast<int>(rng() % 16);
        const bool canLink = m.items.empty() || m.current >= 0;
        const int n = static_cast<int>(m.items.size());
        switch (op) {
        case 0: {  // append a copy
            Rec r = rec(static_cast<std::int32_t>(rng() % 10));
            ASSERT_NE(list_append_copy(list, &r, sizeof r), nullptr);
            m.items.push_back({r.key, r.id, true});
            m.current = n;
            break;
        }
        case 1: case 2: {  // a copy after or before the current node
            Rec r = rec(static_cast<std::int32_t>(rng() % 10));
            void* got = op == 1 ? list_insert_copy_after(list, &r, sizeof r) : list_insert_copy_before(list, &r, sizeof r);
            if (!canLink) {
                EXPECT_EQ(got, nullptr) << step;
                --nextId;
                break;
            }
            ASSERT_NE(got, nullptr);
            EXPECT_NE(got, static_cast<void*>(&r));
            const int at = m.items.empty() ? 0 : op == 1 ? m.current + 1 : m.current;
            m.items.insert(m.items.begin() + at, {r.key, r.id, true});
            m.current = at;
            break;
        }
        case 3: {  // a reference after the current node
            Rec& r = pool[rng() % pool.size()];
            bool used = false;
            for (const auto& it : m.items) used |= it.id == r.id;
            if (used) break;
            void* got = list_insert_ref_after(list, &r, sizeof r);
            if (!canLink) {
                EXPECT_EQ(got, nullptr);
                break;
            }
            ASSERT_EQ(got, static_cast<void*>(&r));
            const int at = m.items.empty() ? 0 : m.current + 1;
            m.items.insert(m.items.begin() + at, {r.key, r.id, false});
            m.current = at;
            break;
        }
        case 4: {  // sorted copy: before the first not less
            Rec r = rec(static_cast<std::int32_t>(rng() % 10));
            ASSERT_NE(list_insert_sorted_copy(list, &r, sizeof r, byKey), nullptr);
            int at = 0;
            while (at < n && r.key > m.items[static_cast<size_t>(at)].key) ++at;
            m.items.insert(m.items.begin() + at, {r.key, r.id, true});
            m.current = at;
            break;
        }
        case 5: {  // navigation
            const int how = static_cast<int>(rng() % 6);
            void* got = nullptr;
            int expect = m.current;
            if (how == 0) { got = list_first(list, sizeof(Rec)); expect = n ? 0 : -1; }
            if (how == 1) { got = list_last(list, sizeof(Rec)); expect = n ? n - 1 : -1; }
            if (how == 2) { got = list_next(list, sizeof(Rec)); expect = m.current < 0 || m.current + 1 >= n ? -1 : m.current + 1; }
            if (how == 3) { got = list_prev(list, sizeof(Rec)); expect = m.current <= 0 ? -1 : m.current - 1; }
            if (how == 4) {
                got = list_peek_next(list, sizeof(Rec));
                const int at = m.current >= 0 && m.current + 1 < n ? m.current + 1 : -1;
                EXPECT_EQ(got ? static_cast<Rec*>(got)->id : -1, at >= 0 ? m.items[static_cast<size_t>(at)].id : -1);
                break;
            }
            if (how == 5) {
                got = list_peek_prev(list, sizeof(Rec));
                const int at = m.current > 0 ? m.current - 1 : -1;
                EXPECT_EQ(got ? static_cast<Rec*>(got)->id : -1, at >= 0 ? m.items[static_cast<size_t>(at)].id : -1);
                break;
            }
            m.current = expect;
            EXPECT_EQ(got ? static_cast<Rec*>(got)->id : -1, expect >= 0 ? m.items[static_cast<size_t>(expect)].id : -1);
            break;
        }
        case 6: {  // remove current
            const int r = list_remove_current(list);
            EXPECT_EQ(r, m.current >= 0 ? 1 : 0);
            if (m.current < 0) break;
            const int at = m.current;
            m.items.erase(m.items.begin() + at);
            m.current = m.items.empty() ? -1 : at < static_cast<int>(m.items.size()) ? at : at - 1;
            break;
        }
        case 7: {
            EXPECT_EQ(list_remove_first(list), 1);
            if (!n) break;
            m.items.erase(m.items.begin());
            if (m.current > 0) --m.current;
            else if (m.current == 0) m.current = m.items.empty() ? -1 : 0;
            break;
        }
        case 8: {
            EXPECT_EQ(list_remove_last(list), 1);
            if (!n) break;
            if (m.current == n - 1) m.current = n - 2;
            m.items.pop_back();
            break;
        }
        case 9: {
            const bool has = m.current > 0;
            EXPECT_EQ(list_remove_prev(list), has ? 1 : 0);
            if (has) {
                m.items.erase(m.items.begin() + m.current - 1);
                --m.current;
            }
            break;
        }
        case 10: {
            const bool has = m.current >= 0 && m.current + 1 < n;
            EXPECT_EQ(list_remove_next(list), has ? 1 : 0);
            if (has) m.items.erase(m.items.begin() + m.current + 1);
            break;
        }
        case 11: {
            if (!n) break;
            const int a = static_cast<int>(rng() % static_cast<unsigned>(n)), b = static_cast<int>(rng() % static_cast<unsigned>(n));
            EXPECT_EQ(list_swap_at(list, a, b), 1);
            std::swap(m.items[static_cast<size_t>(a)], m.items[static_cast<size_t>(b)]);
            if (m.current == a) m.current = b;
            else if (m.current == b) m.current = a;
            break;
        }
        case 12: {  // sort: keys in order, the same records; equal keys in any order
            if (rng() % 4) break;
            list_sort(list, byKey);
            std::vector<Item> sorted;
            for (const ListNode* node = list->head; node; node = node->next) {
                const auto* r = static_cast<const Rec*>(node->data);
                auto it = std::find_if(m.items.begin(), m.items.end(), [&](const Item& i) { return i.id == r->id; });
                ASSERT_NE(it, m.items.end());
                sorted.push_back(*it);
            }
            ASSERT_EQ(sorted.size(), m.items.size());
            EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) { return a.key < b.key; }));
            m.items = sorted;
            m.current = m.items.empty() ? -1 : 0;
            break;
        }
        case 13: {  // concatenate a short list
            EngineList* other = list_create();
            const int extra = static_cast<int>(rng() % 3);
            for (int k = 0; k < extra; ++k) {
                Rec r = rec(static_cast<std::int32_t>(rng() % 10));
                list_append_copy(other, &r, sizeof r);
                m.items.push_back({r.key, r.id, true});
            }
            list_concat(list, other);
            if (n == 0 && extra) m.current = 0;
            break;
        }
        case 14: {  // a duplicate owns every copy and has the same order
            if (rng() % 8) break;
            EngineList* copy = list_duplicate(list);
            ASSERT_NE(copy, nullptr);
            ListModel dm;
            for (const Item& it : m.items) dm.items.push_back({it.key, it.id, true});
            dm.current = dm.items.empty() ? -1 : static_cast<int>(dm.items.size()) - 1;
            expectSame(copy, dm, step);
            list_destroy(copy);
            break;
        }
        case 15: {
            if (rng() % 50) break;
            list_clear(list);
            m.items.clear();
            m.current = -1;
            break;
        }
        }
        expectSame(list, m, step);
        EXPECT_EQ(list_length(list), static_cast<std::int32_t>(m.items.size()));
        EXPECT_EQ(list_is_empty(list), m.items.empty() ? 1 : 0);
        if (HasFatalFailure()) break;
    }
    list_destroy(list);
    // The pool's blocks were never freed by the list.
    for (int k = 0; k < 64; ++k) EXPECT_EQ(pool[static_cast<size_t>(k)].id, 100000 + k);
}

TEST(Containers, ListEdgeCases)
{
    EngineList* list = list_create();
    Rec a{1, 1}, b{2, 2};
    Wide w{1.0, 2.0};
    list_append_copy(list, &w, sizeof w);  // first node of another size
    list_append_copy(list, &a, sizeof a);
    list_append_copy(list, &b, sizeof b);

    EXPECT_EQ(list_first(list, sizeof(Rec)), nullptr);  // another size: null, but moved
    EXPECT_EQ(list->current, list->head);
    EXPECT_EQ(static_cast<Rec*>(list_next(list, sizeof(Rec)))->id, 1);
    EXPECT_EQ(static_cast<Rec*>(list_next(list, sizeof(Rec)))->id, 2);
    EXPECT_EQ(list_next(list, sizeof(Rec)), nullptr);  // off the end: no current node
    EXPECT_EQ(list->current, nullptr);
    EXPECT_EQ(list_next(list, sizeof(Rec)), nullptr);
    // Without a current node a non-empty list refuses to link before or after it.
    EXPECT_EQ(list_insert_copy_after(list, &a, sizeof a), nullptr);
    EXPECT_EQ(list_insert_copy_before(list, &a, sizeof a), nullptr);
    EXPECT_EQ(list_insert_ref_after(list, &a, sizeof a), nullptr);
    EXPECT_EQ(list->count, 3);
    EXPECT_NE(list_first(list, sizeof(Wide)), nullptr);  // restarts
    EXPECT_EQ(list_insert_copy_after(list, nullptr, 8), nullptr);
    EXPECT_EQ(list_insert_copy_after(list, &a, 0), nullptr);

    // Removing the tail makes the new tail current; the only node leaves an empty list.
    list_last(list, sizeof(Rec));
    EXPECT_EQ(list_remove_current(list), 1);
    EXPECT_EQ(list->current, list->tail);
    EXPECT_EQ(static_cast<Rec*>(list_current(list, sizeof(Rec)))->id, 1);
    EXPECT_EQ(list_remove_first(list), 1);
    EXPECT_EQ(list_remove_current(list), 1);
    EXPECT_EQ(list_is_empty(list), 1);
    EXPECT_EQ(list->head, nullptr);
    EXPECT_EQ(list->current, nullptr);
    EXPECT_EQ(list_remove_first(list), 1);
    EXPECT_EQ(list_remove_last(list), 1);
    EXPECT_EQ(list_remove_current(list), 0);

    // Equal blocks: the new one comes first.
    Rec e1{5, 1}, e2{5, 2};
    list_insert_sorted_copy(list, &e1, sizeof e1, byKey);
    list_insert_sorted_copy(list, &e2, sizeof e2, byKey);
    EXPECT_EQ(static_cast<Rec*>(list_first(list, sizeof(Rec)))->id, 2);

    // Concatenating an empty list frees its header and changes nothing.
    ListNode* current = list->current;
    list_concat(list, list_create());
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(list->current, current);
    EXPECT_EQ(list_node_at(list, 2), nullptr);
    EXPECT_EQ(list_node_at(list, -1), nullptr);

    // Null lists.
    EXPECT_EQ(list_is_empty(nullptr), 1);
    EXPECT_EQ(list_first(nullptr, 8), nullptr);
    EXPECT_EQ(list_remove_first(nullptr), 0);
    list_destroy(nullptr);
    list_destroy(list);

    // A duplicate of referenced blocks owns its copies (ASan: nothing leaks, nothing is freed twice).
    EngineList* refs = list_create();
    list_insert_ref_after(refs, &a, sizeof a);
    list_insert_ref_after(refs, &b, sizeof b);
    EngineList* dup = list_duplicate(refs);
    ASSERT_NE(dup, nullptr);
    EXPECT_TRUE(dup->head->size & ENTRY_OWNED);
    EXPECT_NE(dup->head->data, static_cast<void*>(&a));
    list_destroy(refs);
    list_destroy(dup);
}

// ---- arrays against a vector model

struct ArrayModel {
    std::vector<Item> items;
    int current = -1;
    int capacity = 10;

    void grow()
    {
        if (static_cast<int>(items.size()) == capacity) capacity += 10;
    }
    void shrink()
    {
        if (capacity > 10 && capacity - static_cast<int>(items.size()) >= 10) capacity -= 10;
        if (items.empty()) current = -1;
        else if (current >= static_cast<int>(items.size())) current = static_cast<int>(items.size()) - 1;
    }
};

void expectSame(DArray* a, const ArrayModel& m, int step)
{
    ASSERT_EQ(a->count, static_cast<std::int32_t>(m.items.size())) << "step " << step;
    EXPECT_EQ(a->current, m.current) << "step " << step;
    EXPECT_EQ(a->capacity, m.capacity) << "step " << step;
    EXPECT_EQ(a->capacity % 10, 0);
    for (size_t k = 0; k < m.items.size(); ++k) {
        EXPECT_EQ(static_cast<const Rec*>(a->entries[k]->data)->id, m.items[k].id) << "step " << step << " at " << k;
        EXPECT_EQ((a->entries[k]->size & ENTRY_OWNED) != 0, m.items[k].owned) << "step " << step;
    }
}

TEST(Containers, ArrayAgainstModel)
{
    std::mt19937 rng(777);
    std::vector<Rec> pool(400);
    for (int k = 0; k < 400; ++k) pool[static_cast<size_t>(k)] = Rec{k % 9, 200000 + k};
    std::vector<bool> poolUsed(400, false);
    DArray* a = darray_new(0);
    ArrayModel m;
    int nextId = 1;
    std::vector<Rec> scratch(1);
    // A block to insert: a fresh record to copy, or an unused pool record to refer to.
    const auto block = [&](bool& copy, Rec*& data) {
        copy = rng() % 3 != 0;
        if (copy) {
            scratch[0] = Rec{static_cast<std::int32_t>(rng() % 9), nextId++};
            data = &scratch[0];
            return;
        }
        for (int tries = 0; tries < 400; ++tries) {
            const size_t k = rng() % pool.size();
            if (!poolUsed[k]) {
                data = &pool[k];
                return;
            }
        }
        copy = true;
        scratch[0] = Rec{static_cast<std::int32_t>(rng() % 9), nextId++};
        data = &scratch[0];
    };
    const auto markUsed = [&](const Rec* r, bool copy, bool used) {
        if (!copy) poolUsed[static_cast<size_t>(r - pool.data())] = used;
    };
    const auto forget = [&](const Item& it) {
        if (!it.owned) poolUsed[static_cast<size_t>(it.id - 200000)] = false;
    };
    for (int step = 0; step < 6000; ++step) {
        const int n = static_cast<int>(m.items.size());
        // Grow more often than shrink, then shrink, so the capacity rule is seen both ways.
        const bool growing = (step / 1000) % 2 == 0;
        const int op = static_cast<int>(rng() % 10);
        bool copy = false;
        Rec* data = nullptr;
        if (op <= 3 && (growing || rng() % 3 == 0)) {
            block(copy, data);
            const Item item{data->key, data->id, copy};
            if (op == 0) {
                ASSERT_NE(darray_append(a, data, sizeof(Rec), copy), nullptr);
                m.grow();
                m.items.push_back(item);
                if (m.current < 0) m.current = 0;
            } else if (op == 1) {
                const int codes[] = {DA_CURRENT, DA_LAST, n ? static_cast<int>(rng() % static_cast<unsigned>(n)) : 0, DA_FIRST};
                const int code = codes[rng() % 4];
                void* got = darray_insert_after(a, code, data, sizeof(Rec), copy);
                int at = -1;
                if (code == DA_CURRENT) at = n ? m.current + 1 : 0;
                else if (code == DA_LAST) at = n;
                else if (code >= 0 && code < n) at = code + 1;
                if (at < 0) {
                    EXPECT_EQ(got, nullptr);
                    if (copy) --nextId;
                    goto check;
                }
                ASSERT_NE(got, nullptr);
                m.grow();
                m.items.insert(m.items.begin() + at, item);
                m.current = at;
            } else if (op == 2) {
                const int codes[] = {DA_CURRENT, DA_FIRST, n ? static_cast<int>(rng() % static_cast<unsigned>(n)) : 0, DA_LAST};
                const int code = codes[rng() % 4];
                void* got = darray_insert_before(a, code, data, sizeof(Rec), copy);
                int at = -1;
                if (code == DA_CURRENT) at = n ? m.current : 0;
                else if (code == DA_FIRST && n) at = 0;
                else if (code >= 0 && code < n) at = code;
                if (at < 0) {
                    EXPECT_EQ(got, nullptr);
                    if (copy) --nextId;
                    goto check;
                }
                ASSERT_NE(got, nullptr);
                m.grow();
                m.items.insert(m.items.begin() + at, item);
                m.current = at;
            } else {
                ASSERT_NE(darray_insert_sorted(a, data, sizeof(Rec), byKey, copy), nullptr);
                int at = 0;
                while (at < n && data->key > m.items[static_cast<size_t>(at)].key) ++at;
                m.grow();
                m.items.insert(m.items.begin() + at, item);
                m.current = at;
            }
            markUsed(data, copy, true);
        } else if (op <= 6) {
            // Removal by code or index.
            const int codes[] = {DA_FIRST, DA_PREV, DA_CURRENT, DA_NEXT, DA_LAST,
                                 n ? static_cast<int>(rng() % static_cast<unsigned>(n + 1)) : 0};
            const int code = codes[rng() % 6];
            int at = -1, current = m.current;
            if (n) {
                if (code == DA_FIRST) { at = 0; if (current > 0) --current; }
                else if (code == DA_PREV) { if (current > 0) { at = current - 1; --current; } }
                else if (code == DA_CURRENT) at = current;
                else if (code == DA_NEXT) { if (current + 1 < n) at = current + 1; }
                else if (code == DA_LAST) at = n - 1;
                else if (code < n) { at = code; if (at < current) --current; }
            }
            EXPECT_EQ(darray_remove(a, code), at >= 0 ? 1 : 0) << step;
            if (at >= 0) {
                forget(m.items[static_cast<size_t>(at)]);
                m.items.erase(m.items.begin() + at);
                m.current = current;
                m.shrink();
            }
        } else if (op == 7) {
            const int codes[] = {DA_FIRST, DA_PREV, DA_CURRENT, DA_NEXT, DA_LAST,
                                 n ? static_cast<int>(rng() % static_cast<unsigned>(n + 1)) : 0};
            const int code = codes[rng() % 6];
            int at = -1;
            if (n) {
                if (code == DA_FIRST) at = 0;
                else if (code == DA_PREV) at = m.current - 1;
                else if (code == DA_CURRENT) at = m.current;
                else if (code == DA_NEXT) at = m.current + 1 < n ? m.current + 1 : -1;
                else if (code == DA_LAST) at = n - 1;
                else at = code < n ? code : -1;
            }
            void* got = darray_seek(a, code);
            if (at >= 0) {
                m.current = at;
                ASSERT_NE(got, nullptr);
                EXPECT_EQ(static_cast<Rec*>(got)->id, m.items[static_cast<size_t>(at)].id);
            } else {
                EXPECT_EQ(got, nullptr);
            }
        } else if (op == 8 && n > 1) {
            const int x = static_cast<int>(rng() % static_cast<unsigned>(n)), y = static_cast<int>(rng() % static_cast<unsigned>(n));
            darray_swap(a, x, y);
            std::swap(m.items[static_cast<size_t>(x)], m.items[static_cast<size_t>(y)]);
        } else if (op == 9 && rng() % 10 == 0) {
            darray_sort(a, byKey);
            std::vector<Item> sorted;
            for (std::int32_t k = 0; k < a->count; ++k) {
                const auto* r = static_cast<const Rec*>(a->entries[k]->data);
                auto it = std::find_if(m.items.begin(), m.items.end(), [&](const Item& i) { return i.id == r->id; });
                ASSERT_NE(it, m.items.end());
                sorted.push_back(*it);
            }
            EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const Item& p, const Item& q) { return p.key < q.key; }));
            m.items = sorted;
        }
    check:
        expectSame(a, m, step);
        if (HasFatalFailure()) break;
    }
    // Duplicate and move: every copy owned by its array.
    DArray* dup = darray_duplicate(a);
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup->count, a->count);
    for (std::int32_t k = 0; k < dup->count; ++k) EXPECT_TRUE(dup->entries[k]->size & ENTRY_OWNED);
    const std::int32_t before = a->count;
    EXPECT_EQ(darray_move_all(a, dup), 1);
    EXPECT_EQ(a->count, 2 * before);
    EXPECT_EQ(darray_free(a), 0);
    for (int k = 0; k < 400; ++k) EXPECT_EQ(pool[static_cast<size_t>(k)].id, 200000 + k);
}

TEST(Containers, ArrayEdgeCases)
{
    const struct {
        std::uint32_t expected;
        std::int32_t capacity;
    } sizes[] = {{0, 10}, {1, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 30}};
    for (const auto& s : sizes) {
        DArray* a = darray_new(s.expected);
        EXPECT_EQ(a->capacity, s.capacity) << s.expected;
        EXPECT_EQ(a->current, -1);
        darray_free(a);
    }
    DArray* a = darray_new(10);
    Rec r{1, 1};
    EXPECT_EQ(darray_insert_before(a, DA_FIRST, &r, sizeof r, 1), nullptr);
    EXPECT_EQ(darray_insert_before(a, 0, &r, sizeof r, 1), nullptr);
    EXPECT_EQ(darray_seek(a, DA_FIRST), nullptr);
    EXPECT_EQ(darray_remove(a, DA_CURRENT), 0);
    ASSERT_NE(darray_insert_after(a, DA_LAST, &r, sizeof r, 1), nullptr);
    EXPECT_EQ(a->current, 0);
    EXPECT_EQ(darray_insert_after(a, -6, &r, sizeof r, 1), nullptr);
    EXPECT_EQ(darray_append(a, nullptr, 8, 1), nullptr);
    for (int k = 2; k <= 10; ++k) {
        Rec x{k, k};
        darray_append(a, &x, sizeof x, 1);
    }
    EXPECT_EQ(a->capacity, 10);
    Rec eleven{11, 11};
    darray_append(a, &eleven, sizeof eleven, 1);
    EXPECT_EQ(a->capacity, 20);  // the eleventh grows it
    EXPECT_EQ(darray_remove(a, DA_LAST), 1);
    EXPECT_EQ(a->capacity, 10);  // back to 10 entries: 10 slots free, so it shrinks
    EXPECT_EQ(darray_remove(a, DA_LAST), 1);
    EXPECT_EQ(a->capacity, 10);  // never below 10
    darray_set_current(a, 8);
    EXPECT_EQ(darray_seek(a, DA_NEXT), nullptr);
    EXPECT_EQ(a->current, 8);
    darray_set_current(a, 0);
    EXPECT_EQ(darray_seek(a, DA_PREV), nullptr);
    EXPECT_EQ(a->current, 0);
    EXPECT_EQ(darray_peek_next(a) ? static_cast<Rec*>(darray_peek_next(a))->id : -1, 2);
    EXPECT_EQ(darray_set_current(a, 9), 0);
    darray_clear(a);
    EXPECT_EQ(a->current, -1);
    EXPECT_EQ(darray_is_empty(a), 1);
    EXPECT_NE(darray_insert_sorted(a, &r, sizeof r, byKey, 0), nullptr);  // into an empty array
    EXPECT_EQ(a->entries[0]->data, static_cast<void*>(&r));
    darray_free(a);
    // Null arrays are traced and fail.
    EXPECT_EQ(darray_count(nullptr), -1);
    EXPECT_EQ(darray_is_empty(nullptr), 1);
    EXPECT_EQ(darray_free(nullptr), -1);
}

TEST(Containers, TextHelpers)
{
    char* dup = text_dup("Base");
    EXPECT_STREQ(text_upper(dup), "BASE");
    EXPECT_STREQ(text_lower(dup), "base");
    EXPECT_STREQ(text_reverse(dup), "esab");
    std::free(dup);
    EXPECT_EQ(text_lower(nullptr), nullptr);
    const struct {
        const char* text;
        std::uint32_t hex, pair;
    } hex[] = {{"  1aF", 0x1AF, 0x1AF0000}, {"ff:10", 0xFF, 0xFF0010}, {"zz", 0, 0}, {"12:", 0x12, 0x120000},
               {"0:ffff", 0, 0xFFFF}, {"", 0, 0}};
    for (const auto& h : hex) {
        EXPECT_EQ(hex_to_int(h.text), h.hex) << h.text;
        EXPECT_EQ(hex_pair_to_int(h.text), h.pair) << h.text;
    }
    // Read-only texts are fine: nothing is written.
    static const char rover[] = "ROVER0451.DAT";
    const struct {
        const char* a;
        const char* b;
        int starts, ends;
    } affixes[] = {{rover, "rover", 1, 0}, {rover, ".dat", 0, 1}, {rover, "", 1, 1}, {"ab", "abc", 0, 0}, {"", "", 1, 1}};
    for (const auto& f : affixes) {
        EXPECT_EQ(text_starts_with_nocase(f.a, f.b), f.starts) << f.a << " " << f.b;
        EXPECT_EQ(text_ends_with_nocase(f.a, f.b), f.ends) << f.a << " " << f.b;
    }
}

} // namespace containers_test
