/*
 * Builds two modal dialogs in code, checks their input and hands back the results. Each
 * constructor places the controls, connects the buttons and OnShow, and calls FormCreate last,
 * when the controls exist. OK sets the modal result before its handler checks the entries, and
 * Fail takes it back to mrNone and raises the message. For a new attribute the caller sets
 * Attributes before showing and reads the name and class afterwards; the menu item dialog is run
 * through ExecuteNew or ExecuteEdit, which tell the checks what list to compare with.
 */
#include "feature-editor/ui/AttributeForms.h"

#include "feature-editor/model/AttributeMgr.h"
#include "feature-editor/model/EditorUtils.h"
#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/ui/HelpContexts.h"
#include "road/shell/units/LangText.h"

namespace attribute_forms {

// The owner frees the control with itself, so the forms keep plain pointers and delete nothing.
// The parent is the window that the bounds are relative to.
template <class T>
T* place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width, int height)
{
    T* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TButton* button(TCustomForm* form, const std::string& name, unsigned caption, int left, int top)
{
    auto* b = place<TButton>(form, form, name, left, top, 75, 25);
    b->SetCaption(LoadLangString(caption));
    return b;
}

} // namespace attribute_forms

// ---- New attribute ----

TfrmNewAttribute::TfrmNewAttribute(TComponent* owner) : TAutoSizeForm(owner)
{
    using attribute_forms::place;
    SetName("frmNewAttribute");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(297);
    SetClientHeight(172);
    SetCaption(LoadLangString(22716));
    labAttributeName = place<TLabel>(this, this, "labAttributeName", 8, 12, 60, 15);
    labAttributeName->SetCaption(LoadLangString(22699));
    txtAttributeName = place<TEdit>(this, this, "txtAttributeName", 72, 8, 136, 21);
    txtAttributeName->MaxLength = 20;
    labAttributeName->SetFocusControl(txtAttributeName);
    // One column in the order of the class registry, small gaps after Text and File name.
    struct Option {
        // The address of the form's member, through which the loop below stores the button it
        // makes.
        TRadioButton** field;
        const char* name;
        unsigned caption, hint;
        int top;
    } const options[] = {
        {&optMenu, "optMenu", 22700, 22701, 36},          {&optNumeric, "optNumeric", 22702, 22703, 54},
        {&optText, "optText", 22704, 22705, 72},          {&optDate, "optDate", 22706, 22707, 96},
        {&optTime, "optTime", 22708, 22709, 114},         {&optFileName, "optFileName", 22710, 22711, 132},
        {&optSeparator, "optSeparator", 22712, 22713, 154},
    };
    for (const Option& o : options) {
        *o.field = place<TRadioButton>(this, this, o.name, 72, o.top, 120, 17);
        (*o.field)->SetCaption(LoadLangString(o.caption));
        (*o.field)->SetHint(LoadLangString(o.hint));
    }
    optSeparator->SetChecked(true);
    SetClientHeight(172);
    butOK = attribute_forms::button(this, "butOK", 22714, 214, 8);
    butOK->Default = true;
    // mrOk comes first, so a refused entry has to undo it; Fail does so before it raises its
    // exception.
    butOK->OnClick = [this](TObject*) {
        SetModalResult(mrOk);
        butOKClick();
    };
    butCancel = attribute_forms::button(this, "butCancel", 22715, 214, 39);
    butCancel->Cancel = true;
    butCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OnShow = [this](TObject*) { FormShow(); };
    FormCreate();
}

// Buttons and classes are paired by index, so this array has to keep the order of
// AttributeClasses(). The hint is more than help text: FormShow and butOKClick look the class up
// by it, and a translated hint left on a button would be used as the class name. Buttons beyond
// the end of the class list keep the hint they had.
void TfrmNewAttribute::FormCreate()
{
    // The hints name the classes whatever the language library calls the kinds.
    TRadioButton* const buttons[] = {optMenu, optNumeric, optText, optDate, optTime, optFileName, optSeparator};
    const auto& classes = AttributeClasses();
    for (std::size_t i = 0; i < std::size(buttons) && i < classes.size(); ++i)
        buttons[i]->SetHint(classes[i].TypeName);
    HelpContext = HelpContextOfName(ClassName());
}

// Each showing starts with the menu kind and its class, whatever was chosen the last time. Without
// Attributes the class is null.
void TfrmNewAttribute::FormShow()
{
    optMenu->SetChecked(true);
    AttributeClass = Attributes ? Attributes->FindClass(optMenu->Hint()) : nullptr;
}

void TfrmNewAttribute::Fail(const std::string& message)
{
    // VCL raises an exception of its own when a hidden or disabled control is focused, which would
    // replace the message.
    if (txtAttributeName->CanFocus())
        txtAttributeName->SetFocus();
    // OK has already set mrOk; without this the dialog would close in spite of the refused name.
    SetModalResult(mrNone);
    throw Exception(message);
}

// The checks run from empty to invalid to duplicate, and each Fail leaves by an exception. The
// results are written only after the last check, so a refused name leaves AttributeName and
// AttributeClass as they were.
void TfrmNewAttribute::butOKClick()
{
    const std::string typed = txtAttributeName->Text();
    const std::string name = StripSpaces(typed);
    if (name.empty())
        Fail(LoadLangString(22258));
    // The stripped name is tested, but the message quotes the text as typed.
    if (!IsValidAttributeName(name))
        Fail(FormatLangMessage(LoadLangString(23207), {typed}, false));
    // Without Attributes there is nothing to compare with and the name is taken. The search begins
    // at 1 because entry 0 may be the placeholder.
    if (Attributes)
        for (int i = 1; i < Attributes->Count(); ++i) {
            const TAttributeBase* a = Attributes->Items[static_cast<std::size_t>(i)].get();
            // Both names are stripped and letter case is ignored, so "Height" is refused when
            // "HEIGHT" exists.
            if (a && SameText(StripSpaces(a->Name), name))
                Fail(FormatLangMessage(LoadLangString(22259), {name}, false));
        }
    AttributeName = name;
    // The radio buttons share a parent, so one at most is checked, and its hint names the class.
    TRadioButton* const buttons[] = {optMenu, optNumeric, optText, optDate, optTime, optFileName, optSeparator};
    for (TRadioButton* b : buttons)
        if (b->Checked() && Attributes)
            AttributeClass = Attributes->FindClass(b->Hint());
}

// ---- Menu item ----

TfrmMenuValueAttribute::TfrmMenuValueAttribute(TComponent* owner) : TAutoSizeForm(owner)
{
    using attribute_forms::place;
    SetName("frmMenuValueAttribute");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(321);
    SetClientHeight(136);
    SetCaption(LoadLangString(22698));
    labMenuCaption = place<TLabel>(this, this, "labMenuCaption", 8, 12, 84, 15);
    labMenuCaption->SetCaption(LoadLangString(22692));
    txtMenuCaption = place<TEdit>(this, this, "txtMenuCaption", 96, 8, 136, 21);
    txtMenuCaption->MaxLength = 20;
    labMenuCaption->SetFocusControl(txtMenuCaption);
    chkMenuDefault = place<TCheckBox>(this, this, "chkMenuDefault", 96, 36, 136, 17);
    chkMenuDefault->SetCaption(LoadLangString(22697));
    labUserCode1 = place<TLabel>(this, this, "labUserCode1", 8, 66, 84, 15);
    labUserCode1->SetCaption(LoadLangString(22693));
    txtUserCode1 = place<TEdit>(this, this, "txtUserCode1", 96, 62, 64, 21);
    txtUserCode1->MaxLength = 6;
    labUserCode1->SetFocusControl(txtUserCode1);
    labUserCode2 = place<TLabel>(this, this, "labUserCode2", 8, 96, 84, 15);
    labUserCode2->SetCaption(LoadLangString(22694));
    txtUserCode2 = place<TEdit>(this, this, "txtUserCode2", 96, 92, 64, 21);
    txtUserCode2->MaxLength = 6;
    labUserCode2->SetFocusControl(txtUserCode2);
    butOK = attribute_forms::button(this, "butOK", 22695, 238, 8);
    butOK->Default = true;
    // As in the other dialog, the result is set before the checks and Fail withdraws it.
    butOK->OnClick = [this](TObject*) {
        SetModalResult(mrOk);
        butOKClick();
    };
    butCancel = attribute_forms::button(this, "butCancel", 22696, 238, 39);
    butCancel->Cancel = true;
    butCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OnShow = [this](TObject*) { FormShow(); };
    FormCreate();
}

void TfrmMenuValueAttribute::FormCreate() { HelpContext = HelpContextOfName(ClassName()); }

// The form can be shown again with the focus left on another control, so the name is focused at
// each showing.
void TfrmMenuValueAttribute::FormShow()
{
    if (txtMenuCaption->CanFocus())
        txtMenuCaption->SetFocus();
}

// The fields are cleared here because the form may still hold the values of an earlier item. The
// list is only read, for the duplicate check; after true the caller takes the values from the
// properties and adds the item itself.
bool TfrmMenuValueAttribute::ExecuteNew(TListView& list)
{
    MenuList = &list;
    EditMode = false;
    SetCaption(LoadLangString(22247));
    butOK->SetCaption(LoadLangString(22248));
    butCancel->SetCaption(LoadLangString(22249));
    txtMenuCaption->SetText("");
    txtUserCode1->SetText("");
    txtUserCode2->SetText("");
    chkMenuDefault->SetChecked(false);
    return ShowModal() == mrOk;
}

// The fields are left alone: the caller fills them through the properties beforehand. The item
// being changed is the list's selected one, so the selection has to be made before the call.
bool TfrmMenuValueAttribute::ExecuteEdit(TListView& list)
{
    MenuList = &list;
    EditMode = true;
    SetCaption(LoadLangString(22250));
    return ShowModal() == mrOk;
}

// The edit passed in is the one at fault; it gets the focus so that the user can correct it at
// once.
void TfrmMenuValueAttribute::Fail(const std::string& message, TEdit* edit)
{
    if (edit->CanFocus())
        edit->SetFocus();
    SetModalResult(mrNone);
    throw Exception(message);
}

void TfrmMenuValueAttribute::butOKClick()
{
    // The stripped name serves the checks only; MenuName() returns the text as typed.
    const std::string typed = txtMenuCaption->Text();
    const std::string name = StripSpaces(typed);
    if (name.empty())
        Fail(LoadLangString(22251), txtMenuCaption);
    if (MenuList) {
        // The item being edited is left out of the comparison, or OK with an unchanged name would
        // be refused as a duplicate of itself. For a new item this is null and every item counts.
        const TListItem* editing = EditMode ? MenuList->Selected() : nullptr;
        for (int i = 0; i < MenuList->Count(); ++i) {
            const TListItem* item = MenuList->Item(i);
            if (item != editing && SameText(item->Caption(), name))
                Fail(LoadLangString(22252), txtMenuCaption);
        }
    }
    // A "|" is refused in all three texts, wherever it stands: "Oak|Ash" fails as a name just as
    // "|" does as a user code.
    if (typed.find('|') != std::string::npos)
        Fail(LoadLangString(22253), txtMenuCaption);
    if (txtUserCode1->Text().find('|') != std::string::npos)
        Fail(LoadLangString(22254), txtUserCode1);
    if (txtUserCode2->Text().find('|') != std::string::npos)
        Fail(LoadLangString(22255), txtUserCode2);
}
