/*
 * Records each request that names a help file in one list for the whole program, then passes it to
 * the installed viewer; HELP_QUIT is recorded but not passed on.
 */
#include "platform/vcl/HelpService.h"

namespace {
std::vector<THelpRequest>& Requests()
{
    static std::vector<THelpRequest> requests;
    return requests;
}

THelpViewer& Viewer()
{
    static THelpViewer viewer;
    return viewer;
}
} // namespace

THelpViewer SetHelpViewer(THelpViewer viewer)
{
    // After the swap the parameter holds the previous viewer.
    std::swap(Viewer(), viewer);
    return viewer;
}

bool HelpCommand(const std::string& helpFile, unsigned command, long data)
{
    if (helpFile.empty())
        return false;
    Requests().push_back({helpFile, command, data});
    if (Viewer() && command != HELP_QUIT)
        Viewer()(Requests().back());
    return true;
}

const std::vector<THelpRequest>& HelpRequests() { return Requests(); }

void ClearHelpRequests() { Requests().clear(); }
