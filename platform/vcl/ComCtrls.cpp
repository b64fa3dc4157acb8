#include "platform/vcl/ComCtrls.h"

#include <string_view>
#include <algorithm>

// ---- Tab sheets and page controls ----

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner)
{
    SetAlign(alClient);
    SetVisible(false);
}

TTabSheet::~TTabSheet()
{
    BeginDestroy();
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* control)
{
    if (control == pageControl_)
        return;
    if (pageControl_)
        pageControl_->RemovePage(this);
    pageControl_ = control;
    if (control) {
        if (Parent() != control)
            TWinControl::SetParent(control);
        control->AddPage(this);
    }
}

void TTabSheet::SetParent(TWinControl* parent)
{
    TWinControl::SetParent(parent);
    if (TPageControl* p = dynamic_cast<TPageControl*>(parent))
        SetPageControl(p);
}

int TTabSheet::PageIndex() const
{
    if (!pageControl_)
        return -1;
    for (int i = 0; i < pageControl_->PageCount(); ++i)
        if (pageControl_->Pages(i) == this)
            return i;
    return -1;
}

bool TTabSheet::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "PageControl") {
        FixupLater(value.AsString(), [this](TComponent* c) {
            TPageControl* p = dynamic_cast<TPageControl*>(c);
            if (!p)
                throw EReadError(c->Name() + " is not a page control");
            SetPageControl(p);
        });
        return true;
    }
    if (std::string_view(name) == "TabVisible") {
        TabVisible = value.AsBool();
        return true;
    }
    if (std::string_view(name) == "ImageIndex") {
        ImageIndex = static_cast<int>(value.AsInteger());
        return true;
    }
    if (std::string_view(name) == "PageIndex")
        return true;
    return TWinControl::SetProperty(name, value);
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 289, 193);
    TabStop = true;
}

TPageControl::~TPageControl()
{
    BeginDestroy();
    for (TTabSheet* p : pages_)
        p->pageControl_ = nullptr;
    pages_.clear();
    active_ = nullptr;
}

void TPageControl::AddPage(TTabSheet* page)
{
    if (std::find(pages_.begin(), pages_.end(), page) == pages_.end())
        pages_.push_back(page);
    page->TControl::SetVisible(page == active_);
    if (!active_ && !Loading() && !page->Loading())
        SetActivePage(page);
    Changed(chItems);
}

void TPageControl::RemovePage(TTabSheet* page)
{
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (active_ == page)
        active_ = nullptr;
    if (!(ComponentState() & csDestroying))
        Changed(chItems);
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    if (page && page->PageControl() != this)
        return;
    if (page == active_)
        return;
    TTabSheet* old = active_;
    active_ = page;
    if (page)
        page->SetVisible(true);
    if (old)
        old->SetVisible(false);
    // The page shown fills the client area.
    AlignControls();
    Changed(chSelection);
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int i)
{
    SetActivePage(i >= 0 && i < PageCount() ? pages_[static_cast<size_t>(i)] : nullptr);
}

void TPageControl::UserSelectPage(int index)
{
    if (!Enabled() || index < 0 || index >= PageCount() || pages_[static_cast<size_t>(index)] == active_)
        return;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow)
        return;
    SetActivePageIndex(index);
    if (OnChange)
        OnChange(this);
}

void TPageControl::Loaded()
{
    TWinControl::Loaded();
    TTabSheet* want = nullptr;
    if (!pendingActive_.empty()) {
        want = dynamic_cast<TTabSheet*>(Owner() ? Owner()->FindComponent(pendingActive_) : nullptr);
        if (!want)
            throw EReadError("Error reading " + Name() + ".ActivePage: " + pendingActive_ + " is no tab sheet");
        pendingActive_.clear();
    }
    if (!want && !pages_.empty())
        want = pages_.front();
    active_ = nullptr;
    for (TTabSheet* p : pages_)
        p->TControl::SetVisible(false);
    SetActivePage(want);
}

bool TPageControl::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "ActivePage")
        pendingActive_ = value.AsString();
    else if (std::string_view(name) == "OnChange")
        OnChange = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnChanging")
        OnChanging = EventOf<TTabChangingEvent>(value);
    else if (std::string_view(name) == "MultiLine" || std::string_view(name) == "TabPosition" || std::string_view(name) == "Images" || std::string_view(name) == "Style")
        ;
    else
        return TWinControl::SetProperty(name, value);
    return true;
}

// ---- Track bars, status bars, progress bars ----

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 150, 45);
    TabStop = true;
}

void TTrackBar::SetPosition(int position)
{
    position = std::clamp(position, Min, std::max(Min, Max));
    if (position == position_)
        return;
    position_ = position;
    Changed(chState);
    if (OnChange && !Loading())
        OnChange(this);
}

bool TTrackBar::SetProperty(const std::string& name, const TPropValue& value)
{
    auto i = [&] { return static_cast<int>(value.AsInteger()); };
    if (std::string_view(name) == "Min")
        Min = i();
    else if (std::string_view(name) == "Max")
        Max = i();
    else if (std::string_view(name) == "Position")
        position_ = i();
    else if (std::string_view(name) == "Frequency")
        Frequency = i();
    else if (std::string_view(name) == "LineSize")
        LineSize = i();
    else if (std::string_view(name) == "PageSize")
        PageSize = i();
    else if (std::string_view(name) == "Orientation")
        Orientation = value.AsString() == "trVertical" ? trVertical : trHorizontal;
    else if (std::string_view(name) == "OnChange")
        OnChange = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "TickMarks" || std::string_view(name) == "TickStyle")
        ;
    else
        return TWinControl::SetProperty(name, value);
    return true;
}

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

void TStatusBar::SetPanelText(int index, const std::string& text)
{
    if (index < 0 || index >= static_cast<int>(Panels.size()))
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    Panels[static_cast<size_t>(index)].Text = text;
    Changed(chText);
}

void TStatusBar::SetPanelPicture(int index, const std::string& picture, const std::string& hint)
{
    if (index < 0 || index >= static_cast<int>(Panels.size()))
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    TStatusPanel& p = Panels[static_cast<size_t>(index)];
    if (p.Picture == picture && p.Hint == hint)
        return;
    p.Picture = picture;
    p.Hint = hint;
    Changed(chText);
}

bool TStatusBar::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Panels") {
        if (value.kind != TPropValue::Collection)
            throw EReadError("Invalid property value: a collection expected");
        Panels.clear();
        for (const auto& item : value.collection) {
            TStatusPanel p;
            for (const auto& [n, v] : item) {
                if (n == "Text")
                    p.Text = v.AsString();
                else if (n == "Width")
                    p.Width = static_cast<int>(v.AsInteger());
                else if (n == "Alignment")
                    p.Alignment = v.AsString() == "taCenter" ? taCenter : v.AsString() == "taRightJustify" ? taRightJustify : taLeftJustify;
                else if (n != "Bevel" && n != "Style")
                    throw EReadError("Property " + n + " does not exist in TStatusPanel");
            }
            Panels.push_back(p);
        }
    } else if (std::string_view(name) == "SimplePanel")
        SimplePanel = value.AsBool();
    else if (std::string_view(name) == "SimpleText")
        SimpleText = value.AsString();
    else if (std::string_view(name) == "SizeGrip")
        SizeGrip = value.AsBool();
    else
        return TWinControl::SetProperty(name, value);
    return true;
}

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 150, 16); }

bool TProgressBar::SetProperty(const std::string& name, const TPropValue& value)
{
    auto i = [&] { return static_cast<int>(value.AsInteger()); };
    if (std::string_view(name) == "Min")
        Min = i();
    else if (std::string_view(name) == "Max")
        Max = i();
    else if (std::string_view(name) == "Position")
        position_ = i();
    else if (std::string_view(name) == "Step")
        Step = i();
    else if (std::string_view(name) == "Smooth")
        ;
    else
        return TWinControl::SetProperty(name, value);
    return true;
}

// ---- Tree views ----

int TTreeNode::Level() const
{
    int n = 0;
    for (const TTreeNode* p = parent_; p; p = p->parent_)
        ++n;
    return n;
}

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    TabStop = true;
}

TTreeView::~TTreeView() = default;

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text)
{
    auto node = std::make_unique<TTreeNode>();
    node->Text = text;
    node->parent_ = parent;
    TTreeNode* raw = node.get();
    (parent ? parent->children_ : roots_).push_back(std::move(node));
    Changed(chItems);
    return raw;
}

TTreeNode* TTreeView::InsertBefore(TTreeNode* sibling, const std::string& text)
{
    if (!Contains(sibling)) return AddChild(nullptr, text);
    auto& list = sibling->parent_ ? sibling->parent_->children_ : roots_;
    auto at = std::find_if(list.begin(), list.end(), [sibling](const auto& n) { return n.get() == sibling; });
    auto node = std::make_unique<TTreeNode>();
    node->Text = text;
    node->parent_ = sibling->parent_;
    TTreeNode* raw = node.get();
    list.insert(at, std::move(node));
    Changed(chItems);
    return raw;
}

bool TTreeView::Holds(const TTreeNode& top, const TTreeNode* node)
{
    if (&top == node)
        return true;
    for (const auto& c : top.children_)
        if (Holds(*c, node))
            return true;
    return false;
}

bool TTreeView::Contains(const TTreeNode* node) const
{
    if (!node)
        return false;
    for (const auto& r : roots_)
        if (Holds(*r, node))
            return true;
    return false;
}

void TTreeView::Clear()
{
    if (editing_)
        UserCancelledEdit();
    selected_ = nullptr;
    roots_.clear();
    Changed(chItems);
}

void TTreeView::SetSelected(TTreeNode* node)
{
    if (node && !Contains(node))
        return;
    if (node == selected_)
        return;
    selected_ = node;
    Changed(chSelection);
    if (OnChange)
        OnChange(this, node);
}

bool TTreeView::EditNode(TTreeNode* node)
{
    if (ReadOnly || !Contains(node))
        return false;
    bool allow = true;
    if (OnEditing)
        OnEditing(this, node, allow);
    if (!allow || !Contains(node))
        return false;
    editing_ = node;
    Changed(chState);
    return true;
}

void TTreeView::UserEdited(const std::string& text)
{
    TTreeNode* node = editing_;
    editing_ = nullptr;
    if (!Contains(node))
        return;
    std::string s = text;
    if (OnEdited)
        OnEdited(this, node, s);
    if (Contains(node))
        node->Text = s;
    Changed(chItems);
}

void TTreeView::UserCancelledEdit()
{
    TTreeNode* node = editing_;
    editing_ = nullptr;
    if (Contains(node) && OnCancelEdit)
        OnCancelEdit(this, node);
    Changed(chState);
}

bool TTreeView::UserDragOver(TTreeNode* source, TTreeNode* target)
{
    if (!DragEnabled || !Contains(source) || !Contains(target) || !OnDragOver)
        return false;
    bool accept = false;
    OnDragOver(this, source, target, accept);
    return accept;
}

bool TTreeView::UserDragDrop(TTreeNode* source, TTreeNode* target)
{
    if (!UserDragOver(source, target))
        return false;
    if (OnDragDrop)
        OnDragDrop(this, source, target);
    return true;
}

bool TTreeView::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "ReadOnly")
        ReadOnly = value.AsBool();
    else if (std::string_view(name) == "ShowLines")
        ShowLines = value.AsBool();
    else if (std::string_view(name) == "ShowRoot")
        ShowRoot = value.AsBool();
    else if (std::string_view(name) == "DragMode")
        DragEnabled = value.AsString() == "dmAutomatic";
    else if (std::string_view(name) == "Indent" || std::string_view(name) == "Images" || std::string_view(name) == "HideSelection")
        ;
    else
        return TWinControl::SetProperty(name, value);
    return true;
}
