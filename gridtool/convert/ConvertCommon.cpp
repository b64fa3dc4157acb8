#include "gridtool/convert/ConvertCommon.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/app/ProgressModel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace drummel {

std::string ConvertOutcome::Text() const
{
    if (message == 0)
        return {};
    std::string text = LoadResourceText(message);
    if (!detail.empty())
        text += "\n" + detail;
    return text;
}

const std::vector<ConverterEntry>& ConverterTable()
{
    static const std::vector<ConverterEntry> table = {
        {1069, "NGS Grid Files (.las;.los;.geo)", "*.las;*.los;*.geo", ConverterKind::Nadcon},
        {59448, "Geoid99 Grid Files (.bin)", "*.bin", ConverterKind::Geoid99},
        {1080, "HPGN Grid Files (.las;.los)", "*hpgn.las;*hpgn.los", ConverterKind::Hpgn},
        {1072, "NTV2 Grid Files (.gsb)", "*.gsb", ConverterKind::Ntv2},
        {1075, "GSD95 Geoid Grid File (gsd95.bin)", "gsd95.bin", ConverterKind::Gsd95},
        {1076, "OSU91A Geoid Grid File (osu91a.geo)", "osu91a.geo", ConverterKind::Osu91a},
        {1077, "Alaska 94 Geoid Grid File (ak.geo)", "ak.geo", ConverterKind::Alaska94},
        {1078, "EGM96 Geoid Grid File (ww15mgh.grd)", "ww15mgh.grd", ConverterKind::Egm96},
        {1081, "Tokyo Grid File (tky2wgs.coe)", "tky2wgs.coe", ConverterKind::Tokyo},
        {1083, "AUSGEOID93 Files (*.dat)", "*.dat", ConverterKind::AusGeoid93},
        {1084, "AUSGEOID98 Files (*.dat)", "*.dat", ConverterKind::AusGeoid98},
        {59449, "Japan96 Data Files (jgeoid96.dat)", "jgeoid96.dat", ConverterKind::Japan96},
    };
    return table;
}

ConverterKind ConverterForListText(const std::string& text)
{
    for (const ConverterEntry& e : ConverterTable())
        if (LoadResourceText(e.listText) == text)
            return e.kind;
    return ConverterKind::Template;
}

std::string FolderOfPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

std::string convertUpper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void splitName(const std::string& input, std::string& stem, std::string& extension)
{
    const std::string name = input.substr(FolderOfPath(input).size());
    const std::size_t dot = name.find_last_of('.');
    stem = dot == std::string::npos ? name : name.substr(0, dot);
    extension = dot == std::string::npos ? std::string() : convertUpper(name.substr(dot));
}

} // namespace

std::string ProposedOutputPath(ConverterKind kind, const std::string& input, const std::string& outputFolder)
{
    std::string stem, ext, name;
    splitName(input, stem, ext);
    switch (kind) {
    case ConverterKind::Nadcon:
        name = ext == ".LAS" ? stem + "lat.dgf" : ext == ".LOS" ? stem + "lon.dgf" : ext == ".GEO" ? stem + ".ggf" : stem;
        break;
    case ConverterKind::Hpgn:
        name = ext == ".LAS" ? stem.substr(0, 2) + "hpgnlat.dgf" : ext == ".LOS" ? stem.substr(0, 2) + "hpgnlon.dgf" : stem;
        break;
    case ConverterKind::Geoid99:
    case ConverterKind::AusGeoid93:
    case ConverterKind::AusGeoid98: name = stem + ".ggf"; break;
    case ConverterKind::Gsd95: name = "gsd95.ggf"; break;
    case ConverterKind::Osu91a: name = "osu91a.ggf"; break;
    case ConverterKind::Alaska94: name = "alaska94.ggf"; break;
    case ConverterKind::Egm96: name = "egm96.ggf"; break;
    case ConverterKind::Japan96: name = "jgeoid96.ggf"; break;
    case ConverterKind::Ntv2:
    case ConverterKind::Tokyo:
    case ConverterKind::Template: return {};
    }
    // Only the name is put in upper case: folders on this system are case-sensitive.
    return outputFolder + convertUpper(name);
}

std::string ProposedDescription(ConverterKind kind, const std::string& input)
{
    std::string stem, ext;
    splitName(input, stem, ext);
    switch (kind) {
    case ConverterKind::Gsd95: return LoadResourceText(1075);
    case ConverterKind::Osu91a: return LoadResourceText(1076);
    case ConverterKind::Alaska94: return LoadResourceText(1077);
    case ConverterKind::Egm96: return LoadResourceText(1078);
    case ConverterKind::Japan96: return LoadResourceText(59449);
    case ConverterKind::AusGeoid93: return LoadResourceText(1083) + "(" + stem + ")";
    case ConverterKind::AusGeoid98: return LoadResourceText(1084) + "(" + stem + ")";
    default: return {};
    }
}

namespace {
constexpr std::size_t kMaxNumberText = 64;
}

bool IsNumberSeparator(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool SkipTextLines(std::FILE* file, int lineCount)
{
    for (int i = 0; i < lineCount; ++i) {
        int c;
        do {
            c = std::fgetc(file);
            if (c == EOF)
                return false;
        } while (c != '\n');
    }
    return true;
}

bool ReadTextNumbers(std::FILE* file, int count, float* values)
{
    for (int k = 0; k < count; ++k) {
        int c;
        do {
            c = std::fgetc(file);
            if (c == EOF)
                return false;
        } while (IsNumberSeparator(c));
        // Numbers are read whole (writers of full precision give 20 digits and more); a word longer
        // than any number is refused rather than cut.
        char text[kMaxNumberText + 1];
        std::size_t n = 0;
        while (c != EOF && !IsNumberSeparator(c)) {
            if (n == kMaxNumberText)
                return false;
            text[n++] = static_cast<char>(c);
            c = std::fgetc(file);
        }
        if (c == EOF && k != count - 1)
            return false;
        text[n] = 0;
        // A word that is no number is not read as 0.
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        if (end != text + n)
            return false;
        values[k] = static_cast<float>(v);
    }
    return true;
}

namespace convert_detail {

gridfile::GridFileHeader StartHeader(const std::string& description)
{
    gridfile::GridFileHeader h;
    h.hasValueRange = 0;
    h.description = description.substr(0, 32);
    h.scaleDivisor = 0;
    h.interpolationPoints = 0;
    h.interpolationMethod = 0;
    h.valueType = 0;
    h.recordOrder = 0;
    h.valueOrder = 0;
    return h;
}

ConvertOutcome FinishGrid(gridfile::GridFileWriter& out, const std::string& output)
{
    std::string problem = out.Finish();
    if (!problem.empty())
        return WriteFailed(problem);
    ConvertOutcome o;
    o.ok = true;
    o.written.push_back(output);
    return o;
}

void SetLimits(gridfile::GridFileHeader& h, double minLat, double maxLat, double minLon, double maxLon,
               double latInterval, double lonInterval, std::int32_t rows, std::int32_t columns)
{
    h.minLat = minLat;
    h.maxLat = maxLat;
    h.minLon = minLon;
    h.maxLon = maxLon;
    h.latInterval = latInterval;
    h.lonInterval = lonInterval;
    h.rowCount = rows;
    h.columnCount = columns;
}

void SetLayout(gridfile::GridFileHeader& h, std::int16_t interpolationPoints, std::uint8_t method,
               std::uint8_t valueType, std::uint8_t recordOrder)
{
    h.interpolationPoints = interpolationPoints;
    h.interpolationMethod = method;
    h.valueType = valueType;
    h.recordOrder = recordOrder;
    h.valueOrder = 1;
}

ConvertOutcome Failed(unsigned message, const std::string& detail)
{
    ConvertOutcome o;
    o.message = message;
    o.detail = detail;
    return o;
}

std::string LargerThanFile(const std::string& input)
{
    return input + "\nThe grid it describes is larger than the file can hold.";
}

ConvertOutcome Cancelled() { return ConvertOutcome(); }

ConvertOutcome WriteFailed(const std::string& reason) { return Failed(kMsgWriteError, reason); }

void StartProgress(IProgress& progress, const std::string& input, int rows)
{
    progress.SetText(LoadResourceText(kMsgImporting) + " " + input + " ");
    progress.SetRange(0, 10000);
    progress.SetStep(rows > 0 ? 10000 / rows : 0);
}

InputFile::~InputFile()
{
    if (file_)
        std::fclose(file_);
}

bool InputFile::Open(const std::string& path)
{
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        return false;
    if (std::fseek(file_, 0, SEEK_END) == 0)
        size_ = std::ftell(file_);
    std::rewind(file_);
    return true;
}

bool InputFile::Read(void* bytes, std::size_t n) { return std::fread(bytes, 1, n, file_) == n; }

bool InputFile::Seek(long long offset) { return offset >= 0 && std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0; }

long long InputFile::Tell() const { return std::ftell(file_); }

bool InputFile::ReadLine(std::string& line, std::size_t maxChars)
{
    line.clear();
    int c = std::fgetc(file_);
    if (c == EOF)
        return false;
    while (c != EOF && c != '\n') {
        if (line.size() < maxChars)
            line += static_cast<char>(c);
        c = std::fgetc(file_);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::int32_t Int32At(const std::uint8_t* p, bool swapped)
{
    return static_cast<std::int32_t>(gridfile::decodeValue(p, gridfile::kTypeInt32, swapped));
}

float FloatAt(const std::uint8_t* p, bool swapped)
{
    return static_cast<float>(gridfile::decodeValue(p, gridfile::kTypeFloat, swapped));
}

double DoubleAt(const std::uint8_t* p, bool swapped) { return gridfile::decodeValue(p, gridfile::kTypeDouble, swapped); }

double NumberAt(const std::string& line, std::size_t position)
{
    if (position >= line.size())
        return 0;
    return std::strtod(line.c_str() + position, nullptr);
}

} // namespace convert_detail

} // namespace drummel
