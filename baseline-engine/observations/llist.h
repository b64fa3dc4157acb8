#pragma once
// The counted list: a doubly linked chain of opaque element pointers with a count and one cursor,
// the current element, through which callers walk it.
//
// The list owns its nodes, not the elements: callers free their elements before they free the
// list (walk with LLIST_FIRST and LLIST_NEXT, free each, then llist_free). The one operation that
// frees an element is llist_delete. Elements are heap blocks of malloc.
#include <cstdint>

struct LListNode {
    void* element;
    LListNode* next;
    LListNode* previous;
};

struct LList {
    std::int32_t count;
    LListNode* head;
    LListNode* current;
    LListNode* tail;
};

// Where llist_insert puts the element.
inline constexpr int LLIST_AT_HEAD = 0;
inline constexpr int LLIST_AT_TAIL = 2;
inline constexpr int LLIST_AFTER_CURRENT = 4;

// Motions of llist_move and llist_delete.
inline constexpr int LLIST_FIRST = 0;
inline constexpr int LLIST_NEXT = 1;     // the head when there is no current element
inline constexpr int LLIST_LAST = 2;
inline constexpr int LLIST_PREVIOUS = 3; // the tail when there is no current element
inline constexpr int LLIST_STAY = 4;

// An empty list, or null when memory runs out.
LList* llist_new();
// The new node becomes the current element. -1 (nothing changed) for another where, a failed
// allocation, or LLIST_AFTER_CURRENT without a current element.
std::int16_t llist_insert(LList* list, void* element, int where);
// The element of the new current node; null when there is none. Other motions leave the cursor.
void* llist_move(LList* list, int motion);
// Moves as llist_move (LLIST_STAY keeps the cursor), then frees the current element and its node;
// the cursor goes to the element that followed, or to the new tail. Always 0.
std::int16_t llist_delete(LList* list, int motion);
// No current element: the next LLIST_NEXT starts at the head, LLIST_PREVIOUS at the tail.
std::int16_t llist_rewind(LList* list);
// Frees the nodes and the header; the elements are left alone.
std::int16_t llist_free(LList* list);
