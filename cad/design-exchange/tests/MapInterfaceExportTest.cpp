// The map interface file: a fixture plan exported whole and by selection, the coordinate system
// record of every projection kind and datum method, units, the text conventions of the file, its
// failures, and the file read back by the map import.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/design-exchange/tVeldranExportFilter.h"
#include "cad/design-exchange/tVeldranFileWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/units/tDisplaySettings.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tFileImport.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/imports/mapfile/tSDRMapDatFileImportFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace map_interface_test {

using cad_test::CADShell;

// Layers Survey and Roads (Roads drawing its points with the Manhole style); a point style of
// symbol MH, 2 mm on paper; a dashed line style 5 mm long and 0.5 mm wide; a text style 2.5 mm
// high in Arial. Points A, B, C, D (D without elevation, a 40-character description), the arc
// ends G and H about F. Line A-B, curve B-C, an arc about F and one about its row's centre, and
// texts of one and of three lines.
const char* kFixture =
    "INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey'), (2, 'Roads');"
    "INSERT INTO [Point Style] (PointStyleID, Name, Colour, Symbol, SymbolDiameter, SymbolRotation, DimensionSpace) VALUES"
    " (1, 'Manhole', 255, 'MH', 2, 0, 1);"
    "INSERT INTO [Line Style] (LineStyleID, Name, Colour, LineType, LineLength, LineWidth, DimensionSpace) VALUES"
    " (1, 'Kerb', 65280, 'DASHED', 5, 0.5, 1);"
    "INSERT INTO [Text Style] (TextStyleID, Name, Colour, Font, TextHeight, DimensionSpace) VALUES (1, 'Labels', 0, 'Arial', 2.5, 1);"
    "UPDATE Layer SET PointStyleID = 1 WHERE LayerID = 2;"
    "INSERT INTO Point (PointID, Name, FeatureCode, Description, Northing, Easting, Elevation, PointStyleID, LayerID) VALUES"
    " (1, 'A', 'MH', 'Manhole', 1000, 500, 10, 1, 1), (2, 'B', 'KB', '', 1010, 520, 11.5, 0, 2),"
    " (3, 'C', 'KB', '', 1000, 540, 12, 0, 1),"
    " (4, 'D', '', 'A description of forty characters, long.', 990, 500, 1e308, 0, 1),"
    " (7, 'F', '', '', 1000, 600, 1e308, 0, 1), (8, 'G', '', '', 1000, 620, 5, 0, 1), (9, 'H', '', '', 1020, 600, 7, 0, 1);"
    "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1, 1, 2, 2, 1);"
    "INSERT INTO Curve ([Curve ID], StartPointID, EndPointID, StartBearing, EndBearing, Billow, LayerID, LineStyleID) VALUES"
    " (1, 2, 3, 0.2, -0.2, 0.4, 1, 1);"
    "INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, Easting, Northing, fArcFlag, LayerID, LineStyleID) VALUES"
    " (1, 8, 9, 7, 1e308, 1e308, 1, 1, 1), (2, 8, 9, 0, 600, 1000, 0, 2, 0);"
    "INSERT INTO Text ([Text ID], TextExpression, Easting, Northing, Orientation, AnchorType, LayerID, TextStyleID) VALUES"
    " (1, 'Manhole 12', 505, 1005, 0, 5, 1, 1), (2, 'one' || char(10) || 'two' || char(10) || 'three', 530, 995, 1e308, 9, 2, 0)";

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MapInterfaceExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        tVeldranFileWriter::ResetGeneratedNames();
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Plan", kFixture));
        // The project shows latitudes and longitudes to the whole second, as the interface file the
        // map import's tests read was written.
        tDisplaySettings* display = tDisplaySettings::Global();
        ASSERT_NE(display, nullptr);
        display->LatLongFormat(afDMS);
        display->LatLongOptions().decimalPlaces = 4;
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    }
    std::string Out(const std::string& name) { return s.shell.dir.file(name); }

    CADShell s;
};

// The lines of a file, each checked to end in CR LF.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        EXPECT_NE(end, std::string::npos) << "the file ends without a line end";
        if (end == std::string::npos) break;
        EXPECT_TRUE(end > at && text[end - 1] == '\r') << "line " << lines.size() + 1 << " ends without CR LF";
        lines.push_back(text.substr(at, end > at && text[end - 1] == '\r' ? end - 1 - at : end - at));
        at = end + 1;
    }
    return lines;
}

// The line that begins with a label, without the label; empty with found false when none does.
std::string Value(const std::vector<std::string>& lines, const std::string& label, bool* found = nullptr)
{
    for (const std::string& line : lines)
        if (line.rfind(label, 0) == 0) {
            if (found) *found = true;
            return line.substr(label.size());
        }
    if (found) *found = false;
    return std::string();
}

std::string Join(const std::vector<std::string>& lines, std::size_t from, std::size_t to)
{
    std::string out;
    for (std::size_t i = from; i < to && i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
}

// Every record of the fixture after the coordinate system record: points with their own or their
// layer's symbol (2 mm on paper), an empty elevation and a description cut to 32 characters; the
// line and curve with the line type; an arc about its centre point and one about its row's
// centre, which is written first as a point of a generated name; a text with its style and one
// of three lines without. G lies east of F and H north of it: the first arc, flagged the short
// way round, turns anti-clockwise from G to H (a quarter circle), the second, the long way,
// clockwise.
const char* kRecords =
    "SYMBOL TABLE\nSYMBOL NAME     1, MH\nEND\nLINETYPE TABLE\nLINETYPE NAME   1, DASHED\nEND\n"
    "POINTREC\nNAME            A\nCOORDS (XYZ)    500.0000, 1000.0000, 10.0000\nSYMBOL          1, 2.0000, Paper, 253, 1.5708\n"
    "CODE            MH\nDESCRIPTION     Manhole\nLAYER           Survey\nEND\n"
    "POINTREC\nNAME            B\nCOORDS (XYZ)    520.0000, 1010.0000, 11.5000\nSYMBOL          1, 2.0000, Paper, 253, 1.5708\n"
    "CODE            KB\nDESCRIPTION     \nLAYER           Roads\nEND\n"
    "POINTREC\nNAME            C\nCOORDS (XYZ)    540.0000, 1000.0000, 12.0000\nSYMBOL          \n"
    "CODE            KB\nDESCRIPTION     \nLAYER           Survey\nEND\n"
    "POINTREC\nNAME            D\nCOORDS (XYZ)    500.0000, 990.0000, \nSYMBOL          \n"
    "CODE            \nDESCRIPTION     A description of forty character\nLAYER           Survey\nEND\n"
    "POINTREC\nNAME            F\nCOORDS (XYZ)    600.0000, 1000.0000, \nSYMBOL          \nCODE            \n"
    "DESCRIPTION     \nLAYER           Survey\nEND\n"
    "POINTREC\nNAME            G\nCOORDS (XYZ)    620.0000, 1000.0000, 5.0000\nSYMBOL          \nCODE            \n"
    "DESCRIPTION     \nLAYER           Survey\nEND\n"
    "POINTREC\nNAME            H\nCOORDS (XYZ)    600.0000, 1020.0000, 7.0000\nSYMBOL          \nCODE            \n"
    "DESCRIPTION     \nLAYER           Survey\nEND\n"
    "LINEREC\nFROM - TO       A, B\nLINETYPE        1, 5.0000, Paper, 0.5000, Paper, 65278\nLAYER           Roads\nEND\n"
    "CURVEREC\nFROM - TO       B, C\nTANGENT IN      Straight Tan, Tan pt coords (X,Y) =519.9965, 1009.0000\n"
    "TANGENT OUT     Straight Tan, Tan pt coords (X,Y) =539.9965, 1001.0000\nBILLOW          0.400000\n"
    "LINETYPE        1, 5.0000, Paper, 0.5000, Paper, 65278\nLAYER           Survey\nEND\n"
    "ARCREC\nFROM - TO       G, H\nCENT/RAD/DIR    F, 20.0000, Anti-clockwise\n"
    "LINETYPE        1, 5.0000, Paper, 0.5000, Paper, 65278\nLAYER           Survey\nEND\n"
    "POINTREC\nNAME            =-1\nCOORDS (XYZ)    600.0000, 1000.0000, \nEND\n"
    "ARCREC\nFROM - TO       G, H\nCENT/RAD/DIR    =-1, 20.0000, Clockwise\nLINETYPE        \nLAYER           Roads\nEND\n"
    "TEXTREC\nCOORDS (X,Y)    505.0000, 1005.0000\nPARAMETERS      2.5000, Paper, 0, 1, 5, Left just., No word wrap, \n"
    "ROTATION        0.000000\nLAYER           Survey\nTEXT            Manhole 12\nEND\n"
    "TEXTREC\nCOORDS (X,Y)    530.0000, 995.0000\nPARAMETERS      \nROTATION        1.570796\nLAYER           Roads\n"
    "TEXT            one\nTEXT CONT       two\nTEXT CONT       three\nEND\n";

TEST_F(MapInterfaceExport, ThePlanWholeWithItsHeaderAndCoordinateSystem)
{
    tVeldranFileWriter writer(tString(Out("all.dat")), 0, tString(), tString("1.0"));
    EXPECT_EQ(writer.ProgressTotal(), 7 + 1 + 1 + 2 + 2);
    ASSERT_EQ(writer.Export(), 1) << s.shell.prompter.LastText();
    EXPECT_TRUE(s.shell.prompter.Prompts().empty()) << s.shell.prompter.LastText();
    const std::vector<std::string> lines = Lines(Read(Out("all.dat")));
    ASSERT_GT(lines.size(), 11u);
    // The project's title, its unit and its Transverse Mercator system (latitudes as the map
    // product's code page holds them).
    EXPECT_EQ(Join(lines, 0, 11), "VELDRAN INTERFACE FILE VERSION 1.0\nDETAILS         Plan\nUNITS           Metres\n"
                                  "PROJECTION REC\nPROJECTION      Transverse Mercator\n"
                                  "PROJ. PARAMS    0\xF8" "00'00\"N, 9\xF8" "00'00\"E, 500000.000000, 0.000000, 0.999600\n"
                                  "SHIFT GRID      \nELLIPSOID       6378137.000000, 298.2572235630\n"
                                  "LOCAL SITE      , , , 1.00000000, 0.000000, 0.000000\n"
                                  "DATUM TRANS     Three Parameter, 0.000000, 0.000000, 0.000000\nEND\n");
    EXPECT_EQ(Join(lines, 11, lines.size()), kRecords);
    EXPECT_FALSE(std::filesystem::exists(Out("all.dat.writing")));
    // The map import's tests read this very file back.
    EXPECT_EQ(Read(Out("all.dat")), Read(SUITE_SOURCE_DIR "/survey/imports/tests/data/map_export.dat"));
}

TEST_F(MapInterfaceExport, EveryProjectionKindHasItsNameAndItsParameters)
{
    const struct {
        int kind;
        const char* name;
        int items;  // 0: no parameter line
    } kinds[] = {
        {1, "Albers Equal Area Conic", 6}, {2, "Cassini", 5}, {3, "Krovak", 1}, {4, "One Parallel Lambert", 5},
        {5, "Two Parallel Lambert", 6}, {6, "Mercator", 5}, {7, "New Zealand Map Grid", 0},
        {8, "Oblique Conformal Cylindrical", 5}, {9, "Oblique Mercator Azimuth", 7}, {10, "Oblique Mercator Convergence", 7},
        {11, "Oblique Mercator Two Points", 9}, {12, "Oblique Stereographic", 5}, {13, "Plane", 8}, {14, "UPS North", 0},
        {15, "UPS South", 0}, {16, "RD Stereographic", 5}, {17, "Rectified Oblique Mercator Two Points", 9},
        {18, "Rectified Skew Orthomorphic Azimuth", 7}, {19, "Rectified Skew Orthomorphic Convergence", 7},
        {20, "Site calibration projection", 0}, {21, "Transverse Mercator", 5}, {22, "United Kingdom National Grid", 2},
        {23, "Denmark", 1}, {24, "Hungarian EOV", 0}, {25, "Stereographic Double", 5}, {26, "Projection Grid", 1},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string path = Out("kind" + std::to_string(k.kind) + ".dat");
        tVeldranFileWriter writer(tString(path), 0, tString(), tString("1.0"));
        writer.Parameters().ProjectionID(k.kind);
        writer.Parameters().ProjectionDenmarkType(3);
        ASSERT_EQ(writer.Export(), 1) << s.shell.prompter.LastText();
        const std::vector<std::string> lines = Lines(Read(path));
        EXPECT_EQ(Value(lines, "PROJECTION      "), k.name);
        bool found = false;
        const std::string parameters = Value(lines, "PROJ. PARAMS    ", &found);
        EXPECT_EQ(found, k.items > 0);
        if (found) {
            int items = 1;
            for (std::size_t at = parameters.find(", "); at != std::string::npos; at = parameters.find(", ", at + 2)) ++items;
            EXPECT_EQ(items, k.items) << parameters;
        }
        if (k.kind == 23) EXPECT_EQ(parameters, "Bornholm");
        Value(lines, "ELLIPSOID       ", &found);
        EXPECT_EQ(found, k.kind != 7);
    }
    EXPECT_TRUE(s.shell.prompter.Prompts().empty()) << s.shell.prompter.LastText();

    // No projection, or one the map product does not know: the user is told and no file is left.
    for (const int kind : {0, 27}) {
        SCOPED_TRACE(kind);
        const std::size_t before = s.shell.prompter.Prompts().size();
        const std::string path = Out("refused" + std::to_string(kind) + ".dat");
        tVeldranFileWriter writer(tString(path), 0, tString(), tString("1.0"));
        writer.Parameters().ProjectionID(kind);
        EXPECT_EQ(writer.Export(), 0);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".writing"));
        ASSERT_EQ(s.shell.prompter.Prompts().size(), before + 2);
        EXPECT_EQ(std::string(s.shell.prompter.Prompts()[before].text.GetString()),
                  kind == 0 ? "The project has no projection: the map interface file needs one."
                            : "The projection of the project is not one the map product knows.");
        EXPECT_NE(s.shell.prompter.LastText().find("the coordinate system of the project cannot be described"),
                  std::string::npos)
            << s.shell.prompter.LastText();
    }
}

TEST_F(MapInterfaceExport, DatumMethodsAndUnits)
{
    const auto datum = [this](int method, const char* file) {
        tVeldranFileWriter writer(tString(Out(file)), 0, tString(), tString("1.0"));
        tTolvarGeoParameters& p = writer.Parameters();
        p.DatumMethodID(static_cast<tTolvarGeoParameters::tDatumMethodID>(method));
        p.DatumName(tString("NTv2 grid"));
        p.DatumTranslationX(100);
        p.DatumTranslationY(-50);
        p.DatumTranslationZ(20);
        p.DatumRotationX(0);
        p.DatumRotationY(0);
        p.DatumRotationZ(0);
        p.DatumScaleFactor(1.000001);
        EXPECT_EQ(writer.Export(), 1) << s.shell.prompter.LastText();
        return Value(Lines(Read(Out(file))), "DATUM TRANS     ");
    };
    EXPECT_EQ(datum(1, "grid.dat"), "Datum Grid, NTv2 grid");
    // The translations of the other direction: negated.
    EXPECT_EQ(datum(2, "three.dat"), "Three Parameter, -100.000000, 50.000000, -20.000000");
    EXPECT_EQ(datum(3, "regression.dat"), ", Multiple Regression");
    EXPECT_EQ(datum(5, "none.dat"), "None");
    const std::string seven = datum(4, "seven.dat");
    EXPECT_EQ(seven.rfind("Seven Parameter, ", 0), 0u) << seven;
    // The other direction's translations and scale (in parts per million).
    EXPECT_NE(seven.find(", -99.999900, 49.999950, -19.999980, -0.999999"), std::string::npos) << seven;

    // Display unit 2 (inches) gives a file in international feet, paper sizes in inches; unit 9
    // a file in metres.
    for (const int unit : {2, 9}) {
        SCOPED_TRACE(unit);
        const tLengthUnits before = tDisplaySettings::Global()->CoordinateUnits();
        tDisplaySettings::Global()->CoordinateUnits(static_cast<tLengthUnits>(unit));
        const std::string path = Out("units" + std::to_string(unit) + ".dat");
        {
            tVeldranFileWriter writer(tString(path), 0, tString(), tString("1.0"));
            EXPECT_EQ(writer.Export(), 1);
        }
        tDisplaySettings::Global()->CoordinateUnits(before);
        const std::vector<std::string> lines = Lines(Read(path));
        EXPECT_EQ(Value(lines, "UNITS           "), unit == 2 ? "Feet" : "Metres");
        EXPECT_EQ(Value(lines, "COORDS (XYZ)    "), unit == 2 ? "1640.4199, 3280.8399, 32.8084" : "500.0000, 1000.0000, 10.0000");
        EXPECT_EQ(Value(lines, "SYMBOL          "), unit == 2 ? "1, 0.0787, Paper, 253, 1.5708" : "1, 2.0000, Paper, 253, 1.5708");
        // The false easting, the third item.
        const std::string parameters = Value(lines, "PROJ. PARAMS    ");
        std::size_t third = parameters.find(", ");
        third = parameters.find(", ", third + 2);
        ASSERT_NE(third, std::string::npos) << parameters;
        EXPECT_NEAR(std::atof(parameters.c_str() + third + 2), unit == 2 ? 500000 / 0.3048 : 500000.0, 1e-5) << parameters;
    }
}

TEST_F(MapInterfaceExport, ASelectionWritesThePointsItsItemsNeedOnce)
{
    tSelectionSet set;
    set.Add(0, tRecordHandle(static_cast<tTableType>(25), 1));
    set.Add(0, tRecordHandle(static_cast<tTableType>(27), 2));
    set.Add(0, tRecordHandle(static_cast<tTableType>(15), 2));
    tCADSubSystem::TheClient()->TheSelectionSet(set, 0);
    {
        tVeldranFileWriter writer(tString(Out("some.dat")), 1, tString(), tString("1.0"));
        EXPECT_EQ(writer.ProgressTotal(), 3);
        ASSERT_EQ(writer.Export(), 1) << s.shell.prompter.LastText();
    }
    std::vector<std::string> kinds;
    std::vector<std::string> lines = Lines(Read(Out("some.dat")));
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "POINTREC") kinds.push_back("point " + lines[i + 1].substr(16));
        else if (lines[i].size() > 3 && lines[i].compare(lines[i].size() - 3, 3, "REC") == 0 && lines[i] != "PROJECTION REC")
            kinds.push_back(lines[i]);
    // B is selected; A is written for the line; the arc's centre is a generated point; G and H
    // for the arc.
    EXPECT_EQ(kinds, (std::vector<std::string>{"point B", "point A", "LINEREC", "point G", "point H", "point =-1", "ARCREC"}));

    // The generated names count on in a later export.
    {
        tVeldranFileWriter writer(tString(Out("again.dat")), 1, tString(), tString("1.0"));
        ASSERT_EQ(writer.Export(), 1);
    }
    EXPECT_EQ(Value(Lines(Read(Out("again.dat"))), "CENT/RAD/DIR    "), "=-2, 20.0000, Clockwise");

    // An empty selection: the header, the coordinate system and both tables, no records.
    tSelectionSet none;
    tCADSubSystem::TheClient()->TheSelectionSet(none, 0);
    {
        tVeldranFileWriter writer(tString(Out("none.dat")), 1, tString(), tString("1.0"));
        EXPECT_EQ(writer.ProgressTotal(), 0);
        ASSERT_EQ(writer.Export(), 1);
    }
    lines = Lines(Read(Out("none.dat")));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(Join(lines, lines.size() - 6, lines.size()),
              "SYMBOL TABLE\nSYMBOL NAME     1, MH\nEND\nLINETYPE TABLE\nLINETYPE NAME   1, DASHED\nEND\n");
}

TEST_F(MapInterfaceExport, AFailedRunKeepsTheEarlierFileAndANewFileThatCannotBeMadeIsAFailure)
{
    // A selected line to a point that is not there.
    cad_test::Sql(s.Database(), "SELECT 1");
    {
        auto c = ado::Connection::Create();
        c->Open(s.Database());
        c->Execute("INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (2, 1, 99, 1, 0)");
        c->Close();
    }
    const std::string path = Out("kept.dat");
    std::ofstream(path, std::ios::binary) << "the earlier file\r\n";
    tSelectionSet set;
    set.Add(0, tRecordHandle(static_cast<tTableType>(25), 2));
    tCADSubSystem::TheClient()->TheSelectionSet(set, 0);
    {
        tVeldranFileWriter writer(tString(path), 1, tString(), tString("1.0"));
        EXPECT_EQ(writer.Export(), 0);
    }
    EXPECT_EQ(Read(path), "the earlier file\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".writing"));
    EXPECT_EQ(s.shell.prompter.LastText(), "The map interface file could not be written: a selected line ends at a point that "
                                           "cannot be found.\nNothing was written; an earlier file of that name is as it was.");

    const std::string nowhere = Out("no such folder/plan.dat");
    tVeldranFileWriter writer(tString(nowhere), 0, tString(), tString("1.0"));
    EXPECT_EQ(writer.Export(), 0);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_EQ(s.shell.prompter.Count(
                  "The map interface file could not be created. Check the folder and that the file is not open elsewhere."),
              1);
}

TEST_F(MapInterfaceExport, TheFilterIsTheCADExportRowAndExportsTheSelectionWhenAsked)
{
    auto filter = tCADSeams::Current().exportRow[1]();
    ASSERT_NE(filter, nullptr);
    auto* exporter = dynamic_cast<tFileExportFilter*>(filter.get());
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(std::string(exporter->FilterName(0).GetString()), "Map Interface File");
    EXPECT_EQ(exporter->FilterCategory(), 1);
    EXPECT_EQ(exporter->UsesRecordChoice(0), 1);
    tSelectionSet set;
    set.Add(0, tRecordHandle(static_cast<tTableType>(27), 3));
    tCADSubSystem::TheClient()->TheSelectionSet(set, 0);
    tExportOptions options;
    options.m_nSelectedOnly = 1;
    ASSERT_EQ(exporter->ExportFile(0, tString(Out("filter.dat")), &options), 1);
    std::vector<std::string> names;
    for (const std::string& line : Lines(Read(Out("filter.dat"))))
        if (line.rfind("NAME            ", 0) == 0) names.push_back(line.substr(16));
    EXPECT_EQ(names, (std::vector<std::string>{"C"}));
}

// A symbol keeps its direction through the map import and the map export: the file's rotation
// (counter-clockwise from the easting axis, the direction of the symbol's top) is held by the
// style as the turn clockwise from north, and written back as it came. The drawing export turns
// the block by minus that turn.
TEST_F(MapInterfaceExport, SymbolRotationSurvivesTheMapImportAndExport)
{
    const char* const rotations[] = {"0.5236", "1.5708", "4.0000", "6.2000"};
    std::string map = "VELDRAN INTERFACE FILE VERSION 1.0\nUNITS           Metres\nSYMBOL TABLE\n"
                      "SYMBOL NAME     1, MH\nEND\n";
    for (int i = 0; i < 4; ++i)
        map += std::string("POINTREC\nNAME            R") + std::to_string(i) + "\nCOORDS (XYZ)    " +
               std::to_string(700 + 10 * i) + ".0000, 1100.0000, 1.0000\nSYMBOL          1, 2.0000, Paper, 253, " +
               rotations[i] + "\nEND\n";
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    const std::string in = Out("rotated.dat");
    std::ofstream(in, std::ios::binary) << map;
    tSDRMapDatFileImportFilter import;
    tString path(in.c_str());
    tFileImportFilterOptions options;
    tFileImportProgress progress;
    tImportReporter reporter;
    tSelectionSet imported;
    ASSERT_EQ(import.ImportFile(0, path, 0, options, &progress, &reporter, &imported), 0);
    // The styles hold pi/2 minus the file's rotation, in one turn.
    tPointStyleLib* styles = tDesktop::ThePointStyleLib();
    ASSERT_NE(styles, nullptr);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rotations[i]);
        const std::string id = cad_test::Sql(s.Database(), "SELECT PointStyleID FROM Point WHERE Name = 'R" + std::to_string(i) + "'").at(0);
        const std::unique_ptr<tEntityStyle> style = styles->Style(std::stoi(id));
        auto* point = dynamic_cast<tPointStyle*>(style.get());
        ASSERT_NE(point, nullptr);
        double want = 1.5707963267948966 - std::stod(rotations[i]);
        if (want < 0) want += 2 * 3.141592653589793;
        EXPECT_NEAR(point->rotation, want, 1e-9);
    }
    ASSERT_EQ(tVeldranFileWriter(tString(Out("again.dat")), 0, tString(), tString("1.0")).Export(), 1);
    const std::vector<std::string> lines = Lines(Read(Out("again.dat")));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rotations[i]);
        const auto at = std::find(lines.begin(), lines.end(), "NAME            R" + std::to_string(i));
        ASSERT_NE(at, lines.end());
        const auto symbol = std::find_if(at, lines.end(), [](const std::string& l) { return l.rfind("SYMBOL ", 0) == 0; });
        ASSERT_NE(symbol, lines.end());
        // The symbol's number and colour are the export's own; its rotation is the file's.
        EXPECT_EQ(symbol->substr(symbol->rfind(", ") + 2), rotations[i]) << *symbol;
    }
}

// The map product's code page and line length: "é" is 0x82, and a longer line is cut after 1023
// bytes.
TEST(MapInterfaceLines, CodePageLengthAndLineEnds)
{
    const std::string path = std::filesystem::temp_directory_path() / ("oem-" + std::to_string(::getpid()) + ".dat");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(tVeldranFileWriter::WriteOemLine(file, "caf\xC3\xA9"));
    EXPECT_TRUE(tVeldranFileWriter::WriteOemLine(file, std::string(1500, 'x').c_str()));
    std::fclose(file);
    EXPECT_EQ(Read(path), "caf\x82\r\n" + std::string(1023, 'x') + "\r\n");
    std::remove(path.c_str());

    std::vector<tString> lines;
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}}, {"one", {"one"}}, {"one\ntwo\n", {"one", "two", ""}}, {"a\r\nb", {"a\r", "b"}},
    };
    for (const auto& c : cases) {
        tVeldranFileWriter::SplitTextLines(tString(c.text), lines);
        std::vector<std::string> got;
        for (const tString& l : lines) got.emplace_back(l.GetString());
        EXPECT_EQ(got, c.lines) << c.text;
    }
    EXPECT_STREQ(tVeldranFileWriter::DimensionSpaceName(1), "Paper");
    EXPECT_STREQ(tVeldranFileWriter::DimensionSpaceName(2), "Grnd");
    EXPECT_STREQ(tVeldranFileWriter::DimensionSpaceName(0), "Undefined");
}

}  // namespace map_interface_test
