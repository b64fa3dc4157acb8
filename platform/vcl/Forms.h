#pragma once
// Forms, the application and the screen of the visual classes.
//
// A form is a model like every control: Show and Hide make it visible for the front end, which
// shows it as a window; ShowModal runs the front end's modal loop until the form's ModalResult is
// set and its close is allowed. The headless front end shows nothing: a modal form whose result
// nobody sets is cancelled, as by a user closing it. Tests install a TScriptedFormFrontEnd whose
// scripts act on each modal form as the user would.
#include "platform/vcl/Controls.h"
#include "platform/win/Screen.h"

#include <cstdint>
#include <deque>
#include <functional>

class TMainMenu;

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

class TCustomForm : public TWinControl {
    VCL_CLASS(TCustomForm)
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    // Moves the focus to the control: the control that had it gets its exit, the new one its
    // enter (called by TWinControl::SetFocus).
    void FocusControl(TWinControl* control);
    void SetFocus() override;

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);
    TFormBorderStyle BorderStyle = bsSizeable;
    TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    TPosition Position = poDesigned;
    bool KeyPreview = false;
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);
    std::string HelpFile;
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu) { menu_ = menu; }
    bool Active() const { return active_; }
    bool Modal() const { return modal_; }
    // The form whose window owns this form's window (null: none): an owned window stays above its
    // owner, as a dialog stays above the form it was opened over. A modal form without one is
    // owned while it runs by the form that was active, else by the main form.
    TCustomForm* PopupOwner() const { return popupOwner_; }
    // The screen point of the top left corner of the client area (the front end knows it).
    TPoint ClientOrigin() const;
    void SetPopupOwner(TCustomForm* owner) { popupOwner_ = owner == this ? nullptr : owner; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void SetVisible(bool visible) override;
    void Show();
    void Hide() { SetVisible(false); }
    // Asks OnCloseQuery, then OnClose decides what closing does (hide, free, minimise, nothing).
    void Close();
    virtual bool CloseQuery();
    int ShowModal();
    // Deletes the form once the messages being handled are done.
    void Release();
    // A shown form's window in front of the others, activated.
    void BringToFront();
    // The modal loop's check: when a result is set, runs the close (OnCloseQuery and OnClose);
    // answers whether the modal loop ends (a refused close sets the result back to none).
    bool ModalEndRequested();

    // Activation as the front end reports it (a click on the window, the window manager).
    virtual void Activate();
    virtual void Deactivate();

    // The placement record of the window (44 bytes), and taking one.
    WINDOWPLACEMENT GetPlacement() const;

    // MDI parent: the children shown inside its client area, in the order they were made.
    std::vector<TCustomForm*> MDIChildren() const { return mdiChildren_; }
    int MDIChildCount() const { return static_cast<int>(mdiChildren_.size()); }
    void Tile();
    void Cascade();

    // Form focus bookkeeping (called when a control leaves the form).
    void ControlRemoved(TControl* control);
    void Notification(TComponent* component, TOperation operation) override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void WndProc(TMessage& message) override;

protected:
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    // After the focus moved to another control of the form.
    virtual void ActiveControlChanged() {}
    // After the window state changed (minimised, maximised, restored).
    virtual void WindowStateChanged() {}

private:
    void CloseModal();
    void AttachMDIChild();
    TWinControl* activeControl_ = nullptr;
    int modalResult_ = 0;
    TFormStyle formStyle_ = fsNormal;
    TWindowState windowState_ = wsNormal;
    TMainMenu* menu_ = nullptr;
    bool active_ = false;
    bool modal_ = false;
    bool modalDone_ = false;
    bool positioned_ = false;
    TCustomForm* mdiParent_ = nullptr;
    std::vector<TCustomForm*> mdiChildren_;
    TCustomForm* popupOwner_ = nullptr;

public:
    // MDI parent: the minimised children's icons lined up along the bottom of the area the
    // parent's aligned bars leave free, from the left in the order the children were made, a row
    // higher each time a row is full; a child keeps its normal bounds for when it is restored.
    void ArrangeIcons();
    // The size of a minimised MDI child's icon in its parent's area.
    static constexpr int MDIIconWidth = 160, MDIIconHeight = 26;
    // A minimised MDI child's place in its parent's area as Arrange Icons gave it ({-1, -1}: none
    // given, the front end's own place).
    TPoint IconPosition() const { return iconPosition_; }

private:
    TPoint iconPosition_{-1, -1};
};

class TForm : public TCustomForm {
    VCL_CLASS(TForm)
public:
    using TCustomForm::TCustomForm;
};

using THelpEvent = std::function<bool(unsigned short command, long data, bool& callHelp)>;
using TIdleEvent = std::function<void(TObject* sender, bool& done)>;
using TExceptionEvent = std::function<void(TObject* sender, const std::exception& e)>;

class TApplication : public TComponent {
    VCL_CLASS(TApplication)
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    TCustomForm* MainForm() const { return mainForm_; }
    void SetMainForm(TCustomForm* form) { mainForm_ = form; }
    // The window handle of the host window that owns the top-level forms (0: none), as a library
    // loaded by another program is given it; the front end shows those forms over that window.
    std::uintptr_t Handle = 0;
    std::string Title;
    std::string HelpFile;
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint = true;
    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    bool Terminated() const { return terminated_; }

    TNotifyEvent OnHint;
    THelpEvent OnHelp;
    TIdleEvent OnIdle;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TExceptionEvent OnException;

    // Makes a form owned by the application; the first one made becomes the main form.
    template <class T>
    T* CreateForm()
    {
        T* f = new T(this);
        if (!mainForm_)
            mainForm_ = f;
        return f;
    }
    // Handles every pending message (and the front end's events), then returns.
    void ProcessMessages();
    // Handles one message, waiting for it when none is pending; runs OnIdle when none was.
    void HandleMessage();
    void Terminate();
    // Help for a context number: OnHelp decides; answers whether help was shown.
    bool HelpContext(int context);
    // An exception that reached the application: OnException, else an error box with its text.
    void HandleException(const std::exception& e);
    // Resets the process-wide state between tests (no main form, not terminated).
    void Reset();

private:
    TCustomForm* mainForm_ = nullptr;
    std::string hint_;
    bool active_ = true;
    bool terminated_ = false;
};

class TScreen : public TComponent {
    VCL_CLASS(TScreen)
public:
    explicit TScreen(TComponent* owner);
    const std::vector<TCustomForm*>& Forms() const { return forms_; }
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* ActiveForm() const { return activeForm_; }
    TWinControl* ActiveControl() const;
    int Width() const { return GetSystemMetrics(SM_CXSCREEN); }
    int Height() const { return GetSystemMetrics(SM_CYSCREEN); }
    TCursor Cursor = crDefault;
    TNotifyEvent OnActiveFormChange;
    TNotifyEvent OnActiveControlChange;

    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);
    void SetActiveForm(TCustomForm* form);
    void ActiveControlChanged();

private:
    std::vector<TCustomForm*> forms_;
    TCustomForm* activeForm_ = nullptr;
};

// The application and screen of the process.
TApplication* Application();
// Runs what a user's click, key or choice raised: an exception it throws is reported by the
// application (HandleException) and goes no further, as in the application's message loop. A
// modal form whose OK refused its fields is so left open, on the page its check showed.
void RunUserEvent(const std::function<void()>& handler);
TScreen* Screen();

// What the front end does for the forms.
class TFormFrontEnd {
public:
    virtual ~TFormFrontEnd();
    // Runs until form.ModalEndRequested() answers true. The headless loop handles the thread's
    // pending messages and, when nothing set a result, cancels the form.
    virtual void RunModal(TCustomForm& form);
    // A top-level form became visible or hidden (shows or hides its window).
    virtual void FormShown(TCustomForm& form);
    virtual void FormHidden(TCustomForm& form);
    // The front end's pending events and the thread's messages (ProcessMessages).
    virtual void ProcessMessages();
    // Shows a pop-up menu at screen point (x, y); the headless one chooses nothing.
    virtual void Popup(TPopupMenu& menu, int x, int y);
    // The screen point of the top left corner of a form's client area; the headless one takes the
    // form's own corner.
    virtual TPoint ClientOrigin(const TCustomForm& form);
    // Brings a shown form's window in front of the others and activates it.
    virtual void FormToFront(TCustomForm& form);
    // The mouse pointer's position on the screen; the headless one has no pointer: (0, 0).
    virtual TPoint CursorPos();
};

// A front end for tests: each modal form takes the next script, which acts on it as the user
// would; the form is then cancelled unless the script ended it. Forms shown are recorded.
class TScriptedFormFrontEnd : public TFormFrontEnd {
public:
    using Script = std::function<void(TCustomForm&)>;
    void Add(Script script) { scripts_.push_back(std::move(script)); }
    int Remaining() const { return static_cast<int>(scripts_.size()); }
    void RunModal(TCustomForm& form) override;
    void FormShown(TCustomForm& form) override { shown_.push_back(&form); }
    const std::vector<TCustomForm*>& Shown() const { return shown_; }
    int ModalRuns() const { return modalRuns_; }
    void FormToFront(TCustomForm& form) override { fronted_.push_back(&form); }
    // The forms brought to the front, in that order.
    std::vector<TCustomForm*>& Fronted() { return fronted_; }

private:
    std::deque<Script> scripts_;
    std::vector<TCustomForm*> shown_;
    std::vector<TCustomForm*> fronted_;
    int modalRuns_ = 0;
};

TFormFrontEnd& FormFrontEnd();
// The mouse pointer's screen position, from the front end.
TPoint MouseCursorPos();
// Installs a front end (null: the headless one); answers the one it replaces.
TFormFrontEnd* SetFormFrontEnd(TFormFrontEnd* frontEnd);

class TFormFrontEndScope {
public:
    explicit TFormFrontEndScope(TFormFrontEnd& f) : previous_(SetFormFrontEnd(&f)) {}
    ~TFormFrontEndScope() { SetFormFrontEnd(previous_); }
    TFormFrontEndScope(const TFormFrontEndScope&) = delete;
    TFormFrontEndScope& operator=(const TFormFrontEndScope&) = delete;

private:
    TFormFrontEnd* previous_;
};

// Ends a script's step the way a click on the form's button would end the modal loop: presses the
// control (Click) and runs the loop's check; answers whether the form would end.
bool ClickAndCheck(TCustomForm& form, TControl& control);
