#pragma once
// The import filter of NGS geodetic control datasheets.
#include "framework/plan/tFileFilter.h"

class tDataSheetFileImportFilter : public tFileImportFilter {
public:
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    tString GetFileType() override;
    tSourceType GetSourceType() override { return stDatasheet; }
    // Asks first when the project's datum is not NAD 83 (No: 1). 0 when a point was written, 1
    // when the user declined or cancelled, 2 otherwise.
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;
};
