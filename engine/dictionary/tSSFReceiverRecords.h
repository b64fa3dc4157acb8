#pragma once
// The receiver data kinds of the SSF record family: times and spans, positions, velocities and
// clocks, satellite lists, receiver version and configuration, carrier phase, navigation message
// contents and differential corrections. The data dictionary reader reads, validates and drops
// them; their layouts fix how many bytes each consumes and which blocks are invalid.
#include "engine/dictionary/tSSFRecord.h"

#define SSF_RECEIVER_KIND(Class, Code, Size)                                \
    class Class final : public tSSFFixedRecord<Class, Code, Size> {        \
    public:                                                                \
        bool Validate() const override;                                    \
    };

SSF_RECEIVER_KIND(tStatTagRecord, 2, 36)
SSF_RECEIVER_KIND(tLLAPosHAERecord, 17, 16)
SSF_RECEIVER_KIND(tLLAPosRecord, 18, 22)
SSF_RECEIVER_KIND(tECEFPosRecord, 20, 22)
SSF_RECEIVER_KIND(tLLADblPosRecord, 23, 34)
SSF_RECEIVER_KIND(tECEFDblPosRecord, 25, 34)
SSF_RECEIVER_KIND(tLLAPosDeltaRecord, 26, 16)
SSF_RECEIVER_KIND(tENUVelRecord, 27, 12)
SSF_RECEIVER_KIND(tClockDataRecord, 28, 8)
SSF_RECEIVER_KIND(tSSFKind30Record, 30, 18)
SSF_RECEIVER_KIND(tDOPDataRecord, 43, 24)
SSF_RECEIVER_KIND(tSSFKind55Record, 55, 46)
SSF_RECEIVER_KIND(tSSFKind56Record, 56, 4)
SSF_RECEIVER_KIND(tRcvrVersionRecord, 66, 10)
SSF_RECEIVER_KIND(tCPhaseHdrRecord, 70, 18)
SSF_RECEIVER_KIND(tCPhaseDataRecord, 71, 30)
SSF_RECEIVER_KIND(tL2CPhaseDataRecord, 72, 22)
SSF_RECEIVER_KIND(tAlmDataRecord, 73, 42)
SSF_RECEIVER_KIND(tMsmtDataRecord, 74, 26)
SSF_RECEIVER_KIND(tEphDataRecord, 75, 130)
SSF_RECEIVER_KIND(tIonoDataRecord, 76, 32)
SSF_RECEIVER_KIND(tNavDataRecord, 78, 168)
SSF_RECEIVER_KIND(tRTCMHeaderRecord, 80, 10)
SSF_RECEIVER_KIND(tRTCMType1Record, 81, 20)
SSF_RECEIVER_KIND(tRTCMType2Record, 82, 20)

#undef SSF_RECEIVER_KIND

class tLongStatTagRecord final : public tSSFFixedRecord<tLongStatTagRecord, 3, 38> {
public:
    bool Validate() const override;
    void SetTimes(double start, double end, double time, double duration);
};

class tTimeTagRecord final : public tSSFFixedRecord<tTimeTagRecord, 16, 10> {
public:
    bool Validate() const override;
    // (week * 604800 + seconds of week) in FILETIME units after the GPS epoch.
    std::int64_t GetTime() const;
    void SetTime(std::int64_t fileTime);

private:
    std::int64_t epochGPS_ = kSSFEpochGPS;
};

class tLLARefPosRecord final : public tSSFFixedRecord<tLLARefPosRecord, 21, 34> {
public:
    tLLARefPosRecord() = default;
    tLLARefPosRecord(double latitude, double longitude, double height, double secondsOfWeek, bool flag);
    bool Validate() const override;
};

class tLLAPosDeltaFRecord final : public tSSFFixedRecord<tLLAPosDeltaFRecord, 29, 18> {
public:
    tLLAPosDeltaFRecord() = default;
    // Three differences, the fourth value (narrowed to float32) and the 16-bit value at 16.
    tLLAPosDeltaFRecord(float latitude, float longitude, float height, double fourth, short last);
    bool Validate() const override;
};

class tSSFKind22Record final : public tSSFFixedRecord<tSSFKind22Record, 22, 46> {
public:
    tSSFKind22Record() = default;
    // The real at 0, then nine reals (narrowed to float32) and three 16-bit values.
    tSSFKind22Record(double first, const double (&reals)[9], const short (&words)[3]);
    // Back into the block of nine reals and three 16-bit values.
    void ToBlock(double (&reals)[9], short (&words)[3]) const;
    bool Validate() const override;
};

class tSSFKind57Record final : public tSSFFixedRecord<tSSFKind57Record, 57, 24> {
public:
    bool Validate() const override;
    tLLAPosDeltaFRecord Embedded() const;
    // The embedded block from the fields of its kind.
    void SetEmbedded(float latitude, float longitude, float height, double fourth, short last);
};

// A list of satellite numbers (16-bit), at most twelve; longer blocks are refused.
class tPRNDataRecord final : public tSSFRecord {
public:
    std::uint32_t GetLength() const override { return count_ * 2u; }
    std::uint32_t Read(CFile& file, std::uint32_t length) override;
    std::uint32_t Write(CFile& file) override;
    std::uint16_t GetType() const override { return 42; }
    tSSFRecord* Clone() const override { return new tPRNDataRecord(*this); }
    bool Validate() const override;
    const BYTE* GetData() const override { return list_.data(); }
    BYTE* GetData() override { return list_.data(); }
    virtual void SetPRNs(int count, const short* numbers);
    int Count() const { return static_cast<int>(count_); }

private:
    std::array<BYTE, 24> list_{};
    std::uint32_t count_ = 0;
};

// A leading byte, a count byte (written as 0, ignored on reading) and a satellite list.
class tSSFKind45Record final : public tSSFRecord {
public:
    std::uint32_t GetLength() const override { return count_ * 2u + 2u; }
    std::uint32_t Read(CFile& file, std::uint32_t length) override;
    std::uint32_t Write(CFile& file) override;
    std::uint16_t GetType() const override { return 45; }
    tSSFRecord* Clone() const override { return new tSSFKind45Record(*this); }
    bool Validate() const override;
    const BYTE* GetData() const override { return image_.data(); }
    BYTE* GetData() override { return image_.data(); }
    int Count() const { return static_cast<int>(count_); }

private:
    std::array<BYTE, 26> image_{};
    std::uint32_t count_ = 0;
};

class tCollConfigRecord final : public tSSFFixedRecord<tCollConfigRecord, 65, 36> {
public:
    tCollConfigRecord();
    bool Validate() const override;
};

// Reads what the header gives, at most its 94 bytes; the bytes from 30 on start zero.
class tRcvrConfigRecord final : public tSSFFixedRecord<tRcvrConfigRecord, 67, 94> {
public:
    std::uint32_t Read(CFile& file, std::uint32_t length) override;
    bool Validate() const override;
};

class tSurveyStationRecord final : public tSSFFixedRecord<tSurveyStationRecord, 69, 12> {
public:
    bool Validate() const override;
    // A digit, "S" or "V" (upper-cased); anything else stores "S".
    void SetMode(char mode);
};

class tIodeDataRecord final : public tSSFFixedRecord<tIodeDataRecord, 77, 18> {
public:
    tIodeDataRecord() = default;
    explicit tIodeDataRecord(const tNavDataRecord& nav);
    bool Validate() const override;
};
