// The busy indicator of a baseline processing run in the desktop program's status bar: the program
// starts on a sample project as brannock does; once it shows, a running session is given to the
// baseline processing subsystem (its state through the subsystem's seam), whose idle passes put
// the indicator up; then the screen is saved.
//   uiqt_ferrix_busy_shot <file.png> [<before.png>]
// With a second file the status bar is saved there too, before the session begins.
// Run it under a virtual screen (xvfb-run); settings and the project are kept in a temporary folder.
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tSolvaneSeams.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "desktop/program/RunBrannock.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/win/Profile.h"
#include "testing/TestCSIB.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace ferrix_busy_shot {

const char* g_file = nullptr;
const char* g_before = nullptr;
int g_session = 0;
std::filesystem::path g_home;

std::string MakeProject()
{
    const std::string folder = (g_home / "North Field").string();
    std::filesystem::create_directories(folder);
    CreateTemplateDatabase(folder + "/qvx_v160.MDB");
    auto c = ado::Connection::Create();
    c->Open(folder + "/qvx_v160.MDB");
    c->Execute(std::string("INSERT INTO CSIB (CSIB) VALUES (X'") + suite_testing::kTestCSIBHex + "')");
    c->Close();
    const std::string ini = folder + "/qvx_v160.ini";
    WritePrivateProfileString("Projection", "Base Projection ID", "1", ini.c_str());
    WritePrivateProfileString("Workspace", "Current Workspace", "Survey", ini.c_str());
    WritePrivateProfileString("Labels", "Point", "", (folder + "/options.ini").c_str());
    return folder;
}

void Finish(int code)
{
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
    std::fflush(nullptr);
    std::_Exit(code);
}

void StartSession(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (!tFerrixSubSystem::Current()) {
        std::fprintf(stderr, "the baseline processing library was not loaded\n");
        Finish(1);
    }
    tSolvaneSeams::Get().sessionState = [](const tProcessingSession&) { return 2; };
    tFerrixSubSystem::SetCurrentProcessingSession(reinterpret_cast<tProcessingSession*>(&g_session));
}

bool Save(const char* file)
{
    QApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->grabWindow(0).save(QString::fromUtf8(file))) return true;
    std::fprintf(stderr, "cannot write %s\n", file);
    return false;
}

void TakeBefore(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (!Save(g_before)) Finish(1);
}

void TakePicture(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    Finish(Save(g_file) ? 0 : 1);
}


}  // namespace ferrix_busy_shot

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: uiqt_ferrix_busy_shot <file.png>\n");
        return 2;
    }
    // The pictures' names are taken whole before the program moves to its temporary folder.
    static std::string file = std::filesystem::absolute(argv[1]).string();
    static std::string before = argc > 2 ? std::filesystem::absolute(argv[2]).string() : std::string();
    ferrix_busy_shot::g_file = file.c_str();
    if (argc > 2) ferrix_busy_shot::g_before = before.c_str();
    ferrix_busy_shot::g_home = std::filesystem::temp_directory_path() / ("uiqt_ferrix_busy_shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(ferrix_busy_shot::g_home / "settings");
    setenv("CORVANE_HOME", (ferrix_busy_shot::g_home / "settings").c_str(), 1);
    // What the program writes beside the folder it starts in lands in the temporary folder too.
    std::filesystem::current_path(ferrix_busy_shot::g_home);
    UseTheBuildsGeodeticData();
    RegisterInstalledComponents();
    TaldrunLibraryPresent();
    MirfexLibraryPresent();
    UseTheBuildsSelectionLibrary();
    const std::string project = ferrix_busy_shot::MakeProject();
    const char* args[] = {"brannock", "/nologo", project.c_str()};
    if (ferrix_busy_shot::g_before) ::SetTimer(nullptr, 0, 2500, &ferrix_busy_shot::TakeBefore);
    ::SetTimer(nullptr, 0, 3000, &ferrix_busy_shot::StartSession);
    ::SetTimer(nullptr, 0, 5000, &ferrix_busy_shot::TakePicture);
    return RunBrannock(argc, argv, 3, args);
}
