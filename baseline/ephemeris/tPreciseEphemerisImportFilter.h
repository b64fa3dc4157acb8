#pragma once
// The import filter of precise orbits: SP3 text files are converted into the engine's EF18 form
// in the project's precise ephemeris folder, EF18 files are copied there. An SP3 file replaces
// the EF18 files whose coverage is centred within half an hour of its own, but only once its own
// conversion has succeeded, so that a broken download never leaves a day without orbits.
#include "framework/plan/tFileFilter.h"

#include <vector>

// Results of ImportFile besides kImportDone: both let the run go on with the next file.
constexpr tImportResult kPreciseImportFailed = 2;
constexpr tImportResult kPreciseImportSkipped = 4;

class tPreciseEphemerisImportFilter : public tFileImportFilter {
public:
    struct tEntry {
        tString path;
        int valid = 0;
        double centre = 0;  // seconds since the GPS epoch; 0 when not valid
    };

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    int FilterCategory() override { return 0; }
    tSourceType GetSourceType() override { return static_cast<tSourceType>(7); }
    tString GetFileType() override;
    int PrepareFiles(tArrayOfStrings& files, int flag, std::vector<tImportReporter*>& reporters,
                     tArrayOfStrings& displayNames) override;
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet* importSet) override;

    // The shared files folder's "Precise Ephemeris"; empty without a shared files folder.
    tString DefaultSourceFolder() const;
    // Makes the folders and reads the coverage of the chosen files and of the EF18 files already
    // in the precise ephemeris folder.
    void PrepareImport(const tArrayOfStrings& files);

    // The coverage of an SP3 file from its first two lines, and of an EF18 file from its header.
    static tEntry ReadSP3Entry(const tString& path);
    static tEntry ReadEF18Entry(const tString& path);

    const std::vector<tEntry>& Sources() const { return sources_; }
    const std::vector<tEntry>& Existing() const { return existing_; }

private:
    tImportResult ImportSP3(const tString& path, const tString& target, tImportReporter* reporter);
    tImportResult ImportEF18(const tString& path, const tString& target);

    std::vector<tEntry> sources_;
    std::vector<tEntry> existing_;
};
