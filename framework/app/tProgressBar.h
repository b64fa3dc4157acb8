#pragma once
// tProgressBar: a window with a title, a line of text, a bar and, when the caller allows it, a
// Cancel button. The caller reports its count; each report lets the windows handle what is pending,
// so a press on Cancel is seen and answered by the next report. A total of -1 or less means the
// caller reports percentages.
//
// tGlobalProgress: the progress bar the data engine's progress reports go to.
#include "engine/base/tString.h"
#include "engine/base/tTime.h"

class CDialog;
class tProgressWindow;

class tProgressBar {
public:
    // title: the window's caption; total: the count at completion (-1: percentages); duration: an
    // estimate of the whole run, negative for none; cancel: nonzero offers Cancel; text: the line
    // shown above the bar.
    tProgressBar(const tString& title, long total, tDuration duration = tDuration(-1.0), int cancel = 1,
                 const tString& text = tString());
    ~tProgressBar();
    tProgressBar(const tProgressBar&) = delete;
    tProgressBar& operator=(const tProgressBar&) = delete;

    // Makes and shows the window; FALSE when it cannot be made (the bar then counts unseen).
    int ShowProgress();
    // The count done so far; 0 when the user has cancelled, else 1.
    int CountComplete(long count);
    int PercentComplete(long percent);
    // Nonzero once the user pressed Cancel.
    int CancelPressed();
    void SetText(const tString& text);
    // Runs the bar to its end (the window stays until KillProgress).
    void ZoomToCompletion();
    void KillProgress();

    long Total() const { return total_; }
    long Count() const { return count_; }
    int Percent() const;
    bool Visible() const;
    bool CancelOffered() const { return cancel_; }
    tString Text() const { return text_; }
    // The window while shown (the front end's and tests' view of it).
    CDialog* Window() const;

    // What the Cancel button does.
    void PressCancel() { cancelled_ = true; }

private:
    void Refresh();
    void PumpWindows(double now);

    tString title_;
    tString text_;
    long total_;
    long count_ = 0;
    double estimate_;
    bool cancel_;
    bool cancelled_ = false;
    tProgressWindow* window_ = nullptr;
    // When the counts last reached the window (steady clock, seconds) and the percentage shown.
    double shownAt_ = -1.0;
    // When the windows last handled what was pending: a run reporting every record pumps the
    // windows, and with them every view's drawing, at most twenty times a second.
    double pumpedAt_ = -1.0;
    int shownPercent_ = -1;
};

class tGlobalProgress {
public:
    // Installs the bar (or none) and answers the one installed before; the caller keeps ownership.
    static tProgressBar* GlobalProgress(tProgressBar* bar);
    static tProgressBar* GlobalProgress();
};
