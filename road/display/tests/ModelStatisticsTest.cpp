// The statistics of the program's current view: the entities of the model that the display
// manager's current window shows, counted as the main form's Statistics command shows them.
#include "road/display/tests/DisplayTest.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/mapctrls.h"
#include "road/shell/PellamState.h"
#include "road/shell/StatisticsForm.h"
#include "road/shell/VesqorSeams.h"

#include <memory>

namespace {

// Checks that the entity counts reached through VesqorSeams() follow whichever window is current
// in the display manager. SetUp makes two models, registers a display manager and then installs
// the seams; Open puts a window on one of the models, and the test fills the PLAN model and
// switches the current window between the two. Seams, manager and models are shared state, so
// TearDown puts the seams back and frees the models once the manager is gone.
class ModelStatisticsTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetDisplayFormGlobals();
        ResetPellamState();
        kept = VesqorSeams();
        for (const char* name : {"PLAN", "XS"}) ASSERT_NE(ModelManager().CreateModel(name), nullptr);
        manager = std::make_unique<TDisplayManager>();
        SetDisplayManager(manager.get());
        InstallDisplayModelSeams();
    }
    void TearDown() override
    {
        manager.reset();
        SetDisplayManager(nullptr);
        // The models are looked up by name because a failed assertion in SetUp returns early and
        // can leave one uncreated; such a name is skipped.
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
    static std::int32_t AddPoint(TDQM& model, double x, double y)
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = x, p.Coords[1] = y;
        std::int32_t out = 0;
        // EXPECT, since gtest's fatal ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(model.FEntityManager->AddEntity(ekPoint, &p, out), arStored);
        return p.Id;
    }
    std::unique_ptr<TDisplayManager> manager;
    TVesqorSeams kept;
};

TEST_F(ModelStatisticsTest, TheCurrentWindowsModelIsCounted)
{
    long counts[8] = {};
    ASSERT_TRUE(VesqorSeams().CurrentModelEntityCounts);
    EXPECT_FALSE(VesqorSeams().CurrentModelEntityCounts(counts)) << "no window, no counts";
    TDQMDisplayBaseForm* plan = Open("PLAN");
    TDQMDisplayBaseForm* xs = Open("XS");
    ASSERT_TRUE(plan && xs);
    TDQM& model = *plan->Model();
    model.FLayerManager->AddLayer("A");
    model.FLayerManager->SetCurrentLayer("A", true);
    const std::int32_t a = AddPoint(model, 0, 0), b = AddPoint(model, 10, 0);
    AddPoint(model, 10, 10);
    TLineRecord l{};
    l.Point1 = a, l.Point2 = b;
    std::int32_t out = 0;
    ASSERT_EQ(model.FEntityManager->AddEntity(ekLine, &l, out), arStored);

    // XS was opened last but given no entities, so a count above zero here would come from the
    // wrong model.
    manager->SetCurrent(xs);
    ASSERT_TRUE(VesqorSeams().CurrentModelEntityCounts(counts));
    EXPECT_EQ(counts[0], 0) << "the cross-section window's model holds nothing";
    manager->SetCurrent(plan);
    TStatisticsForm form(nullptr);
    form.FormShow();
    // The three AddPoint calls give the 3 in place 0 and the single line gives the 1 in place 2.
    const char* expected[8] = {"3", "0", "1", "0", "0", "0", "0", "0"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(form.Count[i]->Caption(), expected[i]) << i;
}

}  // namespace
