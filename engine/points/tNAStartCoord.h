#pragma once
// The WGS-84 start positions of a network adjustment, one row a point in "LLStartCoordinate",
// The table has no index on the point: a point's row is found by walking the rows in table order.
#include "engine/base/tValueTypes.h"

#include <memory>

class tLLStartCoordinateRS;

class tNAStartCoord {
public:
    tNAStartCoord();
    ~tNAStartCoord();
    tNAStartCoord(const tNAStartCoord&) = delete;
    tNAStartCoord& operator=(const tNAStartCoord&) = delete;

    int TableIsEmpty();
    // Appends a row; a point may get several.
    void Add(long pointID, const tLLH& position);
    // The point's first row; 0 (position untouched) when it has none.
    int Extract(long pointID, tLLH& position);
    void ClearTable();

private:
    std::unique_ptr<tLLStartCoordinateRS> rs_;
};
