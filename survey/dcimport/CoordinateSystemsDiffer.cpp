/*
 * Answers whether a file's coordinate system really differs from the project's, comparing from the
 * geoid file and site adjustment to datum, ground coordinates and projection, and stopping at the
 * first difference. The answer 0 also covers a file that describes no complete system and a
 * missing project, so it means that there is nothing to adopt rather than that the two are equal.
 * Lengths, scales and rotations each have their own tolerance.
 */
#include "survey/dcimport/CoordinateSystemsDiffer.h"

#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "survey/export/FoldGroundSystem.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cmath>

namespace systems_differ {

const char* const kUndescribedKey = "##phthisic##";
constexpr unsigned kPartlyDescribed = 939;
constexpr double kLength = 0.002;
// Over a distance of 1000 a scale difference of 1e-6 amounts to 0.001, half the length tolerance.
constexpr double kScale = 1e-6;
// 0.01 seconds of arc, with pi taken as 3.14159.
constexpr double kRotation = 4.8481327160493815e-08;
constexpr double kTwoPi = 2 * M_PI;

// Equal only when neither is null and they differ by less than the tolerance.
bool Same(double a, double b, double tolerance)
{
    return !IsNullDouble(a) && !IsNullDouble(b) && std::fabs(a - b) < tolerance;
}

tString GeoidFile(const tTolvarGeoParameters& p)
{
    tString folder, file;
    tOSFile::Split(p.GeoidGridFileName(), folder, file);
    // Folder and letter case are left out, so the same geoid file in another place does not count
    // as a difference.
    return file.Lower();
}

const tTolvarWorldTransformer* ProjectTransformer()
{
    KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
    return client ? client->TheProjection() : nullptr;
}

int PlaneDiffers(const tTolvarSiteAdjustmentParameters& f, const tTolvarSiteAdjustmentParameters& p)
{
    // One null adjustment against a real one is a difference, while two null ones are equal and
    // end the comparison before their values are read.
    if (f.IsNullPlaneAdjustment() != p.IsNullPlaneAdjustment()) return 1;
    if (f.IsNullPlaneAdjustment()) return 0;
    return !Same(f.PlaneOriginEasting(), p.PlaneOriginEasting(), kLength) ||
                   !Same(f.PlaneOriginNorthing(), p.PlaneOriginNorthing(), kLength) ||
                   !RotationsEqual(f.PlaneRotationAboutOrigin(), p.PlaneRotationAboutOrigin(), kRotation) ||
                   !Same(f.PlaneScaleFactor(), p.PlaneScaleFactor(), kScale) ||
                   !Same(f.PlaneTranslationEast(), p.PlaneTranslationEast(), kLength) ||
                   !Same(f.PlaneTranslationNorth(), p.PlaneTranslationNorth(), kLength)
               ? 1
               : 0;
}

int HeightDiffers(const tTolvarSiteAdjustmentParameters& f, const tTolvarSiteAdjustmentParameters& p)
{
    if (f.IsNullHeightAdjustment() != p.IsNullHeightAdjustment()) return 1;
    if (f.IsNullHeightAdjustment()) return 0;
    return !Same(f.HeightHeightAboveOrigin(), p.HeightHeightAboveOrigin(), kLength) ||
                   !Same(f.HeightOriginEasting(), p.HeightOriginEasting(), kLength) ||
                   !Same(f.HeightOriginNorthing(), p.HeightOriginNorthing(), kLength) ||
                   !Same(f.HeightUnitSlopeEast(), p.HeightUnitSlopeEast(), kScale) ||
                   !Same(f.HeightUnitSlopeNorth(), p.HeightUnitSlopeNorth(), kScale)
               ? 1
               : 0;
}

} // namespace systems_differ

int RotationsEqual(double first, double second, double tolerance)
{
    if (IsNullDouble(first) || IsNullDouble(second)) return 0;
    double d = first - second;
    // Brings the difference into the range from -pi up to but not including pi, so full turns do
    // not count. For 359 and -1 degrees the difference is 360, the floor of (360 + 180) / 360 is
    // 1, and 0 remains.
    d -= systems_differ::kTwoPi * std::floor((d + M_PI) / systems_differ::kTwoPi);
    return std::fabs(d) < tolerance ? 1 : 0;
}

int CoordinateSystemsDiffer(const tTolvarGeoParameters* file, const tTolvarSiteAdjustmentParameters* fileAdjustment,
                            tImportReporter* reporter, tString, int producerKnown, tString producer)
{
    using namespace systems_differ;
    if (file->DatumKey() == kUndescribedKey && file->ProjectionKey() == kUndescribedKey) return 0;
    if (!file->IsFullySpecified()) {
        // The user is warned just when the producer is known and the parameters are invalid too;
        // an incomplete system by itself passes silently.
        if (producerKnown && reporter && !file->IsValid()) reporter->Warning(LoadStr(kPartlyDescribed), -1, -1);
        return 0;
    }
    const tTolvarWorldTransformer* project = ProjectTransformer();
    if (!project) return 0;
    const tTolvarGeoParameters own = project->GeoParameters();
    const tTolvarSiteAdjustmentParameters ownAdjustment = own.SiteAdjustmentParameters();

    if (GeoidFile(own) != GeoidFile(*file)) return 1;
    if (PlaneDiffers(*fileAdjustment, ownAdjustment) || HeightDiffers(*fileAdjustment, ownAdjustment)) return 1;
    if (tTolvarWorldTransformer::DatumDifferent(file, &own)) return 1;
    if (tTolvarWorldTransformer::GroundCoordinatesDifferent(file, &own)) {
        tTolvarGeoParameters folded = own;
        // A project on ground coordinates still matches when folding its system into the
        // producer's form gives exactly the file's parameters. A failed fold counts as a
        // difference.
        return FoldGroundSystem(producer, &folded, 1) && *file == folded ? 0 : 1;
    }
    return tTolvarWorldTransformer::ProjectionDifferent(file, &own) ? 1 : 0;
}
