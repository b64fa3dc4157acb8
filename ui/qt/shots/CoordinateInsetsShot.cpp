// The property window with the point and coordinate insets of the survey record sheet:
//   uiqt_coordinsetshot [--hold ms] summary <file.png>     a point's summary inset, its store
//                                                          menu open under the tool bar button
//   uiqt_coordinsetshot [--hold ms] coordinate <file.png>  a local coordinate record shown in
//                                                          the local form, its values from two
//                                                          sources
// Run it under a virtual screen (xvfb-run); the screen is grabbed.
#include "framework/app/tPanel.h"
#include "engine/access/tRecordWriter2.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/panels/tCoordinateInset.h"
#include "survey/panels/tPointSummaryInset.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "testing/RecomputeTestProject.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace coordinsetshot {

// Makes the survey sheet of one record, as the survey subsystem does.
class SheetMaker : public tSubSystem {
public:
    SheetMaker() : tSubSystem(nullptr, nullptr) {}
    // The size is tested first, so Records()[0] is never read from an empty selection. A selection
    // of two or more records, or of a table the sheet does not serve, adds no sheet here.
    void AddPropertyPanels(tPropertyPanelSheet* sheet) override
    {
        if (sheet->Records().size() == 1 && tSurveyDataInsetSheet::Serves(sheet->Records()[0].TableType()))
            sheet->AddPanel(new tSurveyDataInsetSheet(sheet->Records()[0]));
    }
    void AddPropertyPanelInsets(tInsetSheet* sheet) override
    {
        // The runtime class check is what makes the static_cast valid; sheets of other kinds pass
        // through untouched.
        if (sheet->IsKindOf(RUNTIME_CLASS(tSurveyInsetSheet))) static_cast<tSurveyInsetSheet*>(sheet)->AddInsets();
    }
};

// Window id 0 stands for the whole screen, so menus and separate top-level windows are in the
// picture too. Just the top left 560 by 480 is taken, and Shot places its windows to fit that
// area.
bool Grab(const char* file)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0, 0, 0, 560, 480).save(QString::fromUtf8(file));
}

// Builds a small project with one point and two coordinates, selects the record to show so that
// the property window makes its sheet, then takes the picture from a timer while the event loop
// runs. Returns 1 if a resource, the sheet, the inset or the picture fails.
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
    tPointSummaryInset::Register();
    tCoordinateInset::Register();

    RecomputeTestProject project;
    const long file1 = tSourceReference::NewSourceReference(tString("Job 12.dc"), stDCFile, 0);
    const long levels = tSourceReference::NewSourceReference(tString("Levels 3.dat"), stDATFile, 0);
    const long point = project.AddPoint("1001", 0, 1, 0);
    auto grid = RecomputeTestProject::Grid(point, 5412345.678, 512345.432, 123.456, 0);
    grid.EllipsoidHeight = 171.234;
    // The grid coordinate takes its three values from the one job file. The cast is needed because
    // source ids come back as long while the record's fields are 32 bits wide.
    grid.HorizSourceRefID = grid.ElevationSourceRefID = grid.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(file1);
    project.Add(grid);
    // Latitude and longitude are stored in radians: 48.8765432 degrees becomes about 0.853057 and
    // 9.1234567 degrees about 0.159234.
    auto local = RecomputeTestProject::Geodetic(point, 48.8765432 * M_PI / 180, 9.1234567 * M_PI / 180, 171.5, 2, -1);
    local.Elevation = 123.75;
    local.HorizSourceRefID = static_cast<std::int32_t>(file1);
    // The position stays with the job file while both heights name the levels file; this split
    // gives the coordinate inset two sources to show.
    local.ElevationSourceRefID = local.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(levels);
    const long localID = project.Add(local);
    // Comes after both coordinates are stored, so the point is updated with the two of them
    // present.
    tRecordWriter2().UpdatePoint(point);
    // Not used by name again, but it must exist before the selection is set: its overrides supply
    // the sheet and the insets that are checked for below.
    SheetMaker maker;

    const bool summary = mode == "summary";
    // The display setting has to match the record shown and is set before the window appears: grid
    // for the point's summary, local for the coordinate record.
    if (tDisplaySettings* settings = tDisplaySettings::Global()) settings->CoordinateDisplay(summary ? cdtGrid : cdtLocal);
    const tRecordHandle shown = summary ? tRecordHandle(ttPoint, point) : tRecordHandle(ttLLCoordinate, localID);
    tPropertyDialogFrame::Show(true);
    tSelectionSet selection;
    selection.Append(shown.viewID, shown.recordID);
    // Setting the client's selection is what brings the record into the property window; the check
    // that follows expects exactly one sheet to have come of it.
    KodrinClient::InternalClient()->TheSelectionSet(selection, 0);
    if (!tPropertyDialogFrame::Panels() || tPropertyDialogFrame::Panels()->Count() != 1) {
        std::fprintf(stderr, "the record's sheet was not made\n");
        return 1;
    }
    // The unchecked cast relies on SheetMaker, which adds no other type of sheet. The current
    // panel gets a checked cast, as it may be missing or not be a survey inset.
    auto* sheet = static_cast<tSurveyDataInsetSheet*>(tPropertyDialogFrame::Panels()->Sheet(0));
    auto* inset = dynamic_cast<tSurveyDataInset*>(sheet->Panel(sheet->CurrentPanel()));
    if (!inset) {
        std::fprintf(stderr, "no inset is shown\n");
        return 1;
    }
    std::printf("inset: %s, caption: %s, tool bar window: %s\n", inset->GetRuntimeClass()->m_lpszClassName, inset->Caption().GetString(),
                sheet->CompactToolBar().GetSafeHwnd() ? "yes" : "no");
    // Moves the visible windows into the corner that Grab copies. The note made further down comes
    // after this loop, so it keeps its own place.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) top->move(0, 0);

    int code = 0;
    if (summary) {
        // The menu runs its own loop: the picture is taken while it is open, then it is closed.
        QTimer::singleShot(hold, [&] {
            // Set before the command is sent, because DoToolbarCommand does not return until the
            // menu closes. This inner timer fires in the menu's own loop, at about twice the hold
            // time.
            QTimer::singleShot(hold, [&] {
                if (!Grab(file)) code = 1;
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                // The short delay lets the menu's loop end and the command return before the
                // application is told to quit.
                QTimer::singleShot(50, [] { QApplication::quit(); });
            });
            inset->DoToolbarCommand(sheet->CompactToolBar(), ID_STORE_COORDINATE);
        });
    } else {
        // The property window shows no panel captions: the inset's caption and title tip stand
        // beneath it.
        auto* note = new QLabel(QString::fromUtf8((std::string("Caption: ") + inset->Caption().GetString() + "\nTitle tip:\n" +
                                                   inset->TitleTip().GetString())
                                                      .c_str()));
        note->setWindowFlags(Qt::FramelessWindowHint);
        note->setStyleSheet("QLabel { background: #ffffe0; border: 1px solid #808080; padding: 4px; }");
        // At y = 330 the note starts below the top part of the window yet inside the 480 rows that
        // Grab takes.
        note->move(4, 330);
        note->show();
        QTimer::singleShot(hold, [&] {
            if (!Grab(file)) code = 1;
            QApplication::quit();
        });
    }
    // Blocks until a timer calls quit. The timers write to code by reference, so it is read only
    // after this returns.
    QApplication::exec();
    if (code) std::fprintf(stderr, "cannot write %s\n", file);
    // The window is destroyed here, while the project and the sheet maker are still alive; as
    // locals they go at the end of the function.
    tPropertyDialogFrame::Destroy();
    tSurveyInsetCreators::Reset();
    return code;
}

} // namespace coordinsetshot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiqt::installFrontEnd();
    int hold = 400;
    std::string mode;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (mode.empty())
            mode = argv[i];
        else
            file = argv[i];
    }
    // The first plain argument is the mode and the last one after it is the file: "--hold 250
    // summary a.png" gives a hold of 250, mode summary and file a.png. A missing file or unknown
    // mode leaves the exit code at 2.
    int code = 2;
    if (file && (mode == "summary" || mode == "coordinate"))
        code = coordinsetshot::Shot(mode, file, hold);
    else
        std::fprintf(stderr, "usage: uiqt_coordinsetshot [--hold ms] summary|coordinate <file.png>\n");
    uiqt::uninstallFrontEnd();
    return code;
}
