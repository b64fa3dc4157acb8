#pragma once
// What the coordinate system editor's picture programs share: a temporary home with a copy of the
// seed as the system database and another copy opened in the editor, the editor's window shown,
// and the pictures taken once the window has settled. Nothing is saved.
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/MainFrame.h"
#include "platform/win/Registry.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace vorna_editor_shots {

inline void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Takes the pictures: called with the editor's frame shown; counts what failed in failures.
using tShoot = std::function<void(CVornaApp& app, CMainFrame& frame, uiqt::FrameWindow& window,
                                  const std::string& folder, int& failures)>;

// Runs `program` <seed database> <folder for the pictures>: 0 when every picture was taken.
inline int run(int argc, char** argv, const char* program, const tShoot& shoot)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <seed database> <folder>\n", program);
        return 2;
    }
    const std::filesystem::path home = std::filesystem::temp_directory_path() / program;
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("CORVANE_HOME", home.c_str(), 1);
    const std::string seed = (home / "system.csd").string();
    std::filesystem::copy_file(argv[1], seed);
    const std::string file = (home / "editor.csd").string();
    std::filesystem::copy_file(seed, file);
    const std::string folder = argv[2];
    std::filesystem::create_directories(folder);
    {
        win::RegKey share;
        share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share");
        share.writeString("SystemDatabaseFile", seed);
    }

    CVornaApp app;
    const char* args[] = {"vorna95", file.c_str()};
    app.SetCommandLine(2, args);
    app.SetProgramPath(argv[0]);
    if (!app.InitInstance())
        return 1;
    int failures = 0;
    const int code = uiqt::runFrameProgram(
        argc, argv, "Selvaran", [&]() -> CFrameWnd* { return app.StartInteractive(); }, [] {}, 900, 520,
        [&](uiqt::FrameWindow& window) {
            QTimer::singleShot(800, [&] {
                if (auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd))
                    shoot(app, *frame, window, folder, failures);
                else
                    ++failures;
                window.close();
            });
        });
    app.ExitInstance();
    uiqt::uninstallFrontEnd();
    return code != 0 || failures != 0 ? 1 : 0;
}

}  // namespace vorna_editor_shots
