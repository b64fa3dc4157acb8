/*
 * Turns a help request into a page path and hands an existing page to the desktop's opener. The
 * two steps are separate: helpPage only builds the path, and showHelpPage is where its existence
 * is checked.
 */
#include "platform/win/HelpPages.h"

#include "platform/win/DesktopOpen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace win {

namespace {

// The page contexts.txt gives the context; empty when it lists none.
std::string ContextPage(const std::filesystem::path& folder, unsigned long context)
{
    // If the list cannot be opened, the first getline fails and the result is empty, as for an
    // unlisted context.
    std::ifstream in(folder / "contexts.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string number, page;
        if (!(words >> number >> page))
            continue;
        char* end = nullptr;
        // Base 0 takes the notation from the prefix, so "16" and "0x10" both match context 16. The
        // test of *end below rejects numbers with trailing text, such as "12abc".
        const unsigned long value = std::strtoul(number.c_str(), &end, 0);
        if (end && *end == '\0' && value == context)
            return page;
    }
    return {};
}

} // namespace

std::string helpPage(const std::string& helpFile, unsigned command, unsigned long context)
{
    if (helpFile.empty())
        return {};
    namespace fs = std::filesystem;
    const fs::path file(helpFile);
    const fs::path folder = file.parent_path();
    if (command == HELP_CONTEXT && context != 0) {
        const std::string page = ContextPage(folder, context);
        // A page may not climb out of the help folder.
        if (!page.empty() && page.find("..") == std::string::npos && page.front() != '/')
            return (folder / page).string();
    }
    // Also reached when a context has no page or its page was refused.
    return (folder / file.stem()).string() + ".html";
}

HelpShown showHelpPage(const std::string& page)
{
    // The overloads taking an error code report failure through it instead of throwing.
    std::error_code ec;
    if (page.empty() || !std::filesystem::is_regular_file(page, ec))
        return HelpShown::NoPage;
    return openDocument(std::filesystem::absolute(page, ec).string()) ? HelpShown::Shown : HelpShown::NoOpener;
}

} // namespace win
