#pragma once
// The import filter of data collector files. Each job is recognised by its header line, read a
// first time for its coordinate system (and the rest of the calibration pass), reconciled with the
// project's system, then written by the record-to-database reader as one all-or-nothing import
// whose rows are collected in the import selection set, named after the job. The raw GPS data
// files the job names are imported after it, and the imported files can be filed in the project's
// raw data folder together with their companion and raw files.
//
// A job whose writing pass fails or is cancelled leaves nothing: no row, no entry in dcFiles, no
// raw data import and no source reference of its own.
#include "framework/plan/tFileFilter.h"
#include "engine/base/tString.h"
#include "survey/dcimport/tDCImportWriter.h"
#include "survey/dcimport/tDCRawDataImport.h"

#include <cstdint>
#include <string>
#include <vector>

class tLLH;
class tMapSDRFileReader;
class tNEE;
class tPointConverter;
class tTolvarGeoParameters;
class tTolvarSiteAdjustmentParameters;
class tTolvarWorldTransformer;
struct tSDRRecordCodeC8;

class tDataCollectorFileImportFilter : public tFileImportFilter {
public:
    using tDCFileStruct = ::tDCFileStruct;

    // variant nonzero: the first entry of the survey library's filter list (texts 50323 to
    // 50325); 0: the second (598, 603, 604).
    explicit tDataCollectorFileImportFilter(int variant = 0) : variant(variant) {}
    ~tDataCollectorFileImportFilter() override;

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    // 1 goes on; 0 when the user stopped at the question about attributes without a data
    // dictionary.
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    tString CommonDialogFileFilter(unsigned i) override;
    int FilterCategory() override { return 0; }
    // Whether the file's first line (after a leading line that starts with NUL or 0x02) is a data
    // collector header: at least 45 characters before its line end, "00" and two letters or
    // digits.
    int RecognizeFile(tString file) override;
    // 0 imported; 1 refused or cancelled; 2 failed. An exception of the engine or of a component
    // while the job is read or written ends the job as failed, with its reason in the report and
    // nothing of the job left in the project; none leaves this function.
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;
    void MoveCopyImportedFiles(tArrayOfStrings& files, tImportReporter* reporter) override;
    void MoveCopyImportedFile(tString& file, tImportReporter* reporter) override;
    int ImportFlagA() override { return 1; }
    int ImportFlagB() override { return 1; }
    // With check nonzero keeps only the files RecognizeFile accepts; answers 1.
    int PrepareFiles(tArrayOfStrings& files, int check, std::vector<tImportReporter*>& reporters,
                     tArrayOfStrings& displayNames) override;
    tSourceType GetSourceType() override { return stDCFile; }
    tString GetFileType() override;

    // The record-to-database reader of an import; the caller owns it.
    virtual tMapSDRFileReader* CreateReader(tFileImportProgress* progress, tImportReporter* reporter);

    // Asks whether to go on when files hold attribute records while the project has no data
    // dictionary (naming at most 11 of them); 0 when the user cancelled.
    int ConfirmAttributesWithoutDictionary(tArrayOfStrings& files);
    // Imports the raw data files of the last entry of dcFiles: 3 when it names none, 1 when the
    // raw data import was cancelled, else 0.
    int ImportReferencedRawFiles(unsigned i, tString& file, tFileImportFilterOptions& options,
                                 tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet* importSet);

    // Every job this filter object imported, in import order.
    CValueDynamicArray<tDCFileStruct> dcFiles;
    std::int32_t ovAtLeast700 = 0;
    std::int32_t variant = 0;

protected:
    // The step between the passes (ApplyFileCoordinateSystem); 0 goes on, 1 refused, 2 failed.
    virtual int ApplyCoordinateSystem(tTolvarGeoParameters& geoParameters, tSDRRecordCodeC8& systemRecord,
                                      tTolvarSiteAdjustmentParameters& siteAdjustment, tLLH& firstGeographicPoint,
                                      tNEE& firstGridPoint, tString* firstPointName, tPointConverter** pointConverter,
                                      tTolvarWorldTransformer** fileTransformer, tImportReporter* reporter,
                                      tString jobName, tString producer, tString choiceLabel);

private:
    // The import of one job; may raise.
    tImportResult ImportJob(unsigned i, tString& file, tFileImportFilterOptions& options, tFileImportProgress* progress,
                            tImportReporter* reporter, tSelectionSet* importSet);
    // Filing of imported files: 1 when the path is a job with raw data files (filed here with
    // them), 0 when it goes the plain way.
    int MoveCopyDCWithRawFiles(tString& path, const std::string& rawFolder, const std::string& checkinFolder,
                               tImportReporter* reporter);
    void MoveCopyCompanionFiles(const tString& path, const std::string& rawFolder, const std::string& checkinFolder,
                                tImportReporter* reporter);
    void MoveCopyCompanionFile(const tString& path, const std::string& rawFolder, const tString& extension,
                               const std::string& checkinFolder, tImportReporter* reporter);
    void FileOne(tString& path, const std::string& rawFolder, const std::string& checkinFolder,
                 tImportReporter* reporter);
    // Removes the source reference the framework opened for a job that left nothing.
    void DropSourceReference(const tString& file, long id);
};
