// The plot set-up dialog over an open project: the outline it shows in the plan view follows the
// planform and the values typed, OK stores the settings and moves the project's drawing scale,
// Cancel stores nothing; the outline inverts the pixels under it.
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/app/tDialog.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/plot/tPlotSetup.h"
#include "desktop/shell/tests/ShellTestSupport.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tProjCfg.h"
#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tGraphicDriver.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Chooser.h"
#include "platform/win/Printers.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace plot_setup_test {

namespace fs = std::filesystem;
using shell_test::MakeProject;
using shell_test::Shell;

void Type(CWnd& d, int id, const char* text)
{
    auto* edit = dynamic_cast<CEdit*>(d.GetDlgItem(id));
    ASSERT_NE(edit, nullptr);
    edit->UserType(text);
}

std::string Shown(CWnd& d, int id) { return d.GetDlgItem(id)->GetWindowTextString().GetString(); }

class PlotSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.Start());
        // A home of the test's own: the planforms and the logo go to its System folder, which
        // the tests running beside this one must not share.
        tOSDirectory::Initialise((shell.dir.path() + "/brannock").c_str());
        project = shell.dir.file("Site");
        MakeProject(project);
        ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
        const std::string system = tOSDirectory::System().GetString();
        fs::create_directories(system);
        fs::copy_file(std::string(SUITE_TEST_DATA) + "/test.frm", system + "/test.frm", fs::copy_options::overwrite_existing);
        // A planform whose clip is one rectangle of 100 by 50 mm from the top-left corner.
        FILE* f = std::fopen((system + "/small.frm").c_str(), "wb");
        std::fputs("[Planform]\nName=Small\n[Plan Window]\nOrigin=(0,50)\nClip=(0,0)(100,0)(100,50)(0,50)\n", f);
        std::fclose(f);
        ASSERT_TRUE(win::AddPrinter({"Plotter", "PDF", shell.dir.file("plot.pdf"), "A4", 300}));
        tPlotPrinter::Reset();
        tProjCfg::Put("Plotting", "Planform", "test.frm");
        tProjCfg::Put("Plotting", "Scale", 1000.0);
        tProjCfg::Put("Plotting", "Rotation", 0.0);
        tProjCfg::Put("Plotting", "OriginX", 5000.0);
        tProjCfg::Put("Plotting", "OriginY", 8000.0);
    }
    void TearDown() override
    {
        win::DeletePrinter("Plotter");
        tPlotPrinter::Reset();
        shell.app->CloseProject();
    }
    static size_t RegionsShown()
    {
        size_t n = 0;
        for (size_t i = 0; i < tTopMostModel::TheModel().Count(); ++i)
            if (dynamic_cast<tTMPlotRegion*>(tTopMostModel::TheModel().Get(i))) ++n;
        return n;
    }

    Shell shell;
    std::string project;
};

TEST_F(PlotSetupTest, TheOutlineFollowsThePlanformAndTheValues)
{
    int kicks = 0;
    tTMPlotRegion::KickViewRedraw() = [&] { ++kicks; };
    tPlotSetup d;
    ASSERT_TRUE(d.Create(tPlotSetup::IDD));
    ASSERT_NE(d.Region(), nullptr);
    EXPECT_EQ(RegionsShown(), 1u);
    EXPECT_GT(kicks, 0);
    // The planform of the system folder shows with its full path; a rotation of 0 as azimuth 90.
    EXPECT_EQ(Shown(d, tPlotSetup::kPlanform), tOSDirectory::System().GetString() + std::string("/test.frm"));
    EXPECT_NE(Shown(d, tPlotSetup::kRotation).find("90"), std::string::npos) << Shown(d, tPlotSetup::kRotation);
    EXPECT_NE(Shown(d, tPlotSetup::kScale).find("1000"), std::string::npos) << Shown(d, tPlotSetup::kScale);

    // The test planform's clip: two rings of 5 points. At 1:1000 with the origin 10 mm in and 10 mm
    // up, the sheet corner (10, 287) is the world origin and each millimetre a metre.
    const tPolylineSet& outline = d.Region()->Polylines();
    ASSERT_EQ(outline.counts, (std::vector<std::int32_t>{5, 5}));
    EXPECT_NEAR(outline.points[0].X(), 5000, 1e-6);
    EXPECT_NEAR(outline.points[0].Y(), 8000 + 277, 1e-6);
    EXPECT_NEAR(outline.points[2].X(), 5000 + 190, 1e-6);
    EXPECT_NEAR(outline.points[2].Y(), 8000, 1e-6);

    // A new scale moves the same outline: at 1:2000 it covers twice the ground.
    Type(d, tPlotSetup::kScale, "1:2000");
    d.OnKillFocusValue();
    EXPECT_NEAR(d.Region()->Polylines().points[2].X(), 5000 + 380, 1e-6);
    EXPECT_NEAR(d.Region()->Polylines().points[0].Y(), 8000 + 554, 1e-6);

    // Another planform name read on leaving the field gives another outline.
    Type(d, tPlotSetup::kPlanform, "small.frm");
    d.OnKillFocusPlanform();
    ASSERT_EQ(d.Region()->Polylines().counts, (std::vector<std::int32_t>{5}));
    EXPECT_NEAR(d.Region()->Polylines().points[1].X(), 5000 + 200, 1e-6);

    // An azimuth of 0 is a rotation of pi/2: the sheet's x axis points south on the ground.
    Type(d, tPlotSetup::kPlanform, "test.frm");
    d.OnKillFocusPlanform();
    Type(d, tPlotSetup::kRotation, "0");
    d.OnKillFocusValue();
    EXPECT_NEAR(d.Settings().rotation, 1.5707963267948966, 1e-12);
    d.OnCancel();
    EXPECT_EQ(RegionsShown(), 0u);
    // Cancel stores nothing.
    double stored = 0;
    ASSERT_TRUE(tProjCfg::Get("Plotting", "Scale", stored));
    EXPECT_EQ(stored, 1000);
    tTMPlotRegion::KickViewRedraw() = nullptr;
}

// Browsing starts in the system folder, where the planforms are; one chosen there shows by its
// bare name, one from elsewhere by its full path, and either gives its outline.
TEST_F(PlotSetupTest, BrowsingStartsAmongThePlanformsAndNamesTheChoice)
{
    tPlotSetup d;
    ASSERT_TRUE(d.Create(tPlotSetup::IDD));
    const std::string system = tOSDirectory::System().GetString();
    const std::string elsewhere = shell.dir.file("elsewhere.frm");
    fs::copy_file(system + "/small.frm", elsewhere);
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    chooser.AnswerFile({CString((system + "/small.frm").c_str())});
    chooser.AnswerFile({CString(elsewhere.c_str())});
    chooser.Cancel();
    d.OnBrowsePlanform();
    EXPECT_EQ(Shown(d, tPlotSetup::kPlanform), "small.frm");
    EXPECT_EQ(d.Region()->Polylines().counts, (std::vector<std::int32_t>{5}));
    d.OnBrowsePlanform();
    EXPECT_EQ(Shown(d, tPlotSetup::kPlanform), elsewhere);
    EXPECT_EQ(d.Region()->Polylines().counts, (std::vector<std::int32_t>{5}));
    d.OnBrowsePlanform();   // cancelled: the name stays
    EXPECT_EQ(Shown(d, tPlotSetup::kPlanform), elsewhere);
    ASSERT_EQ(chooser.FileChoices().size(), 3u);
    for (const CFileChoice& asked : chooser.FileChoices()) {
        EXPECT_EQ(std::string(asked.initialFolder.GetString()), system);
        EXPECT_EQ(std::string(asked.title.GetString()), "Choose a Planform");
        EXPECT_EQ(std::string(asked.defaultExt.GetString()), "frm");
    }
    EXPECT_EQ(chooser.Remaining(), 0);
    d.OnCancel();
}

TEST_F(PlotSetupTest, OkStoresTheSettingsAndTheDrawingScaleFollows)
{
    tProjCfg* config = tTolvarApp::Client()->ProjectConfig();
    ASSERT_NE(config, nullptr);
    {
        // OK with an unchanged scale leaves the drawing scale alone.
        config->PlottingScale(1000);
        tPlotSetup d;
        ASSERT_TRUE(d.Create(tPlotSetup::IDD));
        Type(d, tPlotSetup::kRotation, "45");
        d.OnOK();
        EXPECT_EQ(config->PlottingScale(), 1000);
        double rotation = 0;
        ASSERT_TRUE(tProjCfg::Get("Plotting", "Rotation", rotation));
        EXPECT_NEAR(rotation, 1.5707963267948966 / 2, 1e-9);
    }
    {
        tPlotSetup d;
        ASSERT_TRUE(d.Create(tPlotSetup::IDD));
        Type(d, tPlotSetup::kScale, "1:2500");
        Type(d, tPlotSetup::kPlanform, "small.frm");
        d.OnOK();
        EXPECT_EQ(RegionsShown(), 0u);
        EXPECT_EQ(config->PlottingScale(), 2500);
        double scale = 0;
        ASSERT_TRUE(tProjCfg::Get("Plotting", "Scale", scale));
        EXPECT_EQ(scale, 2500);
        tString planform;
        ASSERT_TRUE(tProjCfg::Get("Plotting", "Planform", planform));
        EXPECT_EQ(std::string(planform.GetString()), "small.frm");
        tString mru;
        ASSERT_TRUE(tAppConfig::Get("General", "MRU Planform", mru));
        EXPECT_EQ(std::string(mru.GetString()), "small.frm");
    }
    {
        // Best Fit over a drawing with nothing in it fits nothing and says nothing.
        tPlotSetup d;
        ASSERT_TRUE(d.Create(tPlotSetup::IDD));
        const std::string origin = Shown(d, tPlotSetup::kFirstCoord);
        const size_t prompts = shell.prompter.Prompts().size();
        d.SendMessage(WM_COMMAND, MAKEWPARAM(tPlotSetup::kBestFit, BN_CLICKED), 0);
        EXPECT_EQ(shell.prompter.Prompts().size(), prompts);
        EXPECT_EQ(Shown(d, tPlotSetup::kFirstCoord), origin);
        d.OnCancel();
    }
    {
        // An empty or unknown planform keeps the dialog open with a message.
        tPlotSetup d;
        ASSERT_TRUE(d.Create(tPlotSetup::IDD));
        for (const char* name : {"", "missing.frm"}) {
            Type(d, tPlotSetup::kPlanform, name);
            const size_t prompts = shell.prompter.Prompts().size();
            d.OnOK();
            ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 1) << name;
            EXPECT_EQ(RegionsShown(), 1u) << "the dialog stays open";
        }
        d.OnCancel();
    }
}

TEST_F(PlotSetupTest, DrawingTheRegionTwiceRestoresThePixels)
{
    tTMPlotRegion region;
    tPolylineSet set;
    set.counts = {5, 4};
    set.points = {{10, 10}, {90, 10}, {90, 60}, {10, 60}, {10, 10}, {30, 20}, {60, 20}, {60, 40}, {30, 20}};
    region.SetPolylines(set);

    auto bits = std::make_shared<Bitmap>();
    bits->width = 100;
    bits->height = 70;
    bits->pixels.assign(100 * 70, 0x336699);
    for (int i = 0; i < 100 * 70; i += 7) bits->pixels[static_cast<size_t>(i)] = 0xFFFFFF;
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    auto* driver = new CoreQuastel::tCDCGraphicDriver;
    CoreQuastel::CRefPtr<CoreQuastel::tGraphicDriver> shared(driver);
    ASSERT_TRUE(driver->SetDC(dc.m_hDC, nullptr));
    CoreQuastel::t3DGraphicPort port(shared);
    CoreQuastel::tTransform device;  // world metres are pixels, y down from the top
    device.Scale(1, -1, 1);
    device.Translate(0, 70, 0);
    port.Projection()->SetDeviceTransform(device);
    const std::vector<std::uint32_t> before = bits->pixels;

    shared->BeginDraw();
    region.Draw(port, *shared);
    dc.Driver()->Flush();
    const std::vector<std::uint32_t> once = bits->pixels;
    region.Draw(port, *shared);
    dc.Driver()->Flush();
    shared->EndDraw();
    EXPECT_NE(once, before) << "the outline shows";
    // Both rings were inverted: a pixel on each.
    EXPECT_EQ(once[static_cast<size_t>(60 * 100 + 50)] & 0xFFFFFF, ~before[static_cast<size_t>(60 * 100 + 50)] & 0xFFFFFF);
    EXPECT_EQ(once[static_cast<size_t>(50 * 100 + 45)] & 0xFFFFFF, ~before[static_cast<size_t>(50 * 100 + 45)] & 0xFFFFFF);
    EXPECT_EQ(bits->pixels, before) << "drawn twice, the view is as it was";
}

// The plot set-up opened from its command beside the project's plan window: with the focus in an
// origin edit the preview follows the pointer over the plan, the pointer leaving without a click
// gives the origin back, and a click there places the origin, which the pointer passing and
// leaving again keeps.
TEST_F(PlotSetupTest, TheOriginFollowsThePointerOverThePlanAndAClickPlacesIt)
{
    shell.Pump();
    ASSERT_FALSE(shell.Frame()->MDIChildren().empty());
    CMDIChildWnd* child = shell.Frame()->MDIChildren()[0];
    child->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
    shell.Pump();
    auto* plan = dynamic_cast<tPlanViewWnd*>(child->GetActiveView());
    ASSERT_NE(plan, nullptr);
    plan->MoveWindow(0, 0, 400, 300);
    tPlotSetup* d = tPlotSetup::Open(shell.Frame());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(tSemiModality::TheDialog(), d);
    const int eastEdit = tDialog::EastXCtrlID(tPlotSetup::kSecondCoord, tPlotSetup::kFirstCoord);
    // An easting typed and not yet left is the user's origin too.
    d->GetDlgItem(eastEdit)->SetFocus();
    Type(*d, eastEdit, "5100");
    const CoreQuastel::C2DCoord passing = plan->PlanView().WorldCoord(POINT{100, 100});
    plan->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    EXPECT_DOUBLE_EQ(d->Settings().originX, passing.x);
    EXPECT_DOUBLE_EQ(d->Settings().originY, passing.y);
    // The outline's sheet corner (the origin 10 mm in and up at 1:1000) follows.
    EXPECT_NEAR(d->Region()->Polylines().points[0].X(), passing.x, 1e-6);
    const double corner = d->Region()->Polylines().points[0].X() - passing.x;
    plan->SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_DOUBLE_EQ(d->Settings().originX, 5100.0) << "the pointer passing placed nothing";
    EXPECT_DOUBLE_EQ(d->Settings().originY, 8000.0);
    EXPECT_EQ(Shown(*d, eastEdit), "5100") << "the edit shows the typing again";
    EXPECT_NEAR(d->Region()->Polylines().points[0].X(), 5100.0 + corner, 1e-6);
    const CoreQuastel::C2DCoord clicked = plan->PlanView().WorldCoord(POINT{250, 180});
    plan->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(250, 180));
    plan->SetFocus();
    plan->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 180));
    plan->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(250, 180));
    EXPECT_EQ(CWnd::GetFocus(), d->GetDlgItem(eastEdit));
    EXPECT_DOUBLE_EQ(d->Settings().originX, clicked.x);
    EXPECT_DOUBLE_EQ(d->Settings().originY, clicked.y);
    plan->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    plan->SendMessage(WM_MOUSELEAVE, 0, 0);
    // The origin the click left, as its edits show it.
    EXPECT_NEAR(d->Settings().originX, clicked.x, 0.001) << "the click's origin stays";
    EXPECT_NEAR(d->Settings().originY, clicked.y, 0.001);
    d->OnOK();
    shell.Pump();
    double stored = 0;
    ASSERT_TRUE(tProjCfg::Get("Plotting", "OriginX", stored));
    EXPECT_NEAR(stored, clicked.x, 0.001);
    ASSERT_TRUE(tProjCfg::Get("Plotting", "OriginY", stored));
    EXPECT_NEAR(stored, clicked.y, 0.001);
}

}  // namespace plot_setup_test
