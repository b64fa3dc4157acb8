#pragma once
// The feature code processing report that reading a library for a feature code list writes its
// warnings and errors to. The entries are filled by the feature code processing work when the
// library loads; an empty entry does nothing, and an empty acceptance answers true (no report
// was kept, so none can hold warnings). Tests script them.
#include "engine/base/tString.h"

#include <functional>

namespace desktopfw {
class tSysLog;
}

struct tFCReportSeams {
    // Opens the report on the log for the library path and the selection text and makes it the
    // global system log.
    static std::function<void(desktopfw::tSysLog& log, const tString& libraryPath, const tString& selection)>& Begin();
    // True when no warning or error was issued, or when the user chose to go on after them.
    static std::function<bool(desktopfw::tSysLog& log)>& Accepted();
    // Closes the report and clears the global log.
    static std::function<void(desktopfw::tSysLog& log)>& End();

    static void Reset();
};

void BeginFCReport(desktopfw::tSysLog& log, const tString& libraryPath, const tString& selection);
bool FCReportAccepted(desktopfw::tSysLog& log);
void EndFCReport(desktopfw::tSysLog& log);
