/*
 * Stores the reader's results as table rows through one import writer and answers its questions
 * about the project's projection. Row methods call Begin on the writer themselves, fill a point
 * row and hand it over with their data. Observations go through terr_, which shares the same
 * writer, and stake-out results through a second writer made on first use. A run ends with either
 * Finish or Abandon, and both drop the stake-out writer before closing the import writer.
 */
#include "survey/jobs/tBRVImportWriter.h"

#include "framework/app/tProjectionModifier.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/schema/tTableRows.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/jobs/tBRVFormat.h"
#include "survey/panels/tStakeOutWriter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cstring>

namespace brvwriter {

void CopyText(char (&field)[256], const std::string& text)
{
    // 255 bytes leave room for the terminator, which the copy includes through size() + 1. Longer
    // texts are shortened at a whole character.
    const std::string cut = brvformat::CutUtf8(text, 255);
    std::memcpy(field, cut.c_str(), cut.size() + 1);
}

// May answer null, so Projection checks the result, and its own callers must check for a missing
// projection in turn.
KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

const tTolvarWorldTransformer* Projection()
{
    KodrinClient* client = Client();
    return client ? client->TheProjection() : nullptr;
}

} // namespace brvwriter

// terr_ receives the raw pointer from writer_, so writer_ has to be declared before terr_ in the
// class; members are initialised in declaration order.
tBRVImportWriter::tBRVImportWriter(tSelectionSet* selectionSet, tImportReporter* reporter)
    : writer_(std::make_unique<tImportWriter>(1, selectionSet, tImportWriter::Transaction::Deferred)),
      terr_(writer_.get(), reporter), selectionSet_(selectionSet), reporter_(reporter)
{
}

// Leaves no import writer: Begin, Finish and Abandon then skip it, while the methods that write
// rows dereference it and need the other constructor.
tBRVImportWriter::tBRVImportWriter(std::nullptr_t) : terr_(nullptr, nullptr) {}

tBRVImportWriter::~tBRVImportWriter() = default;

void tBRVImportWriter::Begin()
{
    if (writer_) writer_->Begin();
}

void tBRVImportWriter::Finish()
{
    if (!writer_) return;
    // Covers a run in which no row was written. The flush and the end of the station must precede
    // the writer's Finish, since terr_ writes through that writer.
    writer_->Begin();
    terr_.Flush();
    terr_.EndStation();
    stakeOut_.reset();
    writer_->Finish();
}

void tBRVImportWriter::Abandon()
{
    stakeOut_.reset();
    if (writer_) writer_->Abandon();
}

void tBRVImportWriter::FirstCoordinate(const std::string& name, double north, double east, double elevation)
{
    const tTolvarWorldTransformer* projection = brvwriter::Projection();
    if (!projection) return;
    tProjectionModifier::CheckAndIssueScaleOnlyMessage(projection->GeoParameters(), kNullDouble, reporter_);
    // The geographic position is passed as nulls; only the grid coordinate is known here.
    tLLH position(kNullDouble, kNullDouble, kNullDouble);
    const tNEE grid(north, east, elevation);
    tProjectionModifier::CheckForPlaneInitialisation(position, grid, 0, tString(name.c_str()), 1.0, 1, 0, 0, 0, 0);
}

void tBRVImportWriter::Coordinate(const std::string& name, const std::string& code, double north, double east,
                                  double elevation, int quality)
{
    writer_->Begin();
    tZorPointTbl point;
    // Initialise comes before the assignments, so fields not set below keep what it gave them.
    writer_->Initialise(point);
    brvwriter::CopyText(point.Name, name);
    brvwriter::CopyText(point.FeatureCode, code);
    tNECoordinateTbl row;
    writer_->Initialise(row);
    row.Northing = north;
    row.Easting = east;
    row.Elevation = elevation;
    row.HorizontalQuality = row.ElevationQuality = quality;
    row.CSIBReference = -1;
    row.ObservationStatus = 0;
    row.CoordinateUsage = 0;
    writer_->FindOrCreate(row, point);
}

void tBRVImportWriter::StationOffset(const std::string& name, const std::string& lineName, double station,
                                     double offset, double elevation)
{
    writer_->Begin();
    tZorPointTbl point;
    writer_->Initialise(point);
    brvwriter::CopyText(point.Name, name);
    tStationAndOffsetTbl row;
    writer_->Initialise(row);
    brvwriter::CopyText(row.LineName, lineName);
    row.Station = station;
    row.Offset = offset;
    // The elevation of a station-and-offset row is stored as a difference, not as a point
    // elevation.
    row.DeltaElevation = elevation;
    writer_->FindOrCreate(row, point);
}

void tBRVImportWriter::StakeOut(const std::string& name, const std::string& code, tStakeOutList& list)
{
    writer_->Begin();
    tZorPointTbl point;
    writer_->Initialise(point);
    brvwriter::CopyText(point.Name, name);
    brvwriter::CopyText(point.FeatureCode, code);
    // The list is written under the point's ID, so the point must exist first; if that fails, the
    // list is not written.
    if (!writer_->FindOrCreate(point)) return;
    if (!stakeOut_) stakeOut_ = std::make_unique<tStakeOutWriter>();
    list.Write(writer_->fPointID, stakeOut_.get(), nullptr, selectionSet_);
}

bool tBRVImportWriter::SouthAzimuth() const
{
    const tTolvarWorldTransformer* projection = brvwriter::Projection();
    return projection && projection->AziParameters().SouthAzimuth() != 0;
}

void tBRVImportWriter::ToProjectNorthEast(double& north, double& east) const
{
    // Both values change together or not at all: a null in either one, or a missing projection,
    // leaves them as they came.
    if (IsNullDouble(north) || IsNullDouble(east)) return;
    const tTolvarWorldTransformer* projection = brvwriter::Projection();
    if (!projection) return;
    tTolvarWorldCoord coord(projection);
    // The pair goes in as an orientated coordinate and is read back as the project's grid
    // coordinate. Elevation stays null, as only the horizontal pair is wanted.
    coord.AsOrientatedNEE(tNEE(north, east, kNullDouble), kNullDouble);
    const tNEE grid = coord.AsNEE();
    north = grid.North();
    east = grid.East();
}
