// The floating window: its own view of the plan model, boxes and clicks that act on the current
// plan window, extents shown in it, and its placement.
#include "road/display/tests/DisplayTest.h"

#include "platform/vcl/IniFiles.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/display/FloatingWindow.h"
#include "road/display/MapTools.h"
#include "road/display/mapctrls.h"
#include "road/shell/PellamState.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/SemiModalFrms.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Runs the floating window beside a plan window on the same model, driving both through their
// click and mouse methods and reading back the scale and centre of each surface. SetUp gives the
// plan 1000 by 1000 units and the floating window 2000 by 2000, so a zoom that lands in the wrong
// window shows in the numbers. The windows find each other through the display manager, the form
// globals and the seams, which outlive a single test, so TearDown has to put them back.
class FloatingWindowTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetDisplayFormGlobals();
        ResetMapTool();
        ResetPellamState();
        TSemiModality::Instance().Reset();
        for (const char* name : {"PLAN", "XS"})
            ASSERT_NE(ModelManager().CreateModel(name), nullptr);
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("w258-floating-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        manager = std::make_unique<TDisplayManager>();
        manager->ProjectFolder = [this] { return folder.string(); };
        manager->RunFolder = [this] { return folder.string() + "/"; };
        SetDisplayManager(manager.get());
        plan = Open("PLAN");
        ASSERT_NE(plan, nullptr);
        Square(plan, 400);
        // 1000 units on 400 pixels are 2.5 units a pixel, with scale 1000 and centre (500, 500):
        // the values a test expects when the plan must not move.
        plan->MapSurface->SetWindow(0, 0, 1000, 1000, 0);
        InstallFloatingWindow();
        ASSERT_TRUE(VesqorSeams().FloatingWindowInitialise());
        floating = FloatingWindow();
        ASSERT_NE(floating, nullptr);
        floating->MapSurface->ResizeTo(200, 200);
        floating->MapSurface->SetWindow(0, 0, 2000, 2000, 0);
        // Boxes and clicks in the floating window act on the manager's current display, so the
        // plan is made current last, whatever creating the floating window did before.
        manager->SetCurrent(plan);
        DisplayFormGlobals().DragThreshold = 8;
    }
    void TearDown() override
    {
        // The entry is empty if SetUp stopped before installing the window, hence the test. The
        // call comes while the manager still exists, because the window is registered there.
        if (VesqorSeams().FloatingWindowFinalise) VesqorSeams().FloatingWindowFinalise();
        VesqorSeams() = TVesqorSeams{};
        // The manager is destroyed with an empty project folder, not with the one removed below.
        manager->ProjectFolder = [] { return std::string(); };
        manager.reset();
        SetDisplayManager(nullptr);
        Application()->ProcessMessages();
        for (const char* name : {"PLAN", "XS"}) {
            TDQM* m = ModelManager().FindModel(name) ? ModelManager().FindModel(name)->Model() : nullptr;
            if (m) ModelManager().FreeModel(m);
        }
        std::filesystem::remove_all(folder);
        TSemiModality::Instance().Reset();
        ResetDisplayFormGlobals();
        ResetPellamState();
        ResetMapTool();
        DisplayTest::TearDown();
    }
    TDQMDisplayBaseForm* Open(const std::string& model)
    {
        return manager->CreateDisplay([](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayForm(o); },
                                      model, "Plan");
    }
    static void Square(TDQMDisplayBaseForm* f, int size)
    {
        f->SetBounds(0, 0, size, size);
        f->SetClientWidth(size);
        f->SetClientHeight(size);
        f->MapSurface->ResizeTo(size, size);
    }
    // Coordinates are world units of the floating window, 10 to a pixel. The stop halfway gives
    // the window a move before the final one, as a real drag would.
    void DragInFloating(double x1, double y1, double x2, double y2)
    {
        floating->FloatMouseDown(x1, y1);
        floating->FloatMouseMove((x1 + x2) / 2, (y1 + y2) / 2);
        floating->FloatMouseMove(x2, y2);
        floating->FloatMouseUp(x2, y2);
    }
    std::filesystem::path folder;
    std::unique_ptr<TDisplayManager> manager;
    TDQMDisplayBaseForm* plan = nullptr;
    // Not owned here. FloatingWindowFinalise ends the window's life, so the pointer must be
    // fetched again after it.
    TFloatingWindowForm* floating = nullptr;
};

TEST_F(FloatingWindowTest, ItsPanToDialogMovesItsOwnViewAndGivesTheModelBackItsView)
{
    TDQM* model = plan->Model();
    ASSERT_EQ(model->CurrentView(), plan->View());
    std::function<void()> closed;
    int opened = 0;
    DisplayFormGlobals().OpenPanToForm = [&](int, TDQM* m) {
        EXPECT_EQ(m, model);
        // The dialog works on the floating window's view.
        EXPECT_EQ(m->CurrentView(), floating->View());
        closed = std::move(DisplayFormGlobals().NextPanToClosed);
        ++opened;
        return true;
    };
    floating->OpenPanTo();
    ASSERT_EQ(opened, 1);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(DisplayFormGlobals().NextPanToClosed);
    // Its OK: the model's view is the plan window's again.
    closed();
    EXPECT_EQ(model->CurrentView(), plan->View());
    // A refused dialog leaves no callback waiting for the next one.
    DisplayFormGlobals().OpenPanToForm = [](int, TDQM*) { return false; };
    DisplayFormGlobals().PanToOpen = false;
    floating->OpenPanTo();
    EXPECT_FALSE(DisplayFormGlobals().NextPanToClosed);
}

TEST_F(FloatingWindowTest, ItsOwnZoomsLeaveThePlanWindowAndItsCurrentView)
{
    TDQM* model = plan->Model();
    ASSERT_EQ(model->CurrentView(), plan->View());
    EXPECT_NE(floating->View(), plan->View());
    floating->ZoomIn1Click();
    // Each step is a factor of two: 2000 becomes 1000 here, and the two steps out then give 4000.
    EXPECT_DOUBLE_EQ(floating->MapSurface->Scale(), 1000);
    floating->ZoomOut1Click();
    floating->ZoomOut1Click();
    EXPECT_DOUBLE_EQ(floating->MapSurface->Scale(), 4000);
    floating->ZoomExtentsItemClick();
    floating->Refresh();
    // Both windows show one model, so a zoom that went through the model's current view would have
    // changed these three values.
    EXPECT_DOUBLE_EQ(plan->MapSurface->Scale(), 1000);
    EXPECT_DOUBLE_EQ(plan->MapSurface->CentreX, 500);
    EXPECT_DOUBLE_EQ(plan->MapSurface->CentreY, 500);
    EXPECT_EQ(model->CurrentView(), plan->View());
}

TEST_F(FloatingWindowTest, ABoxZoomsTheCurrentPlanWindowAndAClickCentresIt)
{
    // Clicking into the tool window activates it; the plan window stays the current one.
    floating->Activate();
    EXPECT_EQ(manager->CurrentDisplay, plan);
    EXPECT_EQ(plan->Model()->CurrentView(), plan->View());
    // A box of 300 by 200 world units (30 by 20 pixels here): the plan's scale is its width.
    DragInFloating(900, 700, 600, 500);
    // The box is dragged from its upper right to its lower left corner, so the corners must be
    // sorted: x from 600 to 900 gives width 300 and centre 750, y from 500 to 700 gives centre
    // 600.
    EXPECT_NEAR(plan->MapSurface->Scale(), 300, 1e-9);
    EXPECT_NEAR(plan->MapSurface->CentreX, 750, 1e-9);
    EXPECT_NEAR(plan->MapSurface->CentreY, 600, 1e-9);
    EXPECT_TRUE(plan->MapSurface->HasViewHistory());
    // A drag within the threshold is a click.
    DragInFloating(1200, 1300, 1205, 1302);
    EXPECT_NEAR(plan->MapSurface->Scale(), 300, 1e-9);
    // The centre is the point of release, (1205, 1302), not the point of the press, and the scale
    // of 300 from the box stays.
    EXPECT_NEAR(plan->MapSurface->CentreX, 1205, 1e-9);
    EXPECT_NEAR(plan->MapSurface->CentreY, 1302, 1e-9);
    // The floating window's own view stays.
    EXPECT_DOUBLE_EQ(floating->MapSurface->Scale(), 2000);
}

TEST_F(FloatingWindowTest, ABoxWhileTheCurrentWindowShowsAnotherModelDoesNothing)
{
    TDQMDisplayBaseForm* xs = Open("XS");
    ASSERT_NE(xs, nullptr);
    Square(xs, 400);
    xs->MapSurface->SetWindow(0, 0, 100, 100, 0);
    // The floating window shows PLAN, so with XS current there is no window for the box to act on.
    // The same box zooms the plan in the test before, which shows that the box itself is large
    // enough.
    manager->SetCurrent(xs);
    DragInFloating(900, 700, 600, 500);
    EXPECT_DOUBLE_EQ(xs->MapSurface->Scale(), 100);
    EXPECT_DOUBLE_EQ(plan->MapSurface->Scale(), 1000);
}

TEST_F(FloatingWindowTest, AShiftBoxOfAPlanWindowIsShownInTheFloatingWindow)
{
    EXPECT_FALSE(VesqorSeams().FloatingWindowVisible());
    SetMapTool(mtZoomIn);
    // These are world units: x from 100 to 300 and y from 100 to 200 give the width of 200 and the
    // centre (200, 150) expected below. Taken as pixels of the plan, the width would be 500.
    plan->SurfaceMouseDown(mbLeft, ssShift, 100, 100);
    plan->SurfaceMouseMove(ssLeft | ssShift, 300, 200);
    plan->SurfaceMouseUp(mbLeft, ssShift, 300, 200);
    EXPECT_TRUE(VesqorSeams().FloatingWindowVisible());
    EXPECT_NEAR(floating->MapSurface->Scale(), 200, 1e-9);
    EXPECT_NEAR(floating->MapSurface->CentreX, 200, 1e-9);
    EXPECT_NEAR(floating->MapSurface->CentreY, 150, 1e-9);
    // The plan window itself did not zoom.
    EXPECT_DOUBLE_EQ(plan->MapSurface->Scale(), 1000);
}

TEST_F(FloatingWindowTest, ClosingTellsTheMainFormAndKeepsThePlacementForTheNextProject)
{
    int closed = 0;
    PellamState().Hooks.FloatingWindowClosed = [&] { ++closed; };
    VesqorSeams().ShowFloatingWindow(true);
    EXPECT_TRUE(VesqorSeams().FloatingWindowVisible());
    EXPECT_EQ(floating->Width(), 200);
    EXPECT_EQ(floating->Height(), 150);
    // Held by reference, so the check after the finalise call reads the list as it is then.
    const auto& tools = TSemiModality::Instance().ToolWindows();
    EXPECT_NE(std::find(tools.begin(), tools.end(), floating), tools.end());
    floating->SetBounds(30, 40, 220, 160);
    VesqorSeams().ShowFloatingWindow(false);
    EXPECT_FALSE(VesqorSeams().FloatingWindowVisible());
    EXPECT_EQ(closed, 1);
    // Read before the finalise call, so hiding the window must already have written the placement.
    TIniFile ini(manager->SysFormsIniPath());
    EXPECT_EQ(ini.ReadInteger("FloatingWindow", "Left", 0), 30);
    // The right edge is stored, not the width: 30 + 220 = 250. Reading it back has to subtract the
    // left edge to get the width of 220 again.
    EXPECT_EQ(ini.ReadInteger("FloatingWindow", "Right", 0), 250);
    // The project closes and another opens: the window comes back where it was.
    ASSERT_TRUE(VesqorSeams().FloatingWindowFinalise());
    EXPECT_EQ(FloatingWindow(), nullptr);
    EXPECT_EQ(manager->FloatingWindow, nullptr);
    EXPECT_TRUE(tools.empty());
    ASSERT_TRUE(VesqorSeams().FloatingWindowInitialise());
    floating = FloatingWindow();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->Left(), 30);
    EXPECT_EQ(floating->Top(), 40);
    EXPECT_EQ(floating->Width(), 220);
    EXPECT_EQ(plan->Model()->CurrentView(), plan->View());
}

}  // namespace
