/*
 * Holds the units, formats and decimal places used for display, and moves them between memory and
 * the "Units" section of a replaceable key and value store. A new object starts from built-in
 * defaults and subscribes to the server's system events, one of which triggers a save. Restoring
 * reads the keys back in one of two modes, which differ in what a missing key leaves behind. Some
 * format setters also derive decimal places, so they have to run after the raw values are read.
 * The current settings object and the store are process-wide pointers that this code swaps but
 * does not own.
 */
#include "engine/units/tDisplaySettings.h"

#include "base/converter/CoreCvtLib.h"
#include "engine/base/tMask.h"
#include "engine/db/tdserver.h"
#include "engine/settings/tProjCfg.h"

#include <cstdlib>
#include <type_traits>

// Defined only here, so code that creates or destroys the object held by m_masks has to stay in
// this file, where the type is complete.
struct tDisplaySettings::Masks {
    tMask date;
    tMask timeOfDay;
    tMask time;
};

namespace {

// The project settings file of the open project.
class tProjectSettingsStore : public tDisplaySettingsStore {
public:
    int Get(const char* section, const char* key, tString& value) override
    {
        return tProjCfg::Get(section, key, value);
    }
    int Put(const char* section, const char* key, const tString& value) override
    {
        return tProjCfg::Put(section, key, value);
    }
};

tProjectSettingsStore g_projectSettingsStore;
tDisplaySettings* g_displaySettings = nullptr;
// Starts at the project store, so saving and restoring work before a caller has chosen a store.
// The pointer is not owned: a store put here must outlive its use.
tDisplaySettingsStore* g_displaySettingsStore = &g_projectSettingsStore;

// The degrees symbol of a new longitude object of the converter component; empty when the object
// cannot be created or asked.
tString ComponentDegreeSymbol()
{
    // Creating the object or calling through the smart pointer can throw a COM error. The catch
    // turns this into an empty symbol, so constructing the settings does not fail when the
    // component is not registered.
    try {
        _com_ptr_t<CORECVTLib::ILongitudeConverter> lon;
        if (FAILED(lon.CreateInstance((std::string(CORECVTLib::kProgIdPrefix) + "Longitude").c_str())) || !lon)
            return tString();
        LONG status = 0;
        lon->LoadRegionalSettings(1024, &status);
        BSTR b = nullptr;
        if (FAILED(lon->get_DegreesSymbol(&b)))
            return tString();
        // The getter hands over ownership of the string, so the text is copied to UTF-8 first and
        // the BSTR is freed afterwards.
        tString s = b ? tString(BstrToUtf8(b)) : tString();
        SysFreeString(b);
        return s;
    } catch (...) {
        return tString();
    }
}

const char* const kUnitsSection = "Units";

} // namespace

tDisplaySettings::tDisplaySettings()
    : m_nullString("<null>"), m_masks(std::make_unique<Masks>())
{
    // Defaults assigns through m_masks, so the masks must already exist; the initializer list sees
    // to that.
    Defaults();
    m_degreeSymbol = ComponentDegreeSymbol();
    // The server is remembered only when a subscription was made, which tells the destructor
    // whether there is one to undo.
    if (KodrinServer* server = KodrinServer::Server()) {
        server->SystemEventPublisher().Subscribe(this, &tDisplaySettings::SystemEventCallback);
        m_server = server;
    }
}

void tDisplaySettings::Defaults()
{
    m_nullString = "<null>";
    // The options are cleared before the format setters below run, because those setters write
    // decimal places into them. Clearing afterwards would lose the derived places.
    for (tDisplayOptions* o : {&m_heightOptions, &m_distanceOptions, &m_coordinateOptions, &m_velocityOptions,
                               &m_areaOptions, &m_degreesOptions, &m_gradsMilsOptions, &m_latLongOptions,
                               &m_preciseOptions, &m_type190Options, &m_scaleFactorOptions, &m_flatteningOptions,
                               &m_dopOptions, &m_vcvOptions})
        *o = tDisplayOptions();
    *m_masks = Masks();
    m_gpsTimeFormat = 0;
    PutEastBeforeNorth(1);
    LengthUnits(luMeters);
    HeightUnits(luMeters);
    DistanceUnits(luMeters);
    CoordinateUnits(luMeters);
    VelocityUnits(suMetersPerSecond);
    AreaUnits(arSquareMeters);
    // DegreesFormat comes after AngleFormat on purpose of order: for formats 0 to 3 it overwrites
    // the angle format with its own, so swapping the two calls could change the result.
    AngleFormat(afDecimalDegrees);
    DegreesFormat(dfDegMin);
    GradsMilsFormat(gmfMedium);
    AngleUnits(auDegrees);
    AzimuthFormat(azfAzimuth);
    LatLongFormat(afDecimalDegrees);
    WGSDisplayType(wdtLatLongHeight);
    ScaleInchToFeet(0);
    SeparateThousands(0);
    ShowUnits(0);
    m_statusBarDisplay = cdtGrid;
    // Not set by the steps above: what a missing key restores.
    m_distanceType = dtEllipsoid;
    m_gradeFormat = gftPercentage;
    m_sideSlopeGradeFormat = gftRatio;
    m_gradeRatio = grtOneFirst;
    m_volumeDisplay = vtCubicMeters;
    m_stationingDisplay = stPlain;
    m_coordinateDisplay = cdtGrid;
    m_vectorDisplay = vdtDeltaNEE;
    m_terrObsDisplay = todRaw;
    m_terrObsAtGround = 0;
    m_gpsObsAtGround = 1;
}

tDisplaySettings::~tDisplaySettings()
{
    // The pointer comparison comes first because the server may have been replaced or closed since
    // the subscription. Only when it is still the current one is m_server dereferenced.
    if (m_server && KodrinServer::Server() == m_server) {
        tSystemEventPublisher& publisher = m_server->SystemEventPublisher();
        if (publisher.IsASubscriber(this, &tDisplaySettings::SystemEventCallback))
            publisher.Unsubscribe(this, &tDisplaySettings::SystemEventCallback);
    }
    // Clears the process-wide pointer so that Global does not return a destroyed object. Another
    // object installed there is left alone.
    if (g_displaySettings == this)
        g_displaySettings = nullptr;
}

// The publisher calls a plain function, so the object given to Subscribe comes back as an untyped
// pointer and is cast to the settings here.
void tDisplaySettings::SystemEventCallback(void* object, tSystemEvent* event)
{
    if (object && event)
        static_cast<tDisplaySettings*>(object)->OnSystemEvent(event->code);
}

tDisplaySettings* tDisplaySettings::Global() { return g_displaySettings; }

// Returns the previous object so that a caller can put it back later. Neither object is deleted,
// and null is accepted.
tDisplaySettings* tDisplaySettings::Global(tDisplaySettings* settings)
{
    tDisplaySettings* before = g_displaySettings;
    g_displaySettings = settings;
    return before;
}

tDisplaySettingsStore* tDisplaySettings::Store() { return g_displaySettingsStore; }

// Null selects the project store again, so the current store pointer does not become null through
// this call.
tDisplaySettingsStore* tDisplaySettings::Store(tDisplaySettingsStore* store)
{
    tDisplaySettingsStore* before = g_displaySettingsStore;
    g_displaySettingsStore = store ? store : &g_projectSettingsStore;
    return before;
}

tString tDisplaySettings::NullString() const { return m_nullString; }
void tDisplaySettings::NullString(tString text) { m_nullString = text; }

tString tDisplaySettings::GlobalNullString()
{
    tDisplaySettings* settings = Global();
    return settings ? settings->NullString() : tString("<null>");
}

// One choice sets both the angle format and its decimal places: format 3, for example, gives afDMS
// with 4 places. A value outside 0 to 3 is still stored, but leaves the angle format and the
// places as they were.
void tDisplaySettings::DegreesFormat(tDegreesFormat f)
{
    m_degreesFormat = f;
    switch (f) {
    case 0: m_angleFormat = afDecimalDegrees; m_degreesOptions.decimalPlaces = 0; break;
    case 1: m_angleFormat = afDecimalDegrees; m_degreesOptions.decimalPlaces = 1; break;
    case 2: m_angleFormat = afDegMin; m_degreesOptions.decimalPlaces = 2; break;
    case 3: m_angleFormat = afDMS; m_degreesOptions.decimalPlaces = 4; break;
    default: break;
    }
}

// Formats 0, 1 and 2 give 3, 4 and 5 decimal places; another value is stored without touching the
// places.
void tDisplaySettings::GradsMilsFormat(tGradsMilsFormat f)
{
    m_gradsMilsFormat = f;
    if (f >= 0 && f <= 2)
        m_gradsMilsOptions.decimalPlaces = 3 + f;
}

// Formats 0, 1 and 2 give 5, 7 and 9 decimal places; another value is stored without touching the
// places.
void tDisplaySettings::LatLongFormat(tAngleFormat f)
{
    m_latLongFormat = f;
    if (f >= 0 && f <= 2)
        m_latLongOptions.decimalPlaces = 5 + 2 * f;
}

tMask tDisplaySettings::DateFormat() const { return m_masks->date; }
void tDisplaySettings::DateFormat(tMask mask) { m_masks->date = mask; }
tMask tDisplaySettings::TimeOfDayFormat() const { return m_masks->timeOfDay; }
void tDisplaySettings::TimeOfDayFormat(tMask mask) { m_masks->timeOfDay = mask; }
tMask tDisplaySettings::TimeFormat() const { return m_masks->time; }
void tDisplaySettings::TimeFormat(tMask mask) { m_masks->time = mask; }

// The symbol cached by the current settings is preferred, since without them each call creates a
// component object just to ask for it.
tString tDisplaySettings::DegreeSymbol()
{
    if (g_displaySettings)
        return g_displaySettings->m_degreeSymbol;
    return ComponentDegreeSymbol();
}

// Units other than grads and mils become degrees, in this direction and in the reverse one below.
CORECVTLib::cvtAngleUnits tDisplaySettings::LumaricComAngleUnitsSwap(tAngleUnits units)
{
    switch (units) {
    case auGrads: return CORECVTLib::cvtGrads;
    case auMils: return CORECVTLib::cvtMils;
    default: return CORECVTLib::cvtDegrees;
    }
}

tAngleUnits tDisplaySettings::LumaricComAngleUnitsSwap(CORECVTLib::cvtAngleUnits units)
{
    switch (units) {
    case CORECVTLib::cvtGrads: return auGrads;
    case CORECVTLib::cvtMils: return auMils;
    default: return auDegrees;
    }
}

// The component numbers the formats differently, so a plain cast would not do. Decimal degrees
// become 2, degrees and minutes 1, and the rest 0; the overload below maps them back and reads an
// unknown number as afDMS.
int tDisplaySettings::ComAngleFormatSwap(tAngleFormat format)
{
    switch (format) {
    case afDecimalDegrees: return 2;
    case afDegMin: return 1;
    default: return 0;
    }
}

tAngleFormat tDisplaySettings::ComAngleFormatSwap(int componentFormat)
{
    switch (componentFormat) {
    case 1: return afDegMin;
    case 2: return afDecimalDegrees;
    default: return afDMS;
    }
}

// The result of the save is dropped here, so a failed write is not reported to the publisher.
void tDisplaySettings::OnSystemEvent(long code)
{
    if (code == 6)
        SaveSettings();
}

// Answers 1 when every key was written, 0 without a store or after a failed write. The chain stops
// at the first failure, and keys written before it stay written.
int tDisplaySettings::SaveSettings()
{
    tDisplaySettingsStore* store = g_displaySettingsStore;
    if (!store)
        return 0;
    // Enumerated settings are stored as their decimal numbers, so renumbering an enumerator
    // changes the meaning of settings already saved.
    auto put = [&](const char* key, int value) {
        tString text;
        text.AppendFormat("%d", value);
        return store->Put(kUnitsSection, key, text) != 0;
    };
    return store->Put(kUnitsSection, "Null String", m_nullString) &&
           put("Height", m_heightUnits) &&
           put("Distance", m_distanceUnits) &&
           put("Distance Decimal Places", m_distanceOptions.decimalPlaces) &&
           put("Distance Type", m_distanceType) &&
           put("Coordinate", m_coordinateUnits) &&
           put("Coordinate Decimal Places", m_coordinateOptions.decimalPlaces) &&
           put("Velocity", m_velocityUnits) &&
           put("Area", m_areaUnits) &&
           put("Area Decimal Places", m_areaOptions.decimalPlaces) &&
           put("Angle Format", m_angleFormat) &&
           put("Degrees Format", m_degreesFormat) &&
           put("Grads and Mils Format", m_gradsMilsFormat) &&
           put("Azimuth Format", m_azimuthFormat) &&
           put("Coordinate Display", m_coordinateDisplay) &&
           put("StatusBarDisplayKey", m_statusBarDisplay) &&
           put("Vector Display", m_vectorDisplay) &&
           put("Terrestrial obs Display", m_terrObsDisplay) &&
           put("Lat Long Format", m_latLongFormat) &&
           put("WGS Display Type", m_wgsDisplayType) &&
           put("East before North", m_eastBeforeNorth) &&
           put("Angle Units", m_angleUnits) &&
           put("Inch to Feet Scales", m_scaleInchToFeet) &&
           put("Separate Thousands", m_separateThousands) &&
           put("Grade Format", m_gradeFormat) &&
           put("Side Slope Grade Format", m_sideSlopeGradeFormat) &&
           put("Grade Ratio Style", m_gradeRatio) &&
           put("Stationing Format", m_stationingDisplay) &&
           put("Volume", m_volumeDisplay) &&
           put("Show Units", m_showUnits) &&
           put("Terr Obs at Ground", m_terrObsAtGround) &&
           put("GPS Time Format", m_gpsTimeFormat) &&
           put("GPS Obs at Ground", m_gpsObsAtGround)
        ? 1 : 0;
}

void tDisplaySettings::RestoreNullString()
{
    tDisplaySettingsStore* store = g_displaySettingsStore;
    tString nullText("<null>");
    if (store)
        store->Get(kUnitsSection, "Null String", nullText);
    // An empty text is replaced by one space, so a null value restored this way still has a text
    // that is not empty.
    m_nullString = nullText.IsEmpty() ? tString(" ") : nullText;
}

// A missing key takes the fallback written beside it in Restore, whatever the object held before.
// These fallbacks are not all equal to Defaults: the GPS time format falls back to 1 but defaults
// to 0.
void tDisplaySettings::RestoreSettings() { Restore(true); }

// Defaults runs first, so a key the project lacks ends up at its default instead of keeping a
// value from the project open before.
void tDisplaySettings::RestoreProjectSettings()
{
    Defaults();
    Restore(false);
}

void tDisplaySettings::Restore(bool missingTakeFallbacks)
{
    tDisplaySettingsStore* store = g_displaySettingsStore;
    // An integer key: the decimal value of the text; when the key is missing, the fallback given
    // or the value held.
    auto read = [&](const char* key, int fallback, int held) {
        // Only a missing key uses the fallback or the held value. A key that is present but does
        // not start with a number reads as 0, and "12x" reads as 12.
        tString text;
        if (!store || !store->Get(kUnitsSection, key, text))
            return missingTakeFallbacks ? fallback : held;
        return static_cast<int>(std::strtol(text.GetString(), nullptr, 10));
    };
    // Casts the number to the field's own type, so one helper serves both enumerations and
    // integers. The range is not checked, and the field is written directly, without its setter.
    auto get = [&](const char* key, int fallback, auto& field) {
        field = static_cast<std::remove_reference_t<decltype(field)>>(read(key, fallback, static_cast<int>(field)));
    };
    // Takes no fallback: a missing key leaves the value as it is in both modes.
    auto getInto = [&](const char* key, int& value) {
        tString text;
        if (store && store->Get(kUnitsSection, key, text))
            value = static_cast<int>(std::strtol(text.GetString(), nullptr, 10));
    };

    tString nullText(missingTakeFallbacks ? tString("<null>") : m_nullString);
    if (store)
        store->Get(kUnitsSection, "Null String", nullText);
    m_nullString = nullText.IsEmpty() ? tString(" ") : nullText;
    get("Height", 0, m_heightUnits);
    get("Distance", 4, m_distanceUnits);
    get("Distance Type", 0, m_distanceType);
    get("Coordinate", 0, m_coordinateUnits);
    get("Velocity", 2, m_velocityUnits);
    get("Area", 0, m_areaUnits);
    get("East before North", 1, m_eastBeforeNorth);
    getInto("Distance Decimal Places", m_distanceOptions.decimalPlaces);
    tString text;
    // Heights have no key of their own and follow the coordinate places: a stored "3" sets both to
    // 3.
    if (store && store->Get(kUnitsSection, "Coordinate Decimal Places", text)) {
        const int coordinatePlaces = static_cast<int>(std::strtol(text.GetString(), nullptr, 10));
        m_coordinateOptions.decimalPlaces = coordinatePlaces;
        m_heightOptions.decimalPlaces = coordinatePlaces;
    }
    getInto("Area Decimal Places", m_areaOptions.decimalPlaces);
    get("Angle Units", 0, m_angleUnits);
    get("Angle Format", 0, m_angleFormat);
    get("Degrees Format", 0, m_degreesFormat);
    m_degreesOptions.on = 1;
    // The stored number was written straight to the field, so the setter is called to derive the
    // rest. For formats 0 to 3 this replaces the angle format just read: with a stored Degrees
    // Format of 2 the result is afDegMin with 2 places, whatever "Angle Format" said.
    DegreesFormat(m_degreesFormat);
    get("Grads and Mils Format", 1, m_gradsMilsFormat);
    m_gradsMilsOptions.on = 1;
    // Derives the places from the number just read; the fallback format 1 gives 4.
    GradsMilsFormat(m_gradsMilsFormat);
    get("Azimuth Format", 0, m_azimuthFormat);
    get("Grade Format", 0, m_gradeFormat);
    get("Side Slope Grade Format", 1, m_sideSlopeGradeFormat);
    get("Grade Ratio Style", 0, m_gradeRatio);
    get("Stationing Format", 0, m_stationingDisplay);
    get("Volume", 0, m_volumeDisplay);
    get("StatusBarDisplayKey", 0, m_statusBarDisplay);
    get("Coordinate Display", 0, m_coordinateDisplay);
    get("Vector Display", 0, m_vectorDisplay);
    get("Terrestrial obs Display", 0, m_terrObsDisplay);
    get("Terr Obs at Ground", 0, m_terrObsAtGround);
    get("GPS Obs at Ground", 1, m_gpsObsAtGround);
    get("GPS Time Format", 1, m_gpsTimeFormat);
    get("Lat Long Format", 0, m_latLongFormat);
    // Derives the places in the same way, so the fallback format 0 gives 5.
    LatLongFormat(m_latLongFormat);
    m_latLongOptions.on = 1;
    // These options are not saved, so they get fixed values in both modes, replacing what Defaults
    // cleared.
    m_preciseOptions = tDisplayOptions(8);
    m_type190Options = tDisplayOptions(6);
    m_scaleFactorOptions = tDisplayOptions(10);
    m_flatteningOptions = tDisplayOptions(5);
    // Only the places change here and on the next line; the other members of these two options
    // keep their values.
    m_dopOptions.decimalPlaces = 1;
    m_vcvOptions.decimalPlaces = 10;
    get("WGS Display Type", 0, m_wgsDisplayType);
    get("Inch to Feet Scales", 0, m_scaleInchToFeet);
    get("Separate Thousands", 0, m_separateThousands);
    get("Show Units", 1, m_showUnits);
}
