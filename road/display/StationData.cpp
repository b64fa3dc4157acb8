/*
 * Keeps a project's road data folder to one running program by an exclusive flock on it, and turns
 * bare names into paths in the project, run and temporary folders. The lock descriptor, retry
 * callback, run file mode and the single search record sit in one shared state, so a folder search
 * started by one caller ends the search of another. The language texts are kept in a second state:
 * LoadUnitTexts fills it and UnitTexts only reads it, so the load has to come first.
 */
#include "road/display/StationData.h"
#include <cctype>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

#include "platform/mfc/Prompter.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"

namespace {

struct TStationDataState {
    // Doubles as the held flag: -1 means no lock, zero or more is the open folder descriptor whose
    // closing gives the lock up.
    int lockFd = -1;
    TStationLockRetry retry = DefaultStationLockRetry;
    std::uint8_t runFileMode = FileModeReadWrite;
    NetSearchRec search;
};

TStationDataState& SdState()
{
    static TStationDataState state;
    return state;
}

std::string SdWithSeparator(std::string folder)
{
    // An empty folder stays empty instead of becoming "/", the root; OpenStationDataLock relies on
    // this to notice that no project folder is set.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

bool SdHasFolder(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

}  // namespace

void SetStationLockRetry(TStationLockRetry retry)
{
    // An empty callback brings back the message box question.
    SdState().retry = retry ? std::move(retry) : TStationLockRetry(DefaultStationLockRetry);
}

bool DefaultStationLockRetry(const std::string& folder)
{
    const std::string question = FormatLangMessage(LoadLangString(20562), {folder}, true);
    const std::string text = FormatLangMessage(LoadLangString(20563), {question}, true);
    return AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool OpenStationDataLock()
{
    LoadUnitSettings();
    TStationDataState& s = SdState();
    if (s.lockFd >= 0) return true;
    const std::string folder = SdWithSeparator(GetProjectDir());
    if (folder.empty()) return false;
    // The folder is a project of the program only with its settings file.
    NetSearchRec found;
    const bool marked = NetFindFirst(folder + "STATDAT.INI", 0, found) == 0;
    // Closed before the result is looked at, so that the search record is released on both ways
    // out.
    NetFindClose(found);
    if (!marked) return false;
    // flock belongs to the open descriptor, and a child process inheriting a copy would keep the
    // folder locked after the close here; O_CLOEXEC prevents that across an exec.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    for (;;) {
        // LOCK_NB makes a taken lock answer at once instead of waiting, which gives the loop the
        // chance to ask the user.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            s.lockFd = fd;
            return true;
        }
        // A signal broke off the call, which says nothing about the lock: try again without a
        // question.
        if (errno == EINTR) continue;
        // Only EWOULDBLOCK means that someone else holds the lock, so only then is the retry
        // callback asked.
        if (errno != EWOULDBLOCK || !s.retry || !s.retry(folder)) break;
    }
    ::close(fd);
    return false;
}

void CloseStationDataLock()
{
    TStationDataState& s = SdState();
    if (s.lockFd < 0) return;
    ::close(s.lockFd);  // releases the lock; an error of the close is of no further use
    s.lockFd = -1;
}

bool StationDataLockHeld() { return SdState().lockFd >= 0; }

std::string ExpandDataPath(const std::string& name)
{
    // The length is tested first because name[1] is read further on. A relative name with a
    // folder, such as "sub/a.dat", still gets the project folder, whereas RunFilePath leaves such
    // a name alone.
    if (name.size() <= 1 || name[0] == '\\' || name[0] == '/' || name[1] == ':') return name;
    return SdWithSeparator(GetProjectDir()) + name;
}

std::string RunFilePath(const std::string& name)
{
    if (SdHasFolder(name)) return name;
    std::string folder = ReadMachineSetting("RunDir", "");
    if (folder.empty()) folder = "./";
    return SdWithSeparator(folder) + name;
}

std::string GetTempDir()
{
    const char* tmp = std::getenv("TMPDIR");
    return SdWithSeparator(tmp && *tmp ? std::string(tmp) : std::string("/tmp"));
}

std::string MakeTempFileName(const std::string& folder, const std::string& prefix, const std::string& extension)
{
    const std::string dir = folder.empty() ? GetTempDir() : SdWithSeparator(folder);
    std::string ext = extension.empty() ? std::string(".TMP") : extension;
    if (ext[0] != '.') ext = "." + ext;
    const std::string pre = prefix.substr(0, 3);
    std::error_code ec;
    // Prefix "STATION" and extension "BAK" give STA1.BAK, then STA2.BAK if that exists, up to
    // STAFFFF.BAK.
    for (unsigned number = 1; number <= 0xFFFF; ++number) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number);
        const std::string name = dir + pre + hex + ext;
        if (!std::filesystem::exists(name, ec)) return name;
    }
    // All 65535 numbers are taken: callers must be ready for an empty name.
    return std::string();
}

bool FileExistsByOpen(const std::string& name)
{
    if (name.empty()) return false;
    // A folder opens for reading here but is no file.
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec)) return false;
    std::ifstream in(name);
    return in.is_open();
}

std::string ShortPathName(const std::string& longPath) { return longPath; }

void SetFileModeShared(std::uint8_t& mode) { mode = FileModeShared; }
void SetFileModeReadWrite(std::uint8_t& mode) { mode = FileModeReadWrite; }
void SetRunFileModeShared() { SdState().runFileMode = FileModeShared; }
void SetRunFileModeDefault() { SdState().runFileMode = FileModeReadWrite; }
std::uint8_t RunFileMode() { return SdState().runFileMode; }

void FindFileFirst(int attributes, std::string& name, bool& done)
{
    NetSearchRec& search = SdState().search;
    // Ends a search that an earlier caller may have left open before its record is overwritten.
    NetFindClose(search);
    search = NetSearchRec{};
    done = NetFindFirst(name, attributes, search) != 0;
    // Without a match the name still holds the mask, so done must be tested before the name is
    // used.
    if (!done) name = search.Name;
}

void FindFileNext(std::string& name, bool& done)
{
    NetSearchRec& search = SdState().search;
    done = NetFindNext(search) != 0;
    if (!done) name = search.Name;
}

void FindFileClose() { NetFindClose(SdState().search); }

// ---- Unit and format names ----

namespace {

struct TUnitTextState {
    bool Loaded = false;
    TUnitTexts Texts;
};
TUnitTextState& UnitTextState()
{
    static TUnitTextState state;
    return state;
}

} // namespace

void LoadUnitTexts()
{
    TUnitTextState& st = UnitTextState();
    if (st.Loaded)
        return;
    // Built aside and moved in at the end, so an exception on the way leaves the state unloaded
    // and a later call starts afresh.
    TUnitTexts t;
    std::string lower = LoadLangString(9830);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    t.Suffix = "| (" + lower + ")";
    t.Text9981 = LoadLangString(9981);
    // The order is the index into ShortNames: the repeated numbers 3086 and 365 hold places of
    // their own, and the joined name added after the loop becomes the 26th entry.
    static const unsigned shortTexts[] = {473, 139, 470, 1173, 373, 142,  484, 486, 2572, 3086, 2197, 365, 161,
                                          49,  539, 5045, 3086, 691, 119, 118, 365, 111,  54,   56,   5489};
    for (unsigned n : shortTexts) {
        std::string name = LoadLangString(n);
        if (n == 2572 && !name.empty())
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        t.ShortNames.push_back(name.substr(0, 15));
    }
    t.ShortNames.push_back((LoadLangString(5490) + "/" + LoadLangString(5491)).substr(0, 15));
    t.Short4[0] = LoadLangString(721).substr(0, 4);
    t.Short4[1] = LoadLangString(364).substr(0, 4);
    const std::string two = LoadLangString(2);
    const auto comma = two.find(',');
    // "ab,cd" gives "ab" and "cd". Without a comma the first half takes the whole text and the
    // second stays empty.
    t.Text2First = two.substr(0, comma);
    t.Text2Second = comma == std::string::npos ? std::string() : two.substr(comma + 1, 20);
    st.Texts = std::move(t);
    st.Loaded = true;
}

const TUnitTexts& UnitTexts() { return UnitTextState().Texts; }

void ResetUnitTexts() { UnitTextState() = TUnitTextState{}; }
