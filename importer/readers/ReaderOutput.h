#pragma once
// How a field file reader ends: its converted file put in place, or dropped with the reason shown.
#include "importer/driver/TessalyFiles.h"
#include "platform/mfc/Prompter.h"

namespace tessaly {

// Puts the converted file in place; false, after the box "Error writing output file", when it
// cannot be written whole.
inline bool KeepOutputFile()
{
    if (CloseOutputFile()) return true;
    PrompterMessageBox("Error writing output file", "Error", MB_OK | MB_ICONERROR);
    return false;
}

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
