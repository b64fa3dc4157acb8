#include "importer/readers/Leica16.h"

#include "importer/driver/Conversion.h"
#include "importer/driver/Mapsys.h"
#include "importer/driver/SurveyRoutines.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/ReaderOutput.h"
#include "importer/writer/TWriteRawData.h"
#include "platform/mfc/Prompter.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tessaly {

namespace leica16 {

constexpr double kFoot = 0.3048;

// Bytes [start, start + n) of a line, "" past its end. GSI files are plain ASCII.
std::string Piece(const std::string& s, size_t start, size_t n)
{
    return start >= s.size() ? std::string() : s.substr(start, n);
}

struct FileUnits {
    int distUnit = 0;  // 0 metres, 1 feet
    int angleUnit = 0; // 0 degrees, 1 gons
};

// One line's pending station, observation, point and code.
struct LineState {
    std::string pointName;
    std::string stationName, stationCode;
    double stnEast = kNull, stnNorth = kNull, stnElev = kNull, instHeight = kNull;
    bool haveStation = false;    // a station's coordinates (words 84-86)
    bool haveInstHeight = false; // word 88
    bool measured = false;       // an angle, distance or height difference to the point
    double hz = kNull, va = kNull, sd = kNull, hd = kNull, dh = kNull;
    double east = kNull, north = kNull, elev = kNull;
    bool haveObservation = false;
    std::string pointCode;
    char face = '1';
    std::vector<std::string> notes;  // remarks 2-9 of the line
};

struct Word {
    int index = -1; // -1: not a number
    char unit = ' ';
    bool negative = false;
    std::string data;
};

// Where a line's words lie: after the '*' that GSI-16 lines begin with (and some instruments put
// before GSI-8 lines too), words of 15 (GSI-8) or 23 (GSI-16) characters, each with a blank after
// it; the width is the first word's.
struct LineLayout {
    size_t at = 0;    // the first word's first character
    size_t width = 0; // 15 or 23; 0 for a line that is no GSI line
};

LineLayout LayoutOf(const std::string& line)
{
    LineLayout l;
    l.at = !line.empty() && line[0] == '*' ? 1 : 0;
    if (line.size() < l.at + 7) return l;
    size_t end = line.find(' ', l.at + 7);
    if (end == std::string::npos) end = line.size();
    if (end > l.at && line[end - 1] == '\r') --end;
    const size_t width = end - l.at;
    if (width == 15 || width == 23) l.width = width;
    return l;
}

Word SplitWord(const std::string& w)
{
    Word word;
    if (w.size() >= 2 && std::isdigit(static_cast<unsigned char>(w[0])) &&
        std::isdigit(static_cast<unsigned char>(w[1])))
        word.index = (w[0] - '0') * 10 + (w[1] - '0');
    word.unit = w.size() > 5 ? w[5] : ' ';
    word.negative = w.size() > 6 && w[6] == '-';
    word.data = Piece(w, 7, w.size() > 7 ? w.size() - 7 : 0);
    return word;
}

double RawValue(const Word& w)
{
    double v = 0;
    if (!ParseFloatDot(w.data, v) || !std::isfinite(v)) return kNull;
    return v;
}

double Signed(const Word& w, double v) { return IsNull(v) ? kNull : (w.negative ? -v : v); }

double Distance(const Word& w, const FileUnits& u)
{
    double v = RawValue(w);
    if (IsNull(v)) return kNull;
    switch (w.unit) {
    case '0': v /= 1000; break;
    case '1': v = v / 1000 * kFoot; break;
    case '6': v /= 10000; break;
    case '7': v = v / 10000 * kFoot; break;
    case '8': v /= 100000; break;
    default: break;
    }
    if (u.distUnit == 1) v /= kFoot;
    return Signed(w, v);
}

double Angle(const Word& w, const FileUnits& u)
{
    double v = RawValue(w);
    if (IsNull(v)) return kNull;
    switch (w.unit) {
    case '2': v = v / 100000 * 360 / 400; break;
    case '3': v /= 100000; break;
    case '4': {
        const double whole = std::trunc(v);
        const double degrees = std::trunc(whole / 100000);
        const double minutes = std::fmod(std::trunc(whole / 1000), 100);
        const double tenths = std::fmod(whole, 1000);
        v = degrees + minutes / 60 + tenths / 36000;
        break;
    }
    case '5': v = v / 10000 * 360 / 6400; break;
    default: break;
    }
    if (u.angleUnit == 1) v = v * 400 / 360;
    return Signed(w, v);
}

// The words after the first: the next one always, further ones while more characters than a
// word's width remain; each is one word wide with one more (the blank) dropped after it.
template <class F> void ForEachWord(const std::string& line, const LineLayout& l, F take)
{
    size_t from = l.at + l.width + 1;
    bool first = true;
    while (first || (from < line.size() && line.size() - from > l.width)) {
        first = false;
        take(Piece(line, from, l.width));
        from += l.width + 1;
    }
}

void TakeMeasurementWord(const Word& w, const FileUnits& u, LineState& s, TWriteRawData& writer)
{
    switch (w.index) {
    case 21: s.hz = Angle(w, u); s.haveObservation = s.measured = true; break;
    case 22:
        s.va = Angle(w, u);
        s.face = FaceOfVerticalAngle(u.angleUnit, true, s.va);
        s.haveObservation = s.measured = true;
        break;
    case 31: s.sd = Distance(w, u); s.haveObservation = s.measured = true; break;
    case 32: s.hd = Distance(w, u); s.haveObservation = s.measured = true; break;
    case 33: s.dh = Distance(w, u); s.haveObservation = s.measured = true; break;
    case 71:
        s.pointCode = CutChars(StripLeadingZeros(w.data), 16);
        s.stationCode = s.pointCode;
        break;
    case 72: case 73: case 74: case 75: case 76: case 77: case 78: case 79: {
        std::string note = StripLeadingZeros(w.data);
        if (!note.empty()) s.notes.push_back(note);
        break;
    }
    case 81: s.east = Distance(w, u); s.haveObservation = true; break;
    case 82: s.north = Distance(w, u); s.haveObservation = true; break;
    case 83: s.elev = Distance(w, u); s.haveObservation = true; break;
    case 84: s.stnEast = Distance(w, u); s.haveStation = true; break;
    case 85: s.stnNorth = Distance(w, u); s.haveStation = true; break;
    case 86: s.stnElev = Distance(w, u); s.haveStation = true; break;
    case 87: writer.WriteTargetHeight(Distance(w, u)); break;
    case 88: s.instHeight = Distance(w, u); s.haveInstHeight = true; break;
    default: break;
    }
}

struct Conversion {
    Conversion(const FileUnits& u, TWriteRawData& w) : units(u), writer(w) {}
    FileUnits units;
    TWriteRawData& writer;
    std::string lastStation;
    bool setUp = false; // a station record has been written
    bool backsightPending = false;
    int records = 0; // measurement and code lines met
    std::vector<std::string> held; // code line notes waiting for the next measurement line

    void MeasurementLine(const std::string& line, const LineLayout& l)
    {
        LineState s;
        s.pointName = CutChars(NameWithoutLeadingZeros(Piece(line, l.at + 7, l.width - 7)), 16);
        ForEachWord(line, l, [&](const std::string& w) { TakeMeasurementWord(SplitWord(w), units, s, writer); });
        // Instruments that record the instrument height with every measurement put word 88 on
        // the lines of the points they measure: such a line is an observation from the station,
        // not a set-up on the point.
        if (s.haveStation || (s.haveInstHeight && !s.measured)) {
            writer.WriteStation(s.pointName, s.stationCode, "TP", s.instHeight, s.stnEast, s.stnNorth, s.stnElev);
            lastStation = s.pointName;
            setUp = true;
            backsightPending = true;
            // The code lines just before a set-up, and the set-up's own remarks, are the set-up's:
            // they follow its station record (before it they would be notes of the last point
            // measured from the previous set-up).
            WriteHeldNotes();
            for (const std::string& note : s.notes) writer.WriteNote(note);
        } else {
            WriteHeldNotes();
            for (const std::string& note : s.notes) writer.WriteNote(note);
        }
        if (!s.haveObservation) return;
        if (!setUp && (!IsNull(s.hz) || !IsNull(s.va) || !IsNull(s.sd))) {
            // A shot before any set-up line: the file holds the shots of one set-up the instrument
            // was never told the name of. They are from an unnamed station (the data collector
            // file's default one) at the instrument height the shot records, and, as after a
            // set-up line, the first of them is the backsight.
            writer.WriteStation("", "", "TP", s.haveInstHeight ? s.instHeight : kNull, kNull, kNull, kNull);
            setUp = true;
            backsightPending = true;
        }
        if (backsightPending) {
            writer.WriteBacksight(lastStation, s.pointName, "TP", s.hz, kNull);
            backsightPending = false;
        }
        if (!IsNull(s.hz) || !IsNull(s.va) || !IsNull(s.sd)) {
            if (IsNull(s.sd) && !IsNull(s.hd) && !IsNull(s.dh))
                SlopeFromDifferences(units.angleUnit, s.sd, s.va, s.hd, s.dh, s.face);
            writer.WriteObservation(lastStation, s.pointName, s.pointCode, s.sd, s.va, s.hz, s.face);
        } else if (!IsNull(s.east) || !IsNull(s.north) || !IsNull(s.elev)) {
            writer.WriteCoordinates(s.pointName, s.pointCode, "TP", s.east, s.north, s.elev);
        }
    }

    void CodeLine(const std::string& line, const LineLayout& l)
    {
        std::string note = StripLeadingZeros(Piece(line, l.at + 7, l.width - 7));
        ForEachWord(line, l, [&](const std::string& w) {
            std::string text = StripLeadingZeros(Piece(w, 7, l.width - 7));
            if (!text.empty()) note += " " + text;
        });
        if (!note.empty()) held.push_back(note);
    }

    void WriteHeldNotes()
    {
        for (const std::string& note : held) writer.WriteNote(note);
        held.clear();
    }

    void Line(const std::string& line)
    {
        const LineLayout l = LayoutOf(line);
        if (l.width == 0) return;
        if (line.compare(l.at, 2, "11") == 0) {
            ++records;
            MeasurementLine(line, l);
        } else if (line.compare(l.at, 2, "41") == 0) {
            ++records;
            CodeLine(line, l);
        }
    }
};

// The unit digit five characters after the start of `key` in a measurement line; '\0' when none.
char UnitDigitAfter(const std::string& line, const char* key)
{
    size_t at = line.find(key);
    return at == std::string::npos || at + 5 >= line.size() ? '\0' : line[at + 5];
}

FileUnits UnitsPass()
{
    FileUnits u;
    bool sawSlope = false, sawAngle = false;
    std::string line;
    while (!(sawSlope && sawAngle) && ReadInputLine(line)) {
        const LineLayout l = LayoutOf(line);
        if (l.width == 0 || line.compare(l.at, 2, "11") != 0) continue;
        if (line.find("31..") != std::string::npos) {
            sawSlope = true;
            switch (UnitDigitAfter(line, "31..")) {
            case '0': case '6': case '8': u.distUnit = 0; break;
            case '1': case '7': u.distUnit = 1; break;
            default: break;
            }
        }
        if (line.find("21.") != std::string::npos) {
            sawAngle = true;
            switch (UnitDigitAfter(line, "21.")) {
            case '2': case '5': u.angleUnit = 1; break;
            case '3': case '4': u.angleUnit = 0; break;
            default: break;
            }
        }
    }
    return u;
}

// Whether a line holds more than blanks and control characters (an end of file mark).
bool HoldsData(const std::string& line)
{
    for (char ch : line)
        if (static_cast<unsigned char>(ch) > ' ') return true;
    return false;
}

// Whether a GSI line ends at the end of a word: after its mark, words of its width each followed
// by a blank, the last one's blank optional (a carriage return after it is no character of the
// line). A line cut inside a word does not.
bool EndsWithWholeWord(const std::string& line)
{
    size_t size = line.size();
    if (size > 0 && line[size - 1] == '\r') --size;
    const LineLayout l = LayoutOf(line);
    if (l.width == 0 || size <= l.at) return false;
    const size_t words = size - l.at, step = l.width + 1;
    return words % step == 0 || words % step == l.width;
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace leica16

bool ConvertLeicaFile(const std::string& fileName, const std::string& outputName)
{
    if (!OpenInputFile(fileName)) return false;
    try {
        const leica16::FileUnits units = leica16::UnitsPass();
        CloseInputFile();
        if (!OpenInputFile(fileName)) return false;

        // Without the office suite's path settings, a data collector's mapsys system names the
        // job file and enters the job in its list.
        const std::string jobName = CutChars(leica16::BaseName(fileName), 16);
        if (outputName.empty()) {
            std::string folder;
            bool fromRecent = false;
            if (!GetProjectFolder(folder, fromRecent) && MapsysPresent()) {
                std::string jobFile;
                if (Conversion().OutputFileName.empty() && NextMapsysJobName(jobFile, jobName) && !jobFile.empty())
                    Conversion().OutputFileName = jobFile;
            }
        }
        auto writer = std::make_unique<TWriteRawData>();
        writer->LeaveOutObservationsWithoutStation = true;
        if (!OpenReaderOutput(*writer, fileName, outputName)) {
            CloseInputFile();
            return false;
        }
        writer->WriteHeader("", units.angleUnit, units.distUnit, 0, 0, true, true);
        writer->WriteJob(jobName, true, true, true);
        writer->WriteInstrument("", "", "V", "1", kNull, kNull, 0);
        leica16::Conversion c(units, *writer);
        std::string line;
        UnendedLine unended;
        for (long number = 1; ReadInputLine(line); ++number) {
            if (!InputLineEnded() && leica16::HoldsData(line) && !leica16::EndsWithWholeWord(line)) {
                // The file was cut inside a word of this line: that word has lost digits, and the
                // line is left out.
                const long start = InputLineStart();
                PrompterMessageBox(("The file " + fileName + " ends inside a record at line " + std::to_string(number) +
                                    " (byte " + std::to_string(start) + "): that record was left out (\"" +
                                    LineExcerpt(line) + "\").")
                                       .c_str(),
                                   "Warning", MB_OK | MB_ICONWARNING);
                break;
            }
            // A last line of whole words without its line end is read; the file may still have
            // been cut between two of its words.
            NoteUnendedLine(line, number, unended);
            c.Line(line);
        }
        c.WriteHeldNotes();
        CloseInputFile();
        if (c.records == 0) {
            DiscardOutputFile();
            PrompterMessageBox("The file holds no GSI data", "Error", MB_OK | MB_ICONERROR);
            return false;
        }
        TellUnendedLine(fileName, unended);
        return KeepOutputFile(*writer);
    } catch (const EInOutError& e) {
        return AbandonConversion(e.what());
    }
}

} // namespace tessaly
