/*
 * Formats survey sessions, stations, equipment and baselines into fixed-column text lines and
 * hands the finished text to a file replacement. Each Write function first fills a vector of lines
 * through its Build function, and WriteLines touches the disk only after that has succeeded. The
 * helpers in bluebookwriter_detail cut, pad or convert one value each; a value too wide for a
 * checked field throws tDoesNotFit, which BuildBFile and BuildGFile catch, clear the lines and
 * turn into an error text. BuildBFile also changes its input: it stores an occupation code in each
 * occupation and sets data.notice. The grids in tExportValues are matched to occupations by
 * position alone, so the loops over sessions and occupations must keep one common order.
 */
#include "ngs-export/writer/BlueBookWriter.h"

#include "ngs-export/model/BlueBookFormat.h"
#include "platform/win/FileReplace.h"
#include "platform/win/Registry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace nestrow {

// Linear search in which the first row with this name decides. An unknown name or column gives an
// empty string, which the padding helpers turn into blanks instead of an error.
std::string tExportValues::GetStationValue(const std::string& name, int column) const
{
    for (const auto& row : stations) {
        if (row.name != name) continue;
        switch (column) {
        case 1: return row.id;
        case 2: return row.ssn;
        case 3: return row.stateCode;
        case 4: return row.order;
        case 5: return row.type;
        default: return {};
        }
    }
    return {};
}

namespace bluebookwriter_detail {

// A value that cannot be written in its columns.
struct tDoesNotFit {
    // Names the value and the problem; the catching Build function appends which file was not
    // written.
    std::string message;
};

// Exactly `width` characters: a longer text is cut without an error, a shorter one gets blanks on
// the right. Left("AB", 4) is "AB" and two blanks.
std::string Left(const std::string& text, size_t width)
{
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

// Exactly `width` characters, blanks on the left. A longer text keeps its first characters, not
// its last: Right("12345", 4) is "1234".
std::string Right(const std::string& text, size_t width)
{
    std::string s = text.substr(0, width);
    return std::string(width - s.size(), ' ') + s;
}

// A whole number right in its columns, blank- or zero-filled; one that does not fit throws.
std::string Number(long long value, size_t width, bool zeroFill, const std::string& what)
{
    char buf[32];
    if (zeroFill)
        std::snprintf(buf, sizeof buf, "%0*lld", static_cast<int>(width), value);
    else
        std::snprintf(buf, sizeof buf, "%*lld", static_cast<int>(width), value);
    // The printf width is only a minimum, so a value that is too large comes out longer and is
    // caught here. A minus sign takes a column too: -12345 needs six and throws for width 5.
    if (std::strlen(buf) > width)
        throw tDoesNotFit{what + " " + std::to_string(value) + " does not fit in " + std::to_string(width) +
                          " columns."};
    return buf;
}

// A field of at least `width` columns: right-justified, and a longer value written whole, which moves
// the rest of its record to the right.
std::string RightAtLeast(const std::string& text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// value * scale truncated toward zero. The values are decimal texts and metres held in binary, so a
// product a rounding error below a whole number (29.92 * 100, 1.005 * 1000) is that whole number;
// anything further below it is truncated (1.2349999 m is 1234 mm).
long long Truncated(double value, double scale)
{
    // The tolerance applies after scaling. -0.57 * 10 is -5.7, far from a whole number, and
    // becomes -5, not -6.
    double x = value * scale;
    double nearest = std::round(x);
    return static_cast<long long>(std::fabs(x - nearest) < 1e-6 ? nearest : std::trunc(x));
}

std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    // A blank or empty text has no first character to keep; substr would throw on npos.
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Calendar fields as people write them: the full year, month from 1 and day of the year from 1.
struct tBrokenDown {
    int year, month, day, hour, minute, yday;
};

tBrokenDown Utc(tUtcSeconds t)
{
    std::time_t tt = t;
    std::tm tm{};
    // UTC, so the dates and days of the year do not depend on the time zone of the computer. The
    // tm structure counts years from 1900 and months and days of the year from 0, hence the
    // additions below.
    gmtime_r(&tt, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_yday + 1};
}

// Zero-filled and exactly `width` characters, keeping the last digits of a longer value: Digits(7,
// 3) is "007" and Digits(1234, 3) is "234". The format yields at least `width` characters, so the
// subtraction cannot go below zero.
std::string Digits(int value, int width)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return std::string(buf).substr(std::strlen(buf) - static_cast<size_t>(width));
}

// Twelve digits, YYYYMMDDhhmm in UTC; the seconds are dropped.
std::string DateTimeText(tUtcSeconds t)
{
    tBrokenDown b = Utc(t);
    return Digits(b.year, 4) + Digits(b.month, 2) + Digits(b.day, 2) + Digits(b.hour, 2) + Digits(b.minute, 2);
}

std::string DateText(const tDate3& d) { return Digits(d.year, 4) + Digits(d.month, 2) + Digits(d.day, 2); }

// The 70-column pieces of a long text; line breaks become blanks when asked.
std::vector<std::string> Pieces(std::string text, bool breaksToBlanks)
{
    // Each break character becomes one blank, so a CR LF pair leaves two.
    if (breaksToBlanks)
        std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    text = Trim(text);
    std::vector<std::string> out;
    // A text of 150 characters gives pieces of 70, 70 and 10, the last filled with blanks. An
    // empty text gives no piece, so the callers write no record for it. Seventy is what an
    // 80-column line has left after the ten-column prefix that tBLines::Add writes.
    while (!text.empty()) {
        out.push_back(Left(text.substr(0, 70), 70));
        text.erase(0, 70);
    }
    return out;
}

// Drops blanks and full stops and returns exactly three characters: "j. r." becomes "JR" and a
// blank. PrepareName relies on that fixed length.
std::string PrepareInitials(const std::string& text)
{
    std::string s;
    for (char c : Trim(text))
        if (c != ' ' && c != '.') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Left(s, 3);
}

std::string PrepareName(const std::string& surname, const std::string& initials)
{
    // Reads the first two initials without a length check, so pass the result of PrepareInitials.
    // "Smith" with "JR " gives "Smith J R". The result can be longer than 18 characters;
    // BuildBFile cuts it, and a long surname then loses its initials.
    return Trim(surname).substr(0, 18) + " " + initials[0] + " " + initials[1];
}

// The sequence-numbered B file records.
class tBLines {
public:
    // Keeps a reference, so the vector must outlive this object.
    explicit tBLines(std::vector<std::string>& lines) : lines_(lines) {}
    void Add(const std::string& code, const std::string& body)
    {
        // Numbers run 000010, 000020 and so on. Six columns hold up to 999990; the record after
        // that throws in Number.
        seq_ += 10;
        // The prefix, such as "000010*25*", is ten columns, which leaves 70 for the body.
        std::string line = Number(seq_, 6, true, "The record number") + "*" + Right(code, 2) + "*" + body;
        // A value written whole may move the rest of a record to the right, never past column 80.
        if (line.size() > 80)
            throw tDoesNotFit{"A \"*" + code + "*\" record would be " + std::to_string(line.size()) +
                              " columns long, more than 80."};
        lines_.push_back(Left(line, 80));
    }

private:
    std::vector<std::string>& lines_;
    // The number last used; Add raises it before writing.
    long long seq_ = 0;
};

// Temperature: tenths truncated toward zero, right in 4, then the unit letter; five blanks for an
// empty cell.
std::string Temperature(const std::string& text, const std::string& what)
{
    // Blanks of the full field width keep the weather fields that follow in their columns.
    if (text.empty()) return std::string(5, ' ');
    // The last character of the cell is taken as the unit: "21.57C" gives 215 and the field "
    // 215C".
    return Number(Truncated(NumberAtStart(text), 10.0), 4, false, what) + text.back();
}

// The "*27*" body: the occupation's antenna height in millimetres (truncated) after the time, then
// the weather cells; columns 56-80 stay blank. A relative humidity of 100 % takes four columns and
// moves the rest of the record one column to the right.
std::string WeatherRecord(const std::string& ssn, tUtcSeconds when, double antennaHeight, const tWeatherRow& w)
{
    tBrokenDown b = Utc(when);
    // The station number is cut or padded here, so the caller may pass it raw. Ten digits of date
    // and time follow, with a two-digit year.
    std::string s = Right(ssn, 4) + Digits(b.year % 100, 2) + Digits(b.month, 2) + Digits(b.day, 2) +
                    Digits(b.hour, 2) + Digits(b.minute, 2);
    // 1.5 m is written as " 1500"; five columns hold up to 99999 mm.
    s += Number(Truncated(antennaHeight, 1000.0), 5, false, "The antenna height in millimetres");
    s += Temperature(w.dry, "The dry bulb temperature");
    s += Temperature(w.wet, "The wet bulb temperature");
    // Tenths of a percent: 56.7 becomes "567", while 100 becomes "1000" and takes the extra
    // column.
    s += w.humidity.empty() ? std::string(3, ' ')
                            : RightAtLeast(std::to_string(Truncated(NumberAtStart(w.humidity), 10.0)), 3);
    // Eight columns in all: hundredths in six, then the last two characters of the cell as the
    // unit, so "29.92IN" becomes "  2992IN". The length test keeps size() - 2 from wrapping around
    // on a one-character cell.
    if (w.pressure.empty())
        s += std::string(8, ' ');
    else
        s += Number(Truncated(NumberAtStart(w.pressure), 100.0), 6, false, "The barometric pressure") +
             Right(w.pressure.size() >= 2 ? w.pressure.substr(w.pressure.size() - 2) : w.pressure, 2);
    // At their normal widths the fields add up to 45 characters, which with the prefix ends the
    // record at column 55. A longer code extends it, and tBLines::Add checks the total.
    s += RightAtLeast(w.code, 5);
    return s;
}

// The "*13*" body: datum and ellipsoid names, the semi-major axis in millimetres, ten blanks, and the
// semi-minor axis a (1 - f) rounded to the nearest millimetre.
std::string DatumRecord(const tDatumValues& d)
{
    // The ellipsoid is given by its inverse flattening, which must not be zero. With 6378137 m and
    // 298.257222101 this is about 6356752.314 m, written as 6356752314.
    const double semiMinorAxis = d.semiMajorAxis * (1.0 - 1.0 / d.inverseFlattening);
    // The fields add up to 24 + 16 + 10 + 10 + 10 = 70 columns and fill the record completely.
    return Left(d.datumName, 24) + Left(d.ellipsoidName, 16) +
           Number(std::llround(d.semiMajorAxis * 1000.0), 10, false, "The semi-major axis") + std::string(10, ' ') +
           Number(std::llround(semiMinorAxis * 1000.0), 10, false, "The semi-minor axis");
}

// The "*86*" body of a station: orthometric height (code G), the geoid height (N, then the geoid
// model's code) and the ellipsoid height (code B). A station the project holds no elevation for has
// neither of the first two heights nor their codes: the fields stay blank. Without a geoid model
// the project's elevation is no orthometric height (it only repeats the ellipsoid height), so
// the two heights are unknown and stay blank too.
std::string HeightRecord(const std::string& ssn, const CPointData& st, char geoid, bool geoidKnown)
{
    // Checks the formatted text rather than the number, so sign and filling count, and names the
    // station in the message.
    auto height = [&](double v, const char* what) {
        std::string h = FormatHeight(v);
        if (h.size() > 7) throw tDoesNotFit{std::string(what) + st.name + " " + h + " does not fit in 7 columns."};
        return h;
    };
    // Blanks in the final widths, so that a station without the first two heights still has its
    // ellipsoid height in the right columns.
    std::string ortho(7, ' '), orthoCode = " ", indicator = " ", undulation(7, ' '), geoidCode = " ";
    if (st.hasElevation && geoidKnown) {
        ortho = height(st.elevation, "The orthometric height of ");
        orthoCode = "G";
        indicator = "N";
        // Geoid height is ellipsoid height minus orthometric height: 100 m and 130 m give -30 m.
        undulation = height(st.ellipsoidHeight - st.elevation, "The geoid height of ");
        // May be a blank: a geoid model whose name GeoidModelCode does not recognise still has its
        // heights written.
        geoidCode = std::string(1, geoid);
    }
    std::string ellipsoid = height(st.ellipsoidHeight, "The ellipsoid height of ");
    // The station number is joined as it is, so the caller must already have padded it to four
    // characters.
    return ssn + "  " + ortho + orthoCode + "  " + indicator + std::string(8, ' ') + undulation + geoidCode + "  " +
           ellipsoid + "B";
}

}  // namespace bluebookwriter_detail

long long RoundHalfTowardZero(double value)
{
    // Subtracting a half before ceil sends exact halves down: 2.5 gives ceil(2.0) = 2, 2.6 gives
    // ceil(2.1) = 3. Working on the absolute value makes -2.5 give -2.
    double a = std::ceil(std::fabs(value) - 0.5);
    return static_cast<long long>(value < 0 ? -a : a);
}

// Only the three ends of runs need a case; elsewhere the next character code is the next letter.
// The cycle has 62 steps before a letter comes again.
char NextSessionLetter(char c)
{
    if (c == 'Z') return 'a';
    if (c == 'z') return '0';
    if (c == '9') return 'A';
    return static_cast<char>(c + 1);
}

// Compares the whole text with case, which is why one maker is listed in two spellings. Any other
// text, an empty one included, gives 'X'.
char MakerLetter(const std::string& maker)
{
    if (maker == "Corvane") return 'R';
    if (maker == "Allen Osborne") return 'G';
    if (maker == "Leica") return 'W';
    if (maker == "Ashtech") return 'A';
    if (maker == "Topcon" || maker == "TopCon") return 'C';
    if (maker == "Del Norte") return 'D';
    return 'X';
}

char GeoidModelCode(const std::string& geoidModelName)
{
    static const struct {
        const char* text;
        char code;
    } kCodes[] = {{"OSU78", 'P'},     {"G96SSS", 'F'},  {"OSU86F", 'Q'},  {"EGM96", 'G'},
                  {"OSU89B", 'B'},    {"CARIBBEAN", 'H'}, {"GEOID90", 'C'}, {"MEXICO97", 'J'},
                  {"GEOID93", 'D'},   {"GEOID99", 'T'}, {"GEOID96", 'E'}, {"G99SSS", 'U'}};
    std::string upper = geoidModelName;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Looks for the entry anywhere in the upper-cased name, so "Geoid99 (Conus)" gives 'T'. The
    // first matching entry wins, so table order matters for a name that contains two of them. A
    // blank means no match.
    for (const auto& e : kCodes)
        if (upper.find(e.text) != std::string::npos) return e.code;
    return ' ';
}

// Six characters: frequency, "DD", then float or fixed. Frequency 4 with processor type 0 and
// solution type 3 gives "WLDDFL"; any nonzero processor type selects the K forms.
std::string SolutionCode(const CSolution& solution, int processorType)
{
    std::string f;
    bool k = processorType != 0;
    switch (solution.solutionFrequency) {
    case 1: f = k ? "K1" : "L1"; break;
    case 2: f = k ? "K2" : "L2"; break;
    case 4: f = k ? "KW" : "WL"; break;
    case 6: f = k ? "KI" : "IF"; break;
    default: f = "OT"; break;
    }
    return f + "DD" + (solution.solutionType == 3 ? "FL" : "FX");
}

// The digits do not follow the order of the index, so the code has to come from this table and not
// from arithmetic. An index outside 0 to 6 gives '4'.
char OrderCode(int index)
{
    switch (index) {
    case 0: case 1: return '7';
    case 2: case 3: return '6';
    case 4: return '5';
    case 5: return '2';
    case 6: return '3';
    default: return '4';
    }
}

std::string ProcessingSoftwareText(const std::string& databasePath)
{
    std::string text = "BB1.63QVX";
    // Without a separator find_last_of returns npos, and adding 1 wraps to 0, so a bare file name
    // is kept whole.
    std::string name = databasePath.substr(databasePath.find_last_of("/\\") + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The two characters after the first "v" name the version: "job_v25" leads to the registry key
    // part "2.5". Lower-casing above lets a capital V count as well.
    size_t v = name.find('v');
    // No "v", or fewer than two characters after it, gives the plain text without a registry
    // lookup.
    if (v == std::string::npos || name.size() < v + 3) return text;
    std::string key = "Software\\Corvane\\Corvane Fenwold\\" + name.substr(v + 1, 1) + "." + name.substr(v + 2, 1) +
                      "\\VersionNumber";
    HKEY hkey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &hkey) != ERROR_SUCCESS) return text;
    char buf[2048] = {};
    // One byte less than the zeroed buffer, so the text stays terminated even when the stored
    // registry string has no terminator.
    DWORD type = 0, size = sizeof buf - 1;
    if (RegQueryValueEx(hkey, "CurrentVersion", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
        text += std::string(buf, strnlen(buf, 4));
    else
        text += "????";
    RegCloseKey(hkey);
    return text;
}

// Writes the records in file order: header, title, personnel, datum, occupations, equipment,
// stations, closing record. A failure empties `lines`, but occupation codes already stored in
// `data` stay there.
bool BuildBFile(tExportData& data, const tExportValues& values, std::vector<std::string>& lines, std::string& error)
{
    using namespace bluebookwriter_detail;
    lines.clear();
    try {
        const tProjectValues& p = values.project;
        tBLines out(lines);
        // Header.
        out.Add(p.jobCode, "HZTLOBS " + Left(p.abbreviation, 6) + Left(p.organisationName, 42) + std::string(6, ' ') +
                               Digits(data.today.year, 4) + Digits(data.today.month, 2) + Digits(data.today.day, 2));
        // Title.
        std::vector<std::string> title = Pieces(p.title, false);
        // The first piece is the *10* record and the others are *11*; an empty title writes
        // neither.
        for (size_t i = 0; i < title.size(); ++i) out.Add(i == 0 ? "10" : "11", title[i]);
        // Schedule and personnel.
        std::string ini1 = PrepareInitials(p.chiefInitials), ini2 = PrepareInitials(p.chief2Initials);
        // The fields add up to exactly 70 columns, so widening one of them makes tBLines::Add
        // throw.
        out.Add("12", Digits(p.start.year, 4) + Digits(p.start.month, 2) + Digits(p.end.year, 4) +
                          Digits(p.end.month, 2) + ini1 + Left(PrepareName(p.chiefSurname, ini1), 18) + ini2 +
                          Left(PrepareName(p.chief2Surname, ini2), 18) + std::string(11, ' ') + "4" +
                          Right(p.stateCodeText.substr(0, 2), 2) + Right(p.surveyOrderText.substr(0, 2), 2));
        out.Add("13", DatumRecord(data.datum));

        // Occupations.
        size_t row = 0;
        char letter = 'A';
        // No real day or year is -1.
        int lastDay = -1, lastYear = -1;
        for (size_t si = 0; si < data.sessions->size(); ++si) {
            CSession& session = (*data.sessions)[si];
            // The session's UTC day comes from its earliest start, not from each occupation's own
            // start.
            tBrokenDown day = Utc(session.EarliestStart());
            if (si == 0) {
                letter = 'A';
            } else if (day.yday == lastDay && day.year == lastYear) {
                // Compares with the previous session only, so sessions of one day must stand next
                // to each other to get different letters. Days 45, 45, 46 give A, B, A.
                letter = NextSessionLetter(letter);
            } else {
                letter = 'A';
            }
            lastDay = day.yday;
            lastYear = day.year;
            for (auto& occ : session.occupations) {
                const CPointObs& obs = session.Occupation(occ);
                const tOccupationRow empty{};
                // A grid with fewer rows than there are occupations is no error: the empty row
                // gives blank fields.
                const tOccupationRow& r = row < values.occupations.size() ? values.occupations[row] : empty;
                const tWeatherRow noWeather{};
                const tWeatherRow& pre = row < values.preWeather.size() ? values.preWeather[row] : noWeather;
                const tWeatherRow& post = row < values.postWeather.size() ? values.postWeather[row] : noWeather;
                // Counts through all sessions without restarting, because the three grids hold one
                // row for each occupation. It moves on only after all three rows are taken.
                ++row;
                tBrokenDown st = Utc(obs.segment.start);
                // Ten characters: maker letter, day of the year, last digit of the year, session
                // letter, four-character station id. 'X', day 45 of 2003, letter B and "ABCD" give
                // "X0453BABCD". The code is stored through the reference into the session as well
                // as written below.
                occ.occupationCode = std::string(1, MakerLetter(obs.receiver.text1)) + Digits(st.yday, 3) +
                                     Digits(st.year % 10, 1) + letter +
                                     Left(values.GetStationValue(occ.stationName, 1), 4);
                std::string ssn = values.GetStationValue(obs.point.name, 2);
                out.Add("25", Right(ssn, 4) + occ.occupationCode + Left(r.initials, 3) +
                                  Digits(ResolveEquipmentId(*data.receivers, obs.receiver.infoId), 3) + "  " +
                                  Digits(ResolveEquipmentId(*data.antennas, r.antennaInfoId), 3));
                for (const auto& piece : Pieces(r.comments, true)) out.Add("26", piece);
                double height = obs.antennaSetup.height;
                // Two weather records, one at the start with the row from before and one at the
                // stop with the row from after, both with the same antenna height. Their comments
                // follow only after both.
                out.Add("27", WeatherRecord(ssn, obs.segment.start, height, pre));
                out.Add("27", WeatherRecord(ssn, obs.segment.stop, height, post));
                for (const auto& piece : Pieces(pre.comments, true)) out.Add("26", piece);
                for (const auto& piece : Pieces(post.comments, true)) out.Add("26", piece);
            }
        }

        // Equipment used by some occupation.
        auto used = [&](const CEquipmentInfo& e, bool antenna) {
            // Repeats the row count of the occupation loop above, so both must visit sessions and
            // occupations in the same order for `i` to find the right grid row.
            size_t r = 0;
            for (const auto& session : *data.sessions)
                for (const auto& occ : session.occupations) {
                    const CPointObs& obs = session.Occupation(occ);
                    size_t i = r++;
                    if (!antenna) {
                        // A receiver is recognised by the type and serial number in the
                        // observation; an antenna, in the other branch, by the id chosen in the
                        // occupation grid.
                        if (obs.receiver.type == e.type && obs.receiver.serialNumber == e.serialNumber) return true;
                    } else {
                        // Zero stands for no antenna, both in the grid and for a row that does not
                        // exist.
                        std::int32_t id = i < values.occupations.size() ? values.occupations[i].antennaInfoId : 0;
                        if (id != 0 && e.idList.Holds(id)) return true;
                    }
                }
            return false;
        };
        for (const auto& e : *data.receivers) {
            if (!used(e, false)) continue;
            // These fields fill all 70 columns of the body.
            out.Add("70", Digits(e.idList.Number(), 3) + Right(e.ReceiverText2(0).substr(0, 3), 3) +
                              std::string(6, ' ') + Left(e.ReceiverText2(1), 18) + Left(e.ReceiverText2(2), 22) +
                              Left(e.ReceiverText2(3), 8) + Left(e.serialNumber, 10));
        }
        for (const auto& e : *data.antennas) {
            if (!used(e, true)) continue;
            out.Add("72", Digits(e.idList.Number(), 3) + std::string(3, ' ') + Left(e.text4, 20) +
                              std::string(8, ' ') + Left(e.serialNumber, 20));
        }

        // Stations.
        int heightsLeftBlank = 0;
        // Collects every station without coordinates first, so that one message names them all
        // before any station record is built.
        std::string missing;
        for (const auto& st : *data.stations)
            if (!st.hasCoordinates) missing += (missing.empty() ? "" : ", ") + st.name;
        if (!missing.empty()) {
            error = "These stations are not in the coordinates file: " + missing + ". No B file was written.";
            lines.clear();
            return false;
        }
        char geoid = GeoidModelCode(data.geoidModelName);
        // Tests for a name that is not blank, which differs from having a code: an unrecognised
        // model still counts as known.
        const bool geoidKnown = data.geoidModelName.find_first_not_of(" \t") != std::string::npos;
        data.notice.clear();
        for (const auto& st : *data.stations) {
            std::string ssn = Right(values.GetStationValue(st.name, 2), 4);
            std::string lat = FormatLatitude(st.latitude), lon = FormatLongitude(st.longitude);
            // Both texts are joined without padding, so any other length would shift the fields
            // after them.
            if (lat.size() != 12 || lon.size() != 13)
                throw tDoesNotFit{"The position of " + st.name + " does not fit its columns."};
            out.Add("80", ssn + Left(st.name, 30) + lat + lon + std::string(7, ' ') +
                              Right(values.GetStationValue(st.name, 3).substr(0, 2), 2) +
                              Left(values.GetStationValue(st.name, 4), 1) + Left(values.GetStationValue(st.name, 5), 1));
            out.Add("86", HeightRecord(ssn, st, geoid, geoidKnown));
            // Counts only stations whose elevation was held back for want of a geoid model; those
            // without an elevation are blank anyway and are not in the notice.
            if (st.hasElevation && !geoidKnown) ++heightsLeftBlank;
        }
        if (heightsLeftBlank > 0)
            data.notice = "The coordinate system has no geoid model: the orthometric and geoid heights of " +
                          std::to_string(heightsLeftBlank) + (heightsLeftBlank == 1 ? " station" : " stations") +
                          " are unknown and were left blank.";
        // The closing record repeats the job code of the header with an empty body.
        out.Add(p.jobCode, "");
    } catch (const tDoesNotFit& e) {
        // Drops the records made so far, so the caller never sees part of a file.
        lines.clear();
        error = e.message + " No B file was written.";
        return false;
    }
    return true;
}

// Writes one A line for the project, then a B, C and D line for each baseline, in session order.
// Here `data` is const: no occupation codes are assigned.
bool BuildGFile(const tExportData& data, const tExportValues& values, std::vector<std::string>& lines,
                std::string& error)
{
    using namespace bluebookwriter_detail;
    lines.clear();
    try {
        const tProjectValues& p = values.project;
        std::string job = p.jobCode.substr(0, 2);
        // Cut to two characters first, so the subtraction cannot wrap; "7" becomes "07".
        job = std::string(2 - job.size(), '0') + job;
        lines.push_back(Left("A" + job + DateText(p.start) + DateText(p.end) + Left(p.title, 59), 80));
        // Looked up once, since it is the same for every baseline and may read the registry.
        std::string software = Left(ProcessingSoftwareText(data.databasePath), 15);
        const tMiscValues& m = values.misc;
        std::string orbit = Right(m.orbitSource.substr(0, 5), 5);
        std::string accuracy = m.orbitSource == "PCISE" ? "0010" : "0030";
        // The settings count from 0 and the codes from 1, so a setting of 0 is written "01".
        std::string codes = Digits(m.coordRefSystem + 1, 2) + Digits(m.meteorologicalUse + 1, 2) +
                            Digits(m.ionosphereUse + 1, 2) + "02" + OrderCode(p.surveyOrderIndex);
        std::string agency = Left(m.agencyCode, 6);
        for (const auto& session : *data.sessions) {
            for (const auto& b : session.baselines) {
                const CVector& v = b.vector;
                tBrokenDown run = Utc(v.processingRun.timeOfRun);
                // The fields add up to exactly 80 characters, so widening one would make Left cut
                // the solution code at the end.
                lines.push_back(Left("B" + DateTimeText(v.start) + DateTimeText(v.stop) + " 1" + software + orbit +
                                         accuracy + codes + agency + Digits(run.year, 4) + Digits(run.month, 2) +
                                         Digits(run.day, 2) + SolutionCode(v.solution, v.processorType),
                                     80));
                const CVectorQuality& q = v.quality;
                // A variance that is zero or negative gives a deviation of 0, which avoids the
                // square root of a negative number and makes the correlations below 0.
                double sx = q.covXX > 0 ? std::sqrt(q.covXX) : 0.0;
                double sy = q.covYY > 0 ? std::sqrt(q.covYY) : 0.0;
                double sz = q.covZZ > 0 ? std::sqrt(q.covZZ) : 0.0;
                std::string names = b.from.point.name + " - " + b.to.point.name;
                auto comp = [&](double metres, const char* what) {
                    // Tenths of a millimetre: 1234.5678 m is written as 12345678, right-justified
                    // in 11 columns.
                    return Number(RoundHalfTowardZero(metres * 10000.0), 11, false,
                                  std::string(what) + " of " + names);
                };
                auto sigma = [&](double s, const char* what) {
                    // Five columns hold a deviation up to 9.9999 m; a larger one throws with the
                    // names of both stations, and no G file is made.
                    return Number(RoundHalfTowardZero(s * 10000.0), 5, false, std::string(what) + " of " + names);
                };
                lines.push_back(Left("C" + Right(values.GetStationValue(b.from.point.name, 2), 4) +
                                         Right(values.GetStationValue(b.to.point.name, 2), 4) +
                                         comp(v.dx, "The X component") + sigma(sx, "The X standard deviation") +
                                         comp(v.dy, "The Y component") + sigma(sy, "The Y standard deviation") +
                                         comp(v.dz, "The Z component") + sigma(sz, "The Z standard deviation") + " " +
                                         Right(session.GetOccupationText(b.from.point.name), 10) +
                                         Right(session.GetOccupationText(b.to.point.name), 10),
                                     80));
                auto corr = [&](double cov, double s1, double s2) {
                    // Covariance divided by both deviations; the test avoids a division by zero.
                    double c = s1 > 0 && s2 > 0 ? cov / (s1 * s2) : 0.0;
                    long long n = RoundHalfTowardZero(c * 10000000.0);
                    // Nine columns either way, with the sign first: 0.5 gives "005000000" and -0.5
                    // gives "-05000000".
                    if (n < 0) return "-" + Number(-n, 8, true, "A correlation of " + names);
                    return Number(n, 9, true, "A correlation of " + names);
                };
                // The number pairs name the components, 1 for X, 2 for Y and 3 for Z, and must
                // match the covariance and deviations passed beside them.
                lines.push_back(Left("D  1  2" + corr(q.covXY, sx, sy) + "  1  3" + corr(q.covXZ, sx, sz) + "  2  3" +
                                         corr(q.covYZ, sy, sz),
                                     80));
            }
        }
    } catch (const tDoesNotFit& e) {
        lines.clear();
        error = e.message + " No G file was written.";
        return false;
    }
    return true;
}

// One line for each station: id, serial number, then the name uncut. Lines are not filled to 80
// columns, and no value is rejected, so there is no error result.
std::vector<std::string> BuildSerialNumberFile(const tExportData& data, const tExportValues& values)
{
    using namespace bluebookwriter_detail;
    std::vector<std::string> lines;
    for (const auto& st : *data.stations)
        lines.push_back(Right(values.GetStationValue(st.name, 1), 4) + "   " +
                        Right(values.GetStationValue(st.name, 2), 4) + " " + st.name);
    return lines;
}

namespace bluebookwriter_detail {

tWriteResult WriteLines(const std::string& path, const std::vector<std::string>& lines, const char* what)
{
    std::string bytes;
    // Every line, the last included, gets its CR LF here, so the Build functions must not add line
    // ends.
    for (const auto& l : lines) bytes += l + "\r\n";
    win::FileReplaceResult r = win::replaceFileContents(path, bytes, 0666, false);
    if (r.ok) return {true, {}};
    // The replacement's error number is turned into text as an errno value.
    return {false, std::string("Unable to open ") + what + " - " + path + "\n" + std::strerror(r.error)};
}

}  // namespace bluebookwriter_detail

// Takes `data` as non-const because BuildBFile stores codes and the notice in it. The notice about
// blank heights is not part of the result; after a success the caller has to read data.notice.
tWriteResult WriteBFile(const std::string& path, tExportData& data, const tExportValues& values)
{
    std::vector<std::string> lines;
    std::string error;
    if (!BuildBFile(data, values, lines, error)) return {false, error};
    return bluebookwriter_detail::WriteLines(path, lines, "B file");
}

tWriteResult WriteGFile(const std::string& path, const tExportData& data, const tExportValues& values)
{
    std::vector<std::string> lines;
    std::string error;
    if (!BuildGFile(data, values, lines, error)) return {false, error};
    return bluebookwriter_detail::WriteLines(path, lines, "G file");
}

tWriteResult WriteSerialNumberFile(const std::string& path, const tExportData& data, const tExportValues& values)
{
    // Building cannot report an error, so a false result comes from writing the file.
    return bluebookwriter_detail::WriteLines(path, BuildSerialNumberFile(data, values), "SERFIL");
}

}  // namespace nestrow
