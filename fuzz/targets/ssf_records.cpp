// Baseline result files: any bytes read as an SSF or SSK file into a project; framing, block
// records and their counts of whatever shape give rows or one failure line, never a crash or a
// write past a table.
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "fuzz/FuzzProject.h"
#include "survey/imports/ssf/tSSXFileImportFilter.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(ssf_records)
{
    const suite_fuzz::ImportProject::Run project;
    suite_fuzz::RunFolder folder("ssf");
    // The length picks the extension, so both source pairs of the vectors are walked.
    const bool kinematic = (size & 1) != 0;
    const std::string path = folder.Write(kinematic ? "result.ssk" : "result.ssf",
                                          std::string(reinterpret_cast<const char*>(data), size));
    tSSXFileImportFilter importer;
    tImportReporter reporter;
    tSelectionSet made;
    tFileImportFilterOptions options;
    tString file(path.c_str());
    const tImportResult result = importer.ImportFile(0, file, 0, options, nullptr, &reporter, &made);
    if (result != 0 && result != 2) __builtin_trap();
    if (result == 2 && reporter.Count(tImportReporter::ErrorLine) != 1) __builtin_trap();
    (void)reporter.Text();
    DatabaseErrorLog::Instance().Clear();
    return 0;
}
