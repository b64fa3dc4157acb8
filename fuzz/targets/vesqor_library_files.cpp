// The road link program's library and folder files: the point symbol file, the line pattern file,
// record 0 of a road folder's status file and a surface parameter file. The first byte picks the
// file the rest becomes.
#include "fuzz/FuzzTarget.h"
#include "road/display/RoadStatFile.h"
#include "road/display/SurfaceParams.h"
#include "road/display/SymPatt.h"

#include <string>

// The first byte modulo 4 picks the reader: 0 and 1 share the symbol and pattern case, 2 is the
// status file, 3 the surface parameters. A first byte of 6 gives 6 % 4 = 2. Results are discarded,
// as only getting through the calls matters.
SUITE_FUZZ_TARGET(vesqor_library_files)
{
    // The selector byte must exist before data[0] is read and size - 1 is used as a length.
    if (size == 0)
        return 0;
    const suite_fuzz::RunFolder folder("libraryfiles");
    const std::string dir = folder.Path() + "/";
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0:
    case 1: {
        if (!CreateSymbolAndPatternTables())
            return 0;
        folder.Write("LIB.DAT", text);
        const TLibraryFileLoad load = data[0] % 4 == 0 ? LoadSymbolFile(dir + "LIB.DAT") : LoadPatternFile(dir + "LIB.DAT");
        (void)PatternLoadMessage(load);
        // The loops run from 0 to one past the count, whatever the load returned: with 3 symbols,
        // indexes 0 to 4 are asked for.
        for (int i = 0; i <= SymbolCount() + 1; ++i) (void)GetSymbolName(i);
        for (int i = 0; i <= PatternCount() + 1; ++i) (void)GetPatternName(i);
        (void)FindSymbol("DOT");
        (void)FindPattern("DASHED");
        FreeSymbolsAndPatterns();
        break;
    }
    case 2: {
        folder.Write("ROADSTAT", text);
        folder.Write("RDEF001", "x");
        road_info_rec slot;
        slot.Folder = dir;
        // Zero means opened; the record calls and the close use the slot only then.
        if (OpenRoadStat(slot) == 0) {
            TStatusRecord record{};
            (void)ReadStatusRecord(slot.File, 1, record);
            int number = 0;
            (void)WriteStatusRecord(slot.File, number, record);
            (void)CloseRoadStat(slot);
        }
        break;
    }
    default: {
        ForgetSurfaceParams();
        // The same bytes stand under both names, so one input feeds both files.
        folder.Write("SPARM001", text);
        folder.Write("coord001", text);
        TSurfaceHeaderRec header{};
        (void)GetSurfaceHeader(dir, "001", header);
        TSurfaceParamsRec params{};
        GetSurfaceParams(params);
        std::string suffix;
        (void)FindSurfaceByName(dir, "GROUND", suffix);
        (void)SurfacePointCount(dir, "001");
        ForgetSurfaceParams();
        break;
    }
    }
    return 0;
}
