/*
 * Edits the location and ground coordinates of a coordinate system based site and computes the
 * ground scale factor through COM components. Values go from the record to members in
 * OnInitDialog(), between members and controls through UpdateData(), and back to the record in
 * SaveData() once ValidateData() has passed them. Clicks on the option boxes lead to
 * computeState(), which decides whether the scale edit holds a typed or a computed value. The
 * calculation reads the sheet's selected coordinate system and the datum and geoid pages, so its
 * result changes with what those pages hold.
 */
#include "coordsys/sheets/CEditSiteGroundScaleFactor.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/geodetic/GeodeticLib.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/Dialog.h"
#include "platform/win/Messages.h"

namespace edit_site_location_detail {

constexpr const char* kComputeFailed = "An error ocurred in the calculation.";
constexpr int kLocationControls[3] = {1019, 1020, 1021};
constexpr int kLocationKinds[3] = {1, 2, 5};
constexpr int kGroundControls[3] = {1012, 1013, 1014};
// The block version the transformer reads.
constexpr double kBlockVersion = 1.1;

// The component record of a model record, asked for one of its interfaces.
template <class Q>
HRESULT componentRecord(const tMiroskDatabaseRecord& record, _com_ptr_t<Q>& out)
{
    // ToComRecord() hands over a reference that is released here after the query, so the caller is
    // left holding only the one in out. A conversion that succeeds without giving an object
    // becomes E_FAIL, which lets callers test the HRESULT alone.
    IUnknown* unknown = nullptr;
    HRESULT hr = ToComRecord(record, &unknown);
    if (FAILED(hr))
        return hr;
    hr = unknown ? unknown->QueryInterface(Q::iid, reinterpret_cast<void**>(&out)) : E_FAIL;
    if (unknown)
        unknown->Release();
    return hr;
}

}  // namespace edit_site_location_detail

void CEditSiteGroundScaleFactor::enable(int id, bool on)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(on ? TRUE : FALSE);
}

BOOL CEditSiteGroundScaleFactor::OnInitDialog()
{
    using namespace edit_site_location_detail;
    CEditSitePage::OnInitDialog();
    const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(m_pSheet->Site());
    if (site) {
        // Whether ground coordinates are in use is derived from the three values: one that differs
        // from neutral is enough. A scale factor of 1.0002 with both offsets 0 ticks the box; 1.0,
        // 0 and 0 leave it clear.
        m_bUseGroundCoordinates =
            site->GroundScaleFactor() != 1.0 || site->FalseNorthingOffset() != 0 || site->FalseEastingOffset() != 0;
        // A new site (no name yet) starts without a location whatever its flag says.
        m_bDefineLocation = !m_pSheet->SiteObject()->GetNameW().empty() && site->HasSiteLocation();
        m_dScale = site->GroundScaleFactor();
        m_dLatitude = site->SiteLocationLatitude();
        m_dLongitude = site->SiteLocationLongitude();
        m_dHeight = site->SiteLocationHeight();
        m_dFalseNorthingOffset = site->FalseNorthingOffset();
        m_dFalseEastingOffset = site->FalseEastingOffset();
        m_bComputeScale = m_bScaleComputed = site->IsComputedScaleFactor() ? 1 : 0;
        // The record holds a single scale factor. If that one was computed there is no typed value
        // to go back to, so 1.0 takes its place when computing is turned off.
        m_dTypedScale = m_bComputeScale ? 1.0 : m_dScale;
    }
    // The location edits show the record's values even while the location is off, so that turning
    // it on reads them back rather than empty texts that do not parse.
    const int defineLocation = m_bDefineLocation;
    m_bDefineLocation = 1;
    UpdateData(FALSE);
    m_bDefineLocation = defineLocation;
    UpdateData(FALSE);
    const bool both = m_bDefineLocation && m_bUseGroundCoordinates;
    enable(1028, both);
    for (int id : kLocationControls)
        enable(id, m_bDefineLocation);
    for (int id : kGroundControls)
        enable(id, m_bUseGroundCoordinates);
    if (m_bComputeScale) {
        enable(1023, both);
        enable(1012, false);
        // A computed factor is worked out again on opening, since it depends on the records
        // selected in the sheet. On failure the stored factor stays.
        if (both) {
            double scale = m_dScale;
            if (FAILED(ComputeScaleFactor(m_dLatitude, m_dLongitude, m_dHeight, scale)))
                AfxMessageBox(kComputeFailed, MB_OK | MB_ICONWARNING);
            else
                m_dScale = scale;
        }
    } else {
        enable(1023, false);
        enable(1012, m_bUseGroundCoordinates);
    }
    const CVornaAppManager& settings = CVornaAppManager::Get();
    if (CWnd* label = GetDlgItem(1031))
        CVornaAppManager::AppendSuffix(settings.HeightSuffix(), label);
    for (int id : {1033, 1034})
        if (CWnd* label = GetDlgItem(id))
            CVornaAppManager::AppendSuffix(settings.DistanceSuffix(), label);
    // This comes after the enabling above because in a read-only sheet it has to win over it.
    if (m_pSheet->IsReadOnly())
        for (int id : {1027, 1024, 1023, 1028, 1012, 1013, 1014, 1019, 1020, 1021})
            enable(id, false);
    UpdateData(FALSE);
    return TRUE;
}

// The check boxes are exchanged first because the location flag, once read from box 1027, decides
// whether the three location edits take part. While it is clear their members keep what they held.
void CEditSiteGroundScaleFactor::DoDataExchange(CDataExchange* pDX)
{
    CEditSitePage::DoDataExchange(pDX);
    DDX_Check(pDX, 1024, m_bUseGroundCoordinates);
    DDX_Check(pDX, 1027, m_bDefineLocation);
    DDX_Check(pDX, 1028, m_bComputeScale);
    DDX_Number(pDX, 1012, m_dScale);
    DDX_Length(pDX, 1013, m_dFalseNorthingOffset);
    DDX_Length(pDX, 1014, m_dFalseEastingOffset);
    if (!m_bDefineLocation)
        return;
    // Each location value on its own: one that does not parse has shown its message and keeps its
    // previous value, and the exchange goes on.
    try {
        DDX_Latitude(pDX, 1019, m_dLatitude);
    } catch (const CUserException&) {
    }
    try {
        DDX_Longitude(pDX, 1020, m_dLongitude);
    } catch (const CUserException&) {
    }
    try {
        DDX_Height(pDX, 1021, m_dHeight);
    } catch (const CUserException&) {
    }
}

BOOL CEditSiteGroundScaleFactor::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == 1027 || id == 1024)) {
        optionClicked(id);
        return TRUE;
    }
    if (code == BN_CLICKED && id == 1028) {
        UpdateData(TRUE);
        SetModified(TRUE);
        computeState();
        UpdateData(FALSE);
        return TRUE;
    }
    if (code == BN_CLICKED && id == 1023) {
        checkLocationAndCompute();
        return TRUE;
    }
    return CEditSitePage::OnCommand(wParam, lParam);
}

void CEditSiteGroundScaleFactor::optionClicked(int id)
{
    using namespace edit_site_location_detail;
    UpdateData(TRUE);
    // The two flags are read straight from the buttons, so they are right even if the exchange
    // above stopped early.
    m_bDefineLocation = static_cast<CButton*>(GetDlgItem(1027))->GetCheck() == BST_CHECKED;
    m_bUseGroundCoordinates = static_cast<CButton*>(GetDlgItem(1024))->GetCheck() == BST_CHECKED;
    SetModified(TRUE);
    const bool both = m_bDefineLocation && m_bUseGroundCoordinates;
    // Computing needs both a location and ground coordinates. Clearing the flag here makes
    // computeState() take its restoring branch, which brings the typed scale factor back.
    if (!both)
        m_bComputeScale = 0;
    static_cast<CButton*>(GetDlgItem(1028))->SetCheck(m_bComputeScale ? BST_CHECKED : BST_UNCHECKED);
    enable(1028, both);
    if (id == 1027)
        for (int control : kLocationControls)
            enable(control, m_bDefineLocation);
    for (int control : kGroundControls)
        enable(control, m_bUseGroundCoordinates);
    computeState();
    UpdateData(FALSE);
}

// Switches the scale edit between typed and computed. With 1.0002 typed, ticking the compute box
// stores it in m_dTypedScale and shows, say, 1.00015; clearing the box puts 1.0002 back. Callers
// run UpdateData(TRUE) beforehand, so that m_dScale holds the latest text, and UpdateData(FALSE)
// afterwards to show the result.
void CEditSiteGroundScaleFactor::computeState()
{
    if (m_bComputeScale && m_bDefineLocation) {
        // Saved only on the way in: a repeated call while computing would otherwise replace the
        // typed value with the computed one.
        if (!m_bScaleComputed)
            m_dTypedScale = m_dScale;
        m_bScaleComputed = 1;
        enable(1023, m_bUseGroundCoordinates);
        enable(1012, false);
        checkLocationAndCompute();
        return;
    }
    if (m_bScaleComputed || m_bComputeScale) {
        m_dScale = m_dTypedScale;
        m_bScaleComputed = 0;
    }
    enable(1023, false);
    enable(1012, m_bUseGroundCoordinates);
}

bool CEditSiteGroundScaleFactor::locationInRange(bool report)
{
    using namespace edit_site_location_detail;
    const tRangeReport check =
        RangeReportOf(tZoneBasedSiteRecord::CheckSiteLocation(m_dLatitude, m_dLongitude, m_dHeight));
    if (check.result == 0)
        return true;
    if (report)
        ReportRangeError(this, check, 3, kLocationControls, kLocationKinds);
    return false;
}

// Reads the page first so that the calculation uses what is on screen now. An out-of-range
// location or a failed calculation leaves m_dScale as the exchange read it.
void CEditSiteGroundScaleFactor::checkLocationAndCompute()
{
    using namespace edit_site_location_detail;
    UpdateData(TRUE);
    SetModified(TRUE);
    if (locationInRange(true)) {
        double scale = m_dScale;
        if (FAILED(ComputeScaleFactor(m_dLatitude, m_dLongitude, m_dHeight, scale)))
            AfxMessageBox(kComputeFailed, MB_OK | MB_ICONWARNING);
        else
            m_dScale = scale;
    }
    UpdateData(FALSE);
}

// Builds a coordinate system from the sheet's present choices, loads it into the transformer and
// inverts the combined factor it returns. The location is passed on without a range check;
// ValidateData() and checkLocationAndCompute() make that check beforehand.
HRESULT CEditSiteGroundScaleFactor::ComputeScaleFactor(double latitude, double longitude, double height, double& scale)
{
    using namespace edit_site_location_detail;
    const auto* zoneObject = dynamic_cast<CVornaZoneRecord*>(m_pSheet->m_pSelectedZone);
    if (!zoneObject || !zoneObject->Zone())
        return E_FAIL;
    _com_ptr_t<csdb::ICsdZone> zone;
    HRESULT hr = componentRecord(*zoneObject->Zone(), zone);
    if (FAILED(hr))
        return hr;
    _com_ptr_t<CoreGeodeticLib::ICoordinateTransformer> transformer;
    CorvaneGeodeticRegisterClasses();
    if (FAILED(hr = transformer.CreateInstance(CoreGeodeticLib::kTransformerProgId)))
        return hr;

    // The datum transformation and geoid model the other pages show: with their defaults none is
    // passed and the coordinate system's own apply; otherwise the chosen one, or none at all. A page
    // not visited yet shows what the site holds.
    const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(m_pSheet->Site());
    const auto* datumPage = dynamic_cast<CEditSiteDatum*>(m_pSheet->m_pDatumPage.get());
    const auto* geoidPage = dynamic_cast<CEditSiteGeoid*>(m_pSheet->m_pGeoidPage.get());
    bool datumDefaults = true, geoidDefaults = true;
    const tMiroskDatabaseRecord* datum = nullptr;
    const tMiroskDatabaseRecord* geoid = nullptr;
    // A page that has been created overrides the record, since its choices may not have been saved
    // yet.
    if (datumPage && datumPage->m_bCreated) {
        datumDefaults = datumPage->m_bUseDefaults != 0;
        datum = datumPage->m_pChosen ? datumPage->m_pChosen->Datum() : nullptr;
    } else if (site && site->OwnDatum()) {
        datumDefaults = false;
        datum = site->OwnDatum();
    }
    if (geoidPage && geoidPage->m_bCreated) {
        geoidDefaults = geoidPage->m_bUseDefaults != 0;
        geoid = geoidPage->m_pChosen ? geoidPage->m_pChosen->m_pRecord : nullptr;
    } else if (site && !site->UseSystemGeoid()) {
        geoidDefaults = false;
        geoid = site->GeoidModel();
    }
    _com_ptr_t<csdb::ICsdDatum> comDatum;
    _com_ptr_t<csdb::ICsdGeoid> comGeoid;
    // A null comDatum reaches Build() both for the system's own transformation and for none at
    // all. Clearing the datum of the zone component is what tells the two apart; the geoid below
    // is treated the same way.
    if (!datumDefaults) {
        if (datum)
            hr = componentRecord(*datum, comDatum);
        else
            hr = zone->put_Datum(nullptr);
        if (FAILED(hr))
            return hr;
    }
    if (!geoidDefaults) {
        if (geoid)
            hr = componentRecord(*geoid, comGeoid);
        else
            hr = zone->put_Geoid(nullptr);
        if (FAILED(hr))
            return hr;
    }

    // Set-up: the transformer loads the block the component builds of the three records.
    _com_ptr_t<csdb::ICsdCsib> builder;
    if (FAILED(hr = builder.CreateInstance("Corvane.CoordinateSystemDatabase.CSIB")) ||
        FAILED(hr = builder->put_Version(kBlockVersion)))
        return hr;
    _com_ptr_t<csdb::ICsdRecord> main(zone.GetInterfacePtr());
    _variant_t block;
    if (FAILED(hr = builder->Build(main, comDatum, comGeoid, &block)))
        return hr;
    comDatum = nullptr;
    comGeoid = nullptr;
    _variant_t message;
    LONG status = 0;
    if (FAILED(hr = transformer->LoadCoordinateSystem(block, &message, &status)))
        return hr;
    // A non-zero status is a failure even when the call itself returned success, so both results
    // are tested.
    if (status != 0)
        return E_FAIL;

    double combined = 0;
    status = 0;
    if (FAILED(hr = transformer->CombinedFactorAt(latitude, longitude, height, &combined, &status)))
        return hr;
    // The negated comparison also catches NaN, for which a plain less-than test would be false. It
    // keeps the division below away from zero: 0.9998 gives about 1.0002, while 0 ends in E_FAIL.
    if (status != 0 || !(combined >= 0.000001))
        return E_FAIL;
    scale = 1.0 / combined;
    return S_OK;
}

BOOL CEditSiteGroundScaleFactor::ValidateData()
{
    using namespace edit_site_location_detail;
    UpdateData(TRUE);
    BOOL result = TRUE;
    if (m_bDefineLocation && !locationInRange(true))
        result = FALSE;
    if (!m_bUseGroundCoordinates)
        return result;
    // The factor is computed once more before it is accepted, because the coordinate system, datum
    // or geoid may have been changed on another page since it was shown.
    if (m_bDefineLocation && result && m_bComputeScale) {
        double scale = m_dScale;
        if (FAILED(ComputeScaleFactor(m_dLatitude, m_dLongitude, m_dHeight, scale))) {
            FailAt(GetDlgItem(1023), kComputeFailed);
            return FALSE;
        }
        m_dScale = scale;
        UpdateData(FALSE);
    }
    if (!result)
        return FALSE;
    const tRangeReport check = RangeReportOf(
        tZoneBasedSiteRecord::CheckGroundCoordinates(m_dScale, m_dFalseNorthingOffset, m_dFalseEastingOffset));
    if (check.result == 0)
        return TRUE;
    const int kinds[3] = {m_bComputeScale ? 7 : 0, 4, 4};
    ReportRangeError(this, check, 3, kGroundControls, kinds);
    return FALSE;
}

// Options that are off are stored as neutral values, 1.0 for the scale factor and 0 for the rest.
// For the ground coordinates this is also how OnInitDialog() later recognises that they are off.
void CEditSiteGroundScaleFactor::SaveData()
{
    auto* site = dynamic_cast<tZoneBasedSiteRecord*>(m_pSheet->Site());
    if (!site)
        return;
    site->HasSiteLocation(m_bDefineLocation ? 1 : 0);
    if (m_bDefineLocation)
        site->SetSiteLocation(m_dLatitude, m_dLongitude, m_dHeight);
    else
        site->SetSiteLocation(0, 0, 0);
    site->FalseNorthingOffset(m_bUseGroundCoordinates ? m_dFalseNorthingOffset : 0);
    site->FalseEastingOffset(m_bUseGroundCoordinates ? m_dFalseEastingOffset : 0);
    site->GroundScaleFactor(m_bUseGroundCoordinates ? m_dScale : 1.0);
    site->IsComputedScaleFactor(m_bComputeScale ? 1 : 0);
    site->UpdateMinimumVersion();
}
