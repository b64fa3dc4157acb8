#pragma once
// The "Pan to..." forms of the display windows: small semi-modal forms that set the current view
// of a display model by its centre and size, in the coordinates of the view: a plan view by
// easting and northing (or a named point) and a radius; a long-section view by station,
// elevation, width and height (with a vertical exaggeration popup); a superelevation view by
// station, superelevation, width and super height; a cross-section view by offset, elevation,
// width and height.
#include "road/shell/units/SemiModalFrms.h"

#include <functional>
#include <string>

class TButton;
class TChainageEdit;
class TDQM;
class TDistanceEdit;
class TEastingEdit;
class TFloatEdit;
class TGroupBox;
class THeightEdit;
class TLabel;
class TMenuItem;
class TNorthingEdit;
class TOffsetEdit;
class TPointNameEdit;
class TPopupMenu;

class TPanToForm : public TSemiModalForm {
    VCL_CLASS(TPanToForm)
public:
    explicit TPanToForm(TComponent* owner);
    ~TPanToForm() override;

    TGroupBox* CentreBox = nullptr;
    TPointNameEdit* PointName = nullptr;
    TEastingEdit* Easting = nullptr;
    TNorthingEdit* Northing = nullptr;
    TDistanceEdit* WidthOfView = nullptr;
    TLabel* WidthLabel = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* btnApply = nullptr;
    TPopupMenu* PopupScales = nullptr;

    TDQM* Model() const { return model_; }
    bool Changed = false;
    std::string LastPointName;
    bool FillingFromPoint = false;
    // Called once, when OK closes the form.
    std::function<void()> OnClosed;

    // Fills the fields from the model's current view; changed is cleared.
    virtual void SetModel(TDQM* model);
    // Sets the view from the fields; whether the view changed.
    virtual bool Apply();
    // False (after the warning 23944) when a view of twice the size would be too large.
    bool CheckViewSize(double size);
    // The point name typed: its coordinates fill the fields; false when no such point exists.
    bool LookUpPoint();
    void RefreshView();
    void FireClosed();

    void FormActivate();
    void Button1Click();
    void Button2Click();
    void btnApplyClick();
    void ParameterChange() { Changed = true; }
    void NorthingChange();
    void PointNameExit() { LookUpPoint(); }
    void Activate() override;

protected:
    void DoClose(TCloseAction& action) override;
    // The size fields in the order OK validates them, then the centre fields.
    virtual bool ValidateFields();
    // The field that takes the focus on activation.
    virtual TWinControl* FirstField();
    TDQM* model_ = nullptr;
    bool fired_ = false;
};

class TPanToLSForm : public TPanToForm {
    VCL_CLASS(TPanToLSForm)
public:
    explicit TPanToLSForm(TComponent* owner);
    TChainageEdit* Chainage = nullptr;
    THeightEdit* Heighting = nullptr;
    TFloatEdit* HeightOfView = nullptr;
    TButton* btnScale = nullptr;
    // The vertical exaggeration chosen last.
    int Ratio = 1;

    void SetModel(TDQM* model) override;
    bool Apply() override;
    void btnScaleClick();
    // "1:N": the height of view for a vertical exaggeration of N.
    void ScaleItemClick(TMenuItem* item);

protected:
    bool ValidateFields() override;
    TWinControl* FirstField() override;
    // The centre's first field (the station, or the offset), and the height field.
    virtual TFloatEdit* CentreX();
    virtual TFloatEdit* HeightField();
};

class TPanToSuperForm : public TPanToLSForm {
    VCL_CLASS(TPanToSuperForm)
public:
    explicit TPanToSuperForm(TComponent* owner);
    // The plain number that replaces the height of view.
    TFloatEdit* SuperHeightOfView = nullptr;

protected:
    TFloatEdit* HeightField() override { return SuperHeightOfView; }
};

class TPanToXSForm : public TPanToLSForm {
    VCL_CLASS(TPanToXSForm)
public:
    explicit TPanToXSForm(TComponent* owner);
    TOffsetEdit* Offset = nullptr;

protected:
    TWinControl* FirstField() override;
    TFloatEdit* CentreX() override;
};

// Makes the pan-to form of a class code (ptPlan ...), owned by the application.
TPanToForm* CreatePanToForm(int formClass);
// Fills the display windows' hook that opens a pan-to form.
void InstallPanToForms();
