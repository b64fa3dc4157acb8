// The display model object, its views and axes, the model manager, and the extents and window of
// the view manager over entities made through the entity store.
#include "DisplayTest.h"
#include "platform/mfc/Prompter.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DQMStandIns.h"
#include "road/display/DQMgraph.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/PointNames.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/QuadTree.h"
#include "road/display/StyleTables.h"
#include "road/display/TagManager.h"
#include "road/display/ViewManager.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/SysDat.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <sstream>

namespace {

// A map display that counts its draw passes.
class CountingDisplay : public TMapDisplay {
public:
    CountingDisplay() : TMapDisplay(nullptr) {}
    void DrawContent() override
    {
        ++passes;
        // The inherited drawing still runs, so counting does not change what a pass does.
        TMapDisplay::DrawContent();
    }
    int passes = 0;
};

// A surface with its display, as a window holds them.
struct Window {
    // The display points at the surface. As members are destroyed in reverse order, the display
    // declared last goes first and never outlives its surface.
    Window()
    {
        surface.ResizeTo(200, 200);
        display.SetMapView(&surface);
    }
    TMapSurface surface{nullptr};
    CountingDisplay display;
};

// Gives each test a point style table of three styles: 1 without a symbol, 2 with a symbol of 4 mm
// and 3 with a symbol sized in pixels.
class DQMTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetStyleTables();
        ASSERT_TRUE(PagedArrayCreate(PointStyleTable().Handle, 10, PointStyleRecordSize, "DQMINIT:1"));
        TPointStyleRec none{};
        none.Symbol = 1;
        // The first value of a symbol size is its unit, 1 for millimetres and 2 for pixels; the
        // second is the size.
        none.SymbolSize = {1, 2.0};
        TPointStyleRec symbol{};
        symbol.Symbol = 3;
        symbol.SymbolSize = {1, 4.0};  // 4 mm
        TPointStyleRec pixels = symbol;
        pixels.SymbolSize = {2, 6.0};
        PutPointStyle(1, none);
        PutPointStyle(2, symbol);
        PutPointStyle(3, pixels);
        PointStyleTable().Count = 3;
    }
    void TearDown() override
    {
        // The handle is read from the table, so the array has to be freed before the table is
        // reset.
        PagedArrayFree(PointStyleTable().Handle);
        ResetStyleTables();
        ResetCurrentStyles();
        DisplayTest::TearDown();
    }
    // The stored code takes effect only when the unit settings are reset and loaded again. Call
    // this before making a model, because a new configuration already takes its axis directions
    // from the settings.
    static void SetOrientation(int code)
    {
        WriteSysDatInteger(7030, code);
        ResetUnitSettings();
        LoadUnitSettings();
    }
    // Adds a point on the default layer and returns the id the store wrote into the record. Both
    // the current layer and the current point style are changed on the way and stay changed.
    static std::int32_t AddPoint(TDQM& m, double x, double y, std::int16_t style = 1)
    {
        m.FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
        SetCurrentPointStyle(style);
        TPointRecord p;
        // Initialise first: the coordinates and the style are set on top of the prepared record.
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = x, p.Coords[1] = y;
        p.H.Style = style;
        std::int32_t out = 0;
        EXPECT_EQ(m.FEntityManager->AddEntity(ekPoint, &p, out), arStored);
        return p.Id;
    }
};

TEST_F(DQMTest, ViewsAreAddedMadeCurrentAndRemoved)
{
    Window w1, w2, w3;
    // A surface without a display is not enough for a view, so the model starts with none.
    TDQM surfaceOnly(&w1.surface, nullptr);
    EXPECT_TRUE(surfaceOnly.Views().empty());
    EXPECT_EQ(surfaceOnly.CurrentView(), nullptr);

    // With both given, the model makes its first view itself and that view becomes current.
    TDQM m(&w1.surface, &w1.display);
    ASSERT_EQ(m.Views().size(), 1u);
    TDQMView* first = m.CurrentView();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m.CurrentSurface(), &w1.surface);
    EXPECT_DOUBLE_EQ(m.Configuration()->PixelSize, w1.surface.UnitsPerPixelX);
    // The pick tolerance is five pixels expressed in map units, so it has to follow each change of
    // scale.
    EXPECT_DOUBLE_EQ(m.Configuration()->PickTolerance, 5 * w1.surface.UnitsPerPixelX);
    EXPECT_EQ(m.Configuration()->PickFilter, 2095998u);
    EXPECT_EQ(m.Configuration()->DisplayScale, 1000.0);
    EXPECT_EQ(m.Configuration()->Owner, &m);
    TDQMView* second = m.AddView(&w2.surface, &w2.display);
    TDQMView* third = m.AddView(&w3.surface, &w3.display);
    // Adding views leaves the current one as it was.
    EXPECT_EQ(m.CurrentView(), first);

    // RedrawAllViews draws each view once and leaves the first current again.
    for (Window* w : {&w1, &w2, &w3})
        w->display.passes = 0;
    m.RedrawAllViews();
    EXPECT_EQ(w1.display.passes, 1);
    EXPECT_EQ(w2.display.passes, 1);
    EXPECT_EQ(w3.display.passes, 1);
    EXPECT_EQ(m.CurrentView(), first);

    // A view of another model is refused.
    TDQM other(nullptr, nullptr);
    // This view belongs to the other model's list, even though it uses a window that the first
    // model also shows.
    TDQMView* foreign = other.AddView(&w3.surface, &w3.display);
    CScriptedPrompter prompter;
    {
        // The scope routes the refusal's message to the scripted prompter, where the test can read
        // it.
        CPrompterScope scope(prompter);
        m.SetCurrentView(foreign);
    }
    EXPECT_EQ(prompter.LastText(), "Not a valid DQm View");
    EXPECT_EQ(m.CurrentView(), first);

    // A scale change of the current surface reaches the configuration.
    w1.surface.UnitsPerPixelX = 0.25;
    w1.surface.UnitsPerPixelY = 0.025;
    ASSERT_TRUE(w1.surface.OnViewChange);
    // Setting the two scale fields tells nobody, so the test calls the hook that the model
    // installed on its current surface.
    w1.surface.OnViewChange(&w1.surface);
    EXPECT_EQ(m.Configuration()->PixelSize, 0.25);
    // The index picks and thins out with each axis's own pixel size.
    EXPECT_EQ(m.FQuadTree->PixelSize2, 0.025);

    // Removing the current view passes the role to a remaining one and takes the model's hook off
    // the old surface. Removing the third view, which is not current, changes nothing for the
    // second.
    m.RemoveView(first);
    EXPECT_EQ(m.CurrentView(), second);
    EXPECT_FALSE(w1.surface.OnViewChange);
    m.RemoveView(third);
    EXPECT_EQ(m.CurrentView(), second);
    m.RemoveView(second);
    EXPECT_EQ(m.CurrentView(), nullptr);
    EXPECT_TRUE(m.Views().empty());
    // With the last view gone the tolerance keeps its former value until it is next updated;
    // without a view to measure by, the update then falls back to 1.
    EXPECT_EQ(m.Configuration()->PickTolerance, 5 * w2.surface.UnitsPerPixelX);
    m.FViewManager->UpdatePickTolerance();
    EXPECT_EQ(m.Configuration()->PickTolerance, 1.0);
}

TEST_F(DQMTest, AWindowsDisplayKeepsNoDisplayerOfAModelThatWent)
{
    // The windows are declared outside the inner block so that they outlive the model.
    Window w, other;
    {
        TDQM m(&w.surface, &w.display);
        // A model puts two displayers of its own into a window's display and has to take them out
        // again, whether the view is removed or the model itself is destroyed.
        EXPECT_EQ(w.display.Displayers.Count(), 2);
        TDQMView* second = m.AddView(&other.surface, &other.display);
        m.SetCurrentView(second);
        EXPECT_EQ(other.display.Displayers.Count(), 2);
        m.RemoveView(second);
        EXPECT_EQ(other.display.Displayers.Count(), 0);
    }
    EXPECT_EQ(w.display.Displayers.Count(), 0);
    w.display.passes = 0;
    // A redraw after the model's end would run into freed displayers if any were still listed.
    w.display.Redraw();
    EXPECT_EQ(w.display.passes, 1);
}

TEST_F(DQMTest, EachModelsPartsKeepTheirOwnConfiguration)
{
    TDQM first(nullptr, nullptr);
    // The two models get different horizontal axes on purpose. Were the configuration shared, the
    // second call would turn the first model's 4 into 3.
    first.SetAxes(4, 2);
    TDQM second(nullptr, nullptr);
    second.SetAxes(3, 2);
    // The tag manager's tag list is a part in its own right and is checked as well, since it holds
    // its own link to the configuration.
    for (TDQMClassBase* part : std::vector<TDQMClassBase*>{first.FQuadTree.get(), first.FEntityManager.get(),
                                                           first.FTagManager.get(), first.FViewManager.get(),
                                                           first.FPointNameManager.get(), first.FPluginManager.get(),
                                                           &first.FTagManager->FTags})
        EXPECT_EQ(part->Configuration(), first.Configuration());
    EXPECT_EQ(second.FQuadTree->Configuration(), second.Configuration());
    EXPECT_NE(first.Configuration(), second.Configuration());
    EXPECT_EQ(first.Configuration()->XKind, 4);
    EXPECT_EQ(second.Configuration()->XKind, 3);
}

TEST_F(DQMTest, AxisOrientationCodesFlipOnlyPlanAxes)
{
    struct Case {
        int code, xDirection, yDirection;
    };
    // Code 0 flips neither axis, 1 flips both, 2 only X and 3 only Y.
    for (const Case& c : {Case{0, 1, 1}, Case{1, -1, -1}, Case{2, -1, 1}, Case{3, 1, -1}}) {
        SetOrientation(c.code);
        TDQM m(nullptr, nullptr);
        // A new configuration and the applied plan axes agree.
        EXPECT_EQ(m.Configuration()->XDirection, c.xDirection) << c.code;
        EXPECT_EQ(m.Configuration()->YDirection, c.yDirection) << c.code;
        m.SetAxes(0, 1);
        EXPECT_EQ(m.Configuration()->XDirection, c.xDirection) << c.code;
        EXPECT_EQ(m.Configuration()->YDirection, c.yDirection) << c.code;
        // These are not plan axes, so both directions return to 1 whatever the code; a flip left
        // over from the plan axes would show here.
        m.SetAxes(3, 2);
        EXPECT_EQ(m.Configuration()->XDirection, 1) << c.code;
        EXPECT_EQ(m.Configuration()->YDirection, 1) << c.code;
        EXPECT_EQ(static_cast<TGridDisplayer&>(*m.FGridDisplayer).XAxis, 3);
        // None of these pairs is accepted, and a refused pair must leave the earlier kinds 3 and 2
        // in place.
        for (auto [x, y] : {std::pair{5, 2}, std::pair{3, 6}, std::pair{6, 1}}) {
            m.SetAxes(x, y);
            EXPECT_EQ(m.Configuration()->XKind, 3);
            EXPECT_EQ(m.Configuration()->YKind, 2);
        }
        // The superelevation view applies kinds its points do not carry.
        m.ApplyAxes(3, 6);
        EXPECT_EQ(m.Configuration()->AppliedYKind, 6);
        EXPECT_EQ(m.Configuration()->YKind, 2);
    }
    // The setting lives outside the models, so the unflipped orientation is put back for whatever
    // runs next.
    SetOrientation(0);
}

TEST_F(DQMTest, APressPicksTheEntityAndAsksTheBrowseHookThenTheProperties)
{
    Window w;
    TDQM m(&w.surface, &w.display);
    const std::int32_t p = AddPoint(m, 10, 10);
    m.Rebuild();
    // Set by hand so that the press at 10.2, which is 0.2 from the point, hits regardless of the
    // window's scale.
    m.Configuration()->PickTolerance = 1;
    std::vector<std::string> calls;
    // The property display is shared by the program. Only its "Type" row is recorded, which is
    // enough to show that the properties of the picked entity came up.
    PropertyDisplay().AddRow = [&](const std::string& name, const std::string& value, bool) {
        if (name == "Type")
            calls.push_back("properties " + value);
    };
    m.MapMouseDown(&w.surface, 1, 10, 10, 0);
    EXPECT_TRUE(calls.empty()) << "only the left button picks";
    m.MapMouseDown(&w.surface, 0, 10.2, 10, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"properties Point"}));
    EXPECT_EQ(PropertyDisplay().LastId, p);
    // Returning true tells the model that the browse was dealt with, so no properties follow.
    m.FOnBrowse = [&](TDQM&, int kind, int vertex, std::int32_t, double, double) {
        calls.push_back("browse " + std::to_string(kind) + " " + std::to_string(vertex));
        return true;
    };
    m.FOnMouseDown = [&](TMapSurface*, int, double, double, int shift) {
        calls.push_back("mouse " + std::to_string(shift));
    };
    calls.clear();
    m.MapMouseDown(&w.surface, 0, 10, 10.1, 4);
    // The mouse hook runs after the browse hook and still gets its call, with the shift state
    // passed on.
    EXPECT_EQ(calls, (std::vector<std::string>{"browse 2 1", "mouse 4"}));
    // The row hook refers to this test's local list, so it must be gone before the list is.
    ResetPropertyDisplay();
}

TEST_F(DQMTest, TheModelManagerMakesFindsAndFreesModelsByName)
{
    TDQMModelManager manager;
    // Creation takes only the known names and in capitals, while finding a model ignores case.
    EXPECT_EQ(manager.CreateModel("plan"), nullptr);
    EXPECT_EQ(manager.CreateModel("ROAD"), nullptr);
    ASSERT_NE(manager.CreateModel("PLAN"), nullptr);
    ASSERT_NE(manager.CreateModel("XS"), nullptr);
    ASSERT_NE(manager.CreateModel("LS"), nullptr);
    ASSERT_NE(manager.CreateModel("SUPER"), nullptr);
    EXPECT_EQ(manager.ModelCount(), 4);
    TDQMModel* plan = manager.FindModel("plan");
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->Name(), "PLAN");
    struct Case {
        const char* name;
        int x, y;
        bool unlisted;
    };
    // Only the plan model lists its default layer; the other three keep it unlisted and start with
    // section axes.
    for (const Case& c : {Case{"PLAN", 0, 1, false}, Case{"XS", 4, 2, true}, Case{"LS", 3, 2, true},
                          Case{"SUPER", 3, 2, true}}) {
        TDQM* model = manager.FindModel(c.name)->Model();
        EXPECT_EQ(model->Configuration()->XKind, c.x) << c.name;
        EXPECT_EQ(model->Configuration()->YKind, c.y) << c.name;
        TLayerManager& layers = *model->FLayerManager;
        EXPECT_EQ(layers.IsLayerUnlisted(layers.IndexOfLayer(DefaultLayerName())), c.unlisted) << c.name;
    }
    TDQM foreign(nullptr, nullptr);
    TDQM* variable = &foreign;
    // The manager frees only models it made. This one lives on the stack, so it must be left
    // alone, along with the caller's variable.
    manager.FreeModel(variable);
    EXPECT_EQ(variable, &foreign);
    EXPECT_EQ(manager.ModelCount(), 4);
    TDQM* xs = manager.FindModel("xs")->Model();
    // The pointer is passed by reference and comes back null, so the caller keeps no pointer to a
    // freed model.
    manager.FreeModel(xs);
    EXPECT_EQ(xs, nullptr);
    EXPECT_EQ(manager.ModelCount(), 3);
    EXPECT_EQ(manager.FindModel("XS"), nullptr);
}

TEST_F(DQMTest, TheShellInitialisersMakeTheModelsAndThePlanPointNameSource)
{
    // Puts the functions called below into the shell's seams, so it has to come first.
    InstallDisplayModelInitialisers();
    ASSERT_TRUE(VesqorSeams().PellamDQMInitialise());
    ASSERT_TRUE(VesqorSeams().SuperDQMInitialise());
    // A reference, so the later checks see the pointers as finalising leaves them.
    TProgramModels& models = ProgramModels();
    ASSERT_NE(models.Plan, nullptr);
    EXPECT_EQ(ModelManager().FindModel("SUPER")->Model(), models.Super);
    EXPECT_EQ(models.Super->Configuration()->AppliedYKind, 6);
    EXPECT_EQ(models.Super->Configuration()->YKind, 2);
    // The shell's query is answered from the plan model's point names, without regard to case. It
    // must vanish with that model, or it would ask a freed one.
    models.Plan->FPointNameManager->SetPointName(4, "P4");
    ASSERT_TRUE(VesqorSeams().PointNameExists);
    EXPECT_TRUE(VesqorSeams().PointNameExists("p4"));
    EXPECT_TRUE(VesqorSeams().PellamDQMFinalise());
    EXPECT_TRUE(VesqorSeams().SuperDQMFinalise());
    EXPECT_EQ(models.Plan, nullptr);
    EXPECT_EQ(models.Super, nullptr);
    EXPECT_EQ(ModelManager().ModelCount(), 0);
    EXPECT_FALSE(VesqorSeams().PointNameExists);
    // The seams are global, so they are put back to their empty state for other tests.
    VesqorSeams() = TVesqorSeams();
}

TEST_F(DQMTest, ExtentsOfWhatTheVisibleLayersHold)
{
    struct Case {
        const char* what;
        int distanceUnits;  // 1 metres, 0 feet
        std::int16_t style;
        bool hidden;
        double minX, minY, maxX, maxY;
    };
    // For the point at (10, 20) in metres this gives a box from 8 to 12 and from 18 to 22. In a
    // feet project the same 2 m are divided by the foot's length, about 6.56 feet each way. A
    // symbol sized in pixels adds nothing.
    const double half = 4.0 / 2;  // 4 mm at 1:1000 is 4 m
    const double foot = static_cast<double>(GetFootFactor());
    ASSERT_GT(foot, 0.3);
    for (const Case& c : {Case{"no symbol", 1, 1, false, 10, 20, 10, 20},
                          Case{"symbol in millimetres", 1, 2, false, 10 - half, 20 - half, 10 + half, 20 + half},
                          Case{"symbol in a feet project", 0, 2, false, 10 - half / foot, 20 - half / foot,
                               10 + half / foot, 20 + half / foot},
                          Case{"symbol in pixels", 1, 3, false, 10, 20, 10, 20},
                          Case{"hidden layer", 1, 2, true, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.what);
        // The stored value is one more than the unit code: 1 for feet, 2 for metres.
        WriteSysDatInteger(430, c.distanceUnits + 1);
        ResetUnitSettings();
        LoadUnitSettings();
        ASSERT_EQ(GetDistanceUnits(), c.distanceUnits);
        TDQM m(nullptr, nullptr);
        AddPoint(m, 10, 20, c.style);
        if (c.hidden)
            m.FLayerManager->HideLayer(DefaultLayerName(), false);
        const TExtentsBox box = m.FViewManager->ComputeExtents();
        // With the only layer hidden nothing is found. The corners mean nothing then, so the zeros
        // in that row are not compared.
        EXPECT_EQ(box.Found, !c.hidden);
        if (!box.Found)
            continue;
        EXPECT_NEAR(box.MinX, c.minX, 1e-9);
        EXPECT_NEAR(box.MinY, c.minY, 1e-9);
        EXPECT_NEAR(box.MaxX, c.maxX, 1e-9);
        EXPECT_NEAR(box.MaxY, c.maxY, 1e-9);
    }
}

TEST_F(DQMTest, AnArcCountsWithItsWholeBoxInPlanAxes)
{
    TDQM m(nullptr, nullptr);
    const double cx = 100, cy = 50, r = 20;
    // From 20 degrees counter-clockwise to 140 degrees: the top of the circle lies on the arc.
    const std::int32_t s = AddPoint(m, cx + r * std::cos(20 * M_PI / 180), cy + r * std::sin(20 * M_PI / 180));
    const std::int32_t e = AddPoint(m, cx + r * std::cos(140 * M_PI / 180), cy + r * std::sin(140 * M_PI / 180));
    const std::int32_t c = AddPoint(m, cx, cy);
    // The arc refers to its points by id, so they must be in the store first. Its top at 90
    // degrees reaches y = 70, above both ends at about 56.8 and 62.9, so a box of the ends alone
    // would be too low.
    TArcRecord arc{};
    arc.Point1 = s, arc.Point2 = e, arc.Centre = c, arc.Sense = 0;
    std::int32_t out = 0;
    ASSERT_EQ(m.FEntityManager->AddEntity(ekArc, &arc, out), arStored);
    std::ostringstream script;
    // numpy works the box out independently from 200001 samples along the arc. They lie about
    // 0.0006 degrees apart, so the sampled top is off by far less than the 1e-6 allowed. The
    // centre is appended because it is a drawn point too, and it sets the lowest y at 50.
    script << "import numpy as np\n"
           << "a = np.radians(np.linspace(20, 140, 200001))\n"
           << "x = np.append(100 + 20 * np.cos(a), 100)\n"
           << "y = np.append(50 + 20 * np.sin(a), 50)\n"
           << "print('%.9f %.9f %.9f %.9f' % (x.min(), y.min(), x.max(), y.max()))\n";
    suite_testing::TempDir dir;
    std::istringstream answer(suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("arc.py", script.str())));
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Without Python and numpy the test fails here and does not pass unnoticed.
    ASSERT_TRUE(answer >> x1 >> y1 >> x2 >> y2) << "numpy gave no answer";
    const TExtentsBox box = m.FViewManager->ComputeExtents();
    EXPECT_NEAR(box.MinX, x1, 1e-6);
    EXPECT_NEAR(box.MinY, y1, 1e-6);
    EXPECT_NEAR(box.MaxX, x2, 1e-6);
    EXPECT_NEAR(box.MaxY, y2, 1e-6);
}

TEST_F(DQMTest, ZoomExtentsAndZoomToWindow)
{
    Window w;
    TDQM m(&w.surface, &w.display);
    int before = 0, after = 0;
    m.FViewManager->SetBeforeExtentsHook([&] { ++before; });
    m.FViewManager->SetAfterExtentsHook([&] { ++after; });
    // Nothing drawn: the window stays, no after hook.
    const double originX = w.surface.OriginX, width = w.surface.WidthX;
    w.display.passes = 0;
    m.FViewManager->ZoomExtents(false, false);
    EXPECT_EQ(w.surface.OriginX, originX);
    EXPECT_EQ(w.surface.WidthX, width);
    // The before hook runs even when there turns out to be nothing to fit.
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(w.display.passes, 0);

    // One point without a symbol: a window one unit wide and the margin, about the point.
    AddPoint(m, 500, 300);
    m.FViewManager->ZoomExtents(false, true);
    // A single point has no width, so one unit is taken and a tenth added as margin: 1 x 1.1 =
    // 1.1.
    EXPECT_NEAR(w.surface.WidthX, 1.1, 1e-9);
    EXPECT_NEAR(w.surface.OriginX + w.surface.WidthX / 2, 500, 1e-9);
    EXPECT_NEAR(w.surface.OriginY + w.surface.WidthY / 2, 300, 1e-9);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(w.display.passes, 1);
    // The fit changes the pixel size, and the pick tolerance must have followed it.
    EXPECT_NEAR(m.Configuration()->PickTolerance, 5 * w.surface.UnitsPerPixelX, 1e-12);
    // Fitted already and without redraw: nothing is drawn.
    m.FViewManager->ZoomExtents(false, false);
    EXPECT_EQ(w.display.passes, 1);

    // A null corner leaves the window.
    const double fittedOrigin = w.surface.OriginX;
    m.FViewManager->ZoomToWindow(true, 0, 0, NullValue, 10);
    EXPECT_EQ(w.surface.OriginX, fittedOrigin);
    // The null corner stops the redraw as well, so the count stays at 1.
    EXPECT_EQ(w.display.passes, 1);
    m.FViewManager->ZoomToWindow(false, 0, 0, 100, 100);
    EXPECT_NEAR(w.surface.WidthX, 100, 1e-9);
    EXPECT_EQ(w.display.passes, 2);
}

} // namespace
