/*
 * Measures along a chain of positions picked in the plan: the length, the grid bearing of the
 * current leg and the area enclosed when the chain is closed back to its first point. DoFFI drives
 * it: a cursor event moves the open leg and calls Recompute for provisional results, and a click
 * commits that leg to the running sums and starts the next. The sums hold committed legs only; the
 * leg to the cursor and the closing leg are added afresh each time. Restart empties the chain, and
 * a double click begins a new one at its position.
 */
#include "desktop/edit/tMeasureDialog.h"

#include "framework/app/tDesktop.h"

#include "framework/app/tFFI.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/base/tCogoError.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tEllipsoid.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/units/tDisplaySettings.h"

#include <cmath>
#include <memory>
#include <string>

namespace measure_dialog {

constexpr int kArea = 1293;
constexpr int kAzimuth = 1294;
constexpr int kLength = 1292;
constexpr int kEasting = 1295;
constexpr int kNorthing = 1078;
constexpr int kElevation = 1296;
constexpr int kAzimuthLabel = 1762;
constexpr int kDistanceLabels[] = {1402, 1403};
constexpr unsigned kCursor = 266;
// Azimuth type 1 of the coordinate geometry: the grid bearing.
constexpr auto kGridAzimuth = static_cast<tAzimuthTypes>(1);

// The search resumes behind the inserted text, so a replacement that itself holds "^1" cannot loop
// forever.
void ReplacePlaceholder(CWnd* control, const tString& with)
{
    if (!control)
        return;
    std::string text = control->GetWindowTextString().GetString();
    for (size_t at = text.find("^1"); at != std::string::npos; at = text.find("^1", at + with.GetLength()))
        text.replace(at, 2, with.GetString());
    control->SetWindowText(text.c_str());
}

}  // namespace measure_dialog

tMeasureDialog::tMeasureDialog(CWnd* parent) : tDialog(IDD, parent)
{
    DisplayDistanceType = tDisplaySettings::Global() ? tDisplaySettings::Global()->DistanceType() : dtEllipsoid;
    // Areas are summed in grid or ellipsoid terms only. For a ground display the sum is made on
    // the ellipsoid and Recompute scales the result.
    AreaDistanceType = DisplayDistanceType == dtGrid ? dtGrid : dtEllipsoid;
    SemiModalActivity(32);
}

tMeasureDialog::~tMeasureDialog() { RemoveLines(); }

void tMeasureDialog::RemoveLines()
{
    tTopMostModel& model = tTopMostModel::TheModel();
    // Counting down keeps the indexes still to be visited valid while entries are deleted. The
    // type alone decides, so measuring lines go whichever dialog added them.
    for (size_t i = model.Count(); i-- > 0;)
        if (dynamic_cast<tMeasureLine*>(model.Get(i)))
            model.Delete(model.Get(i));
}

void tMeasureDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Area(pDX, measure_dialog::kArea, Area, 0);
    // Azimuth is the bearing the separation gives; the azimuth field holds the angle from east.
    double azimuth = AzimuthFromBearing(Azimuth);
    DDX_Azimuth(pDX, measure_dialog::kAzimuth, azimuth, 0);
    // Written back only on save; when the dialog is merely displayed, the stored bearing stays as
    // it was.
    if (pDX->m_bSaveAndValidate)
        Azimuth = BearingFromAzimuth(azimuth);
    DDX_Length(pDX, measure_dialog::kLength, Length, 0);
    DDX_Easting(pDX, measure_dialog::kEasting, Easting, 0);
    DDX_Northing(pDX, measure_dialog::kNorthing, Northing, 0);
    DDX_Height(pDX, measure_dialog::kElevation, Elevation, 0);
}

BOOL tMeasureDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    tString azimuth, distance;
    // The converter numbers the azimuth types its own way (grid 0, geodetic 1): it names the grid.
    tAzimuthAbbreviatedTypeConverter().ToString(aztGrid, azimuth);
    const tDistanceTypes shown = tDisplaySettings::Global() ? tDisplaySettings::Global()->DistanceType() : DisplayDistanceType;
    tAbbreviatedDistanceTypesConverter().ToString(shown, distance);
    measure_dialog::ReplacePlaceholder(GetDlgItem(measure_dialog::kAzimuthLabel), azimuth);
    for (int id : measure_dialog::kDistanceLabels)
        measure_dialog::ReplacePlaceholder(GetDlgItem(id), distance);
    return TRUE;
}

// Splits the leg from p to q into its north and east parts; the azimuth runs from north, hence
// cosine for north. On failure the outputs are left untouched.
bool tMeasureDialog::Components(const tNEE& p, const tNEE& q, double& north, double& east) const
{
    double d = kNullDouble, az = kNullDouble;
    tCoordinateGeometry::Separation(AreaDistanceType, measure_dialog::kGridAzimuth, p, q, d, az, 0, kNullDouble, kNullDouble);
    if (IsNullDouble(d) || IsNullDouble(az))
        return false;
    north = d * std::cos(az);
    east = d * std::sin(az);
    return true;
}

void tMeasureDialog::Recompute()
{
    Area = Azimuth = SegmentLength = Length = kNullDouble;
    // Count is one more than the points placed: at 2 there is a leg from Previous to the cursor,
    // and from 3 on the cursor closes a figure with at least two placed points.
    if (Count > 1) {
        const int ok = tCoordinateGeometry::Separation(DisplayDistanceType, measure_dialog::kGridAzimuth, Previous, Current,
                                                       SegmentLength, Azimuth, 0, kNullDouble, kNullDouble);
        if (ok && !IsNullDouble(SegmentLength) && !IsNullDouble(LengthSum))
            Length = LengthSum + SegmentLength;
    }
    if (Count > 2 && !IsNullDouble(AreaSum) && !IsNullDouble(SegmentLength)) {
        double e = EastSum, n = 0, k = 0;
        double area = AreaSum;
        bool ok = Components(Previous, Current, n, k);
        if (ok) {
            // Each leg adds twice its area against the north axis through First, e being the east
            // offset at its start. For a 10 by 10 square going north, east, south and back, the
            // terms are 0, 0, (20 + 0) * -10 = -200 and 0; half the absolute value is 100,
            // whichever way round it is drawn.
            area += (2 * e + k) * n;
            e += k;
            ok = Components(Current, First, n, k);
            area += (2 * e + k) * n;
        }
        Area = ok ? std::fabs(area) / 2 : kNullDouble;
        if (ok && DisplayDistanceType == dtGround) {
            if (IsNullDouble(HeightSum)) {
                Area = kNullDouble;
            } else {
                double R = kNullDouble;
                KodrinMasterClient* client = tTolvarApp::Client();
                const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr;
                if (projection) {
                    const tEllipsoid ellipsoid = projection->Ellipsoid();
                    const double a = ellipsoid.SemiMajorAxis(), b = ellipsoid.SemiMinorAxis();
                    R = (a + b) / 2;
                    tTolvarWorldCoord at(-1);
                    at.AsNEE(First, kNullDouble);
                    if (at.Available(wcsLocalLatLong)) {
                        const double es = ellipsoid.Eccentricity(), s = std::sin(at.AsLocalLLH().Latitude());
                        // The ellipsoid's radius of curvature in the prime vertical at the first
                        // point's latitude; without a latitude the mean of the semi-axes stays in
                        // use.
                        R = a / std::sqrt(1 - es * es * s * s);
                    }
                }
                if (IsNullDouble(R) || R <= 0) {
                    Area = kNullDouble;
                } else {
                    // The mean of the clicked positions' elevations, one without an elevation
                    // counting as 0.
                    const double h = HeightSum / (Count - 1);
                    // Lengths grow by f at height h, so an area grows by its square: with R =
                    // 6370000 and h = 637, f is 1.0001 and the area gains about 0.02 percent.
                    const double f = (R + h) / R;
                    Area = f * Area * f;
                }
            }
        }
    }
    // The results can be computed without a window; with one, the three fields are repainted at
    // once so that they keep up with the cursor.
    if (m_hWnd) {
        UpdateData(FALSE);
        for (int id : {measure_dialog::kArea, measure_dialog::kLength, measure_dialog::kAzimuth})
            if (CWnd* control = GetDlgItem(id))
                control->UpdateWindow();
    }
}

void tMeasureDialog::StartLine()
{
    auto line = std::make_unique<tMeasureLine>(CoreQuastel::C2DCoord{Current.East(), Current.North()},
                                               CoreQuastel::C2DCoord{Current.East(), Current.North()});
    // The model owns the line and CurrentLine only points to it. The previous line stays in the
    // model as the drawn, committed leg.
    CurrentLine = static_cast<tMeasureLine*>(tTopMostModel::TheModel().Append(std::move(line)));
}

int tMeasureDialog::DoFFI(tFFI* ffi)
{
    CWnd* focus = CWnd::GetFocus();
    const int field = focus ? focus->GetDlgCtrlID() : 0;
    if (!ffi || field == 0)
        return 0;
    FFI_Flags(ffi, field, 3);
    FFI_Cursor(ffi, field, measure_dialog::kCursor);
    FFI_DoubleClick(ffi, this, &tMeasureDialog::DoubleClickRestart);
    if (FFI_KeepFocus(ffi, field))
        return 0;
    // The framework hands a position to the field the request is for; the three edits show the
    // parts of one position, so each takes its part from a request for any of them.
    for (int id : {measure_dialog::kNorthing, measure_dialog::kEasting, measure_dialog::kElevation})
        if (ffi->IsMyFieldEvent(id)) {
            FFI_Northing(ffi, id, Northing);
            FFI_Easting(ffi, id, Easting);
            FFI_Elevation(ffi, id, Elevation);
        }
    if (ffi->IsMyFieldEvent(measure_dialog::kElevation) && ffi->EventKind() == tFFI::kClear)
        Elevation = kNullDouble;
    // The cursor's position reaches whichever of the three edits has the focus.
    const bool positioned = (ffi->PositionFlags() & tFFI::kPositionSet) != 0;
    const bool positionField = ffi->IsMyFieldEvent(measure_dialog::kEasting) || ffi->IsMyFieldEvent(measure_dialog::kNorthing) ||
                               ffi->IsMyFieldEvent(measure_dialog::kElevation);
    if (positionField && ffi->EventKind() == tFFI::kCursor) {
        Current = tNEE(Northing, Easting, Elevation);
        // Until a point is placed, the start of the chain follows the cursor and the sums stay at
        // zero.
        if (Count == 1) {
            First = Current;
            EastSum = AreaSum = LengthSum = 0;
        }
        if (CurrentLine) {
            CurrentLine->SetLineStyle(positioned ? 0 : 1);
            CurrentLine->SetTo(CoreQuastel::C3DCoord{Easting, Northing, 0});
        }
        if (positioned)
            Recompute();
    }
    if (ffi->EventKind() == tFFI::kClick) {
        if (Count > 1) {
            double n = 0, k = 0;
            // A leg that cannot be measured makes the area sum null, and it stays null until the
            // chain is begun again, since a partial sum would give a wrong area.
            if (IsNullDouble(AreaSum) || IsNullDouble(SegmentLength) || !Components(Previous, Current, n, k)) {
                AreaSum = kNullDouble;
            } else {
                AreaSum += (2 * EastSum + k) * n;
                EastSum += k;
            }
            // Length already includes the leg just ended: 30 committed and a leg of 40 make 70. A
            // null length carries on in the same way.
            LengthSum = Length;
        }
        if (!IsNullDouble(Current.Elevation()))
            HeightSum += Current.Elevation();
        Previous = Current;
        StartLine();
        ++Count;
    }
    return 1;
}

void tMeasureDialog::Restart()
{
    AreaSum = LengthSum = HeightSum = 0;
    Count = 1;
    RemoveLines();
    // RemoveLines has deleted the line this pointed to, so a later cursor event must not reach it.
    CurrentLine = nullptr;
    // The plan draws again without the chain.
    tDesktop::RedrawPlanViews();
    Recompute();
}

void tMeasureDialog::DoubleClickRestart(CWnd* dialog)
{
    auto* self = dynamic_cast<tMeasureDialog*>(dialog);
    if (!self)
        return;
    // Restart has to come first, as it deletes all measuring lines, including one StartLine had
    // just added. Current is set before StartLine, which reads it, and Count 2 means one point is
    // already placed.
    self->Restart();
    self->Current = tNEE(self->Northing, self->Easting, self->Elevation);
    self->First = self->Previous = self->Current;
    self->EastSum = self->AreaSum = self->LengthSum = self->HeightSum = 0;
    self->StartLine();
    self->Count = 2;
}

// Clears the chain and leaves the dialog open for the next measurement; only OnCancel goes on to
// the base class.
void tMeasureDialog::OnOK() { Restart(); }

void tMeasureDialog::OnCancel()
{
    Restart();
    tDialog::OnCancel();
}
