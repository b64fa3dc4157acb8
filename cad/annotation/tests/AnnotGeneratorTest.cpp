// Text blocks and the label generator on a fixture project: paragraphs and their heights, the
// anchors of every placement against a Python script of the placement table, and the rows the
// generator writes, checked with sqlite3 (layers, keeping and replacing, removing, undo and redo,
// a cancel).
#include "../../shell/tests/CADTestSupport.h"

#include "cad/annotation/tAnnotTemplate.h"
#include "cad/annotation/tAnnotTemplateLayout.h"
#include "cad/annotation/tAnnotTextBlock.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProgressBar.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tQuastelRecords.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace annot_generator_test {

using cad_test::CADShell;
using cad_test::Sql;

// A ground text style 3.0 high; a point style whose symbol is 2.0 across on the ground; layers;
// points 1 to 4 on layer 2; line 1 from point 1 east to point 2; an arc from 2 to 3 about 4.
std::string Fixture()
{
    // The symbol is the library's first entry rather than a fixed name, so the fixture follows
    // whatever patterns the library holds. With no patterns loaded the name is empty and the point
    // style is still inserted.
    const std::string symbol = tSymbolPatternLib::Count() > 0 ? tSymbolPatternLib::Name(0) : std::string();
    return "INSERT INTO [Text Style] (TextStyleID, Name, DimensionSpace, Font, TextHeight) VALUES (1, 'Labels', 2, 'Sans', 3.0),"
           " (2, 'Small', 2, 'Sans', 1.0);"
           "INSERT INTO [Point Style] (PointStyleID, Name, DimensionSpace, Symbol, SymbolDiameter) VALUES"
           " (1, 'Marks', 2, '" + symbol + "', 2.0);"
           "INSERT INTO Layer (LayerID, Name, TextStyleID) VALUES (1, 'Default', 1), (2, 'Survey', 1), (3, 'Notes', 2);"
           "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation, LayerID, PointStyleID) VALUES"
           " (1, 'A', 1000, 2000, 10, 2, 1), (2, 'B', 1100, 2000, 11, 2, 1), (3, 'C', 1100, 2100, 12, 2, 0),"
           " (4, 'D', 1000, 2100, 13, 2, 0), (5, 'nowhere', NULL, NULL, NULL, 2, 0);"
           "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID) VALUES (1, 1, 2, 3), (2, 1, 5, 3);"
           "INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, fArcFlag, LayerID) VALUES (1, 2, 4, 3, 1, 3)";
}

// Opens a fresh shell and fixture project for one test. The && matters: Fixture reads the symbol
// library, and its argument is evaluated only after Start has succeeded. A constructor cannot use
// ASSERT, so the result goes to ok and each test asserts it first.
struct Project {
    explicit Project(const std::string& name) { ok = s.Start() && s.Open(name, Fixture()); }
    // Sorts by the first two result columns, so a caller must select at least two; SQLite refuses
    // a sort term beyond the column list. Text sorts by its letters, which is why "three" comes
    // before "two" in the expected rows.
    std::vector<std::string> Rows(const std::string& table, const std::string& columns, const std::string& where = "")
    {
        return Sql(s.Database(), "SELECT " + columns + " FROM [" + table + "]" + (where.empty() ? "" : " WHERE " + where) +
                                     " ORDER BY 1, 2");
    }
    // Goes through Sql directly, since a single count column could not satisfy the two sort terms
    // of Rows.
    long Count(const std::string& table) { return std::stol(Sql(s.Database(), "SELECT COUNT(*) FROM [" + table + "]").at(0)); }
    // A full picture of the three label tables for comparing before and after. Every column is
    // taken, record ids included, and each row carries its table's name so that equal rows of two
    // tables stay distinct.
    std::vector<std::string> All()
    {
        std::vector<std::string> all;
        for (const char* t : {"Point Annotation", "Line Annotation", "Arc Annotation"})
            for (const std::string& r : Rows(t, "*"))
                all.push_back(std::string(t) + ":" + r);
        return all;
    }
    // Hands the client a new selection built from table type and record id. The ids are not looked
    // up here, so a test may select a record the fixture does not have, such as text 3.
    void Select(std::vector<tRecordHandle> handles)
    {
        tSelectionSet set;
        for (const tRecordHandle& h : handles)
            set.Append(h.TableType(), h.recordID);
        tCADSubSystem::TheClient()->TheSelectionSet(set, 0);
    }
    tUndoManager& Undo() { return *tCADSubSystem::TheClient()->TheUndoManager(); }
    CADShell s;
    bool ok = false;
};

bool Near(double a, double b) { return std::fabs(a - b) < 1e-6; }

std::vector<double> Numbers(const std::string& row)
{
    std::vector<double> out;
    std::stringstream in(row);
    std::string item;
    while (std::getline(in, item, '|'))
        out.push_back(std::stod(item));
    return out;
}

TEST(AnnotTextBlock, ParagraphsLinesAndDirectives)
{
    Project p("Blocks");
    ASSERT_TRUE(p.ok);
    tTextStyleLib* styles = tDesktop::TheTextStyleLib();
    ASSERT_NE(styles, nullptr);
    // Keep base in scope for the whole test: labels is a bare pointer into the object it holds,
    // and every Fill below reads it.
    auto base = styles->Style(1);
    ASSERT_NE(base, nullptr);
    const auto* labels = static_cast<const tTextStyle*>(base.get());
    // In these texts \\f is a backslash and the letter f, which splits paragraphs, while \n is a
    // real line break inside one. Offsets are paragraph tops below the block's top: three lines of
    // 3.0 put the next paragraph at -9. A doubled or backslashed bracket and an unclosed directive
    // stay as text, and so does a directive that follows text.
    struct Case {
        const char* text;
        std::vector<std::string> paragraphs;
        std::vector<double> offsets;
        long lines;
    } cases[] = {
        {"A", {"A"}, {0}, 1},
        {"A\\fB", {"A", "B"}, {0, -3}, 2},
        {"A\\f", {"A", ""}, {0, -3}, 2},
        {"one\ntwo\nthree\\fB", {"one\ntwo\nthree", "B"}, {0, -9}, 4},
        {"x[[$Format.Style:=Small]", {"x[[$Format.Style:=Small]"}, {0}, 1},
        {"x\\[$Format.Style:=Small]", {"x\\[$Format.Style:=Small]"}, {0}, 1},
        {"x[$Format.Style:=Small", {"x[$Format.Style:=Small"}, {0}, 1},
        {"[$Format.Style:=Small]a[$Format.Style:=Labels]", {"a[$Format.Style:=Labels]"}, {0}, 1},
    };
    for (const Case& c : cases) {
        tAnnotTextBlock block;
        block.Fill(labels, c.text);
        std::vector<std::string> paragraphs;
        for (const tString& t : block.Paragraphs)
            paragraphs.push_back(t.GetString());
        EXPECT_EQ(paragraphs, c.paragraphs) << c.text;
        EXPECT_EQ(block.Offsets, c.offsets) << c.text;
        EXPECT_EQ(block.TotalLines, c.lines) << c.text;
        // Offsets and Heights run in parallel, one entry for each paragraph, and are read by the
        // same index.
        EXPECT_EQ(block.Offsets.size(), block.Heights.size());
    }
    // A style directive measures its paragraph in its style; a new style name is made once.
    tAnnotTextBlock block;
    // Small is style 2 with height 1.0. Tall is unknown, so it is made from the base style and
    // takes its 3.0. The heights 1.0 + 3.0 + 3.0 give the total of 7.0 checked below.
    block.Fill(labels, "[$Format.Style:=Small]s\\f[$Format.Style:=Tall]t\\f[$Format.Style:=Tall]u[$Format.Layer:=Fresh]");
    EXPECT_EQ(block.StyleIDs[0], 2);
    EXPECT_EQ(block.Heights[0], 1.0);
    EXPECT_EQ(block.Heights[1], 3.0) << "made from the base style";
    EXPECT_EQ(block.StyleIDs[1], block.StyleIDs[2]) << "the next paragraph finds the style made";
    // Two paragraphs name Tall, yet the table must hold one row: the second lookup has to see the
    // style the first one added.
    EXPECT_EQ(Sql(p.s.Database(), "SELECT COUNT(*) FROM [Text Style] WHERE Name = 'Tall'"), std::vector<std::string>{"1"});
    EXPECT_EQ(block.LayerIDs[2], tDesktop::TheLayerNames()->Handle("Fresh")) << "the layer is made";
    EXPECT_NE(block.LayerIDs[2], 0);
    EXPECT_EQ(block.TotalHeight, 7.0);
    // Without a template style: the layer's style; without that, the project's first style.
    tAnnotTextBlock byLayer;
    // No style is given by a base or a directive, so both style ids stay 0 and only the heights
    // show which style was measured: 1.0 from style 2 through the layer Notes, then 3.0 from style
    // 1.
    byLayer.Fill(nullptr, "[$Format.Layer:=Notes]n\\fm");
    EXPECT_EQ(byLayer.StyleIDs, (std::vector<long>{0, 0}));
    EXPECT_EQ(byLayer.Heights, (std::vector<double>{1.0, 3.0}));

    // Paper heights (millimetres) by the plot scale.
    tTextStyle paper;
    paper.height = 2.0;
    paper.SetDimensionSpace(0);
    // The plot scale is static and so shared by all text blocks. At 1:500 a paper height of 2.0 mm
    // is 2.0 * 500 / 1000 = 1.0 on the ground.
    tAnnotTextBlock::SetPlotScale(500);
    EXPECT_DOUBLE_EQ(tAnnotTextBlock::LineHeight(&paper), 1.0);
    EXPECT_EQ(tAnnotTextBlock::LineHeight(nullptr), 0.0);
    // Reads the scale from the project again, which also removes the 500 set above before other
    // tests measure anything.
    tAnnotTextBlock::RefreshPlotScale();
    EXPECT_EQ(tAnnotTextBlock::PlotScale(), 1000.0) << "no Plotting Scale in the project: 1000";
}

TEST(AnnotationWriter, PlacementOffsetsMatchThePlacementTable)
{
    Project p("Offsets");
    ASSERT_TRUE(p.ok);
    // Placement arithmetic needs no template, so the layout gets null and only serves to reach its
    // point writer.
    tAnnotTemplateLayout layout(nullptr);
    tAnnotationWriter& w = layout.PointWriter();
    tAnnotTextBlock block;
    // The total height is set by hand instead of through Fill, so the geometry is tested apart
    // from text measuring.
    block.TotalHeight = 6.0;
    const double G = 1.25, D = 2.0;
    std::ostringstream input;
    std::vector<std::pair<double, double>> got;
    // Directions of 0, 30 and 135 degrees: one along an axis and two turned ones, where a swapped
    // sine and cosine or a wrong sign would show.
    for (double d : {0.0, std::numbers::pi / 6, 3 * std::numbers::pi / 4}) {
        tReferencePosition at;
        at.valid = 1;
        at.x = 500;
        at.y = -20;
        at.direction = d;
        // The frame supplies the anchor, direction, block height and both clearances that
        // PlacementOffset works with, so it must be set before the inner loop and again for each
        // direction.
        w.SetFrame(at, block, G, D);
        for (int placement = 0; placement <= 11; ++placement) {
            // Odd placements start at -2.0 and even ones at 0.0, so both a zero and a nonzero
            // first offset reach the formula.
            const double a = placement % 2 ? -2.0 : 0.0, b = 2.0;
            double x = 0, y = 0;
            w.PlacementOffset(a, b, placement, x, y);
            got.emplace_back(x, y);
            // Seventeen significant digits carry a double through text unchanged; at the default
            // of six, the script would work with rounded angles and the 1e-7 tolerance would fail.
            input.precision(17);
            // The order of the fields is the contract with the script: placement, direction, both
            // offsets, block height, G, D, then the anchor's x and y. Change it on both sides
            // together.
            input << placement << ' ' << d << ' ' << a << ' ' << b << ' ' << 6.0 << ' ' << G << ' ' << D << " 500 -20\n";
        }
    }
    {
        // The enclosing block closes the stream, and so flushes the file, before the script opens
        // it.
        std::ofstream file("placement-input.txt");
        file << input.str();
    }
    std::vector<std::pair<double, double>> expected;
    // Both paths are relative, so the test has to run from the directory that holds tests/data. If
    // the script does not run, expected stays empty and the size check below reports it.
    if (FILE* pipe = popen("/usr/bin/python3 tests/data/placement_anchors.py < placement-input.txt", "r")) {
        double x = 0, y = 0;
        while (std::fscanf(pipe, "%lf %lf", &x, &y) == 2)
            expected.emplace_back(x, y);
        pclose(pipe);
    }
    // Removed before the assertion, because a failed ASSERT leaves the test at once and the file
    // would stay behind.
    std::remove("placement-input.txt");
    // Three directions by twelve placements make 36 pairs. The sizes must agree before the loop
    // indexes both vectors.
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-7) << "case " << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-7) << "case " << i;
    }
}

tAnnotTemplate Template(long layerMode, const char* layer = "")
{
    tAnnotTemplate t;
    t.SetName("Labels");
    t.SetTextStyleID(1);
    t.SetLayerMode(layerMode);
    // The -1 marks the layer name as the template's own text, not a numbered built-in one. Only
    // layer mode 0 puts labels on this name in the tests below.
    t.SetLayerName(layer, -1);
    // Azimuth a quarter turn: the labels read east.
    t.PointTexts().SetAzimuth(std::numbers::pi / 2);
    t.PointTexts().SetText(kPlaceRight, "[Name]");
    t.LineTexts().SetText(kPlaceAboveCentre, "one\\ftwo\\fthree");
    t.LineTexts().SetText(kPlaceFloating, "f1\\ff2");
    t.ArcTexts().SetText(kPlaceBelowCentre, "[$Format.Layer:=Arcs]r\\fs");
    return t;
}

TEST(AnnotationWriter, WritesPlacedRowsOnTheirLayers)
{
    Project p("Writes");
    ASSERT_TRUE(p.ok);
    // Changed for this test only and set back to 0 in its last line, so that other tests start
    // from the same default.
    TypeFlags(static_cast<tSurveyFieldTypes>(19)).DefaultLong(1);
    const tAnnotTemplate t = Template(1);
    {
        // The inner block ends the undo action before the tables are read, so the whole run
        // becomes one step. The arguments of Apply are selection only, points, lines with arcs,
        // and keep existing.
        tAnnotTemplateLayout layout(&t);
        tUndoAction step(p.Undo(), "labels");
        EXPECT_EQ(layout.Apply(0, 1, 1, 0), 1);
    }
    // The point right of its 2.0 symbol: clearance 3.0 / 3 + 1.0, along the east. The table keeps
    // orientations as the database keeps angles (degrees clockwise from north) and true as -1.
    EXPECT_EQ(p.Rows("Point Annotation", "[Point ID], TextExpression, LocationType, Easting, Northing, Orientation, LayerID, TextStyleID, Easting2, Northing2"),
              (std::vector<std::string>{"1|[Name]|4|1002.0|2000.0|90.0|1|1|1000.0|2000.0",
                                        "2|[Name]|4|1102.0|2000.0|90.0|1|1|1100.0|2000.0",
                                        "3|[Name]|4|1101.0|2100.0|90.0|1|1|1100.0|2100.0",
                                        "4|[Name]|4|1001.0|2100.0|90.0|1|1|1000.0|2100.0"}))
        << "a point without a position is skipped; a point without style has no symbol half size";
    // Three paragraphs above the middle of line 1 (east), G = 1: bottoms at 1 + 6, 1 + 3 and 1.
    EXPECT_EQ(p.Rows("Line Annotation", "TextExpression, Easting, Northing, Easting2, Northing2, Orientation, fAnnotationFlag",
                     "LocationType = 6"),
              (std::vector<std::string>{"one|1050.0|2007.0|1050.0|2000.0|90.0|0", "three|1050.0|2001.0|1050.0|2000.0|90.0|0",
                                        "two|1050.0|2004.0|1050.0|2000.0|90.0|0"}));
    // Two floating paragraphs on one anchor, D right and D below the middle.
    EXPECT_EQ(p.Rows("Line Annotation", "TextExpression, Easting, Northing, fAnnotationFlag", "LocationType = 1"),
              (std::vector<std::string>{"f1|1053.0|1997.0|-1", "f2|1053.0|1997.0|-1"}));
    EXPECT_EQ(p.Count("Line Annotation"), 5) << "line 2 ends at a point without a position";
    // The arc's paragraph with a layer directive on that layer, and the next one, which names none,
    // on the same layer.
    const long arcs = tDesktop::TheLayerNames()->Handle("Arcs");
    ASSERT_NE(arcs, 0);
    EXPECT_EQ(p.Rows("Arc Annotation", "TextExpression, LayerID"),
              (std::vector<std::string>{"r|" + std::to_string(arcs), "s|" + std::to_string(arcs)}));

    // The plan draws each label with its record's values, turned and anchored by its placement.
    const tQuastelRecordEntities plan(tQuastelTables::Current());
    // The table stores [Name] as typed, while the drawn label shows the record's value, B for
    // point 2. The other texts have no field and come out as stored.
    struct Drawn {
        const char* table;
        const char* where;
        std::string text;
        int anchor;
    } drawn[] = {{"Point Annotation", "[Point ID] = 2", "B", 3},
                 {"Line Annotation", "TextExpression = 'one'", "one", 1},
                 {"Line Annotation", "TextExpression = 'f2'", "f2", 6},
                 {"Arc Annotation", "TextExpression = 's'", "s", 7}};
    for (const Drawn& d : drawn) {
        // The constant 0 is there for the second sort term of Rows. The answer looks like "7|0",
        // and the part before the bar is the record id used below.
        const std::vector<std::string> id = p.Rows(d.table, "ROWID, 0", d.where);
        ASSERT_EQ(id.size(), 1u) << d.where;
        const tTableType type = std::string(d.table) == "Point Annotation" ? ttPointAnnotation
                                : std::string(d.table) == "Line Annotation" ? ttLineAnnotation
                                                                            : ttArcAnnotation;
        tQuastelEntity entity;
        ASSERT_TRUE(plan.FromRecord(tTableQuery::TableIDFromTableType(type), std::stol(id[0].substr(0, id[0].find('|'))), entity)) << d.where;
        EXPECT_EQ(entity.text, d.text) << d.where;
        EXPECT_EQ(entity.anchor, d.anchor) << d.where;
    }

    // Undone and redone exactly.
    const std::vector<std::string> written = p.All();
    // A single undo must empty all three tables, since the run was one action. Redo must then
    // bring back identical rows, ids included.
    p.Undo().Undo();
    EXPECT_TRUE(p.All().empty());
    p.Undo().Redo();
    EXPECT_EQ(p.All(), written);
    TypeFlags(static_cast<tSurveyFieldTypes>(19)).DefaultLong(0);
}

TEST(AnnotationWriter, LayerModesKeepingAndRemoving)
{
    Project p("Modes");
    ASSERT_TRUE(p.ok);
    // Mode 2: each label on its record's layer; mode 0 with a new name: the layer is made.
    const tAnnotTemplate byRecord = Template(2);
    // The layout keeps a pointer to its template, so the template has to be a named object that
    // outlives it, even when the layout itself is a temporary.
    tAnnotTemplateLayout(&byRecord).Apply(0, 1, 0, 0);
    EXPECT_EQ(Sql(p.s.Database(), "SELECT DISTINCT LayerID FROM [Point Annotation]"), std::vector<std::string>{"2"});
    const tAnnotTemplate named = Template(0, "Point Labels");
    tAnnotTemplateLayout(&named).Apply(0, 1, 0, 0);
    const long made = tDesktop::TheLayerNames()->Handle("Point Labels");
    ASSERT_NE(made, 0);
    EXPECT_EQ(Sql(p.s.Database(), "SELECT DISTINCT LayerID FROM [Point Annotation]"),
              std::vector<std::string>{std::to_string(made)})
        << "keepExisting 0 replaced the labels";
    // keepExisting 1 adds a second set.
    tAnnotTemplateLayout(&named).Apply(0, 1, 0, 1);
    // Four points have a position, so two sets make 8 rows.
    EXPECT_EQ(p.Count("Point Annotation"), 8);

    // Empty line texts: Apply leaves the lines' labels; ApplyTo removes them and writes nothing.
    tAnnotTemplateLayout(&named).Apply(0, 0, 1, 0);
    const long lineRows = p.Count("Line Annotation");
    // Asserted so that the comparison after the next run cannot pass on an empty table.
    ASSERT_EQ(lineRows, 5);
    tAnnotTemplate pointsOnly = Template(1);
    pointsOnly.SetLineTexts(tLinearAnnotTexts());
    tAnnotTemplateLayout(&pointsOnly).Apply(0, 1, 1, 0);
    EXPECT_EQ(p.Count("Line Annotation"), lineRows);
    tAnnotTemplateLayout onlyPoints(&pointsOnly);
    EXPECT_EQ(onlyPoints.ApplyTo(tRecordHandle(ttLine, 1), 0), 1);
    EXPECT_EQ(p.Count("Line Annotation"), 0);
    EXPECT_EQ(onlyPoints.ApplyTo(tRecordHandle(ttText, 1), 0), 0);
    EXPECT_EQ(tAnnotTemplateLayout(nullptr).Apply(0, 1, 1, 0), 0);

    // Remove: the selection's records, then everything.
    tAnnotTemplateLayout(&named).Apply(0, 1, 1, 0);
    p.Select({tRecordHandle(ttPoint, 1), tRecordHandle(ttArc, 1), tRecordHandle(ttText, 3)});
    // Removing needs no template. The selected text record has no labels and must not disturb the
    // removal for point 1 and arc 1.
    tAnnotTemplateLayout(nullptr).Remove(1);
    EXPECT_EQ(Sql(p.s.Database(), "SELECT DISTINCT [Point ID] FROM [Point Annotation] ORDER BY 1"),
              (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_EQ(p.Count("Arc Annotation"), 0);
    EXPECT_EQ(p.Count("Line Annotation"), 5);
    // Only the selection is labelled with selectionOnly.
    tAnnotTemplateLayout(&named).Apply(1, 1, 1, 1);
    // The selection set above still holds. Point 1 gets its label back, while points 2 to 4 must
    // stay at one: with existing labels kept, a run over all points would leave them with two.
    EXPECT_EQ(Sql(p.s.Database(), "SELECT [Point ID], COUNT(*) FROM [Point Annotation] GROUP BY 1 ORDER BY 1"),
              (std::vector<std::string>{"1|1", "2|1", "3|1", "4|1"}));
    EXPECT_EQ(p.Count("Arc Annotation"), 2);
    tAnnotTemplateLayout(nullptr).Remove(0);
    EXPECT_EQ(p.Count("Point Annotation") + p.Count("Line Annotation") + p.Count("Arc Annotation"), 0);
}

TEST(AnnotationWriter, FeatureCodeProcessingKeepsOneGeneratorPerTemplate)
{
    Project p("FeatureCodes");
    ASSERT_TRUE(p.ok);
    // Both templates are locals that the generator points to, so the release at the end must come
    // before they go out of scope.
    const tAnnotTemplate first = Template(1), second = Template(2);
    tAnnotTemplateLayout* made = tAnnotTemplateLayout::FeatureCodeGenerator(&first);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(tAnnotTemplateLayout::FeatureCodeGenerator(&first), made) << "kept while the template stays";
    // From here on only other is used, because asking for a second template replaces the generator
    // that made pointed to.
    tAnnotTemplateLayout* other = tAnnotTemplateLayout::FeatureCodeGenerator(&second);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Template(), &second) << "rebuilt for another template";
    EXPECT_EQ(other->ApplyTo(tRecordHandle(ttPoint, 3), 0), 1);
    EXPECT_EQ(Sql(p.s.Database(), "SELECT [Point ID], LayerID FROM [Point Annotation]"), std::vector<std::string>{"3|2"});
    // Labels it wrote itself are replaced too.
    EXPECT_EQ(other->ApplyTo(tRecordHandle(ttPoint, 3), 1), 1);
    EXPECT_EQ(other->ApplyTo(tRecordHandle(ttPoint, 4), 1), 1);
    EXPECT_EQ(other->ApplyTo(tRecordHandle(ttPoint, 4), 0), 1);
    // Point 3 was labelled once and then again with its label kept, so it has two. Point 4's
    // second call did not keep, so its one label was replaced.
    EXPECT_EQ(Sql(p.s.Database(), "SELECT [Point ID], COUNT(*) FROM [Point Annotation] GROUP BY 1"),
              (std::vector<std::string>{"3|2", "4|1"}));
    EXPECT_EQ(tAnnotTemplateLayout::FeatureCodeGenerator(nullptr), nullptr);
    tAnnotTemplateLayout::ReleaseFeatureCodeGenerator();
}

// Cancels the run's progress bar when the second row arrives.
struct Canceller {
    // Borrowed from the test, and set before subscribing because Hear uses it without a null
    // check.
    tAnnotTemplateLayout* layout = nullptr;
    int rows = 0;
    // Static because the publisher calls a plain function and passes back the pointer given at
    // subscription.
    static void Hear(void* self, tCRUDEvent* event)
    {
        auto* c = static_cast<Canceller*>(self);
        // The order of the conditions counts: only append events raise rows, and == 2 holds once,
        // so the cancel is sent a single time. SendMessage returns after the window has handled
        // the command, so the cancel is in place before the writer goes on.
        if (event->Kind() == eAfterAppend && ++c->rows == 2 && c->layout->Progress())
            if (CDialog* window = c->layout->Progress()->Window())
                window->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }
};

TEST(AnnotationWriter, ACancelKeepsTheRowsWritten)
{
    Project p("Cancel");
    ASSERT_TRUE(p.ok);
    const tAnnotTemplate t = Template(1);
    tAnnotTemplateLayout layout(&t);
    Canceller c;
    c.layout = &layout;
    const long table = tTableQuery::TableIDFromTableType(ttPointAnnotation);
    tCADSubSystem::TheClient()->TableCRUDPublisher().Subscribe(table, &c, &Canceller::Hear);
    EXPECT_EQ(layout.Apply(0, 1, 1, 0), 1) << "a cancelled run still answers 1";
    // The publisher holds the address of a local, so the same three values are taken back before
    // the test ends.
    tCADSubSystem::TheClient()->TableCRUDPublisher().Unsubscribe(table, &c, &Canceller::Hear);
    // Two of the four possible point rows were written before the stop. Lines come after points in
    // a run, so none of theirs exist.
    EXPECT_EQ(p.Count("Point Annotation"), 2) << "the run stopped at the next record";
    EXPECT_EQ(p.Count("Line Annotation"), 0);
}

} // namespace annot_generator_test
