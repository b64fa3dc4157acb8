#pragma once
// tSkipList: an ordered map held as a skip list of at most 10 levels. Entries are only ever added;
// a key added again goes in front of the older entries of that key, so a lookup finds the newest.
// Nothing is removed before the list is destroyed.
#include <cstdint>
#include <functional>
#include <utility>

template <class Key, class Value, class Less = std::less<Key>>
class tSkipList {
public:
    static constexpr int kMaxLevels = 10;

    tSkipList() = default;
    tSkipList(const tSkipList&) = delete;
    tSkipList& operator=(const tSkipList&) = delete;
    ~tSkipList() { Clear(); }

    // Adds an entry and answers its value.
    Value& Insert(const Key& key, Value value)
    {
        Node* update[kMaxLevels];
        Node* x = nullptr;
        for (int level = kMaxLevels - 1; level >= 0; --level) {
            Node* const* links = x ? x->next : head_;
            while (links[level] && less_(links[level]->key, key)) {
                x = links[level];
                links = x->next;
            }
            update[level] = x;
        }
        const int height = RandomHeight();
        Node* node = new Node{key, std::move(value), {}};
        for (int level = 0; level < height; ++level) {
            Node** links = update[level] ? update[level]->next : head_;
            node->next[level] = links[level];
            links[level] = node;
        }
        ++count_;
        return node->value;
    }

    // The newest value of the key, or null.
    Value* Find(const Key& key) const
    {
        Node* x = nullptr;
        for (int level = kMaxLevels - 1; level >= 0; --level) {
            Node* const* links = x ? x->next : head_;
            while (links[level] && less_(links[level]->key, key)) {
                x = links[level];
                links = x->next;
            }
        }
        Node* candidate = x ? x->next[0] : head_[0];
        if (!candidate || less_(key, candidate->key)) return nullptr;
        return &candidate->value;
    }

    int Count() const { return count_; }

    // Visits every entry in key order (newest first among equal keys).
    template <class F>
    void ForEach(F&& f) const
    {
        for (Node* n = head_[0]; n; n = n->next[0]) f(n->key, n->value);
    }

    void Clear()
    {
        Node* n = head_[0];
        while (n) {
            Node* next = n->next[0];
            delete n;
            n = next;
        }
        for (auto& link : head_) link = nullptr;
        count_ = 0;
    }

private:
    struct Node {
        Key key;
        Value value;
        Node* next[kMaxLevels];
    };

    // Height 1, each further level with probability 1/4.
    int RandomHeight()
    {
        int height = 1;
        while (height < kMaxLevels) {
            seed_ ^= seed_ << 13;
            seed_ ^= seed_ >> 17;
            seed_ ^= seed_ << 5;
            if (seed_ & 3u) break;
            ++height;
        }
        return height;
    }

    Node* head_[kMaxLevels] = {};
    int count_ = 0;
    std::uint32_t seed_ = 0x2545F491u;
    Less less_;
};
