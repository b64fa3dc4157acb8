// Map interface files of mapping packages: header, tables, coordinate system block and body
// records read into a project; every dialog the coordinate system may ask for is cancelled.
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "fuzz/FuzzProject.h"
#include "platform/mfc/Wnd.h"
#include "survey/imports/mapfile/tSDRMapDatFileImportFilter.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(map_interface_file)
{
    const suite_fuzz::ImportProject::Run project;
    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/map" + std::to_string(++run) + ".dat";
    struct Remove {
        std::string p;
        ~Remove() { std::remove(p.c_str()); }
    } remove{path};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope(frontEnd);
    tSDRMapDatFileImportFilter filter;
    tImportReporter reporter;
    tSelectionSet made;
    tFileImportFilterOptions options;
    tFileImportProgress progress;
    tString file(path.c_str());
    const int recognised = filter.RecognizeFile(file);
    const tImportResult result = filter.ImportFile(0, file, 0, options, &progress, &reporter, &made);
    if (result != 0 && result != 1 && result != 2) __builtin_trap();
    if (!recognised && result != 2) __builtin_trap();
    (void)reporter.Text();
    DatabaseErrorLog::Instance().Clear();
    return 0;
}
