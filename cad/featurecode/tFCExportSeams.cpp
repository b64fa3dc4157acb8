/*
 * Holds the replaceable callbacks of the export and the free functions that call the report ones.
 * Each accessor returns a reference to a function-local static, so assigning through it installs
 * the callback for the whole program, and the object exists from the first call on, whatever the
 * order of static initialization.
 */
#include "cad/featurecode/tFCExportSeams.h"

std::function<void(desktopfw::tSysLog&, const tString&, const tString&)>& tFCExportSeams::Begin()
{
    static std::function<void(desktopfw::tSysLog&, const tString&, const tString&)> entry;
    return entry;
}

std::function<bool(desktopfw::tSysLog&)>& tFCExportSeams::Accepted()
{
    static std::function<bool(desktopfw::tSysLog&)> entry;
    return entry;
}

std::function<void(desktopfw::tSysLog&)>& tFCExportSeams::End()
{
    static std::function<void(desktopfw::tSysLog&)> entry;
    return entry;
}

std::function<bool(bool, tString&, bool&)>& tFCExportSeams::ChooseLibrary()
{
    static std::function<bool(bool, tString&, bool&)> entry;
    return entry;
}

void tFCExportSeams::Reset()
{
    ChooseLibrary() = nullptr;
    Begin() = nullptr;
    Accepted() = nullptr;
    End() = nullptr;
}

void BeginFCReport(desktopfw::tSysLog& log, const tString& libraryPath, const tString& selection)
{
    // Calling an empty std::function throws, so the entry is tested first.
    if (const auto& begin = tFCExportSeams::Begin()) begin(log, libraryPath, selection);
}

bool FCReportAccepted(desktopfw::tSysLog& log)
{
    const auto& accepted = tFCExportSeams::Accepted();
    return accepted ? accepted(log) : true;
}

void EndFCReport(desktopfw::tSysLog& log)
{
    if (const auto& end = tFCExportSeams::End()) end(log);
}
