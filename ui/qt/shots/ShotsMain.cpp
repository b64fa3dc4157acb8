// Shows the front end's test windows and saves pictures of them, for looking at the front end
// under a virtual screen:
//   uiqt_shots frame <file.png>    the test frame built from its models (document template, frame,
//                                  menu, accelerators, tool bar, status bar) with the plan drawn by its view
//   uiqt_shots dialog <file.ui> <dialog id> <file.png>
//                                  a dialog of a resource file, run modally through the front end
// The dialog's list views and date-time pickers get a few sample values, so that the
// picture shows them filled. Each window is shown, given time to paint, grabbed into the PNG file
// and closed. With
// "--hold <ms>" the window stays up that long first, for a screen grab from outside.
#include "platform/gdi/CDC.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A small traverse plan in survey coordinates (metres, north up) drawn in an anisotropic mapping.
void DrawPlan(CDC& dc, const CRect& client)
{
    // 200 by 120 metres from the north-west corner (1000, 2100) over the client area; the negative
    // window height turns the y axis so that north is up.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(1000, 2100);
    dc.SetWindowExt(200, -120);
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(client.Width(), client.Height());

    CPen grid(PS_DOT, 0, RGB(170, 170, 170));
    CPen* old = dc.SelectObject(&grid);
    dc.SetBkMode(TRANSPARENT);
    for (int e = 1000; e <= 1200; e += 20) {
        dc.MoveTo(e, 2100);
        dc.LineTo(e, 1980);
    }
    for (int n = 1980; n <= 2100; n += 20) {
        dc.MoveTo(1000, n);
        dc.LineTo(1200, n);
    }

    // A parcel, hatched.
    CBrush hatch(HS_DIAGCROSS, RGB(120, 170, 120));
    CPen parcelPen(PS_SOLID, 0, RGB(60, 120, 60));
    dc.SelectObject(&parcelPen);
    CBrush* oldBrush = dc.SelectObject(&hatch);
    const POINT parcel[] = {{1110, 2060}, {1170, 2070}, {1180, 2010}, {1120, 2000}};
    dc.Polygon(parcel, 4);

    // The traverse.
    CPen traverse(PS_SOLID, 1, RGB(200, 0, 0));
    dc.SelectObject(&traverse);
    const POINT stations[] = {{1020, 2000}, {1050, 2070}, {1095, 2085}, {1140, 2035}, {1100, 1995}, {1020, 2000}};
    dc.Polyline(stations, 6);
    dc.SelectStockObject(NULL_BRUSH);
    CPen station(PS_SOLID, 0, RGB(0, 0, 160));
    dc.SelectObject(&station);
    for (const POINT& p : stations)
        dc.Ellipse(p.x - 2, p.y + 2, p.x + 2, p.y - 2);

    // A curve of the road centre line: an arc of radius 40 about (1060, 2000).
    CPen road(PS_SOLID, 1, RGB(0, 120, 200));
    dc.SelectObject(&road);
    dc.Arc(1020, 2040, 1100, 1960, 1100, 2000, 1060, 2040);

    // Labels.
    CFont font;
    font.CreateFont(-4, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 0));
    const char* names[] = {"CP1", "CP2", "CP3", "CP4", "CP5"};
    dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    for (int i = 0; i < 5; ++i)
        dc.TextOut(stations[i].x + 3, stations[i].y + 2, names[i]);
    CFont rotated;
    rotated.CreateFont(-4, 0, 450, 450, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    dc.SelectObject(&rotated);
    dc.SetTextColor(RGB(60, 120, 60));
    dc.SetTextAlign(TA_CENTER | TA_BASELINE);
    dc.TextOut(1150, 2040, "Lot 12");
    dc.SelectObject(&font);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(1185, 2095, "N");
    CPen arrow(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&arrow);
    dc.MoveTo(1185, 2088);
    dc.LineTo(1185, 2070);
    dc.MoveTo(1182, 2084);
    dc.LineTo(1185, 2088);
    dc.LineTo(1188, 2084);

    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(old);

    // A rubber band drawn with XOR over everything, in device units.
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    CRect band(client.Width() / 2 - 60, client.Height() / 2 - 30, client.Width() / 2 + 90, client.Height() / 2 + 50);
    dc.DrawFocusRect(&band);
}

// The test frame of the window resources (menu, accelerators and tool bar IDR_TESTFRAME), made by
// its document template: the view draws the traverse plan, the status bar shows the idle message
// and a coordinate pane, the update handlers check Snap and leave the unhandled command disabled.
constexpr UINT kTestFrame = 200;       // IDR_TESTFRAME
constexpr UINT kMeasure = 32771;       // ID_TOOL_MEASURE
constexpr UINT kSnap = 32772;          // ID_TOOL_SNAP
constexpr UINT kCoordinatePane = 32790;

class ShotDoc : public CDocument {
    DECLARE_DYNCREATE(ShotDoc)
public:
    bool snap = true;
    void OnSnap() { snap = !snap; }
    void OnUpdateSnap(CCmdUI* ui) { ui->SetCheck(snap ? 1 : 0); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ShotDoc, CDocument)
BEGIN_MESSAGE_MAP(ShotDoc, CDocument)
    ON_COMMAND(kSnap, OnSnap)
    ON_UPDATE_COMMAND_UI(kSnap, OnUpdateSnap)
END_MESSAGE_MAP()

class ShotView : public CView {
    DECLARE_DYNCREATE(ShotView)
public:
    void OnDraw(CDC* dc) override { DrawPlan(*dc, CRect(0, 0, width_, height_)); }
    void OnSize(UINT, int cx, int cy)
    {
        width_ = cx;
        height_ = cy;
    }
    void OnMeasure() {}
    DECLARE_MESSAGE_MAP()

private:
    int width_ = 1;
    int height_ = 1;
};
IMPLEMENT_DYNCREATE(ShotView, CView)
BEGIN_MESSAGE_MAP(ShotView, CView)
    ON_WM_SIZE()
    ON_COMMAND(kMeasure, OnMeasure)
END_MESSAGE_MAP()

class ShotFrame : public CFrameWnd {
    DECLARE_DYNCREATE(ShotFrame)
public:
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
    int OnCreate(void* cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        static const UINT indicators[] = {ID_SEPARATOR, kCoordinatePane};
        if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(kTestFrame)) return -1;
        if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 2)) return -1;
        return 0;
    }
    void OnUpdateCoordinates(CCmdUI* ui)
    {
        ui->Enable(TRUE);
        ui->SetText("E 1095.000  N 2085.000");
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ShotFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(ShotFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_UPDATE_COMMAND_UI(kCoordinatePane, OnUpdateCoordinates)
END_MESSAGE_MAP()

class ShotApp : public CWinApp {
public:
    ShotApp() : CWinApp("Survey Office") {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ShotApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

std::string ReadFile(const std::string& name)
{
    std::string text;
    FILE* f = std::fopen(name.c_str(), "rb");
    char buf[4096];
    size_t n;
    while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    if (f)
        std::fclose(f);
    return text;
}

int ShowFrame(const char* file, int hold)
{
    std::string error;
    if (!CUiResources::AddText(ReadFile(UIQT_SHOTS_TEST_UI), UIQT_SHOTS_TEST_UI, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    ShotApp app;
    auto* docTemplate = new CSingleDocTemplate(kTestFrame, RUNTIME_CLASS(ShotDoc), RUNTIME_CLASS(ShotFrame), RUNTIME_CLASS(ShotView));
    docTemplate->SetDocStrings("Survey Office\nTraverse\nTraverse\nTraverse Files (*.trv)\n.trv\nSurvey.Traverse\nTraverse");
    app.AddDocTemplate(docTemplate);
    app.OnFileNew();
    auto* frame = dynamic_cast<ShotFrame*>(app.m_pMainWnd);
    if (!frame) {
        std::fprintf(stderr, "the test frame was not made\n");
        return 1;
    }
    frame->GetActiveDocument()->SetTitle("Traverse 12");
    frame->OnUpdateFrameTitle(TRUE);
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    int code = 0;
    {
        uiqt::FrameWindow window(frame);
        window.resize(800, 560);
        window.show();
        QTimer::singleShot(hold, [&] {
            if (!window.grab().save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            QApplication::quit();
        });
        QApplication::exec();
        // Quitting closes the window, which closes the frame; a frame still there is closed here.
        if (CFrameWnd* still = window.frame())
            still->SendMessage(WM_CLOSE);
    }
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return code;
}

// A dialog of a resource file whose list views and date-time pickers hold sample values.
class SampleDialog : public CDialog {
public:
    explicit SampleDialog(UINT id) : CDialog(id) {}

protected:
    BOOL OnInitDialog() override
    {
        for (const CDialogItemRes& item : GetTemplate()->items) {
            CWnd* control = GetDlgItem(static_cast<int>(item.id));
            if (auto* list = dynamic_cast<CListCtrl*>(control)) {
                list->InsertColumn(0, "Layer", LVCFMT_LEFT, 90);
                list->InsertColumn(1, "Points", LVCFMT_RIGHT, 50);
                const char* const rows[][2] = {{"Control", "12"}, {"Detail", "240"}, {"Boundary", "31"}};
                for (int i = 0; i < 3; ++i) {
                    list->InsertItem(i, rows[i][0]);
                    list->SetItemText(i, 1, rows[i][1]);
                }
                list->SetCheck(0, TRUE);
                list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            } else if (auto* picker = dynamic_cast<CDateTimeCtrl*>(control)) {
                const SYSTEMTIME surveyed{2024, 3, 5, 15, 9, 30, 0, 0};
                picker->SetTime(&surveyed);
            }
        }
        return CDialog::OnInitDialog();
    }
};

int ShowDialog(const std::string& uiFile, UINT id, const char* file, int hold)
{
    std::string error;
    CUiResourceFile res;
    if (!res.Load(uiFile, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string text = ReadFile(uiFile);
    if (!CUiResources::AddText(text, uiFile, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SampleDialog dlg(id);
    int code = 0;
    QTimer::singleShot(hold, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        if (!w || !w->grab().save(QString::fromUtf8(file))) {
            std::fprintf(stderr, "cannot grab the dialog into %s\n", file);
            code = 1;
        }
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    int hold = 300;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            args.emplace_back(argv[i]);
    }
    int code = 2;
    if (args.size() == 2 && args[0] == "frame")
        code = ShowFrame(args[1].c_str(), hold);
    else if (args.size() == 4 && args[0] == "dialog")
        code = ShowDialog(args[1], static_cast<UINT>(std::strtoul(args[2].c_str(), nullptr, 0)), args[3].c_str(), hold);
    else
        std::fprintf(stderr, "usage: uiqt_shots [--hold ms] frame <file.png> | dialog <file.ui> <id> <file.png>\n");
    uiqt::uninstallFrontEnd();
    return code;
}
