#pragma once
// The library's ordered map: a skip list of at most 10 levels whose head has all 10. A new node
// takes level 1, raised by one while a draw of the level generator is divisible by 4 (probability
// 1/4), up to 10. Nodes are visited in ascending key order; a key stored again gets a node before
// the older ones, so lookups find the newest.
#include <cstdlib>
#include <functional>
#include <utility>

template <class Key, class Value, class Less = std::less<Key>>
class tSkipList2 {
public:
    static constexpr int kMaxLevel = 10;
    using Generator = std::function<unsigned()>;

    explicit tSkipList2(Generator generator = {}) : generator_(std::move(generator)) {}
    tSkipList2(const tSkipList2& other) : generator_(other.generator_), less_(other.less_) { CopyFrom(other); }
    tSkipList2& operator=(const tSkipList2& other)
    {
        if (this != &other) {
            Clear();
            generator_ = other.generator_;
            less_ = other.less_;
            CopyFrom(other);
        }
        return *this;
    }
    ~tSkipList2() { Clear(); }

    struct Node;
    struct Links {
        Node* next[kMaxLevel] = {};
    };
    struct Node : Links {
        Node(const Key& k, Value v, int l) : key(k), value(std::move(v)), level(l) {}
        Key key;
        Value value;
        int level;
    };

    // Stores the pair before every node of an equal key; answers its value.
    Value& Insert(const Key& key, Value value)
    {
        Links* update[kMaxLevel];
        FirstNotBelow(key, update);
        Node* node = new Node(key, std::move(value), DrawLevel());
        for (int i = 0; i < node->level; ++i) {
            node->next[i] = update[i]->next[i];
            update[i]->next[i] = node;
        }
        ++count_;
        return node->value;
    }

    // The newest value of the key; null when the key is not stored.
    Value* Find(const Key& key)
    {
        Node* x = FirstNotBelow(key, nullptr);
        return x && !less_(key, x->key) ? &x->value : nullptr;
    }
    const Value* Find(const Key& key) const { return const_cast<tSkipList2*>(this)->Find(key); }

    // Removes the newest node of the key; false when the key is not stored.
    bool Erase(const Key& key)
    {
        Links* update[kMaxLevel];
        Node* x = FirstNotBelow(key, update);
        if (!x || less_(key, x->key)) return false;
        for (int i = 0; i < x->level; ++i)
            if (update[i]->next[i] == x) update[i]->next[i] = x->next[i];
        delete x;
        --count_;
        return true;
    }

    void Clear()
    {
        Node* x = head_.next[0];
        while (x) {
            Node* next = x->next[0];
            delete x;
            x = next;
        }
        for (Node*& link : head_.next) link = nullptr;
        count_ = 0;
    }

    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Visits the nodes in ascending key order (the newest of equal keys first).
    template <class F>
    void ForEach(F&& visit) const
    {
        for (const Node* x = head_.next[0]; x; x = x->next[0]) visit(x->key, x->value);
    }
    template <class F>
    void ForEach(F&& visit)
    {
        for (Node* x = head_.next[0]; x; x = x->next[0]) visit(x->key, x->value);
    }
    // The level of every node in order (tests).
    template <class F>
    void ForEachLevel(F&& visit) const
    {
        for (const Node* x = head_.next[0]; x; x = x->next[0]) visit(x->level);
    }

private:
    Node* FirstNotBelow(const Key& key, Links** update)
    {
        Links* x = &head_;
        for (int i = kMaxLevel - 1; i >= 0; --i) {
            while (x->next[i] && less_(x->next[i]->key, key)) x = x->next[i];
            if (update) update[i] = x;
        }
        return x->next[0];
    }

    int DrawLevel()
    {
        int level = 1;
        while (level < kMaxLevel && (generator_ ? generator_() : static_cast<unsigned>(std::rand())) % 4 == 0) ++level;
        return level;
    }

    void CopyFrom(const tSkipList2& other)
    {
        // Walking in order and inserting each behind the copies before it keeps equal keys in order.
        Links* last[kMaxLevel];
        for (int i = 0; i < kMaxLevel; ++i) last[i] = &head_;
        for (const Node* x = other.head_.next[0]; x; x = x->next[0]) {
            Node* node = new Node(x->key, x->value, DrawLevel());
            for (int i = 0; i < node->level; ++i) {
                last[i]->next[i] = node;
                last[i] = node;
            }
            ++count_;
        }
    }

    Links head_;
    int count_ = 0;
    Generator generator_;
    Less less_;
};
