#pragma once
// Kodrin: the data engine's requests to the application (status texts, indicators, progress, wait
// cursor, hidden layers), sent to the notification target the application sets and dropped
// while it has set none; the process-wide system log; creation of components with the
// floating-point exceptions masked afterwards.
#include "engine/base/tString.h"
#include "platform/com/Unknown.h"

// What the application shows for the engine; its main frame implements it.
class KodrinNotificationTarget {
public:
    virtual ~KodrinNotificationTarget() = default;
    virtual void StatusBarMessage(tString text) = 0;
    virtual void UpdateStatusBar() = 0;
    virtual void ResetStatusBarMessage() = 0;
    virtual void ViewStatusChanged() = 0;
    virtual void ClearStatusIndicator(long indicator) = 0;
    virtual void ShowStatusIndicator(long indicator, long second, tString tip, long fourth) = 0;
    virtual void ProgressBarStart(tString caption) = 0;
    virtual void ProgressBarPercentComplete(long percent) = 0;
    virtual void ProgressBarStop() = 0;
    virtual int ProgressBarCancelPressed() = 0;
    virtual void HideLayer(long layer) = 0;
};

// The system log: its first operation reports one message.
class tKodrinSysLog {
public:
    virtual ~tKodrinSysLog() = default;
    virtual void Report(const CString& caption, const char* text) = 0;
};

class Kodrin {
public:
    static void Owner(KodrinNotificationTarget* target);
    static KodrinNotificationTarget* Owner();
    static void Syslog(tKodrinSysLog* log);
    static tKodrinSysLog* Syslog();

    static void StatusBarMessage(tString text);
    static void StatusBarMessage(unsigned textNumber);
    static void ResetStatusBarMessage();
    static void UpdateStatusBar();
    static void ViewStatusChanged();
    static void HideLayer(long layer);
    static void ClearStatusIndicator(long indicator);
    static void ShowStatusIndicator(long indicator, long second, tString tip, long fourth);
    static void ProgressBarStart(tString caption);
    static void ProgressBarPercentComplete(long percent);
    static void ProgressBarStop();
    static int ProgressBarCancelPressed();

    // The wait cursor counts nested pairs; it does not use the notification target.
    static void BeginWaitCursor();
    static void EndWaitCursor();
    static int WaitCursorDepth();

    // Masks all six floating-point exceptions, leaving the other control bits as they are.
    static void SetFloatingPointExceptionFlags();
    // Creates a component through the class table, then masks the floating-point exceptions
    // again (components may change them), and answers the creation's result.
    static HRESULT TolvarCoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);

    // Back to the state at start-up (no target, no log, no wait cursor).
    static void Reset();
};
