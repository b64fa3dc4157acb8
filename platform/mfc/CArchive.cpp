#include "platform/mfc/CArchive.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr WORD kArchiveNullTag = 0x0000;
constexpr WORD kArchiveNewClassTag = 0xFFFF;
constexpr WORD kArchiveClassTag = 0x8000;
constexpr WORD kArchiveBigObjectTag = 0x7FFF;
constexpr DWORD kArchiveBigClassTag = 0x80000000u;
// Longest class name the format reads.
constexpr WORD kArchiveMaxClassName = 63;
// Texts are read in pieces of this size, so that a damaged length fails at the end of the file
// before it can ask for a huge block.
constexpr size_t kArchiveTextPiece = 65536;

void ArchivePutLE(BYTE* out, ULONGLONG v, int n)
{
    for (int i = 0; i < n; ++i) out[i] = static_cast<BYTE>(v >> (8 * i));
}

ULONGLONG ArchiveGetLE(const BYTE* in, int n)
{
    ULONGLONG v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<ULONGLONG>(in[i]) << (8 * i);
    return v;
}

}  // namespace

CArchiveException::CArchiveException(int cause, const char* fileName) : m_cause(cause), m_strFileName(fileName)
{
    static const char* const names[] = {"none",       "generic error", "read only", "end of file",
                                        "write only", "bad index",     "bad class", "bad schema"};
    text_ = "archive error: ";
    text_ += cause >= 0 && cause <= badSchema ? names[cause] : "unknown";
    if (!m_strFileName.IsEmpty()) text_.AppendFormat(": %s", m_strFileName.GetString());
}

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*) : file_(file), mode_(mode)
{
    buffer_.resize(static_cast<size_t>(std::max(bufferSize, 128)));
    loadArray_.emplace_back();   // index 0: the null object
}

CArchive::~CArchive()
{
    if (file_ && IsStoring() && !(mode_ & bNoFlushOnDelete)) {
        try {
            Flush();
        } catch (...) {
        }
    }
}

void CArchive::Raise(int cause) const
{
    throw CArchiveException(cause, file_ ? file_->GetFilePath().GetString() : nullptr);
}

void CArchive::Flush()
{
    if (!file_ || !IsStoring() || end_ == 0) return;
    const size_t n = end_;
    end_ = 0;
    file_->Write(buffer_.data(), static_cast<UINT>(n));
}

void CArchive::Close()
{
    Flush();
    file_ = nullptr;
}

void CArchive::Write(const void* data, UINT count)
{
    if (!IsStoring()) Raise(CArchiveException::readOnly);
    if (!file_) Raise(CArchiveException::genericException);
    const auto* p = static_cast<const BYTE*>(data);
    while (count > 0) {
        if (end_ == buffer_.size()) Flush();
        const size_t n = std::min<size_t>(count, buffer_.size() - end_);
        std::memcpy(buffer_.data() + end_, p, n);
        end_ += n;
        p += n;
        count -= static_cast<UINT>(n);
    }
}

UINT CArchive::Read(void* data, UINT count)
{
    if (!IsLoading()) Raise(CArchiveException::writeOnly);
    if (!file_) Raise(CArchiveException::genericException);
    auto* p = static_cast<BYTE*>(data);
    UINT done = 0;
    while (done < count) {
        if (begin_ == end_) {
            begin_ = 0;
            end_ = file_->Read(buffer_.data(), static_cast<UINT>(buffer_.size()));
            if (end_ == 0) break;
        }
        const size_t n = std::min<size_t>(count - done, end_ - begin_);
        std::memcpy(p + done, buffer_.data() + begin_, n);
        begin_ += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::ReadExact(void* data, UINT count)
{
    if (Read(data, count) != count) Raise(CArchiveException::endOfFile);
}

// ---- Numbers ----------------------------------------------------------------------------------

CArchive& CArchive::operator<<(BYTE v)
{
    Write(&v, 1);
    return *this;
}

CArchive& CArchive::operator<<(WORD v)
{
    BYTE b[2];
    ArchivePutLE(b, v, 2);
    Write(b, 2);
    return *this;
}

CArchive& CArchive::operator<<(DWORD v)
{
    BYTE b[4];
    ArchivePutLE(b, v, 4);
    Write(b, 4);
    return *this;
}

CArchive& CArchive::operator<<(ULONGLONG v)
{
    BYTE b[8];
    ArchivePutLE(b, v, 8);
    Write(b, 8);
    return *this;
}

CArchive& CArchive::operator<<(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return *this << static_cast<ULONGLONG>(bits);
}

CArchive& CArchive::operator>>(BYTE& v)
{
    ReadExact(&v, 1);
    return *this;
}

CArchive& CArchive::operator>>(WORD& v)
{
    BYTE b[2];
    ReadExact(b, 2);
    v = static_cast<WORD>(ArchiveGetLE(b, 2));
    return *this;
}

CArchive& CArchive::operator>>(DWORD& v)
{
    BYTE b[4];
    ReadExact(b, 4);
    v = static_cast<DWORD>(ArchiveGetLE(b, 4));
    return *this;
}

CArchive& CArchive::operator>>(int& v)
{
    DWORD d;
    *this >> d;
    v = static_cast<int>(d);
    return *this;
}

CArchive& CArchive::operator>>(ULONGLONG& v)
{
    BYTE b[8];
    ReadExact(b, 8);
    v = ArchiveGetLE(b, 8);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    ULONGLONG bits;
    *this >> bits;
    std::memcpy(&v, &bits, 8);
    return *this;
}

// ---- Counts and texts -------------------------------------------------------------------------

void CArchive::WriteCount(ULONGLONG count)
{
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (count < 0xFFFFFFFFu) {
        *this << static_cast<DWORD>(count);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFFu) << count;
}

ULONGLONG CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD d;
    *this >> d;
    if (d != 0xFFFFFFFFu) return d;
    ULONGLONG q;
    *this >> q;
    return q;
}

void CArchive::WriteStringLength(ULONGLONG length)
{
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
        return;
    }
    *this << static_cast<BYTE>(0xFF);
    if (length < 0xFFFE) {
        *this << static_cast<WORD>(length);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (length < 0xFFFFFFFFu) {
        *this << static_cast<DWORD>(length);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFFu) << length;
}

ULONGLONG CArchive::ReadStringLength(bool* wide)
{
    if (wide) *wide = false;
    BYTE b;
    *this >> b;
    if (b < 0xFF) return b;
    WORD w;
    *this >> w;
    if (w == 0xFFFE) {
        if (wide) *wide = true;
        *this >> b;
        if (b < 0xFF) return b;
        *this >> w;
    }
    if (w < 0xFFFF) return w;
    DWORD d;
    *this >> d;
    if (d < 0xFFFFFFFFu) return d;
    ULONGLONG q;
    *this >> q;
    return q;
}

CArchive& CArchive::operator<<(const CString& v)
{
    const std::string bytes = win::Utf8ToAnsiFile(v.str());
    WriteStringLength(bytes.size());
    Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return *this;
}

CArchive& CArchive::operator>>(CString& v)
{
    bool wide = false;
    ULONGLONG length = ReadStringLength(&wide);
    if (wide) {
        if (length > (~0ull >> 2)) Raise(CArchiveException::endOfFile);
        length *= 2;
    }
    std::string bytes;
    while (bytes.size() < length) {
        const size_t n = static_cast<size_t>(std::min<ULONGLONG>(length - bytes.size(), kArchiveTextPiece));
        const size_t at = bytes.size();
        bytes.resize(at + n);
        ReadExact(bytes.data() + at, static_cast<UINT>(n));
    }
    if (wide) {
        std::u16string units(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<BYTE>(bytes[2 * i]) |
                                             (static_cast<BYTE>(bytes[2 * i + 1]) << 8));
        v = CString(win::utf16ToUtf8(units));
    } else {
        v = CString(win::AnsiFileToUtf8(bytes));
    }
    return *this;
}

// ---- Classes and objects ----------------------------------------------------------------------

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    if (!cls || cls->m_wSchema == 0xFFFF || !cls->m_lpszClassName) Raise(CArchiveException::badClass);
    const auto known = storeMap_.find(cls);
    if (known != storeMap_.end()) {
        if (known->second < kArchiveBigObjectTag)
            *this << static_cast<WORD>(kArchiveClassTag | known->second);
        else
            *this << kArchiveBigObjectTag << static_cast<DWORD>(kArchiveBigClassTag | known->second);
        return;
    }
    const size_t nameLength = std::strlen(cls->m_lpszClassName);
    if (nameLength > kArchiveMaxClassName) Raise(CArchiveException::badClass);
    *this << kArchiveNewClassTag << static_cast<WORD>(cls->m_wSchema) << static_cast<WORD>(nameLength);
    Write(cls->m_lpszClassName, static_cast<UINT>(nameLength));
    storeMap_[cls] = mapCount_++;
}

void CArchive::WriteObject(const CObject* object)
{
    if (!object) {
        *this << kArchiveNullTag;
        return;
    }
    const auto known = storeMap_.find(object);
    if (known != storeMap_.end()) {
        if (known->second < kArchiveBigObjectTag)
            *this << static_cast<WORD>(known->second);
        else
            *this << kArchiveBigObjectTag << static_cast<DWORD>(known->second);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    storeMap_[object] = mapCount_++;
    const_cast<CObject*>(object)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema, DWORD* objectTag)
{
    if (!IsLoading()) Raise(CArchiveException::writeOnly);
    WORD tag;
    *this >> tag;
    DWORD obTag;
    if (tag == kArchiveBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<DWORD>(tag & kArchiveClassTag) << 16) | (tag & ~kArchiveClassTag);

    if (!(obTag & kArchiveBigClassTag)) {
        if (!objectTag) Raise(CArchiveException::badIndex);
        *objectTag = obTag;
        return nullptr;
    }

    CRuntimeClass* cls = nullptr;
    UINT classSchema = 0;
    if (tag == kArchiveNewClassTag) {
        WORD storedSchema, nameLength;
        *this >> storedSchema >> nameLength;
        if (nameLength > kArchiveMaxClassName) Raise(CArchiveException::badClass);
        char name[kArchiveMaxClassName + 1] = {};
        ReadExact(name, nameLength);
        cls = CRuntimeClass::FromName(name);
        if (!cls || !cls->m_pfnCreateObject || cls->m_wSchema == 0xFFFF) Raise(CArchiveException::badClass);
        if (cls->m_wSchema != storedSchema) Raise(CArchiveException::badSchema);
        classSchema = storedSchema;
        LoadEntry entry;
        entry.cls = cls;
        loadArray_.push_back(entry);
        ++mapCount_;
    } else {
        const DWORD index = obTag & ~kArchiveBigClassTag;
        if (index == 0 || index >= loadArray_.size() || !loadArray_[index].cls) Raise(CArchiveException::badIndex);
        cls = loadArray_[index].cls;
        classSchema = cls->m_wSchema;
    }
    if (requested && !cls->IsDerivedFrom(requested)) Raise(CArchiveException::badClass);
    if (schema) *schema = classSchema;
    return cls;
}

CObject* CArchive::ReadObjectImpl(const CRuntimeClass* requested, bool newOnly)
{
    UINT schema = 0;
    DWORD obTag = 0;
    CRuntimeClass* cls = ReadClass(requested, &schema, &obTag);
    if (!cls) {
        if (obTag >= loadArray_.size() || loadArray_[obTag].cls) Raise(CArchiveException::badIndex);
        CObject* earlier = loadArray_[obTag].object;
        if (!earlier) return nullptr;
        if (newOnly) Raise(CArchiveException::badIndex);
        if (requested && !earlier->IsKindOf(requested)) Raise(CArchiveException::badClass);
        return earlier;
    }
    CObject* object = cls->CreateObject();
    if (!object) Raise(CArchiveException::badClass);
    const size_t index = loadArray_.size();
    LoadEntry entry;
    entry.object = object;
    loadArray_.push_back(entry);
    ++mapCount_;
    const UINT saved = objectSchema_;
    objectSchema_ = schema;
    try {
        object->Serialize(*this);
    } catch (...) {
        loadArray_[index].object = nullptr;
        delete object;
        objectSchema_ = saved;
        throw;
    }
    objectSchema_ = saved;
    return object;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) { return ReadObjectImpl(requested, false); }

CObject* CArchive::ReadNewObject(const CRuntimeClass* requested) { return ReadObjectImpl(requested, true); }
