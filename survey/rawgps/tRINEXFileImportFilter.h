#pragma once
// The RINEX import: each chosen RINEX observation file is converted, with its navigation file and
// (when there is one) its meteorological file, into a raw data file in the project's "Checkin"
// folder by the conversion library ("Vexlor32.dll", entry "_DoRinexToDAT@20"), and the raw data
// files are reviewed, imported and filed by an inner raw data file filter. While they are imported
// the project's antenna group is "RINEX". The RINEX files are filed in "Data Files/RINEX Files".
//
// The companion files are looked for with the observation extension's own letter case first
// ("02O" gives "02N"), then in the other case: the file system tells the cases apart.
#include "framework/plan/tFileFilter.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <memory>
#include <vector>

class tDATFileImportFilter;
class tImportReporter;

// One chosen file of a RINEX import.
struct _RinexFileImport {
    tString file;
    tString navigationFile;
    tString meteoFile;
    tString rawDataFile;
    int isObservation = 0;
    int hasNavigation = 0;
    int hasMeteo = 0;
    int converted = 0;
    tImportReporter* reporter = nullptr;
};

class tRINEXFileImportFilter : public tFileImportFilter {
public:
    tRINEXFileImportFilter();
    ~tRINEXFileImportFilter() override;
    tRINEXFileImportFilter(const tRINEXFileImportFilter&) = delete;
    tRINEXFileImportFilter& operator=(const tRINEXFileImportFilter&) = delete;
    // A new filter (null when memory runs out); the framework's filter list owns it.
    static tFileImportFilter* Create();

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    // 1 go on with the import, 0 give it up (also when nothing could be converted).
    int PrepareFiles(tArrayOfStrings& files, int flag, std::vector<tImportReporter*>& reporters,
                     tArrayOfStrings& displayNames) override;
    // The inner filter's result for a converted observation file; 2 for an observation file that
    // was not converted; 0 for a navigation or meteorological file (they travel with theirs).
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;
    void MoveCopyImportedFile(tString& file, tImportReporter* reporter) override;
    tSourceType GetSourceType() override { return stRINEX; }
    tString GetFileType() override;
    // The inner filter's source reference is opened in ImportFile.
    void OpenSourceInfo(tString, tImportReporter*) override {}

    static bool IsObservationFile(const tString& path);
    static bool IsNavigationFile(const tString& path);
    static tString FindNavigationFile(const tString& observation);
    static tString FindMeteoFile(const tString& observation);
    static tString CheckinRawDataName(const tString& observation);
    static tString StoredRawDataName(const tString& observation);
    static tString RawDataFolder();
    static tString RinexFolder();

    // The conversion library's callbacks (context: the filter).
    static void OnConvertProgress(std::int32_t* cancel, std::uint16_t percent, std::int32_t unused, void* context);
    static void OnConvertMessage(std::uint8_t severity, const char* text, void* context);

    const tArrayOfStrings& ObservationFiles() const { return observationFiles_; }
    const tArrayOfStrings& RawDataFiles() const { return rawDataFiles_; }
    tDATFileImportFilter& RawDataFilter() { return *rawDataFilter_; }

    // The names the conversion library is loaded by; tests name missing ones.
    struct tLibraryNames {
        const char* library = "Vexlor32.dll";
        const char* entry = "_DoRinexToDAT@20";
    };
    static tLibraryNames& LibraryNames();

private:
    void RestoreAntennaGroup();
    void DeleteRawDataFiles();
    int ObservationIndex(const tString& file) const;

    std::unique_ptr<tDATFileImportFilter> rawDataFilter_;
    tImportReporter* currentReporter_ = nullptr;
    tArrayOfStrings observationFiles_;
    tArrayOfStrings navigationFiles_;
    tArrayOfStrings rawDataFiles_;
    tString savedAntennaGroup_;
    // The observation files chosen in the last PrepareFiles that were not converted.
    tArrayOfStrings notConverted_;
};
