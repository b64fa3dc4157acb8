/*
 * Loads and stores the options of the GIS exports as named values, with defaults where no complete
 * set is stored. General, field and DXF options go through tAppConfig, while DGN options and
 * display formats go through tProjCfg. Apart from the display formats, options are accepted as a
 * group: one unreadable member rejects what was read of its group, so a caller never gets a mix of
 * stored and default values. Field selections have a second source, the project's options file,
 * tried when the user's settings lack part of a group. DGN origins travel as text through a length
 * converter in both directions, so a load depends on the same converters as the store.
 */
#include "cad/gis-export/tGISExportSettings.h"

#include "platform/mfc/TempHeap.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tDisplaySettings.h"

#include <cstdlib>

namespace gis_settings {

const char* const kGeneral = "General";
// The position of a name is the index into tGISFieldSelections::fields, and kFirstGroup splits the
// list into the two groups that are loaded separately. Reordering the names would attach stored
// values to other fields.
const char* const kFieldNames[tGISFieldSelections::kCount] = {"GIS PointName",   "GIS Date",        "GIS Time",
                                                              "GIS Elevation",   "GIS H Precision", "GIS V Precision",
                                                              "GIS Code",        "GIS Description"};
const char* const kProjectSection = "GIS Export";

// An integer of the project's options file; false when it is missing or not a number.
bool ProjectOption(const char* name, long& value)
{
    tString text;
    // Empty text must be refused here, because strtol would stop at its terminator at once and the
    // check below would accept it as 0.
    if (!tProjOptns::Get(kProjectSection, name, text) || text.IsEmpty())
        return false;
    char* end = nullptr;
    value = std::strtol(text.GetString(), &end, 10);
    // The whole text has to be a number: "12" leaves end on the terminator and passes, "12a"
    // leaves it on the 'a' and fails. The value has been overwritten by then, so callers may use
    // it only after true.
    return end && *end == '\0';
}

// Reads the fields [first, last) and, for the first group, the menu type, from the user's settings or,
// where they hold none of the group, from the project's options; false when neither holds the
// whole group (the group then keeps its defaults).
bool LoadFieldGroup(tGISFieldSelections& s, int first, int last, bool withMenu)
{
    // Work goes on in a copy, so a group that breaks off halfway leaves the caller's selections
    // untouched.
    tGISFieldSelections read = s;
    bool whole = true;
    for (int i = first; i < last && whole; ++i) {
        int value = 0;
        whole = tAppConfig::Get(kGeneral, kFieldNames[i], value) != 0;
        read.fields[i] = value;
    }
    long menu = 0;
    if (whole && withMenu) {
        whole = tAppConfig::Get(kGeneral, "GIS Menu Type", menu) != 0;
        read.menuType = static_cast<std::int32_t>(menu);
    }
    // The second source starts again from the caller's values. If the user's settings hold three
    // fields and lack the fourth, those three are dropped too and the project has to supply the
    // whole group.
    if (!whole) {
        whole = true;
        read = s;
        for (int i = first; i < last && whole; ++i) {
            long value = 0;
            whole = ProjectOption(kFieldNames[i], value);
            read.fields[i] = static_cast<std::int32_t>(value);
        }
        if (whole && withMenu) {
            whole = ProjectOption("GIS Menu Type", menu);
            read.menuType = static_cast<std::int32_t>(menu);
        }
    }
    if (whole)
        s = read;
    return whole;
}
const char* const kOriginNames[3] = {"GIS DGN Global Origin X", "GIS DGN Global Origin Y", "GIS DGN Global Origin Z"};
// The survey field types of the origin's lengths: X, Y, Z.
const int kOriginTypes[3] = {70, 69, 71};

// Null when there is no conversion library, so both callers test the result before using it.
const tTypeConverter<double, tCOMLengthConverter>* OriginConverter(int axis)
{
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    return library ? library->LengthCvtr(static_cast<tSurveyFieldTypes>(kOriginTypes[axis])) : nullptr;
}

// Text that does not convert, or converts to the null length, counts as missing. The output may
// already have been changed when this answers false.
bool ReadOrigin(int axis, double& metres)
{
    tString text;
    if (!tProjCfg::Get(kGeneral, kOriginNames[axis], text))
        return false;
    const auto* converter = OriginConverter(axis);
    return converter && converter->FromString(text, metres) && metres != kNullDouble;
}

// Nothing is put when the converter is missing or refuses the value, so no unconverted text is
// passed on for storage.
void WriteOrigin(int axis, double metres)
{
    tString text;
    if (const auto* converter = OriginConverter(axis))
        if (converter->ToString(metres, text))
            tProjCfg::Put(kGeneral, kOriginNames[axis], text);
}

}  // namespace gis_settings

using namespace gis_settings;

tGISGeneralOptions tGISExportSettings::LoadGeneral()
{
    tGISGeneralOptions o;
    long format = 0;
    int dimensions = 0;
    // Both values are read into locals first, so a stored format without stored dimensions changes
    // neither default.
    if (tAppConfig::Get(kGeneral, "GIS File Format", format) && tAppConfig::Get(kGeneral, "GIS Dimensions", dimensions)) {
        o.fileFormat = static_cast<std::int32_t>(format);
        o.dimensions = dimensions;
    }
    return o;
}

void tGISExportSettings::StoreGeneral(const tGISGeneralOptions& o)
{
    tAppConfig::Put(kGeneral, "GIS File Format", static_cast<long>(o.fileFormat));
    tAppConfig::Put(kGeneral, "GIS Dimensions", static_cast<long>(o.dimensions));
}

tGISFieldSelections tGISExportSettings::LoadFieldSelections()
{
    tGISFieldSelections s;
    // The results can be ignored because a group that fails keeps its defaults, and one group can
    // load while the other does not. The menu type belongs to the first group only.
    LoadFieldGroup(s, 0, tGISFieldSelections::kFirstGroup, true);
    LoadFieldGroup(s, tGISFieldSelections::kFirstGroup, tGISFieldSelections::kCount, false);
    return s;
}

void tGISExportSettings::StoreFieldSelections(const tGISFieldSelections& s)
{
    // Both groups are written in full along with the menu type, as a partly stored group would
    // send the next load to the project's options.
    for (int i = 0; i < tGISFieldSelections::kCount; ++i)
        tAppConfig::Put(kGeneral, kFieldNames[i], static_cast<int>(s.fields[i]));
    tAppConfig::Put(kGeneral, "GIS Menu Type", static_cast<long>(s.menuType));
}

tGISDXFOptions tGISExportSettings::DefaultDXF()
{
    tGISDXFOptions o;
    // Only the layer name is set here, from a string resource; the other options keep the values
    // the struct starts with.
    o.layerName = tString(LoadStr(55331));
    return o;
}

tGISDXFOptions tGISExportSettings::LoadDXF()
{
    tGISDXFOptions o;
    // These locals have no starting value. The && chain stops at the first failed read, so they
    // may be used only inside the branch where all seven reads succeeded.
    int useBlocks, underscores, oneLayer, autoSize, origin;
    long size;
    tString layer;
    if (tAppConfig::Get(kGeneral, "GIS DXF Use Blocks", useBlocks) && tAppConfig::Get(kGeneral, "GIS DXF Use Underscores", underscores) &&
        tAppConfig::Get(kGeneral, "GIS DXF Use One Layer", oneLayer) && tAppConfig::Get(kGeneral, "GIS DXF Auto Text Size", autoSize) &&
        tAppConfig::Get(kGeneral, "GIS DXF Text Size", size) && tAppConfig::Get(kGeneral, "GIS DXF Block Origin", origin) &&
        tAppConfig::Get(kGeneral, "GIS DXF Layer Name", layer)) {
        o.useBlocks = useBlocks;
        o.useUnderscores = underscores;
        o.useOneLayer = oneLayer;
        o.autoTextSize = autoSize;
        o.textSize = static_cast<std::int32_t>(size);
        o.blockOrigin = origin;
        o.layerName = layer;
        return o;
    }
    return DefaultDXF();
}

void tGISExportSettings::StoreDXF(const tGISDXFOptions& o)
{
    tAppConfig::Put(kGeneral, "GIS DXF Use Blocks", static_cast<long>(o.useBlocks));
    tAppConfig::Put(kGeneral, "GIS DXF Use Underscores", static_cast<long>(o.useUnderscores));
    tAppConfig::Put(kGeneral, "GIS DXF Use One Layer", static_cast<long>(o.useOneLayer));
    tAppConfig::Put(kGeneral, "GIS DXF Auto Text Size", static_cast<long>(o.autoTextSize));
    tAppConfig::Put(kGeneral, "GIS DXF Text Size", static_cast<long>(o.textSize));
    tAppConfig::Put(kGeneral, "GIS DXF Block Origin", static_cast<long>(o.blockOrigin));
    tAppConfig::Put(kGeneral, "GIS DXF Layer Name", o.layerName);
}

tString tGISExportSettings::UnitLabel(int units)
{
    // Units 8 and 12 take each other's place in the numbering.
    static const unsigned kTexts[13] = {50071, 50072, 50073, 50074, 50075, 50076, 50077,
                                        50078, 50080, 50081, 50082, 50083, 50079};
    // The range test protects the table index: -1 or 13 gives 50071, the same label as unit 0.
    // Within the table, unit 7 gives 50078, units 8 to 11 give 50080 to 50083, and unit 12 gives
    // 50079.
    return tString(LoadStr(units >= 0 && units <= 12 ? kTexts[units] : 50071));
}

tGISDGNOptions tGISExportSettings::DefaultDGN()
{
    tGISDGNOptions o;
    KodrinClient* client = KodrinClient::InternalClient();
    // Without a client or a projection the origin keeps its starting values; the third coordinate
    // keeps its own in either case.
    if (const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr) {
        const tTolvarGeoParameters p = projection->GeoParameters();
        const double northing = p.ProjectionFalseNorthing(), easting = p.ProjectionFalseEasting();
        // A null false northing must not enter the subtraction as if it were a length. With a
        // false northing of 500000 and a ground offset of 20000 the origin becomes 480000. The
        // easting below is handled the same way, independently of this one.
        if (northing != kNullDouble)
            o.origin[0] = northing - p.GroundCoordinatesFalseNorthingOffset();
        if (easting != kNullDouble)
            o.origin[1] = easting - p.GroundCoordinatesFalseEastingOffset();
    }
    const tDisplaySettings* display = tDisplaySettings::Global();
    // Without display settings the label of unit 0 is used.
    o.masterUnits = UnitLabel(display ? static_cast<int>(display->CoordinateUnits()) : 0);
    o.subUnits = o.masterUnits;
    return o;
}

tGISDGNOptions tGISExportSettings::LoadDGN()
{
    tGISDGNOptions o;
    long method, uorMethod, uor, uorSub;
    int snappable;
    // The origins and unit labels are read straight into the result, unlike the numbers. A later
    // failure therefore leaves it half filled, which is why the fallback below returns a fresh set
    // of defaults instead of this object.
    if (tProjCfg::Get(kGeneral, "GIS DGN Global Origin Method", method) && ReadOrigin(0, o.origin[0]) &&
        ReadOrigin(1, o.origin[1]) && ReadOrigin(2, o.origin[2]) && tProjCfg::Get(kGeneral, "GIS DGN UOR Method", uorMethod) &&
        tProjCfg::Get(kGeneral, "GIS DGN UOR", uor) && tProjCfg::Get(kGeneral, "GIS DGN UOR Sub", uorSub) &&
        tProjCfg::Get(kGeneral, "GIS DGN Master Units", o.masterUnits) && tProjCfg::Get(kGeneral, "GIS DGN Sub Units", o.subUnits) &&
        tProjCfg::Get(kGeneral, "GIS DGN Make Snappable", snappable)) {
        o.originMethod = static_cast<std::int32_t>(method);
        o.uorMethod = static_cast<std::int32_t>(uorMethod);
        o.uor = static_cast<std::int32_t>(uor);
        o.uorSub = static_cast<std::int32_t>(uorSub);
        o.snappable = snappable;
        return o;
    }
    return DefaultDGN();
}

void tGISExportSettings::StoreDGN(const tGISDGNOptions& o)
{
    tProjCfg::Put(kGeneral, "GIS DGN Global Origin Method", static_cast<long>(o.originMethod));
    // The axis index selects the stored name and the converter together, so it has to match the
    // order LoadDGN reads in.
    for (int axis = 0; axis < 3; ++axis)
        WriteOrigin(axis, o.origin[axis]);
    tProjCfg::Put(kGeneral, "GIS DGN UOR Method", static_cast<long>(o.uorMethod));
    tProjCfg::Put(kGeneral, "GIS DGN UOR", static_cast<long>(o.uor));
    tProjCfg::Put(kGeneral, "GIS DGN UOR Sub", static_cast<long>(o.uorSub));
    tProjCfg::Put(kGeneral, "GIS DGN Master Units", o.masterUnits);
    tProjCfg::Put(kGeneral, "GIS DGN Sub Units", o.subUnits);
    tProjCfg::Put(kGeneral, "GIS DGN Make Snappable", static_cast<long>(o.snappable));
}

tGISDisplayFormats tGISExportSettings::LoadDisplayFormats()
{
    tGISDisplayFormats f;
    // One variable serves both reads, since it is used only after a successful one. Here each
    // format stands alone: a missing time format keeps its default without affecting the date
    // format.
    long value = 0;
    if (tProjCfg::Get("Units", "DD Time Format", value))
        f.timeFormat = static_cast<std::int32_t>(value);
    if (tProjCfg::Get("Units", "DD Date Format", value))
        f.dateFormat = static_cast<std::int32_t>(value);
    return f;
}
