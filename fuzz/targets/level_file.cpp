// Digital level files: the bytes as a file, its kind decided, then read by the Leica and the Zeiss
// reader alike into set-ups (no review, nothing written). Every set-up keeps at most one backsight
// and one foresight.
#include "framework/plan/tFileImport.h"
#include "fuzz/FuzzTarget.h"
#include "survey/imports/level/tLeicaLevelFileReader.h"
#include "survey/imports/level/tLevelObsWriter.h"
#include "survey/imports/level/tZeissLevelFileReader.h"

#include <string>

namespace fuzz_level {

template <class Reader>
int ReadWith(const std::string& path)
{
    tImportReporter reporter;
    tLevelObsWriter writer(&reporter, nullptr);
    Reader reader(nullptr);
    reader.Read(tString(path.c_str()), &reporter, writer);
    for (const auto& setup : writer.Setups()) {
        int backsights = 0, foresights = 0;
        for (const auto& o : setup->Observations()) {
            if (o->side == lsBacksight) ++backsights;
            if (o->side == lsForesight) ++foresights;
        }
        if (backsights > 1 || foresights > 1) return 1;
    }
    return 0;
}

} // namespace fuzz_level

SUITE_FUZZ_TARGET(level_file)
{
    suite_fuzz::RunFolder folder("level");
    const std::string path = folder.Write("line.dat", std::string(reinterpret_cast<const char*>(data), size));
    const int kind = LevelFileKind(tString(path.c_str()));
    if (kind < 0 || kind > 2) return 1;
    if (fuzz_level::ReadWith<tLeicaLevelFileReader>(path)) return 1;
    return fuzz_level::ReadWith<tZeissLevelFileReader>(path);
}
