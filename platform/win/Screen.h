#pragma once
// The screen and window placements: the primary screen's size (GetSystemMetrics), the placement
// record a window reports and takes (GetWindowPlacement and SetWindowPlacement of CWnd), and the
// creation parameters a window is given before it exists.
//
// There is no real screen: the size is 1920 by 1080 pixels unless a front end or a test sets
// another one with SetScreenSize.
#include "platform/win/Messages.h"

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;

// SM_CXSCREEN and SM_CYSCREEN; 0 for every other metric.
int GetSystemMetrics(int index);
// Sets the primary screen's size in pixels; sizes below 1 are taken as 1.
void SetScreenSize(int width, int height);

// Placement flags.
inline constexpr UINT WPF_SETMINPOSITION = 0x0001;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

// A window's placement: show state, minimised and maximised positions and the restored rectangle
// (in the parent's client coordinates; screen coordinates for a top-level window). 44 bytes.
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);
using LPWINDOWPLACEMENT = WINDOWPLACEMENT*;

// What a window is created with; a frame's PreCreateWindow may change position, size and style.
struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    void* hInstance;
    void* hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using CREATESTRUCTA = tagCREATESTRUCTA;
using CREATESTRUCT = tagCREATESTRUCTA;
