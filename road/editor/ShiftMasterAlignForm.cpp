/*
 * Moves horizontal IPs from a grid, either a selected run by one typed shift or one IP at a time
 * to typed coordinates. In delta mode a grid click sets the range and each change of a delta field
 * previews it; in position mode leaving a row commits its text to its IP. OkButClick applies the
 * pending moves and refills the grid, and the dialog stays open for more. Grid row r stands for
 * position r - 1 in the chain. While open, the form has a plan redraw hook that must be taken off
 * before the form goes.
 */
#include "road/editor/ShiftMasterAlignForm.h"

#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalShift.h"
#include "road/editor/IPChainWalk.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <cmath>
#include <mutex>

namespace {

// Looked up at each call, so the form follows the current horizontal entry and keeps no chain of
// its own.
TAlignmentEntry& FormChain() { return RoadModel().ipChains[CurrentHorizontalEntry()]; }

std::string Coordinate(double v) { return FormatDistance(ffFixed, 15, 3, v); }

// A grid cell of the form: a pick writes its value into the east or north column of the current
// row, in position mode and while a coordinate column is current.
class TGridFFIInfoPacket : public TFFIInfoPacket {
public:
    TGridFFIInfoPacket(TShiftMasterAlignForm& form, field_types type) : TFFIInfoPacket(nullptr, type), form_(form) {}
    void SetReal(long double value) override
    {
        TPellamGrid& g = *form_.ShiftGrid;
        if (!form_.PositionMode()) return;
        const int col = g.Col();
        if (col != form_.EastColumn() && col != form_.NorthColumn()) return;
        // The field type picks the column, not the cursor: an easting goes to the east column even
        // when the north cell is current. Only text changes here; UpdateLastCell makes it a move.
        const int target = FieldType == ed_east_fld ? form_.EastColumn() : form_.NorthColumn();
        g.SetCells(target, g.Row(), Coordinate(static_cast<double>(value)));
    }

private:
    TShiftMasterAlignForm& form_;
};

}  // namespace

TShiftMasterAlignForm::TShiftMasterAlignForm(TComponent* owner) : TSemiModalForm(owner)
{
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("DeltaButtonClick", TNotifyEvent([this](TObject* s) { DeltaButtonClick(s); }));
    RegisterMethod("PositionButtonClick", TNotifyEvent([this](TObject* s) { PositionButtonClick(s); }));
    RegisterMethod("ShiftGridClick", TNotifyEvent([this](TObject* s) { ShiftGridClick(s); }));
    RegisterMethod("ShiftGridSelectCell", TSelectCellEvent([this](TObject* s, int c, int r, bool& can) {
                       ShiftGridSelectCell(s, c, r, can);
                   }));
    RegisterMethod("EastDeltaChange", TNotifyEvent([this](TObject* s) { EastDeltaChange(s); }));
    RegisterMethod("NorthDeltaChange", TNotifyEvent([this](TObject* s) { NorthDeltaChange(s); }));
    RegisterMethod("OkButClick", TNotifyEvent([this](TObject* s) { OkButClick(s); }));
    RegisterMethod("CancelButClick", TNotifyEvent([this](TObject* s) { CancelButClick(s); }));
    // Holds off previews from the delta fields' change events while the controls are still being
    // read and looked up.
    loading_ = true;
    RegisterShiftMasterAlignForm();
    ReadVesqorForm(*this, "ShiftMasterAlignForm");
    EditByBox = Find<TResGroupBox>("EditByBox");
    DeltaButton = Find<TResRadioButton>("DeltaButton");
    PositionButton = Find<TResRadioButton>("PositionButton");
    EastDelta = Find<TDistanceEdit>("EastDelta");
    NorthDelta = Find<TDistanceEdit>("NorthDelta");
    ShiftGrid = Find<TPellamGrid>("ShiftGrid");
    OkBut = Find<TResButton>("OkBut");
    CancelBut = Find<TResButton>("CancelBut");
    EastDelta->FieldType = ed_deltaX_fld;
    NorthDelta->FieldType = ed_deltaY_fld;
    SetCaption(LoadLangString(21103));
    loading_ = false;
}

TShiftMasterAlignForm::~TShiftMasterAlignForm()
{
    // The hook captures this form, so it is removed here too, for a form destroyed without passing
    // through FormClose.
    if (IPShiftHooks().SetPlanRedrawHook) IPShiftHooks().SetPlanRedrawHook(nullptr);
}

void TShiftMasterAlignForm::SelectRows(int top, int bottom)
{
    selTop_ = top;
    // A bottom above the top collapses to one row: 5 and 3 give 5 and 5.
    selBottom_ = bottom < top ? top : bottom;
}

void TShiftMasterAlignForm::FillGrid()
{
    TPellamGrid& g = *ShiftGrid;
    const TAlignmentEntry& chain = FormChain();
    // Keeps at least one row below the header: an empty chain gives 2 rows, a chain of 4 IPs gives
    // 5.
    g.SetRowCount(chain.count + 1 < 2 ? 2 : chain.count + 1);
    g.SetCells(0, 0, LoadLangString(20486));
    g.SetCells(eastCol_, 0, LoadLangString(20279));
    g.SetCells(northCol_, 0, LoadLangString(20280));
    int row = 1;
    // Follows the next links from the first IP. The count also bounds the walk, so links that run
    // on past it cannot write beyond the last row.
    for (int n = chain.first; n != 0 && row <= chain.count; ++row) {
        HorizIPRecord r{};
        ReadIPRecord(RoadModel().alignmentTable, n, r);
        // The numbers shown start at 0, so row 1 is IP 0.
        g.SetCells(0, row, std::to_string(row - 1));
        g.SetCells(eastCol_, row, Coordinate(r.east));
        g.SetCells(northCol_, row, Coordinate(r.north));
        n = r.next;
    }
}

void TShiftMasterAlignForm::FormShow(TObject*)
{
    // Zeroing the fields one after the other would otherwise preview a shift made of the new east
    // and an old north value.
    loading_ = true;
    const bool eastFirst = GetEastBeforeNorth();
    eastCol_ = eastFirst ? 1 : 2;
    northCol_ = eastFirst ? 2 : 1;
    MakeShiftTable();
    FillGrid();
    const TAlignmentEntry& chain = FormChain();
    // Position to row: position 2 is row 3. A result below 1 falls back to row 1.
    const int row = PositionOfIPRecord(chain, chain.current) + 1;
    SelectRows(row < 1 ? 1 : row, row < 1 ? 1 : row);
    ShiftGrid->FocusCell(ShiftGrid->FixedCols, selTop_);
    EastDelta->SetValue(0);
    NorthDelta->SetValue(0);
    // Kept because work in the dialog can change the current IP; FormClose goes back to this one.
    openedIP_ = chain.current;
    BeginIPShift();
    if (IPShiftHooks().SetPlanRedrawHook) IPShiftHooks().SetPlanRedrawHook([this] { ShiftRedrawHook(); });
    loading_ = false;
}

void TShiftMasterAlignForm::DeltaButtonClick(TObject*)
{
    TPellamGrid& g = *ShiftGrid;
    g.SetEditorMode(false);
    // Whole rows are selected in this mode, so cell editing is switched off along with the range
    // selection being switched on.
    g.Options = (g.Options & ~(goEditing | goAlwaysShowEditor)) | goRowSelect | goRangeSelect;
    EastDelta->SetEnabled(true);
    NorthDelta->SetEnabled(true);
    const int first = FormChain().first;
    // The mode starts from the first IP alone; the grid selection and the shift range are reset
    // together so that they agree.
    SelectRows(1, 1);
    SelectShiftRange(first, first);
}

void TShiftMasterAlignForm::PositionButtonClick(TObject*)
{
    TPellamGrid& g = *ShiftGrid;
    g.Options = (g.Options & ~(goRowSelect | goRangeSelect)) | goEditing | goAlwaysShowEditor;
    // Column 1 is the first coordinate column, since column 0 holds the IP numbers, and row 0 is
    // the header.
    g.FocusCell(1, g.Row() < 1 ? 1 : g.Row());
    if (g.CanFocus()) g.SetFocus();
    // The zeros are no typed shift, so their change events must not reach the preview.
    loading_ = true;
    EastDelta->SetValue(0);
    NorthDelta->SetValue(0);
    loading_ = false;
    EastDelta->SetEnabled(false);
    NorthDelta->SetEnabled(false);
}

bool TShiftMasterAlignForm::ShiftsValid() { return EastDelta->ValidateQuiet() && NorthDelta->ValidateQuiet(); }

void TShiftMasterAlignForm::PreviewTypedShift()
{
    if (!ShiftsValid()) return;
    const double east = static_cast<double>(EastDelta->Value()), north = static_cast<double>(NorthDelta->Value());
    if (east == 0 && north == 0) return;
    // The north shift goes first here, the reverse of the order in which the fields are read.
    PreviewIPShift(north, east);
}

void TShiftMasterAlignForm::ShiftGridClick(TObject*)
{
    if (PositionMode()) return;
    const TAlignmentEntry& chain = FormChain();
    // Rows 2 to 4 become positions 1 to 3. A row without an IP gives 0 and leaves the earlier
    // range in place.
    const int first = IPRecordAtPosition(chain, selTop_ - 1);
    const int last = IPRecordAtPosition(chain, selBottom_ - 1);
    if (first == 0 || last == 0) return;
    SelectShiftRange(first, last);
    PreviewTypedShift();
}

void TShiftMasterAlignForm::EastDeltaChange(TObject*)
{
    if (!loading_) PreviewTypedShift();
}

void TShiftMasterAlignForm::NorthDeltaChange(TObject*)
{
    if (!loading_) PreviewTypedShift();
}

void TShiftMasterAlignForm::ShiftGridSelectCell(TObject*, int col, int row, bool& canSelect)
{
    if (!PositionMode()) return;
    if (col == 0) {
        canSelect = false;
        return;
    }
    // The grid's Row is still the row being left, so its text is committed before the mark goes to
    // the new row's IP. A move between the two coordinates of one row commits nothing yet.
    if (row != ShiftGrid->Row()) UpdateLastCell(ShiftGrid->Row());
    MarkShiftIP(IPRecordAtPosition(FormChain(), row - 1));
}

void TShiftMasterAlignForm::UpdateLastCell(int row)
{
    TPellamGrid& g = *ShiftGrid;
    if (row < 1 || row >= g.RowCount()) return;
    long double east = 0, north = 0;
    try {
        // Both cells are parsed before anything changes. If either fails, the IP stays where it is
        // and the typed text stays for the user to correct.
        east = ParseDistance(g.Cells(eastCol_, row));
        north = ParseDistance(g.Cells(northCol_, row));
    } catch (...) {
        return;
    }
    const int ip = IPRecordAtPosition(FormChain(), row - 1);
    if (ip == 0) return;
    MoveIPTo(ip, static_cast<double>(east), static_cast<double>(north));
    // The text is written back in the grid's own format, so a committed row looks like those from
    // FillGrid.
    g.SetCells(eastCol_, row, Coordinate(static_cast<double>(east)));
    g.SetCells(northCol_, row, Coordinate(static_cast<double>(north)));
}

void TShiftMasterAlignForm::OkButClick(TObject*)
{
    if (!PositionMode()) {
        if (ShiftsValid()) {
            // The typed values are put into the shared shift before it is applied; the range is
            // the one last given by SelectShiftRange.
            IPShift().eastShift = static_cast<double>(EastDelta->Value());
            IPShift().northShift = static_cast<double>(NorthDelta->Value());
            ApplyIPShift(true);
            FillGrid();
        }
    } else {
        // The current row has not been left, so no cell selection has committed its last typing;
        // without this call that edit would miss the apply.
        UpdateLastCell(ShiftGrid->Row());
        ApplyIPShift(false);
        FillGrid();
    }
    // The grid now shows the applied positions, and the preview is drawn afresh for the mode in
    // use.
    if (!PositionMode() && ShiftsValid())
        PreviewTypedShift();
    else
        ShowShiftPreview();
    MarkRoadModified(true);
}

void TShiftMasterAlignForm::CancelButClick(TObject*) { Close(); }

void TShiftMasterAlignForm::ShiftRedrawHook()
{
    // Picks write only cell text, so in position mode the redraw is also the moment when picked
    // coordinates become a move.
    if (PositionMode())
        UpdateLastCell(ShiftGrid->Row());
    else
        PreviewTypedShift();
}

void TShiftMasterAlignForm::FormClose(TObject*, TCloseAction& action)
{
    EndIPShift();
    // Returns the editor to the IP it was on at opening, before its page is refreshed, so that the
    // page shows that IP.
    if (openedIP_ != 0) GoToIP(CurrentHorizontalEntry(), openedIP_);
    if (IPShiftHooks().RefreshCurrentPage) IPShiftHooks().RefreshCurrentPage();
    if (IPShiftHooks().SetPlanRedrawHook) IPShiftHooks().SetPlanRedrawHook(nullptr);
    // caFree suits a form made with new; a caller that owns the form leaves FreeOnClose false and
    // finds it only hidden.
    action = FreeOnClose ? caFree : caHide;
}

bool TShiftMasterAlignForm::AcceptsFieldPick()
{
    // The grid is not a numeric field, so it is let through here; the packets from
    // GetFieldInfoPackets do the writing.
    if (dynamic_cast<TPellamGrid*>(ActiveControl())) return true;
    return TSemiModalForm::AcceptsFieldPick();
}

TFFIFieldSet& TShiftMasterAlignForm::GetFieldInfoPackets(unsigned flags)
{
    TFFIFieldSet& list = TSemiModalForm::GetFieldInfoPackets(flags);
    // With this flag, a packet already supplied by the base class is enough and the grid's two are
    // left out.
    if (list.Count() > 0 && (flags & 2)) return list;
    list.Add(std::make_unique<TGridFFIInfoPacket>(*this, ed_north_fld));
    list.Add(std::make_unique<TGridFFIInfoPacket>(*this, ed_east_fld));
    return list;
}

void RegisterShiftMasterAlignForm()
{
    static std::once_flag once;
    // The constructor calls this for every form, so the class registration is guarded to run once.
    std::call_once(once, [] { RegisterVclClass("TShiftMasterAlignForm", "TSemiModalForm", nullptr); });
}
