#pragma once
// The standard controls: labels, static texts, edits, memos, buttons, check boxes, radio buttons,
// group boxes, combo boxes (owner-drawn too), list boxes and scroll bars. Each holds its values;
// the front end shows them and reports the user's actions through the User... calls, which act as
// the user's typing, clicks and choices (events included).
#include "platform/vcl/Controls.h"

class TBasicAction;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TScrollBarKind { sbHorizontal, sbVertical };
enum TOwnerDrawStateFlag : unsigned { odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8, odFocused = 16, odComboBoxEdit = 4096 };
using TOwnerDrawState = unsigned;
using TDrawItemEvent = std::function<void(TWinControl* control, int index, const TRect& rect, TOwnerDrawState state)>;

// A control with an optional action that carries its caption, hint, enabling and click.
class TActionLink {
public:
    TBasicAction* Action() const { return action_; }
    void SetActionOf(TControl& control, TBasicAction* action);

private:
    TBasicAction* action_ = nullptr;
};

class TCustomLabel : public TGraphicControl {
    VCL_CLASS(TCustomLabel)
public:
    explicit TCustomLabel(TComponent* owner);
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* control);
    bool WordWrap = false;
    TAlignment Alignment = taLeftJustify;
    TTextLayout Layout = tlTop;
    bool Transparent = false;
    bool ShowAccelChar = true;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void AdjustSize() override;

private:
    TWinControl* focusControl_ = nullptr;
};
class TLabel : public TCustomLabel {
    VCL_CLASS(TLabel)
public:
    using TCustomLabel::TCustomLabel;
};

class TStaticText : public TWinControl {
    VCL_CLASS(TStaticText)
public:
    explicit TStaticText(TComponent* owner);
    TAlignment Alignment = taLeftJustify;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

class TCustomEdit : public TWinControl {
    VCL_CLASS(TCustomEdit)
public:
    explicit TCustomEdit(TComponent* owner);
    int MaxLength = 0;
    bool ReadOnly = false;
    char PasswordChar = 0;
    bool Modified = false;
    bool AutoSelect = true;
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSel(int start, int length);
    void SelectAll() { SetSel(0, static_cast<int>(Text().size())); }
    TNotifyEvent OnChange;
    // What the user typed: the whole new text (cut to MaxLength); OnChange follows.
    virtual void UserSetText(const std::string& text);
    bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    void TextChanged() override;
    virtual void Change();

private:
    int selStart_ = 0, selLength_ = 0;
};
class TEdit : public TCustomEdit {
    VCL_CLASS(TEdit)
public:
    using TCustomEdit::TCustomEdit;
};

class TMemo : public TCustomEdit {
    VCL_CLASS(TMemo)
public:
    explicit TMemo(TComponent* owner);
    TStrings Lines;
    bool WordWrap = true;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void UserSetText(const std::string& text) override;
};

class TButtonControl : public TWinControl {
    VCL_CLASS(TButtonControl)
public:
    using TWinControl::TWinControl;
    TActionLink ActionLink;
    TBasicAction* Action() const { return ActionLink.Action(); }
    void Click() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

class TButton : public TButtonControl {
    VCL_CLASS(TButton)
public:
    explicit TButton(TComponent* owner);
    bool Default = false;
    bool Cancel = false;
    int ModalResult = 0;
    // Sets the form's modal result (when it has one), then the click handling.
    void Click() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

class TCheckBox : public TButtonControl {
    VCL_CLASS(TCheckBox)
public:
    explicit TCheckBox(TComponent* owner);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool on) { SetState(on ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState state);
    bool AllowGrayed = false;
    TAlignment Alignment = taRightJustify;
    // A user's click: the next state, then OnClick.
    void Toggle();
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    TCheckBoxState state_ = cbUnchecked;
};

class TRadioButton : public TButtonControl {
    VCL_CLASS(TRadioButton)
public:
    explicit TRadioButton(TComponent* owner);
    bool Checked() const { return checked_; }
    // Checking one clears the other radio buttons of the same parent; OnClick follows a check.
    void SetChecked(bool on);
    TAlignment Alignment = taRightJustify;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;

private:
    bool checked_ = false;
};

class TCustomGroupBox : public TWinControl {
    VCL_CLASS(TCustomGroupBox)
public:
    explicit TCustomGroupBox(TComponent* owner);
    int ClientWidth() const override { return std::max(0, Width() - 4); }
    int ClientHeight() const override { return std::max(0, Height() - 18); }
};
class TGroupBox : public TCustomGroupBox {
    VCL_CLASS(TGroupBox)
public:
    using TCustomGroupBox::TCustomGroupBox;
};

class TCustomListControl : public TWinControl {
    VCL_CLASS(TCustomListControl)
public:
    explicit TCustomListControl(TComponent* owner);
    TStrings Items;
    int ItemIndex() const { return itemIndex_; }
    virtual void SetItemIndex(int index);
    int ItemHeight = 16;
    bool Sorted = false;
    TCanvas Canvas;
    TDrawItemEvent OnDrawItem;
    // Draws one item on Canvas (the front end has given it a device context): OnDrawItem when
    // set, else the item's text on the window colour.
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    int itemIndex_ = -1;
};

class TCustomComboBox : public TCustomListControl {
    VCL_CLASS(TCustomComboBox)
public:
    explicit TCustomComboBox(TComponent* owner);
    TComboBoxStyle Style = csDropDown;
    int DropDownCount = 8;
    int MaxLength = 0;
    bool DroppedDown() const { return dropped_; }
    void SetDroppedDown(bool on);
    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnSelect;
    void SetItemIndex(int index) override;
    // The user's choice of an item (the text follows; OnSelect, OnChange and OnClick after it).
    virtual void UserSelect(int index);
    // The user's typing in the edit part of a drop-down combo box.
    void UserSetText(const std::string& text);
    bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    virtual void Change();
    virtual void Select();

private:
    bool dropped_ = false;
};
class TComboBox : public TCustomComboBox {
    VCL_CLASS(TComboBox)
public:
    using TCustomComboBox::TCustomComboBox;
};

class TListBox : public TCustomListControl {
    VCL_CLASS(TListBox)
public:
    explicit TListBox(TComponent* owner);
    TListBoxStyle Style = lbStandard;
    bool MultiSelect = false;  // read from forms; every list box of the suite selects one line
    void UserSelect(int index);
    bool SetProperty(const std::string& name, const TPropValue& value) override;

    // Dragging one line onto another, with DragEnabled (DragMode = dmAutomatic; off: the front
    // end starts no drag). OnDragOver answers whether the line at target takes the line at source
    // (without a handler: no); a drop the handler would refuse does nothing. OnDragDrop may fill
    // the list anew.
    bool DragEnabled = false;
    std::function<void(TObject* sender, int source, int target, bool& accept)> OnDragOver;
    std::function<void(TObject* sender, int source, int target)> OnDragDrop;
    bool UserDragOver(int source, int target);
    bool UserDragDrop(int source, int target);
};

// A list whose lines each carry a check box. The checks belong to the line positions: a caller
// that fills the list anew clears them (ClearChecks).
class TCheckListBox : public TListBox {
    VCL_CLASS(TCheckListBox)
public:
    explicit TCheckListBox(TComponent* owner);
    bool Checked(int index) const;
    void SetChecked(int index, bool on);
    void ClearChecks();
    // A user's click on a line's box: its check turns over, then OnClickCheck.
    void UserToggle(int index);
    TNotifyEvent OnClickCheck;

private:
    std::vector<bool> checked_;
};

class TScrollBar : public TWinControl {
    VCL_CLASS(TScrollBar)
public:
    explicit TScrollBar(TComponent* owner);
    TScrollBarKind Kind = sbHorizontal;
    int Min = 0, Max = 100, SmallChange = 1, LargeChange = 1;
    int Position() const { return position_; }
    void SetPosition(int position);
    TNotifyEvent OnChange;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    int position_ = 0;
};

// The caption without its accelerator marks: "&Open" is "Open", "&&" is "&".
std::string StripHotkey(const std::string& caption);
