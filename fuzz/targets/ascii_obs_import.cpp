// The ASCII observation import: a file of header and record lines (points, coordinates and
// observations) read into a project.
#include "framework/plan/tFileImport.h"
#include "desktop/exchange/tAsciiObsImportFilter.h"
#include "engine/access/tSelectionSet.h"
#include "fuzz/FuzzProject.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(ascii_obs_import)
{
    const suite_fuzz::ImportProject::Run project;
    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/observations" + std::to_string(++run) + ".obs";
    struct Remove {
        std::string p;
        ~Remove() { std::remove(p.c_str()); }
    } remove{path};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    tAsciiObsImportFilter filter;
    tImportReporter reporter;
    tSelectionSet made;
    tFileImportFilterOptions options;
    tString file(path.c_str());
    const tImportResult result = filter.ImportFile(0, file, 0, options, nullptr, &reporter, &made);
    if (result != 0 && result != 1 && result != 2) __builtin_trap();
    (void)reporter.Text();
    // The database errors of the run are logged for the user; the next run starts with none.
    DatabaseErrorLog::Instance().Clear();
    return 0;
}
