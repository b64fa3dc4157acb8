// The feature code library editor's program. Started by an automation client ("/Automation") it
// serves the converter class without a window and ends when its last client has gone. Every other
// start installs the class in the registry, with this program as its local server; started with
// "EXTRA_COM_REGISTRATION" alone it ends there, otherwise it shows the editor's main window (the
// first argument: a library to open).
#include "feature-editor/com/Converter.h"
#include "feature-editor/symbols/Measurement.h"
#include "feature-editor/ui/FeatureCodeRegistry.h"
#include "feature-editor/ui/HelpContexts.h"
#include "feature-editor/ui/ItemCommands.h"
#include "feature-editor/ui/Main.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/LocalServer.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HelpService.h"
#include "platform/win/Messages.h"
#include "road/shell/units/LangText.h"
#include "ui/qt/lintrove/LintroveQt.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace lintrove_main {

// Without a window, a message box is written to standard error and answered with its default
// button (the converter shows none; this only keeps an unexpected one from blocking a client).
class StderrPrompter : public CPrompter {
public:
    int Prompt(const CPrompt& prompt) override
    {
        std::fprintf(stderr, "lintrove: %s\n", prompt.text.GetString());
        return MessageBoxDefaultButton(prompt.type);
    }
};

std::string programPath(const char* argv0)
{
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv0);
}

bool isSwitch(const char* arg, const char* name)
{
    return (arg[0] == '/' || arg[0] == '-') && strcasecmp(arg + 1, name) == 0;
}

} // namespace lintrove_main

int main(int argc, char** argv)
{
    using namespace lintrove_main;
    LoadLanguageLibrary("lintrove");
    const bool automation = argc > 1 && isSwitch(argv[1], "Automation");
    if (automation) {
        StderrPrompter prompter;
        CPrompterScope scope(prompter);
        if (!ComLocalServer::Requested())
            return 0;
        RegisterConverterClass();
        if (!ComLocalServer::Start([] { PostQuitMessage(0); }))
            return 4;
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
        ComLocalServer::Stop();
        return 0;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    {
        StderrPrompter prompter;
        CPrompterScope scope(prompter);
        if (!RegisterConverterServer(programPath(argv[0]))) {
            std::fprintf(stderr, "lintrove: the converter class could not be registered.\n");
            return 1;
        }
    }
    if (EndsAfterInitialise(arguments))
        return 0;
    TfrmMain* window = nullptr;
    return uiqt::runLintroveProgram(
        argc, argv,
        [&] {
            Application()->Title = "Tamsel";
            Application()->HelpFile = "tamsel.hlp";
            SetHelpViewer([](const THelpRequest& request) { ShowHelpRequest(request); });
            TakeStoredMeasurementSystem(FeatureCodeRegistry().ReadMeasurementSystem());
            InstallItemCommands();
            window = new TfrmMain(nullptr, arguments);
            Application()->SetMainForm(window);
            return !window->StartFailed;
        },
        [&] {
            FeatureCodeRegistry().WriteMeasurementSystem(GetMeasurementSystem());
            delete window;
        });
}
