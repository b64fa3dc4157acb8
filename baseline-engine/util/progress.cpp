#include "baseline-engine/util/progress.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/msgbox.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DialogUnits.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Screen.h"
#include "platform/win/WinCtrl.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace progress_impl {

constexpr DWORD kDsModalFrame = 0x0080;
constexpr DWORD kSsLeftNoWordWrap = 0x000C;
constexpr int kConfirmChars = 80;
constexpr int kStatusChars = 160;
// The dialog frame metrics (GetSystemMetrics answers 0 for them here: the front end draws frames).
constexpr int kSmCxDlgFrame = 7;
constexpr int kSmCyDlgFrame = 8;

void copyText(char* to, const char* from, int chars)
{
    const size_t n = std::min(std::strlen(from), static_cast<size_t>(chars));
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// The layout in dialog units (4 per cx, 8 per cy): the same places as the pixel layout.
struct UnitLayout {
    CRect text, bar, button, client;
};

UnitLayout unitLayout(int lines, bool button)
{
    const int h = (lines - 1) * 8;
    UnitLayout u;
    u.text = CRect(12, 6, 12 + 154, 6 + lines * 8);
    u.bar = CRect(12, h + 20, 12 + 154, h + 20 + 12);
    u.button = CRect(70, h + 38, 70 + 40, h + 38 + 13);
    u.client = CRect(0, 0, 180, h + (button ? 67 : 50));
    return u;
}

class ProgressWindow;

struct State {
    bool exists = false;
    bool open = false;
    bool showAllowed = true;
    bool cancel = false;
    bool pause = false;
    bool buttonActive = false;
    bool confirm = false;
    char confirmText[kConfirmChars + 1] = {};
    std::uint16_t start = 0;
    std::uint16_t span = 100;
    ProgressWindow* window = nullptr;
    char status[kStatusChars + 1] = {};
    bool drawing = false;
};

State& state()
{
    static State s;
    return s;
}

void buttonCommand();

// The pop-up: its template is its own, the controls come from it.
class ProgressWindow : public CDialog {
public:
    // The template holds the layout, which the front end takes when the window is made.
    ProgressWindow(int lines, bool withButton) : lines_(lines), button_(withButton)
    {
        const UnitLayout u = unitLayout(lines, withButton);
        res_.caption = "";
        res_.style = WS_POPUP | WS_CAPTION | kDsModalFrame;
        res_.rect = u.client;
        CDialogItemRes text;
        text.kind = "static";
        text.written = "static";
        text.id = PROGRESS_ID_TEXT;
        text.style = WS_CHILD | WS_VISIBLE | kSsLeftNoWordWrap;
        text.rect = u.text;
        CDialogItemRes bar;
        bar.kind = "progress";
        bar.written = "progress";
        bar.id = PROGRESS_ID_BAR;
        bar.style = WS_CHILD | WS_VISIBLE;
        bar.rect = u.bar;
        CDialogItemRes button;
        button.kind = "button";
        button.written = "button";
        button.id = PROGRESS_ID_BUTTON;
        button.style = WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON | (withButton ? WS_VISIBLE : WS_DISABLED);
        button.rect = u.button;
        button.text = res_string(412);
        res_.items = {text, bar, button};
        m_pTemplate = &res_;
        m_nIDTemplate = 0;
    }

    bool Make(CWnd* owner)
    {
        if (!CreateIndirect(res_, owner)) return false;
        SetDefID(PROGRESS_ID_BUTTON);
        return Bar() != nullptr && Text() != nullptr && Button() != nullptr;
    }

    bool Fits(int lines, bool button) const { return lines == lines_ && button == button_; }

    CProgressCtrl* Bar() const { return dynamic_cast<CProgressCtrl*>(GetDlgItem(PROGRESS_ID_BAR)); }
    CWnd* Text() const { return GetDlgItem(PROGRESS_ID_TEXT); }
    CWnd* Button() const { return GetDlgItem(PROGRESS_ID_BUTTON); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == PROGRESS_ID_BUTTON) {
            buttonCommand();
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    // Enter and Escape are the button's command; the window never ends by itself.
    void OnOK() override { buttonCommand(); }
    void OnCancel() override { buttonCommand(); }

private:
    CDialogRes res_;
    int lines_;
    bool button_;
};

void buttonCommand()
{
    State& s = state();
    if (s.confirm) {
        const int answer = question_box(s.confirmText, res_string(412), MB_YESNO | MB_DEFBUTTON2);
        if (answer != IDYES) return;
    }
    s.cancel = true;
    s.pause = false;
}

void destroyWindow()
{
    State& s = state();
    if (s.window) {
        std::unique_ptr<ProgressWindow> w(s.window);
        s.window = nullptr;
        if (w->GetSafeHwnd()) w->DestroyWindow();
    }
    s.exists = false;
    s.open = false;
}

bool ownerVisible()
{
    CWnd* owner = CWnd::FromHandle(engine_window());
    return owner && owner->IsWindowVisible();
}

void handleOneMessage()
{
    State& s = state();
    if (!s.window || !s.window->GetSafeHwnd()) return;
    MSG msg;
    if (PeekMessage(&msg, s.window->GetSafeHwnd(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The strip one text line high at the bottom of the window's client area, and the text's place.
void statusStrip(CWnd& wnd, CDC& dc, CRect& strip, CRect& textRect)
{
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    CRect client;
    wnd.GetClientRect(&client);
    strip = CRect(client.left, client.bottom - tm.tmHeight, client.right, client.bottom);
    textRect = CRect(tm.tmAveCharWidth, strip.top, tm.tmAveCharWidth + kStatusChars * tm.tmAveCharWidth, strip.bottom);
}

void eraseStatusStrip(CWnd& wnd)
{
    CClientDC dc(&wnd);
    CRect strip, textRect;
    statusStrip(wnd, dc, strip, textRect);
    CBrush face(GetSysColor(COLOR_BTNFACE));
    dc.FillRect(&strip, &face);
}

} // namespace progress_impl


std::int16_t progress_update(std::uint16_t percent, const char* text)
{
    auto& s = progress_impl::state();
    // A paused run keeps taking the thread's messages, without sleeping, until a dispatched resume
    // or cancel command (or the cancel button) clears the flag.
    while (s.pause) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
        if (msg.message == WM_QUIT) {
            // The thread is asked to end: leave the message for its own loop, or the pause would
            // never end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        DispatchMessage(&msg);
    }
    const std::uint32_t position = s.start + static_cast<std::uint32_t>(s.span) * percent / 100u;
    if (HWND relay = relay_window())
        SendMessage(relay, PROGRESS_RELAY_MESSAGE, position, reinterpret_cast<LPARAM>(text));
    if (!s.exists || !s.window) return -1;
    if (text) s.window->SetDlgItemText(PROGRESS_ID_TEXT, text);
    if (CProgressCtrl* bar = s.window->Bar()) bar->SetPos(static_cast<int>(position));
    s.window->UpdateWindow();
    if (s.buttonActive) progress_impl::handleOneMessage();
    return s.cancel ? 1 : 0;
}

int progress_open(const char* title, const char* text, int lines, int cancelButton)
{
    using namespace progress_impl;
    auto& s = progress_impl::state();
    s.cancel = false;
    s.pause = false;
    s.confirm = false;
    copyText(s.confirmText, res_string(27002), kConfirmChars);
    s.start = 0;
    s.span = 100;
    lines = std::clamp(lines, 1, 5);
    const bool button = cancelButton != 0;
    // A window laid out for other lines or without the button is made again.
    if (s.exists && s.window && !s.window->Fits(lines, button)) destroyWindow();
    if (!s.exists) {
        auto window = std::make_unique<ProgressWindow>(lines, button);
        if (!window->Make(CWnd::FromHandle(engine_window()))) {
            if (window->GetSafeHwnd()) window->DestroyWindow();
            return 0;
        }
        s.window = window.release();
        s.exists = true;
    }
    s.open = true;
    s.buttonActive = button;
    s.window->SetWindowText(title ? title : "");
    s.window->SetDlgItemText(PROGRESS_ID_TEXT, text ? text : "");
    if (CProgressCtrl* bar = s.window->Bar()) {
        bar->SetRange(0, 100);
        bar->SetPos(0);
    }
    window_center(engine_window(), s.window->GetSafeHwnd(), 0);
    if (s.showAllowed && ownerVisible()) s.window->ShowWindow(SW_SHOW);
    return 1;
}

void progress_hide()
{
    auto& s = progress_impl::state();
    if (s.window && s.window->GetSafeHwnd()) s.window->ShowWindow(SW_HIDE);
    s.open = false;
}

void progress_show()
{
    auto& s = progress_impl::state();
    if (s.exists && s.window && s.showAllowed && progress_impl::ownerVisible()) s.window->ShowWindow(SW_SHOW);
}

void progress_reset_handles()
{
    auto& s = progress_impl::state();
    // The window went with its owner: only the object is left to free.
    if (s.window) {
        std::unique_ptr<progress_impl::ProgressWindow> w(s.window);
        s.window = nullptr;
        if (w->GetSafeHwnd()) w->DestroyWindow();
    }
    s.open = false;
    s.exists = false;
}

int progress_poll()
{
    auto& s = progress_impl::state();
    if (!s.open) return 0;
    if (s.buttonActive) progress_impl::handleOneMessage();
    return s.cancel ? 1 : 0;
}

void progress_set_title(const char* text)
{
    auto& s = progress_impl::state();
    if (s.window) s.window->SetWindowText(text ? text : "");
}

void progress_set_text(const char* text)
{
    auto& s = progress_impl::state();
    if (s.exists && s.window) s.window->SetDlgItemText(PROGRESS_ID_TEXT, text ? text : "");
}

void progress_get_text(char* buffer, std::int16_t size)
{
    if (!buffer || size < 2) {
        trace_error("PROGBAR", __LINE__);
        return;
    }
    auto& s = progress_impl::state();
    if (s.exists && s.window) {
        CString text;
        s.window->GetDlgItemText(PROGRESS_ID_TEXT, text);
        progress_impl::copyText(buffer, text.GetString(), size - 2);
    }
    buffer[size - 1] = '\0';
}

void progress_set_range(std::uint16_t start, int end)
{
    auto& s = progress_impl::state();
    s.start = start;
    s.span = static_cast<std::uint16_t>(end > 0 ? end - static_cast<int>(start) : -end);
}

std::uint16_t progress_range_start() { return progress_impl::state().start; }
std::uint16_t progress_range_span() { return progress_impl::state().span; }

void progress_set_confirm(const char* text)
{
    auto& s = progress_impl::state();
    s.confirm = true;
    if (text) progress_impl::copyText(s.confirmText, text, progress_impl::kConfirmChars);
}

void progress_cancel()
{
    progress_impl::state().cancel = true;
    progress_impl::state().pause = false;
}

void progress_pause()
{
    progress_impl::state().pause = true;
    post_pause_state(PAUSE_STATE_PAUSED, 0);
}

void progress_resume()
{
    progress_impl::state().pause = false;
    post_pause_state(PAUSE_STATE_RESUMED, 0);
}

int progress_cancelled() { return progress_impl::state().cancel ? 1 : 0; }
int progress_paused() { return progress_impl::state().pause ? 1 : 0; }

void post_pause_state(int code, LPARAM parameter)
{
    if (HWND engine = engine_window()) PostMessage(engine, PAUSE_STATE_MESSAGE, static_cast<WPARAM>(code), parameter);
}

int progress_ask_host(std::int32_t* record)
{
    if (!record) {
        trace_error("PROGBAR", __LINE__);
        return -1;
    }
    HWND engine = engine_window();
    if (!engine) return -1;
    SendMessage(engine, ENGINE_QUERY_MESSAGE, QUERY_APPROVE_PAIR, reinterpret_cast<LPARAM>(record));
    return 0;
}

void progress_set_show(int flag) { progress_impl::state().showAllowed = flag != 0; }

int pump_messages()
{
    // A handler may show the wait cursor: it is asked before each message.
    MSG msg;
    for (;;) {
        if (wait_cursor_active()) return 1;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return 0;
        DispatchMessage(&msg);
    }
}

int show_status_text(const char* text)
{
    using namespace progress_impl;
    auto& s = progress_impl::state();
    HWND engine = engine_window();
    if (!engine) return 0;
    if (text) copyText(s.status, text, kStatusChars);
    if (s.drawing || !s.status[0]) {
        s.drawing = false;
        return 0;
    }
    CWnd* wnd = CWnd::FromHandle(engine);
    if (!wnd) return 0;
    // A hidden window shows nothing: the text is kept and no font is opened for it.
    if (!wnd->IsWindowVisible()) return 0;
    s.drawing = true;
    eraseStatusStrip(*wnd);
    wnd->UpdateWindow();
    {
        CClientDC dc(wnd);
        CRect strip, textRect;
        statusStrip(*wnd, dc, strip, textRect);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        dc.DrawText(s.status, static_cast<int>(std::strlen(s.status)), &textRect, DT_SINGLELINE | DT_NOPREFIX);
        dc.SetBkMode(oldMode);
    }
    // The mark only guards the drawing itself, so that the next text is drawn too.
    s.drawing = false;
    return 1;
}

void clear_status_text()
{
    auto& s = progress_impl::state();
    s.status[0] = '\0';
    CWnd* wnd = CWnd::FromHandle(engine_window());
    if (wnd && wnd->IsWindowVisible()) progress_impl::eraseStatusStrip(*wnd);
}

const char* status_text() { return progress_impl::state().status; }

HWND progress_window()
{
    auto& s = progress_impl::state();
    return s.window ? s.window->GetSafeHwnd() : nullptr;
}

ProgressLayout progress_layout(int lines, int cancelButton)
{
    lines = std::clamp(lines, 1, 5);
    const LONG base = GetDialogBaseUnits();
    const double cx = static_cast<std::uint8_t>(base & 0xFFFF);
    const double cy = static_cast<std::uint8_t>((base >> 16) & 0xFFFF);
    const double h = (lines - 1) * cy;
    auto rect = [](double x, double y, double w, double hh) {
        const int left = static_cast<int>(x), top = static_cast<int>(y);
        return RECT{left, top, left + static_cast<int>(w), top + static_cast<int>(hh)};
    };
    ProgressLayout l{};
    l.text = rect(3 * cx, 0.75 * cy, 38.5 * cx, lines * cy);
    l.bar = rect(3 * cx, h + 2.5 * cy, 38.5 * cx, 1.5 * cy);
    l.button = rect(17.5 * cx, h + 4.75 * cy, 10 * cx, 1.625 * cy);
    l.buttonShown = cancelButton != 0;
    l.width = static_cast<int>(45 * cx) + 2 * GetSystemMetrics(progress_impl::kSmCxDlgFrame);
    l.height = static_cast<int>(h + 2 * GetSystemMetrics(progress_impl::kSmCyDlgFrame) +
                                (cancelButton ? 8.375 : 6.25) * cy);
    return l;
}

void progress_reset_state()
{
    progress_impl::destroyWindow();
    progress_impl::state() = progress_impl::State{};
}
