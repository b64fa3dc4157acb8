/*
 * Turns an RW5 raw data file into SDR33 text and offers that conversion through two exported entry
 * points, one working with CString lists and one with plain C strings. Both go through Convert,
 * which accepts RW5 kinds going to the DC file and answers other pairs with one message.
 * ConvertRW5 splits the file into lines, ParseRecord turns a line into a field map, and
 * Conversion::Take appends the output to a text held in memory. Conversion carries units, station
 * and target height from record to record, so records must be taken in file order. The target is
 * written only after the whole input has been gone through.
 */
#include "base/tdsconvert/TDSConvert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string NotAvailable(int from, int to)
{
    return "The conversion of file kind " + std::to_string(from) + " to file kind " + std::to_string(to) +
           " is not available.";
}

// ---- TDS raw data (RW5) --------------------------------------------------------------------------
//
// One record a line: a two-letter record type, then comma-separated fields, each a one- or
// two-letter field code and its value ("OP1", "N 5000.000"); a "--" field is the record's note.
// Lines beginning "--" are notes of their own.

struct Record {
    std::string type;
    // Keyed by the bare field code. A repeated code keeps its last value, and a field that begins
    // with none of the kCodes is dropped.
    std::map<std::string, std::string> fields;
    std::string note;
};

std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// The field codes of the records read, the longest first where one begins another.
const char* const kCodes[] = {"OP", "BP", "BS", "BC", "FP", "AR", "AL", "AZ", "ZE", "SD", "HD", "HI", "HR", "PN",
                              "EL", "NM", "DT", "TM", "UN", "AU", "SF", "AD", "N",  "E"};

// Accepts a line only when two capitals are followed by a comma or the line's end, so "this is no
// record" gives no value. "SP,PN100,N 5000.0000,--CP" gives type SP, PN "100", N "5000.0000" and
// the note "CP".
std::optional<Record> ParseRecord(const std::string& line)
{
    const std::string text = Trim(line);
    if (text.size() < 2 || !IsCapital(text[0]) || !IsCapital(text[1]) || (text.size() > 2 && text[2] != ','))
        return std::nullopt;
    Record r;
    r.type = text.substr(0, 2);
    std::stringstream in(text.size() > 3 ? text.substr(3) : std::string());
    for (std::string field; std::getline(in, field, ',');) {
        if (field.compare(0, 2, "--") == 0) {
            // The note runs to the line's end, commas and all.
            std::string rest;
            // The zero character as delimiter makes this read pass over commas; the comma that
            // ended the first piece is put back by hand.
            std::getline(in, rest, '\0');
            r.note = Trim(field.substr(2) + (rest.empty() ? "" : "," + rest));
            break;
        }
        // The first code that fits wins, so the order of kCodes matters: with N ahead of NM,
        // "NMSITE" would be read as N with the value "MSITE".
        for (const char* code : kCodes) {
            const size_t n = std::strlen(code);
            if (field.compare(0, n, code) == 0) {
                r.fields[code] = Trim(field.substr(n));
                break;
            }
        }
    }
    return r;
}

// Gives a value only when the whole field is a finite number. A missing or empty field, "12x" and
// "nan" all give none, which Fixed later writes as blanks.
std::optional<double> Number(const Record& r, const char* code)
{
    auto it = r.fields.find(code);
    if (it == r.fields.end() || it->second.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string Text(const Record& r, const char* code)
{
    auto it = r.fields.find(code);
    return it == r.fields.end() ? std::string() : it->second;
}

// A DDD.MMSSss angle in decimal degrees.
double Sexagesimal(double v)
{
    // The split works on the absolute value and the sign returns at the end. 45.1530 gives 45
    // degrees, a rest of 15.30, 15 minutes and 30 seconds, so 45 + 0.25 + 0.00833 = 45.25833.
    const double a = std::fabs(v);
    double degrees = std::floor(a);
    const double rest = (a - degrees) * 100;
    // The small addition guards against binary rounding: 45.15 may leave 14.9999999999 here, and
    // floor alone would then give 14 minutes and almost 100 seconds.
    double minutes = std::floor(rest + 1e-9);
    const double seconds = (rest - minutes) * 100;
    return (v < 0 ? -1 : 1) * (degrees + minutes / 60 + seconds / 3600);
}

// Text that is too long loses its end in all three helpers, Right included, so a field cannot push
// the columns after it out of place.
std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }
std::string Left(const std::string& s, size_t n) { std::string t = Cut(s, n); return t + std::string(n - t.size(), ' '); }
std::string Right(const std::string& s, size_t n) { std::string t = Cut(s, n); return std::string(n - t.size(), ' ') + t; }

// A missing value becomes 16 blanks, which keeps it apart from a zero and keeps the columns in
// place. 25.43 with 3 decimals gives "25.430" and ten blanks.
std::string Fixed(std::optional<double> v, int decimals)
{
    if (!v) return std::string(16, ' ');
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, *v);
    return Left(buf, 16);
}

// The data collector file (SDR33 records) the raw data becomes.
class DCWriter {
public:
    std::string text;
    void Line(const std::string& s) { text += s + "\r\n"; }
};

struct Conversion {
    DCWriter dc;
    int angleUnit = 0;     // 0 degrees (the file's DDD.MMSS), 1 gons
    // Only the header lines depend on this; lengths go out as they were read, without scaling.
    int distUnit = 0;      // 0 metres, 1 feet, 2 US survey feet
    std::string job = "TDS";
    std::string date;
    bool headerWritten = false;
    std::string station;
    std::optional<double> stnNorth, stnEast, stnElev, instHeight, targetHeight;
    // True from an OC record until its 02 line is written.
    bool stationPending = false;
    // Counts the records of the types Take handles; zero at the end makes ConvertRW5 refuse the
    // file.
    int records = 0;

    double Angle(double v) const { return angleUnit == 1 ? v : Sexagesimal(v); }
    double Circle() const { return angleUnit == 1 ? 400 : 360; }

    void Header()
    {
        // The first note or data record triggers these lines and later calls do nothing, so they
        // carry the job name, date and units known by then.
        if (headerWritten) return;
        headerWritten = true;
        dc.Line("00NMSDR33     V04   0000" + Left(date, 16) + std::string(1, angleUnit == 1 ? '2' : '1') +
                (distUnit == 0 ? "1" : "2") + "111" + "1");
        dc.Line("10NM" + Left(job, 16) + "121111");
        dc.Line(Left(distUnit == 0 ? "13DU1:Meters:" : distUnit == 1 ? "13DU2:Feet:" : "13DU3:US Feet:", 64));
    }
    void Note(const std::string& note)
    {
        if (note.empty()) return;
        Header();
        // A note record holds 60 characters; a longer note goes on in records marked NC.
        std::string rest = note;
        std::string sub = "NM";
        while (rest.size() > 60) {
            // Searches back from index 60 because 60 characters fit ahead of a space there. With
            // the last space at index 55, characters 0 to 54 go out and the next record starts at
            // 56. A space before index 40 is ignored and the text is cut hard at 60, so each pass
            // removes at least 40 characters and the loop ends.
            size_t cut = rest.rfind(' ', 60);
            if (cut == std::string::npos || cut < 40) cut = 60;
            dc.Line("13" + sub + Left(Trim(rest.substr(0, cut)), 60));
            // NC marks a continuation whose break replaced a space; NJ marks one where a word was
            // cut in two, so no space is dropped.
            sub = rest[cut < rest.size() ? cut : 0] == ' ' ? "NC" : "NJ";
            rest = cut < rest.size() && rest[cut] == ' ' ? rest.substr(cut + 1) : rest.substr(cut);
        }
        dc.Line("13" + sub + Left(rest, 60));
    }
    // The set-up is written when what follows it is known: the instrument height of its line of
    // sight record comes after it.
    void Station()
    {
        // Called ahead of the lines that depend on a set-up; only the first call after an OC
        // record writes anything.
        if (!stationPending) return;
        stationPending = false;
        dc.Line("02TP" + Right(station, 16) + Fixed(stnNorth, 3) + Fixed(stnEast, 3) + Fixed(stnElev, 3) +
                Fixed(instHeight, 3) + Left("", 16));
    }
    void TargetHeight(std::optional<double> h)
    {
        // A 03 line is written only when the height changes: HR1.8000 in two LS records running
        // gives one line. A record without HR leaves the height in force.
        if (!h || (targetHeight && *targetHeight == *h)) return;
        targetHeight = h;
        dc.Line("03NM" + Fixed(h, 3));
    }
    void Take(const Record& r)
    {
        ++records;
        if (r.type == "JB") {
            if (!Text(r, "NM").empty()) job = Cut(Text(r, "NM"), 16);
            // Sixteen characters are kept, so "06-12-2024 09:30:00" loses its seconds.
            date = Cut(Trim(Text(r, "DT") + " " + Text(r, "TM")), 16);
            return;
        }
        if (r.type == "MO") {
            // The file's own unit replaces the one the caller passed. The codes differ from
            // distUnit: UN0 becomes 1, UN2 becomes 2, and any other number, such as UN1, becomes
            // 0.
            if (auto u = Number(r, "UN")) distUnit = *u == 0 ? 1 : *u == 2 ? 2 : 0;
            if (auto a = Number(r, "AU")) angleUnit = *a == 1 ? 1 : 0;
            return;
        }
        Header();
        if (r.type == "SP") {
            Station();
            dc.Line("08KI" + Right(Cut(Text(r, "PN"), 16), 16) + Fixed(Number(r, "N"), 3) + Fixed(Number(r, "E"), 3) +
                    Fixed(Number(r, "EL"), 3) + Left(r.note, 16));
        } else if (r.type == "OC") {
            // An earlier set-up still waiting must go out before its fields are overwritten;
            // otherwise two OC records in a row would lose the first.
            Station();
            station = Cut(Text(r, "OP"), 16);
            stnNorth = Number(r, "N");
            stnEast = Number(r, "E");
            stnElev = Number(r, "EL");
            // The height of the previous station must not carry over; without an LS record the
            // field stays blank.
            instHeight.reset();
            stationPending = true;
            Note(r.note);
        } else if (r.type == "LS") {
            if (auto hi = Number(r, "HI")) instHeight = hi;
            // This line goes out at once while the set-up still waits, so a 03 line can come ahead
            // of the 02 line.
            TargetHeight(Number(r, "HR"));
        } else if (r.type == "BK") {
            Station();
            std::optional<double> azimuth = Number(r, "BS"), circle = Number(r, "BC");
            if (azimuth) azimuth = Angle(*azimuth);
            if (circle) circle = Angle(*circle);
            dc.Line("07TP" + Right(Cut(Text(r, "OP"), 16), 16) + Right(Cut(Text(r, "BP"), 16), 16) + Fixed(azimuth, 5) +
                    Fixed(circle, 5));
        } else if (r.type == "SS" || r.type == "TR" || r.type == "BD" || r.type == "BR" || r.type == "FD" ||
                   r.type == "FR") {
            Station();
            // The first angle present wins: AR, then AZ, then AL, which counts the other way and
            // is negated. AL90.0000 becomes -90, and the wrap below makes it 270.
            std::optional<double> horizontal = Number(r, "AR");
            if (!horizontal) horizontal = Number(r, "AZ");
            if (!horizontal)
                if (auto left = Number(r, "AL")) horizontal = -*left;
            std::optional<double> zenith = Number(r, "ZE"), slope = Number(r, "SD");
            if (horizontal) {
                // fmod keeps the sign of its first argument, so a negative result needs one full
                // circle added.
                double h = std::fmod(Angle(*horizontal), Circle());
                horizontal = h < 0 ? h + Circle() : h;
            }
            if (zenith) zenith = Angle(*zenith);
            // A measured SD has priority. Otherwise the slope comes from the horizontal distance:
            // HD100 with ZE60.0000 gives 100 / sin 60 = 115.470. Without a zenith, or with a sine
            // of zero, HD is taken as it stands to avoid the division.
            if (!slope)
                if (auto hd = Number(r, "HD")) slope = zenith && std::sin(*zenith * M_PI / (Circle() / 2)) != 0
                                                           ? *hd / std::sin(*zenith * M_PI / (Circle() / 2))
                                                           : *hd;
            // In degrees, a zenith of 268.5 lies in the half from 180 up to 360 and gives 09F2,
            // while 91 gives 09F1. A shot without a zenith counts as face 1.
            const bool face2 = zenith && *zenith >= Circle() / 2 && *zenith < Circle();
            const std::string from = Text(r, "OP").empty() ? station : Cut(Text(r, "OP"), 16);
            // BD and BR records name their target in BP, the other shot types in FP.
            const std::string to = Cut(Text(r, r.type == "BD" || r.type == "BR" ? "BP" : "FP"), 16);
            const std::optional<double> distance = slope && *slope >= 0.00001 ? slope : std::nullopt;
            dc.Line(std::string("09F") + (face2 ? "2" : "1") + Right(from, 16) + Right(to, 16) + Fixed(distance, 3) +
                    Fixed(zenith, 5) + Fixed(horizontal, 5) + Left(r.note, 16));
        } else {
            // Takes back the count made on entry: other record types contribute only their note,
            // and a file holding nothing else is refused.
            --records;
            Note(r.note);
        }
    }
};

bool WriteAtomically(const std::string& path, const std::string& text, std::string& why)
{
    // The temporary file lies in the target's directory, so the rename stays on one file system
    // and replaces the target in one step. A failed write leaves an existing target as it was.
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered output may fail only when it is pushed out, so the flush has to come before the
        // state check. The block's end closes the stream ahead of the rename.
        out.flush();
        if (!out) {
            why = "The file " + path + " could not be written.";
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        why = "The file " + path + " could not be written.";
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Converts the RW5 raw data file into the DC file; false with the reason when it holds no raw
// data records or cannot be read or written.
bool ConvertRW5(const std::string& from, const std::string& to, int unit, std::vector<std::string>& messages)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        messages.push_back("The file " + from + " could not be opened.");
        return false;
    }
    Conversion c;
    c.distUnit = unit == 1 || unit == 2 ? unit : 0;
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::string line;
    for (char ch : all) {
        // CR and LF each end a line, so files with either or both can be read; the empty line that
        // CRLF produces is skipped below.
        if (ch == '\r' || ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    lines.push_back(line);
    int unread = 0;
    for (const std::string& l : lines) {
        const std::string t = Trim(l);
        if (t.empty()) continue;
        if (t.compare(0, 2, "--") == 0) {
            c.Note(Trim(t.substr(2)));
            continue;
        }
        if (auto r = ParseRecord(t))
            c.Take(*r);
        else
            ++unread;
    }
    // Note lines are not counted, so a file of notes alone is refused too, before the target is
    // touched.
    if (c.records == 0) {
        messages.push_back("The file " + from + " holds no TDS raw data (RW5) records.");
        return false;
    }
    // A set-up that nothing followed is still pending here and would otherwise be missing from the
    // output.
    c.Station();
    // Unreadable lines do not fail the conversion, so a caller can get true together with a
    // message.
    if (unread > 0)
        messages.push_back(std::to_string(unread) + (unread == 1 ? " line of the file " : " lines of the file ") + from +
                           " are no TDS raw data records and were left out.");
    std::string why;
    if (!WriteAtomically(to, c.dc.text, why)) {
        messages.push_back(why);
        return false;
    }
    return true;
}

bool Convert(int from, const std::string& fromFile, int to, const std::string& toFile, int unit,
             std::vector<std::string>& messages)
{
    if ((from == tdsconvert::kRW5Raw || from == tdsconvert::kRW5WithTwin) && to == tdsconvert::kDCFile)
        return ConvertRW5(fromFile, toFile, unit, messages);
    messages.push_back(NotAvailable(from, to));
    return false;
}

} // namespace

// TDS raw data files (RW5 records) become DC files; the other conversions are not available:
// nothing is read or written, and the one message says which conversion it is.
extern "C" bool cFileConvert(int from, const CString& fromFile, int to, CString& toFile, CStringList&,
                             CStringList& messages, int unit, const CString&)
{
    std::vector<std::string> texts;
    const bool ok = Convert(from, fromFile.GetString(), to, toFile.GetString(), unit, texts);
    for (const std::string& t : texts) messages.AddTail(CString(t.c_str()));
    return ok;
}

// The same for the road link program's entry point: its messages as error lines.
extern "C" bool cStdCFileConvert(int from, const char* fromFile, int to, const char* toFile, char*** output,
                                 char*** errors, int unit, const char*)
{
    std::vector<std::string> texts;
    const bool ok = Convert(from, fromFile ? fromFile : "", to, toFile ? toFile : "", unit, texts);
    if (output)
        *output = nullptr;
    if (errors) {
        // One entry more than there are texts, zeroed by calloc, gives the closing null. With no
        // messages the caller still gets an array to release.
        char** lines = static_cast<char**>(std::calloc(texts.size() + 1, sizeof(char*)));
        if (lines)
            for (size_t i = 0; i < texts.size(); ++i) {
                lines[i] = static_cast<char*>(std::malloc(texts[i].size() + 1));
                if (lines[i])
                    std::memcpy(lines[i], texts[i].c_str(), texts[i].size() + 1);
            }
        *errors = lines;
    }
    return ok;
}

extern "C" void cFreeAfterFileConvert(char** output, char** errors)
{
    for (char** lines : {output, errors}) {
        if (!lines)
            continue;
        // Walks to the null entry, so this accepts only arrays built as above; a null array is
        // skipped. Releasing here keeps malloc and free in the same library.
        for (char** p = lines; *p; ++p)
            std::free(*p);
        std::free(lines);
    }
}
