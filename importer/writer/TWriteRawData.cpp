/*
 * Builds the fixed-column text records of an SDR33 file and hands each one to WriteOutputLine.
 * WriteHeader has to come first, because it stores the distance unit that WriteJob announces and
 * the coordinate order that stations and points follow. WriteStation remembers its name, and
 * observations and backsights that name no station can fall back on it. The last target height is
 * remembered too, so that a repeated one is not written again. ChooseOutputFile stands apart from
 * the records and settles the output name, from the conversion state or a save dialog.
 */
#include "importer/writer/TWriteRawData.h"

#include <vector>

#include "importer/driver/Conversion.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/TessalyStrings.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace tessaly {

namespace {

// Works for 0 to 9 only. Callers pass a unit index plus one, so an index above 8 would give a
// character that is no digit.
std::string Digit(int value) { return std::string(1, static_cast<char>('0' + value)); }

// Both characters are parameters because the records disagree: in the header '1' means set, in the
// job record '2' does.
std::string Flag(bool set, char whenSet, char otherwise) { return std::string(1, set ? whenSet : otherwise); }

// Name-like texts are cut to 16 characters, two-character codes to 2.
std::string Code2(const std::string& s) { return CutChars(s, 2); }

} // namespace

// A null target height means none has been written, so the first real height always goes out.
TWriteRawData::TWriteRawData() : TargetHeight(kNull), DistanceUnit(0), NorthEastOrder(false) {}

// Finds the station name for an observation and returns false when the record must be left out. A
// blank name passes unchanged unless LeaveOutObservationsWithoutStation is set; then the last
// written station stands in for it. If there is none yet, the observation is counted in
// withoutStation_ and dropped.
bool TWriteRawData::FromStation(const std::string& from, std::string& station)
{
    station = from;
    if (!LeaveOutObservationsWithoutStation || !TrimSpaces(from).empty()) return true;
    if (stationWritten_.empty()) {
        ++withoutStation_;
        return false;
    }
    station = stationWritten_;
    return true;
}

// Returns false only when the dialog is left without a choice, and then fileName is untouched. A
// name already in the conversion state wins and no dialog is shown.
bool TWriteRawData::ChooseOutputFile(std::string& fileName, const std::string& sourceName,
                                     const std::string& initialDir)
{
    ConversionState& state = Conversion();
    if (!state.OutputFileName.empty()) {
        fileName = state.OutputFileName;
        return true;
    }
    // Owns a form made just for this call. It must live until the function ends, since the dialog
    // used below belongs to it.
    std::unique_ptr<TMainForm> own;
    TMainForm* form = state.MainForm;
    if (!form) {
        own = std::make_unique<TMainForm>(nullptr);
        form = own.get();
    }
    TSaveDialog& save = *form->SDR33FileSaveDialog;
    save.Filter = TessalyStr(38);
    save.DefaultExt = "dc";
    // The name is cut at its first dot, so field.rec is offered as field.dc.
    const size_t point = sourceName.find('.');
    save.FileName = (point == std::string::npos ? sourceName : sourceName.substr(0, point)) + ".dc";
    save.InitialDir = initialDir;
    save.Title = TessalyStr(39);
    if (!save.Execute()) return false;
    fileName = save.FileName;
    return true;
}

// Gives local time such as 05-Mar-24 14:07, which fits the 16 characters of the header's date
// field. The month's name follows the C locale.
std::string TWriteRawData::CurrentDateText()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    if (std::strftime(buf, sizeof buf, "%d-%b-%y %H:%M", &local) == 0) return {};
    return buf;
}

// Unit indexes count from 0 and are written from 1. Angle 0, distance 0, pressure 2 and
// temperature 0 with both flags set end the line in "113111", which starts at column 40.
std::string TWriteRawData::HeaderLine(const std::string& dateText, int angleUnit, int distUnit, int pressUnit,
                                      int tempUnit, bool northEast, bool headerFlag)
{
    std::string date = TrimSpaces(dateText).empty() ? CurrentDateText() : dateText;
    std::string line = "00NMSDR33     V04   0000";
    line += PadRight(date, 16);
    line += Digit(angleUnit + 1);
    // Feet and US feet both become "2" here; the unit note from WriteJob tells them apart.
    line += distUnit == 0 ? "1" : "2";
    line += Digit(pressUnit + 1);
    line += Digit(tempUnit + 1);
    line += Flag(northEast, '1', '2');
    line += Flag(headerFlag, '1', '2');
    return line;
}

void TWriteRawData::WriteHeader(const std::string& dateText, int angleUnit, int distUnit, int pressUnit,
                                int tempUnit, bool northEast, bool headerFlag)
{
    WriteOutputLine(HeaderLine(dateText, angleUnit, distUnit, pressUnit, tempUnit, northEast, headerFlag));
    DistanceUnit = distUnit;
    NorthEastOrder = northEast;
}

void TWriteRawData::WriteJob(const std::string& jobName, bool atmosCorrection, bool curvRefrCorrection,
                             bool seaLevelCorrection)
{
    WriteOutputLine("10NM" + PadRight(jobName, 16) + "12" + Flag(atmosCorrection, '2', '1') +
                    Flag(curvRefrCorrection, '2', '1') + "1" + Flag(seaLevelCorrection, '2', '1'));
    // Uses the unit stored by WriteHeader; any other value writes no note.
    switch (DistanceUnit) {
    case 0: WriteOutputLine(PadRight("13DU1:Meters:", 64)); break;
    case 1: WriteOutputLine(PadRight("13DU2:Feet:", 64)); break;
    case 2: WriteOutputLine(PadRight("13DU3:US Feet:", 64)); break;
    default: break;
    }
}

void TWriteRawData::WriteScaleFactor(double scale)
{
    // Accepts 0.5 to 2 with both ends included. The negated form also turns away NaN, for which
    // every comparison is false.
    if (IsNull(scale) || !(scale >= 0.5 && scale <= 2)) return;
    WriteOutputLine("06NM" + NumberField(scale, 12));
}

// Gives a whole number filled with zeros to at least 6 characters, so "123" becomes "000123".
// Blank text, a sign alone or anything with a letter, such as "A12", becomes "000000".
std::string TWriteRawData::SerialField(const std::string& serial)
{
    std::string s = TrimSpaces(serial);
    size_t digits = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    bool whole = s.size() > digits;
    for (size_t i = digits; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) whole = false;
    if (!whole) return "000000";
    while (s.size() < 6) s.insert(s.begin(), '0');
    return CutChars(s, 16);
}

void TWriteRawData::WriteInstrument(const std::string& description, const std::string& serial,
                                    const std::string& instrumentCode, const std::string& verticalZeroCode,
                                    double edmOffset, double prismOffset, double prismConstant)
{
    WriteOutputLine("01NM" + Code2(instrumentCode) + std::string(16, ' ') + "000000" + PadRight(description, 16) +
                    SerialField(serial) + "1" + Code2(verticalZeroCode) + NumberField(edmOffset, 3) +
                    NumberField(prismOffset, 3) + NumberField(prismConstant, 3));
}

void TWriteRawData::WriteStation(const std::string& name, const std::string& code, const std::string& stationType,
                                 double instrumentHeight, double east, double north, double elevation)
{
    std::string n = TrimSpaces(name).empty() ? std::string("STN1") : name;
    stationWritten_ = n;
    // The same swap is made in WriteCoordinates; both must follow the order announced in the
    // header.
    double first = NorthEastOrder ? north : east;
    double second = NorthEastOrder ? east : north;
    WriteOutputLine("02" + Code2(stationType) + PadLeft(n, 16) + NumberField(first, 3) + NumberField(second, 3) +
                    NumberField(elevation, 3) + NumberField(instrumentHeight, 3) + PadRight(code, 16));
}

void TWriteRawData::WriteTargetHeight(double height)
{
    // Heights are compared exactly with the last one written. For 1.3, 1.3, 1.5, 1.3 three records
    // go out, as the return to 1.3 is a change again.
    if (IsNull(height) || height == TargetHeight) return;
    WriteOutputLine("03NM" + NumberField(height, 3));
    TargetHeight = height;
}

void TWriteRawData::WriteObservation(const std::string& from, const std::string& to, const std::string& code,
                                     double slopeDist, double vertAngle, double horizAngle, char face)
{
    std::string station;
    if (!FromStation(from, station)) return;
    // Zero, negative and tiny distances count as not measured and are passed on as null.
    double sd = (IsNull(slopeDist) || slopeDist < 0.00001) ? kNull : slopeDist;
    WriteOutputLine("09F" + std::string(1, face) + PadLeft(station, 16) + PadLeft(to, 16) + NumberField(sd, 3) +
                    NumberField(vertAngle, 5) + NumberField(horizAngle, 5) + PadRight(code, 16));
}

void TWriteRawData::WriteReducedObservation(const std::string& from, const std::string& to, const std::string& code,
                                            double horizDist, double vertDist, double horizAngle)
{
    std::string station;
    if (!FromStation(from, station)) return;
    double hd = (IsNull(horizDist) || horizDist < 0.00001) ? kNull : horizDist;
    // The angle stands before the distances here, unlike in WriteObservation. The vertical
    // distance is not filtered, since zero and negative values are valid for it.
    WriteOutputLine("11TP" + PadLeft(station, 16) + PadLeft(to, 16) + NumberField(horizAngle, 5) + NumberField(hd, 3) +
                    NumberField(vertDist, 5) + PadRight(code, 16));
}

void TWriteRawData::WriteCoordinates(const std::string& name, const std::string& code, const std::string& pointType,
                                     double east, double north, double elevation)
{
    double first = NorthEastOrder ? north : east;
    double second = NorthEastOrder ? east : north;
    WriteOutputLine("08" + Code2(pointType) + PadLeft(name, 16) + NumberField(first, 3) + NumberField(second, 3) +
                    NumberField(elevation, 3) + PadRight(code, 16));
}

// Leaves out the record when no station is known, as FromStation does, but does not add to
// withoutStation_, which counts observations only. The azimuth is written before the circle, the
// reverse of the parameters.
void TWriteRawData::WriteBacksight(const std::string& station, const std::string& backsight,
                                   const std::string& stationType, double circle, double azimuth)
{
    const bool blank = LeaveOutObservationsWithoutStation && TrimSpaces(station).empty();
    if (blank && stationWritten_.empty()) return;
    const std::string from = blank ? stationWritten_ : station;
    WriteOutputLine("07" + Code2(stationType) + PadLeft(from, 16) + PadLeft(backsight, 16) +
                    NumberField(azimuth, 5) + NumberField(circle, 5));
}

void TWriteRawData::WriteAtmosphere(double pressure, double temperature)
{
    WriteOutputLine("05NM" + NumberField(pressure, 2) + NumberField(temperature, 1));
}

void TWriteRawData::WriteNote(const std::string& text)
{
    // A note record holds 60 characters: a longer note goes on in the records after it, so that
    // nothing of it is lost. The records that go on are marked, for an import to join them to the
    // note again: "NC" joined with one blank, "NJ" joined directly. A piece ends at a single blank
    // in its last third where there is one, else inside a word; an import trims a record's text,
    // so a piece neither ends nor begins with a blank.
    constexpr size_t kWidth = 60, kShortest = 40;
    // Splits UTF-8 text into whole characters, so that a cut never falls inside one. Bytes of the
    // form 10xxxxxx continue the character before them; one at the very start has none and opens
    // its own.
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 || chars.empty()) chars.emplace_back();
        chars.back() += text[i];
    }
    // Positions past the end count as not blank, so the searches below may look one character
    // ahead.
    const auto blank = [&](size_t i) { return i < chars.size() && chars[i] == " "; };
    const auto join = [&](size_t from, size_t to) {
        std::string t;
        for (size_t i = from; i < to; ++i) t += chars[i];
        return t;
    };
    std::string subCode = "NM";
    size_t from = 0;
    // Exactly 60 characters still fit one record. The subtraction cannot wrap, because from never
    // passes the end.
    while (chars.size() - from > kWidth) {
        // The piece is chars [from, from + n); the next begins at from + n + skip.
        size_t n = 0, skip = 0;
        bool withBlank = false;
        // Runs from long to short, so the longest piece wins. At k = 60 the blank is the 61st
        // character and the piece fills its record; the blank itself is skipped and "NC" stands
        // for it.
        for (size_t k = kWidth; k >= kShortest && n == 0; --k)
            if (blank(from + k) && !blank(from + k - 1) && !blank(from + k + 1)) n = k, skip = 1, withBlank = true;
        // No single blank was found, so the cut goes between two characters that are not blank,
        // and nothing is skipped.
        for (size_t k = kWidth; k >= kShortest && n == 0; --k)
            if (!blank(from + k - 1) && !blank(from + k)) n = k;
        if (n == 0) {
            // Blanks every other character: the piece ends where it must, its blanks one.
            n = kWidth;
            while (n > 1 && blank(from + n - 1)) --n;
            // Counts the blanks taken off the end of the piece, then those that follow, so the
            // next piece begins with text.
            skip = kWidth - n;
            while (blank(from + n + skip)) ++skip;
            withBlank = true;
        }
        WriteOutputLine("13" + subCode + PadRight(join(from, from + n), static_cast<int>(kWidth)));
        from += n + skip;
        subCode = withBlank ? "NC" : "NJ";
        // The rest was nothing but blanks, so no empty record is added.
        if (from >= chars.size()) return;
    }
    // Writes the last piece, or the whole of a short note. An empty text also comes here and gives
    // one blank record.
    WriteOutputLine("13" + subCode + PadRight(join(from, chars.size()), static_cast<int>(kWidth)));
}

} // namespace tessaly
