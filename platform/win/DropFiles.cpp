#include "platform/win/DropFiles.h"

#include "platform/win/CodePage.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>

namespace {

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
    if (!win::isGlobalBlock(drop))
        return false;
    const std::size_t size = GlobalSize(drop);
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(drop));
    if (!bytes)
        return false;
    bool ok = false;
    if (size >= kDropHeaderSize) {
        const std::size_t offset = ReadLE32(bytes);
        if (point) {
            point->x = static_cast<LONG>(static_cast<std::int32_t>(ReadLE32(bytes + 4)));
            point->y = static_cast<LONG>(static_cast<std::int32_t>(ReadLE32(bytes + 8)));
        }
        if (nonClient)
            *nonClient = ReadLE32(bytes + 12) != 0;
        const bool wide = ReadLE32(bytes + 16) != 0;
        std::size_t pos = offset;
        if (offset >= kDropHeaderSize && offset <= size) {
            while (true) {
                if (wide) {
                    if (pos + 2 > size)
                        break;
                    std::u16string units;
                    bool ended = false;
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
                    if (name.empty()) {
                        ok = true;
                        break;
                    }
                    names.push_back(std::move(name));
                } else {
                    const void* end = pos < size ? std::memchr(bytes + pos, 0, size - pos) : nullptr;
                    if (!end)
                        break;
                    const std::size_t length = static_cast<const unsigned char*>(end) - (bytes + pos);
                    if (length == 0) {
                        ok = true;
                        break;
                    }
                    names.emplace_back(reinterpret_cast<const char*>(bytes + pos), length);
                    pos += length + 1;
                }
            }
        }
    }
    GlobalUnlock(drop);
    if (!ok)
        names.clear();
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
    const std::size_t n = std::min<std::size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point)
{
    std::vector<std::string> names;
    POINT p{};
    bool nonClient = false;
    if (!ParseDropBlock(drop, names, &p, &nonClient))
        return FALSE;
    if (point)
        *point = p;
    return nonClient ? FALSE : TRUE;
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
    if (!::IsWindow(hwnd)) {
        t.windows.erase(it);
        return false;
    }
    return true;
}

HDROP makeDropBlock(const std::vector<std::string>& files, POINT point, bool nonClient)
{
    std::size_t size = kDropHeaderSize + 1;
    for (const std::string& f : files)
        size += f.size() + 1;
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    WriteLE32(bytes, static_cast<std::uint32_t>(kDropHeaderSize));
    WriteLE32(bytes + 4, static_cast<std::uint32_t>(point.x));
    WriteLE32(bytes + 8, static_cast<std::uint32_t>(point.y));
    WriteLE32(bytes + 12, nonClient ? 1u : 0u);
    WriteLE32(bytes + 16, 0u);
    std::size_t pos = kDropHeaderSize;
    for (const std::string& f : files) {
        // A name cannot hold a NUL: it would end the name early and shift every later one.
        const std::size_t length = std::min(f.size(), f.find('\0'));
        if (length == 0)
            continue; // an empty name would end the list
        std::memcpy(bytes + pos, f.data(), length);
        pos += length + 1;
    }
    GlobalUnlock(block);
    return block;
}

std::vector<std::string> droppedFiles(HDROP drop)
{
    std::vector<std::string> names;
    ParseDropBlock(drop, names, nullptr, nullptr);
    return names;
}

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
