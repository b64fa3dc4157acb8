// Applying a calibration to a project: the calibrated coordinate system, the calibration records of
// each indicator combination, the earlier calibration's records gone, the recompute log, one undo
// restoring the database and the ini file, an independent cct pipeline from the stored parameters
// giving the GPS points' grid positions, and the failures that change nothing.
#include "../../../engine/points/tests/PointsTestProject.h"
#include "CalibrationTestSite.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tReporterHTML.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/calibration/ApplyCalibration.h"
#include "survey/calibration/tCalibrationCalculator.h"
#include "survey/calibration/tCalibrationSeams.h"
#include "survey/shell/tSurveySeams.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace apply_calibration_test {

using namespace calibration_site;

// The lines of a that b does not have, and those of b that a does not have: empty when equal.
std::string Difference(const std::string& a, const std::string& b)
{
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    };
    const std::vector<std::string> la = lines(a), lb = lines(b);
    std::string out;
    for (const auto& l : la)
        if (std::find(lb.begin(), lb.end(), l) == lb.end()) out += "- " + l.substr(0, 300) + "\n";
    for (const auto& l : lb)
        if (std::find(la.begin(), la.end(), l) == la.end()) out += "+ " + l.substr(0, 300) + "\n";
    if (out.empty() && a != b) out = "(the same lines in another order)";
    return out;
}

std::string Text(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// What the survey subsystem does when the project's coordinate system changes outside an undo or
// redo sequence: the calibration tools' clean-up.
void AnswerSystemEvent(void* object, tSystemEvent* event)
{
    auto* undo = static_cast<tUndoManager*>(object);
    if (!event || event->code != 4 || (undo && (undo->UndoSequenceInProgress() || undo->RedoSequenceInProgress())))
        return;
    if (tSurveySeams::Current().deleteCalibrationCoordinates)
        tSurveySeams::Current().deleteCalibrationCoordinates(nullptr);
}

class ApplyCalibrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("kodrin/KodrinRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        InstallCalibrationSurveySeams();
        // The survey library's report templates, as the survey subsystem adds them when it loads.
        tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/mossel/Reports").c_str()));
        tDesktop::Client(&project.Master());
        // The display settings the project keeps as rows; the recompute stores them, unchanged.
        for (const char* name : {"Coord units", "Height units", "Dist units", "Angle units"})
            project.Execute(std::string("INSERT INTO [Database Setting] (Name, Value) VALUES ('") + name + "', '0')");
        undo_ = project.Master().TheUndoManager();
        project.Master().SystemEventPublisher().Subscribe(undo_, &AnswerSystemEvent);
        transformer_.Create(Source());
        project.Master().SetProjection(&transformer_, -1, false);
        // The pairs: GPS points and control points of the small site, with the four indicator
        // combinations, and one pair typed on both sides.
        pairs_ = SitePairs(kSite, kAdjustment, 3, true);
        const int indicators[][4] = {{1, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 1, 0}, {1, 1, 1, 1}};
        for (size_t i = 0; i < 4; ++i) {
            auto& pair = pairs_[i];
            pair.gpsPointId = static_cast<std::int32_t>(Point(("G" + std::to_string(i)).c_str()));
            pair.controlPointId = static_cast<std::int32_t>(Point(("C" + std::to_string(i)).c_str()));
            pair.gpsIndicator[0] = indicators[i][0];
            pair.gpsIndicator[1] = indicators[i][1];
            pair.controlIndicator[0] = indicators[i][2];
            pair.controlIndicator[1] = indicators[i][3];
        }
        // An earlier calibration's records.
        project.Execute("INSERT INTO LLCoordinate (PointID, ObservationStatus) VALUES (" +
                        std::to_string(pairs_[0].gpsPointId) + ", 3)");
        project.Execute("INSERT INTO NECoordinate (PointID, Northing, Easting, ObservationStatus) VALUES (" +
                        std::to_string(pairs_[0].controlPointId) + ", 1, 2, 3)");
        // The rows as the data engine writes them: its integer fields are never empty.
        for (const char* table : {"Point", "LLCoordinate", "NECoordinate"}) {
            for (const std::string& column : project.Rows(std::string("SELECT name FROM pragma_table_info('") + table +
                                                          "') WHERE type IN ('LONG', 'BIT')"))
                project.Execute(std::string("UPDATE [") + table + "] SET [" + column + "] = 0 WHERE [" + column +
                                "] IS NULL");
        }
    }
    void TearDown() override
    {
        project.Master().SystemEventPublisher().Unsubscribe(undo_, &AnswerSystemEvent);
        tDesktop::Client(nullptr);
    }

    long Point(const char* name) { return project.Execute(std::string("INSERT INTO Point (Name) VALUES ('") + name + "')"); }

    // The calibrated working system of the pairs: seven parameters, horizontal and vertical.
    tTolvarGeoParameters Working(bool moveOrigin = false)
    {
        tCalibrationCalculator calculator;
        EXPECT_EQ(calculator.Initialise(pairs_, Source()), 1);
        tSiteTransformationParameters seven;
        std::int32_t converged = 0, horizontal = 0, vertical = 0;
        EXPECT_EQ(calculator.SolveSevenParameters(seven, converged), 1);
        calculator.ApplyDatumTransformation(tTolvarGeoParameters::dmSevenParameter, seven);
        if (moveOrigin && calculator.FindProjectionOrigin()) calculator.UpdateProjectionOrigin();
        tTolvarSiteAdjustmentParameters adjustment;
        EXPECT_EQ(calculator.ComputeSiteAdjustment(1, 1, 0, adjustment, 0, horizontal, vertical), 1);
        calculator.ApplySiteAdjustment(adjustment);
        std::int32_t flags[4];
        const tTolvarGeoParameters* changed = calculator.ChangedParameters(flags[0], flags[1], flags[2], flags[3]);
        EXPECT_NE(changed, nullptr);
        return changed ? *changed : Source();
    }

    std::string Dump()
    {
        // Autonumbers are never given again, so the sequence table is left out.
        return Text("sqlite3 '" + project.Folder() + "/qvx_v160.MDB' .dump | grep -v sqlite_sequence");
    }
    std::string Ini() { return suite_testing::readFile(project.Folder() + "/qvx_v160.ini"); }
    std::string Sql(const std::string& sql)
    {
        return Text("sqlite3 '" + project.Folder() + "/qvx_v160.MDB' \"" + sql + "\" 2>&1");
    }

    PointsTestProject project;
    tUndoManager* undo_ = nullptr;
    tTolvarWorldTransformer transformer_;
    tCalibrationPointEntries pairs_;
};

} // namespace apply_calibration_test

using apply_calibration_test::ApplyCalibrationTest;

TEST_F(ApplyCalibrationTest, TheProjectTakesTheCalibrationInOneUndoStep)
{
    using namespace calibration_site;
    tTolvarGeoParameters working = Working();
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Settings", "1,0,1,0,1,0;1.0;2.0;0.001;0.002;none"));
    const std::string dumpBefore = Dump(), iniBefore = Ini();

    undo_->BeginAction(ActionUndoable, "Calibrate");
    ASSERT_EQ(ApplyCalibration(working, pairs_, 0, 0), 1);
    undo_->EndAction();

    const tTolvarWorldTransformer* now = project.Master().TheProjection();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->IsCalibrated());
    EXPECT_EQ(now->GeoParameters().DatumMethodID(), tTolvarGeoParameters::dmSevenParameter);
    EXPECT_STREQ(now->GeoParameters().DatumName(), LoadStr(1257));

    // One LL row per GPS side and one NE row per control side, as the indicators choose; the earlier
    // calibration's rows are gone.
    std::ostringstream ll, ne;
    ll.precision(12);
    ne.precision(12);
    for (size_t i = 0; i < 4; ++i) {
        const auto& p = pairs_[i];
        // Latitudes are stored in degrees.
        ll << p.gpsPointId << "|" << (p.gpsIndicator[0] ? std::to_string(std::lround(p.latitude / kDeg * 1e9)) : "")
           << "|" << (p.gpsIndicator[1] ? std::to_string(std::lround(p.height * 1e3)) : "") << "|4|4|4|0|3\n";
        ne << p.controlPointId << "|" << (p.controlIndicator[0] ? std::to_string(std::lround(p.northing * 1e3)) : "")
           << "|" << (p.controlIndicator[1] ? std::to_string(std::lround(p.elevation * 1e3)) : "") << "|4|4|4|-1|3\n";
    }
    EXPECT_EQ(Sql("SELECT PointID, CAST(ROUND(Latitude*1e9) AS INTEGER), CAST(ROUND(EllipsoidHeight*1e3) AS INTEGER), "
                  "HorizontalQuality, ElevationQuality, EllipsoidHeightQuality, [CSIB Reference], ObservationStatus "
                  "FROM LLCoordinate WHERE ObservationStatus=3 AND Elevation IS NULL ORDER BY PointID"),
              ll.str());
    EXPECT_EQ(Sql("SELECT PointID, CAST(ROUND(Northing*1e3) AS INTEGER), CAST(ROUND(Elevation*1e3) AS INTEGER), "
                  "HorizontalQuality, ElevationQuality, EllipsoidHeightQuality, [CSIB Reference], ObservationStatus "
                  "FROM NECoordinate WHERE ObservationStatus=3 AND EllipsoidHeight IS NULL ORDER BY PointID"),
              ne.str());
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate WHERE ObservationStatus=3"), "4\n") << "the earlier row is gone";
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate WHERE ObservationStatus=3"), "4\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate l JOIN SourceReference s ON s.ExternalFileReferenceID = l.HorizSourceRefID "
                  "WHERE l.ObservationStatus=3 AND s.Type=56 AND s.Description='" + std::string(LoadStr(50556)) + "'"),
              "4\n");
    // The settings were reset by the change; the point list was stored with its typed pair.
    EXPECT_NE(Ini().find("Settings=0,0,0,0,0,1;"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("Point List=" + std::to_string(pairs_[0].gpsPointId)), std::string::npos) << Ini();
    // The recompute log was written, under the calibration's header.
    const std::string log = suite_testing::readFile(tReporterBase::GetFullReportFileName("recompute", 4, 0).GetString());
    EXPECT_NE(log.find("after a site calibration was applied"), std::string::npos)
        << tReporterBase::GetFullReportFileName("recompute", 4, 0).GetString() << ": " << log.substr(0, 500);

    // An independent pipeline from the stored parameters: the stored datum inverted, the
    // projection, the plane similarity and the height plane give every GPS point's grid position.
    const tTolvarGeoParameters p = now->GeoParameters();
    const tTolvarSiteAdjustmentParameters site = p.SiteAdjustmentParameters();
    const double fn = p.ProjectionFalseNorthing(), fe = p.ProjectionFalseEasting();
    const double n0 = site.PlaneOriginNorthing() + fn, e0 = site.PlaneOriginEasting() + fe;
    const double th = site.PlaneRotationAboutOrigin(), s = site.PlaneScaleFactor();
    const double xoff = e0 + site.PlaneTranslationEast() - s * (n0 * std::sin(th) + e0 * std::cos(th));
    const double yoff = n0 + site.PlaneTranslationNorth() - s * (n0 * std::cos(th) - e0 * std::sin(th));
    const double zoff = site.HeightHeightAboveOrigin() - site.HeightUnitSlopeNorth() * (site.HeightOriginNorthing() + fn) -
                        site.HeightUnitSlopeEast() * (site.HeightOriginEasting() + fe);
    char pipeline[2048];
    std::snprintf(pipeline, sizeof pipeline,
                  "cct -d 6 +proj=pipeline +step +proj=cart +ellps=WGS84 +step +inv +proj=helmert +x=%.9f +y=%.9f "
                  "+z=%.9f +rx=%.12f +ry=%.12f +rz=%.12f +s=%.12f +convention=coordinate_frame +exact "
                  "+step +inv +proj=cart +a=%.4f +b=%.6f +step +proj=tmerc +lat_0=%.15g +lon_0=%.15g +k=%.15g "
                  "+x_0=%.6f +y_0=%.6f +a=%.4f +b=%.6f "
                  "+step +proj=affine +xoff=%.9f +yoff=%.9f +s11=%.17g +s12=%.17g +s21=%.17g +s22=%.17g "
                  "+step +proj=affine +zoff=%.9f +s31=%.17g +s32=%.17g",
                  p.DatumTranslationX(), p.DatumTranslationY(), p.DatumTranslationZ(),
                  p.DatumRotationX() / kArcSecond, p.DatumRotationY() / kArcSecond, p.DatumRotationZ() / kArcSecond,
                  (p.DatumScaleFactor() - 1) * 1e6, p.EllipsoidSemiMajorAxis(), p.EllipsoidSemiMinorAxis(),
                  p.ProjectionCentralLatitude() / kDeg, p.ProjectionCentralLongitude() / kDeg,
                  p.ProjectionScaleFactor(), fe, fn, p.EllipsoidSemiMajorAxis(), p.EllipsoidSemiMinorAxis(), xoff, yoff,
                  s * std::cos(th), s * std::sin(th), -s * std::sin(th), s * std::cos(th), zoff,
                  site.HeightUnitSlopeEast(), site.HeightUnitSlopeNorth());
    std::string input;
    for (const auto& pair : pairs_) {
        char line[128];
        std::snprintf(line, sizeof line, "%.12f %.12f %.4f\\n", pair.longitude / kDeg, pair.latitude / kDeg,
                      pair.height);
        input += line;
    }
    const auto grid = Shell(pipeline, input);
    ASSERT_EQ(grid.size(), pairs_.size()) << pipeline;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        tTolvarWorldCoord coord(-1L);
        coord.AsWGS(tLLH(pairs_[i].latitude, pairs_[i].longitude, pairs_[i].height), kNullDouble);
        ASSERT_TRUE(coord.Available(wcsGrid));
        const tNEE nee = coord.AsNEE();
        EXPECT_NEAR(nee.East(), grid[i][0], 1e-3) << i;
        EXPECT_NEAR(nee.North(), grid[i][1], 1e-3) << i;
        EXPECT_NEAR(nee.Elevation(), grid[i][2], 1e-3) << i;
        // And the calibration reproduces the control coordinates.
        EXPECT_NEAR(nee.North(), pairs_[i].northing, 1e-3) << i;
        EXPECT_NEAR(nee.Elevation(), pairs_[i].elevation, 1e-3) << i;
    }

    undo_->Undo();
    EXPECT_EQ(apply_calibration_test::Difference(Dump(), dumpBefore), "");
    EXPECT_EQ(Ini(), iniBefore);
}

TEST_F(ApplyCalibrationTest, AMovedOriginConvertsTheDatabaseAndNothingSelectedWritesNoRecords)
{
    using namespace calibration_site;
    tTolvarGeoParameters working = Working(true);
    ASSERT_EQ(working.ProjectionID(), 21);
    const std::string dumpBefore = Dump(), iniBefore = Ini();
    undo_->BeginAction(ActionUndoable, "Calibrate");
    ASSERT_EQ(ApplyCalibration(working, pairs_, 1, 0), 1);
    undo_->EndAction();
    const tTolvarWorldTransformer* now = project.Master().TheProjection();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->IsCalibrated());
    EXPECT_EQ(now->GeoParameters().ProjectionCentralLatitude(), pairs_[0].latitude);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate WHERE ObservationStatus=3"), "4\n");
    undo_->Undo();
    EXPECT_FALSE(project.Master().TheProjection()->IsCalibrated());
    EXPECT_EQ(apply_calibration_test::Difference(Dump(), dumpBefore), "");
    EXPECT_EQ(Ini(), iniBefore);
}

TEST_F(ApplyCalibrationTest, NothingSelectedWritesNoRecordsButRecomputes)
{
    using namespace calibration_site;
    const std::string dumpBefore = Dump();
    // Nothing selected: the uncalibrated system, no records, the list still stored.
    tTolvarGeoParameters plain = Source();
    plain.ProjectionFalseNorthing(Source().ProjectionFalseNorthing() + 1);
    undo_->BeginAction(ActionUndoable, "Calibrate");
    ASSERT_EQ(ApplyCalibration(plain, pairs_, 0, 1), 1);
    undo_->EndAction();
    EXPECT_FALSE(project.Master().TheProjection()->IsCalibrated());
    EXPECT_EQ(project.Master().TheProjection()->GeoParameters().ProjectionFalseNorthing(),
              Source().ProjectionFalseNorthing() + 1);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate WHERE ObservationStatus=3"), "0\n") << "reset, none written";
    undo_->Undo();
    EXPECT_EQ(apply_calibration_test::Difference(Dump(), dumpBefore), "");
}

TEST_F(ApplyCalibrationTest, ARefusedSystemOrRowChangesNothing)
{
    using namespace calibration_site;
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Settings", "1,0,1,0,1,0;1.0;2.0;0.001;0.002;none"));
    // A system no block can be made of: nothing happens at all.
    tTolvarGeoParameters broken = Working();
    broken.ProjectionScaleFactor(kNullDouble);
    const std::string dumpBefore = Dump(), iniBefore = Ini();
    undo_->BeginAction(ActionUndoable, "Calibrate");
    EXPECT_EQ(ApplyCalibration(broken, pairs_, 0, 0), 0);
    undo_->EndAction();
    EXPECT_EQ(apply_calibration_test::Difference(Dump(), dumpBefore), "");
    EXPECT_EQ(Ini(), iniBefore);
    EXPECT_FALSE(undo_->CanUndo());

    // A calibration record the database refuses: failure, and the caller's undo puts back all.
    project.Execute("CREATE TRIGGER refuse BEFORE INSERT ON NECoordinate WHEN NEW.ObservationStatus = 3 AND "
                    "NEW.HorizSourceRefID IN (SELECT ExternalFileReferenceID FROM SourceReference WHERE Type = 56) "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    tTolvarGeoParameters working = Working();
    const std::string dumpWithTrigger = Dump();
    undo_->BeginAction(ActionUndoable, "Calibrate");
    EXPECT_EQ(ApplyCalibration(working, pairs_, 0, 0), 0);
    undo_->EndAction();
    EXPECT_EQ(Ini().find("Point List="), iniBefore.find("Point List=")) << "the list is not stored after a failure";
    undo_->Undo();
    EXPECT_EQ(apply_calibration_test::Difference(Dump(), dumpWithTrigger), "");
    EXPECT_EQ(Ini(), iniBefore);
}
