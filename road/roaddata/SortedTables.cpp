#include "road/roaddata/SortedTables.h"

#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"

#include "platform/win/CodePage.h"

#include <cstring>
#include <strings.h>

namespace {

#pragma pack(push, 1)
struct TStNameEntry {
    std::uint8_t name[21];
    double offset, level;
};
struct TStNumberEntry {
    std::int32_t key;
    std::uint8_t content[43];
};
#pragma pack(pop)
static_assert(sizeof(TStNameEntry) == 37 && sizeof(TStNumberEntry) == 47);

// The counts of the tables by handle.
int& StNameCount(TPagedArrayHandle h)
{
    static int counts[256] = {};
    return counts[h];
}
int& StNumberCount(TPagedArrayHandle h)
{
    static int counts[256] = {};
    return counts[h];
}

std::string StName(const TStNameEntry& e) { return std::string(reinterpret_cast<const char*>(e.name + 1), e.name[0] < 20 ? e.name[0] : 20); }

// The locale's compare without regard to case; equal names compare 0.
int StCompare(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()); }

// The binary search of the tables over 1..count: found, or the insertion point.
template <typename Cmp> bool StSearch(int count, const Cmp& cmp, int& index)
{
    if (count <= 0) {
        index = 1;
        return false;
    }
    int step = (count + 1) / 2;
    index = step;
    bool found = false;
    while (step > 0 && !found) {
        const int c = cmp(index);
        if (c < 0) index += step;
        else if (c == 0) found = true;
        else index -= step;
        if (index < 1) index = 1;
        if (index > count) index = count;
        step = step < 2 ? 0 : (step + 1) / 2;
    }
    const int c = cmp(index);
    if (c < 0) {
        ++index;
        return false;
    }
    return c == 0;
}

TStNameEntry StGetName(TPagedArrayHandle h, int i)
{
    TStNameEntry e{};
    PagedArrayGet(h, i, &e);
    return e;
}
TStNumberEntry StGetNumber(TPagedArrayHandle h, int i)
{
    TStNumberEntry e{};
    PagedArrayGet(h, i, &e);
    return e;
}

}  // namespace

bool CreateNameTable(TPagedArrayHandle& handle)
{
    if (!PagedArrayCreate(handle, 200, static_cast<int>(sizeof(TStNameEntry)), "RDDEUTIL:1")) {
        RoadError(2, LoadLangString(NameTableText));
        return false;
    }
    StNameCount(handle) = 0;
    return true;
}
void FreeNameTable(TPagedArrayHandle& handle)
{
    StNameCount(handle) = 0;
    PagedArrayFree(handle);
}
void ClearNameTable(TPagedArrayHandle handle) { StNameCount(handle) = 0; }
int NameTableCount(TPagedArrayHandle handle) { return StNameCount(handle); }

bool FindName(TPagedArrayHandle handle, const std::string& name, int& index)
{
    const std::string key = win::Utf8ToAnsiFile(name).substr(0, 20);
    const int count = StNameCount(handle);
    const auto cmp = [&](int i) { return StCompare(StName(StGetName(handle, i)), key); };
    if (!StSearch(count, cmp, index)) return false;
    while (index < count && cmp(index + 1) == 0) ++index;
    return true;
}

void InsertName(TPagedArrayHandle handle, const std::string& name, const TSectionPoint& point)
{
    int index;
    if (FindName(handle, name, index)) ++index;
    int& count = StNameCount(handle);
    for (int i = count; i >= index; --i) {
        const TStNameEntry e = StGetName(handle, i);
        PagedArrayPut(handle, i + 1, &e);
    }
    TStNameEntry e{};
    const std::string b = win::Utf8ToAnsiFile(name).substr(0, 20);
    e.name[0] = static_cast<std::uint8_t>(b.size());
    std::memcpy(e.name + 1, b.data(), b.size());
    e.offset = point.offset;
    e.level = point.level;
    PagedArrayPut(handle, index, &e);
    ++count;
}

bool LookupName(TPagedArrayHandle handle, const std::string& name, TSectionPoint& point)
{
    int index;
    if (!FindName(handle, name, index)) return false;
    const TStNameEntry e = StGetName(handle, index);
    point = {e.offset, e.level};
    return true;
}

bool NameTableEntry(TPagedArrayHandle handle, int index, std::string& name, TSectionPoint& point)
{
    if (index < 1 || index > StNameCount(handle)) return false;
    const TStNameEntry e = StGetName(handle, index);
    name = win::AnsiFileToUtf8(StName(e));
    point = {e.offset, e.level};
    return true;
}

bool CreateNumberTable(TPagedArrayHandle& handle)
{
    if (!PagedArrayCreate(handle, 200, static_cast<int>(sizeof(TStNumberEntry)), "RDDEUTIL:2")) {
        RoadError(2, LoadLangString(NumberTableText));
        return false;
    }
    StNumberCount(handle) = 0;
    return true;
}
void FreeNumberTable(TPagedArrayHandle& handle)
{
    StNumberCount(handle) = 0;
    PagedArrayFree(handle);
}
void ClearNumberTable(TPagedArrayHandle handle) { StNumberCount(handle) = 0; }
int NumberTableCount(TPagedArrayHandle handle) { return StNumberCount(handle); }

bool FindNumber(TPagedArrayHandle handle, std::int32_t key, int& index)
{
    const auto cmp = [&](int i) {
        const std::int32_t k = StGetNumber(handle, i).key;
        return k < key ? -1 : k > key ? 1 : 0;
    };
    return StSearch(StNumberCount(handle), cmp, index);
}

void PutNumber(TPagedArrayHandle handle, std::int32_t key, const TNumberRecord& record)
{
    int index;
    TStNumberEntry e{};
    e.key = key;
    std::memcpy(e.content, record.data(), record.size());
    if (FindNumber(handle, key, index)) {
        PagedArrayPut(handle, index, &e);
        return;
    }
    int& count = StNumberCount(handle);
    for (int i = count; i >= index; --i) {
        const TStNumberEntry m = StGetNumber(handle, i);
        PagedArrayPut(handle, i + 1, &m);
    }
    PagedArrayPut(handle, index, &e);
    ++count;
}

bool LookupNumber(TPagedArrayHandle handle, std::int32_t key, TNumberRecord& record)
{
    int index;
    if (!FindNumber(handle, key, index)) return false;
    const TStNumberEntry e = StGetNumber(handle, index);
    std::memcpy(record.data(), e.content, record.size());
    return true;
}

bool NumberTableEntry(TPagedArrayHandle handle, int index, std::int32_t& key, TNumberRecord& record)
{
    if (index < 1 || index > StNumberCount(handle)) return false;
    const TStNumberEntry e = StGetNumber(handle, index);
    key = e.key;
    std::memcpy(record.data(), e.content, record.size());
    return true;
}
