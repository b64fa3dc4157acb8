// The baseline processing dialog at the end of a run, as the front end shows it: three solutions
// (one a float, one unticked) sorted by ratio, and the run's state in the dialog's status bar.
//   uiqt_ferrix_processing_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run); settings are kept in a temporary folder.
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline/shell/procsess.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tProcessingDialog.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tAppConfig.h"
#include "ui/qt/DesktopRules.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace ferrix_processing_shot {

// Saves the active window with 12 pixels of screen around it: a frame at (100, 100) of 640 by 480
// is grabbed from (88, 88) as 664 by 504. With no active window the top left 800 by 600 is taken.
// Returns false, after a message, if there is no screen or the file cannot be written.
bool Grab(const char* file)
{
    // Pending paints run first, so the picture shows the status text Shot has just updated.
    QApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    QWidget* window = QApplication::activeWindow();
    const QRect r = window ? window->frameGeometry().adjusted(-12, -12, 12, 12) : QRect(0, 0, 800, 600);
    if (screen && screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(QString::fromUtf8(file))) return true;
    std::fprintf(stderr, "cannot write %s\n", file);
    return false;
}

// Builds a solution with one row on the C heap. calloc leaves the fields not set here at zero. The
// caller owns the result and gives it back with ferrix_FreeSolution. The texts are copied in with
// strcpy, so they must fit the record's arrays.
FerrixSolution* Solution(const char* from, const char* to, int type, double ratio, double rms, double length, int pass)
{
    auto* s = static_cast<FerrixSolution*>(std::calloc(1, sizeof(FerrixSolution)));
    std::strcpy(s->resultFile, "run.ssf");
    std::strcpy(s->firstFile, from);
    std::strcpy(s->secondFile, to);
    s->solutionType = type, s->frequency = 5, s->kind = 1;
    s->valueE = ratio, s->valueC7 = 1.4, s->entryValue = rms;
    // Shot passes 1 for two solutions and 0 for the third, in step with its counts of two accepted
    // and one other.
    s->positions = pass;
    s->rowCount = 1;
    s->rows = static_cast<FerrixSolutionRow*>(std::calloc(1, sizeof(FerrixSolutionRow)));
    std::strcpy(s->rows[0].firstStation, from);
    std::strcpy(s->rows[0].secondStation, to);
    s->rows[0].length = length;
    s->rows[0].value232 = rms;
    return s;
}

// Shows a session that is set up as already finished, so no processing has to run. Both timers are
// queued before DoModal and fire inside its loop: the first fills the list, the second takes the
// picture and ends the dialog.
int Shot(const char* file, int hold)
{
    auto* session = new tProcessingSession(tNamedControls());
    tFerrixLibraryState::Get().session = session;
    session->state = tProcessingSession::kStateFinished;
    session->acceptedSolutions = 2;
    session->otherSolutions = 1;
    session->solutions = 3;
    session->statusText = tString("Processing finished");
    tProcessingDialog& dialog = *session->dialog;
    int code = 0;
    // A zero delay still waits for the modal loop, so the rows are added once the dialog is up.
    QTimer::singleShot(0, [&] {
        FerrixSolution* made[] = {Solution("BASE", "R12", 4, 8.7, 0.004, 1234.567, 1),
                                  Solution("BASE", "R14", 2, 1.2, 0.011, 5678.123, 1),
                                  Solution("R12", "R14", 4, 3.1, 0.006, 4444.444, 0)};
        for (FerrixSolution* s : made) {
            dialog.AddSolution(*s);
            // Freed as soon as it is added, so the dialog must not need the record after
            // AddSolution returns.
            ferrix_FreeSolution(s);
        }
        // Done after the loop, so that the sort covers all three rows.
        dialog.List().OnColumnClick(6);
        dialog.UpdateStatus();
    });
    QTimer::singleShot(hold, [&] {
        dialog.UpdateStatus();
        if (!Grab(file)) code = 1;
        dialog.EndDialog(IDCANCEL);
    });
    if (dialog.DoModal() < 0) code = 1;
    // The shared state lets go of the session before it is deleted, so it is not left with a
    // dangling pointer.
    tFerrixLibraryState::Get().session = nullptr;
    delete session;
    return code;
}

}  // namespace ferrix_processing_shot

int main(int argc, char** argv)
{
    int hold = 400;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc) hold = std::atoi(argv[++i]);
        else file = argv[i];
    }
    if (!file) {
        std::fprintf(stderr, "usage: uiqt_ferrix_processing_shot [--hold ms] <file.png>\n");
        return 2;
    }
    // The process id in the name keeps runs at the same time in separate folders.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("uiqt_ferrix_processing_shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    // Set before the front end and the settings start, so that they find the temporary folder from
    // their first look.
    setenv("CORVANE_HOME", home.c_str(), 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    int code = 0;
    {
        KodrinMasterClient master;
        tAppConfig::Initialise();
        tSubSystem* subsystem = LoadFerrixSubSystem();
        code = ferrix_processing_shot::Shot(file, hold);
        // Taken down in the reverse order of the setup: the subsystem goes while the settings and
        // the master client are still there.
        delete subsystem;
        tAppConfig::Shutdown();
    }
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return code;
}
