// DXF drawings imported into a project by the drawing import filter: a drawing that is not
// imported leaves nothing of it in the project (no record in the import's selection set, the
// project's row counts as they were); recognition never crashes.
#include "cad/dwg/tAutoCADImportFilter.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "fuzz/FuzzProject.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Wnd.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzz_dxf_import {

// The rows of the drawing tables, counted by the database: loading every row into a record set
// would make each run slower than the last as the imports fill the project.
long AllRows()
{
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) __builtin_trap();
    long n = 0;
    for (const char* table : {"Point", "Line", "Arc", "Text"}) {
        ado::RecordsetPtr rs = c->Connection()->Execute(std::string("SELECT COUNT(*) FROM [") + table + "]");
        n += static_cast<long>(rs->GetField(0L).Value());
    }
    return n;
}

}  // namespace fuzz_dxf_import

SUITE_FUZZ_TARGET(dxf_import)
{
    const suite_fuzz::ImportProject::Run project;
    // The drawing library's initialisation file in the system folder of a program of the scratch folder.
    static const bool home = [] {
        const std::string folder = suite_fuzz::ScratchFolder() + "/dxf_program";
        std::filesystem::create_directories(folder + "/System");
        if (std::FILE* f = std::fopen((folder + "/System/Adinit.ad2").c_str(), "wb")) {
            std::fputs("[drawing library]\n", f);
            std::fclose(f);
        }
        tOSDirectory::Initialise(tString((folder + "/program").c_str()));
        return true;
    }();
    (void)home;
    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/drawing" + std::to_string(++run) + ".dxf";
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
    tAutoCADImportFilter filter;
    tSelectionSet made;
    tFileImportFilterOptions options;
    tFileImportProgress progress;
    tString file(path.c_str());
    (void)filter.RecognizeFile(file);
    const long before = fuzz_dxf_import::AllRows();
    const tImportResult result = filter.ImportFile(0, file, 0, options, &progress, nullptr, &made);
    if (result != 0 && result != 2) __builtin_trap();
    if (result == 2 && (made.GetSize() != 0 || fuzz_dxf_import::AllRows() != before)) __builtin_trap();
    DatabaseErrorLog::Instance().Clear();
    return 0;
}
