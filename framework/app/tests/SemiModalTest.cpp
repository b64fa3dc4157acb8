// Semi-modal dialogs beside modal ones, settings brought back on the next showing, coordinate
// prompts, field focus dispatch and the sheets.
#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "framework/app/tPropertySheet.h"
#include "engine/base/tSubSystem.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

enum : UINT {
    IDD_PICK = 500,
    IDD_ASK = 501,
    IDD_PAGE_A = 502,
    IDD_PAGE_B = 503,
    IDC_PICK_NAME = 5001,
    IDC_PICK_UNITS = 5002,
    IDC_EAST_PROMPT = 5003,
    IDC_EAST = 5004,
    IDC_NORTH_PROMPT = 5005,
    IDC_NORTH = 5006,
};

void Drain()
{
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

class AppDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::ifstream in(std::string(SUITE_TEST_DATA) + "/AppDialogs.ui");
        std::ostringstream all;
        all << in.rdbuf();
        std::string error;
        ASSERT_NE(CUiResources::AddText(all.str(), "AppDialogs.ui", &error), nullptr) << error;
        tDesktop::Reset();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        Drain();
    }
    void TearDown() override
    {
        tSemiModality::CloseAll();
        AfxPumpPending();
        Drain();
        tDesktop::Reset();
        tAppConfig::Shutdown();
        CUiResources::Reset();
    }
};

int g_alive = 0;

// A pick dialog: keeps its name and units between showings, counts its instances.
class PickDialog : public tDialog {
public:
    PickDialog() : tDialog(IDD_PICK) { ++g_alive; }
    ~PickDialog() override { --g_alive; }
    BOOL OnInitDialog() override
    {
        tDialog::OnInitDialog();
        auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_PICK_UNITS));
        for (const char* u : {"Metres", "US feet", "Int. feet"}) units->AddString(u);
        restored = RestoreSetting(*GetDlgItem(IDC_PICK_NAME), stRegistry) +
                   RestoreSetting(*units, stRegistry);
        return TRUE;
    }
    void OnOK() override
    {
        SaveSetting(*GetDlgItem(IDC_PICK_NAME), stRegistry);
        SaveSetting(*GetDlgItem(IDC_PICK_UNITS), stRegistry);
        tDialog::OnOK();
    }
    int DoFFI(tFFI* ffi) override
    {
        lastFFI = ffi;
        return 7;
    }
    int restored = 0;
    tFFI* lastFFI = nullptr;
};

template <class T>
T* Item(CWnd& w, int id)
{
    return static_cast<T*>(w.GetDlgItem(id));
}

TEST_F(AppDialogTest, SemiModalDialogStaysBesideAModalOneAndGoesWhenClosed)
{
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    CMDIFrameWnd& frame = *new CMDIFrameWnd;  // a frame deletes itself when destroyed
    ASSERT_TRUE(frame.Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    tDesktop::PrepareDesktop(&frame, nullptr, nullptr);

    auto* pick = new PickDialog;
    pick->SemiModalActivity(32 | 2);
    ASSERT_TRUE(pick->DoSemiModal());
    EXPECT_TRUE(pick->IsWindowVisible());
    EXPECT_EQ(tSemiModality::IsSemiModal(), 1);
    EXPECT_EQ(tSemiModality::TheDialog(), pick);
    EXPECT_EQ(tSemiModality::ActivityCount(2), 1);
    EXPECT_EQ(tSemiModality::ActivityCount(64), 0);
    // The main window stays usable beside it.
    EXPECT_TRUE(frame.IsWindowEnabled());
    EXPECT_TRUE(tCommandUI::EnableCommand(33016));

    // A modal dialog over the frame: the frame is disabled only while it runs.
    bool frameEnabledMeanwhile = true;
    BOOL commandMeanwhile = TRUE;
    frontEnd.Add([&](CWnd& w) {
        frameEnabledMeanwhile = frame.IsWindowEnabled();
        commandMeanwhile = tCommandUI::EnableCommand(33016);
        // The semi-modal dialog still takes input while the modal one is up.
        EXPECT_TRUE(Item<CEdit>(*pick, IDC_PICK_NAME)->UserType("Beside"));
        Item<CButton>(w, IDOK)->Click();
    });
    tDialog ask(IDD_ASK);
    EXPECT_EQ(ask.DoModal(), IDOK);
    EXPECT_FALSE(frameEnabledMeanwhile);
    EXPECT_FALSE(commandMeanwhile);
    EXPECT_TRUE(frame.IsWindowEnabled());
    EXPECT_EQ(tSemiModality::TheDialog(), pick);

    // Closing it ends the semi-modality at once; the framework deletes it after the click returns.
    Item<CButton>(*pick, IDCANCEL)->Click();
    EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr);
    EXPECT_EQ(g_alive, 1);
    AfxPumpPending();
    EXPECT_EQ(g_alive, 0);
    frame.DestroyWindow();
}

TEST_F(AppDialogTest, SemiModalDialogsStackAndOneKeptByItsCallerIsNotDeleted)
{
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    auto* first = new PickDialog;
    auto* second = new PickDialog;
    second->SemiModalActivity(4);
    ASSERT_TRUE(first->DoSemiModal());
    ASSERT_TRUE(second->DoSemiModal());
    EXPECT_FALSE(second->DoSemiModal()) << "already running";
    EXPECT_EQ(tSemiModality::TheDialog(), second);
    EXPECT_EQ(tSemiModality::ActivityCount(4), 1);

    // The caller switches self-deletion off, closes through OK and still uses the dialog.
    second->SelfDestruct(0);
    Item<CEdit>(*second, IDC_PICK_NAME)->UserType("kept");
    second->OnOK();
    AfxPumpPending();
    EXPECT_EQ(g_alive, 2);
    EXPECT_EQ(tSemiModality::TheDialog(), first);
    EXPECT_FALSE(second->GetSafeHwnd());
    delete second;

    // A dialog ended by the platform's EndDialog (not through OnOK) also leaves the set.
    first->EndDialog(IDOK);
    EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
    AfxPumpPending();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(AppDialogTest, SettingsComeBackOnTheNextShowing)
{
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    int restoredFirst = -1;
    frontEnd.Add([&](CWnd& w) {
        restoredFirst = static_cast<PickDialog&>(w).restored;
        Item<CEdit>(w, IDC_PICK_NAME)->UserType("Boundary");
        Item<CComboBox>(w, IDC_PICK_UNITS)->UserSelect(1);
        Item<CButton>(w, IDOK)->Click();
    });
    {
        PickDialog dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(restoredFirst, 0);

    // Next showing, here semi-modal: both controls come back as the user left them.
    auto* again = new PickDialog;
    ASSERT_TRUE(again->DoSemiModal());
    EXPECT_EQ(again->restored, 2);
    EXPECT_EQ(Item<CEdit>(*again, IDC_PICK_NAME)->GetWindowTextString(), "Boundary");
    EXPECT_EQ(Item<CComboBox>(*again, IDC_PICK_UNITS)->GetCurSel(), 1);

    // A cancelled showing saves nothing.
    Item<CEdit>(*again, IDC_PICK_NAME)->UserType("Thrown away");
    again->OnCancel();
    AfxPumpPending();
    PickDialog third;
    ASSERT_TRUE(third.Create(IDD_PICK));
    EXPECT_EQ(Item<CEdit>(third, IDC_PICK_NAME)->GetWindowTextString(), "Boundary");
    third.DestroyWindow();
}

TEST_F(AppDialogTest, CoordinatePromptsFollowTheDisplayOrder)
{
    tDisplaySettings settings;
    tDisplaySettings* before = tDisplaySettings::Global(&settings);
    struct Case {
        int eastFirst;
        int eastId;
        int northId;
        const char* firstPrompt;
    };
    for (const Case& c : {Case{1, IDC_EAST, IDC_NORTH, "East:"}, Case{0, IDC_NORTH, IDC_EAST, "North:"}}) {
        settings.PutEastBeforeNorth(c.eastFirst);
        EXPECT_EQ(tDialog::EastXCtrlID(IDC_EAST, IDC_NORTH), c.eastId);
        EXPECT_EQ(tDialog::NorthYCtrlID(IDC_EAST, IDC_NORTH), c.northId);
        tDialog dlg(IDD_PICK);
        ASSERT_TRUE(dlg.Create(IDD_PICK));
        dlg.SwapCoordControlPrompts(IDC_EAST, IDC_NORTH);
        EXPECT_EQ(dlg.GetDlgItem(IDC_EAST_PROMPT)->GetWindowTextString(), c.firstPrompt);
        dlg.DestroyWindow();
    }
    tDisplaySettings::Global(before);
}

TEST_F(AppDialogTest, FieldFocusMessageReachesTheDialog)
{
    PickDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_PICK));
    auto* request = reinterpret_cast<tFFI*>(&dlg);  // any address: the dialog only passes it on
    EXPECT_EQ(dlg.SendMessage(RegisterWindowMessage("Lumaric DoFFI"), 0, reinterpret_cast<LPARAM>(request)), 7);
    EXPECT_EQ(dlg.lastFFI, request);
    dlg.DestroyWindow();
}

class CountingPage : public tOptionsPropertyPage {
public:
    explicit CountingPage(UINT id) : tOptionsPropertyPage(id) {}
    BOOL OnApply() override
    {
        ++applied;
        return tOptionsPropertyPage::OnApply();
    }
    int applied = 0;
};

int g_cycles = 0;

TEST_F(AppDialogTest, SheetsRunSemiModallyAndOpenOnTheLastPage)
{
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    CountingPage a(IDD_PAGE_A), b(IDD_PAGE_B);
    tProjectPropertiesSheet::SetCycler([] { ++g_cycles; });
    {
        auto* sheet = new tProjectPropertiesSheet(-1);
        sheet->AddPage(&a);
        sheet->AddPage(&b);
        ASSERT_TRUE(sheet->DoSemiModal());
        EXPECT_EQ(tSemiModality::TheDialog(), sheet);
        EXPECT_EQ(sheet->GetActiveIndex(), 0);
        sheet->SetActivePage(1);
        b.MarkModified();
        EXPECT_EQ(b.HasChanges(), 1);
        EXPECT_EQ(a.HasChanges(), 0);
        sheet->SaveSettings();
        tProjectPropertiesSheet::PowerCycleProject(1);
        EXPECT_TRUE(sheet->PressButton(PSBTN_OK));
        EXPECT_EQ(b.applied, 1);
        EXPECT_EQ(b.HasChanges(), 0);
        EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
        AfxPumpPending();  // the sheet is deleted now; the project is cycled once
        EXPECT_EQ(g_cycles, 1);
    }
    tProjectPropertiesSheet sheet(-1);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    int openedOn = -1;
    frontEnd.Add([&](CWnd& w) {
        openedOn = static_cast<CPropertySheet&>(w).GetActiveIndex();
        static_cast<CPropertySheet&>(w).PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(openedOn, 1);
    tProjectPropertiesSheet::SetCycler(nullptr);
}

}  // namespace

namespace {

int g_livePages = 0;
int g_madePages = 0;

// A page that counts the pages alive and carries the number of its making: a page made afresh may
// take the freed memory of an earlier one, so its address does not tell it from that one.
class LivePage : public tOptionsPropertyPage {
public:
    explicit LivePage(UINT id) : tOptionsPropertyPage(id), made(++g_madePages) { ++g_livePages; }
    ~LivePage() override { --g_livePages; }
    const int made;
};

int MadeAs(CPropertyPage* page)
{
    auto* live = dynamic_cast<LivePage*>(page);
    return live ? live->made : 0;
}

// Adds one page of its template to every project properties sheet made, owned by the sheet.
class PagesSubsystem : public tSubSystem {
public:
    PagesSubsystem(UINT page, std::vector<UINT>& asked) : tSubSystem(nullptr, nullptr), page_(page), asked_(asked) {}
    void AddProjectPropertiesPages(tProjectPropertiesSheet* sheet) override
    {
        asked_.push_back(page_);
        sheet->AddPage(new LivePage(page_), true);
        sheet->AddPage(nullptr, true);
    }

private:
    UINT page_;
    std::vector<UINT>& asked_;
};

TEST_F(AppDialogTest, ProjectPropertiesSheetTakesFreshPagesFromTheSubsystems)
{
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    g_cycles = 0;
    tProjectPropertiesSheet::SetCycler([] { ++g_cycles; });
    {
        // No subsystem offers a page: the sheet cannot be shown and stays the caller's.
        auto* empty = new tProjectPropertiesSheet(-1);
        EXPECT_EQ(empty->GetPageCount(), 0);
        EXPECT_FALSE(empty->DoSemiModal());
        EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
        delete empty;
    }
    std::vector<UINT> asked;
    {
        PagesSubsystem first(IDD_PAGE_B, asked);
        tSubSystem silent(nullptr, nullptr);  // the default adds nothing
        PagesSubsystem second(IDD_PAGE_A, asked);
        std::vector<int> shown;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            asked.clear();
            auto* sheet = new tProjectPropertiesSheet(0);
            sheet->SetTemplateOption(round);
            sheet->SemiModalActivity(256);
            EXPECT_EQ(asked, (std::vector<UINT>{IDD_PAGE_B, IDD_PAGE_A})) << "store order";
            ASSERT_EQ(sheet->GetPageCount(), 2);
            EXPECT_EQ(g_livePages, 2);
            EXPECT_EQ(sheet->TemplateOption(), round);
            // Fresh pages each time: both made for this sheet, none of them shown before.
            const std::vector<int> made = {MadeAs(sheet->GetPage(0)), MadeAs(sheet->GetPage(1))};
            EXPECT_GT(made[0], 0);
            EXPECT_GT(made[1], 0);
            for (int old : shown) {
                EXPECT_NE(made[0], old);
                EXPECT_NE(made[1], old);
            }
            shown = made;
            ASSERT_TRUE(sheet->DoSemiModal());
            EXPECT_EQ(tSemiModality::ActivityCount(256), 1);
            // A page asks for the project to be cycled on the first showing only.
            if (round == 0) tProjectPropertiesSheet::PowerCycleProject(1);
            EXPECT_TRUE(sheet->PressButton(round == 0 ? PSBTN_OK : PSBTN_CANCEL));
            EXPECT_EQ(tSemiModality::ActivityCount(256), 0);
            AfxPumpPending();  // the framework deletes the sheet and its pages
            EXPECT_EQ(g_livePages, 0);
            EXPECT_EQ(g_cycles, 1);
            EXPECT_FALSE(tProjectPropertiesSheet::PowerCycleWanted());
        }
    }
    tProjectPropertiesSheet::SetCycler(nullptr);
}

}  // namespace
