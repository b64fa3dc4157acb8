/*
 * Keeps two kinds of table sorted in paged arrays: names with a section point, and integer keys
 * with a fixed-size record. Entries stand at 1..count in ascending order, and the counts are held
 * here by handle, apart from the arrays. Lookups and insertions both go through StSearch, whose
 * miss yields the place where the key belongs, so an insertion shifts the tail up and writes
 * there. Equal names are all kept, while a number key occurs once and its record is replaced.
 */
#include "road/roaddata/SortedTables.h"

#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"

#include "platform/win/CodePage.h"

#include <cstring>
#include <locale>
#include <stdexcept>
#include <string>

namespace {

#pragma pack(push, 1)
// A length byte and up to 20 name bytes, then the point: 21 + 8 + 8 = 37. Entries go to and from
// the paged array as raw bytes of this size, hence the packing.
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
    // Indexed directly by the handle, which must therefore lie in 0..255. Name and number tables
    // count separately.
    static int counts[256] = {};
    return counts[h];
}
int& StNumberCount(TPagedArrayHandle h)
{
    static int counts[256] = {};
    return counts[h];
}

// The length is capped at 20 so that a larger length byte can't read past the field.
std::string StName(const TStNameEntry& e) { return std::string(reinterpret_cast<const char*>(e.name + 1), e.name[0] < 20 ? e.name[0] : 20); }

// The letter case of every script: the wide character classes of a UTF-8 locale (the C one of
// the platform, else the user's), else those of the classic locale, which know ASCII only.
const std::ctype<wchar_t>& StWideCase()
{
    // Static, because the facet reference returned below is valid only while a locale holding it
    // exists. A locale name the platform lacks throws, and the next one is tried.
    static const std::locale locale = [] {
        for (const char* name : {"C.UTF-8", "en_US.UTF-8", ""}) {
            try {
                return std::locale(name);
            } catch (const std::runtime_error&) {
            }
        }
        return std::locale::classic();
    }();
    return std::use_facet<std::ctype<wchar_t>>(locale);
}

// The characters of a name in upper case: UTF-8 sequences as their characters, any other byte as
// the character of that value.
std::u32string StFolded(const std::string& s)
{
    const std::ctype<wchar_t>& wide = StWideCase();
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t code = c;
        std::size_t length = 1;
        const std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 1;
        if (n > 1 && i + n <= s.size()) {
            // The mask strips the length bits of the lead byte. C3 A9 gives 3, then 3 << 6 | 29
            // hex = E9, the same character as a lone byte E9, so both spellings compare equal.
            char32_t v = c & (0x7F >> n);
            bool sequence = true;
            for (std::size_t k = 1; k < n && sequence; ++k) {
                const unsigned char d = static_cast<unsigned char>(s[i + k]);
                sequence = (d & 0xC0) == 0x80;
                v = (v << 6) | (d & 0x3F);
            }
            if (sequence) {
                code = v;
                length = n;
            }
        }
        out.push_back(static_cast<char32_t>(wide.toupper(static_cast<wchar_t>(code))));
        i += length;
    }
    return out;
}

// The compare without regard to case, in every script; equal names compare 0.
int StCompare(const std::string& a, const std::string& b)
{
    const std::u32string x = StFolded(a), y = StFolded(b);
    // Orders by code point, not by a language's alphabet. The tables are sorted by this order, so
    // changing the folding while one is filled would make the search miss entries.
    return x < y ? -1 : y < x ? 1 : 0;
}

// The binary search of the tables over 1..count: found, or the insertion point.
template <typename Cmp> bool StSearch(int count, const Cmp& cmp, int& index)
{
    // cmp(i) is negative when entry i comes before the key. An empty table gives insertion point
    // 1.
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
        // Halves rounding up. For 35 among 10, 20, 30, 40, 50 the index goes 3, 5 (clamped from
        // 6), 3, 4 and the step 3, 2, 1, 0.
        step = step < 2 ? 0 : (step + 1) / 2;
    }
    // The last move may have reached an entry not yet compared. In that example entry 4 is 40, so
    // 4 is the insertion point; a key above all entries ends at count + 1.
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
    // A count left under the same handle number must not carry over to the new table.
    StNameCount(handle) = 0;
    return true;
}
void FreeNameTable(TPagedArrayHandle& handle)
{
    // Done before the free, which takes the handle by reference and may change it.
    StNameCount(handle) = 0;
    PagedArrayFree(handle);
}
// Only the count drops; the array is left alone and later insertions overwrite its entries.
void ClearNameTable(TPagedArrayHandle handle) { StNameCount(handle) = 0; }
int NameTableCount(TPagedArrayHandle handle) { return StNameCount(handle); }

bool FindName(TPagedArrayHandle handle, const std::string& name, int& index)
{
    // Cut exactly as InsertName stores it, so names that agree in their first 20 converted bytes
    // count as equal.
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
    // From the tail down, so no entry is overwritten before it has moved: with count 3 and index
    // 2, 3 goes to 4, then 2 to 3, and the new one goes to 2.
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
    // The stored form comes back, so a long name returns shortened.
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
        // Compared rather than subtracted, since the difference of two 32-bit keys can overflow.
        return k < key ? -1 : k > key ? 1 : 0;
    };
    return StSearch(StNumberCount(handle), cmp, index);
}

void PutNumber(TPagedArrayHandle handle, std::int32_t key, const TNumberRecord& record)
{
    int index;
    TStNumberEntry e{};
    e.key = key;
    // The record must not be longer than the 43 bytes of content.
    std::memcpy(e.content, record.data(), record.size());
    if (FindNumber(handle, key, index)) {
        // A known key keeps its position and the count stays as it is.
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
    // On a miss the caller's record is left untouched.
    if (!FindNumber(handle, key, index)) return false;
    const TStNumberEntry e = StGetNumber(handle, index);
    std::memcpy(record.data(), e.content, record.size());
    return true;
}

bool NumberTableEntry(TPagedArrayHandle handle, int index, std::int32_t& key, TNumberRecord& record)
{
    // Positions 1..count walk the keys in ascending order, but putting a new smaller key moves the
    // later ones up by one.
    if (index < 1 || index > StNumberCount(handle)) return false;
    const TStNumberEntry e = StGetNumber(handle, index);
    key = e.key;
    std::memcpy(record.data(), e.content, record.size());
    return true;
}
