#include "road/shell/units/SizingPanels.h"

#include "platform/win/Registry.h"
#include "road/shell/units/SysDat.h"

#include <string_view>
#include <algorithm>

namespace {

unsigned& AnsiCodePageSlot()
{
    static unsigned cp = 1252;
    return cp;
}

int& FontAdjustSlot()
{
    static int adjust = -1;
    return adjust;
}

// One panel arranges itself at a time in the process.
bool& PanelResizing()
{
    static bool busy = false;
    return busy;
}

void SizingWalk(TWinControl& parent)
{
    for (TControl* c : std::vector<TControl*>(parent.Controls())) {
        TWinControl* w = dynamic_cast<TWinControl*>(c);
        if (!w)
            continue;
        SizingWalk(*w);
        if (TCustomSizingPanel* p = dynamic_cast<TCustomSizingPanel*>(w)) {
            // The panel's own resizes while it arranges do not arrange it again.
            const bool was = PanelResizing();
            PanelResizing() = true;
            try {
                p->ArrangeControls();
            } catch (...) {
                PanelResizing() = was;
                throw;
            }
            PanelResizing() = was;
        }
    }
}

} // namespace

unsigned SystemAnsiCodePage() { return AnsiCodePageSlot(); }
void SetSystemAnsiCodePage(unsigned codePage) { AnsiCodePageSlot() = codePage; }

TFontCharset CharsetOfCodePage(unsigned codePage)
{
    switch (codePage) {
    case 932: return fcShiftJisCharset;
    case 936: return fcGB2312Charset;
    case 949: return fcHangeulCharset;
    case 950: return fcChineseBig5Charset;
    default: return fcDefaultCharset;
    }
}

// ---- TAutoSizeForm ----

TAutoSizeForm::TAutoSizeForm(TComponent* owner) : TForm(owner) {}

int TAutoSizeForm::FontSizeAdjustment()
{
    if (FontAdjustSlot() < 0) {
        int adjust = 0;
        win::RegKey user, machine;
        DWORD v = 0;
        if ((user.open(HKEY_CURRENT_USER, VesqorProductKey) == ERROR_SUCCESS &&
             user.readDword("Font Size Adjustment", v) == ERROR_SUCCESS) ||
            (machine.open(HKEY_LOCAL_MACHINE, VesqorProductKey) == ERROR_SUCCESS &&
             machine.readDword("Font Size Adjustment", v) == ERROR_SUCCESS))
            adjust = static_cast<int>(v);
        // A smaller adjustment makes the fonts smaller (-1, stored as "not yet read", is simply
        // read again next time).
        FontAdjustSlot() = adjust;
        return adjust;
    }
    return FontAdjustSlot();
}

void TAutoSizeForm::ResetFontSizeAdjustment() { FontAdjustSlot() = -1; }

void TAutoSizeForm::Loaded()
{
    TForm::Loaded();
    const int adjust = FontSizeAdjustment();
    // Never below one point: text of no size would not show at all.
    if (adjust != 0)
        Font().SetSize(std::max(1, Font().Size() + adjust));
}

void TAutoSizeForm::ArrangeSizingPanels()
{
    DisableAlign();
    SizingWalk(*this);
    EnableAlign();
}

void TAutoSizeForm::DoShow()
{
    Font().SetCharset(CharsetOfCodePage(SystemAnsiCodePage()));
    BeforeSizing();
    if (panels_ > 0 && !Designing())
        ArrangeSizingPanels();
    TForm::DoShow();
}

// ---- Sizing panels ----

TCustomSizingPanel::TCustomSizingPanel(TComponent* owner) : TCustomPanel(owner)
{
    BevelOuter = bvNone;
    BevelInner = bvNone;
    SetCaption(" ");
}

int TCustomSizingPanel::CaptionWidth(const TControl& child) const
{
    std::string t;
    const std::string& c = child.Caption();
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i] == '&') {
            if (i + 1 < c.size() && c[i + 1] == '&') {
                t += "&&";
                ++i;
            }
            continue;
        }
        t += c[i];
    }
    return MeasureTextWidth(child.Font(), t);
}

int TCustomSizingPanel::LabelWidth(TCustomLabel& label)
{
    if (label.WordWrap)
        return label.Width();
    if (!label.AutoSize())
        return CaptionWidth(label);
    return label.Width() + std::max(0, label.Left() + label.Width() - LabelLimit());
}

int TCustomSizingPanel::ButtonWidth(TButton& button) { return std::max(CaptionWidth(button) + 16, button.Width()); }
int TCustomSizingPanel::CheckBoxWidth(TCheckBox& box) { return std::max(CaptionWidth(box) + 19, box.Width()); }
int TCustomSizingPanel::RadioButtonWidth(TRadioButton& button)
{
    return std::max(CaptionWidth(button) + 18, button.Width());
}

int TCustomSizingPanel::RadioGroupWidth(TCustomRadioGroup& group)
{
    int widest = 0;
    for (const std::string& item : group.Items.Items()) {
        TLabel probe(nullptr);
        probe.Font().Assign(group.Font());
        probe.SetCaption(item);
        widest = std::max(widest, CaptionWidth(probe));
    }
    return std::max({CaptionWidth(group) + 15, widest + 33, group.Width()});
}

int TCustomSizingPanel::NeededWidth(TControl& child)
{
    if (auto* l = dynamic_cast<TCustomLabel*>(&child))
        return LabelWidth(*l);
    if (auto* b = dynamic_cast<TButton*>(&child))
        return ButtonWidth(*b);
    if (auto* c = dynamic_cast<TCheckBox*>(&child))
        return CheckBoxWidth(*c);
    if (auto* r = dynamic_cast<TRadioButton*>(&child))
        return RadioButtonWidth(*r);
    if (auto* g = dynamic_cast<TCustomRadioGroup*>(&child))
        return RadioGroupWidth(*g);
    return child.Width();
}

void TCustomSizingPanel::Loaded()
{
    TCustomPanel::Loaded();
    if (TAutoSizeForm* f = dynamic_cast<TAutoSizeForm*>(Owner()))
        f->PanelLoaded();
}

void TCustomSizingPanel::Resize()
{
    TCustomPanel::Resize();
    if (Designing() || Loading() || PanelResizing())
        return;
    PanelResizing() = true;
    try {
        ArrangeControls();
    } catch (...) {
        PanelResizing() = false;
        throw;
    }
    PanelResizing() = false;
}

bool TCustomSizingPanel::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "DesignTimeBackground")
        DesignTimeBackground = value.AsBool();
    else if (std::string_view(name) == "DesignTimeColor")
        DesignTimeColor = IdentToColor(value);
    else
        return TCustomPanel::SetProperty(name, value);
    return true;
}

TSizingPanel::TSizingPanel(TComponent* owner) : TCustomSizingPanel(owner) { DesignTimeColor = clGreen; }

void TSizingPanel::ArrangeControls()
{
    int shortfall = 0;
    for (TControl* c : Controls())
        shortfall = std::max(shortfall, NeededWidth(*c) - c->Width());
    const int need = Width() + shortfall;
    if (need <= Width())
        return;
    if (CanSizeForm)
        if (TCustomForm* f = ParentForm())
            f->SetWidth(f->Width() + need - Width());
    SetWidth(need);
}

bool TSizingPanel::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "CanSizeForm") {
        CanSizeForm = value.AsBool();
        return true;
    }
    return TCustomSizingPanel::SetProperty(name, value);
}

TFitWidestSizingPanel::TFitWidestSizingPanel(TComponent* owner) : TCustomSizingPanel(owner)
{
    DesignTimeColor = clYellow;
}

void TFitWidestSizingPanel::ArrangeControls()
{
    int widest = 0;
    for (TControl* c : Controls())
        widest = std::max(widest, NeededWidth(*c));
    if (widest == Width())
        return;
    for (TControl* c : Controls())
        c->SetBounds(0, c->Top(), widest, c->Height());
    SetWidth(widest);
}

TTwoItemPanel::TTwoItemPanel(TComponent* owner) : TCustomSizingPanel(owner) { DesignTimeColor = clPurple; }

void TTwoItemPanel::CheckChild(TControl* control) const
{
    if (control && control->Parent() != this)
        throw EInvalidOperation(control->Name() + " is not an immediate child of this TTwoItemPanel");
}

void TTwoItemPanel::SetLeftItem(TControl* control)
{
    CheckChild(control);
    left_ = control;
    if (control)
        control->FreeNotification(this);
}

void TTwoItemPanel::SetRightItem(TControl* control)
{
    CheckChild(control);
    right_ = control;
    if (control)
        control->FreeNotification(this);
}

void TTwoItemPanel::Notification(TComponent* component, TOperation operation)
{
    TCustomSizingPanel::Notification(component, operation);
    if (operation == opRemove) {
        if (component == left_)
            left_ = nullptr;
        if (component == right_)
            right_ = nullptr;
    }
}

int TTwoItemPanel::LabelLimit() const { return right_ ? right_->Left() - 6 : Width(); }

void TTwoItemPanel::ArrangeControls()
{
    if (!left_ || !right_ || left_->Parent() != this || right_->Parent() != this)
        return;
    const int d = NeededWidth(*left_) - left_->Width();
    if (d <= 0)
        return;
    if (CanExpand) {
        SetWidth(Width() + d);
        right_->SetLeft(right_->Left() + d);
        left_->SetWidth(left_->Width() + d);
    } else {
        right_->SetBounds(right_->Left() + d, right_->Top(), right_->Width() - d, right_->Height());
        if (auto* l = dynamic_cast<TCustomLabel*>(left_); l && !l->AutoSize())
            l->SetWidth(l->Width() + d);
    }
}

bool TTwoItemPanel::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "CanExpand")
        CanExpand = value.AsBool();
    else if (std::string_view(name) == "LeftItem" || std::string_view(name) == "RightItem") {
        const bool left = std::string_view(name) == "LeftItem";
        FixupLater(value.AsString(), [this, left](TComponent* c) {
            TControl* control = dynamic_cast<TControl*>(c);
            if (!control)
                throw EReadError(c->Name() + " is not a control");
            if (left)
                SetLeftItem(control);
            else
                SetRightItem(control);
        });
    } else
        return TCustomSizingPanel::SetProperty(name, value);
    return true;
}

TButtonRow::TButtonRow(TComponent* owner) : TCustomSizingPanel(owner) { DesignTimeColor = clOlive; }

void TButtonRow::ArrangeControls()
{
    std::vector<TButton*> buttons;
    for (TControl* c : Controls())
        if (TButton* b = dynamic_cast<TButton*>(c); b && b->Visible())
            buttons.push_back(b);
    if (buttons.empty())
        return;
    std::stable_sort(buttons.begin(), buttons.end(), [](const TButton* a, const TButton* b) { return a->Left() < b->Left(); });
    int total = 0;
    for (TButton* b : buttons) {
        b->SetWidth(ButtonWidth(*b));
        total += b->Width();
    }
    total += (static_cast<int>(buttons.size()) - 1) * ButtonSpacing;
    int left = 0;
    switch (GroupAlignment) {
    case gaLeft: left = ButtonSpacing; break;
    case gaRight: left = Width() - ButtonSpacing - total; break;
    case gaCentre: left = (Width() - total) / 2; break;
    }
    for (TButton* b : buttons) {
        b->SetLeft(left);
        left += b->Width() + ButtonSpacing;
    }
}

bool TButtonRow::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "ButtonSpacing")
        ButtonSpacing = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "GroupAlignment") {
        const std::string& a = value.AsString();
        if (a == "gaLeft")
            GroupAlignment = gaLeft;
        else if (a == "gaRight")
            GroupAlignment = gaRight;
        else if (a == "gaCentre" || a == "gaCenter")
            GroupAlignment = gaCentre;
        else
            throw EReadError("Invalid property value: unknown alignment " + a);
    } else
        return TCustomSizingPanel::SetProperty(name, value);
    return true;
}

void RegisterSizingPanels()
{
    RegisterVclClass("TAutoSizeForm", "TForm", nullptr);
    RegisterVclClass("TCustomSizingPanel", "TCustomPanel", nullptr);
    RegisterVclClass<TSizingPanel>("TSizingPanel", "TCustomSizingPanel");
    RegisterVclClass<TFitWidestSizingPanel>("TFitWidestSizingPanel", "TCustomSizingPanel");
    RegisterVclClass<TTwoItemPanel>("TTwoItemPanel", "TCustomSizingPanel");
    RegisterVclClass<TButtonRow>("TButtonRow", "TCustomSizingPanel");
}
