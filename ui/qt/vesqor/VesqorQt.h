#pragma once
// The road link program under the Qt front end: no Qt type appears here.
#include <functional>

namespace uiqt {

// Runs the road link program: makes the Qt application, puts the front ends in place, calls
// start (false ends with code 1), shows the application's main form unless hidden is asked for,
// keeps its menu bar following the form's menus, takes the requests of later copies, runs the
// event loop until the program quits, then calls finish.
int runVesqorProgram(int argc, char** argv, const std::function<bool(bool& hidden)>& start,
                     const std::function<void()>& finish);

} // namespace uiqt
