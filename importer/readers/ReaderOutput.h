#pragma once
// How a field file reader ends: its converted file put in place, or dropped with the reason shown.
#include "importer/driver/TessalyFiles.h"
#include "platform/mfc/Prompter.h"

#include <string>

namespace tessaly {

class TWriteRawData;

// The check-in folder output files are proposed in: the office project folder, with "Checkin"
// joined when it is the most recent project; empty when the office suite has no path settings.
std::string CheckinFolder();

// Creates the reader's output file: outputName when it is given; otherwise the writer's output
// file choice (the driver's output file name, else the save dialog over the source file's name in
// the check-in folder). False when the choice was cancelled (no box) or the file could not be
// created (after its box).
bool OpenReaderOutput(TWriteRawData& writer, const std::string& fileName, const std::string& outputName);

// Puts the converted file in place; false, after the box "Error writing output file", when it
// cannot be written whole.
inline bool KeepOutputFile()
{
    if (CloseOutputFile()) return true;
    PrompterMessageBox("Error writing output file", "Error", MB_OK | MB_ICONERROR);
    return false;
}

// The same for a reader whose writer left out observations made before any station set-up: the
// user is told how many, once for the file.
bool KeepOutputFile(const TWriteRawData& writer);

// Drops the output and closes the input of a conversion that failed, showing the reason when
// there is one; always false.
inline bool AbandonConversion(const char* reason)
{
    DiscardOutputFile();
    CloseInputFile();
    if (reason) PrompterMessageBox(reason, "Error", MB_OK | MB_ICONERROR);
    return false;
}

} // namespace tessaly
