#pragma once
// A tool bar in the flat style, with a command-update object that repaints the bar only when a
// button's check state changed.
#include "platform/mfc/Frame.h"

class CFlatToolBar : public CToolBar {
    DECLARE_DYNAMIC(CFlatToolBar)
public:
    // The tool bar resource, then the flat style; FALSE (style unchanged) when loading fails.
    BOOL LoadToolBar(UINT id);
    // The button images of a bitmap resource, then the flat style; FALSE (style unchanged) when
    // loading fails.
    BOOL LoadBitmap(UINT id);
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    LRESULT OnWindowPosChanging(WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowPosChanged(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CFlatOrCoolBarCmdUI : public CCmdUI {
public:
    CFlatOrCoolBarCmdUI(CToolBar& bar, int index);
    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetText(const char* text) override;

private:
    CToolBar& m_bar;
};
