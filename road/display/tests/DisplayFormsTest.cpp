// The display windows headless: the display manager's captions, close lock and layout files,
// the base form's zooms, pans, boxes, wheel, picks and status texts, the magnifier window, and
// the shell's entries that the display windows fill.
#include "road/display/tests/DisplayTest.h"

#include "platform/mfc/Prompter.h"
#include "platform/vcl/HelpService.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Menus.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PellamForms.h"
#include "road/display/TagManager.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/DQMFFI.h"
#include "road/display/DisplayForms.h"
#include "road/display/MapTools.h"
#include "road/display/Mapdisp.h"
#include "road/display/MessageBoxes.h"
#include "road/display/SlaveViewForm.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/shell/PellamState.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SemiModalFrms.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A cross-section review window: it is not saved in the layout.
class ReviewForm : public TDQMDisplayBaseForm {
public:
    using TDQMDisplayBaseForm::TDQMDisplayBaseForm;
    bool SaveInLayout() override { return false; }
};

class DisplayFormsTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetDisplayFormGlobals();
        ResetMapTool();
        TSemiModality::Instance().Reset();
        for (const char* name : {"PLAN", "XS", "LS", "SUPER"})
            ASSERT_NE(ModelManager().CreateModel(name), nullptr);
        ModelManager().FindModel("SUPER")->Model()->ApplyAxes(3, 6);
        folder = std::filesystem::temp_directory_path() / ("w185-forms-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        manager = std::make_unique<TDisplayManager>();
        manager->ProjectFolder = [this] { return folder.string(); };
        manager->RunFolder = [this] { return folder.string() + "/"; };
        SetDisplayManager(manager.get());
        VesqorSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        VesqorSeams().ShowInfo = [this](const std::string& t) { infos.push_back(t); };
    }
    void TearDown() override
    {
        manager->ProjectFolder = [] { return std::string(); };
        manager->OnLastClosed = nullptr;
        manager->OnStateChange = nullptr;
        ResetDisplayFormGlobals();
        manager.reset();
        SetDisplayManager(nullptr);
        Application()->ProcessMessages();
        for (const char* name : {"PLAN", "XS", "LS", "SUPER"}) {
            TDQM* m = ModelManager().FindModel(name) ? ModelManager().FindModel(name)->Model() : nullptr;
            if (m)
                ModelManager().FreeModel(m);
        }
        std::filesystem::remove_all(folder);
        VesqorSeams().ShowError = nullptr;
        VesqorSeams().ShowInfo = nullptr;
        TSemiModality::Instance().Reset();
        ResetDisplayFormGlobals();
        ResetMapTool();
        DisplayTest::TearDown();
    }
    TDQMDisplayBaseForm* Open(const std::string& model, const std::string& caption = "Plan")
    {
        return manager->CreateDisplay([](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayForm(o); },
                                      model, caption);
    }
    TDQMDisplayBaseForm* OpenReview()
    {
        return manager->CreateDisplay([](TComponent* o) -> TDQMDisplayBaseForm* { return new ReviewForm(o); }, "XS",
                                      "Review");
    }
    std::string FormsIni() const { return (folder / "Forms.Ini").string(); }

    std::filesystem::path folder;
    std::unique_ptr<TDisplayManager> manager;
    std::vector<std::string> errors, infos;
};

TEST_F(DisplayFormsTest, PlanCaptionsAreNumberedWhenThereAreSeveral)
{
    TDQMDisplayBaseForm* a = Open("PLAN");
    manager->SetCaption("Road 1");
    EXPECT_EQ(a->Caption(), "Plan - Road 1");
    TDQMDisplayBaseForm* b = Open("PLAN");
    EXPECT_EQ(a->Caption(), "Plan - Road 1:1");
    EXPECT_EQ(b->Caption(), "Plan - Road 1:2");
    TDQMDisplayBaseForm* ls = Open("LS", "Long section");
    EXPECT_EQ(ls->Caption(), "Long section - Road 1");
    manager->SetCaption("");
    EXPECT_EQ(a->Caption(), "Plan:1");
    EXPECT_EQ(manager->Displays.Last(), ls);
    EXPECT_EQ(manager->CurrentDisplay, ls);
    EXPECT_EQ(manager->PointerDisplay, a);
    // Closing one leaves a single plan window without its number.
    b->Close();
    Application()->ProcessMessages();
    EXPECT_EQ(manager->Displays.Count(), 2);
    EXPECT_EQ(a->Caption(), "Plan");
}

// The main form's layer indicator hears of the window made current and of a model whose layers
// were shown or hidden; a hidden layer counts unless it is unlisted.
TEST_F(DisplayFormsTest, TheLayerIndicatorFollowsTheCurrentWindowAndTheLayersShownOrHidden)
{
    const TVesqorSeams saved = VesqorSeams();
    InstallDisplayWindowSeams();
    int current = 0;
    std::vector<const void*> models;
    PellamState().Hooks.LayerIndicatorCurrent = [&] { ++current; };
    PellamState().Hooks.LayerIndicatorModel = [&](const void* m) { models.push_back(m); };
    TDQMDisplayBaseForm* plan = Open("PLAN");
    TDQMDisplayBaseForm* ls = Open("LS", "Long section");
    EXPECT_GE(current, 2);
    EXPECT_EQ(VesqorSeams().CurrentDisplayModel(), ls->Model());
    current = 0;
    plan->Activate();
    EXPECT_EQ(current, 1);
    EXPECT_EQ(VesqorSeams().CurrentDisplayModel(), plan->Model());
    // The message unit's status model refresh is the same route.
    current = 0;
    RefreshStatusModel();
    EXPECT_EQ(current, 1);

    TLayerManager& layers = *plan->Model()->FLayerManager;
    ASSERT_EQ(layers.AddLayer("Kerbs"), 0);
    EXPECT_FALSE(VesqorSeams().ModelHasHiddenLayers(plan->Model()));
    models.clear();
    layers.HideLayer("Kerbs", false);
    EXPECT_EQ(models, std::vector<const void*>{plan->Model()});
    EXPECT_TRUE(VesqorSeams().ModelHasHiddenLayers(plan->Model()));
    EXPECT_FALSE(VesqorSeams().ModelHasHiddenLayers(ls->Model()));
    layers.SetLayerUnlisted("Kerbs", true);
    EXPECT_FALSE(VesqorSeams().ModelHasHiddenLayers(plan->Model())) << "an unlisted layer does not count";
    EXPECT_EQ(models.size(), 2u);
    layers.SetLayerUnlisted("Kerbs", false);
    layers.ShowLayer("Kerbs", false);
    EXPECT_FALSE(VesqorSeams().ModelHasHiddenLayers(plan->Model()));
    EXPECT_EQ(models.size(), 4u);
    PellamState().Hooks = TPellamHooks{};
    VesqorSeams() = saved;
}

// A window that is not the current one closing leaves the current one; the current one closing
// makes the last one left current, so that commands on the current window (Layers) still find one.
TEST_F(DisplayFormsTest, ClosingAWindowLeavesACurrentWindowWhileOneIsLeft)
{
    TDQMDisplayBaseForm* plan = Open("PLAN");
    TDQMDisplayBaseForm* ls = Open("LS", "Long section");
    TDQMDisplayBaseForm* xs = Open("XS", "Cross section");
    ls->Activate();
    ASSERT_EQ(manager->CurrentDisplay, ls);
    xs->Close();
    Application()->ProcessMessages();
    EXPECT_EQ(manager->CurrentDisplay, ls);
    ls->Close();
    Application()->ProcessMessages();
    EXPECT_EQ(manager->CurrentDisplay, plan);
}

TEST_F(DisplayFormsTest, AnUnknownModelShowsTheMessageAndLeavesTheListAlone)
{
    CScriptedPrompter prompter;
    {
        CPrompterScope scope(prompter);
        EXPECT_EQ(Open("ROAD"), nullptr);
    }
    EXPECT_EQ(manager->Displays.Count(), 0);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), LoadLangString(20530));
}

TEST_F(DisplayFormsTest, TheCloseLockNestsAndRefusesClosing)
{
    TDQMDisplayBaseForm* a = Open("PLAN");
    Open("PLAN");
    manager->DisableClose();
    manager->DisableClose();
    manager->EnableClose();
    EXPECT_FALSE(a->SystemCloseEnabled);
    a->Close();
    Application()->ProcessMessages();
    EXPECT_EQ(manager->Displays.Count(), 2);
    manager->EnableClose();
    EXPECT_TRUE(a->SystemCloseEnabled);
    a->Close();
    Application()->ProcessMessages();
    EXPECT_EQ(manager->Displays.Count(), 1);
}

TEST_F(DisplayFormsTest, TheOnlyWindowStaysWhileAutomationHoldsTheProject)
{
    TDQMDisplayBaseForm* a = Open("PLAN");
    bool held = true;
    DisplayFormGlobals().AutomationHoldsProject = [&] { return held; };
    a->Close();
    Application()->ProcessMessages();
    EXPECT_EQ(manager->Displays.Count(), 1);
    int lastClosed = 0;
    manager->OnLastClosed = [&](TDQMDisplayBaseForm*) { ++lastClosed; };
    held = false;
    a->Close();
    Application()->ProcessMessages();
    EXPECT_EQ(manager->Displays.Count(), 0);
    EXPECT_EQ(lastClosed, 1);
}

TEST_F(DisplayFormsTest, TheLayoutSkipsReviewWindowsAndComesBackWithItsViews)
{
    TDQMDisplayBaseForm* a = Open("PLAN");
    // The surface fills its window: square here, so the square view window is kept as it is.
    a->SetBounds(10, 20, 300, 300);
    a->SetClientWidth(300);
    a->SetClientHeight(300);
    a->MapSurface->SetWindow(100, 200, 300, 400, 0);
    OpenReview();
    TDQMDisplayBaseForm* b = Open("LS");
    b->SetBounds(50, 60, 400, 300);
    b->MapSurface->SetWindow(0, 0, 1000, 1000, 0);
    b->SetWindowState(wsMaximized);
    manager->SaveLayoutAndCloseAll();
    EXPECT_EQ(manager->Displays.Count(), 0);

    TIniFile ini(FormsIni());
    EXPECT_EQ(ini.ReadInteger("Header", "NWindows", 0), 2);
    EXPECT_EQ(ini.ReadString("Window1", "Type", ""), "PLAN");
    EXPECT_EQ(ini.ReadString("Window2", "Type", ""), "LS");
    EXPECT_EQ(ini.ReadString("Window1", "OriginX", ""), "100");
    EXPECT_EQ(ini.ReadInteger("Window1", "Right", 0), 310);
    EXPECT_FALSE(ini.ValueExists("Window3", "Type"));

    std::vector<int> states;
    manager->OnStateChange = [&](int code) { states.push_back(code); };
    manager->RestoreLayout("View");
    ASSERT_EQ(manager->Displays.Count(), 2);
    TDQMDisplayBaseForm* p = manager->Displays[0];
    TDQMDisplayBaseForm* l = manager->Displays[1];
    EXPECT_EQ(p->Model(), ModelManager().FindModel("PLAN")->Model());
    EXPECT_EQ(l->Model(), ModelManager().FindModel("LS")->Model());
    EXPECT_NE(dynamic_cast<TDQMDisplayForm*>(l), nullptr);
    EXPECT_EQ(p->Left(), 10);
    EXPECT_EQ(p->Width(), 300);
    EXPECT_NEAR(p->MapSurface->OriginX, 100, 1e-6);
    EXPECT_NEAR(p->MapSurface->LimitY, 400, 1e-6);
    EXPECT_EQ(l->WindowState(), wsMaximized);
    EXPECT_EQ(p->WindowState(), wsNormal);
    EXPECT_EQ(states.back(), 2);
    manager->OnStateChange = nullptr;
}

TEST_F(DisplayFormsTest, AMissingLayoutGivesOnePlanWindowAndUnknownTypesAreSkipped)
{
    manager->RestoreLayout("Plan");
    ASSERT_EQ(manager->Displays.Count(), 1);
    EXPECT_EQ(manager->Displays[0]->Model(), ModelManager().FindModel("PLAN")->Model());
    manager->SaveLayoutAndCloseAll();
    {
        std::ofstream f(FormsIni());
        f << "[Header]\r\nNWindows=3\r\n[Window1]\r\nType=TEMPLATE\r\n[Window2]\r\n[Window3]\r\nType=XS\r\n"
             "OriginX=?\r\n";
    }
    manager->RestoreLayout("Plan");
    ASSERT_EQ(manager->Displays.Count(), 1);
    EXPECT_EQ(manager->Displays[0]->Model(), ModelManager().FindModel("XS")->Model());
    EXPECT_TRUE(errors.empty());
}

TEST_F(DisplayFormsTest, SpecialWindowPlacementsComeFromSysForms)
{
    TDQMDisplayBaseForm* a = Open("PLAN");
    TForm editor(nullptr);
    editor.SetBounds(5, 6, 100, 80);
    manager->SaveWindowPos(&editor, "Super");
    TIniFile ini((folder / "SysForms.Ini").string());
    EXPECT_EQ(ini.ReadInteger("Super", "Right", 0), 105);
    // Same left and top: the size is not touched.
    ini.WriteInteger("Super", "Right", 500);
    manager->RestoreWindowPos(&editor, "Super");
    EXPECT_EQ(editor.Width(), 100);
    ini.WriteInteger("Super", "Left", 50);
    // Nothing while a display window is maximised.
    a->SetWindowState(wsMaximized);
    manager->RestoreWindowPos(&editor, "Super");
    EXPECT_EQ(editor.Left(), 5);
    manager->RestoreMaximised();
    EXPECT_EQ(a->WindowState(), wsNormal);
    manager->RestoreWindowPos(&editor, "Super");
    EXPECT_EQ(editor.Left(), 50);
    EXPECT_EQ(editor.Width(), 450);
}

// ---- The base form's interactions ----

class DisplayFormInputTest : public DisplayFormsTest {
protected:
    void SetUp() override
    {
        DisplayFormsTest::SetUp();
        form = Open("PLAN");
        // The surface fills the window: a square client area gives a square surface.
        form->SetBounds(0, 0, 400, 400);
        form->SetClientWidth(400);
        form->SetClientHeight(400);
        form->MapSurface->ResizeTo(400, 400);
        ASSERT_EQ(form->MapSurface->Width(), form->MapSurface->Height());
        form->MapSurface->SetWindow(0, 0, 1000, 1000, 0);
        DisplayFormGlobals().DragThreshold = 8;
    }
    void Click(TMouseButton b, double x, double y)
    {
        form->SurfaceMouseDown(b, 0, x, y);
        form->SurfaceMouseUp(b, 0, x, y);
    }
    void Drag(TMouseButton b, double x1, double y1, double x2, double y2)
    {
        form->SurfaceMouseDown(b, 0, x1, y1);
        form->SurfaceMouseMove(ssLeft, (x1 + x2) / 2, (y1 + y2) / 2);
        form->SurfaceMouseMove(ssLeft, x2, y2);
        form->SurfaceMouseUp(b, 0, x2, y2);
    }
    TDQMDisplayBaseForm* form = nullptr;
};

TEST_F(DisplayFormInputTest, ZoomInByClickAndByBoxAndTheSmallestView)
{
    SetMapTool(mtZoomIn);
    Click(mbLeft, 300, 700);
    EXPECT_DOUBLE_EQ(form->MapSurface->Scale(), 500);
    EXPECT_DOUBLE_EQ(form->MapSurface->CentreX, 300);
    EXPECT_DOUBLE_EQ(form->MapSurface->CentreY, 700);
    EXPECT_TRUE(form->MapSurface->HasViewHistory());
    // A drag beyond the threshold (8 pixels: 10 world units here) zooms to its box.
    Drag(mbLeft, 100, 600, 200, 700);
    EXPECT_NEAR(form->MapSurface->OriginX, 100, 1e-9);
    EXPECT_NEAR(form->MapSurface->LimitX, 200, 1e-9);
    // Below 0.001 world units the zoom is refused.
    form->MapSurface->SetWindow(0, 0, 0.0015, 0.0015, 0);
    const double before = form->MapSurface->Scale();
    Click(mbLeft, 0.001, 0.001);
    EXPECT_DOUBLE_EQ(form->MapSurface->Scale(), before);
}

TEST_F(DisplayFormInputTest, ZoomOutDoublesAndABoxShrinksTheViewIntoIt)
{
    SetMapTool(mtZoomOut);
    Click(mbLeft, 500, 500);
    EXPECT_DOUBLE_EQ(form->MapSurface->Scale(), 2000);
    form->MapSurface->SetWindow(0, 0, 1000, 1000, 0);
    Drag(mbLeft, 250, 250, 750, 750);
    EXPECT_DOUBLE_EQ(form->MapSurface->Scale(), 2000);
    EXPECT_DOUBLE_EQ(form->MapSurface->CentreX, 500);
}

TEST_F(DisplayFormInputTest, AMiddleButtonDragPansInAnyModeAndRestoresIt)
{
    SetMapTool(mtZoomIn);
    Drag(mbMiddle, 500, 500, 600, 450);
    EXPECT_DOUBLE_EQ(form->MapSurface->CentreX, 400);
    EXPECT_DOUBLE_EQ(form->MapSurface->CentreY, 550);
    EXPECT_DOUBLE_EQ(form->MapSurface->Scale(), 1000);
    EXPECT_EQ(MapToolMode(), mtZoomIn);
    // A pan tool click centres on the point.
    SetMapTool(mtPan);
    Click(mbLeft, 100, 100);
    EXPECT_DOUBLE_EQ(form->MapSurface->CentreX, 100);
    EXPECT_DOUBLE_EQ(form->MapSurface->CentreY, 100);
}

TEST_F(DisplayFormInputTest, APanDragShowsTheDrawingShiftedAndTheRedrawComesWhole)
{
    TMapSurface* surface = form->MapSurface;
    const COLORREF magenta = RGB(255, 0, 255);
    CDC* last = surface->BitmapCanvas().Handle();
    last->FillSolidRect(0, 0, 400, 400, RGB(0, 0, 0));
    last->SetPixel(100, 100, magenta);
    // Painted as the front end paints a control: into a canvas it lends for the paint.
    TBitmap screen;
    screen.SetSize(400, 400);
    const auto paint = [&] {
        surface->Canvas.SetHandle(screen.Canvas().Handle());
        surface->Paint();
        surface->Canvas.SetHandle(nullptr);
    };
    SetMapTool(mtPan);
    form->SurfaceMouseDown(mbLeft, 0, 500, 500);
    // 100 world units are 40 pixels; north is up.
    const struct {
        double x, y;
        int px, py;
    } moves[] = {{600, 450, 140, 120}, {700, 400, 180, 140}, {450, 550, 80, 80}};
    for (const auto& m : moves) {
        form->SurfaceMouseMove(ssLeft, m.x, m.y);
        EXPECT_TRUE(surface->PanPreviewShown());
        paint();
        EXPECT_EQ(magenta, screen.Canvas().Handle()->GetPixel(m.px, m.py)) << m.x << " " << m.y;
        // The last drawing itself is left as it was, so each move shifts it from where it was.
        EXPECT_EQ(magenta, last->GetPixel(100, 100));
    }
    // The strip the drawing left is in the page colour.
    EXPECT_EQ(static_cast<COLORREF>(surface->PageColour()), screen.Canvas().Handle()->GetPixel(399, 0));
    form->SurfaceMouseUp(mbLeft, 0, 450, 550);
    EXPECT_FALSE(surface->PanPreviewShown());
    EXPECT_DOUBLE_EQ(surface->CentreX, 550);
    EXPECT_DOUBLE_EQ(surface->CentreY, 450);
    // After the pan the redrawn drawing is painted, not the shifted one.
    paint();
    EXPECT_NE(magenta, screen.Canvas().Handle()->GetPixel(80, 80));

    // Escape during a drag ends the preview too.
    form->SurfaceMouseDown(mbLeft, 0, 500, 500);
    form->SurfaceMouseMove(ssLeft, 600, 600);
    ASSERT_TRUE(surface->PanPreviewShown());
    unsigned short key = VK_ESCAPE;
    form->FormKeyDown(key, 0);
    EXPECT_FALSE(surface->PanPreviewShown());
}

TEST_F(DisplayFormInputTest, AResizedWindowRedrawsItsDrawingForTheNewSize)
{
    TMapSurface* surface = form->MapSurface;
    const int before = surface->RefreshCount;
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{200, 300}, std::pair{1000, 700}}) {
        form->SetBounds(form->Left(), form->Top(), w, h);
        EXPECT_EQ(w, surface->Width());
        EXPECT_EQ(h, surface->Height());
        EXPECT_EQ(w, surface->OffscreenBitmap.Width());
        EXPECT_EQ(h, surface->OffscreenBitmap.Height());
        // The window keeps its scale across the new width and its drawing was copied again.
        EXPECT_NEAR(surface->UnitsPerPixelX, 2.5, 1e-9) << w;
    }
    EXPECT_GE(surface->RefreshCount, before + 3);
}

TEST_F(DisplayFormInputTest, EscapeDuringABoxLeavesTheView)
{
    SetMapTool(mtZoomIn);
    form->SurfaceMouseDown(mbLeft, 0, 100, 100);
    form->SurfaceMouseMove(ssLeft, 300, 300);
    unsigned short key = VK_ESCAPE;
    form->FormKeyDown(key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(form->ActionInProgress);
    EXPECT_FALSE(form->Box);
    form->SurfaceMouseUp(mbLeft, 0, 300, 300);
    EXPECT_DOUBLE_EQ(form->MapSurface->Scale(), 1000);
    EXPECT_FALSE(CancelCurrentAction());
}

TEST_F(DisplayFormInputTest, TheWheelKeepsThePointUnderTheCursor)
{
    // numpy's view of the same zoom: the cursor's pixel keeps its world point when the view
    // shrinks by f about the new centre.
    std::ostringstream script;
    script << "import numpy as np\n"
           << "c = np.array([500.0, 500.0]); m = np.array([250.0, 800.0])\n"
           << "for f in (1.2, 0.8):\n"
           << "    w = 1000.0 / f\n"
           << "    # the pixel of m before, as a fraction of the view, is kept: m = c' + (m - c) / f\n"
           << "    n = m - (m - c) / f\n"
           << "    print('%.9f %.9f %.9f' % (n[0], n[1], w))\n";
    suite_testing::TempDir dir;
    std::istringstream answer(suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("wheel.py", script.str())));
    for (double f : {1.2, 0.8}) {
        double nx = 0, ny = 0, nw = 0;
        ASSERT_TRUE(answer >> nx >> ny >> nw) << "numpy gave no answer";
        form->MapSurface->SetWindow(0, 0, 1000, 1000, 0);
        form->SurfaceMouseMove(0, 250, 800);
        int px0, py0;
        form->MapSurface->WorldToPixel(px0, py0, 250, 800);
        form->WheelZoom(f);
        EXPECT_NEAR(form->MapSurface->Scale(), 1000 / f, 1e-9);
        // The formula: centre + (mouse - centre) (f - 1) / f.
        EXPECT_NEAR(form->MapSurface->CentreX, 500 + (250 - 500) * (f - 1) / f, 1e-9);
        EXPECT_NEAR(form->MapSurface->CentreY, 500 + (800 - 500) * (f - 1) / f, 1e-9);
        EXPECT_NEAR(form->MapSurface->CentreX, nx, 1e-6);
        EXPECT_NEAR(form->MapSurface->CentreY, ny, 1e-6);
        EXPECT_NEAR(form->MapSurface->Scale(), nw, 1e-6);
        int px, py;
        form->MapSurface->WorldToPixel(px, py, 250, 800);
        EXPECT_NEAR(px, px0, 1);
        EXPECT_NEAR(py, py0, 1);
    }
}

class PickingEditor : public TSemiModalForm {
public:
    using TSemiModalForm::TSemiModalForm;
    bool AcceptsFieldPick() override { return takes; }
    bool takes = true;
};

TEST_F(DisplayFormInputTest, ALeftPressPicksIntoAnOpenEditorThatTakesPicks)
{
    std::vector<std::string> calls;
    TDisplayFormGlobals& g = DisplayFormGlobals();
    g.StartPick = [&](TDQM*, TSemiModalForm*, double x, double y) {
        calls.push_back("start " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    };
    g.ContinuePick = [&](TDQM*, TSemiModalForm*, double, double) { calls.push_back("move"); };
    g.FinishPick = [&](TDQM*, TSemiModalForm*, double, double) {
        calls.push_back("finish");
        return false;
    };
    g.SelectAt = [&](TDQM*, double, double, TShiftState) { calls.push_back("select"); };
    g.ClearSelection = [&](TDQM*) { calls.push_back("clear"); };
    int finished = 0;
    g.PickFinishedHook = [&](TDQMDisplayBaseForm*) { ++finished; };
    auto* editor = new PickingEditor(nullptr);
    editor->ShowSemiModal();
    form->SurfaceMouseDown(mbLeft, 0, 100, 200);
    EXPECT_TRUE(form->Picking);
    EXPECT_TRUE(editor->Picking);
    form->SurfaceMouseMove(ssLeft, 110, 200);
    form->SurfaceMouseUp(mbLeft, 0, 110, 200);
    EXPECT_FALSE(form->Picking);
    EXPECT_FALSE(editor->Picking);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start 100 200", "move", "finish", "finish"}));
    // With the control key held every call into the pick, from the press to the release, takes
    // every kind of entity (filter 3); the filter is put back after each.
    TDQMModelConfiguration* c = form->Model()->Configuration();
    const std::uint32_t before = c->PickFilter;
    ASSERT_NE(before, 3u);
    std::vector<std::uint32_t> filters;
    g.StartPick = [&](TDQM*, TSemiModalForm*, double, double) { filters.push_back(c->PickFilter); };
    g.ContinuePick = [&](TDQM*, TSemiModalForm*, double, double) { filters.push_back(c->PickFilter); };
    g.FinishPick = [&](TDQM*, TSemiModalForm*, double, double) {
        filters.push_back(c->PickFilter);
        return false;
    };
    form->SurfaceMouseDown(mbLeft, ssCtrl, 100, 200);
    EXPECT_EQ(c->PickFilter, before);
    form->SurfaceMouseMove(ssLeft | ssCtrl, 110, 200);
    EXPECT_EQ(c->PickFilter, before);
    form->SurfaceMouseUp(mbLeft, ssCtrl, 110, 200);
    EXPECT_EQ(c->PickFilter, before);
    EXPECT_EQ(filters, (std::vector<std::uint32_t>{3, 3, 3, 3}));
    // An editor whose field takes no picks: the press selects.
    calls.clear();
    editor->takes = false;
    Click(mbLeft, 100, 200);
    EXPECT_EQ(calls, (std::vector<std::string>{"select"}));
    EXPECT_TRUE(g.SelectionDragPending);
    editor->Close();
    Application()->ProcessMessages();
    delete editor;
}

// An editor with a typed group of easting and northing, as the road editors have.
class TCoordinateEditor : public TSemiModalForm {
    VCL_CLASS(TCoordinateEditor)
public:
    explicit TCoordinateEditor(TComponent* owner) : TSemiModalForm(owner)
    {
        RegisterVesqorClasses();
        ReadFormText(*this, "object CoordinateEditor: TCoordinateEditor\n"
                            "  object E: TEastingEdit\n FFIAble = True\n FFIGroup = 1\n TabOrder = 0\n end\n"
                            "  object N: TNorthingEdit\n FFIAble = True\n FFIGroup = 1\n TabOrder = 1\n end\n"
                            "end\n");
    }
};

TEST_F(DisplayFormInputTest, APickInThePlanFillsTheEditorsFieldsThroughTheModel)
{
    // A point of the plan's model under the press; the window's own pick (no hooks given).
    TDQM* model = form->Model();
    ASSERT_NE(model, nullptr);
    model->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    TPointRecord p;
    TEntityManager::InitEntityRecord(p);
    p.Coords[0] = 300, p.Coords[1] = 700, p.Coords[2] = 12.5;
    std::int32_t out = 0;
    ASSERT_EQ(model->FEntityManager->AddEntity(ekPoint, &p, out), arStored);
    model->Rebuild();
    model->Configuration()->PickTolerance = 5;
    SetMapTool(mtSelect);
    auto* editor = new TCoordinateEditor(nullptr);
    editor->ShowSemiModal();
    auto* east = editor->Find<TBasicEdit>("E");
    auto* north = editor->Find<TBasicEdit>("N");
    east->SetFocus();
    ASSERT_TRUE(editor->AcceptsFieldPick());

    // A press near the point and the release there: both fields of the group take the point.
    form->SurfaceMouseDown(mbLeft, 0, 301, 699);
    EXPECT_TRUE(form->Picking);
    form->SurfaceMouseUp(mbLeft, 0, 301, 699);
    EXPECT_FALSE(form->Picking);
    EXPECT_EQ(static_cast<double>(dynamic_cast<TEastingEdit*>(east)->Value()), 300);
    EXPECT_EQ(static_cast<double>(dynamic_cast<TNorthingEdit*>(north)->Value()), 700);
    EXPECT_EQ(model->FTagManager->FPickSelection.LiveCount(), 1) << "the accepted pick stays selected";

    // A drag that ends off the view puts the fields back as they were.
    dynamic_cast<TEastingEdit*>(east)->SetValue(1);
    dynamic_cast<TNorthingEdit*>(north)->SetValue(2);
    east->SetFocus();
    form->SurfaceMouseDown(mbLeft, 0, 301, 699);
    form->SurfaceMouseMove(ssLeft, 300, 700);
    EXPECT_EQ(static_cast<double>(dynamic_cast<TEastingEdit*>(east)->Value()), 300) << "filled while dragging";
    form->SurfaceMouseUp(mbLeft, 0, 5000, 5000);
    EXPECT_EQ(static_cast<double>(dynamic_cast<TEastingEdit*>(east)->Value()), 1);
    EXPECT_EQ(static_cast<double>(dynamic_cast<TNorthingEdit*>(north)->Value()), 2);
    EXPECT_EQ(model->FTagManager->FPickSelection.LiveCount(), 0);
    editor->Close();
    Application()->ProcessMessages();
    delete editor;
}

TEST_F(DisplayFormInputTest, AnEditorsPressHandlerComesFirstAndATakenPressGoesNoFurther)
{
    TDisplayFormGlobals& g = DisplayFormGlobals();
    int selects = 0, forwarded = 0;
    g.SelectAt = [&](TDQM*, double, double, TShiftState) { ++selects; };
    form->OnDisplayMouseDown = [&](TDQMDisplayBaseForm*, TMouseButton, TShiftState, double, double) { ++forwarded; };
    bool take = true;
    std::vector<double> seen;
    g.MouseDownHook = [&](TDQMDisplayBaseForm* f, TMouseButton b, TShiftState, double x, double y) {
        EXPECT_EQ(f, form);
        EXPECT_EQ(b, mbLeft);
        seen = {x, y};
        return take;
    };
    Click(mbLeft, 100, 200);
    EXPECT_EQ(seen, (std::vector<double>{100, 200}));
    EXPECT_EQ(selects, 0);
    EXPECT_EQ(forwarded, 0);
    EXPECT_FALSE(form->ActionInProgress);
    take = false;
    Click(mbLeft, 120, 200);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(forwarded, 1);
}

TEST_F(DisplayFormInputTest, StatusTextsOfPlanAndSuperelevationViews)
{
    std::string cursor, size;
    form->OnCursorText = [&](const std::string& t) { cursor = t; };
    form->OnViewSizeText = [&](const std::string& t) { size = t; };
    form->ShowCursorPosition(1234.5, 678.25);
    EXPECT_EQ(cursor, "1234.500 m, 678.250 m");
    // North first when the east-before-north setting is off.
    WriteSysDatInteger(2930, 0);
    ResetUnitSettings();
    LoadUnitSettings();
    form->ShowCursorPosition(1234.5, 678.25);
    EXPECT_EQ(cursor, "678.250 m, 1234.500 m");
    EXPECT_EQ(size.find("1000.000"), 0u) << size;
    DisplayFormGlobals().ElevationAt = [](TDQM*, double, double, double& e) {
        e = 12.5;
        return true;
    };
    form->ShowCursorPosition(1, 2);
    EXPECT_NE(cursor.find(", 12.500"), std::string::npos) << cursor;
    EXPECT_EQ(manager->PointerDisplay, form);

    TDQMDisplayBaseForm* super = Open("SUPER", "Super");
    super->OnCursorText = [&](const std::string& t) { cursor = t; };
    super->OnViewSizeText = [&](const std::string& t) { size = t; };
    super->MapSurface->ResizeTo(400, 400);
    super->MapSurface->SetWindow(0, -5, 100, 5, 0);
    super->ShowCursorPosition(50, 2.5);
    EXPECT_NE(cursor.find(", 2.500%"), std::string::npos) << cursor;
    EXPECT_EQ(cursor.find("12.5"), std::string::npos) << cursor;
    EXPECT_NE(size.find("%"), std::string::npos) << size;
    EXPECT_EQ(TDQMDisplayBaseForm::PanToFormClass(super->Model()), ptSuper);
    EXPECT_EQ(TDQMDisplayBaseForm::PanToFormClass(form->Model()), ptPlan);
    EXPECT_EQ(TDQMDisplayBaseForm::PanToFormClass(ModelManager().FindModel("LS")->Model()), ptLongSection);
    EXPECT_EQ(TDQMDisplayBaseForm::PanToFormClass(ModelManager().FindModel("XS")->Model()), ptCrossSection);
}

TEST_F(DisplayFormInputTest, ThePopupTicksItsItemsAndGreysPanToWhileOneIsOpen)
{
    bool visible = true;
    DisplayFormGlobals().PropertyWindowVisible = [&] { return visible; };
    DisplayFormGlobals().OpenPanToForm = [](int, TDQM*) { return true; };
    // The drawing's right click opens the window's own menu.
    ASSERT_EQ(form->MapSurface->PopupMenu(), form->DQMPopupMenu1);
    form->MapSurface->PopupMenu()->Popup(0, 0);
    EXPECT_TRUE(form->SelectionMode->Checked);
    EXPECT_TRUE(form->Properties->Checked);
    EXPECT_TRUE(form->PanTo->Enabled);
    EXPECT_FALSE(form->PrintDBG1->Visible);
    form->PanToClick();
    EXPECT_TRUE(DisplayFormGlobals().PanToOpen);
    form->DQMPopupMenu1Popup();
    EXPECT_FALSE(form->PanTo->Enabled);
    // Without the pan-to forms the item is greyed.
    ResetDisplayFormGlobals();
    form->DQMPopupMenu1Popup();
    EXPECT_FALSE(form->PanTo->Enabled);
}

TEST_F(DisplayFormInputTest, F1OpensTheHelpContentsOnlyInAWindowWithoutAHelpTopic)
{
    ASSERT_EQ(Application()->MainForm(), nullptr);
    const std::string savedFile = Application()->HelpFile;
    Application()->HelpFile = "Road.hlp";
    ClearHelpRequests();
    unsigned short key = VK_F1;
    form->FormKeyDown(key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(HelpRequests(), (std::vector<THelpRequest>{{"Road.hlp", HELP_CONTENTS, 0}}));
    form->HelpContext = 5504;
    key = VK_F1;
    form->FormKeyDown(key, 0);
    EXPECT_EQ(key, VK_F1);
    EXPECT_EQ(HelpRequests().size(), 1u);
    ClearHelpRequests();
    Application()->HelpFile = savedFile;
}

// ---- The magnifier ----

TEST_F(DisplayFormInputTest, TheMagnifierFollowsTheMainViewAndShowsItsBoxes)
{
    form->SetWindowState(wsMaximized);
    TSlaveViewForm* slave = OpenSlaveView();
    ASSERT_NE(slave, nullptr);
    EXPECT_EQ(SlaveView(), slave);
    EXPECT_EQ(MapToolMode(), mtFourth);
    // The first time maximised windows come back to their normal size; a second call opens none.
    EXPECT_EQ(form->WindowState(), wsNormal);
    EXPECT_EQ(OpenSlaveView(), slave);
    EXPECT_EQ(manager->Displays.Count(), 2);
    EXPECT_EQ(slave->Model(), form->Model());
    slave->MapSurface->ResizeTo(200, 200);
    slave->MapSurface->SetWindow(0, 0, 100, 100, 0);

    // A move without a box centres the magnifier on the main view's centre, at its own scale.
    form->MapSurface->SetWindow(400, 500, 600, 700, 0);
    form->SurfaceMouseMove(0, 450, 520);
    EXPECT_EQ(slave->MainView(), form);
    EXPECT_DOUBLE_EQ(slave->MapSurface->CentreX, 500);
    EXPECT_DOUBLE_EQ(slave->MapSurface->CentreY, 600);
    EXPECT_DOUBLE_EQ(slave->MapSurface->Scale(), 100);
    // A box: its north extent is the scale, its middle the centre; the main view stays current.
    Drag(mbLeft, 420, 540, 520, 580);
    EXPECT_DOUBLE_EQ(slave->MapSurface->Scale(), 40);
    EXPECT_DOUBLE_EQ(slave->MapSurface->CentreX, 470);
    EXPECT_DOUBLE_EQ(slave->MapSurface->CentreY, 560);
    EXPECT_EQ(form->Model()->CurrentView(), form->View());
    // The main view itself was not zoomed.
    EXPECT_NEAR(form->MapSurface->OriginX, 400, 1e-9);
    // A box without north extent keeps the scale.
    slave->ZoomToBox({10, 30}, {90, 30});
    EXPECT_DOUBLE_EQ(slave->MapSurface->Scale(), 40);
    EXPECT_DOUBLE_EQ(slave->MapSurface->CentreX, 50);
    // Moves over the magnifier itself change nothing.
    slave->FollowMainView(slave);
    EXPECT_EQ(slave->MainView(), form);
}

TEST_F(DisplayFormInputTest, TheMagnifierTakesTheModelOfTheViewItFollowsAndHidesPanToOverSuperelevation)
{
    TSlaveViewForm* slave = OpenSlaveView();
    ASSERT_NE(slave, nullptr);
    DisplayFormGlobals().OpenPanToForm = [](int, TDQM*) { return true; };
    slave->DQMPopupMenu1->OnPopup(slave->DQMPopupMenu1);
    EXPECT_TRUE(slave->PanTo->Visible);
    TDQMDisplayBaseForm* super = Open("SUPER", "Super");
    super->MapSurface->ResizeTo(300, 300);
    super->MapSurface->SetWindow(0, -10, 100, 10, 0);
    DisplayFormGlobals().SlaveMoveHook(super, 5, 5);
    EXPECT_EQ(slave->Model(), super->Model());
    EXPECT_EQ(super->Model()->CurrentView(), super->View());
    slave->DQMPopupMenu1->OnPopup(slave->DQMPopupMenu1);
    EXPECT_FALSE(slave->PanTo->Visible);
    // The plan's window closed meanwhile: following and drawing go on without it.
    form->Close();
    Application()->ProcessMessages();
    DisplayFormGlobals().SlaveMoveHook(super, 5, 5);
    slave->RedrawFollowing();
}

TEST_F(DisplayFormInputTest, TheMagnifierIsLeftOutOfTheLayoutAndKeepsItsPlacement)
{
    TSlaveViewForm* slave = OpenSlaveView();
    ASSERT_NE(slave, nullptr);
    slave->SetBounds(30, 40, 200, 150);
    slave->Close();
    Application()->ProcessMessages();
    EXPECT_EQ(SlaveView(), nullptr);
    EXPECT_FALSE(DisplayFormGlobals().SlaveMoveHook);
    EXPECT_FALSE(DisplayFormGlobals().SlaveBoxHook);
    EXPECT_EQ(manager->Displays.Count(), 1);
    TIniFile sys((folder / "SysForms.Ini").string());
    EXPECT_EQ(sys.ReadInteger("Slave", "Left", 0), 30);
    EXPECT_EQ(sys.ReadInteger("Slave", "Bottom", 0), 190);
    // Opened again it comes back at its placement.
    slave = OpenSlaveView();
    ASSERT_NE(slave, nullptr);
    EXPECT_EQ(slave->Left(), 30);
    EXPECT_EQ(slave->Width(), 200);
    manager->SaveLayoutAndCloseAll();
    TIniFile ini(FormsIni());
    EXPECT_EQ(ini.ReadInteger("Header", "NWindows", 0), 1);
    EXPECT_EQ(ini.ReadString("Window1", "Type", ""), "PLAN");
    EXPECT_EQ(SlaveView(), nullptr);
}

// ---- Double clicks ----

TEST_F(DisplayFormInputTest, AnEditorsPlanClickHandlerTakesDoubleClicksBeforeThePropertyWindow)
{
    int shown = 0;
    DisplayFormGlobals().ShowPropertyWindow = [&](bool) { ++shown; };
    std::vector<bool> asked;
    DisplayFormGlobals().DoubleClickHook = [&](TDQMDisplayBaseForm* clicked, double, double) {
        TDQMModel* plan = ModelManager().FindModel("PLAN");
        const bool planModel = plan && clicked && clicked->Model() == plan->Model();
        asked.push_back(planModel);
        return planModel;
    };
    form->SurfaceDoubleClick(10, 10);
    EXPECT_EQ(shown, 0);
    // In a window of another model the handler leaves the click to the window.
    TDQMDisplayBaseForm* ls = Open("LS", "Long");
    ls->SurfaceDoubleClick(10, 10);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    // Removed: the plan's double click shows the property window again.
    DisplayFormGlobals().DoubleClickHook = nullptr;
    form->SurfaceDoubleClick(10, 10);
    EXPECT_EQ(shown, 2);
}

// ---- The shell's entries ----

class DisplayWindowSeamsTest : public DisplayFormInputTest {
protected:
    void SetUp() override
    {
        DisplayFormInputTest::SetUp();
        ResetPellamState();
        InstallDisplayWindowSeams();
        PellamState().Hooks.StatusTextN = [this](int panel, const std::string& t) { panels.emplace_back(panel, t); };
        PellamState().Hooks.ToolReset = [this] { ++toolResets; };
    }
    void TearDown() override
    {
        ExchangeSeams().SetBackgroundImage = nullptr;
        ResetPellamState();
        DisplayFormInputTest::TearDown();
        VesqorSeams() = TVesqorSeams();
    }
    void Run(const std::string& command) { VesqorSeams().Commands.at(command)(); }
    std::vector<std::pair<int, std::string>> panels;
    int toolResets = 0;
};

// Escape on any of the program's forms cancels the box being drawn in the current window and goes
// no further; with nothing pending it is the form's own key.
TEST_F(DisplayWindowSeamsTest, EscapeOnAFormCancelsThePendingOperationOfTheCurrentWindow)
{
    manager->SetCurrent(form);
    SetMapTool(mtZoomIn);
    form->SurfaceMouseDown(mbLeft, 0, 100, 100);
    form->SurfaceMouseMove(ssLeft, 300, 300);
    ASSERT_TRUE(form->ActionInProgress);
    TPellamForm dialog(nullptr);
    unsigned short key = VK_ESCAPE;
    dialog.KeyDown(key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(form->ActionInProgress);
    key = VK_ESCAPE;
    dialog.KeyDown(key, 0);
    EXPECT_EQ(key, VK_ESCAPE);
}

// Zoom Previous of the main window steps the current window back through its zooms, one at a time,
// and stops at the first view.
TEST_F(DisplayWindowSeamsTest, ZoomPreviousStepsTheCurrentWindowBackThroughItsZooms)
{
    // A window made now shows its view size in the status bar.
    TDQMDisplayBaseForm* view = Open("PLAN");
    manager->SetCurrent(view);
    TMapSurface& s = *view->MapSurface;
    auto window = [&s] { return std::array<double, 3>{s.OriginX, s.OriginY, s.WidthX}; };
    const auto first = window();
    view->ZoomIn1Click();
    const auto second = window();
    view->ZoomIn1Click();
    ASSERT_NE(window(), second);
    ASSERT_NE(second, first);
    panels.clear();
    Run("ZoomPrevious");
    EXPECT_EQ(window(), second);
    ASSERT_FALSE(panels.empty());
    EXPECT_EQ(panels.back().first, 3) << "the view size is shown again";
    Run("ZoomPrevious");
    EXPECT_EQ(window(), first);
    Run("ZoomPrevious");
    EXPECT_EQ(window(), first);
    // Another window's history is its own.
    const double before = form->MapSurface->WidthX;
    form->ZoomIn1Click();
    manager->SetCurrent(form);
    Run("ZoomPrevious");
    EXPECT_EQ(form->MapSurface->WidthX, before);
    EXPECT_EQ(window(), first);
}

// Refresh of the main window draws every window again, the current one among them.
TEST_F(DisplayWindowSeamsTest, RefreshRedrawsEveryWindow)
{
    TDQMDisplayBaseForm* second = Open("PLAN");
    manager->SetCurrent(second);
    Application()->ProcessMessages();
    int drawnFirst = 0, drawnSecond = 0;
    form->MapDisplay->OnDrawn = [&] { ++drawnFirst; };
    second->MapDisplay->OnDrawn = [&] { ++drawnSecond; };
    Run("Refresh");
    Application()->ProcessMessages();
    EXPECT_GE(drawnFirst, 1);
    EXPECT_GE(drawnSecond, 1);
    form->MapDisplay->OnDrawn = nullptr;
    second->MapDisplay->OnDrawn = nullptr;
}

TEST_F(DisplayWindowSeamsTest, TheMainWindowsViewToolsReachEveryWindowAndItsStatusBar)
{
    TDQMDisplayBaseForm* second = Open("PLAN");
    PellamState().ViewTool = mtZoomIn;
    Run("ViewToolChanged");
    EXPECT_EQ(MapToolMode(), mtZoomIn);
    EXPECT_EQ(form->MapSurface->Cursor, DisplayFormGlobals().ModeCursors[mtZoomIn]);
    EXPECT_EQ(second->MapSurface->Cursor, DisplayFormGlobals().ModeCursors[mtZoomIn]);
    // The magnifier: the fourth tool and its window, once.
    Run("MagnifyGlass");
    EXPECT_EQ(PellamState().ViewTool, mtFourth);
    EXPECT_EQ(MapToolMode(), mtFourth);
    ASSERT_NE(SlaveView(), nullptr);
    Run("Slave");
    EXPECT_EQ(manager->Displays.Count(), 3);
    // Windows made now report to the status bar: cursor in panel 2, view size in panel 3.
    TDQMDisplayBaseForm* third = Open("PLAN");
    panels.clear();
    third->ShowCursorPosition(10, 20);
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].first, 2);
    EXPECT_EQ(panels[1].first, 3);
    EXPECT_FALSE(panels[0].second.empty());
    EXPECT_FALSE(panels[1].second.empty());
    // The popup's selection mode clicks the main window's Select tool.
    third->SelectionModeClick();
    EXPECT_EQ(toolResets, 1);
    EXPECT_EQ(PellamState().ViewTool, mtSelect);
    EXPECT_EQ(MapToolMode(), mtSelect);
    EXPECT_TRUE(infos.empty());
}

// A road editor that comes up is given the pick cursor in the current window while its field takes
// picks from the plan (the start-up hands the display manager's hook to the editors' registry).
TEST_F(DisplayWindowSeamsTest, AnEditorComingUpGivesTheCurrentWindowThePickCursor)
{
    ASSERT_TRUE(VesqorSeams().DisplayManagerSemiModalHook);
    TSemiModality::Instance().ActivationHook = VesqorSeams().DisplayManagerSemiModalHook;
    manager->SetCurrent(form);
    PellamState().ViewTool = mtSelect;
    Run("ViewToolChanged");
    const TDisplayFormGlobals& g = DisplayFormGlobals();
    ASSERT_NE(g.PickCursor, g.ModeCursors[mtSelect]);
    EXPECT_EQ(form->MapSurface->Cursor, g.ModeCursors[mtSelect]);
    auto* editor = new PickingEditor(nullptr);
    editor->ShowSemiModal();
    EXPECT_EQ(form->MapSurface->Cursor, g.PickCursor);
    // Back to the front with a field that takes no pick: the select cursor again.
    editor->takes = false;
    editor->Activate();
    EXPECT_EQ(form->MapSurface->Cursor, g.ModeCursors[mtSelect]);
    editor->Close();
    Application()->ProcessMessages();
    delete editor;
    // An editor with a typed coordinate field: asking it whether the field takes a pick brings it
    // to the front, which comes back to the hook once more.
    auto* coordinates = new TCoordinateEditor(nullptr);
    coordinates->ShowSemiModal();
    coordinates->Find<TBasicEdit>("E")->SetFocus();
    {
        TPellamForm other(nullptr);
        other.Show();
        other.SetFocus();
        ASSERT_FALSE(coordinates->Active());
        form->MapSurface->Cursor = g.ModeCursors[mtSelect];
        coordinates->Activate();
        EXPECT_TRUE(coordinates->Active());
        EXPECT_EQ(form->MapSurface->Cursor, g.PickCursor);
        other.Close();
    }
    coordinates->Close();
    Application()->ProcessMessages();
    delete coordinates;
}

}  // namespace
