#include "road/shell/ConfigForm.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/PellamState.h"
#include "road/shell/ProjDefn.h"
#include "road/shell/ShellForms.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/SysDat.h"

namespace {

// The options could not all be written to the settings.
constexpr unsigned SettingsNotWrittenText = 59711;


std::string T(unsigned n) { return LoadLangString(n); }

int Clamp(int position, const TComboBox* c)
{
    const int count = c->Items.Count();
    return position >= 0 && position < count ? position : (count > 0 ? 0 : -1);
}

} // namespace

TconfigForm::TconfigForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("configForm");
    SetCaption(T(20827));
    HelpContext = 1545;
    BorderStyle = bsDialog;
    SetClientWidth(440);
    SetClientHeight(380);
    Pages = MakeControl<TPageControl>(this, this, "Pages", 8, 8, 424, 330);
    auto page = [this](const char* name, unsigned title) {
        auto* t = new TTabSheet(this);
        t->SetName(name);
        t->SetCaption(T(title));
        t->SetPageControl(Pages);
        return t;
    };
    UnitsFormatTab = page("UnitsFormatTab", 55468);
    SuperTab = page("SuperTab", 55469);
    GeneralTab = page("GeneralTab", 55470);
    TemplateTab = page("TemplateTab", 55471);
    ReportingTab = page("ReportingTab", 55472);
    CalculationTab = page("CalculationTab", 55473);
    UnitsFormatTab->HelpContext = HelpContextOfForm("TconfigForm.UnitsFormatTab");
    SuperTab->HelpContext = HelpContextOfForm("TconfigForm.SuperTab");
    GeneralTab->HelpContext = HelpContextOfForm("TconfigForm.GeneralTab");

    AddCombo(UnitsFormatTab, "DistCombo", 0, 55474, {T(20236), T(20237), T(20238)});
    AddCombo(UnitsFormatTab, "CoordOrderCombo", 1, 55475, {T(20239), T(20240)});
    AddCombo(UnitsFormatTab, "AngleCombo", 2, 55476, {T(20241), T(20242)});
    AddCombo(UnitsFormatTab, "BearingCombo", 3, 55477, {T(20243), T(20244)});
    AddCombo(UnitsFormatTab, "ChainageCombo", 4, 55478, {"1000.0", "10+00.0", "1+000.0", "1/000.0"});
    AddCombo(UnitsFormatTab, "GradeCombo", 5, 55479, {T(20245), T(20246)});
    TComboBox* ratio = MakeControl<TComboBox>(this, UnitsFormatTab, "RatioCombo", 300, 8 + 5 * 28, 100, 22);
    ratio->Style = csDropDownList;
    ratio->Items.Assign({T(20247), T(20248)});
    combos_["RatioCombo"] = ratio;
    AddCombo(UnitsFormatTab, "SideSlopeGradeCombo", 6, 55480, {T(20245), T(20246)});
    AddCombo(UnitsFormatTab, "AreaCombo", 7, 55481, {T(20249), T(20250), T(20251), T(20252)});
    AddCombo(UnitsFormatTab, "VolCombo", 8, 55482, {T(20253), T(20254), T(20255)});

    AddCombo(SuperTab, "SpeedMethodCombo", 0, 55483, {T(20256), T(20257)});
    AddCombo(SuperTab, "DefaultSuperCombo", 1, 55484, {});

    AddCombo(GeneralTab, "SpiralTypeCombo", 0, 0, {T(20258), T(20259)})->SetVisible(false);
    AddCombo(GeneralTab, "GridOrientationCombo", 1, 55485, {T(23123), T(23122), T(23124), T(23125)});
    AddCombo(GeneralTab, "ZeroAzimuthCombo", 2, 55486, {T(23126), T(23127)});

    AddCombo(TemplateTab, "BatterCombo", 0, 55487, {});
    AddCombo(TemplateTab, "NonBatterCombo", 1, 55488, {});
    AddCombo(TemplateTab, "TopMaterialCombo", 2, 55489, {});
    AddCombo(TemplateTab, "SuperSideMethod", 3, 55490, {T(20260), T(20261)});
    MakeControl<TLabel>(this, TemplateTab, "GotosLimitLabel", 8, 8 + 4 * 28 + 3, 170, 16, T(55491));
    GotosLimit = MakeControl<TIntegerEdit>(this, TemplateTab, "GotosLimit", 190, 8 + 4 * 28, 80, 22);
    GotosLimit->MinValue = 0;
    GotosLimit->MaxValue = 500;

    MakeControl<TLabel>(this, ReportingTab, "CurrencySymbolLabel", 8, 11, 170, 16, T(55492));
    CurrencySymbol = MakeControl<TEdit>(this, ReportingTab, "CurrencySymbol", 190, 8, 80, 22);
    CurrencySymbol->MaxLength = 4;
    AddCombo(ReportingTab, "CurrencyPositionCombo", 1, 55493, {T(20270), T(20271)});
    MakeControl<TLabel>(this, ReportingTab, "CurrencySeparatorLabel", 8, 8 + 2 * 28 + 3, 170, 16, T(55494));
    CurrencySeparator = MakeControl<TEdit>(this, ReportingTab, "CurrencySeparator", 190, 8 + 2 * 28, 40, 22);
    CurrencySeparator->MaxLength = 1;
    MakeControl<TLabel>(this, ReportingTab, "CurrencyDpsLabel", 8, 8 + 3 * 28 + 3, 170, 16, T(55495));
    CurrencyDps = MakeControl<TIntegerEdit>(this, ReportingTab, "CurrencyDps", 190, 8 + 3 * 28, 80, 22);
    CurrencyDps->MinValue = 0;
    CurrencyDps->MaxValue = 10;

    AddCombo(CalculationTab, "VolCalcCombo", 0, 55496,
             {T(20262), T(20263), T(20264), T(20265), T(20266), T(20267), T(20268)});
    AddCombo(CalculationTab, "PrismoidalCombo", 1, 55497, {T(20141), T(20140)});
    AddCombo(CalculationTab, "VertCurveCombo", 2, 55498, {T(20224), T(20164), T(20269)});

    RunAsGroup = MakeControl<TRadioGroup>(this, this, "RunAsGroup", 8, 340, 200, 36);
    RunAsGroup->Items.Assign({"0", "1"});
    RunAsGroup->SetVisible(false);

    OK = MakeControl<TButton>(this, this, "OK", 270, 348, 75, 25, T(21327));
    OK->Default = true;
    OK->OnClick = [this](TObject*) { OKClick(); };
    Cancel = MakeControl<TButton>(this, this, "Cancel", 356, 348, 75, 25, T(21328));
    Cancel->Cancel = true;
    Cancel->ModalResult = mrCancel;
    Pages->OnChanging = [this](TObject*, bool& allow) {
        if (Pages->ActivePage() == TemplateTab)
            allow = GotosLimit->Validate();
        else if (Pages->ActivePage() == ReportingTab)
            allow = CurrencyDps->Validate();
    };
    OnShow = [this](TObject*) { FormShow(); };
}

TComboBox* TconfigForm::AddCombo(TTabSheet* page, const std::string& name, int row, int label,
                                 std::initializer_list<std::string> items)
{
    const int y = 8 + row * 28;
    if (label)
        MakeControl<TLabel>(this, page, name + "Label", 8, y + 3, 170, 16, T(static_cast<unsigned>(label)));
    TComboBox* c = MakeControl<TComboBox>(this, page, name, 190, y, 100, 22);
    c->Style = csDropDownList;
    c->Items.Assign(std::vector<std::string>(items));
    combos_[name] = c;
    return c;
}

TComboBox* TconfigForm::Combo(const std::string& name) const
{
    auto it = combos_.find(name);
    return it == combos_.end() ? nullptr : it->second;
}

void TconfigForm::AdaptBeforeShow()
{
    if (PellamState().StartedByAutomation) {
        UnitsFormatTab->TabVisible = false;
        GeneralTab->TabVisible = false;
        Combo("GridOrientationCombo")->SetVisible(false);
        Combo("ZeroAzimuthCombo")->SetVisible(false);
    }
    if (PellamState().SkinMode)
        for (TTabSheet* t : {TemplateTab, ReportingTab, CalculationTab, SuperTab})
            t->TabVisible = false;
}

void TconfigForm::FormShow()
{
    AdaptBeforeShow();
    Pages->SetActivePage(UnitsFormatTab->TabVisible ? UnitsFormatTab : (SuperTab->TabVisible ? SuperTab : ReportingTab));
    auto set = [this](const char* name, int position) { Combo(name)->SetItemIndex(Clamp(position, Combo(name))); };
    const int units = GetDistanceUnits();
    set("DistCombo", units == 0 ? 1 : units == 1 ? 0 : units == 7 ? 2 : 0);
    set("CoordOrderCombo", ReadSysDatInteger(2930));
    set("AngleCombo", ReadSysDatInteger(530) - 1);
    set("BearingCombo", ReadSysDatInteger(1430) - 1);
    set("ChainageCombo", ReadSysDatInteger(6314) - 1);
    const unsigned grade = static_cast<unsigned>(ReadSysDatInteger(2831));
    set("GradeCombo", static_cast<int>(grade & 0xFFFF) - 1);
    set("RatioCombo", static_cast<int>(grade >> 16));
    set("SideSlopeGradeCombo", ReadSysDatInteger(7022) - 1);
    set("AreaCombo", ReadSysDatInteger(2731) - 1);
    set("VolCombo", ReadSysDatInteger(3106) - 1);
    set("SpeedMethodCombo", ReadSysDatInteger(2106));
    set("DefaultSuperCombo", ReadSysDatInteger(2006) - 1);
    set("SpiralTypeCombo", ReadSysDatInteger(1906));
    set("GridOrientationCombo", ReadSysDatInteger(7030));
    set("ZeroAzimuthCombo", ReadSysDatInteger(7031));
    TVesqorSeams& s = VesqorSeams();
    const std::vector<std::string> templates = s.TemplateNames ? s.TemplateNames() : std::vector<std::string>();
    const std::vector<std::string> materials = s.MaterialNames ? s.MaterialNames() : std::vector<std::string>();
    Combo("BatterCombo")->Items.Assign(templates);
    Combo("NonBatterCombo")->Items.Assign(templates);
    Combo("TopMaterialCombo")->Items.Assign(materials);
    Combo("BatterCombo")->SetItemIndex(Combo("BatterCombo")->Items.IndexOf(ReadSysDatString(7032)));
    Combo("NonBatterCombo")->SetItemIndex(Combo("NonBatterCombo")->Items.IndexOf(ReadSysDatString(7033)));
    Combo("TopMaterialCombo")->SetItemIndex(Combo("TopMaterialCombo")->Items.IndexOf(ReadSysDatString(7034)));
    set("SuperSideMethod", ReadSysDatInteger(2511) - 1);
    GotosLimit->SetValue(ReadSysDatInteger(2411));
    CurrencySymbol->SetText(GetCurrencySymbol());
    set("CurrencyPositionCombo", ReadSysDatInteger(130));
    const int sep = ReadSysDatInteger(5914);
    CurrencySeparator->SetText(sep > 0 && sep < 256 ? std::string(1, static_cast<char>(sep)) : std::string());
    CurrencyDps->SetValue(ReadSysDatInteger(30));
    set("VolCalcCombo", ReadSysDatInteger(6014));
    set("PrismoidalCombo", ReadSysDatInteger(6114));
    set("VertCurveCombo", ReadSysDatInteger(6214));
    RunAsGroup->SetItemIndex(PellamState().SkinMode ? 1 : 0);
}

void TconfigForm::OKClick()
{
    if (!GotosLimit->Validate() || !CurrencyDps->Validate())
        return;
    auto pos = [this](const char* name) { return Combo(name)->ItemIndex(); };
    // Every setting is written; one that is not keeps the options open with a message.
    bool written = true;
    auto attempt = [&written](const auto& write) {
        try {
            write();
        } catch (const ERegistryException&) {
            written = false;
        }
    };
    auto put = [&attempt](int number, int value) {
        if (value >= 0)
            attempt([&] { WriteSysDatInteger(number, value); });
    };
    auto putValue = [&attempt](int number, int value) { attempt([&] { WriteSysDatInteger(number, value); }); };
    auto putText = [&attempt](int number, const std::string& value) {
        attempt([&] { WriteSysDatString(number, value); });
    };
    static const int distances[3] = {2, 1, 8};
    const int dist = pos("DistCombo");
    putValue(430, distances[dist >= 0 && dist < 3 ? dist : 0]);
    put(2930, pos("CoordOrderCombo"));
    put(530, pos("AngleCombo") < 0 ? -1 : pos("AngleCombo") + 1);
    put(1430, pos("BearingCombo") < 0 ? -1 : pos("BearingCombo") + 1);
    put(6314, pos("ChainageCombo") < 0 ? -1 : pos("ChainageCombo") + 1);
    if (pos("GradeCombo") >= 0)
        putValue(2831, std::max(0, pos("RatioCombo")) * 65536 + pos("GradeCombo") + 1);
    put(7022, pos("SideSlopeGradeCombo") < 0 ? -1 : pos("SideSlopeGradeCombo") + 1);
    put(2731, pos("AreaCombo") < 0 ? -1 : pos("AreaCombo") + 1);
    put(3106, pos("VolCombo") < 0 ? -1 : pos("VolCombo") + 1);
    put(2106, pos("SpeedMethodCombo"));
    put(2006, pos("DefaultSuperCombo") < 0 ? -1 : pos("DefaultSuperCombo") + 1);
    put(1906, pos("SpiralTypeCombo"));
    put(7030, pos("GridOrientationCombo"));
    put(7031, pos("ZeroAzimuthCombo"));
    auto text = [this](const char* name) {
        TComboBox* c = Combo(name);
        return c->ItemIndex() >= 0 ? c->Items[c->ItemIndex()] : std::string();
    };
    putText(7032, text("BatterCombo"));
    putText(7033, text("NonBatterCombo"));
    putText(7034, text("TopMaterialCombo"));
    put(2511, pos("SuperSideMethod") < 0 ? -1 : pos("SuperSideMethod") + 1);
    putValue(2411, static_cast<int>(GotosLimit->Value()));
    attempt([&] { SetCurrencySymbol(CurrencySymbol->Text()); });
    put(130, pos("CurrencyPositionCombo"));
    if (!CurrencySeparator->Text().empty())
        putValue(5914, static_cast<unsigned char>(CurrencySeparator->Text()[0]));
    putValue(30, static_cast<int>(CurrencyDps->Value()));
    put(6014, pos("VolCalcCombo"));
    put(6114, pos("PrismoidalCombo"));
    put(6214, pos("VertCurveCombo"));
    if (!written) {
        ErrorBox(LoadLangString(SettingsNotWrittenText));
        return;
    }
    PellamState().SkinMode = RunAsGroup->ItemIndex() == 1;
    LoadUnitSettings();
    if (VesqorSeams().LoadDisplayUnitSettings)
        VesqorSeams().LoadDisplayUnitSettings();
    RefreshDCUnitCache();
    if (VesqorSeams().FreeFormatDirectives)
        VesqorSeams().FreeFormatDirectives();
    SetModalResult(mrOk);
}
