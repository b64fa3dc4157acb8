#pragma once
// CMap: the platform's hash map with a fixed number of buckets (17 unless InitHashTable is called
// while the map is empty). Iteration with GetStartPosition/GetNextAssoc visits the buckets in
// order and each bucket's entries newest first, as the platform does; the hash functions are the
// platform's, so the order is the same as there.
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Position.h"

#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// The platform's hash of a key: text keys by (h << 5) + h + character over the characters (as
// signed bytes), other keys by their value shifted right by 4. Specialise for other key types.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    using K = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
    if constexpr (std::is_convertible_v<const K&, const char*> &&
                  (std::is_pointer_v<K> || std::is_base_of_v<CString, K>)) {
        UINT h = 0;
        for (const char* p = static_cast<const char*>(key); p && *p; ++p)
            h = (h << 5) + h + static_cast<UINT>(static_cast<int>(*p));
        return h;
    } else if constexpr (std::is_pointer_v<K>) {
        return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key)) >> 4;
    } else {
        static_assert(std::is_integral_v<K> || std::is_enum_v<K>, "CMap: give a HashKey for this key type");
        return static_cast<UINT>(key) >> 4;
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    struct Assoc {
        Assoc* next;
        UINT hash;
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(int blockSize = 10) { (void)blockSize; }
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    int GetCount() const { return count_; }
    int GetSize() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    UINT GetHashTableSize() const { return tableSize_; }
    // Whether the bucket table is allocated (it is made by the first entry, freed by RemoveAll).
    bool HasHashTable() const { return !table_.empty(); }

    // Sets the number of buckets; only while the map is empty (otherwise nothing changes).
    void InitHashTable(UINT size, bool allocNow = true)
    {
        if (count_ != 0 || size == 0) return;
        table_.clear();
        tableSize_ = size;
        if (allocNow) table_.assign(size, nullptr);
    }

    bool Lookup(ARG_KEY key, VALUE& value) const
    {
        const Assoc* a = Find(key);
        if (!a) return false;
        value = a->value;
        return true;
    }
    // The value of key, made (value-initialised) when the key is new.
    VALUE& operator[](ARG_KEY key)
    {
        if (Assoc* a = Find(key)) return a->value;
        if (table_.empty()) table_.assign(tableSize_, nullptr);
        const UINT h = HashKey<ARG_KEY>(key);
        Assoc*& head = table_[h % tableSize_];
        head = new Assoc{head, h, KEY(key), VALUE()};
        ++count_;
        return head->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }

    bool RemoveKey(ARG_KEY key)
    {
        if (table_.empty()) return false;
        const UINT h = HashKey<ARG_KEY>(key);
        for (Assoc** link = &table_[h % tableSize_]; *link; link = &(*link)->next) {
            if ((*link)->key == key) {
                Assoc* gone = *link;
                *link = gone->next;
                delete gone;
                --count_;
                return true;
            }
        }
        return false;
    }
    void RemoveAll()
    {
        for (Assoc*& head : table_) {
            while (head) {
                Assoc* next = head->next;
                delete head;
                head = next;
            }
        }
        table_.clear();
        count_ = 0;
    }

    POSITION GetStartPosition() const { return count_ ? BEFORE_START_POSITION : nullptr; }
    // Answers the entry at pos and moves pos to the next one (null after the last).
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        if (!pos) throw std::logic_error("CMap: null POSITION");
        const Assoc* a = nullptr;
        if (pos == BEFORE_START_POSITION) a = FirstFrom(0);
        else a = reinterpret_cast<const Assoc*>(pos);
        if (!a) throw std::logic_error("CMap: iteration of an empty map");
        key = a->key;
        value = a->value;
        const Assoc* next = a->next ? a->next : FirstFrom(a->hash % tableSize_ + 1);
        pos = reinterpret_cast<POSITION>(const_cast<Assoc*>(next));
    }

private:
    const Assoc* FirstFrom(UINT bucket) const
    {
        for (UINT b = bucket; b < table_.size(); ++b)
            if (table_[b]) return table_[b];
        return nullptr;
    }
    Assoc* Find(ARG_KEY key) const
    {
        if (table_.empty()) return nullptr;
        for (Assoc* a = table_[HashKey<ARG_KEY>(key) % tableSize_]; a; a = a->next)
            if (a->key == key) return a;
        return nullptr;
    }

    std::vector<Assoc*> table_;
    UINT tableSize_ = 17;
    int count_ = 0;
};
