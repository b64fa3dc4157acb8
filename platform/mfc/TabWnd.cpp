// The tab window.
#include "platform/mfc/TabWnd.h"

#include <algorithm>

// Holds other windows as tabs, showing the active one in the client area left beside the tab strip
// and hiding the rest. Tabs are plain pointers to child windows that may be destroyed at any time,
// so the public tab calls first run Prune, which drops entries no longer among the children.
// Adding, removing or activating a tab updates the list and the active pointer, then lays out and
// shows the windows, and only then tells observers.
IMPLEMENT_DYNCREATE(SECTabWnd, CWnd)

BEGIN_MESSAGE_MAP(SECTabWnd, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL SECTabWnd::Create(CWnd* parent, DWORD style, UINT id)
{
    return CWnd::Create(nullptr, "", style | WS_CHILD, CRect(), parent, id);
}

void SECTabWnd::Prune() const
{
    const std::vector<CWnd*>& children = GetChildren();
    // Only addresses are compared, because a window that is gone must not be touched.
    const auto gone = [&](const Tab& t) { return std::find(children.begin(), children.end(), t.wnd) == children.end(); };
    if (std::none_of(tabs_.begin(), tabs_.end(), gone)) return;
    tabs_.erase(std::remove_if(tabs_.begin(), tabs_.end(), gone), tabs_.end());
    if (std::none_of(tabs_.begin(), tabs_.end(), [&](const Tab& t) { return t.wnd == active_; }))
        active_ = tabs_.empty() ? nullptr : tabs_.front().wnd;
}

int SECTabWnd::AddTab(CWnd* wnd, LPCTSTR label)
{
    // Pruning first matters here: a new window can get the address of a destroyed one, and the
    // stale entry would make it look already added.
    Prune();
    if (!m_hWnd || !wnd || !wnd->m_hWnd || wnd == this || FindTab(wnd) >= 0) return -1;
    // The window has to become a child before it is listed, or the next Prune would drop it.
    wnd->SetParent(this);
    if (!(wnd->GetStyle() & WS_CHILD)) wnd->ModifyStyle(WS_POPUP, WS_CHILD);
    tabs_.push_back({wnd, CString(label ? label : "")});
    if (!active_) active_ = wnd;
    ShowActive();
    NotifyObserver(WNDCHANGE_ITEMS);
    return static_cast<int>(tabs_.size()) - 1;
}

BOOL SECTabWnd::RemoveTab(int index)
{
    Prune();
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return FALSE;
    CWnd* wnd = tabs_[static_cast<size_t>(index)].wnd;
    tabs_.erase(tabs_.begin() + index);
    // Hidden before it loses its parent, so that it does not turn up as a window of its own. It is
    // not destroyed.
    wnd->ShowWindow(SW_HIDE);
    wnd->SetParent(nullptr);
    if (active_ == wnd) {
        // The tab that moves into the freed place becomes active, or the new last one: removing
        // active tab 2 of three gives min(2, 1) = 1.
        active_ = tabs_.empty() ? nullptr : tabs_[static_cast<size_t>(std::min(index, static_cast<int>(tabs_.size()) - 1))].wnd;
        ShowActive();
    }
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

BOOL SECTabWnd::ActivateTab(int index)
{
    Prune();
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return FALSE;
    CWnd* wnd = tabs_[static_cast<size_t>(index)].wnd;
    if (wnd == active_) return TRUE;
    active_ = wnd;
    ShowActive();
    NotifyObserver(WNDCHANGE_STATE);
    NMHDR hdr{};
    NotifyParent(hdr, TWN_TABACTIVATED);
    return TRUE;
}

void SECTabWnd::ShowActive()
{
    // Layout comes first, so the active window appears at its final size.
    LayoutTabs();
    for (const Tab& t : tabs_)
        if (t.wnd != active_) t.wnd->ShowWindow(SW_HIDE);
    if (active_) active_->ShowWindow(SW_SHOW);
}

int SECTabWnd::GetActiveTab() const
{
    // Pruned before active_ is read, as the argument would otherwise be taken before FindTab
    // prunes.
    Prune();
    return FindTab(active_);
}

CWnd* SECTabWnd::GetActiveWnd() const
{
    Prune();
    return active_;
}

int SECTabWnd::GetTabCount() const
{
    Prune();
    return static_cast<int>(tabs_.size());
}

int SECTabWnd::FindTab(const CWnd* wnd) const
{
    if (!wnd) return -1;
    Prune();
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].wnd == wnd) return static_cast<int>(i);
    return -1;
}

CWnd* SECTabWnd::GetTabWnd(int index) const
{
    Prune();
    return index >= 0 && index < static_cast<int>(tabs_.size()) ? tabs_[static_cast<size_t>(index)].wnd : nullptr;
}

CString SECTabWnd::GetTabLabel(int index) const
{
    Prune();
    return index >= 0 && index < static_cast<int>(tabs_.size()) ? tabs_[static_cast<size_t>(index)].label : CString();
}

BOOL SECTabWnd::SetTabLabel(int index, LPCTSTR label)
{
    Prune();
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return FALSE;
    tabs_[static_cast<size_t>(index)].label = label ? label : "";
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

CRect SECTabWnd::GetPageRect() const
{
    CRect r;
    GetClientRect(&r);
    // The limits keep the rectangle from turning inside out when the client area is lower than the
    // strip; its height is then 0.
    if (GetStyle() & TWS_TABS_ON_BOTTOM) r.bottom = std::max(r.top, r.bottom - kTabStripHeight);
    else r.top = std::min(r.bottom, r.top + kTabStripHeight);
    return r;
}

void SECTabWnd::LayoutTabs()
{
    const CRect page = GetPageRect();
    for (const Tab& t : tabs_) t.wnd->MoveWindow(&page, FALSE);
}

void SECTabWnd::OnSize(UINT, int, int)
{
    // LayoutTabs calls into each listed window, so destroyed ones must be dropped first.
    Prune();
    LayoutTabs();
}
