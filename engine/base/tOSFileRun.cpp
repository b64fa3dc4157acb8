// Starting programs and opening documents, without a shell.
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Shell-style results: above 32 is success.
constexpr std::intptr_t kRunStarted = 42;
constexpr std::intptr_t kRunFileNotFound = 2;
constexpr std::intptr_t kRunPathNotFound = 3;
constexpr std::intptr_t kRunAccessDenied = 5;
constexpr std::intptr_t kRunOutOfMemory = 8;
constexpr std::intptr_t kRunNoAssociation = 31;

// Children started earlier; collected when they have ended, so none lingers as a zombie.
std::vector<pid_t>& RunChildren()
{
    static std::vector<pid_t> children;
    return children;
}

void RunReapChildren()
{
    auto& children = RunChildren();
    for (size_t k = 0; k < children.size();) {
        int status = 0;
        const pid_t r = ::waitpid(children[k], &status, WNOHANG);
        if (r == children[k] || (r < 0 && errno == ECHILD)) children.erase(children.begin() + static_cast<long>(k));
        else ++k;
    }
}

std::intptr_t RunSpawn(const char* program, const std::vector<const char*>& args, bool searchPath)
{
    std::vector<char*> argv;
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = searchPath ? ::posix_spawnp(&pid, program, nullptr, nullptr, argv.data(), environ)
                              : ::posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ);
    switch (rc) {
    case 0:
        RunChildren().push_back(pid);
        return kRunStarted;
    case ENOENT: return searchPath ? kRunNoAssociation : kRunFileNotFound;
    case EACCES: case EPERM: return kRunAccessDenied;
    case ENOMEM: return kRunOutOfMemory;
    default: return kRunAccessDenied;
    }
}

}  // namespace

tString tOSFile::ExpandCommand(tString command)
{
    struct Placeholder { const char* text; tString (*folder)(); };
    static const Placeholder placeholders[] = {
        {"%HOME%", &tOSDirectory::Home},
        {"%UTILITY%", &tOSDirectory::Utility},
        {"%PROJECT%", &tOSDirectory::CurrentProject},
        {"%SYSTEM%", &tOSDirectory::System},
    };
    for (const auto& p : placeholders) {
        const int n = static_cast<int>(std::strlen(p.text));
        if (command.GetLength() >= n && std::strncmp(command.GetString(), p.text, static_cast<size_t>(n)) == 0)
            return Join(p.folder(), command.Mid(n));
    }
    return command;
}

std::intptr_t tOSFile::Run(tString command)
{
    RunReapChildren();
    const tString path = ExpandCommand(command);
    if (path.IsEmpty()) return kRunFileNotFound;
    struct stat st;
    if (::stat(path, &st) != 0) {
        const tString folder = GetDir(path);
        return folder.IsEmpty() || tOSDirectory::Exists(folder) ? kRunFileNotFound : kRunPathNotFound;
    }
    // A program is started directly; a document (or a folder) is handed to the desktop's opener.
    if (S_ISREG(st.st_mode) && ::access(path, X_OK) == 0) return RunSpawn(path, {path.GetString()}, false);
    return RunSpawn("xdg-open", {"xdg-open", path.GetString()}, true);
}
