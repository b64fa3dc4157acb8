// The raw data files a data collector job names, imported through the data collector file import
// filter with the raw data import filter its seam makes: the job of make_gps_job.py and a receiver
// data file of its base station made with the packing helpers.
#include "RawGPSTestSupport.h"

#include "base/converter/Converters.h"
#include "base/taldrun/Taldrun.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tDataCollectorFileImportFilter.h"
#include "survey/rawgps/tDATEditorDlg.h"
#include "platform/mfc/Wnd.h"

namespace rawgps_dc_job_test {

using namespace rawgps_testing;

const char* const kCatalogue = R"(antenna 1
    name    "Geodetic L1/L2"
    groups  Survey
    old     3
    method  0 "Mount" vertical 0.0250
    method  1 "Notch" slant 0.1000 -0.0300
    method  2 "Reference point" reference
    default 0
end
antenna 5
    name    "Rover pole antenna"
    groups  Survey
    old     7
    method  0 "Pole tip" vertical 0.0
    method  1 "Bumper" slant 0.0800 -0.0350
    default 1
end
)";

class DCJobRawFiles : public RawImportTest {
protected:
    void SetUp() override
    {
        RawImportTest::SetUp();
        CorvaneConverterRegisterClasses();
        tDCImportSeams::Get() = tDCImportSeams();
        tDCRawDataSeams::Get() = tDCRawDataSeams();
        catalogue_.write("antennas.cat", kCatalogue);
        TaldrunUnloadCatalogue();
        ASSERT_EQ(TaldrunLoadCatalogue(catalogue_.path().c_str()), 0);
        InstallRawGPSSeams();
    }
    void TearDown() override
    {
        TaldrunUnloadCatalogue();
        tDCRawDataSeams::Get() = tDCRawDataSeams();
        RawImportTest::TearDown();
    }
    suite_testing::TempDir catalogue_;
};

TEST_F(DCJobRawFiles, TheBaseStationIsMatchedByName)
{
    // The job, and the raw data file of its first base beside it: BASE1 occupied from 100 s to
    // 390 s of week 2300, as the job's vectors give it, with an antenna note of its own.
    Shell("/usr/bin/python3 " + std::string(SUITE_SOURCE_DIR) + "/survey/dcimport/tests/make_gps_job.py " + Field());
    const std::string job = Field() + "/gps_job.sdr";
    Dat("BASE1.DAT", std::string(kReference) + Station("BASE1") + "('note', 27, {0: ' 9.999', 6: 'XX'})," +
                         "('epochs', 30, [3, 7, 11]),",
        "", ", start=(2300, 100.0), interval=10.0");
    const std::string before = Sql("SELECT COUNT(*) FROM Point WHERE Name = 'BASE1';");

    // The review shows the file's occupation with the job's station name, not editable while the
    // job drives the import; the surveyor accepts it.
    CScriptedFrontEnd front;
    CFrontEndScope scope(front);
    int reviews = 0;
    front.Add([&](CWnd& w) {
        auto& dialog = dynamic_cast<tDATEditorDlg&>(w);
        ++reviews;
        ASSERT_GE(dialog.Grid().GetRowCount(), 1u);
        EXPECT_EQ(std::string(dialog.Grid().GetValueRowCol(1, tMyGrid::kFile).GetString()), "BASE1.DAT");
        EXPECT_TRUE(dialog.Grid().IsReadOnlyRowCol(1, tMyGrid::kName));
        dialog.OnOK();
    });

    tDataCollectorFileImportFilter filter(1);
    tImportReporter reporter;
    tSelectionSet set;
    tString file(job);
    tFileImportFilterOptions options;
    filter.OpenSourceInfo(file, &reporter);
    const int result = filter.ImportFile(0, file, 0, options, nullptr, &reporter, &set);
    filter.CloseSourceInfo();
    ASSERT_EQ(result, 0) << reporter.Text();
    EXPECT_EQ(reviews, 1);
    EXPECT_TRUE(Has(reporter, tImportReporter::InfoLine, Text(50328, Field() + "/BASE1.DAT"))) << reporter.Text();

    // The station is the job's BASE1: no second point of that name.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE Name = 'BASE1';"), "1\n");
    EXPECT_EQ(before, "0\n");
    // The job's occupation of BASE1 now belongs to the raw data file's session and segment, and
    // its set-up keeps the job's antenna (the stored set-up was applied before the write).
    ASSERT_EQ(filter.dcFiles.size(), 1u);
    const long jobObservation = filter.dcFiles[0].rawFiles[0].pointObsId;
    EXPECT_EQ(Sql("SELECT o.PointObservationID = " + std::to_string(jobObservation) + ", MIN(o.[Segment ID] = s.SegmentID), MIN(o.[CDB ID] = c.CDBID), MIN(a.[Antenna Height]) "
                  "FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID JOIN Segment s ON s.SegmentID = o.[Segment ID] "
                  "JOIN CDB c ON c.CDBID = s.CDBID JOIN [Antenna Setup] a ON a.AntennaSetupID = o.[AntennaSetup ID] "
                  "WHERE p.Name = 'BASE1';"),
              "1|1|1|1.45\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID WHERE p.Name = 'BASE1';"), "1\n");
    EXPECT_EQ(Sql("SELECT Name FROM CDB;"), "BASE1.DAT\n");
    // The matched point saved as a selection set named after the raw data file.
    EXPECT_EQ(Sql("SELECT n.[Selection set name], COUNT(*) FROM [Selection Set Name] n JOIN [Selection Set Data] d ON "
                  "d.[Selection set name ID] = n.[Selection set name ID] WHERE n.[Selection set name] LIKE 'BASE1%' "
                  "GROUP BY n.[Selection set name];"),
              "BASE1.DAT|1\n");
}

} // namespace rawgps_dc_job_test
