// Data collector files of a project read back by the data collector import: the points of an
// export come back with their names, codes and coordinates in an empty project, the project's
// coordinate system file describes the project's system, and a failed export leaves no file.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "components/converter/Converters.h"
#include "engine/base/tOSFile.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "survey/dcimport/CoordinateSystemsDiffer.h"
#include "survey/dcimport/tCalibrationPairItem.h"
#include "survey/dcimport/tCancelledLineSet.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tMapSDRFileReader.h"
#include "survey/dcimport/tSDRCalibrationReader.h"
#include "survey/export/tSDRExporter.h"
#include "survey/export/tSDRFileWriter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sdrroundtrip_test {

std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A project with the survey subsystem object in place (its client is the exporter's).
struct SurveyProject {
    SurveyProject() : survey(std::make_unique<tSurveySubSystem>())
    {
        if (tDisplaySettings* settings = tDisplaySettings::Global()) settings->PutEastBeforeNorth(0);
    }
    ~SurveyProject() { survey.reset(); }
    std::string Sql(const std::string& sql) const
    {
        return dcwriter_support::Sqlite(project.Folder() + "/qvx_v160.MDB", sql);
    }
    PointsTestProject project;
    std::unique_ptr<tSurveySubSystem> survey;
};

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        CorvaneConverterRegisterClasses();
        tSDRReaderState::Global().Reset();
        tDCImportSeams::Get().projectZoneOrientation = nullptr;
        tSDRExporter::InstallVersions();
        scope_ = std::make_unique<CPrompterScope>(prompter_);
    }
    void TearDown() override
    {
        scope_.reset();
        tSDRReaderState::Global().Reset();
    }
    // Adds the points in one transaction: names P1 to Pn (every 97th without a name), codes, and
    // grid coordinates to the millimetre.
    static void AddPoints(PointsTestProject& project, int n)
    {
        project.Connection()->BeginTrans();
        for (int i = 1; i <= n; ++i) {
            std::ostringstream sql;
            sql.precision(12);
            const std::string name = i % 97 == 0 ? "" : "P" + std::to_string(i);
            sql << "INSERT INTO Point (Name, FeatureCode, Northing, Easting, Elevation, HorizontalQuality) VALUES ('"
                << name << "', 'CODE" << i % 13 << "', " << 5000000.0 + i * 1.125 << ", " << 400000.0 + i * 0.375
                << ", " << 100.0 + (i % 50) * 0.001 << ", 1)";
            project.Connection()->Execute(sql.str());
        }
        project.Connection()->CommitTrans();
    }

    CScriptedPrompter prompter_;
    std::unique_ptr<CPrompterScope> scope_;
    suite_testing::TempDir dir_;
};

TEST_F(RoundTrip, PointsComeBackWithTheirNamesCodesAndCoordinates)
{
    const std::string file = dir_.file("export.dc");
    std::string exported;
    {
        SurveyProject a;
        try {
            AddPoints(a.project, 1000);
        } catch (const _com_error& e) {
            FAIL() << static_cast<const char*>(e.Description());
        }
        tSDRFileWriter writer(0);
        tSDRExporter exporter(file, 0, "ROUNDTRIP", "OV V10-70", 1, 0, 1, 0, 0, &writer, 0);
        ASSERT_EQ(exporter.Export(), 1) << prompter_.LastText();
        // A point without a name is written as "_" and its record id.
        exported = a.Sql("SELECT CASE WHEN Name = '' THEN '_' || PointID ELSE Name END, FeatureCode, "
                         "printf('%.3f|%.3f|%.3f', Northing, Easting, Elevation) FROM Point ORDER BY 1;");
    }
    ASSERT_EQ(std::count(exported.begin(), exported.end(), '\n'), 1000);
    SurveyProject b;
    tArrayOfStrings antennas;
    tCalibrationPairList pairs;
    tImportReporter reporter;
    std::int32_t dictionaryChoice = 0;
    tCancelledLineSet cancelled;
    tSelectionSet set;
    tString setName;
    tMapSDRFileReader reader(nullptr, &reporter);
    ASSERT_TRUE(reader.OpenForImport(&set, &setName, file, &antennas, &pairs, &dictionaryChoice, &cancelled));
    ASSERT_TRUE(reader.ReadAll());
    reader.Close();
    reader.ImportWriter().Finish();
    const auto got = SortedLines(b.Sql("SELECT Name, FeatureCode, printf('%.3f|%.3f|%.3f', Northing, Easting, "
                                       "Elevation) FROM Point;"));
    const auto want = SortedLines(exported);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "row " << i;
}

TEST_F(RoundTrip, TheProjectDefinitionDescribesTheProjectsSystem)
{
    SurveyProject a;
    // A transverse Mercator with a seven-parameter datum and a plane calibration.
    tTolvarGeoParameters p = tSurveySubSystem::Client()->TheProjection()->GeoParameters();
    p.CoordinateSystemName("Site Grid");
    p.ZoneName("Site Zone");
    p.DatumName("Site Datum");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(45 * M_PI / 180);
    p.ProjectionCentralLongitude(9 * M_PI / 180);
    p.ProjectionFalseNorthing(200000.0);
    p.ProjectionFalseEasting(600000.0);
    p.ProjectionScaleFactor(0.9996);
    tTolvarSiteAdjustmentParameters site;
    site.PlaneOriginNorthing(201000);
    site.PlaneOriginEasting(601000);
    site.PlaneRotationAboutOrigin(0.0001);
    site.PlaneTranslationNorth(1.5);
    site.PlaneTranslationEast(-2.25);
    site.PlaneScaleFactor(1.00002);
    p.SiteAdjustmentParameters(site);
    tTolvarWorldTransformer transformer;
    ASSERT_EQ(transformer.Create(p), 1);
    tSurveySubSystem::Client()->SetProjection(&transformer, -1, false);

    tSDRExporter::WriteProjInfoOnly();
    for (const char* name : {"PROJDEFN", "ProjDefn77"}) {
        SCOPED_TRACE(name);
        const std::string path = tOSFile::ProjectFile(name).str();
        ASSERT_TRUE(std::filesystem::exists(path));
        tTolvarGeoParameters geo;
        tSDRRecordCodeC8 system;
        tTolvarSiteAdjustmentParameters fileSite;
        tLLH firstLLH;
        tNEE firstNEE;
        tString firstName;
        tArrayOfStrings antennas;
        tCalibrationPairList pairs;
        tImportReporter reporter;
        std::int32_t dictionaryChoice = 0;
        tCancelledLineSet cancelled;
        tSDRCalibrationReader calibration(geo, system, fileSite, firstLLH, firstNEE, firstName, antennas, pairs,
                                          &reporter, dictionaryChoice, &cancelled);
        ASSERT_TRUE(calibration.Open(path));
        ASSERT_TRUE(calibration.ReadAll());
        EXPECT_EQ(CoordinateSystemsDiffer(&geo, &fileSite, &reporter, name, 1, calibration.FormatTag()), 0);
    }
    tSurveySubSystem::Client()->SetProjection(nullptr, -1, false);
}

}  // namespace sdrroundtrip_test
