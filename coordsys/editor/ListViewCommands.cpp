// The record view's remaining record commands (properties, edit, hide, hidden records, refresh,
// default method), its item and list menus, and the frame's Item menu that shows the current
// list's item menu.
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/MainFrame.h"
#include "platform/mfc/Menu.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <array>

namespace vornalistcmd_detail {

constexpr int kTabHeight = 30;
constexpr int kHeaderHeight = 20;
constexpr int kRowHeight = 18;

CVornaDoc2* editorDocument()
{
    auto* app = dynamic_cast<CVornaApp*>(AfxGetApp());
    return app ? app->Document() : nullptr;
}

// Records that are never hidden or shown by the command: the "No datum transformation" record, a
// group holding it and the WGS 84 ellipsoid.
bool alwaysMixed(CVornaRecord* record)
{
    if (record->m_nKind == kVornaNoDatum)
        return true;
    if (auto* group = dynamic_cast<CVornaDatumGroupRecord*>(record))
        for (CVornaDatumMethodRecord* m : group->m_members)
            if (m && m->m_nKind == kVornaNoDatum)
                return true;
    return record->m_nKind == kVornaEllipsoid && Utf16ToUtf8(record->GetNameW()) == "World Geodetic System 1984";
}

// The method kind (0x40000002 to 0x40000005) of a Default Method command.
std::int32_t defaultMethodKind(UINT command) { return kVornaMolodensky + static_cast<std::int32_t>(command - 32859); }

// The pop-up item of a menu whose sub-menu holds the command; -1 for none.
int popupHolding(const CMenu& menu, UINT command)
{
    for (UINT pos = 0; pos < menu.GetMenuItemCount(); ++pos)
        if (CMenu* sub = menu.GetSubMenu(static_cast<int>(pos)); sub && sub->FindCommand(command))
            return static_cast<int>(pos);
    return -1;
}

}  // namespace vornalistcmd_detail

// ---- menus ---------------------------------------------------------------------------------------

UINT CVornaListView::ItemMenuOfKind(int kind)
{
    switch (kind) {
    case 1: case 4: case 6: case 7: return 171;
    case 2: return 172;
    case 3: return 175;
    case 5: return 188;
    default: return 0;
    }
}

UINT CVornaListView::BlankMenuOfKind(int kind)
{
    static const std::array<UINT, 8> menus = {0, 186, 189, 191, 181, 192, 193, 183};
    return kind >= 0 && kind < static_cast<int>(menus.size()) ? menus[static_cast<std::size_t>(kind)] : 0;
}

void CVornaListView::PublishItemMenu()
{
    auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
    if (!frame)
        return;
    frame->SetItemMenu(ItemMenuOfKind(PaneKind(CurrentIsRight())));
    if (CMenu* bar = frame->GetMenu())
        if (CMenu* item = bar->GetSubMenu(3))
            PrepareSubmenus(*item);
}

void CVornaListView::PrepareSubmenus(CMenu& popup) const
{
    namespace d = vornalistcmd_detail;
    auto* group = dynamic_cast<CVornaDatumGroupRecord*>(CurrentRecord());
    if (const int add = d::popupHolding(popup, 32782); add >= 0 && PaneKind(false) == 2 && !CurrentIsRight())
        popup.EnableMenuItem(static_cast<UINT>(add),
                             MF_BYPOSITION | (!group || group->HasAllMethods() ? MF_GRAYED : MF_ENABLED));
    if (const int def = d::popupHolding(popup, 32859); def >= 0)
        popup.EnableMenuItem(static_cast<UINT>(def),
                             MF_BYPOSITION | (!group || group->m_members.size() < 2 ? MF_GRAYED : MF_ENABLED));
}

UINT CVornaListView::ShowMenu(UINT menuId, POINT screen)
{
    auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
    CMenu menu;
    if (!frame || !menuId || !menu.LoadMenu(menuId))
        return 0;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return 0;
    frame->UpdatePopup(*popup);
    PrepareSubmenus(*popup);
    // Properties, when it comes first, is the item a double click would run.
    if (popup->GetMenuItemID(0) == 32771)
        popup->SetDefaultItem(0, TRUE);
    const UINT chosen = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, frame));
    if (chosen)
        frame->SendMessage(WM_COMMAND, chosen, 0);
    return chosen;
}

void CVornaListView::OnRButtonDown(UINT, CPoint point)
{
    const POINT at{point.x, point.y};
    const int pane = paneAt(at), row = rowAt(at);
    if (pane < 0)
        return;
    SetFocus();
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->SetActiveView(this);
    UINT menu = 0;
    if (row >= 0) {
        // An item outside the selection becomes the selection; one inside it keeps the others.
        ensureListed();
        CVornaListCtrl& list = lists_[pane];
        if (!(list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) || (pane == 1) != CurrentIsRight()) {
            if (pane == 0)
                SelectLeft(row);
            else
                SelectRight(row);
        } else {
            for (int i = 0; i < list.GetItemCount(); ++i)
                list.SetItemState(i, i == row ? LVIS_FOCUSED : 0, LVIS_FOCUSED);
        }
        menu = ItemMenuOfKind(PaneKind(pane == 1));
    } else {
        // An empty part of the right pane keeps its group; the list commands then act on it.
        if (pane == 1)
            SelectRight(-1);
        menu = BlankMenuOfKind(PaneKind(pane == 1));
    }
    POINT screen = at;
    ClientToScreen(&screen);
    ignoreContextMenu_ = true;
    ShowMenu(menu, screen);
}

void CVornaListView::OnContextMenu(CWnd*, CPoint point)
{
    if (ignoreContextMenu_) {
        ignoreContextMenu_ = false;
        return;
    }
    // The keyboard's menu key: the current item's menu (the list's own when it is empty).
    const bool right = CurrentIsRight();
    const UINT menu = CurrentRecord() ? ItemMenuOfKind(PaneKind(right)) : BlankMenuOfKind(PaneKind(right));
    POINT screen{point.x, point.y};
    if (screen.x == -1 && screen.y == -1) {
        namespace d = vornalistcmd_detail;
        const RECT client = clientRect();
        const int row = std::max(0, right ? SelectedRight() : lists_[0].GetNextItem(-1, LVNI_SELECTED));
        screen = POINT{(right ? (client.right - client.left) / 2 : 0) + 10,
                       d::kTabHeight + d::kHeaderHeight + 2 + row * d::kRowHeight + d::kRowHeight};
        ClientToScreen(&screen);
    }
    ShowMenu(menu, screen);
}

void CVornaListView::OnLButtonDblClk(UINT, CPoint point)
{
    const POINT at{point.x, point.y};
    const int pane = paneAt(at), row = rowAt(at);
    if (row < 0 || PaneKind(pane == 1) == 2)
        return;
    if (pane == 0)
        SelectLeft(row);
    else
        SelectRight(row);
    OnProperties();
}

void CVornaListView::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_RETURN && PaneKind(CurrentIsRight()) != 2 && CurrentRecord())
        OnProperties();
}

// ---- properties and edit -------------------------------------------------------------------------

void CVornaListView::OnProperties()
{
    // The list control opens the one selected record's sheet read-only (a datum transformation
    // group's preferred method).
    ensureListed();
    lists_[CurrentIsRight() ? 1 : 0].ShowProperties();
}

void CVornaListView::OnUpdateProperties(CCmdUI* ui)
{
    ensureListed();
    ui->Enable(lists_[CurrentIsRight() ? 1 : 0].CanShowProperties() ? TRUE : FALSE);
}

void CVornaListView::OnEditRecord()
{
    CVornaDoc2* doc = vornalistcmd_detail::editorDocument();
    CVornaRecord* record = CurrentRecord();
    if (!doc || !record || dynamic_cast<CVornaDatumGroupRecord*>(record))
        return;
    record->AddRef();
    const int answer = doc->EditRecord(record, !record->CanModify());
    record->Release();
    if (answer != kVornaIdOk)
        return;
    if (CVornaFrameDocument* fd = frameDocument(); fd && doc->IsModified())
        fd->SetModifiedFlag(TRUE);
    // A new name moves the item to its sorted place, no longer selected.
    ensureListed();
    if (lists_[1].GetSelectedCount() == 0)
        active_ = 0;
    PublishItemMenu();
    Invalidate();
}

void CVornaListView::OnUpdateEditRecord(CCmdUI* ui)
{
    CVornaRecord* record = CurrentRecord();
    // A datum transformation group is edited through its members.
    ui->Enable(record && !dynamic_cast<CVornaDatumGroupRecord*>(record) && record->CanModify() ? TRUE : FALSE);
}

// ---- hide ----------------------------------------------------------------------------------------

int CVornaListView::HideState(const std::vector<CVornaRecord*>& records)
{
    enum { kUndetermined = -2, kUnchecked = 0, kChecked = 1, kMixed = 2 };
    int state = kUndetermined;
    bool any = false;
    for (CVornaRecord* r : records) {
        if (!r)
            continue;
        any = true;
        if (vornalistcmd_detail::alwaysMixed(r))
            state = kMixed;
        else if (r->IsHidden())
            state = state == kUndetermined ? kChecked : state == kUnchecked ? kMixed : state;
        else
            state = state == kUndetermined ? kUnchecked : state == kChecked ? kMixed : state;
    }
    return any ? state : -1;
}

void CVornaListView::OnUpdateHide(CCmdUI* ui)
{
    const int state = HideState(SelectedRecords());
    ui->Enable(state == 0 || state == 1 ? TRUE : FALSE);
    ui->SetCheck(state < 0 ? 0 : state);
}

void CVornaListView::OnHide()
{
    CVornaDoc2* doc = vornalistcmd_detail::editorDocument();
    const std::vector<CVornaRecord*> chosen = SelectedRecords();
    const int state = HideState(chosen);
    if (!doc || (state != 0 && state != 1))
        return;
    const bool right = CurrentIsRight();
    const std::string groupName = right && SelectedRecord() ? Utf16ToUtf8(SelectedRecord()->GetNameW()) : std::string();
    std::vector<std::string> chosenNames;
    for (CVornaRecord* record : chosen)
        chosenNames.push_back(Utf16ToUtf8(record->GetNameW()));
    // Each record by its own state: a hidden one is shown, a visible one hidden; a datum
    // transformation group acts on its members by the group's state, a coordinate system group on
    // itself and its coordinate systems.
    tRecordList queue;
    bool changed = false;
    for (CVornaRecord* record : chosen) {
        const bool hide = !record->IsHidden();
        std::vector<CVornaRecord*> targets;
        if (auto* datums = dynamic_cast<CVornaDatumGroupRecord*>(record)) {
            targets.assign(datums->m_members.begin(), datums->m_members.end());
        } else {
            targets.push_back(record);
            if (auto* zones = dynamic_cast<CVornaZoneGroupRecord*>(record))
                targets.insert(targets.end(), zones->m_members.begin(), zones->m_members.end());
        }
        for (CVornaRecord* t : targets) {
            if (!t || !t->m_pRecord)
                continue;
            if (!hide) {
                if (t->IsHidden()) {
                    doc->UnhideRecord(t);
                    changed = true;
                }
            } else if (!t->IsHidden() && std::find(queue.begin(), queue.end(), t->m_pRecord) == queue.end()) {
                queue.push_back(t->m_pRecord);
            }
        }
    }
    if (!queue.empty() && doc->HideRecords(queue) != 0)
        changed = true;
    // Nothing changed (the hiding cancelled): the document stays as it was.
    if (changed) {
        doc->SetModifiedFlag(true);
        if (CVornaFrameDocument* fd = frameDocument())
            fd->SetModifiedFlag(TRUE);
    }
    // The lists again: with hidden records shown the items change their look and stay selected,
    // otherwise they go and the list's first item is selected.
    ensureListed();
    if (right) {
        // The group itself goes when its last listed member was hidden.
        if (!SelectByName(groupName)) {
            SelectLeft(0);
        } else if (!doc->ShowHidden()) {
            if (lists_[1].GetItemCount() > 0)
                SelectRight(0);
        } else {
            for (int i = 0; i < lists_[1].GetItemCount(); ++i)
                if (std::find(chosenNames.begin(), chosenNames.end(), std::string(lists_[1].GetItemText(i, 0).GetString())) !=
                    chosenNames.end())
                    lists_[1].SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
            active_ = lists_[1].GetSelectedCount() > 0 ? 1 : 0;
        }
    } else if (lists_[0].GetSelectedCount() == 0) {
        SelectLeft(0);
    }
    PublishItemMenu();
    Invalidate();
}

// ---- hidden records, refresh, default method -----------------------------------------------------

void CVornaListView::OnHiddenRecords()
{
    CVornaDoc2* doc = vornalistcmd_detail::editorDocument();
    if (!doc)
        return;
    doc->SetShowHidden(!doc->ShowHidden());
    OnRefresh();
}

void CVornaListView::OnUpdateHiddenRecords(CCmdUI* ui)
{
    CVornaDoc2* doc = vornalistcmd_detail::editorDocument();
    ui->Enable(TRUE);
    ui->SetCheck(doc && doc->ShowHidden() ? 1 : 0);
}

void CVornaListView::OnRefresh()
{
    // Both lists again; the selections are kept by name while their records are still listed.
    relist();
    if (lists_[1].GetSelectedCount() == 0)
        active_ = 0;
    PublishItemMenu();
    Invalidate();
}

void CVornaListView::OnUpdateRefresh(CCmdUI* ui) { ui->Enable(TRUE); }

void CVornaListView::OnDefaultMethod(UINT command)
{
    CVornaDoc2* doc = vornalistcmd_detail::editorDocument();
    auto* group = dynamic_cast<CVornaDatumGroupRecord*>(CurrentRecord());
    CVornaDatumMethodRecord* method =
        group ? group->FindMethodOfKind(vornalistcmd_detail::defaultMethodKind(command)) : nullptr;
    if (!doc || !method)
        return;
    group->SetDefaultMethod(method);
    doc->SetModifiedFlag(true);
    if (CVornaFrameDocument* fd = frameDocument())
        fd->SetModifiedFlag(TRUE);
    Invalidate();
}

void CVornaListView::OnUpdateDefaultMethod(CCmdUI* ui)
{
    CVornaDoc2* doc = vornalistcmd_detail::editorDocument();
    auto* group = dynamic_cast<CVornaDatumGroupRecord*>(CurrentRecord());
    CVornaDatumMethodRecord* method =
        group ? group->FindMethodOfKind(vornalistcmd_detail::defaultMethodKind(ui->m_nID)) : nullptr;
    ui->Enable(method ? TRUE : FALSE);
    ui->SetCheck(method && doc && group->GetPreferredMethod(doc->CSIBVersion()) == method ? 1 : 0);
}

// ---- the frame's Item menu -----------------------------------------------------------------------

void CMainFrame::SetItemMenu(UINT menuId)
{
    CMenu* bar = GetMenu();
    if (!bar || bar->GetMenuItemCount() < 4)
        return;
    CString text;
    bar->GetMenuString(3, text, MF_BYPOSITION);
    CMenu loaded;
    CMenu* popup = menuId && loaded.LoadMenu(menuId) ? loaded.GetSubMenu(0) : nullptr;
    bar->DeleteMenu(3, MF_BYPOSITION);
    bar->InsertMenu(3, MF_BYPOSITION | MF_POPUP | (popup ? 0 : MF_GRAYED), reinterpret_cast<UINT_PTR>(popup),
                    text.GetString());
    m_nItemMenu = popup ? menuId : 0;
    DrawMenuBar();
}
