// The coordinate system database editor. The command-line actions (/SETUP, /UPGRADE, /DATA=) run
// without a window and end the program with their exit code.
#include "coordsys/editor/CVornaApp.h"
#include "platform/com/LocalServer.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "ui/qt/FrontEnd.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace vorna95_main {

// Without a window, message boxes are written to standard error and answered with their default
// button.
class StderrPrompter : public CPrompter {
public:
    int Prompt(const CPrompt& prompt) override
    {
        std::fprintf(stderr, "vorna95: %s\n", prompt.text.GetString());
        return MessageBoxDefaultButton(prompt.type);
    }
};

}  // namespace vorna95_main

int main(int argc, char** argv)
{
    vorna95_main::StderrPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaApp app;
    app.SetCommandLine(argc, argv);
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    app.SetProgramPath(n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]));
    if (!app.InitInstance())
        return app.ExitInstance();
    if (!app.IsStandAlone()) {
        // Started by an automation client: no window until an automation edit asks for one; the
        // program ends when its last client has gone and its window is hidden. Started so by
        // hand, there is nothing to serve.
        if (!ComLocalServer::Requested())
            return app.ExitInstance();
        const int code = uiqt::runServerProgram(
            argc, argv, "Selvaran",
            [&] { return app.StartServer([](CFrameWnd* frame) { uiqt::showFrame(frame, 900, 600); }); },
            [&] { app.StopServer(); });
        const int exit = app.ExitInstance();
        return code != 0 ? code : exit;
    }
    // An interactive start: the window, until it is closed. Message boxes are Qt's from here.
    int code = uiqt::runFrameProgram(
        argc, argv, "Selvaran", [&]() -> CFrameWnd* { return app.StartInteractive(); }, [] {}, 900, 600);
    const int exit = app.ExitInstance();
    return code != 0 ? code : exit;
}
