/*
 * Lets the user pick a surface, its contour intervals and whether triangles show, then applies the
 * choice to the surface manager. RunViewSurfaceDialog fills the form, runs it and turns the two
 * intervals into a spacing and a count; ViewSurface copies that result into the manager and
 * selects the surface. Codes and the combo box items are filled side by side, so one index serves
 * both.
 */
#include "road/display/ViewSurface.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"
#include "road/display/MessageBoxes.h"
#include "road/display/SurfaceManager.h"
#include "road/display/SurfaceParams.h"
#include "road/exchange/ImportSurface.h"
#include "road/shell/Project.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <cmath>

namespace {

enum : unsigned { txSurfaceLabel = 21280, txMinorLabel = 21281, txMajorLabel = 21282, txOptions = 21283,
                  txShowTriangles = 21284, txOK = 21285, txCancel = 21286, txCaption = 21287, txNoSurfaces = 20635 };

template <class T>
T* Make(TViewSurfaceForm* form, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    // The form is the component's owner and frees it; parent decides where it is shown.
    auto* c = new T(form);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

} // namespace

TViewSurfaceForm::TViewSurfaceForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("ViewSurfaceForm");
    SetCaption(LoadLangString(txCaption));
    BorderStyle = bsDialog;
    SetClientWidth(351);
    SetClientHeight(119);
    Label1 = Make<TLabel>(this, this, "Label1", 8, 12, 90, 16);
    Label1->SetCaption(LoadLangString(txSurfaceLabel));
    SurfaceName = Make<TComboBox>(this, this, "SurfaceName", 100, 8, 160, 21);
    SurfaceName->Style = csDropDownList;
    SurfaceName->OnChange = [this](TObject*) { SurfaceNameChange(); };
    Label2 = Make<TLabel>(this, this, "Label2", 8, 40, 90, 16);
    Label2->SetCaption(LoadLangString(txMinorLabel));
    MinorInterval = Make<TDistanceEdit>(this, this, "MinorInterval", 100, 36, 80, 21);
    // SurfaceNameChange uses the same 0.001 as its limit for accepting stored intervals, so change
    // both together.
    MinorInterval->MinValue = 0.001L;
    MinorInterval->MaxValue = 1e300L;
    Label3 = Make<TLabel>(this, this, "Label3", 8, 68, 90, 16);
    Label3->SetCaption(LoadLangString(txMajorLabel));
    MajorInterval = Make<TDistanceEdit>(this, this, "MajorInterval", 100, 64, 80, 21);
    MajorInterval->MinValue = 0.001L;
    MajorInterval->MaxValue = 1e300L;
    ShowTriangleCheckBox = Make<TCheckBox>(this, this, "ShowTriangleCheckBox", 100, 94, 160, 17);
    ShowTriangleCheckBox->SetCaption(LoadLangString(txShowTriangles));
    ViewButton = Make<TButton>(this, this, "ViewButton", 268, 8, 75, 25);
    ViewButton->SetCaption(LoadLangString(txOK));
    ViewButton->Default = true;
    ViewButton->OnClick = [this](TObject*) { ViewButtonClick(); };
    CloseButton = Make<TButton>(this, this, "CloseButton", 268, 40, 75, 25);
    CloseButton->SetCaption(LoadLangString(txCancel));
    CloseButton->Cancel = true;
    // Closes the dialog without a handler, whereas the OK button sets mrOk itself once its checks
    // have passed.
    CloseButton->ModalResult = mrCancel;
    OnShow = [this](TObject*) { FormShow(); };
}

void TViewSurfaceForm::FillList(const std::string& folder)
{
    // Set first, since SurfaceNameChange below reads parameters from folder_.
    folder_ = folder;
    SurfaceName->Items.Clear();
    Codes.clear();
    std::string current;
    if (TProject* p = CurrentProject()) current = p->Statdat.CurrentSurface;
    for (const TSurfaceListEntry& e : ListSurfaces(folder)) {
        SurfaceName->Items.Add(e.Name);
        Codes.push_back(e.Code);
        if (e.Code == current) {
            SurfaceName->SetItemIndex(static_cast<int>(Codes.size()) - 1);
            // Called directly, so the intervals are filled whether or not SetItemIndex raises
            // OnChange.
            SurfaceNameChange();
        }
    }
}

void TViewSurfaceForm::FormShow()
{
    SetActiveControl(SurfaceName);
    HelpContext = HelpContextOfForm("TViewSurfaceForm");
}

void TViewSurfaceForm::SurfaceNameChange()
{
    const int i = SurfaceName->ItemIndex();
    if (i < 0 || i >= static_cast<int>(Codes.size())) return;
    TSurfaceParamsRec params{};
    bool read = LoadSurfaceParams(folder_, Codes[static_cast<std::size_t>(i)]);
    if (read) GetSurfaceParams(params);
    // Both stored intervals must reach 0.001; if either is smaller, both give way to defaults in
    // the ratio 1 to 5. With a distance factor of 0.3048 the last branch yields 1.524 and 7.62.
    if (read && params.MinorInterval >= 0.001 && params.MajorInterval >= 0.001) {
        MinorInterval->SetValue(static_cast<long double>(params.MinorInterval));
        MajorInterval->SetValue(static_cast<long double>(params.MajorInterval));
    } else if (GetDistanceUnits() == 1) {
        MinorInterval->SetValue(1.0L);
        MajorInterval->SetValue(5.0L);
    } else {
        const long double unit = CurrentDistanceFactor();
        MinorInterval->SetValue(5 * unit);
        MajorInterval->SetValue(25 * unit);
    }
}

void TViewSurfaceForm::ViewButtonClick()
{
    const int i = SurfaceName->ItemIndex();
    // Returning early leaves the modal result unset, so the dialog stays open with nothing saved.
    if (i < 0 || i >= static_cast<int>(Codes.size()) || Trim(SurfaceName->Items[i]).empty()) return;
    if (!MinorInterval->ValidateQuiet() || !MajorInterval->ValidateQuiet()) return;
    if (TProject* p = CurrentProject()) {
        // Remembered in the project so that the next FillList selects the same surface.
        p->Statdat.CurrentSurface = Codes[static_cast<std::size_t>(i)];
        p->Statdat.Save(p->DataDir);
    }
    SetModalResult(mrOk);
}

bool RunViewSurfaceDialog(const std::string& folder, TViewSurfaceChoice& choice)
{
    TViewSurfaceForm form(nullptr);
    form.FillList(folder);
    if (form.Codes.empty()) {
        DQMShowInfo(LoadLangString(txNoSurfaces));
        return false;
    }
    if (form.ShowModal() != mrOk) return false;
    // The index is valid here, because ViewButtonClick checks it before setting mrOk.
    choice.Code = form.Codes[static_cast<std::size_t>(form.SurfaceName->ItemIndex())];
    const double minor = static_cast<double>(form.MinorInterval->Value());
    const double major = static_cast<double>(form.MajorInterval->Value());
    choice.ContourInterval = minor;
    // Every how many contours a major one falls, rounded: 25 over 5 gives 5, while 5 over 2 is 2.5
    // and gives 3. A major interval below half the minor rounds to 0 and becomes 1; the upper cap
    // fits the 16-bit integer that ViewSurface casts it to.
    const long every = minor > 0 ? std::lround(major / minor) : 0;
    choice.MajorEvery = every > 0 ? static_cast<int>(std::min<long>(every, 32767)) : 1;
    choice.ShowTriangles = form.ShowTriangleCheckBox->Checked();
    return true;
}

bool TSurfaceManager::ViewSurface()
{
    const std::string folder = SurfaceFolder();
    TViewSurfaceChoice choice;
    // With no surfaces or on cancel the manager keeps its settings and reports the state it
    // already had.
    if (!RunViewSurfaceDialog(folder, choice)) return ContoursShown;
    if (LoadSurfaceParams(folder, choice.Code)) {
        TSurfaceParamsRec params{};
        GetSurfaceParams(params);
        ApplySurfaceParams(params);
    }
    // Set after ApplySurfaceParams so the dialog's values win over the stored ones, and before
    // SelectSurface so they are in place when it runs.
    ContourInterval = choice.ContourInterval;
    MajorEvery = static_cast<std::int16_t>(choice.MajorEvery);
    ShowTriangles = choice.ShowTriangles;
    SelectSurface(choice.Code, true);
    ContoursShown = Loaded;
    return ContoursShown;
}

bool TSurfaceManager::ViewSurfaceWithTriangles()
{
    const bool shown = ViewSurface();
    // Has to follow ViewSurface, which overwrites ShowTriangles from the check box; it is set
    // after a cancel too.
    ShowTriangles = true;
    return shown;
}
