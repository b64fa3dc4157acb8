// The drawing import: its arithmetic against ezdxf's, drawings written by ezdxf imported into a
// project and the rows checked against what ezdxf reads (each entity kind, block insertions
// rotated, mirrored, scaled and nested, symbols with their attributes), style and layer mapping,
// damaged drawings and missing blocks leaving the project as it was, the import filter's
// recognition, its downgrade attempt and Cancel, and the plan export read back.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/dwg/tAD2BlockTransform.h"
#include "cad/dwg/tAD2Exporter.h"
#include "cad/dwg/tAD2ImportWriter.h"
#include "cad/dwg/tAD2Importer.h"
#include "cad/dwg/tAD2Versions.h"
#include "cad/dwg/tAutoCADImportFilter.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "cad/shell/tCADSubSystem.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tMapTables.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace ad2_import_test {

using cad_test::CADShell;
using cad_test::Sql;

const std::string kOracle = SUITE_SOURCE_DIR "/cad/dwg/tests/import_oracle.py";

// The fixture drawings, written by the oracle script once per version of the script into the
// build folder (a process that finds them made uses them).
const std::string& Fixtures()
{
    static const std::string folder = [] {
        std::ifstream script(kOracle, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
        const std::string name = "import_fixtures_" + std::to_string(std::hash<std::string>{}(text));
        const std::filesystem::path target = std::filesystem::absolute(SUITE_IMPORT_FIXTURES "_" + name.substr(16));
        if (!std::filesystem::exists(target / "styles.dxf")) {
            const std::filesystem::path scratch = target.string() + ".tmp" + std::to_string(::getpid());
            suite_testing::CommandOutput("/usr/bin/python3 " + kOracle + " make '" + scratch.string() + "' 2>&1");
            std::error_code ec;
            std::filesystem::rename(scratch, target, ec);
            if (ec) std::filesystem::remove_all(scratch, ec);
        }
        return target.string();
    }();
    return folder;
}

std::string Fixture(const std::string& name) { return Fixtures() + "/" + name + ".dxf"; }

// A progress that counts its calls and answers Cancel from the given call on (0: never).
class CountingProgress : public tFileImportProgress {
public:
    explicit CountingProgress(int cancelAt = 0) : cancelAt_(cancelAt) {}
    int Progress(std::int64_t) override
    {
        ++calls;
        return 1;
    }
    int CancelPressed() override { return cancelAt_ && calls >= cancelAt_; }
    int calls = 0;

private:
    int cancelAt_;
};

class DrawingImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Plan", ProjectSql()));
        ASSERT_TRUE(std::filesystem::exists(Fixture("styles"))) << Fixtures();
    }
    virtual std::string ProjectSql() { return ""; }

    std::vector<long> Counts()
    {
        std::vector<long> out;
        for (const char* q : {"SELECT COALESCE(MAX(PointID), 0) FROM Point", "SELECT COALESCE(MAX([Line ID]), 0) FROM Line",
                              "SELECT COALESCE(MAX([Arc ID]), 0) FROM Arc", "SELECT COALESCE(MAX([Text ID]), 0) FROM Text"}) {
            const auto rows = Sql(s.Database(), q);
            out.push_back(rows.empty() ? -1 : std::atol(rows[0].c_str()));
        }
        return out;
    }
    std::string RowCounts()
    {
        std::string out;
        for (const char* t : {"Point", "Line", "Arc", "Text", "Layer", "[Point Style]", "[Line Style]", "[Text Style]"}) {
            const auto rows = Sql(s.Database(), std::string("SELECT COUNT(*) FROM ") + t);
            out += (rows.empty() ? "?" : rows[0]) + " ";
        }
        return out;
    }
    tImportResult Import(const std::string& path, tFileImportProgress* progress = nullptr, tSelectionSet* made = nullptr)
    {
        tAutoCADImportFilter filter;
        tString file(path.c_str());
        tFileImportFilterOptions options;
        tFileImportProgress none;
        return filter.ImportFile(0, file, 0, options, progress ? progress : &none, nullptr, made);
    }
    std::string Check(const std::string& name, const std::vector<long>& before)
    {
        std::string command = "/usr/bin/python3 " + kOracle + " check " + name + " '" + Fixture(name) + "' '" + s.Database() + "'";
        for (long c : before) command += " " + std::to_string(c);
        return suite_testing::CommandOutput(command + " 2>&1");
    }

    CADShell s;
};

// ---- arithmetic -----------------------------------------------------------------------------------

TEST_F(DrawingImport, BulgeCentresAgreeWithEzdxf)
{
    // Centres and radii from ezdxf.math.bulge_to_arc of the same chords.
    const struct {
        double x1, y1, x2, y2, bulge, cx, cy, radius;
        bool minor;
    } cases[] = {
        {0, 0, 2, 0, 1, 1, 0, 1, true},  // full-precision pi lies below the importer's pi
        {0, 0, 2, 0, 0.5, 1, 0.75, 1.25, true},
        {0, 0, 2, 0, -0.5, 1, -0.75, 1.25, true},
        {0, 0, 2, 0, 2, 1, -0.75, 1.25, false},
        {5, 5, 5, 9, -0.25, 8.75, 7, 4.25, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bulge);
        tAD2DrawingPoint a, b;
        a.x = c.x1, a.y = c.y1, b.x = c.x2, b.y = c.y2;
        double cx = 0, cy = 0, radius = 0;
        bool minor = false;
        ASSERT_TRUE(tAD2Importer::BulgeCentre(a, b, c.bulge, cx, cy, radius, minor));
        EXPECT_NEAR(cx, c.cx, 1e-9);
        EXPECT_NEAR(cy, c.cy, 1e-9);
        EXPECT_NEAR(radius, c.radius, 1e-9);
        EXPECT_EQ(minor, c.minor);
    }
}

TEST_F(DrawingImport, AnglesAndVectors)
{
    const double pi = std::numbers::pi;
    EXPECT_TRUE(tAD2Importer::LessThanHalfCircle(0, pi / 2));
    EXPECT_FALSE(tAD2Importer::LessThanHalfCircle(pi / 2, 0));
    // Exactly the importer's half turn: decided by the angles made positive.
    EXPECT_FALSE(tAD2Importer::LessThanHalfCircle(0, tAD2Importer::kPi));
    EXPECT_TRUE(tAD2Importer::LessThanHalfCircle(tAD2Importer::kPi, 0));
    EXPECT_EQ(tAD2Importer::ReduceAngle(-pi / 2), 2 * tAD2Importer::kPi - pi / 2);
    EXPECT_EQ(tAD2Importer::ReduceAngle(2 * tAD2Importer::kPi - 5e-8), 0);
    EXPECT_TRUE(IsNullDouble(tAD2Importer::ReduceAngle(kNullDouble)));
    EXPECT_TRUE(IsNullDouble(tAD2Importer::VectorAzimuth(0, 0)));
    EXPECT_NEAR(tAD2Importer::VectorAzimuth(-1, 0), 3 * pi / 2, 1e-12);
    EXPECT_NEAR(tAD2Importer::VectorAngle(0, 1), pi / 2, 1e-12);
    EXPECT_EQ(tAD2Importer::VectorAngle(0, 0), 0);
    EXPECT_STREQ(tAD2Importer::CleanMText("One\\PTwo\\p{Three}").GetString(), "One\nTwo\n Three ");
}

TEST_F(DrawingImport, BlockTransformComposesEachStepAfterTheLast)
{
    tAD2BlockTransform t;
    double x, y, z;
    t.Apply(1, 2, 3, x, y, z);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 3);
    // Scaled 2 x 3, turned a quarter, moved: (1, 1) -> (2, 3) -> (-3, 2) -> (7, 22).
    t.Scale(2, 3, 1);
    t.Rotate(std::numbers::pi / 2);
    t.Translate(10, 20, 5);
    t.Apply(1, 1, 7, x, y, z);
    EXPECT_NEAR(x, 7, 1e-12);
    EXPECT_NEAR(y, 22, 1e-12);
    EXPECT_EQ(z, 7) << "z passes while the transform is 2D";
    EXPECT_TRUE(t.Is2D());
    EXPECT_FALSE(t.Mirrors());
    // A nested transform runs before its enclosing one.
    tAD2BlockTransform inner;
    inner.Scale(-1, 1, 1);
    inner.Translate(1, 0, 0);
    inner.Then(t);
    EXPECT_TRUE(inner.Mirrors());
    inner.Apply(1, 1, 0, x, y, z);  // (1, 1) -> (-1, 1) -> (0, 1) -> (0, 3) -> (-3, 0) -> (7, 20)
    EXPECT_NEAR(x, 7, 1e-12);
    EXPECT_NEAR(y, 20, 1e-12);
    tAD2BlockTransform lifted;
    lifted.Scale(1, 1, 2);
    lifted.Translate(0, 0, 1);
    EXPECT_FALSE(lifted.Is2D());
    lifted.Apply(0, 0, 3, x, y, z);
    EXPECT_EQ(z, 7);
}

TEST_F(DrawingImport, CoordinatesAreTheUsersUnitsAndNullsStayNull)
{
    tDisplaySettings::Global()->CoordinateUnits(luInternationalFeet);
    tAD2Importer importer(nullptr, nullptr);
    double e, n, z;
    importer.ToProjectCoord(1000, 2000, kNullDouble, e, n, z);
    EXPECT_NEAR(e, 304.8, 1e-6);
    EXPECT_NEAR(n, 609.6, 1e-6);
    EXPECT_TRUE(IsNullDouble(z));
    EXPECT_NEAR(importer.DXFToSI(10), 3.048, 1e-9);
    EXPECT_TRUE(IsNullDouble(importer.ScaleLength(kNullDouble)));
    // Outside a block a missing elevation stays missing; the block base point is 0.
    tAD2DrawingPoint p;
    p.x = 1, p.y = 2, p.z = kNullDouble;
    EXPECT_TRUE(IsNullDouble(importer.Prepare(p).z));
    importer.Abandon();
    tDisplaySettings::Global()->CoordinateUnits(luMeters);
}

// A project whose default plane projection has no origin yet: the first circle's centre is added
// as a point before the circle's own point.
TEST_F(DrawingImport, TheFirstCircleOfAProjectWithoutAnOriginAddsItsCentreFirst)
{
    KodrinClient* client = tCADSubSystem::TheClient();
    ASSERT_NE(client, nullptr);
    tTolvarGeoParameters plane = client->TheProjection()->GeoParameters();
    plane.ProjectionID(21);
    plane.ProjectionCentralLatitude(0.0);
    plane.ProjectionCentralLongitude(0.0);
    plane.ProjectionFalseNorthing(0.0);
    plane.ProjectionFalseEasting(0.0);
    plane.ProjectionScaleFactor(1.0);
    tTolvarWorldTransformer t;
    ASSERT_TRUE(t.Create(plane));
    client->SetProjection(&t, -1, false);
    ASSERT_EQ(client->TheProjection()->DefaultProjectionWithUninitialisedNorthEastOrigin(), 1);
    ASSERT_EQ(Import(Fixture("circle")), kImportDone) << s.shell.prompter.LastText();
    const auto points = Sql(s.Database(), "SELECT printf('%.3f %.3f', Easting, Northing) FROM Point ORDER BY PointID");
    EXPECT_EQ(points, (std::vector<std::string>{"100.000 200.000", "100.000 195.000"}));
    const auto arcs = Sql(s.Database(), "SELECT printf('%.3f %.3f', P.Easting, P.Northing) FROM Arc JOIN Point P ON "
                                        "P.PointID = Arc.StartPointID");
    EXPECT_EQ(arcs, std::vector<std::string>{"100.000 195.000"});
}

TEST_F(DrawingImport, TextsAreCutAtAWholeCharacter)
{
    const std::string a254(254, 'a');
    EXPECT_EQ(tAD2ImportWriter::CutText(a254 + "bc", 255), a254 + "b");
    // "é" is two bytes: the 255th byte would split it.
    EXPECT_EQ(tAD2ImportWriter::CutText(a254 + "\xC3\xA9", 255), a254);
    EXPECT_EQ(tAD2ImportWriter::CutText("short", 255), "short");
}

// ---- each entity kind -----------------------------------------------------------------------------

TEST_F(DrawingImport, EachKindGivesTheRowsEzdxfReads)
{
    for (const char* name : {"line", "circle", "arcs", "lwpolylines", "polyline", "spline", "mtext", "faces"}) {
        SCOPED_TRACE(name);
        const auto before = Counts();
        tSelectionSet made;
        ASSERT_EQ(Import(Fixture(name), nullptr, &made), kImportDone) << s.shell.prompter.LastText();
        EXPECT_EQ("ok\n", Check(name, before));
        EXPECT_GT(made.GetSize(), 0);
    }
    EXPECT_TRUE(s.shell.prompter.Prompts().empty()) << s.shell.prompter.LastText();
    // The ends of lines carry no entity: they lie on the import's own layer; the LINE's layer is its own.
    const auto lines = Sql(s.Database(), "SELECT L.Name, P.Name FROM Line JOIN Layer L ON L.LayerID = Line.LayerID "
                                         "JOIN Point Q ON Q.PointID = Line.StartPointID JOIN Layer P ON P.LayerID = Q.LayerID "
                                         "ORDER BY Line.[Line ID] LIMIT 1");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Kerbs|DXF Import");
}

TEST_F(DrawingImport, BlocksArePlacedAsEzdxfPlacesTheirEntities)
{
    for (const char* name : {"blocks", "nested", "scaled_circle"}) {
        SCOPED_TRACE(name);
        const auto before = Counts();
        ASSERT_EQ(Import(Fixture(name)), kImportDone) << s.shell.prompter.LastText();
        EXPECT_EQ("ok\n", Check(name, before));
    }
}

TEST_F(DrawingImport, ABlockInsertingItselfStopsAtTheNestingLimit)
{
    const auto before = Counts();
    ASSERT_EQ(Import(Fixture("self_insert")), kImportDone);
    EXPECT_EQ("ok\n", Check("self_insert", before));
}

// A walk of a block that never reaches its ENDBLK.
class CutShortImporter : public tAD2Importer {
public:
    using tAD2Importer::tAD2Importer;
    bool OnBlockEnd(tAD2EndBlock&) override { return true; }
};

TEST_F(DrawingImport, TheLayerDefaultIsBackWhenABlockWalkEndsEarly)
{
    const tSurveyFieldTypeInfo layer = TypeFlags(static_cast<tSurveyFieldTypes>(19));
    const long before = layer.DefaultLong();
    {
        CutShortImporter importer(nullptr, nullptr);
        ASSERT_TRUE(importer.Read(tString(Fixture("nested").c_str())));
        EXPECT_EQ(layer.DefaultLong(), before);
        importer.Abandon();
    }
    EXPECT_EQ(layer.DefaultLong(), before);
}

class SymbolImport : public DrawingImport {
protected:
    std::string ProjectSql() override
    {
        return "INSERT INTO [Point Style] (PointStyleID, Name, Colour, Symbol, SymbolDiameter, SymbolRotation, DimensionSpace)"
               " VALUES (1, 'Oak', 255, 'TREE', 100, 0, 1)";
    }
};

TEST_F(SymbolImport, ASymbolInsertionIsOnePointWithItsAttributes)
{
    tProjOptns::Put("DXF/DWG Attributes", "Attributes", "|Feature Code|[FeatureCode]");
    const auto before = Counts();
    ASSERT_EQ(Import(Fixture("symbol")), kImportDone) << s.shell.prompter.LastText();
    EXPECT_EQ("ok\n", Check("symbol", before));
    // Imported again: the style that draws alike is found, not added again.
    const auto styles = Sql(s.Database(), "SELECT COUNT(*) FROM [Point Style]");
    ASSERT_EQ(Import(Fixture("symbol")), kImportDone);
    EXPECT_EQ(Sql(s.Database(), "SELECT COUNT(*) FROM [Point Style]"), styles);
    EXPECT_EQ(Sql(s.Database(), "SELECT Name FROM [Point Style] WHERE PointStyleID > 1"), std::vector<std::string>{"TREE 1"});
}

// The ends of a line have no entity of their own: they take the default point style, as points
// made by hand do, while the symbol's point takes the style of its symbol.
TEST_F(SymbolImport, PointsOfNoEntityOfTheirOwnTakeTheDefaultPointStyle)
{
    const tSurveyFieldTypeInfo pointStyle = TypeFlags(static_cast<tSurveyFieldTypes>(20));
    const long before = pointStyle.DefaultLong();
    pointStyle.DefaultLong(1);
    const auto imported = Import(Fixture("symbol"));
    pointStyle.DefaultLong(before);
    ASSERT_EQ(imported, kImportDone) << s.shell.prompter.LastText();
    const auto ends = Sql(s.Database(), "SELECT DISTINCT P.PointStyleID FROM Line JOIN Point P ON P.PointID IN "
                                        "(Line.StartPointID, Line.EndPointID)");
    EXPECT_EQ(ends, std::vector<std::string>{"1"});
    const auto symbols = Sql(s.Database(), "SELECT S.Name FROM Point P JOIN [Point Style] S ON S.PointStyleID = P.PointStyleID "
                                           "WHERE P.PointID NOT IN (SELECT StartPointID FROM Line UNION SELECT EndPointID FROM Line)");
    EXPECT_EQ(symbols, std::vector<std::string>{"TREE 1"});
}

// ---- styles and layers ----------------------------------------------------------------------------

class StyleImport : public DrawingImport {
protected:
    std::string ProjectSql() override
    {
        return "INSERT INTO [Text Style] (TextStyleID, Name, Colour, Font, TextHeight) VALUES (1, 'DXF 1', 0, 'Arial', 2.5);"
               "INSERT INTO [Line Style] (LineStyleID, Name, Colour, LineType) VALUES (1, 'DXF 2', 0, 'X')";
    }
};

TEST_F(StyleImport, StylesDrawAsTheDrawingDid)
{
    tAppConfig::Put("DXF Linetypes", "DASHED", "Dashed");
    tAppConfig::Put("DXF Linetypes", "CENTER", "Centre");
    tAppConfig::Put("DXF Symbols", "", "MH");
    ASSERT_EQ(Import(Fixture("styles")), kImportDone) << s.shell.prompter.LastText();
    // The POINT takes the symbol the settings name, its own layer and the layer's colour.
    const auto point = Sql(s.Database(), "SELECT S.Name, S.Symbol, S.Colour, L.Name FROM Point P JOIN [Point Style] S ON "
                                         "S.PointStyleID = P.PointStyleID JOIN Layer L ON L.LayerID = P.LayerID");
    // Both lines of layer Walls take the combination its first line fixed: DASHED.
    const auto lines = Sql(s.Database(), "SELECT S.Name, S.LineType, S.Colour, L.Name FROM Line JOIN [Line Style] S ON "
                                         "S.LineStyleID = Line.LineStyleID JOIN Layer L ON L.LayerID = Line.LayerID");
    const std::string green = std::to_string(tAutoCADColours::GetTolvarColour(3));
    const std::vector<std::string> one = {"DXF 1|Dashed|" + green + "|Walls", "DXF 1|Dashed|" + green + "|Walls"};
    EXPECT_EQ(lines, one);
    EXPECT_EQ(point, std::vector<std::string>{"MH 1|MH|" + green + "|Walls"});
    // "DXF 1" is taken among the text styles: the first new one is "DXF 2". Width factor 1.5 is
    // bold; an oblique style entry is italic.
    const auto texts = Sql(s.Database(), "SELECT T.TextExpression, S.Name, S.fBold, S.fItalic, S.TextHeight FROM Text T "
                                         "JOIN [Text Style] S ON S.TextStyleID = T.TextStyleID ORDER BY T.[Text ID]");
    const std::vector<std::string> styled = {"Wide|DXF 2|-1|0|2.0", "Slanted|DXF 3|0|-1|2.0"};
    EXPECT_EQ(texts, styled);
    // A second run numbers from 1 again, skipping the names taken; equal styles are found.
    const auto count = RowCounts();
    ASSERT_EQ(Import(Fixture("styles")), kImportDone);
    EXPECT_EQ(Sql(s.Database(), "SELECT COUNT(*) FROM [Text Style]"), std::vector<std::string>{"3"});
    EXPECT_EQ(Sql(s.Database(), "SELECT COUNT(*) FROM [Line Style]"), std::vector<std::string>{"2"});
}

TEST_F(StyleImport, FindOrReserveFindsEqualStylesAndReleasesWhatItReserved)
{
    tLineStyleLib* lib = tDesktop::TheLineStyleLib();
    ASSERT_NE(lib, nullptr);
    tLineStyle style;
    style.linetype = "Dashed";
    style.SetColour(255);
    style.SetName("first");
    std::int32_t id = 0;
    bool isNew = false;
    ASSERT_TRUE(lib->FindOrReserve(style, id, isNew));
    ASSERT_TRUE(isNew);
    ASSERT_TRUE(lib->StoreReserved(style, id));
    EXPECT_EQ(lib->Handle("first"), id);
    // Another name, the linetype in other letters: it draws alike.
    tLineStyle same = style;
    same.SetName("second");
    same.linetype = "DASHED";
    std::int32_t found = 0;
    ASSERT_TRUE(lib->FindOrReserve(same, found, isNew));
    EXPECT_EQ(found, id);
    EXPECT_FALSE(isNew);
    // Wider: a new row, given back.
    same.width = 2;
    ASSERT_TRUE(lib->FindOrReserve(same, found, isNew));
    EXPECT_TRUE(isNew);
    EXPECT_NE(found, id);
    lib->ReleaseReserved(found);
    EXPECT_EQ(lib->Name(found), "");
    tTextStyle text;
    EXPECT_FALSE(lib->FindOrReserve(text, found, isNew)) << "a style of another kind";
    // The symbol's style in the colour asked for, else one in any colour.
    tPointStyleLib* points = tDesktop::ThePointStyleLib();
    tPointStyle red, blue;
    red.symbol = blue.symbol = "MH";
    red.SetColour(255);
    blue.SetColour(0xFF0000);
    ASSERT_TRUE(points->Store(red));
    ASSERT_TRUE(points->Store(blue));
    EXPECT_EQ(points->StyleFromSymbol("MH", 0xFF0000), blue.ID());
    EXPECT_EQ(points->StyleFromSymbol("MH", 7), red.ID());
    EXPECT_EQ(points->StyleFromSymbol("TREE", 255), -1);
}

// Colour by block with no insertion being expanded: lines take colour 0, points and texts 1. A
// block name that cannot be a style name (an external reference's "DRAW|TREE") names the new
// point style from a blank and a number; a second symbol of that kind takes the next number.
TEST_F(StyleImport, ByBlockOutsideABlockAndSymbolNamesThatCannotBeStyleNames)
{
    tAD2ImportWriter writer(nullptr, nullptr, nullptr);
    tAD2LayerCombination combination;
    combination.colour = 4242;
    tAD2AnyEntity any(dwg::kInsert);
    const struct {
        std::int16_t colour;
        std::int32_t outside, expected;
    } colours[] = {{0, 0, 0}, {0, 1, 1}, {256, 0, 4242}, {256, 1, 4242}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.colour);
        any.SetColour(c.colour);
        EXPECT_EQ(writer.StyleColour(combination, &any, c.outside), c.expected);
    }
    any.SetColour(7);
    EXPECT_EQ(writer.StyleColour(combination, &any, 0), static_cast<std::int32_t>(tAutoCADColours::GetTolvarColour(7)));
    // A colour no drawing index stands for is read as index 1 before it is mapped.
    for (const std::int16_t odd : {std::int16_t{300}, std::int16_t{-5}}) {
        any.SetColour(odd);
        EXPECT_EQ(writer.StyleColour(combination, &any, 0), static_cast<std::int32_t>(tAutoCADColours::GetTolvarColour(1)))
            << odd;
    }
    any.Insert().xScale = -20;
    std::vector<std::string> names;
    for (const char* block : {"DRAW|TREE", "[MH]"}) {
        tAD2Insert insert(any);
        insert.SetBlockName(block);
        const std::int32_t id = writer.MapPointStyle(combination, &insert);
        ASSERT_GT(id, 0) << block;
        const auto style = tDesktop::ThePointStyleLib()->Style(id);
        ASSERT_TRUE(style) << block;
        names.push_back(style->Name());
        EXPECT_EQ(static_cast<tPointStyle&>(*style).symbol, block);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"  1", "  2"}));
}

// Records the layers the engine is asked to hide.
class HiddenLayers : public KodrinNotificationTarget {
public:
    HiddenLayers() : previous_(Kodrin::Owner()) { Kodrin::Owner(this); }
    ~HiddenLayers() override { Kodrin::Owner(previous_); }
    void StatusBarMessage(tString) override {}
    void UpdateStatusBar() override {}
    void ResetStatusBarMessage() override {}
    void ViewStatusChanged() override {}
    void ClearStatusIndicator(long) override {}
    void ShowStatusIndicator(long, long, tString, long) override {}
    void ProgressBarStart(tString) override {}
    void ProgressBarPercentComplete(long) override {}
    void ProgressBarStop() override {}
    int ProgressBarCancelPressed() override { return 0; }
    void HideLayer(long layer) override { hidden.push_back(layer); }
    std::vector<long> hidden;

private:
    KodrinNotificationTarget* previous_;
};

TEST_F(DrawingImport, LayersMadeForTheDrawingAreHiddenWhenItHidesThem)
{
    HiddenLayers record;
    ASSERT_EQ(Import(Fixture("layers")), kImportDone);
    // The import's own layer and the layer switched off in the drawing; a layer shown stays shown.
    std::vector<std::string> names;
    for (long id : record.hidden) {
        const auto rows = Sql(s.Database(), "SELECT Name FROM Layer WHERE LayerID = " + std::to_string(id));
        names.push_back(rows.empty() ? "?" : rows[0]);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DXF Import", "Switched off"}));
    EXPECT_EQ(Sql(s.Database(), "SELECT COUNT(*) FROM Layer WHERE Name IN ('Shown', 'Switched off', 'DXF Import')"),
              std::vector<std::string>{"3"});
}

// ---- failures -------------------------------------------------------------------------------------

TEST_F(DrawingImport, UnreadableDrawingsLeaveTheProjectAsItWas)
{
    ASSERT_EQ(Import(Fixture("line")), kImportDone);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing_block", ""},
        {"truncated", ""},
        {"garbage", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rows = RowCounts();
        const int prompts = static_cast<int>(s.shell.prompter.Prompts().size());
        tSelectionSet made;
        EXPECT_EQ(Import(Fixture(c.name), nullptr, &made), tAutoCADImportFilter::kImportFailed);
        EXPECT_EQ(RowCounts(), rows);
        EXPECT_EQ(made.GetSize(), 0);
        ASSERT_EQ(static_cast<int>(s.shell.prompter.Prompts().size()), prompts + 1);
        const std::string text = s.shell.prompter.LastText();
        EXPECT_EQ(text.find("The drawing '" + Fixture(c.name) + "' could not be imported: "), 0u) << text;
        EXPECT_GT(text.size(), ("The drawing '" + Fixture(c.name) + "' could not be imported: ").size()) << text;
    }
}

// A cancelled read is a read that failed: nothing of the drawing stays, and the user is told the
// drawing was not imported and why.
TEST_F(DrawingImport, ACancelledReadLeavesNothingAndIsToldAsNotImported)
{
    const std::string rows = RowCounts();
    CountingProgress cancel(3);
    tSelectionSet made;
    EXPECT_EQ(Import(Fixture("faces"), &cancel, &made), tAutoCADImportFilter::kImportFailed);
    EXPECT_EQ(RowCounts(), rows);
    EXPECT_EQ(made.GetSize(), 0);
    ASSERT_EQ(s.shell.prompter.Prompts().size(), 1u);
    std::string expected = LoadStr(617);
    expected.replace(expected.find("%1"), 2, Fixture("faces"));
    expected.replace(expected.find("%2"), 2, "stopped on request");
    EXPECT_EQ(s.shell.prompter.LastText(), expected);
}

// ---- the filter -----------------------------------------------------------------------------------

TEST_F(DrawingImport, RecognisesDrawingExchangeFiles)
{
    suite_testing::TempDir dir;
    const struct {
        std::string bytes;
        int recognised;
    } cases[] = {
        {std::string("AutoCAD Binary DX"), 0},
        {std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0", 24), 1},
        {"0\r" + std::string(30, 'x'), 1},
        {"0\n" + std::string(30, 'x'), 1},
        {"  0\r\nSECTION\r\n" + std::string(10, 'x'), 1},
        {"1100\nSECTION\n" + std::string(10, 'x'), 1},
        {"1101\nSECTION\n" + std::string(10, 'x'), 0},
        {"-1\nSECTION\n" + std::string(10, 'x'), 0},
        {"SECTION\n0\n" + std::string(10, 'x'), 0},
        {std::string(600, '0'), 0},
        {std::string(511, ' ') + "0\n" + std::string(30, 'x'), 0},
    };
    tAutoCADImportFilter filter;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        EXPECT_EQ(filter.RecognizeFile(tString(dir.write("f" + std::to_string(n++), c.bytes).c_str())), c.recognised);
    }
    EXPECT_EQ(filter.RecognizeFile(tString(dir.file("missing").c_str())), 0);
    EXPECT_EQ(filter.RecognizeFile(tString(Fixture("line").c_str())), 1);
    EXPECT_EQ(filter.GetSourceType(), 100);
    EXPECT_STREQ(filter.GetFileType().GetString(), "DXF");
    EXPECT_STREQ(filter.FilterName(0).GetString(), "DXF Drawing");
}

TEST_F(DrawingImport, TheCADSubsystemOffersTheFilterFirst)
{
    tFilterArray filters;
    s.cad->AppendImportFilters(filters, static_cast<CorvaneDevices>(1), 0);
    ASSERT_FALSE(filters.empty());
    EXPECT_NE(dynamic_cast<tAutoCADImportFilter*>(filters.front().get()), nullptr);
}

// The program's folder with the drawing library's initialisation file and, when asked for, the
// downgrade library the test build makes (it copies the DXF drawing named beside the DWG file).
class DowngradeImport : public DrawingImport {
protected:
    void SetUp() override
    {
        DrawingImport::SetUp();
        home_ = tOSDirectory::Home();
        std::filesystem::create_directories(program_.file("System"));
        std::filesystem::copy_file(tOSFile::SystemFile("Adinit.ad2").GetString(), program_.file("System/Adinit.ad2"));
        tOSDirectory::Initialise(tString(program_.file("program").c_str()));
        setenv("TMPDIR", temporary_.path().c_str(), 1);
    }
    void TearDown() override
    {
        tOSDirectory::Initialise(tString((std::string(home_.GetString()) + "/program").c_str()));
        unsetenv("TMPDIR");
    }
    void WithLibrary()
    {
        std::filesystem::copy_file(std::filesystem::absolute(SUITE_DOWNGRADE_LIBRARY), program_.file("libAcadDowngrade.so"));
    }
    bool TemporaryFolderEmpty() const { return std::filesystem::is_empty(temporary_.path()); }
    std::string DWG()
    {
        // A DWG file of version 2004 by its first bytes, and the readable copy the library gives.
        const std::string path = program_.write("plan.dwg", std::string("AC1018") + std::string(200, '\0'));
        std::filesystem::copy_file(Fixture("line"), path + ".dxf");
        return path;
    }

    tString home_;
    suite_testing::TempDir program_;
    suite_testing::TempDir temporary_;
};

TEST_F(DowngradeImport, WithoutTheLibraryADWGFileIsRefusedWithTheDrawingLibrarysReason)
{
    const std::string rows = RowCounts();
    EXPECT_EQ(Import(DWG()), tAutoCADImportFilter::kImportFailed);
    EXPECT_EQ(RowCounts(), rows);
    const std::string text = s.shell.prompter.LastText();
    EXPECT_NE(text.find(dwg::kDWGReadText), std::string::npos) << text;
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(DowngradeImport, TheDowngradedCopyIsReadOnceAndDeleted)
{
    WithLibrary();
    const auto before = Counts();
    tSelectionSet made;
    EXPECT_EQ(Import(DWG(), nullptr, &made), kImportDone) << s.shell.prompter.LastText();
    EXPECT_TRUE(s.shell.prompter.Prompts().empty()) << s.shell.prompter.LastText();
    EXPECT_EQ("ok\n", Check("line", before));
    EXPECT_TRUE(TemporaryFolderEmpty());
    // A copy the drawing library cannot read either: refused, and its file gone too.
    std::filesystem::remove(program_.file("plan.dwg.dxf"));
    const std::string rows = RowCounts();
    EXPECT_EQ(Import(program_.file("plan.dwg")), tAutoCADImportFilter::kImportFailed);
    EXPECT_EQ(RowCounts(), rows);
    EXPECT_TRUE(TemporaryFolderEmpty());
    EXPECT_EQ(s.shell.prompter.LastText().find("The drawing '" + program_.file("plan.dwg") + "' could not be imported: "), 0u);
}

// ---- round trip -----------------------------------------------------------------------------------

const char* kPlan =
    "INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey'), (2, 'Roads');"
    "INSERT INTO [Point Style] (PointStyleID, Name, Colour, Symbol, SymbolDiameter, SymbolRotation, DimensionSpace) VALUES"
    " (1, 'Manhole', 255, 'MH', 100, 0, 1);"
    "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation, PointStyleID, LayerID) VALUES"
    " (1, 'A', 1000.123456, 500.654321, 10.5, 1, 1), (2, 'B', 1010.5, 520.25, 11.5, 1, 1), (3, 'C', 1000, 540, 12, 0, 2),"
    " (7, 'F', 1000, 600, 1e308, 0, 1), (8, 'G', 1000, 620, 5, 0, 1), (9, 'H', 1020, 600, 7, 0, 1);"
    "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1, 1, 2, 2, 0), (2, 2, 3, 1, 0);"
    "INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, Easting, Northing, fArcFlag, LayerID, LineStyleID) VALUES"
    " (1, 8, 9, 7, 1e308, 1e308, 1, 1, 0), (2, 8, 9, 7, 1e308, 1e308, 0, 1, 0)";

TEST(DrawingRoundTrip, TheExportedPlanReadsBackIntoAnEmptyProject)
{
    suite_testing::TempDir dir;
    const std::string drawing = dir.file("plan.dxf");
    {
        CADShell from;
        ASSERT_TRUE(from.Start());
        ASSERT_TRUE(from.Open("From", kPlan));
        tAD2Exporter exporter(nullptr, kAD2FormatAsciiDXF, kAD2Version2000, 6, tString());
        ASSERT_TRUE(exporter.Export(tString(drawing.c_str())));
    }
    ResetAD2State();
    CADShell to;
    ASSERT_TRUE(to.Start());
    ASSERT_TRUE(to.Open("To", "INSERT INTO [Point Style] (PointStyleID, Name, Colour, Symbol, SymbolDiameter, SymbolRotation,"
                              " DimensionSpace) VALUES (1, 'Manhole', 255, 'MH', 100, 0, 1)"));
    tAutoCADImportFilter filter;
    tString file(drawing.c_str());
    tFileImportFilterOptions options;
    tFileImportProgress progress;
    ASSERT_EQ(filter.ImportFile(0, file, 0, options, &progress, nullptr, nullptr), kImportDone) << to.shell.prompter.LastText();
    // Every exported point comes back within the six decimal places (the ends of lines and arcs
    // are points of their own), the styled ones with their symbol's diameter.
    const auto points = Sql(to.Database(), "SELECT DISTINCT printf('%.6f %.6f', Easting, Northing) FROM Point ORDER BY 1");
    const std::vector<std::string> want = {"500.654321 1000.123456", "520.250000 1010.500000", "540.000000 1000.000000",
                                           "600.000000 1000.000000", "600.000000 1020.000000", "620.000000 1000.000000"};
    EXPECT_EQ(points, want);
    const auto symbols = Sql(to.Database(), "SELECT printf('%.6f %.6f', P.Easting, P.Northing), S.Symbol, S.SymbolDiameter FROM "
                                            "Point P JOIN [Point Style] S ON S.PointStyleID = P.PointStyleID ORDER BY 1");
    EXPECT_EQ(symbols, (std::vector<std::string>{"500.654321 1000.123456|MH|100.0", "520.250000 1010.500000|MH|100.0"}));
    const auto ends = [&](const std::string& table, const std::string& extra) {
        return Sql(to.Database(), "SELECT printf('%.3f %.3f %.3f %.3f', A.Easting, A.Northing, B.Easting, B.Northing)" + extra +
                                      " FROM " + table + " T JOIN Point A ON A.PointID = T.StartPointID JOIN Point B ON "
                                      "B.PointID = T.EndPointID ORDER BY 1");
    };
    EXPECT_EQ(ends("Line", ""), (std::vector<std::string>{"500.654 1000.123 520.250 1010.500", "520.250 1010.500 540.000 1000.000"}));
    // The arcs come back about their centre, the minor and the major one; the major arc from G to H
    // was drawn counter-clockwise from H and comes back so, the same arc.
    const auto arcs = Sql(to.Database(), "SELECT printf('%.3f %.3f %.3f %.3f %.3f %.3f', A.Easting, A.Northing, B.Easting, "
                                          "B.Northing, T.Easting, T.Northing), T.fArcFlag FROM Arc T JOIN Point A ON "
                                          "A.PointID = T.StartPointID JOIN Point B ON B.PointID = T.EndPointID ORDER BY 2");
    EXPECT_EQ(arcs, (std::vector<std::string>{"620.000 1000.000 600.000 1020.000 600.000 1000.000|-1",
                                              "600.000 1020.000 620.000 1000.000 600.000 1000.000|0"}));
}

// Paper sizes at the project's plot scale: a paper symbol (MH) and text (Paper) grow with the scale,
// ground ones (TREE, Ground) keep their sizes, the text heights of paper sizes are divided by 1.5;
// the paper symbol reads back into a project of the same scale with its diameter.
TEST(DrawingRoundTrip, PaperSizesFollowThePlotScaleThereAndBack)
{
    suite_testing::TempDir dir;
    const std::string drawing = dir.file("paper.dxf");
    {
        CADShell from;
        ASSERT_TRUE(from.Start());
        ASSERT_TRUE(from.Open(
            "From",
            "INSERT INTO [Point Style] (PointStyleID, Name, Colour, Symbol, SymbolDiameter, SymbolRotation, DimensionSpace) VALUES"
            " (1, 'Manhole', 255, 'MH', 100, 0, 1), (2, 'Oak', 255, 'TREE', 100, 0, 2);"
            "INSERT INTO [Text Style] (TextStyleID, Name, Colour, Font, TextHeight, DimensionSpace) VALUES"
            " (1, 'Paper', 0, 'Arial', 2.4, 1), (2, 'Ground', 0, 'Arial', 2.5, 2);"
            "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation, PointStyleID, LayerID) VALUES"
            " (1, 'A', 1000, 500, 10, 1, 0), (2, 'B', 1010, 520, 11, 2, 0);"
            "INSERT INTO Text ([Text ID], TextExpression, Easting, Northing, Orientation, AnchorType, LayerID, TextStyleID) VALUES"
            " (1, 'Paper', 505, 1005, 0, 1, 0, 1), (2, 'Ground', 530, 995, 0, 1, 0, 2)"));
        struct Case {
            double plotScale;  // 0: none set
            const char* expected;
        };
        for (const Case& c : {Case{0, "I 500.000 0.500000\nI 520.000 0.500000\nT Paper 2.400000\nT Ground 2.500000\n"},
                              Case{2500, "I 500.000 1.250000\nI 520.000 0.500000\nT Paper 4.000000\nT Ground 2.500000\n"}}) {
            SCOPED_TRACE(c.plotScale);
            if (c.plotScale > 0) tProjCfg::Put("Plotting", "Scale", c.plotScale);
            tAD2Exporter exporter(nullptr, kAD2FormatAsciiDXF, kAD2Version2000, 6, tString());
            ASSERT_TRUE(exporter.Export(tString(drawing.c_str())));
            EXPECT_EQ(suite_testing::CommandOutput(
                          "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                          "[print('I %.3f %.6f' % (e.dxf.insert.x, e.dxf.xscale)) for e in d.modelspace().query('INSERT')]; "
                          "[print('T %s %.6f' % (e.dxf.text, e.dxf.height)) for e in d.modelspace().query('TEXT')]\" '" +
                          drawing + "' 2>&1"),
                      c.expected);
            // The export's oracle reads the plot scale as the export does.
            EXPECT_EQ(suite_testing::CommandOutput("/usr/bin/python3 " SUITE_SOURCE_DIR "/cad/dwg/tests/export_oracle.py '" + drawing +
                                                   "' '" + from.Database() + "' all 2>&1"),
                      "ok\n");
        }
    }
    ResetAD2State();
    CADShell to;
    ASSERT_TRUE(to.Start());
    ASSERT_TRUE(to.Open("To", "INSERT INTO [Point Style] (PointStyleID, Name, Colour, Symbol, SymbolDiameter, SymbolRotation,"
                              " DimensionSpace) VALUES (1, 'Manhole', 255, 'MH', 100, 0, 1)"));
    tProjCfg::Put("Plotting", "Scale", 2500.0);
    tAutoCADImportFilter filter;
    tString file(drawing.c_str());
    tFileImportFilterOptions options;
    tFileImportProgress progress;
    ASSERT_EQ(filter.ImportFile(0, file, 0, options, &progress, nullptr, nullptr), kImportDone) << to.shell.prompter.LastText();
    EXPECT_EQ(Sql(to.Database(), "SELECT S.Symbol, S.SymbolDiameter, S.DimensionSpace FROM Point P JOIN [Point Style] S ON "
                                 "S.PointStyleID = P.PointStyleID WHERE P.Easting < 501"),
              std::vector<std::string>{"MH|100.0|1"});
}

}  // namespace ad2_import_test
