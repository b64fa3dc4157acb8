/*
 * Runs the modal sheet that edits one zone record and implements its zone and geoid model pages.
 * EditZoneRecord screens the record, builds the sheet and reduces its result to IDOK or IDCANCEL.
 * On both pages OnInitDialog loads the record into lists and members, OnCommand keeps dependent
 * controls in step, ValidateData turns the selections into checked indexes and object pointers,
 * and SaveData writes these to the record. SaveData relies on what ValidateData left in the
 * members, so it must run after a successful validation. Combo positions serve as codes for units
 * and geoid methods, while datum and geoid objects travel as item data.
 */
#include "coordsys/sheets/CEditZoneSheet.h"

#include "coordsys/sheets/RecordNames.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/ProjectionChecks.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <array>
#include <functional>

namespace edit_zone_detail {

// Marks a height that has no value. It is compared with == and so must be stored and passed on
// exactly, never computed.
constexpr double kNull = 1e308;
// The position in this list is the unit code kept in the record: Meters is 0, Feet 1, US Survey
// Feet 7 and Centimeters 12. Reordering or inserting a name would change the meaning of stored
// codes, so a new unit belongs at the end, and the combo boxes must not sort.
constexpr const char* kUnits =
    "Meters\nFeet\nInches\nYards\nKilometers\nMiles\nNautical Miles\nUS Survey Feet\nMillimeters\nNamibian Meters\n"
    "Chains\nLinks\nCentimeters";
constexpr const char* kNameExists = "A Record with this name already exists.";
// Compared for equality with the UTF-8 display name of a geoid record to find the preselected
// model, so a change of a single character stops the preselection.
constexpr const char* kEgm96 = "EGM96 (Global)";
// The positions are the method numbers tested throughout the geoid page: 0 none, 1 grid, 2
// constant, 3 site calibrated.
constexpr const char* kGeoidMethods[4] = {"No Geoid Model", "Geoid Grid Model", "Constant Separation",
                                          "Site Calibrated Geoid"};
// Parallel to kGeoidMethods; each number becomes the item data of the entry at the same position,
// so both arrays must keep the same order and length.
constexpr UINT kGeoidMethodStrings[4] = {196, 197, 198, 199};

// Splits kUnits at the line breaks and adds one entry per name. For "Meters\nFeet" the first break
// is at 6, so the next name starts at 7; no further break is found there, the rest is added and
// the loop ends.
void fillUnits(CComboBox* list)
{
    std::string all = kUnits;
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = all.find('\n', start);
        list->AddString(all.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

// A listed record: supports the document's version and is not hidden, unless hidden records are
// shown and the edited record is hidden itself.
bool listed(const CVornaRecord& record, const CVornaDoc* document, bool zoneHidden)
{
    if (document && !record.IsSupportedInVersion(document->CSIBVersion()))
        return false;
    return !record.IsHidden() || (zoneHidden && document && document->ShowHidden());
}

// The cast is unchecked, so id must belong to a combo box of that page.
CComboBox* combo(CWnd* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }

}  // namespace edit_zone_detail

// ---- sheet -------------------------------------------------------------------------------------------

CEditZoneSheet::CEditZoneSheet(CVornaDoc* document, CVornaZoneRecord* zone, BOOL readOnly)
    : CVornaPropertySheet("Coordinate System Properties", document, zone, readOnly), m_pZone(zone)
{
    // The sheet owns its pages through the unique_ptr members and hands AddPage plain pointers, so
    // a page must not be replaced while the sheet still uses it. Each page receives the sheet and
    // reaches the record through it.
    m_pZonePage = std::make_unique<CEditZone>(this);
    AddPage(m_pZonePage.get());
    m_pGeoidPage = std::make_unique<CEditGeoidModel>(this);
    AddPage(m_pGeoidPage.get());
    // Zone() can already be used here because m_pZone is set in the initializer list. A kind
    // without a projection page gives null; the other pages are still added, but the whole sheet
    // becomes read-only.
    m_pProjectionPage = CreateProjectionPage(this, Zone());
    if (m_pProjectionPage)
        AddPage(m_pProjectionPage.get());
    else
        m_bReadOnly = TRUE;
    m_pShiftGridPage = std::make_unique<CEditShiftGrid>(this);
    AddPage(m_pShiftGridPage.get());
}

CEditZoneSheet::~CEditZoneSheet() = default;

// Looks the record up through the zone object on each call and gives null without an object. The
// pages use the result unchecked, relying on EditZoneRecord having refused a missing record.
tZoneRecord* CEditZoneSheet::Zone() const { return m_pZone ? m_pZone->Zone() : nullptr; }

int EditZoneRecord(CVornaDoc* document, CVornaZoneRecord* zone, BOOL readOnly)
{
    if (!zone || !zone->Zone())
        return IDCANCEL;
    // A UK National Grid system needs its grid files, so the folder is checked before any window
    // is built, and a folder without them ends the edit as a cancel.
    if (dynamic_cast<const tUKNationalGridZoneRecord*>(zone->Zone())) {
        const std::string& folder = CVornaAppManager::Get().GetGeoDataDirectory();
        if (!HasUKNationalGridFiles(folder)) {
            AfxMessageBox(("Directory " + folder + " does not contain any UK National Grid files").c_str(),
                          MB_OK | MB_ICONWARNING);
            return IDCANCEL;
        }
    }
    // Loads the module with the sheet's resources before the sheet is constructed and run.
    CUiResources::LoadLibrary("vorna/VornaSheets");
    CEditZoneSheet sheet(document, zone, readOnly);
    // Asks the sheet and not the readOnly argument, since the constructor may have made the sheet
    // read-only for want of a projection page.
    if (zone->GetNameW().empty() && !sheet.IsReadOnly())
        sheet.SetWizardMode();
    // A wizard ends with ID_WIZFINISH where a plain sheet ends with IDOK; both count as confirmed,
    // and anything else, including a failed DoModal, as cancelled.
    const INT_PTR result = sheet.DoModal();
    return result == IDOK || result == ID_WIZFINISH ? IDOK : IDCANCEL;
}

// Marks the page modified for edits, list selections and button clicks alike. A derived page that
// returns before calling this handler must call SetModified itself, or leave it out on purpose, as
// the buttons that only view properties do.
BOOL CZonePropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    if (code == EN_CHANGE || code == CBN_SELCHANGE || code == BN_CLICKED)
        SetModified(TRUE);
    return CVornaPropertyPage::OnCommand(wParam, lParam);
}

// ---- zone page ---------------------------------------------------------------------------------------

BOOL CEditZone::OnInitDialog()
{
    using namespace edit_zone_detail;
    CZonePropertyPage::OnInitDialog();
    m_exportNameEdit.SubclassDlgItem(1006, this);
    // The export name in the settings' ASCII font, when they name one.
    if (CFont* ascii = CVornaAppManager::Get().AsciiFont())
        m_exportNameEdit.SetFont(ascii, TRUE);
    CVornaZoneRecord* object = m_pSheet->ZoneObject();
    tZoneRecord* zone = m_pSheet->Zone();
    m_strName = object->GetNameW();
    m_strExportName = object->GetExportName();
    m_bNew = m_strName.empty();

    fillUnits(combo(this, 1003));
    fillUnits(combo(this, 1004));
    // AziParameters hands out a copy: changes to it reach the zone only when the whole set is
    // passed back.
    tAziParameters azi = zone->AziParameters();
    if (m_bNew && !m_pSheet->IsReadOnly()) {
        // A new system takes the editor's units at once.
        azi.HorizontalUnit(CVornaAppManager::Get().DistanceUnits());
        azi.VerticalUnit(CVornaAppManager::Get().HeightUnits());
        zone->AziParameters(azi);
    }
    combo(this, 1003)->SetCurSel(azi.HorizontalUnit());
    combo(this, 1004)->SetCurSel(azi.VerticalUnit());

    CVornaDoc* document = m_pSheet->m_pDocument;
    auto* datums = combo(this, 1002);
    // Counts only the groups that pass the filter, not "None", which is added later. A document
    // whose groups are all filtered out is thus treated like one without groups.
    int listedGroups = 0;
    if (document)
        for (CVornaDatumGroupRecord* group : document->m_datumGroups) {
            group->SetVersion(document->CSIBVersion());
            if (!listed(*group, document, object->IsHidden()))
                continue;
            // AddString may place the entry anywhere, so the group pointer is attached at the
            // returned index.
            const int at = datums->AddString(Utf16ToUtf8(group->GetNameW()).c_str());
            datums->SetItemDataPtr(at, group);
            ++listedGroups;
        }
    if (listedGroups == 0) {
        AfxMessageBox("Cannot create record\nThere are no valid Datum Transformations defined.",
                      MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
        // The sheet is still being initialised, so the cancel is posted and handled once the
        // message loop runs; hiding the sheet keeps the half-filled page out of sight until then.
        m_pSheet->PostMessage(WM_COMMAND, IDCANCEL, 0);
        m_pSheet->ShowWindow(SW_HIDE);
        return TRUE;
    }
    // Inserted after the groups so that it always stands at index 0, whatever their order. The
    // item data moves along with the shifted entries. Index 0 therefore means no transformation
    // and an index above 0 a group.
    datums->InsertString(0, "None");

    const tDatumConversionRecord* datum = zone->Datum();
    std::string select;
    // An existing system selects the name of its own transformation. A new one takes the first
    // group with a system no-datum method. If there is no name, or the list does not contain it,
    // "None" is selected.
    if (datum)
        select = Utf16ToUtf8(datum->Name());
    else if (m_bNew && document)
        for (CVornaDatumGroupRecord* group : document->m_datumGroups)
            if (CVornaDatumMethodRecord* none = group->FindSystemNoDatumMethod()) {
                select = Utf16ToUtf8(none->m_pRecord->Name());
                break;
            }
    if (select.empty() || datums->SelectString(0, select.c_str()) < 0)
        datums->SetCurSel(0);
    // Needs the datum selection made above, since the method list is built from the selected
    // group.
    fillMethods();
    // With "None" the list is empty and stays unselected; otherwise a new system starts with the
    // first method when neither a current nor a default one was found.
    if (m_bNew && combo(this, 1005)->GetCount() > 0 && combo(this, 1005)->GetCurSel() < 0)
        combo(this, 1005)->SetCurSel(0);

    // Done after fillMethods, which switches the method list on or off itself. Button 2223 is left
    // out, so the transformation can still be viewed in a read-only sheet.
    if (m_pSheet->IsReadOnly())
        for (int id : {1001, 1006, 1002, 1003, 1004, 1005})
            GetDlgItem(id)->EnableWindow(FALSE);
    AddToolTip(1001, "Display Name on PC");
    AddToolTip(1006, "Name used in Export File");
    AddToolTip(2223, "View Datum Transformation Properties");
    UpdateData(FALSE);
    return TRUE;
}

// Rebuilds the method list for the selected datum group. Without a selection the list is emptied
// and its enabled state left alone; with "None" it is also disabled.
void CEditZone::fillMethods()
{
    auto* methods = edit_zone_detail::combo(this, 1005);
    auto* datums = edit_zone_detail::combo(this, 1002);
    methods->ResetContent();
    const int sel = datums->GetCurSel();
    if (sel < 0)
        return;
    if (sel == 0) {
        methods->EnableWindow(FALSE);
        return;
    }
    methods->EnableWindow(!m_pSheet->IsReadOnly());
    // Reached only for an index above 0, because "None" carries no group pointer.
    auto* group = static_cast<CVornaDatumGroupRecord*>(datums->GetItemDataPtr(sel));
    const tDatumConversionRecord* current = m_pSheet->Zone()->Datum();
    bool currentMet = false;
    for (CVornaDatumMethodRecord* method : group->m_members) {
        const int at = methods->AddString(Utf16ToUtf8(method->GetNameW()).c_str());
        methods->SetItemDataPtr(at, method);
        const tDatumConversionRecord* record = method->Datum();
        const bool isCurrent = record && record == current;
        // The zone's current method beats the default one wherever it stands. With A as default
        // and B as current, A is selected first, B replaces it, and currentMet then keeps a later
        // default from taking over. If the current method is not in this group, the last default
        // stays selected.
        if (!currentMet && (isCurrent || (record && record->IsDefault()))) {
            methods->SetCurSel(at);
            m_nMethod = at;
        }
        currentMet = currentMet || isCurrent;
    }
    // A lone method is selected even when it is neither current nor default, so the user need not
    // pick it.
    if (group->m_members.size() == 1)
        methods->SetCurSel(0);
}

void CEditZone::DoDataExchange(CDataExchange* pDX)
{
    CZonePropertyPage::DoDataExchange(pDX);
    // The display name is checked before the export name.
    DDX_NameControl(pDX, 1001, m_nameEdit, &m_exportNameEdit);
    DDX_RecordName(pDX, 1001, m_strName);
    DDX_ExportName(pDX, 1006, m_strExportName);
}

BOOL CEditZone::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A new datum group makes the listed methods obsolete, so they are rebuilt at once. The
    // handler returns without the base class and therefore sets the modified flag itself.
    if (LOWORD(wParam) == 1002 && HIWORD(wParam) == CBN_SELENDOK) {
        SetModified(TRUE);
        fillMethods();
        return TRUE;
    }
    if (LOWORD(wParam) == 2223 && HIWORD(wParam) == BN_CLICKED) {
        auto* datums = edit_zone_detail::combo(this, 1002);
        auto* methods = edit_zone_detail::combo(this, 1005);
        // Covers both no selection and "None" at index 0. The method index is tested next, before
        // it is used to fetch item data.
        if (datums->GetCurSel() <= 0)
            AfxMessageBox("Cannot view Datum Transformation Properties\nA Datum Transformation Name has not been selected.",
                          MB_OK | MB_ICONWARNING);
        else if (methods->GetCurSel() < 0)
            AfxMessageBox("Cannot view Datum Transformation Properties\nA Datum Transformation Method has not been selected.",
                          MB_OK | MB_ICONWARNING);
        else if (auto* method = static_cast<CVornaDatumMethodRecord*>(methods->GetItemDataPtr(methods->GetCurSel())))
            method->Edit(true, m_pSheet->m_pDocument);
        return TRUE;
    }
    return CZonePropertyPage::OnCommand(wParam, lParam);
}

// Reads the lists into members and reports the first failure at the control concerned. Names come
// first, then datum, method and units, so the message fits the first entry to correct. Nothing is
// written to the record here.
BOOL CEditZone::ValidateData()
{
    using namespace edit_zone_detail;
    m_nMethod = combo(this, 1005)->GetCurSel();
    const int datum = combo(this, 1002)->GetCurSel();
    m_nHorizontalUnits = combo(this, 1003)->GetCurSel();
    m_nVerticalUnits = combo(this, 1004)->GetCurSel();
    // Cleared on each run, so neither a failed check nor "None" leaves the method of an earlier
    // run for SaveData.
    m_pChosenMethod = nullptr;
    if (const int id = vorna_sheets::EmptyNameControl(m_strName, m_strExportName, 1001, 1006)) {
        FailAt(GetDlgItem(id), vorna_sheets::EmptyNameText(id, 1006));
        return FALSE;
    }
    CVornaZoneRecord* self = m_pSheet->ZoneObject();
    // Names are compared only within the system's own group; a system without a group skips this
    // check.
    if (CVornaZoneGroupRecord* group = self->m_pGroup)
        if (const int id =
                vorna_sheets::TakenNameControl(m_strName, m_strExportName, 1001, 1006, group->m_members, self)) {
            FailAt(GetDlgItem(id), kNameExists);
            return FALSE;
        }
    if (datum < 0) {
        FailAt(GetDlgItem(1002), "A Datum Transformation Name must be selected");
        return FALSE;
    }
    if (datum > 0 && m_nMethod < 0) {
        FailAt(GetDlgItem(1005), "A Datum Transformation Method must be selected");
        return FALSE;
    }
    if (m_nHorizontalUnits < 0) {
        FailAt(GetDlgItem(1003), "Coordinate Units must be specified");
        return FALSE;
    }
    if (m_nVerticalUnits < 0) {
        FailAt(GetDlgItem(1004), "Altitude Units must be specified");
        return FALSE;
    }
    // The index is known to be valid here, since a group without a selected method was refused
    // above.
    if (datum > 0)
        m_pChosenMethod = static_cast<CVornaDatumMethodRecord*>(combo(this, 1005)->GetItemDataPtr(m_nMethod));
    return TRUE;
}

// Writes the values ValidateData collected. A null m_pChosenMethod means "None" and clears the
// zone's transformation.
void CEditZone::SaveData()
{
    tZoneRecord* zone = m_pSheet->Zone();
    tDatumConversionRecord* old = zone->Datum();
    // Must run before SetDatum below, while the sites can still be matched to the transformation
    // being removed. It applies only when "None" replaces an existing one; on a change from one
    // method to another the sites are not touched. Sites that already have their own
    // transformation keep it.
    if (!m_pChosenMethod && old && m_pSheet->m_pDocument)
        // The sites over this system keep the transformation it had, as their own.
        for (CVornaSiteRecord* object : m_pSheet->m_pDocument->m_sites)
            if (auto* site = dynamic_cast<tZoneBasedSiteRecord*>(object->m_pRecord); site && site->Zone() == zone &&
                                                                                    !site->OwnDatum())
                site->SetDatum(old);
    zone->SetDatum(m_pChosenMethod ? m_pChosenMethod->Datum() : nullptr);
    // Read, changed and written back as a whole, so the parameters this page does not edit keep
    // their values.
    tAziParameters azi = zone->AziParameters();
    azi.HorizontalUnit(m_nHorizontalUnits);
    azi.VerticalUnit(m_nVerticalUnits);
    zone->AziParameters(azi);
    m_pSheet->ZoneObject()->SetNames(m_strName, m_strExportName);
    // Only a new system is attached to its group's record here; an existing one keeps the group it
    // has.
    if (m_bNew && m_pSheet->ZoneObject()->m_pGroup)
        zone->SetZoneGroup(dynamic_cast<tZoneGroupRecord*>(m_pSheet->ZoneObject()->m_pGroup->m_pRecord));
}

// ---- geoid model page --------------------------------------------------------------------------------

BOOL CEditGeoidModel::OnInitDialog()
{
    using namespace edit_zone_detail;
    CZonePropertyPage::OnInitDialog();
    GetDlgItem(2155)->ShowWindow(SW_HIDE);
    GetDlgItem(2155)->EnableWindow(FALSE);
    const BOOL readOnly = m_pSheet->IsReadOnly();
    auto* methods = combo(this, 1021);
    for (int i = 0; i < 4; ++i)
        methods->SetItemData(methods->AddString(kGeoidMethods[i]), kGeoidMethodStrings[i]);
    const tZoneRecord* zone = m_pSheet->Zone();
    const CVornaGeoidRecord* geoid = nullptr;
    // The zone refers to the geoid's record, while the lists hold the document's objects, so the
    // object is found by comparing record pointers. It stays null when the zone has no model or
    // there is no document.
    if (const tGeoidConversionRecord* record = zone->GeoidModel(); record && m_pSheet->m_pDocument)
        for (CVornaGeoidRecord* object : m_pSheet->m_pDocument->m_geoids)
            if (object->m_pRecord == record)
                geoid = object;
    // A new system starts with the grid method and the EGM96 model. If that model is not among the
    // listed ones, the page falls back to method 0 with an empty, disabled model list.
    if (m_pSheet->ZoneObject()->GetNameW().empty() && !readOnly) {
        m_dSeparation = kNull;
        GetDlgItem(1024)->EnableWindow(FALSE);
        methods->SetCurSel(1);
        fillModels(nullptr);
        if (combo(this, 1019)->FindStringExact(-1, kEgm96) < 0) {
            methods->SetCurSel(0);
            combo(this, 1019)->ResetContent();
            GetDlgItem(1019)->EnableWindow(FALSE);
        }
    } else {
        m_dSeparation = zone->GeoidSeparation();
        const tGeoidConversionRecord* record = zone->GeoidModel();
        // A constant separation takes precedence over a model. Zero is a real separation and
        // selects method 2; only kNull means there is none.
        if (m_dSeparation != kNull)
            methods->SetCurSel(2);
        else if (dynamic_cast<const tGeoidGridRecord*>(record))
            methods->SetCurSel(1);
        else if (dynamic_cast<const tSiteCalibrationGeoidRecord*>(record))
            methods->SetCurSel(3);
        else if (!record)
            methods->SetCurSel(0);
        else
            methods->EnableWindow(FALSE);
        if (m_dSeparation == kNull)
            GetDlgItem(1024)->EnableWindow(FALSE);
        // Needs the method selected above, which decides the kind of model that is listed.
        fillModels(geoid);
    }
    m_nMethod = methods->GetCurSel();
    if (readOnly)
        for (int id : {1021, 1019, 1024})
            GetDlgItem(id)->EnableWindow(FALSE);
    AddToolTip(2224, "View Geoid Properties");
    UpdateData(FALSE);
    return TRUE;
}

// Lists the models that fit the selected method and preselects the given geoid, or EGM96 when
// geoid is null. Without a match nothing is selected, and ValidateData asks for a choice. Methods
// other than 1 and 3 leave the list empty and disabled.
void CEditGeoidModel::fillModels(const CVornaGeoidRecord* geoid)
{
    using namespace edit_zone_detail;
    auto* models = combo(this, 1019);
    const int method = combo(this, 1021)->GetCurSel();
    models->ResetContent();
    m_strFile.clear();
    m_nModel = -1;
    if (method != 1 && method != 3) {
        models->EnableWindow(FALSE);
        return;
    }
    if (CVornaDoc* document = m_pSheet->m_pDocument)
        for (CVornaGeoidRecord* object : document->m_geoids) {
            const bool wanted = method == 1 ? dynamic_cast<const tGeoidGridRecord*>(object->m_pRecord) != nullptr
                                            : dynamic_cast<const tSiteCalibrationGeoidRecord*>(object->m_pRecord) != nullptr;
            if (!wanted || !listed(*object, document, m_pSheet->ZoneObject()->IsHidden()))
                continue;
            const std::string name = Utf16ToUtf8(object->GetNameW());
            const int at = models->AddString(name.c_str());
            models->SetItemDataPtr(at, object);
            if (geoid ? object == geoid : name == kEgm96)
                m_nModel = at;
        }
    if (m_nModel >= 0) {
        const CVornaGeoidRecord* chosen = geoid;
        if (!chosen)
            for (CVornaGeoidRecord* object : m_pSheet->m_pDocument->m_geoids)
                if (Utf16ToUtf8(object->GetNameW()) == kEgm96)
                    chosen = object;
        // Looks the chosen object up again by pointer, because an entry added later may have
        // shifted it. In a sorted list a model added at 2 moves to 3 when a name sorting before it
        // follows.
        for (int i = 0; i < models->GetCount(); ++i)
            if (models->GetItemDataPtr(i) == chosen)
                m_nModel = i;
        models->SetCurSel(m_nModel);
        showFile();
    }
    models->EnableWindow(!m_pSheet->IsReadOnly());
}

// Sets only m_strFile, so the caller must follow with UpdateData(FALSE) to display it. It becomes
// empty without a selection or for a model that is not a grid.
void CEditGeoidModel::showFile()
{
    auto* models = edit_zone_detail::combo(this, 1019);
    const int sel = models->GetCurSel();
    const auto* object = sel < 0 ? nullptr : static_cast<CVornaGeoidRecord*>(models->GetItemDataPtr(sel));
    const auto* grid = object ? dynamic_cast<const tGeoidGridRecord*>(object->m_pRecord) : nullptr;
    m_strFile = grid ? Utf16ToUtf8(grid->GridFileName()) : std::string();
}

void CEditGeoidModel::DoDataExchange(CDataExchange* pDX)
{
    CZonePropertyPage::DoDataExchange(pDX);
    DDX_NarrowText(pDX, 1023, m_strFile);
    DDX_Height(pDX, 1024, m_dSeparation);
}

BOOL CEditGeoidModel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    using namespace edit_zone_detail;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == 1021 && code == CBN_SELENDOK) {
        SetModified(TRUE);
        // The earlier model belongs to another method, so null is passed and EGM96 is the only
        // candidate for preselection.
        fillModels(nullptr);
        const int method = combo(this, 1021)->GetCurSel();
        if (!m_pSheet->IsReadOnly()) {
            if (method == 2) {
                GetDlgItem(1024)->EnableWindow(TRUE);
                GetDlgItem(1019)->EnableWindow(FALSE);
            } else {
                if ((method == 1 || method == 3) && combo(this, 1019)->GetCount() == 0) {
                    AfxMessageBox("No Geoid Models of this type are defined in the database.", MB_OK | MB_ICONWARNING);
                    GetDlgItem(1019)->EnableWindow(FALSE);
                }
                // Leaving the constant method drops the separation, so the field shows no stale
                // height beside a model.
                m_dSeparation = kNull;
                GetDlgItem(1024)->EnableWindow(FALSE);
            }
        }
        UpdateData(FALSE);
        return TRUE;
    }
    if (id == 1019 && code == CBN_SELENDOK) {
        SetModified(TRUE);
        m_nModel = combo(this, 1019)->GetCurSel();
        showFile();
        UpdateData(FALSE);
        return TRUE;
    }
    if (id == 2224 && code == BN_CLICKED) {
        const int sel = combo(this, 1019)->GetCurSel();
        if (sel < 0)
            AfxMessageBox("Cannot view Geoid Model Properties\nA Geoid Model has not been selected.", MB_OK | MB_ICONWARNING);
        else
            static_cast<CVornaGeoidRecord*>(combo(this, 1019)->GetItemDataPtr(sel))->Edit(true, m_pSheet->m_pDocument);
        return TRUE;
    }
    return CZonePropertyPage::OnCommand(wParam, lParam);
}

BOOL CEditGeoidModel::ValidateData()
{
    using namespace edit_zone_detail;
    // Cleared first, because methods 0 and 2 return successfully without choosing a model.
    m_pChosenGeoid = nullptr;
    m_nMethod = combo(this, 1021)->GetCurSel();
    m_nModel = combo(this, 1019)->GetCurSel();
    if (m_nMethod < 0) {
        FailAt(GetDlgItem(1021), "A Geoid Method must be selected.");
        return FALSE;
    }
    if (m_nMethod == 2) {
        if (m_dSeparation == kNull) {
            FailAt(GetDlgItem(1024), "Null Entries are not permitted");
            return FALSE;
        }
        return TRUE;
    }
    if (m_nMethod == 0)
        return TRUE;
    if (m_nModel < 0) {
        // An empty model list offers nothing to pick, so the failure then points at the method
        // list, where the user can choose another method.
        FailAt(GetDlgItem(combo(this, 1019)->GetCount() > 0 ? 1019 : 1021), "A Geoid Model must be selected.");
        return FALSE;
    }
    m_pChosenGeoid = static_cast<CVornaGeoidRecord*>(combo(this, 1019)->GetItemDataPtr(m_nModel));
    return TRUE;
}

void CEditGeoidModel::SaveData()
{
    tZoneRecord* zone = m_pSheet->Zone();
    // Both values are written on each save, so at most one is set: a model for methods 1 and 3, a
    // separation for method 2, neither for method 0. OnInitDialog derives the method from this
    // pair when the sheet is next opened.
    const bool model = (m_nMethod == 1 || m_nMethod == 3) && m_pChosenGeoid;
    zone->SetGeoidModel(model ? dynamic_cast<tGeoidConversionRecord*>(m_pChosenGeoid->m_pRecord) : nullptr);
    zone->GeoidSeparation(m_nMethod == 2 ? m_dSeparation : edit_zone_detail::kNull);
}
