// Starting programs and opening documents, without a shell.
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "platform/win/DesktopOpen.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Shell-style results: above 32 is success.
constexpr std::intptr_t kRunStarted = 42;
constexpr std::intptr_t kRunFileNotFound = 2;
constexpr std::intptr_t kRunPathNotFound = 3;
constexpr std::intptr_t kRunAccessDenied = 5;
constexpr std::intptr_t kRunOutOfMemory = 8;
constexpr std::intptr_t kRunNoAssociation = 31;

std::intptr_t RunSpawn(const char* program, const std::vector<const char*>& args, bool searchPath)
{
    switch (win::spawnDetached(program, args, searchPath)) {
    case 0: return kRunStarted;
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
        if (command.GetLength() >= n && std::strncmp(command.GetString(), p.text, static_cast<size_t>(n)) == 0) {
            // Commands are written with backslashes between folder and program
            // ("%UTILITY%\program"); here the separator is '/'.
            tString rest = command.Mid(n);
            rest = rest.Replace("\\", "/");
            return Join(p.folder(), rest);
        }
    }
    return command;
}

std::intptr_t tOSFile::Run(tString command)
{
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
