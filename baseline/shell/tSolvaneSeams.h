#pragma once
// The calls the baseline processing library makes into work that later parts of it bring (the
// subsystem object with its style library, the processing session). One entry per call; an empty
// entry means the part is not there, and the caller does without it.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class tProcessingLog;
class tProcessingSession;
struct FerrixSolution;
struct WindowObject;

struct tSolvaneSeams {
    // The two pairing thresholds of the active processing style, in seconds: the minimum static
    // overlap (the style's minimum occupation time) and the minimum kinematic reference
    // observation time. Empty entry, or no active style: no thresholds, and no pair qualifies.
    struct tPairingThresholds {
        double minStaticOverlap = 0;
        double minKinematicRefObsTime = 0;
    };
    std::function<std::optional<tPairingThresholds>()> activeStyleThresholds;

    // The processing dialog's window, which gets the idle-update message on every idle pass while
    // a session exists. Empty entry or null window: nothing is sent.
    std::function<WindowObject*()> processingDialogWindow;
    // The state of a processing session (0 none, 1 paused, 2 running, 3 finished with results,
    // 1000 ended) and its processing log. Empty entry: state 0, no log.
    std::function<int(const tProcessingSession&)> sessionState;
    std::function<tProcessingLog*(tProcessingSession&)> sessionLog;

    // The processing dialog (a later part): whether its window exists and is visible, show it,
    // centre it, destroy its window. Empty entries: there is no window.
    std::function<bool(const tProcessingSession&)> dialogWindowExists;
    std::function<bool(const tProcessingSession&)> dialogWindowVisible;
    std::function<void(tProcessingSession&)> showDialog;
    std::function<void(tProcessingSession&)> centreDialog;
    std::function<void(tProcessingSession&)> destroyDialogWindow;
    // The baseline report of the selected pairs (command 34006): the number of selected pairs
    // with a reportable vector, and the report itself. The report contents dialog (34019). Empty
    // entries: the commands show greyed.
    std::function<int()> reportableSelectedPairs;
    std::function<void()> baselineReport;
    std::function<void()> reportContents;
    // The baseline report of solutions the processing dialog lists (its report button and a double
    // click in its list): the chosen solution records, in list order. Empty entry: the button stays
    // greyed and a double click does nothing.
    std::function<void(const std::vector<const FerrixSolution*>&)> solutionReport;

    static tSolvaneSeams& Get();
};
