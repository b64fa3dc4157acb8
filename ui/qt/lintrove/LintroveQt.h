#pragma once
// The feature code library editor's program under the Qt front end: no Qt type appears here.
#include <functional>

namespace uiqt {

// Makes the Qt application, puts the front ends in place (file dialogs through the Qt chooser,
// message boxes through the Qt prompter, the clipboard through the system clipboard), calls start
// (false ends with code 1), shows the application's main form, tells the application when the
// editor comes back to the front, runs the event loop until the program quits, then calls finish.
int runLintroveProgram(int argc, char** argv, const std::function<bool()>& start, const std::function<void()>& finish);

} // namespace uiqt
