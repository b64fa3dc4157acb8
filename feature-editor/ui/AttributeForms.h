#pragma once
// The two small dialogs of a feature code's attributes page: New Attribute asks for the name and
// the kind of a new attribute, Menu Item for one entry of a menu attribute (its name, two user
// codes and the default mark). Both refuse a wrong entry by focusing the edit at fault, keeping
// the dialog open and raising the message.
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/SizingPanels.h"

#include <string>

class TFeatureCodeAttributes;
struct TAttributeClass;

class TfrmNewAttribute : public TAutoSizeForm {
    VCL_CLASS(TfrmNewAttribute)
public:
    explicit TfrmNewAttribute(TComponent* owner);
    void FormCreate();
    void FormShow();
    void butOKClick();

    // The attributes of the feature code being edited (entry 0 may be the page's empty
    // placeholder); set before showing.
    TFeatureCodeAttributes* Attributes = nullptr;
    // The results after OK.
    std::string AttributeName;
    const TAttributeClass* AttributeClass = nullptr;

    TLabel* labAttributeName;
    TEdit* txtAttributeName;
    TRadioButton *optMenu, *optNumeric, *optText, *optDate, *optTime, *optFileName, *optSeparator;
    TButton *butOK, *butCancel;

private:
    [[noreturn]] void Fail(const std::string& message);
};

class TfrmMenuValueAttribute : public TAutoSizeForm {
    VCL_CLASS(TfrmMenuValueAttribute)
public:
    explicit TfrmMenuValueAttribute(TComponent* owner);
    void FormCreate();
    void FormShow();
    void butOKClick();
    // Asks for a new item of the list (whose names it must not repeat); true after OK.
    bool ExecuteNew(TListView& list);
    // Changes the list's selected item with the values put in through the properties; true after OK.
    bool ExecuteEdit(TListView& list);

    std::string MenuName() const { return txtMenuCaption->Text(); }
    void SetMenuName(const std::string& s) { txtMenuCaption->SetText(s); }
    std::string UserCode1() const { return txtUserCode1->Text(); }
    void SetUserCode1(const std::string& s) { txtUserCode1->SetText(s); }
    std::string UserCode2() const { return txtUserCode2->Text(); }
    void SetUserCode2(const std::string& s) { txtUserCode2->SetText(s); }
    bool IsDefault() const { return chkMenuDefault->Checked(); }
    void SetIsDefault(bool on) { chkMenuDefault->SetChecked(on); }

    TListView* MenuList = nullptr;
    bool EditMode = false;

    TLabel *labMenuCaption, *labUserCode1, *labUserCode2;
    TEdit *txtMenuCaption, *txtUserCode1, *txtUserCode2;
    TCheckBox* chkMenuDefault;
    TButton *butOK, *butCancel;

private:
    [[noreturn]] void Fail(const std::string& message, TEdit* edit);
};
