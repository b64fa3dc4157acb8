#pragma once
// The choice of the layers of a design project or DWG drawing whose linework is imported: a list
// of the layer names, each with a check box, with All and None.
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/PellamForms.h"

#include <string>
#include <vector>

class TChooseImportLayersForm : public TPellamForm {
    VCL_CLASS(TChooseImportLayersForm)
public:
    explicit TChooseImportLayersForm(TComponent* owner);
    TCheckListBox* CheckListBox1 = nullptr;
    TButton* btnAll = nullptr;
    TButton* btnNone = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

    void CheckAll(bool on);
};

// Shows the names, checked when no names to check are given (or none are) or when the name is one
// of them, the first item selected. True on OK, with the checked names in list order.
bool ChooseImportLayers(const std::vector<std::string>& names, const std::vector<std::string>* checkFirst,
                        std::vector<std::string>& chosen);
