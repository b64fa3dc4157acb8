#pragma once
// Where a BRV import puts what it reads: points with their grid coordinates, station-and-offset
// rows and stake-out runs through the engine's import writer (every new record into the import's
// selection set), set-ups and observations through the terrestrial observation writer. The
// import is one transaction, from Begin to Finish (or Abandon).
//
// The operations are virtual so that a reader can be run over a recording writer.
#include "engine/access/tImportWriter.h"
#include "survey/dcimport/tTerrObsWriter.h"

#include <memory>
#include <string>

class tImportReporter;
class tSelectionSet;
class tStakeOutList;
class tStakeOutWriter;

class tBRVImportWriter {
public:
    tBRVImportWriter(tSelectionSet* selectionSet, tImportReporter* reporter);
    virtual ~tBRVImportWriter();
    tBRVImportWriter(const tBRVImportWriter&) = delete;
    tBRVImportWriter& operator=(const tBRVImportWriter&) = delete;

    virtual void Begin();
    // Writes what the observation writer still holds and commits; raises when the database refuses.
    virtual void Finish();
    virtual void Abandon();

    virtual tTerrObsWriter& Observations() { return terr_; }
    // The project's checks of the first grid coordinate of an import (coordinate system given by
    // the project only; a new project's plane placed on the point).
    virtual void FirstCoordinate(const std::string& name, double north, double east, double elevation);
    // Grid north and east (the project's own axes) with the quality of both parts.
    virtual void Coordinate(const std::string& name, const std::string& code, double north, double east,
                            double elevation, int quality);
    virtual void StationOffset(const std::string& name, const std::string& lineName, double station, double offset,
                               double elevation);
    // The stake-out run of the point (found or created with the code).
    virtual void StakeOut(const std::string& name, const std::string& code, tStakeOutList& list);
    // Whether the project's azimuths count from south.
    virtual bool SouthAzimuth() const;
    // North and east given in the project's axis orientation as plain grid values.
    virtual void ToProjectNorthEast(double& north, double& east) const;

protected:
    // A writer without a project (its operations overridden).
    explicit tBRVImportWriter(std::nullptr_t);

private:
    std::unique_ptr<tImportWriter> writer_;
    tTerrObsWriter terr_;
    std::unique_ptr<tStakeOutWriter> stakeOut_;
    tSelectionSet* selectionSet_ = nullptr;
    tImportReporter* reporter_ = nullptr;
};
