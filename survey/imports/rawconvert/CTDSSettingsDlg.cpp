/*
 * Fills a combo box with three length units under their converted names, keeps the chosen one in
 * m_unit and, on OK, writes it to the global display settings. The list text is the key in both
 * directions: OnInitDialog turns units into texts, and OnUnitChosen turns the selected text back
 * into a unit. The display settings stay untouched until OnOK, which sets both units and then
 * publishes the change.
 */
#include "survey/imports/rawconvert/CTDSSettingsDlg.h"

#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "survey/shell/tSurveySubSystem.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tds_settings {

constexpr int kUnitsChangedEvent = 6;

// Where a survey subsystem exists its client is used, otherwise the internal one; OnOK tests the
// result for null before publishing.
KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

} // namespace tds_settings

IMPLEMENT_DYNAMIC(CTDSSettingsDlg, tPropertyPage)

BEGIN_MESSAGE_MAP(CTDSSettingsDlg, tPropertyPage)
    ON_CBN_SELENDOK(CTDSSettingsDlg::kUnitList, OnUnitChosen)
END_MESSAGE_MAP()

CTDSSettingsDlg::CTDSSettingsDlg(UINT idCaption) : tPropertyPage(kTemplate, idCaption) {}

BOOL CTDSSettingsDlg::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    if (const tDisplaySettings* display = tDisplaySettings::Global()) {
        m_coordinateUnit = static_cast<int>(display->CoordinateUnits());
        m_heightUnit = static_cast<int>(display->HeightUnits());
    }
    m_unit = m_coordinateUnit;
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kUnitList));
    if (!list) return TRUE;
    list->ResetContent();
    std::vector<std::pair<std::string, int>> items;
    try {
        const tLengthUnitsConverter converter;
        for (int u : {0, 1, 7}) {
            tString text;
            if (converter.ToString(static_cast<CORECVTLib::cvtLengthUnits>(u), text)) items.emplace_back(text.str(), u);
        }
    } catch (...) {
        // Without the converter component the list stays empty.
    }
    std::sort(items.begin(), items.end());
    for (const auto& item : items) list->SetItemData(list->AddString(item.first.c_str()), static_cast<DWORD_PTR>(item.second));
    const auto textOf = [&](int u) {
        for (const auto& item : items)
            if (item.second == u) return item.first;
        return std::string();
    };
    int at = textOf(m_unit).empty() ? -1 : list->FindString(-1, textOf(m_unit).c_str());
    // A unit the list does not offer falls back to 0: with coordinate unit 3, m_unit becomes 0 and
    // the entry of 0 is selected. With an empty list the index stays -1, which clears the
    // selection.
    if (at < 0) {
        m_unit = 0;
        at = textOf(0).empty() ? -1 : list->FindString(-1, textOf(0).c_str());
    }
    list->SetCurSel(at);
    Invalidate();
    UpdateWindow();
    return TRUE;
}

void CTDSSettingsDlg::OnUnitChosen()
{
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kUnitList));
    if (!list || list->GetCurSel() < 0) return;
    CString text;
    list->GetLBText(list->GetCurSel(), text);
    try {
        const tLengthUnitsConverter converter;
        CORECVTLib::cvtLengthUnits value{};
        // A text that does not convert leaves the former unit in place.
        if (converter.FromString(tString(text.GetString()), value)) m_unit = static_cast<int>(value);
    } catch (...) {
    }
}

void CTDSSettingsDlg::OnOK()
{
    if (tDisplaySettings* display = tDisplaySettings::Global()) {
        display->CoordinateUnits(static_cast<tLengthUnits>(m_unit));
        display->HeightUnits(static_cast<tLengthUnits>(m_unit));
    }
    // Published after both units are set, so that a listener reading the settings meets the new
    // values.
    if (KodrinClient* client = tds_settings::Client()) {
        tSystemEvent event;
        event.code = tds_settings::kUnitsChangedEvent;
        event.data = nullptr;
        client->PublishSystemEvent(&event);
    }
    tPropertyPage::OnOK();
}
