#pragma once
// The layer visibility dialog: the listed layers of the model of the current display window, each
// checked while it is visible; All and None; Apply (and OK) shows and hides the layers whose check
// changed and redraws the model's views.
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/PellamForms.h"

#include <vector>

class TDQM;

// The listed layers of the model in the dialog's order: the first two by number, the others
// sorted by name in upper case.
std::vector<int> ListedLayers(TDQM& model);

class TLayersForm : public TPellamForm {
    VCL_CLASS(TLayersForm)
public:
    TLayersForm(TComponent* owner, TDQM* model);
    TCheckListBox* LayerNames = nullptr;
    TButton* AllButton = nullptr;
    TButton* NoneButton = nullptr;
    TButton* ApplyButton = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;

    void FormShow();
    void CheckAll(bool on);
    // Whether any layer's visibility changed.
    bool ApplyClick();

private:
    TDQM* model_;
    std::vector<int> layers_;
};

// The Layers command over the model of the display manager's current window.
void InstallLayersCommand();
