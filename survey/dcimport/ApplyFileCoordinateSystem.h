#pragma once
// Between the two passes of a data collector file import: what becomes of the project's coordinate
// system when the file brings one. The same system, none, or a scale-only one leaves the project's
// (a new project takes over the file's azimuth conventions and site height); a different system is
// adopted by a new project, and otherwise the user keeps the project's system (the file's
// coordinates are then converted on their way in) or adopts the file's (the project is converted).
#include "engine/base/tString.h"

class tImportReporter;
class tLLH;
class tNEE;
class tPointConverter;
class tTolvarAziParameters;
class tTolvarGeoParameters;
class tTolvarSiteAdjustmentParameters;
class tTolvarWorldTransformer;
struct tSDRRecordCodeC8;

// The file's system, name record, site adjustment and first points as the calibration reader left
// them. The file transformer slot is set to null on entry. Answers
//   0: go on with the import. The caller then owns what the two slots hold: the file's transformer
//      when the project kept its own system, and the converter from the file's system into the
//      project's unless the two need no conversion;
//   1: refused or cancelled (conflicting azimuth conventions, the dialog cancelled, the plane
//      initialisation declined);
//   2: the file's system was not taken over (no block could be made of it, or the project's
//      database could not be converted; the project is then left as it was).
// The change is the import's own: the projection watcher's pauses taken before the call do not
// forbid it.
int ApplyFileCoordinateSystem(tTolvarGeoParameters& geoParameters, tSDRRecordCodeC8& systemRecord,
                              tTolvarSiteAdjustmentParameters& siteAdjustment, tLLH& firstGeographicPoint,
                              tNEE& firstGridPoint, tString* firstPointName, tPointConverter** pointConverter,
                              tTolvarWorldTransformer** fileTransformer, tImportReporter* reporter, tString jobName,
                              tString producer, tString choiceLabel);

// 1 when the project is on the default projection with an uninitialised north/east origin and has
// no points.
int IsUninitialisedEmptyProject();
// 1 at the first of the increases-south, increases-west and south-azimuth flags that differs from
// the project's.
int AzimuthConventionsDiffer(const tTolvarAziParameters& conventions);
// Writes whether the system uses ground coordinates under "Sea Level Correction" of section
// "Recomputation" of the project ini file; without force only when it does.
void WriteSeaLevelCorrection(tTolvarGeoParameters parameters, int force);
// Warning 1778 when the file's site location height and the project's default location height are
// both known and differ by 2 mm or more.
void ReportSiteHeightDifference(const tTolvarGeoParameters& fileParameters, tImportReporter* reporter);
// Stores in the slot a converter from the transformer's system into the project's, or null when
// there is no transformer or the two systems need no conversion.
void MakeImportPointConverter(tTolvarWorldTransformer* transformer, tPointConverter** pointConverter);
