/*
 * Turns a text file of "label=value" items into the records of a data collector file.
 * ConvertKestrumFile reads the lines, ReadKestrumLabels splits them into one flat list of items,
 * and three passes rewrite that list before KestrumBuilder walks it twice: once to learn which
 * points have coordinates, once to write. The units, the name counter and the flags of the
 * questions put to the user live in one static KestrumModule that the free functions, the builder
 * and the units form share. The units must therefore be settled before any angle or pressure is
 * converted, and two conversions cannot run side by side.
 */
#include "importer/readers/KestrumRead.h"

#include "importer/driver/SurveyRoutines.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/BRVForms.h"
#include "importer/readers/ReaderOutput.h"
#include "importer/readers/ReaderText.h"
#include "importer/readers/TessalyStrings.h"
#include "importer/writer/TWriteRawData.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_set>

namespace tessaly {

namespace {

// Holds both the unit choices of the settings form and the switch that suppresses the coordinate
// and orientation questions.
const char* const kBrvKey = "Software\\Corvane\\BRV File Import";

// State that outlives a single conversion. ConvertKestrumFile sets the counter, the flags and the
// pressure and temperature units back at its start, but leaves the distance and angle units as
// they were.
struct KestrumModule {
    KestrumUnits units;
    // Number of the next made-up point name. The AUTO names of the builder and the AutoBS names of
    // FixEmptyBacksights draw on the same counter, so a number is not used twice within a
    // conversion.
    int counter = 1;
    bool stationCoordinatesAsked = false;
    bool orientationMayBeAsked = true;
    // While this is set and no backsight is pending, the next observation written is itself taken
    // as the backsight of the set-up.
    bool firstObservationAfterStation = true;
};

KestrumModule& Module()
{
    static KestrumModule m;
    return m;
}

// Digits alone count: a sign, a blank or an empty text gives false. The length is not limited
// here, so a caller that goes on to std::stoi must bound it first.
bool IsWholeNumber(const std::string& s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Text that is no number becomes kNull, which the record code treats the same as a value that was
// not given.
double KNumber(const std::string& text)
{
    double v = 0;
    return ParseFloatDot(text, v) ? v : kNull;
}

// An item without '=' is all label and has an empty value; after the first '=' any further ones
// belong to the value.
std::string ItemLabel(const std::string& item)
{
    size_t eq = item.find('=');
    return eq == std::string::npos ? item : item.substr(0, eq);
}

std::string ItemValue(const std::string& item)
{
    size_t eq = item.find('=');
    return eq == std::string::npos ? std::string() : item.substr(eq + 1);
}

bool HasLabel(const std::string& item, const char* label) { return ItemLabel(item) == label; }

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Cuts tabs and other control characters as well as blanks. The cast matters where char is signed:
// without it a byte above 127 would be negative and be cut as if it were a blank.
std::string TrimAll(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

bool ReadDwordValue(HKEY key, const char* name, DWORD& value)
{
    // The size goes in as the room in `value`, so a longer entry makes the query fail; the type is
    // tested too, because another type could fit in the same four bytes.
    DWORD type = 0, size = sizeof value;
    return RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
}

void WriteDwordValue(HKEY key, const char* name, DWORD value)
{
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Reads the registry anew at each call. A missing key or value, or a text that is not one of the
// accepted ones, means that the questions are asked.
bool SkipInitializeDialogs()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kBrvKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD v = 0;
    bool skip = false;
    if (ReadDwordValue(key, "SkipBRVInitializeDialogs", v)) {
        skip = v != 0;
    } else {
        // The switch may also be stored as text. One that does not fit the buffer makes the query
        // fail and counts as not set.
        char buf[32];
        DWORD type = 0, size = sizeof buf;
        if (RegQueryValueEx(key, "SkipBRVInitializeDialogs", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            // A registry string may be stored with or without its closing null, and the size
            // counts the null when it is there, so it is cut off only if found.
            std::string t = UpperStr(TrimSpaces(std::string(buf, size > 0 && buf[size - 1] == '\0' ? size - 1 : size)));
            skip = t == "1" || t == "TRUE" || t == "-1";
        }
    }
    RegCloseKey(key);
    return skip;
}

// ---------------------------------------------------------------------------------------------
// The record builder

enum Kind { kStation = 0, kObservation = 1, kNote = 3, kCoordinates = 4, kScale = 5, kInstrument = 7, kNone = 9 };

// One record being gathered. `labels` tells which items were given, and the write methods set a
// coordinate, height or reading without its label to kNull, whatever the field holds.
struct KRecord {
    int kind = kNone;
    std::bitset<256> labels;
    std::string station, point, code;
    double north = kNull, east = kNull, elev = kNull, height = kNull;
    // Angles are in radians until WriteObservationRecord converts them. Until then `vert` may hold
    // a height difference (vertDistGiven_) and `slope` a horizontal distance (horizDistGiven_).
    double slope = kNull, vert = kNull, horiz = kNull;
    std::string text;
    double value = kNull;
    std::string instrument, serial;
    bool Has(int l) const { return l >= 0 && l < 256 && labels.test(static_cast<size_t>(l)); }
    void Add(int l) { labels.set(static_cast<size_t>(l)); }
};

// Gathers items into rec_ and writes it when an item arrives that cannot belong to it or repeats
// one of its values, when it is complete, or at the end of the list. The point name and code are
// kept outside the record because they come before the readings they belong to and carry on to
// later shots.
class KestrumBuilder {
public:
    KestrumBuilder(TWriteRawData& w, bool stayOnTop) : w_(w), stayOnTop_(stayOnTop) {}
    void Run(const std::vector<std::string>& labels);

private:
    void ResetPass();
    void ResetRecord();
    void Process(const std::string& item);
    void Flush();
    bool Dispatch(KRecord& r);
    void BeforeMeasurementLabel(int l);
    void FlushIfComplete();
    void FlushIfBusy()
    {
        if (rec_.labels.any()) Flush();
    }
    void AddNote(std::string text);
    void WriteStationRecord(KRecord& r);
    void CheckStationCoordinates(KRecord& r);
    bool WriteObservationRecord(KRecord& r);
    void WriteBacksightSetup(KRecord& r);
    void AskOrientation();
    void WriteCoordinateRecord(KRecord& r);
    void SetBacksight(int label, const std::string& name, const std::string& station, double azimuth);
    bool Known(const std::string& name) const;
    void AddKnown(const std::string& name) { known_.insert(UpperStr(TrimSpaces(name))); }
    std::string AngleText(double radians) const;
    // Half a circle in the chosen angle unit. Multiplying radians by it and dividing by pi gives
    // that unit: pi / 2 becomes 90, 100 or 1600.
    double Half() const
    {
        const int u = Module().units.angleUnit;
        return u == 1 ? 200 : u == 2 ? 3200 : 180;
    }
    void ResetBacksight()
    {
        bsStation_.clear();
        bsName_.clear();
        bsHoriz_ = bsAzimuth_ = kNull;
    }
    void SetCollimation(int label, double radians);
    void Coordinate(int label, const std::string& value);

    TWriteRawData& w_;
    bool stayOnTop_;
    // True during the first walk, which fills known_ and writes nothing. Code that calls the
    // writer without going through Dispatch has to test this itself.
    bool scan_ = true;
    std::unordered_set<std::string> known_; // the names of the points with coordinates, upper case
    // Items 90 to 99, held back until the record they follow has been written, then turned into
    // notes.
    std::vector<std::string> deferred_;
    // saved_ is the set-up in force: it supplies the station name of each shot and the coordinates
    // to which the relative items 47 to 49 are added.
    KRecord rec_, saved_;
    std::string bsStation_, bsName_;
    // Both are in radians while the backsight is pending; WriteBacksightSetup turns them into the
    // angle unit.
    double bsHoriz_ = kNull, bsAzimuth_ = kNull;
    // The backsight of the set-up in force once an observation has closed it: a later shot from
    // the same station to that point is a check of the orientation, not a new one.
    std::string checkStation_, checkName_;
    // A backsight was named, or its azimuth given, but no observation with a vertical angle or a
    // distance has closed it yet.
    bool bsPending_ = false;
    std::string point_, code_;
    // A code (label 4) came since the last record was written: the next record's own code. A
    // shot's code carries on to the shots after it, never to a station or a coordinates record
    // (a station set up later, a backsight's coordinates) that gave none.
    bool codeOwn_ = false;
    std::string info_;
    bool infoPending_ = false;
    double temperature_ = kNull, pressure_ = kNull;
    bool atmospherePending_ = false;
    std::string collimation_;
    bool collimationPending_ = false;
    double radial_ = 0, rightAngle_ = 0;
    bool horizDistGiven_ = false, vertDistGiven_ = false, stakeout_ = false;
};

bool SameName(const std::string& a, const std::string& b) { return UpperStr(TrimSpaces(a)) == UpperStr(TrimSpaces(b)); }

bool KestrumBuilder::Known(const std::string& name) const
{
    return known_.count(UpperStr(TrimSpaces(name))) > 0;
}

// Takes radians, not values already converted to the angle unit. A missing reading is shown as
// "?".
std::string KestrumBuilder::AngleText(double radians) const
{
    if (IsNull(radians)) return "?";
    const int u = Module().units.angleUnit;
    return AngleToText(u == 1 ? 2 : u == 2 ? 3 : 1, radians);
}

// Leaves point_, code_ and saved_ alone, since they apply to the shots that follow as well.
void KestrumBuilder::ResetRecord()
{
    rec_ = KRecord();
    radial_ = rightAngle_ = 0;
    horizDistGiven_ = false;
}

// known_ is deliberately absent here: what the first walk put into it is what the second walk
// needs.
void KestrumBuilder::ResetPass()
{
    ResetRecord();
    saved_ = KRecord();
    ResetBacksight();
    checkStation_.clear();
    checkName_.clear();
    bsPending_ = false;
    temperature_ = pressure_ = kNull;
    atmospherePending_ = false;
    collimation_.clear();
    collimationPending_ = false;
    info_.clear();
    infoPending_ = false;
    point_.clear();
    code_.clear();
    codeOwn_ = false;
    vertDistGiven_ = stakeout_ = false;
    deferred_.clear();
}

// Coordinates may stand further down the file than the set-up that uses the point. With the first
// walk done, the second can tell a point that never gets coordinates from one that gets them
// later, and asks the user about the former alone.
void KestrumBuilder::Run(const std::vector<std::string>& labels)
{
    for (int pass = 0; pass < 2; ++pass) {
        scan_ = pass == 0;
        ResetPass();
        for (const std::string& item : labels) Process(item);
        // No further item comes to push the last record out, so it is closed here.
        if (rec_.kind != kNone) Flush();
    }
    // Notes that follow the last record still belong to the job.
    std::vector<std::string> rest;
    rest.swap(deferred_);
    for (const std::string& line : rest) AddNote(line);
}

// Builds a record of its own, so a note can be written while rec_ is still being gathered; that
// note then stands before the gathered record in the output. A text that is blank after trimming
// gives no note.
void KestrumBuilder::AddNote(std::string text)
{
    // A single character and a comma in front are cut, as ReadKestrumLabels does with whole lines:
    // "7,Gate" becomes "Gate".
    if (text.size() > 1 && text[1] == ',') text.erase(0, 2);
    text = TrimSpaces(text);
    if (text.empty()) return;
    KRecord note;
    note.kind = kNote;
    note.text = text;
    Dispatch(note);
}

// Must run before the value of label `l` is stored. It flushes when `l` cannot be part of the
// current record (37 after a horizontal angle) or would overwrite a value already there (a second
// 7 starts the next shot). A label that is new to a fitting record leaves it open.
void KestrumBuilder::BeforeMeasurementLabel(int l)
{
    if (rec_.kind == kNone) return;
    bool belongs = false;
    switch (rec_.kind) {
    case kStation: belongs = l == 2 || l == 3 || l == 4 || (l >= 37 && l <= 39); break;
    case kObservation: belongs = l == 4 || l == 5 || (l >= 7 && l <= 9); break;
    case kCoordinates: belongs = l == 4 || l == 5 || (l >= 37 && l <= 39); break;
    default: break;
    }
    if (!belongs) {
        Flush();
        return;
    }
    if (!rec_.Has(l)) return;
    if ((rec_.kind == kObservation && l >= 7 && l <= 9) ||
        ((rec_.kind == kCoordinates || rec_.kind == kStation) && l >= 37 && l <= 39))
        Flush();
}

// Compares for equality, so a record with any label besides the wanted ones is left for a later
// item to close.
void KestrumBuilder::FlushIfComplete()
{
    std::bitset<256> want;
    if (rec_.kind == kStation) {
        for (int l : {2, 3, 37, 38, 39}) want.set(static_cast<size_t>(l));
        if (rec_.labels == want) Flush();
    } else if (rec_.kind == kObservation) {
        // Labels 4 and 5 are added by Flush alone, so this set can be full only for an observation
        // that was flushed once and kept. A backsight reading 7 is flushed, gains 4 and 5 and
        // stays; when 8 and 9 have joined it, it is complete.
        for (int l : {4, 5, 7, 8, 9}) want.set(static_cast<size_t>(l));
        if (rec_.labels == want) {
            rec_.station = saved_.station;
            Flush();
        }
    }
}

// Gives the gathered record its code and point name, dispatches it, then writes the notes that
// were waiting for it. With nothing gathered it still writes out whatever is pending.
void KestrumBuilder::Flush()
{
    KRecord& r = rec_;
    if (r.kind == kObservation || r.kind == kCoordinates || r.kind == kStation) {
        const bool carried = r.kind == kObservation || codeOwn_;
        r.code = code_.empty() || !carried ? std::string(16, ' ') : code_;
        r.Add(4);
        codeOwn_ = false;
    }
    // With the counter at 7 the name is AUTO0007, padded to the 16 characters of a name field.
    auto autoName = [&] {
        std::string n = PadLeft("AUTO" + ZeroPad(std::to_string(Module().counter), 4), 16);
        ++Module().counter;
        return n;
    };
    if (r.kind == kObservation) {
        r.point = !point_.empty() ? point_ : autoName();
        r.Add(5);
    } else if (r.kind == kCoordinates) {
        if (!point_.empty()) r.point = point_;
        else if (bsPending_ && !TrimSpaces(bsName_).empty()) r.point = bsName_;
        else r.point = autoName();
        r.Add(5);
    } else if (r.kind == kStation && !r.Has(2)) {
        if (!point_.empty()) {
            r.station = point_;
            saved_.station = point_;
            r.Add(2);
        }
    }
    const bool kept = Dispatch(r);
    // A kept record is a backsight reading with a horizontal angle alone. It has to survive so
    // that a vertical angle or distance can still join it.
    if (!kept) ResetRecord();
    if (infoPending_ && !info_.empty()) {
        std::string text = info_;
        info_.clear();
        infoPending_ = false;
        AddNote(text);
    }
    infoPending_ = false;
    std::vector<std::string> lines;
    lines.swap(deferred_);
    for (const std::string& line : lines) AddNote(line);
}

// Returns true when the record must stay in rec_. Pending collimation and atmosphere are written
// ahead of the record, so that they stand before the first reading after them; the scan walk just
// drops them.
bool KestrumBuilder::Dispatch(KRecord& r)
{
    if (collimationPending_) {
        if (!scan_) WriteOutputLine(collimation_);
        collimationPending_ = false;
        collimation_.clear();
    }
    if (atmospherePending_) {
        if (!scan_) w_.WriteAtmosphere(pressure_, temperature_);
        atmospherePending_ = false;
        temperature_ = pressure_ = kNull;
    }
    if (scan_ && r.kind != kStation && r.kind != kCoordinates) return false;
    switch (r.kind) {
    case kStation: WriteStationRecord(r); break;
    case kObservation: return WriteObservationRecord(r);
    case kCoordinates: WriteCoordinateRecord(r); break;
    case kNote: w_.WriteNote(r.text); break;
    case kScale: w_.WriteScaleFactor(r.value); break;
    case kInstrument: w_.WriteInstrument(r.instrument, r.serial, "g", "1", kNull, kNull, 0); break;
    default: break;
    }
    return false;
}

void KestrumBuilder::WriteStationRecord(KRecord& r)
{
    if (!r.Has(37)) r.north = kNull;
    if (!r.Has(38)) r.east = kNull;
    if (!r.Has(39)) r.elev = kNull;
    if (!r.Has(3)) r.height = kNull;
    // Comes before AddKnown because the form may fill in the coordinates, and those make the
    // station a known point as well.
    if (!scan_) CheckStationCoordinates(r);
    if (!IsNull(r.north) && !IsNull(r.east)) AddKnown(r.station);
    if (!scan_) w_.WriteStation(r.station, r.code, "TP", r.height, r.east, r.north, r.elev);
}

// Asks for the coordinates of at most one station in a conversion. A station that is already
// known, or the registry switch, also settles the matter for all later ones; a north and east
// given in the record leave the question open.
void KestrumBuilder::CheckStationCoordinates(KRecord& r)
{
    KestrumModule& m = Module();
    if (Known(r.station) || SkipInitializeDialogs()) {
        m.stationCoordinatesAsked = true;
        return;
    }
    if (m.stationCoordinatesAsked) return;
    if (!IsNull(r.north) && !IsNull(r.east)) return;
    std::unique_ptr<TInitCoordsForm> form(new TInitCoordsForm(Application(), stayOnTop_));
    form->PointFld->SetText(TrimSpaces(r.station));
    form->CodeFld->SetText(TrimSpaces(r.code));
    // The two ordinate fields follow the order in which the form shows them, so the values are
    // swapped on the way in and back again on the way out.
    form->FOrd1 = form->FEastBeforeNorth ? r.east : r.north;
    form->FOrd2 = form->FEastBeforeNorth ? r.north : r.east;
    form->FElevation = r.elev;
    // Leaving the form without OK ends the whole conversion; ConvertKestrumFile catches this.
    if (form->ShowModal() != mrOk) throw EExitWanted();
    r.north = form->FEastBeforeNorth ? form->FOrd2 : form->FOrd1;
    r.east = form->FEastBeforeNorth ? form->FOrd1 : form->FOrd2;
    r.elev = form->FElevation;
    m.stationCoordinatesAsked = true;
}

// Works in a fixed order: backsight first, then height difference to zenith angle, horizontal to
// slope distance, target offsets, and last radians to the angle unit. Each step relies on what the
// one before it left. Returns true only for a backsight reading that must wait for more.
bool KestrumBuilder::WriteObservationRecord(KRecord& r)
{
    KestrumModule& m = Module();
    if (!r.Has(7)) r.horiz = kNull;
    if (!r.Has(8)) r.vert = kNull;
    if (!r.Has(9)) r.slope = kNull;
    if (!r.Has(4)) r.code = std::string(16, ' ');
    // No backsight was given for this set-up, so its first observed point serves as one.
    if (m.firstObservationAfterStation && !bsPending_) SetBacksight(62, r.point, "", kNull);
    bool closedBacksight = false;
    const bool backsightWasPending = bsPending_;
    if (bsPending_) {
        // A horizontal angle alone does not close the backsight. It is remembered, and the record
        // stays open.
        if (!r.Has(8) && !r.Has(9)) {
            bsHoriz_ = r.horiz;
            return true;
        }
        // Has to see the horizontal angle in radians, so it comes before the conversion further
        // down.
        WriteBacksightSetup(r);
        closedBacksight = true;
    }
    if (vertDistGiven_) {
        const double v = r.vert;
        // Height difference and horizontal distance: for 10 and 10 the angle above the horizon is
        // 45 degrees, giving a zenith angle of 45; for -10 and 10 it is 135.
        if (horizDistGiven_ && !IsNull(v) && !IsNull(r.slope)) {
            const double e = AzimuthFromDifferences(std::fabs(v), r.slope);
            r.vert = v >= 0 ? std::numbers::pi / 2 - e : std::numbers::pi / 2 + e;
        } else if (!horizDistGiven_ && !IsNull(v) && !IsNull(r.slope) && r.slope > 0 && std::fabs(v) <= r.slope) {
            // Height difference and slope distance: 5 over 10 gives 60 degrees, -5 over 10 gives
            // 120. The condition keeps the divisor above zero and the quotient within the range of
            // acos.
            r.vert = std::acos(v / r.slope);
        } else {
            r.vert = kNull;
        }
        vertDistGiven_ = false;
    }
    if (horizDistGiven_) {
        // Needs the zenith angle, so it follows the step above: 10 at 45 degrees becomes 14.142.
        // Beyond 180 degrees the sine is negative, hence the absolute value. Without a usable
        // zenith angle the distance is dropped, not written as if it were a slope distance.
        if (!IsNull(r.vert) && !IsNull(r.slope) && std::sin(r.vert) != 0) r.slope = std::fabs(r.slope / std::sin(r.vert));
        else r.slope = kNull;
        horizDistGiven_ = false;
    }
    // The offsets belong to this one shot and are set back to zero once applied. The texts that
    // come back from the correction are written as notes ahead of the shot.
    if (std::fabs(radial_) > 1e-6 || std::fabs(rightAngle_) > 1e-6) {
        std::string prism, angles, slope;
        CorrectForTargetOffsets(m.units.angleUnit, r.slope, r.vert, -rightAngle_, -radial_, r.horiz, prism, angles,
                                slope);
        for (const std::string* n : {&prism, &angles, &slope})
            if (!n->empty()) AddNote("-" + *n);
        radial_ = rightAngle_ = 0;
    }
    // The notes below format angles from radians, so the values are put aside before they are
    // converted.
    const double horizRad = r.horiz, vertRad = r.vert;
    const double h = Half();
    if (!IsNull(r.horiz)) r.horiz = r.horiz * h / std::numbers::pi;
    else if (closedBacksight && !IsNull(bsHoriz_) && SameName(bsName_, r.point)) r.horiz = bsHoriz_;
    if (!IsNull(r.vert)) r.vert = r.vert * h / std::numbers::pi;
    // The shot that closes a backsight has just set checkName_ to what may be its own point;
    // without the first condition it would be reduced to a note.
    if (!backsightWasPending && !checkName_.empty() && SameName(checkName_, r.point) &&
        SameName(checkStation_, saved_.station)) {
        // A check shot to the backsight: kept as a note, so that the import does not take its
        // reading as the set-up's orientation in place of the backsight reading.
        std::string note = "Check shot " + TrimSpaces(saved_.station) + " - " + TrimSpaces(r.point) +
                           ": HA: " + AngleText(horizRad) + " VA: " + AngleText(vertRad);
        if (!IsNull(r.slope)) note += " SD: " + FormatFixed(r.slope, 3);
        AddNote(note);
    } else if (!TrimSpaces(saved_.station).empty()) {
        w_.WriteObservation(saved_.station, r.point, ReplaceChar('.', ' ', r.code), r.slope, r.vert, r.horiz,
                            FaceOfVerticalAngle(m.units.angleUnit, true, r.vert));
    } else {
        // No station is in force, so there is nothing to attach an observation to and the readings
        // are kept as text.
        std::string note = "Point: " + TrimSpaces(r.point) + " HA: " + AngleText(horizRad) + " VA: " + AngleText(vertRad);
        if (!IsNull(r.slope)) note += " SD: " + FormatFixed(r.slope, 3);
        AddNote(note);
    }
    m.firstObservationAfterStation = false;
    // Cleared this late because the steps above still use the name and the reading.
    if (backsightWasPending) {
        ResetBacksight();
        bsPending_ = false;
    }
    return false;
}

// Writes the backsight record once its closing shot `r` is known. The missing parts are filled in
// first while all angles are still radians, then both are converted, and only then is the user
// asked.
void KestrumBuilder::WriteBacksightSetup(KRecord& r)
{
    // A backsight opened by an azimuth alone has no name yet; it is taken to be the point of the
    // closing shot.
    if (TrimSpaces(bsName_).empty()) bsName_ = r.point;
    if (SameName(bsName_, r.point) && r.Has(7) && !IsNull(r.horiz)) bsHoriz_ = r.horiz;
    // With no circle reading at all, the azimuth stands in for it.
    if (IsNull(bsHoriz_)) bsHoriz_ = bsAzimuth_;
    const double h = Half();
    if (!IsNull(bsHoriz_)) bsHoriz_ = bsHoriz_ * h / std::numbers::pi;
    if (!IsNull(bsAzimuth_)) bsAzimuth_ = bsAzimuth_ * h / std::numbers::pi;
    // Asked only when neither an azimuth nor coordinates can orient the set-up. This follows the
    // conversion, so the azimuth from the form is taken as being in the angle unit already.
    if (IsNull(bsAzimuth_) && !Known(bsName_) && Module().orientationMayBeAsked) AskOrientation();
    if (!TrimSpaces(bsStation_).empty()) w_.WriteBacksight(bsStation_, bsName_, "TP", bsHoriz_, bsAzimuth_);
    checkStation_ = bsStation_;
    checkName_ = bsName_;
    // The set-up was closed by a shot to some other point, so the backsight's own horizontal
    // reading would be lost without an observation of its own.
    if (!SameName(bsName_, r.point))
        w_.WriteObservation(bsStation_, bsName_, std::string(16, ' '), kNull, kNull, bsHoriz_, '1');
}

// The user gives either an azimuth or the coordinates of the backsight point. Such coordinates are
// written at once and so stand before the backsight record that the caller writes next.
void KestrumBuilder::AskOrientation()
{
    if (!SkipInitializeDialogs()) {
        std::unique_ptr<TInitOrientationForm> form(new TInitOrientationForm(Application(), stayOnTop_));
        form->PointFld->SetText(TrimSpaces(bsStation_));
        form->BSPointFld->SetText(TrimSpaces(bsName_));
        form->FOrd1 = form->FOrd2 = form->FElevation = form->FAzimuth = kNull;
        form->FAngleUnit = Module().units.angleUnit;
        if (form->ShowModal() != mrOk) throw EExitWanted();
        if (form->AzEntryRadioBtn->Checked()) {
            bsAzimuth_ = form->FAzimuth;
        } else {
            const double north = form->FEastBeforeNorth ? form->FOrd2 : form->FOrd1;
            const double east = form->FEastBeforeNorth ? form->FOrd1 : form->FOrd2;
            if (!IsNull(north) && !IsNull(east)) {
                w_.WriteCoordinates(bsName_, std::string(16, ' '), "TP", east, north, form->FElevation);
                AddKnown(bsName_);
            }
        }
    }
    // Set even when the form was suppressed, so the question comes up at most once in a
    // conversion.
    Module().orientationMayBeAsked = false;
}

void KestrumBuilder::WriteCoordinateRecord(KRecord& r)
{
    if (!r.Has(37)) r.north = kNull;
    if (!r.Has(38)) r.east = kNull;
    if (!r.Has(39)) r.elev = kNull;
    if (!r.Has(4)) r.code = std::string(16, ' ');
    // Needed in the scan walk alone, since known_ is carried over into the second.
    if (scan_ && !IsNull(r.north) && !IsNull(r.east)) AddKnown(r.point);
    if (!scan_) w_.WriteCoordinates(r.point, r.code, stakeout_ ? "SO" : "TP", r.east, r.north, r.elev);
    // The stakeout mark covers a single record; the next coordinates are plain ones unless an item
    // 67 to 69 sets it again.
    stakeout_ = false;
}

// Opens a backsight, or adds an azimuth (21) to the one pending. With 62=B and then 21, name and
// azimuth are joined. With 21 first, the later 62 changes nothing here and the name stays empty
// until WriteBacksightSetup fills it.
void KestrumBuilder::SetBacksight(int label, const std::string& name, const std::string& station, double azimuth)
{
    if (!bsPending_) {
        bsName_ = name;
        bsStation_ = station.empty() ? saved_.station : station;
        bsAzimuth_ = azimuth;
    } else if (label == 21) {
        bsAzimuth_ = azimuth;
    }
    bsPending_ = true;
}

// Labels 16 and 19 share one line of four characters and two fields of 16: 19 fills the first, 16
// the second. The line waits for the next Dispatch so that both can get into it; a value that is
// missing leaves its field blank.
void KestrumBuilder::SetCollimation(int label, double radians)
{
    if (collimation_.empty()) collimation_ = "04CL" + std::string(32, ' ');
    std::string text;
    if (!IsNull(radians)) {
        const int u = Module().units.angleUnit;
        text = AngleToText(u == 1 ? 2 : u == 2 ? 3 : 0, radians);
    }
    collimation_.replace(label == 19 ? 4 : 20, 16, PadLeft(text, 16));
    collimationPending_ = true;
}

void KestrumBuilder::Coordinate(int label, const std::string& value)
{
    BeforeMeasurementLabel(label);
    const double v = KNumber(value);
    auto set = [&](KRecord& r) { (label == 37 ? r.north : label == 38 ? r.east : r.elev) = v; };
    if (rec_.kind == kStation) {
        set(rec_);
        rec_.Add(label);
        // The coordinates arrive after the set-up item was copied, so the copy is renewed for the
        // relative items 47 to 49.
        saved_ = rec_;
    } else if (rec_.kind == kNone || rec_.kind == kCoordinates) {
        rec_.kind = kCoordinates;
        set(rec_);
        rec_.Add(label);
    } else if (rec_.kind == kObservation) {
        // Reached when the flush above kept the record, a backsight reading still waiting for its
        // vertical angle or distance. The coordinate is not stored.
        PrompterMessageBox(("Error in field " + std::to_string(label)).c_str(), "Error", MB_OK | MB_ICONERROR);
    }
    FlushIfComplete();
}

// Handles one item in two steps: the first switch folds labels of equal meaning into one, the
// second acts on the result. Values are gathered in rec_, while most remarks become notes at once.
void KestrumBuilder::Process(const std::string& item)
{
    const size_t eq = item.find('=');
    std::string labelText = eq == std::string::npos ? item : item.substr(0, eq);
    std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    const std::string asRead = labelText;
    int label = 0;
    if (labelText == "-1") {
        label = -1;
    } else {
        // Items whose label is not a plain number are dropped without a word. Three digits at most
        // also keep std::stoi from overflowing.
        if (labelText.size() > 3 || !IsWholeNumber(labelText)) return;
        label = std::stoi(labelText);
    }
    const KestrumUnits& u = Module().units;
    const bool feet = u.distUnit == 1;
    auto radians = [](const std::string& v) {
        double x = KNumber(v);
        return IsNull(x) ? kNull : KestrumAngleToRadians(x);
    };
    auto pointText = [&] { return TrimSpaces(point_); };

    switch (label) {
    case 17:
    case 24: label = 7; break;
    case 18:
    case 25: label = 8; break;
    case 67:
    case 68:
    case 69:
        label -= 30;
        stakeout_ = true;
        break;
    case 47:
    case 48:
    // A coordinate relative to the station: 47=2.5 with a station north of 100 becomes 37=102.500.
    // Without a station value for that ordinate it can only be kept as a note.
    case 49: {
        const int base = label - 10;
        double d = 0;
        if (ParseFloatDot(value, d) && saved_.Has(base)) {
            const double s = base == 37 ? saved_.north : base == 38 ? saved_.east : saved_.elev;
            value = FormatFixed(d + s, 3);
            label = base;
        } else {
            AddNote("No associated station coordinate value: " + asRead + "=" + value);
            return;
        }
        break;
    }
    default: break;
    }

    switch (label) {
    case 0:
        // Just one such text can wait at a time, so the record and the text before it go out
        // first.
        if (infoPending_) Flush();
        info_ = value;
        infoPending_ = true;
        // Nothing is being gathered, so there is no record to wait for and the text is written
        // straight away.
        if (rec_.labels.none()) {
            infoPending_ = false;
            info_.clear();
            AddNote(value);
        }
        break;
    // The units (23) and the job name (50) were taken from the list before the builder ran.
    case 1:
    case 23:
    case 50: break;
    case 2:
        if (rec_.kind != kNone) Flush();
        rec_.kind = kStation;
        rec_.code = std::string(16, ' ');
        rec_.station = PadLeft(value, 16);
        // The flush may have kept a backsight reading in rec_; clearing the labels keeps its
        // leftovers out of the new station.
        rec_.labels.reset();
        rec_.Add(2);
        saved_ = rec_;
        // From a new set-up a shot to the same point is an orientation again, not a check.
        checkStation_.clear();
        checkName_.clear();
        Module().firstObservationAfterStation = true;
        break;
    case 3:
        if (rec_.kind != kNone && rec_.kind != kStation) Flush();
        rec_.kind = kStation;
        rec_.height = KNumber(value);
        saved_.height = rec_.height;
        rec_.Add(3);
        break;
    case 4:
        // After the instrument height the station is finished, so a code here belongs to what
        // follows. One that comes between the set-up and its height still goes to the station.
        if (rec_.kind == kStation && rec_.Has(3)) Flush();
        // In 4=A, 7, 8, 9, 4=B the shot is written here with code A, before B replaces it.
        if (!code_.empty()) Flush();
        code_ = PadRight(value, 16);
        codeOwn_ = true;
        break;
    case 5:
        if (rec_.kind == kStation) Flush();
        // The readings gathered so far belong to the previous point and must be written under its
        // name.
        if (!point_.empty()) Flush();
        point_ = PadLeft(value, 16);
        break;
    case 6:
        // Does not pass through Dispatch, hence its own test for the scan walk. Text that is no
        // number gives a height of 0.
        if (!scan_) w_.WriteTargetHeight(IsNull(KNumber(value)) ? 0 : KNumber(value));
        break;
    case 7:
    case 8:
    case 9:
        BeforeMeasurementLabel(label);
        rec_.kind = kObservation;
        if (label == 7) rec_.horiz = radians(value);
        else if (label == 8) rec_.vert = radians(value);
        else rec_.slope = KNumber(value);
        rec_.Add(label);
        FlushIfComplete();
        break;
    case 10:
        // A height difference takes the place of the vertical angle, so a second one, or one after
        // an angle, starts a new shot.
        BeforeMeasurementLabel(8);
        rec_.kind = kObservation;
        // Set after the flush: writing the previous shot uses up this flag, and would otherwise
        // treat that shot's angle as a height difference.
        vertDistGiven_ = true;
        rec_.vert = KNumber(value);
        rec_.Add(8);
        FlushIfComplete();
        break;
    case 11:
        BeforeMeasurementLabel(9);
        horizDistGiven_ = true;
        rec_.kind = kObservation;
        rec_.slope = KNumber(value);
        rec_.Add(9);
        FlushIfComplete();
        break;
    case 12:
        FlushIfBusy();
        AddNote("Computed area: " + value + (feet ? " sqft" : " sqm"));
        break;
    case 13:
        FlushIfBusy();
        AddNote("Computed volume: " + value + (feet ? " cubic ft" : " cubic m"));
        break;
    case 14:
        FlushIfBusy();
        AddNote("Grade: " + value + "%");
        break;
    case 15: AddNote("Area: " + value); break;
    case 16:
    case 19: SetCollimation(label, radians(value)); break;
    case 20: AddNote("Prism constant of " + value + " set for application to following dists"); break;
    case 21:
        // Comes before SetBacksight, as the flush may be what gives saved_ the station name that
        // is copied there.
        if (rec_.kind != kNone) Flush();
        SetBacksight(21, "", "", radians(value));
        break;
    case 30: AddNote("PPM: " + value); break;
    case 37:
    case 38:
    case 39: Coordinate(label, value); break;
    case 40: AddNote("Stakeout delta N for point " + pointText() + ": " + value); break;
    case 41: AddNote("Stakeout delta E for point " + pointText() + ": " + value); break;
    case 42: AddNote("Stakeout delta ELE for point " + pointText() + ": " + value); break;
    case 43: {
        double s = 0;
        // Only the first 16 characters are read, and a text that is no number gives no scale
        // record.
        if (ParseFloatDot(TrimSpaces(CutChars(value, 16)), s)) {
            KRecord r;
            r.kind = kScale;
            r.value = s;
            Dispatch(r);
        }
        break;
    }
    case 45: AddNote("Traverse azimuth closure: " + value); break;
    case 46: AddNote("Standard deviation: " + value); break;
    case 51: AddNote("Date: " + value); break;
    case 52: AddNote("Time: " + value); break;
    case 53: AddNote("Surveyor: " + value); break;
    case 54: AddNote("Project: " + value); break;
    case 55: {
        KRecord r;
        r.kind = kInstrument;
        // Up to six digits are a serial number, with the instrument name left blank: 1234 becomes
        // 001234. Anything else is the name, with a serial number of zeros.
        if (IsWholeNumber(value) && value.size() <= 6) {
            r.serial = ZeroPad(value, 6);
            r.instrument = std::string(16, ' ');
        } else {
            r.instrument = PadRight(value, 16);
            r.serial = "000000";
        }
        Dispatch(r);
        break;
    }
    case 56: {
        double t = 0;
        if (ParseFloatDot(value, t)) {
            // Not written yet, so that a pressure item (74) following directly shares the same
            // atmosphere record.
            temperature_ = t;
            atmospherePending_ = true;
        }
        break;
    }
    case 58: AddNote("Earth radius: " + value); break;
    case 59: AddNote("Refraction constant: " + value); break;
    case 61: Flush(); break;
    case 62:
        SetBacksight(62, PadLeft(value, 16), saved_.station, kNull);
        if (!point_.empty() || rec_.kind == kStation) Flush();
        // The backsight is also the current point, so the reading after it needs no point item.
        point_ = PadLeft(value, 16);
        break;
    case 70: AddNote("Radial offset for point " + pointText() + ": " + value); break;
    case 71: AddNote("Right angle offset for point " + pointText() + ": " + value); break;
    case 72:
    case 73:
        // Offsets count for a shot that is open or about to begin. Beside a station or a
        // coordinates record they are kept as a note.
        if (rec_.kind == kObservation || rec_.kind == kNone) {
            double v = KNumber(TrimSpaces(value));
            (label == 72 ? radial_ : rightAngle_) = IsNull(v) ? 0 : v;
        } else {
            AddNote(std::string(label == 72 ? "Stakeout radial offset for point " : "Stakeout right angle offset for point ") +
                    pointText() + ": " + value);
        }
        break;
    case 74: {
        double p = 0;
        if (ParseFloatDot(value, p)) {
            pressure_ = ConvertPressureText(p);
            atmospherePending_ = true;
        }
        break;
    }
    case 80:
        FlushIfBusy();
        AddNote("Section: " + value);
        point_ = CutChars(value, 16);
        break;
    case 81:
        FlushIfBusy();
        AddNote("A_parameter: " + value);
        break;
    case 82:
        FlushIfBusy();
        AddNote("Section interval: " + value);
        break;
    case 83:
        FlushIfBusy();
        AddNote("Center line offset: " + value);
        // Builds on the section name that 80 left in point_: S1 with an offset of -5 gives the
        // point name S1:-5.
        point_ = CutChars(point_ + ":" + value, 16);
        break;
    case 84: AddNote("Parabola coefficient: " + value); break;
    // Throws away the gathered values unwritten; the point and the code stay in force.
    case 127: ResetRecord(); break;
    // The result notes that MergeInverseResults put into the list.
    case -1: AddNote(value); break;
    default:
        if (label >= 90 && label <= 99) deferred_.push_back(item);
        else AddNote("Unsupported record type: " + asRead + "=" + value);
        break;
    }
}

// ---------------------------------------------------------------------------------------------

// The next item of the line's text [at, end): the item goes into `item` and the window moves past
// it (what follows trimmed of blanks, and of the item's separator when the text ends with one).
// The line itself is never copied, so a line of many items is split in time linear in it.
void SplitLabelPair(const std::string& line, size_t& at, size_t& end, std::string& item)
{
    const auto trimmed = [&line](size_t from, size_t to) {
        while (from < to && line[from] == ' ') ++from;
        while (to > from && line[to - 1] == ' ') --to;
        return std::pair<size_t, size_t>(from, to);
    };
    const size_t first = line.find('=', at);
    // The search runs over the whole line, not just the window, so each position found is compared
    // with `end`. With no '=' left, adding 1 to npos is avoided.
    const size_t next = first >= end ? std::string::npos : line.find('=', first + 1);
    if (first >= end || next >= end) {
        const auto [b, e] = trimmed(at, end);
        item.assign(line, b, e - b);
        at = end;
        return;
    }
    // The label of the next item is taken from the digits before its '=', the longest fit first.
    // In "5=101 7=90" neither "1 7" nor " 7" qualifies, so the label is the single character 7 and
    // the item before it is "5=101".
    size_t start = next - 1;
    for (size_t len : {size_t{3}, size_t{2}}) {
        // Keeps the candidate from reaching back over the first '='.
        if (next < len + first + 1) continue;
        std::string candidate = line.substr(next - len, len);
        if (candidate[0] != ' ' && IsWholeNumber(candidate)) {
            start = next - len;
            break;
        }
    }
    if (start <= first) start = first + 1; // no label text between the two: the item ends at the first
    const char separator = line[start - 1];
    const auto [ib, ie] = trimmed(at, start - 1);
    item.assign(line, ib, ie - ib);
    auto [rb, re] = trimmed(start, end);
    // A line such as "5=101,7=90," ends with its separator, which would otherwise become part of
    // the last value.
    if (re > rb && line[re - 1] == separator) --re;
    at = rb;
    end = re;
}

} // namespace

// Hands out the shared state itself: the distance and angle units a caller sets here hold for the
// next conversion, while ConvertKestrumFile puts the pressure and temperature units back to 0.
KestrumUnits& TheKestrumUnits() { return Module().units; }

void ResetKestrumReader() { Module() = KestrumModule(); }

// Goes through degrees: 100 in unit 1 and 1600 in unit 2 both give 90, hence pi / 2. In unit 0 the
// value is read as degrees, minutes and seconds unless decimalDegrees is set. There is no test for
// kNull, so callers make it first.
double KestrumAngleToRadians(double value)
{
    const KestrumUnits& u = Module().units;
    double deg = value;
    if (u.angleUnit == 1) deg = value * 360 / 400;
    else if (u.angleUnit == 2) deg = value * 360 / 6400;
    else if (!u.decimalDegrees) deg = DegreesFromDms(value);
    return deg * std::numbers::pi / 180;
}

// The source unit is judged from the size of the value: up to 50 inches of mercury, above 900
// hectopascals, otherwise millimetres of mercury. So 1013 becomes 29.914 inches, and 759.81 in
// unit 0. Going through text rounds the result to two decimals.
double ConvertPressureText(double v)
{
    double inHg = v <= 50 ? v : v > 900 ? v * 0.02953 : v / 25.4;
    const int unit = Module().units.pressUnit;
    double out = unit == 1 ? inHg : unit == 2 ? inHg / 0.02953 : inHg * 25.4;
    double back = 0;
    ParseFloatDot(FormatFixed(out, 2), back);
    return back;
}

std::vector<std::string> ReadKestrumLabels(const std::vector<std::string>& lines)
{
    std::vector<std::string> labels;
    for (const std::string& raw : lines) {
        if (raw.find('=') == std::string::npos) continue;
        std::string line = TrimAll(raw);
        if (line.size() > 1 && line[1] == ',') line.erase(0, 2);
        // This opening carries the job name and is rewritten as a job item: "0=3 1=ROAD" becomes
        // "50=ROAD", which FindKestrumJobName can find.
        if (StartsWith(line, "0=3 1=")) line = "50" + line.substr(5);
        std::string item;
        int guard = 0;
        size_t at = 0, end = line.size();
        // Each call moves `at` forward, so the loop ends by itself; the guard caps a single line
        // at 99999 items.
        while (at < end && ++guard < 100000) {
            SplitLabelPair(line, at, end, item);
            if (!item.empty()) labels.push_back(item);
        }
    }
    return labels;
}

// The first item containing 50=, or else 15=, decides. "50=ROAD.12" gives "ROAD 12", since dots
// are replaced by blanks after the cut to 16 characters.
std::string FindKestrumJobName(const std::vector<std::string>& labels)
{
    for (std::string item : labels) {
        if (item.size() < 2) continue;
        if (item[1] == ',') item.erase(0, 2);
        size_t at = item.find("50=");
        size_t len = 3;
        if (at == std::string::npos) at = item.find("15=");
        if (at == std::string::npos) continue;
        return ReplaceChar('.', ' ', CutChars(item.substr(at + len), 16));
    }
    return "Kestrum data";
}

// The passes below over the items are each one walk from the first item to the last: the item
// before a position that they look back for is remembered as the walk goes, and items dropped,
// merged or moved are written into place behind it, never erased from or inserted into the middle
// of the list, so that a job of many set-ups takes time linear in its items.

// An empty backsight item (62=) names the last point (5=) before the set-up's start (0=s/1) that
// precedes it, or, when there is none or it is the first item, the last point before it; with no
// such point it is named AutoBS and a counter. Up to three zero offsets (37, 38, 39) just after it
// are dropped, the last item of the list always kept.
void FixEmptyBacksights(std::vector<std::string>& labels)
{
    struct Point {
        bool found = false;
        std::string name;
    };
    // Two candidates are carried along: the latest point met, and the one that was latest when the
    // last start passed.
    Point lastPoint, pointBeforeStart;
    bool start = false;     // a set-up's start other than the first item was met
    size_t w = 0;           // the items before w are final
    const size_t n = labels.size();
    for (size_t r = 0; r < n;) {
        // The read position is now ahead of w, so writing to labels[w] cannot overwrite an item
        // that is still unread.
        std::string item = std::move(labels[r++]);
        if (item == "62=") {
            // In 5=A, 0=s/1, 5=B, 62= the name is A, the point before the start; without the start
            // it would be B.
            const Point& p = start ? pointBeforeStart : lastPoint;
            if (p.found) {
                item = "62=" + p.name;
            } else {
                item = "62=AutoBS" + std::to_string(Module().counter);
                ++Module().counter;
            }
            labels[w++] = std::move(item);
            for (int k = 0; k < 3 && n - r > 1; ++k) {
                const std::string& next = labels[r];
                double v = 0;
                if ((StartsWith(next, "37=") || StartsWith(next, "38=") || StartsWith(next, "39=")) &&
                    ParseFloatDot(next.substr(3), v) && std::fabs(v) < 1e-7)
                    ++r;
                else
                    break;
            }
            continue;
        }
        if (StartsWith(item, "0=s/1")) {
            if (w > 0) {
                start = true;
                pointBeforeStart = lastPoint;
            } else {
                start = false;
            }
        } else if (StartsWith(item, "5=")) {
            lastPoint = {true, item.substr(2)};
        }
        labels[w++] = std::move(item);
    }
    labels.resize(w);
}

// Two points (5, 5), an azimuth (7) and a horizontal distance (11), with a height difference (10)
// and a grade (14) after them, are one inverse result: they become one or two note items (-1).
void MergeInverseResults(std::vector<std::string>& labels)
{
    const int unit = Module().units.angleUnit;
    std::vector<std::string> out;
    out.reserve(labels.size());
    const size_t n = labels.size();
    for (size_t i = 0; i < n;) {
        // The four labels must follow each other exactly; any other sequence is copied through
        // unchanged, one item at a time.
        if (!(i + 3 < n && HasLabel(labels[i], "5") && HasLabel(labels[i + 1], "5") && HasLabel(labels[i + 2], "7") &&
              HasLabel(labels[i + 3], "11"))) {
            out.push_back(std::move(labels[i++]));
            continue;
        }
        const std::string a = ItemValue(labels[i]), b = ItemValue(labels[i + 1]);
        double az = 0;
        std::string azText = "?";
        if (ParseFloatDot(ItemValue(labels[i + 2]), az))
            azText = AngleToText(unit == 1 ? 2 : unit == 2 ? 3 : 1, KestrumAngleToRadians(az));
        const std::string hd = ItemValue(labels[i + 3]);
        const bool hasDh = i + 4 < n && HasLabel(labels[i + 4], "10");
        // Looks at the second place after the distance whether or not a height difference stands
        // in the first.
        const bool hasGrade = i + 5 < n && HasLabel(labels[i + 5], "14");
        const std::string dh = hasDh ? ItemValue(labels[i + 4]) : std::string();
        const std::string grade = hasGrade ? ItemValue(labels[i + 5]) : std::string();
        out.push_back("-1=" + a + " - " + b + ": " + "Azimuth: " + azText + "  HD: " + hd);
        if (hasDh || hasGrade) {
            std::string second = "-1=" + a + " - " + b + ": ";
            if (hasDh) second += "  DHT: " + dh;
            if (hasGrade) second += "  Grade: " + grade + "%";
            out.push_back(second);
        }
        // In 5, 5, 7, 11, 3, 14 the grade has gone into the note and the 3 takes over its place in
        // the list, so nothing unrelated is lost.
        if (hasGrade && !hasDh) {
            // The item between the distance and the grade stays, and is read on from.
            labels[i + 5] = std::move(labels[i + 4]);
            i += 5;
        } else {
            i += hasGrade ? 6 : hasDh ? 5 : 4;
        }
    }
    labels.swap(out);
}

// The instrument height (3) of a set-up (2) comes right after the set-up item: the first one
// before the next point (5), set-up (2) or backsight (61) is moved there.
void ReorderInstrumentHeights(std::vector<std::string>& labels)
{
    std::vector<std::string> out;
    out.reserve(labels.size());
    const size_t n = labels.size();
    for (size_t i = 0; i < n;) {
        const bool setUp = StartsWith(labels[i], "2=");
        out.push_back(std::move(labels[i++]));
        if (!setUp) continue;
        size_t k = i;
        while (k < n && !StartsWith(labels[k], "5=") && !StartsWith(labels[k], "2=") && !StartsWith(labels[k], "61=") &&
               !StartsWith(labels[k], "3="))
            ++k;
        if (k == n || !StartsWith(labels[k], "3=")) continue;
        out.push_back(std::move(labels[k]));
        // The items passed over keep their order behind the height.
        for (; i < k; ++i) out.push_back(std::move(labels[i]));
        i = k + 1;
    }
    labels.swap(out);
}

// Returns false only when the user leaves the form without OK. The first item with 23= decides,
// even if its text is not four characters long and so changes nothing. Without one, a conversion
// that is not interactive goes on with the units as they stand.
bool ChooseKestrumUnits(const std::vector<std::string>& labels, bool interactive)
{
    KestrumUnits& u = Module().units;
    bool found = false;
    for (const std::string& item : labels) {
        size_t at = item.find("23=");
        if (at == std::string::npos) continue;
        found = true;
        const std::string t = item.substr(at + 3);
        // One digit each for pressure, temperature, distance and angle; a digit not listed leaves
        // its unit alone. 2113 gives pressure 0, temperature 0, distance 0 and decimal degrees.
        if (t.size() == 4) {
            switch (t[0]) {
            case '1':
            case '4': u.pressUnit = 2; break;
            case '2': u.pressUnit = 0; break;
            case '3': u.pressUnit = 1; break;
            default: break;
            }
            if (t[1] == '1') u.tempUnit = 0;
            else if (t[1] == '2') u.tempUnit = 1;
            if (t[2] == '1') u.distUnit = 0;
            else if (t[2] == '2') u.distUnit = 1;
            switch (t[3]) {
            case '1': u.angleUnit = 1; break;
            case '2':
                u.angleUnit = 0;
                u.decimalDegrees = false;
                break;
            case '3':
                u.angleUnit = 0;
                u.decimalDegrees = true;
                break;
            case '4': u.angleUnit = 2; break;
            default: break;
            }
        }
        break;
    }
    if (found || !interactive) return true;

    std::unique_ptr<TKestrumFileSettings> form(new TKestrumFileSettings(Application()));
    HKEY key = nullptr;
    const bool open =
        RegCreateKeyEx(HKEY_CURRENT_USER, kBrvKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS;
    // Ties each registry value to its unit and its highest choice. The order must match that of
    // `combos` below, as both are walked with the same index.
    struct Value {
        const char* name;
        int* unit;
        int max;
    } values[] = {{"DistanceUnits", &u.distUnit, 1},
                  {"AngleUnits", &u.angleUnit, 1},
                  {"PressureUnits", &u.pressUnit, 2},
                  {"TemperatureUnits", &u.tempUnit, 1}};
    // The stored choices go into the shared units before the form is shown, since FormActivate
    // fills the boxes from there. A value out of range is ignored and a missing one is created
    // from the current unit. If the key could not be opened, the form works without it.
    if (open) {
        for (const Value& v : values) {
            DWORD d = 0;
            if (ReadDwordValue(key, v.name, d)) {
                if (d <= static_cast<DWORD>(v.max)) *v.unit = static_cast<int>(d);
            } else {
                WriteDwordValue(key, v.name, static_cast<DWORD>(*v.unit));
            }
        }
    }
    if (form->ShowModal() != mrOk) {
        if (open) RegCloseKey(key);
        return false;
    }
    TComboBox* combos[] = {form->DistCombo, form->AnglesCombo, form->PressCombo, form->TempCombo};
    for (int k = 0; k < 4; ++k) {
        const int i = combos[k]->ItemIndex();
        // A box with nothing selected gives -1 and leaves its unit as it was.
        if (i >= 0 && i <= values[k].max) *values[k].unit = i;
        if (open) WriteDwordValue(key, values[k].name, static_cast<DWORD>(*values[k].unit));
    }
    if (open) RegCloseKey(key);
    return true;
}

void RunKestrumPasses(const std::vector<std::string>& labels, TWriteRawData& writer, bool stayOnTop)
{
    KestrumBuilder builder(writer, stayOnTop);
    builder.Run(labels);
}

bool ConvertKestrumFile(const std::string& fileName, const std::string& outputName, bool interactive)
{
    KestrumModule& m = Module();
    m.units.tempUnit = 0;
    m.units.pressUnit = 0;
    m.counter = 1;
    m.stationCoordinatesAsked = false;
    m.orientationMayBeAsked = true;
    m.firstObservationAfterStation = true;
    if (!OpenInputFile(fileName)) return false;
    auto writer = std::make_unique<TWriteRawData>();
    if (!OpenReaderOutput(*writer, fileName, outputName)) {
        // The input was already open when the output failed, so it has to be closed on this way
        // out.
        CloseInputFile();
        return false;
    }
    try {
        std::vector<std::string> lines;
        std::string line;
        UnendedLine unended;
        while (ReadInputLine(line)) {
            lines.push_back(line);
            NoteUnendedLine(line, static_cast<long>(lines.size()), unended);
        }
        CloseInputFile();
        std::vector<std::string> labels = ReadKestrumLabels(lines);
        if (labels.empty()) {
            DiscardOutputFile();
            PrompterMessageBox("The file holds no Brisvane items", "Error", MB_OK | MB_ICONERROR);
            return false;
        }
        TellUnendedLine(fileName, unended);
        if (!ChooseKestrumUnits(labels, interactive)) {
            // The units form left without OK: nothing is handed on for import.
            DiscardOutputFile();
            NoteConversionCancelled();
            return false;
        }
        // The header records the units, so they have to be chosen before the first line is
        // written.
        writer->WriteHeader("", m.units.angleUnit, m.units.distUnit, m.units.pressUnit, m.units.tempUnit, true, true);
        writer->WriteJob(FindKestrumJobName(labels), false, false, false);
        // Must precede MergeInverseResults, which swallows point items that an empty backsight may
        // need for its name.
        FixEmptyBacksights(labels);
        MergeInverseResults(labels);
        ReorderInstrumentHeights(labels);
        RunKestrumPasses(labels, *writer, !interactive);
        return KeepOutputFile(*writer);
    } catch (const EExitWanted&) {
        // A form left without OK during the walks ends up here; no message text is passed, as the
        // user chose this.
        NoteConversionCancelled();
        return AbandonConversion(nullptr);
    } catch (const std::exception&) {
        return AbandonConversion("An unexpected error occurred while processing file");
    }
}

// ---------------------------------------------------------------------------------------------

TKestrumFileSettings::TKestrumFileSettings(TComponent* owner) : TAutoSizeForm(owner)
{
    SetName("KestrumFileSettings");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(384);
    SetClientHeight(140);
    SetCaption(TessalyStr(50));
    // Returns the control with its own type, so each result can be assigned straight to its field.
    auto place = [](auto* c, TWinControl* parent, const char* name, int l, int t, int wd, int ht) {
        c->SetName(name);
        c->SetParent(parent);
        c->SetBounds(l, t, wd, ht);
        return c;
    };
    GroupBox1 = place(new TGroupBox(this), this, "GroupBox1", 8, 8, 280, 124);
    GroupBox1->SetCaption(TessalyStr(19));
    TLabel** labels[] = {&Label1, &Label2, &Label3, &Label4};
    TComboBox** combos[] = {&DistCombo, &AnglesCombo, &PressCombo, &TempCombo};
    const char* labelNames[] = {"Label1", "Label2", "Label3", "Label4"};
    const char* comboNames[] = {"DistCombo", "AnglesCombo", "PressCombo", "TempCombo"};
    // The four rows lie 25 apart, with captions from strings 20 to 23, in the order distance,
    // angle, pressure, temperature.
    for (int i = 0; i < 4; ++i) {
        *labels[i] = place(new TLabel(this), GroupBox1, labelNames[i], 8, 20 + 25 * i, 136, 15);
        (*labels[i])->SetCaption(TessalyStr(20 + static_cast<unsigned>(i)));
        *combos[i] = place(new TComboBox(this), GroupBox1, comboNames[i], 152, 16 + 25 * i, 116, 21);
        (*combos[i])->Style = csDropDownList;
    }
    // The position of an entry in its list is the number of the unit, because ChooseKestrumUnits
    // stores ItemIndex directly. Reordering the entries would change what the stored choices mean.
    for (unsigned id : {24u, 25u}) DistCombo->Items.Add(TessalyStr(id));
    for (unsigned id : {26u, 27u}) AnglesCombo->Items.Add(TessalyStr(id));
    for (unsigned id : {28u, 29u, 30u}) PressCombo->Items.Add(TessalyStr(id));
    for (unsigned id : {31u, 32u}) TempCombo->Items.Add(TessalyStr(id));
    OKBtn = place(new TButton(this), this, "OKBtn", 300, 12, 75, 25);
    OKBtn->SetCaption(TessalyStr(14));
    OKBtn->Default = true;
    OKBtn->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    CancelBtn = place(new TButton(this), this, "CancelBtn", 300, 44, 75, 25);
    CancelBtn->SetCaption(TessalyStr(15));
    CancelBtn->Cancel = true;
    CancelBtn->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OnShow = [this](TObject*) { FormActivate(); };
}

// Runs when the form is shown, not when it is built, so it picks up units read from the registry
// in between.
void TKestrumFileSettings::FormActivate()
{
    const KestrumUnits& u = Module().units;
    DistCombo->SetItemIndex(u.distUnit);
    AnglesCombo->SetItemIndex(u.angleUnit);
    PressCombo->SetItemIndex(u.pressUnit);
    TempCombo->SetItemIndex(u.tempUnit);
}

} // namespace tessaly
