#pragma once
// CWnd: a window without a screen. Every CWnd that is created owns a window of the platform's
// message layer (platform/win/Messages.h), so PostMessage, SendMessage, timers and cross-thread
// messages reach it through the thread's queue, and its message map handles them.
//
// A window keeps what a screen would show as values: text, style, position in dialog or pixel
// units, visible, enabled, the focus and the mouse capture. Child windows are found by control id.
//
// Front ends mirror a window through one observer (CWndObserver): the window tells it what kind of
// value changed, and the front end reads the new values back through the window's ordinary calls.
// What the user does goes the other way through the controls' user calls (Click, UserType,
// UserSelect, ...; see Controls.h), which change the value and send the notification a user's action
// sends. Calls the program makes change values without the user notifications, as on the original
// platform (for example SetCheck sends no BN_CLICKED, but SetWindowText on an edit sends EN_CHANGE).
//
// Message map entries for window messages:
//   ON_MESSAGE(WM_APP + 1, OnMyMessage)        LRESULT OnMyMessage(WPARAM, LPARAM)
//   ON_REGISTERED_MESSAGE(g_myMessage, OnMy)   g_myMessage a UINT from RegisterWindowMessage
//   ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, OnItemChanged)   void OnItemChanged(NMHDR*, LRESULT*)
//   ON_BN_CLICKED, ON_EN_CHANGE, ON_CBN_SELCHANGE, ON_LBN_SELCHANGE, ... (control notifications)
//   ON_WM_TIMER(), ON_WM_SIZE(), ON_WM_LBUTTONDOWN(), ... (the standard handlers declared below)
#include "platform/gdi/Geometry.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CString.h"
#include "platform/win/Messages.h"
#include "platform/win/WinCtrl.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CWnd;
class CDC;
class CMenu;
class CFont;
class CDataExchange;
struct CDialogItemRes;
struct WINDOWPLACEMENT;

// What changed in a window, for its observer. Several may come together.
enum CWndChange : UINT {
    WNDCHANGE_TEXT = 0x0001,     // the window text
    WNDCHANGE_STATE = 0x0002,    // enabled, visible, style
    WNDCHANGE_FOCUS = 0x0004,    // the window gained or lost the focus
    WNDCHANGE_VALUE = 0x0008,    // the control's value: check, selection, position, range, time
    WNDCHANGE_ITEMS = 0x0010,    // the control's items: list entries, columns, tabs
    WNDCHANGE_LAYOUT = 0x0020,   // position and size, children added or removed
    WNDCHANGE_PAINT = 0x0040,    // the window asks to be painted again (Invalidate)
    WNDCHANGE_BUTTONS = 0x0080,  // buttons of a sheet or wizard, tool bar buttons, status panes
    WNDCHANGE_FONT = 0x0100,     // the font the window's text is drawn in (WM_SETFONT)
};

// The front end's view of one window. WindowChanged comes after the change; the observer reads the
// values it shows from the window. WindowDestroyed comes while the window still exists; the observer
// is forgotten afterwards.
class CWndObserver {
public:
    virtual ~CWndObserver();
    virtual void WindowChanged(CWnd& wnd, UINT changes) = 0;
    virtual void WindowDestroyed(CWnd& wnd);
};

// The front end as a whole: runs modal loops and learns of top-level windows (modeless dialogs,
// frames, property sheets) to show. The standard front end (headless) runs a modal loop on the
// thread's message queue until the window ends it, and shows nothing.
class CFrontEnd {
public:
    virtual ~CFrontEnd();
    // Runs until wnd.ContinueModal() is false; posted messages, sent messages and timers of the
    // thread are handled meanwhile. A WM_QUIT ends the modal window (EndModalLoop(IDCANCEL)) and is
    // posted again for the outer loop.
    virtual void RunModal(CWnd& wnd);
    virtual void TopLevelCreated(CWnd& wnd);
    virtual void TopLevelDestroyed(CWnd& wnd);
    // Shows a pop-up menu at the point (screen pixels) and answers the chosen command, 0 for none.
    // The headless front end chooses nothing.
    virtual UINT TrackPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* wnd);
    // Handles what is pending (posted messages, timers, and the front end's own events such as
    // painting) without waiting, for long operations that must keep the windows alive. The headless
    // front end handles the thread's pending messages.
    virtual void PumpPending();
    // The short warning sound of a refused action. The headless front end makes none.
    virtual void Beep();
    // Brings the top-level window to the foreground and activates it (SetForegroundWindow). The
    // headless front end has no screen to bring it to.
    virtual void BringToForeground(CWnd& wnd);
};

// A front end for tests: each modal window takes the next script, which acts on it as the user
// would (the window is made and initialised, not yet ended); then the modal loop runs until the
// window ends. With the scripts used up a modal window is cancelled, as a user closing it. Top-level
// windows shown are recorded.
class CScriptedFrontEnd : public CFrontEnd {
public:
    using Script = std::function<void(CWnd&)>;
    void Add(Script script) { scripts_.push_back(std::move(script)); }
    int Remaining() const { return static_cast<int>(scripts_.size()); }
    void RunModal(CWnd& wnd) override;
    void TopLevelCreated(CWnd& wnd) override { shown_.push_back(&wnd); }
    void TopLevelDestroyed(CWnd& wnd) override;
    const std::vector<CWnd*>& Shown() const { return shown_; }
    int ModalRuns() const { return modalRuns_; }
    void Beep() override { ++beeps_; }
    int Beeps() const { return beeps_; }
    void BringToForeground(CWnd& wnd) override { foreground_.push_back(&wnd); }
    const std::vector<CWnd*>& BroughtToForeground() const { return foreground_; }

private:
    int beeps_ = 0;
    std::vector<CWnd*> foreground_;
    std::deque<Script> scripts_;
    std::vector<CWnd*> shown_;
    int modalRuns_ = 0;
};

// The front end in use (the headless one unless replaced). AfxSetFrontEnd installs another one
// (null restores the headless one) and answers the one it replaces; the caller keeps ownership.
CFrontEnd& AfxGetFrontEnd();
CFrontEnd* AfxSetFrontEnd(CFrontEnd* frontEnd);

class CFrontEndScope {
public:
    explicit CFrontEndScope(CFrontEnd& frontEnd) : previous_(AfxSetFrontEnd(&frontEnd)) {}
    ~CFrontEndScope() { AfxSetFrontEnd(previous_); }
    CFrontEndScope(const CFrontEndScope&) = delete;
    CFrontEndScope& operator=(const CFrontEndScope&) = delete;

private:
    CFrontEnd* previous_;
};

// The modal loop of the headless front end, for front ends that want it.
void AfxPumpModalLoop(CWnd& wnd);
// The current front end's PumpPending.
void AfxPumpPending();
// Handles the messages posted to one window only, without the front end's own events (its drawing
// among them) or other windows' messages: for a long run that reports often and must still see a
// command posted to its progress window.
void AfxPumpWindowMessages(HWND window);

// The modifier keys the front end reports as held down (VK_SHIFT, VK_CONTROL, VK_MENU). GetKeyState
// answers a negative number for a key held down.
void AfxSetKeyDown(UINT virtualKey, bool down);
SHORT GetKeyState(int virtualKey);

class CWnd : public CCmdTarget, private win::MessageHandler {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The window object of a handle made by this layer; null for other handles.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd) { return FromHandle(hwnd); }

    // Creation. The rectangle is in the parent's units (dialog units for controls of a dialog
    // template, pixels otherwise). A child is listed under its parent in creation order.
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();
    // The object takes over the control with the id made by the parent from its template, with all
    // its values; FALSE when the parent has no such control or it is of another kind.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Subclassing of a window made elsewhere (a control's inner parts): this object takes over the
    // messages of the handle and passes what it does not handle (DefWindowProc) to the handling it
    // replaced. The window's values stay with the object that made it (FromHandle answers that
    // one). UnsubclassWindow gives the messages back and answers the handle; a window destroyed
    // while subclassed is let go of by itself.
    BOOL SubclassWindow(HWND hwnd);
    HWND UnsubclassWindow();
    bool IsSubclassing() const { return m_pSuperHandler != nullptr; }

    // Identity and family
    int GetDlgCtrlID() const { return static_cast<int>(m_nID); }
    int SetDlgCtrlID(int id);
    CWnd* GetParent() const { return m_pParentWnd; }
    CWnd* SetParent(CWnd* parent);
    CWnd* GetOwner() const { return m_pOwnerWnd ? m_pOwnerWnd : m_pParentWnd; }
    void SetOwner(CWnd* owner) { m_pOwnerWnd = owner; }
    CWnd* GetTopLevelParent() const;
    class CFrameWnd* GetParentFrame() const;
    CWnd* GetDlgItem(int id) const;
    const std::vector<CWnd*>& GetChildren() const { return m_children; }
    // The next or previous control of the group (between WS_GROUP controls) around ctl, wrapping.
    CWnd* GetNextDlgGroupItem(CWnd* ctl, BOOL previous = FALSE) const;

    // Text
    virtual void SetWindowText(LPCTSTR text);
    virtual int GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    CString GetWindowTextString() const;
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;

    // State
    DWORD GetStyle() const { return m_dwStyle; }
    DWORD GetExStyle() const { return m_dwExStyle; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ShowWindow(int cmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const { return m_nShowState == SW_SHOWMINIMIZED; }
    BOOL IsZoomed() const { return m_nShowState == SW_SHOWMAXIMIZED; }
    int GetShowState() const { return m_nShowState; }

    // Position: the window's rectangle in its parent, and its client area from 0,0.
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    // Points between screen pixels and the client area. The client area starts at the window's
    // corner; a child's corner lies in its parent's client area.
    void ScreenToClient(LPPOINT point) const;
    void ClientToScreen(LPPOINT point) const;
    // The placement: show state (SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED), flags,
    // minimised and maximised positions (-1,-1 until set) and the restored rectangle. FALSE for a
    // window that was not created.
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    // Moves the window to the restored rectangle, keeps flags and positions and shows it in the
    // show state. FALSE, changing nothing, for a window that was not created.
    virtual BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
    // Switches the window's redrawing off or back on (WM_SETREDRAW): while it is off the changes
    // are gathered and the front end hears them together when it comes back on.
    void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, redraw, 0); }
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow() {}
    // Whether a paint was asked for since the front end last painted; the front end clears it.
    bool NeedsPaint() const { return m_bNeedsPaint; }
    void ClearNeedsPaint() { m_bNeedsPaint = false; }

    // Focus and capture, per thread as on the platform.
    CWnd* SetFocus();
    // Brings this top-level window to the front through the front end; TRUE.
    BOOL SetForegroundWindow();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static BOOL ReleaseCapture();

    // Timers deliver WM_TIMER to OnTimer through the thread's queue.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends WM_COMMAND with a control notification code to the parent (the owner when set).
    void NotifyParent(UINT code);
    // Sends WM_NOTIFY to the parent; hdr's hwndFrom, idFrom and code are filled in. Answers the result.
    LRESULT NotifyParent(NMHDR& hdr, UINT code);

    // Menu of a top-level window
    virtual CMenu* GetMenu() const { return m_pMenu; }
    virtual BOOL SetMenu(CMenu* menu);
    void DrawMenuBar() { NotifyObserver(WNDCHANGE_ITEMS); }

    // Modal loop of this window (dialogs and property sheets run one through the front end).
    virtual int RunModalLoop();
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);
    int GetModalResult() const { return m_nModalResult; }

    // Data exchange of dialogs, pages and form views.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Observer of the front end (one per window; null for none).
    void SetObserver(CWndObserver* observer) { m_pObserver = observer; }
    CWndObserver* GetObserver() const { return m_pObserver; }
    void NotifyObserver(UINT changes);

    // Message handling
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Called after the window is gone; windows that own themselves delete themselves here.
    virtual void PostNcDestroy() {}
    // Copies the values of another window of the same kind (SubclassDlgItem); FALSE for another kind.
    virtual BOOL AdoptState(CWnd& from);
    // Called once SubclassDlgItem has made this object the window of the control (the handle and
    // the parent are set), so that it can set itself up (make inner windows, change styles).
    virtual void PreSubclassWindow() {}
    // The kind of control, as named in dialog templates ("edit", "button", ...); empty for others.
    virtual const char* ControlKind() const { return ""; }

    // Standard handlers, called through the ON_WM_ entries. The base versions do the platform's
    // default handling.
    int OnCreate(void*) { return 0; }
    void OnDestroy() {}
    void OnTimer(UINT_PTR) {}
    void OnSize(UINT, int, int) {}
    void OnMove(int, int) {}
    void OnPaint() {}
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnSetFocus(CWnd*) {}
    void OnKillFocus(CWnd*) {}
    void OnLButtonDown(UINT, CPoint) {}
    void OnLButtonUp(UINT, CPoint) {}
    void OnLButtonDblClk(UINT, CPoint) {}
    void OnRButtonDown(UINT, CPoint) {}
    void OnRButtonUp(UINT, CPoint) {}
    void OnMButtonDown(UINT, CPoint) {}
    void OnMButtonUp(UINT, CPoint) {}
    void OnMButtonDblClk(UINT, CPoint) {}
    void OnMouseMove(UINT, CPoint) {}
    BOOL OnMouseWheel(UINT, short, CPoint) { return FALSE; }
    void OnKeyDown(UINT, UINT, UINT) {}
    void OnKeyUp(UINT, UINT, UINT) {}
    void OnChar(UINT, UINT, UINT) {}
    // The scroll bar is the control that sent the message (a slider or spin control), or null for
    // the window's own scroll bars.
    void OnHScroll(UINT, UINT, CWnd*) {}
    void OnVScroll(UINT, UINT, CWnd*) {}
    void OnContextMenu(CWnd*, CPoint) {}
    void OnShowWindow(BOOL, UINT) {}
    void OnCaptureChanged(CWnd*) {}

    // The font the window draws its text in: WM_SETFONT with the font (a CFont*) and the redraw
    // flag, which the window keeps and answers to WM_GETFONT. As on the platform the window does
    // not own the font: it must outlive the window or be replaced first. Null: the front end's own.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    // Sends the message to every child window, and with deep to their children in turn.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

    // The rectangle given at creation (in the parent's units).
    CRect m_rect;
    // Dialog units when the window came from a dialog template.
    bool m_bDialogUnits = false;

protected:
    // Tells the front end about a new top-level window (modeless dialogs, frames, sheets).
    void AnnounceTopLevel();
    // Called by DestroyWindow before the children go.
    virtual void OnDestroyWindow() {}
    // Adds and removes children (Create and DestroyWindow do this).
    void AddChild(CWnd* child);
    void RemoveChild(CWnd* child);
    // Creates the controls of a dialog template's items as children owned by this window.
    BOOL CreateControls(const std::vector<CDialogItemRes>& items);
    // Makes a control object for a template kind; null for an unknown kind.
    static std::unique_ptr<CWnd> MakeControl(const CString& kind);

    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    CString m_strText;
    CWnd* m_pParentWnd = nullptr;
    CWnd* m_pOwnerWnd = nullptr;
    CMenu* m_pMenu = nullptr;
    int m_nShowState = SW_HIDE;
    UINT m_nPlacementFlags = 0;
    CPoint m_ptMinPosition{-1, -1};
    CPoint m_ptMaxPosition{-1, -1};
    bool m_bNeedsPaint = false;
    bool m_bInModalLoop = false;
    bool m_bContinueModal = false;
    int m_nModalResult = -1;
    bool m_bTopLevelAnnounced = false;

    DECLARE_MESSAGE_MAP()

private:
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Register(HWND hwnd);
    void Unregister();
    void DestroyWindowImpl(bool postNcDestroy);

    std::vector<CWnd*> m_children;
    std::vector<std::unique_ptr<CWnd>> m_ownedChildren;
    CWndObserver* m_pObserver = nullptr;
    win::MessageHandler* m_pSuperHandler = nullptr;  // the handling a subclassing replaced
    CFont* m_pFont = nullptr;                        // WM_SETFONT's font (not owned)
};

// The window message entries. The handler names are those of the standard handlers above.
#define SUITE_WND_ENTRY(message, body) \
    {.nCode = 0, .nID = 0, .nLastID = 0, .nSig = AfxSig_wnd, .nMessage = (message), \
     .pfnWnd = [](CCmdTarget* t, [[maybe_unused]] WPARAM wParam, [[maybe_unused]] LPARAM lParam) -> LRESULT { \
         [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(t); body }},

#define ON_MESSAGE(message, memberFxn) SUITE_WND_ENTRY(message, return self->memberFxn(wParam, lParam);)
#define ON_REGISTERED_MESSAGE(messageVar, memberFxn) SUITE_WND_ENTRY(messageVar, return self->memberFxn(wParam, lParam);)
#define ON_THREAD_MESSAGE(message, memberFxn) SUITE_WND_ENTRY(message, self->memberFxn(wParam, lParam); return 0;)

#define ON_NOTIFY(code, id, memberFxn)                                                                     \
    {.nCode = static_cast<int>(code), .nID = static_cast<UINT>(id), .nLastID = static_cast<UINT>(id),     \
     .nSig = AfxSig_wnd, .nMessage = WM_NOTIFY,                                                            \
     .pfnWnd = [](CCmdTarget* t, WPARAM, LPARAM lParam) -> LRESULT {                                        \
         LRESULT result = 0;                                                                               \
         static_cast<ThisClass*>(t)->memberFxn(reinterpret_cast<NMHDR*>(lParam), &result);                  \
         return result;                                                                                    \
     }},

// A notification from any control in [id, idLast]; the handler takes the control's id too.
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                        \
    {.nCode = static_cast<int>(code), .nID = static_cast<UINT>(id), .nLastID = static_cast<UINT>(idLast),  \
     .nSig = AfxSig_wnd, .nMessage = WM_NOTIFY,                                                            \
     .pfnWnd = [](CCmdTarget* t, WPARAM, LPARAM lParam) -> LRESULT {                                        \
         LRESULT result = 0;                                                                               \
         auto* hdr = reinterpret_cast<NMHDR*>(lParam);                                                     \
         static_cast<ThisClass*>(t)->memberFxn(static_cast<UINT>(hdr->idFrom), hdr, &result);              \
         return result;                                                                                    \
     }},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)

#define ON_WM_CREATE() SUITE_WND_ENTRY(WM_CREATE, return self->OnCreate(reinterpret_cast<void*>(lParam));)
#define ON_WM_DESTROY() SUITE_WND_ENTRY(WM_DESTROY, self->OnDestroy(); return 0;)
#define ON_WM_CLOSE() SUITE_WND_ENTRY(WM_CLOSE, self->OnClose(); return 0;)
#define ON_WM_TIMER() SUITE_WND_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
#define ON_WM_SIZE() \
    SUITE_WND_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))); return 0;)
#define ON_WM_MOVE() \
    SUITE_WND_ENTRY(WM_MOVE, self->OnMove(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))); return 0;)
#define ON_WM_PAINT() SUITE_WND_ENTRY(WM_PAINT, self->OnPaint(); return 0;)
#define ON_WM_ERASEBKGND() SUITE_WND_ENTRY(WM_ERASEBKGND, return self->OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));)
#define ON_WM_SETFOCUS() SUITE_WND_ENTRY(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_KILLFOCUS() SUITE_WND_ENTRY(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define SUITE_WND_MOUSE(message, fn) SUITE_WND_ENTRY(message, self->fn(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;)
#define ON_WM_LBUTTONDOWN() SUITE_WND_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() SUITE_WND_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() SUITE_WND_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() SUITE_WND_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() SUITE_WND_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MBUTTONDOWN() SUITE_WND_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() SUITE_WND_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() SUITE_WND_MOUSE(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEMOVE() SUITE_WND_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSEWHEEL() \
    SUITE_WND_ENTRY(WM_MOUSEWHEEL, return self->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));)
#define SUITE_WND_KEY(message, fn) \
    SUITE_WND_ENTRY(message, self->fn(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), static_cast<UINT>((lParam >> 16) & 0xFFFF)); return 0;)
#define ON_WM_KEYDOWN() SUITE_WND_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() SUITE_WND_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() SUITE_WND_KEY(WM_CHAR, OnChar)
#define SUITE_WND_SCROLL(message, fn) \
    SUITE_WND_ENTRY(message, self->fn(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); return 0;)
#define ON_WM_HSCROLL() SUITE_WND_SCROLL(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() SUITE_WND_SCROLL(WM_VSCROLL, OnVScroll)
#define ON_WM_CONTEXTMENU() \
    SUITE_WND_ENTRY(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;)
#define ON_WM_SHOWWINDOW() SUITE_WND_ENTRY(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;)
#define ON_WM_CAPTURECHANGED() \
    SUITE_WND_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); return 0;)
// wParam: the pop-up menu (a CMenu*) about to open; lParam: its index, and in the high word
// whether it is the window's system menu.
#define ON_WM_INITMENUPOPUP()                                                                                       \
    SUITE_WND_ENTRY(WM_INITMENUPOPUP,                                                                               \
                    self->OnInitMenuPopup(reinterpret_cast<CMenu*>(wParam), LOWORD(lParam), static_cast<BOOL>(HIWORD(lParam))); \
                    return 0;)

// The application's main window (AfxGetApp()->m_pMainWnd), or null.
CWnd* AfxGetMainWnd();
