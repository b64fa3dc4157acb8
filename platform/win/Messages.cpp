#include "platform/win/Messages.h"

#include "platform/win/Names.h"
#include "platform/win/WinBase.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace win {

namespace {

struct ThreadQueue;

// A message sent to another thread, waiting for its result.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

struct QueueTimer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    std::chrono::steady_clock::time_point due;
    TIMERPROC proc = nullptr;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::vector<QueueTimer> timers;
    UINT_PTR nextTimerId = 1;
    WakeHook wakeHook;
    bool alive = true;
    std::condition_variable wake; // a posted or sent message arrived, or a sent message was answered
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit = false;
    int quitCode = 0;
};

struct WindowRecord {
    MessageHandler* handler = nullptr;
    DWORD threadId = 0;
    std::string name;
};

struct MessageState {
    std::mutex mutex; // guards everything below and every queue's contents
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::map<std::uintptr_t, WindowRecord> windows; // by handle value: creation order
    std::uintptr_t nextWindow = 0x10000;
    std::unordered_map<std::string, UINT> registered; // folded name -> number
    std::vector<std::string> registeredNames;         // number - 0xC000 -> first spelling
};

MessageState& msgState()
{
    static MessageState* state = new MessageState; // never destroyed: threads may end after exit starts
    return *state;
}

std::uintptr_t msgKey(HWND h)
{
    return reinterpret_cast<std::uintptr_t>(h);
}

HWND msgHandle(std::uintptr_t key)
{
    return reinterpret_cast<HWND>(key);
}

// Set once the thread's queue owner is gone (a plain flag outlives every thread-local object).
thread_local bool tlsQueueGone = false;

// Cleans up when a thread with a queue ends: its windows go and its waiting senders are answered.
struct QueueOwner {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueOwner()
    {
        tlsQueueGone = true;
        if (!queue)
            return;
        MessageState& st = msgState();
        std::lock_guard lock(st.mutex);
        queue->alive = false;
        st.queues.erase(queue->threadId);
        for (auto it = st.windows.begin(); it != st.windows.end();)
            it = it->second.threadId == queue->threadId ? st.windows.erase(it) : std::next(it);
        for (auto& sm : queue->sent) {
            sm->done = true;
            sm->sender->wake.notify_all();
        }
        queue->sent.clear();
        queue->posted.clear();
    }
};

thread_local QueueOwner tlsQueue;

// The calling thread's queue, made on first use. The caller holds the lock.
ThreadQueue& msgQueue(MessageState& st)
{
    // Destructors that run after the thread's own objects (static ones at exit among them) get a
    // queue of no thread: what they leave there is never delivered.
    if (tlsQueueGone) {
        static ThreadQueue* orphan = new ThreadQueue;
        return *orphan;
    }
    if (!tlsQueue.queue) {
        tlsQueue.queue = std::make_shared<ThreadQueue>();
        tlsQueue.queue->threadId = GetCurrentThreadId();
        st.queues[tlsQueue.queue->threadId] = tlsQueue.queue;
    }
    return *tlsQueue.queue;
}

const WindowRecord* msgWindow(MessageState& st, HWND h)
{
    auto it = st.windows.find(msgKey(h));
    return it == st.windows.end() ? nullptr : &it->second;
}

// Handles every message sent to the calling thread. Called and returns with the lock held; the
// handlers run without it.
void msgHandleSent(MessageState& st, ThreadQueue& q, std::unique_lock<std::mutex>& lock)
{
    while (!q.sent.empty()) {
        auto sm = q.sent.front();
        q.sent.pop_front();
        const WindowRecord* w = msgWindow(st, sm->hwnd);
        MessageHandler* handler = w ? w->handler : nullptr;
        LRESULT result = 0;
        if (handler) {
            lock.unlock();
            result = handler->handleMessage(sm->hwnd, sm->message, sm->wParam, sm->lParam);
            lock.lock();
        }
        sm->result = result;
        sm->done = true;
        sm->sender->wake.notify_all();
    }
}

void msgWake(ThreadQueue& q)
{
    q.wake.notify_all();
    if (q.wakeHook)
        q.wakeHook();
}

bool msgMatches(const MSG& m, HWND filter, UINT lo, UINT hi)
{
    if (filter == reinterpret_cast<HWND>(std::intptr_t{-1})) {
        if (m.hwnd)
            return false;
    } else if (filter && m.hwnd != filter) {
        return false;
    }
    return (lo == 0 && hi == 0) || (m.message >= lo && m.message <= hi);
}

// Looks for a message for the filter; answers whether one was found. The caller holds the lock.
bool msgTake(ThreadQueue& q, LPMSG out, HWND filter, UINT lo, UINT hi, bool remove)
{
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (msgMatches(*it, filter, lo, hi)) {
            *out = *it;
            if (remove)
                q.posted.erase(it);
            return true;
        }
    }
    // A due timer, when nothing was posted.
    const auto now = std::chrono::steady_clock::now();
    QueueTimer* best = nullptr;
    for (QueueTimer& t : q.timers) {
        if (t.due > now)
            continue;
        const MSG m{t.hwnd, WM_TIMER, static_cast<WPARAM>(t.id), 0, 0, {0, 0}};
        if (msgMatches(m, filter, lo, hi) && (!best || t.due < best->due))
            best = &t;
    }
    if (best) {
        *out = MSG{best->hwnd, WM_TIMER, static_cast<WPARAM>(best->id),
                   static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(best->proc)), GetTickCount(), {0, 0}};
        if (remove)
            best->due = now + std::chrono::milliseconds(best->elapse);
        return true;
    }
    if (q.quit && ((lo == 0 && hi == 0) || (WM_QUIT >= lo && WM_QUIT <= hi))) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), {0, 0}};
        if (remove)
            q.quit = false;
        return true;
    }
    return false;
}

bool msgPost(ThreadQueue& q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    q.posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), {0, 0}});
    msgWake(q);
    return true;
}

// Sends to a window of another thread and waits (up to timeoutMs unless INFINITE). The caller
// holds the lock. Answers false when the time ran out.
bool msgSendAcross(MessageState& st, std::unique_lock<std::mutex>& lock, HWND hwnd, DWORD owner, UINT message,
                   WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT& result)
{
    auto target = st.queues.find(owner);
    if (target == st.queues.end()) {
        result = 0;
        return true;
    }
    ThreadQueue& me = msgQueue(st);
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->message = message;
    sm->wParam = wParam;
    sm->lParam = lParam;
    sm->sender = tlsQueue.queue;
    target->second->sent.push_back(sm);
    msgWake(*target->second);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!sm->done) {
        if (!me.sent.empty()) {
            msgHandleSent(st, me, lock);
            continue;
        }
        if (timeoutMs == INFINITE) {
            me.wake.wait(lock);
        } else if (me.wake.wait_until(lock, deadline) == std::cv_status::timeout && !sm->done && me.sent.empty()) {
            return false;
        }
    }
    result = sm->result;
    return true;
}

// SendMessage. Answers false for a missing window or a timeout.
bool msgSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT& result)
{
    result = 0;
    MessageState& st = msgState();
    std::unique_lock lock(st.mutex);
    if (hwnd == HWND_BROADCAST) {
        std::vector<std::uintptr_t> all;
        for (const auto& [key, w] : st.windows)
            all.push_back(key);
        for (auto key : all) {
            const WindowRecord* w = msgWindow(st, msgHandle(key));
            if (!w)
                continue;
            LRESULT ignored = 0;
            if (w->threadId == GetCurrentThreadId()) {
                MessageHandler* handler = w->handler;
                lock.unlock();
                handler->handleMessage(msgHandle(key), message, wParam, lParam);
                lock.lock();
            } else {
                msgSendAcross(st, lock, msgHandle(key), w->threadId, message, wParam, lParam, timeoutMs, ignored);
            }
        }
        return true;
    }
    const WindowRecord* w = msgWindow(st, hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (w->threadId == GetCurrentThreadId()) {
        MessageHandler* handler = w->handler;
        lock.unlock();
        result = handler->handleMessage(hwnd, message, wParam, lParam);
        return true;
    }
    if (!msgSendAcross(st, lock, hwnd, w->threadId, message, wParam, lParam, timeoutMs, result)) {
        SetLastError(ERROR_TIMEOUT);
        return false;
    }
    return true;
}

UINT msgRegister(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    MessageState& st = msgState();
    std::lock_guard lock(st.mutex);
    const std::string key = foldName(name);
    if (auto it = st.registered.find(key); it != st.registered.end())
        return it->second;
    if (st.registeredNames.size() >= 0x4000) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const UINT id = 0xC000 + static_cast<UINT>(st.registeredNames.size());
    st.registered.emplace(key, id);
    st.registeredNames.emplace_back(name);
    return id;
}

} // namespace

HWND createWindow(MessageHandler* handler, const char* name)
{
    if (!handler) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    MessageState& st = msgState();
    HWND hwnd = nullptr;
    {
        std::lock_guard lock(st.mutex);
        ThreadQueue& q = msgQueue(st);
        st.nextWindow += 4;
        hwnd = msgHandle(st.nextWindow);
        st.windows[st.nextWindow] = WindowRecord{handler, q.threadId, name ? name : ""};
    }
    if (handler->handleMessage(hwnd, WM_CREATE, 0, 0) == -1) {
        std::lock_guard lock(st.mutex);
        st.windows.erase(msgKey(hwnd));
        return nullptr;
    }
    return hwnd;
}

MessageHandler* setWindowHandler(HWND hwnd, MessageHandler* handler)
{
    if (!handler)
        return nullptr;
    MessageState& st = msgState();
    std::lock_guard lock(st.mutex);
    auto it = st.windows.find(msgKey(hwnd));
    if (it == st.windows.end() || it->second.threadId != GetCurrentThreadId())
        return nullptr;
    MessageHandler* previous = it->second.handler;
    it->second.handler = handler;
    return previous;
}

} // namespace win

BOOL DestroyWindow(HWND hwnd)
{
    win::MessageState& st = win::msgState();
    win::MessageHandler* handler = nullptr;
    {
        std::lock_guard lock(st.mutex);
        const win::WindowRecord* w = win::msgWindow(st, hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        handler = w->handler;
    }
    handler->handleMessage(hwnd, WM_DESTROY, 0, 0);
    std::lock_guard lock(st.mutex);
    st.windows.erase(win::msgKey(hwnd));
    auto& timers = win::msgQueue(st).timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const auto& t) { return t.hwnd == hwnd; }), timers.end());
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    win::MessageState& st = win::msgState();
    std::lock_guard lock(st.mutex);
    return win::msgWindow(st, hwnd) ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc) return FALSE;
    std::vector<std::uintptr_t> all;
    {
        win::MessageState& st = win::msgState();
        std::lock_guard lock(st.mutex);
        for (const auto& [key, w] : st.windows) all.push_back(key);
    }
    for (std::uintptr_t key : all)
        if (IsWindow(win::msgHandle(key)) && !proc(win::msgHandle(key), lParam)) return FALSE;
    return TRUE;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

UINT RegisterWindowMessage(LPCSTR name)
{
    return win::msgRegister(name);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    win::MessageState& st = win::msgState();
    std::lock_guard lock(st.mutex);
    if (!hwnd)
        return win::msgPost(win::msgQueue(st), nullptr, message, wParam, lParam) ? TRUE : FALSE;
    if (hwnd == HWND_BROADCAST) {
        for (const auto& [key, w] : st.windows)
            if (auto q = st.queues.find(w.threadId); q != st.queues.end())
                win::msgPost(*q->second, win::msgHandle(key), message, wParam, lParam);
        return TRUE;
    }
    const win::WindowRecord* w = win::msgWindow(st, hwnd);
    auto q = w ? st.queues.find(w->threadId) : st.queues.end();
    if (q == st.queues.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return win::msgPost(*q->second, hwnd, message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    win::msgSend(hwnd, message, wParam, lParam, INFINITE, result);
    return result;
}

namespace {

BOOL msgGetOrPeek(LPMSG msg, HWND hwnd, UINT lo, UINT hi, bool wait, bool remove)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return wait ? -1 : FALSE;
    }
    win::MessageState& st = win::msgState();
    std::unique_lock lock(st.mutex);
    win::ThreadQueue& q = win::msgQueue(st);
    for (;;) {
        win::msgHandleSent(st, q, lock);
        if (hwnd && hwnd != reinterpret_cast<HWND>(std::intptr_t{-1}) && !win::msgWindow(st, hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return wait ? -1 : FALSE;
        }
        if (win::msgTake(q, msg, hwnd, lo, hi, remove))
            return msg->message == WM_QUIT && wait ? FALSE : TRUE;
        if (!wait)
            return FALSE;
        if (q.timers.empty()) {
            q.wake.wait(lock);
        } else {
            auto due = q.timers.front().due;
            for (const auto& t : q.timers)
                due = std::min(due, t.due);
            q.wake.wait_until(lock, due);
        }
    }
}

} // namespace

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    return msgGetOrPeek(msg, hwnd, filterMin, filterMax, true, true);
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    return msgGetOrPeek(msg, hwnd, filterMin, filterMax, false, (removeFlags & PM_REMOVE) != 0);
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (msg && msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(static_cast<std::intptr_t>(msg->lParam));
        proc(msg->hwnd, WM_TIMER, static_cast<UINT_PTR>(msg->wParam), msg->time);
        return 0;
    }
    if (!msg || !msg->hwnd)
        return 0;
    win::MessageHandler* handler = nullptr;
    {
        win::MessageState& st = win::msgState();
        std::lock_guard lock(st.mutex);
        const win::WindowRecord* w = win::msgWindow(st, msg->hwnd);
        if (!w)
            return 0;
        handler = w->handler;
    }
    return handler->handleMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode)
{
    win::MessageState& st = win::msgState();
    std::lock_guard lock(st.mutex);
    win::ThreadQueue& q = win::msgQueue(st);
    q.quit = true;
    q.quitCode = exitCode;
    win::msgWake(q);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    win::MessageState& st = win::msgState();
    std::lock_guard lock(st.mutex);
    win::ThreadQueue& q = win::msgQueue(st);
    if (hwnd) {
        const win::WindowRecord* w = win::msgWindow(st, hwnd);
        if (!w || w->threadId != q.threadId) {
            SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    elapse = std::max(elapse, USER_TIMER_MINIMUM);
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapse);
    if (!hwnd) {
        // Thread timers: a new id unless an existing thread timer is named.
        bool known = false;
        for (const auto& t : q.timers)
            known = known || (!t.hwnd && t.id == id && id != 0);
        if (!known)
            id = q.nextTimerId++;
    }
    for (auto& t : q.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.due = due;
            t.proc = proc;
            win::msgWake(q);
            return hwnd ? (id ? id : 1) : id;
        }
    q.timers.push_back(win::QueueTimer{hwnd, id, elapse, due, proc});
    win::msgWake(q);
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    win::MessageState& st = win::msgState();
    std::lock_guard lock(st.mutex);
    auto& timers = win::msgQueue(st).timers;
    const auto it = std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    timers.erase(it);
    return TRUE;
}

namespace win {

WakeHook setWakeHook(WakeHook hook)
{
    MessageState& st = msgState();
    std::lock_guard lock(st.mutex);
    return std::exchange(msgQueue(st).wakeHook, std::move(hook));
}

int nextTimerDelay()
{
    MessageState& st = msgState();
    std::lock_guard lock(st.mutex);
    const ThreadQueue& q = msgQueue(st);
    if (q.timers.empty())
        return -1;
    auto due = q.timers.front().due;
    for (const auto& t : q.timers)
        due = std::min(due, t.due);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now()).count();
    return ms <= 0 ? 0 : static_cast<int>(std::min<long long>(ms + 1, 0x7FFFFFFF));
}

} // namespace win
