#include "platform/vcl/StdCtrls.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <string_view>
#include <algorithm>

std::string StripHotkey(const std::string& caption)
{
    std::string r;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                r += '&';
                ++i;
            }
            continue;
        }
        r += caption[i];
    }
    return r;
}

namespace {

template <class E>
E VclStdEnum(const TPropValue& v, std::initializer_list<const char*> names)
{
    int i = 0;
    for (const char* n : names) {
        if (v.AsString() == n)
            return static_cast<E>(i);
        ++i;
    }
    throw EReadError("Invalid property value: " + v.text);
}

TAlignment VclAlignment(const TPropValue& v)
{
    return VclStdEnum<TAlignment>(v, {"taLeftJustify", "taRightJustify", "taCenter"});
}

} // namespace

// ---- Actions on controls ----

void TActionLink::SetActionOf(TControl& control, TBasicAction* action)
{
    action_ = action;
    if (TAction* a = dynamic_cast<TAction*>(action)) {
        control.SetCaption(a->Caption);
        control.SetHint(a->Hint);
        control.SetEnabled(a->Enabled);
        control.SetVisible(a->Visible);
        if (a->HelpContext)
            control.HelpContext = a->HelpContext;
    }
    if (action)
        action->FreeNotification(&control);
}

// ---- Labels ----

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
}

void TCustomLabel::SetFocusControl(TWinControl* control)
{
    focusControl_ = control;
    if (control)
        control->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == focusControl_)
        focusControl_ = nullptr;
}

void TCustomLabel::AdjustSize()
{
    if (WordWrap)
        return;
    const std::string t = ShowAccelChar ? StripHotkey(Caption()) : Caption();
    const int w = MeasureTextWidth(Font(), t);
    const int h = MeasureTextHeight(Font());
    // A right-aligned label keeps its right edge.
    int l = Left();
    if (Alignment == taRightJustify)
        l = Left() + Width() - w;
    SetBounds(l, Top(), w, h);
}

bool TCustomLabel::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "FocusControl")
        FixupLater(value.AsString(), [this](TComponent* c) {
            TWinControl* w = dynamic_cast<TWinControl*>(c);
            if (!w)
                throw EReadError(c->Name() + " cannot take the focus");
            SetFocusControl(w);
        });
    else if (std::string_view(name) == "WordWrap")
        WordWrap = value.AsBool();
    else if (std::string_view(name) == "Alignment")
        Alignment = VclAlignment(value);
    else if (std::string_view(name) == "Layout")
        Layout = VclStdEnum<TTextLayout>(value, {"tlTop", "tlCenter", "tlBottom"});
    else if (std::string_view(name) == "Transparent")
        Transparent = value.AsBool();
    else if (std::string_view(name) == "ShowAccelChar")
        ShowAccelChar = value.AsBool();
    else
        return TGraphicControl::SetProperty(name, value);
    return true;
}

TStaticText::TStaticText(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 65, 17); }

bool TStaticText::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Alignment")
        Alignment = VclAlignment(value);
    else if (std::string_view(name) == "BorderStyle")
        ;
    else
        return TWinControl::SetProperty(name, value);
    return true;
}

// ---- Edits ----

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 121, 21);
    SetColor(clWindow);
    TabStop = true;
}

void TCustomEdit::SetSel(int start, int length)
{
    const int n = static_cast<int>(Text().size());
    selStart_ = std::clamp(start, 0, n);
    selLength_ = std::clamp(length, 0, n - selStart_);
    Changed(chSelection);
}

void TCustomEdit::UserSetText(const std::string& text)
{
    if (ReadOnly || !Enabled())
        return;
    std::string t = text;
    if (MaxLength > 0 && static_cast<int>(t.size()) > MaxLength)
        t.resize(static_cast<size_t>(MaxLength));
    Modified = true;
    SetText(t);
}

void TCustomEdit::TextChanged()
{
    TWinControl::TextChanged();
    const int n = static_cast<int>(Text().size());
    if (selStart_ > n)
        selStart_ = n;
    if (selStart_ + selLength_ > n)
        selLength_ = n - selStart_;
    Change();
}

void TCustomEdit::Change()
{
    if (OnChange && !Loading())
        OnChange(this);
}

bool TCustomEdit::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "MaxLength")
        MaxLength = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "ReadOnly")
        ReadOnly = value.AsBool();
    else if (std::string_view(name) == "AutoSelect")
        AutoSelect = value.AsBool();
    else if (std::string_view(name) == "PasswordChar") {
        const std::string& s = value.AsString();
        PasswordChar = s.empty() ? 0 : s[0];
    } else if (std::string_view(name) == "OnChange")
        OnChange = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "BorderStyle" || std::string_view(name) == "CharCase" || std::string_view(name) == "HideSelection" || std::string_view(name) == "OEMConvert")
        ;
    else
        return TWinControl::SetProperty(name, value);
    return true;
}

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner)
{
    SetBounds(0, 0, 185, 89);
    Lines.OnChange = [this](TObject*) {
        if (Text() != Lines.Text())
            SetText(Lines.Text());
    };
}

void TMemo::UserSetText(const std::string& text)
{
    TCustomEdit::UserSetText(text);
    std::string t = Text();
    auto saved = Lines.OnChange;
    Lines.OnChange = nullptr;
    Lines.SetText(t);
    Lines.OnChange = saved;
}

bool TMemo::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Lines.Strings")
        return Lines.SetProperty("Strings", value);
    if (std::string_view(name) == "WordWrap")
        WordWrap = value.AsBool();
    else if (std::string_view(name) == "ScrollBars" || std::string_view(name) == "WantReturns" || std::string_view(name) == "WantTabs")
        ;
    else
        return TCustomEdit::SetProperty(name, value);
    return true;
}

// ---- Buttons ----

void TButtonControl::Click()
{
    if (!Enabled())
        return;
    if (Action() && !OnClick) {
        Action()->Execute();
        return;
    }
    TWinControl::Click();
}

bool TButtonControl::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Action") {
        FixupLater(value.AsString(), [this](TComponent* c) {
            TBasicAction* a = dynamic_cast<TBasicAction*>(c);
            if (!a)
                throw EReadError(c->Name() + " is not an action");
            ActionLink.SetActionOf(*this, a);
        });
        return true;
    }
    return TWinControl::SetProperty(name, value);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner)
{
    SetBounds(0, 0, 75, 25);
    TabStop = true;
}

void TButton::Click()
{
    if (!Enabled())
        return;
    if (TCustomForm* f = ParentForm())
        if (ModalResult != mrNone)
            f->SetModalResult(ModalResult);
    TButtonControl::Click();
}

bool TButton::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Default")
        Default = value.AsBool();
    else if (std::string_view(name) == "Cancel")
        Cancel = value.AsBool();
    else if (std::string_view(name) == "ModalResult") {
        if (value.kind == TPropValue::Integer)
            ModalResult = static_cast<int>(value.integer);
        else
            ModalResult = VclStdEnum<int>(value, {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore",
                                                  "mrYes", "mrNo", "mrAll", "mrNoToAll", "mrYesToAll"});
    } else
        return TButtonControl::SetProperty(name, value);
    return true;
}

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner)
{
    SetBounds(0, 0, 97, 17);
    TabStop = true;
}

void TCheckBox::SetState(TCheckBoxState state)
{
    if (state == state_)
        return;
    state_ = state;
    Changed(chState);
    if (!Loading())
        Click();
}

void TCheckBox::Toggle()
{
    if (!Enabled())
        return;
    switch (state_) {
    case cbUnchecked: SetState(AllowGrayed ? cbGrayed : cbChecked); break;
    case cbGrayed: SetState(cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    }
}

bool TCheckBox::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Checked")
        state_ = value.AsBool() ? cbChecked : cbUnchecked;
    else if (std::string_view(name) == "State")
        state_ = VclStdEnum<TCheckBoxState>(value, {"cbUnchecked", "cbChecked", "cbGrayed"});
    else if (std::string_view(name) == "AllowGrayed")
        AllowGrayed = value.AsBool();
    else if (std::string_view(name) == "Alignment")
        Alignment = VclAlignment(value);
    else
        return TButtonControl::SetProperty(name, value);
    return true;
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetChecked(bool on)
{
    if (on == checked_)
        return;
    checked_ = on;
    TabStop = on;
    Changed(chState);
    if (on && Parent())
        for (TControl* c : Parent()->Controls())
            if (TRadioButton* r = dynamic_cast<TRadioButton*>(c); r && r != this)
                r->SetChecked(false);
    if (on && !Loading())
        Click();
}

void TRadioButton::Loaded()
{
    TButtonControl::Loaded();
    TabStop = checked_;
}

bool TRadioButton::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Checked")
        checked_ = value.AsBool();
    else if (std::string_view(name) == "Alignment")
        Alignment = VclAlignment(value);
    else
        return TButtonControl::SetProperty(name, value);
    return true;
}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 185, 105); }

// ---- Lists ----

TCustomListControl::TCustomListControl(TComponent* owner) : TWinControl(owner)
{
    SetColor(clWindow);
    TabStop = true;
    Items.OnChange = [this](TObject*) {
        if (itemIndex_ >= Items.Count())
            itemIndex_ = -1;
        Changed(chItems);
    };
}

void TCustomListControl::SetItemIndex(int index)
{
    if (index < -1 || index >= Items.Count())
        index = -1;
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    Changed(chSelection);
}

void TCustomListControl::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    Canvas.Brush.Color = (state & odSelected) ? clHighlight : clWindow;
    Canvas.FillRect(rect);
    Canvas.Font.SetColor((state & odSelected) ? clHighlightText : clWindowText);
    Canvas.TextOut(rect.Left + 2, rect.Top, Items.Get(index));
}

bool TCustomListControl::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Items.Strings")
        return Items.SetProperty("Strings", value);
    if (std::string_view(name) == "ItemIndex")
        itemIndex_ = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "ItemHeight")
        ItemHeight = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "Sorted")
        Sorted = value.AsBool();
    else if (std::string_view(name) == "OnDrawItem")
        OnDrawItem = EventOf<TDrawItemEvent>(value);
    else
        return TWinControl::SetProperty(name, value);
    return true;
}

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomListControl(owner) { SetBounds(0, 0, 145, 21); }

void TCustomComboBox::SetDroppedDown(bool on)
{
    if (on == dropped_)
        return;
    dropped_ = on;
    if (on && OnDropDown)
        OnDropDown(this);
    if (!on && OnCloseUp)
        OnCloseUp(this);
    Changed(chState);
}

void TCustomComboBox::SetItemIndex(int index)
{
    TCustomListControl::SetItemIndex(index);
    const std::string t = itemIndex_ >= 0 ? Items.Get(itemIndex_) : std::string();
    SetText(t);
}

void TCustomComboBox::UserSelect(int index)
{
    if (!Enabled())
        return;
    SetItemIndex(index);
    Select();
    Change();
    Click();
}

void TCustomComboBox::UserSetText(const std::string& text)
{
    if (!Enabled() || Style == csDropDownList)
        return;
    SetText(text);
    itemIndex_ = Items.IndexOf(text);
    Change();
}

void TCustomComboBox::Change()
{
    if (OnChange && !Loading())
        OnChange(this);
}

void TCustomComboBox::Select()
{
    if (OnSelect && !Loading())
        OnSelect(this);
}

bool TCustomComboBox::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Style")
        Style = VclStdEnum<TComboBoxStyle>(value, {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});
    else if (std::string_view(name) == "DropDownCount")
        DropDownCount = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "MaxLength")
        MaxLength = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "OnChange")
        OnChange = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnDropDown")
        OnDropDown = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnCloseUp")
        OnCloseUp = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnSelect")
        OnSelect = EventOf<TNotifyEvent>(value);
    else
        return TCustomListControl::SetProperty(name, value);
    return true;
}

TListBox::TListBox(TComponent* owner) : TCustomListControl(owner) { SetBounds(0, 0, 121, 97); }

void TListBox::UserSelect(int index)
{
    if (!Enabled())
        return;
    SetItemIndex(index);
    Click();
}

bool TListBox::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Style")
        Style = VclStdEnum<TListBoxStyle>(value, {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"});
    else if (std::string_view(name) == "MultiSelect")
        MultiSelect = value.AsBool();
    else if (std::string_view(name) == "DragMode")
        DragEnabled = value.AsString() == "dmAutomatic";
    else
        return TCustomListControl::SetProperty(name, value);
    return true;
}

bool TListBox::UserDragOver(int source, int target)
{
    if (!DragEnabled || !Enabled() || !OnDragOver || source < 0 || source >= Items.Count() || target < 0 ||
        target >= Items.Count())
        return false;
    bool accept = false;
    OnDragOver(this, source, target, accept);
    return accept;
}

bool TListBox::UserDragDrop(int source, int target)
{
    if (!UserDragOver(source, target))
        return false;
    if (OnDragDrop)
        OnDragDrop(this, source, target);
    return true;
}

TCheckListBox::TCheckListBox(TComponent* owner) : TListBox(owner) {}

bool TCheckListBox::Checked(int index) const
{
    return index >= 0 && index < Items.Count() && static_cast<size_t>(index) < checked_.size() &&
           checked_[static_cast<size_t>(index)];
}

void TCheckListBox::SetChecked(int index, bool on)
{
    if (index < 0 || index >= Items.Count())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    if (checked_.size() < static_cast<size_t>(Items.Count()))
        checked_.resize(static_cast<size_t>(Items.Count()));
    if (checked_[static_cast<size_t>(index)] == on)
        return;
    checked_[static_cast<size_t>(index)] = on;
    Changed(chSelection);
}

void TCheckListBox::ClearChecks()
{
    checked_.clear();
    Changed(chSelection);
}

void TCheckListBox::UserToggle(int index)
{
    if (!Enabled() || index < 0 || index >= Items.Count())
        return;
    SetChecked(index, !Checked(index));
    if (OnClickCheck)
        OnClickCheck(this);
}

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 121, 16); }

void TScrollBar::SetPosition(int position)
{
    position = std::clamp(position, Min, std::max(Min, Max));
    if (position == position_)
        return;
    position_ = position;
    Changed(chState);
    if (OnChange && !Loading())
        OnChange(this);
}

bool TScrollBar::SetProperty(const std::string& name, const TPropValue& value)
{
    auto i = [&] { return static_cast<int>(value.AsInteger()); };
    if (std::string_view(name) == "Kind")
        Kind = VclStdEnum<TScrollBarKind>(value, {"sbHorizontal", "sbVertical"});
    else if (std::string_view(name) == "Min")
        Min = i();
    else if (std::string_view(name) == "Max")
        Max = i();
    else if (std::string_view(name) == "Position")
        position_ = i();
    else if (std::string_view(name) == "SmallChange")
        SmallChange = i();
    else if (std::string_view(name) == "LargeChange")
        LargeChange = i();
    else if (std::string_view(name) == "OnChange")
        OnChange = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "PageSize")
        ;
    else
        return TWinControl::SetProperty(name, value);
    return true;
}

// ---- Panels, radio groups, paint boxes, images, splitters, bevels ----

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 41); }

bool TCustomPanel::SetProperty(const std::string& name, const TPropValue& value)
{
    static const std::initializer_list<const char*> bevels = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
    if (std::string_view(name) == "BevelInner")
        BevelInner = VclStdEnum<TPanelBevel>(value, bevels);
    else if (std::string_view(name) == "BevelOuter")
        BevelOuter = VclStdEnum<TPanelBevel>(value, bevels);
    else if (std::string_view(name) == "BevelWidth")
        BevelWidth = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "BorderWidth")
        BorderWidth = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "BorderStyle")
        BorderSingle = value.AsString() == "bsSingle";
    else if (std::string_view(name) == "Alignment")
        Alignment = VclAlignment(value);
    else if (std::string_view(name) == "FullRepaint")
        FullRepaint = value.AsBool();
    else
        return TCustomControl::SetProperty(name, value);
    return true;
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner) : TCustomGroupBox(owner)
{
    Items.OnChange = [this](TObject*) {
        if (itemIndex_ >= Items.Count())
            itemIndex_ = -1;
        Changed(chItems);
    };
}

void TCustomRadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= Items.Count())
        index = -1;
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    Changed(chSelection);
}

void TCustomRadioGroup::UserSelect(int index)
{
    if (!Enabled())
        return;
    const int before = itemIndex_;
    SetItemIndex(index);
    if (itemIndex_ != before)
        Click();
}

bool TCustomRadioGroup::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Items.Strings")
        return Items.SetProperty("Strings", value);
    if (std::string_view(name) == "ItemIndex")
        itemIndex_ = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "Columns")
        Columns = std::max(1, static_cast<int>(value.AsInteger()));
    else
        return TCustomGroupBox::SetProperty(name, value);
    return true;
}

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

void TPaintBox::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

bool TPaintBox::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "OnPaint") {
        OnPaint = EventOf<TNotifyEvent>(value);
        return true;
    }
    return TGraphicControl::SetProperty(name, value);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

bool TImage::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Stretch")
        Stretch = value.AsBool();
    else if (std::string_view(name) == "Center")
        Center = value.AsBool();
    else if (std::string_view(name) == "Transparent")
        Transparent = value.AsBool();
    else if (std::string_view(name) == "Picture.Data")
        ; // Pictures come from the program's resources, not from the form file.
    else
        return TGraphicControl::SetProperty(name, value);
    return true;
}

class TTimer::Handler : public win::MessageHandler {
public:
    explicit Handler(TTimer& t) : t_(t) {}
    LRESULT handleMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_TIMER && t_.enabled_ && t_.OnTimer)
            t_.OnTimer(&t_);
        return 0;
    }

private:
    TTimer& t_;
};

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer()
{
    if (window_) {
        KillTimer(window_, 1);
        DestroyWindow(window_);
    }
}

void TTimer::SetEnabled(bool on)
{
    enabled_ = on;
    Update();
}

void TTimer::SetInterval(unsigned ms)
{
    interval_ = ms;
    Update();
}

void TTimer::Update()
{
    if (Loading())
        return;
    if (!window_) {
        handler_ = std::make_unique<Handler>(*this);
        window_ = win::createWindow(handler_.get(), "TTimer");
    }
    KillTimer(window_, 1);
    if (enabled_ && interval_ > 0 && OnTimer)
        SetTimer(window_, 1, interval_, nullptr);
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    Update();
}

bool TTimer::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Enabled")
        enabled_ = value.AsBool();
    else if (std::string_view(name) == "Interval")
        interval_ = static_cast<unsigned>(value.AsInteger());
    else if (std::string_view(name) == "OnTimer")
        OnTimer = EventOf<TNotifyEvent>(value);
    else
        return TComponent::SetProperty(name, value);
    return true;
}

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    Cursor = -14;
}

bool TSplitter::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Beveled")
        Beveled = value.AsBool();
    else if (std::string_view(name) == "MinSize")
        MinSize = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "OnMoved")
        OnMoved = EventOf<TNotifyEvent>(value);
    else
        return TGraphicControl::SetProperty(name, value);
    return true;
}

bool TBevel::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Shape")
        Shape = VclStdEnum<TBevelShape>(value, {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"});
    else if (std::string_view(name) == "Style")
        ;
    else
        return TGraphicControl::SetProperty(name, value);
    return true;
}

// ---- Bitmap and speed buttons ----

bool TBitBtn::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Kind") {
        Kind = VclStdEnum<TBitBtnKind>(value, {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose",
                                               "bkAbort", "bkRetry", "bkIgnore", "bkAll"});
        static const int results[] = {mrNone, mrOk, mrCancel, mrNone, mrYes, mrNo, mrNone, mrAbort, mrRetry, mrIgnore, mrAll};
        if (ModalResult == mrNone)
            ModalResult = results[Kind];
    } else if (std::string_view(name) == "Layout")
        Layout = VclStdEnum<TButtonLayout>(value, {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
    else if (std::string_view(name) == "NumGlyphs")
        NumGlyphs = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "Spacing")
        Spacing = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "Glyph.Data")
        ;
    else
        return TButton::SetProperty(name, value);
    return true;
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

void TSpeedButton::SetDown(bool down)
{
    if (down == down_)
        return;
    if (!down && GroupIndex != 0 && !AllowAllUp)
        return;
    down_ = down;
    if (down && GroupIndex != 0 && Parent())
        for (TControl* c : Parent()->Controls())
            if (TSpeedButton* b = dynamic_cast<TSpeedButton*>(c); b && b != this && b->GroupIndex == GroupIndex)
                b->down_ = false, b->Changed(chState);
    Changed(chState);
}

void TSpeedButton::Click()
{
    if (!Enabled())
        return;
    if (GroupIndex != 0)
        SetDown(AllowAllUp ? !down_ : true);
    if (Action() && !OnClick) {
        Action()->Execute();
        return;
    }
    TGraphicControl::Click();
}

bool TSpeedButton::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "GroupIndex")
        GroupIndex = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "AllowAllUp")
        AllowAllUp = value.AsBool();
    else if (std::string_view(name) == "Flat")
        Flat = value.AsBool();
    else if (std::string_view(name) == "Down")
        down_ = value.AsBool();
    else if (std::string_view(name) == "NumGlyphs")
        NumGlyphs = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "Glyph.Data" || std::string_view(name) == "Layout" || std::string_view(name) == "Spacing" || std::string_view(name) == "Margin")
        ;
    else if (std::string_view(name) == "Action")
        FixupLater(value.AsString(), [this](TComponent* c) {
            TBasicAction* a = dynamic_cast<TBasicAction*>(c);
            if (!a)
                throw EReadError(c->Name() + " is not an action");
            ActionLink.SetActionOf(*this, a);
        });
    else
        return TGraphicControl::SetProperty(name, value);
    return true;
}
