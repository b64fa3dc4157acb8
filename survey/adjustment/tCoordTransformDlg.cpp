#include "survey/adjustment/tCoordTransformDlg.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "engine/enumconvert/DataExchange.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordDeleter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tdserver.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tHorizontalPlaneAdjuster.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/points/tNEEH.h"
#include "engine/points/tPointConverter.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WaitCursor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace coord_transform {

constexpr unsigned kUndoText = 550;
constexpr unsigned kProgressTitle = 551;
constexpr unsigned kProgressText = 1011;
constexpr unsigned kReportTitle = 1253;
constexpr unsigned kRefused = 2110;
constexpr unsigned kOriginWithoutPosition = 2113;
constexpr unsigned kSourceText = 50139;
constexpr unsigned kRecomputeNow = 34162;
constexpr int kReportLocation = 13;

tString Text(unsigned number) { return tString(LoadStr(number)); }

// Quality 0 or 1: a position the tool must not move.
bool Refused(std::int32_t quality) { return quality == 0 || quality == 1; }

// The registered messages of the suite that the tool's windows share.
const UINT kMessages[] = {
    RegisterWindowMessage("Lumaric GetMasterView"), RegisterWindowMessage("Lumaric GetViewOptions"),
    RegisterWindowMessage("Lumaric GetFCListPtr"),  RegisterWindowMessage("Lumaric GetOVVersion"),
    RegisterWindowMessage("Lumaric SelectFCFile"),  RegisterWindowMessage("Lumaric_AutoFeatureCodeEvent"),
    RegisterWindowMessage("Lumaric DoFFI"),         RegisterWindowMessage("Lumaric_ProjectionOriginUpdater"),
};

bool SelectionEmpty()
{
    KodrinClient* client = tDesktop::Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    return !selection || selection->IsEmpty();
}

} // namespace coord_transform

IMPLEMENT_DYNAMIC(tCoordTransformDlg, tDialog)

BEGIN_MESSAGE_MAP(tCoordTransformDlg, tDialog)
    ON_EN_CHANGE(tCoordTransformDlg::kOriginEast, OnOriginCoordinateChanged)
    ON_EN_CHANGE(tCoordTransformDlg::kOriginNorth, OnOriginCoordinateChanged)
    ON_BN_CLICKED(tCoordTransformDlg::kCompute, OnComputeFromPoints)
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
END_MESSAGE_MAP()

void RunCoordinateTransformation(CWnd* parent)
{
    auto* dialog = new tCoordTransformDlg(parent);
    dialog->DoSemiModal();
}

tCoordTransformDlg::tCoordTransformDlg(CWnd* parent) : tDialog(IDD, parent) { SemiModalActivity(1); }

tCoordTransformDlg::~tCoordTransformDlg() = default;

void tCoordTransformDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_CoordinateDelta(pDX, EastXCtrlID(kShiftEast, kShiftNorth), m_translationEast, 1);
    DDX_CoordinateDelta(pDX, NorthYCtrlID(kShiftEast, kShiftNorth), m_translationNorth, 1);
    DDX_PreciseReal(pDX, kScale, m_scale, 1);
    if (!IsNullDouble(m_scale)) DDV_MinMaxDouble(pDX, m_scale, 0.001, 1000.0);
    // A transformation needs its rotation: an empty field is refused like the other values.
    DDX_Angle(pDX, kRotation, m_rotation, 1);
    DDX_PointID(pDX, kOriginPoint, m_origin.point, 2);
    DDX_Easting(pDX, EastXCtrlID(kOriginEast, kOriginNorth), m_origin.east, 1);
    DDX_Northing(pDX, NorthYCtrlID(kOriginEast, kOriginNorth), m_origin.north, 1);
}

BOOL tCoordTransformDlg::OnInitDialog()
{
    m_origin.filling = true;
    tDialog::OnInitDialog();
    m_origin.filling = false;
    CheckDlgButton(kReport, ReportFlag() ? 1 : 0);
    if (!coord_transform::SelectionEmpty()) {
        CheckRadioButton(kSelected, kAll, kSelected);
    } else {
        CheckRadioButton(kSelected, kAll, kAll);
        if (CWnd* w = GetDlgItem(kSelected)) w->EnableWindow(FALSE);
        if (CWnd* w = GetDlgItem(kAll)) w->EnableWindow(FALSE);
    }
    SwapCoordControlPrompts(kShiftEast, kShiftNorth);
    SwapCoordControlPrompts(kOriginEast, kOriginNorth);
    CEdit* first = dynamic_cast<CEdit*>(GetDlgItem(kShiftEast));
    if (!first) return TRUE;
    GotoDlgCtrl(first);
    first->SetSel(0, -1);
    return FALSE;
}

void tCoordTransformDlg::OnOriginCoordinateChanged() { m_origin.CoordinateTyped(*this, kOriginPoint); }

void tCoordTransformDlg::OnComputeFromPoints() { m_pairRun.Open(tPointAdjustDlg::kCoordinateMode, PointPairs(), *this); }

LRESULT tCoordTransformDlg::OnActivate(WPARAM, LPARAM)
{
    if (m_pairRun.Returned(*this, kCompute) != tPointPairRun::kBackComputed) return 0;
    const tTolvarSiteAdjustmentParameters& p = m_pairRun.parameters;
    m_translationEast = p.PlaneTranslationEast();
    m_translationNorth = p.PlaneTranslationNorth();
    m_scale = p.PlaneScaleFactor();
    m_rotation = p.PlaneRotationAboutOrigin();
    m_origin.east = p.PlaneOriginEasting();
    m_origin.north = p.PlaneOriginNorthing();
    m_origin.point = m_pairRun.originPoint;
    m_origin.filling = true;
    UpdateData(FALSE);
    m_origin.filling = false;
    return 0;
}

int tCoordTransformDlg::DoFFI(tFFI* ffi) { return m_origin.Fill(*this, ffi, kOriginPoint, kOriginEast, kOriginNorth); }

void tCoordTransformDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    tTolvarSiteAdjustmentParameters parameters;
    parameters.PlaneTranslationEast(m_translationEast);
    parameters.PlaneTranslationNorth(m_translationNorth);
    parameters.PlaneScaleFactor(m_scale);
    parameters.PlaneRotationAboutOrigin(m_rotation);
    if (m_origin.point != 0 && !OriginFromPoint(m_origin.point, m_origin.east, m_origin.north)) {
        // Without a position the origin would be the grid's own and every point would move far.
        AfxMessageBox(OriginWithoutPositionMessage(m_origin.point).GetString(), MB_OK);
        return;
    }
    parameters.PlaneOriginEasting(m_origin.east);
    parameters.PlaneOriginNorthing(m_origin.north);
    ReportFlag() = IsDlgButtonChecked(kReport) != 0;
    const bool selectionOnly = IsDlgButtonChecked(kSelected) != 0;
    if (ApplyTransformation(parameters, ReportFlag(), selectionOnly, m_origin.point)) {
        ClearPointPairs();
        tDialog::OnOK();
    }
}

bool& tCoordTransformDlg::ReportFlag()
{
    static bool flag = false;
    return flag;
}

tAdjustmentPointList& tCoordTransformDlg::PointPairs()
{
    static tAdjustmentPointList pairs;
    return pairs;
}

void tCoordTransformDlg::ClearPointPairs() { PointPairs().clear(); }

bool tCoordTransformDlg::OriginFromPoint(long pointID, double& easting, double& northing)
{
    KodrinClient* client = tDesktop::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!query) return false;
    const t3DCoord location = query->Location(pointID);
    if (IsNullDouble(location.X()) || IsNullDouble(location.Y())) return false;
    easting = location.X();
    northing = location.Y();
    return true;
}

tString tCoordTransformDlg::OriginWithoutPositionMessage(long pointID)
{
    tTableQuery query;
    tString name = query.RecordName(tRecordHandle(query.PointTableID(), pointID), 1);
    if (name.IsEmpty()) name = "?";
    return coord_transform::Text(coord_transform::kOriginWithoutPosition).Replace("%1", name.GetString());
}

int tCoordTransformDlg::TransformPoint(const tZorPointTbl& read, bool stored, const tHorizontalPlaneAdjuster& adjuster,
                                       tRecordDeleter& deleter, tReporterBase* reporter, long sourceReference,
                                       tPointConverter* shown, tPointConverter* back)
{
    using namespace coord_transform;
    // The row read stays the stored one while no point row is written, through the access tables
    // or otherwise.
    const tAccessContext* context = tAccessContext::Current();
    if (IsNullDouble(read.Northing) || IsNullDouble(read.Easting)) return 1;
    if (Refused(read.HorizontalQuality) || Refused(read.ElevationQuality) || Refused(read.EllipsoidHeightQuality))
        return 0;

    // The point's new grid position (movedEast, movedNorth as the report shows them; newEast,
    // newNorth as the point stores them).
    double east = read.Easting, north = read.Northing;
    double movedEast = east, movedNorth = north;
    double newEast = east, newNorth = north;
    if (shown && back) {
        // Moved where the secondary system shows the point; only the grid position changes.
        tNEEH position;
        position.Northing(north);
        position.Easting(east);
        if (!shown->ConvertNEEH(position)) return 1;
        east = movedEast = position.Easting();
        north = movedNorth = position.Northing();
        adjuster.Adjust(movedEast, movedNorth);
        position.Northing(movedNorth);
        position.Easting(movedEast);
        if (!back->ConvertNEEH(position)) return 1;
        newEast = position.Easting();
        newNorth = position.Northing();
    } else {
        adjuster.Adjust(newEast, newNorth);
        movedEast = newEast;
        movedNorth = newNorth;
    }

    // Expanded, then its other evidence retired: coordinate rows, observations to it and
    // position solutions. A point with nothing to retire is settled without a write, so the row
    // read is still the stored one; otherwise the point table's writes are looked at around it.
    const long id = read.PointID;
    const bool settled = deleter.SettleWithoutWrite(id, read.PointClass);
    tTableWrites pointsAt;
    if (!settled) {
        pointsAt = tTableWrites::Now(ttPoint);
        deleter.RetireOtherEvidence(id, read.PointClass);
    }

    // The moved point's row and its new coordinate row, recomputed from that row.
    const auto make = [&](tZorPointTbl& row, tNECoordinateTbl& coordinate) {
        row.Easting = newEast;
        row.Northing = newNorth;
        deleter.MakeCoordinate(row, coordinate);
        coordinate.Northing = row.Northing;
        coordinate.Easting = row.Easting;
        coordinate.Elevation = row.Elevation;
        coordinate.EllipsoidHeight = row.EllipsoidHeight;
        coordinate.HorizontalQuality = row.HorizontalQuality;
        coordinate.ElevationQuality = row.ElevationQuality;
        coordinate.EllipsoidHeightQuality = row.EllipsoidHeightQuality;
        coordinate.HorizSourceRefID = coordinate.ElevationSourceRefID = coordinate.EllipsoidHeightSourceRefID =
            static_cast<std::int32_t>(sourceReference);
        coordinate.ObservationStatus = 0;
        coordinate.CoordinateUsage = 0;
        deleter.Compute(row, coordinate);
    };
    // The new coordinate row finds the point by its id and writes no point row. A point still as
    // read is written with the other points of its turn (WriteKept): its coordinate row and its
    // own row each a few dozen together, the row made where it is kept.
    const bool unchanged = stored && context && (settled || tTableWrites::Now(ttPoint) == pointsAt);
    if (unchanged) {
        deleter.CreateAndUpdateLaterMade(read, make);
    } else {
        tZorPointTbl row = read;
        tNECoordinateTbl coordinate{};
        make(row, coordinate);
        deleter.WriteKept();
        deleter.Create(coordinate, row);
        deleter.Update(row, nullptr);
    }

    if (reporter) {
        tMacroCustomization values;
        values.Scope("$Coordinate Transformation");
        values.Value("Name", sftName, tString(read.Name));
        values.Value("OriginalEasting", sftEasting, east);
        values.Value("AdjustedEasting", sftEasting, movedEast);
        values.Value("OriginalNorthing", sftNorthing, north);
        values.Value("AdjustedNorthing", sftNorthing, movedNorth);
        values.Value("Difference", sftDeltaCoordinate, std::hypot(movedEast - east, movedNorth - north));
        reporter->OutputSection("TableRow", &values, nullptr, 1);
    }
    return 1;
}

void tCoordTransformDlg::TransformText(tTextRS& texts, const tHorizontalPlaneAdjuster& adjuster)
{
    tTextTbl& row = texts.RowData();
    if (IsNullDouble(row.Easting) || IsNullDouble(row.Northing)) return;
    texts.Edit();
    double east = row.Easting, north = row.Northing;
    adjuster.Adjust(east, north);
    row.Easting = east;
    row.Northing = north;
    texts.Update();
}

void tCoordTransformDlg::TransformArc(tArcRS& arcs, const tHorizontalPlaneAdjuster& adjuster)
{
    tArcTbl& row = arcs.RowData();
    if (IsNullDouble(row.Easting) || IsNullDouble(row.Northing)) return;
    arcs.Edit();
    double east = row.Easting, north = row.Northing;
    adjuster.Adjust(east, north);
    row.Easting = east;
    row.Northing = north;
    arcs.Update();
}

int tCoordTransformDlg::ApplyTransformation(tTolvarSiteAdjustmentParameters parameters, bool report,
                                            bool selectionOnly, long originPoint)
{
    using namespace coord_transform;
    KodrinClient* client = tDesktop::Client();
    tUndoManager* undo = client ? client->TheUndoManager() : nullptr;
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!undo || !query) return 0;

    win::beginWaitCursor();
    if (IsNullDouble(parameters.PlaneOriginEasting())) parameters.PlaneOriginEasting(0);
    if (IsNullDouble(parameters.PlaneOriginNorthing())) parameters.PlaneOriginNorthing(0);
    const tHorizontalPlaneAdjuster adjuster(parameters);
    tSelectionSet* current = client->TheSelectionSet();
    const tSelectionSet selection = current ? *current : tSelectionSet();

    int result = 1;
    {
        tUndoAction action(*undo, Text(kUndoText), ActionUndoable);
        const long pointTable = query->PointTableID();
        const long textTable = query->TextTableID();
        const long arcTable = query->ArcTableID();
        tTextRS texts;
        tArcRS arcs;
        // The texts' and arcs' record sets are opened when the run first needs them (the points
        // are read through the deleter).
        bool textsOpen = false, arcsOpen = false;
        const auto open = [](auto& rs, bool& opened) -> auto& {
            if (!opened) rs.Open(nullptr, 3, 3, 512);
            opened = true;
            return rs;
        };

        std::unique_ptr<tReporterHTML> reporter;
        if (report) {
            reporter = std::make_unique<tReporterHTML>();
            if (!reporter->InitReport(tReporterBase::PrependTemplateDir("Coord_Trans.html"), Text(kReportTitle),
                                      kReportLocation, 0, 0, "report header", 0, nullptr, tString())) {
                reporter.reset();
            } else {
                WriteAdjustmentParameterSection(reporter.get(), 1, originPoint, &parameters);
                reporter->OutputSection("TableHeader", nullptr, nullptr, 1);
            }
        }

        const long total = selectionOnly ? selection.GetSize()
                                         : query->RecordCount(ttPoint) + query->RecordCount(static_cast<tTableType>(15)) +
                                               query->RecordCount(static_cast<tTableType>(36));
        tProgressBar progress(Text(kProgressTitle), total, tDuration(-1.0), 0, Text(kProgressText));
        progress.ShowProgress();
        // The bar (without Cancel) is told when the count has moved by a thousandth of the total: a
        // report costs a clock read and a pass over the progress window's messages, more than an
        // item's move of a bar that shows whole percents.
        const long step = total > 1000 ? total / 1000 : 1;
        long told = 0;
        const auto count = [&](long done) {
            if (done < told) return;
            told = done + step;
            progress.CountComplete(done);
        };
        tRecordDeleter deleter;
        // The run adds no observations: tables without any are searched once, not for each point.
        deleter.SkipEmptyObservationTables();
        const long source = tSourceReference::NewSourceReference(Text(kSourceText), stTransformation, 1);

        // The points are read as stored, through the deleter (a point record set's rows are those
        // converted for a secondary system, which the deleter would write back as they are). With
        // a secondary system in use the similarity works on the positions as that system shows
        // them, and each result is converted back into the project's system.
        KodrinServer* server = KodrinServer::Server();
        tSecondaryTransformer* secondary = server ? server->GetSecondaryTransformer() : nullptr;
        std::unique_ptr<tPointConverter> shown, back;
        if (secondary && secondary->Converts() && secondary->Direction() == 0) {
            const tTolvarWorldTransformer* project = server->Projection(-1);
            const tTolvarWorldTransformer* other = secondary->SecondaryTransformer();
            if (project && other) {
                shown = std::make_unique<tPointConverter>(other, project, 0);
                back = std::make_unique<tPointConverter>(project, other, 0);
            }
        }
        // Which points hold coordinate rows is found once for the run.
        deleter.FindCoordinateHolders();
        long n = 0;
        if (selectionOnly) {
            // The selected points are read ahead, a few hundred together.
            int readUntil = 0;
            for (int i = 0; i < selection.GetSize() && result; ++i) {
                count(n++);
                const tRecordHandle handle = selection.GetAt(i);
                const long table = handle.TableID();
                if (table == pointTable && i >= readUntil) {
                    std::vector<long> ahead;
                    for (readUntil = i; readUntil < selection.GetSize() && ahead.size() < tAccessTable::kReadTogether;
                         ++readUntil)
                        if (selection.GetAt(readUntil).TableID() == pointTable)
                            ahead.push_back(selection.GetAt(readUntil).recordID);
                    // The points of the turn before are written first.
                    deleter.WriteKept();
                    deleter.ReadPointsAhead(ahead);
                }
                if (table == pointTable) {
                    if (const tZorPointTbl* row = deleter.ReadStoredPoint(handle.recordID))
                        result = TransformPoint(*row, true, adjuster, deleter, reporter.get(), source, shown.get(),
                                                back.get());
                } else if (table == textTable) {
                    if (open(texts, textsOpen).SeekByHandle(handle.recordID)) TransformText(texts, adjuster);
                } else if (table == arcTable) {
                    if (open(arcs, arcsOpen).SeekByHandle(handle.recordID)) TransformArc(arcs, adjuster);
                }
            }
        } else {
            open(texts, textsOpen);
            open(arcs, arcsOpen);
            // Every point in the table's order, read as stored a few hundred together, as the
            // points of a selection are.
            const std::vector<long> ids = deleter.PointIDs();
            for (size_t i = 0; i < ids.size() && result; ++i) {
                count(n++);
                if (i % tAccessTable::kReadTogether == 0) {
                    deleter.WriteKept();
                    deleter.ReadPointsAhead(std::vector<long>(
                        ids.begin() + static_cast<std::ptrdiff_t>(i),
                        ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), i + tAccessTable::kReadTogether))));
                }
                if (const tZorPointTbl* row = deleter.ReadStoredPoint(ids[i]))
                    result = TransformPoint(*row, true, adjuster, deleter, reporter.get(), source, shown.get(), back.get());
            }
            deleter.WriteKept();
            if (result) {
                for (texts.MoveFirst(); !texts.IsEOF(); texts.MoveNext()) {
                    count(n++);
                    TransformText(texts, adjuster);
                }
                for (arcs.MoveFirst(); !arcs.IsEOF(); arcs.MoveNext()) {
                    count(n++);
                    TransformArc(arcs, adjuster);
                }
            }
        }

        // What is kept is written before the run ends, also when a point refused it (the unwinding
        // undoes it with the rest).
        deleter.WriteKept();
        if (textsOpen) texts.Close();
        if (arcsOpen) arcs.Close();
        progress.KillProgress();
        Kodrin::ResetStatusBarMessage();
        win::endWaitCursor();

        // The recompute follows a run on a selection whether it succeeded or not.
        if (selectionOnly) {
            if (CWnd* frame = tDesktop::_FrameWnd()) frame->SendMessage(WM_COMMAND, kRecomputeNow, 0);
        }
        if (result) {
            if (reporter) {
                reporter->OutputSection("TableFooter", nullptr, nullptr, 0);
                reporter->Show();
            }
        } else {
            reporter.reset();
            action.Unwind();
        }
    }
    if (!result) AfxMessageBox(Text(kRefused).GetString(), MB_OK);
    return result;
}
