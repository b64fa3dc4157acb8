// Every menu the desktop shows, without a project and in both workspaces of an open project: an
// item that is enabled must do something a user can see when chosen (a window or dialog, a message,
// a change of the project, document, view, bars or selection, a program run); every other item
// shows greyed.
#include "ShellTestSupport.h"

#include "framework/app/tDialog.h"
#include "framework/app/tPanel.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tFloatingWindow.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tZorPointRS.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ResourceStrings.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using shell_test::MakeProject;
using shell_test::Shell;

namespace menuwalk_test {

// Counts the project opens (a reopened project is a new open).
int g_opens = 0;

class OpenCounter : public tSubSystem {
public:
    OpenCounter() : tSubSystem(nullptr, nullptr) {}
    void Open(const tString& path) override
    {
        tSubSystem::Open(path);
        ++g_opens;
    }
};

enum class Scene { NoProject, Survey, CAD };

const char* SceneName(Scene scene)
{
    return scene == Scene::NoProject ? "no project" : scene == Scene::Survey ? "Survey workspace" : "CAD workspace";
}

// The application in a scene: started, and for the workspaces a project with four points open in
// that workspace, two of the points selected.
struct Desk {
    Shell shell;
    // Every file, folder or print choice asked for is seen, and cancelled.
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    std::vector<std::string> programs;
    int help = 0;
    explicit Desk(Scene scene)
    {
        tDesktopDialogs::Reset();
        g_opens = 0;
        EXPECT_TRUE(shell.Start());
        // The recent projects are this scene's own, whatever other tests opened.
        shell.app->WriteProfileString("Recent File List", nullptr, nullptr);
        shell.app->LoadStdProfileSettings(4);
        new OpenCounter;  // the store owns it
        shell.app->runProgram = [this](const tString& command) {
            programs.emplace_back(command.GetString());
            return std::intptr_t(33);
        };
        shell.app->helpViewer = [this](const tString&, std::uint32_t, UINT) { ++help; };
        if (scene == Scene::NoProject)
            return;
        const std::string project = shell.dir.file("North Field");
        MakeProject(project);
        EXPECT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
        shell.Pump();
        tZorPointRS rs;
        rs.OpenTable(3);
        tSelectionSet selected;
        for (int i = 0; i < 4; ++i) {
            rs.AddNew(1);
            std::snprintf(rs.RowData().Name, sizeof rs.RowData().Name, "NF%d", i);
            rs.RowData().Northing = 100.0 + 10.0 * i;
            rs.RowData().Easting = 200.0;
            const long id = rs.UpdateAndMoveLast();
            if (i < 2)
                selected.Append(ttPoint, id);
        }
        tTolvarApp::Client()->TheSelectionSet(selected, 0);
        if (scene == Scene::CAD) {
            shell.Frame()->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
            shell.Pump();
        }
        EXPECT_EQ(std::string(tDesktop::CurrentWorkspace().GetString()), scene == Scene::CAD ? "CAD" : "Survey");
    }
    ~Desk() { tDesktopDialogs::Reset(); }

    // What a user could tell apart before and after a command.
    std::string State()
    {
        std::ostringstream out;
        tMainFrame* frame = shell.Frame();
        out << "prompts " << shell.prompter.Prompts().size() << "; modal " << shell.frontEnd.ModalRuns() << "; windows "
            << shell.frontEnd.Shown().size() << "; semimodal " << (tSemiModality::TheDialog() != nullptr)
            << "; property window " << tPropertyDialogFrame::IsShown() << "; programs " << programs.size() << "; help "
            << help << "; opens " << g_opens << "; document " << (tTolvarDoc::TheDocument() != nullptr) << "; frame "
            << (shell.app->m_pMainWnd != nullptr) << "; recent "
            << (shell.app->m_pRecentFileList ? shell.app->m_pRecentFileList->GetCount() : -1) << "; choices "
            << chooser.Asked().size();
        // An undoable change of the project.
        if (KodrinMasterClient* client = tTolvarApp::Client(); client && client->TheUndoManager()) {
            tUndoRecord last;
            if (client->TheUndoManager()->CanUndo(&last))
                out << "; undo " << last.name.GetString();
        }
        if (!frame || shell.app->m_pMainWnd != frame)
            return out.str();
        out << "; workspace " << tDesktop::CurrentWorkspace().GetString() << "; children " << frame->MDIChildren().size()
            << "; arrangement " << frame->GetArrangement() << "; list bar " << frame->ListbarVisible() << "; utility "
            << frame->UtilityPanelVisible() << "; list window " << frame->ListWindowVisible() << "; floating "
            << (tFloatingWindow::TheWindow() != nullptr) << "; grid "
            << TheGridLineModel().GetOptions();
        // A view made anew (window handles are never reused).
        if (CMDIChildWnd* child = frame->MDIGetActive())
            if (CView* view = child->GetActiveView())
                out << "; view " << static_cast<const void*>(view->GetSafeHwnd());
        for (CControlBar* bar : frame->ControlBars())
            out << "; bar " << bar->GetDlgCtrlID() << " " << bar->IsVisible();
        if (tSelectionSet* selection = tTolvarApp::Client() ? tTolvarApp::Client()->TheSelectionSet() : nullptr) {
            out << "; selection";
            for (int i = 0; i < selection->GetSize(); ++i)
                out << " " << selection->GetAt(i).recordID;
        }
        return out.str();
    }
};

// A data view, as the workspaces' plan views are; the floating view copies the active one.
class MenuWalkDataView : public CView, public tDataView {
    DECLARE_DYNCREATE(MenuWalkDataView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(MenuWalkDataView, CView)

// The active child shows a data view beside its first view and that view is the active data
// view, as a plan view makes itself when it is shown.
void ShowADataView(Desk& desk)
{
    CMDIChildWnd* child = desk.shell.Frame()->MDIGetActive();
    ASSERT_NE(child, nullptr);
    CView* first = child->GetActiveView();
    ASSERT_NE(first, nullptr);
    auto* view = new MenuWalkDataView;  // a view deletes itself when destroyed
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), child, AFX_IDW_PANE_FIRST + 1));
    first->GetDocument()->AddView(view);
    tDataView::SetActiveView(view);
}

struct Item {
    UINT id;
    std::string text;
    bool enabled;
};

void Collect(const CMenu& menu, const std::string& path, std::vector<Item>& items)
{
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        CString text;
        menu.GetMenuString(i, text, MF_BYPOSITION);
        if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i))) {
            Collect(*sub, path + text.GetString() + " > ", items);
            continue;
        }
        const UINT id = menu.GetMenuItemID(static_cast<int>(i));
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        items.push_back({id, path + text.GetString(), (menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) == 0});
    }
}

// The items of the menu the frame shows, as it updates them before showing it.
std::vector<Item> MenuItems(Desk& desk)
{
    std::vector<Item> items;
    tMainFrame* frame = desk.shell.Frame();
    if (!frame)
        return items;
    frame->UpdateCommandUI();
    if (CMenu* menu = frame->GetMenu())
        Collect(*menu, "", items);
    return items;
}

// A menu path as a tip names it: without mnemonic marks, shortcuts and the dots of an item that
// asks for more.
std::string Plain(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t') {
            while (i < text.size() && text[i] != ' ')
                ++i;  // up to the separator of the next part
            if (i < text.size())
                out += ' ';
            continue;
        }
        if (text[i] != '&')
            out += text[i];
    }
    for (size_t at = out.find("..."); at != std::string::npos; at = out.find("..."))
        out.erase(at, 3);
    return out;
}

} // namespace menuwalk_test

namespace menuwalk_test {

// Every "Menu > Item" a tip of the shipped tips file names: an item the menus show enabled.
void CheckTheTipsName(const std::vector<std::string>& enabledPaths)
{
    const std::string path = tResourceModules::Folder() + "/brannock/tips.txt";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line;
    int named = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';' || line[0] == ' ' || line[0] == '\t')
            continue;
        for (size_t at = line.find(" > "); at != std::string::npos; at = line.find(" > ", at + 3)) {
            const size_t start = line.rfind(' ', at - 1);
            const std::string menu = line.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
            const std::string rest = line.substr(at + 3);
            bool found = false;
            for (const std::string& item : enabledPaths) {
                const std::string prefix = menu + " > ";
                if (item.rfind(prefix, 0) == 0 && rest.rfind(item.substr(prefix.size()), 0) == 0)
                    found = true;
            }
            ++named;
            EXPECT_TRUE(found) << "the tip names " << menu << " > " << rest.substr(0, 30) << "...";
        }
    }
    EXPECT_GT(named, 5);
}

} // namespace menuwalk_test

TEST(MenuWalk, EveryEnabledItemDoesSomethingVisible)
{
    using namespace menuwalk_test;
    std::vector<std::string> enabledPaths;
    for (Scene scene : {Scene::NoProject, Scene::Survey, Scene::CAD}) {
        SCOPED_TRACE(SceneName(scene));
        std::vector<Item> items;
        {
            Desk desk(scene);
            items = MenuItems(desk);
        }
        ASSERT_GT(items.size(), 5u);
        int enabled = 0;
        for (const Item& item : items) {
            if (!item.enabled)
                continue;
            ++enabled;
            enabledPaths.push_back(Plain(item.text));
            // Each command on the scene as it was, so that one command's effect cannot hide another's.
            Desk desk(scene);
            if (item.id == tMainFrame::kFloatingWindowCommand)
                ASSERT_NO_FATAL_FAILURE(ShowADataView(desk));
            const std::string before = desk.State();
            desk.shell.Frame()->SendMessage(WM_COMMAND, item.id, 0);
            desk.shell.Pump();
            EXPECT_NE(desk.State(), before) << item.id << " \"" << item.text << "\" is enabled but did nothing";
            tSemiModality::CloseAll();
            tPropertyDialogFrame::Show(false);
        }
        EXPECT_GT(enabled, 3);
        // The floating view is offered on the View menu of both workspaces.
        bool floating = false;
        for (const Item& item : items)
            if (item.id == tMainFrame::kFloatingWindowCommand)
                floating = item.enabled && Plain(item.text) == "View > Floating View";
        EXPECT_EQ(floating, scene != Scene::NoProject);
    }
    // The tips the desktop ships name only items a user finds enabled.
    CheckTheTipsName(enabledPaths);
}

TEST(MenuWalk, CommandsOfLaterPartsShowGreyedUntilProvided)
{
    using namespace menuwalk_test;
    // Items that open what project management, editing and the tools provide.
    const UINT later[] = {104, 105, 33438, 133, 32847, 33000, 33016, 33418, 59417, 147, 148, 32928, 32851};
    auto state = [](const std::vector<Item>& items, UINT id) {
        for (const Item& item : items)
            if (item.id == id)
                return item.enabled ? 1 : 0;
        return -1;  // not in this menu
    };
    Desk desk(Scene::Survey);
    std::vector<Item> items = MenuItems(desk);
    for (UINT id : later)
        EXPECT_EQ(state(items, id), 0) << id;
    // Once provided, they come on.
    auto& d = tDesktopDialogs::Current();
    d.styles = d.layerManager = d.rename = d.bulkEdit = d.databaseStatistics = d.selectionOptions = [] { return IDOK; };
    d.measure = d.inverse = d.databaseReports = [] {};
    d.selectByQuery = [](int) { return IDOK; };
    tProjectDialogs::Current().newProject = [](CWnd*, tNewProjectChoice&) { return IDCANCEL; };
    tProjectDialogs::Current().selectProject = [](int, CWnd*, tSelectProjectChoice&) { return IDCANCEL; };
    tProjectDialogs::Current().copyProjectTo = [](tString&, tString&) { return IDCANCEL; };
    items = MenuItems(desk);
    for (UINT id : later) {
        if (id != 32928 || tLayerNameLib::Current()->AnySelectable()) {
            EXPECT_EQ(state(items, id), 1) << id;
        }
    }
}
