// The record objects of data collector files and their setters.
#include "road/exchange/dc/DcRecords.h"

#include "road/exchange/dc/DcVersions.h"
#include "road/shell/units/StrFuncs.h"

namespace dcw {

namespace dcrecords_detail {

std::string Sub(const std::string& line, std::size_t from, std::size_t n)
{
    return from < line.size() ? line.substr(from, n) : std::string();
}

bool ReadReal(const std::string& line, std::size_t& at, double& value)
{
    const std::size_t w = static_cast<std::size_t>(DcWriterState().numberWidth);
    if (at + w > line.size())
        return false;
    const bool ok = ParseRealField(line.substr(at, w), value);
    at += w;
    return ok;
}

bool VersionOfText(const std::string& text, int& index)
{
    for (int i = 0; i <= DcWriterVersionMax; ++i) {
        if (VersionTextOfIndex(i) == text) {
            index = i;
            return true;
        }
    }
    return false;
}

bool FieldSoftwareAt(int low) { return HeaderVersion() >= low && HeaderVersion() <= DcWriterVersionMax; }
bool SuperelevationVersion() { return HeaderVersion() == 13 || FieldSoftwareAt(18); }

} // namespace dcrecords_detail

using dcrecords_detail::Sub;

// ---- header 00

THeaderRecord::THeaderRecord() : DcRecordObject(DcHeaderKind, "00")
{
    Track({&version.set, &number.set, &dateTime.set, &angleUnit.set, &azimuthFormat.set, &distanceUnit.set,
           &unit730.set, &unit630.set, &eastFirst.set, &reserved.set});
}

void THeaderRecord::Init()
{
    DcRecordObject::Init();
    derivation = "NM";
    shortLimit = longLimit = 46;
    const TDCUnitCache& u = DCUnitCache();
    version.value = 0;
    number.value = 0;
    dateTime.value = DcDateTimeText();
    angleUnit.value = u.angle;
    azimuthFormat.value = u.azimuth;
    distanceUnit.value = u.distance;
    unit730.value = u.code730;
    unit630.value = u.code630;
    eastFirst.value = u.eastBeforeNorth ? 1 : 0;
    reserved.value = 0;
}

std::string AngleUnitCharacter(int angleUnit, int azimuthFormat)
{
    switch (angleUnit) {
    case 0: return DcWriterState().writerVersion > 20 && azimuthFormat == 1 ? "4" : "1";
    case 1: return "2";
    case 2: return "3";
    default: return "1";
    }
}

std::string DistanceUnitCharacter(int distanceUnit)
{
    switch (distanceUnit) {
    case 0: return "2";
    case 1: return "1";
    case 7: return DcWriterState().writerVersion > 13 ? "3" : "2";
    default: return "0";
    }
}

std::string THeaderRecord::Format()
{
    return std::string("00") + derivation + VersionTextOfIndex(version.value) + FormatDcInteger(number.value, 4) +
           PadRight(dateTime.value, 16) + AngleUnitCharacter(angleUnit.value, azimuthFormat.value) +
           DistanceUnitCharacter(distanceUnit.value) + UnitDigit(unit730.value) + UnitDigit(unit630.value) +
           UnitDigit(eastFirst.value) + UnitDigit(reserved.value);
}

bool THeaderRecord::Parse(const std::string& line)
{
    if (line.size() != 46 || line.compare(0, 2, Code()) != 0)
        return false;
    int v = 0;
    std::int32_t n = 0;
    if (!dcrecords_detail::VersionOfText(line.substr(4, 16), v) || !ParseIntegerField(line.substr(20, 4), n) ||
        n == DCNullInteger)
        return false;
    int angle = 0, azimuth = azimuthFormat.value, distance = 0;
    switch (line[40]) {
    case '1': angle = 0; break;
    case '2': angle = 1; break;
    case '3': angle = 2; break;
    case '4': angle = 0; azimuth = 1; break;
    default: return false;
    }
    switch (line[41]) {
    case '1': distance = 1; break;
    case '2': distance = 0; break;
    case '3': distance = 7; break;
    default: return false;
    }
    int digits[4];
    for (int i = 0; i < 4; ++i) {
        const char c = line[42 + static_cast<std::size_t>(i)];
        if (c < '1' || c > '9')
            return false;
        digits[i] = c - '1';
    }
    if (!ParseStart(line))
        return false;
    Take(version, v);
    Take(number, static_cast<int>(n));
    Take(dateTime, line.substr(24, 16));
    Take(angleUnit, angle);
    Take(azimuthFormat, azimuth);
    Take(distanceUnit, distance);
    Take(unit730, digits[0]);
    Take(unit630, digits[1]);
    Take(eastFirst, digits[2]);
    Take(reserved, digits[3]);
    return true;
}

// ---- note 13

TNoteRecord::TNoteRecord() : DcRecordObject(DcNoteKind, "13") { Track({&text.set}); }

void TNoteRecord::Init()
{
    DcRecordObject::Init();
    shortLimit = longLimit = 64;
    text.value.clear();
}

std::string TNoteRecord::Format() { return std::string("13") + derivation + FormatDcNote(text.value); }

bool TNoteRecord::Parse(const std::string& line)
{
    if (!ParseStart(line))
        return false;
    Take(text, TrimTrailingSpaces(Sub(line, 4, 60)));
    return true;
}

// ---- job 10

TJobRecord::TJobRecord() : DcRecordObject(DcJobKind, "10")
{
    Track({&name_.set});
    for (auto& o : options)
        Track({&o.set});
}

void TJobRecord::Init()
{
    DcRecordObject::Init();
    derivation = "NM";
    shortLimit = 20;
    longLimit = 26;
    name_.value.clear();
    for (auto& o : options)
        o.value = '1';
}

std::string TJobRecord::Format()
{
    std::string line = std::string("10") + derivation + FormatDcName(name_.value);
    if (DcWriterState().longForm) {
        line += "1";
        for (const auto& o : options)
            line += o.value;
    }
    return line;
}

bool TJobRecord::Parse(const std::string& line)
{
    const bool longForm = DcWriterState().longForm;
    if (line.size() < 20 || (longForm && line.size() != 26))
        return false;
    if (longForm) {
        if (line[20] != '1')
            return false;
        for (std::size_t i = 21; i < 26; ++i)
            if (line[i] != '1' && line[i] != '2')
                return false;
    }
    if (!ParseStart(line))
        return false;
    Take(name_, TrimTrailingSpaces(line.substr(4, 16)));
    if (longForm)
        for (std::size_t i = 0; i < 5; ++i)
            Take(options[i], line[21 + i]);
    return true;
}

void TJobRecord::SetOption(int i, bool flag) { Store(options[i], flag ? '2' : '1'); }
void TJobRecord::SetOption1(bool flag) { SetOption(0, flag); }
void TJobRecord::SetOption2(bool flag) { SetOption(1, flag); }
void TJobRecord::SetOption3(bool flag) { SetOption(2, flag); }
void TJobRecord::SetOption4(bool flag) { SetOption(3, flag); }
void TJobRecord::SetOption5(bool flag) { SetOption(4, flag); }

// ---- name 28

TNameRecord::TNameRecord() : DcRecordObject(DcNameKind, "28") { Track({&name.set}); }

void TNameRecord::Init()
{
    DcRecordObject::Init();
    derivation = "KI";
    shortLimit = 20;
    longLimit = 21;
    name.value.clear();
}

std::string TNameRecord::Format()
{
    if (DcWriterState().longForm)
        return std::string("28") + derivation + FormatDcName(name.value) + "1";
    if (HeaderVersion() == 11)
        return std::string("28") + derivation + FormatDcName(name.value);
    return std::string();
}

// ---- scale factor 06

TScaleFactorRecord::TScaleFactorRecord() : DcRecordObject(DcScaleFactorKind, "06") { Track({&scale.set}); }

void TScaleFactorRecord::Init()
{
    DcRecordObject::Init();
    derivation = "NM";
    shortLimit = 14;
    longLimit = 20;
    scale.value = DcNull;
}

std::string TScaleFactorRecord::Format()
{
    return std::string("06") + derivation + FormatDcReal(scale.value, 8, "06", "scale factor");
}

bool TScaleFactorRecord::Parse(const std::string& line)
{
    std::size_t at = 4;
    double v = 0;
    if (line.size() < 4 || !dcrecords_detail::ReadReal(line, at, v) || !ParseStart(line))
        return false;
    Take(scale, v);
    return true;
}

// ---- coordinate 08

TCoordinateRecord::TCoordinateRecord() : DcRecordObject(DcCoordinateKind, "08")
{
    Track({&point.set, &north.set, &east.set, &elevation.set, &code.set});
}

void TCoordinateRecord::Init()
{
    DcRecordObject::Init();
    shortLimit = 54;
    longLimit = 84;
    point.value = TDCPointName{};
    north.value = east.value = elevation.value = DcNull;
    code.value.clear();
}

std::string TCoordinateRecord::Format()
{
    return std::string("08") + derivation + PointId(point.value) + FormatCoordinatePair(north.value, east.value, "08") +
           FormatDcReal(elevation.value, 6, "08", "elevation") + FormatDcName(code.value);
}

bool TCoordinateRecord::Parse(const std::string& line)
{
    const TDcWriterState& s = DcWriterState();
    const std::size_t idWidth = static_cast<std::size_t>(s.pointIdWidth);
    if (line.size() != 4 + idWidth + 3 * static_cast<std::size_t>(s.numberWidth) + 16)
        return false;
    TDCPointName id;
    if (!ParsePointNameField(line.substr(4, idWidth), id))
        return false;
    id.name = TrimSpaces(id.name);
    std::size_t at = 4 + idWidth;
    double a = 0, b = 0, h = 0;
    if (!dcrecords_detail::ReadReal(line, at, a) || !dcrecords_detail::ReadReal(line, at, b) ||
        !dcrecords_detail::ReadReal(line, at, h) || !ParseStart(line))
        return false;
    if (!PointNamesEqual(point.value, id))
        point.set = true;
    point.value = id;
    Take(north, HeaderEastFirst() ? b : a);
    Take(east, HeaderEastFirst() ? a : b);
    Take(elevation, h);
    Take(code, TrimTrailingSpaces(line.substr(at, 16)));
    return true;
}

// ---- stakeout 26

TStakePointRecord::TStakePointRecord() : DcRecordObject(DcStakePointKind, "26")
{
    Track({&point.set, &north.set, &east.set, &elevation.set, &station.set, &offset.set, &code.set});
}

void TStakePointRecord::Init()
{
    DcRecordObject::Init();
    derivation = "KI";
    shortLimit = 0;
    longLimit = 116;
    point.value = TDCPointName{};
    point.value.number = 1;
    north.value = east.value = elevation.value = station.value = offset.value = DcNull;
    code.value.clear();
}

std::string TStakePointRecord::Format()
{
    return std::string("26") + derivation + PointId(point.value) + FormatCoordinatePair(north.value, east.value, "26") +
           FormatDcReal(elevation.value, 6, "26", "elevation") + FormatDcName(code.value) +
           FormatDcReal(station.value, 6, "26", "station") + FormatDcReal(offset.value, 6, "26", "offset");
}

// ---- records of reals

TRealsRecord::TRealsRecord(int kind, const char* code, int fieldCount, int longLimit)
    : DcRecordObject(kind, code), count_(fieldCount), longLimit_(longLimit)
{
    for (auto& v : values)
        Track({&v.set});
    Track({&digit.set});
}

void TRealsRecord::Init()
{
    DcRecordObject::Init();
    derivation = "NM";
    shortLimit = 0;
    longLimit = longLimit_;
    for (auto& v : values)
        v.value = DcNull;
    digit.value = '1';
}

std::string TRealsRecord::Real(int field, const char* name, bool most)
{
    return most ? FormatDcRealMost(values[field].value, Code(), name) : FormatDcReal(values[field].value, 6, Code(), name);
}

std::string TAlignmentStartRecord::Format()
{
    const bool late = dcrecords_detail::FieldSoftwareAt(18);
    std::string line = std::string(late ? "84" : "29") + derivation + Real(0, "station") + Real(1, "azimuth", true) +
                       FormatCoordinatePair(values[2].value, values[3].value, late ? "84" : "29");
    if (late)
        line += Real(4, "station interval");
    return line;
}

std::string TPlainRealsRecord::Format()
{
    static const char* const names[] = {"first", "second", "third", "fourth"};
    std::string line = std::string(Code()) + derivation;
    for (int i = 0; i < count_; ++i)
        line += Real(i, names[i], firstMost_ && i == 0);
    return line;
}

std::string TSuperRangeRecord::Format()
{
    if (!dcrecords_detail::SuperelevationVersion())
        return std::string();
    return std::string("45") + derivation + Real(0, "first station") + Real(1, "second station");
}

std::string TSuperelevationRecord::Format()
{
    if (!dcrecords_detail::SuperelevationVersion())
        return std::string();
    return std::string("44") + derivation + Real(0, "station") + FlaggedValueField(values[1].value, "44", "first value") +
           FlaggedValueField(values[2].value, "44", "second value") + Real(3, "third value") + Real(4, "fourth value") +
           digit.value;
}

// ---- template records

TTemplatePositionRecord::TTemplatePositionRecord() : DcRecordObject(DcTemplatePositionKind, "38")
{
    Track({&station.set, &left.set, &right.set});
}

void TTemplatePositionRecord::Init()
{
    DcRecordObject::Init();
    derivation = "NM";
    shortLimit = 46;
    longLimit = 54;
    station.value = DcNull;
    left.value.clear();
    right.value.clear();
}

std::string TTemplatePositionRecord::Format()
{
    if (dcrecords_detail::FieldSoftwareAt(20))
        return std::string("B9") + derivation + FormatDcReal(station.value, 6, "B9", "station") +
               FlaggedTemplateName(left.value) + FlaggedTemplateName(right.value);
    return std::string("38") + derivation + FormatDcReal(station.value, 6, "38", "station") + FormatDcName(left.value) +
           FormatDcName(right.value);
}

TTemplateNameRecord::TTemplateNameRecord() : DcRecordObject(DcTemplateNameKind, "39") { Track({&name.set}); }

void TTemplateNameRecord::Init()
{
    DcRecordObject::Init();
    derivation = "NM";
    shortLimit = 20;
    longLimit = 21;
    name.value.clear();
}

std::string TTemplateNameRecord::Format()
{
    return std::string("39") + derivation + FormatDcName(name.value) + (DcWriterState().longForm ? "1" : "");
}

void TTemplateOffsetRecord::Init()
{
    TRealsRecord::Init();
    shortLimit = 24;
}

std::string TTemplateOffsetRecord::Format() { return std::string("40") + derivation + Real(0, "offset") + Real(1, "height"); }

void TTemplateGradeRecord::Init()
{
    TRealsRecord::Init();
    shortLimit = 24;
}

std::string TTemplateGradeRecord::Format()
{
    return std::string("41") + derivation + LimitedValueField(values[0].value, "41", "grade") + Real(1, "length");
}

TSideSlopeRecord::TSideSlopeRecord() : DcRecordObject(DcSideSlopeKind, "42")
{
    Track({&firstSlope.set, &secondSlope.set, &width.set, &code.set});
}

void TSideSlopeRecord::Init()
{
    DcRecordObject::Init();
    derivation = "NM";
    shortLimit = 24;
    longLimit = 38;
    firstSlope.value = secondSlope.value = width.value = DcNull;
    code.value.clear();
}

std::string TSideSlopeRecord::Format()
{
    const int v = HeaderVersion();
    if (v == 13)
        return std::string("47") + derivation + FlaggedValueField(firstSlope.value, "47", "first slope") +
               FlaggedValueField(secondSlope.value, "47", "second slope");
    if (v == 18)
        return std::string("83") + derivation + FlaggedValueField(firstSlope.value, "83", "first slope") +
               FlaggedValueField(secondSlope.value, "83", "second slope") + FormatDcReal(width.value, 6, "83", "width");
    if (dcrecords_detail::FieldSoftwareAt(19))
        return std::string("97") + derivation + FlaggedValueField(firstSlope.value, "97", "first slope") +
               FlaggedValueField(secondSlope.value, "97", "second slope") + FormatDcReal(width.value, 6, "97", "width") +
               FormatDcName(code.value);
    return std::string("42") + derivation + LimitedValueField(firstSlope.value, "42", "first slope") +
           LimitedValueField(secondSlope.value, "42", "second slope");
}

TTemplateElementRecord::TTemplateElementRecord() : DcRecordObject(DcTemplateElementKind, "46")
{
    Track({&grade.set, &length.set, &rise.set, &offset.set, &height.set, &flag1.set, &flag2.set, &code.set});
}

void TTemplateElementRecord::Init()
{
    DcRecordObject::Init();
    derivation = "NM";
    shortLimit = 0;
    longLimit = 103;
    grade.value = length.value = rise.value = offset.value = height.value = DcNull;
    flag1.value = flag2.value = '1';
    code.value.clear();
}

std::string TTemplateElementRecord::Format()
{
    if (!dcrecords_detail::SuperelevationVersion())
        return std::string();
    return std::string("46") + derivation + FlaggedValueField(grade.value, "46", "grade") +
           FormatDcReal(length.value, 6, "46", "length") + FormatDcReal(rise.value, 6, "46", "rise") +
           FormatDcReal(offset.value, 6, "46", "offset") + FormatDcReal(height.value, 6, "46", "height") + flag1.value +
           flag2.value + FormatDcName(code.value);
}

// ---- the objects

namespace dcrecords_detail {

struct TRecords {
    THeaderRecord header;
    TNoteRecord note;
    TJobRecord job;
    TNameRecord name;
    TScaleFactorRecord scale;
    TCoordinateRecord coordinate;
    TStakePointRecord stake;
    TAlignmentStartRecord alignmentStart;
    TPlainRealsRecord straight{DcStraightKind, "31", 2, 36, true};
    TPlainRealsRecord arc{DcArcKind, "32", 2, 36};
    TPlainRealsRecord transition{DcTransitionKind, "33", 2, 36};
    TPlainRealsRecord verticalStart{DcVerticalStartKind, "34", 2, 36};
    TPlainRealsRecord verticalArc{DcVerticalArcKind, "35", 3, 52};
    TPlainRealsRecord verticalParabola{DcVerticalParabolaKind, "36", 3, 52};
    TPlainRealsRecord verticalPoint{DcVerticalPointKind, "37", 2, 36};
    TPlainRealsRecord asymmetric{DcAsymmetricParabolaKind, "B8", 4, 68};
    TSuperRangeRecord superRange;
    TSuperelevationRecord superelevation;
    TTemplatePositionRecord position;
    TTemplateNameRecord templateName;
    TTemplateOffsetRecord templateOffset;
    TTemplateGradeRecord templateGrade;
    TSideSlopeRecord sideSlope;
    TTemplateElementRecord templateElement;
};

TRecords& Records()
{
    // Made once and never destroyed: the writer may flush at program end.
    static TRecords* records = new TRecords;
    return *records;
}

} // namespace dcrecords_detail

THeaderRecord& Header() { return dcrecords_detail::Records().header; }
TNoteRecord& Note() { return dcrecords_detail::Records().note; }
TJobRecord& Job() { return dcrecords_detail::Records().job; }
TNameRecord& NameRec() { return dcrecords_detail::Records().name; }
TScaleFactorRecord& ScaleFactor() { return dcrecords_detail::Records().scale; }
TCoordinateRecord& Coordinate() { return dcrecords_detail::Records().coordinate; }
TStakePointRecord& StakePointRec() { return dcrecords_detail::Records().stake; }
TRealsRecord& AlignmentStart() { return dcrecords_detail::Records().alignmentStart; }
TRealsRecord& Straight() { return dcrecords_detail::Records().straight; }
TRealsRecord& Arc() { return dcrecords_detail::Records().arc; }
TRealsRecord& Transition() { return dcrecords_detail::Records().transition; }
TRealsRecord& VerticalStart() { return dcrecords_detail::Records().verticalStart; }
TRealsRecord& VerticalArc() { return dcrecords_detail::Records().verticalArc; }
TRealsRecord& VerticalParabola() { return dcrecords_detail::Records().verticalParabola; }
TRealsRecord& VerticalPoint() { return dcrecords_detail::Records().verticalPoint; }
TRealsRecord& AsymmetricParabola() { return dcrecords_detail::Records().asymmetric; }
TRealsRecord& SuperRange() { return dcrecords_detail::Records().superRange; }
TRealsRecord& Superelevation() { return dcrecords_detail::Records().superelevation; }
TTemplatePositionRecord& TemplatePosition() { return dcrecords_detail::Records().position; }
TTemplateNameRecord& TemplateName() { return dcrecords_detail::Records().templateName; }
TRealsRecord& TemplateOffset() { return dcrecords_detail::Records().templateOffset; }
TRealsRecord& TemplateGrade() { return dcrecords_detail::Records().templateGrade; }
TSideSlopeRecord& SideSlope() { return dcrecords_detail::Records().sideSlope; }
TTemplateElementRecord& TemplateElement() { return dcrecords_detail::Records().templateElement; }

void RegisterAllDcRecords()
{
    auto& r = dcrecords_detail::Records();
    DcRecordObject* all[] = {&r.note,           &r.scale,          &r.coordinate,   &r.job,
                             &r.header,         &r.name,           &r.stake,        &r.arc,
                             &r.straight,       &r.transition,     &r.alignmentStart, &r.verticalPoint,
                             &r.verticalArc,    &r.verticalParabola, &r.verticalStart, &r.asymmetric,
                             &r.superRange,     &r.superelevation, &r.position,     &r.templateName,
                             &r.templateOffset, &r.templateGrade,  &r.sideSlope,    &r.templateElement};
    for (DcRecordObject* o : all) {
        o->Init();
        o->shortLimit = o->longLimit = 0;
        RegisterRecord(o->Kind(), o);
    }
}

// ---- setters

void SetNoteDerivation(const std::string& code) { Note().SetDerivation(code); }
void SetNoteText(const std::string& text) { Note().StoreText(Note().text, text, 60); }

void WriteUnitsNote()
{
    SetNoteDerivation("DU");
    switch (Header().distanceUnit.value) {
    case 0: SetNoteText("2:Feet:"); break;
    case 1: SetNoteText("1:Meters:"); break;
    case 7: SetNoteText("3:US Feet:"); break;
    default: break;
    }
}

void SetJobName(const std::string& name) { Job().SetName(name); }

void SetJobOption(int option, bool flag)
{
    switch (option) {
    case 1: Job().SetOption1(flag); break;
    case 2: Job().SetOption2(flag); break;
    case 3: Job().SetOption3(flag); break;
    case 4: Job().SetOption4(flag); break;
    case 5: Job().SetOption5(flag); break;
    default: break;
    }
}

void SetRecordName(const std::string& name) { NameRec().SetName(name); }
void SetScaleFactor(double value) { ScaleFactor().SetValue(value); }
void SetCoordinateDerivation(const std::string& code) { Coordinate().SetDerivationKeepPending(code); }

void SetCoordinatePoint(const TDCPointName& id)
{
    TDCPointName cut = id;
    cut.name = TruncStr(cut.name, 16);
    Coordinate().Store(Coordinate().point, cut);
}
void SetCoordinateNorth(double v) { Coordinate().Store(Coordinate().north, v); }
void SetCoordinateEast(double v) { Coordinate().Store(Coordinate().east, v); }
void SetCoordinateElevation(double v) { Coordinate().Store(Coordinate().elevation, v); }
void SetCoordinateCode(const std::string& code) { Coordinate().StoreText(Coordinate().code, code, 16); }

void SetStakePoint(const TDCPointName& id)
{
    TDCPointName cut = id;
    cut.name = TruncStr(cut.name, 16);
    StakePointRec().Store(StakePointRec().point, cut);
}
void SetStakeNorth(double v) { StakePointRec().Store(StakePointRec().north, v); }
void SetStakeEast(double v) { StakePointRec().Store(StakePointRec().east, v); }
void SetStakeElevation(double v) { StakePointRec().Store(StakePointRec().elevation, v); }
void SetStakeStation(double v) { StakePointRec().Store(StakePointRec().station, v); }
void SetStakeOffset(double v) { StakePointRec().Store(StakePointRec().offset, v); }
void SetStakeCode(const std::string& code) { StakePointRec().StoreText(StakePointRec().code, code, 16); }

void SetAlignmentStart(double station, double azimuth, double north, double east)
{
    TRealsRecord& r = AlignmentStart();
    r.Set(0, station);
    r.Set(1, azimuth);
    r.Set(2, north);
    r.Set(3, east);
}
void SetStationInterval(double interval) { AlignmentStart().Set(4, interval); }

namespace dcrecords_detail {
void SetAll(TRealsRecord& r, std::initializer_list<double> values)
{
    int i = 0;
    for (double v : values)
        r.Set(i++, v);
}
} // namespace dcrecords_detail

void AddStraight(double azimuth, double length) { dcrecords_detail::SetAll(Straight(), {azimuth, length}); }
void AddArc(double length, double radius) { dcrecords_detail::SetAll(Arc(), {length, radius}); }
void AddTransition(double length, double radius) { dcrecords_detail::SetAll(Transition(), {length, radius}); }
void SetVerticalStart(double station, double elevation) { dcrecords_detail::SetAll(VerticalStart(), {station, elevation}); }
void AddVerticalArc(double station, double elevation, double radius)
{
    dcrecords_detail::SetAll(VerticalArc(), {station, elevation, radius});
}
void AddVerticalParabola(double station, double elevation, double length)
{
    dcrecords_detail::SetAll(VerticalParabola(), {station, elevation, length});
}
void AddVerticalPoint(double station, double elevation) { dcrecords_detail::SetAll(VerticalPoint(), {station, elevation}); }
void AddAsymmetricParabola(double station, double elevation, double first, double second)
{
    dcrecords_detail::SetAll(AsymmetricParabola(), {station, elevation, first, second});
}
void AddSuperRange(double first, double second) { dcrecords_detail::SetAll(SuperRange(), {first, second}); }
void AddSuperelevation(char kindDigit, double station, double v1, double v2, double v3, double v4)
{
    dcrecords_detail::SetAll(Superelevation(), {station, v1, v2, v3, v4});
    Superelevation().SetDigit(kindDigit);
}

void SetTemplatePosition(const std::string& left, const std::string& right, double station)
{
    TTemplatePositionRecord& r = TemplatePosition();
    r.Store(r.station, station);
    r.StoreText(r.left, left, 16);
    r.StoreText(r.right, right, 16);
}

void StartTemplate(const std::string& derivation, const std::string& name)
{
    TemplateName().SetDerivation(derivation);
    TemplateName().SetName(name);
}

void AddTemplateOffset(const std::string& derivation, double offset, double height)
{
    TemplateOffset().SetDerivation(derivation);
    dcrecords_detail::SetAll(TemplateOffset(), {offset, height});
}

void AddTemplateGrade(const std::string& derivation, double grade, double length)
{
    TemplateGrade().SetDerivation(derivation);
    dcrecords_detail::SetAll(TemplateGrade(), {grade, length});
}

void AddSideSlope(const std::string& derivation, double first, double second)
{
    TSideSlopeRecord& r = SideSlope();
    r.SetDerivation(derivation);
    r.Store(r.firstSlope, first);
    r.Store(r.secondSlope, second);
}

void SetSideSlopeWidth(double width) { SideSlope().Store(SideSlope().width, width); }
void SetSideSlopeCode(const std::string& code) { SideSlope().StoreText(SideSlope().code, code, 16); }

void AddTemplateElement(const std::string& derivation, char flag1, char flag2, const std::string& code, double grade,
                        double length, double rise, double offset, double height)
{
    TTemplateElementRecord& r = TemplateElement();
    r.SetDerivation(derivation);
    r.Store(r.grade, grade);
    r.Store(r.length, length);
    r.Store(r.rise, rise);
    r.Store(r.offset, offset);
    r.Store(r.height, height);
    r.Store(r.flag1, flag1);
    r.Store(r.flag2, flag2);
    r.StoreText(r.code, code, 16);
}

} // namespace dcw
