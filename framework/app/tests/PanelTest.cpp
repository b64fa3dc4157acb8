// Panels in sheets: order of adding, showing one at a time, saving, read-only registration,
// tool bar commands to the shown inset.
#include "framework/app/tPanel.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The values must agree with the dialogs and controls in AppDialogs.ui, which SetUp loads.
enum : UINT { IDD_INSET = 504, IDD_SHEET = 505, IDC_INSET_NAME = 5030, IDC_INSET_KIND = 5031 };

// One list shared by all insets, so a test can check the order of events between insets as well as
// within one.
std::vector<std::string> g_events;
// Counts the insets alive; the tests use it to see that the sheet deletes the ones it was given.
int g_insets = 0;

class NameInset : public tInset {
public:
    explicit NameInset(const char* tag) : tInset(IDD_INSET), tag_(tag) { ++g_insets; }
    ~NameInset() override { --g_insets; }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_INSET_NAME, name);
        // An empty name is refused on saving only; loading an empty name into a new window has to
        // work.
        if (pDX->m_bSaveAndValidate && name.IsEmpty()) pDX->Fail();
        // The two controls are registered during the exchange. The read-only switch acts on
        // registered controls: the edit stops taking text and the other is disabled.
        DDX_AutoReadOnly(pDX, IDC_INSET_NAME);
        DDX_AutoDisable(pDX, IDC_INSET_KIND);
    }
    int SaveData() override
    {
        g_events.push_back(tag_ + " saves " + name.GetString());
        return 1;
    }
    void SetupToolbar(tCompactToolBar& toolbar) override
    {
        // Makes room for one button, then fills place 0 with command 40 and image 3, the values
        // the test reads back from the sheet's tool bar.
        toolbar.SetButtons(nullptr, 1);
        toolbar.SetButtonInfo(0, 40, TBBS_BUTTON, 3);
        g_events.push_back(tag_ + " sets up the tool bar");
    }
    int DoToolbarCommand(tCompactToolBar&, UINT command) override
    {
        g_events.push_back(tag_ + " runs " + std::to_string(command));
        return 1;
    }
    // Asks for the read-only state at each call, so the button follows the switch without being
    // set up again.
    int EnableToolbarCommand(UINT command) override { return command == 40 && !tPropertyDialogFrame::ReadOnly(); }
    CString name;

private:
    std::string tag_;
};

class RecordSheet : public tInsetSheet {
public:
    RecordSheet() : tInsetSheet(IDD_SHEET) {}
    // The insets are created here and handed over: the sheet owns them and deletes them. The order
    // of adding is the order of the panels and of saving.
    void AddAllPanels() override
    {
        AddInset(new NameInset("first"));
        AddInset(new NameInset("second"));
    }
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::ifstream in(std::string(SUITE_TEST_DATA) + "/AppDialogs.ui");
        std::ostringstream all;
        all << in.rdbuf();
        std::string error;
        ASSERT_NE(CUiResources::AddText(all.str(), "AppDialogs.ui", &error), nullptr) << error;
        g_events.clear();
        // The switch is static, so a test that left it on would lock the controls of the next one.
        tPropertyDialogFrame::ReadOnly(false);
    }
    void TearDown() override
    {
        MSG msg{};
        // Throws away messages still in the queue, such as a posted save, so that none is
        // delivered in a later test.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        tPropertyDialogFrame::ReadOnly(false);
        CUiResources::Reset();
    }
};

TEST_F(PanelTest, InsetSheetShowsOneInsetAtATimeAndSavesThoseMade)
{
    {
        // The window lives in this inner block so that its end can be checked: the sheet was
        // created with new and given to it, and after the block no inset may be left.
        tPropertyPanelSheet window;
        auto* sheet = new RecordSheet;
        EXPECT_EQ(window.AddPanel(sheet), 0);
        CWnd host;
        ASSERT_TRUE(host.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(sheet->CreatePanel(&host));
        sheet->ShowWindow(SW_SHOWNORMAL);
        ASSERT_EQ(sheet->PanelCount(), 2);
        EXPECT_EQ(g_insets, 2);
        EXPECT_EQ(sheet->CurrentPanel(), 0);
        auto* first = static_cast<NameInset*>(sheet->Panel(0));
        auto* second = static_cast<NameInset*>(sheet->Panel(1));
        EXPECT_TRUE(first->GetSafeHwnd());
        EXPECT_FALSE(second->GetSafeHwnd()) << "made on first showing";
        EXPECT_EQ(first->OriginalCaption(), "Point");
        first->Caption("Point: P7");
        EXPECT_EQ(first->Caption(), "Point: P7");
        EXPECT_EQ(first->GetWindowTextString(), "Point: P7");

        static_cast<CEdit*>(first->GetDlgItem(IDC_INSET_NAME))->UserType("P7");
        g_events.clear();
        // Wipes what the first inset set up. The second then has to bring the bar from three empty
        // buttons to its own single one.
        sheet->CompactToolBar().SetButtons(nullptr, 3);
        sheet->ShowPanel(1);
        // The shown inset sets up an emptied tool bar.
        EXPECT_EQ(g_events, (std::vector<std::string>{"second sets up the tool bar"}));
        g_events.clear();
        ASSERT_EQ(sheet->CompactToolBar().GetCount(), 1);
        EXPECT_EQ(sheet->CompactToolBar().GetItemID(0), 40u);
        EXPECT_EQ(sheet->CompactToolBar().Buttons()[0].image, 3);
        EXPECT_FALSE(first->IsWindowVisible());
        EXPECT_TRUE(second->IsWindowVisible());
        static_cast<CEdit*>(second->GetDlgItem(IDC_INSET_NAME))->UserType("P8");

        // Tool bar commands go to the inset shown.
        CCmdUI ui(40);
        sheet->OnUpdateToolbarCommand(&ui);
        EXPECT_TRUE(ui.m_bEnabled);
        EXPECT_EQ(sheet->OnToolbarCommand(40), 1);

        // Both insets are saved in panel order, the hidden first one included, because both have a
        // window by now.
        EXPECT_EQ(sheet->Save(false), 1);
        EXPECT_EQ(g_events, (std::vector<std::string>{"second runs 40", "first saves P7", "second saves P8"}));

        // A refused value stops the save; nothing is written.
        g_events.clear();
        static_cast<CEdit*>(first->GetDlgItem(IDC_INSET_NAME))->UserType("");
        // The first inset refuses its empty name and the save ends there, so the second is not
        // written either although its value is good.
        EXPECT_EQ(sheet->Save(false), 0);
        EXPECT_TRUE(g_events.empty());

        // A posted save runs once the current handler has returned.
        static_cast<CEdit*>(first->GetDlgItem(IDC_INSET_NAME))->UserType("P9");
        first->PostSave();
        EXPECT_TRUE(g_events.empty());
        // Delivers the posted save. It concerns the inset that posted it, so the second inset does
        // not appear in the events.
        AfxPumpPending();
        EXPECT_EQ(g_events, (std::vector<std::string>{"first saves P9"}));

        // Removing deletes the inset and closes the gap: the second moves from place 1 to 0, and
        // the current number follows it.
        sheet->RemovePanel(0);
        EXPECT_EQ(g_insets, 1);
        EXPECT_EQ(sheet->Panel(0), second);
        EXPECT_EQ(sheet->CurrentPanel(), 0);
        host.DestroyWindow();
    }
    EXPECT_EQ(g_insets, 0);
}

TEST_F(PanelTest, ReadOnlyWindowDisablesTheRegisteredControls)
{
    RecordSheet sheet;
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(sheet.CreatePanel(&host));
    auto* inset = static_cast<NameInset*>(sheet.Panel(0));
    auto* edit = static_cast<CEdit*>(inset->GetDlgItem(IDC_INSET_NAME));
    CWnd* combo = inset->GetDlgItem(IDC_INSET_KIND);
    // UserType answers whether the control took the text, which is how the lock shows below.
    EXPECT_TRUE(edit->UserType("free"));
    // The switch reaches controls that are already on the screen; the sheet is neither reloaded
    // nor made again.
    tPropertyDialogFrame::ReadOnly(true);
    EXPECT_FALSE(edit->UserType("locked"));
    EXPECT_FALSE(combo->IsWindowEnabled());
    CCmdUI ui(40);
    sheet.OnUpdateToolbarCommand(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    tPropertyDialogFrame::ReadOnly(false);
    EXPECT_TRUE(edit->UserType("again"));
    EXPECT_TRUE(combo->IsWindowEnabled());
    // The sheet is a local object here, so its window is destroyed before that of the host, its
    // parent.
    sheet.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
