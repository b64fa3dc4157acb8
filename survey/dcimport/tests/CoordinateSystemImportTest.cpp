// The coordinate system of a data collector file against the project's: the scenarios of template
// projects, jobs and the user's answers (result, the project's system, the ini keys as python3's
// configparser reads them, the calibration rows as sqlite3 reads them, both slots), the adopted and
// the kept system against cs2cs, the comparison's tolerances, naming from the seed coordinate
// system database, the site height warning, and a failed conversion that leaves the project alone.
#include "DCWriterTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "geodesy/gridfile/GridFile.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tSiteTransformationParameters.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tPointConverter.h"
#include "engine/settings/tUndoManager.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Unknown.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Registry.h"
#include "survey/calibration/tChooseCoordSys.h"
#include "survey/dcimport/ApplyFileCoordinateSystem.h"
#include "survey/dcimport/CoordinateSystemsDiffer.h"
#include "survey/dcimport/NameFileCoordinateSystem.h"
#include "survey/dcimport/tSDRCalibrationReader.h"
#include "survey/export/FoldGroundSystem.h"
#include "engine/units/tConvert.h"
#include "testing/SelectionLibrary.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace csimport_test {

// Radians in one degree. The parameter classes, tLLH and the records take their angles in radians,
// so the degrees written in these tests pass through this factor.
constexpr double kDeg = M_PI / 180;
// Radians in one arc second, the unit of the rotations in the towgs84 list below.
constexpr double kSecond = kDeg / 3600;

// The job's datum as PROJ writes it (position vector rotations) and its grid.
const char* const kBesselProj = "+proj=tmerc +lat_0=0 +lon_0=15 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel "
                                "+towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7";
// The same projection that Utm33() sets field by field. The two must stay in step, since the
// kept-system test compares a conversion into the one with cs2cs output for the other.
const char* const kUtm33Proj = "+proj=utm +zone=33 +datum=WGS84";

// A key of the project ini file as python3's configparser reads it ("<none>" when missing).
std::string IniValue(const std::string& folder, const std::string& section, const std::string& key)
{
    // Python lowercases option names by default. Setting optionxform to str keeps their case, so a
    // key written with other capitals reads as missing. The raw parser also leaves percent signs
    // in values as they are.
    const std::string command = "/usr/bin/python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
                                "c.optionxform=str; c.read(sys.argv[1]); print(c.get(sys.argv[2], sys.argv[3], "
                                "fallback='<none>'))\" '" +
                                folder + "/qvx_v160.ini' '" + section + "' '" + key + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    // Takes off the line end that print adds, so that callers can compare with the bare value.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The numbers of each line cs2cs prints for the input.
std::vector<std::vector<double>> Cs2cs(const std::string& arguments, const std::string& input)
{
    // Lives until the function returns, because cs2cs reads the input file from it while the pipe
    // is open.
    suite_testing::TempDir dir;
    const std::string path = dir.write("in.txt", input);
    std::vector<std::vector<double>> out;
    // The format gives plain decimals with six places, well below the 0.001 the tests allow.
    // Without it cs2cs picks its own number of places.
    if (FILE* pipe = popen(("cs2cs -f %.6f " + arguments + " < '" + path + "'").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            std::istringstream words(line);
            // Reading stops at the first word that isn't a number, so a row holds the leading
            // numbers of its line.
            std::vector<double> values;
            double v;
            while (words >> v) values.push_back(v);
            // A line without a leading number, such as one for a point that can't be projected,
            // gives no row. The callers compare the number of rows with the number of points
            // before they index the result.
            if (!values.empty()) out.push_back(values);
        }
        pclose(pipe);
    }
    // Empty when cs2cs is missing or fails, which the callers' size check turns into a test
    // failure.
    return out;
}

// Turns a copy of the given system into UTM zone 33 on WGS 84. Fields not set here, such as
// azimuths, site location and adjustments, stay as they came, so the result still fits the project
// it was taken from.
tTolvarGeoParameters Utm33(tTolvarGeoParameters p)
{
    p.CoordinateSystemName("UTM");
    p.ZoneName("UTM 33");
    p.EllipsoidSemiMajorAxis(6378137.0);
    // The semi-minor axis follows from the flattening of WGS 84: 6378137 * (1 - 1/298.257223563) =
    // 6356752.3142.
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(15 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

// The default plane of a new project: transverse Mercator with its origin all 0.
tTolvarGeoParameters DefaultPlane(tTolvarGeoParameters p)
{
    // Only the projection is replaced. The ellipsoid and datum stay those of the passed system,
    // and the scenarios expect a semi-major axis of 6378137 for it.
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(0.0);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(0.0);
    p.ProjectionScaleFactor(1.0);
    return p;
}

// A system in a few words: kind, false easting and northing, semi-major axis, south azimuths.
std::string Describe(const tTolvarGeoParameters& p)
{
    // UTM 33 comes out as "21 E500000 N0 a6378137.000". The datum shift, the central meridian and
    // the site height don't show in this text, so a test that depends on them has to check them
    // separately.
    char text[160];
    std::snprintf(text, sizeof text, "%d E%.0f N%.0f a%.3f%s", static_cast<int>(p.ProjectionID()),
                  p.ProjectionFalseEasting(), p.ProjectionFalseNorthing(), p.EllipsoidSemiMajorAxis(),
                  p.AziParameters().IncreasesSouth() ? " south" : "");
    return text;
}

enum class ProjectKind { DefaultEmpty, DefaultOnePoint, Initialised };
// Bessel and DefaultBessel send the same records but for one digit in the first. SouthAndHeight
// and GnssOnly start from the project's own system and change or add only what their names say.
enum class JobKind { None, Same, ScaleOnly, Bessel, DefaultBessel, SouthAndHeight, GnssOnly };
// How the choice dialog is answered. None scripts nothing and is meant for the cases that expect
// no dialog.
enum class Answer { None, Keep, Adopt, Cancel };

// What the calibration reader leaves of a job, made through its record handlers.
struct Job {
    // Reads the project's current system, so the project must be set up before a job is made. A
    // job of kind Same built before Make() would carry the wrong system.
    explicit Job(JobKind kind)
    {
        reader = std::make_unique<tSDRCalibrationReader>(geo, system, site, firstLLH, firstNEE, firstName, antennas,
                                                         pairs, &reporter, dictionaryChoice, &cancelled);
        const tTolvarGeoParameters project = KodrinClient::InternalClient()->TheProjection()->GeoParameters();
        switch (kind) {
        case JobKind::None: break;
        case JobKind::Same:
            geo = project;
            // Empty keys stand for a system the file does describe. The tolerance test shows the
            // other case, where a marker text in both keys means that no system is named and
            // nothing is compared.
            geo.DatumKey("");
            geo.ProjectionKey("");
            break;
        case JobKind::GnssOnly:
            // A job of the project's system whose first point has a geographic position only.
            geo = project;
            geo.DatumKey("");
            geo.ProjectionKey("");
            // Only the geographic position is set and firstNEE keeps its default. The values lie
            // far from the origins of both project kinds, so a plane placed here can't be confused
            // with an unchanged one.
            firstLLH = tLLH(35.5 * kDeg, 139.5 * kDeg, 60.0);
            firstName = "G1";
            break;
        case JobKind::SouthAndHeight: {
            geo = project;
            geo.DatumKey("");
            geo.ProjectionKey("");
            tTolvarAziParameters south = geo.AziParameters();
            // Three settings change together, but Describe() shows only this one, as " south".
            south.IncreasesSouth(1);
            south.IncreasesWest(1);
            south.SouthAzimuth(1);
            geo.AziParameters(south);
            geo.SiteLocationLatitude(48 * kDeg);
            geo.SiteLocationLongitude(15 * kDeg);
            geo.SiteLocationHeight(312.5);
            break;
        }
        case JobKind::ScaleOnly: {
            tSDRRecordCodeD0 d0;
            // A record with this digit brings a scale and no projection. The scenarios expect the
            // project's system to stay and "Sea Level Correction" to become 0.
            d0.digit1 = 14;
            d0.value1 = 1.00015;
            reader->OnRecordD0(d0);
            break;
        }
        case JobKind::Bessel:
        case JobKind::DefaultBessel: {
            tSDRRecordCodeD0 d0;
            // The digit decides whether the values below count. With 3 the scenarios expect the
            // false easting 3500000, while with 1 they expect 0 although the same distances are
            // filled in.
            d0.digit1 = kind == JobKind::Bessel ? 3 : 1;
            d0.angle1 = 0.0;
            d0.angle2 = 15 * kDeg;
            d0.distance1 = 0.0;
            d0.distance2 = 0.0;
            d0.distance3 = 3500000.0;
            d0.distance4 = 0.0;
            d0.value1 = 1.0;
            reader->OnRecordD0(d0);
            tSDRRecordCode65 ellipsoid;
            ellipsoid.distance1 = 6377397.155;
            // The second value is the inverse flattening: 6377397.155 * (1 - 1/299.1528128) gives
            // the semi-minor axis 6356078.963 that the naming test sets directly.
            ellipsoid.value1 = 299.1528128;
            reader->OnRecord65(ellipsoid);
            // The job holds the transformation from WGS 84 to its datum, its rotations as
            // complements of a right angle; the project keeps the reverse.
            tSevenParameterDirectionConverter toLocal;
            // The rotations have the opposite signs to those in kBesselProj, because the position
            // vector and coordinate frame conventions turn in opposite directions. The scale of
            // 6.7 parts per million becomes the factor 1.0000067.
            toLocal.ForwardParameters(598.1, 73.7, 418.2, -0.202 * kSecond, -0.045 * kSecond, 2.455 * kSecond,
                                      1 + 6.7e-6);
            double tx, ty, tz, rx, ry, rz, scale;
            // Yields the parameters of the opposite direction, which fill the record. Writing the
            // forward values instead would apply the datum shift the wrong way round, and the
            // cs2cs comparison would be off by hundreds of metres.
            toLocal.ReverseParameters(tx, ty, tz, rx, ry, rz, scale);
            tSDRRecordCode49 datum;
            datum.digit1 = 2;
            datum.distance1 = 6377397.155;
            datum.value1 = 299.1528128;
            // A rotation of zero is stored as a right angle, so the small rotation is what is
            // missing to 90 degrees.
            datum.angle1 = M_PI / 2 - rx;
            datum.angle2 = M_PI / 2 - ry;
            datum.angle3 = M_PI / 2 - rz;
            datum.distance2 = tx;
            datum.distance3 = ty;
            datum.distance4 = tz;
            // The record takes the scale as parts per million off 1. The reversed factor is a
            // little below 1, so the value is about -6.7.
            datum.value2 = (scale - 1) * 1e6;
            reader->OnRecord49(datum);
            // Northing, easting, height. When the user lets the first point place the plane, this
            // becomes the origin, and the scenario expects "E2000 N1000".
            firstNEE = tNEE(1000.0, 2000.0, 50.0);
            firstName = "CP1";
            break;
        }
        }
    }
    // Runs the operation as the import does: with the projection watcher paused for its length.
    int Apply(const char* producer = "")
    {
        // Each pause needs its matching call below. The result is therefore held in a variable and
        // returned only after the watcher runs again.
        tProjectionModifier::PauseSubscriber();
        // The tests expect 0 when the import may go on, 1 after a refusal or a cancelled dialog,
        // and 2 when the conversion fails.
        const int result = ApplyFileCoordinateSystem(geo, system, site, firstLLH, firstNEE, &firstName, &converter,
                                                     &transformer, &reporter, "Job", producer, "Use the job's system");
        tProjectionModifier::UnPauseSubscriber();
        return result;
    }
    ~Job()
    {
        // The job owns what the operation puts into a slot. The starting value 1 is no real
        // address and must not reach delete, while a slot cleared to null may.
        if (converter != Untouched()) delete converter;
        if (transformer != reinterpret_cast<tTolvarWorldTransformer*>(1)) delete transformer;
    }
    // The converter slot's value before the call: a slot the operation leaves alone keeps it.
    static tPointConverter* Untouched() { return reinterpret_cast<tPointConverter*>(1); }

    tTolvarGeoParameters geo;
    tSDRRecordCodeC8 system;
    tTolvarSiteAdjustmentParameters site;
    tLLH firstLLH;
    tNEE firstNEE;
    tString firstName;
    tArrayOfStrings antennas;
    tCalibrationPairList pairs;
    tImportReporter reporter;
    std::int32_t dictionaryChoice = 0;
    tCancelledLineSet cancelled;
    // Declared after the fields it was constructed with. Members are destroyed in reverse order,
    // so the reader goes before the objects it was given.
    std::unique_ptr<tSDRCalibrationReader> reader;
    // Starts as a value that is neither null nor an object, so a test can tell a slot that was
    // cleared from one that was never written.
    tPointConverter* converter = Untouched();
    tTolvarWorldTransformer* transformer = reinterpret_cast<tTolvarWorldTransformer*>(1);
};

// Gives each test a newly made project and the helpers to change it, to read it back through the
// program, and to read its files with outside tools. The outside reading shows what really reached
// the disk.
class CoordinateSystemImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        // The reader's state is global to the process, so what an earlier test's records left
        // there must go before a new job is read. TearDown() does the same for the tests that
        // follow.
        tSDRReaderState::Global().Reset();
        Fresh();
    }
    void TearDown() override
    {
        // The desktop holds a bare pointer into the project, so it is cleared before the project
        // is destroyed.
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
        project.reset();
        tSDRReaderState::Global().Reset();
    }
    // A new project from the template database, opened.
    void Fresh()
    {
        // Same order as in TearDown(): the pointer to the old project goes first, then the
        // project. The new one is registered last, once it exists.
        tDesktop::Client(nullptr);
        project.reset();
        project = std::make_unique<PointsTestProject>();
        tProjectionModifier::Reset();
        tDesktop::Client(&project->Master());
    }
    std::string Sql(const std::string& sql) const
    {
        // Goes to the database file with sqlite3 rather than through the program's own connection.
        // The answer ends with a line break, which the expected values must include.
        return dcwriter_support::Sqlite(project->Folder() + "/qvx_v160.MDB", sql);
    }
    // Returns the system the program works with now, so it must be called again after a change. A
    // copy taken earlier does not follow the project.
    tTolvarGeoParameters Current() const { return KodrinClient::InternalClient()->TheProjection()->GeoParameters(); }
    void Use(const tTolvarGeoParameters& parameters)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The test then goes
        // on with the old system and fails at its own checks.
        tTolvarWorldTransformer t;
        ASSERT_EQ(t.Create(parameters), 1);
        tUndoManager* undo = project->Master().TheUndoManager();
        // The change of projection is made inside an undoable action, which is closed before the
        // helper returns.
        undo->BeginAction(ActionUndoable);
        project->Master().SetProjection(&t, -1, false);
        undo->EndAction();
    }
    void Make(ProjectKind kind)
    {
        // Expects a project straight from Fresh() or SetUp(), since it adds rows and an ini key
        // without removing earlier ones.
        if (kind == ProjectKind::Initialised) {
            Use(Utm33(Current()));
        } else {
            Use(DefaultPlane(Current()));
            // The scenarios read this key back: it stays "1" while the default system is left in
            // place and becomes "0" once a system is adopted or a point places the plane.
            ASSERT_TRUE(tProjCfg::Put("Projection", "Is Default Projection", 1));
        }
        if (kind == ProjectKind::DefaultOnePoint) project->Execute("INSERT INTO Point (Name) VALUES ('P1')");
        // A calibration of the project: one geographic and one grid calibration coordinate.
        project->Execute("INSERT INTO LLCoordinate (PointID, ObservationStatus) VALUES (999, 3)");
        // This row and the one above have status 3, so CalibrationRows() gives 1 + 1 = 2. Adopting
        // the Bessel system is expected to bring the sum to 0.
        project->Execute("INSERT INTO NECoordinate (PointID, Northing, Easting, ObservationStatus) VALUES (999, 1, 2, 3)");
    }
    std::string Ini(const char* section, const char* key) const { return IniValue(project->Folder(), section, key); }
    std::string CalibrationRows() const
    {
        return Sql("SELECT (SELECT COUNT(*) FROM LLCoordinate WHERE ObservationStatus=3) + "
                   "(SELECT COUNT(*) FROM NECoordinate WHERE ObservationStatus=3);");
    }
    std::unique_ptr<PointsTestProject> project;

    // Answers the choice dialog when it comes.
    void Script(CScriptedFrontEnd& frontEnd, Answer answer)
    {
        // With no script added, a dialog that opens all the same still shows up in the count of
        // modal runs.
        if (answer == Answer::None) return;
        // The answer is captured by value because the function runs later, when the dialog opens,
        // and this call has returned by then.
        frontEnd.Add([answer](CWnd& w) {
            if (answer == Answer::Cancel) {
                static_cast<CButton*>(w.GetDlgItem(IDCANCEL))->Click();
                return;
            }
            // Adopt presses OK without touching a choice, so it relies on the dialog opening with
            // the job's system selected. Keep has to select its button first.
            if (answer == Answer::Keep) static_cast<CButton*>(w.GetDlgItem(tChooseCoordSys::kKeepProject))->Click();
            static_cast<CButton*>(w.GetDlgItem(IDOK))->Click();
        });
    }
};

} // namespace csimport_test

using csimport_test::Answer;
using csimport_test::CoordinateSystemImportTest;
using csimport_test::JobKind;
using csimport_test::ProjectKind;

// Runs every row of the table against its own project. Only a differing system in an initialised
// project brings up the choice dialog. A new project takes the Bessel system at once, and with it
// loses its calibration rows.
TEST_F(CoordinateSystemImportTest, ScenariosOfProjectsJobsAndAnswers)
{
    // These texts must match the output of Describe() to the letter, including its rounding.
    const char* const kDefault = "21 E0 N0 a6378137.000";
    const char* const kUtm = "21 E500000 N0 a6378137.000";
    const char* const kBessel = "21 E3500000 N0 a6377397.155";
    const char* const kBesselDefault = "21 E0 N0 a6377397.155";
    // One row holds the starting point, the user's answers and all that is expected afterwards.
    // The ini values are texts, so that a missing key can be told from "0".
    struct Scenario {
        const char* what;
        ProjectKind project;
        JobKind job;
        Answer answer;
        int planeAnswer;  // the plane question's answer; 0: not asked
        int result;
        const char* system;
        const char* isDefault;
        const char* seaLevel;
        const char* calibrationRows;
        // Whether the two slots hold objects afterwards. That is expected only when the project
        // keeps its own system and the job's coordinates must be converted into it.
        bool transformer;
        bool converter;
        // How often the choice dialog opens, and below it how often the message box with text 1479
        // appears.
        int dialogs;
        int message1479;
    };
    // For "initialised: Bessel kept out" this reads: UTM 33 stays, no ini key is written, both
    // calibration rows survive, both slots are filled, and one dialog was shown. Adopting instead
    // gives the Bessel system, flag "0", no rows and empty slots.
    const Scenario scenarios[] = {
        {"new: no system", ProjectKind::DefaultEmpty, JobKind::None, Answer::None, 0, 0, kDefault, "1", "<none>", "2", false, false, 0, 0},
        {"new: same system", ProjectKind::DefaultEmpty, JobKind::Same, Answer::None, 0, 0, kDefault, "1", "<none>", "2", false, false, 0, 0},
        {"new: scale only", ProjectKind::DefaultEmpty, JobKind::ScaleOnly, Answer::None, 0, 0, kDefault, "1", "0", "2", false, false, 0, 0},
        {"new: other azimuths and a site height are taken", ProjectKind::DefaultEmpty, JobKind::SouthAndHeight, Answer::None, 0, 0, "21 E0 N0 a6378137.000 south", "1", "<none>", "2", false, false, 0, 0},
        {"new: Bessel adopted without a dialog", ProjectKind::DefaultEmpty, JobKind::Bessel, Answer::None, 0, 0, kBessel, "0", "<none>", "0", false, false, 0, 0},
        {"new: default Bessel, the plane from the first point", ProjectKind::DefaultEmpty, JobKind::DefaultBessel, Answer::None, IDYES, 0, "21 E2000 N1000 a6377397.155", "0", "<none>", "0", false, false, 0, 0},
        {"new: default Bessel, plane refused", ProjectKind::DefaultEmpty, JobKind::DefaultBessel, Answer::None, IDCANCEL, 1, kBesselDefault, "0", "<none>", "0", false, false, 0, 0},
        {"new: a GNSS point places the plane by its position", ProjectKind::DefaultEmpty, JobKind::GnssOnly, Answer::None, 0, 0, kDefault, "0", "<none>", "2", false, false, 0, 0},
        {"initialised: a GNSS point changes nothing", ProjectKind::Initialised, JobKind::GnssOnly, Answer::None, 0, 0, kUtm, "<none>", "<none>", "2", false, false, 0, 0},
        {"one point: no system", ProjectKind::DefaultOnePoint, JobKind::None, Answer::None, 0, 0, kDefault, "1", "<none>", "2", false, false, 0, 0},
        {"one point: scale only", ProjectKind::DefaultOnePoint, JobKind::ScaleOnly, Answer::None, 0, 0, kDefault, "1", "0", "2", false, false, 0, 0},
        {"one point: other azimuths refused", ProjectKind::DefaultOnePoint, JobKind::SouthAndHeight, Answer::None, 0, 1, kDefault, "1", "<none>", "2", false, false, 0, 1},
        {"one point: Bessel adopted without a dialog", ProjectKind::DefaultOnePoint, JobKind::Bessel, Answer::None, 0, 0, kBessel, "0", "<none>", "0", false, false, 0, 0},
        {"initialised: no system", ProjectKind::Initialised, JobKind::None, Answer::None, 0, 0, kUtm, "<none>", "<none>", "2", false, false, 0, 0},
        {"initialised: same system", ProjectKind::Initialised, JobKind::Same, Answer::None, 0, 0, kUtm, "<none>", "<none>", "2", false, false, 0, 0},
        {"initialised: scale only", ProjectKind::Initialised, JobKind::ScaleOnly, Answer::None, 0, 0, kUtm, "<none>", "0", "2", false, false, 0, 0},
        {"initialised: Bessel kept out", ProjectKind::Initialised, JobKind::Bessel, Answer::Keep, 0, 0, kUtm, "<none>", "<none>", "2", true, true, 1, 0},
        {"initialised: Bessel adopted", ProjectKind::Initialised, JobKind::Bessel, Answer::Adopt, 0, 0, kBessel, "0", "<none>", "0", false, false, 1, 0},
        {"initialised: Bessel cancelled", ProjectKind::Initialised, JobKind::Bessel, Answer::Cancel, 0, 1, kUtm, "<none>", "<none>", "2", false, false, 1, 0},
        {"initialised: default Bessel kept out", ProjectKind::Initialised, JobKind::DefaultBessel, Answer::Keep, 0, 0, kUtm, "<none>", "<none>", "2", true, true, 1, 0},
        {"initialised: default Bessel adopted", ProjectKind::Initialised, JobKind::DefaultBessel, Answer::Adopt, 0, 0, kBesselDefault, "0", "<none>", "0", false, false, 1, 0},
        {"initialised: default Bessel cancelled", ProjectKind::Initialised, JobKind::DefaultBessel, Answer::Cancel, 0, 1, kUtm, "<none>", "<none>", "2", false, false, 1, 0},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        // A row may change the system, the ini file and the calibration, so the next one needs a
        // new project.
        Fresh();
        Make(s.project);
        // Made anew for each row, so its count of dialogs starts at 0. The same holds for the
        // prompter and its list of messages.
        CScriptedFrontEnd frontEnd;
        CFrontEndScope frontEndScope(frontEnd);
        CScriptedPrompter prompter;
        CPrompterScope prompterScope(prompter);
        // The answers must be in place before Apply(), which does not return while a modal dialog
        // waits.
        Script(frontEnd, s.answer);
        if (s.planeAnswer) prompter.Answer(s.planeAnswer);

        // Comes after Make(), because several kinds of job copy the system the project has at this
        // moment.
        csimport_test::Job job(s.job);
        EXPECT_EQ(job.Apply(), s.result);
        EXPECT_EQ(csimport_test::Describe(Current()), s.system);
        EXPECT_EQ(Ini("Projection", "Is Default Projection"), s.isDefault);
        EXPECT_EQ(Ini("Recomputation", "Sea Level Correction"), s.seaLevel);
        EXPECT_EQ(CalibrationRows(), std::string(s.calibrationRows) + "\n");
        // When the operation refuses or is cancelled, only the transformer slot is checked, and it
        // must have been cleared. The converter slot is left unchecked in that case.
        const bool expectsSlots = s.result == 0;
        if (expectsSlots) {
            EXPECT_EQ(job.transformer != nullptr, s.transformer);
            // A converter slot counts as empty both when it was set to null and when it was never
            // written.
            EXPECT_EQ(job.converter != nullptr && job.converter != csimport_test::Job::Untouched(), s.converter);
        } else {
            EXPECT_EQ(job.transformer, nullptr);
        }
        EXPECT_EQ(frontEnd.ModalRuns(), s.dialogs);
        // A scripted answer left over means that an expected dialog did not open, and the count of
        // modal runs reveals one too many.
        EXPECT_EQ(frontEnd.Remaining(), 0);
        int boxes1479 = 0, planeQuestions = 0;
        for (const CPrompt& p : prompter.Prompts()) {
            // The message box is recognised by its whole text, the question about the plane by the
            // word "origin". A change of wording in that question would make this count drop to 0.
            if (std::string(p.text.GetString()) == LoadStr(1479)) ++boxes1479;
            if (std::string(p.text.GetString()).find("origin") != std::string::npos) ++planeQuestions;
        }
        EXPECT_EQ(boxes1479, s.message1479);
        EXPECT_EQ(planeQuestions, s.planeAnswer ? 1 : 0);
        // Also true for the row where the plane is refused: the result there is 1, but the system
        // has already been replaced, so the information line is expected as well.
        const bool replacedNew =
            s.project != ProjectKind::Initialised && (s.job == JobKind::Bessel || s.job == JobKind::DefaultBessel);
        int info242 = 0;
        for (const auto& line : job.reporter.Lines())
            if (line.kind == tImportReporter::InfoLine && line.text == LoadStr(242)) ++info242;
        EXPECT_EQ(info242, replacedNew ? 1 : 0) << job.reporter.Text();
        // The result has to be 0 because a project that already has a point refuses the other
        // azimuths and so keeps its own site height.
        if (s.job == JobKind::SouthAndHeight && s.result == 0) {
            EXPECT_EQ(Current().SiteLocationHeight(), 312.5) << "the project takes over the job's site height";
        }
        if (s.job == JobKind::GnssOnly) {
            // The point's position is the origin of a plane that had none; an initialised
            // system keeps its own.
            const bool placed = s.project != ProjectKind::Initialised;
            // Describe() doesn't show the origin's latitude and longitude, so they are checked
            // here. The tolerance of 1e-12 radians is less than a hundredth of a millimetre on the
            // ground.
            EXPECT_NEAR(Current().ProjectionCentralLatitude(), placed ? 35.5 * csimport_test::kDeg : 0.0, 1e-12);
            EXPECT_NEAR(Current().ProjectionCentralLongitude(), placed ? 139.5 * csimport_test::kDeg : 15 * csimport_test::kDeg, 1e-12);
        }
    }
}

// Uses PROJ as an independent reference for both outcomes of the dialog: first for the project's
// own mapping after the job's system was adopted, then for the converter made when the project's
// system was kept.
TEST_F(CoordinateSystemImportTest, AdoptedAndKeptSystemsAgreeWithCs2cs)
{
    // Adopted: the project maps WGS 84 positions to the job's grid as PROJ does with the job's
    // datum, which passes the record's complement rotations and their reversal.
    Make(ProjectKind::Initialised);
    {
        // The block ends this front end, its scope and the job before the second half sets up its
        // own. The adopted system stays in the project.
        CScriptedFrontEnd frontEnd;
        CFrontEndScope scope(frontEnd);
        Script(frontEnd, Answer::Adopt);
        csimport_test::Job job(JobKind::Bessel);
        ASSERT_EQ(job.Apply(), 0);
    }
    const std::vector<std::pair<double, double>> places = {{48.2, 16.3}, {47.1, 14.2}, {46.6, 13.1}};
    std::string input;
    // Longitude comes before latitude, as cs2cs expects for a latlong system. The second value
    // would otherwise be read as the longitude.
    for (const auto& [lat, lon] : places) input += std::to_string(lon) + " " + std::to_string(lat) + " 0\n";
    const auto expected = csimport_test::Cs2cs(std::string("+proj=latlong +datum=WGS84 +to ") + csimport_test::kBesselProj,
                                               input);
    // Stops the test here, because the loop below reads one row of the result for each place.
    ASSERT_EQ(expected.size(), places.size()) << "cs2cs did not answer";
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Built on the project's current projection, which is the adopted Bessel system by now.
        tTolvarWorldCoord coord(KodrinClient::InternalClient()->TheProjection());
        coord.AsWGS(tLLH(places[i].first * csimport_test::kDeg, places[i].second * csimport_test::kDeg, 0.0), kNullDouble);
        const tNEE grid = coord.AsNEE();
        // PROJ prints the easting first, so index 0 belongs to East and index 1 to North. The
        // limit is one millimetre.
        EXPECT_NEAR(grid.East(), expected[i][0], 0.001) << i;
        EXPECT_NEAR(grid.North(), expected[i][1], 0.001) << i;
    }

    // Kept: the converter carries the job's grid into the project's as PROJ does.
    Fresh();
    Make(ProjectKind::Initialised);
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    Script(frontEnd, Answer::Keep);
    csimport_test::Job job(JobKind::Bessel);
    ASSERT_EQ(job.Apply(), 0);
    ASSERT_NE(job.converter, nullptr);
    // Easting, northing and height of two points on the job's grid. They are the same points as in
    // jobGrid below, where tNEE takes the northing first.
    const auto utm = csimport_test::Cs2cs(std::string(csimport_test::kBesselProj) + " +to " + csimport_test::kUtm33Proj,
                                          "3950000 5540000 0\n3871000 5222500 0\n");
    ASSERT_EQ(utm.size(), 2u) << "cs2cs did not answer";
    const tNEE jobGrid[] = {tNEE(5540000, 3950000, 0.0), tNEE(5222500, 3871000, 0.0)};
    for (int i = 0; i < 2; ++i) {
        tNEEH value(jobGrid[i]);
        // Converts the value in place and returns 1 on success, so the checks that follow see the
        // project's UTM coordinates.
        ASSERT_EQ(job.converter->ConvertOrientedNEE(value, nullptr, static_cast<tTableType>(1)), 1);
        EXPECT_NEAR(value.Easting(), utm[i][0], 0.001) << i;
        EXPECT_NEAR(value.Northing(), utm[i][1], 0.001) << i;
    }
}

// The user agrees to adopt the job's system, but the conversion behind it can't run. System, ini
// file and calibration rows must all be as before, so nothing may be written ahead of a successful
// conversion.
TEST_F(CoordinateSystemImportTest, AFailedConversionLeavesTheProjectAsItWas)
{
    Make(ProjectKind::Initialised);
    const std::string before = csimport_test::Describe(Current());
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    Script(frontEnd, Answer::Adopt);
    csimport_test::Job job(JobKind::Bessel);
    // The framework's conversion fails: it reaches no project.
    tDesktop::Client(nullptr);
    // The result 2 sets a failure apart from a refusal by the user, which gives 1.
    EXPECT_EQ(job.Apply(), 2);
    EXPECT_EQ(csimport_test::Describe(Current()), before);
    EXPECT_EQ(Ini("Projection", "Is Default Projection"), "<none>");
    EXPECT_EQ(Ini("Calibration", "Settings"), "<none>");
    EXPECT_EQ(CalibrationRows(), "2\n");
    EXPECT_EQ(job.transformer, nullptr);
    // The dialog was shown and answered, so the failure came after the user's choice and not
    // before it.
    EXPECT_EQ(frontEnd.ModalRuns(), 1);
}

TEST_F(CoordinateSystemImportTest, SiteHeightDifferenceIsReportedFromTwoMillimetres)
{
    // Project and file share one located system, so that only the site height can differ.
    tTolvarGeoParameters located = csimport_test::Utm33(Current());
    located.SiteLocationLatitude(48 * csimport_test::kDeg);
    located.SiteLocationLongitude(15 * csimport_test::kDeg);
    located.SiteLocationHeight(200.0);
    Use(located);
    // A difference of 2.5 mm is reported in both directions and one of 1.9 mm is not. A file
    // without a site height gives no warning.
    const struct {
        double above;
        int warnings;
    } cases[] = {{0.0025, 1}, {-0.0025, 1}, {0.0019, 0}, {kNullDouble, 0}};
    for (const auto& c : cases) {
        tTolvarGeoParameters file = located;
        // A null height has to be passed on as null. Adding it to 200 would make an ordinary, very
        // wrong number of it.
        file.SiteLocationHeight(IsNullDouble(c.above) ? kNullDouble : 200.0 + c.above);
        tImportReporter reporter;
        ReportSiteHeightDifference(file, &reporter);
        // Must hold before the first line is looked at below, since the list is empty when no
        // warning came.
        ASSERT_EQ(static_cast<int>(reporter.Lines().size()), c.warnings) << c.above << reporter.Text();
        if (c.warnings) {
            EXPECT_EQ(reporter.Lines()[0].kind, tImportReporter::WarningLine);
            // The warning carries -1 in place of the number of a line in the file.
            EXPECT_EQ(reporter.Lines()[0].line, -1);
            // Both heights must appear in the text as tConvert writes them, so the check follows
            // whatever unit and number of decimals are in force.
            EXPECT_NE(reporter.Lines()[0].text.find(tConvert::Height(200.0 + c.above).str()), std::string::npos)
                << reporter.Text();
            EXPECT_NE(reporter.Lines()[0].text.find(tConvert::Height(200.0).str()), std::string::npos) << reporter.Text();
        }
        ReportSiteHeightDifference(file, nullptr);  // no reporter: nothing, and no fault
    }
}

// Changes one thing at a time in a copy of the project's system and checks whether the comparison
// sees it. The comparison must add no line to the report in these cases, whatever its answer.
TEST_F(CoordinateSystemImportTest, ComparisonTolerancesAndOrder)
{
    // The project: UTM 33 with a horizontal and a vertical site adjustment.
    tTolvarGeoParameters own = csimport_test::Utm33(Current());
    // The third value is the rotation and the fifth the translation east. The cases below vary
    // them from 3.14159265 and -20.0, so a change here has to be carried over to those rows.
    const tTolvarSiteAdjustmentParameters adjustment(5300000.0, 500000.0, 3.14159265, 10.0, -20.0, 1.0, 5300000.0,
                                                     500000.0, 1.5, 2e-5, -1e-5);
    own.SiteAdjustmentParameters(adjustment);
    Use(own);
    // Makes sure the project really holds the positive angle. If it came back with the other sign,
    // the first rotation case would compare a value with itself and prove nothing.
    ASSERT_NEAR(Current().SiteAdjustmentParameters().PlaneRotationAboutOrigin(), 3.14159265, 1e-12);

    using Change = std::function<void(tTolvarGeoParameters&, tTolvarSiteAdjustmentParameters&)>;
    // A change receives the system and the adjustment separately because CoordinateSystemsDiffer()
    // takes them as two arguments.
    const struct {
        const char* what;
        Change change;
        int differs;
    } cases[] = {
        {"the same", [](tTolvarGeoParameters&, tTolvarSiteAdjustmentParameters&) {}, 0},
        {"rotation -3.14159265 against +3.14159265",
         [](tTolvarGeoParameters&, tTolvarSiteAdjustmentParameters& a) { a.PlaneRotationAboutOrigin(-3.14159265); }, 0},
        {"plane scale 1.0000005 against 1",
         [](tTolvarGeoParameters&, tTolvarSiteAdjustmentParameters& a) { a.PlaneScaleFactor(1.0000005); }, 0},
        {"plane scale 1.000002 against 1",
         [](tTolvarGeoParameters&, tTolvarSiteAdjustmentParameters& a) { a.PlaneScaleFactor(1.000002); }, 1},
        {"plane origin easting null in the file",
         [](tTolvarGeoParameters&, tTolvarSiteAdjustmentParameters& a) { a.PlaneOriginEasting(kNullDouble); }, 1},
        {"translation east 1.9 mm off",
         [](tTolvarGeoParameters&, tTolvarSiteAdjustmentParameters& a) { a.PlaneTranslationEast(-20.0019); }, 0},
        {"no vertical adjustment in the file",
         [](tTolvarGeoParameters&, tTolvarSiteAdjustmentParameters& a) {
             // All five vertical values go to zero, against a project with a height of 1.5 and
             // slopes of 2e-5 and -1e-5.
             a.HeightHeightAboveOrigin(0.0);
             a.HeightUnitSlopeNorth(0.0);
             a.HeightUnitSlopeEast(0.0);
             a.HeightOriginNorthing(0.0);
             a.HeightOriginEasting(0.0);
         },
         1},
        {"a geoid grid file in the file only",
         [](tTolvarGeoParameters& p, tTolvarSiteAdjustmentParameters&) { p.GeoidGridFileName("C:\\Geoids\\EGM96.GGF"); }, 1},
        {"another datum", [](tTolvarGeoParameters& p, tTolvarSiteAdjustmentParameters&) {
             // The project has the WGS 84 datum, so both the method and the shift of 100 m differ,
             // while the projection stays the same.
             p.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
             p.DatumTranslationX(100.0);
             p.DatumTranslationY(0.0);
             p.DatumTranslationZ(0.0);
         },
         1},
        {"another false easting",
         [](tTolvarGeoParameters& p, tTolvarSiteAdjustmentParameters&) { p.ProjectionFalseEasting(500000.5); }, 1},
        {"no system named",
         [](tTolvarGeoParameters& p, tTolvarSiteAdjustmentParameters&) {
             // With this mark in both keys the systems count as not different, although the false
             // easting is 1 against 500000. The keys therefore outweigh the values.
             p.DatumKey("##phthisic##");
             p.ProjectionKey("##phthisic##");
             p.ProjectionFalseEasting(1.0);
         },
         0},
    };
    for (const auto& c : cases) {
        // A new copy for each case, so that the changes don't add up.
        tTolvarGeoParameters file = Current();
        tTolvarSiteAdjustmentParameters fileAdjustment = file.SiteAdjustmentParameters();
        // Emptied before the change is applied, so that the last case can put its own mark into
        // the keys.
        file.DatumKey("");
        file.ProjectionKey("");
        c.change(file, fileAdjustment);
        tImportReporter reporter;
        EXPECT_EQ(CoordinateSystemsDiffer(&file, &fileAdjustment, &reporter, "Job", 1, "OV V10-70"), c.differs) << c.what;
        EXPECT_TRUE(reporter.Lines().empty()) << c.what;
    }

    // The tolerance passed below is 0.01 arc seconds, about 4.85e-8 radians: 4e-8 is within it and
    // 5e-8 is not. Angles are compared around the full circle, so 2 pi - 1e-9 equals 0. A null
    // rotation equals nothing, not even another null.
    const struct {
        double first, second;
        int equal;
    } rotations[] = {{3.14159265, -3.14159265, 1}, {0.1, 0.1 + 4e-8, 1},         {0.1, 0.1 + 5e-8, 0},
                     {2 * M_PI - 1e-9, 0.0, 1},    {kNullDouble, kNullDouble, 0}, {0.0, kNullDouble, 0}};
    for (const auto& r : rotations)
        EXPECT_EQ(RotationsEqual(r.first, r.second, 4.8481327160493815e-08), r.equal) << r.first << " " << r.second;
}

TEST_F(CoordinateSystemImportTest, GeoidFilesAreComparedByNameOnlyWithoutRegardToCase)
{
    suite_testing::TempDir dir;
    // Latitudes 40 to 50 and longitudes 10 to 20 in steps of 5 give 3 rows and 3 columns, which is
    // why nine values are written.
    gridfile::GridFileHeader h;
    h.description = "EGM96";
    h.minLat = 40;
    h.maxLat = 50;
    h.minLon = 10;
    h.maxLon = 20;
    h.latInterval = 5;
    h.lonInterval = 5;
    h.rowCount = 3;
    h.columnCount = 3;
    h.valueType = gridfile::kTypeDouble;
    // Returns the error as text, so an empty text means that the file was written.
    ASSERT_EQ(gridfile::writeGridFile(dir.file("egm96.ggf"), h, std::vector<double>(9, 45.0)), "");
    tTolvarGeoParameters own = csimport_test::Utm33(Current());
    own.GeoidMethodID(tTolvarGeoParameters::gmGrid);
    own.GeoidName("EGM96");
    // Grid files are found in the geodetic data folder.
    win::RegKey key;
    // The folder has to be set before Use(), because the project's geoid file is given by its bare
    // name and is looked up there.
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("CurrentGeoDataDirectory", dir.path()), ERROR_SUCCESS);
    own.GeoidGridFileName("egm96.ggf");
    Use(own);
    // Confirms that the project kept the geoid file. Without it the cases below would be compared
    // with an empty name.
    ASSERT_EQ(Current().GeoidGridFileName(), "egm96.ggf");
    // Only the part after the last slash or backslash counts, in whatever letter case. Another
    // name differs, and so does a missing one.
    const struct {
        const char* file;
        int differs;
    } cases[] = {{"C:\\Geoids\\EGM96.GGF", 0}, {"/other/folder/Egm96.ggf", 0}, {"EGM08.GGF", 1}, {"", 1}};
    for (const auto& c : cases) {
        tTolvarGeoParameters file = Current();
        file.DatumKey("");
        file.ProjectionKey("");
        file.GeoidGridFileName(c.file);
        const tTolvarSiteAdjustmentParameters adjustment = file.SiteAdjustmentParameters();
        // Called without a reporter, which the comparison accepts.
        EXPECT_EQ(CoordinateSystemsDiffer(&file, &adjustment, nullptr, "", 0, ""), c.differs) << c.file;
    }
}

TEST_F(CoordinateSystemImportTest, GroundSystemsOfOldVersionsAndPartlyDescribedSystems)
{
    // UTM 33 with a ground scale of 0.99994 and offsets for both axes, so that folding it yields a
    // clearly different system.
    tTolvarGeoParameters ground = csimport_test::Utm33(Current());
    ground.SiteLocationLatitude(48 * csimport_test::kDeg);
    ground.SiteLocationLongitude(15 * csimport_test::kDeg);
    ground.SiteLocationHeight(400.0);
    ground.GroundCoordinatesScaleFactor(0.99994);
    ground.GroundCoordinatesFalseNorthingOffset(-5000.0);
    ground.GroundCoordinatesFalseEastingOffset(1000.0);
    Use(ground);
    ASSERT_TRUE(Current().IsUsingGroundCoordinates());
    // Imitates a file from a version that doesn't know ground coordinates: the ground settings are
    // worked into a copy of the system, and the copy is compared with the project that still has
    // them apart.
    tTolvarGeoParameters folded = Current();
    ASSERT_EQ(FoldGroundSystem("OV V07-70", &folded, 1), 1);
    folded.DatumKey("");
    folded.ProjectionKey("");
    // The project has no site adjustment in this test, so a default one is what the file would
    // bring.
    const tTolvarSiteAdjustmentParameters none;
    // The version text alone decides between this check and the next, since both pass the same
    // system. For V07-70 the project's system is folded in the same way before the comparison.
    EXPECT_EQ(CoordinateSystemsDiffer(&folded, &none, nullptr, "", 1, "OV V07-70"), 0)
        << "the project's ground system as an old version writes it";
    EXPECT_EQ(CoordinateSystemsDiffer(&folded, &none, nullptr, "", 1, "OV V10-70"), 1)
        << "a version that knows ground coordinates would have kept them";

    // A system the file describes only in part: the same, with warning 939 only for a known
    // producer and a reporter.
    tTolvarGeoParameters partial;
    // Left at its defaults on purpose. The two checks below make sure that such a system really
    // counts as incomplete.
    partial.DatumKey("");
    partial.ProjectionKey("");
    ASSERT_FALSE(partial.IsFullySpecified());
    ASSERT_FALSE(partial.IsValid());
    const struct {
        int known;
        bool withReporter;
        int warnings;
    } cases[] = {{1, true, 1}, {0, true, 0}, {1, false, 0}};
    for (const auto& c : cases) {
        tImportReporter reporter;
        // The answer is 0 in all three cases, so an incomplete description never makes the systems
        // differ. Only the warning depends on the producer and the reporter.
        EXPECT_EQ(CoordinateSystemsDiffer(&partial, &none, c.withReporter ? &reporter : nullptr, "", c.known,
                                          c.known ? "OV V07-70" : "SDR33 V04-04.00"),
                  0);
        ASSERT_EQ(static_cast<int>(reporter.Lines().size()), c.warnings) << c.known << c.withReporter;
        if (c.warnings) {
            EXPECT_EQ(reporter.Lines()[0].text, LoadStr(939));
        }
    }
}

namespace csimport_test {

// Counts the calls that reach the coordinate system database's document.
class CountingDispatch : public ComObject<IDispatch> {
public:
    // Stands in for the document and passes each call on, so the database behaves as usual while
    // the test watches. Only Invoke() is counted, so looking up names doesn't add to the number.
    explicit CountingDispatch(IDispatch* inner) : inner_(inner) {}
    HRESULT GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override { return inner_->GetTypeInfo(i, lcid, info); }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        return inner_->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override
    {
        ++calls;
        // Notes whether the program had its waiting mark set at the moment this member was called.
        // Afterwards it would be too late to see, since the mark is cleared again.
        if (id == 7) waitingDuringLoad = KodrinClient::IsWaitingForVorna();
        return inner_->Invoke(id, riid, lcid, flags, params, result, excep, argErr);
    }
    int calls = 0;
    // Means that member 7 was not called, as opposed to 0 for a call without the waiting mark.
    long waitingDuringLoad = -1;

private:
    // A smart pointer, so the wrapped document stays alive as long as the wrapper does.
    IDispatchPtr inner_;
};

} // namespace csimport_test

// Runs the naming against a real database behind the counting wrapper. This shows which names are
// taken over, and also whether the database was asked at all.
TEST_F(CoordinateSystemImportTest, NamesComeFromTheSeedDatabaseWhenItsZoneAgrees)
{
    suite_testing::TempDir data;
    // Works on a copy in a temporary folder, so the seed file itself stays as it is.
    std::filesystem::copy_file(DCIMPORT_SEED_FILE, data.file("current.csd"));
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
    // Must come before the library reads its settings again below, as that is when it learns the
    // folder.
    ASSERT_EQ(key.writeString("CurrentGeoDataDirectory", data.path()), ERROR_SUCCESS);
    // Without this registration the CreateInstance call below would not find the class.
    ASSERT_EQ(suite_testing::RegisterSelectionLibrary(), "");
    // The library read the settings when it was loaded, perhaps for a folder of a case before.
    ASSERT_EQ(suite_testing::ReloadSelectionLibrarySettings(), "");
    IDispatchPtr document;
    ASSERT_EQ(document.CreateInstance("Corvane.Vorna"), S_OK);
    _variant_t loaded;
    ASSERT_EQ(DispatchInvoke(document, 4, DISPATCH_METHOD, {_variant_t(data.file("current.csd").c_str())}, &loaded), S_OK);
    auto* counting = new csimport_test::CountingDispatch(document);
    // The test's own reference, given back by Release() at the end. It keeps the counters readable
    // no matter how the client treats the pointer it is handed.
    counting->AddRef();
    // Remembered so that the interface can be put back for the tests that follow.
    IDispatch* const previous = KodrinClient::TheVornaInterface();
    KodrinClient::SetVornaInterface(counting);

    const tTolvarGeoParameters utm = csimport_test::Utm33(Current());
    tTolvarGeoParameters bessel = utm;
    // From here on the system differs from the zone in the database in both ellipsoid and datum,
    // though its projection is still that of UTM 33.
    bessel.EllipsoidSemiMajorAxis(6377397.155);
    bessel.EllipsoidSemiMinorAxis(6356078.962818189);
    bessel.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    bessel.DatumTranslationX(598.1);
    bessel.DatumTranslationY(73.7);
    bessel.DatumTranslationZ(418.2);
    const struct {
        const char* what;
        int type;
        const char* group;
        const char* zone;
        const tTolvarGeoParameters* system;
        // Tells whether the record's names are taken over. The next field tells whether the
        // database is asked, which also happens for names that are then turned down.
        bool named;
        bool reachesDatabase;
    } cases[] = {
        {"names in other letter case", 4, "utm NORTH", "wgs 84 / utm ZONE 33n", &utm, true, true},
        {"a zone of another datum", 4, "UTM North", "WGS 84 / UTM zone 33N", &bessel, false, true},
        {"a zone the group lacks", 4, "UTM North", "No such zone", &utm, false, true},
        {"a new record's type", 1, "UTM North", "WGS 84 / UTM zone 33N", &utm, false, false},
    };
    for (const auto& c : cases) {
        tSDRRecordCodeC8 record;
        // Only type 4 leads to a look into the database. A record of type 1 with valid names must
        // leave both the system's names and the database alone.
        record.digit1 = static_cast<std::int8_t>(c.type);
        record.text1 = c.group;
        record.text2 = c.zone;
        tTolvarGeoParameters file = *c.system;
        // Placeholder names that show afterwards whether the function wrote anything. A refused
        // record must leave both of them standing.
        file.CoordinateSystemName("Unnamed");
        file.ZoneName("Unnamed zone");
        // The wrapper serves all cases, so its counter and its mark start over for each.
        counting->calls = 0;
        counting->waitingDuringLoad = -1;
        NameFileCoordinateSystem(record, file);
        // The spelling of the record is kept: "utm NORTH" is found without regard to case and
        // stays "utm NORTH", not the form the database uses.
        EXPECT_EQ(file.CoordinateSystemName(), c.named ? c.group : "Unnamed") << c.what;
        EXPECT_EQ(file.ZoneName(), c.named ? c.zone : "Unnamed zone") << c.what;
        EXPECT_EQ(counting->calls > 0, c.reachesDatabase) << c.what;
        if (c.named) {
            EXPECT_EQ(counting->waitingDuringLoad, 1) << c.what;
        }
        // The waiting mark must be off again after every case, also when the zone was not found or
        // did not fit.
        EXPECT_EQ(KodrinClient::IsWaitingForVorna(), 0) << c.what;
    }
    // The client has to let go of the wrapper before the test releases its own reference to it.
    KodrinClient::SetVornaInterface(previous);
    counting->Release();
}
