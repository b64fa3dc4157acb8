#include "platform/win/WindowCursor.h"

#include <map>

namespace win {

namespace {

// Window handles are never reused: an entry of a window that is gone is dropped when met.
std::map<HWND, unsigned>& windowCursors()
{
    static auto* cursors = new std::map<HWND, unsigned>;
    return *cursors;
}

} // namespace

void setWindowCursor(HWND window, unsigned cursor)
{
    auto& cursors = windowCursors();
    for (auto it = cursors.begin(); it != cursors.end();)
        it = IsWindow(it->first) ? std::next(it) : cursors.erase(it);
    if (!window || !IsWindow(window)) return;
    if (cursor) cursors[window] = cursor;
    else cursors.erase(window);
}

unsigned windowCursor(HWND window)
{
    auto& cursors = windowCursors();
    const auto it = cursors.find(window);
    if (it == cursors.end()) return 0;
    if (!IsWindow(window)) {
        cursors.erase(it);
        return 0;
    }
    return it->second;
}

} // namespace win
