#pragma once
// Loading a freshly opened, empty engine network from the project: the stations the observations
// need, the engine observations of every vector, terrestrial observation, azimuth, level run and
// observed geoid height that takes part, the stations prepared for the adjustment, and the first
// computation. The library installs it as the network's loader when it loads.
class tAdjustNetwork;

class tNetworkLoader {
public:
    // 1 when loaded and computed without error; on failure the network's load error is set.
    static int Load(tAdjustNetwork& network);
    // Makes Load the loader of the network model.
    static void Install();

    static constexpr unsigned kVectorText = 61231;
    static constexpr unsigned kAzimuthText = 61233;
    static constexpr unsigned kLevelRunText = 61234;
    static constexpr unsigned kNoElevationText = 40283;
    static constexpr long kNoElevationHelp = -58530;
    // A row that cannot be read or whose point cannot be made a station: the table and the id.
    static constexpr unsigned kRowText = 55300;
};
