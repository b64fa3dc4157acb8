/*
 * Drives forms through showing, activation, focus, closing and modal runs, and holds the
 * application and screen objects they share. A form registers with the screen when constructed;
 * showing it runs its events, tells the current front end and activates it, which updates the
 * screen's active form. Closing goes through CloseQuery and DoClose, which may refuse or change
 * the outcome. A modal run is a message loop in the front end that keeps asking ModalEndRequested
 * until a result has been accepted. Without an installed front end a headless one serves.
 */
#include "platform/vcl/Forms.h"

#include "platform/mfc/Prompter.h"
#include "platform/vcl/Menus.h"

#include <string_view>
#include <algorithm>
#include <cmath>

// ---- TCustomForm ----

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner)
{
    // Calls the base directly to clear the flag without the hide events and front-end calls of the
    // form's own SetVisible.
    TControl::SetVisible(false);
    Screen()->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    BeginDestroy();
    // The handler runs while the form is still listed by the screen and linked to its MDI parent
    // and children.
    if (OnDestroy)
        OnDestroy(this);
    if (Visible())
        FormFrontEnd().FormHidden(*this);
    // The MDI links point both ways, so both ends are cut here; otherwise the parent's list or a
    // child's mdiParent_ would keep a pointer to a destroyed form. The children themselves are not
    // deleted.
    if (mdiParent_) {
        auto& list = mdiParent_->mdiChildren_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        mdiParent_ = nullptr;
    }
    for (TCustomForm* child : mdiChildren_)
        child->mdiParent_ = nullptr;
    mdiChildren_.clear();
    Screen()->RemoveForm(this);
    // Other forms may name this one as their popup owner, and they can outlive it.
    for (TCustomForm* f : Screen()->Forms())
        if (f->popupOwner_ == this)
            f->popupOwner_ = nullptr;
    if (Application()->MainForm() == this)
        Application()->SetMainForm(nullptr);
}

// The checked way to move the focus: it throws before anything changes, while FocusControl moves
// it without checks. Null is accepted and leaves the form with no active control.
void TCustomForm::SetActiveControl(TWinControl* control)
{
    if (control == activeControl_)
        return;
    if (control && (!ContainsControl(control) || control == this))
        throw EInvalidOperation("Invalid active control");
    // Whether the control can take the focus matters only on a visible, loaded form; before that,
    // a control may be chosen that is not focusable yet.
    if (control && !Loading() && Visible() && !control->CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FocusControl(control);
}

void TCustomForm::FocusControl(TWinControl* control)
{
    if (control == activeControl_)
        return;
    TWinControl* old = activeControl_;
    // Stored before the events run, so that handlers see the new control and the test after DoExit
    // can tell whether one of them moved the focus again.
    activeControl_ = control;
    if (Loading())
        return;
    if (old) {
        old->DoExit();
        // If the focus goes from A to B and A's exit handler moves it to C, the nested call has
        // already entered C and announced it. This call then finds C instead of B and stops, so B
        // is not entered after C.
        old->Changed(chFocus);
        // An exit handler may have moved the focus elsewhere: that move stands.
        if (activeControl_ != control)
            return;
    }
    if (control) {
        control->DoEnter();
        control->Changed(chFocus);
    }
    ActiveControlChanged();
    // The screen reports the active control of the active form only; focus moves inside other
    // forms stay silent there.
    if (Screen()->ActiveForm() == this)
        Screen()->ActiveControlChanged();
}

void TCustomForm::SetFocus()
{
    if (!Visible() || !Enabled())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    Activate();
}

void TCustomForm::SetModalResult(int result)
{
    // Only stores the value. A running modal loop picks it up at its next ModalEndRequested, where
    // closing can still be refused and the value reset to mrNone.
    modalResult_ = result;
}

void TCustomForm::SetFormStyle(TFormStyle style)
{
    if (style == formStyle_)
        return;
    formStyle_ = style;
    // While loading, the main form may not be ready, so Loaded does the attaching then.
    if (style == fsMDIChild && !Loading())
        AttachMDIChild();
}

void TCustomForm::AttachMDIChild()
{
    TCustomForm* main = Application()->MainForm();
    // Does nothing when there is no MDI main form or the form is already attached to it.
    // SetFormStyle, SetVisible and Loaded can therefore each call it without adding the child
    // twice.
    if (!main || main == this || main->formStyle_ != fsMDIForm || mdiParent_ == main)
        return;
    mdiParent_ = main;
    main->mdiChildren_.push_back(this);
    main->Changed(chChildren);
}

void TCustomForm::SetWindowState(TWindowState state)
{
    if (state == windowState_)
        return;
    // Changed before the notices go out, so whoever reacts to them reads the new state.
    windowState_ = state;
    Changed(chState);
    WindowStateChanged();
}

void TCustomForm::SetVisible(bool visible)
{
    if (visible == Visible())
        return;
    // During loading only the flag is recorded: no events, no placing and no activation.
    if (Loading()) {
        TControl::SetVisible(visible);
        return;
    }
    if (visible) {
        if (formStyle_ == fsMDIChild)
            AttachMDIChild();
        // The first show places the form as its Position asks.
        if (!positioned_ && formStyle_ != fsMDIChild) {
            // Set once and not cleared on hiding, so a form shown again stays where the user left
            // it.
            positioned_ = true;
            const TCustomForm* around = nullptr;
            if (Position == poMainFormCenter)
                around = Application()->MainForm();
            else if (Position == poOwnerFormCenter)
                around = dynamic_cast<const TCustomForm*>(Owner());
            // A form cannot be centred on itself or on a hidden form; the screen's centre is used
            // instead.
            if (around == this || (around && !around->Visible()))
                around = nullptr;
            // Half the difference in size is added to the other form's corner: a form 300 wide
            // over one 800 wide at left 100 lands at 100 + 250 = 350. A wider form gets a negative
            // offset and sticks out equally on both sides.
            if (around)
                SetBounds(around->Left() + (around->Width() - Width()) / 2, around->Top() + (around->Height() - Height()) / 2,
                          Width(), Height());
            else if (Position == poScreenCenter || Position == poDesktopCenter || Position == poMainFormCenter ||
                     Position == poOwnerFormCenter)
                SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
                          Width(), Height());
        }
        // The flag is set before OnShow, so the handler sees a visible form and may hide it again.
        TControl::SetVisible(true);
        DoShow();
        // OnShow hid the form: the nested call has done the hiding, so the front end must not be
        // told of a showing.
        if (!Visible())
            return;
        FormFrontEnd().FormShown(*this);
        Activate();
    } else {
        // OnHide runs while the form still counts as visible, mirroring the order used for
        // showing.
        DoHide();
        TControl::SetVisible(false);
        FormFrontEnd().FormHidden(*this);
        if (active_)
            Deactivate();
        if (Screen()->ActiveForm() == this) {
            // The focus goes to the last other visible form.
            TCustomForm* next = nullptr;
            for (TCustomForm* f : Screen()->Forms())
                if (f != this && f->Visible() && f->Enabled())
                    next = f;
            // The loop keeps its last match, which is the latest created form that is visible and
            // enabled. With no match next is null and the screen has no active form.
            Screen()->SetActiveForm(next);
        }
    }
}

void TCustomForm::Show()
{
    SetVisible(true);
    // SetVisible returns at once for a form already visible, so this brings such a form to
    // activation. A form just shown is normally active by now and is not activated twice.
    if (Visible() && Screen()->ActiveForm() != this)
        Activate();
}

void TCustomForm::BringToFront()
{
    if (Visible())
        FormFrontEnd().FormToFront(*this);
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action)
{
    if (OnClose)
        OnClose(this, action);
}

bool TCustomForm::CloseQuery()
{
    // An MDI form asks its children first, and one refusal stops the closing before its own
    // handler is asked.
    if (formStyle_ == fsMDIForm)
        for (TCustomForm* c : mdiChildren_)
            if (!c->CloseQuery())
                return false;
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    // A modal form is not closed here. The result makes its loop call CloseModal, which asks
    // CloseQuery and DoClose, so asking here as well would run the handlers twice.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    // The action a form gets unless OnClose changes it: hiding in general, and for an MDI child
    // minimizing if it has the minimize icon, otherwise nothing.
    TCloseAction action = caHide;
    if (formStyle_ == fsMDIChild)
        action = (BorderIcons & biMinimize) ? caMinimize : caNone;
    DoClose(action);
    switch (action) {
    case caNone:
        break;
    case caHide:
        Hide();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        Hide();
        // Deletion waits for a posted message, so the form still exists for the main form test
        // below and for the handler that called Close.
        Release();
        break;
    }
    // Hiding or freeing the main form ends the application; minimizing it or refusing to close
    // does not.
    if (Application()->MainForm() == this && action != caNone && action != caMinimize)
        Application()->Terminate();
}

void TCustomForm::CloseModal()
{
    // caNone stands for both refusals, the one from CloseQuery and the one from OnClose. Either
    // resets the result to mrNone, and the modal loop goes on.
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone)
        modalResult_ = mrNone;
    else if (action == caFree)
        Release();
}

bool TCustomForm::ModalEndRequested()
{
    // Once accepted, the end stays accepted, so asking again does not run the close handlers a
    // second time.
    if (modalDone_)
        return true;
    if (modalResult_ == mrNone)
        return false;
    CloseModal();
    modalDone_ = modalResult_ != mrNone;
    return modalDone_;
}

int TCustomForm::ShowModal()
{
    // The form must start hidden, enabled and outside a modal run, since showing it and disabling
    // the others are steps of the run itself.
    if (Visible() || modal_ || !Enabled())
        throw EInvalidOperation("Cannot make a visible window modal");
    modal_ = true;
    // Owned, while it runs, by the form it opens over.
    const bool ownerGiven = popupOwner_ != nullptr;
    // Only an owner chosen here is taken back after the run; one set by the caller stays.
    if (!ownerGiven) {
        TCustomForm* over = Screen()->ActiveForm();
        if (!over || over == this || !over->Visible())
            over = Application()->MainForm();
        SetPopupOwner(over);
    }
    // Remembers just the forms this run disabled. If dialog B runs over form A and opens dialog C,
    // the run of C finds only B enabled and later enables only B, so A stays disabled until B
    // ends.
    std::vector<TCustomForm*> disabled;
    for (TCustomForm* f : Screen()->Forms())
        if (f != this && f->Visible() && f->Enabled()) {
            f->SetEnabled(false);
            disabled.push_back(f);
        }
    // A result left from an earlier run would end the new one before the user saw the form.
    modalResult_ = mrNone;
    modalDone_ = false;
    int result = mrCancel;
    try {
        Show();
        FormFrontEnd().RunModal(*this);
        result = modalResult_;
    } catch (...) {
        // A failure while showing or running must not leave the other forms disabled, so the state
        // is put back before the exception goes on.
        modal_ = false;
        for (TCustomForm* f : disabled)
            f->SetEnabled(true);
        Hide();
        if (!ownerGiven)
            popupOwner_ = nullptr;
        throw;
    }
    // The others are enabled before hiding, because SetVisible looks for the next active form
    // among the visible and enabled ones and would otherwise skip them.
    for (TCustomForm* f : disabled)
        f->SetEnabled(true);
    Hide();
    modal_ = false;
    if (!ownerGiven)
        popupOwner_ = nullptr;
    return result;
}

void TCustomForm::Release()
{
    // The form is deleted when the message is dispatched, not now, so an event handler of the form
    // may call this and still finish on a living object.
    PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::WndProc(TMessage& message)
{
    if (message.Msg == CM_RELEASE) {
        // No member may be touched after this, so the message is not passed on. The form has to
        // have been created with new.
        delete this;
        return;
    }
    TWinControl::WndProc(message);
}

void TCustomForm::Activate()
{
    if (!active_) {
        // The form losing activation gets its OnDeactivate before this one gets OnActivate.
        for (TCustomForm* f : Screen()->Forms())
            if (f != this && f->active_)
                f->Deactivate();
        // Set before the handler, so a call to Activate from within OnActivate does not raise the
        // event again.
        active_ = true;
        if (mdiParent_)
            mdiParent_->Changed(chState);
        if (OnActivate)
            OnActivate(this);
    }
    // Done even if the form was already active, since the screen keeps its own record of the
    // active form.
    Screen()->SetActiveForm(this);
}

void TCustomForm::Deactivate()
{
    if (!active_)
        return;
    // Leaves the screen's active form alone; SetVisible or the next Activate replaces it.
    active_ = false;
    if (OnDeactivate)
        OnDeactivate(this);
}

WINDOWPLACEMENT TCustomForm::GetPlacement() const
{
    WINDOWPLACEMENT p{};
    p.length = sizeof(WINDOWPLACEMENT);
    p.flags = 0;
    p.showCmd = windowState_ == wsMinimized ? 2 : windowState_ == wsMaximized ? 3 : 1;
    p.ptMinPosition = POINT{-1, -1};
    p.ptMaxPosition = POINT{-1, -1};
    // The far edges are position plus size: a form at 10, 20 of size 300 by 200 gives 10, 20, 310,
    // 220.
    p.rcNormalPosition = RECT{Left(), Top(), Left() + Width(), Top() + Height()};
    return p;
}

namespace {

// The part of an MDI parent's client area that its aligned bars leave free for the children, as
// the front end gives it to them: its width and height.
std::pair<int, int> MDIAreaSize(TCustomForm& form)
{
    // Starts from the full client area and moves each edge inwards past the bars. With a client
    // area of 800 by 600, a top bar 30 high and a bottom bar starting at 580, 800 by 550 is left.
    int left = 0, top = 0, right = form.ClientWidth(), bottom = form.ClientHeight();
    for (TControl* c : form.Controls()) {
        if (!c->Visible())
            continue;
        switch (c->Align()) {
        // Takes the farthest edge instead of adding up heights, because the bars' positions
        // already include the stacking: bars at 0 and 30, each 30 high, give 60.
        case alTop: top = std::max(top, c->Top() + c->Height()); break;
        case alBottom: bottom = std::min(bottom, c->Top()); break;
        case alLeft: left = std::max(left, c->Left() + c->Width()); break;
        case alRight: right = std::min(right, c->Left()); break;
        default: break;
        }
    }
    // Bars that meet or overlap leave an empty area, not a negative one.
    return {std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

void TCustomForm::Tile()
{
    std::vector<TCustomForm*> shown;
    for (TCustomForm* c : mdiChildren_)
        if (c->Visible() && c->windowState_ != wsMinimized)
            shown.push_back(c);
    // Also keeps cols from being zero in the divisions below.
    if (shown.empty())
        return;
    const int n = static_cast<int>(shown.size());
    // The grid is as near to square as the count allows: 5 children give a root of 2.24, so 3
    // columns, and (5 + 2) / 3 = 2 rows. In an area of 900 by 600 each gets 300 by 300, and the
    // fifth stands at 300, 300.
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = (n + cols - 1) / cols;
    const auto [width, height] = MDIAreaSize(*this);
    const int w = width / cols, h = height / rows;
    for (int i = 0; i < n; ++i) {
        // A maximized child takes part too, so it returns to normal before it gets its cell.
        shown[static_cast<size_t>(i)]->SetWindowState(wsNormal);
        shown[static_cast<size_t>(i)]->SetBounds((i % cols) * w, (i / cols) * h, w, h);
    }
}

void TCustomForm::Cascade()
{
    constexpr int step = 24;
    const auto [width, height] = MDIAreaSize(*this);
    int i = 0;
    for (TCustomForm* c : mdiChildren_) {
        if (!c->Visible() || c->windowState_ == wsMinimized)
            continue;
        c->SetWindowState(wsNormal);
        // Each child is two thirds of the area in both directions and one step further down and
        // right: in 900 by 600 the third is 600 by 400 at 48, 48. Minimized and hidden children
        // use up no step.
        c->SetBounds(i * step, i * step, width * 2 / 3, height * 2 / 3);
        ++i;
    }
}

void TCustomForm::ArrangeIcons()
{
    const auto [width, height] = MDIAreaSize(*this);
    // At least one icon per row, even in an area narrower than an icon, since perRow divides
    // below.
    const int perRow = std::max(1, width / MDIIconWidth);
    int i = 0;
    for (TCustomForm* c : mdiChildren_) {
        if (!c->Visible() || c->windowState_ != wsMinimized)
            continue;
        // Rows fill from left to right and stack upwards from the bottom edge: with 4 per row, the
        // sixth icon is second in the second row from the bottom. Rows that would pass the top
        // stay at 0. The form's own bounds are untouched.
        c->iconPosition_ = {(i % perRow) * MDIIconWidth, std::max(0, height - (i / perRow + 1) * MDIIconHeight)};
        c->Changed(chBounds);
        ++i;
    }
}

void TCustomForm::ControlRemoved(TControl* control)
{
    // The active control may be the removed one or sit somewhere inside it. The pointer is dropped
    // without exit events.
    if (activeControl_ && (activeControl_ == control ||
                           (dynamic_cast<TWinControl*>(control) &&
                            static_cast<TWinControl*>(control)->ContainsControl(activeControl_))))
        activeControl_ = nullptr;
}

void TCustomForm::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == opRemove) {
        if (component == activeControl_)
            activeControl_ = nullptr;
        // The menu is a separate component that may go before the form does.
        if (component == menu_)
            menu_ = nullptr;
    }
}

void TCustomForm::KeyDown(unsigned short& key, TShiftState shift)
{
    TWinControl::KeyDown(key, shift);
}

void TCustomForm::Loaded()
{
    TWinControl::Loaded();
    // SetProperty writes formStyle_ directly while the form is read, so a child joins its MDI
    // parent only here, before its OnCreate runs.
    if (formStyle_ == fsMDIChild)
        AttachMDIChild();
    if (OnCreate)
        OnCreate(this);
}

namespace {

template <class E>
E VclEnumOf(const TPropValue& v, std::initializer_list<const char*> names)
{
    // The position in the list becomes the enum's value, so the names must follow the enum's order
    // from 0 without gaps: bsDialog, fourth in its list, gives 3.
    int i = 0;
    for (const char* n : names) {
        if (v.AsString() == n)
            return static_cast<E>(i);
        ++i;
    }
    // An unknown name stops the reading instead of falling back to a default.
    throw EReadError("Invalid property value: " + v.text);
}

} // namespace

bool TCustomForm::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "BorderStyle")
        BorderStyle = VclEnumOf<TFormBorderStyle>(value, {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
    else if (std::string_view(name) == "BorderIcons") {
        if (value.kind != TPropValue::Set)
            throw EReadError("Invalid property value: a set expected");
        // The set replaces the previous icons; a name missing from it is switched off.
        BorderIcons = 0;
        for (const std::string& i : value.items) {
            if (i == "biSystemMenu")
                BorderIcons |= biSystemMenu;
            else if (i == "biMinimize")
                BorderIcons |= biMinimize;
            else if (i == "biMaximize")
                BorderIcons |= biMaximize;
            else if (i == "biHelp")
                BorderIcons |= biHelp;
            else
                throw EReadError("Invalid property value: unknown border icon " + i);
        }
    } else if (std::string_view(name) == "FormStyle")
        formStyle_ = VclEnumOf<TFormStyle>(value, {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
    else if (std::string_view(name) == "Position")
        Position = VclEnumOf<TPosition>(value, {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                                "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"});
    else if (std::string_view(name) == "WindowState")
        windowState_ = VclEnumOf<TWindowState>(value, {"wsNormal", "wsMinimized", "wsMaximized"});
    else if (std::string_view(name) == "KeyPreview")
        KeyPreview = value.AsBool();
    else if (std::string_view(name) == "HelpFile")
        HelpFile = value.AsString();
    else if (std::string_view(name) == "ActiveControl")
        FixupLater(value.AsString(), [this](TComponent* c) {
            // Runs when the name has been resolved to a component, which may be of the wrong
            // class, hence the check.
            TWinControl* w = dynamic_cast<TWinControl*>(c);
            if (!w)
                throw EReadError(c->Name() + " cannot be the active control");
            // Written directly, without the focus events and checks of SetActiveControl.
            activeControl_ = w;
        });
    else if (std::string_view(name) == "Menu")
        FixupLater(value.AsString(), [this](TComponent* c) {
            TMainMenu* m = dynamic_cast<TMainMenu*>(c);
            if (!m)
                throw EReadError(c->Name() + " is not a main menu");
            menu_ = m;
        });
    else if (std::string_view(name) == "OnCreate")
        OnCreate = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnDestroy")
        OnDestroy = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnShow")
        OnShow = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnHide")
        OnHide = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnActivate")
        OnActivate = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnDeactivate")
        OnDeactivate = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnPaint")
        OnPaint = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnClose")
        OnClose = EventOf<TCloseEvent>(value);
    else if (std::string_view(name) == "OnCloseQuery")
        OnCloseQuery = EventOf<TCloseQueryEvent>(value);
    else if (std::string_view(name) == "PixelsPerInch" || std::string_view(name) == "TextHeight" || std::string_view(name) == "OldCreateOrder" || std::string_view(name) == "Scaled" ||
             std::string_view(name) == "AutoScroll" || std::string_view(name) == "Icon.Data")
        ; // Scaling and icons are the front end's.
    else
        return TWinControl::SetProperty(name, value);
    return true;
}

// ---- TApplication ----

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}
TApplication::~TApplication() = default;

void TApplication::SetHint(const std::string& hint)
{
    hint_ = hint;
    if (OnHint)
        OnHint(this);
}

void TApplication::ProcessMessages()
{
    FormFrontEnd().ProcessMessages();
}

void TApplication::HandleMessage()
{
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is not dispatched; it only marks the application as terminated.
        if (m.message == WM_QUIT) {
            terminated_ = true;
            return;
        }
        try {
            DispatchMessage(&m);
        } catch (const std::exception& e) {
            // An exception from one message's handler is reported here, so the loop calling this
            // method can go on with the next message.
            HandleException(e);
        }
        return;
    }
    bool done = true;
    if (OnIdle)
        OnIdle(this, done);
}

void TApplication::Terminate()
{
    // Further calls do nothing, so one quit message is posted however many forms ask for the end.
    if (terminated_)
        return;
    terminated_ = true;
    PostQuitMessage(0);
}

bool TApplication::HelpContext(int context)
{
    bool callHelp = true;
    if (OnHelp)
        return OnHelp(1 /* HELP_CONTEXT */, context, callHelp);
    return false;
}

void TApplication::HandleException(const std::exception& e)
{
    // An installed handler takes the place of the message box.
    if (OnException) {
        OnException(this, e);
        return;
    }
    PrompterMessageBox(e.what(), Title.c_str(), MB_OK | MB_ICONERROR);
}

// Keeps an exception derived from std::exception from leaving a handler; other thrown types pass
// through to the caller.
void RunUserEvent(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        Application()->HandleException(e);
    }
}

void TApplication::Reset()
{
    // The application object is shared by the whole process, so pointers and handlers left from
    // earlier use would otherwise stay in force.
    mainForm_ = nullptr;
    Handle = 0;
    terminated_ = false;
    active_ = true;
    hint_.clear();
    OnHint = nullptr;
    OnHelp = nullptr;
    OnIdle = nullptr;
    OnActivate = nullptr;
    OnDeactivate = nullptr;
    OnException = nullptr;
}

// ---- TScreen ----

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form)
{
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    // The pointer is cleared before the event, so the handler sees neither the removed form in the
    // list nor as the active one.
    if (activeForm_ == form) {
        activeForm_ = nullptr;
        if (OnActiveFormChange)
            OnActiveFormChange(this);
    }
}

void TScreen::SetActiveForm(TCustomForm* form)
{
    if (form == activeForm_)
        return;
    // Stored before the events, which then read the new form. A change of form also changes the
    // active control, so that event follows.
    activeForm_ = form;
    if (OnActiveFormChange)
        OnActiveFormChange(this);
    ActiveControlChanged();
}

void TScreen::ActiveControlChanged()
{
    if (OnActiveControlChange)
        OnActiveControlChange(this);
}

TApplication* Application()
{
    // Created on first use and not deleted, so it is still there for code that runs while the
    // process ends. The screen object works the same way.
    static TApplication* app = new TApplication(nullptr);
    return app;
}

TScreen* Screen()
{
    static TScreen* screen = new TScreen(nullptr);
    return screen;
}

// ---- Front ends ----

TFormFrontEnd::~TFormFrontEnd() = default;

void TFormFrontEnd::RunModal(TCustomForm& form)
{
    for (;;) {
        // Asked before each message is read, so a result set while the form was being shown ends
        // the run at once.
        if (form.ModalEndRequested())
            return;
        MSG m;
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // The quit is meant for the application's own loop as well, so it goes back into
                // the queue before this form is cancelled.
                PostQuitMessage(static_cast<int>(m.wParam));
                form.SetModalResult(mrCancel);
                continue;
            }
            // An event handler's exception is the application's, as in its own loop: a form whose
            // OK refused its fields stays open.
            RunUserEvent([&] { DispatchMessage(&m); });
            continue;
        }
        // Nobody is there to answer the form: it is cancelled.
        form.SetModalResult(mrCancel);
    }
}

void TFormFrontEnd::FormShown(TCustomForm&) {}
void TFormFrontEnd::FormHidden(TCustomForm&) {}

void TFormFrontEnd::ProcessMessages()
{
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // Put back for the outer loop, which has to see it to end.
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        DispatchMessage(&m);
    }
}

void TFormFrontEnd::Popup(TPopupMenu&, int, int) {}
// The headless front end draws no frame or caption, so the client area starts at the form's
// corner.
TPoint TFormFrontEnd::ClientOrigin(const TCustomForm& form) { return TPoint{form.Left(), form.Top()}; }
TPoint TCustomForm::ClientOrigin() const { return FormFrontEnd().ClientOrigin(*this); }
void TFormFrontEnd::FormToFront(TCustomForm&) {}
TPoint TFormFrontEnd::CursorPos() { return TPoint{0, 0}; }
TPoint MouseCursorPos() { return FormFrontEnd().CursorPos(); }

void TScriptedFormFrontEnd::RunModal(TCustomForm& form)
{
    ++modalRuns_;
    if (!scripts_.empty()) {
        // Taken out of the queue before it runs, so a modal form opened by the script gets the
        // next script instead of this one again.
        Script s = std::move(scripts_.front());
        scripts_.pop_front();
        s(form);
    }
    // The normal loop follows the script: it dispatches what the script posted, ends with the
    // result it set, and cancels the form if there is none.
    TFormFrontEnd::RunModal(form);
}

namespace {

TFormFrontEnd*& VclFrontEndSlot()
{
    // Null means that no front end is installed; the reference lets one function serve both
    // reading and setting.
    static TFormFrontEnd* slot = nullptr;
    return slot;
}

} // namespace

TFormFrontEnd& FormFrontEnd()
{
    static TFormFrontEnd headless;
    return VclFrontEndSlot() ? *VclFrontEndSlot() : headless;
}

TFormFrontEnd* SetFormFrontEnd(TFormFrontEnd* frontEnd)
{
    // The caller gets the previous front end back to restore it later. Neither the old nor the new
    // one is deleted here, so they stay the caller's to manage.
    TFormFrontEnd* old = VclFrontEndSlot();
    VclFrontEndSlot() = frontEnd;
    return old;
}

bool ClickAndCheck(TCustomForm& form, TControl& control)
{
    control.Click();
    // Does for one click what the modal loop does between messages, so the form's close handlers
    // may run here. A result they refuse answers false.
    return form.ModalEndRequested();
}
