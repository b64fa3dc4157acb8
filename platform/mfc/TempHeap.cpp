// The temporary string heap, LoadStr and LoadStringFromDll.
#include "platform/mfc/TempHeap.h"

#include "platform/mfc/ResourceStrings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Keeps a singly linked list of malloc blocks, newest first, behind one function-local state. Each
// block starts with this header and the caller's bytes follow it. Allocation pushes at the head,
// so releasing means freeing from the head down to the mark or to the end. LoadStr and
// TempHeapCopy hand out such blocks.
struct TempHeapBlock {
    TempHeapBlock* next;
};

struct TempHeapState {
    TempHeapBlock* head = nullptr;
    TempHeapBlock* mark = nullptr;
    unsigned count = 0;
    ~TempHeapState() { ReleaseTempHeap(); }
};

TempHeapState& TempHeap()
{
    static TempHeapState state;
    return state;
}

void TempHeapFreeTo(TempHeapBlock* stop)
{
    TempHeapState& h = TempHeap();
    while (h.head && h.head != stop) {
        // The link lies inside the block, so it is read before the block is freed.
        TempHeapBlock* next = h.head->next;
        std::free(h.head);
        h.head = next;
        --h.count;
    }
}

}  // namespace

const char* TempHeapCopy(const char* text, size_t length)
{
    char* block = static_cast<char*>(AllocateTempHeapBlock(static_cast<unsigned>(length + 1)));
    std::memcpy(block, text, length);
    block[length] = '\0';
    return block;
}

void* AllocateTempHeapBlock(unsigned n)
{
    void* raw = std::malloc(sizeof(TempHeapBlock) + n);
    if (!raw) throw std::bad_alloc();
    TempHeapState& h = TempHeap();
    auto* block = static_cast<TempHeapBlock*>(raw);
    block->next = h.head;
    h.head = block;
    ++h.count;
    // Callers get the address just behind the header and must not pass it to free.
    return block + 1;
}

// Marking an empty heap stores null, and the release then frees every block, which is the same
// result.
void MarkTempHeap() { TempHeap().mark = TempHeap().head; }

void ReleaseTempHeapMark()
{
    TempHeapState& h = TempHeap();
    TempHeapFreeTo(h.mark);
    h.mark = nullptr;
}

void ReleaseTempHeap()
{
    TempHeapFreeTo(nullptr);
    TempHeap().mark = nullptr;
}

unsigned TempHeapBlockCount() { return TempHeap().count; }

const char* LoadStr(unsigned id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return TempHeapCopy(text.GetString(), static_cast<size_t>(text.GetLength()));
}

int LoadStringFromDll(const tStringTable* module, unsigned id, CString& text)
{
    const std::string* source = module ? module->Find(id) : nullptr;
    // Load into a growing buffer until the text fits with room to spare, as a load that may cut
    // the text must be repeated with more room.
    int size = 256;
    int loaded = 0;
    do {
        size += 256;
        char* buf = text.GetBuffer(size - 1);
        loaded = 0;
        if (source) {
            loaded = static_cast<int>(std::min<size_t>(source->size(), static_cast<size_t>(size - 1)));
            std::memcpy(buf, source->data(), static_cast<size_t>(loaded));
        }
        // With a 600 character text the first pass loads 511, which exceeds 509; the second has
        // size 768 and loads all 600.
        buf[loaded] = '\0';
    } while (loaded > size - 3);
    text.ReleaseBuffer(loaded);
    return loaded > 0 ? 1 : 0;
}
