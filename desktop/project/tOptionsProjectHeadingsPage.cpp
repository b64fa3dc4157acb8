/*
 * Edits the project's headings as rows of name and value and writes them back to the project
 * configuration. OnInitDialog fills the rows, and the context menu adds, renames or deletes them
 * through the current selection. Those three commands set structureChanged_, which makes Save
 * replace the whole stored list; otherwise Save writes only the rows whose values were modified.
 * OnOK closes the open editor, saves and then publishes a system event.
 */
#include "desktop/project/tOptionsProjectHeadingsPage.h"

#include "framework/app/tGeneralStrDlg.h"
#include "desktop/project/tProjectTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/macros/tMacros.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Menu.h"

namespace headings_page {

constexpr UINT kAdd = 33017;
constexpr UINT kRename = 33018;
constexpr UINT kDelete = 33019;
constexpr UINT kMenu = 211;
constexpr long kRowFlags = 0x105;
constexpr unsigned kAddTitle = 901, kAddPrompt = 902, kRenameTitle = 903, kRenamePrompt = 904;

// Null when there is no client; the callers then show no rows or save nothing.
tProjCfg* config()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    return client ? client->ProjectConfig() : nullptr;
}

}  // namespace headings_page

BEGIN_MESSAGE_MAP(tOptionsProjectHeadingsPage, tOptionsPropertyPage)
    ON_COMMAND(headings_page::kAdd, OnAddHeading)
    ON_COMMAND(headings_page::kRename, OnRenameHeading)
    ON_COMMAND(headings_page::kDelete, OnDeleteHeading)
    ON_CONTROL(TLN_SELCHANGE, 1015, OnRowChanged)
    ON_NOTIFY(TLN_VALUECHANGED, 1015, OnValueChanged)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

tOptionsProjectHeadingsPage::tOptionsProjectHeadingsPage(tProjectPropertiesSheet* sheet) : tOptionsListPropertyPage(sheet, IDD) {}

void tOptionsProjectHeadingsPage::DoDataExchange(CDataExchange* pDX)
{
    tOptionsPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kListControl, m_list);
}

BOOL tOptionsProjectHeadingsPage::OnInitDialog()
{
    tOptionsPropertyPage::OnInitDialog();
    InitialiseList();
    if (tProjCfg* config = headings_page::config()) {
        tArrayOfStrings names, values;
        config->GetHeaderLists(names, values);
        // Every name is shown, a name without a value with an empty one: lists of different
        // lengths must not make the page look empty and then replace every stored heading.
        for (int i = 0; i < names.GetSize(); ++i)
            AddRow(m_list.GetNodeCount(), names[i], i < values.GetSize() ? values[i] : tString(), headings_page::kRowFlags);
    }
    m_list.DividerRatio(0.4);
    return TRUE;
}

// Closes the editor before the page loses activation, so text still being typed reaches its row.
BOOL tOptionsProjectHeadingsPage::OnKillActive()
{
    EndEditing();
    return tOptionsPropertyPage::OnKillActive();
}

// Collects the names now in the list, unsaved ones included, for the add and rename dialogs.
tArrayOfStrings tOptionsProjectHeadingsPage::Labels()
{
    tArrayOfStrings labels;
    for (int i = 0; i < m_list.GetNodeCount(); ++i)
        labels.Add(m_list.GetNode(i)->label);
    return labels;
}

void tOptionsProjectHeadingsPage::OnContextMenu(CWnd*, CPoint point)
{
    // The point arrives in screen coordinates. The copy is converted for the hit test, while the
    // original is kept for TrackPopupMenu, which needs screen coordinates.
    CPoint inList = point;
    m_list.ScreenToClient(&inList);
    EndEditing();
    int row = m_list.GetTopIndex();
    for (; row < m_list.GetNodeCount(); ++row) {
        RECT r;
        if (m_list.GetItemRect(row, r) == -1)
            break;
        if (inList.x >= r.left && inList.x < r.right && inList.y >= r.top && inList.y < r.bottom) {
            m_list.SetCurSel(row);
            break;
        }
    }
    // The loop ran through all rows without a hit, so the click was below the last one. Clearing
    // the selection greys Delete and Rename and makes Add append at the end.
    if (row == m_list.GetNodeCount())
        m_list.SetCurSel(-1);
    CMenu menu;
    if (!menu.LoadMenu(headings_page::kMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    if (m_list.GetCurSel() < 0) {
        popup->EnableMenuItem(headings_page::kDelete, MF_BYCOMMAND | MF_GRAYED);
        popup->EnableMenuItem(headings_page::kRename, MF_BYCOMMAND | MF_GRAYED);
    }
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void tOptionsProjectHeadingsPage::OnAddHeading()
{
    using namespace headings_page;
    // The new heading goes in before the current row, or after the last one when none is selected:
    // with row 1 current it becomes row 1 and the old row 1 moves to 2.
    const int index = m_list.GetCurSel() >= 0 ? m_list.GetCurSel() : m_list.GetNodeCount();
    const tArrayOfStrings names = Labels();
    tGeneralStrDlg dialog(project_texts::Text(kAddTitle).GetString(), project_texts::Text(kAddPrompt).GetString(), &names, "[]=");
    if (dialog.DoModal() != IDOK)
        return;
    AddRow(index, dialog.Text(), tString(), kRowFlags);
    m_list.SetCurSel(index);
    structureChanged_ = 1;
    EditCurrentRow();
}

void tOptionsProjectHeadingsPage::OnRenameHeading()
{
    using namespace headings_page;
    const int index = m_list.GetCurSel();
    if (index < 0)
        return;
    const tArrayOfStrings names = Labels();
    tGeneralStrDlg dialog(project_texts::Text(kRenameTitle).GetString(), project_texts::Text(kRenamePrompt).GetString(), &names, "[]=");
    if (dialog.DoModal() != IDOK)
        return;
    // The node is copied whole before DeleteNode removes it, so value and flags survive the change
    // of name and the row returns to the same place.
    tTreeNode copy = *m_list.GetNode(index);
    copy.label = dialog.Text();
    m_list.DeleteNode(index);
    m_list.StoreNode(index, copy);
    m_list.SetCurSel(index);
    structureChanged_ = 1;
    EditCurrentRow();
}

void tOptionsProjectHeadingsPage::OnDeleteHeading()
{
    const int index = m_list.GetCurSel();
    if (index < 0)
        return;
    m_list.DeleteNode(index);
    const int count = m_list.GetNodeCount();
    // The row that moved up into the gap is selected. If the last row was deleted, the first is
    // taken: deleting row 2 of three leaves a count of 2, so the selection goes to 0. An emptied
    // list gets -1.
    m_list.SetCurSel(index < count ? index : count > 0 ? 0 : -1);
    structureChanged_ = 1;
    EditCurrentRow();
}

void tOptionsProjectHeadingsPage::Save()
{
    tProjCfg* config = headings_page::config();
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!config || !client)
        return;
    // In a template the values are stored as typed, so their macros remain unexpanded; in other
    // projects they are substituted on saving. Without a macro object the text is also stored
    // unchanged.
    const bool asTyped = tOSDirectory::IsTemplate(tOSDirectory::CurrentProject()) != 0;
    tMacros* macros = client->Macro();
    auto stored = [&](const tString& value) { return asTyped || !macros ? value : macros->Substitute(value); };
    // Writing single values by name could neither remove a deleted or renamed heading nor keep the
    // order of the rows, so a structural change writes both complete lists.
    if (structureChanged_) {
        tArrayOfStrings names, values;
        for (int i = 0; i < m_list.GetNodeCount(); ++i) {
            names.Add(m_list.GetNode(i)->label);
            values.Add(stored(m_list.GetNode(i)->value));
        }
        config->PutHeaderLists(names, values);
    } else {
        for (int i = 0; i < m_list.GetNodeCount(); ++i)
            if (m_list.GetNode(i)->flags & TLF_MODIFIED)
                config->PutHeader(m_list.GetNode(i)->label, stored(m_list.GetNode(i)->value));
    }
    config->SaveConfig();
}

void tOptionsProjectHeadingsPage::OnOK()
{
    // A page that was never opened has no window and no rows; saving from it must not be
    // attempted.
    if (!GetSafeHwnd() || !HasChanges())
        return;
    // Has to come before Save, which reads the values from the rows and not from the open editor.
    EndEditing();
    Save();
    // Sent after Save, so whoever handles the event finds the new headings already in the
    // configuration.
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        tSystemEvent event;
        event.code = 7;
        client->PublishSystemEvent(&event);
    }
    tOptionsPropertyPage::OnOK();
}
