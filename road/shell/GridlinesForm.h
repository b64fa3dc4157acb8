#pragma once
// The Grid lines dialog: the project's grid line settings for the plan, long-section,
// cross-section and superelevation views, applied to the grid displayers of the open models.
#include "road/shell/units/PellamForms.h"

class TButton;
class TCheckBox;
class TColorPicker;
class TDistanceEdit;
class TFloatEdit;
class TIntegerEdit;
class TPageControl;
class TPenStylePicker;
class TRadioButton;
class TTabSheet;

class TGridlinesForm : public TPellamForm {
    VCL_CLASS(TGridlinesForm)
public:
    explicit TGridlinesForm(TComponent* owner);
    struct TPage {
        TTabSheet* Sheet = nullptr;
        TCheckBox* Show = nullptr;
        TRadioButton* Fixed = nullptr;
        TRadioButton* Interval = nullptr;
        TIntegerEdit* Number = nullptr;
        TFloatEdit* XInterval = nullptr;
        TFloatEdit* YInterval = nullptr; // none on the Horizontal page
        TLabel* XLabel = nullptr;
        TLabel* YLabel = nullptr;        // none on the Horizontal page
    };
    TPageControl* Pages = nullptr;
    TPage Page[4];
    TPenStylePicker* LineType = nullptr;
    TColorPicker* LineColour = nullptr;
    TCheckBox* Label = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    TButton* Apply = nullptr;

    void FormShow();
    void EnablePage(int page);
    // Whether the page's values are valid (the first invalid edit shows its message when asked).
    bool PageValid(int page, bool report);
    void ApplyClick();
    void OKClick();
};
