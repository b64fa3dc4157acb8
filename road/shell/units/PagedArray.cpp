#include "road/shell/units/PagedArray.h"

#include "road/shell/units/RunTime.h"
#include "road/shell/units/SysDat.h"

#include "platform/win/Registry.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// The pages of a small array are made one by one; those of an array of more than 64 pages lie in
// blocks of 64 (2 MiB, so aligned) that the system may keep as one large page each, so that walks
// over a big array's elements need fewer address translations, and its elements lie side by side.
constexpr std::size_t PagesPerBlock = 64;
constexpr std::size_t BlockBytes = PagesPerBlock * PagedArrayPageSize;

struct FreeBytes {
    void operator()(std::uint8_t* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<std::uint8_t[], FreeBytes>;

struct Slot {
    bool inUse = false;
    std::uint64_t stamp = 0;
    int elementSize = 0;
    std::uint8_t fillByte = 0;
    bool fillOn = false;
    int highestIndex = -1;
    std::string tag;
    // A stamp that changes whenever the list of pages may have moved (a page list given out is
    // current while it holds).
    std::uint64_t layout = 0;
    // Each page made, or null; the memory is owned by smallPages and blocks.
    std::vector<std::uint8_t*> pages;
    std::vector<Bytes> smallPages;
    std::vector<Bytes> blocks;
};

struct Slots {
    Slot slot[PagedArraySlots + 1];  // slot 0 is never used
};

[[gnu::always_inline]] inline Slots& Table()
{
    static Slots table;
    return table;
}

// Stamps never repeat over the run, so that a stamp names one state of one array.
std::uint64_t lastStamp = 0;
std::uint64_t NextStamp() { return ++lastStamp; }

// The last layout stamp given to any array.
std::uint64_t layoutEpoch = 0;

// A new layout stamp for the array: its page list may have moved.
void Relayout(Slot& s) { layoutEpoch = s.layout = NextStamp(); }

[[gnu::noinline]] [[noreturn]] void NoArray(TPagedArrayHandle handle)
{
    FatalError("Paged array: the handle " + std::to_string(handle) + " names no array");
}

[[gnu::always_inline]] inline Slot& Used(TPagedArrayHandle handle)
{
    if (handle < 1 || handle > PagedArraySlots || !Table().slot[handle].inUse)
        NoArray(handle);
    return Table().slot[handle];
}

std::uint8_t* Block(Slot& s, std::size_t b)
{
    if (s.blocks.size() <= b)
        s.blocks.resize(b + 1);
    if (!s.blocks[b]) {
        s.blocks[b].reset(static_cast<std::uint8_t*>(std::aligned_alloc(BlockBytes, BlockBytes)));
        if (!s.blocks[b])
            throw std::bad_alloc();
        madvise(s.blocks[b].get(), BlockBytes, MADV_HUGEPAGE);
    }
    return s.blocks[b].get();
}

// Once an array reaches beyond its first block, the pages made one by one move into one (an
// element's bytes move only as the array grows).
void MoveIntoFirstBlock(Slot& s)
{
    if (s.pages.size() <= PagesPerBlock || (!s.blocks.empty() && s.blocks[0]))
        return;
    std::uint8_t* block = Block(s, 0);
    for (std::size_t page = 0; page < PagesPerBlock; ++page)
        if (s.pages[page]) {
            std::memcpy(block + page * PagedArrayPageSize, s.pages[page], PagedArrayPageSize);
            s.pages[page] = block + page * PagedArrayPageSize;
        }
    s.smallPages.clear();
    Relayout(s);
}

std::uint8_t* MakePage(Slot& s, std::size_t page)
{
    std::uint8_t* p = nullptr;
    MoveIntoFirstBlock(s);
    if (page < PagesPerBlock && (s.blocks.empty() || !s.blocks[0])) {
        s.smallPages.emplace_back(static_cast<std::uint8_t*>(std::malloc(PagedArrayPageSize)));
        p = s.smallPages.back().get();
        if (!p)
            throw std::bad_alloc();
    } else
        p = Block(s, page / PagesPerBlock) + (page % PagesPerBlock) * PagedArrayPageSize;
    std::memset(p, s.fillOn ? s.fillByte : 0, PagedArrayPageSize);
    s.pages[page] = p;
    return p;
}

void Grow(Slot& s, int index)
{
    long long high = static_cast<long long>(std::trunc(s.highestIndex * 1.5)) + 1;
    if (high < index)
        high = index;
    if (high > 2147483647LL)
        high = 2147483647LL;
    const long long count = (high + 1) * s.elementSize / PagedArrayPageSize + 1;
    s.pages.resize(static_cast<size_t>(count));
    s.highestIndex = static_cast<int>(high);
    Relayout(s);
    MoveIntoFirstBlock(s);
}

// The bytes of element index, page by page: each page is made on first touch.
template <typename Copy>
void Access(TPagedArrayHandle handle, int index, Copy copy)
{
    Slot& s = Used(handle);
    if (index < 0)
        RunError(76);
    const long long offset = static_cast<long long>(index) * s.elementSize;
    // The message is made only for a failing check: this runs for every element read or written.
    if (offset + s.elementSize > 2147483648LL)
        Assert(false, "Paged array: element offset beyond 2^31 in " + s.tag);
    if (index > s.highestIndex)
        Grow(s, index);
    long long page = offset / PagedArrayPageSize;
    int within = static_cast<int>(offset % PagedArrayPageSize);
    int done = 0;
    while (done < s.elementSize) {
        if (page >= static_cast<long long>(s.pages.size()))
            s.pages.resize(static_cast<size_t>(page + 1)), Relayout(s);
        std::uint8_t* p = s.pages[static_cast<size_t>(page)];
        if (!p)
            p = MakePage(s, static_cast<size_t>(page));
        const int n = std::min(PagedArrayPageSize - within, s.elementSize - done);
        copy(p + within, done, n);
        done += n;
        within = 0;
        ++page;
    }
}

}  // namespace

bool PagedArrayCreate(TPagedArrayHandle& handle, int highestIndex, int elementSize, const std::string& tag)
{
    if (highestIndex < 0 || elementSize < 1 || elementSize > 65535)
        return false;
    for (int i = 1; i <= PagedArraySlots; ++i) {
        Slot& s = Table().slot[i];
        if (s.inUse)
            continue;
        s = Slot();
        s.elementSize = elementSize;
        s.highestIndex = highestIndex;
        s.tag = tag.substr(0, 10);
        const double count = std::trunc((static_cast<double>(highestIndex + 1) * elementSize - 1) / PagedArrayPageSize) + 1;
        s.pages.resize(static_cast<size_t>(count));
        s.inUse = true;
        s.stamp = NextStamp();
        Relayout(s);
        handle = static_cast<TPagedArrayHandle>(i);
        return true;
    }
    handle = 0;
    return false;
}

void PagedArrayPut(TPagedArrayHandle handle, int index, const void* buffer)
{
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    Access(handle, index, [in](std::uint8_t* page, int done, int n) { std::memcpy(page, in + done, n); });
    Used(handle).stamp = NextStamp();
}

void PagedArrayGet(TPagedArrayHandle handle, int index, void* buffer)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    Access(handle, index, [out](std::uint8_t* page, int done, int n) { std::memcpy(out + done, page, n); });
}

void PagedArrayPrefetch(TPagedArrayHandle handle, int index)
{
    if (handle < 1 || handle > PagedArraySlots || index < 0)
        return;
    const Slot& s = Table().slot[handle];
    if (!s.inUse || index > s.highestIndex)
        return;
    const long long offset = static_cast<long long>(index) * s.elementSize;
    const auto page = static_cast<std::size_t>(offset / PagedArrayPageSize);
    if (page >= s.pages.size() || !s.pages[page])
        return;
    // Every cache line of the element in its first page (a record of 89 bytes may touch three);
    // the part of an element in the next page is left to the read.
    constexpr int Line = 64;
    const int within = static_cast<int>(offset % PagedArrayPageSize);
    const int end = std::min(within + s.elementSize, PagedArrayPageSize);
    const std::uint8_t* base = s.pages[page];
    for (int at = within & ~(Line - 1); at < end; at += Line)
        __builtin_prefetch(base + at, 1);
}

std::uint8_t* PagedArrayElement(TPagedArrayHandle handle, int index)
{
    if (handle < 1 || handle > PagedArraySlots || index < 0)
        return nullptr;
    Slot& s = Table().slot[handle];
    if (!s.inUse || index > s.highestIndex)
        return nullptr;
    const long long offset = static_cast<long long>(index) * s.elementSize;
    const auto page = static_cast<std::size_t>(offset / PagedArrayPageSize);
    const int within = static_cast<int>(offset % PagedArrayPageSize);
    if (page >= s.pages.size() || !s.pages[page] || within + s.elementSize > PagedArrayPageSize)
        return nullptr;
    return s.pages[page] + within;
}

TPagedArrayPages PagedArrayPages(TPagedArrayHandle handle)
{
    if (!PagedArrayInUse(handle))
        return {};
    Slot& s = Table().slot[handle];
    return {s.pages.data(), s.pages.size(), s.elementSize, s.highestIndex, &s.layout, s.layout, &s.stamp, &lastStamp};
}

void PagedArrayTouch(TPagedArrayHandle handle) { Used(handle).stamp = NextStamp(); }

const std::uint64_t* PagedArrayLayoutEpoch() { return &layoutEpoch; }

void PagedArrayFree(TPagedArrayHandle& handle)
{
    if (handle == 0 || handle == 255)
        return;
    if (handle <= PagedArraySlots)
        Table().slot[handle] = Slot(), Relayout(Table().slot[handle]);
    handle = 0;
}

void PagedArraySetFill(TPagedArrayHandle handle, bool fillOn, std::uint8_t fillByte)
{
    Slot& s = Used(handle);
    s.fillOn = fillOn;
    s.fillByte = fillByte;
}

void PagedArrayResetAll()
{
    for (Slot& s : Table().slot)
        s.inUse = false, Relayout(s);
}

bool PagedArrayInUse(TPagedArrayHandle handle)
{
    return handle >= 1 && handle <= PagedArraySlots && Table().slot[handle].inUse;
}

int PagedArrayPageCount(TPagedArrayHandle handle) { return static_cast<int>(Used(handle).pages.size()); }
int PagedArrayHighestIndex(TPagedArrayHandle handle) { return Used(handle).highestIndex; }
std::uint64_t PagedArrayStamp(TPagedArrayHandle handle)
{
    return PagedArrayInUse(handle) ? Table().slot[handle].stamp : 0;
}
int PagedArrayPagesMade(TPagedArrayHandle handle)
{
    const Slot& s = Used(handle);
    return static_cast<int>(std::count_if(s.pages.begin(), s.pages.end(), [](const auto& p) { return p != nullptr; }));
}
std::string PagedArrayTag(TPagedArrayHandle handle) { return Used(handle).tag; }

std::string PagedArrayLeakReportPath()
{
    return (std::filesystem::path(win::RegistryStore::folder()) / "vesqor" / "BAs.RPT").string();
}

bool PagedArrayWriteLeakReport()
{
    HKEY key = nullptr;
    const std::string path = std::string(VesqorProductKey) + "\\Debug";
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, value = 0, size = sizeof value;
    const bool active = RegQueryValueEx(key, "BAactive", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                            ERROR_SUCCESS &&
                        type == REG_DWORD && value == 1;
    RegCloseKey(key);
    if (!active)
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(PagedArrayLeakReportPath()).parent_path(), ec);
    std::ofstream out(PagedArrayLeakReportPath(), std::ios::app | std::ios::binary);
    if (!out)
        return false;
    out << "============================" << DateStamp() << "============================\r\n";
    for (int i = 1; i <= PagedArraySlots; ++i)
        if (Table().slot[i].inUse)
            out << Table().slot[i].tag << "\r\n";
    out.close();
    return !out.fail();
}


