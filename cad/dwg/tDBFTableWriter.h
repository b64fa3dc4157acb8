#pragma once
// The dBASE III table that carries the attribute values of a shapefile: the 32-byte header, one
// 32-byte descriptor per field, the terminator 0x0D, the records and the end-of-file byte 0x1A,
// every number little-endian. Fields come from the GIS attribute definitions of the export
// ("C" for text, time, menu and file name, "N" for reals with their converter's decimal places,
// "D" for dates), values from each feature's attribute list; texts are written in the OEM code
// page 850. A table can be continued: ReopenForAppend reads the header and descriptors back, and
// the first record's definitions must then match the descriptors in the file.
//
// Every operation answers a status (not set: success; set: failed, with its message) and stops
// at the first failure. After a failed definition, a reopened table whose fields differ, or a
// failed write, every later write fails, so no record is written under a header that does not
// describe it.
#include "cad/shell/tValueUtilities.h"
#include "engine/base/tString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tBufferedFile;
class tClock;
class tGISAttributeDefnList;
class tGISAttributeList;

struct tDBFHeader {
    std::uint32_t records = 0;
    std::uint16_t headerLength = 33;
    std::uint16_t recordLength = 1;
};

class tDBFField {
public:
    enum Type { kNone = 0, kCharacter = 1, kDate = 2, kNumeric = 4 };
    static constexpr int kNameBytes = 11;

    // Blanks become "_"; at most 10 bytes are kept, zero-filled to 11. The name is taken as
    // bytes (it is already in the table's code page).
    void SetName(const std::string& name);
    const std::array<char, kNameBytes>& NameBytes() const { return name_; }
    // The name up to its first zero byte.
    std::string Name() const;
    // "C", "D", "N", or 0 for a field without one of the three types.
    char Letter() const;
    bool operator==(const tDBFField& o) const
    {
        return name_ == o.name_ && type == o.type && length == o.length && decimals == o.decimals;
    }

    std::int32_t type = kNone;
    std::uint8_t length = 0;
    std::uint8_t decimals = 0;

private:
    std::array<char, kNameBytes> name_{};
};

class tDBFTableWriter {
public:
    // OEM code page of the table's texts.
    static constexpr unsigned kCodePage = 850;
    // dBASE's language driver id of that code page, byte 29 of the header.
    static constexpr unsigned char kLanguageDriver = 0x02;

    // Over an open file (not owned); the header's date comes from the clock (the system clock
    // when none is given; not owned).
    explicit tDBFTableWriter(tBufferedFile& file, tClock* clock = nullptr);
    ~tDBFTableWriter();
    tDBFTableWriter(const tDBFTableWriter&) = delete;
    tDBFTableWriter& operator=(const tDBFTableWriter&) = delete;

    // Continues the table in the file: reads its header and descriptors, checks that the file
    // holds the records its header counts, and places the file after the last record. A file
    // that is not such a table fails, and nothing is written to it afterwards.
    tOptionalString ReopenForAppend();
    // One field per definition, in order; writes the descriptors of a fresh table. A continued
    // table's descriptors must equal the fields (names, types, lengths, decimals).
    tOptionalString DefineFields(const tGISAttributeDefnList& definitions);
    tOptionalString WriteFieldDescriptors();
    tOptionalString WriteDescriptor(const tDBFField& field);
    // One record: the deletion flag " ", then each definition's value in exactly its field's
    // length (blanks without a value; longer texts cut, shorter ones padded with blanks).
    tOptionalString WriteRecord(const tGISAttributeDefnList& definitions, const tGISAttributeList& values);
    // The 32-byte header at offset 0, dated today (UTC).
    tOptionalString WriteHeader();
    // 0x1A at the end of the file.
    tOptionalString WriteEndOfFile();

    const tDBFHeader& Header() const { return header_; }
    std::int32_t FieldCount() const { return static_cast<std::int32_t>(fields_.size()); }
    const tDBFField& Field(std::int32_t i) const { return *fields_[static_cast<std::size_t>(i)]; }

private:
    tOptionalString Fail(unsigned textNumber);
    tOptionalString Broken() const;
    bool WriteBytes(const void* data, std::size_t length);

    tBufferedFile& file_;
    tClock* clock_;
    tDBFHeader header_;
    std::vector<std::unique_ptr<tDBFField>> fields_;
    std::int32_t fieldsPending_ = 1;
    std::int32_t descriptorsPending_ = 1;
    // Set after a failure that leaves the table unfit for more writes, with its message.
    std::unique_ptr<tOptionalString> broken_;
    // The descriptors of a continued table.
    std::vector<tDBFField> existing_;
    bool reopened_ = false;
};
