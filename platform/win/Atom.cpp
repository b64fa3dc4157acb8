#include "platform/win/Atom.h"

#include "platform/win/Names.h"
#include "platform/win/WinBase.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct AtomEntry {
    std::string name; // empty: a free slot
    unsigned references = 0;
};

struct AtomTable {
    std::mutex mutex;
    std::vector<AtomEntry> entries; // atom - 0xC000
    std::unordered_map<std::string, ATOM> byName; // folded name
};

AtomTable& atomTable()
{
    static AtomTable* table = new AtomTable;
    return *table;
}

// An integer atom written as a name ("#123", or a MAKEINTATOM pointer): its value, or 0.
// Answers -1 for a "#..." name that is not a valid integer atom.
long atomInteger(LPCSTR name)
{
    const auto raw = reinterpret_cast<std::uintptr_t>(name);
    if (raw < 0x10000)
        return raw >= 1 && raw < MAXINTATOM ? static_cast<long>(raw) : -1;
    if (name[0] != '#')
        return 0;
    long v = 0;
    const char* p = name + 1;
    if (!*p)
        return -1;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9' || v >= MAXINTATOM)
            return -1;
        v = v * 10 + (*p - '0');
    }
    return v >= 1 && v < MAXINTATOM ? v : -1;
}

} // namespace

ATOM GlobalAddAtom(LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (const long i = atomInteger(name); i != 0) {
        if (i < 0)
            SetLastError(ERROR_INVALID_PARAMETER);
        return i < 0 ? 0 : static_cast<ATOM>(i);
    }
    const size_t length = std::strlen(name);
    if (length == 0 || length > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    AtomTable& t = atomTable();
    std::lock_guard lock(t.mutex);
    const std::string key = win::foldName(name);
    if (auto it = t.byName.find(key); it != t.byName.end()) {
        ++t.entries[it->second - MAXINTATOM].references;
        return it->second;
    }
    size_t slot = 0;
    while (slot < t.entries.size() && !t.entries[slot].name.empty())
        ++slot;
    if (slot >= 0x4000) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (slot == t.entries.size())
        t.entries.emplace_back();
    t.entries[slot] = AtomEntry{name, 1};
    const auto atom = static_cast<ATOM>(MAXINTATOM + slot);
    t.byName.emplace(key, atom);
    return atom;
}

ATOM GlobalFindAtom(LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (const long i = atomInteger(name); i != 0)
        return i < 0 ? 0 : static_cast<ATOM>(i);
    AtomTable& t = atomTable();
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(win::foldName(name));
    if (it == t.byName.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return it->second;
}

UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size)
{
    if (!buffer || size <= 0 || atom == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name;
    if (atom < MAXINTATOM) {
        name = "#" + std::to_string(atom);
    } else {
        AtomTable& t = atomTable();
        std::lock_guard lock(t.mutex);
        const size_t slot = atom - MAXINTATOM;
        if (slot >= t.entries.size() || t.entries[slot].name.empty()) {
            SetLastError(ERROR_INVALID_HANDLE);
            buffer[0] = '\0';
            return 0;
        }
        name = t.entries[slot].name;
    }
    const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    if (atom != 0 && atom < MAXINTATOM)
        return 0;
    AtomTable& t = atomTable();
    std::lock_guard lock(t.mutex);
    const size_t slot = atom - MAXINTATOM;
    if (atom == 0 || slot >= t.entries.size() || t.entries[slot].name.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return atom;
    }
    AtomEntry& e = t.entries[slot];
    if (--e.references == 0) {
        t.byName.erase(win::foldName(e.name));
        e = AtomEntry{};
    }
    return 0;
}
