#pragma once
// CFileIStream: a COM stream over a plain file, for the subgrid service to write grid windows into
// and for reading a grid file's header. It lives on its user's stack, counts no references and
// closes its file when destroyed. Other processes may read the file while it is open.
#include "engine/base/tString.h"
#include "platform/com/Stream.h"

#include <cstdint>

class CFileIStream : public IStream {
public:
    // reading: an existing file opened to read; otherwise the file created or emptied to write.
    CFileIStream(const tString& fileName, bool reading);
    ~CFileIStream();
    CFileIStream(const CFileIStream&) = delete;
    CFileIStream& operator=(const CFileIStream&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The system error of the last failed call (errno), 0 when none failed.
    int LastError() const { return error_; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    // Moves by the low 32 bits of the offset from the origin (STREAM_SEEK_SET, _CUR, _END).
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }
    // The file's size (low 32 bits); E_FAIL when it cannot be had.
    HRESULT GetSize(std::uint32_t* size);
    // Closes the file; false when the close failed (the data may not all be on disk).
    bool Close();

private:
    int fd_ = -1;
    int error_ = 0;
};
