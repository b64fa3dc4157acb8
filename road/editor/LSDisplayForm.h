#pragma once
// The long-section window of the vertical alignment editor: a display window on the long-section
// model whose axes keep their own scales (no square aspect) and which the user cannot close while
// the editor has it.
#include "road/display/DisplayForms.h"

#include <string>

class TLSDQMDisplayForm : public TDQMDisplayForm {
    VCL_CLASS(TLSDQMDisplayForm)
public:
    explicit TLSDQMDisplayForm(TComponent* owner);
};

// The window opened on "LS" with the caption (the one open kept), and closed; null when no
// display window can be made.
TLSDQMDisplayForm* OpenLongSectionWindow(const std::string& caption);
TLSDQMDisplayForm* LongSectionWindow();
void CloseLongSectionWindow();

// Fills the vertical editor's long-section and report entries that are still empty.
void InstallVerticalEditorDisplay();
