// Reading roads from data collector files.
#include "road/editor/DCRoadFile.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

// Turns the lines of a collector file into plain values, with no user interface and nothing kept
// between calls. DCLines splits the text, ScanDCRoads reads the header and the road names, and
// ReadDCRoad and ReadDCTemplates then use that header. The scan has to come first, because a
// record further down can still change the distance factor. DCTemplateRegions later turns the
// assignment records into stretches of the finished road. An absent number travels as ClineNull
// through all of it, so values are tested or scaled through the small helpers below.
constexpr double DCPi = 3.14159265358979323846;
// Stations closer than this count as the same one. It is applied after scaling, so it is one
// millimetre whatever unit the file uses.
constexpr double DCNear = 0.001;

// The exact comparison works because null is assigned as a whole value and is not the outcome of a
// calculation.
bool DCSet(double v) { return v != ClineNull; }

std::string DCTrim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Columns from..from+width-1 (counted from 1) of a line; short lines give what they hold.
std::string DCColumns(const std::string& line, std::size_t from, std::size_t width)
{
    // A column past the end gives an empty text; without this test substr would throw there. A
    // field that starts inside the line but runs over its end is simply cut by substr.
    if (from - 1 >= line.size()) return std::string();
    return line.substr(from - 1, width);
}

char DCChar(const std::string& line, std::size_t column, char fallback)
{
    // A blank and a missing column are the same thing to the callers, so a line whose trailing
    // blanks were cut off reads like the full one.
    if (column - 1 >= line.size() || line[column - 1] == ' ') return fallback;
    return line[column - 1];
}

// A field read as a number: trimmed, "." as decimal separator; empty or "?" is null (and reads);
// false when it does not read.
bool DCNumber(const std::string& text, double& v)
{
    const std::string t = DCTrim(text);
    // Null is stored before anything can fail, so a caller that ignores the result still finds
    // either the number or null.
    v = ClineNull;
    if (t.empty() || t == "?") return true;
    std::istringstream in(t);
    // The classic locale keeps the full stop as decimal separator whatever locale the program runs
    // under.
    in.imbue(std::locale::classic());
    double x = 0;
    in >> x;
    // The whole field has to be used up: "12.5" reads to its end, while "12.5m" or "12,5" leaves
    // characters behind and is refused.
    if (in.fail() || !in.eof() || !std::isfinite(x)) return false;
    v = x;
    return true;
}

// Field i (0-based) of the 16-character fields from column 5.
bool DCField(const std::string& line, int i, double& v) { return DCNumber(DCColumns(line, 5 + 16 * i, 16), v); }

bool DCDeleted(const std::string& line) { return DCColumns(line, 3, 2) == "DL"; }

std::string DCName(const std::string& line, std::size_t from, std::size_t width)
{
    // The columns are cut before the conversion. In the file one byte is one column, but an
    // accented letter takes two bytes in UTF-8 and would shift what follows.
    return win::AnsiFileToUtf8(DCTrim(DCColumns(line, from, width)));
}

// The road name with the characters a file name cannot hold made "_", at most 16 characters.
std::string DCRoadName(const std::string& name)
{
    // The cut to 16 is made in UTF-16, so that it cannot fall between the bytes of an accented
    // letter.
    std::u16string wide = win::utf8ToUtf16(name);
    if (wide.size() > 16) wide.resize(16);
    for (char16_t& c : wide)
        if (std::u16string_view(u"\"*/:<>?\\|").find(c) != std::u16string_view::npos) c = u'_';
    return win::utf16ToUtf8(wide);
}

// Null is passed through unscaled: multiplied by 0.3048 it could no longer be relied on to compare
// equal to ClineNull and would pass for a real distance.
double DCScaled(double v, double k) { return DCSet(v) ? v * k : v; }

double DCBearing(double v, const TDCHeader& h, bool zeroAzimuth)
{
    // Serves bearings and deflections alike. With zeroAzimuth false the angle is only converted,
    // so a deflection keeps its sign; the half turn and the range from 0 up to a full turn apply
    // to turned bearings.
    if (!DCSet(v)) return v;
    double b = v * h.angleFactor;
    if (zeroAzimuth) {
        b -= DCPi;
        b = std::fmod(b, 2 * DCPi);
        // fmod keeps the sign of its first argument: a bearing of 90 degrees becomes -90 after the
        // half turn and is lifted to 270 here.
        if (b < 0) b += 2 * DCPi;
    }
    return b;
}

bool DCHorizontalCode(int code)
{
    // The first code not listed here ends the horizontal part of a road. Codes 6, 13 and 30 give
    // no element but are listed, so that they can stand between elements without ending it.
    return code == 6 || code == 13 || code == 29 || code == 30 || code == 31 || code == 32 || code == 33 ||
           code == 84 || code == 113 || code == 114;
}

// Appends an arc, split into equal arcs of less than half a turn.
void DCAppendArc(std::vector<TClineElement>& out, double length, double radius)
{
    TClineElement arc;
    arc.type = 2;
    arc.length = length;
    arc.radius = radius;
    out.push_back(arc);
    // The whole list is replaced by the split one, so a reference or pointer to an element does
    // not survive a call.
    out = SplitLongArcs(out);
}

}  // namespace

int DCRecordCode(const std::string& line)
{
    if (line.size() < 2) return 0;
    // The cast matters for bytes above 127: as a negative char they would be outside what toupper
    // accepts.
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    const char b = line[1];
    int first = -1;
    if (a >= '0' && a <= '9') first = a - '0';
    if (a >= 'A' && a <= 'F') first = 10 + (a - 'A');
    if (first < 0 || b < '0' || b > '9') return 0;
    // The second character is a decimal digit, so codes with different first characters cannot
    // meet: "F9" is 159 and "A0" is 100. "00" gives 0, the same as a pair that does not read.
    return first * 10 + (b - '0');
}

int DCVersionGroup(const std::string& text)
{
    if (text.compare(0, 2, "OV") != 0) {
        if (text.compare(0, 5, "SDR33") != 0) return 0;
        // Six characters after the producer are compared, so text that follows a full version such
        // as "V04-03" does not matter.
        const std::string rest = DCTrim(text.size() > 5 ? text.substr(5) : std::string()).substr(0, 6);
        if (rest == "V04-04" || rest == "V04-03") return 13;
        if (rest == "V04-02" || rest == "V04") return 12;
        return 0;
    }
    const std::string rest = DCTrim(text.substr(2));
    // The position in this table is the group number less 18, so "V07-50" at index 2 gives 20. The
    // order must stay as it is, and a new entry needs the loop's bound changed too.
    const char* versions[] = {"V06-50", "V07", "V07-50", "V07-70", "V10", "V10-70"};
    for (int n = 0; n < 6; ++n)
        if (rest == versions[n]) return 18 + n;
    return 0;
}

bool ReadDCHeader(const std::string& line, bool programUSFeet, TDCHeader& h)
{
    // The result is reset first, so an unknown version leaves the defaults and no values of an
    // earlier file.
    h = TDCHeader{};
    h.group = DCVersionGroup(DCColumns(line, 5, 16));
    if (h.group == 0) return false;
    const char angle = DCChar(line, 41, ' ');
    // The divisor is the number of file units in half a turn: 100 under '2' becomes a quarter
    // turn. A blank or any other character means degrees.
    h.angleFactor = angle == '2' ? DCPi / 200 : angle == '3' ? DCPi / 3200 : DCPi / 180;
    char distance = DCChar(line, 42, ' ');
    if ((h.group == 12 || h.group == 13) && distance == '2' && programUSFeet) distance = '3';
    // The two feet differ by about two parts in a million. That is invisible in a length, but at a
    // coordinate of 1000000 feet it comes to 0.61 m.
    h.distanceFactor = distance == '2' ? 0.3048 : distance == '3' ? 0.304800609601 : 1.0;
    h.recordOrder = DCChar(line, 45, ' ') == '1';
    return true;
}

std::vector<std::string> DCLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t b = 0;
    // An empty line in the middle is kept as an empty string, while a line end at the very end of
    // the text adds no further line. The header therefore stays at index 0, where the readers
    // expect it.
    while (b < text.size()) {
        std::size_t e = text.find('\n', b);
        if (e == std::string::npos) e = text.size();
        std::string line = text.substr(b, e - b);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        b = e + 1;
    }
    return lines;
}

bool ScanDCRoads(const std::vector<std::string>& lines, bool programUSFeet, TDCHeader& header,
                 std::vector<std::string>& names, int& text)
{
    names.clear();
    text = 0;
    // Only the first line can be the header. On failure text is still 0, which the caller takes as
    // an unknown version.
    if (lines.empty() || !ReadDCHeader(lines[0], programUSFeet, header)) return false;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (DCTrim(DCColumns(line, 1, 2)).empty()) continue;
        const int code = DCRecordCode(line);
        // The factor is changed for the whole file and not from this record on: a road read
        // afterwards uses the last value even if it stands above the record. Any other digit
        // leaves the factor alone, and programUSFeet has no say here.
        if (code == 13 && DCColumns(line, 3, 2) == "DU") {
            const char u = DCChar(line, 5, ' ');
            if (u == '1') header.distanceFactor = 1.0;
            if (u == '2') header.distanceFactor = 0.3048;
            if (u == '3') header.distanceFactor = 0.304800609601;
        }
        if (code == 28 && !DCDeleted(line) && line.size() >= 8) names.push_back(DCName(line, 5, 16).substr(0, 16));
    }
    if (names.empty()) text = 23175;
    return !names.empty();
}

bool ReadDCRoad(const std::vector<std::string>& lines, const TDCHeader& h, const std::string& name, bool zeroAzimuth,
                TDCRoad& road)
{
    road = TDCRoad{};
    const double df = h.distanceFactor;
    std::size_t n = 1;
    for (; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        // The conditions on the record are those of the scan, so that a name offered there is
        // looked for among the same records. Of two roads with one name, the first is read.
        if (DCRecordCode(line) == 28 && !DCDeleted(line) && line.size() >= 8 && DCName(line, 5, 16) == name) break;
    }
    if (n >= lines.size()) return false;
    // The cleaned name goes into the result only; the search above has to use the name as the file
    // has it.
    road.name = DCRoadName(DCName(lines[n], 5, 16));
    ++n;

    // The horizontal records.
    int previous = 31;  // before the first record a straight is taken
    // previousRadius belongs to the last spiral and startBearing to the start record. Both stay
    // null until such a record has been read.
    double previousRadius = ClineNull, startBearing = ClineNull;
    for (; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const int code = DCRecordCode(line);
        // n stays on the record that ended the loop, and the second loop below goes on from there.
        if (!DCHorizontalCode(code)) break;
        // These records leave previous untouched, so two spirals with one of them in between still
        // count as following each other.
        if (code == 6 || code == 13 || code == 30) continue;
        double f[5] = {ClineNull, ClineNull, ClineNull, ClineNull, ClineNull};
        const int fields = code == 84 ? 5 : code == 29 ? 4 : 2;
        bool ok = true;
        // DCField stands before the && so that it runs for every field, even after one has failed.
        for (int i = 0; i < fields; ++i) ok = DCField(line, i, f[i]) && ok;
        if (!ok) {
            ++road.skippedRecords;
            continue;
        }
        std::vector<TClineElement>& out = road.elements;
        // A first element after the start that is not a straight follows the start bearing.
        if (out.size() == 1 && code != 31 && code != 29 && code != 84 && DCSet(startBearing)) {
            TClineElement line0;
            line0.type = 1;
            line0.length = 0;
            line0.bearing = startBearing;
            out.push_back(line0);
        }
        if (code == 29 || code == 84) {
            TClineElement start;
            start.type = 0;
            const double a = DCScaled(f[2], df), b = DCScaled(f[3], df);
            // Unless the header asks for record order, the third field is the easting and the
            // fourth the northing: 500 and 2000 then give north 2000, east 500.
            start.north = h.recordOrder ? a : b;
            start.east = h.recordOrder ? b : a;
            start.bearing = startBearing = DCBearing(f[1], h, zeroAzimuth);
            road.startStation = DCScaled(f[0], df);
            road.stationInterval = code == 84 ? DCScaled(f[4], df) : ClineNull;
            out.push_back(start);
        } else if (code == 31) {
            TClineElement s;
            s.type = 1;
            s.bearing = DCBearing(f[0], h, zeroAzimuth);
            s.length = DCScaled(f[1], df);
            out.push_back(s);
        } else if (code == 33) {
            const double radius = DCScaled(f[1], df);
            // Two spirals in a row with the same radius meet at that radius, and an arc of no
            // length is put between them to hold it. Exact comparison is enough, as both values
            // are scaled in the same way: "150" and "150.000" give equal numbers.
            if (previous == 33 && previousRadius == radius) DCAppendArc(out, 0, radius);
            TClineElement s;
            s.type = 3;
            s.length = DCScaled(f[0], df);
            s.radius = radius;
            out.push_back(s);
            previousRadius = radius;
        } else {
            // A circular arc comes in three forms: length and radius (32), deflection and length
            // (113), deflection and radius (114). Whichever is missing is worked out; if a value
            // it needs is null, it stays null.
            double length = ClineNull, radius = ClineNull;
            if (code == 32) {
                length = DCScaled(f[0], df);
                radius = DCScaled(f[1], df);
            } else if (code == 113) {
                const double deflection = DCBearing(f[0], h, false);
                length = DCScaled(f[1], df);
                // With the deflection in radians, 100 m over 0.5 gives a radius of 200 m. A
                // deflection of zero would divide by zero and leaves the radius null.
                if (DCSet(length) && DCSet(deflection) && deflection != 0) radius = length / deflection;
                if (DCSet(radius) && DCChar(line, 37, ' ') == '1') radius = -radius;
            } else {
                const double deflection = DCBearing(f[0], h, false);
                radius = DCScaled(f[1], df);
                // The side of the turn is carried by the radius alone, so the length is made
                // positive: radius -200 with 90 degrees gives 314.159 m.
                if (DCSet(radius) && DCSet(deflection)) length = std::fabs(radius * deflection);
            }
            DCAppendArc(out, length, radius);
        }
        previous = code;
    }

    // The vertical, template assignment and superelevation records up to the next road. Each VIP
    // keeps the record it came from: a later vertical group makes the last VIP of the one before
    // an inner one, whose curve comes from its own group's record.
    std::vector<std::pair<const std::string*, int>> vipRecords(road.vips.size(), {nullptr, 0});
    for (; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const int code = DCRecordCode(line);
        if (code == 28) break;
        if (code == 34) {
            std::vector<std::pair<const std::string*, int>> records = {{&line, code}};
            // Looks one line ahead, so n ends on the last record of the group and the outer loop
            // steps to the one after it. The pointers kept point into lines, which does not change
            // here.
            for (; n + 1 < lines.size(); ++n) {
                const int next = DCRecordCode(lines[n + 1]);
                if (next != 35 && next != 36 && next != 37 && next != 118) break;
                records.emplace_back(&lines[n + 1], next);
            }
            for (std::size_t r = 0; r < records.size(); ++r) {
                double s = ClineNull, e = ClineNull;
                if (!DCField(*records[r].first, 0, s) || !DCField(*records[r].first, 1, e)) continue;
                s = DCScaled(s, df);
                e = DCScaled(e, df);
                if (!DCSet(s) || !DCSet(e)) continue;
                // A point at the station of the last one kept is dropped, across groups too. The
                // first one stays, with its own record.
                if (!road.vips.empty() && std::fabs(road.vips.back().station - s) <= DCNear) continue;
                TClineVIP v;
                v.station = s;
                v.elevation = e;
                road.vips.push_back(v);
                vipRecords.push_back(records[r]);
            }
            // The first and the last point get no curve: with three points only the middle one is
            // looked at. All groups read so far are gone through again.
            for (std::size_t k = 1; k + 1 < road.vips.size(); ++k) {
                if (!vipRecords[k].first) continue;
                const std::string& rec = *vipRecords[k].first;
                const int c = vipRecords[k].second;
                double a = ClineNull, b = ClineNull;
                // The results can be ignored: a field that does not read leaves null, and the
                // tests below then give no curve.
                DCField(rec, 2, a);
                DCField(rec, 3, b);
                a = DCScaled(a, df);
                b = DCScaled(b, df);
                TClineVIP& v = road.vips[k];
                if (c == 35 && DCSet(a)) {
                    v.curveType = 2;
                    v.radius = a;
                } else if (c == 118 && DCSet(a) && DCSet(b)) {
                    v.curveType = 1;
                    v.lengthIn = a;
                    v.lengthOut = b;
                } else if ((c == 36 || c == 118) && DCSet(a) && a != 0) {
                    v.curveType = 0;
                    v.lengthIn = v.lengthOut = a / 2;
                }
            }
        } else if (code == 38 || code == 119) {
            TDCAssignment a;
            double s = ClineNull;
            // An unreadable station drops the record, but an empty one reads as null and is kept;
            // DCTemplateRegions deals with it.
            if (!DCField(line, 0, s)) continue;
            a.station = DCScaled(s, df);
            if (code == 38) {
                a.left = DCName(line, 21, 16);
                a.right = DCName(line, 37, 16);
            } else {
                // One switch character stands before each name: '1' is no template, '2' gives "*",
                // and anything else takes the 16 columns after it.
                auto side = [&line](std::size_t switchColumn) {
                    const char c = DCChar(line, switchColumn, '0');
                    return c == '1' ? std::string() : c == '2' ? std::string("*") : DCName(line, switchColumn + 1, 16);
                };
                a.left = side(21);
                a.right = side(38);
            }
            road.assignments.push_back(a);
        } else if (code == 44 && !DCDeleted(line)) {
            // Every run of rows is kept, in file order.
            TDCSuper s;
            double v[5] = {ClineNull, ClineNull, ClineNull, ClineNull, ClineNull};
            // These fields do not follow the plain 16-column grid: the switches at 21 and 38 push
            // the later ones along, giving 5-20, 22-37, 39-54, 55-70 and 71-86.
            DCNumber(DCColumns(line, 5, 16), v[0]);
            DCNumber(DCColumns(line, 22, 16), v[1]);
            DCNumber(DCColumns(line, 39, 16), v[2]);
            DCNumber(DCColumns(line, 55, 16), v[3]);
            DCNumber(DCColumns(line, 71, 16), v[4]);
            s.station = DCScaled(v[0], df);
            // Switch '0' forces a crossfall of 0 whatever the field holds. Otherwise the value
            // stays in percent and is not scaled, since it is no distance.
            s.left = DCChar(line, 21, '3') == '0' ? 0 : v[1];
            s.right = DCChar(line, 38, '3') == '0' ? 0 : v[2];
            s.wideningLeft = DCScaled(v[3], df);
            s.wideningRight = DCScaled(v[4], df);
            const char pivot = DCChar(line, 87, '2');
            s.pivot = pivot == '1' ? 1 : pivot == '3' ? 2 : 0;
            road.supers.push_back(s);
        }
    }
    return true;
}

std::vector<TDCRegion> DCTemplateRegions(const std::vector<TDCAssignment>& records, double roadStart, double roadEnd,
                                         std::vector<std::pair<int, double>>& texts)
{
    std::vector<TDCRegion> regions;
    if (records.empty()) return regions;
    bool wrongOrder = false, beyond = false, shownEnd = false, shownOrder = false;
    double regionStart = roadStart;
    const double first = records.front().station;
    // A first record more than 0.1 m into the road leaves a stretch without templates in front of
    // it. A smaller gap is closed by letting the first region begin at the road's start.
    if (DCSet(first) && first > roadStart + 0.1 && first <= roadEnd) {
        regions.push_back({roadStart, first, "", ""});
        regionStart = first;
    } else if (DCSet(first) && first > roadEnd) {
        beyond = true;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TDCAssignment& rec = records[i];
        const bool last = i + 1 == records.size();
        if (last) {
            // A last record at the road's end has no length to cover. With a road of 0 to 100 and
            // records A at 0 and B at 100, the result is A from 0 to 100 and B from 100 to 100;
            // with equal templates no second region is made.
            if (i > 0 && DCSet(rec.station) && rec.station >= roadEnd - DCNear && !regions.empty()) {
                if (regions.back().left == rec.left && regions.back().right == rec.right) {
                    regions.back().end = roadEnd;
                } else {
                    regions.back().end = roadEnd;
                    regions.push_back({roadEnd, roadEnd, rec.left, rec.right});
                }
                break;
            }
            regions.push_back({regionStart, roadEnd, beyond ? "" : rec.left, beyond ? "" : rec.right});
            if (beyond) texts.emplace_back(24169, rec.station);
            break;
        }
        double next = records[i + 1].station;
        bool stop = false;
        // A next station that is null or lies before the road ends the walk: the current stretch
        // is left without templates.
        if (!DCSet(next) || next < roadStart - DCNear) beyond = true;
        if (DCSet(next) && next > roadEnd + DCNear) {
            if (!shownEnd) texts.emplace_back(20437, next);
            shownEnd = true;
            next = roadEnd;
            stop = true;
        }
        TDCRegion region{regionStart, next, rec.left, rec.right};
        if (beyond) {
            texts.emplace_back(24169, rec.station);
            region.left.clear();
            region.right.clear();
            regions.push_back(region);
            break;
        }
        // Of two records at one station the earlier gets no region, and the later one governs from
        // there on.
        if (std::fabs(next - regionStart) <= 0.0005) {
            texts.emplace_back(23212, regionStart);
        } else {
            if (next < regionStart) {
                if (!shownOrder) texts.emplace_back(23213, next);
                shownOrder = true;
                wrongOrder = true;
            }
            regions.push_back(region);
        }
        regionStart = next;
        if (stop) break;
    }
    if (wrongOrder) return {TDCRegion{roadStart, roadEnd, "", ""}};
    // The walk may have stopped at a null station or short of the end, so the last region is made
    // to reach the road's end.
    if (!regions.empty()) regions.back().end = roadEnd;
    return regions;
}

namespace {

// The number of a field at a column, 0 when empty or unreadable (the batters' and kinds' rule).
double DCValueAt(const std::string& line, std::size_t column, double fallback = ClineNull)
{
    double v = ClineNull;
    // Empty and unreadable fields give the same fallback. Callers that must tell an empty field
    // from 0 leave the fallback null.
    if (!DCNumber(DCColumns(line, column, 16), v) || !DCSet(v)) return fallback;
    return v;
}

std::string DCCode(const std::string& line, std::size_t column)
{
    std::string code = DCName(line, column, 16);
    std::replace(code.begin(), code.end(), ',', '.');
    return code;
}

// A slope after its switch character: '0' makes it 0.
double DCSlope(const std::string& line, std::size_t switchColumn)
{
    if (DCChar(line, switchColumn, ' ') == '0') return 0;
    return DCValueAt(line, switchColumn + 1, 0) / 100;
}

bool DCTemplateElement(const std::string& line, int code, double k, TDCTemplateElement& e)
{
    // k is the distance factor and applies to offsets, height differences and widths; cross falls
    // and slopes are percentages and are divided by 100 instead.
    e = TDCTemplateElement{};
    switch (code) {
    case 40:
    case 115: {  // B5
        e.method = 1;
        e.value1 = DCValueAt(line, 5, 0) * k;
        e.value2 = DCScaled(DCValueAt(line, 21), k);
        if (code == 115) {
            e.applySuper = DCChar(line, 37, ' ') == '2';
            e.applyWidening = DCChar(line, 38, ' ') == '2';
            e.code = DCCode(line, 39);
        }
        return true;
    }
    case 41: {
        const double crossFall = DCValueAt(line, 5, 0), offset = DCValueAt(line, 21, 0) * k;
        // A cross fall over practically no offset says nothing about height, so such a line
        // becomes offset and height difference, with the height left null.
        if (offset < 0.0001) {
            e.method = 1;
            e.value1 = offset;
            e.value2 = ClineNull;
        } else {
            e.value1 = crossFall / 100;
            e.value2 = offset;
        }
        return true;
    }
    case 46: {
        const char kind = DCChar(line, 5, '3');
        const double r1 = DCValueAt(line, 6, 0);
        const double r2raw = DCValueAt(line, 22);
        const double r3 = DCScaled(DCValueAt(line, 38), k);
        const double r2 = DCSet(r2raw) ? r2raw * k : 0;
        // Kinds '1', '2' and '5', and any line without offset, use offset and height difference.
        // The others use the cross fall, with '0' forcing it level: '3' with -3 and 3.5 gives
        // -0.03 over 3.5.
        if (kind == '1' || kind == '2' || kind == '5' || r2 < 0.0001) {
            e.method = 1;
            e.value1 = r2;
            e.value2 = r3;
        } else {
            e.value1 = kind == '0' ? 0 : r1 / 100;
            e.value2 = r2;
        }
        e.applySuper = DCChar(line, 86, ' ') == '2';
        e.applyWidening = DCChar(line, 87, ' ') == '2';
        e.code = DCCode(line, 88);
        return true;
    }
    case 42:
        e.batter = true;
        e.cutSlope = DCValueAt(line, 5, 0) / 100;
        e.fillSlope = DCValueAt(line, 21, 0) / 100;
        return true;
    case 47:
    case 83:
    case 97:
        e.batter = true;
        e.cutSlope = DCSlope(line, 5);
        e.fillSlope = DCSlope(line, 22);
        if (code != 47) e.ditchWidth = DCValueAt(line, 39, 0) * k;
        if (code == 97) e.code = DCCode(line, 55);
        return true;
    default: return false;
    }
}

bool DCTemplateElementCode(int code)
{
    // Must name the same codes as the switch in DCTemplateElement: a code missing here would close
    // the template instead of adding to it.
    return code == 40 || code == 41 || code == 42 || code == 46 || code == 47 || code == 83 || code == 97 ||
           code == 115;
}

}  // namespace

std::vector<TDCTemplate> ReadDCTemplates(const std::vector<std::string>& lines, const TDCHeader& header)
{
    std::vector<TDCTemplate> out;
    bool inTemplate = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int code = DCRecordCode(line);
        if (code == 39) {
            inTemplate = !DCDeleted(line);
            if (inTemplate) out.push_back(TDCTemplate{DCName(line, 5, 16), {}});
            continue;
        }
        // Any other record closes the template, and element records after it are passed over until
        // the next record 39. While inTemplate is true, out has a last entry to add to.
        if (!inTemplate || !DCTemplateElementCode(code)) {
            inTemplate = false;
            continue;
        }
        if (DCDeleted(line)) continue;
        TDCTemplateElement e;
        if (DCTemplateElement(line, code, header.distanceFactor, e)) out.back().elements.push_back(e);
    }
    return out;
}
