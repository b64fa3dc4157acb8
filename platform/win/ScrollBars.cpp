#include "platform/win/ScrollBars.h"

#include "platform/win/Screen.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>

namespace scroll_bars {

struct Bar {
    bool ranged = false;
    bool shown = false;
    int min = 0, max = 0, pos = 0, track = 0;
    UINT page = 0;
    int Limit() const { return std::max(min, max - std::max(static_cast<int>(page) - 1, 0)); }
};

struct State {
    std::mutex lock;
    std::map<HWND, std::array<Bar, 2>> bars;
    std::map<HWND, win::ScrolledBy> scrolls;
    UINT wheelLines = 3;
};

State& Shared()
{
    static State state;
    return state;
}

Bar* Find(HWND window, int bar, bool make)
{
    if (!window || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    State& s = Shared();
    auto it = s.bars.find(window);
    if (it == s.bars.end()) {
        if (!make) return nullptr;
        it = s.bars.emplace(window, std::array<Bar, 2>{}).first;
    }
    return &it->second[bar];
}

} // namespace scroll_bars

using namespace scroll_bars;

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL)
{
    if (!info) return 0;
    std::lock_guard<std::mutex> guard(Shared().lock);
    Bar* b = Find(window, bar, true);
    if (!b) return 0;
    if (info->fMask & SIF_RANGE) {
        b->min = info->nMin;
        b->max = std::max(info->nMin, info->nMax);
        b->ranged = true;
    }
    if (info->fMask & SIF_PAGE) b->page = std::min<UINT>(info->nPage, static_cast<UINT>(b->max - b->min) + 1u);
    if (info->fMask & SIF_POS) b->pos = info->nPos;
    b->pos = std::clamp(b->pos, b->min, b->Limit());
    return b->pos;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info)
{
    if (!info) return FALSE;
    std::lock_guard<std::mutex> guard(Shared().lock);
    const Bar* b = Find(window, bar, false);
    if (!b || !b->ranged) return FALSE;
    if (info->fMask & SIF_RANGE) info->nMin = b->min, info->nMax = b->max;
    if (info->fMask & SIF_PAGE) info->nPage = b->page;
    if (info->fMask & SIF_POS) info->nPos = b->pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b->track;
    return TRUE;
}

int GetScrollPos(HWND window, int bar)
{
    std::lock_guard<std::mutex> guard(Shared().lock);
    const Bar* b = Find(window, bar, false);
    return b ? b->pos : 0;
}

int SetScrollPos(HWND window, int bar, int position, BOOL)
{
    std::lock_guard<std::mutex> guard(Shared().lock);
    Bar* b = Find(window, bar, true);
    if (!b) return 0;
    const int previous = b->pos;
    b->pos = std::clamp(position, b->min, b->Limit());
    return previous;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (!window) return FALSE;
    std::lock_guard<std::mutex> guard(Shared().lock);
    for (int which : {SB_HORZ, SB_VERT})
        if (bar == which || bar == SB_BOTH)
            if (Bar* b = Find(window, which, true)) b->shown = show != FALSE;
    return TRUE;
}

BOOL IsScrollBarShown(HWND window, int bar)
{
    std::lock_guard<std::mutex> guard(Shared().lock);
    const Bar* b = Find(window, bar, false);
    return b && b->shown ? TRUE : FALSE;
}

namespace win {

void SetScrollTrackPos(HWND window, int bar, int position)
{
    std::lock_guard<std::mutex> guard(Shared().lock);
    if (Bar* b = Find(window, bar, true)) b->track = position;
}

void ForgetScrollBars(HWND window)
{
    std::lock_guard<std::mutex> guard(Shared().lock);
    Shared().bars.erase(window);
    Shared().scrolls.erase(window);
}

ScrolledBy TakeScrolls(HWND window)
{
    std::lock_guard<std::mutex> guard(Shared().lock);
    auto it = Shared().scrolls.find(window);
    if (it == Shared().scrolls.end()) return ScrolledBy{};
    const ScrolledBy out = it->second;
    Shared().scrolls.erase(it);
    return out;
}

void NoteScroll(HWND window, int dx, int dy)
{
    if (!window) return;
    std::lock_guard<std::mutex> guard(Shared().lock);
    ScrolledBy& s = Shared().scrolls[window];
    s.dx += dx;
    s.dy += dy;
    ++s.count;
}

UINT WheelScrollLines()
{
    std::lock_guard<std::mutex> guard(Shared().lock);
    return Shared().wheelLines;
}

void SetWheelScrollLines(UINT lines)
{
    std::lock_guard<std::mutex> guard(Shared().lock);
    Shared().wheelLines = lines;
}

} // namespace win
