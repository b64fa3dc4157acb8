#include "desktop/shell/tStatusBar.h"

#include "components/desktopfw/app/tDesktop.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/ResourceStrings.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(tStatusBar, CStatusBar)

namespace {
constexpr int kStatusPositionPane = 1;
constexpr int kStatusIndicatorPane = 2;
} // namespace

tStatusBar::tStatusBar() : definition_(std::make_unique<tSurveyPacketDefn>())
{
    definition_->AddField("X", sftEasting, 8);
    definition_->AddField("Y", sftNorthing, 8);
    definition_->AddField("Z", sftElevation, 8);
    packet_.reset(definition_->Generate());
    CString coord1, coord2, on;
    tResourceModules::LoadString(369, coord1);
    tResourceModules::LoadString(370, coord2);
    tResourceModules::LoadString(400, on);
    templates_[1] = "[" + coord1 + ":" + on + "], [" + coord2 + ":" + on + "]";
    CString text;
    tResourceModules::LoadString(33346, text);
    templates_[2] = text;
    tResourceModules::LoadString(33347, text);
    templates_[3] = text;
    tAppConfig::Get("Mainframe Window", "DefaultMessageDisplay", templates_[0]);
    tAppConfig::Get("Mainframe Window", "Coordinate Display", templates_[1]);
}

tStatusBar::~tStatusBar() = default;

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
    if (tTolvarDoc::TheDocument() && !templates_[0].IsEmpty())
        if (KodrinMasterClient* client = tTolvarApp::Client())
            if (tMacros* macros = client->Macro())
                return macros->Substitute(templates_[0], static_cast<const tSurveyPacket*>(nullptr), 0);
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

void tStatusBar::IdlePositionPane()
{
    if (mode_ != 0 && GetCount() > kStatusPositionPane) {
        mode_ = 0;
        SetPaneText(kStatusPositionPane, "");
    }
    mode_ = 0;
}

namespace {
// The zoom tools show the view's extent instead of the position.
bool statusZooming()
{
    const int tool = tDesktop::ActiveMouseTool();
    return tool == 3 || tool == 4 || tool == 5;
}
} // namespace

LRESULT tStatusBar::ShowPosition(const double* xy)
{
    if (!tTolvarDoc::TheDocument()) {
        IdlePositionPane();
        return 0;
    }
    if (statusZooming() || !xy)
        return 0;
    mode_ = 1;
    KodrinMasterClient* client = tTolvarApp::Client();
    double z = 0.0;
    if (const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr)
        z = projection->LegacyDefaultElevation();
    if (z >= 1e308)
        z = 0.0;
    packet_->SetField(0, xy[0]);
    packet_->SetField(1, xy[1]);
    packet_->SetField(2, z);
    int kind = 0;
    if (tDisplaySettings* display = tDisplaySettings::Global())
        kind = static_cast<int>(display->StatusBarDisplay());
    if (kind < 0 || kind > 2)
        kind = 0;
    tString text;
    if (tMacros* macros = client ? client->Macro() : nullptr)
        text = macros->Substitute(templates_[kind + 1], packet_.get(), 0);
    if (GetCount() > kStatusPositionPane)
        SetPaneText(kStatusPositionPane, text);
    return 0;
}

LRESULT tStatusBar::ShowText(const CString& text)
{
    if (!tTolvarDoc::TheDocument()) {
        IdlePositionPane();
        return 0;
    }
    mode_ = 1;
    if (!statusZooming() && GetCount() > kStatusPositionPane)
        SetPaneText(kStatusPositionPane, text);
    return 0;
}

LRESULT tStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DESKTOP_SB_POSITION:
        return Suspended() ? 0 : ShowPosition(reinterpret_cast<const double*>(lParam));
    case DESKTOP_SB_TEXT:
        if (const auto* text = reinterpret_cast<const CString*>(lParam); text && !Suspended())
            return ShowText(*text);
        return 0;
    case DESKTOP_SB_EXTENT:
        // The extent of a view: shown by the plan views' zoom tools (a later issue); no view
        // returns the pane to its idle form.
        if (!Suspended() && lParam == 0)
            IdlePositionPane();
        return 0;
    case DESKTOP_SB_SUSPEND:
        suspendCount_ += wParam ? 1 : -1;
        return 0;
    default:
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
}
