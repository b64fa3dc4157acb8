/*
 * Keeps a six-pane status bar in step with the program: messages reaching WindowProc and a
 * repeating timer change the pane texts, the position mode and the grid flag. Pane rectangles are
 * not stored but computed from the pane widths and the client size, and painting, double clicks
 * and tooltips all take their places from them. Changes to the panes mark the tooltips stale, and
 * the next relayed mouse event makes them again. The panes have to be set up, by the message
 * CreateBar sends, before texts are put in them. A suspend count holds back pane updates, painting
 * items and tooltips while it is above zero.
 */
#include "desktop/shell/tStatusBar.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/plan/tViewOptionsDlg.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tOptionalSubSystems.h"
#include "desktop/shell/tShellSeams.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/ToolTip.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

IMPLEMENT_DYNAMIC(tStatusBar, CStatusBar)

namespace {

constexpr int kStatusPaneGap = 2;        // between two panes
constexpr int kStatusPaneBorder = 1;     // the pane's border, inside its rectangle
// What the bar adds to the width a pane is given (its text's or icons'): its border and a margin,
// three pixels on each side, so that the text fits inside the border.
constexpr int kStatusPaneFrame = 6;
// A minimum, not an exact width: PaneRect takes the larger of this and the pane's own width.
constexpr int kStatusFixedPaneWidth = 40; // Caps Lock and Num Lock
constexpr int kStatusLengthType = 73;
constexpr UINT kStatusNcMouseMove = 0x00A0;  // WM_NCMOUSEMOVE

// Whether the window is one of the timeline library's views: its host view or its main view,
// by the class records the library exports (only once it is loaded, and while it may be).
bool statusOverTimelineView(CWnd* window)
{
    // Asked before any symbol is looked up, so a disallowed library is not touched.
    if (!window || !tDesktop::TimelineAllowed()) return false;
    using ClassRecord = CRuntimeClass* (*)();
    for (const char* name : {"TimelineViewClass", "OmbrelMainViewClass"}) {
        // Looked up again on each call, because the library may be loaded after the bar was made.
        // The cast relies on the export taking no arguments and returning a CRuntimeClass pointer.
        auto record = reinterpret_cast<ClassRecord>(tOptionalSubSystems::LoadedSymbol(tOptionalSubSystems::kTimeline, name));
        CRuntimeClass* kind = record ? record() : nullptr;
        if (kind && window->IsKindOf(kind)) return true;
    }
    return false;
}

// The zoom tools show the view's extent instead of the position.
bool statusZooming()
{
    // While one of these tools is active, ShowPosition and ShowText leave the pane's text alone,
    // so mouse moves do not overwrite the extent that the timer puts there.
    const int tool = tDesktop::ActiveMouseTool();
    return tool == 3 || tool == 4 || tool == 5;
}

CString statusText(UINT id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return text;
}

// A length as the length type shows it; the plain number when no converter is there.
CString statusLength(double value)
{
    tString text;
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    const auto* converter = library ? library->LengthCvtr(static_cast<tSurveyFieldTypes>(kStatusLengthType)) : nullptr;
    if (converter && converter->ToString(value, text))
        return CString(text.GetString());
    CString plain;
    // Six significant digits: 2500 gives "2500", but 1234567 gives "1.23457e+06".
    plain.Format("%g", value);
    return plain;
}

} // namespace

tStatusBar::tStatusBar() : definition_(std::make_unique<tSurveyPacketDefn>())
{
    // The order of these calls fixes the field indexes: ShowPosition writes X, Y and Z as fields
    // 0, 1 and 2.
    definition_->AddField("X", sftEasting, 8);
    definition_->AddField("Y", sftNorthing, 8);
    definition_->AddField("Z", sftElevation, 8);
    packet_.reset(definition_->Generate());
    // Slot 0 holds the idle message and slots 1 to 3 the position templates, of which ShowPosition
    // picks one. Slots 0 and 1 are also handed to the settings below, so the built-in text of slot
    // 1 has to be in place before that.
    templates_[1] = "[" + statusText(369) + ":" + statusText(400) + "], [" + statusText(370) + ":" + statusText(400) + "]";
    templates_[2] = statusText(33346);
    templates_[3] = statusText(33347);
    tAppConfig::Get("Mainframe Window", "DefaultMessageDisplay", templates_[0]);
    tAppConfig::Get("Mainframe Window", "Coordinate Display", templates_[1]);
    // The constructor is the one place that subscribes, so the client must exist before the bar is
    // made for system events to arrive. The flag tells the destructor whether there is anything to
    // undo.
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        client->SystemEventPublisher().Subscribe(this, &tStatusBar::SystemEventCallback);
        subscribed_ = true;
    }
}

tStatusBar::~tStatusBar()
{
    // The client is fetched again instead of being kept from the constructor, since it may be gone
    // by the time the bar is destroyed.
    if (subscribed_)
        if (KodrinMasterClient* client = tTolvarApp::Client())
            client->SystemEventPublisher().Unsubscribe(this, &tStatusBar::SystemEventCallback);
    if (tips_ && tips_->m_hWnd)
        tips_->DestroyWindow();
}

// Static, so that it can be registered as a plain function; the first argument is the bar that was
// given to Subscribe.
void tStatusBar::SystemEventCallback(void* bar, tSystemEvent* event)
{
    if (event)
        static_cast<tStatusBar*>(bar)->OnSystemEvent(event->code);
}

void tStatusBar::OnSystemEvent(int code)
{
    // Event 6 (the macros changed) needs nothing here: the templates are parsed at each use.
    if (code == 1)
        ResetCoordinatePanes();
}

BOOL tStatusBar::CreateBar(CWnd* parent, UINT id)
{
    if (!Create(parent, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, id))
        return FALSE;
    // Sent, not posted: the panes must exist before the next line puts text in one of them.
    SendMessage(kSetUpPanes);
    SetPaneText(kMessagePane, IdleMessage());
    // SetUpPanes reports nothing back, so the pane count shows whether it worked. On FALSE from
    // here the window itself has already been created.
    return GetCount() == 6;
}

void tStatusBar::SetUpPanes()
{
    // The order must match the Pane enumeration, whose values index the panes throughout, and the
    // count must match the one CreateBar checks.
    static const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
    if (!SetIndicators(panes, 6))
        return;
    // The width of 0 is not used for this pane: PaneRect gives it whatever the others leave.
    SetPaneInfo(kMessagePane, ID_SEPARATOR, SBPS_STRETCH, 0);
    SetPaneInfo(kPositionPane, ID_SEPARATOR, SBPS_NORMAL, kPositionWidth);
    SetPaneInfo(kGridPane, ID_SEPARATOR, SBPS_DISABLED, kGridWidth);
    LayoutIndicatorPane();
    InvalidateToolTips();
}

CString tStatusBar::IdleMessage() const
{
    // The template is expanded without a packet, so it can draw on no position. If the document,
    // the template, the client or the macros are lacking, the resource text below is used.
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
    // The place in this list is also the place on the screen, so an existing entry is overwritten
    // where it stands and a new one goes to the right end.
    auto it = std::find_if(indicators_.begin(), indicators_.end(), [id](const tStatusIndicator& i) { return i.id == id; });
    tStatusIndicator value{id, icon, tooltip, command};
    if (it == indicators_.end()) {
        indicators_.push_back(value);
    } else {
        // Compared before the entry is overwritten, as the old icon is lost afterwards. A new
        // tooltip or command alone does not cause this repaint.
        if (it->icon != icon && m_hWnd)
            Invalidate();
        *it = value;
    }
    // The list changes even while the bar is suspended; the pane width and the tooltips are then
    // left as they are.
    if (IsUpdating()) {
        LayoutIndicatorPane();
        InvalidateToolTips();
    }
}

void tStatusBar::RemoveIndicator(long id)
{
    // Indicators after the removed one move one icon to the left. With an unknown identifier the
    // list stays the same, though the pane is still laid out again below.
    indicators_.erase(std::remove_if(indicators_.begin(), indicators_.end(), [id](const tStatusIndicator& i) { return i.id == id; }),
                      indicators_.end());
    if (IsUpdating()) {
        LayoutIndicatorPane();
        InvalidateToolTips();
    }
}

void tStatusBar::LayoutIndicatorPane()
{
    if (!IsUpdating() || GetCount() <= kIndicatorPane)
        return;
    const int count = static_cast<int>(indicators_.size());
    // No indicators give 16 pixels and three give 48; PaneRect adds the frame to that.
    SetPaneInfo(kIndicatorPane, ID_SEPARATOR, SBPS_NORMAL, kIconWidth * std::max(count, 1));
    if (m_hWnd)
        Invalidate();
}

void tStatusBar::ActivateToolTips(BOOL activate)
{
    if (tips_ && tips_->m_hWnd)
        tips_->Activate(activate);
}

int tStatusBar::TextWidth(const CString& text) const
{
    if (!m_hWnd || text.IsEmpty())
        return 0;
    CClientDC dc(const_cast<tStatusBar*>(this));
    CFont font;
    font.CreateStockObject(DEFAULT_GUI_FONT);
    CFont* old = dc.SelectObject(&font);
    const int width = dc.GetTextExtent(text.GetString()).cx;
    // The font was declared after the device context and so is destroyed before it; it must no
    // longer be selected by then.
    dc.SelectObject(old);
    return width;
}

CRect tStatusBar::PaneRect(int pane) const
{
    const int count = GetCount();
    // An invalid pane or a bar without a window gives an empty rectangle, which callers test with
    // IsRectEmpty.
    if (pane < 0 || pane >= count || !m_hWnd)
        return CRect();
    CRect client;
    GetClientRect(&client);
    auto widthOf = [this](int i) {
        UINT id = 0, style = 0;
        int width = 0;
        GetPaneInfo(i, id, style, width);
        if (id == ID_INDICATOR_CAPS || id == ID_INDICATOR_NUM)
            width = std::max(width, kStatusFixedPaneWidth);
        return width + kStatusPaneFrame;
    };
    // Example for a client width of 800 with pane widths 150, 53, 16, 40 and 40: the frames make
    // them 156, 59, 22, 46 and 46, which is 329, and five gaps of 2 bring the total to 339. The
    // message pane gets 461, the position pane runs from 463 to 619, and the last pane ends at
    // 800.
    int fixed = 0;
    for (int i = 1; i < count; ++i)
        fixed += widthOf(i) + kStatusPaneGap;
    // In a bar too narrow for the other panes the message pane shrinks to nothing and the rest run
    // past the right edge, instead of the width going negative.
    const int stretch = std::max(0, client.Width() - fixed);
    int x = client.left;
    for (int i = 0; i < pane; ++i)
        x += (i == kMessagePane ? stretch : widthOf(i)) + kStatusPaneGap;
    const int width = pane == kMessagePane ? stretch : widthOf(pane);
    return CRect(x, client.top, x + width, client.bottom);
}

CRect tStatusBar::PaneInnerRect(int pane) const
{
    CRect r = PaneRect(pane);
    // Shrinking an empty rectangle would turn its edges inside out. A pane set to 150 is 156 wide
    // outside and 154 inside its border.
    if (!r.IsRectEmpty())
        r.DeflateRect(kStatusPaneBorder, kStatusPaneBorder);
    return r;
}

void tStatusBar::IdlePositionPane()
{
    // The mode guards the work, so repeated calls with no document open, as on every position
    // message, do not touch the pane again.
    if (mode_ != 0 && GetCount() > kPositionPane) {
        SetPaneInfo(kPositionPane, ID_SEPARATOR, SBPS_DISABLED, kPositionWidth);
        SetPaneText(kPositionPane, "");
        InvalidateToolTips();
    }
    mode_ = 0;
}

// Unlike IdlePositionPane this clears the position pane whatever the mode, and switches the grid
// pane off too.
void tStatusBar::ResetCoordinatePanes()
{
    mode_ = 0;
    gridShown_ = false;
    if (GetCount() > kGridPane) {
        SetPaneInfo(kPositionPane, ID_SEPARATOR, SBPS_DISABLED, kPositionWidth);
        SetPaneText(kPositionPane, "");
        SetPaneInfo(kGridPane, ID_SEPARATOR, SBPS_DISABLED, kGridWidth);
    }
    InvalidateToolTips();
}

void tStatusBar::ShowInPositionPane(const CString& text, int extra)
{
    if (GetCount() <= kPositionPane)
        return;
    // The pane is made to fit the text; extra reserves room for an icon. A text 90 pixels wide
    // with 16 extra gives a pane width of 106, and 112 with the frame.
    SetPaneInfo(kPositionPane, ID_SEPARATOR, SBPS_NORMAL, TextWidth(text) + extra);
    SetPaneText(kPositionPane, text);
    // A wider position pane takes its room from the message pane, so the tooltip rectangles of
    // both are out of date.
    InvalidateToolTips();
    // Stored before WriteViewState runs, which compares this text with the pane's to decide
    // whether the extra width applies.
    positionText_ = text;
    positionExtra_ = extra;
    WriteViewState();
}

void tStatusBar::ShowMessage(const CString& text)
{
    // An unchanged text stops here, so neither the file is written nor the painter told for
    // nothing.
    if (GetPaneText(0) == text)
        return;
    SetPaneText(0, text);
    WriteViewState();
    // Calling an empty std::function throws, and nobody need have set this one.
    if (messageChanged)
        messageChanged();
}

void tStatusBar::WriteViewState() const
{
    // With CORVANE_VIEW_STATE naming a folder, the position pane's text and how wide it is inside
    // its border against the text's own width, and the message pane's text, go to
    // "status-bar.txt" there.
    const char* folder = std::getenv("CORVANE_VIEW_STATE");
    if (!folder || !*folder || GetCount() <= kPositionPane)
        return;
    // Written under a temporary name and then renamed, so that a reader of the final name does not
    // meet a half-written file.
    const std::string file = std::string(folder) + "/status-bar.txt", temporary = file + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out)
        return;
    const CString position = GetPaneText(kPositionPane);
    // The extra counts just while the pane still shows the text ShowInPositionPane stored; the
    // idle paths clear the pane without going through it.
    const int needed = TextWidth(position) + (position == positionText_ ? positionExtra_ : 0);
    std::fprintf(out, "mode %d\nwidth %d %d\nposition %s\nmessage %s\n", mode_, PaneInnerRect(kPositionPane).Width(), needed,
                 position.GetString(), GetPaneText(0).GetString());
    const bool written = std::fflush(out) == 0;
    // fclose comes first in the condition, so the file is closed even when the flush failed. After
    // a failure the temporary file goes and an earlier result stays in place.
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), file.c_str()) != 0)
        std::remove(temporary.c_str());
}

LRESULT tStatusBar::ShowPosition(const double* xy)
{
    if (!tTolvarDoc::TheDocument()) {
        IdlePositionPane();
        return 0;
    }
    // Returns before the mode changes, so an extent on show stays on show. Otherwise xy must point
    // to two doubles, easting first.
    if (statusZooming() || !xy)
        return 0;
    mode_ = 1;
    KodrinMasterClient* client = tTolvarApp::Client();
    double z = 0.0;
    // The elevation comes from the projection, not from the place under the pointer, so it is the
    // same for all positions.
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
    // Kinds 0 to 2 select templates 1 to 3; a value outside that range, such as 5, falls back to
    // kind 0 and must not reach the array index below.
    if (kind < 0 || kind > 2)
        kind = 0;
    tString text;
    if (tMacros* macros = client ? client->Macro() : nullptr)
        text = macros->Substitute(templates_[kind + 1], packet_.get(), 0);
    // Grid values of a plane without an origin place nothing on the earth.
    if (!text.IsEmpty() && tProjectionModifier::PlaneWithoutOrigin())
        text += " (plane has no origin)";
    ShowInPositionPane(CString(text.GetString()), 0);
    return 0;
}

LRESULT tStatusBar::ShowText(const CString& text)
{
    if (!tTolvarDoc::TheDocument()) {
        IdlePositionPane();
        return 0;
    }
    mode_ = 1;
    if (!statusZooming())
        ShowInPositionPane(text, 0);
    return 0;
}

LRESULT tStatusBar::ShowExtent(const tArtistView* view)
{
    if (!view) {
        IdlePositionPane();
        return 0;
    }
    const CoreQuastel::CRectExtent extent = view->CanvasInWorldCoords();
    mode_ = 2;
    // Sizes, not coordinates: a view from 1000 to 1500 across and 200 to 500 up shows the lengths
    // 500 and 300.
    const CString text = statusLength(extent.x2 - extent.x1) + ", " + statusLength(extent.y2 - extent.y1);
    // Set only when it changes, so that the timer does not repaint an unchanged pane.
    if (GetCount() > kPositionPane && text != GetPaneText(kPositionPane))
        ShowInPositionPane(text, kIconWidth);
    return 0;
}

CWnd* tStatusBar::WindowAtPoint(POINT screen)
{
    CWnd* top = AfxGetMainWnd();
    if (!top || !top->m_hWnd || !top->IsWindowVisible())
        return nullptr;
    // The right and bottom edges are excluded, so a point on the border between two adjoining
    // windows belongs to one of them: with a left edge of 100 and a right edge of 200, 199 is
    // inside and 200 is not.
    auto contains = [&screen](const CWnd& wnd) {
        CRect rect;
        wnd.GetWindowRect(&rect);
        if (const CWnd* parent = wnd.GetParent()) {
            // A child's rectangle lies in its parent's client area.
            POINT corner{0, 0};
            parent->ClientToScreen(&corner);
            rect.OffsetRect(corner.x, corner.y);
        }
        return screen.x >= rect.left && screen.x < rect.right && screen.y >= rect.top && screen.y < rect.bottom;
    };
    if (!contains(*top))
        return nullptr;
    CWnd* found = top;
    // Goes down one level per round. A child is looked at only once its parent contains the point,
    // so the parts of a child outside its parent are not found.
    for (;;) {
        const std::vector<CWnd*>& children = found->GetChildren();
        CWnd* inner = nullptr;
        // Later siblings lie on top, hence the backward walk that stops at the first hit.
        for (auto it = children.rbegin(); it != children.rend() && !inner; ++it)
            if (*it && (*it)->m_hWnd && (*it)->IsWindowVisible() && contains(**it))
                inner = *it;
        if (!inner)
            return found;
        found = inner;
    }
}

void tStatusBar::RefreshExtentUnderCursor()
{
    // Paired with the release at the end of the method; a return added in between would skip that
    // release.
    MarkTempHeap();
    POINT cursor{};
    if (!Suspended() && tTolvarDoc::TheDocument() && cursorPosition && cursorPosition(cursor)) {
        if (CWnd* under = WindowAtPoint(cursor)) {
            // The plan view shows the position under the pointer; its extent only while zooming.
            // The plan views and the timeline library's host and main views count as views.
            const bool overView = dynamic_cast<tPlanViewWnd*>(under) != nullptr || statusOverTimelineView(under);
            // The extent is the active view's, whichever window lies under the pointer. When the
            // active view is not a tArtistView the cast gives null, and ShowExtent then idles the
            // pane.
            if (!overView || statusZooming())
                ShowExtent(dynamic_cast<const tArtistView*>(tDesktop::ActiveView()));
        }
    }
    ReleaseTempHeapMark();
}

CString tStatusBar::GridSpacingText() const { return statusLength(TheGridLineModel().Spacing()); }

LRESULT tStatusBar::GridChanged()
{
    gridShown_ = tTolvarDoc::TheDocument() && (TheGridLineModel().GetOptions() & tGridLineModel::ShowLines);
    if (GetCount() > kGridPane) {
        if (gridShown_) {
            const CString text = GridSpacingText();
            // One icon wider than the text, because PaintItems draws the grid icon in front of it.
            SetPaneInfo(kGridPane, ID_SEPARATOR, SBPS_NORMAL, TextWidth(text) + kIconWidth);
            SetPaneText(kGridPane, text);
        } else {
            SetPaneInfo(kGridPane, ID_SEPARATOR, SBPS_DISABLED, kGridWidth);
            SetPaneText(kGridPane, "");
        }
    }
    if (m_hWnd)
        Invalidate();
    InvalidateToolTips();
    return 0;
}

std::vector<tStatusBar::PaintItem> tStatusBar::PaintItems() const
{
    std::vector<PaintItem> items;
    // Nothing is painted over the panes while the bar is suspended or before its panes are set up.
    if (!IsUpdating() || GetCount() <= kIndicatorPane)
        return items;
    // Takes the rectangle by value, so the caller's stays whole. The text starts one icon width
    // in, to the right of the icon.
    auto textPart = [](CRect inner) {
        inner.left += kIconWidth;
        return inner;
    };
    if (mode_ == 2) {
        const CRect inner = PaneInnerRect(kPositionPane);
        items.push_back({kExtentIcon, CRect(inner.left, inner.top, inner.left + kIconWidth, inner.top + kIconWidth), {}});
        items.push_back({0, textPart(inner), GetPaneText(kPositionPane)});
    }
    if (gridShown_) {
        const CRect inner = PaneInnerRect(kGridPane);
        items.push_back({kGridIcon, CRect(inner.left - 1, inner.top, inner.left - 1 + kIconWidth, inner.top + kIconWidth), {}});
        items.push_back({0, textPart(inner), GetPaneText(kGridPane)});
    }
    const CRect inner = PaneInnerRect(kIndicatorPane);
    for (size_t j = 0; j < indicators_.size(); ++j) {
        const int x = inner.left + kIconWidth * static_cast<int>(j);
        items.push_back({static_cast<int>(indicators_[j].icon), CRect(x, inner.top, x + kIconWidth, inner.top + kIconWidth), {}});
    }
    return items;
}

statusbar::Scene tStatusBar::DescribeScene(int width, int height)
{
    statusbar::Scene scene;
    if (!m_hWnd)
        return scene;
    CRect client;
    GetClientRect(&client);
    // The bar is resized before anything is measured, since the rectangles below come from its
    // client area. A width or height of zero or less leaves its size alone.
    if (width > 0 && height > 0 && (client.Width() != width || client.Height() != height)) {
        // The window rectangle is already relative to the parent: keep the bar where it is.
        CRect placed;
        GetWindowRect(&placed);
        MoveWindow(placed.left, placed.top, width, height, FALSE);
    }
    for (int i = 0; i < GetCount(); ++i) {
        const CRect r = PaneRect(i);
        scene.panes.push_back({r.left, r.top, r.right, r.bottom, GetPaneText(i).GetString(),
                               (GetPaneStyle(i) & SBPS_DISABLED) == 0});
    }
    // While the bar is suspended this list is empty, but the panes above are still described.
    for (const PaintItem& item : PaintItems())
        scene.items.push_back({item.icon, item.rect.left, item.rect.top, item.rect.right, item.rect.bottom,
                               item.text.GetString()});
    return scene;
}

void tStatusBar::OnDoubleClick(CPoint point)
{
    const CRect indicators = PaneRect(kIndicatorPane);
    // No right limit is needed: a pane laid out for two indicators is 38 wide, so a point in the
    // next pane is at least 40 pixels in and gives index 2, past the end of the list.
    if (!indicators.IsRectEmpty() && point.x >= indicators.left) {
        // A point 20 pixels into the pane gives 1, the second indicator.
        const size_t j = static_cast<size_t>((point.x - indicators.left) / kIconWidth);
        if (j < indicators_.size() && indicators_[j].command != 0)
            if (CWnd* main = TheMainWnd())
                main->PostMessage(WM_COMMAND, static_cast<WPARAM>(indicators_[j].command), 0);
    }
    if (gridShown_ && PaneRect(kGridPane).PtInRect(point)) {
        tViewOptionsDlg sheet(nullptr, 0);
        sheet.AddPages();
        sheet.DoModal();
    }
}

void tStatusBar::RebuildToolTips()
{
    if (tips_) {
        // A tip on show stays; the tools are made again on a later relay.
        if (tips_->IsTipShown())
            return;
        while (tips_->GetToolCount() > 0) {
            const CToolTipCtrl::Tool& t = tips_->Tools().back();
            tips_->DelTool(t.wnd, t.id);
        }
    } else {
        // Kept in a local until the window exists: if Create fails, tips_ stays null and the tools
        // stay stale, and the next relayed event tries again.
        auto tips = std::make_unique<CToolTipCtrl>();
        if (!tips->Create(this, TTS_ALWAYSTIP))
            return;  // the bar works without tooltips
        tips_ = std::move(tips);
    }
    // Cleared only past the early returns above, so a rebuild that was put off is still due.
    tipsStale_ = false;
    const CString list = statusText(880);
    auto token = [&list](int i) {
        const char* t = Token(list.GetString(), i);
        return CString(t ? t : "");
    };
    UINT_PTR next = 1;
    // Tools are numbered from 1 in the order they are added. The first failure stops further
    // adding, but the tools made so far stay and are activated.
    auto add = [this, &next](const CString& text, const CRect& rect) {
        return tips_->AddTool(this, text.GetString(), &rect, next++) != FALSE;
    };
    bool ok = add(token(0), PaneRect(kMessagePane));
    if (ok) {
        const CRect pane = PaneRect(kPositionPane);
        // With an extent on show the pane has two tools, one over the icon and one over the text.
        if (mode_ == 2) {
            ok = add(statusText(61225), CRect(pane.left, pane.top, pane.left + kIconWidth, pane.bottom)) &&
                 add(statusText(61226), CRect(pane.left + kIconWidth, pane.top, pane.right, pane.bottom));
        } else {
            ok = add(token(1), pane);
        }
    }
    ok = ok && add(token(2), PaneRect(kGridPane));
    const CRect indicators = PaneRect(kIndicatorPane);
    // Indicators bring their own tooltips, so token 3 of the list is passed over and Caps Lock
    // continues with token 4.
    for (size_t j = 0; ok && j < indicators_.size(); ++j) {
        const int x = indicators.left + kIconWidth * static_cast<int>(j);
        ok = add(CString(indicators_[j].tooltip.GetString()), CRect(x, indicators.top, x + kIconWidth, indicators.bottom));
    }
    ok = ok && add(token(4), PaneRect(kCapsPane));
    ok = ok && add(token(5), PaneRect(kNumPane));
    // This also switches the tips on again if ActivateToolTips had turned them off.
    tips_->Activate(TRUE);
}

CString tStatusBar::ShownToolTip() const
{
    return tips_ && tips_->IsTipShown() ? CString(tips_->GetShownText()) : CString();
}

void tStatusBar::RelayToolTipEvent(const MSG* msg)
{
    if (!msg)
        return;
    switch (msg->message) {
    case WM_MOUSEMOVE:
    case kStatusNcMouseMove:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        break;
    default:
        return;
    }
    // In a non-client move wParam is a hit-test code, not a set of button flags: a caption hit is
    // 2, the same value as MK_RBUTTON, and would pass for a held button.
    if (msg->message != kStatusNcMouseMove && (msg->wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
        return;
    // Done before the window is compared, so a mouse event for another window can also bring the
    // tools up to date.
    if (tipsStale_)
        RebuildToolTips();
    if (!tips_ || msg->hwnd != m_hWnd)
        return;
    // The casts to short keep the sign: 0xFFFF is -1, not 65535.
    const CPoint point(static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam)));
    if (!tips_->Hover(this, point))
        tips_->Pop();
}

BOOL tStatusBar::PreTranslateMessage(MSG* msg)
{
    // The relay just looks at the message; the base class gets it in either case and decides the
    // result.
    if (IsUpdating())
        RelayToolTipEvent(msg);
    return CStatusBar::PreTranslateMessage(msg);
}

LRESULT tStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kSetUpPanes:
        SetUpPanes();
        return 0;
    // The position, text and extent messages carry a pointer in wParam that is read while the
    // message is handled, so the sender must keep the object alive until then.
    case DESKTOP_SB_POSITION:
        return Suspended() ? 0 : ShowPosition(reinterpret_cast<const double*>(wParam));
    case DESKTOP_SB_TEXT:
        if (const auto* text = reinterpret_cast<const CString*>(wParam); text && !Suspended())
            return ShowText(*text);
        return 0;
    case DESKTOP_SB_GRID:
        return Suspended() ? 0 : GridChanged();
    case DESKTOP_SB_EXTENT:
        if (Suspended())
            return 0;
        return ShowExtent(reinterpret_cast<const tArtistView*>(wParam));
    case DESKTOP_SB_SUSPEND:
        // A nonzero wParam suspends and zero resumes. The two must be paired, because IsUpdating
        // asks for a count of exactly 0.
        suspendCount_ += wParam ? 1 : -1;
        return 0;
    case WM_DISABLEMODAL:
        // A modal dialog of the frame begins: no tip stays up over it.
        ActivateToolTips(FALSE);
        return 0;
    case WM_SIZE: {
        // A new size changes the stretching message pane and with it the places of the others, so
        // the tools have to be made again.
        const LRESULT result = CStatusBar::WindowProc(message, wParam, lParam);
        InvalidateToolTips();
        return result;
    }
    case WM_CREATE: {
        const LRESULT result = CStatusBar::WindowProc(message, wParam, lParam);
        // A result of -1 means that the window is refused, so no timer is started for it.
        if (result != -1)
            SetTimer(kExtentTimer, kExtentPeriod);
        return result;
    }
    case WM_DESTROY:
        // Stopped while the window still exists, before the base class handles its destruction.
        KillTimer(kExtentTimer);
        return CStatusBar::WindowProc(message, wParam, lParam);
    case WM_TIMER:
        // Other timers belong to the base class and are passed on.
        if (wParam != kExtentTimer)
            return CStatusBar::WindowProc(message, wParam, lParam);
        RefreshExtentUnderCursor();
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        return 0;
    default:
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
}
