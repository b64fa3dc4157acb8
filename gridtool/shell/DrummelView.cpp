/*
 * Shows the globe, or a flat plane in projection mode, with the open grids outlined on it, and
 * handles zoom, pan, the sub-grid band and the value under the mouse. RebuildBackground draws map,
 * landmarks and graticule into a memory bitmap; OnDraw copies that bitmap to the window and draws
 * the outlines and the band over it. Commands that zoom or recentre change the projection or the
 * plane mapping, then set recalcNeeded and invalidate, so that the next OnDraw rebuilds the
 * bitmap. Printing runs the same OnDraw on a printer context, which fits the shared mapping to the
 * page and restores the screen's afterwards. PositionAt turns a mouse point into degrees or
 * northing and easting for the status panes, the band and the property dialogs.
 */
#include "gridtool/shell/DrummelView.h"
#include "gridtool/shell/PrintPreviewDlg.h"

#include "geodesy/gridfile/GridFile.h"
#include "gridtool/app/AngleText.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DatumWizard.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/GridPropertiesDlg.h"
#include "gridtool/shell/GridColorDlg.h"
#include "gridtool/shell/GridImportDlg.h"
#include "gridtool/shell/HelpIndex.h"
#include "gridtool/shell/MainFrame.h"
#include "gridtool/shell/ProgressWindow.h"
#include "gridtool/view/GridColouring.h"
#include "gridtool/view/Landmarks.h"
#include "base/graphics/globe/WorldMap.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Cursor.h"
#include "platform/win/Messages.h"
#include "platform/win/Printers.h"
#include "platform/win/UiThread.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// The framework creates the view through its runtime class, so the constructor takes no arguments
// and reads its settings from the profile.
IMPLEMENT_DYNCREATE(CDrummelView, CView)

BEGIN_MESSAGE_MAP(CDrummelView, CView)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_COMMAND(ID_SUBGRID_MODE, OnSubGridMode)
    ON_COMMAND(ID_ZOOM_MODE, OnZoomMode)
    ON_COMMAND(ID_PAN_MODE, OnPanMode)
    ON_COMMAND(ID_CANCEL_MODE, OnCancelMode)
    ON_UPDATE_COMMAND_UI(ID_SUBGRID_MODE, OnUpdateSubGridMode)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_MODE, OnUpdateZoomMode)
    ON_UPDATE_COMMAND_UI(ID_PAN_MODE, OnUpdatePanMode)
    ON_COMMAND(ID_CENTRE, OnCentre)
    ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_ZOOM_EXTENT, OnZoomExtent)
    ON_COMMAND(ID_COLOR, OnColor)
    ON_COMMAND(ID_IMPORT_GRIDS, OnImportGrids)
    ON_COMMAND(ID_PRINT_MAP, OnPrintMap)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_COMMAND(ID_GRID_PROPERTIES, OnGridProperties)
    ON_UPDATE_COMMAND_UI(ID_GRID_PROPERTIES, OnUpdateGridProperties)
    ON_UPDATE_COMMAND_UI(ID_IMPORT_GRIDS, OnUpdateImportGrids)
    ON_UPDATE_COMMAND_UI(ID_CENTRE, OnUpdateCentre)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoomOut)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_EXTENT, OnUpdateZoomOut)
    ON_UPDATE_COMMAND_UI(ID_COLOR, OnUpdateColor)
    ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
END_MESSAGE_MAP()

namespace {

// Radians in one degree. The projection works in radians, while grid headers, saved settings and
// mouse positions are in degrees on the globe, so values are converted wherever the two meet.
constexpr double kDegree = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMinute = kDegree / 60;

// Parallel steps by zoom factor (1, 2, 4, ... 2048) and whether labels show minutes.
constexpr double kLatSteps[12] = {15 * kDegree, 10 * kDegree, 5 * kDegree, 3 * kDegree, 2 * kDegree, 1 * kDegree,
                                  15 * kMinute, 10 * kMinute, 5 * kMinute,  3 * kMinute, 2 * kMinute, 1 * kMinute};

int ZoomIndex(int zoom)
{
    int index = 0;
    while (index < 11 && (1 << index) < zoom)
        ++index;
    return index;
}

// Lets the world map read and write its settings in the profile's Map section. Without an
// application object Get returns the default and Write does nothing.
class ProfileMapSettings : public drummel::IMapSettings {
public:
    std::string Get(const char* name, const char* defaultValue) override
    {
        CWinApp* app = AfxGetApp();
        return app ? std::string(app->GetProfileString("Map", name, defaultValue).GetString()) : defaultValue;
    }
    void Write(const char* name, const std::string& value) override
    {
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileString("Map", name, value.c_str());
    }
};

// Falls back on defaultValue when there is no application object. A std::string is built from it,
// so it must not be null.
std::string ProfileText(const char* section, const char* entry, const char* defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? std::string(app->GetProfileString(section, entry, defaultValue).GetString()) : defaultValue;
}

void WriteProfileText(const char* section, const char* entry, const std::string& value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(section, entry, value.c_str());
}

// Reads an entry of the form red,green,blue,width and writes back what it read, so a missing entry
// is in the profile from then on. Fields that do not scan stay 0: "0,0,255,3" is blue and 3 wide,
// while "255,0" is red with width 0.
void ReadOutlineSetting(const char* name, const char* defaultValue, COLORREF& colour, int& width)
{
    const std::string text = ProfileText("Map", name, defaultValue);
    WriteProfileText("Map", name, text);
    int v[4] = {0, 0, 0, 0};
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]);
    // Colour parts keep only their low eight bits, so 256 becomes 0; the width is held to 0 to 50
    // instead.
    colour = RGB(v[0] & 0xFF, v[1] & 0xFF, v[2] & 0xFF);
    width = std::clamp(v[3], 0, 50);
}

// n(t): the whole part, plus one when the fraction exceeds one half.
int CountRule(double t)
{
    // 3.5 gives 3 and 3.6 gives 4. A quotient that rounding left at 3.9999999 still gives 4, so no
    // grid line is lost. A negative t gives zero or less, and the loops that count up to it do not
    // run.
    const double whole = std::trunc(t);
    return static_cast<int>(whole) + (t - whole > 0.5 ? 1 : 0);
}

} // namespace

CDrummelView::CDrummelView()
{
    const std::string data = ProfileText("File", "Data", "");
    ProfileMapSettings settings;
    auto esc = [this] { return EscPressed(); };
    int error = 0;
    // The map is looked for under the data prefix first and then as plain Map. When both fail the
    // pointer is emptied, and DrawWorldMap then draws nothing while the rest of the view goes on
    // working.
    worldMap = std::make_unique<drummel::CWorldMap>(data + "Map", settings, error, esc);
    if (error != 0) {
        worldMap = std::make_unique<drummel::CWorldMap>("Map", settings, error, esc);
        if (error != 0)
            worldMap.reset();
    }
    landmarks = std::make_unique<drummel::CLandmarkList>(data);
    landmarks->Load();

    const std::string origin = ProfileText("Map", "Origin", "37.37,-122.03,1");
    WriteProfileText("Map", "Origin", origin);
    // These values stand for any field that does not scan: an entry of "40" gives latitude 40,
    // longitude 0 and zoom 1.
    double lat = 0, lon = 0;
    int zoom = 1;
    std::sscanf(origin.c_str(), "%lf,%lf,%d", &lat, &lon, &zoom);
    // A zoom factor that is no power of two from 1 to 2048 (an edited setting) becomes the nearest
    // one below it.
    zoom = std::clamp(zoom, 1, 2048);
    // Each pass clears the lowest set bit until one is left: 100 becomes 96, then 64. Zooming only
    // doubles and halves, so starting on a power of two keeps the factor on the steps that
    // ZoomIndex maps exactly.
    while (zoom & (zoom - 1))
        zoom &= zoom - 1;
    projection.SetCentreLatitude(std::clamp(lat, -90.0, 90.0) * kDegree);
    projection.SetCentreLongitude(lon * kDegree);
    // The window has no size yet. This radius only stands until FitGlobe sets one from the client
    // area.
    projection.SetRadius(1);
    projection.SetZoom(zoom);
    ReadOutlineSetting("CombinedGrid", "0,0,255,3", combinedGridColour, combinedGridWidth);
    ReadOutlineSetting("SubGrid", "255,0,0,3", subGridColour, subGridWidth);
    ReadOutlineSetting("Grid", "0,255,0,3", gridColour, gridWidth);
    ReadOutlineSetting("SelectedGrid", "0,0,0,3", selectedGridColour, selectedGridWidth);
    arrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    if (CWinApp* app = AfxGetApp()) {
        zoomCursor = app->LoadCursor(201);
        panCursor = app->LoadCursor(203);
    }
}

// Saves the display settings only once OnInitialUpdate has read them. A view destroyed earlier
// would otherwise replace the stored choices with values that never came from the profile.
CDrummelView::~CDrummelView()
{
    if (initialised) {
        WriteProfileText("Map", "ShowGraticule", showGraticule ? "Yes" : "No");
        WriteProfileText("Map", "ShowGridIntervals", showGridIntervals ? "Yes" : "No");
        // OnInitialUpdate compares against these same words: Geoid reads back as 1, Datum as 0 and
        // anything else as 2.
        WriteProfileText("Map", "GridMode", gridMode == 0 ? "Datum" : gridMode == 1 ? "Geoid" : "Plane");
        char origin[96];
        // Radians are turned back into degrees, since the constructor multiplies by kDegree on
        // reading.
        std::snprintf(origin, sizeof origin, "%.6f,%.6f,%d", projection.centreLat() * 57.29577951308232,
                      projection.centreLon() * 57.29577951308232, projection.zoom());
        WriteProfileText("Map", "Origin", origin);
    }
}

// Gives null when no document is attached or it is of another class, which is why the handlers
// test the result before use.
CDrummelDoc* CDrummelView::GetDocument() const { return dynamic_cast<CDrummelDoc*>(m_pDocument); }

// Uses the size recorded by OnSize and asks the window only when no positive size has been
// recorded.
void CDrummelView::ClientRect(CRect& rect) const
{
    if (width_ > 0 && height_ > 0)
        rect = CRect(0, 0, width_, height_);
    else
        GetClientRect(&rect);
}

void CDrummelView::SetPaneText(int pane, const std::string& text)
{
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->SetPaneTextIfChanged(pane, text);
}

// The zoom factor belongs to the globe projection, so the pane is blank in projection mode. It
// reads gridMode, which must therefore be set before the call.
void CDrummelView::ShowZoomPane()
{
    SetPaneText(5, gridMode == CDrummelDoc::kProjectionMode ? std::string() : std::to_string(projection.zoom()) + "X");
}

void CDrummelView::ShowModePane()
{
    SetPaneText(7, drummel::LoadResourceText(gridMode == 0 ? 59441 : gridMode == 1 ? 59440 : 59442));
}

void CDrummelView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // The framework can call this again when another document is opened in the same view. The
    // setup runs once, so the user's current mode and switches survive that.
    if (initialised)
        return;
    showGraticule = ProfileText("Map", "ShowGraticule", "Yes") == "Yes";
    showGridIntervals = ProfileText("Map", "ShowGridIntervals", "No") == "Yes";
    const std::string mode = ProfileText("Map", "GridMode", "Geoid");
    gridMode = mode == "Geoid" ? 1 : mode == "Datum" ? 0 : 2;
    // The document holds its own copy of the mode. SetGridMode keeps the two equal in the same
    // way.
    if (CDrummelDoc* doc = GetDocument())
        doc->gridMode = gridMode;
    ShowZoomPane();
    ShowModePane();
    SetPaneText(6, drummel::LoadResourceText(1036));
    CRect client;
    ClientRect(client);
    FitGlobe(client);
    recalcNeeded = true;
    initialised = true;
}

void CDrummelView::OnUpdate(CView*, LPARAM hint, CObject*)
{
    if (hint == kHintGridsClosed) {
        // Coloured cells exist only as pixels in the background bitmap, so taking them away means
        // drawing that bitmap afresh.
        if (coloured) {
            coloured = false;
            recalcNeeded = true;
        }
        planeExtent = {};
        // A zero scale means that there is no plane mapping. PositionAt then reports no position,
        // the plane graticule is left out, and OnDraw centres the view as soon as a grid is open.
        planeScaleX = planeScaleY = planeOffsetX = planeOffsetY = 0;
        if (gridMode == CDrummelDoc::kProjectionMode)
            recalcNeeded = true;
    }
    Invalidate();
}

void CDrummelView::OnSize(UINT, int cx, int cy)
{
    // Recorded first, because Centre below fits to this size through ClientRect.
    width_ = cx;
    height_ = cy;
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->RecordPlacement();
    // A plane view is fitted to the combined grid again, which drops any zoom or pan. The globe
    // keeps its centre and zoom and only takes a new radius and window centre.
    if (gridMode == CDrummelDoc::kProjectionMode) {
        Centre();  // with no grid open this beeps, as the command does
    } else {
        FitGlobe(CRect(0, 0, cx, cy));
        recalcNeeded = true;
    }
}

// Changes the mode in the view and the document together, then refreshes the panes that depend on
// it. The globe is refitted here; a plane mapping that does not exist yet is left for OnDraw to
// make.
void CDrummelView::SetGridMode(int mode)
{
    gridMode = mode;
    if (CDrummelDoc* doc = GetDocument())
        doc->gridMode = mode;
    ShowZoomPane();
    ShowModePane();
    if (mode != CDrummelDoc::kProjectionMode) {
        CRect client;
        ClientRect(client);
        FitGlobe(client);
    }
    recalcNeeded = true;
    Invalidate();
}

// Sets the radius to half the shorter side less a margin of 5 pixels, and at least 1. A client
// area of 800 by 600 gives radius 295 around the point 400,300.
void CDrummelView::FitGlobe(const CRect& rect)
{
    projection.SetRadius(std::max(1, std::min(rect.Width(), rect.Height()) / 2 - 5));
    projection.SetWindowCentreX(rect.Width() / 2);
    projection.SetWindowCentreY(rect.Height() / 2);
}

// Finds the range of latitude and longitude in view by unprojecting a lattice of sample points,
// about a hundred along the shorter side. A 600 pixel side is sampled every 6 pixels, so the
// limits are approximate; DrawGraticule adds a step on each side of them.
void CDrummelView::ComputeVisibleExtent(CDC* dc)
{
    CRect r;
    if (dc->IsPrinting())
        r = CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    else
        ClientRect(r);
    // At least one pixel a step, also for windows smaller than 100 pixels.
    const int step = std::max(1, std::min(r.Width(), r.Height()) / 100);
    // Starting inverted lets the first point on the globe set all four limits. If no sample hits
    // the globe they stay inverted, and the graticule loops have nothing to run over.
    visibleExtent.minLat = visibleExtent.minLon = 1.7976931348623157e308;
    visibleExtent.maxLat = visibleExtent.maxLon = -1.7976931348623157e308;
    for (int x = r.left; x <= r.right; x += step)
        for (int y = r.top; y <= r.bottom; y += step) {
            double lat = 0, lon = 0;
            if (!projection.Unproject(POINT{x, y}, lat, lon))
                continue;
            visibleExtent.minLat = std::min(visibleExtent.minLat, lat);
            visibleExtent.maxLat = std::max(visibleExtent.maxLat, lat);
            visibleExtent.minLon = std::min(visibleExtent.minLon, lon);
            visibleExtent.maxLon = std::max(visibleExtent.maxLon, lon);
        }
}

// Derives the scales and offsets that map planeExtent onto the window, or onto the page when dc is
// printing; a null dc means the window. The extent keeps its proportions and is centred along the
// side with room to spare.
void CDrummelView::FitPlaneExtent(CDC* dc)
{
    double w = 0, h = 0;
    if (dc && dc->IsPrinting()) {
        w = dc->GetDeviceCaps(HORZRES);
        h = dc->GetDeviceCaps(VERTRES);
    } else {
        CRect r;
        ClientRect(r);
        w = r.Width();
        h = r.Height();
    }
    const double dN = planeExtent.maxNorth - planeExtent.minNorth;
    const double dE = planeExtent.maxEast - planeExtent.minEast;
    if (dN <= 0 || dE <= 0 || w <= 0 || h <= 0)
        return;  // nothing to fit: keep the mapping as it is
    // The window is wider than the extent, so height decides. With 1000 by 500 pixels and an
    // extent of 100 by 100, used is 500 and planeScaleX is 5, leaving 250 pixels free on each
    // side.
    if (w / h > dE / dN) {
        const double used = h * dE / dN;
        planeScaleX = used / dE;
        planeOffsetX = (w - used) / 2 - planeScaleX * planeExtent.minEast;
        // Negative because northing grows upwards and window y downwards. In the example the scale
        // is -4.99, which puts maxNorth on row 0 and minNorth on row 499.
        planeScaleY = (h - 1) / (planeExtent.minNorth - planeExtent.maxNorth);
        planeOffsetY = -planeScaleY * planeExtent.maxNorth;
    } else {
        // Width decides here. With 500 by 1000 pixels and the same extent, northings fill rows 250
        // to 750.
        const double used = w / (dE / dN);
        planeScaleX = (w - 1) / dE;
        planeOffsetX = -planeScaleX * planeExtent.minEast;
        planeScaleY = used / (planeExtent.minNorth - planeExtent.maxNorth);
        planeOffsetY = (h - used) / 2 - planeScaleY * planeExtent.maxNorth;
    }
}

// Takes northing before easting, although easting gives x. Fractions are cut off towards zero, so
// a point mapped to the window and back can be off by part of a pixel.
POINT CDrummelView::PlaneToWindow(double northing, double easting) const
{
    return POINT{static_cast<LONG>(std::trunc(planeScaleX * easting + planeOffsetX)),
                 static_cast<LONG>(std::trunc(planeScaleY * northing + planeOffsetY))};
}

void CDrummelView::WindowToPlane(POINT p, double& northing, double& easting) const
{
    // Without a mapping the result is 0 instead of a division by zero. PositionAt tests
    // planeScaleX first to tell that case from a true 0.
    northing = planeScaleY != 0 ? (p.y - planeOffsetY) / planeScaleY : 0;
    easting = planeScaleX != 0 ? (p.x - planeOffsetX) / planeScaleX : 0;
}

void CDrummelView::OnHelpIndex() { ShowHelpIndex(); }

// Lets long drawing loops be stopped with Esc, and returns true when they should end. Messages
// found on the way are dispatched, so other handlers of this program can run in the middle of a
// drawing; callers must not count on the view's state standing still between two calls.
bool CDrummelView::EscPressed()
{
    // While the splash window is up the program is starting: nothing to stop.
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()); frame && frame->splash)
        return false;
    MSG msg{};
    // Looks without removing, so that an Esc key press is recognised before it is dispatched to a
    // window.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE) {
            ::MessageBeep(MB_ICONEXCLAMATION);
            ::PeekMessage(&msg, nullptr, msg.message, msg.message, PM_REMOVE);
            return true;
        }
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            break;
        // The quit message has been taken off the queue here, so it is posted again for the main
        // message loop, and the drawing is told to stop.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return true;
        }
        ::DispatchMessage(&msg);
    }
    return false;
}

void CDrummelView::RebuildBackground(CDC* dc)
{
    win::WaitCursorScope wait;  // the hourglass while the background is drawn
    // Cleared before the drawing starts. EscPressed can dispatch a message whose handler asks for
    // another rebuild, and clearing the flag at the end would lose that request.
    recalcNeeded = false;
    coloured = false;
    CRect client;
    ClientRect(client);
    // The new context replaces the old one before the bitmap is replaced, so the old bitmap is no
    // longer selected anywhere when it is deleted.
    memoryDC = std::make_unique<CDC>();
    memoryDC->CreateCompatibleDC(dc);
    memoryBitmap = std::make_unique<CBitmap>();
    // Made compatible with dc, since a fresh memory context holds a monochrome bitmap and would
    // yield another one. The lower limit of 1 covers an empty client area.
    memoryBitmap->CreateCompatibleBitmap(dc, std::max(1, client.Width()), std::max(1, client.Height()));
    memoryDC->SelectObject(memoryBitmap.get());
    memoryDC->FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    if (gridMode != CDrummelDoc::kProjectionMode) {
        // Must come before the map and the graticule, which both take their limits from
        // visibleExtent.
        ComputeVisibleExtent(dc);
        DrawWorldMap(*memoryDC);
        DrawLandmarks(memoryDC.get());
        if (projection.zoom() < 2) {
            const int r = projection.radius(), cx = projection.windowCentreX(), cy = projection.windowCentreY();
            memoryDC->MoveTo(cx + r, cy);
            // The limit is a full turn plus one step of 0.05, so the last chord passes the
            // starting point and the circle closes.
            for (double t = 0; t <= 6.333185307179586; t += 0.05)
                memoryDC->LineTo(static_cast<int>(std::trunc(std::cos(t) * r)) + cx, static_cast<int>(std::trunc(std::sin(t) * r)) + cy);
        }
    }
    DrawGraticule(memoryDC.get());
}

void CDrummelView::DrawWorldMap(CDC& dc)
{
    // The map's projected positions are shared with every other drawer of it (the splash and About
    // pictures project it onto their own small globe, printing onto the page): project for this
    // view each time before drawing.
    if (!worldMap)
        return;
    // The limits go in as both latitudes and then both longitudes.
    worldMap->Project(projection, {visibleExtent.minLat, visibleExtent.maxLat, visibleExtent.minLon, visibleExtent.maxLon});
    worldMap->Draw(dc);
}

void CDrummelView::DrawLandmarks(CDC* dc)
{
    if (!landmarks)
        return;
    // Printer pixels are much smaller than screen pixels, so marks and text offsets are five times
    // as large on paper.
    const int k = dc->IsPrinting() ? 5 : 1;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CBrush brush(RGB(255, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    for (std::size_t i = 0; i < landmarks->Count(); ++i) {
        const drummel::Landmark& mark = (*landmarks)[i];
        bool visible = false;
        // Landmarks on the far side of the globe come back as not visible and are left out.
        const POINT p = projection.Project(mark.latitude, mark.longitude, visible);
        if (!visible)
            continue;
        dc->Ellipse(p.x - 5 * k, p.y - 5 * k, p.x + 5 * k, p.y + 5 * k);
        const CSize size = dc->GetTextExtent(mark.name);
        dc->TextOut(p.x - size.cx / 2, p.y + 10 * k, mark.name.c_str());
    }
    // The pen and brush are local objects and must be out of the context before they are destroyed
    // at the end of this method.
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// Draws parallels and meridians over visibleExtent, each line as short chords so that it follows
// the curve of the globe. Spacing narrows as the zoom grows. Esc ends the drawing and leaves the
// lines drawn so far.
void CDrummelView::DrawGraticule(CDC* dc)
{
    if (!showGraticule)
        return;
    if (gridMode == CDrummelDoc::kProjectionMode) {
        DrawPlaneGraticule(dc);
        return;
    }
    const int zi = ZoomIndex(projection.zoom());
    const double latStep = kLatSteps[zi];
    // The first six steps are whole degrees; from index 6 on they are fractions of a degree, so
    // labels need minutes.
    const int form = zi < 6 ? drummel::kAngleDegrees : drummel::kAngleMinutes;
    // The sine is below 1 except at a pole, so k is 1 in general and 2 when the view is centred on
    // a pole, where meridians crowd together.
    const double k = std::trunc(std::sin(std::fabs(projection.centreLat())) + 1);
    // The meridian step is the largest table entry below this value. At zoom 1 away from the poles
    // it is 0.69 times 15, about 10.4 degrees, which selects 10; centred on a pole it is about
    // 20.8, which selects 15.
    const double candidate = k * std::log(projection.zoom() + 1.0) * latStep;
    double lonStep = kMinute;
    for (int i = 0; i < 11; ++i)
        if (candidate > kLatSteps[i]) {
            lonStep = kLatSteps[i];
            break;
        }
    // Lines and labels in the device context's own pen, font and text colour.
    dc->SetBkMode(TRANSPARENT);
    CRect r;
    if (dc->IsPrinting())
        r = CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    else
        ClientRect(r);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const int h = tm.tmHeight;
    // The range is widened to whole steps beyond the view. With a 10 degree step, latitudes 32 to
    // 47 become 20 to 50, so lines run past the window's edges.
    const double lat0 = std::floor(visibleExtent.minLat / latStep) * latStep - latStep;
    const double lat1 = std::floor(visibleExtent.maxLat / latStep) * latStep + latStep;
    const double lon0 = std::floor(visibleExtent.minLon / lonStep) * lonStep - lonStep;
    const double lon1 = std::floor(visibleExtent.maxLon / lonStep) * lonStep + lonStep;
    bool stop = false;

    // Writes a line's label at the first point offered where the whole text fits inside r, and
    // then sets labelled so that the line gets no second one. Latitudes stand above their point
    // and longitudes below it.
    auto offerLabel = [&](double lat, double lon, bool latitudeLabel, bool& labelled) {
        if (labelled || !projection.ProjectsInside(lat, lon, r))
            return;
        bool visible = false;
        const POINT p = projection.Project(lat, lon, visible);
        std::string text;
        drummel::FormatAngle(latitudeLabel ? lat : lon, text, 10, 0, (latitudeLabel ? 0x481 : 0x501) | form);
        drummel::RemoveBlanks(text);
        const CSize size = dc->GetTextExtent(text);
        const int top = latitudeLabel ? p.y - h : p.y;
        if (p.x + size.cx <= r.right && top >= r.top && top + size.cy <= r.bottom && p.x >= r.left) {
            dc->TextOut(p.x, top, text.c_str());
            labelled = true;
        }
    };
    // A hidden point only moves the pen. The next visible point is joined to it, so a line coming
    // round the rim has no gap at its start.
    auto walkTo = [&](double lat, double lon) {
        bool visible = false;
        const POINT p = projection.Project(lat, lon, visible);
        if (visible)
            dc->LineTo(p.x, p.y);
        else
            dc->MoveTo(p.x, p.y);
    };

    // The small tolerance lets the last line through when adding the step repeatedly has drifted
    // slightly past the limit.
    for (double lat = lat0; lat < lat1 + 1e-10 && !stop; lat += latStep) {
        bool visible = false;
        const POINT start = projection.Project(lat, lon0, visible);
        dc->MoveTo(start.x, start.y);
        bool labelled = false;
        offerLabel(lat, lon0, true, labelled);
        for (double s = lon0; !stop; s += lonStep) {
            // Ten chords to a step, with Esc polled after each one.
            for (double a = s; a < s + lonStep + 1e-10 && !stop; a += lonStep / 10) {
                walkTo(lat, a);
                offerLabel(lat, a, true, labelled);
                stop = EscPressed();
            }
            if (s + lonStep >= lon1 + 1e-10)
                break;
        }
    }
    // Meridians run northwards when the centre is in the northern half and southwards otherwise.
    // Labels go to the first point that fits, so this also decides the end at which longitudes are
    // written.
    const bool up = projection.centreLat() >= 0;
    for (double lon = lon0; lon < lon1 + 1e-10 && !stop; lon += lonStep) {
        const double from = up ? lat0 : lat1;
        bool visible = false;
        const POINT start = projection.Project(from, lon, visible);
        dc->MoveTo(start.x, start.y);
        bool labelled = lon == lon0;  // the first meridian carries no label
        for (double s = from; !stop; s += up ? latStep : -latStep) {
            const double end = s + (up ? latStep : -latStep);
            for (int i = 1; i <= 10 && !stop; ++i) {
                const double a = s + (end - s) * i / 10;
                walkTo(a, lon);
                offerLabel(a, lon, false, labelled);
                stop = EscPressed();
            }
            if (up ? end > lat1 + 1e-10 : end < lat0 - 1e-10)
                break;
        }
    }
}

// Draws straight, labelled lines at round northings and eastings in projection mode. The range
// comes from mapping the window's corners back to the plane, so it follows the current zoom.
void CDrummelView::DrawPlaneGraticule(CDC* dc)
{
    CDrummelDoc* doc = GetDocument();
    if (!doc || doc->GridCount() == 0 || planeScaleX == 0 || planeScaleY == 0)
        return;
    const gridfile::GridFileHeader& c = doc->combinedGrid;
    dc->SetBkMode(TRANSPARENT);
    CRect client;
    ClientRect(client);
    const int w = dc->IsPrinting() ? dc->GetDeviceCaps(HORZRES) : client.Width();
    const int hgt = dc->IsPrinting() ? dc->GetDeviceCaps(VERTRES) : client.Height();
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    double nBottom = 0, eLeft = 0, nTop = 0, eRight = 0;
    WindowToPlane(POINT{0, hgt}, nBottom, eLeft);
    WindowToPlane(POINT{w, 0}, nTop, eRight);
    if (c.latInterval > 0) {
        drummel::SnapToMultiple(nBottom, c.latInterval);
        drummel::SnapToMultiple(nTop, c.latInterval);
        // Zoomed in far, both edges can land on the same multiple. Widening by an interval on each
        // side keeps the range from being empty.
        if (nBottom == nTop) {
            nBottom -= c.latInterval;
            nTop += c.latInterval;
        }
    }
    if (c.lonInterval > 0) {
        drummel::SnapToMultiple(eLeft, c.lonInterval);
        drummel::SnapToMultiple(eRight, c.lonInterval);
        if (eLeft == eRight) {
            eLeft -= c.lonInterval;
            eRight += c.lonInterval;
        }
    }
    double stepN = (nTop - nBottom) / 10, stepE = (eRight - eLeft) / 10;
    if (stepN <= 0 || stepE <= 0)
        return;
    // About ten lines are wanted, but the grid's own interval is used when it is more than half
    // that spacing. Over a span of 1000 the first step is 100: an interval of 60 replaces it, one
    // of 20 does not.
    if (c.latInterval / stepN > 0.5)
        stepN = c.latInterval;
    if (c.lonInterval / stepE > 0.5)
        stepE = c.lonInterval;
    // Rounds away from zero to a multiple of step: with a step of 60, 130 becomes 180 and -130
    // becomes -180.
    auto multiple = [](double v, double step) { return v >= 0 ? std::ceil(v / step) * step : std::floor(v / step) * step; };
    nBottom = multiple(nBottom, stepN);
    nTop = multiple(nTop, stepN);
    eLeft = multiple(eLeft, stepE);
    eRight = multiple(eRight, stepE);
    // Each position is computed from the index, not by repeated addition, so errors do not build
    // up. The bound of 1000 caps the number of lines.
    for (int i = 0; i < 1000; ++i) {
        const double e = eLeft + i * stepE;
        if (e > eRight)
            break;
        // Only x is used, so any northing would do; the loop below uses only y in the same way.
        const POINT p = PlaneToWindow(0, e);
        dc->TextOut(p.x, hgt - tm.tmHeight, drummel::NumberText(e, 0).c_str());
        dc->MoveTo(p.x, hgt);
        dc->LineTo(p.x, 0);
    }
    for (int i = 0; i < 1000; ++i) {
        const double n = nBottom + i * stepN;
        if (n > nTop)
            break;
        const POINT p = PlaneToWindow(n, 0);
        dc->TextOut(0, p.y, drummel::NumberText(n, 0).c_str());
        dc->MoveTo(0, p.y);
        dc->LineTo(w, p.y);
    }
}

// Draws a grid's rectangle and, if asked, its interval lines. Header limits are plane coordinates
// in projection mode and degrees otherwise. With R2_NOTXORPEN a second call with the same
// arguments and mapping restores the pixels under the first, which is how the band is erased.
void CDrummelView::DrawGridOutline(CDC* dc, const gridfile::GridFileHeader& h, bool selected, COLORREF colour, int rop,
                                   int width, bool intervals)
{
    CPen pen(PS_INSIDEFRAME, dc->IsPrinting() ? width * 5 : width, selected ? RGB(0, 0, 0) : colour);
    CPen* oldPen = dc->SelectObject(&pen);
    const int oldRop = dc->SetROP2(rop);
    if (gridMode == CDrummelDoc::kProjectionMode) {
        const POINT corners[5] = {PlaneToWindow(h.minLat, h.minLon), PlaneToWindow(h.minLat, h.maxLon), PlaneToWindow(h.maxLat, h.maxLon),
                                  PlaneToWindow(h.maxLat, h.minLon), PlaneToWindow(h.minLat, h.minLon)};
        dc->Polyline(corners, 5);
        if (intervals && h.lonInterval > 0 && h.latInterval > 0) {
            CPen thin(PS_SOLID, 1, colour);
            dc->SelectObject(&thin);
            // The tolerance keeps the line on the far edge when repeated addition ends a little
            // above maxLon.
            for (double e = h.minLon; e <= h.maxLon + 1e-9; e += h.lonInterval) {
                const POINT a = PlaneToWindow(h.minLat, e), b = PlaneToWindow(h.maxLat, e);
                dc->MoveTo(a.x, a.y);
                dc->LineTo(b.x, b.y);
            }
            for (double n = h.minLat; n <= h.maxLat + 1e-9; n += h.latInterval) {
                const POINT a = PlaneToWindow(n, h.minLon), b = PlaneToWindow(n, h.maxLon);
                dc->MoveTo(a.x, a.y);
                dc->LineTo(b.x, b.y);
            }
            dc->SelectObject(&pen);
        }
        dc->SetROP2(oldRop);
        dc->SelectObject(oldPen);
        return;
    }
    const double step = kLatSteps[ZoomIndex(projection.zoom())];
    const double minLat = h.minLat * kDegree, maxLat = h.maxLat * kDegree, minLon = h.minLon * kDegree, maxLon = h.maxLon * kDegree;
    const bool wholeWorld = ((h.minLon == -180 && h.maxLon == 180) || (h.minLon == 0 && h.maxLon == 360)) && h.minLat == -90 &&
                            h.maxLat == 90;
    // Projects an edge as a chain of chords, breaking it where the globe hides a point.
    auto edge = [&](double lat0, double lon0, double lat1, double lon1) {
        const double length = std::max(std::fabs(lat1 - lat0), std::fabs(lon1 - lon0));
        // One chord for each tenth of the graticule step: at zoom 1 that is 1.5 degrees, so a 30
        // degree edge has 20. The minimum of 1 covers a band that is still a single point, where t
        // would otherwise divide by zero.
        const int n = std::max(1, static_cast<int>(std::ceil(length / (step / 10))));
        for (int i = 0; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            bool visible = false;
            const POINT p = projection.Project(lat0 + (lat1 - lat0) * t, lon0 + (lon1 - lon0) * t, visible);
            if (i > 0 && visible)
                dc->LineTo(p.x, p.y);
            else
                dc->MoveTo(p.x, p.y);
        }
    };
    // The edges of a grid covering the whole world are the two poles and one meridian drawn twice,
    // so a ring 3 pixels outside the globe stands for it instead.
    if (wholeWorld && projection.zoom() == 1) {
        const int r = projection.radius() + 3, cx = projection.windowCentreX(), cy = projection.windowCentreY();
        dc->SelectStockObject(NULL_BRUSH);
        dc->Ellipse(cx - r, cy - r, cx + r, cy + r);
    } else {
        edge(maxLat, minLon, minLat, minLon);
        edge(maxLat, maxLon, minLat, maxLon);
        edge(maxLat, minLon, maxLat, maxLon);
        edge(minLat, minLon, minLat, maxLon);
    }
    if (intervals && h.lonInterval > 0 && h.latInterval > 0) {
        CPen thin(PS_SOLID, 1, colour);
        dc->SelectObject(&thin);
        const double l = h.lonInterval * kDegree, m = h.latInterval * kDegree;
        bool stop = false;
        // Counts the inner lines only, as the edges are drawn already. Longitudes 0 to 10 with an
        // interval of 2 give 6 / 2 + 1 = 4, at 2, 4, 6 and 8; a grid one interval wide gives none.
        const int meridians = CountRule((maxLon - minLon - 2 * l) / l + 1);
        // Points lie a fifth of an interval apart, so 10 degrees at an interval of 2 take 26
        // points, both ends included.
        const int meridianPoints = CountRule((maxLat - minLat) / (m / 5) + 1);
        for (int i = 1; i <= meridians && !stop; ++i)
            for (int j = 0; j < meridianPoints && !stop; ++j) {
                bool visible = false;
                const POINT p = projection.Project(minLat + j * m / 5, minLon + i * l, visible);
                if (j > 0 && visible)
                    dc->LineTo(p.x, p.y);
                else
                    dc->MoveTo(p.x, p.y);
                stop = EscPressed();
            }
        const int parallels = CountRule((maxLat - minLat - 2 * m) / m + 1);
        const int parallelPoints = CountRule((maxLon - minLon) / (l / 5) + 1);
        for (int i = 1; i <= parallels && !stop; ++i)
            for (int j = 0; j < parallelPoints && !stop; ++j) {
                bool visible = false;
                const POINT p = projection.Project(minLat + i * m, minLon + j * l / 5, visible);
                if (j > 0 && visible)
                    dc->LineTo(p.x, p.y);
                else
                    dc->MoveTo(p.x, p.y);
                stop = EscPressed();
            }
    }
    dc->SetROP2(oldRop);
    dc->SelectObject(oldPen);
}

// Tests a latitude and longitude in degrees, or a northing and easting in projection mode, with
// the edges counted as inside.
bool CDrummelView::IsInGrid(double a, double b, const gridfile::GridFileHeader& h) const
{
    if (a < h.minLat || a > h.maxLat)
        return false;
    if (gridMode == CDrummelDoc::kProjectionMode || h.maxLon <= 360)
        return b >= h.minLon && b <= h.maxLon;
    // A grid across the zero meridian can have limits such as 350 to 370, while positions stay
    // within 0 to 360. 355 passes the first test, 5 passes the second as 365, and 20 fails as 380.
    return (b >= h.minLon && b <= 360) || (b + 360 >= 360 && b + 360 <= h.maxLon);
}

void CDrummelView::OnDraw(CDC* dc)
{
    if (sizing)
        return;
    CDrummelDoc* doc = GetDocument();
    // Centre invalidates the window, so the picture comes with the next drawing. The flag is
    // cleared first, or that drawing would only centre again.
    if (doc && doc->centrePending) {
        doc->centrePending = false;
        Centre();
        return;
    }
    CRect client;
    ClientRect(client);
    const bool printing = dc->IsPrinting() != FALSE;
    // A page is drawn directly at the printer's resolution and does not use the memory bitmap. The
    // mapping is the one the screen uses, so it has to be put back before this method ends.
    if (printing) {
        const int w = dc->GetDeviceCaps(HORZRES), h = dc->GetDeviceCaps(VERTRES);
        if (gridMode == CDrummelDoc::kProjectionMode) {
            FitPlaneExtent(dc);
        } else {
            FitGlobe(CRect(0, 0, w, h));
            DrawWorldMap(*dc);
            DrawLandmarks(dc);
            if (projection.zoom() < 2) {
                const int r = projection.radius(), cx = projection.windowCentreX(), cy = projection.windowCentreY();
                dc->MoveTo(cx + r, cy);
                for (double t = 0; t <= 6.333185307179586; t += 0.05)
                    dc->LineTo(static_cast<int>(std::trunc(std::cos(t) * r)) + cx, static_cast<int>(std::trunc(std::sin(t) * r)) + cy);
            }
        }
        DrawGraticule(dc);
    } else {
        // Makes the first plane mapping once a grid is open. Centre also sets recalcNeeded, so the
        // background below is rebuilt with it.
        if (gridMode == CDrummelDoc::kProjectionMode && planeScaleX == 0 && doc && doc->GridCount() > 0)
            Centre();
        if (recalcNeeded || !memoryDC)
            RebuildBackground(dc);
        dc->BitBlt(0, 0, client.Width(), client.Height(), memoryDC.get(), 0, 0, SRCCOPY);
    }
    // Later outlines cover earlier ones: unselected grids, the combined grid, then whatever is
    // selected, so a selection stays visible where edges coincide.
    if (doc && doc->GridCount() > 0) {
        for (int i = 0; i < doc->GridCount(); ++i)
            if (!doc->Slot(i).selected)
                DrawGridOutline(dc, doc->Slot(i).header(), false, gridColour, R2_COPYPEN, gridWidth, showGridIntervals);
        if (!doc->combinedSelected)
            DrawGridOutline(dc, doc->combinedGrid, false, combinedGridColour, R2_COPYPEN, combinedGridWidth, false);
        for (int i = 0; i < doc->GridCount(); ++i)
            if (doc->Slot(i).selected)
                DrawGridOutline(dc, doc->Slot(i).header(), true, selectedGridColour, R2_COPYPEN, selectedGridWidth, showGridIntervals);
        if (doc->combinedSelected)
            DrawGridOutline(dc, doc->combinedGrid, true, selectedGridColour, R2_COPYPEN, selectedGridWidth, false);
        // The band goes last in not-XOR mode, over the finished picture, so that the mouse
        // handlers can erase it by drawing it again.
        if (bandShown)
            DrawGridOutline(dc, doc->subGrid, doc->subSelected, doc->subSelected ? selectedGridColour : subGridColour, R2_NOTXORPEN,
                            doc->subSelected ? selectedGridWidth : subGridWidth, false);
    }
    // The datum grid wizard's extent, while its page is shown; on the printed page too.
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()); frame && frame->runningWizard)
        if (CGridExtentPage* page = frame->runningWizard->gridExtentPage.get(); page && page->m_hWnd)
            page->DrawOutline(dc);
    // Frames the page. The last pixel column and row are one less than the resolution.
    if (printing) {
        CRect page(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
        dc->MoveTo(0, 0);
        dc->LineTo(page.right - 1, 0);
        dc->LineTo(page.right - 1, page.bottom - 1);
        dc->LineTo(0, page.bottom - 1);
        dc->LineTo(0, 0);
        // Back to the screen's mapping; the background needs no rebuild.
        if (gridMode == CDrummelDoc::kProjectionMode)
            FitPlaneExtent(nullptr);
        else
            FitGlobe(client);
    }
    // The first drawing ends the splash window; without a grid the user is asked for some. Open
    // Grids runs once this drawing is over, not inside it.
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()); frame && frame->DestroySplash() && doc && doc->GridCount() == 0)
        frame->PostMessage(WM_COMMAND, ID_GRID_OPEN, 0);
}

// Lets the user choose a printer and prints the map. A failure is reported with the printer's
// name, using the default printer's when the choice is empty, as PrintMap does.
void CDrummelView::OnPrintMap()
{
    CPrintDialog choose(FALSE, PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIES, this);
    if (choose.DoModal() != IDOK)
        return;
    const std::string printer = choose.GetDeviceName().GetString();
    if (!PrintMap(printer, choose.m_choice.outputFile.GetString()))
        AfxMessageBox((drummel::LoadResourceText(1017) + "\n" + (printer.empty() ? win::DefaultPrinterName() : printer)).c_str(),
                      MB_ICONEXCLAMATION);
}

// Draws one page into dc. OnDraw takes its printing path only if dc reports IsPrinting, so the
// caller must have marked it as printing.
void CDrummelView::DrawPrintedPage(CDC& dc)
{
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CDrummelView::OnFilePrintPreview()
{
    // The document's title is replaced here, as PrintPage also does before it prints.
    if (CDrummelDoc* doc = GetDocument())
        doc->SetTitle(drummel::LoadResourceText(1044).c_str());
    CPrintPreviewDlg preview(*this, GetParentFrame());
    if (preview.DoModal() == CPrintPreviewDlg::kPrint)
        OnPrintMap();
}

// The page orientation of every printed map: landscape unless "Printer"/"Orientation" says
// otherwise ("Landscape" exactly, as print setup writes it).
static bool PrintsLandscape() { return ProfileText("Printer", "Orientation", "Landscape") == "Landscape"; }

// Prints the map as a one-page job and returns true only if every step from StartDoc to EndDoc
// succeeded. Otherwise the job is aborted, so no partial page is handed on as complete.
bool CDrummelView::PrintPage(const char* driver, const std::string& device, const std::string& output)
{
    if (CDrummelDoc* doc = GetDocument())
        doc->SetTitle(drummel::LoadResourceText(1044).c_str());
    CDC dc;
    if (!dc.CreateDC(driver, device.c_str(), output.c_str(), nullptr))
        return false;
    // IsPrinting reads this flag. Without it OnDraw would copy the screen bitmap and measure the
    // window instead of the page.
    dc.m_bPrinting = TRUE;
    DOCINFO info;
    // A named string, because info keeps only a pointer into it and StartDoc reads that later.
    const std::string title = drummel::LoadResourceText(1044);
    info.lpszDocName = title.c_str();
    bool ok = false;
    if (dc.StartDoc(&info) > 0 && dc.StartPage() > 0) {
        DrawPrintedPage(dc);
        ok = dc.EndPage() > 0 && dc.EndDoc() > 0;
    }
    if (!ok)
        dc.AbortDoc();
    return ok;
}

// An empty printerName means the default printer and an empty output means the printer's own port.
// Returns false when there is no such printer.
bool CDrummelView::PrintMap(const std::string& printerName, const std::string& output)
{
    const std::string name = printerName.empty() ? win::DefaultPrinterName() : printerName;
    win::PrinterInfo printer;
    if (name.empty() || !win::GetPrinter(name, printer))
        return false;
    // Paper, orientation and resolution joined by commas: paper A4 at 600 gives
    // "A4,landscape,600dpi", or "A4,600dpi" when the orientation is not landscape.
    const std::string device =
        printer.paper + (PrintsLandscape() ? ",landscape" : "") + "," + std::to_string(printer.resolution) + "dpi";
    return PrintPage(printer.driver.c_str(), device, output.empty() ? printer.port : output);
}

// Brings the combined grid into view at the closest zoom that shows all of it. With no grid open
// it beeps and changes nothing.
void CDrummelView::Centre()
{
    CDrummelDoc* doc = GetDocument();
    if (!doc || doc->GridCount() == 0) {
        AfxGetFrontEnd().Beep();  // nothing to centre on
        return;
    }
    const gridfile::GridFileHeader& c = doc->combinedGrid;
    if (gridMode == CDrummelDoc::kProjectionMode) {
        // A tenth of the span is added on each side: eastings 1000 to 2000 are shown as 900 to
        // 2100.
        const double dE = (c.maxLon - c.minLon) / 10, dN = (c.maxLat - c.minLat) / 10;
        planeExtent.minEast = c.minLon - dE;
        planeExtent.maxEast = c.maxLon + dE;
        planeExtent.minNorth = c.minLat - dN;
        planeExtent.maxNorth = c.maxLat + dN;
        FitPlaneExtent(nullptr);
    } else {
        const double west = c.minLon * kDegree, east = c.maxLon * kDegree, south = c.minLat * kDegree, north = c.maxLat * kDegree;
        // A grid round the whole globe has no middle longitude to centre on. The view goes to the
        // pole of the half where its middle latitude lies, north if that is 0, and keeps its
        // centre longitude.
        if (drummel::IsWholeLongitudeRange(c)) {
            projection.SetCentreLatitude((south + north) / 2 >= 0 ? kPi / 2 : -kPi / 2);
        } else {
            projection.SetCentreLatitude((south + north) / 2);
            projection.SetCentreLongitude((west + east) / 2);
        }
        CRect client;
        ClientRect(client);
        // Tries the closest zoom first and halves it until all four corners fall in the window.
        // Zoom 1 is accepted without a test, so the loop always leaves a valid factor set.
        for (int zoom = 2048; zoom >= 1; zoom /= 2) {
            projection.SetZoom(zoom);
            if (zoom < 2)
                break;
            if (projection.ProjectsInside(south, west, client) && projection.ProjectsInside(north, west, client) &&
                projection.ProjectsInside(north, east, client) && projection.ProjectsInside(south, east, client))
                break;
        }
        ShowZoomPane();
    }
    recalcNeeded = true;
    Invalidate();
}

void CDrummelView::OnZoomIn()
{
    if (gridMode == CDrummelDoc::kProjectionMode) {
        // A quarter off each side halves the span about its middle: 0 to 400 becomes 100 to 300.
        const double qE = (planeExtent.maxEast - planeExtent.minEast) / 4, qN = (planeExtent.maxNorth - planeExtent.minNorth) / 4;
        planeExtent.minEast += qE;
        planeExtent.maxEast -= qE;
        planeExtent.minNorth += qN;
        planeExtent.maxNorth -= qN;
        FitPlaneExtent(nullptr);
    } else {
        if (projection.zoom() >= 2048)
            return;
        projection.SetZoom(projection.zoom() * 2);
        ShowZoomPane();
    }
    recalcNeeded = true;
    Invalidate();
}

void CDrummelView::OnZoomOut()
{
    if (gridMode == CDrummelDoc::kProjectionMode) {
        // Half the span on each side doubles it, 100 to 300 becoming 0 to 400, which exactly
        // undoes one OnZoomIn.
        const double hE = (planeExtent.maxEast - planeExtent.minEast) / 2, hN = (planeExtent.maxNorth - planeExtent.minNorth) / 2;
        planeExtent.minEast -= hE;
        planeExtent.maxEast += hE;
        planeExtent.minNorth -= hN;
        planeExtent.maxNorth += hN;
        FitPlaneExtent(nullptr);
    } else {
        if (projection.zoom() < 2)
            return;
        projection.SetZoom(projection.zoom() / 2);
        ShowZoomPane();
    }
    recalcNeeded = true;
    Invalidate();
}

// On the plane the full extent is the combined grid with its margin. On the globe only the zoom
// goes back to 1 and the centre stays where it is.
void CDrummelView::OnZoomExtent()
{
    if (gridMode == CDrummelDoc::kProjectionMode) {
        Centre();
        return;
    }
    projection.SetZoom(1);
    recalcNeeded = true;
    Invalidate();
    ShowZoomPane();
}

void CDrummelView::OnUpdateZoomIn(CCmdUI* ui) { ui->Enable(gridMode == CDrummelDoc::kProjectionMode || projection.zoom() < 2048); }
// Also serves the zoom-extent command, which at zoom 1 on the globe would change nothing.
void CDrummelView::OnUpdateZoomOut(CCmdUI* ui) { ui->Enable(gridMode == CDrummelDoc::kProjectionMode || projection.zoom() > 1); }
void CDrummelView::OnUpdateCentre(CCmdUI* ui) { ui->Enable(GetDocument() && GetDocument()->GridCount() > 0); }
// Colouring is offered only with a grid open and the document's dfhbfMode off; importing depends
// on that same flag.
void CDrummelView::OnUpdateColor(CCmdUI* ui) { ui->Enable(GetDocument() && GetDocument()->GridCount() > 0 && !GetDocument()->dfhbfMode); }

void CDrummelView::OnImportGrids()
{
    CGridImportDlg dlg(GetParentFrame());
    dlg.DoModal();
}

void CDrummelView::OnUpdateImportGrids(CCmdUI* ui) { ui->Enable(!GetDocument() || !GetDocument()->dfhbfMode); }

void CDrummelView::OnColor()
{
    CDrummelDoc* doc = GetDocument();
    if (!doc || doc->GridCount() == 0)
        return;
    CGridColorDlg dlg(*doc);
    if (dlg.DoModal() != IDOK)
        return;
    ColourGrids(dlg.Chosen(), dlg.ResolutionFactor());
}

// Paints the chosen slots as coloured cells straight into the background bitmap. They last until
// RebuildBackground next runs, so zooming or a change of mode removes them. Returns false when no
// grid is open or no value range was found; a cancelled run still returns true.
bool CDrummelView::ColourGrids(const std::vector<int>& chosen, double factor)
{
    CDrummelDoc* doc = GetDocument();
    if (!doc || doc->GridCount() == 0)
        return false;
    if (!memoryDC) {
        CClientDC dc(this);
        RebuildBackground(&dc);
    }
    const bool plane = gridMode == CDrummelDoc::kProjectionMode;
    CProgressWindow progress;
    progress.Create(AfxGetMainWnd());
    progress.SetText("");
    // The value range is taken over all open grids and not just the chosen ones, so a colour
    // stands for the same value whichever grids are picked.
    std::vector<gridfile::CGridInterpolator*> all, chosenGrids;
    for (int i = 0; i < doc->GridCount(); ++i)
        all.push_back(doc->Slot(i).source());
    for (int i : chosen)
        if (i >= 0 && i < doc->GridCount())
            chosenGrids.push_back(doc->Slot(i).source());
    double minimum = 0, maximum = 0;
    bool ranged = drummel::GridsValueRange(all, minimum, maximum);
    if (!ranged)
        AfxMessageBox(drummel::LoadResourceText(1065).c_str(), MB_ICONEXCLAMATION);
    // In radians, like the globe's rasters. On the plane no clip is passed.
    const drummel::ColourExtent clip{visibleExtent.minLat, visibleExtent.maxLat, visibleExtent.minLon, visibleExtent.maxLon};
    bool cancelled = false;
    for (std::size_t g = 0; ranged && !cancelled && g < chosen.size(); ++g) {
        const int slot = chosen[g];
        // Slot numbers that match no open grid are skipped here, as they were when chosenGrids was
        // filled.
        if (slot < 0 || slot >= doc->GridCount())
            continue;
        gridfile::CGridInterpolator& grid = *doc->Slot(slot).source();
        const gridfile::GridFileHeader& h = doc->Slot(slot).header();
        const drummel::ColourRaster raster = drummel::MakeColourRaster(h, factor, plane, plane ? nullptr : &clip);
        std::string caption = drummel::LoadResourceText(1064);
        // The marker is replaced as plain text, so percent signs in a grid's description do no
        // harm, and a text without the marker is shown unchanged.
        const std::size_t mark = caption.find("%s");
        if (mark != std::string::npos)
            caption.replace(mark, 2, h.description);
        progress.SetText(caption);
        progress.SetPos(0);
        coloured = true;
        const double hLat = raster.cellLat / 2, hLon = raster.cellLon / 2;
        const std::vector<double> rows = raster.RowCentres(), columns = raster.ColumnCentres();
        for (std::size_t r = 0; r < rows.size() && !cancelled; ++r) {
            for (double lon : columns) {
                const double lat = rows[r];
                POINT a, b;
                if (plane) {
                    // Row and column values are cell centres, so half a cell each way gives the
                    // upper left and lower right corners.
                    a = PlaneToWindow(lat + hLat, lon - hLon);
                    b = PlaneToWindow(lat - hLat, lon + hLon);
                } else {
                    bool va = false, vb = false;
                    a = projection.Project(lat + hLat, lon - hLon, va);
                    b = projection.Project(lat - hLat, lon + hLon, vb);
                    // A cell with either corner behind the globe is left out, as its rectangle
                    // would run across the rim.
                    if (!va || !vb)
                        continue;
                }
                // Globe rasters are in radians and the value lookup takes degrees; plane
                // coordinates pass unchanged.
                const double scale = plane ? 1 : 57.29577951308232;
                const drummel::CellValue cell = drummel::ColourCellValue(grid, chosenGrids, lat * scale, lon * scale);
                const drummel::Rgb rgb = drummel::CellColour(cell.hasValue, cell.value, cell.missingNoted, minimum, maximum);
                CPen pen(PS_SOLID, 1, RGB(rgb.red, rgb.green, rgb.blue));
                CBrush brush(RGB(rgb.red, rgb.green, rgb.blue));
                CPen* oldPen = memoryDC->SelectObject(&pen);
                CBrush* oldBrush = memoryDC->SelectObject(&brush);
                // One pixel wider on every side, so that truncated corner positions leave no gaps
                // between neighbouring cells.
                memoryDC->Rectangle(a.x - 1, a.y - 1, b.x + 1, b.y + 1);
                memoryDC->SelectObject(oldPen);
                memoryDC->SelectObject(oldBrush);
                if (progress.CheckCancel()) {
                    cancelled = true;
                    break;
                }
            }
            // Percent of the way from the first row to the last. A single row would divide by
            // zero, so its bar stays at 0.
            if (rows.size() > 1)
                progress.SetPos(static_cast<int>(std::trunc((rows[r] - rows.front()) * (100 / (rows.back() - rows.front())))));
        }
    }
    coloured = true;
    // The cells have covered the lines drawn before, so map, graticule and landmarks go on again.
    // This also happens after a cancel, over the cells painted so far.
    if (!plane)
        DrawWorldMap(*memoryDC);
    DrawGraticule(memoryDC.get());
    if (!plane)
        DrawLandmarks(memoryDC.get());
    progress.DestroyWindow();
    Invalidate();
    return ranged;
}

// Looks a position up in every open grid and keeps the value from the one with the finest spacing.
// Callers test errorSlot first, then best, where a negative number means none.
CDrummelView::FinestValue CDrummelView::FindFinestValue(double a, double b) const
{
    FinestValue found;
    const CDrummelDoc* doc = GetDocument();
    if (!doc)
        return found;
    double finest = 1.7976931348623157e308;
    for (int i = 0; i < doc->GridCount(); ++i) {
        // Fresh copies for each slot, so nothing Interpolate does to its arguments can reach the
        // next grid.
        double lat = a, lon = b, value = 0;
        const std::int16_t status = doc->Slot(i).source()->Interpolate(lat, lon, value);
        const gridfile::GridFileHeader& h = doc->Slot(i).header();
        if (status == gridfile::kGridOk || status == gridfile::kGridMissingValue) {
            // The smaller of a grid's two intervals counts. Of grids spaced 5 and 1, the second
            // supplies the value; on a tie the earlier slot keeps it, as the comparison is strict.
            for (double interval : {h.latInterval, h.lonInterval})
                if (interval < finest) {
                    finest = interval;
                    found.best = i;
                    found.value = status == gridfile::kGridMissingValue ? -99999999.0 : value;
                }
        } else if (status != gridfile::kGridOutside) {
            // Positions outside a grid are simply passed over, but any other failure ends the
            // search and names the slot, even if a value was already found.
            found.errorSlot = i;
            return found;
        }
    }
    // The value -99999999.0 is the marker of a missing value, whether the grid said so or held it.
    found.missing = found.best >= 0 && found.value == -99999999.0;
    return found;
}

// Sub-grid mode is the state in which neither flag is set, so there is no third flag to keep in
// step. The two other mode commands set one flag and clear the other.
void CDrummelView::OnSubGridMode()
{
    zoomMode = panMode = false;
    SetPaneText(6, drummel::LoadResourceText(1036));
}

void CDrummelView::OnZoomMode()
{
    zoomMode = true;
    panMode = false;
    SetPaneText(6, drummel::LoadResourceText(1037));
}

void CDrummelView::OnPanMode()
{
    panMode = true;
    zoomMode = false;
    SetPaneText(6, drummel::LoadResourceText(1038));
}

void CDrummelView::OnCancelMode()
{
    // Cancelling falls back to sub-grid mode and changes the cursor at once, without waiting for
    // the next mouse move.
    OnSubGridMode();
    ::SetCursor(ModeCursor());
}

HCURSOR CDrummelView::ModeCursor() const
{
    return panMode ? panCursor : zoomMode ? zoomCursor : arrowCursor;
}

// Removes the sub-grid's extent and its band. The intervals stay in the header, so SnapPosition
// goes on using them for the next band.
void CDrummelView::ClearSubGrid()
{
    CDrummelDoc* doc = GetDocument();
    if (!doc || !doc->SubGridExists())
        return;
    if (bandShown) {
        // Drawn once more in not-XOR, the band leaves the pixels it was drawn over.
        CClientDC dc(this);
        // Must run before the corners are cleared, since it erases by redrawing exactly the
        // rectangle that was drawn.
        DrawGridOutline(&dc, doc->subGrid, doc->subSelected, doc->subSelected ? selectedGridColour : subGridColour,
                        R2_NOTXORPEN, doc->subSelected ? selectedGridWidth : subGridWidth, false);
        bandShown = false;
    }
    doc->subGrid.minLat = doc->subGrid.maxLat = 0;
    doc->subGrid.minLon = doc->subGrid.maxLon = 0;
}

// Gives latitude and longitude in degrees, or northing and easting in projection mode. Returns
// false when the point is off the globe or no plane mapping exists.
bool CDrummelView::PositionAt(CPoint point, double& first, double& second) const
{
    if (gridMode == CDrummelDoc::kProjectionMode) {
        if (planeScaleX == 0)
            return false;
        WindowToPlane(point, first, second);
        return true;
    }
    double lat = 0, lon = 0;
    if (!projection.Unproject(point, lat, lon))
        return false;
    first = lat * 57.29577951308232;
    second = lon * 57.29577951308232;
    // Longitudes are brought into 0 to 360, the form that IsInGrid and UpdateSubGrid work with:
    // -122.03 becomes 237.97.
    if (second < 0)
        second += 360;
    else if (second > 360)
        second -= 360;
    return true;
}

void CDrummelView::SnapPosition(double& first, double& second) const
{
    const CDrummelDoc* doc = GetDocument();
    if (!doc)
        return;
    // A sub-grid with an interval of its own snaps to that, otherwise to the combined grid's. A
    // zero interval means no snapping, as there would be no multiples to snap to.
    const gridfile::GridFileHeader& by = doc->subGrid.latInterval != 0 ? doc->subGrid : doc->combinedGrid;
    if (by.latInterval == 0)
        return;
    drummel::SnapToMultiple(first, by.latInterval);
    if (by.lonInterval != 0)
        drummel::SnapToMultiple(second, by.lonInterval);
}

// Starts a new sub-grid band at the pressed point. Zoom and pan ignore the press, because they act
// when the button is released.
void CDrummelView::OnLButtonDown(UINT, CPoint point)
{
    CDrummelDoc* doc = GetDocument();
    if (zoomMode || panMode || !doc || doc->GridCount() == 0)
        return;
    CClientDC dc(this);
    if (bandShown)
        DrawGridOutline(&dc, doc->subGrid, false, subGridColour, R2_NOTXORPEN, subGridWidth, false);
    double a = 0, b = 0;
    if (!PositionAt(point, a, b))
        return;
    // Snapping comes before the test, so it is the snapped corner that must lie in the combined
    // grid.
    SnapPosition(a, b);
    if (!IsInGrid(a, b, doc->combinedGrid)) {
        AfxGetFrontEnd().Beep();  // outside the combined grid: the band stays erased
        return;
    }
    // The anchor stays fixed for the whole drag. UpdateSubGrid rebuilds the band from it on each
    // move, as the stored corners are sorted and no longer tell where the drag began.
    anchorLat = a;
    anchorLon = b;
    doc->subGrid.minLat = doc->subGrid.maxLat = a;
    doc->subGrid.minLon = doc->subGrid.maxLon = b;
    // A sub-grid without a spacing of its own takes over both intervals of the combined grid.
    if (doc->subGrid.latInterval == 0) {
        doc->subGrid.latInterval = doc->combinedGrid.latInterval;
        doc->subGrid.lonInterval = doc->combinedGrid.lonInterval;
    }
    DrawGridOutline(&dc, doc->subGrid, false, subGridColour, R2_NOTXORPEN, subGridWidth, false);
    bandShown = true;
    // Keeps mouse messages coming to this view when the drag leaves the window, so the release
    // reaches OnLButtonUp.
    SetCapture();
}

// Sets the sub-grid's rectangle from the anchor and the given opposite corner, in either order,
// and keeps it within the combined grid. It draws nothing; OnMouseMove erases the band before the
// call and draws it after.
void CDrummelView::UpdateSubGrid(double c1, double c2)
{
    CDrummelDoc* doc = GetDocument();
    if (!doc)
        return;
    const gridfile::GridFileHeader& comb = doc->combinedGrid;
    SnapPosition(c1, c2);
    double a1 = anchorLat, a2 = anchorLon;
    // Only grids reaching 360 or beyond need this. Corners more than 180 degrees apart are taken
    // as lying across the zero meridian: anchor 350 and cursor 5 become 350 to 365, and so do
    // anchor 5 and cursor 350.
    if (gridMode != CDrummelDoc::kProjectionMode && comb.maxLon >= 360) {
        if (a2 - c2 > 180) {
            c2 += 360;
        } else if (c2 - a2 > 180) {
            std::swap(a2, c2);
            c2 += 360;
        } else if (a2 < c2 && a2 <= comb.minLon) {
            // Both corners lie past the zero meridian. In a grid from 350 to 370, 5 and 8 are
            // moved to 365 and 368 to match its limits.
            a2 += 360;
            c2 += 360;
        } else if (a2 >= c2) {
            // The same drag made westwards. The test reads the anchor before the swap, so the
            // order of these two lines matters.
            const bool wrap = a2 <= comb.minLon;
            std::swap(a2, c2);
            if (wrap) {
                a2 += 360;
                c2 += 360;
            }
        }
    }
    if (a1 > c1)
        std::swap(a1, c1);
    if (a2 > c2)
        std::swap(a2, c2);
    // The corners are in ascending order by now, and clamping both to the same limits keeps them
    // so.
    a1 = std::clamp(a1, comb.minLat, comb.maxLat);
    c1 = std::clamp(c1, comb.minLat, comb.maxLat);
    // A grid round the whole globe has no east or west edge. Clamping a band of 350 to 365 at 360
    // would cut off the part beyond the zero meridian.
    const bool whole = gridMode != CDrummelDoc::kProjectionMode && drummel::IsWholeLongitudeRange(comb);
    if (!whole) {
        a2 = std::clamp(a2, comb.minLon, comb.maxLon);
        c2 = std::clamp(c2, comb.minLon, comb.maxLon);
    }
    doc->subGrid.minLat = a1;
    doc->subGrid.minLon = a2;
    doc->subGrid.maxLat = c1;
    doc->subGrid.maxLon = c2;
    cursorLat = c1;
    cursorLon = c2;
}

// Shows position, value and grid name in panes 1 to 4 and, while the left button is held in
// sub-grid mode, stretches the band.
void CDrummelView::OnMouseMove(UINT flags, CPoint point)
{
    if (inMouseMove)
        return;
    // Turns away a move that arrives while this one is being handled. Every way out below must
    // clear the flag, or later moves would be ignored.
    inMouseMove = true;
    ::SetCursor(ModeCursor());
    CDrummelDoc* doc = GetDocument();
    double a = 0, b = 0;
    if (!PositionAt(point, a, b)) {
        for (int pane = 1; pane <= 4; ++pane)
            SetPaneText(pane, "");
        inMouseMove = false;
        return;
    }
    // The position last under the mouse is where View > Value starts.
    cursorLat = a;
    cursorLon = b;
    std::string first, second;
    if (gridMode == CDrummelDoc::kProjectionMode) {
        drummel::FormatNumber(a, first, 20, 3, drummel::kTextLeft);
        drummel::FormatNumber(b, second, 20, 3, drummel::kTextLeft);
    } else {
        drummel::FormatAngleDegrees(a, first, 20, 0, drummel::kLatitudeText);
        drummel::FormatAngleDegrees(b, second, 20, 0, drummel::kLongitudeText);
    }
    drummel::RemoveBlanks(first);
    drummel::RemoveBlanks(second);
    SetPaneText(1, first);
    SetPaneText(2, second);
    if (!doc || doc->GridCount() == 0) {
        SetPaneText(3, "");
        SetPaneText(4, "");
        inMouseMove = false;
        return;
    }
    std::string valueText, name;
    const FinestValue found = FindFinestValue(a, b);
    if (found.errorSlot >= 0) {
        valueText = drummel::LoadResourceText(1033);
        name = doc->Slot(found.errorSlot).header().description;
    } else if (found.best < 0) {
        // No grid holds the position. The sub-grid is asked before the combined grid, so inside
        // both the sub-grid's name is shown.
        if (doc->SubGridExists() && IsInGrid(a, b, doc->subGrid)) {
            valueText = drummel::LoadResourceText(1062);
            name = doc->subGrid.description;
        } else if (IsInGrid(a, b, doc->combinedGrid)) {
            valueText = drummel::LoadResourceText(1062);
            name = doc->combinedGrid.description;
        } else {
            name = drummel::LoadResourceText(1034);
        }
    } else {
        name = doc->Slot(found.best).header().description;
        if (found.missing) {
            valueText = drummel::LoadResourceText(1062);
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "%.7f", found.value);
            valueText = text;
        }
    }
    if (name.empty())
        name = drummel::LoadResourceText(1031);
    SetPaneText(3, valueText);
    SetPaneText(4, name);
    if (bandShown && !zoomMode && !panMode && (flags & MK_LBUTTON)) {
        CClientDC dc(this);
        // The order is fixed: this drawing erases the old band and works only while the header
        // still holds its corners, then the corners change, then the new band is drawn.
        DrawGridOutline(&dc, doc->subGrid, false, subGridColour, R2_NOTXORPEN, subGridWidth, false);
        UpdateSubGrid(a, b);
        DrawGridOutline(&dc, doc->subGrid, false, subGridColour, R2_NOTXORPEN, subGridWidth, false);
    }
    inMouseMove = false;
}

// In sub-grid mode the release completes the sub-grid's header. In zoom and pan mode it centres
// the view on the point, and zoom mode also goes one step closer.
void CDrummelView::OnLButtonUp(UINT, CPoint point)
{
    CDrummelDoc* doc = GetDocument();
    if (!zoomMode && !panMode) {
        ReleaseCapture();
        if (doc && doc->SubGridExists()) {
            gridfile::GridFileHeader& sub = doc->subGrid;
            const gridfile::GridFileHeader& comb = doc->combinedGrid;
            // These fields are renewed from the combined grid after each drag, while intervals are
            // only filled in where the sub-grid has none.
            sub.interpolationMethod = comb.interpolationMethod;
            sub.interpolationPoints = comb.interpolationPoints;
            if (sub.latInterval == 0)
                sub.latInterval = comb.latInterval;
            if (sub.lonInterval == 0)
                sub.lonInterval = comb.lonInterval;
            sub.missingValue = comb.missingValue;
            sub.northPoleValue = comb.northPoleValue;
            sub.southPoleValue = comb.southPoleValue;
            const std::uint8_t carried = gridfile::kHasMissingValue | gridfile::kHasNorthPoleValue | gridfile::kHasSouthPoleValue;
            // Only the three bits that say which special values are present come from the combined
            // grid; the sub-grid's other bits are kept.
            sub.flags = static_cast<std::uint8_t>((sub.flags & ~carried) | (comb.flags & carried));
            sub.description = doc->GridCount() == 1 ? "Subgrid of " + doc->Slot(0).header().description : "Compound Subgrid";
        }
        return;
    }
    if (gridMode == CDrummelDoc::kProjectionMode) {
        if (planeScaleX == 0)
            return;
        double n = 0, e = 0;
        WindowToPlane(point, n, e);
        // Half spans, so the extent keeps its size around the new centre. With a span of 400 and a
        // click at easting 500, panning shows 300 to 700; zooming then trims a quarter from each
        // side, to 400 to 600.
        const double hN = (planeExtent.maxNorth - planeExtent.minNorth) / 2, hE = (planeExtent.maxEast - planeExtent.minEast) / 2;
        planeExtent = {e - hE, n - hN, e + hE, n + hN};
        if (zoomMode) {
            planeExtent.minEast += hE / 2;
            planeExtent.maxEast -= hE / 2;
            planeExtent.minNorth += hN / 2;
            planeExtent.maxNorth -= hN / 2;
        }
        FitPlaneExtent(nullptr);
    } else {
        double lat = 0, lon = 0;
        if (!projection.Unproject(point, lat, lon)) {
            AfxGetFrontEnd().Beep();  // off the globe
            return;
        }
        // The centre moves before the zoom limit is tested, so a click at zoom 2048 still pans.
        projection.SetCentreLatitude(lat);
        projection.SetCentreLongitude(lon);
        if (zoomMode && projection.zoom() >= 2048) {
            AfxGetFrontEnd().Beep();  // no further in; the new centre shows at the next drawing
        } else if (zoomMode) {
            projection.SetZoom(projection.zoom() * 2);
            ShowZoomPane();
        }
    }
    recalcNeeded = true;
    Invalidate();
}

void CDrummelView::OnUpdateGridProperties(CCmdUI* ui) { ui->Enable(GetDocument() && GetDocument()->GridCount() > 0); }

namespace {

// Opens the properties dialog that fits the document's mode. The selection holds one byte per grid
// slot, 1 meaning selected. In dfhbfMode combinedOffered is not used.
void RunPropertiesDialog(CDrummelView& view, CDrummelDoc& doc, bool subOffered, bool combinedOffered,
                         const std::vector<std::uint8_t>& selection)
{
    if (doc.dfhbfMode) {
        CDfhbfGridPropertiesDlg dlg(view, subOffered, selection);
        dlg.DoModal();
    } else {
        CGridPropertiesDlg dlg(view, subOffered, combinedOffered, selection);
        dlg.DoModal();
    }
}

} // namespace

void CDrummelView::OnGridProperties()
{
    CDrummelDoc* doc = GetDocument();
    if (!doc || doc->GridCount() == 0)
        return;
    // The menu command selects every slot, whereas a right click selects only the grids under the
    // cursor.
    const std::vector<std::uint8_t> selection(CDrummelDoc::kMaxGrids, 1);
    RunPropertiesDialog(*this, *doc, doc->SubGridExists(), true, selection);
}

// Offers the properties of every grid containing the point, with the sub-grid and combined grid
// where they contain it too. Beeps and returns false when nothing does.
bool CDrummelView::OpenPropertiesAt(CPoint point)
{
    CDrummelDoc* doc = GetDocument();
    double first = 0, second = 0;
    std::vector<std::uint8_t> selection(CDrummelDoc::kMaxGrids, 0);
    bool any = false, subOffered = false, combinedOffered = false;
    if (doc && PositionAt(point, first, second)) {
        for (int i = 0; i < doc->GridCount(); ++i)
            if (IsInGrid(first, second, doc->Slot(i).header()))
                selection[static_cast<std::size_t>(i)] = 1, any = true;
        subOffered = doc->SubGridExists() && IsInGrid(first, second, doc->subGrid);
        combinedOffered = doc->GridCount() > 0 && IsInGrid(first, second, doc->combinedGrid);
    }
    if (!any && !subOffered && !combinedOffered) {
        AfxGetFrontEnd().Beep();
        return false;
    }
    // doc cannot be null here, because the three flags are only set after it has been tested.
    RunPropertiesDialog(*this, *doc, subOffered, combinedOffered, selection);
    return true;
}

void CDrummelView::OnRButtonUp(UINT, CPoint point)
{
    // Outside the zoom mode the right click shows the properties of the grids under the cursor.
    if (!zoomMode) {
        OpenPropertiesAt(point);
        return;
    }
    if (gridMode == CDrummelDoc::kProjectionMode) {
        // A quarter on each side makes the span half as wide again: 100 to 300 becomes 50 to 350.
        // The plane is not recentred on the click, while the globe below is.
        const double qE = (planeExtent.maxEast - planeExtent.minEast) / 4, qN = (planeExtent.maxNorth - planeExtent.minNorth) / 4;
        planeExtent.minEast -= qE;
        planeExtent.maxEast += qE;
        planeExtent.minNorth -= qN;
        planeExtent.maxNorth += qN;
        FitPlaneExtent(nullptr);
    } else {
        double lat = 0, lon = 0;
        // Both conditions are tested before anything changes, so a refused click leaves centre and
        // zoom as they were.
        if (!projection.Unproject(point, lat, lon) || projection.zoom() < 2) {
            AfxGetFrontEnd().Beep();  // off the globe, or no further out
            return;
        }
        projection.SetCentreLatitude(lat);
        projection.SetCentreLongitude(lon);
        projection.SetZoom(projection.zoom() / 2);
        ShowZoomPane();
    }
    recalcNeeded = true;
    Invalidate();
}
