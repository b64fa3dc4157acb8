#pragma once
// Controls of the visual classes: TControl (a rectangle in its parent with text, colour, font,
// visibility and enabling) and TWinControl (a control that holds others and owns a window of
// platform/win, so that messages, timers, PostMessage and SendMessage reach it, and that can take
// the focus). No control draws itself: the front end shows the models, and each control tells its
// observer (the front end's widget) what changed.
#include "platform/vcl/Graphics.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"

#include <functional>
#include <string>
#include <vector>

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TCursor = int;
inline constexpr TCursor crDefault = 0, crArrow = -2, crCross = -3, crHourGlass = -11, crHandPoint = -21;

using TKeyEvent = std::function<void(TObject* sender, unsigned short& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

// A message to a control (Perform, and what reaches its window).
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// The control messages of the layer (CM_...) and the window messages the controls react to.
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 3;
inline constexpr UINT CM_FONTCHANGED = CM_BASE + 9;
inline constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
inline constexpr UINT CM_RELEASE = CM_BASE + 33;
inline constexpr UINT CM_ACTIVATE = CM_BASE;
inline constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
// WM_MOUSEACTIVATE, WM_NCLBUTTONDOWN, WM_EXITMENULOOP, WM_CUT, WM_COPY and WM_PASTE come with the
// window messages (WinUser.h).

// What changed in a control, for its observer.
enum TControlChange : unsigned {
    chBounds = 1,
    chText = 2,
    chVisible = 4,
    chEnabled = 8,
    chColor = 16,
    chFont = 32,
    chItems = 64,
    chSelection = 128,
    chFocus = 256,
    chState = 512,
    chChildren = 1024,
    chPaint = 2048,
};

class TControlObserver {
public:
    virtual ~TControlObserver() = default;
    virtual void ControlChanged(TControl& control, unsigned changes) = 0;
    virtual void ControlDestroyed(TControl& control) = 0;
};

class TControl : public TComponent {
    VCL_CLASS(TControl)
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    void SetParentComponent(TComponent* parent) override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Rect(left_, top_, left_ + width_, top_ + height_); }
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    void SetClientWidth(int w) { SetWidth(w + width_ - ClientWidth()); }
    void SetClientHeight(int h) { SetHeight(h + height_ - ClientHeight()); }
    // The control's top left corner in the coordinates of its form's client area.
    TPoint FormPos() const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors) { anchors_ = anchors; }
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    // The caption or text (one text per control, as on the platform).
    const std::string& Caption() const { return text_; }
    void SetCaption(const std::string& text) { SetText(text); }
    const std::string& Text() const { return text_; }
    virtual void SetText(const std::string& text);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint = false;
    bool ParentShowHint = true;
    int HelpContext = 0;
    TCursor Cursor = crDefault;
    bool AutoSize() const { return autoSize_; }
    virtual void SetAutoSize(bool on);
    TPopupMenu* PopupMenu() const { return popup_; }
    void SetPopupMenu(TPopupMenu* menu);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    virtual void Click();
    virtual void DblClick();
    // The user's mouse, as the front end reports it (client coordinates of the control).
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    // The wheel turned over the control by wheelMovement (120 a notch, positive away from the
    // user); answers whether the control took it. The base takes none.
    virtual bool DoMouseWheel(TShiftState shift, int wheelMovement, TPoint mousePos);

    // The form the control lies on (its top parent when that is a form).
    TCustomForm* ParentForm() const;
    virtual bool IsWindowed() const { return false; }

    // Sends a message to the control's handling (WndProc) and answers its result.
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual void WndProc(TMessage& message);

    // The front end's widget for this control.
    void SetObserver(TControlObserver* observer) { observer_ = observer; }
    TControlObserver* Observer() const { return observer_; }
    // Tells the observer (and the parent's, for a control without a widget of its own).
    void Changed(unsigned changes);
    // Asks the front end to paint the control again.
    void Invalidate() { Changed(chPaint); }

    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    virtual void EnabledChanged();
    virtual void TextChanged();
    virtual void Resize();
    // An auto-size control's own size, from its text (the base answers its current size).
    virtual void AdjustSize();
    // A reference to another component given by name in a form file, found once loading ends.
    void FixupLater(const std::string& name, std::function<void(TComponent*)> fix);
    std::vector<std::pair<std::string, std::function<void(TComponent*)>>> fixups_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;

private:
    TWinControl* parent_ = nullptr;
    TAlign align_ = alNone;
    TAnchors anchors_ = akLeft | akTop;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    TFont font_;
    bool parentFont_ = true;
    std::string text_;
    std::string hint_;
    bool autoSize_ = false;
    TPopupMenu* popup_ = nullptr;
    TControlObserver* observer_ = nullptr;
    friend class TWinControl;
};

class TWinControl : public TControl {
    VCL_CLASS(TWinControl)
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    const std::vector<TControl*>& Controls() const { return controls_; }
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    bool ContainsControl(const TControl* control) const;

    // The window of the control, made on first use (it lives until the control goes).
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    bool IsWindowed() const override { return true; }

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop = false;

    bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // The user's keys, as the front end reports them: the form sees them first when its
    // KeyPreview is set, then the control's events and handling; a key set to 0 goes no further.
    void SendKeyDown(unsigned short& key, TShiftState shift);

    // Alignment of the children (alTop ... alClient, and the anchors when the size changes).
    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();
    bool AlignDisabled() const { return alignDisabled_ > 0; }
    virtual void AlignControls();
    void SetBounds(int left, int top, int width, int height) override;

    // Focus changes of the form (called by the form, not by users).
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(unsigned short& key, TShiftState shift);
    virtual void KeyPress(char& key);

    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;

private:
    class Handler;
    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    std::unique_ptr<Handler> handler_;
    HWND handle_ = nullptr;
    int alignDisabled_ = 0;
    int pendingTabOrder_ = -1;
    friend class TControl;
};

// A windowed control that paints itself on a canvas (the front end gives it a device context).
class TCustomControl : public TWinControl {
    VCL_CLASS(TCustomControl)
public:
    using TWinControl::TWinControl;
    TCanvas Canvas;
    // Paints on Canvas, whose handle the front end has set.
    virtual void Paint() {}
};

// A control without a window that paints on its parent's surface.
class TGraphicControl : public TControl {
    VCL_CLASS(TGraphicControl)
public:
    using TControl::TControl;
    TCanvas Canvas;
    virtual void Paint() {}
};

// Registers the classes of this layer with the form reader (once; every unit's classes are
// registered on first use of the reader through the controls' own registration functions).
void RegisterVclControls();
