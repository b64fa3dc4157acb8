/*
 * Takes two plan points or a typed range of point names and hands the choice to
 * BuildAlignmentFromLines for the current horizontal entry. On the lines page a change of either
 * point field marks the points and, once both fields are filled, traces the chain between them at
 * once; OK then builds with an empty range. The plan is reached through SelectRouteHooks, whose
 * entries are tested before each call. Showing the form saves the pick filter and raises
 * RouteSelection, and FormClose undoes both after OK as well as after Cancel.
 */
#include "road/editor/NRSelectRouteForm.h"

#include "road/editor/AlignmentBuild.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/LineTrace.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"

#include "platform/vcl/SysUtils.h"

#include <mutex>

// One flag for the class, not one for each form: FormShow raises it as its last step and FormClose
// drops it.
bool TNRSelectRouteForm::RouteSelection = false;

namespace {

void ClearRouteMarks()
{
    if (SelectRouteHooks().ClearMarks) SelectRouteHooks().ClearMarks();
}

// Gives 0 both for an empty field and for text that fails the quiet validation, so 0 means no
// point to the callers.
std::int32_t IdOf(TIntegerEdit* e)
{
    if (e->Text().empty() || !e->ValidateQuiet()) return 0;
    return static_cast<std::int32_t>(e->Value());
}

// Shared by Cancel and the switch to the range page; OK does not call it, since the build still
// has to read the chain.
void RemoveChain()
{
    if (SelectRouteHooks().RemoveChainLayers) SelectRouteHooks().RemoveChainLayers();
    EndTrace();
}

}  // namespace

TSelectRouteHooks& SelectRouteHooks()
{
    static TSelectRouteHooks hooks;
    return hooks;
}

TNRSelectRouteForm::TNRSelectRouteForm(TComponent* owner) : TSemiModalForm(owner)
{
    // The handlers and the form class are registered by name before ReadVesqorForm reads the form;
    // the Find calls follow it because the components exist only then.
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("OKButtonClick", TNotifyEvent([this](TObject* s) { OKButtonClick(s); }));
    RegisterMethod("CancelButClick", TNotifyEvent([this](TObject* s) { CancelButClick(s); }));
    RegisterMethod("PageControl1Change", TNotifyEvent([this](TObject* s) { PageControl1Change(s); }));
    RegisterMethod("StartLinePointChange", TNotifyEvent([this](TObject* s) { StartLinePointChange(s); }));
    RegisterMethod("EndLinePointChange", TNotifyEvent([this](TObject* s) { EndLinePointChange(s); }));
    RegisterNRSelectRouteForm();
    ReadVesqorForm(*this, "NRSelectRouteForm");
    PageControl1 = Find<TPageControl>("PageControl1");
    LinesTabSheet = Find<TResTabSheet>("LinesTabSheet");
    RangeTabSheet = Find<TResTabSheet>("RangeTabSheet");
    StartLinePoint = Find<TIntegerEdit>("StartLinePoint");
    EndLinePoint = Find<TIntegerEdit>("EndLinePoint");
    StartEasting = Find<TEastingEdit>("StartEasting");
    StartNorthing = Find<TNorthingEdit>("StartNorthing");
    EndEasting = Find<TEastingEdit>("EndEasting");
    EndNorthing = Find<TNorthingEdit>("EndNorthing");
    PointRangeEdit = Find<TTextEdit>("PointRangeEdit");
    OKButton = Find<TResButton>("OKButton");
    CancelBut = Find<TResButton>("CancelBut");
    StartLinePoint->FieldType = EndLinePoint->FieldType = ed_existpt_id_fld;
    SetCaption(LoadLangString(21006));
}

// Off puts empty events in both fields. Code that writes the fields itself brackets the writing
// with off and on, otherwise each SetText could start a trace.
void TNRSelectRouteForm::AttachPointHandlers(bool on)
{
    StartLinePoint->OnChange = on ? TNotifyEvent([this](TObject* s) { StartLinePointChange(s); }) : TNotifyEvent();
    EndLinePoint->OnChange = on ? TNotifyEvent([this](TObject* s) { EndLinePointChange(s); }) : TNotifyEvent();
}

void TNRSelectRouteForm::FormShow(TObject*)
{
    startId_ = 0;
    PointRangeEdit->SetText(std::string());
    AttachPointHandlers(false);
    StartLinePoint->SetText(std::string());
    EndLinePoint->SetText(std::string());
    AttachPointHandlers(true);
    PageControl1->SetActivePage(LinesTabSheet);
    for (TFloatEdit* e : std::initializer_list<TFloatEdit*>{StartEasting, StartNorthing, EndEasting, EndNorthing})
        e->SetValue(RoadNull);
    if (StartNorthing->CanFocus()) StartNorthing->SetFocus();
    ResetTrace();
    // Read before the form's own filter is set on the next line, as FormClose puts this value
    // back; 0 stands in when there is no hook to ask.
    savedFilter_ = SelectRouteHooks().PickFilter ? SelectRouteHooks().PickFilter() : 0;
    if (SelectRouteHooks().SetPickFilter) SelectRouteHooks().SetPickFilter(112);
    SetTraceMode(false, true);
    if (SelectRouteHooks().TakeChainLayerNames) SelectRouteHooks().TakeChainLayerNames();
    RouteSelection = true;
}

void TNRSelectRouteForm::StartLinePointChange(TObject*)
{
    // Set before the call below, which marks startId_ in the plan. With only the start filled in,
    // that call marks the point and returns without tracing, and the focus moves on to the end.
    startId_ = IdOf(StartLinePoint);
    EndLinePointChange(EndLinePoint);
    if (EndNorthing->CanFocus()) EndNorthing->SetFocus();
}

void TNRSelectRouteForm::EndLinePointChange(TObject*)
{
    const TSelectRouteHooks& h = SelectRouteHooks();
    ClearRouteMarks();
    if (startId_ != 0 && h.AddMark) h.AddMark(3, startId_);
    if (StartLinePoint->Text().empty() || EndLinePoint->Text().empty()) return;
    std::int32_t start = IdOf(StartLinePoint), end = IdOf(EndLinePoint);
    if (end != 0 && h.AddMark) h.AddMark(3, end);
    TraceChainBetweenPoints(start, end);
    // The ids are written back as they stand after the trace, 0 as an empty field, with the
    // handlers off so that the writing does not trace again.
    AttachPointHandlers(false);
    StartLinePoint->SetText(start != 0 ? std::to_string(start) : std::string());
    EndLinePoint->SetText(end != 0 ? std::to_string(end) : std::string());
    AttachPointHandlers(true);
}

void TNRSelectRouteForm::PageControl1Change(TObject*)
{
    ClearRouteMarks();
    if (PageControl1->ActivePage() == LinesTabSheet) {
        startId_ = 0;
        PointRangeEdit->SetText(std::string());
        AttachPointHandlers(false);
        StartLinePoint->SetText(std::string());
        EndLinePoint->SetText(std::string());
        for (TFloatEdit* e : std::initializer_list<TFloatEdit*>{StartEasting, StartNorthing, EndEasting, EndNorthing})
            e->SetValue(RoadNull);
        AttachPointHandlers(true);
        if (StartNorthing->CanFocus()) StartNorthing->SetFocus();
        ResetTrace();
        if (SelectRouteHooks().SetPickFilter) SelectRouteHooks().SetPickFilter(112);
    } else {
        // The traced chain belongs to the lines page only, so it is dropped here; coming back to
        // that page starts with empty fields and a reset trace.
        RemoveChain();
        if (PointRangeEdit->CanFocus()) PointRangeEdit->SetFocus();
        PointRangeEdit->SetText(std::string());
        startId_ = 0;
        if (SelectRouteHooks().SetPickFilter) SelectRouteHooks().SetPickFilter(2095998);
    }
}

void TNRSelectRouteForm::OKButtonClick(TObject*)
{
    const bool rangePage = PageControl1->ActivePage() == RangeTabSheet;
    const std::string range = rangePage ? Trim(PointRangeEdit->Text()) : std::string();
    // A range of blanks counts as empty after Trim, and the dialog then stays open with nothing
    // built.
    if (rangePage && range.empty()) return;
    BuildAlignmentFromLines(CurrentHorizontalEntry(), range);
    if (RoadModel().ipChains[CurrentHorizontalEntry()].count > 0 && SelectRouteHooks().RefreshIPSelector)
        SelectRouteHooks().RefreshIPSelector();
    Close();
}

void TNRSelectRouteForm::CancelButClick(TObject*)
{
    RemoveChain();
    Close();
}

void TNRSelectRouteForm::FormClose(TObject*, TCloseAction& action)
{
    ClearRouteMarks();
    RouteSelection = false;
    if (SelectRouteHooks().SetPickFilter) SelectRouteHooks().SetPickFilter(savedFilter_);
    if (SelectRouteHooks().EnableEditorButtons) SelectRouteHooks().EnableEditorButtons();
    action = FreeOnClose ? caFree : caHide;
}

void RegisterNRSelectRouteForm()
{
    // The constructor calls this for every form made, so the class registration is guarded to run
    // once in the program.
    static std::once_flag once;
    std::call_once(once, [] { RegisterVclClass("TNRSelectRouteForm", "TSemiModalForm", nullptr); });
}
