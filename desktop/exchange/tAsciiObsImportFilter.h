#pragma once
// The ASCII observation import: a line-oriented file of points, coordinates and observations read
// into the open project through the import writer (one transaction per file).
//
// tLineImportFilter reads a text file line by line, whole lines whatever their length, and hands
// each to ImportLine; tAsciiObsImportFilter reads the header and record lines of the observation
// file. A line that fails ends the file's import with result 2 and a report naming the line; the
// rows written before it stay. Unknown unit names and dates that cannot be read fail the line.
#include "framework/plan/tFileFilter.h"
#include "desktop/exchange/tRecordFields.h"

#include <map>
#include <memory>
#include <string>

class tImportWriter;

class tLineImportFilter : public tFileImportFilter {
public:
    tLineImportFilter(const tString& name, const tString& dialogFilter, const tString& fileType, int sourceType);

    tString FilterName(unsigned) override { return name_; }
    tString CommonDialogFileFilter(unsigned) override { return dialogFilter_; }
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet* importSet) override;
    tSourceType GetSourceType() override { return static_cast<tSourceType>(sourceType_); }
    tString GetFileType() override { return fileType_; }

    virtual int BeginImport(tSelectionSet*) { return 1; }
    // 1 when the line was read or ignored; 0 on an error, which ends the file's import.
    virtual int ImportLine(tString line) = 0;
    // 1 when the import may stand; 0 fails it.
    virtual int EndImport() { return 1; }
    // Why the last line failed (empty: no reason known).
    virtual tString LineError() const { return tString(); }

private:
    tString name_;
    tString dialogFilter_;
    tString fileType_;
    int sourceType_;
};

class tAsciiObsImportFilter : public tLineImportFilter {
public:
    tAsciiObsImportFilter();
    ~tAsciiObsImportFilter() override;

    tString FilterDescription(unsigned) override;
    int ImportFlagA() override { return 1; }

    int BeginImport(tSelectionSet* importSet) override;
    int ImportLine(tString line) override;
    int EndImport() override;
    tString LineError() const override { return error_; }

    tAsciiObsRecordFields& Fields() { return fields_; }
    int OlderSource() const { return olderSource_; }

private:
    int ReadHeader();
    int ReadRecord(const char* keyword);
    int ReadObservation(const std::string& kind, long version);
    int Fail(const std::string& why);
    // The status flags of a row from the status letter: D the first, C the second.
    static void StatusFlags(long status, std::int32_t& first, std::int32_t& second);
    // Date and time fields as the stored real; false when they cannot be read.
    int ParseDateTime(const tString& date, const tString& time, double& value);

    tAsciiObsRecordFields fields_;
    int olderSource_ = 0;
    std::map<std::string, long> setups_;
    int atmospheric_ = 0;
    double pressure_ = 0;
    double temperature_ = 0;
    int curvature_ = 0;
    double refraction_ = 0.2;
    std::unique_ptr<tImportWriter> writer_;
    tString error_;
};
