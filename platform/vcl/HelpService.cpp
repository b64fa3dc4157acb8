#include "platform/vcl/HelpService.h"

namespace {
std::vector<THelpRequest>& Requests()
{
    static std::vector<THelpRequest> requests;
    return requests;
}
} // namespace

bool HelpCommand(const std::string& helpFile, unsigned command, long data)
{
    if (helpFile.empty())
        return false;
    Requests().push_back({helpFile, command, data});
    return true;
}

const std::vector<THelpRequest>& HelpRequests() { return Requests(); }

void ClearHelpRequests() { Requests().clear(); }
