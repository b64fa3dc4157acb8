// The conversion library's calls: the prescan state, the catalogue walks, the occupation list and
// the conversion into RINEX 2 observation and navigation files.
#include "components/vexlor/Vexlor.h"

#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "components/vexlor/VexlorScan.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vexlor {

namespace {

constexpr double kPi = 3.1415926535898;   // the one the ICD scales semicircles with
// The ten years from 1970 hold two leap days, so 1980-01-01 is day 3652 and the sixth is five days
// later, 3657.
constexpr long kGpsEpochDays = 3657;      // 1980-01-06 from 1970-01-01

// One object of this type serves the whole process. The prescan fills it, the query calls read it,
// datrnx_OccUpdate edits its occupations, and convert reuses it when the block names the same
// input path.
struct tState {
    // True once a walk of the file was neither refused nor cancelled. A damaged file also sets it,
    // so the query calls still answer for such a file while convert refuses it.
    bool scanned = false;
    tScan scan;
    std::string configFolder;
    bool antennasLoaded = false;
    // The cursor handed to TaldrunNextAntenna by address. It has a meaning only while walking is
    // true.
    std::int16_t walkIndex = -1;
    bool walking = false;
};

tState& State()
{
    static tState s;
    return s;
}

// Writes at most width characters and then a zero, so the caller's buffer must hold width + 1: 21
// characters for a field of 20. A longer text is cut, and a null buffer means the caller does not
// want this field.
void copyField(char* out, const std::string& text, std::size_t width)
{
    if (!out) return;
    const std::size_t n = text.size() < width ? text.size() : width;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// A null pointer counts as an empty field, so the optional strings of the block can be passed
// without a test of their own.
std::string text(const char* p, std::size_t width)
{
    return p ? fieldText(p, width) : std::string();
}

// The time system of TIME OF FIRST OBS. The epochs are those of the data file, in GPS time: the
// block's GPS, GLO or GAL (RINEX 2 knows no other), else GPS.
std::string observationTimeSystem(const char* given)
{
    std::string system = text(given, 20);
    // For a text of blanks alone the search answers npos and the erase empties the string; the
    // next line then erases from position 0 of an empty string, which is allowed. A given " glo "
    // ends as "GLO".
    system.erase(0, system.find_first_not_of(' '));
    system.erase(system.find_last_not_of(' ') + 1);
    for (char& ch : system) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return system == "GLO" || system == "GAL" ? system : "GPS";
}

// The calendar date of a GPS week and seconds of week, to 1e-7 s.
struct tCalendar {
    int year, month, day, hour, minute;
    double second;
    int dayOfYear;
    long long secondUnits;   // the second in units of 1e-7 s
};

// Splits the time with integers alone after one rounding. Seconds of a week or more carry over
// into the days, but negative seconds do not borrow from them, so callers pass a time of the week
// that is not negative. Week 0, second 0 gives z = 723125, era 4, day 138737 of the era, year 379
// of the era and day 311 counted from March, which is 1980-01-06.
tCalendar calendar(int week, double seconds)
{
    // Rounding comes before the split into fields. A second of 59.99999999 thus carries into the
    // next minute instead of being printed as 60.0000000.
    long long tenths = std::llround(seconds * 1e7);          // units of 1e-7 s
    long long days = static_cast<long long>(week) * 7 + tenths / 864000000000LL;
    tenths %= 864000000000LL;
    // Counting from the first of March puts the leap day at the end of the counted year, so the
    // month arithmetic below needs no leap year case.
    const long long z = days + kGpsEpochDays + 719468;        // days from 0000-03-01
    // C++ division rounds toward zero; the subtraction turns it into rounding down for days before
    // the starting point, which keeps the day of the era from 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days passed so far in the 400-year era, so that a plain division by 365
    // finds the year.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // From March on, each five months last 153 days (31, 30, 31, 30, 31), so this line finds the
    // month and the next one the day. Here mp is 0 for March and 11 for February.
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the counted year that began the March before, so the calendar
    // year is one higher.
    if (m <= 2) ++y;
    tCalendar c{};
    c.year = static_cast<int>(y);
    c.month = m;
    c.day = d;
    c.hour = static_cast<int>(tenths / 36000000000LL);
    c.minute = static_cast<int>(tenths / 600000000LL % 60);
    // The exact count is kept beside the floating second, because epochStart prints its digits
    // from it without rounding again.
    c.secondUnits = tenths % 600000000LL;
    c.second = static_cast<double>(c.secondUnits) / 1e7;
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (c.year % 4 == 0 && c.year % 100 != 0) || c.year % 400 == 0;
    c.dayOfYear = before[m - 1] + d + (leap && m > 2 ? 1 : 0);
    return c;
}

// Geodetic degrees and metres to earth-centred metres on the WGS 84 ellipsoid. n is the radius of
// curvature in the prime vertical; at latitude, longitude and height 0 the result is 6378137, 0,
// 0.
void xyzOf(double latitude, double longitude, double height, double xyz[3])
{
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
    const double lat = latitude * kPi / 180.0, lon = longitude * kPi / 180.0;
    const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    xyz[0] = (n + height) * std::cos(lat) * std::cos(lon);
    xyz[1] = (n + height) * std::cos(lat) * std::sin(lon);
    xyz[2] = (n * (1 - e2) + height) * std::sin(lat);
}

// Every header line is 60 columns of content, cut or filled with blanks, then the label from
// column 61. That makes 81 characters with the line end, which fits the buffer as long as the
// label has no more than 20.
std::string headerLine(const std::string& content, const char* label)
{
    char line[96];
    std::snprintf(line, sizeof line, "%-60.60s%-20s\n", content.c_str(), label);
    return line;
}

// The attribute lets the compiler check the arguments against the format as it does for printf.
// The result is cut at 255 characters, so long paths are joined as strings and not formatted here.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// A RINEX 2 real in the navigation file's D19.12 form.
std::string navReal(double v)
{
    // An infinity or a NaN would be printed as a word, which no reader of the column could take as
    // a number.
    if (!std::isfinite(v)) v = 0.0;
    char buffer[40];
    // A sign or blank, one digit, the point, twelve digits and a four-character exponent fill the
    // 19 columns: 1.0 becomes " 1.000000000000D+00" once the letter is replaced.
    std::snprintf(buffer, sizeof buffer, "%19.12E", v);
    std::string s = buffer;
    for (char& c : s)
        if (c == 'E') c = 'D';
    // Exponents of three digits do not fit the column: such values are nothing RINEX carries.
    return s.size() == 19 ? s : std::string(" 0.000000000000D+00");
}

// One output file written to a temporary name in its folder and renamed into place at the end.
// The text goes through a buffer of its own: the observation writer formats each epoch straight
// into it (room, then advance).
class tOutput {
public:
    explicit tOutput(std::string path) : path_(std::move(path)) {}
    // Until commit has succeeded the temporary file is removed here, so each early return of
    // convert leaves nothing of an unfinished file behind.
    ~tOutput() { discard(); }
    bool open()
    {
        // The temporary name lies in the folder of the target, since a rename replaces a file in
        // one step only within one file system. mkstemp overwrites the six X in place and
        // therefore needs a writable array with its terminator.
        std::string pattern = path_ + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        fd_ = ::mkstemp(name.data());
        // Returns at once, so that errno still tells the caller why the file could not be made.
        if (fd_ < 0) return false;
        temp_ = name.data();
        buffer_.resize(kBufferBytes);
        used_ = 0;
        return true;
    }
    void write(const std::string& s)
    {
        std::memcpy(room(s.size()), s.data(), s.size());
        used_ += s.size();
    }
    // At least `bytes` (at most kBufferBytes) of the buffer to write into.
    char* room(std::size_t bytes)
    {
        // A flush leaves the buffer empty even when writing failed, so the caller gets its room in
        // any case and the failure shows in commit. The pointer answered is good until the next
        // call of room or write, which may flush or move the buffer.
        if (used_ + bytes > buffer_.size()) {
            flush();
            if (bytes > buffer_.size()) buffer_.resize(bytes);
        }
        return buffer_.data() + used_;
    }
    // The bytes written into the room become part of the file.
    void advance(std::size_t bytes) { used_ += bytes; }
    // The one place that makes the output visible under its real name. It answers false, with the
    // temporary file removed, when any earlier write, the close or the rename failed.
    bool commit()
    {
        if (fd_ < 0) return false;
        flush();
        bool ok = !failed_;
        // The close stands first in the condition so that it runs even after a failed write; some
        // file systems report a write error only here.
        ok = (::close(fd_) == 0) && ok;
        fd_ = -1;
        // mkstemp creates the file readable by its owner alone; the finished file gets the usual
        // rights before it appears under its name.
        if (ok) ::chmod(temp_.c_str(), 0644);
        if (ok && std::rename(temp_.c_str(), path_.c_str()) == 0) {
            // With the name cleared, the destructor has nothing left to remove.
            temp_.clear();
            return true;
        }
        discard();
        return false;
    }
    // May be called repeatedly: after a commit or an earlier discard the descriptor is -1 and the
    // name is empty, so nothing happens.
    void discard()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
        used_ = 0;
    }
    const std::string& path() const { return path_; }

private:
    static constexpr std::size_t kBufferBytes = 1 << 17;   // stays in the core's cache between writes

    // The system may take fewer bytes than offered, so the loop goes on from where it stopped, and
    // an interrupted call is repeated. Any other failure sets failed_, after which nothing more is
    // written.
    void flush()
    {
        std::size_t done = 0;
        while (fd_ >= 0 && !failed_ && done < used_) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        used_ = 0;
    }

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    // Never cleared again: one lost block spoils the whole file, whatever is written after it.
    bool failed_ = false;
};

// Both kinds of slash separate folders here, so paths in the Windows form work as well. A path
// that ends in a slash gives an empty name.
std::string baseName(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Looks at the last part of the path alone, so a dot in a folder name does not count: "a.b/site"
// has no extension.
bool hasExtension(const std::string& path)
{
    return baseName(path).find('.') != std::string::npos;
}

std::string joinFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

// Changes the ASCII letters only and does not depend on the locale; other bytes pass as they are.
std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The antenna record of a type number in the group of RINEX names.
bool antennaOfType(std::int16_t type, tTaldrunAntennaRecord& record)
{
    // The record is both question and answer: the type number set in it is the key that
    // kTaldrunByNumber searches for. Clearing it first keeps values of an earlier use out of the
    // search.
    record = tTaldrunAntennaRecord();
    record.typeNumber = type;
    return TaldrunFindAntenna("RINEX", kTaldrunByNumber, &record) == 0;
}

// The type number of the file's first antenna; 0 when the file names none or the catalogue lacks it.
std::int16_t fileAntennaType(const tScan& scan)
{
    // The first occupation with an antenna code decides, even when the catalogue does not hold
    // that code; later occupations are not tried then.
    for (const auto& o : scan.occupations)
        if (!o.antennaCode.empty()) {
            const int t = TaldrunTypeOfCode(o.antennaCode.c_str());
            return t > 0 ? static_cast<std::int16_t>(t) : 0;
        }
    return 0;
}

// Takes the first of these that is not empty: the reference record's name if its flag is set, the
// reference record's code, the name of the first named occupation. With none of them the answer is
// empty and outputNames falls back to the input file's name.
std::string markerOfFile(const tScan& scan)
{
    if (scan.haveReference) {
        const EphRec5Reference& r = scan.reference;
        if (r.nameFlag) {
            const std::string n = fieldText(r.name, static_cast<std::size_t>(r.nameCount));
            if (!n.empty()) return n;
        }
        const std::string code = fieldText(r.code, 4);
        if (!code.empty()) return code;
    }
    for (const auto& o : scan.occupations)
        if (!o.name.empty()) return o.name;
    return {};
}

// flagA and flagB are the block's heightsPerOccupation and heightsMeasured. Without flagA the
// block's one height stands for all; without flagB, or with method -1 or -3, the measured height
// is passed on as it is; otherwise the catalogue reduces it to a vertical height. On false,
// convert and datrnx_GetOccList put the measured height in its place.
bool correctHeight(std::int16_t type, std::int32_t method, std::int32_t flagA, std::int32_t flagB,
                   double antennaHeight, double measured, double* corrected)
{
    if (!flagA) {
        *corrected = antennaHeight;
        return true;
    }
    if (!flagB || method == -1 || method == -3) {
        *corrected = measured;
        return true;
    }
    tTaldrunAntennaRecord a;
    if (!antennaOfType(type, a)) return false;
    // Method -2 stands for the antenna's own default method. A default below zero means there is
    // none to apply, and the reduction fails.
    const std::int32_t m = method == -2 ? a.defaultMethod : method;
    if (m < 0) return false;
    return TaldrunVerticalHeight(measured, corrected, type, static_cast<std::int16_t>(m)) == 0;
}

// The returned function keeps the pointer to cancelled, so that variable must outlive the walk.
// The caller can cancel in two ways, by answering 1 or by setting the flag; both set cancelled and
// answer false to stop the walk. Without a callback the walk cannot be cancelled.
tWalkProgress progressOf(VexlorProgress progress, const char* what, bool* cancelled)
{
    return [=](int percent) {
        if (!progress) return true;
        std::int32_t cancel = 0;
        const std::int16_t answer = progress(&cancel, static_cast<std::int16_t>(percent), what);
        if (answer == 1 || cancel) {
            *cancelled = true;
            return false;
        }
        return true;
    };
}

void logText(VexlorLog log, int level, const std::string& s)
{
    if (log) log(static_cast<std::int16_t>(level), s.c_str());
}

std::string damageText(const tScan& scan)
{
    std::string s;
    if (scan.cut) s += "the last record is cut short; ";
    if (scan.damagedBytes) s += fmt("%ld damaged bytes were stepped over; ", scan.damagedBytes);
    if (scan.badRecords) s += fmt("%ld records could not be decoded; ", scan.badRecords);
    if (scan.skippedEpochs) s += fmt("%ld epochs with impossible times were skipped; ", scan.skippedEpochs);
    // Each part ends with a semicolon and a blank; the last pair is cut off. A scan with none of
    // these counts gives an empty text.
    if (s.size() > 2) s.resize(s.size() - 2);
    return s;
}

void setMessage(char* message, const std::string& s)
{
    if (!message) return;
    // The text goes in as an argument and not as the format, because paths in it may hold percent
    // signs. The caller's buffer must have 256 characters.
    std::snprintf(message, 256, "%s", s.c_str());
}

// ---- the observation file

struct tObsWriter {
    // The writer keeps references to the block, the scan and the output, so all three must outlive
    // it.
    const VexlorParms& p;
    const tScan& scan;
    std::vector<const char*> types;
    tOutput& out;

    // Three cases: one height of the block for all occupations, the height reduced by
    // correctHeight, or the height as measured. Convert brings the corrected heights up to date
    // before the writer reads them.
    double occupationHeight(const tOccupation& o) const
    {
        if (!p.heightsPerOccupation) return p.antennaHeight;
        return p.heightsMeasured ? o.corrected : o.measured;
    }

    void header(const std::string& marker, const tOccupation* first)
    {
        // The limit lies halfway between the two versions, so the comparison does not hang on how
        // 2.11 is rounded in binary. Anything lower, also a block left at 0, is written as 2.10.
        const double version = p.rinexVersion > 2.105 ? 2.11 : 2.10;
        out.write(headerLine(fmt("%9.2f           OBSERVATION DATA    G (GPS)", version), "RINEX VERSION / TYPE"));
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        gmtime_r(&now, &t);
        char date[32];
        std::strftime(date, sizeof date, "%Y%m%d %H%M%S UTC", &t);
        out.write(headerLine(fmt("%-20.20s%-20.20s%-20.20s", "VEXLOR", text(p.runBy, 20).c_str(), date),
                             "PGM / RUN BY / DATE"));
        const std::string code = text(p.code, 2);
        if (!code.empty()) out.write(headerLine("CODE " + code, "COMMENT"));
        if (p.commentInput) out.write(headerLine("FROM " + baseName(scan.path), "COMMENT"));
        out.write(headerLine(marker, "MARKER NAME"));
        const std::string number = text(p.markerNumber, 20);
        if (!number.empty()) out.write(headerLine(number, "MARKER NUMBER"));
        out.write(headerLine(fmt("%-20.20s%-40.40s", text(p.observer, 20).c_str(), text(p.agency, 40).c_str()),
                             "OBSERVER / AGENCY"));
        char fileType[24] = "", fileNumber[24] = "", fileVersion[24] = "";
        // The file's receiver is used only when the block gives none of the three fields; one
        // given field leaves the others blank, so that values of two receivers are not mixed. The
        // call reads the shared state, which convert has set to the very scan this writer holds.
        if (!p.receiverType && !p.receiverNumber && !p.receiverVersion)
            datrnx_GetReceiverFields(fileType, fileNumber, fileVersion);
        out.write(headerLine(fmt("%-20.20s%-20.20s%-20.20s", p.receiverNumber ? text(p.receiverNumber, 20).c_str() : fileNumber,
                                 p.receiverType ? text(p.receiverType, 20).c_str() : fileType,
                                 p.receiverVersion ? text(p.receiverVersion, 20).c_str() : fileVersion),
                             "REC # / TYPE / VERS"));
        char fileAntenna[24] = "", fileSerial[24] = "";
        // Type 0 asks for the first antenna the file names. As with the receiver, one field given
        // by the block keeps the file's antenna out.
        if (!p.antennaType && !p.antennaNumber) datrnx_GetAntennaFields(0, fileAntenna, fileSerial);
        out.write(headerLine(fmt("%-20.20s%-20.20s", p.antennaNumber ? text(p.antennaNumber, 20).c_str() : fileSerial,
                                 p.antennaType ? text(p.antennaType, 20).c_str() : fileAntenna),
                             "ANT # / TYPE"));
        // Without a reference position the line is still written, with three zeros.
        double xyz[3] = {0, 0, 0};
        if (scan.haveReference && scan.reference.positionFlag)
            xyzOf(scan.reference.latitude, scan.reference.longitude, scan.reference.height, xyz);
        out.write(headerLine(fmt("%14.4f%14.4f%14.4f", xyz[0], xyz[1], xyz[2]), "APPROX POSITION XYZ"));
        out.write(headerLine(deltas(first), "ANTENNA: DELTA H/E/N"));
        out.write(headerLine("     1     1", "WAVELENGTH FACT L1/2"));
        // The order of this list is the order of the value columns in every epoch; values follows
        // kinds, which setTypes builds from the same list.
        std::string list = fmt("%6zu", types.size());
        for (const char* t : types) list += fmt("%6s", t);
        out.write(headerLine(list, "# / TYPES OF OBSERV"));
        if (scan.interval > 0.0) out.write(headerLine(fmt("%10.3f", scan.interval), "INTERVAL"));
        // The block's leap seconds, else those of the data file's UTC record (as the navigation
        // header writes them).
        if (p.leapSeconds)
            out.write(headerLine(fmt("%6d", p.leapSeconds), "LEAP SECONDS"));
        else if (scan.haveLeapSeconds && scan.leapSeconds)
            out.write(headerLine(fmt("%6ld", scan.leapSeconds), "LEAP SECONDS"));
        // Taken from the scan, since the header is written before the second walk reaches the
        // first epoch.
        const tCalendar c = calendar(scan.firstWeek, scan.firstSeconds);
        const std::string system = observationTimeSystem(p.timeSystem);
        out.write(headerLine(fmt("%6d%6d%6d%6d%6d%13.7f     %-3.3s", c.year, c.month, c.day, c.hour, c.minute,
                                 c.second, system.c_str()),
                             "TIME OF FIRST OBS"));
        out.write(headerLine("", "END OF HEADER"));
    }

    // A null occupation, for a file without any, takes the block's height. With useOffsets the
    // east and north offsets come from the block, but the height still comes from the occupation
    // when heights are kept per occupation.
    std::string deltas(const tOccupation* o) const
    {
        const double h = o ? occupationHeight(*o) : p.antennaHeight;
        if (p.useOffsets) return fmt("%14.4f%14.4f%14.4f", p.heightsPerOccupation ? h : p.deltaH, p.deltaE, p.deltaN);
        return fmt("%14.4f%14.4f%14.4f", h, 0.0, 0.0);
    }

    // The start of an epoch line, " yy mm dd hh mm ss.sssssss  f nnn": 32 characters written at
    // `to`, or more for fields out of their usual ranges; answers the end.
    static char* epochStart(char* to, const tCalendar& c, int flag, int count)
    {
        const int yy = c.year % 100;
        // The quick way below places fixed numbers of digits, so each field must fit its columns.
        // Anything outside goes through printf formatting, which may make the line longer but
        // loses no digits.
        if (yy < 0 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.hour < 0 || c.hour > 23 ||
            c.minute < 0 || c.minute > 59 || c.secondUnits < 0 || c.secondUnits >= 600000000LL || flag < 0 ||
            flag > 9 || count < 0 || count > 999) {
            const std::string s = fmt(" %02d %2d %2d %2d %2d%11.7f  %d%3d", yy, c.month, c.day, c.hour, c.minute,
                                      c.second, flag, count);
            std::memcpy(to, s.data(), s.size());
            return to + s.size();
        }
        const auto two = [](char* at, int v, char pad) {
            at[0] = v >= 10 ? static_cast<char>('0' + v / 10) : pad;
            at[1] = static_cast<char>('0' + v % 10);
        };
        to[0] = ' ';
        two(to + 1, yy, '0');
        to[3] = ' ';
        two(to + 4, c.month, ' ');
        to[6] = ' ';
        two(to + 7, c.day, ' ');
        to[9] = ' ';
        two(to + 10, c.hour, ' ');
        to[12] = ' ';
        two(to + 13, c.minute, ' ');
        // The second to 1e-7 s, as "%11.7f" of it: the units are the value it is printed from.
        const int whole = static_cast<int>(c.secondUnits / 10000000LL);
        // The digits are placed from the last to the first. For 305000000 units the whole part is
        // 30 and the fraction 5000000, which gives "30.5000000".
        unsigned fraction = static_cast<unsigned>(c.secondUnits % 10000000LL);
        to[15] = ' ';
        two(to + 16, whole, ' ');
        to[18] = '.';
        for (int i = 25; i >= 19; --i, fraction /= 10) to[i] = static_cast<char>('0' + fraction % 10);
        to[26] = ' ';
        to[27] = ' ';
        to[28] = static_cast<char>('0' + flag);
        to[29] = count >= 100 ? static_cast<char>('0' + count / 100) : ' ';
        to[30] = count >= 10 ? static_cast<char>('0' + count / 10 % 10) : ' ';
        to[31] = static_cast<char>('0' + count % 10);
        return to + 32;
    }

    // Announces a new site occupation between two epochs. The count of 2 in the epoch line is the
    // number of header lines that follow, so it must change together with the lines written below
    // it.
    void event(const tCalendar& c, const tOccupation& o, const std::string& fallback)
    {
        char line[64];
        char* end = epochStart(line, c, 3, 2);
        *end++ = '\n';
        out.write(std::string(line, end));
        out.write(headerLine(o.name.empty() ? fallback : o.name, "MARKER NAME"));
        out.write(headerLine(deltas(&o), "ANTENNA: DELTA H/E/N"));
    }

    // The most one epoch takes: its lines of satellites and four values a satellite.
    static constexpr std::size_t kEpochBytes = 256 + EPH_MAX_SV_BLOCKS * (4 * 16 + 8);

    // Writes the epoch line with its satellites, any continuation lines, and then one line of
    // values for each satellite in the same order. A reader pairs the two by position alone, so
    // both loops must run over the same n blocks.
    void epoch(const tCalendar& c, const tEpoch& r)
    {
        const int n = r.count < EPH_MAX_SV_BLOCKS ? r.count : EPH_MAX_SV_BLOCKS;
        // The most an epoch can take is reserved once, so the helpers below can write without
        // testing for space. Nothing may call write or room on this output before the advance at
        // the end.
        char* const start = out.room(kEpochBytes);
        char* to = epochStart(start, c, 0, n);
        for (int k = 0; k < n; ++k) {
            // A line lists twelve satellites; the next begins with 32 blanks, so its satellites
            // stand under those of the first. The clock offset belongs to the first line, which is
            // why it is written at k = 12, before the line is ended. With 14 satellites the second
            // line holds two.
            if (k > 0 && k % 12 == 0) {
                if (k == 12) to = clock(to, r, 12);
                *to++ = '\n';
                std::memset(to, ' ', 32);
                to += 32;
            }
            const int sv = r.blocks[k].sv % 100;
            to[0] = 'G';
            to[1] = static_cast<char>('0' + sv / 10);
            to[2] = static_cast<char>('0' + sv % 10);
            to += 3;
        }
        // With more than twelve satellites the clock offset already stands on the first line.
        if (n <= 12) to = clock(to, r, n);
        *to++ = '\n';
        for (int k = 0; k < n; ++k) to = values(to, r.blocks[k]);
        // Counts what was really written, which is less than was reserved when there are fewer
        // satellites or trimmed lines.
        out.advance(static_cast<std::size_t>(to - start));
    }

    // The receiver's clock offset in seconds, "%12.9f" in columns 69 to 80, when it is written:
    // behind the `listed` satellites of the line, blanks up to the twelfth.
    char* clock(char* to, const tEpoch& r, int listed) const
    {
        // An offset of exactly 0 counts as none, and the line then ends behind its last satellite.
        if (!p.writeClockOffset || r.clockOffsetMs == 0.0 || !std::isfinite(r.clockOffsetMs)) return to;
        const double seconds = r.clockOffsetMs / 1000.0;
        if (std::fabs(seconds) >= 1000.0) return to;
        // The 32 characters of the epoch start and twelve satellites of three characters make 68,
        // so filling up the list puts the number at column 69.
        if (listed < 12) {
            std::memset(to, ' ', static_cast<std::size_t>(3 * (12 - listed)));
            to += 3 * (12 - listed);
        }
        char digits[32];
        // Does not depend on the locale, and writes no terminator, so the length comes from the
        // returned pointer. 0.5 ms gives "0.000500000", 11 characters, and one blank goes before
        // it.
        const auto made = std::to_chars(digits, digits + sizeof digits, seconds, std::chars_format::fixed, 9);
        const std::size_t length = static_cast<std::size_t>(made.ptr - digits);
        if (length < 12) {
            std::memset(to, ' ', 12 - length);
            to += 12 - length;
        }
        std::memcpy(to, digits, length);
        return to + length;
    }

    // An F14.3 field, the loss-of-lock flag and a blank signal strength; 16 blanks for no value.
    // `content` moves behind the field's last character that is no blank, if it has one.
    // The value in thousandths is below 1e13: its last eight digits and the rest go as pairs of
    // digits, each half on its own, so that the divisions do not wait for one another.
    static char* field(char* f, bool present, double v, int lli, char*& content)
    {
        std::memset(f, ' ', 16);
        // The limit keeps the value in thousandths below ten whole digits and three decimals, so
        // high has at most five digits. A NaN fails the test too and leaves the field blank.
        if (!present || !std::isfinite(v) || !(std::fabs(v) < 9.9e9)) return f + 16;
        static const char pairs[] =
            "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
            "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
        const auto pair = [](char* at, unsigned d) { std::memcpy(at, pairs + 2 * d, 2); };
        const double scaled = v * 1000.0;
        // Rounds half away from zero. A value such as -0.0001 becomes 0 here and so loses its
        // minus sign.
        const long long m = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
        const unsigned long long u = static_cast<unsigned long long>(m < 0 ? -m : m);
        // For 20123456.789 u is 20123456789, high is 201 and low is 23456789. The pairs give
        // "0020123456789" in pieces, the point is slipped in before 789, and the two leading zeros
        // are blanked: "  20123456.789".
        const unsigned high = static_cast<unsigned>(u / 100000000u);   // the whole part's first five digits
        const unsigned low = static_cast<unsigned>(u % 100000000u);    // five whole digits and the fraction
        const unsigned lowA = low / 10000, lowB = low % 10000;
        const unsigned highB = high % 10000;
        f[0] = static_cast<char>('0' + high / 10000);
        pair(f + 1, highB / 100);
        pair(f + 3, highB % 100);
        f[5] = static_cast<char>('0' + lowA / 1000);
        pair(f + 6, lowA / 10 % 100);
        f[8] = static_cast<char>('0' + lowA % 10);
        pair(f + 9, lowB / 100);   // the last whole digit and the first of the fraction, moved below
        pair(f + 12, lowB % 100);
        f[11] = f[10];
        f[10] = '.';
        // Digits of the whole part (at least one) and the blanks before them.
        int digits = 1;
        // high counts units of 100000, so when it is not zero there are at least six whole digits.
        // Otherwise low alone tells, and one digit is kept even for 0, so 0.5 is written as 0.500.
        if (high) {
            digits = high >= 10000 ? 10 : high >= 1000 ? 9 : high >= 100 ? 8 : high >= 10 ? 7 : 6;
        } else {
            const unsigned whole = low / 1000;
            digits = whole >= 10000 ? 5 : whole >= 1000 ? 4 : whole >= 100 ? 3 : whole >= 10 ? 2 : 1;
        }
        const int first = 10 - digits;
        // Ten whole digits fill the column from its first character and leave no place for a minus
        // sign; a blank field is written instead of a value with the wrong sign.
        if (m < 0 && first == 0) {
            std::memset(f, ' ', 14);   // does not fit the column
        } else {
            std::memset(f, ' ', static_cast<std::size_t>(first));
            if (m < 0) f[first - 1] = '-';
            content = f + 14;
        }
        // The flag stands in the column behind the value and is written even when the value was
        // blanked, so content must reach past it or endLine would cut it off.
        if (lli) {
            f[14] = '1';
            content = f + 15;
        }
        return f + 16;
    }

    // One satellite's line of values, without its trailing blanks.
    char* values(char* to, const tEpochBlock& b) const
    {
        char* content = to;   // behind the line's last character that is no blank
        const bool dual = b.flagsA & 0x01;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            switch (kinds[i]) {
            // The data file's phases have the opposite sign to those of RINEX. Bit 0x10 tells that
            // the L1 phase is there, bit 0x02 that lock was lost on it.
            case 0: to = field(to, b.flagsA & 0x10, -b.l1Phase, (b.flagsA & 0x02) ? 1 : 0, content); break;
            case 1: to = field(to, b.code != 0.0, b.code, 0, content); break;
            // Bit 0x20 vouches for the L2 values even when they are zero. Without it a
            // dual-frequency block counts as having one if the number is not zero.
            case 2: to = field(to, (b.flagsA & 0x20) || (dual && b.l2Phase != 0.0), -b.l2Phase, (b.flagsA & 0x04) ? 1 : 0, content); break;
            // The record holds P2 as a difference to C1, so the code is added back.
            default: to = field(to, (b.flagsA & 0x20) || (dual && b.l2CodeDifference != 0.0), b.code + b.l2CodeDifference, 0, content); break;
            }
            // RINEX 2 puts at most five values on a line. Both pointers move to the start of the
            // next line, or the following endLine would cut back into this one.
            if ((i + 1) % 5 == 0) to = content = endLine(content);
        }
        if (kinds.size() % 5 != 0 || kinds.empty()) to = endLine(content);
        return to;
    }

    // Ends the line behind its last character that is no blank.
    static char* endLine(char* content)
    {
        *content++ = '\n';
        return content;
    }

    // The observables as the writer takes them: 0 L1, 1 C1, 2 L2, 3 P2.
    void setTypes(std::vector<const char*> list)
    {
        types = std::move(list);
        kinds.clear();
        for (const char* t : types) kinds.push_back(t[0] == 'L' ? (t[1] == '1' ? 0 : 2) : (t[1] == '1' ? 1 : 3));
    }

    // One number for each entry of types, in the same order, so that values need not compare
    // strings for every satellite.
    std::vector<int> kinds;
};

// ---- the navigation file

// A coefficient of the ION ALPHA and ION BETA lines: D12.4.
std::string ionosphereReal(double v)
{
    if (!std::isfinite(v)) v = 0.0;
    // Twelve columns hold two places for blank and sign, one digit, the point, four digits and the
    // exponent; 1.1176E-08 comes out as "  1.1176D-08".
    std::string s = fmt("%12.4E", v);
    for (char& c : s)
        if (c == 'E') c = 'D';
    return s.size() == 12 ? s : std::string("  0.0000D+00");
}

void navigationHeader(tOutput& out, const VexlorParms& p, const tScan& scan)
{
    const double version = p.rinexVersion > 2.105 ? 2.11 : 2.10;
    out.write(headerLine(fmt("%9.2f           N: GPS NAV DATA", version), "RINEX VERSION / TYPE"));
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d %H%M%S UTC", &t);
    out.write(headerLine(fmt("%-20.20s%-20.20s%-20.20s", "VEXLOR", text(p.runBy, 20).c_str(), date),
                         "PGM / RUN BY / DATE"));
    // The broadcast ionosphere model the data file carries.
    if (scan.haveIonosphere) {
        // Two blanks and four numbers of twelve columns make 50, well inside the 60 columns of
        // content.
        std::string alpha = "  ", beta = "  ";
        for (int k = 0; k < 4; ++k) {
            alpha += ionosphereReal(scan.ionosphereAlpha[k]);
            beta += ionosphereReal(scan.ionosphereBeta[k]);
        }
        out.write(headerLine(alpha, "ION ALPHA"));
        out.write(headerLine(beta, "ION BETA"));
    }
    if (scan.haveUtc)
        out.write(headerLine(fmt("   %s%s%9ld%9ld", navReal(scan.utcA0).c_str(), navReal(scan.utcA1).c_str(), scan.utcT,
                                 scan.utcW),
                             "DELTA-UTC: A0,A1,T,W"));
    // Written here whenever the file has the record, even for 0; the observation header leaves a 0
    // out.
    if (scan.haveLeapSeconds) out.write(headerLine(fmt("%6ld", scan.leapSeconds), "LEAP SECONDS"));
    out.write(headerLine("", "END OF HEADER"));
}

// Writes the eight lines of one satellite: the clock line with its date, then seven orbit lines in
// the fixed order of the RINEX 2 format, where the position alone tells what a number is.
void navigationRecord(tOutput& out, const BroadcastEphemeris& e)
{
    int week = e.week;
    // Times of the week from the file, of any value: their difference taken without overflow.
    const long long gap = static_cast<long long>(e.toc) - e.toe;
    // The week belongs to toe, and toc may lie across a week's end from it. With toe 0 and toc
    // 604784 the gap is over half a week, so toc is in the week before.
    if (gap > 302400) --week;
    if (gap < -302400) ++week;
    const tCalendar c = calendar(week, e.toc);
    std::string s = fmt("%2d %02d %2d %2d %2d %2d%5.1f", e.sv, c.year % 100, c.month, c.day, c.hour, c.minute, c.second);
    s += navReal(e.af0) + navReal(e.af1) + navReal(e.af2) + "\n";
    // Angles, their rates and the harmonic terms in angle are held in semicircles and need the
    // factor pi for radians; the terms in metres, the eccentricity and the times do not. The last
    // line but one takes the six health bits from the status: 0x3F0 gives 63.
    const double rows[7][4] = {
        {static_cast<double>(e.iode), e.crs, e.deltaN * kPi, e.m0 * kPi},
        {e.cuc * kPi, e.e, e.cus * kPi, e.sqrtA},
        {static_cast<double>(e.toe), e.cic * kPi, e.omega0 * kPi, e.cis * kPi},
        {e.i0 * kPi, e.crc, e.omega * kPi, e.omegaDot * kPi},
        {e.idot * kPi, 1.0, static_cast<double>(e.week), 0.0},
        {0.0, static_cast<double>((e.status >> 4) & 0x3F), e.tgd, static_cast<double>(e.iodc)},
        {static_cast<double>(e.tot), 0.0, 0.0, 0.0},
    };
    for (int r = 0; r < 7; ++r) {
        s += "   ";
        // The last orbit line carries just the transmission time and one more value.
        for (int k = 0; k < (r == 6 ? 2 : 4); ++k) s += navReal(rows[r][k]);
        s += "\n";
    }
    out.write(s);
}

}  // namespace

// ---- the conversion

// The marker name and the observation and navigation file names a conversion of the scanned
// file writes with the block's settings.
struct tOutputNames {
    std::string marker, obs, nav;
};

// Used by both convert and datrnx_GetOutputNames, so the names announced are those later written.
// The scan must have a first epoch, as the day and the year come from it.
tOutputNames outputNames(const VexlorParms& parms, const tScan& scan)
{
    const VexlorParms* p = &parms;
    const std::string input = p->inputPath ? p->inputPath : "";
    const std::string folder = p->outputFolder ? p->outputFolder : "";
    tOutputNames names;
    std::string& marker = names.marker;
    marker = text(p->markerName, 60);
    if (marker.empty()) marker = markerOfFile(scan);
    const tCalendar first = calendar(scan.firstWeek, scan.firstSeconds);
    // The first four characters make the station part. Blanks and slashes become underscores,
    // since a slash in a marker name would otherwise point to another folder.
    std::string station = lower(marker.substr(0, 4));
    for (char& c : station)
        if (c == ' ' || c == '/' || c == '\\') c = '_';
    // Without any marker the input file's name serves, up to its first dot: "ab.dat" gives "ab"
    // and is filled up to "ab__" below.
    if (station.empty()) {
        station = lower(baseName(input));
        station = station.substr(0, std::min<std::size_t>(4, station.find('.')));
    }
    while (station.size() < 4) station += '_';
    // Station, day of the year, the digit 0 and the year: "abcd" on 1980-01-06 gives
    // "abcd0060.80", and the observation file "abcd0060.80o".
    const std::string conventional = fmt("%s%03d0.%02d", station.c_str(), first.dayOfYear, first.year % 100);
    const auto named = [&](const char* given, char kind) {
        // Only a name made here is put into the output folder. A given path is used as it stands
        // and gets an ending such as ".80o" if its last part has no dot.
        if (!given || !*given) return joinFolder(folder, conventional + kind);
        std::string g = given;
        return hasExtension(g) ? g : g + fmt(".%02d%c", first.year % 100, kind);
    };
    names.obs = named(p->obsPath, 'o');
    names.nav = named(p->navPath, 'n');
    return names;
}

// Walks the file up to twice: once to scan it, unless the prescan did so, and once to write the
// epochs, because the header needs facts known only after a full pass. Both outputs stay temporary
// until everything is written, so a return in between leaves no RINEX file.
std::int16_t convert(VexlorParms* p, char* message, VexlorProgress progress, VexlorLog log)
{
    setMessage(message, "");
    if (!p || !p->outputFolder || !*p->outputFolder) {
        setMessage(message, "No output folder was given.");
        return VEXLOR_BAD_BLOCK;
    }
    const std::string input = p->inputPath ? p->inputPath : "";
    tState& st = State();
    bool cancelled = false;
    // A prescan of the same path is used again together with the heights edited through
    // datrnx_OccUpdate. Another path starts from a new scan, and those edits are gone.
    if (!st.scanned || st.scan.path != input) {
        // Scans into an object of its own, so a file that cannot be opened or a cancelled run
        // leaves the stored scan as it was.
        tScan fresh;
        const tWalkResult r = scanFile(input, fresh, progressOf(progress, "Reading the data file", &cancelled));
        if (r == tWalkResult::cannotOpen) {
            setMessage(message, "Cannot open the data file " + input + ".");
            return VEXLOR_NO_INPUT;
        }
        if (cancelled) {
            setMessage(message, "The conversion was cancelled; no RINEX file was written.");
            return VEXLOR_CANCELLED;
        }
        st.scan = fresh;
        st.scanned = true;
    }
    {
        // Heights of the occupations the user left alone follow the block's choices.
        std::int16_t type = p->antennaTypeNumber;
        // A type number outside 1 to 256 means that the block chooses none, and the file's first
        // antenna is used.
        if (type <= 0 || type > 256) type = fileAntennaType(st.scan);
        for (auto& o : st.scan.occupations) {
            // A height set through datrnx_OccUpdate stands as the user gave it.
            if (o.changed) continue;
            if (!correctHeight(type, o.method, p->heightsPerOccupation, p->heightsMeasured, p->antennaHeight,
                               o.measured, &o.corrected)) {
                // A height that cannot be reduced does not stop the conversion; the message below
                // tells which occupation is concerned.
                o.corrected = o.measured;
                logText(log, 98, fmt("The antenna height of %s cannot be reduced; it is written as measured.\n",
                                     o.name.c_str()));
            }
        }
    }
    const tScan& scan = st.scan;
    if (scan.damaged()) {
        const std::string why = damageText(scan);
        logText(log, 98, "The data file " + input + " is damaged: " + why + ".");
        setMessage(message, "The data file " + baseName(input) + " is damaged (" + why + "); no RINEX file was written.");
        return VEXLOR_DAMAGED;
    }
    if (scan.epochs == 0) {
        setMessage(message, "The data file " + baseName(input) + " holds no measurement epochs.");
        return VEXLOR_NO_EPOCHS;
    }
    if (scan.skippedEpochs) logText(log, 98, fmt("%ld epochs with impossible times were skipped.", scan.skippedEpochs));

    // Output names.
    const tOutputNames names = outputNames(*p, scan);
    const std::string& marker = names.marker;
    tOutput obs(names.obs);
    tOutput nav(names.nav);

    // Both lists of the writer start empty here; setTypes fills them before the header is written.
    tObsWriter w{*p, scan, {}, obs, {}};
    if (p->observables == 1) w.setTypes({"L1", "C1"});
    else if (p->observables == 0) w.setTypes({"C1", "P2"});
    else w.setTypes({"L1", "C1", "L2", "P2"});

    if (!obs.open()) {
        setMessage(message, "Cannot write the observation file " + obs.path() + ": " + std::strerror(errno) + ".");
        return VEXLOR_WRITE_FAILED;
    }
    w.header(marker, scan.occupations.empty() ? nullptr : &scan.occupations.front());

    // epochTime takes the week and the last time as running state through the walk. The last time
    // starts below any valid one, so the first epoch has nothing before it to be compared with.
    int week = scan.firstWeek;
    double last = -1.0;
    long epoch = 0;
    std::size_t occupation = 0;
    // The second walk counts into its own object and leaves the stored scan alone; the two are
    // compared after the walk.
    tScan counters;
    const tWalkResult walked = walkRecords(input, counters, [](int, int, const EphioRecord&) { return true; },
                                           progressOf(progress, "Writing the observation file", &cancelled),
                                           tEpochForm::values, [&](const tEpoch& r) {
        double seconds = 0.0;
        // An epoch without a usable time is passed over before it is counted, so the index stays
        // in step with the number of epochs the scan found.
        if (!epochTime(r.timeOfWeekMs, week, last, seconds)) return true;
        const tCalendar c = calendar(week, seconds);
        // The header already describes occupation 0, so the search begins with the next. With
        // firstEpoch 120 the event is written when 120 epochs are out. A loop is needed because
        // several occupations may begin at the same epoch, and each gets its event.
        while (occupation + 1 < scan.occupations.size() && scan.occupations[occupation + 1].firstEpoch <= epoch) {
            ++occupation;
            w.event(c, scan.occupations[occupation], marker);
        }
        w.epoch(c, r);
        ++epoch;
        return true;
    });
    if (cancelled || walked == tWalkResult::stopped) {
        setMessage(message, "The conversion was cancelled; no RINEX file was written.");
        return VEXLOR_CANCELLED;
    }
    // The header was made from the first walk. Another count of epochs now means that header and
    // body no longer describe the same data.
    if (walked != tWalkResult::done || counters.damaged() || epoch != scan.epochs) {
        setMessage(message, "The data file " + baseName(input) + " changed while it was converted; no RINEX file was written.");
        return VEXLOR_DAMAGED;
    }

    const bool writeNav = p->writeNavigation != 0;
    if (writeNav) {
        // The navigation file is opened and filled before the observation file is put in place, so
        // a failure here leaves neither of them.
        if (!nav.open()) {
            setMessage(message, "Cannot write the navigation file " + nav.path() + ": " + std::strerror(errno) + ".");
            return VEXLOR_WRITE_FAILED;
        }
        navigationHeader(nav, *p, scan);
        for (const auto& e : scan.ephemerides) navigationRecord(nav, e);
    }
    if (!obs.commit()) {
        setMessage(message, "Cannot write the observation file " + obs.path() + ".");
        return VEXLOR_WRITE_FAILED;
    }
    // The observation file already has its real name at this point, and the destructor no longer
    // removes it; it is deleted by hand so that no half of the pair stays.
    if (writeNav && !nav.commit()) {
        ::unlink(obs.path().c_str());
        setMessage(message, "Cannot write the navigation file " + nav.path() + "; the observation file was removed.");
        return VEXLOR_WRITE_FAILED;
    }
    std::string done = fmt("%ld epochs written to %s", epoch, baseName(obs.path()).c_str());
    if (writeNav) done += fmt(", %zu ephemerides to %s", scan.ephemerides.size(), baseName(nav.path()).c_str());
    done += ".";
    logText(log, 1, done + "\n");
    setMessage(message, done);
    return 0;
}

}  // namespace vexlor

using namespace vexlor;

extern "C" {

// Forgets the scan and the catalogue walk but keeps the folder that was set.
std::int16_t datrnx_ClearStaticVariables()
{
    tState& s = State();
    s.scanned = false;
    s.scan = tScan();
    s.walking = false;
    s.walkIndex = -1;
    return 0;
}

std::int16_t datrnx_SetAntandRcvPath(const char* antennaFolder, const char* receiverFolder)
{
    tState& s = State();
    s.configFolder = antennaFolder ? antennaFolder : "";
    const int a = TaldrunLoadCatalogue(antennaFolder ? antennaFolder : "");
    const int r = MirfexLoadCatalogue(receiverFolder ? receiverFolder : "");
    // Both catalogues are loaded whatever the first one answers, but one number is returned: 1 for
    // a failed antenna catalogue, which hides a failure of the receivers, else 2.
    return static_cast<std::int16_t>(a != 0 ? 1 : r != 0 ? 2 : 0);
}

std::int16_t datrnx_PreScanDatFile(const char* path, VexlorProgress progress, VexlorLog log, std::int32_t,
                                   double)
{
    tState& s = State();
    // Cleared before the walk, so that after a failed or cancelled scan the other calls do not
    // answer from a scan that is only partly filled.
    s.scanned = false;
    bool cancelled = false;
    const tWalkResult r = scanFile(path ? path : "", s.scan, progressOf(progress, "Reading the data file", &cancelled));
    if (r == tWalkResult::cannotOpen) {
        logText(log, 99, std::string("Cannot open the data file ") + (path ? path : "") + ".\n");
        return VEXLOR_NO_INPUT;
    }
    if (cancelled) return VEXLOR_CANCELLED;
    // Set before the test for damage, so the caller can still ask what was read from a damaged
    // file.
    s.scanned = true;
    if (s.scan.damaged()) {
        logText(log, 98, "The data file is damaged: " + damageText(s.scan) + ".\n");
        return VEXLOR_DAMAGED;
    }
    return 0;
}

std::int16_t datrnx_PreScanUninit()
{
    State().scanned = false;
    State().scan = tScan();
    return 0;
}

std::int16_t datrnx_GetLeapSeconds(std::int32_t* leapSeconds)
{
    const tState& s = State();
    if (!s.scanned || !s.scan.haveLeapSeconds) return VEXLOR_NOT_FOUND;
    if (leapSeconds) *leapSeconds = static_cast<std::int32_t>(s.scan.leapSeconds);
    return 0;
}

// Fills the three texts, each into a buffer of at least 21 characters; any of them may be null. A
// type the catalogue does not hold gives an empty type but still success, with the number and
// version filled in.
std::int16_t datrnx_GetReceiverFields(char* type, char* number, char* version)
{
    const tState& s = State();
    if (!s.scanned || !s.scan.haveReceiver) return VEXLOR_NOT_FOUND;
    const EphRec5Receiver& r = s.scan.receiver;
    // The record's name field holds the receiver's serial number (as the raw data objects read it
    // and the conversion from RINEX writes it); its type is the catalogue's receiver of the type
    // number beside it.
    const std::string serial = fieldText(r.name, sizeof r.name);
    // The number lies in two bytes, the lower one first: 0x2C and 0x01 make 300.
    const int typeNumber = r.bytes36[0] | (r.bytes36[1] << 8);
    std::string name;
    tMirfexReceiverRecord record;
    if (typeNumber && MirfexReceiverOfType(static_cast<std::int16_t>(typeNumber), &record) == 0)
        name = fieldText(record.name, sizeof record.name);
    copyField(type, name, 20);
    copyField(number, serial, 20);
    // The version is held in hundredths, so 480 is written as "4.80".
    copyField(version, fmt("%.2f", r.shorts[0] / 100.0), 20);
    return 0;
}

// Type 0 asks for the antenna of the scanned file with its serial number. Any other type is looked
// up in the catalogue alone, needs no scan, and answers an empty number.
std::int16_t datrnx_GetAntennaFields(std::int16_t antennaType, char* typeName, char* antennaNumber)
{
    const tState& s = State();
    std::int16_t type = antennaType;
    if (type == 0) {
        if (!s.scanned) return VEXLOR_NOT_FOUND;
        type = fileAntennaType(s.scan);
        std::string serial;
        for (const auto& o : s.scan.occupations)
            if (!o.antennaCode.empty()) {
                serial = o.antennaSerial;
                break;
            }
        // Copied before the type is tested, so the caller gets the serial number even of an
        // antenna the catalogue lacks.
        copyField(antennaNumber, serial, 20);
        if (type == 0) {
            copyField(typeName, "", 20);
            return 0;
        }
    } else {
        copyField(antennaNumber, "", 20);
    }
    tTaldrunAntennaRecord a;
    if (!antennaOfType(type, a)) return VEXLOR_NOT_FOUND;
    copyField(typeName, a.name, 20);
    return 0;
}

std::int16_t datrnx_GetMarkerFields(std::int32_t, char* markerName, char* markerNumber, double* deltaH,
                                    double* deltaE, double* deltaN)
{
    const tState& s = State();
    if (!s.scanned) return VEXLOR_NOT_FOUND;
    copyField(markerName, markerOfFile(s.scan), 60);
    copyField(markerNumber, s.scan.haveReference ? fieldText(s.scan.reference.code, 4) : std::string(), 20);
    // The height as measured at the first occupation, not the reduced one.
    if (deltaH) *deltaH = s.scan.occupations.empty() ? 0.0 : s.scan.occupations.front().measured;
    if (deltaE) *deltaE = 0.0;
    if (deltaN) *deltaN = 0.0;
    return 0;
}

std::int16_t datrnx_GetDatAntennaInfo(std::int16_t* antennaType, std::int32_t, std::int32_t)
{
    if (!antennaType) return VEXLOR_BAD_BLOCK;
    *antennaType = 0;
    if (!State().scanned) return VEXLOR_NOT_FOUND;
    // A type code the catalogue does not know answers -1: the file names an antenna, but none of ours.
    for (const auto& o : State().scan.occupations)
        if (!o.antennaCode.empty()) {
            // Here an unknown code must stay apart from no antenna at all; fileAntennaType answers
            // 0 for both.
            const int t = TaldrunTypeOfCode(o.antennaCode.c_str());
            *antennaType = static_cast<std::int16_t>(t >= 0 ? t : -1);
            return 0;
        }
    return 0;
}

// Has to come before First and Next: without a loaded catalogue walking stays false, and both
// answer 1 at once.
std::int16_t datrnx_AntTypeInit()
{
    State().walking = TaldrunCatalogueLoaded() != 0;
    State().walkIndex = 0;
    return State().walking ? 0 : 1;
}

std::int16_t datrnx_AntTypeFirst(std::int16_t* id, char* name)
{
    // Goes back to the start of the catalogue but does not begin a walk; that is left to
    // datrnx_AntTypeInit.
    State().walkIndex = 0;
    return datrnx_AntTypeNext(id, name);
}

std::int16_t datrnx_AntTypeNext(std::int16_t* id, char* name)
{
    tState& s = State();
    if (!s.walking) return 1;
    tTaldrunAntennaRecord a;
    // An answer of 1 ends the walk. The cursor is moved on by the catalogue, so a caller repeats
    // this call until it fails.
    if (TaldrunNextAntenna("RINEX", &s.walkIndex, &a) != 0) return 1;
    if (id) *id = static_cast<std::int16_t>(a.typeNumber);
    copyField(name, a.name, 20);
    return 0;
}

std::int16_t datrnx_AntTypeUninit()
{
    State().walking = false;
    return 0;
}

std::int16_t datrnx_AntGetMethods(std::int16_t antennaType, std::int16_t* methods, std::int16_t* defaultMethod)
{
    tTaldrunAntennaRecord a;
    if (!methods || !antennaOfType(antennaType, a)) return VEXLOR_NOT_FOUND;
    int n = 0;
    // Up to ten methods are copied, ending at the first negative one, and then -1 closes the list.
    // The caller's array therefore needs eleven places.
    for (; n < 10 && a.methods[n] >= 0; ++n) methods[n] = static_cast<std::int16_t>(a.methods[n]);
    methods[n] = -1;
    if (defaultMethod) *defaultMethod = static_cast<std::int16_t>(a.defaultMethod);
    return 0;
}

std::int16_t datrnx_GetMethodDescription(std::int16_t antennaType, std::int16_t method, char* out)
{
    tTaldrunAntennaRecord a;
    tTaldrunMethodRecord m;
    if (!out || !antennaOfType(antennaType, a) || TaldrunMethod(&a, method, &m) != 0) return VEXLOR_NOT_FOUND;
    // The caller's buffer must hold 44 characters, the terminator included.
    copyField(out, m.name, 43);
    return 0;
}

// Builds a doubly linked list of copies in the order of the occupations. The caller owns it and
// gives it back through datrnx_FreeOccList; changes to a node reach the scan only through
// datrnx_OccUpdate. No occupations give a null list and success.
std::int16_t datrnx_GetOccList(std::int16_t antennaType, std::int32_t, std::int32_t flagA, std::int32_t flagB,
                               double antennaHeight, VexlorOccupation** list)
{
    if (!list) return VEXLOR_BAD_BLOCK;
    *list = nullptr;
    const tState& s = State();
    if (!s.scanned) return VEXLOR_NOT_FOUND;
    VexlorOccupation* last = nullptr;
    int index = 0;
    for (const auto& o : s.scan.occupations) {
        // Zeroed memory leaves next null, so the list is properly ended after each step and can be
        // released if a later allocation fails.
        auto* node = static_cast<VexlorOccupation*>(std::calloc(1, sizeof(VexlorOccupation)));
        if (!node) {
            datrnx_FreeOccList(*list);
            *list = nullptr;
            return VEXLOR_BAD_BLOCK;
        }
        const std::string name = o.name.empty() ? markerOfFile(s.scan) : o.name;
        std::snprintf(node->text, sizeof node->text, "%s (%ld epochs)", name.empty() ? "?" : name.c_str(), o.epochs);
        node->measuredHeight = o.measured;
        node->method = o.method;
        // The index is how datrnx_OccUpdate finds the occupation again, so a node is of use only
        // with the scan it was listed from.
        node->index = index++;
        if (!correctHeight(antennaType, o.method, flagA, flagB, antennaHeight, o.measured, &node->correctedHeight))
            node->correctedHeight = o.measured;
        node->previous = last;
        if (last) last->next = node;
        else *list = node;
        last = node;
    }
    return 0;
}

std::int16_t datrnx_CorrectAntHeight(std::int16_t antennaType, std::int32_t, std::int32_t method, std::int32_t flagA,
                                     std::int32_t flagB, double antennaHeight, double measuredHeight,
                                     double* correctedHeight)
{
    if (!correctedHeight) return VEXLOR_BAD_BLOCK;
    // The same rules as in convert, so a height shown to the user is the one that would be
    // written.
    return correctHeight(antennaType, method, flagA, flagB, antennaHeight, measuredHeight, correctedHeight)
               ? 0 : VEXLOR_NOT_FOUND;
}

std::int16_t datrnx_OccUpdate(const VexlorOccupation* node)
{
    tState& s = State();
    // Nodes come back from the caller, so the index is checked against the present scan, which may
    // be shorter than the one listed.
    if (!node || !s.scanned || node->index < 0 || static_cast<std::size_t>(node->index) >= s.scan.occupations.size())
        return VEXLOR_NOT_FOUND;
    tOccupation& o = s.scan.occupations[static_cast<std::size_t>(node->index)];
    o.measured = node->measuredHeight;
    o.corrected = node->correctedHeight;
    o.method = node->method;
    // Makes convert keep these heights instead of working them out again from the block's
    // settings.
    o.changed = true;
    return 0;
}

std::int16_t datrnx_FreeOccList(VexlorOccupation* list)
{
    while (list) {
        // Read before the node is released, as it cannot be read afterwards. A null list is an
        // empty one.
        VexlorOccupation* next = list->next;
        std::free(list);
        list = next;
    }
    return 0;
}

std::int16_t SetParmsToDefaultValues(VexlorParms* p)
{
    if (!p) return VEXLOR_BAD_BLOCK;
    // Sets the pointers of the block to null and the remaining numbers to 0, so texts are taken
    // from the data file where it has them. heightsMeasured at 0 together with heights per
    // occupation means that they are written as measured.
    std::memset(p, 0, sizeof *p);
    // Neither 0 nor 1, so convert writes all four observables.
    p->observables = 2;
    p->heightsPerOccupation = 1;
    p->writeNavigation = 1;
    p->writeClockOffset = 1;
    std::snprintf(p->programVersion, sizeof p->programVersion, "Version 1.01");
    p->rinexVersion = 2.11;
    return 0;
}

std::int16_t datrnx_GetOutputNames(const VexlorParms* parms, char* obsPath, char* navPath, std::int32_t size)
{
    const tState& s = State();
    // Needs a prescan of exactly this path, because the station, day and year in the names come
    // from it; no file is read here.
    if (!parms || !s.scanned || !parms->inputPath || s.scan.path != parms->inputPath) return VEXLOR_NOT_FOUND;
    const vexlor::tOutputNames names = vexlor::outputNames(*parms, s.scan);
    // The size counts the terminator, so a name of 12 characters needs 13. Both names are tested
    // before either is copied, even when one of them is not wanted, so a failure leaves both
    // buffers untouched.
    if (static_cast<std::int32_t>(names.obs.size()) >= size || static_cast<std::int32_t>(names.nav.size()) >= size)
        return VEXLOR_BAD_BLOCK;
    if (obsPath) std::snprintf(obsPath, static_cast<std::size_t>(size), "%s", names.obs.c_str());
    if (navPath) std::snprintf(navPath, static_cast<std::size_t>(size), "%s", names.nav.c_str());
    return 0;
}

std::int16_t DoDATToRinex(VexlorParms* parms, char* message, VexlorProgress progress, VexlorLog log, std::int32_t)
{
    return vexlor::convert(parms, message, progress, log);
}

// Goes one step further than datrnx_ClearStaticVariables and also forgets the folder.
std::int16_t RinexUninit()
{
    datrnx_ClearStaticVariables();
    State().configFolder.clear();
    return 0;
}

}  // extern "C"
