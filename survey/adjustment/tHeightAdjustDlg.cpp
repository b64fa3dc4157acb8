/*
 * Changes the elevations of project points, either by one constant or by a correction that varies
 * over an inclined plane. OnOK turns the fields into a parameter set and hands it to
 * ApplyHeightAdjustment, which walks the selection or the point table and passes the points to
 * AdjustPointHeight inside one undo action. A null height origin northing is what tells the
 * constant from the plane along this path. The plane can also come from the pair dialog:
 * OnComputeFromPoints opens it and OnActivate collects its result. The report choice and the pairs
 * are function statics and outlast the dialog object.
 */
#include "survey/adjustment/tHeightAdjustDlg.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "engine/enumconvert/DataExchange.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tRecordDeleter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WaitCursor.h"

#include <memory>

namespace height_adjust {

constexpr unsigned kUndoText = 754;
constexpr unsigned kProgressTitle = 755;
constexpr unsigned kProgressText = 1011;
constexpr unsigned kReportTitle = 1294;
constexpr unsigned kRefused = 2111;
constexpr unsigned kSourceText = 50555;
constexpr int kReportLocation = 12;

tString Text(unsigned number) { return tString(LoadStr(number)); }

// A quality of 0 or 1 makes a point refuse the change. AdjustPointHeight tests the elevation and
// the ellipsoid height with it, and one refusal ends the whole run.
bool Refused(std::int32_t quality) { return quality == 0 || quality == 1; }

const UINT kMessages[] = {RegisterWindowMessage("Lumaric DoFFI"),
                          RegisterWindowMessage("Lumaric_ProjectionOriginUpdater")};

} // namespace height_adjust

IMPLEMENT_DYNAMIC(tHeightAdjustDlg, tDialog)

BEGIN_MESSAGE_MAP(tHeightAdjustDlg, tDialog)
    ON_EN_SETFOCUS(tHeightAdjustDlg::kConstant, OnConstantFocus)
    ON_EN_SETFOCUS(tHeightAdjustDlg::kOriginPoint, OnPlaneFocus)
    ON_EN_SETFOCUS(tHeightAdjustDlg::kOriginNorth, OnPlaneFocus)
    ON_EN_SETFOCUS(tHeightAdjustDlg::kOriginEast, OnPlaneFocus)
    ON_EN_SETFOCUS(tHeightAdjustDlg::kHeightAtOrigin, OnPlaneFocus)
    ON_EN_SETFOCUS(tHeightAdjustDlg::kSlopeNorth, OnPlaneFocus)
    ON_EN_SETFOCUS(tHeightAdjustDlg::kSlopeEast, OnPlaneFocus)
    ON_EN_CHANGE(tHeightAdjustDlg::kOriginEast, OnOriginCoordinateChanged)
    ON_BN_CLICKED(tHeightAdjustDlg::kCompute, OnComputeFromPoints)
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
    ON_EN_CHANGE(tHeightAdjustDlg::kOriginNorth, OnOriginCoordinateChanged)
END_MESSAGE_MAP()

void RunHeightAdjustment(CWnd* parent)
{
    // Nothing here deletes the dialog. DoSemiModal returns while the window is still in use, so
    // the object lives on the heap and outlasts this function.
    auto* dialog = new tHeightAdjustDlg(parent);
    dialog->DoSemiModal();
}

tHeightAdjustDlg::tHeightAdjustDlg(CWnd* parent) : tDialog(IDD, parent) { SemiModalActivity(1); }

tHeightAdjustDlg::~tHeightAdjustDlg() = default;

void tHeightAdjustDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    // Only the chosen method's fields are read and checked.
    if (m_initialising || IsDlgButtonChecked(kConstantRadio)) DDX_ElevationDelta(pDX, kConstant, m_constant, 1);
    // While the dialog opens, both groups are written although no method is checked yet. Later a
    // bad entry in the plane's fields can't stop a constant adjustment, and the members of the
    // method not chosen keep their last values.
    if (m_initialising || IsDlgButtonChecked(kPlaneRadio)) {
        DDX_PointID(pDX, kOriginPoint, m_origin.point, 2);
        DDX_Easting(pDX, EastXCtrlID(kOriginEast, kOriginNorth), m_origin.east, 1);
        DDX_Northing(pDX, NorthYCtrlID(kOriginEast, kOriginNorth), m_origin.north, 1);
        DDX_ElevationDelta(pDX, kHeightAtOrigin, m_heightAtOrigin, 1);
        DDX_PPM(pDX, EastXCtrlID(kSlopeEast, kSlopeNorth), m_slopeEast, 0, 1);
        DDX_PPM(pDX, NorthYCtrlID(kSlopeEast, kSlopeNorth), m_slopeNorth, 0, 1);
    }
}

BOOL tHeightAdjustDlg::OnInitDialog()
{
    // Writing text into an edit control raises EN_CHANGE just as typing does. The flag is up
    // during the first exchange so that m_origin can tell the two apart.
    m_origin.filling = true;
    tDialog::OnInitDialog();
    m_origin.filling = false;
    m_initialising = false;
    SwapCoordControlPrompts(kOriginEast, kOriginNorth);
    SwapCoordControlPrompts(kSlopeEast, kSlopeNorth);
    if (CEdit* constant = dynamic_cast<CEdit*>(GetDlgItem(kConstant))) {
        GotoDlgCtrl(constant);
        constant->SetSel(0, -1);
    }
    CheckRadioButton(kConstantRadio, kPlaneRadio, kConstantRadio);
    CheckDlgButton(kReport, ReportFlag() ? 1 : 0);
    KodrinClient* client = tDesktop::Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    if (selection && !selection->IsEmpty()) {
        CheckRadioButton(kSelected, kAll, kSelected);
    } else {
        CheckRadioButton(kSelected, kAll, kAll);
        if (CWnd* w = GetDlgItem(kSelected)) w->EnableWindow(FALSE);
        if (CWnd* w = GetDlgItem(kAll)) w->EnableWindow(FALSE);
    }
    return FALSE;
}

// Entering a field chooses its method, so the user needn't click the radio button, and
// DoDataExchange later reads the group that was last worked in.
void tHeightAdjustDlg::OnConstantFocus()
{
    if (!IsDlgButtonChecked(kConstantRadio)) CheckRadioButton(kConstantRadio, kPlaneRadio, kConstantRadio);
}

void tHeightAdjustDlg::OnPlaneFocus()
{
    if (!IsDlgButtonChecked(kPlaneRadio)) CheckRadioButton(kConstantRadio, kPlaneRadio, kPlaneRadio);
}

void tHeightAdjustDlg::OnOriginCoordinateChanged() { m_origin.CoordinateTyped(*this, kOriginPoint); }

void tHeightAdjustDlg::OnComputeFromPoints() { m_pairRun.Open(tPointAdjustDlg::kHeightMode, PointPairs(), *this); }

LRESULT tHeightAdjustDlg::OnActivate(WPARAM, LPARAM)
{
    // WM_ACTIVATE also arrives for ordinary window switches. Returned answers kNotBack unless a
    // pair dialog opened from here has closed.
    const tPointPairRun::Return back = m_pairRun.Returned(*this, kCompute);
    if (back == tPointPairRun::kNotBack) return 0;
    // The plane is chosen before UpdateData, because DoDataExchange writes just the chosen
    // method's fields. It is chosen even when the pair dialog was left without a result; the
    // fields then keep what they had.
    OnPlaneFocus();
    if (back != tPointPairRun::kBackComputed) return 0;
    const tTolvarSiteAdjustmentParameters& p = m_pairRun.parameters;
    m_constant = p.HeightHeightAboveOrigin();
    m_origin.north = p.HeightOriginNorthing();
    m_origin.east = p.HeightOriginEasting();
    m_heightAtOrigin = p.HeightHeightAboveOrigin();
    m_slopeNorth = p.HeightUnitSlopeNorth();
    m_slopeEast = p.HeightUnitSlopeEast();
    m_origin.point = m_pairRun.originPoint;
    m_origin.filling = true;
    UpdateData(FALSE);
    m_origin.filling = false;
    return 0;
}

int tHeightAdjustDlg::DoFFI(tFFI* ffi) { return m_origin.Fill(*this, ffi, kOriginPoint, kOriginEast, kOriginNorth); }

void tHeightAdjustDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    tTolvarSiteAdjustmentParameters parameters;
    parameters.PlaneScaleFactor(kNullDouble);
    // The null origin is the mark of constant mode, and ApplyHeightAdjustment looks at the
    // northing alone. In that mode the slopes are neither set here nor used by the run.
    if (IsDlgButtonChecked(kConstantRadio)) {
        parameters.HeightHeightAboveOrigin(m_constant);
        parameters.HeightOriginNorthing(kNullDouble);
        parameters.HeightOriginEasting(kNullDouble);
    } else {
        parameters.HeightHeightAboveOrigin(m_heightAtOrigin);
        parameters.HeightOriginNorthing(m_origin.north);
        parameters.HeightOriginEasting(m_origin.east);
        parameters.HeightUnitSlopeNorth(m_slopeNorth);
        parameters.HeightUnitSlopeEast(m_slopeEast);
    }
    ReportFlag() = IsDlgButtonChecked(kReport) != 0;
    const bool selectionOnly = IsDlgButtonChecked(kSelected) != 0;
    // The pairs are dropped after a successful run. When the run answers 0, the dialog stays open
    // with its fields and pairs, so the user can change them and try again.
    if (ApplyHeightAdjustment(parameters, ReportFlag(), selectionOnly, m_origin.point)) {
        ClearPointPairs();
        tDialog::OnOK();
    }
}

bool& tHeightAdjustDlg::ReportFlag()
{
    static bool flag = false;
    return flag;
}

tAdjustmentPointList& tHeightAdjustDlg::PointPairs()
{
    static tAdjustmentPointList pairs;
    return pairs;
}

void tHeightAdjustDlg::ClearPointPairs() { PointPairs().clear(); }

int tHeightAdjustDlg::AdjustPointHeight(tZorPointRS& points, long sourceReference, bool constant,
                                        const tTolvarSiteAdjustmentParameters& parameters, tRecordDeleter& deleter,
                                        tReporterBase* reporter)
{
    using namespace height_adjust;
    // The point set shows the point as the surveyor sees it (converted into a secondary system
    // when one is in use): the plane is evaluated there. What is written back starts from the
    // point as stored, which the deleter would otherwise overwrite with the converted position.
    const tZorPointTbl& shown = points.RowData();
    tZorPointTbl row{};
    // A point that can't be read or has no elevation answers 1: it is passed over and the run goes
    // on. The qualities are tested before the null elevation, so a refusing point stops the run
    // even when it has no elevation to change.
    if (!deleter.ReadStoredPoint(shown.PointID, row)) return 1;
    if (Refused(row.ElevationQuality) || Refused(row.EllipsoidHeightQuality)) return 0;
    if (IsNullDouble(row.Elevation)) return 1;

    const double before = row.Elevation;
    double correction = 0;
    const char* section = nullptr;
    if (constant) {
        correction = parameters.HeightHeightAboveOrigin();
        section = "ConstTableRow";
    } else {
        // The plane has to be evaluated somewhere, so a point without a position keeps its
        // elevation here, whereas a constant is added without one.
        if (IsNullDouble(shown.Northing) || IsNullDouble(shown.Easting)) return 1;
        correction = parameters.HeightHeightAboveOrigin();
        // With 0.100 at the origin, slopes of 0.0001 north and 0.0002 east, and a point 200 north
        // and 50 west of the origin, the correction is 0.100 + 0.020 - 0.010 = 0.110.
        correction += parameters.HeightUnitSlopeNorth() * (shown.Northing - parameters.HeightOriginNorthing());
        correction += parameters.HeightUnitSlopeEast() * (shown.Easting - parameters.HeightOriginEasting());
        section = "ParmsTableRow";
    }
    const double after = before + correction;
    // Copied before any record changes, so that the report shows the position at which the plane
    // was evaluated.
    const double shownNorth = shown.Northing, shownEast = shown.Easting;

    const long id = row.PointID;
    // Retiring comes before the new coordinate record is created, so that the new record can't be
    // caught by it.
    deleter.RetireOtherEvidence(id, row.PointClass);

    tNECoordinateTbl coordinate{};
    deleter.MakeCoordinate(row, coordinate);
    // The horizontal position and its quality go over as stored. The new elevation gets quality 2,
    // which is outside the values Refused rejects.
    coordinate.Northing = row.Northing;
    coordinate.Easting = row.Easting;
    coordinate.Elevation = after;
    coordinate.HorizontalQuality = row.HorizontalQuality;
    coordinate.ElevationQuality = 2;
    coordinate.HorizSourceRefID = coordinate.ElevationSourceRefID = coordinate.EllipsoidHeightSourceRefID =
        static_cast<std::int32_t>(sourceReference);

    // Compute comes before Create and Update, so that what they store already holds the recomputed
    // values.
    deleter.Compute(row, coordinate);
    deleter.Create(coordinate, row);
    deleter.Update(row);

    if (reporter) {
        tMacroCustomization values;
        values.Scope("$Elevation Adjustment");
        values.Value("Name", sftName, tString(row.Name));
        values.Value("Northing", sftNorthing, shownNorth);
        values.Value("Easting", sftEasting, shownEast);
        values.Value("Original_Elevation", sftElevation, before);
        values.Value("Adjusted_Elevation", sftElevation, after);
        values.Value("Difference", sftDeltaElevation, correction);
        reporter->OutputSection(section, &values, nullptr, 1);
    }
    return 1;
}

int tHeightAdjustDlg::ApplyHeightAdjustment(tTolvarSiteAdjustmentParameters& parameters, bool report,
                                            bool selectionOnly, long originPoint)
{
    using namespace height_adjust;
    KodrinClient* client = tDesktop::Client();
    tUndoManager* undo = client ? client->TheUndoManager() : nullptr;
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!undo || !query) return 0;

    win::beginWaitCursor();
    tSelectionSet* current = client->TheSelectionSet();
    // The run walks a copy of the selection, so its size and order stay fixed while records
    // change. Without a selection set the copy is empty.
    const tSelectionSet selection = current ? *current : tSelectionSet();
    int result = 1;
    {
        // The inner block ends the undo action, the progress bar and the point set before the
        // message box at the end can open.
        tUndoAction action(*undo, Text(kUndoText), ActionUndoable);
        const long pointTable = query->PointTableID();
        const bool constant = IsNullDouble(parameters.HeightOriginNorthing());

        std::unique_ptr<tReporterHTML> reporter;
        if (report) {
            reporter = std::make_unique<tReporterHTML>();
            // A report that can't be set up is dropped, and the adjustment goes on without it.
            if (!reporter->InitReport(tReporterBase::PrependTemplateDir("Height_Adj.html"), Text(kReportTitle),
                                      kReportLocation, 1, 0, "report header", 0, nullptr, tString())) {
                reporter.reset();
            } else if (constant) {
                reporter->OutputSection("ConstantHeightAdjHeader", nullptr, nullptr, 0);
                reporter->OutputSection("report header info", nullptr, nullptr, 0);
                reporter->OutputSection("ConstTableHeader", nullptr, nullptr, 1);
            } else {
                reporter->OutputSection("PlaneHeightAdjByParamsHeader", nullptr, nullptr, 0);
                reporter->OutputSection("report header info", nullptr, nullptr, 0);
                WriteAdjustmentParameterSection(reporter.get(), 0, originPoint, &parameters);
                reporter->OutputSection("ParmsTableHeader", nullptr, nullptr, 1);
            }
        }

        // Selected records of other tables count towards the total too, because the loop below
        // steps the bar for them as well.
        const long total = selectionOnly ? selection.GetSize() : query->RecordCount(ttPoint);
        tProgressBar progress(Text(kProgressTitle), total, tDuration(-1.0), 0, Text(kProgressText));
        progress.ShowProgress();
        const long source = tSourceReference::NewSourceReference(Text(kSourceText), stTransformation, 1);
        tZorPointRS points;
        points.Open(nullptr, 3, 3, 512);
        tRecordDeleter deleter;

        long n = 0;
        if (selectionOnly) {
            for (int i = 0; i < selection.GetSize() && result; ++i) {
                progress.CountComplete(n++);
                const tRecordHandle handle = selection.GetAt(i);
                if (handle.TableID() == pointTable && points.SeekByHandle(handle.recordID))
                    result = AdjustPointHeight(points, source, constant, parameters, deleter, reporter.get());
            }
        } else {
            for (points.MoveFirst(); !points.IsEOF(); points.MoveNext()) {
                result = AdjustPointHeight(points, source, constant, parameters, deleter, reporter.get());
                if (!result) break;
                progress.CountComplete(n++);
            }
        }

        // Closed before a possible Unwind, so that no open point set stands on rows that are being
        // restored.
        points.Close();
        progress.KillProgress();
        Kodrin::ResetStatusBarMessage();
        win::endWaitCursor();

        if (result) {
            if (reporter) {
                reporter->OutputSection("TableFooter", nullptr, nullptr, 0);
                reporter->Show();
            }
        } else {
            // The unfinished report is thrown away unseen, since it lists changes that Unwind
            // takes back.
            reporter.reset();
            action.Unwind();
        }
    }
    if (!result) AfxMessageBox(Text(kRefused).GetString(), MB_OK);
    return result;
}
