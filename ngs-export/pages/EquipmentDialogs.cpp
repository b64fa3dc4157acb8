/*
 * Lets the user list, add and edit equipment rows, with the choice of type taken from the
 * catalogues. Add and Edit follow one path on OK: check the input, read the selected type, look
 * for a duplicate and write inside a transaction, then have the control re-read its equipment and
 * close. The Equipment dialog refills its list from the control's data once such a dialog has
 * closed with OK, so the re-read has to come first. The type value travels as the item data of the
 * catalogue lists, and the row id as that of the Equipment lists.
 */
#include "ngs-export/pages/EquipmentDialogs.h"

#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "ngs-export/control/NestrowCtrl.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/WinCtrl.h"

#include <algorithm>
#include <vector>

namespace nestrow {

namespace equipmentdialogs_detail {

// One catalogue row: the text shown and the type value stored in the table, positive for a
// receiver and negative for an antenna.
struct tEntry {
    std::string text;
    std::int32_t type;
};

// The catalogue in its order: antennas by type number with their type values, receivers as the
// receiver catalogue lists them, each as its maker and model (the add and the edit dialogs alike).
std::vector<tEntry> Catalogue(bool antenna)
{
    std::vector<tEntry> out;
    if (antenna) {
        for (int type = 0; type <= 32767; ++type) {
            std::string name;
            // Type numbers may have gaps, so an unknown one is passed over and does not end the
            // search.
            if (!tNestrowCatalogues::AntennaName(type, name)) continue;
            // Antenna type 0 becomes -9999999 here, which keeps 0 free to mean "no preselection"
            // in FillCatalogue.
            out.push_back({tNestrowCatalogues::AntennaText(name, 2) + " " + name, AntennaTypeValue(type)});
        }
    } else {
        // The cursor holds the place in the receiver catalogue between calls, so it is set once,
        // before the loop; the first nonzero answer ends the list.
        std::int32_t cursor = 0;
        tMirfexReceiverRecord r;
        while (MirfexNextReceiver(&cursor, &r, 1) == 0)
            out.push_back({std::string(r.maker) + " " + r.name, r.typeNumber});
    }
    return out;
}

std::string ModelName(bool antenna, std::int32_t type)
{
    std::string name;
    if (antenna) {
        tNestrowCatalogues::AntennaName(AntennaTypeOfValue(type), name);
    } else {
        tMirfexReceiverRecord r;
        // A receiver type the catalogue does not know leaves the name empty.
        if (MirfexReceiverOfType(static_cast<std::int16_t>(type), &r) == 0) name = r.name;
    }
    return name;
}

std::string NoBlanks(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

// The catalogue lists of Add and Edit and the lists of the Equipment dialog share these control
// ids, so this lookup serves all of them.
CListBox* List(const CDialog* dlg, bool antenna) { return dynamic_cast<CListBox*>(dlg->GetDlgItem(antenna ? 265 : 262)); }

void FillCatalogue(CDialog* dlg, bool antenna, std::int32_t select)
{
    CListBox* list = List(dlg, antenna);
    for (const auto& e : Catalogue(antenna)) {
        int i = list->AddString(e.text.c_str());
        // The type is tied to the index AddString answers, so the list may order its rows
        // differently from the catalogue. Going through 32 unsigned bits keeps a negative antenna
        // type from being sign-extended in a 64-bit item; SelectedType reverses it: -7 is stored
        // as 4294967289 and read back as -7.
        list->SetItemData(i, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(e.type)));
        if (select != 0 && e.type == select) list->SetCurSel(i);
    }
}

std::int32_t SelectedType(const CDialog* dlg, bool antenna)
{
    // Needs a selected row, so call it only after CheckInput has passed.
    CListBox* list = List(dlg, antenna);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(list->GetItemData(list->GetCurSel())));
}

// The three input checks of OK; false with the message shown and the focus placed.
bool CheckInput(CDialog* dlg, bool antenna, std::string& serial, size_t limit)
{
    CString typed;
    dlg->GetDlgItemText(223, typed);
    // The limit applies to the text as typed, before blanks are removed: ten characters and a
    // blank are refused at a limit of 10.
    if (static_cast<size_t>(typed.GetLength()) > limit) {
        AfxMessageBox(("Enter no more than " + std::to_string(limit) + " characters.").c_str(), MB_ICONEXCLAMATION);
        dlg->GotoDlgCtrl(dlg->GetDlgItem(223));
        return false;
    }
    if (List(dlg, antenna)->GetCurSel() < 0) {
        AfxMessageBox(antenna ? "Please select an antenna." : "Please select a receiver.");
        dlg->GotoDlgCtrl(List(dlg, antenna));
        return false;
    }
    // From here on the caller's serial holds the text without blanks, which is what gets compared
    // and stored. Input of blanks alone therefore counts as empty.
    serial = NoBlanks(typed.str());
    if (serial.empty()) {
        AfxMessageBox(antenna ? "Please enter the antenna serial number." : "Please enter the receiver serial number.");
        dlg->GotoDlgCtrl(dlg->GetDlgItem(223));
        return false;
    }
    return true;
}

// Whether a row other than `except` has the type and serial number (and the model, when given).
bool Exists(const ado::ConnectionPtr& c, std::int32_t type, const std::string& serial, std::int32_t except,
            const std::string* model)
{
    // The optional model adds a placeholder before the last one, which moves the excluded id from
    // index 2 to index 3; the binds below must follow the same choice.
    ado::Statement st(c, model ? "SELECT GPSEquipmentInfoID FROM [GPS Equipment Info] WHERE Type = ? AND SerialName = ? "
                                 "AND ModelName = ? AND GPSEquipmentInfoID <> ?"
                               : "SELECT GPSEquipmentInfoID FROM [GPS Equipment Info] WHERE Type = ? AND SerialName = ? "
                                 "AND GPSEquipmentInfoID <> ?");
    st.BindInt(0, type);
    st.BindText(1, serial);
    if (model) st.BindText(2, *model);
    st.BindInt(model ? 3 : 2, except);
    // Text compares of the database ignore case; the rows must agree exactly.
    while (st.Step()) {
        // The candidate is read again so that its texts can be compared in C++, byte by byte: with
        // "AB12" asked for, a row "ab12" is passed over and the search goes on.
        ado::Statement exact(c, "SELECT SerialName, ModelName FROM [GPS Equipment Info] WHERE GPSEquipmentInfoID = ?");
        exact.BindInt(0, st.ColumnInt(0));
        if (exact.Step() && exact.ColumnText(0) == serial && (!model || exact.ColumnText(1) == *model)) return true;
    }
    return false;
}

// Runs the writes in one transaction; a database failure is reported and nothing is changed.
template <class F>
bool InTransaction(const ado::ConnectionPtr& c, F&& writes)
{
    // A missing control reaches this point as a null connection, so both cases end in this
    // message.
    if (!c) {
        AfxMessageBox("The project database is not open.");
        return false;
    }
    try {
        c->BeginTrans();
        try {
            // Returning early from the writes, as the callers do on a duplicate, still commits,
            // with nothing written, and answers true. The caller therefore needs its own flag to
            // tell a duplicate from a success.
            writes();
            c->CommitTrans();
        } catch (...) {
            // Any exception rolls back, but only a _com_error is turned into a message; others
            // pass on to the caller once the rollback is done.
            c->RollbackTrans();
            throw;
        }
    } catch (const _com_error& e) {
        AfxMessageBox(("Unable to write [GPS Equipment Info]: " + std::string(e.Description())).c_str(), MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

}  // namespace equipmentdialogs_detail

// ---- Add ------------------------------------------------------------------------------------------
CAddEquipmentDlg::CAddEquipmentDlg(bool isAntenna, std::int32_t pre)
    : CDialog(isAntenna ? 23715 : 211), antenna(isAntenna), preselect(pre) {}

BOOL CAddEquipmentDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    equipmentdialogs_detail::FillCatalogue(this, antenna, preselect);
    return TRUE;
}

void CAddEquipmentDlg::OnOK()
{
    using namespace equipmentdialogs_detail;
    // Each early return leaves the dialog open with the user's input, because only EndDialog at
    // the end closes it.
    if (!CheckInput(this, antenna, serial, antenna ? 12 : 10)) return;
    const std::int32_t type = SelectedType(this, antenna);
    const std::string model = ModelName(antenna, type);
    CNestrowCtrl* ctrl = CNestrowCtrl::Current();
    ado::ConnectionPtr c = ctrl ? ctrl->Data().Connection() : nullptr;
    bool duplicate = false;
    bool ok = InTransaction(c, [&] {
        // The check runs in the same transaction as the insert. The id 0 stands for "no row of its
        // own", as the new one does not exist yet.
        if ((duplicate = Exists(c, type, serial, 0, &model))) return;
        ado::Statement insert(c, "INSERT INTO [GPS Equipment Info] (Type, ModelName, SerialName) VALUES (?, ?, ?)");
        insert.BindInt(0, type);
        insert.BindText(1, model);
        insert.BindText(2, serial);
        insert.Execute();
        newInfoId = static_cast<std::int32_t>(insert.LastInsertRowid());
    });
    if (!ok) return;
    if (duplicate) {
        AfxMessageBox(antenna ? "That antenna already exists." : "That receiver already exists.");
        return;
    }
    // The control pointer needs no test here: without a control the connection is null and
    // InTransaction has already answered false.
    ctrl->RefreshEquipment();
    EndDialog(IDOK);
}

// ---- Edit -----------------------------------------------------------------------------------------
CEditEquipmentDlg::CEditEquipmentDlg(bool isAntenna, std::int32_t id)
    : CDialog(isAntenna ? 23718 : 23719), antenna(isAntenna), infoId(id)
{
    CNestrowCtrl* ctrl = CNestrowCtrl::Current();
    if (!ctrl || !ctrl->Data().Connection()) return;
    // The row is read before the window exists, and OnInitDialog shows it. If no row is found or
    // the read fails, the type stays 0 and the serial empty, so nothing is preselected.
    try {
        ado::Statement st(ctrl->Data().Connection(), "SELECT Type, SerialName FROM [GPS Equipment Info] WHERE GPSEquipmentInfoID = ?");
        st.BindInt(0, id);
        if (st.Step()) {
            typeAsRead = static_cast<std::int32_t>(st.ColumnInt(0));
            // Two copies are kept because CheckInput overwrites the first with the new input,
            // while the second still finds the old rows on OK.
            serial = serialAsRead = std::string(st.ColumnText(1));
        }
    } catch (const _com_error&) {
    }
}

BOOL CEditEquipmentDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    equipmentdialogs_detail::FillCatalogue(this, antenna, typeAsRead);
    SetDlgItemText(223, serial.c_str());
    return TRUE;
}

void CEditEquipmentDlg::OnOK()
{
    using namespace equipmentdialogs_detail;
    if (!CheckInput(this, antenna, serial, antenna ? 12 : 10)) return;
    const std::int32_t type = SelectedType(this, antenna);
    const std::string model = ModelName(antenna, type);
    CNestrowCtrl* ctrl = CNestrowCtrl::Current();
    ado::ConnectionPtr c = ctrl ? ctrl->Data().Connection() : nullptr;
    bool duplicate = false;
    bool ok = InTransaction(c, [&] {
        if ((duplicate = Exists(c, type, serial, infoId, nullptr))) return;
        // An antenna edit changes its own row; a receiver edit every row of the same receiver.
        ado::Statement update(c, antenna ? "UPDATE [GPS Equipment Info] SET Type = ?, ModelName = ?, SerialName = ? "
                                           "WHERE GPSEquipmentInfoID = ?"
                                         : "UPDATE [GPS Equipment Info] SET Type = ?, ModelName = ?, SerialName = ? "
                                           "WHERE Type = ? AND SerialName = ?");
        update.BindInt(0, type);
        update.BindText(1, model);
        update.BindText(2, serial);
        if (antenna) {
            update.BindInt(3, infoId);
        } else {
            // The WHERE part needs the values read at opening, as the rows still hold those; the
            // new type and serial are bound to the SET part.
            update.BindInt(3, typeAsRead);
            update.BindText(4, serialAsRead);
        }
        update.Execute();
    });
    if (!ok) return;
    if (duplicate) {
        AfxMessageBox(antenna ? "That antenna already exists." : "That receiver already exists.");
        return;
    }
    ctrl->RefreshEquipment();
    EndDialog(IDOK);
}

// ---- Equipment ------------------------------------------------------------------------------------
BOOL CEquipmentDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillList(false);
    FillList(true);
    return TRUE;
}

void CEquipmentDlg::FillList(bool antennas)
{
    CListBox* list = equipmentdialogs_detail::List(this, antennas);
    // Emptying the list also drops its selection, so the Edit button is disabled below until the
    // user picks a row again.
    list->ResetContent();
    CNestrowCtrl* ctrl = CNestrowCtrl::Current();
    if (!ctrl) return;
    for (const auto& e : antennas ? ctrl->Data().antennas : ctrl->Data().receivers) {
        int i = list->AddString(e.EquipmentKey().c_str());
        // A merged entry is represented by its first id, and that is the row the Edit dialog
        // opens.
        list->SetItemData(i, static_cast<DWORD_PTR>(e.idList.Ids().empty() ? 0 : e.idList.Ids().front()));
    }
    GetDlgItem(antennas ? 282 : 263)->EnableWindow(list->GetCurSel() >= 0);
    // Listeners are told on every fill, so opening the dialog calls this once for each of the two
    // lists.
    if (ctrl->equipmentChanged) ctrl->equipmentChanged();
}

BOOL CEquipmentDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == 262 || id == 265) && code == LBN_SELCHANGE) {
        // Each list governs only its own Edit button: 265 enables 282, and 262 enables 263.
        GetDlgItem(id == 265 ? 282 : 263)->EnableWindow(equipmentdialogs_detail::List(this, id == 265)->GetCurSel() >= 0);
        return TRUE;
    }
    // The switch handles button clicks only; other notifications, including the remaining ones of
    // the lists, go to the base class.
    if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    switch (id) {
    case 264:
    case 266: {
        CAddEquipmentDlg dlg(id == 266, 0);
        // A cancelled dialog has written nothing, so the list and its selection are left as they
        // were.
        if (dlg.DoModal() == IDOK) FillList(id == 266);
        return TRUE;
    }
    case 263:
    case 282: {
        CListBox* list = equipmentdialogs_detail::List(this, id == 282);
        // Without a selected row there is no id to read from the item data, so the click is
        // consumed and nothing opens.
        if (list->GetCurSel() < 0) return TRUE;
        CEditEquipmentDlg dlg(id == 282, static_cast<std::int32_t>(list->GetItemData(list->GetCurSel())));
        if (dlg.DoModal() == IDOK) FillList(id == 282);
        return TRUE;
    }
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

}  // namespace nestrow
