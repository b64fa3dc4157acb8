/*
 * Declares the record types that make up the lines of a data collector file, with one shared
 * object per kind that is reused for each line of that kind. Setters fill a record's fields, and
 * making a record current writes out a pending record of another kind through its Format, so the
 * order of calls is the order of lines. The last record has no successor to push it out, so
 * FlushCurrentRecord must write it. RegisterAllDcRecords has to run before the registry can reset
 * the objects for a new file.
 */
#pragma once
// The record objects of data collector files: header, note, job, name, scale factor and the two
// point records; the horizontal and vertical alignment and superelevation records; the template
// records. Each follows the writer's setter pattern (DcWriter.h).
#include "road/exchange/dc/DcWriter.h"

#include <string>

namespace dcw {

// Besides being a line of the file, this record is read back while other lines are formatted:
// HeaderVersion, HeaderDistanceUnit and HeaderEastFirst take their answers from its field values.
// Those values must therefore stay correct after the header line has been written.
class THeaderRecord : public DcRecordObject {
public:
    THeaderRecord();
    void Init() override;
    std::string Format() override;
    bool Parse(const std::string& line) override;
    DcField<int> version, number;
    DcField<std::string> dateTime;
    // A non-zero eastFirst makes FormatCoordinatePair put the east value before the north one in
    // later records.
    DcField<int> angleUnit, azimuthFormat, distanceUnit, unit730, unit630, eastFirst, reserved;
};

class TNoteRecord : public DcRecordObject {
public:
    TNoteRecord();
    void Init() override;
    std::string Format() override;
    bool Parse(const std::string& line) override;
    DcField<std::string> text;
};

class TJobRecord : public DcRecordObject {
public:
    TJobRecord();
    void Init() override;
    std::string Format() override;
    bool Parse(const std::string& line) override;
    // The five option setters: the digit becomes "2" when the flag is set, else "1".
    virtual void SetOption1(bool flag);
    virtual void SetOption2(bool flag);
    virtual void SetOption3(bool flag);
    virtual void SetOption4(bool flag);
    virtual void SetOption5(bool flag);
    // The 16 characters match the width that FormatDcName cuts and pads a name to.
    void SetName(const std::string& name) { StoreText(name_, name, 16); }
    DcField<std::string> name_;
    // One digit character per option, '1' for off and '2' for on; valid indexes are 0 to 4.
    DcField<char> options[5];

private:
    void SetOption(int i, bool flag);
};

// Has no Parse of its own, so it inherits the base version, which rejects every line.
class TNameRecord : public DcRecordObject {
public:
    TNameRecord();
    void Init() override;
    std::string Format() override;
    void SetName(const std::string& text) { StoreText(name, text, 16); }
    DcField<std::string> name;
};

class TScaleFactorRecord : public DcRecordObject {
public:
    TScaleFactorRecord();
    void Init() override;
    std::string Format() override;
    bool Parse(const std::string& line) override;
    void SetValue(double v) { Store(scale, v); }
    DcField<double> scale;
};

class TCoordinateRecord : public DcRecordObject {
public:
    TCoordinateRecord();
    void Init() override;
    std::string Format() override;
    bool Parse(const std::string& line) override;
    DcField<TDCPointName> point;
    DcField<double> north, east, elevation;
    DcField<std::string> code;
};

class TStakePointRecord : public DcRecordObject {
public:
    TStakePointRecord();
    void Init() override;
    std::string Format() override;
    // The point is kept as a full name object because PointId writes only its number in the short
    // form but the whole name field in the long form.
    DcField<TDCPointName> point;
    DcField<double> north, east, elevation, station, offset;
    DcField<std::string> code;
};

// A record of up to six real fields (alignment, vertical and superelevation records), with a
// trailing character field for the superelevation kind digit.
class TRealsRecord : public DcRecordObject {
public:
    // The field count must not exceed 6, the size of the values array. The long limit is the
    // greatest line length LineTooLong accepts in the long form.
    TRealsRecord(int kind, const char* code, int fieldCount, int longLimit);
    void Init() override;
    // The index counts from 0 and is not checked here, so callers must keep it within 0 to 5.
    void Set(int field, double v) { Store(values[field], v); }
    void SetDigit(char d) { Store(digit, d); }
    DcField<double> values[6];
    DcField<char> digit;

protected:
    std::string Real(int field, const char* name, bool most = false);
    int count_;
    int longLimit_;
};

class TAlignmentStartRecord : public TRealsRecord {
public:
    TAlignmentStartRecord() : TRealsRecord(DcAlignmentStartKind, "29", 5, 68) {}
    std::string Format() override;
};

// Records 31, 32, 33, 34, 35, 36, 37, B8: the code and the fields as reals; the straight's
// azimuth with most decimals.
class TPlainRealsRecord : public TRealsRecord {
public:
    TPlainRealsRecord(int kind, const char* code, int count, int longLimit, bool firstMost = false)
        : TRealsRecord(kind, code, count, longLimit), firstMost_(firstMost)
    {
    }
    std::string Format() override;

private:
    bool firstMost_;
};

class TSuperRangeRecord : public TRealsRecord {
public:
    // The limit of 36 is the 4 characters of code and derivation plus two long form numbers of 16.
    TSuperRangeRecord() : TRealsRecord(DcSuperRangeKind, "45", 2, 36) {}
    std::string Format() override;
};

class TSuperelevationRecord : public TRealsRecord {
public:
    TSuperelevationRecord() : TRealsRecord(DcSuperelevationKind, "44", 5, 87) {}
    std::string Format() override;
};

class TTemplatePositionRecord : public DcRecordObject {
public:
    TTemplatePositionRecord();
    void Init() override;
    std::string Format() override;
    DcField<double> station;
    DcField<std::string> left, right;
};

class TTemplateNameRecord : public DcRecordObject {
public:
    TTemplateNameRecord();
    void Init() override;
    std::string Format() override;
    void SetName(const std::string& n) { StoreText(name, n, 16); }
    DcField<std::string> name;
};

class TTemplateOffsetRecord : public TRealsRecord {
public:
    TTemplateOffsetRecord() : TRealsRecord(DcTemplateOffsetKind, "40", 2, 36) {}
    void Init() override;
    std::string Format() override;
};

class TTemplateGradeRecord : public TRealsRecord {
public:
    TTemplateGradeRecord() : TRealsRecord(DcTemplateGradeKind, "41", 2, 36) {}
    void Init() override;
    std::string Format() override;
};

class TSideSlopeRecord : public DcRecordObject {
public:
    TSideSlopeRecord();
    void Init() override;
    std::string Format() override;
    DcField<double> firstSlope, secondSlope, width;
    DcField<std::string> code;
};

class TTemplateElementRecord : public DcRecordObject {
public:
    TTemplateElementRecord();
    void Init() override;
    std::string Format() override;
    // TemplateElementToRecords supplies the grade in percent and the four lengths already scaled.
    // Length and rise belong to this element alone, while offset and height are running totals
    // from the start of the template.
    DcField<double> grade, length, rise, offset, height;
    // Digits in the same style as the job options: '2' for a set flag, '1' for a clear one.
    DcField<char> flag1, flag2;
    DcField<std::string> code;
};

// The record objects, made once for the life of the process.
THeaderRecord& Header();
TNoteRecord& Note();
TJobRecord& Job();
TNameRecord& NameRec();
TScaleFactorRecord& ScaleFactor();
TCoordinateRecord& Coordinate();
TStakePointRecord& StakePointRec();
// The reals records are handed out as their base type: Set and SetDigit are enough to fill them,
// and the virtual Format still picks the right layout.
TRealsRecord& AlignmentStart();
TRealsRecord& Straight();
TRealsRecord& Arc();
TRealsRecord& Transition();
TRealsRecord& VerticalStart();
TRealsRecord& VerticalArc();
TRealsRecord& VerticalParabola();
TRealsRecord& VerticalPoint();
TRealsRecord& AsymmetricParabola();
TRealsRecord& SuperRange();
TRealsRecord& Superelevation();
TTemplatePositionRecord& TemplatePosition();
TTemplateNameRecord& TemplateName();
TRealsRecord& TemplateOffset();
TRealsRecord& TemplateGrade();
TSideSlopeRecord& SideSlope();
TTemplateElementRecord& TemplateElement();
// Constructs (Init, both limits zeroed) and registers every record object; DcWriterInit runs it.
void RegisterAllDcRecords();

// ---- setters of the header, job and point records
void SetNoteDerivation(const std::string& code);
void SetNoteText(const std::string& text);
void WriteUnitsNote();
void SetJobName(const std::string& name);
void SetJobOption(int option, bool flag);
void SetRecordName(const std::string& name);
void SetScaleFactor(double value);
void SetCoordinateDerivation(const std::string& code);
void SetCoordinatePoint(const TDCPointName& id);
void SetCoordinateNorth(double v);
void SetCoordinateEast(double v);
void SetCoordinateElevation(double v);
void SetCoordinateCode(const std::string& code);
void SetStakePoint(const TDCPointName& id);
void SetStakeNorth(double v);
void SetStakeEast(double v);
void SetStakeElevation(double v);
void SetStakeStation(double v);
void SetStakeOffset(double v);
void SetStakeCode(const std::string& code);
// The header's unit digits.
std::string AngleUnitCharacter(int angleUnit, int azimuthFormat);
std::string DistanceUnitCharacter(int distanceUnit);

// ---- alignment, vertical and superelevation
void SetAlignmentStart(double station, double azimuth, double north, double east);
void SetStationInterval(double interval);
void AddStraight(double azimuth, double length);
void AddArc(double length, double radius);
void AddTransition(double length, double radius);
void SetVerticalStart(double station, double elevation);
void AddVerticalArc(double station, double elevation, double radius);
void AddVerticalParabola(double station, double elevation, double length);
void AddVerticalPoint(double station, double elevation);
void AddAsymmetricParabola(double station, double elevation, double first, double second);
void AddSuperRange(double first, double second);
// The digit goes into the record's character field, apart from the five real values.
void AddSuperelevation(char kindDigit, double station, double v1, double v2, double v3, double v4);

// ---- templates
void SetTemplatePosition(const std::string& left, const std::string& right, double station);
// The name is expected to fit the version already; ExportTemplateToDc passes it through
// FitTemplateName for versions 13 and 18 to 23.
void StartTemplate(const std::string& derivation, const std::string& name);
// Takes the accumulated end point of the element, not its own width and rise. Two elements 3 and 2
// wide give offsets 3 and 5.
void AddTemplateOffset(const std::string& derivation, double offset, double height);
// Takes the grade in percent, so a stored ratio of -0.025 arrives as -2.5, and the element's own
// length.
void AddTemplateGrade(const std::string& derivation, double grade, double length);
// Both slopes arrive in percent, the second with its stored sign already turned round.
void AddSideSlope(const std::string& derivation, double first, double second);
// Called right after AddSideSlope, as is SetSideSlopeCode, so that width and code complete the
// same record.
void SetSideSlopeWidth(double width);
void SetSideSlopeCode(const std::string& code);
// Carries both descriptions of an element at once, its own grade, length and rise and the running
// end point, where the line versions use one or the other.
void AddTemplateElement(const std::string& derivation, char flag1, char flag2, const std::string& code, double grade,
                        double length, double rise, double offset, double height);

} // namespace dcw
