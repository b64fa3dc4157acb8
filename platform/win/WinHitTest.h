#pragma once
// What lies under a point of a window (the answers of WM_NCHITTEST, whose lParam is the point in
// screen coordinates), and a request for help over a window (WM_HELP, lParam a HELPINFO).
#include "platform/win/wintypes.h"

inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTMENU = 5;
inline constexpr LRESULT HTBORDER = 18;

// Help asked for over a window (HELPINFO_WINDOW) with the mouse at MousePos, in screen coordinates.
inline constexpr int HELPINFO_WINDOW = 1;
struct HELPINFO {
    UINT cbSize = sizeof(HELPINFO);
    int iContextType = HELPINFO_WINDOW;
    int iCtrlId = 0;
    void* hItemHandle = nullptr;
    DWORD_PTR dwContextId = 0;
    POINT MousePos{0, 0};
};
