// List views and image lists: sorting by caption, the selection and focus, deferred change
// notices, and pictures kept by index.
#include "platform/vcl/ListViews.h"

#include <gtest/gtest.h>

namespace {

// Keeps each change mask in the order it arrives, so a test can tell how many notices came as well
// as which flags each one carried.
class Recorder : public TControlObserver {
public:
    void ControlChanged(TControl&, unsigned changes) override { all.push_back(changes); }
    void ControlDestroyed(TControl&) override {}
    std::vector<unsigned> all;
};

// Reads the captions through Item(i), so the result shows the present order of the items and not
// the order they were added in.
std::vector<std::string> Captions(const TListView& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Item(i)->Caption());
    return out;
}

TEST(ListView, SortsByCaptionOnlyWhenAsked)
{
    TListView list(nullptr);
    for (const char* c : {"kb", "TR", "Fh", "ab"})
        list.Add()->SetCaption(c);
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"kb", "TR", "Fh", "ab"}));
    // Setting the sort type sorts the items already there. Case is ignored: plain byte order would
    // give Fh, TR, ab, kb.
    list.SetSortType(stText);
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"ab", "Fh", "kb", "TR"}));
    // A renamed item keeps its place until the list sorts again.
    list.Item(0)->SetCaption("zz");
    EXPECT_EQ(list.Item(0)->Caption(), "zz");
    list.AlphaSort();
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"Fh", "kb", "TR", "zz"}));
    // The index follows the sort: this item was renamed at place 0 and now answers 3.
    EXPECT_EQ(list.Item(3)->Index(), 3);
}

TEST(ListView, SelectionFocusAndTheUsersChoice)
{
    TListView list(nullptr);
    for (int i = 0; i < 4; ++i)
        list.Add()->SetCaption(std::to_string(i));
    int changes = 0;
    list.OnChange = [&](TObject*, TListItem*) { ++changes; };
    EXPECT_EQ(list.Selected(), nullptr);
    // Selecting from the program does not clear the earlier selection, even with MultiSelect off,
    // so two items end up selected.
    list.Item(2)->SetSelected(true);
    list.Item(3)->SetSelected(true);
    EXPECT_EQ(list.SelCount(), 2);
    // With several items selected, Selected() answers the one with the lowest index.
    EXPECT_EQ(list.Selected(), list.Item(2));
    EXPECT_EQ(changes, 0) << "changes made by the program are not the user's";

    // Without MultiSelect the user's choice keeps its first item only.
    list.UserSetSelection({true, true, false, false});
    EXPECT_EQ(list.SelCount(), 1);
    EXPECT_TRUE(list.Item(0)->Selected());
    EXPECT_EQ(changes, 1);
    // A vector shorter than the list leaves the remaining items unselected. Item 0 was already the
    // whole selection, so nothing changes.
    list.UserSetSelection({true});
    EXPECT_EQ(changes, 1) << "no change, no event";
    list.MultiSelect = true;
    // Item 0 loses its selection while 1 and 2 gain theirs, yet the handler is called once for the
    // whole choice, not once per item.
    list.UserSetSelection({false, true, true});
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_EQ(changes, 2);

    list.UserFocus(1);
    EXPECT_TRUE(list.Item(1)->Focused());
    TListItem* focused = list.Item(1);
    list.Delete(focused);
    // Deleting the focused item leaves the list without a focus; it does not pass to a neighbour.
    EXPECT_EQ(list.ItemFocused(), nullptr);
    EXPECT_EQ(list.Count(), 3);
    list.ClearSelection();
    EXPECT_EQ(list.SelCount(), 0);
}

TEST(ListView, ChangesBetweenBeginAndEndUpdateAreToldOnce)
{
    TListView list(nullptr);
    Recorder recorder;
    list.SetObserver(&recorder);
    list.BeginUpdate();
    for (int i = 0; i < 50; ++i)
        list.Add()->SetCaption(std::to_string(i));
    list.SetViewStyle(vsReport);
    EXPECT_TRUE(recorder.all.empty());
    list.EndUpdate();
    ASSERT_EQ(recorder.all.size(), 1u);
    // The single notice carries the flags of all that happened in between. The mask lets other
    // bits be set too.
    EXPECT_EQ(recorder.all[0] & (chItems | chState), unsigned(chItems | chState));
    list.SetViewStyle(vsReport);
    EXPECT_EQ(recorder.all.size(), 1u) << "the same style is no change";
    // The recorder is declared after the list and so is destroyed before it; the list has to let
    // go of it first.
    list.SetObserver(nullptr);
}

TEST(ListView, CaptionsEditedInPlace)
{
    TListView list(nullptr);
    TListItem* a = list.Add();
    a->SetCaption("CURB");
    TListItem* b = list.Add();
    b->SetCaption("FENCE");
    std::vector<std::string> log;
    list.OnEditing = [&](TObject*, TListItem& item, bool& allow) { allow = item.Caption() != "FENCE"; };
    list.OnEdited = [&](TObject*, TListItem& item, std::string& text) {
        // The item still has its old caption here, because the handler runs before the new text is
        // stored. That is why the log can show both, as in CURB>KERB.
        log.push_back(item.Caption() + ">" + text);
        if (text == "bad")
            text = item.Caption();
    };
    list.OnCancelEdit = [&](TObject*, TListItem& item) { log.push_back("cancel " + item.Caption()); };

    // The handler refuses one item; a read-only list edits nothing.
    EXPECT_FALSE(b->EditCaption());
    EXPECT_FALSE(list.IsEditing());
    list.ReadOnly = true;
    EXPECT_FALSE(a->EditCaption());
    list.ReadOnly = false;

    // The caption becomes what the handler leaves.
    ASSERT_TRUE(a->EditCaption());
    EXPECT_EQ(list.ItemEditing(), a);
    list.UserEdited("KERB");
    EXPECT_EQ(a->Caption(), "KERB");
    EXPECT_FALSE(list.IsEditing());
    ASSERT_TRUE(a->EditCaption());
    list.UserEdited("bad");
    EXPECT_EQ(a->Caption(), "KERB");

    // Escape keeps the caption; so does deleting the item being edited, which ends the edit.
    ASSERT_TRUE(a->EditCaption());
    list.UserCancelledEdit();
    EXPECT_EQ(a->Caption(), "KERB");
    ASSERT_TRUE(a->EditCaption());
    // Deleting the item raises OnCancelEdit while its caption can still be read, which gives the
    // second "cancel KERB".
    list.Delete(a);
    EXPECT_FALSE(list.IsEditing());
    // With no edit under way the text is dropped and OnEdited is not called, so the log gains no
    // entry.
    list.UserEdited("late");
    EXPECT_EQ(log, (std::vector<std::string>{"CURB>KERB", "KERB>bad", "cancel KERB", "cancel KERB"}));
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"FENCE"}));
}

TEST(ListView, ItemAtAPointComesFromTheFrontEnd)
{
    TListView list(nullptr);
    list.Add()->SetCaption("one");
    list.Add()->SetCaption("two");
    EXPECT_EQ(list.GetItemAt(5, 5), nullptr);
    // Rows are 20 high below a heading row: y = 5 gives -1, 25 gives 0, 45 gives 1, and 65 gives
    // 2, which is past the two items. Both out-of-range answers become null.
    list.ItemAtPoint = [](int, int y) { return y / 20 - 1; };
    EXPECT_EQ(list.GetItemAt(5, 5), nullptr);
    EXPECT_EQ(list.GetItemAt(5, 25), list.Item(0));
    EXPECT_EQ(list.GetItemAt(5, 45), list.Item(1));
    EXPECT_EQ(list.GetItemAt(5, 65), nullptr);
}

TEST(ImageList, PicturesByIndexCutOrPaddedToTheListsSize)
{
    TImageList images(nullptr, 4, 4);
    TBitmap big;
    big.SetSize(8, 8);
    big.Canvas().Brush.Color = clBlue;
    big.Canvas().FillRect(Rect(0, 0, 8, 8));
    TBitmap small;
    small.SetSize(2, 2);
    small.Canvas().Brush.Color = clRed;
    small.Canvas().FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(images.Add(big), 0);
    EXPECT_EQ(images.Add(small), 1);
    // The 8 by 8 picture is cut to 4 by 4, hence 16 pixels, and blue reads as 0x0000FF because
    // pixels come with red in the high byte.
    EXPECT_EQ(images.Pixels(0), std::vector<std::uint32_t>(16, 0x0000FFu));
    const auto& padded = images.Pixels(1);
    EXPECT_EQ(padded[0], 0xFF0000u);
    // Column 3 lies outside the 2 by 2 picture, so it shows the white padding.
    EXPECT_EQ(padded[3], 0xFFFFFFu);
    const unsigned generation = images.Generation();
    images.Replace(0, small);
    EXPECT_EQ(images.Pixels(0), padded);
    // The generation grows with a replacement, so a holder of older pictures can notice that they
    // are out of date.
    EXPECT_GT(images.Generation(), generation);
    EXPECT_THROW(images.Replace(2, small), EInvalidOperation);
    EXPECT_THROW(images.Pixels(-1), EInvalidOperation);
    images.Clear();
    EXPECT_EQ(images.Count(), 0);
}

} // namespace
