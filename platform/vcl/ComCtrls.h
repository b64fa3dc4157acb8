#pragma once
// Page controls and tab sheets, track bars, status bars with panels, progress bars and tree views.
#include "platform/vcl/StdCtrls.h"

#include <memory>

class TPageControl;

class TTabSheet : public TWinControl {
    VCL_CLASS(TTabSheet)
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* control);
    int PageIndex() const;
    bool TabVisible = true;
    int ImageIndex = -1;
    void SetParent(TWinControl* parent) override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    TPageControl* pageControl_ = nullptr;
    friend class TPageControl;
};

using TTabChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;

class TPageControl : public TWinControl {
    VCL_CLASS(TPageControl)
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int i) const { return pages_.at(static_cast<size_t>(i)); }
    TTabSheet* ActivePage() const { return active_; }
    // Only the active page is visible.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int i);
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    // The user's click on a tab: OnChanging may refuse, OnChange follows a change.
    void UserSelectPage(int index);
    int ClientHeight() const override { return std::max(0, Height() - 24); }
    int ClientWidth() const override { return std::max(0, Width() - 8); }
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;

private:
    friend class TTabSheet;
    void AddPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
    std::string pendingActive_;
};

enum TTrackBarOrientation { trHorizontal, trVertical };

class TTrackBar : public TWinControl {
    VCL_CLASS(TTrackBar)
public:
    explicit TTrackBar(TComponent* owner);
    int Min = 0, Max = 10, Frequency = 1, LineSize = 1, PageSize = 2;
    TTrackBarOrientation Orientation = trHorizontal;
    int Position() const { return position_; }
    void SetPosition(int position);
    TNotifyEvent OnChange;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    int position_ = 0;
};

struct TStatusPanel {
    std::string Text;
    int Width = 50;
    TAlignment Alignment = taLeftJustify;
    // A picture the front end draws in the panel in place of its text ("LayersOn", "LayersOff";
    // empty: the text), and the hint shown over the panel.
    std::string Picture;
    std::string Hint;
};

class TStatusBar : public TWinControl {
    VCL_CLASS(TStatusBar)
public:
    explicit TStatusBar(TComponent* owner);
    std::vector<TStatusPanel> Panels;
    bool SimplePanel = false;
    std::string SimpleText;
    bool SizeGrip = true;
    void SetPanelText(int index, const std::string& text);
    void SetPanelPicture(int index, const std::string& picture, const std::string& hint);
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

class TProgressBar : public TWinControl {
    VCL_CLASS(TProgressBar)
public:
    explicit TProgressBar(TComponent* owner);
    int Min = 0, Max = 100, Step = 10;
    int Position() const { return position_; }
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    int position_ = 0;
};

class TTreeNode {
public:
    std::string Text;
    void* Data = nullptr;
    bool Expanded = false;
    int ImageIndex = -1;
    TTreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TTreeNode* Item(int i) const { return children_.at(static_cast<size_t>(i)).get(); }
    int Level() const;

private:
    friend class TTreeView;
    TTreeNode* parent_ = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> children_;
};

using TTVChangedEvent = std::function<void(TObject* sender, TTreeNode* node)>;
using TTVEditingEvent = std::function<void(TObject* sender, TTreeNode* node, bool& allowEdit)>;
using TTVEditedEvent = std::function<void(TObject* sender, TTreeNode* node, std::string& text)>;
using TTVDragOverEvent = std::function<void(TObject* sender, TTreeNode* source, TTreeNode* target, bool& accept)>;
using TTVDragDropEvent = std::function<void(TObject* sender, TTreeNode* source, TTreeNode* target)>;

class TImageList;

class TTreeView : public TWinControl {
    VCL_CLASS(TTreeView)
public:
    explicit TTreeView(TComponent* owner);
    ~TTreeView() override;
    // A node after the last child of parent (null: a top-level node).
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    void Clear();
    const std::vector<std::unique_ptr<TTreeNode>>& TopItems() const { return roots_; }
    TTreeNode* Selected() const { return selected_; }
    void SetSelected(TTreeNode* node);
    bool ReadOnly = false;
    // The pictures the nodes' ImageIndex names (none: the nodes have no pictures).
    TImageList* Images = nullptr;
    bool ShowLines = true;
    bool ShowRoot = true;
    std::function<void(TObject* sender, TTreeNode* node)> OnChange;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

    // Whether the node is one of this tree's (compared by address only: a node that is gone may
    // be asked about).
    bool Contains(const TTreeNode* node) const;

    // In-place editing of a node's text. EditNode asks OnEditing (which may refuse) and then the
    // front end to open an editor over the node; not on a read-only tree, not for a node of
    // another tree. The front end ends the edit with UserEdited (the user's text: OnEdited may
    // change it, and the node's text becomes what it leaves, unless the handler removed the node)
    // or UserCancelledEdit (Escape; also when the node or one above it is deleted: OnCancelEdit
    // runs and the text stays).
    bool EditNode(TTreeNode* node);
    TTreeNode* NodeEditing() const { return editing_; }
    bool IsEditing() const { return editing_ != nullptr; }
    TTVEditingEvent OnEditing;
    TTVEditedEvent OnEdited;
    TTVChangedEvent OnCancelEdit;
    void UserEdited(const std::string& text);
    void UserCancelledEdit();

    // Dragging one node onto another, with DragEnabled (off: the front end starts no drag).
    // OnDragOver answers whether the target takes the source (without a handler: no); a drop the
    // handler would refuse does nothing. OnDragDrop may rebuild the tree.
    bool DragEnabled = false;
    TTVDragOverEvent OnDragOver;
    TTVDragDropEvent OnDragDrop;
    bool UserDragOver(TTreeNode* source, TTreeNode* target);
    bool UserDragDrop(TTreeNode* source, TTreeNode* target);

    // A node just before sibling among sibling's parent's children; a null sibling, or one that
    // is not this tree's, adds a top-level node after the last.
    TTreeNode* InsertBefore(TTreeNode* sibling, const std::string& text);

private:
    static bool Holds(const TTreeNode& top, const TTreeNode* node);
    TTreeNode* editing_ = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> roots_;
    TTreeNode* selected_ = nullptr;
};
