#pragma once
// Image lists and list views. An image list holds pictures of one size by index; a list view
// shows items (caption, sub-item texts, picture index, data) in one of four view styles (large
// icons, small icons, list, report with columns), with a multiple selection and a focused item.
// The front end draws the list and reports the user's selection through UserSetSelection.
#include "platform/vcl/Controls.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TImageList : public TComponent {
    VCL_CLASS(TImageList)
public:
    explicit TImageList(TComponent* owner, int width = 16, int height = 16);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // Appends a copy of the bitmap's pixels (cut or padded with white to the list's size);
    // answers its index.
    int Add(const TBitmap& image);
    // Replaces the picture at index; raises EInvalidOperation for an index outside the list.
    void Replace(int index, const TBitmap& image);
    void Clear();
    // 0x00RRGGBB pixels of the picture at index, rows top first (Width x Height of them).
    const std::vector<std::uint32_t>& Pixels(int index) const;
    // Bumped by every change, so that a viewer knows when to take the pictures again.
    unsigned Generation() const { return generation_; }

private:
    std::vector<std::uint32_t> Copy(const TBitmap& image) const;
    int width_, height_;
    std::vector<std::vector<std::uint32_t>> images_;
    unsigned generation_ = 0;
};

class TListView;

class TListItem {
public:
    explicit TListItem(TListView* owner) : owner_(owner) {}
    TListView* ListView() const { return owner_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // The texts of columns 1 and up.
    std::vector<std::string> SubItems;
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    void* Data = nullptr;
    bool Selected() const { return selected_; }
    void SetSelected(bool on);
    bool Focused() const;
    void SetFocused(bool on);
    int Index() const;
    // Tells the list that the sub-items changed (the front end shows them again).
    void Update();
    // Starts editing the caption in place (see TListView::EditCaption).
    bool EditCaption();

private:
    friend class TListView;
    TListView* owner_;
    std::string caption_;
    int imageIndex_ = -1;
    bool selected_ = false;
};

struct TListColumn {
    std::string Caption;
    int Width = 50;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TSortType { stNone, stText };

using TLVChangeEvent = std::function<void(TObject* sender, TListItem* item)>;
using TLVEditingEvent = std::function<void(TObject* sender, TListItem& item, bool& allowEdit)>;
using TLVEditedEvent = std::function<void(TObject* sender, TListItem& item, std::string& text)>;
using TLVCancelEditEvent = std::function<void(TObject* sender, TListItem& item)>;

class TListView : public TWinControl {
    VCL_CLASS(TListView)
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle style);
    std::vector<TListColumn> Columns;
    TImageList* LargeImages = nullptr;
    TImageList* SmallImages = nullptr;
    bool MultiSelect = false;
    bool HideSelection = true;
    bool ReadOnly = false;
    int AllocBy = 0;
    // stText keeps the items in caption order (letter case ignored): switching it on sorts, and
    // so does AlphaSort; items added or renamed meanwhile stay where they are until then.
    TSortType SortType() const { return sortType_; }
    void SetSortType(TSortType type);
    void AlphaSort();

    int Count() const { return static_cast<int>(items_.size()); }
    TListItem* Item(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
    TListItem* Add();
    // Removes the item (its Data is the caller's to release first).
    void Delete(TListItem* item);
    void Clear();
    int IndexOf(const TListItem* item) const;
    // Changes between the two are shown once, at the end.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }

    int SelCount() const;
    // The first selected item, or null.
    TListItem* Selected() const;
    void ClearSelection();
    TListItem* ItemFocused() const { return focused_; }
    void SetItemFocused(TListItem* item);
    // Asks the front end to scroll the item into view; with atTop, an item out of view is
    // scrolled to the first visible row (one in view stays where it is).
    void MakeVisible(TListItem* item, bool atTop = false);
    TListItem* VisibleItem() const { return visible_; }
    bool VisibleAtTop() const { return visibleAtTop_; }

    // Runs after the selection changed (item: the item whose state changed, or null for many).
    TLVChangeEvent OnChange;
    // The user's selection: one flag an item, in item order; OnChange follows a change.
    void UserSetSelection(const std::vector<bool>& selected);
    void UserFocus(int index);

    // In-place editing of an item's caption. EditCaption asks OnEditing (which may refuse) and
    // then the front end to open an editor over the caption; not on a read-only list, and not
    // while the item is not in the list. The front end ends the edit with UserEdited (the user's
    // text: OnEdited may change it, and the caption becomes what it leaves) or UserCancelledEdit
    // (Escape, or the item went away; OnCancelEdit runs and the caption stays).
    bool EditCaption(TListItem* item);
    TListItem* ItemEditing() const { return editing_; }
    bool IsEditing() const { return editing_ != nullptr; }
    TLVEditingEvent OnEditing;
    TLVEditedEvent OnEdited;
    TLVCancelEditEvent OnCancelEdit;
    void UserEdited(const std::string& text);
    void UserCancelledEdit();

    // The item under a point of the list's client area, or null; the front end, which knows where
    // it draws the items, answers it through ItemAtPoint (an index or -1; headless: none).
    TListItem* GetItemAt(int x, int y) const;
    std::function<int(int x, int y)> ItemAtPoint;

    // Called by the items.
    void ItemChanged(unsigned changes);

private:
    void Notify(unsigned changes);
    std::vector<std::unique_ptr<TListItem>> items_;
    TViewStyle viewStyle_ = vsIcon;
    TSortType sortType_ = stNone;
    TListItem* focused_ = nullptr;
    TListItem* visible_ = nullptr;
    bool visibleAtTop_ = false;
    TListItem* editing_ = nullptr;
    int updating_ = 0;
    unsigned pending_ = 0;
};
