#pragma once
// Calls of the data collector reader into work that other parts of the survey library provide.
// Each entry is empty until its owner fills it at load; tests script them.
#include <functional>

class tZoneOrientation;

struct tDCImportSeams {
    // The zone orientation of the open project's coordinate system, for azimuths read from a
    // file. Filled by the survey subsystem from the project's world transformer; answers false
    // when no project is open. Empty or false: the default orientation (azimuths unchanged).
    std::function<bool(tZoneOrientation& orientation)> projectZoneOrientation;

    static tDCImportSeams& Get();
};
