/*
 * Builds and reads the memory block that carries a list of dropped file names, and keeps the set
 * of windows that accept drops. On the sending side, dropFiles checks the window, has the names
 * laid out as bytes, copies them into a global block and sends it with WM_DROPFILES. On the
 * receiving side, DragQueryFile and droppedFiles parse the whole block anew at each call, and
 * DragFinish frees it. The window set is shared by the process and guarded by its own mutex; the
 * blocks themselves have no lock here.
 */
#include "platform/win/DropFiles.h"

#include "platform/win/CodePage.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>

namespace {

// Five little-endian 32-bit fields: list offset at 0, point x at 4 and y at 8, the non-client flag
// at 12, the wide flag at 16.
constexpr std::size_t kDropHeaderSize = 20;

struct DropTargets {
    std::mutex mutex;
    std::set<HWND> windows;
};

DropTargets& Targets()
{
    static DropTargets targets;
    return targets;
}

// Putting the value together byte by byte makes it independent of the machine's byte order and of
// the pointer's alignment: 14 00 00 00 (hex) reads as 20. Each byte is widened before the shift,
// so that a high top byte does not overflow a signed int.
std::uint32_t ReadLE32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
           (static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteLE32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// The names of a block; false when the block is invalid or its list does not end inside it.
bool ParseDropBlock(HDROP drop, std::vector<std::string>& names, POINT* point, bool* nonClient)
{
    names.clear();
    // Checked first, so that GlobalSize and GlobalLock are called only with a handle that belongs
    // to a global block.
    if (!win::isGlobalBlock(drop))
        return false;
    const std::size_t size = GlobalSize(drop);
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(drop));
    if (!bytes)
        return false;
    const bool ok = win::parseDropFiles(bytes, size, names, point, nonClient);
    // The names are copies by now, so they stay valid after the block is unlocked or freed.
    GlobalUnlock(drop);
    return ok;
}

} // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept)
{
    if (!hwnd)
        return;
    DropTargets& t = Targets();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (accept)
        t.windows.insert(hwnd);
    else
        t.windows.erase(hwnd);
}

// Has three uses: index 0xFFFFFFFF answers the number of names, a null buffer answers the length
// of one name without its zero, and otherwise the name is copied. An invalid block or an index
// past the end gives 0.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size)
{
    std::vector<std::string> names;
    if (!ParseDropBlock(drop, names, nullptr, nullptr))
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(names.size());
    if (index >= names.size())
        return 0;
    const std::string& name = names[index];
    if (!buffer)
        return static_cast<UINT>(name.size());
    if (size == 0)
        return 0;
    // One byte is kept for the closing zero, so a buffer must be one larger than the length
    // answered for a null buffer. With size 4, "abcdef" is copied as "abc" and the answer is 3. A
    // size of 0 has been turned away above, as size - 1 would wrap around.
    const std::size_t n = std::min<std::size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

void DragFinish(HDROP drop)
{
    if (drop)
        GlobalFree(drop);
}

namespace win {

bool acceptsDroppedFiles(HWND hwnd)
{
    if (!hwnd)
        return false;
    DropTargets& t = Targets();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.windows.find(hwnd);
    if (it == t.windows.end())
        return false;
    // A window may be destroyed without having called DragAcceptFiles with false; its stale handle
    // is taken out the first time it is asked about.
    if (!::IsWindow(hwnd)) {
        t.windows.erase(it);
        return false;
    }
    return true;
}

// Answers true only when the list is closed by an empty name inside the block; otherwise names is
// left empty. The point and the non-client flag are already written before the list is checked, so
// they may be set even when the answer is false.
bool parseDropFiles(const unsigned char* bytes, std::size_t size, std::vector<std::string>& names, POINT* point, bool* nonClient)
{
    names.clear();
    if (!bytes || size < kDropHeaderSize)
        return false;
    const std::size_t offset = ReadLE32(bytes);
    if (point) {
        // Going through a signed 32-bit value keeps negative coordinates: FFFFFFFF becomes -1 even
        // where LONG is wider than 32 bits.
        point->x = static_cast<LONG>(static_cast<std::int32_t>(ReadLE32(bytes + 4)));
        point->y = static_cast<LONG>(static_cast<std::int32_t>(ReadLE32(bytes + 8)));
    }
    if (nonClient)
        *nonClient = ReadLE32(bytes + 12) != 0;
    const bool wide = ReadLE32(bytes + 16) != 0;
    if (offset < kDropHeaderSize || offset > size)
        return false;
    // Traced for narrow names "a" and "bc" at offset 20: the first has length 1 and moves pos to
    // 22, the second has length 2 and moves it to 25, and the zero there is an empty name that
    // ends the list. Bytes after it are not looked at, so a block larger than its contents does no
    // harm.
    std::size_t pos = offset;
    while (true) {
        if (wide) {
            if (pos + 2 > size)
                break;
            std::u16string units;
            bool ended = false;
            // A unit is read only when both of its bytes lie inside the block, so an odd last byte
            // is left unread and a name without its zero unit fails the whole list.
            while (pos + 2 <= size) {
                const auto c = static_cast<char16_t>(bytes[pos] | (bytes[pos + 1] << 8));
                pos += 2;
                if (c == 0) {
                    ended = true;
                    break;
                }
                units += c;
            }
            if (!ended)
                break;
            std::string name = win::utf16ToUtf8(units);
            if (name.empty())
                return true;
            names.push_back(std::move(name));
        } else {
            // The search is limited to the bytes left, so a name without a closing zero is never
            // followed past the block.
            const void* end = pos < size ? std::memchr(bytes + pos, 0, size - pos) : nullptr;
            if (!end)
                break;
            const std::size_t length = static_cast<const unsigned char*>(end) - (bytes + pos);
            if (length == 0)
                return true;
            names.emplace_back(reinterpret_cast<const char*>(bytes + pos), length);
            pos += length + 1;
        }
    }
    names.clear();
    return false;
}

// Writes the layout parseDropFiles reads: the header, each name with its zero, then one more zero
// to end the list, all in two-byte units when wide. Without files the narrow form is 21 bytes long
// and reads back as a valid, empty list.
std::vector<unsigned char> dropFilesBytes(const std::vector<std::string>& files, POINT point, bool nonClient, bool wide)
{
    std::vector<unsigned char> out(kDropHeaderSize);
    WriteLE32(out.data(), static_cast<std::uint32_t>(kDropHeaderSize));
    WriteLE32(out.data() + 4, static_cast<std::uint32_t>(point.x));
    WriteLE32(out.data() + 8, static_cast<std::uint32_t>(point.y));
    WriteLE32(out.data() + 12, nonClient ? 1u : 0u);
    WriteLE32(out.data() + 16, wide ? 1u : 0u);
    for (const std::string& f : files) {
        // A name cannot hold a NUL: it would end the name early and shift every later one.
        const std::string_view name(f.data(), std::min(f.size(), f.find('\0')));
        if (name.empty())
            continue; // an empty name would end the list
        if (wide) {
            for (char16_t c : utf8ToUtf16(name)) {
                out.push_back(static_cast<unsigned char>(c));
                out.push_back(static_cast<unsigned char>(c >> 8));
            }
            out.push_back(0);
            out.push_back(0);
        } else {
            out.insert(out.end(), name.begin(), name.end());
            out.push_back(0);
        }
    }
    out.push_back(0);
    if (wide)
        out.push_back(0);
    return out;
}

// The caller owns the block returned and has to free it or pass it on; null means that it could
// not be allocated.
HDROP makeDropBlock(const std::vector<std::string>& files, POINT point, bool nonClient)
{
    const std::vector<unsigned char> bytes = dropFilesBytes(files, point, nonClient);
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// An invalid block and a valid one without names both give an empty list.
std::vector<std::string> droppedFiles(HDROP drop)
{
    std::vector<std::string> names;
    ParseDropBlock(drop, names, nullptr, nullptr);
    return names;
}

// True means that the message was sent, not that the window did anything with the files. After
// sending, the block belongs to the receiver, which releases it with DragFinish; it is not to be
// used or freed here.
bool dropFiles(HWND hwnd, const std::vector<std::string>& files, POINT point)
{
    if (files.empty() || !acceptsDroppedFiles(hwnd))
        return false;
    HDROP drop = makeDropBlock(files, point);
    if (!drop)
        return false;
    ::SendMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    return true;
}

void resetDropTargets()
{
    DropTargets& t = Targets();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.windows.clear();
}

} // namespace win
