/*
 * Paints one scalable picture, a globe with graticule, world map and a grid beside the program's
 * texts, and puts it into two dialogs. Each dialog subclasses a control of its template in
 * OnInitDialog, so that the control's paint messages reach CSplashPicture, whose OnPaint picks the
 * area and hands it to Draw. Draw takes its measures from that area and asks the map source for a
 * map at every painting. The splash is modeless and is given its map source; the About dialog
 * looks the map up in the running program's view.
 */
#include "gridtool/shell/SplashWnd.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/DrummelView.h"
#include "base/graphics/globe/MapProjection.h"
#include "base/graphics/globe/WorldMap.h"
#include "platform/gdi/CDC.h"
#include "platform/win/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kSplashDialog = 106;
constexpr int kSplashPicture = 1000;
constexpr double kSplashDegree = 0.017453292519943295;

// A line of constant latitude or longitude on the globe, sampled every degree; hidden stretches
// are skipped.
void SplashLine(CDC& dc, const drummel::CMapProjection& p, double lat0, double lon0, double lat1, double lon1)
{
    // One step per degree of the longer difference: -90 to 90 gives 180 steps and 181 samples.
    // Equal end points give 0 steps; t is then 0, which avoids a division by zero.
    const int steps = static_cast<int>(std::max(std::fabs(lat1 - lat0), std::fabs(lon1 - lon0)));
    bool drawing = false;
    for (int i = 0; i <= steps; ++i) {
        const double t = steps ? static_cast<double>(i) / steps : 0;
        bool visible = false;
        const POINT pt = p.Project((lat0 + t * (lat1 - lat0)) * kSplashDegree, (lon0 + t * (lon1 - lon0)) * kSplashDegree, visible);
        // A piece is drawn only when both its ends are visible. Otherwise the pen just moves, so
        // that the line starts afresh where it comes back round the edge of the globe.
        if (visible && drawing)
            dc.LineTo(pt.x, pt.y);
        else
            dc.MoveTo(pt.x, pt.y);
        drawing = visible;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CSplashPicture, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CSplashPicture::OnSize(UINT, int cx, int cy) { size_ = CSize(cx, cy); }

void CSplashPicture::OnPaint()
{
    // CPaintDC also validates the window; without it Windows would keep sending paint messages.
    CPaintDC dc(this);
    CRect area;
    GetClientRect(&area);
    if (size_.cx > 0 && size_.cy > 0)
        area = CRect(0, 0, size_.cx, size_.cy);
    Draw(dc, area);
}

void CSplashPicture::Draw(CDC& dc, const CRect& area)
{
    const int w = std::max(1, area.Width()), h = std::max(1, area.Height());
    // A night-blue sky, lighter at the top.
    for (int y = 0; y < h; ++y) {
        // t runs from 0 at the top to 1 at the bottom, that is from RGB(28, 70, 122) to RGB(10,
        // 28, 60). A height of one pixel divides by 1, not by 0.
        const double t = static_cast<double>(y) / std::max(1, h - 1);
        dc.FillSolidRect(area.left, area.top + y, w, 1,
                         RGB(static_cast<int>(28 - 18 * t), static_cast<int>(70 - 42 * t), static_cast<int>(122 - 62 * t)));
    }

    // The globe seen from above the Mediterranean: ocean, graticule, world map and a grid over Europe.
    drummel::CMapProjection projection;
    // The smaller of the two limits keeps the globe inside the area and left of the texts. For 521
    // x 317 it is min(133, 140) = 133 around x = 156, so the globe ends at 289 and the texts start
    // at 312.
    const int radius = std::max(8, std::min(h * 42 / 100, w * 27 / 100));
    projection.SetCentreLatitude(30 * kSplashDegree);
    projection.SetCentreLongitude(15 * kSplashDegree);
    projection.SetWindowCentreX(area.left + w * 30 / 100);
    projection.SetWindowCentreY(area.top + h / 2);
    projection.SetZoom(1);
    projection.SetRadius(radius);
    const int cx = projection.windowCentreX(), cy = projection.windowCentreY();
    {
        CBrush ocean(RGB(36, 96, 160));
        CPen rim(PS_SOLID, 2, RGB(150, 196, 236));
        CBrush* oldBrush = dc.SelectObject(&ocean);
        CPen* oldPen = dc.SelectObject(&rim);
        // Ellipse leaves out the right and bottom edges of its rectangle, hence the extra pixel.
        dc.Ellipse(cx - radius, cy - radius, cx + radius + 1, cy + radius + 1);
        // Pen and brush must leave the device context before the block ends and destroys them,
        // because GDI does not delete a selected object. The blocks below follow the same rule.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    {
        CPen graticule(PS_SOLID, 1, RGB(88, 138, 192));
        CPen* old = dc.SelectObject(&graticule);
        for (int lat = -60; lat <= 60; lat += 30)
            SplashLine(dc, projection, lat, 0, lat, 360);
        for (int lon = 0; lon < 360; lon += 30)
            SplashLine(dc, projection, -90, lon, 90, lon);
        dc.SelectObject(old);
    }
    // An empty std::function throws when called, so it is tested first; no function and a null map
    // both leave the globe bare.
    if (drummel::CWorldMap* map = map_ ? map_() : nullptr) {
        const double pi = 3.14159265358979323846;
        map->Project(projection, {-pi / 2, pi / 2, 0, 2 * pi});
        CPen coast(PS_SOLID, 1, RGB(236, 232, 196));
        CPen border(PS_SOLID, 1, RGB(150, 170, 150));
        for (const drummel::MapPolyline& line : map->Records()) {
            if (!line.visible || line.points.empty())
                continue;
            CPen* old = dc.SelectObject(line.layerType == 1 ? &coast : &border);
            // Here the visibility of a piece's end point alone decides whether it is drawn, unlike
            // in SplashLine, where both ends count.
            dc.MoveTo(line.points[0].position.x, line.points[0].position.y);
            for (size_t i = 1; i < line.points.size(); ++i) {
                const drummel::MapPoint& pt = line.points[i];
                if (pt.visible)
                    dc.LineTo(pt.position.x, pt.position.y);
                else
                    dc.MoveTo(pt.position.x, pt.position.y);
            }
            dc.SelectObject(old);
        }
    }
    {
        CPen cells(PS_SOLID, 1, RGB(255, 196, 64));
        CPen outline(PS_SOLID, 2, RGB(255, 150, 40));
        CPen* old = dc.SelectObject(&cells);
        // Inner lines only: parallels 40 to 55 and meridians -5 to 25. The rim at 35, 60, -10 and
        // 30 follows with the thicker pen, on top of their ends.
        for (int lat = 40; lat < 60; lat += 5)
            SplashLine(dc, projection, lat, -10, lat, 30);
        for (int lon = -5; lon < 30; lon += 5)
            SplashLine(dc, projection, 35, lon, 60, lon);
        dc.SelectObject(&outline);
        SplashLine(dc, projection, 35, -10, 35, 30);
        SplashLine(dc, projection, 60, -10, 60, 30);
        SplashLine(dc, projection, 35, -10, 60, -10);
        SplashLine(dc, projection, 35, 30, 60, 30);
        dc.SelectObject(old);
    }

    // The name, what the program is for and its maker, right of the globe.
    dc.SetBkMode(TRANSPARENT);
    CRect text(area.left + w * 60 / 100, area.top + h * 24 / 100, area.right - w * 3 / 100, area.top + h * 46 / 100);
    const std::string name = drummel::LoadResourceText(57344);
    CFont title, line, small;
    int titleHeight = std::max(8, h * 15 / 100);
    title.CreateFont(-titleHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    {
        // The name in one line: smaller when the area is relatively narrow.
        CFont* previous = dc.SelectObject(&title);
        const int width = dc.GetTextExtent(name).cx;
        dc.SelectObject(previous);
        if (width > text.Width() && width > 0) {
            // Text width grows roughly in step with height, so one proportional correction will
            // do. At 521 x 317 the box is 194 wide and the height 47; a name 240 wide brings it
            // down to 47 * 194 / 240 = 37.
            titleHeight = std::max(6, titleHeight * text.Width() / width);
            title.DeleteObject();
            title.CreateFont(-titleHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
        }
    }
    line.CreateFont(-std::max(6, h * 5 / 100), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    small.CreateFont(-std::max(6, h * 4 / 100), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    CFont* old = dc.SelectObject(&title);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(name, &text, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    text = CRect(text.left, text.bottom + h * 3 / 100, text.right, area.top + h * 75 / 100);
    dc.SelectObject(&line);
    dc.SetTextColor(RGB(196, 222, 250));
    dc.DrawText(drummel::LoadResourceText(59482), &text, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    text = CRect(text.left, area.bottom - h * 14 / 100, text.right, area.bottom - h * 6 / 100);
    dc.SelectObject(&small);
    dc.SetTextColor(RGB(150, 180, 214));
    dc.DrawText(drummel::LoadResourceText(1041), &text, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
}

CSplashWnd::CSplashWnd(SplashMapSource map) : picture_(std::move(map)) {}

// The window is destroyed here because picture_, which is attached to the control inside it, still
// exists during this body and is gone right after it.
CSplashWnd::~CSplashWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// CDialog::Create runs OnInitDialog, so the picture is already attached when its control is
// stretched over the window. UpdateWindow paints at once instead of waiting for the message loop.
bool CSplashWnd::Create(CWnd* owner)
{
    if (!CDialog::Create(kSplashDialog, owner))
        return false;
    MoveWindow((GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2, kWidth, kHeight);
    if (CWnd* area = GetDlgItem(kSplashPicture))
        area->MoveWindow(0, 0, kWidth, kHeight);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return true;
}

BOOL CSplashWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    picture_.SubclassDlgItem(kSplashPicture, this);
    return TRUE;
}

// The lookup runs at each painting, not at construction. A missing program, view or map ends it
// with null.
CAboutDialog::CAboutDialog()
    : CDialog(IDD_ABOUT), picture_([]() -> drummel::CWorldMap* {
          auto* app = dynamic_cast<CDrummelApp*>(AfxGetApp());
          CDrummelView* view = app ? app->View() : nullptr;
          return view ? view->worldMap.get() : nullptr;
      })
{
}

BOOL CAboutDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Placed where its template's size would be centred on the desktop, and sized to the picture.
    CRect templ;
    GetWindowRect(&templ);
    MoveWindow((GetSystemMetrics(SM_CXSCREEN) - templ.Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - templ.Height()) / 2, kWidth,
               kHeight);
    picture_.SubclassDlgItem(1021, this);
    return TRUE;
}
