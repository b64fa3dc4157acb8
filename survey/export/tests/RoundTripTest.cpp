// Data collector files of a project read back by the data collector import: the points of an
// export come back with their names, codes and coordinates in an empty project, the project's
// coordinate system file describes the project's system, and a failed export leaves no file.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tdserver.h"
#include "testing/DDFBytes.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "engine/records/tRecordHandle.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/settings/tProjCfg.h"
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
#include <fstream>
#include <map>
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
        // The project's folder, as the application sets it when it opens a project.
        tOSDirectory::SetCurrentProject(project.Folder());
    }
    ~SurveyProject()
    {
        tOSDirectory::SetCurrentProject(tString());
        survey.reset();
    }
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

// Keeps the lines the writer would write, without a file.
class tLineKeeper : public tSDRFileWriter {
public:
    tLineKeeper() : tSDRFileWriter(0) {}
    int Open(const tString&) override { return 1; }
    int Close() override { return 1; }
    int WriteRecord(tSDR_BaseRecord* record) override
    {
        kinds.push_back(record->kind);
        if (auto* r = dynamic_cast<tSDRRecordCode69*>(record)) names.push_back(r->pointId.name.str());
        if (auto* r = dynamic_cast<tSDRRecordCode08*>(record))
            names.push_back(r->pointId.name.str() + "#" + std::to_string(r->pointId.number));
        if (auto* r = dynamic_cast<tSDRRecordCode66*>(record))
            global.push_back({r->pointId.name.str(), r->angle1, r->angle2, r->distance1});
        if (auto* r = dynamic_cast<tSDRRecordCode95*>(record))
            dictionary = r->text1.str() + "|" + std::to_string(r->choice1) + "|" + std::to_string(r->number1) + "|" +
                         r->text2.str();
        if (auto* r = dynamic_cast<tSDRRecordCodeD7*>(record)) {
            sweeps.push_back(r->angle1);
            names.push_back(r->pointId.name.str() + "@" + r->pointId2.name.str());
        }
        if (auto* r = dynamic_cast<tSDRRecordCodeD6*>(record))
            names.push_back(r->pointId.name.str() + "-" + r->pointId2.name.str());
        return 1;
    }
    int Count(int kind) const { return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind)); }
    std::vector<int> kinds;
    std::vector<std::string> names;
    std::vector<double> sweeps;
    std::string dictionary;
    struct tGlobal {
        std::string name;
        double latitude, longitude, height;
    };
    std::vector<tGlobal> global;
};

TEST_F(RoundTrip, WGSOutputWritesTheGlobalRecordOfTheVersion)
{
    SurveyProject a;
    CPrompterScope messages(prompter_);
    tTolvarGeoParameters p = tSurveySubSystem::Client()->TheProjection()->GeoParameters();
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(45 * M_PI / 180);
    p.ProjectionCentralLongitude(9 * M_PI / 180);
    p.ProjectionFalseNorthing(200000.0);
    p.ProjectionFalseEasting(600000.0);
    p.ProjectionScaleFactor(0.9996);
    tTolvarWorldTransformer transformer;
    ASSERT_EQ(transformer.Create(p), 1);
    tSurveySubSystem::Client()->SetProjection(&transformer, -1, false);
    a.project.Execute("INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES "
                      "(1, 'ORIGIN', 200000, 600000, 12.5)");
    a.project.Execute("INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES "
                      "(2, 'NOHEIGHT', 200100, 600100, NULL)");
    const struct {
        const char* version;
        int kind;
    } cases[] = {{"OV V01", 24}, {"OV V02", 52}, {"OV V03", 52}, {"OV V04", 66}, {"OV V10-70", 66},
                 {"SDR33 V04-04.00", 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        tLineKeeper w;
        const int summaries = prompter_.Count(LoadStr(59161));
        tSDRExporter exporter("unused.dc", 0, "DATA", c.version, 2, 0, 0, 0, 0, &w, 0);
        ASSERT_EQ(exporter.Export(), 1) << prompter_.LastText();
        EXPECT_EQ(w.Count(c.kind), 1);
        EXPECT_EQ(w.Count(8) + w.Count(69), 0) << "no grid record in WGS-84 output";
        ASSERT_EQ(w.global.size(), 1u);
        EXPECT_EQ(w.global[0].name, "ORIGIN");
        EXPECT_NEAR(w.global[0].latitude, 45 * M_PI / 180, 1e-11);
        EXPECT_NEAR(w.global[0].longitude, 9 * M_PI / 180, 1e-11);
        EXPECT_NEAR(w.global[0].height, 12.5, 1e-6);
        // The point without a height is counted as not written.
        EXPECT_EQ(prompter_.Count(LoadStr(59161)) - summaries, 1);
        EXPECT_NE(prompter_.LastText().find("1 of 2"), std::string::npos) << prompter_.LastText();
    }
    // The narrow dialect identifies a point by its number, as the grid record does: the name read
    // as a number, else the record id.
    a.project.Execute("INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES "
                      "(3, '17', 200000, 600000, 1)");
    const std::string file = dir_.file("narrow.sdr");
    for (const int mode : {2, 1}) {
        SCOPED_TRACE("output mode " + std::to_string(mode));
        tSDRFileWriter writer(0);
        tSDRExporter exporter(file, 0, "DATA", "SDR2x V04-02.00", mode, 0, 0, 0, 0, &writer, 0);
        ASSERT_EQ(exporter.Export(), 1) << prompter_.LastText();
        std::vector<std::string> ids;
        std::istringstream in(suite_testing::readFile(file));
        for (std::string l; std::getline(in, l);)
            if (l.rfind(mode == 2 ? "24TM" : "08KI", 0) == 0) ids.push_back(l.substr(4, 4));
        const std::vector<std::string> want =
            mode == 2 ? std::vector<std::string>{"0001", "0017"} : std::vector<std::string>{"0001", "0002", "0017"};
        EXPECT_EQ(ids, want);
    }
    tSurveySubSystem::Client()->SetProjection(nullptr, -1, false);
}

TEST_F(RoundTrip, TheProjectsDataDictionaryIsNamedFromVersionSeven)
{
    SurveyProject a;
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "with a dictionary" : "without one");
        if (named) {
            tProjCfg::Put("Data Dictionary", "DDFName", "/data/dictionaries/Trees.ddf");
            tProjCfg::Put("Data Dictionary", "DDFCheckSum", 4711);
            tProjCfg::Put("Data Dictionary", "DDFInternalName", "TREES");
        }
        for (const char* version : {"OV V06-50", "OV V07", "OV V10-70"}) {
            SCOPED_TRACE(version);
            tLineKeeper w;
            tSDRExporter exporter("unused.dc", 0, "DATA", version, 1, 0, 0, 0, 0, &w, 0);
            ASSERT_EQ(exporter.Export(), 1);
            EXPECT_EQ(w.Count(95), named && std::string(version) != "OV V06-50" ? 1 : 0);
            if (w.Count(95)) EXPECT_EQ(w.dictionary, "Trees.ddf|1|4711|TREES");
        }
    }
}

TEST_F(RoundTrip, TheDataPassByVersionAndOutput)
{
    SurveyProject a;
    CPrompterScope messages(prompter_);
    auto& project = a.project;
    project.Execute("INSERT INTO Point (PointID, Name, FeatureCode, Northing, Easting, Elevation) VALUES "
                    "(57, '', 'A', 0, 10, 5)");
    project.Execute("INSERT INTO Point (PointID, Name, FeatureCode, Northing, Easting, Elevation) VALUES "
                    "(58, '12', 'B', 10, 0, 6)");
    project.Execute("INSERT INTO Point (PointID, Name, FeatureCode, Northing, Easting, Elevation) VALUES "
                    "(59, 'C', 'C', 0, 0, 7)");
    project.Execute("INSERT INTO Point (PointID, Name, FeatureCode, Northing, Easting, Elevation) VALUES "
                    "(60, 'HALF', 'D', 5, NULL, 8)");
    project.Execute("INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID) VALUES (1, 57, 58, 0)");
    project.Execute("INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID) VALUES (2, 57, 999, 0)");
    project.Execute("INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, Easting, Northing, fArcFlag, "
                    "LayerID) VALUES (1, 57, 58, 59, 0, 0, 1, 0)");
    project.Execute("INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, Easting, Northing, fArcFlag, "
                    "LayerID) VALUES (2, 57, 58, 0, 0, 0, 0, 0)");
    ASSERT_EQ(a.Sql("SELECT quote(Easting) FROM Point WHERE PointID = 60;"), "NULL\n");
    {
        tLineKeeper w;
        tSDRExporter exporter("unused.dc", 0, "DATA", "OV V10-70", 1, 0, 1, 0, 0, &w, 0);
        ASSERT_EQ(exporter.Export(), 1);
        EXPECT_EQ(w.Count(69), 3);
        EXPECT_EQ(w.names[0], "_57") << "a point without a name";
        // Lines and arcs name it as its point record does; a centre of coordinates only has no name.
        EXPECT_EQ(std::vector<std::string>(w.names.begin() + 3, w.names.end()),
                  (std::vector<std::string>{"_57-12", "C@_57", "@_57"}));
        EXPECT_EQ(w.Count(136), 1) << "a line whose end point is missing is left out";
        ASSERT_EQ(w.sweeps.size(), 2u);
        EXPECT_NEAR(w.sweeps[0], -M_PI / 2, 1e-12) << "with the arc flag";
        EXPECT_NEAR(w.sweeps[1], 3 * M_PI / 2, 1e-12) << "without it";
        EXPECT_EQ(prompter_.Count(LoadStr(59162)), 1);
        EXPECT_NE(prompter_.LastText().find("1 of 4"), std::string::npos) << prompter_.LastText();
    }
    {
        // Version 1.00 writes 08 records; a name that reads as a number is the point number.
        tLineKeeper w;
        tSDRExporter exporter("unused.dc", 0, "DATA", "OV V01", 1, 0, 0, 0, 0, &w, 0);
        ASSERT_EQ(exporter.Export(), 1);
        EXPECT_EQ(w.Count(8), 3);
        EXPECT_EQ(w.names, (std::vector<std::string>{"_57#57", "12#12", "C#59"}));
        EXPECT_EQ(w.Count(136) + w.Count(137), 0) << "no lines and arcs unless asked for";
    }
    {
        // A 2.00 file has no grid point record: every point is counted as not written.
        tLineKeeper w;
        tSDRExporter exporter("unused.dc", 0, "DATA", "OV V02", 1, 0, 0, 0, 0, &w, 0);
        ASSERT_EQ(exporter.Export(), 1);
        EXPECT_EQ(w.Count(69) + w.Count(8), 0);
        EXPECT_NE(prompter_.LastText().find("4 of 4"), std::string::npos) << prompter_.LastText();
    }
    {
        // The selection in its own order, with its notes; other points, lines and arcs stay out.
        project.Execute("INSERT INTO Note (NoteID, [Text]) VALUES (5, 'site note')");
        tSelectionSet selection;
        selection.Add(0, tRecordHandle(static_cast<tTableType>(27), 59));
        selection.Add(0, tRecordHandle(static_cast<tTableType>(30), 5));
        selection.Add(0, tRecordHandle(static_cast<tTableType>(27), 58));
        tSurveySubSystem::Client()->TheSelectionSet(selection, 0);
        tLineKeeper w;
        tSDRExporter exporter("unused.dc", 1, "DATA", "OV V10-70", 1, 0, 0, 0, 0, &w, 0);
        ASSERT_EQ(exporter.Export(), 1);
        EXPECT_EQ(w.names, (std::vector<std::string>{"C", "12"}));
        EXPECT_EQ(w.Count(13), 2) << "the project folder note and the selected note";
        tSelectionSet none;
        tSurveySubSystem::Client()->TheSelectionSet(none, 0);
    }
    {
        // A cancelled pass writes no file.
        const std::string file = dir_.file("cancelled.dc");
        tSDRFileWriter writer(0);
        tSDRExporter exporter(file, 0, "DATA", "OV V10-70", 1, 0, 0, 0, 0, &writer, 0);
        exporter.cancelled = [] { return true; };
        EXPECT_EQ(exporter.Export(), 0);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST_F(RoundTrip, AFileThatCannotBePutInPlaceIsAFailedExport)
{
    SurveyProject a;
    CPrompterScope messages(prompter_);
    a.project.Execute("INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES (1, 'P1', 1, 2, 3)");
    // A folder with something in it stands under the file's name: the written file cannot
    // take its place.
    const std::string file = dir_.file("taken.dc");
    std::filesystem::create_directory(file);
    std::ofstream(file + "/keep", std::ios::binary) << "x";
    tSDRFileWriter writer(0);
    tSDRExporter exporter(file, 0, "DATA", "OV V10-70", 1, 0, 0, 0, 0, &writer, 0);
    EXPECT_EQ(exporter.Export(), 0);
    EXPECT_EQ(prompter_.Count(LoadStr(1053)), 1) << "the export says it failed";
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(RoundTrip, APointTooWideForTheNarrowDialectWritesNoFile)
{
    SurveyProject a;
    CPrompterScope messages(prompter_);
    a.project.Execute("INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES (1, '12345', 1, 2, 3)");
    const std::string file = dir_.file("narrow.dc");
    std::ofstream(file, std::ios::binary) << "older\r\n";
    tSDRFileWriter writer(0);
    tSDRExporter exporter(file, 0, "DATA", "SDR20 V03-05", 1, 0, 0, 0, 0, &writer, 0);
    EXPECT_EQ(exporter.Export(), 0);
    EXPECT_EQ(prompter_.Count(LoadStr(1053)), 1);
    bool named = false;
    for (const auto& p : prompter_.Prompts()) named |= std::string(p.text.GetString()).find("12345") != std::string::npos;
    EXPECT_TRUE(named) << "the point is named";
    EXPECT_EQ(suite_testing::readFile(file), "older\r\n") << "the older file stays as it was";
}

// Keeps what is reported to the system log.
class tKeptLog : public tKodrinSysLog {
public:
    void Report(const CString& caption, const char* text) override
    {
        lines.push_back(std::string(caption.GetString()) + ": " + text);
    }
    std::vector<std::string> lines;
};

TEST_F(RoundTrip, ADefinitionThatCannotBeWrittenIsRemovedSilently)
{
    SurveyProject a;
    CPrompterScope messages(prompter_);
    // An Albers projection on ground coordinates, which field software 7.70 cannot carry.
    tTolvarGeoParameters p = tSurveySubSystem::Client()->TheProjection()->GeoParameters();
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.ProjectionID(1);
    p.ProjectionCentralLatitude(45 * M_PI / 180);
    p.ProjectionCentralLongitude(9 * M_PI / 180);
    p.ProjectionParallels(44 * M_PI / 180, 46 * M_PI / 180);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.GroundCoordinatesScaleFactor(0.9999);
    p.GroundCoordinatesFalseNorthingOffset(0.0);
    p.GroundCoordinatesFalseEastingOffset(0.0);
    tTolvarWorldTransformer transformer;
    ASSERT_EQ(transformer.Create(p), 1);
    ASSERT_TRUE(p.IsUsingGroundCoordinates());
    tSurveySubSystem::Client()->SetProjection(&transformer, -1, false);
    const std::string stale = tOSFile::ProjectFile("ProjDefn77").str();
    std::ofstream(stale, std::ios::binary) << "stale\r\n";
    tKeptLog log;
    tKodrinSysLog* previous = Kodrin::Syslog();
    Kodrin::Syslog(&log);
    tSDRExporter::WriteProjInfoOnly();
    Kodrin::Syslog(previous);
    tSurveySubSystem::Client()->SetProjection(nullptr, -1, false);
    EXPECT_FALSE(std::filesystem::exists(stale)) << "no stale definition is left";
    EXPECT_TRUE(std::filesystem::exists(tOSFile::ProjectFile("PROJDEFN").str())) << "10.70 carries the projection";
    EXPECT_EQ(log.lines.size(), 0u) << "nothing is logged";
    EXPECT_EQ(prompter_.Prompts().size(), 0u) << "nothing is shown";
}

// A data dictionary with one feature, "Pole", of a numeric, a text and a menu attribute, imported through
// the project server (which has the project's schema rebuilt when it opens again).
void ImportPoleDictionary(PointsTestProject& project)
{
    using namespace suite_testing;
    DDFBytes file;
    file.Record(51, BeginDDBlock("Site", "", 0, 1))
        .Record(52, EntryBlock("0001", "Pole", 0x21))
        .Record(52, EntryBlock("0002", "Height", 0x40))
        .Record(54, NumericFormat(100, 0, 1e308, 2))
        .Record(52, EntryBlock("0003", "Photo", 0x40))
        .Record(54, FormatBlock(2, 0x20, Le16(60)))
        .Record(52, EntryBlock("0004", "Kind", 0x40))
        .Record(54, FormatBlock(3, 0, Le16(1)))
        .Record(52, EntryBlock("0005", "W", 0x80, "", "Wood"))
        .Record(53, std::string(2, '\0'));
    const std::string path = project.Folder() + "/site.ddf";
    std::ofstream(path, std::ios::binary) << file.bytes;
    ASSERT_EQ(KodrinServer::Server()->ImportDataDictionary(path, nullptr), 1);
    project.Reopen();
}

// The columns of a line and arc record in the wide dialect (north first whatever the order digit).
struct tCutLineRecord {
    std::string code, first, second;
    double north = 0, east = 0, elevation = 0, north2 = 0, east2 = 0, elevation2 = 0, length = 0, angle = 0;
};

std::string Trimmed(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

tCutLineRecord CutLineRecord(const std::string& line)
{
    const auto text = [&](std::size_t at, std::size_t width) {
        return line.size() > at ? Trimmed(line.substr(at, width)) : std::string();
    };
    const auto real = [&](std::size_t at) {
        const std::string t = text(at, 16);
        return t.empty() ? std::nan("") : std::stod(t);
    };
    tCutLineRecord r;
    r.code = line.substr(0, 2);
    r.first = text(62, 16);
    r.north = real(78);
    r.east = real(94);
    r.elevation = real(110);
    r.second = text(126, 16);
    r.north2 = real(142);
    r.east2 = real(158);
    r.elevation2 = real(174);
    r.length = real(190);
    r.angle = real(206) * M_PI / 180;
    return r;
}

// The import reads no line or arc records; their lines are cut here. Each names points the import
// brought into the new project at the coordinates the record carries, and an arc's end, which the
// record gives only by its sweep from the start about the centre, lands on the arc's end point.
TEST_F(RoundTrip, LinesAndArcsNameTheImportedPointsAtTheirCoordinates)
{
    const std::string file = dir_.file("linework.dc");
    // Offsets of radius 5 that land on whole metres.
    const int offsets[12][2] = {{5, 0}, {4, 3},  {3, 4},   {0, 5},   {-3, 4}, {-4, 3},
                                {-5, 0}, {-4, -3}, {-3, -4}, {0, -5}, {3, -4}, {4, -3}};
    struct tArcRow {
        std::string centre, start, end;
        int flag;
    };
    std::vector<std::pair<std::string, std::string>> lines;
    std::vector<tArcRow> arcs;
    {
        SurveyProject a;
        auto& project = a.project;
        try {
            AddPoints(project, 1000);
            project.Connection()->BeginTrans();
            for (int i = 3, id = 1; i < 1000; i += 3, ++id) {
                project.Execute("INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID) VALUES (" +
                                std::to_string(id) + ", " + std::to_string(i) + ", " + std::to_string(i + 1) + ", 0)");
            }
            for (int k = 0; k < 40; ++k) {
                const long c = 1001 + 3 * k;
                const double n = 6000000.0 + 20 * k, e = 410000.0;
                const int* s = offsets[k % 12];
                const int* t = offsets[(5 * k + 3) % 12];
                const auto point = [&](long id, const std::string& name, double north, double east, double z) {
                    std::ostringstream sql;
                    sql.precision(12);
                    sql << "INSERT INTO Point (PointID, Name, FeatureCode, Northing, Easting, Elevation) VALUES ("
                        << id << ", '" << name << "', 'ARC', " << north << ", " << east << ", " << z << ")";
                    project.Execute(sql.str());
                };
                const std::string tag = std::to_string(k);
                point(c, "C" + tag, n, e, 50 + k);
                point(c + 1, "S" + tag, n + s[0], e + s[1], 60 + k);
                point(c + 2, "E" + tag, n + t[0], e + t[1], 70 + k * 0.5);
                // Every fourth arc keeps its centre as coordinates only.
                const bool stored = k % 4 == 3;
                std::ostringstream sql;
                sql.precision(12);
                sql << "INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, Northing, Easting, "
                       "fArcFlag, LayerID) VALUES ("
                    << k + 1 << ", " << c + 1 << ", " << c + 2 << ", " << (stored ? 0 : c) << ", " << n << ", " << e
                    << ", " << k % 2 << ", 0)";
                project.Execute(sql.str());
                arcs.push_back({stored ? "" : "C" + tag, "S" + tag, "E" + tag, k % 2});
            }
            project.Connection()->CommitTrans();
        } catch (const _com_error& e) {
            FAIL() << static_cast<const char*>(e.Description());
        }
        const std::string rows = a.Sql(
            "SELECT CASE WHEN s.Name = '' THEN '_' || s.PointID ELSE s.Name END || ' ' || "
            "CASE WHEN e.Name = '' THEN '_' || e.PointID ELSE e.Name END FROM Line l JOIN Point s ON s.PointID = l.StartPointID "
            "JOIN Point e ON e.PointID = l.EndPointID ORDER BY l.[Line ID];");
        std::istringstream in(rows);
        for (std::string s, e; in >> s >> e;) lines.emplace_back(s, e);
        ASSERT_EQ(lines.size(), 333u);
        tSDRFileWriter writer(0);
        tSDRExporter exporter(file, 0, "LINEWORK", "OV V10-70", 1, 0, 1, 0, 0, &writer, 0);
        ASSERT_EQ(exporter.Export(), 1) << prompter_.LastText();
    }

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
    struct tNEZ {
        double n, e, z;
    };
    std::map<std::string, tNEZ> imported;
    {
        std::istringstream in(b.Sql("SELECT Name, Northing, Easting, Elevation FROM Point;"));
        for (std::string l; std::getline(in, l);) {
            std::replace(l.begin(), l.end(), '|', ' ');
            std::istringstream f(l);
            std::string name;
            tNEZ p{};
            f >> name >> p.n >> p.e >> p.z;
            imported[name] = p;
        }
    }
    ASSERT_EQ(imported.size(), 1120u);
    const auto at = [&](const std::string& name, double n, double e, double z) {
        const auto it = imported.find(name);
        ASSERT_NE(it, imported.end()) << name << " was not imported";
        EXPECT_NEAR(it->second.n, n, 5e-4) << name;
        EXPECT_NEAR(it->second.e, e, 5e-4) << name;
        EXPECT_NEAR(it->second.z, z, 5e-4) << name;
    };

    std::vector<tCutLineRecord> d6, d7;
    int lastPoint = -1, firstD6 = -1, lastD6 = -1, firstD7 = -1;
    {
        std::istringstream in(suite_testing::readFile(file));
        int index = 0;
        for (std::string l; std::getline(in, l); ++index) {
            ASSERT_FALSE(l.empty() || l.back() != '\r') << "line " << index;
            l.pop_back();
            const std::string code = l.substr(0, 2);
            if (code == "69") lastPoint = index;
            if (code == "D6") {
                if (firstD6 < 0) firstD6 = index;
                lastD6 = index;
                d6.push_back(CutLineRecord(l));
            }
            if (code == "D7") {
                if (firstD7 < 0) firstD7 = index;
                d7.push_back(CutLineRecord(l));
            }
        }
    }
    EXPECT_TRUE(lastPoint < firstD6 && lastD6 < firstD7) << "points, then lines, then arcs";

    ASSERT_EQ(d6.size(), lines.size());
    for (std::size_t i = 0; i < d6.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(d6[i].first, lines[i].first);
        EXPECT_EQ(d6[i].second, lines[i].second);
        at(d6[i].first, d6[i].north, d6[i].east, d6[i].elevation);
        at(d6[i].second, d6[i].north2, d6[i].east2, d6[i].elevation2);
    }

    ASSERT_EQ(d7.size(), arcs.size());
    for (std::size_t k = 0; k < d7.size(); ++k) {
        SCOPED_TRACE("arc " + std::to_string(k + 1));
        const tCutLineRecord& r = d7[k];
        EXPECT_EQ(r.first, arcs[k].centre);
        EXPECT_EQ(r.second, arcs[k].start);
        if (arcs[k].centre.empty()) {
            EXPECT_TRUE(std::isnan(r.elevation)) << "a centre of coordinates only has no elevation";
            const tNEZ& c = imported.at("C" + std::to_string(k));
            EXPECT_NEAR(r.north, c.n, 5e-4);
            EXPECT_NEAR(r.east, c.e, 5e-4);
        } else {
            at(r.first, r.north, r.east, r.elevation);
        }
        at(r.second, r.north2, r.east2, r.elevation2);
        // The sweep runs clockwise from the start; with the flag it is the short way round.
        if (arcs[k].flag)
            EXPECT_LT(std::fabs(r.angle), M_PI + 1e-9);
        else
            EXPECT_GT(std::fabs(r.angle), M_PI - 1e-9);
        const double radius = std::hypot(r.north2 - r.north, r.east2 - r.east);
        const double end = std::atan2(r.north2 - r.north, r.east2 - r.east) - r.angle;
        at(arcs[k].end, r.north + radius * std::sin(end), r.east + radius * std::cos(end), r.length);
    }
}

TEST_F(RoundTrip, FeatureAttributesComeBack)
{
    const std::string file = dir_.file("features.dc");
    const std::string query = "SELECT p.Name, f.Height, f.Photo FROM FT_Pole f JOIN Point p ON p.PointID = f.PointID;";
    std::string exported;
    {
        PointsTestProject a;
        ImportPoleDictionary(a);
        for (int i = 1; i <= 20; ++i) {
            const long id = a.Execute("INSERT INTO Point (Name, FeatureCode, Northing, Easting, Elevation) VALUES ('P" +
                                      std::to_string(i) + "', 'Pole', " + std::to_string(1000 + i) + ", 2000, 10)");
            // Every other pole's kind is not one of the menu's items.
            a.Execute("INSERT INTO FT_Pole (PointID, Height, Photo, Kind) VALUES (" + std::to_string(id) + ", " +
                      std::to_string(i) + ".25, 'pole " + std::to_string(i) + ".jpg', '" + (i % 2 ? "W" : "X") + "')");
        }
        tSurveySubSystem survey;
        CPrompterScope messages(prompter_);
        tSDRFileWriter writer(0);
        tSDRExporter exporter(file, 0, "FEATURES", "OV V10-70", 1, 1, 0, 0, 0, &writer, 0);
        ASSERT_EQ(exporter.Export(), 1) << prompter_.LastText();
        exported = dcwriter_support::Sqlite(a.Folder() + "/qvx_v160.MDB", query);
        // Attribute records start at 7.00.
        for (const auto& [version, features] : {std::pair{"OV V06-50", 0}, std::pair{"OV V07", 20}}) {
            tLineKeeper w;
            tSDRExporter older("unused.dc", 0, "FEATURES", version, 1, 1, 0, 0, 0, &w, 0);
            ASSERT_EQ(older.Export(), 1) << version;
            EXPECT_EQ(w.Count(87), features) << version;
            EXPECT_EQ(w.Count(69), 20) << version;
        }
    }
    ASSERT_EQ(std::count(exported.begin(), exported.end(), '\n'), 20) << exported;
    const std::string bytes = suite_testing::readFile(file);
    EXPECT_NE(bytes.find("87TMPole"), std::string::npos);
    EXPECT_NE(bytes.find("88TMHeight              1.25000000000000"), std::string::npos);
    EXPECT_NE(bytes.find("92TMKind                W                   000\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("92TMKind                X                      \r\n"), std::string::npos)
        << "a value not among the items: its own text and no item number";
    PointsTestProject b;
    ImportPoleDictionary(b);
    tSurveySubSystem survey;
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
    EXPECT_EQ(SortedLines(dcwriter_support::Sqlite(b.Folder() + "/qvx_v160.MDB", query)), SortedLines(exported))
        << reporter.Text();
}

}  // namespace sdrroundtrip_test
