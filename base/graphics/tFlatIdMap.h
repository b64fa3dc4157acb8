#pragma once
// tFlatIdMap: a map from integer ids to small values in one array (open addressing, linear
// probing, deletion by shifting the entries after it back), for the drawing model's look-ups of
// entities by id and by record. Unlike a node-based hash map it allocates nothing per entry, and a
// look-up reads one slot or a few neighbouring ones. Ids that follow one another (entity ids,
// record ids) take slots that follow one another, so that a run of them is read and written in
// order through the memory. Its order is no order: it is never iterated.
#include "base/graphics/tPrefault.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

template <class K, class V>
class tFlatIdMap {
    static_assert(std::is_integral_v<K>, "integer keys");

public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Empties the map; its room is kept.
    void clear()
    {
        if (size_ == 0) return;
        for (Slot& s : slots_) s.used = false;
        size_ = 0;
    }

    // Room for n entries without growing.
    void reserve(std::size_t n)
    {
        std::size_t capacity = 16;
        while (Full(n, capacity)) capacity *= 2;
        if (capacity > slots_.size()) Rehash(capacity);
    }

    const V* find(K key) const
    {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.key == key) return &s.value;
        }
    }
    V* find(K key) { return const_cast<V*>(static_cast<const tFlatIdMap&>(*this).find(key)); }
    bool contains(K key) const { return find(key) != nullptr; }

    // The key's value, made (value-initialised) when the map has none.
    V& operator[](K key) { return *Emplace(key).first; }

    // The key's value and whether it was made now (value-initialised): one walk of the slots for
    // a look-up that adds the key when it is missing.
    std::pair<V*, bool> Emplace(K key)
    {
        if (size_ + 1 > limit_) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
        for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (!s.used) {
                s.used = true;
                s.key = key;
                s.value = V();
                ++size_;
                return {&s.value, true};
            }
            if (s.key == key) return {&s.value, false};
        }
    }

    // False when the map has no such key.
    bool erase(K key)
    {
        if (slots_.empty()) return false;
        std::size_t i = Home(key);
        for (;; i = (i + 1) & mask_) {
            if (!slots_[i].used) return false;
            if (slots_[i].key == key) break;
        }
        // Entries after the gap that cannot be found past it move into it.
        for (std::size_t j = (i + 1) & mask_; slots_[j].used; j = (j + 1) & mask_) {
            const std::size_t home = Home(slots_[j].key);
            const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (between) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i].used = false;
        --size_;
        return true;
    }

private:
    struct Slot {
        K key{};
        bool used = false;
        V value{};
    };

    // At most four entries in five slots.
    static bool Full(std::size_t entries, std::size_t capacity) { return 5 * entries > 4 * capacity; }

    std::size_t Home(K key) const
    {
        // The id's low bits, with its higher ones folded in so that ids a power of two apart do
        // not share a slot.
        const std::uint64_t k = static_cast<std::uint64_t>(key);
        return static_cast<std::size_t>(k ^ (k >> 16) ^ (k >> 32)) & mask_;
    }

    void Rehash(std::size_t capacity)
    {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.reserve(capacity);
        PrefaultRoom(slots_);
        slots_.assign(capacity, Slot());
        mask_ = capacity - 1;
        limit_ = 4 * capacity / 5;
        size_ = 0;
        for (const Slot& s : old)
            if (s.used) (*this)[s.key] = s.value;
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
    std::size_t limit_ = 0;   // the most entries the slots take before they grow (see Full)
};

// tRunIdMap: tFlatIdMap with the run of keys that follow one another from the first key entered
// (a model's entity ids, a table's record ids as a load enters them) held in an array by key,
// one value a key, instead of in the slots: a quarter to a third of the room, and no probing.
// The run grows by a key at its end or a short gap past it; every other key goes to the map. `kNone` is the
// value no entry holds (the array's mark of a key missing from the run).
template <class K, class V, V kNone>
class tRunIdMap {
    static_assert(std::is_integral_v<K>, "integer keys");

public:
    std::size_t size() const { return inRun_ + rest_.size(); }
    bool empty() const { return size() == 0; }

    // Empties the map; its room is kept.
    void clear()
    {
        run_.clear();
        from_ = 0;
        inRun_ = 0;
        rest_.clear();
    }

    // Room for n entries in the run without growing it (its pages made at once), as a run of
    // keys entered from its first on takes them.
    void reserve(std::size_t n)
    {
        if (n <= run_.capacity()) return;
        run_.reserve(n);
        PrefaultRoom(run_);
    }

    const V* find(K key) const
    {
        if (InRun(key)) {
            const V& v = run_[Place(key)];
            return v == kNone ? nullptr : &v;
        }
        return rest_.empty() ? nullptr : rest_.find(key);
    }
    V* find(K key) { return const_cast<V*>(static_cast<const tRunIdMap&>(*this).find(key)); }
    bool contains(K key) const { return find(key) != nullptr; }

    V& operator[](K key) { return *Emplace(key).first; }

    // As tFlatIdMap::Emplace. A value made is value-initialised (it must not be kNone).
    std::pair<V*, bool> Emplace(K key)
    {
        if (InRun(key)) {
            V& v = run_[Place(key)];
            if (v != kNone) return {&v, false};
            v = V();
            ++inRun_;
            return {&v, true};
        }
        if (run_.empty() && rest_.empty()) from_ = key;
        if (Extends(key)) {
            run_.resize(Place(key), kNone);
            run_.push_back(V());
            ++inRun_;
            return {&run_.back(), true};
        }
        return rest_.Emplace(key);
    }

    bool erase(K key)
    {
        if (InRun(key)) {
            V& v = run_[Place(key)];
            if (v == kNone) return false;
            v = kNone;
            --inRun_;
            return true;
        }
        return rest_.erase(key);
    }

private:
    std::size_t Place(K key) const { return static_cast<std::size_t>(static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(from_)); }
    bool InRun(K key) const { return key >= from_ && Place(key) < run_.size(); }
    // A key at most kGap past the run's end (the first key of an empty run), none of the map's
    // keys from the run's end to it: the run grows to take it, the keys of the gap marked
    // missing (the ids of a table's deleted records), so that a gap does not send every key
    // after it to the map.
    static constexpr std::size_t kGap = 64;
    bool Extends(K key) const
    {
        if (key < from_ || Place(key) < run_.size() || Place(key) - run_.size() > kGap) return false;
        if (rest_.empty()) return true;
        for (std::size_t at = run_.size(); at <= Place(key); ++at)
            if (rest_.contains(static_cast<K>(from_ + static_cast<K>(at)))) return false;
        return true;
    }

    std::vector<V> run_;   // the values of the keys from_ to from_ + run_.size() - 1, kNone for none
    K from_ = 0;
    std::size_t inRun_ = 0;
    tFlatIdMap<K, V> rest_;
};
