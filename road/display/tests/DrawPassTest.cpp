// The drawing pass of a view (background image, plug-ins, contours, the other entities), the erase
// of layers just hidden, the temporary marks, the grid's intervals and the background image's
// settings file.
#include "road/display/tests/DisplayTest.h"

#include "platform/gdi/Dib.h"
#include "platform/vcl/IniFiles.h"
#include "road/display/DQM.h"
#include "road/display/DQMPlugins.h"
#include "road/display/DQMgraph.h"
#include "road/display/EntityDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/MarkManager.h"
#include "road/display/QuadTree.h"
#include "road/display/StyleTables.h"
#include "road/shell/units/CurStyles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// An entity displayer that writes down what it is asked to draw.
class TracingDisplayer : public TEntityDisplayer {
public:
    explicit TracingDisplayer(std::vector<std::string>& trace) : trace_(trace) {}
    // Writes a line to the trace instead of drawing. The record arrives untyped and only its
    // header is read, so each kind passed here must begin with a TEntityHeader. A point in layer
    // set 4 that is being erased gives "entity 2 set 4 erase".
    void DrawEntity(int kind, const void* record, bool extras, bool erase, int skip) override
    {
        const auto& h = *static_cast<const TEntityHeader*>(record);
        std::string s = "entity " + std::to_string(kind) + " set " + std::to_string(h.Layer);
        if (erase)
            s += " erase";
        // The tests compare whole strings, so a call without extras or with a skip value gets a
        // word that no expected string contains and fails the comparison.
        if (!extras || skip != 0)
            s += " odd";
        trace_.push_back(s);
        // Counts down to a stop, with 0 meaning no limit. The entity is already in the trace when
        // the flag is cleared, so a count of 300 leaves exactly 300 entries, and the counter then
        // rests at 0.
        if (stopAfter > 0 && --stopAfter == 0 && owner)
            owner->Drawing = false;
    }
    int stopAfter = 0;
    TLayerDisplayer* owner = nullptr;

private:
    std::vector<std::string>& trace_;
};

// A minimal plug-in that gives the pass an entity of a kind outside the built-in ones. Its
// entities are put in by the test itself, through PutEntityRecord and the quad tree.
class SquarePlugin : public TDQMPlugin {
public:
    SquarePlugin() : TDQMPlugin("Squares", "Squares", 1) {}
    static const char* StaticClassName() { return "TSquarePlugin"; }
    std::string ClassName() const override { return StaticClassName(); }
    // The same square from 100 to 200 for every record, which lies inside both the indexed area
    // and the window of 0 to 1000, so a query of the view can find it.
    void GetEntityExtents(const TPluginRecord&, double& a, double& b, double& c, double& d) override
    {
        a = 100, b = 100, c = 200, d = 200;
    }
    // Left empty because the pass hands plug-in entities to the entity displayer as well, and the
    // tracer there writes them down.
    void DrawEntity(TMapSurface*, const TPluginRecord&) override {}
    std::unique_ptr<TDQMPluginEntity> NewEntity() override { return nullptr; }
};

class DrawPassTest : public DisplayTest {
protected:
    // Builds a model with one view and puts the tracer in the place of the real entity displayer.
    // The surface has its size and the display its surface before the model is made from both.
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetStyleTables();
        surface.ResizeTo(400, 400);
        display.SetMapView(&surface);
        model = std::make_unique<TDQM>(&surface, &display);
        // Unchecked casts to the concrete types, so the model must really hold these classes. Both
        // pointers are borrowed and end with the model.
        layers = static_cast<TLayerDisplayer*>(model->FLayerDisplayer.get());
        marks = static_cast<TMarkManager*>(model->FMarkManager.get());
        tracer = std::make_unique<TracingDisplayer>(trace);
        tracer->owner = layers;
        layers->FEntityDisplayer = tracer.get();
        // Takes the place of the message processing between batches, so that each yield shows up
        // in the trace in its order among the entities.
        layers->FProcessMessages = [this] { trace.push_back("yield"); };
        // 1000 world units over 400 pixels are 2.5 units a pixel, a scale the expected pixel
        // positions of the image test depend on.
        surface.SetWindow(0, 0, 1000, 1000, 0);
        model->FLayerManager->AddLayer("A");
        model->FLayerManager->AddLayer("B");
    }
    // The model goes first, while the surface, the display and the tracer it points to still
    // exist. Left to the members' destructors, the tracer would go before the model, being
    // declared after it.
    void TearDown() override
    {
        model.reset();
        ResetStyleTables();
        ResetCurrentStyles();
        DisplayTest::TearDown();
    }
    // Makes the layer current and leaves it so, since a new entity takes its layer from the
    // current one. The returned Id is what a line uses to name its end points.
    std::int32_t AddPoint(const std::string& layer, double x, double y)
    {
        model->FLayerManager->SetCurrentLayer(layer, true);
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = x, p.Coords[1] = y;
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekPoint, &p, out), arStored);
        return p.Id;
    }
    // The end points are Ids from AddPoint and may lie on another layer than the line. The tests
    // use this to hide a line while its points stay visible.
    void AddLine(const std::string& layer, std::int32_t a, std::int32_t b)
    {
        model->FLayerManager->SetCurrentLayer(layer, true);
        TLineRecord l{};
        l.Point1 = a, l.Point2 = b;
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekLine, &l, out), arStored);
    }
    // The layer set that entities added on the layer alone get.
    std::int16_t SetOf(const std::string& layer)
    {
        // An entity's header holds the number of a layer set, not of a layer, so the name is
        // turned into a layer index and then into the set with just that layer. The set is added
        // if there is none yet.
        std::int16_t set = 0;
        model->FLayerManager->FindOrAddLayerSet({static_cast<std::int16_t>(model->FLayerManager->IndexOfLayer(layer))},
                                                set);
        return set;
    }
    // Call it after adding entities and before the action under test. It indexes them over the
    // whole window, then drops what the setup wrote to the trace.
    void Index()
    {
        model->FQuadTree->Rebuild(0, 0, 1000, 1000);
        trace.clear();
    }
    // Returns a filtered copy and leaves the trace alone, so a test can check the entities by
    // position and still count the yields from the difference in size.
    std::vector<std::string> Without(const std::string& word) const
    {
        std::vector<std::string> out;
        for (const auto& t : trace)
            if (t != word)
                out.push_back(t);
        return out;
    }

    TMapSurface surface{nullptr};
    TMapDisplay display{nullptr};
    std::unique_ptr<TDQM> model;
    TLayerDisplayer* layers = nullptr;
    TMarkManager* marks = nullptr;
    std::vector<std::string> trace;
    std::unique_ptr<TracingDisplayer> tracer;
};

TEST_F(DrawPassTest, APassDrawsPluginsThenContoursThenTheOtherEntitiesOfVisibleLayersOnly)
{
    auto plugin = std::make_unique<SquarePlugin>();
    SquarePlugin* squares = plugin.get();
    model->FPluginManager->AddPlugin(std::move(plugin));
    const std::int32_t a = AddPoint("A", 10, 10), b = AddPoint("A", 500, 500);
    AddLine("B", a, b);
    Index();
    // Put in after Index, which rebuilds the tree. The record is stored with the plug-in under
    // index 1 and entered in the tree under the same kind and index, so that a hit in the tree
    // leads back to it.
    TPluginRecord r{};
    r.H.Layer = SetOf("A");
    squares->PutEntityRecord(1, r);
    model->FQuadTree->InsertEntity(squares->Kind(), 1, &r);
    layers->FContoursShown = [] { return true; };
    layers->FDrawSurface = [this] { trace.push_back("contours"); };
    const std::string setA = std::to_string(SetOf("A")), setB = std::to_string(SetOf("B"));

    layers->RedrawAll();
    // The plug-in's entity first (its batch is one entity), then the contours, then the rest.
    const std::string pk = std::to_string(squares->Kind());
    // Yields are left out so that the positions are fixed: one plug-in entity, the contours, two
    // points and one line make five.
    const std::vector<std::string> drawn = Without("yield");
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0], "entity " + pk + " set " + setA);
    EXPECT_EQ(drawn[1], "contours");
    // The order among the remaining entities is left open, so they are sorted before the
    // comparison. Kind 2 is a point and kind 3 a line.
    std::vector<std::string> rest(drawn.begin() + 2, drawn.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"entity 2 set " + setA, "entity 2 set " + setA, "entity 3 set " + setB}));
    // Every mark is cleared after the pass, so that the next hook finds none.
    EXPECT_FALSE(model->FLayerManager->AnySetFlagged(lfPending));

    // Hidden layer B: its line is not queried. Contours appear in plan views only.
    model->FLayerManager->HideLayer("B", false);
    // Hiding with false does not redraw, so the marks are cleared by hand to let the next pass
    // start with none. The trace is cleared only after the axes change, which keeps anything drawn
    // by that out of the check.
    model->FLayerManager->ClearFlags(lfPending);
    model->SetAxes(3, 2);
    trace.clear();
    layers->RedrawAll();
    for (const std::string& t : trace) {
        EXPECT_NE(t, "contours");
        EXPECT_EQ(t.find("entity 3"), std::string::npos) << t;
    }
}

TEST_F(DrawPassTest, SwitchingALayerOffErasesOnlyItsEntities)
{
    const std::int32_t a = AddPoint("A", 10, 10), b = AddPoint("A", 500, 500);
    AddLine("B", a, b);
    Index();
    const std::string setB = std::to_string(SetOf("B"));
    // With true the change is drawn at once. The trace must hold the one line and nothing of layer
    // A, although the line's end points are on A.
    model->FLayerManager->HideLayer("B", true);
    EXPECT_EQ(trace, (std::vector<std::string>{"entity 3 set " + setB + " erase"}));
    EXPECT_FALSE(model->FLayerManager->AnySetFlagged(lfPending));
    // Switching it on again draws just its entities.
    trace.clear();
    model->FLayerManager->ShowLayer("B", true);
    EXPECT_EQ(trace, (std::vector<std::string>{"entity 3 set " + setB}));
}

TEST_F(DrawPassTest, APassYieldsEveryBatchAndStopsWhenItsFlagIsCleared)
{
    // Fills 24 columns and 25 rows, with x from 20 to 940 and y from 20 to 980, so all 600 points
    // lie inside the window and none is lost to the query.
    for (int i = 0; i < 600; ++i)
        AddPoint("A", 20 + 40 * (i % 24), 20 + 40 * (i / 24));
    Index();
    layers->RedrawAll();
    EXPECT_EQ(Without("yield").size(), 600u);
    EXPECT_EQ(trace.size() - 600, 2u);  // after 250 and 500
    // Entries 0 to 249 are the first batch of 250 entities, so the first yield is at index 250.
    EXPECT_EQ(trace[250], "yield");

    trace.clear();
    surface.Printing = true;
    layers->RedrawAll();
    // Printing yields more often: 12 times for 600 entities, as batches of 50 give, against 2 on
    // screen.
    EXPECT_EQ(trace.size() - 600, 12u);
    surface.Printing = false;

    // A pass whose flag is cleared after 300 entities ends there.
    trace.clear();
    // 300 lies between the yields at 250 and 500. Ending at exactly 300 shows that the flag is
    // looked at after each entity and not just at the end of a batch.
    tracer->stopAfter = 300;
    layers->RedrawAll();
    EXPECT_EQ(Without("yield").size(), 300u);
    EXPECT_FALSE(layers->Drawing);
}

TEST_F(DrawPassTest, NothingIsDrawnWhileTheModelIsSuspended)
{
    AddPoint("A", 10, 10);
    Index();
    model->Configuration()->SuspendDrawing = 1;
    // An empty trace means that the suspended pass does not even yield.
    layers->RedrawAll();
    EXPECT_TRUE(trace.empty());
    model->Configuration()->SuspendDrawing = 0;
}

// ---- Marks ----

class MarksTest : public DrawPassTest {
protected:
    void SetUp() override
    {
        DrawPassTest::SetUp();
        // Sends what the surface draws to the recorder, so marks can be counted by their strokes.
        surface.BatchDrawing = true;
        surface.DrawCanvas = &record.canvas;
    }
    int Lines() const { return static_cast<int>(record.Of("Polyline").size()); }
    RecordingCanvas record;
};

TEST_F(MarksTest, MarksDrawWithTheirFrameExceptThePlus)
{
    struct Case {
        std::uint8_t shape;
        int lines;
    };
    for (const Case& c : {Case{0, 6}, Case{1, 8}, Case{2, 7}, Case{3, 8}, Case{4, 2}}) {
        // Clearing the marks at the end of the previous case erased that mark by drawing it again,
        // so the strokes of the erase must be dropped before counting.
        record.Clear();
        marks->AddMark(1, c.shape, 500, 500);
        EXPECT_EQ(Lines(), c.lines) << int(c.shape);
        EXPECT_TRUE(marks->First()->Shown);
        marks->Clear();
    }
    // Drawn with the inverting pen, so that drawing it again removes it.
    record.Clear();
    marks->AddDefaultMark(500, 500);
    EXPECT_EQ(marks->First()->Tag, 6);
    EXPECT_EQ(marks->First()->Shape, 0);
    ASSERT_EQ(Lines(), 6);
    for (const std::string& c : record.Of("Polyline"))
        EXPECT_NE(c.find(" rop="), std::string::npos) << c;
}

TEST_F(MarksTest, SuspendedAddsDrawLaterAndARedrawPutsEveryMarkBackOnce)
{
    model->Configuration()->SuspendDrawing = 1;
    marks->AddMark(1, 0, 100, 100);
    marks->AddMark(1, 1, 200, 200);
    EXPECT_EQ(Lines(), 0);
    EXPECT_FALSE(marks->First()->Shown);
    model->Configuration()->SuspendDrawing = 0;
    // Draws the marks not yet shown: 6 strokes for shape 0 and 8 for shape 1.
    marks->RedrawMarks();
    EXPECT_EQ(Lines(), 6 + 8);
    // Shown marks are not drawn again (that would remove them) ...
    record.Clear();
    marks->RedrawMarks();
    EXPECT_EQ(Lines(), 0);
    // ... unless a full redraw wiped them.
    marks->RedrawPending = true;
    // The flag makes shown marks count as wiped, so both are drawn again. It is reset by the call,
    // or the next redraw would invert them away.
    marks->RedrawMarks();
    EXPECT_EQ(Lines(), 6 + 8);
    EXPECT_FALSE(marks->RedrawPending);
}

TEST_F(MarksTest, RemovalErasesShownMarksAndComparesPositionsExactly)
{
    marks->AddMark(1, 2, 100, 100);
    marks->AddMark(1, 3, 300, 300);
    record.Clear();
    // There is no tolerance: a y that is off by 0.0000001 matches nothing, so both marks stay and
    // nothing is drawn.
    marks->RemoveMarkAt(100, 100.0000001);
    EXPECT_EQ(marks->Count(), 2);
    EXPECT_EQ(Lines(), 0);
    marks->RemoveMarkAt(100, 100);
    EXPECT_EQ(marks->Count(), 1);
    EXPECT_EQ(Lines(), 7);
    // A mark that is not on screen is unlinked without drawing.
    model->Configuration()->SuspendDrawing = 1;
    marks->AddMark(1, 2, 50, 50);
    model->Configuration()->SuspendDrawing = 0;
    record.Clear();
    marks->RemoveMarkOfShape(2);
    EXPECT_EQ(Lines(), 0);
    // The first call took the last mark of shape 2, so this one finds none and leaves the mark of
    // shape 3 in place.
    marks->RemoveMarkOfShape(2);
    EXPECT_EQ(marks->Count(), 1);
    marks->RemoveMarkOfShape(3);
    EXPECT_EQ(marks->Count(), 0);
    EXPECT_EQ(Lines(), 8);
    // Clearing removes every mark, also one stored while drawing was suspended at a position
    // that compares equal to nothing, and erases the shown ones.
    model->Configuration()->SuspendDrawing = 1;
    // NaN is not equal even to itself, so an exact comparison of positions could never find this
    // mark. Clear must therefore not search by position.
    marks->AddMark(1, 1, std::nan(""), 100);
    model->Configuration()->SuspendDrawing = 0;
    marks->AddMark(1, 4, 300, 300);
    record.Clear();
    marks->Clear();
    EXPECT_EQ(marks->Count(), 0);
    // The two strokes are those of the plus. Erasing the undrawn mark of shape 1 as well would
    // have added 8 and put it on screen.
    EXPECT_EQ(Lines(), 2) << "the shown plus erased, the mark never drawn left undrawn";
}

TEST_F(MarksTest, RemovalErasesTheMarkInEveryView)
{
    TMapSurface second{nullptr};
    second.ResizeTo(200, 200);
    second.SetWindow(0, 0, 1000, 1000, 0);
    RecordingCanvas other;
    second.BatchDrawing = true;
    second.DrawCanvas = &other.canvas;
    TMapDisplay otherDisplay{nullptr};
    otherDisplay.SetMapView(&second);
    TDQMView* first = model->CurrentView();
    model->AddView(&second, &otherDisplay);
    marks->AddMark(1, 4, 500, 500);
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(other.Of("Polyline").size(), 2u);
    // Marks are drawn in each view, yet the view that was current before must be current again
    // afterwards.
    EXPECT_EQ(model->CurrentView(), first);
    EXPECT_TRUE(marks->First()->Shown);
    record.Clear();
    other.Clear();
    marks->RemoveMarkOfShape(4);
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(other.Of("Polyline").size(), 2u);
    // The model lives until TearDown, but the second surface and display are locals of this test,
    // so their view has to leave the model before they end.
    model->RemoveView(model->Views().back().get());
    second.DrawCanvas = nullptr;
}

// ---- Grid ----

TEST(GridTest, NiceRoundsUpToTheNextStep)
{
    struct Case {
        double in, out;
    };
    // The result is a step of 1, 1.5, 2, 3, 4, 5, 6, 7 or 10 times a power of ten. So 166.7 is
    // 1.667 times 100 and becomes 200, 0.0042 becomes 0.005, and 7.5 goes straight to 10. An exact
    // step stays as it is, and so does zero.
    for (const Case& c : {Case{0, 0}, Case{166.7, 200}, Case{100.0 / 6, 20}, Case{1, 1}, Case{1.2, 1.5},
                          Case{2.5, 3}, Case{3.5, 4}, Case{4.5, 5}, Case{5.5, 6}, Case{6.5, 7}, Case{7.5, 10},
                          Case{0.0042, 0.005}})
        EXPECT_NEAR(TGridDisplayer::nice(c.in), c.out, 1e-12) << c.in;
}

class GridIntervalTest : public DisplayTest {};

TEST_F(GridIntervalTest, AutomaticIntervalsFollowTheViewAndThePlanTakesTheSmaller)
{
    TMapSurface s{nullptr};
    // Keeps the window as given, although 1000 by 400 does not have the proportions of the 300 by
    // 100 surface. The expected intervals are worked out from these sizes.
    s.SquareAspect = false;
    s.ResizeTo(300, 100);
    s.SetWindow(0, 0, 1000, 400, 0);
    TGridDisplayer grid;
    grid.SetMapView(&s);
    grid.Shown = true;
    grid.SetGridSpacing(true, 5, 1.0, 100, 100, 100, 100);
    grid.XAxis = 3, grid.YAxis = 2;
    grid.UpdateAutomaticIntervals();
    // Five lines divide the view into six parts: 1000 / 6 is 166.7 and rounds up to 200, 400 / 6
    // is 66.7 and rounds up to 70. Outside the plan each axis keeps its own interval.
    EXPECT_DOUBLE_EQ(grid.XInterval, 200);
    EXPECT_DOUBLE_EQ(grid.YInterval, 70);
    // The origins stay on the multiple they were on.
    EXPECT_DOUBLE_EQ(grid.XOrigin, 200);

    s.SetWindow(0, 0, 300, 100, 0);
    grid.XAxis = 0, grid.YAxis = 1;
    grid.UpdateAutomaticIntervals();
    // In plan, 300 / 6 gives 50 and 100 / 6 gives 20 after rounding, and both axes take the
    // smaller.
    EXPECT_DOUBLE_EQ(grid.XInterval, 20);
    EXPECT_DOUBLE_EQ(grid.YInterval, 20);
    // Fixed intervals are left alone.
    grid.SetGridSpacing(false, 5, 1.0, 7, 0, 9, 0);
    grid.UpdateAutomaticIntervals();
    EXPECT_DOUBLE_EQ(grid.XInterval, 9);
    EXPECT_DOUBLE_EQ(grid.YInterval, 7);
}

TEST_F(GridIntervalTest, WithoutAProjectTheGridIsHiddenAtItsDefaults)
{
    TGridDisplayer grid;
    grid.Shown = true;
    // The grid has no map view here. Shown was set beforehand, so that finding it false proves
    // that this call hid the grid.
    grid.SetGridView(0, 1);
    EXPECT_FALSE(grid.Shown);
    EXPECT_TRUE(grid.Automatic);
    EXPECT_EQ(grid.NumberOfLines, 5);
    EXPECT_DOUBLE_EQ(grid.XInterval, 100);
    EXPECT_FALSE(grid.XFormatter);
}

// ---- The background image ----

class ImageTest : public DrawPassTest {
protected:
    void SetUp() override
    {
        DrawPassTest::SetUp();
        // The process id in the name keeps test runs at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("w185-image-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        DrawPassTest::TearDown();
    }
    // Replaces the file on each call. An empty state leaves the key out altogether, which is the
    // case of a settings file without a State.
    void WriteIni(const std::string& name, const std::string& state)
    {
        std::ofstream f(folder / "Image.Ini");
        f << "[Image]\r\nName=" << name << "\r\nOriginX=100.5\r\nOriginY=200\r\nWidth=300\r\nHeight=150\r\n";
        if (!state.empty())
            f << "State=" << state << "\r\n";
    }
    void WriteBitmap(const std::string& name)
    {
        Bitmap b;
        b.width = 4, b.height = 2;
        b.pixels.assign(8, 0x00FF0000u);
        const auto dib = BitmapToDIB(&b, nullptr);
        ASSERT_TRUE(dib);
        ASSERT_TRUE(WriteBmpFile((folder / name).string(), *dib));
    }
    std::filesystem::path folder;
};

TEST_F(ImageTest, TheStateDecidesWhetherALoadedImageIsShown)
{
    struct Case {
        std::string file, state;
        bool loaded, shown;
    };
    WriteBitmap("pic.bmp");
    {
        std::ofstream bad(folder / "bad.bmp");
        // Begins with the bitmap signature but has no valid header after it, so a check of the
        // first two bytes alone would not reject it.
        bad << "BM garbage";
    }
    // A missing state counts as ON, and OFF still loads the picture without showing it. ON cannot
    // show a picture that failed to load.
    for (const Case& c : {Case{"pic.bmp", "", true, true}, Case{"pic.bmp", "ON", true, true},
                          Case{"pic.bmp", "OFF", true, false}, Case{"bad.bmp", "ON", false, false},
                          Case{"missing.bmp", "ON", false, false}}) {
        WriteIni(c.file, c.state);
        layers->LoadBackgroundImage(folder.string());
        ASSERT_TRUE(layers->BackgroundImage()) << c.file;
        EXPECT_EQ(layers->BackgroundImage()->Loaded, c.loaded) << c.file << c.state;
        EXPECT_EQ(layers->ShowImage, c.shown) << c.file << c.state;
    }
    WriteIni("pic.bmp", "ON");
    layers->LoadBackgroundImage(folder.string());
    EXPECT_DOUBLE_EQ(layers->BackgroundImage()->OriginX, 100.5);
    EXPECT_DOUBLE_EQ(layers->BackgroundImage()->Height, 150);
    double x1, y1, x2, y2;
    ASSERT_TRUE(layers->BackgroundPicture(x1, y1, x2, y2));
    // The far corner is origin plus size: 100.5 + 300 and 200 + 150.
    EXPECT_DOUBLE_EQ(x2, 400.5);
    EXPECT_DOUBLE_EQ(y2, 350);

    layers->SetBackgroundImageShown(folder.string(), false);
    EXPECT_FALSE(layers->ShowImage);
    EXPECT_EQ(TIniFile((folder / "Image.Ini").string()).ReadString("Image", "State", ""), "OFF");
    // Loading again reads the state just written, so the hidden state outlasts the loaded image.
    layers->LoadBackgroundImage(folder.string());
    EXPECT_FALSE(layers->ShowImage);
}

TEST_F(ImageTest, AnImportedImageIsTakenOverAndShownWhenItLoads)
{
    WriteBitmap("pic.bmp");
    // The numbers are the origin (10, 20) and the size 30 by 40, which puts the far corner at (40,
    // 60). The call also writes the settings file, as none exists here before it.
    ASSERT_TRUE(layers->TakeBackgroundImage((folder / "pic.bmp").string(), 10, 20, 30, 40, folder.string()));
    EXPECT_TRUE(layers->ShowImage);
    double x1, y1, x2, y2;
    ASSERT_TRUE(layers->BackgroundPicture(x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x2, 40);
    EXPECT_DOUBLE_EQ(y2, 60);
    EXPECT_EQ(TIniFile((folder / "Image.Ini").string()).ReadString("Image", "State", ""), "ON");
    // A file that is no bitmap replaces the picture and is not shown.
    EXPECT_FALSE(layers->TakeBackgroundImage((folder / "missing.bmp").string(), 0, 0, 1, 1, folder.string()));
    EXPECT_FALSE(layers->ShowImage);
    EXPECT_EQ(TIniFile((folder / "Image.Ini").string()).ReadString("Image", "State", ""), "OFF");
}

TEST_F(ImageTest, TheImageIsDrawnFirstWhenItReachesTheView)
{
    WriteBitmap("pic.bmp");
    WriteIni("pic.bmp", "ON");
    layers->LoadBackgroundImage(folder.string());
    RecordingCanvas record;
    surface.BatchDrawing = true;
    surface.DrawCanvas = &record.canvas;
    AddPoint("A", 10, 10);
    Index();
    layers->RedrawAll();
    // Drawn first, stretched over its world rectangle (2.5 world units a pixel, y upwards).
    ASSERT_FALSE(record.Calls().empty());
    // Compares only the start of the call. In x, 100.5 / 2.5 gives 40 and 400.5 / 2.5 gives 160.
    // In y the count runs up from the bottom row 399: 399 - 350 / 2.5 is 259 and 399 - 200 / 2.5
    // is 319.
    EXPECT_EQ(record.Calls()[0].rfind("Blit (40,259,160,319) from 4x2", 0), 0u) << record.Calls()[0];
    // Out of the view: not drawn.
    record.Clear();
    surface.SetWindow(5000, 5000, 6000, 6000, 0);
    layers->RedrawAll();
    for (const std::string& c : record.Calls())
        EXPECT_EQ(c.find("Blit"), std::string::npos) << c;
    // The recorder is a local and ends before the fixture's surface, which must not keep a pointer
    // to its canvas into TearDown.
    surface.DrawCanvas = nullptr;
}

}  // namespace
