#include "survey/jobs/CQuenbyOptionsDlg.h"

#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/mfc/Controls.h"
#include "survey/jobs/CKestrumOptionsDlg.h"
#include "survey/m5/CZeissOptionsAdvancedDlg.h"
#include "survey/shell/tSurveySubSystem.h"

namespace quenby_options {

constexpr int kQuenby = 2;
constexpr unsigned kInstrumentText = 61357;

CComboBox* List(CWnd& window, int id) { return dynamic_cast<CComboBox*>(window.GetDlgItem(id)); }
CButton* Button(CWnd& window, int id) { return dynamic_cast<CButton*>(window.GetDlgItem(id)); }

void Add(CComboBox* list, const char* text, int value)
{
    if (list) list->SetItemData(list->AddString(text), static_cast<DWORD_PTR>(value));
}

void Enable(CWnd& window, int id, bool on)
{
    if (CWnd* w = window.GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

void Select(CComboBox* list, int value)
{
    if (list && list->GetCount() > 0) list->SetCurSel(kestrum_options::FindComboItemByData(*list, value));
}

int Value(CComboBox* list, int fallback)
{
    if (!list || list->GetCurSel() < 0) return fallback;
    return static_cast<int>(list->GetItemData(list->GetCurSel()));
}

void ShowSystem(CWnd& window)
{
    CWnd* text = window.GetDlgItem(tQuenbyRecords::kSystemName);
    KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
    if (const tTolvarWorldTransformer* output = client ? client->Projection(-3) : nullptr) {
        const tTolvarWorldTransformer copy(*output);
        kestrum_options::ShowCoordinateSystemText(copy, text);
    }
}

} // namespace quenby_options

void tQuenbyRecords::Make()
{
    tZeissM5FileOptions::Load(custom, quenby_options::kQuenby);
    custom.UseDefaults = 0;
    defaults = custom;
    defaults.UseDefaults = 1;
    tZeissM5FileOptions::ApplyDefaults(defaults);
    tZeissM5FileOptions::Load(stored, quenby_options::kQuenby);
}

void tQuenbyRecords::Fill(CWnd& w, bool exportSide)
{
    using namespace quenby_options;
    Make();
    CComboBox* instruments = List(w, kInstrumentList);
    CComboBox* orders = List(w, kOrderList);
    Add(instruments, LoadStr(kInstrumentText), kQuenby);
    Add(orders, LoadStr(2268), 0);
    Add(orders, LoadStr(2267), 1);
    Add(orders, "NE", 2);
    Add(orders, "EN", 3);
    Add(orders, LoadStr(2269), 4);
    Add(orders, LoadStr(2270), 5);
    if (exportSide) {
        CComboBox* elevations = List(w, kElevationList);
        Add(elevations, "El", 0);
        Add(elevations, "Z", 1);
        ShowSystem(w);
        Select(elevations, stored.ElevationType);
        Enable(w, kElevationList, true);
        Enable(w, kOrderLabel, true);
    }
    Select(instruments, stored.Instrument);
    Select(orders, stored.CoordinateOrder);
    if (CButton* b = Button(w, kCustom)) b->SetCheck(stored.UseDefaults == 0 ? BST_CHECKED : BST_UNCHECKED);
    if (CButton* b = Button(w, kDefaults)) b->SetCheck(stored.UseDefaults != 0 ? BST_CHECKED : BST_UNCHECKED);
    Enable(w, kInstrumentLabel, false);
    Enable(w, kOrderList, true);
    Enable(w, kInstrumentList, false);
    Enable(w, kCustom, true);
    Enable(w, kDefaults, true);
}

tZeissM5FileOptions& tQuenbyRecords::Chosen(CWnd& w)
{
    CButton* b = quenby_options::Button(w, kCustom);
    return b && b->GetCheck() == BST_CHECKED ? custom : defaults;
}

void tQuenbyRecords::SelectValues(CWnd& w, bool exportSide)
{
    using namespace quenby_options;
    const tZeissM5FileOptions& record = Chosen(w);
    if (exportSide) Select(List(w, kElevationList), record.ElevationType);
    Select(List(w, kOrderList), record.CoordinateOrder);
}

void tQuenbyRecords::EditAdvanced(CWnd& w, bool importSide)
{
    tZeissM5FileOptions& record = Chosen(w);
    CZeissOptionsAdvancedDlg dialog;
    dialog.Instrument = record.Instrument;
    dialog.UseDefaults = record.UseDefaults;
    dialog.IDStart = record.IDStart;
    dialog.IDWidth = record.IDWidth;
    dialog.CodeStart = record.CodeStart;
    dialog.CodeWidth = record.CodeWidth;
    dialog.DescStart = record.DescStart;
    dialog.DescWidth = record.DescWidth;
    dialog.MarkingsNumber = record.MarkingsNumber;
    dialog.IgnoreAlphaPoints = record.IgnoreAlphaPoints;
    dialog.m_markingsLocked = importSide ? 1 : 0;
    if (dialog.DoModal() != IDOK) return;
    record.Instrument = dialog.Instrument;
    record.UseDefaults = dialog.UseDefaults;
    record.IDStart = dialog.IDStart;
    record.IDWidth = dialog.IDWidth;
    record.CodeStart = dialog.CodeStart;
    record.CodeWidth = dialog.CodeWidth;
    record.DescStart = dialog.DescStart;
    record.DescWidth = dialog.DescWidth;
    record.MarkingsNumber = dialog.MarkingsNumber;
    record.IgnoreAlphaPoints = dialog.IgnoreAlphaPoints;
}

int tQuenbyRecords::Save(CWnd& w, bool exportSide)
{
    using namespace quenby_options;
    tZeissM5FileOptions record = Chosen(w);
    record.CoordinateOrder = Value(List(w, kOrderList), record.CoordinateOrder);
    if (exportSide) record.ElevationType = Value(List(w, kElevationList), record.ElevationType);
    return tZeissM5FileOptions::Save(record);
}

// ---- export dialog

IMPLEMENT_DYNAMIC(CQuenbyExportOptionsDlg, tDialog)

BEGIN_MESSAGE_MAP(CQuenbyExportOptionsDlg, tDialog)
    ON_BN_CLICKED(tQuenbyRecords::kSystemButton, OnCoordinateSystem)
    ON_BN_CLICKED(tQuenbyRecords::kAdvanced, OnAdvanced)
    ON_BN_CLICKED(tQuenbyRecords::kCustom, OnRecord)
    ON_BN_CLICKED(tQuenbyRecords::kDefaults, OnRecord)
END_MESSAGE_MAP()

CQuenbyExportOptionsDlg::CQuenbyExportOptionsDlg(CWnd* parent) : tDialog(IDD, parent) {}

BOOL CQuenbyExportOptionsDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    records.Fill(*this, true);
    return TRUE;
}

void CQuenbyExportOptionsDlg::OnOK()
{
    tDialog::OnOK();
    records.Save(*this, true);
}

void CQuenbyExportOptionsDlg::EditQuenbyAdvancedOptions() { records.EditAdvanced(*this, false); }
void CQuenbyExportOptionsDlg::SelectQuenbyRecordValues() { records.SelectValues(*this, true); }
void CQuenbyExportOptionsDlg::OnCoordinateSystem()
{
    kestrum_options::ChooseSecondaryCoordinateSystem(*this, GetDlgItem(tQuenbyRecords::kSystemName), 0);
}

// ---- export page

IMPLEMENT_DYNAMIC(CQuenbyExportOptionsTab, tPropertyPage)

BEGIN_MESSAGE_MAP(CQuenbyExportOptionsTab, tPropertyPage)
    ON_BN_CLICKED(tQuenbyRecords::kSystemButton, OnCoordinateSystem)
    ON_BN_CLICKED(tQuenbyRecords::kAdvanced, OnAdvanced)
    ON_BN_CLICKED(tQuenbyRecords::kCustom, OnRecord)
    ON_BN_CLICKED(tQuenbyRecords::kDefaults, OnRecord)
END_MESSAGE_MAP()

CQuenbyExportOptionsTab::CQuenbyExportOptionsTab(UINT idTemplate, UINT idCaption) : tPropertyPage(idTemplate, idCaption)
{
}

BOOL CQuenbyExportOptionsTab::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    records.Fill(*this, true);
    return TRUE;
}

void CQuenbyExportOptionsTab::OnOK()
{
    tPropertyPage::OnOK();
    records.Save(*this, true);
}

void CQuenbyExportOptionsTab::EditQuenbyAdvancedOptions() { records.EditAdvanced(*this, false); }
void CQuenbyExportOptionsTab::SelectQuenbyRecordValues() { records.SelectValues(*this, true); }
void CQuenbyExportOptionsTab::OnCoordinateSystem()
{
    kestrum_options::ChooseSecondaryCoordinateSystem(*this, GetDlgItem(tQuenbyRecords::kSystemName), 0);
}

// ---- import page and sheet

IMPLEMENT_DYNAMIC(CQuenbyOptionsDlg, tPropertyPage)

BEGIN_MESSAGE_MAP(CQuenbyOptionsDlg, tPropertyPage)
    ON_BN_CLICKED(tQuenbyRecords::kAdvanced, OnAdvanced)
    ON_BN_CLICKED(tQuenbyRecords::kCustom, OnRecord)
    ON_BN_CLICKED(tQuenbyRecords::kDefaults, OnRecord)
    ON_CBN_SELCHANGE(tQuenbyRecords::kInstrumentList, OnRecord)
END_MESSAGE_MAP()

CQuenbyOptionsDlg::CQuenbyOptionsDlg(UINT idTemplate, UINT idCaption) : tPropertyPage(idTemplate, idCaption) {}

BOOL CQuenbyOptionsDlg::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    records.Fill(*this, false);
    return TRUE;
}

void CQuenbyOptionsDlg::OnOK()
{
    tPropertyPage::OnOK();
    records.Save(*this, false);
}

void CQuenbyOptionsDlg::EditQuenbyAdvancedOptions() { records.EditAdvanced(*this, true); }
void CQuenbyOptionsDlg::SelectQuenbyRecordValues() { records.SelectValues(*this, false); }

CQuenbyImportOptions::CQuenbyImportOptions(LPCTSTR caption)
    : CPropertySheet(caption, nullptr), duplicatePage(7005, 2273), quenbyPage(7549, 2272)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    AddPage(&quenbyPage);
    AddPage(&duplicatePage);
}
