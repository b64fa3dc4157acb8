/*
 * Runs the two group managers, one for parameter groups and one for variance component groups, on
 * a shared base dialog. The base drives the tabs, list and buttons, and calls the derived dialogs
 * to load the groups, fill the list and make the member dialog. A list row carries its group's id
 * as item data, and that id is what editing and deleting work from. Both managers share one
 * observation set with their member dialogs; Close saves the groups and writes the observations
 * back.
 */
#include "adjust/network/tGroupManagerDlgs.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tGroupMemberDlgs.h"
#include "adjust/network/tObservationListView.h"
#include "framework/app/tGeneralStrDlg.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tdserver.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/ResourceStrings.h"

namespace group_manager_dlgs {

constexpr unsigned kOpeningText = 56070;

tString Text(unsigned id)
{
    const char* text = LoadStr(id);
    return tString(text ? text : "");
}

}  // namespace group_manager_dlgs

// A double click on a row runs the same handler as the Edit button.
BEGIN_MESSAGE_MAP(tGroupsDlg, tDialog)
    ON_LBN_SELCHANGE(tGroupsDlg::kList, OnSelectionChange)
    ON_LBN_DBLCLK(tGroupsDlg::kList, OnEdit)
    ON_BN_CLICKED(tGroupsDlg::kNew, OnNew)
    ON_BN_CLICKED(tGroupsDlg::kEdit, OnEdit)
    ON_BN_CLICKED(tGroupsDlg::kDelete, OnDelete)
    ON_NOTIFY(TCN_SELCHANGE, tGroupsDlg::kTabs, OnTabChange)
END_MESSAGE_MAP()

tGroupsDlg::tGroupsDlg(UINT idd, Texts texts, CWnd* parent) : tDialog(idd, parent), texts_(texts) {}

void tGroupsDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTabs, tabs_);
    DDX_Control(pDX, kNew, new_);
    DDX_Control(pDX, kEdit, edit_);
    DDX_Control(pDX, kDelete, delete_);
    DDX_Control(pDX, kList, list_);
}

BOOL tGroupsDlg::OnInitDialog()
{
    // Has to come first: in MFC the base call leads to DoDataExchange, which binds the control
    // members used below.
    tDialog::OnInitDialog();
    Kodrin::StatusBarMessage(group_manager_dlgs::Text(group_manager_dlgs::kOpeningText));
    category_ = 0;
    tObservationListView::FillCategoryTabs(tabs_, tabImages_, 0);
    LoadGroups();
    BuildObservations();
    FillList();
    Kodrin::ResetStatusBarMessage();
    UpdateButtons();
    return TRUE;
}

void tGroupsDlg::AddItem(const tString& name, std::int32_t id)
{
    // AddString returns where the row landed, which in a sorted list need not be the end, so the
    // id goes to that index. The cast through intptr_t keeps the sign, so a negative id reads back
    // unchanged.
    const int item = list_.AddString(name.GetString());
    list_.SetItemData(item, static_cast<DWORD_PTR>(static_cast<std::intptr_t>(id)));
}

void tGroupsDlg::UpdateButtons()
{
    const int item = list_.GetCurSel();
    if (item < 0) {
        edit_.EnableWindow(FALSE);
        delete_.EnableWindow(FALSE);
        new_.EnableWindow(FALSE);
        return;
    }
    const auto id = static_cast<std::int32_t>(static_cast<std::intptr_t>(list_.GetItemData(item)));
    const bool isDefault = tParameterGroupList::IsDefaultGroup(id);
    edit_.EnableWindow(TRUE);
    delete_.EnableWindow(!isDefault);
    // New depends on the selected row as well: it is off for a default group in category 2, and
    // off when nothing is selected.
    new_.EnableWindow(!(isDefault && category_ == 2));
}

void tGroupsDlg::OnNew()
{
    using namespace group_manager_dlgs;
    tArrayOfStrings names;
    GroupNames(names);
    tGeneralStrDlg prompt(Text(kNamePrompt), Text(texts_.prompt), &names, tString(), nullptr);
    prompt.SetIDForHelp(texts_.help);
    prompt.Text(tString());
    prompt.MaximumChars(static_cast<int>(kNameChars));
    if (prompt.DoModal() != IDOK) return;
    const tString entered = prompt.Text();
    std::unique_ptr<tGroupEditDlg> members = MemberDialog();
    members->Name(entered);
    // The group is added before the member dialog opens because SetGroup needs its id. If that
    // dialog is cancelled, the row is listed under the name first entered.
    const std::int32_t id = AddGroup(entered);
    members->SetGroup(id, category_);
    // The group exists from here on, whether or not its members are confirmed.
    const bool confirmed = members->DoModal() == IDOK;
    AddItem(confirmed ? members->Name() : entered, id);
    UpdateButtons();
}

void tGroupsDlg::OnEdit()
{
    const int item = list_.GetCurSel();
    if (item < 0) return;
    const auto id = static_cast<std::int32_t>(static_cast<std::intptr_t>(list_.GetItemData(item)));
    std::unique_ptr<tGroupEditDlg> members = MemberDialog();
    members->EditsDefaultGroup(tParameterGroupList::IsDefaultGroup(id));
    members->SetGroup(id, category_);
    members->Name(tString(list_.GetText(item)));
    if (members->DoModal() != IDOK) return;
    // A list box can't change a row's text in place, so the row is removed and added again. Its
    // item data goes with it and must be set anew, and the selection follows the new index, as a
    // changed name may sort elsewhere.
    list_.DeleteString(static_cast<UINT>(item));
    const int added = list_.AddString(members->Name().GetString());
    list_.SetItemData(added, static_cast<DWORD_PTR>(static_cast<std::intptr_t>(id)));
    list_.SetCurSel(added);
    UpdateButtons();
}

void tGroupsDlg::OnDelete()
{
    const int item = list_.GetCurSel();
    if (item < 0) return;
    const auto id = static_cast<std::int32_t>(static_cast<std::intptr_t>(list_.GetItemData(item)));
    // A refused deletion leaves the row and the selection as they were.
    if (!DeleteGroup(id)) return;
    list_.DeleteString(static_cast<UINT>(item));
    // Selecting the first remaining row keeps the buttons usable; -1 clears the selection of an
    // empty list, and UpdateButtons then disables all three.
    list_.SetCurSel(list_.GetCount() > 0 ? 0 : -1);
    UpdateButtons();
}

void tGroupsDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    const int tab = tabs_.GetCurSel();
    // The tab index serves directly as the category, and no selected tab counts as category 0.
    category_ = tab < 0 ? 0 : tab;
    FillList();
    UpdateButtons();
    if (result) *result = 0;
}

void tGroupsDlg::Close()
{
    {
        KodrinServer* server = KodrinServer::Server();
        // Declared ahead of the saving so that it lives until the inner block ends, after both
        // writes and OnOK. With no server or undo manager it stays null and the saving goes ahead
        // regardless.
        std::unique_ptr<tUndoAction> action;
        if (server && server->TheUndoManager())
            action = std::make_unique<tUndoAction>(*server->TheUndoManager(), group_manager_dlgs::Text(texts_.undo),
                                                   ActionUndoable);
        SaveGroups();
        observations_.WriteBack();
        tDialog::OnOK();
    }
}

// ---- parameter groups

tParameterGroupsDlg::tParameterGroupsDlg(CWnd* parent)
    : tGroupsDlg(IDD, Texts{40120, 4148, 40121}, parent), groups_(&observations_)
{
}

void tParameterGroupsDlg::LoadGroups()
{
    if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork()) groups_.Reattach(network->ParameterGroups());
}

void tParameterGroupsDlg::FillList()
{
    List().ResetContent();
    // The default group is put in by hand under id 0, and the loop skips id 0, so it shows exactly
    // once even if groups_ holds an entry for it.
    AddItem(tParameterGroupList::DefaultGroupName(category_), 0);
    tParameterGroupEntry entry;
    for (bool more = groups_.First(entry); more; more = groups_.Next(entry))
        if (entry.row.GroupType == category_ && !entry.deleted && entry.row.TransformationParameterGroupID != 0)
            AddItem(tString(entry.row.Name), entry.row.TransformationParameterGroupID);
    List().SetCurSel(List().GetCount() > 0 ? 0 : -1);
}

// The member dialog works on this dialog's own observations and groups through pointers, so it
// must not outlive it; OnNew and OnEdit hold it in a local.
std::unique_ptr<tGroupEditDlg> tParameterGroupsDlg::MemberDialog()
{
    return std::make_unique<tParameterGroupEditDlg>(&observations_, &groups_, this);
}

// ---- variance component groups

tVarianceGroupsDlg::tVarianceGroupsDlg(CWnd* parent)
    : tGroupsDlg(IDD, Texts{40122, 4147, 40123}, parent), groups_(&observations_)
{
}

void tVarianceGroupsDlg::LoadGroups()
{
    if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork()) groups_.Attach(network);
}

void tVarianceGroupsDlg::FillList()
{
    List().ResetContent();
    tVCGroupView view;
    // The category is given to the first call only, and the walk goes on from there. Groups marked
    // deleted still turn up in it and are left out of the list.
    for (bool more = groups_.FirstEngineGroupAll(view, category_); more; more = groups_.NextGroupAll(view))
        if (!view.deleted) AddItem(tString(view.row.Name), view.row.VarianceComponentGroupID);
    // No default row is added by hand here, so the list can be empty; the selection is then
    // cleared.
    List().SetCurSel(List().GetCount() > 0 ? 0 : -1);
}

std::unique_ptr<tGroupEditDlg> tVarianceGroupsDlg::MemberDialog()
{
    return std::make_unique<tVarianceGroupEditDlg>(&observations_, &groups_, this);
}
