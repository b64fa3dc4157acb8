// The M5 job file writer against golden files (CR LF) for the coordinate orders, the elevation
// types and the K200 and K500 layouts; the point-information field (alpha points, long names,
// K200 codes); the faults: a file that cannot be made, a cancelled export, too many points and
// values too wide for their column; and export then import giving the same points.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tProjectionModifier.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "survey/export/tExportSeams.h"
#include "survey/m5/tZeissM5FileExporter.h"
#include "survey/m5/tZeissM5FileReader.h"
#include "survey/m5/tZeissM5Filters.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace m5export_test {

// Every test here starts from an empty project database, inserts its points by SQL, exports them
// to out.m5 in a temporary folder, and then judges the bytes written, the prompter's last message
// or the exporter's counters. The fixture swaps process-wide state (display settings, project
// folder, progress watch) in SetUp and puts it back in TearDown. Point both inserts a row and
// selects it, and Export takes the selected points unless told otherwise, so a test that inserts
// by plain SQL has to pass 0. An export answers 1 when the file was written and 0 when it was not.
std::string Read(const std::string& path)
{
    // Binary mode keeps each CR LF as two bytes, which the golden comparison and the size check
    // rely on. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Golden(const std::string& name) { return Read(std::string(M5_SOURCE_DIR) + "/tests/data/" + name); }

class M5Export : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        settings_ = std::make_unique<tDisplaySettings>();
        // Global hands back the settings it replaces; they are kept so that TearDown can put them
        // back.
        previous_ = tDisplaySettings::Global(settings_.get());
        survey_ = std::make_unique<tSurveySubSystem>();
        tOSDirectory::SetCurrentProject(project.Folder());
        // The watch is static and outlives any exporter, so it is cleared on both sides of a test;
        // one left set would cancel the next test's export.
        tZeissM5FileExporter::ProgressWatch() = nullptr;
    }
    void TearDown() override
    {
        tZeissM5FileExporter::ProgressWatch() = nullptr;
        tOSDirectory::SetCurrentProject(tString());
        // The steps of SetUp are undone in reverse. The global settings must point elsewhere
        // before settings_ is destroyed with the fixture, and the base goes last because it owns
        // the project.
        survey_.reset();
        tDisplaySettings::Global(previous_);
        WriterTest::TearDown();
    }
    // The text goes into the statement as it is: name, code, northing, easting, elevation, in that
    // order, with quotes around the texts and NULL for a missing value.
    long Point(const std::string& values)
    {
        const long id = project.Execute("INSERT INTO Point (Name, FeatureCode, Northing, Easting, Elevation) VALUES (" +
                                        values + ")");
        tSurveySubSystem::Client()->TheSelectionSet()->Append(ttPoint, id);
        return id;
    }
    // One complete point, one without code and elevation, and one with an elevation but no
    // position, so that each layout also shows how blank fields are written.
    void ThreePoints()
    {
        Point("'1001', 'tree', 5000.25, 3000.5, 100.125");
        Point("'1002', '', 5100, 3100, NULL");
        Point("'1003', 'wall', NULL, NULL, 99.5");
    }
    int Export(tZeissM5FileExporter& exporter, const std::string& path, int selected = 1)
    {
        tExportOptions options;
        options.m_nSelectedOnly = selected;
        return exporter.Export(tString(path.c_str()), &options);
    }
    std::string Out() const { return dir_.path() + "/out.m5"; }

    CScriptedPrompter prompter_;
    // The scope refers to prompter_, so it must be declared after it; it is then destroyed first.
    CPrompterScope scope_{prompter_};
    std::unique_ptr<tDisplaySettings> settings_;
    tDisplaySettings* previous_ = nullptr;
    std::unique_ptr<tSurveySubSystem> survey_;
    suite_testing::TempDir dir_;
};

TEST_F(M5Export, TheLayoutsMatchTheirGoldenFiles)
{
    ThreePoints();
    struct Case {
        int instrument, order, elevation;
        const char* golden;
    } cases[] = {{1, 0, 0, "writer_order0.m5"}, {1, 1, 0, "writer_order1.m5"}, {1, 2, 0, "writer_order2.m5"},
                 {1, 3, 0, "writer_order3.m5"}, {1, 4, 0, "writer_order4.m5"}, {1, 5, 0, "writer_order5.m5"},
                 {1, 2, 1, "writer_z.m5"},      {0, 2, 0, "writer_k200.m5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // A new exporter for each case keeps the options of one layout from reaching the next.
        tZeissM5FileExporter exporter;
        tZeissM5FileOptions& o = *exporter.Options();
        o.Instrument = c.instrument;
        o.UseDefaults = 1;
        o.CoordinateOrder = c.order;
        o.ElevationType = c.elevation;
        // The defaults are applied once the instrument is set, because the columns they give
        // depend on it.
        tZeissM5FileOptions::ApplyDefaults(o);
        ASSERT_EQ(Export(exporter, Out()), 1) << prompter_.LastText();
        EXPECT_EQ(Read(Out()), Golden(c.golden));
        // Points lacking only an elevation or only a position are written with blanks and not
        // counted as skipped.
        EXPECT_EQ(exporter.Skipped(), 0);
    }
}

TEST_F(M5Export, ThePointInformationFollowsTheOptions)
{
    tZeissM5FileExporter exporter;
    tZeissM5FileOptions& o = *exporter.Options();
    o.Instrument = 1;
    o.UseDefaults = 0;
    o.IgnoreAlphaPoints = 1;
    std::string field;
    // With alpha points ignored, digits, an inner dot, an inner blank and an empty name still
    // pass.
    for (const char* name : {"12.5", "12", "", "1 2"}) EXPECT_TRUE(exporter.PointInformation(name, "", "", field)) << name;
    // A letter, a hyphen or a sign refuses the name, and so does a dot or a blank at its end,
    // although both are accepted inside.
    for (const char* name : {"12A", "12.", "12-", "12#", "12 "}) EXPECT_FALSE(exporter.PointInformation(name, "", "", field)) << name;
    o.IgnoreAlphaPoints = 0;
    o.IDStart = 1;
    o.IDWidth = 4;
    ASSERT_TRUE(exporter.PointInformation("ABC123", "", "", field));
    // A name longer than its field loses its front: of the six characters of ABC123 the last four
    // stay, and column 5 is already outside the field.
    EXPECT_EQ(field.substr(0, 5), "C123 ");
    o.Instrument = 0;
    o.IDStart = 20;
    o.IDWidth = 4;
    o.CodeStart = 1;
    o.CodeWidth = 6;
    ASSERT_TRUE(exporter.PointInformation("12", "tree", "", field));
    // The K200 code is put in capitals and left-aligned in 1 to 6, while the number is
    // right-aligned in 20 to 23. So 12 stands in columns 22 and 23, after 4 + 17 characters, and
    // four blanks fill the field to 27.
    EXPECT_EQ(field, "TREE" + std::string(17, ' ') + "12" + std::string(4, ' '));
    EXPECT_EQ(field.size(), 27u);
}

TEST_F(M5Export, AFileThatCannotBeMadeIsNamedWithItsReason)
{
    ThreePoints();
    tZeissM5FileExporter exporter;
    const std::string path = dir_.path() + "/no such folder/out.m5";
    EXPECT_EQ(Export(exporter, path), 0);
    EXPECT_NE(prompter_.LastText().find(path), std::string::npos) << prompter_.LastText();
    EXPECT_NE(prompter_.LastText().find("No such file"), std::string::npos) << prompter_.LastText();
}

TEST_F(M5Export, ACancelledExportLeavesTheOlderFile)
{
    ThreePoints();
    // The unnamed stream closes at the end of this statement, so the older content is on disk
    // before the export starts.
    std::ofstream(Out(), std::ios::binary) << "older";
    tZeissM5FileExporter::ProgressWatch() = [](tProgressBar& bar) { bar.PressCancel(); };
    tZeissM5FileExporter exporter;
    // The same exporter runs twice, over the selection and over all points; Examined is 1 both
    // times, so the count starts again with each export.
    for (int selected : {1, 0}) {
        EXPECT_EQ(Export(exporter, Out(), selected), 0);
        EXPECT_EQ(Read(Out()), "older");
        EXPECT_EQ(exporter.Examined(), 1) << "stopped at the first point";
    }
    int left = 0;
    // Anything beside out.m5 in the folder counts, whatever name a temporary file may have.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) left += entry.path().filename() != "out.m5";
    EXPECT_EQ(left, 0) << "no temporary file stays";
}

TEST_F(M5Export, PointsThatWouldShiftTheColumnsAreSkippedAndCounted)
{
    Point("'1', '', 1, 2, 3");
    Point("'2', '', 123456.5, 2, 3");
    // A point without any coordinate has nothing to export and is the second of the two skipped.
    Point("'3', '', NULL, NULL, NULL");
    // The GPS variant keeps every decimal of the display: 123456.500000000 is 16 characters wide.
    settings_->CoordinateOptions().decimalPlaces = 9;
    tZeissM5FileExporter exporter;
    exporter.Options()->Instrument = 2;
    ASSERT_EQ(Export(exporter, Out()), 1);
    EXPECT_EQ(exporter.Skipped(), 2);
    EXPECT_EQ(exporter.Examined(), 3);
    EXPECT_NE(prompter_.LastText().find("2 of the 3"), std::string::npos) << prompter_.LastText();
    const std::string written = Read(Out());
    // One line remains: 49 characters up to the first value, three blocks of 23, a blank, CR and
    // LF make 121.
    EXPECT_EQ(written.size(), 121u) << written;
}

TEST_F(M5Export, MoreThan99999PointsAreRefusedBeforeWriting)
{
    // The recursion stops at 100000, one more than the limit. These rows are not in the selection
    // set, so the export below is asked for all points.
    project.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                    "INSERT INTO Point (Name, Northing, Easting, Elevation) SELECT i, i, i, i FROM n");
    tZeissM5FileExporter exporter;
    EXPECT_EQ(Export(exporter, Out(), 0), 0);
    EXPECT_NE(prompter_.LastText().find("100000"), std::string::npos) << prompter_.LastText();
    // The refusal comes before the output file is made, so not even an empty one is left.
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_F(M5Export, ExportedPointsImportAsThePointsTheyWere)
{
    ThreePoints();
    // The code has 16 characters and its field 13, so it comes back as "Code with bla".
    Point("'A7', 'Code with blanks', 1.2345, -2.5, 0");
    tZeissM5FileExporter exporter;
    exporter.Options()->Instrument = 1;
    ASSERT_EQ(Export(exporter, Out()), 1);
    // Into a second project.
    const std::string before = Sql("SELECT Name, FeatureCode, Northing, Easting, Elevation FROM Point ORDER BY Name;");
    project.Execute("DELETE FROM Point");
    // The import finds its project through the desktop's client; it is taken away again right
    // after the import.
    tDesktop::Client(&project.Master());
    tZeissM5FileReader reader(nullptr, nullptr, nullptr);
    // The export writes the name left-aligned in 1 to 14 and the code in 15 to 27, not as a K500
    // instrument does (the number in 1 to 19): its files are read back with that layout as the
    // user's own.
    tZeissM5FileOptions options;
    tZeissM5FileOptions::Load(options, 1);
    options.UseDefaults = 0;
    // The reader itself answers 0 for success, unlike the exporter's 1.
    EXPECT_EQ(reader.Import(Out(), options), 0);
    tDesktop::Client(nullptr);
    const std::string after = Sql("SELECT Name, FeatureCode, round(Northing, 3), round(Easting, 3), "
                                  "round(Elevation, 3) FROM Point ORDER BY Name;");
    // 1.2345 lies just below the half in binary: three decimals give 1.234.
    EXPECT_EQ(after, "1001|tree|5000.25|3000.5|100.125\n1002||5100.0|3100.0|\n1003|wall|||99.5\n"
                     "A7|Code with bla|1.234|-2.5|0.0\n")
        << before;
}

TEST_F(M5Export, TheDeviceUploadWritesItsJobFileWithTheStoredSettings)
{
    ThreePoints();
    // No option is touched here, so the reference is written with the settings the exporter takes
    // up by itself, and the upload has to arrive at the same bytes.
    tZeissM5FileExporter reference;
    ASSERT_EQ(Export(reference, dir_.path() + "/reference.m5"), 1);
    const auto& write = tExportSeams::Get().writeM5File;
    ASSERT_TRUE(write) << "the survey library leaves the device upload without its M5 writer";
    tExportOptions options;
    options.m_nSelectedOnly = 1;
    ASSERT_EQ(write(tString(Out().c_str()), &options), 1) << prompter_.LastText();
    EXPECT_EQ(Read(Out()), Read(dir_.path() + "/reference.m5"));
    EXPECT_EQ(write(tString((dir_.path() + "/no such folder/out.m5").c_str()), &options), 0);
}

} // namespace m5export_test
