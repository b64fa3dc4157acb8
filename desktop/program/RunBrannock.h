#pragma once
// Runs the desktop application in the Qt front end: the application object made from the given
// command line, its main frame shown with the list bar docked beside it, and both ended at exit.
#include "desktop/shell/CMainCoolBar.h"
#include "desktop/shell/tListWindow.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tStatusBar.h"
#include "desktop/shell/tTolvarApp.h"
#include "platform/mfc/Frame.h"
#include "ui/qt/BrannockWindow.h"

#include <functional>

// firstCommand, when not 0, is posted to the main frame once it exists (the picture program opens
// a command's window that way).
inline int RunBrannock(int argc, char** argv, int appArgc, const char* const* appArgv, UINT firstCommand = 0)
{
    tTolvarApp* app = nullptr;
    uiqt::BrannockBars bars;
    bars.listbar = [&]() -> listbar::Source* { return app && app->MainFrame() ? app->MainFrame()->ListbarView() : nullptr; };
    bars.coolbar = [&]() -> coolbar::Source* { return app && app->MainFrame() ? app->MainFrame()->CoolBar() : nullptr; };
    bars.listWindowHeight = [&] { return app && app->MainFrame() ? app->MainFrame()->ListWindow()->DockedHeight() : 150; };
    bars.listWindowTrack = [&](int dy) {
        if (app && app->MainFrame())
            app->MainFrame()->ListWindow()->SplitterEndTrack(dy);
    };
    bars.listWindowVisible = [&] { return app && app->MainFrame() && app->MainFrame()->ListWindowVisible(); };
    bars.listbarVisible = [&] { return app && app->MainFrame() && app->MainFrame()->ListbarVisible(); };
    bars.statusScene = [&](int width, int height) {
        tStatusBar* status = app && app->MainFrame() ? app->MainFrame()->StatusBar() : nullptr;
        return status ? status->DescribeScene(width, height) : statusbar::Scene{};
    };
    bars.watch = [&](std::function<void()> changed) {
        if (app && app->MainFrame())
            app->MainFrame()->barsChanged = std::move(changed);
    };
    return uiqt::runBrannockProgram(
        argc, argv,
        [&]() -> CFrameWnd* {
            app = new tTolvarApp;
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
