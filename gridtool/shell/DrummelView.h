#pragma once
// The grid tool's map view: the open grids drawn as outlines over a world map on an orthographic globe
// (datum and geoid grid modes) or in a plane scaled to the window (projection grid mode). The
// background (window colour, world map, landmarks, globe outline, graticule and a colouring of grid
// values) is drawn into a memory bitmap only when the picture's geometry changed; each paint copies
// it and draws the outlines on top.
#include "base/graphics/globe/MapProjection.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/DocView.h"
#include "platform/win/Cursor.h"

#include <memory>
#include <string>
#include <vector>

class CDrummelDoc;
namespace drummel {
class CWorldMap;
class CLandmarkList;
}
namespace gridfile {
struct GridFileHeader;
}

class CDrummelView : public CView {
    DECLARE_DYNCREATE(CDrummelView)
public:
    CDrummelView();
    ~CDrummelView() override;

    CDrummelDoc* GetDocument() const;

    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    // The world map could not be loaded (the program cannot go on).
    bool MapMissing() const { return !worldMap; }

    void RebuildBackground(CDC* dc);
    void FitGlobe(const CRect& rect);
    void ComputeVisibleExtent(CDC* dc);
    void FitPlaneExtent(CDC* dc);
    POINT PlaneToWindow(double northing, double easting) const;
    void WindowToPlane(POINT point, double& northing, double& easting) const;
    void DrawGraticule(CDC* dc);
    // The world map projected for this view's globe and visible extent, then drawn.
    void DrawWorldMap(CDC& dc);
    // The visible landmarks: red dots with their names below.
    void DrawLandmarks(CDC* dc);
    void DrawPlaneGraticule(CDC* dc);
    void DrawGridOutline(CDC* dc, const gridfile::GridFileHeader& header, bool selected, COLORREF colour, int rop, int width,
                         bool intervals);
    bool IsInGrid(double first, double second, const gridfile::GridFileHeader& header) const;
    bool EscPressed();

    // Colours the values of the chosen grids (slot numbers) at a resolution factor into the
    // background; answers false when the grids can tell no value range (message 1065 shown).
    bool ColourGrids(const std::vector<int>& chosen, double factor);

    void SetGridMode(int mode);
    void Centre();
    void RequestRecalc() { recalcNeeded = true; }

    // Commands
    void OnCentre() { Centre(); }
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomExtent();
    void OnColor();
    void OnImportGrids();
    void OnPrintMap();
    // Help > Index (F1): the help pages' contents.
    void OnHelpIndex();
    // Print preview: the page in a window; its Print... prints as Print Map does.
    void OnFilePrintPreview();
    // The printed page on a printing device context (its size is the page's).
    void DrawPrintedPage(CDC& dc);
    // Edit > Properties: every open grid, the sub grid when it has an extent, the combined grid.
    void OnGridProperties();
    void OnUpdateGridProperties(CCmdUI* ui);
    // Opens the grid properties dialog for what the map shows at a window point; false (a beep,
    // nothing opened) when no grid is there.
    bool OpenPropertiesAt(CPoint point);
    // Prints the map on one page of an installed printer (the default one for an empty name), in
    // the orientation of "Printer"/"Orientation"; output, when given, takes the place of the
    // printer's port. False when there is no such printer or the page cannot be printed.
    bool PrintMap(const std::string& printerName, const std::string& output = std::string());
    void OnUpdateImportGrids(CCmdUI* ui);
    void OnUpdateZoomIn(CCmdUI* ui);
    void OnUpdateZoomOut(CCmdUI* ui);
    void OnUpdateCentre(CCmdUI* ui);
    void OnUpdateColor(CCmdUI* ui);
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnSubGridMode();
    void OnZoomMode();
    // The cursor of the mouse mode: the arrow to select a sub grid, the zoom and the pan cursors.
    HCURSOR ModeCursor() const;
    void OnPanMode();
    void OnCancelMode();
    // Erases the sub grid band and empties the sub grid (the frame's Shift+Esc).
    void ClearSubGrid();
    void OnUpdateSubGridMode(CCmdUI* ui) { ui->Enable(zoomMode || panMode); }
    void OnUpdateZoomMode(CCmdUI* ui) { ui->Enable(!zoomMode); }
    void OnUpdatePanMode(CCmdUI* ui) { ui->Enable(!panMode); }

    // The map position under a window point: degrees with the longitude in 0..360 (geographic
    // modes) or northing and easting; false off the globe or without a plane mapping.
    bool PositionAt(CPoint point, double& first, double& second) const;
    // The finest open grid at a position and its value: best is its slot (-1: none covers it),
    // missing when its value there is missing; errorSlot the grid that failed (the search ends).
    struct FinestValue {
        int best = -1;
        double value = 0;
        bool missing = false;
        int errorSlot = -1;
    };
    FinestValue FindFinestValue(double first, double second) const;
    // Snaps a position to the sub grid's intervals, else to the combined grid's.
    void SnapPosition(double& first, double& second) const;
    // The sub grid from the anchor to a cursor position, ordered and kept inside the combined grid.
    void UpdateSubGrid(double cursorFirst, double cursorSecond);

    bool zoomMode = false, panMode = false;
    // The system arrow and the program's zoom (201) and pan (203) cursors, loaded at construction.
    HCURSOR arrowCursor = nullptr, zoomCursor = nullptr, panCursor = nullptr;
    bool inMouseMove = false;
    double anchorLat = 0, anchorLon = 0, cursorLat = 0, cursorLon = 0;

    drummel::CMapProjection projection;
    std::unique_ptr<drummel::CWorldMap> worldMap;
    std::unique_ptr<drummel::CLandmarkList> landmarks;
    std::unique_ptr<CDC> memoryDC;
    std::unique_ptr<CBitmap> memoryBitmap;
    bool recalcNeeded = true;
    bool coloured = false;
    double planeScaleX = 0, planeScaleY = 0, planeOffsetX = 0, planeOffsetY = 0;
    struct {
        double minEast = 0, minNorth = 0, maxEast = 0, maxNorth = 0;
    } planeExtent;
    struct {
        double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    } visibleExtent;
    int gridMode = 1;
    bool showGraticule = true;
    bool showGridIntervals = false;
    bool bandShown = false;
    bool sizing = false;
    bool initialised = false;
    COLORREF combinedGridColour = RGB(0, 0, 255), subGridColour = RGB(255, 0, 0), gridColour = RGB(0, 255, 0),
             selectedGridColour = RGB(0, 0, 0);
    int combinedGridWidth = 3, subGridWidth = 3, gridWidth = 3, selectedGridWidth = 3;

    // The client rectangle as the last size change gave it.
    void ClientRect(CRect& rect) const;

protected:
    // The page on a printing device context made from the driver, device and output.
    bool PrintPage(const char* driver, const std::string& device, const std::string& output);
    void SetPaneText(int pane, const std::string& text);
    void ShowZoomPane();
    void ShowModePane();
    int width_ = 0, height_ = 0;
    DECLARE_MESSAGE_MAP()
};
