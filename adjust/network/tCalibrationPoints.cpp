// Calibration points from the adjusted network and their removal.
#include "adjust/network/tCalibrationPoints.h"

#include "adjust/shell/tTarkelSeams.h"
#include "engine/access/tRecordWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/points/tRecompute.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// Turns the last adjustment's results into WGS-84 calibration coordinates and takes them out
// again. CreateCalibrationPoints asks for the naming, keeps the answer in the two globals,
// collects the adjusted coordinate ids, removes the earlier run and derives the new rows.
// DeriveCalibrationPoints reads the naming from those globals, not from parameters, so they must
// be set before it is called. The source type stamped on everything new is what lets the removal
// find it later. Install hooks creation and removal into the shared seams.
bool gCalibrationSameNames = false;
tString gCalibrationNameSuffix;

// ---- naming dialog

BEGIN_MESSAGE_MAP(tCalibrationNamingDlg, tDialog)
    ON_BN_CLICKED(tCalibrationNamingDlg::kSameNames, OnSameNames)
    ON_BN_CLICKED(tCalibrationNamingDlg::kNewPoints, OnNewPoints)
END_MESSAGE_MAP()

tCalibrationNamingDlg::tCalibrationNamingDlg() : tDialog(IDD, nullptr) {}

// Each control gets its default before RestoreSetting runs; the other way round the default would
// wipe out the restored state.
BOOL tCalibrationNamingDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    CWnd* same = GetDlgItem(kSameNames);
    CWnd* fresh = GetDlgItem(kNewPoints);
    CWnd* suffix = GetDlgItem(kSuffix);
    if (same) {
        CheckDlgButton(kSameNames, BST_CHECKED);
        RestoreSetting(*same, stProject);
    }
    if (fresh) {
        CheckDlgButton(kNewPoints, BST_UNCHECKED);
        RestoreSetting(*fresh, stProject);
    }
    if (suffix) {
        SetDlgItemText(kSuffix, LoadStr(calibration_points::kDefaultSuffixText));
        RestoreSetting(*suffix, stProject);
        // Comes last because it depends on the restored state of the new-points button, not on its
        // default.
        suffix->EnableWindow(IsDlgButtonChecked(kNewPoints) == BST_CHECKED ? TRUE : FALSE);
    }
    return TRUE;
}

// Only the box is disabled. Its text stays and is still saved by OnOK, though it is not used as
// the suffix.
void tCalibrationNamingDlg::OnSameNames()
{
    if (CWnd* suffix = GetDlgItem(kSuffix)) suffix->EnableWindow(FALSE);
}

void tCalibrationNamingDlg::OnNewPoints()
{
    if (CWnd* suffix = GetDlgItem(kSuffix)) suffix->EnableWindow(TRUE);
}

void tCalibrationNamingDlg::OnOK()
{
    for (int id : {int(kSameNames), int(kNewPoints), int(kSuffix)})
        if (CWnd* control = GetDlgItem(id)) SaveSetting(*control, stProject);
    // Starts from "same names, no suffix" so that nothing remains from an earlier confirmation;
    // the suffix text is read only when the same-names button is not checked.
    sameNames_ = true;
    suffix_ = tString();
    if (IsDlgButtonChecked(kSameNames) != BST_CHECKED) {
        sameNames_ = false;
        CString text;
        GetDlgItemText(kSuffix, text);
        suffix_ = tString(static_cast<const char*>(text));
    }
    tDialog::OnOK();
}

// ---- the passes

namespace calibration_points {
namespace {

// On cancel both outputs are left as the caller passed them.
int ModalNaming(bool& sameNames, tString& suffix)
{
    tCalibrationNamingDlg dialog;
    if (dialog.DoModal() != IDOK) return IDCANCEL;
    sameNames = dialog.SameNames();
    suffix = dialog.Suffix();
    return IDOK;
}

// Never null, since SetNamingPrompt puts the dialog back in place of a null;
// CreateCalibrationPoints calls it without a test.
tNamingPrompt gPrompt = &ModalNaming;

// Answers null when there is no server or undo manager, and the callers then carry on without an
// undo step. They hold the result until they return, so that the whole operation falls within its
// lifetime.
std::unique_ptr<tUndoAction> Action(unsigned text)
{
    KodrinServer* server = KodrinServer::Server();
    if (!server || !server->TheUndoManager()) return nullptr;
    return std::make_unique<tUndoAction>(*server->TheUndoManager(), LoadStr(text), ActionUndoable);
}

// The pattern must hold exactly two %li conversions, matching the two long arguments. Text beyond
// 599 characters is cut off.
std::string Format(const char* pattern, long a, long b)
{
    char sql[600];
    std::snprintf(sql, sizeof sql, pattern, a, b);
    return sql;
}

// The status text and wait cursor of a pass, for as long as it lives.
class tBusy {
public:
    explicit tBusy(unsigned text)
    {
        Kodrin::BeginWaitCursor();
        Kodrin::StatusBarMessage(text);
    }
    ~tBusy()
    {
        Kodrin::EndWaitCursor();
        Kodrin::ResetStatusBarMessage();
    }
    // A copy would end the wait cursor and reset the status text a second time.
    tBusy(const tBusy&) = delete;
    tBusy& operator=(const tBusy&) = delete;
};

// At most 255 characters are copied, so the zero fill always leaves a terminator. A 250-character
// name with a 10-character suffix loses the last 5 characters of the suffix.
void CopyName(char (&to)[256], const tString& name)
{
    std::memset(to, 0, sizeof to);
    std::strncpy(to, static_cast<const char*>(name), sizeof to - 1);
}

}  // namespace

// Hands back the prompt it replaces, so a caller can restore it afterwards; null brings the dialog
// back.
tNamingPrompt SetNamingPrompt(tNamingPrompt prompt)
{
    const tNamingPrompt previous = gPrompt;
    gPrompt = prompt ? prompt : &ModalNaming;
    return previous;
}

// Works in two steps because a run leaves two kinds of trace: points of its own, found by the
// point's source, and coordinates attached to existing points, found by the coordinate's source.
void RemoveEarlierCalibrationPoints()
{
    tRecomputeBlocker blocker(true);
    tBusy busy(kRemovingText);
    tSelectionSet points;
    {
        tZorPointRS rows;
        rows.Open(Format("SELECT Point.* FROM Point INNER JOIN SourceReference ON Point.SourceReferenceID = "
                         "SourceReference.ExternalFileReferenceID WHERE ((SourceReference.Type=%li) OR "
                         "(SourceReference.Type=%li))",
                         stCalibrationAdjusted, stCalibrationAdjustment)
                      .c_str(),
                  3, 3, 1);
        // The ids are only gathered here; the points are deleted after the record set is closed,
        // so it is not walked while its rows disappear.
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) points.Append(ttPoint, rows.RowData().PointID);
        rows.Close();
    }
    if (points.GetSize() > 0) points.DeleteEntities(0, nullptr);
    // Each component names its own source, so a row can belong to a calibration run through any
    // one of the three columns. A row deleted for one column is no longer found for the next.
    for (const char* column : {"HorizSourceRefID", "ElevationSourceRefID", "EllipsoidHeightSourceRefID"}) {
        const std::string pattern = std::string("SELECT LLCoordinate.* FROM LLCoordinate INNER JOIN SourceReference ON "
                                                "LLCoordinate.") +
                                    column +
                                    " = SourceReference.ExternalFileReferenceID WHERE ((SourceReference.Type=%li) OR "
                                    "(SourceReference.Type=%li))";
        tLLCoordinateRS rows;
        rows.Open(Format(pattern.c_str(), stCalibrationAdjusted, stCalibrationAdjustment).c_str(), 3, 3, 1);
        rows.SuppressDeleteWarning(1);
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) rows.Delete();
        rows.Close();
    }
}

std::vector<long> AdjustedCoordinateIDs()
{
    // The write-back names its source through the network transformation; the same source is
    // looked up here.
    const long source = tNetworkTransformation::AdjustmentSource();
    char sql[900];
    // The arguments follow the order of the conversions: 0 and 2 for GeoidDerived, 1 for
    // VerticalFixed, 0 for the CSIB reference, then the source three times. Reference 0 is what
    // WriteAdjustedCoordinates gives its geodetic rows, while the grid rows it fills itself get
    // -1.
    std::snprintf(sql, sizeof sql,
                  "SELECT LLCoordinate.* FROM LLCoordinate INNER JOIN Point ON LLCoordinate.PointID = Point.PointID "
                  "WHERE ((((Point.GeoidDerived = %li) OR (Point.GeoidDerived = %li)) AND (Point.VerticalFixed = %li)) "
                  "AND ((LLCoordinate.[CSIB Reference]=%li) AND ((LLCoordinate.HorizSourceRefID=%li) OR "
                  "(LLCoordinate.ElevationSourceRefID=%li) OR (LLCoordinate.EllipsoidHeightSourceRefID=%li))))",
                  0L, 2L, 1L, 0L, source, source, source);
    std::vector<long> ids;
    tLLCoordinateRS rows;
    rows.Open(sql, 3, 3, 1);
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) ids.push_back(rows.RowData().LLCoordinateID);
    rows.Close();
    return ids;
}

// Makes two passes, held points first and then the other adjusted ones. The first pass fills the
// list of held ids that the second uses to avoid writing a point twice. Only coordinates the
// writer accepted are counted.
int DeriveCalibrationPoints(const std::vector<long>& adjustedCoordinates)
{
    tRecomputeBlocker blocker(true);
    tBusy busy(kCreatingText);
    tRecordWriter writer(1);
    std::vector<long> fixed;
    int written = 0;
    // The type given here is one of the two RemoveEarlierCalibrationPoints selects by. Changing it
    // in one place only would leave this run's results behind at the next removal.
    const long source = tSourceReference::NewSourceReference(LoadStr(kCalibrationSourceText), stCalibrationAdjustment, 1);

    // Points the adjustment held: a zero standard error in both horizontal components, or in the
    // ellipsoidal height. The ellipse store keeps the covariance of the horizontal components in
    // SigmaEllipsoidHeight and the height's standard error in AdjustmentValue2.
    {
        tZorPointRS rows;
        rows.Open("SELECT Point.* FROM [Point Adjustment Info] INNER JOIN Point ON [Point Adjustment Info].PointID = "
                  "Point.PointID WHERE (([Point Adjustment Info].SigmaX=0) AND ([Point Adjustment Info].SigmaY=0)) OR "
                  "([Point Adjustment Info].AdjustmentValue2=0)",
                  3, 3, 1);
        std::vector<tZorPointTbl> held;
        // The rows are copied out and the record set closed before the writer starts adding points
        // and coordinates.
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) held.push_back(rows.RowData());
        rows.Close();
        for (const tZorPointTbl& fetched : held) {
            // The join can return a point more than once; only its first row is used.
            if (std::find(fixed.begin(), fixed.end(), fetched.PointID) != fixed.end()) continue;
            fixed.push_back(fetched.PointID);
            tZorPointTbl point = fetched;
            // With the same names the fetched row is passed on whole, id and source included, so
            // the coordinate goes to the existing point. With new points the row is initialised
            // and only the listed fields are carried over. The calibration source is set on new
            // points alone: on an existing point it would make the next removal delete the point
            // itself.
            if (!gCalibrationSameNames) {
                writer.Initialise(point);
                CopyName(point.Name, tString(fetched.Name) + gCalibrationNameSuffix);
                std::memcpy(point.Description, fetched.Description, sizeof point.Description);
                std::memcpy(point.FeatureCode, fetched.FeatureCode, sizeof point.FeatureCode);
                point.PointStyleID = fetched.PointStyleID;
                point.LayerID = fetched.LayerID;
                point.SourceReferenceID = static_cast<std::int32_t>(source);
            }
            tTolvarWorldCoord coordinate(-1L);
            // A held point's WGS-84 position is converted from its own grid position and
            // ellipsoidal height, not read from the adjusted coordinates.
            coordinate.AsNEE(tNEE(fetched.Northing, fetched.Easting, fetched.Elevation), fetched.EllipsoidHeight);
            const tLLH wgs = coordinate.AsWGS();
            tLLCoordinateTbl row{};
            writer.Initialise(row);
            row.Latitude = wgs.Latitude();
            row.Longitude = wgs.Longitude();
            row.EllipsoidHeight = wgs.Height();
            row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID =
                static_cast<std::int32_t>(source);
            row.CSIBReference = 0;
            if (writer.FindOrCreate(row, point)) ++written;
        }
    }

    // Adjusted points not held.
    for (long id : adjustedCoordinates) {
        tLLCoordinateRS rows;
        rows.OpenByHandle(id);
        rows.MoveFirst();
        // The ids were collected before the earlier run was removed, so a row may be gone by now;
        // it is passed over.
        if (rows.IsEOF()) {
            rows.Close();
            continue;
        }
        const tLLCoordinateTbl fetched = rows.RowData();
        rows.Close();
        // A point whose height was held while its horizontal position was adjusted can turn up in
        // both passes. The first pass has dealt with it, so it is left out here.
        if (std::find(fixed.begin(), fixed.end(), fetched.PointID) != fixed.end()) continue;
        tZorPointTbl point{};
        writer.Initialise(point);
        writer.ReadPoint(fetched.PointID, point);
        if (!gCalibrationSameNames) {
            CopyName(point.Name, tString(point.Name) + gCalibrationNameSuffix);
            point.SourceReferenceID = static_cast<std::int32_t>(source);
            // ReadPoint brought in the existing point's id, which the new point must not carry.
            // Once Create succeeds, the id it assigned is copied back, because the coordinate
            // below is attached through point.PointID. If Create fails, no coordinate is written
            // either.
            point.PointID = 0;
            if (!writer.Create(point)) continue;
            point.PointID = static_cast<std::int32_t>(writer.fPointID);
        }
        tLLCoordinateTbl row{};
        writer.Initialise(row);
        row.PointID = point.PointID;
        // The adjusted values are copied without conversion, so a component the adjustment left
        // null stays null.
        row.Latitude = fetched.Latitude;
        row.Longitude = fetched.Longitude;
        row.Elevation = fetched.Elevation;
        row.EllipsoidHeight = fetched.EllipsoidHeight;
        row.CSIBReference = fetched.CSIBReference;
        row.HorizontalQuality = row.ElevationQuality = row.EllipsoidHeightQuality = 4;
        row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID =
            static_cast<std::int32_t>(source);
        if (writer.Create(row, point)) ++written;
    }
    return written;
}

int CreateCalibrationPoints()
{
    bool sameNames = false;
    tString suffix;
    // Cancelling returns before the undo step is opened and before the globals change, so the last
    // confirmed naming survives.
    if (gPrompt(sameNames, suffix) != IDOK) return 0;
    const std::unique_ptr<tUndoAction> action = Action(kCreateUndoText);
    gCalibrationSameNames = sameNames;
    gCalibrationNameSuffix = sameNames ? tString() : suffix;
    const std::vector<long> adjusted = AdjustedCoordinateIDs();
    // Tested before the removal, so a run with nothing adjusted leaves the earlier calibration
    // points in place. Held points alone do not start a run.
    if (adjusted.empty()) {
        AfxMessageBox(LoadStr(kNothingAdjustedText), MB_OK);
        return 0;
    }
    // Has to precede the derivation: the new rows carry a source type the removal selects by, so
    // in the reverse order it would delete what was just made.
    RemoveEarlierCalibrationPoints();
    return DeriveCalibrationPoints(adjusted);
}

void RemoveCalibrationPoints()
{
    // Held to the end of the function so that the removal of points and of coordinates makes a
    // single undo step.
    const std::unique_ptr<tUndoAction> action = Action(kRemoveUndoText);
    RemoveEarlierCalibrationPoints();
}

void Install()
{
    tTarkelSeams& seams = tTarkelSeams::Get();
    // The command drops the count of written coordinates.
    seams.commands[40018] = [] { CreateCalibrationPoints(); };
    seams.removeCalibrationPoints = [] { RemoveCalibrationPoints(); };
}

}  // namespace calibration_points

namespace {
// The constant exists for its initialiser, which runs while the library's globals are being set
// up. A removal already in the seams is kept, and then the creation command is not installed from
// here either.
[[maybe_unused]] const bool calibrationAtLoad = [] {
    if (!tTarkelSeams::Get().removeCalibrationPoints) calibration_points::Install();
    return true;
}();
}  // namespace
