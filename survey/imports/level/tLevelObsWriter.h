#pragma once
// Level set-ups and level runs: the observation writer groups a level file's records into
// instrument set-ups and runs; after the review, WriteAll stores one Level Run row per checked end
// point (the height difference from the last checked backsight of its run), the start point's
// known elevation and the stake-out differences, all in one transaction.
#include "engine/records/tRecordHandle.h"
#include "survey/imports/level/tLevelObs.h"
#include "survey/imports/level/tLevelReporter.h"

#include <functional>
#include <list>
#include <memory>
#include <vector>

class tImportReporter;
class tImportWriter;
class tSelectionSet;
class tLevelRunWriter;

class tLevelSetup {
public:
    // A second backsight or foresight is refused (false); anything else is stored.
    bool AddObservation(std::unique_ptr<tLevelObs> obs);
    void DropLastObservation();
    void Write(tLevelRunWriter& writer);

    tLevelObs* Backsight() const { return backsight_; }
    tLevelObs* Foresight() const { return foresight_; }
    const std::vector<std::unique_ptr<tLevelObs>>& Observations() const { return obs_; }
    bool Empty() const { return obs_.empty(); }

private:
    tLevelObs* backsight_ = nullptr;
    tLevelObs* foresight_ = nullptr;
    std::vector<std::unique_ptr<tLevelObs>> obs_;
};

class tLevelObsWriter {
public:
    tLevelObsWriter(tImportReporter* reporter, tSelectionSet* selectionSet);
    ~tLevelObsWriter();
    tLevelObsWriter(const tLevelObsWriter&) = delete;
    tLevelObsWriter& operator=(const tLevelObsWriter&) = delete;

    void StartRun(double elevation);
    void NewSetup();
    bool AddObservation(const tLevelFileRecord& record);
    void DropLastObservation();
    // Writes the reviewed runs: 0 written, 2 when the database refused a row (reported with its
    // message; nothing of the import is kept).
    int WriteAll();

    tLevelReporter& Report() { return report_; }
    const std::list<std::unique_ptr<tLevelSetup>>& Setups() const { return setups_; }
    tImportReporter* ImportReporter() const { return importReporter_; }

    // For tests: called before each level run row is written, with the number of rows written
    // so far; it may raise to stand for a database failure.
    std::function<void(int written)> beforeLevelRun;

private:
    tLevelReporter report_;
    std::list<std::unique_ptr<tLevelSetup>> setups_;
    tLevelSetup* current_ = nullptr;
    double runElevation_ = level_import::kNull;
    int runPending_ = 0;
    tImportReporter* importReporter_;
    tSelectionSet* selectionSet_;
};

class tLevelRunWriter {
public:
    tLevelRunWriter(tLevelReporter* report, tSelectionSet* selectionSet);
    ~tLevelRunWriter();
    tLevelRunWriter(const tLevelRunWriter&) = delete;
    tLevelRunWriter& operator=(const tLevelRunWriter&) = delete;

    void OpenRun();
    // Commits the run's rows into the import's transaction; raises when the database refuses.
    void CloseRun();
    bool WriteRun(const tLevelObs& obs);

    int runActive = 0;
    tString fromName, fromDescription;
    int startWritten = 0;
    double startElevation = level_import::kNull;
    int startQuality = 4;
    double heightSum = level_import::kNull;
    double foresightDistanceSum = level_import::kNull;
    double backsightDistanceSum = level_import::kNull;
    int setupCount = 1;
    int written = 0;
    std::function<void(int written)> beforeLevelRun;

private:
    tLevelReporter* report_;
    std::unique_ptr<tImportWriter> importWriter_;
    tSelectionSet* selectionSet_;
};

// Reverses a stored level run (a handle of the Level Run table): from and to points exchanged,
// the height difference negated; distances, set-up count and the user's reversal flag unchanged.
void ReverseLevelRun(tRecordHandle handle);
