// The coordinate system change watcher and the services around a change of the project's system.
#include "framework/app/tProjectionModifier.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/settings/tProjCfg.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/Frame.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {
bool g_projectionStarted = false;
int g_projectionPauses = 0;
// The pauses an own change scope took over: they do not forbid a change.
int g_ownChangeBase = 0;

constexpr UINT kSurveyRecompute = 34162;

// The project whose user answered No to the plane's origin: its plane stays without an origin
// until the user sets one on the projection page, and the question is not asked again.
struct tDeclinedPlane {
    const KodrinClient* client = nullptr;
    tString project;
};
tDeclinedPlane g_declined;

bool SameProject(const tDeclinedPlane& d, KodrinClient* client)
{
    return client && d.client == client && d.project == client->ProjectDirectory();
}

const tTolvarWorldTransformer* ProjectProjection()
{
    KodrinClient* client = tDesktop::Client();
    return client ? client->TheProjection() : nullptr;
}

bool Known(double v) { return !IsNullDouble(v) && std::isfinite(v); }

}  // namespace

void tProjectionModifier::Start() { g_projectionStarted = true; }
void tProjectionModifier::Stop() { g_projectionStarted = false; }
bool tProjectionModifier::Started() { return g_projectionStarted; }
void tProjectionModifier::PauseSubscriber() { ++g_projectionPauses; }

void tProjectionModifier::UnPauseSubscriber()
{
    if (g_projectionPauses > 0) --g_projectionPauses;
}

bool tProjectionModifier::Paused() { return g_projectionPauses > 0; }
int tProjectionModifier::AllowProjectionChange() { return g_projectionPauses > g_ownChangeBase ? 0 : 1; }

void tProjectionModifier::Reset()
{
    g_declined = tDeclinedPlane();
    g_projectionStarted = false;
    g_projectionPauses = 0;
    g_ownChangeBase = 0;
}

tProjectionModifier::tOwnChange::tOwnChange() : previousBase_(g_ownChangeBase) { g_ownChangeBase = g_projectionPauses; }

tProjectionModifier::tOwnChange::~tOwnChange() { g_ownChangeBase = previousBase_; }

int tProjectionModifier::CheckAndTransferProjectLocation(tTolvarGeoParameters& parameters)
{
    const tTolvarWorldTransformer* project = ProjectProjection();
    if (!project || parameters.HasSiteLocation()) return 0;
    const tTolvarGeoParameters own = project->GeoParameters();
    if (!own.HasSiteLocation()) return 0;
    parameters.SiteLocationLatitude(own.SiteLocationLatitude());
    parameters.SiteLocationLongitude(own.SiteLocationLongitude());
    parameters.SiteLocationHeight(own.SiteLocationHeight());
    return 1;
}

int tProjectionModifier::ConvertDatabase(tTolvarWorldTransformer*& transformer, int recompute, int keepNetwork,
                                         int confirm)
{
    KodrinClient* client = tDesktop::Client();
    if (!transformer || !client || !AllowProjectionChange()) return 0;
    if (confirm && AfxMessageBox("The project's coordinate system changes, and the positions that depend on it are "
                                 "computed again. Go on?",
                                 MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    PauseSubscriber();
    {
        tUndoManager* undo = client->TheUndoManager();
        std::unique_ptr<tUndoAction> action;
        if (undo) action = std::make_unique<tUndoAction>(*undo, tString("Change coordinate system"));
        client->SetProjection(transformer, -1, keepNetwork != 0);
        // The positions that depend on the system are computed again.
        client->RecomputeNeeded(1);
    }
    UnPauseSubscriber();
    if (recompute)
        if (CWnd* frame = tDesktop::_FrameWnd(); frame && frame->m_hWnd)
            frame->SendMessage(WM_COMMAND, kSurveyRecompute, 0);
    return 1;
}

void tProjectionModifier::CheckAndIssueScaleOnlyMessage(tTolvarGeoParameters projectParameters, double scale,
                                                        tImportReporter* reporter)
{
    if (!reporter) return;
    const tString system = projectParameters.ProjectionName();
    const double own = projectParameters.ProjectionScaleFactor();
    if (!Known(scale)) {
        reporter->Warning(std::string("The file gives no coordinate system: its grid coordinates are taken in the "
                                      "project's coordinate system (") +
                          system.GetString() + ").");
        return;
    }
    if (Known(own) && std::fabs(scale - own) <= 1e-12) return;
    char text[256];
    std::snprintf(text, sizeof text, "The file gives only a scale factor (%.9g); its grid coordinates are taken in the "
                                     "project's coordinate system (%s) with scale factor %.9g.",
                  scale, system.GetString(), Known(own) ? own : 1.0);
    reporter->Warning(text);
}

int tProjectionModifier::PlaneWithoutOrigin()
{
    const tTolvarWorldTransformer* project = ProjectProjection();
    return project && project->DefaultProjectionWithUninitialisedNorthEastOrigin() ? 1 : 0;
}

int tProjectionModifier::PlaneWithoutGeographicOrigin()
{
    const tTolvarWorldTransformer* project = ProjectProjection();
    return project && project->DefaultProjectionWithUninitialisedLatLongOrigin() ? 1 : 0;
}

int tProjectionModifier::PlaneOriginDeclined()
{
    return PlaneWithoutOrigin() && SameProject(g_declined, tDesktop::Client()) ? 1 : 0;
}

int tProjectionModifier::FirstPositionedPoint(tLLH& position, tNEE& grid, tString& name)
{
    position = tLLH(kNullDouble, kNullDouble, kNullDouble);
    grid = tNEE(kNullDouble, kNullDouble, kNullDouble);
    name = tString();
    if (!tDesktop::Client()) return 0;
    try {
        tZorPointRS points;
        points.OpenTable(1);
        // The point's name and whether it is horizontally fixed; false for a point not found.
        const auto pointOf = [&](long id, tString& pointName, bool& fixed) {
            if (!points.SeekByHandle(id)) return false;
            pointName = tString(points.RowData().Name);
            fixed = points.RowData().fHorizontalFixed != 0;
            return true;
        };
        // A geographic position before a grid one, since it places the plane on the earth; among
        // each, fixed points first, then in the order they came.
        bool found = false, foundFixed = false;
        tLLCoordinateRS geographic;
        geographic.Open("SELECT LLCoordinate.* FROM LLCoordinate ORDER BY LLCoordinate.LLCoordinateID", 3, 1, 1);
        for (geographic.MoveFirst(); !foundFixed && !geographic.IsEOF(); geographic.MoveNext()) {
            const tLLCoordinateTbl& row = geographic.RowData();
            tString pointName;
            bool fixed = false;
            if (!Known(row.Latitude) || !Known(row.Longitude) || !pointOf(row.PointID, pointName, fixed)) continue;
            if (found && !fixed) continue;
            tLLH llh(row.Latitude, row.Longitude, Known(row.EllipsoidHeight) ? row.EllipsoidHeight : 0.0);
            if (row.CSIBReference == 0) {
                // A WGS 1984 position: the plane's origin is on the project's own datum.
                tTolvarWorldCoord coordinate(-1);
                coordinate.AsWGS(llh, kNullDouble);
                const tLLH local = coordinate.AsLocalLLH();
                if (Known(local.Latitude()) && Known(local.Longitude())) llh = local;
            }
            position = llh;
            name = pointName;
            found = true;
            foundFixed = fixed;
        }
        geographic.Close();
        if (found) {
            points.Close();
            return 1;
        }
        tNECoordinateRS planar;
        planar.Open("SELECT NECoordinate.* FROM NECoordinate ORDER BY NECoordinate.NECoordinateID", 3, 1, 1);
        for (planar.MoveFirst(); !foundFixed && !planar.IsEOF(); planar.MoveNext()) {
            const tNECoordinateTbl& row = planar.RowData();
            tString pointName;
            bool fixed = false;
            if (!Known(row.Northing) || !Known(row.Easting) || !pointOf(row.PointID, pointName, fixed)) continue;
            if (found && !fixed) continue;
            grid = tNEE(row.Northing, row.Easting, row.Elevation);
            name = pointName;
            found = true;
            foundFixed = fixed;
        }
        planar.Close();
        points.Close();
        return found ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int tProjectionModifier::CheckForPlaneInitialisation(tLLH& position, const tNEE& grid, long, const tString& name,
                                                     double scale, int scaleOnly, int recompute, int noPoint, int,
                                                     int ask)
{
    KodrinClient* client = tDesktop::Client();
    const tTolvarWorldTransformer* project = ProjectProjection();
    if (!project || !project->DefaultProjectionWithUninitialisedLatLongOrigin()) return 1;
    // A plane whose false origin a grid-only point set is still not on the earth: the first
    // point with a geographic position places it there, and leaves the false origin as it is.
    const bool gridOriginSet = !project->DefaultProjectionWithUninitialisedNorthEastOrigin();
    // The user chose to keep this project's plane without an origin.
    if (SameProject(g_declined, client)) return 1;
    tLLH origin = position;
    tNEE gridOrigin = grid;
    tString pointName = name;
    if (noPoint && !FirstPositionedPoint(origin, gridOrigin, pointName)) return 1;
    const bool byPosition = Known(origin.Latitude()) && Known(origin.Longitude());
    const bool byGrid = !gridOriginSet && Known(gridOrigin.North()) && Known(gridOrigin.East());
    if (!byPosition && !byGrid) return 1;
    if (ask) {
        tString question;
        question.Format(gridOriginSet ? "The project's coordinate system has no geographic origin yet. Take point %s "
                                        "as the place of its grid origin?"
                                      : "The project's coordinate system has no origin yet. Take point %s as its origin?",
                        pointName.GetString());
        const int answer = AfxMessageBox(question.GetString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return 0;
        if (answer != IDYES) {
            g_declined.client = client;
            g_declined.project = client ? client->ProjectDirectory() : tString();
            return 1;
        }
    }
    tTolvarGeoParameters parameters = project->GeoParameters();
    // A grid position gives the false origin; without one the template's false origin stays.
    if (byGrid) {
        parameters.ProjectionFalseNorthing(gridOrigin.North());
        parameters.ProjectionFalseEasting(gridOrigin.East());
    }
    if (byPosition) {
        parameters.ProjectionCentralLatitude(origin.Latitude());
        parameters.ProjectionCentralLongitude(origin.Longitude());
    } else if (!noPoint) {
        position.SetLatitude(parameters.ProjectionCentralLatitude());
        position.SetLongitude(parameters.ProjectionCentralLongitude());
        if (!Known(position.Height())) position.SetHeight(Known(grid.Elevation()) ? grid.Elevation() : 0.0);
    }
    if (scaleOnly && Known(scale) && scale > 0) parameters.ProjectionScaleFactor(scale);
    tTolvarWorldTransformer initialised;
    if (!initialised.Create(parameters)) return 0;
    tTolvarWorldTransformer* slot = &initialised;
    const int converted = ConvertDatabase(slot, recompute, 1, 0);
    // A plane placed on the earth is no longer the default one.
    if (converted && byPosition) tProjCfg::Put("Projection", "Is Default Projection", "0");
    // A grid origin equal to the plane's own false origin (a local survey's first station at 0, 0)
    // leaves the plane reading as one without an origin: the answer is kept for the project, as a
    // No is, so that the point taken is not offered again at every later step.
    if (converted && !byPosition && initialised.DefaultProjectionWithUninitialisedNorthEastOrigin()) {
        g_declined.client = client;
        g_declined.project = client ? client->ProjectDirectory() : tString();
    }
    return converted;
}

int tProjectionModifier::UpdatePlaneInitialisation(const tLLH& position, const tNEE& grid, long, bool publish)
{
    KodrinClient* client = tDesktop::Client();
    const tTolvarWorldTransformer* project = ProjectProjection();
    if (!client || !project || !AllowProjectionChange()) return 0;
    const bool byPosition = Known(position.Latitude()) && Known(position.Longitude());
    const bool byGrid = Known(grid.North()) && Known(grid.East());
    if (!byPosition && !byGrid) return 0;
    tTolvarGeoParameters parameters = project->GeoParameters();
    if (byPosition) {
        parameters.ProjectionCentralLatitude(position.Latitude());
        parameters.ProjectionCentralLongitude(position.Longitude());
    }
    if (byGrid) {
        parameters.ProjectionFalseNorthing(grid.North());
        parameters.ProjectionFalseEasting(grid.East());
    }
    tTolvarWorldTransformer initialised;
    if (!initialised.Create(parameters)) return 0;
    PauseSubscriber();
    {
        tUndoManager* undo = client->TheUndoManager();
        std::unique_ptr<tUndoAction> action;
        if (undo) action = std::make_unique<tUndoAction>(*undo, tString("Change coordinate system"));
        client->SetProjection(&initialised, -1, publish);
    }
    UnPauseSubscriber();
    return 1;
}
