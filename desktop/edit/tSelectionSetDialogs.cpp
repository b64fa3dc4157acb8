#include "desktop/edit/tSelectionSetDialogs.h"

#include "desktop/edit/tEditTexts.h"
#include "desktop/edit/tSelectByType.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tUndoManager.h"
#include "platform/win/WaitCursor.h"

#include <cctype>
#include <string>

namespace selection_set_dialogs {

constexpr int kNameList = 1291;
constexpr int kDelete = 1028;
constexpr int kRename = 1027;
constexpr int kNameEdit = 1077;
constexpr int kSetList = 1064;
constexpr unsigned kDeleteUndo = 881;
constexpr unsigned kRenameUndo = 2160;
constexpr unsigned kRenameCaption = 893;
constexpr unsigned kNameMissing = 139;
constexpr unsigned kNameMalformed = 738;
constexpr unsigned kNameInUse = 334;
constexpr unsigned kRenameHelp = 33052;

tUndoManager* UndoManager()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    return client ? client->TheUndoManager() : nullptr;
}

std::string Upper(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace selection_set_dialogs

BEGIN_MESSAGE_MAP(tMaintainSelectionSet, tDialog)
    ON_LBN_DBLCLK(selection_set_dialogs::kNameList, OnRename)
    ON_LBN_SELCHANGE(selection_set_dialogs::kNameList, UpdateButtons)
    ON_BN_CLICKED(selection_set_dialogs::kDelete, OnDelete)
    ON_BN_CLICKED(selection_set_dialogs::kRename, OnRename)
END_MESSAGE_MAP()

tMaintainSelectionSet::tMaintainSelectionSet(CWnd* parent) : tDialog(IDD, parent) {}

void tMaintainSelectionSet::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, selection_set_dialogs::kNameList, names_);
}

BOOL tMaintainSelectionSet::OnInitDialog()
{
    tDialog::OnInitDialog();
    tArrayOfStrings stored;
    tSelectionSet::EnumerateSelectionSets(stored);
    for (int i = 0; i < stored.GetSize(); ++i)
        names_.AddString(stored[i]);
    names_.SetCurSel(0);
    UpdateButtons();
    return TRUE;
}

void tMaintainSelectionSet::UpdateButtons()
{
    const bool selected = names_.GetCurSel() != -1;
    CWnd* rename = GetDlgItem(selection_set_dialogs::kRename);
    CWnd* remove = GetDlgItem(selection_set_dialogs::kDelete);
    CWnd* focus = CWnd::GetFocus();
    if (!selected && focus && (focus == rename || focus == remove))
        GotoDlgCtrl(GetDlgItem(IDOK));
    rename->EnableWindow(selected);
    remove->EnableWindow(selected);
}

void tMaintainSelectionSet::OnDelete()
{
    const int at = names_.GetCurSel();
    tUndoManager* undo = selection_set_dialogs::UndoManager();
    if (at < 0 || !undo)
        return;
    const tString name(names_.GetText(at).GetString());
    {
        win::WaitCursorScope wait;
        tUndoAction action(*undo, tString(edit_texts::Text(selection_set_dialogs::kDeleteUndo).GetString()));
        tSelectionSet::DeleteFromDatabase(name);
    }
    names_.DeleteString(static_cast<UINT>(at));
    if (at < names_.GetCount())
        names_.SetCurSel(at);
    else
        names_.SetCurSel(names_.GetCount() > 0 ? 0 : -1);
    UpdateButtons();
}

void tMaintainSelectionSet::OnRename()
{
    const int at = names_.GetCurSel();
    tUndoManager* undo = selection_set_dialogs::UndoManager();
    if (at < 0 || !undo)
        return;
    const tString old(names_.GetText(at).GetString());
    tArrayOfStrings all;
    for (int i = 0; i < names_.GetCount(); ++i)
        all.Add(tString(names_.GetText(i).GetString()));
    tViewSSDlg ask(all, at, 1, this);
    ask.Name = old;
    if (ask.DoModal() != IDOK)
        return;
    {
        tUndoAction action(*undo, tString(edit_texts::Text(selection_set_dialogs::kRenameUndo).GetString()));
        tSelectionSet::RenameSelectionSet(old, tString(ask.Name.GetString()));
    }
    names_.InsertString(at, ask.Name);
    names_.DeleteString(static_cast<UINT>(at + 1));
    names_.SetCurSel(at);
    UpdateButtons();
}

tViewSSDlg::tViewSSDlg(const tArrayOfStrings& names, int index, int renameMode, CWnd* parent)
    : tDialog(IDD, parent), names_(names), index_(index), renameMode_(renameMode)
{
}

void tViewSSDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Text(pDX, selection_set_dialogs::kNameEdit, Name);
    DDV_MaxChars(pDX, Name, 80);
}

BOOL tViewSSDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    if (renameMode_) {
        SetWindowText(edit_texts::Text(selection_set_dialogs::kRenameCaption));
        m_nIDHelp = selection_set_dialogs::kRenameHelp;
    }
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(selection_set_dialogs::kNameEdit))) {
        edit->LimitText(80);
        GotoDlgCtrl(edit);
        edit->SetSel(0, -1);
    }
    return FALSE;
}

void tViewSSDlg::Refuse(const CString& message, bool focus)
{
    AfxMessageBox(message, MB_OK);
    if (focus)
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(selection_set_dialogs::kNameEdit))) {
            GotoDlgCtrl(edit);
            edit->SetSel(0, -1);
        }
}

void tViewSSDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    std::string trimmed = Name.GetString();
    trimmed.erase(0, trimmed.find_first_not_of(' ') == std::string::npos ? trimmed.size() : trimmed.find_first_not_of(' '));
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    if (trimmed.empty()) {
        Refuse(edit_texts::Text(selection_set_dialogs::kNameMissing), true);
        return;
    }
    if (!tSelectionSet::ValidNameFormat(tString(trimmed.c_str()))) {
        Refuse(edit_texts::Text(selection_set_dialogs::kNameMalformed), true);
        return;
    }
    const std::string upper = selection_set_dialogs::Upper(trimmed);
    bool inUse = false;
    for (int i = 0; i < names_.GetSize(); ++i)
        if (selection_set_dialogs::Upper(names_[i].GetString()) == upper)
            inUse = true;
    if (index_ >= 0 && index_ < names_.GetSize() && trimmed == names_[index_].GetString())
        inUse = false;
    if (inUse) {
        Refuse(edit_texts::Format(selection_set_dialogs::kNameInUse, {trimmed}), false);
        return;
    }
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(tRetrieveSelectionSet, tDialog)
    ON_BN_CLICKED(3, OnCheckAll)
    ON_BN_CLICKED(4, OnUncheckAll)
    ON_CONTROL(IMLN_ITEMCLICK, selection_set_dialogs::kSetList, OnToggle)
END_MESSAGE_MAP()

tRetrieveSelectionSet::tRetrieveSelectionSet(CWnd* parent) : tDialog(IDD, parent) {}

void tRetrieveSelectionSet::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, selection_set_dialogs::kSetList, sets_);
}

BOOL tRetrieveSelectionSet::OnInitDialog()
{
    tDialog::OnInitDialog();
    MakeCheckImages(images_, strip_);
    sets_.SetImageList(&images_, 0);
    tArrayOfStrings stored;
    tSelectionSet::EnumerateSelectionSets(stored);
    for (int i = 0; i < stored.GetSize(); ++i)
        sets_.SetItemData(sets_.AddString(stored[i]), 0);
    if (sets_.GetCount() == 1)
        sets_.SetItemData(0, 1);
    return TRUE;
}

void tRetrieveSelectionSet::SetAll(int state)
{
    for (int i = 0; i < sets_.GetCount(); ++i)
        sets_.SetItemData(i, static_cast<DWORD_PTR>(state));
    sets_.Invalidate();
    sets_.InvalidateItem(0);
}

void tRetrieveSelectionSet::OnToggle()
{
    const int at = sets_.GetCurSel();
    if (at < 0)
        return;
    sets_.SetItemData(at, sets_.GetItemData(at) ? 0 : 1);
    sets_.InvalidateItem(at);
}

void tRetrieveSelectionSet::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    KodrinMasterClient* client = tTolvarApp::Client();
    if (sets_.GetCount() == 0 || !client) {
        EndDialog(IDOK);
        return;
    }
    win::WaitCursorScope wait;
    int checked = 0, only = -1;
    for (int i = 0; i < sets_.GetCount(); ++i)
        if (sets_.GetItemData(i)) {
            ++checked;
            only = i;
        }
    tSelectionSet result;
    if (checked == 1) {
        result.LoadFromDatabase(tSelectionSet::ID(tString(sets_.GetText(only).GetString())));
    } else {
        for (int i = 0; i < sets_.GetCount(); ++i) {
            if (!sets_.GetItemData(i))
                continue;
            tSelectionSet one;
            one.LoadFromDatabase(tSelectionSet::ID(tString(sets_.GetText(i).GetString())));
            result.Add(0, one);
        }
    }
    client->TheSelectionSet(result, 0);
    EndDialog(IDOK);
}
