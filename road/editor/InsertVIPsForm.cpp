/*
 * Adds VIPs to the vertical chain of the editor's current entry, from typed values or from a press
 * in the long section. Both ways end in InsButClick, which checks the station against the
 * neighbouring VIPs, moves the chain's position to the gap, inserts, and then recomputes and
 * redraws the VIPs around the new one. The shared state is the chain in RoadModel: its current,
 * previous and next numbers mark where an insertion goes and have to agree with each other. The
 * long section's click handler points at the form, so it is set on show and removed on close and
 * on destruction.
 */
#include "road/editor/InsertVIPsForm.h"

#include "road/editor/AlignmentBuild.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/VIPFields.h"
#include "road/editor/RoadPoints.h"
#include "road/editor/PressHook.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"

#include <cmath>
#include <mutex>

namespace {

// The gap a new VIP must leave to each neighbour: next to a VIP at 100, a station of 100.0005 is
// refused and 100.002 is accepted.
constexpr double VIPInsertTol = 0.001;

// Falls back to entry 0 when the current entry is out of range, so the result can index the chain
// array.
int InsEntry()
{
    const int e = RoadEditState().currentEntry;
    return e >= 0 && e < AlignmentCount ? e : 0;
}
TAlignmentEntry& InsChain() { return RoadModel().verticalChains[InsEntry()]; }

// Number 0 means "no VIP" and gives a zeroed record, so callers test the number before they use a
// chainage from it.
VertIPRecord InsRead(int n)
{
    VertIPRecord v{};
    if (n != 0) PagedArrayGet(RoadModel().alignmentTable, n, &v);
    return v;
}
int InsNextOf(int n) { return n == 0 ? 0 : VIPGet<std::int16_t>(InsRead(n), vipfield::Next); }
int InsPreviousOf(int n) { return n == 0 ? 0 : VIPGet<std::int16_t>(InsRead(n), vipfield::Previous); }

// The chain position of a VIP (0 from the first); -1 when it is not in the chain.
int InsPositionOf(int n)
{
    // The count stops the walk even if the links form a loop. In a chain 5, 9, 7 record 7 is at
    // position 2.
    int pos = 0;
    for (int k = InsChain().first; k != 0 && pos <= AlignmentRecords; k = InsNextOf(k), ++pos)
        if (k == n) return pos;
    return -1;
}

// Makes record n the current VIP and takes both neighbours from its own links, so n must already
// be linked into the chain.
void InsGoTo(int n)
{
    TAlignmentEntry& c = InsChain();
    c.current = static_cast<std::int16_t>(n);
    c.previous = static_cast<std::int16_t>(InsPreviousOf(n));
    c.next = static_cast<std::int16_t>(InsNextOf(n));
}

// Accepts 0, so a missing neighbour can be passed without a test.
void InsRedraw(int n)
{
    if (n != 0 && EditVerticalHooks().DrawVIPLines) EditVerticalHooks().DrawVIPLines(n);
}

}  // namespace

TInsertVIPsHooks& InsertVIPsHooks()
{
    static TInsertVIPsHooks hooks;
    return hooks;
}

TInsertVIPsForm::TInsertVIPsForm(TComponent* owner) : TSemiModalForm(owner)
{
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("IPPosClick", TNotifyEvent([this](TObject* s) { IPPosClick(s); }));
    RegisterMethod("InsButClick", TNotifyEvent([this](TObject* s) { InsButClick(s); }));
    RegisterMethod("CloseButClick", TNotifyEvent([this](TObject* s) { CloseButClick(s); }));
    // A click fired while the form is read would reach IPPosClick with the control pointers still
    // null; loading_ turns it away.
    loading_ = true;
    RegisterInsertVIPsForm();
    ReadVesqorForm(*this, "InsertVIPsForm");
    PositionBox = Find<TResGroupBox>("PositionBox");
    Chainage = Find<TChainageEdit>("Chainage");
    Height = Find<THeightEdit>("Height");
    IPPos = Find<TResCheckBox>("IPPos");
    InsBut = Find<TResButton>("InsBut");
    CloseBut = Find<TResButton>("CloseBut");
    SetCaption(LoadLangString(TextInsertVPICaption));
    loading_ = false;
}

TInsertVIPsForm::~TInsertVIPsForm()
{
    // The installed handler captures this form, so it must not outlive it, even when the form is
    // destroyed without being closed.
    if (InsertVIPsHooks().SetLongSectionClickHandler) InsertVIPsHooks().SetLongSectionClickHandler(nullptr);
}

// The number is the position the new VIP would take. With the VIP at position 2 current, the
// caption ends in 3 for "after" and 2 for "before"; a current VIP not found in the chain counts as
// position 0.
void TInsertVIPsForm::UpdateInsertCaption()
{
    const TAlignmentEntry& c = InsChain();
    int number = c.current != 0 ? InsPositionOf(c.current) : 0;
    if (number < 0) number = 0;
    if (IPPos->Checked() && c.current != 0) ++number;
    SetCaption(LoadLangString(TextInsertVPICaption) + " " + std::to_string(number));
}

void TInsertVIPsForm::FormShow(TObject*)
{
    Chainage->SetValue(RoadNull);
    Height->SetValue(RoadNull);
    // Without VIPs the station proposed is the road's start.
    if (InsChain().count == 0) Chainage->SetValue(RoadModel().startStation);
    loading_ = true;
    // The handler is off while the box is set, so the change does not run IPPosClick and move the
    // focus.
    IPPos->OnClick = nullptr;
    IPPos->SetChecked(true);
    IPPos->OnClick = [this](TObject* s) { IPPosClick(s); };
    // An empty chain has no VIP to insert before, so the box stays checked and locked until the
    // first insertion.
    IPPos->SetEnabled(InsChain().count > 0);
    loading_ = false;
    if (Chainage->CanFocus()) Chainage->SetFocus();
    UpdateInsertCaption();
    if (InsertVIPsHooks().SetLongSectionClickHandler)
        InsertVIPsHooks().SetLongSectionClickHandler(
            [this](bool ls, double x, double y) { return InsertVIPAtClick(ls, x, y); });
}

void TInsertVIPsForm::IPPosClick(TObject*)
{
    if (loading_) return;
    FocusFirstInTabOrder(Chainage, Height);
    UpdateInsertCaption();
}

void TInsertVIPsForm::InsButClick(TObject*)
{
    if (!Chainage->Validate() || !Height->Validate()) return;
    const double s = static_cast<double>(Chainage->Value()), h = static_cast<double>(Height->Value());
    // Empty edits hold RoadNull, so Insert does nothing until both values are given.
    if (IsRoadNull(s) || IsRoadNull(h) || !std::isfinite(s) || !std::isfinite(h)) return;
    const int entry = InsEntry();
    TAlignmentEntry& c = InsChain();
    const bool after = IPPos->Checked();
    const int current = c.current, previous = InsPreviousOf(current), next = InsNextOf(current);
    // The station must fall in the gap the new VIP goes into.
    bool inside = true;
    // After a VIP at 100 with the next at 200, the station must lie above 100.001 and below
    // 199.999. A neighbour numbered 0 sets no limit, which lets the chain grow at either end.
    if (after) {
        if (current != 0 && !(s > InsRead(current).chainage + VIPInsertTol)) inside = false;
        if (next != 0 && !(s < InsRead(next).chainage - VIPInsertTol)) inside = false;
    } else {
        if (previous != 0 && !(s > InsRead(previous).chainage + VIPInsertTol)) inside = false;
        if (current != 0 && !(s < InsRead(current).chainage - VIPInsertTol)) inside = false;
    }
    if (!inside) {
        if (Chainage->CanFocus()) Chainage->SetFocus();
        ReportRoadCondition(RoadConditionVIPOutsideNeighbours, s);
        return;
    }
    // Before the current VIP: after its previous one, or in front of the first.
    const TAlignmentEntry kept = c;
    if (!after && current != 0) {
        if (previous != 0) {
            InsGoTo(previous);
        } else {
            // Current 0 with the old first VIP as next stands for the place in front of the chain.
            c.current = c.previous = 0;
            c.next = static_cast<std::int16_t>(current);
        }
    }
    if (!InsertVIPAfterCurrent(entry, s, h)) {
        // The position may have been moved above, so a failed insertion puts the whole entry back.
        c = kept;
        return;
    }
    const int added = c.current;
    const int before = InsPreviousOf(added), following = InsNextOf(added);
    // The new VIP changes the grades on both sides, so its neighbours are recomputed too, and all
    // before the first redraw so that none is drawn from old values.
    for (int n : {before, added, following}) RecomputeStoredVIP(entry, n);
    for (int n : {before, added, following}) InsRedraw(n);
    // The new VIP becomes the current one: with the box checked, the next Insert goes after it.
    InsGoTo(added);
    IPPos->SetEnabled(c.count > 0);
    if (TEditRoadVerticalForm* editor = TEditRoadVerticalForm::Instance()) editor->RefreshAfterInsert();
    UpdateInsertCaption();
    Chainage->SetValue(RoadNull);
    Height->SetValue(RoadNull);
    if (Chainage->CanFocus()) Chainage->SetFocus();
    MarkRoadModified(true);
}

bool TInsertVIPsForm::InsertVIPAtClick(bool longSectionModel, double x, double y)
{
    if (!longSectionModel) return false;
    // The edits follow the cursor: the long section's stations carry the entry's station offset.
    Chainage->SetValue(SubtractStationOffset(x, InsEntry()));
    Height->SetValue(y);
    InsButClick(InsBut);
    // The press counts as taken even when InsButClick refused the point.
    return true;
}

void TInsertVIPsForm::CloseButClick(TObject*)
{
    if (TEditRoadVerticalForm* editor = TEditRoadVerticalForm::Instance()) editor->ShowCurrentVIP();
    Close();
}

void TInsertVIPsForm::FormClose(TObject*, TCloseAction& action)
{
    if (InsertVIPsHooks().SetLongSectionClickHandler) InsertVIPsHooks().SetLongSectionClickHandler(nullptr);
    // caFree destroys the form after closing, so no pointer to it may be kept; caHide leaves it to
    // its owner.
    action = FreeOnClose ? caFree : caHide;
}

void RegisterInsertVIPsForm()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterVclClass("TInsertVIPsForm", "TSemiModalForm", nullptr); });
}

void InstallInsertVIPsCommand()
{
    // While the dialog is open its handler is the display windows' press hook for the left
    // button; the hook before it comes back when the dialog closes.
    if (!InsertVIPsHooks().SetLongSectionClickHandler)
        InsertVIPsHooks().SetLongSectionClickHandler =
            MakePressHookInstaller([] { return ProgramModels().LongSection; });
    // Both hooks are filled only while empty, so a second call changes nothing.
    if (EditVerticalHooks().OpenInsertVIPs) return;
    EditVerticalHooks().OpenInsertVIPs = [] {
        TEditRoadVerticalForm* editor = TEditRoadVerticalForm::Instance();
        if (!editor) return;
        TInsertVIPsForm* form = nullptr;
        // A dialog the editor already owns is used again; a new one gets the editor as owner and
        // is destroyed with it.
        for (TComponent* c : editor->Components())
            if (auto* f = dynamic_cast<TInsertVIPsForm*>(c)) form = f;
        if (!form) form = new TInsertVIPsForm(editor);
        form->FreeOnClose = true;
        form->ShowSemiModal();
    };
}
