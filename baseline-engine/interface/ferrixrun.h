#pragma once
// The processing run: one session on the engine's worker thread, its hidden engine window
// "FerrixDLLProc", and the notifications to the host window.
//
// ferrix_Process copies the host's session (a deep copy: the host may delete its block at once)
// and starts the worker, a std::thread joined by the next ferrix_Process or when the engine is
// unloaded (a running run is cancelled first). The worker makes the engine window, posts it the
// run, and takes its messages until the window goes. The host hears of the run through the
// registered message "FERRIX_NOTIFY" (wParam the notification code below) and commands it through
// "FERRIX_COMMAND". Texts travel as global atoms of at most 255 bytes (longer texts are cut at a
// character boundary); the host deletes each atom it receives.
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/util/gpstime.h"
#include "baseline-engine/util/userutil.h"
#include "platform/win/Atom.h"

#include <cstddef>
#include <cstdint>

inline constexpr const char* FERRIX_NOTIFY_NAME = "FERRIX_NOTIFY";
inline constexpr const char* FERRIX_COMMAND_NAME = "FERRIX_COMMAND";
inline constexpr const char* FERRIX_WINDOW_NAME = "FerrixDLLProc";

// Notifications (wParam of FERRIX_NOTIFY).
inline constexpr WPARAM FERRIX_RUN_FINISHED = 1;   // lParam the exit code
inline constexpr WPARAM FERRIX_PROGRESS = 2;       // position << 16 | atom
inline constexpr WPARAM FERRIX_STATUS = 3;         // level << 16 | atom
inline constexpr WPARAM FERRIX_RUN_STARTED = 4;    // the engine window
inline constexpr WPARAM FERRIX_SOLUTION = 5;       // sent: a FerrixSolution
inline constexpr WPARAM FERRIX_RUN_STATE = 6;      // 0 a baseline starts, 1 paused, 2 resumed
inline constexpr WPARAM FERRIX_QUERY = 7;          // sent: an EngineQuery; the host answers 1
inline constexpr WPARAM FERRIX_KINEMATIC_DONE = 8;

// Commands (wParam of FERRIX_COMMAND).
inline constexpr WPARAM FERRIX_COMMAND_CANCEL = 1;
inline constexpr WPARAM FERRIX_COMMAND_PAUSE = 2;  // lParam non-zero pauses, 0 resumes

// Internal messages of the engine window.
inline constexpr UINT ENGINE_RUN_MESSAGE = WM_USER + 5;
inline constexpr UINT ENGINE_SOLUTION_MESSAGE = WM_USER + 9;
inline constexpr UINT ENGINE_KINEMATIC_MESSAGE = WM_USER + 12;

// The exit code of a run without a run driver.
inline constexpr int FERRIX_EXIT_NO_DRIVER = 101;

// A row of a solution hand-over (272 bytes).
struct FerrixSolutionRow {
    std::int32_t zero;
    std::int32_t kind;         // 0 stored, 1 stored of a kinematic vector, 2 kinematic epoch
    std::int32_t ordinal;
    char firstStation[21];
    char secondStation[23];
    std::int32_t firstOccupation;
    std::int32_t secondOccupation;
    GpsTime start;
    GpsTime end;
    std::int32_t solutionType;
    std::int32_t frequency;
    double firstPosition[3];
    double vector[3];
    double covariance[9];
    double length;
    double value232;
    double value240;
    std::int32_t byteCount;
    std::int32_t one252;
    std::int32_t one256;
    std::int32_t zero260;
    std::int32_t zero264;
    std::int32_t unused268;
};
static_assert(sizeof(FerrixSolutionRow) == 272);
static_assert(offsetof(FerrixSolutionRow, firstStation) == 12);
static_assert(offsetof(FerrixSolutionRow, secondStation) == 33);
static_assert(offsetof(FerrixSolutionRow, firstOccupation) == 56);
static_assert(offsetof(FerrixSolutionRow, start) == 64);
static_assert(offsetof(FerrixSolutionRow, end) == 80);
static_assert(offsetof(FerrixSolutionRow, solutionType) == 96);
static_assert(offsetof(FerrixSolutionRow, firstPosition) == 104);
static_assert(offsetof(FerrixSolutionRow, vector) == 128);
static_assert(offsetof(FerrixSolutionRow, covariance) == 152);
static_assert(offsetof(FerrixSolutionRow, length) == 224);
static_assert(offsetof(FerrixSolutionRow, value232) == 232);
static_assert(offsetof(FerrixSolutionRow, value240) == 240);
static_assert(offsetof(FerrixSolutionRow, byteCount) == 248);
static_assert(offsetof(FerrixSolutionRow, one252) == 252);
static_assert(offsetof(FerrixSolutionRow, zero264) == 264);

// The solution handed to the host with notification 5 (fields in order; the rows allocated
// apart).
struct FerrixSolution {
    std::int32_t hostField;
    char resultFile[256];
    char firstFile[256];
    char secondFile[256];
    std::int32_t positions;
    GpsTime start;
    GpsTime end;
    std::int32_t solutionType;
    std::int32_t frequency;
    std::int32_t kind;         // 1 stored, 2 kinematic
    std::int32_t padding;
    double valueE;
    double valueC7;
    double entryValue;
    std::int32_t rowCount;
    FerrixSolutionRow* rows;
};

// Starts a run of a copy of the session on a new worker thread: 0, or -1 for a null session, a
// run already active, or no memory or thread.
FERRIX_API std::int32_t ferrix_Process(HWND host, const FerrixSession* session);
// Posts the cancel command to the engine window: 1 when posted, 0 without a run.
FERRIX_API std::int32_t ferrix_Cancel();
// Posts the pause (on non-zero) or resume command: 1 when posted, 0 without a run.
FERRIX_API std::int32_t ferrix_Pause(std::int32_t on);
// Frees the record and its rows; null is ignored.
FERRIX_API void ferrix_FreeSolution(FerrixSolution* solution);
// The run's log file, or null when none is set.
FERRIX_API const char* ferrix_LogFileName();

// 1 while a worker exists.
int ferrix_run_active();
// The engine window of the current run, or null.
HWND ferrix_engine_window();
// Cancels a running run and waits for the worker (the library's unload).
void ferrix_run_shutdown();
// An atom of the text cut to 255 bytes at a character boundary; 0 for null or empty text.
ATOM ferrix_text_atom(const char* text);
