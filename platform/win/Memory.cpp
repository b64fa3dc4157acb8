// Global memory blocks.
#include "platform/win/Memory.h"

#include "platform/win/WinBase.h"

#include <mutex>
#include <unordered_set>
#include <vector>

struct GlobalBlock {
    std::vector<unsigned char> bytes;
    int locks = 0;
};

namespace {

struct MemTable {
    std::mutex mutex;
    std::unordered_set<GlobalBlock*> live;
};

MemTable& memTable()
{
    static MemTable* t = new MemTable; // never destroyed: blocks may be freed during exit
    return *t;
}

} // namespace

HGLOBAL GlobalAlloc(UINT, size_t size)
{
    if (size > (size_t{1} << 31)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* b = new GlobalBlock;
    b->bytes.assign(size ? size : 1, 0);
    if (!size)
        b->bytes.clear();
    MemTable& t = memTable();
    std::lock_guard lock(t.mutex);
    t.live.insert(b);
    return b;
}

void* GlobalLock(HGLOBAL block)
{
    MemTable& t = memTable();
    std::lock_guard lock(t.mutex);
    if (!t.live.count(block)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    static unsigned char empty = 0;
    return block->bytes.empty() ? &empty : block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block)
{
    MemTable& t = memTable();
    std::lock_guard lock(t.mutex);
    if (!t.live.count(block)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (block->locks > 0)
        --block->locks;
    SetLastError(NO_ERROR);
    return block->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL block)
{
    MemTable& t = memTable();
    std::lock_guard lock(t.mutex);
    if (!t.live.count(block)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return block->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    MemTable& t = memTable();
    std::lock_guard lock(t.mutex);
    if (!t.live.erase(block)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return block;
    }
    delete block;
    return nullptr;
}

namespace win {

bool isGlobalBlock(HGLOBAL block)
{
    MemTable& t = memTable();
    std::lock_guard lock(t.mutex);
    return t.live.count(block) != 0;
}

} // namespace win
