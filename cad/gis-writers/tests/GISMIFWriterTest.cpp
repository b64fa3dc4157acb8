// The MapInfo interchange writer: headers, columns, objects and rows as GDAL reads them, the
// column names and values MapInfo needs, geographic output, batches, skipped features, and
// failures (a cancel, a file that can no longer be opened, a write that fails for want of space)
// that keep the earlier files.
#include "GISWriterTestSupport.h"
#include "../../gis-export/tests/GISTestSupport.h"

#include "cad/gis-export/tGISFeatureDefn.h"
#include "cad/gis-writers/tGISMIFWriter.h"
#include "cad/gis-writers/tGISShapeWriter.h"
#include "engine/base/TempHeap.h"
#include "testing/TempDir.h"

#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gis_mif_writer_test {

using namespace gis_writer_testing;
namespace fs = std::filesystem;

// Builds schemas, features and writers for the tests. Its Feature hides the base fixture's
// function of that name and adds the column texts.
class GISMIF : public GISWriterTest {
protected:
    tGISFeatureDefn* Class(const std::string& name, int kind, std::vector<tGISAttributeDefn*> columns = {})
    {
        tGISFeatureDefn* d = new tGISFeatureDefn(name.c_str(), kind);
        for (tGISAttributeDefn* c : columns)
            d->Definitions().Add(c);
        // The address is copied before the call, so the returned pointer does not depend on what
        // Add does to d.
        tGISFeatureDefn* held = d;
        schema_.Add(d);
        return held;
    }
    // A feature with one text per column (text columns only).
    tGISFeature* Feature(const tGISFeatureDefn* d, const std::vector<XYZ>& points, int kind,
                         const std::vector<std::string>& texts = {})
    {
        // The base must be named here. An unqualified call would find this function again, through
        // its default argument, and recurse without end.
        tGISFeature* f = GISWriterTest::Feature(d, points, kind);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Texts are matched to columns by position, so there may be fewer texts than columns
            // but not more. A test can then add values of other types for the remaining columns.
            tGISAttributeValue* v = new tGISTextAttributeValue(d->Definitions().At(static_cast<std::int32_t>(i)), texts[i].c_str());
            f->Values().Add(v);
        }
        return f;
    }
    std::unique_ptr<tGISMIFWriter> Writer(tGISCoordinateSettings s)
    {
        // The writer takes the formatter through its address and leaves the pointer null, so one
        // formatter serves one writer.
        tGISCoordinateFormatter* f = new tGISCoordinateFormatter(std::move(s));
        auto w = std::make_unique<tGISMIFWriter>(tString(Folder().c_str()), &f, &schema_);
        EXPECT_EQ(nullptr, f);
        return w;
    }
    // An unset result means no error. A batch that is written while features are being added would
    // report its failure here, not in Finish.
    void Add(tGISMIFWriter& w, tGISFeature* f) { EXPECT_FALSE(w.AddFeature(&f).IsSet()); }
    std::string Text(const std::string& name) const { return suite_testing::readFile(File(name)); }

    tGISFeatureSchema schema_;
};

TEST_F(GISMIF, GridExportReadByGDAL)
{
    tGISAttributeDefn* name = new tGISTextAttributeDefn("Name", 10);
    tGISAttributeDefn* depth = new tGISRealAttributeDefn("Depth (m)");
    tGISAttributeDefn* date = new tGISDateAttributeDefn("Surveyed");
    const tGISFeatureDefn* points = Class("Points", 0, {name, depth, date});
    const tGISFeatureDefn* lines = Class("Lines", 1);
    const tGISFeatureDefn* areas = Class("Areas", 2);
    // A class without features: it gets no files, yet its two names still appear in
    // OutputFileNames.
    Class("Unused", 0);
    tGISCoordinateSettings s = Settings(3);
    s.CoordinateDecimals = 2;
    auto w = Writer(s);
    tGISFeature* p = Feature(points, {{1000.5, 2000.25, 1.0}}, 3, {"Spot"});
    tGISAttributeValue* d = new tGISRealAttributeValue(points->Definitions().At(1), 12.5);
    // Depth and date are added after the text from Feature, so the values follow the order of the
    // columns.
    p->Values().Add(d);
    tGISAttributeValue* when = new tGISDateAttributeValue(points->Definitions().At(2), tDate(2026, 3, 5));
    p->Values().Add(when);
    Add(*w, p);
    Add(*w, Feature(lines, {{1000, 2000, 0}, {1010, 2005, 0}, {1020, 2000, 0}}, 3));
    Add(*w, Feature(areas, {{1000, 2000, 0}, {1010, 2000, 0}, {1010, 2010, 0}}, 3));
    ASSERT_FALSE(w->Finish().IsSet());

    const std::string mif = Text("Points.mif");
    // The bounds cover the whole export, not just this class: 1020 comes from the line and 2010
    // from the area, while the only point lies at 1000.50, 2000.25.
    EXPECT_EQ(0u, mif.find("VERSION 300\r\n  DELIMITER \"\t\"\r\n  COORDSYS NONEARTH UNITS \"m\" BOUNDS (1000.00,2000.00)(1020.00,2010.00)\r\n"
                           "COLUMNS 3\r\n  Name  CHAR(10)\r\n  Depth_m  DECIMAL(10,3)\r\n  Surveyed  DATE\r\nDATA\r\nPOINT 1000.50 2000.25\r\n"))
        << mif;
    // The row holds the values in column order, split by tabs. The real number has the three
    // decimals of its DECIMAL(10,3) column and the date is written as year, month and day without
    // separators.
    EXPECT_EQ("Spot\t12.500\t20260305\r\n", Text("Points.mid"));
    EXPECT_EQ("1\nPoint [1000.5, 2000.25] {\"Depth_m\": 12.5, \"Name\": \"Spot\", \"Surveyed\": \"2026-03-05\"}\n",
              Oracle("features", File("Points.mif")));
    // A class without columns gets one column named Dummy, which GDAL reads back as an empty text.
    EXPECT_EQ("1\nLineString [[1000, 2000], [1010, 2005], [1020, 2000]] {\"Dummy\": \"\"}\n", Oracle("features", File("Lines.mif")));
    // Three corners were added, and the ring read back repeats the first as its fourth.
    EXPECT_EQ("1\nPolygon [[[1000, 2000], [1010, 2000], [1010, 2010], [1000, 2000]]] {\"Dummy\": \"\"}\n",
              Oracle("features", File("Areas.mif")));
    // Colours by position: black, blue, red.
    EXPECT_NE(std::string::npos, Text("Lines.mif").find("\nPen (1,2,255)"));
    EXPECT_NE(std::string::npos, Text("Areas.mif").find("\nPen (1,2,16711680)"));
    EXPECT_NE(std::string::npos, Text("Lines.mif").find("\r\nCOLUMNS 1\r\n  Dummy Char(1)\r\nDATA\r\nPLINE 3\r\n"));
    // A row is needed for each object even when there is nothing to put in it, so the single line
    // has one blank row.
    EXPECT_EQ("\r\n", Text("Lines.mid"));
    for (const char* f : {"Points.mif", "Lines.mif", "Areas.mif"})
        EXPECT_EQ("ok\n", Oracle("info", File(f))) << f;
    EXPECT_FALSE(fs::exists(File("Unused.mif")));
    EXPECT_FALSE(fs::exists(File("Points.tmp")));
    const tArrayOfStrings names = w->OutputFileNames(tArrayOfStrings());
    // Four classes with two files each. The .mif comes before the .mid, so the last entry is
    // Unused.mid.
    ASSERT_EQ(8, names.GetSize());
    EXPECT_EQ(File("Unused.mid"), names[7].GetString());
}

TEST_F(GISMIF, ColumnNamesAndValuesMapInfoCanRead)
{
    tGISAttributeDefnList list;
    for (const char* n : {"Depth (m)", "Depth m", "2nd name", "()", "depth_m", "Note"}) {
        tGISAttributeDefn* d = new tGISTextAttributeDefn(n, 20);
        list.Add(d);
    }
    const tArrayOfStrings names = tGISMIFWriter::ColumnNames(list);
    // Runs of other characters become one underscore, and none is left at the end. A leading digit
    // gets an underscore in front, and a name with nothing usable is called after its position,
    // counted from 1. Duplicates are found regardless of case, so depth_m becomes the third of its
    // name but keeps its own spelling.
    const char* expected[] = {"Depth_m", "Depth_m_2", "_2nd_name", "Column4", "depth_m_3", "Note"};
    ASSERT_EQ(6, names.GetSize());
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(expected[i], names[i].GetString());

    const struct {
        // A tab or a quote makes the field quoted, with inner quotes doubled. A line break would
        // end the row, so each of its characters becomes a blank: the pair \r\n gives two blanks,
        // a lone \n gives one.
        const char *in, *out;
    } fields[] = {{"plain", "plain"}, {"a\tb", "\"a\tb\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\r\nlines", "two  lines"}, {"", ""}};
    for (const auto& f : fields)
        EXPECT_STREQ(f.out, tGISMIFWriter::MidField(f.in).GetString()) << f.in;

    // Read back whole by GDAL.
    tGISAttributeDefn* a = new tGISTextAttributeDefn("Depth (m)", 20);
    tGISAttributeDefn* b = new tGISTextAttributeDefn("Depth m", 20);
    tGISAttributeDefn* c = new tGISTextAttributeDefn("Last", 20);
    const tGISFeatureDefn* points = Class("Values", 0, {a, b, c});
    auto w = Writer(Settings(3));
    Add(*w, Feature(points, {{1, 2, 0}}, 3, {"a\tb", "say \"hi\"", "two\nlines"}));
    Add(*w, Feature(points, {{3, 4, 0}}, 3, {"x", "y", "z"}));
    ASSERT_FALSE(w->Finish().IsSet());
    // The backslashes belong to the JSON that the oracle prints. The value itself holds a real tab
    // and plain quotes.
    EXPECT_EQ("2\nPoint [1, 2] {\"Depth_m\": \"a\\tb\", \"Depth_m_2\": \"say \\\"hi\\\"\", \"Last\": \"two lines\"}\n"
              "Point [3, 4] {\"Depth_m\": \"x\", \"Depth_m_2\": \"y\", \"Last\": \"z\"}\n",
              Oracle("features", File("Values.mif")));
    EXPECT_EQ("ok\n", Oracle("info", File("Values.mif")));
}

TEST_F(GISMIF, GeographicOutputIsSignedDecimalDegrees)
{
    const tGISFeatureDefn* points = Class("Geo", 0);
    // Hemisphere letters and minutes asked for: MIF takes neither.
    tGISCoordinateSettings s = Settings(2);
    s.SignedAngles = 0;
    // If these settings were followed, -12.5 degrees would come out as 750.000000W, which is no
    // MIF coordinate. Only the number of decimals is kept.
    s.AngleFormat = 1;
    s.AngleDecimals = 6;
    auto w = Writer(s);
    Add(*w, Feature(points, {{-12.5, 45.25, 0}}, 2));
    ASSERT_FALSE(w->Finish().IsSet());
    const std::string mif = Text("Geo.mif");
    // Geographic output has no COORDSYS line, so COLUMNS follows the delimiter directly.
    EXPECT_EQ(0u, mif.find("VERSION 300\r\n  DELIMITER \"\t\"\r\nCOLUMNS 1\r\n")) << mif;
    // Longitude comes first, and the west is shown by the minus sign.
    EXPECT_NE(std::string::npos, mif.find("POINT -12.500000 45.250000\r\n")) << mif;
    EXPECT_EQ("1\nPoint [-12.5, 45.25] {\"Dummy\": \"\"}\n", Oracle("features", File("Geo.mif")));
    EXPECT_EQ("ok\n", Oracle("info", File("Geo.mif")));
}

TEST_F(GISMIF, OnePlaceWidenedBoundsColoursAndBatches)
{
    std::vector<const tGISFeatureDefn*> classes;
    for (int i = 0; i < 9; ++i)
        classes.push_back(Class("C" + std::to_string(i), 0));
    tGISCoordinateSettings s = Settings(3);
    s.CoordinateDecimals = 3;
    auto w = Writer(s);
    // 600 points at one place in class 7 (two batches), one in class 8.
    for (int i = 0; i < 600; ++i)
        Add(*w, Feature(classes[7], {{500.0, 600.0, 0}}, 3));
    // The first batch goes out with the 501st point. The other 99 and this one are written by
    // Finish.
    Add(*w, Feature(classes[8], {{500.0, 600.0, 0}}, 3));
    ASSERT_FALSE(w->Finish().IsSet());
    const std::string mif = Text("C7.mif");
    // A single place would give bounds of zero width and height, so the upper corner is moved by
    // 0.01 on both axes.
    EXPECT_NE(std::string::npos, mif.find("BOUNDS (500.000,600.000)(500.010,600.010)")) << mif.substr(0, 200);
    std::size_t columns = 0;
    // The header must be written once per file. If the second batch wrote it again, COLUMNS would
    // be found twice.
    for (std::size_t at = mif.find("COLUMNS"); at != std::string::npos; at = mif.find("COLUMNS", at + 1))
        ++columns;
    EXPECT_EQ(1u, columns);
    EXPECT_EQ("600\n", Oracle("features", File("C7.mif"), "0"));
    // The colours repeat after seven classes: position 7 is black like position 0, and position 8
    // is blue like position 1.
    EXPECT_EQ(0, tGISMIFWriter::ColourAt(7));
    EXPECT_EQ(255, tGISMIFWriter::ColourAt(8));
    EXPECT_EQ("ok\n", Oracle("info", File("C8.mif")));
    EXPECT_EQ((std::vector<std::string>{"C7.mid", "C7.mif", "C8.mid", "C8.mif"}), Files());
}

TEST_F(GISMIF, SkippedFeaturesAreLoggedOnce)
{
    gis_testing::LogRecorder log(GISWriterLog());
    const tGISFeatureDefn* lines = Class("Short", 1);
    const tGISFeatureDefn* areas = Class("Thin", 2);
    auto w = Writer(Settings(3));
    // A line with one point and an area with two are too small to draw. They pass AddFeature
    // without an error and are dropped by the format.
    Add(*w, Feature(lines, {{1, 1, 0}}, 3));
    Add(*w, Feature(lines, {{2, 2, 0}}, 3));
    Add(*w, Feature(areas, {{1, 1, 0}, {2, 2, 0}}, 3));
    tGISFeature* none = Feature(lines, {}, 3);
    w->AddFeature(&none);  // never reaches the format
    ASSERT_FALSE(w->Finish().IsSet());
    // The files are still made when every feature of the class was dropped, with a header and no
    // objects.
    EXPECT_EQ("0\n", Oracle("features", File("Short.mif")));
    EXPECT_NE(std::string::npos, Text("Short.mif").find("COLUMNS 1\r\n  Dummy Char(1)\r\nDATA\r\n"));
    EXPECT_EQ("", Text("Short.mid"));
    ASSERT_EQ(2u, log.Entries().size());
    // One entry per class with its number of dropped features. The feature without points is not
    // among them, or this would say 3.
    EXPECT_EQ(GISMessage(kGISSkipped, "2").GetString(), log.Entries()[0].text);
    EXPECT_EQ(GISMessage(kGISSkipped, "1").GetString(), log.Entries()[1].text);
    EXPECT_EQ(2, log.Entries()[0].level);
}

// Armed once the first batch is written: the export is cancelled in the second.
bool gCancelArmed = false;
// Progress callback that requests a cancel by setting the flag it is given. The test arms it only
// after the first batch has gone through.
void CancelWhenArmed(std::int32_t* cancel, std::uint32_t, std::uint32_t, void*)
{
    if (gCancelArmed)
        *cancel = 1;
}

// A cancel in the second batch, a ".mid" that can no longer be opened for it, and objects that
// cannot be read back when Close makes the ".mif": the earlier pair stays byte for byte, and no
// file of the export is left, not even of a class that had not started. A success afterwards
// replaces the pair.
TEST_F(GISMIF, FailuresKeepTheEarlierFiles)
{
    tGISAttributeDefn* name = new tGISTextAttributeDefn("Name", 10);
    const tGISFeatureDefn* points = Class("Kept", 0, {name});
    const tGISFeatureDefn* later = Class("Later", 0);
    {
        auto w = Writer(Settings(3));
        Add(*w, Feature(points, {{5, 6, 0}}, 3, {"earlier"}));
        ASSERT_FALSE(w->Finish().IsSet());
    }
    const std::vector<std::string> names = {"Kept.mid", "Kept.mif"};
    ASSERT_EQ(names, Files());
    // The contents are kept to compare with after each failure, since checking names alone would
    // miss a file that was overwritten.
    const std::vector<std::string> earlier = {Text("Kept.mid"), Text("Kept.mif")};

    const struct {
        const char* what;
        bool cancel;
        const char* lost;  // the working file made unopenable after the first batch
        int more;          // features added after the first batch
        std::string message;
    } cases[] = {
        {"cancel", true, nullptr, 20, LoadStr(kGISCancelled)},
        {"rows", false, "Kept.mid.tmp", 20, GISOpenMessage(tString(File("Kept.mid").c_str())).GetString()},
        {"objects", false, "Kept.mif.tmp", 0, GISMessage(kGISWriteError, tString(File("Kept.mif").c_str())).GetString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCancelArmed = false;
        auto w = Writer(Settings(3));
        w->SetProgressCallback(&CancelWhenArmed, nullptr);
        // 501 features are just enough to write one batch, so the working files exist while the
        // export is still open.
        for (int i = 0; i < 501; ++i)
            Add(*w, Feature(points, {{1.0 * i, 2, 0}}, 3, {"new"}));
        // The new data sits in .tmp files beside the earlier pair, which is what allows a failure
        // to leave that pair alone.
        EXPECT_EQ((std::vector<std::string>{"Kept.mid", "Kept.mid.tmp", "Kept.mif", "Kept.mif.tmp"}), Files());
        if (c.lost) {
            fs::remove(File(c.lost));
            // A directory of the same name cannot be opened as a file for writing, even by a user
            // whom permission bits would not stop.
            fs::create_directory(File(c.lost));
        }
        gCancelArmed = c.cancel;
        // Twenty more features stay below the batch limit, so they are written in Finish and the
        // failure shows up there. The "objects" case adds none, which leaves reading the working
        // file back in Close as the step that fails.
        for (int i = 0; i < c.more; ++i)
            Add(*w, Feature(points, {{1.0 * i, 3, 0}}, 3, {"more"}));
        if (c.more)
            Add(*w, Feature(later, {{1, 2, 0}}, 3));
        const tOptionalString result = w->Finish();
        ASSERT_TRUE(result.IsSet());
        EXPECT_EQ(c.message, result.Text().GetString());
        if (c.lost)
            fs::remove(File(c.lost));
        EXPECT_EQ(names, Files());
        EXPECT_EQ(earlier[0], Text("Kept.mid"));
        EXPECT_EQ(earlier[1], Text("Kept.mif"));
    }

    auto w = Writer(Settings(3));
    // 600 features need two batches, so this also shows that both end up in the file that replaces
    // the earlier one.
    for (int i = 0; i < 600; ++i)
        Add(*w, Feature(points, {{1.0 * i, 2, 0}}, 3, {"new"}));
    ASSERT_FALSE(w->Finish().IsSet());
    EXPECT_EQ(names, Files());
    EXPECT_EQ("600\n", Oracle("features", File("Kept.mif"), "0"));
    EXPECT_EQ(0u, Text("Kept.mif").find("VERSION 300\r\n"));
}

TEST_F(GISMIF, AWritePastTheFileSizeLimitIsReported)
{
    // A one-letter column keeps the .mid at about 300 bytes for 100 rows, well under the limit set
    // below. The .mif is then the file that must fail.
    tGISAttributeDefn* tiny = new tGISTextAttributeDefn("T", 1);
    const tGISFeatureDefn* lines = Class("Big", 1, {tiny});
    {
        auto earlier = Writer(Settings(3));
        Add(*earlier, Feature(lines, {{1, 2, 0}, {3, 4, 0}}, 3, {"e"}));
        ASSERT_FALSE(earlier->Finish().IsSet());
    }
    const std::vector<std::string> names = {"Big.mid", "Big.mif"};
    const std::vector<std::string> earlier = {Text("Big.mid"), Text("Big.mif")};
    auto w = Writer(Settings(3));
    // Twenty points in each of 100 lines make well over 4000 bytes of objects. As 100 features do
    // not fill a batch, they are still waiting when the process forks.
    for (int i = 0; i < 100; ++i)
        Add(*w, Feature(lines, std::vector<XYZ>(20, XYZ{1000.0 + i, 2000.0, 0}), 3, {"x"}));
    const std::string expected = GISMessage(kGISWriteError, tString(File("Big.mif").c_str())).GetString();
    // The size limit applies to the whole process, and a lowered hard limit cannot normally be
    // raised again. Only the child takes it on, so the remaining tests are unaffected.
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the writer can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4000, 4000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const tOptionalString result = w->Finish();
        if (!(result.IsSet() && expected == result.Text().GetString()))
            std::fprintf(stderr, "answered: %d %s\n", result.IsSet(), result.Text().GetString());
        // _exit leaves without running destructors or flushing output buffers copied from the
        // parent, and keeps the child from going on with the other tests. The exit code carries
        // the result to the parent.
        _exit(result.IsSet() && expected == result.Text().GetString() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // The exit code has a meaning only if the child ended normally, so a crash has to be ruled out
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The earlier files as they were, and no working file left.
    EXPECT_EQ(names, Files());
    EXPECT_EQ(earlier[0], Text("Big.mid"));
    EXPECT_EQ(earlier[1], Text("Big.mif"));
}

TEST_F(GISMIF, UnitNamesOfEveryLengthUnit)
{
    // Indexed by the same unit codes as LengthFromMetres. Code 9 is also called m although its
    // factor is not exactly 1, and a code outside the list gives an empty name.
    const char* names[] = {"m", "ft", "in", "yd", "km", "mi", "nmi", "survey ft", "mm", "m", "ch", "li", "cm", ""};
    for (int code = 0; code <= 13; ++code)
        EXPECT_STREQ(names[code], tGISMIFWriter::UnitName(code).GetString()) << code;
    EXPECT_STREQ("", tGISMIFWriter::UnitName(-1).GetString());
}

TEST_F(GISMIF, AFolderThatCannotBeWrittenIsNamed)
{
    const tGISFeatureDefn* points = Class("Nowhere", 0);
    // The folder is not created, so opening the first file in it has to fail.
    const std::string folder = File("missing");
    for (int format = 0; format < 2; ++format) {
        SCOPED_TRACE(format);
        // The shape writer is given its own kind of formatter. Everything after the construction
        // goes through the base class, so both formats run the same checks.
        tGISCoordinateFormatter* f = format ? new tGISShapeCoordinateFormatter(Settings(3), 0) : new tGISCoordinateFormatter(Settings(3));
        std::unique_ptr<tGISFormatWriter> w;
        if (format)
            w = std::make_unique<tGISShapeWriter>(tString(folder.c_str()), &f, &schema_);
        else
            w = std::make_unique<tGISMIFWriter>(tString(folder.c_str()), &f, &schema_);
        tGISFeature* feature = Feature(points, {{1, 2, 0}}, 3);
        w->AddFeature(&feature);
        // One feature does not fill a batch, so no file is opened before Finish, and the error is
        // reported here.
        const tOptionalString result = w->Finish();
        ASSERT_TRUE(result.IsSet());
        const std::string path = folder + (format ? "/Nowhere.shp" : "/Nowhere.mif");
        EXPECT_EQ(GISOpenMessage(tString(path.c_str())).GetString(), std::string(result.Text().GetString()));
        // The comparison above would also pass if the message left out the path, so the path is
        // looked for separately.
        EXPECT_NE(std::string::npos, std::string(result.Text().GetString()).find(path));
    }
}

}  // namespace gis_mif_writer_test
