#pragma once
// The notice a press over a child window gives its parents (WM_PARENTNOTIFY): each parent up the
// chain of child windows hears of it, before the child takes the press, with the button message
// in the low word of WPARAM, the child's identifier in the high word, and the point in the
// parent's client coordinates in LPARAM. A child with WS_EX_NOPARENTNOTIFY stops the chain.
#include "platform/win/wintypes.h"

class CWnd;

inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;

// The point is in the child's client coordinates.
void NotifyParentsOfPress(CWnd& child, UINT buttonMessage, POINT point);
