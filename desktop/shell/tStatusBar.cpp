#include "desktop/shell/tStatusBar.h"

#include "components/desktopfw/app/tDesktop.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/ResourceStrings.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(tStatusBar, CStatusBar)

namespace {
constexpr int kStatusPositionPane = 1;
constexpr int kStatusIndicatorPane = 2;
} // namespace

BOOL tStatusBar::CreateBar(CWnd* parent, UINT id)
{
    if (!Create(parent, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, id))
        return FALSE;
    static const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    if (!SetIndicators(panes, 3))
        return FALSE;
    SetPaneInfo(kStatusPositionPane, ID_SEPARATOR, SBPS_NORMAL, 28);
    SetPaneInfo(kStatusIndicatorPane, ID_SEPARATOR, SBPS_NORMAL, 28);
    SetPaneText(0, IdleMessage());
    return TRUE;
}

CString tStatusBar::IdleMessage() const
{
    CString text;
    if (!tResourceModules::LoadString(AFX_IDS_IDLEMESSAGE, text) || text.IsEmpty())
        text = "Ready";
    return text;
}

void tStatusBar::SetIndicator(long id, long icon, const tString& tooltip, long command)
{
    auto it = std::find_if(indicators_.begin(), indicators_.end(), [id](const tStatusIndicator& i) { return i.id == id; });
    tStatusIndicator value{id, icon, tooltip, command};
    if (it == indicators_.end())
        indicators_.push_back(value);
    else
        *it = value;
    ShowIndicators();
}

void tStatusBar::RemoveIndicator(long id)
{
    const auto before = indicators_.size();
    indicators_.erase(std::remove_if(indicators_.begin(), indicators_.end(), [id](const tStatusIndicator& i) { return i.id == id; }),
                      indicators_.end());
    if (indicators_.size() != before)
        ShowIndicators();
}

void tStatusBar::ShowIndicators()
{
    if (GetCount() <= kStatusIndicatorPane)
        return;
    CString text;
    for (const tStatusIndicator& i : indicators_) {
        if (!text.IsEmpty())
            text += " | ";
        text += i.tooltip;
    }
    SetPaneText(kStatusIndicatorPane, text);
}

LRESULT tStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DESKTOP_SB_POSITION: {
        const auto* xy = reinterpret_cast<const double*>(lParam);
        CString text;
        if (xy && (xy[0] != 0.0 || xy[1] != 0.0))
            text.Format("%.3f, %.3f", xy[0], xy[1]);
        if (GetCount() > kStatusPositionPane)
            SetPaneText(kStatusPositionPane, text);
        return 0;
    }
    case DESKTOP_SB_TEXT:
        if (const auto* text = reinterpret_cast<const CString*>(lParam))
            SetPaneText(0, *text);
        return 0;
    case DESKTOP_SB_SUSPEND:
        suspended_ = wParam != 0;
        return 0;
    default:
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
}
