#include "platform/win/DesktopOpen.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace win {

namespace {

struct DesktopOpenState {
    std::mutex lock;
    DocumentOpener opener;
    std::vector<pid_t> children;  // programs started earlier, collected once they have ended
};

DesktopOpenState& desktopOpenState()
{
    static DesktopOpenState state;
    return state;
}

bool startDesktopOpener(const std::string& path)
{
    // An absolute path never reads as one of the opener's options.
    std::error_code ec;
    const std::string document = std::filesystem::absolute(path, ec).string();
    if (ec || document.empty())
        return false;
    return spawnDetached("xdg-open", {"xdg-open", document.c_str()}, true, true) == 0;
}

} // namespace

int spawnDetached(const char* program, const std::vector<const char*>& args, bool searchPath, bool quiet)
{
    DesktopOpenState& s = desktopOpenState();
    std::lock_guard<std::mutex> guard(s.lock);
    for (size_t k = 0; k < s.children.size();) {
        int status = 0;
        const pid_t r = ::waitpid(s.children[k], &status, WNOHANG);
        if (r == s.children[k] || (r < 0 && errno == ECHILD))
            s.children.erase(s.children.begin() + static_cast<long>(k));
        else
            ++k;
    }
    std::vector<char*> argv;
    for (const char* a : args)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t silence;
    posix_spawn_file_actions_t* actions = nullptr;
    if (quiet && ::posix_spawn_file_actions_init(&silence) == 0) {
        actions = &silence;
        ::posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(actions, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(actions, 2, "/dev/null", O_WRONLY, 0);
    }
    const int rc = searchPath ? ::posix_spawnp(&pid, program, actions, nullptr, argv.data(), environ)
                              : ::posix_spawn(&pid, program, actions, nullptr, argv.data(), environ);
    if (actions)
        ::posix_spawn_file_actions_destroy(actions);
    if (rc == 0)
        s.children.push_back(pid);
    return rc;
}

bool openDocument(const std::string& path)
{
    DocumentOpener opener;
    {
        DesktopOpenState& s = desktopOpenState();
        std::lock_guard<std::mutex> guard(s.lock);
        opener = s.opener;
    }
    return opener ? opener(path) : startDesktopOpener(path);
}

namespace {

PageRenderer& pageRenderer()
{
    static PageRenderer renderer;
    return renderer;
}

} // namespace

PageRenderer setPageRenderer(PageRenderer renderer) { return std::exchange(pageRenderer(), std::move(renderer)); }

bool renderPage(const std::string& page, const std::string& pdf)
{
    const PageRenderer& renderer = pageRenderer();
    return renderer ? renderer(page, pdf) : false;
}

DocumentOpener setDocumentOpener(DocumentOpener opener)
{
    DesktopOpenState& s = desktopOpenState();
    std::lock_guard<std::mutex> guard(s.lock);
    return std::exchange(s.opener, std::move(opener));
}

} // namespace win
