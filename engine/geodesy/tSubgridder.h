#pragma once
// A rectangular latitude/longitude window cut out of a grid file of the coordinate system database
// (a geoid or datum grid) and written to a stream, through the coordinate system database
// component's subgridder object. Windows are minimum latitude, minimum longitude, maximum
// latitude, maximum longitude, in the grid's units.
#include "engine/base/tString.h"

struct IStream;
namespace csdb {
struct ICsdSubgridder;
}

class tSubgridder {
public:
    // A failure to create the component's object is not reported: every member other than
    // OpenGrid and CloseGrid then raises a COM error (E_POINTER).
    tSubgridder();
    ~tSubgridder();
    tSubgridder(const tSubgridder&) = delete;
    tSubgridder& operator=(const tSubgridder&) = delete;

    // The file in the folder; 1 when the component opens it.
    int OpenGrid(const tString& folder, const tString& fileName);
    int CloseGrid();
    // The bounds of the open grid; the null value when the component cannot give them.
    double GetMinimumLatitude();
    double GetMinimumLongitude();
    double GetMaximumLatitude();
    double GetMaximumLongitude();
    // 1 when the grid wraps round in longitude.
    int IsGridWrapped();
    // Empty when the component gives none.
    tString GetDescription();
    // The bytes the subgrid of the window takes; 0 when it cannot be had.
    unsigned SizeSubgrid(double minLatitude, double minLongitude, double maxLatitude, double maxLongitude);
    // The bytes written; 0 when the subgrid cannot be written.
    unsigned WriteSubgrid(IStream* stream, const tString& description, double minLatitude, double minLongitude,
                          double maxLatitude, double maxLongitude);

    // The description of a grid file, through a subgridder; empty when it cannot be opened.
    static tString Describe(const tString& folder, const tString& fileName);

private:
    csdb::ICsdSubgridder* Object() const;
    double Bound(long which);

    csdb::ICsdSubgridder* subgridder_ = nullptr;
};
