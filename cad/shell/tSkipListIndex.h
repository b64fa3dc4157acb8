#pragma once
// The ordered index of the CAD library: a skip list of at most 10 levels over a key and a value.
// Keys already present are not refused: a key added again goes after the entries of that key.
// A search walks from the top level down to level 1, moving on while the next key is less than
// the one sought; the candidate is the next node on level 1.
//
// A new node's level starts at 1 and grows by one, up to 10, while the process's level generator
// gives a number whose low two bits are 0 (each further level has probability 1/4). The generator
// is one object per process (tSkipListLevels::Global); tests reset it and seed it so that the
// lists they build have known shapes.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class tSkipListLevels {
public:
    static constexpr int kMaxLevels = 10;
    static tSkipListLevels& Global();
    // Restarts the sequence from a seed.
    void Seed(std::uint32_t seed) { state_ = seed ? seed : 0x9E3779B9u; }
    void Reset() { Seed(0x12345678u); }
    // The next 32-bit number of the sequence (xorshift32).
    std::uint32_t Next()
    {
        std::uint32_t x = state_;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return state_ = x;
    }
    int NewLevel()
    {
        int level = 1;
        while (level < kMaxLevels && (Next() & 3u) == 0)
            ++level;
        return level;
    }

private:
    std::uint32_t state_ = 0x12345678u;
};

// Names ordered by the bytes of their UTF-8 texts (upper case before lower case, accented
// letters after every ASCII letter).
struct tByteOrder {
    bool operator()(const std::string& a, const std::string& b) const { return a.compare(b) < 0; }
};

template <class Key, class Value, class Less = std::less<Key>>
class tSkipListIndex {
    struct Node {
        Key key;
        Value value;
        int levels;
        Node* next[tSkipListLevels::kMaxLevels];
    };

public:
    static constexpr int kMaxLevels = tSkipListLevels::kMaxLevels;

    tSkipListIndex() { ClearLinks(); }
    tSkipListIndex(const tSkipListIndex&) = delete;
    tSkipListIndex& operator=(const tSkipListIndex&) = delete;
    ~tSkipListIndex() { Clear(); }

    void Insert(const Key& key, Value value)
    {
        Node* path[kMaxLevels];
        // After the equal keys, so that a duplicate goes last.
        Search(key, path, true);
        Node* node = new Node{key, std::move(value), tSkipListLevels::Global().NewLevel(), {}};
        for (int level = 0; level < node->levels; ++level) {
            Node** links = path[level] ? path[level]->next : head_;
            node->next[level] = links[level];
            links[level] = node;
        }
        ++count_;
    }

    // The value of the first entry of the key, or null.
    Value* Find(const Key& key) const
    {
        Node* path[kMaxLevels];
        Node* candidate = Search(key, path, false);
        return candidate ? &candidate->value : nullptr;
    }

    // Removes the first entry of the key whose value satisfies the test (every entry of the key
    // is tried in order); false when none does. The value is destroyed with its node.
    template <class Test>
    bool RemoveIf(const Key& key, Test test)
    {
        Node* path[kMaxLevels];
        Node* node = Search(key, path, false);
        while (node && !less_(key, node->key) && !test(node->value)) {
            // Step the path past the node on every level it occupies.
            for (int level = 0; level < node->levels; ++level)
                path[level] = node;
            node = node->next[0];
        }
        if (!node || less_(key, node->key))
            return false;
        for (int level = 0; level < node->levels; ++level) {
            Node** links = path[level] ? path[level]->next : head_;
            // The path's node on a level may lie before the node's predecessor there.
            while (links[level] != node)
                links = links[level]->next;
            links[level] = node->next[level];
        }
        delete node;
        --count_;
        return true;
    }
    bool Remove(const Key& key)
    {
        return RemoveIf(key, [](const Value&) { return true; });
    }

    int Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    // The levels in use (0 when empty): the highest level of any node.
    int Height() const
    {
        int h = 0;
        for (int level = 0; level < kMaxLevels; ++level)
            if (head_[level])
                h = level + 1;
        return h;
    }

    // Visits every entry in key order.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (Node* n = head_[0]; n; n = n->next[0])
            visit(n->key, n->value);
    }
    // The first entry in key order, or null.
    Value* First() const { return head_[0] ? &head_[0]->value : nullptr; }

    void Clear()
    {
        Node* n = head_[0];
        while (n) {
            Node* next = n->next[0];
            delete n;
            n = next;
        }
        ClearLinks();
        count_ = 0;
    }

private:
    void ClearLinks()
    {
        for (Node*& link : head_)
            link = nullptr;
    }
    // Fills the path (the last node before the key on each level, null for the header) and
    // answers the first node of the key, or null. With `after` the path goes past equal keys.
    Node* Search(const Key& key, Node** path, bool after) const
    {
        Node* x = nullptr;
        for (int level = kMaxLevels - 1; level >= 0; --level) {
            Node* const* links = x ? x->next : head_;
            while (links[level] && (after ? !less_(key, links[level]->key) : less_(links[level]->key, key))) {
                x = links[level];
                links = x->next;
            }
            path[level] = x;
        }
        Node* candidate = x ? x->next[0] : head_[0];
        if (after || !candidate || less_(key, candidate->key))
            return nullptr;
        return candidate;
    }

    Node* head_[kMaxLevels];
    int count_ = 0;
    Less less_{};
};
