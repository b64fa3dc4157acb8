// The point constraint dialog of the network adjustment.
#include "adjust/network/tPointConstraintDlg.h"

#include "adjust/shell/tAdjustAddIn.h"
#include "adjust/shell/tConfidenceScalars.h"
#include "adjust/shell/tTarkelSeams.h"
#include "framework/app/tDesktop.h"
#include "engine/access/tRecordWriter.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tdserver.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "engine/points/tRecomputePoint.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/gdi/SysColor.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace point_constraints {
namespace {

// Horizontal takes two bits, so code asks whether it is held by comparing the masked value with
// kHorizontal, while one-bit height and elevation can be tested against zero. A mask of 11 (3 + 8)
// holds horizontal and elevation but not height.
constexpr std::int32_t kHorizontal = 3, kHeight = 4, kElevation = 8;
// The marks number the components differently from the masks above: 4 is height in a component
// mask but elevation in a mark. edited, fixed, observed and status carry component bits; changes
// and editedValues carry marks. kMarkMask records that the set of held components changed, whether
// or not a value was typed.
constexpr std::int32_t kMarkHorizontal = 1, kMarkHeight = 2, kMarkElevation = 4, kMarkMask = 8;

bool IsNull(double value) { return IsNullDouble(value); }

// Clones the registered converter so that the dialog owns its own. A missing one gives a null
// pointer, which ShowRow and Validate test for.
template <class Registered>
std::unique_ptr<tTypedConverterBase<double>> CopyOf(const Registered* registered)
{
    std::unique_ptr<tTypedConverterBase<double>> copy;
    if (registered) copy.reset(registered->Clone());
    return copy;
}

// What the coordinate rows of a point already supply, by kind of row: grid rows, local
// geographic rows (a CSIB reference other than 0) and WGS-84 rows. A row supplies a component
// whose quality column is 0; rows marked by their observation status are not counted.
struct tConstraintFinder {
    std::int32_t grid = 0, local = 0, wgs = 0;

    // Quality 0 for horizontal and elevation with any other for height gives 3 | 8 = 11.
    static std::int32_t Supplied(std::int32_t horizontal, std::int32_t elevation, std::int32_t height)
    {
        return (horizontal == 0 ? kHorizontal : 0) | (elevation == 0 ? kElevation : 0) | (height == 0 ? kHeight : 0);
    }
    // Adds to the three masks by OR, so a component counts as supplied when at least one row of
    // that kind supplies it, even if different rows supply different components. The masks are not
    // cleared here, so a finder serves one point.
    void Find(const tZorPointTbl& point)
    {
        if (point.PointClass == 1) {
            // A compact point carries its grid coordinate in its own row.
            grid |= Supplied(point.HorizontalQuality, point.ElevationQuality, point.EllipsoidHeightQuality);
        }
        {
            tNECoordinateRS rows;
            // The reference is to the recordset's own row buffer, so moving the recordset changes
            // what row reads; nothing may be kept through it after a move.
            tNECoordinateTbl& row = rows.RowData();
            rows.OpenByParent(point.PointID, ttPoint, 1);
            for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext())
                if (row.ObservationStatus != 1)
                    grid |= Supplied(row.HorizontalQuality, row.ElevationQuality, row.EllipsoidHeightQuality);
            rows.Close();
        }
        tLLCoordinateRS rows;
        tLLCoordinateTbl& row = rows.RowData();
        rows.OpenByParent(point.PointID, ttPoint, 1);
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
            if (row.ObservationStatus == 1) continue;
            (row.CSIBReference != 0 ? local : wgs) |=
                Supplied(row.HorizontalQuality, row.ElevationQuality, row.EllipsoidHeightQuality);
        }
        rows.Close();
    }
};

// Without a server or an undo manager the result is null and the caller's writes go ahead without
// an undo step. The caller must keep the returned object alive over the writes it is to group.
std::unique_ptr<tUndoAction> Action(unsigned text)
{
    KodrinServer* server = KodrinServer::Server();
    if (!server || !server->TheUndoManager()) return nullptr;
    return std::make_unique<tUndoAction>(*server->TheUndoManager(), LoadStr(text), ActionUndoable);
}

}  // namespace

// A write the project refused ends the command with its message.
[[noreturn]] void Fail()
{
    // Raised as a COM error exception, so the rows still waiting in OnOK are not written, while
    // locals such as the undo action and the wait cursor are released by their destructors.
    _com_issue_error(E_FAIL, LoadStr(tPointConstraintDlg::kWriteFailedText));
}

namespace {

// Keeps the wait cursor up for the lifetime of the object. Text 0 leaves the status bar alone,
// both on entry and on exit. Copying is disabled because a second destructor would end the wait
// cursor once too often.
class tWait {
public:
    explicit tWait(unsigned text) : status_(text != 0)
    {
        Kodrin::BeginWaitCursor();
        if (status_) Kodrin::StatusBarMessage(text);
    }
    ~tWait()
    {
        Kodrin::EndWaitCursor();
        if (status_) Kodrin::ResetStatusBarMessage();
    }
    tWait(const tWait&) = delete;
    tWait& operator=(const tWait&) = delete;

private:
    bool status_;
};

}  // namespace

void Install()
{
    tTarkelSeams::Get().commands[tAdjustAddIn::kPointConstraints] = [] {
        // The network is asked for when the command runs, not when it is registered, so the dialog
        // works on the network current at that moment.
        tPointConstraintDlg dialog(tAdjustNetwork::TheNetwork());
        dialog.DoModal();
    };
}

}  // namespace point_constraints

using namespace point_constraints;
using Recompute::tRecomputeCoordinate;
using Recompute::tRecomputePoint;

// ---- the grid

bool tConstraintGrid::OnHeaderClicked(ROWCOL row, ROWCOL col, UINT, CPoint)
{
    // A click outside the header row is reported as not handled; column headers go to the dialog,
    // which sorts.
    if (row != 0) return false;
    dialog_.OnHeader(col);
    return true;
}

void tConstraintGrid::OnChangedSelection(const CGXRange*, bool dragging, bool)
{
    // While the mouse is still dragging, the selection is not passed on, so the check boxes and
    // the program's selection set follow once, at the end of the drag.
    if (!dragging) dialog_.OnSelection();
}

bool tConstraintGrid::LimitSelection(CGXRange* range, bool, bool)
{
    if (!range || !range->IsValid() || range->bottom == GX_INVALID) return false;
    // Moves the top of the range down to row 1, so a selection that starts in the header row
    // covers data rows alone: rows 0 to 4 become 1 to 4.
    range->SetRows(std::max<ROWCOL>(1, range->top), range->bottom);
    return true;
}

bool tConstraintGrid::ValidateCell(ROWCOL row, ROWCOL col)
{
    // The stored cell value is replaced by the control's text when this is the current cell and
    // the control was modified, since text being typed has not yet reached the cell. Otherwise the
    // old value would be validated and the typed one missed.
    CString text = GetValueRowCol(row, col);
    ROWCOL currentRow = 0, currentCol = 0;
    if (GetCurrentCell(currentRow, currentCol) && currentRow == row && currentCol == col)
        if (CGXControl* control = GetCurrentCellControl(); control && control->GetModify()) control->GetCurrentText(text);
    return dialog_.Validate(row, col, text);
}

void tConstraintGrid::SortKey(ROWCOL row, ROWCOL col, const CGXSortInfo& info, const CGXStyle& style, CString& key)
{
    // The dialog supplies keys for the two position columns where it can; the others fall back to
    // the grid's own key.
    if (dialog_.SortKeyOf(row, col, key)) return;
    CGXGridWnd::SortKey(row, col, info, style, key);
}

void tConstraintGrid::OnViewSizeChanged()
{
    // The column count leaves out column 0, so this holds once SetUpColumns has run. A size change
    // before that must not widen columns that are not set up yet.
    if (IsInitialized() && GetColCount() + 1 == static_cast<ROWCOL>(tPointConstraintDlg::kColumns))
        dialog_.WidenColumns();
}

void tConstraintGrid::CellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt, int type)
{
    // The base class fills in the stored style first, so that the selection colours are laid over
    // it. Header cells and unselected cells are left as the base class made them.
    CGXGridWnd::CellStyle(row, col, style, mt, type);
    if (type == 0 && row > 0 && IsSelectedRowCol(row, col)) dialog_.SelectedStyle(row, col, style);
}

// ---- the dialog

BEGIN_MESSAGE_MAP(tPointConstraintDlg, tDialog)
    ON_BN_CLICKED(tPointConstraintDlg::kGridMode, OnModeClicked)
    ON_BN_CLICKED(tPointConstraintDlg::kLocalMode, OnModeClicked)
    ON_BN_CLICKED(tPointConstraintDlg::kWGSMode, OnModeClicked)
    ON_BN_CLICKED(tPointConstraintDlg::kHorizontalBox, OnBoxClicked)
    ON_BN_CLICKED(tPointConstraintDlg::kElevationBox, OnBoxClicked)
    ON_BN_CLICKED(tPointConstraintDlg::kHeightBox, OnBoxClicked)
END_MESSAGE_MAP()

tPointConstraintDlg::tPointConstraintDlg(tAdjustNetwork* network, CWnd* parent)
    : tDialog(IDD, parent), network_(network), grid_(*this), llRows_(std::make_unique<tLLCoordinateRS>()),
      neRows_(std::make_unique<tNECoordinateRS>()), recompute_(std::make_unique<tRecomputePoint>())
{
    llRows_->Open(nullptr, 3, 3, 512);
    neRows_->Open(nullptr, 3, 3, 512);
    // Without a conversion library the converters stay null: ShowRow then writes no values into
    // columns 1 to 4, and Validate refuses what is typed there.
    if (tTypeConversionLibrary* library = ConversionLibrary()) {
        northing_ = CopyOf(library->LengthCvtr(static_cast<tSurveyFieldTypes>(70)));
        easting_ = CopyOf(library->LengthCvtr(static_cast<tSurveyFieldTypes>(69)));
        height_ = CopyOf(library->LengthCvtr(static_cast<tSurveyFieldTypes>(71)));
        latitude_ = CopyOf(library->LatitudeCvtr(static_cast<tSurveyFieldTypes>(118)));
        longitude_ = CopyOf(library->LongitudeCvtr(static_cast<tSurveyFieldTypes>(119)));
    }
}

tPointConstraintDlg::~tPointConstraintDlg()
{
    if (llRows_->IsOpen()) llRows_->Close();
    if (neRows_->IsOpen()) neRows_->Close();
}

bool tPointConstraintDlg::EastFirst() const
{
    // Read afresh at each call, with north first when there are no settings. Header, converter,
    // display, sort key and stored edit all ask this method, so they must go on agreeing on which
    // of columns 1 and 2 is the easting.
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return settings && settings->PutEastBeforeNorth();
}

// Sets the coordinate as WGS-84 and reads it back as local; WGSOf goes the other way. The
// elevation travels with the position because the conversion object takes both, so callers pass
// the elevation that belongs to the same coordinate, control or current.
tLLH tPointConstraintDlg::LocalOf(const tLLH& wgs, double elevation) const
{
    tTolvarWorldCoord coordinate(-1L);
    coordinate.AsWGS(wgs, elevation);
    return coordinate.AsLocalLLH();
}

tLLH tPointConstraintDlg::WGSOf(const tLLH& local, double elevation) const
{
    tTolvarWorldCoord coordinate(-1L);
    coordinate.AsLocalLLH(local, elevation);
    return coordinate.AsWGS();
}

// The order matters: the rows are built before the grid shows them, and the grid is filled before
// the selection set is applied, because that looks points up through the grid rows.
BOOL tPointConstraintDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    tWait wait(kOpeningText);
    CheckRadioButton(kGridMode, kWGSMode, kGridMode);
    mode_ = 0;
    if (network_) {
        if (CWnd* label = GetDlgItem(kLabel)) {
            std::string text = LoadStr(kLabelFormat);
            if (const auto at = text.find("%1"); at != std::string::npos)
                text.replace(at, 2, static_cast<const char*>(network_->Settings().DatumName()));
            label->SetWindowText(text.c_str());
        }
        tAdjustStationTable& stations = network_->Stations();
        // SeekPoint and CurrentPoint are used between OpenPoints and ClosePoints, here as in OnOK.
        stations.OpenPoints();
        for (int i = 0; i < stations.StationCount(); ++i) {
            tConstraintRow row;
            row.pointID = stations.PointIdAt(i);
            if (stations.SeekPoint(row.pointID) && stations.CurrentPoint())
                BuildRow(*stations.CurrentPoint(), row);
            else
                row.hasData = false;
            rows_.push_back(row);
        }
        stations.ClosePoints();
    }
    grid_.SubclassDlgItem(kGrid, this);
    grid_.Initialize();
    // The dialog writes the values of its read-only cells itself.
    grid_.GetParam()->SetLockReadOnly(false);
    // Rows are selected whole, by their names as by their cells, one or several.
    grid_.GetParam()->EnableSelection(GX_SELDEFAULT | GX_SELROW);
    GXUseDialogFont(grid_, *this);
    CGXFont headerFont;
    headerFont.SetWeight(400);
    grid_.ChangeRowHeaderStyle(CGXStyle().SetFont(headerFont), gxApplyNew);
    grid_.ChangeColHeaderStyle(CGXStyle().SetFont(headerFont), gxApplyNew);
    SetUpColumns();
    FillGrid();
    SelectFromSelectionSet();
    // A box can be used when at least one station has that component observed, whatever is
    // selected. The indices (0 horizontal, 1 elevation, 2 height) must match the box arrays in
    // RefreshCheckBoxes and OnBoxClicked.
    for (const tConstraintRow& row : rows_) {
        boxEnabled_[0] = boxEnabled_[0] || (row.observed & kHorizontal) == kHorizontal;
        boxEnabled_[1] = boxEnabled_[1] || (row.observed & kElevation) != 0;
        boxEnabled_[2] = boxEnabled_[2] || (row.observed & kHeight) != 0;
    }
    // FillGrid has already refreshed the boxes, but before boxEnabled_ was known, so they are
    // refreshed again.
    RefreshCheckBoxes();
    grid_.SetFocus();
    // FALSE tells the framework that the focus has been set here and must not be moved to the
    // first control.
    return FALSE;
}

void tPointConstraintDlg::BuildRow(const tZorPointTbl& point, tConstraintRow& row)
{
    row.name = tString(point.Name);
    row.pointID = point.PointID;
    tAdjustStationTable::Entry entry;
    if (network_ && network_->StationsAsTheyAre().GetEntry(point.PointID, entry)) row.observed = entry.observed;
    row.current = tNEE(point.Northing, point.Easting, point.Elevation);
    // The point's own latitude, longitude and ellipsoidal height are taken as local and converted,
    // so that the row keeps its geodetic values in WGS-84 throughout. Local values are derived
    // from them when needed.
    row.currentWGS = WGSOf(tLLH(point.Latitude, point.Longitude, point.EllipsoidHeight), point.Elevation);
    // This status is provisional: LoadControlCoordinates replaces it when the recompute succeeds.
    row.status = tAdjustStationTable::PointOpenMask(&point);
    row.changes = row.editedValues = 0;
    LoadControlCoordinates(row);
    // Only observed components can be held. With observed 11 and a point mask of 15, fixed becomes
    // 11. As edited starts equal to fixed, OnOK finds no change until the user makes one.
    row.fixed = row.observed & tAdjustStationTable::PointFixedMask(&point);
    row.edited = row.fixed;
}

void tPointConstraintDlg::LoadControlCoordinates(tConstraintRow& row)
{
    // The control coordinate starts as the current one, so a point that cannot be recomputed still
    // has usable values, and the early return below leaves its record handles as they were
    // constructed.
    row.controlNEE = row.current;
    row.controlWGS = row.currentWGS;
    tRecomputeCoordinate best;
    if (!recompute_->ComputePoint(row.pointID, best, static_cast<tSourceType>(50))) return;
    tNEE nee;
    tLLH local;
    best.Coordinates(nee, local, 0);
    row.horizontalRecord = best.QualityTriple.Horizontal.Source;
    row.heightRecord = best.QualityTriple.HeightItem.Source;
    row.elevationRecord = best.QualityTriple.ElevationItem.Source;
    const tLLH wgs = WGSOf(local, nee.Elevation());
    const tQuality horizontal = best.QualityTriple.Horizontal.Quality;
    const tQuality elevation = best.QualityTriple.ElevationItem.Quality;
    const tQuality height = best.QualityTriple.HeightItem.Quality;
    // A component has its status bit when its best quality is 0. WriteControlCoordinates later
    // requires these bits before it ties a component to its record.
    row.status = tAdjustStationTable::MakeComponentMask(horizontal == 0, elevation == 0, height == 0);
    // A component the recompute leaves null or takes from a check value keeps the current value.
    const auto keep = [](double value, tQuality quality) { return IsNull(value) || quality == qCheck; };
    // Each component is decided separately. If the recompute gives a good position but a null
    // height, the control takes the new latitude and longitude with the current height. Latitude,
    // longitude, north and east are judged by the horizontal quality, height and elevation each by
    // its own.
    row.controlWGS = tLLH(keep(wgs.Latitude(), horizontal) ? row.currentWGS.Latitude() : wgs.Latitude(),
                          keep(wgs.Longitude(), horizontal) ? row.currentWGS.Longitude() : wgs.Longitude(),
                          keep(wgs.Height(), height) ? row.currentWGS.Height() : wgs.Height());
    row.controlNEE = tNEE(keep(nee.North(), horizontal) ? row.current.North() : nee.North(),
                          keep(nee.East(), horizontal) ? row.current.East() : nee.East(),
                          keep(nee.Elevation(), elevation) ? row.current.Elevation() : nee.Elevation());
}

// Also run on a change of mode, where the headers of columns 1 and 2 change; the widths are then
// kept because WidenColumns acts once.
void tPointConstraintDlg::SetUpColumns()
{
    grid_.SetColCount(kColumns - 1);
    unsigned first = 0, second = 0;
    if (mode_ == 0) {
        first = EastFirst() ? kEastingHeader : kNorthingHeader;
        second = EastFirst() ? kNorthingHeader : kEastingHeader;
    } else if (mode_ == 1) {
        first = kLocalLatitudeHeader;
        second = kLocalLongitudeHeader;
    } else {
        first = kWGSLatitudeHeader;
        second = kWGSLongitudeHeader;
    }
    const unsigned headers[kColumns] = {kNameHeader, first, second, kHeightHeader, kElevationHeader, kFixHeader};
    for (ROWCOL col = 0; col < kColumns; ++col)
        grid_.SetValueRange(CGXRange(0, col), LoadStr(headers[col]));
    // The columns grow to the grid's width once, when the width is known: at once when the front
    // end has told it, else when it first does.
    if (grid_.HasViewSize()) WidenColumns();
}

void tPointConstraintDlg::WidenColumns()
{
    if (widened_) return;
    const CRect client = grid_.GetGridRect();
    int total = 0;
    for (ROWCOL col = 0; col < kColumns; ++col) total += grid_.GetColWidth(col);
    const int spare = client.Width() - total - grid_.GetVScrollBarWidth();
    // A grid not yet at its size (a front end lays it out in steps) waits for the next one.
    if (spare <= 0) return;
    widened_ = true;
    // Columns 0 to 2 get three shares where the others get one. With six columns and 100 spare
    // pixels, d is 16 and h is 8: three columns grow by 24 and three by 8, 96 in total. The 4
    // pixels lost to rounding go to column 0 below, less one.
    const int d = spare / kColumns, h = d / 2;
    for (ROWCOL col = 0; col < kColumns; ++col)
        grid_.SetColWidth(col, col, grid_.GetColWidth(col) + (col <= 2 ? d + h : d - h));
    total = 0;
    for (ROWCOL col = 0; col < kColumns; ++col) total += grid_.GetColWidth(col);
    if (client.Width() > total + grid_.GetVScrollBarWidth() + 1)
        grid_.SetColWidth(0, 0, grid_.GetColWidth(0) + client.Width() - total - grid_.GetVScrollBarWidth() - 1);
}

const tTypedConverterBase<double>* tPointConstraintDlg::ConverterOf(ROWCOL col) const
{
    // Height and elevation share one converter. Columns without a converter, the name and the fix
    // description, give null.
    if (col == 3 || col == 4) return height_.get();
    if (col != 1 && col != 2) return nullptr;
    if (mode_ != 0) return col == 1 ? latitude_.get() : longitude_.get();
    // Comparing the two truths covers both orders: with east first, column 1 is easting and column
    // 2 northing; with north first, column 1 compares true with false and gives northing, column 2
    // false with false and gives easting.
    const bool east = (col == 1) == EastFirst();
    return east ? easting_.get() : northing_.get();
}

void tPointConstraintDlg::FillGrid()
{
    // The earlier lock state is remembered and put back, so a caller that had already locked the
    // grid keeps its lock.
    const bool locked = grid_.LockUpdate(true);
    grid_.SetRowCount(static_cast<ROWCOL>(rows_.size()));
    if (!rows_.empty())
        grid_.SetStyleRange(CGXRange(1, 0, static_cast<ROWCOL>(rows_.size()), kColumns - 1),
                            CGXStyle().SetControl(GX_IDS_CTRL_STATIC).SetReadOnly(true));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // The item data of column 0 ties a grid row to its index in rows_. Sorting reorders the
        // grid but not rows_, so code must go through RecordOf and GridRowOf instead of taking row
        // minus one. It is written afresh here because rows are refilled in record order and then
        // sorted again.
        grid_.SetStyleRange(CGXRange(static_cast<ROWCOL>(i + 1), 0), CGXStyle().SetItemData(i));
        ShowRow(static_cast<ROWCOL>(i + 1), rows_[i]);
    }
    RefreshCheckBoxes();
    Sort();
    grid_.LockUpdate(locked);
    grid_.Redraw();
}

// A held component shows its control value and a free one its current value, component by
// component. A row held in elevation alone thus shows the current position and height beside the
// control elevation. Observed components become editable cells, the others grey static ones.
void tPointConstraintDlg::ShowRow(ROWCOL r, tConstraintRow& row)
{
    const COLORREF window = GetSysColor(COLOR_WINDOW), face = GetSysColor(COLOR_BTNFACE);
    grid_.SetValueRange(CGXRange(r, 0), row.name.GetString());
    // Both horizontal bits must be set; a test against zero would also accept half a position.
    const bool holdsHorizontal = (row.edited & kHorizontal) == kHorizontal;
    const bool holdsHeight = (row.edited & kHeight) != 0, holdsElevation = (row.edited & kElevation) != 0;
    const tNEE& nee = holdsHorizontal ? row.controlNEE : row.current;
    const tLLH& wgsHorizontal = holdsHorizontal ? row.controlWGS : row.currentWGS;
    const tLLH& wgsHeight = holdsHeight ? row.controlWGS : row.currentWGS;
    const double elevation = holdsElevation ? row.controlNEE.Elevation() : row.current.Elevation();
    double first = kNullDouble, second = kNullDouble, height = kNullDouble;
    if (mode_ == 0) {
        first = EastFirst() ? nee.East() : nee.North();
        second = EastFirst() ? nee.North() : nee.East();
    } else if (mode_ == 2) {
        first = wgsHorizontal.Latitude();
        second = wgsHorizontal.Longitude();
    } else {
        const tLLH local = LocalOf(wgsHorizontal, (holdsHorizontal ? row.controlNEE : row.current).Elevation());
        first = local.Latitude();
        second = local.Longitude();
    }
    if (mode_ == 2)
        height = wgsHeight.Height();
    else
        height = LocalOf(wgsHeight, (holdsHeight ? row.controlNEE : row.current).Elevation()).Height();
    const double values[5] = {0, first, second, height, elevation};
    const std::int32_t components[5] = {0, kHorizontal, kHorizontal, kHeight, kElevation};
    for (ROWCOL col = 1; col <= 4; ++col) {
        tString text;
        if (const tTypedConverterBase<double>* converter = ConverterOf(col))
            if (converter->ToString(values[col], text)) grid_.SetValueRange(CGXRange(r, col), text.GetString());
        const bool observed = (row.observed & components[col]) == components[col];
        grid_.SetStyleRange(CGXRange(r, col), CGXStyle()
                                                  .SetInterior(observed ? window : face)
                                                  .SetControl(observed ? GX_IDS_CTRL_EDIT : GX_IDS_CTRL_STATIC)
                                                  .SetReadOnly(!observed));
    }
    const int kinds[3] = {3, 2, 0};
    grid_.SetValueRange(CGXRange(r, 5), ComponentDescription(row.edited, row.status, kinds[mode_]).GetString());
    grid_.SetStyleRange(CGXRange(r, 5), CGXStyle().SetInterior(window).SetControl(GX_IDS_CTRL_STATIC));
    // A typed value counts as a change only while its component is held.
    const std::int32_t heldMarks = (holdsHorizontal ? kMarkHorizontal : 0) | (holdsHeight ? kMarkHeight : 0) |
                                   (holdsElevation ? kMarkElevation : 0);
    // The mask mark passes through unchanged, while the value marks are rebuilt from editedValues.
    // If a northing was typed and horizontal is then released, bit 1 leaves changes but stays in
    // editedValues; holding it again brings back both the typed value and its mark.
    row.changes = (row.changes & ~(kMarkHorizontal | kMarkHeight | kMarkElevation)) | (row.editedValues & heldMarks);
}

int tPointConstraintDlg::RecordOf(ROWCOL gridRow)
{
    return static_cast<int>(grid_.GetItemDataRowCol(gridRow, 0));
}

ROWCOL tPointConstraintDlg::GridRowOf(int record)
{
    // Row 0 is the header, so 0 serves as the answer for a record that has no row.
    for (ROWCOL r = 1; r <= grid_.GetRowCount(); ++r)
        if (RecordOf(r) == record) return r;
    return 0;
}

std::vector<int> tPointConstraintDlg::SelectedRecords()
{
    std::vector<int> records;
    CRowColArray first, last;
    if (!grid_.GetSelectedRows(first, last)) return records;
    // Selected ranges may overlap or start in the header, so rows are clamped to the data and
    // taken once: ranges 0 to 3 and 2 to 5 give rows 1, 2, 3, 4, 5.
    std::set<ROWCOL> seen;
    for (std::size_t i = 0; i < first.size(); ++i)
        for (ROWCOL r = std::max<ROWCOL>(first[i], 1); r <= last[i] && r <= grid_.GetRowCount(); ++r)
            if (seen.insert(r).second) records.push_back(RecordOf(r));
    return records;
}

void tPointConstraintDlg::OnHeader(ROWCOL col)
{
    if (col >= kColumns) return;
    // A second click on the same header reverses the order. Another column starts ascending,
    // except column 5, which starts descending.
    if (col == sortColumn_)
        sortDescending_ = !sortDescending_;
    else {
        sortColumn_ = col;
        sortDescending_ = col == 5;
    }
    Sort();
    grid_.Redraw();
}

void tPointConstraintDlg::Sort()
{
    if (grid_.GetRowCount() == 0) return;
    CGXSortInfo info;
    info.nRC = sortColumn_;
    // Name and fix description sort as text, the coordinates as numbers. Edits do not sort again:
    // Validate and OnBoxClicked leave the row where it is, so it does not jump away under the
    // user.
    info.sortType = sortColumn_ == 0 || sortColumn_ == 5 ? CGXSortInfo::alphanumeric : CGXSortInfo::numeric;
    info.sortOrder = sortDescending_ ? CGXSortInfo::descending : CGXSortInfo::ascending;
    info.bCase = false;
    CGXSortInfoArray order{info};
    grid_.SortRows(CGXRange().SetRows(1, grid_.GetRowCount()), order);
}

// Answers for the two position columns; false leaves the key to the grid. The key is plain decimal
// text, as the numeric sort needs, and not the formatted text of the cell.
bool tPointConstraintDlg::SortKeyOf(ROWCOL row, ROWCOL col, CString& key)
{
    if (row == 0 || (col != 1 && col != 2)) return false;
    const int record = RecordOf(row);
    if (record < 0 || static_cast<std::size_t>(record) >= rows_.size()) return false;
    const tConstraintRow& r = rows_[static_cast<std::size_t>(record)];
    char text[64];
    if (mode_ == 0) {
        // Grid values sort by the value itself, not its text in the user's format.
        const bool held = (r.edited & kHorizontal) == kHorizontal;
        const tNEE& nee = held ? r.controlNEE : r.current;
        // The same east and north rule as in ConverterOf, so the key belongs to the value the
        // column shows.
        const bool east = (col == 1) == EastFirst();
        std::snprintf(text, sizeof text, "%f", east ? nee.East() : nee.North());
    } else {
        CGXStyle own;
        const bool control = grid_.GetStyleRowCol(row, col, own) && own.GetItemData() != 0;
        const tLLH& wgs = control ? r.controlWGS : r.currentWGS;
        std::snprintf(text, sizeof text, "%f", col == 1 ? wgs.Latitude() : wgs.Longitude());
    }
    key = text;
    return true;
}

void tPointConstraintDlg::SelectedStyle(ROWCOL row, ROWCOL col, CGXStyle& style)
{
    ROWCOL currentRow = 0, currentCol = 0;
    // The current cell keeps its normal look within the selected row, so the cell being edited
    // stands out.
    if (grid_.GetCurrentCell(currentRow, currentCol) && currentRow == row && currentCol == col) return;
    CGXStyle own;
    if (col > 0 && grid_.GetStyleRowCol(row, col, own) && own.GetItemData() != 0) {
        style.SetTextColor(GetSysColor(COLOR_HIGHLIGHT));
        return;
    }
    style.SetInterior(GetSysColor(COLOR_HIGHLIGHT));
    style.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
}

void tPointConstraintDlg::OnSelection()
{
    // Set while SelectFromSelectionSet selects rows one by one. Without it, a half-finished
    // selection could be published over the program's selection set.
    if (muted_) return;
    RefreshCheckBoxes();
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    if (!client) return;
    tSelectionSet set;
    for (int record : SelectedRecords())
        if (record >= 0 && static_cast<std::size_t>(record) < rows_.size())
            set.Append(ttPoint, rows_[static_cast<std::size_t>(record)].pointID);
    // The set is built anew from the selected rows and replaces the program's set, so with no rows
    // selected an empty one is published, and records of other kinds that were in the old set are
    // not carried over.
    client->TheSelectionSet(set, 0);
}

void tPointConstraintDlg::SelectFromSelectionSet()
{
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    tSelectionSet* set = client ? client->TheSelectionSet() : nullptr;
    if (!set || set->GetSize() == 0) return;
    // The IDs are collected before any row is selected, so the loop over the grid no longer
    // depends on the client's set. Handles of tables other than points are ignored.
    std::set<long> points;
    for (int i = 0; i < set->GetSize(); ++i) {
        const tRecordHandle handle = set->GetAt(i);
        if (handle.TableType() == ttPoint) points.insert(handle.recordID);
    }
    muted_ = true;
    for (ROWCOL r = 1; r <= grid_.GetRowCount(); ++r) {
        const int record = RecordOf(r);
        if (record >= 0 && static_cast<std::size_t>(record) < rows_.size() &&
            points.count(rows_[static_cast<std::size_t>(record)].pointID))
            grid_.SelectRange(CGXRange().SetRows(r, r));
    }
    muted_ = false;
}

void tPointConstraintDlg::RefreshCheckBoxes()
{
    // The three arrays here and in OnBoxClicked share the order of boxEnabled_; a change to one
    // must be made in the others.
    const int boxes[3] = {kHorizontalBox, kElevationBox, kHeightBox};
    const std::int32_t bits[3] = {kHorizontal, kElevation, kHeight};
    const std::vector<int> selected = SelectedRecords();
    for (int b = 0; b < 3; ++b) {
        CButton* box = static_cast<CButton*>(GetDlgItem(boxes[b]));
        if (!box) continue;
        if (selected.empty()) {
            box->SetButtonStyle(BS_AUTOCHECKBOX);
            box->SetCheck(BST_UNCHECKED);
            box->EnableWindow(FALSE);
            continue;
        }
        int set = 0;
        for (int record : selected)
            if ((rows_[static_cast<std::size_t>(record)].edited & bits[b]) == bits[b]) ++set;
        // A box is checked when the selected rows all hold the component, unchecked when none does
        // and indeterminate between: with 2 of 3 rows holding it, set is 2 and the box becomes a
        // three-state one. Otherwise it is an ordinary two-state box, so a click cannot produce
        // the mixed state.
        if (set == 0 || set == static_cast<int>(selected.size())) {
            box->SetButtonStyle(BS_AUTOCHECKBOX);
            box->SetCheck(set ? BST_CHECKED : BST_UNCHECKED);
        } else {
            box->SetButtonStyle(BS_AUTO3STATE);
            box->SetCheck(BST_INDETERMINATE);
        }
        box->EnableWindow(boxEnabled_[b] ? TRUE : FALSE);
    }
}

void tPointConstraintDlg::OnBoxClicked()
{
    const int boxes[3] = {kHorizontalBox, kElevationBox, kHeightBox};
    const std::int32_t bits[3] = {kHorizontal, kElevation, kHeight};
    // The three boxes are read whichever was clicked. An indeterminate one enters neither mask, so
    // its component stays as it is in each row.
    std::int32_t setBits = 0, clearBits = 0;
    for (int b = 0; b < 3; ++b) {
        const UINT state = IsDlgButtonChecked(boxes[b]);
        if (state == BST_CHECKED) setBits |= bits[b];
        if (state == BST_UNCHECKED) clearBits |= bits[b];
    }
    for (int record : SelectedRecords()) {
        tConstraintRow& row = rows_[static_cast<std::size_t>(record)];
        for (int b = 0; b < 3; ++b) {
            if (!((setBits | clearBits) & bits[b])) continue;
            // Horizontal checked, elevation mixed and height unchecked give setBits 3 and
            // clearBits 4. A row with edited 8 and observed 15 becomes 3 | 8 = 11. A component
            // that was not observed takes the other branch and is cleared even when its box is
            // checked.
            if ((setBits & bits[b]) && (row.observed & bits[b]) == bits[b])
                row.edited |= bits[b];
            else
                row.edited &= ~bits[b];
        }
        if (const ROWCOL r = GridRowOf(record)) ShowRow(r, row);
    }
    grid_.Redraw();
    // The boxes are read back from the rows, because rows without the observed component did not
    // take the check, and a checked box may therefore have to turn mixed or unchecked.
    RefreshCheckBoxes();
}

void tPointConstraintDlg::OnModeClicked()
{
    // Grid mode is the answer when neither of the other two buttons is checked.
    int mode = 0;
    if (IsDlgButtonChecked(kLocalMode) == BST_CHECKED) mode = 1;
    if (IsDlgButtonChecked(kWGSMode) == BST_CHECKED) mode = 2;
    SetMode(mode);
}

void tPointConstraintDlg::SetMode(int mode)
{
    // Leaves early for an unchanged or out-of-range mode. Typed values survive the switch because
    // they live in rows_ as numbers; the grid is filled again from them in the new terms.
    if (mode == mode_ || mode < 0 || mode > 2) return;
    mode_ = mode;
    CheckRadioButton(kGridMode, kWGSMode, mode == 0 ? kGridMode : mode == 1 ? kLocalMode : kWGSMode);
    SetUpColumns();
    FillGrid();
}

// More than a check: an accepted value is stored in the record at once and its component becomes
// held. Cells outside columns 1 to 4 are accepted unchanged. Refused text leaves the record
// untouched, and OnOK then keeps the dialog open.
bool tPointConstraintDlg::Validate(ROWCOL row, ROWCOL col, const CString& text)
{
    if (row == 0 || col < 1 || col > 4) return true;
    const int record = RecordOf(row);
    if (record < 0 || static_cast<std::size_t>(record) >= rows_.size()) return true;
    double value = kNullDouble;
    const tTypedConverterBase<double>* converter = ConverterOf(col);
    // Text that converts to a null value, like text that does not convert, is refused, so a held
    // component cannot be typed empty.
    if (!converter || !converter->FromString(tString(text.GetString()), value) || IsNull(value)) {
        if (grid_.IsValidationMessagesEnabled()) {
            AfxMessageBox(LoadStr(kNotANumber), MB_OK | MB_ICONERROR);
            grid_.SetValidationMessageShown(true);
        }
        return false;
    }
    tConstraintRow& r = rows_[static_cast<std::size_t>(record)];
    StoreEditedValue(r, col, value);
    RefreshCheckBoxes();
    // The whole row is shown again after storing, since one typed value can move others: a new
    // elevation changes the WGS-84 control from which position and height are displayed.
    ShowRow(row, r);
    return true;
}

// Keeps controlNEE and controlWGS describing the same place: the typed component is set in its own
// terms and the other form is derived from it. Typing also sets the component in edited, so the
// user need not check the box first.
void tPointConstraintDlg::StoreEditedValue(tConstraintRow& row, ROWCOL col, double value)
{
    if (col == 4) {
        // The elevation is set before the conversions below, which pass it on with the position.
        row.controlNEE.SetElevation(value);
        row.changes |= kMarkElevation;
        row.editedValues |= kMarkElevation;
        row.edited |= kElevation;
        // The WGS-84 control follows the grid control with its new elevation.
        const tLLH local = LocalOf(row.controlWGS, row.controlNEE.Elevation());
        tTolvarWorldCoord coordinate(-1L);
        coordinate.AsNEE(row.controlNEE, local.Height());
        row.controlWGS = coordinate.AsWGS();
        return;
    }
    if (mode_ == 0 && (col == 1 || col == 2)) {
        const bool east = (col == 1) == EastFirst();
        const tLLH local = LocalOf(row.controlWGS, row.controlNEE.Elevation());
        // A control position not yet complete has lost its height: the current one stands in.
        double height = local.Height();
        if (IsNull(height)) height = LocalOf(row.currentWGS, row.current.Elevation()).Height();
        if (east)
            row.controlNEE.SetEast(value);
        else
            row.controlNEE.SetNorth(value);
        row.changes |= kMarkHorizontal;
        row.editedValues |= kMarkHorizontal;
        row.edited |= kHorizontal;
        tTolvarWorldCoord coordinate(-1L);
        coordinate.AsNEE(row.controlNEE, height);
        row.controlWGS = coordinate.AsWGS();
        return;
    }
    // A geodetic component: latitude, longitude or ellipsoidal height of the control coordinate in
    // the mode's terms (local in grid and local modes, WGS-84 in WGS-84 mode).
    tLLH llh = mode_ == 2 ? row.controlWGS : LocalOf(row.controlWGS, row.controlNEE.Elevation());
    if (col == 1) llh.SetLatitude(value);
    if (col == 2) llh.SetLongitude(value);
    if (col == 3) llh.SetHeight(value);
    const std::int32_t mark = col == 3 ? kMarkHeight : kMarkHorizontal;
    row.changes |= mark;
    row.editedValues |= mark;
    row.edited |= col == 3 ? kHeight : kHorizontal;
    row.controlWGS = mode_ == 2 ? llh : WGSOf(llh, row.controlNEE.Elevation());
    tTolvarWorldCoord coordinate(-1L);
    coordinate.AsWGS(row.controlWGS, row.controlNEE.Elevation());
    const tNEE nee = coordinate.AsNEE();
    // North and east are taken from the conversion, but the elevation is kept. It is a component
    // of its own, with its own edit and hold, and must not change because a position or a height
    // was typed.
    row.controlNEE = tNEE(nee.North(), nee.East(), row.controlNEE.Elevation());
}

LRESULT tPointConstraintDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // These two commands are sent on to the desktop's main window as ordinary menu commands and
    // are not processed by the dialog.
    if (message == WM_SYSCOMMAND && (wParam == 40011 || wParam == 40015)) {
        if (CWnd* frame = tDesktop::_FrameWnd()) frame->SendMessage(WM_COMMAND, wParam, 0);
        return 0;
    }
    return tDialog::WindowProc(message, wParam, lParam);
}

void tPointConstraintDlg::OnOK()
{
    tWait wait(0);
    // Brings the cell still being edited into its record. When its text is refused, the method
    // returns before anything is closed or written.
    if (!grid_.TransferCurrentCell(true)) return;
    // From here on the grid is no longer read; rows_ and mode_ hold what the writes need.
    tDialog::OnOK();
    for (tConstraintRow& row : rows_)
        if (row.edited != row.fixed) {
            row.fixed = row.edited;
            row.changes |= kMarkMask;
        }
    if (!network_) return;
    // Declared outside the loop and alive to the end of the method, so the changed points form one
    // undo step.
    const std::unique_ptr<tUndoAction> action = point_constraints::Action(kUndoText);
    tAdjustStationTable& stations = network_->Stations();
    stations.OpenPoints();
    for (tConstraintRow& row : rows_) {
        if (!row.changes || !row.hasData) continue;
        if (!stations.SeekPoint(row.pointID) || !stations.CurrentPoint()) continue;
        ApplyRow(*stations.CurrentPoint(), row);
    }
    stations.ClosePoints();
}

// Works in two edits of the same point. The first stores the flags and the control rows; then the
// recompute runs, so that it can take them into account; the second stores its results. Running
// the recompute inside the first edit would leave it with the old flags.
void tPointConstraintDlg::ApplyRow(tZorPointTbl& point, tConstraintRow& row)
{
    tAdjustStationTable& stations = network_->Stations();
    const std::int32_t mask = row.fixed;
    stations.EditPoint();
    // Indexed by mode: 1 for grid, 2 for local, 3 for WGS-84, and 0 for a free component.
    // Elevation has 1 in WGS-84 mode because it then goes into a grid row. Mask 11 in WGS-84 mode
    // gives 3 for horizontal, 1 for elevation and 0 for height.
    const std::int32_t horizontal[3] = {1, 2, 3}, elevation[3] = {1, 2, 1}, height[3] = {1, 2, 3};
    point.NetworkFlowOut = (mask & kHorizontal) == kHorizontal ? horizontal[mode_] : 0;
    point.FlowOut2 = (mask & kElevation) ? elevation[mode_] : 0;
    point.FlowOut3 = (mask & kHeight) ? height[mode_] : 0;
    // Must come after the flags are set and before the edit ends, because it may change those
    // flags through pointers into this row.
    if (mask != 0) WriteControlCoordinates(point, row);
    const long written = stations.EndEditPoint(true);
    if (FAILED(written)) point_constraints::Fail();
    tZorPointTbl* stored = stations.CurrentPoint();
    if (!stored) return;
    stations.EditPoint();
    // The recompute fills a copy, from which the held components are taken. Components that are
    // free keep their stored coordinates and qualities, while the three fields after them are
    // taken over whatever the mask.
    tZorPointTbl recomputed = *stored;
    if (recompute_->ComputePoint(row.pointID, recomputed)) {
        if ((mask & kHorizontal) == kHorizontal) {
            stored->Latitude = recomputed.Latitude;
            stored->Longitude = recomputed.Longitude;
            stored->Northing = recomputed.Northing;
            stored->Easting = recomputed.Easting;
            stored->HorizontalQuality = recomputed.HorizontalQuality;
        }
        if (mask & kElevation) {
            stored->Elevation = recomputed.Elevation;
            stored->ElevationQuality = recomputed.ElevationQuality;
        }
        if (mask & kHeight) {
            stored->EllipsoidHeight = recomputed.EllipsoidHeight;
            stored->EllipsoidHeightQuality = recomputed.EllipsoidHeightQuality;
        }
        stored->SourceReferenceID = recomputed.SourceReferenceID;
        stored->GeoidDerived = recomputed.GeoidDerived;
        stored->VerticalFixed = recomputed.VerticalFixed;
    }
    if (FAILED(stations.EndEditPoint(false))) point_constraints::Fail();
}

// Makes sure that coordinate rows back each held component. Unedited components are first tied to
// the rows they already come from; when that does not cover them all, new rows are written in the
// terms of the current mode.
void tPointConstraintDlg::WriteControlCoordinates(tZorPointTbl& point, tConstraintRow& row)
{
    const std::int32_t mask = row.fixed;
    const long source = tSourceReference::NewSourceReference(LoadStr(kControlSourceText),
                                                             static_cast<tSourceType>(kControlSourceType), 1);
    // The flag field of each component.
    std::int32_t* flags[3] = {&point.NetworkFlowOut, &point.FlowOut2, &point.FlowOut3};
    const std::int32_t bits[3] = {kHorizontal, kElevation, kHeight};
    const tRecordHandle records[3] = {row.horizontalRecord, row.elevationRecord, row.heightRecord};

    // 1. Unedited held components whose best coordinate comes from a record stay tied to it.
    if (row.editedValues == 0 && (mask & row.status) == mask) {
        bool allTied = true;
        for (int c = 0; c < 3; ++c) {
            if ((mask & bits[c]) != bits[c]) continue;
            bool tied = false;
            if (records[c].TableType() == ttNECoordinate && neRows_->SeekByHandle(records[c].recordID)) {
                *flags[c] = 1;
                tied = true;
                // A row with usage 1 is set back to 0 when a held component is tied to it; other
                // usages are left alone.
                if (neRows_->RowData().CoordinateUsage == 1) {
                    neRows_->Edit();
                    neRows_->RowData().CoordinateUsage = 0;
                    if (FAILED(neRows_->Update())) point_constraints::Fail();
                }
            } else if (records[c].TableType() == ttLLCoordinate && llRows_->SeekByHandle(records[c].recordID)) {
                *flags[c] = llRows_->RowData().CSIBReference != 0 ? 2 : 3;
                tied = true;
                if (llRows_->RowData().CoordinateUsage == 1) {
                    llRows_->Edit();
                    llRows_->RowData().CoordinateUsage = 0;
                    if (FAILED(llRows_->Update())) point_constraints::Fail();
                }
            }
            allTied = allTied && tied;
        }
        // One held component without a record is enough to go on to the steps below. Free
        // components do not count against it.
        if (allTied) return;
    }

    // 2. What existing rows already supply.
    tConstraintFinder finder;
    finder.Find(point);
    tRecordWriter writer(1);
    const tLLH controlLocal = LocalOf(row.controlWGS, row.controlNEE.Elevation());
    // WGS-84 rows do not count here. When grid and local rows supply nothing, the new source is
    // given to the three components of a row, even to those that get no value.
    const bool nothingSupplied = (finder.grid | finder.local) == 0;
    const auto writtenTable = [&]() { return writer.LastWrittenTable(); };

    // A held component gets quality 0, but its value and source are written only when the user
    // typed it or the grid rows do not supply it. With mask 11, grid rows supplying 3 and a typed
    // elevation, the row gets the elevation and leaves northing and easting as Initialise set
    // them.
    const auto fillNE = [&](tNECoordinateTbl& ne, bool withHorizontal, bool withHeight) {
        writer.Initialise(ne);
        ne.PointID = point.PointID;
        ne.CSIBReference = -1;
        if (nothingSupplied)
            ne.HorizSourceRefID = ne.ElevationSourceRefID = ne.EllipsoidHeightSourceRefID =
                static_cast<std::int32_t>(source);
        if (withHorizontal && (mask & kHorizontal) == kHorizontal) {
            ne.HorizontalQuality = 0;
            if ((row.editedValues & kMarkHorizontal) || !(finder.grid & kHorizontal)) {
                ne.Northing = row.controlNEE.North();
                ne.Easting = row.controlNEE.East();
                ne.HorizSourceRefID = static_cast<std::int32_t>(source);
            }
        }
        if (withHeight && (mask & kHeight)) {
            ne.EllipsoidHeightQuality = 0;
            if ((row.editedValues & kMarkHeight) || !(finder.grid & kHeight)) {
                ne.EllipsoidHeight = controlLocal.Height();
                ne.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(source);
            }
        }
        if (mask & kElevation) {
            ne.ElevationQuality = 0;
            if ((row.editedValues & kMarkElevation) || !(finder.grid & kElevation)) {
                ne.Elevation = row.controlNEE.Elevation();
                ne.ElevationSourceRefID = static_cast<std::int32_t>(source);
            }
        }
    };
    const auto anyValue = [](std::initializer_list<double> values) {
        return std::any_of(values.begin(), values.end(), [](double v) { return !IsNull(v); });
    };
    // Corrects the flags when the writer put the row into the other table than the one asked for.
    // Flags of 0 stay 0, so a free component does not become held.
    const auto raiseFlags = [&](std::int32_t to, bool elevationOnly) {
        for (int c = 0; c < 3; ++c)
            if (*flags[c] != 0 && (!elevationOnly || c == 1)) *flags[c] = to;
    };

    if (mode_ == 0) {
        // 3. A grid row.
        tNECoordinateTbl ne{};
        fillNE(ne, true, true);
        // A row in which no coordinate was filled in is not written: the held components are then
        // supplied by existing rows.
        if (anyValue({ne.Northing, ne.Easting, ne.Elevation, ne.EllipsoidHeight})) {
            // The writer works on a copy of the point, so the point under edit changes here
            // through its flags alone.
            tZorPointTbl copy = point;
            if (!writer.Create(ne, copy)) point_constraints::Fail();
            if (writtenTable() == ttLLCoordinate) raiseFlags(2, false);
        }
        return;
    }

    // 4. A geographic row (local or WGS-84) for the position and the height.
    const bool wgs = mode_ == 2;
    // Existing rows count only when they are of the kind being written: a local row does not spare
    // a WGS-84 position from being stored.
    const std::int32_t sameKind = wgs ? finder.wgs : finder.local;
    const tLLH control = wgs ? row.controlWGS : controlLocal;
    tLLCoordinateTbl ll{};
    writer.Initialise(ll);
    ll.PointID = point.PointID;
    // Reference 0 marks the row as WGS-84, the same test by which tConstraintFinder and the tying
    // step tell the two kinds apart.
    ll.CSIBReference = wgs ? 0 : -1;
    if (nothingSupplied)
        ll.HorizSourceRefID = ll.ElevationSourceRefID = ll.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(source);
    if ((mask & kHorizontal) == kHorizontal) {
        ll.HorizontalQuality = 0;
        if ((row.editedValues & kMarkHorizontal) || !(sameKind & kHorizontal)) {
            ll.Latitude = control.Latitude();
            ll.Longitude = control.Longitude();
            ll.HorizSourceRefID = static_cast<std::int32_t>(source);
        }
    }
    if (mask & kHeight) {
        ll.EllipsoidHeightQuality = 0;
        if ((row.editedValues & kMarkHeight) || !(sameKind & kHeight)) {
            ll.EllipsoidHeight = control.Height();
            ll.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(source);
        }
    }
    if (mask & kElevation) {
        // A local row carries the elevation itself and is compared with the local rows. On WGS-84
        // the elevation is compared with the grid rows, since that is where it will be stored.
        if (!wgs) {
            ll.ElevationQuality = 0;
            if ((row.editedValues & kMarkElevation) || !(sameKind & kElevation)) {
                ll.Elevation = row.controlNEE.Elevation();
                ll.ElevationSourceRefID = static_cast<std::int32_t>(source);
            }
        } else if (((row.editedValues & kMarkElevation) || !(finder.grid & kElevation)) &&
                   !IsNull(row.controlNEE.Elevation())) {
            // On WGS-84 the elevation goes into a grid row of its own.
            tNECoordinateTbl ne{};
            writer.Initialise(ne);
            ne.PointID = point.PointID;
            ne.CSIBReference = -1;
            if (nothingSupplied)
                ne.HorizSourceRefID = ne.ElevationSourceRefID = ne.EllipsoidHeightSourceRefID =
                    static_cast<std::int32_t>(source);
            ne.ElevationQuality = 0;
            ne.Elevation = row.controlNEE.Elevation();
            ne.ElevationSourceRefID = static_cast<std::int32_t>(source);
            tZorPointTbl copy = point;
            if (!writer.Create(ne, copy)) point_constraints::Fail();
            // Affects elevation alone, because position and height belong to the geographic row
            // written below and keep their flag 3.
            if (writtenTable() == ttLLCoordinate) raiseFlags(2, true);
        }
    }
    // The elevation counts here in local mode only; on WGS-84 it has been dealt with above and
    // must not cause a geographic row.
    if (anyValue({ll.Latitude, ll.Longitude, ll.EllipsoidHeight}) || (!wgs && !IsNull(ll.Elevation))) {
        tZorPointTbl copy = point;
        if (!writer.Create(ll, copy)) point_constraints::Fail();
        if (!wgs && writtenTable() == ttNECoordinate) raiseFlags(1, false);
    }
}

namespace {
// Runs while the program's static objects are initialised and registers the command unless an
// entry exists already, so an earlier registration is kept. An explicit call of Install replaces
// the entry.
[[maybe_unused]] const bool constraintsAtLoad = [] {
    if (!tTarkelSeams::Get().commands.count(tAdjustAddIn::kPointConstraints)) point_constraints::Install();
    return true;
}();
}  // namespace
