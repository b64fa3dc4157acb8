#pragma once
// Progress, pause and cancel of long engine operations, the message pump of long loops and the
// status line of the engine window.
//
// progress_update is the one call long operations make at regular points: it waits while the run
// is paused (taking and dispatching the thread's messages until a dispatched command clears the
// pause), relays the position to the relay window (PROGRESS_RELAY_MESSAGE, sent), moves the bar of
// the progress window and answers whether the user cancelled. The engine window's command handler
// sets pause and cancel through progress_pause, progress_resume and progress_cancel.
//
// The progress window is a pop-up "ProgressBar" owned by the engine window: a text of 1 to 5
// lines, a bar from 0 to 100 and, when asked for, a Cancel button (text 412), laid out from the
// dialog base units. It is shown only while showing is allowed and the engine window is visible;
// hidden, it still holds the cancel state and the bar position.
//
// Everything runs on the thread that owns the engine window; the state is process-wide and
// unlocked.
//
// Other modules' names for these: cancel_poll is progress_poll, host_query_pair is
// progress_ask_host and post_pause_point is post_pause_state.
#include "platform/win/Messages.h"

#include <cstdint>

// Sent to the relay window: wParam the position, lParam the text (may be null).
inline constexpr UINT PROGRESS_RELAY_MESSAGE = WM_USER + 2;
// Posted to the engine window: wParam the code (0 a baseline starts, 1 paused, 2 resumed).
inline constexpr UINT PAUSE_STATE_MESSAGE = WM_USER + 10;
// Sent to the engine window: wParam the query's sub-code, lParam the query record.
inline constexpr UINT ENGINE_QUERY_MESSAGE = WM_USER + 11;
// The sub-code of the baseline approval query.
inline constexpr WPARAM QUERY_APPROVE_PAIR = 7;

inline constexpr int PAUSE_STATE_BASELINE = 0;
inline constexpr int PAUSE_STATE_PAUSED = 1;
inline constexpr int PAUSE_STATE_RESUMED = 2;

// Control ids of the progress window.
inline constexpr UINT PROGRESS_ID_TEXT = 100;
inline constexpr UINT PROGRESS_ID_BAR = 101;
inline constexpr UINT PROGRESS_ID_BUTTON = 2;  // IDCANCEL: Enter and Escape press it too

// 1 when cancelled, 0 when not, -1 when no progress window exists (after waiting for a pause and
// relaying the position all the same).
std::int16_t progress_update(std::uint16_t percent, const char* text);
// Resets cancel, pause, confirm and the range (0, 100), makes the window when needed, lays it out
// for the lines (1 to 5) and shows it when allowed; 1, or 0 when the window cannot be made.
int progress_open(const char* title, const char* text, int lines, int cancelButton);
void progress_hide();
void progress_show();
// Forgets the window (after its owner was destroyed): not open, not existing.
void progress_reset_handles();
// When the window is open with its button: handles one pending message of the window. The cancel
// flag (0 when not open).
int progress_poll();
void progress_set_title(const char* text);
void progress_set_text(const char* text);
// The text line, at most size - 2 characters, when the window exists; the buffer always ends at
// size - 1. A null buffer or a size below 2 is traced.
void progress_get_text(char* buffer, std::int16_t size);
// The start, and the span end - start, or -end when end is 0 or negative.
void progress_set_range(std::uint16_t start, int end);
std::uint16_t progress_range_start();
std::uint16_t progress_range_span();
// Sets the confirm flag; a text (at most 80 characters) replaces the confirmation text.
void progress_set_confirm(const char* text);
void progress_cancel();
void progress_pause();
void progress_resume();
int progress_cancelled();
int progress_paused();
// Posts PAUSE_STATE_MESSAGE with the code and parameter to the engine window when it exists.
void post_pause_state(int code, LPARAM parameter);
// Sends the engine window ENGINE_QUERY_MESSAGE with QUERY_APPROVE_PAIR and the record (sub-code,
// two host occupation ids, answer preset to 1), which the host answers in the record; 0 when sent,
// -1 for a null record (traced, nothing sent) or without an engine window.
int progress_ask_host(std::int32_t* record);
void progress_set_show(int flag);
// Takes and dispatches the thread's messages until the queue is empty (0); 1 at once, taking
// nothing, while the wait cursor is on.
int pump_messages();
// Stores the text (at most 160 characters; null keeps the stored one) and draws it in the strip at
// the bottom of the engine window's client area; 1 when drawn, 0 without an engine window or a
// text, or while the window is hidden (the text is kept).
int show_status_text(const char* text);
void clear_status_text();
const char* status_text();

// The progress window (null when none) and its place, in pixels from the dialog base units (each
// taken as an unsigned byte): controls within the client area, the window's size with the frame.
HWND progress_window();
struct ProgressLayout {
    RECT text;
    RECT bar;
    RECT button;
    int width;
    int height;
    bool buttonShown;
};
ProgressLayout progress_layout(int lines, int cancelButton);
// Destroys the window and restores the state at load (tests).
void progress_reset_state();
