// The grid tool: grid files named on the command line are opened at start-up.
#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/MainFrame.h"
#include "ui/qt/FrontEnd.h"

int main(int argc, char** argv)
{
    CDrummelApp* app = nullptr;
    const int code = uiqt::runFrameProgram(
        argc, argv, "Pallister",
        [&]() -> CFrameWnd* {
            app = new CDrummelApp;
            for (int i = 1; i < argc; ++i)
                app->files.emplace_back(argv[i]);
            return app->InitInstance() ? app->MainFrame() : nullptr;
        },
        [&] {
            app->ExitInstance();
            delete app;
        },
        900, 640);
    return code;
}
