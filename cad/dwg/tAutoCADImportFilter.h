#pragma once
// tAutoCADImportFilter: the drawing entry of the import dialog. Each file is read by its own
// tAD2Importer in one transaction: a drawing that cannot be read leaves the project as it was.
// When the drawing library cannot read a file, an outside downgrade library (AcadDowngrade.dll,
// looked for in the program's folder, then where the dynamic loader looks) may write a copy the
// library can read; the copy is read instead and deleted afterwards. None ships with the suite.
#include "framework/plan/tFileFilter.h"

#include <memory>

class tAutoCADImportFilter : public tFileImportFilter {
public:
    tAutoCADImportFilter() = default;
    ~tAutoCADImportFilter() override = default;
    static std::unique_ptr<tAutoCADImportFilter> Create();

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    int OffersCoordinateChoice(unsigned) override { return 1; }
    int OffersOptions() override { return 1; }
    int FilterCategory() override { return 1; }
    // 1 for a binary DXF file (its sentinel) and for a text file whose first line is a group
    // code (a whole number 0 to 1100 ended by a carriage return or a line feed within 512 bytes).
    int RecognizeFile(tString file) override;
    // 0 when the drawing was imported; 1 when the user cancelled (nothing imported, nothing
    // shown); 2 when it could not be read (told in a message box, nothing imported).
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet* importSet) override;
    tSourceType GetSourceType() override { return static_cast<tSourceType>(100); }
    tString GetFileType() override;

    static constexpr tImportResult kImportFailed = 2;
};

// Fills the drawing import row of the CAD subsystem's import filters (when it is empty).
void InstallDrawingImport();
