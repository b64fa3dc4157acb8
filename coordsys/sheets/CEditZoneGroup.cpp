#include "coordsys/sheets/CEditZoneGroup.h"
#include "platform/win/WinUser.h"

#include "coordsys/sheets/RecordNames.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"

namespace edit_zone_group_detail {

constexpr const char* kNameExists = "A Record with this name already exists.";
constexpr const char* kNoCoordinateUnits = "Coordinate Units must be specified";
constexpr const char* kNoAltitudeUnits = "Altitude Units must be specified";
constexpr int kUnitCount = 13;

tZoneGroupRecord* recordOf(CVornaZoneGroupRecord* group)
{
    return group ? dynamic_cast<tZoneGroupRecord*>(group->m_pRecord) : nullptr;
}

}  // namespace edit_zone_group_detail

CEditZoneGroup::CEditZoneGroup(CVornaDoc* document, CVornaZoneGroupRecord* group, BOOL readOnly, CWnd* parent)
    : CDialog(IDD, parent), m_pDocument(document), m_pGroup(group), m_bReadOnly(readOnly)
{
}

BOOL CEditZoneGroup::OnInitDialog()
{
    using namespace edit_zone_group_detail;
    CDialog::OnInitDialog();
    if (CFont* font = CVornaAppManager::Get().DefaultFont())
        SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    m_exportNameEdit.SubclassDlgItem(2152, this);
    // The export name in the settings' ASCII font, when they name one.
    if (CFont* ascii = CVornaAppManager::Get().AsciiFont())
        m_exportNameEdit.SetFont(ascii, TRUE);
    tZoneGroupRecord* record = recordOf(m_pGroup);
    tAziParameters azi = record ? record->AziParameters() : tAziParameters();
    if (m_pGroup) {
        m_strName = m_pGroup->GetNameW();
        m_strExportName = m_pGroup->GetExportName();
    }
    m_nSouthAzimuth = azi.SouthAzimuth() ? 1 : 0;
    m_nNorthing = azi.IncreasesSouth() ? 1 : 0;
    m_nEasting = azi.IncreasesWest() ? 1 : 0;
    auto* horizontal = static_cast<CComboBox*>(GetDlgItem(1003));
    auto* vertical = static_cast<CComboBox*>(GetDlgItem(1004));
    for (std::int32_t code = 0; code < kUnitCount; ++code) {
        const std::string name = CVornaAppManager::LengthUnitName(code);
        horizontal->AddString(name.c_str());
        vertical->AddString(name.c_str());
    }
    m_bNew = m_strName.empty();
    if (m_bNew && record) {
        // A new group takes the editor's units at once.
        const CVornaAppManager& settings = CVornaAppManager::Get();
        azi.HorizontalUnit(settings.m_distanceConverter.Unit());
        azi.VerticalUnit(settings.m_heightConverter.Unit());
        record->AziParameters(azi);
        GetDlgItem(1018)->EnableWindow(FALSE);
    }
    horizontal->SetCurSel(azi.HorizontalUnit());
    vertical->SetCurSel(azi.VerticalUnit());
    if (m_bReadOnly) {
        for (int id : {1003, 1004, 1015, 1105, 1106, 1107, 1108, 1018, 1090, 2152})
            if (CWnd* c = GetDlgItem(id))
                c->EnableWindow(FALSE);
        CString caption;
        GetWindowText(caption);
        SetWindowText((std::string(caption.GetString()) + "    [Read Only]").c_str());
    }
    m_toolTip.Create(this, WS_VISIBLE | TTS_ALWAYSTIP);
    m_toolTip.AddTool(GetDlgItem(1090), "Display Name on PC");
    m_toolTip.AddTool(GetDlgItem(2152), "Name used in Export File");
    UpdateData(FALSE);
    return TRUE;
}

void CEditZoneGroup::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, 1015, m_nSouthAzimuth);
    DDX_Radio(pDX, 1105, m_nNorthing);
    DDX_Radio(pDX, 1107, m_nEasting);
    DDX_Check(pDX, 1018, m_nApplyToAll);
    DDX_NameControl(pDX, 1090, m_nameEdit, &m_exportNameEdit);
    DDX_RecordName(pDX, 1090, m_strName);
    DDX_ExportName(pDX, 2152, m_strExportName);
}

BOOL CEditZoneGroup::PreTranslateMessage(MSG* msg)
{
    if (msg && m_toolTip.GetSafeHwnd())
        m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    return CDialog::PreTranslateMessage(msg);
}

void CEditZoneGroup::OnOK()
{
    using namespace edit_zone_group_detail;
    if (!UpdateData(TRUE))
        return;
    const int horizontal = static_cast<CComboBox*>(GetDlgItem(1003))->GetCurSel();
    const int vertical = static_cast<CComboBox*>(GetDlgItem(1004))->GetCurSel();
    auto refuse = [this](int id, const char* text) {
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        GotoDlgCtrl(GetDlgItem(id));
    };
    if (const int id = vorna_sheets::EmptyNameControl(m_strName, m_strExportName, 1090, 2152))
        return refuse(id, vorna_sheets::EmptyNameText(id, 2152));
    if (m_pDocument)
        if (const int id =
                vorna_sheets::TakenNameControl(m_strName, m_strExportName, 1090, 2152, m_pDocument->m_zoneGroups, m_pGroup))
            return refuse(id, kNameExists);
    if (horizontal < 0)
        return refuse(1003, kNoCoordinateUnits);
    if (vertical < 0)
        return refuse(1004, kNoAltitudeUnits);
    if (!m_bReadOnly) {
        auto store = [&](tAziParameters& azi) {
            azi.SouthAzimuth(m_nSouthAzimuth ? 1 : 0);
            azi.IncreasesSouth(m_nNorthing == 1 ? 1 : 0);
            azi.IncreasesWest(m_nEasting == 1 ? 1 : 0);
            azi.HorizontalUnit(horizontal);
            azi.VerticalUnit(vertical);
        };
        if (tZoneGroupRecord* record = recordOf(m_pGroup)) {
            tAziParameters azi = record->AziParameters();
            store(azi);
            record->AziParameters(azi);
        }
        if (m_pGroup)
            m_pGroup->SetNames(m_strName, m_strExportName);
        if (!m_bNew && m_nApplyToAll && m_pGroup)
            for (CVornaZoneRecord* member : m_pGroup->m_members)
                if (tZoneRecord* zone = member ? member->Zone() : nullptr) {
                    tAziParameters azi = zone->AziParameters();
                    store(azi);
                    zone->AziParameters(azi);
                }
    }
    EndDialog(IDOK);
}

int EditZoneGroupRecord(CVornaDoc* document, CVornaZoneGroupRecord* group, BOOL readOnly)
{
    CUiResources::LoadLibrary("vorna/VornaSheets");
    CEditZoneGroup dialog(document, group, readOnly);
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}
