#pragma once
// CList: the platform's doubly linked list, addressed by POSITION.
//
// A POSITION stays valid until its element is removed. Head and tail access on an empty list and a
// null POSITION where an element is needed raise std::logic_error.
#include "platform/mfc/CObject.h"
#include "platform/mfc/Position.h"

#include <stdexcept>
#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct Node {
        Node* next;
        Node* prev;
        TYPE data;
    };

public:
    explicit CList(int blockSize = 10) { (void)blockSize; }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    int GetCount() const { return count_; }
    int GetSize() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }

    TYPE& GetHead() { return NonEmpty(head_)->data; }
    const TYPE& GetHead() const { return NonEmpty(head_)->data; }
    TYPE& GetTail() { return NonEmpty(tail_)->data; }
    const TYPE& GetTail() const { return NonEmpty(tail_)->data; }

    TYPE RemoveHead()
    {
        Node* n = NonEmpty(head_);
        TYPE value(std::move(n->data));
        Unlink(n);
        return value;
    }
    TYPE RemoveTail()
    {
        Node* n = NonEmpty(tail_);
        TYPE value(std::move(n->data));
        Unlink(n);
        return value;
    }

    POSITION AddHead(ARG_TYPE v) { return InsertBefore(ToPos(head_), v); }
    POSITION AddTail(ARG_TYPE v) { return InsertAfter(ToPos(tail_), v); }
    void AddHead(const CList* other)
    {
        if (!other) throw std::invalid_argument("CList::AddHead: no list");
        const CList* src = other;
        CList copy;
        if (other == this) {
            for (Node* n = head_; n; n = n->next) copy.AddTail(n->data);
            src = &copy;
        }
        for (Node* n = src->tail_; n; n = n->prev) AddHead(n->data);
    }
    void AddTail(const CList* other)
    {
        if (!other) throw std::invalid_argument("CList::AddTail: no list");
        const int n = other->count_;
        Node* node = other->head_;
        for (int k = 0; k < n; ++k, node = node->next) AddTail(node->data);
    }
    void RemoveAll()
    {
        Node* n = head_;
        while (n) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        head_ = tail_ = nullptr;
        count_ = 0;
    }

    // Iteration: GetNext and GetPrev answer the element at pos and move pos on (null at the end).
    POSITION GetHeadPosition() const { return ToPos(head_); }
    POSITION GetTailPosition() const { return ToPos(tail_); }
    TYPE& GetNext(POSITION& pos)
    {
        Node* n = FromPos(pos);
        pos = ToPos(n->next);
        return n->data;
    }
    const TYPE& GetNext(POSITION& pos) const
    {
        Node* n = FromPos(pos);
        pos = ToPos(n->next);
        return n->data;
    }
    TYPE& GetPrev(POSITION& pos)
    {
        Node* n = FromPos(pos);
        pos = ToPos(n->prev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& pos) const
    {
        Node* n = FromPos(pos);
        pos = ToPos(n->prev);
        return n->data;
    }
    TYPE& GetAt(POSITION pos) { return FromPos(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return FromPos(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE v) { FromPos(pos)->data = v; }
    void RemoveAt(POSITION pos) { Unlink(FromPos(pos)); }

    // Inserting next to an element; a null position inserts at the head (before) or tail (after).
    POSITION InsertBefore(POSITION pos, ARG_TYPE v)
    {
        if (!pos) pos = ToPos(head_);
        Node* at = pos ? FromPos(pos) : nullptr;
        Node* n = new Node{at, at ? at->prev : nullptr, TYPE(v)};
        if (n->prev) n->prev->next = n;
        else head_ = n;
        if (at) at->prev = n;
        else tail_ = n;
        ++count_;
        return ToPos(n);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE v)
    {
        if (!pos) pos = ToPos(tail_);
        Node* at = pos ? FromPos(pos) : nullptr;
        Node* n = new Node{at ? at->next : nullptr, at, TYPE(v)};
        if (n->next) n->next->prev = n;
        else tail_ = n;
        if (at) at->next = n;
        else head_ = n;
        ++count_;
        return ToPos(n);
    }

    // Searching: the first element equal to v after startAfter (from the head when null).
    POSITION Find(ARG_TYPE v, POSITION startAfter = nullptr) const
    {
        Node* n = startAfter ? FromPos(startAfter)->next : head_;
        for (; n; n = n->next)
            if (n->data == v) return ToPos(n);
        return nullptr;
    }
    // The position of element i; null when i is outside the list.
    POSITION FindIndex(int i) const
    {
        if (i < 0 || i >= count_) return nullptr;
        Node* n = head_;
        while (i--) n = n->next;
        return ToPos(n);
    }

private:
    static POSITION ToPos(Node* n) { return reinterpret_cast<POSITION>(n); }
    static Node* FromPos(POSITION pos)
    {
        if (!pos) throw std::logic_error("CList: null POSITION");
        return reinterpret_cast<Node*>(pos);
    }
    static Node* NonEmpty(Node* n)
    {
        if (!n) throw std::logic_error("CList: the list is empty");
        return n;
    }
    void Unlink(Node* n)
    {
        if (n->prev) n->prev->next = n->next;
        else head_ = n->next;
        if (n->next) n->next->prev = n->prev;
        else tail_ = n->prev;
        delete n;
        --count_;
    }

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int count_ = 0;
};
