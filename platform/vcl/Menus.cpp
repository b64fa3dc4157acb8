/*
 * Builds the menu side of a form: actions that run handlers, menu items that hang in a tree under
 * a menu's root item, and the conversion of short cuts between text and number. While a form is
 * read, SetProperty stores the values and SetParentComponent hangs an item or action on its
 * parent; Loaded then turns a stored action name into a link. From then on Click runs the item's
 * own handler or its action. Links between objects are plain pointers, so the destructors and
 * Notification clear them on both sides.
 */
#include "platform/vcl/Menus.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <string_view>
#include <algorithm>

// ---- Actions ----

bool TBasicAction::Execute()
{
    // The result tells whether a handler ran; an action without one answers false and does nothing
    // else.
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

// Each class handles the names it knows and passes the rest to its base; true means the name was
// taken.
bool TBasicAction::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "OnExecute")
        OnExecute = EventOf<TNotifyEvent>(value);
    else
        return TComponent::SetProperty(name, value);
    return true;
}

bool TAction::Execute()
{
    // A disabled action stops here even when the menu item showing it is enabled, because the item
    // only holds a copy of the flag.
    if (!Enabled)
        return false;
    return TBasicAction::Execute();
}

bool TAction::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Caption")
        Caption = value.AsString();
    else if (std::string_view(name) == "Hint")
        Hint = value.AsString();
    else if (std::string_view(name) == "Enabled")
        Enabled = value.AsBool();
    else if (std::string_view(name) == "Checked")
        Checked = value.AsBool();
    else if (std::string_view(name) == "Visible")
        Visible = value.AsBool();
    else if (std::string_view(name) == "HelpContext")
        HelpContext = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "ImageIndex")
        ImageIndex = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "Category")
        Category = value.AsString();
    else if (std::string_view(name) == "ShortCut")
        ShortCut = static_cast<unsigned short>(value.AsInteger());
    else
        return TBasicAction::SetProperty(name, value);
    return true;
}

TBasicAction::~TBasicAction()
{
    BeginDestroy();
    // Leaves the list first, so that its actions_ keeps no pointer to a destroyed action.
    SetActionList(nullptr);
}

void TBasicAction::SetActionList(TActionList* list)
{
    if (list == list_)
        return;
    // The action leaves the old list before it joins the new one and so stands in one list at
    // most; list_ and actions_ must change together.
    if (list_)
        list_->actions_.erase(std::remove(list_->actions_.begin(), list_->actions_.end(), this), list_->actions_.end());
    list_ = list;
    if (list)
        list->actions_.push_back(this);
}

void TBasicAction::SetParentComponent(TComponent* parent)
{
    // A parent of another class is ignored and the action keeps the list it had.
    if (TActionList* l = dynamic_cast<TActionList*>(parent))
        SetActionList(l);
}

TActionList::~TActionList()
{
    BeginDestroy();
    // The list does not delete its actions. Clearing list_ directly means that an action destroyed
    // later finds nothing to leave and does not reach into the dead list.
    for (TBasicAction* a : std::vector<TBasicAction*>(actions_))
        a->list_ = nullptr;
    actions_.clear();
}

bool TActionList::SetProperty(const std::string& name, const TPropValue& value)
{
    // Accepts the property without storing it, so the name does not go on to the base class.
    if (std::string_view(name) == "Images")
        return true;
    return TComponent::SetProperty(name, value);
}

// ---- Menu items ----

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem()
{
    BeginDestroy();
    // Takes the item out of its parent's sub-menu, so that the parent is not left with a dangling
    // entry.
    if (parent_)
        parent_->Remove(this);
    // Sub-items made without an owner go with their item; owned ones go with their owner.
    for (TMenuItem* i : std::vector<TMenuItem*>(items_)) {
        // Cleared before the delete: otherwise the sub-item's destructor would call Remove on this
        // item while it is being torn down.
        i->parent_ = nullptr;
        if (!i->Owner())
            delete i;
    }
    items_.clear();
}

// Copies six fields from the action as they stand now and overwrites what the item had. OnClick is
// left alone. Null drops the link but keeps the copied values, and a basic action that is no
// TAction is linked without copying.
void TMenuItem::SetAction(TBasicAction* action)
{
    action_ = action;
    if (TAction* a = dynamic_cast<TAction*>(action)) {
        Caption = a->Caption;
        Hint = a->Hint;
        Enabled = a->Enabled;
        Checked = a->Checked;
        Visible = a->Visible;
        ShortCut = a->ShortCut;
    }
    // Asks to be told when the action is destroyed; Notification then clears action_, which would
    // otherwise dangle.
    if (action)
        action->FreeNotification(this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item)
{
    // An item has one parent at most: to move it, call Remove first. Both checks come before any
    // change, so a throw leaves the tree as it was.
    if (!item || item->parent_)
        throw EInvalidOperation("Menu item inserted twice");
    // An index equal to Count() is allowed and appends, which is how Add works.
    if (index < 0 || index > Count())
        throw EInvalidOperation("Menu index out of range");
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end())
        return;
    // Only unlinks: the item lives on without a parent and can be inserted elsewhere. An item that
    // is not a direct child is ignored.
    items_.erase(it);
    item->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Click()
{
    if (!Enabled)
        return;
    // The item's own OnClick wins over the action; the action runs only when no handler is set,
    // and then applies its own Enabled test.
    if (action_ && !OnClick) {
        action_->Execute();
        return;
    }
    if (OnClick)
        OnClick(this);
}

void TMenuItem::SetParentComponent(TComponent* parent)
{
    // Add appends, so items keep the order in which they are given their parent. An item that
    // already has one makes Add throw.
    if (TMenuItem* p = dynamic_cast<TMenuItem*>(parent))
        p->Add(this);
}

void TMenuItem::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == action_)
        action_ = nullptr;
}

// The action is looked up here and not in SetProperty, since it may be read after the menu item
// that names it. SetAction then replaces a Caption or Hint read for the item with the action's.
void TMenuItem::Loaded()
{
    TComponent::Loaded();
    if (!pendingAction_.empty()) {
        TComponent* c = Owner() ? Owner()->FindComponent(pendingAction_) : nullptr;
        TBasicAction* a = dynamic_cast<TBasicAction*>(c);
        // Covers both a name that is not found (or an item without owner) and a component that is
        // no action.
        if (!a)
            throw EReadError("Error reading " + Name() + ".Action: " + pendingAction_ + " is no action");
        // Emptied so that a second call to Loaded does not link the action again.
        pendingAction_.clear();
        SetAction(a);
    }
}

// Action only stores a name for Loaded to resolve. Break and AutoHotkeys are accepted and dropped.
bool TMenuItem::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Caption")
        Caption = value.AsString();
    else if (std::string_view(name) == "Hint")
        Hint = value.AsString();
    else if (std::string_view(name) == "Checked")
        Checked = value.AsBool();
    else if (std::string_view(name) == "Enabled")
        Enabled = value.AsBool();
    else if (std::string_view(name) == "Visible")
        Visible = value.AsBool();
    else if (std::string_view(name) == "RadioItem")
        RadioItem = value.AsBool();
    else if (std::string_view(name) == "GroupIndex")
        GroupIndex = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "ImageIndex")
        ImageIndex = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "HelpContext")
        HelpContext = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "ShortCut")
        ShortCut = static_cast<unsigned short>(value.AsInteger());
    else if (std::string_view(name) == "OnClick")
        OnClick = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "Action")
        pendingAction_ = value.AsString();
    else if (std::string_view(name) == "Break" || std::string_view(name) == "AutoHotkeys")
        ;
    else
        return TComponent::SetProperty(name, value);
    return true;
}

// ---- Menus ----

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {}

TMenu::~TMenu()
{
    BeginDestroy();
    // The root item was made without an owner, so the menu must delete it; its destructor in turn
    // deletes the sub-items without owner.
    delete items_;
}

// Children hang on the root item and not on the menu, because TMenuItem::SetParentComponent
// accepts only another menu item.
TComponent* TMenu::ChildParent() { return items_; }

bool TMenu::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Images" || std::string_view(name) == "AutoHotkeys")
        return true;
    return TComponent::SetProperty(name, value);
}

void TPopupMenu::Popup(int x, int y)
{
    // The handler runs before the menu is shown, so changes it makes to the items are in place
    // when the front end gets them.
    if (OnPopup)
        OnPopup(this);
    FormFrontEnd().Popup(*this, x, y);
}

bool TPopupMenu::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "OnPopup") {
        OnPopup = EventOf<TNotifyEvent>(value);
        return true;
    }
    if (std::string_view(name) == "AutoPopup")
        return true;
    if (std::string_view(name) == "Alignment") {
        const std::string a = value.AsString();
        // Any text other than paRight and paCenter gives paLeft.
        Alignment = a == "paRight" ? paRight : a == "paCenter" ? paCenter : paLeft;
        return true;
    }
    return TMenu::SetProperty(name, value);
}

// ---- Short cuts ----

unsigned short TextToShortCut(const std::string& text)
{
    unsigned short mods = 0;
    std::string rest = text;
    // Strips prefixes from the front until none fits, so their order is free: "Ctrl+Shift+S" gives
    // 0x4000 | 0x2000 | 0x53 = 0x6053. Letter case counts.
    for (;;) {
        if (rest.compare(0, 6, "Shift+") == 0) {
            mods |= 0x2000;
            rest.erase(0, 6);
        } else if (rest.compare(0, 5, "Ctrl+") == 0) {
            mods |= 0x4000;
            rest.erase(0, 5);
        } else if (rest.compare(0, 4, "Alt+") == 0) {
            mods |= 0x8000;
            rest.erase(0, 4);
        } else {
            break;
        }
    }
    unsigned short key = 0;
    // Capital letters and digits are their own key codes; a small letter is not recognised and
    // leaves key 0.
    if (rest.size() == 1 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= '0' && rest[0] <= '9')))
        key = static_cast<unsigned short>(rest[0]);
    else if (rest.size() >= 2 && rest[0] == 'F' && std::all_of(rest.begin() + 1, rest.end(), ::isdigit)) {
        // F1 to F12 follow each other from 0x70: "F5" gives 0x70 + 5 - 1 = 0x74. "F13" leaves key
        // 0.
        const int n = std::stoi(rest.substr(1));
        if (n >= 1 && n <= 12)
            key = static_cast<unsigned short>(0x70 + n - 1);
    } else if (rest == "Del")
        key = 0x2E;
    else if (rest == "Ins")
        key = 0x2D;
    else if (rest == "Esc")
        key = 0x1B;
    else if (rest == "Enter")
        key = 0x0D;
    // Without a known key the modifiers are dropped too, so "Ctrl+" alone gives 0, no short cut.
    return key ? static_cast<unsigned short>(key | mods) : 0;
}

std::string ShortCutToText(unsigned short shortCut)
{
    const unsigned short key = shortCut & 0xFF;
    if (!key)
        return std::string();
    // Modifiers come out in the fixed order Shift, Ctrl, Alt, whatever the order of the text once
    // read: 0x6053 becomes "Shift+Ctrl+S". A key without a name here gives an empty text, even
    // with modifiers set.
    std::string r;
    if (shortCut & 0x2000)
        r += "Shift+";
    if (shortCut & 0x4000)
        r += "Ctrl+";
    if (shortCut & 0x8000)
        r += "Alt+";
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        r += static_cast<char>(key);
    else if (key >= 0x70 && key <= 0x7B)
        r += "F" + std::to_string(key - 0x70 + 1);
    else if (key == 0x2E)
        r += "Del";
    else if (key == 0x2D)
        r += "Ins";
    else if (key == 0x1B)
        r += "Esc";
    else if (key == 0x0D)
        r += "Enter";
    else
        return std::string();
    return r;
}
