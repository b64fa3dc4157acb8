/*
 * Writes a whole file through a temporary and reads a whole file into memory; the two functions
 * share no state. A failed open, write, close or rename skips the steps after it, and its errno
 * travels back in the result.
 */
#include "platform/win/FileReplace.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

FileReplaceResult replaceFileContents(const std::string& path, std::string_view bytes, unsigned mode, bool exactMode)
{
    FileReplaceResult result;
    // Same folder as the target, because rename cannot move a file across file systems.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    result.created = true;
    // The umask trims the mode given to open but not the one given to fchmod.
    if (exactMode)
        ::fchmod(fd, static_cast<mode_t>(mode));
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as failure (EIO), so the loop cannot spin without progress.
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
        else
            result.error = n < 0 ? errno : EIO;
    }
    // Close can report a delayed write error, so it comes before the rename, while the old file is
    // still in place.
    if (::close(fd) != 0 && ok) {
        result.error = errno;
        ok = false;
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        result.error = errno;
        ok = false;
    }
    if (!ok)
        ::unlink(tmp.c_str());
    result.ok = ok;
    return result;
}

std::optional<std::vector<std::uint8_t>> readFileContents(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    struct stat st {};
    // The size is only a hint for reserving; the loop below reads until fread gives nothing.
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return std::nullopt;
    return bytes;
}

} // namespace win
