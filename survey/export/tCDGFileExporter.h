#pragma once
// tCDGFileExporter: the combined datum grid file (".cdg": a header, a directory with the
// ellipsoid, and the datum's two or three shift grids cut to the working area) and the geoid grid
// file (".ggf": one subgrid of the geoid grid). The subgrids are cut and written by the subgrid
// service; the area, the description and the grid names come from the area dialog.
//
// The file is written to a temporary file beside the target and renamed into place only when it
// is complete; a failure leaves an existing file of that name as it was.
#include "engine/base/tString.h"

#include <cstdint>
#include <string>

class tSubgridder;

class tCDGFileExporter {
public:
    static constexpr int kHeaderLength = 61;
    static constexpr int kTwoGridDirectory = 156;
    static constexpr int kThreeGridDirectory = 224;

    // 0: the combined datum grid file; 1: the geoid grid file.
    explicit tCDGFileExporter(int variant) : variant_(variant) {}

    int Variant() const { return variant_; }

    // What the area dialog hands over. The subgrid service holds grid 1 open; the area is two
    // corners in degrees, first corner then second.
    tSubgridder* subgridder = nullptr;
    tString description;
    tString gridFolder;
    tString gridNames[3];
    bool threeGrids = false;
    double semiMajorAxis = 0;
    double semiMinorAxis = 0;
    double area[4] = {0, 0, 0, 0};

    // 1 when the file stands complete under the name; 0 after message 41 naming the file.
    int WriteGridFile(const tString& fileName);
    // The description of an existing file of the variant; empty when it cannot be read.
    tString ReadDescription(tString fileName) const;

    // The bytes of the header and of the directory with the given subgrid offsets.
    std::string HeaderBytes() const;
    std::string DirectoryBytes(const std::uint32_t offsets[3]) const;

private:
    int WriteCombined(const tString& path);
    int WriteGeoid(const tString& path);

    int variant_;
};
