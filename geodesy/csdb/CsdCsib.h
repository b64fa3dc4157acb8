#pragma once
// Coordinate system information blocks made from the component's records.
#include "geodesy/csdb/CsdRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace csdb {

// The coordinate system a record describes: the zone (none for a datum transformation, a geoid model
// or a direct calibration), the datum transformation and the geoid model, `datum` and `geoid` taking
// the place of the record's own when given.
struct SystemParts {
    const Record* zone = nullptr;
    const Record* datum = nullptr;
    const Record* geoid = nullptr;
};
SystemParts PartsOf(const Record& main, const Record* datum, const Record* geoid);

// The block of a coordinate system: `main` is a zone or a site (with its own datum transformation and geoid
// model unless `datum` or `geoid` are given) or a datum transformation. The engine writes it at
// version 1.1. False with a message for a record the block cannot describe.
bool BuildCsib11(const Record& main, const Record* datum, const Record* geoid, std::vector<std::uint8_t>& out,
                 const std::string& dataDirectory, std::string* error);

}  // namespace csdb

namespace csdb {

// Block versions run from 1.0 to the newest, 10.3.
bool IsBlockVersion(double version);
double NewestBlockVersion();
// The lowest block version that can describe the record with the records it refers to.
double MinimumBlockVersion(const Record& r);
// Turns a Molodensky or seven-parameter transformation round (the other direction, inverted
// values); false for another kind.
bool ReverseSevenParameters(Record& r);

enum class BlockResult { kOk, kVersion, kFailed };
// The block of a coordinate system at a version; kVersion when the version cannot hold it.
BlockResult BuildBlock(const Record& main, const Record* datum, const Record* geoid, double version,
                       const std::string& dataDirectory, std::vector<std::uint8_t>& out, std::string* error);
// The records a block describes: the coordinate system (with its datum transformation, ellipsoid,
// geoid model and group) or, for a block without projection, the datum transformation. None with a
// message for a block that cannot be read. The engine reads the fields, so grid files the block
// names must be found in `dataDirectory`.
RecordPtr ParseBlock(const std::vector<std::uint8_t>& block, std::string* error, const std::string& dataDirectory = ".");

}  // namespace csdb
