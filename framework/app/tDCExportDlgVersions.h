#pragma once
// tDCExportDlgVersions: the field software versions the data collector export can write, 1 (the
// oldest) to LastSuportedOVVer (the newest). The version texts come from the data collector
// export's own list, which it installs with SetVersions; until then no version is known.
// Enumerators kFirstSDRVersion to kLastSDRVersion are the versions of the SDR instrument format,
// the framework's own list, oldest instrument software last.
#include "engine/base/tString.h"

#include <vector>

class tDCExportDlgVersions {
public:
    // texts[i] is version i + 1; numbers[i] its major * 100 + minor.
    static void SetVersions(const std::vector<tString>& texts, const std::vector<long>& numbers);
    static int LastSuportedOVVer();
    static constexpr int kFirstSDRVersion = 15;
    static constexpr int kLastSDRVersion = 25;
    // Empty for a version outside 1 to LastSuportedOVVer and the SDR versions.
    static tString VersionString(int version);
    // 0 when the text names no version (compared without regard to case).
    static int VersionEnum(const tString& text);
    // The version of a major * 100 + minor number; 0 when none.
    static int OVVersionLongToEnum(long number);
};
