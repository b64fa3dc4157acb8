/*
 * Turns a text datasheet into survey points, one station at a time. Import reads line by line,
 * takes the station identifier from columns 1 to 6 and passes matching lines to Scan, which files
 * their values in station_ by way of TakePosition and TakeHeight. When the identifier changes or
 * the file ends, WriteStation hands the gathered station to the import writer. The helpers in
 * namespace datasheet parse and format text without touching the reader's state. Open has to
 * succeed before Import can read anything.
 */
#include "survey/imports/datasheet/tDataSheetFileReader.h"

#include "framework/plan/tFileImport.h"
#include "engine/access/tImportWriter.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/TempHeap.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace datasheet {

constexpr unsigned kNoPoints = 50356;        // no station in %1
constexpr unsigned kPointsRead = 50357;      // %1 points from %2
constexpr unsigned kBadPosition = 1591;
constexpr unsigned kBadHeight = 1592;
constexpr unsigned kUnknownUnit = 50499;
constexpr unsigned kReadError = 1600;
// Marks a value not read yet. TakePosition and TakeHeight compare with it exactly, so it must stay
// the same bit pattern that a fresh Station holds.
constexpr double kNull = 1e308;
// Feet are divided by this: 100 feet become 30.48 metres.
constexpr double kFeetPerMetre = 3.28083989501;
constexpr double kPi = 3.14159265358979323846;

// A cursor over a value, read as scanf would read "%i", "%lf", "%c" and blanks, but with
// decimal integers only: a field such as "008" is eight degrees.
struct Cursor {
    const char* p;
    const char* end;

    void Blanks()
    {
        while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    }
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand. On
    // failure p stays at the first non-blank character and the caller may try something else
    // there.
    bool Integer(long& out)
    {
        Blanks();
        const char* q = p;
        if (q < end && *q == '+') ++q;
        auto [next, ec] = std::from_chars(q, end, out);
        if (ec != std::errc() || next == q) return false;
        p = next;
        return true;
    }
    bool Real(double& out)
    {
        Blanks();
        const char* q = p;
        if (q < end && *q == '+') ++q;
        auto [next, ec] = std::from_chars(q, end, out, std::chars_format::general);
        // from_chars also accepts "inf" and "nan"; the finite test turns them away.
        if (ec != std::errc() || next == q || !std::isfinite(out)) return false;
        p = next;
        return true;
    }
    bool Literal(char c)
    {
        Blanks();
        if (p >= end || *p != c) return false;
        ++p;
        return true;
    }
    // Unlike the other readers this one does not skip blanks, so "( N)" yields a blank, which
    // Angle then rejects as a hemisphere.
    bool Char(char& out)
    {
        if (p >= end) return false;
        out = *p++;
        return true;
    }
    // A run of non-blank characters, as "%s" reads it.
    bool Word(std::string& out)
    {
        Blanks();
        const char* q = p;
        while (p < end && !std::isspace(static_cast<unsigned char>(*p))) ++p;
        out.assign(q, p);
        return !out.empty();
    }
};

// Degrees, minutes, seconds and the hemisphere letter in parentheses; the angle in radians,
// negative for the letter `negative` (either case) and rejected unless the letter is one of the two.
bool Angle(Cursor c, char positive, char negative, double& out)
{
    long degrees = 0, minutes = 0;
    double seconds = 0;
    char letter = 0;
    // The closing parenthesis is not required. "98 30 0.0(W)" gives 98.5 degrees, stored as about
    // -1.7191 radians.
    if (!c.Integer(degrees) || !c.Integer(minutes) || !c.Real(seconds) || !c.Literal('(') || !c.Char(letter))
        return false;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper != positive && upper != negative) return false;
    double value = (static_cast<double>(degrees) + (static_cast<double>(minutes) + seconds / 60.0) / 60.0) * kPi / 180.0;
    out = upper == negative ? -value : value;
    return true;
}

// Both outputs are set together or not at all, so a good latitude with a bad longitude leaves the
// caller's values alone.
bool ParsePosition(const std::string& value, double& latitude, double& longitude)
{
    const char* begin = value.data();
    const char* end = begin + value.size();
    double lat = 0, lon = 0;
    if (!Angle(Cursor{begin, end}, 'N', 'S', lat)) return false;
    // Angle works on a copy of the cursor and does not report where it stopped, so the start of
    // the longitude is found from the first closing parenthesis.
    const auto close = value.find(')');
    if (close == std::string::npos) return false;
    if (!Angle(Cursor{begin + close + 1, end}, 'E', 'W', lon)) return false;
    latitude = lat;
    longitude = lon;
    return true;
}

// Takes the first number and the unit after it: "30.48 (meters) 100.0 (feet)" gives 30.48 in
// metres. A missing number or parenthesis fails, while an unrecognised unit succeeds as Unknown
// and is left to the caller.
bool ParseHeight(const std::string& value, double& height, HeightUnit& unit)
{
    Cursor c{value.data(), value.data() + value.size()};
    double h = 0;
    std::string word;
    if (!c.Real(h) || !c.Literal('(') || !c.Word(word)) return false;
    height = h;
    // The word runs to the next blank and may carry the parenthesis, as in "meters)", hence a
    // search and not an equality test.
    if (word.find("meters") != std::string::npos)
        unit = HeightUnit::Metres;
    else if (word.find("feet") != std::string::npos)
        unit = HeightUnit::Feet;
    else if (word.find("cm") != std::string::npos)
        unit = HeightUnit::Centimetres;
    else
        unit = HeightUnit::Unknown;
    return true;
}

// The first table entry found in the value decides, and 4 is the answer when none is found. The
// leading blank in each entry matters: " READJUSTED" does not contain " ADJUSTED", so it gets 2
// and not 0.
int SourceClass(const std::string& value)
{
    static const struct {
        const char* word;
        int quality;
    } kSources[] = {
        {" ADJUSTED", 0}, {" ADJ UNCH", 0}, {" POSTED", 2},  {" READJUST", 2}, {" N HEIGHT", 2}, {" RESET", 2},
        {" COMPUTED", 2}, {" LEVELING", 3}, {" H LEVEL", 3}, {" GPS OBS", 3},  {" VERT ANG", 4}, {" SCALED", 4},
        {" VERTCON", 4},
    };
    for (const auto& s : kSources)
        if (value.find(s.word) != std::string::npos) return s.quality;
    return 4;
}

std::string PointName(const std::string& designation)
{
    std::string name = designation.substr(0, 255);
    // strchr also finds the terminating zero of its list, so a zero character is excluded
    // explicitly. "A(1)" becomes "A_1_"; the length does not change.
    for (char& c : name)
        if (std::strchr("{}()[]%='|", c) && c != '\0') c = '_';
    return name;
}

bool StartsWith(const std::string& text, const char* word)
{
    return text.compare(0, std::strlen(word), word) == 0;
}

// Replaces %1 and %2 in a single pass. Inserted text is not scanned again, so a path that itself
// contains "%1" comes out unchanged; any other percent sign is copied as it is.
std::string Formatted(unsigned textId, const std::string& first, const std::string& second = std::string())
{
    const std::string text = LoadStr(textId);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Cuts the text to fit and always terminates it. The size must be at least 1, because size - 1
// would wrap around at 0.
void CopyText(char* field, std::size_t size, const std::string& text)
{
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

} // namespace datasheet

tDataSheetFileReader::tDataSheetFileReader(tFileImportProgress* progress, tImportReporter* reporter)
    : progress_(progress), reporter_(reporter)
{
}

tDataSheetFileReader::~tDataSheetFileReader()
{
    // Covers the paths on which the caller opened the file but never reached its own Close.
    Close();
}

bool tDataSheetFileReader::Open(tSelectionSet* selectionSet, const tString& path)
{
    Close();
    path_ = path;
    selectionSet_ = selectionSet;
    // Binary mode keeps the byte count of ReadLine in step with the file size; the carriage
    // returns it leaves in are removed there.
    file_ = std::fopen(path.str().c_str(), "rb");
    return file_ != nullptr;
}

// Clearing the pointer lets Close run again without harm, as it does when the destructor follows
// an explicit call.
void tDataSheetFileReader::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

// Returns 1 for a line, 0 at the end of the file and -1 on a read error. The bytes added include
// the line ending: "AB\r\n" gives "AB" and adds 4.
int tDataSheetFileReader::ReadLine(std::string& line, std::int64_t& bytes)
{
    line.clear();
    std::int64_t read = 0;
    // A longer line is handed out in pieces: 300 characters come back as 255 and then 45, the
    // second piece looking like a line of its own.
    while (line.size() < 255) {
        const int c = std::fgetc(file_);
        if (c == EOF) {
            if (std::ferror(file_)) return -1;
            bytes += read;
            // A last line without a newline still counts as a line; the next call then reports the
            // end.
            return read ? 1 : 0;
        }
        ++read;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bytes += read;
    return 1;
}

bool tDataSheetFileReader::Import()
{
    if (!file_) return false;
    writer_ = std::make_unique<tImportWriter>(1, selectionSet_);
    station_ = Station();
    written_ = 0;
    std::int64_t bytes = 0;
    std::string line;
    bool ok = true;
    for (;;) {
        // The end of the file is looked at before a cancel: a cancel pressed while the last line
        // was read still writes the station it completed.
        const int next = std::fgetc(file_);
        if (next != EOF) std::ungetc(next, file_);
        if (next != EOF && progress_ && progress_->CancelPressed()) {
            ok = false;
            break;
        }
        const int r = ReadLine(line, bytes);
        if (r == 0) {
            // No further identifier follows the last station to trigger its writing, so the end of
            // the file does it. A cancel or a read error skips this and drops the unfinished
            // station.
            WriteStation();
            if (written_ == 0) {
                reporter_->Error(datasheet::Formatted(datasheet::kNoPoints, path_.str()));
            } else {
                char count[32];
                std::snprintf(count, sizeof count, "%ld", written_);
                reporter_->Info(datasheet::Formatted(datasheet::kPointsRead, count, path_.str()));
            }
            break;
        }
        if (r < 0) {
            reporter_->Error(LoadStr(datasheet::kReadError));
            ok = false;
            break;
        }
        if (progress_) progress_->Progress(bytes);
        const auto letter = [&](std::size_t i) { return std::isalpha(static_cast<unsigned char>(line[i])) != 0; };
        const auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(line[i])) != 0; };
        // The length test comes first and protects the indexing after it. A line counts when it
        // starts with a blank, two letters and four digits, as in " AB1234"; others are ignored
        // and do not end the station.
        if (line.size() <= 7 || line[0] != ' ' || !letter(1) || !letter(2) || !digit(3) || !digit(4) || !digit(5) ||
            !digit(6))
            continue;
        const std::string pid = line.substr(1, 6);
        if (pid != station_.pid) {
            // The old station must be written before it is reset. On the first identifier
            // station_.pid is still empty and WriteStation does nothing. Lines of one station must
            // be adjacent: an identifier that returns later starts a new one.
            WriteStation();
            station_ = Station();
            station_.pid = pid;
        }
        Scan(line);
    }
    // What was written stays, also after a read error or a cancel.
    writer_->Finish();
    writer_.reset();
    return ok && written_ > 0;
}

// Splits a line by fixed columns: the mark at 7, the keyword from 9, the value from 22 after a
// dash at column 21 and otherwise from 23. In " AB1234  DESIGNATION -  A(1)" the dash is at 21,
// the keyword is "DESIGNATION " and the value "A(1)".
void tDataSheetFileReader::Scan(const std::string& line)
{
    if (line.size() < 22) return;
    const char mark = line[7];
    if (mark == '.' || mark == '|' || mark == '_' || mark == '+') return;
    // Once a starred line has been seen, the NAD 83, NAVD 88 and LOCAL TIDAL values of this
    // station are taken from starred lines alone. Before that, unstarred ones are accepted too.
    if (mark == '*') station_.current = true;
    const bool dashed = line[21] == '-';
    const std::string keyword = line.substr(9, dashed ? 12 : 14);
    std::string value = line.size() > (dashed ? 22u : 23u) ? line.substr(dashed ? 22 : 23) : std::string();
    const auto first = value.find_first_not_of(' ');
    value.erase(0, first == std::string::npos ? value.size() : first);
    using datasheet::StartsWith;
    // A designation is a name: only its trailing blanks go ("A(1)" keeps its parenthesis).
    if (StartsWith(keyword, "DESIGNATION ")) {
        const auto end = value.find_last_not_of(" \t");
        station_.designation = value.substr(0, end == std::string::npos ? 0 : end + 1);
    }
    // Drops trailing blanks and punctuation, so "30.48 (meters)" becomes "30.48 (meters". The
    // parsers accept that, since they do not ask for the last parenthesis.
    std::size_t last = value.size();
    while (last > 0 && !std::isalnum(static_cast<unsigned char>(value[last - 1]))) --last;
    value.resize(last);
    if (!station_.current || mark == '*') {
        if (StartsWith(keyword, "NAD 83("))
            TakePosition(value);
        else if (StartsWith(keyword, "NAVD 88") || StartsWith(keyword, "LOCAL TIDAL"))
            TakeHeight(value, station_.orthometric, station_.orthometricClass);
    }
    // These keywords are taken whatever `current` says. The padding blanks make the whole keyword
    // field match, so a longer keyword that starts with the same word is not mistaken for it.
    if (StartsWith(keyword, "ELLIP HEIGHT"))
        TakeHeight(value, station_.ellipsoid, station_.ellipsoidClass);
    else if (StartsWith(keyword, "POSITION    "))
        TakePosition(value);
    else if (StartsWith(keyword, "HEIGHT      "))
        TakeHeight(value, station_.orthometric, station_.orthometricClass);
}

void tDataSheetFileReader::TakePosition(const std::string& value)
{
    // The first position that parses wins. A line that fails leaves both fields at kNull, so a
    // later line can still supply them.
    if (station_.latitude != datasheet::kNull || station_.longitude != datasheet::kNull) return;
    double latitude = datasheet::kNull, longitude = datasheet::kNull;
    if (!datasheet::ParsePosition(value, latitude, longitude)) {
        reporter_->Warning(LoadStr(datasheet::kBadPosition));
        return;
    }
    station_.latitude = latitude;
    station_.longitude = longitude;
    station_.positionClass = datasheet::SourceClass(value);
}

// Serves both heights: the references choose which pair in station_ is filled. As with positions,
// the first value that parses is kept, and the result is in metres when the unit is known.
void tDataSheetFileReader::TakeHeight(const std::string& value, double& height, int& quality)
{
    if (height != datasheet::kNull) return;
    double h = 0;
    datasheet::HeightUnit unit = datasheet::HeightUnit::Unknown;
    if (!datasheet::ParseHeight(value, h, unit)) {
        reporter_->Warning(LoadStr(datasheet::kBadHeight));
        return;
    }
    switch (unit) {
    case datasheet::HeightUnit::Metres: break;
    case datasheet::HeightUnit::Feet: h /= datasheet::kFeetPerMetre; break;
    // 250 cm are stored as 2.5.
    case datasheet::HeightUnit::Centimetres: h /= 100.0; break;
    // An unknown unit gives a warning, and the number is kept without conversion.
    case datasheet::HeightUnit::Unknown: reporter_->Warning(LoadStr(datasheet::kUnknownUnit)); break;
    }
    height = h;
    quality = datasheet::SourceClass(value);
}

void tDataSheetFileReader::WriteStation()
{
    // An empty identifier means that no station has begun, so there is nothing to store.
    if (station_.pid.empty() || !writer_) return;
    tZorPointTbl point{};
    tLLCoordinateTbl coordinate{};
    writer_->Initialise(point);
    writer_->Initialise(coordinate);
    datasheet::CopyText(point.Name, sizeof point.Name, datasheet::PointName(station_.designation));
    datasheet::CopyText(point.Description, sizeof point.Description, station_.pid);
    // Values the datasheet did not supply go into the record as kNull; a station is passed on even
    // without a position or height.
    coordinate.Latitude = station_.latitude;
    coordinate.Longitude = station_.longitude;
    coordinate.Elevation = station_.orthometric;
    coordinate.EllipsoidHeight = station_.ellipsoid;
    coordinate.HorizontalQuality = station_.positionClass;
    coordinate.ElevationQuality = station_.orthometricClass;
    coordinate.EllipsoidHeightQuality = station_.ellipsoidClass;
    coordinate.CSIBReference = -1;
    coordinate.ObservationStatus = 0;
    writer_->Compute(point, coordinate);
    // Counts only the stations for which the writer reports success. This count decides between
    // the two closing messages and whether Import returns true.
    if (writer_->FindOrCreate(coordinate, point)) ++written_;
}
