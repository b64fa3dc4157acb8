#pragma once
// Windows without a screen, message queues and registered messages.
//
// A window is a handle (HWND, an opaque number never reused) bound to a message handler object;
// it belongs to the thread that created it, and its handler runs only on that thread. Every thread
// that creates a window, reads its queue or sends a message has a message queue of its own.
//
// PostMessage appends to the owning thread's queue; GetMessage/PeekMessage
// take them in order and DispatchMessage hands them to the window's handler. SendMessage calls the
// handler directly on the same thread; to a window of another thread it waits until that thread
// has handled the message (while waiting, messages sent to the waiting thread are handled, so two
// threads may send to each other). A thread handles messages sent to it inside GetMessage,
// PeekMessage and its own SendMessage calls. When a thread ends, its windows go and senders still
// waiting on it get 0.
//
// Timers belong to the thread that sets them. When one is due and no posted message is waiting,
// GetMessage and PeekMessage answer WM_TIMER for it (one at a time: a timer that came due
// several times while the thread was busy gives one message). A front end that runs its own event
// loop installs a wake hook for its thread, which is called when a message is posted or sent to
// the thread or a timer is set, and then takes the messages with PeekMessage; nextTimerDelay tells
// it when to look again for timers.
#include "platform/win/wintypes.h"

#include <functional>
#include <utility>

struct WindowObject;
using HWND = WindowObject*;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_TIMER = 0x0113;
// Shortest timer interval; shorter ones are raised to it.
inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// Every window: PostMessage and SendMessage deliver to each existing window in creation order.
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(std::uintptr_t{0xFFFF});

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

namespace win {

// What a window does with its messages.
class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    virtual LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// A handler made of a function, for small windows.
class FunctionHandler : public MessageHandler {
public:
    using Function = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
    explicit FunctionHandler(Function f) : f_(std::move(f)) {}
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return f_ ? f_(hwnd, message, wParam, lParam) : 0;
    }

private:
    Function f_;
};

// Creates a window of the calling thread for the handler (which the caller keeps alive until the
// window is destroyed). The handler receives WM_CREATE first; answering -1 refuses the window and
// the result is null. The name is for finding and diagnostics only.
HWND createWindow(MessageHandler* handler, const char* name = nullptr);

// Subclassing: the handler takes over the window's messages from now on and answers the handler it
// replaced, which it calls for the default handling; null (nothing changed) for a window that does
// not exist or belongs to another thread, or a null handler.
MessageHandler* setWindowHandler(HWND hwnd, MessageHandler* handler);

} // namespace win

// Destroys a window of the calling thread; its handler receives WM_DESTROY. Messages still queued
// for it are dropped when they come up.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// Calls the procedure with every existing window, in the order they were made, until it answers
// FALSE (then the answer is FALSE). Windows made or destroyed meanwhile are not seen.
using WNDENUMPROC = BOOL (*)(HWND hwnd, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
// The default handling: nothing, result 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A process-wide number from 0xC000 for a name; names match without regard to case. 0 for a null
// or empty name and when the table is full.
UINT RegisterWindowMessage(LPCSTR name);
inline UINT RegisterWindowMessageA(LPCSTR name) { return RegisterWindowMessage(name); }

// hwnd null: a thread message to the calling thread.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessageA(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessage(h, m, w, l); }
// The handler's result; 0 for a window that does not exist (ERROR_INVALID_WINDOW_HANDLE).
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessageA(HWND h, UINT m, WPARAM w, LPARAM l) { return SendMessage(h, m, w, l); }

// Waits for a posted message for the filter (hwnd null: any message of the thread; (HWND)-1: thread
// messages only; min and max 0: every message). FALSE for WM_QUIT, -1 for an invalid window.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
inline BOOL GetMessageA(LPMSG m, HWND h, UINT a, UINT b) { return GetMessage(m, h, a, b); }
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
inline BOOL PeekMessageA(LPMSG m, HWND h, UINT a, UINT b, UINT r) { return PeekMessage(m, h, a, b, r); }
// Calls the handler of the message's window; 0 for thread messages and gone windows.
LRESULT DispatchMessage(const MSG* msg);
inline LRESULT DispatchMessageA(const MSG* m) { return DispatchMessage(m); }
// Sets or resets a timer of the calling thread: for a window of the thread (id chosen by the
// caller; setting the same id again restarts it) or, with hwnd null, a thread timer whose id the
// call chooses. WM_TIMER carries the id as wParam and the procedure as lParam; DispatchMessage
// calls the procedure, when given, instead of the window's handler. 0 on failure (a window of
// another thread or none).
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace win {

// Called when a message is posted or sent to the thread, or a timer is set; runs on the calling
// thread of PostMessage/SendMessage/SetTimer with the message tables locked, so it must only
// wake the thread's loop and never call the message functions. Empty: none. Answers the old one.
using WakeHook = std::function<void()>;
WakeHook setWakeHook(WakeHook hook);
// Milliseconds until the calling thread's next timer is due (0 when one is due now), -1 when it
// has no timer.
int nextTimerDelay();

} // namespace win

// Makes the calling thread's GetMessage answer WM_QUIT (with the code as wParam) once no other
// posted message is waiting.
void PostQuitMessage(int exitCode);
