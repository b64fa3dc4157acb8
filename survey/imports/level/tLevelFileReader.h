#pragma once
// The reader base of digital level files: the line loop that turns a reader's records into runs
// and set-ups of the level observation writer, shows the review and, when the user confirms it,
// writes the runs. Leica (16-character words) and Zeiss (M5 line layout) readers derive from it.
#include "engine/base/tString.h"
#include "survey/imports/level/tLevelObs.h"

#include <cstdio>
#include <functional>
#include <string>

class tImportReporter;
class tSelectionSet;
class tLevelObsWriter;

// The review between reading and writing: answers IDOK (1) to write the runs. Filled by the level
// import dialog; empty, the review answers Cancel (nothing unreviewed is written).
struct tLevelImportSeams {
    std::function<int(const tString& fileName, tLevelObsWriter& writer)> review;
    static tLevelImportSeams& Get();
};

// The kind of a level file: 1 Leica, 2 Zeiss, 0 neither (or not readable).
int LevelFileKind(const tString& file);

class tLevelFileReader {
public:
    explicit tLevelFileReader(tSelectionSet* selectionSet);
    virtual ~tLevelFileReader();
    tLevelFileReader(const tLevelFileReader&) = delete;
    tLevelFileReader& operator=(const tLevelFileReader&) = delete;

    virtual bool IsSkippedLine() = 0;
    virtual bool ParseLine(tLevelFileRecord& record) = 0;

    // 0 imported, 1 cancelled, 2 failed.
    int Import(const tString& fileName, tImportReporter* reporter);
    // Reads the file into `writer` without the review: true when every line was accepted.
    bool Read(const tString& fileName, tImportReporter* reporter, tLevelObsWriter& writer);
    // False at the end of the file; otherwise the next line, at most 255 characters, CR LF as LF.
    bool ReadLine();

    int lineNumber = 0;
    int method = 0;
    int lineState = 0;
    tString fileName;
    std::string currentLine;
    tImportReporter* reporter = nullptr;
    tSelectionSet* selectionSet;
    std::FILE* file = nullptr;

protected:
    // A message of the reader: the text with the offending text (%1) and the line number (%2).
    void Report(unsigned text, const std::string& what);

private:
    bool Loop(tLevelObsWriter& writer);
    tCarriedElevations carried_;
};
