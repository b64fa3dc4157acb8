#include "cad/featurecode/tFCReportSeams.h"

std::function<void(desktopfw::tSysLog&, const tString&, const tString&)>& tFCReportSeams::Begin()
{
    static std::function<void(desktopfw::tSysLog&, const tString&, const tString&)> entry;
    return entry;
}

std::function<bool(desktopfw::tSysLog&)>& tFCReportSeams::Accepted()
{
    static std::function<bool(desktopfw::tSysLog&)> entry;
    return entry;
}

std::function<void(desktopfw::tSysLog&)>& tFCReportSeams::End()
{
    static std::function<void(desktopfw::tSysLog&)> entry;
    return entry;
}

void tFCReportSeams::Reset()
{
    Begin() = nullptr;
    Accepted() = nullptr;
    End() = nullptr;
}

void BeginFCReport(desktopfw::tSysLog& log, const tString& libraryPath, const tString& selection)
{
    if (const auto& begin = tFCReportSeams::Begin()) begin(log, libraryPath, selection);
}

bool FCReportAccepted(desktopfw::tSysLog& log)
{
    const auto& accepted = tFCReportSeams::Accepted();
    return accepted ? accepted(log) : true;
}

void EndFCReport(desktopfw::tSysLog& log)
{
    if (const auto& end = tFCReportSeams::End()) end(log);
}
