/*
 * Moves fixed-size records between caller buffers and a file, and turns each failure into a
 * run-time library code kept in result_. Reset opens for reading; Rewrite, Write and Commit form
 * the saving sequence, in which the target path changes only at Commit's rename. A non-empty
 * tmpPath_ is what marks the open file as one being saved. Opening again, Close or destruction
 * before Commit discards the unfinished save.
 */
#include "road/roaddata/RoadRecordFile.h"

#include "road/shell/units/NetFind.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

int IoResultOfErrno(int err, bool writing)
{
    switch (err) {
    case 0: return IoOk;
    case ENOENT: return IoFileNotFound;
    case ENOTDIR: return IoPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return IoAccessDenied;
    // Other errors follow the direction of the transfer: ENOSPC while writing gives 101, EIO while
    // reading gives 100.
    default: return writing ? IoWriteError : IoReadError;
    }
}

TRecordFileFaults& RecordFileFaults()
{
    // One instance serves all record files, so a hook set here affects every save until it is
    // cleared.
    static TRecordFileFaults faults;
    return faults;
}

bool TRecordFile::Reset(const std::string& path)
{
    Close();
    path_ = path;
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        result_ = IoResultOfErrno(errno, false);
        return false;
    }
    // On Linux, fopen can open a directory for reading and only the reads fail, so directories are
    // refused here.
    struct stat st {};
    if (fstat(fileno(file_), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        result_ = IoAccessDenied;
        return false;
    }
    result_ = IoOk;
    return true;
}

bool TRecordFile::Rewrite(const std::string& path)
{
    Close();
    path_ = path;
    written_ = 0;
    writeFailed_ = false;
    // Staying in the target's folder keeps both names on one file system, which rename needs to
    // replace the target in one step.
    std::string templ = path + ".XXXXXX";
    const int fd = mkstemp(templ.data());
    if (fd < 0) {
        result_ = IoResultOfErrno(errno, true);
        return false;
    }
    // The new file gets the permissions an ordinary new file would have.
    const mode_t mask = umask(0);
    umask(mask);
    // mkstemp creates the file as 0600; with a umask of 022 this makes it 0644.
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        result_ = IoResultOfErrno(errno, true);
        ::close(fd);
        std::remove(templ.c_str());
        return false;
    }
    tmpPath_ = templ;
    result_ = IoOk;
    return true;
}

bool TRecordFile::Read(void* record)
{
    if (!file_) {
        result_ = IoFileNotOpen;
        return false;
    }
    errno = 0;
    const size_t got = std::fread(record, 1, static_cast<size_t>(size_), file_);
    if (got != static_cast<size_t>(size_)) {
        result_ = IoReadError;
        return false;
    }
    result_ = IoOk;
    return true;
}

bool TRecordFile::Write(const void* record)
{
    if (!file_ || tmpPath_.empty()) {
        result_ = IoFileNotOpen;
        return false;
    }
    if (RecordFileFaults().BeforeWrite) {
        if (const int err = RecordFileFaults().BeforeWrite(path_, written_)) {
            result_ = IoResultOfErrno(err, true);
            writeFailed_ = true;
            return false;
        }
    }
    errno = 0;
    if (std::fwrite(record, 1, static_cast<size_t>(size_), file_) != static_cast<size_t>(size_)) {
        // A short write may leave errno at 0, which would map to IoOk; EIO stands in so that the
        // failure gives IoWriteError.
        result_ = IoResultOfErrno(errno ? errno : EIO, true);
        writeFailed_ = true;
        return false;
    }
    ++written_;
    result_ = IoOk;
    return true;
}

// Peeks one byte and puts it back, since feof turns true only after a read has failed. With no
// file open the answer is true, so read loops end.
bool TRecordFile::AtEnd()
{
    if (!file_) return true;
    const int c = std::fgetc(file_);
    if (c == EOF) return true;
    std::ungetc(c, file_);
    return false;
}

long TRecordFile::RecordCount()
{
    if (!file_) return 0;
    struct stat st {};
    if (fstat(fileno(file_), &st) != 0) return 0;
    // Division drops a trailing part record: 900 bytes of 298-byte records count as 3.
    return static_cast<long>(st.st_size / size_);
}

bool TRecordFile::SeekRecord(long n)
{
    if (!file_) {
        result_ = IoFileNotOpen;
        return false;
    }
    // Seeking past the last record succeeds; the next Read then reports IoReadError.
    if (n < 0 || std::fseek(file_, n * size_, SEEK_SET) != 0) {
        result_ = IoReadError;
        return false;
    }
    result_ = IoOk;
    return true;
}

bool TRecordFile::Commit()
{
    if (!file_ || tmpPath_.empty()) {
        result_ = IoFileNotOpen;
        return false;
    }
    // result_ holds only the latest call's outcome, so writeFailed_ is needed to remember an
    // earlier failed record.
    bool ok = result_ == IoOk && !writeFailed_;
    if (ok && std::fflush(file_) != 0) {
        result_ = IoResultOfErrno(errno, true);
        ok = false;
    }
    // Data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file. EINVAL means the file cannot be synced and is tolerated.
    if (ok && fsync(fileno(file_)) != 0 && errno != EINVAL) {
        result_ = IoResultOfErrno(errno, true);
        ok = false;
    }
    // Closes even after a failure, but keeps the first error in result_.
    if (std::fclose(file_) != 0 && ok) {
        result_ = IoResultOfErrno(errno, true);
        ok = false;
    }
    file_ = nullptr;
    if (ok && std::rename(tmpPath_.c_str(), path_.c_str()) != 0) {
        result_ = IoResultOfErrno(errno, true);
        ok = false;
    }
    if (!ok) std::remove(tmpPath_.c_str());
    tmpPath_.clear();
    return ok;
}

void TRecordFile::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!tmpPath_.empty()) std::remove(tmpPath_.c_str());
    tmpPath_.clear();
}

std::string FindFileIgnoringCase(const std::string& path)
{
    // A name without a folder is looked for in the working folder only, never in the search folders.
    const std::string searched = path.find_first_of("/\\") == std::string::npos ? "./" + path : path;
    NetSearchRec rec;
    std::string found = path;
    // Wildcards are excluded because the search could return some other file that matches the
    // pattern.
    if (!path.empty() && path.find_first_of("*?") == std::string::npos && NetFindFirst(searched, 0, rec) == 0)
        found = rec.Folder + rec.Name;
    NetFindClose(rec);
    return found;
}
