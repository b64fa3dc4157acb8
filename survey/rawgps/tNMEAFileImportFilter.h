#pragma once
// The NMEA import: a receiver's log of NMEA sentences, every GGA, GGK and PJK sentence that parses
// one point named after its time of day ("%H%M%S"), with a WGS-84 latitude, longitude and height
// (GGA, GGK) or a local grid north, east and elevation (PJK). Recognised but bad sentences are
// reported with their line number (non-empty lines counted); other lines are passed over.
#include "framework/plan/tFileFilter.h"
#include "survey/rawgps/tNMEASentence.h"

#include <cstdio>
#include <memory>
#include <string>

class tImportWriter;
class tSelectionSet;

class tNMEAFileImportFilter : public tFileImportFilter {
public:
    tNMEAFileImportFilter() = default;
    // A new filter (null when memory runs out); the framework's filter list owns it.
    static tFileImportFilter* Create();

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    int OffersCoordinateChoice(unsigned) override { return 1; }
    int FilterCategory() override { return 1; }
    int RecognizeFile(tString) override { return 1; }
    // 0 read to its end, 1 cancelled, 2 not read or nothing imported at all in the run so far.
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;
    // The framework's answer (go on); a new run starts its count of positions written.
    int PrepareFiles(tArrayOfStrings& files, int flag, std::vector<tImportReporter*>& reporters,
                     tArrayOfStrings& displayNames) override;
    tString ShortFileTypeName() override { return tString(); }
    int ImportFlagA() override { return 1; }
    tSourceType GetSourceType() override { return stNMEA; }
    tString GetFileType() override;

private:
    // Positions written in this run, for runs without an import selection set.
    long positionsWritten_ = 0;
};

// One position into the project through the engine's import writer (every new record into the
// import's selection set). The import writer's transaction runs from the writer's construction to
// End; what was written before a cancel or a bad line stays.
class tNMEADBWriter {
public:
    // Database errors are reported by the caller, which sees them raised.
    tNMEADBWriter(tSelectionSet* importSet, tImportReporter* reporter);
    virtual ~tNMEADBWriter();
    tNMEADBWriter(const tNMEADBWriter&) = delete;
    tNMEADBWriter& operator=(const tNMEADBWriter&) = delete;

    virtual bool Begin() { return true; }
    // Commits what was written; raises when the database refuses the commit.
    virtual void End();
    // Rolls back what was written (a database error in the middle of the file).
    virtual void Abandon();
    // The id of the point written.
    virtual long Write(const tNMEAPosition& position);

private:
    tNMEAPosition position_;
    std::unique_ptr<tImportWriter> writer_;
};

class tFileImportProgress;
class tImportReporter;

class tNMEAFileReader {
public:
    tNMEAFileReader(tFileImportProgress* progress, tImportReporter* reporter);
    virtual ~tNMEAFileReader();
    tNMEAFileReader(const tNMEAFileReader&) = delete;
    tNMEAFileReader& operator=(const tNMEAFileReader&) = delete;

    // Makes the writer and opens the file; false when the file cannot be opened.
    virtual bool Open(tSelectionSet* importSet, const tString& fileName);
    // Ends the writer's work and deletes it.
    virtual void Close();
    // Rolls back what the writer wrote and deletes it (a database error in the middle of the file).
    virtual void Abandon();
    // True when the end of the file was reached, false when the user cancelled.
    virtual bool Read();
    void ReportBadLine(long lineNumber, const char* text);
    // The size of the open file in bytes (0 when none is open).
    std::int64_t FileSize() const;
    // Positions handed to the writer since Open.
    long Written() const { return written_; }

private:
    std::FILE* file_ = nullptr;
    tImportReporter* reporter_;
    tFileImportProgress* progress_;
    std::unique_ptr<tNMEADBWriter> writer_;
    std::unique_ptr<tNMEASentence> sentence_;
    tString fileName_;
    long written_ = 0;
};
