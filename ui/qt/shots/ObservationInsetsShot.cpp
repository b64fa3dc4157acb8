// The property window with the observation insets of the survey record sheet:
//   uiqt_observationshot [--hold ms] azimuth <file.png>   a grid azimuth between two points 1.4 km
//                                                         apart, shown converted to geodetic
//   uiqt_observationshot [--hold ms] position <file.png>  a GPS position solution shown
//                                                         earth-centred (X, Y, Z)
// Run it under a virtual screen (xvfb-run); the screen is grabbed.
#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/panels/tAzimuthInsets.h"
#include "survey/panels/tBaselineInsets.h"
#include "survey/panels/tPositionSolutionInsets.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "survey/panels/tWarningFlagInset.h"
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

namespace observationshot {

// Makes the survey sheet of one record, as the survey subsystem does.
class SheetMaker : public tSubSystem {
public:
    SheetMaker() : tSubSystem(nullptr, nullptr) {}
    // Adds a sheet only when exactly one record is selected and tSurveyDataInsetSheet serves its
    // table type. With any other selection this maker adds none, and Shot then stops with "the
    // record's sheet was not made".
    void AddPropertyPanels(tPropertyPanelSheet* sheet) override
    {
        if (sheet->Records().size() == 1 && tSurveyDataInsetSheet::Serves(sheet->Records()[0].TableType()))
            sheet->AddPanel(new tSurveyDataInsetSheet(sheet->Records()[0]));
    }
    void AddPropertyPanelInsets(tInsetSheet* sheet) override
    {
        // The runtime class is tested first because the static_cast itself checks nothing; sheets
        // of other kinds are left as they are.
        if (sheet->IsKindOf(RUNTIME_CLASS(tSurveyInsetSheet))) static_cast<tSurveyInsetSheet*>(sheet)->AddInsets();
    }
};

// Adds a point and gives it grid coordinates in metres. The row is read back before the update, so
// the columns AddPoint filled keep their values and only Northing and Easting change.
long GridPoint(RecomputeTestProject& project, const char* name, double north, double east)
{
    const long id = project.AddPoint(name);
    tZorPointTbl p{};
    tAccessTable(ttPoint).Read(id, &p);
    p.Northing = north;
    p.Easting = east;
    tAccessTable(ttPoint).Update(&p);
    return id;
}

int Shot(const std::string& mode, const char* file, int hold)
{
    std::string error;
    const tStringTable* brannock = tResourceModules::LoadLibrary("brannock/BrannockRes", &error);
    const tStringTable* mossel = tResourceModules::LoadLibrary("mossel/MosselRes", &error);
    if (!CUiResources::LoadLibrary("mossel/Mossel", &error) || !brannock || !mossel) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    tResourceModules::SetResourceHandle(brannock);
    tResourceModules::AddExtension(mossel);
    if (const tStringTable* kodrin = tResourceModules::LoadLibrary("kodrin/KodrinRes", &error)) tResourceModules::AddExtension(kodrin);
    // The registrations stay ahead of the selection made below, which brings up the sheet and its
    // insets.
    RegisterGPSInsets();
    RegisterAzimuthAndLevelRunInsets();
    RegisterPositionSolutionInsets();
    RegisterWarningFlagInset();

    RecomputeTestProject project;
    tDesktop::Client(KodrinClient::InternalClient());
    const bool azimuth = mode == "azimuth";
    tRecordHandle shown;
    if (azimuth) {
        const long a = GridPoint(project, "1001", 5412345.678, 512345.432);
        const long b = GridPoint(project, "1002", 5413456.789, 513210.987);
        tAzimuthTbl row{};
        row.FromPointID = static_cast<std::int32_t>(a);
        row.ToPointID = static_cast<std::int32_t>(b);
        // Must use the same coordinates as the two points above. atan2(east, north) is the
        // clockwise angle from north, and the row holds its complement, counted from east: with
        // 865.555 m east and 1111.111 m north that is 90 - 37.92 = 52.08 degrees, kept in radians.
        row.Azimuth = M_PI / 2 - std::atan2(513210.987 - 512345.432, 5413456.789 - 5412345.678);
        row.AzimuthType = 1;
        row.Quality = 2;
        row.AzimuthStandardError = 1e308;
        row.fAdjustmentEnabled = 1;
        shown = tRecordHandle(ttAzimuth, tAccessTable(ttAzimuth).Append(&row));
    } else {
        const long point = project.AddPoint("GPS7");
        // The angles are written in degrees and passed in radians.
        const long id = project.AddSolution(point, 47.3712345678 * M_PI / 180, 8.5423456789 * M_PI / 180, 512.346, 2, 0, 1.5);
        tPositionSolutionTbl s{};
        tAccessTable(ttPositionSolution).Read(id, &s);
        s.ProcessorType = 1;
        s.SolutionQuality = 0;
        tAccessTable(ttPositionSolution).Update(&s);
        if (tDisplaySettings* settings = tDisplaySettings::Global()) settings->WGSDisplayType(wdtXYZ);
        shown = tRecordHandle(ttPositionSolution, id);
    }
    // Nothing below names the maker: it acts through its tSubSystem base, so it has to exist
    // before the selection is set and outlive the frame.
    SheetMaker maker;
    tPropertyDialogFrame::Show(true);
    tSelectionSet selection;
    selection.Append(shown.viewID, shown.recordID);
    KodrinClient::InternalClient()->TheSelectionSet(selection, 0);
    if (!tPropertyDialogFrame::Panels() || tPropertyDialogFrame::Panels()->Count() != 1) {
        std::fprintf(stderr, "the record's sheet was not made\n");
        return 1;
    }
    // The cast rests on SheetMaker, which adds no other type of sheet.
    auto* sheet = static_cast<tSurveyDataInsetSheet*>(tPropertyDialogFrame::Panels()->Sheet(0));
    auto* inset = dynamic_cast<tSurveyDataInset*>(sheet->Panel(sheet->CurrentPanel()));
    if (!inset) {
        std::fprintf(stderr, "no inset is shown\n");
        return 1;
    }
    if (auto* summary = dynamic_cast<tAzimuthSummaryInset*>(inset)) {
        // The user shows the stored grid azimuth as geodetic.
        summary->CheckDlgButton(9026, BST_UNCHECKED);
        summary->CheckDlgButton(9027, BST_CHECKED);
        // CheckDlgButton changes only the look of the buttons and sends no notification, so the
        // click is sent by hand. SendMessage returns after it is handled, so the line printed next
        // shows the new state.
        summary->SendMessage(WM_COMMAND, MAKEWPARAM(9027, BN_CLICKED), 0);
        std::printf("distance %.3f m, shown kind %d\n", summary->Distance(), summary->DisplayKind());
    }
    std::printf("insets: %d, shown: %s\n", sheet->PanelCount(), inset->GetRuntimeClass()->m_lpszClassName);
    // The grab takes a fixed 560 x 480 area at the screen's corner, so the visible windows are
    // moved there.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) top->move(0, 0);

    int code = 0;
    // The timer fires only inside exec(), which blocks here, so the captured locals are still
    // alive. A failed grab also quits the loop; the picture format follows the file name's suffix.
    QTimer::singleShot(hold, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !screen->grabWindow(0, 0, 0, 560, 480).save(QString::fromUtf8(file))) code = 1;
        QApplication::quit();
    });
    QApplication::exec();
    if (code) std::fprintf(stderr, "cannot write %s\n", file);
    // The frame goes while the maker and the project still exist; the client is cleared before the
    // project is destroyed on return.
    tPropertyDialogFrame::Destroy();
    tSurveyInsetCreators::Reset();
    if (tDisplaySettings* settings = tDisplaySettings::Global()) settings->WGSDisplayType(wdtLatLongHeight);
    tDesktop::Client(nullptr);
    return code;
}

} // namespace observationshot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiqt::installFrontEnd();
    int hold = 800;
    const char* mode = nullptr;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        // A "--hold" with no value after it falls through and is taken as the mode or the file.
        // With surplus arguments the last one becomes the file.
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (!mode)
            mode = argv[i];
        else
            file = argv[i];
    }
    // The exit code is 2 for wrong usage, 1 for a failed shot and 0 for a saved picture.
    int code = 2;
    if (mode && file && (!std::strcmp(mode, "azimuth") || !std::strcmp(mode, "position")))
        code = observationshot::Shot(mode, file, hold);
    else
        std::fprintf(stderr, "usage: uiqt_observationshot [--hold ms] azimuth|position <file.png>\n");
    uiqt::uninstallFrontEnd();
    return code;
}
