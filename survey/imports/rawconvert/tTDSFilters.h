#pragma once
// Raw files of TDS data collectors, through the raw total-station file converter: the import
// converts a raw file into a DC file in the project's raw data folder and imports that with the
// DC file import filter; the export writes the points as a temporary DC file and converts it into
// the raw file the user named.
#include "survey/dcimport/tDataCollectorFileImportFilter.h"
#include "survey/dcimport/tDownloadImportFilter.h"

class tTDSFileImportFilter : public tRawConverterImportFilter {
public:
    // variant 0 to 3: the converter's raw file kinds 1, 2, 0 (12 with a ".rw5" file beside it)
    // and 11; any other value counts as 0.
    explicit tTDSFileImportFilter(int variant = 0) : variant_(variant) {}

    // Chooses the raw format of the next import (the device download sets it per file).
    void SetRawFormat(int variant) override { variant_ = variant; }
    int Variant() const { return variant_; }

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    tSourceType GetSourceType() override { return static_cast<tSourceType>(8); }
    tString GetFileType() override;
    // 0 imported, 1 cancelled, 2 failed (no project, no converter, the conversion refused, or the
    // DC import's own failure).
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;

    // The converter's kind of the raw file for the variant; `file` decides between 0 and 12.
    static int SourceKind(int variant, const tString& file);
    // The converter's distance unit for a display coordinate unit: 1 for 1, 2 for 7, else 0.
    static int DistanceUnit(int coordinateUnit);

private:
    tDataCollectorFileImportFilter dcImport_;
    int variant_;
};

class tTDSExportFilter : public tFileExportFilter {
public:
    // variant 1: the converter's raw kind 0; any other: kind 1.
    explicit tTDSExportFilter(int variant = 0) : variant_(variant == 1 ? 1 : 0) {}

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    int HasOptionsDlg(unsigned) override { return 0; }
    void DoOptionsDlg(unsigned, int) override {}
    // Nonzero when the raw file was written; the temporary DC file is removed in every case.
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;

private:
    int variant_;
};
