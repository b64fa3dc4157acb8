#pragma once
// The main frame's status bar: the message pane, the cursor position pane and the indicators the
// data engine sets (an icon by number with its tooltip and the command a double click sends).
#include "engine/base/tString.h"
#include "platform/mfc/Frame.h"

#include <memory>
#include <vector>

class tSurveyPacket;
class tSurveyPacketDefn;

struct tStatusIndicator {
    long id = 0;
    long icon = 0;
    tString tooltip;
    long command = 0;
};

class tStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(tStatusBar)
public:
    // Reads the message and position templates ("Mainframe Window"/"DefaultMessageDisplay" and
    // "Coordinate Display").
    tStatusBar();
    ~tStatusBar() override;

    // Makes the panes: message, position, indicators.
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
    // Pane 1: 0 idle, 1 a position or a text, 2 a view's extent.
    int PositionMode() const { return mode_; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowIndicators();
    void IdlePositionPane();
    LRESULT ShowPosition(const double* xy);
    LRESULT ShowText(const CString& text);
    std::vector<tStatusIndicator> indicators_;
    int suspendCount_ = 0;
    int mode_ = 0;
    std::unique_ptr<tSurveyPacketDefn> definition_;
    std::unique_ptr<tSurveyPacket> packet_;
    tString templates_[4];
};
