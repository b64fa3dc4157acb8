#pragma once
// The rows every GNSS vector of the adjustment tests stands on: an occupation of each of its two
// points and the pair of them, which the vector's row then names and which names it back.
#include "../../../engine/points/tests/PointsTestProject.h"

#include <string>

// An occupation of each point and their pair (its vector not yet written), enabled for the
// adjustment or not; answers the pair's id.
inline long AddOccupationPair(PointsTestProject& project, long fromPoint, long toPoint, bool enabled = true)
{
    const long a = project.Execute("INSERT INTO [Point Obs] (PointID, ObservationStatus) VALUES (" +
                                   std::to_string(fromPoint) + ", 0)");
    const long b = project.Execute("INSERT INTO [Point Obs] (PointID, ObservationStatus) VALUES (" +
                                   std::to_string(toPoint) + ", 0)");
    return project.Execute("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, "
                           "ObservationUsage, fIsTrivial, fAdjustmentEnabled, fUserReversed) VALUES (" +
                           std::to_string(a) + ", " + std::to_string(b) + ", 0, 0, 0, 0, " + (enabled ? "1" : "0") +
                           ", 0)");
}

// The pair names its vector.
inline void LinkPairToVector(PointsTestProject& project, long pair, long vector)
{
    project.Execute("UPDATE [Point Obs Pair] SET VectorID = " + std::to_string(vector) +
                    " WHERE PointObsPairID = " + std::to_string(pair));
}
