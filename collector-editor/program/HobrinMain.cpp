// The data collector file editor: a DC file named on the command line is opened at start-up.
#include "collector-editor/ui/tHobrinApp.h"
#include "collector-editor/ui/tMainFrame.h"
#include "platform/mfc/Frame.h"
#include "ui/qt/FrontEnd.h"

#include <string>

int main(int argc, char** argv)
{
    hobrin::tHobrinApp* app = nullptr;
    return uiqt::runFrameProgram(
        argc, argv, "Hobrin",
        [&]() -> CFrameWnd* {
            app = new hobrin::tHobrinApp;
            for (int i = 1; i < argc; ++i)
                app->commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
            return app->InitInstance() ? app->MainFrame() : nullptr;
        },
        [&] {
            app->ExitInstance();
            delete app;
        },
        hobrin::tMainFrame::kDefaultWidth, hobrin::tMainFrame::kDefaultHeight);
}
