#pragma once
// CGfxOutBarCtrl: the outlook-style bar of the list bar, as a model. A column of folder buttons
// (those up to the selected folder at the top, the others at the bottom), the items of the selected
// folder between them in a large- or small-icon view, scroll arrows when the items do not fit, and
// the mouse feedback (hot folder edge, framed hot icon, pressed drawing). The owner is told of a
// clicked item (code 1, item index) and of every folder selection (code 5, folder index).
// The front end paints the scene the model describes (desktop/shell/OutlookScene.h) and hands it the mouse.
#include "engine/base/tString.h"
#include "desktop/shell/OutlookScene.h"

#include <functional>
#include <memory>
#include <vector>

// An image list: pictures of one icon size, by image number.
class tOutBarImageList {
public:
    explicit tOutBarImageList(int side) : side_(side) {}
    int Side() const { return side_; }
    int Count() const { return static_cast<int>(images_.size()); }
    int Add(outlook::Picture picture);
    void RemoveLast();
    // Null for a number outside the list.
    const outlook::Picture* Image(int index) const;

private:
    int side_;
    std::vector<outlook::Picture> images_;
};

class CGfxOutBarCtrl : public outlook::Source {
public:
    // Hit kinds.
    static constexpr int kHitNothing = -1, kHitFolder = 0, kHitItem = 1, kHitUpArrow = 2, kHitDownArrow = 3;
    // Flags.
    static constexpr unsigned kSmallIcons = 0x1, kAnimate = 0x100;
    // Notification codes.
    static constexpr int kItemClicked = 1, kFolderSelected = 5;
    // Metrics.
    static constexpr int kFolderHeight = 22, kSmallLabelGap = 4, kLargeLabelGap = 3, kSmallSpacing = 10,
                         kLargeSpacing = 8, kMargin = 5, kArrowSide = 16;
    // The animation tick (a slide step pauses for half of it), the slide step in pixels and the
    // cursor shown over folder buttons.
    static constexpr int kAnimationTick = 10, kSlideStep = 20, kHandCursor = 176;

    struct HitResult {
        int kind = kHitNothing;
        int index = -1;
    };

    CGfxOutBarCtrl();
    ~CGfxOutBarCtrl() override;

    // Stores the flags and the client size (the window's creation).
    void Create(int width, int height, unsigned flags);
    unsigned Flags() const { return flags_; }

    int AppendFolder(const tString& name, DWORD data);
    int FolderCount() const { return static_cast<int>(folders_.size()); }
    tString FolderName(int index) const;
    void DeleteFolder(int index);
    void SelectFolder(int index);
    int SelectedFolder() const { return selected_; }
    int InsertFolderItem(int folder, int position, const tString& name, int image, DWORD data);
    int FolderItemCount(int folder) const;
    tString ItemName(int folder, int index) const;
    int ItemImage(int folder, int index) const;
    int SelectedItemCount() const;
    bool IsValidItem(int index) const { return index >= 0 && index < SelectedItemCount(); }
    DWORD ItemDataAt(int index) const;

    // kind 1 small, 2 large; answers the list set before (none for another kind).
    tOutBarImageList* AttachImageList(tOutBarImageList* list, int kind);
    tOutBarImageList* ImageListOf(int kind) const;
    tOutBarImageList* FolderImageList(int folder, bool small) const;

    bool UsesSmallIcons() const { return (flags_ & kSmallIcons) != 0; }
    void ShowSmallIcons(bool on);
    int FirstVisibleItem() const { return firstVisible_; }

    // Layout (client coordinates).
    bool FolderRect(int index, RECT& rect) const;
    RECT ItemArea() const;
    RECT ItemRect(int folder, int index) const;
    RECT ItemIconRect(int folder, int index) const;
    RECT ItemLabelRect(int folder, int index) const;
    // first and last visible item of a folder (last = first - 1 when none).
    void VisibleItemRange(int folder, int& first, int& last) const;
    HitResult HitTestBar(POINT at) const;

    // Feedback.
    int HotFolder() const { return hotFolder_; }
    int HotItem() const { return hotItem_; }
    bool HotItemPressed() const { return hotPressed_; }
    void HotTrackFolder(int index);
    void HotTrackItem(int index, bool pressed);

    // The owner's notification (code, parameter).
    std::function<void(int code, int param)> notify;

    // outlook::Source
    void SetClientSize(int width, int height) override;
    void SetTextMeasure(outlook::TextMeasure measure) override { measure_ = std::move(measure); }
    outlook::Scene Describe() const override;
    void MousePress(POINT at) override;
    void MouseMove(POINT at) override;
    void MouseRelease(POINT at) override;
    void MouseLeave() override;
    void RepeatTick() override;
    void EnableSlide(bool on) override;
    bool SlideTick() override;
    int SlidePause() const override { return kAnimationTick / 2; }
    int CursorAt(POINT at) const override;
    bool DropsKeys() const override;
    bool Sliding() const override { return sliding_; }

private:
    struct CBarItem {
        int image = -1;
        tString name;
        DWORD data = 0;
    };
    struct CBarFolder {
        tString name;
        DWORD data = 0;
        tOutBarImageList* large = nullptr;
        tOutBarImageList* small = nullptr;
        std::vector<CBarItem> items;
    };
    enum class Press { None, Folder, Item, Up, Down };

    SIZE IconSize(int folder, int index) const;
    SIZE LabelSize(int folder, int index) const;
    SIZE WholeSize(int folder, int index) const;
    int Spacing() const { return UsesSmallIcons() ? kSmallSpacing : kLargeSpacing; }
    int RunningTop(int folder, int index) const;
    int ScrollOffset(int folder) const;
    void ArrowRects(RECT& up, RECT& down) const;
    void ArrowsShown(bool& up, bool& down) const;
    bool LastItemBelowArea() const;
    void Changed() const;
    // The slide: the buttons between the two folders move by slideOffset_ pixels; the limit is
    // the offset at which they reach their new side.
    int SlideLimit() const;
    bool SlidingFolder(int index) const;
    void EndSlide();

    int width_ = 0, height_ = 0;
    unsigned flags_ = 0;
    std::vector<std::unique_ptr<CBarFolder>> folders_;
    int selected_ = 0;
    int firstVisible_ = 0;
    int hotFolder_ = -1;
    int hotItem_ = -1;
    bool hotPressed_ = false;
    tOutBarImageList* small_ = nullptr;
    tOutBarImageList* large_ = nullptr;
    outlook::TextMeasure measure_;

    Press press_ = Press::None;
    int pressIndex_ = -1;
    bool pressDrawn_ = false;  // folder or item drawn pressed / arrow held

    bool slideDriven_ = false;
    bool sliding_ = false;
    int slideFrom_ = 0, slideTo_ = 0, slideOffset_ = 0;
};
