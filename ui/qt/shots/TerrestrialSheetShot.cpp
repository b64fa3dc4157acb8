// The property window of a selected total-station reading or of its station point as the front end
// shows it: "observation" shows the observation's values at the ground marks in the reduced form,
// with its backsight azimuth; "setup" shows the station set-up inset of the station point with the
// backsight azimuth of the last recompute and its quality.
//   uiqt_terrestrialshot [--hold ms] observation|setup <file.png>
// Run it under a virtual screen (xvfb-run); the screen is grabbed.
#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "survey/panels/tTerrestrialObsInsets.h"
#include "survey/shell/tSurveySeams.h"
#include "testing/RecomputeTestProject.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace terrestrialshot {

// Makes the survey sheet of one record, as the survey subsystem does.
class SheetMaker : public tSubSystem {
public:
    SheetMaker() : tSubSystem(nullptr, nullptr) {}
    // Adds the survey sheet only for a selection of exactly one record of a table it serves. The
    // size is tested first, so Records()[0] is not read on an empty list.
    void AddPropertyPanels(tPropertyPanelSheet* sheet) override
    {
        if (sheet->Records().size() == 1 && tSurveyDataInsetSheet::Serves(sheet->Records()[0].TableType()))
            sheet->AddPanel(new tSurveyDataInsetSheet(sheet->Records()[0]));
    }
    void AddPropertyPanelInsets(tInsetSheet* sheet) override
    {
        // The runtime class test is what makes the static_cast valid; sheets of other kinds are
        // left as they are.
        if (sheet->IsKindOf(RUNTIME_CLASS(tSurveyInsetSheet))) static_cast<tSurveyInsetSheet*>(sheet)->AddInsets();
    }
};

// Appends one set-up record and returns the result of Append, which the observation later uses as
// the set-up's ID. The fields that have no parameter here are zero or 1e308.
long AddSetup(long point, int type, double height, long backsight, double prism)
{
    tTerrestrialSetupTbl s{};
    // The tables hold 32-bit IDs, so a long from the project is narrowed and has to fit.
    s.PointID = static_cast<std::int32_t>(point);
    s.StartTime = s.StopTime = 1e308;
    s.InstrumentHeight = height;
    s.SetupDistance1 = s.SetupDistance2 = s.BacksightBearing = s.SetupAngle = 1e308;
    s.BacksightPointID = static_cast<std::int32_t>(backsight);
    s.SetupValue = prism;
    s.SetupType = type;
    return tAccessTable(ttTerrestrialSetup).Append(&s);
}

// Builds a project with one station, one target and one backsight point, replaces two survey
// calculations with fixed answers, selects the record for the mode and grabs the screen once the
// matching inset is shown. The insets, the answers, the display settings and the SheetMaker must
// all be ready before the selection is set, since the panels are read right after it. Any mode
// other than "observation" is taken as "setup".
int Shot(const std::string& mode, const char* file, int hold)
{
    std::string error;
    const tStringTable* strings = tResourceModules::LoadLibrary("mossel/MosselRes", &error);
    if (!CUiResources::LoadLibrary("mossel/Mossel", &error) || !strings) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    tResourceModules::SetResourceHandle(strings);
    // These two libraries only add strings: one that does not load is skipped and the shot goes
    // on.
    for (const char* library : {"brannock/BrannockRes", "kodrin/KodrinRes"})
        if (const tStringTable* more = tResourceModules::LoadLibrary(library, &error)) tResourceModules::AddExtension(more);
    RegisterTerrestrialInsets();

    RecomputeTestProject project;
    tDesktop::Client(KodrinClient::InternalClient());
    const long station = project.AddPoint("STN1"), target = project.AddPoint("1012"), backsight = project.AddPoint("BS7");
    // The station's set-up names the backsight point, the target's set-up passes 0 for it. The
    // observation below joins the two through their record IDs.
    const long setup = AddSetup(station, 0, 1.562, backsight, 1e308);
    const long targetSetup = AddSetup(target, 1, 1.800, 0, -0.0175);
    tTerrestrialObservationTbl o{};
    o.TerrestrialSetupID = static_cast<std::int32_t>(setup);
    o.TargetSetupID = static_cast<std::int32_t>(targetSetup);
    o.Time = 1e308;
    // Angles are in radians, as the sine and cosine further down need: 1.2391 is about 71.0
    // degrees and 1.5521 about 88.9.
    o.HorizontalAngle = 1.2391;
    o.VerticalAngle = 1.5521;
    o.Distance = 184.627;
    o.HorizontalAngleStdError = o.VerticalAngleStdError = o.DistanceStdError = 1e308;
    o.ObservationValue1 = o.ObservationValue2 = o.ObservationValue3 = o.ObservationDistance = 1e308;
    o.fAdjustmentEnabled = 1;
    const long obs = tAccessTable(ttTerrestrialObservation).Append(&o);
    // The recompute report and the reducer stand in with the values of a plausible reading.
    tSurveySeams::Current().setupAzimuth = [](long, long, int& code, double& azimuth, int& quality) {
        // The same answer is given for any pair of IDs. The azimuth 0.6427 is used again in the
        // reduced values below, so a change here has to be made there too.
        code = 1;
        azimuth = 0.6427;
        quality = 1;
        return true;
    };
    tSurveySeams::Current().reduceTerrObs = [](long, bool atGround, tSurveySeams::tTerrObsValues& v) {
        // The flag picks slightly different values, so the picture shows which of the two forms
        // was asked for.
        const double zenith = atGround ? 1.55145 : 1.5521, slope = atGround ? 184.605 : 184.610;
        v.observed[0] = 1.2391;
        v.observed[1] = zenith;
        v.observed[2] = slope;
        // Azimuth less horizontal angle is 0.6427 - 1.2391 = -0.5964, and a full turn brings it to
        // about 5.6868, or 325.8 degrees.
        v.reduced[0] = 0.6427 - 1.2391 + 2 * M_PI;
        // Zenith angle and slope distance split into a horizontal and a vertical part. With
        // atGround set, 184.605 at 1.55145 gives about 184.570 across and 3.571 up.
        v.reduced[1] = slope * std::sin(zenith);
        v.reduced[2] = slope * std::cos(zenith);
    };
    // Settings are created only when there are none, because the two calls below go through the
    // global pointer.
    if (!tDisplaySettings::Global()) tDisplaySettings::Global(new tDisplaySettings);
    tDisplaySettings::Global()->ShowTerrestrialObservationsAtGround(1);
    tDisplaySettings::Global()->TerrObsDisplay(todReduced);
    // Nothing below calls it by name; it has to exist while the sheets are made, so it lives until
    // the end of the function.
    SheetMaker maker;

    const bool observation = mode == "observation";
    const tRecordHandle shown = observation ? tRecordHandle(ttTerrestrialObservation, obs) : tRecordHandle(ttPoint, station);
    tPropertyDialogFrame::Show(true);
    tSelectionSet selection;
    selection.Append(shown.viewID, shown.recordID);
    KodrinClient::InternalClient()->TheSelectionSet(selection, 0);
    // Exactly one sheet is expected, the one added by SheetMaker. The cast below is unchecked and
    // depends on this.
    if (!tPropertyDialogFrame::Panels() || tPropertyDialogFrame::Panels()->Count() != 1) {
        std::fprintf(stderr, "the sheet was not made\n");
        return 1;
    }
    auto* sheet = static_cast<tSurveyDataInsetSheet*>(tPropertyDialogFrame::Panels()->Sheet(0));
    const char* wanted = observation ? "tTerrObsInset" : "tTerrestrialSetupInset";
    int index = -1;
    // The inset is looked up by the name of its runtime class, and -1 is kept when none matches.
    for (int i = 0; i < sheet->PanelCount(); ++i)
        if (std::strcmp(sheet->Panel(i)->GetRuntimeClass()->m_lpszClassName, wanted) == 0) index = i;
    if (index < 0) {
        std::fprintf(stderr, "no %s in the sheet\n", wanted);
        return 1;
    }
    sheet->ShowPanel(static_cast<unsigned>(index));
    std::printf("insets: %d, shown: %s\n", sheet->PanelCount(), wanted);
    // The grab covers a fixed area from the screen's origin, so the windows have to be there.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) top->move(0, 0);

    int code = 0;
    // The picture is taken from inside the event loop, after the windows had time to paint. The
    // captured locals live on until exec returns.
    QTimer::singleShot(hold, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !screen->grabWindow(0, 0, 0, 560, 520).save(QString::fromUtf8(file))) {
            std::fprintf(stderr, "cannot write %s\n", file);
            code = 1;
        }
        QApplication::quit();
    });
    QApplication::exec();
    // The window goes first, while the inset creators, the replaced calculations and the desktop's
    // client that served it are still in place; those are put back after it.
    tPropertyDialogFrame::Destroy();
    tSurveyInsetCreators::Reset();
    tSurveySeams::Reset();
    tDesktop::Client(nullptr);
    return code;
}

} // namespace terrestrialshot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiqt::installFrontEnd();
    int hold = 800;
    const char* mode = nullptr;
    const char* file = nullptr;
    // The first plain argument is the mode and the last one after it is the file. In "--hold 500
    // setup a.png" the 500 is consumed with its option, so it is not mistaken for the mode.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (!mode)
            mode = argv[i];
        else
            file = argv[i];
    }
    int code = 2;
    // The mode is checked here because Shot treats an unknown word as "setup".
    if (mode && file && (!std::strcmp(mode, "observation") || !std::strcmp(mode, "setup")))
        code = terrestrialshot::Shot(mode, file, hold);
    else
        std::fprintf(stderr, "usage: uiqt_terrestrialshot [--hold ms] observation|setup <file.png>\n");
    uiqt::uninstallFrontEnd();
    return code;
}
