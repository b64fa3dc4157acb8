#pragma once
// What the feature code list and the feature library export call in the feature code processing
// work: the processing report that reading a library writes its warnings and errors to, and the
// library chooser. The entries are filled by that work when the library loads; an empty entry
// does nothing, an empty acceptance answers true (no report was kept, so none can hold
// warnings), and without a chooser the feature library export is not offered. Tests script them.
#include "engine/base/tString.h"

#include <functional>

namespace desktopfw {
class tSysLog;
}

struct tFCExportSeams {
    // Opens the report on the log for the library path and the selection text and makes it the
    // global system log.
    static std::function<void(desktopfw::tSysLog& log, const tString& libraryPath, const tString& selection)>& Begin();
    // True when no warning or error was issued, or when the user chose to go on after them.
    static std::function<bool(desktopfw::tSysLog& log)>& Accepted();
    // Closes the report and clears the global log.
    static std::function<void(desktopfw::tSysLog& log)>& End();

    // The library chooser: the check box for a data dictionary enabled or not; true on OK with the
    // chosen library's path and the check box's state.
    static std::function<bool(bool dictionaryEnabled, tString& path, bool& dictionary)>& ChooseLibrary();

    static void Reset();
};

void BeginFCReport(desktopfw::tSysLog& log, const tString& libraryPath, const tString& selection);
bool FCReportAccepted(desktopfw::tSysLog& log);
void EndFCReport(desktopfw::tSysLog& log);
