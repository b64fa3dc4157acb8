#pragma once
// The processing session: one run of the baseline engine over the baselines the user chose. It
// builds the engine's session from the selection (or every unprocessed baseline) and the active
// style, starts the engine on its worker thread, stores each solution the engine hands over
// inside the run's open undoable action, and saves or discards the run as one step.
#include "baseline/pairing/baselist.h"
#include "baseline/styles/tNamedControls.h"
#include "engine/base/tString.h"
#include "engine/points/tRecompute.h"

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

class tProcessingLog;
class tRollbackRecord;
class tRecordWriter;
class tVectorRS;
struct FerrixSession;
struct FerrixSolution;
struct FerrixSolutionRow;
struct WindowObject;

// A copy of a solution record with its rows, kept for the solution list after the engine's record
// is freed.
struct tSolutionCopy {
    tSolutionCopy() = default;
    explicit tSolutionCopy(const FerrixSolution& solution);
    tSolutionCopy(const tSolutionCopy& o);
    tSolutionCopy& operator=(const tSolutionCopy& o);
    ~tSolutionCopy();
    FerrixSolution* record = nullptr;
};

class tProcessingSession {
public:
    explicit tProcessingSession(tNamedControls style);
    virtual ~tProcessingSession();
    tProcessingSession(const tProcessingSession&) = delete;
    tProcessingSession& operator=(const tProcessingSession&) = delete;

    // The current local time the session name is made from (tests fix it).
    using tLocalClock = std::function<std::tm()>;
    static void SetLocalClock(tLocalClock clock);
    // The window that receives the engine's notifications: the desktop's main window unless set.
    static void SetHostWindow(WindowObject* window);
    static WindowObject* HostWindow();
    // The timeline library's exported "TimelineUpdateSelectSet" (it adds the timeline's selected
    // occupations and their pairs to a selection set), looked up once in libombrel.so beside this
    // library; a missing library or name answers 0. Tests find the name through the resolver
    // (null: not exported); setting it, or null for the library, forgets the binding.
    using tTimelineResolver = std::function<void*(const char* name)>;
    static void SetTimelineResolver(tTimelineResolver resolver);
    // For tests: sees the build's progress bar after every step.
    static std::function<void(class tProgressBar&)>& BuildProgressWatch();

    // Builds the engine session (its handle goes through the argument) and starts the engine:
    // nonzero when it was started. On 0 the caller closes the session.
    int BuildRun(FerrixSession** engineSession);

    // Stores a solution the engine handed over; answers 1.
    int StoreSolution(FerrixSolution& solution);
    // Takes back every journalled row of the solution.
    void DropSolution(const FerrixSolution& solution);

    // The events of the run's result files, stored on the pairs of their event occupations.
    void StoreRunEvents();
    void StoreFileEvents(const tString& path, long sourceID);
    // Reads a result file's event table (the engine's reader unless set; tests script it).
    using tEventReader = std::function<struct FerrixSsfEvents*(const char* path)>;
    static void SetEventReader(tEventReader reader);

    int SaveResults();
    int DiscardResults();
    int CancelProcessing();
    // Removes the vector on which the record set stands, with the rows only it used. Result files
    // of earlier runs stay on disk (undo brings their rows back).
    void DeleteStoredVector(tVectorRS& vectors);

    // Command 33338: makes the session when there is none, marks it running and builds the run; a
    // failed build closes it at once. Nonzero when the engine was started.
    static int StartProcessing();
    // The close command's work without its question: discards the results (waiting for a running
    // engine to end first) and deletes the session and the engine session.
    static void CloseSession();
    // The project closes: a running engine is stopped and waited for (what it still sends is
    // freed unstored), pending results are saved when the user asks for it, else discarded, and
    // the session goes.
    static void CloseForProject();
    // Before the project closes: a run with results not saved asks whether to save them (Yes,
    // No or Cancel). False on Cancel: the project stays open and the run as it is. Otherwise the
    // answer is kept for the close that follows (CloseForProject asks no more).
    static bool AskBeforeProjectCloses();

    // ---- members, in order
    class tProcessingDialog* dialog = nullptr;
    tNamedControls style;
    int displayDialogOnStartup = 1;
    int alertOnCompletion = 0;
    int state = 0;
    tBaselineList baselines;
    tProcessingLog* log = nullptr;
    tRecomputeBlocker recomputeBlocker{true};
    long processingRunID = 0;
    int baselinesBegun = 0;
    int acceptedSolutions = 0;
    int otherSolutions = 0;
    int solutions = 0;
    int percent = 0;
    int recomputeNeededAtStart = 0;
    unsigned char reportEvent = 0;
    tString statusText;
    std::vector<std::unique_ptr<tRollbackRecord>> journal;
    std::unique_ptr<tRecordWriter> recordWriter;
    long pointTableID = 0;

    // The solutions received, for the solution list.
    std::vector<tSolutionCopy> received;
    // The processing dialog's check value (1: saving deletes earlier runs' vectors of the saved
    // pairs; 0: keeps them, turned where their pair turns).
    int checkValue = 1;
    // [SourceReference] rows this run made, for discard.
    std::vector<long> createdSources;
    // Set while the session waits for the engine's end before it is discarded.
    bool closing = false;
    // With closing: the engine's end leaves the session to the one who waits for it.
    bool keepAtEnd = false;
    // Set once the engine took this session's run.
    bool engineStarted = false;

    static constexpr int kStateIdle = 0;
    static constexpr int kStatePaused = 1;
    static constexpr int kStateRunning = 2;
    static constexpr int kStateFinished = 3;
    static constexpr int kStateStoring = 1000;
    static constexpr int kMaxPath = 255;

private:
    void StoreBaselineRows(FerrixSolution& solution, long sourceID, const struct tSolutionTbl& solutionRow);
    void StoreEpochRows(FerrixSolution& solution, long sourceID, const struct tSolutionTbl& solutionRow);
    bool AddStaticEntry(const struct tStaticBaselineRow& row, const struct tPointObsPairTbl& pair);
    void AddKinematicChains(long pointObservationID, bool wholeProject, unsigned char controls[512]);
    static void AppendEventQuality(class tVectorQualityRS& qualities, long vectorID, const FerrixSolutionRow& row,
                                   const class tVectorPrecision& precision);
    bool UndoActionOpen() const { return actionOpen_; }

    // Ends the run's open undo action, kept as one step or unwound; false when the kept step
    // could not be stored (the database rolled the whole run back).
    bool CloseRunAction(bool keep);
    bool actionOpen_ = false;
};
