// The plan model's terrain model and polyline plug-ins: grey shading, drawing in batches, picks
// where the model has an elevation, the read failure, and polyline members and extents.
#include "road/display/tests/EntityStoreFixture.h"

#include "platform/mfc/Prompter.h"
#include "road/display/DQM.h"
#include "road/display/DQMCTMPlugin.h"
#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/TerrainContours.h"
#include "road/shell/VesqorSeams.h"
#include "testing/TempDir.h"

#include <map>

namespace {

// A display that says stop the first time it is asked, and counts the questions.
class StoppingDisplay : public TMapDisplay {
public:
    StoppingDisplay() : TMapDisplay(nullptr) {}
    // The answer is whatever keepGoing holds, false until a test sets it, so a test chooses
    // between stopping a drawing and letting it run to the end while asked keeps the count.
    bool IsDrawing() override
    {
        ++asked;
        return keepGoing;
    }
    int asked = 0;
    bool keepGoing = false;
};

// Wires a recording canvas, a surface, the stopping display and a plan model together, so that a
// test can call the plug-in directly and read what it drew as text.
class CTMPluginTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // LC_ALL takes precedence over LANG, so it has to go before LANG=C can settle the locale.
        unsetenv("LC_ALL");
        setenv("LANG", "C", 1);
        InitTerrainDisplaySettings();
        // 400 pixels cover 100 world units each way, so the grids below, at most 80 units wide,
        // fit in the view.
        surface = MakeSurface(400, 400, 0, 0, 100, 100);
        surface->DrawCanvas = &record.canvas;
        display.SetMapView(surface.get());
        surface->MapDisplay = &display;
        model = std::make_unique<TDQM>(surface.get(), &display);
        model->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
        // Registration must come before the lookup by class on the next line, which has nothing to
        // find until then.
        RegisterPlanPlugins(*model);
        plugin = model->FPluginManager->FindByClass<TDQMCTMEntityPlugin>();
        VesqorSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        VesqorSeams().ShowError = nullptr;
        model.reset();
        ResetEntityKindNames();
        // The display settings are global and the tests change them; setting them up again keeps
        // one test's choices out of the next.
        InitTerrainDisplaySettings();
        DisplayTest::TearDown();
    }
    // A cols x rows grid of squares of 10 units, two triangles each, elevation z(e, n).
    std::string WriteGrid(const std::string& name, int cols, int rows, const std::function<double(double, double)>& z,
                          double size = 10)
    {
        TCorvaneTINModel m;
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) m.Vertices().NewVertex(c * size, r * size, z(c * size, r * size));
        // Vertices were added row by row with cols + 1 in each row, so corner (c, r) has index r *
        // (cols + 1) + c. In a 2 x 1 grid, corner (1, 1) is 1 * 3 + 1 = 4.
        auto at = [&](int c, int r) { return m.Vertices().Items(r * (cols + 1) + c); };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Both triangles share the diagonal from the lower left to the upper right corner
                // and run counter-clockwise. With z = e, the first square gives means of 20/3 for
                // this one and 10/3 for the other.
                m.Triangles().Add(m.Triangles().NewTriangle(at(c, r), at(c + 1, r), at(c + 1, r + 1)));
                m.Triangles().Add(m.Triangles().NewTriangle(at(c, r), at(c + 1, r + 1), at(c, r + 1)));
            }
        const std::string file = dir.file(name);
        m.SaveToFile(file, true, 0.00001, 0.00001);
        return file;
    }
    TPluginRecord Record(std::int32_t id)
    {
        TPluginRecord r{};
        plugin->GetEntityRecord(id, r);
        return r;
    }
    // Keeps the calls whose text begins with "Polygon", one for each filled triangle; "Polyline"
    // calls do not match. The strings are copies, so they outlive record.Clear().
    std::vector<std::string> Fills() const
    {
        std::vector<std::string> out;
        for (const std::string& c : record.Calls())
            if (c.rfind("Polygon", 0) == 0) out.push_back(c);
        return out;
    }
    suite_testing::TempDir dir;
    RecordingCanvas record;
    std::unique_ptr<TMapSurface> surface;
    StoppingDisplay display;
    // Declared after the surface and the display because it is given raw pointers to both: members
    // are destroyed in reverse order, so the model goes first.
    std::unique_ptr<TDQM> model;
    TDQMPlugin* plugin = nullptr;
    std::vector<std::string> errors;
};

TEST_F(CTMPluginTest, PlugInsAreRegisteredPolylineFirst)
{
    ASSERT_NE(plugin, nullptr);
    TDQMPlugin* polyline = model->FPluginManager->FindByClass<TDQMPolylineEntityPlugin>();
    ASSERT_NE(polyline, nullptr);
    EXPECT_EQ(polyline->Kind(), 8);
    EXPECT_EQ(polyline->Name, "PolylinePlugin");
    EXPECT_EQ(polyline->Caption, "Polyline");
    EXPECT_EQ(plugin->Kind(), 9);
    EXPECT_EQ(plugin->Name, "CTMPlugin");
    EXPECT_EQ(plugin->Caption, "CTM");
    EXPECT_EQ(plugin->PickMode, 2);
    EXPECT_EQ(plugin->PickPriority, 1);
}

TEST_F(CTMPluginTest, TheGreyTableStartsAt25)
{
    const auto& t = TerrainGreyTable();
    // Entries up to 25 share the grey 25 (0x19); above that, entry i has i in all three bytes, as
    // 26 gives 0x1A1A1A.
    const std::pair<int, std::uint32_t> cases[] = {{0, 0x191919}, {25, 0x191919}, {26, 0x1A1A1A}, {255, 0xFFFFFF}};
    for (const auto& [i, colour] : cases) EXPECT_EQ(t[static_cast<std::size_t>(i)], colour) << i;
}

TEST_F(CTMPluginTest, TrianglesAreShadedByTheirMeanElevationOverEveryTerrainModel)
{
    TerrainDisplaySettings.FillTriangles = true;
    TerrainDisplaySettings.ShowContours = false;
    display.keepGoing = true;
    // Both models are added before either is drawn, since the grey scale spans the elevations of
    // the two together.
    const std::int32_t low = AddTerrainModelEntity(*model, WriteGrid("low.ctm", 2, 1, [](double e, double) { return e; }));
    const std::int32_t high =
        AddTerrainModelEntity(*model, WriteGrid("high.ctm", 1, 1, [](double e, double) { return 20 + e * 1.02; }));
    ASSERT_GT(low, 0);
    ASSERT_GT(high, 0);
    // Off the off-screen picture nothing is drawn.
    plugin->DrawEntity(surface.get(), Record(low));
    EXPECT_TRUE(Fills().empty());
    surface->BatchDrawing = true;
    plugin->DrawEntity(surface.get(), Record(low));
    // One scale over both models, 0 .. 30.2: the low model's means are 3.33, 6.67, 13.33 and
    // 16.67, the high model's 23.4 and 26.8.
    const double step = 30.2 / 255;
    // Divides by the step and drops the fraction: 10/3 over 30.2/255 is 28.1, so entry 28, grey
    // 0x1C1C1C. A scale over the low model alone would give entry 42 instead, which is how the
    // test tells the two apart. Equal bytes make the order of red and blue irrelevant.
    auto brushOf = [&](double mean) {
        const int entry = std::max(25, static_cast<int>(mean / step));
        return "brush=solid/" + gdi::DescribeColour(static_cast<COLORREF>(entry * 0x010101));
    };
    // Compares the number of fills and looks for each brush among them, leaving the drawing order
    // open. A failed ASSERT leaves just the lambda, and it guards the use of fills[0].
    auto expectBrushes = [&](std::vector<double> means) {
        const auto fills = Fills();
        ASSERT_EQ(fills.size(), means.size());
        for (double mean : means) {
            const std::string brush = brushOf(mean);
            bool found = false;
            for (const std::string& f : fills) found = found || f.find(brush) != std::string::npos;
            EXPECT_TRUE(found) << brush << " in " << fills[0];
        }
    };
    expectBrushes({10.0 / 3, 20.0 / 3, 40.0 / 3, 50.0 / 3});
    // Without this the low model's four fills would be counted with the high model's two.
    record.Clear();
    plugin->DrawEntity(surface.get(), Record(high));
    expectBrushes({23.4, 26.8});
}

TEST_F(CTMPluginTest, AFlatModelFillsWhiteAndTheDisplayMayStopABatch)
{
    TerrainDisplaySettings.FillTriangles = true;
    TerrainDisplaySettings.ShowContours = false;
    surface->BatchDrawing = true;
    // 40 x 20 squares make 1600 triangles, enough to pass one batch of 1500 but not a second.
    // Equal elevations leave a range of zero to scale by, and the expected fill is then white.
    const std::int32_t id = AddTerrainModelEntity(*model, WriteGrid("flat.ctm", 40, 20, [](double, double) { return 7; }, 2));
    ASSERT_GT(id, 0);
    display.keepGoing = true;
    plugin->DrawEntity(surface.get(), Record(id));
    ASSERT_EQ(Fills().size(), 1600u);
    for (const std::string& f : Fills()) ASSERT_NE(f.find("brush=solid/#ffffff"), std::string::npos) << f;
    EXPECT_EQ(display.asked, 1);  // one batch of 1500

    // Told to stop, the drawing ends at the batch: 1499 triangles drawn, 149 when contours are
    // traced (each weighs ten), 49 when printing.
    struct Case {
        bool contours, printing;
        std::size_t drawn;
    } cases[] = {{false, false, 1499}, {true, false, 149}, {false, true, 49}};
    // The display is asked at the triangle that completes the batch, before that one is drawn,
    // hence one less than the batch. With contours the 150th triangle brings the weight to 150 *
    // 10 = 1500, so 149 are drawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        record.Clear();
        display.keepGoing = false;
        TerrainDisplaySettings.ShowContours = c.contours;
        surface->Printing = c.printing;
        plugin->DrawEntity(surface.get(), Record(id));
        surface->Printing = false;
        EXPECT_EQ(Fills().size(), c.drawn);
    }
}

TEST_F(CTMPluginTest, PicksOnlyWhereTheModelHasAnElevation)
{
    // One triangle (0,0) (10,0) (10,10): the point (2, 8) is inside the extents but outside it.
    TCorvaneTINModel m;
    auto* a = m.Vertices().NewVertex(0, 0, 1);
    auto* b = m.Vertices().NewVertex(10, 0, 2);
    auto* c = m.Vertices().NewVertex(10, 10, 3);
    m.Triangles().Add(m.Triangles().NewTriangle(a, b, c));
    const std::string file = dir.file("one.ctm");
    m.SaveToFile(file, true, 0.00001, 0.00001);
    const std::int32_t id = AddTerrainModelEntity(*model, file);
    ASSERT_GT(id, 0);
    const TPluginRecord r = Record(id);
    // The slanting edge runs along n = e, so (8, 2) is inside and (2, 8) beyond it; (20, 5) is
    // outside the extents altogether.
    EXPECT_TRUE(plugin->PickInside(&r, 8, 2));
    EXPECT_FALSE(plugin->PickInside(&r, 2, 8));
    EXPECT_FALSE(plugin->PickInside(&r, 20, 5));
    auto* entity = dynamic_cast<TDQMCTMEntity*>(plugin->EntityObject(r.Object));
    ASSERT_NE(entity, nullptr);
    double z = 0;
    ASSERT_TRUE(entity->ElevationAt(8, 2, z));
    // The three corners lie on the plane z = 1 + 0.1 e + 0.1 n, which gives 2 at this point.
    EXPECT_NEAR(z, 1 + 0.1 * 8 + 0.1 * 2, 1e-5);
    EXPECT_FALSE(entity->ElevationAt(2, 8, z));
    // A failed lookup overwrites z with NullValue; the 2 from the call before does not remain.
    EXPECT_EQ(z, NullValue);
    double lo = 0, hi = 0;
    entity->GetElevationRange(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    std::uint32_t cells[4];
    // The entity is filed under a single cell that stands for everywhere, so just the first entry
    // of the array is read.
    EXPECT_EQ(plugin->GetCells(&r, cells), 1);
    EXPECT_EQ(cells[0], EverywhereCell);
}

TEST_F(CTMPluginTest, TheCursorElevationComesFromATerrainModelOnAShownLayer)
{
    TCorvaneTINModel m;
    auto* a = m.Vertices().NewVertex(0, 0, 1);
    auto* b = m.Vertices().NewVertex(10, 0, 2);
    auto* c = m.Vertices().NewVertex(10, 10, 3);
    m.Triangles().Add(m.Triangles().NewTriangle(a, b, c));
    const std::string file = dir.file("cursor.ctm");
    m.SaveToFile(file, true, 0.00001, 0.00001);
    double z = 0;
    EXPECT_FALSE(TerrainElevationAt(*model, 8, 2, z)) << "no terrain model entity yet";
    ASSERT_GT(AddTerrainModelEntity(*model, file), 0);
    ASSERT_TRUE(TerrainElevationAt(*model, 8, 2, z));
    EXPECT_NEAR(z, 1 + 0.1 * 8 + 0.1 * 2, 1e-5);
    EXPECT_FALSE(TerrainElevationAt(*model, 2, 8, z)) << "inside the extents, outside the triangle";
    // This hides the layer that SetUp made current; the same point that gave an elevation above
    // then gives none.
    model->FLayerManager->HideLayer(DefaultLayerName(), false);
    EXPECT_FALSE(TerrainElevationAt(*model, 8, 2, z)) << "a hidden layer's terrain model gives no elevation";
}

TEST_F(CTMPluginTest, AnUnreadableFileIsReportedByNameAndNotAdded)
{
    const std::string file = dir.write("bad.ctm", "not a terrain model");
    // Declared outside the scope below, so the recorded prompts can still be read after the scope
    // has ended.
    CScriptedPrompter prompter;
    {
        CPrompterScope scope(prompter);
        // An id of 0 means nothing was added; the other tests require a positive id for that
        // reason.
        EXPECT_EQ(AddTerrainModelEntity(*model, file), 0);
    }
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(prompter.LastText().find(file), std::string::npos) << prompter.LastText();
    EXPECT_EQ(plugin->RecordCount(), 0);
}

class PolylinePluginTest : public StoreTest {};

TEST_F(PolylinePluginTest, MembersGrowTheArrayAndLinesAndArcsGiveTheExtents)
{
    // With no members the extents are inside out, lows at 1e100 and highs at -1e100, so the first
    // real coordinate replaces them in a minimum or maximum.
    TDQMPolylineEntity empty(store.get());
    double v[4];
    empty.GetExtents(v[0], v[1], v[2], v[3]);
    EXPECT_EQ(v[0], 1e100);
    EXPECT_EQ(v[3], -1e100);

    const std::int32_t p1 = AddPoint(10, 20), p2 = AddPoint(30, -5), p3 = AddPoint(-4, 8), c = AddPoint(0, 0);
    std::int32_t line = 0;
    ASSERT_EQ(AddLine(p1, p2, line), arStored);
    const std::int32_t arc = AddArc(p3, p1, c);
    TDQMPolylineEntity poly(store.get());
    // The members are added from records read back from the store; the id checked at the end comes
    // from there.
    TLineRecord l{};
    store->GetEntity(ekLine, line, &l);
    TArcRecord a{};
    store->GetEntity(ekArc, arc, &a);
    poly.AddMember(ekLine, &l);
    poly.AddMember(ekArc, &a);
    poly.GetExtents(v[0], v[1], v[2], v[3]);
    // The order is low x, low y, high x, high y: -4 comes from p3, -5 and 30 from p2, and 20 from
    // p1.
    EXPECT_EQ(v[0], -4);  // the arc's centre does not count
    EXPECT_EQ(v[1], -5);
    EXPECT_EQ(v[2], 30);
    EXPECT_EQ(v[3], 20);
    std::vector<int> lengths;
    // Two members are in already, so this adds the third to the thirteenth and notes the array's
    // length, not the member count, after each. Reaching the length adds two entries: the tenth
    // member makes it 12, the twelfth 14.
    for (int i = 2; i < 13; ++i) {
        poly.AddMember(ekLine, &l);
        lengths.push_back(poly.Members().Length());
    }
    EXPECT_EQ(poly.MemberCount(), 13);
    // 10 entries until the tenth member, then 12, then 14.
    EXPECT_EQ(lengths, (std::vector<int>{10, 10, 10, 10, 10, 10, 10, 12, 12, 14, 14}));
    // Read after the array has grown twice, this shows that growing keeps the earlier members in
    // place.
    const TEntityRef second = poly.Members()[1];
    EXPECT_EQ(second.Kind, ekArc);
    EXPECT_EQ(std::int32_t{second.Id}, arc);
}

}  // namespace
