#pragma once
// Main and pop-up menus and their items. A menu item's children are its sub-menu; the front end
// shows the tree and reports the user's choice through Click.
#include "platform/vcl/Classes.h"

class TBasicAction;
class TControl;

class TMenuItem : public TComponent {
    VCL_CLASS(TMenuItem)
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;
    std::string Caption;
    std::string Hint;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
    bool RadioItem = false;
    int GroupIndex = 0;
    int ImageIndex = -1;
    int HelpContext = 0;
    unsigned short ShortCut = 0;
    TNotifyEvent OnClick;
    TBasicAction* Action() const { return action_; }
    void SetAction(TBasicAction* action);

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
    TMenuItem* Parent() const { return parent_; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    int IndexOf(const TMenuItem* item) const;
    bool IsLine() const { return Caption == "-"; }
    // The user's choice: the action's execution or OnClick.
    virtual void Click();
    void SetParentComponent(TComponent* parent) override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TBasicAction* action_ = nullptr;
    std::string pendingAction_;
};

class TMenu : public TComponent {
    VCL_CLASS(TMenu)
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    // The root item whose children are the menu's items.
    TMenuItem& Items() { return *items_; }
    const TMenuItem& Items() const { return *items_; }
    TComponent* ChildParent() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    TMenuItem* items_;
};

class TMainMenu : public TMenu {
    VCL_CLASS(TMainMenu)
public:
    using TMenu::TMenu;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
    VCL_CLASS(TPopupMenu)
public:
    using TMenu::TMenu;
    TNotifyEvent OnPopup;
    // Which edge of the menu the point of Popup gives: its left, its right or its middle.
    TPopupAlignment Alignment = paLeft;
    TComponent* PopupComponent = nullptr;
    // Runs OnPopup and asks the front end to show the menu at the screen point.
    void Popup(int x, int y);
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

// "Ctrl+S" style short cuts: key code in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
unsigned short TextToShortCut(const std::string& text);
std::string ShortCutToText(unsigned short shortCut);
