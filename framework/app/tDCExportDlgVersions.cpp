// The list of field software versions.
#include "framework/app/tDCExportDlgVersions.h"

namespace {
std::vector<tString> g_versionTexts;
std::vector<long> g_versionNumbers;

// The SDR format's versions, from enumerator 15 on.
const char* const kSDRVersions[] = {"SDR33 V04-04.00", "SDR33 V04-03.00", "SDR33 V03-02.00", "SDR33 V02-01.00",
                                    "SDR2x V04-02.00", "SDR2x V03-05.00", "SDR2x V03-04.00", "SDR2x V02-06.00",
                                    "SDR2x V02-05.00", "SDR2x V02-04.00", "SDR2x V01-01.00"};
static_assert(sizeof(kSDRVersions) / sizeof(kSDRVersions[0]) ==
              tDCExportDlgVersions::kLastSDRVersion - tDCExportDlgVersions::kFirstSDRVersion + 1);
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
    if (version >= kFirstSDRVersion && version <= kLastSDRVersion) return tString(kSDRVersions[version - kFirstSDRVersion]);
    if (version < 1 || version > LastSuportedOVVer()) return tString();
    return g_versionTexts[static_cast<size_t>(version - 1)];
}

int tDCExportDlgVersions::VersionEnum(const tString& text)
{
    for (size_t i = 0; i < g_versionTexts.size(); ++i)
        if (g_versionTexts[i].CompareNoCase(text) == 0) return static_cast<int>(i) + 1;
    for (int v = kFirstSDRVersion; v <= kLastSDRVersion; ++v)
        if (text.CompareNoCase(kSDRVersions[v - kFirstSDRVersion]) == 0) return v;
    return 0;
}

int tDCExportDlgVersions::OVVersionLongToEnum(long number)
{
    for (size_t i = 0; i < g_versionNumbers.size(); ++i)
        if (g_versionNumbers[i] == number) return static_cast<int>(i) + 1;
    return 0;
}
