#pragma once
// The data collector file import filter whose files come straight from the connected field device:
// GetFiles downloads them through the device connection manager, then asks the plain filter's
// question about attributes without a data dictionary. Recognition, the import and the filing of
// imported files are the plain filter's.
#include "survey/dcimport/tDataCollectorFileImportFilter.h"

class tDCFromOVImportFilter : public tDataCollectorFileImportFilter {
public:
    tDCFromOVImportFilter() : tDataCollectorFileImportFilter(0) {}
    // A new filter; the caller owns it.
    static tFileImportFilter* Create();

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    // 0 when the download failed (the device connection manager has said why) or the user stopped
    // at the attribute question; the list then holds what was downloaded, if anything.
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    // The device's files are fetched, not chosen in a file dialog.
    int FetchesOwnFiles() override { return 1; }
    // Keeps only the files RecognizeFile accepts, whatever the check value; answers 1.
    int PrepareFiles(tArrayOfStrings& files, int check, std::vector<tImportReporter*>& reporters,
                     tArrayOfStrings& displayNames) override;
};
