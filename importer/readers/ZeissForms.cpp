#include "importer/readers/ZeissForms.h"

#include "importer/readers/TessalyStrings.h"
#include "importer/readers/ZeissRead.h"

#include <memory>

namespace tessaly {

namespace {

template <class T>
T* Make(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width, int height)
{
    T* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

void FillCombo(TComboBox& combo, std::initializer_list<unsigned> ids)
{
    combo.Style = csDropDownList;
    for (unsigned id : ids) combo.Items.Add(TessalyStr(id));
}

// The item index when it is one of the list's items, else the unit as it was.
int Chosen(const TComboBox& combo, int current)
{
    int i = combo.ItemIndex();
    return (i >= 0 && i < combo.Items.Count()) ? i : current;
}

} // namespace

TREC500FileSettings::TREC500FileSettings(TComponent* owner) : TAutoSizeForm(owner)
{
    SetName("REC500FileSettings");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(384);
    SetClientHeight(140);
    SetCaption(TessalyStr(40));
    GroupBox1 = Make<TGroupBox>(this, this, "GroupBox1", 8, 8, 280, 124);
    GroupBox1->SetCaption(TessalyStr(19));
    LabelPanel = Make<TSizingPanel>(this, GroupBox1, "LabelPanel", 8, 16, 140, 100);
    LabelPanel->CanSizeForm = true;
    const char* names[] = {"Label5", "Label6", "Label7", "Label8"};
    TLabel** labels[] = {&Label5, &Label6, &Label7, &Label8};
    for (int i = 0; i < 4; ++i) {
        *labels[i] = Make<TLabel>(this, LabelPanel, names[i], 0, 4 + 25 * i, 136, 15);
        (*labels[i])->SetCaption(TessalyStr(20 + static_cast<unsigned>(i)));
    }
    DistCombo = Make<TComboBox>(this, GroupBox1, "DistCombo", 152, 16, 116, 21);
    AnglesCombo = Make<TComboBox>(this, GroupBox1, "AnglesCombo", 152, 41, 116, 21);
    PressCombo = Make<TComboBox>(this, GroupBox1, "PressCombo", 152, 66, 116, 21);
    TempCombo = Make<TComboBox>(this, GroupBox1, "TempCombo", 152, 91, 116, 21);
    FillCombo(*DistCombo, {24, 25});
    FillCombo(*AnglesCombo, {26, 27});
    FillCombo(*PressCombo, {28, 29, 30});
    FillCombo(*TempCombo, {31, 32});
    OKBtn = Make<TButton>(this, this, "OKBtn", 300, 12, 75, 25);
    OKBtn->SetCaption(TessalyStr(14));
    OKBtn->Default = true;
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    CancelBtn = Make<TButton>(this, this, "CancelBtn", 300, 44, 75, 25);
    CancelBtn->SetCaption(TessalyStr(15));
    CancelBtn->Cancel = true;
    CancelBtn->OnClick = [this](TObject*) { CancelBtnClick(); };
    OnShow = [this](TObject*) { FormActivate(); };
}

void TREC500FileSettings::FormActivate()
{
    DistCombo->SetItemIndex(distUnit);
    AnglesCombo->SetItemIndex(angleUnit);
    PressCombo->SetItemIndex(pressUnit);
    TempCombo->SetItemIndex(tempUnit);
}

void TREC500FileSettings::OKBtnClick()
{
    Tag = 1;
    SetModalResult(mrOk);
}

void TREC500FileSettings::CancelBtnClick()
{
    Tag = 0;
    SetModalResult(mrCancel);
}

bool ShowREC500Settings(int& distUnit, int& angleUnit, int& pressUnit, int& tempUnit)
{
    std::unique_ptr<TREC500FileSettings> form(new TREC500FileSettings(Application()));
    form->distUnit = distUnit;
    form->angleUnit = angleUnit;
    form->pressUnit = pressUnit;
    form->tempUnit = tempUnit;
    form->Tag = 0;
    form->ShowModal();
    if (form->Tag != 1) return false;
    distUnit = Chosen(*form->DistCombo, distUnit);
    angleUnit = Chosen(*form->AnglesCombo, angleUnit);
    pressUnit = Chosen(*form->PressCombo, pressUnit);
    tempUnit = Chosen(*form->TempCombo, tempUnit);
    return true;
}

TM5FileSettings::TM5FileSettings(TComponent* owner) : TAutoSizeForm(owner)
{
    SetName("M5FileSettings");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(376);
    SetClientHeight(219);
    SetCaption(TessalyStr(41));
    OKBtn = Make<TButton>(this, this, "OKBtn", 293, 8, 75, 25);
    OKBtn->SetCaption(TessalyStr(14));
    OKBtn->Default = true;
    OKBtn->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    CancelBtn = Make<TButton>(this, this, "CancelBtn", 293, 40, 75, 25);
    CancelBtn->SetCaption(TessalyStr(15));
    CancelBtn->Cancel = true;
    CancelBtn->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    GroupBox1 = Make<TGroupBox>(this, this, "GroupBox1", 8, 8, 277, 89);
    GroupBox1->SetCaption(TessalyStr(18));
    XYZRadioButton = Make<TRadioButton>(this, GroupBox1, "XYZRadioButton", 8, 18, 262, 17);
    XYZRadioButton->SetCaption(TessalyStr(69));
    YXZRadioButton = Make<TRadioButton>(this, GroupBox1, "YXZRadioButton", 8, 40, 262, 17);
    YXZRadioButton->SetCaption(TessalyStr(70));
    NEZRadioButton = Make<TRadioButton>(this, GroupBox1, "NEZRadioButton", 8, 62, 262, 17);
    NEZRadioButton->SetCaption("NEZ");
    GroupBox2 = Make<TGroupBox>(this, this, "GroupBox2", 8, 104, 360, 107);
    GroupBox2->SetCaption(TessalyStr(11));
    LeftLabel = Make<TLabel>(GroupBox2, GroupBox2, "LeftLabel", 8, 18, 110, 15);
    RightLabel = Make<TLabel>(GroupBox2, GroupBox2, "RightLabel", 240, 18, 110, 15);
    RightLabel->Alignment = taRightJustify;
    TrackBar1 = Make<TTrackBar>(this, GroupBox2, "TrackBar1", 8, 38, 344, 30);
    TrackBar1->Min = 0;
    TrackBar1->Max = 27;
    TrackBar1->Frequency = 1;
    TrackBar1->SetPosition(5);
    TrackBar1->OnChange = [this](TObject*) { TrackBar1Change(); };
    PtNameFirst = Make<TCheckBox>(this, GroupBox2, "PtNameFirst", 8, 76, 150, 17);
    PtNameFirst->SetCaption("Point name first");
    PtNameFirst->OnClick = [this](TObject*) { TrackBar1Change(); };
    OnShow = [this](TObject*) { FormActivate(); };
}

void TM5FileSettings::TrackBar1Change()
{
    if (adjusting_) return;
    adjusting_ = true;
    if (TrackBar1->Position() <= 0) TrackBar1->SetPosition(1);
    if (TrackBar1->Position() == TrackBar1->Max) TrackBar1->SetPosition(TrackBar1->Max - 1);
    adjusting_ = false;
    const int pos = TrackBar1->Position(), rest = TrackBar1->Max - pos;
    const std::string point = TessalyStr(12), code = TessalyStr(13);
    const bool first = PtNameFirst->Checked();
    LeftLabel->SetCaption((first ? point : code) + " (" + std::to_string(pos) + ")");
    RightLabel->SetCaption((first ? code : point) + " (" + std::to_string(rest) + ")");
}

bool ShowM5SettingsForm()
{
    std::unique_ptr<TM5FileSettings> form(new TM5FileSettings(Application()));
    LoadM5Settings();
    ZeissSettings& s = TheM5Settings();
    form->PtNameFirst->SetChecked(s.pointNameFirst);
    form->TrackBar1->SetPosition(s.pointNameFirst ? s.pointNameLen : 27 - s.pointNameLen);
    TRadioButton* order[] = {form->XYZRadioButton, form->YXZRadioButton, form->NEZRadioButton};
    if (s.coordOrder >= 0 && s.coordOrder <= 2) order[s.coordOrder]->SetChecked(true);
    if (form->ShowModal() != mrOk) return false;
    s.pointNameFirst = form->PtNameFirst->Checked();
    const int pos = form->TrackBar1->Position();
    s.pointNameLen = s.pointNameFirst ? pos : 27 - pos;
    s.codeLen = 27 - s.pointNameLen;
    for (int i = 0; i < 3; ++i)
        if (order[i]->Checked()) s.coordOrder = i;
    SaveM5Settings();
    return true;
}

} // namespace tessaly
