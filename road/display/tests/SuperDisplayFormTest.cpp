// The superelevation diagram window: Hold View, the Close command the user does not get, the view
// that follows the run-off of the current curve, and the diagram's layer.
#include "road/display/tests/DisplayTest.h"

#include "platform/vcl/Menus.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/LayerManager.h"
#include "road/display/SuperDisplayForm.h"
#include "road/display/mapctrls.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SuperWorkspace.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/SemiModalFrms.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

SuperelevationRecord Row(int kind, double station, double left, double right)
{
    SuperelevationRecord r = InitSuperRecord();
    r.type = static_cast<std::uint8_t>(kind);
    r.station = station;
    r.superLeft = left;
    r.superRight = right;
    return r;
}

class SuperDisplayFormTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetDisplayFormGlobals();
        TSemiModality::Instance().Reset();
        ASSERT_NE(ModelManager().CreateModel("SUPER"), nullptr);
        ModelManager().FindModel("SUPER")->Model()->ApplyAxes(3, 6);
        folder = std::filesystem::temp_directory_path() / ("w258-super-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        manager = std::make_unique<TDisplayManager>();
        manager->ProjectFolder = [this] { return folder.string(); };
        manager->RunFolder = [this] { return folder.string() + "/"; };
        SetDisplayManager(manager.get());
        form = static_cast<TSuperDisplayForm*>(manager->CreateDisplay(
            [](TComponent* o) -> TDQMDisplayBaseForm* { return new TSuperDisplayForm(o); }, "SUPER", "Super"));
        ASSERT_NE(form, nullptr);
        form->MapSurface->ResizeTo(400, 200);
        form->MapSurface->SetWindow(-1000, -1000, 1000, 1000, 0);

        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        // Three IPs of the master, the middle one at station 100.
        TRoadModel& m = RoadModel();
        for (int n = 1; n <= 3; ++n) {
            HorizIPRecord r{};
            r.next = static_cast<std::int16_t>(n < 3 ? n + 1 : 0);
            r.prev = static_cast<std::int16_t>(n - 1);
            r.middleStation = 100.0 * (n - 1);
            PagedArrayPut(m.alignmentTable, n, &r);
        }
        m.ipChains[0].first = 1;
        m.ipChains[0].last = 3;
        m.ipChains[0].count = 3;
        m.ipChains[0].current = 2;
        const SuperelevationRecord rows[] = {Row(0, 0, -2, -2), Row(5, 80, -2, 2), Row(6, 100, -6, 6),
                                             Row(8, 120, -2, 2), Row(0, 300, -2, -2)};
        for (const SuperelevationRecord& r : rows) PagedArrayPut(m.superelevations, ++m.superCount, &r);
    }
    void TearDown() override
    {
        FreeRoadModelTables();
        manager->ProjectFolder = [] { return std::string(); };
        manager.reset();
        SetDisplayManager(nullptr);
        Application()->ProcessMessages();
        if (TDQMModel* m = ModelManager().FindModel("SUPER")) {
            TDQM* model = m->Model();
            ModelManager().FreeModel(model);
        }
        std::filesystem::remove_all(folder);
        TSemiModality::Instance().Reset();
        ResetDisplayFormGlobals();
        DisplayTest::TearDown();
    }
    std::filesystem::path folder;
    std::unique_ptr<TDisplayManager> manager;
    TSuperDisplayForm* form = nullptr;
};

TEST_F(SuperDisplayFormTest, TheViewFollowsTheCurrentCurveUnlessItIsHeld)
{
    form->Show();
    EXPECT_FALSE(form->SystemCloseEnabled);
    EXPECT_FALSE(form->MapSurface->SquareAspect);
    ASSERT_TRUE(ZoomSuperDisplayToCurrentIP(form));
    EXPECT_NEAR(form->MapSurface->OriginX, 0, 1e-9);
    EXPECT_NEAR(form->MapSurface->LimitX, 300, 1e-9);
    EXPECT_NEAR(form->MapSurface->OriginY, -9, 1e-9);
    EXPECT_NEAR(form->MapSurface->LimitY, 9, 1e-9);

    form->MapSurface->SetWindow(-1000, -1000, 1000, 1000, 0);
    form->HoldViewClick();
    EXPECT_TRUE(form->IsViewHeld());
    EXPECT_FALSE(ZoomSuperDisplayToCurrentIP(form));
    EXPECT_NEAR(form->MapSurface->OriginX, -1000, 1e-9);
    // Showing the window again lets the view follow.
    form->Hide();
    form->Show();
    EXPECT_FALSE(form->IsViewHeld());
    EXPECT_TRUE(ZoomSuperDisplayToCurrentIP(form));
    // Without a current IP nothing moves.
    RoadModel().ipChains[0].current = 0;
    form->MapSurface->SetWindow(-1000, -1000, 1000, 1000, 0);
    EXPECT_FALSE(ZoomSuperDisplayToCurrentIP(form));
    EXPECT_NEAR(form->MapSurface->LimitX, 1000, 1e-9);
}

TEST_F(SuperDisplayFormTest, OnlyTheEditorClosesTheWindow)
{
    form->Show();
    form->Close();
    Application()->ProcessMessages();
    ASSERT_EQ(manager->Displays.Count(), 1);
    EXPECT_TRUE(form->Visible());
    form->CloseByEditor();
    Application()->ProcessMessages();
    EXPECT_EQ(manager->Displays.Count(), 0);
}

TEST_F(SuperDisplayFormTest, TheDiagramLayerIsMadeCurrentOnlyWhenItIsNew)
{
    TDQM* model = form->Model();
    ASSERT_TRUE(EnsureSuperLayer(model));
    TLayerManager& layers = *model->FLayerManager;
    const int index = layers.IndexOfLayer(LoadLangString(8978));
    ASSERT_GT(index, 0);
    EXPECT_EQ(layers.CurrentLayers(), std::vector<std::int16_t>{static_cast<std::int16_t>(index)});
    EXPECT_TRUE(layers.IsLayerVisible(index));
    layers.AddLayer("OTHER");
    layers.SetCurrentLayer("OTHER", true);
    EXPECT_FALSE(EnsureSuperLayer(model));
    EXPECT_NE(layers.CurrentLayers(), std::vector<std::int16_t>{static_cast<std::int16_t>(index)});
}

}  // namespace
