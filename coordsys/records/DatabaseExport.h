#pragma once
// The export of a set of records to a work area file (".CSW") and, when asked, to an exchange file
// (".CSE") written by the export file writer: the records are completed with what they refer to,
// put in writing order and handed to the coordinate system database component.
#include "coordsys/records/tMiroskDatabaseRecord.h"

#include <cstdint>
#include <vector>

class tMiroskDatabase;

class tDatabaseExport {
public:
    tDatabaseExport() = default;
    tDatabaseExport(const tDatabaseExport&) = delete;
    tDatabaseExport& operator=(const tDatabaseExport&) = delete;

    // The file the user chose (its four-character extension is replaced by ".CSW" and ".CSE"),
    // and a second text that is kept with it.
    bool SetPaths(const tWideString& outputPath, const tWideString& second)
    {
        outputPath_ = outputPath;
        second_ = second;
        return true;
    }
    const tWideString& OutputPath() const { return outputPath_; }

    // The visible records of the database (system ones, user ones or both; a zone only when its
    // zone group is visible) to the work area file.
    bool ExportAll(const tMiroskDatabase& database, std::vector<tWideString>& supportFiles, bool includePredefined,
                   bool includeUserDefined);
    // The records and what they refer to, in writing order; false for none, for more than 65535 of
    // one kind, or when a file cannot be written.
    bool ExportRecords(const tRecordList& records, std::vector<tWideString>& supportFiles, std::int16_t upgradeLevel,
                       bool writeExchangeFile);
    // Writes Selection; the support files the records name are listed.
    bool WriteFiles(std::vector<tWideString>& supportFiles, std::int16_t upgradeLevel, bool writeExchangeFile);

    // The records in writing order while an export runs (not owned).
    tRecordList Selection;

    // Appends the record unless it is none or already listed at or after start.
    static void AddUnique(tRecordList& list, std::size_t start, tMiroskDatabaseRecord* record);

private:
    tWideString outputPath_;
    tWideString second_;
};
