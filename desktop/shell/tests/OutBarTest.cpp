// The outlook-style bar: layout, hit tests, folder and item presses, scrolling.
#include "desktop/shell/CGfxOutBarCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Labels 8 pixels a character on 10-pixel lines, wrapped at the width.
SIZE outbarTestMeasure(const std::string& text, int wrap)
{
    const int w = static_cast<int>(text.size()) * 8;
    if (wrap <= 0 || w <= wrap) return SIZE{w, 10};
    return SIZE{wrap, 10 * ((w + wrap - 1) / wrap)};
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class OutBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.Create(120, 300, CGfxOutBarCtrl::kAnimate);
        bar.SetTextMeasure(outbarTestMeasure);
        bar.AttachImageList(&small, 1);
        bar.AttachImageList(&large, 2);
        small.Add({});
        large.Add({});
        bar.notify = [this](int code, int param) { notes.emplace_back(code, param); };
        for (const char* name : {"A", "B", "C"}) bar.AppendFolder(name, 0);
        for (int i = 0; i < 10; ++i) bar.InsertFolderItem(0, -1, ("Item" + std::to_string(i)).c_str(), 0, 100 + i);
        bar.InsertFolderItem(1, -1, "Only", 0, 7);
    }
    CGfxOutBarCtrl bar;
    tOutBarImageList small{16}, large{32};
    std::vector<std::pair<int, int>> notes;
};

TEST_F(OutBarTest, LayoutAndHitTests)
{
    // Folder 0 selected: its button at the top, B and C at the bottom.
    RECT r{};
    ASSERT_TRUE(bar.FolderRect(0, r));
    EXPECT_EQ(r.top, -1);
    EXPECT_EQ(r.bottom, 21);
    ASSERT_TRUE(bar.FolderRect(2, r));
    EXPECT_EQ(r.top, 278);
    EXPECT_EQ(r.bottom, 300);
    EXPECT_FALSE(bar.FolderRect(3, r));
    const RECT area = bar.ItemArea();
    EXPECT_EQ(area.top, 21);
    EXPECT_EQ(area.bottom, 256);

    // Large view: item 0 is 32 + 10 + 3 + 8 pixels high, its icon centred.
    const RECT icon = bar.ItemIconRect(0, 0);
    EXPECT_EQ(icon.left, 44);
    EXPECT_EQ(icon.top, 21 + 8 - 3);
    EXPECT_EQ(icon.bottom - icon.top, 33);  // one pixel taller than the icon
    EXPECT_EQ(bar.ItemRect(0, 1).top - bar.ItemRect(0, 0).top, 53 + 8);

    struct Case {
        POINT at;
        int kind;
        int index;
    };
    RECT label = bar.ItemLabelRect(0, 1);
    RECT folderC{};
    bar.FolderRect(2, folderC);
    const Case cases[] = {
        {Centre(icon), CGfxOutBarCtrl::kHitItem, 0},
        {POINT{Centre(label).x, label.top - 2}, CGfxOutBarCtrl::kHitItem, 1},  // the gap above the label
        {POINT{2, Centre(icon).y}, CGfxOutBarCtrl::kHitNothing, -1},          // beside the icon
        {POINT{60, 10}, CGfxOutBarCtrl::kHitFolder, 0},
        {Centre(folderC), CGfxOutBarCtrl::kHitFolder, 2},
    };
    for (const Case& c : cases) {
        const CGfxOutBarCtrl::HitResult hit = bar.HitTestBar(c.at);
        EXPECT_EQ(hit.kind, c.kind) << c.at.x << "," << c.at.y;
        if (c.kind >= 0) {
            EXPECT_EQ(hit.index, c.index) << c.at.x << "," << c.at.y;
        }
    }

    // Small view: the whole item rectangle is the target; switching resets the scroll position.
    bar.ShowSmallIcons(true);
    const RECT whole = bar.ItemRect(0, 2);
    EXPECT_EQ(bar.HitTestBar(POINT{whole.right - 1, whole.top}).index, 2);
    EXPECT_EQ(bar.HitTestBar(POINT{whole.right + 1, whole.top}).kind, CGfxOutBarCtrl::kHitNothing);
}

TEST_F(OutBarTest, ArrowsScrollUntilTheLastItemIsInside)
{
    outlook::Scene s = bar.Describe();
    EXPECT_FALSE(s.upArrow);
    ASSERT_TRUE(s.downArrow);
    // A click on the down arrow scrolls by one on release; the up arrow then shows.
    bar.MousePress(Centre(s.downRect));
    EXPECT_TRUE(bar.Describe().downHeld);
    bar.MouseRelease(Centre(s.downRect));
    EXPECT_EQ(bar.FirstVisibleItem(), 1);
    EXPECT_TRUE(bar.Describe().upArrow);
    // Holding scrolls on every tick until the last item's bottom is inside the item area; then
    // the press ends, the arrow no longer held, and the release scrolls no further.
    bar.MousePress(Centre(s.downRect));
    for (int i = 0; i < 20; ++i) bar.RepeatTick();
    EXPECT_FALSE(bar.Describe().downHeld);
    const int reached = bar.FirstVisibleItem();
    bar.MouseRelease(Centre(s.downRect));
    EXPECT_EQ(bar.FirstVisibleItem(), reached);
    const int last = bar.FirstVisibleItem();
    EXPECT_LE(bar.ItemRect(0, 9).bottom, bar.ItemArea().bottom);
    EXPECT_GT(bar.ItemRect(0, 9).bottom + 61, bar.ItemArea().bottom);
    EXPECT_FALSE(bar.Describe().downArrow);
    EXPECT_GT(last, 1);
    // The up arrow scrolls back; a folder with one item shows no arrow at all.
    s = bar.Describe();
    bar.MousePress(Centre(s.upRect));
    bar.MouseRelease(Centre(s.upRect));
    EXPECT_EQ(bar.FirstVisibleItem(), last - 1);
    bar.SelectFolder(1);
    EXPECT_EQ(bar.FirstVisibleItem(), 0);
    s = bar.Describe();
    EXPECT_FALSE(s.upArrow || s.downArrow);
}

TEST_F(OutBarTest, PressesNotifyOnlyOnTheSameTarget)
{
    RECT b{}, c{};
    bar.FolderRect(1, b);
    bar.FolderRect(2, c);
    // Pressed on B, released over C: the folder under the release point is selected.
    bar.MousePress(Centre(b));
    EXPECT_TRUE(bar.Describe().folders[1].pressed);
    bar.MouseMove(Centre(c));
    EXPECT_FALSE(bar.Describe().folders[1].pressed);
    bar.MouseRelease(Centre(c));
    EXPECT_EQ(bar.SelectedFolder(), 2);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::make_pair(5, 2));
    // Released over the selected folder's own button: nothing changes.
    RECT own{};
    bar.FolderRect(2, own);
    bar.MousePress(Centre(own));
    bar.MouseRelease(Centre(own));
    EXPECT_EQ(notes.size(), 1u);
    // Selecting the selected folder again notifies and resets the scroll position.
    bar.SelectFolder(2);
    EXPECT_EQ(notes.size(), 2u);

    bar.SelectFolder(0);
    notes.clear();
    const RECT i0 = bar.ItemIconRect(0, 0), i1 = bar.ItemIconRect(0, 1);
    // Released over another item: no notification; over the same item: code 1 with its index.
    bar.MousePress(Centre(i0));
    EXPECT_TRUE(bar.HotItemPressed());
    bar.MouseMove(Centre(i1));
    EXPECT_FALSE(bar.HotItemPressed());
    bar.MouseRelease(Centre(i1));
    EXPECT_TRUE(notes.empty());
    bar.MousePress(Centre(i1));
    bar.MouseRelease(Centre(i1));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::make_pair(1, 1));
    EXPECT_EQ(bar.ItemDataAt(1), 101u);
    EXPECT_EQ(bar.ItemDataAt(99), 0u);

    // Hover feedback, removed when the mouse leaves.
    bar.MouseMove(Centre(b));
    EXPECT_EQ(bar.HotFolder(), 1);
    bar.MouseMove(Centre(i0));
    EXPECT_EQ(bar.HotFolder(), -1);
    EXPECT_EQ(bar.HotItem(), 0);
    bar.MouseLeave();
    EXPECT_EQ(bar.HotItem(), -1);
}

TEST_F(OutBarTest, FolderDeletionAndItemInsertion)
{
    struct Case {
        int selected;
        int deleted;
        int after;
    };
    const Case cases[] = {{2, 1, 0}, {2, 0, 0}, {0, 2, 0}, {1, 2, 1}, {1, 1, 0}};
    for (const Case& c : cases) {
        CGfxOutBarCtrl b;
        b.Create(100, 200, 0);
        for (const char* name : {"A", "B", "C"}) b.AppendFolder(name, 0);
        b.SelectFolder(c.selected);
        b.DeleteFolder(c.deleted);
        EXPECT_EQ(b.SelectedFolder(), c.after) << c.selected << " " << c.deleted;
        EXPECT_EQ(b.FolderCount(), 2);
    }
    CGfxOutBarCtrl b;
    b.Create(100, 200, 0);
    b.AppendFolder("A", 0);
    b.InsertFolderItem(0, -1, "x", 0, 0);
    EXPECT_EQ(b.InsertFolderItem(0, 5, "y", 0, 0), 1);
    EXPECT_EQ(b.InsertFolderItem(0, -3, "z", 0, 0), 2);
    EXPECT_EQ(b.InsertFolderItem(0, 0, "w", 0, 0), 0);
    EXPECT_STREQ(b.ItemName(0, 0), "w");
    EXPECT_STREQ(b.ItemName(0, 3), "z");
    // With no folders the whole client is the item area.
    CGfxOutBarCtrl empty;
    empty.Create(100, 200, 0);
    EXPECT_EQ(empty.ItemArea().top, 0);
    EXPECT_EQ(empty.Describe().folders.size(), 0u);
}

TEST_F(OutBarTest, AFolderChangeSlidesTheButtonsInTwentyPixelSteps)
{
    // Without a front end that drives the steps the change is immediate.
    bar.SelectFolder(2);
    EXPECT_FALSE(bar.Sliding());
    bar.SelectFolder(0);
    notes.clear();

    bar.EnableSlide(true);
    bar.MouseMove(Centre(bar.Describe().folders[1].rect));
    ASSERT_EQ(bar.HotFolder(), 1);
    // Down the bar (0 to 2): buttons 1 and 2 move up from the bottom, 20 pixels a step.
    bar.SelectFolder(2);
    ASSERT_TRUE(bar.Sliding());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::make_pair(5, 2));
    EXPECT_EQ(bar.SlidePause(), 5);
    const int h = CGfxOutBarCtrl::kFolderHeight;
    EXPECT_EQ(bar.Describe().folders[1].rect.top, 300 - 2 * h);
    EXPECT_EQ(bar.Describe().folders[0].rect.top, -1);
    // No hover feedback while the buttons slide.
    bar.HotTrackFolder(-1);
    EXPECT_EQ(bar.HotFolder(), 1);
    int steps = 0;
    while (bar.SlideTick()) {
        ++steps;
        const outlook::Scene s = bar.Describe();
        EXPECT_EQ(s.folders[1].rect.top, 300 - 2 * h - 20 * steps);
        EXPECT_EQ(s.folders[2].rect.top - s.folders[1].rect.top, h);
        EXPECT_TRUE(s.sliding);
    }
    // The band from 278 - 22 = 256 travels to 22: (256 - 22) / 20 rounded up.
    EXPECT_EQ(steps + 1, (256 - 22 + 19) / 20);
    EXPECT_FALSE(bar.Sliding());
    RECT r{};
    bar.FolderRect(1, r);
    EXPECT_EQ(bar.Describe().folders[1].rect.top, r.top);

    // Up the bar (2 to 0): buttons 1 and 2 move down; the old item area below them is covered.
    bar.SelectFolder(0);
    ASSERT_TRUE(bar.Sliding());
    bar.SlideTick();
    const outlook::Scene s = bar.Describe();
    EXPECT_EQ(s.folders[1].rect.top, -1 + h + 20);
    EXPECT_EQ(s.slideCover.top, h + 20 + 2 * h);
    EXPECT_EQ(s.slideCover.bottom, 300);
    // A press ends the slide at once; the same folder again does not slide.
    bar.MousePress(POINT{1, 1});
    EXPECT_FALSE(bar.Sliding());
    bar.MouseRelease(POINT{1, 1});
    bar.SelectFolder(0);
    EXPECT_FALSE(bar.Sliding());
    // Without the animation flag there is no slide.
    CGfxOutBarCtrl still;
    still.Create(100, 200, 0);
    still.EnableSlide(true);
    for (const char* name : {"A", "B"}) still.AppendFolder(name, 0);
    still.SelectFolder(1);
    EXPECT_FALSE(still.Sliding());
}

TEST_F(OutBarTest, TheHandCursorShowsOverFolderButtonsOnly)
{
    RECT b{};
    bar.FolderRect(1, b);
    EXPECT_EQ(bar.CursorAt(Centre(b)), 176);
    EXPECT_EQ(bar.CursorAt(Centre(bar.ItemIconRect(0, 0))), 0);
    EXPECT_EQ(bar.CursorAt(POINT{5, 150}), 0);
}

} // namespace
