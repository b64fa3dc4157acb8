/*
 * Converts an FBK field book, one keyword record per line, into raw data records written through
 * TWriteRawData. ConvertFBKFile reads the input several times, because the units, job, instrument
 * constants and scale factor must be written before the observations but may stand anywhere in the
 * input. Those passes fill a Conversion, and the last one sends each line to MainLine, which
 * converts the values and writes them. The Conversion also carries the current station, backsight,
 * target height and last shot from line to line, so records must be handled in file order.
 */
#include "importer/readers/FBKCnv.h"

#include "importer/driver/SurveyRoutines.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/ReaderOutput.h"
#include "importer/writer/TWriteRawData.h"
#include "platform/mfc/Prompter.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace tessaly {

// Blanks and control characters before a token are skipped, and pos ends up behind the token and
// its delimiter. The end of the line and an empty pair of quotes both give an empty string.
std::string NextFBKToken(const std::string& line, size_t& pos)
{
    while (pos < line.size() && static_cast<unsigned char>(line[pos]) <= ' ') ++pos;
    if (pos >= line.size()) return {};
    size_t end;
    std::string token;
    // Quotes keep blanks inside a name: "IP 5" is one token. Without a closing quote the token
    // takes the rest of the line.
    if (line[pos] == '"') {
        end = line.find('"', pos + 1);
        token = line.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        pos = end == std::string::npos ? line.size() : end + 1;
        return token;
    }
    end = line.find(' ', pos);
    token = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? line.size() : end + 1;
    return token;
}

namespace fbk {

using std::numbers::pi;

// A cursor over one line: Next consumes a token and Rest looks at what remains without consuming
// it. It holds a reference, so the line must outlive it.
struct Tokens {
    explicit Tokens(const std::string& l) : line(l) {}
    const std::string& line;
    size_t pos = 0;
    std::string Next() { return NextFBKToken(line, pos); }
    std::string Rest() const { return pos < line.size() ? line.substr(pos) : std::string(); }
};

bool Read(const std::string& token, double& v) { return ParseFloatDot(token, v); }
std::string Up(const std::string& s) { return UpperStr(TrimSpaces(s)); }
// Point names and codes are cut to 16 characters before they are compared or written.
std::string Name(const std::string& s) { return CutChars(TrimSpaces(s), 16); }

// Maps the synonyms of a keyword to one number, with 0 for lines to be skipped. The keyword is
// compared as it stands, while the rest of the line must already be in upper case. The passes and
// MainLine test these numbers directly, and one pass even adds them up, so they cannot be
// renumbered here alone.
int KindOf(const std::string& keyword, const std::string& restUpper)
{
    const std::string& k = keyword;
    auto any = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (k == n) return true;
        return false;
    };
    if (any({"AD", "ANG-DIST"})) return 1;
    if (any({"BD", "BRG-DIST"})) return 2;
    if (any({"DD", "DEFL-DIST"})) return 3;
    if (any({"F1", "F2", "FC1", "FC2", "FACE1", "FACE2"})) return 4;
    if (any({"NE", "NORTH-EAST", "NEZ"})) return 5;
    if (k == "ZD") return 6;
    if (k == "PRISM") {
        // PRISM serves three records: with CONSTANT it is 21, otherwise with OFFSET 22, otherwise
        // 7, the target height.
        const bool constant = restUpper.find("CONSTANT") != std::string::npos;
        const bool offset = restUpper.find("OFFSET") != std::string::npos;
        return constant ? 21 : offset ? 22 : 7;
    }
    if (k == "STADIA") return 9;
    if (any({"STN", "STATION", "STA"})) return 10;
    if (any({"BS", "BACKSIGHT", "BACKSITE"})) return 11;
    if (k == "JOB") return 12;
    if (any({"AZ", "AZM", "AZIMUTH"})) return 13;
    if (any({"A", "ANG", "ANGLE", "ANGLES", "ANGS"})) return 14;
    if (any({"ATMOS", "ATMOSPHERE"})) return 15;
    if (any({"CR", "CURVATURE"})) return 16;
    if (k == "EDM") return 17;
    if (any({"HORIZ", "HORIZONTAL", "HOR"})) return 18;
    if (any({"PRESS", "PRESSURE"})) return 19;
    if (any({"SF", "SCALEFACTOR"})) return 20;
    if (any({"TEMP", "TEMPERATURE"})) return 23;
    if (any({"UNIT", "UNITS"})) return 24;
    if (any({"VERT", "VERTICAL"})) return 25;
    // A POINT line counts when it holds an offset; other POINT lines fall through to 0.
    if (any({"POINT", "PT", "PNT"}) && restUpper.find("OFFSET") != std::string::npos) return 26;
    return 0;
}

// Zenith, 0, is the answer for an unknown or empty word as well.
int Reference(const std::string& token)
{
    const std::string t = Up(token);
    return t == "HORIZ" ? 2 : t == "NADIR" ? 1 : 0;
}

// The last shot, kept so that a point offset can be worked out from it. A raw shot fills va and
// sd, a reduced one hd and vd; the other pair stays null. Values are in output units.
struct Observation {
    bool present = false, reduced = false;
    double hz = kNull, va = kNull, sd = kNull, hd = kNull, vd = kNull;
};

// The unit settings and running state of one conversion. The out values are fixed before the main
// pass, since the header is already written, while the in values follow the records as they come.
struct Conversion {
    explicit Conversion(TWriteRawData& w) : writer(w) {}
    TWriteRawData& writer;

    // Distances are 0 metre, 1 foot; angles 0 degrees, 1 grads, 2 mils; pressure 0 mm, 1 inch, 2
    // mbar; temperature 0 Celsius, 1 Fahrenheit.
    int outDist = 0, outAngle = 0, outPress = 2, outTemp = 0;
    int inDist = 0, inAngle = 0; // angle kind 0 DMS, 1 decimal degrees, 2 grads, 3 mils, 4 radians
    int outRef = 0, inRef = 0;   // 0 zenith, 1 nadir, 2 horizontal
    bool left = false;
    // The writer is given firstScale once. A later scale factor acts through ratio, by which
    // Distance multiplies.
    double firstScale = 1.0, ratio = 1.0;
    double pressure = kNull, temperature = kNull;
    bool atmos = false;

    std::string station, stationCode, backsight;
    double instHeight = kNull, bsAzimuth = kNull, bsCircle = kNull, deflection = kNull, targetHeight = kNull;
    Observation last;

    std::string mountCode = "1";
    double edmOffset = kNull, prismOffset = kNull, prismConstant = kNull;
    // True while the stadia instrument record is in force; MainLine ends it.
    bool stadia = false;
    int records = 0;

    double Circle() const { return outAngle == 2 ? 6400 : outAngle == 1 ? 400 : 360; }

    // Applies the scale ratio and then the unit: with ratio 1, 100 feet become 30.48 for metric
    // output. Null passes through.
    double Distance(double v) const
    {
        if (IsNull(v)) return kNull;
        v *= ratio;
        if (inDist == 1 && outDist == 0) v *= 0.3048;
        else if (inDist == 0 && outDist == 1) v /= 0.3048;
        return v;
    }

    // An input angle in degrees.
    double InputDegrees(double v) const
    {
        switch (inAngle) {
        case 0: return DegreesFromDms(v);
        case 1: return v;
        case 2: return v * 360 / 400;
        case 3: return v * 360 / 6400;
        default: return v * 180 / pi;
        }
    }
    // Grads to grads and mils to mils are returned untouched, which avoids a detour through
    // degrees and its rounding; other angles go by way of degrees to the output circle.
    double Angle(double v) const
    {
        if (IsNull(v)) return kNull;
        if (inAngle == 2 && outAngle == 1) return v;
        if (inAngle == 3 && outAngle == 2) return v;
        return InputDegrees(v) * Circle() / 360;
    }
    // Angles turned to the left are complemented: 90 degrees becomes 270. Zero stays zero and does
    // not become a full circle.
    double Horizontal(double v) const
    {
        double a = Angle(v);
        if (!IsNull(a) && left && a != 0) a = Circle() - a;
        return a;
    }
    // Works in degrees and brings the result into 0 to 360: a zenith angle of 100 taken to the
    // horizontal is 90 - 100 = -10, which comes out as 350.
    static double Rereference(double deg, int from, int to)
    {
        if (from == to) return deg;
        if (from == 0) deg = to == 1 ? 180 - deg : 90 - deg;
        else if (from == 1) deg = to == 0 ? 180 - deg : deg - 90;
        else deg = to == 0 ? 90 - deg : 90 + deg;
        deg = std::fmod(deg, 360);
        if (deg < 0) deg += 360;
        return deg;
    }
    double Vertical(double v) const
    {
        double a = Angle(v);
        if (IsNull(a) || inRef == outRef) return a;
        // Rereference expects degrees, so the angle is scaled from the output circle to 360 and
        // back.
        return Rereference(a * 360 / Circle(), inRef, outRef) * Circle() / 360;
    }
    // A level sight in the output reference: a quarter circle from zenith or nadir, 0 from the
    // horizontal.
    double DefaultVertical() const { return outRef == 2 ? 0 : Circle() / 4; }
    char Face(double va) const { return FaceOfVerticalAngle(outAngle, true, va); }

    // Horizontal distance and vertical difference of a distance along a vertical angle.
    void ZenithReduction(double v, double d, double& hd, double& vd) const
    {
        // The angle comes in as read from the line, in the input unit and reference, whereas the
        // distance has already been converted. The height difference is between ground points, so
        // the instrument height is added and the target height taken off, a null height counting
        // as 0.
        const double z = Rereference(InputDegrees(v), inRef, 0) * pi / 180;
        hd = std::fabs(std::sin(z) * d);
        vd = d * std::cos(z) + (IsNull(instHeight) ? 0 : instHeight) - (IsNull(targetHeight) ? 0 : targetHeight);
    }

    // Slope distance, zenith angle (output unit) and face from a horizontal distance and height.
    void Slope(double hd, double vd, double& sd, double& za, char& face) const
    {
        SlopeFromDifferences(0, sd, za, hd, vd, face);
        // The angle is taken as degrees and scaled to the output circle before the face is worked
        // out from it.
        za = za * Circle() / 360;
        face = Face(za);
    }

    // The arguments a and b mean horizontal distance and height difference for a reduced shot, but
    // vertical angle and slope distance for a raw one. Starting from a fresh Observation keeps
    // nothing of the shot before.
    void Remember(bool reduced, double hz, double a, double b, double c)
    {
        last = Observation();
        last.present = true;
        last.reduced = reduced;
        last.hz = hz;
        if (reduced) {
            last.hd = a;
            last.vd = b;
        } else {
            last.va = a;
            last.sd = b;
        }
        (void)c;
    }

    // --- passes ----------------------------------------------------------------------------
    void UnitsRecord(Tokens& t, bool output)
    {
        const std::string dist = Up(t.Next());
        const std::string angle = Up(t.Next());
        inDist = dist == "FOOT" ? 1 : 0;
        if (output) outDist = inDist;
        // The output has no radians or decimal degrees of its own, so DMS, DECDEG and RADIANS all
        // lead to output unit 0.
        struct {
            const char* word;
            int out, in;
        } kinds[] = {{"DMS", 0, 0}, {"DECDEG", 0, 1}, {"GRAD", 1, 2}, {"MILS", 2, 3}, {"RADIANS", 0, 4}};
        for (const auto& k : kinds)
            if (angle == k.word) {
                inAngle = k.in;
                if (output) outAngle = k.out;
            }
    }

    // The first units, pressure and temperature records decide the output units for the whole
    // file. A value that does not read becomes null but still uses up its turn; done lets the
    // caller stop early.
    void UnitsPass(const std::string& line, bool& done, bool seen[3])
    {
        Tokens t(line);
        const std::string keyword = t.Next();
        const int kind = KindOf(keyword, UpperStr(t.Rest()));
        if (kind == 24 && !seen[0]) {
            seen[0] = true;
            UnitsRecord(t, true);
        } else if (kind == 19 && !seen[1]) {
            seen[1] = true;
            double v = 0;
            pressure = Read(t.Next(), v) ? v : kNull;
            const std::string unit = Up(t.Next());
            outPress = unit == "INCH" ? 1 : unit == "MM" ? 0 : 2;
        } else if (kind == 23 && !seen[2]) {
            seen[2] = true;
            double v = 0;
            temperature = Read(t.Next(), v) ? v : kNull;
            outTemp = Up(t.Next()) == "F" ? 1 : 0;
        }
        done = seen[0] && seen[1] && seen[2];
    }

    // Modes left open by earlier lines are closed first, then the record is dispatched. Records
    // are counted before their values are read, so a known keyword with bad values still counts.
    void MainLine(const std::string& line)
    {
        Tokens t(line);
        const std::string keyword = t.Next();
        const std::string restUpper = UpperStr(t.Rest());
        const int kind = KindOf(keyword, restUpper);
        if (kind == 0) return;
        ++records;
        auto in = [&](std::initializer_list<int> kinds) {
            for (int k : kinds)
                if (k == kind) return true;
            return false;
        };
        // Stadia shots were written with a prism constant of 0 and their own target heights. The
        // first other observation or set-up must bring back the real constant and targetHeight
        // before it is written.
        if (stadia && in({1, 2, 3, 4, 6, 10, 11, 13})) {
            writer.WriteInstrument("", "", "1", mountCode, edmOffset, prismOffset, prismConstant);
            writer.WriteTargetHeight(targetHeight);
            stadia = false;
        }
        // A deflection shot has set the backsight reading to half a circle. Other records need the
        // station and the true reading again, so both are repeated; kind 3 is absent from the list
        // because further deflections share the setting.
        if (!IsNull(deflection) && in({1, 2, 4, 6, 9, 10, 11, 13})) {
            writer.WriteStation(station, stationCode, "TP", instHeight, kNull, kNull, kNull);
            writer.WriteBacksight(station, backsight, "TP", bsCircle, bsAzimuth);
            deflection = kNull;
        }
        switch (kind) {
        case 1: case 4: AngleDistance(t); break;
        case 2: BearingDistance(t, true); break;
        case 6: BearingDistance(t, false); break;
        case 3: Deflection(t); break;
        case 5: Coordinates(t); break;
        case 7: {
            double v = 0;
            if (!Read(TrimSpaces(t.Rest()), v)) return;
            targetHeight = v;
            writer.WriteTargetHeight(v);
            break;
        }
        case 9: Stadia(t); break;
        case 10: Station(t); break;
        case 11: Backsight(t); break;
        case 13: Azimuth(t); break;
        // The second word behind the keyword names the vertical reference. It changes how input is
        // read, while outRef stays as the earlier pass found it.
        case 14: case 25: t.Next(); inRef = Reference(t.Next()); break;
        case 18: {
            const std::string first = Up(t.Next());
            if (first == "A" || first == "ANG" || first == "ANGLE" || first == "ANGLES" || first == "ANGS")
                left = Up(t.Next()) == "LEFT";
            break;
        }
        case 24: UnitsRecord(t, false); break;
        case 15:
            if (Up(t.Rest()) != "OFF") {
                atmos = true;
                writer.WriteAtmosphere(pressure, temperature);
            } else {
                atmos = false;
                writer.WriteAtmosphere(kNull, kNull);
            }
            break;
        case 19: Pressure(t); break;
        case 23: Temperature(t); break;
        // The factor is held relative to the one already written: with a first factor of 1.0, a
        // later 1.0002 multiplies distances by 1.0002. Differences up to 1e-10 count as equal and
        // give exactly 1.
        case 20: {
            double v = 0;
            if (!Read(t.Next(), v)) return;
            ratio = std::fabs(v - firstScale) > 1e-10 ? v / firstScale : 1.0;
            break;
        }
        case 26: PointOffset(t); break;
        default: break;
        }
    }

    // The old set-up is cleared before anything is read, so nothing of it reaches the new station.
    // Without a readable height the station name is kept but no record is written.
    void Station(Tokens& t)
    {
        station = stationCode = backsight = std::string();
        instHeight = bsAzimuth = bsCircle = deflection = kNull;
        targetHeight = writer.GetTargetHeight();
        station = Name(t.Next());
        double h = 0;
        if (!Read(t.Next(), h)) return;
        instHeight = h;
        stationCode = Name(t.Next());
        writer.WriteStation(station, stationCode, "TP", instHeight, kNull, kNull, kNull);
    }

    // A backsight known from an AZ record keeps its azimuth. If none is known, the name given here
    // is taken with a null azimuth. A name that differs from the known backsight changes the
    // circle reading but writes no record.
    void Backsight(Tokens& t)
    {
        const std::string name = Name(t.Next());
        double c = 0;
        if (!Read(t.Next(), c)) return;
        bsCircle = Horizontal(c);
        if (backsight.empty()) {
            backsight = name;
            bsAzimuth = kNull;
        }
        if (Up(name) == Up(backsight)) writer.WriteBacksight(station, backsight, "TP", bsCircle, bsAzimuth);
    }

    // An azimuth from the current station also names the backsight, which a following BS record
    // then uses. The line itself is written as a reduced observation without distance or height.
    void Azimuth(Tokens& t)
    {
        const std::string from = Name(t.Next());
        const std::string to = Name(t.Next());
        double a = 0;
        if (!Read(t.Next(), a)) return;
        const double az = Angle(a);
        if (Up(from) == Up(station)) {
            backsight = to;
            bsAzimuth = az;
        }
        writer.WriteReducedObservation(from, to, "", kNull, kNull, az);
    }

    // "VA", "VD" or "" for the optional mode token; the point name follows it or is it.
    static std::string Mode(Tokens& t, std::string& point)
    {
        // "AD VA 101" has a mode and "AD 101" has none; in the second case the token just read is
        // the point name, and the next token follows on in both.
        const std::string first = t.Next();
        const std::string mode = Up(first);
        if (mode == "VA" || mode == "VD") {
            point = Name(t.Next());
            return mode;
        }
        point = Name(first);
        return "";
    }

    // Reads point, angle, distance, the value the mode calls for and a code. A value that does not
    // read drops the whole line before anything is written or remembered.
    void AngleDistance(Tokens& t)
    {
        std::string point;
        const std::string mode = Mode(t, point);
        double a = 0, d = 0;
        if (!Read(t.Next(), a)) return;
        const double hz = Horizontal(a);
        const std::string distText = t.Next();
        double dist = kNull;
        // The word NULL stands for a direction without distance, which is kept; other text that is
        // no number drops the line.
        if (Up(distText) != "NULL") {
            if (!Read(distText, d)) return;
            dist = Distance(d);
        }
        // Without a mode the distance passes as a slope distance along a level sight.
        double va = DefaultVertical(), sd = dist;
        char face = '1';
        if (mode == "VA") {
            const std::string v = t.Next();
            if (Up(v) == "NULL") va = kNull;
            else if (double x = 0; Read(v, x)) va = Vertical(x);
            else return;
        } else if (mode == "VD") {
            const std::string v = t.Next();
            double vd = 0;
            if (Up(v) != "NULL") {
                if (!Read(v, vd)) return;
                vd = Distance(vd);
            }
            // A height difference, 0 for NULL, is turned into slope distance and vertical angle.
            // Without a distance neither can be worked out, so both become null.
            if (!IsNull(dist)) Slope(dist, vd, sd, va, face);
            else sd = va = kNull;
        }
        const std::string code = Name(t.Next());
        // The face is worked out again here from the final angle, whichever branch supplied it.
        face = Face(va);
        Remember(false, hz, va, sd, 0);
        writer.WriteObservation(station, point, code, sd, va, hz, face);
    }

    // Handles bearings with a quadrant and plain azimuths alike; both end as reduced observations.
    void BearingDistance(Tokens& t, bool quadrant)
    {
        std::string point;
        const std::string mode = Mode(t, point);
        double b = 0, q = 0, d = 0;
        if (!Read(t.Next(), b)) return;
        double hz = Angle(b);
        if (quadrant) {
            if (!Read(t.Next(), q)) return;
            // A bearing of 30 degrees stays 30 in quadrant 1 and becomes 150, 210 or 330 in
            // quadrants 2, 3 and 4.
            const double half = Circle() / 2;
            if (q == 2) hz = half - hz;
            else if (q == 3) hz = half + hz;
            else if (q == 4) hz = Circle() - hz;
        }
        if (!Read(t.Next(), d)) return;
        double hd = Distance(d), vd = kNull;
        if (mode == "VA") {
            double v = 0;
            if (!Read(t.Next(), v)) return;
            // The distance goes in by value and comes back through the same variable as the
            // horizontal distance, which is fine because the parameter is a copy.
            ZenithReduction(v, hd, hd, vd);
        } else if (mode == "VD") {
            double v = 0;
            if (!Read(t.Next(), v)) return;
            vd = Distance(v) + (IsNull(instHeight) ? 0 : instHeight) - (IsNull(targetHeight) ? 0 : targetHeight);
        }
        const std::string code = Name(t.Next());
        Remember(true, hz, hd, vd, 0);
        writer.WriteReducedObservation(station, point, code, hd, vd, hz);
    }

    void Deflection(Tokens& t)
    {
        const std::string point = Name(t.Next());
        double a = 0, d = 0;
        if (!Read(t.Next(), a)) return;
        double hz = Horizontal(a);
        if (!Read(t.Next(), d)) return;
        const double dist = Distance(d);
        const std::string code = Name(t.Next());
        // The first deflection of a run makes the backsight read half a circle, so that a reading
        // of 0 points straight ahead. The station is written before the backsight that belongs to
        // it. MainLine sets deflection back to null when the run ends.
        if (IsNull(deflection)) {
            deflection = Circle() / 2;
            writer.WriteStation(station, stationCode, "TP", instHeight, kNull, kNull, kNull);
            writer.WriteBacksight(station, backsight, "TP", deflection, bsAzimuth);
        }
        // A deflection to the left may be negative: -15 degrees is written as 345.
        if (hz < 0) hz += Circle();
        writer.WriteObservation(station, point, code, dist, DefaultVertical(), hz, '1');
    }

    // An optional SS comes before the point name. The line gives north before east, whereas
    // WriteCoordinates takes east first.
    void Coordinates(Tokens& t)
    {
        std::string name = t.Next();
        if (Up(name) == "SS") name = t.Next();
        double n = 0, e = 0, z = 0;
        if (!Read(t.Next(), n) || !Read(t.Next(), e)) return;
        std::string next = t.Next();
        double elev = kNull;
        // The elevation is optional, so a token that reads as a number is the elevation and
        // otherwise it is already the code. A code made of digits directly behind the east value
        // is therefore taken as an elevation.
        if (Read(next, z)) {
            elev = Distance(z);
            next = t.Next();
        }
        writer.WriteCoordinates(Name(name), Name(next), "TP", Distance(e), Distance(n), elev);
    }

    void Stadia(Tokens& t)
    {
        const std::string point = Name(t.Next());
        double a = 0, d = 0, h = 0;
        if (!Read(t.Next(), a)) return;
        const double hz = Horizontal(a);
        if (!Read(t.Next(), d) || !Read(t.Next(), h)) return;
        const double dist = Distance(d), th = Distance(h);
        std::string next = t.Next();
        double va = DefaultVertical(), sd = dist, v = 0;
        // The vertical angle is optional in the same way: a token that is no number is the code.
        if (Read(next, v)) {
            double hd = 0, vd = 0;
            ZenithReduction(v, dist, hd, vd);
            sd = hd;
            va = Vertical(v);
            next = t.Next();
        }
        // The instrument record with prism constant 0 is written once per run of stadia shots;
        // MainLine writes the real one afterwards.
        if (!stadia) {
            writer.WriteInstrument("", "", "1", mountCode, edmOffset, prismOffset, 0);
            stadia = true;
        }
        // The height goes to the writer and not into targetHeight, which still holds the value to
        // be restored after the run.
        writer.WriteTargetHeight(th);
        Remember(false, hz, va, sd, 0);
        writer.WriteObservation(station, point, Name(next), sd, va, hz, Face(va));
    }

    // The value is brought to the pressure unit of the header, a unit other than INCH or MM
    // counting as mbar.
    void Pressure(Tokens& t)
    {
        double v = 0;
        if (!Read(t.Next(), v)) return;
        const std::string unit = Up(t.Next());
        const int from = unit == "INCH" ? 1 : unit == "MM" ? 0 : 2;
        if (from != outPress) {
            // Through mbar.
            double mbar = from == 0 ? v / 0.75 : from == 1 ? v * 33.867 : v;
            // Between mm and inch the exact factor 25.4 is used, so 30 inches give 762 mm; other
            // pairs go through mbar, where 750 mm give 1000.
            if (from == 0 && outPress == 1) v /= 25.4;
            else if (from == 1 && outPress == 0) v *= 25.4;
            else v = outPress == 0 ? mbar * 0.75 : outPress == 1 ? mbar / 33.867 : mbar;
        }
        // An atmosphere record is written when the value has changed and corrections are on. With
        // corrections off the value is kept for the next ATMOS record.
        if (v != pressure) {
            pressure = v;
            if (atmos) writer.WriteAtmosphere(pressure, temperature);
        }
    }

    void Temperature(Tokens& t)
    {
        double v = 0;
        double result = kNull;
        const bool reads = Read(t.Next(), v);
        const std::string unit = Up(t.Next());
        if (reads) {
            const double celsius = unit == "F" ? (v - 32) * 0.556 : unit == "K" ? v - 273.16 : v;
            // Fahrenheit to Fahrenheit skips the detour through Celsius, as the rounded factor
            // 0.556 turns 50 F into 10.008 C. A value that does not read leaves the result null,
            // which replaces the former temperature.
            result = outTemp == 1 ? (unit == "F" ? v : celsius / 0.556 + 32) : celsius;
        }
        if (result != temperature) {
            temperature = result;
            if (atmos) writer.WriteAtmosphere(pressure, temperature);
        }
    }

    // Places a point beside or behind the last shot. The new point does not become the last shot
    // itself, so several offsets in a row all start from the same one.
    void PointOffset(Tokens& t)
    {
        t.Next(); // OFFSET
        const std::string name = Name(t.Next());
        double lateral = 0, radial = 0;
        if (!Read(t.Next(), lateral)) return;
        std::string next = t.Next();
        // The radial offset is optional; a token that is no number is the code and the radial
        // offset is 0.
        if (Read(next, radial)) next = t.Next();
        else radial = 0;
        const std::string code = Name(next);
        if (!last.present || IsNull(last.hz)) return;
        double hd, vd;
        if (last.reduced) {
            hd = last.hd;
            vd = last.vd;
        } else {
            // A raw shot is first reduced to horizontal distance and height difference, which
            // needs both its angle and its distance.
            if (IsNull(last.va) || IsNull(last.sd)) return;
            const double v = last.va * 2 * pi / Circle();
            hd = std::fabs(std::sin(v) * last.sd);
            vd = std::cos(v) * last.sd;
        }
        if (IsNull(hd)) return;
        // The two offsets and the distance form a right triangle: with a distance of 4, no radial
        // offset and a lateral one of 3, the point lies 5 away and 36.87 degrees aside. A positive
        // lateral offset turns clockwise, so a direction of 350 becomes 386.87 and then 26.87.
        const double offset = AzimuthFromDifferences(std::fabs(lateral), hd + radial) * Circle() / (2 * pi);
        double hz = lateral >= 0 ? last.hz + offset : last.hz - offset;
        hz = std::fmod(hz, Circle());
        if (hz < 0) hz += Circle();
        const double newHd = std::sqrt(lateral * lateral + (hd + radial) * (hd + radial));
        // The result is written in the same form as the shot it came from, with the height
        // difference carried over unchanged.
        if (last.reduced) {
            writer.WriteReducedObservation(station, name, code, newHd, vd, hz);
        } else {
            double sd = 0, za = 0;
            char face = '1';
            Slope(newHd, IsNull(vd) ? 0 : vd, sd, za, face);
            writer.WriteObservation(station, name, code, sd, za, hz, face);
        }
    }
};

// Reads the whole input file once more, line by line, until `take` answers true. A last line
// without its line end is noted into `unended` when given.
void Pass(const std::string& fileName, const std::function<bool(const std::string&)>& take,
          UnendedLine* unended = nullptr)
{
    // Closing and opening again puts reading back to the first line. An input that can no longer
    // be opened ends the conversion through the handler in ConvertFBKFile.
    CloseInputFile();
    if (!OpenInputFile(fileName)) throw EInOutError("");
    std::string line;
    for (long number = 1; ReadInputLine(line); ++number) {
        if (unended) NoteUnendedLine(line, number, *unended);
        if (take(line)) break;
    }
}

} // namespace fbk

// The order of the passes follows the order of the output: units for the header, then job,
// instrument, scale factor and at last the observations. Failures return false.
bool ConvertFBKFile(const std::string& fileName, const std::string& outputName)
{
    if (!OpenInputFile(fileName)) return false;
    try {
        auto writer = std::make_unique<TWriteRawData>();
        writer->LeaveOutObservationsWithoutStation = true;
        if (!OpenReaderOutput(*writer, fileName, outputName)) {
            CloseInputFile();
            return false;
        }
        fbk::Conversion c(*writer);
        bool seen[3] = {false, false, false};
        std::string line;
        bool done = false;
        while (!done && ReadInputLine(line)) c.UnitsPass(line, done, seen);
        // The header fixes the output units, so it has to wait for the units pass. Without such
        // records the defaults of Conversion stand.
        writer->WriteHeader("", c.outAngle, c.outDist, c.outPress, c.outTemp, true, true);

        std::string job;
        bool atmosOn = false, crOn = false;
        int sum = 0;
        fbk::Pass(fileName, [&](const std::string& l) {
            fbk::Tokens t(l);
            const std::string keyword = t.Next();
            const int kind = fbk::KindOf(keyword, UpperStr(t.Rest()));
            if (kind == 12) job = CutChars(TrimSpaces(t.Rest()), 16);
            else if (kind == 15) atmosOn = fbk::Up(t.Rest()) == "ON";
            else if (kind == 16) crOn = fbk::Up(t.Rest()) == "ON";
            else return false;
            sum += kind;
            // JOB, ATMOS and CR are 12, 15 and 16, and 43 is reached only by one of each, which
            // ends the pass. If one repeats before that, the sum misses 43, the file is read to
            // its end and later values win.
            return sum == 43;
        });
        writer->WriteJob(job.empty() ? std::string("FBK data") : job, atmosOn, crOn, false);

        // The first usable record of each sort counts: vertical reference, prism constant, EDM
        // offset and prism offset, in that order. A number that does not read leaves its place
        // open for a later line.
        bool taken[4] = {false, false, false, false};
        fbk::Pass(fileName, [&](const std::string& l) {
            fbk::Tokens t(l);
            const std::string keyword = t.Next();
            const int kind = fbk::KindOf(keyword, UpperStr(t.Rest()));
            // The word behind the keyword is passed over; the value wanted is the one after it.
            t.Next();
            const std::string second = t.Next();
            double v = 0;
            if ((kind == 14 || kind == 25) && !taken[0]) {
                c.outRef = fbk::Reference(second);
                taken[0] = true;
            } else if (kind == 21 && !taken[1] && fbk::Read(second, v)) {
                c.prismConstant = v;
                taken[1] = true;
            } else if ((kind == 17 || kind == 22) && !taken[kind == 17 ? 2 : 3] && fbk::Read(second, v)) {
                // The offsets are divided by 1000 and, for output in feet, by 0.3048 as well: 30
                // becomes 0.03 or about 0.098.
                v /= 1000;
                if (c.outDist == 1) v /= 0.3048;
                (kind == 17 ? c.edmOffset : c.prismOffset) = v;
                taken[kind == 17 ? 2 : 3] = true;
            }
            return taken[0] && taken[1] && taken[2] && taken[3];
        });
        // The mount code tells the vertical reference: 1 for zenith, 3 for nadir, 2 for
        // horizontal. It must be set before the main pass, where MainLine and Stadia write it
        // again.
        c.mountCode = c.outRef == 0 ? "1" : c.outRef == 1 ? "3" : "2";
        writer->WriteInstrument("", "", "1", c.mountCode, c.edmOffset, c.prismOffset, c.prismConstant);

        fbk::Pass(fileName, [&](const std::string& l) {
            fbk::Tokens t(l);
            const std::string keyword = t.Next();
            if (fbk::KindOf(keyword, UpperStr(t.Rest())) != 20) return false;
            double v = 0;
            if (fbk::Read(t.Next(), v)) c.firstScale = v;
            // The pass ends at the first scale factor record even if its number does not read; the
            // factor is then 1.
            return true;
        });
        writer->WriteScaleFactor(c.firstScale);

        c.stadia = false;
        c.left = false;
        UnendedLine unended;
        fbk::Pass(
            fileName,
            [&](const std::string& l) {
                c.MainLine(l);
                return false;
            },
            &unended);
        CloseInputFile();
        // Without a single known keyword the output would hold just the opening records, so it is
        // discarded and the user told.
        if (c.records == 0) {
            DiscardOutputFile();
            PrompterMessageBox("The file holds no FBK records", "Error", MB_OK | MB_ICONERROR);
            return false;
        }
        TellUnendedLine(fileName, unended);
        return KeepOutputFile(*writer);
    } catch (const EInOutError& e) {
        // Pass throws with an empty message, which is handed on as a null pointer; other messages
        // go through as text.
        return AbandonConversion(*e.what() ? e.what() : nullptr);
    }
}

} // namespace tessaly
