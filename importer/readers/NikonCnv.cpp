/*
 * Reads a file of comma-separated records, each starting with a two-letter code, and turns them
 * into station, backsight, observation, coordinate and note calls on a TWriteRawData.
 * ConvertNikonFile loads the lines into memory first, because several steps look ahead of the
 * record in hand. ReadHeader takes units and job data from the leading comments,
 * WriteHeaderRecords writes them, and Body then handles the remaining records in file order; the
 * three must run in that order, since the parsing of angles and fields depends on the header. The
 * members of nikon::Conversion carry the state between records: the current station, a backsight
 * still to be written, a running resection and comments held for the next set-up.
 */
#include "importer/readers/NikonCnv.h"

#include "importer/driver/SurveyRoutines.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/ReaderOutput.h"
#include "importer/readers/TessalyStrings.h"
#include "importer/writer/TWriteRawData.h"
#include "platform/mfc/Prompter.h"

#include <cctype>
#include <map>
#include <memory>

namespace tessaly {

// The first three characters, the code and its comma, are dropped before splitting, so "SS,12,
// 1.500" gives "12" and "1.500". The result has at least one field: a line of three characters or
// fewer gives a single empty one, and a trailing comma gives an empty last field.
std::vector<std::string> SplitNikonFields(const std::string& line)
{
    std::vector<std::string> fields;
    const std::string rest = line.size() > 3 ? line.substr(3) : std::string();
    size_t start = 0;
    while (true) {
        const size_t comma = rest.find(',', start);
        fields.push_back(TrimSpaces(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

namespace nikon {

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A line shorter than two characters gives what it has, so callers may compare the result without
// checking the length first.
std::string Code(const std::string& line) { return line.substr(0, 2); }

bool IsCoordinateCode(const std::string& c)
{
    return c == "UC" || c == "UP" || c == "MC" || c == "MP" || c == "CC" || c == "RE";
}

// Text that does not read as a number becomes kNull, which is how an empty or damaged field
// travels through the conversion; test with IsNull before calculating with the result.
double Number(const std::string& text)
{
    double v = 0;
    return ParseFloatDot(text, v) ? v : kNull;
}

// Point names taken from station and observation records go through the same cut, so a long
// backsight name in an ST record still equals the same name in its F1 record.
std::string Name(const std::string& text) { return CutChars(text, 16); }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // is not replaced again. The searched text must not be empty, or the loop would find a match
    // at every step and not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The text from `after` up to the first blank.
std::string WordAfter(const std::string& text, const std::string& after)
{
    size_t at = text.find(after);
    if (at == std::string::npos) return {};
    std::string rest = text.substr(at + after.size());
    return rest.substr(0, rest.find(' '));
}

// The number before the first blank of a value, null when there is no blank or it does not read.
double NumberBeforeBlank(const std::string& value)
{
    size_t blank = value.find(' ');
    return blank == std::string::npos ? kNull : Number(value.substr(0, blank));
}

// Searched for in the upper-cased comment, so entries must be in capitals. A keyword is found
// anywhere in the comment, but ValueAfter cuts its length from the comment's start, so the value
// is right for a comment that begins with the keyword. When a keyword comes twice, the later
// comment wins.
const char* const kKeywords[] = {"DESCRIPTION", "CLIENT",      "COMMENTS",    "DOWNLOADED",
                                 "SOFTWARE",    "INSTRUMENT",  "DIST UNITS",  "ANGLE UNITS",
                                 "ZERO VA",     "COORD ORDER", "HA RAW DATA", "T-P CORRECTION",
                                 "TEMPERATURE", "PRESSURE",    "DIST SCALE CORRECTION",
                                 "TILT CORRECTION", "PRISM CONSTANT"};

// A keyword's value: the text less the keyword's length, less one colon, trimmed.
std::string ValueAfter(const std::string& text, size_t n)
{
    // For "DIST UNITS: METRES" and a length of 10 the rest is ": METRES" and the value "METRES".
    // One colon at most is removed, so colons inside the value, as in a time of day, stay.
    std::string v = text.size() > n ? text.substr(n) : std::string();
    if (!v.empty() && v[0] == ':') v.erase(0, 1);
    return TrimSpaces(v);
}

// The two names differ in CP and SO records that fill their second name field; elsewhere they are
// equal. Angles are already converted by Angle, and a number the line lacks is kNull.
struct Observation {
    std::string code; // record code
    std::string name, name2, pointCode;
    double targetHeight = kNull, slope = kNull, hz = kNull, va = kNull;
};

// The writer is held by reference and must outlive the conversion. The line list is not changed
// once it is stored, so references and pointers to its lines stay valid while the records are
// handled.
struct Conversion {
    explicit Conversion(TWriteRawData& w, std::vector<std::string> l) : writer(w), lines(std::move(l)) {}

    TWriteRawData& writer;
    std::vector<std::string> lines;
    std::map<std::string, std::string> header; // keyword -> value, for the keywords found

    // Codes as ReadHeader sets them: distance 0 metres, 1 feet; angle 0 degrees, 1 gons, 2 mils of
    // 6400 to the circle; temperature 0 Celsius, 1 Fahrenheit; pressure 0 mmHg, 1 inHg, 2 hPa. The
    // initial values hold for a file that names no units.
    int distUnit = 0, angleUnit = 0, tempUnit = 0, pressUnit = 2;
    double angleFactor = 1.0;
    double headerTemp = kNull, headerPress = kNull;
    bool zenith = true, enzOrder = false, azimuthFlag = false, v200 = false;
    std::string jobName;

    // The names ending in 2 are the ones written out, and fall back to the first name when the
    // record's second name is empty. The observation lines of older files are matched against the
    // first backsight name. An empty current name means that no station has been written yet.
    std::string station, station2, backsight, backsight2, current;
    double stnEast = kNull, stnNorth = kNull, stnElev = kNull, instHeight = kNull, bsAzimuth = kNull,
           bsCircle = kNull;
    double reEast = kNull, reNorth = kNull, reElev = kNull;

    // A pending backsight belongs to a station record already written, in a file without the V2.00
    // mark; Body settles it at the next record, because that record may hold the circle reading.
    bool backsightPending = false, resection = false;
    std::string firstResectionObs;
    bool stakeoutPending = false;
    std::string stakeoutComment;
    std::vector<std::string> setupNotes;  // comments that belong to the coming set-up
    size_t withoutStation = 0;            // observations taken from the assumed station
    std::string assumedStation;           // the station of the shots before any set-up
    int quickSetups = 0;                  // set-ups the file gives as comments

    // Shots before any set-up (ST record) are from a station the file does not name: an assumed
    // station named after the job (the file's first comment lines), without coordinates.
    void AssumeStation()
    {
        std::string name = TrimSpaces(jobName);
        if (name.empty()) name = "STN1";
        name = CutChars(name, 16);
        writer.WriteStation(name, "", "TP", kNull, kNull, kNull, kNull);
        writer.WriteNote("No station set-up before the first shot: the shots are from an assumed station " + name +
                         " without coordinates.");
        // Horizontal angles recorded as azimuths orient the station by themselves.
        if (azimuthFlag) writer.WriteBacksight(name, "", "TP", 0, 0);
        // Both names are set alike so that the observation methods can count the shots taken from
        // the assumed station; the count normally stops when a real set-up changes the current
        // name.
        assumedStation = current = name;
    }

    // Index of the next line to handle. Station moves it past a backsight reading it has used
    // itself, and StartResection moves it past an attempt that was started again, so Body does not
    // write those lines a second time.
    size_t pos = 0; // the body's reading position

    bool Found(const char* key) const { return header.count(key) != 0; }
    // A keyword that is absent and one with an empty value both give an empty string; use Found
    // where the difference matters.
    std::string Value(const char* key) const
    {
        auto it = header.find(key);
        return it == header.end() ? std::string() : it->second;
    }

    double Circle() const { return angleUnit == 2 ? 6400 : angleUnit == 1 ? 400 : 360; }

    // Degrees are packed as degrees, minutes and seconds and are unpacked here; other units are
    // multiplied by the factor from the header. In a file with 6000 mils to the circle the factor
    // is 400/6000, so a reading of 1500 becomes 100 gons.
    double Angle(const std::string& text) const
    {
        double v = Number(text);
        if (IsNull(v)) return kNull;
        return angleUnit == 0 ? DegreesFromDms(v) : v * angleFactor;
    }

    char Face(double va) const { return FaceOfVerticalAngle(angleUnit, zenith, va); }

    // --- header ----------------------------------------------------------------------------
    size_t ReadHeader()
    {
        // The header is the unbroken run of comment lines at the top, ended early by a quick
        // set-up, which must reach Body to be written as a station. The index returned is that of
        // the first body line, and is 0 when the file starts with another record.
        size_t end = 0;
        // A quick set-up's comments begin the body, whatever comments follow them.
        const auto quickSetup = [&](size_t i) {
            const std::string upper = UpperStr(lines[i].size() > 3 ? lines[i].substr(3) : std::string());
            return !IsNull(QuickSetupHeight(upper)) || IsQuickSetupCircle(upper, i);
        };
        while (end < lines.size() && lines[end].compare(0, 2, "CO") == 0 && !quickSetup(end)) ++end;
        for (size_t i = 0; i < end; ++i) {
            const std::string comment = lines[i].size() > 3 ? lines[i].substr(3) : std::string();
            const std::string upper = UpperStr(comment);
            for (const char* key : kKeywords)
                if (Has(upper, key)) header[key] = ValueAfter(comment, std::string(key).size());
            // Tested before the job name below, because the format mark in the first comment moves
            // the job name to the second.
            if (Has(upper, "NIKON RAW DATA FORMAT V2.00")) v200 = true;
            if (size_t job = comment.find("<JOB>"); job != std::string::npos) jobName = TrimSpaces(comment.substr(0, job));
            if ((i == 0 && !v200) || (i == 1 && v200)) {
                // Only the part after the last backslash or colon is kept, so "C:\JOBS\SITE7"
                // gives "SITE7"; the name comes out in capitals. A later comment with the <JOB>
                // mark replaces it.
                size_t cut = upper.find_last_of("\\:");
                jobName = cut == std::string::npos ? upper : upper.substr(cut + 1);
            }
        }
        const std::string dist = UpperStr(Value("DIST UNITS"));
        if (Has(dist, "METRES")) distUnit = 0;
        if (Has(dist, "FEET")) distUnit = 1;
        // The distance unit sets the defaults: feet bring Fahrenheit and inHg, metres Celsius and
        // hPa. The TEMPERATURE and PRESSURE comments override them further down, so this has to
        // come first.
        tempUnit = distUnit == 1 ? 1 : 0;
        pressUnit = distUnit == 1 ? 1 : 2;
        const std::string angle = UpperStr(Value("ANGLE UNITS"));
        if (Has(angle, "DEGREES") || Has(angle, "DDDMMSS")) angleUnit = 0;
        if (Has(angle, "GONS")) angleUnit = 1;
        if (size_t mils = angle.find("MILS"); mils != std::string::npos) {
            double n = Number(angle.substr(mils + 4));
            // A circle of other than 6400 mils has no unit code of its own, so such a file is
            // treated as gons and its angles are scaled on reading. Zero is shut out because it is
            // the divisor; an unreadable or missing number counts as 6400.
            if (!IsNull(n) && n != 6400 && n != 0) {
                angleUnit = 1;
                angleFactor = 400 / n;
            } else {
                angleUnit = 2;
                angleFactor = 1.0;
            }
        }
        if (Found("TEMPERATURE")) {
            const std::string t = UpperStr(Value("TEMPERATURE"));
            // Once the keyword is present, a text without FAHRENHEIT means Celsius, even in a file
            // in feet.
            tempUnit = Has(t, "FAHRENHEIT") ? 1 : 0;
            headerTemp = NumberBeforeBlank(t);
        }
        if (Found("PRESSURE")) {
            const std::string p = UpperStr(Value("PRESSURE"));
            // As with the temperature, the default from the distance unit is dropped as soon as
            // the keyword is there: a pressure without a known unit is taken as hPa.
            pressUnit = 2;
            if (Has(p, "MMHG")) pressUnit = 0;
            if (Has(p, "INHG")) pressUnit = 1;
            if (Has(p, "HPA")) pressUnit = 2;
            headerPress = NumberBeforeBlank(p);
        }
        zenith = !Has(UpperStr(Value("ZERO VA")), "HORIZ");
        // An exact comparison: any other order text, or none, means that north comes before east.
        enzOrder = UpperStr(Value("COORD ORDER")) == "ENZ";
        azimuthFlag = UpperStr(Value("HA RAW DATA")) == "AZIMUTH";
        return end;
    }

    void WriteHeaderRecords(size_t bodyStart)
    {
        writer.WriteHeader(Value("DOWNLOADED"), angleUnit, distUnit, pressUnit, tempUnit, !enzOrder, true);
        std::string tp = Value("T-P CORRECTION");
        if (!Found("T-P CORRECTION"))
            for (size_t i = bodyStart; i < lines.size(); ++i)
                if (Has(UpperStr(lines[i]), "T-P CORRECTION")) {
                    // The whole line is passed here, not the comment alone, so 17 is the 3
                    // characters of the code and comma plus the 14 of the keyword.
                    tp = ValueAfter(lines[i], 17);
                    break;
                }
        writer.WriteJob(jobName.empty() ? std::string("Nikon Data") : PadRight(jobName, 16), false, true, false);
        // Any value without OFF in it writes the note; a missing or empty one writes nothing.
        if (!tp.empty() && !Has(UpperStr(tp), "OFF")) writer.WriteNote(TessalyStr(36));
        const double prism = Number(Value("PRISM CONSTANT"));
        writer.WriteInstrument(Value("INSTRUMENT"), "", "w", zenith ? "1" : "2", kNull, kNull,
                               IsNull(prism) ? 0 : prism);
        const std::string scale = Value("DIST SCALE CORRECTION");
        if (!scale.empty() && !Has(UpperStr(scale), "OFF")) {
            size_t blank = scale.find(' ');
            // The factor is what follows the first blank: "ON 0.999800" gives 0.9998. A value
            // without a blank, or with no number after it, writes no scale record.
            double factor = blank == std::string::npos ? kNull : Number(TrimSpaces(scale.substr(blank + 1)));
            if (!IsNull(factor)) writer.WriteScaleFactor(factor);
        }
        const std::string description = Value("DESCRIPTION");
        if (CharCount(description) > 16) writer.WriteNote(description);
        const std::pair<const char*, const char*> notes[] = {{"CLIENT", "Client: "},
                                                             {"COMMENTS", ""},
                                                             {"SOFTWARE", "Software: "},
                                                             {"INSTRUMENT", "Instrument: "},
                                                             {"TILT CORRECTION", "Tilt Correction: "}};
        for (const auto& [key, prefix] : notes)
            if (!Value(key).empty()) writer.WriteNote(prefix + Value(key));
        // One of the two readings is enough; the other is then passed on as null.
        if (!IsNull(headerTemp) || !IsNull(headerPress)) writer.WriteAtmosphere(headerPress, headerTemp);
    }

    // --- records ---------------------------------------------------------------------------
    Observation ReadObservation(const std::string& line) const
    {
        const std::vector<std::string> f = SplitNikonFields(line);
        // A field the line does not have reads as empty, so a short line gives null numbers and
        // empty names instead of an access past the end.
        auto at = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
        Observation o;
        o.code = Code(line);
        o.name = Name(at(0));
        o.name2 = o.name;
        // Index of the next field, since the layout varies. CP and SO have a second name, and F1
        // and F2 have no target height in files without the V2.00 mark. In
        // "SS,7,1.500,25.100,45.3000,90.0000,10:15:00,TREE" the height is field 1, so slope,
        // horizontal angle, vertical angle, time and code are fields 2 to 6.
        size_t next = 1;
        if (o.code == "CP" || o.code == "SO") {
            o.name2 = at(1).empty() ? o.name : Name(at(1));
            next = 2;
        }
        const bool face = o.code == "F1" || o.code == "F2";
        if (!face || v200) o.targetHeight = Number(at(next++));
        o.slope = Number(at(next));
        o.hz = Angle(at(next + 1));
        o.va = Angle(at(next + 2));
        if (!face) {
            // The time field (hh:mm:ss) comes before the code; a line written without it has the
            // code in its place.
            const std::string time = at(next + 3);
            const bool isTime = time.find(':') != std::string::npos &&
                                time.find_first_not_of("0123456789:.") == std::string::npos;
            o.pointCode = at(next + 4);
            // The field in the time's place is taken as the code only when it is the last of the
            // line and does not look like a time. "SS,7,1.500,25.100,45.3000,90.0000,TREE"
            // therefore still gives the code TREE, while a line ending in 10:15:00 keeps an empty
            // code.
            if (o.pointCode.empty() && !isTime && next + 4 == f.size()) o.pointCode = time;
        }
        return o;
    }

    void WriteObservation(const Observation& o)
    {
        // The station has to exist before the shot is written, and before the count below, so that
        // the first shot from an assumed station is counted too.
        if (current.empty()) AssumeStation();
        if (!assumedStation.empty() && current == assumedStation) ++withoutStation;
        writer.WriteTargetHeight(o.targetHeight);
        // A CP record is written under its second name; the other codes that come here use the
        // first.
        writer.WriteObservation(current, o.code == "CP" ? o.name2 : o.name, o.pointCode, o.slope, o.va, o.hz,
                                Face(o.va));
    }

    void Coordinates(const std::string& line)
    {
        const std::vector<std::string> f = SplitNikonFields(line);
        auto at = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
        const std::string code = Code(line);
        const std::string name2 = at(1).empty() ? Name(at(0)) : Name(at(1));
        const double first = Number(at(2)), second = Number(at(3)), elev = Number(at(4));
        // In "MP,12,,1000.500,500.250,30.100" the first number is the north unless the header gave
        // the order ENZ: north 1000.5, east 500.25. The empty second name falls back to 12.
        const double east = enzOrder ? first : second;
        const double north = enzOrder ? second : first;
        const char* type = code == "RE" ? "RS" : code == "CC" ? "CG" : code == "MC" ? "TP" : "KI";
        writer.WriteCoordinates(name2, at(5), type, east, north, elev);
        // The RE record closes the resection that StartResection opened; its coordinates are kept
        // beside the written record.
        if (code == "RE") {
            reEast = east;
            reNorth = north;
            reElev = elev;
            resection = false;
        }
    }

    bool IsFaceLine(size_t i) const
    {
        // The range check lets Station ask about the line after the set-up even when the set-up is
        // the last line.
        return i < lines.size() && (Code(lines[i]) == "F1" || Code(lines[i]) == "F2");
    }

    void Station(const std::string& line)
    {
        // A V2.00 set-up carries its own circle reading, so station, backsight and backsight
        // observation are all written here. Older files lack it, and the backsight is left to
        // OldBacksight.
        const std::vector<std::string> f = SplitNikonFields(line);
        auto at = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
        station = Name(at(0));
        station2 = at(1).empty() ? station : Name(at(1));
        backsight = Name(at(2));
        backsight2 = at(3).empty() ? backsight : Name(at(3));
        instHeight = Number(at(4));
        bsAzimuth = Angle(at(5));
        const std::string circleText = v200 ? at(6) : std::string();
        bsCircle = v200 ? Angle(circleText) : kNull;
        const char* type = resection ? "RS" : "TP";
        if (resection) {
            stnEast = reEast;
            stnNorth = reNorth;
            stnElev = reElev;
        } else {
            stnEast = stnNorth = stnElev = kNull;
        }
        writer.WriteStation(station2, "", type, instHeight, stnEast, stnNorth, stnElev);
        // The comments just before the set-up are the set-up's: they follow its station record.
        for (const std::string& note : setupNotes) writer.WriteNote(note);
        setupNotes.clear();
        // From here on observations are written from this station, including the backsight reading
        // handled below.
        current = station2;
        if (!v200) {
            backsightPending = true;
            return;
        }
        if (backsight2.empty()) {
            // Oriented by the azimuth alone: the backsight record carries the orientation, and the
            // reading that goes with it has no point to be an observation to; it is kept as a note
            // of the station.
            if (IsFaceLine(pos)) writer.WriteNote(lines[pos++]);
            writer.WriteBacksight(station2, backsight2, type, bsCircle, bsAzimuth);
            return;
        }
        writer.WriteBacksight(station2, backsight2, type, bsCircle, bsAzimuth);
        if (IsFaceLine(pos)) {
            // Reading the line here also consumes it; left in place, Body would write the same
            // shot again.
            Observation o = ReadObservation(lines[pos++]);
            // The backsight record was written under this name, so the shot must use it as well,
            // even if its line carries the other one.
            o.name = backsight2;
            WriteObservation(o);
        } else if (!IsNull(bsCircle)) {
            // The set-up's circle reading to the backsight as a face 1 observation, level (a
            // quarter circle in the file's angle unit).
            const char* va = angleUnit == 0 ? "90.00000" : angleUnit == 1 ? "100.00000" : "1600.0000";
            // Built as a V2.00 face record with empty target height and slope, for example
            // "F1,BS1,,,0.0000,90.00000", so that the usual parsing applies. The circle goes in as
            // its original text because ReadObservation converts it; the converted value would be
            // converted twice.
            WriteObservation(ReadObservation("F1," + backsight2 + ",,," + circleText + "," + va));
        }
    }

    // The backsight of an older file, with its observation line when there is one.
    void OldBacksight(const std::string* obsLine)
    {
        // The circle reading is the azimuth in a file whose angles are azimuths, otherwise the
        // horizontal angle of the shot to the backsight. It stays null when there is no shot, or
        // the shot goes to another point.
        double circle = kNull;
        Observation o;
        if (obsLine) o = ReadObservation(*obsLine);
        if (azimuthFlag) {
            circle = bsAzimuth;
        } else if (obsLine) {
            // A set-up that names no backsight takes the point of its first shot as one.
            if (backsight.empty()) {
                backsight = o.name;
                if (backsight2.empty()) backsight2 = backsight;
            }
            if (o.name == backsight && !IsNull(o.hz)) {
                circle = o.hz;
                if (o.code == "F2") {
                    // A face 2 reading lies half a circle from face 1 and is brought back into the
                    // range from zero: in degrees 190 gives 10, and 10 gives -170 and then 190.
                    circle -= Circle() / 2;
                    if (circle < 0) circle += Circle();
                }
            }
        }
        writer.WriteBacksight(station2, backsight2, "TP", circle, bsAzimuth);
        if (!obsLine) return;
        // With azimuths the orientation is already in the backsight record, so the reading is kept
        // as a note and not as an observation.
        if (azimuthFlag) {
            writer.WriteNote(*obsLine);
        } else {
            o.name = backsight2;
            WriteObservation(o);
        }
    }

    void Stakeout(const std::string& line)
    {
        Observation o = ReadObservation(line);
        if (current.empty()) AssumeStation();
        if (!assumedStation.empty() && current == assumedStation) ++withoutStation;
        // The observation goes to the first name, and the second is kept in the code: names 101
        // and 5 with the code PEG give a shot to 101 coded "5:PEG", or just "5" without a code.
        o.pointCode = o.pointCode.empty() ? o.name2 : o.name2 + ":" + o.pointCode;
        writer.WriteTargetHeight(o.targetHeight);
        writer.WriteObservation(current, o.name, o.pointCode, o.slope, o.va, o.hz, Face(o.va));
        // The held comment follows the stakeout shot as its note, and the flag is cleared so that
        // it is written once.
        if (stakeoutPending) {
            writer.WriteNote(stakeoutComment);
            stakeoutPending = false;
        }
    }

    void Atmosphere(const std::string& comment)
    {
        std::string u = UpperStr(comment);
        // Long wording is brought to the short form with no blank between number and unit, because
        // WordAfter stops at the first blank. "Temperature: 20 Centigrade Pressure: 1013 hPa"
        // becomes "TEMP:20C PRESS:1013HPA".
        for (const auto& [from, to] : {std::pair{"TEMPERATURE: ", "TEMP:"}, std::pair{" CENTIGRADE", "C"},
                                       std::pair{" FAHRENHEIT", "F"}, std::pair{"PRESSURE: ", "PRESS:"},
                                       std::pair{" HPA", "HPA"}, std::pair{" INHG", "INHG"}, std::pair{" MMHG", "MMHG"}})
            u = ReplaceAll(u, from, to);
        std::string t = WordAfter(u, "TEMP:");
        // Also protects the look at the last character below, which needs a text that is not
        // empty.
        if (t.empty()) return;
        const bool fahrenheit = t.back() == 'F';
        double temp = Number(t.substr(0, t.size() - 1));
        if (IsNull(temp)) return;
        // Readings pass through Celsius and hPa whatever their unit. The way back below uses the
        // same factors, so a value already in the file's unit returns unchanged apart from
        // rounding: 68 F gives 20.16 and then 68 again.
        if (fahrenheit) temp = (temp - 32) * 0.56;
        std::string p = WordAfter(u, "PRESS:");
        size_t unitAt = 0;
        while (unitAt < p.size() && (std::isdigit(static_cast<unsigned char>(p[unitAt])) || p[unitAt] == '.')) ++unitAt;
        const std::string unit = p.substr(unitAt);
        double press = Number(p.substr(0, unitAt));
        if (IsNull(press)) return;
        // A pressure without a unit is taken to be in the file's own pressure unit.
        int pu = Has(unit, "HPA") ? 2 : Has(unit, "INHG") ? 1 : Has(unit, "MMHG") ? 0 : pressUnit;
        if (pu == 0) press /= 0.75;
        else if (pu == 1) press *= 33.867;
        if (tempUnit == 1) temp = temp / 0.56 + 32;
        if (pressUnit == 0) press *= 0.75;
        else if (pressUnit == 1) press /= 33.867;
        writer.WriteAtmosphere(press, temp);
    }

    static bool IsResectionStart(const std::string& upper) { return Has(upper, "START") && Has(upper, "RESECTION"); }

    void StartResection(size_t commentAt)
    {
        // The station's name stands in the RE record after the observations, but they need a
        // station when they are written. So this looks ahead for that record and writes station
        // and backsight now, leaving the lines between for Body.
        size_t start = commentAt;
        size_t reLine = lines.size();
        std::string bsName;
        double bsAngle = kNull;
        bool haveObs = false;
        for (size_t j = start + 1; j < lines.size(); ++j) {
            const std::string& l = lines[j];
            if (Code(l) == "CO" && IsResectionStart(UpperStr(l))) {
                // A second start comment means the resection was begun again: what was gathered is
                // dropped and Body resumes after this comment, so the observations of the
                // abandoned attempt are not written.
                start = j;
                pos = j + 1;
                haveObs = false;
                bsName.clear();
                bsAngle = kNull;
                if (j + 2 >= lines.size()) return;
                continue;
            }
            if (Has(l, "RE")) {
                reLine = j;
                break;
            }
            if (!haveObs && (Code(l) == "F1" || Code(l) == "F2")) {
                const std::vector<std::string> f = SplitNikonFields(l);
                bsName = Name(f.empty() ? std::string() : f[0]);
                bsAngle = Angle(f.size() > 3 ? f[3] : std::string());
                haveObs = true;
            }
        }
        // Without an RE record there is no name for the station; nothing is written and the
        // current station stays.
        if (reLine == lines.size()) return;
        const std::vector<std::string> f = SplitNikonFields(lines[reLine]);
        station = Name(f.empty() ? std::string() : f[0]);
        station2 = f.size() > 1 && !f[1].empty() ? Name(f[1]) : station;
        backsight = backsight2 = bsName;
        stnEast = stnNorth = stnElev = instHeight = kNull;
        bsCircle = bsAngle;
        // The instrument height comes from the first ST record after the resection, and only if it
        // names the same station, ignoring case. The search stops at that record either way, since
        // later set-ups have heights of their own.
        for (size_t j = reLine + 1; j < lines.size(); ++j) {
            if (Code(lines[j]) != "ST") continue;
            const std::vector<std::string> s = SplitNikonFields(lines[j]);
            std::string name2 = s.size() > 1 && !s[1].empty() ? s[1] : (s.empty() ? std::string() : s[0]);
            if (UpperStr(TrimSpaces(Name(name2))) == UpperStr(TrimSpaces(station2)))
                instHeight = Number(s.size() > 4 ? s[4] : std::string());
            break;
        }
        // The coordinates are null at this point; Body reaches the RE record later, and
        // Coordinates writes them.
        writer.WriteStation(station2, "", "RS", instHeight, kNull, kNull, kNull);
        writer.WriteBacksight(station2, backsight, "RS", bsCircle, bsAzimuth);
        current = station2;
        resection = true;
        // Cleared so that Body stores the first face observation of this resection and not one of
        // an earlier resection.
        firstResectionObs.clear();
    }

    // The instrument height of a quick set-up comment ("TI  INPUT ... ih 1.480 m"): the set-up
    // that instruments without a station record write as comments. Null for any other comment.
    static double QuickSetupHeight(const std::string& upper)
    {
        const std::string t = TrimSpaces(upper);
        if (t.compare(0, 2, "TI") != 0 || !Has(t, "INPUT")) return kNull;
        std::vector<std::string> words;
        std::string word;
        // The added blank ends the last word, which would otherwise not be stored.
        for (char ch : t + " ") {
            if (ch == ' ' || ch == '\t') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += ch;
            }
        }
        // The text must already be in capitals. IH as the last word, or followed by something that
        // is no number, gives null, and the comment is then handled like any other.
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == "IH") return Number(words[i + 1]);
        return kNull;
    }

    // A quick set-up's circle comment ("TI  HOLD Hz ..." or "TI  Hz ...") just before its input.
    bool IsQuickSetupCircle(const std::string& upper, size_t at) const
    {
        const std::string t = TrimSpaces(upper);
        // INPUT is excluded because that comment is the set-up itself; this one only announces it,
        // and counts only when the very next line is the set-up.
        if (t.compare(0, 2, "TI") != 0 || !(Has(t, "HOLD") || Has(t, "HZ")) || Has(t, "INPUT")) return false;
        const size_t next = at + 1;
        return next < lines.size() && Code(lines[next]) == "CO" &&
               !IsNull(QuickSetupHeight(UpperStr(lines[next].size() > 3 ? lines[next].substr(3) : std::string())));
    }

    // Each quick set-up is a set-up of its own, at the height it gives, on a station the file
    // does not name: the job's name and the set-up's number, without coordinates.
    void QuickSetup(const std::string& comment, double height)
    {
        ++quickSetups;
        // Cutting the job to 12 characters leaves room within 16 for the hyphen and a number up to
        // 999. The second set-up of job BRIDGE is named "BRIDGE-2".
        std::string job = CutChars(TrimSpaces(jobName), 12);
        if (job.empty()) job = "STN";
        const std::string name = CutChars(job + "-" + std::to_string(quickSetups), 16);
        writer.WriteStation(name, "", "TP", height, kNull, kNull, kNull);
        for (const std::string& note : setupNotes) writer.WriteNote(note);
        setupNotes.clear();
        writer.WriteNote(comment);
        // Horizontal angles recorded as azimuths orient the set-up by themselves.
        if (azimuthFlag) writer.WriteBacksight(name, "", "TP", 0, 0);
        current = name;
    }

    void Comment(const std::string& line, size_t at)
    {
        const std::string comment = line.size() > 3 ? line.substr(3) : std::string();
        const std::string upper = UpperStr(comment);
        // The order of the tests matters: set-up comments come first because they change the
        // station, and the general case at the end would keep them merely as notes.
        if (const double height = QuickSetupHeight(upper); !IsNull(height)) {
            QuickSetup(comment, height);
            return;
        }
        if (IsQuickSetupCircle(upper, at)) {
            setupNotes.push_back(comment);
            return;
        }
        if (Has(upper, "TEMP") && Has(upper, "PRESS")) {
            Atmosphere(comment);
        } else if (Has(upper, "SO DELTAS")) {
            stakeoutComment = comment;
            stakeoutPending = true;
        } else if (!Has(upper, "RESIDUALS:")) {
            // Comments leading to a set-up are held until Station has written its record. The
            // start and finish comments of a resection are written at once, since they act on the
            // resection state here.
            if (!IsResectionStart(upper) && !Has(upper, "FINISH OF RESECTION FROM PT:") && StartsSetup(at)) {
                setupNotes.push_back(comment);
                return;
            }
            writer.WriteNote(comment);
            // The note is written first, so it precedes the station record that StartResection
            // writes.
            if (IsResectionStart(upper)) StartResection(at);
            else if (Has(upper, "FINISH OF RESECTION FROM PT:")) resection = false;
        }
    }

    // Whether the comments from line `at` on lead straight to a station set-up.
    bool StartsSetup(size_t at) const
    {
        size_t j = at + 1;
        while (j < lines.size() && Code(lines[j]) == "CO") {
            // A resection start among the comments writes a station of its own before the ST
            // record is reached, so the comments ahead of it are not held for that later set-up.
            if (IsResectionStart(UpperStr(lines[j]))) return false;
            ++j;
        }
        return j < lines.size() && Code(lines[j]) == "ST";
    }

    void Body(size_t start)
    {
        pos = start;
        while (pos < lines.size()) {
            // Advanced before the record is handled, so that Station and StartResection can move
            // the position further without Body undoing it.
            const size_t at = pos++;
            const std::string& line = lines[at];
            // Skipped before the pending backsight is looked at, so an empty or starred line
            // between a set-up and its backsight reading does not separate them.
            if (line.empty() || line[0] == '*') continue;
            const std::string code = Code(line);
            // The record right after an older set-up settles its backsight. A face observation is
            // used up by it; any other record first gets the backsight written without a reading
            // ahead of it and is then handled normally.
            if (backsightPending) {
                backsightPending = false;
                if (code == "F1" || code == "F2") {
                    OldBacksight(&line);
                    continue;
                }
                if (resection && !firstResectionObs.empty()) OldBacksight(&firstResectionObs);
                else OldBacksight(nullptr);
            }
            if (IsCoordinateCode(code)) {
                Coordinates(line);
            } else if (code == "CP" || code == "SS") {
                WriteObservation(ReadObservation(line));
            } else if (code == "F1" || code == "F2") {
                WriteObservation(ReadObservation(line));
                if (resection && firstResectionObs.empty()) firstResectionObs = line;
            } else if (code == "ST") {
                Station(line);
            } else if (code == "SO") {
                Stakeout(line);
            } else if (code == "CO") {
                Comment(line, at);
            }
        }
        // A set-up that is the last record has no following one to settle its backsight, so it is
        // written here without a reading.
        if (backsightPending) {
            backsightPending = false;
            OldBacksight(nullptr);
        }
        for (const std::string& note : setupNotes) writer.WriteNote(note);
        setupNotes.clear();
    }
};

} // namespace nikon

// The input is read completely and closed before the output is opened. An input or output error
// raised as EInOutError on the way ends in AbandonConversion.
bool ConvertNikonFile(const std::string& fileName, const std::string& outputName)
{
    if (!OpenInputFile(fileName)) return false;
    try {
        std::vector<std::string> lines;
        std::string line;
        UnendedLine unended;
        while (ReadInputLine(line)) {
            lines.push_back(line);
            // The line has already been added, so the size of the list is its number counted from
            // 1.
            NoteUnendedLine(line, static_cast<long>(lines.size()), unended);
        }
        CloseInputFile();
        // Checked before the output is opened, so a file of another kind is turned away without
        // creating one. One line is enough if it has a known code that is followed by a comma or
        // stands alone.
        bool known = false;
        for (const std::string& l : lines) {
            const std::string code = l.substr(0, 2);
            if (l.size() >= 2 && (l.size() == 2 || l[2] == ',') &&
                (code == "CO" || code == "ST" || code == "SS" || code == "CP" || code == "F1" || code == "F2" ||
                 code == "SO" || nikon::IsCoordinateCode(code)))
                known = true;
        }
        if (!known) {
            PrompterMessageBox("The file holds no Nikon raw data", "Error", MB_OK | MB_ICONERROR);
            return false;
        }
        auto writer = std::make_unique<TWriteRawData>();
        if (!OpenReaderOutput(*writer, fileName, outputName)) return false;
        TellUnendedLine(fileName, unended);
        nikon::Conversion c(*writer, std::move(lines));
        const size_t body = c.ReadHeader();
        c.WriteHeaderRecords(body);
        c.Body(body);
        // Shown after the body, when the count of shots from the assumed station is complete.
        if (c.withoutStation > 0) {
            const std::string text = std::to_string(c.withoutStation) +
                                     (c.withoutStation == 1 ? " observation of the file comes"
                                                            : " observations of the file come") +
                                     " before any station set-up (ST record): the file does not say where the "
                                     "instrument stood, so they are taken from an assumed station " +
                                     c.assumedStation + " without coordinates.";
            PrompterMessageBox(text.c_str(), "Nikon raw data", MB_OK | MB_ICONINFORMATION);
        }
        return KeepOutputFile();
    } catch (const EInOutError& e) {
        return AbandonConversion(e.what());
    }
}

} // namespace tessaly
