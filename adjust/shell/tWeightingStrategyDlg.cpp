#include "adjust/shell/tWeightingStrategyDlg.h"

#include "adjust/network/tAdjustNetworkParts.h"
#include "adjust/network/tGroupMemberDlgs.h"
#include "adjust/shell/tConfidenceScalars.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/Kodrin.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <algorithm>
#include <cstdio>

namespace weighting_strategy_dlg {

const char* const kSection = "Adjustment";
const char* const kCurrentCategory = "Current Category";
constexpr tSurveyFieldTypes kScalarType = static_cast<tSurveyFieldTypes>(68);

bool AdmitEvery(void*, const tObservationListRow&) { return true; }

tString Text(unsigned id)
{
    const char* text = LoadStr(id);
    return tString(text ? text : "");
}

// A scalar as the dialog shows it: two decimals in the user's punctuation; the null text for null.
tString ScalarText(double value)
{
    if (IsNullDouble(value)) return tConvert::Double(kScalarType, value);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return tConvert::StandardToUserPunctuation(tString(text));
}

tString RangeMessage()
{
    return tString(::Format(LoadStr(tWeightingStrategyDlg::kRangeText),
                            ScalarText(tWeightingStrategyDlg::kLeast).GetString(),
                            ScalarText(tWeightingStrategyDlg::kMost).GetString()));
}

void Enable(CWnd* dialog, int id, bool on)
{
    if (CWnd* control = dialog->GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
}

}  // namespace weighting_strategy_dlg

BEGIN_MESSAGE_MAP(tWeightingStrategyDlg, tDialog)
    ON_NOTIFY(TCN_SELCHANGING, tWeightingStrategyDlg::kTabs, OnTabChanging)
    ON_NOTIFY(TCN_SELCHANGE, tWeightingStrategyDlg::kTabs, OnTabChange)
    ON_NOTIFY(LVN_COLUMNCLICK, tWeightingStrategyDlg::kList, OnColumnClick)
    ON_BN_CLICKED(tWeightingStrategyDlg::kOneScalar, OnRadio)
    ON_BN_CLICKED(tWeightingStrategyDlg::kPerObservation, OnRadio)
    ON_BN_CLICKED(tWeightingStrategyDlg::kPerGroup, OnRadio)
    ON_BN_CLICKED(tWeightingStrategyDlg::kNoScaling, OnRadio)
    ON_BN_CLICKED(tWeightingStrategyDlg::kEstimated, OnRadio)
    ON_BN_CLICKED(tWeightingStrategyDlg::kEntered, OnRadio)
    ON_BN_CLICKED(tWeightingStrategyDlg::kRepeated, OnRadio)
    ON_BN_CLICKED(tWeightingStrategyDlg::kApply, OnApply)
    ON_BN_CLICKED(tWeightingStrategyDlg::kTakeOver, OnTakeOver)
    ON_BN_CLICKED(tWeightingStrategyDlg::kFilter, OnFilter)
END_MESSAGE_MAP()

tWeightingStrategyDlg::tWeightingStrategyDlg(CWnd* parent)
    : tDialog(IDD, parent), view_(&list_, &category_, kOptions)
{
    using namespace weighting_strategy_dlg;
    int category = 0;
    if (!tProjCfg::Get(tString(kSection), tString(kCurrentCategory), category) || category < 0 || category > 2)
        category = 0;
    category_ = category;
    view_.SetFilter(&AdmitEvery, nullptr);
    if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork())
        for (int i = 0; i < 3; ++i) {
            entries_[i] = network->Entry(i);
            weights_[i] = network->GroupWeight(i);
        }
    else
        for (int i = 0; i < 3; ++i) weights_[i].Reset(i);
}

tWeightingStrategyDlg::~tWeightingStrategyDlg()
{
    using namespace weighting_strategy_dlg;
    tProjCfg::Put(tString(kSection), tString(kCurrentCategory), static_cast<int>(category_));
}

void tWeightingStrategyDlg::DoDataExchange(CDataExchange* pDX)
{
    using namespace weighting_strategy_dlg;
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kCaption, caption_);
    DDX_Control(pDX, kTabs, tabs_);
    DDX_Control(pDX, kList, list_);
    DDX_Control(pDX, kIndicator, indicator_);
    // A disabled edit shows the null text.
    CWnd* edit = GetDlgItem(kScalar);
    if (!pDX->m_bSaveAndValidate) {
        if (edit)
            edit->SetWindowText(
                ScalarText(EnteredScalarApplies() ? CurrentWeights().GlobalWeight() : kNullDouble).GetString());
    } else if (edit && edit->IsWindowEnabled() && EnteredScalarApplies()) {
        pDX->PrepareEditCtrl(kScalar);
        CString text;
        edit->GetWindowText(text);
        double value = kNullDouble;
        if (!tConvert::Double(tString(text.GetString()), kScalarType, value)) {
            AfxMessageBox(LoadStr(kNotANumber), MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        if (!IsNullDouble(value) && (value < kLeast || value > kMost)) {
            AfxMessageBox(RangeMessage().GetString(), MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        CurrentWeights().SetGlobalWeight(value);
    }
    int strategy = Current().strategy, weighting = Current().weighting;
    DDX_Radio3(pDX, kOneScalar, kPerObservation, kPerGroup, strategy);
    DDX_Radio4(pDX, kNoScaling, kEstimated, kEntered, kRepeated, weighting);
    Current().strategy = strategy;
    Current().weighting = weighting;
}

BOOL tWeightingStrategyDlg::OnInitDialog()
{
    using namespace weighting_strategy_dlg;
    tDialog::OnInitDialog();
    view_.BuildList();
    Kodrin::StatusBarMessage(Text(kOpeningText));
    tObservationListView::FillCategoryTabs(tabs_, tabImages_, category_);
    grid_.SubclassDlgItem(kGrid, this);
    // The tab change shows the category's list or grid.
    initialising_ = 1;
    LRESULT result = 0;
    OnTabChange(nullptr, &result);
    initialising_ = 0;
    UpdateControls();
    Kodrin::ResetStatusBarMessage();
    return TRUE;
}

void tWeightingStrategyDlg::OnTabChanging(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (!UpdateData(TRUE)) {
        *result = 1;
        return;
    }
    int failing = 0;
    if (BothThree() && !ValidateGrid(failing)) {
        FocusFailingRow(failing);
        *result = 1;
    }
}

void tWeightingStrategyDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    // The tabs stand in category order.
    const int tab = tabs_.GetCurSel();
    category_ = tab < 0 || tab > 2 ? 0 : tab;
    columnsSized_ = 0;
    // The controls show the category's entry; UpdateControls shows its list or grid.
    UpdateData(FALSE);
    UpdateControls();
    if (result) *result = 0;
}

void tWeightingStrategyDlg::UpdateControls()
{
    using namespace weighting_strategy_dlg;
    int failing = 0;
    if (!initialising_ && BothThree() && !ValidateGrid(failing)) {
        // The click is undone: the radio buttons show the data again.
        UpdateData(FALSE);
        FocusFailingRow(failing);
        return;
    }
    if (!UpdateData(TRUE)) return;
    tAdjustWeightingEntry& entry = Current();
    if (entry.strategy == 2 && (entry.weighting == 3 || entry.weighting == 4)) {
        entry.weighting = 1;
        UpdateData(FALSE);
    }
    const bool geoid = category_ == 2;
    Enable(this, kPerObservation, category_ == 0);
    Enable(this, kPerGroup, !geoid);
    Enable(this, kEntered, entry.strategy != 2);
    Enable(this, kRepeated, entry.strategy != 2 && !geoid);
    Enable(this, kScalar, EnteredScalarApplies());
    Enable(this, kApply, EnteredScalarApplies());
    Enable(this, kFilter, !geoid && entry.strategy != 3 && entry.weighting != 4);
    Enable(this, kTakeOver, entry.weighting == 2 && entry.strategy != 2);
    RefreshScalars();
    if (entry.strategy == 3) {
        list_.ShowWindow(SW_HIDE);
        BuildGrid();
        FillGrid();
        caption_.SetWindowText(Text(kGridCaption).GetString());
        grid_.ShowWindow(SW_SHOWNORMAL);
    } else {
        list_.ShowWindow(SW_SHOWNORMAL);
        ShowList();
        caption_.SetWindowText(Text(kListCaption).GetString());
        grid_.ShowWindow(SW_HIDE);
    }
    indicator_.ShowWindow(view_.AnyFilterOff(category_) ? SW_SHOWNORMAL : SW_HIDE);
    UpdateData(FALSE);
}

void tWeightingStrategyDlg::OnRadio() { UpdateControls(); }

void tWeightingStrategyDlg::RefreshScalars()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!network) return;
    network->GroupWeights().ApplyScalars(view_.List(), CurrentWeights().GlobalWeight(), category_, Current().strategy,
                                         Current().weighting);
}

void tWeightingStrategyDlg::ShowList()
{
    view_.SetColumns();
    view_.Fill(false);
}

void tWeightingStrategyDlg::BuildGrid()
{
    using namespace weighting_strategy_dlg;
    grid_.Initialize();
    grid_.SetRowCount(0);
    grid_.SetColCount(1);
    GXUseDialogFont(grid_, *this);
    grid_.ChangeRowHeaderStyle(CGXStyle().SetFont(CGXFont().SetWeight(400)));
    grid_.ChangeColHeaderStyle(CGXStyle().SetFont(CGXFont().SetWeight(400)));
    grid_.SetValueRange(CGXRange(0, 0), Text(kGroupTitle).GetString());
    grid_.SetValueRange(CGXRange(0, 1), Text(kScalarTitle).GetString());
}

void tWeightingStrategyDlg::FillGrid()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    gridKeys_.clear();
    if (!network) return;
    tVarianceComponentGroupList& groups = network->VarianceGroups();
    tVCGroupView view;
    std::vector<tVCGroupView> rows;
    for (bool more = groups.FirstEngineGroup(view, category_, false); more; more = groups.NextEngineGroup(view, false))
        rows.push_back(view);
    grid_.SetRowCount(static_cast<ROWCOL>(rows.size()));
    const bool editable = BothThree();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ROWCOL r = static_cast<ROWCOL>(i + 1);
        gridKeys_.push_back(rows[i].key);
        grid_.SetStyleRange(CGXRange(r, 0), CGXStyle().SetControl(GX_IDS_CTRL_STATIC));
        grid_.SetValueRange(CGXRange(r, 0), rows[i].displayName.GetString());
        const double scalar = tGroupWeights::Clamp(
            network->GroupWeights().GroupScalar(CurrentWeights(), rows[i].key, Current().strategy, Current().weighting));
        grid_.SetStyleRange(CGXRange(r, 1), CGXStyle().SetControl(editable ? GX_IDS_CTRL_EDIT : GX_IDS_CTRL_STATIC));
        grid_.SetValueRange(CGXRange(r, 1), weighting_strategy_dlg::ScalarText(scalar).GetString());
    }
    if (!columnsSized_) {
        // The spare width beside the title column: two thirds to the names, a third to the scalars.
        CRect client;
        grid_.GetClientRect(&client);
        const int titles = grid_.GetColWidth(0);
        const int spare = std::max(0, client.Width() - titles - 1);
        grid_.SetColWidth(0, 0, titles + spare - spare / 3);
        grid_.SetColWidth(1, 1, spare / 3);
        columnsSized_ = 1;
    }
}

bool tWeightingStrategyDlg::ValidateGrid(int& failingRow)
{
    using namespace weighting_strategy_dlg;
    for (std::size_t i = 0; i < gridKeys_.size(); ++i) {
        const ROWCOL r = static_cast<ROWCOL>(i + 1);
        double value = kNullDouble;
        if (!tConvert::Double(tString(grid_.GetValueRowCol(r, 1).GetString()), kScalarType, value) ||
            IsNullDouble(value)) {
            failingRow = static_cast<int>(r);
            AfxMessageBox(LoadStr(kNotANumber), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if (value < kLeast || value > kMost) {
            failingRow = static_cast<int>(r);
            AfxMessageBox(RangeMessage().GetString(), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        CurrentWeights().SetWeight(gridKeys_[i], value);
    }
    return true;
}

void tWeightingStrategyDlg::FocusFailingRow(int row)
{
    grid_.SetFocus();
    grid_.SelectRange(CGXRange(static_cast<ROWCOL>(row), 1));
    grid_.SetCurrentCell(static_cast<ROWCOL>(row), 1);
}

void tWeightingStrategyDlg::OnApply()
{
    if (!UpdateData(TRUE)) return;
    if (Current().strategy == 3) {
        BuildGrid();
        FillGrid();
        return;
    }
    if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork())
        network->GroupWeights().SetStrategyScalar(category_, Current(), CurrentWeights().GlobalWeight());
    RefreshScalars();
    ShowList();
}

void tWeightingStrategyDlg::OnTakeOver()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!network) return;
    int kind = Current().weighting;
    network->GroupWeights().TakeComputedScalars(CurrentWeights(), category_, Current().strategy, kind);
    Current().weighting = kind;
    UpdateData(FALSE);
    if (Current().strategy == 3) FillGrid();
    UpdateControls();
}

void tWeightingStrategyDlg::OnFilter()
{
    if (tObservationTypeFilterDlg::Run(category_, view_.FilterFlags(), this)) view_.Fill(false);
    indicator_.ShowWindow(view_.AnyFilterOff(category_) ? SW_SHOWNORMAL : SW_HIDE);
}

void tWeightingStrategyDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    view_.OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    *result = 0;
}

void tWeightingStrategyDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    int failing = 0;
    if (BothThree() && !ValidateGrid(failing)) {
        FocusFailingRow(failing);
        return;
    }
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (network) {
        bool changed = false;
        for (int i = 0; i < 3; ++i) {
            tAdjustWeightingEntry& stored = network->Entry(i);
            const tAdjustWeightingEntry& edited = entries_[i];
            // Entries are equal by strategy and weighting kind (the category is the index).
            if (!(weights_[i] == network->GroupWeight(i)) || edited.strategy != stored.strategy ||
                edited.weighting != stored.weighting)
                changed = true;
            stored = edited;
            network->GroupWeight(i) = weights_[i];
            network->GroupWeight(i).Save();
        }
        network->Weighting().Save();
        if (changed) network->SetControls();
    }
    tDialog::OnOK();
}
