// The suite's folders and folder operations.
#include "engine/base/tOSDirectory.h"

#include "engine/base/TempHeap.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Chooser.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FolderState {
    tString home;
    tString project;
    std::function<tString()> mirosk;
};

FolderState& Folders()
{
    static FolderState state;
    return state;
}

// Wildcard match of one name, letters' case ignored: * any run, ? one character.
bool FolderMatch(const char* pattern, const char* name)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        const unsigned char p = static_cast<unsigned char>(*pattern);
        const unsigned char c = static_cast<unsigned char>(*name);
        if (p == '*') {
            star = pattern++;
            resume = name;
        } else if (p == '?' || (p && std::tolower(p) == std::tolower(c))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

}  // namespace

void tOSDirectory::Initialise()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    Initialise(ec ? tString() : tString(exe.string()));
}

void tOSDirectory::Initialise(tString programPath) { Folders().home = tOSFile::GetDir(tOSFile::MakeAbsolute(programPath)); }

tString tOSDirectory::Home() { return Folders().home; }
tString tOSDirectory::System() { return Join(Home(), "System"); }
tString tOSDirectory::Utility() { return Join(Home(), "Utility"); }

tString tOSDirectory::Templates()
{
    tString folder;
    if (!tAppConfig::Get("Global Paths", "Project Template Path", folder)) folder = Join(Home(), "Template");
    Normalise(folder);
    return folder;
}

tString tOSDirectory::Projects()
{
    tString folder;
    if (!tAppConfig::Get("Paths", "Project Home Path", folder) && !tAppConfig::Get("Previous Paths", "Project Home Path", folder)) {
        tString base = tOSFile::GetDrive(Home());
        if (base.IsEmpty()) {
            const char* home = std::getenv("HOME");
            base = home ? home : "";
        }
        folder = Join(base, Join("Corvane Fenwold", "Projects"));
    }
    Normalise(folder);
    return folder;
}

tString tOSDirectory::Share()
{
    tString folder;
    tAppConfig::Get("Share", "SharedFilesLocation", folder);
    return folder;
}

tString tOSDirectory::Config() { return Join(Share(), "Config"); }

int tOSDirectory::IsProject(tString folder)
{
    return tOSFile::Exists(tOSFile::FindNoCase(folder, "qvx_v160.MDB")) && tOSFile::Exists(tOSFile::FindNoCase(folder, "options.ini")) ? 1 : 0;
}

namespace {

constexpr unsigned kFileMissing = 1134, kFileDenied = 1135, kFileInUse = 1136, kFileUnreadable = 1137;

// The file is locked through another open file description: a record lock of any kind (a reader's
// shared lock too) or a whole-file lock.
bool HeldByOther(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    if (!held) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            held = errno == EWOULDBLOCK;
        else
            ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return held;
}

// The text that says why the file is of no use to a project, or 0 when it is.
unsigned FileProblem(const tString& path)
{
    unsigned text = 0;
    struct stat st;
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        text = errno == ENOENT || errno == ENOTDIR ? kFileMissing
               : errno == EACCES || errno == EPERM || errno == EROFS ? kFileDenied
                                                                     : kFileUnreadable;
    } else {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (::fstat(fd, &st) != 0) text = kFileUnreadable;
        else if ((st.st_mode & S_IWUSR) == 0) text = kFileDenied;  // read-only, even for the administrator
        else if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) text = kFileInUse;
        ::close(fd);
        // A database another program has open and idle locks only its shared-memory index.
        if (text == 0 && (HeldByOther(path) || HeldByOther((path.str() + "-shm").c_str()))) text = kFileInUse;
    }
    return text;
}

// The first of the project's files that is of no use, with its text; 0 when all are.
unsigned ProjectProblem(tString folder, tString& file)
{
    tOSDirectory::Normalise(folder);
    for (const char* name : {"qvx_v160.MDB", "qvx_v160.ini", "options.ini"}) {
        file = tOSFile::FindNoCase(folder, name);
        if (file.IsEmpty()) file = tOSDirectory::Join(folder, name);
        if (const unsigned text = FileProblem(file)) return text;
    }
    file = tOSFile::FindNoCase(folder, "calib.dat");
    if (!file.IsEmpty() && tOSFile::Exists(file))
        if (const unsigned text = FileProblem(file)) return text;
    return 0;
}

}  // namespace

int tOSDirectory::IsUsefulFile(tString path, CString& reason)
{
    const unsigned text = FileProblem(path);
    if (text == 0) return 1;
    reason = Format(LoadStr(text), path.GetString());
    return 0;
}

int tOSDirectory::IsUsefulProject(tString folder, CString& reason)
{
    tString file;
    const unsigned text = ProjectProblem(folder, file);
    if (text == 0) return 1;
    reason = Format(LoadStr(text), file.GetString());
    return 0;
}

int tOSDirectory::IsDatabaseInUse(tString path)
{
    return HeldByOther(path) || HeldByOther((path.str() + "-shm").c_str()) ? 1 : 0;
}

int tOSDirectory::IsProjectInUse(tString folder)
{
    tString file;
    return ProjectProblem(folder, file) == kFileInUse ? 1 : 0;
}

int tOSDirectory::IsTemplate(tString folder)
{
    Normalise(folder);
    tString parent, name;
    tOSFile::Split(folder, parent, name);
    return parent.Compare(Templates()) == 0 ? 1 : 0;
}

tArrayOfStrings tOSDirectory::List(tString pattern, int flags)
{
    tArrayOfStrings names;
    tString folder, match;
    tOSFile::Split(pattern, folder, match);
    if (match == "*.*") match = "*";
    const bool files = (flags & kListFiles) || !(flags & kListFolders);
    const bool folders = (flags & kListFolders) || !(flags & kListFiles);
    DIR* dir = ::opendir(folder.IsEmpty() ? "." : folder.GetString());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (!FolderMatch(match, e->d_name)) continue;
        if (e->d_name[0] == '.' && !(flags & kListHidden)) continue;
        struct stat st;
        if (::stat(Join(folder, e->d_name), &st) != 0) continue;
        const bool isFolder = S_ISDIR(st.st_mode);
        if (isFolder ? !folders : !files) continue;
        names.Add(tString(e->d_name));
    }
    ::closedir(dir);
    return names;
}

tArrayOfStrings tOSDirectory::List(tString folder, tString pattern, int flags) { return List(Join(folder, pattern), flags); }

int tOSDirectory::Create(tString folder)
{
    Normalise(folder);
    if (folder.IsEmpty()) return 0;
    if (Exists(folder)) return 1;
    const tString parent = tOSFile::GetDir(folder);
    if (!parent.IsEmpty() && parent != folder && !Create(parent)) return 0;
    return ::mkdir(folder, 0777) == 0 || (errno == EEXIST && Exists(folder)) ? 1 : 0;
}

int tOSDirectory::SetFileAttributesA(tString folder, std::uint32_t attributes)
{
    Normalise(folder);
    if (!Exists(folder)) return 0;
    const tArrayOfStrings files = List(folder, "*", kListFiles | kListHidden);
    for (int k = 0; k < files.GetSize(); ++k)
        if (!tOSFile::SetFileAttributesA(Join(folder, files[k]), attributes)) return 0;
    const tArrayOfStrings folders = List(folder, "*", kListFolders | kListHidden);
    for (int k = 0; k < folders.GetSize(); ++k)
        if (!SetFileAttributesA(Join(folder, folders[k]), attributes)) return 0;
    return 1;
}

int tOSDirectory::Copy(tString source, tString destination)
{
    Normalise(source);
    Normalise(destination);
    // A destination inside the source would copy itself without end.
    const std::string from = tOSFile::MakeAbsolute(source).str() + "/";
    const std::string to = tOSFile::MakeAbsolute(destination).str() + "/";
    if (to.compare(0, from.size(), from) == 0) return 0;
    const tArrayOfStrings files = List(source, "*", kListFiles | kListHidden);
    const tArrayOfStrings folders = List(source, "*", kListFolders | kListHidden);
    if (!Exists(destination) && !Create(destination)) return 0;
    for (int k = 0; k < files.GetSize(); ++k)
        if (!tOSFile::Copy(Join(source, files[k]), Join(destination, files[k]), 0)) return 0;
    for (int k = 0; k < folders.GetSize(); ++k)
        if (!Copy(Join(source, folders[k]), Join(destination, folders[k]))) return 0;
    return 1;
}

int tOSDirectory::Delete(tString folder, int removeFolderItself)
{
    Normalise(folder);
    if (folder.IsEmpty()) return 0;
    struct stat self;
    // A link to a folder is removed as a link: what it points at belongs to someone else.
    if (::lstat(folder, &self) == 0 && S_ISLNK(self.st_mode)) return removeFolderItself ? (::unlink(folder) == 0 ? 1 : 0) : 1;
    DIR* dir = ::opendir(folder);
    if (!dir) return removeFolderItself ? 0 : 1;
    std::vector<std::string> files, folders;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st;
        if (::lstat(Join(folder, e->d_name), &st) != 0) continue;
        (S_ISDIR(st.st_mode) ? folders : files).emplace_back(e->d_name);
    }
    ::closedir(dir);
    int all = 1;
    for (const std::string& name : files) {
        const tString path = Join(folder, name.c_str());
        struct stat st;
        if (::lstat(path, &st) == 0 && !S_ISLNK(st.st_mode)) tOSFile::SetFileAttributesA(path, kFileAttributeNormal);
        if (::unlink(path) != 0 && errno != ENOENT) all = 0;
    }
    for (const std::string& name : folders)
        if (!Delete(Join(folder, name.c_str()), 1)) all = 0;
    if (!removeFolderItself) return all;
    return ::rmdir(folder) == 0 ? 1 : 0;
}

tString tOSDirectory::ShortPathName(tString path)
{
    struct stat st;
    return !path.IsEmpty() && ::stat(path, &st) == 0 ? path : tString();
}

tString tOSDirectory::FormatForCommonDialog(tString folder) { return folder; }

tString tOSDirectory::Picker(tString start, CWnd* owner)
{
    Normalise(start);
    CFolderPickerDialog dialog(start.GetString(), 0, owner);
    if (dialog.DoModal() != IDOK) return tString();
    tString chosen(dialog.GetFolderPath().GetString());
    Normalise(chosen);
    return chosen;
}

void tOSDirectory::Normalise(tString& path)
{
    if (path.IsEmpty()) return;
    const char last = path[path.GetLength() - 1];
    if (last == '\\' || last == '/') path.Truncate(path.GetLength() - 1);
}

int tOSDirectory::ValidFormat(tString name) { return tOSFile::ValidFormat(name); }

tString tOSDirectory::Join(tString folder, tString name) { return tOSFile::Join(folder, name); }

int tOSDirectory::Exists(tString path)
{
    struct stat st;
    return !path.IsEmpty() && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

tString tOSDirectory::CurrentProject() { return Folders().project; }

void tOSDirectory::SetCurrentProject(tString folder) { Folders().project = folder; }

tString tOSDirectory::Precise() { return Join(CurrentProject(), Join("Data Files", "Precise Ephemeris")); }

tString tOSDirectory::Mirosk()
{
    const auto& source = Folders().mirosk;
    return source ? source() : tString();
}

void tOSDirectory::SetMiroskSource(std::function<tString()> source) { Folders().mirosk = std::move(source); }

bool tOSDirectory::HasMiroskSource() { return static_cast<bool>(Folders().mirosk); }

tString tOSDirectory::CurrentProjectSubDir(tString name)
{
    const tString project = CurrentProject();
    if (project.IsEmpty()) return tString();
    const tString folder = Join(project, name);
    if (!Exists(folder) && !Create(folder)) return tString();
    return folder;
}

tString tOSDirectory::CurrentProjectAdjust()
{
    tString folder = CurrentProjectSubDir("Adjust");
    Normalise(folder);
    if (!folder.IsEmpty()) folder += tOSFile::kSeparator;
    return folder;
}

tString tOSDirectory::CurrentProjectExport() { return CurrentProjectSubDir("Export"); }

tString tOSDirectory::CurrentProjectCheckin() { return CurrentProjectSubDir("Checkin"); }

void tOSDirectory::Reset()
{
    FolderState& s = Folders();
    s.home.Empty();
    s.project.Empty();
    s.mirosk = nullptr;
}
