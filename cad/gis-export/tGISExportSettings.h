#pragma once
// The GIS export's persistent settings, in five groups: the general options, the field
// selections and the DXF options in the application settings (section "General"), the DGN
// options in the project configuration file (section "General"), and the project's date and time
// display formats (section "Units", read only). A group is read in order and loads whole: the
// first value that cannot be read gives every value of the group its default.
#include "engine/base/tString.h"

#include <cstdint>

struct tGISGeneralOptions {
    // 0 CR LF and the OEM code page, 1 CR LF, 2 LF.
    std::int32_t fileFormat = 0;
    // 0 with elevations, 1 without.
    std::int32_t dimensions = 0;
};

// The fixed fields in order: point name, date, time, elevation, horizontal and vertical precision,
// then the point's feature code and description. The first six load as one group and the last two
// as another, so that settings stored before the last two existed still load.
//
// Where the user has stored no choice, the open project's options file gives it (section
// "GIS Export", the same value names): a project made from a template carries the template's
// choice. Without either the fields are off.
struct tGISFieldSelections {
    static constexpr int kCount = 8;
    static constexpr int kFirstGroup = 6;
    std::int32_t fields[kCount] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::int32_t menuType = 0;
};

struct tGISDXFOptions {
    std::int32_t useBlocks = 0;
    std::int32_t useUnderscores = 0;
    std::int32_t useOneLayer = 0;
    std::int32_t autoTextSize = 1;
    std::int32_t textSize = 10;
    std::int32_t blockOrigin = 0;
    tString layerName;   // text 55331 by default
};

struct tGISDGNOptions {
    std::int32_t originMethod = 0;
    // Metres.
    double origin[3] = {0.0, 0.0, 0.0};
    std::int32_t uorMethod = 0;
    std::int32_t uor = 1000;
    std::int32_t uorSub = 1;
    tString masterUnits;
    tString subUnits;
    std::int32_t snappable = 1;
};

struct tGISDisplayFormats {
    std::int32_t timeFormat = 0;
    std::int32_t dateFormat = 2;
};

class tGISExportSettings {
public:
    static tGISGeneralOptions LoadGeneral();
    static void StoreGeneral(const tGISGeneralOptions& options);
    static tGISFieldSelections LoadFieldSelections();
    static void StoreFieldSelections(const tGISFieldSelections& selections);
    static tGISDXFOptions DefaultDXF();
    static tGISDXFOptions LoadDXF();
    static void StoreDXF(const tGISDXFOptions& options);
    // The defaults: the origin from the project coordinate system's false northing and easting
    // less the ground offsets, the unit labels by the coordinate units.
    static tGISDGNOptions DefaultDGN();
    static tGISDGNOptions LoadDGN();
    static void StoreDGN(const tGISDGNOptions& options);
    // Each value on its own.
    static tGISDisplayFormats LoadDisplayFormats();
    // The label of a coordinate unit (texts 50071-50083).
    static tString UnitLabel(int units);
};
