// Application notifications.
#include "engine/db/Kodrin.h"

#include "engine/base/TempHeap.h"
#include "platform/win/WaitCursor.h"

#include <xmmintrin.h>

namespace {
// The process-wide values of Kodrin, in one object.
struct KodrinState {
    KodrinNotificationTarget* target = nullptr;
    tKodrinSysLog* log = nullptr;
    int waitCursor = 0;
};
KodrinState& kodrinState() {
    static KodrinState s;
    return s;
}
}   // namespace

void Kodrin::Owner(KodrinNotificationTarget* target) { kodrinState().target = target; }
KodrinNotificationTarget* Kodrin::Owner() { return kodrinState().target; }
void Kodrin::Syslog(tKodrinSysLog* log) { kodrinState().log = log; }
tKodrinSysLog* Kodrin::Syslog() { return kodrinState().log; }
void Kodrin::Reset()
{
    for (int depth = kodrinState().waitCursor; depth > 0; --depth) win::endWaitCursor();
    kodrinState() = KodrinState();
}

void Kodrin::StatusBarMessage(tString text) {
    KodrinNotificationTarget* t = Owner();
    if (!t) return;
    if (!text.IsEmpty()) t->StatusBarMessage(tString(text));
    else ResetStatusBarMessage();
    t->UpdateStatusBar();
}

void Kodrin::StatusBarMessage(unsigned textNumber) {
    if (!Owner()) return;
    const char* text = LoadStr(textNumber);
    StatusBarMessage(tString(text ? text : ""));
}

void Kodrin::ResetStatusBarMessage() {
    if (KodrinNotificationTarget* t = Owner()) {
        t->ResetStatusBarMessage();
        t->UpdateStatusBar();
    }
}

void Kodrin::UpdateStatusBar() {
    if (KodrinNotificationTarget* t = Owner()) t->UpdateStatusBar();
}

void Kodrin::ViewStatusChanged() {
    if (KodrinNotificationTarget* t = Owner()) t->ViewStatusChanged();
}

void Kodrin::HideLayer(long layer) {
    if (KodrinNotificationTarget* t = Owner()) t->HideLayer(layer);
}

void Kodrin::ClearStatusIndicator(long indicator) {
    if (KodrinNotificationTarget* t = Owner()) t->ClearStatusIndicator(indicator);
}

void Kodrin::ShowStatusIndicator(long indicator, long second, tString tip, long fourth) {
    if (KodrinNotificationTarget* t = Owner()) t->ShowStatusIndicator(indicator, second, tip, fourth);
}

void Kodrin::ProgressBarStart(tString caption) {
    if (KodrinNotificationTarget* t = Owner()) t->ProgressBarStart(tString(caption));
}

void Kodrin::ProgressBarPercentComplete(long percent) {
    if (KodrinNotificationTarget* t = Owner()) t->ProgressBarPercentComplete(percent == 0 ? 1 : percent);
}

void Kodrin::ProgressBarStop() {
    if (KodrinNotificationTarget* t = Owner()) t->ProgressBarStop();
}

int Kodrin::ProgressBarCancelPressed() {
    KodrinNotificationTarget* t = Owner();
    return t ? t->ProgressBarCancelPressed() : 0;
}

// The application's wait cursor, counted in nested pairs: the front end shows it while any
// request remains (headless, only the count changes).
void Kodrin::BeginWaitCursor() {
    ++kodrinState().waitCursor;
    win::beginWaitCursor();
}
void Kodrin::EndWaitCursor() {
    if (kodrinState().waitCursor <= 0) return;
    --kodrinState().waitCursor;
    win::endWaitCursor();
}
int Kodrin::WaitCursorDepth() { return kodrinState().waitCursor; }

void Kodrin::SetFloatingPointExceptionFlags() {
    // SSE: the six mask bits (invalid, denormal, divide by zero, overflow, underflow, precision).
    _mm_setcsr(_mm_getcsr() | 0x1F80u);
#if defined(__x86_64__) || defined(__i386__)
    // x87 control word: the same six mask bits.
    unsigned short cw = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    cw = static_cast<unsigned short>(cw | 0x3F);
    __asm__ __volatile__("fldcw %0" : : "m"(cw));
#endif
}

HRESULT Kodrin::TolvarCoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out) {
    HRESULT hr = CoCreateInstance(clsid, outer, context, iid, out);
    SetFloatingPointExceptionFlags();
    return hr;
}
