#pragma once
// The help service of the visual classes: a program's request to show a topic of its help file
// (a context number, the contents, the finder). The service records each request (tests read them
// back) and hands it to the program's help viewer when one is installed.
#include <functional>
#include <string>
#include <vector>

#include "platform/win/HelpPages.h"

struct THelpRequest {
    std::string HelpFile;
    unsigned Command = 0;
    long Data = 0;
    bool operator==(const THelpRequest&) const = default;
};

// Hands the request to the service; false when it has no help file to show.
bool HelpCommand(const std::string& helpFile, unsigned command, long data);
// The program's viewer of requests (none: requests are only recorded); answers the one it replaces.
using THelpViewer = std::function<void(const THelpRequest&)>;
THelpViewer SetHelpViewer(THelpViewer viewer);
// The requests so far, oldest first, and forgetting them (tests).
const std::vector<THelpRequest>& HelpRequests();
void ClearHelpRequests();
