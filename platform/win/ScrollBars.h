#pragma once
// The scroll bars of windows, by handle: range, page, position and the thumb's tracking position
// in 32 bits (SetScrollInfo and GetScrollInfo), the 16-bit era's position calls, whether a bar is
// shown and enabled, and the window scrolls a view asks for. The front end shows the bars from
// this state and sets the tracking position while the user drags a thumb.
//
// Also the settings a scrolling view asks the system for: the lines a wheel notch scrolls (the
// front end fills it from its toolkit's setting; 3 headless), the screen's work area (the screen
// without the task bar; the whole screen headless), and the sizes of scroll bars and frames.
#include "platform/win/Messages.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

#include <climits>

inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;
// A view asks its parent for the rectangle it allots (lParam: RECT*); non-zero when it did.
inline constexpr UINT WM_RECALCPARENT = 0x0368;
inline constexpr UINT WHEEL_PAGESCROLL = UINT_MAX;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// The bar (SB_HORZ or SB_VERT) takes the masked values; the position is kept within
// min..max - max(page - 1, 0). Answers the new position; 0 for a null window or another bar.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
// The masked values; FALSE for a null window, another bar, or a bar never given a range.
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
int GetScrollPos(HWND window, int bar);
// Answers the previous position.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
// Shows or hides a bar (SB_HORZ, SB_VERT or SB_BOTH) and whether it is shown.
BOOL ShowScrollBar(HWND window, int bar, BOOL show);
BOOL IsScrollBarShown(HWND window, int bar);

namespace win {

// The thumb's position while the user drags it (the front end; tests).
void SetScrollTrackPos(HWND window, int bar, int position);
// The window's scroll bars go (the window is destroyed or made anew).
void ForgetScrollBars(HWND window);
// The scrolls asked of the window since the last call (dx and dy summed), and their count.
struct ScrolledBy {
    int dx = 0, dy = 0, count = 0;
};
ScrolledBy TakeScrolls(HWND window);
void NoteScroll(HWND window, int dx, int dy);

// Lines a wheel notch scrolls; WHEEL_PAGESCROLL scrolls a page.
UINT WheelScrollLines();
void SetWheelScrollLines(UINT lines);
// The width of a vertical scroll bar and the height of a horizontal one, and the width of a
// sizing frame, in pixels.
inline constexpr int kScrollBarWidth = 17;
inline constexpr int kScrollBarHeight = 17;
inline constexpr int kSizingFrameWidth = 4;

} // namespace win
