#pragma once
// Runs the desktop application in the Qt front end: the application object made from the given
// command line, its main frame shown with the list bar docked beside it, and both ended at exit.
#include "desktop/edit/tEditCommands.h"
#include "desktop/plot/tPlotCommands.h"
#include "framework/app/tDesktop.h"
#include "desktop/plot/tPlotSetup.h"
#include "engine/base/tOSDirectory.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Printers.h"
#include "desktop/exchange/tClipboardCommands.h"
#include "desktop/exchange/tDragDrop.h"
#include "desktop/exchange/tExchangeInstall.h"
#include "desktop/project/tProjectManagement.h"
#include "desktop/shell/CMainCoolBar.h"
#include "desktop/shell/tListWindow.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tStatusBar.h"
#include "desktop/shell/tShellSeams.h"
#include "desktop/shell/tTolvarApp.h"
#include "platform/mfc/Frame.h"
#include "platform/win/Library.h"
#include "platform/win/Registry.h"
#include "platform/com/ClassFactory.h"
#include "cad/shell/tCADSubSystem.h"
#include "survey/shell/tInsertAzimuthDlg.h"
#include "survey/shell/tKeyinSurveyPoint.h"
#include "survey/shell/tPointExploder.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tViewFilterDialog.h"
#include "survey/shell/tSurveySubSystem.h"
#include "desktop/shell/tDesktopSeams.h"
#include "ui/qt/BrannockWindow.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <system_error>

#include <unistd.h>

// The current database of a data folder, copied from its seed ("system.csd") when it is not there
// yet; false when it is still not there. Programs started at once from a fresh build all get here:
// each copies into a file of its own and links it in place only where no other start has put the
// database there yet, so the database appears whole or not at all and no start writes into
// another's copy.
inline bool PlaceTheCurrentDatabase(const std::filesystem::path& data)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path current = data / "current.csd";
    if (fs::exists(current, error))
        return true;
    const fs::path part = data / ("current.csd." + std::to_string(::getpid()) + ".part");
    if (fs::copy_file(data / "system.csd", part, fs::copy_options::overwrite_existing, error)) {
        fs::create_hard_link(part, current, error);
        // A file system without links takes the whole copy by a rename.
        if (error && !fs::exists(current, error))
            fs::rename(part, current, error);
    }
    fs::remove(part, error);
    return fs::exists(current, error);
}

// An installation names the geodetic data folder in the registry. A program started from its build
// folder, where nothing named one yet, takes the build's data folder (resources/csdb of the build, a
// folder or two above the program), and an installed program the installed tree's
// (share/corvane/csdb beside its bin folder); the current coordinate system database there starts
// as a copy of the seed database built beside it (copied through a temporary file).
inline void UseTheBuildsGeodeticData()
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::string folder;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        win::RegKey key;
        if (key.open(root, "Software\\Corvane\\Share") == ERROR_SUCCESS &&
            key.readString("CurrentGeoDataDirectory", folder) == ERROR_SUCCESS && !folder.empty()) {
            // The named folder's current database, made from its seed when it has none yet (a build
            // whose folder was named before its first start); a named folder that is gone or holds
            // no database at all (a build since moved or removed) gives way to the build's own.
            if (fs::exists(fs::path(folder) / "current.csd", error) ||
                (fs::exists(fs::path(folder) / "system.csd", error) && PlaceTheCurrentDatabase(folder)))
                return;
            break;
        }
    }
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    fs::path data;
    const fs::path build = program.parent_path().parent_path();
    for (const fs::path& candidate : {build / "resources" / "csdb", build.parent_path() / "resources" / "csdb",
                                      build / "share" / "corvane" / "csdb"})
        if (data.empty() && fs::exists(candidate / "system.csd", error))
            data = candidate;
    if (data.empty())
        return;
    if (!PlaceTheCurrentDatabase(data))
        return;
    win::RegKey key;
    if (key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share") == ERROR_SUCCESS)
        key.writeString("CurrentGeoDataDirectory", data.string());
}

// An installation registers the coordinate system selection library ("Corvane.Vorna"; scripts/run
// registers the build's). A program started from its build folder, where nothing registered it
// yet, registers the build's library (libvornas95.so at the top of the build, a folder or a few
// above the program), and an installed program the library in the lib folder beside its own.
// False when the class is still not there.
inline bool UseTheBuildsSelectionLibrary()
{
    CLSID clsid{};
    if (SUCCEEDED(CLSIDFromProgID("Corvane.Vorna", &clsid)))
        return true;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return false;
    fs::path folder = program.parent_path();
    for (int up = 0; up < 4 && !folder.empty(); ++up, folder = folder.parent_path()) {
        fs::path library = folder / "libvornas95.so";
        if (!fs::exists(library, error))
            library = folder / "lib" / "libvornas95.so";
        if (!fs::exists(library, error))
            continue;
        HMODULE module = LoadLibrary(library.c_str());
        auto doRegister = module ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer")) : nullptr;
        const bool registered = doRegister && doRegister() == S_OK;
        if (module)
            FreeLibrary(module);
        return registered && SUCCEEDED(CLSIDFromProgID("Corvane.Vorna", &clsid));
    }
    return false;
}

// Plotting on a desktop started for the first time: a printer "PDF" (each job a PDF file, the
// chooser may name another file) when no printer is registered, the shipped planforms in the
// system folder when it holds none, and the plot set-up's outline redrawn through the main frame's
// redraw message.
inline void UseTheShippedPlotting()
{
    if (win::PrinterNames().empty()) {
        win::PrinterInfo pdf;
        pdf.name = "PDF";
        const char* home = std::getenv("HOME");
        pdf.port = std::string(home && *home ? home : ".") + "/plot.pdf";
        if (win::AddPrinter(pdf))
            win::SetDefaultPrinter(pdf.name);
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // The program's folders are set when the application starts, after this runs: without them
    // the system folder would be taken in the current folder.
    if (tOSDirectory::Home().IsEmpty())
        tOSDirectory::Initialise();
    const fs::path system = tOSDirectory::System().GetString();
    const fs::path shipped = fs::path(tResourceModules::Folder()) / "brannock" / "planforms";
    if (!system.empty() && fs::is_directory(shipped, error)) {
        bool any = false;
        for (const auto& entry : fs::directory_iterator(system, error))
            any = any || entry.path().extension() == ".frm";
        if (!any) {
            fs::create_directories(system, error);
            for (const auto& entry : fs::directory_iterator(shipped, error))
                if (entry.path().extension() == ".frm")
                    fs::copy_file(entry.path(), system / entry.path().filename(), fs::copy_options::skip_existing, error);
        }
    }
    tTMPlotRegion::KickViewRedraw() = [] {
        if (CWnd* frame = AfxGetMainWnd())
            frame->PostMessage(DESKTOP_FRAME_REDRAW, 0, 0);
    };
}

// The survey library's subsystem object in place of the shell's placeholder, and its key-in point,
// insert azimuth and explode points dialogs behind the main frame's commands (the explode runs
// over the current selection, which is the one the command passes).
inline void UseTheSurveyLibrary()
{
    tShellSubSystems::Survey() = []() -> tSubSystem* { return new tSurveySubSystem; };
    tDesktopDialogs::Current().keyinPoint = []() -> tDialog* { return new tKeyinSurveyPoint(nullptr); };
    tDesktopDialogs::Current().insertAzimuth = []() -> tDialog* { return new tInsertAzimuthDlg(nullptr); };
    tDesktopDialogs::Current().explodePoints = [](const tSelectionSet&) { tPointExploder::ExplodePoints(); };
    // The view filter dialog is shown beside the views and owned by the framework from then on.
    tSurveySeams::Current().viewFilterDialog = [] {
        auto* dialog = new tViewFilterDialog;
        if (!dialog->DoSemiModal()) delete dialog;
    };
}

// The CAD library's subsystem object in place of the shell's placeholder.
inline void UseTheCADLibrary()
{
    tShellSubSystems::CAD() = []() -> tSubSystem* { return new tCADSubSystem; };
}

// firstCommand, when not 0, is posted to the main frame once it exists (the picture program opens
// a command's window that way); started, when given, runs then too.
inline int RunBrannock(int argc, char** argv, int appArgc, const char* const* appArgv, UINT firstCommand = 0,
                       std::function<void()> started = {})
{
    UseTheSurveyLibrary();
    UseTheCADLibrary();
    tTolvarApp* app = nullptr;
    uiqt::BrannockBars bars;
    bars.listbar = [&]() -> listbar::Source* { return app && app->MainFrame() ? app->MainFrame()->ListbarView() : nullptr; };
    bars.coolbar = [&]() -> coolbar::Source* { return app && app->MainFrame() ? app->MainFrame()->CoolBar() : nullptr; };
    bars.listWindowHeight = [&] { return app && app->MainFrame() ? app->MainFrame()->ListWindow()->DockedHeight() : 150; };
    bars.listWindowTrack = [&](int dy) {
        if (app && app->MainFrame())
            app->MainFrame()->ListWindow()->SplitterEndTrack(dy);
    };
    bars.listWindowLimits = [](int mdiClientTop, int frameClientBottom, int& lower, int& upper) {
        tListWindow::SplitterLimits(mdiClientTop, frameClientBottom, lower, upper);
    };
    bars.listWindowVisible = [&] { return app && app->MainFrame() && app->MainFrame()->ListWindowVisible(); };
    bars.utilityHeight = [&] { return app && app->MainFrame() ? app->MainFrame()->UtilityPanel()->Sizes().dockedHeight : 74; };
    bars.utilityLayout = [](int width, int height, RECT& tabWindow, RECT& splitter) {
        tUtilityPanel::Layout(width, height, tabWindow, splitter);
    };
    bars.utilityTabs = [&]() -> SECTabWnd* {
        return app && app->MainFrame() ? app->MainFrame()->UtilityPanel()->TabWindow() : nullptr;
    };
    bars.utilityTrack = [&](int dy) {
        if (app && app->MainFrame())
            app->MainFrame()->UtilityPanel()->SplitterEndTrack(dy);
    };
    bars.utilityFloatingSize = [&] {
        return app && app->MainFrame() ? app->MainFrame()->UtilityPanel()->CalcDynamicLayout(-1, LM_MRUWIDTH) : SIZE{400, 74};
    };
    bars.utilityFloatingResized = [&](int length, bool vertical) {
        if (app && app->MainFrame())
            app->MainFrame()->UtilityPanel()->CalcDynamicLayout(length, vertical ? LM_LENGTHY : 0);
    };
    bars.utilityLimits = [](int mdiClientTop, int frameClientBottom, int& lower, int& upper) {
        tUtilityPanel::SplitterLimits(mdiClientTop, frameClientBottom, lower, upper);
    };
    bars.utilityVisible = [&] { return app && app->MainFrame() && app->MainFrame()->UtilityPanelVisible(); };
    bars.listWindowRows = [&] {
        return app && app->MainFrame() ? app->MainFrame()->ListWindow()->Content() : tListWindow::Rows{};
    };
    bars.listWindowWatch = [&](std::function<void()> changed) {
        if (app && app->MainFrame()) app->MainFrame()->ListWindow()->contentChanged = std::move(changed);
    };
    bars.listbarVisible = [&] { return app && app->MainFrame() && app->MainFrame()->ListbarVisible(); };
    bars.statusScene = [&](int width, int height) {
        tStatusBar* status = app && app->MainFrame() ? app->MainFrame()->StatusBar() : nullptr;
        return status ? status->DescribeScene(width, height) : statusbar::Scene{};
    };
    bars.statusWatch = [&](std::function<void()> changed) {
        if (tStatusBar* status = app && app->MainFrame() ? app->MainFrame()->StatusBar() : nullptr)
            status->messageChanged = std::move(changed);
    };
    // The status bar's mouse: moves and releases go where the platform's message loop hands them,
    // through PreTranslateMessage (its tooltips), double clicks to the bar's window.
    bars.statusMouse = [&](unsigned message, int x, int y) -> std::string {
        tStatusBar* status = app && app->MainFrame() ? app->MainFrame()->StatusBar() : nullptr;
        if (!status || !status->GetSafeHwnd())
            return {};
        MSG msg{};
        msg.hwnd = status->GetSafeHwnd();
        msg.message = message;
        msg.lParam = MAKELPARAM(x, y);
        if (message == WM_LBUTTONDBLCLK)
            status->SendMessage(message, MK_LBUTTON, msg.lParam);
        else
            status->PreTranslateMessage(&msg);
        return status->ShownToolTip().GetString();
    };
    bars.watch = [&](std::function<void()> changed) {
        if (app && app->MainFrame())
            app->MainFrame()->barsChanged = std::move(changed);
    };
    return uiqt::runBrannockProgram(
        argc, argv,
        [&]() -> CFrameWnd* {
            app = new tTolvarApp;
            InstallProjectDialogs();
            InstallEditDialogs();
            InstallPlotCommands();
            UseTheShippedPlotting();
            InstallExchangeFilters();
            InstallClipboardCommands();
            InstallDragAndDrop();
            app->SetCommandLine(appArgc, appArgv);
            if (!app->InitInstance()) {
                app->ExitInstance();
                delete app;
                app = nullptr;
                return nullptr;
            }
            // The status bar's extent timer asks the front end where the pointer is.
            if (tStatusBar* status = app->MainFrame() ? app->MainFrame()->StatusBar() : nullptr)
                status->cursorPosition = &uiqt::pointerPosition;
            if (firstCommand && app->m_pMainWnd)
                app->m_pMainWnd->PostMessage(WM_COMMAND, firstCommand, 0);
            if (started)
                started();
            return dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
        },
        [&] {
            if (app) {
                app->ExitInstance();
                delete app;
            }
        },
        bars, 1000, 700);
}
