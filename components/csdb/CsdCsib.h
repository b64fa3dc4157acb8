#pragma once
// Coordinate system information blocks made from the component's records.
#include "components/csdb/CsdRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace csdb {

// The block of a coordinate system: `main` is a zone (with its own datum transformation and geoid
// model unless `datum` or `geoid` are given) or a datum transformation. The engine writes it at
// version 1.1. False with a message for a record the block cannot describe.
bool BuildCsib11(const Record& main, const Record* datum, const Record* geoid, std::vector<std::uint8_t>& out,
                 const std::string& dataDirectory, std::string* error);

}  // namespace csdb
