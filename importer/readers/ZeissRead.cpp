/*
 * Converts a Zeiss survey file by reading its lines into memory and walking them once, cutting
 * each line into a point field and three coded fields at fixed columns. The field codes fill four
 * groups of state (station, backsight, observation, point), and records are written after the
 * fields of a line have been taken. Station set-up lines switch the walk into a mode in which an
 * angle reading belongs to the backsight, until an "Om" field closes the set-up. Units must be
 * settled before the header is written and the point field split before the first line is cut.
 * Output is kept when the walk finishes with at least one survey record.
 */
#include "importer/readers/ZeissRead.h"

#include "importer/driver/SurveyRoutines.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/ReaderOutput.h"
#include "importer/readers/ReaderText.h"
#include "importer/readers/ZeissForms.h"
#include "importer/writer/TWriteRawData.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace tessaly {

// Complete here because the header just declares it; it wraps the lines so that FindM5ProjectName
// can take them whole.
struct ZeissLines {
    std::vector<std::string> lines;
};

// Created at the first call and handed out by reference, so units changed through the engine are
// still there for the next REC500 file.
ZeissSettings& TheRec500Settings()
{
    static ZeissSettings settings;
    return settings;
}

ZeissSettings& TheM5Settings()
{
    static ZeissSettings settings;
    return settings;
}

// Assigns into the existing objects, so references already held to either set stay valid. The
// registry is not touched.
void ResetZeissSettings()
{
    TheRec500Settings() = ZeissSettings();
    TheM5Settings() = ZeissSettings();
}

namespace {

const char* const kM5Key = "Software\\Corvane\\M5 File Import";

// Where the pieces of a line lie (positions from 0).
struct ZeissLayout {
    int point;
    int code[3], value[3], valueWidth[3], unit[3]; // unit < 0: no unit column
};
// The REC500 layout has no unit columns, so its values are taken in the units chosen in the form.
// The first field has its code at 36 and its value at 38 to 49.
constexpr ZeissLayout kRec500{8, {36, 51, 67}, {38, 53, 69}, {12, 13, 9}, {-1, -1, -1}};
// M5 fields carry their own unit: the first has its code at 49, its value at 52 to 65 and its unit
// at 67.
constexpr ZeissLayout kM5{21, {49, 72, 95}, {52, 75, 98}, {14, 14, 14}, {67, 90, 113}};

// The position in this table is the index that TakeField switches on, so entries cannot be moved
// or inserted without changing its cases and ranges. Letter case matters: "E" (13) is a
// coordinate, while "e" (31) belongs to the second set of point values.
const char* const kTypeCodes[] = {"de", "dn", "ih", "th", "D",  "SD", "HD", "Hz", "V",  "h",  "X",
                                  "Y",  "Z",  "E",  "E_", "N",  "N_", "El", "Om", "s",  "m",  "dl",
                                  "dq", "dx", "dy", "dz", "sk", "sz", "c",  "i",  "  ", "e",  "y",
                                  "n",  "x",  "z",  "Tl", "Tr", "Tv", "Th", "Ts"};

// The cast to unsigned char keeps bytes above 127 from comparing as negative and being trimmed.
// Text made up of blanks and controls gives an empty string.
std::string TrimBlanksAndControls(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

int TypeIndex(const std::string& code)
{
    // Tested before trimming, since a trimmed blank code would be empty and match no entry in the
    // table.
    if (code == "  ") return 30;
    // Every code that starts with V gets one index; its second character is kept in the field and
    // picks the conversion later, in ZenithFromVerticalKind.
    if (!code.empty() && code[0] == 'V') return 8;
    std::string t = TrimBlanksAndControls(code);
    for (int i = 0; i <= 40; ++i)
        if (t == kTypeCodes[i]) return i;
    return -1;
}

std::string ZeissNumberText(double v, int decimals = 3) { return IsNull(v) ? "?" : FormatFixed(v, decimals); }

class ZeissEngine {
public:
    // The initialisers depend on the declaration order of the members: m5_ must come before s_,
    // which uses it to pick the settings. The writer and the lines are held by reference and must
    // outlive the engine.
    ZeissEngine(TWriteRawData& w, const std::vector<std::string>& lines)
        : w_(w), lines_(lines), m5_(!lines.empty() && lines[0].find("For M5") != std::string::npos),
          s_(m5_ ? TheM5Settings() : TheRec500Settings())
    {
    }
    // False when a settings form was left without OK (nothing more is written).
    bool Run(const std::string& sourceName);

private:
    struct Field {
        std::string code;
        int index = -1;
        std::string value, unit;
    };
    // Sets the units of an M5 job from the unit columns, as no form asks for them.
    void ScanM5Units();
    bool IsHiddenPointGroup(size_t line) const;
    void TakeField(const Field& f);
    double ZenithFromVerticalKind(const std::string& code, double x, int kind) const;
    std::string AngleNote(double v, int kind, bool dms) const;
    std::string FileAngleText(double v) const;
    void ComputeOrientation();
    void WriteObservation();
    void WritePoint();
    void WritePerpNotes(const std::string& line, bool observation);
    void ClearObservation() { obs_ = Observation(); }
    void ClearPoint() { pt_ = Point(); }

    TWriteRawData& w_;
    const std::vector<std::string>& lines_;
    const bool m5_;
    ZeissSettings& s_;
    const ZeissLayout* layout_ = &kRec500;
    // These last for one conversion, unlike the distance and angle units, which live in the shared
    // settings.
    int pressUnit_ = 2, tempUnit_ = 0;
    // Name and code carry over from line to line: a line with a blank point field, or an INPUT
    // line, belongs to the point named last.
    std::string name_, code_, lastStation_;
    // True from a set-up heading until the "Om" line that closes it.
    bool stationMode_ = false;
    size_t stationModeLine_ = 0;
    // Lines inside the current set-up with at least one reading left out; a line counts once
    // however many of its fields were passed over.
    int passedOver_ = 0;

    // Collects the set-up until "Om" writes it. The flag marks coordinates not yet written as a
    // point, while the values themselves stay for the station record.
    struct Station {
        bool coordsPending = false;
        double east = kNull, north = kNull, elev = kNull, height = kNull;
    } stn_;
    struct Backsight {
        std::string name;
        double reading = kNull, orientation = kNull;
        bool known = false;
    } bs_;
    // Lives until a pending observation has been handled, not until the end of the line. An offset
    // or a lone horizontal distance does not set the flag, so it waits here and joins the next
    // observation.
    struct Observation {
        bool pending = false;
        char face = '1';
        double horiz = kNull, zenith = kNull, slope = kNull, horizDist = kNull, heightDiff = kNull;
        double lateral = 0, longitudinal = 0, slopeOffset = 0;
    } obs_;
    // The second triple holds the values of the lower-case codes; WritePoint prefers it when both
    // its east and north are present.
    struct Point {
        bool pending = false;
        double east = kNull, north = kNull, elev = kNull;
        double le = kNull, ln = kNull, lz = kNull;
    } pt_;
    bool ignoredThisLine_ = false;

public:
    // Stations, observations and coordinates written: none means the file holds no Zeiss data.
    int surveyRecords_ = 0;
};

// The first angle unit and the first distance unit found decide, each by itself. Both start again
// at 0, so a file that names no units is taken as degrees and metres, whatever the previous file
// used. Mils have no job unit of their own: the job is set to gons and TakeField converts the
// values.
void ZeissEngine::ScanM5Units()
{
    s_.angleUnit = 0;
    s_.distUnit = 0;
    bool angleFound = false, distFound = false;
    for (const std::string& line : lines_) {
        for (int u = 0; u < 3; ++u) {
            std::string unit = UpperStr(TrimSpaces(SubChars(line, kM5.unit[u], 4)));
            if (!angleFound && (unit == "DMS" || unit == "DEG" || unit == "GRD" || unit == "MIL")) {
                s_.angleUnit = (unit == "DMS" || unit == "DEG") ? 0 : 1;
                angleFound = true;
            }
            if (!distFound && (unit == "M" || unit == "FT")) {
                s_.distUnit = unit == "M" ? 0 : 1;
                distFound = true;
            }
        }
        if (angleFound && distFound) break;
    }
}

// Checks that the three lines after this one carry the same point name, ignoring letter case. The
// column follows the split in the settings: with the name first it is the start of the point
// field, otherwise it lies codeLen characters further on. Fewer than three following lines means
// no group.
bool ZeissEngine::IsHiddenPointGroup(size_t line) const
{
    if (line + 3 >= lines_.size()) return false;
    int column = layout_->point + (s_.pointNameFirst ? 0 : s_.codeLen);
    std::string first;
    for (size_t k = 1; k <= 3; ++k) {
        std::string name = UpperStr(TrimSpaces(SubChars(lines_[line + k], column, s_.pointNameLen)));
        if (k == 1) first = name;
        else if (name != first) return false;
    }
    return true;
}

// Turns a vertical reading into a zenith angle in the reading's own unit, by the second character
// of its code. With '3' in gons a reading of 120 becomes 200 - 120 = 80. With '4' in gons a
// reading of 100 gives 100 - 50 = 50. Other characters, a blank included, return the reading
// unchanged.
double ZeissEngine::ZenithFromVerticalKind(const std::string& code, double x, int kind) const
{
    const double f = kind == 0 ? 360 : 400, q = f / 4;
    const char k = code.size() > 1 ? code[1] : ' ';
    switch (k) {
    case '2': return (f - x) + q;
    case '3': return f / 2 - x;
    case '4': return q - std::atan(x / q) * f / (2 * std::numbers::pi);
    default: return x;
    }
}

// An angle of a field (kind 0 degrees, 1 gons, 2 mils) as note text in the file's angle unit.
std::string ZeissEngine::AngleNote(double v, int kind, bool dms) const
{
    if (kind == 0 && dms) v = DegreesFromDms(v);
    // Goes through radians from the field's own unit: 100 gons become 100 * pi / 200, a right
    // angle, which is then written in the job's unit.
    double rad = v * std::numbers::pi / (kind == 0 ? 180 : kind == 1 ? 200 : 3200);
    return AngleToText(s_.angleUnit == 0 ? 1 : 2, rad);
}

std::string ZeissEngine::FileAngleText(double v) const
{
    if (IsNull(v)) return "?";
    // Observation angles were converted to the job's unit when taken, so that unit is passed as
    // their kind.
    return AngleNote(v, s_.angleUnit, false);
}

// Turns one field into state or a note. It settles the field's unit, converts the value to the
// job's units and then stores it by type index. Fields with an unknown code or a value that is not
// a number are dropped.
void ZeissEngine::TakeField(const Field& f)
{
    // An M5 field without a readable unit counts as gons and metres; a REC500 field takes the
    // chosen units, so its distances need no conversion.
    int kind = 1;
    bool feet = false;
    if (!m5_) {
        kind = s_.angleUnit;
        feet = s_.distUnit == 1;
    }
    std::string unit = UpperStr(TrimSpaces(f.unit));
    if (unit == "DMS" || unit == "DEG") kind = 0;
    else if (unit == "MIL") kind = 2;
    else if (unit == "GRD") kind = 1;
    if (unit == "FT") feet = true;
    else if (unit == "M") feet = false;

    int index = f.index;
    if (index < 0) return;
    // With order YXZ, X is the northing and Y the easting, so the two indexes are swapped here and
    // the cases below can treat 10 as east and 11 as north. The codes E and N name their axis and
    // are not swapped.
    if (s_.coordOrder == 1 && (index == 10 || index == 11)) index = index == 10 ? 11 : 10;
    if (index == 0 || index == 1 || index == 30) return;
    double v = 0;
    if (!ParseFloatDot(f.value, v)) return;

    const bool isAngle = index == 7 || index == 8 || index == 18 || (index >= 26 && index <= 29);
    // Lengths alone are scaled. Angles, the scale factors (19, 20) and the stakeout deltas (21 to
    // 25) are left as read. A value of 10 feet in a metre job becomes 3.048.
    if (!isAngle && index >= 2 && index != 19 && index != 20 && !(index >= 21 && index <= 25)) {
        if (!feet && s_.distUnit == 1) v /= 0.3048;
        else if (feet && s_.distUnit == 0) v *= 0.3048;
    }
    char face = '1';
    if (index == 7 || index == 8 || index == 18) {
        if (kind == 0 && unit == "DMS") v = DegreesFromDms(v);
        if (index == 8) {
            // Must come before the change to the job's unit, as both the conversion and the face
            // test use the circle of the field's own unit. A zenith of 270 degrees lies in the
            // upper half of the circle and gives face '2'.
            v = ZenithFromVerticalKind(f.code, v, kind);
            const double full = kind == 0 ? 360 : kind == 1 ? 400 : 6400;
            face = (v >= full / 2 && v < full) ? '2' : '1';
        }
        // Examples: 90 degrees become 100 in a gon job, 100 gons become 90 in a degree job, and
        // 1600 mils become 90 or 100.
        if (kind == 0 && s_.angleUnit == 1) v = v * 400 / 360;
        else if (kind == 1 && s_.angleUnit == 0) v = v * 360 / 400;
        else if (kind == 2) v = v * (s_.angleUnit == 0 ? 360.0 : 400.0) / 6400;
    }

    const std::string text = TrimSpaces(f.value);
    switch (index) {
    case 2: stn_.height = v; break;
    case 3: w_.WriteTargetHeight(v); break;
    case 4:
    case 5:
        // Distances, height differences and vertical angles inside a set-up have no place in the
        // station or backsight record. They are passed over and counted for the warning at the end
        // of Run.
        if (stationMode_) {
            ignoredThisLine_ = true;
            break;
        }
        obs_.slope = v;
        obs_.pending = true;
        break;
    case 6:
    case 9:
        if (stationMode_) {
            ignoredThisLine_ = true;
            break;
        }
        // After an easting and a northing from the lower-case codes, "h" is the height of that
        // point and not a height difference. This relies on the fields being taken from left to
        // right.
        if (index == 9 && !IsNull(pt_.le) && !IsNull(pt_.ln)) {
            pt_.lz = v;
            pt_.pending = true;
            break;
        }
        (index == 6 ? obs_.horizDist : obs_.heightDiff) = v;
        // Neither value makes an observation alone. The pair may come from two lines, as the first
        // one waits in the observation state.
        if (!IsNull(obs_.horizDist) && !IsNull(obs_.heightDiff)) {
            SlopeFromDifferences(s_.angleUnit, obs_.slope, obs_.zenith, obs_.horizDist, obs_.heightDiff, obs_.face);
            obs_.pending = true;
        }
        break;
    case 7:
        if (stationMode_) {
            // The name is kept together with the reading because name_ will hold the station's
            // name by the time the backsight is written.
            bs_.reading = v;
            bs_.name = name_;
        } else {
            obs_.horiz = v;
            obs_.pending = true;
        }
        break;
    case 8:
        if (stationMode_) {
            ignoredThisLine_ = true;
            break;
        }
        obs_.zenith = v;
        obs_.face = face;
        obs_.pending = true;
        break;
    case 10:
    case 13:
    case 14:
    case 11:
    case 15:
    case 16:
    case 12:
    case 17: {
        const bool east = index == 10 || index == 13 || index == 14;
        const bool north = index == 11 || index == 15 || index == 16;
        if (stationMode_) {
            (east ? stn_.east : north ? stn_.north : stn_.elev) = v;
            stn_.coordsPending = true;
        } else {
            (east ? pt_.east : north ? pt_.north : pt_.elev) = v;
            pt_.pending = true;
        }
        break;
    }
    case 18: bs_.orientation = v; break;
    case 19:
    case 20: w_.WriteNote("Scale: " + text); break;
    case 21: w_.WriteNote("Stakeout delta station: " + text); break;
    case 22: w_.WriteNote("Stakeout delta offset: " + text); break;
    case 23: w_.WriteNote("Stakeout delta x: " + text); break;
    case 24: w_.WriteNote("Stakeout delta y: " + text); break;
    case 25: w_.WriteNote("Stakeout delta z: " + text); break;
    // These angles were not converted above, so the field's own unit goes along to AngleNote.
    case 26: w_.WriteNote("Tilt angle (Trunnion axis) = " + AngleNote(v, kind, unit == "DMS")); break;
    case 27: w_.WriteNote("Tilt angle (Sight line) = " + AngleNote(v, kind, unit == "DMS")); break;
    case 28: w_.WriteNote("Horizontal collimation = " + AngleNote(v, kind, unit == "DMS")); break;
    case 29: w_.WriteNote("Vertical collimation = " + AngleNote(v, kind, unit == "DMS")); break;
    case 31:
    case 32:
        pt_.le = v;
        pt_.pending = true;
        break;
    case 33:
    case 34:
        pt_.ln = v;
        pt_.pending = true;
        break;
    case 35:
        pt_.lz = v;
        pt_.pending = true;
        break;
    // Left and right share one signed value, as do the next pair of codes: "Tl" 0.2 gives 0.2 and
    // "Tr" 0.2 gives -0.2.
    case 36: obs_.lateral = v; break;
    case 37: obs_.lateral = -v; break;
    case 38: obs_.longitudinal = v; break;
    case 39: obs_.longitudinal = -v; break;
    case 40: obs_.slopeOffset = v; break;
    default: break;
    }
}

// Combines the circle reading and the orientation into one azimuth and stores it in both fields.
// In degrees, a reading of 350 and an orientation of 20 give 370, brought back to 10; after a "KN
// STAT" heading the orientation is subtracted instead, giving 330. If either is missing, both stay
// as they were.
void ZeissEngine::ComputeOrientation()
{
    if (IsNull(bs_.reading) || IsNull(bs_.orientation)) return;
    const double full = s_.angleUnit == 0 ? 360 : 400;
    double az = bs_.known ? bs_.reading - bs_.orientation : bs_.reading + bs_.orientation;
    while (az < 0) az += full;
    while (az > full) az -= full;
    bs_.reading = bs_.orientation = az;
}

// Applies target offsets when there are any and both angles are present; otherwise the observation
// is written as measured.
void ZeissEngine::WriteObservation()
{
    if ((obs_.lateral != 0 || obs_.longitudinal != 0 || obs_.slopeOffset != 0) && !IsNull(obs_.horiz) &&
        !IsNull(obs_.zenith)) {
        const double toRad = std::numbers::pi / (s_.angleUnit == 0 ? 180 : 200);
        double ha = obs_.horiz * toRad, za = obs_.zenith * toRad;
        // The distance offset is added before the correction for lateral and longitudinal offsets,
        // which then works from the full distance. The measured value goes into a note first, as
        // it is overwritten here.
        if (obs_.slopeOffset != 0 && !IsNull(obs_.slope)) {
            w_.WriteNote("-Measured slope distance: " + FormatFixed(obs_.slope, 3));
            w_.WriteNote("-Slope distance offset: " + FormatFixed(obs_.slopeOffset, 3));
            obs_.slope += obs_.slopeOffset;
        }
        std::string prism, angles, slope;
        CorrectForTargetOffsets(s_.angleUnit, obs_.slope, za, obs_.lateral, obs_.longitudinal, ha, prism, angles,
                                slope);
        for (const std::string* n : {&prism, &angles, &slope})
            if (!n->empty()) w_.WriteNote("-" + *n);
        // The correction works on angles in radians, so they return to the job's unit before being
        // written.
        obs_.horiz = ha / toRad;
        obs_.zenith = za / toRad;
    }
    w_.WriteObservation(lastStation_, name_, code_, obs_.slope, obs_.zenith, obs_.horiz, obs_.face);
    ++surveyRecords_;
}

void ZeissEngine::WritePoint()
{
    // The whole triple is replaced, elevation included, so values from the two sets of codes are
    // not mixed in one point.
    if (!IsNull(pt_.le) && !IsNull(pt_.ln)) {
        pt_.east = pt_.le;
        pt_.north = pt_.ln;
        pt_.elev = pt_.lz;
    }
    w_.WriteCoordinates(name_, code_, "TP", pt_.east, pt_.north, pt_.elev);
    ++surveyRecords_;
}

// The line must contain the label: without it, find gives npos and substr throws. Run checks this
// before calling.
void ZeissEngine::WritePerpNotes(const std::string& line, bool observation)
{
    size_t at = line.find("PERP. INTERSECTION PT");
    std::string label = CutChars(line.substr(at), 23);
    if (observation) {
        w_.WriteNote(label + " Hz: " + FileAngleText(obs_.horiz) + " Vt: " + FileAngleText(obs_.zenith));
        w_.WriteNote(label + " SD: " + ZeissNumberText(obs_.slope));
    } else {
        w_.WriteNote(label + " N: " + ZeissNumberText(pt_.north) + " E: " + ZeissNumberText(pt_.east));
        w_.WriteNote(label + " Z: " + ZeissNumberText(pt_.elev));
    }
}

bool ZeissEngine::Run(const std::string& sourceName)
{
    layout_ = m5_ ? &kM5 : &kRec500;
    if (m5_) {
        ScanM5Units();
    } else if (!ShowREC500Settings(s_.distUnit, s_.angleUnit, pressUnit_, tempUnit_)) {
        return false;
    }
    // The header carries the units, which is why the scan or the REC500 form comes first. The M5
    // form that follows concerns the point field and coordinate order. If it is cancelled,
    // ConvertZeissFile discards what has been written.
    w_.WriteHeader("", s_.angleUnit, s_.distUnit, pressUnit_, tempUnit_, true, true);
    std::string job;
    if (m5_) {
        ZeissLines all{lines_};
        job = FindM5ProjectName(all);
        if (job.empty()) job = CutChars(sourceName, 16);
        if (!ShowM5SettingsForm()) return false;
    } else {
        job = CutChars(sourceName, 16);
    }
    w_.WriteJob(job, false, false, false);
    w_.WriteInstrument("", "", "]", "1", kNull, kNull, 0);

    for (size_t i = 0; i < lines_.size(); ++i) {
        const ZeissLayout& lay = *layout_;
        Field f[3];
        // Refills all three fields from a given line, so the hidden point branch can replace the
        // current line with a later one. Codes stay untrimmed because the blank test and the
        // vertical kind need both characters.
        auto cut = [&](size_t at) {
            for (int k = 0; k < 3; ++k) {
                f[k].code = SubChars(lines_[at], lay.code[k], 2);
                f[k].index = TypeIndex(f[k].code);
                f[k].value = TrimSpaces(SubChars(lines_[at], lay.value[k], lay.valueWidth[k]));
                f[k].unit = lay.unit[k] < 0 ? std::string() : SubChars(lines_[at], lay.unit[k], 4);
            }
        };
        cut(i);
        std::string pointField = SubChars(lines_[i], lay.point, 27);
        // A line without any field code is text: it is copied as a note, and certain headings also
        // open a set-up.
        if (f[0].code == "  " && f[1].code == "  " && f[2].code == "  ") {
            if (pointField.find("STAT. KNWN. PNT") != std::string::npos ||
                pointField.find("KN STAT") != std::string::npos || pointField.find("FREE") != std::string::npos) {
                // A second heading within an open set-up keeps the first line number and the count
                // so far.
                if (!stationMode_) {
                    stationModeLine_ = i + 1;
                    passedOver_ = 0;
                }
                stationMode_ = true;
                if (pointField.find("KN STAT") != std::string::npos) bs_.known = true;
            }
            w_.WriteNote(pointField);
            continue;
        }
        if (pointField.find("HIDDEN POINT") != std::string::npos && IsHiddenPointGroup(i)) {
            // The three lines after the heading name one point. The last of them is processed in
            // place of the heading, and the two between are skipped.
            i += 3;
            cut(i);
            pointField = SubChars(lines_[i], lay.point, 27);
        }
        // The instrument's input line (target and instrument heights, a height typed in) names
        // no point: its heights are taken, a coordinate on it becomes a note.
        const bool input = TrimSpaces(pointField) == "INPUT";
        if (!TrimSpaces(pointField).empty() && !input) {
            // With the default split, characters 0 to 18 are the name and 19 to 26 the code. Both
            // are trimmed before being cut to 16, so padding does not use up the length.
            std::string first = SubChars(pointField, 0, s_.pointNameFirst ? s_.pointNameLen : s_.codeLen);
            std::string second = SubChars(pointField, s_.pointNameFirst ? s_.pointNameLen : s_.codeLen,
                                          s_.pointNameFirst ? s_.codeLen : s_.pointNameLen);
            name_ = CutChars(TrimSpaces(s_.pointNameFirst ? first : second), 16);
            code_ = CutChars(TrimSpaces(s_.pointNameFirst ? second : first), 16);
            if (!m5_) name_ = NameWithoutLeadingZeros(name_);
        }
        ignoredThisLine_ = false;
        for (const Field& field : f) TakeField(field);
        if (stationMode_ && ignoredThisLine_) ++passedOver_;
        // Looked for after the fields are taken, so the orientation on this line is already in the
        // backsight state.
        const bool om = TrimBlanksAndControls(f[0].code) == "Om" || TrimBlanksAndControls(f[1].code) == "Om" ||
                        TrimBlanksAndControls(f[2].code) == "Om";
        if (om && stationMode_) {
            w_.WriteStation(name_, code_, "TP", stn_.height, stn_.east, stn_.north, stn_.elev);
            ++surveyRecords_;
            lastStation_ = name_;
            ComputeOrientation();
            w_.WriteBacksight(name_, bs_.name, "TP", bs_.reading, bs_.orientation);
            // Clearing the state ends the set-up and also drops the pending coordinates, which
            // would otherwise be written again as a point just below.
            stationMode_ = false;
            stn_ = Station();
            bs_ = Backsight();
        }
        // Coordinates met before "Om" are written at once. The flag alone is cleared, so the
        // station record can still use the values.
        if (stn_.coordsPending) {
            w_.WriteCoordinates(name_, code_, "TP", stn_.east, stn_.north, stn_.elev);
            ++surveyRecords_;
            stn_.coordsPending = false;
        }
        const bool perp = lines_[i].find("PERP. INTERSECTION PT") != std::string::npos;
        if (obs_.pending) {
            // A perpendicular intersection is recorded in notes, which do not count as survey
            // records.
            if (perp) WritePerpNotes(lines_[i], true);
            else WriteObservation();
            ClearObservation();
        }
        if (pt_.pending) {
            if (input) {
                std::string note = "INPUT";
                if (!IsNull(pt_.east)) note += " E: " + ZeissNumberText(pt_.east);
                if (!IsNull(pt_.north)) note += " N: " + ZeissNumberText(pt_.north);
                if (!IsNull(pt_.elev)) note += " Z: " + ZeissNumberText(pt_.elev);
                w_.WriteNote(note);
            } else if (perp) {
                WritePerpNotes(lines_[i], false);
            } else {
                WritePoint();
            }
            ClearPoint();
        }
    }
    // The warning needs both an open set-up and readings left out. It does not make the conversion
    // fail.
    if (stationMode_ && passedOver_ > 0) {
        // The instrument's set-up was never closed by an orientation: say what was left out.
        PrompterMessageBox(("The station set-up that begins on line " + std::to_string(stationModeLine_) +
                            " is never followed by an orientation (\"Om\"); " + std::to_string(passedOver_) +
                            " observation lines after it were not converted.")
                               .c_str(),
                           "Warning", MB_OK | MB_ICONWARNING);
    }
    return true;
}

// "data/job.txt" gives "job.txt"; a name without a slash is returned whole.
std::string BaseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A value stored under another type counts as missing. The output may have been overwritten even
// then, so use it only when the result is true.
bool ReadDword(HKEY key, const char* name, DWORD& value)
{
    DWORD type = 0, size = sizeof value;
    return RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
}

void WriteDword(HKEY key, const char* name, DWORD value)
{
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

} // namespace

std::string FindM5ProjectName(const ZeissLines& all)
{
    for (const std::string& line : all.lines) {
        // The label takes columns 21 to 31 and the value the 16 columns after it.
        std::string label = TrimSpaces(UpperStr(SubChars(line, 21, 11)));
        std::string value = TrimSpaces(SubChars(line, 32, 16));
        if ((label == "PROJECT" || label == "PROJ.-NR.") && !value.empty()) return CutChars(value, 16);
    }
    return {};
}

void LoadM5Settings()
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kM5Key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    ZeissSettings& s = TheM5Settings();
    DWORD v = 0;
    if (ReadDword(key, "PointNameLen", v)) s.pointNameLen = static_cast<int>(v);
    else WriteDword(key, "PointNameLen", static_cast<DWORD>(s.pointNameLen));
    if (ReadDword(key, "PointNameFirst", v)) s.pointNameFirst = v != 0;
    else WriteDword(key, "PointNameFirst", s.pointNameFirst ? 1 : 0);
    if (ReadDword(key, "CoordSystem", v)) {
        // The comparison is unsigned, so a stored -1 reads as a huge number and is refused too.
        // The current order then stays in use and the stored value is left alone.
        if (v <= 2) s.coordOrder = static_cast<int>(v);
    } else {
        WriteDword(key, "CoordSystem", static_cast<DWORD>(s.coordOrder));
    }
    // The code length is derived rather than stored: the two parts fill the 27 characters of the
    // point field, so a name length of 19 leaves 8.
    s.codeLen = 27 - s.pointNameLen;
    RegCloseKey(key);
}

// Writes to the same key that LoadM5Settings reads. If the key cannot be opened, nothing is saved
// and no message appears.
void SaveM5Settings()
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kM5Key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const ZeissSettings& s = TheM5Settings();
    WriteDword(key, "PointNameLen", static_cast<DWORD>(s.pointNameLen));
    WriteDword(key, "PointNameFirst", s.pointNameFirst ? 1 : 0);
    WriteDword(key, "CoordSystem", static_cast<DWORD>(s.coordOrder));
    RegCloseKey(key);
}

bool ConvertZeissFile(const std::string& fileName, const std::string& outputName)
{
    if (!OpenInputFile(fileName)) return false;
    try {
        auto writer = std::make_unique<TWriteRawData>();
        if (!OpenReaderOutput(*writer, fileName, outputName)) {
            CloseInputFile();
            return false;
        }
        std::vector<std::string> lines;
        std::string line;
        UnendedLine unended;
        // Counts every line, the empty ones too, so the message about a missing line end gives the
        // position in the file although empty lines are not kept.
        for (long number = 1; ReadInputLine(line); ++number) {
            if (!line.empty()) lines.push_back(line);
            NoteUnendedLine(line, number, unended);
        }
        CloseInputFile();
        // The output is already open at this point, so refusing the file also means discarding it.
        if (lines.empty()) {
            DiscardOutputFile();
            PrompterMessageBox("The file holds no Zeiss records", "Error", MB_OK | MB_ICONERROR);
            return false;
        }
        TellUnendedLine(fileName, unended);
        ZeissEngine engine(*writer, lines);
        if (!engine.Run(BaseName(fileName))) {
            // A settings form left without OK: nothing is handed on for import.
            DiscardOutputFile();
            NoteConversionCancelled();
            return false;
        }
        if (engine.surveyRecords_ == 0) {
            // A file of another format read as REC500 (its lines give no field the reader knows):
            // refused, not handed on as an empty job.
            DiscardOutputFile();
            PrompterMessageBox(("The file " + BaseName(fileName) +
                                " holds no station, observation or coordinate that the Zeiss reader knows; it is "
                                "not a Zeiss REC500 or M5 file.")
                                   .c_str(),
                               "Error", MB_OK | MB_ICONERROR);
            return false;
        }
        return KeepOutputFile(*writer);
    } catch (const EInOutError& e) {
        // The writer is local to the try block and has been destroyed by the time this handler
        // runs.
        return AbandonConversion(e.what());
    }
}

} // namespace tessaly
