#include "timeline/views/CTimelineView.h"

#include "framework/app/tActivePanelDrawer.h"

#include "framework/plan/tPlanView.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinHitTest.h"
#include "platform/win/WinUser.h"
#include "timeline/views/CTimeEdit.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/CTimelineSS.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cviewobj.h"
#include "timeline/objects/OccupationPlan.h"
#include "timeline/views/COmbrelLabelView.h"
#include "timeline/views/COmbrelMainView.h"
#include "timeline/views/CTickView.h"
#include "timeline/views/SatelliteChart.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNCREATE(CTimelineView, CView)

namespace timeline_view {

constexpr UINT kHostDeleteCommand = 32776;
constexpr int kRulerHeight = 27, kLabelWidth = 105;
// The host's first size: the ruler and the pane frame above the rows, and the room a horizontal
// scroll bar takes below them.
constexpr int kHostTopMargin = 50, kHostScrollRoom = 30;

template <class V>
V* Pane(CTimelineDoc* doc)
{
    if (!doc) return nullptr;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<V*>(doc->GetNextView(pos))) return view;
    return nullptr;
}

// A pane's origin in the host's client coordinates.
POINT PaneOrigin(const CWnd& pane, const CWnd& host)
{
    POINT a{0, 0}, b{0, 0};
    pane.ClientToScreen(&a);
    host.ClientToScreen(&b);
    return POINT{a.x - b.x, a.y - b.y};
}

// The shared tool bar goes with its window (the main frame's child).
class SharedTimelineBar : public CToolBar {
protected:
    void PostNcDestroy() override { delete this; }
};

} // namespace timeline_view

using namespace timeline_view;

BEGIN_MESSAGE_MAP(CTimelineView, CView)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

CTimelineView::CTimelineView() = default;

CTimelineView::~CTimelineView()
{
    if (CTimelineDoc* doc = GetDocument()) {
        const BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        doc->RemoveView(this);
        doc->m_bAutoDelete = autoDelete;
    }
    tDataView::SetTimelinesSurveyPlanView(1);
    if (m_wndSplitter2.GetSafeHwnd()) m_wndSplitter2.DestroyWindow();
    if (m_wndSplitter.GetSafeHwnd()) m_wndSplitter.DestroyWindow();
    // No timeline window is open any more.
    KodrinClient* client = CTimelineSS::Client();
    if (client) {
        std::int32_t window[2] = {0, 0};
        tSystemEvent event;
        event.code = CTickView::kVisibleRangeEvent;
        event.data = window;
        client->PublishSystemEvent(&event);
    }
}

CTimelineDoc* CTimelineView::GetDocument() const { return dynamic_cast<CTimelineDoc*>(m_pDocument); }
COmbrelMainView* CTimelineView::MainView() const { return Pane<COmbrelMainView>(GetDocument()); }
COmbrelLabelView* CTimelineView::LabelView() const { return Pane<COmbrelLabelView>(GetDocument()); }
CTickView* CTimelineView::Ruler() const { return Pane<CTickView>(GetDocument()); }

bool CTimelineView::MakePanes(CWnd* parent, CFixedSplit& outer, CFixedSplit& inner, CTimelineDoc* doc)
{
    if (!outer.CreateStatic(parent, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return false;
    if (!inner.CreateStatic(&outer, 1, 2, WS_CHILD | WS_VISIBLE, static_cast<UINT>(outer.IdFromRowCol(1, 0)))) return false;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(COmbrelMainView);
    context.m_pCurrentDoc = doc;
    // The label view, the main view, then the ruler: the order the document takes its panes in.
    if (!inner.CreateView(0, 0, RUNTIME_CLASS(COmbrelLabelView), SIZE{kLabelWidth, 800}, &context)) return false;
    if (!inner.CreateView(0, 1, RUNTIME_CLASS(COmbrelMainView), SIZE{500, 800}, &context)) return false;
    if (!outer.CreateView(0, 0, RUNTIME_CLASS(CTickView), SIZE{500, kRulerHeight}, &context)) return false;
    outer.SetRowInfo(0, kRulerHeight, kRulerHeight);
    inner.SetColumnInfo(0, kLabelWidth, kLabelWidth);
    auto* main = dynamic_cast<COmbrelMainView*>(inner.GetPane(0, 1));
    auto* ruler = dynamic_cast<CTickView*>(outer.GetPane(0, 0));
    if (main && ruler) {
        main->SetRuler(ruler);
        ruler->SetMainView(main);
    }
    return main && ruler;
}

void CTimelineView::OnInitialUpdate()
{
    // 1-2: the subsystem's document (a new one when it has none) in place of the framework's.
    CTimelineSS* ss = CTimelineSS::GetSubsystem();
    CTimelineDoc* doc = ss ? ss->GetDocument() : GetDocument();
    if (ss && !doc && ss->GetDocTemplate()) {
        doc = dynamic_cast<CTimelineDoc*>(ss->GetDocTemplate()->CreateNewDocument());
        ss->SetDocument(doc);
    }
    if (!doc) return;
    if (m_pDocument != doc) {
        // The document the view was made with (the project's) still hears the commands the
        // timeline leaves alone.
        if (CDocument* given = m_pDocument) {
            given->RemoveView(this);
            m_pProjectDocument = given;
        }
        doc->AddView(this);
    }
    // 3-4: no client edge; the splitters and panes.
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    if (!MakePanes(this, m_wndSplitter, m_wndSplitter2, doc)) return;
    CRect client;
    GetClientRect(&client);
    tActivePanelDrawer::OnNcCalcSize(this, FALSE, &client);
    m_wndSplitter.MoveWindow(&client, TRUE);
    // Made at their final size: no size change lays them out.
    m_wndSplitter.RecalcLayout();
    m_wndSplitter2.RecalcLayout();
    // 5-6: the document over the project's data group.
    if (!doc->OnNewDocument()) return;
    if (ss) {
        ss->BuildDataGroup();
        doc->SetDataGroup(ss->GetDataGroup());
    }
    // 7: the host sized to what the document holds, the scale for the width of the main view.
    COmbrelMainView* main = MainView();
    const SIZE total = doc->GetTotalSize();
    CRect rect;
    GetWindowRect(&rect);
    rect.top = std::min(rect.top + kHostTopMargin, rect.bottom);
    if (rect.Height() > total.cy + kHostTopMargin) rect.top = rect.bottom - (total.cy + kHostTopMargin);
    const int width = std::max(1, rect.Width() - 123);
    doc->SetClientWidth(width);
    doc->SetScale(width, 1);
    doc->SetZoom(doc->m_dZoom, 0, 0);
    for (CView* pane : {static_cast<CView*>(LabelView()), static_cast<CView*>(main), static_cast<CView*>(Ruler())})
        if (pane) pane->OnInitialUpdate();
    if (main) SetScrollPos(main->GetSafeHwnd(), SB_HORZ, total.cx, FALSE);
    // Content wider than the host gets the room of the main view's horizontal bar. The bar is
    // the view's own: the splitters share no scroll bar controls, so there is no control's
    // height to add.
    int height = rect.Height();
    if (total.cx > rect.Width()) height += kHostScrollRoom;
    // The survey space lays its panes out from the height the host takes here.
    MoveWindow(0, 0, rect.Width(), height, TRUE);
    CRect inside;
    GetClientRect(&inside);
    tActivePanelDrawer::OnNcCalcSize(this, FALSE, &inside);
    m_wndSplitter.MoveWindow(&inside, TRUE);
    m_wndSplitter.RecalcLayout();
    m_wndSplitter2.RecalcLayout();
    // 8: the record index over the whole document; the focus in the main view.
    if (ss) {
        ss->m_RecordIndex.RemoveAll();
        ss->m_RecordIndex.AddDocument(*doc);
        // What the project has selected shows selected.
        ss->UpdateSelections();
    }
    if (main) main->SetFocus();
}

CView* CTimelineView::PaneAt(POINT point, POINT& origin) const
{
    for (CView* pane : {static_cast<CView*>(Ruler()), static_cast<CView*>(LabelView()), static_cast<CView*>(MainView())}) {
        if (!pane || !pane->GetSafeHwnd()) continue;
        const POINT at = PaneOrigin(*pane, *this);
        CRect client;
        pane->GetClientRect(&client);
        client.OffsetRect(at.x, at.y);
        if (client.PtInRect(point)) {
            origin = at;
            return pane;
        }
    }
    return nullptr;
}

bool CTimelineView::IsActivePane() const
{
    const CFrameWnd* frame = GetParentFrame();
    const CView* active = frame ? frame->GetActiveView() : nullptr;
    for (const CWnd* w = active; w; w = w->GetParent())
        if (w == this) return true;
    return false;
}

void CTimelineView::OnDraw(CDC* dc)
{
    // The panes draw themselves; the view shows the pane frame in the band around them, in the
    // highlight colour while the view or one of its panes is the frame's active view.
    if (!dc) return;
    if (IsActivePane()) tActivePanelDrawer::SetActivePane(this);
    else if (tActivePanelDrawer::ActivePane() == this) tActivePanelDrawer::SetActivePane(nullptr);
    tActivePanelDrawer::OnNcPaint(this, *dc);
    ClearNeedsPaint();
}

void CTimelineView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CView::OnActivateView(activate, activateView, deactiveView);
    Invalidate(FALSE);
}

LRESULT CTimelineView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    constexpr UINT kFirstMouse = 0x0200, kLastMouse = 0x020D, kWheel = 0x020A;
    if (message >= kFirstMouse && message <= kLastMouse && message != kWheel) {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        POINT origin{0, 0};
        CView* pane = PaneAt(point, origin);
        // A press outside the main view (another pane, the pane frame) ends what it edits.
        if (message == WM_LBUTTONDOWN && (!pane || pane != MainView()))
            if (COmbrelMainView* main = MainView()) main->SendMessage(WM_KILLFOCUS, 0, 0);
        if (pane) return pane->SendMessage(message, wParam, MAKELPARAM(point.x - origin.x, point.y - origin.y));
    }
    if (message == WM_NCHITTEST) return OnNcHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    if (message == WM_HELP) return OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));
    if (message == kWheel)
        if (COmbrelMainView* main = MainView()) return main->SendMessage(message, wParam, lParam);
    return CView::WindowProc(message, wParam, lParam);
}

void CTimelineView::OnSize(UINT, int cx, int cy)
{
    if (!m_wndSplitter.GetSafeHwnd()) return;
    // The panes inside the pane frame's band.
    CRect inside(0, 0, cx, cy);
    tActivePanelDrawer::OnNcCalcSize(this, FALSE, &inside);
    m_wndSplitter.MoveWindow(&inside, TRUE);
    m_wndSplitter.RecalcLayout();
    if (m_wndSplitter2.GetSafeHwnd()) m_wndSplitter2.RecalcLayout();
}

void CTimelineView::OnKillFocus(CWnd* next)
{
    CView::OnKillFocus(next);
    const WPARAM to = reinterpret_cast<WPARAM>(next ? next->GetSafeHwnd() : nullptr);
    if (COmbrelMainView* main = MainView(); main && main->GetSafeHwnd()) main->SendMessage(WM_KILLFOCUS, to, 0);
    if (COmbrelLabelView* labels = LabelView(); labels && labels->GetSafeHwnd()) labels->SendMessage(WM_KILLFOCUS, to, 0);
    // The pane frame shows whether the pane is active.
    Invalidate(FALSE);
}

LRESULT CTimelineView::OnNcHitTest(CPoint screen)
{
    LRESULT hit = CView::WindowProc(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (hit == HTCLIENT) {
        // The pane frame's band around the panes is the view's border.
        POINT at = screen;
        ScreenToClient(&at);
        CRect inside;
        GetClientRect(&inside);
        inside.DeflateRect(tActivePanelDrawer::kBorder, tActivePanelDrawer::kBorder);
        if (!inside.PtInRect(at)) hit = HTBORDER;
    }
    // The pane cannot be moved by its caption.
    return hit == HTCAPTION ? HTBORDER : hit;
}

UINT CTimelineView::HelpContext() const
{
    // The first selected drawing object's class, or the timeline's own help.
    CTimelineDoc* doc = GetDocument();
    const Cviewobj* selected = doc ? doc->GetNextSelected(TRUE) : nullptr;
    return selected ? static_cast<UINT>(selected->m_nClassNo) : 1u;
}

void CTimelineView::OpenHelp() const
{
    if (const auto& help = tTimelineSeams::Get().help) help(HelpContext());
}

BOOL CTimelineView::OnHelpInfo(HELPINFO* info)
{
    // The window rectangle in screen coordinates.
    CRect client;
    GetClientRect(&client);
    POINT origin{0, 0};
    ClientToScreen(&origin);
    const CRect window(origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height());
    if (info && window.PtInRect(info->MousePos)) {
        OpenHelp();
        return TRUE;
    }
    return static_cast<BOOL>(CView::WindowProc(WM_HELP, 0, reinterpret_cast<LPARAM>(info)));
}

LRESULT CTimelineView::OnCommandHelp(WPARAM, LPARAM)
{
    // Help asked for with the focus in the pane (F1 in the application).
    OpenHelp();
    return TRUE;
}

void CTimelineView::OnDestroy()
{
    if (CTimelineDoc* doc = GetDocument()) {
        doc->SaveViewSettings();
        doc->CloseAll();
    }
}

BOOL CTimelineView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    CTimelineDoc* doc = GetDocument();
    if (doc && id == kHostDeleteCommand)
        if (CTickView* ruler = Ruler(); ruler && ruler->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    if (CView::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    if (doc && doc->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return m_pProjectDocument && m_pProjectDocument != doc ? m_pProjectDocument->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

// ---- CTLMainFrame

IMPLEMENT_DYNCREATE(CTLMainFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CTLMainFrame, CMDIChildWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CToolBar* CTLMainFrame::SharedToolBar(CMDIFrameWnd* main, bool make)
{
    if (!main) return nullptr;
    if (auto* bar = dynamic_cast<CToolBar*>(main->GetControlBar(kToolBar))) return bar;
    if (!make) return nullptr;
    // The bar lives as long as the main frame: it is the main frame's child.
    auto* bar = new SharedTimelineBar;
    if (!bar->Create(main, WS_CHILD | WS_VISIBLE | CBRS_TOP, kToolBar)) {
        delete bar;
        return nullptr;
    }
    if (!bar->LoadToolBar(kToolBar)) {
        bar->DestroyWindow();   // deletes it
        return nullptr;
    }
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    main->EnableDocking(CBRS_ALIGN_ANY);
    main->DockControlBar(bar);
    return bar;
}

BOOL CTLMainFrame::OnCreateClient(CCreateContext* context)
{
    auto* doc = context ? dynamic_cast<CTimelineDoc*>(context->m_pCurrentDoc) : m_pDoc;
    if (!doc) return FALSE;
    m_pDoc = doc;
    if (!CTimelineView::MakePanes(this, m_wndSplitter, m_wndSplitter2, doc)) return FALSE;
    CRect client;
    GetClientRect(&client);
    m_wndSplitter.MoveWindow(&client, TRUE);
    m_wndSplitter.RecalcLayout();
    m_wndSplitter2.RecalcLayout();
    return TRUE;
}

CTLMainFrame* CTLMainFrame::Open(CMDIFrameWnd* main, CTimelineDoc& document)
{
    if (!main || !SharedToolBar(main, true)) return nullptr;
    // The document is its owner's (the stand-alone timeline's), not its frames'.
    document.m_bAutoDelete = FALSE;
    auto* frame = new CTLMainFrame;
    CCreateContext context;
    context.m_pCurrentDoc = &document;
    context.m_pNewViewClass = RUNTIME_CLASS(COmbrelMainView);
    if (!frame->LoadFrame(0, WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, main, &context)) return nullptr;
    frame->SetTitle(document.GetTitle().GetString());
    frame->SetWindowText(document.GetTitle().GetString());
    CRect client;
    frame->GetClientRect(&client);
    const int width = std::max(1, client.Width() - 123);
    document.SetClientWidth(width);
    document.SetScale(width, 1);
    document.SetZoom(document.m_dZoom, 0, 0);
    for (CView* pane : {static_cast<CView*>(Pane<COmbrelLabelView>(&document)), static_cast<CView*>(frame->MainView()),
                        static_cast<CView*>(frame->Ruler())})
        if (pane) pane->OnInitialUpdate();
    frame->ActivateFrame();
    return frame;
}

COmbrelMainView* CTLMainFrame::MainView() const { return Pane<COmbrelMainView>(m_pDoc); }
CTickView* CTLMainFrame::Ruler() const { return Pane<CTickView>(m_pDoc); }

void CTLMainFrame::OnClose()
{
    if (CMDIFrameWnd* main = GetMDIFrame()) main->SaveBarState("ControlBars");
    DestroyWindow();
}

void InstallTimelineWindows(tTimelineSeams& seams)
{
    seams.createTimelineFrame = [](CTimelineDoc& document) -> CFrameWnd* {
        auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        return CTLMainFrame::Open(main, document);
    };
    seams.timelineViewClass = [] { return RUNTIME_CLASS(CTimelineView); };
    COmbrelMainView::InstallPaneSeams(seams);
    seams.scrollLabelBy = [](CTimelineDoc& doc, int) {
        if (COmbrelLabelView* labels = Pane<COmbrelLabelView>(&doc)) labels->Invalidate(FALSE);
    };
    seams.invalidateLabel = [](CTimelineDoc& doc, const RECT&) {
        if (COmbrelLabelView* labels = Pane<COmbrelLabelView>(&doc)) labels->Invalidate(TRUE);
    };
    seams.redrawLabels = [](CTimelineDoc& doc) {
        if (COmbrelLabelView* labels = Pane<COmbrelLabelView>(&doc)) labels->Invalidate(TRUE);
    };
    // The dialogs' help goes to the application's main window, which opens the context's help.
    seams.help = [](unsigned context) {
        if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->SendMessage(WM_COMMANDHELP, 0, context);
    };
    InstallChartWindows(seams);
    InstallTimelineDialogs(seams);
    InstallOccupationPlots(seams);
}
