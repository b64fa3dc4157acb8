/*
 * Moves a plan view to a named point or a coordinate pair and can resize it in the same step. The
 * point name and the two coordinate edits describe one target, so a change in one side updates or
 * clears the other; filling_ and namedPosition_ keep those updates from answering each other.
 * Picks arrive through DoFFI and typing through the change handlers, and OnOK turns the fields
 * into a paper extent for the view. A point, when there is one, takes precedence over the
 * coordinates.
 */
#include "desktop/edit/tPanToDlg.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "framework/plan/tPlanView.h"
#include "desktop/edit/tEditTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/DataExchange.h"
#include "base/graphics/CRectExtent.h"

#include <algorithm>

namespace pan_to_dialog {

constexpr int kPointName = 1207;
constexpr int kFirstCoord = 1208;
constexpr int kSecondCoord = 1209;
constexpr int kLength = 1265;
constexpr unsigned kNameWithoutPoint = 329;
constexpr unsigned kPointWithoutPosition = 910;
constexpr unsigned kNothingToGoTo = 911;
constexpr unsigned kNoView = 912;

// One flag, not a count: the constructor sets it and the destructor clears it, which describes a
// single dialog at a time.
bool g_open = false;

}  // namespace pan_to_dialog

bool tPanToDlg::PanToOpen() { return pan_to_dialog::g_open; }

BEGIN_MESSAGE_MAP(tPanToDlg, tDialog)
    ON_EN_CHANGE(pan_to_dialog::kFirstCoord, OnCoordinateChange)
    ON_EN_CHANGE(pan_to_dialog::kSecondCoord, OnCoordinateChange)
    ON_EN_CHANGE(pan_to_dialog::kPointName, OnPointNameChange)
END_MESSAGE_MAP()

tPanToDlg::tPanToDlg(CWnd* parent) : tDialog(IDD, parent), TargetView(tDataView::ActiveView())
{
    pan_to_dialog::g_open = true;
}

tPanToDlg::~tPanToDlg() { pan_to_dialog::g_open = false; }

// Which of the two edits holds the easting is decided by EastXCtrlID, and for the northing by
// NorthYCtrlID. Code that means east or north has to ask here instead of using the first or second
// control directly.
int tPanToDlg::EastID() const { return EastXCtrlID(pan_to_dialog::kSecondCoord, pan_to_dialog::kFirstCoord); }
int tPanToDlg::NorthID() const { return NorthYCtrlID(pan_to_dialog::kSecondCoord, pan_to_dialog::kFirstCoord); }

void tPanToDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_PointID(pDX, pan_to_dialog::kPointName, PointID, 2);
    DDX_Easting(pDX, EastID(), TargetEast, 6);
    DDX_Northing(pDX, NorthID(), TargetNorth, 6);
    DDX_Length(pDX, pan_to_dialog::kLength, ViewLength, 6);
}

BOOL tPanToDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    SwapCoordControlPrompts(pan_to_dialog::kSecondCoord, pan_to_dialog::kFirstCoord);
    GotoDlgCtrl(GetDlgItem(pan_to_dialog::kPointName));
    // FALSE tells the framework that the focus has been placed already; TRUE would move it to the
    // first control.
    return FALSE;
}

// Writes the two coordinate edits without a full UpdateData, so the name and length fields keep
// what is typed in them. filling_ is set around the writes because setting an edit's text raises
// its change note, and OnCoordinateChange would then drop the point just chosen.
void tPanToDlg::ShowPosition(double east, double north)
{
    filling_ = true;
    TargetEast = east;
    TargetNorth = north;
    CDataExchange load(this, FALSE);
    DDX_Easting(&load, EastID(), TargetEast, 6);
    DDX_Northing(&load, NorthID(), TargetNorth, 6);
    filling_ = false;
}

void tPanToDlg::OnCoordinateChange()
{
    if (filling_)
        return;
    PointID = 0;
    // Reset before the name is emptied: if the emptied name raises its change note while this is
    // still set, OnPointNameChange would blank the coordinates that were just entered.
    namedPosition_ = false;
    if (CWnd* name = GetDlgItem(pan_to_dialog::kPointName))
        if (!name->GetWindowTextString().IsEmpty())
            DDX_SetModifiedText(name->m_hWnd, tString());
}

void tPanToDlg::OnPointNameChange()
{
    CWnd* edit = GetDlgItem(pan_to_dialog::kPointName);
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    const tString name(edit ? edit->GetWindowTextString().GetString() : "");
    const long id = query && !name.IsEmpty() ? query->RecordHandle(static_cast<int>(query->PointTableID()), name) : 0;
    const t3DCoord at = id != 0 ? query->Location(id) : t3DCoord();
    // A point counts here only with both coordinates. A name that finds none, or a point without a
    // position, falls to the branch below, which clears the coordinates if they came from an
    // earlier name and leaves typed ones alone.
    if (id != 0 && !IsNullDouble(at.X()) && !IsNullDouble(at.Y())) {
        PointID = id;
        ShowPosition(at.X(), at.Y());
        namedPosition_ = true;
    } else if (namedPosition_) {
        PointID = id;
        filling_ = true;
        TargetEast = TargetNorth = kNullDouble;
        for (int field : {EastID(), NorthID()})
            if (CWnd* coordinate = GetDlgItem(field))
                coordinate->SetWindowText("");
        filling_ = false;
        namedPosition_ = false;
    }
}

int tPanToDlg::DoFFI(tFFI* ffi)
{
    if (!ffi)
        return 0;
    FFI_DoubleClick(ffi, this, [](CWnd* dialog) {
        if (auto* self = dynamic_cast<tPanToDlg*>(dialog))
            self->OnOK();
    });
    // The fields take what a click picks; the cursor only passing leaves them.
    if (ffi->EventKind() != tFFI::kClick)
        return 1;
    double east = kNullDouble, north = kNullDouble;
    const int field = ffi->Field();
    if (field == pan_to_dialog::kPointName) {
        tString name;
        if (FFI_PointID(ffi, field, name)) {
            KodrinMasterClient* client = tTolvarApp::Client();
            tTableQuery* query = client ? client->TableQuery() : nullptr;
            PointID = query ? query->RecordHandle(static_cast<int>(query->PointTableID()), name) : 0;
            DDX_SetModifiedText(GetDlgItem(field)->m_hWnd, name);
            if (FFI_Easting(ffi, field, east) && FFI_Northing(ffi, field, north))
                ShowPosition(east, north);
        } else if (FFI_Easting(ffi, field, east) && FFI_Northing(ffi, field, north)) {
            // A click beside every point picks its position, as in the coordinate edits.
            ShowPosition(east, north);
            // ShowPosition silences the change notes, so the chosen point and its name have to be
            // dropped explicitly.
            OnCoordinateChange();
        }
    } else if (field == pan_to_dialog::kFirstCoord || field == pan_to_dialog::kSecondCoord) {
        if (FFI_Easting(ffi, field, east) && FFI_Northing(ffi, field, north))
            ShowPosition(east, north);
        OnCoordinateChange();
    }
    return 1;
}

void tPanToDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const tString name(GetDlgItem(pan_to_dialog::kPointName)->GetWindowTextString().GetString());
    // A name that gave no point id stops here, even if coordinates are filled in, so that the view
    // does not go somewhere other than the name says.
    if (PointID == 0 && !name.IsEmpty()) {
        AfxMessageBox(edit_texts::Text(pan_to_dialog::kNameWithoutPoint), MB_OK);
        return;
    }
    // The view of the construction may have closed since: the active plan view stands in for it.
    if (!tDataView::Exists(TargetView))
        TargetView = tDataView::ActiveView();
    auto* view = dynamic_cast<tArtistView*>(TargetView);
    if (!view) {
        AfxMessageBox(edit_texts::Text(pan_to_dialog::kNoView), MB_OK);
        return;
    }
    CoreQuastel::CRectExtent extent = view->CanvasInPaperCoords();
    bool changed = false;
    double east = kNullDouble, north = kNullDouble;
    if (PointID) {
        KodrinMasterClient* client = tTolvarApp::Client();
        const t3DCoord at = client && client->TableQuery() ? client->TableQuery()->Location(PointID) : t3DCoord();
        east = at.X();
        north = at.Y();
        if (IsNullDouble(east) || IsNullDouble(north)) {
            AfxMessageBox(edit_texts::Format(pan_to_dialog::kPointWithoutPosition, {name.GetString()}), MB_OK);
            return;
        }
    } else if (!IsNullDouble(TargetEast) && !IsNullDouble(TargetNorth)) {
        east = TargetEast;
        north = TargetNorth;
    }
    // Testing east is enough: both values were checked together above, so they are either both set
    // or both null.
    if (!IsNullDouble(east)) {
        const CoreQuastel::C2DCoord p = view->WorldToPaper({east, north});
        // The extent keeps its size and takes a new centre. With an extent of 0 to 200 by 0 to 100
        // and p at (500, 300), it becomes 400 to 600 by 250 to 350.
        const double w = extent.x2 - extent.x1, h = extent.y2 - extent.y1;
        extent = CoreQuastel::CRectExtent(p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2);
        changed = true;
    }
    if (!IsNullDouble(ViewLength)) {
        // Subtracting the mapped origin leaves the length in paper units without the offset of the
        // mapping. It is laid off on both sides of the centre: at one paper unit per world unit, a
        // length of 50 around (500, 300) gives 450 to 550 by 250 to 350. The centre is that of the
        // extent as it stands now, so a position set above is respected, and without one the view
        // stays where it is. The lower bound keeps a zero or negative length from giving an empty
        // or inverted extent.
        const CoreQuastel::C2DCoord a = view->WorldToPaper({0, 0}), b = view->WorldToPaper({ViewLength, ViewLength});
        const double dx = std::max(b.x - a.x, 0.00001), dy = std::max(b.y - a.y, 0.00001);
        const double cx = (extent.x1 + extent.x2) / 2, cy = (extent.y1 + extent.y2) / 2;
        extent = CoreQuastel::CRectExtent(cx - dx, cy - dy, cx + dx, cy + dy);
        extent.Orient(0);
        changed = true;
    }
    if (!changed) {
        AfxMessageBox(edit_texts::Text(pan_to_dialog::kNothingToGoTo), MB_OK);
        GotoDlgCtrl(GetDlgItem(pan_to_dialog::kPointName));
        return;
    }
    view->ZoomToPaper(extent);
    // The views draw again (the plan window shows the new extent).
    tDesktop::UpdateAllViews();
    tDialog::OnOK();
}
