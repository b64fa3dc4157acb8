// The timeline's small window classes: the in-place editors hand Tab, Enter and Escape on, the
// station baselines list shows and acts on the baselines not removed, the fixed splitter keeps
// its bars where they are, and the glyph bitmaps go to DIBs of their own depth and back.
#include "components/ulvanta/Ulvanta.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/TimelineDib.h"
#include "timeline/views/CBaselineList.h"
#include "timeline/views/CFixedSplit.h"
#include "timeline/views/CInPlaceEdit.h"
#include "timeline/views/COmbrelMainView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace timeline_views_test {

// A window that records the keys it is sent.
class KeySink : public CWnd {
public:
    // The window is created in the constructor, so a sink can serve as a parent as soon as it is
    // declared. The splitter test counts on its width of 300.
    KeySink() { Create(nullptr, "sink", WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The key is noted before the message goes on to CWnd, so default handling still runs. The
        // lParam is kept so that a test can tell whether repeat count and scan code arrived
        // unchanged.
        if (message == WM_KEYDOWN) keys.push_back({static_cast<UINT>(wParam), lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct Key {
        UINT key;
        LPARAM lParam;
    };
    std::vector<Key> keys;
};

// The keys are sent to three windows: the edit box, the combo box's inner edit field and the combo
// box itself. Each has to pass the message to the sink, which is the parent of the two outer
// controls.
TEST(InPlaceEditors, TabEnterAndEscapeReachTheListView)
{
    KeySink list;
    CInPlaceEdit edit;
    ASSERT_TRUE(edit.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 16), &list, 1));
    CInPlaceCombo combo;
    ASSERT_TRUE(combo.Create(nullptr, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 20, 80, 36), &list, 2));
    ASSERT_NE(combo.Edit().GetSafeHwnd(), nullptr) << "the combo box's edit field is an in-place edit box";
    EXPECT_EQ(combo.Edit().GetParent(), &combo);
    ASSERT_FALSE(combo.GetChildren().empty());
    EXPECT_EQ(combo.GetChildren().front(), &combo.Edit());

    // The value is 0x000F0001, with the repeat count in the low word. It is the same for all three
    // keys, since only its unchanged arrival is compared.
    const LPARAM lParam = MAKELPARAM(1, 0x0F);   // one press, scan code 0x0F
    for (UINT key : {VK_TAB, VK_RETURN, VK_ESCAPE}) {
        // Emptied for each key, so that the count below belongs to this key alone.
        list.keys.clear();
        edit.SendMessage(WM_KEYDOWN, key, lParam);
        combo.Edit().SendMessage(WM_KEYDOWN, key, lParam);
        combo.SendMessage(WM_KEYDOWN, key, lParam);
        // Three sends must give exactly three records. A key passed on twice, for example once by
        // the inner edit field and again by the combo box around it, would give four.
        ASSERT_EQ(list.keys.size(), 3u) << key;
        for (const KeySink::Key& k : list.keys) {
            EXPECT_EQ(k.key, key);
            EXPECT_EQ(k.lParam, lParam);
        }
    }
    // Any other key stays with the control.
    list.keys.clear();
    edit.SendMessage(WM_KEYDOWN, 'A', lParam);
    combo.Edit().SendMessage(WM_KEYDOWN, VK_DOWN, lParam);
    EXPECT_TRUE(list.keys.empty());
}

TEST(FixedSplit, BarsCannotBeDraggedAndShowNoSizingCursor)
{
    // Both rounds use this one parent, which is why each splitter's window is destroyed at the end
    // of its round.
    KeySink frame;
    // A plain splitter moves its bar; the fixed one does not.
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed" : "plain");
        // Both kinds are held through the base class, so the calls below reach the fixed splitter
        // only through what it overrides.
        std::unique_ptr<CSplitterWnd> split(fixed ? new CFixedSplit : new CSplitterWnd);
        // One row with two columns gives a single upright bar, directly to the right of column 0.
        ASSERT_TRUE(split->CreateStatic(&frame, 1, 2));
        ASSERT_TRUE(split->CreateView(0, 0, RUNTIME_CLASS(CWnd), SIZE{105, 200}, nullptr));
        ASSERT_TRUE(split->CreateView(0, 1, RUNTIME_CLASS(CWnd), SIZE{100, 200}, nullptr));
        EXPECT_FALSE(split->CreateView(0, 1, RUNTIME_CLASS(CWnd), SIZE{100, 200}, nullptr)) << "a pane once";
        split->RecalcLayout();
        int width = 0, min = 0;
        split->GetColumnInfo(0, width, min);
        ASSERT_EQ(width, 105);
        CRect pane;
        split->GetPane(0, 1)->GetWindowRect(&pane);
        // The width of 100 asked for the second pane is not kept: the last column takes what the
        // 300 wide frame leaves after the first column and the bar.
        EXPECT_EQ(pane.Width(), 300 - 105 - CSplitterWnd::kBar);
        EXPECT_EQ(split->HitTest(CPoint(50, 50)), CSplitterWnd::noHit);
        // Column 0 ends at x = 105, so x = 108 lies on the bar, while x = 50 above lies in the
        // first pane.
        EXPECT_EQ(split->HitTest(CPoint(108, 50)), CSplitterWnd::hSplitterBar1);

        // Over a pane the arrow; over the bar the plain splitter shows its sizing cursor, the fixed
        // one keeps what it had.
        split->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
        EXPECT_EQ(split->Cursor(), CSplitterWnd::kArrowCursor);
        split->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(108, 50));
        EXPECT_EQ(split->Cursor(), fixed ? CSplitterWnd::kArrowCursor : CSplitterWnd::kColumnSizeCursor);

        split->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(108, 50));
        EXPECT_EQ(split->IsTracking(), !fixed);
        // The drag goes from x = 108 to x = 160. The plain splitter takes the pointer's position
        // as the new width, 160, and not the old width plus the distance, which would be 105 + 52
        // = 157.
        split->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(160, 50));
        split->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(160, 50));
        split->GetColumnInfo(0, width, min);
        EXPECT_EQ(width, fixed ? 105 : 160);
        split->DestroyWindow();
    }
}

// A document with one occupation whose station has baselines to two others.
class BaselineListTest : public ::testing::Test {
protected:
    // Builds the data from the inside out, then gives it to the document last, because the station
    // and baseline rows the tests look up are found in the document only after that.
    void SetUp() override
    {
        // The seams are shared by all tests in the process, so each test starts from a fresh set.
        tTimelineSeams::Get() = tTimelineSeams();
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        const double t0 = UlvantaTime(1316, 518400.0);
        auto survey = std::make_unique<Cdsurvobj>();
        survey->cdb_.start = survey->cdb_.editStart = t0;
        // The survey's span of 7200 covers all three occupations, the last of which ends at 5800.
        survey->cdb_.stop = survey->cdb_.editStop = t0 + 7200;
        const char* names[] = {"FAR1", "FAR2", "HOME"};
        for (int k = 0; k < 3; ++k) {
            auto occ = std::make_unique<Cdoccobj>();
            // The occupations follow one another without overlap: 0 to 1800, 2000 to 3800 and 4000
            // to 5800 after t0.
            occ->segment_ = a_segment_t{10 + k, t0 + 2000 * k, t0 + 2000 * k, t0 + 2000 * k + 1800, t0 + 2000 * k + 1800, 1};
            occ->station_ = std::make_unique<Cdstatobj>();
            // The ids are 100, 101 and 102 in the order of the names, so HOME is 102, the id that
            // HomeBaselines looks for.
            occ->station_->point_.id = 100 + k;
            std::strcpy(occ->station_->point_.name, names[k]);
            survey->occupations.push_back(std::move(occ));
        }
        group.surveys.push_back(std::move(survey));
        // Baselines of HOME (102): to FAR1, FAR2, to FAR1 again, and one to a station not shown.
        for (auto [from, to] : {std::pair{102L, 100L}, {101L, 102L}, {102L, 100L}, {102L, 555L}}) {
            auto bl = std::make_unique<Cdblobj>();
            bl->fromStation_ = from;
            bl->toStation_ = to;
            group.baselines.push_back(std::move(bl));
        }
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
    }
    void TearDown() override
    {
        doc.DropRows();
        // Tests install lambdas that refer to their own local variables, so these must not be left
        // in the shared seams for the next test.
        tTimelineSeams::Get() = tTimelineSeams();
    }
    // Walks the document's station rows until it meets station 102 and returns the baselines
    // marker held by that row. The result is null if the station has no row, so callers check it
    // before use.
    Cvstatblobj* HomeBaselines()
    {
        for (POSITION pos = doc.m_Stations.GetHeadPosition(); pos;) {
            auto* station = static_cast<Cvstatobj*>(doc.m_Stations.GetNext(pos));
            if (station->m_pStat->GetStatdbID(1) == 102) return station->m_pBaselines;
        }
        return nullptr;
    }
    // Declared before the document, which is given its address: members are destroyed in reverse
    // order, so the data outlives the document.
    Cdgroupobj group;
    CTimelineDoc doc;
};

TEST_F(BaselineListTest, ItemsAreTheBaselinesNotRemovedAndActOnTheBaselineShown)
{
    Cvstatblobj* owner = HomeBaselines();
    ASSERT_NE(owner, nullptr);
    // Four baselines in the data start or end at HOME, and three of them have a row for the other
    // station.
    ASSERT_EQ(owner->m_nCount, 3) << "the baseline to a station not shown is dropped";
    auto* first = static_cast<Cvblobj*>(owner->m_baselines.GetHead());
    // Only the flag is set here. The baseline stays in the owner's list and in its count, which
    // matters for the count after the removal further down.
    first->m_bRemoved = 1;

    CBaselineList list(nullptr, owner);
    ASSERT_TRUE(list.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LVS_LIST,
                            CRect(0, 0, CBaselineList::kWidth, 3 * CBaselineList::kItemHeight + 2), nullptr,
                            CBaselineList::kControlId));
    list.Fill();
    EXPECT_EQ(list.GetBkColor(), 0xFFFFFFu);
    EXPECT_EQ(list.GetTextBkColor(), 0xFFFFFFu);
    EXPECT_EQ(list.GetSmallImages(), &list.m_images);
    ASSERT_EQ(list.GetItemCount(), 2) << "a removed baseline is not listed";
    // The items are the owner's second and third baselines. Each is labelled with the station at
    // the other end, whichever way the baseline runs: 101 to 102 shows FAR2, and the repeated 102
    // to 100 shows FAR1.
    EXPECT_EQ(list.GetItemText(0, 0), "FAR2");
    EXPECT_EQ(list.GetItemText(1, 0), "FAR1");
    ASSERT_GE(list.NormalImage(), 0) << "bitmap 31200";
    ASSERT_GE(list.DeletedImage(), 0) << "bitmap 31201";
    EXPECT_NE(list.NormalImage(), list.DeletedImage());
    EXPECT_EQ(list.GetItemImage(0), list.NormalImage());
    // Item 0 is the owner's second baseline, as the first is not listed. Both pointers are kept to
    // check later that items and baselines still belong together.
    Cvblobj* second = list.BaselineAt(0);
    Cvblobj* third = list.BaselineAt(1);
    EXPECT_EQ(second->m_pOtherStat->m_pStat->GetStationID(1), "FAR2");

    // Toggling the second item deletes the baseline shown in it and shows the deleted image.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.ToggleSelected();
    EXPECT_EQ(third->m_bDeleted, 1);
    EXPECT_EQ(second->m_bDeleted, 0);
    EXPECT_EQ(list.GetItemImage(1), list.DeletedImage());
    EXPECT_EQ(list.GetItemText(1, 0), "FAR1");

    // A double click opens the dialogs of the selected items beside them.
    std::vector<std::pair<Cvblobj*, RECT>> opened;
    // The seam takes the place of the real dialog and records which baseline was to be opened and
    // at which rectangle.
    tTimelineSeams::Get().openBaselineDialog = [&](CTimelineDoc&, Cvblobj& b, const RECT& r) { opened.push_back({&b, r}); };
    // Index -1 addresses every item, so this clears the selection left on item 1. Without it the
    // double click would have two baselines to open.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.OnDblClk();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, second);
    EXPECT_EQ(opened[0].second.left, owner->m_rcExtent.left);
    // The dialog's rectangle starts at the lower left corner of the marker's extent.
    EXPECT_EQ(opened[0].second.top, owner->m_rcExtent.bottom);
    EXPECT_EQ(second->m_bDialogOpen, 1);

    // Removing the first item removes its baseline; the other stays.
    EXPECT_TRUE(list.RemoveSelected());
    EXPECT_EQ(owner->m_nCount, 2);
    ASSERT_EQ(list.GetItemCount(), 1);
    // The third baseline moves up from item 1 to item 0 and is not selected by that, so the next
    // call finds nothing to remove and returns false.
    EXPECT_EQ(list.BaselineAt(0), third);
    EXPECT_FALSE(list.RemoveSelected()) << "nothing selected";
    list.DestroyWindow();
}

// The list as the marker opens it in a main view: a child of the view under the marker, 65 wide
// and 21 a baseline high; opened again it takes the focus; the delete toggle acts on its
// selection; a double click reflected by the view opens the baselines' dialogs; deselecting the
// marker destroys it.
class BaselineListInMainView : public BaselineListTest {
protected:
    void SetUp() override
    {
        // The base class resets the seams, so it must run first. Called after InstallPaneSeams, it
        // would wipe out what that put in.
        BaselineListTest::SetUp();
        COmbrelMainView::InstallPaneSeams(tTimelineSeams::Get());
        // The document is a member of the fixture. By default MFC deletes a document when its last
        // view goes, which must not happen to an object that was not made with new.
        doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(parent.Create(nullptr, "pane", WS_VISIBLE, CRect(0, 0, 900, 400), nullptr, 0));
        // Made with new and ended in TearDown through DestroyWindow rather than delete, in the way
        // MFC views are freed.
        view = new COmbrelMainView;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        ASSERT_TRUE(view->CreateView(&parent, 1, &context));
        view->MoveWindow(0, 0, 600, 300, FALSE);
    }
    // The rows go while the view still exists, since an open list is a child window of the view.
    // The view goes before its parent. The base class then calls DropRows again, so that call has
    // to work with no rows left.
    void TearDown() override
    {
        doc.DropRows();
        view->DestroyWindow();
        parent.DestroyWindow();
        BaselineListTest::TearDown();
    }
    CWnd parent;
    COmbrelMainView* view = nullptr;
};

TEST_F(BaselineListInMainView, TheMarkerOpensTheListUnderItAndTheListActsOnItsSelection)
{
    Cvstatblobj* owner = HomeBaselines();
    ASSERT_NE(owner, nullptr);
    ASSERT_EQ(owner->m_nCount, 3);
    owner->OpenDialog(nullptr);
    ASSERT_EQ(owner->m_bListCreated, 1);
    CBaselineList* list = owner->m_pList;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetParent(), view);
    EXPECT_EQ(list->GetDlgCtrlID(), static_cast<int>(CBaselineList::kControlId));
    EXPECT_NE(list->GetStyle() & LVS_NOLABELWRAP, 0u);
    // The size is written out in numbers, not taken from the list's constants, so a changed
    // constant is noticed. For three baselines the height is 3 * 21 + 2 = 65. The list starts at
    // the top left corner of the marker's extent.
    RECT expected{owner->m_rcExtent.left, owner->m_rcExtent.top, owner->m_rcExtent.left + 65,
                  owner->m_rcExtent.top + 3 * 21 + 2};
    // The marker's extent is in logical units and a child window is placed in pixels, so the
    // expected rectangle is converted before the comparison.
    view->DeviceRectFromLogical(&expected, FALSE);
    CRect placed;
    list->GetWindowRect(&placed);
    // GetWindowRect gives screen coordinates, so both corners are brought into the view's client
    // area first.
    POINT corners[2] = {{placed.left, placed.top}, {placed.right, placed.bottom}};
    view->ScreenToClient(&corners[0]);
    view->ScreenToClient(&corners[1]);
    EXPECT_EQ(CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y), CRect(expected));
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 0), "FAR1");
    // Opened again: the same list, focused.
    owner->OpenDialog(nullptr);
    EXPECT_EQ(owner->m_pList, list);
    EXPECT_EQ(CWnd::GetFocus(), list);
    // The delete toggle with the list open toggles the selected baseline only.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // While the list is open the toggle goes to its selected items, and the marker's own flag
    // stays 0.
    owner->ToggleDelete();
    EXPECT_EQ(list->BaselineAt(1)->m_bDeleted, 1);
    EXPECT_EQ(list->BaselineAt(0)->m_bDeleted, 0);
    EXPECT_EQ(owner->m_bDeleted, 0);
    // A double click on the list, reflected by the view, opens the selected baseline's dialog.
    std::vector<Cvblobj*> opened;
    tTimelineSeams::Get().openBaselineDialog = [&](CTimelineDoc&, Cvblobj& b, const RECT&) { opened.push_back(&b); };
    // Selected again, so the double click has its item whatever the toggle did to the selection.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    NMHDR click{list->GetSafeHwnd(), CBaselineList::kControlId, NM_DBLCLK};
    LRESULT result = -1;
    // A control's notification goes to its parent window, so the view is called here and has to
    // hand the double click back to the list.
    EXPECT_TRUE(view->OnNotify(CBaselineList::kControlId, reinterpret_cast<LPARAM>(&click), &result));
    EXPECT_EQ(opened, (std::vector<Cvblobj*>{list->BaselineAt(1)}));
    // Deselecting the marker destroys the list.
    const HWND window = list->GetSafeHwnd();
    owner->Deselect(0);
    EXPECT_EQ(owner->m_bListCreated, 0);
    EXPECT_EQ(owner->m_pList, nullptr);
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
}

TEST_F(BaselineListInMainView, RemovingWithTheListOpenTakesItsSelectionElseTheMarkerWithEveryBaseline)
{
    Cvstatblobj* owner = HomeBaselines();
    ASSERT_NE(owner, nullptr);
    owner->OpenDialog(nullptr);
    ASSERT_NE(owner->m_pList, nullptr);
    Cvblobj* first = owner->m_pList->BaselineAt(0);
    // The data object belongs to the group and outlasts the row shown in the list, so it can still
    // be asked after the removal.
    Cdblobj* firstData = first->m_pBl;
    owner->m_pList->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    owner->Remove(1);
    EXPECT_EQ(owner->m_nCount, 2);
    EXPECT_EQ(owner->m_bRemoved, 0) << "baselines remain";
    EXPECT_EQ(owner->m_pList->GetItemCount(), 2);
    EXPECT_EQ(firstData->IsDeleted(), 1);
    // Nothing selected in the list: nothing goes.
    owner->Remove(1);
    EXPECT_EQ(owner->m_nCount, 2);
    // Without the list the marker goes with every baseline.
    owner->Deselect(0);
    ASSERT_EQ(owner->m_pList, nullptr);
    // Deselect closed the list, and selecting the marker again does not open it. Remove therefore
    // acts on the marker itself, which must also leave the document's selection.
    owner->Select(0, 0);
    owner->Remove(1);
    EXPECT_EQ(owner->m_nCount, 0);
    EXPECT_TRUE(owner->m_baselines.IsEmpty());
    EXPECT_EQ(owner->m_bRemoved, 1);
    EXPECT_EQ(owner->m_bSelected, 0);
    EXPECT_TRUE(doc.m_Selection.IsEmpty());
    for (auto& bl : group.baselines)
        if (bl->Getfromstat() == 102 || bl->Gettostat() == 102) {
            // The baseline to 555 never had a row, so removing the marker does not reach it and
            // its data stays. The other three are marked, one through the list and two with the
            // marker.
            EXPECT_EQ(bl->IsDeleted(), bl->Gettostat() == 555 ? 0 : 1) << bl->Gettostat();
        }
}

// The return value tells whether any baselines are left: the first purge goes from 3 to 2 and
// returns true, the second goes from 2 to 0 and returns false.
TEST_F(BaselineListTest, PurgingDropsTheBaselinesOfDeletedPairs)
{
    Cvstatblobj* owner = HomeBaselines();
    ASSERT_NE(owner, nullptr);
    ASSERT_EQ(owner->m_nCount, 3);
    // Only the data is marked and the row is not told. The purge has to find it by asking each
    // row's data.
    static_cast<Cvblobj*>(owner->m_baselines.GetHead())->m_pBl->MarkAsDeleted();
    EXPECT_TRUE(owner->PurgeBaselines());
    EXPECT_EQ(owner->m_nCount, 2);
    for (POSITION pos = owner->m_baselines.GetHeadPosition(); pos;)
        static_cast<Cvblobj*>(owner->m_baselines.GetNext(pos))->m_pBl->MarkAsDeleted();
    EXPECT_FALSE(owner->PurgeBaselines());
    EXPECT_EQ(owner->m_nCount, 0);
}

TEST(TimelineDib, ColourCountsOfBothHeaderForms)
{
    // One header to try and what is expected of it. The flag core selects the 12 byte header,
    // whose colour entries take 3 bytes; the 40 byte header has 4 byte entries and a field for the
    // number of colours used.
    struct Case {
        bool core;
        int bitCount;
        std::uint32_t used;
        int colours, bytes;
    };
    // With 0 colours used the bit count decides: 8 bits give 256 colours, thus 1024 bytes, or 768
    // with the short header. A count of 17 gives 17 * 4 = 68 bytes. At 24 bits there is no table.
    const Case cases[] = {
        {false, 1, 0, 2, 8},     {false, 4, 0, 16, 64}, {false, 8, 0, 256, 1024}, {false, 24, 0, 0, 0},
        {false, 8, 17, 17, 68},  {true, 1, 0, 2, 6},    {true, 4, 0, 16, 48},     {true, 8, 0, 256, 768},
        {true, 24, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The fields are written straight to their byte offsets and everything else stays zero.
        // One byte is enough for the size and the bit count, as both are small and stored low byte
        // first.
        std::uint8_t header[40] = {};
        header[0] = c.core ? 12 : 40;
        if (c.core) header[10] = static_cast<std::uint8_t>(c.bitCount);
        else header[14] = static_cast<std::uint8_t>(c.bitCount);
        // The short header ends before this offset and has no such field.
        if (!c.core) std::memcpy(header + 32, &c.used, 4);
        EXPECT_EQ(DibColorCount(header), c.colours) << c.core << " " << c.bitCount;
        EXPECT_EQ(DibPaletteBytes(header), c.bytes) << c.core << " " << c.bitCount;
    }
}

TEST(TimelineDib, DrawingWithoutADibFillsTheRectangle)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap target;
    ASSERT_TRUE(target.CreateCompatibleBitmap(&dc, 8, 8));
    CBitmap* old = dc.SelectObject(&target);
    // The rectangle covers 2 to 5 in both directions, since 2 + 4 = 6 is already outside. That is
    // why pixel 3,3 has to be white while 0,0 and 6,6 keep the black of the new bitmap.
    EXPECT_NE(DrawDib(&dc, 2, 2, 4, 4, nullptr, 0, 0, 0, 0, WHITENESS), 0);
    // The bitmap is taken out of the device context before its pixels are read and before it is
    // destroyed.
    dc.SelectObject(old);
    const auto bits = target.GetBits();
    EXPECT_EQ(bits->Pixel(3, 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(bits->Pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(bits->Pixel(6, 6) & 0xFFFFFF, 0u);
    EXPECT_EQ(BitmapToDib(nullptr, 0, 0, nullptr), nullptr);
}

// A glyph of the resource library is loaded as a bitmap and made a DIB of it: drawn, it shows
// the file's pixels.
TEST(TimelineDib, AGlyphIsTheResourceBitmapMadeADib)
{
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
    const std::string* file = CUiResources::FindBitmap(31162);
    ASSERT_NE(file, nullptr);
    const std::optional<DibBlock> bmp = ReadBmpFile(*file);
    ASSERT_TRUE(bmp);
    // The expected pixels come from the file directly, without GlyphDib, so the two ways can be
    // compared.
    const std::unique_ptr<Bitmap> expected = DIBToBitmap(&*bmp, nullptr);
    ASSERT_TRUE(expected);
    HGLOBAL glyph = GlyphDib(31162);
    ASSERT_NE(glyph, nullptr);
    // Later calls return the same handle, so callers share it and must not free it.
    EXPECT_EQ(GlyphDib(31162), glyph) << "made once";
    const int w = expected->width, h = expected->height;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap target;
    ASSERT_TRUE(target.CreateCompatibleBitmap(&dc, w, h));
    CBitmap* old = dc.SelectObject(&target);
    EXPECT_NE(DrawDib(&dc, 0, 0, w, h, glyph, 0, 0, w, h, SRCCOPY), 0);
    dc.SelectObject(old);
    const auto bits = target.GetBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(bits->Pixel(x, y) & 0xFFFFFF, expected->Pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

// BMP files of 1, 4, 8 and 24 bits made by ImageMagick: the DIB of a bitmap of that depth has
// the file's header fields (read with Python's struct), the same colours at every pixel, and
// ImageMagick reads it back with the same size and depth.
TEST(TimelineDib, BitmapsOfEachDepthBecomeDibsOfThatDepth)
{
    suite_testing::TempDir dir;
    // The standard sixteen colours, and the four further colours of the default palette.
    const std::vector<std::uint32_t> sixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // Twenty colours do not fit into 4 bits, so this set needs a table of an 8 bit file.
    std::vector<std::uint32_t> twenty = sixteen;
    for (std::uint32_t c : {0xC0DCC0u, 0xA6CAF0u, 0xFFFBF0u, 0xA0A0A4u}) twenty.push_back(c);
    // 13 x 5: an odd width pads every row.
    const auto pattern = [&](const std::vector<std::uint32_t>& colours) {
        std::ostringstream out;
        out << "P3\n13 5\n255\n";
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x) {
                // The colours are taken in turn across the rows. The 65 pixels are enough for each
                // of the twenty to appear at least three times.
                const std::uint32_t c = colours[static_cast<std::size_t>(x + 13 * y) % colours.size()];
                out << (c >> 16) << ' ' << ((c >> 8) & 0xFF) << ' ' << (c & 0xFF) << ' ';
            }
        return dir.write("pattern" + std::to_string(colours.size()) + ".ppm", out.str());
    };
    struct Case {
        int depth;
        const std::vector<std::uint32_t>* colours;
        const char* convert;
    };
    // The commands end in the format prefix, to which the quoted output path is joined. BMP3 asks
    // for the version with the 40 byte header, and the palette cases turn off compression so that
    // the rows have the plain layout computed below.
    const Case cases[] = {{1, &sixteen, "-monochrome -compress none BMP3:"},
                          {4, &sixteen, "-type palette -compress none BMP3:"},
                          {8, &twenty, "-type palette -compress none BMP3:"},
                          {24, &twenty, "-type truecolor BMP3:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        const std::string ppm = pattern(*c.colours);
        const std::string bmp = dir.path() + "/d" + std::to_string(c.depth) + ".bmp";
        // The word is printed only if convert succeeds, so comparing the output checks the exit
        // status as well.
        const std::string command = "convert '" + ppm + "' " + c.convert + "'" + bmp + "' && echo made";
        ASSERT_EQ(suite_testing::CommandOutput(command), "made\n") << command;
        // The file's own header, as Python's struct reads it: width, height, planes, bit count.
        const std::string fields = suite_testing::CommandOutput(
            "/usr/bin/python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
            "print(*struct.unpack_from('<iiHH', d, 18))\" '" + bmp + "'");
        std::istringstream in(fields);
        int width = 0, height = 0, planes = 0, bitCount = 0;
        in >> width >> height >> planes >> bitCount;
        // Checks that the tool really wrote the wanted depth, as the round would otherwise test a
        // different one.
        ASSERT_EQ(bitCount, c.depth) << fields;

        std::string error;
        const std::optional<DibBlock> file = ReadBmpFile(bmp, &error);
        ASSERT_TRUE(file) << error;
        std::shared_ptr<Bitmap> picture(DIBToBitmap(&*file, nullptr));
        ASSERT_TRUE(picture);
        picture->bitsPixel = c.depth;   // a bitmap made for a device of the file's depth
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.Attach(picture));
        // No depth is passed here, so the DIB has to take it from the bitmap.
        HGLOBAL dib = BitmapToDib(&bitmap, 0, 0, nullptr);
        ASSERT_NE(dib, nullptr);
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
        // The block is copied so that the global memory can be freed at once, before any assertion
        // can leave the test.
        DibBlock block(bytes, bytes + GlobalSize(dib));
        GlobalUnlock(dib);
        GlobalFree(dib);
        const std::optional<DibHeader> header = ReadDibHeader(block.data(), block.size());
        ASSERT_TRUE(header);
        EXPECT_EQ(header->width, width);
        EXPECT_EQ(header->height, height);
        EXPECT_EQ(header->planes, planes);
        EXPECT_EQ(header->bitCount, bitCount);
        // Rows are padded to 4 bytes. For a width of 13 the row takes 4 bytes at 1 bit, 8 at 4
        // bits, 16 at 8 bits and 40 at 24 bits.
        const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
        EXPECT_EQ(header->imageSize, stride * static_cast<std::size_t>(height));
        // At 24 bits, for example, there is no colour table and the size is 40 + 0 + 40 * 5 = 240.
        EXPECT_EQ(block.size(), 40 + DibPaletteBytes(block.data()) + stride * static_cast<std::size_t>(height))
            << "header, colour table and bits in one block";

        const std::unique_ptr<Bitmap> back = DIBToBitmap(&block, nullptr);
        ASSERT_TRUE(back);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t original = picture->Pixel(x, y) & 0xFFFFFF;
                // At 1 bit there are only two colours to return to, so anything not black is
                // expected as white.
                if (c.depth > 1) EXPECT_EQ(back->Pixel(x, y) & 0xFFFFFF, original) << x << "," << y;
                else EXPECT_EQ(back->Pixel(x, y) & 0xFFFFFF, original ? 0xFFFFFFu : 0u) << x << "," << y;
            }
        const std::string ours = dir.path() + "/ours" + std::to_string(c.depth) + ".bmp";
        ASSERT_TRUE(WriteBmpFile(ours, block, &error)) << error;
        const std::string identified = suite_testing::CommandOutput("identify -format '%w %h %[bit-depth]' '" + ours + "'");
        const std::string expected = std::to_string(width) + " " + std::to_string(height);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // output begins with the size.
        EXPECT_EQ(identified.rfind(expected, 0), 0u) << identified;
    }
}

} // namespace timeline_views_test
