#include "survey/jobs/CKestrumOptionsDlg.h"

#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tSecondaryTransformer.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Controls.h"
#include "survey/shell/tSurveySubSystem.h"

#include <memory>

namespace kestrum_options {

namespace {

const char* const kSection = "Kestrum File Options";
constexpr unsigned kFirstRegionText = 61372, kDegreesDMS = 850, kNoSystem = 307;

KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

CComboBox* List(CWnd& window, int id) { return dynamic_cast<CComboBox*>(window.GetDlgItem(id)); }

void Add(CComboBox* list, const tString& text, int value)
{
    if (list) list->SetItemData(list->AddString(text.GetString()), static_cast<DWORD_PTR>(value));
}

void Enable(CWnd& window, int id, bool on)
{
    if (CWnd* w = window.GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

int Setting(const char* name, int fallback)
{
    int value = fallback;
    return tAppConfig::Get(kSection, name, value) ? value : fallback;
}

template <class C, class E>
tString UnitText(const C& converter, E value)
{
    tString text;
    converter.ToString(value, text);
    return text;
}

int Selected(CComboBox* list)
{
    if (!list || list->GetCurSel() < 0) return -1;
    return static_cast<int>(list->GetItemData(list->GetCurSel()));
}

void SelectValue(CComboBox* list, int value)
{
    if (!list) return;
    for (int i = 0; i < list->GetCount(); ++i)
        if (static_cast<int>(list->GetItemData(i)) == value) {
            list->SetCurSel(i);
            return;
        }
    list->SetCurSel(-1);
}

} // namespace

int FindComboItemByData(CComboBox& list, int value)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (static_cast<int>(list.GetItemData(i)) == value) return i;
    return 0;
}

void SetupKestrumOptionControls(CWnd& w, bool region, bool length, bool angle)
{
    CComboBox* regions = List(w, kRegionList);
    CComboBox* lengths = List(w, kLengthList);
    CComboBox* angles = List(w, kAngleList);
    for (int r = 0; r < 10; ++r) Add(regions, LoadStr(kFirstRegionText + static_cast<unsigned>(r)), r);
    try {
        const tLengthUnitsConverter lengthUnits;
        const tAngleUnitsConverter angleUnits;
        Add(lengths, UnitText(lengthUnits, static_cast<CORECVTLib::cvtLengthUnits>(0)), 0);
        Add(lengths, UnitText(lengthUnits, static_cast<CORECVTLib::cvtLengthUnits>(7)), 1);
        Add(angles, UnitText(angleUnits, static_cast<CORECVTLib::cvtAngleUnits>(1)), 0);
        Add(angles, LoadStr(kDegreesDMS), 1);
        Add(angles, UnitText(angleUnits, static_cast<CORECVTLib::cvtAngleUnits>(2)), 2);
        Add(angles, UnitText(angleUnits, static_cast<CORECVTLib::cvtAngleUnits>(3)), 3);
    } catch (...) {
        // Without the converter component the unit lists stay empty and nothing of them is saved.
    }
    if (CWnd* text = w.GetDlgItem(kSystemName)) {
        KodrinClient* client = Client();
        if (const tTolvarWorldTransformer* output = client ? client->Projection(-3) : nullptr) {
            const tTolvarWorldTransformer copy(*output);
            ShowCoordinateSystemText(copy, text);
        }
    }
    Enable(w, kRegionList, region);
    Enable(w, kRegionLabel, region);
    Enable(w, kLengthList, length);
    Enable(w, kLengthLabel, length);
    Enable(w, kAngleList, angle);
    Enable(w, kAngleLabel, angle);

    if (regions) regions->SetCurSel(FindComboItemByData(*regions, Setting("Region", 8)));
    const int lengthUnit = Setting("Length", 0);
    SelectValue(lengths, lengthUnit == 0 ? 0 : lengthUnit == 7 ? 1 : -1);
    const int angleUnit = Setting("Angle Units", 1);
    const int angleFormat = Setting("Angle Format", 0);
    int angleValue = -1;
    if (angleUnit == 1) angleValue = angleFormat == 0 ? 1 : 0;
    else if (angleUnit == 2) angleValue = 2;
    else if (angleUnit == 3) angleValue = 3;
    SelectValue(angles, angleValue);
}

void SaveKestrumFileOptions(int region, int length, int angle)
{
    if (region >= 0) tAppConfig::Put(kSection, "Region", region);
    if (length == 0) tAppConfig::Put(kSection, "Length", 0);
    else if (length == 1) tAppConfig::Put(kSection, "Length", 7);
    switch (angle) {
    case 0:
        tAppConfig::Put(kSection, "Angle Units", 1);
        tAppConfig::Put(kSection, "Angle Format", 2);
        break;
    case 1:
        tAppConfig::Put(kSection, "Angle Units", 1);
        tAppConfig::Put(kSection, "Angle Format", 0);
        break;
    case 2: tAppConfig::Put(kSection, "Angle Units", 2); break;
    case 3: tAppConfig::Put(kSection, "Angle Units", 3); break;
    default: break;
    }
}

void SaveFromControls(CWnd& w)
{
    SaveKestrumFileOptions(Selected(List(w, kRegionList)), Selected(List(w, kLengthList)), Selected(List(w, kAngleList)));
}

tString CoordinateSystemText(const tTolvarGeoParameters& p)
{
    if (!p.CoordinateSystemName().IsEmpty()) {
        tString text = p.CoordinateSystemName();
        if (!p.ZoneName().IsEmpty()) text += tString(", ") + p.ZoneName();
        return text;
    }
    tString text = p.ProjectionKey();
    if (text.IsEmpty() && p.ProjectionID() == 21) text = p.ProjectionName();
    if (text.IsEmpty()) text = LoadStr(kNoSystem);
    return text;
}

void ShowCoordinateSystemText(const tTolvarWorldTransformer& transformer, CWnd* text)
{
    if (text) text->SetWindowText(CoordinateSystemText(transformer.GeoParameters()).GetString());
}

void ChooseSecondaryCoordinateSystem(CWnd& w, CWnd* text, int option)
{
    KodrinClient* client = Client();
    tTolvarWorldTransformer* chosen = nullptr;
    if (!client || !tTolvarWorldTransformer::LoadTransformer(w.GetSafeHwnd(), chosen) || !chosen) return;
    std::unique_ptr<tTolvarWorldTransformer> owned(chosen);
    client->ClearSecondaryTransformer();
    client->SetPendingSecondaryTransformer(new tSecondaryTransformer(chosen, option));
    client->EnableSecondaryTransformer(1);
    ShowCoordinateSystemText(*chosen, text);
}

} // namespace kestrum_options

// ---- the export options dialog

IMPLEMENT_DYNAMIC(CKestrumOptionsDlg, tDialog)

BEGIN_MESSAGE_MAP(CKestrumOptionsDlg, tDialog)
    ON_BN_CLICKED(kestrum_options::kSystemButton, OnCoordinateSystem)
END_MESSAGE_MAP()

CKestrumOptionsDlg::CKestrumOptionsDlg(CWnd* parent) : tDialog(IDD, parent) {}

BOOL CKestrumOptionsDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    kestrum_options::SetupKestrumOptionControls(*this, regionEnabled, lengthEnabled, angleEnabled);
    return TRUE;
}

void CKestrumOptionsDlg::OnOK()
{
    tDialog::OnOK();
    kestrum_options::SaveFromControls(*this);
}

void CKestrumOptionsDlg::OnCoordinateSystem()
{
    kestrum_options::ChooseSecondaryCoordinateSystem(*this, GetDlgItem(kestrum_options::kSystemName), 1);
}

// ---- the page of the device upload sheet

IMPLEMENT_DYNAMIC(CKestrumOptionsTab, tPropertyPage)

BEGIN_MESSAGE_MAP(CKestrumOptionsTab, tPropertyPage)
    ON_BN_CLICKED(kestrum_options::kSystemButton, OnCoordinateSystem)
END_MESSAGE_MAP()

CKestrumOptionsTab::CKestrumOptionsTab(UINT idTemplate, UINT idCaption) : tPropertyPage(idTemplate, idCaption) {}

BOOL CKestrumOptionsTab::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    kestrum_options::SetupKestrumOptionControls(*this, regionEnabled, lengthEnabled, angleEnabled);
    return TRUE;
}

void CKestrumOptionsTab::OnOK()
{
    tPropertyPage::OnOK();
    kestrum_options::SaveFromControls(*this);
}

void CKestrumOptionsTab::OnCoordinateSystem()
{
    kestrum_options::ChooseSecondaryCoordinateSystem(*this, GetDlgItem(kestrum_options::kSystemName), 1);
}

// ---- the import page and sheet

IMPLEMENT_DYNAMIC(CKestrumImportOptionsDlg, tPropertyPage)

CKestrumImportOptionsDlg::CKestrumImportOptionsDlg(UINT idTemplate, UINT idCaption)
    : tPropertyPage(idTemplate, idCaption)
{
}

BOOL CKestrumImportOptionsDlg::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    angleEnabled = lengthEnabled = true;
    kestrum_options::SetupKestrumOptionControls(*this, true, lengthEnabled, angleEnabled);
    return TRUE;
}

void CKestrumImportOptionsDlg::OnOK()
{
    tPropertyPage::OnOK();
    kestrum_options::SaveFromControls(*this);
}

CKestrumImportOptions::CKestrumImportOptions(LPCTSTR caption)
    : CPropertySheet(caption, nullptr), duplicatePage(7005, 2273), kestrumPage(7529, 2272)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    AddPage(&kestrumPage);
    AddPage(&duplicatePage);
}
