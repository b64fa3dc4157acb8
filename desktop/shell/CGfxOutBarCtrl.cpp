/*
 * Models a bar of folder buttons with the items of one selected folder between them, and leaves
 * the drawing to a front end. Mouse calls go through HitTestBar, change the selection, scroll or
 * press state, and report through notify and changed. Rectangles are not stored: they are worked
 * out anew from the size, the folders, selected_ and firstVisible_, so a change to one of these
 * shows in the next layout. Describe gathers the result into a scene to paint. Timing comes from
 * outside too, with RepeatTick scrolling while an arrow is held and SlideTick moving a change of
 * folder along.
 */
#include "desktop/shell/CGfxOutBarCtrl.h"

#include <algorithm>

namespace {

bool outbarContains(const RECT& r, POINT p)
{
    // Right and bottom edges are outside, so of two rectangles that share an edge only one claims
    // a point on it.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Labels without a front end: 6 pixels a character on 13-pixel lines, wrapped at the width.
SIZE outbarDefaultMeasure(const std::string& text, int wrapWidth)
{
    const int perChar = 6, line = 13;
    const int w = static_cast<int>(text.size()) * perChar;
    if (wrapWidth <= 0 || w <= wrapWidth) return SIZE{w, line};
    // Twenty characters are 120 pixels wide; wrapped at 50 they go 8 to a line on 3 lines, which
    // gives 48 by 39. The lower bound of 1 keeps a wrap width under 6 from causing a division by
    // zero. A wrap width of 0 or less means one line.
    const int perLine = std::max(1, wrapWidth / perChar);
    const int lines = (static_cast<int>(text.size()) + perLine - 1) / perLine;
    return SIZE{perLine * perChar, lines * line};
}

} // namespace

int tOutBarImageList::Add(outlook::Picture picture)
{
    images_.push_back(std::move(picture));
    return Count() - 1;
}

// Items refer to pictures by index, and taking away only the last one leaves the indices of the
// others valid.
void tOutBarImageList::RemoveLast()
{
    if (!images_.empty()) images_.pop_back();
}

const outlook::Picture* tOutBarImageList::Image(int index) const
{
    // The result points into the list's own storage, so use it only while the list stays
    // unchanged.
    if (index < 0 || index >= Count()) return nullptr;
    return &images_[static_cast<size_t>(index)];
}

CGfxOutBarCtrl::CGfxOutBarCtrl() = default;
CGfxOutBarCtrl::~CGfxOutBarCtrl() = default;

void CGfxOutBarCtrl::Create(int width, int height, unsigned flags)
{
    // Takes the sizes as given and does not call Changed, unlike SetClientSize.
    flags_ = flags;
    width_ = width;
    height_ = height;
}

void CGfxOutBarCtrl::SetClientSize(int width, int height)
{
    // A running slide is measured against the old height, so it ends before the size changes.
    EndSlide();
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    Changed();
}

void CGfxOutBarCtrl::Changed() const
{
    if (changed) changed();
}

int CGfxOutBarCtrl::AppendFolder(const tString& name, DWORD data)
{
    // The path of a slide depends on the number of folders, so it cannot go on across this change.
    // The selection stays where it was and Changed is not called.
    EndSlide();
    auto folder = std::make_unique<CBarFolder>();
    folder->name = name;
    folder->data = data;
    folders_.push_back(std::move(folder));
    return FolderCount() - 1;
}

tString CGfxOutBarCtrl::FolderName(int index) const
{
    if (index < 0 || index >= FolderCount()) return tString();
    return folders_[static_cast<size_t>(index)]->name;
}

void CGfxOutBarCtrl::DeleteFolder(int index)
{
    // With folder 2 selected, deleting folder 1 selects folder 0, and deleting folder 3 leaves
    // folder 2 selected. No kFolderSelected is sent for a selection that moves this way.
    if (index < 0 || index >= FolderCount()) return;
    EndSlide();
    folders_.erase(folders_.begin() + index);
    // The selection moves to the folder before the deleted one, not to the folder that was selected.
    if (index <= selected_) selected_ = std::max(0, index - 1);
    if (hotFolder_ >= FolderCount()) hotFolder_ = -1;
    hotItem_ = -1;
    // A held press remembers an index, which after the deletion could mean another folder or item,
    // so the press is dropped.
    press_ = Press::None;
    Changed();
}

void CGfxOutBarCtrl::SelectFolder(int index)
{
    // Callers must pass an existing folder, since the index is stored as it comes. Selecting the
    // current folder again still scrolls its items back to the start and sends the notification.
    EndSlide();
    const int old = selected_;
    selected_ = index;
    firstVisible_ = 0;
    hotItem_ = -1;
    // A change of folder slides the buttons that change sides, when the flags ask for it and a
    // front end drives the steps.
    if (index != old && (flags_ & kAnimate) && kAnimationTick >= 0 && slideDriven_ && old >= 0 &&
        old < FolderCount() && index >= 0 && index < FolderCount()) {
        slideFrom_ = old;
        slideTo_ = index;
        slideOffset_ = 0;
        // A bar too low to leave the buttons any way to travel gets no slide and shows the new
        // layout at once.
        sliding_ = SlideLimit() > 0;
    }
    // The new selection is already in place here, so a handler that asks the bar for its items
    // gets those of the new folder.
    if (notify) notify(kFolderSelected, selected_);
    Changed();
}

int CGfxOutBarCtrl::InsertFolderItem(int folder, int position, const tString& name, int image, DWORD data)
{
    if (folder < 0 || folder >= FolderCount()) return -1;
    auto& items = folders_[static_cast<size_t>(folder)]->items;
    const int count = static_cast<int>(items.size());
    // A position outside the list means the end: with three items both -1 and 9 insert at 3, and 3
    // is returned. Callers should use the returned position. Changed is not called.
    if (position < 0 || position > count) position = count;
    items.insert(items.begin() + position, CBarItem{image, name, data});
    return position;
}

int CGfxOutBarCtrl::FolderItemCount(int folder) const
{
    if (folder < 0 || folder >= FolderCount()) return 0;
    return static_cast<int>(folders_[static_cast<size_t>(folder)]->items.size());
}

tString CGfxOutBarCtrl::ItemName(int folder, int index) const
{
    // FolderItemCount gives 0 for an unknown folder, so this one test turns down a bad folder as
    // well as a bad index before folders_ is indexed.
    if (index < 0 || index >= FolderItemCount(folder)) return tString();
    return folders_[static_cast<size_t>(folder)]->items[static_cast<size_t>(index)].name;
}

int CGfxOutBarCtrl::ItemImage(int folder, int index) const
{
    if (index < 0 || index >= FolderItemCount(folder)) return -1;
    return folders_[static_cast<size_t>(folder)]->items[static_cast<size_t>(index)].image;
}

int CGfxOutBarCtrl::SelectedItemCount() const { return FolderItemCount(selected_); }

DWORD CGfxOutBarCtrl::ItemDataAt(int index) const
{
    // The index counts within the selected folder. An invalid one gives 0, which cannot be told
    // from an item whose data is 0.
    if (!IsValidItem(index)) return 0;
    return folders_[static_cast<size_t>(selected_)]->items[static_cast<size_t>(index)].data;
}

tOutBarImageList* CGfxOutBarCtrl::AttachImageList(tOutBarImageList* list, int kind)
{
    // Kind 1 is the small list and 2 the large one. The bar keeps the bare pointer and never
    // deletes it, so the list must outlive its use here. A null result means either an unknown
    // kind or that no list was attached before.
    tOutBarImageList** slot = kind == 1 ? &small_ : kind == 2 ? &large_ : nullptr;
    if (!slot) return nullptr;
    tOutBarImageList* old = *slot;
    *slot = list;
    return old;
}

tOutBarImageList* CGfxOutBarCtrl::ImageListOf(int kind) const
{
    return kind == 1 ? small_ : kind == 2 ? large_ : nullptr;
}

tOutBarImageList* CGfxOutBarCtrl::FolderImageList(int folder, bool small) const
{
    // A folder's own list of the wanted size wins; without one, or for an unknown folder, the
    // bar's list serves.
    if (folder >= 0 && folder < FolderCount()) {
        const CBarFolder& f = *folders_[static_cast<size_t>(folder)];
        if (small && f.small) return f.small;
        if (!small && f.large) return f.large;
    }
    return small ? small_ : large_;
}

void CGfxOutBarCtrl::ShowSmallIcons(bool on)
{
    // Item heights differ between the two modes, so the items scroll back to the start, even when
    // the mode stays the same.
    firstVisible_ = 0;
    if (on != UsesSmallIcons()) {
        if (on)
            flags_ |= kSmallIcons;
        else
            flags_ &= ~kSmallIcons;
    }
    Changed();
}

bool CGfxOutBarCtrl::FolderRect(int index, RECT& rect) const
{
    const int n = FolderCount();
    if (index < 0 || index >= n) return false;
    const int h = kFolderHeight;
    // Folders up to the selected one stack down from the top, the others sit at the bottom edge,
    // and the items get the room between. With a folder height of 20, four folders, folder 1
    // selected and a bar 300 high, the tops are -1, 19, 260 and 280. When the result is false,
    // rect is left untouched.
    if (index <= selected_) {
        rect = RECT{0, -1 + index * h, width_, -1 + (index + 1) * h};
    } else {
        rect = RECT{0, height_ - (n - index) * h, width_, height_ - (n - index - 1) * h};
    }
    return true;
}

RECT CGfxOutBarCtrl::ItemArea() const
{
    RECT r{0, 0, width_, height_};
    const int n = FolderCount();
    // This must agree with FolderRect: in its example the area runs from 39, the bottom of folder
    // 1, to 260, the top of folder 2. Without folders the whole bar is the area.
    if (n > 0) {
        r.top += (selected_ + 1) * kFolderHeight - 1;
        r.bottom -= (n - selected_ - 1) * kFolderHeight;
    }
    return r;
}

SIZE CGfxOutBarCtrl::IconSize(int folder, int index) const
{
    const int image = ItemImage(folder, index);
    const tOutBarImageList* list = FolderImageList(folder, UsesSmallIcons());
    // An item without a picture index, or a folder without a list, takes no room for an icon, and
    // the label moves up or left accordingly.
    if (image < 0 || !list) return SIZE{0, 0};
    return SIZE{list->Side(), list->Side()};
}

SIZE CGfxOutBarCtrl::LabelSize(int folder, int index) const
{
    const tString name = ItemName(folder, index);
    if (name.IsEmpty()) return SIZE{0, 0};
    const RECT area = ItemArea();
    // Small icons have their label on one line. Large ones wrap it at the area's width, held to at
    // least 1 because 0 would mean no wrapping.
    const int wrap = UsesSmallIcons() ? 0 : std::max(1, static_cast<int>(area.right - area.left));
    return measure_ ? measure_(name.GetString(), wrap) : outbarDefaultMeasure(name.GetString(), wrap);
}

SIZE CGfxOutBarCtrl::WholeSize(int folder, int index) const
{
    const SIZE icon = IconSize(folder, index), label = LabelSize(folder, index);
    // Small mode sets the label beside the icon, so widths add up and the taller one decides the
    // height; large mode stacks them, so heights add up and the wider one decides the width.
    if (UsesSmallIcons()) return SIZE{icon.cx + label.cx + kSmallLabelGap, std::max(icon.cy, label.cy)};
    return SIZE{std::max(icon.cx, label.cx), icon.cy + label.cy + kLargeLabelGap + kLargeSpacing};
}

int CGfxOutBarCtrl::RunningTop(int folder, int index) const
{
    // The position before scrolling: the heights of all earlier items are added up on each call,
    // since wrapped labels make them differ.
    int y = ItemArea().top;
    for (int i = 0; i < index; ++i) y += WholeSize(folder, i).cy + Spacing();
    return y;
}

int CGfxOutBarCtrl::ScrollOffset(int folder) const
{
    if (firstVisible_ <= 0) return 0;
    // Scrolling goes by whole items: the offset is the distance from the first item to the first
    // visible one, in pixels.
    return RunningTop(folder, firstVisible_) - ItemArea().top;
}

RECT CGfxOutBarCtrl::ItemRect(int folder, int index) const
{
    const RECT area = ItemArea();
    const SIZE whole = WholeSize(folder, index);
    // The offset cancels the heights above firstVisible_, so that item starts kMargin below the
    // top of the area and earlier ones lie higher up. In large mode the box takes the area's full
    // width.
    const int top = RunningTop(folder, index) - ScrollOffset(folder) + kMargin;
    RECT r{area.left, top, area.left + whole.cx, top + whole.cy};
    r.left += kMargin;
    if (!UsesSmallIcons()) {
        r.left = area.left;
        r.right = area.right;
    }
    return r;
}

RECT CGfxOutBarCtrl::ItemIconRect(int folder, int index) const
{
    const RECT area = ItemArea();
    const SIZE icon = IconSize(folder, index);
    const int offset = ScrollOffset(folder);
    // HitTestBar uses this rectangle, while Describe places the drawn icon by its own sums from
    // ItemRect. A change to the item layout has to be made in both, or clicks land beside the
    // picture.
    const int y = RunningTop(folder, index) + Spacing();
    if (UsesSmallIcons()) {
        const int left = area.left + kMargin + 2, top = y - kMargin - offset;
        return RECT{left, top, left + icon.cx, top + icon.cy};
    }
    const int left = area.left + (area.right - area.left - icon.cx) / 2;
    return RECT{left, y - offset - 3, left + icon.cx, y + icon.cy - offset - 2};
}

RECT CGfxOutBarCtrl::ItemLabelRect(int folder, int index) const
{
    const RECT area = ItemArea();
    const SIZE whole = WholeSize(folder, index), label = LabelSize(folder, index);
    const int offset = ScrollOffset(folder);
    const int y = RunningTop(folder, index) + Spacing();
    const int left = area.left + (area.right - area.left - whole.cx) / 2;
    // The label is measured upwards from the item's bottom, less the spacing, so one that wraps
    // onto more lines grows towards the icon. HitTestBar asks for it in large mode only.
    const int bottom = y + whole.cy - offset - 2 - kLargeSpacing;
    return RECT{left, bottom - label.cy, left + whole.cx, bottom};
}

void CGfxOutBarCtrl::VisibleItemRange(int folder, int& first, int& last) const
{
    first = firstVisible_;
    // One less than first stands for an empty range, which is what remains when not even the first
    // item fits.
    last = first - 1;
    const RECT area = ItemArea();
    for (int i = first; i < FolderItemCount(folder); ++i) {
        // Only items that fit whole count as visible; the first one cut off at the bottom ends the
        // range.
        if (ItemRect(folder, i).bottom > area.bottom) break;
        last = i;
    }
}

void CGfxOutBarCtrl::ArrowRects(RECT& up, RECT& down) const
{
    // Gives the places at the area's right edge even when no arrow is needed; ArrowsShown decides
    // that.
    const RECT area = ItemArea();
    const int right = area.right - kMargin, left = right - kArrowSide;
    up = RECT{left, area.top + kMargin, right, area.top + kMargin + kArrowSide};
    down = RECT{left, area.bottom - kMargin - kArrowSide, right, area.bottom - kMargin};
}

void CGfxOutBarCtrl::ArrowsShown(bool& up, bool& down) const
{
    int first = 0, last = 0;
    VisibleItemRange(selected_, first, last);
    up = first >= 1;
    // Of ten items with 0 to 5 visible, 5 is less than 9 and the down arrow shows. In an empty
    // folder last is -1, which is not less than -1, so it stays hidden.
    down = last < SelectedItemCount() - 1;
}

bool CGfxOutBarCtrl::LastItemBelowArea() const
{
    const int n = SelectedItemCount();
    if (n == 0) return false;
    // This is the limit for scrolling down: once the last item's bottom is inside the area,
    // firstVisible_ no longer grows.
    return ItemRect(selected_, n - 1).bottom > ItemArea().bottom;
}

CGfxOutBarCtrl::HitResult CGfxOutBarCtrl::HitTestBar(POINT at) const
{
    bool upShown = false, downShown = false;
    ArrowsShown(upShown, downShown);
    RECT up{}, down{};
    ArrowRects(up, down);
    // The arrows lie over the items, so they are tested first; otherwise a click on an arrow would
    // hit the item beneath.
    if (upShown && outbarContains(up, at)) return {kHitUpArrow, 0};
    if (downShown && outbarContains(down, at)) return {kHitDownArrow, 0};
    for (int i = 0; i < FolderCount(); ++i) {
        RECT r{};
        if (FolderRect(i, r) && outbarContains(r, at)) return {kHitFolder, i};
    }
    const RECT area = ItemArea();
    for (int i = firstVisible_; i < SelectedItemCount(); ++i) {
        if (UsesSmallIcons()) {
            const RECT r = ItemRect(selected_, i);
            if (r.top > area.bottom) break;
            if (outbarContains(r, at)) return {kHitItem, i};
        } else {
            const RECT icon = ItemIconRect(selected_, i);
            if (icon.top > area.bottom) break;
            if (outbarContains(icon, at)) return {kHitItem, i};
            RECT label = ItemLabelRect(selected_, i);
            // The label's box is stretched up over the gap below the icon, so a pointer moving
            // from icon to label does not leave the item.
            label.top -= kLargeLabelGap;
            if (outbarContains(label, at)) return {kHitItem, i};
        }
    }
    return {};
}

void CGfxOutBarCtrl::HotTrackFolder(int index)
{
    // While a slide runs the buttons are drawn away from the places HitTestBar uses, so the
    // highlight does not follow the pointer.
    if (sliding_ || index == hotFolder_) return;
    hotFolder_ = index;
    Changed();
}

void CGfxOutBarCtrl::HotTrackItem(int index, bool pressed)
{
    // Moves within the same item end here and cause no repaint.
    if (index == hotItem_ && pressed == hotPressed_) return;
    hotItem_ = index;
    hotPressed_ = pressed;
    Changed();
}

outlook::Scene CGfxOutBarCtrl::Describe() const
{
    outlook::Scene s;
    s.width = width_;
    s.height = height_;
    s.itemArea = ItemArea();
    s.smallIcons = UsesSmallIcons();
    const int h = kFolderHeight, n = FolderCount();
    s.sliding = sliding_;
    if (sliding_) {
        // The cover is the strip between the moving buttons and the buttons that stay. With a
        // folder height of 20, four folders, a bar 300 high and a change from 2 to 0, it starts as
        // 60 to 280 and its top sinks with the offset until, at 220, nothing is left. In the other
        // direction its bottom rises instead. The std::min and std::max keep it from turning
        // inside out.
        const int k = slideOffset_;
        if (slideTo_ < slideFrom_) {
            const int y0 = (slideTo_ + 1) * h, y1 = height_ - (n - slideFrom_ - 1) * h;
            const int d = (slideFrom_ - slideTo_) * h;
            s.slideCover = RECT{0, std::min(y0 + k + d, y1), width_, y1};
        } else {
            const int b = height_ - (n - slideTo_) * h, ys = b - (slideTo_ - slideFrom_ - 1) * h;
            s.slideCover = RECT{0, (slideFrom_ + 1) * h - 1, width_, std::max((slideFrom_ + 1) * h - 1, ys - k)};
        }
    }
    for (int i = 0; i < n; ++i) {
        outlook::FolderButton b;
        // This is the place at rest, for the folder already selected; a button on its way gets the
        // rectangle replaced below.
        FolderRect(i, b.rect);
        if (SlidingFolder(i)) {
            // Where the button stood before the change, moved by the slide so far.
            if (slideTo_ < slideFrom_)
                b.rect = RECT{0, -1 + i * h + slideOffset_, width_, -1 + (i + 1) * h + slideOffset_};
            else
                b.rect = RECT{0, height_ - (n - i) * h - slideOffset_, width_, height_ - (n - i - 1) * h - slideOffset_};
        }
        b.name = folders_[static_cast<size_t>(i)]->name.GetString();
        b.hot = i == hotFolder_;
        // A held button looks pressed only while pressDrawn_ says the pointer is over it.
        b.pressed = press_ == Press::Folder && pressIndex_ == i && pressDrawn_;
        s.folders.push_back(std::move(b));
    }
    ArrowsShown(s.upArrow, s.downArrow);
    ArrowRects(s.upRect, s.downRect);
    s.upHeld = press_ == Press::Up && pressDrawn_;
    s.downHeld = press_ == Press::Down && pressDrawn_;
    const tOutBarImageList* list = FolderImageList(selected_, UsesSmallIcons());
    // The items are drawn from the folder's image list: a folder without one shows none.
    for (int i = firstVisible_; list && i < SelectedItemCount(); ++i) {
        const RECT whole = ItemRect(selected_, i);
        // Unlike VisibleItemRange this keeps an item that only begins inside the area, so its box
        // can run past the bottom and the painting has to be clipped to itemArea.
        if (whole.top > s.itemArea.bottom) break;
        outlook::ItemPaint p;
        p.whole = whole;
        p.text = ItemName(selected_, i).GetString();
        const int image = ItemImage(selected_, i);
        // The picture is a pointer into the image list, so the scene must be used before that list
        // changes. An index the list does not have gives null, and the icon then takes no room.
        p.picture = (list && image >= 0) ? list->Image(image) : nullptr;
        const SIZE icon = p.picture ? IconSize(selected_, i) : SIZE{0, 0};
        if (s.smallIcons) {
            // The icon is centred in the item's height: 16 pixels in an item of 20 start 2 below
            // its top.
            const int top = whole.top + (whole.bottom - whole.top - icon.cy) / 2;
            p.icon = RECT{whole.left + 2, top, whole.left + 2 + icon.cx, top + icon.cy};
            // The label is one line of text from its start point; it is not held to the item's box
            // (which lost the left margin), only to the item area.
            p.label = RECT{whole.left + icon.cx + kSmallLabelGap, whole.top, s.itemArea.right, whole.bottom};
        } else {
            const int left = whole.left + (whole.right - whole.left - icon.cx) / 2;
            p.icon = RECT{left, whole.top, left + icon.cx, whole.top + icon.cy};
            p.label = RECT{whole.left, whole.top + icon.cy + kLargeLabelGap, whole.right, whole.bottom};
        }
        p.hot = i == hotItem_;
        p.pressed = p.hot && hotPressed_;
        s.items.push_back(std::move(p));
    }
    return s;
}

void CGfxOutBarCtrl::MousePress(POINT at)
{
    // One press at a time: a further press before the release is ignored and cannot change what
    // the release acts on.
    if (press_ != Press::None) return;
    if (sliding_) {
        // Hits are tested against the layout at rest, so a running slide is finished first and the
        // press meets what is then drawn.
        EndSlide();
        Changed();
    }
    const HitResult hit = HitTestBar(at);
    pressIndex_ = hit.index;
    pressDrawn_ = true;
    switch (hit.kind) {
    case kHitFolder: press_ = Press::Folder; break;
    case kHitItem:
        press_ = Press::Item;
        HotTrackItem(hit.index, true);
        break;
    // The press only marks the arrow. Scrolling happens in RepeatTick and on the release.
    case kHitUpArrow: press_ = Press::Up; break;
    case kHitDownArrow: press_ = Press::Down; break;
    default: pressDrawn_ = false; return;
    }
    Changed();
}

void CGfxOutBarCtrl::MouseMove(POINT at)
{
    const HitResult hit = HitTestBar(at);
    switch (press_) {
    case Press::None:
        // The old highlights go before the new one is set, so moving from a folder to an item
        // never leaves both lit.
        if (hit.kind != kHitFolder && hotFolder_ != -1) HotTrackFolder(-1);
        if (hit.kind != kHitItem && hotItem_ != -1) HotTrackItem(-1, false);
        if (hit.kind == kHitFolder) HotTrackFolder(hit.index);
        if (hit.kind == kHitItem) HotTrackItem(hit.index, false);
        return;
    case Press::Folder: {
        // Leaving the pressed button lifts it, and coming back presses it again; the press itself
        // lasts until the release.
        const bool over = hit.kind == kHitFolder && hit.index == pressIndex_;
        if (over != pressDrawn_) {
            pressDrawn_ = over;
            Changed();
        }
        return;
    }
    case Press::Item:
        if (hit.kind == kHitItem && hit.index == pressIndex_) {
            if (!pressDrawn_) {
                pressDrawn_ = true;
                HotTrackItem(pressIndex_, true);
            }
        } else if (hit.kind == kHitItem && pressDrawn_) {
            // Only another item takes the pressed look away. Over a gap, a folder or an arrow the
            // item stays drawn as pressed.
            pressDrawn_ = false;
            HotTrackItem(pressIndex_, false);
        }
        return;
    case Press::Up:
    case Press::Down: {
        const bool over = hit.kind == (press_ == Press::Up ? kHitUpArrow : kHitDownArrow);
        if (over != pressDrawn_) {
            pressDrawn_ = over;
            Changed();
        }
        return;
    }
    }
}

void CGfxOutBarCtrl::MouseRelease(POINT at)
{
    const Press press = press_;
    const int index = pressIndex_;
    const bool drawn = pressDrawn_;
    // The press is copied and cleared before anything is notified, so a handler that calls back
    // into the bar finds no button held.
    press_ = Press::None;
    pressIndex_ = -1;
    pressDrawn_ = false;
    const HitResult hit = HitTestBar(at);
    switch (press) {
    case Press::None: return;
    case Press::Folder:
        // The folder under the release point is chosen, which need not be the one pressed.
        if (hit.kind == kHitFolder && hit.index != selected_) {
            SelectFolder(hit.index);
            // SelectFolder has called Changed already. A release on the selected folder or
            // elsewhere goes on to the call at the end, which redraws the button raised.
            return;
        }
        break;
    case Press::Item:
        if (drawn) HotTrackItem(-1, false);
        hotPressed_ = false;
        // An item counts as clicked only when press and release fall on the same one.
        if (hit.kind == kHitItem && hit.index == index && notify) notify(kItemClicked, index);
        break;
    case Press::Down:
        // The release scrolls one item on top of those from RepeatTick: three ticks and a release
        // on the arrow move four items, if there are that many left below.
        if (hit.kind == kHitDownArrow && LastItemBelowArea()) ++firstVisible_;
        break;
    case Press::Up:
        if (hit.kind == kHitUpArrow && firstVisible_ > 0) --firstVisible_;
        break;
    }
    Changed();
}

void CGfxOutBarCtrl::RepeatTick()
{
    // Scrolling pauses while the pointer is off the held arrow, because MouseMove has then cleared
    // pressDrawn_.
    if (!pressDrawn_ || (press_ != Press::Down && press_ != Press::Up)) return;
    if (press_ == Press::Down && LastItemBelowArea()) {
        ++firstVisible_;
    } else if (press_ == Press::Up && firstVisible_ > 0) {
        --firstVisible_;
    } else {
        // Nothing left to scroll that way: the press ends here, the arrow drawn normal again,
        // and the release scrolls no further.
        press_ = Press::None;
        pressDrawn_ = false;
    }
    Changed();
}

void CGfxOutBarCtrl::MouseLeave()
{
    // During a press the state is kept, so the release can still finish it.
    if (press_ != Press::None) return;
    HotTrackFolder(-1);
    HotTrackItem(-1, false);
}

void CGfxOutBarCtrl::EnableSlide(bool on)
{
    // Turning this on promises that the front end will call SlideTick; without those calls a slide
    // would never reach its end.
    slideDriven_ = on;
    if (!on) EndSlide();
}

int CGfxOutBarCtrl::SlideLimit() const
{
    const int h = kFolderHeight, n = FolderCount();
    // The pixels the buttons travel between their two resting places. In the example of a bar 300
    // high with folders of 20, both 2 to 0 and 0 to 2 give 220. At a height of 70 the result is
    // -10, and SelectFolder starts no slide.
    if (slideTo_ < slideFrom_) {
        const int y0 = (slideTo_ + 1) * h, y1 = height_ - (n - slideFrom_ - 1) * h;
        return (y1 - y0) - (slideFrom_ - slideTo_) * h;
    }
    const int b = height_ - (n - slideTo_) * h, ys = b - (slideTo_ - slideFrom_ - 1) * h;
    return ys - (slideFrom_ + 1) * h;
}

bool CGfxOutBarCtrl::SlidingFolder(int index) const
{
    if (!sliding_) return false;
    // The buttons that change sides are those after the lower index up to and including the higher
    // one: between 0 and 2, in either direction, folders 1 and 2 move and folder 0 stays.
    return index > std::min(slideFrom_, slideTo_) && index <= std::max(slideFrom_, slideTo_);
}

// Clearing the flag is enough, since selected_ holds the new folder from the start and the layout
// at rest follows from it. Callers see to the repaint.
void CGfxOutBarCtrl::EndSlide() { sliding_ = false; }

bool CGfxOutBarCtrl::SlideTick()
{
    if (!sliding_) return false;
    slideOffset_ += kSlideStep;
    // The last tick still calls Changed, so the layout at rest gets drawn. The result tells the
    // front end whether to keep its timer running.
    if (slideOffset_ >= SlideLimit()) sliding_ = false;
    Changed();
    return sliding_;
}

bool CGfxOutBarCtrl::DropsKeys() const
{
    // A held item is left out on purpose of the test: only a press on a folder button or an arrow
    // gives true.
    return press_ == Press::Folder || press_ == Press::Up || press_ == Press::Down;
}

int CGfxOutBarCtrl::CursorAt(POINT at) const
{
    // Items and arrows give 0 just like empty space; only folder buttons ask for the hand.
    return HitTestBar(at).kind == kHitFolder ? kHandCursor : 0;
}
