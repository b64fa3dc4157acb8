#pragma once
// The floating window: a small tool window above the main frame with a second view of the kind of
// the active data view, on the same document. At most one exists; its placement is kept in the
// project configuration ("Floating Window"/"Frame") each time it is hidden.
#include "platform/mfc/Frame.h"

class tFloatingWindow : public CMiniFrameWnd {
    DECLARE_DYNCREATE(tFloatingWindow)
public:
    static constexpr int kWidth = 200, kHeight = 150;
    static constexpr UINT kTitleText = 878;

    tFloatingWindow();
    ~tFloatingWindow() override;
    // The one floating window, or none.
    static tFloatingWindow* TheWindow();
    // Hides the window (its placement is stored), then destroys it.
    BOOL DestroyWindow() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Opens the floating window over the active data view's document; none when no data view is
// active.
tFloatingWindow* OpenFloatingWindow();
