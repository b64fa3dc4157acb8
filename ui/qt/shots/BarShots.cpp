// Shows a frame with docked and floating control bars around a split plan view and saves pictures:
//   uiqt_barshot [--hold ms] <frame.png> [<floating.png>]
// The frame has a tool bar (docked at the top, with tips from its string table texts), a layer
// list docked at the left, a status bar, and a utilities panel with a tab window floating in its
// mini frame; the view is a survey plan split into two panes. The frame's window is grabbed into
// the first file and the floating panel into the second after `hold` milliseconds (300 unless
// "--hold <ms>" says otherwise: time for a screen grab from outside).
#include "framework/plan/tMouseTool.h"
#include "framework/plan/tPlanView.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TabWnd.h"
#include "platform/mfc/WinApp.h"
#include "ui/qt/DrawView.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : UINT { SHOT_ZOOM_IN = 33101, SHOT_ZOOM_OUT, SHOT_PAN, SHOT_SPLIT, SHOT_LAYERS = 33200, SHOT_PANEL = 33300 };

// A window that paints lines of text (the bars' contents).
class TextWnd : public CWnd {
public:
    std::vector<std::string> lines;
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        int y = 4;
        for (const std::string& line : lines) {
            dc.TextOut(6, y, line.c_str(), static_cast<int>(line.size()));
            y += 16;
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TextWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

// The layer list docked at the left.
class LayerBar : public CControlBar {
public:
    std::vector<std::string> lines;
    void OnPaint()
    {
        CPaintDC dc(this);
        const CRect r(dc.m_ps.rcPaint);
        dc.FillSolidRect(&r, RGB(250, 250, 244));
        dc.SetBkMode(TRANSPARENT);
        int y = 4;
        for (const std::string& line : lines) {
            dc.TextOut(6, y, line.c_str(), static_cast<int>(line.size()));
            y += 18;
        }
    }
    CSize CalcDynamicLayout(int, DWORD mode) override { return (mode & LM_VERTDOCK) ? CSize(150, 32767) : CSize(150, 200); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    BOOL Create(CFrameWnd* frame) { return CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, SHOT_LAYERS); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LayerBar, CControlBar)
    ON_WM_PAINT()
END_MESSAGE_MAP()

// The utilities panel: a tab window under a 5-pixel strip.
class UtilityBar : public CControlBar {
public:
    SECTabWnd tabs;
    TextWnd log, find;
    CSize CalcDynamicLayout(int, DWORD mode) override { return (mode & LM_HORZDOCK) ? CSize(32767, 120) : CSize(360, 150); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    BOOL Create(CFrameWnd* frame)
    {
        if (!CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_SIZE_DYNAMIC, SHOT_PANEL)) return FALSE;
        SetWindowText("Utilities");
        if (!tabs.Create(this, WS_CHILD | WS_VISIBLE | WS_HSCROLL | TWS_TABS_ON_BOTTOM | TWS_FULLSCROLL)) return FALSE;
        log.lines = {"Imported 27 points from field book FB12.", "2 points have no code.", "Traverse closure 1:18400."};
        find.lines = {"Find: STN10*", "STN100  512290.000  6171188.000", "STN101  512355.000  6171208.000"};
        if (!log.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), this, 1)) return FALSE;
        if (!find.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), this, 2)) return FALSE;
        tabs.AddTab(&log, "Import Log");
        tabs.AddTab(&find, "Find");
        EnableDocking(CBRS_ALIGN_BOTTOM);
        return TRUE;
    }
};

tQuastelEntity Shape(tQuastelEntity::Kind kind, std::vector<CoreQuastel::C2DCoord> coords, COLORREF colour, std::string text = {})
{
    tQuastelEntity e;
    e.kind = kind;
    e.coords = std::move(coords);
    e.colour = colour;
    e.text = std::move(text);
    return e;
}

void MakeSite(tDorxQuastelDrawing& model)
{
    const double e0 = 512300, n0 = 6171200;
    for (int side = 0; side < 2; ++side)
        for (int lot = 0; lot < 5; ++lot) {
            const double x = e0 + lot * 40, y = side ? n0 + 24 : n0 - 60;
            model.AddEntity(Shape(tQuastelEntity::Polyline, {{x, y}, {x + 40, y}, {x + 40, y + 36}, {x, y + 36}, {x, y}}, RGB(200, 0, 0)));
            model.AddEntity(Shape(tQuastelEntity::Text, {{x + 14, y + 22}}, RGB(120, 0, 0), "Lot " + std::to_string(side * 5 + lot + 1)));
        }
    model.AddEntity(Shape(tQuastelEntity::Line, {{e0 - 20, n0 - 24}, {e0 + 220, n0 - 24}}, RGB(90, 90, 90)));
    model.AddEntity(Shape(tQuastelEntity::Line, {{e0 - 20, n0 + 24}, {e0 + 220, n0 + 24}}, RGB(90, 90, 90)));
    const CoreQuastel::C2DCoord stations[] = {{e0 - 10, n0 - 12}, {e0 + 55, n0 + 8}, {e0 + 120, n0 - 9}, {e0 + 190, n0 + 11}};
    for (int i = 0; i < 3; ++i) model.AddEntity(Shape(tQuastelEntity::Line, {stations[i], stations[i + 1]}, RGB(0, 0, 220)));
    for (int i = 0; i < 4; ++i) {
        model.AddEntity(Shape(tQuastelEntity::Point, {stations[i]}, RGB(0, 140, 0)));
        model.AddEntity(Shape(tQuastelEntity::Text, {{stations[i].x + 2, stations[i].y + 5}}, RGB(0, 100, 0), "STN" + std::to_string(100 + i)));
    }
}

// The frame carries out the tool bar's commands (so its buttons are enabled).
class ShotFrame : public CFrameWnd {
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* info) override
    {
        if (id >= SHOT_ZOOM_IN && id <= SHOT_SPLIT) {
            if (code == CN_UPDATE_COMMAND_UI) static_cast<CCmdUI*>(extra)->Enable(TRUE);
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(id, code, extra, info);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    int hold = 300;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc) hold = std::atoi(argv[++i]);
        else files.emplace_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: uiqt_barshot [--hold ms] <frame.png> [<floating.png>]\n");
        uiqt::uninstallFrontEnd();
        return 2;
    }
    tStringTable strings;
    strings.Set(SHOT_ZOOM_IN, "Zoom in on a window\nZoom In");
    strings.Set(SHOT_ZOOM_OUT, "Zoom out\nZoom Out");
    strings.Set(SHOT_PAN, "Move the plan\nPan");
    strings.Set(SHOT_SPLIT, "Split the plan view\nSplit");
    tResourceModules::SetResourceHandle(&strings);

    CWinApp winApp("Bar Shots");
    auto* frame = new ShotFrame;
    frame->Create(nullptr, "Survey Office - Bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 640));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    CToolBar tools;
    tools.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS);
    const UINT ids[] = {SHOT_ZOOM_IN, SHOT_ZOOM_OUT, ID_SEPARATOR, SHOT_PAN, SHOT_SPLIT};
    tools.SetButtons(ids, 5);
    const char* labels[] = {"Zoom In", "Zoom Out", "", "Pan", "Split"};
    for (int i = 0; i < 5; ++i) tools.SetButtonText(i, labels[i]);
    LayerBar layers;
    layers.Create(frame);
    layers.SetWindowText("Layers");
    layers.lines = {"[x] Boundaries", "[x] Road", "[x] Traverse", "[ ] Detail points", "[x] Text"};
    layers.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    frame->DockControlBar(&layers);
    UtilityBar panel;
    panel.Create(frame);
    CStatusBar status;
    status.Create(frame);
    const UINT panes[] = {ID_SEPARATOR};
    status.SetIndicators(panes, 1);
    status.SetPaneText(0, "Plan split: drag the bar between the panes");

    tDorxQuastelDrawing model;
    MakeSite(model);
    tSurveyPlanView view(&model);
    tViewOptions options;
    options.pointSize = 4;
    view.SetOptions(options);
    tZoomWindowTool zoom;
    view.SetMouseTool(&zoom);

    uiqt::FrameWindow window(frame);
    window.resize(900, 640);
    window.move(0, 0);
    window.show();
    uiqt::DrawView* central = window.view();
    if (central) {
        central->setPainter([&view](CDC& dc, const CRect& client) { view.Draw(dc, client); });
    }
    QApplication::processEvents();
    const QSize area = central ? central->viewport()->size() : QSize(600, 400);
    view.SetClientSize(area.width(), area.height());
    view.Split(true);
    view.SetSplitPosition(area.height() * 2 / 5);
    view.FullExtent();
    // The lower pane looks closer at the middle of the traverse.
    if (tNormalView* lower = view.SplitPane()) {
        lower->SetSourceView(&view);
        lower->ZoomAt(POINT{area.width() / 2, lower->DeviceSize().cy / 2}, 2.5);
    }
    // The panel floats in its mini frame beside the frame.
    frame->FloatControlBar(&panel, CPoint(560, 470));
    if (central) central->viewport()->update();

    int code = 0;
    QTimer::singleShot(hold, [&] {
        if (!window.grab().save(QString::fromStdString(files[0]))) {
            std::fprintf(stderr, "cannot save %s\n", files[0].c_str());
            code = 1;
        }
        if (files.size() > 1)
            if (QDockWidget* dock = window.dockBar(SHOT_PANEL); !dock || !dock->grab().save(QString::fromStdString(files[1]))) {
                std::fprintf(stderr, "cannot save %s\n", files[1].c_str());
                code = 1;
            }
        QCoreApplication::quit();
    });
    QApplication::exec();
    if (window.frame()) frame->DestroyWindow();
    tResourceModules::SetResourceHandle(nullptr);
    uiqt::uninstallFrontEnd();
    return code;
}
