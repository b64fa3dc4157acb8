#pragma once
// The binary record file of the data dictionaries: typed, length-framed records, each closed by a
// back-link word, with the field encodings that occur in them (little-endian integers, doubles,
// fixed-width texts, four-character codes, zero filler) and one reader and one writer per record
// type (51 header, 52 entry, 53 end, 54 attribute definition; 255 is read only).
//
// Framing: int16 type (the writer keeps its low 12 bits), int16 data length + 2, the data, int16
// back-link (0 after the first record written, data length + 8 after every later one).
//
// Texts are UTF-8 in memory and Windows-1252 in the file, as the data engine reads them.
#include "feature-editor/symbols/RunTimeErrors.h"
#include "platform/vcl/SysUtils.h"

#include <cstdint>
#include <string>

struct TSsfHeader {
    std::int16_t Version = 0;
    std::string Code;
    std::string Title;
};

struct TSsfEntry {
    std::string Code, Name, Extra1, Extra2, Description;
    std::uint8_t EntryFlags = 0;
    std::string ParentCode;
    std::uint8_t HasDefinition = 0;
    std::int16_t DefinitionNumber = 0;
};

struct TSsfAttributeDef {
    std::int16_t Number = 0;
    std::uint8_t Flags = 0;
    std::uint8_t Kind = 0;
    // Numeric: Value1 maximum, Value2 minimum, Value3 default; Value the int16 of the other kinds
    // (text length, menu default item, time options, date options); DateValue the date format.
    double Value1 = 0, Value2 = 0, Value3 = 0;
    std::int16_t DecimalPlaces = 0;
    std::int16_t Value = 0;
    std::int16_t DateValue = 0;
};

// A record file open for writing or reading. Writing collects the bytes and puts them in the file
// at Close; reading reads the file where the record is.
struct TSsfRecordFile {
    bool IsOpen = false;
    std::uint8_t Mode = 0;   // 0 writing, 1 reading
    int Handle = -1;
    std::int32_t ReadPos = 0;
    std::int32_t RecordStart = 0;
    std::int16_t DataLength = 0;
    bool FirstRecord = false;
    std::string Buffer;      // writing: the bytes of the file so far

    TSsfRecordFile() = default;
    TSsfRecordFile(const TSsfRecordFile&) = delete;
    TSsfRecordFile& operator=(const TSsfRecordFile&) = delete;
    ~TSsfRecordFile();

    // ---- writing ----
    bool OpenWrite(const std::string& fileName);
    void BeginRecord(std::int16_t recordType);
    void WriteBlock(const void* buffer, std::int16_t count);
    void WriteByte(std::uint8_t value);
    void WriteInt16(std::int16_t value);
    void WriteInt32(std::int32_t value);
    void WriteDouble(double value);
    void WriteZeros(int count);
    void WriteText(const std::string& text, int width);
    void WriteCode(const std::string& code);
    void EndRecord();
    void WriteHeaderRecord(const std::string& title);
    void WriteEntryRecord(const TSsfEntry& entry);
    void WriteEndRecord();
    void WriteAttributeDef(const TSsfAttributeDef& def);

    // ---- reading ----
    bool OpenRead(const std::string& fileName);
    std::int16_t ReadRecordType();
    bool NextRecord();
    void ReadBlock(void* buffer, int count);
    std::uint8_t ReadByte();
    std::int16_t ReadInt16();
    std::int32_t ReadInt32();
    double ReadDouble();
    std::string ReadText(int width);
    std::string ReadCode();
    void Skip(int count);
    TSsfHeader ReadHeaderRecord();
    TSsfEntry ReadEntryRecord();
    TSsfAttributeDef ReadAttributeDef();
    void ReadType255Record();

    // Writing: puts the bytes in the file and closes it (EInOutError when that fails); the file
    // is closed in any case.
    void Close();
};

// The text of a width-N field: spaces stripped, in Windows-1252, cut to N - 1 bytes.
std::string SsfFieldText(const std::string& text, int width);
