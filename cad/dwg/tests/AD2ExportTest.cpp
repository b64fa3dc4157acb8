// The plan export: a fixture project written in three versions and formats and checked by an
// independent script with ezdxf against the project's own tables (and by ogrinfo), selections,
// the export filter's settings, names and prototype handling, and its row in the CAD subsystem.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/dwg/tAD2Exporter.h"
#include "cad/dwg/tAD2Versions.h"
#include "cad/dwg/tAutoCADExportFilter.h"
#include "framework/app/tProgressBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tSecondaryTransformer.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include "platform/win/WaitCursor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace ad2_export_test {

using cad_test::CADShell;

std::string RunTool(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// Layers Survey and Roads; a point style drawing symbol MH at diameter 100, a dashed line style,
// a text style of height 2.5. Points A, B, C with elevations (A at elevation 0), D and E without,
// one without coordinates, and the arcs' centre and ends. Lines A-B and B to a missing point.
// Curves A-B, B-C (one run), D-E, and one to the point without coordinates. Arcs about F: minor
// and major between G and H, one about the row's centre, one with a missing end. Texts with
// placements 5, 9 and 42.
const char* kFixture =
    "INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey'), (2, 'Roads');"
    "INSERT INTO [Point Style] (PointStyleID, Name, Colour, Symbol, SymbolDiameter, SymbolRotation) VALUES"
    " (1, 'Manhole', 255, 'MH', 100, 0.5);"
    "INSERT INTO [Line Style] (LineStyleID, Name, Colour, LineType) VALUES (1, 'Kerb', 65280, 'DASHED');"
    "INSERT INTO [Text Style] (TextStyleID, Name, Colour, Font, TextHeight) VALUES (1, 'Labels', 0, 'Arial', 2.5);"
    "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation, PointStyleID, LayerID) VALUES"
    " (1, 'A', 1000, 500, 0, 1, 1), (2, 'B', 1010, 520, 11.5, 1, 1), (3, 'C', 1000, 540, 12, 0, 2),"
    " (4, 'D', 990, 500, 1e308, 0, 1), (5, 'E', 980, 520, 1e308, 1, 2), (6, 'X', 1e308, 1e308, 1e308, 0, 1),"
    " (7, 'F', 1000, 600, 1e308, 0, 1), (8, 'G', 1000, 620, 5, 0, 1), (9, 'H', 1020, 600, 7, 0, 1);"
    "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1, 1, 2, 2, 1), (2, 2, 99, 1, 0);"
    "INSERT INTO Curve ([Curve ID], StartPointID, EndPointID, StartBearing, EndBearing, Billow, LayerID, LineStyleID) VALUES"
    " (1, 1, 2, 0.2, 1.2, 0.4, 1, 1), (2, 2, 3, 2.0, 2.5, 1e308, 1, 1), (3, 4, 5, 1.0, 2.0, 0.25, 2, 0),"
    " (4, 5, 6, 1.0, 1.0, 0.3, 2, 0);"
    "INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, Easting, Northing, fArcFlag, LayerID, LineStyleID) VALUES"
    " (1, 8, 9, 7, 1e308, 1e308, 1, 1, 1), (2, 8, 9, 7, 1e308, 1e308, 0, 1, 0), (3, 8, 9, 0, 600, 1000, 1, 2, 0),"
    " (4, 8, 98, 7, 1e308, 1e308, 1, 1, 0);"
    "INSERT INTO Text ([Text ID], TextExpression, Easting, Northing, Orientation, AnchorType, LayerID, TextStyleID) VALUES"
    " (1, 'Manhole 12', 505, 1005, 0.3, 5, 1, 1), (2, 'Kerb line', 530, 995, 1e308, 9, 2, 0), (3, 'Other', 540, 990, 0, 42, 1, 1);"
    // Annotations of a point (its name through a field code), of a line and of an arc, with the
    // placements 5, 2 and one outside the table.
    "INSERT INTO [Point Annotation] ([Point Annotation ID], [Point ID], TextExpression, LocationType, Easting, Northing,"
    " Orientation, fAnnotationFlag, LayerID, TextStyleID) VALUES (1, 2, 'Pt [Name]', 5, 521, 1011, 0, 0, 1, 1);"
    "INSERT INTO [Line Annotation] ([Line Annotation ID], [Line ID], TextExpression, LocationType, Easting, Northing,"
    " Orientation, fAnnotationFlag, LayerID, TextStyleID) VALUES (1, 1, 'kerb', 2, 510, 1004, 1e308, 0, 2, 0);"
    "INSERT INTO [Arc Annotation] ([Arc Annotation ID], [Arc ID], TextExpression, LocationType, Easting, Northing,"
    " Orientation, fAnnotationFlag, LayerID, TextStyleID) VALUES (1, 1, 'arc', 12, 610, 1010, 0, 0, 1, 1)";

std::string Oracle(const std::string& drawing, const std::string& database, const std::string& records)
{
    return RunTool("/usr/bin/python3 " SUITE_SOURCE_DIR "/cad/dwg/tests/export_oracle.py '" + drawing + "' '" + database + "' " +
                   records);
}

class DrawingExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Plan", kFixture));
    }
    tSelectionSet Selection(std::initializer_list<std::pair<int, long>> records)
    {
        tSelectionSet set;
        for (const auto& [type, id] : records) set.Add(0, tRecordHandle(static_cast<tTableType>(type), id));
        return set;
    }
    std::string Out(const std::string& name) { return s.shell.dir.file(name); }

    CADShell s;
};

TEST_F(DrawingExport, VersionsAndFormatsHoldThePlanAsItsTablesSay)
{
    const struct {
        std::int32_t version, format;
        const char* file;
        const char* acadver;
    } cases[] = {
        {kAD2Version2000, kAD2FormatAsciiDXF, "r2000.dxf", "AC1015"},
        {kAD2Version12, kAD2FormatAsciiDXF, "r12.dxf", "AC1009"},
        {kAD2Version13, kAD2FormatBinaryDXF, "r13.dxf", "AC1012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        tAD2Exporter exporter(nullptr, c.format, c.version, 6, tString());
        ASSERT_TRUE(exporter.ToolkitStarted());
        ASSERT_TRUE(exporter.Export(tString(Out(c.file))));
        EXPECT_STREQ(c.acadver, dwg::DrawingVersionText(tAD2Exchange::CurrentDrawing()));
        EXPECT_EQ("ok\n", Oracle(Out(c.file), s.Database(), "all"));
    }
    EXPECT_TRUE(s.shell.prompter.Prompts().empty()) << s.shell.prompter.LastText();
    // GDAL reads the same geometry: 8 inserted points, 1 line, 2 curves, 3 arcs, 3 texts and 3
    // annotations.
    const std::string info = RunTool("ogrinfo -ro -al -q '" + Out("r2000.dxf") + "'");
    EXPECT_EQ(std::string::npos, info.find("ERROR")) << info;
    std::size_t features = 0;
    for (std::size_t at = info.find("OGRFeature("); at != std::string::npos; at = info.find("OGRFeature(", at + 1)) ++features;
    EXPECT_EQ(20u, features) << info;
    EXPECT_NE(std::string::npos, info.find("Text (String) = Pt B")) << info;
    EXPECT_NE(std::string::npos, info.find("LINESTRING Z (500 1000 1E-06,520 1010 11.5)")) << info;
    EXPECT_NE(std::string::npos, info.find("POINT Z (500 990 0)")) << info;
    EXPECT_NE(std::string::npos, info.find("Text (String) = Manhole 12")) << info;
}

// With another coordinate system chosen for the export, the drawing is in that system.
TEST_F(DrawingExport, AnActiveSecondarySystemIsTheDrawingsSystem)
{
    KodrinClient* client = tCADSubSystem::TheClient();
    ASSERT_NE(client, nullptr);
    tTolvarGeoParameters p = client->TheProjection()->GeoParameters();
    p.ProjectionFalseEasting(p.ProjectionFalseEasting() + 1000);
    p.ProjectionFalseNorthing(p.ProjectionFalseNorthing() - 2000);
    tTolvarWorldTransformer other;
    ASSERT_EQ(1, other.Create(p));
    client->SetPendingSecondaryTransformer(new tSecondaryTransformer(&other, 0));
    client->EnableSecondaryTransformer(1);
    tSelectionSet set = Selection({{27, 1}});
    {
        tAD2Exporter exporter(&set, kAD2FormatAsciiDXF, kAD2Version2000, 6, tString());
        ASSERT_TRUE(exporter.Export(tString(Out("secondary.dxf"))));
    }
    client->ClearSecondaryTransformer();
    const std::string at = RunTool("/usr/bin/python3 -c \"import ezdxf, sys; e = ezdxf.readfile(sys.argv[1]).modelspace()"
                                   ".query('INSERT')[0]; print('%.3f %.3f' % (e.dxf.insert[0], e.dxf.insert[1]))\" '" +
                                   Out("secondary.dxf") + "'");
    EXPECT_EQ(at, "1500.000 -1000.000\n");
}

// The drawing says which unit its values are in ($INSUNITS), the project's coordinate unit: a
// feet project's drawing reads as feet, its values in feet; release 12 has no such variable.
TEST_F(DrawingExport, TheDrawingDeclaresTheProjectsCoordinateUnit)
{
    const struct {
        tLengthUnits units;
        int version;
        const char* declared;  // $INSUNITS as ezdxf reads it, or "none"
        double toUnits;
    } cases[] = {
        {luMeters, kAD2Version2000, "6", 1.0},
        {luInternationalFeet, kAD2Version2000, "2", 1 / 0.3048},
        {luUSSurveyFeet, kAD2Version13, "21", 3937.0 / 1200.0},
        {luInternationalFeet, kAD2Version12, "none", 1 / 0.3048},
    };
    tDisplaySettings* global = tDisplaySettings::Global();
    ASSERT_NE(global, nullptr);
    const tLengthUnits before = global->CoordinateUnits();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        global->CoordinateUnits(c.units);
        tSelectionSet set = Selection({{27, 2}});
        const std::string file = Out("units" + std::to_string(static_cast<int>(c.units)) + "-" + std::to_string(c.version) + ".dxf");
        {
            tAD2Exporter exporter(&set, kAD2FormatAsciiDXF, c.version, 6, tString());
            ASSERT_TRUE(exporter.Export(tString(file)));
        }
        const std::string read = RunTool(
            "/usr/bin/python3 -c \"import ezdxf, sys; d = ezdxf.readfile(sys.argv[1]); "
            "print(d.header['\\$INSUNITS'] if d.dxfversion > 'AC1009' and '\\$INSUNITS' in open(sys.argv[1]).read() else 'none'); "
            "e = d.modelspace().query('INSERT')[0]; print('%.3f %.3f' % (e.dxf.insert[0], e.dxf.insert[1]))\" '" + file + "'");
        char at[64];
        std::snprintf(at, sizeof at, "%.3f %.3f\n", 520 * c.toUnits, 1010 * c.toUnits);
        EXPECT_EQ(read, std::string(c.declared) + "\n" + at);
    }
    global->CoordinateUnits(before);
}

// In a system that increases to the west the plan is mirrored, and an arc with it: the minor arc
// about F from G (east of F) to H (north of F) runs from H to the mirrored G.
TEST_F(DrawingExport, AnArcIsMirroredWithItsCentreInASystemIncreasingWest)
{
    KodrinClient* client = tCADSubSystem::TheClient();
    ASSERT_NE(client, nullptr);
    tTolvarGeoParameters p = client->TheProjection()->GeoParameters();
    tTolvarAziParameters azi = p.AziParameters();
    azi.IncreasesWest(1);
    p.AziParameters(azi);
    tTolvarWorldTransformer other;
    ASSERT_EQ(1, other.Create(p));
    client->SetPendingSecondaryTransformer(new tSecondaryTransformer(&other, 0));
    client->EnableSecondaryTransformer(1);
    tSelectionSet set = Selection({{15, 1}, {27, 8}, {27, 9}});
    {
        tAD2Exporter exporter(&set, kAD2FormatAsciiDXF, kAD2Version2000, 6, tString());
        ASSERT_TRUE(exporter.Export(tString(Out("west.dxf"))));
    }
    client->ClearSecondaryTransformer();
    const std::string at = RunTool(
        "/usr/bin/python3 -c \"import ezdxf, sys; m = ezdxf.readfile(sys.argv[1]).modelspace(); a = m.query('ARC')[0];"
        " print('%.3f %.3f %.3f %.3f %.3f' % (a.dxf.center[0], a.dxf.center[1], a.dxf.radius, a.dxf.start_angle, a.dxf.end_angle));"
        " print(' '.join('%.3f,%.3f' % (e.dxf.insert[0], e.dxf.insert[1]) for e in m.query('INSERT')))\" '" +
        Out("west.dxf") + "'");
    EXPECT_EQ(at, "-600.000 1000.000 20.000 90.000 180.000\n-620.000,1000.000 -600.000,1020.000\n");
}

TEST_F(DrawingExport, OnlyTheSelectionIsWrittenAndAnEmptyOneLeavesHeaderAndBlocks)
{
    // The curve of the selection ends its run at B: a polyline of one curve.
    tSelectionSet set = Selection({{27, 2}, {25, 1}, {20, 2}, {15, 2}, {36, 3}, {27, 6}});
    {
        tAD2Exporter exporter(&set, kAD2FormatAsciiDXF, kAD2Version2000, 6, tString());
        ASSERT_TRUE(exporter.Export(tString(Out("some.dxf"))));
        EXPECT_EQ(5, exporter.Written());
    }
    EXPECT_EQ("ok\n", Oracle(Out("some.dxf"), s.Database(), "Point:2 Line:1 Curve:2 Arc:2 Text:3 Point:6"));

    // Through the filter with the current selection empty.
    tSelectionSet none;
    tCADSubSystem::TheClient()->TheSelectionSet(none, 0);
    tAutoCADExportFilter filter;
    filter.SetVersion(kAD2Version2000);
    tExportOptions options;
    options.m_nSelectedOnly = 1;
    ASSERT_EQ(1, filter.ExportFile(0, tString(Out("none.dxf")), &options));
    EXPECT_EQ("ok\n", Oracle(Out("none.dxf"), s.Database(), ""));
    const std::string blocks = RunTool("/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                                       "print(len(d.modelspace()), sorted(b.name for b in d.blocks))\" '" +
                                       Out("none.dxf") + "'");
    EXPECT_EQ("0 ['*Model_Space', '*Paper_Space']\n", blocks);
}

TEST_F(DrawingExport, FilterExportsFromABarePrototypeOfTheSystemFolderAndStopsOnAMissingOne)
{
    // A prototype of the system folder named bare is found whatever folder is current.
    const std::string proto = tOSFile::SystemFile("plan-proto.dxf").GetString();
    std::filesystem::copy_file(std::filesystem::absolute(SUITE_SOURCE_DIR "/base/dwg/tests/data/r2000_asc.dxf"), proto,
                               std::filesystem::copy_options::overwrite_existing);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(s.shell.dir.path());
    {
        tAutoCADExportFilter filter;
        filter.SetVersion(kAD2Version2000);
        filter.SetPrototype(tString("plan-proto.dxf"));
        tExportOptions options;
        // The export runs under the wait cursor, which ends with it.
        int shown = 0;
        const win::WaitCursorObserver before = win::setWaitCursorObserver([&](bool on) { shown += on ? 1 : 0; });
        EXPECT_EQ(1, filter.ExportFile(0, tString(Out("proto.dxf")), &options));
        win::setWaitCursorObserver(before);
        EXPECT_GE(shown, 1);
        EXPECT_EQ(win::waitCursorCount(), 0);
        EXPECT_NE(std::string::npos, suite_testing::readFile(Out("proto.dxf")).find("ELLIPSE"));

        // A prototype that is not there: message 475 and nothing written, before any toolkit work.
        filter.SetPrototype(tString("no-such-proto.dxf"));
        EXPECT_EQ(0, filter.ExportFile(0, tString(Out("missing.dxf")), &options));
        EXPECT_EQ("The prototype drawing 'no-such-proto.dxf' was not found.", s.shell.prompter.LastText());
        EXPECT_FALSE(std::filesystem::exists(Out("missing.dxf")));
        EXPECT_EQ(nullptr, tAD2Exchange::CurrentExchange());
    }
    std::filesystem::current_path(cwd);
    std::filesystem::remove(proto);
}

// Two attribute rules: every point an INSERT with two ATTRIBs, the second 1.1 heights below the
// first, and a SEQEND; the prototype's block gets one definition per rule whose tag is the tag its
// attributes carry, with the rule's name as prompt and no default. A block made during the export
// gets none; a null elevation is the interpreter's null text.
TEST_F(DrawingExport, PointsCarryTheirAttributesAndPrototypeBlocksTheirDefinitions)
{
    tProjOptns::Put("DXF/DWG Attributes", "Attributes", "|Feature Code|[Name]|Level|[Elevation:.1]");
    tProjOptns::Put("DXF/DWG Attributes", "Invisible", "0");
    const std::string proto = Out("attr-proto.dxf");
    EXPECT_EQ("", RunTool("/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.new('R2000'); "
                          "d.blocks.new('MH').add_circle((0,0),1); d.saveas(sys.argv[1])\" '" + proto + "'"));
    for (const std::int32_t version : {kAD2Version2000, kAD2Version12}) {
        SCOPED_TRACE(version);
        const std::string out = Out("attributes.dxf");
        {
            tAD2Exporter exporter(nullptr, kAD2FormatAsciiDXF, version, 6, tString(proto));
            ASSERT_EQ(2, exporter.Attributes().RuleCount());
            ASSERT_TRUE(exporter.Export(tString(out)));
        }
        const char* script =
            "import ezdxf,sys\n"
            "d=ezdxf.readfile(sys.argv[1])\n"
            "for a in d.blocks.get('MH').query('ATTDEF'):\n"
            "  print('ATTDEF', a.dxf.tag, repr(a.dxf.prompt), repr(a.dxf.text), a.is_invisible)\n"
            "for b in d.blocks:\n"
            "  if b.name!='MH' and len(b.query('ATTDEF')): print('definitions in', b.name)\n"
            "for i in d.modelspace().query('INSERT'):\n"
            "  t=i.attribs\n"
            "  print(i.dxf.name, [(a.dxf.tag, a.dxf.text) for a in t], t[0].is_invisible,\n"
            "        abs(t[0].dxf.insert.y-i.dxf.insert.y)<1e-9 and abs(t[0].dxf.insert.y-t[1].dxf.insert.y-1.1*t[0].dxf.height)<1e-9)\n";
        const std::string scriptPath = Out("attributes.py");
        std::ofstream(scriptPath) << script;
        const std::string other(LoadStr(50088));
        EXPECT_EQ("ATTDEF FEATURE_CODE 'Feature Code' '' False\n"
                  "ATTDEF LEVEL 'Level' '' False\n"
                  "MH [('FEATURE_CODE', 'A'), ('LEVEL', '0.0')] False True\n"
                  "MH [('FEATURE_CODE', 'B'), ('LEVEL', '11.5')] False True\n" +
                      other + " [('FEATURE_CODE', 'C'), ('LEVEL', '12.0')] False True\n" + other +
                      " [('FEATURE_CODE', 'D'), ('LEVEL', '<null>')] False True\n"
                      "MH [('FEATURE_CODE', 'E'), ('LEVEL', '<null>')] False True\n" +
                      other + " [('FEATURE_CODE', 'F'), ('LEVEL', '<null>')] False True\n" + other +
                      " [('FEATURE_CODE', 'G'), ('LEVEL', '5.0')] False True\n" + other +
                      " [('FEATURE_CODE', 'H'), ('LEVEL', '7.0')] False True\n",
                  RunTool("/usr/bin/python3 '" + scriptPath + "' '" + out + "'"));
    }
}

// A project made from the shipped template: every point leaves with its name, feature code,
// elevation and description as visible attributes; an unknown elevation is an empty text (the
// template's null text), never the suite's unknown real.
TEST_F(DrawingExport, TheShippedTemplateWritesEveryPointsNameCodeElevationAndDescription)
{
    const std::string folder = tOSDirectory::CurrentProject().GetString();
    for (const char* name : {"options.ini", "qvx_v160.ini"})
        std::filesystem::copy_file(SUITE_SOURCE_DIR "/resources/brannock/Template/Default/" + std::string(name),
                                   folder + "/" + name, std::filesystem::copy_options::overwrite_existing);
    // The program takes the project's text for unknown values as it opens the project.
    tDisplaySettings::Global()->RestoreNullString();
    const std::string out = Out("template.dxf");
    {
        tAD2Exporter exporter(nullptr, kAD2FormatAsciiDXF, kAD2Version2000, 6, tString());
        ASSERT_EQ(4, exporter.Attributes().RuleCount());
        ASSERT_TRUE(exporter.Export(tString(out)));
    }
    const char* script =
        "import ezdxf,sys\n"
        "from ezdxf import recover\n"
        "d,auditor=recover.readfile(sys.argv[1])\n"
        "print('errors', len(auditor.errors))\n"
        "for i in d.modelspace().query('INSERT'):\n"
        "  print([(a.dxf.tag, a.dxf.text.strip()) for a in i.attribs], any(a.is_invisible for a in i.attribs))\n";
    const std::string scriptPath = Out("template.py");
    std::ofstream(scriptPath) << script;
    const std::string got = RunTool("/usr/bin/python3 '" + scriptPath + "' '" + out + "'");
    EXPECT_EQ(got.rfind("errors 0\n", 0), 0u) << got;
    EXPECT_NE(got.find("[('POINT_NAME', 'B'), ('CODE', ''), ('ELEVATION', '11.500'), ('DESCRIPTION', '')] False"),
              std::string::npos)
        << got;
    EXPECT_NE(got.find("[('POINT_NAME', 'E'), ('CODE', ''), ('ELEVATION', ''), ('DESCRIPTION', '')] False"), std::string::npos)
        << got;
    std::ifstream in(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("e+308"), std::string::npos);
    EXPECT_EQ(text.find("<null>"), std::string::npos);
}

// An export whose progress bar sees Cancel pressed (here while it writes the points) stops in the
// save: the export answers false and the earlier drawing of that name stays, with nothing beside it.
class CancelledExporter : public tAD2Exporter {
public:
    using tAD2Exporter::tAD2Exporter;
    void ToDrawingPoint(tAD2DrawingPoint& destination, double north, double east, double elevation) override
    {
        if (tProgressBar* bar = tGlobalProgress::GlobalProgress()) bar->PressCancel();
        tAD2Exporter::ToDrawingPoint(destination, north, east, elevation);
    }
};

TEST_F(DrawingExport, ACancelledSaveLeavesTheEarlierDrawing)
{
    const std::string folder = s.shell.dir.file("cancel");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/plan.dxf";
    {
        tAD2Exporter exporter(nullptr, kAD2FormatAsciiDXF, kAD2Version2000, 6, tString());
        ASSERT_TRUE(exporter.Export(tString(path)));
    }
    std::ofstream(path, std::ios::app) << "999\nthe earlier drawing\n";
    const std::string earlier = suite_testing::readFile(path);
    {
        CancelledExporter exporter(nullptr, kAD2FormatAsciiDXF, kAD2Version12, 6, tString());
        EXPECT_FALSE(exporter.Export(tString(path)));
    }
    EXPECT_NE(std::string::npos, s.shell.prompter.LastText().find("stopped on request")) << s.shell.prompter.LastText();
    EXPECT_EQ(earlier, suite_testing::readFile(path));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"plan.dxf"}, names);
    EXPECT_EQ(nullptr, tGlobalProgress::GlobalProgress());
}

TEST_F(DrawingExport, TheCADSubsystemOffersTheFilterAsItsDrawingRow)
{
    ASSERT_TRUE(tCADSeams::Current().exportRow[2]);
    auto filter = tCADSeams::Current().exportRow[2]();
    EXPECT_EQ("DXF Drawing", std::string(filter->FilterName(0).GetString()));
    EXPECT_EQ(1, filter->HasOptionsDlg(0));
}

TEST(DrawingExportMath, JustificationsAndTheCubicOfACurve)
{
    const int cases[][3] = {{1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 0, 0}, {5, 1, 0}, {6, 2, 0}, {7, 0, 3},
                            {8, 1, 3}, {9, 2, 3}, {10, 0, 0}, {0, 0, 0}, {11, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        std::int16_t h = -1, v = -1;
        tAD2Exporter::TextJustification(c[0], h, v);
        EXPECT_EQ(c[1], h) << c[0];
        EXPECT_EQ(c[2], v) << c[0];
    }
    // Azimuths turn counter-clockwise from east, as the curve record set reads them. A straight
    // chord north along both: the cubic runs along it; the ends are the points.
    double e, n;
    tAD2Exporter::CurvePoint(0, 0, 0, 30, std::numbers::pi / 2, std::numbers::pi / 2, 1.0 / 3.0, 0.5, e, n);
    EXPECT_NEAR(0, e, 1e-12);
    EXPECT_NEAR(15, n, 1e-12);
    tAD2Exporter::CurvePoint(1, 2, 3, 4, 0.7, 2.1, 0.4, 1.0, e, n);
    EXPECT_NEAR(3, e, 1e-12);
    EXPECT_NEAR(4, n, 1e-12);
    // A null billow counts as one third: leaving east and arriving west from (0,0) to (0,30)
    // bulges east by 3/4 of h at the middle.
    tAD2Exporter::CurvePoint(0, 0, 0, 30, 0, std::numbers::pi, 1e308, 0.5, e, n);
    EXPECT_NEAR(0.75 * 10, e, 1e-9);
    EXPECT_NEAR(15, n, 1e-9);
}

// ---- settings

class ExportSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Start());
        // The settings of other tests' filters are gone.
        win::RegKey key;
        if (key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\General") == ERROR_SUCCESS)
            for (const char* name : {"AutoCAD Export Version", "AutoCAD Export Format", "AutoCAD Export Decimal Places"})
                RegDeleteValue(key.handle(), name);
    }
    CADShell s;
};

TEST_F(ExportSettings, DefaultsStoredValuesAndTheirBounds)
{
    {
        tAutoCADExportFilter fresh;
        EXPECT_EQ(1, fresh.Format());
        EXPECT_EQ(6, fresh.Version());
        EXPECT_EQ(6, fresh.DecimalPlaces());
        EXPECT_TRUE(fresh.Prototype().IsEmpty());
        EXPECT_EQ("Version 13, Ascii DXF", std::string(fresh.FilterDescription(0).GetString()));
    }
    // Destroyed without a change, the filter wrote all four.
    long value = -1;
    EXPECT_TRUE(tAppConfig::Get(tString("General"), tString("AutoCAD Export Version"), value));
    EXPECT_EQ(6, value);
    EXPECT_TRUE(tAppConfig::Get(tString("General"), tString("AutoCAD Export Format"), value));
    EXPECT_EQ(1, value);
    EXPECT_TRUE(tAppConfig::Get(tString("General"), tString("AutoCAD Export Decimal Places"), value));
    EXPECT_EQ(6, value);
    // "Global Paths" lies in the machine hive, which the settings only read: the prototype comes
    // from there when the installation set it.
    tString prototype("x");
    EXPECT_FALSE(tAppConfig::Get(tString("Global Paths"), tString("AutoCAD Export Prototype File"), prototype));

    // Decimal places keep their low 16 bits; a count outside 0 to 16 gives 6.
    const long places[][2] = {{65542, 6}, {65539, 3}, {-3, 6}, {300, 6}, {0, 0}, {16, 16}, {17, 6}};
    for (const auto& p : places) {
        tAppConfig::Put(tString("General"), tString("AutoCAD Export Decimal Places"), p[0]);
        tAutoCADExportFilter filter;
        EXPECT_EQ(p[1], filter.DecimalPlaces()) << p[0];
    }
    tAppConfig::Put(tString("General"), tString("AutoCAD Export Format"), 0L);
    tAppConfig::Put(tString("General"), tString("AutoCAD Export Version"), 8L);
    win::RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Global Paths"));
    ASSERT_EQ(ERROR_SUCCESS, key.writeString("AutoCAD Export Prototype File", "/data/proto.dwg"));
    tAutoCADExportFilter stored;
    EXPECT_EQ(0, stored.Format());
    EXPECT_EQ(8, stored.Version());
    EXPECT_EQ("/data/proto.dwg", std::string(stored.Prototype().GetString()));
}

TEST_F(ExportSettings, FileFiltersExtensionsAndPrototypeNames)
{
    const char* const filters[] = {"AutoCAD DWG (*.dwg)|*.dwg|", "AutoCAD DXF (*.dxf)|*.dxf|", "AutoCAD DXF (*.dxf)|*.dxf|", ""};
    const char* const extensions[] = {"dwg", "dxf", "dxf", ""};
    tAutoCADExportFilter filter;
    for (int format = 0; format < 4; ++format) {
        filter.SetFormat(format);
        EXPECT_EQ(filters[format], std::string(filter.CommonDialogFileFilter(0).GetString())) << format;
        EXPECT_EQ(extensions[format], std::string(filter.DefaultExtension(0).GetString())) << format;
    }
    filter.SetFormat(1);
    const std::string system = tOSFile::SystemFile("proto.dxf").GetString();
    std::string upper = system;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    upper.replace(upper.size() - 9, 9, "proto.dxf");
    const std::pair<std::string, std::string> shortNames[] = {
        {system, "proto.dxf"}, {upper, "proto.dxf"}, {"/elsewhere/proto.dxf", "/elsewhere/proto.dxf"}, {"", ""}, {"proto.dxf", "proto.dxf"}};
    for (const auto& [path, name] : shortNames)
        EXPECT_EQ(name, std::string(tAutoCADExportFilter::ShortPrototypeName(tString(path)).GetString())) << path;
    const std::pair<std::string, std::string> fullNames[] = {
        {"proto.dxf", system}, {"/elsewhere/proto.dxf", "/elsewhere/proto.dxf"}, {"", ""}};
    for (const auto& [text, path] : fullNames)
        EXPECT_EQ(path, std::string(tAutoCADExportFilter::FullPrototypeName(tString(text)).GetString())) << text;
}

}  // namespace ad2_export_test
