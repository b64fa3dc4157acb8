#include "road/shell/GridlinesForm.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/Project.h"
#include "road/shell/ShellForms.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/ColorPicker.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/RoadFormat.h"

namespace {

const char* const kModels[4] = {"PLAN", "LS", "XS", "SUPER"};

TGridView& ViewOf(TStatdatIni& s, int page)
{
    switch (page) {
    case 0: return s.Horz;
    case 1: return s.Vert;
    case 2: return s.XS;
    default: return s.Super;
    }
}

} // namespace

TGridlinesForm::TGridlinesForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("GridlinesForm");
    SetCaption(LoadLangString(23017));
    BorderStyle = bsDialog;
    SetClientWidth(360);
    SetClientHeight(300);
    KeyPreview = true;
    Pages = MakeControl<TPageControl>(this, this, "Pages", 8, 8, 344, 170);
    const unsigned titles[4] = {23303, 23304, 23305, 23306};
    for (int p = 0; p < 4; ++p) {
        TPage& g = Page[p];
        const std::string n = std::to_string(p);
        g.Sheet = new TTabSheet(this);
        g.Sheet->SetName("Sheet" + n);
        g.Sheet->SetCaption(LoadLangString(titles[p]));
        g.Sheet->SetPageControl(Pages);
        g.Show = MakeControl<TCheckBox>(this, g.Sheet, "Show" + n, 8, 8, 200, 20, LoadLangString(23307));
        g.Fixed = MakeControl<TRadioButton>(this, g.Sheet, "Fixed" + n, 24, 34, 190, 20, LoadLangString(23308));
        g.Number = MakeControl<TIntegerEdit>(this, g.Sheet, "Number" + n, 220, 34, 80, 22);
        g.Number->MinValue = 2;
        g.Number->MaxValue = 100;
        g.Interval = MakeControl<TRadioButton>(this, g.Sheet, "Interval" + n, 24, 62, 190, 20, LoadLangString(23309));
        g.XLabel = MakeControl<TLabel>(this, g.Sheet, "XLabel" + n, 40, 90, 170, 16, LoadLangString(p == 0 ? 23310 : 23311));
        g.XInterval = MakeControl<TDistanceEdit>(this, g.Sheet, "XInterval" + n, 220, 88, 80, 22);
        if (p > 0) {
            g.YLabel = MakeControl<TLabel>(this, g.Sheet, "YLabel" + n, 40, 116, 170, 16, LoadLangString(p == 3 ? 23313 : 23312));
            if (p == 3)
                g.YInterval = MakeControl<TFloatEdit>(this, g.Sheet, "YInterval" + n, 220, 114, 80, 22);
            else
                g.YInterval = MakeControl<TDistanceEdit>(this, g.Sheet, "YInterval" + n, 220, 114, 80, 22);
        }
        for (TFloatEdit* e : {g.XInterval, g.YInterval})
            if (e) {
                e->MinValue = 0.001L;
                e->MaxValue = 1e300L;
            }
        g.Show->OnClick = [this, p](TObject*) { EnablePage(p); };
        g.Fixed->OnClick = [this, p](TObject*) { EnablePage(p); };
        g.Interval->OnClick = [this, p](TObject*) { EnablePage(p); };
    }
    Pages->OnChanging = [this](TObject*, bool& allow) { allow = PageValid(Pages->ActivePageIndex(), true); };
    MakeControl<TLabel>(this, this, "TypeLabel", 8, 190, 120, 16, LoadLangString(23002));
    LineType = MakeControl<TPenStylePicker>(this, this, "LineType", 130, 186, 140, 22);
    MakeControl<TLabel>(this, this, "ColourLabel", 8, 216, 120, 16, LoadLangString(23003));
    LineColour = MakeControl<TColorPicker>(this, this, "LineColour", 130, 212, 140, 22);
    LineColour->IncludeSystemBackgroundColor = false;
    Label = MakeControl<TCheckBox>(this, this, "Label", 8, 242, 200, 20, LoadLangString(23016));
    OK = MakeControl<TButton>(this, this, "OK", 110, 270, 75, 25, LoadLangString(21327));
    OK->Default = true;
    OK->OnClick = [this](TObject*) { OKClick(); };
    Cancel = MakeControl<TButton>(this, this, "Cancel", 192, 270, 75, 25, LoadLangString(21328));
    Cancel->Cancel = true;
    Cancel->ModalResult = mrCancel;
    Apply = MakeControl<TButton>(this, this, "Apply", 274, 270, 75, 25, LoadLangString(23225));
    Apply->OnClick = [this](TObject*) { ApplyClick(); };
    OnShow = [this](TObject*) { FormShow(); };
}

void TGridlinesForm::FormShow()
{
    TProject* project = CurrentProject();
    TStatdatIni defaults;
    TStatdatIni& s = project ? project->Statdat : defaults;
    for (int p = 0; p < 4; ++p) {
        TPage& g = Page[p];
        const TGridView& v = ViewOf(s, p);
        g.Show->SetChecked(v.Display);
        g.Number->SetValue(v.NumberOfLines);
        g.XInterval->SetValue(v.XInterval);
        if (g.YInterval)
            g.YInterval->SetValue(v.YInterval);
        g.Fixed->SetChecked(v.FixedNumber);
        g.Interval->SetChecked(!v.FixedNumber);
        EnablePage(p);
    }
    LineType->SetPenStyle(static_cast<TPenStyle>(std::max(0, std::min(s.LineStyle, 6))));
    LineColour->SetSelectedColor(ColorOfIndex(s.LineColor));
    Label->SetChecked(s.LabelGrid);
    Pages->SetActivePageIndex(0);
}

void TGridlinesForm::EnablePage(int p)
{
    TPage& g = Page[p];
    const bool on = g.Show->Checked();
    g.Fixed->SetEnabled(on);
    g.Interval->SetEnabled(on);
    g.Number->SetEnabled(on && g.Fixed->Checked());
    // The interval boxes and their labels go with the interval choice.
    const bool interval = on && g.Interval->Checked();
    g.XInterval->SetEnabled(interval);
    g.XLabel->SetEnabled(interval);
    if (g.YInterval) {
        g.YInterval->SetEnabled(interval);
        g.YLabel->SetEnabled(interval);
    }
}

bool TGridlinesForm::PageValid(int p, bool report)
{
    if (p < 0 || p > 3)
        return true;
    TPage& g = Page[p];
    for (TBasicEdit* e : {static_cast<TBasicEdit*>(g.Number), static_cast<TBasicEdit*>(g.XInterval),
                          static_cast<TBasicEdit*>(g.YInterval)}) {
        if (!e || !e->Enabled())
            continue;
        if (!(report ? e->Validate() : e->ValidateQuiet()))
            return false;
    }
    return true;
}

void TGridlinesForm::ApplyClick()
{
    TVesqorSeams& seams = VesqorSeams();
    const double unit = static_cast<double>(CurrentDistanceFactor());
    for (int p = 0; p < 4; ++p) {
        TPage& g = Page[p];
        const std::string model = kModels[p];
        if (!seams.ModelOpen || !seams.ModelOpen(model))
            continue;
        if (seams.SetGridDisplay)
            seams.SetGridDisplay(model, g.Show->Checked());
        if (PageValid(p, false) && seams.SetGridValues) {
            const double x = static_cast<double>(g.XInterval->Value());
            const double y = g.YInterval ? static_cast<double>(g.YInterval->Value()) : x;
            seams.SetGridValues(model, g.Fixed->Checked(), static_cast<int>(g.Number->Value()), x, y,
                                p == 3 ? 1.0 : unit);
        }
    }
    if (TProject* project = CurrentProject()) {
        TStatdatIni& s = project->Statdat;
        for (int p = 0; p < 4; ++p) {
            TPage& g = Page[p];
            TGridView& v = ViewOf(s, p);
            v.Display = g.Show->Checked();
            v.FixedNumber = g.Fixed->Checked();
            v.NumberOfLines = static_cast<int>(g.Number->Value());
            v.XInterval = static_cast<double>(g.XInterval->Value());
            if (g.YInterval)
                v.YInterval = static_cast<double>(g.YInterval->Value());
        }
        s.LineColor = IndexOfColor(LineColour->SelectedColor());
        s.LineStyle = static_cast<int>(LineType->PenStyle());
        s.LabelGrid = Label->Checked();
        s.MarkGridModified();
    }
    for (const char* model : kModels)
        if (seams.ModelOpen && seams.ModelOpen(model) && seams.SetGridLook)
            seams.SetGridLook(model, IndexOfColor(LineColour->SelectedColor()), static_cast<int>(LineType->PenStyle()),
                              Label->Checked());
    if (seams.RedrawAllDisplays)
        seams.RedrawAllDisplays();
}

void TGridlinesForm::OKClick()
{
    ApplyClick();
    SetModalResult(mrOk);
}
