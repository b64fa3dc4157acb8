#pragma once
// The engine's containers: EngineList, a doubly linked list with a current node, and DArray, a
// growable array of entries with a current index. Both hold opaque data blocks of a caller-given
// size; an entry either owns a private copy of its block (freed with the entry) or refers to the
// caller's block (never freed here). The top bit of an entry's size marks ownership.
//
// Lists are typed by block size: every navigation function takes the size of the records the
// caller stored and answers a node's data only when the node's size matches; for another size it
// answers null although the current node has moved. Eleven list functions are exported (C
// linkage) for the host, which walks lists the engine hands it. List functions accept a null
// list and do nothing; array functions trace a null array (module "darray") and fail.
//
// Also here: small text helpers of the same module.
#include "baseline-engine/util/userutil.h"

#include <cstdint>

inline constexpr std::uint32_t ENTRY_OWNED = 0x80000000u;
inline constexpr std::uint32_t ENTRY_SIZE_MASK = 0x7FFFFFFFu;

// Three-way comparison of two data blocks.
using BlockCompare = int (*)(const void* a, const void* b);

struct ListNode {
    ListNode* prev;
    ListNode* next;
    void* data;
    std::uint32_t size;  // block size, ENTRY_OWNED when the node owns the block
};

struct EngineList {
    ListNode* head;
    ListNode* tail;
    ListNode* current;
    std::int32_t count;
};

// ---- exported list walkers

// A new empty list; null when memory is short.
FERRIX_API EngineList* list_create();
// Frees every node, the owned blocks and the header.
FERRIX_API void list_destroy(EngineList* list);
// Make the first (last) node current; its data, or null for none or another size.
FERRIX_API void* list_first(EngineList* list, std::uint32_t size);
FERRIX_API void* list_last(EngineList* list, std::uint32_t size);
// One step; null when there was no current node or the step left the list (then no node is
// current).
FERRIX_API void* list_next(EngineList* list, std::uint32_t size);
FERRIX_API void* list_prev(EngineList* list, std::uint32_t size);
FERRIX_API void* list_current(EngineList* list, std::uint32_t size);
// The data before (after) the current node, without moving.
FERRIX_API void* list_peek_prev(EngineList* list, std::uint32_t size);
FERRIX_API void* list_peek_next(EngineList* list, std::uint32_t size);
// 1 for a null list or one without nodes.
FERRIX_API std::int16_t list_is_empty(EngineList* list);
FERRIX_API std::int32_t list_length(EngineList* list);

// ---- the engine's own list functions

void list_clear(EngineList* list);
// Link a node after (before) the current node, which becomes the new node. The ref form refers
// to the caller's block; the copy forms own a copy and answer its address. Null for a null block,
// size 0, no memory, or a list that is not empty but has no current node (unchanged).
void* list_insert_ref_after(EngineList* list, void* data, std::uint32_t size);
void* list_insert_copy_after(EngineList* list, const void* data, std::uint32_t size);
void* list_insert_copy_before(EngineList* list, const void* data, std::uint32_t size);
// Makes the tail current and links a copy after it.
void* list_append_copy(EngineList* list, const void* data, std::uint32_t size);
// A copy linked before the first node whose block is not less (new blocks come before equal
// ones); after the tail when there is none or a node of another size stops the walk.
void* list_insert_sorted_copy(EngineList* list, const void* data, std::uint32_t size, BlockCompare compare);
// 1, also for an empty list; 0 for a null list.
int list_remove_first(EngineList* list);
int list_remove_last(EngineList* list);
// 1, or 0 without a current node. The next node becomes current (the previous one for the tail).
int list_remove_current(EngineList* list);
// 1, or 0 when there is no such node.
int list_remove_prev(EngineList* list);
int list_remove_next(EngineList* list);
ListNode* list_node_at(EngineList* list, std::int32_t index);
// Exchanges the positions of two nodes; 1, or 0 for an index outside 0..count-1.
int list_swap_at(EngineList* list, std::int32_t a, std::int32_t b);
// Sorts the nodes (equal blocks in no particular order); the first node becomes current.
void list_sort(EngineList* list, BlockCompare compare);
// Moves every node of other to the end and frees other's header.
void list_concat(EngineList* list, EngineList* other);
void list_concat_sorted(EngineList* list, EngineList* other, BlockCompare compare);
// A new list with a copy of every block, in order; the new list owns every copy. Null on failure.
EngineList* list_duplicate(EngineList* list);

// ---- growable arrays

struct DArrayEntry {
    void* data;
    std::uint32_t size;  // block size, ENTRY_OWNED when the entry owns the block
};

struct DArray {
    std::int32_t current;   // -1 exactly when empty
    std::int32_t count;
    std::int32_t capacity;  // a multiple of 10, at least 10
    DArrayEntry** entries;
};

// Position codes.
inline constexpr std::int32_t DA_FIRST = -1;
inline constexpr std::int32_t DA_PREV = -2;
inline constexpr std::int32_t DA_CURRENT = -3;
inline constexpr std::int32_t DA_NEXT = -4;
inline constexpr std::int32_t DA_LAST = -5;

// Capacity 10 for 0, else n rounded up to a multiple of 10; null when memory is short.
DArray* darray_new(std::uint32_t expected);
int darray_free(DArray* array);
void darray_clear(DArray* array);
int darray_is_empty(DArray* array);
std::int32_t darray_count(DArray* array);
std::int32_t darray_current_index(DArray* array);
int darray_set_current(DArray* array, std::int32_t index);
// Moves the current index by a position code or to an index; that entry's data, or null (no
// move) for an empty array, an index not below the count, a step off either end.
void* darray_seek(DArray* array, std::int32_t position);
void* darray_peek_next(DArray* array);
void darray_swap(DArray* array, std::int32_t a, std::int32_t b);
// The entry's data (the copy's address when copied), null on failure. The first entry becomes
// current; otherwise the current index stays.
void* darray_append(DArray* array, void* data, std::uint32_t size, int copy);
// Position: an index, DA_CURRENT or DA_LAST (after). The new entry becomes current.
void* darray_insert_after(DArray* array, std::int32_t position, void* data, std::uint32_t size, int copy);
// Position: an index, DA_CURRENT or DA_FIRST (before). The new entry becomes current.
void* darray_insert_before(DArray* array, std::int32_t position, void* data, std::uint32_t size, int copy);
void* darray_insert_sorted(DArray* array, void* data, std::uint32_t size, BlockCompare compare, int copy);
// Removes the entry of a position code or index; 1, or 0 when there is none.
int darray_remove(DArray* array, std::int32_t position);
// Removes the entry at the index; the current index stays unless it would lie past the end.
int darray_remove_at(DArray* array, std::int32_t index);
void darray_sort(DArray* array, BlockCompare compare);
// Appends every entry of other (owned blocks copied again, references kept) and frees other; 1,
// or 0 when an append fails (other then keeps the entries not yet moved and is not freed).
int darray_move_all(DArray* array, DArray* other);
int darray_merge_sorted(DArray* array, DArray* other, BlockCompare compare);
// A new array owning a copy of every block, in order; null on failure.
DArray* darray_duplicate(DArray* array);

// ---- text helpers

// A copy of the text (free with std::free); null when memory is short.
char* text_dup(const char* text);
char* text_reverse(char* text);
char* text_lower(char* text);
char* text_upper(char* text);
// Hexadecimal digits after leading white space, up to the first other character; 0 for none.
std::uint32_t hex_to_int(const char* text);
// "first:second" as first << 16 plus second; without the colon the first number shifted and 0.
std::uint32_t hex_pair_to_int(const char* text);
// 1 when a begins (ends) with b, letters compared without regard to case; an empty b matches.
int text_starts_with_nocase(const char* a, const char* b);
int text_ends_with_nocase(const char* a, const char* b);
