#pragma once
// The importer's one input and one output text file. Output lines go, in Windows-1252 and ended by
// CR LF, to a temporary file beside the output name; only CloseOutputFile puts that file in place
// (a rename over the name), so a conversion that fails part way never leaves half a data collector
// file behind nor touches an existing one. Input lines are read in Windows-1252, ended by CR LF or
// LF, and handed on as UTF-8.
#include "engine/base/UnendedLine.h"

#include <stdexcept>
#include <string>

namespace tessaly {

// A read or write of one of the module's text files failed.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Creates the temporary file for Name; false, after the message box "Error creating output file",
// when it cannot be made. An output file still open is discarded first.
bool CreateOutputFile(const std::string& name);
// Writes S and CR LF; raises EInOutError when the write fails or no output file is open.
void WriteOutputLine(const std::string& s);
// Flushes and closes the output file and renames it over its name; false (and the temporary file
// removed) when any step fails. Nothing open: false.
bool CloseOutputFile();
// Closes the output file and deletes it; the name it was meant for is left as it was.
void DiscardOutputFile();
// The output file's final name.
std::string OutputFileName();

// Opens Name as the input file; false, after the message box "Error opening input file", when it
// cannot be opened.
bool OpenInputFile(const std::string& name);
// The next line without its line end and true; at the end of the file an empty S and false. A read
// error raises EInOutError.
bool ReadInputLine(std::string& s);
// Whether the line ReadInputLine gave last ended with a line end (false: the file ends inside it),
// and the byte of the file it began at.
bool InputLineEnded();
long InputLineStart();
// The file's last line when it has no line end yet holds more than blanks and control characters:
// the file may have been cut inside it (a download broken off), or a hand-edited file may only
// lack its final line end. Such a line is read as it stands, and the user is told that its record
// may be cut. Number 0: no such line.
struct UnendedLine {
    long number = 0;  // its line of the file (1 the first)
    long start = 0;   // the byte it begins at
    std::string text;
};
// Notes into `noted` the line ReadInputLine gave last, line `number` of the file, when it is such a
// line; nothing else changes it.
void NoteUnendedLine(const std::string& line, long number, UnendedLine& noted);
// The warning (a message box) naming a noted line; nothing when none was noted.
void TellUnendedLine(const std::string& fileName, const UnendedLine& noted);
void CloseInputFile();

// Closes both files (the output one discarded): the module's state as at load.
void ResetFiles();

// A reader whose settings or set-up form the user left without OK says so here, so that the
// conversion is reported as cancelled and not as failed. Cleared at the start of each conversion.
void NoteConversionCancelled();
bool ConversionCancelled();
void ClearConversionCancelled();

} // namespace tessaly
