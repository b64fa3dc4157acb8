#pragma once
// The hidden test menu (command 34160, shown only when the setting "Debug"/"Enable Test Menu" is
// nonzero): presses the property window's goto buttons, the point summary's add-coordinates
// commands and the quality selectors without the mouse.
#include "platform/win/wintypes.h"

#include <functional>

class CWnd;

class tTestMenu {
public:
    // Builds the menu, shows it at the main window's top-left corner and carries out the choice.
    static void Show();
    // The top-level window of the window with the focus; null when no window has it.
    static CWnd* FindFocusTopWindow();
    // Depth-first over the descendants (children in order, each child's descendants before its
    // next sibling); null when nothing matches.
    static CWnd* FindDescendantById(CWnd* window, UINT id);
    static CWnd* FindDescendantByClass(CWnd* window, const char* className);
    // The property window the panels live in (the framework's property window unless a test sets
    // another).
    static std::function<CWnd*()>& PropertyFrame();
};
