// The framework's progress window.
#include "framework/app/tProgressBar.h"

#include "framework/app/DesktopResources.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/win/WinCtrl.h"

#include <algorithm>
#include <chrono>

// The window of one bar; Cancel tells the bar and leaves the window to the caller's KillProgress.
class tProgressWindow : public CDialog {
public:
    explicit tProgressWindow(tProgressBar& bar) : CDialog(IDD_DESKTOP_PROGRESS), bar_(bar) {}
    void OnCancel() override { bar_.PressCancel(); }
    void OnOK() override {}

private:
    tProgressBar& bar_;
};

namespace {
tProgressBar* g_globalProgress = nullptr;
}

tProgressBar::tProgressBar(const tString& title, long total, tDuration duration, int cancel, const tString& text)
    : title_(title), text_(text), total_(total < 0 ? -1 : total), estimate_(duration.Seconds()), cancel_(cancel != 0)
{
}

tProgressBar::~tProgressBar()
{
    KillProgress();
    if (g_globalProgress == this) g_globalProgress = nullptr;
}

int tProgressBar::ShowProgress()
{
    if (window_) return TRUE;
    if (!DesktopLoadResources()) return FALSE;
    auto* window = new tProgressWindow(*this);
    if (!window->Create(IDD_DESKTOP_PROGRESS, nullptr)) {
        delete window;
        return FALSE;
    }
    window_ = window;
    window_->SetWindowText(title_);
    if (CWnd* button = window_->GetDlgItem(IDCANCEL)) button->ShowWindow(cancel_ ? SW_SHOWNORMAL : SW_HIDE);
    if (auto* bar = dynamic_cast<CProgressCtrl*>(window_->GetDlgItem(IDC_DESKTOP_PROGRESS_BAR))) bar->SetRange32(0, 100);
    Refresh();
    window_->ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

int tProgressBar::Percent() const
{
    if (total_ < 0) return static_cast<int>(std::clamp(count_, 0L, 100L));
    if (total_ == 0) return count_ > 0 ? 100 : 0;
    const long long p = static_cast<long long>(std::clamp(count_, 0L, total_)) * 100 / total_;
    return static_cast<int>(p);
}

void tProgressBar::Refresh()
{
    if (!window_) return;
    window_->SetDlgItemText(IDC_DESKTOP_PROGRESS_TEXT, text_);
    if (auto* bar = dynamic_cast<CProgressCtrl*>(window_->GetDlgItem(IDC_DESKTOP_PROGRESS_BAR))) bar->SetPos(Percent());
    CString count;
    if (total_ >= 0) count.Format("%ld of %ld", std::clamp(count_, 0L, total_), total_);
    else count.Format("%d%%", Percent());
    window_->SetDlgItemText(IDC_DESKTOP_PROGRESS_COUNT, count);
    shownPercent_ = Percent();
    shownAt_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int tProgressBar::CountComplete(long count)
{
    count_ = count;
    // A run reporting every record would spend its time drawing counts nobody can read: the window
    // follows when the percentage moves (so at the end too) and otherwise at most twenty times a
    // second.
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (window_ && (Percent() != shownPercent_ || now - shownAt_ >= 0.05))
        Refresh();
    // The windows handle what is pending, a press on Cancel among it.
    PumpWindows(now);
    return cancelled_ ? 0 : 1;
}

void tProgressBar::PumpWindows(double now)
{
    // Each pump lets every view follow and draw what changed since the last: pumping for each
    // record of a long run would make the views read and draw the records one by one. The windows
    // are pumped twenty times a second, which keeps them live; the progress window's own messages
    // (its Cancel) are handled at every report.
    if (pumpedAt_ >= 0.0 && now - pumpedAt_ < 0.05) {
        if (window_) AfxPumpWindowMessages(window_->GetSafeHwnd());
        return;
    }
    AfxPumpPending();
    pumpedAt_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int tProgressBar::PercentComplete(long percent)
{
    if (total_ < 0) return CountComplete(percent);
    return CountComplete(static_cast<long>(static_cast<long long>(total_) * std::clamp(percent, 0L, 100L) / 100));
}

int tProgressBar::CancelPressed()
{
    PumpWindows(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
    return cancelled_ ? 1 : 0;
}

void tProgressBar::SetText(const tString& text)
{
    text_ = text;
    Refresh();
}

void tProgressBar::ZoomToCompletion()
{
    count_ = total_ < 0 ? 100 : total_;
    Refresh();
}

void tProgressBar::KillProgress()
{
    if (!window_) return;
    tProgressWindow* window = window_;
    window_ = nullptr;
    if (window->GetSafeHwnd()) window->DestroyWindow();
    delete window;
}

bool tProgressBar::Visible() const { return window_ && window_->GetSafeHwnd() && window_->IsWindowVisible(); }

CDialog* tProgressBar::Window() const { return window_; }

tProgressBar* tGlobalProgress::GlobalProgress(tProgressBar* bar)
{
    tProgressBar* before = g_globalProgress;
    g_globalProgress = bar;
    return before;
}

tProgressBar* tGlobalProgress::GlobalProgress() { return g_globalProgress; }
