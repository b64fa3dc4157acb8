#pragma once
// CArchive: the platform's persistent object format over a CFile, byte for byte.
//
// Numbers are little-endian. Texts are Windows-1252 bytes in the file (UTF-8 in memory) behind a
// length prefix: one byte below 0xFF; else 0xFF and a WORD below 0xFFFF; else 0xFF, 0xFFFF and a
// DWORD below 0xFFFFFFFF; else 0xFF, 0xFFFF, 0xFFFFFFFF and a 64-bit length. A prefix that
// starts with 0xFF 0xFFFE marks a UTF-16 text (read, never written). Counts are a WORD below
// 0xFFFF, else 0xFFFF and a DWORD (and 0xFFFFFFFF and a 64-bit count beyond).
//
// Objects: 0x0000 is the null object. A class met for the first time is written as 0xFFFF, its
// schema (WORD), the length of its name (WORD) and the name; later objects of that class as
// 0x8000 | the class's index. An object written again is its index (below 0x7FFF), or 0x7FFF
// and a DWORD (a class index above 0x7FFE then also takes the DWORD form, with 0x80000000
// set). Classes and objects share one index sequence that starts at 1, in the order they appear.
//
// Reading damaged input raises CArchiveException (or CFileException from the file).
#include "platform/mfc/CFile.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/win/wintypes.h"

#include <cstdint>
#include <exception>
#include <unordered_map>
#include <vector>

class CArchiveException : public std::exception {
public:
    enum Cause {
        none = 0,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };
    explicit CArchiveException(int cause = none, const char* fileName = nullptr);
    const char* what() const noexcept override { return text_.GetString(); }

    int m_cause;
    CString m_strFileName;

private:
    CString text_;
};

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    // A storing archive that was not closed writes what it holds (errors are not reported here).
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (mode_ & load) != 0; }
    bool IsStoring() const { return !IsLoading(); }
    CFile* GetFile() const { return file_; }
    // The schema of the object being read (set by ReadObject while it reads the object).
    UINT GetObjectSchema() const { return objectSchema_; }
    void SetObjectSchema(UINT schema) { objectSchema_ = schema; }

    // Writes what is buffered to the file (storing); loading: nothing.
    void Flush();
    // Flushes and detaches from the file (the file stays open).
    void Close();

    // Raw bytes: Read answers the number read (fewer at the end of the file).
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    CArchive& operator<<(BYTE v);
    CArchive& operator<<(char v) { return *this << static_cast<BYTE>(v); }
    CArchive& operator<<(signed char v) { return *this << static_cast<BYTE>(v); }
    CArchive& operator<<(WORD v);
    CArchive& operator<<(short v) { return *this << static_cast<WORD>(v); }
    CArchive& operator<<(DWORD v);
    CArchive& operator<<(int v) { return *this << static_cast<DWORD>(v); }
    CArchive& operator<<(ULONGLONG v);
    CArchive& operator<<(LONGLONG v) { return *this << static_cast<ULONGLONG>(v); }
    // No float: its four bytes would silently widen to a double's eight.
    CArchive& operator<<(float v) = delete;
    CArchive& operator<<(double v);
    CArchive& operator<<(const CString& v);
    CArchive& operator<<(const CObject* v)
    {
        WriteObject(v);
        return *this;
    }

    CArchive& operator>>(BYTE& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(DWORD& v);
    CArchive& operator>>(int& v);
    CArchive& operator>>(ULONGLONG& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(CString& v);
    CArchive& operator>>(CObject*& v)
    {
        v = ReadObject(nullptr);
        return *this;
    }

    void WriteCount(ULONGLONG count);
    ULONGLONG ReadCount();

    // Writes an object with its class (the object's Serialize writes its fields). A class whose
    // schema is 0xFFFF cannot be written: badClass.
    void WriteObject(const CObject* object);
    // Reads an object: a new one of the class named in the archive (which must derive from the
    // requested class when one is given), or one read earlier. badClass for an unknown class or a
    // class that cannot be created, badSchema for another schema, badIndex for a tag that names
    // nothing read. A new object whose reading fails is deleted.
    CObject* ReadObject(const CRuntimeClass* requested);
    // As ReadObject, but the object must be new (or null): a reference to one read earlier raises
    // badIndex. For owners that delete what they read, so that damaged input cannot give one
    // object two owners.
    CObject* ReadNewObject(const CRuntimeClass* requested);

    void WriteClass(const CRuntimeClass* cls);
    // Reads a class tag. For an object tag: null, with the tag in *objectTag (badIndex when no
    // such place is given).
    CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr,
                             DWORD* objectTag = nullptr);

    // The string length prefix alone (for writers of their own text forms).
    void WriteStringLength(ULONGLONG length);
    // The length; *wide is set when the prefix marked a UTF-16 text.
    ULONGLONG ReadStringLength(bool* wide = nullptr);

private:
    void FillBuffer(UINT needed);
    void ReadExact(void* buffer, UINT count);
    [[noreturn]] void Raise(int cause) const;
    CObject* ReadObjectImpl(const CRuntimeClass* requested, bool newOnly);

    struct LoadEntry {
        CRuntimeClass* cls = nullptr;   // a class entry
        CObject* object = nullptr;      // an object entry
    };

    CFile* file_;
    UINT mode_;
    std::vector<BYTE> buffer_;
    size_t begin_ = 0;   // loading: the next unread byte; storing: unused
    size_t end_ = 0;     // loading: the end of the bytes read; storing: the bytes held
    UINT objectSchema_ = 0xFFFFFFFFu;
    DWORD mapCount_ = 1;
    std::unordered_map<const void*, DWORD> storeMap_;
    std::vector<LoadEntry> loadArray_;
};
