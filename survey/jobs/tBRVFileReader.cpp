#include "survey/jobs/tBRVFileReader.h"

#include "framework/plan/tFileImport.h"
#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/base/TempHeap.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/jobs/tBRVImportWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>

namespace brvreader {

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kLineBytes = 1023;
constexpr double kRefraction = 0.142;
constexpr double kEarthRadius = 6372000.0;
constexpr unsigned kCatchPointText = 2206;
const char* const kSection = "Kestrum File Options";

enum Kind { kText, kLength, kAngle, kReal };

double IntoOneTurn(double a)
{
    a = std::fmod(a, 2.0 * kPi);
    if (a < 0.0) a += 2.0 * kPi;
    if (a > 2.0 * kPi - 1e-7) a = 0.0;
    return a;
}

int Setting(const char* name, int fallback)
{
    int value = fallback;
    if (!tAppConfig::Get(kSection, name, value)) return fallback;
    return value;
}

std::string Insert(std::string text, const std::string& tag, const std::string& value)
{
    const std::size_t at = text.find(tag);
    if (at != std::string::npos) text.replace(at, tag.size(), value);
    return text;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

} // namespace brvreader

int ImportBRVFile(const std::string& fileName, tSelectionSet* selectionSet, tImportReporter* reporter,
                  tFileImportProgress* progress)
{
    tBRVImportWriter writer(selectionSet, reporter);
    int result = 3;
    std::string reason;
    try {
        writer.Begin();
        {
            tBRVFileReader reader(fileName, writer, reporter, progress);
            result = reader.ReadAll();
        }
        writer.Finish();
        return result;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown failure";
    }
    writer.Abandon();
    if (reporter) reporter->Error("The job could not be imported: " + reason, -1, -1);
    return 2;
}

tBRVFileReader::tBRVFileReader(const std::string& fileName, tBRVImportWriter& writer, tImportReporter* reporter,
                               tFileImportProgress* progress)
    : fileName_(fileName), writer_(writer), reporter_(reporter), progress_(progress)
{
    Obs().SetCurvatureRefraction(1, brvreader::kRefraction, brvreader::kEarthRadius);
    length_ = std::make_unique<tCOMLengthConverter>();
    angle_ = std::make_unique<tCOMAngleConverter>();
    real_ = std::make_unique<tCOMRealConverter>();
    length_->LoadRegionalSettings(1033);
    angle_->LoadRegionalSettings(1033);
    real_->LoadRegionalSettings(1033);
    length_->PutDecimalPlaces(3);
    length_->PutTrailingZeros(-1);
    length_->PutShowUnits(false);
    nullText_ = tDisplaySettings::GlobalNullString().str();
    LoadOptions();
}

tBRVFileReader::~tBRVFileReader()
{
    // The observations of the last station.
    Obs().Flush();
}

tTerrObsWriter& tBRVFileReader::Obs() { return writer_.Observations(); }

void tBRVFileReader::LoadOptions()
{
    using brvreader::Setting;
    units_.length = Setting("Length", 0);
    units_.angleUnit = Setting("Angle Units", 1);
    units_.angleFormat = Setting("Angle Format", 0);
    region_ = Setting("Region", 8);
    length_->PutUnits(units_.length);
    angle_->PutAngleUnits(units_.angleUnit);
    angle_->PutAngleFormat(units_.angleFormat);
    unitsSet_ = false;
}

void tBRVFileReader::SetContents(std::string bytes)
{
    contents_ = std::move(bytes);
    haveContents_ = true;
}

// ---- lines and items

bool tBRVFileReader::ReadLine()
{
    if (!opened_) {
        opened_ = true;
        if (!haveContents_) {
            std::ifstream in(fileName_, std::ios::binary);
            if (!in) {
                eof_ = true;
                return false;
            }
            std::ostringstream s;
            s << in.rdbuf();
            contents_ = s.str();
        }
    }
    if (eof_ || readAt_ >= contents_.size()) {
        eof_ = true;
        return false;
    }
    const std::size_t from = readAt_;
    std::size_t to = from;
    while (to < contents_.size() && contents_[to] != '\n' && to - from < brvreader::kLineBytes) ++to;
    line_.assign(contents_, from, to - from);
    if (to < contents_.size() && contents_[to] == '\n') {
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        ++to;
    }
    readAt_ = to;
    ++lineCount_;
    if (to == contents_.size() && (to == from || contents_[to - 1] != '\n') && reporter_ &&
        std::any_of(line_.begin(), line_.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; })) {
        // The file's last line has no line end: it is read as it stands, but the file may have
        // been cut inside it, its last item short of digits.
        reporter_->UnendedLastLine(fileName_, lineCount_, static_cast<std::int64_t>(from), line_);
    }
    cursor_ = 0;
    lineEnd_ = line_.size();
    firstOfLine_ = true;
    return true;
}

void tBRVFileReader::Fault(int kind)
{
    pendingCode_ = -1;
    pendingValue_.clear();
    if (faultLine_ == lineCount_ && faultAt_ == cursor_) {
        // Met again: the import ends here.
        stopped_ = true;
        return;
    }
    faultLine_ = lineCount_;
    faultAt_ = cursor_;
    result_ = 2;
    if (reporter_) {
        const std::string text = kind == 1 ? "Error on line %1!d!: Expected digit" : "Error on line %1!d!: Expected '='";
        reporter_->Error(brvreader::Insert(text, "%1!d!", std::to_string(lineCount_)), -1, -1);
    }
}

void tBRVFileReader::NextItem()
{
    if (pendingCode_ != -1 || stopped_) return;
    while (cursor_ >= lineEnd_)
        if (!ReadLine()) return;
    brvformat::tItem item;
    bool drop = false;
    const int fault = brvformat::CutItem(line_, cursor_, firstOfLine_, item, drop, lineEnd_);
    if (fault) {
        Fault(fault);
        return;
    }
    firstOfLine_ = false;
    pendingCode_ = item.code;
    pendingValue_ = std::move(item.value);
    if (brvformat::IsTextCode(pendingCode_)) {
        pendingValue_ = brvformat::FileTextToUtf8(pendingValue_);
        if (region_ >= 0 && region_ < 7) pendingValue_ = regionTable_.ToNational(pendingValue_, region_);
    }
}

int tBRVFileReader::PeekCode()
{
    NextItem();
    return pendingCode_;
}

const std::string& tBRVFileReader::PeekValue()
{
    NextItem();
    return pendingValue_;
}

std::string tBRVFileReader::Take(int code, bool report)
{
    NextItem();
    if (pendingCode_ == code && code != -1) {
        pendingCode_ = -1;
        return std::move(pendingValue_);
    }
    if (report && reporter_) {
        std::string text = "Line %1!d!: Unexpected field code: Expected %2!d!, found %3!d!";
        text = brvreader::Insert(text, "%1!d!", std::to_string(lineCount_));
        text = brvreader::Insert(text, "%2!d!", std::to_string(code));
        text = brvreader::Insert(text, "%3!d!", std::to_string(pendingCode_));
        reporter_->Error(text, -1, -1);
    }
    return std::string();
}

std::string tBRVFileReader::TakePrefixed(const std::string& prefix, bool report)
{
    NextItem();
    if (pendingCode_ == 0 && brvreader::StartsWith(pendingValue_, prefix)) {
        pendingCode_ = -1;
        return pendingValue_.substr(prefix.size());
    }
    if (report && reporter_) {
        std::string text = "Line %1!d!: Unexpected data: Expected 0=%2, found %3!d!=%4";
        text = brvreader::Insert(text, "%1!d!", std::to_string(lineCount_));
        text = brvreader::Insert(text, "%2", prefix);
        text = brvreader::Insert(text, "%3!d!", std::to_string(pendingCode_));
        text = brvreader::Insert(text, "%4", pendingValue_);
        reporter_->Error(text, -1, -1);
    }
    return std::string();
}

namespace brvreader {

// A plain decimal number ("-12.345", "7"): read directly, as the converters read it.
bool PlainDecimal(const std::string& text, double& value)
{
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    if (digits == 0 || digits > 15) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

} // namespace brvreader

double tBRVFileReader::Parse(int kind, const std::string& text) const
{
    // An empty value and the display settings' null text both read as none.
    if (text.empty() || (!nullText_.empty() && text == nullText_)) return kNullDouble;
    double value = kNullDouble;
    // The common forms without the converter component: metres, grads, decimal degrees, plain reals.
    if (brvreader::PlainDecimal(text, value)) {
        if (kind == brvreader::kReal) return value;
        if (kind == brvreader::kLength && units_.length == 0) return value;
        if (kind == brvreader::kAngle && units_.angleUnit == 2) return value * brvreader::kPi / 200.0;
        if (kind == brvreader::kAngle && units_.angleUnit == 1 && units_.angleFormat == 2)
            return value * brvreader::kPi / 180.0;
        value = kNullDouble;
    }
    bool ok = false;
    const tString t(text.c_str());
    if (kind == brvreader::kLength) ok = length_->FromString(t, value);
    else if (kind == brvreader::kAngle) ok = angle_->FromString(t, value);
    else ok = real_->FromString(t, value);
    return ok && std::isfinite(value) ? value : kNullDouble;
}

double tBRVFileReader::TakeLength(int code, bool report) { return Parse(brvreader::kLength, Take(code, report)); }
double tBRVFileReader::TakeAngle(int code, bool report) { return Parse(brvreader::kAngle, Take(code, report)); }
double tBRVFileReader::TakeReal(int code, bool report) { return Parse(brvreader::kReal, Take(code, report)); }

std::string tBRVFileReader::FormatLength(double value) const
{
    tString text;
    if (IsNullDouble(value) || !length_->ToString(value, text)) return std::string();
    return text.str();
}

// ---- the top level

int tBRVFileReader::ReadAll()
{
    result_ = 3;
    if (progress_) progress_->Titles(fileName_);
    while (!stopped_ && PeekCode() != -1) {
        result_ = 0;
        switch (pendingCode_) {
        case 0: ReadLabel(); break;
        case 2: ReadStation(); break;
        case 5: ReadPoint(); break;
        case 23: ReadUnits(); break;
        case 56: ReadTemperature(); break;
        case 74: ReadPressure(); break;
        default: Take(pendingCode_, false); break;
        }
    }
    return result_;
}

void tBRVFileReader::ReadUnits()
{
    if (PeekCode() != 23) return;
    brvformat::ApplyUnits(Take(23), units_);
    length_->PutUnits(units_.length);
    angle_->PutAngleUnits(units_.angleUnit);
    angle_->PutAngleFormat(units_.angleFormat);
    unitsSet_ = true;
}

void tBRVFileReader::ReadTemperature()
{
    const int line = lineCount_;
    const double value = TakeReal(56);
    if (!unitsSet_) {
        if (reporter_)
            reporter_->Warning(brvreader::Insert("Ignoring temperature on line %1!d!: Temperature units have not been set",
                                                 "%1!d!", std::to_string(line)),
                               -1, -1);
        return;
    }
    temperature_ = IsNullDouble(value) ? kNullDouble
                                       : tTemperatureConverter::UnitToUnit(value, units_.temperature == 2 ? tuFahrenheit
                                                                                                          : tuCelsius,
                                                                           tuKelvin);
    Obs().SetAtmosphere(temperature_, pressure_);
}

void tBRVFileReader::ReadPressure()
{
    const int line = lineCount_;
    const double value = TakeReal(74);
    if (!unitsSet_) {
        if (reporter_)
            reporter_->Warning(brvreader::Insert("Ignoring pressure on line %1!d!: Pressure units have not been set",
                                                 "%1!d!", std::to_string(line)),
                               -1, -1);
        return;
    }
    tPressureUnits from = puMillibar;
    if (units_.pressure == 2) from = puMillimetreMercury;
    else if (units_.pressure == 3) from = puInchMercury;
    pressure_ = IsNullDouble(value) ? kNullDouble : tPressureConverter::UnitToUnit(value, from, puMillimetreMercury);
    Obs().SetAtmosphere(temperature_, pressure_);
}

// ---- conversions

double tBRVFileReader::ZenithFromHeightDifference(double horizontal, double difference)
{
    if (IsNullDouble(horizontal) || IsNullDouble(difference)) return kNullDouble;
    const double a = std::atan2(std::fabs(difference), horizontal);
    return difference >= 0.0 ? brvreader::kPi / 2 - a : brvreader::kPi / 2 + a;
}

double tBRVFileReader::SlopeFromZenith(double horizontal, double zenith)
{
    if (IsNullDouble(horizontal) || IsNullDouble(zenith)) return kNullDouble;
    return std::fabs(horizontal / std::sin(zenith));
}

double tBRVFileReader::ToInternalAzimuth(double angle) const
{
    if (IsNullDouble(angle)) return kNullDouble;
    if (writer_.SouthAzimuth()) angle += brvreader::kPi;
    return brvreader::IntoOneTurn(brvreader::kPi / 2 - angle);
}

// ---- output

void tBRVFileReader::SetStation(const std::string& name, const std::string& code, double instrumentHeight)
{
    Obs().SetStation(tString(name.c_str()), tString(code.c_str()), instrumentHeight);
    instrumentHeight_ = instrumentHeight;
}

void tBRVFileReader::Target(double height) { Obs().SetTarget(height, kNullDouble, kNullDouble, 0); }

void tBRVFileReader::AddObservation(const std::string& point, const std::string& code, double horizontal,
                                    double zenith, double slope, int face, bool backsight, bool correct)
{
    using brvreader::kPi;
    if (face == 1) {
        // Into face-one form; the reading stays within one turn.
        if (!IsNullDouble(horizontal)) horizontal = brvreader::IntoOneTurn(horizontal - kPi);
        if (!IsNullDouble(zenith)) zenith = 2.0 * kPi - zenith;
    }
    // Both faces have no face of their own in the writer: taken as face one.
    const int writerFace = face == 1 ? 1 : 0;
    if (backsight)
        Obs().SetBacksightReading(tString(point.c_str()), tString(code.c_str()), kNullDouble, horizontal, writerFace);
    if (correct && !IsNullDouble(zenith) && !IsNullDouble(slope))
        zenith -= (1.0 - brvreader::kRefraction) * slope / (2.0 * brvreader::kEarthRadius);
    tTerrObservation o;
    o.targetName = tString(point.c_str());
    o.targetCode = tString(code.c_str());
    o.horizontalAngle = horizontal;
    o.verticalAngle = zenith;
    o.slopeDistance = slope;
    o.categoryValue = 2;
    o.observationClass = 0;
    o.face = writerFace;
    o.backsightCandidate = backsight ? 1 : 0;
    Obs().AddObservation(o);
    if (point != lastObserved_) {
        lastFaceOne_ = kNullDouble;
        lastFaceTwo_ = kNullDouble;
    }
    if (face == 1) lastFaceTwo_ = horizontal;
    else lastFaceOne_ = horizontal;
    lastObserved_ = point;
}

void tBRVFileReader::AddObservationFields(const std::string& point, const std::string& code, bool backsight)
{
    const double h = TakeAngle(7);
    const double v = TakeAngle(8, false);
    const double s = TakeLength(9, false);
    double h2 = 0.0, v2 = 0.0, a24 = kNullDouble, a25 = kNullDouble;
    if (PeekCode() == 17) {
        h2 = TakeAngle(17);
        v2 = TakeAngle(18);
        if (PeekCode() == 24) {
            a24 = TakeAngle(24);
            a25 = TakeAngle(25);
        }
    }
    const bool secondPair = h2 != 0.0 || v2 != 0.0;
    if (IsNullDouble(a24) && IsNullDouble(a25)) {
        AddObservation(point, code, h, v, s, 0, backsight, true);
        if (secondPair) AddObservation(point, code, h2, v2, kNullDouble, 1, backsight, true);
        return;
    }
    int face = 0;
    if (secondPair) face = 2;
    else if (!IsNullDouble(v) && v >= brvreader::kPi && v < 2.0 * brvreader::kPi) face = 1;
    AddObservation(point, code, h, v, s, face, backsight, true);
}

void tBRVFileReader::AddCoordinate(const std::string& point, const std::string& code, double north, double east,
                                   double elevation, int quality)
{
    const bool plane = !IsNullDouble(north) && !IsNullDouble(east);
    if (plane && firstCoordinate_) {
        double n = north, e = east;
        writer_.ToProjectNorthEast(n, e);
        writer_.FirstCoordinate(point, n, e, elevation);
        firstCoordinate_ = false;
    }
    if (p27Points_.count(point)) quality = 4;
    writer_.ToProjectNorthEast(north, east);
    writer_.Coordinate(brvformat::CutUtf8(point, 255), brvformat::CutUtf8(code, 255), north, east, elevation, quality);
}

void tBRVFileReader::AddCoordinateFields(const std::string& point, const std::string& code, int quality)
{
    const double n = TakeLength(37);
    const double e = TakeLength(38);
    const double z = TakeLength(39, false);
    AddCoordinate(point, code, n, e, z, quality);
}

void tBRVFileReader::AddStakeoutPoint(const std::string& point, const std::string& code, double dNorth, double dEast,
                                      double dElevation)
{
    tStakeOutList list;
    auto* a0 = new tSDRRecordCodeA0;
    a0->text1 = tString(point.c_str());
    a0->digit1 = 1;
    list.Add(a0);
    auto* a5 = new tSDRRecordCodeA5;
    a5->distance1 = dNorth;
    a5->distance2 = dEast;
    a5->distance3 = dElevation;
    list.Add(a5);
    writer_.StakeOut(brvformat::CutUtf8(point, 255), brvformat::CutUtf8(code, 255), list);
}

void tBRVFileReader::AddStakeoutLine(const std::string& point, const std::string& lineName, double station,
                                     double offset, double elevation, double design1, double design2,
                                     double measuredStation, double measuredOffset, double spare, double dNorth,
                                     double dEast, double bearing, double distance, double dElevation, int lineKind)
{
    tStakeOutList list;
    if (!IsNullDouble(dNorth) && !IsNullDouble(dEast)) {
        auto* a5 = new tSDRRecordCodeA5;
        a5->distance1 = dNorth;
        a5->distance2 = dEast;
        a5->distance3 = dElevation;
        list.Add(a5);
    } else {
        auto* a6 = new tSDRRecordCodeA6;
        a6->azimuth = bearing;
        a6->distance1 = distance;
        a6->distance2 = dElevation;
        list.Add(a6);
    }
    auto* a1 = new tSDRRecordCodeA1;
    a1->text1 = tString(brvformat::CutUtf8(lineName, 255).c_str());
    a1->digit1 = static_cast<std::int8_t>(lineKind);
    a1->distance1 = station;
    a1->distance2 = offset;
    a1->distance3 = elevation;
    list.Add(a1);
    auto* a7 = new tSDRRecordCodeA7;
    a7->distance1 = spare;
    a7->distance2 = kNullDouble;
    a7->distance3 = dElevation;
    a7->grade1 = kNullDouble;
    list.Add(a7);
    auto* c9 = new tSDRRecordCodeC9;
    if (!IsNullDouble(measuredOffset)) c9->text1 = tString(LoadStr(brvreader::kCatchPointText));
    c9->choice1 = -1;
    c9->choice2 = -1;
    c9->grade1 = kNullDouble;
    c9->distance1 = design1;
    c9->distance2 = design2;
    c9->distance3 = kNullDouble;
    list.Add(c9);
    if (!IsNullDouble(measuredOffset)) {
        auto* b0 = new tSDRRecordCodeB0;
        b0->distance2 = measuredOffset;
        b0->distance3 = measuredStation;
        list.Add(b0);
    }
    writer_.StakeOut(brvformat::CutUtf8(point, 255), std::string(), list);
}

void tBRVFileReader::AddStationOffset(const std::string& point, const std::string& lineName, double station,
                                      double offset, double elevation)
{
    writer_.StationOffset(brvformat::CutUtf8(point, 255), brvformat::CutUtf8(lineName, 255), station, offset,
                          elevation);
}
