#pragma once
// The data collector record writer: one record object per record kind, holding the values of one
// record until it becomes a line; the registry of those objects; the rule that decides when a
// record is written; the replaceable line sink; the data collector text file; and the field
// formats, whose widths follow the format version of the file.
//
// A writer never builds a line itself: it calls setters, one value at a time. A record is written
// when a second value arrives for a field already set, when a record of another kind is started,
// or when the writer flushes.
#include "platform/vcl/SysUtils.h"
#include "road/shell/ProjDefn.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dcw {

// A cancelled or impossible step of a data collector export; it abandons the export.
class EUserAbort : public Exception {
public:
    using Exception::Exception;
};

// The record kind numbers.
enum DcRecordKind : int {
    DcNoteKind = 2,
    DcScaleFactorKind = 7,
    DcCoordinateKind = 9,
    DcJobKind = 11,
    DcHeaderKind = 14,
    DcNameKind = 17,
    DcStakePointKind = 18,
    DcArcKind = 20,
    DcStraightKind = 21,
    DcTransitionKind = 22,
    DcAlignmentStartKind = 23,
    DcVerticalPointKind = 24,
    DcVerticalArcKind = 25,
    DcVerticalParabolaKind = 26,
    DcVerticalStartKind = 27,
    DcTemplatePositionKind = 29,
    DcTemplateNameKind = 30,
    DcTemplateOffsetKind = 31,
    DcTemplateGradeKind = 32,
    DcSideSlopeKind = 33,
    DcSuperRangeKind = 34,
    DcSuperelevationKind = 35,
    DcTemplateElementKind = 36,
    DcAsymmetricParabolaKind = 58,
};

// The null real of the files and the road data.
inline constexpr double DcNull = 1e308;
// Plus and minus "infinity" of the template grades and slopes.
inline constexpr double DcInfinity = 99999999.999;

// Texts of the writer (language library).
inline constexpr unsigned DcNoTemplateText = 22931;
inline constexpr unsigned DcInterpolatedTemplateText = 23053;
inline constexpr unsigned DcFieldOverflowText = 57020;

// A field value and its set flag.
template <class T>
struct DcField {
    T value{};
    bool set = false;
};

// The base of every record object. Virtual operations in the writer's slot order.
class DcRecordObject {
public:
    DcRecordObject(int kind, const char* code);
    virtual ~DcRecordObject() = default;
    DcRecordObject(const DcRecordObject&) = delete;
    DcRecordObject& operator=(const DcRecordObject&) = delete;

    virtual void Kill();
    // The kind's defaults (values null or empty, derivation code, line limits); all flags clear.
    virtual void Init();
    // Pending, derivation changed and every set flag cleared; the values stay.
    virtual void ClearChanges();
    // The record line without line end; empty when the format version has no such record.
    virtual std::string Format();
    virtual std::string EmptyText();
    // When pending: the line goes to the line sink (an empty one is not written), then
    // ClearChanges.
    virtual void Write();
    virtual void MakeCurrent();
    // Reads a line of the kind's own code back into the fields; false for kinds that do not read.
    virtual bool Parse(const std::string& line);

    int Kind() const { return kind_; }
    const char* Code() const { return code_; }

    std::string derivation;
    bool derivationChanged = false;
    bool pending = false;
    int shortLimit = 0;
    int longLimit = 0;

    // The derivation setters: with the setter pattern, and the coordinate record's form that
    // writes a pending record first and then stores the code without making it pending.
    void SetDerivation(const std::string& code);
    void SetDerivationKeepPending(const std::string& code);

    // The setter pattern: current, a field already set writes the record, then the value.
    template <class T, class U>
    void Store(DcField<T>& field, U&& value)
    {
        MakeCurrent();
        if (field.set)
            Write();
        field.value = std::forward<U>(value);
        field.set = true;
        pending = true;
    }
    void StoreText(DcField<std::string>& field, const std::string& value, int room);

protected:
    // The fields whose set flags ClearChanges clears.
    void Track(std::initializer_list<bool*> flags);
    // Parse helpers: the value read into the field; its set flag when it differs.
    template <class T>
    static void Take(DcField<T>& field, const T& value)
    {
        if (!(field.value == value))
            field.set = true;
        field.value = value;
    }
    // The line's derivation code (columns 3-4) and its length check.
    bool ParseStart(const std::string& line);

private:
    int kind_;
    const char* code_;
    std::vector<bool*> flags_;
};

// The text file of the writer. Rewrite and Append write to a temporary file beside the target
// (an append copies the old content first); Close puts it in place of the target; Abandon removes
// it and leaves the target as it was. "NUL" is the null device.
class TDcTextFile {
public:
    ~TDcTextFile();
    void Assign(const std::string& name);
    const std::string& Name() const { return name_; }
    bool Rewrite();
    bool Append();
    bool IsOpen() const { return file_ != nullptr; }
    // Writes the text and, with lineEnd, CR LF. EInOutError when the file is not open or the write
    // fails.
    void Write(const std::string& text, bool lineEnd = true);
    // Flushes and puts the written file in place; false (target unchanged) when that fails.
    bool Close();
    void Abandon();

private:
    bool Open(bool append);
    std::string name_;
    std::string temp_;
    std::FILE* file_ = nullptr;
};

// The process-wide writer state; ResetDcWriter gives the state of a new process (tests).
struct TDcWriterState {
    bool initialised = false;
    std::vector<std::pair<int, DcRecordObject*>> registry;  // newest first
    int currentKind = 0;
    DcRecordObject* current = nullptr;
    std::function<void(const std::string& line)> lineSink;
    bool longForm = false;
    int pointIdWidth = 4;
    int numberWidth = 10;
    bool fieldSoftware = false;
    int writerVersion = 0;
    // The clock of the header's date (empty: the system's).
    std::function<std::time_t()> clock;
    std::string noTemplateText, interpolatedTemplateText;
    // Called before each write of the text file; may raise (tests of failing writes).
    std::function<void(const std::string& text)> fileWriteHook;
};
TDcWriterState& DcWriterState();
void ResetDcWriter();

TDcTextFile& GetDcTextFile();
void DefaultLineSink(const std::string& line);
void SetDcLineSink(std::function<void(const std::string& line)> sink);

void DcWriterInit();
void RegisterRecord(int kind, DcRecordObject* record);
void SetCurrentDcRecord(int kind, DcRecordObject* record);
void FlushCurrentRecord();
void ResetAllRecords();
void BeginNewDcFile();
bool BeginAppendDcFile();
// Both set the header's version index and the writer version index, so that the record codes and
// the field widths follow the file's version on the new-file and the append path alike. The
// header version is made pending only by SetHeaderVersion.
void SetHeaderVersion(int index);
void SetWriterVersion(int index);
void ApplyFormatVersion(int index);
int HeaderVersion();
int HeaderDistanceUnit();
bool HeaderEastFirst();
void WriterShutdown();

// The header's date and time: "dd-mmm-yy hh:nn" left-justified in 16.
std::string DcDateTimeText();

// Field formats.
// A real of the number width: null gives spaces; otherwise fixed notation with as many of the
// decimals as fit. A number whose integer part does not fit stops the export (EUserAbort naming
// the record and the field).
std::string FormatDcReal(double value, int decimals, const char* record, const char* field);
std::string FormatDcReal(int width, int decimals, double value, const char* record, const char* field);
// A real with as many decimals as fit.
std::string FormatDcRealMost(double value, const char* record, const char* field);
std::string FormatDcInteger(std::int32_t value, int width);
std::string FormatDcName(const std::string& text);
std::string FormatDcNote(const std::string& text);
std::string UnitDigit(int code);
std::string PointId(const TDCPointName& id);
std::string FormatCoordinatePair(double north, double east, const char* record);
std::string LimitedValueField(double value, const char* record, const char* field);
std::string FlaggedValueField(double value, const char* record, const char* field);
std::string FlaggedTemplateName(const std::string& name);
bool LineTooLong(const DcRecordObject& record, const std::string& line);

} // namespace dcw
