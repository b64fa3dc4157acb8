// The list of field software versions.
#include "components/desktopfw/app/tDCExportDlgVersions.h"

namespace {
std::vector<tString> g_versionTexts;
std::vector<long> g_versionNumbers;
}

void tDCExportDlgVersions::SetVersions(const std::vector<tString>& texts, const std::vector<long>& numbers)
{
    g_versionTexts = texts;
    g_versionNumbers = numbers;
    g_versionNumbers.resize(texts.size(), 0);
}

int tDCExportDlgVersions::LastSuportedOVVer() { return static_cast<int>(g_versionTexts.size()); }

tString tDCExportDlgVersions::VersionString(int version)
{
    if (version < 1 || version > LastSuportedOVVer()) return tString();
    return g_versionTexts[static_cast<size_t>(version - 1)];
}

int tDCExportDlgVersions::VersionEnum(const tString& text)
{
    for (size_t i = 0; i < g_versionTexts.size(); ++i)
        if (g_versionTexts[i].CompareNoCase(text) == 0) return static_cast<int>(i) + 1;
    return 0;
}

int tDCExportDlgVersions::OVVersionLongToEnum(long number)
{
    for (size_t i = 0; i < g_versionNumbers.size(); ++i)
        if (g_versionNumbers[i] == number) return static_cast<int>(i) + 1;
    return 0;
}
