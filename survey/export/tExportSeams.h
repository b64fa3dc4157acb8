#pragma once
// Calls of the export conversions into work that other parts of the survey library provide. Each
// entry is empty until its owner fills it at load; tests script them.
#include "engine/base/tString.h"

#include <functional>

class CPropertyPage;
struct tExportOptions;

struct tExportSeams {
    // Tells the user that a two-parallel projection was given its one-parallel form for an older
    // field software version (the projection change message, which the user can switch off).
    // Empty: no message.
    std::function<void()> showMorphProjectionMessage;

    // The pages of the device upload options sheet that the total-station job formats own: the
    // Kestrum job page (template 7553; the sheet switches its region and angle choices off), the
    // Zeiss M5 page (7554) and the Quenby series page (7555), made on the heap for the sheet,
    // which owns them. Empty or answering null: a page with the template and caption that says
    // the format's export is not available yet.
    std::function<CPropertyPage*()> newKestrumExportPage;
    std::function<CPropertyPage*()> newZeissExportPage;
    std::function<CPropertyPage*()> newQuenbyExportPage;

    // The device files of the total-station job formats: a BRV job, an M5 job, and the TDS raw
    // file of variant 0 or 1, written at the path for the export options; nonzero when written.
    // Empty: nothing is produced or sent, and the user is told the format is not available.
    std::function<int(const tString& path, tExportOptions* options)> writeBRVFile;
    std::function<int(const tString& path, tExportOptions* options)> writeM5File;
    std::function<int(int variant, const tString& path, tExportOptions* options)> writeTDSFile;

    static tExportSeams& Get();
};
