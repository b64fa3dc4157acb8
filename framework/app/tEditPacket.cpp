// The framework's packet editor and its dialog.
#include "framework/app/tEditPacket.h"

#include "framework/app/DesktopResources.h"
#include "framework/app/tFFI.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(tEditPacket, tDialog)
IMPLEMENT_DYNAMIC(tEditPacketDlg, tEditPacket)

tEditPacket::tEditPacket(UINT idTemplate, CWnd* parent) : tDialog(idTemplate, parent) {}

tEditPacket::~tEditPacket() = default;

CWnd* tEditPacket::ExchangeControl()
{
    return GetSafeHwnd() ? GetDlgItem(IDC_DESKTOP_EDITPACKET_FIELD) : nullptr;
}

void tEditPacket::Packet(tSurveyPacket* packet, int editable)
{
    m_pPacket = packet;
    m_bReadOnly = editable == 0;
    m_nFailingLine = -1;
    if (!m_list.GetSafeHwnd()) return;
    FillLines();
    UpdateData(FALSE);
}

int tEditPacket::LineNumber(int field) const
{
    for (int line = 0; line < m_list.GetNodeCount(); ++line)
        if (const tTreeNode* node = const_cast<tTreeListBox&>(m_list).GetNode(line); node && node->data == field)
            return line;
    return -1;
}

int tEditPacket::FieldOfLine(int line) const
{
    const tTreeNode* node = const_cast<tTreeListBox&>(m_list).GetNode(line);
    return node ? static_cast<int>(node->data) : -1;
}

int tEditPacket::SelectLine(int line)
{
    if (!m_list.GetSafeHwnd()) return -1;
    if (line < 0) {
        m_list.ClearEdit(0);
        return m_list.GetCurSel();
    }
    if (m_list.SetCurSel(line) < 0) return -1;
    if (!m_bReadOnly) m_list.Edit();
    return m_list.GetCurSel();
}

int tEditPacket::SelectField(int field)
{
    const int line = LineNumber(field);
    return line < 0 ? -1 : SelectLine(line);
}

void tEditPacket::SetFailingLine(int line)
{
    m_nFailingLine = line;
    auto* edit = dynamic_cast<CEdit*>(ExchangeControl());
    const tTreeNode* node = m_list.GetNode(line);
    if (!edit || !node) return;
    // A line the user did not touch keeps its stored value exactly: the exchange reads a text only
    // when it was typed or differs from the formatted value.
    edit->SetWindowText(node->value);
    edit->SetModify((node->flags & TLF_MODIFIED) ? TRUE : FALSE);
}

void tEditPacket::FillLines()
{
    m_list.DeleteAll();
    if (!m_pPacket || !m_pPacket->Definition()) return;
    const tSurveyPacketDefn& defn = *m_pPacket->Definition();
    const int count = std::min(defn.FieldCount(), defn.ColumnCount());
    for (int field = 0; field < count; ++field) {
        tTreeNode node;
        node.flags = TLF_TEXT;
        if (!m_bReadOnly) node.flags |= TLF_EDITABLE;
        if (CanBuildList(defn.SurveyFieldType(field), defn.FieldName(field))) node.flags |= TLF_CHOICE;
        node.label = defn.Caption(field);
        node.data = field;
        m_list.StoreNode(m_list.GetNodeCount(), node);
    }
}

void tEditPacket::ExchangeField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field)
{
    DDX_PacketField(pDX, control, packet, field, 0);
}

void tEditPacket::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    CWnd* control = ExchangeControl();
    if (!m_pPacket || !control || !m_list.GetSafeHwnd()) return;
    const int lines = m_list.GetNodeCount();
    if (!pDX->m_bSaveAndValidate) {
        for (int line = 0; line < lines; ++line) {
            tTreeNode* node = m_list.GetNode(line);
            m_nFailingLine = line;
            control->SetWindowText("");
            ExchangeField(pDX, control, *m_pPacket, static_cast<int>(node->data));
            CString text;
            control->GetWindowText(text);
            node->value = tString(text);
            node->flags &= ~TLF_MODIFIED;
        }
        m_nFailingLine = -1;
        m_list.Invalidate();
        return;
    }
    if (m_bReadOnly) return;
    m_list.ClearEdit(0);
    // Every line goes into a copy; the packet takes the values only when all were accepted.
    tSurveyPacket work(*m_pPacket);
    for (int line = 0; line < lines; ++line) {
        SetFailingLine(line);
        try {
            ExchangeField(pDX, control, work, static_cast<int>(m_list.GetNode(line)->data));
        } catch (CUserException&) {
            m_list.SetCurSel(line);
            throw;
        }
    }
    *m_pPacket = work;
    m_nFailingLine = -1;
}

BOOL tEditPacket::OnInitDialog()
{
    if (!m_list.GetSafeHwnd() && !m_list.SubclassDlgItem(IDC_DESKTOP_EDITPACKET_LIST, this)) return FALSE;
    m_list.Initialize();
    if (CWnd* control = ExchangeControl()) control->ShowWindow(SW_HIDE);
    FillLines();
    return tDialog::OnInitDialog();
}

BOOL tEditPacket::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMTREELIST*>(lParam);
    if (nm && nm->hdr.idFrom == IDC_DESKTOP_EDITPACKET_LIST && nm->hdr.code == TLN_DROPDOWN && m_pPacket) {
        const int field = FieldOfLine(nm->row);
        if (CComboBox* combo = m_list.GetComboEditor(); combo && field >= 0) {
            combo->ResetContent();
            DDU_BuildList(*combo, m_pPacket->SurveyFieldType(field), m_pPacket->FieldName(field), m_pPacket, 0);
        }
    }
    return tDialog::OnNotify(wParam, lParam, result);
}

int tEditPacket::DoFFI(tFFI* ffi)
{
    const int line = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    const int field = FieldOfLine(line);
    // A point field takes the name of a point clicked in the plan.
    if (!ffi || ffi->EventKind() != tFFI::kClick || m_bReadOnly || !m_pPacket || field < 0 ||
        !IsPointID(m_pPacket->SurveyFieldType(field)))
        return tDialog::DoFFI(ffi);
    tString name;
    if (!FFI_PointID(ffi, IDC_DESKTOP_EDITPACKET_LIST, name)) return tDialog::DoFFI(ffi);
    m_list.ClearEdit(1);
    tTreeNode* node = m_list.GetNode(line);
    node->value = name;
    m_list.SetModify(TRUE, line);
    m_list.InvalidateItem(line);
    return 1;
}

// ---- the dialog

// The template is loaded here too: derived dialogs may show it through tDialog::DoSemiModal.
tEditPacketDlg::tEditPacketDlg(CWnd* parent) : tEditPacket(IDD_DESKTOP_EDITPACKET, parent) { DesktopLoadResources(); }

void tEditPacketDlg::Setup(const tString& caption, long flags)
{
    m_caption = caption;
    m_nSetupFlags = flags;
    if (GetSafeHwnd()) SetWindowText(m_caption);
}

void tEditPacketDlg::Data(tSurveyPacket* packet, int* accepted, long flags)
{
    m_pAccepted = accepted;
    if (m_pAccepted) *m_pAccepted = 0;
    Packet(packet, flags == 0 ? 1 : 0);
}

INT_PTR tEditPacketDlg::DoModal()
{
    if (!DesktopLoadResources()) return -1;
    return tEditPacket::DoModal();
}

BOOL tEditPacketDlg::DoSemiModal()
{
    if (!DesktopLoadResources()) return FALSE;
    return tEditPacket::DoSemiModal();
}

BOOL tEditPacketDlg::OnInitDialog()
{
    if (!m_caption.IsEmpty()) SetWindowText(m_caption);
    return tEditPacket::OnInitDialog();
}

void tEditPacketDlg::OnOK()
{
    SelectLine(-1);
    int* accepted = m_pAccepted;
    tEditPacket::OnOK();
    if (IsEnded() && accepted) *accepted = 1;
}

void tEditPacketDlg::OnCancel()
{
    List().ClearEdit(1);
    tEditPacket::OnCancel();
}
