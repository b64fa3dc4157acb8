/*
 * Computes distances, azimuths and height differences between two project points and keeps the
 * stored ones for an HTML report. The ends come from typed names or from the plan, where DoFFI
 * turns cursor events into candidates through Preview and a click into the chosen points through
 * Commit. Both ways lead to OnCompute, which loads the points, fills Results and places the result
 * line. OnStore copies the current result to History, and Report writes History out when OnOK or
 * OnCancel runs. Results holds bearings, which become azimuths only for display and report.
 */
#include "desktop/edit/tInverseDialog.h"

#include "framework/app/tDesktop.h"

#include "framework/app/tFFI.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "desktop/edit/tEditTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/base/tCogoError.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tdserver.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/Controls.h"

#include <cmath>
#include <memory>
#include <string>

namespace inverse_dialog {

constexpr int kFromName = 1339;
constexpr int kToName = 1647;
constexpr int kPicked = 1286;
constexpr int kCompute = 1900;
constexpr int kExpand = 1901;
constexpr int kCollapsedFrame = 1902;
constexpr int kStore = 1904;
constexpr int kReport = 1905;
constexpr int kKeepFrom = 1394;
constexpr int kShiftToFrom = 1395;
constexpr int kDetailEdits[] = {1892, 1893, 1894, 1895, 1896};
constexpr unsigned kCursor = 266;
constexpr unsigned kCollapsedCaption = 2140;
constexpr unsigned kProgressTitle = 59700;
constexpr auto kGridAzimuth = static_cast<tAzimuthTypes>(1);
constexpr auto kGeodeticAzimuth = static_cast<tAzimuthTypes>(0);

// Null without a client, so each caller tests it before use; a name then resolves to 0, the id
// that stands for no point.
tTableQuery* TableQuery()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    return client ? client->TableQuery() : nullptr;
}

bool Null(double v) { return IsNullDouble(v); }

// The results hold bearings, as the separations give them; the azimuth field types that show
// and report them hold the angle from grid east.
constexpr int kAzimuthTypes[] = {99, 100, 101, 102};
// The type decides: 100, 101 and 102 from the detailed report are converted, while a distance such
// as 116 passes through unchanged, so one table can carry both.
double AsShown(double bearing, int type)
{
    for (int t : kAzimuthTypes)
        if (t == type)
            return AzimuthFromBearing(bearing);
    return bearing;
}

// The conversion works on a copy. While values are only being shown the bearing itself is not
// written, so repeated UpdateData(FALSE) calls cannot make it drift through rounding.
void ExchangeBearing(CDataExchange* pDX, int id, double& bearing)
{
    double azimuth = AzimuthFromBearing(bearing);
    DDX_PreciseAzimuth(pDX, id, azimuth);
    if (pDX->m_bSaveAndValidate)
        bearing = BearingFromAzimuth(azimuth);
}

// tNEE takes north first, whereas the C3DCoord built in Place takes east first, as x; mixing up
// the two orders would mirror the geometry.
tNEE Grid(const tInversePoint& p) { return tNEE(p.North, p.East, p.Elevation); }

// Both ends at the point's grid position; a point without one leaves the end unset.
void Place(tInverseLine& line, const tInversePoint& from, const tInversePoint& to)
{
    auto end = [](const tInversePoint& p) -> std::optional<CoreQuastel::C3DCoord> {
        // RecordID alone is not enough: Load sets it before the row is read, so a point whose row
        // was not found has an id but no coordinates.
        if (p.RecordID == 0 || Null(p.East) || Null(p.North))
            return std::nullopt;
        return CoreQuastel::C3DCoord{p.East, p.North, 0};
    };
    line.SetFrom(end(from));
    line.SetTo(end(to));
}

bool SameEnds(const tInverseLine& a, const tInverseLine& b)
{
    // Two unset ends count as equal, while an unset end does not match a set one. Exact comparison
    // is enough because both lines take their coordinates unchanged from the point rows.
    auto same = [](const std::optional<CoreQuastel::C3DCoord>& p, const std::optional<CoreQuastel::C3DCoord>& q) {
        if (!p || !q)
            return !p && !q;
        return p->x == q->x && p->y == q->y;
    };
    return same(a.From(), b.From()) && same(a.To(), b.To());
}

void PointValues(tMacroCustomization& values, const char* prefix, const tInversePoint& p)
{
    // The prefix lets one list serve both ends: "From" makes "From Northing", "To" makes "To
    // Northing".
    const std::string at(prefix);
    values.Value((at + " Point").c_str(), static_cast<tSurveyFieldTypes>(168), p.Name);
    values.Value((at + " Northing").c_str(), static_cast<tSurveyFieldTypes>(70), p.North);
    values.Value((at + " Easting").c_str(), static_cast<tSurveyFieldTypes>(69), p.East);
    values.Value((at + " Elevation").c_str(), static_cast<tSurveyFieldTypes>(71), p.Elevation);
    values.Value((at + " Latitude").c_str(), static_cast<tSurveyFieldTypes>(121), p.Latitude);
    values.Value((at + " Longitude").c_str(), static_cast<tSurveyFieldTypes>(122), p.Longitude);
    values.Value((at + " Height").c_str(), static_cast<tSurveyFieldTypes>(123), p.Height);
    values.Value((at + " X").c_str(), static_cast<tSurveyFieldTypes>(139), p.X);
    values.Value((at + " Y").c_str(), static_cast<tSurveyFieldTypes>(140), p.Y);
    values.Value((at + " Z").c_str(), static_cast<tSurveyFieldTypes>(141), p.Z);
    values.Value((at + " Convergence").c_str(), static_cast<tSurveyFieldTypes>(149), p.Convergence);
}

}  // namespace inverse_dialog

// ---- points and results

void tInversePoint::Load(long recordID)
{
    *this = tInversePoint();
    RecordID = recordID;
    tTableQuery* query = inverse_dialog::TableQuery();
    tZorPointTbl row{};
    // A point whose row is gone stays without a position (never the grid origin).
    if (recordID == 0 || !query || !query->RowData(ttPoint, recordID, &row))
        return;
    Name = tString(row.Name);
    East = row.Easting;
    North = row.Northing;
    Elevation = row.Elevation;
    Latitude = row.Latitude;
    Longitude = row.Longitude;
    Height = row.EllipsoidHeight;
    tTolvarWorldCoord world(-1);
    tLLH wgs;
    if (query->WGSLocation(recordID, wgs))
        world.AsWGS(wgs, kNullDouble);
    const tECEF xyz = world.AsECEF();
    X = xyz.X();
    Y = xyz.Y();
    Z = xyz.Z();
    Convergence = 0;
    world.GetPointConvergence(Convergence);
}

void tInverseResults::Compute(const tInversePoint& from, const tInversePoint& to)
{
    using inverse_dialog::Null;
    *this = tInverseResults();
    // Everything is reset first, so a missing end leaves the default results rather than those of
    // the previous pair.
    if (from.RecordID == 0 || to.RecordID == 0)
        return;
    const tNEE a = inverse_dialog::Grid(from), b = inverse_dialog::Grid(to);
    if (!Null(to.Elevation) && !Null(from.Elevation))
        DeltaElevation = to.Elevation - from.Elevation;
    tCoordinateGeometry::Separation(dtGrid, inverse_dialog::kGridAzimuth, a, b, GridDistance, GridAzimuth, 1, kNullDouble,
                                    kNullDouble);
    tCoordinateGeometry::Separation(dtEllipsoid, inverse_dialog::kGeodeticAzimuth, a, b, EllipsoidDistance,
                                    NSForwardAzimuth, 1, kNullDouble, kNullDouble);
    tCoordinateGeometry::Separation(dtGround, inverse_dialog::kGeodeticAzimuth, a, b, GroundDistance, NSForwardAzimuth,
                                    1, from.Height, to.Height);
    // The back azimuth needs a second run with the ends and their heights swapped. Its distance
    // goes to a throwaway variable so that GroundDistance keeps the forward value.
    double discarded = kNullDouble;
    tCoordinateGeometry::Separation(dtGround, inverse_dialog::kGeodeticAzimuth, b, a, discarded, NSBackAzimuth, 1,
                                    to.Height, from.Height);
    if (!Null(to.Height) && !Null(from.Height))
        DeltaHeight = to.Height - from.Height;
    // All six coordinates are needed, as a single null would make the slope distance meaningless.
    // Differences of 3, 4 and 12 give 13.
    if (!Null(from.X) && !Null(from.Y) && !Null(from.Z) && !Null(to.X) && !Null(to.Y) && !Null(to.Z)) {
        DeltaX = to.X - from.X;
        DeltaY = to.Y - from.Y;
        DeltaZ = to.Z - from.Z;
        SlopeDistance = std::sqrt(DeltaX * DeltaX + DeltaY * DeltaY + DeltaZ * DeltaZ);
    }
    // The zero tests cover two points at one place. With grid 999.6, ellipsoid 999.8 and ground
    // 1000, the elevation and grid factors are both about 0.9998 and the combined factor is
    // 0.9996, which is grid over ground.
    if (!Null(EllipsoidDistance) && !Null(GroundDistance) && GroundDistance != 0)
        ElevationScaleFactor = EllipsoidDistance / GroundDistance;
    if (!Null(GridDistance) && !Null(EllipsoidDistance) && EllipsoidDistance != 0)
        GridScaleFactor = GridDistance / EllipsoidDistance;
    if (!Null(ElevationScaleFactor) && !Null(GridScaleFactor))
        CombinedFactor = ElevationScaleFactor * GridScaleFactor;
    // The convergence is the bearing of grid north from true north, so the geodetic azimuth less
    // the convergence is the grid bearing of the geodesic; t-T is what is left over.
    if (!Null(GridAzimuth) && !Null(from.Convergence) && !Null(NSForwardAzimuth))
        TTCorrection = NSForwardAzimuth - from.Convergence - GridAzimuth;
}

// ---- the dialog

BEGIN_MESSAGE_MAP(tInverseDialog, tDialog)
    ON_BN_CLICKED(inverse_dialog::kCompute, OnCompute)
    ON_BN_CLICKED(inverse_dialog::kExpand, OnExpand)
    ON_BN_CLICKED(inverse_dialog::kStore, OnStore)
    ON_BN_CLICKED(inverse_dialog::kReport, OnReport)
    ON_EN_CHANGE(inverse_dialog::kFromName, OnFromChange)
    ON_EN_CHANGE(inverse_dialog::kToName, OnToChange)
END_MESSAGE_MAP()

tInverseDialog::tInverseDialog(CWnd* parent) : tDialog(IDD, parent)
{
    SemiModalActivity(64);
    auto result = std::make_unique<tInverseLine>();
    result->SetLineStyle(0);
    auto preview = std::make_unique<tInverseLine>();
    preview->SetLineStyle(1);
    // The model takes ownership of both lines. The dialog keeps plain pointers for placing,
    // showing and hiding them, which are good only as long as the model holds the lines.
    ResultLine = static_cast<tInverseLine*>(tTopMostModel::TheModel().Append(std::move(result)));
    PreviewLine = static_cast<tInverseLine*>(tTopMostModel::TheModel().Append(std::move(preview)));
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        client->SystemEventPublisher().Subscribe(this, &tInverseDialog::SystemEventCallback);
        Subscribed = client;
    }
}

tInverseDialog::~tInverseDialog()
{
    // Unsubscribes only while the application still has the client that was subscribed to. After a
    // change of client the stored pointer may no longer lead to a live object, so it is compared
    // but not followed.
    if (Subscribed && Subscribed == tTolvarApp::Client())
        Subscribed->SystemEventPublisher().Unsubscribe(this, &tInverseDialog::SystemEventCallback);
    RemoveLines();
}

// The points and results are the closing project's, and its plan takes the lines with it: the
// dialog ends as Cancel ends it, before the project goes.
void tInverseDialog::SystemEventCallback(void* dialog, tSystemEvent* event)
{
    if (!event || event->code != seProjectClosing)
        return;
    auto* self = static_cast<tInverseDialog*>(dialog);
    if (!self->GetSafeHwnd())
        return;
    self->OnCancel();
    if (self->GetSafeHwnd())
        self->DestroyWindow();
}

// Finds the lines by type instead of through ResultLine and PreviewLine, so it also works when the
// model has already dropped them. Counting down keeps the indices still to be visited valid after
// a deletion.
void tInverseDialog::RemoveLines()
{
    tTopMostModel& model = tTopMostModel::TheModel();
    for (size_t i = model.Count(); i-- > 0;)
        if (dynamic_cast<tInverseLine*>(model.Get(i)))
            model.Delete(model.Get(i));
}

void tInverseDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    inverse_dialog::ExchangeBearing(pDX, 1897, Results.GridAzimuth);
    DDX_Length(pDX, 1898, Results.GridDistance, 0);
    DDX_ElevationDelta(pDX, 1899, Results.DeltaElevation, 0);
    inverse_dialog::ExchangeBearing(pDX, 1892, Results.NSForwardAzimuth);
    inverse_dialog::ExchangeBearing(pDX, 1893, Results.NSBackAzimuth);
    DDX_Length(pDX, 1894, Results.EllipsoidDistance, 0);
    DDX_Length(pDX, 1895, Results.GroundDistance, 0);
    DDX_ElevationDelta(pDX, 1896, Results.DeltaHeight, 0);
}

BOOL tInverseDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    // OnExpand flips the flag, so starting from true opens the dialog collapsed. FullSize and
    // ExpandCaption have to be taken before that call, because it resizes the window and replaces
    // the caption.
    Expanded = true;
    CRect client;
    GetClientRect(&client);
    FullSize = CSize(client.Width(), client.Height());
    ExpandCaption = GetDlgItem(inverse_dialog::kExpand)->GetWindowTextString();
    OnExpand();
    // Checked first as the default, which the restored setting may replace. The other button is
    // then set from the outcome, so exactly one of the pair starts out checked.
    CheckDlgButton(inverse_dialog::kKeepFrom, BST_CHECKED);
    if (CWnd* keep = GetDlgItem(inverse_dialog::kKeepFrom))
        RestoreSetting(*keep, stRegistry);
    CheckDlgButton(inverse_dialog::kShiftToFrom, IsDlgButtonChecked(inverse_dialog::kKeepFrom) ? BST_UNCHECKED : BST_CHECKED);
    GetDlgItem(inverse_dialog::kStore)->EnableWindow(FALSE);
    GetDlgItem(inverse_dialog::kReport)->EnableWindow(FALSE);
    return TRUE;
}

void tInverseDialog::OnFromChange()
{
    tTableQuery* query = inverse_dialog::TableQuery();
    const tString name = GetDlgItem(inverse_dialog::kFromName)->GetWindowTextString().GetString();
    FromID = query ? query->RecordHandle(static_cast<int>(query->PointTableID()), name) : 0;
}

void tInverseDialog::OnToChange()
{
    tTableQuery* query = inverse_dialog::TableQuery();
    const tString name = GetDlgItem(inverse_dialog::kToName)->GetWindowTextString().GetString();
    ToID = query ? query->RecordHandle(static_cast<int>(query->PointTableID()), name) : 0;
}

void tInverseDialog::OnCompute()
{
    if (!UpdateData(TRUE))
        return;
    From.Load(FromID);
    To.Load(ToID);
    Results = tInverseResults();
    // The old result line goes first: with only one end known the fields are cleared and no line
    // is left showing the previous pair.
    ResultLine->Show(false);
    if (FromID != 0 && ToID != 0) {
        Results.Compute(From, To);
        PreviewLine->Show(false);
        inverse_dialog::Place(*ResultLine, From, To);
        ResultLine->Show(true);
        GetDlgItem(inverse_dialog::kStore)->EnableWindow(TRUE);
    }
    UpdateData(FALSE);
}

void tInverseDialog::OnExpand()
{
    Expanded = !Expanded;
    CSize target = FullSize;
    CString caption = ExpandCaption;
    if (!Expanded) {
        CRect frame;
        if (CWnd* f = GetDlgItem(inverse_dialog::kCollapsedFrame))
            f->GetClientRect(&frame);
        target = CSize(frame.Width(), frame.Height());
        caption = edit_texts::Text(inverse_dialog::kCollapsedCaption);
    }
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // MoveWindow takes the outer size, so the borders and caption, the difference between window
    // and client, are added to the target. A 420 by 340 window with a 400 by 300 client and a 400
    // by 120 target becomes 420 by 160.
    MoveWindow(window.left, window.top, window.Width() + target.cx - client.Width(),
               window.Height() + target.cy - client.Height(), TRUE);
    GetDlgItem(inverse_dialog::kExpand)->SetWindowText(caption);
    // Disabled edits cannot take the focus, so Tab does not land in a detail field while the
    // dialog is collapsed.
    for (int id : inverse_dialog::kDetailEdits)
        GetDlgItem(id)->EnableWindow(Expanded ? TRUE : FALSE);
    UpdateData(FALSE);
    if (!History.empty())
        GetDlgItem(inverse_dialog::kStore)->EnableWindow(TRUE);
}

void tInverseDialog::OnStore()
{
    // Copies the points and results, so later picks leave stored records alone. The state of the
    // dialog at this moment fixes the form in the report: expanded gives a detailed entry,
    // collapsed a brief one.
    History.push_back(tInverseRecord{Expanded ? 1 : 0, From, To, Results});
    GetDlgItem(inverse_dialog::kReport)->EnableWindow(TRUE);
}

void tInverseDialog::OnOK()
{
    // Hides the lines and writes the report but does not call tDialog::OnOK; OnCancel uses this as
    // its first step and then ends the dialog.
    ResultLine->Show(false);
    PreviewLine->Show(false);
    // The plan draws again without the lines.
    tDesktop::RedrawPlanViews();
    Report(false);
}

void tInverseDialog::OnCancel()
{
    OnOK();
    if (CWnd* keep = GetDlgItem(inverse_dialog::kKeepFrom))
        SaveSetting(*keep, stRegistry);
    tDialog::OnCancel();
}

int tInverseDialog::DoFFI(tFFI* ffi)
{
    CWnd* focus = CWnd::GetFocus();
    if (!ffi || !focus)
        return 0;
    const int id = focus->GetDlgCtrlID();
    FFI_Flags(ffi, id, 3);
    FFI_Cursor(ffi, id, inverse_dialog::kCursor);
    FFI_DoubleClick(ffi, this, &tInverseDialog::DoubleClick);
    if (FFI_KeepFocus(ffi, id))
        return 0;
    // The point under the cursor comes by name; its record is the project's point of that name.
    // Away from every point the cursor picks none, and a click there is no pick.
    tString picked;
    // Only cursor and click events that carry a position can clear the pick; other events without
    // a point leave PickedID as it was.
    const bool moved = ffi->EventKind() == tFFI::kCursor || ffi->EventKind() == tFFI::kClick;
    if (FFI_PointID(ffi, id, picked)) {
        GetDlgItem(inverse_dialog::kPicked)->SetWindowText(picked.GetString());
        tTableQuery* query = inverse_dialog::TableQuery();
        PickedID = query && !picked.IsEmpty() ? query->RecordHandle(static_cast<int>(query->PointTableID()), picked) : 0;
    } else if (moved && ffi->HasPosition()) {
        GetDlgItem(inverse_dialog::kPicked)->SetWindowText("");
        PickedID = 0;
    }
    switch (ffi->EventKind()) {
    case tFFI::kClear: PreviewLine->Show(false); break;
    case tFFI::kCursor: Preview(); break;
    // Commit takes the candidates that the last cursor event left through Preview; a click does
    // not work them out again. A click away from every point stops here because PickedID is 0.
    case tFFI::kClick:
        if (PickedID == 0)
            return 0;
        Commit();
        break;
    default: break;
    }
    return 1;
}

void tInverseDialog::Preview()
{
    // The candidates start as the present ends, and one of the branches below puts the picked
    // point in. FromID and ToID stay untouched until Commit, so moving the cursor does not alter
    // the computed result.
    CandidateFromID = FromID;
    CandidateToID = ToID;
    NextFocus = nullptr;
    CWnd* focus = CWnd::GetFocus();
    const int id = focus ? focus->GetDlgCtrlID() : 0;
    CWnd* fromEdit = GetDlgItem(inverse_dialog::kFromName);
    CWnd* toEdit = GetDlgItem(inverse_dialog::kToName);
    const bool fromEmpty = fromEdit->GetWindowTextString().IsEmpty();
    const bool toEmpty = toEdit->GetWindowTextString().IsEmpty();
    if (id == inverse_dialog::kFromName) {
        CandidateFromID = PickedID;
        NextFocus = toEdit;
    } else if (id == inverse_dialog::kToName) {
        CandidateToID = PickedID;
        if (fromEmpty)
            NextFocus = fromEdit;
    } else if (fromEmpty) {
        CandidateFromID = PickedID;
        NextFocus = toEdit;
    } else if (toEmpty) {
        CandidateToID = PickedID;
    } else {
        // Both names are filled, so the pick makes a new pair. With From 5, To 8 and a pick of 12,
        // the shift option gives 8 to 12, a chain, and the keep option gives 5 to 12, rays from
        // one point.
        if (IsDlgButtonChecked(inverse_dialog::kShiftToFrom))
            CandidateFromID = ToID;
        CandidateToID = PickedID;
    }
    // With no empty edit to go to, the focus moves to the checked option button, so the next pick
    // reaches the last branch above instead of replacing the name in a focused edit.
    if (!NextFocus)
        NextFocus = GetDlgItem(IsDlgButtonChecked(inverse_dialog::kShiftToFrom) ? inverse_dialog::kShiftToFrom
                                                                                 : inverse_dialog::kKeepFrom);
    tInversePoint from, to;
    from.Load(CandidateFromID);
    to.Load(CandidateToID);
    inverse_dialog::Place(*PreviewLine, from, to);
    // Place has already moved the preview line. When it coincides with the result line its
    // visibility is left as it was, since the result already shows that pair.
    if (CandidateFromID == 0 || CandidateToID == 0)
        PreviewLine->Show(false);
    else if (!inverse_dialog::SameEnds(*PreviewLine, *ResultLine))
        PreviewLine->Show(true);
}

void tInverseDialog::Commit()
{
    tTableQuery* query = inverse_dialog::TableQuery();
    const int points = query ? static_cast<int>(query->PointTableID()) : 0;
    const long from = CandidateFromID, to = CandidateToID;
    if (query && from != 0)
        GetDlgItem(inverse_dialog::kFromName)->SetWindowText(query->RecordName(points, from, 1).GetString());
    if (query && to != 0)
        GetDlgItem(inverse_dialog::kToName)->SetWindowText(query->RecordName(points, to, 1).GetString());
    // The name edits look their ids up again as their text changes; the picked ids hold.
    FromID = from;
    ToID = to;
    if (NextFocus)
        NextFocus->SetFocus();
    // Comes last because it reads FromID and ToID; with either of them 0 it clears the results and
    // hides the result line.
    OnCompute();
}

void tInverseDialog::DoubleClick(CWnd* dialog)
{
    auto* self = dynamic_cast<tInverseDialog*>(dialog);
    if (!self)
        return;
    // Starts a new pair from the picked point: To becomes 0, so Commit computes nothing yet, and
    // the focus waits in the To edit for the next pick. With no point picked it goes to the From
    // edit.
    self->CandidateFromID = self->PickedID;
    self->CandidateToID = 0;
    self->NextFocus = self->GetDlgItem(self->PickedID ? inverse_dialog::kToName : inverse_dialog::kFromName);
    self->Commit();
}

tString tInverseDialog::Report(bool show)
{
    if (History.empty())
        return tString();
    auto progress = std::make_unique<tProgressBar>(tString(edit_texts::Text(inverse_dialog::kProgressTitle).GetString()),
                                                   static_cast<long>(History.size()), tDuration(-1.0), 0,
                                                   tString(edit_texts::Text(edit_texts::kWorking).GetString()));
    // The bar becomes the global one while the report is written. The previous bar has to be put
    // back before this function ends, because the new one is deleted with the local pointer.
    tProgressBar* previous = tGlobalProgress::GlobalProgress(progress.get());
    progress->ShowProgress();
    // A global log, when there is one, receives the sections; otherwise a log is made here from
    // the inverse template and lives until this function returns.
    desktopfw::tSysLog* log = desktopfw::tSysLog::Global();
    std::unique_ptr<desktopfw::tSysLog> own;
    if (!log) {
        own = std::make_unique<desktopfw::tSysLog>();
        own->Init(tReporterBase::PrependTemplateDir("Inverse.html"), "Inverse.html", 14, 0, "report header", tString());
        log = own.get();
    }
    tString written;
    if (log->IsOpen()) {
        // True while a brief table is open. Records in the order brief, brief, detailed, brief
        // come out as header, two details, footer, the detailed section, then a new header, detail
        // and footer.
        bool brief = false;
        long index = 0;
        for (const tInverseRecord& record : History) {
            progress->CountComplete(index++);
            const tInverseResults& r = record.Results;
            tMacroCustomization values;
            values.Scope("$Inverse");
            if (record.Detailed) {
                if (brief) {
                    log->OutputSection("Brief Inverse Footer", nullptr, nullptr, 0);
                    brief = false;
                }
                inverse_dialog::PointValues(values, "From", record.From);
                // Each value travels with its field type, which AsShown needs to pick out the
                // azimuths.
                const struct {
                    const char* name;
                    double value;
                    int type;
                } results[] = {
                    {"Grid Azimuth", r.GridAzimuth, 100},
                    {"Grid Distance", r.GridDistance, 116},
                    {"Delta Elevation", r.DeltaElevation, 75},
                    {"Elevation Scale Factor", r.ElevationScaleFactor, 130},
                    {"Grid Scale Factor", r.GridScaleFactor, 131},
                    {"Combined Factor", r.CombinedFactor, 132},
                    {"t-T Correction", r.TTCorrection, 129},
                    {"NS Fwd Azimuth", r.NSForwardAzimuth, 101},
                    {"NS Back Azimuth", r.NSBackAzimuth, 102},
                    {"Ellipsoid Dist", r.EllipsoidDistance, 114},
                    {"Ground Distance", r.GroundDistance, 115},
                    {"Delta Height", r.DeltaHeight, 76},
                    {"Delta X", r.DeltaX, 142},
                    {"Delta Y", r.DeltaY, 143},
                    {"Delta Z", r.DeltaZ, 144},
                    {"Slope Distance", r.SlopeDistance, 117},
                };
                for (const auto& v : results)
                    values.Value(v.name, static_cast<tSurveyFieldTypes>(v.type), inverse_dialog::AsShown(v.value, v.type));
                inverse_dialog::PointValues(values, "To", record.To);
                log->OutputSection("Detailed Inverse", &values, nullptr, 1);
            } else {
                if (!brief) {
                    log->OutputSection("Brief Inverse Header", nullptr, nullptr, 0);
                    brief = true;
                }
                values.Value("From Point", static_cast<tSurveyFieldTypes>(168), record.From.Name);
                values.Value("To Point", static_cast<tSurveyFieldTypes>(168), record.To.Name);
                values.Value("Grid Azimuth", static_cast<tSurveyFieldTypes>(99), AzimuthFromBearing(r.GridAzimuth));
                values.Value("Grid Distance", static_cast<tSurveyFieldTypes>(73), r.GridDistance);
                values.Value("Delta Elevation", static_cast<tSurveyFieldTypes>(75), r.DeltaElevation);
                log->OutputSection("Brief Inverse Detail", &values, nullptr, 0);
            }
        }
        if (brief)
            log->OutputSection("Brief Inverse Footer", nullptr, nullptr, 0);
        // Read while the log still exists, as one made here is destroyed on return.
        written = log->OutputFileName();
        // A log of its own is ended here and shown on request; a global one stays open for its owner.
        if (own) {
            if (show)
                own->Show();
            else
                own->Close();
        }
    }
    progress->KillProgress();
    tGlobalProgress::GlobalProgress(previous);
    return written;
}
