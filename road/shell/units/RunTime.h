#pragma once
// Run-time support of the computation units: texts of numbered run-time errors, the assertion
// and the fatal stop, the road error box and the bracket of begin and end messages.
#include <string>

// The text of a numbered run-time error.
std::string RuntimeErrorText(int code);
// When the condition is false: beeps, shows "ASSERT failed!" and the message, and ends the
// process with a non-zero code.
void Assert(bool condition, const std::string& message);
// Shows the text and "Aborting..." as a road error and ends the process with a non-zero code.
[[noreturn]] void FatalError(const std::string& text);
// Stops the process with a numbered run-time error.
[[noreturn]] void RunError(int code);
void ShowRoadError(const std::string& text);
void BeginMessage(const std::string& text);
void EndMessage();
// The number of open begin messages.
int MessageDepth();
void ResetMessageDepth();

// The code a process ends with after an assertion or a fatal error.
inline constexpr int FatalExitCode = 3;
