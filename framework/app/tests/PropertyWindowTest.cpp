// The property window: its window on first showing, the sheets it shows, saving their pending
// edits, and data changes held while points are written.
#include "framework/app/tPanel.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tLumaricPublisher.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace app_property_window_test {

namespace {

enum : UINT { IDD_INSET = 504, IDD_SHEET = 505, IDC_INSET_NAME = 5030 };

std::vector<std::string> g_heard;

class NoteInset : public tInset {
public:
    NoteInset() : tInset(IDD_INSET) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_INSET_NAME, note);
        if (pDX->m_bSaveAndValidate && note.IsEmpty()) pDX->Fail();
    }
    int SaveData() override
    {
        g_heard.push_back("saved " + std::string(note.GetString()));
        return 1;
    }
    CString note;
};

class NoteSheet : public tInsetSheet {
public:
    explicit NoteSheet(const char* tag) : tInsetSheet(IDD_SHEET), tag_(tag) {}
    void AddAllPanels() override { AddInset(new NoteInset); }
    int ReloadData() override
    {
        g_heard.push_back(tag_ + " reloads");
        return tInsetSheet::ReloadData();
    }
    void HandleCRUDEvent(tCRUDEvent* event) override
    {
        g_heard.push_back(tag_ + " hears " + std::to_string(event->Handle().recordID));
    }

private:
    std::string tag_;
};

class PropertyWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::ifstream in(std::string(SUITE_TEST_DATA) + "/AppDialogs.ui");
        std::ostringstream all;
        all << in.rdbuf();
        std::string error;
        ASSERT_NE(CUiResources::AddText(all.str(), "AppDialogs.ui", &error), nullptr) << error;
        g_heard.clear();
    }
    void TearDown() override
    {
        tPropertyDialogFrame::Destroy();
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CUiResources::Reset();
    }
    static std::unique_ptr<tPropertyPanelSheet> TwoSheets()
    {
        auto panels = std::make_unique<tPropertyPanelSheet>();
        panels->AddPanel(new NoteSheet("a"));
        panels->AddPanel(new NoteSheet("b"));
        return panels;
    }
};

TEST_F(PropertyWindowTest, WindowIsMadeOnFirstShowingAndSavesOnlyChangedPanels)
{
    EXPECT_EQ(tPropertyDialogFrame::Self(), nullptr);
    EXPECT_FALSE(tPropertyDialogFrame::IsShown());
    EXPECT_EQ(tPropertyDialogFrame::Save(), 1) << "nothing shown, nothing to refuse";
    tPropertyDialogFrame::Show(false);
    EXPECT_EQ(tPropertyDialogFrame::Self(), nullptr) << "hiding makes no window";

    tPropertyDialogFrame::SetPanels(TwoSheets());
    tPropertyDialogFrame::Show(true);
    CWnd* frame = tPropertyDialogFrame::Self();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(tPropertyDialogFrame::IsShown());
    tPanelSheet* a = tPropertyDialogFrame::Panels()->Sheet(0);
    ASSERT_TRUE(a->GetSafeHwnd());
    EXPECT_EQ(a->GetParent(), frame);
    auto* inset = static_cast<NoteInset*>(a->Panel(0));
    ASSERT_TRUE(inset->GetSafeHwnd());
    // The sheets stand side by side, the second at the first one's right edge, inside the window.
    tPanelSheet* b = tPropertyDialogFrame::Panels()->Sheet(1);
    const auto placed = [frame](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        POINT at{r.left, r.top};
        frame->ScreenToClient(&at);
        return CRect(at.x, at.y, at.x + r.Width(), at.y + r.Height());
    };
    const CRect first = placed(a), second = placed(b);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, 0);
    EXPECT_GT(first.Width(), 0);
    EXPECT_EQ(second.left, first.right);
    EXPECT_EQ(second.top, 0);
    EXPECT_GE(client.Width(), second.right);
    EXPECT_GE(client.Height(), second.bottom);

    // An untouched panel is not saved; a changed one is; a refused value answers 0.
    EXPECT_EQ(tPropertyDialogFrame::Save(), 1);
    EXPECT_TRUE(g_heard.empty());
    // What the user typed is a change without any handler's mark, and is saved once.
    static_cast<CEdit*>(inset->GetDlgItem(IDC_INSET_NAME))->UserType("kerb");
    EXPECT_EQ(tPropertyDialogFrame::Save(), 1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"saved kerb"}));
    EXPECT_FALSE(inset->IsModified());
    EXPECT_EQ(tPropertyDialogFrame::Save(), 1);
    EXPECT_EQ(g_heard.size(), 1u) << "saved already";
    // A value the program sets is no change of the user's.
    inset->GetDlgItem(IDC_INSET_NAME)->SetWindowText("verge");
    EXPECT_EQ(tPropertyDialogFrame::Save(), 1);
    EXPECT_EQ(g_heard.size(), 1u);
    inset->MarkModified();
    EXPECT_EQ(tPropertyDialogFrame::Save(), 1);
    EXPECT_EQ(g_heard.back(), "saved verge");
    static_cast<CEdit*>(inset->GetDlgItem(IDC_INSET_NAME))->UserType("");
    EXPECT_EQ(tPropertyDialogFrame::Save(), 0);

    // Hidden and shown again: the same window; new sheets replace the old ones.
    tPropertyDialogFrame::Show(false);
    EXPECT_FALSE(tPropertyDialogFrame::IsShown());
    tPropertyDialogFrame::Show(true);
    EXPECT_EQ(tPropertyDialogFrame::Self(), frame);
    tPropertyDialogFrame::SetPanels(TwoSheets());
    EXPECT_TRUE(tPropertyDialogFrame::Panels()->Sheet(1)->GetSafeHwnd()) << "shown at once";
    tPropertyDialogFrame::SetPanels(nullptr);
    EXPECT_EQ(tPropertyDialogFrame::Save(), 1);
}

TEST_F(PropertyWindowTest, AValueTypedIntoTheShownRecordIsWrittenWhenTheSelectionChanges)
{
    tPropertyDialogFrame::SetPanels(TwoSheets());
    tPropertyDialogFrame::Show(true);
    auto* inset = static_cast<NoteInset*>(tPropertyDialogFrame::Panels()->Sheet(1)->Panel(0));
    ASSERT_TRUE(inset && inset->GetSafeHwnd());
    static_cast<CEdit*>(inset->GetDlgItem(IDC_INSET_NAME))->UserType("manhole 4");
    g_heard.clear();
    // The user picks another record (here: none): the typed value is written, then the sheets go.
    tPropertyDialogFrame::SelectionChanging(tSelectionSet());
    EXPECT_EQ(g_heard, (std::vector<std::string>{"saved manhole 4"}));
    ASSERT_NE(tPropertyDialogFrame::Panels(), nullptr);
    EXPECT_EQ(tPropertyDialogFrame::Panels()->Count(), 0);
}

TEST_F(PropertyWindowTest, ChangesWhilePointsAreWrittenAreHeldAndReloadOnce)
{
    tPropertyDialogFrame::SetPanels(TwoSheets());
    tCRUDEvent first(eAfterEdit, 3, 11);
    tPropertyDialogFrame::DataChanged(&first);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a hears 11", "b hears 11"}));

    g_heard.clear();
    {
        tPWUpdateAction outer(1);
        {
            tPWUpdateAction inner(2);
            EXPECT_EQ(tPWUpdateAction::Depth(), 2);
            tCRUDEvent second(eAfterEdit, 3, 12);
            tPropertyDialogFrame::DataChanged(&second);
            tPropertyDialogFrame::DataChanged(&second);
        }
        EXPECT_TRUE(g_heard.empty()) << "held until the outermost scope ends";
    }
    EXPECT_EQ(tPWUpdateAction::Depth(), 0);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a reloads", "b reloads"}));

    // A scope without changes reloads nothing.
    g_heard.clear();
    { tPWUpdateAction quiet; }
    EXPECT_TRUE(g_heard.empty());
}

} // namespace

}  // namespace app_property_window_test
