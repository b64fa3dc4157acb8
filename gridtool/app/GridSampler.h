#pragma once
// Writing a grid by sampling the open grids node by node: the document's Save Combined Grid and Save
// Sub Grid without their dialogs. At each node the covering grid with the finest intervals gives the
// value (the first opened among equals); nodes no grid covers hold the missing value.
#include "geodesy/gridfile/GridFile.h"

#include <string>
#include <vector>

namespace drummel {

class IProgress;

struct SampledSource {
    gridfile::CGridInterpolator* grid = nullptr;
    double latInterval = 0, lonInterval = 0;  // the weight of its values: the smaller the finer
};

// Writes header's grid (counts computed from its limits and intervals and stored in it; value type
// float, value-range trailer, interpolation points from the method) from the sources. Status 0;
// -1 cancelled; -2 the file cannot be created or written; another status a source's failure. On any
// failure nothing is left at the path.
std::int16_t WriteSampledGrid(const std::string& path, gridfile::GridFileHeader& header, const std::vector<SampledSource>& sources,
                              IProgress& progress);

} // namespace drummel
