/*
 * Builds a toolbar with a slider, an edit and a spin button laid over its separators, and keeps
 * them in step with the active plan view. Create has to succeed first, since the other methods
 * work on the child windows it makes. After that the idle update enables or disables slider and
 * edit, while WindowProc, OnCommand and OnNotify pick out the messages of these controls and leave
 * the rest to CCoolToolBar. A scale notification ends at the slider. A tick notification, a spin
 * step or a length typed in the edit ends at the spin button.
 */
#include "desktop/shell/CEllipseBar.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tPlanView.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/units/tConvert.h"
#include "platform/win/Screen.h"
#include "platform/win/WinCtrl.h"

#include <cstring>
#include <vector>

namespace {

// Clipping siblings and children keeps the bar and its controls from painting over one another
// where their rectangles meet.
constexpr DWORD kEllipseClipSiblings = 0x04000000, kEllipseClipChildren = 0x02000000;
constexpr DWORD kEllipseBarStyle = WS_CHILD | WS_VISIBLE | kEllipseClipSiblings | kEllipseClipChildren | CBRS_ALIGN_TOP |
                                   CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
constexpr DWORD kEllipseControlStyle = WS_CHILD | WS_VISIBLE | kEllipseClipSiblings | kEllipseClipChildren | WS_TABSTOP;
constexpr DWORD kEllipseUdsAlignRight = 0x0004, kEllipseUdsArrowKeys = 0x0020;
constexpr int kEllipseControlHeight = 23;
// The spin button rests in the middle of a range of three: a press moves it one up or down, the bar
// hands that step on and puts it back.
constexpr int kEllipseSpinRest = 1;

} // namespace

BOOL CEllipseBar::SetButtonIds()
{
    // The count passed to SetButtons must equal the length of this array, the separator included.
    const UINT ids[] = {kButtonA, ID_SEPARATOR, kButtonB, kButtonC};
    return SetButtons(ids, 4);
}

BOOL CEllipseBar::Create(CWnd* parent)
{
    // The order matters: the window must exist before a toolbar resource can be loaded into it,
    // and the ids are set on the loaded toolbar. The first failure skips the rest.
    if (!CreateEx(parent, kFlat, kEllipseBarStyle, CRect(0, 0, 0, 0), kBarId) || !LoadToolBar(kResource) ||
        !SetButtonIds())
        return FALSE;

    // Three separators after the buttons: a gap, then the places of the slider and the edit.
    const int n = GetCount();
    // SetButtons replaces the whole row, so ids and texts are copied out first and the texts
    // written back afterwards. With the four entries of SetButtonIds, n is 4: the gap becomes
    // index 4, the slider's place 5 and the edit's place 6.
    std::vector<UINT> ids;
    for (int i = 0; i < n; ++i) ids.push_back(GetItemID(i));
    ids.insert(ids.end(), 3, ID_SEPARATOR);
    std::vector<CString> texts;
    for (int i = 0; i < n; ++i) texts.push_back(GetButtonText(i));
    if (!SetButtons(ids.data(), static_cast<int>(ids.size()))) return FALSE;
    for (int i = 0; i < n; ++i)
        if (!texts[static_cast<size_t>(i)].IsEmpty()) SetButtonText(i, texts[static_cast<size_t>(i)]);
    // For a separator the last argument is its width in pixels: 12 for the gap, 120 for the slider
    // and 90 for the edit. The widths must be set before GetItemRect is asked where the controls
    // go.
    SetButtonInfo(n, ID_SEPARATOR, TBBS_SEPARATOR, 12);
    SetButtonInfo(n + 1, kSliderId, TBBS_SEPARATOR, 120);
    SetButtonInfo(n + 2, kEditId, TBBS_SEPARATOR, 90);

    CRect rect;
    GetItemRect(n + 1, &rect);
    // Only left, top and width come from the separator; the height is fixed, whatever the height
    // of the toolbar's row.
    rect.bottom = rect.top + kEllipseControlHeight;
    if (!slider_.Create("SLIDER", "", kEllipseControlStyle, rect, this, kSliderId)) return FALSE;
    slider_.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    GetItemRect(n + 2, &rect);
    rect.bottom = rect.top + kEllipseControlHeight;
    if (!edit_.Create("EDIT", "", kEllipseControlStyle, rect, this, kEditId)) return FALSE;
    edit_.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    // The empty rectangle is enough, because an up-down control aligned right takes its place and
    // height from its buddy. The edit must therefore exist already.
    if (!spin_.Create("SPIN", "", WS_VISIBLE | kEllipseUdsArrowKeys | UDS_AUTOBUDDY | kEllipseUdsAlignRight,
                      CRect(0, 0, 0, 0), this, kSpinId))
        return FALSE;
    spin_.SetBuddy(&edit_);
    spin_.SetRange32(0, 2 * kEllipseSpinRest);
    spin_.SetPos(kEllipseSpinRest);
    slider_.Initialize();
    // Both start disabled and stay so until an idle update finds an active view that shows its
    // error ellipses.
    slider_.EnableWindow(FALSE);
    edit_.EnableWindow(FALSE);
    return TRUE;
}

CSize CEllipseBar::CalcDynamicLayout(int length, DWORD mode)
{
    CSize size = CCoolToolBar::CalcDynamicLayout(length, mode);
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    // The base class's width is only widened, never replaced: a vertical scroll bar of 17 pixels
    // adds 214 + 17 = 231.
    size.cx += 214 + scroll;
    return size;
}

bool CEllipseBar::ellipseDisplayOn(const tDataView* view)
{
    // The cast gives null for a null view as well as for another kind of view, so both count as
    // off.
    const auto* artist = dynamic_cast<const tArtistView*>(view);
    return artist && artist->ErrorEllipseDisplay();
}

void CEllipseBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    tDataView* view = tDesktop::ActiveView();
    if (!view) {
        slider_.EnableWindow(FALSE);
        edit_.EnableWindow(FALSE);
    } else {
        view_ = view;
        const bool on = ellipseDisplayOn(view);
        // This runs at idle time, again and again, so the windows are touched only when the state
        // really changes.
        if ((slider_.IsWindowEnabled() != FALSE) != on) {
            CWnd* focus = CWnd::GetFocus();
            // The focus must leave before the control is disabled: a disabled window that still
            // holds the focus would swallow the keyboard input.
            if (!on && (focus == &slider_ || focus == &edit_))
                if (CWnd* viewWnd = dynamic_cast<CWnd*>(view)) viewWnd->SetFocus();
            slider_.EnableWindow(on);
            edit_.EnableWindow(on);
        }
    }
    CCoolToolBar::OnUpdateCmdUI(target, disableIfNoHandler);
}

LRESULT CEllipseBar::OnScaleChanged(const NMHDR* block)
{
    if (!block) return 0;
    double scale = 0;
    // The scale sits four bytes after the header, where a double need not be aligned, so it is
    // copied out bytewise instead of read through a pointer.
    std::memcpy(&scale, reinterpret_cast<const char*>(block) + sizeof(NMHDR) + 4, sizeof scale);
    return slider_.SetSliderPos(scale);
}

LRESULT CEllipseBar::OnTickChanged(const NMHDR* block) { return spin_.TickChanged(block); }

void CEllipseBar::OnTickSizeKillFocus()
{
    CString text;
    edit_.GetWindowText(text);
    double size = 0;
    // Text that does not convert, zero and negative lengths leave the tick size as it was; the
    // text in the edit is not changed here.
    if (tConvert::Length(tString(text.GetString()), size) && size > 0) spin_.UpdateTickSize(size);
}

BOOL CEllipseBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_KILLFOCUS) {
        OnTickSizeKillFocus();
        return TRUE;
    }
    return CCoolToolBar::OnCommand(wParam, lParam);
}

BOOL CEllipseBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMHDR*>(lParam);
    if (block && (block->code == kScaleChanged || block->code == kTickChanged)) {
        const LRESULT answer = block->code == kScaleChanged ? OnScaleChanged(block) : OnTickChanged(block);
        // The caller may pass no place for the answer; the notification still counts as handled.
        if (result) *result = answer;
        return TRUE;
    }
    return CCoolToolBar::OnNotify(wParam, lParam, result);
}

LRESULT CEllipseBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMANDHELP) {
        // Help on the control with the focus: the slider's, else the tick size edit's.
        CWnd* focus = CWnd::GetFocus();
        const UINT control = focus && focus == &slider_ ? kSliderId : focus && focus == &edit_ ? kEditId : 0;
        // The help number is the base plus the control's id, for the slider 0x50000 + 0x8297 =
        // 0x58297. With the focus elsewhere control is 0, and FALSE is returned without asking for
        // help.
        return control && tTolvarApp::ContextHelp(kHelpBase + control) ? TRUE : FALSE;
    }
    // The controls' scroll messages: nothing reflects them here, so the bar hands them over.
    if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == slider_.m_hWnd && slider_.m_hWnd) {
        slider_.Reflect(LOWORD(wParam));
        return 0;
    }
    // A window's own scroll bar sends a null lParam, which would equal the handle of a control not
    // yet created; the second test on m_hWnd rules that out.
    if (message == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == spin_.m_hWnd && spin_.m_hWnd) {
        // The high word is the new position: 2 gives a step of +1, 0 gives -1. The position goes
        // back to 1 before the step is handed on, so the next press has room either way.
        const int step = static_cast<short>(HIWORD(wParam)) - kEllipseSpinRest;
        spin_.SetPos(kEllipseSpinRest);
        spin_.Reflect(LOWORD(wParam), step);
        return 0;
    }
    return CCoolToolBar::WindowProc(message, wParam, lParam);
}
