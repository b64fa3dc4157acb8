/*
 * Turns the lines of a level file into set-ups and runs, then has them reviewed and written.
 * Import calls Read, Read opens the file and runs Loop, and Loop asks the derived reader to skip
 * or parse each line before passing the record to the observation writer. The derived reader and
 * Loop share currentLine, lineNumber, method and lineState, so a parser steers the loop through
 * these fields as well as through the record's kind. Nothing reaches the database until the review
 * has answered 1.
 */
#include "survey/imports/level/tLevelFileReader.h"

#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "platform/win/WaitCursor.h"
#include "survey/imports/level/tLevelObsWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace level_reader {

constexpr unsigned kCannotOpen = 61251;         // %1 the file
constexpr unsigned kNoCarriedElevation = 55124;  // %1 the line, %2 empty
constexpr unsigned kSecondSight = 55121;        // %1 the line, %2 the point

// One piece of a line: at most 255 characters; CR LF read as LF.
bool ReadPiece(std::FILE* f, std::string& line)
{
    // A line longer than 255 characters comes back in several pieces, and ReadLine counts each
    // piece as a line.
    char buffer[256];
    if (!f || !std::fgets(buffer, sizeof buffer, f)) return false;
    line.assign(buffer);
    if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n') line.erase(line.size() - 2, 1);
    return true;
}

// A line shorter than the prefix compares unequal, so no length check is needed.
bool BeginsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

tString Inserted(unsigned text, const std::string& one, const std::string& two)
{
    return tString(LoadStr(text)).Replace("%1", one.c_str()).Replace("%2", two.c_str());
}

} // namespace level_reader

tLevelImportSeams& tLevelImportSeams::Get()
{
    static tLevelImportSeams seams;
    return seams;
}

int LevelFileKind(const tString& path)
{
    using level_reader::BeginsWith;
    std::FILE* f = tOSFile::Open(path.GetString(), "rt");
    if (!f) return 0;
    std::string line;
    int kind = 0;
    if (level_reader::ReadPiece(f, line)) {
        if (BeginsWith(line, "For M5|Adr")) {
            kind = 2;
        } else {
            bool more = true;
            // Passes over empty lines and lines starting with '*' or '0' until a line can decide
            // the kind. With "*abc", "0", "4101", the third line gives kind 1. If the file ends
            // first, more is false and the kind stays 0.
            while (more && (line.empty() || line[0] == '*' || line[0] == '0' || line[0] == '\n'))
                more = level_reader::ReadPiece(f, line);
            if (more && BeginsWith(line, "41")) kind = 1;
        }
    }
    std::fclose(f);
    return kind;
}

tLevelFileReader::tLevelFileReader(tSelectionSet* set) : selectionSet(set) {}

tLevelFileReader::~tLevelFileReader()
{
    if (file) std::fclose(file);
}

bool tLevelFileReader::ReadLine()
{
    // The offset is taken before reading, so that the report can point to the start of the unended
    // line.
    const long start = file ? std::ftell(file) : -1;
    if (!level_reader::ReadPiece(file, currentLine)) return false;
    ++lineNumber;
    if (!currentLine.empty() && currentLine.back() != '\n' && reporter) {
        // A piece without a line end may be just the first 255 characters of a long line. Reading
        // one character ahead tells the two apart, and ungetc puts it back so the next piece is
        // whole.
        const int next = std::fgetc(file);
        if (next != EOF) {
            std::ungetc(next, file);
        } else if (std::any_of(currentLine.begin(), currentLine.end(),
                               [](char c) { return static_cast<unsigned char>(c) > ' '; })) {
            // The file's last line has no line end: it is read as it stands, but the file may have
            // been cut inside it, its last word short of digits.
            reporter->UnendedLastLine(fileName.str(), lineNumber, start, currentLine);
        }
    }
    return true;
}

void tLevelFileReader::Report(unsigned text, const std::string& what)
{
    if (reporter) reporter->Error(level_reader::Inserted(text, what, std::to_string(lineNumber)).str(), -1, -1);
}

bool tLevelFileReader::Read(const tString& name, tImportReporter* r, tLevelObsWriter& writer)
{
    reporter = r;
    fileName = name;
    lineNumber = 0;
    file = tOSFile::Open(name.GetString(), "rt");
    if (!file) {
        if (reporter) reporter->Error(level_reader::Inserted(level_reader::kCannotOpen, name.str(), "").str(), -1, -1);
        return false;
    }
    const bool ok = Loop(writer);
    // Clearing the pointer after closing keeps the destructor from closing the file a second time.
    std::fclose(file);
    file = nullptr;
    return ok;
}

int tLevelFileReader::Import(const tString& name, tImportReporter* r)
{
    tLevelObsWriter writer(r, selectionSet);
    int result = 2;
    if (Read(name, r, writer)) {
        tLevelImportSeams& seams = tLevelImportSeams::Get();
        // Without a review installed the answer is 2, which ends below as result 1, cancelled. A
        // file that failed in Read keeps result 2 and is never shown.
        const int answer = seams.review ? seams.review(tOSFile::GetFile(name), writer) : 2;
        if (answer == 1) {
            const win::WaitCursorScope wait;
            result = writer.WriteAll();
        } else {
            result = 1;
        }
    }
    carried_.Clear();
    return result;
}

// lineState drives the run logic: 0 opens a new run at the next meaningful record, 2 resumes a
// line from a carried elevation, and both become 1. States 3 and 4 let the current record finish
// in the present run and then turn into 0 and 2. Example: backsight A, foresight T, backsight T,
// foresight B gives one run of two set-ups, because the second backsight stands on the last
// foresight.
bool tLevelFileReader::Loop(tLevelObsWriter& writer)
{
    std::string backsightPoint, lastForesight, knownPoint;
    double knownElevation = level_import::kNull;
    carried_.Clear();
    // The writer refuses a second backsight or foresight in one set-up; the user gets a warning
    // and reading goes on.
    auto store = [&](const tLevelFileRecord& record) {
        if (!writer.AddObservation(record) && reporter)
            reporter->Warning(level_reader::Inserted(level_reader::kSecondSight, std::to_string(lineNumber),
                                                     record.name.str()).str(),
                              lineNumber, -1);
    };
    while (ReadLine()) {
        if (IsSkippedLine()) continue;
        tLevelFileRecord record;
        if (!ParseLine(record)) return false;
        const std::string name = record.name.str();
        if (record.kind != 0) {
            if (lineState == 0) {
                lineState = 1;
                writer.StartRun(level_import::kNull);
                // Forgetting both names makes the first backsight of the new line start a run,
                // even if it stands on the point where the previous line ended.
                backsightPoint.clear();
                lastForesight.clear();
            } else if (lineState == 2) {
                lineState = 1;
                // The lookup is by exact name, letter case included. Without a usable entry the
                // run goes on with no start elevation and method 1, and the error does not stop
                // the import.
                const tCarriedElevations::Entry* entry = carried_.Find(name);
                if (entry && !level_import::IsNull(entry->elevation)) {
                    knownElevation = entry->elevation;
                    knownPoint = name;
                    method = entry->method;
                } else {
                    knownElevation = level_import::kNull;
                    knownPoint.clear();
                    method = 1;
                    if (reporter)
                        reporter->Error(level_reader::Inserted(level_reader::kNoCarriedElevation,
                                                               std::to_string(lineNumber - 1), "").str(),
                                        -1, -1);
                }
            }
            switch (record.kind) {
            case 1:
                // A repeated backsight to the same point stays in its set-up, where store then
                // warns about it.
                if (name != backsightPoint) {
                    if (name == lastForesight) {
                        writer.NewSetup();
                    } else {
                        // A known elevation is valid for its own point alone; a run starting
                        // elsewhere begins with the null value.
                        if (name != knownPoint) knownElevation = level_import::kNull;
                        // After lineState 0 this is the second StartRun in a row. The set-up is
                        // still empty and is reused, and the elevation given here replaces the
                        // earlier null.
                        writer.StartRun(knownElevation);
                    }
                    lastForesight.clear();
                    backsightPoint = name;
                }
                store(record);
                break;
            case 2:
                lastForesight = name;
                store(record);
                break;
            case 9:
                // The continue statements go on to the next line and bypass the lineState step
                // below, so a pending 3 or 4 waits for a record that gets there.
                knownElevation = record.fileElevation;
                knownPoint = name;
                continue;
            case 10: carried_.Insert(name, record.fileElevation, method); continue;
            case 11: writer.DropLastObservation(); continue;
            case 5:
            case 6:
            case 8: store(record); break;
            default: continue;  // 3, 4, 7, 12 and anything else
            }
        }
        if (lineState == 3) lineState = 0;
        else if (lineState == 4) lineState = 2;
    }
    return true;
}
