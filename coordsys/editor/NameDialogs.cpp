// The copy, rename and paste name conflict dialogs.
#include "coordsys/editor/NameDialogs.h"
#include "platform/win/WinUser.h"
#include "coordsys/automation/CVornaAppManager.h"

#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"

#include <algorithm>
#include <cctype>

namespace vorna95_name_dialogs {

constexpr int kFromName = 1033, kFromExportName = 1040, kToName = 1030, kToExportName = 1036;
constexpr int kNameLimit = 32;

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace vorna95_name_dialogs

std::string VornaKindWord(const tMiroskDatabaseRecord* r)
{
    unsigned id = 0;
    if (dynamic_cast<const tEllipsoidRecord*>(r))
        id = 242;
    else if (dynamic_cast<const tGeoidConversionRecord*>(r))
        id = 243;
    else if (dynamic_cast<const tDatumConversionRecord*>(r))
        id = 244;
    else if (dynamic_cast<const tZoneRecord*>(r))
        id = 245;
    else if (dynamic_cast<const tZoneGroupRecord*>(r))
        id = 246;
    else if (dynamic_cast<const tSiteRecord*>(r))
        id = 247;
    return id ? Vorna95Text(id) : std::string();
}

// ---- copy --------------------------------------------------------------------------------------

CCopyItemDialog::CCopyItemDialog(tMiroskDatabaseRecord* record, const tRecordList& container, CVornaDoc2* document,
                                 CWnd* parent)
    : CDialog(IDD, parent), m_pRecord(record), m_container(container), m_pDocument(document)
{
    m_nIDHelp = 32820;
}

BOOL CCopyItemDialog::OnInitDialog()
{
    namespace d = vorna95_name_dialogs;
    CDialog::OnInitDialog();
    // Every control in the settings' default font, the two export names in the ASCII font; a font
    // the settings do not name is left out.
    if (CFont* font = CVornaAppManager::Get().DefaultFont())
        SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (CFont* ascii = CVornaAppManager::Get().AsciiFont())
        for (int id : {d::kFromExportName, d::kToExportName})
            if (CWnd* control = GetDlgItem(id))
                control->SetFont(ascii, TRUE);
    if (m_pRecord) {
        SetDlgItemText(d::kFromName, Utf16ToUtf8(m_pRecord->Name()).c_str());
        SetDlgItemText(d::kFromExportName, m_pRecord->ExportName().c_str());
    }
    for (int id : {d::kToName, d::kToExportName})
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id)))
            edit->LimitText(d::kNameLimit);
    SetDlgItemText(d::kToName, Utf16ToUtf8(m_strToName).c_str());
    SetDlgItemText(d::kToExportName, m_strToExportName.c_str());
    return TRUE;
}

void CCopyItemDialog::OnOK()
{
    namespace d = vorna95_name_dialogs;
    CString name, exportName;
    GetDlgItemText(d::kToName, name);
    GetDlgItemText(d::kToExportName, exportName);
    std::u16string wide = Utf8ToUtf16(name.GetString());
    std::string narrow = exportName.GetString();
    if (wide.size() > static_cast<std::size_t>(d::kNameLimit))
        wide.resize(d::kNameLimit);
    if (narrow.size() > static_cast<std::size_t>(d::kNameLimit))
        narrow.resize(d::kNameLimit);
    if (d::lower(narrow) == "latitude/longitude") {
        AfxMessageBox(Vorna95Text(259, narrow).c_str(), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(d::kToExportName));
        return;
    }
    if (wide.empty() || narrow.empty()) {
        AfxMessageBox(Vorna95Text(143).c_str(), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(wide.empty() ? d::kToName : d::kToExportName));
        return;
    }
    m_strToName = wide;
    m_strToExportName = narrow;
    if (!ValidateNames())
        return;
    ApplyNames();
    EndDialog(IDOK);
}

bool CCopyItemDialog::nameTaken(const tMiroskDatabaseRecord* self, bool exportName) const
{
    return std::any_of(m_container.begin(), m_container.end(), [&](const tMiroskDatabaseRecord* r) {
        return r && r != self && (exportName ? r->ExportName() == m_strToExportName : r->Name() == m_strToName);
    });
}

bool CCopyItemDialog::checkFree(const tMiroskDatabaseRecord* self)
{
    namespace d = vorna95_name_dialogs;
    for (bool exportName : {false, true})
        if (nameTaken(self, exportName)) {
            AfxMessageBox(Vorna95Text(168).c_str(), MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(GetDlgItem(exportName ? d::kToExportName : d::kToName));
            return false;
        }
    return true;
}

bool CCopyItemDialog::ValidateNames() { return checkFree(nullptr); }

void CCopyItemDialog::ApplyNames()
{
    if (!m_pRecord || !m_pDocument)
        return;
    const auto copyOf = [this](const tMiroskDatabaseRecord* source) {
        tMiroskDatabaseRecord* copy = source->Clone();
        copy->Name(m_strToName);
        copy->ExportName(m_strToExportName);
        copy->SystemNumber(-1);
        return copy;
    };
    if (dynamic_cast<tDatumConversionRecord*>(m_pRecord)) {
        // A datum transformation group: each member copied under the group's new names. A
        // transformation on its own is not duplicated.
        for (const tMiroskDatabaseRecord* member : m_groupMembers) {
            if (!member)
                continue;
            tMiroskDatabaseRecord* copy = copyOf(member);
            m_pDocument->RegisterRecord(copy);
            if (!m_pResult)
                m_pResult = copy;
        }
        return;
    }
    // A coordinate system group takes copies of its coordinate systems, which keep their names.
    tRecordList zones;
    if (dynamic_cast<tZoneGroupRecord*>(m_pRecord) && m_pDocument->Database())
        zones = m_pDocument->Database()->ZonesOfGroup(m_pRecord);
    tMiroskDatabaseRecord* copy = copyOf(m_pRecord);
    m_pDocument->RegisterRecord(copy);
    m_pResult = copy;
    for (const tMiroskDatabaseRecord* zone : zones) {
        auto* zoneCopy = dynamic_cast<tZoneRecord*>(zone->Clone());
        if (!zoneCopy)
            continue;
        zoneCopy->SystemNumber(-1);
        zoneCopy->ZoneGroupReference().Target = copy;
        m_pDocument->RegisterRecord(zoneCopy);
    }
}

// ---- rename ------------------------------------------------------------------------------------

CRenameItemDialog::CRenameItemDialog(tMiroskDatabaseRecord* record, const tRecordList& container,
                                     CVornaDoc2* document, CWnd* parent)
    : CCopyItemDialog(record, container, document, parent)
{
    m_nIDHelp = 32789;
    if (record) {
        m_strToName = record->Name();
        m_strToExportName = record->ExportName();
    }
}

BOOL CRenameItemDialog::OnInitDialog()
{
    CCopyItemDialog::OnInitDialog();
    SetWindowText(Vorna95Text(171).c_str());
    return TRUE;
}

bool CRenameItemDialog::ValidateNames() { return checkFree(m_pRecord); }

void CRenameItemDialog::ApplyNames()
{
    if (!m_pRecord)
        return;
    m_pRecord->Name(m_strToName);
    m_pRecord->ExportName(m_strToExportName);
    m_pResult = m_pRecord;
}

// ---- paste name conflict -------------------------------------------------------------------------

CPasteNameConflictDialog::CPasteNameConflictDialog(tMiroskDatabaseRecord* pasted, const tMiroskDatabaseRecord* existing,
                                                   const tRecordList& container, CVornaDoc2* document, CWnd* parent)
    : CRenameItemDialog(pasted, container, document, parent), m_pExisting(existing)
{
    if (existing && m_strToName == existing->Name())
        m_strToName.clear();
    if (existing && m_strToExportName == existing->ExportName())
        m_strToExportName.clear();
}

BOOL CPasteNameConflictDialog::OnInitDialog()
{
    namespace d = vorna95_name_dialogs;
    CRenameItemDialog::OnInitDialog();
    SetWindowText(Vorna95Text(288, VornaKindWord(m_pRecord)).c_str());
    if (m_strToExportName.empty() && !m_strToName.empty()) {
        GotoDlgCtrl(GetDlgItem(d::kToExportName));
        return FALSE;
    }
    return TRUE;
}

bool CPasteNameConflictDialog::ValidateNames() { return checkFree(nullptr); }

bool AskPasteNameConflict(CVornaDoc2* document, tMiroskDatabaseRecord& pasted, const tMiroskDatabaseRecord& existing)
{
    tRecordList container;
    if (document && document->Database()) {
        const tMiroskDatabase& db = *document->Database();
        if (dynamic_cast<tEllipsoidRecord*>(&pasted))
            container = db.Ellipsoids();
        else if (dynamic_cast<tGeoidConversionRecord*>(&pasted))
            container = db.GeoidModels();
        else if (dynamic_cast<tDatumConversionRecord*>(&pasted))
            container = db.DatumTransformations();
        else if (dynamic_cast<tZoneGroupRecord*>(&pasted))
            container = db.ZoneGroups();
        else if (auto* zone = dynamic_cast<tZoneRecord*>(&pasted))
            container = db.ZonesOfGroup(zone->ZoneGroupReference().Target);
        else if (dynamic_cast<tSiteRecord*>(&pasted))
            container = db.Sites();
    }
    CUiResources::LoadLibrary("vorna95/Vorna95");
    CPasteNameConflictDialog dialog(&pasted, &existing, container, document);
    return dialog.DoModal() == IDOK;
}

// ---- dependant records ---------------------------------------------------------------------------

CDependantRecords::CDependantRecords(CVornaDoc2* document, const tRecordListPair& records, const std::string& title,
                                     const std::string& warning, UINT helpContext, CWnd* parent)
    : CDialog(IDD, parent), m_pDocument(document), m_records(records), m_strTitle(title), m_strWarning(warning)
{
    if (helpContext)
        m_nIDHelp = helpContext;
}

std::string CDependantRecords::Entry(const tMiroskDatabaseRecord* r) const
{
    std::string name = Utf16ToUtf8(r->Name());
    if (dynamic_cast<const tDatumConversionRecord*>(r)) {
        CVornaRecord* object = m_pDocument ? m_pDocument->ObjectOf(r) : nullptr;
        if (object)
            name += " (" + Utf16ToUtf8(object->GetNameW()) + ")";
    } else if (auto* zone = dynamic_cast<const tZoneRecord*>(r)) {
        if (const tMiroskDatabaseRecord* group = zone->ZoneGroupReference().Target)
            name += " (" + Utf16ToUtf8(group->Name()) + ")";
    }
    const std::string word = VornaKindWord(r);
    return word.empty() ? name : word + " " + name;
}

BOOL CDependantRecords::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strTitle.empty())
        SetWindowText(m_strTitle.c_str());
    if (!m_strWarning.empty())
        SetDlgItemText(2174, m_strWarning.c_str());
    auto* selected = dynamic_cast<CListBox*>(GetDlgItem(2172));
    auto* dependant = dynamic_cast<CListBox*>(GetDlgItem(2173));
    for (std::size_t i = 0; i < m_records.Records.size(); ++i) {
        const tMiroskDatabaseRecord* r = m_records.Records[i];
        const tMiroskDatabaseRecord* reason = i < m_records.Reasons.size() ? m_records.Reasons[i] : nullptr;
        if (!r)
            continue;
        if (!reason) {
            if (selected)
                selected->AddString(Entry(r).c_str());
        } else if (dependant) {
            dependant->AddString((Entry(r) + "  " + Vorna95Text(238) + Entry(reason)).c_str());
        }
    }
    return TRUE;
}
