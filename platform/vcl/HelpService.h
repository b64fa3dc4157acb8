#pragma once
// The help service of the visual classes: a program's request to show a topic of its help file
// (a context number, the contents, the finder). No help viewer exists for these help files, so
// the service records each request; a front end or a test reads them back.
#include <string>
#include <vector>

inline constexpr unsigned HELP_CONTEXT = 1;
inline constexpr unsigned HELP_QUIT = 2;
inline constexpr unsigned HELP_CONTENTS = 3;
inline constexpr unsigned HELP_FINDER = 11;

struct THelpRequest {
    std::string HelpFile;
    unsigned Command = 0;
    long Data = 0;
    bool operator==(const THelpRequest&) const = default;
};

// Hands the request to the service; false when it has no help file to show.
bool HelpCommand(const std::string& helpFile, unsigned command, long data);
// The requests so far, oldest first, and forgetting them (tests).
const std::vector<THelpRequest>& HelpRequests();
void ClearHelpRequests();
