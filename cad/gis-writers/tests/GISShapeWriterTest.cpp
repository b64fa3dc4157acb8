// The shapefile writer: the bytes of the main and index files, data sets read back by GDAL
// (points, lines and areas, with and without heights, grid and geographic), batches continuing one
// data set, clockwise rings, and a cancelled export and a write that fails for want of space, both
// of which keep the earlier data set.
#include "GISWriterTestSupport.h"

#include "cad/gis-export/tGISFeatureDefn.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "cad/gis-writers/tGISShapeWriter.h"
#include "cad/gis-writers/tShapeFile.h"
#include "cad/layers/tPositionAverage.h"
#include "engine/base/TempHeap.h"
#include "testing/TempDir.h"

#include <cmath>
#include <csignal>
#include <filesystem>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gis_shape_writer_test {

using namespace gis_writer_testing;
namespace fs = std::filesystem;

class GISShapes : public GISWriterTest {
protected:
    // A class of the kind with a text attribute "Name" and a real "Depth".
    tGISFeatureDefn* Class(const std::string& name, int kind, bool attributes = true)
    {
        tGISFeatureDefn* d = new tGISFeatureDefn(name.c_str(), kind);
        if (attributes) {
            tGISAttributeDefn* text = new tGISTextAttributeDefn("Name", 12);
            d->Definitions().Add(text);
            tGISAttributeDefn* real = new tGISRealAttributeDefn("Depth");
            d->Definitions().Add(real);
        }
        tGISFeatureDefn* held = d;
        schema_.Add(d);
        return held;
    }
    tGISFeature* Feature(const tGISFeatureDefn* d, const std::vector<XYZ>& points, int kind, const std::string& name = "",
                         double depth = kNullDouble)
    {
        tGISFeature* f = GISWriterTest::Feature(d, points, kind);
        if (d->Definitions().Count() == 2) {
            tGISAttributeValue* text = new tGISTextAttributeValue(d->Definitions().At(0), name.c_str());
            f->Values().Add(text);
            tGISAttributeValue* real = depth == kNullDouble ? new tGISRealAttributeValue(d->Definitions().At(1))
                                                            : new tGISRealAttributeValue(d->Definitions().At(1), depth);
            f->Values().Add(real);
        }
        return f;
    }
    std::unique_ptr<tGISShapeWriter> Writer(tGISCoordinateSettings s, std::int32_t measures = 0)
    {
        tGISCoordinateFormatter* f = new tGISShapeCoordinateFormatter(std::move(s), measures);
        auto w = std::make_unique<tGISShapeWriter>(tString(Folder().c_str()), &f, &schema_);
        EXPECT_EQ(nullptr, f);
        return w;
    }
    void Add(tGISShapeWriter& w, tGISFeature* f) { EXPECT_FALSE(w.AddFeature(&f).IsSet()); }

    tGISFeatureSchema schema_;
};

std::string Bytes(const std::string& path) { return suite_testing::readFile(path); }

// Geographic coordinates: degrees from the radians the vertex holds, so that the bytes do not
// depend on the project's map projection.
TEST_F(GISShapes, OnePointAndThreePointLinesMatchTheirGoldenFiles)
{
    const struct {
        int heights;
        const char* suffix;
        std::size_t lineBytes;
    } cases[] = {{0, "", 100 + 8 + 96}, {1, "_z", 100 + 8 + 176}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heights);
        schema_.DeleteAll();
        const tGISFeatureDefn* point = Class("Point", 0, false);
        const tGISFeatureDefn* line = Class("Line", 1, false);
        auto w = Writer(Settings(2, c.heights));
        Add(*w, Feature(point, {{2.0, 3.0, 10.0}}, 2));
        Add(*w, Feature(line, {{0.0, 0.0, 1.0}, {10.0, 5.0, 2.0}, {20.0, 0.0, 3.0}}, 2));
        ASSERT_FALSE(w->Finish().IsSet());
        const std::string data = SourceFolder() + "/cad/gis-writers/tests/data/";
        // GIS_GOLDEN_OUT=<folder> writes the files there, to renew the golden files.
        if (const char* out = std::getenv("GIS_GOLDEN_OUT"))
            for (const std::string name : {"Point.shp", "Point.shx", "Line.shp", "Line.shx"})
                fs::copy_file(File(name), std::string(out) + "/" + name.substr(0, name.size() - 4) + c.suffix +
                                              name.substr(name.size() - 4), fs::copy_options::overwrite_existing);
        for (const std::string name : {"Point.shp", "Point.shx", "Line.shp", "Line.shx"}) {
            SCOPED_TRACE(name);
            const std::string golden = name.substr(0, name.size() - 4) + c.suffix + name.substr(name.size() - 4);
            EXPECT_EQ(Bytes(data + golden), Bytes(File(name)));
        }
        if (c.heights == 0) {
            EXPECT_EQ(128u, Bytes(File("Point.shp")).size());
            EXPECT_EQ(108u, Bytes(File("Point.shx")).size());
            EXPECT_EQ("9994 64 1000 1\n", Oracle("header", File("Point.shp")));
            EXPECT_EQ("9994 54 1000 1\n", Oracle("header", File("Point.shx")));
            EXPECT_EQ("9994 102 1000 3\n", Oracle("header", File("Line.shp")));
        } else {
            EXPECT_EQ("9994 72 1000 11\n", Oracle("header", File("Point.shp")));
            EXPECT_EQ("9994 142 1000 13\n", Oracle("header", File("Line.shp")));
        }
        EXPECT_EQ(c.lineBytes, Bytes(File("Line.shp")).size());
    }
}

TEST_F(GISShapes, GDALReadsPointsLinesAndAreasWithTheirAttributes)
{
    const tGISFeatureDefn* points = Class("Spots", 0);
    const tGISFeatureDefn* lines = Class("Kerbs", 1);
    const tGISFeatureDefn* areas = Class("Ponds", 2);
    Class("Unused", 0);
    // Grid coordinates, with and without heights.
    for (int heights : {1, 0}) {
        SCOPED_TRACE(heights);
        auto w = Writer(Settings(3, heights));
        Add(*w, Feature(points, {{1000.5, 2000.25, 55.5}}, 3, "Spot 1", 1.25));
        Add(*w, Feature(points, {{1001.5, 2001.25, 56.5}}, 3, "", kNullDouble));
        Add(*w, Feature(lines, {{0, 0, 1}, {10, 5, 2}, {20, 0, 3}}, 3, "Kerb", 0.5));
        // Counter-clockwise as given: written clockwise.
        Add(*w, Feature(areas, {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}, 3, "Pond", 2.0));
        Add(*w, Feature(lines, {}, 3, "empty"));
        ASSERT_FALSE(w->Finish().IsSet());
        const std::string z = heights ? ", 55.5" : "";
        EXPECT_EQ("2\nPoint [1000.5, 2000.25" + z + "] {\"Depth\": 1.25, \"Name\": \"Spot 1\"}\n" +
                      "Point [1001.5, 2001.25" + (heights ? std::string(", 56.5") : "") + "] {\"Depth\": null, \"Name\": null}\n",
                  Oracle("features", File("Spots.shp")));
        EXPECT_EQ(heights ? "1\nLineString [[0, 0, 1], [10, 5, 2], [20, 0, 3]] {\"Depth\": 0.5, \"Name\": \"Kerb\"}\n"
                          : "1\nLineString [[0, 0], [10, 5], [20, 0]] {\"Depth\": 0.5, \"Name\": \"Kerb\"}\n",
                  Oracle("features", File("Kerbs.shp")));
        // Reversed, and closed in the record.
        EXPECT_EQ(heights ? "1\nPolygon [[[0, 10, 5], [10, 10, 5], [10, 0, 5], [0, 0, 5], [0, 10, 5]]] {\"Depth\": 2.0, \"Name\": \"Pond\"}\n"
                          : "1\nPolygon [[[0, 10], [10, 10], [10, 0], [0, 0], [0, 10]]] {\"Depth\": 2.0, \"Name\": \"Pond\"}\n",
                  Oracle("features", File("Ponds.shp")));
        for (const char* name : {"Spots.shp", "Kerbs.shp", "Ponds.shp"})
            EXPECT_EQ("ok\n", Oracle("info", File(name))) << name;
        // A class without features has no files, though they are named.
        EXPECT_FALSE(fs::exists(File("Unused.shp")));
        EXPECT_FALSE(fs::exists(File("Unused.dbf")));
        const tArrayOfStrings names = w->OutputFileNames(tArrayOfStrings());
        ASSERT_EQ(12, names.GetSize());
        EXPECT_EQ(File("Unused.dbf"), names[11].GetString());
        EXPECT_EQ(9, w->WrittenFiles().GetSize());
    }
}

TEST_F(GISShapes, GeographicCoordinatesInDegreesAndHeightUnits)
{
    const tGISFeatureDefn* points = Class("Marks", 0);
    tGISCoordinateSettings s = Settings(2, 1);
    s.HeightUnits = 1;
    auto w = Writer(s);
    Add(*w, Feature(points, {{-28.64788975654116, 45.5, 100.0}}, 2, "West", 1.0));
    ASSERT_FALSE(w->Finish().IsSet());
    const std::string out = Oracle("features", File("Marks.shp"));
    EXPECT_EQ("1\nPoint [-28.6478898, 45.5, 328.0839895] {\"Depth\": 1.0, \"Name\": \"West\"}\n", out);
}

TEST_F(GISShapes, ThreeBatchesContinueOneDataSet)
{
    const tGISFeatureDefn* points = Class("Many", 0);
    auto w = Writer(Settings(3, 1));
    for (int i = 0; i < 1200; ++i)
        Add(*w, Feature(points, {{100.0 + i, 200.0 + i, i * 0.5}}, 3, "P" + std::to_string(i + 1), i));
    ASSERT_FALSE(w->Finish().IsSet());
    // Written in batches of 501, 501 and 198.
    EXPECT_EQ((std::vector<std::int32_t>{1200}), w->RecordCounts());
    const tArrayOfStrings written = w->WrittenFiles();
    ASSERT_EQ(3, written.GetSize());
    EXPECT_STREQ("Many.shp", written[0].GetString());
    std::istringstream out(Oracle("features", File("Many.shp"), "1200"));
    std::string line;
    std::getline(out, line);
    EXPECT_EQ("1200", line);
    std::vector<std::string> rows;
    while (std::getline(out, line))
        rows.push_back(line);
    ASSERT_EQ(1200u, rows.size());
    EXPECT_EQ("Point [100, 200, 0] {\"Depth\": 0.0, \"Name\": \"P1\"}", rows.front());
    EXPECT_EQ("Point [1299, 1399, 599.5] {\"Depth\": 1199.0, \"Name\": \"P1200\"}", rows.back());
    EXPECT_EQ("9994 " + std::to_string(50 + 1200 * 22) + " 1000 11\n", Oracle("header", File("Many.shp")));
    EXPECT_EQ("9994 " + std::to_string(50 + 1200 * 4) + " 1000 11\n", Oracle("header", File("Many.shx")));
    // Record numbers 1 to 1200, and one end-of-file byte after the 1,200 rows of the table.
    const std::string shp = Bytes(File("Many.shp"));
    for (int n : {1, 501, 502, 1200}) {
        const std::size_t at = 100 + static_cast<std::size_t>(n - 1) * 44;
        EXPECT_EQ(n, shapebytes::GetBig32(reinterpret_cast<const unsigned char*>(shp.data() + at))) << n;
    }
    // The ranges read back from the file at each batch kept widening.
    const auto* header = reinterpret_cast<const unsigned char*>(shp.data());
    EXPECT_NEAR(100.0, shapebytes::GetLittleDouble(header + 36), 1e-6);
    EXPECT_NEAR(200.0, shapebytes::GetLittleDouble(header + 44), 1e-6);
    EXPECT_NEAR(1299.0, shapebytes::GetLittleDouble(header + 52), 1e-6);
    EXPECT_NEAR(1399.0, shapebytes::GetLittleDouble(header + 60), 1e-6);
    EXPECT_NEAR(599.5, shapebytes::GetLittleDouble(header + 76), 1e-6);
    const std::string dbf = Bytes(File("Many.dbf"));
    ASSERT_GT(dbf.size(), 32u);
    const auto* head = reinterpret_cast<const unsigned char*>(dbf.data());
    EXPECT_EQ(1200, shapebytes::GetLittle32(head + 4));
    const std::size_t headerLength = head[8] | (head[9] << 8), recordLength = head[10] | (head[11] << 8);
    EXPECT_EQ(headerLength + 1200 * recordLength + 1, dbf.size());
    EXPECT_EQ('\x1A', dbf.back());
    EXPECT_NE('\x1A', dbf[dbf.size() - 2]);
    EXPECT_EQ("ok\n", Oracle("info", File("Many.shp")));
    EXPECT_EQ((std::vector<std::string>{"Many.dbf", "Many.shp", "Many.shx"}), Files());
}

// The shoelace sum of a ring of (x, y).
double Shoelace(const std::vector<XYZ>& ring)
{
    std::vector<double> x, y;
    for (const XYZ& p : ring)
        x.push_back(p.x), y.push_back(p.y);
    return ShoelaceSum(x.data(), y.data(), static_cast<std::int32_t>(ring.size()));
}

// A point without a height is written with Z 0: the file's and the record's Z ranges take that 0,
// not the unknown value, which would leave a maximum below the minimum.
TEST_F(GISShapes, RangesCoverAnUnknownHeightAsWritten)
{
    const tGISFeatureDefn* lines = Class("Kerb", 1, false);
    auto w = Writer(Settings(3, 1));
    Add(*w, Feature(lines, {{10.0, 20.0, 100.0}, {30.0, 40.0, kNullDouble}, {50.0, 60.0, 200.0}}, 3));
    ASSERT_FALSE(w->Finish().IsSet());
    const std::string shp = Bytes(File("Kerb.shp"));
    ASSERT_EQ(100u + 8 + 176, shp.size());
    const auto* b = reinterpret_cast<const unsigned char*>(shp.data());
    EXPECT_NEAR(50.0, shapebytes::GetLittleDouble(b + 52), 1e-6);
    EXPECT_NEAR(0.0, shapebytes::GetLittleDouble(b + 68), 1e-6);
    EXPECT_NEAR(200.0, shapebytes::GetLittleDouble(b + 76), 1e-6);
    // The record: type, box, parts, points, part start, three XY pairs, then Zmin, Zmax.
    const unsigned char* z = b + 108 + 4 + 32 + 4 + 4 + 4 + 48;
    EXPECT_NEAR(0.0, shapebytes::GetLittleDouble(z), 1e-6);
    EXPECT_NEAR(200.0, shapebytes::GetLittleDouble(z + 8), 1e-6);
    EXPECT_NEAR(0.0, shapebytes::GetLittleDouble(z + 24), 1e-6);
    const std::string shx = Bytes(File("Kerb.shx"));
    ASSERT_EQ(108u, shx.size());
    EXPECT_NEAR(0.0, shapebytes::GetLittleDouble(reinterpret_cast<const unsigned char*>(shx.data()) + 68), 1e-6);
    EXPECT_NEAR(200.0, shapebytes::GetLittleDouble(reinterpret_cast<const unsigned char*>(shx.data()) + 76), 1e-6);
    EXPECT_EQ("ok\n", Oracle("info", File("Kerb.shp")));
}

TEST_F(GISShapes, EveryAreaIsWrittenClockwise)
{
    const tGISFeatureDefn* areas = Class("Rings", 2, false);
    std::vector<std::vector<XYZ>> rings = {
        {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}},                           // ccw triangle
        {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}},                           // cw triangle
        {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},              // ccw square
        {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}},              // cw square
        {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 2, 0}, {0, 10, 0}},   // concave, ccw
        {{0, 0, 0}, {0, 10, 0}, {5, 2, 0}, {10, 10, 0}, {10, 0, 0}},   // concave, cw
    };
    std::mt19937 random(157);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int r = 0; r < 1000; ++r) {
        // A star-shaped ring about a centre: sorted angles, radii of 1 to 100 m.
        const int n = 3 + static_cast<int>(unit(random) * 12);
        std::vector<double> angles;
        for (int i = 0; i < n; ++i)
            angles.push_back(unit(random) * 2.0 * M_PI);
        std::sort(angles.begin(), angles.end());
        if (r % 2)
            std::reverse(angles.begin(), angles.end());
        std::vector<XYZ> ring;
        for (double a : angles) {
            const double radius = 1.0 + unit(random) * 99.0;
            ring.push_back({5000.0 + radius * std::cos(a), 7000.0 + radius * std::sin(a), 0.0});
        }
        rings.push_back(ring);
    }
    auto w = Writer(Settings(3, 0));
    for (const auto& ring : rings)
        Add(*w, Feature(areas, ring, 3));
    // Two vertices: never reordered (and not written as an area by GDAL's rules either).
    ASSERT_FALSE(w->Finish().IsSet());
    std::istringstream out(Oracle("rings", File("Rings.shp")));
    std::string number, type, turn;
    std::size_t count = 0;
    while (out >> number >> type >> turn) {
        ++count;
        EXPECT_EQ("5", type);
        EXPECT_EQ("cw", turn) << "ring " << number;
    }
    EXPECT_EQ(rings.size(), count);
    EXPECT_EQ("ok\n", Oracle("info", File("Rings.shp")));

    // A clockwise ring keeps its order; a counter-clockwise one comes reversed.
    const std::string features = Oracle("features", File("Rings.shp"), "4");
    EXPECT_NE(std::string::npos, features.find("Polygon [[[0, 0], [0, 10], [10, 0], [0, 0]]]")) << features;
    EXPECT_NE(std::string::npos, features.find("Polygon [[[0, 10], [10, 0], [0, 0], [0, 10]]]")) << features;
    EXPECT_NE(std::string::npos, features.find("Polygon [[[0, 10], [10, 10], [10, 0], [0, 0], [0, 10]]]")) << features;
    EXPECT_LT(Shoelace(rings[1]), 0.0);
}

TEST_F(GISShapes, TwoVertexAreasAndCountedRingsStayAsGiven)
{
    tGISVertexStatsList list;
    for (const XYZ& p : std::vector<XYZ>{{0, 0, 0}, {10, 0, 0}}) {
        tGISVertex* v = Vertex(p, 3);
        list.Append(v);
    }
    tGISShapeCoordinateFormatter f(Settings(3, 0), 0);
    EXPECT_EQ(0, OrientClockwise(list, f));
    tGISVertex* third = Vertex({0, 10, 0}, 3);
    list.Append(third);
    EXPECT_EQ(1, OrientClockwise(list, f));
    EXPECT_NEAR(10.0, list.At(0)->AsNEE().North(), 1e-9);
    // Moved out and back through Append: the list's average took the three again.
    EXPECT_EQ(6, list.Plain().Count());
}

// Armed once the first batch is written: the export is cancelled in the second.
bool gCancelArmed = false;
void CancelWhenArmed(std::int32_t* cancel, std::uint32_t, std::uint32_t, void*)
{
    if (gCancelArmed)
        *cancel = 1;
}

// A cancel, and a file of the set that can no longer be opened, in the second batch of a continued
// data set: the earlier data set stays byte for byte, and no file of the export is left, not even
// of a class that had not started. A success afterwards replaces the set.
TEST_F(GISShapes, FailuresKeepTheEarlierDataSet)
{
    const tGISFeatureDefn* points = Class("Kept", 0);
    const tGISFeatureDefn* later = Class("Later", 0);
    {
        auto w = Writer(Settings(3, 0));
        Add(*w, Feature(points, {{5.0, 6.0, 0.0}}, 3, "earlier", 1.0));
        ASSERT_FALSE(w->Finish().IsSet());
    }
    const std::vector<std::string> names = {"Kept.dbf", "Kept.shp", "Kept.shx"};
    ASSERT_EQ(names, Files());
    std::vector<std::string> earlier;
    for (const std::string& name : names)
        earlier.push_back(Bytes(File(name)));

    const struct {
        const char* what;
        bool cancel;
        const char* lost;  // the working file made unopenable between the batches
        std::string message;
    } cases[] = {
        {"cancel", true, nullptr, LoadStr(kGISCancelled)},
        {"index", false, "Kept.shx.tmp", GISOpenMessage(tString(File("Kept.shx").c_str())).GetString()},
        {"table", false, "Kept.dbf.tmp", GISOpenMessage(tString(File("Kept.dbf").c_str())).GetString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCancelArmed = false;
        auto w = Writer(Settings(3, 0));
        w->SetProgressCallback(&CancelWhenArmed, nullptr);
        for (int i = 0; i < 501; ++i)
            Add(*w, Feature(points, {{1.0 * i, 2.0, 0.0}}, 3, "new", i));
        // The first batch went into working files beside the earlier set.
        EXPECT_EQ((std::vector<std::string>{"Kept.dbf", "Kept.dbf.tmp", "Kept.shp", "Kept.shp.tmp", "Kept.shx", "Kept.shx.tmp"}),
                  Files());
        EXPECT_EQ(earlier[1], Bytes(File("Kept.shp")));
        if (c.lost) {
            fs::remove(File(c.lost));
            fs::create_directory(File(c.lost));
        }
        gCancelArmed = c.cancel;
        for (int i = 0; i < 20; ++i)
            Add(*w, Feature(points, {{1.0 * i, 3.0, 0.0}}, 3, "more", i));
        Add(*w, Feature(later, {{1.0, 2.0, 0.0}}, 3, "l"));
        const tOptionalString result = w->Finish();
        ASSERT_TRUE(result.IsSet());
        EXPECT_EQ(c.message, result.Text().GetString());
        if (c.lost)
            fs::remove(File(c.lost));
        EXPECT_EQ(names, Files());
        for (std::size_t k = 0; k < names.size(); ++k)
            EXPECT_EQ(earlier[k], Bytes(File(names[k]))) << names[k];
    }

    auto w = Writer(Settings(3, 0));
    for (int i = 0; i < 600; ++i)
        Add(*w, Feature(points, {{1.0 * i, 2.0, 0.0}}, 3, "new", i));
    ASSERT_FALSE(w->Finish().IsSet());
    EXPECT_EQ(names, Files());
    EXPECT_EQ("600\n", Oracle("features", File("Kept.shp"), "0"));
    EXPECT_EQ('\x1A', Bytes(File("Kept.dbf")).back());
}

TEST_F(GISShapes, AWritePastTheFileSizeLimitIsReported)
{
    // No attributes: the table stays small, the main file grows past the limit.
    const tGISFeatureDefn* points = Class("Limited", 0, false);
    {
        auto earlier = Writer(Settings(3, 1));
        Add(*earlier, Feature(points, {{5.0, 6.0, 0.0}}, 3));
        ASSERT_FALSE(earlier->Finish().IsSet());
    }
    const std::vector<std::string> names = {"Limited.dbf", "Limited.shp", "Limited.shx"};
    std::vector<std::string> earlier;
    for (const std::string& name : names)
        earlier.push_back(Bytes(File(name)));
    auto w = Writer(Settings(3, 1));
    for (int i = 0; i < 400; ++i)
        Add(*w, Feature(points, {{1.0 * i, 2.0, 0.0}}, 3, "x"));
    const std::string expected = GISMessage(kGISWriteError, tString(File("Limited.shp").c_str())).GetString();
    ASSERT_NE(std::string::npos, expected.find(File("Limited.shp")));
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        // 4,000 bytes: the main file's records do not fit.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4000, 4000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const tOptionalString result = w->Finish();
        if (!(result.IsSet() && expected == result.Text().GetString()))
            std::fprintf(stderr, "answered: %d %s\n", result.IsSet(), result.Text().GetString());
        _exit(result.IsSet() && expected == result.Text().GetString() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The earlier data set as it was, and no working file left.
    EXPECT_EQ(names, Files());
    for (std::size_t k = 0; k < names.size(); ++k)
        EXPECT_EQ(earlier[k], Bytes(File(names[k]))) << names[k];
}

}  // namespace gis_shape_writer_test
