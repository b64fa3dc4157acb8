#include "components/vexlor/RinexToDat.h"

#include "baseline-engine/observations/datwriter.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "components/vexlor/Vexlor.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vexlor_rinex {

namespace {

constexpr double kPi = 3.1415926535898;
// The receiver catalogue's generic receivers.
constexpr int kGenericSingleFrequency = 10, kGenericDualFrequency = 11;

// A malformed input: the file, its line (from 1) and what is wrong.
struct tBadLine : std::runtime_error {
    tBadLine(const std::string& file, std::size_t line, const std::string& what)
        : std::runtime_error(file + ", line " + std::to_string(line) + ": " + what)
    {
    }
};

struct tLines {
    std::string file;
    std::string text;                    // the file's bytes
    std::vector<std::string_view> lines;  // into text

    tLines() = default;
    tLines(const tLines&) = delete;
    tLines& operator=(const tLines&) = delete;

    // The lines of the file, split at each newline (a carriage return before it dropped), the
    // last one also without a newline after it. False when the file cannot be opened or read.
    bool Load(const std::string& path)
    {
        file = path;
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in) return false;
        char block[1 << 16];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, got);
        const bool read = !std::ferror(in);
        std::fclose(in);
        if (!read) return false;
        lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
        const std::string_view all = text;
        for (std::size_t at = 0; at < all.size();) {
            std::size_t end = all.find('\n', at);
            const std::size_t next = end == std::string_view::npos ? all.size() : end + 1;
            if (end == std::string_view::npos) end = all.size();
            if (end > at && all[end - 1] == '\r') --end;
            lines.push_back(all.substr(at, end - at));
            at = next;
        }
        return true;
    }
    // Columns [from, from + n) of line i, blank beyond its end.
    std::string Field(std::size_t i, std::size_t from, std::size_t n) const
    {
        const std::string_view l = lines[i];
        if (from >= l.size()) return std::string();
        return std::string(l.substr(from, n));
    }
    // Whether line i holds nothing but spaces.
    bool Blank(std::size_t i) const { return lines[i].find_first_not_of(' ') == std::string_view::npos; }
    [[noreturn]] void Fail(std::size_t i, const std::string& what) const { throw tBadLine(file, i + 1, what); }
};

std::string Trim(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A real of a fixed-width field ("D" exponents allowed); blank is 0.
double Real(const tLines& f, std::size_t i, std::size_t from, std::size_t n, const char* what)
{
    // The usual field, a plain decimal number of a normal size, is read in place; anything else
    // (signs written out, hexadecimal, sizes beyond the range, errors) goes the general way below,
    // which gives the same value where both read one.
    const std::string_view line = f.lines[i];
    if (from >= line.size()) return 0.0;
    std::size_t a = from, b = std::min(line.size(), from + n);
    while (a < b && line[a] == ' ') ++a;
    while (b > a && line[b - 1] == ' ') --b;
    if (a == b) return 0.0;
    char number[32];
    if (b - a < sizeof number) {
        for (std::size_t k = a; k < b; ++k) number[k - a] = line[k] == 'D' || line[k] == 'd' ? 'E' : line[k];
        double v = 0.0;
        const auto [end, error] = std::from_chars(number, number + (b - a), v);
        if (error == std::errc() && end == number + (b - a) && std::isfinite(v) &&
            (v == 0.0 || std::fabs(v) >= std::numeric_limits<double>::min()))
            return v;
    }
    std::string text(line.substr(a, b - a));
    for (char& c : text)
        if (c == 'D' || c == 'd') c = 'E';
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v))
        f.Fail(i, std::string("bad ") + what + " \"" + text + "\"");
    return v;
}

long Integer(const tLines& f, std::size_t i, std::size_t from, std::size_t n, const char* what, bool blankIsZero = false)
{
    const std::string text = Trim(f.Field(i, from, n));
    if (text.empty()) {
        if (blankIsZero) return 0;
        f.Fail(i, std::string("missing ") + what);
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || errno == ERANGE) f.Fail(i, std::string("bad ") + what + " \"" + text + "\"");
    return v;
}

// A navigation value that the record stores as a whole number: it is rounded towards zero, or to
// the nearest whole number when `nearest`, and refused with its line when that falls outside
// [lo, hi].
long WholeValue(const tLines& f, std::size_t i, double v, double lo, double hi, const char* what, bool nearest = false)
{
    const double w = nearest ? std::nearbyint(v) : std::trunc(v);
    if (!(w >= lo && w <= hi)) f.Fail(i, std::string("bad ") + what + " (out of range)");
    return static_cast<long>(w);
}

long DaysFromCivil(long y, long m, long d)
{
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// GPS week and seconds of week of a RINEX epoch (two-digit years: 80 to 99 the 1900s).
void GpsTime(long year, long month, long day, long hour, long minute, double second, long& week, double& tow)
{
    if (year < 100) year += year < 80 ? 2000 : 1900;
    const double whole = std::floor(second);
    const long days = DaysFromCivil(year, month, day) - DaysFromCivil(1980, 1, 6);
    const long long secs = static_cast<long long>(days) * 86400 + hour * 3600 + minute * 60 + static_cast<long>(whole);
    // The week and the whole seconds of the week in integers, the fraction added last: added to
    // the seconds since 1980 (some 1e9) it would keep only about 1e-7 s of it.
    const long long weekCount = secs >= 0 ? secs / 604800 : -((-secs + 604799) / 604800);
    week = static_cast<long>(weekCount);
    tow = static_cast<double>(secs - weekCount * 604800) + (second - whole);
}

struct tEpochTime {
    long week = 0;
    double tow = 0;
};

// Year, month, day, hour, minute (3 columns each from `from`) and seconds of an epoch line.
tEpochTime EpochTime(const tLines& f, std::size_t i, std::size_t from, std::size_t secondsWidth)
{
    const long y = Integer(f, i, from, 3, "year"), mo = Integer(f, i, from + 3, 3, "month");
    const long d = Integer(f, i, from + 6, 3, "day"), h = Integer(f, i, from + 9, 3, "hour");
    const long mi = Integer(f, i, from + 12, 3, "minute");
    const double s = Real(f, i, from + 15, secondsWidth, "seconds");
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s >= 61)
        f.Fail(i, "bad epoch time");
    tEpochTime t;
    GpsTime(y, mo, d, h, mi, s, t.week, t.tow);
    return t;
}

std::string Label(const tLines& f, std::size_t i) { return Trim(f.Field(i, 60, 20)); }

struct tHeader {
    std::map<std::string, std::string> values;  // first line of each label, columns 1 to 60
    std::vector<std::string> types;
    std::size_t end = 0;                        // first line after END OF HEADER
};

tHeader ReadHeader(const tLines& f, char kind)
{
    tHeader h;
    long typeCount = -1;
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        const std::string label = Label(f, i);
        if (label == "END OF HEADER") {
            if (kind != 'N' && typeCount < 0) f.Fail(i, "no # / TYPES OF OBSERV");
            if (kind != 'N' && static_cast<long>(h.types.size()) != typeCount)
                f.Fail(i, "the observation types do not match their count");
            h.end = i + 1;
            return h;
        }
        if (label == "RINEX VERSION / TYPE") {
            const double version = Real(f, i, 0, 9, "version");
            if (version < 2.0 || version >= 3.0) f.Fail(i, "not a RINEX 2 file");
            const char type = f.Field(i, 20, 1).empty() ? ' ' : f.Field(i, 20, 1)[0];
            if (type != kind)
                f.Fail(i, kind == 'O' ? "not an observation file" : kind == 'N' ? "not a navigation file"
                                                                             : "not a meteorological file");
        } else if (label == "# / TYPES OF OBSERV") {
            if (typeCount < 0) typeCount = Integer(f, i, 0, 6, "type count");
            if (typeCount < 0 || typeCount > 30) f.Fail(i, "bad type count");
            std::istringstream words(f.Field(i, 6, 54));
            for (std::string w; words >> w;) h.types.push_back(w);
        }
        h.values.emplace(label, f.Field(i, 0, 60));
    }
    f.Fail(f.lines.empty() ? 0 : f.lines.size() - 1, "no END OF HEADER");
}

struct tValue {
    bool present = false;
    double value = 0;
    int lli = 0;
};

struct tProgress {
    VexlorRinexProgress callback;
    void* context;
    int last = -1;
    bool Cancelled(std::size_t done, std::size_t total)
    {
        if (!callback) return false;
        const int percent = total ? static_cast<int>(done * 100 / total) : 100;
        if (percent == last) return false;
        last = percent;
        std::int32_t cancel = 0;
        callback(&cancel, static_cast<std::uint16_t>(percent), 0, context);
        return cancel != 0;
    }
};

struct tCancelled {};

// The antenna's two-character code in the catalogue's group "RINEX" (the name of ANT # / TYPE,
// with or without its radome); the code of type 0 when the antenna is not held there.
std::string AntennaCode(const std::string& rinexName)
{
    tTaldrunAntennaRecord record;
    std::string name = rinexName;
    for (int attempt = 0; attempt < 2 && !name.empty(); ++attempt) {
        std::snprintf(record.name, sizeof record.name, "%s", name.c_str());
        if (TaldrunFindAntenna("RINEX", kTaldrunByName, &record) == 0) return record.code;
        // A name without its radome: the antenna name is padded to 16 columns, then "NONE".
        if (name.size() > 16) break;
        name.resize(16, ' ');
        name += "NONE";
    }
    tTaldrunAntennaRecord unknown;
    return TaldrunAntennaOfType(0, &unknown) == 0 ? unknown.code : std::string();
}

// The receiver catalogue's type number of a receiver name; 0 when it is not held (or does not fit
// the receiver record's 16 bits).
int ReceiverType(const std::string& name)
{
    tMirfexReceiverRecord record;
    if (name.empty() || MirfexReceiverOfName(name.c_str(), &record) != 0 || record.typeNumber < 0) return 0;
    return record.typeNumber;
}

// What the header (or the header records of a new occupation) says of the station and its antenna.
struct tSite {
    std::string marker;
    bool hasMarker = false;
    double antennaHeight = 0;
    bool hasHeight = false;
    std::string antennaType;
    bool hasAntenna = false;

    void Take(const std::string& label, const std::string& value)
    {
        if (label == "MARKER NAME") {
            marker = Trim(value);
            hasMarker = true;
        } else if (label == "ANTENNA: DELTA H/E/N") {
            std::istringstream delta(value);
            double h = 0;
            if (delta >> h) {
                antennaHeight = h;
                hasHeight = true;
            }
        } else if (label == "ANT # / TYPE") {
            antennaType = Trim(value.size() > 20 ? value.substr(20, 20) : std::string());
            hasAntenna = true;
        }
    }
};

// The notes of an occupation's start: the station and the antenna set-up.
std::string SiteNotes(const tSite& site)
{
    const std::string name = site.marker.empty() ? "NONE" : site.marker;
    // RINEX gives the antenna's height above the marker: a vertical height.
    std::string out = datwriter::StationNote(name, name.substr(0, 8), site.antennaHeight, 'V');
    out += datwriter::AntennaNote(site.antennaHeight, AntennaCode(site.antennaType));
    return out;
}

// The epochs of the observation file as type 17 records, the first epoch's time beside them.
std::string ReadEpochs(const tLines& f, const tHeader& h, tSite site, tEpochTime& first, bool& any,
                       bool& otherSystems, tProgress& progress)
{
    // The first occupation is a static one at the header's station. It opens with the file and
    // takes no segment note: the loader's segmenter makes a file without one a single static
    // segment, where an opening "static" note would make it a kinematic-static one, which static
    // processing does not pair. Later occupations are observations from their start to their end.
    std::string out = SiteNotes(site);
    bool moving = false;
    const std::size_t n = f.lines.size();
    const std::size_t rowsPerSatellite = (h.types.size() + 4) / 5;
    // Where each observation type's value goes: the four types used, the last of a name repeated
    // in the header holding; every other type one slot, read (and checked) and left.
    enum { kL1, kC1, kL2, kP2, kOther, kSlots };
    std::vector<int> typeSlot(h.types.size(), kOther);
    for (std::size_t k = 0; k < h.types.size(); ++k) {
        const std::string& t = h.types[k];
        typeSlot[k] = t == "L1" ? kL1 : t == "C1" ? kC1 : t == "L2" ? kL2 : t == "P2" ? kP2 : kOther;
    }
    std::vector<tValue> values(kSlots);
    std::size_t i = h.end;
    while (i < n) {
        if (progress.Cancelled(i, n)) throw tCancelled();
        if (f.Blank(i)) {
            ++i;
            continue;
        }
        const std::size_t epochLine = i;
        const long flag = Integer(f, i, 28, 1, "epoch flag", true);
        const long count = Integer(f, i, 29, 3, "satellite count");
        if (flag < 0 || flag > 6 || count < 0) f.Fail(i, "bad epoch flag or count");
        if (flag >= 2 && flag <= 5) {
            // Header lines or an event: the count is the number of records that follow.
            if (i + 1 + static_cast<std::size_t>(count) > n) f.Fail(n - 1, "the file ends inside an event");
            if (flag == 2 && !moving) {
                // The antenna starts moving: the occupation ends, roving work follows.
                out += datwriter::Note(49, {}) + datwriter::Note(2, {});
                moving = true;
            } else if (flag == 3) {
                // A new site occupation, named by the MARKER NAME of its header records; the
                // antenna records among them change the set-up.
                for (std::size_t k = i + 1; k < i + 1 + static_cast<std::size_t>(count); ++k)
                    site.Take(Label(f, k), f.Field(k, 0, 60));
                if (!moving) out += datwriter::Note(49, {});
                out += datwriter::Note(48, {});
                out += SiteNotes(site);
                moving = false;
            } else if (flag == 5) {
                const tEpochTime t = EpochTime(f, i, 0, 11);
                out += datwriter::TimeRecord(static_cast<int>(t.week), t.tow, 0);
            }
            i += 1 + static_cast<std::size_t>(count);
            continue;
        }
        const tEpochTime t = EpochTime(f, i, 0, 11);
        const double clock = f.lines[i].size() > 68 ? Real(f, i, 68, 12, "clock offset") : 0.0;
        // The satellite list, twelve a line, continued on following lines.
        std::vector<std::string> satellites;
        for (long k = 0; k < count; ++k) {
            const std::size_t line = i + static_cast<std::size_t>(k / 12);
            if (line >= n) f.Fail(n - 1, "the file ends inside a satellite list");
            std::string id = f.Field(line, 32 + 3 * static_cast<std::size_t>(k % 12), 3);
            id.resize(3, ' ');
            satellites.push_back(id);
        }
        i += 1 + static_cast<std::size_t>(count > 0 ? (count - 1) / 12 : 0);
        std::vector<datwriter::SvBlock> blocks;
        for (const std::string& id : satellites) {
            if (i + rowsPerSatellite > n) f.Fail(n - 1, "the file ends inside epoch of line " + std::to_string(epochLine + 1));
            std::fill(values.begin(), values.end(), tValue());
            for (std::size_t k = 0; k < h.types.size(); ++k) {
                const std::size_t line = i + k / 5, column = 16 * (k % 5);
                const std::string_view text = f.lines[line];
                if (column >= text.size() ||
                    text.find_first_not_of(' ', column) >= std::min(text.size(), column + 14))
                    continue;
                tValue& v = values[typeSlot[k]];
                v.present = true;
                v.value = Real(f, line, column, 14, "observation");
                const char lli = column + 14 < text.size() ? text[column + 14] : ' ';
                v.lli = lli >= '0' && lli <= '9' ? lli - '0' : 0;
            }
            i += rowsPerSatellite;
            const char system = id[0] == ' ' ? 'G' : id[0];
            if (system != 'G') {
                otherSystems = true;
                continue;
            }
            const std::string number = Trim(id.substr(1));
            char* end = nullptr;
            const long sv = std::strtol(number.c_str(), &end, 10);
            if (number.empty() || *end != '\0' || sv < 1 || sv > 32) f.Fail(epochLine, "bad satellite \"" + id + "\"");
            if (flag == 6) continue;  // cycle slip records repeat observations: not an epoch
            const tValue &l1 = values[kL1], &c1 = values[kC1], &l2 = values[kL2], &p2 = values[kP2];
            datwriter::SvBlock b;
            b.sv = static_cast<int>(sv);
            if (l2.present || p2.present) b.flagsA |= 0x01;
            if (l1.present) b.flagsA |= 0x10 | ((l1.lli & 1) ? 0x02 : 0);
            if (l2.present && p2.present) b.flagsA |= 0x20;
            if (l2.present && (l2.lli & 1)) b.flagsA |= 0x04;
            b.code = c1.present ? c1.value : 0.0;
            b.l1 = l1.present ? -l1.value : 0.0;
            b.l2 = l2.present ? -l2.value : 0.0;
            b.l2CodeDifference = p2.present ? p2.value - b.code : 0.0;
            blocks.push_back(b);
        }
        if (flag == 6) continue;
        if (!any) first = t;
        any = true;
        out += datwriter::Epoch(t.tow * 1000.0, clock * 1000.0, blocks);
    }
    return out;
}

struct tNavigation {
    std::vector<BroadcastEphemeris> records;
    // The header's ION ALPHA and ION BETA lines, when it has both and they are not all zero
    // (receivers that have not yet decoded the set write zeros).
    bool ionosphere = false;
    double alpha[4] = {};
    double beta[4] = {};
    // The header's DELTA-UTC: A0,A1,T,W line and its LEAP SECONDS line, each when present.
    bool utc = false, leap = false;
    double a0 = 0, a1 = 0;
    long t = 0, w = 0, leapSeconds = 0;
};

// The UTC parameters and the leap seconds of a navigation header as a type 1 record (see
// tUtcRecord in VexlorScan.h for its fields).
std::string UtcRecord(const tNavigation& n)
{
    std::string body(78, '\0');
    const auto put = [&body](std::size_t at, const void* v, std::size_t size) { std::memcpy(&body[at], v, size); };
    const double values[4] = {n.utc ? n.a0 : 0.0, n.utc ? n.a1 : 0.0, n.utc ? static_cast<double>(n.w) : 0.0,
                              n.leap ? static_cast<double>(n.leapSeconds) : 0.0};
    for (std::size_t k = 0; k < 4; ++k) put(8 * k, &values[k], 8);
    const std::int32_t t = n.utc ? static_cast<std::int32_t>(n.t) : 0;
    put(72, &t, 4);
    body[77] = static_cast<char>((n.utc ? 1 : 0) | (n.leap ? 2 : 0));
    return datwriter::Record(1, body);
}

// The four coefficients of a header line of that label (columns 3 to 50, four of 12 each);
// false when the header has no such line.
bool IonosphereLine(const tLines& f, std::size_t headerEnd, const char* label, double (&values)[4])
{
    for (std::size_t i = 0; i < headerEnd; ++i) {
        if (Label(f, i) != label) continue;
        for (std::size_t k = 0; k < 4; ++k) values[k] = Real(f, i, 2 + 12 * k, 12, "ionosphere coefficient");
        return true;
    }
    return false;
}

tNavigation ReadNavigation(const tLines& f)
{
    const tHeader h = ReadHeader(f, 'N');
    tNavigation navigation;
    if (IonosphereLine(f, h.end, "ION ALPHA", navigation.alpha) && IonosphereLine(f, h.end, "ION BETA", navigation.beta)) {
        for (int k = 0; k < 4; ++k)
            if (navigation.alpha[k] != 0 || navigation.beta[k] != 0) navigation.ionosphere = true;
    }
    for (std::size_t i = 0; i < h.end; ++i) {
        const std::string label = Label(f, i);
        if (label == "DELTA-UTC: A0,A1,T,W" && !navigation.utc) {
            navigation.a0 = Real(f, i, 3, 19, "A0");
            navigation.a1 = Real(f, i, 22, 19, "A1");
            navigation.t = Integer(f, i, 41, 9, "UTC reference time");
            navigation.w = Integer(f, i, 50, 9, "UTC reference week");
            if (navigation.t < 0 || navigation.t > 604800 || navigation.w < 0 || navigation.w > 999999)
                f.Fail(i, "bad UTC reference time (out of range)");
            navigation.utc = true;
        } else if (label == "LEAP SECONDS" && !navigation.leap) {
            navigation.leapSeconds = Integer(f, i, 0, 6, "leap seconds");
            if (navigation.leapSeconds < -999 || navigation.leapSeconds > 999) f.Fail(i, "bad leap seconds (out of range)");
            navigation.leap = true;
        }
    }
    std::vector<BroadcastEphemeris>& records = navigation.records;
    std::size_t i = h.end;
    while (i < f.lines.size() && !f.Blank(i)) {
        if (i + 8 > f.lines.size()) f.Fail(f.lines.size() - 1, "the file ends inside a navigation record");
        const long sv = Integer(f, i, 0, 2, "satellite");
        if (sv < 1 || sv > 32) f.Fail(i, "bad satellite");
        const tEpochTime toc = EpochTime(f, i, 2, 5);
        std::vector<double> v;
        for (int k = 0; k < 3; ++k) v.push_back(Real(f, i, 22 + 19 * static_cast<std::size_t>(k), 19, "clock value"));
        for (std::size_t row = 1; row < 8; ++row)
            for (int k = 0; k < 4; ++k)
                v.push_back(Real(f, i + row, 3 + 19 * static_cast<std::size_t>(k), 19, "orbit value"));
        // The line of value k of the record: three on the first line, four on each after it.
        const auto lineOf = [i](std::size_t k) { return k < 3 ? i : i + 1 + (k - 3) / 4; };
        constexpr double i16Lo = INT16_MIN, i16Hi = INT16_MAX, i32Lo = INT32_MIN, i32Hi = INT32_MAX;
        BroadcastEphemeris e{};
        e.sv = static_cast<std::uint8_t>(sv);
        e.week = static_cast<std::int16_t>(WholeValue(f, lineOf(21), v[21], i16Lo, i16Hi, "GPS week"));
        e.iodc = static_cast<std::int16_t>(WholeValue(f, lineOf(26), v[26], i16Lo, i16Hi, "IODC"));
        e.iode = static_cast<std::uint8_t>(WholeValue(f, lineOf(3), v[3], i32Lo, i32Hi, "IODE") & 0xFF);
        e.tot = static_cast<std::int32_t>(WholeValue(f, lineOf(27), v[27], i32Lo, i32Hi, "transmission time", true));
        e.toc = static_cast<std::int32_t>(std::nearbyint(toc.tow));
        e.toe = static_cast<std::int32_t>(WholeValue(f, lineOf(11), v[11], i32Lo, i32Hi, "Toe", true));
        i += 8;
        e.tgd = v[25];
        e.af2 = v[2];
        e.af1 = v[1];
        e.af0 = v[0];
        e.crs = v[4];
        e.deltaN = v[5] / kPi;
        e.m0 = v[6] / kPi;
        e.cuc = v[7] / kPi;
        e.e = v[8];
        e.cus = v[9] / kPi;
        e.sqrtA = v[10];
        e.cic = v[12] / kPi;
        e.omega0 = v[13] / kPi;
        e.cis = v[14] / kPi;
        e.i0 = v[15] / kPi;
        e.crc = v[16];
        e.omega = v[17] / kPi;
        e.omegaDot = v[18] / kPi;
        e.idot = v[19] / kPi;
        e.status = (static_cast<std::uint32_t>(WholeValue(f, lineOf(24), v[24], i32Lo, i32Hi, "health")) & 0x3F) << 4;
        records.push_back(e);
    }
    return navigation;
}

// The readings of a meteorological file as type 15 records, each at its own epoch. Types not
// known to the record are read over.
std::string ReadMeteo(const tLines& f)
{
    const tHeader h = ReadHeader(f, 'M');
    static const char* const kSlots[] = {"TD", "PR", "HR", "ZW", "ZD", "ZT", "WD", "WS", "RI", "HI"};
    std::vector<int> slots;
    for (const std::string& type : h.types) {
        int slot = -1;
        for (int k = 0; k < 10; ++k)
            if (type == kSlots[k]) slot = k;
        slots.push_back(slot);
    }
    std::string out;
    std::size_t i = h.end;
    while (i < f.lines.size()) {
        if (f.Blank(i)) {
            ++i;
            continue;
        }
        const tEpochTime t = EpochTime(f, i, 0, 3);
        double values[datwriter::kMetSlots] = {};
        unsigned present = 0;
        // Eight values on the epoch's line from column 19, then ten a line from column 5.
        std::size_t line = i;
        for (std::size_t k = 0; k < slots.size(); ++k) {
            std::size_t column;
            if (k < 8) {
                column = 18 + 7 * k;
            } else {
                line = i + 1 + (k - 8) / 10;
                column = 4 + 7 * ((k - 8) % 10);
            }
            if (line >= f.lines.size()) f.Fail(f.lines.size() - 1, "the file ends inside a reading");
            if (Trim(f.Field(line, column, 7)).empty()) continue;
            const double v = Real(f, line, column, 7, "reading");
            if (slots[k] < 0) continue;
            values[slots[k]] = v;
            present |= 1u << slots[k];
        }
        i = slots.size() > 8 ? i + 1 + (slots.size() - 8 + 9) / 10 : i + 1;
        out += datwriter::Meteo(t.tow * 1000.0, values, present);
    }
    return out;
}

// WGS-84 latitude and longitude (degrees) and height of an earth-centred position.
void Geodetic(double x, double y, double z, double& lat, double& lon, double& h)
{
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
    lon = std::atan2(y, x);
    const double p = std::hypot(x, y);
    lat = std::atan2(z, p * (1 - e2));
    h = 0;
    for (int k = 0; k < 10; ++k) {
        const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
        h = p / std::cos(lat) - n;
        lat = std::atan2(z, p * (1 - e2 * n / (n + h)));
    }
    lat *= 180.0 / M_PI;
    lon *= 180.0 / M_PI;
}

void Say(char* message, const std::string& text)
{
    if (message) std::snprintf(message, 256, "%s", text.c_str());
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    // Written to a name of its own beside the target (no other file of that folder is touched,
    // nor another conversion's) and renamed into place.
    std::string pattern = path + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    ok = (::close(fd) == 0) && ok;
    if (ok) ::chmod(pattern.c_str(), 0644);
    if (!ok || std::rename(pattern.c_str(), path.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

std::string Companion(const std::string& path, const char* extension)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return stem + "." + extension;
}

} // namespace

std::int16_t Convert(const char* const* files, char* message, VexlorRinexProgress progressCallback,
                     VexlorRinexMessage log, void* context)
{
    const auto tell = [&](std::uint8_t severity, const std::string& text) {
        if (log) log(severity, text.c_str(), context);
    };
    if (!files || !files[0] || !files[3] || !*files[0] || !*files[3]) {
        Say(message, "No observation file or no receiver data file named.");
        tell(99, "No observation file or no receiver data file named.");
        return VEXLOR_NO_INPUT;
    }
    const std::string output = files[3];
    tLines obs;
    if (!obs.Load(files[0])) {
        const std::string text = std::string("The observation file ") + files[0] + " cannot be opened.";
        Say(message, text);
        tell(99, text);
        return VEXLOR_NO_INPUT;
    }
    tProgress progress{progressCallback, context};
    try {
        const tHeader header = ReadHeader(obs, 'O');
        tNavigation navigation;
        if (files[1] && *files[1]) {
            tLines nav;
            if (!nav.Load(files[1])) {
                const std::string text = std::string("The navigation file ") + files[1] + " cannot be opened.";
                Say(message, text);
                tell(99, text);
                return VEXLOR_NO_INPUT;
            }
            navigation = ReadNavigation(nav);
        }
        std::string meteo;
        if (files[2] && *files[2]) {
            tLines met;
            if (!met.Load(files[2])) {
                const std::string text = std::string("The meteorological file ") + files[2] + " cannot be opened.";
                Say(message, text);
                tell(99, text);
                return VEXLOR_NO_INPUT;
            }
            meteo = ReadMeteo(met);
        }
        const auto value = [&](const char* label) {
            const auto it = header.values.find(label);
            return it == header.values.end() ? std::string() : it->second;
        };
        tSite site;
        for (const char* label : {"MARKER NAME", "ANTENNA: DELTA H/E/N", "ANT # / TYPE"})
            if (header.values.count(label)) site.Take(label, value(label));
        tEpochTime first;
        bool any = false, otherSystems = false;
        const std::string epochs = ReadEpochs(obs, header, site, first, any, otherSystems, progress);
        if (otherSystems) tell(98, "Satellites of systems other than GPS were left out.");
        if (!any) {
            Say(message, "The observation file holds no epoch.");
            tell(99, std::string("The observation file ") + files[0] + " holds no epoch.");
            return VEXLOR_NO_EPOCHS;
        }
        std::string marker = site.marker;
        if (marker.empty()) marker = "NONE";
        double lat = 0, lon = 0, height = 0;
        int positionFlag = 0;
        const std::string approx = value("APPROX POSITION XYZ");
        if (!approx.empty()) {
            std::istringstream xyz(approx);
            double x = 0, y = 0, z = 0;
            if (xyz >> x >> y >> z && (x != 0 || y != 0 || z != 0)) {
                Geodetic(x, y, z, lat, lon, height);
                positionFlag = 1;
            }
        }
        if (!positionFlag) tell(98, "The observation file gives no approximate position: the station has none.");
        const double antenna = site.antennaHeight;
        // REC # / TYPE / VERS: the receiver's serial number, its type name and its firmware
        // version, 20 columns each. The receiver record keeps the serial number in its name
        // field; the type name finds the catalogue's type.
        const std::string recLine = value("REC # / TYPE / VERS");
        const auto column = [&recLine](std::size_t from) {
            return Trim(recLine.substr(std::min<std::size_t>(from, recLine.size()), 20));
        };
        const std::string serial = column(0), receiver = column(20);
        int firmware = 100;
        {
            char* end = nullptr;
            const std::string version = column(40);
            const double v = std::strtod(version.c_str(), &end);
            if (end != version.c_str() && std::isfinite(v) && v > 0 && v < 300) firmware = static_cast<int>(std::lround(v * 100));
        }
        int receiverType = ReceiverType(receiver);
        if (receiverType == 0) {
            // A receiver the catalogue does not hold takes the generic one of its frequencies,
            // whose noise models the engine weights the observations with.
            const auto has = [&header](const char* type) {
                return std::find(header.types.begin(), header.types.end(), type) != header.types.end();
            };
            receiverType = has("L2") && (has("P2") || has("C2")) ? kGenericDualFrequency : kGenericSingleFrequency;
        }

        std::string bytes = datwriter::TimeRecord(static_cast<int>(first.week), first.tow);
        bytes += datwriter::Reference(marker.substr(0, 4), positionFlag, lat, lon, height, antenna, marker);
        bytes += datwriter::Receiver(firmware, serial, receiverType);
        // The header gives the ionosphere set no time of its own: it is filed under the day the
        // observations start.
        if (navigation.ionosphere)
            bytes += datwriter::Ionosphere(static_cast<int>(first.week), static_cast<int>(first.tow / 86400.0),
                                           navigation.alpha, navigation.beta);
        if (navigation.utc || navigation.leap) bytes += UtcRecord(navigation);
        for (const BroadcastEphemeris& e : navigation.records) bytes += datwriter::Ephemeris(e);
        bytes += meteo;
        bytes += epochs;
        if (progress.Cancelled(obs.lines.size(), obs.lines.size())) throw tCancelled();
        if (!WriteFile(output, bytes) || (!navigation.records.empty() &&
                                          !WriteFile(Companion(output, "eph"), datwriter::EphemerisFile(navigation.records)))) {
            ::unlink(output.c_str());
            const std::string text = "The receiver data file " + output + " cannot be written.";
            Say(message, text);
            tell(99, text);
            return VEXLOR_WRITE_FAILED;
        }
        Say(message, "Converted " + std::string(files[0]) + " to " + output + ".");
        return 0;
    } catch (const tBadLine& e) {
        Say(message, e.what());
        tell(99, e.what());
        return VEXLOR_DAMAGED;
    } catch (const tCancelled&) {
        Say(message, "The conversion was cancelled.");
        return VEXLOR_CANCELLED;
    }
}

} // namespace vexlor_rinex

extern "C" std::int16_t DoRinexToDAT(const char* const* files, char* message, VexlorRinexProgress progress,
                                     VexlorRinexMessage log, void* context)
{
    return vexlor_rinex::Convert(files, message, progress, log, context);
}
