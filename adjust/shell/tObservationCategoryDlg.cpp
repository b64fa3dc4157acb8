/*
 * Runs the dialog that lists observations under three category tabs, where rows can be enabled,
 * removed and filtered, and geoid heights computed or dropped. Edits to rows go into the view's
 * row list, and OnOK writes them back; list items carry the row's index in that list as item data.
 * Because filling, checking and selecting items from code also raise list notifications,
 * view_.Filling(), checking_ and reacting_ tell OnListItemChanged which ones to ignore. Dropping
 * geoid heights is only noted in dropped_ until OnOK, whereas OnCompute works on the network at
 * once.
 */
#include "adjust/shell/tObservationCategoryDlg.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tGroupMemberDlgs.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tdserver.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <memory>

namespace observation_category_dlg {

const char* const kSection = "Adjustment";
const char* const kCurrentCategory = "Current Category";

// Default filter that lets each row through; it needs no context, so the constructor passes null.
bool AdmitEvery(void*, const tObservationListRow&) { return true; }

tString Text(unsigned id)
{
    // A missing text becomes an empty string instead of a null pointer.
    const char* text = LoadStr(id);
    return tString(text ? text : "");
}

}  // namespace observation_category_dlg

BEGIN_MESSAGE_MAP(tObservationCategoryDlg, tDialog)
    ON_NOTIFY(TCN_SELCHANGE, tObservationCategoryDlg::kTabs, OnTabChange)
    ON_NOTIFY(LVN_ITEMCHANGED, tObservationCategoryDlg::kList, OnListItemChanged)
    ON_NOTIFY(NM_RCLICK, tObservationCategoryDlg::kList, OnListRightClick)
    ON_NOTIFY(LVN_COLUMNCLICK, tObservationCategoryDlg::kList, OnColumnClick)
    ON_BN_CLICKED(tObservationCategoryDlg::kFilter, OnFilter)
    ON_BN_CLICKED(tObservationCategoryDlg::kCompute, OnCompute)
    ON_BN_CLICKED(tObservationCategoryDlg::kDrop, OnDrop)
END_MESSAGE_MAP()

tObservationCategoryDlg::tObservationCategoryDlg(CWnd* parent)
    : tDialog(IDD, parent), view_(&list_, &category_, kOptions)
{
    using namespace observation_category_dlg;
    int category = 0;
    // A missing or out-of-range stored category falls back to 0, as only 0 to 2 have a tab.
    if (!tProjCfg::Get(tString(kSection), tString(kCurrentCategory), category) || category < 0 || category > 2)
        category = 0;
    category_ = category;
    view_.SetFilter(&AdmitEvery, nullptr);
}

tObservationCategoryDlg::~tObservationCategoryDlg()
{
    using namespace observation_category_dlg;
    // Done in the destructor, so the last category shown is remembered after Cancel as well as OK.
    tProjCfg::Put(tString(kSection), tString(kCurrentCategory), static_cast<int>(category_));
}

void tObservationCategoryDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kFilter, filter_);
    DDX_Control(pDX, kDrop, drop_);
    DDX_Control(pDX, kCompute, compute_);
    DDX_Control(pDX, kTabs, tabs_);
    DDX_Control(pDX, kIndicator, indicator_);
    DDX_Control(pDX, kList, list_);
}

BOOL tObservationCategoryDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    Kodrin::StatusBarMessage(observation_category_dlg::Text(kOpeningText));
    view_.BuildList();
    tObservationListView::FillCategoryTabs(tabs_, tabImages_, category_);
    // ShowCategory restores the value it finds, so reacting_ stays 0 throughout the first fill and
    // is switched on only afterwards.
    reacting_ = 0;
    ShowCategory();
    reacting_ = 1;
    indicator_.ShowWindow(view_.AnyFilterOff(category_) ? SW_SHOWNORMAL : SW_HIDE);
    list_.SetFocus();
    Kodrin::ResetStatusBarMessage();
    // FALSE tells the framework that the focus was already set here, to the list.
    return FALSE;
}

bool tObservationCategoryDlg::ListHoldsGeoidRows() const
{
    // The view's List() is not const; the cast is used only to ask a question of the list.
    return const_cast<tObservationListView&>(view_).List().HoldsGeoidRows();
}

void tObservationCategoryDlg::UpdateGeoidButtons()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    // Computing needs a network whose settings name a geoid; dropping needs only rows to drop.
    compute_.EnableWindow(network && network->Settings().HasGeoid());
    drop_.EnableWindow(ListHoldsGeoidRows());
}

void tObservationCategoryDlg::ShowCategory()
{
    const bool geoid = category_ == 2;
    compute_.ShowWindow(geoid ? SW_SHOWNORMAL : SW_HIDE);
    drop_.ShowWindow(geoid ? SW_SHOWNORMAL : SW_HIDE);
    // view_ was given a pointer to category_, so category_ must hold the new value before the
    // columns and rows are rebuilt.
    view_.SetColumns();
    view_.Fill(true);
    if (geoid) UpdateGeoidButtons();
    filter_.EnableWindow(!geoid);
    // Selecting rows from the project's selection would otherwise be sent straight back to it as a
    // user's change. The old value is restored because OnInitDialog calls this with reacting_ at
    // 0.
    const std::int32_t was = reacting_;
    reacting_ = 0;
    view_.SelectFromSelectionSet();
    reacting_ = was ? 1 : 0;
}

void tObservationCategoryDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    const int tab = tabs_.GetCurSel();
    // No selected tab (-1) is treated as category 0.
    category_ = tab < 0 || tab > 2 ? 0 : tab;
    ShowCategory();
    reacting_ = 1;
    indicator_.ShowWindow(view_.AnyFilterOff(category_) ? SW_SHOWNORMAL : SW_HIDE);
    if (result) *result = 0;
}

void tObservationCategoryDlg::OnCheckBoxClick(int item)
{
    tObservationList& rows = view_.List();
    tObservationListRow clicked;
    if (item < 0 || item >= list_.GetItemCount() || !rows.Get(static_cast<int>(list_.GetItemData(item)), clicked)) return;
    // The clicked row decides the new state for all rows changed: if it was enabled, each selected
    // row becomes disabled, whatever its own state was.
    const int enabled = clicked.enabled ? 0 : 1;
    // Setting the state image below raises LVN_ITEMCHANGED again; while this counter is not 0 the
    // handler ignores it, which prevents recursion.
    ++checking_;
    const auto change = [&](int at) {
        tObservationListRow row;
        const int index = static_cast<int>(list_.GetItemData(at));
        if (!rows.Get(index, row)) return;
        row.enabled = enabled;
        rows.Set(index, row);
        list_.SetItemState(at, tObservationListView::StateImage(enabled != 0), LVIS_STATEIMAGEMASK);
    };
    // A click on a row outside the selection changes that row alone and leaves the selected ones
    // as they are.
    if (list_.GetSelectedCount() > 0 && list_.GetItemState(item, LVIS_SELECTED)) {
        for (int at = 0; at < list_.GetItemCount(); ++at)
            if (list_.GetItemState(at, LVIS_SELECTED)) change(at);
    } else {
        change(item);
    }
    --checking_;
}

void tObservationCategoryDlg::OnListItemChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // Ignores changes made by filling the list or by OnCheckBoxClick, and those that do not
    // concern an item's state.
    if (view_.Filling() || checking_ || !(change->uChanged & LVIF_STATE)) return;
    // The check box is the state image: the user clicked it.
    if ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) {
        OnCheckBoxClick(change->iItem);
        return;
    }
    const bool focused = (change->uNewState & LVIS_FOCUSED) != 0;
    const bool selectionChanged = ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) != 0;
    // The selection is passed on only when the item's new state has the focus and reacting_ is 1,
    // so a change that merely deselects an unfocused item sends nothing.
    if (!(focused || (selectionChanged && (change->uNewState & LVIS_FOCUSED))) || reacting_ != 1) return;
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    if (!client) return;
    // Gathered and added as one set: added one by one, each would search the set first.
    tSelectionSet rows, set;
    for (int at = 0; at < list_.GetItemCount(); ++at) {
        tObservationListRow row;
        if (list_.GetItemState(at, LVIS_SELECTED) && view_.List().Get(static_cast<int>(list_.GetItemData(at)), row))
            rows.Append(row.first.viewID, row.first.recordID);
    }
    set.Add(0, rows);
    client->TheSelectionSet(set, 0);
}

void tObservationCategoryDlg::OnListRightClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // The popup menu is offered for categories 0 and 1 only, not for the geoid tab.
    if (category_ != 0 && category_ != 1) return;
    // The menu opens where the list was clicked.
    POINT at = header ? reinterpret_cast<NMLISTVIEW*>(header)->ptAction : POINT{0, 0};
    // The notification gives list coordinates, while TrackPopupMenu expects screen coordinates.
    list_.ClientToScreen(&at);
    CMenu menu;
    if (!menu.LoadMenu(kMenu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    const bool one = list_.GetSelectedCount() == 1;
    popup->EnableMenuItem(kRemove, MF_BYCOMMAND | (one ? MF_ENABLED : MF_GRAYED));
    // TPM_RETURNCMD makes the call return the chosen command instead of sending it, or 0 if the
    // menu was dismissed.
    const UINT command = static_cast<UINT>(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, this));
    if (command != kRemove || !one) return;
    const int item = list_.GetNextItem(-1, LVNI_SELECTED);
    tObservationListRow row;
    const int index = item < 0 ? -1 : static_cast<int>(list_.GetItemData(item));
    if (!view_.List().Get(index, row)) return;
    // The row is marked, not erased, so the indices held by the other list items stay valid; only
    // the visible item is deleted.
    row.removed = 1;
    view_.List().Set(index, row);
    list_.DeleteItem(item);
}

void tObservationCategoryDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    view_.OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    *result = 0;
}

void tObservationCategoryDlg::OnFilter()
{
    // The dialog works on the view's own flags, so a refill is needed only when Run reports
    // success.
    if (tObservationTypeFilterDlg::Run(category_, view_.FilterFlags(), this)) view_.Fill(true);
    indicator_.ShowWindow(view_.AnyFilterOff(category_) ? SW_SHOWNORMAL : SW_HIDE);
}

void tObservationCategoryDlg::OnCompute()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!network) return;
    // The question appears only if existing geoid rows would be replaced; any answer but Yes keeps
    // them.
    if (ListHoldsGeoidRows() && AfxMessageBox(LoadStr(kComputeQuestion), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    network->GeoidHeights().Compute();
    view_.List().RefreshGeoidRows();
    view_.Fill(true);
    drop_.EnableWindow(ListHoldsGeoidRows());
    // A new computation cancels an earlier drop, so OnOK saves the heights instead of deleting
    // them.
    dropped_ = 0;
}

void tObservationCategoryDlg::OnDrop()
{
    // Only the displayed rows go now; the network's heights are deleted in OnOK, so Cancel leaves
    // them in place.
    dropped_ = 1;
    view_.List().RemoveGeoidRows();
    view_.Fill(true);
    UpdateGeoidButtons();
}

void tObservationCategoryDlg::OnOK()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    KodrinServer* server = KodrinServer::Server();
    // Declared at function level so that the undo action lives until OnOK returns and spans all
    // the changes below. Without a server or undo manager the changes are made without one.
    std::unique_ptr<tUndoAction> action;
    if (server && server->TheUndoManager())
        action = std::make_unique<tUndoAction>(*server->TheUndoManager(), observation_category_dlg::Text(kUndoText),
                                               ActionUndoable);
    // A drop takes precedence: after Compute and then Drop, the heights are deleted although the
    // network may still report them as computed.
    if (network && dropped_) {
        tAdjustWeightingEntry& entry = network->Entry(2);
        // The weighting of category 2, the geoid category, is set to 1 along with the deletion,
        // and saved only if it differed.
        if (entry.weighting != 1) {
            entry.weighting = 1;
            network->Weighting().Save();
        }
        network->GeoidHeights().DeleteAll();
        network->Invalidate();
    } else if (network && network->GeoidHeights().Computed()) {
        network->GeoidHeights().Save();
    }
    // Row edits are written back in either case, even without a network, and before the base class
    // closes the dialog.
    view_.WriteBackOwn();
    tDialog::OnOK();
}
