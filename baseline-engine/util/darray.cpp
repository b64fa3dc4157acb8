/*
 * Keeps untyped memory blocks in two containers, a doubly linked list and a growable array of
 * entry pointers, and adds a few text helpers. An entry stores its block's size together with an
 * ownership flag, which decides whether removal frees the block or leaves it to the caller. Both
 * containers carry a current position that seeking, inserting and removing move, so calls depend
 * on the ones before them. List reads also compare the size asked for with the stored one and give
 * null on a mismatch. The array functions trace a null array as an error, while the list functions
 * quietly return.
 */
#include "baseline-engine/util/darray.h"

#include "baseline-engine/util/enginelog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace darray_impl {

const char kModule[] = "darray";
// Array capacity grows and shrinks by this many slots. darray_new rounds its first capacity to
// tens as well, so the two go together.
constexpr std::int32_t kStep = 10;

// Strips the ownership flag from a stored size, so an entry's size field can be passed on as a
// plain size.
std::uint32_t blockSize(std::uint32_t size) { return size & ENTRY_SIZE_MASK; }

// A size mismatch looks the same to the caller as the end of the list. The cursor has already
// moved by then, so a walk over mixed block sizes stops at the first block of another size.
void* match(const ListNode* node, std::uint32_t size)
{
    return node && blockSize(node->size) == blockSize(size) ? node->data : nullptr;
}

void freeNode(ListNode* node)
{
    if (node->size & ENTRY_OWNED) std::free(node->data);
    std::free(node);
}

void* copyBlock(const void* data, std::uint32_t size)
{
    const std::uint32_t n = blockSize(size);
    void* copy = std::malloc(n);
    if (copy) std::memcpy(copy, data, n);
    return copy;
}

// Links a node holding the block after (before) the current node; null when the list has nodes
// but no current one, or memory is short.
void* link(EngineList* list, void* data, std::uint32_t size, bool owned, bool after)
{
    // A walk that ran off the end leaves no current node, and inserting then fails until the
    // cursor is set again, for example by list_first. In an empty list the new node simply becomes
    // head and tail.
    if (list->head && !list->current) return nullptr;
    auto* node = static_cast<ListNode*>(std::calloc(1, sizeof(ListNode)));
    if (!node) return nullptr;
    node->data = data;
    node->size = blockSize(size) | (owned ? ENTRY_OWNED : 0);
    ListNode* at = list->current;
    if (!at) {
        list->head = list->tail = node;
    } else if (after) {
        node->prev = at;
        node->next = at->next;
        if (at->next) at->next->prev = node;
        else list->tail = node;
        at->next = node;
    } else {
        node->next = at;
        node->prev = at->prev;
        if (at->prev) at->prev->next = node;
        else list->head = node;
        at->prev = node;
    }
    list->current = node;
    ++list->count;
    return data;
}

void* linkCopy(EngineList* list, const void* data, std::uint32_t size, bool after)
{
    if (!list || !data || blockSize(size) == 0) return nullptr;
    // The same test as in link, made early so that no block is copied for an insertion that must
    // fail.
    if (list->head && !list->current) return nullptr;
    void* copy = copyBlock(data, size);
    if (!copy) return nullptr;
    if (!link(list, copy, size, true, after)) {
        // The copy has no node to own it when linking fails, so it is released here.
        std::free(copy);
        return nullptr;
    }
    return copy;
}

// Does not touch the cursor. A caller removing the current node must move current first, or it
// would point at freed memory.
void unlink(EngineList* list, ListNode* node)
{
    if (node->prev) node->prev->next = node->next;
    else list->head = node->next;
    if (node->next) node->next->prev = node->prev;
    else list->tail = node->prev;
    --list->count;
    freeNode(node);
}

std::vector<ListNode*> nodesOf(const EngineList* list)
{
    std::vector<ListNode*> nodes;
    nodes.reserve(static_cast<size_t>(std::max(list->count, 0)));
    for (ListNode* n = list->head; n; n = n->next) nodes.push_back(n);
    return nodes;
}

// Rebuilds the links, head and tail from the given order. Count and current are left alone, so the
// vector must hold exactly the nodes of the list.
void relink(EngineList* list, const std::vector<ListNode*>& nodes)
{
    ListNode* prev = nullptr;
    for (ListNode* n : nodes) {
        n->prev = prev;
        if (prev) prev->next = n;
        prev = n;
    }
    if (prev) prev->next = nullptr;
    list->head = nodes.empty() ? nullptr : nodes.front();
    list->tail = prev;
}

// ---- arrays

bool valid(const DArray* array, int line)
{
    if (array) return true;
    trace_error(kModule, line);
    return false;
}

// When realloc fails the old slots and capacity remain valid, so a failed growth loses nothing and
// a failed shrink can be ignored.
bool resize(DArray* array, std::int32_t capacity)
{
    void* slots = std::realloc(array->entries, static_cast<size_t>(capacity) * sizeof(DArrayEntry*));
    if (!slots) return false;
    array->entries = static_cast<DArrayEntry**>(slots);
    array->capacity = capacity;
    return true;
}

// Inserts a new entry at the index (0..count); the new entry becomes current when asked.
void* insertAt(DArray* array, std::int32_t index, void* data, std::uint32_t size, int copy, bool makeCurrent)
{
    if (!data) {
        trace_error(kModule, __LINE__);
        return nullptr;
    }
    // Growth comes before the entry is allocated. If a later allocation fails the array just has
    // spare slots, and its count and contents are unchanged.
    if (array->count == array->capacity) {
        if (array->capacity > INT32_MAX - kStep || !resize(array, array->capacity + kStep)) return nullptr;
    }
    auto* entry = static_cast<DArrayEntry*>(std::malloc(sizeof(DArrayEntry)));
    if (!entry) return nullptr;
    void* block = data;
    if (copy) {
        block = copyBlock(data, size);
        // malloc may return null for zero bytes, so a null copy counts as a failure just when
        // there was something to copy.
        if (!block && blockSize(size)) {
            std::free(entry);
            return nullptr;
        }
    }
    entry->data = block;
    entry->size = blockSize(size) | (copy ? ENTRY_OWNED : 0);
    std::memmove(array->entries + index + 1, array->entries + index,
                 static_cast<size_t>(array->count - index) * sizeof(DArrayEntry*));
    array->entries[index] = entry;
    ++array->count;
    if (makeCurrent) array->current = index;
    else if (array->current < 0) array->current = 0;
    return block;
}

void removeEntry(DArray* array, std::int32_t index)
{
    DArrayEntry* entry = array->entries[index];
    if (entry->size & ENTRY_OWNED) std::free(entry->data);
    std::free(entry);
    std::memmove(array->entries + index, array->entries + index + 1,
                 static_cast<size_t>(array->count - index - 1) * sizeof(DArrayEntry*));
    --array->count;
    // One step is given back once ten slots are free: with capacity 30, removing down to 20
    // entries shrinks it to 20. Capacity does not go below one step.
    if (array->capacity > kStep && array->capacity - array->count >= kStep) resize(array, array->capacity - kStep);
    if (array->count == 0) array->current = -1;
    else if (array->current >= array->count) array->current = array->count - 1;
}

// qsort passes no context to its callback, so the comparison is handed over here, per thread. A
// comparison must not call darray_sort itself, since the inner call would leave this null for the
// outer one.
thread_local BlockCompare sortCompare = nullptr;

int sortAdapter(const void* a, const void* b)
{
    // qsort hands over addresses of slots, and a slot holds a pointer to an entry, hence the extra
    // dereference before the blocks are compared.
    const DArrayEntry* ea = *static_cast<DArrayEntry* const*>(a);
    const DArrayEntry* eb = *static_cast<DArrayEntry* const*>(b);
    if (!ea || !eb || !ea->data || !eb->data) return 0;
    return sortCompare(ea->data, eb->data);
}

// The cast matters because tolower is undefined for negative values other than EOF, and plain char
// may be signed.
int lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace darray_impl

// ---- lists

EngineList* list_create() { return static_cast<EngineList*>(std::calloc(1, sizeof(EngineList))); }

void list_clear(EngineList* list)
{
    if (!list) return;
    for (ListNode* n = list->head; n;) {
        // The next pointer is read before the node that holds it is freed.
        ListNode* next = n->next;
        darray_impl::freeNode(n);
        n = next;
    }
    list->head = list->tail = list->current = nullptr;
    list->count = 0;
}

void list_destroy(EngineList* list)
{
    if (!list) return;
    list_clear(list);
    std::free(list);
}

// Stores the pointer itself without the ownership flag, so the block must outlive its node and
// stays the caller's to free.
void* list_insert_ref_after(EngineList* list, void* data, std::uint32_t size)
{
    if (!list || !data || darray_impl::blockSize(size) == 0) return nullptr;
    return darray_impl::link(list, data, size, false, true);
}

void* list_insert_copy_after(EngineList* list, const void* data, std::uint32_t size)
{
    return darray_impl::linkCopy(list, data, size, true);
}

void* list_insert_copy_before(EngineList* list, const void* data, std::uint32_t size)
{
    return darray_impl::linkCopy(list, data, size, false);
}

void* list_append_copy(EngineList* list, const void* data, std::uint32_t size)
{
    if (!list) return nullptr;
    // Moving to the tail first makes appending work even after a walk has run off the end. The new
    // node becomes current.
    list->current = list->tail;
    return darray_impl::linkCopy(list, data, size, true);
}

void* list_insert_sorted_copy(EngineList* list, const void* data, std::uint32_t size, BlockCompare compare)
{
    if (!list || !data || !compare || darray_impl::blockSize(size) == 0) return nullptr;
    void* copy = darray_impl::copyBlock(data, size);
    if (!copy) return nullptr;
    // Walks to the first block not less than the new one and inserts before it, so an equal block
    // ends up after the newcomer: 5 into 3, 5, 7 goes ahead of the old 5. Without such a block the
    // cursor is null, and it is put on the tail to append.
    void* at = list_first(list, size);
    while (at && compare(copy, at) > 0) at = list_next(list, size);
    bool after = false;
    if (!at) {
        list->current = list->tail;
        after = true;
    }
    if (!darray_impl::link(list, copy, size, true, after)) {
        std::free(copy);
        return nullptr;
    }
    return copy;
}

void* list_first(EngineList* list, std::uint32_t size)
{
    if (!list) return nullptr;
    list->current = list->head;
    return darray_impl::match(list->current, size);
}

void* list_last(EngineList* list, std::uint32_t size)
{
    if (!list) return nullptr;
    list->current = list->tail;
    return darray_impl::match(list->current, size);
}

void* list_next(EngineList* list, std::uint32_t size)
{
    // Once past the end the cursor stays null, and a further call does not wrap round to the head.
    if (!list || !list->current) return nullptr;
    list->current = list->current->next;
    return darray_impl::match(list->current, size);
}

void* list_prev(EngineList* list, std::uint32_t size)
{
    if (!list || !list->current) return nullptr;
    list->current = list->current->prev;
    return darray_impl::match(list->current, size);
}

void* list_current(EngineList* list, std::uint32_t size)
{
    return list ? darray_impl::match(list->current, size) : nullptr;
}

void* list_peek_prev(EngineList* list, std::uint32_t size)
{
    return list && list->current ? darray_impl::match(list->current->prev, size) : nullptr;
}

void* list_peek_next(EngineList* list, std::uint32_t size)
{
    return list && list->current ? darray_impl::match(list->current->next, size) : nullptr;
}

std::int16_t list_is_empty(EngineList* list) { return !list || !list->head || !list->tail ? 1 : 0; }

std::int32_t list_length(EngineList* list) { return list ? list->count : 0; }

// Returns 1 for an empty list too; 0 means a null list. A loop that empties a list must therefore
// test list_is_empty and not this result.
int list_remove_first(EngineList* list)
{
    if (!list) return 0;
    if (ListNode* n = list->head) {
        if (list->current == n) list->current = n->next;
        darray_impl::unlink(list, n);
    }
    return 1;
}

int list_remove_last(EngineList* list)
{
    if (!list) return 0;
    if (ListNode* n = list->tail) {
        if (list->current == n) list->current = n->prev;
        darray_impl::unlink(list, n);
    }
    return 1;
}

int list_remove_current(EngineList* list)
{
    if (!list || !list->current) return 0;
    ListNode* n = list->current;
    // The cursor goes to the following node, or to the previous one when the tail is removed. A
    // loop removing while it walks must not step again after a removal.
    list->current = n->next ? n->next : n->prev;
    darray_impl::unlink(list, n);
    return 1;
}

int list_remove_prev(EngineList* list)
{
    if (!list || !list->current || !list->current->prev) return 0;
    darray_impl::unlink(list, list->current->prev);
    return 1;
}

int list_remove_next(EngineList* list)
{
    if (!list || !list->current || !list->current->next) return 0;
    darray_impl::unlink(list, list->current->next);
    return 1;
}

ListNode* list_node_at(EngineList* list, std::int32_t index)
{
    if (!list || index < 0 || index >= list->count) return nullptr;
    ListNode* n = list->head;
    for (std::int32_t k = 0; k < index && n; ++k) n = n->next;
    return n;
}

// The nodes trade places and keep their blocks, so block addresses stay valid and the cursor
// follows its node to the new position.
int list_swap_at(EngineList* list, std::int32_t a, std::int32_t b)
{
    if (!list || a < 0 || b < 0 || a >= list->count || b >= list->count) return 0;
    if (a == b) return 1;
    std::vector<ListNode*> nodes = darray_impl::nodesOf(list);
    std::swap(nodes[static_cast<size_t>(a)], nodes[static_cast<size_t>(b)]);
    darray_impl::relink(list, nodes);
    return 1;
}

void list_sort(EngineList* list, BlockCompare compare)
{
    if (!list || !compare) return;
    std::vector<ListNode*> nodes = darray_impl::nodesOf(list);
    // An introspective quicksort of the node chain: nodes change places, blocks stay in them.
    std::sort(nodes.begin(), nodes.end(), [compare](const ListNode* a, const ListNode* b) {
        return compare(a->data, b->data) < 0;
    });
    darray_impl::relink(list, nodes);
    list->current = list->head;
}

// Takes over the nodes of the other list without copying, then frees its header, so the other
// pointer must not be used afterwards. Joining a list to itself does nothing. The cursor is kept
// unless the list was empty, in which case it goes to the first node taken over.
void list_concat(EngineList* list, EngineList* other)
{
    if (!list || !other || list == other) return;
    if (other->head) {
        const bool wasEmpty = !list->head;
        if (list->tail) {
            list->tail->next = other->head;
            other->head->prev = list->tail;
        } else {
            list->head = other->head;
        }
        list->tail = other->tail;
        list->count += other->count;
        if (wasEmpty) list->current = other->head;
    }
    std::free(other);
}

void list_concat_sorted(EngineList* list, EngineList* other, BlockCompare compare)
{
    list_concat(list, other);
    list_sort(list, compare);
}

// Blocks held by reference become owned copies, so the duplicate does not depend on the source's
// memory. The source's cursor is not moved, and the duplicate's ends on its last node.
EngineList* list_duplicate(EngineList* list)
{
    if (!list) return nullptr;
    EngineList* copy = list_create();
    if (!copy) return nullptr;
    for (ListNode* n = list->head; n; n = n->next) {
        if (!list_append_copy(copy, n->data, n->size)) {
            list_destroy(copy);
            return nullptr;
        }
    }
    return copy;
}

// ---- arrays

DArray* darray_new(std::uint32_t expected)
{
    // Rounds up to tens, so 0 and 1 give 10 and 11 gives 20. The 64-bit sum cannot wrap for a
    // large request, which the next line then refuses.
    std::uint64_t capacity = expected == 0 ? 10 : (static_cast<std::uint64_t>(expected) + 9) / 10 * 10;
    if (capacity > static_cast<std::uint64_t>(INT32_MAX) / sizeof(DArrayEntry*)) return nullptr;
    auto* array = static_cast<DArray*>(std::calloc(1, sizeof(DArray)));
    if (!array) return nullptr;
    array->current = -1;
    if (!darray_impl::resize(array, static_cast<std::int32_t>(capacity))) {
        std::free(array);
        return nullptr;
    }
    return array;
}

int darray_free(DArray* array)
{
    if (!darray_impl::valid(array, __LINE__)) return -1;
    for (std::int32_t k = 0; k < array->count; ++k) {
        if (array->entries[k]->size & ENTRY_OWNED) std::free(array->entries[k]->data);
        std::free(array->entries[k]);
    }
    std::free(array->entries);
    std::free(array);
    return 0;
}

// Removes from the back so that no slots have to be shifted. The array stays usable, with its
// capacity reduced on the way.
void darray_clear(DArray* array)
{
    if (!darray_impl::valid(array, __LINE__)) return;
    while (array->count > 0) darray_impl::removeEntry(array, array->count - 1);
}

int darray_is_empty(DArray* array)
{
    if (!darray_impl::valid(array, __LINE__)) return 1;
    return array->count == 0 ? 1 : 0;
}

std::int32_t darray_count(DArray* array) { return darray_impl::valid(array, __LINE__) ? array->count : -1; }

std::int32_t darray_current_index(DArray* array) { return darray_impl::valid(array, __LINE__) ? array->current : -1; }

int darray_set_current(DArray* array, std::int32_t index)
{
    if (!darray_impl::valid(array, __LINE__)) return 0;
    if (index < 0 || index >= array->count) {
        trace_error(darray_impl::kModule, __LINE__);
        return 0;
    }
    array->current = index;
    return 1;
}

// Position is a DA_ code or a plain index. A step past either end returns null and leaves current
// where it was, unlike the list walk, which loses its cursor.
void* darray_seek(DArray* array, std::int32_t position)
{
    if (!darray_impl::valid(array, __LINE__) || array->count == 0) return nullptr;
    std::int32_t at;
    switch (position) {
    case DA_FIRST: at = 0; break;
    case DA_PREV: at = array->current - 1; break;
    case DA_CURRENT: at = array->current; break;
    case DA_NEXT: at = array->current + 1; break;
    case DA_LAST: at = array->count - 1; break;
    default:
        if (position < DA_LAST) {
            trace_error(darray_impl::kModule, __LINE__);
            return nullptr;
        }
        at = position;
    }
    if (at < 0 || at >= array->count) return nullptr;
    array->current = at;
    return array->entries[at]->data;
}

void* darray_peek_next(DArray* array)
{
    if (!darray_impl::valid(array, __LINE__)) return nullptr;
    const std::int32_t at = array->current + 1;
    return array->current >= 0 && at < array->count ? array->entries[at]->data : nullptr;
}

void darray_swap(DArray* array, std::int32_t a, std::int32_t b)
{
    if (!darray_impl::valid(array, __LINE__)) return;
    if (a < 0 || b < 0 || a >= array->count || b >= array->count) {
        trace_error(darray_impl::kModule, __LINE__);
        return;
    }
    std::swap(array->entries[a], array->entries[b]);
}

// Leaves current alone except when the array was empty. The insert functions below make the new
// entry current.
void* darray_append(DArray* array, void* data, std::uint32_t size, int copy)
{
    if (!darray_impl::valid(array, __LINE__)) return nullptr;
    return darray_impl::insertAt(array, array->count, data, size, copy, false);
}

void* darray_insert_after(DArray* array, std::int32_t position, void* data, std::uint32_t size, int copy)
{
    if (!darray_impl::valid(array, __LINE__)) return nullptr;
    std::int32_t at;
    // An empty array has current -1, so inserting at the current position is taken as index 0.
    if (position == DA_CURRENT) at = array->count == 0 ? 0 : array->current + 1;
    else if (position == DA_LAST) at = array->count;
    else if (position >= 0 && position < array->count) at = position + 1;
    else {
        trace_error(darray_impl::kModule, __LINE__);
        return nullptr;
    }
    return darray_impl::insertAt(array, at, data, size, copy, true);
}

void* darray_insert_before(DArray* array, std::int32_t position, void* data, std::uint32_t size, int copy)
{
    if (!darray_impl::valid(array, __LINE__)) return nullptr;
    std::int32_t at;
    if (position == DA_CURRENT) at = array->count == 0 ? 0 : array->current;
    else if (position == DA_FIRST && array->count > 0) at = 0;
    else if (position >= 0 && position < array->count) at = position;
    else {
        trace_error(darray_impl::kModule, __LINE__);
        return nullptr;
    }
    return darray_impl::insertAt(array, at, data, size, copy, true);
}

void* darray_insert_sorted(DArray* array, void* data, std::uint32_t size, BlockCompare compare, int copy)
{
    if (!darray_impl::valid(array, __LINE__)) return nullptr;
    if (!compare || !data) {
        trace_error(darray_impl::kModule, __LINE__);
        return nullptr;
    }
    void* at = darray_seek(array, DA_FIRST);
    // A seek past the end leaves current on the last entry, so current cannot tell "before the
    // last" from "after the last". This flag does, and an empty array sets it from the start.
    bool ended = at == nullptr;
    while (at && compare(data, at) > 0) {
        at = darray_seek(array, DA_NEXT);
        if (!at) ended = true;
    }
    if (ended) return darray_impl::insertAt(array, array->count, data, size, copy, true);
    return darray_impl::insertAt(array, array->current, data, size, copy, true);
}

int darray_remove(DArray* array, std::int32_t position)
{
    if (!darray_impl::valid(array, __LINE__) || array->count == 0) return 0;
    std::int32_t at;
    // Removing an entry below current lowers the index by one, so it stays on the same entry: with
    // three entries and current 2, DA_FIRST leaves current at 1.
    std::int32_t current = array->current;
    switch (position) {
    case DA_FIRST:
        at = 0;
        if (current > 0) --current;
        break;
    case DA_PREV:
        if (current <= 0) return 0;
        at = current - 1;
        --current;
        break;
    case DA_CURRENT: at = current; break;
    case DA_NEXT:
        if (current + 1 >= array->count) return 0;
        at = current + 1;
        break;
    case DA_LAST: at = array->count - 1; break;
    default:
        if (position < DA_LAST || position >= array->count) {
            trace_error(darray_impl::kModule, __LINE__);
            return 0;
        }
        at = position;
        if (at < current) --current;
    }
    // Set before the removal, because removeEntry limits current to the new count.
    array->current = current;
    darray_impl::removeEntry(array, at);
    return 1;
}

// Unlike darray_remove this does not adjust current for an earlier index: its number stays,
// limited to the new count, so it then denotes the following entry.
int darray_remove_at(DArray* array, std::int32_t index)
{
    if (!darray_impl::valid(array, __LINE__)) return 0;
    if (index < 0 || index >= array->count) {
        trace_error(darray_impl::kModule, __LINE__);
        return 0;
    }
    darray_impl::removeEntry(array, index);
    return 1;
}

// The current index keeps its number and so may denote another entry afterwards. Equal entries may
// come out in either order.
void darray_sort(DArray* array, BlockCompare compare)
{
    if (!darray_impl::valid(array, __LINE__) || !compare || array->count < 2) return;
    darray_impl::sortCompare = compare;
    std::qsort(array->entries, static_cast<size_t>(array->count), sizeof(DArrayEntry*), darray_impl::sortAdapter);
    darray_impl::sortCompare = nullptr;
}

int darray_move_all(DArray* array, DArray* other)
{
    if (!darray_impl::valid(array, __LINE__) || !darray_impl::valid(other, __LINE__)) return 0;
    if (array == other) return 0;
    // Owned blocks are copied and their originals freed, so pointers to them become invalid, while
    // referenced blocks keep their address. If an append fails, what was moved stays in the first
    // array and the rest in the other, which is freed just on success.
    while (other->count > 0) {
        DArrayEntry* e = other->entries[0];
        const bool owned = (e->size & ENTRY_OWNED) != 0;
        if (!darray_append(array, e->data, e->size, owned ? 1 : 0)) return 0;
        darray_impl::removeEntry(other, 0);
    }
    darray_free(other);
    return 1;
}

int darray_merge_sorted(DArray* array, DArray* other, BlockCompare compare)
{
    if (!darray_move_all(array, other)) return 0;
    darray_sort(array, compare);
    return 1;
}

DArray* darray_duplicate(DArray* array)
{
    if (!darray_impl::valid(array, __LINE__)) return nullptr;
    DArray* copy = darray_new(static_cast<std::uint32_t>(array->count));
    if (!copy) return nullptr;
    for (std::int32_t k = 0; k < array->count; ++k) {
        // Copies the block even where the source holds a reference, so the duplicate owns its
        // data.
        if (!darray_append(copy, array->entries[k]->data, array->entries[k]->size, 1)) {
            darray_free(copy);
            return nullptr;
        }
    }
    copy->current = array->current;
    return copy;
}

// ---- text helpers

char* text_dup(const char* text)
{
    if (!text) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

char* text_reverse(char* text)
{
    if (text) std::reverse(text, text + std::strlen(text));
    return text;
}

char* text_lower(char* text)
{
    if (!text) return nullptr;
    for (char* p = text; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return text;
}

char* text_upper(char* text)
{
    if (!text) return nullptr;
    for (char* p = text; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return text;
}

// Skips leading white space and stops at the first character that is not a hex digit, so "1F"
// gives 31 and "0x10" gives 0. Beyond eight digits the low 32 bits remain.
std::uint32_t hex_to_int(const char* text)
{
    if (!text) return 0;
    while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
    std::uint32_t value = 0;
    for (int d; (d = darray_impl::hexDigit(*text)) >= 0; ++text) value = value * 16u + static_cast<std::uint32_t>(d);
    return value;
}

// Joins two hex numbers as high and low halves: "1:2" gives 65538. Without a colon the low half is
// 0. The halves are added, so a second number above FFFF carries into the first.
std::uint32_t hex_pair_to_int(const char* text)
{
    if (!text) return 0;
    const std::uint32_t first = hex_to_int(text);
    const char* colon = std::strchr(text, ':');
    const std::uint32_t second = colon ? hex_to_int(colon + 1) : 0;
    return (first << 16) + second;
}

// Tests whether a begins with b. An empty b matches, and an a that ends early does not.
int text_starts_with_nocase(const char* a, const char* b)
{
    if (!a || !b) return 0;
    for (; *b; ++a, ++b)
        if (!*a || darray_impl::lower(*a) != darray_impl::lower(*b)) return 0;
    return 1;
}

int text_ends_with_nocase(const char* a, const char* b)
{
    if (!a || !b) return 0;
    const size_t la = std::strlen(a), lb = std::strlen(b);
    if (lb > la) return 0;
    // Compares backwards from the last characters. The length test above keeps la - k from going
    // below zero.
    for (size_t k = 1; k <= lb; ++k)
        if (darray_impl::lower(a[la - k]) != darray_impl::lower(b[lb - k])) return 0;
    return 1;
}
