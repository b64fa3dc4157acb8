// Windows without a screen: handles, family, values, focus, capture, timers and message dispatch.
#include "platform/mfc/Wnd.h"

#include "platform/mfc/Prompter.h"
#include "platform/win/Screen.h"
#include "platform/win/WinBase.h"
#include "platform/win/WinHitTest.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

// Handle to object, the map FromHandle reads. Register and Unregister change it under the mutex,
// and no window code runs while it is held, so message handlers can call FromHandle.
struct WndHandleTable {
    std::mutex mutex;
    std::unordered_map<HWND, CWnd*> windows;
};

WndHandleTable& WndHandles()
{
    static WndHandleTable* table = new WndHandleTable; // outlives windows destroyed at exit
    return *table;
}

// Kept per thread, so windows of two threads can each have the focus of their own. The pointers
// own nothing.
thread_local CWnd* wndFocus = nullptr;
thread_local CWnd* wndCapture = nullptr;
thread_local UINT wndKeysDown = 0; // bit 0 shift, 1 control, 2 menu (alt)

CFrontEnd& WndHeadlessFrontEnd()
{
    // Never destroyed: windows that static objects own are destroyed at exit, after function
    // statics made later than them, and still tell the front end.
    static CFrontEnd* headless = new CFrontEnd;
    return *headless;
}

// Answers a reference so that AfxSetFrontEnd and the destructor of CFrontEnd can change the
// pointer. Null means the headless front end serves.
CFrontEnd*& WndCurrentFrontEnd()
{
    static CFrontEnd* current = nullptr;
    return current;
}

// Other keys answer 0, so AfxSetKeyDown changes nothing for them and GetKeyState reports them as
// up.
UINT WndKeyBit(int virtualKey)
{
    switch (virtualKey) {
    case VK_SHIFT: return 1;
    case VK_CONTROL: return 2;
    case VK_MENU: return 4;
    default: return 0;
    }
}

} // namespace

CWndObserver::~CWndObserver() = default;
void CWndObserver::WindowDestroyed(CWnd&) {}

CFrontEnd::~CFrontEnd()
{
    // A front end that goes is no longer the one in use: the headless one takes over.
    if (WndCurrentFrontEnd() == this) WndCurrentFrontEnd() = nullptr;
}
void CFrontEnd::RunModal(CWnd& wnd) { AfxPumpModalLoop(wnd); }
void CFrontEnd::TopLevelCreated(CWnd&) {}
void CFrontEnd::TopLevelDestroyed(CWnd&) {}
UINT CFrontEnd::TrackPopupMenu(CMenu&, UINT, int, int, CWnd*) { return 0; }

void CFrontEnd::Beep() {}

void CFrontEnd::BringToForeground(CWnd&) {}

// Handles messages until the queue is empty, those posted meanwhile included, and never waits for
// one.
void CFrontEnd::PumpPending()
{
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage has already removed the quit. Posting it again lets the outer loop see it,
        // and leaving at once keeps this loop from taking it a second time.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        CWnd* target = CWnd::FromHandle(msg.hwnd);
        if (target && target->PreTranslateMessage(&msg)) continue;
        ::DispatchMessage(&msg);
    }
}

void AfxPumpPending() { AfxGetFrontEnd().PumpPending(); }

// Handles the messages of one window and leaves the rest queued. A null handle is turned away
// because PeekMessage takes it as no filter and would empty the whole thread's queue.
void AfxPumpWindowMessages(HWND window)
{
    if (!window) return;
    MSG msg{};
    while (::PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
        CWnd* target = CWnd::FromHandle(msg.hwnd);
        if (target && target->PreTranslateMessage(&msg)) continue;
        ::DispatchMessage(&msg);
    }
}

// Each modal run uses up one script in queue order. With none left the window is cancelled at
// once, so an unscripted dialog cannot leave the program waiting.
void CScriptedFrontEnd::RunModal(CWnd& wnd)
{
    ++modalRuns_;
    if (scripts_.empty()) {
        wnd.EndModalLoop(IDCANCEL);
        return;
    }
    // Taken off the queue before it runs: a script may open a further modal window, which must
    // find the next script at the front.
    Script script = std::move(scripts_.front());
    scripts_.pop_front();
    if (script) script(wnd);
    // Returns at once when the script has already ended the modal state; otherwise the window goes
    // on handling messages until something ends it.
    AfxPumpModalLoop(wnd);
}

void CScriptedFrontEnd::TopLevelDestroyed(CWnd& wnd)
{
    // The list holds bare pointers, so a window that goes must leave it.
    shown_.erase(std::remove(shown_.begin(), shown_.end(), &wnd), shown_.end());
}

CFrontEnd& AfxGetFrontEnd()
{
    CFrontEnd* current = WndCurrentFrontEnd();
    return current ? *current : WndHeadlessFrontEnd();
}

// Answers the front end set before, null for the headless one, so that a caller can put it back.
// Passing null returns to the headless one.
CFrontEnd* AfxSetFrontEnd(CFrontEnd* frontEnd)
{
    CFrontEnd* previous = WndCurrentFrontEnd();
    WndCurrentFrontEnd() = frontEnd;
    return previous;
}

// Runs until EndModalLoop clears the flag behind ContinueModal. The flag is tested before each
// wait, so a handler that ends the modal state stops the loop as soon as its message is done.
void AfxPumpModalLoop(CWnd& wnd)
{
    MSG msg{};
    while (wnd.ContinueModal()) {
        const BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT: the modal window ends, and the outer loop sees the quit too.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            wnd.EndModalLoop(IDCANCEL);
            break;
        }
        // An error ends the loop without a result, so RunModalLoop answers the -1 it started with
        // unless one was set.
        if (got < 0) break;
        CWnd* target = CWnd::FromHandle(msg.hwnd);
        if (target && target->PreTranslateMessage(&msg)) continue;
        // The modal window has its turn after the target, so it can take keys meant for its
        // controls before they are dispatched.
        if (wnd.PreTranslateMessage(&msg)) continue;
        ::DispatchMessage(&msg);
    }
}

void AfxSetKeyDown(UINT virtualKey, bool down)
{
    const UINT bit = WndKeyBit(static_cast<int>(virtualKey));
    wndKeysDown = down ? (wndKeysDown | bit) : (wndKeysDown & ~bit);
}

SHORT GetKeyState(int virtualKey)
{
    const UINT bit = WndKeyBit(virtualKey);
    // As a SHORT, -128 is 0xFF80: negative, which is how callers test for a held key, with the low
    // toggle bit clear.
    return bit && (wndKeysDown & bit) ? static_cast<SHORT>(-128) : 0;
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

namespace {
// Windows whose redrawing is switched off (WM_SETREDRAW with FALSE), with the changes gathered
// meanwhile: the observer hears them together when redrawing comes back on. Kept for the life of
// the process (windows of static storage may go after it), guarded for windows of other threads.
std::unordered_map<const CWnd*, UINT>& wndRedrawOff()
{
    static auto* off = new std::unordered_map<const CWnd*, UINT>;
    return *off;
}
std::mutex& wndRedrawLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
}  // namespace

CWnd::~CWnd()
{
    {
        // Without this a later window at the same address would start with redrawing switched off.
        std::lock_guard<std::mutex> guard(wndRedrawLock());
        wndRedrawOff().erase(this);
    }
    // Must come first: it clears m_hWnd, so the next line does not destroy a window this object
    // had only subclassed.
    if (m_pSuperHandler) UnsubclassWindow();
    // PostNcDestroy is left out because the object is already being destroyed.
    if (m_hWnd) DestroyWindowImpl(false);
    // Still needed for an object that was given a parent but has no window, since
    // DestroyWindowImpl did not run for it.
    if (m_pParentWnd) m_pParentWnd->RemoveChild(this);
    if (wndFocus == this) wndFocus = nullptr;
    if (wndCapture == this) wndCapture = nullptr;
}

// Null for a null or unknown handle. For a handle taken by SubclassWindow this is still the object
// registered at creation, because subclassing leaves the table alone.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd) return nullptr;
    WndHandleTable& t = WndHandles();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(hwnd);
    return it == t.windows.end() ? nullptr : it->second;
}

void CWnd::Register(HWND hwnd)
{
    m_hWnd = hwnd;
    WndHandleTable& t = WndHandles();
    std::lock_guard lock(t.mutex);
    t.windows[hwnd] = this;
}

void CWnd::Unregister()
{
    WndHandleTable& t = WndHandles();
    std::lock_guard lock(t.mutex);
    t.windows.erase(m_hWnd);
}

LRESULT CWnd::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassing object sees the message first, and DefWindowProc passes on what it leaves. The
    // pointer is tested again afterwards because a handler may have called UnsubclassWindow.
    if (m_pSuperHandler) {
        const LRESULT answer = WindowProc(message, wParam, lParam);
        // The window goes: a subclassing that was not removed ends with it.
        if (message == WM_DESTROY && m_pSuperHandler) {
            m_pSuperHandler = nullptr;
            m_hWnd = nullptr;
        }
        return answer;
    }
    // Stored before WindowProc, so the WM_CREATE handler can already use m_hWnd and FromHandle.
    // Create tests m_hWnd afterwards to learn whether this happened.
    if (!m_hWnd && message == WM_CREATE) Register(hwnd);
    return WindowProc(message, wParam, lParam);
}

// Puts this object in front of a window that exists already. An object with a window is refused,
// since m_hWnd holds only one; when no earlier handler comes back, the object stays unattached.
BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (m_hWnd || !hwnd) return FALSE;
    win::MessageHandler* previous = win::setWindowHandler(hwnd, this);
    if (!previous) return FALSE;
    m_pSuperHandler = previous;
    m_hWnd = hwnd;
    return TRUE;
}

// Puts the earlier handler back and leaves the window alive; null when nothing was subclassed. If
// two objects subclass one window, the later one must be taken off first, because this restores
// the handler it found, whatever stands in front now.
HWND CWnd::UnsubclassWindow()
{
    if (!m_pSuperHandler) return nullptr;
    const HWND hwnd = m_hWnd;
    win::setWindowHandler(hwnd, m_pSuperHandler);
    m_pSuperHandler = nullptr;
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (m_hWnd) return FALSE;
    // The fields and the parent link are set before win::createWindow because WM_CREATE is handled
    // inside that call and its handlers may read them.
    m_strText = windowName ? windowName : "";
    m_dwStyle = style;
    m_rect = rect;
    m_nID = id;
    m_nShowState = (style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
    if (parent) parent->AddChild(this);
    // Success also needs m_hWnd, which handleMessage sets on WM_CREATE. On failure the parent must
    // drop its pointer to this windowless child.
    if (!win::createWindow(this, m_strText.GetString()) || !m_hWnd) {
        if (parent) parent->RemoveChild(this);
        m_hWnd = nullptr;
        return FALSE;
    }
    return TRUE;
}

// FALSE when there is no window. A PostNcDestroy override may delete the object, so a caller must
// not count on it after the call.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    DestroyWindowImpl(true);
    return TRUE;
}

// Tears the window down in a fixed order: the front end, the children and the observer hear of it
// while the handle is still valid, then the window goes, and last the links to it.
void CWnd::DestroyWindowImpl(bool postNcDestroy)
{
    OnDestroyWindow();
    if (m_bTopLevelAnnounced) {
        m_bTopLevelAnnounced = false;
        AfxGetFrontEnd().TopLevelDestroyed(*this);
    }
    // A copy, because each child takes itself out of m_children as it is destroyed.
    const std::vector<CWnd*> children = m_children;
    for (CWnd* child : children)
        if (child->m_hWnd) child->DestroyWindow();
    if (m_pObserver) {
        CWndObserver* observer = m_pObserver;
        // Cleared before the call, so no change during the rest of the teardown reaches an
        // observer that was told the window is gone.
        m_pObserver = nullptr;
        observer->WindowDestroyed(*this);
    }
    const HWND hwnd = m_hWnd;
    ::DestroyWindow(hwnd);
    // Erases by m_hWnd, so the handle may be cleared only after this.
    Unregister();
    m_hWnd = nullptr;
    if (wndFocus == this) wndFocus = nullptr;
    if (wndCapture == this) wndCapture = nullptr;
    // Otherwise AfxPumpModalLoop would go on waiting for a window that no longer exists.
    if (m_bInModalLoop) EndModalLoop(IDCANCEL);
    if (m_pParentWnd) {
        // Kept in a local because RemoveChild clears m_pParentWnd, and the parent's observer has
        // still to hear of the new layout.
        CWnd* parent = m_pParentWnd;
        parent->RemoveChild(this);
        parent->NotifyObserver(WNDCHANGE_LAYOUT);
    }
    m_ownedChildren.clear();
    // Must stay last, since an override may delete this object.
    if (postNcDestroy) PostNcDestroy();
}

// A window has one parent at most, so it leaves the old one first. Adding it again to the same
// parent therefore lists it once, moved to the end.
void CWnd::AddChild(CWnd* child)
{
    if (child->m_pParentWnd) child->m_pParentWnd->RemoveChild(child);
    child->m_pParentWnd = this;
    m_children.push_back(child);
}

void CWnd::RemoveChild(CWnd* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    // Cleared only when it points here, so a late call does not cut the link to a newer parent.
    if (child->m_pParentWnd == this) child->m_pParentWnd = nullptr;
}

// Copies what describes a control, but not its handle, parent, children or observer.
// SubclassDlgItem takes a FALSE answer as a refusal and leaves the old control alone.
BOOL CWnd::AdoptState(CWnd& from)
{
    m_nID = from.m_nID;
    m_dwStyle = from.m_dwStyle;
    m_dwExStyle = from.m_dwExStyle;
    m_strText = from.m_strText;
    m_rect = from.m_rect;
    m_bDialogUnits = from.m_bDialogUnits;
    m_nShowState = from.m_nShowState;
    m_pFont = from.m_pFont;
    return TRUE;
}

// Replaces the control instead of stepping in front of its window: this object copies the state,
// the old control is destroyed and a new window is created. The control's handle therefore
// changes, and UnsubclassWindow answers null for it.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent || m_hWnd) return FALSE;
    CWnd* old = parent->GetDlgItem(static_cast<int>(id));
    if (!old || old == this) return FALSE;
    if (!AdoptState(*old)) return FALSE;
    auto& siblings = parent->m_children;
    // Place and focus are noted now because DestroyWindow clears both. With children A, B, C and B
    // replaced, the place is 1; the list shrinks to A, C and the insert below puts the new control
    // between them.
    const auto at = std::find(siblings.begin(), siblings.end(), old) - siblings.begin();
    const bool hadFocus = wndFocus == old;
    old->DestroyWindow();
    auto owned = std::find_if(parent->m_ownedChildren.begin(), parent->m_ownedChildren.end(),
                              [old](const std::unique_ptr<CWnd>& p) { return p.get() == old; });
    // Frees the old control when the parent owns it, so the old pointer must not be used from here
    // on.
    if (owned != parent->m_ownedChildren.end()) parent->m_ownedChildren.erase(owned);
    // Linked by hand because AddChild would put the control at the end, and child order decides
    // what GetDlgItem and GetNextDlgGroupItem find. The insert is limited to the list's size in
    // case the teardown removed other siblings.
    m_pParentWnd = parent;
    siblings.insert(siblings.begin() + std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(siblings.size())), this);
    if (!win::createWindow(this, m_strText.GetString()) || !m_hWnd) {
        parent->RemoveChild(this);
        m_hWnd = nullptr;
        return FALSE;
    }
    // Set directly, so no focus messages are sent for the exchange.
    if (hadFocus) wndFocus = this;
    PreSubclassWindow();
    parent->NotifyObserver(WNDCHANGE_LAYOUT);
    return TRUE;
}

int CWnd::SetDlgCtrlID(int id)
{
    const int previous = static_cast<int>(m_nID);
    m_nID = static_cast<UINT>(id);
    return previous;
}

CWnd* CWnd::SetParent(CWnd* parent)
{
    CWnd* previous = m_pParentWnd;
    if (parent) parent->AddChild(this);
    else if (previous) previous->RemoveChild(this);
    return previous;
}

// Stops at the first window without WS_CHILD even if it has a parent, so a control in a popup
// dialog answers the dialog and not the dialog's owner.
CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* w = this;
    while (w->m_pParentWnd && (w->m_dwStyle & WS_CHILD)) w = w->m_pParentWnd;
    return const_cast<CWnd*>(w);
}

// Searches direct children only; of two with the same id the earlier one is found.
CWnd* CWnd::GetDlgItem(int id) const
{
    for (CWnd* child : m_children)
        if (static_cast<int>(child->m_nID) == id) return child;
    return nullptr;
}

// Steps through a group and wraps at its ends; null when ctl is not a direct child. With children
// 1, 2, 3, 4 and WS_GROUP on 1 and 4, the next after 3 is 1 and the one before 1 is 3. Hidden and
// disabled controls are not skipped.
CWnd* CWnd::GetNextDlgGroupItem(CWnd* ctl, BOOL previous) const
{
    auto at = std::find(m_children.begin(), m_children.end(), ctl);
    if (at == m_children.end()) return nullptr;
    // The group: from the last WS_GROUP control at or before ctl up to the next WS_GROUP control.
    auto first = at;
    while (first != m_children.begin() && !((*first)->m_dwStyle & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != m_children.end() && !((*last)->m_dwStyle & WS_GROUP)) ++last;
    if (previous) return at == first ? *(last - 1) : *(at - 1);
    return at + 1 == last ? *first : *(at + 1);
}

void CWnd::SetWindowText(LPCTSTR text)
{
    const CString value(text);
    // An unchanged text stops here, so the observer hears only of real changes.
    if (value == m_strText) return;
    m_strText = value;
    NotifyObserver(WNDCHANGE_TEXT);
}

int CWnd::GetWindowText(CString& text) const
{
    text = m_strText;
    return text.GetLength();
}

int CWnd::GetWindowTextLength() const
{
    CString text;
    return GetWindowText(text);
}

CString CWnd::GetWindowTextString() const
{
    CString text;
    GetWindowText(text);
    return text;
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    if (CWnd* w = GetDlgItem(id)) return w->GetWindowText(text);
    text.Empty();
    return 0;
}

// Accepts blanks around the number and nothing else. Every failure answers 0, so only translated
// tells it from a field that holds 0.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    if (translated) *translated = FALSE;
    CString text;
    if (!GetDlgItem(id)) return 0;
    GetDlgItemText(id, text);
    const char* p = text.GetString();
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    // A sign counts only in signed mode; otherwise "-5" fails the digit test below.
    if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    unsigned long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<unsigned>(*p++ - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return 0;
    // The negative side reaches one further: "-2147483648" is accepted and "2147483648" is not.
    if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (translated) *translated = TRUE;
    // A negative number comes back as its bit pattern, -1 as 0xFFFFFFFF, for the caller to cast to
    // int.
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    CString text;
    if (isSigned) text.Format("%d", static_cast<int>(value));
    else text.Format("%u", value);
    SetDlgItemText(id, text);
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    if (CWnd* w = GetDlgItem(id)) w->SendMessage(BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    CWnd* w = GetDlgItem(id);
    return w ? static_cast<UINT>(w->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

// Goes by id range, not by WS_GROUP. A checkId outside the range unchecks every child in it.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    for (CWnd* child : m_children) {
        const int id = static_cast<int>(child->m_nID);
        if (id >= firstId && id <= lastId) child->SendMessage(BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (CWnd* child : m_children) {
        const int id = static_cast<int>(child->m_nID);
        if (id >= firstId && id <= lastId && child->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED) return id;
    }
    return 0;
}

// Added bits are applied last, so a bit in both remove and add ends up set. FALSE means the style
// stayed the same and the observer was not told.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    const DWORD style = (m_dwStyle & ~remove) | add;
    if (style == m_dwStyle) return FALSE;
    m_dwStyle = style;
    NotifyObserver(WNDCHANGE_STATE);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT)
{
    const DWORD style = (m_dwExStyle & ~remove) | add;
    if (style == m_dwExStyle) return FALSE;
    m_dwExStyle = style;
    NotifyObserver(WNDCHANGE_STATE);
    return TRUE;
}

// Answers whether the window was visible before, not whether the call worked. Hiding leaves
// m_nShowState alone, so a maximized window that is hidden and shown with SW_SHOW is still
// maximized.
BOOL CWnd::ShowWindow(int cmdShow)
{
    const BOOL wasVisible = (m_dwStyle & WS_VISIBLE) ? TRUE : FALSE;
    const bool show = cmdShow != SW_HIDE;
    switch (cmdShow) {
    case SW_HIDE: break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: m_nShowState = SW_SHOWMINIMIZED; break;
    case SW_SHOWMAXIMIZED: m_nShowState = SW_SHOWMAXIMIZED; break;
    // Shown at its current size and place: a maximized or minimized window stays so.
    case SW_SHOW:
        // The state is SW_HIDE when the window was created without WS_VISIBLE; it then first
        // appears at normal size.
        if (m_nShowState == SW_HIDE) m_nShowState = SW_SHOWNORMAL;
        break;
    default: m_nShowState = SW_SHOWNORMAL; break;
    }
    if (show) m_dwStyle |= WS_VISIBLE;
    else m_dwStyle &= ~WS_VISIBLE;
    // Sent only when visibility changes, while the observer is told every time, because normal to
    // maximized changes the state of a window that stays visible.
    if (wasVisible != (show ? TRUE : FALSE)) SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    NotifyObserver(WNDCHANGE_STATE);
    return wasVisible;
}

// A child is visible only if each window up to the first one without WS_CHILD is. A popup does not
// depend on its owner.
BOOL CWnd::IsWindowVisible() const
{
    for (const CWnd* w = this; w; w = (w->m_dwStyle & WS_CHILD) ? w->m_pParentWnd : nullptr)
        if (!(w->m_dwStyle & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    const BOOL wasDisabled = (m_dwStyle & WS_DISABLED) ? TRUE : FALSE;
    if (enable) m_dwStyle &= ~WS_DISABLED;
    else m_dwStyle |= WS_DISABLED;
    // Compares the old disabled state with the new one, so repeating a call sends no WM_ENABLE.
    if (wasDisabled != (enable ? FALSE : TRUE)) {
        SendMessage(WM_ENABLE, enable ? TRUE : FALSE, 0);
        NotifyObserver(WNDCHANGE_STATE);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return (m_dwStyle & WS_DISABLED) ? FALSE : TRUE; }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL)
{
    const CRect r(x, y, x + width, y + height);
    if (r == m_rect) return;
    const bool resized = r.Size() != m_rect.Size();
    WINDOWPOS pos;
    pos.hwnd = m_hWnd;
    pos.x = x;
    pos.y = y;
    pos.cx = width;
    pos.cy = height;
    // A window moved without resizing gets SWP_NOSIZE alone, one resized in place SWP_NOMOVE
    // alone.
    pos.flags = (r.TopLeft() == m_rect.TopLeft() ? SWP_NOMOVE : 0u) | (resized ? 0u : SWP_NOSIZE);
    if (m_hWnd) SendMessage(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // Stored before the messages that report the change, so a WM_SIZE handler that calls
    // GetClientRect gets the new size.
    m_rect = r;
    if (m_hWnd) {
        SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
        SendMessage(WM_MOVE, 0, MAKELPARAM(x, y));
        if (resized) SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    }
    NotifyObserver(WNDCHANGE_LAYOUT);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    if (rect) MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    if (rect) *rect = m_rect;
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (rect) *rect = CRect(0, 0, m_rect.Width(), m_rect.Height());
}

// Each m_rect is relative to the parent, so the corners are added up the whole chain: point (1, 1)
// of a child at (10, 20) in a window at (100, 50) becomes (111, 71).
void CWnd::ClientToScreen(LPPOINT point) const
{
    if (!point) return;
    for (const CWnd* w = this; w; w = w->m_pParentWnd) {
        point->x += w->m_rect.left;
        point->y += w->m_rect.top;
    }
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    if (!point) return;
    for (const CWnd* w = this; w; w = w->m_pParentWnd) {
        point->x -= w->m_rect.left;
        point->y -= w->m_rect.top;
    }
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const
{
    if (!placement || !m_hWnd) return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = m_nPlacementFlags;
    // A hidden window reports SW_SHOWNORMAL, so handing this placement to SetWindowPlacement shows
    // it.
    placement->showCmd = m_nShowState == SW_SHOWMINIMIZED || m_nShowState == SW_SHOWMAXIMIZED
                             ? static_cast<UINT>(m_nShowState)
                             : static_cast<UINT>(SW_SHOWNORMAL);
    placement->ptMinPosition = m_ptMinPosition;
    placement->ptMaxPosition = m_ptMaxPosition;
    // ShowWindow never changes m_rect, so this is the normal place even while the window is
    // maximized or minimized.
    placement->rcNormalPosition = m_rect;
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement)
{
    if (!placement || !m_hWnd) return FALSE;
    m_nPlacementFlags = placement->flags;
    m_ptMinPosition = CPoint(placement->ptMinPosition.x, placement->ptMinPosition.y);
    m_ptMaxPosition = CPoint(placement->ptMaxPosition.x, placement->ptMaxPosition.y);
    // Moved first, so that a hidden window appears at its new place.
    MoveWindow(&placement->rcNormalPosition);
    ShowWindow(static_cast<int>(placement->showCmd));
    return TRUE;
}

void CWnd::Invalidate(BOOL)
{
    m_bNeedsPaint = true;
    NotifyObserver(WNDCHANGE_PAINT);
}

void CWnd::InvalidateRect(LPCRECT, BOOL erase) { Invalidate(erase); }

BOOL CWnd::SetForegroundWindow()
{
    AfxGetFrontEnd().BringToForeground(*this);
    return TRUE;
}

CWnd* CWnd::SetFocus()
{
    CWnd* previous = wndFocus;
    if (previous == this) return previous;
    // Set before any message goes out, so a WM_KILLFOCUS handler that calls GetFocus finds the new
    // window.
    wndFocus = this;
    if (previous && previous->m_hWnd) {
        previous->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(m_hWnd), 0);
        previous->NotifyObserver(WNDCHANGE_FOCUS);
    }
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed this window; either way it
    // must not be told that it has the focus.
    if (wndFocus == this && m_hWnd) {
        SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(previous ? previous->m_hWnd : nullptr), 0);
        NotifyObserver(WNDCHANGE_FOCUS);
    }
    return previous;
}

CWnd* CWnd::GetFocus() { return wndFocus; }

CWnd* CWnd::SetCapture()
{
    CWnd* previous = wndCapture;
    wndCapture = this;
    // The loser learns the new owner's handle from lParam. Taking the capture again while holding
    // it sends nothing.
    if (previous && previous != this && previous->m_hWnd)
        previous->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return previous;
}

CWnd* CWnd::GetCapture() { return wndCapture; }

BOOL CWnd::ReleaseCapture()
{
    CWnd* previous = wndCapture;
    // Cleared before the message, so a WM_CAPTURECHANGED handler that releases again finds no
    // capture and does not recurse.
    wndCapture = nullptr;
    if (previous && previous->m_hWnd) previous->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    return m_hWnd ? ::SetTimer(m_hWnd, id, elapse, proc) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return m_hWnd ? ::KillTimer(m_hWnd, id) : FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_hWnd ? ::SendMessage(m_hWnd, message, wParam, lParam) : 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_hWnd ? ::PostMessage(m_hWnd, message, wParam, lParam) : FALSE;
}

// The id goes in the low word and the code in the high word. The handle in lParam is what lets
// OnCommand tell a control's notification from a menu command.
void CWnd::NotifyParent(UINT code)
{
    CWnd* parent = GetOwner();
    if (parent && parent->m_hWnd)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_nID, code), reinterpret_cast<LPARAM>(m_hWnd));
}

// Fills in the common header, so the caller sets only the fields that follow it in a larger
// structure. Answers the handler's result, or 0 without an owner window.
LRESULT CWnd::NotifyParent(NMHDR& hdr, UINT code)
{
    hdr.hwndFrom = m_hWnd;
    hdr.idFrom = m_nID;
    hdr.code = code;
    CWnd* parent = GetOwner();
    if (!parent || !parent->m_hWnd) return 0;
    return parent->SendMessage(WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(&hdr));
}

BOOL CWnd::SetMenu(CMenu* menu)
{
    m_pMenu = menu;
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

int CWnd::RunModalLoop()
{
    // Set before the front end takes over, because a script may end the modal state before any
    // message is pumped. The object must outlive this call, since the result is read from it
    // afterwards.
    m_bInModalLoop = true;
    m_bContinueModal = true;
    m_nModalResult = -1;
    AfxGetFrontEnd().RunModal(*this);
    m_bInModalLoop = false;
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return m_bContinueModal ? TRUE : FALSE; }

void CWnd::EndModalLoop(int result)
{
    // Stored even when the loop has already been told to stop, so the last result given is the one
    // answered.
    m_nModalResult = result;
    if (!m_bContinueModal) return;
    m_bContinueModal = false;
    // Wakes a loop waiting in GetMessage.
    if (m_hWnd) ::PostMessage(m_hWnd, WM_NULL, 0, 0);
}

void CWnd::DoDataExchange(CDataExchange*) {}


// While redrawing is off, the change bits are gathered instead of passed on. The lock is released
// before the observer is called, because its reaction may come back here and the mutex cannot be
// locked twice by one thread.
void CWnd::NotifyObserver(UINT changes)
{
    {
        std::lock_guard<std::mutex> guard(wndRedrawLock());
        auto& off = wndRedrawOff();
        if (auto it = off.find(this); it != off.end()) {
            it->second |= changes;
            return;
        }
    }
    if (m_pObserver) m_pObserver->WindowChanged(*this, changes);
}

void CWnd::AnnounceTopLevel()
{
    // One announcement per window; DestroyWindowImpl uses the same flag to report the end only of
    // windows that were announced.
    if (m_bTopLevelAnnounced) return;
    m_bTopLevelAnnounced = true;
    AfxGetFrontEnd().TopLevelCreated(*this);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Commands and notifications take their own routes, and other messages are looked up in the
// message map. FALSE sends the message on to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT r = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
        r = handled ? 1 : 0;
    } else if (message == WM_NOTIFY) {
        handled = lParam ? OnNotify(wParam, lParam, &r) : FALSE;
    } else if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0)) {
        r = e->pfnWnd(this, wParam, lParam);
        handled = TRUE;
    }
    if (result) *result = r;
    return handled;
}

void CWnd::SetFont(CFont* font, BOOL redraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }

CFont* CWnd::GetFont() const { return m_pFont; }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    // A copy: a child may add or remove children while it handles the message.
    const std::vector<CWnd*> children = m_children;
    for (CWnd* child : children) {
        // An earlier child's handler may have removed this one, so the pointer is looked up among
        // the current children before it is used.
        if (std::find(m_children.begin(), m_children.end(), child) == m_children.end() || !child->m_hWnd) continue;
        child->SendMessage(message, wParam, lParam);
        if (deep) child->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every window keeps the font it is given, a subclassed control too.
    if (message == WM_SETFONT) {
        m_pFont = reinterpret_cast<CFont*>(wParam);
        if (m_pSuperHandler) m_pSuperHandler->handleMessage(m_hWnd, message, wParam, lParam);
        NotifyObserver(WNDCHANGE_FONT);
        if (lParam) Invalidate(FALSE);
        return 0;
    }
    if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(m_pFont);
    // What follows is for windows that subclass nothing; otherwise the earlier handler supplies
    // the default.
    if (m_pSuperHandler) return m_pSuperHandler->handleMessage(m_hWnd, message, wParam, lParam);
    // The object may be gone after this, so a closing message must touch no member on the rest of
    // its way; the tests below read only the message number.
    if (message == WM_CLOSE) DestroyWindow();
    // The system uses the low four bits of wParam itself, so they are masked off: 0xF063 counts as
    // SC_CLOSE, 0xF060. Closing goes through WM_CLOSE so that a handler can refuse it.
    if (message == WM_SYSCOMMAND) {
        // The system menu's and the caption buttons' commands.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(WM_CLOSE); break;
        case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(SW_RESTORE); break;
        default: break;
        }
        return 0;
    }
    if (message == WM_NCHITTEST) {
        // Windows here have no non-client area: the whole window is client.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The message carries screen coordinates. The right and bottom edges are outside: a window
        // 100 wide is hit at x 0 to 99.
        ScreenToClient(&at);
        return at.x >= 0 && at.y >= 0 && at.x < m_rect.Width() && at.y < m_rect.Height() ? HTCLIENT : HTNOWHERE;
    }
    // Help a child window leaves alone goes to its parent.
    if (message == WM_HELP) return m_pParentWnd && m_pParentWnd->m_hWnd ? m_pParentWnd->SendMessage(message, wParam, lParam) : 0;
    if (message == WM_SETREDRAW) {
        UINT pending = 0;
        {
            std::lock_guard<std::mutex> guard(wndRedrawLock());
            auto& off = wndRedrawOff();
            if (!wParam) {
                // Switching off twice keeps the changes gathered so far and is not counted, so one
                // switch back on is enough.
                off.emplace(this, 0u);
            } else if (auto it = off.find(this); it != off.end()) {
                pending = it->second;
                off.erase(it);
            }
        }
        // Called once the entry is erased and the lock released: with the entry the changes would
        // only be gathered again, and NotifyObserver takes the same lock.
        if (pending) NotifyObserver(pending);
    }
    return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    if (lParam == 0) {
        // A menu command (0) or an accelerator (1), not a control's notification: a command its
        // update handler has disabled meanwhile is not carried out.
        if (id == 0) return FALSE;
        CCmdUI state(id);
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // TRUE marks the disabled command as handled, so it goes no further.
        if (!state.m_bEnabled) return TRUE;
        code = CN_COMMAND;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The lookup uses the code and id from the header, not wParam, so a sender must fill in both.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, static_cast<int>(hdr->code), static_cast<UINT>(hdr->idFrom));
    if (!e) return FALSE;
    const LRESULT r = e->pfnWnd(this, 0, lParam);
    if (result) *result = r;
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
