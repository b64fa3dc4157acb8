// A data collector file the SDMS reader writes, read by the desktop's data collector file import
// into a project made from the template: the points of the field file reach the project's rows.
#include "../../../survey/dcimport/tests/DCWriterTestSupport.h"

#include "components/converter/Converters.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/readers/SDMSread.h"
#include "importer/readers/TopconRead.h"
#include "platform/mfc/Prompter.h"
#include "survey/calibration/tCalibrationPointList.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tMapSDRFileReader.h"
#include "survey/dcimport/tSDRCalibrationReader.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace importer_roundtrip {

class SDMSIntoProject : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        tDCImportSeams::Get().projectZoneOrientation = nullptr;
        tDCImportSeams::Get().newStakeOutWriter = nullptr;
        tDCImportSeams::Get().deleteStakeOutWriter = nullptr;
        tDCImportSeams::Get().newStakeoutPointData = nullptr;
    }
    void TearDown() override
    {
        tessaly::ResetFiles();
        WriterTest::TearDown();
    }
    // Both passes of the import over the file; true when the writing pass did not fail.
    bool Import(const std::string& path)
    {
        tTolvarGeoParameters geo;
        tSDRRecordCodeC8 system;
        tTolvarSiteAdjustmentParameters site;
        tLLH firstLLH;
        tNEE firstNEE;
        tString firstName;
        tArrayOfStrings antennas;
        tCalibrationPairList pairs;
        std::int32_t dictionaryChoice = 0;
        tCancelledLineSet cancelled;
        tSelectionSet set;
        tString setName;
        tSDRCalibrationReader calibration(geo, system, site, firstLLH, firstNEE, firstName, antennas, pairs, &reporter,
                                          dictionaryChoice, &cancelled);
        if (!calibration.Open(path) || !calibration.ReadAll()) return false;
        tMapSDRFileReader reader(nullptr, &reporter);
        if (!reader.OpenForImport(&set, &setName, path, &antennas, &pairs, &dictionaryChoice, &cancelled)) return false;
        const bool ok = reader.ReadAll();
        reader.Close();
        if (ok)
            reader.ImportWriter().Finish();
        else
            reader.ImportWriter().Abandon();
        return ok;
    }
    tImportReporter reporter;
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
};

TEST_F(SDMSIntoProject, ThePointsOfTheFieldFileBecomeProjectPoints)
{
    const std::string in = dir.write("site.sdm", "NM:Site\r\nDT:12-Mar-24 09:30\r\n"
                                                 "AC\r\nPN:101\r\nXC:5000.125\r\nYC:7000.250\r\nZC:12.5\r\nFE:TREE\r\n"
                                                 "AC\r\nPN:102\r\nXX:5010\r\nYY:7020.5\r\n"
                                                 "AC\r\nPN:103\r\nXC:-999999\r\nYC:7030\r\nZC:1\r\n");
    const std::string out = dir.file("site.dc");
    ASSERT_TRUE(tessaly::ConvertSDMSFile(in, out)) << prompter.LastText();
    ASSERT_TRUE(Import(out)) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), CASE WHEN Elevation IS NULL "
                  "THEN 'null' ELSE printf('%.3f', Elevation) END FROM Point WHERE Name IN ('101','102') ORDER BY Name;"),
              "101|7000.250|5000.125|12.500\n102|7020.500|5010.000|null\n")
        << reporter.Text();
}

TEST_F(SDMSIntoProject, AGts700JobBecomesProjectPoints)
{
    const std::string in = dir.write("site.gts", "GTS-700\r\nJOB SITE\r\nDATE 12/03/24\r\nUNITS M,D\r\n"
                                                 "STN S1,1.500,STN\r\nXYZ 5000.000,7000.000,12.000\r\n"
                                                 "BKB B1,90.0000,0.0000\r\nXYZ 5100.000,7000.000,13.000\r\n"
                                                 "BS B1,1.600,BS\r\nSD 0.0000,90.0000,100.000\r\n"
                                                 "FS P1,1.600,TREE\r\nSD 90.0000,90.0000,50.000\r\n");
    const std::string out = dir.file("site.dc");
    ASSERT_TRUE(tessaly::ConvertTopconFile(in, out)) << prompter.LastText();
    ASSERT_TRUE(Import(out)) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) "
                  "FROM Point WHERE Name IN ('S1','B1') ORDER BY Name;"),
              "B1|7000.000|5100.000|13.000\nS1|7000.000|5000.000|12.000\n")
        << reporter.Text();
    EXPECT_EQ(Sql("SELECT printf('%.3f', Distance), printf('%.6f', HorizontalAngle) FROM [Terrestrial Observation] "
                  "WHERE Distance > 0 ORDER BY Distance;"),
              "50.000|90.000000\n100.000|0.000000\n")
        << reporter.Text();
}

} // namespace importer_roundtrip
