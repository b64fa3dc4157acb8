/*
 * Keeps two copies of one record, the edited and the stored one, and moves text between the edited
 * copy and the rows of a tree list. FillList builds the rows together with the row-to-field map
 * that the exchange and the choice menus look up, so it has to run before either. In a save the
 * exchange parses the rows into the edited copy, and SaveData writes only when the two copies
 * differ. When a value is refused, the row that failed stays noted so that Save can open it again.
 */
#include "cad/gis-export/tGISInset.h"

#include "engine/access/tFeatureTables.h"
#include "engine/access/tPointAttributeMap.h"
#include "platform/mfc/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/access/tPacketUtility.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/ResourceStrings.h"

#include <cstdint>

namespace {

constexpr UINT kValueColumnTitle = 2251;
constexpr UINT kEditStep = 55332;
constexpr long kLockOptimistic = 3;

}  // namespace

IMPLEMENT_DYNAMIC(tGISInset, tInset)

BEGIN_MESSAGE_MAP(tGISInset, tInset)
ON_WM_DESTROY()
END_MESSAGE_MAP()

tGISInset::tGISInset(long tableID, const tSurveyPacket& record)
    : tInset(IDD_GIS_INSET), m_tableID(tableID), m_edited(record), m_stored(record)
{
    Caption(tFeatureTables::FeatureNameOfTable(record.Caption()));
    SetID(PanelID(tableID, RecordHandle().recordID));
}

tGISInset::~tGISInset() = default;

// Table 5 and record 7 give 5 * 65536 + 7 = 327687. A record id above 65535 enters only with its
// low half: 70000 counts as 4464.
long tGISInset::PanelID(long tableID, long recordID)
{
    return static_cast<long>((static_cast<std::uint32_t>(tableID) << 16) | (static_cast<std::uint32_t>(recordID) & 0xFFFF));
}

tRecordHandle tGISInset::RecordHandle() const
{
    std::int32_t id = 0;
    m_edited.GetField(0, id);
    return tRecordHandle(m_tableID, id);
}

int tGISInset::FieldOfRow(int row) const
{
    return row >= 0 && row < RowCount() ? m_rowFields[static_cast<size_t>(row)] : -1;
}

int tGISInset::RowOfField(int field) const
{
    for (int row = 0; row < RowCount(); ++row)
        if (m_rowFields[static_cast<size_t>(row)] == field)
            return row;
    return -1;
}

void tGISInset::FillList()
{
    if (!m_list.GetSafeHwnd() || !m_edited.Definition())
        return;
    m_list.DeleteAll();
    m_rowFields.clear();
    tTableQuery tables;
    // Field 0 is the record id and gets no row. Columns with flag 0x1 are skipped too, so row and
    // field numbers drift apart: with field 1 skipped, row 0 shows field 2.
    for (int field = 1; field < m_edited.FieldCount(); ++field) {
        const tColumnTypeInfo& column = m_edited.ColumnTypeInfo(field);
        if (column.flags & 0x1)
            continue;
        const tSurveyFieldTypes type = m_edited.SurveyFieldType(field);
        tTreeNode node;
        node.flags = TLF_EDITABLE | TLF_TEXT;
        node.level = 0;
        node.label = m_edited.Caption(field);
        node.limit = IsString(type) ? static_cast<long>(m_edited.FieldSize(field)) - 1 : -1;
        if (CanBuildList(type, m_edited.FieldName(field)))
            node.flags = TLF_EDITABLE | TLF_CHOICE;
        else if (IsRecordID(type) && tables.NameColumnName(tPacketUtility::TableIDOfField(&m_edited, field)).IsEmpty())
            node.flags = TLF_EDITABLE;
        // A read-only column is shown, never edited.
        if (column.flags & 0x2)
            node.flags &= ~(TLF_EDITABLE | TLF_TEXT | TLF_CHOICE);
        if (IsString(type) && type != 170) {
            node.flags |= TLF_MACROS;
            node.data = tPacketUtility::TableIDOfField(&m_edited, type == 176 ? 1 : 0);
        }
        m_list.StoreNode(-1, node);
        // Must stay paired with StoreNode: the map is indexed by the list's row number, and a row
        // without its entry would shift each later value to a wrong field.
        m_rowFields.push_back(field);
    }
}

void tGISInset::ExchangeRow(CDataExchange* pDX, int row)
{
    tTreeNode* node = m_list.GetNode(row);
    auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_GIS_INSET_FIELD));
    const int field = FieldOfRow(row);
    if (!node || !edit || field < 0)
        return;
    m_currentRow = row;
    m_list.m_nExchangeRow = row;
    const BOOL save = pDX->m_bSaveAndValidate;
    // A row the user did not touch keeps its stored value exactly.
    edit->SetWindowText(save ? node->value : tString());
    edit->SetModify(save && (node->flags & TLF_MODIFIED) ? TRUE : FALSE);
    DDX_PacketField(pDX, IDC_GIS_INSET_FIELD, m_edited, field, 0);
    if (!save)
        m_list.TakeExchangedText(row, tString(edit->GetWindowTextString()));
}

void tGISInset::DoDataExchange(CDataExchange* pDX)
{
    tInset::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GIS_INSET_LIST, m_list);
    DDX_AutoDisable(pDX, IDC_GIS_INSET_LIST);
    if (tPropertyDialogFrame::ReadOnly())
        m_list.ClearEdit(0);
    // A refused value throws with the current row left at the row that failed.
    for (int row = 0; row < m_list.GetNodeCount(); ++row)
        ExchangeRow(pDX, row);
    // Reached only when no row threw, so a current row of -1 means that the whole exchange passed.
    m_list.m_nExchangeRow = -1;
    m_currentRow = -1;
}

// After a refusal in row 3, m_currentRow is still 3, so that row is selected and opened for
// correction. When the exchange passed but the write failed, it is -1 and the selection stays
// where it is.
int tGISInset::Save(bool onlyIfModified)
{
    if (m_list.GetSafeHwnd())
        m_list.ClearEdit(0);
    if (tInset::Save(onlyIfModified))
        return 1;
    m_list.m_nExchangeRow = -1;
    if (m_currentRow != -1) {
        m_list.SetCurSel(m_currentRow);
        m_list.Edit();
        m_currentRow = -1;
    }
    return 0;
}

int tGISInset::SaveData()
{
    KodrinClient* client = KodrinClient::InternalClient();
    tPacketUtility* utility = client ? client->PacketUtility() : nullptr;
    if (!utility)
        return 0;
    // Equal copies count as success without opening the table or starting an undo step. Each
    // change of row saves, so this keeps mere browsing out of the undo list.
    if (utility->Equals(&m_edited, &m_stored, 0))
        return 1;
    tPanelUndoAction step(this, kEditStep, 1);
    tPacketRS rows(static_cast<int>(m_tableID));
    rows.OpenTable(kLockOptimistic);
    if (!rows.IsOpen()) {
        step.Unwind();
        return 0;
    }
    // A record deleted meanwhile: nothing is written to whatever row the set stands on, and the
    // edit is dropped.
    if (!rows.SeekByHandle(RecordHandle().recordID)) {
        rows.Close();
        step.Unwind();
        m_edited = m_stored;
        if (GetSafeHwnd())
            ReloadUI();
        return 0;
    }
    rows.Edit();
    rows.UpdateData(&m_edited, 0);
    const HRESULT written = rows.Update();
    rows.Close();
    // m_edited is kept after a failed write, so the copies still differ and the next save tries
    // again.
    if (FAILED(written)) {
        step.Unwind();
        return 0;
    }
    m_stored = m_edited;
    return 1;
}

void tGISInset::InitialiseUI()
{
    if (m_list.GetSafeHwnd() && !m_list.IsInitialized())
        m_list.Initialize();
    if (tTreeListHeaderCtrl* header = m_list.GetHeader())
        header->SetTitles(tString(LoadStr(kValueColumnTitle)), header->Title(1));
    // The rows have to exist first: an exchange started by the base class visits only rows already
    // in the list.
    FillList();
    tInset::InitialiseUI();
}

void tGISInset::ReloadUI()
{
    FillList();
    tInset::ReloadUI();
}

void tGISInset::FillMenu(int row)
{
    CComboBox* combo = m_list.GetComboEditor();
    const int field = FieldOfRow(row);
    const tTreeNode* node = m_list.GetNode(row);
    if (!combo || field < 0 || !node)
        return;
    tArrayOfStrings items;
    tAttUtil::GetMenuItems(&m_edited.ColumnTypeInfo(field), items);
    combo->ResetContent();
    for (int i = 0; i < items.GetSize(); ++i)
        combo->AddString(items[i]);
    // The whole text, so that an item that begins another is not taken for it.
    const int found = combo->FindStringExact(-1, node->value);
    if (found >= 0)
        combo->SetCurSel(found);
}

BOOL tGISInset::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Leaving a row saves the whole record. If a value is refused, Save has already moved the
    // selection back, so Edit opens the failing row and not the one clicked.
    if (LOWORD(wParam) == IDC_GIS_INSET_LIST && HIWORD(wParam) == TLN_SELCHANGE) {
        Save(false);
        m_list.Edit();
        return TRUE;
    }
    return tInset::OnCommand(wParam, lParam);
}

BOOL tGISInset::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only the common header is read until idFrom shows the list as the sender; other controls
    // send structures that have no row.
    const auto* nm = reinterpret_cast<const NMTREELIST*>(lParam);
    if (nm && nm->hdr.idFrom == IDC_GIS_INSET_LIST) {
        if (nm->hdr.code == TLN_DROPDOWN)
            FillMenu(nm->row);
        else if (nm->hdr.code == TLN_VALUECHANGED)
            MarkModified();
    }
    return tInset::OnNotify(wParam, lParam, result);
}

void tGISInset::OnDestroy()
{
    // WM_DESTROY reaches a window before its children are destroyed, so the list is still there to
    // end its editing.
    if (m_list.GetSafeHwnd())
        m_list.ClearEdit(0);
    tInset::OnDestroy();
}
