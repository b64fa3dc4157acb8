// The BRV job writer: golden files (CR LF) in metres and in US survey feet with a decimal comma,
// regions 0 and 4, long codes and points without coordinates; export then import in every region
// gives the same names, codes and coordinates; a write that fails leaves no file; names holding
// "=" and selected points without a row are left out and reported.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "engine/base/tOSDirectory.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/CodePage.h"
#include "survey/jobs/tBRVExporter.h"
#include "survey/jobs/tBRVFileReader.h"
#include "survey/jobs/tBRVFormat.h"
#include "survey/jobs/tKestrumFilters.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace brvexport_test {

const char* const kSection = "Kestrum File Options";

// A file that can't be opened reads as an empty string, so comparing with "" doesn't tell a
// missing file from an empty one; tests that care check the export result or the file's existence
// as well. Binary mode keeps the CR LF pairs as they are on disk.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Golden(const std::string& name) { return Read(std::string(JOBS_SOURCE_DIR) + "/tests/data/" + name); }

// The tests work on process-wide state: the stored options, the global display settings, the
// current project folder and the write fault hook. SetUp sets each to a known value and TearDown
// puts it back, so that no test depends on the one before it. The member exporter_ is constructed
// with the fixture, before SetUp runs; a test that needs converters styled first must build its
// own.
class BRVExport : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        tAppConfig::Initialise();
        Forget();
        settings_ = std::make_unique<tDisplaySettings>();
        // The call hands back the settings that were global until now. TearDown reinstates them
        // while settings_ is still alive, so the global pointer doesn't outlast the object it
        // points to.
        previous_ = tDisplaySettings::Global(settings_.get());
        survey_ = std::make_unique<tSurveySubSystem>();
        tOSDirectory::SetCurrentProject(project.Folder());
        tBRVExporter::WriteFault() = nullptr;
    }
    // Forget has to run before Shutdown because it deletes through the configuration, and the base
    // class goes last because the steps above it still belong to its project.
    void TearDown() override
    {
        tBRVExporter::WriteFault() = nullptr;
        tOSDirectory::SetCurrentProject(tString());
        survey_.reset();
        tDisplaySettings::Global(previous_);
        Forget();
        tAppConfig::Shutdown();
        WriterTest::TearDown();
    }
    void Forget()
    {
        for (const char* name : {"Region", "Length", "Angle Units", "Angle Format"}) tAppConfig::DeleteValue(kSection, name);
    }
    // The values are raw SQL for the five columns in the order of the INSERT, so the caller writes
    // its own quotes and NULLs. The new row's id is also appended to the selection, which is what
    // an export with selected = 1 reads.
    long Point(const std::string& values)
    {
        const long id = project.Execute("INSERT INTO Point (Name, FeatureCode, Northing, Easting, Elevation) VALUES (" +
                                        values + ")");
        tSurveySubSystem::Client()->TheSelectionSet()->Append(ttPoint, id);
        return id;
    }
    // The four points cover a full row, an empty code with no elevation, a 20-letter code with no
    // grid coordinates, and UTF-8 texts with negative and very small values.
    void Fixture()
    {
        Point("'1001', 'tree', 5000.25, 3000.5, 100.125");
        Point("'1002', '', 5100, 3100, NULL");
        Point("'1003', 'ABCDEFGHIJKLMNOPQRST', NULL, NULL, 99.5");
        Point("'K\xC3\x86R\xC3\x98', 'HUS\xC3\x89', -12.5, 0.001, -3.25");
    }
    // Gives 1 when the file was written and 0 when it was not. Passing 0 for selected exports the
    // whole project instead of the selection.
    int Export(const std::string& path, int selected = 1)
    {
        tExportOptions options;
        options.m_nSelectedOnly = selected;
        return exporter_.Export(tString(path.c_str()), &options);
    }
    std::string Out() const { return dir_.path() + "/out.brv"; }

    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
    std::unique_ptr<tDisplaySettings> settings_;
    tDisplaySettings* previous_ = nullptr;
    std::unique_ptr<tSurveySubSystem> survey_;
    suite_testing::TempDir dir_;
    tBRVExporter exporter_;
};

TEST_F(BRVExport, MetresAndRegionsMatchTheirGoldenFiles)
{
    Fixture();
    struct Case {
        int region;
        const char* golden;
    } cases[] = {{-1, "export_metres.brv"}, {0, "export_region0.brv"}, {4, "export_region0.brv"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        if (c.region >= 0) tAppConfig::Put(kSection, "Region", c.region);
        ASSERT_EQ(Export(Out()), 1) << prompter_.LastText();
        EXPECT_EQ(Read(Out()), Golden(c.golden));
    }
    // The whole project gives the same in its own order.
    ASSERT_EQ(Export(Out(), 0), 1);
    // Region 4 is still stored from the last case, hence the region 0 file again.
    EXPECT_EQ(Read(Out()), Golden("export_region0.brv"));
}

TEST_F(BRVExport, USSurveyFeetWithADecimalCommaAreWrittenWithDecimalPoints)
{
    Fixture();
    tAppConfig::Put(kSection, "Length", 7);
    tTypeConversionLibrary& library = *tTypeConversionLibrary::GetLibrary();
    // These converters belong to the shared library, not to the test. The casts keep the ones that
    // have separators to change and skip the rest.
    std::vector<tCOMRealConverterAbs*> styled;
    if (auto* real = dynamic_cast<tCOMRealConverterAbs*>(library.RealValueCvtr(sftDouble)->Component())) styled.push_back(real);
    for (const tSurveyFieldTypes type : {sftEasting, sftNorthing, sftElevation})
        if (const auto* length = library.LengthCvtr(type))
            if (auto* real = dynamic_cast<tCOMRealConverterAbs*>(length->Component())) styled.push_back(real);
    std::vector<std::pair<tString, tString>> before;
    for (tCOMRealConverterAbs* real : styled) {
        before.emplace_back(real->GetDecimalSeparator(), real->GetGroupingSeparator());
        real->PutGroupingSeparator(".");
        real->PutDecimalSeparator(",");
    }
    tBRVExporter exporter;  // its converters cloned from the styled ones
    tExportOptions options;
    options.m_nSelectedOnly = 1;
    const int result = exporter.Export(tString(Out().c_str()), &options);
    // The separators go back before the assertion on the result, because a failing ASSERT leaves
    // the test at once and later tests would then inherit the decimal comma.
    for (size_t i = 0; i < styled.size(); ++i) {
        styled[i]->PutDecimalSeparator(before[i].first);
        styled[i]->PutGroupingSeparator(before[i].second);
    }
    ASSERT_EQ(result, 1) << prompter_.LastText();
    EXPECT_EQ(Read(Out()), Golden("export_feet.brv"));
}

TEST_F(BRVExport, AnEnabledSecondarySystemOrientedSouthWestGivesItsOrientatedValues)
{
    Point("'1001', 'tree', 5000.25, 3000.5, 100.125");
    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client->Projection(-1), nullptr);
    // The project's own grid is taken over and just the two axis directions are changed, so each
    // coordinate should differ from the primary one by its sign alone.
    tTolvarGeoParameters parameters = client->Projection(-1)->GeoParameters();
    tTolvarAziParameters azi = parameters.AziParameters();
    azi.IncreasesSouth(1);
    azi.IncreasesWest(1);
    parameters.AziParameters(azi);
    tTolvarWorldTransformer southWest;
    ASSERT_EQ(southWest.Create(parameters), 1);
    client->SetPendingSecondaryTransformer(new tSecondaryTransformer(&southWest, 0));
    client->EnableSecondaryTransformer(1);
    const int result = Export(Out());
    // Cleared before the ASSERT, which would otherwise return with the secondary system still
    // enabled on the shared client.
    client->ClearSecondaryTransformer();
    ASSERT_EQ(result, 1) << prompter_.LastText();
    // The same grid in axes that increase south and west; the elevation as it is.
    EXPECT_EQ(Read(Out()), "5=1001\r\n4=tree\r\n37=-5000.250\r\n38=-3000.500\r\n39=100.125\r\n");
}

TEST_F(BRVExport, ExportThenImportGivesTheSamePointsInEveryRegion)
{
    const tBRVRegionTable table;
    for (int region = 0; region <= 9; ++region) {
        SCOPED_TRACE(region);
        project.Execute("DELETE FROM Point");
        // The selection still holds the ids of the rows just deleted. Left there, they would be
        // selected points without a row in the next round.
        for (tSelectionSet* set = tSurveySubSystem::Client()->TheSelectionSet(); set->GetSize() > 0;) set->RemoveAt(0);
        // A name and a code of the region's national letters (ASCII in the regions without any).
        std::string letters;
        // Byte gives 0 where a region has no letter at that position. Region 2, for example,
        // contributes E0, BA, C7, A7, E9, F9, E8 and EB, each appended as the code point of the
        // same number.
        for (int row = 0; row < tBRVRegionTable::kRows; ++row)
            if (table.Byte(row, region)) win::appendUtf8(table.Byte(row, region), letters);
        // Regions 7 to 9 have no table entries, so they get "Été", whose accented letters must
        // survive the round trip without any substitution.
        if (letters.empty()) letters = "\xC3\x89t\xC3\xA9";
        Point("'N" + letters + "', 'C" + letters + "', 1234.567, -765.432, 12.345");
        Point("'PLAIN', 'ROAD', 1, 2, NULL");
        tAppConfig::Put(kSection, "Region", region);
        ASSERT_EQ(Export(Out()), 1) << prompter_.LastText();
        // Emptied again so that the rows read below can come from the imported file alone.
        project.Execute("DELETE FROM Point");
        tImportReporter reporter;
        // Success is 0 here, whereas Export reports it with 1.
        EXPECT_EQ(ImportBRVFile(Out(), nullptr, &reporter, nullptr), 0) << reporter.Text();
        // To the written decimals.
        EXPECT_EQ(Sql("SELECT Name, FeatureCode, printf('%.3f', Northing), printf('%.3f', Easting), "
                      "CASE WHEN Elevation IS NULL THEN '-' ELSE printf('%.3f', Elevation) END FROM Point ORDER BY Name;"),
                  "N" + letters + "|C" + letters + "|1234.567|-765.432|12.345\nPLAIN|ROAD|1.000|2.000|-\n");
    }
}

TEST_F(BRVExport, AWriteThatFailsLeavesNoFile)
{
    Fixture();
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the export starts.
    std::ofstream(Out()) << "older job";
    // The fault answers true once more than 40 bytes are reported, so the export fails partway and
    // not at its start.
    tBRVExporter::WriteFault() = [](std::size_t written) { return written > 40; };
    EXPECT_EQ(Export(Out()), 0);
    EXPECT_EQ(Read(Out()), "older job");
    std::filesystem::remove(Out());
    EXPECT_EQ(Export(Out()), 0);
    EXPECT_FALSE(std::filesystem::exists(Out()));
    // Counting the folder's entries also catches a partial file left under another name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator()), 0);
    // A folder that does not exist.
    tBRVExporter::WriteFault() = nullptr;
    EXPECT_EQ(Export(dir_.path() + "/no/such/folder/out.brv"), 0);
}

TEST_F(BRVExport, PointsThatWouldReadBackAsOtherItemsAndUnreadableHandlesAreLeftOut)
{
    Point("'A=B', '', 1, 2, 3");
    Point("'OK', 'X=1', 1, 2, 3");
    Point("'=A', 'code', 4, 5, 6");
    // No Point row has this id. It is counted in Unreadable and not named in LeftOut, and the
    // export still succeeds.
    tSurveySubSystem::Client()->TheSelectionSet()->Append(ttPoint, 9999);
    Point("'LAST', '', 7, 8, 9");
    ASSERT_EQ(Export(Out()), 1);
    // The second point is reported by its name, OK, although it is the code X=1 that holds the
    // "=". A leading "=" is accepted: =A is written as 5==A, where no digits stand before the
    // second sign to be taken for an item code.
    EXPECT_EQ(exporter_.LeftOut(), (std::vector<std::string>{"A=B", "OK"}));
    EXPECT_EQ(exporter_.Unreadable(), 1);
    // LAST has an empty code and so gets no item 4 line.
    EXPECT_EQ(Read(Out()), "5==A\r\n4=code\r\n37=4.000\r\n38=5.000\r\n39=6.000\r\n5=LAST\r\n37=7.000\r\n38=8.000\r\n39=9.000\r\n");
    const std::string said = prompter_.LastText();
    EXPECT_NE(said.find("left out"), std::string::npos) << said;
    // An empty project writes an empty file.
    project.Execute("DELETE FROM Point");
    ASSERT_EQ(Export(Out(), 0), 1);
    // Out() held the previous export until now, so empty text shows that the old content was
    // replaced.
    EXPECT_EQ(Read(Out()), "");
}

TEST_F(BRVExport, TheFilterIsListedWithItsTexts)
{
    std::unique_ptr<tFileExportFilter> filter(tKestrumExportFilter::Create());
    EXPECT_EQ(filter->FilterName(0).str(), "Kestrum BRV Job");
    EXPECT_EQ(filter->CommonDialogFileFilter(0).str(), "BRV job files (*.brv)|*.brv|All files (*.*)|*.*||");
    std::unique_ptr<tFileImportFilter> import(tKestrumImportFilter::Create());
    EXPECT_EQ(import->FilterName(0).str(), "Kestrum BRV Job");
    EXPECT_EQ(import->GetSourceType(), static_cast<tSourceType>(9));
    EXPECT_EQ(import->ImportFlagA(), 1);
    EXPECT_EQ(import->HasOptionsDlg(0), 1);
}

} // namespace brvexport_test
