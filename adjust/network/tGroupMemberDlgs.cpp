#include "adjust/network/tGroupMemberDlgs.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tParameterGroupList.h"
#include "adjust/network/tVarianceGroupList.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <algorithm>
#include <cstring>

namespace group_member_dlgs {

struct FlagBox {
    int control;
    int flag;
};
constexpr FlagBox kGPSBoxes[] = {{4006, 0}, {4007, 1}, {4008, 2}, {4154, 3}};
constexpr FlagBox kTerrestrialBoxes[] = {{4155, 4}, {4156, 5}, {4157, 6}, {4158, 7}, {4159, 8}};

bool SameText(const tString& a, const tString& b)
{
    return std::strcmp(a.GetString() ? a.GetString() : "", b.GetString() ? b.GetString() : "") == 0;
}

}  // namespace group_member_dlgs

// ---- the type filters

BEGIN_MESSAGE_MAP(tObservationTypeFilterDlg, tDialog)
    ON_BN_CLICKED(tObservationTypeFilterDlg::kAllOn, OnAllOn)
    ON_BN_CLICKED(tObservationTypeFilterDlg::kAllOff, OnAllOff)
END_MESSAGE_MAP()

tObservationTypeFilterDlg::tObservationTypeFilterDlg(int category, std::int32_t* flags, CWnd* parent)
    : tDialog(category == 1 ? IDD_TERRESTRIAL : IDD_GPS, parent), flags_(flags)
{
}

void tObservationTypeFilterDlg::DoDataExchange(CDataExchange* pDX)
{
    using namespace group_member_dlgs;
    tDialog::DoDataExchange(pDX);
    const auto exchange = [&](const FlagBox& box) {
        int value = flags_[box.flag] ? 1 : 0;
        DDX_Check(pDX, box.control, value);
        flags_[box.flag] = value ? 1 : 0;
    };
    if (GetTemplateID() == IDD_TERRESTRIAL)
        for (const FlagBox& box : kTerrestrialBoxes) exchange(box);
    else
        for (const FlagBox& box : kGPSBoxes) exchange(box);
}

void tObservationTypeFilterDlg::SetAll(int value)
{
    for (int flag = 4; flag <= 8; ++flag) flags_[flag] = value;
    UpdateData(FALSE);
}

bool tObservationTypeFilterDlg::Run(int category, std::int32_t* flags, CWnd* parent)
{
    if (category != 0 && category != 1) return false;
    std::int32_t copy[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::copy(flags, flags + 9, copy);
    tObservationTypeFilterDlg dialog(category, copy, parent);
    if (dialog.DoModal() != IDOK) return false;
    std::copy(copy, copy + 9, flags);
    return true;
}

// ---- what the member dialogs share

BEGIN_MESSAGE_MAP(tGroupEditDlg, tDialog)
    ON_BN_CLICKED(tGroupEditDlg::kFilter, OnFilter)
    ON_BN_CLICKED(tGroupEditDlg::kAdd, OnAdd)
    ON_BN_CLICKED(tGroupEditDlg::kRemove, OnRemove)
    ON_NOTIFY(LVN_COLUMNCLICK, tGroupEditDlg::kMembers, OnMembersColumnClick)
    ON_NOTIFY(LVN_COLUMNCLICK, tGroupEditDlg::kOthers, OnOthersColumnClick)
    ON_NOTIFY(NM_DBLCLK, tGroupEditDlg::kMembers, OnMembersDoubleClick)
    ON_NOTIFY(NM_DBLCLK, tGroupEditDlg::kOthers, OnOthersDoubleClick)
    ON_NOTIFY(LVN_ITEMCHANGED, tGroupEditDlg::kMembers, OnMembersChanged)
    ON_NOTIFY(LVN_ITEMCHANGED, tGroupEditDlg::kOthers, OnOthersChanged)
END_MESSAGE_MAP()

tGroupEditDlg::tGroupEditDlg(UINT idd, tObservationList* managerList, unsigned memberOptions, unsigned otherOptions,
                             CWnd* parent)
    : tDialog(idd, parent),
      membersView_(std::make_unique<tObservationListView>(&members_, &category_, memberOptions)),
      othersView_(std::make_unique<tObservationListView>(&others_, &category_, otherOptions)),
      managerList_(managerList)
{
    membersView_->SetFilter(&MemberTest, this);
    othersView_->SetFilter(&OtherTest, this);
    if (managerList_) copy_.Assign(*managerList_);
}

tGroupEditDlg::~tGroupEditDlg() = default;

bool tGroupEditDlg::MemberTest(void* dialog, const tObservationListRow& row)
{
    // Observed geoid heights always stay in the member list.
    return row.observation == -1 || static_cast<tGroupEditDlg*>(dialog)->IsMember(row.observation);
}

bool tGroupEditDlg::OtherTest(void* dialog, const tObservationListRow& row)
{
    return row.observation != -1 && !static_cast<tGroupEditDlg*>(dialog)->IsMember(row.observation);
}

void tGroupEditDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kFilter, filter_);
    DDX_Control(pDX, kName, nameEdit_);
    DDX_Control(pDX, kIndicator, indicator_);
    DDX_Control(pDX, kRemove, remove_);
    DDX_Control(pDX, kAdd, add_);
    DDX_Control(pDX, kOthers, others_);
    DDX_Control(pDX, kMembers, members_);
    CString name = name_;
    DDX_Text(pDX, kName, name);
    DDV_MaxChars(pDX, name, static_cast<int>(tParameterGroupList::kNameChars));
    name_ = tString(name);
}

BOOL tGroupEditDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    membersView_->UseList(&copy_);
    othersView_->UseList(&copy_);
    membership_.clear();
    for (int i = 0; i < copy_.Count(); ++i) {
        membership_.push_back(0);
        tObservationListRow row;
        if (copy_.Get(i, row) && MemberWhenOpened(row)) membership_.back() = 1;
    }
    SetUpValues();
    membersView_->SetColumns();
    othersView_->SetColumns();
    Refill();
    nameEdit_.EnableWindow(!default_);
    filter_.EnableWindow(category_ != 2);
    others_.EnableWindow(OthersEnabled());
    indicator_.ShowWindow(SW_HIDE);
    membersView_->SelectFromSelectionSet();
    othersView_->SelectFromSelectionSet();
    return TRUE;
}

void tGroupEditDlg::Refill()
{
    membersView_->Fill(true);
    othersView_->Fill(true);
    add_.EnableWindow(FALSE);
    remove_.EnableWindow(FALSE);
}

void tGroupEditDlg::SetMember(int index, bool member)
{
    if (index >= 0 && index < static_cast<int>(membership_.size()))
        membership_[static_cast<std::size_t>(index)] = member ? 1 : 0;
}

int tGroupEditDlg::MemberCount() const
{
    // Only the category's rows: a parameter group of another category may have the same name.
    int count = 0;
    for (int i = 0; i < copy_.Count(); ++i) {
        tObservationListRow row;
        if (copy_.Get(i, row) && row.groupKind == category_ && row.observation >= 0 && IsMember(row.observation)) ++count;
    }
    return count;
}

void tGroupEditDlg::UpdateIndicator()
{
    indicator_.ShowWindow(othersView_->AnyFilterOff(category_) ? SW_SHOWNORMAL : SW_HIDE);
}

void tGroupEditDlg::OnFilter()
{
    if (category_ == 2) return;
    if (tObservationTypeFilterDlg::Run(category_, othersView_->FilterFlags(), this)) othersView_->Fill(true);
    UpdateIndicator();
}

void tGroupEditDlg::OnAdd()
{
    for (int item = 0; item < others_.GetItemCount(); ++item)
        if (others_.GetItemState(item, LVIS_SELECTED)) SetMember(static_cast<int>(others_.GetItemData(item)), true);
    Refill();
}

void tGroupEditDlg::OnRemove()
{
    if (default_) return;
    for (int item = 0; item < members_.GetItemCount(); ++item)
        if (members_.GetItemState(item, LVIS_SELECTED)) SetMember(static_cast<int>(members_.GetItemData(item)), false);
    Refill();
}

void tGroupEditDlg::OnMembersColumnClick(NMHDR* header, LRESULT* result)
{
    membersView_->OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    *result = 0;
}

void tGroupEditDlg::OnOthersColumnClick(NMHDR* header, LRESULT* result)
{
    othersView_->OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    *result = 0;
}

void tGroupEditDlg::OnMembersDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    const int item = members_.GetSelectionMark();
    if (default_ || item < 0 || item >= members_.GetItemCount()) return;
    SetMember(static_cast<int>(members_.GetItemData(item)), false);
    Refill();
}

void tGroupEditDlg::OnOthersDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    const int item = others_.GetSelectionMark();
    if (!others_.IsWindowEnabled() || item < 0 || item >= others_.GetItemCount()) return;
    SetMember(static_cast<int>(others_.GetItemData(item)), true);
    Refill();
}

void tGroupEditDlg::OnMembersChanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (membersView_->Filling()) return;
    remove_.EnableWindow(members_.GetSelectedCount() > 0 && !default_);
}

void tGroupEditDlg::OnOthersChanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (othersView_->Filling()) return;
    add_.EnableWindow(others_.GetSelectedCount() > 0);
}

void tGroupEditDlg::HandBack(bool writeReferences)
{
    for (int i = 0; writeReferences && i < copy_.Count(); ++i) {
        tObservationListRow row;
        if (!copy_.Get(i, row) || row.groupKind != category_) continue;
        const bool member = row.observation >= 0 && IsMember(row.observation);
        if (member)
            Refer(row, true);
        else if (ReferenceOf(row) == id_ && id_ != 0)
            Refer(row, false);
        else
            continue;
        copy_.Set(i, row);
    }
    if (managerList_) managerList_->Assign(copy_);
}

// ---- parameter groups

tParameterGroupEditDlg::tParameterGroupEditDlg(tObservationList* managerList, tParameterGroupList* groups, CWnd* parent)
    : tGroupEditDlg(IDD, managerList, tObservationListView::kParameterGroup,
                    tObservationListView::kGroupColumn | tObservationListView::kParameterGroup, parent),
      groups_(groups)
{
}

bool tParameterGroupEditDlg::MemberWhenOpened(const tObservationListRow& row) const
{
    return id_ == 0 || group_member_dlgs::SameText(row.parameterGroupName, name_);
}

void tParameterGroupEditDlg::SetUpValues()
{
    if (groups_) groups_->GetGroup(id_, category_, row_);
    row_.GroupType = category_;
    grid_.SubclassDlgItem(tParameterGrid::kItem, this);
    grid_.SetUp(row_);
    grid_.Fill(row_);
}

void tParameterGroupEditDlg::Refer(tObservationListRow& row, bool member) const
{
    row.parameterGroupName = member ? name_ : tParameterGroupList::DefaultGroupName(category_);
    row.parameterGroup = member ? id_ : 0;
}

bool tParameterGroupEditDlg::Confirm()
{
    if (!UpdateData(TRUE)) return false;
    if (!default_ && (!groups_ || !groups_->RenameGroup(id_, name_, category_))) {
        AfxMessageBox(LoadStr(kRenameRefused), MB_OK);
        return false;
    }
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    const int all = network ? network->Observations().CountOfKind(category_) : -1;
    if (id_ != 0 && MemberCount() == all) {
        AfxMessageBox(LoadStr(kAllInOneGroup), MB_OK);
        return false;
    }
    int failedRow = 0;
    tString error;
    if (!grid_.ReadAndValidate(row_, failedRow, error)) {
        AfxMessageBox(error.GetString(), MB_OK);
        grid_.SetFocus();
        grid_.SelectRange(CGXRange(static_cast<ROWCOL>(failedRow), 1));
        grid_.SetCurrentCell(static_cast<ROWCOL>(failedRow), 1);
        return false;
    }
    if (groups_) groups_->SetGroup(id_, category_, row_);
    return true;
}

void tParameterGroupEditDlg::OnOK()
{
    if (!Confirm()) return;
    // The default parameter group shows every observation of its category as a member; writing
    // that back would take them out of their user groups, so only its values change.
    HandBack(!default_);
    tDialog::OnOK();
}

// ---- variance component groups

tVarianceGroupEditDlg::tVarianceGroupEditDlg(tObservationList* managerList, tVarianceComponentGroupList* groups,
                                             CWnd* parent)
    : tGroupEditDlg(IDD, managerList, 0, tObservationListView::kGroupColumn, parent), groups_(groups)
{
}

void tVarianceGroupEditDlg::Refer(tObservationListRow& row, bool member) const
{
    row.varianceGroupName = member ? name_ : (groups_ ? groups_->GroupName(category_, 0) : tString());
    row.varianceGroup = member ? id_ : 0;
}

bool tVarianceGroupEditDlg::Confirm()
{
    if (!UpdateData(TRUE)) return false;
    if (!default_ && (!groups_ || !groups_->RenameGroup(id_, name_, category_))) {
        AfxMessageBox(LoadStr(tParameterGroupEditDlg::kRenameRefused), MB_OK);
        return false;
    }
    return true;
}

void tVarianceGroupEditDlg::OnOK()
{
    if (!Confirm()) return;
    HandBack(true);
    tDialog::OnOK();
}
