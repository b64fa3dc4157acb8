// The desktop application: start-up brings the system up and shows the main frame; the command line
// may name a project, "last", "new", "nologo" and the module switches.
#include "desktop/shell/tTolvarApp.h"
#include "platform/mfc/Frame.h"
#if __has_include("components/vorna/VornaDocument.h")
#include "components/vorna/VornaDocument.h"
#define BRANNOCK_HAS_VORNA 1
#endif
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "ui/qt/BrannockWindow.h"

int main(int argc, char** argv)
{
    RegisterInstalledComponents();
#ifdef BRANNOCK_HAS_VORNA
    vorna::RegisterVornaClass();
#endif
    tTolvarApp* app = nullptr;
    uiqt::BrannockBars bars;
    bars.listbar = [&]() -> listbar::Source* { return app && app->MainFrame() ? app->MainFrame()->ListbarView() : nullptr; };
    bars.listbarVisible = [&] { return app && app->MainFrame() && app->MainFrame()->ListbarVisible(); };
    bars.watch = [&](std::function<void()> changed) {
        if (app && app->MainFrame())
            app->MainFrame()->barsChanged = std::move(changed);
    };
    return uiqt::runBrannockProgram(
        argc, argv,
        [&]() -> CFrameWnd* {
            app = new tTolvarApp;
            app->SetCommandLine(argc, argv);
            if (!app->InitInstance()) {
                app->ExitInstance();
                delete app;
                app = nullptr;
                return nullptr;
            }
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
