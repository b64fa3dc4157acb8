// What the program's display installs for the shell: the statistics of the current window's model
// as the Statistics command shows them, and the points of a project's ROADPTS file in the plan.
#include "road/display/tests/DisplayTest.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/mapctrls.h"
#include "road/display/PointNames.h"
#include "road/display/StartUp.h"
#include "road/shell/OlePellam.h"
#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/shell/units/LangText.h"
#include "testing/TempDir.h"
#include "road/shell/StatisticsForm.h"
#include "road/shell/VesqorSeams.h"

#include <memory>

namespace {

// Gives each test the two models PLAN and XS, a display manager and the installed display hooks,
// and puts the shell's own hooks back afterwards.
class ProgramDisplaySeamsTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetDisplayFormGlobals();
        ResetPellamState();
        // The hooks are copied before the display installs its own, so TearDown can restore what
        // was there.
        kept = VesqorSeams();
        for (const char* name : {"PLAN", "XS"}) ASSERT_NE(ModelManager().CreateModel(name), nullptr);
        manager = std::make_unique<TDisplayManager>();
        SetDisplayManager(manager.get());
        InstallDisplayModelSeams();
    }
    void TearDown() override
    {
        // The manager goes first, while the models its windows show still exist; only then are the
        // models freed.
        manager.reset();
        SetDisplayManager(nullptr);
        for (const char* name : {"PLAN", "XS"}) {
            TDQM* m = ModelManager().FindModel(name) ? ModelManager().FindModel(name)->Model() : nullptr;
            if (m) ModelManager().FreeModel(m);
        }
        VesqorSeams() = kept;
        ResetPellamState();
        ResetDisplayFormGlobals();
        DisplayTest::TearDown();
    }
    TDQMDisplayBaseForm* Open(const std::string& model)
    {
        return manager->CreateDisplay([](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayForm(o); },
                                      model, model);
    }
    // Adds a point at the given position without a name and returns the id, read from the record
    // once the store has taken it, so that lines can refer to it.
    static std::int32_t AddPoint(TDQM& model, double x, double y)
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = x, p.Coords[1] = y;
        std::int32_t out = 0;
        EXPECT_EQ(model.FEntityManager->AddEntity(ekPoint, &p, out), arStored);
        return p.Id;
    }
    std::unique_ptr<TDisplayManager> manager;
    TVesqorSeams kept;
};

TEST_F(ProgramDisplaySeamsTest, TheCurrentWindowsModelIsCounted)
{
    long counts[8] = {};
    ASSERT_TRUE(VesqorSeams().CurrentModelEntityCounts);
    EXPECT_FALSE(VesqorSeams().CurrentModelEntityCounts(counts)) << "no window, no counts";
    TDQMDisplayBaseForm* plan = Open("PLAN");
    TDQMDisplayBaseForm* xs = Open("XS");
    ASSERT_TRUE(plan && xs);
    TDQM& model = *plan->Model();
    model.FLayerManager->AddLayer("A");
    // A layer has to be current before the points are added, since new entities go on the current
    // layer.
    model.FLayerManager->SetCurrentLayer("A", true);
    const std::int32_t a = AddPoint(model, 0, 0), b = AddPoint(model, 10, 0);
    AddPoint(model, 10, 10);
    TLineRecord l{};
    l.Point1 = a, l.Point2 = b;
    std::int32_t out = 0;
    ASSERT_EQ(model.FEntityManager->AddEntity(ekLine, &l, out), arStored);

    // The counts follow the current window: with the cross-section window current they are zero
    // although the plan already holds three points and a line.
    manager->SetCurrent(xs);
    ASSERT_TRUE(VesqorSeams().CurrentModelEntityCounts(counts));
    EXPECT_EQ(counts[0], 0) << "the cross-section window's model holds nothing";
    manager->SetCurrent(plan);
    TStatisticsForm form(nullptr);
    form.FormShow();
    // Points are counted first and lines third, so three points and one line give 3, 0, 1 and then
    // noughts.
    const char* expected[8] = {"3", "0", "1", "0", "0", "0", "0", "0"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(form.Count[i]->Caption(), expected[i]) << i;
}

// An automation client's project with a ROADPTS file: its points land in the plan on their own
// layer, named where the line names them, with the null height where it has none.
TEST_F(ProgramDisplaySeamsTest, TheRoadPointsFileFillsThePlan)
{
    TDQMDisplayBaseForm* plan = Open("PLAN");
    ASSERT_NE(plan, nullptr);
    manager->SetCurrent(plan);
    // The road points go into the program's plan model, so it is set here to the model of the open
    // window.
    ProgramModels().Plan = plan->Model();
    suite_testing::TempDir dir;
    // The lines mix both line endings and both ways of leaving out a height, a question mark and a
    // blank. Each line gives the northing first, so 1000.5 ends up as the second coordinate of the
    // record.
    dir.write("ROADPTS", "1000.5,2000.25,10\r\n1000.5, 2000.25,?,P1\n1200,2100, ,A longer point name than twenty\n");
    // The style tables are created before the points are loaded and freed at the end of the test.
    ASSERT_TRUE(CreateStyleTables());
    EXPECT_EQ(LoadRoadPoints(dir.path() + "/"), 3);
    TDQM& model = *plan->Model();
    const std::string layer = LoadLangString(455);
    ASSERT_GT(model.FLayerManager->IndexOfLayer(layer), 0);
    EXPECT_TRUE(model.FLayerManager->IsLayerVisibleByName(layer));
    TEntityManager& store = *model.FEntityManager;
    ASSERT_EQ(store.Count(ekPoint), 3);
    TPointRecord p;
    store.GetPointRecord(1, p);
    const double east = p.Coords[0], north = p.Coords[1], height = p.Coords[2];
    EXPECT_EQ(east, 2000.25);
    EXPECT_EQ(north, 1000.5);
    EXPECT_EQ(height, 10.0);
    EXPECT_EQ(model.FPointNameManager->PointName(1), "");
    store.GetPointRecord(2, p);
    const double none = p.Coords[2];
    const int layerSet = p.H.Layer;
    EXPECT_EQ(none, 1e308);
    EXPECT_EQ(model.FPointNameManager->PointName(2), "P1");
    // The first 20 characters are "A longer point name " with its closing blank, which is then
    // dropped, leaving 19.
    EXPECT_EQ(model.FPointNameManager->PointName(3), "A longer point name");
    // Loading leaves the points' layer current, so the layer set of a loaded point equals the
    // current one.
    EXPECT_EQ(layerSet, model.FLayerManager->CurrentLayerSet());
    long counts[8] = {};
    ASSERT_TRUE(VesqorSeams().CurrentModelEntityCounts(counts));
    EXPECT_EQ(counts[0], 3);
    // The program's record of models is cleared because TearDown frees the plan model it points
    // to.
    ProgramModels() = TProgramModels{};
    FreeStyleTables();
}

// A project's saved views: a view whose type names no display model configuration is left out and
// the others keep their order.
TEST_F(ProgramDisplaySeamsTest, SavedViewsOfUnknownModelsAreSkipped)
{
    suite_testing::TempDir dir;
    // GRAPH is neither PLAN nor XS, so the second of the three views is lost. The type "xs" in
    // small letters still finds its model.
    dir.write("Views.Ini", "[Header]\nNViews=3\n[View1]\nType=PLAN\nName=Whole\n[View2]\nType=GRAPH\nName=Lost\n"
                           "[View3]\nType=xs\nName=Section\nOriginX=5.5\n");
    TProject project;
    project.DataDir = dir.path() + "/";
    project.LoadViews();
    // Later views move up, so "Section" is at index 1 although it was the third in the file.
    ASSERT_EQ(project.Views.size(), 2u);
    EXPECT_EQ(project.Views[0].Name, "Whole");
    EXPECT_EQ(project.Views[1].Name, "Section");
    EXPECT_EQ(project.Views[1].OriginX, 5.5);
}

}  // namespace
