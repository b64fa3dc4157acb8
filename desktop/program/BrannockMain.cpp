// The desktop application: start-up brings the system up and shows the main frame; the command line
// may name a project, "last", "new", "nologo" and the module switches.
#include "desktop/shell/tTolvarApp.h"
#include "platform/mfc/Frame.h"
#if __has_include("components/vorna/VornaDocument.h")
#include "components/vorna/VornaDocument.h"
#define BRANNOCK_HAS_VORNA 1
#endif
#include "ui/qt/FrontEnd.h"

int main(int argc, char** argv)
{
    RegisterInstalledComponents();
#ifdef BRANNOCK_HAS_VORNA
    vorna::RegisterVornaClass();
#endif
    tTolvarApp* app = nullptr;
    return uiqt::runFrameProgram(
        argc, argv, "Corvane Fenwold",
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
        1000, 700);
}
