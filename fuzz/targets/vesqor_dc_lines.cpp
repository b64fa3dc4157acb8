// The data collector writer's readers of outside lines: the header, job, note, scale factor and
// coordinate records read back by Parse, and the first-line check of a file to append to. The
// first byte picks the format version the readers work in.
#include "fuzz/FuzzTarget.h"
#include "road/exchange/DcConfig.h"
#include "road/exchange/dc/DcRecords.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/SysDat.h"

#include <string>

SUITE_FUZZ_TARGET(vesqor_dc_lines)
{
    if (size == 0)
        return 0;
    VesqorSeams().ShowError = [](const std::string&) {};
    VesqorSeams().ShowInfo = [](const std::string&) {};
    if (!GetUnitSettingsLoaded())
        LoadUnitSettings();
    dcw::DcWriterInit();
    const int version = data[0] % 25;
    const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
    dcw::ResetAllRecords();
    dcw::ApplyFormatVersion(version);
    (void)dcw::Header().Parse(line);
    (void)dcw::Job().Parse(line);
    (void)dcw::Note().Parse(line);
    (void)dcw::ScaleFactor().Parse(line);
    (void)dcw::Coordinate().Parse(line);
    (void)CheckAppendFirstLine(line, version);
    dcw::ResetAllRecords();
    return 0;
}
