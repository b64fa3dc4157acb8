// The centre-line exchange file: the bytes are read as a file's text; what reads is written and
// read again, which must read as well.
#include "fuzz/FuzzTarget.h"
#include "road/editor/CentreLineFile.h"

#include <cstdlib>
#include <string>
#include <vector>

SUITE_FUZZ_TARGET(vesqor_cline)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TClineFile file;
    TClineReadReport report;
    if (!ReadCentreLineText(text, file, report)) return 0;
    (void)SplitLongArcs(file.elements);
    std::vector<std::vector<TClineVIP>> vips;
    std::vector<int> texts;
    for (const TClineVertBlock& block : file.vertical) vips.push_back(ClineBlockVIPs(block, texts));
    TClineFile again;
    if (!ReadCentreLineText(WriteCentreLineText(file, vips), again, report)) std::abort();
    return 0;
}
