/*
 * Gives a plot window a top-level frame whose view asks the plot to paint itself into the view's
 * device context. A map from plot to frame, shared by the functions here, ensures one frame per
 * plot and lets callers name a frame by its plot. A frame destroys its plot when it goes, unless
 * it was released first.
 */
#include "timeline/objects/PlanPlotFrame.h"

#include "components/nelvic/Nelvic.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Wnd.h"

#include <map>

namespace {

constexpr UINT kPrintClientMessage = 0x0318;  // WM_PRINTCLIENT

class CPlanPlotView : public CView {
public:
    explicit CPlanPlotView(HWND plot) : plot_(plot) {}
    void OnDraw(CDC* dc) override
    {
        // The plot can be destroyed while the view still exists, so its handle is checked at each
        // drawing.
        if (dc && IsWindow(plot_))
            ::SendMessage(plot_, kPrintClientMessage, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), 0);
    }

private:
    HWND plot_;
};

class CPlanPlotFrame;
// The map does not own the frames; each removes its own entry in PostNcDestroy.
std::map<HWND, CPlanPlotFrame*>& Frames()
{
    static std::map<HWND, CPlanPlotFrame*> frames;
    return frames;
}

class CPlanPlotFrame : public CFrameWnd {
public:
    explicit CPlanPlotFrame(HWND plot) : plot_(plot) {}
    BOOL OnCreateClient(CCreateContext*) override
    {
        view_ = new CPlanPlotView(plot_);
        CRect client;
        GetClientRect(&client);
        if (!view_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, this, AFX_IDW_PANE_FIRST)) {
            delete view_;
            view_ = nullptr;
            return FALSE;
        }
        SetActiveView(view_, FALSE);
        return TRUE;
    }
    // The frame goes: a plot still owned by it goes with it.
    void PostNcDestroy() override
    {
        // The entry goes before the plot is destroyed, so a lookup made meanwhile cannot find a
        // dying frame.
        auto it = Frames().find(plot_);
        if (it != Frames().end() && it->second == this) {
            Frames().erase(it);
            if (!released_ && IsWindow(plot_))
                pli_DestroyPlot(plot_);
        }
        // Must come last, because the base class deletes the frame.
        CFrameWnd::PostNcDestroy();
    }
    // Has effect only before DestroyWindow, since PostNcDestroy reads the flag.
    void Release() { released_ = true; }
    void Redraw()
    {
        if (view_)
            view_->Invalidate();
    }

private:
    HWND plot_;
    CPlanPlotView* view_ = nullptr;
    bool released_ = false;
};

} // namespace

bool ShowPlanPlot(HWND plot, const RECT& rect, const std::string& caption)
{
    if (!plot || !IsWindow(plot))
        return false;
    if (CFrameWnd* open = PlanPlotFrame(plot)) {
        open->ActivateFrame(SW_SHOWNORMAL);
        AfxShowTopLevelFrame(open);
        return true;
    }
    auto* frame = new CPlanPlotFrame(plot);
    // Entered before Create, so that a frame which destroys itself during a failed Create finds
    // and removes its entry. A remaining entry then tells the code below that the frame still has
    // to be deleted.
    Frames()[plot] = frame;
    if (!frame->Create(nullptr, caption.c_str(), WS_OVERLAPPEDWINDOW, rect, AfxGetMainWnd())) {
        // A frame that was not made has deleted itself, or was never a window.
        if (Frames().count(plot) && Frames()[plot] == frame) {
            Frames().erase(plot);
            delete frame;
        }
        return false;
    }
    AfxShowTopLevelFrame(frame);
    return true;
}

void RedrawPlanPlot(HWND plot)
{
    auto it = Frames().find(plot);
    if (it != Frames().end())
        it->second->Redraw();
}

void ClosePlanPlotFrame(HWND plot)
{
    auto it = Frames().find(plot);
    if (it == Frames().end())
        return;
    // The pointer is copied out because DestroyWindow erases the map entry and so invalidates the
    // iterator. The frame must not be used after that call.
    CPlanPlotFrame* frame = it->second;
    frame->Release();
    frame->DestroyWindow();
}

CFrameWnd* PlanPlotFrame(HWND plot)
{
    auto it = Frames().find(plot);
    return it == Frames().end() ? nullptr : it->second;
}
