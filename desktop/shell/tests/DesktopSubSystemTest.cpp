// The desktop subsystem: first in the store, the road link question before a project closes, the
// selection commands and the direct style and layer requests.
#include "ShellTestSupport.h"

#include "components/desktopfw/app/tFlagStore.h"
#include "components/desktopfw/app/tInterfaceLoader.h"
#include "components/desktopfw/plan/tEntityStyleLib.h"
#include "components/desktopfw/plan/tLayerNameLib.h"
#include "desktop/shell/tDesktopSubSystem.h"
#include "engine/access/tMRUList.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tZorPointRS.h"
#include "engine/records/tRecordHandle.h"
#include "engine/settings/tUndoManager.h"
#include "graphics/tDorxQuastelDrawing.h"

#include <cstdio>

using shell_test::MakeProject;
using shell_test::Shell;

namespace {

struct OpenShell {
    Shell shell;
    std::vector<long> points;
    OpenShell()
    {
        EXPECT_TRUE(shell.Start());
        const std::string project = shell.dir.file("Desk");
        MakeProject(project);
        EXPECT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
        tZorPointRS rs;
        rs.OpenTable(3);
        for (int i = 0; i < 4; ++i) {
            rs.AddNew(1);
            std::snprintf(rs.RowData().Name, sizeof rs.RowData().Name, "D%d", i);
            rs.RowData().Northing = 10.0 * i;
            rs.RowData().HorizontalQuality = 2;
            points.push_back(rs.UpdateAndMoveLast());
        }
    }
    tDesktopAddIn* AddIn() { return dynamic_cast<tDesktopAddIn*>(tSubSystem::Store()[0]->CommandTarget()); }
    std::vector<long> Selection()
    {
        std::vector<long> out;
        tSelectionSet* set = tTolvarApp::Client()->TheSelectionSet();
        for (int i = 0; set && i < set->GetSize(); ++i)
            out.push_back(set->GetAt(i).recordID);
        return out;
    }
    void Select(std::initializer_list<int> which)
    {
        tSelectionSet set;
        for (int i : which)
            set.Append(ttPoint, points[static_cast<size_t>(i)]);
        tTolvarApp::Client()->TheSelectionSet(set, 0);
    }
    void Store(const char* name, std::initializer_list<int> which)
    {
        tSelectionSet set;
        for (int i : which)
            set.Append(ttPoint, points[static_cast<size_t>(i)]);
        tUndoAction action(*tTolvarApp::Client()->TheUndoManager(), "store");
        set.SaveToDatabase(tSelectionSet::ID(name), 1);
        action.EndAction();
    }
};

} // namespace

TEST(DesktopSubSystem, FirstInTheStoreAndTheRoadLinkIsNotStarted)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    ASSERT_GT(tSubSystem::Store().GetSize(), 0);
    auto* desktop = dynamic_cast<tDesktopSubSystem*>(tSubSystem::Store()[0]);
    ASSERT_NE(desktop, nullptr);
    EXPECT_NE(tDesktopSubSystem::Client(), nullptr);
    EXPECT_NE(dynamic_cast<tDesktopAddIn*>(desktop->CommandTarget()), nullptr);
    // The road link program is not running: yes at once, and it is not started.
    EXPECT_EQ(desktop->CanCloseProject(), 1);
    EXPECT_FALSE(tPellamInterface::Global().IsAlive());
    EXPECT_TRUE(shell.prompter.Prompts().empty());
}

TEST(DesktopSubSystem, RecentSelectionSets)
{
    OpenShell o;
    o.Store("North", {0, 1});
    o.Store("South", {1, 2});
    tMRUList* list = tSelectionSet::MRUList();
    ASSERT_NE(list, nullptr);
    list->Clear();
    list->Add("Gone");
    list->Add(tString("North") + tMRUList::kMRUSeparator + "South");
    list->Add("South");
    // Enabled for the entries the list holds.
    std::vector<bool> enabled;
    for (UINT id = 33005; id <= 33014; ++id) {
        CCmdUI ui;
        ui.m_nID = id;
        o.AddIn()->OnUpdateRecentSelection(&ui);
        enabled.push_back(ui.m_bEnabled);
    }
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, false, false, false, false, false, false}));

    // Several names: the union in name order, each record once at its last place.
    o.AddIn()->OnRecentSelection(33006);
    EXPECT_EQ(o.Selection(), (std::vector<long>{o.points[0], o.points[1], o.points[2]}));
    // A name no longer stored: message, the entry goes, the selection stays.
    unsigned gone = 0;
    while (gone < list->Count() && list->ItemAt(gone) != "Gone")
        ++gone;
    ASSERT_LT(gone, list->Count());
    const unsigned before = list->Count();
    o.AddIn()->OnRecentSelection(33005 + gone);
    ASSERT_EQ(o.shell.prompter.Prompts().size(), 1u);
    EXPECT_EQ(o.shell.prompter.Prompts()[0].text, "A selection set of this entry no longer exists.");
    EXPECT_EQ(list->Count(), before - 1);
    EXPECT_EQ(o.Selection(), (std::vector<long>{o.points[0], o.points[1], o.points[2]}));
}

TEST(DesktopSubSystem, ClearAndSelectFlagged)
{
    OpenShell o;
    o.Select({0, 1});
    o.AddIn()->OnClearSelection();
    EXPECT_TRUE(o.Selection().empty());
    o.Select({2});
    tFlagStore::Reset();
    // No flagged record: the selection is cleared all the same.
    o.AddIn()->OnSelectFlagged();
    EXPECT_TRUE(o.Selection().empty());
}

TEST(DesktopSubSystem, DirectCreationRequestsAreOneUndoStepEach)
{
    OpenShell o;
    tLayerNameLib* layers = tLayerNameLib::Current();
    ASSERT_NE(layers, nullptr);
    tUndoManager* undo = tDesktopSubSystem::Client()->TheUndoManager();
    ASSERT_NE(undo, nullptr);

    tCreationRequest layer;
    layer.name = "Fences";
    LRESULT result = -1;
    EXPECT_TRUE(o.AddIn()->OnCreationRequest(2272, layer, &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(layers->Handle("Fences"), layer.id);
    EXPECT_NE(layer.id, 0);
    undo->Undo();
    EXPECT_EQ(layers->Handle("Fences"), 0);

    tPointStyleLib points;
    tCreationRequest style;
    style.name = "Boundary marks";
    ASSERT_TRUE(o.AddIn()->OnCreationRequest(2269, style, &result));
    if (result == 1) {
        std::unique_ptr<tEntityStyle> made = points.Style(style.id);
        tMapLayer* first = layers->QuastelLayer(0);
        ASSERT_NE(first, nullptr);
        std::unique_ptr<tEntityStyle> model = points.Style(first->PointStyleID());
        ASSERT_TRUE(made && model);
        EXPECT_EQ(made->Name(), "Boundary marks");
        EXPECT_EQ(made->Colour(), model->Colour());
        undo->Undo();
        EXPECT_EQ(points.Handle("Boundary marks"), -1);
    } else {
        // The template has no layer 0 to copy from: nothing is made and nothing is recorded.
        EXPECT_EQ(points.Handle("Boundary marks"), -1);
    }

    // An asked request needs the style dialogs: handled, nothing made, the identifier untouched.
    tCreationRequest asked;
    asked.name = "Asked";
    asked.ask = 1;
    asked.id = 77;
    EXPECT_TRUE(o.AddIn()->OnCreationRequest(2270, asked, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(asked.id, 77);
}
