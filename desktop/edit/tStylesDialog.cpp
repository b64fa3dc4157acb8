/*
 * Lists the entity styles of one kind per tab and lets the user create, edit or delete them.
 * CurrentStyle turns tab and list selection into a kind, a handle and an index, from which each
 * command works. New and edit hand over to the matching style dialog, which stores the result
 * itself, while deletion happens here, in an undo action of its own. Changing the list from code
 * sends no notice, so UpdateButtons has to follow each such change.
 */
#include "desktop/edit/tStylesDialog.h"

#include "framework/plan/tByStyleSelector.h"
#include "framework/plan/tEntityStyleLib.h"
#include "desktop/edit/tEditTexts.h"
#include "desktop/edit/tStyleDialogs.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/settings/tUndoManager.h"

#include <memory>
#include <string>
#include <vector>

namespace styles_dialog {

constexpr int kTabs = 1297, kList = 1075, kNew = 1025, kEdit = 1040, kDelete = 1028;
constexpr unsigned kTabCaptions = 1160, kInUse = 1164;
// Indexed by kind - 1, so the order has to stay point, line, text.
constexpr unsigned kUndo[] = {1161, 1162, 1163};

std::string Token(unsigned id, int index)
{
    const std::string text = edit_texts::Text(id).GetString();
    int at = -1;
    std::string item;
    for (size_t i = 1; i <= text.size() && !text.empty(); ++i) {
        if (i == text.size() || text[i] == text[0]) {
            if (++at == index)
                return item;
            item.clear();
        } else {
            item += text[i];
        }
    }
    return std::string();
}

// Kinds are the tab index plus 1, so they start at 1; a value other than 1 or 2 gives the text
// dialog.
std::unique_ptr<tStyleDialog> Dialog(int kind, int mode, CWnd* parent, long handle)
{
    if (kind == 1)
        return std::make_unique<tPointStyleDialog>(mode, parent, handle);
    if (kind == 2)
        return std::make_unique<tLineStyleDialog>(mode, parent, handle);
    return std::make_unique<tTextStyleDialog>(mode, parent, handle);
}

// Removes the style's row; false when the table refused it.
template <class RS>
bool RemoveRow(long handle)
{
    RS rs;
    rs.OpenTable(3);
    // Deletion is tried only after a seek that returned 1. A missing row therefore counts as
    // failure, and the table is closed in either case.
    const bool found = rs.SeekByHandle(handle) == 1;
    const bool removed = found && SUCCEEDED(rs.Delete());
    rs.Close();
    return removed;
}

}  // namespace styles_dialog

BEGIN_MESSAGE_MAP(tStylesDialog, tDialog)
    ON_BN_CLICKED(styles_dialog::kDelete, OnDelete)
    ON_BN_CLICKED(styles_dialog::kEdit, OnEdit)
    ON_BN_CLICKED(styles_dialog::kNew, OnNew)
    ON_LBN_DBLCLK(styles_dialog::kList, OnEdit)
    ON_LBN_SELCHANGE(styles_dialog::kList, UpdateButtons)
    ON_NOTIFY(TCN_SELCHANGE, styles_dialog::kTabs, OnTabChange)
END_MESSAGE_MAP()

tStylesDialog::tStylesDialog(CWnd* parent) : tDialog(IDD, parent) {}

void tStylesDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, styles_dialog::kTabs, tabs_);
    DDX_Control(pDX, styles_dialog::kList, list_);
}

BOOL tStylesDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    for (int i = 0; i < 3; ++i)
        tabs_.InsertItem(i, styles_dialog::Token(styles_dialog::kTabCaptions, i).c_str());
    tabs_.SetCurSel(0);
    FillList();
    return TRUE;
}

BOOL tStylesDialog::PreTranslateMessage(MSG* msg)
{
    // Handled before the message reaches the focused control, so Insert and Delete work wherever
    // the focus is in the dialog; TRUE stops further handling.
    if (msg && msg->message == WM_KEYDOWN && OnPreTranslateKeyDown(static_cast<UINT>(msg->wParam)))
        return TRUE;
    return tDialog::PreTranslateMessage(msg);
}

int tStylesDialog::OnPreTranslateKeyDown(UINT key)
{
    if (key == VK_INSERT) {
        OnNew();
        return 1;
    }
    if (key == VK_DELETE) {
        OnDelete();
        return 1;
    }
    return 0;
}

void tStylesDialog::OnTabChange(NMHDR*, LRESULT* result)
{
    // TCN_SELCHANGE arrives after the tab has changed, so FillList already reads the new kind.
    FillList();
    if (result)
        *result = 0;
}

void tStylesDialog::FillList()
{
    // The list is told of its new entries at once, not name by name.
    list_.SendMessage(WM_SETREDRAW, FALSE, 0);
    list_.ResetContent();
    if (tEntityStyleLib* library = tByStyleSelector::StyleLib(tabs_.GetCurSel() + 1)) {
        std::vector<std::string> names;
        tEntityStyleLibNamesEnumerator::Names(*library, names, 0);
        for (const std::string& name : names)
            list_.AddString(name.c_str());
    }
    // ResetContent dropped the selection, so edit and delete go off here until the caller selects
    // a name again.
    UpdateButtons();
    list_.SendMessage(WM_SETREDRAW, TRUE, 0);
    list_.Invalidate();
}

void tStylesDialog::UpdateButtons()
{
    const bool selected = list_.GetCurSel() >= 0;
    CWnd* focus = CWnd::GetFocus();
    // The focus has to leave a button before it is disabled, or the keyboard would be left on a
    // control that takes no input.
    if (!selected && focus && (focus == GetDlgItem(styles_dialog::kEdit) || focus == GetDlgItem(styles_dialog::kDelete)))
        list_.SetFocus();
    GetDlgItem(styles_dialog::kEdit)->EnableWindow(selected ? TRUE : FALSE);
    GetDlgItem(styles_dialog::kDelete)->EnableWindow(selected && list_.GetCount() > 1 ? TRUE : FALSE);
}

// The kind is set even when the result is false, and the handle is then -1. OnNew relies on this
// and ignores the result, as it needs no selection.
bool tStylesDialog::CurrentStyle(int& kind, long& handle, int& index)
{
    kind = tabs_.GetCurSel() + 1;
    handle = -1;
    index = list_.GetCurSel();
    if (index < 0)
        return false;
    if (tEntityStyleLib* library = tByStyleSelector::StyleLib(kind))
        handle = library->Handle(list_.GetText(index).GetString());
    return handle != -1;
}

void tStylesDialog::OnNew()
{
    int kind = 0, index = -1;
    long handle = -1;
    CurrentStyle(kind, handle, index);
    std::unique_ptr<tStyleDialog> dialog = styles_dialog::Dialog(kind, 0, this, handle);
    if (dialog->DoModal() != IDOK)
        return;
    FillList();
    list_.SelectString(-1, dialog->StyleName.GetString());
    UpdateButtons();
}

void tStylesDialog::OnEdit()
{
    int kind = 0, index = -1;
    long handle = -1;
    if (!CurrentStyle(kind, handle, index))
        return;
    // Only a changed name calls for a refill; otherwise the list and its selection are still
    // right.
    const std::string old = list_.GetText(index).GetString();
    std::unique_ptr<tStyleDialog> dialog = styles_dialog::Dialog(kind, 1, this, handle);
    if (dialog->DoModal() != IDOK)
        return;
    if (old != dialog->StyleName.GetString()) {
        FillList();
        list_.SelectString(-1, dialog->StyleName.GetString());
    }
    UpdateButtons();
}

void tStylesDialog::OnDelete()
{
    int kind = 0, index = -1;
    long handle = -1;
    if (!CurrentStyle(kind, handle, index))
        return;
    // The Delete key gets here even while the button is disabled, so the conditions of
    // UpdateButtons are tested again.
    if (list_.GetCount() <= 1) {
        AfxMessageBox("Cannot delete the last style.", MB_OK);
        return;
    }
    const std::string name = list_.GetText(index).GetString();
    tSelectionSet users;
    // Collects what uses the style; if there is anything, the deletion is refused and nothing has
    // been changed yet.
    tByStyleSelector(users, 1, 0).Select(kind, {name}, 1);
    if (!users.IsEmpty()) {
        AfxMessageBox(edit_texts::Format(styles_dialog::kInUse, {name}), MB_OK);
        return;
    }
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!client || !client->TheUndoManager())
        return;
    // The inner block ends the undo action before the list is touched. After a refused deletion
    // the action is unwound and the list keeps its entry.
    bool removed = false;
    {
        tUndoAction action(*client->TheUndoManager(), tString(edit_texts::Text(styles_dialog::kUndo[kind - 1]).GetString()));
        removed = kind == 1   ? styles_dialog::RemoveRow<tPointStyleRS>(handle)
                  : kind == 2 ? styles_dialog::RemoveRow<tLineStyleRS>(handle)
                              : styles_dialog::RemoveRow<tTextStyleRS>(handle);
        if (!removed)
            action.Unwind();
    }
    if (!removed)
        return;
    // The index is still valid, since the list has not been refilled after CurrentStyle read it.
    list_.DeleteString(static_cast<UINT>(index));
    list_.SetCurSel(-1);
    UpdateButtons();
}
