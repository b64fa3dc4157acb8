/*
 * Puts up a popup menu and turns the chosen number into a command or click for a window found by
 * searching the window tree. Show does the whole round: it builds the menu, waits for the choice
 * and picks one of three branches by the number's range. The searches are recursive and accept a
 * null start, so a missing property window ends as nothing found.
 */
#include "desktop/shell/tTestMenu.h"

#include "framework/app/tImageSelector.h"
#include "framework/app/tPanel.h"
#include "desktop/shell/tMainFrame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Messages.h"

#include <cstring>
#include <string>

namespace {
// Indexed by the menu number minus 200, so the order matters: 200 gives 1810, 201 gives 1808, 202
// gives 1809.
constexpr UINT kTestQualityIds[] = {1810, 1808, 1809};
}

std::function<CWnd*()>& tTestMenu::PropertyFrame()
{
    // Returned by reference, so an assignment by the caller changes what Show uses from then on.
    static std::function<CWnd*()> frame = [] { return tPropertyDialogFrame::Self(); };
    return frame;
}

CWnd* tTestMenu::FindFocusTopWindow()
{
    CWnd* wnd = CWnd::GetFocus();
    // Stops at the first window that isn't a child, so a popup or dialog is returned itself rather
    // than its owner.
    while (wnd && (wnd->GetStyle() & WS_CHILD) && wnd->GetParent())
        wnd = wnd->GetParent();
    return wnd;
}

CWnd* tTestMenu::FindDescendantById(CWnd* window, UINT id)
{
    if (!window)
        return nullptr;
    for (CWnd* child : window->GetChildren()) {
        if (static_cast<UINT>(child->GetDlgCtrlID()) == id)
            return child;
        if (CWnd* found = FindDescendantById(child, id))
            return found;
    }
    return nullptr;
}

CWnd* tTestMenu::FindDescendantByClass(CWnd* window, const char* className)
{
    if (!window || !className)
        return nullptr;
    for (CWnd* child : window->GetChildren()) {
        if (std::strcmp(child->GetRuntimeClass()->m_lpszClassName, className) == 0)
            return child;
        if (CWnd* found = FindDescendantByClass(child, className))
            return found;
    }
    return nullptr;
}

void tTestMenu::Show()
{
    CWnd* main = TheMainWnd();
    if (!main)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    for (int n = 1; n <= 10; ++n)
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(n), ("Propwnd button " + std::to_string(n)).c_str());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 100, "Add Grid Coordinates");
    menu.AppendMenu(MF_STRING, 101, "Add Local Coordinates");
    menu.AppendMenu(MF_STRING, 102, "Add WGS Coordinates");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 200, "Quality selector 1");
    menu.AppendMenu(MF_STRING, 201, "Quality selector 2");
    menu.AppendMenu(MF_STRING, 202, "Quality selector 3");
    CRect place;
    main->GetWindowRect(&place);
    // TPM_RETURNCMD makes the call return the chosen number; 0, for a menu closed without a
    // choice, fits none of the ranges below.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, place.left, place.top, main));
    CWnd* frame = PropertyFrame() ? PropertyFrame()() : nullptr;
    if (chosen >= 1 && chosen <= 10) {
        if (CWnd* panel = FindDescendantByClass(frame, "tGotoButtonPanel")) {
            panel->SetFocus();
            // Button 1 sends 1832 and button 10 sends 1841.
            panel->SendMessage(WM_COMMAND, 1831 + chosen, 0);
        }
    } else if (chosen >= 100 && chosen <= 102) {
        if (CWnd* inset = FindDescendantByClass(frame, "tPointSummaryInset"))
            inset->SendMessage(WM_COMMAND, 34051 + (chosen - 100), 0);
    } else if (chosen >= 200 && chosen <= 202) {
        CWnd* top = FindFocusTopWindow();
        if (!top)
            return;
        CWnd* selector = FindDescendantById(top, kTestQualityIds[chosen - 200]);
        // The window with the focus wins; the property window is searched when it has no such
        // control.
        if (!selector)
            selector = FindDescendantById(frame, kTestQualityIds[chosen - 200]);
        if (auto* image = dynamic_cast<tImageSelector*>(selector))
            image->DoButtonClick();
    }
}
