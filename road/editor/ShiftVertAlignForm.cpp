/*
 * Moves VIPs of the vertical alignment from a grid, either a selected run by one elevation delta
 * or one VIP at a time to a typed station and elevation. Grid clicks and the delta field feed the
 * shared VertShift state, while CommitRow checks a typed station against the neighbouring VIPs
 * before it sets a target. ShiftButClick applies the pending moves and refills the grid from the
 * table. CommitRow moves the chain's cursor as it works, so FormClose puts it back.
 * InstallShiftVertAlignCommand connects the dialog to the vertical editor and to the display's
 * pick hook.
 */
#include "road/editor/ShiftVertAlignForm.h"

#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadPoints.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/editor/VerticalShift.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadFormat.h"

#include <mutex>

namespace {

int VShiftEntry()
{
    const int e = RoadEditState().currentEntry;
    // An entry outside 0 to AlignmentCount - 1 falls back to 0, so the result can always index the
    // vertical chains.
    return e >= 0 && e < AlignmentCount ? e : 0;
}

VertIPRecord VShiftRead(int n)
{
    // Number 0 means no VIP and gives a zeroed record; CommitRow relies on this at the two ends of
    // the chain.
    VertIPRecord v{};
    if (n != 0) PagedArrayGet(RoadModel().alignmentTable, n, &v);
    return v;
}

int VIPOfRow(int row)
{
    const std::vector<int> vips = ShiftVIPs();
    // Rows start at 1 below the header, so row 3 is vips[2]. The header and rows past the list
    // give 0, which callers take as no VIP.
    return row >= 1 && row <= static_cast<int>(vips.size()) ? vips[static_cast<std::size_t>(row) - 1] : 0;
}

std::string StationText(double s) { return FormatStation(3, s); }
std::string ElevationText(double e) { return FormatDistance(ffFixed, 15, 3, e); }

// A grid cell of the form: a pick writes its station or height into the current row, in position
// mode and while a station or elevation column is current.
class TGridFFIInfoPacket : public TFFIInfoPacket {
public:
    TGridFFIInfoPacket(TShiftVertAlignForm& form, field_types type) : TFFIInfoPacket(nullptr, type), form_(form) {}
    void SetReal(long double value) override
    {
        TPellamGrid& g = *form_.ShiftVertGrid;
        // The cursor must be in column 1 or 2, but the packet's field type decides which of them
        // is written. The new text becomes a target only when CommitRow reads it.
        if (!form_.PositionMode() || (g.Col() != 1 && g.Col() != 2)) return;
        const double v = static_cast<double>(value);
        if (FieldType == ed_height_fld)
            g.SetCells(2, g.Row(), ElevationText(v));
        else
            g.SetCells(1, g.Row(), StationText(v));
    }

private:
    TShiftVertAlignForm& form_;
};

}  // namespace

TShiftVertAlignForm::TShiftVertAlignForm(TComponent* owner) : TSemiModalForm(owner)
{
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("DeltaButtonClick", TNotifyEvent([this](TObject* s) { DeltaButtonClick(s); }));
    RegisterMethod("PositionButtonClick", TNotifyEvent([this](TObject* s) { PositionButtonClick(s); }));
    RegisterMethod("ShiftVertGridClick", TNotifyEvent([this](TObject* s) { ShiftVertGridClick(s); }));
    RegisterMethod("ShiftVertGridSelectCell", TSelectCellEvent([this](TObject* s, int c, int r, bool& can) {
                       ShiftVertGridSelectCell(s, c, r, can);
                   }));
    RegisterMethod("HeightDeltaChange", TNotifyEvent([this](TObject* s) { HeightDeltaChange(s); }));
    RegisterMethod("ShiftButClick", TNotifyEvent([this](TObject* s) { ShiftButClick(s); }));
    RegisterMethod("CancelButClick", TNotifyEvent([this](TObject* s) { CancelButClick(s); }));
    // Keeps HeightDeltaChange quiet while the form is read and its controls are found.
    loading_ = true;
    RegisterShiftVertAlignForm();
    ReadVesqorForm(*this, "ShiftVertAlignForm");
    EditByBox = Find<TResGroupBox>("EditByBox");
    DeltaButton = Find<TResRadioButton>("DeltaButton");
    PositionButton = Find<TResRadioButton>("PositionButton");
    HeightDelta = Find<TDistanceEdit>("HeightDelta");
    ShiftVertGrid = Find<TPellamGrid>("ShiftVertGrid");
    ShiftBut = Find<TResButton>("ShiftBut");
    CancelBut = Find<TResButton>("CancelBut");
    HeightDelta->FieldType = ed_deltaY_fld;
    ShiftVertGrid->SetColWidths(0, 50);
    ShiftVertGrid->SetColWidths(1, 72);
    ShiftVertGrid->SetColWidths(2, 73);
    SetCaption(LoadLangString(TextEditVPIsCaption));
    loading_ = false;
}

TShiftVertAlignForm::~TShiftVertAlignForm()
{
    // The hook captures this form. FormClose normally removes it; this covers a form destroyed
    // without closing, and a second removal does no harm.
    if (VertShiftHooks().SetPickHook) VertShiftHooks().SetPickHook(nullptr);
}

void TShiftVertAlignForm::SelectRows(int top, int bottom)
{
    selTop_ = top;
    // A reversed pair becomes the single row at top: 6 and 2 give 6 and 6.
    selBottom_ = bottom < top ? top : bottom;
}

void TShiftVertAlignForm::ShowRow(int row, int vip)
{
    // Shows the values in the alignment table, not a pending target, which is why CommitRow can
    // use it to undo a refused entry.
    const VertIPRecord v = VShiftRead(vip);
    ShiftVertGrid->SetCells(1, row, StationText(v.chainage));
    ShiftVertGrid->SetCells(2, row, ElevationText(v.level));
}

void TShiftVertAlignForm::FillGrid()
{
    TPellamGrid& g = *ShiftVertGrid;
    const std::vector<int> vips = ShiftVIPs();
    // At least one row stays below the header: no VIPs give 2 rows, three give 4.
    g.SetRowCount(vips.size() + 1 < 2 ? 2 : static_cast<int>(vips.size()) + 1);
    g.SetCells(0, 0, LoadLangString(TextVPINumber));
    g.SetCells(1, 0, LoadLangString(20049));
    g.SetCells(2, 0, LoadLangString(20050));
    for (std::size_t k = 0; k < vips.size(); ++k) {
        const int row = static_cast<int>(k) + 1;
        // VIP numbers are shown from 0, so row 1 carries number 0.
        g.SetCells(0, row, std::to_string(k));
        ShowRow(row, vips[k]);
    }
}

void TShiftVertAlignForm::FormShow(TObject*)
{
    loading_ = true;
    const TAlignmentEntry& c = RoadModel().verticalChains[VShiftEntry()];
    // The VIP to return to, saved before any CommitRow can move the cursor.
    vipAtStart_ = c.current;
    // An existing shift table is kept and only a missing one is made.
    if (!VertShift().tableExists) MakeVertShiftTable();
    FillGrid();
    const std::vector<int> vips = ShiftVIPs();
    // Row 1 is the fallback when the current VIP is not in the list.
    int row = 1;
    for (std::size_t k = 0; k < vips.size(); ++k)
        if (vips[k] == c.current) row = static_cast<int>(k) + 1;
    SelectRows(row, row);
    ShiftVertGrid->FocusCell(ShiftVertGrid->FixedCols, row);
    ShiftVertGrid->SetTopRow(row);
    // Still under loading_, so this zero does not pass through HeightDeltaChange as a typed delta.
    HeightDelta->SetValue(0);
    BeginVertShift();
    if (VertShiftHooks().SetPickHook) VertShiftHooks().SetPickHook([this](bool ls) { PickHook(ls); });
    loading_ = false;
}

void TShiftVertAlignForm::DeltaButtonClick(TObject*)
{
    TPellamGrid& g = *ShiftVertGrid;
    g.SetEditorMode(false);
    g.Options = (g.Options & ~(goEditing | goAlwaysShowEditor)) | goRowSelect | goRangeSelect;
    HeightDelta->SetEnabled(true);
    // The rows selected earlier are kept and sent again as the range, so returning to this mode
    // needs no new click in the grid.
    const int first = VIPOfRow(selTop_), last = VIPOfRow(selBottom_);
    if (first != 0 && last != 0) SetVertShiftRange(first, last);
}

void TShiftVertAlignForm::PositionButtonClick(TObject*)
{
    TPellamGrid& g = *ShiftVertGrid;
    g.Options = (g.Options & ~(goRowSelect | goRangeSelect)) | goEditing | goAlwaysShowEditor;
    // Column 1 is the station column; a current row below 1 is raised to the first VIP's row.
    g.FocusCell(1, g.Row() < 1 ? 1 : g.Row());
    // Guards the reset, so that clearing the field does not set a delta on the selected range.
    loading_ = true;
    HeightDelta->SetValue(0);
    loading_ = false;
    HeightDelta->SetEnabled(false);
    if (g.CanFocus()) g.SetFocus();
}

bool TShiftVertAlignForm::DeltaValid()
{
    if (!HeightDelta->ValidateQuiet()) return false;
    // Text that passes the field's own check can still hold the road's null value, which must not
    // be used as a height.
    return !IsRoadNull(static_cast<double>(HeightDelta->Value()));
}

void TShiftVertAlignForm::ShiftVertGridClick(TObject*)
{
    if (PositionMode()) return;
    const int first = VIPOfRow(selTop_), last = VIPOfRow(selBottom_);
    // Both ends must be VIPs; otherwise the range set earlier stays.
    if (first != 0 && last != 0) SetVertShiftRange(first, last);
}

void TShiftVertAlignForm::HeightDeltaChange(TObject*)
{
    if (!loading_ && DeltaValid()) SetVertShiftDelta(static_cast<double>(HeightDelta->Value()));
}

void TShiftVertAlignForm::ShiftVertGridSelectCell(TObject*, int col, int row, bool& canSelect)
{
    if (!PositionMode()) return;
    if (col == 0) {
        canSelect = false;
        return;
    }
    // Row still names the row being left, so its text is committed before the new row's VIP is
    // marked. Unlike the horizontal form, this also commits on a move within one row.
    CommitRow(ShiftVertGrid->Row());
    const int vip = VIPOfRow(row);
    if (vip == 0) return;
    double s = 0, e = 0;
    VIPPresentPosition(vip, s, e);
    // The mark needs the station with the entry's offset added, while the grid and the targets use
    // the station without it.
    if (VertShiftHooks().AddMark)
        VertShiftHooks().AddMark(ShiftMarkFirst, ShiftMarkPresent, AddStationOffset(s, VShiftEntry()), e);
}

void TShiftVertAlignForm::CommitRow(int row)
{
    TPellamGrid& g = *ShiftVertGrid;
    const int vip = VIPOfRow(row);
    if (vip == 0) return;
    long double station = 0, elevation = 0;
    try {
        // Parsed before the cursor or any target is touched, so text that cannot be read leaves
        // everything as it was, including the text.
        station = ParseStation(g.Cells(1, row));
        elevation = ParseDistance(g.Cells(2, row));
    } catch (...) {
        return;
    }
    // The cursor goes to the row's VIP; its neighbours bound the station.
    const int entry = VShiftEntry();
    TAlignmentEntry& c = RoadModel().verticalChains[entry];
    const VertIPRecord v = VShiftRead(vip);
    // The chain stores 16-bit record numbers, so the VIP number is narrowed. The cursor stays on
    // this VIP after the call.
    c.current = static_cast<std::int16_t>(vip);
    c.previous = VIPGet<std::int16_t>(v, vipfield::Previous);
    c.next = VIPGet<std::int16_t>(v, vipfield::Next);
    TVIPEditState& st = VIPEditState();
    // The neighbour state must be filled before the range check below. At the first VIP previous
    // is 0, so hasPrevious is false and the record read for it is all zero.
    st.hasPrevious = c.previous != 0;
    st.hasNext = c.next != 0;
    st.previous = VShiftRead(c.previous);
    st.next = VShiftRead(c.next);
    if (StationInVIPRange(static_cast<double>(station))) {
        SetVIPTarget(vip, static_cast<double>(station), static_cast<double>(elevation));
        // Reformats an accepted entry; the table itself is not written here, only the target is
        // set.
        g.SetCells(1, row, StationText(static_cast<double>(station)));
        g.SetCells(2, row, ElevationText(static_cast<double>(elevation)));
    } else {
        // A station outside the bounds is reported, and the row goes back to the table's values
        // with no target set.
        ReportRoadCondition(RoadConditionVIPOutOfRange, station);
        ShowRow(row, vip);
    }
}

void TShiftVertAlignForm::ShiftButClick(TObject*)
{
    if (!PositionMode()) {
        if (DeltaValid()) {
            // The delta is put into the shared state just before the apply, which works on the
            // range set by the grid clicks.
            VertShift().elevationDelta = static_cast<double>(HeightDelta->Value());
            ApplyVertShift(true);
            FillGrid();
        }
    } else {
        // Takes the row still being edited, since only leaving a cell or a pick would have
        // committed it.
        CommitRow(ShiftVertGrid->Row());
        ApplyVertShift(false);
        FillGrid();
    }
    // The dialog stays open, so the delta is set again after the apply and the next move starts
    // from the refilled values.
    if (DeltaValid()) SetVertShiftDelta(static_cast<double>(HeightDelta->Value()));
    MarkRoadModified(true);
}

void TShiftVertAlignForm::CancelButClick(TObject*)
{
    const TVertShift& s = VertShift();
    if (s.first != 0 && s.last != 0) {
        TVertShift& w = VertShift();
        // s and w are the same shared object. The targets of the first and last VIP are set back
        // to their present positions before Close, so that FormClose ends the shift without the
        // pending move of these two.
        VIPPresentPosition(s.first, w.firstTargetStation, w.firstTargetLevel);
        VIPPresentPosition(s.last, w.lastTargetStation, w.lastTargetLevel);
    }
    Close();
}

void TShiftVertAlignForm::PickHook(bool longSectionModel)
{
    // Picks in other displays are ignored, as only the long section gives stations and elevations
    // for this form.
    if (!longSectionModel) return;
    if (PositionMode())
        CommitRow(ShiftVertGrid->Row());
    else if (DeltaValid())
        SetVertShiftDelta(static_cast<double>(HeightDelta->Value()));
}

void TShiftVertAlignForm::FormClose(TObject*, TCloseAction& action)
{
    EndVertShift();
    const int entry = VShiftEntry();
    // Restores the whole cursor, not just the current number: previous and next come from the
    // record so that the three agree. With no VIP at opening there is nothing to restore.
    if (vipAtStart_ != 0) {
        TAlignmentEntry& c = RoadModel().verticalChains[entry];
        const VertIPRecord v = VShiftRead(vipAtStart_);
        c.current = static_cast<std::int16_t>(vipAtStart_);
        c.previous = VIPGet<std::int16_t>(v, vipfield::Previous);
        c.next = VIPGet<std::int16_t>(v, vipfield::Next);
    }
    // Comes after the cursor is restored, so the editor reloads the VIP it had at opening and not
    // the last one committed. The editor may be absent.
    if (TEditRoadVerticalForm* editor = TEditRoadVerticalForm::Instance()) editor->ReloadCurrentVIP();
    if (VertShiftHooks().SetPickHook) VertShiftHooks().SetPickHook(nullptr);
    action = FreeOnClose ? caFree : caHide;
}

bool TShiftVertAlignForm::AcceptsFieldPick()
{
    // A focused grid takes picks through its own packets; other controls follow the base class's
    // rule.
    if (dynamic_cast<TPellamGrid*>(ActiveControl())) return true;
    return TSemiModalForm::AcceptsFieldPick();
}

TFFIFieldSet& TShiftVertAlignForm::GetFieldInfoPackets(unsigned flags)
{
    TFFIFieldSet& list = TSemiModalForm::GetFieldInfoPackets(flags);
    // With this flag, a packet from the base class is enough and the grid's two are not added.
    if (list.Count() > 0 && (flags & 2)) return list;
    list.Add(std::make_unique<TGridFFIInfoPacket>(*this, ed_height_fld));
    list.Add(std::make_unique<TGridFFIInfoPacket>(*this, ed_chain_fld));
    return list;
}

void RegisterShiftVertAlignForm()
{
    static std::once_flag once;
    // Every constructed form calls this, so the registration is limited to one run.
    std::call_once(once, [] { RegisterVclClass("TShiftVertAlignForm", "TSemiModalForm", nullptr); });
}

void InstallShiftVertAlignCommand()
{
    // The dialog's hook is the display's hook after a pick while it is open; the one before comes
    // back when it closes.
    if (!VertShiftHooks().SetPickHook)
        VertShiftHooks().SetPickHook = [](std::function<void(bool)> hook) {
            // Static, so the call that removes the hook finds what the call that set it saved.
            static TDisplayFormEvent before;
            static bool installed = false;
            TDisplayFormGlobals& g = DisplayFormGlobals();
            if (!hook) {
                // Puts the display's earlier hook back only if one of ours is in place. FormClose
                // and the destructor both remove the hook; the second time installed is false and
                // the display's hook is left alone.
                if (installed) g.PickFinishedHook = before;
                before = nullptr;
                installed = false;
                return;
            }
            // Saved only on the first install; otherwise a second one would save the dialog's own
            // hook as the earlier one and later restore it.
            if (!installed) before = g.PickFinishedHook;
            installed = true;
            g.PickFinishedHook = [hook](TDQMDisplayBaseForm* form) {
                // The model is tested for null before the comparison, since a display without a
                // model would match a missing long section.
                hook(form && form->Model() && form->Model() == ProgramModels().LongSection);
            };
        };
    // A handler set earlier is kept, so calling this function again changes nothing.
    if (EditVerticalHooks().OpenShiftVIPs) return;
    EditVerticalHooks().OpenShiftVIPs = [] {
        TEditRoadVerticalForm* editor = TEditRoadVerticalForm::Instance();
        if (!editor) return;
        TShiftVertAlignForm* form = nullptr;
        // A dialog still owned by the editor is shown again, so a second command does not make
        // another.
        for (TComponent* c : editor->Components())
            if (auto* f = dynamic_cast<TShiftVertAlignForm*>(c)) form = f;
        // The editor owns the new form, which is how the search above finds it next time.
        if (!form) form = new TShiftVertAlignForm(editor);
        // Set on each command, so closing frees the form and a later command builds a new one.
        form->FreeOnClose = true;
        form->ShowSemiModal();
    };
}
