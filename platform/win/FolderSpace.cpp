/*
 * Checks in turn that the path exists, is a folder and, if asked, is writable, then asks statvfs;
 * the first failing check sets the error and ends the call.
 */
#include "platform/win/FolderSpace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace win {

FolderSpace folderSpace(const std::string& folder, bool forWriting)
{
    FolderSpace result;
    const char* path = folder.empty() ? "." : folder.c_str();
    struct stat st {};
    if (::stat(path, &st) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISDIR(st.st_mode)) {
        result.error = ENOTDIR;
        return result;
    }
    if (forWriting && ::faccessat(AT_FDCWD, path, W_OK | X_OK, AT_EACCESS) != 0) {
        result.error = errno;
        return result;
    }
    struct statvfs fs {};
    if (::statvfs(path, &fs) != 0) {
        result.error = errno;
        return result;
    }
    // A zero fragment size would make every product of size and count zero.
    if (fs.f_frsize == 0) {
        result.error = EINVAL;
        return result;
    }
    result.ok = true;
    result.blockSize = fs.f_frsize;
    // Counted in f_frsize units: 1000 blocks of 4096 bytes are 4,096,000 bytes free.
    result.freeBlocks = fs.f_bavail;
    return result;
}

} // namespace win
