// The design configuration file: the bytes are "DESIGN.CFG"; every key is asked for in turn,
// then the file is read token by token to its end.
#include "fuzz/FuzzTarget.h"
#include "road/roaddata/DesignConfig.h"
#include "road/shell/units/NetFind.h"

#include <string>

SUITE_FUZZ_TARGET(vesqor_designcfg)
{
    const suite_fuzz::RunFolder folder("designcfg");
    folder.Write("DESIGN.CFG", std::string(reinterpret_cast<const char*>(data), size));
    ClearSearchFolders();
    SetSearchFolder(1, folder.Path() + "/");
    if (OpenDesignConfig()) {
        std::int16_t n = 0;
        char c = 0;
        std::string s;
        (void)DesignConfigInt16("MaxEQs", n);
        (void)DesignConfigInt16("MaxParaLines", n);
        (void)DesignConfigChar("OldDesignLineType", c);
        (void)DesignConfigChar("DBXSAtPinChainage", c);
        (void)DesignConfigInt16("MaxMeasuresFactor", n);
        (void)DesignConfigString("allow_topmost", s);
        CloseDesignConfig();
    }
    FParseHandle h;
    if (OpenParseFile(h, folder.Path() + "/DESIGN.CFG") == ParseOk) {
        // Each round reads at least one character or ends at the end of the file.
        for (std::size_t round = 0; round <= size + 1; ++round) {
            std::string text;
            std::int32_t v = 0;
            char c = 0;
            if (ParseReadString(h, text, 1000) == ParseEndOfFile) break;
            (void)ParseReadInteger(h, v);
            (void)ParseReadChar(h, c);
            if (ParseNextIdentifier(h, text) == ParseEndOfFile) break;
        }
        CloseParseFile(h);
    }
    ClearSearchFolders();
    return 0;
}
