#pragma once
// The raw data import filters: receiver raw data files (".dat" with the companions beside them)
// picked by the user, named by a data collector job, converted from RINEX or downloaded from a
// receiver, read into raw data groups, reviewed, written into the open project and filed in the
// project's raw data folder.
#include "survey/dcimport/tDCRawDataImport.h"

#include <memory>
#include <vector>

class Cdgroupobj;

// One prepared file: its path as handed over, the name the user chose it under, and the group
// read from it (owned by the filter; null when the file could not be read).
struct tGroupStruct {
    tString fileName;
    tString displayName;
    Cdgroupobj* group = nullptr;
    // Whether its segments' start and stop times are GPS seconds already (the reader converts
    // them when it reads the file); otherwise they are the raw data's seconds since 1970.
    bool gpsSeconds = false;
};

class tDATFileImportFilter : public tRawDataImportFilter {
public:
    // pointMatchMode 1: the data collector import drives the filter (stations are found by name
    // among the points of the import); reserved is kept and has no effect.
    tDATFileImportFilter(int pointMatchMode, int reserved);
    ~tDATFileImportFilter() override;
    tDATFileImportFilter(const tDATFileImportFilter&) = delete;
    tDATFileImportFilter& operator=(const tDATFileImportFilter&) = delete;

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    int FilterCategory() override { return 0; }
    int RecognizeFile(tString) override { return 1; }
    // 0 imported, 1 cancelled, 2 failed, 3 nothing marked for import.
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet* importSet) override;
    void MoveCopyImportedFiles(tArrayOfStrings& files, tImportReporter* reporter) override;
    void MoveCopyImportedFile(tString& file, tImportReporter* reporter) override;
    int PrepareFiles(tArrayOfStrings& files, int flag, std::vector<tImportReporter*>& reporters,
                     tArrayOfStrings& displayNames) override;
    tSourceType GetSourceType() override { return stDATFile; }
    tString GetFileType() override;

    int ReadFiles(tArrayOfStrings& paths, std::vector<tImportReporter*>& reporters, tArrayOfStrings& names) override;
    // The antenna set-ups the data collector import stored for the entry's raw files applied to
    // the prepared groups (file i takes the first point observation id of raw file i).
    void LinkPointObservations(tDCFileStruct& entry) override;
    void ApplyStoredAntennaSetups(const CValueDynamicArray<tRawFileStruct>& rawFiles);
    int ReviewFiles() override;

    // 0 accepted (or not reviewed yet), 1 cancelled, 2 nothing readable.
    int ReviewState() const { return reviewState; }
    const std::vector<tGroupStruct>* Groups() const { return groups.get(); }
    const tArrayOfStrings& NotImported() const { return notImported; }

protected:
    std::unique_ptr<std::vector<tGroupStruct>> groups;
    int reviewState = 0;
    int pointMatchMode;
    int reserved;
    tArrayOfStrings notImported;

private:
    void FreeGroups();
    bool IsNotImported(const tString& file) const;
    void FileOne(tString& file, const std::string& rawFolder, const std::string& checkinFolder,
                 tImportReporter* reporter);
};

// The same filter over the files of a receiver's download: only the ".DAT" files of it are kept.
class tDATFromReceiverImportFilter : public tDATFileImportFilter {
public:
    tDATFromReceiverImportFilter() : tDATFileImportFilter(0, 0) {}
    // A new receiver filter (null when memory runs out).
    static tFileImportFilter* Create();

    tString FilterName(unsigned) override { return tString("You should never see this"); }
    tString FilterDescription(unsigned) override { return tString("You should never see this"); }
    // Downloads the receiver's raw data files (download type 1) into the list.
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    int NoSaveDialog() override { return 1; }
    int ReceiverImportFlag() override { return 1; }
    int PrepareFiles(tArrayOfStrings& files, int flag, std::vector<tImportReporter*>& reporters,
                     tArrayOfStrings& displayNames) override;
};
