/*
 * Converts two Topcon formats into a data collector file, telling them apart by the first input
 * line. The FC-5 reader cuts the text into underscore-led fields, which may run over line ends,
 * and gathers them in groups that are written when full or when a field repeats. The GTS-700
 * reader takes one record a line, after two passes that find the date and the units for the
 * header. Both keep the current station between records and hand everything to the same writer.
 * The topcon functions bring values with a unit letter to the units of the output file.
 */
#include "importer/readers/TopconRead.h"

#include "importer/driver/SurveyRoutines.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/ReaderOutput.h"
#include "importer/readers/ReaderText.h"
#include "importer/readers/TessalyStrings.h"
#include "importer/writer/TWriteRawData.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace tessaly {

namespace {

// A text of n characters or fewer becomes "", so short lines need no check by the caller.
std::string DropLastChars(const std::string& text, int n)
{
    int keep = CharCount(text) - n;
    return keep <= 0 ? std::string() : CutChars(text, keep);
}

double TopconNumber(const std::string& text)
{
    double v = 0;
    return ParseFloatDot(text, v) ? v : kNull;
}

// ---------------------------------------------------------------------------------------------
// FC-5

enum Fc5Id {
    // The order must match kFc5Ids entry for entry, since a position there is used as a value
    // here. It also carries meaning: everything up to kDate belongs to the file's first line, and
    // Run passes on only what comes after it. The names ending in U are values that bring their
    // own unit letter.
    kJob1 = 0, kJob2, kSerial, kDate, kTemperature, kPressure, kStnName, kStnCode, kStnHeight, kPointName,
    kHorizAngle, kVertAngle, kSlopeDist, kCode, kTargetHeight, kHorizAngleU, kVertAngleU, kSlopeDistU,
    kEastU, kNorthU, kElevU, kCompoundSlope, kCompoundReduced, kCompoundCoords, kCompoundAngles
};

const char* const kFc5Ids[] = {"_!", "_\"", "_#", "_$", "_%", "_&", "_'", "_(", "_)", "_+", "_9", "_:", "_I",
                               "_*", "_,", "_ a", "_ b", "_ c", "_ g", "_ f", "_ h", "_ ?", "_ R", "_ U", "_ <"};

// Compares the whole identifier, so "_ c" is not mistaken for "_" with some other letter; -1 means
// unknown, and Run then skips the field.
int Fc5IdIndex(const std::string& id)
{
    for (int i = 0; i < static_cast<int>(std::size(kFc5Ids)); ++i)
        if (id == kFc5Ids[i]) return i;
    return -1;
}

// The value of the first field `id` of the line (up to the next underscore) and the line without
// that field; "" when the line has none (found false).
std::string TakeLineField(std::string& line, const std::string& id, bool* found = nullptr)
{
    size_t at = line.find(id);
    if (found) *found = at != std::string::npos;
    if (at == std::string::npos) return {};
    size_t from = at + id.size();
    size_t end = line.find('_', from);
    if (end == std::string::npos) end = line.size();
    std::string value = line.substr(from, end - from);
    line.erase(at, end - at);
    return value;
}

// Station and observation point names end at a back-quote (the rest is a description).
std::string NameBeforeBackQuote(const std::string& value)
{
    size_t q = value.find('`');
    return CutChars(TrimSpaces(q == std::string::npos ? value : value.substr(0, q)), 14);
}

// Gathers fields into four groups, each with a bit set of the fields it holds. A field whose bit
// is already set means that a new record has begun, so the group is written before the value is
// stored; a group with all its bits is written at once. Point name and code go to both observation
// and coordinates until a measured value shows which of the two is meant, and the other group is
// then dropped.
class Fc5Reader {
public:
    explicit Fc5Reader(TWriteRawData& w) : w_(w) {}

    // Reads every line of the open input; true when a complete field with a known identifier
    // was taken into a group. A last line without its line end is noted into `unended`.
    bool Run(UnendedLine& unended);

private:
    struct Station {
        unsigned bits = 0;
        std::string name, code, height;
    };
    struct Observation {
        unsigned bits = 0;
        std::string name, code;
        double horiz = kNull, vert = kNull, slope = kNull, targetHeight = kNull;
        char face = '1';
    };
    struct Coordinates {
        unsigned bits = 0;
        std::string name, code;
        double east = kNull, north = kNull, elev = kNull;
    };
    struct Atmosphere {
        unsigned bits = 0;
        double temperature = kNull, pressure = kNull;
    };
    // Bits of the groups' fields.
    enum : unsigned { oName = 1, oHoriz = 2, oVert = 4, oSlope = 8, oCode = 16, oTarget = 32, oAll = 63 };
    enum : unsigned { cName = 1, cEast = 2, cNorth = 4, cElev = 8, cCode = 16, cAll = 31 };

    void FirstLine(std::string& line);
    void TakeField(int index, const std::string& value);
    void TakeStation(unsigned bit, int index, const std::string& value);
    void TakeObservation(int index, const std::string& value);
    void TakeCoordinates(int index, const std::string& value);
    void TakeShared(int index, const std::string& value);
    void TakeAtmosphere(unsigned bit, const std::string& value);
    void TakeCompound(int index, const std::string& value);

    void WriteStation();
    void WriteObservation();
    void WriteCoordinates();
    void WriteAtmosphere();
    // An observation left unwritten: its fields are dropped, and so are its angles and distance,
    // so that a later observation never takes them for its own.
    void ResetObservation();
    void ResetCoordinates();

    TWriteRawData& w_;
    // Nothing in this reader changes these: they stay 0, and values with a unit letter are
    // converted to match.
    int angleUnit_ = 0, distUnit_ = 0;
    // Observations carry no station of their own; they are written under the name of the station
    // written last.
    std::string lastStation_;
    Station stn_;
    Observation obs_;
    Coordinates crd_;
    Atmosphere atm_;
    bool taken_ = false;
};

// Writes the header, job and instrument, and cuts their fields out of the line so that Run sees
// only what is left. It must run before any other field is taken, because the header has to be the
// first thing in the output.
void Fc5Reader::FirstLine(std::string& line)
{
    bool hasDate = false;
    std::string date = CutChars(TakeLineField(line, "_$", &hasDate), 16);
    if (!hasDate) date = std::string(16, ' ');
    w_.WriteHeader(date, angleUnit_, distUnit_, 2, 0, true, true);
    std::string first = CutChars(TakeLineField(line, "_!"), 16);
    std::string second = TakeLineField(line, "_\"");
    std::string job = first.empty() ? second : first;
    // The joining " - " takes three characters, so 13 is the most that fits the 16 of a job name:
    // "A12" and "North" give "A12 - North". When the sum is larger, the first name is used alone.
    if (!first.empty() && !second.empty() && CharCount(first) + CharCount(second) <= 13)
        job = first + " - " + second;
    job = CutChars(job, 16);
    if (TrimSpaces(job).empty()) job = "FC-5 Data";
    w_.WriteJob(job, false, false, false);
    std::string serial = CutChars(TakeLineField(line, "_#"), 16);
    w_.WriteInstrument("", serial, "E", "1", kNull, kNull, kNull);
}

// Turns every " c+" of text[from, end) into "_ c+" unless an underscore is before it already, so
// that a slope distance written inside another value becomes a field of its own. Only the text
// after `from` is copied.
void SplitSlopeFields(std::string& text, size_t from)
{
    size_t at = text.find(" c+", from);
    if (at == std::string::npos) return;
    std::string out = text.substr(0, from);
    // With "_+12 c+5" and from 0 the match is at 4: "_+12" is copied, an underscore and " c+"
    // follow, and the "5" is added after the loop, giving "_+12_ c+5". A text that already reads
    // "_ c+5" comes out unchanged.
    for (; at != std::string::npos; at = text.find(" c+", from)) {
        out.append(text, from, at - from);
        if (at == 0 || text[at - 1] != '_') out.push_back('_');
        out.append(" c+");
        from = at + 3;
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

bool Fc5Reader::Run(UnendedLine& unended)
{
    // The line being read, with the field carried from the lines before it in front. The carried
    // field's value holds no underscore (else it would have been complete) and has had its slope
    // distances split already: only the text a new line adds is scanned, and only the carried
    // text is kept, so the work is linear in the file even when a field never ends.
    std::string line;
    std::string raw;
    int lineNo = 0;
    while (ReadInputLine(raw)) {
        ++lineNo;
        NoteUnendedLine(raw, lineNo, unended);
        // The framing control characters go first. With the closing one still in place, the cut of
        // four characters below would take one character too few from the line's real end.
        if (!raw.empty() && raw.front() == '\x02') raw.erase(0, 1);
        if (!raw.empty() && raw.back() == '\x03') raw.pop_back();
        const size_t carried = line.size();
        line += DropLastChars(raw, 4);
        // A " c+" may begin in the carried text's last two characters.
        SplitSlopeFields(line, carried < 2 ? 0 : carried - 2);
        // Comes before the field loop, which ignores header fields: left in the line, they would
        // be passed over there and lost.
        if (lineNo == 1) FirstLine(line);
        // No underscore lies in the carried value before its last two characters.
        size_t searchFrom = carried < 2 ? 0 : carried - 2;
        size_t pos = 0;
        while (pos < line.size()) {
            // A blank after the underscore marks an identifier of three characters, such as "_ a";
            // otherwise it has two, such as "_+".
            const size_t idLen = (line.size() - pos > 1 && line[pos + 1] == ' ') ? 3 : 2;
            const size_t valueAt = std::min(line.size(), pos + idLen);
            // The search starts behind the identifier, as its own underscore would end the field
            // at once. The carried text needs no second search, but that holds only for the first
            // field of the line, so searchFrom is cleared right after.
            const size_t end = line.find('_', std::max(valueAt, searchFrom));
            searchFrom = 0;
            if (end == std::string::npos) break; // not complete on this line: it goes on at the next
            const int index = Fc5IdIndex(line.substr(pos, valueAt - pos));
            if (index > kDate) TakeField(index, line.substr(valueAt, end - valueAt));
            pos = end;
        }
        // Finished fields are removed and the open one stays in front, where the next line is
        // appended to it.
        if (pos > 0) line.erase(0, pos);
    }
    // Groups that never filled up are written now. The station goes first because the observation
    // is written under its name. When a name or code is pending in both observation and
    // coordinates, writing the observation clears the coordinates, so the point is not written
    // twice.
    if (stn_.bits) WriteStation();
    if (obs_.bits) WriteObservation();
    if (crd_.bits) WriteCoordinates();
    if (atm_.bits) WriteAtmosphere();
    return taken_;
}

void Fc5Reader::TakeField(int index, const std::string& value)
{
    taken_ = true;
    switch (index) {
    case kTemperature: TakeAtmosphere(1, value); break;
    case kPressure: TakeAtmosphere(2, value); break;
    case kStnName: TakeStation(1, index, value); break;
    case kStnCode: TakeStation(2, index, value); break;
    case kStnHeight: TakeStation(4, index, value); break;
    case kPointName:
    case kCode: TakeShared(index, value); break;
    case kHorizAngle:
    case kVertAngle:
    case kSlopeDist:
    case kTargetHeight:
    case kHorizAngleU:
    case kVertAngleU:
    case kSlopeDistU: TakeObservation(index, value); break;
    case kEastU:
    case kNorthU:
    case kElevU: TakeCoordinates(index, value); break;
    default: TakeCompound(index, value); break;
    }
}

void Fc5Reader::TakeStation(unsigned bit, int index, const std::string& value)
{
    // The repeated field belongs to the next station. Name, code and height are bits 1, 2 and 4,
    // so 7 below means that all three are there.
    if (stn_.bits & bit) WriteStation();
    if (index == kStnName) stn_.name = NameBeforeBackQuote(value);
    else if (index == kStnCode) stn_.code = CutChars(value, 16);
    else stn_.height = CutChars(value, 16);
    stn_.bits |= bit;
    if (stn_.bits == 7) WriteStation();
}

// The point name and the code belong to both the observation and the coordinates: a group that
// holds the field already is written before either takes the new value.
void Fc5Reader::TakeShared(int index, const std::string& value)
{
    unsigned ob = index == kPointName ? oName : oCode;
    unsigned cb = index == kPointName ? cName : cCode;
    // Writing the observation also clears the coordinates group, so at most one of these two lines
    // writes something.
    if (obs_.bits & ob) WriteObservation();
    if (crd_.bits & cb) WriteCoordinates();
    if (index == kPointName) {
        obs_.name = NameBeforeBackQuote(value);
        crd_.name = CutChars(value, 14);
    } else {
        obs_.code = CutChars(value, 16);
        crd_.code = CutChars(value, 16);
    }
    obs_.bits |= ob;
    crd_.bits |= cb;
    if (obs_.bits == oAll) WriteObservation();
    if (crd_.bits == cAll) WriteCoordinates();
}

// The value is read before the group is touched. An unreadable distance returns early and leaves
// the group as it was, while an unreadable angle is stored as null and still counts as present, so
// that the observation can be completed.
void Fc5Reader::TakeObservation(int index, const std::string& value)
{
    unsigned bit = 0;
    double v = kNull;
    char face = obs_.face;
    switch (index) {
    case kHorizAngle:
    case kVertAngle:
        bit = index == kHorizAngle ? oHoriz : oVert;
        v = TopconNumber(value);
        if (!IsNull(v) && angleUnit_ == 0) v = DegreesFromDms(v);
        // A vertical angle that is negative or at least half a circle was read in the second face:
        // 270 degrees gives '2', 90 gives '1'. Without a readable angle the face stays what it
        // was.
        if (index == kVertAngle && !IsNull(v)) face = (v < 0 || v >= (angleUnit_ == 0 ? 180 : 200)) ? '2' : '1';
        break;
    case kHorizAngleU:
    case kVertAngleU:
        bit = index == kHorizAngleU ? oHoriz : oVert;
        if (!topcon::AngleWithUnit(value, angleUnit_, v, index == kVertAngleU ? &face : nullptr)) v = kNull;
        break;
    case kSlopeDist:
        bit = oSlope;
        if (!ParseFloatDot(value, v)) return;
        break;
    case kSlopeDistU:
        bit = oSlope;
        if (!topcon::DistanceWithUnit(value, distUnit_, v)) return;
        break;
    case kTargetHeight:
        bit = oTarget;
        v = TopconNumber(value);
        // An unreadable target height keeps the one in force, which also outlives
        // ResetObservation.
        if (IsNull(v)) v = obs_.targetHeight;
        break;
    default: return;
    }
    // From here on the value is known to be usable. The old observation must go out before its
    // field is overwritten.
    if (obs_.bits & bit) WriteObservation();
    switch (bit) {
    case oHoriz: obs_.horiz = v; break;
    case oVert:
        obs_.vert = v;
        obs_.face = face;
        break;
    case oSlope: obs_.slope = v; break;
    default: obs_.targetHeight = v; break;
    }
    obs_.bits |= bit;
    // An angle or distance proves that the pending name and code are an observation's, so the
    // coordinates group gives them up. A target height proves nothing of the kind and leaves both
    // groups standing.
    if (bit != oTarget) ResetCoordinates();
    if (obs_.bits == oAll) WriteObservation();
}

void Fc5Reader::TakeCoordinates(int index, const std::string& value)
{
    double v = 0;
    // An unreadable coordinate returns before anything is written or reset.
    if (!topcon::DistanceWithUnit(value, distUnit_, v)) return;
    unsigned bit = index == kEastU ? cEast : index == kNorthU ? cNorth : cElev;
    if (crd_.bits & bit) WriteCoordinates();
    if (bit == cEast) crd_.east = v;
    else if (bit == cNorth) crd_.north = v;
    else crd_.elev = v;
    crd_.bits |= bit;
    // The counterpart of the step in TakeObservation: a coordinate shows that the pending name and
    // code belong to a point with coordinates, and no observation may be written from them.
    ResetObservation();
    if (crd_.bits == cAll) WriteCoordinates();
}

void Fc5Reader::TakeAtmosphere(unsigned bit, const std::string& value)
{
    if (atm_.bits & bit) WriteAtmosphere();
    (bit == 1 ? atm_.temperature : atm_.pressure) = TopconNumber(value);
    atm_.bits |= bit;
    // Temperature is bit 1 and pressure bit 2, so 3 means that both are there.
    if (atm_.bits == 3) WriteAtmosphere();
}

// Cuts a value of fixed columns into its parts and feeds them to the takers as if they had been
// separate fields with unit letters. Grouping, repeats and unit conversion therefore work the same
// for both forms.
void Fc5Reader::TakeCompound(int index, const std::string& value)
{
    switch (index) {
    // Ten characters of slope distance with its letter, seven of vertical angle, nine of
    // horizontal angle with its letter. The vertical angle has no letter and borrows the
    // horizontal one's: "+00012345m0894530+1234015d" is taken as "+00012345m", "0894530d" and
    // "+1234015d".
    case kCompoundSlope: {
        std::string horiz = SubChars(value, 17, 9);
        std::string letter = SubChars(horiz, 8, 1);
        TakeObservation(kSlopeDistU, SubChars(value, 0, 10));
        TakeObservation(kVertAngleU, SubChars(value, 10, 7) + letter);
        TakeObservation(kHorizAngleU, horiz);
        break;
    }
    case kCompoundReduced: {
        std::string hdPiece = SubChars(value, 0, 10);
        double hd = 0;
        // Without a horizontal distance the whole field is skipped. The height difference is read
        // only after the angles have been taken, so if that one is unreadable the observation
        // keeps its angles and has no distance.
        if (!ParseFloatDot(SubChars(hdPiece, 0, 9), hd)) return;
        std::string horiz = SubChars(value, 17, 9);
        std::string letter = SubChars(horiz, 8, 1);
        TakeObservation(kVertAngleU, SubChars(value, 10, 7) + letter);
        TakeObservation(kHorizAngleU, horiz);
        double dh = 0;
        if (!ParseFloatDot(SubChars(value, 26, 9), dh)) return;
        // The slope distance follows from Pythagoras in the file's thousandths and is put back
        // into the text form that TakeObservation expects: 30000 and 40000 give 50000, padded
        // "000050000", then "+00050000" with the letter of the horizontal distance behind it.
        long long sd = std::llround(std::sqrt(hd * hd + dh * dh));
        if (sd > 999999999) return;
        std::string digits = ZeroPad(std::to_string(sd), 9);
        digits[0] = '+';
        TakeObservation(kSlopeDistU, digits + SubChars(hdPiece, 9, 1));
        break;
    }
    case kCompoundCoords: {
        // One letter after the three nine-character values holds for all of them, so it is added
        // to each. North stands before east in this field.
        std::string letter = SubChars(value, 27, 1);
        TakeCoordinates(kNorthU, SubChars(value, 0, 9) + letter);
        TakeCoordinates(kEastU, SubChars(value, 9, 9) + letter);
        TakeCoordinates(kElevU, SubChars(value, 18, 9) + letter);
        break;
    }
    case kCompoundAngles: {
        int n = CharCount(value);
        // The letter stands fourth from the end, behind both angles, so its place is counted from
        // the end of the value. A value of fewer than four characters has none.
        std::string letter = n >= 4 ? SubChars(value, n - 4, 1) : std::string();
        TakeObservation(kVertAngleU, SubChars(value, 0, 7) + letter);
        TakeObservation(kHorizAngleU, SubChars(value, 7, 8) + letter);
        break;
    }
    default: break;
    }
}

// A group without a name also clears the name that later observations are written under. The
// coordinates stay null, as this group has none.
void Fc5Reader::WriteStation()
{
    w_.WriteStation(stn_.name, stn_.code, "TP", TopconNumber(stn_.height), kNull, kNull, kNull);
    lastStation_ = stn_.name;
    stn_ = Station();
}

void Fc5Reader::WriteObservation()
{
    // The writer's observation call takes no target height, so the height has to be given ahead of
    // it.
    w_.WriteTargetHeight(obs_.targetHeight);
    w_.WriteObservation(lastStation_, obs_.name, obs_.code, obs_.slope, obs_.vert, obs_.horiz, obs_.face);
    ResetObservation();
    // The name and code just written are pending in the coordinates group too; left there, they
    // would come out again as a point.
    ResetCoordinates();
}

void Fc5Reader::WriteCoordinates()
{
    w_.WriteCoordinates(crd_.name, crd_.code, "TP", crd_.east, crd_.north, crd_.elev);
    crd_ = Coordinates();
    ResetObservation();
}

void Fc5Reader::WriteAtmosphere()
{
    w_.WriteAtmosphere(atm_.pressure, atm_.temperature);
    atm_ = Atmosphere();
}

// Target height and face are kept on purpose of the next record: both hold until a new value
// comes. Only the bit of the height is cleared, so a height that is read again does not count as a
// repeat.
void Fc5Reader::ResetObservation()
{
    obs_.bits = 0;
    obs_.name.clear();
    obs_.code.clear();
    obs_.horiz = obs_.vert = obs_.slope = kNull;
}

void Fc5Reader::ResetCoordinates()
{
    crd_.bits = 0;
    crd_.name.clear();
    crd_.code.clear();
}

// ---------------------------------------------------------------------------------------------
// GTS-700

enum GtsRecord {
    gJob, gDate, gName, gInst, gUnits, gScale, gAtmos, gStation, gCoords, gBackBearing, gTarget, gControl,
    gAngles, gSlope, gReduced, gOffset, gNote, gOther
};

struct GtsLine {
    GtsRecord record = gOther;
    std::string text;                // the fields, trimmed
    std::vector<std::string> fields; // comma-separated, each trimmed
};

// The first word selects the record and the rest is cut at commas. A table entry matches anywhere
// in the word and the first match wins, so the order of the table matters. Empty fields keep their
// place: "SS 12,,TREE" gives "12", "" and "TREE", so the code is still field 2.
GtsLine SplitGtsLine(const std::string& line)
{
    GtsLine g;
    size_t blank = line.find(' ');
    std::string word = CutChars(line.substr(0, blank), 8);
    static const std::pair<const char*, GtsRecord> kWords[] = {
        {"JOB", gJob},     {"DATE", gDate},   {"NAME", gName},     {"INST", gInst},    {"UNITS", gUnits},
        {"SCALE", gScale}, {"ATMOS", gAtmos}, {"TEMP", gAtmos},    {"STN", gStation},  {"XYZ", gCoords},
        {"BKB", gBackBearing}, {"BS", gTarget}, {"FS", gTarget},   {"SS", gTarget},    {"CTL", gControl},
        {"HV", gAngles},   {"SD", gSlope},    {"HD", gReduced},    {"OFFSET", gOffset}, {"NOTE", gNote}};
    for (const auto& [text, record] : kWords)
        if (word.find(text) != std::string::npos) {
            g.record = record;
            break;
        }
    g.text = TrimSpaces(blank == std::string::npos ? std::string() : line.substr(blank));
    if (!g.text.empty()) {
        size_t at = 0;
        for (;;) {
            size_t comma = g.text.find(',', at);
            g.fields.push_back(TrimSpaces(g.text.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
    }
    return g;
}

// Records may leave out trailing fields; those read as "" instead of running past the vector.
std::string Field(const GtsLine& g, size_t i) { return i < g.fields.size() ? g.fields[i] : std::string(); }

// Station and backsight records are held back, because coordinates for them may follow on the next
// line. The next target record writes out what is still waiting, station first. Later observations
// use the station, target and code kept here.
class GtsReader {
public:
    GtsReader(TWriteRawData& w, const std::string& fileName) : w_(w), fileName_(fileName) {}
    // False when the source file could not be opened again after a pre-pass. A last line without
    // its line end is noted into `unended` (in the last pass).
    bool Run(UnendedLine& unended);

private:
    // Goes back to the first line for the next pass. After a failure no input is open.
    bool Reopen()
    {
        CloseInputFile();
        return OpenInputFile(fileName_);
    }
    // Degrees are written in the file as degrees, minutes and seconds and are converted; in the
    // other unit the number is used as it is.
    double Angle(const std::string& text) const
    {
        double v = TopconNumber(text);
        return (!IsNull(v) && angleUnit_ == 0) ? DegreesFromDms(v) : v;
    }
    void WriteStation(double east, double north, double elev)
    {
        // The code here must still be the station's: targets store theirs in the same variable, so
        // a waiting station has to be written before a target is taken.
        w_.WriteStation(station_, code_, "TP", height_, east, north, elev);
        stationPending_ = false;
        WriteHeldNotes();
    }
    // Notes met while a set-up waits for its station record are the set-up's: they follow that
    // record (before it they would be notes of the last point of the previous set-up).
    void Note(const std::string& text)
    {
        if (stationPending_) held_.push_back(text);
        else w_.WriteNote(text);
    }
    void WriteHeldNotes()
    {
        for (const std::string& note : held_) w_.WriteNote(note);
        held_.clear();
    }
    void Observation(const GtsLine& g);
    void Reduced(const GtsLine& g);

    TWriteRawData& w_;
    std::string fileName_;
    int angleUnit_ = 0, distUnit_ = 0;
    std::string station_, code_, target_;
    double height_ = 0;
    bool stationPending_ = false;
    std::string backsight_;
    double azimuth_ = kNull, circle_ = kNull;
    bool backsightPending_ = false;
    // Starts far enough below the first line number that no line can count as the one following a
    // record not yet seen.
    long stnLine_ = -10, bkbLine_ = -10;
    std::vector<std::string> held_;
};

bool GtsReader::Run(UnendedLine& unended)
{
    std::string line, date;
    // First pass: only the first date record counts, and of it only the part before the comma.
    while (ReadInputLine(line)) {
        GtsLine g = SplitGtsLine(line);
        if (g.record != gDate) continue;
        size_t comma = g.text.find(',');
        date = ReplaceChar('/', '-', CutChars(g.text.substr(0, comma), 16));
        break;
    }
    if (!Reopen()) return false;
    // Second pass: the first units record with a comma decides. In "M,D" character 0 is the
    // distance unit and character 2 the angle unit; other letters leave the default of 0.
    while (ReadInputLine(line)) {
        GtsLine g = SplitGtsLine(line);
        if (g.record != gUnits || g.text.find(',') == std::string::npos) continue;
        if (g.text[0] == 'M') distUnit_ = 0;
        else if (g.text[0] == 'F') distUnit_ = 1;
        if (g.text.size() > 2 && g.text[2] == 'D') angleUnit_ = 0;
        else if (g.text.size() > 2 && g.text[2] == 'G') angleUnit_ = 1;
        break;
    }
    if (!Reopen()) return false;
    w_.WriteHeader(date, angleUnit_, distUnit_, 2, 0, true, true);

    bool jobDone = false, scaleDone = false;
    long lineNo = 0;
    while (ReadInputLine(line)) {
        ++lineNo;
        NoteUnendedLine(line, lineNo, unended);
        GtsLine g = SplitGtsLine(line);
        switch (g.record) {
        case gJob: {
            // Only the first job record counts. Of "A:\SITE1,north part" the drive and the
            // character after it are dropped, leaving the job "SITE1", and "north part" becomes a
            // note.
            if (jobDone) break;
            jobDone = true;
            size_t comma = g.text.find(',');
            std::string job = g.text.substr(0, comma);
            if (job.size() > 1 && job[1] == ':') job = SubChars(job, 3);
            w_.WriteJob(CutChars(job, 16), false, false, false);
            if (comma != std::string::npos) w_.WriteNote(g.text.substr(comma + 1));
            break;
        }
        case gName:
        case gNote: Note(g.text); break;
        case gInst: w_.WriteInstrument(g.text, "", "I", "1", kNull, kNull, kNull); break;
        case gScale: {
            double scale = 0;
            if (!scaleDone && ParseFloatDot(Field(g, 0), scale)) {
                scaleDone = true;
                w_.WriteScaleFactor(scale);
            }
            break;
        }
        case gAtmos: {
            double t = 0, p = 0;
            // The file gives temperature first, the writer takes pressure first. Both must be
            // readable.
            if (ParseFloatDot(Field(g, 0), t) && ParseFloatDot(Field(g, 1), p)) w_.WriteAtmosphere(p, t);
            break;
        }
        // Only remembered here. An unreadable height counts as 0.
        case gStation: {
            station_ = CutChars(Field(g, 0), 16);
            height_ = TopconNumber(Field(g, 1));
            if (IsNull(height_)) height_ = 0;
            code_ = CutChars(Field(g, 2), 16);
            stationPending_ = true;
            stnLine_ = lineNo;
            break;
        }
        case gCoords: {
            if (!stationPending_ && !backsightPending_) break;
            double e = 0, n = 0, z = 0;
            if (ParseFloatDot(Field(g, 0), e) && ParseFloatDot(Field(g, 1), n) && ParseFloatDot(Field(g, 2), z)) {
                if (stationPending_ && lineNo == stnLine_ + 1) WriteStation(e, n, z);
                if (backsightPending_ && lineNo == bkbLine_ + 1) w_.WriteCoordinates(backsight_, "", "TP", e, n, z);
            } else if (stationPending_) {
                WriteStation(kNull, kNull, kNull);
            }
            break;
        }
        case gBackBearing: {
            double az = Angle(Field(g, 1)), circle = Angle(Field(g, 2));
            // Both angles are needed for an orientation. Without them the record is ignored and an
            // earlier backsight stays in force.
            if (IsNull(az) || IsNull(circle)) break;
            backsight_ = CutChars(Field(g, 0), 16);
            azimuth_ = az;
            circle_ = circle;
            backsightPending_ = true;
            bkbLine_ = lineNo;
            break;
        }
        case gTarget: {
            // The order matters: the station record comes before its backsight, and both before
            // the target, whose code replaces the station's below.
            if (stationPending_) WriteStation(kNull, kNull, kNull);
            if (backsightPending_) {
                w_.WriteBacksight(station_, backsight_, "TP", circle_, azimuth_);
                backsightPending_ = false;
            }
            target_ = CutChars(Field(g, 0), 16);
            code_ = CutChars(Field(g, 2), 16);
            w_.WriteTargetHeight(TopconNumber(Field(g, 1)));
            break;
        }
        case gAngles:
        case gSlope: Observation(g); break;
        case gReduced: Reduced(g); break;
        default: break;
        }
    }
    // Notes of a last set-up that had no target after it are still waiting for a station record
    // and would be lost here.
    WriteHeldNotes();
    return true;
}

// Serves records with and without a distance: a missing third field gives a null distance. The
// second face is from half a circle up to, but not including, a full one, so 270 degrees gives
// '2'.
void GtsReader::Observation(const GtsLine& g)
{
    double hz = Angle(Field(g, 0)), va = Angle(Field(g, 1));
    double sd = TopconNumber(Field(g, 2));
    double full = angleUnit_ == 0 ? 360 : 400;
    char face = (!IsNull(va) && va >= full / 2 && va < full) ? '2' : '1';
    w_.WriteObservation(station_, target_, code_, sd, va, hz, face);
}

// Works out slope distance and zenith angle from horizontal distance and height difference. Both
// 10 give a slope of 14.142 and e of 45 degrees, so the zenith angle is 45; with a difference of
// -10 it is 135. If either is unreadable, distance and zenith angle stay null and the horizontal
// angle is still written.
void GtsReader::Reduced(const GtsLine& g)
{
    double hz = Angle(Field(g, 0));
    double hd = 0, dh = 0, sd = kNull, za = kNull;
    if (ParseFloatDot(Field(g, 1), hd) && ParseFloatDot(Field(g, 2), dh)) {
        sd = std::sqrt(hd * hd + dh * dh);
        double e = AzimuthFromDifferences(std::fabs(dh), hd) * (angleUnit_ == 0 ? 180 : 200) / std::numbers::pi;
        double right = angleUnit_ == 0 ? 90 : 100;
        za = dh >= 0 ? right - e : right + e;
    }
    w_.WriteObservation(station_, target_, code_, sd, za, hz, '1');
}

// Reading the first line uses it up, so the input is opened again and either reader starts at the
// top.
bool IsGts700File(const std::string& fileName, bool& reopened)
{
    std::string first;
    ReadInputLine(first);
    CloseInputFile();
    reopened = OpenInputFile(fileName);
    return first.find("GTS-700") != std::string::npos;
}

} // namespace

namespace topcon {

// The last character is the unit and the rest a whole number: "1000000g" is 100 gon, and
// "1600000m" is 1600 mils, or 90 degrees. With 'd' the digits are degrees, minutes and seconds. On
// failure neither `angle` nor `face` is changed.
bool AngleWithUnit(const std::string& value, int fileAngleUnit, double& angle, char* face)
{
    std::string t = TrimSpaces(value);
    if (t.empty()) return false;
    char letter = t.back();
    double v = 0;
    if (!ParseFloatDot(t.substr(0, t.size() - 1), v)) return false;
    if (letter == 'd' || letter == 'g') v /= 10000;
    else if (letter == 'm') v = v / 1000 * 90 / 1600;
    if (letter == 'd') v = DegreesFromDms(v);
    // Judged before the conversion below, in the unit of the value itself, hence the half circle
    // of 200 for 'g' and 180 for the others, mils being degrees by now.
    if (face) *face = (v < 0 || v >= (letter == 'g' ? 200 : 180)) ? '2' : '1';
    if (fileAngleUnit == 0 && letter == 'g') v = v * 360 / 400;
    else if (fileAngleUnit == 1 && letter != 'g') v = v * 400 / 360;
    angle = v;
    return true;
}

// The digits are thousandths of the unit in the last character: "+00003048m" is 3.048 metres, and
// 10 in a file kept in feet. A letter that matches the file's unit needs no conversion. `dist` is
// set only on success.
bool DistanceWithUnit(const std::string& value, int fileDistUnit, double& dist)
{
    std::string t = TrimSpaces(value);
    if (t.empty()) return false;
    char letter = t.back();
    double v = 0;
    if (!ParseFloatDot(t.substr(0, t.size() - 1), v)) return false;
    v /= 1000;
    if (letter == 'm' && fileDistUnit == 1) v /= 0.3048;
    else if (letter == 'f' && fileDistUnit == 0) v *= 0.3048;
    dist = v;
    return true;
}

} // namespace topcon

bool ConvertTopconFile(const std::string& fileName, const std::string& outputName)
{
    if (!OpenInputFile(fileName)) return false;
    try {
        auto writer = std::make_unique<TWriteRawData>();
        // The writer counts the observations it leaves out, and KeepOutputFile tells the user at
        // the end.
        writer->LeaveOutObservationsWithoutStation = true;
        if (!OpenReaderOutput(*writer, fileName, outputName)) {
            CloseInputFile();
            return false;
        }
        bool reopened = false;
        bool gts = IsGts700File(fileName, reopened);
        // The input is already closed at this point, so only the output is left to drop.
        if (!reopened) {
            DiscardOutputFile();
            return false;
        }
        UnendedLine unended;
        if (gts) {
            GtsReader reader(*writer, fileName);
            // Fails only when the input could not be opened again, so here too there is no input
            // to close.
            if (!reader.Run(unended)) {
                DiscardOutputFile();
                return false;
            }
        } else {
            Fc5Reader reader(*writer);
            if (!reader.Run(unended)) {
                // A job of its first line only holds nothing to import: no file is handed on.
                CloseInputFile();
                DiscardOutputFile();
                PrompterMessageBox(TessalyStr(37).c_str(), "Information", MB_OK | MB_ICONINFORMATION);
                return false;
            }
        }
        CloseInputFile();
        TellUnendedLine(fileName, unended);
        return KeepOutputFile(*writer);
    } catch (const EInOutError& e) {
        return AbandonConversion(e.what());
    }
}

} // namespace tessaly
