#pragma once
// The tool tip control: a list of tools (a window, or a rectangle of it under an id) with their
// texts, and the one tip it shows. A tool's text is given when it is added, or asked for when the
// tip is to show (LPSTR_TEXTCALLBACK): WM_NOTIFY TTN_NEEDTEXTA goes to the tool's window, which
// points lpszText at a text or fills szText. The front end calls Hover when the mouse rests on a
// window and Pop when it leaves; the control shows the tip (visible, its window text the tip) while
// it is active, and tells its observer (WNDCHANGE_TEXT | WNDCHANGE_STATE).
#include "platform/mfc/Frame.h"

#include <vector>

inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;
inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_SUBCLASS = 0x0010;
// The text of a tool whose text is asked for when it shows.
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(static_cast<intptr_t>(-1));

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    struct Tool {
        CWnd* wnd = nullptr;
        UINT_PTR id = 0;   // 0: the whole window
        CRect rect;        // in the window's client area; empty: the whole window
        bool callback = false;
        CString text;
    };

    BOOL Create(CWnd* parent, DWORD style = 0);
    // The control's messages: TTM_ACTIVATE (wParam), TTM_RELAYEVENT (lParam a MSG of a tool's
    // window: a mouse move hovers there, a left button hides the tip) and TTM_ADDTOOLA (lParam a TOOLINFOA: the
    // tool's window by handle, its id, rectangle and text, or a string number below 0x10000 with
    // a module; answers whether the tool was added).
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Adds a tool (text null or LPSTR_TEXTCALLBACK: asked for when shown; a string number loads
    // the string table text). A tool already there (same window and id) is replaced.
    BOOL AddTool(CWnd* wnd, LPCTSTR text = LPSTR_TEXTCALLBACK, LPCRECT rect = nullptr, UINT_PTR id = 0);
    BOOL AddTool(CWnd* wnd, UINT textId, LPCRECT rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* wnd, UINT_PTR id = 0);
    void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id = 0);
    // The tool's own text (a callback tool answers empty).
    void GetText(CString& text, CWnd* wnd, UINT_PTR id = 0) const;
    int GetToolCount() const { return static_cast<int>(tools_.size()); }
    const std::vector<Tool>& Tools() const { return tools_; }

    // An inactive control shows no tip (and hides the one it shows).
    void Activate(BOOL activate);
    BOOL IsActive() const { return active_ ? TRUE : FALSE; }
    int SetMaxTipWidth(int width);
    int GetMaxTipWidth() const { return maxWidth_; }

    // The mouse rests at the point of the window's client area: the tool under it shows its tip.
    // Answers whether a tip shows. A tool with an empty text shows nothing.
    BOOL Hover(CWnd* wnd, CPoint point);
    // Hides the tip.
    void Pop();
    BOOL IsTipShown() const { return shown_ ? TRUE : FALSE; }
    // The tip shown, its tool and where the mouse rested (client area of the tool's window).
    CString GetShownText() const { return shownText_; }
    const Tool* ShownTool() const;
    CPoint GetShownPoint() const { return shownAt_; }

private:
    Tool* Find(CWnd* wnd, UINT_PTR id);
    const Tool* Find(CWnd* wnd, UINT_PTR id) const;
    CString TextOf(const Tool& tool);

    std::vector<Tool> tools_;
    bool active_ = true;
    bool shown_ = false;
    int maxWidth_ = -1;
    CString shownText_;
    CWnd* shownWnd_ = nullptr;
    UINT_PTR shownId_ = 0;
    CPoint shownAt_;
};
