// The process-wide display settings: construction, format setters, saving and restoring section
// "Units" of the project settings file, and the mappings to the converter component.
#include "base/converter/Converters.h"
#include "engine/base/tMask.h"
#include "engine/db/tdserver.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/com/ClassFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// An in-memory "Units" section that can refuse one key.
class MemoryStore : public tDisplaySettingsStore {
public:
    int Get(const char* section, const char* key, tString& value) override
    {
        auto it = values.find(std::string(section) + "/" + key);
        if (it == values.end())
            return 0;
        value = it->second.c_str();
        return 1;
    }
    int Put(const char* section, const char* key, const tString& value) override
    {
        if (failKey == key)
            return 0;
        order.push_back(key);
        values[std::string(section) + "/" + key] = value.GetString();
        return 1;
    }
    std::map<std::string, std::string> values;
    std::vector<std::string> order;
    std::string failKey;
};

class DisplaySettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        CorvaneConverterRegisterClasses();
        previous = tDisplaySettings::Store(&store);
    }
    void TearDown() override { tDisplaySettings::Store(previous); }
    MemoryStore store;
    tDisplaySettingsStore* previous = nullptr;
};

} // namespace

TEST_F(DisplaySettings, ConstructionGivesTheDocumentedValues)
{
    tDisplaySettings s;
    EXPECT_EQ(tString("<null>"), s.NullString());
    EXPECT_EQ(1, s.PutEastBeforeNorth());
    EXPECT_EQ(afDegMin, s.AngleFormat());   // set by degrees format 2
    EXPECT_EQ(dfDegMin, s.DegreesFormat());
    EXPECT_EQ(2, s.DegreesOptions().decimalPlaces);
    EXPECT_EQ(4, s.GradsMilsOptions().decimalPlaces);
    EXPECT_EQ(5, s.LatLongOptions().decimalPlaces);
    for (tDisplayOptions* o : {&s.HeightOptions(), &s.DistanceOptions(), &s.CoordinateOptions(), &s.VelocityOptions(),
                               &s.AreaOptions(), &s.PreciseOptions(), &s.Type190Options(), &s.ScaleFactorOptions(),
                               &s.FlatteningOptions(), &s.DOPOptions(), &s.VCVOptions()}) {
        EXPECT_EQ(3, o->decimalPlaces);
        EXPECT_EQ(1, o->on);
    }
    EXPECT_EQ(tString("\xC2\xB0"), s.DegreeSymbol());
    EXPECT_EQ(6, s.PreciseAngleDecimalPlaces());
    EXPECT_EQ(tString(), s.DateFormat().Text());
    // Without the component there is no degree symbol.
    ScopedMissingClass missing("Corvane.Core.Converter.Longitude");
    EXPECT_EQ(tString(), tDisplaySettings::DegreeSymbol());
}

TEST_F(DisplaySettings, SettersAndTheirSideEffects)
{
    tDisplaySettings s;
    s.DistanceUnits(luUSSurveyFeet);
    EXPECT_EQ(luUSSurveyFeet, s.LengthUnits());
    EXPECT_EQ(&s.LengthOptions(), &s.DistanceOptions());
    struct Case {
        int degreesFormat;
        tAngleFormat angleFormat;
        int places;
    } cases[] = {{0, afDecimalDegrees, 0}, {1, afDecimalDegrees, 1}, {2, afDegMin, 2}, {3, afDMS, 4}};
    for (const Case& c : cases) {
        s.DegreesFormat(static_cast<tDegreesFormat>(c.degreesFormat));
        EXPECT_EQ(c.angleFormat, s.AngleFormat());
        EXPECT_EQ(c.places, s.DegreesOptions().decimalPlaces);
    }
    s.DegreesOptions().on = 0;
    s.DegreesFormat(static_cast<tDegreesFormat>(7));
    EXPECT_EQ(7, s.DegreesFormat());
    EXPECT_EQ(afDMS, s.AngleFormat());
    EXPECT_EQ(4, s.DegreesOptions().decimalPlaces);
    EXPECT_EQ(0, s.DegreesOptions().on);
    s.GradsMilsFormat(gmfHigh);
    EXPECT_EQ(5, s.GradsMilsOptions().decimalPlaces);
    s.LatLongFormat(afDegMin);
    EXPECT_EQ(7, s.LatLongOptions().decimalPlaces);
    s.DateFormat(tMask("{DD}-{MM}-{YYYY}"));
    EXPECT_EQ(tString("{DD}-{MM}-{YYYY}"), s.DateFormat().Text());
}

TEST_F(DisplaySettings, ComponentMappings)
{
    EXPECT_EQ(CORECVTLib::cvtDegrees, tDisplaySettings::LumaricComAngleUnitsSwap(auDegrees));
    EXPECT_EQ(CORECVTLib::cvtGrads, tDisplaySettings::LumaricComAngleUnitsSwap(auGrads));
    EXPECT_EQ(CORECVTLib::cvtMils, tDisplaySettings::LumaricComAngleUnitsSwap(auMils));
    EXPECT_EQ(CORECVTLib::cvtDegrees, tDisplaySettings::LumaricComAngleUnitsSwap(static_cast<tAngleUnits>(5)));
    EXPECT_EQ(auDegrees, tDisplaySettings::LumaricComAngleUnitsSwap(CORECVTLib::cvtRadians));
    EXPECT_EQ(auGrads, tDisplaySettings::LumaricComAngleUnitsSwap(CORECVTLib::cvtGrads));
    EXPECT_EQ(auMils, tDisplaySettings::LumaricComAngleUnitsSwap(CORECVTLib::cvtMils));
    EXPECT_EQ(2, tDisplaySettings::ComAngleFormatSwap(afDecimalDegrees));
    EXPECT_EQ(1, tDisplaySettings::ComAngleFormatSwap(afDegMin));
    EXPECT_EQ(0, tDisplaySettings::ComAngleFormatSwap(afDMS));
    EXPECT_EQ(0, tDisplaySettings::ComAngleFormatSwap(static_cast<tAngleFormat>(9)));
    EXPECT_EQ(afDegMin, tDisplaySettings::ComAngleFormatSwap(1));
    EXPECT_EQ(afDecimalDegrees, tDisplaySettings::ComAngleFormatSwap(2));
    EXPECT_EQ(afDMS, tDisplaySettings::ComAngleFormatSwap(7));
}

TEST_F(DisplaySettings, SaveWritesTheKeysInOrderAndRestoreReadsThemBack)
{
    tDisplaySettings s;
    s.NullString("--");
    s.DistanceUnits(luUSSurveyFeet);
    s.CoordinateOptions().decimalPlaces = 4;
    s.AreaUnits(arHectares);
    s.DegreesFormat(dfDMS);
    s.StationingDisplay(stThousands);
    s.GPSTimeFormat(2);
    ASSERT_EQ(1, s.SaveSettings());
    ASSERT_EQ(33u, store.order.size());
    EXPECT_EQ("Null String", store.order.front());
    EXPECT_EQ("Height", store.order[1]);
    EXPECT_EQ("GPS Obs at Ground", store.order.back());
    EXPECT_EQ("7", store.values["Units/Distance"]);
    EXPECT_EQ("--", store.values["Units/Null String"]);

    tDisplaySettings r;
    r.RestoreSettings();
    EXPECT_EQ(tString("--"), r.NullString());
    EXPECT_EQ(luUSSurveyFeet, r.DistanceUnits());
    EXPECT_EQ(4, r.CoordinateOptions().decimalPlaces);
    EXPECT_EQ(4, r.HeightOptions().decimalPlaces);   // heights follow the coordinate places
    EXPECT_EQ(arHectares, r.AreaUnits());
    EXPECT_EQ(dfDMS, r.DegreesFormat());
    EXPECT_EQ(afDMS, r.AngleFormat());
    EXPECT_EQ(stThousands, r.StationingDisplay());
    EXPECT_EQ(2, r.GPSTimeFormat());
}

TEST_F(DisplaySettings, RestoreDefaultsForMissingKeys)
{
    store.values["Units/Null String"] = "";
    tDisplaySettings r;
    r.RestoreSettings();
    EXPECT_EQ(tString(" "), r.NullString());
    EXPECT_EQ(luKilometers, r.DistanceUnits());
    EXPECT_EQ(suFeetPerSecond, r.VelocityUnits());
    EXPECT_EQ(1, r.ShowUnits());
    EXPECT_EQ(dfWholeDegrees, r.DegreesFormat());
    EXPECT_EQ(0, r.DegreesOptions().decimalPlaces);
    EXPECT_EQ(1, r.ShowGPSObservationsAtGround());
    EXPECT_EQ(1, r.GPSTimeFormat());
    EXPECT_EQ(gftRatio, r.SideSlopeGradeFormatDisplay());
    EXPECT_EQ(3, r.CoordinateOptions().decimalPlaces);
    EXPECT_EQ(8, r.PreciseOptions().decimalPlaces);
    EXPECT_EQ(6, r.Type190Options().decimalPlaces);
    EXPECT_EQ(10, r.ScaleFactorOptions().decimalPlaces);
    EXPECT_EQ(5, r.FlatteningOptions().decimalPlaces);
    EXPECT_EQ(1, r.DOPOptions().decimalPlaces);
    EXPECT_EQ(10, r.VCVOptions().decimalPlaces);
    store.values.erase("Units/Null String");
    r.RestoreSettings();
    EXPECT_EQ(tString("<null>"), r.NullString());
}

// A project's settings as it opens: what the section holds, and for a key it lacks the value of
// new settings, not the restore default (kilometres, units shown, whole degrees) nor what the
// settings held before (the project open before it).
TEST_F(DisplaySettings, AProjectsSettingsOverTheValuesOfNewSettings)
{
    tDisplaySettings before;
    before.DistanceUnits(luUSSurveyFeet);
    before.DistanceOptions().decimalPlaces = 5;
    before.CoordinateOptions().decimalPlaces = 1;
    before.ShowUnits(1);
    before.DegreesFormat(dfDMS);
    before.GPSTimeFormat(2);
    before.NullString("?");
    store.values["Units/Coordinate"] = "1";
    store.values["Units/Area Decimal Places"] = "0";
    store.values["Units/Null String"] = "";
    before.RestoreProjectSettings();
    const tDisplaySettings fresh;
    EXPECT_EQ(luInternationalFeet, before.CoordinateUnits());
    EXPECT_EQ(0, before.AreaOptions().decimalPlaces);
    EXPECT_EQ(tString(" "), before.NullString());
    EXPECT_EQ(fresh.DistanceUnits(), before.DistanceUnits());
    EXPECT_EQ(luMeters, before.DistanceUnits());
    EXPECT_EQ(3, before.DistanceOptions().decimalPlaces);
    EXPECT_EQ(3, before.CoordinateOptions().decimalPlaces);
    EXPECT_EQ(3, before.HeightOptions().decimalPlaces);
    EXPECT_EQ(fresh.VelocityUnits(), before.VelocityUnits());
    EXPECT_EQ(0, before.ShowUnits());
    EXPECT_EQ(dfDegMin, before.DegreesFormat());
    EXPECT_EQ(afDegMin, before.AngleFormat());
    EXPECT_EQ(2, before.DegreesOptions().decimalPlaces);
    EXPECT_EQ(0, before.GPSTimeFormat());
    EXPECT_EQ(gftRatio, before.SideSlopeGradeFormatDisplay());
    EXPECT_EQ(1, before.ShowGPSObservationsAtGround());
    // Saved and read back into other settings, the same again.
    ASSERT_EQ(1, before.SaveSettings());
    tDisplaySettings again;
    again.DistanceUnits(luKilometers);
    again.RestoreProjectSettings();
    EXPECT_EQ(luInternationalFeet, again.CoordinateUnits());
    EXPECT_EQ(luMeters, again.DistanceUnits());
    EXPECT_EQ(dfDegMin, again.DegreesFormat());
    EXPECT_EQ(tString(" "), again.NullString());
}

// The project's text for unknown values alone: the other settings stay as they are.
TEST_F(DisplaySettings, TheNullTextAloneIsRestored)
{
    const struct {
        const char* stored;  // null: no key
        const char* shown;
    } cases[] = {{nullptr, "<null>"}, {"", " "}, {"-", "-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        store.values.clear();
        if (c.stored) store.values["Units/Null String"] = c.stored;
        store.values["Units/Distance"] = "7";
        tDisplaySettings r;
        r.DistanceUnits(luMeters);
        r.NullString("x");
        r.RestoreNullString();
        EXPECT_EQ(tString(c.shown), r.NullString());
        EXPECT_EQ(luMeters, r.DistanceUnits());
    }
}

TEST_F(DisplaySettings, AFailedWriteEndsTheSave)
{
    tDisplaySettings s;
    store.failKey = "Height";
    EXPECT_EQ(0, s.SaveSettings());
    EXPECT_EQ(std::vector<std::string>{"Null String"}, store.order);
}

TEST_F(DisplaySettings, OnlyTheEventAfterAUnitsChangeSaves)
{
    KodrinServer server;
    {
        tDisplaySettings s;
        tSystemEvent before{5, nullptr}, after{6, nullptr};
        server.SystemEventPublisher().Publish(&before);
        EXPECT_TRUE(store.order.empty());
        server.SystemEventPublisher().Publish(&after);
        EXPECT_EQ(33u, store.order.size());
    }
    // Destroyed settings no longer listen.
    EXPECT_EQ(0, server.SystemEventPublisher().SubscriberCount());
}

TEST_F(DisplaySettings, GlobalInstallation)
{
    tDisplaySettings a, b;
    tDisplaySettings* before = tDisplaySettings::Global(&a);
    EXPECT_EQ(&a, tDisplaySettings::Global());
    EXPECT_EQ(&a, tDisplaySettings::Global(&b));
    EXPECT_EQ(&b, tDisplaySettings::Global(before));
}
