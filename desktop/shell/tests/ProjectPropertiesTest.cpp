// The project properties sheet: opened by the document's command and after a new project, with
// the pages the subsystems offer, and the project closed and opened again when a page asks.
#include "ShellTestSupport.h"

#include "desktop/shell/tDesktopSeams.h"

#include "framework/app/DesktopResources.h"
#include "framework/app/tDialog.h"
#include "framework/app/tPropertySheet.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/win/Registry.h"

#include <string>
#include <vector>

using shell_test::MakeProject;
using shell_test::Shell;

namespace {

constexpr UINT kProjectProperties = 33176;

// What the test subsystems saw, in order.
std::vector<std::string> g_events;
int g_pagesAlive = 0;

// A page that, when confirmed and told so, stores a project setting and asks for the project to
// be opened again.
class SettingPage : public tOptionsPropertyPage {
public:
    SettingPage(UINT id, bool cycle) : tOptionsPropertyPage(id), id_(id), cycle_(cycle) { ++g_pagesAlive; }
    ~SettingPage() override { --g_pagesAlive; }
    void OnOK() override
    {
        tOptionsPropertyPage::OnOK();
        if (!cycle_)
            return;
        tProjCfg::Put("General", "Sheet Test", "changed");
        tProjectPropertiesSheet::PowerCycleProject(1);
    }

    const UINT id_;

private:
    bool cycle_;
};

UINT PageTemplate(CPropertyPage* page)
{
    auto* p = dynamic_cast<SettingPage*>(page);
    return p ? p->id_ : 0;
}

class PageSubSystem : public tSubSystem {
public:
    PageSubSystem(std::string name, UINT page) : tSubSystem(nullptr, nullptr), name_(std::move(name)), page_(page) {}
    void Open(const tString& path) override
    {
        tSubSystem::Open(path);
        g_events.push_back(name_ + " open " + path.GetString());
    }
    void Close() override
    {
        tSubSystem::Close();
        g_events.push_back(name_ + " close");
    }
    void AddProjectPropertiesPages(tProjectPropertiesSheet* sheet) override
    {
        g_events.push_back(name_ + " pages");
        if (page_)
            sheet->AddPage(new SettingPage(page_, cycle), true);
    }
    bool cycle = false;

private:
    std::string name_;
    UINT page_;
};

tProjectPropertiesSheet* OpenSheet() { return dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog()); }

// What the application's idle time does after a semi-modal window was closed: the closed window
// leaves the set and then goes.
void Settle(Shell& shell)
{
    tSemiModality::IsSemiModal();
    shell.Pump();
}

void projectTemplates(Shell& shell)
{
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Global Paths"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("Project Template Path", shell.dir.file("Template").c_str()), ERROR_SUCCESS);
}

} // namespace

TEST(ProjectProperties, OpenedAfterANewProjectAndByTheCommandWithFreshPages)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    ASSERT_TRUE(DesktopLoadResources());
    g_events.clear();
    // The store owns them from here.
    new PageSubSystem("grid", IDD_DESKTOP_VIEWGRID);
    new PageSubSystem("none", 0);
    new PageSubSystem("duplicates", IDD_DESKTOP_DUPLICATES);

    projectTemplates(shell);
    MakeProject(shell.dir.file("Template/Metric"));
    const std::string folder = shell.dir.file("Projects/Site");
    tProjectDialogs::Current().newProject = [&](CWnd*, tNewProjectChoice& c) {
        c.folder = folder.c_str();
        c.templateName = "Metric";
        c.templateOption = 1;
        return IDOK;
    };
    shell.app->OnNewProject();
    ASSERT_NE(tTolvarDoc::TheDocument(), nullptr);
    tProjectPropertiesSheet* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr) << "the new project's properties follow its creation";
    EXPECT_EQ(sheet->TemplateOption(), 1);
    EXPECT_EQ(tSemiModality::ActivityCount(256), 1);
    EXPECT_EQ(sheet->GetOwner(), shell.Frame());
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    ASSERT_EQ(sheet->GetPageCount(), 2);
    EXPECT_EQ(PageTemplate(sheet->GetPage(0)), static_cast<UINT>(IDD_DESKTOP_VIEWGRID));
    EXPECT_EQ(PageTemplate(sheet->GetPage(1)), static_cast<UINT>(IDD_DESKTOP_DUPLICATES));
    // Every subsystem was asked, in store order, after the project had opened.
    const std::vector<std::string> asked{"grid pages", "none pages", "duplicates pages"};
    ASSERT_GE(g_events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(g_events.end() - 3, g_events.end()), asked);
    sheet->SetActivePage(1);  // not remembered: this sheet opens on a given page
    EXPECT_TRUE(sheet->PressButton(PSBTN_CANCEL));
    Settle(shell);
    EXPECT_EQ(OpenSheet(), nullptr);
    EXPECT_EQ(g_pagesAlive, 0) << "the framework deleted the sheet with its pages";

    // The document's command: enabled while a subsystem offers a page, a new sheet with new pages,
    // without an owner, on the page the last one was closed on; each use makes another. The
    // subsystems are asked for their pages when the command is checked and when the sheet is made.
    auto* frame = dynamic_cast<CFrameWnd*>(shell.Frame());
    ASSERT_NE(frame, nullptr);
    CCmdUI ui(kProjectProperties);
    EXPECT_TRUE(frame->OnCmdMsg(kProjectProperties, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_TRUE(ui.m_bEnabled);
    for (const int openedOn : {0, 1}) {
        SCOPED_TRACE(openedOn);
        g_events.clear();
        shell.Frame()->SendMessage(WM_COMMAND, kProjectProperties, 0);
        sheet = OpenSheet();
        ASSERT_NE(sheet, nullptr);
        std::vector<std::string> twice = asked;
        twice.insert(twice.end(), asked.begin(), asked.end());
        EXPECT_EQ(g_events, twice);
        EXPECT_EQ(sheet->GetOwner(), nullptr);
        EXPECT_EQ(sheet->GetActiveIndex(), openedOn);
        EXPECT_EQ(sheet->TemplateOption(), 0);
        EXPECT_EQ(tSemiModality::ActivityCount(256), 0);
        EXPECT_EQ(g_pagesAlive, 2);
        sheet->SetActivePage(1);
        EXPECT_TRUE(sheet->PressButton(PSBTN_OK));
        Settle(shell);
        EXPECT_EQ(OpenSheet(), nullptr);
        EXPECT_EQ(g_pagesAlive, 0);
    }
    EXPECT_EQ(std::string(tTolvarDoc::TheDocument()->GetPathName()), folder) << "nothing asked for a new open";
}

TEST(ProjectProperties, NoPageNoSheetAndTheCommandGreyed)
{
    // Only the desktop subsystem, whose option pages are not installed: there is nothing to show,
    // and the command says so by showing greyed.
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Open");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    auto enabled = [&] {
        CCmdUI ui(kProjectProperties);
        EXPECT_TRUE(shell.Frame()->OnCmdMsg(kProjectProperties, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        return ui.m_bEnabled;
    };
    EXPECT_FALSE(enabled());
    // One option page of the desktop's is enough.
    ASSERT_TRUE(DesktopLoadResources());
    int made = 0;
    tDesktopContributions::Current().optionPage = [&](int which, tProjectPropertiesSheet*) -> CPropertyPage* {
        if (which != 2)
            return nullptr;
        ++made;
        return new tOptionsPropertyPage(IDD_DESKTOP_VIEWGRID);
    };
    EXPECT_TRUE(enabled());
    EXPECT_EQ(made, 1);
    tDesktopContributions::Reset();
    EXPECT_FALSE(enabled());
    shell.Frame()->SendMessage(WM_COMMAND, kProjectProperties, 0);
    shell.Pump();
    EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
    EXPECT_TRUE(shell.prompter.Prompts().empty());
}

TEST(ProjectProperties, APageThatAsksClosesAndReopensTheProjectOnOK)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    ASSERT_TRUE(DesktopLoadResources());
    auto* subsystem = new PageSubSystem("grid", IDD_DESKTOP_VIEWGRID);
    subsystem->cycle = true;
    const std::string project = shell.dir.file("North Field");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();

    // Cancel: the page is not confirmed, nothing is written or reopened.
    g_events.clear();
    shell.Frame()->SendMessage(WM_COMMAND, kProjectProperties, 0);
    ASSERT_NE(OpenSheet(), nullptr);
    const tTolvarDoc* before = tTolvarDoc::TheDocument();
    EXPECT_TRUE(OpenSheet()->PressButton(PSBTN_CANCEL));
    Settle(shell);
    EXPECT_EQ(g_events, (std::vector<std::string>{"grid pages", "grid pages"}));
    tString value;
    EXPECT_FALSE(tProjCfg::Get("General", "Sheet Test", value));
    EXPECT_EQ(tTolvarDoc::TheDocument(), before);

    // OK: the page stores its setting; once the sheet has gone the project is closed and the
    // same folder opened again, once.
    g_events.clear();
    shell.Frame()->SendMessage(WM_COMMAND, kProjectProperties, 0);
    ASSERT_NE(OpenSheet(), nullptr);
    EXPECT_TRUE(OpenSheet()->PressButton(PSBTN_OK));
    Settle(shell);
    EXPECT_EQ(OpenSheet(), nullptr);
    EXPECT_EQ(g_pagesAlive, 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"grid pages", "grid pages", "grid close", "grid open " + project}));
    ASSERT_NE(tTolvarDoc::TheDocument(), nullptr);
    EXPECT_EQ(std::string(tTolvarDoc::TheDocument()->GetPathName()), project);
    EXPECT_EQ(shell.app->CurrentDocument(), tTolvarDoc::TheDocument());
    EXPECT_TRUE(subsystem->IsOpen());
    ASSERT_TRUE(tProjCfg::Get("General", "Sheet Test", value)) << "the reopened project reads what the page stored";
    EXPECT_EQ(value, "changed");
    EXPECT_FALSE(tProjectPropertiesSheet::PowerCycleWanted());
}
