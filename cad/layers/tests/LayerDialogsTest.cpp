// The layer dialogs of the CAD workspace run through their commands in the application: layer
// visibility in the active plan view's port, and the selection replaced by the records on chosen
// layers, in chosen styles or of chosen feature types (expected sets from SQL).
#include "../../shell/tests/CADTestSupport.h"

#include "cad/layers/tLayerDialogs.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "engine/access/tFeatureTables.h"
#include "engine/access/tSelectionSet.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tSchema.h"
#include "platform/mfc/Controls.h"

#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tProjCfg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace cad_layer_dialogs_test {

using cad_test::CADShell;

int Find(tImageListBox& list, const std::string& text)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (text == list.GetText(i).GetString())
            return i;
    return -1;
}

std::vector<std::string> Entries(tImageListBox& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(std::string(list.GetText(i).GetString()) + "=" + std::to_string(list.GetItemData(i) & 0xFFFF));
    return out;
}

// The ids the sqlite3 tool prints for a query, in its order.
std::vector<long> Ids(const std::string& database, const std::string& sql)
{
    std::vector<long> ids;
    const std::string command = "sqlite3 '" + database + "' \"" + sql + "\"";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        long id = 0;
        while (std::fscanf(pipe, "%ld", &id) == 1)
            ids.push_back(id);
        pclose(pipe);
    }
    return ids;
}

// The record ids of the current selection's records of a table type, in order.
std::vector<long> Selected(int tableType)
{
    std::vector<long> ids;
    const tSelectionSet* set = tCADSubSystem::TheClient()->TheSelectionSet();
    for (int i = 0; set && i < set->GetSize(); ++i)
        if (static_cast<int>(set->GetAt(i).TableType()) == tableType)
            ids.push_back(set->GetAt(i).recordID);
    return ids;
}

// Three layers, points on each, two lines on Fence.
const char* kPlan =
    "INSERT INTO Layer (LayerID, Name) VALUES (1, 'Boundary'), (2, 'Fence'), (3, 'Trees');"
    "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation, LayerID) VALUES"
    " (1, '1', 5000, 10000, 20, 1), (2, '2', 5010, 10000, 20, 1), (3, '3', 5020, 10000, 20, 2),"
    " (4, '4', 5030, 10000, 20, 3), (5, '5', 5040, 10000, 20, 2);"
    "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID) VALUES (1, 3, 5, 2), (2, 1, 2, 1)";

struct Opened {
    explicit Opened(CADShell& shell, const std::string& name, const std::string& sql = kPlan)
    {
        started = shell.Start();
        opened = started && shell.Open(name, sql);
        if (opened) {
            // The CAD workspace: its plan view becomes the active view.
            shell.shell.Frame()->SendMessage(WM_COMMAND, 33255, 0);
            shell.shell.Pump();
        }
    }
    bool started = false, opened = false;
};

bool RunCommand(CADShell& s, UINT command) { return s.cad->CommandTarget()->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr) != FALSE; }

TEST(LayerVisibility, OKChangesOnlyThePortsBitOfChangedLayers)
{
    CADShell s;
    Opened p(s, "Visibility");
    ASSERT_TRUE(p.opened);
    auto* view = dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView());
    ASSERT_NE(view, nullptr);
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    ASSERT_NE(layers, nullptr);
    const auto bit = static_cast<std::uint16_t>(1u << view->PortNumber());
    for (std::int32_t id : {1, 2, 3})
        layers->QuastelLayer(id)->SetPortVisibility(true, 0xFFFF);
    layers->QuastelLayer(3)->SetPortVisibility(false, bit);

    // Boundary clicked twice (back as it was), Fence hidden, Trees shown.
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLayerVisibilityDialog&>(w);
        EXPECT_EQ(Entries(d.Layers()), (std::vector<std::string>{"Boundary=1", "Fence=1", "Trees=0"}));
        d.Layers().UserClickItem(Find(d.Layers(), "Boundary"));
        d.Layers().UserClickItem(Find(d.Layers(), "Boundary"));
        d.Layers().UserClickItem(Find(d.Layers(), "Fence"));
        d.Layers().UserClickItem(Find(d.Layers(), "Trees"));
        d.OnOK();
    });
    struct Heard {
        std::vector<int> codes;
        static void Take(void* self, tSystemEvent* event) { static_cast<Heard*>(self)->codes.push_back(event->code); }
    } heard;
    tDesktop::Client()->SystemEventPublisher().Subscribe(&heard, &Heard::Take);
    ASSERT_TRUE(RunCommand(s, 123));
    tDesktop::Client()->SystemEventPublisher().Unsubscribe(&heard, &Heard::Take);
    EXPECT_EQ(layers->QuastelLayer(1)->PortVisibility(), 0xFFFF);
    EXPECT_EQ(layers->QuastelLayer(2)->PortVisibility(), 0xFFFF & ~bit) << "only the port's bit";
    EXPECT_EQ(layers->QuastelLayer(3)->PortVisibility(), 0xFFFF);
    // Who draws what the view shows hears of it; the project keeps what the view hides.
    EXPECT_EQ(std::count(heard.codes.begin(), heard.codes.end(), 16), 1);
    tString kept;
    ASSERT_TRUE(tProjCfg::Get(tString("Layer Visibility"), tString("Hidden Layer IDs"), kept));
    EXPECT_EQ(std::string(kept.GetString()), "2");

    // Clicks that end where they started change nothing; Cancel changes nothing either.
    tLayerVisibilityDialog* last = nullptr;
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLayerVisibilityDialog&>(w);
        last = &d;
        d.OnShowAll();
        d.OnHideAll();
        d.Layers().UserClickItem(Find(d.Layers(), "Boundary"));
        d.Layers().UserClickItem(Find(d.Layers(), "Trees"));
        d.OnOK();
        EXPECT_EQ(d.Changed(), 0);
    });
    ASSERT_TRUE(RunCommand(s, 123));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(layers->QuastelLayer(2)->PortVisibility(), 0xFFFF & ~bit);
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLayerVisibilityDialog&>(w);
        d.OnShowAll();
        d.OnCancel();
    });
    ASSERT_TRUE(RunCommand(s, 123));
    EXPECT_EQ(layers->QuastelLayer(2)->PortVisibility(), 0xFFFF & ~bit);

    // Without an active plan view the layers are listed disabled and nothing changes.
    tDataView::SetActiveView(nullptr);
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLayerVisibilityDialog&>(w);
        EXPECT_EQ(d.Layers().GetCount(), 3);
        EXPECT_FALSE(d.Layers().IsWindowEnabled());
        d.OnShowAll();
        d.Layers().UserClickItem(0);
        d.OnOK();
        EXPECT_EQ(d.Changed(), 0);
    });
    ASSERT_TRUE(RunCommand(s, 123));
    EXPECT_EQ(layers->QuastelLayer(2)->PortVisibility(), 0xFFFF & ~bit);
}

// A layer deleted while the dialog is open is passed over on OK, and a click with no item under
// it toggles nothing.
TEST(LayerVisibility, ALayerDeletedWhileTheDialogIsOpenIsPassedOver)
{
    CADShell s;
    Opened p(s, "DeletedLayer");
    ASSERT_TRUE(p.opened);
    auto* view = dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView());
    ASSERT_NE(view, nullptr);
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    ASSERT_NE(layers, nullptr);
    for (std::int32_t id : {1, 2, 3})
        layers->QuastelLayer(id)->SetPortVisibility(true, 0xFFFF);
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLayerVisibilityDialog&>(w);
        d.Layers().SetCurSel(-1);
        d.OnItemClick();
        EXPECT_EQ(Entries(d.Layers()), (std::vector<std::string>{"Boundary=1", "Fence=1", "Trees=1"}));
        d.Layers().UserClickItem(Find(d.Layers(), "Trees"));
        cad_test::Sql(s.Database(), "UPDATE Point SET LayerID = 1 WHERE LayerID = 3; DELETE FROM Layer WHERE LayerID = 3");
        d.OnOK();
        EXPECT_EQ(d.Changed(), 0) << "the only change was to a layer gone meanwhile";
    });
    ASSERT_TRUE(RunCommand(s, 123));
    EXPECT_EQ(layers->Handle("Trees"), 0);
    for (std::int32_t id : {1, 2})
        EXPECT_EQ(layers->QuastelLayer(id)->PortVisibility(), 0xFFFF) << id;
}

// The records a plan view draws in one pass (through a drawer standing in for the model's).
class RecordingDrawer : public tQuastelEntityDrawer {
public:
    void BeginPass(const tEntityDrawContext&) override {}
    void Draw(const tQuastelEntity& entity) override
    {
        if (entity.kind == tQuastelEntity::Point) points.insert(entity.recordID);
    }
    void EndPass() override {}
    std::set<long> points;
};

std::set<long> PointsDrawn(tSurveyPlanView& view)
{
    tDorxQuastelDrawing* model = view.Model();
    RecordingDrawer drawer;
    tQuastelEntityDrawer* before = model->EntityDrawer();
    model->SetEntityDrawer(&drawer);
    CDC dc;
    if (dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>())) {
        view.SetDeviceSize(400, 300);
        view.FullExtent();
        view.Draw(dc, CRect(0, 0, 400, 300));
    }
    model->SetEntityDrawer(before);
    return drawer.points;
}

TEST(LayerVisibility, ALayerHiddenInOnePlanViewStaysDrawnInTheOther)
{
    CADShell s;
    Opened p(s, "TwoViews");
    ASSERT_TRUE(p.opened);
    auto* first = dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView());
    ASSERT_NE(first, nullptr);
    // A second window onto the plan becomes the active view.
    s.shell.Frame()->SendMessage(WM_COMMAND, 57648, 0);
    s.shell.Pump();
    auto* second = dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    ASSERT_NE(first->PortBit(), second->PortBit());
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    const std::set<long> all{1, 2, 3, 4, 5};
    EXPECT_EQ(PointsDrawn(*first), all);
    EXPECT_EQ(PointsDrawn(*second), all);

    // Fence hidden in the second window.
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLayerVisibilityDialog&>(w);
        d.Layers().UserClickItem(Find(d.Layers(), "Fence"));
        d.OnOK();
    });
    ASSERT_TRUE(RunCommand(s, 123));
    EXPECT_EQ(layers->QuastelLayer(2)->PortVisibility() & second->PortBit(), 0);
    EXPECT_NE(layers->QuastelLayer(2)->PortVisibility() & first->PortBit(), 0);
    EXPECT_EQ(PointsDrawn(*second), (std::set<long>{1, 2, 4}));
    EXPECT_EQ(PointsDrawn(*first), all) << "still drawn in the other window";

    // In the first window the dialog lists Fence shown, and hiding Trees there leaves the second's.
    tDataView::SetActiveView(first);
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLayerVisibilityDialog&>(w);
        EXPECT_EQ(Entries(d.Layers()), (std::vector<std::string>{"Boundary=1", "Fence=1", "Trees=1"}));
        d.Layers().UserClickItem(Find(d.Layers(), "Trees"));
        d.OnOK();
    });
    ASSERT_TRUE(RunCommand(s, 123));
    EXPECT_EQ(PointsDrawn(*first), (std::set<long>{1, 2, 3, 5}));
    EXPECT_EQ(PointsDrawn(*second), (std::set<long>{1, 2, 4}));
}

TEST(SelectByLayer, TheChosenLayersRecordsReplaceTheSelection)
{
    CADShell s;
    Opened p(s, "ByLayer");
    ASSERT_TRUE(p.opened);
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    auto* view = dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView());
    ASSERT_NE(view, nullptr);
    const auto bit = static_cast<std::uint16_t>(1u << view->PortNumber());
    for (std::int32_t id : {1, 2, 3})
        layers->QuastelLayer(id)->SetPortVisibility(true, 0xFFFF);
    // Trees cannot be picked; nothing is chosen at first: the selection stays as it is.
    layers->QuastelLayer(3)->Selectable(false);
    KodrinClient* client = tCADSubSystem::TheClient();
    tSelectionSet start;
    start.Append(static_cast<tTableType>(27), 4);
    client->TheSelectionSet(start, 0);
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByLayerDialog&>(w);
        EXPECT_EQ(Entries(d.Layers()), (std::vector<std::string>{"Boundary=0", "Fence=0", "Trees=2"}));
        EXPECT_TRUE(d.GetDlgItem(7044)->IsWindowEnabled());
        d.OnChooseAll();
        EXPECT_EQ(Entries(d.Layers()), (std::vector<std::string>{"Boundary=1", "Fence=1", "Trees=2"})) << "button 3 leaves what is not available";
        d.Layers().UserClickItem(Find(d.Layers(), "Trees"));
        d.OnChooseNone();
        d.OnOK();
    });
    ASSERT_TRUE(RunCommand(s, 136));
    EXPECT_EQ(Selected(27), (std::vector<long>{4}));

    // Fence, keeping the current selection: the current record moves to the end.
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByLayerDialog&>(w);
        d.Layers().UserClickItem(Find(d.Layers(), "Fence"));
        d.CheckDlgButton(7044, BST_CHECKED);
        d.OnOK();
    });
    ASSERT_TRUE(RunCommand(s, 136));
    std::vector<long> expected = Ids(s.Database(), "SELECT PointID FROM Point WHERE LayerID = 2 ORDER BY PointID");
    expected.push_back(4);
    EXPECT_EQ(Selected(27), expected);
    EXPECT_EQ(Selected(25), Ids(s.Database(), "SELECT [Line ID] FROM Line WHERE LayerID = 2"));

    // A layer hidden in the active plan view is not available.
    layers->QuastelLayer(1)->SetPortVisibility(false, bit);
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByLayerDialog&>(w);
        EXPECT_EQ(Entries(d.Layers()), (std::vector<std::string>{"Boundary=2", "Fence=0", "Trees=2"}));
        d.OnCancel();
    });
    ASSERT_TRUE(RunCommand(s, 136));
    // Without an active plan view, selectability alone.
    tDataView::SetActiveView(nullptr);
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByLayerDialog&>(w);
        EXPECT_EQ(Entries(d.Layers()), (std::vector<std::string>{"Boundary=0", "Fence=0", "Trees=2"}));
        d.Layers().UserClickItem(Find(d.Layers(), "Boundary"));
        d.OnOK();
    });
    ASSERT_TRUE(RunCommand(s, 136));
    EXPECT_EQ(Selected(27), Ids(s.Database(), "SELECT PointID FROM Point WHERE LayerID = 1 ORDER BY PointID"));
}

TEST(SelectByFeatureType, EachPointOnceInOrderOfFirstOccurrence)
{
    CADShell s;
    Opened p(s, "Features");
    ASSERT_TRUE(p.opened);
    // Two feature tables made by a data dictionary import, point 1 in both and point 3 twice.
    tFeatureTables::SetDictionaryIO(
        [](const tString&, CDataDictionary& d, long& checksum) {
            d.name = "Test";
            for (const char* feature : {"Tree", "Pole"}) {
                CDataFeature* f = d.AddFeature();
                f->name = feature;
                CFeatureAttribute* a = f->AddAttribute();
                a->kind = CFeatureAttribute::Numeric;
                a->name = "Size";
            }
            checksum = 1;
            return 1;
        },
        nullptr);
    ASSERT_EQ(tFeatureTables::ImportDataDictionary("any.ddf"), 1);
    tFeatureTables::SetDictionaryIO(nullptr, nullptr);
    {
        const std::string script = s.shell.dir.file("features.sql");
        std::ofstream(script) << "INSERT INTO FT_Pole (PointID, Size) VALUES (3, 2.5), (1, 3.0), (3, 4.0);"
                                 "INSERT INTO FT_Tree (PointID, Size) VALUES (4, 0.8), (1, 1.1);\n";
        const std::string command = "sqlite3 '" + s.Database() + "' < '" + script + "'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        ASSERT_EQ(pclose(pipe), 0);
    }
    // The schema takes the new tables at the next open.
    s.shell.app->CloseProject();
    // The project's cached schema predates the tables.
    std::filesystem::remove(s.project + "/qvx_v160.DBS");
    ASSERT_NE(s.shell.app->OpenDocumentFile(s.project.c_str()), nullptr) << s.shell.prompter.LastText();
    s.shell.Pump();

    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByFeatureTypeDialog&>(w);
        EXPECT_EQ(Entries(d.FeatureTypes()), (std::vector<std::string>{"Pole=0", "Tree=0"}));
        d.OnChooseAll();
        d.OnOK();
    });
    ASSERT_TRUE(RunCommand(s, 33416));
    // Pole's rows, then Tree's, each point at its first row.
    std::vector<long> expected;
    for (long id : Ids(s.Database(), "SELECT PointID FROM FT_Pole ORDER BY [Feature ID]; SELECT PointID FROM FT_Tree ORDER BY [Feature ID]"))
        if (std::find(expected.begin(), expected.end(), id) == expected.end())
            expected.push_back(id);
    EXPECT_EQ(expected, (std::vector<long>{3, 1, 4}));
    EXPECT_EQ(Selected(27), expected);

    // Nothing chosen: the selection becomes empty, unless 7044 keeps it.
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByFeatureTypeDialog&>(w);
        d.CheckDlgButton(7044, BST_CHECKED);
        d.OnOK();
    });
    ASSERT_TRUE(RunCommand(s, 33416));
    EXPECT_EQ(Selected(27), expected);
    s.shell.frontEnd.Add([&](CWnd& w) { dynamic_cast<tSelectByFeatureTypeDialog&>(w).OnOK(); });
    ASSERT_TRUE(RunCommand(s, 33416));
    EXPECT_TRUE(Selected(27).empty());
}

TEST(SelectByStyle, OnlyTheCurrentTabsChoicesCount)
{
    CADShell s;
    Opened p(s, "ByStyle");
    ASSERT_TRUE(p.opened);
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByStyleDialog&>(w);
        // Points, lines and texts of the plan tables have styles.
        EXPECT_TRUE(d.KindInUse(1));
        EXPECT_TRUE(d.KindInUse(2));
        auto* tabs = dynamic_cast<CTabCtrl*>(d.GetDlgItem(tSelectByStyleDialog::kTabs));
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->GetItemCount(), 3);
        EXPECT_EQ(tabs->GetCurSel(), 0);
        EXPECT_TRUE(d.IsDlgButtonChecked(1276));
        EXPECT_FALSE(d.IsDlgButtonChecked(1277));
        EXPECT_FALSE(d.GetDlgItem(1276)->IsWindowVisible());
        // Choose every point style, then move to the line tab: nothing there is chosen.
        d.OnChooseAll();
        tabs->SetCurSel(1);
        LRESULT result = 1;
        d.OnTabChange(nullptr, &result);
        EXPECT_EQ(result, 0);
        for (int i = 0; i < d.Styles().GetCount(); ++i)
            EXPECT_EQ(d.Styles().GetItemData(i) >> 16, 2u);
        d.OnOK();
    });
    KodrinClient* client = tCADSubSystem::TheClient();
    tSelectionSet start;
    start.Append(static_cast<tTableType>(27), 2);
    client->TheSelectionSet(start, 0);
    ASSERT_TRUE(RunCommand(s, 32987));
    EXPECT_EQ(Selected(27), (std::vector<long>{2})) << "choices on another tab are ignored";
}

} // namespace cad_layer_dialogs_test
