#pragma once
// The error-ellipse bar of the cool bar: the scale slider, the tick size edit with its spin button
// and three command buttons of the error-ellipse display of the active plan view. The controls are
// the framework's; the bar creates them in its separators, hands their scroll messages to them
// (this platform reflects nothing) and passes them the notifications 2273 and 2274.
#include "framework/app/tEllipseControls.h"
#include "desktop/shell/CToolBarEx.h"

class tDataView;

class CEllipseBar : public CCoolToolBar {
public:
    static constexpr UINT kBarId = 2121, kResource = 2121;
    static constexpr UINT kButtonA = 33433, kButtonB = 33434, kButtonC = 33435;
    static constexpr UINT kSliderId = 33431, kEditId = 33436, kSpinId = 33437;
    static constexpr UINT kTickChanged = 2273, kScaleChanged = 2274;
    static constexpr DWORD kHelpBase = 0x50000;

    // Makes the bar, its buttons and controls; FALSE at the first step that fails.
    BOOL Create(CWnd* parent);
    // The toolbar's buttons: 33433, a separator, 33434 and 33435.
    BOOL SetButtonIds();

    // The toolbar's own size, widened by the room of the slider and the edit.
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    // The idle update: slider and edit follow the active view's error-ellipse display.
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    // Notification 2274: header, a 32-bit field, then the new scale as a 64-bit real.
    LRESULT OnScaleChanged(const NMHDR* block);
    // Notification 2273: the block goes to the spin button.
    LRESULT OnTickChanged(const NMHDR* block);
    // EN_KILLFOCUS of the edit: a positive length typed there becomes the tick size.
    void OnTickSizeKillFocus();

    tEllipseSliderCtrl& Slider() { return slider_; }
    CGreedyEdit& Edit() { return edit_; }
    tEllipseSpinBtnCtrl& Spin() { return spin_; }
    tDataView* LastView() const { return view_; }

    // Whether the view's port shows the error ellipses: the flag a plan view keeps for its port;
    // off for any other view.
    static bool ellipseDisplayOn(const tDataView* view);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    tEllipseSliderCtrl slider_;
    CGreedyEdit edit_;
    tEllipseSpinBtnCtrl spin_;
    tDataView* view_ = nullptr;
};
