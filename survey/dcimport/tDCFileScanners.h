#pragma once
// Two readers that look into a data collector file before it is imported, writing nothing:
// whether it holds a feature attribute record (code 87), and which raw GPS data files its
// code 72 records name.
#include "engine/base/tString.h"
#include "survey/dcimport/tSDRFileReaderBase.h"

#include <cstdint>

class tDCFileAttributeScanner : public tSDRFileReaderBase {
public:
    tDCFileAttributeScanner() = default;

    // 1 once an attribute record was read; reading stops there.
    std::int32_t attributeFound = 0;

    void OnRecord87(tSDRRecordCode87& record) override;
};

class tDCFilePostProcessScanner : public tSDRFileReaderBase {
public:
    // The paths go to the caller's array, which the scanner never empties.
    explicit tDCFilePostProcessScanner(tArrayOfStrings* datFiles);

    bool Open(const tString& path) override;
    void OnRecord72(tSDRRecordCode72& record) override;

    tString fileName;
    tArrayOfStrings* datFiles;
    // The names of code 72 records that are not plain file names ("..", a folder, an absolute
    // path), in record order: they are not listed, as they would name a file outside the job's
    // folder.
    tArrayOfStrings refusedNames;
};

// A raw data file name of a code 72 record that names a file in the job's folder: not empty, no
// folder separator, drive or "..", nothing but a plain name.
bool IsPlainRawFileName(const tString& name);
// The path of the raw data file that a code 72 record names beside the job file: the name with
// the extension "DAT" in the job's folder, as found on disk whatever the letter case of name and
// extension; the joined path itself when no such file exists.
tString RawDataFilePath(const tString& jobFile, const tString& name);
