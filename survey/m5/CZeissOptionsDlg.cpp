/*
 * Drives the M5 option controls for an export dialog, an export page and an import page. Opening a
 * window fills the five records and the lists; the instrument list and the two layout buttons then
 * choose which of four records is in use. The layout dialog edits that record in memory, and
 * confirming puts the list choices on a copy of it and passes that to Save. The window classes
 * forward their events to tZeissOptionsRecords with a flag that tells export from import.
 * Initialise has to run first, because InUse finds its record from the state of the controls.
 */
#include "survey/m5/CZeissOptionsDlg.h"

#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tSecondaryTransformer.h"
#include "survey/shell/tSurveySubSystem.h"
#include "platform/mfc/Controls.h"
#include "survey/m5/CZeissOptionsAdvancedDlg.h"

namespace m5dialogs {

// Gives null when the control is absent or is no combo box. Select, Value and Add accept null, so
// callers need no check of their own.
CComboBox* List(CWnd& window, int id) { return dynamic_cast<CComboBox*>(window.GetDlgItem(id)); }

// Looks for the value in the item data, not for a row number. A value that no row carries selects
// the first row: 9 in the order list, which holds 0 to 5, ends up on the row with 0.
void Select(CComboBox* list, int value)
{
    if (!list || list->GetCount() == 0) return;
    for (int i = 0; i < list->GetCount(); ++i)
        if (static_cast<int>(list->GetItemData(i)) == value) {
            list->SetCurSel(i);
            return;
        }
    list->SetCurSel(0);
}

// The fallback counts only when the list is absent or empty. A filled list without a selection
// gives the data of its first row.
int Value(CComboBox* list, int fallback)
{
    if (!list || list->GetCount() == 0) return fallback;
    const int at = list->GetCurSel() < 0 ? 0 : list->GetCurSel();
    return static_cast<int>(list->GetItemData(at));
}

// AddString returns the row the text landed in, so the value stays with its text even if the list
// sorts its entries.
void Add(CComboBox* list, const char* text, int value)
{
    if (list) list->SetItemData(list->AddString(text), static_cast<DWORD_PTR>(value));
}

void Enable(CWnd& window, int id, bool on)
{
    if (CWnd* w = window.GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

// The result can be null, and the callers test it before use.
KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

} // namespace m5dialogs

// Each defaults record starts as a copy of the own layout, so any field that ApplyDefaults leaves
// alone keeps the stored value.
void tZeissOptionsRecords::Fill()
{
    tZeissM5FileOptions::Load(k200Own, 0);
    // The stored flag is overwritten so that it always matches the button the record stands for;
    // Confirm later passes it on to Save with the rest.
    k200Own.UseDefaults = 0;
    k200Defaults = k200Own;
    k200Defaults.UseDefaults = 1;
    tZeissM5FileOptions::ApplyDefaults(k200Defaults);
    tZeissM5FileOptions::Load(k500Own, 1);
    k500Own.UseDefaults = 0;
    k500Defaults = k500Own;
    k500Defaults.UseDefaults = 1;
    tZeissM5FileOptions::ApplyDefaults(k500Defaults);
    // The current record only presets the controls. Later changes go to the four others, so
    // nothing may be read from it as the user's choice.
    tZeissM5FileOptions::Load(current, -1);
}

void tZeissOptionsRecords::Initialise(CWnd& w, bool exportSide)
{
    using namespace m5dialogs;
    Fill();
    // The import reads a K500 file's names where the instrument writes them; the export's
    // defaults stay those of the files it writes.
    if (!exportSide) tZeissM5FileOptions::ApplyImportDefaults(k500Defaults);
    CComboBox* instruments = List(w, kInstrumentList);
    CComboBox* orders = List(w, kOrderList);
    // Emptied first, so that initialising twice does not double the entries.
    if (instruments) instruments->ResetContent();
    if (orders) orders->ResetContent();
    // The item data is the instrument number as the record stores it, 0 for K200 and 1 for K500;
    // InUse relies on these values.
    Add(instruments, LoadStr(2265), 0);
    Add(instruments, LoadStr(2266), 1);
    Add(orders, LoadStr(2268), 0);
    Add(orders, LoadStr(2267), 1);
    Add(orders, "NE", 2);
    Add(orders, "EN", 3);
    Add(orders, LoadStr(2269), 4);
    Add(orders, LoadStr(2270), 5);
    Select(instruments, current.Instrument);
    Select(orders, current.CoordinateOrder);
    if (exportSide) {
        CComboBox* elevations = List(w, kElevationList);
        if (elevations) elevations->ResetContent();
        Add(elevations, "El", 0);
        Add(elevations, "Z", 1);
        Select(elevations, current.ElevationType);
        const bool notK200 = Value(instruments, 0) != 0;
        Enable(w, kElevationList, notK200);
        Enable(w, kElevationLabel, notK200);
    }
    // A flag that is neither 0 nor 1 leaves both buttons clear, and InUse then takes the defaults.
    w.CheckDlgButton(kOwnLayout, current.UseDefaults == 0 ? BST_CHECKED : BST_UNCHECKED);
    w.CheckDlgButton(kDefaults, current.UseDefaults == 1 ? BST_CHECKED : BST_UNCHECKED);
    for (int id : {int(kInstrumentList), int(kOrderList), int(kOwnLayout), int(kDefaults)}) Enable(w, id, true);
}

// Returns a reference to the member itself, so that Layout can change it in place. Instrument 1
// with the own layout button checked gives k500Own; instrument 0 with it clear gives k200Defaults.
tZeissM5FileOptions& tZeissOptionsRecords::InUse(CWnd& w)
{
    const int instrument = m5dialogs::Value(m5dialogs::List(w, kInstrumentList), 1);
    const bool own = w.IsDlgButtonChecked(kOwnLayout) == BST_CHECKED;
    if (instrument == 0) return own ? k200Own : k200Defaults;
    return own ? k500Own : k500Defaults;
}

// List choices are not written back to the records before Confirm, so a change of instrument or
// layout button replaces them with what the newly chosen record holds.
void tZeissOptionsRecords::Refresh(CWnd& w, bool exportSide)
{
    using namespace m5dialogs;
    tZeissM5FileOptions& record = InUse(w);
    if (exportSide) {
        const bool notK200 = Value(List(w, kInstrumentList), 1) != 0;
        Enable(w, kElevationList, notK200);
        Enable(w, kElevationLabel, notK200);
        Select(List(w, kElevationList), record.ElevationType);
    }
    Select(List(w, kOrderList), record.CoordinateOrder);
}

// Takes the first text available: system name with zone, as in "A, B", then the projection key,
// then the projection name, the last for ID 21 alone. Otherwise the text is empty.
tString tZeissOptionsRecords::CoordinateSystemText(const tTolvarGeoParameters& p)
{
    if (!p.CoordinateSystemName().IsEmpty()) {
        tString text = p.CoordinateSystemName();
        if (!p.ZoneName().IsEmpty()) text += tString(", ") + p.ZoneName();
        return text;
    }
    if (!p.ProjectionKey().IsEmpty()) return p.ProjectionKey();
    if (p.ProjectionID() == 21) return p.ProjectionName();
    return tString();
}

void tZeissOptionsRecords::ShowCoordinateSystem(CWnd& w)
{
    KodrinClient* client = m5dialogs::Client();
    const tTolvarWorldTransformer* output = client ? client->Projection(-3) : nullptr;
    w.SetDlgItemText(kSystemName, output ? CoordinateSystemText(output->GeoParameters()).GetString() : "");
}

// Leaving the selection without a result returns before the present transformer is cleared. A
// choice made here is not undone by cancelling the options dialog.
void tZeissOptionsRecords::ChooseCoordinateSystem(CWnd& w)
{
    KodrinClient* client = m5dialogs::Client();
    tTolvarWorldTransformer* chosen = nullptr;
    if (!client || !tTolvarWorldTransformer::LoadTransformer(w.GetSafeHwnd(), chosen) || !chosen) return;
    client->ClearSecondaryTransformer();
    client->SetPendingSecondaryTransformer(new tSecondaryTransformer(chosen, 0));
    client->EnableSecondaryTransformer(1);
    w.SetDlgItemText(kSystemName, CoordinateSystemText(chosen->GeoParameters()).GetString());
    // The chosen transformer is owned here, so its parameters have to be read for the label before
    // it goes.
    delete chosen;
}

// The fields are copied back only on OK, so cancelling leaves the record as it was. Even then the
// change stays in memory until Confirm saves the record.
void tZeissOptionsRecords::Layout(CWnd& w, bool exportSide)
{
    tZeissM5FileOptions& record = InUse(w);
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
    dialog.m_markingsLocked = exportSide ? 0 : 1;
    dialog.m_idWidthLimit = exportSide ? 14 : 19;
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

// Works on a copy, so the list choices do not alter the record held in memory. The import has no
// elevation list and keeps the stored elevation type.
int tZeissOptionsRecords::Confirm(CWnd& w, bool exportSide)
{
    using namespace m5dialogs;
    tZeissM5FileOptions record = InUse(w);
    record.CoordinateOrder = Value(List(w, kOrderList), record.CoordinateOrder);
    if (exportSide) record.ElevationType = Value(List(w, kElevationList), record.ElevationType);
    return tZeissM5FileOptions::Save(record);
}

// ---- export dialog

IMPLEMENT_DYNAMIC(CZeissOptionsDlg, tDialog)

BEGIN_MESSAGE_MAP(CZeissOptionsDlg, tDialog)
    ON_CBN_SELCHANGE(tZeissOptionsRecords::kInstrumentList, OnSelectionChange)
    ON_BN_CLICKED(tZeissOptionsRecords::kOwnLayout, OnSelectionChange)
    ON_BN_CLICKED(tZeissOptionsRecords::kDefaults, OnSelectionChange)
    ON_BN_CLICKED(tZeissOptionsRecords::kLayoutButton, OnLayout)
    ON_BN_CLICKED(tZeissOptionsRecords::kSystemButton, OnCoordinateSystem)
END_MESSAGE_MAP()

CZeissOptionsDlg::CZeissOptionsDlg() : tDialog(IDD, nullptr) {}

BOOL CZeissOptionsDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    records.Initialise(*this, true);
    records.ShowCoordinateSystem(*this);
    return TRUE;
}

void CZeissOptionsDlg::OnSelectionChange() { records.Refresh(*this, true); }
void CZeissOptionsDlg::OnCoordinateSystem() { records.ChooseCoordinateSystem(*this); }
void CZeissOptionsDlg::OnLayout() { records.Layout(*this, true); }

// Confirm reads the controls, so it comes before the base class closes the dialog.
void CZeissOptionsDlg::OnOK()
{
    records.Confirm(*this, true);
    tDialog::OnOK();
}

// ---- export page

IMPLEMENT_DYNAMIC(CZeissOptionsTab, tPropertyPage)

BEGIN_MESSAGE_MAP(CZeissOptionsTab, tPropertyPage)
    ON_CBN_SELCHANGE(tZeissOptionsRecords::kInstrumentList, OnSelectionChange)
    ON_BN_CLICKED(tZeissOptionsRecords::kOwnLayout, OnSelectionChange)
    ON_BN_CLICKED(tZeissOptionsRecords::kDefaults, OnSelectionChange)
    ON_BN_CLICKED(tZeissOptionsRecords::kLayoutButton, OnLayout)
    ON_BN_CLICKED(tZeissOptionsRecords::kSystemButton, OnCoordinateSystem)
END_MESSAGE_MAP()

CZeissOptionsTab::CZeissOptionsTab(UINT idTemplate, UINT idCaption) : tPropertyPage(idTemplate, idCaption) {}

BOOL CZeissOptionsTab::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    records.Initialise(*this, true);
    records.ShowCoordinateSystem(*this);
    return TRUE;
}

void CZeissOptionsTab::OnSelectionChange() { records.Refresh(*this, true); }
void CZeissOptionsTab::OnLayout() { records.Layout(*this, true); }
void CZeissOptionsTab::OnCoordinateSystem() { records.ChooseCoordinateSystem(*this); }

void CZeissOptionsTab::OnOK()
{
    records.Confirm(*this, true);
    tPropertyPage::OnOK();
}

// ---- import page and sheet

IMPLEMENT_DYNAMIC(CZeissImportTab1, tPropertyPage)

BEGIN_MESSAGE_MAP(CZeissImportTab1, tPropertyPage)
    ON_CBN_SELCHANGE(tZeissOptionsRecords::kInstrumentList, OnSelectionChange)
    ON_BN_CLICKED(tZeissOptionsRecords::kOwnLayout, OnSelectionChange)
    ON_BN_CLICKED(tZeissOptionsRecords::kDefaults, OnSelectionChange)
    ON_BN_CLICKED(tZeissOptionsRecords::kLayoutButton, OnLayout)
END_MESSAGE_MAP()

CZeissImportTab1::CZeissImportTab1(UINT idTemplate, UINT idCaption) : tPropertyPage(idTemplate, idCaption) {}

// With the export flag off, the elevation list is left alone and the K500 defaults get the import
// layout.
BOOL CZeissImportTab1::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    records.Initialise(*this, false);
    return TRUE;
}

void CZeissImportTab1::OnSelectionChange() { records.Refresh(*this, false); }
void CZeissImportTab1::OnLayout() { records.Layout(*this, false); }

void CZeissImportTab1::OnOK()
{
    records.Confirm(*this, false);
    tPropertyPage::OnOK();
}

// The sheet keeps pointers to its pages; as members they live as long as it does.
CZeissImportOptions::CZeissImportOptions(LPCTSTR caption)
    : CPropertySheet(caption, nullptr), m5Page(7539, 2272), duplicatePage(7005, 2273)
{
    // Removes the Apply button, and has to be set before the sheet is shown.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m5Page);
    AddPage(&duplicatePage);
}
