#pragma once
// The globe dialog (template 1396): the second step of the export of a geoid grid file (".GGF") or
// of a combined datum grid file (".CDG"). It finds the grid files of the project's coordinate
// system and opens the grid, shows the grid's outline on the globe view control, lets the user drag
// out the area to export (or keep the whole grid), shows the area's corners and the file's size,
// and proposes an output file name and a description.
//
// The exporter constructs it with its variant (nonzero: geoid grid; zero: datum grids), calls
// PrepareGrid and, when that succeeds, DoModal; on OK it reads the corners, the grid file names,
// the height grid flag, the description, the output file name and the subgridder, which holds the
// first grid open.
//
// Angles (corners, positions, grid extents, globe centre) are radians. Grid files keep their
// extents in degrees: the dialog converts what it reads from and gives to the subgridder, and the
// exporter gives the subgridder the corners in degrees (kDegreesPerRadian).
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tSubgridder.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "platform/mfc/OleControlWnd.h"
#include "survey/panels/CFlatToolBar.h"

#include <vector>

// The globe view control through its members by DISPID.
class IGlobeView2 {
public:
    void Attach(IDispatch* disp) { disp_ = disp; }
    IDispatch* Dispatch() const { return disp_; }
    void SetBackColor(COLORREF colour);
    void SetBackStyle(long style);
    void SetDrawWidth(long width);
    void SetForeColor(COLORREF colour);
    void SetMousePointer(long pointer);
    void SetMouseIcon(IDispatch* picture);
    void SetCentreLatitude(double latitude);
    void SetCentreLongitude(double longitude);
    void SetZoom(double zoom);
    void Rectangle(double lat1, double lon1, double lat2, double lon2);
    void Redraw();
    void SetOption(DISPID id, long value);

private:
    void Put(DISPID id, const _variant_t& value);
    void Call(DISPID id, const DispatchArgs& args);
    IDispatch* disp_ = nullptr;  // not owned: the control's window holds it
};

class tGlobeDlg : public tDialog, public CControlEventSink {
    DECLARE_DYNAMIC(tGlobeDlg)
public:
    enum { IDD = 1396 };
    enum : UINT {
        kGlobe = 1795,
        kSelectTool = 164,
        kPanTool = 119,
        kZoomInTool = 117,
        kZoomOutTool = 118,
        kResetView = 120,
        kToolBarBitmap = 1402,
    };
    enum Tool { kSelect = 0, kPan = 1, kZoomIn = 2, kZoomOut = 3 };
    static constexpr double kDegreesPerRadian = 57.29577951308232;

    tGlobeDlg(int variant, CWnd* parent = nullptr);
    ~tGlobeDlg() override;

    // Finds and opens the grid of the project's coordinate system; false (after its message) when
    // there is none, it cannot be opened or the datum grids do not match.
    bool PrepareGrid();
    // The same over given coordinate system parameters.
    bool PrepareGrid(const tTolvarGeoParameters& parameters);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    const std::vector<Entry>& GetEventSinkMap() const override;

    // Handlers.
    void OnOption1();
    void OnOption2();
    void OnOption3();
    void OnDescriptionKillFocus();
    void OnSelectTool();
    void OnPanTool();
    void OnZoomInTool();
    void OnZoomOutTool();
    void OnResetView();
    void OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    LRESULT OnMenuSelect(WPARAM wParam, LPARAM lParam);
    void OnGlobeDraw();
    void OnGlobeClick();
    void OnGlobeMouseDown(short button, short shift, double latitude, double longitude);
    void OnGlobeMouseMove(short button, short shift, double latitude, double longitude);
    void OnGlobeMouseUp(short button, short shift, double latitude, double longitude);

    void ResetView();
    void MakeOutputFileName();
    void SizeArea(double lat1, double lon1, double lat2, double lon2);
    void ShowArea();
    void ShowCursorPosition(double& latitude, double& longitude);
    // The display text of an angle cut at the decimal separator, its hemisphere letter kept.
    static tString ShortAngleText(const tString& text);
    bool GridWraps();

    // Members, in the order of the dialog's data.
    tSubgridder m_subgridder;
    tTolvarGeoParameters m_coordSys;
    tString m_firstGridFile;
    tString m_longitudeGridFile;
    tString m_heightGridFile;
    int m_heightGrid = 0;
    tNEE m_corner1, m_corner2;  // north: latitude, east: longitude
    tString m_outputFileName;
    int m_option1 = 1, m_option2 = 1, m_option3 = 1;
    tString m_description;
    IGlobeView2 m_globe;
    tString m_gridName;
    long m_fileSize = 0;
    tString m_cursorLatitude, m_cursorLongitude;
    tString m_corner1Latitude;
    double m_lastLatitude = kNullDouble, m_lastLongitude = kNullDouble;
    tString m_corner1Longitude, m_corner2Latitude, m_corner2Longitude;
    CFlatToolBar m_toolBar;
    int m_tool = kSelect;
    int m_dragging = 0;
    double m_zoom = 1.0;
    tNEE m_gridMinimum, m_gridMaximum;
    tNEE m_pressed;
    int m_areaSelected = 0;
    int m_variant = 0;
    tString m_label1, m_label2, m_label3;

    COleControlWnd m_globeWnd;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ChooseTool(UINT command);
    void SendOption(DISPID id, int value);
    std::vector<Entry> m_sinks;
};
