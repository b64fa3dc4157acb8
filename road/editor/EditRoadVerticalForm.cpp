/*
 * Runs the dialog that edits a road entry's vertical alignment one VIP at a time. Stored VIPs form
 * a doubly linked chain in a paged table. The chain head's current link picks one, and it is
 * copied with its neighbours into the shared VIPEditState. Leaving a field changes that working
 * copy and derives the dependent values; ApplyWorkingVIP writes it back, recomputes both stored
 * neighbours and reloads the copy. FormShow has to begin the edit before it fills any control, and
 * closing ends the edit, which is when dependent entries are recomputed. The loading_ flag keeps
 * values set by the program from counting as user input.
 */
#include "road/editor/EditRoadVerticalForm.h"

#include "road/editor/RoadFieldHandlers.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/editor/RoadCursor.h"

#include "road/editor/NatSectionRun.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/YesNoAllBox.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/roaddata/LongSectionDrawing.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PellamForms.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

// Key codes as a key handler receives them, compared in the OnKeyDown handler that the constructor
// installs.
constexpr unsigned short VK_INSERT_KEY = 45, VK_DELETE_KEY = 46;

// Set at the end of the constructor and cleared by the destructor, so a form that is merely hidden
// still counts as the program's instance.
TEditRoadVerticalForm* g_form = nullptr;

std::string Lang(int n) { return LoadLangString(static_cast<unsigned>(n)); }

// Answers a reference into the road model, not a copy: changes made through it are changes to the
// stored chain head.
TAlignmentEntry& Chain(int entry) { return RoadModel().verticalChains[entry]; }

// Reads a copy of a stored VIP. Record number 0 means "no VIP" and gives a zeroed record, so a
// changed copy must go back through WriteVIP to have any effect.
VertIPRecord ReadVIP(int n)
{
    VertIPRecord v{};
    if (n != 0) PagedArrayGet(RoadModel().alignmentTable, n, &v);
    return v;
}
// Number 0 is ignored here too, so callers may pass a missing neighbour without testing it.
void WriteVIP(int n, const VertIPRecord& v)
{
    if (n != 0) PagedArrayPut(RoadModel().alignmentTable, n, &v);
}
// Follows the link kept in the stored record, not the one in the chain head; 0 in gives 0 out,
// which ends a walk along the chain.
int NextOf(int n) { return n == 0 ? 0 : VIPGet<std::int16_t>(ReadVIP(n), vipfield::Next); }
int PreviousOf(int n) { return n == 0 ? 0 : VIPGet<std::int16_t>(ReadVIP(n), vipfield::Previous); }

// The chain position of a VIP: its links into the chain head.
void GoToVIP(int entry, int n)
{
    // The head's previous and next are copies of the current record's links, so all three are set
    // together. Call this again after the links around the current VIP change, or the head keeps
    // the old neighbours. With n = 0 all three become 0.
    TAlignmentEntry& c = Chain(entry);
    c.current = static_cast<std::int16_t>(n);
    c.previous = static_cast<std::int16_t>(PreviousOf(n));
    c.next = static_cast<std::int16_t>(NextOf(n));
}

// Counts from 0: in a chain 7, 3, 9 record 3 is at position 1. A record that is not in the chain
// gives -1.
int PositionOf(int entry, int n)
{
    int pos = 0;
    // The limit on pos ends the walk even if damaged links form a loop, since a sound chain cannot
    // hold more VIPs than the table has records.
    for (int k = Chain(entry).first; k != 0 && pos <= AlignmentRecords; k = NextOf(k), ++pos)
        if (k == n) return pos;
    return -1;
}
// The reverse of PositionOf: in a chain 7, 3, 9 position 2 gives record 9. A position past the end
// gives 0, and a negative one gives the first VIP, so callers check the lower bound themselves.
int VIPAtPosition(int entry, int pos)
{
    int k = Chain(entry).first;
    for (int i = 0; k != 0 && i < pos; ++i) k = NextOf(k);
    return k;
}


}  // namespace

// The grades and curve of a stored VIP from its stored neighbours.
void RecomputeStoredVIP(int entry, int n)
{
    // Lets callers pass the neighbour of an end VIP, which is 0, without a test.
    if (n == 0) return;
    VertIPRecord v = ReadVIP(n);
    const int p = VIPGet<std::int16_t>(v, vipfield::Previous), q = VIPGet<std::int16_t>(v, vipfield::Next);
    // A missing neighbour is replaced by an empty record of the same entry, because the
    // calculations take three records in every case.
    const VertIPRecord pv = p != 0 ? ReadVIP(p) : EmptyVIP(entry), nv = q != 0 ? ReadVIP(q) : EmptyVIP(entry);
    // Only a VIP between two others can carry a curve. The curve is worked out on a copy, so when
    // it does not fit, the record keeps its former curve values and is still stored with its new
    // grades.
    if (p != 0 && q != 0) {
        ComputeVIPGrades(pv, v, nv, false, true, true);
        VertIPRecord tried = v;
        double value = 0;
        int code = 0;
        if (ComputeVerticalCurve(pv, tried, nv, value, code, false)) v = tried;
    } else {
        // At an end of the chain the grades are reset and computed only towards the side that has
        // a neighbour; for the first VIP of several that is the next side alone.
        ComputeVIPGrades(pv, v, nv, true, q != 0, p != 0);
    }
    WriteVIP(n, v);
}

namespace {

// Unlinks the current VIP of the entry and frees its record; the cursor moves to the next VIP
// (the previous one at the end).
void DeleteCurrentVIP(int entry)
{
    TAlignmentEntry& c = Chain(entry);
    const int n = c.current;
    if (n == 0) return;
    // Both links are read before anything is changed, as the record is freed further down and
    // cannot be asked afterwards.
    const int p = PreviousOf(n), q = NextOf(n);
    // The neighbour's link and its flag are changed together, so that the flag says whether the
    // link is non-zero. Without a previous VIP the chain head's first link takes the change
    // instead. In a chain 7, 3, 9 deleting 3 makes 7 point to 9 and 9 back to 7.
    if (p != 0) {
        VertIPRecord r = ReadVIP(p);
        VIPSet<std::int16_t>(r, vipfield::Next, static_cast<std::int16_t>(q));
        VIPSet<std::uint8_t>(r, vipfield::HasNext, q != 0);
        WriteVIP(p, r);
    } else {
        c.first = static_cast<std::int16_t>(q);
    }
    if (q != 0) {
        VertIPRecord r = ReadVIP(q);
        VIPSet<std::int16_t>(r, vipfield::Previous, static_cast<std::int16_t>(p));
        VIPSet<std::uint8_t>(r, vipfield::HasPrevious, p != 0);
        WriteVIP(q, r);
    } else {
        c.last = static_cast<std::int16_t>(p);
    }
    FreeAlignmentRecord(n);
    --c.count;
    // Done after the relinking, because each neighbour now has the other beside it and its grades
    // depend on that. A neighbour that has become an end VIP takes the end branch there.
    RecomputeStoredVIP(entry, p);
    RecomputeStoredVIP(entry, q);
    if (c.count <= 0) {
        // An emptied chain gets a blank head, so no link to the freed record is left in it.
        c = TAlignmentEntry{};
        return;
    }
    GoToVIP(entry, q != 0 ? q : p);
}

// Answers true only for a valid, finite number that is not the road null. On failure the caller's
// variable keeps its value, and no message is shown here.
bool ReadValue(TFloatEdit* e, double& value)
{
    if (!e->ValidateQuiet()) return false;
    const long double v = e->Value();
    if (IsRoadNull(static_cast<double>(v)) || !std::isfinite(static_cast<double>(v))) return false;
    value = static_cast<double>(v);
    return true;
}

void GiveFocus(TWinControl* c)
{
    // The VCL raises an exception when a disabled or hidden control is given the focus, hence the
    // test first.
    if (c && c->CanFocus()) c->SetFocus();
}


}  // namespace

TEditVerticalHooks& EditVerticalHooks()
{
    // Made on the first call and shared by the whole program. The entries may stay empty, so each
    // use in this editor tests its entry first or greys the button that needs it.
    static TEditVerticalHooks hooks;
    return hooks;
}

TEditRoadVerticalForm* TEditRoadVerticalForm::Instance() { return g_form; }

TEditRoadVerticalForm::TEditRoadVerticalForm(TComponent* owner) : TSemiModalForm(owner)
{
    // The handlers are registered under their names before ReadVesqorForm builds the controls. A
    // handler added later has to be registered in this block as well, ahead of that call.
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("DetailsButtonClick", TNotifyEvent([this](TObject* s) { DetailsButtonClick(s); }));
    RegisterMethod("AlignNameChange", TNotifyEvent([this](TObject* s) { AlignNameChange(s); }));
    RegisterMethod("MarkersOnClick", TNotifyEvent([this](TObject* s) { MarkersOnClick(s); }));
    RegisterMethod("FixedClick", TNotifyEvent([this](TObject* s) { FixedClick(s); }));
    RegisterMethod("FieldChanged", TNotifyEvent([this](TObject* s) { FieldChanged(s); }));
    RegisterMethod("Group1Exit", TNotifyEvent([this](TObject* s) { Group1Exit(s); }));
    RegisterMethod("Group2Exit", TNotifyEvent([this](TObject* s) { Group2Exit(s); }));
    RegisterMethod("RadiusExit", TNotifyEvent([this](TObject* s) { RadiusExit(s); }));
    RegisterMethod("VertCurveComboChange", TNotifyEvent([this](TObject* s) { VertCurveComboChange(s); }));
    RegisterMethod("VIPNoExit", TNotifyEvent([this](TObject* s) { VIPNoExit(s); }));
    RegisterMethod("VIP_SelectorChange", TNotifyEvent([this](TObject* s) { VIP_SelectorChange(s); }));
    RegisterMethod("ApplyIPButClick", TNotifyEvent([this](TObject* s) { ApplyIPButClick(s); }));
    RegisterMethod("InsertButClick", TNotifyEvent([this](TObject* s) { InsertButClick(s); }));
    RegisterMethod("DelButtonClick", TNotifyEvent([this](TObject* s) { DelButtonClick(s); }));
    RegisterMethod("ShiftVertButClick", TNotifyEvent([this](TObject* s) { ShiftVertButClick(s); }));
    RegisterMethod("CalcButtonClick", TNotifyEvent([this](TObject* s) { CalcButtonClick(s); }));
    RegisterMethod("ReportButClick", TNotifyEvent([this](TObject* s) { ReportButClick(s); }));
    RegisterMethod("CloseButClick", TNotifyEvent([this](TObject* s) { CloseButClick(s); }));
    // Held until the end of the constructor, so that handlers set off while the controls are being
    // filled do not take the values for user input.
    loading_ = true;
    RegisterEditRoadVerticalForm();
    ReadVesqorForm(*this, "EditRoadVerticalForm");
    // The controls exist only after the form has been read, so they are looked up here and kept as
    // members for the rest of the form's life.
    AlignmentsPages = Find<TPageControl>("AlignmentsPages");
    MasterAlignment = Find<TResTabSheet>("MasterAlignment");
    IndependentAlignments = Find<TResTabSheet>("IndependentAlignments");
    DependentAlignments = Find<TResTabSheet>("DependentAlignments");
    AlignmentVIPs = Find<TResGroupBox>("AlignmentVIPs");
    SlopeBevel = Find<TBevel>("SlopeBevel");
    BottomBevel = Find<TBevel>("BottomBevel");
    AlignName = Find<TTextEdit>("AlignName");
    MarkersOn = Find<TResCheckBox>("MarkersOn");
    VIPNo = Find<TIntegerEdit>("VIPNo");
    VIP_Selector = Find<TTrackBar>("VIP_Selector");
    VIPChainage = Find<TChainageEdit>("VIPChainage");
    VIPHeight = Find<THeightEdit>("VIPHeight");
    FromGrade = Find<TGradientEdit>("FromGrade");
    ToGrade = Find<TGradientEdit>("ToGrade");
    ChainageFixed = Find<TResCheckBox>("ChainageFixed");
    HeightFixed = Find<TResCheckBox>("HeightFixed");
    VertCurveCombo = Find<TComboBox>("VertCurveCombo");
    Length = Find<TDistanceEdit>("Length");
    InLength = Find<TDistanceEdit>("InLength");
    OutLength = Find<TDistanceEdit>("OutLength");
    VIPRadius = Find<TDistanceEdit>("VIPRadius");
    InsertBut = Find<TResButton>("InsertBut");
    DeleteBut = Find<TResButton>("DeleteBut");
    ApplyIPBut = Find<TResButton>("ApplyIPBut");
    CloseBut = Find<TResButton>("CloseBut");
    ShiftVertBut = Find<TResButton>("ShiftVertBut");
    ReportButton = Find<TResButton>("ReportButton");
    CalcButton = Find<TResButton>("CalcButton");
    DetailsButton = Find<TResButton>("DetailsButton");

    VIPNo->FieldType = ed_vip_fld;
    VIPChainage->FieldType = ed_chn_ls_fld;
    VIPHeight->FieldType = ed_height_ls_fld;
    FromGrade->FieldType = ToGrade->FieldType = ed_grade_ls_fld;
    for (TDistanceEdit* e : {Length, InLength, OutLength}) e->FieldType = ed_length_ls_fld;
    // These four controls share one key handler: Insert and Delete act on VIPs even while the
    // number edit has the focus. Enter is set to 0 once handled, so nothing further is done with
    // it.
    for (TWinControl* k : std::initializer_list<TWinControl*>{VIPNo, VIP_Selector, InsertBut, DeleteBut})
        k->OnKeyDown = [this](TObject* s, unsigned short& key, TShiftState) {
            if (key == VK_INSERT_KEY) InsertButClick(s);
            if (key == VK_DELETE_KEY) DelButtonClick(s);
            // A VPI number typed and Enter: the editor goes to that VPI, as on leaving the edit.
            if (key == VK_RETURN && s == VIPNo) {
                key = 0;
                VIPNoExit(VIPNo);
            }
        };

    // The details part starts collapsed.
    detailsHeight_ = 0;
    // Goes through the button's own handler, so that the bevel, the caption and the heights are
    // all changed by the same code as a later click.
    DetailsButtonClick(DetailsButton);
    VertCurveCombo->Items.Clear();
    // The order matters: ShowCurrentVIP uses a stored curve type directly as an item index, so
    // item 0 is type 0 and the "no curve" text is type 3.
    for (int t : {TextVertSymmetric, TextVertAsymmetric, TextVertCircular, TextVertNoCurve}) VertCurveCombo->Items.Add(Lang(t));
    g_form = this;
    loading_ = false;
}

TEditRoadVerticalForm::~TEditRoadVerticalForm()
{
    // The pointer is cleared only by the form it points to; another instance being destroyed
    // leaves it alone.
    if (g_form == this) g_form = nullptr;
}

// The working copy and this flag live in the shared edit state, not in the form, so the field
// calculations outside the class can work on them.
bool TEditRoadVerticalForm::PendingApply() const { return VIPEditState().pendingApply; }
const VertIPRecord& TEditRoadVerticalForm::WorkingVIP() const { return VIPEditState().working; }

void TEditRoadVerticalForm::LoadNeighbours()
{
    TVIPEditState& st = VIPEditState();
    const TAlignmentEntry& c = Chain(entryAtStart_);
    st.vipCount = c.count;
    // The neighbours come from the links of the stored current record. The hasPrevious and hasNext
    // flags set from them decide elsewhere whether a curve is possible and which grade fields are
    // open.
    const int p = c.current != 0 ? PreviousOf(c.current) : 0, q = c.current != 0 ? NextOf(c.current) : 0;
    st.hasPrevious = p != 0;
    st.hasNext = q != 0;
    // Copies of the neighbours, which go stale as soon as a stored neighbour changes;
    // ApplyWorkingVIP therefore ends with a refresh that loads them again.
    st.previous = p != 0 ? ReadVIP(p) : EmptyVIP(entryAtStart_);
    st.next = q != 0 ? ReadVIP(q) : EmptyVIP(entryAtStart_);
    st.lengthEdit = 0;
}

void TEditRoadVerticalForm::FormShow(TObject*)
{
    loading_ = true;
    const bool skin = RoadDataSeams().SkinMode && RoadDataSeams().SkinMode();
    IndependentAlignments->TabVisible = !skin;
    DependentAlignments->TabVisible = !skin;
    AlignmentsPages->SetActivePage(MasterAlignment);
    lengthsInvalid_ = false;
    const StringEntryRecord& master = StringEntry(0);
    // The name is stored with its length in byte 0 and its characters from byte 1. At most 16
    // characters are taken, whatever the length byte says.
    const int n = master.name[0] > 16 ? 16 : master.name[0];
    AlignName->SetValue(std::string(reinterpret_cast<const char*>(master.name + 1), static_cast<std::size_t>(n)));
    RoadEditState().verticalMode = true;
    if (EditVerticalHooks().OpenLongSection) EditVerticalHooks().OpenLongSection(Lang(TextLongSectionCaption));
    // A road whose long section has no extents yet gets them from its natural profile.
    SetLongSectionExtents();
    // This has to come before anything is shown, as it chooses the entry, the current VIP and the
    // working copy that the calls below read.
    BeginVerticalEdit();
    loading_ = false;
    ShowCurrentVIP();
    SetSelectorRange();
    ShowSelectedNumber();
    SetButtons();
    fieldChanged_ = false;
    // Runs the same path as a move of the slider, so the first VIP shown is loaded, marked and
    // displayed like any later one.
    VIP_SelectorChange(VIP_Selector);
}

void TEditRoadVerticalForm::BeginVerticalEdit()
{
    // While no hook is filled, an entry counts as having a vertical alignment when it is in use.
    const int entry = RoadEditState().currentEntry;
    const bool vertical = EditVerticalHooks().EntryHasVertical ? EditVerticalHooks().EntryHasVertical(entry)
                                                              : StringEntry(entry).used != 0;
    if (!vertical) {
        ReportRoadCondition(RoadConditionNoVertical, 0);
        return;
    }
    // Set only once the entry has passed the check; EndVerticalEdit does nothing without it.
    editBegun_ = true;
    // Every kind but polylines and hatched areas is picked in the long section.
    if (TDQM* ls = ProgramModels().LongSection)
        if (ls->Configuration()) ls->Configuration()->PickFilter = DefaultPickFilter;
    // The edit stays tied to this entry even if another one becomes current meanwhile. The methods
    // below use entryAtStart_ for that reason, not the current entry.
    entryAtStart_ = entry;
    markersOn_ = false;
    needsRecompute_ = false;
    TVIPEditState& st = VIPEditState();
    st = TVIPEditState{};
    TAlignmentEntry& c = Chain(entry);
    // With no VIP yet, the working copy starts at the road's start station, and its level and both
    // grades are null instead of 0, which would be a real value.
    if (c.count == 0) {
        VertIPRecord w = EmptyVIP(entry);
        w.chainage = RoadModel().startStation;
        w.level = w.gradeIn = w.gradeOut = RoadNull;
        st.working = w;
        selectedVIP_ = 0;
        return;
    }
    // A current link that is 0 or no longer part of the chain falls back to the first VIP.
    if (c.current == 0 || PositionOf(entry, c.current) < 0) GoToVIP(entry, c.first);
    // The editor prefers to open on a VIP that can have a curve. In a chain of 5 it starts at
    // position 1 when the cursor was at 0, and at position 3 when it was at 4.
    if (c.count > 1 && c.current == c.first) GoToVIP(entry, NextOf(c.current));
    else if (c.count > 1 && c.current == c.last) GoToVIP(entry, PreviousOf(c.current));
    st.working = ReadVIP(c.current);
    ComputeSightDistance(st.working);
    LoadNeighbours();
    selectedVIP_ = c.current;
    st.pendingApply = false;
    if (EditVerticalHooks().MarkCurrentVIP) EditVerticalHooks().MarkCurrentVIP(st.working);
}

// Loads the working copy again from the table after the cursor or the chain has changed. Changes
// not yet applied are dropped and pendingApply is cleared, so callers that want to keep them apply
// first.
void TEditRoadVerticalForm::RefreshWorkingVIP(bool reset)
{
    TVIPEditState& st = VIPEditState();
    const TAlignmentEntry& c = Chain(entryAtStart_);
    selectedVIP_ = c.current;
    st.pendingApply = false;
    if (c.current == 0) return;
    LoadNeighbours();
    st.working = ReadVIP(c.current);
    VertIPRecord& w = st.working;
    const bool both = st.hasPrevious && st.hasNext;
    // An inner VIP without a computed curve takes over the curve type, radius and lengths of the
    // VIP before it, provided that one has a curve.
    if (both && !VIPGet<std::uint8_t>(w, vipfield::CurveComputed)) {
        if (VIPGet<std::uint8_t>(st.previous, vipfield::CurveComputed)) {
            w.curveType = st.previous.curveType;
            w.radius = st.previous.radius;
            w.length1 = st.previous.length1;
            w.length2 = st.previous.length2;
            double value = 0;
            int code = 0;
            if (ComputeVerticalCurve(st.previous, w, st.next, value, code, true)) {
                if (EditVerticalHooks().DrawVIPLines) EditVerticalHooks().DrawVIPLines(c.current);
            } else {
                // The borrowed values do not fit here, so the stored record is read again to drop
                // them. The flag below is set in either case, so the borrowing is not tried again
                // on the next visit.
                w = ReadVIP(c.current);
            }
        }
        VIPSet<std::uint8_t>(w, vipfield::CurveComputed, 1);
        WriteVIP(c.current, w);
    } else if (!both && reset) {
        // Used after a deletion: a VIP that has become an end of the chain cannot keep its curve.
        // It goes back to type 3, no curve, with a radius and lengths of 1, and clearing the flag
        // lets it borrow a curve if it later lies between two VIPs.
        VIPSet<std::uint8_t>(w, vipfield::CurveComputed, 0);
        w.curveType = 3;
        w.radius = w.length1 = w.length2 = 1;
        WriteVIP(c.current, w);
    }
    if (EditVerticalHooks().MarkCurrentVIP) EditVerticalHooks().MarkCurrentVIP(w);
    if (markersOn_ && EditVerticalHooks().DrawCurveMarkers) EditVerticalHooks().DrawCurveMarkers();
}

void TEditRoadVerticalForm::ShowCurrentVIP()
{
    // Showing values must neither raise nor lose the user's change mark, so the mark is saved here
    // and put back at the end.
    const bool changed = fieldChanged_;
    const TVIPEditState& st = VIPEditState();
    const VertIPRecord& w = st.working;
    const int count = Chain(entryAtStart_).count;
    loading_ = true;
    VIPChainage->SetValue(w.chainage);
    VIPHeight->SetValue(w.level);
    FromGrade->SetValue(w.gradeIn);
    ToGrade->SetValue(w.gradeOut);
    // A grade can be typed only towards a side that has a neighbour: the first VIP has no incoming
    // grade to edit and the last no outgoing one.
    FromGrade->SetEnabled(count > 1 && st.hasPrevious);
    ToGrade->SetEnabled(count > 1 && st.hasNext);
    // A stored curve type that is none of the four: the box is hidden, at its first item.
    VertCurveCombo->SetVisible(w.curveType <= 3);
    VertCurveCombo->SetItemIndex(w.curveType <= 3 ? w.curveType : 0);
    // Called after the combo box has its item, because which length or radius field is open is
    // read from that item.
    SetFields();
    VIPRadius->SetValue(w.radius);
    Length->SetValue(w.length1 + w.length2);
    InLength->SetValue(w.length1);
    OutLength->SetValue(w.length2);
    loading_ = false;
    fieldChanged_ = changed;
}

void TEditRoadVerticalForm::SetFields()
{
    const TVIPEditState& st = VIPEditState();
    const int count = Chain(entryAtStart_).count;
    // Read before the box may be cleared below, so at an end VIP the fields and labels still
    // follow the type that was selected.
    const int t = TypeOfItem(VertCurveCombo->ItemIndex());
    VertCurveCombo->SetEnabled(true);
    VertCurveCombo->SetColor(clWindow);
    // A curve needs a VIP on both sides; elsewhere the box is greyed and shows no item.
    if (count == 0 || !st.hasPrevious || !st.hasNext) {
        VertCurveCombo->SetEnabled(false);
        VertCurveCombo->SetItemIndex(-1);
        VertCurveCombo->SetColor(clBtnFace);
    }
    const bool several = count > 1;
    ChainageFixed->SetEnabled(several);
    HeightFixed->SetEnabled(several);
    // A fixed value is held during the calculation, so its own edit is closed. A single VIP has
    // both edits closed.
    VIPChainage->SetEnabled(!ChainageFixed->Checked() && several);
    VIPHeight->SetEnabled(!HeightFixed->Checked() && several);
    VIPChainage->FFIGroup = ChainageFixed->Checked() ? 0 : 1;
    VIPHeight->FFIGroup = HeightFixed->Checked() ? 0 : 1;
    // Each type opens its own inputs: type 0 the total length, type 1 the two separate lengths,
    // type 2 the radius, and type 3 none of them.
    InLength->SetEnabled(t == 1 && several);
    OutLength->SetEnabled(t == 1 && several);
    Length->SetEnabled(t == 0 && several);
    VIPRadius->SetEnabled(t == 2);
    // The labels follow their curve type (whatever the number of VIPs).
    const std::pair<const char*, bool> labels[] = {
        {"InLengthLabel", t == 1}, {"OutLengthLabel", t == 1}, {"LengthLabel", t == 0}, {"RadiusLabel", t == 2}};
    for (const auto& [name, on] : labels)
        if (auto* label = Find<TResLabel>(name)) label->SetEnabled(on);
}

void TEditRoadVerticalForm::ClearFields()
{
    loading_ = true;
    VIPNo->SetValue(0);
    for (TFloatEdit* e : std::initializer_list<TFloatEdit*>{VIPChainage, VIPHeight, FromGrade, ToGrade, Length, InLength,
                                                             OutLength, VIPRadius})
        e->SetValue(0);
    VertCurveCombo->SetItemIndex(-1);
    loading_ = false;
    // Comes last because it depends on the cleared combo box and on the count, which is 0 when the
    // last VIP has been deleted.
    SetFields();
}

void TEditRoadVerticalForm::SetSelectorRange()
{
    const int n = Chain(entryAtStart_).count;
    // The handler is taken off while the limits change, since a position forced into the new range
    // would otherwise move the editor to another VIP.
    VIP_Selector->OnChange = nullptr;
    VIP_Selector->Min = 0;
    // Positions count from 0, so 5 VIPs give a range of 0 to 4; an empty chain gives 0 to 0.
    VIP_Selector->Max = n > 0 ? n - 1 : 0;
    VIPNo->MinValue = 0;
    VIPNo->MaxValue = VIP_Selector->Max;
    VIP_Selector->OnChange = [this](TObject* s) { VIP_SelectorChange(s); };
}

void TEditRoadVerticalForm::ShowSelectedNumber()
{
    // Puts the number edit and the slider back in step with the selected VIP. It also serves to
    // undo a refused move, and a VIP that is not in the chain is shown as 0.
    const int pos = selectedVIP_ != 0 ? PositionOf(entryAtStart_, selectedVIP_) : 0;
    VIPNo->SetValue(pos < 0 ? 0 : pos);
    VIP_Selector->OnChange = nullptr;
    VIP_Selector->SetPosition(pos < 0 ? 0 : pos);
    VIP_Selector->OnChange = [this](TObject* s) { VIP_SelectorChange(s); };
}

void TEditRoadVerticalForm::SetButtons()
{
    const int n = Chain(entryAtStart_).count;
    // Shifting needs at least two VIPs and a dialog to open; deleting needs only one VIP. Call
    // this after each change to the number of VIPs.
    ShiftVertBut->SetEnabled(n > 1 && static_cast<bool>(EditVerticalHooks().OpenShiftVIPs));
    DeleteBut->SetEnabled(n >= 1);
    CalcButton->SetEnabled(static_cast<bool>(EditVerticalHooks().OpenStationCalculator));
    ReportButton->SetEnabled(static_cast<bool>(EditVerticalHooks().WriteAlignmentReportBody));
}

void TEditRoadVerticalForm::DetailsButtonClick(TObject*)
{
    detailsShown_ = !detailsShown_;
    SlopeBevel->SetVisible(detailsShown_);
    DetailsButton->SetCaption(Lang(detailsShown_ ? TextDetailsLess : TextDetailsMore));
    // The details part opens below the slope line down to the bottom line, and the boxes round
    // it and the form grow (or shrink) by its height.
    const int change = (BottomBevel->Top() - SlopeBevel->Top()) * (detailsShown_ ? 1 : -1);
    for (TControl* c : std::initializer_list<TControl*>{AlignmentVIPs, AlignmentsPages})
        c->SetHeight(c->Height() + change);
    SetClientHeight(ClientHeight() + change);
}

void TEditRoadVerticalForm::AlignNameChange(TObject*)
{
    if (loading_) return;
    std::string name = AlignName->Value();
    // The stored name has room for 16 characters after its length byte; a longer one is cut before
    // it is copied, and the bytes after a shorter one are left as they were.
    if (name.size() > 16) name.resize(16);
    StringEntryRecord& master = StringEntry(0);
    master.name[0] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), master.name + 1);
}

void TEditRoadVerticalForm::MarkersOnClick(TObject*)
{
    markersOn_ = MarkersOn->Checked();
    if (markersOn_) {
        if (EditVerticalHooks().DrawCurveMarkers) EditVerticalHooks().DrawCurveMarkers();
    } else {
        // Clearing removes the mark of the current VIP along with the curve markers, so that mark
        // is drawn again.
        if (EditVerticalHooks().ClearMarks) EditVerticalHooks().ClearMarks();
        if (EditVerticalHooks().MarkCurrentVIP) EditVerticalHooks().MarkCurrentVIP(VIPEditState().working);
    }
}

void TEditRoadVerticalForm::FixedClick(TObject* sender)
{
    // At most one of the two is checked.
    if (sender == ChainageFixed && ChainageFixed->Checked()) HeightFixed->SetChecked(false);
    if (sender == HeightFixed && HeightFixed->Checked()) ChainageFixed->SetChecked(false);
    SetFields();
}

void TEditRoadVerticalForm::FieldChanged(TObject*)
{
    if (!loading_) fieldChanged_ = true;
}

void TEditRoadVerticalForm::ApplyFieldChange(const std::string& edit, bool elevationFixed)
{
    // The name of the edit tells the calculation which value was typed. The pendingApply flag is
    // read only after this call, and the fields are shown again at the end even if the apply was
    // refused.
    DeriveGradeFields(edit, elevationFixed);
    if (VIPEditState().pendingApply) {
        ApplyWorkingVIP();
        MarkRoadModified(true);
    }
    ShowCurrentVIP();
}

// Takes over a typed station, level or grade when its field is left. The control's Tag tells
// which: 1 station, 2 level, 3 incoming grade, 4 outgoing grade.
void TEditRoadVerticalForm::Group1Exit(TObject* sender)
{
    if (!fieldChanged_) return;
    TVIPEditState& st = VIPEditState();
    VertIPRecord& w = st.working;
    auto* edit = dynamic_cast<TFloatEdit*>(sender);
    if (!edit) return;
    double station = 0;
    const bool stationValid = ReadValue(VIPChainage, station);
    // The station is checked whichever of these fields is left, so a level or grade is not taken
    // over while the station is bad. One that is out of range is reported and replaced by the
    // working value. The change mark stays set, so leaving again repeats the check.
    if (!stationValid || !StationInVIPRange(station)) {
        if (stationValid) {
            ReportRoadCondition(RoadConditionVIPOutOfRange, station);
            loading_ = true;
            VIPChainage->SetValue(w.chainage);
            loading_ = false;
        }
        GiveFocus(edit);
        return;
    }
    double value = 0;
    if (!ReadValue(edit, value)) {
        GiveFocus(edit);
        fieldChanged_ = false;
        return;
    }
    const int tag = edit->Tag;
    if (tag == 1 || tag == 2) {
        if (tag == 1) w.chainage = value;
        else w.level = value;
        ApplyFieldChange(edit->Name(), HeightFixed->Checked());
    } else if (tag == 3 || tag == 4) {
        const double grade = tag == 3 ? w.gradeIn : w.gradeOut;
        // With the elevation fixed, a typed grade has to be met by moving the station, and a flat
        // line reaches a different height nowhere. Grades of at most 0.0001 in size are therefore
        // refused and the former one is shown again.
        if (HeightFixed->Checked() && std::fabs(value) <= 0.0001) {
            MessageDlg(Lang(TextZeroGradeElevationFixed), mtWarning, mbOK, 0);
            loading_ = true;
            edit->SetValue(grade);
            loading_ = false;
            return;
        }
        // A new grade moves either the station or the level, so one of them must be held to decide
        // which; with neither fixed the old grade is put back.
        if (!HeightFixed->Checked() && !ChainageFixed->Checked()) {
            MessageDlg(Lang(TextGradeNeedsFixedValue), mtError, mbOK, 0);
            loading_ = true;
            edit->SetValue(grade);
            loading_ = false;
        } else {
            if (tag == 3) w.gradeIn = value;
            else w.gradeOut = value;
            ApplyFieldChange(edit->Name(), HeightFixed->Checked());
        }
    }
    fieldChanged_ = false;
}

void TEditRoadVerticalForm::Group2Exit(TObject* sender)
{
    if (!fieldChanged_) return;
    // Cleared first, so that a focus change caused by the messages or by GiveFocus below does not
    // process the same entry twice.
    fieldChanged_ = false;
    auto* edit = dynamic_cast<TFloatEdit*>(sender);
    if (!edit) return;
    VertIPRecord& w = VIPEditState().working;
    double value = 0;
    if (!ReadValue(edit, value)) {
        GiveFocus(edit);
        return;
    }
    const int tag = edit->Tag;
    // Tag 2 sets the length before the VIP, tag 3 the one after it, and tag 4 a total that is
    // halved, so 80 gives a first length of 40. Values up to 0.001 are not stored and the former
    // length stays in the working copy.
    if (tag == 2 && value > 0.001) w.length1 = value;
    if (tag == 3 && value > 0.001) w.length2 = value;
    if (tag == 4 && value > 0.001) w.length1 = value / 2;
    // The total length is handed over separately from the record, since the calculation may start
    // from it and the record holds only the two parts.
    VIPEditState().lengthEdit = Length->Value();
    if (DeriveCurveFields(edit->Name())) {
        lengthsInvalid_ = false;
        ShowCurrentVIP();
    } else {
        // While this flag is set, VIPNoExit and VIP_SelectorChange refuse to move to another VIP,
        // so the user cannot leave a curve that does not fit.
        lengthsInvalid_ = true;
        GiveFocus(edit);
    }
    if ((tag == 2 || tag == 3) && value <= 0.001) GiveFocus(edit);
}

void TEditRoadVerticalForm::RadiusExit(TObject* sender)
{
    if (!fieldChanged_) return;
    fieldChanged_ = false;
    double value = 0;
    if (!ReadValue(VIPRadius, value)) {
        GiveFocus(VIPRadius);
        return;
    }
    // The radius is stored before the calculation, which works on the shared working copy and is
    // told by name that the radius is the value given.
    VIPEditState().working.radius = value;
    if (DeriveCurveFields("VIPRadius")) {
        lengthsInvalid_ = false;
        ShowCurrentVIP();
    } else {
        lengthsInvalid_ = true;
        GiveFocus(dynamic_cast<TWinControl*>(sender));
    }
}

void TEditRoadVerticalForm::VertCurveComboChange(TObject*)
{
    if (loading_) return;
    // The open fields change first, so even a type whose curve does not fit gives the user the
    // right inputs to correct it.
    SetFields();
    VIPEditState().working.curveType = static_cast<std::uint8_t>(TypeOfItem(VertCurveCombo->ItemIndex()));
    VIPEditState().lengthEdit = Length->Value();
    lengthsInvalid_ = !DeriveCurveFields("VertCurveCombo");
    if (!lengthsInvalid_) ShowCurrentVIP();
}

// Stores the working copy and brings everything that depends on it up to date. It answers false,
// with nothing written and pendingApply unchanged, when there is no current VIP or the curve does
// not fit.
bool TEditRoadVerticalForm::ApplyWorkingVIP()
{
    TVIPEditState& st = VIPEditState();
    TAlignmentEntry& c = Chain(entryAtStart_);
    if (c.current == 0) return false;
    VertIPRecord& w = st.working;
    if (st.hasPrevious && st.hasNext) {
        double value = 0;
        int code = 0;
        // The curve is computed on a copy, so a failure leaves the working values as the user
        // entered them.
        VertIPRecord tried = w;
        if (!ComputeVerticalCurve(st.previous, tried, st.next, value, code, true)) {
            ReportRoadCondition(code, value);
            return false;
        }
        w = tried;
        VIPSet<std::uint8_t>(w, vipfield::CurveComputed, 1);
    } else {
        ComputeVIPGrades(st.previous, w, st.next, true, st.hasNext, st.hasPrevious);
    }
    const int n = c.current;
    // The record is written before the neighbours are recomputed, because RecomputeStoredVIP reads
    // this VIP from the table and not from the working copy.
    WriteVIP(n, w);
    RecomputeStoredVIP(entryAtStart_, PreviousOf(n));
    RecomputeStoredVIP(entryAtStart_, NextOf(n));
    if (EditVerticalHooks().ClearMarks) EditVerticalHooks().ClearMarks();
    // The neighbours' curves and grades were recomputed with this VIP: they are drawn again too.
    if (EditVerticalHooks().DrawVIPLines)
        for (int vip : {n, PreviousOf(n), NextOf(n)})
            if (vip != 0) EditVerticalHooks().DrawVIPLines(vip);
    needsRecompute_ = true;
    // Loads the recomputed neighbours and clears pendingApply. Passing false keeps the curve
    // values of an end VIP as they are.
    RefreshWorkingVIP(false);
    return true;
}

void TEditRoadVerticalForm::VIPNoExit(TObject*)
{
    const TAlignmentEntry& c = Chain(entryAtStart_);
    // Changes still waiting are applied before the cursor moves, as loading another VIP overwrites
    // the working copy.
    if (c.count > 0 && VIPEditState().pendingApply) {
        ApplyWorkingVIP();
        MarkRoadModified(true);
    }
    const bool valid = VIPNo->ValidateQuiet();
    if (!valid || lengthsInvalid_ || c.count == 0) {
        ShowSelectedNumber();
        return;
    }
    const long long pos = VIPNo->Value();
    // Positions run from 0 to count - 1. Anything outside becomes record 0 and ends in the branch
    // that shows the old number again.
    const int n = pos >= 0 && pos < c.count ? VIPAtPosition(entryAtStart_, static_cast<int>(pos)) : 0;
    // Only a VIP of the alignment being edited is moved to.
    if (n == 0 || !IPOfCurrentRoad(n)) {
        ShowSelectedNumber();
        return;
    }
    GoToVIP(entryAtStart_, n);
    RefreshWorkingVIP(false);
    ShowSelectedNumber();
    ShowCurrentVIP();
}

void TEditRoadVerticalForm::VIP_SelectorChange(TObject*)
{
    if (Chain(entryAtStart_).count == 0) return;
    // The slider has already moved when this runs, so a refused move has to set it back.
    if (lengthsInvalid_) {
        ShowSelectedNumber();
        return;
    }
    // The slider only fills in the number; VIPNoExit does the applying, checking and loading for
    // both ways of moving.
    VIPNo->SetValue(VIP_Selector->Position());
    VIPNoExit(VIPNo);
}

void TEditRoadVerticalForm::ApplyIPButClick(TObject*)
{
    if (VIPEditState().pendingApply && ApplyWorkingVIP()) MarkRoadModified(true);
}

void TEditRoadVerticalForm::InsertButClick(TObject*)
{
    if (EditVerticalHooks().OpenInsertVIPs) EditVerticalHooks().OpenInsertVIPs();
}

void TEditRoadVerticalForm::RefreshAfterInsert()
{
    // An insertion made while another entry is current does not concern the chain shown here.
    if (RoadEditState().currentEntry != entryAtStart_) return;
    RefreshWorkingVIP(false);
    needsRecompute_ = true;
    SetSelectorRange();
    ShowSelectedNumber();
    ShowCurrentVIP();
    SetButtons();
}

void TEditRoadVerticalForm::ReloadCurrentVIP()
{
    const int n = Chain(entryAtStart_).current;
    // Moving to the same VIP looks pointless but renews the head's previous and next links from
    // the stored record, which another dialog may have changed.
    if (n != 0) GoToVIP(entryAtStart_, n);
    RefreshWorkingVIP(false);
    ShowCurrentVIP();
}

void TEditRoadVerticalForm::DelButtonClick(TObject*)
{
    // A reference to the chain head, so the count tested after the deletion is the new one.
    TAlignmentEntry& c = Chain(entryAtStart_);
    if (c.count == 0) return;
    const int answer = AskYesNoAll(Lang(20372), Lang(TextDeleteVIP));
    if (answer == mrYes) {
        if (EditVerticalHooks().ClearMarks) EditVerticalHooks().ClearMarks();
        DeleteCurrentVIP(entryAtStart_);
        // The deletion has already moved the cursor to a neighbour. Passing true takes the curve
        // from that neighbour if it is now an end of the chain.
        RefreshWorkingVIP(true);
        needsRecompute_ = true;
        SetSelectorRange();
        if (c.count == 0) {
            selectedVIP_ = 0;
            ClearFields();
        } else {
            ShowSelectedNumber();
            ShowCurrentVIP();
        }
        MarkRoadModified(true);
    } else if (answer == mrAll) {
        if (EditVerticalHooks().ClearMarks) EditVerticalHooks().ClearMarks();
        // The long section's deletion, on the entry edited here: each VIP goes with its points
        // and curve in the long section. The string the long section showed is kept.
        const int shown = CurrentVerticalString();
        // The deletion works on the selected vertical string, so the edited entry is selected for
        // the call.
        SelectVerticalString(entryAtStart_);
        ::DeleteAllVIPs();
        if (shown != entryAtStart_) SelectVerticalString(shown);
        // DeleteAllVIPs works on the stored data, so the editor's own count, neighbour flags and
        // selection are cleared by hand before the fields are.
        VIPEditState().vipCount = 0;
        VIPEditState().hasPrevious = VIPEditState().hasNext = false;
        selectedVIP_ = 0;
        needsRecompute_ = true;
        SetSelectorRange();
        ClearFields();
        MarkRoadModified(true);
    }
    SetButtons();
}

void TEditRoadVerticalForm::ShiftVertButClick(TObject*)
{
    if (EditVerticalHooks().OpenShiftVIPs) EditVerticalHooks().OpenShiftVIPs();
}

void TEditRoadVerticalForm::CalcButtonClick(TObject*)
{
    if (EditVerticalHooks().OpenStationCalculator) EditVerticalHooks().OpenStationCalculator();
}

void TEditRoadVerticalForm::ReportButClick(TObject*) { WriteVerticalReport(); }

std::string TEditRoadVerticalForm::WriteVerticalReport()
{
    const TRoadDataSeams& s = RoadDataSeams();
    // The path comes back empty when no report body can be written, the same answer as for a
    // failed write.
    if (!EditVerticalHooks().WriteAlignmentReportBody) return std::string();
    const std::string folder = s.GetRoadReportDir ? s.GetRoadReportDir() : std::string();
    const std::string path = folder + RoadModel().roadName + Lang(TextVerticalReportName) + ".htm";
    // The report is written under a temporary name and gets its real one only when complete, so a
    // failed write does not leave half a report under that name.
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) {
        VesqorShowError(Lang(2894) + " " + path);
        return std::string();
    }
    if (s.WriteHtmlReportHeader) s.WriteHtmlReportHeader(f, Lang(TextVerticalReportTitle));
    EditVerticalHooks().WriteAlignmentReportBody(f, entryAtStart_);
    if (s.WriteHtmlReportFooter) s.WriteHtmlReportFooter(f);
    // The error state is read before the file is closed, since the stream may not be used
    // afterwards. The file is closed even when an earlier write failed, and then the temporary
    // file is removed.
    const bool written = std::ferror(f) == 0;
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        VesqorShowError(Lang(4307) + " " + path);
        return std::string();
    }
    if (s.OpenReportFile) s.OpenReportFile(path);
    return path;
}

void TEditRoadVerticalForm::EndVerticalEdit()
{
    // The close button runs this and then FormClose runs it again. The second pass finds
    // needsRecompute_ already cleared, so the dependent entries are computed once.
    if (!editBegun_) return;
    if (needsRecompute_ && EditVerticalHooks().RecomputeDependentEntries)
        EditVerticalHooks().RecomputeDependentEntries(entryAtStart_);
    needsRecompute_ = false;
    // The entry the edit began on selected again, with the road cursor on it.
    if (RoadEditState().currentEntry != entryAtStart_) SelectRoad(entryAtStart_);
    if (EditVerticalHooks().ClearMarks) EditVerticalHooks().ClearMarks();
}

void TEditRoadVerticalForm::CloseButClick(TObject*)
{
    EndVerticalEdit();
    Close();
}

void TEditRoadVerticalForm::FormClose(TObject*, TCloseAction& action)
{
    // Without a road name the form refuses to close, and the edit stays open because nothing has
    // been ended yet.
    if (RoadModel().roadName.empty()) {
        action = caNone;
        return;
    }
    EndVerticalEdit();
    RoadEditState().verticalMode = false;
    // Entry 0, the master, becomes the current one again. This follows EndVerticalEdit, which may
    // itself select the edited entry.
    SelectRoad(0);
    if (EditVerticalHooks().CloseLongSection) EditVerticalHooks().CloseLongSection();
    editBegun_ = false;
    // A form made by VerticalCommand has no owner to free it, so it frees itself; one that belongs
    // to an owner is hidden and can be shown again.
    action = FreeOnClose ? caFree : caHide;
}

void VerticalCommand()
{
    // The profile is edited over the natural sections: sections out of date are computed first,
    // after the user agrees (in skin mode without asking). The editor opens whatever the answer.
    if (RoadModel().naturalSectionsStale) {
        Screen()->Cursor = crHourGlass;
        UpdateNaturalSectionsIfStale(true, true);
        Screen()->Cursor = crDefault;
    }
    // At most one editor is opened by this command: an existing form, even a hidden one, is shown
    // again, and FormShow starts a new edit.
    if (TEditRoadVerticalForm* open = TEditRoadVerticalForm::Instance()) {
        open->ShowSemiModal();
        return;
    }
    // The hourglass while the form and its long section are made.
    Screen()->Cursor = crHourGlass;
    auto* form = new TEditRoadVerticalForm(nullptr);
    form->FreeOnClose = true;
    Screen()->Cursor = crDefault;
    form->ShowSemiModal();
}

void RegisterEditRoadVerticalForm()
{
    static std::once_flag once;
    // The constructor calls this each time, but the class is registered once however many forms
    // are made.
    std::call_once(once, [] { RegisterVclClass("TEditRoadVerticalForm", "TSemiModalForm", nullptr); });
}

void InstallVerticalEditor()
{
    VesqorSeams().Commands["Vertical"] = [] { VerticalCommand(); };
    // The long section's VIP upkeep computes grades and curves as the editor does.
    TRoadDataSeams& s = RoadDataSeams();
    // The seam passes the neighbours and the three flags straight through, so the order of the
    // flags must match that of ComputeVIPGrades: reset, next, previous.
    s.ComputeVIPGeometry = [](const VertIPRecord& p, VertIPRecord& v, const VertIPRecord& n, bool reset, bool useNext,
                              bool usePrevious) { ComputeVIPGrades(p, v, n, reset, useNext, usePrevious); };
    // Only success or failure is passed on. The error code and its value are dropped, so reporting
    // a curve that does not fit is up to the caller.
    s.ComputeVIPCurve = [](const VertIPRecord& p, VertIPRecord& v, const VertIPRecord& n) {
        double value = 0;
        int code = 0;
        return ComputeVerticalCurve(p, v, n, value, code, false);
    };
}
