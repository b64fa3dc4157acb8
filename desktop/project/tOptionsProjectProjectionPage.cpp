/*
 * Shows the project's coordinate system and applies changes to it at once, so OnOK has nothing of
 * its own to store. A new system comes either from the chooser or from the local site settings.
 * Both routes end in ApplyProjection, which takes ownership of a heap transformer, converts the
 * database and shows whatever system the project then has. Each route opens a tUndoAction before
 * its first change and keeps it alive until it returns, so all its changes fall in one step.
 */
#include "desktop/project/tOptionsProjectProjectionPage.h"

#include "framework/app/tCoordSysDetailsDlg.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/app/tSaveSiteDlg.h"
#include "desktop/project/tLocalSiteSettings.h"
#include "desktop/project/tProjectTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"

#include <utility>

namespace projection_page {

// The two arrays run in parallel, and in the order of the texts in ShowProjection: site, system,
// zone, datum, geoid. A change of order in one must be made in all three.
constexpr int kLabels[5] = {1272, 1274, 1275, 1276, 1280};
constexpr int kValues[5] = {1273, 1277, 1278, 1279, 1281};
constexpr int kLatitude = 7026, kLongitude = 7027, kHeight = 1020, kGroundNote = 7028;
constexpr int kChange = 1270, kLocalSite = 1271, kDetails = 1376, kSaveSite = 1282, kEdit = 1361;
constexpr unsigned kUndoText = 1, kGround = 59471, kNoZone = 320, kNone = 307, kGroundOn = 61244, kGroundOff = 73;
// The projection id of the local plane, which gets separate treatment when shown and when applied.
constexpr int kLocalPlane = 21;

// Null when there is no client or it has no projection, so callers must test it. The transformer
// belongs to the client and is not to be deleted.
const tTolvarWorldTransformer* current()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    return client ? client->TheProjection() : nullptr;
}

// A new transformer of the parameters; null when they do not make one.
tTolvarWorldTransformer* rebuild(const tTolvarWorldTransformer& from)
{
    // The copy is made by writing the source out as a CSIB and loading that into a fresh object.
    // The caller owns the result.
    COleVariant csib = from.GetCSIB();
    auto* made = new tTolvarWorldTransformer;
    if (!made->LoadCSIB(csib, tString())) {
        delete made;
        return nullptr;
    }
    return made;
}

}  // namespace projection_page

BEGIN_MESSAGE_MAP(tOptionsProjectProjectionPage, tOptionsPropertyPage)
    ON_BN_CLICKED(projection_page::kChange, OnChangeCoordinateSystem)
    ON_BN_CLICKED(projection_page::kLocalSite, OnLocalSite)
    ON_BN_CLICKED(projection_page::kDetails, OnDetails)
    ON_BN_CLICKED(projection_page::kSaveSite, OnSaveAsSite)
    ON_EN_CHANGE(projection_page::kEdit, OnEdited)
END_MESSAGE_MAP()

tOptionsProjectProjectionPage::tOptionsProjectProjectionPage(tProjectPropertiesSheet*) : tOptionsPropertyPage(IDD) {}

void tOptionsProjectProjectionPage::DoDataExchange(CDataExchange* pDX)
{
    using namespace projection_page;
    tOptionsPropertyPage::DoDataExchange(pDX);
    // The site location is shown, never read back (its controls are read-only); a part of it
    // that is not known is shown empty.
    if (pDX->m_bSaveAndValidate)
        return;
    DDX_Latitude(pDX, kLatitude, m_dLatitude, 0);
    DDX_Longitude(pDX, kLongitude, m_dLongitude, 0);
    DDX_Height(pDX, kHeight, m_dHeight, 0);
    // The exchange above writes something for every number, so unknown ones are blanked
    // afterwards; the other way round the blanks would be overwritten.
    const std::pair<int, double> shown[] = {{kLatitude, m_dLatitude}, {kLongitude, m_dLongitude}, {kHeight, m_dHeight}};
    for (const auto& [id, value] : shown)
        if (IsNullDouble(value))
            SetDlgItemText(id, "");
}

BOOL tOptionsProjectProjectionPage::OnInitDialog()
{
    tOptionsPropertyPage::OnInitDialog();
    // Fills the texts and ends with an UpdateData for the location. With no projection it returns
    // at once and the controls stay as they are.
    ShowProjection(projection_page::current());
    return TRUE;
}

void tOptionsProjectProjectionPage::OnOK()
{
    if (GetSafeHwnd())
        tOptionsPropertyPage::OnOK();
}

void tOptionsProjectProjectionPage::ShowProjection(const tTolvarWorldTransformer* transformer)
{
    using namespace projection_page;
    if (!transformer)
        return;
    const tTolvarGeoParameters p = transformer->GeoParameters();
    m_strSite = p.SiteName();
    m_strSystem = p.CoordinateSystemName();
    m_strZone = p.ZoneName();
    // The system falls back from its name to the projection key. Only a local plane with neither
    // uses the projection name, and its zone is then replaced by the no-zone text.
    if (m_strSystem.IsEmpty())
        m_strSystem = p.ProjectionKey();
    if (m_strSystem.IsEmpty() && static_cast<int>(p.ProjectionID()) == kLocalPlane) {
        m_strSystem = p.ProjectionName();
        m_strZone = project_texts::Text(kNoZone).GetString();
    }
    // Appended after the tests for an empty name, which the suffix would otherwise defeat.
    if (p.IsUsingGroundCoordinates())
        m_strSystem += project_texts::Text(kGround).GetString();
    m_strDatum = p.DatumName();
    // A system without a datum is described by its ellipsoid instead.
    if (m_strDatum.IsEmpty())
        m_strDatum = p.EllipsoidName();
    m_strGeoid = p.GeoidName();
    if (CWnd* save = GetDlgItem(kSaveSite))
        save->EnableWindow(tSaveSiteDlg::CanSaveAsSite(p, transformer->TransformationParameters()) != 0);
    const tString* texts[5] = {&m_strSite, &m_strSystem, &m_strZone, &m_strDatum, &m_strGeoid};
    for (int i = 0; i < 5; ++i) {
        // An empty text is shown as the "none" text with its label and value greyed. A system
        // without a geoid thus keeps its geoid row, but disabled.
        const bool shown = !texts[i]->IsEmpty();
        SetDlgItemText(kValues[i], shown ? *texts[i] : tString(project_texts::Text(kNone).GetString()));
        for (int id : {kLabels[i], kValues[i]})
            if (CWnd* w = GetDlgItem(id))
                w->EnableWindow(shown);
    }
    m_dLatitude = p.SiteLocationLatitude();
    m_dLongitude = p.SiteLocationLongitude();
    m_dHeight = p.SiteLocationHeight();
    m_bGround = p.IsUsingGroundCoordinates() ? 1 : 0;
    SetDlgItemText(kGroundNote, project_texts::Text(m_bGround ? kGroundOn : kGroundOff));
    // Must follow the assignments above, as it carries the new location from the members to the
    // controls.
    UpdateData(FALSE);
}

void tOptionsProjectProjectionPage::ApplyProjection(tTolvarWorldTransformer* transformer, int publish)
{
    using namespace projection_page;
    // The proposed system is on the page while the change is being decided; if it is refused, the
    // else branch puts the project's own back.
    ShowProjection(transformer);
    KodrinMasterClient* client = tTolvarApp::Client();
    // The conditions run in order, so the database is converted only after the change has been
    // allowed.
    if (client && tProjectionModifier::AllowProjectionChange() && tProjectionModifier::ConvertDatabase(transformer, 1, 0, publish)) {
        // Asked from the client again, because what matters from here on is the system the project
        // has after the conversion, not the one passed in.
        const tTolvarWorldTransformer* project = client->TheProjection();
        const tTolvarGeoParameters p = project ? project->GeoParameters() : tTolvarGeoParameters();
        if (project && static_cast<int>(p.ProjectionID()) == kLocalPlane) {
            if (tTolvarWorldTransformer* second = rebuild(*project)) {
                // A plane centred on exactly latitude 0 and longitude 0 gets
                // LocalPlaneHasWGSOrigin(0) and is stored as the default projection, 1. If either
                // differs from 0, the values are 1 and 0.
                const bool wgsOrigin = p.ProjectionCentralLatitude() == 0.0 && p.ProjectionCentralLongitude() == 0.0;
                second->LocalPlaneHasWGSOrigin(wgsOrigin ? 0 : 1);
                tProjCfg::Put("Projection", "Is Default Projection", wgsOrigin ? 1 : 0);
                // The copy stays owned here and is freed straight after the call.
                client->SetProjection(second, -1, publish != 0);
                delete second;
            }
        } else {
            tProjCfg::Put("Projection", "Is Default Projection", 0);
        }
        if (tTolvarApp* app = TheApp())
            app->OnIdle(0);
        ShowProjection(client->TheProjection());
    } else {
        ShowProjection(current());
    }
    // Freed on the accepted and the refused path alike, so callers must not touch the transformer
    // after this method. ShowProjection has kept only values from it.
    delete transformer;
}

void tOptionsProjectProjectionPage::OnChangeCoordinateSystem()
{
    using namespace projection_page;
    MarkModified(TRUE);
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!client || !client->TheUndoManager())
        return;
    // Lives until the method returns, so the conversion made by ApplyProjection below belongs to
    // this action.
    tUndoAction action(*client->TheUndoManager(), project_texts::Text(kUndoText).GetString());
    tTolvarWorldTransformer* chosen = nullptr;
    if (!tTolvarWorldTransformer::LoadTransformer(GetSafeHwnd(), chosen) || !chosen)
        return;
    tTolvarGeoParameters p = chosen->GeoParameters();
    // The parameters may be changed by the call, so the transformer is built anew from them. If
    // either building step fails, the system as chosen is used instead.
    if (tProjectionModifier::CheckAndTransferProjectLocation(p)) {
        tTolvarWorldTransformer from;
        if (from.Create(p))
            if (tTolvarWorldTransformer* rebuilt = rebuild(from)) {
                delete chosen;
                chosen = rebuilt;
            }
    }
    // Publishing is off here and on for the local site settings.
    ApplyProjection(chosen, 0);
}

void tOptionsProjectProjectionPage::OnLocalSite()
{
    const tTolvarWorldTransformer* project = projection_page::current();
    if (!project)
        return;
    const tTolvarGeoParameters p = project->GeoParameters();
    // On the heap because a semi-modal dialog outlives this method; it brings its values back
    // later through ApplyLocalSite.
    auto* dialog = new tLocalSiteSettings(this);
    dialog->SiteLocation = tLLH(p.SiteLocationLatitude(), p.SiteLocationLongitude(), p.SiteLocationHeight());
    dialog->UseGroundCoordinates = p.IsUsingGroundCoordinates() ? 1 : 0;
    dialog->GroundScaleFactor = p.GroundCoordinatesScaleFactor();
    dialog->GroundNorthOffset = p.GroundCoordinatesFalseNorthingOffset();
    dialog->GroundEastOffset = p.GroundCoordinatesFalseEastingOffset();
    // The framework owns the dialog once it shows.
    if (!dialog->DoSemiModal())
        delete dialog;
}

void tOptionsProjectProjectionPage::ApplyLocalSite(tLocalSiteSettings* dialog)
{
    using namespace projection_page;
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!dialog || !client || !client->TheProjection() || !client->TheUndoManager())
        return;
    // The plane's origin and the local site change are one undoable step.
    tUndoAction action(*client->TheUndoManager(), project_texts::Text(kUndoText).GetString());
    const tTolvarWorldTransformer* project = client->TheProjection();
    if (project->DefaultProjectionWithUninitialisedLatLongOrigin()) {
        const tTolvarGeoParameters p = project->GeoParameters();
        tLLH& site = dialog->SiteLocation;
        if (dialog->OriginIsLatLong) {
            // The origin is set only from a complete latitude and longitude, and only if the site
            // differs from the stored one. A change of height alone is enough, and an unknown
            // height does not prevent it.
            if (!IsNullDouble(site.Latitude()) && !IsNullDouble(site.Longitude()) &&
                (site.Latitude() != p.SiteLocationLatitude() || site.Longitude() != p.SiteLocationLongitude() ||
                 site.Height() != p.SiteLocationHeight()))
                tProjectionModifier::UpdatePlaneInitialisation(site, tNEE(kNullDouble, kNullDouble, kNullDouble), 0, false);
        } else if (project->DefaultProjectionWithUninitialisedNorthEastOrigin() && !IsNullDouble(dialog->OriginNEE.North()) &&
                   !IsNullDouble(dialog->OriginNEE.East())) {
            // site refers to the dialog's own location, so these zeros are also what goes into the
            // parameters further down. A plane fixed by north and east thus has its site at
            // latitude 0, longitude 0.
            site.SetLatitude(0.0);
            site.SetLongitude(0.0);
            tProjectionModifier::UpdatePlaneInitialisation(tLLH(kNullDouble, kNullDouble, kNullDouble), dialog->OriginNEE, 0,
                                                           false);
        }
    }
    // Fetched again, since setting the plane's origin may have replaced the projection and left
    // the earlier pointer stale.
    project = client->TheProjection();
    if (!project)
        return;
    tTolvarGeoParameters p = project->GeoParameters();
    p.SiteLocationLatitude(dialog->SiteLocation.Latitude());
    p.SiteLocationLongitude(dialog->SiteLocation.Longitude());
    p.SiteLocationHeight(dialog->SiteLocation.Height());
    if (dialog->UseGroundCoordinates) {
        // The sea level correction is switched on along with ground coordinates. Leaving them out
        // does not switch it off again.
        p.GroundCoordinatesIsComputedScaleFactor(dialog->ComputedScaleFactor);
        p.GroundCoordinatesScaleFactor(dialog->GroundScaleFactor);
        p.GroundCoordinatesFalseNorthingOffset(dialog->GroundNorthOffset);
        p.GroundCoordinatesFalseEastingOffset(dialog->GroundEastOffset);
        tProjCfg::Put("Recomputation", "Sea Level Correction", 1);
    } else {
        // Scale 1 and offsets 0 leave coordinates unchanged, so values left in the dialog's ground
        // fields have no effect once the option is off.
        p.GroundCoordinatesIsComputedScaleFactor(0);
        p.GroundCoordinatesScaleFactor(1.0);
        p.GroundCoordinatesFalseNorthingOffset(0.0);
        p.GroundCoordinatesFalseEastingOffset(0.0);
    }
    tTolvarWorldTransformer made;
    if (!made.Create(p))
        return;
    // ApplyProjection deletes what it is given, so it needs a heap copy; made is on the stack and
    // cannot be handed over.
    if (tTolvarWorldTransformer* transformer = rebuild(made))
        ApplyProjection(transformer, 1);
}

void tOptionsProjectProjectionPage::OnDetails()
{
    if (const tTolvarWorldTransformer* project = projection_page::current())
        tCoordSysDetailsDlg::DoDialog(GetParent(), project->GeoParameters());
}

void tOptionsProjectProjectionPage::OnSaveAsSite()
{
    // ShowProjection has already greyed the button for systems that cannot be saved as a site, so
    // only the presence of a projection is tested here.
    if (const tTolvarWorldTransformer* project = projection_page::current()) {
        tSaveSiteDlg dialog(project->GeoParameters(), this);
        dialog.DoModal();
    }
}
