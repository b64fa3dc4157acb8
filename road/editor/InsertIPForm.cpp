/*
 * Runs the dialog that inserts IPs into the current horizontal alignment, from typed coordinates
 * or from a press in the plan. Both ways meet in InsButClick, which first moves the IP cursor if
 * the point goes in front of the current IP; InsertPIAtPoint then adds the record, recomputes
 * around it and notifies the editor. The plan's press handler is held from FormShow until the form
 * closes or is destroyed.
 */
#include "road/editor/InsertIPForm.h"
#include "road/editor/NatSectionRun.h"

#include "road/editor/AlignmentBuild.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/IPChainWalk.h"
#include "road/editor/PressHook.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/shell/units/LangText.h"

#include <mutex>

namespace {

TAlignmentEntry& InsertChain() { return RoadModel().ipChains[CurrentHorizontalEntry()]; }

}  // namespace

TInsertIPHooks& InsertIPHooks()
{
    static TInsertIPHooks hooks;
    return hooks;
}

TInsertIPForm::TInsertIPForm(TComponent* owner) : TSemiModalForm(owner)
{
    // The handlers are registered by name before the form description is read, and the controls
    // can be looked up only after it.
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("IPPosClick", TNotifyEvent([this](TObject* s) { IPPosClick(s); }));
    RegisterMethod("InsButClick", TNotifyEvent([this](TObject* s) { InsButClick(s); }));
    RegisterMethod("CloseButClick", TNotifyEvent([this](TObject* s) { CloseButClick(s); }));
    loading_ = true;
    RegisterInsertIPForm();
    ReadVesqorForm(*this, "InsertIPForm");
    PositionBox = Find<TResGroupBox>("PositionBox");
    Easting = Find<TEastingEdit>("Easting");
    Northing = Find<TNorthingEdit>("Northing");
    IPPos = Find<TResCheckBox>("IPPos");
    InsBut = Find<TResButton>("InsBut");
    CloseBut = Find<TResButton>("CloseBut");
    SetCaption(LoadLangString(21825));
    loading_ = false;
}

TInsertIPForm::~TInsertIPForm()
{
    // The handler captures this form, so it is released here as well, in case the form is
    // destroyed without having been closed.
    if (InsertIPHooks().SetPlanClickHandler) InsertIPHooks().SetPlanClickHandler(nullptr);
}

void TInsertIPForm::UpdateInsertCaption()
{
    const TAlignmentEntry& chain = InsertChain();
    // Shows the position the new IP will take, counted from 0. With the current IP at position 2,
    // inserting after it shows 3 and inserting before it shows 2; an empty chain shows 0.
    int number = chain.current != 0 ? PositionOfIPRecord(chain, chain.current) : 0;
    if (number < 0) number = 0;
    if (IPPos->Checked() && chain.current != 0) ++number;
    SetCaption(LoadLangString(22050) + std::to_string(number));
}

void TInsertIPForm::FormShow(TObject*)
{
    Easting->SetValue(RoadNull);
    Northing->SetValue(RoadNull);
    loading_ = true;
    IPPos->SetEnabled(InsertChain().count >= 1);
    // The click handler is taken off while the box is set, so that opening the form does not count
    // as a click by the user.
    IPPos->OnClick = nullptr;
    IPPos->SetChecked(true);
    IPPos->OnClick = [this](TObject* s) { IPPosClick(s); };
    loading_ = false;
    FocusFirstInTabOrder(Easting, Northing);
    UpdateInsertCaption();
    if (InsertIPHooks().SetPlanClickHandler)
        InsertIPHooks().SetPlanClickHandler(
            [this](bool planModel, double x, double y) { return InsertPIAtClick(planModel, x, y); });
}

void TInsertIPForm::IPPosClick(TObject*)
{
    if (loading_) return;
    FocusFirstInTabOrder(Easting, Northing);
    UpdateInsertCaption();
}

// BeginAlignmentFromLines must come before the point is added. Recomputing, redrawing and the
// caption follow only when a record was really added, and the result tells the caller which it
// was.
bool TInsertIPForm::InsertPIAtPoint(const TPlanePoint& point)
{
    const int entry = CurrentHorizontalEntry();
    BeginAlignmentFromLines(entry);
    if (TransferHooks().ClearPlanMarks) TransferHooks().ClearPlanMarks();
    const bool added = AddIPAtPickPoint(point);
    if (added) {
        RecomputeAroundCurrentIP(true);
        if (TransferHooks().RedrawAroundCurrentIP) TransferHooks().RedrawAroundCurrentIP();
        if (InsertIPHooks().EditorChainChanged) InsertIPHooks().EditorChainChanged();
        RefreshWorkingIP();
        UpdateInsertCaption();
    }
    return added;
}

void TInsertIPForm::InsButClick(TObject*)
{
    if (!Easting->Validate() || !Northing->Validate()) return;
    const TPlanePoint point{static_cast<double>(Northing->Value()), static_cast<double>(Easting->Value())};
    const int entry = CurrentHorizontalEntry();
    TAlignmentEntry& chain = InsertChain();
    // New points go in after the cursor, so inserting before the current IP means moving the
    // cursor back by one. An empty chain has nothing to move from.
    if (!IPPos->Checked() && chain.count > 0) {
        if (chain.current == chain.first) {
            // In front of the first PI: no current or previous PI, the first one next.
            const int first = chain.first;
            GoToIP(entry, first);
            // There is no record in front of the first, so the cursor is set by hand to stand
            // before the chain. The copies in CurrentIPRecords and the numbers in the chain must
            // change together, as the insertion reads both.
            TCurrentIPRecords& c = CurrentIPRecords();
            c.next = c.current;
            c.current = c.previous = HorizIPRecord{};
            chain.current = chain.previous = 0;
            chain.next = static_cast<std::int16_t>(first);
        } else {
            GoToPreviousIP(entry);
        }
    }
    InsertPIAtPoint(point);
    RoadAlignmentChanged();
    IPPos->SetEnabled(chain.count >= 1);
    Easting->SetValue(RoadNull);
    Northing->SetValue(RoadNull);
    FocusFirstInTabOrder(Easting, Northing);
    MarkRoadModified(true);
}

// Here x is the easting and y the northing. A press outside the plan model is declined with false;
// any other answers true, even if the values fail validation and nothing is inserted.
bool TInsertIPForm::InsertPIAtClick(bool planModel, double x, double y)
{
    if (!planModel) return false;
    // The edits follow the cursor: the point pressed is the one inserted.
    Easting->SetValue(x);
    Northing->SetValue(y);
    InsButClick(InsBut);
    return true;
}

void TInsertIPForm::CloseButClick(TObject*)
{
    const TInsertIPHooks& h = InsertIPHooks();
    // With no ToFirstPending hook the argument is false. The working IP is refreshed only if the
    // chain still has records.
    EndAlignmentFromLines(h.ToFirstPending && h.ToFirstPending());
    if (InsertChain().count > 2 && h.ClearToFirstPending) h.ClearToFirstPending();
    if (h.EditorOnIPPage && h.EditorOnIPPage() && h.MarkCurrentIP) h.MarkCurrentIP();
    if (InsertChain().count > 0) RefreshWorkingIP();
    if (h.EditorShowWorkingIP) h.EditorShowWorkingIP();
    Close();
}

void TInsertIPForm::FormClose(TObject*, TCloseAction& action)
{
    if (InsertIPHooks().SetPlanClickHandler) InsertIPHooks().SetPlanClickHandler(nullptr);
    // Hiding keeps the form object, so it can be shown again; FormShow then clears the edits and
    // takes the press handler back.
    action = caHide;
}

void InstallInsertIPClick()
{
    // A handler setter that is already in place is kept, so repeated calls change nothing.
    if (InsertIPHooks().SetPlanClickHandler) return;
    // While the dialog is open its handler is the display windows' press hook for the left
    // button; the hook before it comes back when the dialog closes.
    InsertIPHooks().SetPlanClickHandler = MakePressHookInstaller([] { return ProgramModels().Plan; });
}

void RegisterInsertIPForm()
{
    // Each construction calls this, but the class is registered only the first time.
    static std::once_flag once;
    std::call_once(once, [] { RegisterVclClass("TInsertIPForm", "TSemiModalForm", nullptr); });
}
