// Control datasheets: any text read as an NGS datasheet into a project; stations, positions and
// heights of whatever shape give points, warnings or nothing, never a crash.
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "fuzz/FuzzProject.h"
#include "survey/imports/datasheet/tDataSheetFileImportFilter.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(ngs_datasheet)
{
    const suite_fuzz::ImportProject::Run project;
    suite_fuzz::RunFolder folder("datasheet");
    const std::string path =
        folder.Write("sheet.dat", std::string(reinterpret_cast<const char*>(data), size));
    tDataSheetFileImportFilter importer;
    tImportReporter reporter;
    tSelectionSet made;
    tFileImportFilterOptions options;
    tString file(path.c_str());
    const tImportResult result = importer.ImportFile(0, file, 0, options, nullptr, &reporter, &made);
    if (result < 0 || result > 2) __builtin_trap();
    (void)reporter.Text();
    DatabaseErrorLog::Instance().Clear();
    return 0;
}
