/*
 * Shows message boxes and a dialog with freely labelled buttons, keeps the wait cursor's flag and
 * centres windows. The simple boxes pass through showBox, which moves the call to the UI thread.
 * button_box reads its variable arguments, has button_box_template lay out the controls in dialog
 * units, and runs a ButtonDialog on the UI thread. Both the template and the window functions
 * place their rectangles through centredCorner, which works in pixels.
 */
#include "baseline-engine/util/msgbox.h"

#include "baseline-engine/util/enginelog.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DialogUnits.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Screen.h"
#include "platform/win/UiThread.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/WinCtrl.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <string>
#include <vector>

namespace msgbox_impl {

constexpr DWORD kSsIcon = 0x0003;
constexpr DWORD kDsModalFrame = 0x0080;
constexpr UINT_PTR kTimeoutTimer = 1;
constexpr int kIconPixels = 32;

int showBox(const char* text, const char* caption, UINT type)
{
    int answer = 0;
    const std::string t = text ? text : "";
    const std::string c = caption ? caption : "";
    // The lambda writes the answer through a reference to a local, so it must have finished before
    // this function returns.
    win::runOnUiThread([&] { answer = PrompterMessageBox(t.c_str(), c.c_str(), type | MB_TASKMODAL); });
    return answer;
}

struct WaitState {
    std::atomic<bool> active{false};
};

WaitState& waitState()
{
    static WaitState s;
    return s;
}

struct Units {
    int bx;
    int by;
};

Units units()
{
    // The low word holds the base width and the high word the base height in pixels. At least 1 is
    // kept because the conversions divide by them.
    const LONG base = GetDialogBaseUnits();
    return {std::max(1, static_cast<int>(base & 0xFFFF)), std::max(1, static_cast<int>((base >> 16) & 0xFFFF))};
}

// Pixels to dialog units, rounded up so that a text fits.
int toDuX(int px, const Units& u) { return (px * 4 + u.bx - 1) / u.bx; }
// With a base height of 16, 32 pixels give 16 units and 33 pixels give 17.
int toDuY(int px, const Units& u) { return (px * 8 + u.by - 1) / u.by; }

// Text widths in dialog units, measured with the dialog font.
class Measure {
public:
    Measure()
    {
        ok_ = dc_.CreateCompatibleDC(nullptr);
        if (ok_) dc_.SelectStockObject(DEFAULT_GUI_FONT);
    }
    int Width(const std::string& text, const Units& u) const
    {
        // Without a device context each byte counts as 4 units, the width of one average
        // character.
        return ok_ ? toDuX(dc_.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx, u) : static_cast<int>(text.size()) * 4;
    }

private:
    CDC dc_;
    bool ok_ = false;
};

// Breaks the text at newlines and wraps it at white space to lines of at most maxWidth units; a
// word wider than that keeps a line of its own.
std::vector<std::string> wrapText(const std::string& text, int maxWidth, const Measure& m, const Units& u)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Drops the carriage return of a CRLF line end, which would otherwise be measured and
        // shown as part of the last word.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        std::string line;
        size_t k = 0;
        while (k < para.size()) {
            while (k < para.size() && (para[k] == ' ' || para[k] == '\t')) ++k;
            if (k >= para.size()) break;
            size_t e = k;
            while (e < para.size() && para[e] != ' ' && para[e] != '\t') ++e;
            const std::string word = para.substr(k, e - k);
            // Words are rejoined with a single space, so runs of blanks shrink and leading ones
            // vanish.
            const std::string joined = line.empty() ? word : line + " " + word;
            // The test for an empty line keeps an overlong first word from pushing a blank line
            // ahead of itself.
            if (!line.empty() && m.Width(joined, u) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            k = e;
        }
        // Pushed even when empty, so blank lines in the text survive and an empty text yields one
        // line.
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// The engine's button dialog: buttons end it with their number, Escape and closing with 0, the
// timer presses the default button.
class ButtonDialog : public CDialog {
public:
    ButtonDialog(const CDialogRes& res, int defaultButton, int timeoutSeconds)
        : res_(res), defaultButton_(defaultButton), timeout_(timeoutSeconds)
    {
        // Points at the dialog's own copy, so the template lives as long as the dialog does.
        m_pTemplate = &res_;
        m_nIDTemplate = 0;
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (defaultButton_ > 0) {
            SetDefID(BB_FIRST_BUTTON + static_cast<UINT>(defaultButton_) - 1);
            GotoDlgCtrl(GetDlgItem(static_cast<int>(GetDefID())));
        }
        // The timeout is given in seconds, the timer wants milliseconds.
        if (timeout_ > 0) SetTimer(kTimeoutTimer, static_cast<UINT>(timeout_) * 1000u, nullptr);
        // FALSE tells the framework that the focus was already set; TRUE lets it choose the first
        // control.
        return defaultButton_ > 0 ? FALSE : TRUE;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT id = LOWORD(wParam);
        // Identifiers map to results from 1 to 64, the same bound that button_box puts on its
        // count.
        if (id >= BB_FIRST_BUTTON && id < BB_FIRST_BUTTON + 64) {
            KillTimer(kTimeoutTimer);
            EndDialog(static_cast<int>(id - BB_FIRST_BUTTON + 1));
            return TRUE;
        }
        if (id == IDCANCEL) {
            KillTimer(kTimeoutTimer);
            EndDialog(0);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == kTimeoutTimer) {
            // Stopped first, as a window timer otherwise keeps firing.
            KillTimer(kTimeoutTimer);
            if (defaultButton_ > 0)
                SendMessage(WM_COMMAND, MAKEWPARAM(BB_FIRST_BUTTON + defaultButton_ - 1, BN_CLICKED), 0);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    CDialogRes res_;
    int defaultButton_;
    int timeout_;
};

// The screen rectangle's corner that centres a size on a reference rectangle, kept 20 pixels
// inside the screen.
POINT centredCorner(const RECT& reference, int width, int height, int offsetDu)
{
    RECT offset{0, 0, offsetDu, offsetDu};
    // No offset needs no dialog units (whose font a run without a screen never opens).
    if (offsetDu != 0) MapDialogRect(nullptr, &offset);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1920 wide, a box of 400 centred on 1700 to 1900 starts at 1600 and would end at
    // 2000, so it moves to 1920 - 400 - 20 = 1500. A box that crosses no edge keeps its centred
    // place.
    int x = (reference.left + reference.right) / 2 - width / 2 + offset.right;
    int y = (reference.top + reference.bottom) / 2 - height / 2 + offset.bottom;
    if (x < 0) x = 20;
    if (y < 0) y = 20;
    if (x + width > sw) x = sw - width - 20;
    if (y + height > sh) y = sh - height - 20;
    return POINT{x, y};
}

} // namespace msgbox_impl

// ---- boxes

void error_box(const char* text)
{
    MessageBeep(0);
    msgbox_impl::showBox(text, "Error!", MB_OK | MB_ICONHAND);
}

void warning_box(const char* text)
{
    MessageBeep(0);
    msgbox_impl::showBox(text, "Warning", MB_OK | MB_ICONEXCLAMATION);
}

int failure_box(const char* text)
{
    MessageBeep(0);
    return msgbox_impl::showBox(text, "Failure!", MB_OK | MB_ICONHAND);
}

int status_box(const char* text) { return msgbox_impl::showBox(text, "Status", MB_OK | MB_ICONASTERISK); }

int note_box(const char* text) { return msgbox_impl::showBox(text, "Note", MB_OK | MB_ICONASTERISK); }

int success_box(const char* text) { return msgbox_impl::showBox(text, "Success!", MB_OK | MB_ICONEXCLAMATION); }

int question_box(const char* text, const char* caption, unsigned type)
{
    // Icon and modality are fixed by this function and showBox, so the caller's choices are
    // removed before theirs are added.
    type &= ~(MB_ICONMASK | MB_SYSTEMMODAL | MB_TASKMODAL);
    // A type of zero is MB_OK, so a plain OK request turns into Yes and No.
    if ((type & MB_TYPEMASK) == 0) type |= MB_YESNO;
    return msgbox_impl::showBox(text, caption ? caption : "Note", type | MB_ICONQUESTION);
}

// ---- the button dialog

CDialogRes button_box_template(const char* text, const char* caption, std::uint16_t flags, int count,
                               const char* const* labels)
{
    using namespace msgbox_impl;
    const Units u = units();
    const Measure m;
    CDialogRes res;
    res.caption = caption ? caption : "";
    res.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | kDsModalFrame;

    const int maxWidth = toDuX(GetSystemMetrics(SM_CXSCREEN) * 3 / 4, u);
    const int maxHeight = toDuY(GetSystemMetrics(SM_CYSCREEN) / 2, u);

    const int iconKind = flags & BB_ICON_MASK;
    const int iconW = iconKind ? toDuX(kIconPixels, u) : 0;
    const int iconH = iconKind ? toDuY(kIconPixels, u) : 0;
    // The 8 units of spacing remain without an icon, so the text then starts at 16.
    const int iconColumn = iconW + 8;

    std::vector<std::string> lines;
    int textW = 0;
    if (text) {
        // The 16 units are the left and right margins of 8; with them and the icon column the
        // widest wrapped line still fits maxWidth.
        lines = wrapText(text, maxWidth - iconColumn - 16, m, u);
        for (const std::string& line : lines) textW = std::max(textW, m.Width(line, u));
    }
    // A line of text is 8 dialog units high by definition of the unit.
    const int textH = static_cast<int>(lines.size()) * 8;
    const int block = std::max(iconH, textH);
    const int textX = 8 + iconColumn;

    int labelW = 0;
    for (int k = 0; k < count; ++k) labelW = std::max(labelW, m.Width(labels && labels[k] ? labels[k] : "", u));
    // Buttons share one width, from 32 to 68 units. A longest label of 30 gives 38, and three such
    // buttons take 3 * 38 + 2 * 6 = 126.
    const int buttonW = std::clamp(labelW, 24, 60) + 8;
    const int rowW = count > 0 ? count * buttonW + (count - 1) * 6 : 0;
    const int buttonY = 6 + block + 10;

    int width = std::max({100, m.Width(res.caption.GetString(), u) + 32, textX + textW + 8, rowW + 16});
    width = std::min(width, maxWidth);
    // Margins and gaps add up from the top: a block of 16 puts the buttons at 32 and makes the
    // height 32 + 14 + 6 = 52.
    int height = count > 0 ? buttonY + 14 + 6 : 6 + block + 6;
    // The upper bound is raised to 20 because std::clamp needs its bounds in order.
    height = std::clamp(height, 20, std::max(20, maxHeight));

    CDialogItemRes icon;
    icon.kind = "static";
    icon.written = "static";
    icon.id = BB_ID_ICON;
    icon.style = WS_CHILD | WS_VISIBLE | kSsIcon;
    icon.text = iconKind == 1 ? "stop" : iconKind == 2 ? "question" : iconKind == 3 ? "exclamation" : iconKind ? "information" : "";
    icon.rect = CRect(8, 6 + (block - iconH) / 2, 8 + iconW, 6 + (block - iconH) / 2 + iconH);
    // Added even without an icon, then with no size and no text, so the icon is always the first
    // item.
    res.items.push_back(icon);
    // A null text leaves the control out altogether, while an empty text still creates one.
    if (text) {
        CDialogItemRes t;
        t.kind = "static";
        t.written = "static";
        t.id = BB_ID_TEXT;
        t.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
        std::string joined;
        for (size_t k = 0; k < lines.size(); ++k) joined += (k ? "\n" : "") + lines[k];
        t.text = joined.c_str();
        const int y = 6 + (block - textH) / 2;
        t.rect = CRect(textX, y, textX + textW, y + textH);
        res.items.push_back(t);
    }
    const int x0 = std::max(8, (width - rowW) / 2);
    for (int k = 0; k < count; ++k) {
        CDialogItemRes b;
        b.kind = "button";
        b.written = "button";
        b.id = BB_FIRST_BUTTON + static_cast<UINT>(k);
        b.text = labels && labels[k] ? labels[k] : "";
        // Only the first button opens a group, so the arrow keys move among all the buttons.
        b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (k == 0 ? WS_GROUP : 0);
        const int x = x0 + k * (buttonW + 6);
        b.rect = CRect(x, buttonY, x + buttonW, buttonY + 14);
        res.items.push_back(b);
    }

    // Centred on the desktop.
    RECT pixels{0, 0, width, height};
    // Centring needs pixels, so the size is converted for it and the corner is turned back into
    // dialog units below.
    MapDialogRect(nullptr, &pixels);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const POINT at = centredCorner(screen, pixels.right, pixels.bottom, 0);
    const int left = at.x * 4 / u.bx, top = at.y * 8 / u.by;
    res.rect = CRect(left, top, left + width, top + height);
    return res;
}

// The variable arguments come in a fixed order: default button and labels when count is positive,
// font name and size with BB_FONT, then seconds with BB_TIMEOUT. Returns the button's number from
// 1, 0 when the dialog was closed without one, or -1 for a bad count or a dialog that could not
// run.
int button_box(HWND, const char* text, const char* caption, std::uint16_t flags, int count, ...)
{
    va_list args;
    va_start(args, count);
    int defaultButton = 0;
    std::vector<const char*> labels;
    if (count > 0) {
        defaultButton = va_arg(args, int);
        for (int k = 0; k < count; ++k) labels.push_back(va_arg(args, const char*));
    }
    // The font arguments are unused but must be consumed, or the timeout would be read from the
    // wrong place.
    if (flags & BB_FONT) {
        (void)va_arg(args, const char*);  // the front end's dialog font stands for every font
        (void)va_arg(args, int);
    }
    int timeout = 0;
    if (flags & BB_TIMEOUT) timeout = va_arg(args, int);
    va_end(args);
    if (count < 0 || count > 64) {
        trace_error("USERUTIL", __LINE__);
        return -1;
    }
    // A default outside the range falls back to the first button; 0 means there is none.
    if (defaultButton < 1 || defaultButton > count) defaultButton = count > 0 ? 1 : 0;

    int result = 0;
    const std::string t = text ? text : "";
    const std::string c = caption ? caption : "";
    win::runOnUiThread([&] {
        // Passes null on as null, because the template treats a missing text differently from an
        // empty one.
        const CDialogRes res = button_box_template(text ? t.c_str() : nullptr, c.c_str(), flags, count, labels.data());
        msgbox_impl::ButtonDialog dialog(res, defaultButton, timeout);
        const INT_PTR r = dialog.DoModal();
        result = r < 0 ? -1 : static_cast<int>(r);
    });
    return result;
}

// ---- wait cursor

void wait_cursor_on()
{
    win::beginWaitCursor();
    msgbox_impl::waitState().active = true;
}

void wait_cursor_off()
{
    auto& s = msgbox_impl::waitState();
    // Without a preceding wait_cursor_on this does nothing, so a stray call never reaches
    // endWaitCursor.
    if (!s.active) return;
    win::endWaitCursor();
    s.active = false;
}

int wait_cursor_active() { return msgbox_impl::waitState().active ? 1 : 0; }

// Clears the flag only; the platform's cursor is not touched.
void wait_cursor_reset_state() { msgbox_impl::waitState().active = false; }

// ---- centring

void window_center(HWND reference, HWND window, int offset)
{
    CWnd* wnd = CWnd::FromHandle(window);
    if (!wnd) return;
    // The whole screen is the reference unless a window is found for the given handle.
    RECT ref{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (CWnd* r = reference ? CWnd::FromHandle(reference) : nullptr) {
        CRect client;
        r->GetClientRect(&client);
        // The client origin is converted to screen coordinates, the system in which centredCorner
        // compares against the screen edges.
        POINT corner{0, 0};
        r->ClientToScreen(&corner);
        ref = RECT{corner.x, corner.y, corner.x + client.Width(), corner.y + client.Height()};
    }
    CRect rect;
    wnd->GetWindowRect(&rect);
    const POINT at = msgbox_impl::centredCorner(ref, rect.Width(), rect.Height(), offset);
    wnd->MoveWindow(at.x, at.y, rect.Width(), rect.Height(), FALSE);
}

void window_center_on_parent(HWND window, int offset)
{
    CWnd* wnd = CWnd::FromHandle(window);
    CWnd* parent = wnd ? wnd->GetParent() : nullptr;
    // A window without a parent is centred on its owner, and without either on the desktop.
    if (!parent && wnd) parent = wnd->GetOwner();
    window_center(parent ? parent->GetSafeHwnd() : nullptr, window, offset);
}

void window_center_on_desktop(HWND window, int offset) { window_center(nullptr, window, offset); }
