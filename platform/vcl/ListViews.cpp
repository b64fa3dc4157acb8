/*
 * Keeps the pictures of image lists and the items of list views, and reports changes as flags. A
 * changed item calls its view's ItemChanged, which leads to Notify; that calls Changed at once, or
 * gathers the flags while an update is open. The view owns its items and also keeps plain pointers
 * to the focused, edited and to-be-shown ones, so Delete and Clear drop those before the items are
 * freed. The methods starting with User apply what the user did and raise the matching events.
 */
#include "platform/vcl/ListViews.h"

#include <algorithm>
#include <cctype>

// ---- Image lists ----

TImageList::TImageList(TComponent* owner, int width, int height)
    : TComponent(owner), width_(std::max(1, width)), height_(std::max(1, height))
{
}

// Makes each picture exactly the list's size: a larger bitmap is cropped and a smaller one padded
// with white at the right and bottom. For a 16 by 16 list, a 10 by 20 bitmap gives its first 16
// rows, with columns 10 to 15 white.
std::vector<std::uint32_t> TImageList::Copy(const TBitmap& image) const
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0xFFFFFFu);
    // The bitmap's pixels are fetched once: each fetch reads the drawing surface.
    const std::vector<std::uint32_t>& source = image.Pixels();
    if (source.empty())
        return pixels;
    const int w = std::min(width_, image.Width());
    const int h = std::min(height_, image.Height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
                source[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width()) + static_cast<std::size_t>(x)] &
                0xFFFFFFu;
    return pixels;
}

int TImageList::Add(const TBitmap& image)
{
    images_.push_back(Copy(image));
    // Add, Replace and Clear all raise this number, so a reader that remembers it can tell that
    // the pictures have changed.
    ++generation_;
    return Count() - 1;
}

void TImageList::Replace(int index, const TBitmap& image)
{
    if (index < 0 || index >= Count())
        throw EInvalidOperation("Image index out of bounds (" + std::to_string(index) + ")");
    images_[static_cast<std::size_t>(index)] = Copy(image);
    ++generation_;
}

void TImageList::Clear()
{
    images_.clear();
    ++generation_;
}

// The reference points into the list's own storage; don't keep it across Add, Replace or Clear.
const std::vector<std::uint32_t>& TImageList::Pixels(int index) const
{
    if (index < 0 || index >= Count())
        throw EInvalidOperation("Image index out of bounds (" + std::to_string(index) + ")");
    return images_[static_cast<std::size_t>(index)];
}

// ---- List items ----

void TListItem::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    if (owner_)
        owner_->ItemChanged(chItems);
}

void TListItem::SetImageIndex(int index)
{
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    if (owner_)
        owner_->ItemChanged(chItems);
}

// Leaves the other items as they are; the limit to one selected item is applied in
// UserSetSelection.
void TListItem::SetSelected(bool on)
{
    if (on == selected_)
        return;
    selected_ = on;
    if (owner_)
        owner_->ItemChanged(chSelection);
}

bool TListItem::Focused() const { return owner_ && owner_->ItemFocused() == this; }

void TListItem::SetFocused(bool on)
{
    if (!owner_)
        return;
    // Turning focus off acts only when this item has it, so another item's focus isn't lost.
    if (on)
        owner_->SetItemFocused(this);
    else if (Focused())
        owner_->SetItemFocused(nullptr);
}

int TListItem::Index() const { return owner_ ? owner_->IndexOf(this) : -1; }

bool TListItem::EditCaption() { return owner_ && owner_->EditCaption(this); }

void TListItem::Update()
{
    if (owner_)
        owner_->ItemChanged(chItems);
}

// ---- List views ----

TListView::TListView(TComponent* owner) : TWinControl(owner)
{
    SetColor(clWindow);
    TabStop = true;
}

TListView::~TListView() = default;

void TListView::Notify(unsigned changes)
{
    if (updating_ > 0) {
        pending_ |= changes;
        return;
    }
    Changed(changes);
}

void TListView::ItemChanged(unsigned changes) { Notify(changes); }

void TListView::SetViewStyle(TViewStyle style)
{
    if (style == viewStyle_)
        return;
    viewStyle_ = style;
    Notify(chState);
}

void TListView::SetSortType(TSortType type)
{
    // The sort runs once, during this call; Add still appends at the end.
    sortType_ = type;
    if (type == stText)
        AlphaSort();
}

namespace {
bool CaptionBefore(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts are needed because std::tolower is undefined for negative char values other
        // than EOF.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}
} // namespace

void TListView::AlphaSort()
{
    // Stable, so captions that differ only in case keep their order: "b", "A", "a" becomes "A",
    // "a", "b".
    std::stable_sort(items_.begin(), items_.end(), [](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
        return CaptionBefore(a->Caption(), b->Caption());
    });
    Notify(chItems);
}

TListItem* TListView::Add()
{
    items_.push_back(std::make_unique<TListItem>(this));
    Notify(chItems);
    return items_.back().get();
}

void TListView::Delete(TListItem* item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return;
    // Read now, because the item no longer exists when the change is reported.
    const bool wasSelected = item->Selected();
    // The edit is cancelled while the item is still listed, since UserCancelledEdit raises
    // OnCancelEdit only for a listed item.
    if (editing_ == item)
        UserCancelledEdit();
    if (focused_ == item)
        focused_ = nullptr;
    if (visible_ == item)
        visible_ = nullptr;
    items_.erase(items_.begin() + index);
    Notify(chItems | (wasSelected ? chSelection : 0u));
}

void TListView::Clear()
{
    if (editing_)
        UserCancelledEdit();
    focused_ = nullptr;
    visible_ = nullptr;
    items_.clear();
    Notify(chItems | chSelection);
}

// Compares addresses without reading through the pointer, so callers can use it to test whether an
// item still exists.
int TListView::IndexOf(const TListItem* item) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

void TListView::BeginUpdate() { ++updating_; }

void TListView::EndUpdate()
{
    // Updates nest, and only the outermost end reports; an end without a beginning does nothing.
    // The gathered flags are cleared before Changed, so changes made during that call are not
    // mixed with the old ones.
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        const unsigned changes = pending_;
        pending_ = 0;
        Changed(changes);
    }
}

int TListView::SelCount() const
{
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& i) { return i->Selected(); }));
}

TListItem* TListView::Selected() const
{
    for (const auto& i : items_)
        if (i->Selected())
            return i.get();
    return nullptr;
}

void TListView::ClearSelection()
{
    BeginUpdate();
    for (const auto& i : items_)
        i->SetSelected(false);
    EndUpdate();
}

void TListView::SetItemFocused(TListItem* item)
{
    // Null is allowed and removes the focus; an item of another view is ignored.
    if (item && IndexOf(item) < 0)
        return;
    if (item == focused_)
        return;
    focused_ = item;
    Notify(chSelection);
}

void TListView::MakeVisible(TListItem* item, bool atTop)
{
    if (item && IndexOf(item) < 0)
        return;
    visible_ = item;
    visibleAtTop_ = atTop;
    // Reported even for the same item as before, so a repeated request is not lost.
    Notify(chSelection);
}

void TListView::UserSetSelection(const std::vector<bool>& selected)
{
    // Items beyond the end of the given list count as not selected, and extra entries are ignored.
    std::vector<bool> wanted(items_.size(), false);
    for (std::size_t i = 0; i < items_.size() && i < selected.size(); ++i)
        wanted[i] = selected[i];
    if (!MultiSelect) {
        // One item at most: the first one asked for.
        auto first = std::find(wanted.begin(), wanted.end(), true);
        // Without MultiSelect, {false, true, true} becomes {false, true, false}.
        if (first != wanted.end())
            std::fill(first + 1, wanted.end(), false);
    }
    bool changed = false;
    BeginUpdate();
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->Selected() != wanted[i]) {
            items_[i]->SetSelected(wanted[i]);
            changed = true;
        }
    EndUpdate();
    // Raised once, after all items have their new state, so the handler sees the finished
    // selection; the null says that no single item is meant.
    if (changed && OnChange)
        OnChange(this, nullptr);
}

bool TListView::EditCaption(TListItem* item)
{
    if (!item || ReadOnly || IndexOf(item) < 0)
        return false;
    bool allow = true;
    // OnEditing may refuse; editing_ is set only after it allows the edit.
    if (OnEditing)
        OnEditing(this, *item, allow);
    if (!allow)
        return false;
    editing_ = item;
    Notify(chState);
    return true;
}

void TListView::UserEdited(const std::string& text)
{
    TListItem* item = editing_;
    // Cleared before the handler runs, so a handler that deletes the item doesn't also set off a
    // cancelled edit.
    editing_ = nullptr;
    if (!item || IndexOf(item) < 0)
        return;
    std::string s = text;
    // The handler gets the text by itself and may change it before it becomes the caption.
    if (OnEdited)
        OnEdited(this, *item, s);
    // The handler may have removed the item.
    if (IndexOf(item) >= 0)
        item->SetCaption(s);
    Notify(chState);
}

void TListView::UserCancelledEdit()
{
    TListItem* item = editing_;
    editing_ = nullptr;
    if (item && IndexOf(item) >= 0 && OnCancelEdit)
        OnCancelEdit(this, *item);
    Notify(chState);
}

TListItem* TListView::GetItemAt(int x, int y) const
{
    if (!ItemAtPoint)
        return nullptr;
    const int index = ItemAtPoint(x, y);
    // The index comes from an outside function, so it is checked against the current items.
    return index >= 0 && index < Count() ? Item(index) : nullptr;
}

void TListView::UserFocus(int index)
{
    if (index >= 0 && index < Count())
        SetItemFocused(Item(index));
}
