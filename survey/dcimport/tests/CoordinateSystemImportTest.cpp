// The coordinate system of a data collector file against the project's: the scenarios of template
// projects, jobs and the user's answers (result, the project's system, the ini keys as python3's
// configparser reads them, the calibration rows as sqlite3 reads them, both slots), the adopted and
// the kept system against cs2cs, the comparison's tolerances, naming from the seed coordinate
// system database, the site height warning, and a failed conversion that leaves the project alone.
#include "DCWriterTestSupport.h"

#include "components/desktopfw/app/tDesktop.h"
#include "components/desktopfw/app/tProjectionModifier.h"
#include "components/vorna/VornaDocument.h"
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
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace csimport_test {

constexpr double kDeg = M_PI / 180;
constexpr double kSecond = kDeg / 3600;

// The job's datum as PROJ writes it (position vector rotations) and its grid.
const char* const kBesselProj = "+proj=tmerc +lat_0=0 +lon_0=15 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel "
                                "+towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7";
const char* const kUtm33Proj = "+proj=utm +zone=33 +datum=WGS84";

// A key of the project ini file as python3's configparser reads it ("<none>" when missing).
std::string IniValue(const std::string& folder, const std::string& section, const std::string& key)
{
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
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The numbers of each line cs2cs prints for the input.
std::vector<std::vector<double>> Cs2cs(const std::string& arguments, const std::string& input)
{
    suite_testing::TempDir dir;
    const std::string path = dir.write("in.txt", input);
    std::vector<std::vector<double>> out;
    if (FILE* pipe = popen(("cs2cs -f %.6f " + arguments + " < '" + path + "'").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            std::istringstream words(line);
            std::vector<double> values;
            double v;
            while (words >> v) values.push_back(v);
            if (!values.empty()) out.push_back(values);
        }
        pclose(pipe);
    }
    return out;
}

tTolvarGeoParameters Utm33(tTolvarGeoParameters p)
{
    p.CoordinateSystemName("UTM");
    p.ZoneName("UTM 33");
    p.EllipsoidSemiMajorAxis(6378137.0);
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
    char text[160];
    std::snprintf(text, sizeof text, "%d E%.0f N%.0f a%.3f%s", static_cast<int>(p.ProjectionID()),
                  p.ProjectionFalseEasting(), p.ProjectionFalseNorthing(), p.EllipsoidSemiMajorAxis(),
                  p.AziParameters().IncreasesSouth() ? " south" : "");
    return text;
}

enum class ProjectKind { DefaultEmpty, DefaultOnePoint, Initialised };
enum class JobKind { None, Same, ScaleOnly, Bessel, DefaultBessel, SouthAndHeight };
enum class Answer { None, Keep, Adopt, Cancel };

// What the calibration reader leaves of a job, made through its record handlers.
struct Job {
    explicit Job(JobKind kind)
    {
        reader = std::make_unique<tSDRCalibrationReader>(geo, system, site, firstLLH, firstNEE, firstName, antennas,
                                                         pairs, &reporter, dictionaryChoice, &cancelled);
        const tTolvarGeoParameters project = KodrinClient::InternalClient()->TheProjection()->GeoParameters();
        switch (kind) {
        case JobKind::None: break;
        case JobKind::Same:
            geo = project;
            geo.DatumKey("");
            geo.ProjectionKey("");
            break;
        case JobKind::SouthAndHeight: {
            geo = project;
            geo.DatumKey("");
            geo.ProjectionKey("");
            tTolvarAziParameters south = geo.AziParameters();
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
            d0.digit1 = 14;
            d0.value1 = 1.00015;
            reader->OnRecordD0(d0);
            break;
        }
        case JobKind::Bessel:
        case JobKind::DefaultBessel: {
            tSDRRecordCodeD0 d0;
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
            ellipsoid.value1 = 299.1528128;
            reader->OnRecord65(ellipsoid);
            // The job holds the transformation from WGS 84 to its datum, its rotations as
            // complements of a right angle; the project keeps the reverse.
            tSevenParameterDirectionConverter toLocal;
            toLocal.ForwardParameters(598.1, 73.7, 418.2, -0.202 * kSecond, -0.045 * kSecond, 2.455 * kSecond,
                                      1 + 6.7e-6);
            double tx, ty, tz, rx, ry, rz, scale;
            toLocal.ReverseParameters(tx, ty, tz, rx, ry, rz, scale);
            tSDRRecordCode49 datum;
            datum.digit1 = 2;
            datum.distance1 = 6377397.155;
            datum.value1 = 299.1528128;
            datum.angle1 = M_PI / 2 - rx;
            datum.angle2 = M_PI / 2 - ry;
            datum.angle3 = M_PI / 2 - rz;
            datum.distance2 = tx;
            datum.distance3 = ty;
            datum.distance4 = tz;
            datum.value2 = (scale - 1) * 1e6;
            reader->OnRecord49(datum);
            firstNEE = tNEE(1000.0, 2000.0, 50.0);
            firstName = "CP1";
            break;
        }
        }
    }
    // Runs the operation as the import does: with the projection watcher paused for its length.
    int Apply(const char* producer = "")
    {
        tProjectionModifier::PauseSubscriber();
        const int result = ApplyFileCoordinateSystem(geo, system, site, firstLLH, firstNEE, &firstName, &converter,
                                                     &transformer, &reporter, "Job", producer, "Use the job's system");
        tProjectionModifier::UnPauseSubscriber();
        return result;
    }
    ~Job()
    {
        delete converter;
        delete transformer;
    }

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
    std::unique_ptr<tSDRCalibrationReader> reader;
    tPointConverter* converter = reinterpret_cast<tPointConverter*>(1);  // proves the slot is written or kept
    tTolvarWorldTransformer* transformer = reinterpret_cast<tTolvarWorldTransformer*>(1);
};

class CoordinateSystemImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        tSDRReaderState::Global().Reset();
        Fresh();
    }
    void TearDown() override
    {
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
        project.reset();
        tSDRReaderState::Global().Reset();
    }
    // A new project from the template database, opened.
    void Fresh()
    {
        tDesktop::Client(nullptr);
        project.reset();
        project = std::make_unique<PointsTestProject>();
        tProjectionModifier::Reset();
        tDesktop::Client(&project->Master());
    }
    std::string Sql(const std::string& sql) const
    {
        return dcwriter_support::Sqlite(project->Folder() + "/qvx_v160.MDB", sql);
    }
    tTolvarGeoParameters Current() const { return KodrinClient::InternalClient()->TheProjection()->GeoParameters(); }
    void Use(const tTolvarGeoParameters& parameters)
    {
        tTolvarWorldTransformer t;
        ASSERT_EQ(t.Create(parameters), 1);
        tUndoManager* undo = project->Master().TheUndoManager();
        undo->BeginAction(ActionUndoable);
        project->Master().SetProjection(&t, -1, false);
        undo->EndAction();
    }
    void Make(ProjectKind kind)
    {
        if (kind == ProjectKind::Initialised) {
            Use(Utm33(Current()));
        } else {
            Use(DefaultPlane(Current()));
            ASSERT_TRUE(tProjCfg::Put("Projection", "Is Default Projection", 1));
        }
        if (kind == ProjectKind::DefaultOnePoint) project->Execute("INSERT INTO Point (Name) VALUES ('P1')");
        // A calibration of the project: one geographic and one grid calibration coordinate.
        project->Execute("INSERT INTO LLCoordinate (PointID, ObservationStatus) VALUES (999, 3)");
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
        if (answer == Answer::None) return;
        frontEnd.Add([answer](CWnd& w) {
            if (answer == Answer::Cancel) {
                static_cast<CButton*>(w.GetDlgItem(IDCANCEL))->Click();
                return;
            }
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

TEST_F(CoordinateSystemImportTest, ScenariosOfProjectsJobsAndAnswers)
{
    const char* const kDefault = "21 E0 N0 a6378137.000";
    const char* const kUtm = "21 E500000 N0 a6378137.000";
    const char* const kBessel = "21 E3500000 N0 a6377397.155";
    const char* const kBesselDefault = "21 E0 N0 a6377397.155";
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
        bool transformer;
        bool converter;
        int dialogs;
        int message1479;
    };
    const Scenario scenarios[] = {
        {"new: no system", ProjectKind::DefaultEmpty, JobKind::None, Answer::None, 0, 0, kDefault, "1", "<none>", "2", false, false, 0, 0},
        {"new: same system", ProjectKind::DefaultEmpty, JobKind::Same, Answer::None, 0, 0, kDefault, "1", "<none>", "2", false, false, 0, 0},
        {"new: scale only", ProjectKind::DefaultEmpty, JobKind::ScaleOnly, Answer::None, 0, 0, kDefault, "1", "0", "2", false, false, 0, 0},
        {"new: other azimuths and a site height are taken", ProjectKind::DefaultEmpty, JobKind::SouthAndHeight, Answer::None, 0, 0, "21 E0 N0 a6378137.000 south", "1", "<none>", "2", false, false, 0, 0},
        {"new: Bessel adopted without a dialog", ProjectKind::DefaultEmpty, JobKind::Bessel, Answer::None, 0, 0, kBessel, "0", "<none>", "0", false, false, 0, 0},
        {"new: default Bessel, the plane from the first point", ProjectKind::DefaultEmpty, JobKind::DefaultBessel, Answer::None, IDYES, 0, "21 E2000 N1000 a6377397.155", "0", "<none>", "0", false, false, 0, 0},
        {"new: default Bessel, plane refused", ProjectKind::DefaultEmpty, JobKind::DefaultBessel, Answer::None, IDCANCEL, 1, kBesselDefault, "0", "<none>", "0", false, false, 0, 0},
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
        Fresh();
        Make(s.project);
        CScriptedFrontEnd frontEnd;
        CFrontEndScope frontEndScope(frontEnd);
        CScriptedPrompter prompter;
        CPrompterScope prompterScope(prompter);
        Script(frontEnd, s.answer);
        if (s.planeAnswer) prompter.Answer(s.planeAnswer);

        csimport_test::Job job(s.job);
        EXPECT_EQ(job.Apply(), s.result);
        EXPECT_EQ(csimport_test::Describe(Current()), s.system);
        EXPECT_EQ(Ini("Projection", "Is Default Projection"), s.isDefault);
        EXPECT_EQ(Ini("Recomputation", "Sea Level Correction"), s.seaLevel);
        EXPECT_EQ(CalibrationRows(), std::string(s.calibrationRows) + "\n");
        const bool expectsSlots = s.result == 0;
        if (expectsSlots) {
            EXPECT_EQ(job.transformer != nullptr, s.transformer);
            EXPECT_EQ(job.converter != nullptr && job.converter != reinterpret_cast<tPointConverter*>(1),
                      s.converter);
        } else {
            EXPECT_EQ(job.transformer, nullptr);
        }
        if (job.converter == reinterpret_cast<tPointConverter*>(1)) job.converter = nullptr;
        EXPECT_EQ(frontEnd.ModalRuns(), s.dialogs);
        EXPECT_EQ(frontEnd.Remaining(), 0);
        int boxes1479 = 0, planeQuestions = 0;
        for (const CPrompt& p : prompter.Prompts()) {
            if (std::string(p.text.GetString()) == LoadStr(1479)) ++boxes1479;
            if (std::string(p.text.GetString()).find("origin") != std::string::npos) ++planeQuestions;
        }
        EXPECT_EQ(boxes1479, s.message1479);
        EXPECT_EQ(planeQuestions, s.planeAnswer ? 1 : 0);
        const bool replacedNew =
            s.project != ProjectKind::Initialised && (s.job == JobKind::Bessel || s.job == JobKind::DefaultBessel);
        int info242 = 0;
        for (const auto& line : job.reporter.Lines())
            if (line.kind == tImportReporter::InfoLine && line.text == LoadStr(242)) ++info242;
        EXPECT_EQ(info242, replacedNew ? 1 : 0) << job.reporter.Text();
        if (s.job == JobKind::SouthAndHeight && s.result == 0) {
            EXPECT_EQ(Current().SiteLocationHeight(), 312.5) << "the project takes over the job's site height";
        }
    }
}
