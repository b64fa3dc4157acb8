#pragma once
// Calls of the road link program's shell units into work that other parts of the program own.
// Each entry is empty until its owner fills it at load; tests script them.
#include <functional>
#include <string>

struct TVesqorSeams {
    // The plan display model's message boxes. Empty: the text goes to the platform's prompter
    // (an information or error box), so that no message is lost.
    std::function<void(const std::string& text)> ShowInfo;
    std::function<void(const std::string& text)> ShowError;
    // The plan display model clears its message line (the run-time error report calls it first).
    std::function<void()> ClearMessageText;
    // The plan display model sets up its data file search folders.
    std::function<void()> InitSearchFolders;
    // The report writer frees its format directives (called at shutdown).
    std::function<void()> FreeFormatDirectives;
};

// The one set of seams of the process.
TVesqorSeams& VesqorSeams();

// The two message calls with their fallback to the prompter.
void VesqorShowInfo(const std::string& text);
void VesqorShowError(const std::string& text);
