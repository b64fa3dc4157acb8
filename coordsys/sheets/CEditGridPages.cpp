// The pages of the coordinate system sheet that choose files of the geodata folder: the grid
// projection page, the shift grid page and the United Kingdom National Grid page.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/grids/Quillet.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tZoneRecord.h"
#include "coordsys/sheets/CEditCreateGridFile.h"
#include "coordsys/sheets/CEditZoneSheet.h"
#include "platform/mfc/CString.h"
#include "platform/win/WaitCursor.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace edit_grid_pages_detail {

constexpr const char* kFileMissing = "File does not exist or is not accessible.";
constexpr const char* kNotShort = "File name must not exceed 8 characters.";
constexpr const char* kUnreadable = "Unable to read the grid.";
constexpr const char* kBadTextFormat = "The format of the ASCII file is invalid.";
constexpr const char* kTextMissing = "The file cannot be found.";
constexpr const char* kNotCreated = "The file could not be created.";
constexpr const char* kGenerateFailed = "An error ocurred when attempting to create the grid.";
constexpr const char* kOverwrite = "A grid with this name already exists, do you want to overwrite it?";
constexpr const char* kGridMissing = "Cannot find the specified grid file (%1).";
// These codes are compared with the exact HRESULT in importTextGrid: the first two after the text
// load, the third after the generation. The cast is needed because the literals do not fit a
// signed 32-bit value; cast, they are negative, so FAILED() holds for them.
constexpr HRESULT kFormatCode = static_cast<HRESULT>(0x81180001u);
constexpr HRESULT kMissingCode = static_cast<HRESULT>(0x81180002u);
constexpr HRESULT kNotCreatedCode = static_cast<HRESULT>(0x81180005u);

// An empty folder yields the bare name, and a folder that already ends in a slash gets no second
// one: "/geo" and "/geo/" both give "/geo/a.pjg" for "a.pjg".
std::string joinPath(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string lower(std::string s)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char holds for bytes above 127 where char is signed, such as those of UTF-8
    // names.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The folder's files with the extension (any letter case), sorted by the list.
std::vector<std::string> filesWithExtension(const std::string& folder, const std::string& extension)
{
    // The extension must be passed in lower case with its dot, since just the file's side is
    // lowered: "Zone5.PJG" matches ".pjg". A folder that cannot be opened sets the error code
    // instead of throwing, so the answer is an empty list, the same as for a folder without such
    // files.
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
    // The name is taken from the path before the test so that a path ending in a slash, as
    // joinPath builds from an empty file name, is refused: it names a folder and has no file name
    // part. The validation of the pages relies on this when a list has no selection.
    struct stat st {};
    const std::string name = std::filesystem::path(path).filename().string();
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !name.empty() && name[0] != '.';
}

std::string cutBefore(const std::string& text, const std::string& extension)
{
    // The search runs on a lowered copy but the cut is made in the original, so the case of the
    // name survives: "Zone5.PJG" with ".pjg" gives "Zone5". The last occurrence counts, and a text
    // without the extension comes back whole.
    const auto at = lower(text).rfind(extension);
    return at == std::string::npos ? text : text.substr(0, at);
}

std::string fill(std::string text, const std::string& a, const std::string& b = {})
{
    // One occurrence of each mark is replaced, and a text without "%2" simply ignores the second
    // argument: "(%1 and/or %2 files)" with "a.lat" and "a.lon" becomes "(a.lat and/or a.lon
    // files)".
    if (auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, a);
    if (auto at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, b);
    return text;
}

// Answers one counted reference that the caller must release, which the page destructors do, or
// null when the class is unknown or cannot be created. The classes are registered before the
// lookup, as CLSIDFromProgID has to find the name. Pages treat null as "no import" and disable
// their import button.
quillet::IGridFile* createGenerator(const char* progId)
{
    CLSID clsid{};
    quillet::IGridFile* generator = nullptr;
    quillet::RegisterQuilletClasses();
    if (FAILED(CLSIDFromProgID(progId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, quillet::IGridFile::iid, reinterpret_cast<void**>(&generator))))
        return nullptr;
    return generator;
}

// The cast is unchecked and the callers use the result at once, so the id must be that of a combo
// box in the page's own dialog template.
CComboBox* combo(CWnd* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }

// The selected text of a drop-down list, empty without a selection.
std::string selectedText(CWnd* page, int id)
{
    auto* list = combo(page, id);
    const int sel = list->GetCurSel();
    return sel < 0 ? std::string() : std::string(list->GetLBText(sel).GetString());
}

// Builds a grid of the generator's kind from a text grid the user picks in the import dialog;
// answers the new file's name (the output name with the extension), or nothing when the import was
// cancelled or failed (every failure but an unexpected one of the text load has told the user).
std::string importTextGrid(CWnd* page, quillet::IGridFile* generator, const std::string& folder,
                           const std::string& extension)
{
    // The second interface is optional. Without it the pointer is reset to null, which tells the
    // dialog that there is no description and later selects the plain generate call.
    quillet::IGridFile2* described = nullptr;
    if (FAILED(generator->QueryInterface(quillet::IGridFile2::iid, reinterpret_cast<void**>(&described))))
        described = nullptr;
    // The false argument makes the holder take over the reference that QueryInterface already
    // counted instead of adding another, so it is released once on each way out of the function.
    _com_ptr_t<quillet::IGridFile2> holder(described, false);
    CEditCreateGridFile dialog(described != nullptr, page);
    if (dialog.DoModal() != IDOK)
        return {};
    if (CWnd* frame = page->GetParent())
        frame->Invalidate();
    page->Invalidate();
    win::WaitCursorScope wait;
    // The text is loaded into the generator before anything is written, so a bad input file leaves
    // the geodata folder as it was. The generator keeps the loaded grid for the generate calls
    // below.
    HRESULT hr = generator->LoadTextFile(_bstr_t(dialog.m_strInputFile.GetString()));
    if (FAILED(hr)) {
        if (hr == kFormatCode)
            AfxMessageBox(kBadTextFormat, MB_OK | MB_ICONWARNING);
        else if (hr == kMissingCode || hr == quillet::QUILLET_E_OPEN_TEXT)
            AfxMessageBox(kTextMissing, MB_OK | MB_ICONWARNING);
        return {};
    }
    const _bstr_t output(dialog.m_strOutputName.GetString());
    // Kept as a lambda because it may run twice with the same output name and description, first
    // without and then with leave to overwrite.
    const auto generate = [&](VARIANT_BOOL overwrite) {
        return described ? described->GenerateGridFilesWithDescription(output, _bstr_t(dialog.m_strDescription.GetString()),
                                                                      overwrite)
                         : generator->GenerateGridFiles(output, overwrite);
    };
    // The first attempt forbids overwriting, so an existing grid shows up as QUILLET_E_EXISTS and
    // the user is asked before it is replaced. Answering no ends the import with an empty name,
    // which the callers take as "nothing changed".
    hr = generate(VARIANT_FALSE);
    if (hr == quillet::QUILLET_E_EXISTS) {
        if (AfxMessageBox(kOverwrite, MB_YESNO | MB_ICONINFORMATION) != IDYES)
            return {};
        hr = generate(VARIANT_TRUE);
    }
    if (FAILED(hr)) {
        if (hr == kNotCreatedCode)
            AfxMessageBox(kNotCreated, MB_OK | MB_ICONWARNING);
        else if (hr != quillet::QUILLET_E_EXISTS)
            AfxMessageBox(kGenerateFailed, MB_OK | MB_ICONWARNING);
        return {};
    }
    // The generator was given the bare output name, so the extension is added here: "north"
    // becomes "north.pjg". Success is not enough for the answer; the file must also be found in
    // the geodata folder, because the lists and the validation look for it there.
    const std::string name = std::string(dialog.m_strOutputName.GetString()) + extension;
    if (!isPlainFile(joinPath(folder, name))) {
        AfxMessageBox(fill(kGridMissing, name).c_str(), MB_OK | MB_ICONWARNING);
        return {};
    }
    return name;
}

// Selects the entry of a drop-down list, adding it when the list lacks it.
void selectOrAdd(CWnd* page, int id, const std::string& name)
{
    // An exact search is needed here, as SelectString would settle for an entry that merely begins
    // with the name. After an overwrite the entry is already listed and is not added twice.
    // AddString answers the position the entry took, which in a sorted list need not be the last.
    auto* list = combo(page, id);
    int at = list->FindStringExact(-1, name.c_str());
    if (at < 0)
        at = list->AddString(name.c_str());
    list->SetCurSel(at);
}

}  // namespace edit_grid_pages_detail

// ---- grid projection ---------------------------------------------------------------------------------

CEditGridProjection::CEditGridProjection(CEditZoneSheet* sheet)
    : CEditProjection(2189, sheet, "Grid Projection"),
      m_strGeoDataDirectory(CVornaAppManager::Get().GetGeoDataDirectory())
{
}

CEditGridProjection::~CEditGridProjection()
{
    // Gives back the reference that OnInitDialog obtained from createGenerator; it is null when
    // the generator could not be created.
    if (m_pGenerator)
        m_pGenerator->Release();
}

// Tells the two storage forms apart: one .pjg file, or a .lat and .lon pair. This decides what
// m_strGrid holds: the full file name in the combined form ("a.pjg"), the bare name in the pair
// form ("a"). Loading, validation and saving all depend on that difference.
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
    // A grid in the pair form is kept as it is: an imported grid could not take its place.
    if (!m_pGenerator || !combined())
        GetDlgItem(1035)->EnableWindow(FALSE);
    win::WaitCursorScope wait;
    const auto* record = dynamic_cast<const tGridProjectionZoneRecord*>(m_pSheet->Zone());
    auto* list = combo(this, 1036);
    // In the combined form the list offers the folder's .pjg files and the record's own is
    // selected; a name that is not found is reported except in the wizard. In the pair form the
    // list gets a single entry and is disabled.
    if (combined()) {
        for (const std::string& name : filesWithExtension(m_strGeoDataDirectory, ".pjg"))
            list->AddString(name.c_str());
        m_strGrid = Utf16ToUtf8(record->CombinedGridFile());
        if (list->SelectString(-1, m_strGrid.c_str()) < 0 && !m_pSheet->IsWizard())
            AfxMessageBox(fill("Cannot find the specified grid file (%1).", m_strGrid).c_str(), MB_OK | MB_ICONWARNING);
    } else {
        // The pair's common name is derived from the latitude file alone: "a.lat" gives "a", and
        // the longitude file is then taken to be "a.lon". A name without ".lat" gives an empty
        // common name.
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
    // The two orientation groups are disabled even when the sheet can be edited, because
    // readGridSettings takes both directions from the grid file and a choice made by hand could
    // contradict it.
    for (int id : {1105, 1106, 1107, 1108})
        GetDlgItem(id)->EnableWindow(FALSE);
    if (m_pSheet->IsReadOnly()) {
        list->EnableWindow(FALSE);
        GetDlgItem(1035)->EnableWindow(FALSE);
    }
    // Comes last, when the list is filled and the members are set, since the exchange selects the
    // list entry by m_strGrid and shows the orientation.
    UpdateData(FALSE);
    return TRUE;
}

void CEditGridProjection::DoDataExchange(CDataExchange* pDX)
{
    CEditProjection::DoDataExchange(pDX);
    auto* list = edit_grid_pages_detail::combo(this, 1036);
    if (pDX->m_bSaveAndValidate) {
        // No selection gives an index below zero and is stored as an empty name, which
        // ValidateData then refuses in the combined form, because an empty name does not lead to a
        // plain file.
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
    if (LOWORD(wParam) == 1035 && HIWORD(wParam) == BN_CLICKED) {
        importGrid();
        return TRUE;
    }
    return CEditProjection::OnCommand(wParam, lParam);
}

void CEditGridProjection::gridChosen()
{
    using namespace edit_grid_pages_detail;
    // The exchange must run first, as it brings the newly selected name into m_strGrid, from which
    // the path is built. If it fails, nothing is marked as modified.
    if (!UpdateData(TRUE))
        return;
    SetModified(TRUE);
    if (!m_pGenerator || combo(this, 1036)->GetCurSel() < 0)
        return;
    win::WaitCursorScope wait;
    // The generator is given the path without the extension: "/geo" and "a.pjg" become "/geo/a".
    // The settings are read only after a successful load, since they are those of the grid the
    // generator holds. The closing exchange then shows the orientation that was read.
    const std::string base = joinPath(m_strGeoDataDirectory, cutBefore(m_strGrid, ".pjg"));
    const bool ok = SUCCEEDED(m_pGenerator->LoadGridFiles(_bstr_t(base.c_str()))) && readGridSettings();
    if (!ok)
        AfxMessageBox(kUnreadable, MB_OK | MB_ICONWARNING);
    UpdateData(FALSE);
}

void CEditGridProjection::importGrid()
{
    using namespace edit_grid_pages_detail;
    if (!m_pGenerator || !combined() || !UpdateData(TRUE))
        return;
    // The generator has just built this grid, so its settings are read below without loading the
    // file again. An empty name means cancelled or failed, and the page is left as it was.
    const std::string name = importTextGrid(this, m_pGenerator, m_strGeoDataDirectory, ".pjg");
    if (name.empty())
        return;
    SetModified(TRUE);
    m_strGrid = name;
    selectOrAdd(this, 1036, name);
    if (!readGridSettings())
        AfxMessageBox(kUnreadable, MB_OK | MB_ICONWARNING);
    UpdateData(FALSE);
}

// Copies orientation and extents from the grid held by the generator, so a load or an import must
// come before it. The directions are stored as soon as each is read; the extents are taken as a
// group. One failed call makes the answer false, and the caller reports an unreadable grid.
bool CEditGridProjection::readGridSettings()
{
    quillet::IGridSettings* settings = nullptr;
    bool ok = SUCCEEDED(m_pGenerator->QueryInterface(quillet::IGridSettings::iid, reinterpret_cast<void**>(&settings)));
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
        // Unknown extents are recorded too: SaveData then clears the record's working area, so the
        // extents of the former grid do not stay with the new one.
        m_nExtentsKnown = ok ? 1 : 0;
        if (ok) {
            // The order is south, north, west, east, which differs from the order of reading above
            // and is the one SaveData hands to SetArea.
            m_extents[0] = southLat;
            m_extents[1] = north;
            m_extents[2] = westLon;
            m_extents[3] = east;
        }
        settings->Release();
    }
    return ok;
}

BOOL CEditGridProjection::ValidateData()
{
    using namespace edit_grid_pages_detail;
    // Existence is checked for the whole set before the length of a name, so a missing .lon file
    // is reported before a .lat name that is too long. Both messages point at the same list.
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
    // The base class stores the orientation, which may have come from the chosen grid, while the
    // rest stores file names and extents. Without a grid read in this session m_bExtentsRead is
    // unset and the record's working area is not touched.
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
    if (!m_pGenerator)
        GetDlgItem(1049)->EnableWindow(FALSE);
    win::WaitCursorScope wait;
    auto* list = combo(this, 1048);
    list->AddString("None");
    for (const std::string& name : filesWithExtension(m_strGeoDataDirectory, ".sgf"))
        list->AddString(name.c_str());
    const std::string file = Utf16ToUtf8(m_pSheet->Zone()->ShiftGridFile());
    // "None" is the list's entry for an empty file name in the record. SaveData turns it back, so
    // the word itself is not stored as a file name.
    m_strShiftGrid = file.empty() ? "None" : file;
    if (list->SelectString(-1, m_strShiftGrid.c_str()) < 0 && !m_pSheet->IsWizard() && m_strShiftGrid != "None")
        AfxMessageBox(fill("Cannot find the specified grid file (%1).", m_strShiftGrid).c_str(), MB_OK | MB_ICONWARNING);
    if (m_pSheet->IsReadOnly()) {
        list->EnableWindow(FALSE);
        GetDlgItem(1049)->EnableWindow(FALSE);
    }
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
    if (LOWORD(wParam) == 1049 && HIWORD(wParam) == BN_CLICKED) {
        importGrid();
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
    // Choosing "None" still marks the page as modified, but there is no file to load or to compare
    // with the projection.
    if (!m_pGenerator || combo(this, 1048)->GetCurSel() < 0 || m_strShiftGrid == "None")
        return;
    win::WaitCursorScope wait;
    const std::string base = joinPath(m_strGeoDataDirectory, cutBefore(m_strShiftGrid, ".sgf"));
    const bool ok = SUCCEEDED(m_pGenerator->LoadGridFiles(_bstr_t(base.c_str()))) && checkOrientation();
    if (!ok)
        AfxMessageBox(kUnreadable, MB_OK | MB_ICONWARNING);
    UpdateData(FALSE);
}

void CEditShiftGrid::importGrid()
{
    using namespace edit_grid_pages_detail;
    if (!m_pGenerator || !UpdateData(TRUE))
        return;
    const std::string name = importTextGrid(this, m_pGenerator, m_strGeoDataDirectory, ".sgf");
    if (name.empty())
        return;
    SetModified(TRUE);
    m_strShiftGrid = name;
    selectOrAdd(this, 1048, name);
    if (!checkOrientation())
        AfxMessageBox(kUnreadable, MB_OK | MB_ICONWARNING);
    UpdateData(FALSE);
}

// Compares the axes of the grid held by the generator with those of the projection. A difference
// merely warns and the grid stays chosen; false is answered when the settings cannot be read.
bool CEditShiftGrid::checkOrientation()
{
    quillet::IShiftGridSettings* settings = nullptr;
    bool ok = SUCCEEDED(m_pGenerator->QueryInterface(quillet::IShiftGridSettings::iid, reinterpret_cast<void**>(&settings)));
    VARIANT_BOOL south = VARIANT_FALSE, west = VARIANT_FALSE;
    ok = ok && SUCCEEDED(settings->get_IsSouthAxis(&south)) && SUCCEEDED(settings->get_IsWestAxis(&west));
    if (ok) {
        // The projection page is preferred because it may hold an orientation that has not been
        // saved to the zone yet. Without such a page the zone's stored parameters are used.
        const auto* projection = dynamic_cast<CEditProjection*>(m_pSheet->ProjectionPage());
        const int northing = projection ? projection->m_nNorthing : m_pSheet->Zone()->AziParameters().IncreasesSouth();
        const int easting = projection ? projection->m_nEasting : m_pSheet->Zone()->AziParameters().IncreasesWest();
        // Both sides are reduced to true or false first, as VARIANT_TRUE is -1 while the pages
        // count with 1. A south axis in the grid and a northing choice of 0 gives true against
        // false, hence the warning.
        if ((south != VARIANT_FALSE) != (northing == 1) || (west != VARIANT_FALSE) != (easting == 1))
            AfxMessageBox("This shift grid has a different coordinate orientation to that of the associated projection.",
                          MB_OK | MB_ICONWARNING);
        // As with the grid projection, the zone is left alone until SaveData, which clears its
        // working area because the extents were set without this shift grid.
        m_bClearExtents = true;
    }
    // The pointer is still null when the interface was refused, and the short-circuit above has
    // then skipped its use.
    if (settings)
        settings->Release();
    return ok;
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

// ---- United Kingdom National Grid ------------------------------------------------------------------------

bool HasUKNationalGridFiles(const std::string& folder)
{
    return !edit_grid_pages_detail::filesWithExtension(folder, ".pgf").empty();
}

CEditUKNationalGrid::CEditUKNationalGrid(CEditZoneSheet* sheet)
    : CEditProjection(1085, sheet, "United Kingdom National Grid"),
      m_strGeoDataDirectory(CVornaAppManager::Get().GetGeoDataDirectory())
{
}

BOOL CEditUKNationalGrid::OnInitDialog()
{
    using namespace edit_grid_pages_detail;
    CEditProjection::OnInitDialog();
    const std::vector<std::string> names = filesWithExtension(m_strGeoDataDirectory, ".pgf");
    for (int id : {1086, 1088})
        for (const std::string& name : names)
            combo(this, id)->AddString(name.c_str());
    const auto* record = dynamic_cast<const tUKNationalGridZoneRecord*>(m_pSheet->Zone());
    // A zone of another kind gives empty names instead of failing. The exchange that follows has
    // to come before the check for missing files, because it is what makes the selection that the
    // check looks at.
    m_strNorthFile = record ? Utf16ToUtf8(record->NorthShiftGridFile()) : std::string();
    m_strEastFile = record ? Utf16ToUtf8(record->EastShiftGridFile()) : std::string();
    UpdateData(FALSE);
    if (!m_pSheet->IsWizard()) {
        // The exchange selects the first entry that begins with the name; none selected: not there.
        const std::pair<int, const std::string*> files[2] = {{1086, &m_strNorthFile}, {1088, &m_strEastFile}};
        for (const auto& [id, name] : files)
            if (combo(this, id)->GetCurSel() < 0)
                AfxMessageBox(fill("Cannot find UK National Grid file %1", joinPath(m_strGeoDataDirectory, *name)).c_str(),
                              MB_OK | MB_ICONWARNING);
    }
    if (m_pSheet->IsReadOnly())
        for (int id : {1086, 1088})
            GetDlgItem(id)->EnableWindow(FALSE);
    return TRUE;
}

void CEditUKNationalGrid::DoDataExchange(CDataExchange* pDX)
{
    using namespace edit_grid_pages_detail;
    CEditProjection::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        m_strNorthFile = selectedText(this, 1086);
        m_strEastFile = selectedText(this, 1088);
    } else {
        combo(this, 1086)->SelectString(-1, m_strNorthFile.c_str());
        combo(this, 1088)->SelectString(-1, m_strEastFile.c_str());
    }
}

BOOL CEditUKNationalGrid::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // The change is noted without reading the file, and the message still goes on to the base
    // class, unlike in the two pages above, which end it in their own handlers.
    if ((id == 1086 || id == 1088) && HIWORD(wParam) == CBN_SELENDOK)
        SetModified(TRUE);
    return CEditProjection::OnCommand(wParam, lParam);
}

BOOL CEditUKNationalGrid::ValidateData()
{
    using namespace edit_grid_pages_detail;
    // Pairing each list with its name lets the error appear at the list concerned. The north file
    // is tested first, and both files must exist before a name's length is looked at.
    const std::pair<int, const std::string*> files[2] = {{1086, &m_strNorthFile}, {1088, &m_strEastFile}};
    for (const auto& [id, name] : files)
        if (name->empty() || !isPlainFile(joinPath(m_strGeoDataDirectory, *name))) {
            FailAt(GetDlgItem(id), kFileMissing);
            return FALSE;
        }
    for (const auto& [id, name] : files)
        if (!IsShortFileName(*name)) {
            FailAt(GetDlgItem(id), kNotShort);
            return FALSE;
        }
    return TRUE;
}

void CEditUKNationalGrid::SaveData()
{
    // The orientation is stored by the base class for whatever zone is there; the file names are
    // written just when the zone is of the National Grid kind.
    CEditProjection::SaveData();
    if (auto* record = dynamic_cast<tUKNationalGridZoneRecord*>(m_pSheet->Zone())) {
        record->NorthShiftGridFile(Utf8ToUtf16(m_strNorthFile));
        record->EastShiftGridFile(Utf8ToUtf16(m_strEastFile));
    }
}
