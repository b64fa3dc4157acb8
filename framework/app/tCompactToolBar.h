#pragma once
// The small tool bar of an inset sheet: the buttons the shown inset asks for (SetupToolbar), with
// their images from one bitmap strip of the sheet. An inset sets its buttons with SetButtons
// (no ids and a count) and SetButtonInfo (index, command, style, image).
#include "platform/mfc/Frame.h"

class tCompactToolBar : public CToolBar {
    DECLARE_DYNAMIC(tCompactToolBar)
public:
    // Drops every button (before the next inset sets its own).
    void Clear() { SetButtons(nullptr, 0); }
};
