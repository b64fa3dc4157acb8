#pragma once
// Calls of the export conversions into work that other parts of the survey library provide. Each
// entry is empty until its owner fills it at load; tests script them.
#include <functional>

struct tExportSeams {
    // Tells the user that a two-parallel projection was given its one-parallel form for an older
    // field software version (the projection change message, which the user can switch off).
    // Empty: no message.
    std::function<void()> showMorphProjectionMessage;

    static tExportSeams& Get();
};
