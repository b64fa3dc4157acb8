#include "survey/export/CFileIStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFileIStream::CFileIStream(const tString& fileName, bool reading)
{
    fd_ = reading ? ::open(fileName.str().c_str(), O_RDONLY | O_CLOEXEC)
                  : ::open(fileName.str().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    error_ = fd_ < 0 ? errno : 0;
}

CFileIStream::~CFileIStream() { Close(); }

bool CFileIStream::Close()
{
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    if (!ok) error_ = errno;
    fd_ = -1;
    return ok;
}

HRESULT CFileIStream::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
        *ppv = static_cast<IStream*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CFileIStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    ULONG done = 0;
    while (fd_ >= 0 && done < cb) {
        const ssize_t n = ::read(fd_, static_cast<char*>(pv) + done, cb - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = errno;
            if (pcbRead) *pcbRead = done;
            return E_FAIL;
        }
        if (n == 0) break;
        done += static_cast<ULONG>(n);
    }
    if (pcbRead) *pcbRead = done;
    if (fd_ < 0) return E_FAIL;
    return S_OK;
}

HRESULT CFileIStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    ULONG done = 0;
    while (fd_ >= 0 && done < cb) {
        const ssize_t n = ::write(fd_, static_cast<const char*>(pv) + done, cb - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<ULONG>(n);
    }
    if (pcbWritten) *pcbWritten = done;
    return fd_ >= 0 && done == cb ? S_OK : E_FAIL;
}

HRESULT CFileIStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    const int whence = dwOrigin == STREAM_SEEK_CUR ? SEEK_CUR : dwOrigin == STREAM_SEEK_END ? SEEK_END : SEEK_SET;
    // The low 32 bits of the move, as a signed distance.
    const off_t move = static_cast<std::int32_t>(dlibMove.u.LowPart);
    const off_t at = fd_ >= 0 ? ::lseek(fd_, move, whence) : -1;
    if (at < 0) {
        error_ = fd_ >= 0 ? errno : EBADF;
        return E_FAIL;
    }
    if (plibNewPosition) plibNewPosition->QuadPart = static_cast<std::uint64_t>(at);
    return S_OK;
}

HRESULT CFileIStream::GetSize(std::uint32_t* size)
{
    struct stat st {};
    if (!size || fd_ < 0 || ::fstat(fd_, &st) != 0) {
        if (fd_ >= 0) error_ = errno;
        return E_FAIL;
    }
    *size = static_cast<std::uint32_t>(st.st_size);
    return S_OK;
}
