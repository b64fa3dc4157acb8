// The process-wide clipboard.
#include "platform/win/Clipboard.h"

#include "platform/win/WinBase.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct ClipState {
    std::mutex mutex;
    DWORD openThread = 0; // 0: closed
    HWND owner = nullptr;
    std::vector<std::pair<UINT, HGLOBAL>> data; // in the order set
    DWORD sequence = 0;
};

ClipState& clipState()
{
    static ClipState* s = new ClipState;
    return *s;
}

bool clipMine(const ClipState& s)
{
    return s.openThread != 0 && s.openThread == GetCurrentThreadId();
}

void clipFreeAll(ClipState& s)
{
    for (auto& [format, block] : s.data)
        GlobalFree(block);
    s.data.clear();
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    ClipState& s = clipState();
    std::lock_guard lock(s.mutex);
    if (s.openThread && s.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.openThread = GetCurrentThreadId();
    s.owner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipState& s = clipState();
    std::lock_guard lock(s.mutex);
    if (!clipMine(s)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.openThread = 0;
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipState& s = clipState();
    std::lock_guard lock(s.mutex);
    if (!clipMine(s)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    clipFreeAll(s);
    ++s.sequence;
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL block)
{
    ClipState& s = clipState();
    std::lock_guard lock(s.mutex);
    if (!clipMine(s)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (!format || !block || !win::isGlobalBlock(block)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto it = std::find_if(s.data.begin(), s.data.end(), [&](const auto& e) { return e.first == format; });
    if (it != s.data.end()) {
        if (it->second != block)
            GlobalFree(it->second);
        it->second = block;
    } else {
        s.data.emplace_back(format, block);
    }
    ++s.sequence;
    return block;
}

HGLOBAL GetClipboardData(UINT format)
{
    ClipState& s = clipState();
    std::lock_guard lock(s.mutex);
    if (!clipMine(s)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    for (const auto& [f, block] : s.data)
        if (f == format)
            return block;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    ClipState& s = clipState();
    std::lock_guard lock(s.mutex);
    return std::any_of(s.data.begin(), s.data.end(), [&](const auto& e) { return e.first == format; }) ? TRUE : FALSE;
}

UINT EnumClipboardFormats(UINT format)
{
    ClipState& s = clipState();
    std::lock_guard lock(s.mutex);
    if (format == 0)
        return s.data.empty() ? 0 : s.data.front().first;
    for (size_t i = 0; i + 1 < s.data.size(); ++i)
        if (s.data[i].first == format)
            return s.data[i + 1].first;
    SetLastError(NO_ERROR);
    return 0;
}

DWORD GetClipboardSequenceNumber()
{
    ClipState& s = clipState();
    std::lock_guard lock(s.mutex);
    return s.sequence;
}

namespace win {

bool setClipboardText(const std::string& text)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool ok = false;
    if (block) {
        std::memcpy(GlobalLock(block), text.data(), text.size());
        GlobalUnlock(block);
        ok = SetClipboardData(CF_TEXT, block) != nullptr;
        if (!ok)
            GlobalFree(block);
    }
    CloseClipboard();
    return ok;
}

bool getClipboardText(std::string& text)
{
    if (!OpenClipboard(nullptr))
        return false;
    bool ok = false;
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        const size_t n = GlobalSize(block);
        const char* p = static_cast<const char*>(GlobalLock(block));
        text.assign(p, strnlen(p, n));
        GlobalUnlock(block);
        ok = true;
    }
    CloseClipboard();
    return ok;
}

void resetClipboard()
{
    ClipState& s = clipState();
    std::lock_guard lock(s.mutex);
    clipFreeAll(s);
    s.openThread = 0;
    s.owner = nullptr;
    ++s.sequence;
}

} // namespace win
