#pragma once
// The main frame's status bar: the message pane, the cursor position (or a view's extent) pane, the
// grid spacing pane, the indicators the data engine sets (an icon by number with its tooltip and
// the command a double click sends), Caps Lock and Num Lock; each pane carries a tooltip.
#include "engine/base/tString.h"
#include "platform/mfc/Frame.h"
#include "desktop/shell/StatusBarScene.h"

#include <functional>
#include <memory>
#include <vector>

class CToolTipCtrl;
class tArtistView;
class tSurveyPacket;
class tSurveyPacketDefn;
struct tSystemEvent;

struct tStatusIndicator {
    long id = 0;
    long icon = 0;
    tString tooltip;
    long command = 0;
};

class tStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(tStatusBar)
public:
    enum Pane { kMessagePane = 0, kPositionPane = 1, kGridPane = 2, kIndicatorPane = 3, kCapsPane = 4, kNumPane = 5 };
    static constexpr UINT kSetUpPanes = 0x0400 + 1234;  // 2258
    static constexpr int kIconWidth = 16;
    static constexpr int kPositionWidth = 150, kGridWidth = 53;
    static constexpr int kExtentIcon = 3044, kGridIcon = 3056;
    // While the bar exists it refreshes the extent pane from the view under the cursor.
    static constexpr UINT_PTR kExtentTimer = 234;
    static constexpr UINT kExtentPeriod = 500;  // milliseconds

    // Reads the message and position templates ("Mainframe Window"/"DefaultMessageDisplay" and
    // "Coordinate Display").
    tStatusBar();
    ~tStatusBar() override;

    // Makes the bar and its panes (message 2258).
    BOOL CreateBar(CWnd* parent, UINT id);
    // Sets (or replaces, keeping its place) the indicator of that identifier.
    void SetIndicator(long id, long icon, const tString& tooltip, long command);
    // Removes the indicator; nothing when it is not shown.
    void RemoveIndicator(long id);
    const std::vector<tStatusIndicator>& Indicators() const { return indicators_; }
    // The text the message pane shows when nothing else is said: the message template expanded
    // for the open project, else the idle text.
    CString IdleMessage() const;
    // Suspensions nest; while suspended the panes do not change.
    bool Suspended() const { return suspendCount_ > 0; }
    bool IsUpdating() const { return suspendCount_ == 0; }
    // Pane 1: 0 idle, 1 a position or a text, 2 a view's extent.
    int PositionMode() const { return mode_; }
    bool GridPaneShown() const { return gridShown_; }

    // Pane 3 is one icon wide per indicator (one icon wide without any).
    void LayoutIndicatorPane();
    // The tooltips are made again before the next relay.
    void InvalidateToolTips() { tipsStale_ = true; }
    bool ToolTipsStale() const { return tipsStale_; }
    void ActivateToolTips(BOOL activate);
    CToolTipCtrl* ToolTips() const { return tips_.get(); }
    // The text of the tooltip on show; empty when none shows.
    CString ShownToolTip() const;
    // The tools of the panes, made again when stale (not while a tip shows).
    void RebuildToolTips();
    // Mouse moves and button releases reach the tooltips while no button is held.
    virtual void RelayToolTipEvent(const MSG* msg);
    BOOL PreTranslateMessage(MSG* msg) override;

    // A pane's rectangle in the bar's client area: the panes run from the left, the stretching
    // message pane takes what the others leave.
    CRect PaneRect(int pane) const;
    // The pane's rectangle inside its border.
    CRect PaneInnerRect(int pane) const;
    // A double click: an indicator's command goes to the main window; on the grid pane, while it
    // shows the spacing, the view options open.
    void OnDoubleClick(CPoint point);

    // What the bar paints over the panes: icons by resource number and texts, in client
    // coordinates (texts centred in their rectangle).
    struct PaintItem {
        int icon = 0;  // 0: a text
        CRect rect;
        CString text;
    };
    std::vector<PaintItem> PaintItems() const;
    // The panes (rectangle, text, enabled) and the paint items, for a front end whose bar has that
    // size: the bar takes it first, keeping its place.
    statusbar::Scene DescribeScene(int width, int height);
    // Measures a text in the bar's font.
    int TextWidth(const CString& text) const;

    // Where the pointer is, in screen pixels; false while it is not known (it is not, until the
    // front end says where it is).
    std::function<bool(POINT&)> cursorPosition;
    // The message pane's text; whoever paints the bar is told at once (messageChanged).
    void ShowMessage(const CString& text);
    std::function<void()> messageChanged;
    // The innermost visible window of the application at a screen point (the main window and its
    // descendants, the later of overlapping siblings on top); null outside them.
    static CWnd* WindowAtPoint(POINT screen);
    // Timer 234: with a project open and the pointer over a window of the application, the extent
    // of the active view, unless the pointer is over a plan view without a zoom tool active (the
    // position is shown there).
    void RefreshExtentUnderCursor();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void SystemEventCallback(void* bar, tSystemEvent* event);
    void OnSystemEvent(int code);
    void SetUpPanes();
    void IdlePositionPane();
    void ResetCoordinatePanes();
    void ShowInPositionPane(const CString& text, int extra);
    void WriteViewState() const;
    LRESULT ShowPosition(const double* xy);
    LRESULT ShowText(const CString& text);
    LRESULT ShowExtent(const tArtistView* view);
    LRESULT GridChanged();
    CString GridSpacingText() const;
    std::vector<tStatusIndicator> indicators_;
    int suspendCount_ = 0;
    int mode_ = 0;
    CString positionText_;
    int positionExtra_ = 0;
    bool gridShown_ = false;
    bool tipsStale_ = true;
    bool subscribed_ = false;
    std::unique_ptr<CToolTipCtrl> tips_;
    std::unique_ptr<tSurveyPacketDefn> definition_;
    std::unique_ptr<tSurveyPacket> packet_;
    tString templates_[4];
};
