/*
 * Hands documents to the desktop's opener or to an installed replacement, starts other programs
 * without waiting for them to end, and passes pages to an installed renderer. Both overloads of
 * openDocument end in the same path: take a copy of the installed opener under the lock, then
 * either call it or spawn xdg-open and poll its exit status. Started programs still running are
 * remembered by process id in one process-wide state, and each later spawnDetached or openDocument
 * call first collects those that have ended. The page renderer sits in a separate static and has
 * no part in that state.
 */
#include "platform/win/DesktopOpen.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace win {

namespace {

// Process-wide state behind spawnDetached, openDocument and setDocumentOpener. The mutex is not
// recursive, so nothing that takes it again may be called while it is held.
struct DesktopOpenState {
    std::mutex lock;
    // Empty means that openDocument uses the desktop's xdg-open.
    DocumentOpener opener;
    std::vector<pid_t> children;  // programs started earlier, collected once they have ended
};

DesktopOpenState& desktopOpenState()
{
    static DesktopOpenState state;
    return state;
}

// A web address (scheme://...) goes to the opener as it is; anything else is a file.
bool IsWebAddress(const std::string& text)
{
    const size_t colon = text.find("://");
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Starts the program without keeping it among those collected later; the answer is posix_spawn's.
int spawnProcess(const char* program, const std::vector<const char*>& args, bool searchPath, bool quiet, pid_t& pid)
{
    // posix_spawn takes an array of non-const pointers that must end in a null pointer; the
    // strings themselves stay the caller's and have to live until the call returns.
    std::vector<char*> argv;
    for (const char* a : args)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    pid = 0;
    posix_spawn_file_actions_t silence;
    // Left null, the child inherits this process's standard input, output and error.
    posix_spawn_file_actions_t* actions = nullptr;
    // The actions run in the child only, so descriptors 0, 1 and 2 of this process stay as they
    // are.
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
    return rc;
}

// Collects the programs started earlier that have ended; under the state's lock.
void collectEnded(DesktopOpenState& s)
{
    // Each id is asked for by itself, because waiting for any child would also take the exit
    // status of processes that other code started. WNOHANG makes waitpid answer 0 for one still
    // running, which stays in the list. ECHILD means the id is no longer a child to wait for, so
    // it is dropped too. The index moves on only when nothing was erased, since erasing shifts the
    // next id into place k.
    for (size_t k = 0; k < s.children.size();) {
        int status = 0;
        const pid_t r = ::waitpid(s.children[k], &status, WNOHANG);
        if (r == s.children[k] || (r < 0 && errno == ECHILD))
            s.children.erase(s.children.begin() + static_cast<long>(k));
        else
            ++k;
    }
}

// What the opener's exit status means (its manual's numbers).
std::string openerStatusText(int status)
{
    if (WIFSIGNALED(status))
        return "the opener xdg-open was ended by signal " + std::to_string(WTERMSIG(status));
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    switch (code) {
    case 1: return "the opener xdg-open did not understand its command line (status 1)";
    case 2: return "the opener xdg-open found no such file (status 2)";
    case 3: return "no program to show it is set up on this desktop (xdg-open status 3)";
    case 4: return "the program the desktop has for it did not start or refused it (xdg-open status 4)";
    default: return "the opener xdg-open ended with status " + std::to_string(code);
    }
}

// Must be called without the state's lock: it sleeps while polling, and takes the lock itself when
// it hands the process id over to the list.
bool startDesktopOpener(const std::string& path, std::string& failure)
{
    // An absolute path never reads as one of the opener's options, nor does a web address.
    std::string document = path;
    if (!IsWebAddress(path)) {
        std::error_code ec;
        // Making the path absolute does not check that the file exists; a missing one shows up
        // later as the opener's status 2.
        document = std::filesystem::absolute(path, ec).string();
        if (ec || document.empty()) {
            failure = "The document \"" + path + "\" cannot be shown: its path cannot be made whole.";
            return false;
        }
    }
    pid_t pid = 0;
    // No lock is needed here: until the id is put in the list, collectEnded cannot collect this
    // child and take away the status the loop below waits for.
    const int rc = spawnProcess("xdg-open", {"xdg-open", document.c_str()}, true, true, pid);
    if (rc != 0) {
        failure = "\"" + document + "\" cannot be shown: " +
                  (rc == ENOENT ? std::string("the desktop's opener xdg-open is not installed (package xdg-utils)")
                                : "the desktop's opener xdg-open could not be started (" + std::string(std::strerror(rc)) + ")") +
                  ".";
        return false;
    }
    // The opener hands the document on and ends; it is waited for a short while only, so that a
    // program it keeps running in the foreground does not hold the caller.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(openerPatienceMs);
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            break;
        if (r < 0 && errno != EINTR)
            return true;  // collected elsewhere: nothing is known against it
        // Out of patience, the child goes into the shared list, so that a later spawnDetached or
        // openDocument collects it once it ends.
        if (std::chrono::steady_clock::now() >= end) {
            DesktopOpenState& s = desktopOpenState();
            std::lock_guard<std::mutex> guard(s.lock);
            s.children.push_back(pid);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    failure = "\"" + document + "\" was not shown: " + openerStatusText(status) + ".";
    return false;
}

} // namespace

// The lock covers collecting, starting and recording, so the list is not changed by another thread
// in between. Only a successful start is recorded; on failure the error number is returned and
// there is no child to collect.
int spawnDetached(const char* program, const std::vector<const char*>& args, bool searchPath, bool quiet)
{
    DesktopOpenState& s = desktopOpenState();
    std::lock_guard<std::mutex> guard(s.lock);
    collectEnded(s);
    pid_t pid = 0;
    const int rc = spawnProcess(program, args, searchPath, quiet, pid);
    if (rc == 0)
        s.children.push_back(pid);
    return rc;
}

bool openDocument(const std::string& path, std::string& failure)
{
    failure.clear();
    // The opener is copied out so that it runs after the lock is released. An opener may therefore
    // call spawnDetached or setDocumentOpener itself, and startDesktopOpener can take the lock;
    // either would deadlock if it were still held.
    DocumentOpener opener;
    {
        DesktopOpenState& s = desktopOpenState();
        std::lock_guard<std::mutex> guard(s.lock);
        collectEnded(s);
        opener = s.opener;
    }
    if (!opener)
        return startDesktopOpener(path, failure);
    if (opener(path))
        return true;
    failure = "\"" + path + "\" was not shown: no program took it.";
    return false;
}

bool openDocument(const std::string& path)
{
    std::string failure;
    return openDocument(path, failure);
}

namespace {

PageRenderer& pageRenderer()
{
    static PageRenderer renderer;
    return renderer;
}

} // namespace

// Returns the previous renderer, so a caller can put it back afterwards; an empty one makes
// renderPage answer false.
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
