// The grid projection page and the shift grid page of the coordinate system sheet.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/grids/Quillet.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "coordsys/sheets/CEditZoneSheet.h"
#include "platform/mfc/CString.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace edit_grid_pages_detail {

constexpr const char* kFileMissing = "File does not exist or is not accessible.";
constexpr const char* kNotShort = "File name must not exceed 8 characters.";
constexpr const char* kUnreadable = "Unable to read the grid.";

std::string joinPath(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The folder's files with the extension (any letter case), sorted by the list.
std::vector<std::string> filesWithExtension(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (lower(it->path().extension().string()) == extension && it->is_regular_file(error))
            names.push_back(it->path().filename().string());
    return names;
}

// An existing plain file (not a folder, not hidden).
bool isPlainFile(const std::string& path)
{
    struct stat st {};
    const std::string name = std::filesystem::path(path).filename().string();
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !name.empty() && name[0] != '.';
}

std::string cutBefore(const std::string& text, const std::string& extension)
{
    const auto at = lower(text).rfind(extension);
    return at == std::string::npos ? text : text.substr(0, at);
}

std::string fill(std::string text, const std::string& a, const std::string& b = {})
{
    if (auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, a);
    if (auto at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, b);
    return text;
}

quillet::IGridFile* createGenerator(const char* progId)
{
    CLSID clsid{};
    quillet::IGridFile* generator = nullptr;
    if (FAILED(CLSIDFromProgID(progId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, quillet::IGridFile::iid, reinterpret_cast<void**>(&generator))))
        return nullptr;
    return generator;
}

CComboBox* combo(CWnd* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }

}  // namespace edit_grid_pages_detail

// ---- grid projection ---------------------------------------------------------------------------------

CEditGridProjection::CEditGridProjection(CEditZoneSheet* sheet)
    : CEditProjection(2189, sheet, "Grid Projection"),
      m_strGeoDataDirectory(CVornaAppManager::Get().GetGeoDataDirectory())
{
}

CEditGridProjection::~CEditGridProjection()
{
    if (m_pGenerator)
        m_pGenerator->Release();
}

bool CEditGridProjection::combined() const
{
    const auto* grid = dynamic_cast<const tGridProjectionZoneRecord*>(m_pSheet->Zone());
    return !grid || grid->UsesCombinedGridFile();
}

BOOL CEditGridProjection::OnInitDialog()
{
    using namespace edit_grid_pages_detail;
    CEditProjection::OnInitDialog();
    m_pGenerator = createGenerator("Corvane.Quillet.CombinedProjectionGridFile");
    // Building grids from ASCII files is not offered here.
    GetDlgItem(1035)->EnableWindow(FALSE);
    const auto* record = dynamic_cast<const tGridProjectionZoneRecord*>(m_pSheet->Zone());
    auto* list = combo(this, 1036);
    if (combined()) {
        for (const std::string& name : filesWithExtension(m_strGeoDataDirectory, ".pjg"))
            list->AddString(name.c_str());
        m_strGrid = Utf16ToUtf8(record->CombinedGridFile());
        if (list->SelectString(-1, m_strGrid.c_str()) < 0 && !m_pSheet->IsWizard())
            AfxMessageBox(fill("Cannot find the specified grid file (%1).", m_strGrid).c_str(), MB_OK | MB_ICONWARNING);
    } else {
        const std::string lat = Utf16ToUtf8(record->LatitudeGridFile());
        const auto at = lat.find(".lat");
        m_strGrid = at == std::string::npos ? std::string() : lat.substr(0, at);
        list->AddString(m_strGrid.c_str());
        list->SetCurSel(0);
        if (!isPlainFile(joinPath(m_strGeoDataDirectory, m_strGrid + ".lat")) ||
            !isPlainFile(joinPath(m_strGeoDataDirectory, m_strGrid + ".lon")))
            AfxMessageBox(fill("Cannot find the specified grid (%1 and/or %2 files).", m_strGrid + ".lat", m_strGrid + ".lon").c_str(),
                          MB_OK | MB_ICONWARNING);
        list->EnableWindow(FALSE);
    }
    for (int id : {1105, 1106, 1107, 1108})
        GetDlgItem(id)->EnableWindow(FALSE);
    if (m_pSheet->IsReadOnly())
        list->EnableWindow(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CEditGridProjection::DoDataExchange(CDataExchange* pDX)
{
    CEditProjection::DoDataExchange(pDX);
    auto* list = edit_grid_pages_detail::combo(this, 1036);
    if (pDX->m_bSaveAndValidate) {
        const int sel = list->GetCurSel();
        m_strGrid = sel < 0 ? std::string() : std::string(list->GetLBText(sel).GetString());
    } else {
        list->SelectString(-1, m_strGrid.c_str());
    }
}

BOOL CEditGridProjection::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 1036 && HIWORD(wParam) == CBN_SELCHANGE) {
        gridChosen();
        return TRUE;
    }
    return CEditProjection::OnCommand(wParam, lParam);
}

void CEditGridProjection::gridChosen()
{
    using namespace edit_grid_pages_detail;
    if (!UpdateData(TRUE))
        return;
    SetModified(TRUE);
    if (!m_pGenerator || combo(this, 1036)->GetCurSel() < 0)
        return;
    const std::string base = joinPath(m_strGeoDataDirectory, cutBefore(m_strGrid, ".pjg"));
    bool ok = SUCCEEDED(m_pGenerator->LoadGridFiles(_bstr_t(base.c_str())));
    if (ok) {
        quillet::IGridSettings* settings = nullptr;
        ok = SUCCEEDED(m_pGenerator->QueryInterface(quillet::IGridSettings::iid, reinterpret_cast<void**>(&settings)));
        if (ok) {
            VARIANT_BOOL south = VARIANT_FALSE, west = VARIANT_FALSE;
            double north = 0, east = 0, southLat = 0, westLon = 0;
            // The sequence stops at the first failure; the extents are known only when all were read.
            ok = SUCCEEDED(settings->get_IsSouthAxis(&south));
            if (ok)
                m_nNorthing = south ? 1 : 0;
            ok = ok && SUCCEEDED(settings->get_IsWestAxis(&west));
            if (ok)
                m_nEasting = west ? 1 : 0;
            ok = ok && SUCCEEDED(settings->get_MaximumLatitude(&north));
            ok = ok && SUCCEEDED(settings->get_MaximumLongitude(&east));
            ok = ok && SUCCEEDED(settings->get_MinimumLatitude(&southLat));
            ok = ok && SUCCEEDED(settings->get_MinimumLongitude(&westLon));
            // Held until the sheet is confirmed: Cancel leaves the record's extents alone.
            m_bExtentsRead = true;
            m_nExtentsKnown = ok ? 1 : 0;
            if (ok) {
                m_extents[0] = southLat;
                m_extents[1] = north;
                m_extents[2] = westLon;
                m_extents[3] = east;
            }
            settings->Release();
        }
    }
    if (!ok)
        AfxMessageBox(kUnreadable, MB_OK | MB_ICONWARNING);
    UpdateData(FALSE);
}

BOOL CEditGridProjection::ValidateData()
{
    using namespace edit_grid_pages_detail;
    const std::vector<std::string> names =
        combined() ? std::vector<std::string>{m_strGrid} : std::vector<std::string>{m_strGrid + ".lat", m_strGrid + ".lon"};
    for (const std::string& name : names)
        if (!isPlainFile(joinPath(m_strGeoDataDirectory, name))) {
            FailAt(GetDlgItem(1036), kFileMissing);
            return FALSE;
        }
    for (const std::string& name : names)
        if (!IsShortFileName(name)) {
            FailAt(GetDlgItem(1036), kNotShort);
            return FALSE;
        }
    return TRUE;
}

void CEditGridProjection::SaveData()
{
    CEditProjection::SaveData();
    auto* record = dynamic_cast<tGridProjectionZoneRecord*>(m_pSheet->Zone());
    if (combined()) {
        record->CombinedGridFile(Utf8ToUtf16(m_strGrid));
    } else {
        record->LatitudeGridFile(Utf8ToUtf16(m_strGrid + ".lat"));
        record->LongitudeGridFile(Utf8ToUtf16(m_strGrid + ".lon"));
    }
    if (m_bExtentsRead) {
        record->HasWorkingArea(m_nExtentsKnown);
        if (m_nExtentsKnown)
            record->SetArea(m_extents[0], m_extents[1], m_extents[2], m_extents[3]);
    }
}

// ---- shift grid --------------------------------------------------------------------------------------

CEditShiftGrid::CEditShiftGrid(CEditZoneSheet* sheet)
    : CZonePropertyPage(2259, sheet), m_strGeoDataDirectory(CVornaAppManager::Get().GetGeoDataDirectory())
{
}

CEditShiftGrid::~CEditShiftGrid()
{
    if (m_pGenerator)
        m_pGenerator->Release();
}

BOOL CEditShiftGrid::OnInitDialog()
{
    using namespace edit_grid_pages_detail;
    CZonePropertyPage::OnInitDialog();
    m_pGenerator = createGenerator("Corvane.Quillet.ShiftGridFile");
    GetDlgItem(1049)->EnableWindow(FALSE);  // building grids from ASCII files is not offered here
    auto* list = combo(this, 1048);
    list->AddString("None");
    for (const std::string& name : filesWithExtension(m_strGeoDataDirectory, ".sgf"))
        list->AddString(name.c_str());
    const std::string file = Utf16ToUtf8(m_pSheet->Zone()->ShiftGridFile());
    m_strShiftGrid = file.empty() ? "None" : file;
    if (list->SelectString(-1, m_strShiftGrid.c_str()) < 0 && !m_pSheet->IsWizard() && m_strShiftGrid != "None")
        AfxMessageBox(fill("Cannot find the specified grid file (%1).", m_strShiftGrid).c_str(), MB_OK | MB_ICONWARNING);
    if (m_pSheet->IsReadOnly())
        list->EnableWindow(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CEditShiftGrid::DoDataExchange(CDataExchange* pDX)
{
    CZonePropertyPage::DoDataExchange(pDX);
    auto* list = edit_grid_pages_detail::combo(this, 1048);
    if (pDX->m_bSaveAndValidate) {
        const int sel = list->GetCurSel();
        m_strShiftGrid = sel < 0 ? std::string() : std::string(list->GetLBText(sel).GetString());
    } else {
        list->SelectString(-1, m_strShiftGrid.c_str());
    }
}

BOOL CEditShiftGrid::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 1048 && HIWORD(wParam) == CBN_SELCHANGE) {
        gridChosen();
        return TRUE;
    }
    return CZonePropertyPage::OnCommand(wParam, lParam);
}

void CEditShiftGrid::gridChosen()
{
    using namespace edit_grid_pages_detail;
    if (!UpdateData(TRUE))
        return;
    SetModified(TRUE);
    if (!m_pGenerator || combo(this, 1048)->GetCurSel() < 0 || m_strShiftGrid == "None")
        return;
    const std::string base = joinPath(m_strGeoDataDirectory, cutBefore(m_strShiftGrid, ".sgf"));
    bool ok = SUCCEEDED(m_pGenerator->LoadGridFiles(_bstr_t(base.c_str())));
    if (ok) {
        quillet::IShiftGridSettings* settings = nullptr;
        ok = SUCCEEDED(m_pGenerator->QueryInterface(quillet::IShiftGridSettings::iid, reinterpret_cast<void**>(&settings)));
        VARIANT_BOOL south = VARIANT_FALSE, west = VARIANT_FALSE;
        ok = ok && SUCCEEDED(settings->get_IsSouthAxis(&south)) && SUCCEEDED(settings->get_IsWestAxis(&west));
        if (ok) {
            const auto* projection = dynamic_cast<CEditProjection*>(m_pSheet->ProjectionPage());
            const int northing = projection ? projection->m_nNorthing : m_pSheet->Zone()->AziParameters().IncreasesSouth();
            const int easting = projection ? projection->m_nEasting : m_pSheet->Zone()->AziParameters().IncreasesWest();
            if ((south != VARIANT_FALSE) != (northing == 1) || (west != VARIANT_FALSE) != (easting == 1))
                AfxMessageBox("This shift grid has a different coordinate orientation to that of the associated projection.",
                              MB_OK | MB_ICONWARNING);
            m_bClearExtents = true;
        }
        if (settings)
            settings->Release();
    }
    if (!ok)
        AfxMessageBox(kUnreadable, MB_OK | MB_ICONWARNING);
    UpdateData(FALSE);
}

BOOL CEditShiftGrid::ValidateData()
{
    using namespace edit_grid_pages_detail;
    if (m_strShiftGrid == "None")
        return TRUE;
    if (!isPlainFile(joinPath(m_strGeoDataDirectory, m_strShiftGrid))) {
        FailAt(GetDlgItem(1048), kFileMissing);
        return FALSE;
    }
    if (!IsShortFileName(m_strShiftGrid)) {
        FailAt(GetDlgItem(1048), kNotShort);
        return FALSE;
    }
    return TRUE;
}

void CEditShiftGrid::SaveData()
{
    tZoneRecord* zone = m_pSheet->Zone();
    zone->ShiftGridFile(m_strShiftGrid == "None" ? tWideString() : Utf8ToUtf16(m_strShiftGrid));
    if (m_bClearExtents)
        zone->HasWorkingArea(0);
}
