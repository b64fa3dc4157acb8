/*
 * Runs a dialog that takes a line's two end point ids and hands them to a waiting caller.
 * RunSelectLineForm sets the start point, shows the form and pumps messages until it is hidden. A
 * change in either id field asks the PickLineAtCursor hook what lies under the cursor and rewrites
 * both fields. FormClose turns the fields into the answers, so they may be read only after the
 * form has closed.
 */
#include "road/editor/SelectLineForm.h"

#include "platform/win/Messages.h"
#include "road/shell/units/LangText.h"

#include <mutex>
#include <typeinfo>

TSelectLineHooks& SelectLineHooks()
{
    // One set of hooks for the whole program, built at the first call; callers assign through the
    // returned reference.
    static TSelectLineHooks hooks;
    return hooks;
}

TSelectLineForm::TSelectLineForm(TComponent* owner) : TSemiModalForm(owner)
{
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("LinePt1Change", TNotifyEvent([this](TObject* s) { LinePt1Change(s); }));
    RegisterMethod("OKButtonClick", TNotifyEvent([this](TObject* s) { OKButtonClick(s); }));
    RegisterSelectLineForm();
    ReadVesqorForm(*this, "SelectLineForm");
    DirectionBox = Find<TResGroupBox>("DirectionBox");
    StartEasting = Find<TEastingEdit>("StartEasting");
    StartNorthing = Find<TNorthingEdit>("StartNorthing");
    EndEasting = Find<TEastingEdit>("EndEasting");
    EndNorthing = Find<TNorthingEdit>("EndNorthing");
    LinePt1 = Find<TIntegerEdit>("LinePt1");
    LinePt2 = Find<TIntegerEdit>("LinePt2");
    OKButton = Find<TResButton>("OKButton");
    ResButton1 = Find<TResButton>("ResButton1");
    LinePt1->FieldType = LinePt2->FieldType = ed_existpt_id_fld;
    SetCaption(LoadLangString(23035));
}

void TSelectLineForm::Attach(bool on)
{
    // An empty event detaches both fields, so code can write their text without starting another
    // pick through LinePt1Change.
    TNotifyEvent handler = on ? TNotifyEvent([this](TObject* s) { LinePt1Change(s); }) : TNotifyEvent();
    LinePt1->OnChange = handler;
    LinePt2->OnChange = handler;
}

void TSelectLineForm::FormShow(TObject*)
{
    Attach(false);
    // Written while detached, because a change event here would run a pick and replace the start
    // point. Point 0 shows as an empty field.
    LinePt1->SetText(StartPoint != 0 ? std::to_string(StartPoint) : std::string());
    Attach(true);
    StartNorthing->SetValue(StartAt.north);
    StartEasting->SetValue(StartAt.east);
    if (EndNorthing->CanFocus()) EndNorthing->SetFocus();
}

void TSelectLineForm::LinePt1Change(TObject*)
{
    Attach(false);
    int kind = 0;
    std::int32_t a = 0, b = 0;
    // An unset hook counts as no pick. Without one, or with a kind other than 3, 4 or 5, both ids
    // are emptied, so a half pair never stays.
    if (SelectLineHooks().PickLineAtCursor && SelectLineHooks().PickLineAtCursor(kind, a, b) &&
        (kind == 3 || kind == 4 || kind == 5)) {
        PickedKind = kind;
        LinePt1->SetText(std::to_string(a));
        LinePt2->SetText(std::to_string(b));
    } else {
        LinePt1->SetText(std::string());
        LinePt2->SetText(std::string());
    }
    Attach(true);
}

void TSelectLineForm::OKButtonClick(TObject* sender)
{
    // Both buttons end here. ResButton1 empties the ids first, which makes FormClose answer 0 and
    // 0.
    if (sender == ResButton1) {
        Attach(false);
        LinePt1->SetText(std::string());
        LinePt2->SetText(std::string());
    }
    Close();
}

void TSelectLineForm::FormClose(TObject*, TCloseAction& action)
{
    auto id = [](TIntegerEdit* e) -> std::int32_t {
        // Empty or invalid text gives 0, which RunSelectLineForm takes as no point.
        if (e->Text().empty() || !e->ValidateQuiet()) return 0;
        return static_cast<std::int32_t>(e->Value());
    };
    StartAnswer = id(LinePt1);
    EndAnswer = id(LinePt2);
    // Hidden, not freed: RunSelectLineForm holds the form as a local and still reads its answers.
    action = caHide;
}

bool RunSelectLineForm(std::int32_t point, const TPlanePoint& at, std::int32_t& point1, std::int32_t& point2,
                       int& kind)
{
    TSelectLineForm form(nullptr);
    form.StartPoint = point;
    form.StartAt = at;
    form.ShowSemiModal();
    // A front end that takes no input of its own (tests, headless runs): once the thread has no
    // message left, nobody can answer the form any more.
    TFormFrontEnd& fe = FormFrontEnd();
    // The exact types are compared, so a front end derived from either one does not count as
    // headless and is left to wait for its user.
    const bool headless = typeid(fe) == typeid(TFormFrontEnd) || typeid(fe) == typeid(TScriptedFormFrontEnd);
    while (form.Visible()) {
        MSG m;
        // PM_NOREMOVE leaves the message in the queue for HandleMessage to take.
        if (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
            Application()->HandleMessage();
        } else if (headless) {
            form.Close();
        } else {
            Application()->ProcessMessages();
        }
    }
    point1 = form.StartAnswer;
    point2 = form.EndAnswer;
    kind = form.PickedKind;
    // Both ends are needed: 12 and 0 return false, though the outputs are already written.
    return point1 != 0 && point2 != 0;
}

void RegisterSelectLineForm()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterVclClass("TSelectLineForm", "TSemiModalForm", nullptr); });
}
