/*
 * Moves a display model's current view by loading its centre and size into edit fields and writing
 * the edited numbers back as a new window. The hook set by InstallPanToForms makes the form, fills
 * it through SetModel, hands it the waiting close callback and then shows it. Edits raise Changed,
 * and OK and Apply touch the view only while it is raised. The long-section class reuses the plan
 * form's controls, and its two subclasses swap single fields through CentreX and HeightField.
 */
#include "road/display/PanToForms.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "road/display/DQM.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/PointNames.h"
#include "road/display/ViewManager.h"
#include "road/display/mapctrls.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <cmath>
#include <exception>
#include <string>

namespace {

// The owner frees the control, so the form must not delete it. OnChange is attached last, so that
// naming and placing the edit cannot reach the handler.
template <class T>
T* NewEdit(TComponent* owner, TWinControl* parent, const std::string& name, int top, std::function<void()> change)
{
    auto* e = new T(owner);
    e->SetName(name);
    e->SetParent(parent);
    e->SetBounds(120, top, 120, 21);
    e->OnChange = [change](TObject*) { change(); };
    return e;
}

TLabel* NewLabel(TComponent* owner, TWinControl* parent, unsigned text, int top)
{
    auto* l = new TLabel(owner);
    l->SetParent(parent);
    l->SetCaption(LoadLangString(text));
    l->SetBounds(8, top + 3, 110, 13);
    return l;
}

TButton* NewButton(TComponent* owner, TWinControl* parent, const std::string& name, unsigned text, int left, int top,
                   std::function<void()> click)
{
    auto* b = new TButton(owner);
    b->SetName(name);
    b->SetParent(parent);
    b->SetCaption(LoadLangString(text));
    b->SetBounds(left, top, 75, 25);
    b->OnClick = [click](TObject*) { click(); };
    return b;
}

double Half(double v) { return v / 2; }

} // namespace

// ---- The plan form ----

TPanToForm::TPanToForm(TComponent* owner) : TSemiModalForm(owner)
{
    // Derived forms run all of this first, so they inherit every plan control and must hide or
    // move those they do not use.
    SetName("PanToForm");
    SetCaption(LoadLangString(21343));
    stateByte_ = 10;
    BorderStyle = bsDialog;
    SetBounds(0, 0, 270, 200);
    CentreBox = new TGroupBox(this);
    CentreBox->SetParent(this);
    CentreBox->SetCaption(LoadLangString(21339));
    CentreBox->SetBounds(4, 4, 254, 100);
    NewLabel(this, CentreBox, 21342, 16);
    PointName = NewEdit<TPointNameEdit>(this, CentreBox, "PointName", 16, [this] { ParameterChange(); });
    PointName->FFIAble = true;
    PointName->FFIGroup = 1;
    PointName->OnExit = [this](TObject*) { PointNameExit(); };
    NewLabel(this, CentreBox, 21340, 42);
    Easting = NewEdit<TEastingEdit>(this, CentreBox, "Easting", 42, [this] { NorthingChange(); });
    Easting->FFIAble = true;
    Easting->FFIGroup = 1;
    NewLabel(this, CentreBox, 21341, 68);
    Northing = NewEdit<TNorthingEdit>(this, CentreBox, "Northing", 68, [this] { NorthingChange(); });
    Northing->FFIAble = true;
    Northing->FFIGroup = 1;
    WidthLabel = NewLabel(this, this, 21336, 112);
    WidthOfView = NewEdit<TDistanceEdit>(this, this, "WidthOfView", 112, [this] { ParameterChange(); });
    WidthOfView->MinValue = 0.001L;
    Button1 = NewButton(this, this, "Button1", 21337, 8, 140, [this] { Button1Click(); });
    Button1->Default = true;
    Button2 = NewButton(this, this, "Button2", 21338, 94, 140, [this] { Button2Click(); });
    Button2->Cancel = true;
    btnApply = NewButton(this, this, "btnApply", 24146, 180, 140, [this] { btnApplyClick(); });
    // The popup's items get no click handlers here; the long-section constructor attaches them.
    PopupScales = new TPopupMenu(this);
    PopupScales->SetName("PopupScales");
    for (const char* s : {"1:1", "1:2", "1:3", "1:4", "1:5", "1:10", "1:20", "1:50", "1:100"}) {
        auto* item = new TMenuItem(this);
        item->Caption = s;
        PopupScales->Items().Add(item);
    }
    HelpContext = HelpContextOfForm("TPanToForm");
}

TPanToForm::~TPanToForm() = default;

// The radius is half the smaller side of the view: 400 by 300 gives 150. Without a current surface
// the coordinates and size stay as they were.
void TPanToForm::SetModel(TDQM* model)
{
    model_ = model;
    TMapSurface* s = model ? model->CurrentSurface() : nullptr;
    if (s) {
        FillingFromPoint = true;
        Easting->SetValue(s->CentreX);
        Northing->SetValue(s->CentreY);
        FillingFromPoint = false;
        WidthOfView->SetValue(Half(std::min(s->GetWidthX(), s->GetWidthY())));
    }
    PointName->SetValue("");
    LastPointName.clear();
    // Last, because filling the fields above can raise Changed through their change handlers.
    Changed = false;
}

bool TPanToForm::CheckViewSize(double size)
{
    const bool metres = GetDistanceUnits() == 1;
    const double perUnit = static_cast<double>(CurrentDistanceFactor());
    const bool tooLarge = metres ? size * 2 > 2e7 : size * 2 / perUnit > 6e7;
    if (!tooLarge)
        return true;
    const double limit = metres ? 2e7 : 6e7 * perUnit;
    MessageDlg(FormatLangMessage(LoadLangString(23944), {FormatDistanceWithUnit(limit)}, true), mtWarning, mbOK, 0);
    return false;
}

// Runs when the name field loses focus and again from Apply. A name already resolved returns at
// once, and an empty name that finds no point also succeeds, leaving the typed centre in place.
bool TPanToForm::LookUpPoint()
{
    const std::string name = PointName->Value();
    if (name == LastPointName)
        return true;
    const std::int32_t id = model_ && model_->FPointNameManager ? model_->FPointNameManager->FindPointName(name) : 0;
    if (id > 0 && model_->FEntityManager) {
        TPointRecord p{};
        model_->FEntityManager->GetPointRecord(id, p);
        FillingFromPoint = true;
        Easting->SetValue(p.Coords[0]);
        Northing->SetValue(p.Coords[1]);
        FillingFromPoint = false;
        LastPointName = name;
        return true;
    }
    if (!name.empty()) {
        PointName->SetFocus();
        DQMShowError(FormatLangMessage(LoadLangString(23052), {name}, true));
        return false;
    }
    LastPointName.clear();
    return true;
}

// Lowering Changed lets OK close the form after Apply without setting the same window twice.
void TPanToForm::RefreshView()
{
    if (model_ && model_->FViewManager)
        model_->FViewManager->UpdatePickTolerance();
    if (model_)
        model_->RedrawCurrentView();
    Changed = false;
}

bool TPanToForm::Apply()
{
    TMapSurface* s = model_ ? model_->CurrentSurface() : nullptr;
    if (!s)
        return false;
    const double r = static_cast<double>(WidthOfView->Value());
    if (!CheckViewSize(r))
        return false;
    s->PushView();
    if (!LookUpPoint())
        return false;
    const double e = static_cast<double>(Easting->Value()), n = static_cast<double>(Northing->Value());
    // The radius reaches both ways from the centre: easting 500, northing 1000 and radius 50 give
    // the corners 450, 950 and 550, 1050.
    double x1 = e - r, y1 = n - r, x2 = e + r, y2 = n + r;
    s->FitWindow(x1, y1, x2, y2);
    s->SetWindow(x1, y1, x2, y2, 0);
    RefreshView();
    return true;
}

void TPanToForm::FireClosed()
{
    if (fired_)
        return;
    fired_ = true;
    if (OnClosed)
        OnClosed();
}

TWinControl* TPanToForm::FirstField() { return PointName; }

bool TPanToForm::ValidateFields()
{
    for (TBasicEdit* e : {static_cast<TBasicEdit*>(WidthOfView), static_cast<TBasicEdit*>(Easting),
                          static_cast<TBasicEdit*>(Northing)})
        if (e->Visible() && !e->Validate())
            return false;
    return true;
}

void TPanToForm::FormActivate()
{
    if (TWinControl* f = FirstField())
        if (f->Visible() && f->Enabled())
            f->SetFocus();
}

void TPanToForm::Activate()
{
    TSemiModalForm::Activate();
    FormActivate();
}

// Queued messages are handled before the fields are read. A failed check or Apply leaves the form
// open; unchanged fields skip Apply but still fire OnClosed, which runs before Close while the
// form exists.
void TPanToForm::Button1Click()
{
    if (Application())
        Application()->ProcessMessages();
    if (!ValidateFields())
        return;
    if (Changed && !Apply())
        return;
    FireClosed();
    Close();
}

// Cancelling does not call FireClosed, so the callback does not run, and a view already set with
// Apply stays.
void TPanToForm::Button2Click() { Close(); }

void TPanToForm::btnApplyClick()
{
    if (Changed)
        Apply();
}

// Serves both coordinate fields. Coordinates typed by hand no longer belong to the named point, so
// its name is cleared; those filled in from a point still count as a change.
void TPanToForm::NorthingChange()
{
    Changed = true;
    if (!FillingFromPoint && !Picking)
        PointName->SetValue("");
}

void TPanToForm::DoClose(TCloseAction& action)
{
    TSemiModalForm::DoClose(action);
    // Set after the base call, so that the base cannot replace it. caFree makes the form destroy
    // itself once closed, so no pointer to it may be used afterwards.
    action = caFree;
    DisplayFormGlobals().PanToOpen = false;
    PellamState().PanToFormOpen = false;
}

// ---- The long section ----

TPanToLSForm::TPanToLSForm(TComponent* owner) : TPanToForm(owner)
{
    SetName("PanToLSForm");
    PointName->SetVisible(false);
    Easting->SetVisible(false);
    Northing->SetVisible(false);
    // The labels of the hidden plan fields go too.
    for (int i = 0; i < CentreBox->ControlCount(); ++i)
        if (auto* l = dynamic_cast<TLabel*>(CentreBox->Controls()[static_cast<size_t>(i)]))
            l->SetVisible(false);
    // New labels come after the hiding loop; made earlier, they would be hidden with the plan's.
    // WidthLabel escapes that loop because its parent is the form, not CentreBox.
    NewLabel(this, CentreBox, 21437, 16);
    Chainage = NewEdit<TChainageEdit>(this, CentreBox, "Chainage", 16, [this] { ParameterChange(); });
    Chainage->FFIAble = true;
    Chainage->FFIGroup = 2;
    NewLabel(this, CentreBox, 21435, 42);
    Heighting = NewEdit<THeightEdit>(this, CentreBox, "Heighting", 42, [this] { ParameterChange(); });
    Heighting->FFIAble = true;
    Heighting->FFIGroup = 2;
    WidthLabel->SetCaption(LoadLangString(23332));
    NewLabel(this, this, 21436, 138);
    HeightOfView = NewEdit<TDistanceEdit>(this, this, "HeightOfView", 138, [this] { ParameterChange(); });
    HeightOfView->MinValue = 1;
    Button1->SetTop(170);
    Button2->SetTop(170);
    btnApply->SetTop(170);
    btnScale = NewButton(this, this, "btnScale", 24147, 8, 200, [this] { btnScaleClick(); });
    for (int i = 0; i < PopupScales->Items().Count(); ++i) {
        TMenuItem* item = PopupScales->Items().Items(i);
        item->OnClick = [this, item](TObject*) { ScaleItemClick(item); };
    }
    SetHeight(260);
}

TFloatEdit* TPanToLSForm::CentreX() { return Chainage; }
TFloatEdit* TPanToLSForm::HeightField() { return HeightOfView; }

TWinControl* TPanToLSForm::FirstField() { return CentreX(); }

// The base version is not called, as its centre fields are hidden here. Width and height are full
// extents, unlike the plan's radius.
void TPanToLSForm::SetModel(TDQM* model)
{
    model_ = model;
    TMapSurface* s = model ? model->CurrentSurface() : nullptr;
    if (s) {
        CentreX()->SetValue(s->CentreX);
        Heighting->SetValue(s->CentreY);
        WidthOfView->SetValue(s->GetWidthX());
        HeightField()->SetValue(s->GetWidthY());
    }
    Ratio = 1;
    Changed = false;
}

// Visibility is not tested: the virtual getters already give the fields in use, such as Offset in
// place of the hidden Chainage.
bool TPanToLSForm::ValidateFields()
{
    for (TBasicEdit* e : {static_cast<TBasicEdit*>(WidthOfView), static_cast<TBasicEdit*>(HeightField()),
                          static_cast<TBasicEdit*>(CentreX()), static_cast<TBasicEdit*>(Heighting)})
        if (!e->Validate())
            return false;
    return true;
}

// Both extents are halved for CheckViewSize and checked before the view is pushed. With no
// FitWindow call they go in as typed: centre 1000, 50 with width 200 and height 20 gives 900, 40
// to 1100, 60.
bool TPanToLSForm::Apply()
{
    TMapSurface* s = model_ ? model_->CurrentSurface() : nullptr;
    if (!s)
        return false;
    const double w = static_cast<double>(WidthOfView->Value()), h = static_cast<double>(HeightField()->Value());
    if (!CheckViewSize(Half(w)) || !CheckViewSize(Half(h)))
        return false;
    s->PushView();
    const double x = static_cast<double>(CentreX()->Value()), y = static_cast<double>(Heighting->Value());
    s->SetWindow(x - w / 2, y - h / 2, x + w / 2, y + h / 2, 0);
    RefreshView();
    return true;
}

void TPanToLSForm::btnScaleClick()
{
    const TPoint at = MouseCursorPos();
    PopupScales->Popup(at.X, at.Y);
}

// Changes only the height field, not the view, which waits for Apply or OK. A caption without a
// number or a surface without width ends in the catch block, with Ratio back at 1 and the height
// untouched.
void TPanToLSForm::ScaleItemClick(TMenuItem* item)
{
    try {
        const std::string& c = item->Caption;
        const size_t colon = c.find(':');
        if (colon == std::string::npos)
            throw std::runtime_error("no ratio");
        Ratio = std::stoi(c.substr(colon + 1));
        if (Ratio <= 0)
            throw std::runtime_error("no ratio");
        TMapSurface* s = model_ ? model_->CurrentSurface() : nullptr;
        if (!s || s->Width() <= 0)
            throw std::runtime_error("no view");
        // The surface's height over its width, times the width of view, gives equal scales on both
        // axes; the exaggeration divides that. On a surface of 800 by 400 with width 200, "1:5"
        // gives 400 / 800 * 200 / 5 = 20.
        const double h = static_cast<double>(s->Height()) / s->Width() * static_cast<double>(WidthOfView->Value()) / Ratio;
        if (h > static_cast<double>(HeightOfView->MinValue)) {
            HeightOfView->SetValue(h);
            Changed = true;
        } else {
            MessageDlg(LoadLangString(24226), mtInformation, mbOK, 0);
        }
    } catch (const std::exception&) {
        Ratio = 1;
    }
}

// ---- Superelevation and cross section ----

TPanToSuperForm::TPanToSuperForm(TComponent* owner) : TPanToLSForm(owner)
{
    SetName("PanToSuperForm");
    // The label is found by its caption, so this text number must match the one the long-section
    // constructor used.
    for (int i = 0; i < CentreBox->ControlCount(); ++i)
        if (auto* l = dynamic_cast<TLabel*>(CentreBox->Controls()[static_cast<size_t>(i)]); l && l->Caption() == LoadLangString(21435))
            l->SetCaption(LoadLangString(22965));
    SuperHeightOfView = NewEdit<TFloatEdit>(this, this, "SuperHeightOfView", 138, [this] { ParameterChange(); });
    SuperHeightOfView->MinValue = 1;
    HeightOfView->SetVisible(false);
    // ScaleItemClick writes to HeightOfView, which this form hides and Apply does not read here,
    // so its button is hidden too.
    btnScale->SetVisible(false);
}

TPanToXSForm::TPanToXSForm(TComponent* owner) : TPanToLSForm(owner)
{
    SetName("PanToXSForm");
    Chainage->SetVisible(false);
    for (int i = 0; i < CentreBox->ControlCount(); ++i)
        if (auto* l = dynamic_cast<TLabel*>(CentreBox->Controls()[static_cast<size_t>(i)]); l && l->Caption() == LoadLangString(21437))
            l->SetCaption(LoadLangString(21434));
    Offset = NewEdit<TOffsetEdit>(this, CentreBox, "Offset", 16, [this] { ParameterChange(); });
    Offset->FFIAble = true;
    Offset->FFIGroup = 3;
    // The base constructor gave Heighting group 2; this puts it in the same group as Offset.
    Heighting->FFIGroup = 3;
}

TWinControl* TPanToXSForm::FirstField() { return Offset; }
TFloatEdit* TPanToXSForm::CentreX() { return Offset; }

// A code without a case, the plan's among them, gives the plan form. The application owns the
// result, but DoClose has it freed on closing.
TPanToForm* CreatePanToForm(int formClass)
{
    TComponent* owner = Application();
    switch (formClass) {
    case ptLongSection:
        return new TPanToLSForm(owner);
    case ptSuper:
        return new TPanToSuperForm(owner);
    case ptCrossSection:
        return new TPanToXSForm(owner);
    default:
        return new TPanToForm(owner);
    }
}

void InstallPanToForms()
{
    DisplayFormGlobals().OpenPanToForm = [](int formClass, TDQM* model) {
        TPanToForm* f = CreatePanToForm(formClass);
        if (!f)
            return false;
        f->SetModel(model);
        f->OnClosed = std::move(DisplayFormGlobals().NextPanToClosed);
        // A moved-from function has an unspecified state, so it is emptied explicitly; the
        // callback then serves this form and not the next one opened.
        DisplayFormGlobals().NextPanToClosed = nullptr;
        f->ShowSemiModal();
        PellamState().PanToFormOpen = true;
        return true;
    };
}
