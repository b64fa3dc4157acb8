// The framework's point computation dialog.
#include "framework/app/tCalcPts.h"

#include "framework/app/DesktopResources.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tdserver.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/Prompter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

constexpr double kCalcLongestDistance = 1e7; // metres
constexpr int kCalcAzimuthType = 99;         // the field type azimuths are shown in (as DDX_Azimuth)
constexpr double kCalcQuarterTurn = 1.5707963267948966;

// A real that holds a value: finite and not the engine's null.
bool CalcGiven(double v) { return std::isfinite(v) && !IsNullDouble(v); }

// Cuts the name to 255 characters plus the terminator. Lookup and storage both go through here, so
// a long name is searched for in the same shortened form in which it would be stored.
void CopyCalcPointName(char (&target)[256], const tString& name)
{
    std::snprintf(target, sizeof target, "%s", name.GetString());
}

// Whether the project has a point of that name; its row when asked for.
bool FindCalcPoint(const tString& name, tZorPointTbl* row = nullptr)
{
    tRecordFinder finder;
    tZorPointTbl point;
    finder.Initialise(point);
    CopyCalcPointName(point.Name, name);
    // Copied before the search so that ReadPoint gets an initialised record, not one that Find may
    // have altered.
    tZorPointTbl read = point;
    if (!finder.Find(point))
        return false;
    // A caller that only asks whether the name exists skips the second read.
    if (!row)
        return true;
    finder.ReadPoint(finder.fPointID, read);
    *row = read;
    // A row that comes back without a point id counts as not found, even though the search
    // succeeded.
    return row->PointID != 0;
}

} // namespace

tCalcPts::tCalcPts(CWnd* parent) : tDialog(IDD_DESKTOP_CALCPTS, parent) {}

INT_PTR tCalcPts::DoModal()
{
    // The dialog template lives in the desktop resources, so they have to be loaded before the
    // base class creates the window. -1 is the usual DoModal answer for a dialog that could not be
    // created.
    if (!DesktopLoadResources()) return -1;
    return tDialog::DoModal();
}

BOOL tCalcPts::DoSemiModal()
{
    if (!DesktopLoadResources()) return FALSE;
    return tDialog::DoSemiModal();
}

BOOL tCalcPts::OnInitDialog()
{
    const BOOL result = tDialog::OnInitDialog();
    SetDlgItemText(IDC_DESKTOP_CALC_RESULT, "");
    return result;
}

void tCalcPts::Polar(double north, double east, double azimuth, double distance, double& newNorth, double& newEast)
{
    // The engine's azimuths turn counter-clockwise from grid east.
    tNEE to;
    // Azimuth 0 becomes a quarter turn, so the distance adds to the northing; a quarter-turn
    // azimuth becomes 0, so it adds to the easting. The height is passed as null because only the
    // horizontal position is wanted.
    tCoordinateGeometry::GridFollow(tNEE(north, east, kNullDouble), distance, kCalcQuarterTurn - azimuth, to);
    newNorth = to.North();
    newEast = to.East();
}

void tCalcPts::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DESKTOP_CALC_FROM, m_from);
    // An empty entry is refused (flag 1), as is one that is not a value of its type.
    // The engine keeps an azimuth as the angle counter-clockwise from grid east.
    double engineAzimuth = kCalcQuarterTurn - m_azimuth;
    tDesktop::DDX(kCalcAzimuthType, pDX, IDC_DESKTOP_CALC_AZIMUTH, engineAzimuth, 0x01);
    // Brings the azimuth back into the range from 0 up to a full turn. For 270 degrees the engine
    // angle may be read as 180; 90 - 180 gives -90, and adding 360 restores 270.
    if (pDX->m_bSaveAndValidate) {
        m_azimuth = std::fmod(kCalcQuarterTurn - engineAzimuth, 4 * kCalcQuarterTurn);
        if (m_azimuth < 0) m_azimuth += 4 * kCalcQuarterTurn;
    }
    tDesktop::DDX(sftDistance, pDX, IDC_DESKTOP_CALC_DISTANCE, m_distance, 0x01);
    // The range is tested in negated form so that a NaN, which fails both comparisons, is refused
    // too.
    if (pDX->m_bSaveAndValidate && !(m_distance >= 0 && m_distance <= kCalcLongestDistance)) {
        AfxMessageBox(tString("Enter a distance from ") + tConvert::Length(0) + " to " +
                          tConvert::Length(kCalcLongestDistance) + ".",
                      MB_OK | MB_ICONEXCLAMATION);
        pDX->PrepareEditCtrl(IDC_DESKTOP_CALC_DISTANCE);
        pDX->Fail();
    }
    DDX_Text(pDX, IDC_DESKTOP_CALC_NAME, m_name);
    // Trimming happens only on reading, so a name of blanks is caught by the later empty checks.
    if (pDX->m_bSaveAndValidate) {
        m_from.Trim();
        m_name.Trim();
    }
}

// Checks run from the cheapest to those needing the database: entries first, then an open project,
// then the point and its coordinates. The result members change only after all of them pass.
bool tCalcPts::Compute()
{
    if (!UpdateData(TRUE)) return false;
    if (!CalcGiven(m_azimuth)) {
        AfxMessageBox("Enter the azimuth.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (m_from.IsEmpty()) {
        AfxMessageBox("Enter the point to compute from.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!tDesktop::Client() || !KodrinServer::Server() || !KodrinServer::Server()->TheUndoManager()) {
        AfxMessageBox("Open a project first.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    tZorPointTbl row;
    if (!FindCalcPoint(m_from, &row)) {
        AfxMessageBox(tString("The project has no point named ") + m_from + ".", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!CalcGiven(row.Northing) || !CalcGiven(row.Easting)) {
        AfxMessageBox(tString("The point ") + m_from + " has no grid coordinates.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    Polar(row.Northing, row.Easting, m_azimuth, m_distance, m_north, m_east);
    SetDlgItemText(IDC_DESKTOP_CALC_RESULT,
                   tString("North ") + tConvert::Northing(m_north) + "  East " + tConvert::Easting(m_east));
    return true;
}

// Computes again instead of relying on an earlier Compute, so the stored point matches the entries
// now in the dialog. A failed computation has already told the user why.
bool tCalcPts::Store()
{
    if (!Compute()) return false;
    if (m_name.IsEmpty()) {
        AfxMessageBox("Enter the name of the new point.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // FindOrCreate could match an existing point, so the name has to be known as unused before the
    // writer runs.
    if (FindCalcPoint(m_name)) {
        AfxMessageBox(tString("The project already has a point named ") + m_name + ".", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    try {
        // The undo action is declared before the writer and thus outlives it, keeping all of the
        // writer's work inside one step. Both end with this block, before the views are updated.
        tUndoAction action(*KodrinServer::Server()->TheUndoManager(), "Compute Point");
        tSelectionSet made;
        tImportWriter writer(1, &made);
        tZorPointTbl point;
        writer.Initialise(point);
        CopyCalcPointName(point.Name, m_name);
        tNECoordinateTbl coordinate;
        writer.Initialise(coordinate);
        coordinate.Northing = m_north;
        coordinate.Easting = m_east;
        // Any answer but 1 means the point was not stored as intended, so the writer is abandoned
        // and Finish is not reached.
        if (writer.FindOrCreate(coordinate, point) != 1) {
            writer.Abandon();
            AfxMessageBox("The point could not be stored.", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        writer.Finish();
    } catch (const std::exception& e) {
        AfxMessageBox(tString("The point could not be stored: ") + e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    tDesktop::UpdateAllViews();
    // Only the name is cleared; the from point, azimuth and distance stay for the next point. A
    // second press of Store then stops at the empty name.
    SetDlgItemText(IDC_DESKTOP_CALC_NAME, "");
    m_name.Empty();
    return true;
}

int tCalcPts::DoFFI(tFFI* ffi)
{
    tString picked;
    if (!FFI_Name(ffi, IDC_DESKTOP_CALC_FROM, picked) || picked.IsEmpty()) return 0;
    m_from = picked;
    // The field has to be set along with the member, because the next Compute reads the from point
    // back from the field.
    SetDlgItemText(IDC_DESKTOP_CALC_FROM, m_from.GetString());
    return 1;
}

// The results of Compute and Store are not needed here, since both report their own failures. TRUE
// marks the command as handled.
BOOL tCalcPts::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_DESKTOP_CALC_COMPUTE) {
        Compute();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_DESKTOP_CALC_STORE) {
        Store();
        return TRUE;
    }
    return tDialog::OnCommand(wParam, lParam);
}
