#include "platform/mfc/CFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFileException::CFileException(int cause, LONG osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
    text_.Format("file error %d", cause);
    if (osError > 0) text_.AppendFormat(" (%s)", std::strerror(osError));
    if (!m_strFileName.IsEmpty()) text_.AppendFormat(": %s", m_strFileName.GetString());
}

int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    default: return genericException;
    }
}

CFile::CFile(const char* fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error)) throw error;
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    Abort();
    int flags = O_CLOEXEC;
    switch (openFlags & 3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    const int fd = fileName ? ::open(fileName, flags, 0666) : -1;
    if (fd < 0) {
        const int e = fileName ? errno : ENOENT;
        if (error) *error = CFileException(CFileException::OsErrorToException(e), e, fileName);
        return FALSE;
    }
    m_hFile = fd;
    path_ = fileName;
    return TRUE;
}

void CFile::Raise(int osError) const
{
    throw CFileException(CFileException::OsErrorToException(osError), osError, path_.GetString());
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (!IsOpen()) Raise(EBADF);
    UINT done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Raise(errno);
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (!IsOpen()) Raise(EBADF);
    UINT done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Raise(errno);
        }
        if (n == 0) Raise(ENOSPC);
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (!IsOpen()) Raise(EBADF);
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    const off_t at = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (at < 0) Raise(errno);
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetPosition() const
{
    if (!IsOpen()) Raise(EBADF);
    const off_t at = ::lseek(m_hFile, 0, SEEK_CUR);
    if (at < 0) Raise(errno);
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const
{
    if (!IsOpen()) Raise(EBADF);
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0) Raise(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG length)
{
    if (!IsOpen()) Raise(EBADF);
    if (::ftruncate(m_hFile, static_cast<off_t>(length)) != 0) Raise(errno);
}

void CFile::Flush()
{
    if (!IsOpen()) return;
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) Raise(errno);
}

void CFile::Close()
{
    if (!IsOpen()) return;
    const int fd = m_hFile;
    m_hFile = hFileNull;
    if (::close(fd) != 0 && errno != EINTR) Raise(errno);
}

void CFile::Abort()
{
    if (!IsOpen()) return;
    ::close(m_hFile);
    m_hFile = hFileNull;
}
