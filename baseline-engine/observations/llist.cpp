/*
 * Implements a doubly linked list whose cursor is shared by all operations: insertion sets it to
 * the new node, motions shift it, and deletion acts on wherever a motion leaves it. Callers
 * therefore cannot run two independent walks over one list. In a non-empty list the head has no
 * previous node and the tail no next one, and the branches of insertion and deletion keep both
 * ends and the count in step.
 */
#include "baseline-engine/observations/llist.h"

#include <cstdlib>

LList* llist_new()
{
    return static_cast<LList*>(std::calloc(1, sizeof(LList)));
}

std::int16_t llist_insert(LList* list, void* element, int where)
{
    if (!list) return -1;
    if (where != LLIST_AT_HEAD && where != LLIST_AT_TAIL && where != LLIST_AFTER_CURRENT) return -1;
    if (where == LLIST_AFTER_CURRENT && !list->current) return -1;
    auto* node = static_cast<LListNode*>(std::calloc(1, sizeof(LListNode)));
    if (!node) return -1;
    node->element = element;
    // Turned into a tail insertion so that the last branch can rely on after->next not being null.
    if (where == LLIST_AFTER_CURRENT && list->current == list->tail) where = LLIST_AT_TAIL;
    if (where == LLIST_AT_HEAD) {
        node->next = list->head;
        if (list->head)
            list->head->previous = node;
        else
            list->tail = node;
        list->head = node;
    } else if (where == LLIST_AT_TAIL) {
        node->previous = list->tail;
        if (list->tail)
            list->tail->next = node;
        else
            list->head = node;
        list->tail = node;
    } else {
        LListNode* after = list->current;
        node->previous = after;
        node->next = after->next;
        after->next->previous = node;
        after->next = node;
    }
    list->current = node;
    ++list->count;
    return 0;
}

void* llist_move(LList* list, int motion)
{
    if (!list) return nullptr;
    switch (motion) {
    case LLIST_FIRST: list->current = list->head; break;
    // Stepping past the tail clears the cursor, and another LLIST_NEXT would start again at the
    // head, so a walk must stop at the first null.
    case LLIST_NEXT: list->current = list->current ? list->current->next : list->head; break;
    case LLIST_LAST: list->current = list->tail; break;
    case LLIST_PREVIOUS: list->current = list->current ? list->current->previous : list->tail; break;
    default: break;
    }
    return list->current ? list->current->element : nullptr;
}

std::int16_t llist_delete(LList* list, int motion)
{
    if (!list) return 0;
    llist_move(list, motion);
    LListNode* node = list->current;
    if (!node) return 0;
    // The element goes to free(), so it must be a heap block that nobody else still uses.
    std::free(node->element);
    if (node == list->head) {
        if (node->next) node->next->previous = nullptr;
        // For a single node head becomes null here, and the tail branch below still matches and
        // clears tail and cursor.
        list->head = list->current = node->next;
    }
    if (node != list->head && node != list->tail) {
        if (node->previous) node->previous->next = node->next;
        if (node->next) node->next->previous = node->previous;
        // The cursor already stands on the following node, so a caller deleting in sequence
        // continues with LLIST_STAY; LLIST_NEXT would skip one.
        list->current = node->next;
    }
    if (node == list->tail) {
        if (node->previous) node->previous->next = nullptr;
        list->tail = list->current = node->previous;
    }
    --list->count;
    std::free(node);
    return 0;
}

std::int16_t llist_rewind(LList* list)
{
    if (list) list->current = nullptr;
    return 0;
}

std::int16_t llist_free(LList* list)
{
    if (!list) return 0;
    LListNode* node = list->head;
    for (std::int32_t k = 0; k < list->count && node; ++k) {
        // Read before the node is freed. The elements must be freed beforehand, since their
        // pointers are lost with the nodes.
        LListNode* next = node->next;
        std::free(node);
        node = next;
    }
    std::free(list);
    return 0;
}
