// The road link program's outside text files: the ROADPTS point file, the projection definition
// file (read for the grid orientation and copied for every data collector version) and the office
// settings file's units and grid lines. The first byte picks the file the rest becomes.
#include "fuzz/FuzzTarget.h"
#include "road/shell/OlePellam.h"
#include "road/shell/ProjDefn.h"
#include "road/shell/UnitsConfig.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/SysDat.h"

#include <sstream>
#include <string>

SUITE_FUZZ_TARGET(vesqor_textfiles)
{
    if (size == 0)
        return 0;
    // Messages go nowhere; the points go to no plan model.
    VesqorSeams().ShowError = [](const std::string&) {};
    VesqorSeams().ShowInfo = [](const std::string&) {};
    if (!GetUnitSettingsLoaded())
        LoadUnitSettings();
    const suite_fuzz::RunFolder folder("textfiles");
    const std::string project = folder.Path() + "/";
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0: {
        folder.Write("ROADPTS", text);
        (void)LoadRoadPoints(project);
        break;
    }
    case 1: {
        folder.Write("projdefn", text);
        folder.Write("projdefn77", text);
        int orientation = 0, zero = 0;
        (void)ReadGridOrientation(project, orientation, zero);
        for (int version = 12; version <= 24; ++version) {
            std::ostringstream out;
            (void)CopyProjectionDefinitionFrom(project, out, version);
        }
        break;
    }
    default: {
        folder.Write("QVX_V160.INI", text);
        (void)LoadUnitsConfiguration(project);
        TOfficeGridLines grid;
        (void)ReadOfficeGridLines(project, grid);
        break;
    }
    }
    return 0;
}
