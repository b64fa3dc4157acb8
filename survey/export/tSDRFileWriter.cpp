#include "survey/export/tSDRFileWriter.h"

#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/win/CodePage.h"
#include "survey/dcimport/tSDRRecordCode.h"
#include "survey/shell/tSurveySubSystem.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sdr_writer_detail {

constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kInternationalFeet = 3.28083989501;
constexpr double kUSSurveyFeet = 3.28083333333;
constexpr double kNines = 9.999999e300;

std::unique_ptr<tTypedConverterBase<double>> DateTimeConverter(int type, const char* mask)
{
    try {
        std::unique_ptr<tTypedConverterBase<double>> copy;
        const auto* registered = tTypeConversionLibrary::GetLibrary()->DateCvtr(static_cast<tSurveyFieldTypes>(type));
        if (registered)
            copy.reset(registered->Clone());
        else
            copy.reset(new tTypeConverter<double, tCOMDateTimeConverter>(static_cast<tSurveyFieldTypes>(type),
                                                                         new tCOMDateTimeConverter()));
        tCOMConverterAbs<double>* component = copy->Component();
        if (!component || !component->IsKindOf(kCvtDateTimeConverter)) return nullptr;
        auto* dates = static_cast<tCOMDateTimeConverter*>(component);
        // The pattern applies only while the converter's standard format is the option -1.
        dates->PutStandardFormat(-1);
        dates->PutFormat(mask);
        return copy;
    } catch (...) {
        // Without the converter component every date and time is written blank.
        return nullptr;
    }
}

// A record of the kind's structure, or null when the record passed is of another structure.
template <class R>
R* As(tSDR_BaseRecord* record)
{
    return dynamic_cast<R*>(record);
}

std::string PointText(const tSDRPointId& id)
{
    if (!id.name.IsEmpty()) return id.name.str();
    return std::to_string(id.number);
}

} // namespace sdr_writer_detail

using namespace sdr_writer_detail;

tSDRFileWriter::tSDRFileWriter(int append) : append_(append)
{
    header_.angleUnit = header_.distanceUnit = header_.pressureUnit = 1;
    header_.temperatureUnit = header_.coordinateOrder = header_.unit6 = 1;
    dateConverter_ = DateTimeConverter(146, "yyyy-MM-dd");
    timeConverter_ = DateTimeConverter(147, "HH:mm:ss");
    if (KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr) {
        if (const tTolvarWorldTransformer* projection = client->TheProjection()) zone_ = projection->ZoneOrientation();
    }
}

tSDRFileWriter::~tSDRFileWriter() { Discard(); }

int tSDRFileWriter::Open(const tString& path)
{
    Discard();
    error_ = tString();
    failed_ = false;
    written_ = 0;
    target_ = path.str();
    if (target_.empty()) return 0;
    // The temporary file lies beside the target so that the rename stays on one file system.
    std::string pattern = target_ + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return 0;
    temporary_ = name.data();
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        ::close(fd);
        ReleaseTemporary();
        return 0;
    }
    std::error_code ec;
    if (append_ && std::filesystem::exists(target_, ec)) {
        // Appending writes the existing lines first; the target keeps its permissions' owner.
        std::FILE* in = std::fopen(target_.c_str(), "rb");
        bool ok = in != nullptr;
        char buffer[65536];
        while (ok) {
            const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
            if (n && std::fwrite(buffer, 1, n, stream_) != n) ok = false;
            if (n < sizeof buffer) {
                if (std::ferror(in)) ok = false;
                break;
            }
        }
        if (in) std::fclose(in);
        if (!ok) {
            Discard();
            return 0;
        }
    }
    return 1;
}

void tSDRFileWriter::ReleaseTemporary()
{
    if (!temporary_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
        temporary_.clear();
    }
}

void tSDRFileWriter::Discard()
{
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    ReleaseTemporary();
}

int tSDRFileWriter::Close()
{
    if (!stream_) return 1;
    bool ok = !failed_;
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) ok = false;
    if (ok && ::fsync(::fileno(stream_)) != 0) ok = false;
    if (std::fclose(stream_) != 0) ok = false;
    stream_ = nullptr;
    if (ok) {
        std::error_code ec;
        // The new file gets the permissions an ordinary new file would.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        std::filesystem::permissions(temporary_, static_cast<std::filesystem::perms>(0666 & ~mask), ec);
        std::filesystem::rename(temporary_, target_, ec);
        if (ec) {
            ok = false;
            if (error_.IsEmpty()) error_ = tString("The file could not be saved: " + ec.message());
        } else {
            temporary_.clear();
        }
    } else if (error_.IsEmpty()) {
        error_ = tString(std::string("The file could not be written: ") + std::strerror(errno ? errno : EIO));
    }
    if (!ok) {
        failed_ = true;
        ReleaseTemporary();
    }
    OnClosed();
    return ok ? 1 : 0;
}

// ---- line assembly

void tSDRFileWriter::StartLine()
{
    std::memset(line_, '?', kLineLength);
    line_[kLineLength] = '\0';
    cursor_ = 0;
    lineFailed_ = false;
}

void tSDRFileWriter::FieldError(const std::string& what)
{
    if (!lineFailed_) {
        std::string text = what;
        if (!currentPoint_.IsEmpty()) text = "Point " + currentPoint_.str() + ": " + text;
        error_ = tString(text);
    }
    lineFailed_ = true;
}

void tSDRFileWriter::PutChars(const char* text, int width)
{
    if (width <= 0) return;
    if (cursor_ + width > kLineLength) {
        FieldError("the record is longer than a line");
        return;
    }
    std::memcpy(line_ + cursor_, text, static_cast<std::size_t>(width));
    cursor_ += width;
}

bool tSDRFileWriter::PutLine()
{
    line_[cursor_] = '\r';
    line_[cursor_ + 1] = '\n';
    const std::size_t n = static_cast<std::size_t>(cursor_ + 2);
    if (failAfter_ >= 0 && written_ + static_cast<long>(n) > failAfter_) {
        // As a full disk: the part that fits is written, the rest is refused.
        const long room = failAfter_ - written_;
        if (room > 0) std::fwrite(line_, 1, static_cast<std::size_t>(room), stream_);
        written_ = failAfter_;
        errno = ENOSPC;
        return false;
    }
    if (std::fwrite(line_, 1, n, stream_) != n) return false;
    written_ += static_cast<long>(n);
    return true;
}

int tSDRFileWriter::WriteRecord(tSDR_BaseRecord* record)
{
    if (!stream_ || !record) return 0;
    notePending_ = false;
    noteText_ = tString();
    currentPoint_ = tString();
    StartLine();
    tSDRRecordCode code;
    code.Format(record->kind);
    PutChars(code.Code().str().c_str(), code.Code().GetLength());
    if (!FormatFields(record)) {
        if (error_.IsEmpty() || !lineFailed_) error_ = tString("The record's structure is not that of its kind");
        lineFailed_ = true;
    }
    if (lineFailed_) {
        failed_ = true;
        return 0;
    }
    if (record->kind != tSDRRecordCode00::kKind || !append_) {
        if (!PutLine()) {
            failed_ = true;
            error_ = tString(std::string("The file could not be written: ") + std::strerror(errno ? errno : EIO));
            return 0;
        }
    }
    if (notePending_) {
        notePending_ = false;
        if (longNotes_) {
            tSDRRecordCodeB6 note;
            note.subCode = "NM";
            note.text = noteText_;
            return WriteRecord(&note);
        }
        tSDRRecordCode13 note;
        note.subCode = "NM";
        note.text = noteText_;
        return WriteRecord(&note);
    }
    return 1;
}

// ---- field primitives

void tSDRFileWriter::WriteText(const tString& text, int width, int leftJustify)
{
    if (width <= 0) width = 16;
    // The file's texts are Windows-1252, cut by byte.
    std::string bytes = win::Utf8ToAnsiFile(text.str());
    if (static_cast<int>(bytes.size()) > width) bytes.resize(static_cast<std::size_t>(width));
    const std::string pad(static_cast<std::size_t>(width) - bytes.size(), ' ');
    const std::string field = leftJustify ? bytes + pad : pad + bytes;
    PutChars(field.data(), width);
}

void tSDRFileWriter::WriteAttributeName(const tString& text) { WriteText(text, 20, 1); }

void tSDRFileWriter::WriteReal(double value, int width)
{
    if (width <= 0) width = RealWidth();
    char field[48];
    if (IsNullDouble(value)) {
        std::memset(field, ' ', sizeof field);
        PutChars(field, width);
        return;
    }
    if (!std::isfinite(value) || std::fabs(value) >= 1e32) {
        FieldError("the value " + std::to_string(value) + " cannot be written");
        PutChars(std::string(static_cast<std::size_t>(width), ' ').data(), width);
        return;
    }
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.14f", value);
    std::memset(field, '0', sizeof field);
    std::memcpy(field, text, static_cast<std::size_t>(std::min(n, 48)));
    // The integer part (with its sign) must fit: cutting it would change the value's magnitude.
    const char* point = std::strchr(text, '.');
    const int integerWidth = point ? static_cast<int>(point - text) : n;
    if (integerWidth > width) {
        FieldError("the value " + std::string(text, static_cast<std::size_t>(integerWidth)) + " is wider than its " +
                   std::to_string(width) + "-character field");
    }
    PutChars(field, width);
}

// ---- the other field writers

void tSDRFileWriter::WriteSubCode(const tString& subCode) { WriteText(subCode, 2, 1); }

void tSDRFileWriter::WriteCode(const tString& code)
{
    const std::string& s = code.str();
    if (s.size() <= 16) {
        WriteText(code, 16, 1);
        return;
    }
    notePending_ = true;
    if (longNotes_) {
        noteText_ = code;
        WriteText(tString(), 16, 1);
        return;
    }
    const std::size_t first = s.find_first_not_of(' ');
    const std::size_t last = s.find_last_not_of(' ');
    const std::string trimmed = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    const std::size_t space = trimmed.substr(0, std::min<std::size_t>(16, trimmed.size())).rfind(' ');
    if (space == std::string::npos) {
        WriteText(tString(trimmed.substr(0, 15) + "-"), 16, 1);
        noteText_ = tString(trimmed.size() > 15 ? trimmed.substr(15) : std::string());
    } else {
        WriteText(tString(trimmed.substr(0, space) + "-"), 16, 1);
        noteText_ = tString(trimmed.substr(space + 1));
    }
}

void tSDRFileWriter::WritePoint(const tSDRPointId& id)
{
    if (currentPoint_.IsEmpty()) currentPoint_ = tString(PointText(id));
    if (longPointIds_) {
        WriteText(id.name, 16, 0);
        return;
    }
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%04ld", static_cast<long>(id.number));
    if (n > 4) {
        FieldError("the point number " + std::to_string(id.number) + " is wider than the 4-digit point field");
        PutChars("    ", 4);
        return;
    }
    PutChars(text, 4);
}

void tSDRFileWriter::WriteLength(double value, int width)
{
    if (!IsNullDouble(value)) {
        if (header_.distanceUnit == 2)
            value *= kInternationalFeet;
        else if (header_.distanceUnit == 3)
            value *= kUSSurveyFeet;
    }
    WriteReal(value, width);
}

void tSDRFileWriter::WriteAngle(double value, int width)
{
    if (!IsNullDouble(value)) {
        value *= kRadiansToDegrees;
        if (header_.angleUnit == 2)
            value = value / 360.0 * 400.0;
        else if (header_.angleUnit == 3)
            value = value / 360.0 * 6400.0;
    }
    WriteReal(value, width);
}

void tSDRFileWriter::WriteDegrees(double value)
{
    WriteReal(IsNullDouble(value) ? value : value * kRadiansToDegrees);
}

void tSDRFileWriter::WriteAzimuth(double value)
{
    WriteAngle(IsNullDouble(value) ? value : zone_.ConvertAzimuth(value));
}

void tSDRFileWriter::WriteCoordinates(double north, double east, double elevation, bool fixedOrder)
{
    if (!IsNullDouble(north) && !IsNullDouble(east)) {
        // The project's grid as the file's axes run.
        tTolvarWorldCoord coord(-3L);
        if (coord.Transformer()) {
            coord.AsNEE(tNEE(north, east, kNullDouble), kNullDouble);
            const tNEE turned = coord.AsOrientatedNEE();
            if (!IsNullDouble(turned.North()) && !IsNullDouble(turned.East())) {
                north = turned.North();
                east = turned.East();
            }
        }
    }
    if (!fixedOrder && (header_.coordinateOrder == 2 || header_.coordinateOrder == 3)) std::swap(north, east);
    WriteLength(north);
    WriteLength(east);
    WriteLength(elevation);
}

void tSDRFileWriter::WriteInt(long value, int digits)
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%0*ld", digits, value);
    PutChars(text, n);
}

void tSDRFileWriter::WriteDigit(int value)
{
    const char c = static_cast<char>('0' + value);
    PutChars(&c, 1);
}

void tSDRFileWriter::WriteFlag(long value) { PutChars(value ? "2" : "1", 1); }

void tSDRFileWriter::WriteDate(double value)
{
    tString text;
    bool ok = false;
    if (!IsNullDouble(value) && dateConverter_) {
        try {
            ok = dateConverter_->ToString(value, text);
        } catch (...) {
            ok = false;
        }
    }
    WriteText(ok ? text : tString(), 10, 1);
}

void tSDRFileWriter::WriteTime(double value)
{
    tString text;
    bool ok = false;
    if (!IsNullDouble(value) && timeConverter_) {
        try {
            ok = timeConverter_->ToString(value, text);
        } catch (...) {
            ok = false;
        }
    }
    WriteText(ok ? text : tString(), 8, 1);
}

void tSDRFileWriter::WriteText100(const tString& text) { WriteText(text, 100, 1); }

void tSDRFileWriter::WriteThousandths(double value) { WriteReal(IsNullDouble(value) ? value : value * 1000.0); }

void tSDRFileWriter::WriteRealOrNines(double value)
{
    if (value == kNines) {
        const std::string nines(static_cast<std::size_t>(RealWidth()), '9');
        PutChars(nines.data(), RealWidth());
        return;
    }
    WriteReal(value);
}

void tSDRFileWriter::WriteGPSTime(const tGPSTime& time)
{
    if (time.IsNull()) {
        const std::string blank(static_cast<std::size_t>(4 + RealWidth()), ' ');
        PutChars(blank.data(), 4 + RealWidth());
        return;
    }
    WriteInt(time.Week(), 4);
    WriteReal(time.SecondsOfWeek());
}

// ---- the header and the dialect

void tSDRFileWriter::WriteHeaderFields(tSDRRecordCode00& header)
{
    WriteSubCode(header.subCode);
    WriteText(header.formatTag, 16, 1);
    WriteInt(header.headerNumber, 4);
    WriteText(header.headerText, 16, 1);
    const bool ov = header.formatTag.str().find("OV") != std::string::npos;
    WriteDigit(header.angleUnit);
    // Other producers know no US survey feet: their files say feet.
    WriteDigit(header.distanceUnit == 3 && !ov ? 2 : header.distanceUnit);
    WriteDigit(header.pressureUnit);
    WriteDigit(header.temperatureUnit);
    WriteDigit(header.coordinateOrder);
    WriteDigit(header.unit6);
    header_ = header;
    SetDialect();
}

void tSDRFileWriter::SetDialect()
{
    const std::string& producer = header_.formatTag.str();
    if (producer.rfind("SDR2", 0) == 0) {
        newFormat_ = wideNumbers_ = longPointIds_ = longNotes_ = false;
    } else if (producer.rfind("SDR33", 0) == 0) {
        newFormat_ = wideNumbers_ = longPointIds_ = true;
        longNotes_ = false;
    } else if (producer.rfind("OV", 0) == 0) {
        newFormat_ = wideNumbers_ = longPointIds_ = true;
        const std::size_t v07 = producer.find("V07");
        const std::size_t v10 = producer.find("V10");
        longNotes_ = v07 == 3 || v10 == 3;
    }
}

// ---- the record table

bool tSDRFileWriter::FormatFields(tSDR_BaseRecord* record)
{
    const std::int32_t kind = record->kind;
    if (kind == 0) {
        auto* r = As<tSDRRecordCode00>(record);
        if (!r) return false;
        WriteHeaderFields(*r);
        return true;
    }
    // Kinds outside the table are the code alone, whatever their structure.
    switch (kind) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
    case 24: case 48: case 49: case 50: case 51: case 52: case 56: case 57: case 59: case 60: case 61: case 62:
    case 63: case 64: case 65: case 66: case 67: case 68: case 69: case 70: case 71: case 72: case 73: case 74:
    case 75: case 77: case 78: case 81: case 87: case 88: case 89: case 90: case 91: case 92: case 95: case 96:
    case 116: case 128: case 130: case 134: case 135: case 136: case 137: case 138: case 142: case 144:
        break;
    default:
        return true;
    }
    WriteSubCode(record->subCode);
    switch (kind) {
    case 1: {
        auto* r = As<tSDRRecordCode01>(record);
        if (!r) return false;
        WriteDigit(r->digit1);
        WriteText(r->text1, 16);
        WriteInt(r->number1, 6);
        WriteText(r->text2, 16);
        WriteInt(r->number2, 6);
        WriteDigit(r->digit2);
        WriteDigit(r->digit3);
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        WriteThousandths(r->value1);
        return true;
    }
    case 2: {
        auto* r = As<tSDRRecordCode02>(record);
        if (!r) return false;
        WritePoint(r->pointId);
        WriteCoordinates(r->north, r->east, r->elevation, false);
        WriteLength(r->distance1);
        WriteCode(r->code);
        return true;
    }
    case 3: {
        auto* r = As<tSDRRecordCode03>(record);
        if (!r) return false;
        WriteLength(r->distance1);
        return true;
    }
    case 4: {
        auto* r = As<tSDRRecordCode04>(record);
        if (!r) return false;
        WriteAngle(r->angle1);
        WriteAngle(r->angle2);
        return true;
    }
    case 5: {
        auto* r = As<tSDRRecordCode05>(record);
        if (!r) return false;
        WriteReal(r->pressure);
        WriteReal(r->temperature);
        return true;
    }
    case 6: {
        auto* r = As<tSDRRecordCode06>(record);
        if (!r) return false;
        WriteReal(r->value1);
        return true;
    }
    case 7: {
        auto* r = As<tSDRRecordCode07>(record);
        if (!r) return false;
        WritePoint(r->fromId);
        WritePoint(r->toId);
        WriteAzimuth(r->azimuth);
        WriteAngle(r->angle1);
        return true;
    }
    case 8: {
        auto* r = As<tSDRRecordCode08>(record);
        if (!r) return false;
        WritePoint(r->pointId);
        WriteCoordinates(r->north, r->east, r->elevation, false);
        WriteCode(r->code);
        return true;
    }
    case 9: {
        auto* r = As<tSDRRecordCode09>(record);
        if (!r) return false;
        WritePoint(r->fromId);
        WritePoint(r->toId);
        WriteLength(r->distance1);
        WriteAngle(r->angle1);
        WriteAngle(r->angle2);
        WriteCode(r->code);
        return true;
    }
    case 10: {
        auto* r = As<tSDRRecordCode10>(record);
        if (!r) return false;
        WriteText(r->jobName, 16);
        if (newFormat_) {
            WriteFlag(r->setting1);
            WriteFlag(r->setting2);
            WriteFlag(r->setting3);
            WriteFlag(r->setting4);
            WriteFlag(r->refraction == 0.2 ? 1 : 0);
            WriteFlag(r->setting5);
        }
        return true;
    }
    case 11: {
        auto* r = As<tSDRRecordCode11>(record);
        if (!r) return false;
        WritePoint(r->fromId);
        WritePoint(r->toId);
        WriteAzimuth(r->azimuth);
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        WriteCode(r->code);
        return true;
    }
    case 12: {
        auto* r = As<tSDRRecordCode12>(record);
        if (!r) return false;
        WritePoint(r->pointId);
        WriteInt(r->number1, 3);
        WriteInt(r->number2, 3);
        return true;
    }
    case 13: {
        auto* r = As<tSDRRecordCode13>(record);
        if (!r) return false;
        WriteText(r->text, 60);
        return true;
    }
    case 24:
    case 52:
    case 66: {
        // The WGS-84 point forms share one structure; 24 and 52 write its first fields only.
        auto* r = As<tSDRRecordCode66>(record);
        if (!r) return false;
        WritePoint(r->pointId);
        WriteDegrees(r->angle1);
        WriteDegrees(r->angle2);
        WriteLength(r->distance1);
        WriteCode(r->code);
        if (kind == 24) return true;
        WriteDigit(r->digit1);
        if (kind == 52) return true;
        WriteDigit(r->digit2);
        WriteReal(r->distance2);
        WriteReal(r->distance3);
        return true;
    }
    case 48: {
        auto* r = As<tSDRRecordCode48>(record);
        if (!r) return false;
        WriteDigit(r->digit1);
        WriteDegrees(r->angle1);
        WriteDegrees(r->angle2);
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        WriteLength(r->distance3);
        WriteLength(r->distance4);
        WriteReal(r->value1);
        WriteDegrees(r->angle3);
        WriteDegrees(r->angle4);
        WriteLength(r->distance5);
        WriteReal(r->value2);
        return true;
    }
    case 49: {
        auto* r = As<tSDRRecordCode49>(record);
        if (!r) return false;
        WriteDigit(r->digit1);
        WriteLength(r->distance1);
        WriteReal(r->value1);
        WriteAngle(r->angle1);
        WriteAngle(r->angle2);
        WriteAngle(r->angle3);
        WriteLength(r->distance2);
        WriteLength(r->distance3);
        WriteLength(r->distance4);
        WriteReal(r->value2);
        return true;
    }
    case 50: {
        auto* r = As<tSDRRecordCode50>(record);
        if (!r) return false;
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        WriteLength(r->distance3);
        WriteLength(r->distance4);
        WriteAngle(r->angle1);
        WriteReal(r->value1);
        return true;
    }
    case 51: {
        auto* r = As<tSDRRecordCode51>(record);
        if (!r) return false;
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        WriteLength(r->distance3);
        WriteRealOrNines(r->value1);
        WriteRealOrNines(r->value2);
        return true;
    }
    case 56: {
        auto* r = As<tSDRRecordCode56>(record);
        if (!r) return false;
        WriteAngle(r->angle1, 2);
        WriteReal(r->value1);
        return true;
    }
    case 57: {
        auto* r = As<tSDRRecordCode57>(record);
        if (!r) return false;
        WriteLength(r->distance1);
        WriteFlag(r->choice1);
        return true;
    }
    case 59: {
        auto* r = As<tSDRRecordCode59>(record);
        if (!r) return false;
        WriteInt(r->number1, 2);
        for (double v : {r->value1, r->value2, r->value3, r->value4, r->value5, r->value6, r->value7}) WriteReal(v);
        return true;
    }
    case 60: {
        auto* r = As<tSDRRecordCode60>(record);
        if (!r) return false;
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        WriteLength(r->distance3);
        WriteReal(r->value1);
        WriteLength(r->distance4);
        WriteLength(r->distance5);
        WriteAngle(r->angle1);
        WriteReal(r->value2);
        return true;
    }
    case 61:
    case 142: {
        // The antenna records: 61 and its wider form E2 differ in their field widths only.
        const bool wide = kind == 142;
        tString t1, t2, t3, t4;
        long number = 0, digit = 0;
        double d1, d2, d3;
        if (wide) {
            auto* r = As<tSDRRecordCodeE2>(record);
            if (!r) return false;
            t1 = r->text1; t2 = r->text2; t3 = r->text3; t4 = r->text4;
            number = r->number1; digit = r->digit1;
            d1 = r->distance1; d2 = r->distance2; d3 = r->distance3;
        } else {
            auto* r = As<tSDRRecordCode61>(record);
            if (!r) return false;
            t1 = r->text1; t2 = r->text2; t3 = r->text3; t4 = r->text4;
            number = r->number1; digit = r->digit1;
            d1 = r->distance1; d2 = r->distance2; d3 = r->distance3;
        }
        WriteText(t1, 8);
        WriteText(t2, wide ? 10 : 8);
        WriteInt(number, wide ? 3 : 2);
        WriteDigit(static_cast<int>(digit));
        WriteText(t3, 30);
        WriteText(t4, wide ? 10 : 8);
        WriteLength(d1);
        WriteLength(d2);
        WriteLength(d3);
        return true;
    }
    case 62: {
        auto* r = As<tSDRRecordCode62>(record);
        if (!r) return false;
        WriteInt(r->number1, 2);
        WriteReal(r->value1);
        WriteReal(r->value2);
        WriteReal(r->value3);
        WriteInt(r->number2, 4);
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        WriteGPSTime(r->gpsTime1);
        WriteGPSTime(r->gpsTime2);
        WriteDigit(r->digit1);
        return true;
    }
    case 63:
    case 81: {
        std::int8_t type = 0;
        double d1, d2, d3, v1, v2;
        const tString* geoid = nullptr;
        if (kind == 81) {
            auto* r = As<tSDRRecordCode81>(record);
            if (!r) return false;
            type = r->digit1; d1 = r->distance1; d2 = r->distance2; d3 = r->distance3; v1 = r->value1; v2 = r->value2;
            geoid = &r->text1;
        } else {
            auto* r = As<tSDRRecordCode63>(record);
            if (!r) return false;
            type = r->digit1; d1 = r->distance1; d2 = r->distance2; d3 = r->distance3; v1 = r->value1; v2 = r->value2;
        }
        WriteDigit(type);
        WriteLength(d1);
        WriteLength(d2);
        WriteLength(d3);
        WriteRealOrNines(v1);
        WriteRealOrNines(v2);
        if (geoid) WriteText(*geoid, 32);
        return true;
    }
    case 64: {
        auto* r = As<tSDRRecordCode64>(record);
        if (!r) return false;
        WriteDigit(r->digit1);
        WriteDegrees(r->angle1);
        WriteDegrees(r->angle2);
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        WriteLength(r->distance3);
        WriteLength(r->distance4);
        WriteReal(r->value1);
        WriteAngle(r->angle3);
        WriteAngle(r->angle4);
        return true;
    }
    case 65: {
        auto* r = As<tSDRRecordCode65>(record);
        if (!r) return false;
        WriteLength(r->distance1);
        WriteReal(r->value1);
        return true;
    }
    case 67: {
        auto* r = As<tSDRRecordCode67>(record);
        if (!r) return false;
        WritePoint(r->pointId);
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        WriteLength(r->distance3);
        WriteCode(r->code);
        WriteDigit(r->digit1);
        WriteDigit(r->digit2);
        WriteReal(r->distance4);
        WriteReal(r->distance5);
        return true;
    }
    case 68: {
        auto* r = As<tSDRRecordCode68>(record);
        if (!r) return false;
        WritePoint(r->pointId);
        WriteDegrees(r->angle1);
        WriteDegrees(r->angle2);
        WriteLength(r->distance1);
        WriteCode(r->code);
        WriteDigit(r->digit1);
        WriteDigit(r->digit2);
        return true;
    }
    case 69: {
        auto* r = As<tSDRRecordCode69>(record);
        if (!r) return false;
        WritePoint(r->pointId);
        WriteCoordinates(r->north, r->east, r->elevation, false);
        WriteCode(r->code);
        WriteDigit(r->digit1);
        WriteDigit(r->digit2);
        return true;
    }
    case 70: {
        auto* r = As<tSDRRecordCode70>(record);
        if (!r) return false;
        WritePoint(r->fromId);
        WritePoint(r->toId);
        WriteAzimuth(r->azimuth);
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        WriteCode(r->code);
        WriteDigit(r->digit1);
        WriteDigit(r->digit2);
        return true;
    }
    case 71: {
        auto* r = As<tSDRRecordCode71>(record);
        if (!r) return false;
        WriteDigit(r->digit1);
        WriteGPSTime(r->gpsTime);
        WriteDigit(r->digit2);
        WriteInt(r->number1, 4);
        WritePoint(r->pointId);
        WriteAzimuth(r->azimuth);
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        return true;
    }
    case 72: {
        auto* r = As<tSDRRecordCode72>(record);
        if (!r) return false;
        WriteText(r->text1, 16);
        return true;
    }
    case 73: {
        auto* r = As<tSDRRecordCode73>(record);
        if (!r) return false;
        WritePoint(r->pointId);
        return true;
    }
    case 74: {
        auto* r = As<tSDRRecordCode74>(record);
        if (!r) return false;
        WriteText(r->text1, 32);
        WriteText(tString(), 30);
        return true;
    }
    case 75: {
        auto* r = As<tSDRRecordCode75>(record);
        if (!r) return false;
        WriteText(r->text1, 16);
        WriteInt(r->number1, 6);
        WriteDigit(r->digit1);
        WriteLength(r->distance1);
        WriteReal(r->value1);
        WriteLength(r->value2);
        return true;
    }
    case 77: {
        auto* r = As<tSDRRecordCode77>(record);
        if (!r) return false;
        WriteLength(r->distance1);
        WriteThousandths(r->value1);
        WriteLength(r->distance2);
        return true;
    }
    case 78: {
        auto* r = As<tSDRRecordCode78>(record);
        if (!r) return false;
        WriteFlag(r->choice1);
        WriteDigit(r->digit1);
        return true;
    }
    case 87: {
        auto* r = As<tSDRRecordCode87>(record);
        if (!r) return false;
        WriteAttributeName(r->name);
        return true;
    }
    case 88: {
        auto* r = As<tSDRRecordCode88>(record);
        if (!r) return false;
        WriteAttributeName(r->name);
        WriteReal(r->value1);
        return true;
    }
    case 89: {
        auto* r = As<tSDRRecordCode89>(record);
        if (!r) return false;
        WriteAttributeName(r->name);
        WriteText100(r->text1);
        return true;
    }
    case 90: {
        auto* r = As<tSDRRecordCode90>(record);
        if (!r) return false;
        WriteAttributeName(r->name);
        WriteDate(r->date);
        return true;
    }
    case 91: {
        auto* r = As<tSDRRecordCode91>(record);
        if (!r) return false;
        WriteAttributeName(r->name);
        WriteTime(r->time);
        return true;
    }
    case 92: {
        auto* r = As<tSDRRecordCode92>(record);
        if (!r) return false;
        WriteAttributeName(r->name);
        WriteText(r->name2, 20);
        if (r->number1 == -1)
            PutChars("   ", 3);
        else
            WriteInt(r->number1, 3);
        return true;
    }
    case 95: {
        auto* r = As<tSDRRecordCode95>(record);
        if (!r) return false;
        WriteText(r->text1, 60);
        WriteFlag(r->choice1);
        WriteInt(r->number1, 5);
        WriteText(r->text2, 20);
        return true;
    }
    case 96: {
        auto* r = As<tSDRRecordCode96>(record);
        if (!r) return false;
        WriteAttributeName(r->name);
        WriteText100(r->text1);
        return true;
    }
    case 116: {
        auto* r = As<tSDRRecordCodeB6>(record);
        if (!r) return false;
        WriteText100(r->text);
        return true;
    }
    case 128: {
        auto* r = As<tSDRRecordCodeC8>(record);
        if (!r) return false;
        WriteDigit(r->digit1);
        WriteText(r->text1, 32);
        WriteText(r->text2, 32);
        WriteText(r->text3, 32);
        return true;
    }
    case 130: {
        auto* r = As<tSDRRecordCodeD0>(record);
        if (!r) return false;
        WriteDigit(r->digit1);
        WriteDegrees(r->angle1);
        WriteDegrees(r->angle2);
        WriteLength(r->distance1);
        WriteLength(r->distance2);
        WriteLength(r->distance3);
        WriteLength(r->distance4);
        WriteReal(r->value1);
        WriteAngle(r->angle3);
        WriteAngle(r->angle4);
        WriteDigit(r->digit2);
        WriteDigit(r->digit3);
        WriteFlag(r->choice1);
        WriteDigit(r->digit4);
        WriteText(r->text1, 32);
        WriteText(r->text2, 32);
        return true;
    }
    case 134: {
        auto* r = As<tSDRRecordCodeD4>(record);
        if (!r) return false;
        WriteFlag(r->choice1);
        WriteDigit(r->digit1);
        WriteLength(r->distance1);
        return true;
    }
    case 135: {
        auto* r = As<tSDRRecordCodeD5>(record);
        if (!r) return false;
        WriteDegrees(r->angle1);
        WriteDegrees(r->angle2);
        WriteLength(r->distance1);
        WriteReal(r->value1);
        WriteLength(r->distance2);
        WriteLength(r->distance3);
        return true;
    }
    case 136: {
        auto* r = As<tSDRRecordCodeD6>(record);
        if (!r) return false;
        WriteText(r->text1, 16);
        WriteText(r->text2, 42);
        WritePoint(r->pointId);
        WriteCoordinates(r->north, r->east, r->elevation, true);
        WritePoint(r->pointId2);
        WriteCoordinates(r->north2, r->east2, r->elevation2, true);
        WriteLength(r->distance1);
        WriteLength(kNullDouble);
        return true;
    }
    case 137: {
        auto* r = As<tSDRRecordCodeD7>(record);
        if (!r) return false;
        WriteText(r->text1, 16);
        WriteText(r->text2, 42);
        WritePoint(r->pointId);
        WriteCoordinates(r->north, r->east, r->elevation, true);
        WritePoint(r->pointId2);
        WriteCoordinates(r->north2, r->east2, r->elevation2, true);
        WriteLength(r->distance1);
        WriteAngle(r->angle1);
        WriteLength(r->distance2);
        WriteLength(kNullDouble);
        return true;
    }
    case 138: {
        auto* r = As<tSDRRecordCodeD8>(record);
        if (!r) return false;
        WriteText(r->text1, 32);
        return true;
    }
    case 144: {
        auto* r = As<tSDRRecordCodeE4>(record);
        if (!r) return false;
        WriteText(r->text1, 16);
        WriteText(r->text2, 10);
        WriteText(r->text3, 16);
        WriteDigit(r->digit1);
        WriteLength(r->distance1);
        WriteReal(r->value1);
        WriteLength(r->value2);
        WriteAngle(r->angle1);
        WriteAngle(r->angle2);
        return true;
    }
    default:
        return true;
    }
}
