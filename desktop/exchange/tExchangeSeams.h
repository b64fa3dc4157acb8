#pragma once
// Calls of data exchange into work that other parts of the application provide. Each entry is
// empty until its owner fills it at load; tests script them.
#include <functional>

class tFileExportFilter;

struct tExchangeSeams {
    // The survey library's data collector file export (its tDCFileExportFilter::Create): a new
    // filter on the heap, owned by the caller, whose ExportFile (0, file name, selected-only 1)
    // writes the current selection as a data collector file and answers nonzero on success.
    // Empty until the survey library's data collector export is there.
    std::function<tFileExportFilter*()> createDCFileExportFilter;

    static tExchangeSeams& Get();
    static void Reset();
};

// The data collector file export through its entry: a new filter owned by the caller, or null
// while no data collector export is installed (the caller then has no such format to offer).
tFileExportFilter* CreateDCFileExportFilter();
