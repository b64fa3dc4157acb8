#pragma once
// The trace files of the road link program: written only while the trace mode is on (the
// machine's debug setting "Trace" under the program key's Debug subkey), for whoever follows a
// computation step by step.
#include <fstream>
#include <string>

// The debug setting that switches tracing on: HKLM <program key>\Debug "Trace" = 1.
bool ReadTraceModeSetting();

class TTraceFile {
public:
    ~TTraceFile();
    // With tracing on, creates <name>.TRA in the folder where a file of that name is found on
    // the search folders, else in the current folder, and writes its head lines: the name with
    // " trace file" and the session start with the date and time. False with tracing off or
    // when the file cannot be made.
    bool Open(const std::string& name);
    void WriteLine(const std::string& line);
    // Writes the session end with the date and time and "(Normal termination)", or the run-time
    // error line, and closes the file (nothing when it is not open).
    void Close(const std::string& runTimeErrorLine = std::string());

private:
    std::ofstream out_;
};

// The program's own trace, opened at start-up while tracing is on.
TTraceFile& ProgramTrace();
// The name it is opened under.
inline constexpr const char* ProgramTraceName = "VESQOR";
