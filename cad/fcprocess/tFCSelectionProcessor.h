#pragma once
// Runs a compiled feature code library over the records of a selection: every record is tried
// against the library's procedures in their order, the procedures that match run their bodies
// and their line work, the changed record is written back, and what was left undone is logged.
// One processor lives at a time: the records a run creates join its output selection set.
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class tFCLibrary;
class tFCMatchPositions;
class tFCProcedure;
class tPacketRS;
class tPacketUtility;
class tProgressBar;
class tSelectionSet;
class tSurveyPacket;

// Thrown by the constructor while another processor holds the run's output selection set.
class tFCProcessorBusy : public std::runtime_error {
public:
    tFCProcessorBusy() : std::runtime_error("a feature code run is already in progress") {}
};

class tFCSelectionProcessor {
public:
    // The library and the selection are borrowed; the output set receives every record the run
    // writes. Throws tFCProcessorBusy while another processor lives.
    tFCSelectionProcessor(tFCLibrary& library, const tSelectionSet& selection, tSelectionSet& output);
    ~tFCSelectionProcessor();
    tFCSelectionProcessor(const tFCSelectionProcessor&) = delete;
    tFCSelectionProcessor& operator=(const tFCSelectionProcessor&) = delete;

    // 1 when every record was processed; 0 when the library has nothing to run or the user
    // cancelled. Database errors pass on to the caller after the line work is closed.
    int Run();

    // The output set of the live processor; null when none lives.
    static tSelectionSet* RunOutput();
    // Called with the progress bar after each record (tests press Cancel through it).
    static std::function<void(tProgressBar& bar)>& ProgressWatch();

private:
    bool Prepare();
    void BuildInitialization();
    int ProcessRecords();
    void Finish();
    // Answers the id of the last copy of the record written, else the record's own.
    long ProcessRecord(tPacketRS& rs, long tableID, long recordID);
    long WriteCopy(tPacketRS& rs, long tableID, long baseID, tSurveyPacket& working);
    // Writes the record a map procedure made as a new row of its table; its id, 0 when none.
    long StoreMapped(long tableID, tSurveyPacket& packet);
    // Writes the fields of a mapped point that were given a value to its row.
    void WriteGivenFields(long pointID, const tSurveyPacket& packet);
    void RunSubprocedures(tFCProcedure& parent, long tableID, tSurveyPacket& packet, tFCMatchPositions& positions);
    void LogUnconsumed(const tFCMatchPositions& positions, long tableID, long recordID, tSurveyPacket& packet);
    void CheckCoordinates(long tableID, long recordID, tSurveyPacket& packet);
    tPacketRS* RecordSetOf(long tableID);
    // The record's one-line summary for the log; the summary formats are read once a run.
    tString SummaryOf(long tableID, long recordID, tSurveyPacket* packet);

    tFCLibrary& library_;
    const tSelectionSet& selection_;
    tSelectionSet& output_;
    std::vector<tFCProcedure*> topLevel_;
    std::vector<unsigned char> topLevelState_;
    bool pointCodeOnly_ = true;
    std::vector<tFCProcedure*> subprocedures_;
    std::vector<unsigned char> subState_;
    bool subPointCodeOnly_ = true;
    bool hasInitialization_ = false;
    long pointTable_ = -1;
    std::vector<std::unique_ptr<tPacketRS>> cache_;
    std::unique_ptr<tPacketUtility> summaries_;
};
