// Starting programs and opening documents, without a shell.
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "platform/win/DesktopOpen.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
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

// An address a browser or mail program opens ("https://...", "mailto:..."): a scheme of two or
// more letters, digits, '+', '-' or '.' that begins with a letter, then ':', and no blank.
bool IsAddress(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t k = 0; k < colon; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    if (colon + 1 >= text.size()) return false;
    return text.find_first_of(" \t\r\n") == std::string::npos;
}

// The words of a command line: blanks between words, double quotes around a word that holds
// blanks (the quotes themselves are dropped; a quote left open runs to the end).
std::vector<std::string> CommandWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// A program of that name in a folder of the search path.
bool OnSearchPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path || name.empty()) return false;
    std::string folders(path);
    std::size_t at = 0;
    while (at <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', at), folders.size());
        const std::string folder = end > at ? folders.substr(at, end - at) : std::string(".");
        const std::string candidate = folder + "/" + name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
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
    if (::stat(path, &st) == 0) {
        // A program is started directly; a document (or a folder) is handed to the desktop's opener.
        if (S_ISREG(st.st_mode) && ::access(path, X_OK) == 0) return RunSpawn(path, {path.GetString()}, false);
        return RunSpawn("xdg-open", {"xdg-open", path.GetString()}, true);
    }
    // An address goes to the desktop's opener as it stands.
    if (IsAddress(path.str())) return RunSpawn("xdg-open", {"xdg-open", path.GetString()}, true);
    // Otherwise a program, by its path or on the search path, with its arguments. The words are
    // handed to the program as they are: no shell reads the text.
    const std::vector<std::string> words = CommandWords(path.str());
    if (words.empty()) return kRunFileNotFound;
    std::vector<const char*> args;
    for (const std::string& word : words) args.push_back(word.c_str());
    const std::string& program = words.front();
    if (program.find('/') == std::string::npos)
        return OnSearchPath(program) ? RunSpawn(program.c_str(), args, true) : kRunFileNotFound;
    if (::stat(program.c_str(), &st) != 0) {
        const tString folder = GetDir(tString(program.c_str()));
        return folder.IsEmpty() || tOSDirectory::Exists(folder) ? kRunFileNotFound : kRunPathNotFound;
    }
    if (!S_ISREG(st.st_mode) || ::access(program.c_str(), X_OK) != 0) return kRunAccessDenied;
    return RunSpawn(program.c_str(), args, false);
}
