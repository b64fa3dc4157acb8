/*
 * Turns text into drawing symbol names and finds or creates the block of a given name in the
 * current drawing. A text passes through Decode, ToUpper and Encode one character at a time, so
 * accented letters stay valid UTF-8. FindOrCreateBlock fills the exchange's block cache from the
 * block table while it is empty, looks the key up and builds a new entry only when none matches. A
 * new entry must go through AddToDrawing before AddEntity, because that call fetches the entity
 * list the entities are appended to. Toolkit failures leave as exceptions.
 */
#include "cad/dwg/tAD2Caches.h"

#include "cad/dwg/tAD2Entity.h"
#include "cad/dwg/tAD2Exchange.h"
#include "engine/base/StringHelpers.h"

#include <cstring>
#include <string>

namespace {

// Reads one UTF-8 character at i and moves i past it. For the bytes C3 A9, n is 1, c starts as 3
// and becomes (3 << 6) | 0x29 = 0xE9.
char32_t Decode(const std::string& t, std::size_t& i)
{
    const unsigned char b = static_cast<unsigned char>(t[i]);
    const int n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // A stray continuation byte or a sequence cut off by the end of the text moves i by one byte
    // only, so the caller's loop still advances. The 0xFFFD returned is no letter, and
    // ToSymbolName turns it into "-".
    if (n < 0 || i + static_cast<std::size_t>(n) >= t.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= n; ++k) c = (c << 6) | (static_cast<unsigned char>(t[i + static_cast<std::size_t>(k)]) & 0x3F);
    i += static_cast<std::size_t>(n) + 1;
    return c;
}

void Encode(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Latin letters: ASCII and the Latin-1 supplement (the letters of the drawings' code page).
bool IsLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

char32_t ToUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F && (c & 1) && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) return c - 1;
    return c;
}

}  // namespace

tString ToSymbolName(const tString& text)
{
    const std::string in(text.GetString());
    std::string out;
    std::size_t i = 0;
    // n counts characters, not bytes: 31 accented letters can give 62 bytes. "Tree no. 5" becomes
    // "TREE_NO-_5".
    for (int n = 0; n < 31 && i < in.size(); ++n) {
        char32_t c = ToUpper(Decode(in, i));
        if (!(IsLetter(c) || (c >= '0' && c <= '9') || c == '$' || c == '_' || c == '-')) c = c == ' ' ? '_' : '-';
        Encode(out, c);
    }
    return tString(out);
}

// FindEntryByName compares exactly, so the cached name and the name looked for must both have gone
// through this function.
tString ToSymbolKey(const tString& text) { return ToSymbolName(text).Upper(); }

// ---- block entries ------------------------------------------------------------------------------

tAD2BlockEntry::tAD2BlockEntry(const tString& name) : m_new(1), m_name(ToSymbolKey(name))
{
    std::memset(&m_entry, 0, sizeof m_entry);
    if (dwg::Drawing* d = tAD2Exchange::CurrentDrawing()) dwg::EntryDefaults(d, &m_entry);
    // Handle, list and the other fields reset: one 16-bit field -1, the others zero.
    m_entry.handle = AD2NullHandle();
    // There is no list until AddToDrawing reads the entry back.
    m_entry.entities = nullptr;
    m_entry.flags = 0;
    m_entry.base[0] = m_entry.base[1] = m_entry.base[2] = 0;
    m_entry.xref[0] = '\0';
    m_entry.insertUnits = -1;
    _tlstrcpyn(m_entry.name, m_name.GetString(), 512);
}

// m_new keeps its initial 0, so AddEntity writes no second BLOCK entity for a block the drawing
// already has.
tAD2BlockEntry::tAD2BlockEntry(const dwg::BlockHeaderEntry& toolkit) : m_entry(toolkit), m_name(toolkit.name) {}

void tAD2BlockEntry::AddToDrawing()
{
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    tAD2Exchange::ThrowIfToolkitFailed(dwg::NewHandle(d, &m_entry.handle));
    tAD2Exchange::ThrowIfToolkitFailed(dwg::AddEntry(d, &m_entry));
    // Copied first, because the next call overwrites m_entry, the handle in it included.
    const tAD2Handle handle = m_entry.handle;
    // The entry read back carries the entity list pointer that AddEntity needs.
    tAD2Exchange::ThrowIfToolkitFailed(dwg::EntryByHandle(d, handle, &m_entry));
}

void tAD2BlockEntry::AddEntity(tAD2AnyEntity& entity)
{
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    if (m_new) {
        // Cleared before the nested AddEntity call below, which would otherwise come back here
        // without end.
        m_new = 0;
        tAD2AnyEntity block(dwg::kBlock);
        std::memset(block.Data().block.name, 0, sizeof block.Data().block.name);
        _tlstrcpyn(block.Data().block.name, m_name.GetString(), 512);
        block.Data().block.base[0] = block.Data().block.base[1] = block.Data().block.base[2] = 0;
        AddEntity(block);
    }
    // The header must have its handle before the entity is appended.
    tAD2Exchange::ThrowIfToolkitFailed(dwg::NewHandle(d, &entity.Header().handle));
    tAD2Exchange::ThrowIfToolkitFailed(dwg::AppendEntity(d, m_entry.entities, &entity.Header(), &entity.Data()));
}

void tAD2BlockEntry::AddMarker()
{
    tAD2AnyEntity point(dwg::kPoint);
    // On a new block this call also writes the BLOCK entity first, which gives the order BLOCK,
    // POINT, ENDBLK.
    AddEntity(point);
    tAD2AnyEntity end(dwg::kEndBlock);
    AddEntity(end);
}

tAD2BlockEntry& FindOrCreateBlock(const tString& name)
{
    tAD2Exchange* x = tAD2Exchange::CurrentExchange();
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    tAD2BlockCache& cache = x->BlockCache();
    if (cache.Count() == 0) {
        tAD2Exchange::ThrowIfToolkitFailed(dwg::RewindTable(d, dwg::Table::Blocks));
        const std::int32_t n = dwg::TableCount(d, dwg::Table::Blocks);
        // Reads n - 2 entries, so 3 for a table of 5. With 2 or fewer nothing is cached, and a
        // later call that finds the cache empty scans again.
        for (std::int32_t i = 0; i < n - 2; ++i) {
            dwg::BlockHeaderEntry bytes;
            tAD2Exchange::ThrowIfToolkitFailed(dwg::NextEntry(d, &bytes));
            auto entry = std::make_unique<tAD2BlockEntry>(bytes);
            // Cached under its key, so that "tree" answers for "TREE".
            const tString key = ToSymbolKey(entry->Name());
            // Key and handle are taken before the entry is moved, since the arguments of the call
            // below may be evaluated in any order.
            const tAD2Handle handle = entry->Handle();
            cache.PushFront(std::make_unique<tAD2TableLinkOf<tAD2BlockEntry>>(handle, key, std::move(entry)));
        }
    }
    const tString key = ToSymbolKey(name);
    if (tAD2BlockEntry* found = FindEntryByName(cache, key)) return *found;
    auto entry = std::make_unique<tAD2BlockEntry>(key);
    // A failure here or in AddMarker throws before the push, so the cache gets no link for this
    // entry.
    entry->AddToDrawing();
    entry->AddMarker();
    // The entry stays at the same heap address when its owner moves into the cache, so the
    // returned reference holds until the cache is cleared.
    tAD2BlockEntry* raw = entry.get();
    const tAD2Handle handle = raw->Handle();
    cache.PushFront(std::make_unique<tAD2TableLinkOf<tAD2BlockEntry>>(handle, key, std::move(entry)));
    return *raw;
}
