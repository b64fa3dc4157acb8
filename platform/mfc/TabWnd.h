#pragma once
// The tab window: a child window that holds other windows as tabs, one shown at a time, with a
// strip of labelled tabs along its bottom edge. A window added as a tab becomes a child of the tab
// window and fills the area above the strip; the others are hidden. The front end draws the strip
// and calls UserSelect when the user clicks a tab; the parent hears TWN_TABACTIVATED (WM_NOTIFY)
// after every change of the active tab. A tab whose window was destroyed leaves the list.
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Wnd.h"

#include <vector>

// Styles of the tab window (low word).
inline constexpr DWORD TWS_TABS_ON_BOTTOM = 0x0001;
inline constexpr DWORD TWS_FULLSCROLL = 0x0010;
// WM_NOTIFY code sent to the parent after the active tab changed.
inline constexpr UINT TWN_TABACTIVATED = static_cast<UINT>(-1300);

class SECTabWnd : public CWnd {
    DECLARE_DYNCREATE(SECTabWnd)
public:
    static constexpr int kTabStripHeight = 22;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | TWS_TABS_ON_BOTTOM | TWS_FULLSCROLL,
                UINT id = AFX_IDW_PANE_FIRST);

    // Adds the window as the last tab (the first tab added becomes the active one); answers its
    // index, -1 when the window is missing or already a tab.
    int AddTab(CWnd* wnd, LPCTSTR label);
    // Takes the tab out; its window stays (hidden, without a parent). The next tab becomes active.
    BOOL RemoveTab(int index);
    BOOL ActivateTab(int index);
    BOOL ActivateTab(CWnd* wnd) { return ActivateTab(FindTab(wnd)); }
    int GetActiveTab() const;
    CWnd* GetActiveWnd() const;
    int GetTabCount() const;
    int FindTab(const CWnd* wnd) const;
    CWnd* GetTabWnd(int index) const;
    CString GetTabLabel(int index) const;
    BOOL SetTabLabel(int index, LPCTSTR label);
    // The user clicked the tab.
    void UserSelect(int index) { ActivateTab(index); }
    // The rectangle the tabs' windows fill (client area less the tab strip).
    CRect GetPageRect() const;
    // Places the tabs' windows; called on size changes.
    void LayoutTabs();

protected:
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    struct Tab {
        CWnd* wnd;
        CString label;
    };
    // Forgets tabs whose window is gone or no longer a child.
    void Prune() const;
    void ShowActive();

    mutable std::vector<Tab> tabs_;
    mutable CWnd* active_ = nullptr;
};
