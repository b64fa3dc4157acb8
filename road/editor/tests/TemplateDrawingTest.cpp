// The drawing of a template: the end points of the design line methods against an independent
// recomputation with numpy (cumulative offsets and heights), gotos waiting for their targets,
// labels at one point side by side, a click on empty space, and the drawing in the cross-section
// model tagged with its records.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/tests/DisplayTest.h"
#include "road/display/EntityDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/mapctrls.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/StartUp.h"
#include "road/display/StyleTables.h"
#include "road/display/SymPatt.h"
#include "road/editor/DrawTemplateForm.h"
#include "road/editor/TemplateDrawing.h"
#include "testing/TempDir.h"
#include "road/shell/units/NetFind.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/display/TextDisplayer.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace K = TemplateKind;

class TemplateDrawingTest : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ResetTemplateLibrary();
    }
    void TearDown() override
    {
        ResetTemplateLibrary();
        EditorProjectTest::TearDown();
    }
    TemplateElementRecord Surface(const std::string& name, double offset = 0, double height = 0)
    {
        TemplateElementRecord s = MakeTemplateElement(K::Start, "S" + name);
        SetTemplateText(s, TemplateField::SurfaceName, name);
        SetTemplateDouble(s, TemplateField::StartOffset, offset);
        SetTemplateDouble(s, TemplateField::StartHeight, height);
        EXPECT_TRUE(TemplateInsertElement(0, true, true, false, s));
        return s;
    }
    // A line: the cross fall and the offset of GradeOffset; the offset and the height of
    // DeltaOffset and FixedOffset; the cross fall and the draw offset of ExtendAlign and
    // ExtendVert; the wild flag and the cross fall of TemplateInt.
    TemplateElementRecord Line(std::int32_t after, const std::string& name, int method, double v1, double v2,
                               bool intoTrue = true)
    {
        TemplateElementRecord r = NewTemplateElement(name);
        ChangeTemplateLineMethod(r, method, last.line);
        if (method == 8) {
            SetTemplateIntersection(r, v1 != 0, v2);
        } else {
            SetTemplateDouble(r, 33, v1);
            SetTemplateDouble(r, 41, v2);
        }
        EXPECT_TRUE(TemplateInsertElement(after, intoTrue, true, false, r)) << name;
        return r;
    }
    TemplateElementRecord Element(std::int32_t after, const std::string& name, int kind, const std::string& text = "",
                                  bool intoTrue = true)
    {
        TemplateElementRecord r = MakeTemplateElement(kind, name);
        if (!text.empty()) SetTemplateText(r, TemplateField::Target, text);
        EXPECT_TRUE(TemplateInsertElement(after, intoTrue, true, false, r)) << name;
        return r;
    }
    // The line ends drawn, in order.
    static std::vector<TSectionPoint> Ends(const TTemplateDrawing& d)
    {
        std::vector<TSectionPoint> out;
        for (const TTemplateDrawnItem& i : d.items)
            if (i.kind == TTemplateDrawnItem::Line) out.push_back(i.b);
        return out;
    }
    // numpy's cumulative sums of the steps of a chain: "G off cf", "D off dh", "R run grade" (run
    // "nan" for none), "F offset height" (to a place), from a start; flipped mirrors the steps.
    static std::vector<TSectionPoint> Oracle(double x0, double y0, bool flip, const std::string& steps)
    {
        std::ostringstream py;
        py << "import numpy as np\n"
              "x, y, s = " << x0 << ", " << y0 << ", " << (flip ? -1 : 1) << "\n"
              "dx, dy = [], []\n"
              "for step in '''" << steps << "'''.split(';'):\n"
              "    k, a, b = step.split()\n"
              "    a, b = float(a), float(b)\n"
              "    px, py_ = x + np.sum(dx), y + np.sum(dy)\n"
              "    if k == 'G': ex, ey = s * a, a * b\n"
              "    elif k == 'D': ex, ey = s * a, b\n"
              "    elif k == 'F': ex, ey = s * a - px, b - py_\n"
              "    else:\n"
              "        run = max(abs(px) / 2, 1.0) if np.isnan(a) else a\n"
              "        if not np.isnan(a) and abs(run * b) > 2: run = abs(2 / b)\n"
              "        ex, ey = s * run, run * b\n"
              "    dx.append(ex); dy.append(ey)\n"
              "for cx, cy in zip(x + np.cumsum(dx), y + np.cumsum(dy)):\n"
              "    print(repr(float(cx)), repr(float(cy)))\n";
        suite_testing::TempDir tmp;
        FILE* p = popen(("/usr/bin/python3 '" + tmp.write("chain.py", py.str()) + "'").c_str(), "r");
        std::vector<TSectionPoint> out;
        if (!p) return out;
        double a, b;
        while (std::fscanf(p, "%lf %lf", &a, &b) == 2) out.push_back({a, b});
        EXPECT_EQ(pclose(p), 0);
        return out;
    }

    TTemplateLastValues last;
};

}  // namespace

TEST_F(TemplateDrawingTest, LineMethodsAgainstCumulativeSteps)
{
    struct Case {
        const char* name;
        double x0, y0;
        bool flip;
        std::vector<std::tuple<int, double, double>> lines;  // method, first and second value
        std::string steps;
    };
    const double none = RoadNull;
    const std::vector<Case> cases = {
        {"grade", 0, 0, false, {{0, -0.02, 3}}, "G 3 -0.02"},
        {"grade flipped", 0, 0, true, {{0, -0.02, 3}}, "G 3 -0.02"},
        {"extend", 4, 0, false, {{5, 0.5, none}}, "R nan 0.5"},
        {"extend capped", 4, 0, false, {{5, 0.5, 10}}, "R 10 0.5"},
        {"wild", 0, 0, false, {{8, 1, 0.3}}, "R nan 0"},
        {"fixed intersection", 0, 0, false, {{8, 0, 0.3}}, "R nan 0.3"},
        {"chain", 1, 0.5, false,
         {{0, -0.025, 3.5}, {1, 0.15, -0.1}, {5, 0.04, none}, {5, -0.5, 60}, {2, 12, 99}, {0, 0.02, 1}},
         "G 3.5 -0.025;D 0.15 -0.1;R nan 0.04;R 60 -0.5;F 12 99;G 1 0.02"},
        {"chain flipped", 1, 0.5, true, {{0, -0.025, 3.5}, {1, 0.15, -0.1}, {14, 0.04, none}, {2, 12, 99}},
         "G 3.5 -0.025;D 0.15 -0.1;R nan 0.04;F 12 99"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "T" + std::to_string(++n);
        ASSERT_TRUE(TemplateCreate(name));
        const TemplateElementRecord s = Surface("KERB", c.x0, c.y0);
        std::int32_t after = s.number;
        int k = 0;
        for (const auto& [method, v1, v2] : c.lines) after = Line(after, "L" + std::to_string(++k), method, v1, v2).number;
        TTemplateDrawing d;
        d.flip = c.flip;
        ASSERT_TRUE(d.Draw(name));
        // The start point is mirrored with the steps.
        const std::vector<TSectionPoint> expected = Oracle(c.flip ? -c.x0 : c.x0, c.y0, c.flip, c.steps);
        const std::vector<TSectionPoint> drawn = Ends(d);
        ASSERT_EQ(drawn.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_NEAR(drawn[i].offset, expected[i].offset, 1e-9) << c.name << " " << i;
            EXPECT_NEAR(drawn[i].level, expected[i].level, 1e-9) << c.name << " " << i;
        }
        EXPECT_TRUE(d.errors.empty()) << c.name;
    }
    // The values the drawing is known by.
    TTemplateDrawing d;
    ASSERT_TRUE(d.Draw("T1"));
    EXPECT_NEAR(Ends(d).at(0).offset, 3, 1e-12);
    EXPECT_NEAR(Ends(d).at(0).level, -0.06, 1e-12);
    ASSERT_TRUE(d.Draw("T4"));
    EXPECT_NEAR(Ends(d).at(0).offset, 8, 1e-12);
    EXPECT_NEAR(Ends(d).at(0).level, 2, 1e-12);
}

TEST_F(TemplateDrawingTest, GotosDecisionsAndLabels)
{
    ASSERT_TRUE(TemplateCreate("ROAD"));
    const TemplateElementRecord s1 = Surface("TOP");
    const TemplateElementRecord a = Line(s1.number, "A", 0, -0.02, 3);
    // Three decisions at one point: their marks stand side by side.
    const TemplateElementRecord d1 = Element(a.number, "D1", K::Decision);
    const TemplateElementRecord d2 = Element(d1.number, "D2", K::Decision);
    const TemplateElementRecord d3 = Element(d2.number, "D3", K::Decision);
    // A goto on D3's true branch to an element drawn later, on D1's false branch.
    const TemplateElementRecord g = Element(d3.number, "G1", K::GoTo, "B");
    Line(d1.number, "B", 1, 2, 0.5, false);
    // And one to a surface drawn later.
    Element(d2.number, "G2", K::GoTo, "C", false);
    const TemplateElementRecord s2 = Surface("BASE", 0, -0.3);
    Line(s2.number, "C", 0, 0.01, 4);

    TTemplateDrawing d;
    ASSERT_TRUE(d.Draw("ROAD"));
    std::vector<std::string> labels;
    for (const TTemplateDrawnItem& i : d.items)
        if (i.kind == TTemplateDrawnItem::Label) labels.push_back(i.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"?", " ?", "  ?"}));
    // The goto to B is drawn when the surface is finished; the one to C in the next surface fails.
    int arcs = 0;
    for (const TTemplateDrawnItem& i : d.items)
        if (i.kind == TTemplateDrawnItem::Arc) {
            ++arcs;
            EXPECT_EQ(i.record, +g.number);
            EXPECT_NEAR(i.a.offset, 3, 1e-12);  // B starts where D1 stands
            EXPECT_NEAR(i.b.offset, 3, 1e-12);
        }
    EXPECT_EQ(arcs, 1);
    EXPECT_EQ(d.errors, (std::vector<std::pair<int, std::string>>{{58, "C"}}));
    // Hidden branches are not drawn.
    d.BranchFlags = [&](std::int32_t n, bool& t, bool& f) { t = n != d1.number; f = true; };
    ASSERT_TRUE(d.Draw("ROAD"));
    labels.clear();
    for (const TTemplateDrawnItem& i : d.items)
        if (i.kind == TTemplateDrawnItem::Label) labels.push_back(i.text);
    EXPECT_EQ(labels, std::vector<std::string>{"?"});
}

TEST_F(TemplateDrawingTest, BattersAndAnEmptyTemplate)
{
    ASSERT_TRUE(TemplateCreate("EMPTY"));
    TTemplateDrawing d;
    ASSERT_TRUE(d.Draw("EMPTY"));
    EXPECT_TRUE(d.items.empty());
    EXPECT_FALSE(d.started);
    EXPECT_EQ(d.maximum.offset, 0);
    EXPECT_FALSE(d.Draw("NONE"));

    ASSERT_TRUE(TemplateCreate("CUT"));
    const TemplateElementRecord s = Surface("TOP");
    const TemplateElementRecord l = Line(s.number, "L", 0, 0, 4);
    TemplateElementRecord b = NewTemplateElement("B");
    TTemplateTextStyle style;
    ChangeTemplateElementKind(b, K::Batter, last, style);
    SetTemplateFieldValue(b, "CutGrade", 0.5);
    SetTemplateFieldValue(b, "FillGrade", 0.25);
    SetTemplateFieldValue(b, "BatterDitchWidth", 1);
    SetTemplateFieldText(b, "BatterCut", "TOE");
    ASSERT_TRUE(TemplateInsertElement(l.number, true, true, false, b));
    ASSERT_TRUE(d.Draw("CUT"));
    // From (4, 0): the fill slope down over the run 2, a ditch of 1, the cut slope up from (5, 0).
    const std::vector<TSectionPoint> ends = Ends(d);
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_NEAR(ends[1].offset, 6, 1e-12);
    EXPECT_NEAR(ends[1].level, -0.5, 1e-12);
    EXPECT_NEAR(ends[2].offset, 5, 1e-12);
    EXPECT_NEAR(ends[3].offset, 7.5, 1e-12);
    EXPECT_NEAR(ends[3].level, 1.25, 1e-12);
    ASSERT_TRUE(d.points.count("TOE"));
    EXPECT_NEAR(d.points["TOE"].offset, 7.5, 1e-12);
    EXPECT_NEAR(d.maximum.offset, 7.5, 1e-12);
    EXPECT_NEAR(d.minimum.level, -0.5, 1e-12);
}

TEST_F(TemplateDrawingTest, TheDrawingInTheCrossSectionModel)
{
    ASSERT_TRUE(TemplateCreate("ROAD"));
    const TemplateElementRecord s = Surface("TOP");
    const TemplateElementRecord a = Line(s.number, "A", 0, -0.02, 3);
    Element(a.number, "H", K::Chain, "RAMP");
    TTemplateDrawing d;
    ASSERT_TRUE(d.Draw("ROAD"));
    TDQM& xs = *ProgramModels().CrossSection;
    ASSERT_TRUE(PutTemplateDrawing(xs, d));
    TEntityManager& store = *xs.FEntityManager;
    int lines = 0, texts = 0;
    for (std::int32_t id = 1; id <= store.Count(ekLine); ++id)
        if (store.IsLive(ekLine, id)) {
            TLineRecord l;
            store.GetEntity(ekLine, id, &l);
            EXPECT_EQ(+l.H.OwnerTag, TemplateRecordTag(a.number));
            ++lines;
        }
    for (std::int32_t id = 1; id <= store.Count(ekText); ++id)
        if (store.IsLive(ekText, id)) ++texts;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(texts, 1);
    // A second drawing takes the first off.
    ASSERT_TRUE(PutTemplateDrawing(xs, d));
    lines = 0;
    for (std::int32_t id = 1; id <= store.Count(ekLine); ++id)
        if (store.IsLive(ekLine, id)) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(TemplateDrawingTest, AGotoArcIsDrawnWithTheArrowLineType)
{
    ASSERT_TRUE(TemplateCreate("ROAD"));
    const TemplateElementRecord s = Surface("TOP");
    const TemplateElementRecord a = Line(s.number, "A", 0, -0.02, 3);
    const TemplateElementRecord d1 = Element(a.number, "D1", K::Decision);
    // On the true branch a line and then the goto back to B on the false branch.
    const TemplateElementRecord t = Line(d1.number, "T", 0, -0.02, 2);
    Element(t.number, "G1", K::GoTo, "B");
    Line(d1.number, "B", 1, 2, 0.5, false);
    ASSERT_TRUE(CreateStyleTables());
    ASSERT_TRUE(CreateSymbolAndPatternTables());
    TPatternRec library{};
    SetShortName(library.Name, "DASHED");
    ASSERT_EQ(AddPattern(library, 2), 2);

    TTemplateDrawing d;
    ASSERT_TRUE(d.Draw("ROAD"));
    TDQM& xs = *ProgramModels().CrossSection;
    TEntityManager& store = *xs.FEntityManager;
    const auto arcStyle = [&] {
        std::vector<int> styles;
        for (std::int32_t id = 1; id <= store.Count(ekArc); ++id)
            if (store.IsLive(ekArc, id)) {
                TArcRecord r;
                store.GetEntity(ekArc, id, &r);
                styles.push_back(r.H.Style);
            }
        EXPECT_EQ(styles.size(), 1u);
        TLineStyleRec style{};
        if (!styles.empty()) GetLineStyle(styles[0], style);
        return style;
    };
    ASSERT_TRUE(PutTemplateDrawing(xs, d));
    const TLineStyleRec style = arcStyle();
    // The pattern after the library's: the escape character and four digits, a shaft and a head
    // meeting at its tip.
    EXPECT_EQ(+style.LineType, 3 + 1);
    EXPECT_EQ(GetPatternName(3), std::string("\x1b") + "0001");
    const double length = style.PatternLength.Value, size = style.PatternSize.Value;
    EXPECT_EQ(+style.PatternLength.Unit, 2);
    EXPECT_EQ(length, 75.0);
    EXPECT_EQ(+style.PatternSize.Unit, 2);
    EXPECT_EQ(size, 15.0);
    const TLineTypeDefinition arrow = LineTypeOfPattern(3);
    ASSERT_EQ(arrow.ElementCount, 3);
    const int expected[3][4] = {{0, 100, 160, 100}, {120, 200, 160, 100}, {160, 100, 120, 0}};
    for (int k = 0; k < 3; ++k) {
        const TLineTypeElement& e = arrow.Elements[static_cast<std::size_t>(k)];
        EXPECT_FALSE(e.Arc);
        EXPECT_EQ((std::vector<int>{e.X1, e.Y1, e.X2, e.Y2}),
                  (std::vector<int>{expected[k][0], expected[k][1], expected[k][2], expected[k][3]})) << k;
    }
    // The line work keeps the design line style.
    for (std::int32_t id = 1; id <= store.Count(ekLine); ++id)
        if (store.IsLive(ekLine, id)) {
            TLineRecord l;
            store.GetEntity(ekLine, id, &l);
            EXPECT_EQ(+l.H.Style, GetDefaultLineStyle());
        }
    // Drawn again, the same pattern serves.
    ASSERT_TRUE(PutTemplateDrawing(xs, d));
    EXPECT_EQ(+arcStyle().LineType, 4);
    EXPECT_EQ(PatternCount(), 3);
    // Patterns loaded again without it: it is made again; without pattern tables the arc is
    // continuous.
    ASSERT_TRUE(CreateSymbolAndPatternTables());
    EXPECT_EQ(TemplateGotoLineType(), 2 + 1);
    FreeSymbolsAndPatterns();
    ASSERT_TRUE(PutTemplateDrawing(xs, d));
    EXPECT_EQ(+arcStyle().LineType, 1);
    FreeStyleTables();
}

// The goto arc in the Draw Template window: its points have section positions only, and what the
// window draws of it stays within the template's extents (it once ran from the centre point off
// to infinity: its centre was placed from the missing plan positions).
TEST_F(TemplateDrawingTest, TheGotoArcDrawnInTheWindowStaysWithinTheTemplate)
{
    // The arc is drawn with the arrow line type, as in the program.
    ASSERT_TRUE(CreateStyleTables());
    ASSERT_TRUE(CreateSymbolAndPatternTables());
    TDQM& xs = *ProgramModels().CrossSection;
    xs.SetAxes(4, 2);
    // Back to a target at a smaller offset (the arc bows up), and at a larger one (it bows down).
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "target at the smaller offset" : "target at the larger offset");
        const std::string name = back ? "BACK" : "FORTH";
        ASSERT_TRUE(TemplateCreate(name));
        const TemplateElementRecord s = Surface("TOP" + name);
        const TemplateElementRecord a = Line(s.number, "A" + name, 0, -0.02, 3);
        const TemplateElementRecord b = Line(a.number, "B" + name, 0, 0.1, 2);
        if (back) {
            Element(b.number, "G" + name, K::GoTo, "A" + name);
        } else {
            const TemplateElementRecord c = Line(b.number, "C" + name, 2, 1, 0.5);
            Element(c.number, "G" + name, K::GoTo, "B" + name);
        }
        TTemplateDrawing d;
        ASSERT_TRUE(DrawTemplateInModel(xs, d, name));
        ASSERT_EQ(d.maximum.offset, 5.0);

        RecordingCanvas record;
        TMapSurface surface{nullptr};
        TMapDisplay display{nullptr};
        surface.ResizeTo(401, 401);
        display.SetMapView(&surface);
        surface.BatchDrawing = true;
        surface.DrawCanvas = &record.canvas;
        // The view: the extents and half their size again on every side.
        const double w = d.maximum.offset - d.minimum.offset, h = d.maximum.level - d.minimum.level;
        surface.SetWindow(d.minimum.offset - w / 2, d.minimum.level - h / 2, d.maximum.offset + w / 2,
                          d.maximum.level + h / 2, 0);
        TDQMView* view = xs.AddView(&surface, &display);
        TDQMView* before = xs.CurrentView();
        xs.SetCurrentView(view);
        auto* displayer = static_cast<TEntityDisplayer*>(xs.FEntityDisplayer.get());
        displayer->ShowPoints = false;
        TEntityManager& store = *xs.FEntityManager;
        int arcs = 0;
        for (std::int32_t id = 1; id <= store.Count(ekArc); ++id)
            if (store.IsLive(ekArc, id)) {
                TArcRecord r;
                store.GetEntity(ekArc, id, &r);
                displayer->DrawEntity(ekArc, &r, true, false, 0);
                ++arcs;
            }
        xs.SetCurrentView(before);
        xs.RemoveView(view);
        surface.DrawCanvas = nullptr;
        EXPECT_EQ(arcs, 1);

        // Every device coordinate of what was drawn lies in the 401 pixel square, and the figure
        // bows out through the goto's third point (the chord's length off its middle): no chord.
        const auto& calls = record.Calls();
        const TTemplateDrawnItem* arc = nullptr;
        for (const TTemplateDrawnItem& i : d.items)
            if (i.kind == TTemplateDrawnItem::Arc) arc = &i;
        ASSERT_NE(arc, nullptr);
        int thirdX = 0, thirdY = 0;
        surface.WorldToPixel(thirdX, thirdY, arc->c.offset, arc->c.level);
        int drawn = 0;
        double nearest = 1e9;
        const std::regex pair("\\((-?[0-9]+),(-?[0-9]+)\\)");
        for (const std::string& c : calls) {
            if (c.rfind("Polyline ", 0) != 0) continue;
            ++drawn;
            const std::string geometry = c.substr(0, c.find(" pen="));
            for (std::sregex_iterator i(geometry.begin(), geometry.end(), pair), e; i != e; ++i) {
                const long x = std::stol((*i)[1].str()), y = std::stol((*i)[2].str());
                EXPECT_TRUE(x >= -2 && x <= 403 && y >= -2 && y <= 403) << c;
                nearest = std::min(nearest, std::hypot(double(x - thirdX), double(y - thirdY)));
            }
        }
        EXPECT_GT(drawn, 2);
        EXPECT_LT(nearest, 4.0) << thirdX << "," << thirdY;
    }
    FreeSymbolsAndPatterns();
    FreeStyleTables();
}

TEST_F(TemplateDrawingTest, LayersAndErrorsShownAfterTheDrawing)
{
    TDQM& xs = *ProgramModels().CrossSection;
    TLayerManager& layers = *xs.FLayerManager;
    layers.AddLayer("Other");
    layers.ShowLayer("Other", false);
    PrepareTemplateLayers(xs);
    const std::string templ = LoadLangString(TemplateLayerText), construction = LoadLangString(TemplateConstructionLayerText);
    EXPECT_FALSE(layers.IsLayerVisibleByName("Other"));
    EXPECT_TRUE(layers.IsLayerUnlisted(layers.IndexOfLayer("Other")));
    EXPECT_TRUE(layers.IsLayerVisibleByName(templ));
    EXPECT_FALSE(layers.IsLayerUnlisted(layers.IndexOfLayer(templ)));
    EXPECT_EQ(layers.CurrentLayers(), std::vector<std::int16_t>{static_cast<std::int16_t>(layers.IndexOfLayer(templ))});
    // The construction line layer shown by the user stays shown the next time.
    layers.ShowLayer(construction, false);
    RestoreTemplateLayers(xs);
    EXPECT_TRUE(layers.IsLayerUnlisted(layers.IndexOfLayer(templ)));
    EXPECT_FALSE(layers.IsLayerVisibleByName(LoadLangString(TemplateThirdLayerText)));
    layers.HideLayer(construction, false);
    PrepareTemplateLayers(xs);
    EXPECT_TRUE(layers.IsLayerVisibleByName(construction));

    // A goto to a missing element: the picture is drawn, then the error shown, drawing resumed.
    ASSERT_TRUE(TemplateCreate("ROAD"));
    const TemplateElementRecord s = Surface("TOP");
    const TemplateElementRecord a = Line(s.number, "A", 0, -0.02, 3);
    Element(a.number, "G", K::GoTo, "NONE");
    TTemplateDrawing d;
    errors.clear();
    ASSERT_TRUE(DrawTemplateInModel(xs, d, "ROAD"));
    EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(58, "NONE")});
    EXPECT_EQ(xs.Configuration()->SuspendDrawing, 0);
    EXPECT_EQ(xs.FEntityManager->Count(ekLine), 1);
}

// The lines of a surface that the project has as a design surface are drawn in its line style,
// its construction lines in the style made from it (line type 5, colour 2).
TEST_F(TemplateDrawingTest, ASurfacesLinesTakeItsDesignSurfaceStyle)
{
    suite_testing::TempDir library;
    const std::string in = library.write("records.json",
                                         R"([{"type":"header","kind":2,"count":1},{"type":"item","name":"Top","style":4}])");
    ASSERT_EQ(std::system(("/usr/bin/python3 " + std::string(SUITE_SOURCE_DIR) + "/road/roaddata/tests/tools/roadfiles.py pack DESURF '" +
                           library.file("DESURF01.DAT") + "' < '" + in + "'")
                              .c_str()),
              0);
    ResetDesignLibraries();
    ClearSearchFolders();
    SetSearchFolder(1, library.path() + "/");
    ASSERT_TRUE(CreateStyleTables());
    struct TFree {
        ~TFree()
        {
            FreeStyleTables();
            ResetDesignLibraries();
            ClearSearchFolders();
        }
    } freeTables;
    ASSERT_TRUE(TemplateCreate("ROAD"));
    const TemplateElementRecord s = Surface("Top");
    const TemplateElementRecord a = Line(s.number, "A", 0, -0.02, 3);
    TemplateElementRecord c = NewTemplateElement("C");
    c.kind = K::ConstructionLine;
    SetTemplateDouble(c, 33, 0.5);
    SetTemplateDouble(c, 41, 2);
    ASSERT_TRUE(TemplateInsertElement(a.number, true, true, false, c));
    TTemplateDrawing d;
    ASSERT_TRUE(d.Draw("ROAD"));
    TDQM& xs = *ProgramModels().CrossSection;
    ASSERT_TRUE(PutTemplateDrawing(xs, d));
    TEntityManager& store = *xs.FEntityManager;
    const auto styleOf = [&](std::int32_t record) {
        for (const auto& [kind, id] : d.entities[record])
            if (kind == ekLine) {
                TLineRecord l;
                store.GetEntity(ekLine, id, &l);
                TLineStyleRec style;
                GetLineStyle(l.H.Style, style);
                return style;
            }
        ADD_FAILURE() << "no line of record " << record;
        return TLineStyleRec{};
    };
    const TLineStyleRec design = styleOf(a.number), construction = styleOf(c.number);
    EXPECT_EQ(design.Colour, 4);
    EXPECT_EQ(construction.Colour, 2);
    EXPECT_EQ(construction.LineType, 5);
}

// Once a template has been loaded for editing in the run, the construction line layer is shown
// when the layers are made ready, even when it was hidden at the last restore.
TEST_F(TemplateDrawingTest, TheConstructionLayerShowsOnceATemplateWasLoaded)
{
    TDQM& xs = *ProgramModels().CrossSection;
    TLayerManager& layers = *xs.FLayerManager;
    const std::string construction = LoadLangString(TemplateConstructionLayerText);
    PrepareTemplateLayers(xs);
    layers.HideLayer(construction, false);
    RestoreTemplateLayers(xs);
    NoteTemplateLoaded();
    PrepareTemplateLayers(xs);
    EXPECT_TRUE(layers.IsLayerVisibleByName(construction));
    RestoreTemplateLayers(xs);
}

// A text element is drawn in its own font, font style, height and colour; a label in the colour of
// its surface's design line style; in skin mode the batter's slope ends are coded with its code.
TEST_F(TemplateDrawingTest, TextsTakeTheirOwnLookAndSkinBattersTheirCode)
{
    ASSERT_TRUE(CreateStyleTables());
    struct TFree {
        ~TFree() { FreeStyleTables(); }
    } freeTables;
    ASSERT_TRUE(TemplateCreate("ROAD"));
    const TemplateElementRecord s = Surface("TOP");
    const TemplateElementRecord a = Line(s.number, "A", 0, -0.02, 3);
    TemplateElementRecord t = MakeTemplateElement(K::Text, "T");
    SetTemplateText(t, TemplateField::Text, "KERB", 64);
    SetTemplateText(t, TemplateField::FontName, "Courier", 31);
    t.body[TemplateField::FontStyle - 30] = 1;
    const float height = 2.5f;
    std::memcpy(t.body + (TemplateField::TextLook - 30), &height, sizeof height);
    t.body[TemplateField::TextLook - 30 + 9] = 4;
    ASSERT_TRUE(TemplateInsertElement(a.number, true, true, false, t));
    Element(t.number, "H", K::Chain, "RAMP");
    TTemplateDrawing d;
    ASSERT_TRUE(d.Draw("ROAD"));
    TDQM& xs = *ProgramModels().CrossSection;
    ASSERT_TRUE(PutTemplateDrawing(xs, d));
    TEntityManager& store = *xs.FEntityManager;
    const std::int32_t textRecord = t.number;
    EXPECT_EQ(d.entities[textRecord].size(), 1u) << "the text element's one entity";
    int texts = 0;
    for (std::int32_t id = 1; id <= store.Count(ekText); ++id) {
        if (!store.IsLive(ekText, id)) continue;
        TTextRecord r;
        store.GetEntity(ekText, id, &r);
        const std::string text(r.Text, r.TextLength);
        const double value = r.HeightValue;
        if (text == "KERB") {
            ++texts;
            const TFontEntry* font = FontEntry(r.Font);
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->Name, "Courier");
            EXPECT_EQ(font->Style, 1);
            EXPECT_DOUBLE_EQ(value, 2.5);
            EXPECT_EQ(r.Colour, 4);
        } else {
            ++texts;
            EXPECT_EQ(text, "RAMP");
            TLineStyleRec style;
            GetLineStyle(GetDefaultLineStyle(), style);
            EXPECT_EQ(r.Colour, style.Colour);
            EXPECT_DOUBLE_EQ(value, 30);
        }
    }
    EXPECT_EQ(texts, 2);

    ASSERT_TRUE(TemplateCreate("SKIN"));
    const TemplateElementRecord top = Surface("TOP");
    const TemplateElementRecord l = Line(top.number, "L", 0, 0, 4);
    TemplateElementRecord b = NewTemplateElement("B");
    TTemplateTextStyle look;
    ChangeTemplateElementKind(b, K::Batter, last, look);
    SetTemplateFieldValue(b, "CutGrade", 0.5);
    SetTemplateFieldValue(b, "FillGrade", 0.25);
    SetTemplateText(b, TemplateField::BatterCode, "CATCH");
    SetTemplateFieldText(b, "BatterCut", "TOE");
    ASSERT_TRUE(TemplateInsertElement(l.number, true, true, false, b));
    RoadDataSeams().SkinMode = [] { return true; };
    ASSERT_TRUE(d.Draw("SKIN"));
    RoadDataSeams().SkinMode = nullptr;
    // The cut slope's end, not the cut feature's name, is entered under the code.
    EXPECT_FALSE(d.points.count("TOE"));
    ASSERT_TRUE(d.points.count("CATCH"));
    EXPECT_NEAR(d.points["CATCH"].offset, 6, 1e-12);
}

TEST_F(TemplateDrawingTest, AControlClickInTheWindowPicksTheElement)
{
    TDQM& xs = *ProgramModels().CrossSection;
    xs.Configuration()->XKind = 4;
    xs.Configuration()->YKind = 2;
    PrepareTemplateLayers(xs);
    ASSERT_TRUE(TemplateCreate("ROAD"));
    const TemplateElementRecord s = Surface("TOP");
    const TemplateElementRecord a = Line(s.number, "A", 0, -0.02, 3);
    TTemplateDrawing d;
    ASSERT_TRUE(DrawTemplateInModel(xs, d, "ROAD"));
    int before = 0;
    const TDQMMouseDownEvent previous = [&before](TMapSurface*, int, double, double, int) { ++before; };
    xs.FOnMouseDown = previous;
    std::vector<std::int32_t> picked;
    {
        TDrawTemplate window(nullptr);
        window.Attach(xs);
        EXPECT_EQ(window.Caption(), "Draw Template");
        EXPECT_FALSE(window.SystemCloseEnabled);
        EXPECT_EQ(xs.Configuration()->DisplayScale, 100.0);
        bool templateNode = false;
        window.HasTemplateNode = [&templateNode] { return templateNode; };
        window.ElementPicked = [&picked](std::int32_t r) { picked.push_back(r); };
        xs.Configuration()->PickTolerance = 0.5;
        // The window shows the template, as the editor zooms it (a line is picked by what is seen).
        ASSERT_NE(xs.CurrentSurface(), nullptr);
        xs.CurrentSurface()->SetWindow(-1, -1, 4, 1, 0);
        // Without a template node nothing happens; a click without the control key neither.
        xs.FOnMouseDown(nullptr, 0, 1.5, -0.03, ssCtrl);
        EXPECT_TRUE(picked.empty());
        templateNode = true;
        xs.FOnMouseDown(nullptr, 0, 1.5, -0.03, 0);
        EXPECT_TRUE(picked.empty());
        xs.FOnMouseDown(nullptr, 0, 1.5, -0.03, ssCtrl);
        xs.FOnMouseDown(nullptr, 0, 40, 40, ssCtrl);
        EXPECT_EQ(xs.Configuration()->PickFilter, DrawTemplatePickFilter);
        EXPECT_EQ(before, 0);
    }
    EXPECT_EQ(picked, (std::vector<std::int32_t>{+a.number, 0}));
    // The model's own hook is back when the window goes.
    xs.FOnMouseDown(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(before, 1);
}
