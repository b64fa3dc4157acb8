// The road link program: the main form of the shell shown by the Qt front end, and the local
// server of its automation class when an automation client started it ("/Automation").
#include "road/exchange2/Exchange2.h"
#include "platform/com/LocalServer.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "road/display/MessageBoxes.h"
#include "road/display/StartUp.h"
#include "road/editor/DesignProfiles.h"
#include "road/editor/RoadEditor.h"
#include "road/exchange/dc/DcWriter.h"
#include "road/exchange/SysImport.h"
#include "road/roaddata/RoadDataShell.h"
#include "road/reports/BAutils.h"
#include "road/reports/HtmlReport.h"
#include "road/shell/AboutBox.h"
#include "road/shell/VesqorHelp.h"
#include "road/shell/OlePellam.h"
#include "road/shell/PellamMain.h"
#include "road/shell/PellamState.h"
#include "road/shell/StatisticsForm.h"
#include "road/shell/TipOfTheDay.h"
#include "road/shell/VesqorStartup.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/ResComps.h"
#include "ui/qt/vesqor/VesqorQt.h"

#include <climits>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vesqor_main {

// Without a window, message boxes go to standard error and take their default button.
class StderrPrompter : public CPrompter {
public:
    int Prompt(const CPrompt& prompt) override
    {
        std::fprintf(stderr, "vesqor: %s\n", prompt.text.GetString());
        return MessageBoxDefaultButton(prompt.type);
    }
};

std::string ProgramPath(const char* argv0)
{
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv0);
}

// The program started by automation ends when no automation object is left.
void EndWhenUnused()
{
    if (!PellamState().StartedByAutomation || PellamState().LiveAutomationObjects > 0)
        return;
    Application()->Terminate();
}

} // namespace vesqor_main

int main(int argc, char** argv)
{
    using namespace vesqor_main;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const TVesqorCommandLine commandLine = ParseVesqorCommandLine(args);
    // The display model's message boxes and model initialisers, the template and material names
    // of the road data and the report frame, in the shell's and the road data's seams before
    // anything asks for them.
    InstallDisplayModelSeams();
    InstallRoadDataShellSeams();
    InstallReportSeams();
    InstallFilterDialogSeams();
    InstallRoadEditorSeams();
    // The office exchange server the road surface build creates by its class.
    exchange2::RegisterComponent();
    InstallTipOfTheDayCommands();
    InstallAboutBoxCommand();
    InstallStatisticsCommand();
    InstallVesqorHelp();
    LoadLanguageLibrary("vesqor");
    LoadResourceControlLibrary("vesqor");
    const std::string path = ProgramPath(argv[0]);
    VesqorProgramFile() = path;
    if (commandLine.registrationRun || commandLine.mode == TVesqorStartMode::RegServer ||
        commandLine.mode == TVesqorStartMode::UnregServer) {
        // No window is made: the registration steps run and the program ends.
        StderrPrompter prompter;
        CPrompterScope scope(prompter);
        return StartVesqor(commandLine, path) == TVesqorStart::EndRegistered ? 0 : 1;
    }
    bool secondCopy = false;
    const bool automation =
        commandLine.mode == TVesqorStartMode::Automation || commandLine.mode == TVesqorStartMode::Embedding;
    const int code = uiqt::runVesqorProgram(
        argc, argv,
        [&](bool& hidden) {
            // What every display model shares, before any exists: the search folders, the style
            // tables with their default styles, the library's symbols and patterns, the map tools'
            // cursors (undone at the end, once the event loop has stopped).
            if (!DisplayModelStartUp() && SearchFoldersRefused())
                return false;
            const TVesqorStart s = StartVesqor(commandLine, path);
            secondCopy = s == TVesqorStart::EndSecondCopy;
            if (s != TVesqorStart::Run)
                return false;
            hidden = automation;
            if (automation) {
                SetLastAutomationObjectReleased([] { EndWhenUnused(); });
                if (!ComLocalServer::Start([] { EndWhenUnused(); }))
                    return false;
            }
            return true;
        },
        [&] {
            ShutdownVesqor();
            // Program end: a data collector record still pending is written, the design profile
            // library's table is freed, and so are the display models' shared tables.
            dcw::WriterShutdown();
            FreeDesignProfiles();
            DisplayModelShutDown();
            if (automation)
                ComLocalServer::Stop();
            // In the trace mode the report generator's big arrays still registered are listed
            // on the standard output, and the program waits for a line before it ends.
            CheckActiveBAs(std::cout, std::cin, PellamState().TraceMode, false);
            // The shell's last steps: the tags of the paged arrays still in use go to the debug
            // report when the machine's debug setting asks for it, then the language libraries
            // are freed.
            PagedArrayWriteLeakReport();
            FreeResourceControlLibrary();
            FreeLanguageLibrary();
        });
    // A second copy that brought the first to the front ends without a message.
    return secondCopy ? 0 : code;
}
