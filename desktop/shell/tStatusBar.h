#pragma once
// The main frame's status bar: the message pane, the cursor position pane and the indicators the
// data engine sets (an icon by number with its tooltip and the command a double click sends).
#include "engine/base/tString.h"
#include "platform/mfc/Frame.h"

#include <vector>

struct tStatusIndicator {
    long id = 0;
    long icon = 0;
    tString tooltip;
    long command = 0;
};

class tStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(tStatusBar)
public:
    // Makes the panes: message, position, indicators.
    BOOL CreateBar(CWnd* parent, UINT id);
    // Sets (or replaces, keeping its place) the indicator of that identifier.
    void SetIndicator(long id, long icon, const tString& tooltip, long command);
    // Removes the indicator; nothing when it is not shown.
    void RemoveIndicator(long id);
    const std::vector<tStatusIndicator>& Indicators() const { return indicators_; }
    // The text the message pane shows when nothing else is said.
    CString IdleMessage() const;
    // While suspended, the engine's status messages are not shown.
    bool Suspended() const { return suspended_; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowIndicators();
    std::vector<tStatusIndicator> indicators_;
    bool suspended_ = false;
};
