#pragma once
// Readers of SSF-framed record files. tSSFRecordReader walks the framed records of a file,
// creates a record object for each type code, lets it read its data block and hands it to a
// handler; tDDFRecordReader turns the data dictionary records into a CDataDictionary, computes
// the checksum of its content and can answer the dictionary's name alone.
//
// Framing of a record (little-endian): the type word (bit 15 a flag, bits 0 to 11 the type
// code), the length word (data length + 2), the data block, and the trailer word (data length +
// 8; not checked on the first record).
#include "engine/base/tString.h"
#include "engine/dictionary/tSSFRecord.h"

#include <array>
#include <cstdint>
#include <memory>

class CDataDictionary;
class CFile;

// CRC-16/ARC (reflected polynomial 0xA001, initial value 0, no final inversion) of a block,
// continuing from crc.
std::uint16_t DDFChecksum(std::uint16_t crc, const BYTE* data, size_t count);

class tSSFRecordReader {
public:
    // Opens the file read-only when a path is given (a file that cannot be opened leaves the
    // reader with a closed file). The reader makes its file object itself and always closes and
    // releases it; ownFile is kept for callers of the original interface.
    tSSFRecordReader(const char* path, bool ownFile);
    virtual ~tSSFRecordReader();
    tSSFRecordReader(const tSSFRecordReader&) = delete;
    tSSFRecordReader& operator=(const tSSFRecordReader&) = delete;

    // Reads the records; 0 on success or an error code (kSSF... codes).
    virtual std::uint32_t ReadFile();

    int RecordCount() const { return recordCount_; }
    std::uint32_t ErrorCode() const { return errorCode_; }
    void SetValidate(bool on) { validate_ = on; }

protected:
    // 0 to go on; a handler answer of 1 stops without error, 2 stops with kSSFNotADictionary.
    virtual int OnBegin() { return 0; }
    virtual int OnEnd() { return 0; }
    virtual int OnRecord(tSSFRecord& record, bool flag) = 0;
    // A new record object for the type code; codes without a class give a tUnknownSSFRecord.
    virtual std::unique_ptr<tSSFRecord> CreateRecord(std::uint16_t typeCode);
    // Lets the record read a data block below 257 bytes; longer blocks are refused
    // (kSSFRecordTooLong) and left unread.
    virtual std::uint32_t ReadRecord(tSSFRecord& record, std::uint32_t dataLength);
    // Whether a record is passed over unread: flagged records after the first.
    virtual bool SkipRecord(std::uint16_t typeCode, bool flag);

    std::unique_ptr<CFile> file_;
    int recordCount_ = 0;

private:
    std::uint32_t ReadRecords();
    // Reads count bytes into the scratch buffer (count at most its size); whether all came.
    bool Skip(std::uint32_t count);

    std::array<BYTE, 356> scratch_{};
    std::uint32_t errorCode_ = 0;
    WORD trailer_ = 0;
    bool validate_ = false;
};

// The reader of the data dictionary file family is known by this name too.
using tDDFFileReader = tSSFRecordReader;

class tDDFRecordReader : public tSSFRecordReader {
public:
    // dictionary may be none when only GetName is used; *checksum is cleared to 0 here and
    // receives the CRC of the content. headerCheck refuses files that are not dictionaries.
    tDDFRecordReader(const char* path, CDataDictionary* dictionary, int* checksum, int headerCheck);
    ~tDDFRecordReader() override;

    // The dictionary name recorded in the file ("" when there is none); reads the first record.
    tString GetName();

protected:
    int OnRecord(tSSFRecord& record, bool flag) override;
    bool SkipRecord(std::uint16_t typeCode, bool flag) override;

private:
    void AddToChecksum(const BYTE* data, size_t count);

    bool nameOnly_ = false;
    tString name_;
    CDataDictionary* dictionary_;
    int headerCheck_;
    std::array<BYTE, 94> pendingFeature_{};
    bool featurePending_ = false;
    int* checksum_;
};
