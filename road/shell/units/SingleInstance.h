#pragma once
// The check at start-up for a copy of the program that is already running.
#include <string>

// Whether another copy of the program (the same application window class and caption, each up
// to 255 characters) runs. When one runs it is asked to bring its main form to the front and the
// answer is true: the caller ends. Otherwise this process becomes the running copy, answers false,
// and from then on takes the requests of later copies (ProcessInstanceRequests).
bool ActivatePreviousInstance(const std::string& caption, const std::string& className);
// The running copy takes the waiting requests (without blocking); each brings the main form to
// the front. Answers how many were taken.
int ProcessInstanceRequests();
// The socket the running copy listens on, for the event loop to watch; -1 when none.
int InstanceRequestHandle();
// Stops being the running copy (at shutdown, and in tests).
void ReleaseInstance();
