#pragma once
// The two plain code lists a field instrument takes from a feature code library: the P-code list
// (every feature code a number from 1 to 256 with its description) and the TDS code list (one
// export name a line). Both are Windows-1252 text with CR LF line ends, written beside the target
// under a temporary name and renamed over it once complete.
#include <string>

class TFeatureCodeLibrary;
#include "platform/vcl/Classes.h"

class TPCodeExport {
public:
    explicit TPCodeExport(TFeatureCodeLibrary* library) : Library(library) {}
    // The export name of feature code index, by the rule of the data dictionary export.
    std::string DictionaryName(int index) const;
    // Builds the list; false, with the message in Error, when a code is no number from 1 to 256
    // (24259) or the descriptions exceed 800 bytes (24260).
    bool BuildLines(TStringList& lines);
    // Writes the list, or shows the error box (help context 2506) and writes nothing. False after
    // an error box; raises when the file cannot be written (the target then stays as it was).
    bool Execute(const std::string& fileName);

    TFeatureCodeLibrary* Library;
    std::string Error;
};

class TTDSExport {
public:
    explicit TTDSExport(TFeatureCodeLibrary* library) : Library(library) {}
    std::string DictionaryName(int index) const;
    void BuildLines(TStringList& lines, bool includeControlCodes) const;
    // Raises when the file cannot be written (the target then stays as it was).
    void Execute(const std::string& fileName, bool includeControlCodes);

    TFeatureCodeLibrary* Library;
};

// Writes lines as Windows-1252 text with CR LF ends through a temporary file beside fileName,
// renamed over it once complete; raises Exception on failure and leaves the old file as it was.
void WriteAnsiLinesReplacing(const TStringList& lines, const std::string& fileName);
