/*
 * Converts tagged lines, a short tag and its value, into a data collector file in two passes over
 * the input. The first pass gathers the job name, date and units from wherever they stand, because
 * the output's header has to be written ahead of the points. The second pass fills one point
 * record tag by tag and hands it to the writer when the next record begins or the input ends. The
 * number of points written decides at the end whether the output is kept or dropped.
 */
#include "importer/readers/SDMSread.h"

#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/ReaderOutput.h"
#include "importer/writer/TWriteRawData.h"
#include "platform/mfc/Prompter.h"

#include <cctype>
#include <memory>

namespace tessaly {

namespace {

struct SdmsHeader {
    std::string jobName = "SDMS data";
    std::string date;
    int distUnit = 0;  // metres
    int angleUnit = 0; // degrees
    int tempUnit = 0;  // Celsius
    int pressUnit = 0; // mmHg
};

struct PositionRecord {
    std::string name;
    double x = kNull, y = kNull, z = kNull;
    std::string featureCode;
    std::string description;
    bool empty = true;
    bool doubleTag = false; // an "XX", "YY" or "ZZ" tag was seen
};

// The value starts at the fourth character: two letters of tag and one separator are skipped. A
// shorter line gives "".
std::string ValueOf(const std::string& line) { return TrimSpaces(line.size() > 3 ? line.substr(3) : std::string()); }

char UnitLetter(const std::string& line)
{
    return line.size() > 3 ? static_cast<char>(std::toupper(static_cast<unsigned char>(line[3]))) : '\0';
}

// A tag that occurs again replaces the earlier value, so the last one in the file counts. A unit
// letter not listed here leaves the unit as it was, at first metres, degrees, Celsius and mmHg.
void TakeHeaderLine(const std::string& line, SdmsHeader& h)
{
    std::string tag = UpperStr(line.substr(0, 3));
    char unit = UnitLetter(line);
    if (tag == "NM:") {
        h.jobName = CutChars(ValueOf(line), 16);
    } else if (tag == "DT:") {
        h.date = CutChars(ValueOf(line), 16);
    } else if (tag == "UL:") {
        if (unit == 'F') h.distUnit = 1;
        else if (unit == 'M') h.distUnit = 0;
    } else if (tag == "UA:") {
        if (unit == 'D') h.angleUnit = 0;
        else if (unit == 'M') h.angleUnit = 1;
    } else if (tag == "UT:") {
        if (unit == 'C') h.tempUnit = 0;
        else if (unit == 'F') h.tempUnit = 1;
    } else if (tag == "UP:") {
        if (unit == 'I') h.pressUnit = 1;
        else if (unit == 'M') h.pressUnit = 0;
    }
}

double Coordinate(const std::string& value)
{
    double v = 0;
    // The text -999999 stands for a missing coordinate; it is compared before parsing, as it would
    // otherwise pass for a number.
    if (value == "-999999" || !ParseFloatDot(value, v)) return kNull;
    return v;
}

void WritePoint(TWriteRawData& w, const PositionRecord& p, int& written)
{
    if (p.empty) return;
    ++written;
    w.WriteCoordinates(p.name, p.featureCode, p.doubleTag ? "TP" : "KI", p.x, p.y, p.z);
}

void TakePointLine(const std::string& line, PositionRecord& p, TWriteRawData& w, int& written)
{
    std::string tag = line.substr(0, 2);
    // "AC" opens a record, so the one collected so far is complete and goes out. At the first "AC"
    // of a file nothing has been collected yet, and WritePoint skips the empty record.
    if (tag == "AC") {
        WritePoint(w, p, written);
        p = PositionRecord();
        return;
    }
    std::string value = ValueOf(line);
    if (tag == "PN") p.name = CutChars(value, 16);
    else if (tag == "XC" || tag == "XX") p.x = Coordinate(value);
    else if (tag == "YC" || tag == "YY") p.y = Coordinate(value);
    else if (tag == "ZC" || tag == "ZZ") p.z = Coordinate(value);
    else if (tag == "FE") p.featureCode = value;
    else if (tag == "PD") p.description = value;
    else return;
    if (tag == "XX" || tag == "YY" || tag == "ZZ") p.doubleTag = true;
    // Reached only for a tag known above; lines with other tags must not turn an empty record into
    // a point.
    p.empty = false;
}

} // namespace

bool ConvertSDMSFile(const std::string& fileName, const std::string& outputName)
{
    if (!OpenInputFile(fileName)) return false;
    try {
        SdmsHeader header;
        std::string line;
        while (ReadInputLine(line)) TakeHeaderLine(line, header);
        CloseInputFile();
        // Opening again puts the reading back at the first line. No output exists yet, so there is
        // nothing to discard on failure.
        if (!OpenInputFile(fileName)) return false;

        PositionRecord point;
        auto writer = std::make_unique<TWriteRawData>();
        if (!OpenReaderOutput(*writer, fileName, outputName)) {
            CloseInputFile();
            return false;
        }
        writer->WriteHeader(header.date, header.angleUnit, header.distUnit, header.pressUnit, header.tempUnit, true,
                            true);
        writer->WriteJob(header.jobName, true, true, true);
        writer->WriteInstrument("", "", "1", "1", kNull, kNull, 0);
        int written = 0;
        UnendedLine unended;
        for (long number = 1; ReadInputLine(line); ++number) {
            TakePointLine(line, point, *writer, written);
            NoteUnendedLine(line, number, unended);
        }
        // The last record has no "AC" after it and would be lost without this call.
        WritePoint(*writer, point, written);
        CloseInputFile();
        if (written == 0) {
            // Not an SDMS file (or an empty one): no job of no points is handed on for import.
            DiscardOutputFile();
            PrompterMessageBox("The file holds no SDMS points", "Error", MB_OK | MB_ICONERROR);
            return false;
        }
        TellUnendedLine(fileName, unended);
        return KeepOutputFile(*writer);
    } catch (const EInOutError& e) {
        return AbandonConversion(e.what());
    }
}

} // namespace tessaly
