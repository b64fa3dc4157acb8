// Paths and file operations.
#include "engine/base/tOSFile.h"

#include "engine/base/tOSDirectory.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool PathIsSep(char c) { return c == '\\' || c == '/'; }

constexpr int kPathPartLimit = 255;

tString PathCut(const tString& s) { return s.GetLength() > kPathPartLimit ? s.Mid(0, kPathPartLimit) : s; }

// Splits by the general rule: drive letter, folder up to the last separator, last component.
void PathSplitGeneral(const tString& path, tString& drive, tString& folder, tString& name, tString& ext)
{
    int start = 0;
    if (path.GetLength() >= 2 && path[1] == ':') {
        drive = path.Mid(0, 2);
        start = 2;
    }
    int lastSep = -1;
    for (int k = start; k < path.GetLength(); ++k)
        if (PathIsSep(path[k])) lastSep = k;
    const tString last = lastSep >= 0 ? path.Mid(lastSep + 1) : path.Mid(start);
    if (lastSep >= 0) folder = PathCut(path.Mid(start, lastSep - start + 1));
    const int dot = last.ReverseFind('.');
    if (dot >= 0) {
        name = PathCut(last.Mid(0, dot));
        ext = PathCut(last.Mid(dot));
    } else {
        name = PathCut(last);
    }
}

bool PathStat(const tString& path, struct stat& st) { return !path.IsEmpty() && ::stat(path, &st) == 0; }

bool PathReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// True when another open file description holds a lock on the file (a program that keeps the
// file open for its own use locks it).
bool PathLockedByOther(int fd)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    probe.l_pid = 0;
    if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
    return probe.l_type != F_UNLCK;
}

bool PathNoReplaceRename(const tString& from, const tString& to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat st;
    if (::lstat(to, &st) == 0) return false;
    return std::rename(from, to) == 0;
}

}  // namespace

int tOSFile::ValidFormat(tString name) { return name.FindOneOf("?\"/\\<>*|:") < 0 ? 1 : 0; }

tString tOSFile::Join(tString folder, tString name)
{
    tOSDirectory::Normalise(folder);
    if (!folder.IsEmpty() && !name.IsEmpty()) return folder + kSeparator + name;
    return folder.IsEmpty() ? name : folder;
}

tString tOSFile::Join(tString drive, tString folder, tString name, tString extension)
{
    tOSDirectory::Normalise(drive);
    tString result = drive;
    if (!folder.IsEmpty()) {
        if (!drive.IsEmpty() && !PathIsSep(folder[0])) result += kSeparator;
        result += folder;
    }
    tString file = name;
    if (!extension.IsEmpty()) {
        if (extension[0] != '.') file += '.';
        file += extension;
    }
    return Join(result, file);
}

void tOSFile::Split(tString path, tString& drive, tString& folder, tString& name, tString& extension)
{
    drive.Empty();
    folder.Empty();
    name.Empty();
    extension.Empty();
    if (path.GetLength() >= 2 && path[0] == '\\' && path[1] == '\\') {
        const int serverEnd = path.Find('\\', 2);
        if (serverEnd < 0) return;
        const int shareEnd = path.Find('\\', serverEnd + 1);
        if (shareEnd < 0) {
            drive = path;
            return;
        }
        drive = path.Mid(0, shareEnd);
        tString ignored;
        PathSplitGeneral(path.Mid(shareEnd), ignored, folder, name, extension);
    } else {
        PathSplitGeneral(path, drive, folder, name, extension);
    }
    tOSDirectory::Normalise(folder);
}

void tOSFile::Split(tString path, tString& folder, tString& file)
{
    tString drive, dir, name, ext;
    Split(path, drive, dir, name, ext);
    folder = drive + dir;
    file = name + ext;
}

tString tOSFile::GetDrive(tString path)
{
    tString d, f, n, e;
    Split(path, d, f, n, e);
    return d;
}

tString tOSFile::GetDir(tString path)
{
    tString folder, file;
    Split(path, folder, file);
    return folder;
}

tString tOSFile::GetFile(tString path)
{
    tString folder, file;
    Split(path, folder, file);
    return file;
}

tString tOSFile::GetName(tString path)
{
    tString d, f, n, e;
    Split(path, d, f, n, e);
    return n;
}

tString tOSFile::GetExt(tString path)
{
    tString d, f, n, e;
    Split(path, d, f, n, e);
    return e;
}

void tOSFile::NewExtension(tString& path, tString extension)
{
    tString d, f, n, e;
    Split(path, d, f, n, e);
    path = Join(d, f, n, extension);
}

tString tOSFile::MakeAbsolute(tString path)
{
    if (path.IsEmpty()) return path;
    std::error_code ec;
    const auto abs = std::filesystem::absolute(std::filesystem::path(path.str()), ec);
    if (ec) return path;
    return tString(abs.lexically_normal().string());
}

int tOSFile::IsAbsolutePath(tString path)
{
    if (path.IsEmpty()) return 0;
    if (PathIsSep(path[0])) return 1;
    return GetDrive(path).IsEmpty() ? 0 : 1;
}

int tOSFile::IsFullPath(tString path)
{
    if (IsAbsolutePath(path)) return 1;
    int chars = 0;
    for (int k = 0; k < path.GetLength(); ++k)
        if ((static_cast<unsigned char>(path[k]) & 0xC0) != 0x80) ++chars;
    if (chars < 3) return 0;
    if (path[0] == '.' && PathIsSep(path[1])) return 1;
    if (path[0] == '.' && path[1] == '.' && PathIsSep(path[2])) return 1;
    return 0;
}

void tOSFile::SplitComponents(tString path, tArrayOfStrings& names)
{
    tOSDirectory::Normalise(path);
    tString folder, file;
    Split(path, folder, file);
    if (file.IsEmpty()) return;
    if (folder.GetLength() < path.GetLength()) SplitComponents(folder, names);
    names.Add(file);
}

tString tOSFile::MakeRelative(tString base, tString file)
{
    if (GetDrive(base).CompareNoCase(GetDrive(file)) != 0) return file;
    tArrayOfStrings baseNames, fileNames;
    SplitComponents(base, baseNames);
    SplitComponents(GetDir(file), fileNames);
    int common = 0;
    while (common < baseNames.GetSize() && common < fileNames.GetSize() &&
           baseNames[common].CompareNoCase(fileNames[common]) == 0)
        ++common;
    tString result;
    for (int k = common; k < baseNames.GetSize(); ++k) result = Join(result, "..");
    for (int k = common; k < fileNames.GetSize(); ++k) result = Join(result, fileNames[k]);
    return Join(result, GetFile(file));
}

int tOSFile::Exists(tString path)
{
    struct stat st;
    return PathStat(path, st) && !S_ISDIR(st.st_mode) ? 1 : 0;
}

tString tOSFile::FindNoCase(tString folder, tString name)
{
    const tString exact = Join(folder, name);
    struct stat st;
    if (PathStat(exact, st)) return exact;
    DIR* dir = ::opendir(folder.IsEmpty() ? "." : folder.GetString());
    if (!dir) return tString();
    tString found;
    while (const dirent* e = ::readdir(dir)) {
        if (name.CompareNoCase(e->d_name) == 0) {
            found = Join(folder, e->d_name);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::uint32_t tOSFile::Size(tString path)
{
    struct stat st;
    if (!PathStat(path, st)) return 0;
    return st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(st.st_size);
}

FILE* tOSFile::Open(const char* path, const char* mode) { return path && mode ? std::fopen(path, mode) : nullptr; }

tString tOSFile::ReadLine(FILE* stream, int size)
{
    if (!stream || size <= 1) return tString();
    std::vector<char> buf(static_cast<size_t>(size));
    if (!std::fgets(buf.data(), size, stream)) return tString();
    return tString(buf.data());
}

void tOSFile::Write(tString text, FILE* stream)
{
    if (stream) std::fwrite(text.GetString(), 1, static_cast<size_t>(text.GetLength()), stream);
}

int tOSFile::Copy(tString source, tString destination, int failIfExists)
{
    struct stat src, dst;
    if (!PathStat(source, src) || S_ISDIR(src.st_mode)) return 0;
    if (PathStat(destination, dst)) {
        if (failIfExists || S_ISDIR(dst.st_mode) || PathReadOnly(dst)) return 0;
    }
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) return 0;
    const tString temp = destination + ".copy-XXXXXX";
    std::vector<char> name(temp.GetString(), temp.GetString() + temp.GetLength() + 1);
    const int out = ::mkostemp(name.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return 0;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    ok = ok && ::fchmod(out, src.st_mode & 07777) == 0;
    ok = ::close(out) == 0 && ok;
    if (ok && failIfExists) ok = PathNoReplaceRename(name.data(), destination);
    else if (ok) ok = std::rename(name.data(), destination) == 0;
    if (!ok) ::unlink(name.data());
    return ok ? 1 : 0;
}

int tOSFile::Move(tString source, tString destination)
{
    struct stat st;
    if (!PathStat(source, st)) return 0;
    if (PathNoReplaceRename(source, destination)) return 1;
    if (errno != EXDEV || S_ISDIR(st.st_mode)) return 0;
    // Across file systems: copy, then remove the source.
    if (!Copy(source, destination, 1)) return 0;
    if (::unlink(source) != 0) {
        ::unlink(destination);
        return 0;
    }
    return 1;
}

int tOSFile::Rename(tString oldPath, tString newPath) { return PathNoReplaceRename(oldPath, newPath) ? 1 : 0; }

int tOSFile::Delete(tString path)
{
    struct stat st;
    if (!PathStat(path, st) || S_ISDIR(st.st_mode) || PathReadOnly(st)) return 0;
    return ::unlink(path) == 0 ? 1 : 0;
}

int tOSFile::SetFileAttributesA(tString path, std::uint32_t attributes)
{
    struct stat st;
    if (!PathStat(path, st)) return 0;
    mode_t mode = st.st_mode & 07777;
    if (attributes & kFileAttributeReadOnly) mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else mode |= S_IWUSR;
    return ::chmod(path, mode) == 0 ? 1 : 0;
}

int tOSFile::LastWriteTime(tString path, tCalendarTime& time)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && !PathLockedByOther(fd);
    ::close(fd);
    if (!ok) return 0;
    std::tm fields{};
    const time_t secs = st.st_mtim.tv_sec;
    if (!localtime_r(&secs, &fields)) return 0;
    time.year = fields.tm_year + 1900;
    time.month = fields.tm_mon + 1;
    time.dayOfWeek = fields.tm_wday;
    time.day = fields.tm_mday;
    time.hour = fields.tm_hour;
    time.minute = fields.tm_min;
    time.second = fields.tm_sec;
    time.milliseconds = static_cast<int>(st.st_mtim.tv_nsec / 1000000);
    return 1;
}

int tOSFile::NewerThan(tString first, tString second)
{
    tCalendarTime a, b;
    if (!LastWriteTime(first, a) || !LastWriteTime(second, b)) return -1;
    const int fa[] = {a.year, a.month, a.day, a.hour, a.minute, a.second, a.milliseconds};
    const int fb[] = {b.year, b.month, b.day, b.hour, b.minute, b.second, b.milliseconds};
    for (int k = 0; k < 7; ++k) {
        if (fa[k] != fb[k]) return fa[k] > fb[k] ? 1 : 0;
    }
    return 0;
}

void tOSFile::GetUniqueName(tString& path)
{
    while (tOSDirectory::Exists(path) || Exists(path)) {
        tString drive, folder, name, ext;
        Split(path, drive, folder, name, ext);
        int digits = name.GetLength();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
        bool replaced = false;
        if (digits < name.GetLength() && digits > 0 && name[digits - 1] == '-') {
            long long value = 0;
            bool overflow = false;
            for (int k = digits; k < name.GetLength(); ++k) {
                value = value * 10 + (name[k] - '0');
                if (value >= 2147483647LL) {
                    overflow = true;
                    break;
                }
            }
            if (!overflow && value != 0) {
                name = name.Mid(0, digits) + tString(std::to_string(value + 1));
                replaced = true;
            }
        }
        if (!replaced) name += "-2";
        path = Join(drive, folder, name, ext);
    }
}

tString tOSFile::SystemFile(tString name)
{
    if (IsAbsolutePath(name)) return name;
    return Join(tOSDirectory::System(), name);
}

tString tOSFile::ProjectFile(tString name)
{
    if (IsAbsolutePath(name)) return name;
    return Join(tOSDirectory::CurrentProject(), name);
}

tString tOSFile::CheckinFile(tString name)
{
    if (IsAbsolutePath(name)) return name;
    return Join(tOSDirectory::CurrentProjectCheckin(), name);
}
