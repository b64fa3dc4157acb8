// The report generator's files: the bytes are the volume and coordinate style files, the saved
// report settings of road 1 and "rrptgen.dat" at once. Every listed style of both kinds is loaded
// (obsolete ones deleted as the prompter agrees), the settings saved over the file and the defaults
// read; nothing may crash, and the arrays are freed at the end.
#include "fuzz/FuzzTarget.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"
#include "road/reports/BAutils.h"
#include "road/reports/ReportGen.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"

#include <cstdlib>
#include <filesystem>
#include <string>

SUITE_FUZZ_TARGET(vesqor_report_styles)
{
    suite_fuzz::RunFolder folder("reportstyles");
    const char* previous = std::getenv("CORVANE_HOME");
    const std::string saved = previous ? previous : "";
    setenv("CORVANE_HOME", (folder.Path() + "/home").c_str(), 1);
    win::RegistryStore::reset();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string dir = folder.Path() + "/";
    std::filesystem::create_directories(dir + "data");
    for (const char* name : {"VOLMSTYL.DAT", "COORSTYL.DAT", "data/RRPT0001", "rrptgen.dat"})
        folder.Write(name, bytes);
    int result = 0;
    {
        CScriptedPrompter prompter;
        CPrompterScope prompterScope(prompter);
        {
            win::RegKey key;
            key.create(HKEY_LOCAL_MACHINE, VesqorProductKey);
            key.writeString("RunDir", dir);
        }
        ClearSearchFolders();
        SetSearchFolder(1, dir);
        SetProjectDirs(dir + "data/", dir + "reports/", "", "", "");
        PellamState().SkinMode = false;
        ReportGenInit();
        SetReportRoad(1);
        for (const int type : {1, 3}) {
            SetReportType(type);
            LoadStyleNames();
            const int count = ReportGenState()->NameCount[0];
            if (count > StyleNameEntries) result = 1;
            for (int i = 0; i <= count && i <= StyleNameEntries; ++i)
                (void)LoadReportStyle(i, false);
            if (ReportGenState()->StyleSlot != 0) result = 1;
        }
        SaveReportSettings(1);
        std::uint8_t record[GenDefaultsRecordSize] = {};
        LoadReportGenDefaults(record);
        ReportGenDone();
        if (!ActiveBANames().empty()) result = 1;
        PellamState().SkinMode = true;
        SetProjectDirs("", "", "", "", "");
        ClearSearchFolders();
    }
    win::RegistryStore::erase();
    if (previous) setenv("CORVANE_HOME", saved.c_str(), 1);
    else unsetenv("CORVANE_HOME");
    win::RegistryStore::reset();
    return result;
}
