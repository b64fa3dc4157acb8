// The design profile library: the bytes are "DEPROF01.DAT" in the only search folder; every
// profile is asked for.
#include "fuzz/FuzzTarget.h"
#include "road/editor/DesignProfiles.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/NetFind.h"

#include <string>

SUITE_FUZZ_TARGET(vesqor_deprof)
{
    const suite_fuzz::RunFolder folder("deprof");
    folder.Write("DEPROF01.DAT", std::string(reinterpret_cast<const char*>(data), size));
    const TRoadDataSeams saved = RoadDataSeams();
    ClearSearchFolders();
    SetSearchFolder(1, folder.Path() + "/");
    RoadDataSeams().ShowError = [](const std::string&) {};
    RoadDataSeams().FindSymbol = [](const std::string& name) { return static_cast<int>(name.size()); };
    FreeDesignProfiles();
    TDesignProfileRecord r{};
    if (LoadDesignProfiles())
        for (int n = 1; n <= DesignProfileCount(); ++n) (void)GetDesignProfile(n, r);
    FreeDesignProfiles();
    ClearSearchFolders();
    RoadDataSeams() = saved;
    return 0;
}
