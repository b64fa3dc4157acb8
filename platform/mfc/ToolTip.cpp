// The tool tip control.
#include "platform/mfc/ToolTip.h"

#include "platform/mfc/TempHeap.h"
#include "platform/win/WinCtrl.h"

#include <algorithm>

// Keeps a list of tools, each known by its window and id, and shows at most one tip. Hover picks a
// tool, gets its text through TextOf, records the shown state and then makes the window visible;
// Pop undoes this. DefWindowProc turns the control's messages into the same calls. The shown tool
// is remembered by window and id rather than by pointer, because the list may move its elements
// when it changes.
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    // A popup owned by the parent: it never takes part in the parent's layout.
    if (!CWnd::Create(nullptr, "", WS_POPUP | (style & 0xFFFF), CRect(), nullptr, 0)) return FALSE;
    // CWnd::Create got no parent, so the link to it is made here.
    SetOwner(parent);
    return TRUE;
}

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TTM_ACTIVATE) {
        Activate(wParam != 0);
        return 0;
    }
    if (message == TTM_RELAYEVENT) {
        // A mouse move over a tool's window shows its tip at the point; a button hides it.
        const auto* relayed = reinterpret_cast<const MSG*>(lParam);
        if (relayed && relayed->message == WM_MOUSEMOVE) {
            // The tool's own window object (a window subclassed by another object is found by its
            // handle among the tools).
            CWnd* wnd = nullptr;
            for (const Tool& tool : tools_)
                if (tool.wnd && tool.wnd->GetSafeHwnd() == relayed->hwnd) wnd = tool.wnd;
            if (!wnd) wnd = CWnd::FromHandle(relayed->hwnd);
            if (wnd) Hover(wnd, CPoint(relayed->pt.x, relayed->pt.y));
        } else if (relayed && (relayed->message == WM_LBUTTONDOWN || relayed->message == WM_LBUTTONUP)) {
            Pop();
        }
        return 0;
    }
    if (message == TTM_ADDTOOLA) {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!info) return FALSE;
        CWnd* wnd = CWnd::FromHandle(info->hwnd);
        const bool whole = (info->uFlags & TTF_IDISHWND) != 0;
        // Without a rectangle the tool keeps an empty one, which Hover takes as the whole window.
        const LPCRECT rect = whole ? nullptr : &info->rect;
        const auto text = reinterpret_cast<std::uintptr_t>(info->lpszText);
        // A value such as 0x0123 is a string number, not an address. Zero is left out, so a null
        // text reaches the other overload and makes a callback tool.
        if (info->lpszText != LPSTR_TEXTCALLBACK && text != 0 && text < 0x10000)
            return AddTool(wnd, static_cast<UINT>(text), rect, info->uId);
        return AddTool(wnd, info->lpszText, rect, info->uId);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

CToolTipCtrl::Tool* CToolTipCtrl::Find(CWnd* wnd, UINT_PTR id)
{
    for (Tool& t : tools_)
        if (t.wnd == wnd && t.id == id) return &t;
    return nullptr;
}

const CToolTipCtrl::Tool* CToolTipCtrl::Find(CWnd* wnd, UINT_PTR id) const
{
    return const_cast<CToolTipCtrl*>(this)->Find(wnd, id);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect, UINT_PTR id)
{
    if (!m_hWnd || !wnd) return FALSE;
    Tool t;
    t.wnd = wnd;
    t.id = id;
    if (rect) t.rect = *rect;
    t.callback = text == nullptr || text == LPSTR_TEXTCALLBACK;
    if (!t.callback) t.text = text;
    // Replacing in place keeps the tool's position, which counts because Hover takes the first
    // match.
    if (Tool* old = Find(wnd, id)) *old = t;
    else tools_.push_back(t);
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, UINT textId, LPCRECT rect, UINT_PTR id)
{
    // LoadStr gives an empty text for an unknown number, not null, so the tool does not turn into
    // a callback tool.
    return AddTool(wnd, CString(LoadStr(textId)).GetString(), rect, id);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id)
{
    if (shown_ && shownWnd_ == wnd && shownId_ == id) Pop();
    tools_.erase(std::remove_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.wnd == wnd && t.id == id; }),
                 tools_.end());
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id)
{
    Tool* t = Find(wnd, id);
    if (!t) return;
    t->callback = text == nullptr || text == LPSTR_TEXTCALLBACK;
    // A callback tool keeps no text of its own, so GetText answers empty for it.
    t->text = t->callback ? CString() : CString(text);
    // A tip on show takes its new text at once.
    if (shown_ && shownWnd_ == wnd && shownId_ == id) {
        shownText_ = TextOf(*t);
        SetWindowText(shownText_);
    }
}

void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR id) const
{
    const Tool* t = Find(wnd, id);
    text = t ? t->text : CString();
}

void CToolTipCtrl::Activate(BOOL activate)
{
    active_ = activate != FALSE;
    if (!active_) Pop();
}

int CToolTipCtrl::SetMaxTipWidth(int width)
{
    const int previous = maxWidth_;
    maxWidth_ = width;
    return previous;
}

CString CToolTipCtrl::TextOf(const Tool& tool)
{
    if (!tool.callback) return tool.text;
    if (!tool.wnd || !tool.wnd->m_hWnd) return CString();
    // Zeroed, so a window that does not answer yields an empty text and Hover shows nothing.
    TOOLTIPTEXTA tip{};
    tip.hdr.hwndFrom = m_hWnd;
    tip.hdr.idFrom = tool.id;
    tip.hdr.code = TTN_NEEDTEXTA;
    tip.uFlags = tool.id == 0 ? TTF_IDISHWND : 0;
    tool.wnd->SendMessage(WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&tip));
    // Ends the text even when the handler filled the whole array.
    tip.szText[sizeof tip.szText - 1] = '\0';
    return CString(tip.lpszText ? tip.lpszText : tip.szText);
}

BOOL CToolTipCtrl::Hover(CWnd* wnd, CPoint point)
{
    if (!m_hWnd || !active_ || !wnd) return FALSE;
    // A tool with a rectangle under the point comes before the window's own tool.
    const Tool* hit = nullptr;
    for (const Tool& t : tools_)
        if (t.wnd == wnd && !t.rect.IsRectEmpty() && t.rect.PtInRect(point)) {
            hit = &t;
            break;
        }
    if (!hit)
        for (const Tool& t : tools_)
            if (t.wnd == wnd && t.rect.IsRectEmpty()) {
                hit = &t;
                break;
            }
    if (!hit) {
        Pop();
        return FALSE;
    }
    const Tool tool = *hit; // the text handler may change the list
    const CString text = TextOf(tool);
    if (text.IsEmpty()) {
        Pop();
        return FALSE;
    }
    // The state is complete before the window changes and the observer is told, so an observer
    // that asks for the shown text or tool gets the new one.
    shownWnd_ = tool.wnd;
    shownId_ = tool.id;
    shownAt_ = point;
    shownText_ = text;
    shown_ = true;
    SetWindowText(text);
    ShowWindow(SW_SHOWNOACTIVATE);
    NotifyObserver(WNDCHANGE_TEXT | WNDCHANGE_STATE);
    return TRUE;
}

void CToolTipCtrl::Pop()
{
    if (!shown_) return;
    // Cleared before the window is hidden, so a nested call returns at once. Without a window only
    // the state is reset.
    shown_ = false;
    shownText_.Empty();
    shownWnd_ = nullptr;
    shownId_ = 0;
    if (m_hWnd) {
        ShowWindow(SW_HIDE);
        NotifyObserver(WNDCHANGE_STATE);
    }
}

const CToolTipCtrl::Tool* CToolTipCtrl::ShownTool() const { return shown_ ? Find(shownWnd_, shownId_) : nullptr; }
