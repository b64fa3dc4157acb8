/*
 * Lets the user pick a rectangular part of a geoid or datum shift grid on a globe control and
 * leaves the corners, description and output name in members for the caller. PrepareGrid has to
 * succeed before the dialog is shown, because the size, wrap and extent code relies on the grid it
 * leaves open. Mouse events only record positions and ask for a redraw; the draw handler paints
 * the rectangles and refreshes the corner texts and file size. m_variant selects the geoid form
 * when it is nonzero and the datum form when it is zero. Angles are held in radians here, while
 * the subgridder works in degrees.
 */
#include "survey/shell/tGlobeDlg.h"

#include "base/globeview/CGlobeViewCtrl.h"
#include "engine/base/tCogoError.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/units/tConvert.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WinCtrl.h"
#include "survey/shell/tSurveySubSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace globedlg_detail {

enum : unsigned {
    kTextGeoidLabel = 39,
    kTextNoGrid = 46,
    kTextCannotOpen = 47,
    kTextGridsDiffer = 48,
    kTextGeoidTitle = 49,
    kTextGeoidNameLabel = 1749,
    kTextGeoidFilesLabel = 1756,
    kTextAreaMissesGrid = 1757,
    kTextDatumTitle = 1758,
    kTextDescription = 50456,
};
enum : UINT { kHelpGeoid = 33454 };
enum : UINT { kIconPan = 3000, kIconZoomIn = 3002, kIconZoomOut = 3003 };
// The step is the square root of 2, so two clicks double the zoom and eight lead from 1 to the
// maximum of 16.
constexpr double kZoomStep = 1.4142135623731;
constexpr double kMaxZoom = 16.0, kMinZoom = 1.0;
// Radians, about 38 and -101 degrees: the view centre for a grid that wraps round the globe.
constexpr double kWorldLatitude = 0.66322, kWorldLongitude = -1.76278;

tString Text(unsigned number) { return tString(LoadStr(number)); }

void Message(const tString& text) { AfxMessageBox(text.GetString(), MB_OK | MB_ICONEXCLAMATION); }

// An exact comparison is enough because the off-globe value is a marker and not a computed angle.
bool IsOff(double angle) { return angle == globeview::kOffGlobe; }

// The smallest and largest latitude and longitude of two corners.
struct Area {
    double minLat, minLon, maxLat, maxLon;
};
// Corners may come in either drag direction: (50, 10) and (40, 20) give minimum (40, 10) and
// maximum (50, 20).
Area Ordered(const tNEE& a, const tNEE& b)
{
    return Area{std::min(a.North(), b.North()), std::min(a.East(), b.East()), std::max(a.North(), b.North()),
                std::max(a.East(), b.East())};
}

// A null extent equals nothing, not even another null, so a grid without a known extent fails the
// comparison. The tolerance is in degrees, since PrepareGrid compares before it converts.
bool SameExtent(double a, double b)
{
    return !IsNullDouble(a) && !IsNullDouble(b) && std::fabs(a - b) <= 1e-10;
}

// Null passes through undivided; scaled, it would no longer be recognised by IsNullDouble.
double ToRadians(double degrees) { return IsNullDouble(degrees) ? kNullDouble : degrees / tGlobeDlg::kDegreesPerRadian; }

} // namespace globedlg_detail

namespace gdd = globedlg_detail;

// ---- IGlobeView2

void IGlobeView2::Put(DISPID id, const _variant_t& value)
{
    // Without a control the call does nothing, so the dialog's handlers need no check of their own
    // when the globe could not be created.
    if (disp_)
        DispatchInvoke(disp_, id, DISPATCH_PROPERTYPUT, {value}, nullptr);
}

void IGlobeView2::Call(DISPID id, const DispatchArgs& args)
{
    if (disp_)
        DispatchInvoke(disp_, id, DISPATCH_METHOD, args, nullptr);
}

void IGlobeView2::SetBackColor(COLORREF colour) { Put(DISPID_BACKCOLOR, static_cast<long>(colour)); }
void IGlobeView2::SetBackStyle(long style) { Put(DISPID_BACKSTYLE, style); }
void IGlobeView2::SetDrawWidth(long width) { Put(DISPID_DRAWWIDTH, width); }
void IGlobeView2::SetForeColor(COLORREF colour) { Put(DISPID_FORECOLOR, static_cast<long>(colour)); }
void IGlobeView2::SetMousePointer(long pointer) { Put(DISPID_MOUSEPOINTER, pointer); }
void IGlobeView2::SetMouseIcon(IDispatch* picture) { Put(DISPID_MOUSEICON, _variant_t(picture)); }
void IGlobeView2::SetCentreLatitude(double latitude) { Put(globeview::kCentreLatitude, latitude); }
void IGlobeView2::SetCentreLongitude(double longitude) { Put(globeview::kCentreLongitude, longitude); }
void IGlobeView2::SetZoom(double zoom) { Put(globeview::kZoom, zoom); }
void IGlobeView2::Rectangle(double lat1, double lon1, double lat2, double lon2)
{
    Call(globeview::kRectangle, {lat1, lon1, lat2, lon2});
}
void IGlobeView2::Redraw() { Call(globeview::kRedraw, {}); }
void IGlobeView2::SetOption(DISPID id, long value) { Put(id, value); }

// ---- tGlobeDlg

IMPLEMENT_DYNAMIC(tGlobeDlg, tDialog)

BEGIN_MESSAGE_MAP(tGlobeDlg, tDialog)
    ON_BN_CLICKED(7527, OnOption1)
    ON_BN_CLICKED(7528, OnOption2)
    ON_BN_CLICKED(7526, OnOption3)
    ON_EN_KILLFOCUS(7529, OnDescriptionKillFocus)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
    ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
    ON_NOTIFY_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
    ON_NOTIFY_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
    ON_COMMAND(tGlobeDlg::kSelectTool, OnSelectTool)
    ON_COMMAND(tGlobeDlg::kPanTool, OnPanTool)
    ON_COMMAND(tGlobeDlg::kZoomInTool, OnZoomInTool)
    ON_COMMAND(tGlobeDlg::kZoomOutTool, OnZoomOutTool)
    ON_COMMAND(tGlobeDlg::kResetView, OnResetView)
END_MESSAGE_MAP()

tGlobeDlg::tGlobeDlg(int variant, CWnd* parent) : tDialog(IDD, parent), m_variant(variant)
{
    // Adapts a handler with two short and two double parameters to the sink's argument list. An
    // event that does not carry exactly four arguments is dropped before any index is used.
    const auto mouse = [this](void (tGlobeDlg::*handler)(short, short, double, double)) {
        return [this, handler](const DispatchArgs& a) {
            if (a.size() == 4)
                (this->*handler)(static_cast<short>(a[0]), static_cast<short>(a[1]), static_cast<double>(a[2]),
                                 static_cast<double>(a[3]));
        };
    };
    // The entries capture this, so they are valid only for this dialog object at this address.
    m_sinks = {
        {kGlobe, globeview::kDraw, [this](const DispatchArgs&) { OnGlobeDraw(); }},
        {kGlobe, DISPID_CLICK, [this](const DispatchArgs&) { OnGlobeClick(); }},
        {kGlobe, globeview::kMouseDown, mouse(&tGlobeDlg::OnGlobeMouseDown)},
        {kGlobe, globeview::kMouseMove, mouse(&tGlobeDlg::OnGlobeMouseMove)},
        {kGlobe, globeview::kMouseUp, mouse(&tGlobeDlg::OnGlobeMouseUp)},
    };
}

tGlobeDlg::~tGlobeDlg()
{
    // Empties the globe wrapper, then closes the grid that a successful PrepareGrid left open for
    // the life of the dialog.
    m_globe.Attach(nullptr);
    m_subgridder.CloseGrid();
}

const std::vector<CControlEventSink::Entry>& tGlobeDlg::GetEventSinkMap() const { return m_sinks; }

// Uses the parameters of the current projection. Without a client or a projection, default
// parameters go through the same checks in the overload.
bool tGlobeDlg::PrepareGrid()
{
    KodrinClient* client = tSurveySubSystem::Client();
    const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr;
    return PrepareGrid(projection ? projection->GeoParameters() : tTolvarGeoParameters());
}

// Reads the grid names, checks that the files open and leaves the first one open. Each failure
// shows its own message and returns false, and members set up to that point keep their new values.
bool tGlobeDlg::PrepareGrid(const tTolvarGeoParameters& parameters)
{
    m_coordSys = parameters;
    // If the geoid or datum method is not a grid, the names are not touched here, and an empty
    // m_gridName is what ends the preparation below.
    if (m_variant) {
        if (m_coordSys.GeoidMethodID() == tTolvarGeoParameters::gmGrid) {
            m_firstGridFile = m_coordSys.GeoidGridFileName();
            m_gridName = m_coordSys.GeoidName();
        }
    } else if (m_coordSys.DatumMethodID() == tTolvarGeoParameters::dmGrid) {
        m_firstGridFile = m_coordSys.DatumLatGridFileName();
        m_longitudeGridFile = m_coordSys.DatumLongGridFileName();
        m_gridName = m_coordSys.DatumName();
        // The height grid is optional. m_heightGrid later decides whether OnInitDialog hides its
        // controls.
        if (m_coordSys.IsHeightShiftDefined()) {
            m_heightGridFile = m_coordSys.DatumHeightGridFileName();
            m_heightGrid = 1;
        } else {
            m_heightGridFile = tString();
            m_heightGrid = 0;
        }
    }
    // The description starts as the grid name, which satisfies the test in OnOK that it contains
    // that name.
    m_description = m_gridName;
    if (m_gridName.IsEmpty()) {
        gdd::Message(gdd::Text(gdd::kTextNoGrid));
        return false;
    }
    const tString folder = tOSDirectory::Mirosk();
    // The one subgridder serves both datum files in turn, so the longitude grid's extent is copied
    // here and its file closed before the latitude grid is opened.
    double lonExtent[4] = {kNullDouble, kNullDouble, kNullDouble, kNullDouble};
    if (!m_variant) {
        if (m_subgridder.OpenGrid(folder, m_longitudeGridFile) != 1) {
            gdd::Message(gdd::Text(gdd::kTextCannotOpen).Replace("%1", m_longitudeGridFile));
            return false;
        }
        lonExtent[0] = m_subgridder.GetMinimumLatitude();
        lonExtent[1] = m_subgridder.GetMinimumLongitude();
        lonExtent[2] = m_subgridder.GetMaximumLatitude();
        lonExtent[3] = m_subgridder.GetMaximumLongitude();
        m_subgridder.CloseGrid();
    }
    // This grid stays open on success: GridWraps and SizeArea query it while the dialog runs.
    if (m_subgridder.OpenGrid(folder, m_firstGridFile) != 1) {
        gdd::Message(gdd::Text(gdd::kTextCannotOpen).Replace("%1", m_firstGridFile));
        return false;
    }
    const double extent[4] = {m_subgridder.GetMinimumLatitude(), m_subgridder.GetMinimumLongitude(),
                              m_subgridder.GetMaximumLatitude(), m_subgridder.GetMaximumLongitude()};
    // One area is chosen for both datum grids, so all four limits have to agree.
    if (!m_variant)
        for (int i = 0; i < 4; ++i)
            if (!gdd::SameExtent(extent[i], lonExtent[i])) {
                gdd::Message(gdd::Text(gdd::kTextGridsDiffer));
                return false;
            }
    // From here on the limits are in radians, like the positions they are compared with. The third
    // coordinate is unused and null.
    m_gridMinimum = tNEE(gdd::ToRadians(extent[0]), gdd::ToRadians(extent[1]), kNullDouble);
    m_gridMaximum = tNEE(gdd::ToRadians(extent[2]), gdd::ToRadians(extent[3]), kNullDouble);
    return true;
}

INT_PTR tGlobeDlg::DoModal() { return tDialog::DoModal(); }

BOOL tGlobeDlg::OnInitDialog()
{
    globeview::RegisterGlobeView();
    // If creation fails, m_globe stays unattached and the dialog still opens, only without a
    // working globe.
    if (m_globeWnd.CreateControl(globeview::CLSID_GlobeView, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                 CRect(4, 5, 320, 320), this, kGlobe)) {
        m_globe.Attach(m_globeWnd.GetControlDispatch());
        m_globe.SetBackColor(GetSysColor(COLOR_BTNFACE));
    }
    tDialog::OnInitDialog();

    // The labels set here reach their controls through the UpdateData(FALSE) in SizeArea further
    // down.
    if (m_variant) {
        SetIDForHelp(gdd::kHelpGeoid);
        SetWindowText(gdd::Text(gdd::kTextGeoidTitle).GetString());
        m_label1 = gdd::Text(gdd::kTextGeoidLabel);
        m_label2 = gdd::Text(gdd::kTextGeoidNameLabel);
        m_label3 = gdd::Text(gdd::kTextGeoidFilesLabel);
        // 1503 and 1504 show the longitude and height files, which the geoid form does not have;
        // 1500 and 1507 are hidden along with them.
        for (int id : {1500, 1503, 1504, 1507})
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(SW_HIDE);
    } else {
        SetWindowText(gdd::Text(gdd::kTextDatumTitle).GetString());
        if (!m_heightGrid)
            for (int id : {1504, 1507})
                if (CWnd* w = GetDlgItem(id))
                    w->ShowWindow(SW_HIDE);
    }
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(7529)))
        edit->SetLimitText(32);
    MakeOutputFileName();
    // Nothing is selected yet, so the size shown first is that of the whole grid, which is also
    // what OnOK takes without a selection.
    SizeArea(m_gridMinimum.North(), m_gridMinimum.East(), m_gridMaximum.North(), m_gridMaximum.East());

    const UINT buttons[] = {kSelectTool, ID_SEPARATOR, kPanTool, kZoomInTool, kZoomOutTool, ID_SEPARATOR, kResetView};
    // The chain stops at the first step that fails. The dialog then goes on without the tool bar
    // layout, and the select tool set below still works.
    bool barMade = m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_LEFT, CRect(0, 0, 1, 0),
                                      AFX_IDW_TOOLBAR) &&
                   m_toolBar.LoadBitmap(kToolBarBitmap) && m_toolBar.SetButtons(buttons, 7);
    if (!barMade) {
        std::fputs("Failed to create toolbar\n", stderr);
    } else {
        m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC |
                              CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM);
        // Check box buttons can stay pressed, which ChooseTool needs to show the current tool.
        for (int i = 0; i < m_toolBar.GetCount(); ++i)
            if (m_toolBar.GetItemID(i) != ID_SEPARATOR)
                m_toolBar.SetButtonStyle(i, TBBS_CHECKBOX);
        // Room for the bar at the left: every other child moves right by its width and the
        // dialog grows by as much.
        const CSize size = m_toolBar.CalcFixedLayout(FALSE, FALSE);
        CRect client;
        GetClientRect(&client);
        for (CWnd* child : GetChildren()) {
            if (child == &m_toolBar)
                continue;
            CRect r;
            child->GetWindowRect(&r);  // a child's rectangle is kept in its parent's client area
            child->MoveWindow(r.left + size.cx, r.top, r.Width(), r.Height(), FALSE);
        }
        CRect outer;
        GetWindowRect(&outer);
        MoveWindow(outer.left, outer.top, outer.Width() + size.cx, outer.Height(), FALSE);
        // The client rectangle was read before the dialog was widened, but only its height is used
        // and that has not changed.
        m_toolBar.MoveWindow(0, 0, size.cx, std::max<int>(client.Height(), size.cy), FALSE);
    }
    // The view comes first and the tool last, since choosing the tool also marks its button and so
    // needs the finished bar.
    ResetView();
    OnSelectTool();
    return TRUE;
}

void tGlobeDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Static(pDX, 1506, m_firstGridFile);
    DDX_Static(pDX, 1503, m_longitudeGridFile);
    DDX_Static(pDX, 1504, m_heightGridFile);
    DDX_Text(pDX, 7520, static_cast<CString&>(m_cursorLatitude));
    DDX_Text(pDX, 7521, static_cast<CString&>(m_cursorLongitude));
    DDX_Text(pDX, 7522, static_cast<CString&>(m_corner1Latitude));
    DDX_Text(pDX, 7523, static_cast<CString&>(m_corner1Longitude));
    DDX_Text(pDX, 7525, static_cast<CString&>(m_corner2Latitude));
    DDX_Text(pDX, 7524, static_cast<CString&>(m_corner2Longitude));
    DDX_Text(pDX, 1505, m_fileSize);
    DDX_Static(pDX, 1509, m_gridName);
    // Only the geoid form fills these labels. Exchanging them in the datum form would overwrite
    // the dialog's own texts with members that were not set.
    if (m_variant) {
        DDX_String(pDX, 1501, m_label1);
        DDX_String(pDX, 1502, m_label2);
        DDX_String(pDX, 1498, m_label3);
    }
    DDX_Check(pDX, 7527, m_option1);
    DDX_Check(pDX, 7528, m_option2);
    DDX_Check(pDX, 7526, m_option3);
    DDX_Text(pDX, 7529, static_cast<CString&>(m_description));
    if (pDX->m_bSaveAndValidate && m_description.GetLength() > 32) {
        // The grid file holds at most 32 bytes of description: cut on a character boundary.
        int n = 32;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character
        // occupies bytes 31 to 33, byte 32 is a continuation, n steps back to 31 and the whole
        // character is dropped.
        while (n > 0 && (static_cast<unsigned char>(m_description.GetString()[n]) & 0xC0) == 0x80)
            --n;
        m_description.Truncate(n);
    }
}

// Asks the grid that PrepareGrid left open, so it has a meaning only after that call succeeded.
bool tGlobeDlg::GridWraps() { return m_subgridder.IsGridWrapped() == 1; }

// A wrapped grid has no useful middle longitude, so it gets the fixed centre; another grid is
// centred on its extent. The tool and the selected area are not changed.
void tGlobeDlg::ResetView()
{
    if (GridWraps()) {
        m_globe.SetCentreLatitude(gdd::kWorldLatitude);
        m_globe.SetCentreLongitude(gdd::kWorldLongitude);
    } else {
        m_globe.SetCentreLatitude(NormalizeLatitude(MeanAngle(m_gridMinimum.North(), m_gridMaximum.North())));
        m_globe.SetCentreLongitude(NormalizeLongitude(MeanAngle(m_gridMinimum.East(), m_gridMaximum.East())));
    }
    m_zoom = 1.0;
    m_globe.SetZoom(m_zoom);
    m_globe.Redraw();
}

// Makes the tool buttons behave as one group: the button of the given command is checked and the
// others are cleared. The bar is repainted only if some style really changed.
void tGlobeDlg::ChooseTool(UINT command)
{
    // The bar has no window if its creation failed.
    if (!m_toolBar.GetSafeHwnd())
        return;
    bool changed = false;
    for (int i = 0; i < m_toolBar.GetCount(); ++i) {
        const UINT id = m_toolBar.GetItemID(i);
        if (id == ID_SEPARATOR)
            continue;
        const UINT old = m_toolBar.GetButtonStyle(i);
        // Only the check state is replaced; other style bits, such as disabled, are carried over.
        const UINT style = (old & ~TBBS_CHECKED) | TBBS_CHECKBOX | (id == command ? TBBS_CHECKED : 0);
        if (style != old) {
            m_toolBar.SetButtonStyle(i, style);
            changed = true;
        }
    }
    if (changed)
        m_toolBar.Invalidate();
}

void tGlobeDlg::OnSelectTool()
{
    m_tool = kSelect;
    m_globe.SetMousePointer(1);
    ChooseTool(kSelectTool);
}

namespace globedlg_detail {
void UseIcon(IGlobeView2& globe, UINT icon)
{
    IDispatch* picture = CreateIconPicture(icon);
    // The picture goes in before the pointer style is switched, as 99 is the customary ActiveX
    // value for a pointer taken from MouseIcon. Our own reference is released once the control has
    // been given the picture.
    globe.SetMouseIcon(picture);
    picture->Release();
    globe.SetMousePointer(99);
}
} // namespace globedlg_detail

void tGlobeDlg::OnPanTool()
{
    m_tool = kPan;
    gdd::UseIcon(m_globe, gdd::kIconPan);
    ChooseTool(kPanTool);
}

void tGlobeDlg::OnZoomInTool()
{
    m_tool = kZoomIn;
    gdd::UseIcon(m_globe, gdd::kIconZoomIn);
    ChooseTool(kZoomInTool);
}

void tGlobeDlg::OnZoomOutTool()
{
    m_tool = kZoomOut;
    gdd::UseIcon(m_globe, gdd::kIconZoomOut);
    ChooseTool(kZoomOutTool);
}

void tGlobeDlg::OnResetView()
{
    ResetView();
    // Indexed by m_tool, so the order must follow the values of the tool enumeration. The reset
    // button is a check box too and a click checks it; this call clears it and marks the current
    // tool again.
    static const UINT commands[] = {kSelectTool, kPanTool, kZoomInTool, kZoomOutTool};
    ChooseTool(commands[m_tool]);
}

void tGlobeDlg::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    UINT id = static_cast<UINT>(header->idFrom);
    // An id of 0 belongs to no command, so there is no string to load.
    if (id == 0)
        return;
    std::string text = LoadStr(id);
    if (text.size() > 255)
        text.resize(255);
    const size_t nl = text.find('\n');
    // Command strings hold the status bar prompt, a line feed and then the tip: "Move the
    // globe\nPan" gives "Pan". Without a line feed the tip is empty, and anything after a second
    // one is cut off.
    std::string tip = nl == std::string::npos ? std::string() : text.substr(nl + 1);
    if (const size_t next = tip.find('\n'); next != std::string::npos)
        tip.resize(next);
    if (header->code == TTN_NEEDTEXTW) {
        auto* t = reinterpret_cast<TOOLTIPTEXTW*>(header);
        size_t i = 0;
        // Stops one element short of the buffer's end to leave room for the terminator.
        for (; i + 1 < sizeof t->szText / sizeof t->szText[0] && i < tip.size(); ++i)
            t->szText[i] = static_cast<unsigned char>(tip[i]);
        t->szText[i] = 0;
    } else {
        auto* t = reinterpret_cast<TOOLTIPTEXTA*>(header);
        size_t n = std::min(tip.size(), sizeof t->szText - 1);
        // Steps back only when the tip was shortened, so that the cut does not split a UTF-8
        // character. With n equal to the full length there is nothing to cut.
        while (n > 0 && n < tip.size() && (static_cast<unsigned char>(tip[n]) & 0xC0) == 0x80)
            --n;
        tip.copy(t->szText, n);
        t->szText[n] = '\0';
    }
    if (result)
        *result = 0;
}

// Zero tells the MFC modal loop that no more idle work is wanted until the next message.
LRESULT tGlobeDlg::OnKickIdle(WPARAM, LPARAM) { return 0; }

LRESULT tGlobeDlg::OnMenuSelect(WPARAM wParam, LPARAM lParam) { return DefWindowProc(WM_MENUSELECT, wParam, lParam); }

void tGlobeDlg::SendOption(DISPID id, int value)
{
    m_globe.SetOption(id, value);
    m_globe.Redraw();
}

void tGlobeDlg::OnOption1()
{
    // The member is flipped here rather than read from the box. DoDataExchange also links the two,
    // so this relies on the box changing its own state with each click.
    m_option1 = !m_option1;
    SendOption(globeview::kShowCoastlines, m_option1);
}

void tGlobeDlg::OnOption2()
{
    m_option2 = !m_option2;
    SendOption(globeview::kShowBorders, m_option2);
}

void tGlobeDlg::OnOption3()
{
    m_option3 = !m_option3;
    SendOption(globeview::kShowGraticule, m_option3);
}

// Takes the typed text into the member as soon as the field is left, cut to its byte limit by
// DoDataExchange.
void tGlobeDlg::OnDescriptionKillFocus() { UpdateData(TRUE); }

void tGlobeDlg::OnGlobeMouseDown(short, short, double latitude, double longitude)
{
    // A press off the globe keeps the previous m_pressed and starts no drag.
    if (gdd::IsOff(latitude) || gdd::IsOff(longitude))
        return;
    // Stored for every tool, because the click event brings no position and OnGlobeClick centres
    // on this one.
    m_pressed = tNEE(latitude, longitude, kNullDouble);
    if (m_tool == kSelect)
        m_dragging = 1;
}

void tGlobeDlg::OnGlobeMouseMove(short, short, double latitude, double longitude)
{
    // May replace both angles with the last position on the globe, so a drag that runs over the
    // edge continues from there. They are still null if that last position is null, hence the test
    // that follows.
    ShowCursorPosition(latitude, longitude);
    if (IsNullDouble(latitude) || IsNullDouble(longitude) || m_tool != kSelect || !m_dragging)
        return;
    // The area counts as selected from the first move of a drag; a press alone does not set this
    // flag.
    m_areaSelected = 1;
    m_corner1 = m_pressed;
    m_corner2 = tNEE(latitude, longitude, kNullDouble);
    m_globe.Redraw();
}

void tGlobeDlg::OnGlobeMouseUp(short, short, double latitude, double longitude)
{
    if (!m_dragging)
        return;
    m_dragging = 0;
    if (m_tool == kSelect) {
        // Released off the globe, the area ends at the last position the cursor had on it.
        if (gdd::IsOff(latitude) || gdd::IsOff(longitude))
            m_corner2 = tNEE(m_lastLatitude, m_lastLongitude, kNullDouble);
        else
            m_corner2 = tNEE(latitude, longitude, kNullDouble);
    }
    m_globe.Redraw();
}

void tGlobeDlg::OnGlobeClick()
{
    if (m_tool == kPan || m_tool == kZoomIn || m_tool == kZoomOut) {
        // The pan and both zoom tools centre on the pressed point. Without a recorded press the
        // centre stays where it is.
        if (!IsNullDouble(m_pressed.North()) && !IsNullDouble(m_pressed.East())) {
            m_globe.SetCentreLatitude(m_pressed.North());
            m_globe.SetCentreLongitude(m_pressed.East());
        }
        // Zooming in from 1 gives about 1.414, then 2. At either limit the value is held, so a
        // zoom-out click at 1 only moves the centre.
        if (m_tool == kZoomIn)
            m_zoom = std::min(m_zoom * gdd::kZoomStep, gdd::kMaxZoom);
        else if (m_tool == kZoomOut)
            m_zoom = std::max(m_zoom / gdd::kZoomStep, gdd::kMinZoom);
        m_globe.SetZoom(m_zoom);
    }
    m_globe.Redraw();
}

void tGlobeDlg::OnGlobeDraw()
{
    m_globe.SetForeColor(RGB(255, 255, 0));
    m_globe.SetDrawWidth(2);
    // Back style 0 is transparent, so the globe stays visible inside the rectangle.
    m_globe.SetBackStyle(0);
    // A grid that wraps round the globe has no outline worth drawing.
    if (!GridWraps())
        m_globe.Rectangle(m_gridMinimum.North(), m_gridMinimum.East(), m_gridMaximum.North(), m_gridMaximum.East());
    if (m_areaSelected) {
        m_globe.SetForeColor(RGB(0, 0, 0));
        m_globe.SetDrawWidth(1);
        m_globe.SetBackStyle(0);
        m_globe.Rectangle(m_corner1.North(), m_corner1.East(), m_corner2.North(), m_corner2.East());
        // Panning and zooming redraw as well but do not change the area, so the fields are
        // refreshed only with the select tool. ShowArea has to come first: it saves the user's
        // input and sets the texts, and SizeArea then writes everything to the controls.
        if (m_tool == kSelect) {
            ShowArea();
            SizeArea(m_corner1.North(), m_corner1.East(), m_corner2.North(), m_corner2.East());
        }
    }
}

// Both parameters are in and out: off the globe the texts are blanked and the caller gets the last
// position on it instead.
void tGlobeDlg::ShowCursorPosition(double& latitude, double& longitude)
{
    // Reads the controls first, since the UpdateData(FALSE) at the end writes all fields and would
    // otherwise overwrite a description still being typed.
    if (GetSafeHwnd())
        UpdateData(TRUE);
    if (!gdd::IsOff(latitude) && !gdd::IsOff(longitude)) {
        m_cursorLatitude = ShortAngleText(tConvert::Latitude(latitude));
        m_cursorLongitude = ShortAngleText(tConvert::Longitude(longitude));
        m_lastLatitude = latitude;
        m_lastLongitude = longitude;
    } else {
        m_cursorLatitude = tString();
        m_cursorLongitude = tString();
        latitude = m_lastLatitude;
        longitude = m_lastLongitude;
    }
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

// Only sets the members; the texts appear with the next UpdateData(FALSE), which SizeArea performs
// right after this in the draw handler.
void tGlobeDlg::ShowArea()
{
    if (GetSafeHwnd())
        UpdateData(TRUE);
    // The corners as the exporter gets them: south-west first.
    const gdd::Area a = gdd::Ordered(m_corner1, m_corner2);
    m_corner1Latitude = ShortAngleText(tConvert::Latitude(a.minLat));
    m_corner1Longitude = ShortAngleText(tConvert::Longitude(a.minLon));
    m_corner2Latitude = ShortAngleText(tConvert::Latitude(a.maxLat));
    m_corner2Longitude = ShortAngleText(tConvert::Longitude(a.maxLon));
}

// Drops the decimals but keeps the last character, where the hemisphere letter stands: "12.345N"
// becomes "12N". With no converter, no separator or no decimals the text is returned unchanged.
tString tGlobeDlg::ShortAngleText(const tString& text)
{
    tString separator;
    if (tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary())
        if (const auto* converter = library->DoubleCvtr(sftDouble); converter && converter->Converter())
            separator = converter->Converter()->GetDecimalSeparator();
    if (separator.IsEmpty() || text.IsEmpty())
        return text;
    const int at = text.Find(separator.GetString());
    if (at < 0)
        return text;
    return tString(text.Left(at)) + text.Right(1);
}

void tGlobeDlg::SizeArea(double lat1, double lon1, double lat2, double lon2)
{
    const gdd::Area a = gdd::Ordered(tNEE(lat1, lon1, kNullDouble), tNEE(lat2, lon2, kNullDouble));
    // The subgridder takes degrees, while the corners are in radians.
    const double k = kDegreesPerRadian;
    unsigned long count = m_subgridder.SizeSubgrid(a.minLat * k, a.minLon * k, a.maxLat * k, a.maxLon * k);
    // The datum form counts both the latitude and the longitude grid, plus a fixed amount.
    if (!m_variant)
        count = 2 * count + 220;
    // Integer division, so the result is at least 1. A count of 1000 gives 1 in the geoid form; in
    // the datum form it becomes 2220 and gives 3.
    m_fileSize = static_cast<long>((count + 1024) / 1024);
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void tGlobeDlg::MakeOutputFileName()
{
    // The first six characters (not bytes) of the grid name.
    const std::string name = m_gridName.GetString();
    size_t end = 0;
    for (int chars = 0; end < name.size() && chars < 6; ++chars) {
        // Takes the first byte of a character, then the inner loop takes its continuation bytes,
        // so six characters may be more than six bytes. A shorter name is used whole.
        ++end;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            ++end;
    }
    std::string base = name.substr(0, end);
    // Replaces characters that file names cannot hold, and also spaces and dots: "N.Z 49" becomes
    // "N_Z_49".
    for (char& c : base)
        if (std::string_view(" .?\"/\\<>*|:").find(c) != std::string_view::npos)
            c = '_';
    std::string folder = tOSDirectory::Mirosk().GetString();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    tString path((folder + base + (m_variant ? ".GGF" : ".CDG")).c_str());
    // The call may change the path, so the name is taken from it afterwards. Only the name is
    // kept, without the folder.
    tOSFile::GetUniqueName(path);
    m_outputFileName = tOSFile::GetName(path);
}

void tGlobeDlg::OnOK()
{
    // A failed exchange leaves the dialog open.
    if (!UpdateData(TRUE))
        return;
    // The description must contain the grid name. If it does not, it is reset to that name and the
    // dialog stays open, so the user can extend it and confirm again.
    if (m_description.Find(m_gridName.GetString()) < 0) {
        gdd::Message(gdd::Text(gdd::kTextDescription));
        m_description = m_gridName;
        UpdateData(FALSE);
        return;
    }
    // No selection means the whole grid.
    if (!m_areaSelected) {
        m_corner1 = m_gridMinimum;
        m_corner2 = m_gridMaximum;
    } else {
        gdd::Area a = gdd::Ordered(m_corner1, m_corner2);
        // A wrapped grid has no edge to cut at, so the area is taken as drawn.
        if (!GridWraps()) {
            // The area must overlap the grid in latitude and in longitude; what lies outside the
            // grid is cut off.
            const bool latitudes = a.minLat <= m_gridMaximum.North() && a.maxLat >= m_gridMinimum.North();
            // Limits that merely touch count as overlap.
            const bool longitudes = a.minLon <= m_gridMaximum.East() && a.maxLon >= m_gridMinimum.East();
            if (!latitudes || !longitudes) {
                gdd::Message(gdd::Text(gdd::kTextAreaMissesGrid));
                return;
            }
            // On a grid from 40 to 50 degrees of latitude, an area from 45 to 55 becomes 45 to 50.
            a.minLat = std::max(a.minLat, m_gridMinimum.North());
            a.minLon = std::max(a.minLon, m_gridMinimum.East());
            a.maxLat = std::min(a.maxLat, m_gridMaximum.North());
            a.maxLon = std::min(a.maxLon, m_gridMaximum.East());
        }
        // From here corner 1 holds both minimums and corner 2 both maximums, whichever way the
        // area was dragged.
        m_corner1 = tNEE(a.minLat, a.minLon, kNullDouble);
        m_corner2 = tNEE(a.maxLat, a.maxLon, kNullDouble);
    }
    // Closes the dialog, so it comes last, when the corners have their final values.
    tDialog::OnOK();
}
