#pragma once
// Records of the SSF record family: the base, the record over one fixed-size data image, the
// record of a type code without a class, the kind names, and the data dictionary, feature and
// file header kinds. Data blocks are packed little-endian images, read and written byte for byte;
// the accessors below decode them explicitly.
#include "platform/mfc/CString.h"
#include "platform/win/wintypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFile;

// Result codes of the record reader and the records.
inline constexpr std::uint32_t kSSFNotADictionary = 0x81060001u;
inline constexpr std::uint32_t kSSFWriteFailed = 0x81060004u;
inline constexpr std::uint32_t kSSFReadFailed = 0x81060005u;
inline constexpr std::uint32_t kSSFFormatError = 0x81060006u;
inline constexpr std::uint32_t kSSFUnknownFirstRecord = 0x81060191u;
inline constexpr std::uint32_t kSSFSatelliteListTooLong = 0x81060194u;
inline constexpr std::uint32_t kSSFRecordTooLong = 0x81060195u;

inline constexpr std::uint16_t kSSFUnknownType = 4095;
// FILETIME values (100 ns since 1601) of 1970-01-01 and of the GPS epoch 1980-01-06.
inline constexpr std::int64_t kSSFEpoch1970 = 116444736000000000LL;
inline constexpr std::int64_t kSSFEpochGPS = 119604384000000000LL;
inline constexpr std::int64_t kSSFWeek = 6048000000000LL;

// The name of a type code; "<unknown!>" for codes without one.
const char* GetKindName(unsigned typeCode);

// Little-endian field access on a data image.
namespace ssf {
BYTE U8(const BYTE* d, size_t o);
WORD U16(const BYTE* d, size_t o);
short I16(const BYTE* d, size_t o);
DWORD U32(const BYTE* d, size_t o);
int I32(const BYTE* d, size_t o);
float F32(const BYTE* d, size_t o);
double F64(const BYTE* d, size_t o);
void SetU16(BYTE* d, size_t o, WORD v);
void SetU32(BYTE* d, size_t o, DWORD v);
void SetF32(BYTE* d, size_t o, float v);
void SetF64(BYTE* d, size_t o, double v);
// Characters from the offset to the first zero byte (or the end of the image).
size_t TextLength(const BYTE* d, size_t size, size_t o);
// The text at the offset, ending at its first zero byte, at most max characters (Windows-1252
// bytes to UTF-8).
CString Text(const BYTE* d, size_t size, size_t o, size_t max);
// Writes a text into a field of the given width (Windows-1252), zero-filled after it.
void SetText(BYTE* d, size_t o, size_t width, const CString& text);
bool Finite(double v);

// One condition of a validity rule: the field at the offset, of a type ('b' uint8, 'c' int8,
// 'w' uint16, 'h' int16, 'u' uint32, 'i' int32, 'f' float32, 'd' float64), lies in [lo, hi];
// reals must also be finite.
struct FieldRule {
    std::uint16_t offset;
    char type;
    double lo;
    double hi;
};
bool CheckRules(const BYTE* d, const FieldRule* rules, size_t count);
template <size_t N>
bool CheckRules(const BYTE* d, const FieldRule (&rules)[N])
{
    return CheckRules(d, rules, N);
}
// Whether none of the four code bytes at the offset is zero.
bool CodeValid(const BYTE* d, size_t o);
}  // namespace ssf

class tSSFRecord {
public:
    virtual ~tSSFRecord() = default;
    virtual std::uint32_t GetLength() const = 0;
    // Reads the data block; 0 or an error code.
    virtual std::uint32_t Read(CFile& file, std::uint32_t length) = 0;
    virtual std::uint32_t Write(CFile& file) = 0;
    virtual std::uint16_t GetType() const = 0;
    virtual tSSFRecord* Clone() const = 0;
    virtual bool IsValid() const { return Validate(); }
    virtual bool Validate() const { return true; }
    virtual const BYTE* GetData() const = 0;
    virtual BYTE* GetData() = 0;
    // The file is open and its position not beyond its length.
    static bool StreamOK(const CFile& file);
    static std::uint32_t ReadStatus(const CFile& file) { return StreamOK(file) ? 0 : kSSFReadFailed; }
    static std::uint32_t WriteStatus(const CFile& file) { return StreamOK(file) ? 0 : kSSFWriteFailed; }

protected:
    tSSFRecord() = default;
    tSSFRecord(const tSSFRecord&) = default;
    tSSFRecord& operator=(const tSSFRecord&) = default;
};

// File access shared by the records.
std::uint32_t SSFReadBytes(CFile& file, void* data, std::uint32_t count);
void SSFWriteBytes(CFile& file, const void* data, std::uint32_t count);

// A record over one fixed-size image; Read reads exactly the image size whatever the header says.
template <class Derived, std::uint16_t Code, size_t Size>
class tSSFFixedRecord : public tSSFRecord {
public:
    static constexpr std::uint16_t kCode = Code;
    static constexpr size_t kSize = Size;

    std::uint32_t GetLength() const override { return static_cast<std::uint32_t>(Size); }
    std::uint32_t Read(CFile& file, std::uint32_t) override
    {
        SSFReadBytes(file, image.data(), static_cast<std::uint32_t>(Size));
        return ReadStatus(file);
    }
    std::uint32_t Write(CFile& file) override
    {
        SSFWriteBytes(file, image.data(), static_cast<std::uint32_t>(Size));
        return WriteStatus(file);
    }
    std::uint16_t GetType() const override { return Code; }
    tSSFRecord* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
    const BYTE* GetData() const override { return image.data(); }
    BYTE* GetData() override { return image.data(); }

    std::array<BYTE, Size> image{};
};

// A record of a type code without a class: its bytes are kept as read.
class tUnknownSSFRecord final : public tSSFRecord {
public:
    explicit tUnknownSSFRecord(std::uint16_t code = 0) : code_(code) {}
    std::uint32_t GetLength() const override { return static_cast<std::uint32_t>(bytes_.size()); }
    std::uint32_t Read(CFile& file, std::uint32_t length) override;
    std::uint32_t Write(CFile& file) override;
    std::uint16_t GetType() const override { return kSSFUnknownType; }
    tSSFRecord* Clone() const override { return new tUnknownSSFRecord(*this); }
    const BYTE* GetData() const override { return bytes_.data(); }
    BYTE* GetData() override { return bytes_.data(); }
    std::uint16_t Code() const { return code_; }

private:
    std::uint16_t code_;
    std::vector<BYTE> bytes_;
};

// ---- Data dictionary kinds ---------------------------------------------------------------------

class tBeginDDRecord final : public tSSFFixedRecord<tBeginDDRecord, 51, 78> {
public:
    tBeginDDRecord() { ssf::SetU16(image.data(), 0, 4); }
    bool Validate() const override;
    CString GetName() const { return ssf::Text(image.data(), kSize, 2, 22); }
    CString GetSecondText() const { return ssf::Text(image.data(), kSize, 28, 42); }
    int GetNumber() const { return ssf::I32(image.data(), 70); }
    // The time stamp as a FILETIME value, and back (truncated to whole seconds).
    std::int64_t GetTime() const;
    void SetTime(std::int64_t fileTime);

private:
    std::int64_t epoch1970_ = kSSFEpoch1970;
};

class tDDDataRecord final : public tSSFFixedRecord<tDDDataRecord, 52, 94> {
public:
    // A tag whose first byte is zero after reading becomes four spaces.
    std::uint32_t Read(CFile& file, std::uint32_t length) override;
    bool Validate() const override;
    CString GetCode() const;
    void SetCode(const CString& code);
    CString GetName() const { return ssf::Text(image.data(), kSize, 4, 21); }
    CString GetFirstShortText() const { return ssf::Text(image.data(), kSize, 26, 7); }
    CString GetSecondShortText() const { return ssf::Text(image.data(), kSize, 34, 7); }
    CString GetLongText() const { return ssf::Text(image.data(), kSize, 42, 41); }
    BYTE Flags() const { return image[84]; }
};

class tEndDDRecord final : public tSSFFixedRecord<tEndDDRecord, 53, 2> {};
class tEndFeatureRecord final : public tSSFFixedRecord<tEndFeatureRecord, 49, 2> {};

class tDDFormatRecord final : public tSSFFixedRecord<tDDFormatRecord, 54, 36> {
public:
    bool Validate() const override;
    BYTE FormatFlags() const { return image[2]; }
    BYTE FormatKind() const { return image[3]; }
    void SetFirstReal(double v) { ssf::SetF64(image.data(), 6, v); }
    void SetSecondReal(double v) { ssf::SetF64(image.data(), 14, v); }
    void SetWordAt8(WORD v) { ssf::SetU16(image.data(), 8, v); }
    // Bits 0x0001 and 0x0004 of the word at offset 6, each set or cleared.
    void SetWordAt6Bit1(bool on) { SetWordAt6Bit(0x0001, on); }
    void SetWordAt6Bit4(bool on) { SetWordAt6Bit(0x0004, on); }

private:
    void SetWordAt6Bit(WORD mask, bool on)
    {
        const WORD w = ssf::U16(image.data(), 6);
        ssf::SetU16(image.data(), 6, static_cast<WORD>(on ? (w | mask) : (w & ~mask)));
    }
};

class tBeginFeatureRecord final : public tSSFFixedRecord<tBeginFeatureRecord, 48, 12> {
public:
    tBeginFeatureRecord() { ssf::SetU16(image.data(), 0, 4); }
    bool Validate() const override;
};

class tAttributeRecord final : public tSSFFixedRecord<tAttributeRecord, 50, 10> {
public:
    bool Validate() const override;
    CString GetCode() const;
    void SetCode(const CString& code);
    double GetValue() const { return ssf::F32(image.data(), 4); }
    void SetValue(double v) { ssf::SetF32(image.data(), 4, static_cast<float>(v)); }
};

class tFeatureDefaultsRecord final : public tSSFFixedRecord<tFeatureDefaultsRecord, 248, 92> {
public:
    bool Validate() const override;
};

class tNumericDataRecord final : public tSSFFixedRecord<tNumericDataRecord, 251, 18> {
public:
    tNumericDataRecord() = default;
    tNumericDataRecord(const CString& code, double value, BYTE byte9, int value10, int value14);
    bool Validate() const override;
    CString GetCode() const;
    void SetCode(const CString& code);
    double GetValue() const { return ssf::F32(image.data(), 4); }
    void SetValue(double v) { ssf::SetF32(image.data(), 4, static_cast<float>(v)); }
};

class tNumericSensorRecord final : public tSSFFixedRecord<tNumericSensorRecord, 252, 36> {
public:
    bool Validate() const override;
};

class tSSFHeaderRecord final : public tSSFFixedRecord<tSSFHeaderRecord, 255, 168> {
public:
    bool Validate() const override;
    std::int64_t GetStartTime() const;
    std::int64_t GetEndTime() const;
    void SetStartTime(std::int64_t fileTime);
    // Raised to the start time when it would lie before it.
    void SetEndTime(std::int64_t fileTime);
    void SetSecondsOfWeek(double v) { ssf::SetF64(image.data(), 98, v); }
    // The value at 134 with its low 16 bits at 94; -1 changes only 134.
    void SetValue134(int v);

private:
    std::int64_t epoch1970_ = kSSFEpoch1970;
    std::int64_t epochGPS_ = kSSFEpochGPS;
};

// ---- Variable-length kinds ------------------------------------------------------------------------

// Code, value, text length and text with its zero byte.
class tStringDataRecord final : public tSSFRecord {
public:
    tStringDataRecord();
    tStringDataRecord(const CString& code, double value, const CString& text);
    std::uint32_t GetLength() const override { return static_cast<std::uint32_t>(text_.size() + 11); }
    std::uint32_t Read(CFile& file, std::uint32_t length) override;
    std::uint32_t Write(CFile& file) override;
    std::uint16_t GetType() const override { return 249; }
    tSSFRecord* Clone() const override { return new tStringDataRecord(*this); }
    bool Validate() const override;
    const BYTE* GetData() const override { return head_.data(); }
    BYTE* GetData() override { return head_.data(); }
    void SetText(const std::string& bytes);
    const std::string& TextBytes() const { return text_; }
    WORD LengthField() const { return ssf::U16(head_.data(), 8); }
    CString GetCode() const;
    void SetCode(const CString& code);
    double GetValue() const { return ssf::F32(head_.data(), 4); }
    void SetValue(double v) { ssf::SetF32(head_.data(), 4, static_cast<float>(v)); }

private:
    std::array<BYTE, 10> head_{};
    std::string text_;
};

// The whole block is text.
class tTextDataRecord final : public tSSFRecord {
public:
    std::uint32_t GetLength() const override { return static_cast<std::uint32_t>(text_.size() + 1); }
    std::uint32_t Read(CFile& file, std::uint32_t length) override;
    std::uint32_t Write(CFile& file) override;
    std::uint16_t GetType() const override { return 250; }
    tSSFRecord* Clone() const override { return new tTextDataRecord(*this); }
    const BYTE* GetData() const override { return reinterpret_cast<const BYTE*>(text_.c_str()); }
    BYTE* GetData() override { return reinterpret_cast<BYTE*>(text_.data()); }
    virtual void SetText(const std::string& bytes);
    const std::string& TextBytes() const { return text_; }

private:
    std::string text_;
};

// Value, text length, a 16-bit value and the text with its zero byte.
class tUninterpretedSensorRecord final : public tSSFRecord {
public:
    tUninterpretedSensorRecord() = default;
    tUninterpretedSensorRecord(double value, WORD value6, const CString& text);
    std::uint32_t GetLength() const override { return static_cast<std::uint32_t>(text_.size() + 9); }
    std::uint32_t Read(CFile& file, std::uint32_t length) override;
    std::uint32_t Write(CFile& file) override;
    std::uint16_t GetType() const override { return 253; }
    tSSFRecord* Clone() const override { return new tUninterpretedSensorRecord(*this); }
    bool Validate() const override;
    const BYTE* GetData() const override { return head_.data(); }
    BYTE* GetData() override { return head_.data(); }
    const std::string& TextBytes() const { return text_; }

private:
    std::array<BYTE, 8> head_{};
    std::string text_;
};
