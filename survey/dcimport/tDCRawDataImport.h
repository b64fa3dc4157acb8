#pragma once
// The raw GPS data import as the data collector file import uses it: after a job is written, the
// raw data files its code 72 records name are read, tied to the Point Obs rows written for them,
// reviewed by the user and imported one by one. The raw data import filter itself belongs to the
// raw GPS data import; until it is built the import takes tNoRawDataImportFilter, which reads
// nothing and imports nothing, so that every named raw file is reported as not imported.
#include "framework/plan/tFileFilter.h"
#include "engine/base/tString.h"
#include "survey/dcimport/tDCImportWriter.h"

#include <cstdint>
#include <memory>
#include <vector>

class tImportReporter;

// One imported data collector file: its path as the import was given it, the source reference
// its rows carry, and the raw data files it names with the Point Obs rows written for them.
struct tDCFileStruct {
    tString fileName;
    std::int32_t sourceReferenceId = 0;
    CValueDynamicArray<tRawFileStruct> rawFiles;
};

class tRawDataImportFilter : public tFileImportFilter {
public:
    // Reads every file of the list (one reporter per file); nonzero when one could be read.
    virtual int ReadFiles(tArrayOfStrings& paths, std::vector<tImportReporter*>& reporters, tArrayOfStrings& names) = 0;
    // Ties what was read of each file to the Point Obs row the job's entry names for it.
    virtual void LinkPointObservations(tDCFileStruct& entry) = 0;
    // The user's review of what was read; 0 when cancelled (every later ImportFile answers 1).
    virtual int ReviewFiles() = 0;
};

// The stand-in while the raw GPS data import is not built: reads nothing, registers no source and
// answers 2 (failed) for every file.
class tNoRawDataImportFilter : public tRawDataImportFilter {
public:
    tString FilterName(unsigned) override { return tString(); }
    tImportResult ImportFile(unsigned, tString&, unsigned, tFileImportFilterOptions&, tFileImportProgress*,
                             tImportReporter*, tSelectionSet*) override
    {
        return 2;
    }
    tSourceType GetSourceType() override { return stDATFile; }
    tString GetFileType() override { return tString(); }
    void OpenSourceInfo(tString, tImportReporter*) override {}
    void CloseSourceInfo() override {}
    int ReadFiles(tArrayOfStrings&, std::vector<tImportReporter*>&, tArrayOfStrings&) override { return 0; }
    void LinkPointObservations(tDCFileStruct&) override {}
    int ReviewFiles() override { return 1; }
};

// The raw data import filter of a job (variant, and whether the job's field software is version
// 7.00 or later): the one the seam makes, else the stand-in.
std::unique_ptr<tRawDataImportFilter> NewRawDataImportFilter(int variant, int ovAtLeast700);
