#pragma once
// The background image import: a Windows bitmap placed under the plan by its lower-left corner
// and its size in plan units, handed to the layer displayer and recorded in the project's
// "Image.Ini".
#include "road/exchange/SysImport.h"
#include "road/shell/units/SemiModalFrms.h"

class TButton;
class TEdit;
class TEastingEdit;
class TNorthingEdit;
class TDistanceEdit;
class TOpenDialog;

class TImportImage : public TImportBase {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    // Shows the form and answers at once; the import happens on the form's OK.
    bool Execute(std::string& folder) override;
    bool IsEnabled() override;
};

class TImportImageForm : public TSemiModalForm {
    VCL_CLASS(TImportImageForm)
public:
    explicit TImportImageForm(TComponent* owner);
    TEdit* FileName = nullptr;
    TEastingEdit* OriginX = nullptr;
    TNorthingEdit* OriginY = nullptr;
    TDistanceEdit* TheWidth = nullptr;
    TDistanceEdit* TheHeight = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    void Button1Click();
    void Button2Click();
    void Button3Click();
};

inline constexpr int ImportImageFormState = 15;
