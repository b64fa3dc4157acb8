#pragma once
// The geometry action object of a procedure, as its line builder sees it: the points of the
// taped-distance and rectangle constructions, a new point at a position, the point of a name and
// the text of the last failure. The coordination of the feature code engine implements it; the
// builder never owns it.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

class tFCCoordinationParameters;

// The points an action created, each with its emit flag, and whether they become the current
// point in turn.
struct tFCPendingPoints {
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
    std::int32_t makeCurrent = 0;
    // A construction that made its figure marks the list: its points become current in turn.
    void SetConstructed(std::int32_t v) { makeCurrent = v; }
    std::int32_t Constructed() const { return makeCurrent; }
};

class tFCGeometryActions {
public:
    virtual ~tFCGeometryActions() = default;

    // A new point record at the position with a name of its own; 0 when none was made.
    virtual std::int32_t CreatePointAt(const tNEE& position) = 0;
    // The record id of the named point; 0 when there is none.
    virtual std::int32_t PointIDByName(const tString& name) = 0;
    // The text of the last failure; empty when there was none.
    virtual tString ErrorText() const = 0;

    // The constructions relative to the previous and the current point; the points they make go
    // to the pending list; false when the action cannot be carried out.
    virtual bool Distances(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE& second,
                           tFCCoordinationParameters* action, tFCPendingPoints& pending) = 0;
    virtual bool DistancesAndAdjust(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE& second,
                                    tFCCoordinationParameters* action, tFCPendingPoints& pending) = 0;
    virtual bool DistancesAndOffsets(std::int32_t firstID, const tNEE& first, std::int32_t secondID,
                                     const tNEE& second, tFCCoordinationParameters* action, tFCPendingPoints& pending) = 0;
    virtual bool MakeRectangle(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE& second,
                               tFCCoordinationParameters* action, tFCPendingPoints& pending) = 0;
    // With the point before the previous one as the first of three.
    virtual bool CloseRectangle(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE& second,
                                std::int32_t thirdID, const tNEE& third, tFCCoordinationParameters* action,
                                tFCPendingPoints& pending) = 0;
};
