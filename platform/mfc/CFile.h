#pragma once
// CFile: a binary file on a POSIX descriptor, with the platform's open modes, and CFileException,
// which the operations raise when the system refuses them.
#include "platform/mfc/CString.h"
#include "platform/win/wintypes.h"

#include <exception>

class CFileException : public std::exception {
public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };
    explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr);
    const char* what() const noexcept override { return text_.GetString(); }
    // The cause of a system error number.
    static int OsErrorToException(LONG osError);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;

private:
    CString text_;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile() = default;
    // Opens the file; raises CFileException when it cannot.
    CFile(const char* fileName, UINT openFlags);
    // Closes an open file; errors are not reported here.
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens a file (a file already open is closed first). modeCreate makes the file or empties it
    // (not with modeNoTruncate). FALSE when it cannot be opened, with the cause in *error.
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    // Reads up to count bytes; fewer at the end of the file. Raises CFileException on an I/O error.
    virtual UINT Read(void* buffer, UINT count);
    // Writes all count bytes or raises CFileException (diskFull, hardIO, ...).
    virtual void Write(const void* buffer, UINT count);
    // Moves the position; it may lie beyond the end. A position before the start raises badSeek.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush();
    // Closes the file; raises CFileException when the system reports an error on closing.
    virtual void Close();
    // Closes the file without reporting anything.
    virtual void Abort();

    CString GetFilePath() const { return path_; }
    bool IsOpen() const { return m_hFile != hFileNull; }

    int m_hFile = hFileNull;

private:
    [[noreturn]] void Raise(int osError) const;
    CString path_;
};
