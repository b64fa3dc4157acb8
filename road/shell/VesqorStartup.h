#pragma once
// The road link program's start-up and shutdown, in their fixed order, apart from the front end
// that shows the windows and runs the message loop.
#include <string>
#include <vector>

enum class TVesqorStartMode { StandAlone, Automation, Embedding, RegServer, UnregServer };

struct TVesqorCommandLine {
    TVesqorStartMode mode = TVesqorStartMode::StandAlone;
    // Exactly one argument, "EXTRA_COM_REGISTRATION" in any case.
    bool registrationRun = false;
};
// The arguments after the program's name.
TVesqorCommandLine ParseVesqorCommandLine(const std::vector<std::string>& args);

// Writes HKLM "SOFTWARE\Corvane\Corvane Vantrel" "ClassName" = "TPellamMainForm"; false when the key
// could not be written (start-up goes on).
bool RegisterMainFormClassName();
// Creates and releases the office exchange class; a failure is swallowed (kept in the state).
void RunRegistrationSwitch();

enum class TVesqorStart {
    Run,           // the main form exists; run the message loop
    EndRegistered, // the registration run, or the server's registration switches, are done
    EndSecondCopy, // another copy runs and was brought to the front
};
// The steps before the message loop: the registration of the automation class and of the main
// form's class, the registration run, the title, the single-instance check, the start mode, the
// main form and the property editor, the initialisers, the field handler sets and the semi-modal
// registry's owners.
TVesqorStart StartVesqor(const TVesqorCommandLine& commandLine, const std::string& programPath);
// The steps after the loop: the main form closed when started by automation; the recent projects
// saved, a project still open closed, the initialisers freed.
void ShutdownVesqor();
