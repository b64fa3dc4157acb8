#pragma once
// The point proximity passes that fill the scratch tables read by three stored queries, run just
// before such a query is opened: points with duplicate coordinates (TempID), points with a
// differently named point nearby (TempID) and close point pairs for the point comparison report
// (TempPairID). Points are swept in easting order, each compared only with the points whose
// easting lies within the separation.
#include "engine/base/tString.h"
#include "platform/com/Variant.h"

#include <vector>

struct tPointSweepEntry {
    long id = 0;
    double northing = 1e308, easting = 1e308, elevation = 1e308;
    tString name;
};

class tPointProximity {
public:
    // Runs the pass of the query name (exact comparison); nothing for any other name. A parameter
    // that is not a number raises the conversion's error.
    static void PrepareQueryTables(const char* queryName, int count, const _variant_t* values);
    // The points with a horizontal position or an elevation, by ascending easting.
    static void LoadPointsByEasting(std::vector<tPointSweepEntry>& points);
};
