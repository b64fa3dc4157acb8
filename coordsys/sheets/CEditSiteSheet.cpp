/*
 * Runs the property sheet of a site and implements its site, datum and geoid pages, with the pages
 * chosen by the dynamic type of the record. A page loads the record in OnInitDialog(), checks its
 * controls in ValidateData(), which also fills members that SaveData() relies on, and writes the
 * record in SaveData(). The coordinate system picked on the site page is shared through the
 * sheet's m_pSelectedZone. The datum and geoid pages look at it again whenever they become active,
 * since their defaults come from it. The objects behind the list rows come from the document, and
 * the pages keep bare pointers to them.
 */
#include "coordsys/sheets/CEditSiteSheet.h"

#include "coordsys/sheets/RecordNames.h"
#include "coordsys/sheets/CEditSiteGroundScaleFactor.h"

#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

namespace edit_site_detail {

// Stands for no constant separation. It is compared with ==, so the exact value matters: a page or
// record has a constant separation when its value differs from this one.
constexpr double kNull = 1e308;
// The position in this list is the unit code itself: the combos are filled in this order and a
// code is passed straight to SetCurSel(), so code 1 selects Feet. Reordering the texts would
// change what the stored codes show.
constexpr const char* kUnits[13] = {"Meters",         "Feet",        "Inches",          "Yards", "Kilometers",
                                    "Miles",          "Nautical Miles", "US Survey Feet", "Millimeters",
                                    "Namibian Meters", "Chains",     "Links",           "Centimeters"};
constexpr const char* kNameExists = "A Record with this name already exists.";
constexpr const char* kEgm96 = "EGM96 (Global)";

CComboBox* combo(CWnd* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }

// Hidden records are offered to a hidden site while the document shows hidden records.
bool hiddenAllowed(const CVornaDoc* document, bool siteHidden) { return siteHidden && document && document->ShowHidden(); }

// A record has to pass both tests: the document's block version supports it, and it is either
// visible or hidden records are allowed. Without a document there is no version to test, and
// hidden records are left out.
bool listed(const CVornaRecord& record, const CVornaDoc* document, bool siteHidden)
{
    if (document && !record.IsSupportedInVersion(document->CSIBVersion()))
        return false;
    return !record.IsHidden() || hiddenAllowed(document, siteHidden);
}

// Posted to the sheet from a page's start: the sheet is cancelled once its loop runs.
void cancelSheet(CWnd* sheet, const char* message)
{
    AfxMessageBox(message, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    sheet->PostMessage(WM_COMMAND, IDCANCEL, 0);
    sheet->ShowWindow(SW_HIDE);
}

}  // namespace edit_site_detail

// ---- sheet -------------------------------------------------------------------------------------------

CEditSiteSheet::CEditSiteSheet(CVornaDoc* document, CVornaSiteRecord* site, BOOL readOnly)
    : CVornaPropertySheet("Site Properties", document, site, readOnly), m_pSite(site)
{
    m_bNewRecord = site->GetNameW().empty();
    if (IsZoneBased()) {
        m_pSitePage = std::make_unique<CEditZoneBasedSite>(this);
        m_pDatumPage = std::make_unique<CEditSiteDatum>(this);
        SetTitle("Coordinate System Based Site Properties");
    } else if (IsLatLong()) {
        m_pSitePage = std::make_unique<CEditSite>(this);
        m_pDatumPage = std::make_unique<CEditSiteDatum>(this);
        SetTitle("Lat/Long Site Properties");
    } else {
        m_pSitePage = std::make_unique<CEditSite>(this);
        m_pSitePage->m_nIDHelp = 2256;
        SetTitle("Direct Calibration Site Properties");
    }
    m_pGeoidPage = std::make_unique<CEditSiteGeoid>(this);
    // The sheet gets plain pointers while the page members own the pages, so the pages have to
    // live as long as the sheet uses them. The order of these calls is the order of the tabs and
    // of the wizard's steps: site, datum unless the site is a direct calibration, geoid, the
    // calibration pages, and last the location page of a coordinate system based site.
    AddPage(m_pSitePage.get());
    if (m_pDatumPage)
        AddPage(m_pDatumPage.get());
    AddPage(m_pGeoidPage.get());
    AddCalibrationPages();
    if (IsZoneBased()) {
        m_pLocationPage = std::make_unique<CEditSiteGroundScaleFactor>(this);
        AddPage(m_pLocationPage.get());
    }
}

CEditSiteSheet::~CEditSiteSheet() = default;

tSiteRecord* CEditSiteSheet::Site() const { return m_pSite ? m_pSite->Site() : nullptr; }
bool CEditSiteSheet::IsZoneBased() const { return dynamic_cast<tZoneBasedSiteRecord*>(Site()) != nullptr; }
// A record that passes both casts counts as coordinate system based, which keeps the two answers
// exclusive.
bool CEditSiteSheet::IsLatLong() const { return !IsZoneBased() && dynamic_cast<tLatLongSiteRecord*>(Site()) != nullptr; }
bool CEditSiteSheet::IsDirect() const { return dynamic_cast<tDirectSiteCalibrationRecord*>(Site()) != nullptr; }

int EditSiteRecord(CVornaDoc* document, CVornaSiteRecord* site, BOOL readOnly)
{
    // Plane and transverse Mercator sites live outside the database: no sheet for them.
    const tSiteRecord* record = site ? site->Site() : nullptr;
    // The lat/long test compares the exact type, so a class derived from tLatLongSiteRecord is
    // turned away unless one of the other two casts accepts it. A refused or missing site gives
    // IDCANCEL, the same as a cancelled sheet.
    if (!record || (!dynamic_cast<const tZoneBasedSiteRecord*>(record) && typeid(*record) != typeid(tLatLongSiteRecord) &&
                    !dynamic_cast<const tDirectSiteCalibrationRecord*>(record)))
        return IDCANCEL;
    CUiResources::LoadLibrary("vorna/VornaSheets");
    CEditSiteSheet sheet(document, site, readOnly);
    // Wizard mode has to be set before DoModal() creates the window. A wizard ends with
    // ID_WIZFINISH instead of IDOK, which is why both are mapped to IDOK below.
    if (sheet.m_bNewRecord && !sheet.IsReadOnly())
        sheet.SetWizardMode();
    const INT_PTR result = sheet.DoModal();
    return result == IDOK || result == ID_WIZFINISH ? IDOK : IDCANCEL;
}

// Marks the page as changed for edited text and for list choices made by the user. SetCurSel()
// sends no CBN_SELENDOK, so selecting a row from code does not count as a change. Where a page
// handles a choice itself and returns early, it calls SetModified() on its own.
BOOL CEditSitePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    if (code == EN_CHANGE || code == CBN_SELENDOK)
        SetModified(TRUE);
    return CSitePropertyPage::OnCommand(wParam, lParam);
}

// ---- site page ---------------------------------------------------------------------------------------

BOOL CEditSite::OnInitDialog()
{
    using namespace edit_site_detail;
    CEditSitePage::OnInitDialog();
    m_exportNameEdit.SubclassDlgItem(2163, this);
    // The export name in the settings' ASCII font, when they name one.
    if (CFont* ascii = CVornaAppManager::Get().AsciiFont())
        m_exportNameEdit.SetFont(ascii, TRUE);
    CVornaSiteRecord* object = m_pSheet->SiteObject();
    m_strName = object->GetNameW();
    m_strExportName = object->GetExportName();
    for (int id : {2160, 2161})
        for (const char* unit : kUnits)
            combo(this, id)->AddString(unit);
    tSiteRecord* site = m_pSheet->Site();
    tAziParameters azi = site->AziParameters();
    if (m_strName.empty()) {
        m_bNew = TRUE;
        if (!m_pSheet->IsReadOnly()) {
            // A new site takes the units of the application settings. They go into the record at
            // once, not in SaveData(); a read-only sheet leaves the record untouched.
            azi.HorizontalUnit(CVornaAppManager::Get().DistanceUnits());
            azi.VerticalUnit(CVornaAppManager::Get().HeightUnits());
            site->AziParameters(azi);
        }
    }
    combo(this, 2160)->SetCurSel(azi.HorizontalUnit());
    combo(this, 2161)->SetCurSel(azi.VerticalUnit());
    if (m_pSheet->IsReadOnly())
        for (int id : {2162, 2163, 2160, 2161})
            GetDlgItem(id)->EnableWindow(FALSE);
    AddToolTip(2162, "Display Name on PC");
    AddToolTip(2163, "Name used in Export File");
    UpdateData(FALSE);
    return TRUE;
}

void CEditSite::DoDataExchange(CDataExchange* pDX)
{
    CEditSitePage::DoDataExchange(pDX);
    // The display name is checked before the export name.
    DDX_NameControl(pDX, 2162, m_nameEdit, &m_exportNameEdit);
    DDX_RecordName(pDX, 2162, m_strName);
    DDX_ExportName(pDX, 2163, m_strExportName);
}

// Checks the names first, then the units, and stops at the first failure. The two unit members are
// set only once all checks have passed, and SaveData() depends on them. Without a document the
// duplicate checks are skipped.
BOOL CEditSite::ValidateData()
{
    using namespace edit_site_detail;
    if (const int id = vorna_sheets::EmptyNameControl(m_strName, m_strExportName, 2162, 2163)) {
        FailAt(GetDlgItem(id), vorna_sheets::EmptyNameText(id, 2163));
        return FALSE;
    }
    if (CVornaDoc* document = m_pSheet->m_pDocument) {
        for (const CVornaSiteRecord* other : document->m_sites)
            if (other->GetNameW() == m_strName) {
                // Finding the site itself under its own name is no clash, so an unchanged name
                // passes. The search ends at the first match.
                if (other != m_pSheet->SiteObject()) {
                    FailAt(GetDlgItem(2162), kNameExists);
                    return FALSE;
                }
                break;
            }
        for (const CVornaSiteRecord* other : document->m_sites)
            if (other->GetExportName() == m_strExportName) {
                if (other != m_pSheet->SiteObject()) {
                    FailAt(GetDlgItem(2163), kNameExists);
                    return FALSE;
                }
                break;
            }
    }
    const int horizontal = combo(this, 2160)->GetCurSel();
    const int vertical = combo(this, 2161)->GetCurSel();
    if (horizontal < 0) {
        FailAt(GetDlgItem(2160), "Horizontal Units must be specified");
        return FALSE;
    }
    if (vertical < 0) {
        FailAt(GetDlgItem(2161), "Vertical Units must be specified");
        return FALSE;
    }
    m_nHorizontalUnits = horizontal;
    m_nVerticalUnits = vertical;
    return TRUE;
}

// The parameters are read, changed in the two units and set back as a whole, so the other values
// in tAziParameters survive.
void CEditSite::SaveData()
{
    tSiteRecord* site = m_pSheet->Site();
    tAziParameters azi = site->AziParameters();
    azi.HorizontalUnit(m_nHorizontalUnits);
    azi.VerticalUnit(m_nVerticalUnits);
    site->AziParameters(azi);
    m_pSheet->SiteObject()->SetNames(m_strName, m_strExportName);
}

// ---- coordinate system based site page ---------------------------------------------------------------

BOOL CEditZoneBasedSite::OnInitDialog()
{
    using namespace edit_site_detail;
    // The base page goes first: it sets m_bNew and fills the unit lists that are used below.
    CEditSite::OnInitDialog();
    CVornaDoc* document = m_pSheet->m_pDocument;
    const bool hidden = hiddenAllowed(document, m_pSheet->SiteObject()->IsHidden());
    auto* groups = combo(this, 2153);
    if (document)
        for (CVornaZoneGroupRecord* group : document->m_zoneGroups) {
            // A group is offered only if at least one of its zones may be shown; otherwise
            // choosing it would give an empty zone list.
            bool any = false;
            for (const CVornaZoneRecord* zone : group->m_members)
                any = any || !zone->IsHidden() || hidden;
            if (!any || (document && !group->IsSupportedInVersion(document->CSIBVersion())))
                continue;
            groups->SetItemDataPtr(groups->AddString(Utf16ToUtf8(group->GetNameW()).c_str()), group);
        }
    if (groups->GetCount() == 0) {
        cancelSheet(m_pSheet, "Cannot create a Site\nDatabase does not contain any valid coordinate system records.");
        return FALSE;
    }
    const auto* site = dynamic_cast<tZoneBasedSiteRecord*>(m_pSheet->Site());
    const tZoneRecord* zone = site->Zone();
    // A new site starts at the first group. An existing one is placed by searching the groups for
    // the member that wraps its zone record, compared by pointer. If no listed group has it,
    // nothing is selected and fillZones() leaves the zone list empty.
    if (m_bNew || !zone)
        groups->SetCurSel(0);
    else
        for (int i = 0; i < groups->GetCount(); ++i)
            for (const CVornaZoneRecord* member : static_cast<CVornaZoneGroupRecord*>(groups->GetItemDataPtr(i))->m_members)
                if (member->m_pRecord == zone)
                    groups->SetCurSel(i);
    fillZones();
    if (m_bNew) {
        combo(this, 2154)->SetCurSel(0);
        m_bUseZoneUnits = 1;
        zoneChosen();
        // zoneChosen() has just marked the page as changed, although the user has done nothing
        // yet.
        SetModified(FALSE);
    } else if (const auto* chosen = dynamic_cast<CVornaZoneRecord*>(m_pSheet->m_pSelectedZone)) {
        // Whether the site follows its system's units is worked out by comparison. Both units have
        // to agree: with feet horizontally on both sides but meters against feet vertically, the
        // box stays clear.
        const tAziParameters& mine = m_pSheet->Site()->AziParameters();
        const tAziParameters& its = chosen->Zone()->AziParameters();
        m_bUseZoneUnits = mine.HorizontalUnit() == its.HorizontalUnit() && mine.VerticalUnit() == its.VerticalUnit();
    }
    if (m_pSheet->IsReadOnly()) {
        for (int id : {2153, 2154, 2155})
            GetDlgItem(id)->EnableWindow(FALSE);
    } else {
        GetDlgItem(2160)->EnableWindow(!m_bUseZoneUnits);
        GetDlgItem(2161)->EnableWindow(!m_bUseZoneUnits);
    }
    AddToolTip(2225, "View Coordinate System Properties");
    UpdateData(FALSE);
    return TRUE;
}

// Lists the zones of the selected group that may be shown. When the site's own zone is among them,
// it is selected and becomes the sheet's selected zone. Each row carries its CVornaZoneRecord as
// item data, which zoneChosen() and ValidateData() cast back.
void CEditZoneBasedSite::fillZones()
{
    using namespace edit_site_detail;
    auto* zones = combo(this, 2154);
    zones->ResetContent();
    const int at = combo(this, 2153)->GetCurSel();
    if (at < 0)
        return;
    const bool hidden = hiddenAllowed(m_pSheet->m_pDocument, m_pSheet->SiteObject()->IsHidden());
    const tZoneRecord* current = dynamic_cast<tZoneBasedSiteRecord*>(m_pSheet->Site())->Zone();
    for (CVornaZoneRecord* zone : static_cast<CVornaZoneGroupRecord*>(combo(this, 2153)->GetItemDataPtr(at))->m_members) {
        if (zone->IsHidden() && !hidden)
            continue;
        const int row = zones->AddString(Utf16ToUtf8(zone->GetNameW()).c_str());
        zones->SetItemDataPtr(row, zone);
        if (current && zone->m_pRecord == current) {
            zones->SetCurSel(row);
            m_pSheet->m_pSelectedZone = zone;
        }
    }
}

// Only the lists change here. The units reach the record through ValidateData() and SaveData(),
// like units picked by hand.
void CEditZoneBasedSite::showZoneUnits()
{
    using namespace edit_site_detail;
    const auto* zone = dynamic_cast<CVornaZoneRecord*>(m_pSheet->m_pSelectedZone);
    if (!m_bUseZoneUnits || !zone)
        return;
    combo(this, 2160)->SetCurSel(zone->Zone()->AziParameters().HorizontalUnit());
    combo(this, 2161)->SetCurSel(zone->Zone()->AziParameters().VerticalUnit());
}

// Publishes the choice to the sheet at once, before the page is validated, so that the datum,
// geoid and location pages can work with it.
void CEditZoneBasedSite::zoneChosen()
{
    auto* zones = edit_site_detail::combo(this, 2154);
    if (zones->GetCurSel() < 0)
        return;
    SetModified(TRUE);
    m_pSheet->m_pSelectedZone = static_cast<CVornaZoneRecord*>(zones->GetItemDataPtr(zones->GetCurSel()));
    showZoneUnits();
}

void CEditZoneBasedSite::DoDataExchange(CDataExchange* pDX)
{
    CEditSite::DoDataExchange(pDX);
    DDX_Check(pDX, 2155, m_bUseZoneUnits);
}

BOOL CEditZoneBasedSite::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == 2153 && code == CBN_SELENDOK) {
        SetModified(TRUE);
        fillZones();
        return TRUE;
    }
    if (id == 2154 && code == CBN_SELENDOK) {
        zoneChosen();
        return TRUE;
    }
    if (id == 2155 && code == BN_CLICKED) {
        // The exchange comes first because showZoneUnits() acts on the new state of the box.
        // Clearing the box keeps the units shown and just unlocks the lists.
        UpdateData(TRUE);
        SetModified(TRUE);
        showZoneUnits();
        if (!m_pSheet->IsReadOnly()) {
            GetDlgItem(2160)->EnableWindow(!m_bUseZoneUnits);
            GetDlgItem(2161)->EnableWindow(!m_bUseZoneUnits);
        }
        return TRUE;
    }
    if (id == 2225 && code == BN_CLICKED) {
        if (!m_pSheet->m_pSelectedZone)
            AfxMessageBox("Cannot view Coordinate System Properties\nA Coordinate System has not been selected.",
                          MB_OK | MB_ICONWARNING);
        else
            m_pSheet->m_pSelectedZone->Edit(true, m_pSheet->m_pDocument);
        return TRUE;
    }
    return CEditSite::OnCommand(wParam, lParam);
}

// Runs the base checks first, then requires a group and a zone. Outside the wizard, a zone whose
// record is not the site's present one also needs the user's consent.
BOOL CEditZoneBasedSite::ValidateData()
{
    using namespace edit_site_detail;
    if (!CEditSite::ValidateData())
        return FALSE;
    if (combo(this, 2153)->GetCurSel() < 0) {
        FailAt(GetDlgItem(2153), "A Coordinate System Group must be selected");
        return FALSE;
    }
    auto* zones = combo(this, 2154);
    if (zones->GetCurSel() < 0) {
        FailAt(GetDlgItem(2154), "A Coordinate System must be selected");
        return FALSE;
    }
    auto* chosen = static_cast<CVornaZoneRecord*>(zones->GetItemDataPtr(zones->GetCurSel()));
    const tZoneRecord* current = dynamic_cast<tZoneBasedSiteRecord*>(m_pSheet->Site())->Zone();
    if (!m_pSheet->IsWizard() && chosen->m_pRecord != current &&
        AfxMessageBox("WARNING:\nChanging Coordinate System will invalidate\nsite calibration data\n\nAre you sure you "
                      "want to change the Coordinate System",
                      MB_ICONQUESTION | MB_YESNO) != IDYES) {
        // After a No, the group that holds the record's zone is selected again, and fillZones()
        // then reselects the zone and resets the sheet's selected zone.
        auto* groups = combo(this, 2153);
        for (int i = 0; i < groups->GetCount(); ++i)
            for (const CVornaZoneRecord* member : static_cast<CVornaZoneGroupRecord*>(groups->GetItemDataPtr(i))->m_members)
                if (member->m_pRecord == current)
                    groups->SetCurSel(i);
        fillZones();
        GetDlgItem(2153)->SetFocus();
        return FALSE;
    }
    m_pSheet->m_pSelectedZone = chosen;
    return TRUE;
}

void CEditZoneBasedSite::SaveData()
{
    // Names and units are stored first, then the zone. Without a selected zone the record keeps
    // the one it has.
    CEditSite::SaveData();
    if (auto* zone = dynamic_cast<CVornaZoneRecord*>(m_pSheet->m_pSelectedZone))
        dynamic_cast<tZoneBasedSiteRecord*>(m_pSheet->Site())->SetZone(zone->Zone());
}

// ---- site datum page ---------------------------------------------------------------------------------

const tDatumConversionRecord* CEditSiteDatum::siteDatum() const
{
    const auto* site = dynamic_cast<tLatLongSiteRecord*>(m_pSheet->Site());
    return site ? site->Datum() : nullptr;
}

// Lists the datum groups that suit the document, then lets decideDefaults() and showCurrent()
// settle what is selected. The order of those two matters, since showCurrent() reads the flag that
// decideDefaults() sets.
BOOL CEditSiteDatum::OnInitDialog()
{
    using namespace edit_site_detail;
    CEditSitePage::OnInitDialog();
    CVornaDoc* document = m_pSheet->m_pDocument;
    auto* names = combo(this, 2165);
    if (document)
        for (CVornaDatumGroupRecord* group : document->m_datumGroups) {
            group->SetVersion(document->CSIBVersion());
            if (listed(*group, document, m_pSheet->SiteObject()->IsHidden()))
                names->SetItemDataPtr(names->AddString(Utf16ToUtf8(group->GetNameW()).c_str()), group);
        }
    if (names->GetCount() == 0) {
        cancelSheet(m_pSheet, "Cannot create record\nThere are no valid Datum Transformations defined.");
        return FALSE;
    }
    decideDefaults();
    showCurrent();
    // In the wizard, a page with no method selected falls back to the first group and its first
    // method. fillMethods() has to run in between, as it fills the list that the second
    // SetCurSel() acts on.
    if (m_pSheet->IsWizard() && combo(this, 2164)->GetCurSel() < 0) {
        names->SetCurSel(0);
        fillMethods();
        combo(this, 2164)->SetCurSel(0);
    }
    if (m_pSheet->IsReadOnly())
        for (int id : {2165, 2164, 2155})
            GetDlgItem(id)->EnableWindow(FALSE);
    AddToolTip(2223, "View Datum Transformation Properties");
    UpdateData(FALSE);
    return TRUE;
}

// Sets the flag from the record and the sheet's selected zone. If that zone has a transformation,
// the flag is set when the site has none of its own. If it has none, there is nothing to default
// to, so the flag is cleared and the box disabled. A lat/long site has no coordinate system to
// take defaults from, so its box is hidden as well.
void CEditSiteDatum::decideDefaults()
{
    if (m_pSheet->IsZoneBased()) {
        const auto* zone = dynamic_cast<CVornaZoneRecord*>(m_pSheet->m_pSelectedZone);
        if (zone && zone->Zone()->Datum()) {
            m_bUseDefaults = dynamic_cast<tZoneBasedSiteRecord*>(m_pSheet->Site())->OwnDatum() == nullptr;
            GetDlgItem(2155)->EnableWindow(!m_pSheet->IsReadOnly());
        } else {
            m_bUseDefaults = 0;
            GetDlgItem(2155)->EnableWindow(FALSE);
        }
    } else {
        m_bUseDefaults = 0;
        GetDlgItem(2155)->ShowWindow(SW_HIDE);
        GetDlgItem(2155)->EnableWindow(FALSE);
    }
}

// Picks what to display in a fixed order: the choice in m_pChosen, then the system's
// transformation if defaults are on, then what siteDatum() gives. When none is found the
// selections stay as they are.
void CEditSiteDatum::showCurrent()
{
    using namespace edit_site_detail;
    const tDatumConversionRecord* shown = m_pChosen ? m_pChosen->Datum() : nullptr;
    if (!shown) {
        const auto* zone = dynamic_cast<CVornaZoneRecord*>(m_pSheet->m_pSelectedZone);
        shown = m_pSheet->IsZoneBased() && m_bUseDefaults && zone ? zone->Zone()->Datum() : siteDatum();
    }
    if (shown) {
        auto* names = combo(this, 2165);
        // The group list is searched by the transformation's name. If it is missing,
        // FindStringExact() gives -1, which clears the selection and makes fillMethods() leave an
        // empty list.
        const int at = names->FindStringExact(-1, Utf16ToUtf8(shown->Name()).c_str());
        names->SetCurSel(at);
        fillMethods();
        auto* methods = combo(this, 2164);
        // Records are matched by pointer, and a hit replaces the row that fillMethods()
        // preselected.
        for (int i = 0; i < methods->GetCount(); ++i)
            if (static_cast<CVornaDatumMethodRecord*>(methods->GetItemDataPtr(i))->Datum() == shown)
                methods->SetCurSel(i);
    }
    if (!m_pSheet->IsReadOnly()) {
        GetDlgItem(2165)->EnableWindow(!m_bUseDefaults);
        GetDlgItem(2164)->EnableWindow(!m_bUseDefaults);
    }
}

// Fills the method list for the selected group and preselects a row: the site's current method if
// present, otherwise one marked as default, otherwise the single method of a one-member group.
void CEditSiteDatum::fillMethods()
{
    auto* methods = edit_site_detail::combo(this, 2164);
    methods->ResetContent();
    const int at = edit_site_detail::combo(this, 2165)->GetCurSel();
    if (at < 0)
        return;
    auto* group = static_cast<CVornaDatumGroupRecord*>(edit_site_detail::combo(this, 2165)->GetItemDataPtr(at));
    const tDatumConversionRecord* current = siteDatum();
    bool met = false;
    for (CVornaDatumMethodRecord* method : group->m_members) {
        const int row = methods->AddString(Utf16ToUtf8(method->GetNameW()).c_str());
        methods->SetItemDataPtr(row, method);
        const tDatumConversionRecord* record = method->Datum();
        const bool isCurrent = record && record == current;
        // met stops a later default from displacing the current method. With default, current and
        // default in rows 0, 1 and 2, the selection goes to 0, moves to 1 and stays there.
        if (!met && (isCurrent || (record && record->IsDefault())))
            methods->SetCurSel(row);
        met = met || isCurrent;
    }
    if (group->m_members.size() == 1)
        methods->SetCurSel(0);
}

// The zone may have been changed on the site page since the last visit, and with it the default
// transformation, so the state is worked out again on each activation.
BOOL CEditSiteDatum::OnSetActive()
{
    decideDefaults();
    showCurrent();
    UpdateData(FALSE);
    return CEditSitePage::OnSetActive();
}

void CEditSiteDatum::DoDataExchange(CDataExchange* pDX)
{
    CEditSitePage::DoDataExchange(pDX);
    DDX_Check(pDX, 2155, m_bUseDefaults);
}

BOOL CEditSiteDatum::OnCommand(WPARAM wParam, LPARAM lParam)
{
    using namespace edit_site_detail;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == 2165 && code == CBN_SELENDOK) {
        SetModified(TRUE);
        fillMethods();
        return TRUE;
    }
    if (id == 2155 && code == BN_CLICKED) {
        UpdateData(TRUE);
        SetModified(TRUE);
        // With defaults on, an earlier choice has to go, as showCurrent() would display it ahead
        // of the system's transformation.
        if (m_bUseDefaults)
            m_pChosen = nullptr;
        showCurrent();
        return TRUE;
    }
    if (id == 2223 && code == BN_CLICKED) {
        if (combo(this, 2165)->GetCurSel() < 0)
            AfxMessageBox("Cannot view Datum Transformation Properties\nA Datum Transformation Name has not been selected.",
                          MB_OK | MB_ICONWARNING);
        else if (combo(this, 2164)->GetCurSel() < 0)
            AfxMessageBox("Cannot view Datum Transformation Properties\nA Datum Transformation Method has not been selected.",
                          MB_OK | MB_ICONWARNING);
        else
            static_cast<CVornaDatumMethodRecord*>(combo(this, 2164)->GetItemDataPtr(combo(this, 2164)->GetCurSel()))
                ->Edit(true, m_pSheet->m_pDocument);
        return TRUE;
    }
    return CEditSitePage::OnCommand(wParam, lParam);
}

// Leaves the result in m_pChosen for SaveData(): null when defaults are used, otherwise the
// selected method. It is cleared first, so a failed check leaves no earlier choice behind.
BOOL CEditSiteDatum::ValidateData()
{
    using namespace edit_site_detail;
    m_pChosen = nullptr;
    m_nMethod = combo(this, 2164)->GetCurSel();
    if (m_bUseDefaults)
        return TRUE;
    if (combo(this, 2165)->GetCurSel() < 0) {
        FailAt(GetDlgItem(2165), "A Datum Transformation Name must be selected");
        return FALSE;
    }
    if (m_nMethod < 0) {
        FailAt(GetDlgItem(2164), "A Datum Transformation Method must be selected");
        return FALSE;
    }
    auto* selected = static_cast<CVornaDatumMethodRecord*>(combo(this, 2164)->GetItemDataPtr(m_nMethod));
    if (!m_pSheet->IsWizard()) {
        // A site without a transformation of its own or its system's has none to keep: choosing one
        // is a change.
        const tDatumConversionRecord* current = siteDatum();
        // The comparison is by transformation name, so switching to another method of the same
        // name brings no warning.
        const bool changed = !current || !selected->Datum() || current->Name() != selected->Datum()->Name();
        if (changed && AfxMessageBox("WARNING:\nChanging Datum Transformation will invalidate\nsite calibration data\n\n"
                                     "Are you sure you want to change the Datum",
                                     MB_ICONQUESTION | MB_YESNO) != IDYES) {
            // Back to the site's own state: its system's transformation when it has none of its
            // own and the system has one.
            decideDefaults();
            showCurrent();
            UpdateData(FALSE);
            GetDlgItem(2165)->SetFocus();
            return FALSE;
        }
    }
    m_pChosen = selected;
    return TRUE;
}

// A null datum is stored when defaults are on. For a coordinate system based site,
// decideDefaults() takes the absence of an own datum as the sign that the system's applies.
void CEditSiteDatum::SaveData()
{
    auto* site = dynamic_cast<tLatLongSiteRecord*>(m_pSheet->Site());
    if (!site)
        return;
    site->SetDatum(m_bUseDefaults || !m_pChosen ? nullptr : m_pChosen->Datum());
}

// ---- site geoid page ---------------------------------------------------------------------------------

BOOL CEditSiteGeoid::OnInitDialog()
{
    using namespace edit_site_detail;
    CEditSitePage::OnInitDialog();
    tSiteRecord* site = m_pSheet->Site();
    const bool wizard = m_pSheet->IsWizard();
    if (m_pSheet->IsZoneBased()) {
        m_bUseDefaults = wizard ? 1 : dynamic_cast<tZoneBasedSiteRecord*>(site)->UseSystemGeoid();
    } else if (m_pSheet->IsDirect()) {
        GetDlgItem(2155)->SetWindowText("Calculate Geoid Model From Projection Parameters");
        // An existing direct calibration counts as using the projection parameters when it has
        // neither a geoid model nor a constant separation.
        m_bUseDefaults = wizard || (!site->GeoidModel() && site->GeoidSeparation() == kNull);
    } else {
        m_bUseDefaults = 0;
        GetDlgItem(2155)->ShowWindow(SW_HIDE);
        GetDlgItem(2155)->EnableWindow(FALSE);
    }
    auto* methods = combo(this, 1021);
    const char* first = m_pSheet->IsDirect() ? "Using Projection Parameters" : "No Geoid Model";
    // The row numbers serve as method codes throughout the class: 0 for no model or the projection
    // parameters, 1 for a grid, 2 for a constant separation, 3 for a site calibrated geoid. The
    // list has to keep this order.
    const char* texts[4] = {first, "Geoid Grid Model", "Constant Separation", "Site Calibrated Geoid"};
    for (int i = 0; i < 4; ++i)
        methods->SetItemData(methods->AddString(texts[i]), static_cast<DWORD_PTR>(196 + i));
    // Only lat/long sites get here, since the other two kinds have the flag set in the wizard.
    // They start with the global grid model if it is listed, and otherwise with no model.
    if (wizard && !m_bUseDefaults) {
        methods->SetCurSel(1);
        // The method has to be selected before this call, because fillModels() reads it from the
        // list.
        fillModels(nullptr);
        GetDlgItem(1024)->EnableWindow(FALSE);
        auto* models = combo(this, 1019);
        const int at = models->FindStringExact(-1, kEgm96);
        if (at >= 0) {
            models->SetCurSel(at);
            m_nModel = at;
            m_pChosen = static_cast<CVornaGeoidRecord*>(models->GetItemDataPtr(at));
        } else {
            methods->SetCurSel(0);
            models->ResetContent();
            m_strFile.clear();
            GetDlgItem(1019)->EnableWindow(FALSE);
        }
    } else {
        showCurrent();
    }
    if (CWnd* label = GetDlgItem(2194))
        CVornaAppManager::AppendSuffix(CVornaAppManager::Get().HeightSuffix(), label);
    if (m_pSheet->IsReadOnly())
        for (int id : {1021, 1019, 2155, 1024})
            GetDlgItem(id)->EnableWindow(FALSE);
    // If the page opens with defaults on, the first click on the box clears it without an earlier
    // tick having saved anything; this pair is then what gets restored.
    m_dSavedSeparation = m_dSeparation;
    m_pSavedChosen = m_pChosen;
    AddToolTip(2224, "View Geoid Properties");
    UpdateData(FALSE);
    return TRUE;
}

void CEditSiteGeoid::enableControls()
{
    if (!m_pSheet->IsReadOnly())
        GetDlgItem(1021)->EnableWindow(!m_bUseDefaults);
}

// Looks for what to display in this order: the chosen model, a separation the page already holds,
// the system's geoid if defaults are on, then the record's. Where the source has no model, its
// separation is copied into m_dSeparation, which makes selectByRecord() show the constant method
// unless that value is kNull too.
void CEditSiteGeoid::showCurrent()
{
    const tGeoidConversionRecord* record = m_pChosen ? dynamic_cast<tGeoidConversionRecord*>(m_pChosen->m_pRecord) : nullptr;
    if (!record && m_dSeparation == edit_site_detail::kNull) {
        const auto* zone = dynamic_cast<CVornaZoneRecord*>(m_pSheet->m_pSelectedZone);
        if (m_pSheet->IsZoneBased() && m_bUseDefaults && zone) {
            record = zone->Zone()->GeoidModel();
            if (!record)
                m_dSeparation = zone->Zone()->GeoidSeparation();
        } else {
            record = m_pSheet->Site()->GeoidModel();
            if (!record)
                m_dSeparation = m_pSheet->Site()->GeoidSeparation();
        }
    }
    selectByRecord(record);
    enableControls();
}

// A separation other than kNull wins over a model. Models are told apart by exact type: a grid
// selects row 1, a site calibrated geoid row 3.
void CEditSiteGeoid::selectByRecord(const tGeoidConversionRecord* record)
{
    auto* methods = edit_site_detail::combo(this, 1021);
    if (m_dSeparation != edit_site_detail::kNull) {
        methods->SetCurSel(2);
    } else {
        GetDlgItem(1024)->EnableWindow(FALSE);
        if (!record)
            methods->SetCurSel(0);
        else if (typeid(*record) == typeid(tGeoidGridRecord))
            methods->SetCurSel(1);
        else if (typeid(*record) == typeid(tSiteCalibrationGeoidRecord))
            methods->SetCurSel(3);
        else {
            // A model of another type has no row in the method list, so the controls that would
            // edit it are locked.
            for (int id : {1021, 1019, 1024})
                GetDlgItem(id)->EnableWindow(FALSE);
            fillModels(nullptr);
            return;
        }
    }
    fillModels(record);
}

// Rebuilds the model list for the selected method and refreshes m_nMethod and, when a row is
// selected, m_nModel and m_strFile. Methods 0 and 2 need no model, so their list stays empty and
// disabled.
void CEditSiteGeoid::fillModels(const tGeoidConversionRecord* record)
{
    using namespace edit_site_detail;
    auto* models = combo(this, 1019);
    m_nMethod = combo(this, 1021)->GetCurSel();
    models->ResetContent();
    m_strFile.clear();
    const bool readOnly = m_pSheet->IsReadOnly() != FALSE;
    if (m_nMethod == 0 || m_nMethod < 0) {
        models->EnableWindow(FALSE);
        return;
    }
    if (m_nMethod == 2) {
        models->EnableWindow(FALSE);
        if (!readOnly)
            GetDlgItem(1024)->EnableWindow(!m_bUseDefaults);
        return;
    }
    if (CVornaDoc* document = m_pSheet->m_pDocument)
        for (CVornaGeoidRecord* object : document->m_geoids) {
            const tMiroskDatabaseRecord* model = object->m_pRecord;
            const bool wanted = model && (m_nMethod == 1 ? typeid(*model) == typeid(tGeoidGridRecord)
                                                          : typeid(*model) == typeid(tSiteCalibrationGeoidRecord));
            if (wanted && listed(*object, document, m_pSheet->SiteObject()->IsHidden()))
                models->SetItemDataPtr(models->AddString(Utf16ToUtf8(object->GetNameW()).c_str()), object);
        }
    // Without a record the first model is preselected; with a record only its own row will do.
    // With three models listed, a null record gives row 0, while a record not among them gives -1
    // and no selection.
    int chosen = record ? -1 : (models->GetCount() > 0 ? 0 : -1);
    for (int i = 0; record && i < models->GetCount(); ++i)
        if (static_cast<CVornaGeoidRecord*>(models->GetItemDataPtr(i))->m_pRecord == record)
            chosen = i;
    if (chosen >= 0) {
        models->SetCurSel(chosen);
        m_nModel = chosen;
        const auto* grid = dynamic_cast<const tGeoidGridRecord*>(static_cast<CVornaGeoidRecord*>(models->GetItemDataPtr(chosen))->m_pRecord);
        m_strFile = grid ? Utf16ToUtf8(grid->GridFileName()) : std::string();
    }
    if (!readOnly)
        models->EnableWindow(!m_bUseDefaults);
}

// Responds to a new method: refills the models, then sets which controls take input. For methods
// 0, 1 and 3 the separation goes back to kNull, since a leftover value would make selectByRecord()
// show the constant method again.
void CEditSiteGeoid::methodChosen()
{
    using namespace edit_site_detail;
    SetModified(TRUE);
    fillModels(nullptr);
    if (!m_pSheet->IsReadOnly()) {
        const int method = combo(this, 1021)->GetCurSel();
        if (method == 0) {
            GetDlgItem(1019)->EnableWindow(FALSE);
            m_dSeparation = kNull;
            GetDlgItem(1024)->EnableWindow(FALSE);
            if (m_pSheet->IsDirect()) {
                // For a direct calibration, row 0 and the defaults box mean the same thing, so
                // choosing the row ticks the box and locks the list.
                m_bUseDefaults = 1;
                GetDlgItem(1021)->EnableWindow(FALSE);
            }
        } else if (method == 2) {
            GetDlgItem(1024)->EnableWindow(TRUE);
            GetDlgItem(1019)->EnableWindow(FALSE);
        } else {
            if (combo(this, 1019)->GetCount() > 0) {
                GetDlgItem(1019)->EnableWindow(TRUE);
            } else {
                AfxMessageBox("No Geoid Models of this type are defined in the database.", MB_OK | MB_ICONWARNING);
                GetDlgItem(1019)->EnableWindow(FALSE);
            }
            m_dSeparation = kNull;
            GetDlgItem(1024)->EnableWindow(FALSE);
        }
    }
    UpdateData(FALSE);
}

// The selected zone may have changed since the last visit, so the display is worked out again. A
// model or separation the page already holds still comes first.
BOOL CEditSiteGeoid::OnSetActive()
{
    showCurrent();
    UpdateData(FALSE);
    return CEditSitePage::OnSetActive();
}

void CEditSiteGeoid::DoDataExchange(CDataExchange* pDX)
{
    CEditSitePage::DoDataExchange(pDX);
    DDX_Check(pDX, 2155, m_bUseDefaults);
    DDX_NarrowText(pDX, 1023, m_strFile);
    DDX_Height(pDX, 1024, m_dSeparation);
}

BOOL CEditSiteGeoid::OnCommand(WPARAM wParam, LPARAM lParam)
{
    using namespace edit_site_detail;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == 1021 && code == CBN_SELENDOK) {
        methodChosen();
        return TRUE;
    }
    if (id == 1019 && code == CBN_SELENDOK) {
        SetModified(TRUE);
        m_nModel = combo(this, 1019)->GetCurSel();
        const auto* object = m_nModel < 0 ? nullptr : static_cast<CVornaGeoidRecord*>(combo(this, 1019)->GetItemDataPtr(m_nModel));
        const auto* grid = object ? dynamic_cast<const tGeoidGridRecord*>(object->m_pRecord) : nullptr;
        m_strFile = grid ? Utf16ToUtf8(grid->GridFileName()) : std::string();
        UpdateData(FALSE);
        return TRUE;
    }
    if (id == 2155 && code == BN_CLICKED) {
        UpdateData(TRUE);
        SetModified(TRUE);
        if (m_bUseDefaults) {
            // The page's own choice is set aside before it is cleared, so that clearing the box
            // brings it back. Both values have to be cleared, as showCurrent() turns to the
            // system's geoid only when it finds neither. A separation of 25 becomes kNull on
            // ticking and returns as 25 on clearing.
            m_dSavedSeparation = m_dSeparation;
            m_pSavedChosen = m_pChosen;
            m_dSeparation = kNull;
            m_pChosen = nullptr;
            if (m_pSheet->IsDirect()) {
                // Selecting a row from code sends no notification, so methodChosen() is called
                // directly.
                combo(this, 1021)->SetCurSel(0);
                methodChosen();
            } else {
                showCurrent();
            }
        } else {
            m_dSeparation = m_dSavedSeparation;
            m_pChosen = m_pSavedChosen;
            showCurrent();
        }
        UpdateData(FALSE);
        return TRUE;
    }
    if (id == 2224 && code == BN_CLICKED) {
        const int at = combo(this, 1019)->GetCurSel();
        if (at < 0)
            AfxMessageBox("Cannot view Geoid Model Properties\nA Geoid Model has not been selected.", MB_OK | MB_ICONWARNING);
        else
            static_cast<CVornaGeoidRecord*>(combo(this, 1019)->GetItemDataPtr(at))->Edit(true, m_pSheet->m_pDocument);
        return TRUE;
    }
    return CEditSitePage::OnCommand(wParam, lParam);
}

// Reads the lists into m_nMethod and m_nModel, requires what the method needs (a value for 2, a
// model for 1 and 3), and asks for consent when an existing coordinate system based site would
// change its geoid. SaveData() works from the results left in the members.
BOOL CEditSiteGeoid::ValidateData()
{
    using namespace edit_site_detail;
    m_pChosen = nullptr;
    m_nMethod = combo(this, 1021)->GetCurSel();
    m_nModel = combo(this, 1019)->GetCurSel();
    if (!m_bUseDefaults) {
        if (m_nMethod < 0) {
            FailAt(GetDlgItem(1021), "A Geoid Method must be selected.");
            return FALSE;
        }
        if (m_nMethod == 2 && m_dSeparation == kNull) {
            FailAt(GetDlgItem(1024), "Null Entries are not permitted");
            return FALSE;
        }
        if ((m_nMethod == 1 || m_nMethod == 3) && m_nModel < 0) {
            // An empty model list offers nothing to pick, so the failure then points at the method
            // list instead.
            FailAt(GetDlgItem(combo(this, 1019)->GetCount() > 0 ? 1019 : 1021), "A Geoid Model must be selected.");
            return FALSE;
        }
    }
    auto* selected = m_nModel < 0 ? nullptr : static_cast<CVornaGeoidRecord*>(combo(this, 1019)->GetItemDataPtr(m_nModel));
    if (m_pSheet->IsZoneBased() && !m_pSheet->IsWizard()) {
        const tSiteRecord* site = m_pSheet->Site();
        const tGeoidConversionRecord* g = site->GeoidModel();
        const double s = site->GeoidSeparation();
        bool unchanged = false;
        // What counts as unchanged depends on the method: neither model nor separation for 0, the
        // same number for 2, the same model record for 1 and 3. A record with a separation of 12.5
        // passes without a question at 12.5 and asks at 12.6.
        if (m_nMethod == 0)
            unchanged = !g && s == kNull;
        else if (m_nMethod == 2)
            unchanged = s != kNull && s == m_dSeparation;
        else
            unchanged = selected && selected->m_pRecord == g;
        if (!unchanged &&
            AfxMessageBox("WARNING:\nChanging Geoid will invalidate\nsite vertical calibration data\n\nAre you sure you "
                          "want to change the Geoid",
                          MB_ICONQUESTION | MB_YESNO) != IDYES) {
            m_bUseDefaults = dynamic_cast<const tZoneBasedSiteRecord*>(site)->UseSystemGeoid();
            showCurrent();
            UpdateData(FALSE);
            GetDlgItem(1021)->SetFocus();
            return FALSE;
        }
    }
    // With defaults on, m_pChosen stays null even if the list shows the system's model, so that
    // model is not taken for the site's own.
    if (!m_bUseDefaults && (m_nMethod == 1 || m_nMethod == 3))
        m_pChosen = selected;
    return TRUE;
}

void CEditSiteGeoid::SaveData()
{
    using namespace edit_site_detail;
    tSiteRecord* site = m_pSheet->Site();
    auto* zoneBased = dynamic_cast<tZoneBasedSiteRecord*>(site);
    // Defaults clear both the model and the separation. The flag is set only if the record already
    // has a zone, so for a new site CEditZoneBasedSite::SaveData() has to run before this for the
    // flag to be stored.
    if (m_bUseDefaults) {
        site->SetGeoidModel(nullptr);
        site->SetGeoidSeparation(kNull);
        if (zoneBased && zoneBased->Zone())
            zoneBased->UseSystemGeoid(1);
        return;
    }
    if (zoneBased)
        zoneBased->UseSystemGeoid(0);
    if (m_nMethod == 2) {
        site->SetGeoidSeparation(m_dSeparation);
    } else if ((m_nMethod == 1 || m_nMethod == 3) && m_pChosen) {
        site->SetGeoidModel(dynamic_cast<tGeoidConversionRecord*>(m_pChosen->m_pRecord));
    } else {
        // Method 0 ends here, and the record is left with neither a model nor a separation.
        site->SetGeoidModel(nullptr);
        site->SetGeoidSeparation(kNull);
    }
}
