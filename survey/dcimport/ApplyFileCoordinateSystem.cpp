/*
 * Decides between the project's coordinate system and the one an import file brings, and carries
 * the decision out. ApplyFileCoordinateSystem first refuses conflicting azimuth conventions, then
 * hands a file without a different system to SameSystem, which adjusts the project at most. For a
 * different system it settles who wins, builds a transformer from the file's parameters, and
 * either converts the database or leaves a point converter for the import. The project's state is
 * read through the current database client on each call, so parameters fetched before a change are
 * snapshots and must be fetched again after it.
 */
#include "survey/dcimport/ApplyFileCoordinateSystem.h"

#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tPointConverter.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/Prompter.h"
#include "survey/calibration/tCalibrationSettings.h"
#include "survey/calibration/tChooseCoordSys.h"
#include "survey/dcimport/CoordinateSystemsDiffer.h"
#include "survey/dcimport/NameFileCoordinateSystem.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/export/FoldGroundSystem.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cmath>
#include <memory>

namespace apply_file_system {

const char* const kScaleOnlyKey = "Scale Only";
constexpr unsigned kAzimuthConflict = 1479;
constexpr unsigned kSiteHeightDiffers = 1778;
constexpr unsigned kSystemReplaced = 242;
constexpr int kDefaultProjection = 21;
// Heights closer than this count as equal: 250.000 against 250.001 gives no warning.
constexpr double kSiteHeightTolerance = 0.002;
constexpr long kStaticCursor = 3;
constexpr long kOptimisticLock = 3;
constexpr long kTableDirect = 512;

KodrinClient* SurveyClient()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

// Null when there is no client or the client has no projection; the callers here test for it.
const tTolvarWorldTransformer* ProjectTransformer()
{
    KodrinClient* client = SurveyClient();
    return client ? client->TheProjection() : nullptr;
}

tTolvarGeoParameters ProjectParameters()
{
    const tTolvarWorldTransformer* project = ProjectTransformer();
    return project ? project->GeoParameters() : tTolvarGeoParameters();
}

// The default projection whose north/east origin was never set.
bool IsDefault(const tTolvarGeoParameters& p)
{
    // The comparisons with zero are exact, so any origin value that was set, however small, makes
    // the projection a non-default one.
    return p.ProjectionID() == kDefaultProjection && p.ProjectionCentralLatitude() == 0.0 &&
           p.ProjectionFalseNorthing() == 0.0 && p.ProjectionFalseEasting() == 0.0 &&
           p.ProjectionCentralLongitude() == 0.0;
}

// Makes a transformer loaded with the parameters' block the project's system.
void SetProjectSystemFromBlock(const tTolvarGeoParameters& parameters)
{
    // The parameters reach the project by way of a block. If none can be made or loaded, the
    // project silently keeps its system.
    COleVariant csib;
    if (!parameters.GetCSIB(csib, 0, 0)) return;
    auto transformer = std::make_unique<tTolvarWorldTransformer>();
    if (!transformer->LoadCSIB(csib, tString())) return;
    if (KodrinClient* client = SurveyClient()) client->SetProjection(transformer.get(), -1, true);
}

void DropTransformer(tTolvarWorldTransformer** slot)
{
    // Deleting null does nothing, so an empty slot may be passed. Clearing the slot keeps the
    // caller from receiving a pointer to a deleted object.
    delete *slot;
    *slot = nullptr;
}

// The same system, none, or a scale-only one: the project keeps its system and may take over the
// file's azimuth conventions and site height.
int SameSystem(tTolvarGeoParameters& file, tLLH& firstGeographic, tNEE& firstGrid, const tString& firstName,
               bool scaleOnly, tImportReporter* reporter)
{
    tTolvarGeoParameters project = ProjectParameters();
    if (scaleOnly) tProjectionModifier::CheckAndIssueScaleOnlyMessage(project, file.ProjectionScaleFactor(), reporter);
    // A refusal here becomes the import's answer 1, before the sea level setting, azimuth
    // conventions or site height are touched.
    if (!tProjectionModifier::CheckForPlaneInitialisation(firstGeographic, firstGrid, 0, firstName,
                                                          file.ProjectionScaleFactor(), scaleOnly ? 1 : 0, 0, 0, 0, 0))
        return 1;
    // Force makes the setting follow the project in both directions, so 0 is written for a system
    // without ground coordinates.
    if (scaleOnly) WriteSeaLevelCorrection(project, 1);
    // Read again so that the changes below start from what the project holds after the plane
    // initialisation, not from the snapshot above.
    project = ProjectParameters();
    if (AzimuthConventionsDiffer(file.AziParameters())) {
        // Only a project that was empty and uninitialised gets here (the guard on entry).
        project.AziParameters(file.AziParameters());
        tTolvarWorldTransformer transformer;
        if (transformer.Create(project))
            if (KodrinClient* client = SurveyClient()) client->SetProjection(&transformer, -1, true);
    }
    // The file's height fills a gap and does not replace a height the project already has.
    if (IsNullDouble(project.SiteLocationHeight()) && !IsNullDouble(file.SiteLocationHeight())) {
        project.SiteLocationHeight(file.SiteLocationHeight());
        SetProjectSystemFromBlock(project);
    }
    // Comes after the takeover above, so the comparison uses the project's current default height.
    ReportSiteHeightDifference(file, reporter);
    return 0;
}

} // namespace apply_file_system

int IsUninitialisedEmptyProject()
{
    const tTolvarWorldTransformer* project = apply_file_system::ProjectTransformer();
    // The projection is tested first, which spares the point query for a project that already has
    // a system of its own.
    if (!project || !project->DefaultProjectionWithUninitialisedNorthEastOrigin()) return 0;
    tZorPointRS points;
    points.Open("SELECT Point.* FROM Point;", apply_file_system::kStaticCursor, apply_file_system::kOptimisticLock,
                apply_file_system::kTableDirect);
    const long count = points.GetRecordCount();
    points.Close();
    // A negative record count is treated like an empty table.
    return count <= 0 ? 1 : 0;
}

int AzimuthConventionsDiffer(const tTolvarAziParameters& conventions)
{
    const tTolvarWorldTransformer* project = apply_file_system::ProjectTransformer();
    // Without a project there is nothing to conflict with, so the import is not held up.
    if (!project) return 0;
    const tTolvarAziParameters own = project->AziParameters();
    if (conventions.IncreasesSouth() != own.IncreasesSouth()) return 1;
    if (conventions.IncreasesWest() != own.IncreasesWest()) return 1;
    if (conventions.SouthAzimuth() != own.SouthAzimuth()) return 1;
    return 0;
}

void WriteSeaLevelCorrection(tTolvarGeoParameters parameters, int force)
{
    const bool ground = parameters.IsUsingGroundCoordinates();
    if (force || ground) tProjCfg::Put("Recomputation", "Sea Level Correction", ground ? 1 : 0);
}

void ReportSiteHeightDifference(const tTolvarGeoParameters& fileParameters, tImportReporter* reporter)
{
    const double fileHeight = fileParameters.SiteLocationHeight();
    const tTolvarWorldTransformer* project = apply_file_system::ProjectTransformer();
    if (IsNullDouble(fileHeight) || !project) return;
    tLLH location;
    project->DefaultLocation(location);
    const double projectHeight = location.Height();
    if (IsNullDouble(projectHeight) || std::fabs(fileHeight - projectHeight) < apply_file_system::kSiteHeightTolerance ||
        !reporter)
        return;
    // The file's height takes the place of %1 and the project's that of %2, both formatted by
    // tConvert.
    const tString text = tString(LoadStr(apply_file_system::kSiteHeightDiffers))
                             .Replace("%1", tConvert::Height(fileHeight).GetString())
                             .Replace("%2", tConvert::Height(projectHeight).GetString());
    reporter->Warning(text.str(), -1, -1);
}

void MakeImportPointConverter(tTolvarWorldTransformer* transformer, tPointConverter** pointConverter)
{
    if (!pointConverter) return;
    const tTolvarWorldTransformer* project = apply_file_system::ProjectTransformer();
    if (!transformer || !project) {
        *pointConverter = nullptr;
        return;
    }
    // The unique pointer deletes a converter that turns out not to be needed; otherwise release
    // hands ownership to the slot.
    auto converter = std::make_unique<tPointConverter>(project, transformer, 0);
    *pointConverter = converter->DontBother() ? nullptr : converter.release();
}

int ApplyFileCoordinateSystem(tTolvarGeoParameters& geoParameters, tSDRRecordCodeC8& systemRecord,
                              tTolvarSiteAdjustmentParameters& siteAdjustment, tLLH& firstGeographicPoint,
                              tNEE& firstGridPoint, tString* firstPointName, tPointConverter** pointConverter,
                              tTolvarWorldTransformer** fileTransformer, tImportReporter* reporter, tString jobName,
                              tString producer, tString choiceLabel)
{
    using namespace apply_file_system;
    // The import holds the projection watcher paused for its whole length; this change is its own.
    tProjectionModifier::tOwnChange ownChange;
    *fileTransformer = nullptr;
    const tString firstName = firstPointName ? *firstPointName : tString();

    // An empty, uninitialised project may still take over the file's conventions, so a mismatch
    // stops just the others, before anything has been changed.
    if (!IsUninitialisedEmptyProject() && AzimuthConventionsDiffer(geoParameters.AziParameters())) {
        AfxMessageBox(LoadStr(kAzimuthConflict), MB_OK);
        return 1;
    }

    const bool fileIsDefault = IsDefault(geoParameters);
    // Has to be read before the projection key is cleared further down.
    const bool scaleOnly = geoParameters.ProjectionKey() == kScaleOnlyKey;
    const int producerKnown = ProducerVersionNumber(producer) != 0 ? 1 : 0;
    // A scale-only file skips the comparison altogether, and with it the warning the comparison
    // can give.
    if (scaleOnly ||
        !CoordinateSystemsDiffer(&geoParameters, &siteAdjustment, reporter, jobName, producerKnown, producer))
        return SameSystem(geoParameters, firstGeographicPoint, firstGridPoint, firstName, scaleOnly, reporter);

    // The file's system is a system of its own from here on, not a database entry.
    geoParameters.DatumKey(tString());
    geoParameters.ProjectionKey(tString());
    tTolvarGeoParameters projectParameters = ProjectParameters();
    // Kept from before the conversion, because the project's own parameters no longer tell it
    // afterwards.
    const bool projectIsDefault = IsDefault(projectParameters);

    // The file's system exactly as a block carries it.
    tTolvarGeoParameters candidate = geoParameters;
    candidate.SiteAdjustmentParameters(siteAdjustment);
    {
        COleVariant csib;
        if (candidate.GetCSIB(csib, 0, 0)) candidate.LoadCSIB(csib, 0);
    }

    int keepProjectSystem = 0;
    // A project on the default projection is not asked about: keepProjectSystem stays 0 and the
    // file's system is adopted.
    if (!projectIsDefault) {
        tTolvarGeoParameters legacy = projectParameters;
        // The comparison counts only after a successful fold, which is done on a copy so that the
        // project's parameters stay unfolded for the dialog.
        if (FoldGroundSystem(producer, &legacy, 1) && candidate == legacy) {
            // The file carries the project's own ground system in its older form.
            keepProjectSystem = 1;
        } else {
            tChooseCoordSys dialog(&projectParameters, &candidate, choiceLabel, nullptr);
            // Anything but OK (a cancel, or a dialog that could not be shown) stops the import.
            if (dialog.DoModal() != IDOK) return 1;
            keepProjectSystem = dialog.m_choice ? 1 : 0;
        }
    }

    NameFileCoordinateSystem(systemRecord, geoParameters);
    // Until now just the candidate carried the site adjustment; the transformer built below needs
    // it too.
    geoParameters.SiteAdjustmentParameters(siteAdjustment);
    tProjectionModifier::CheckAndTransferProjectLocation(geoParameters);

    *fileTransformer = new tTolvarWorldTransformer;
    {
        COleVariant csib;
        if (!geoParameters.GetCSIB(csib, 0, 0) || !(*fileTransformer)->LoadCSIB(csib, tString())) {
            DropTransformer(fileTransformer);
            return 2;
        }
    }

    if (!keepProjectSystem) {
        // The conversion runs before the settings are written, so a failure returns before any of
        // the lines that follow it.
        if (!tProjectionModifier::ConvertDatabase(*fileTransformer, 0, 0, 0)) {
            // The project keeps its system: its default projection flag and its site calibration
            // stay as they are.
            DropTransformer(fileTransformer);
            return 2;
        }
        tProjCfg::Put("Projection", "Is Default Projection", 0);
        // The user had no dialog in this case, so the report is what tells them that the system
        // was replaced.
        if (projectIsDefault && reporter) reporter->Info(LoadStr(kSystemReplaced), -1, -1);
        WriteSeaLevelCorrection(geoParameters, 0);
        ResetSiteCalibration(nullptr);
        // The project now is in the file's system, so the import needs no transformer for its
        // points.
        DropTransformer(fileTransformer);
        if (!(projectIsDefault && fileIsDefault)) return 0;
    }

    // Reached when the project keeps its system, or when both systems are the default projection.
    // In the second case the slot is already null, and the converter made below is null as well.
    if (!tProjectionModifier::CheckForPlaneInitialisation(firstGeographicPoint, firstGridPoint, 0, firstName, 0.0, 0, 0,
                                                          0, 0, 1)) {
        DropTransformer(fileTransformer);
        return 1;
    }
    MakeImportPointConverter(*fileTransformer, pointConverter);
    return 0;
}
