#include "platform/vcl/Controls.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinUser.h"

#include <string_view>
#include <algorithm>

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl()
{
    BeginDestroy();
    if (observer_) {
        TControlObserver* o = observer_;
        observer_ = nullptr;
        o->ControlDestroyed(*this);
    }
    if (parent_)
        parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_)
        return;
    if (parent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    if (parent_)
        parent_->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
    if (!parentFont_ && !parent)
        return;
    if (parent && parentFont_)
        font_.Assign(parent->Font());
    if (parent && parentColor_)
        color_ = parent->Color();
}

void TControl::SetParentComponent(TComponent* parent)
{
    if (TWinControl* w = dynamic_cast<TWinControl*>(parent))
        SetParent(w);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    const bool sized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (sized && !Loading())
        Resize();
    if (parent_ && align_ != alNone && !parent_->AlignDisabled() && !Loading())
        parent_->AlignControls();
    Changed(chBounds);
}

TPoint TControl::FormPos() const
{
    TPoint p{left_, top_};
    for (const TWinControl* w = parent_; w && !dynamic_cast<const TCustomForm*>(w); w = w->Parent()) {
        p.X += w->Left();
        p.Y += w->Top();
    }
    return p;
}

void TControl::SetAlign(TAlign align)
{
    if (align == align_)
        return;
    align_ = align;
    if (parent_ && !Loading())
        parent_->AlignControls();
}

void TControl::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    Perform(CM_VISIBLECHANGED, visible ? 1 : 0, 0);
    if (parent_ && align_ != alNone && !Loading())
        parent_->AlignControls();
    Changed(chVisible);
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Perform(CM_ENABLEDCHANGED, 0, 0);
    Changed(chEnabled);
}

void TControl::SetColor(TColor color)
{
    if (color == color_ && !parentColor_)
        return;
    color_ = color;
    parentColor_ = false;
    Changed(chColor);
}

void TControl::SetText(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
    Perform(CM_TEXTCHANGED, 0, 0);
    Changed(chText);
}

void TControl::SetHint(const std::string& hint)
{
    hint_ = hint;
    Changed(chText);
}

void TControl::SetAutoSize(bool on)
{
    if (on == autoSize_)
        return;
    autoSize_ = on;
    if (on && !Loading())
        AdjustSize();
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
    popup_ = menu;
    if (menu)
        menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == popup_)
        popup_ = nullptr;
}

void TControl::Click()
{
    if (!enabled_)
        return;
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (!enabled_)
        return;
    if (OnDblClick)
        OnDblClick(this);
}

bool TControl::DoMouseWheel(TShiftState, int, TPoint) { return false; }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

TCustomForm* TControl::ParentForm() const
{
    const TControl* c = this;
    while (c->parent_) {
        // An MDI child is a form of its own inside its parent's area.
        if (dynamic_cast<const TCustomForm*>(c))
            break;
        c = c->parent_;
    }
    return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_ENABLEDCHANGED:
        EnabledChanged();
        break;
    case CM_TEXTCHANGED:
        TextChanged();
        break;
    default:
        break;
    }
}

void TControl::EnabledChanged() {}

void TControl::TextChanged()
{
    if (autoSize_ && !Loading())
        AdjustSize();
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TControl::AdjustSize() {}

void TControl::Changed(unsigned changes)
{
    if (ComponentState() & csDestroying)
        return;
    if (observer_) {
        observer_->ControlChanged(*this, changes);
        return;
    }
    // A control without a widget of its own is shown by the nearest parent that has one.
    for (TWinControl* p = parent_; p; p = p->Parent())
        if (p->Observer()) {
            p->Observer()->ControlChanged(*this, changes);
            return;
        }
}

void TControl::FixupLater(const std::string& name, std::function<void(TComponent*)> fix)
{
    fixups_.emplace_back(name, std::move(fix));
}

void TControl::Loaded()
{
    TComponent::Loaded();
    auto fixups = std::move(fixups_);
    fixups_.clear();
    for (auto& f : fixups) {
        // The root of a form file owns the components it names; a child's owner is the root.
        TComponent* target = FindComponent(f.first);
        if (!target && Owner())
            target = Owner()->FindComponent(f.first);
        if (!target)
            throw EReadError("Error reading " + Name() + ": component " + f.first + " not found");
        f.second(target);
    }
    if (parentFont_ && parent_)
        font_.Assign(parent_->Font());
    if (parentColor_ && parent_)
        color_ = parent_->Color();
    if (autoSize_)
        AdjustSize();
}

namespace {

TAlign VclAlignOf(const TPropValue& v)
{
    static const char* const names[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
    for (int i = 0; i < 6; ++i)
        if (v.AsString() == names[i])
            return static_cast<TAlign>(i);
    throw EReadError("Invalid property value: unknown alignment " + v.text);
}

TAnchors VclAnchorsOf(const TPropValue& v)
{
    if (v.kind != TPropValue::Set)
        throw EReadError("Invalid property value: a set expected");
    TAnchors a = 0;
    for (const std::string& i : v.items) {
        if (i == "akLeft")
            a |= akLeft;
        else if (i == "akTop")
            a |= akTop;
        else if (i == "akRight")
            a |= akRight;
        else if (i == "akBottom")
            a |= akBottom;
        else
            throw EReadError("Invalid property value: unknown anchor " + i);
    }
    return a;
}

} // namespace

bool TControl::SetProperty(const std::string& name, const TPropValue& value)
{
    auto integer = [&] { return static_cast<int>(value.AsInteger()); };
    if (std::string_view(name) == "Left")
        left_ = integer();
    else if (std::string_view(name) == "Top")
        top_ = integer();
    else if (std::string_view(name) == "Width")
        width_ = integer();
    else if (std::string_view(name) == "Height")
        height_ = integer();
    else if (std::string_view(name) == "ClientWidth")
        SetClientWidth(integer());
    else if (std::string_view(name) == "ClientHeight")
        SetClientHeight(integer());
    else if (std::string_view(name) == "Align")
        SetAlign(VclAlignOf(value));
    else if (std::string_view(name) == "Anchors")
        anchors_ = VclAnchorsOf(value);
    else if (std::string_view(name) == "Visible")
        SetVisible(value.AsBool());
    else if (std::string_view(name) == "Enabled")
        SetEnabled(value.AsBool());
    else if (std::string_view(name) == "Color") {
        color_ = IdentToColor(value);
        parentColor_ = false;
    } else if (std::string_view(name) == "ParentColor")
        parentColor_ = value.AsBool();
    else if (std::string_view(name) == "ParentFont")
        parentFont_ = value.AsBool();
    else if (name.compare(0, 5, "Font.") == 0) {
        parentFont_ = false;
        return font_.SetProperty(name.substr(5), value);
    } else if (std::string_view(name) == "Caption" || std::string_view(name) == "Text")
        SetText(value.AsString());
    else if (std::string_view(name) == "Hint")
        SetHint(value.AsString());
    else if (std::string_view(name) == "ShowHint") {
        ShowHint = value.AsBool();
        ParentShowHint = false;
    } else if (std::string_view(name) == "ParentShowHint")
        ParentShowHint = value.AsBool();
    else if (std::string_view(name) == "HelpContext")
        HelpContext = integer();
    else if (std::string_view(name) == "Cursor") {
        if (value.kind == TPropValue::Integer)
            Cursor = integer();
        else
            Cursor = value.AsString() == "crHandPoint" ? crHandPoint : value.AsString() == "crCross" ? crCross : crDefault;
    } else if (std::string_view(name) == "AutoSize")
        autoSize_ = value.AsBool();
    else if (std::string_view(name) == "PopupMenu")
        FixupLater(value.AsString(), [this](TComponent* c) {
            TPopupMenu* m = dynamic_cast<TPopupMenu*>(c);
            if (!m)
                throw EReadError(c->Name() + " is not a pop-up menu");
            SetPopupMenu(m);
        });
    else if (std::string_view(name) == "OnClick")
        OnClick = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnDblClick")
        OnDblClick = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnResize")
        OnResize = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnMouseDown")
        OnMouseDown = EventOf<TMouseEvent>(value);
    else if (std::string_view(name) == "OnMouseUp")
        OnMouseUp = EventOf<TMouseEvent>(value);
    else if (std::string_view(name) == "OnMouseMove")
        OnMouseMove = EventOf<TMouseMoveEvent>(value);
    else if (std::string_view(name) == "DragMode" || std::string_view(name) == "DragCursor" || std::string_view(name) == "IsControl" || std::string_view(name) == "Constraints.MinWidth" ||
             std::string_view(name) == "Constraints.MinHeight")
        ; // Dragging and size constraints are the front end's; the model keeps no value for them.
    else
        return TComponent::SetProperty(name, value);
    return true;
}

// ---- TWinControl ----

class TWinControl::Handler : public win::MessageHandler {
public:
    explicit Handler(TWinControl& c) : c_(c) {}
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CREATE || message == WM_DESTROY)
            return DefWindowProc(hwnd, message, wParam, lParam);
        TMessage m{message, wParam, lParam, 0};
        c_.WndProc(m);
        return m.Result;
    }

private:
    TWinControl& c_;
};

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    BeginDestroy();
    while (!controls_.empty()) {
        TControl* c = controls_.back();
        delete c;
    }
    if (handle_) {
        HWND h = handle_;
        handle_ = nullptr;
        DestroyWindow(h);
    }
}

void TWinControl::InsertControl(TControl* control)
{
    controls_.push_back(control);
    control->parent_ = this;
    if (TWinControl* w = dynamic_cast<TWinControl*>(control))
        tabList_.push_back(w);
    Changed(chChildren);
}

void TWinControl::RemoveControl(TControl* control)
{
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end())
        return;
    controls_.erase(it);
    auto t = std::find(tabList_.begin(), tabList_.end(), control);
    if (t != tabList_.end())
        tabList_.erase(t);
    control->parent_ = nullptr;
    if (TCustomForm* f = ParentForm())
        f->ControlRemoved(control);
    Changed(chChildren);
}

bool TWinControl::ContainsControl(const TControl* control) const
{
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

HWND TWinControl::Handle()
{
    if (!handle_) {
        handler_ = std::make_unique<Handler>(*this);
        handle_ = win::createWindow(handler_.get(), ClassName());
    }
    return handle_;
}

int TWinControl::TabOrder() const
{
    if (!Parent())
        return -1;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order)
{
    if (!Parent()) {
        pendingTabOrder_ = order;
        return;
    }
    auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    if (order < 0)
        order = 0;
    if (order > static_cast<int>(list.size()))
        order = static_cast<int>(list.size());
    list.insert(list.begin() + order, this);
}

bool TWinControl::CanFocus() const
{
    const TCustomForm* form = ParentForm();
    if (!form)
        return false;
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled())
            return false;
        if (c == form)
            break;
    }
    return true;
}

bool TWinControl::Focused() const
{
    const TCustomForm* form = ParentForm();
    return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus()
{
    TCustomForm* form = ParentForm();
    if (form == this) {
        form->SetFocus();
        return;
    }
    if (!CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    form->FocusControl(this);
}

void TWinControl::SendKeyDown(unsigned short& key, TShiftState shift)
{
    TCustomForm* form = ParentForm();
    if (form && form != this && form->KeyPreview) {
        form->KeyDown(key, shift);
        if (key == 0)
            return;
    }
    KeyDown(key, shift);
    // F1 that no handler took asks for the help of the nearest control, up to the form, that has a
    // help topic (0: the application's own choice).
    if (key == VK_F1 && (shift & (ssShift | ssAlt | ssCtrl)) == 0) {
        int context = 0;
        for (const TControl* c = this; c && !context; c = c->Parent())
            context = c->HelpContext;
        if (TApplication* app = Application())
            app->HelpContext(context);
        key = 0;
    }
}

void TWinControl::KeyDown(unsigned short& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::EnableAlign()
{
    if (alignDisabled_ > 0 && --alignDisabled_ == 0)
        AlignControls();
}

void TWinControl::AlignControls()
{
    if (alignDisabled_ > 0 || Loading())
        return;
    ++alignDisabled_;
    TRect r = Rect(0, 0, ClientWidth(), ClientHeight());
    auto place = [&](TAlign a) {
        for (TControl* c : controls_) {
            if (c->Align() != a || !c->Visible())
                continue;
            int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
            switch (a) {
            case alTop: l = r.Left; t = r.Top; w = r.Width(); r.Top += h; break;
            case alBottom: l = r.Left; t = r.Bottom - h; w = r.Width(); r.Bottom -= h; break;
            case alLeft: l = r.Left; t = r.Top; h = r.Height(); r.Left += w; break;
            case alRight: l = r.Right - w; t = r.Top; h = r.Height(); r.Right -= w; break;
            case alClient: l = r.Left; t = r.Top; w = r.Width(); h = r.Height(); break;
            case alNone: break;
            }
            c->SetBounds(l, t, std::max(0, w), std::max(0, h));
        }
    };
    place(alTop);
    place(alBottom);
    place(alLeft);
    place(alRight);
    place(alClient);
    --alignDisabled_;
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    const int dw = width - Width(), dh = height - Height();
    TControl::SetBounds(left, top, width, height);
    if ((dw || dh) && !Loading() && alignDisabled_ == 0) {
        // Anchored children keep their distance to the edges they are anchored to.
        ++alignDisabled_;
        for (TControl* c : std::vector<TControl*>(controls_)) {
            if (c->Align() != alNone)
                continue;
            const TAnchors a = c->Anchors();
            int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
            if (a & akRight) {
                if (a & akLeft)
                    w += dw;
                else
                    l += dw;
            }
            if (a & akBottom) {
                if (a & akTop)
                    h += dh;
                else
                    t += dh;
            }
            c->SetBounds(l, t, std::max(0, w), std::max(0, h));
        }
        --alignDisabled_;
        AlignControls();
    }
}

bool TWinControl::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "TabOrder") {
        pendingTabOrder_ = static_cast<int>(value.AsInteger());
        return true;
    }
    if (std::string_view(name) == "TabStop") {
        TabStop = value.AsBool();
        return true;
    }
    if (std::string_view(name) == "OnEnter") {
        OnEnter = EventOf<TNotifyEvent>(value);
        return true;
    }
    if (std::string_view(name) == "OnExit") {
        OnExit = EventOf<TNotifyEvent>(value);
        return true;
    }
    if (std::string_view(name) == "OnKeyDown") {
        OnKeyDown = EventOf<TKeyEvent>(value);
        return true;
    }
    if (std::string_view(name) == "OnKeyUp") {
        OnKeyUp = EventOf<TKeyEvent>(value);
        return true;
    }
    if (std::string_view(name) == "OnKeyPress") {
        OnKeyPress = EventOf<TKeyPressEvent>(value);
        return true;
    }
    if (std::string_view(name) == "ParentCtl3D" || std::string_view(name) == "Ctl3D" || std::string_view(name) == "ImeName" || std::string_view(name) == "ImeMode")
        return true;
    return TControl::SetProperty(name, value);
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    // The children's tab order as the file gave it; children without one follow in the order
    // they were made.
    std::vector<std::pair<int, TWinControl*>> keyed;
    for (size_t i = 0; i < tabList_.size(); ++i) {
        const int p = tabList_[i]->pendingTabOrder_;
        keyed.emplace_back(p >= 0 ? p : static_cast<int>(i), tabList_[i]);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        tabList_[i] = keyed[i].second;
    AlignControls();
}
