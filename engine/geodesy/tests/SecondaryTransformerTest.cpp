#include "engine/geodesy/tPointConverter.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kNull = 1e308;

// A conversion that shifts every given value by a fixed amount and fills missing heights, as a
// geoid model would; it notes the systems it was made for.
class ShiftConversion : public tCoordinateConversion {
public:
    void ConvertNEEH(double& north, double& east, double& elevation, double& height) override
    {
        north += 1000;
        east += 2000;
        if (elevation < kNull) elevation += 1;
        if (height < kNull) height += 2;
    }
    void ConvertLLHE(double& latitude, double& longitude, double& height, double& elevation) override
    {
        if (latitude < kNull) latitude += 0.5;
        if (longitude < kNull) longitude += 0.25;
        height = height < kNull ? height + 3 : 50;
        elevation = elevation < kNull ? elevation + 4 : 40;
    }
};

// Systems are told apart by their zone name.
std::string BlockText(const tTolvarWorldTransformer& t) { return t.GeoParameters().ZoneName().GetString(); }

tTolvarWorldTransformer System(const std::string& name)
{
    tTolvarGeoParameters p;
    p.ZoneName(name.c_str());
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(0.0);
    p.ProjectionFalseNorthing(0.0);
    // Each name its own false easting, so that two names are two systems.
    p.ProjectionFalseEasting(500000.0 + static_cast<double>(name.size()));
    p.ProjectionScaleFactor(0.9996);
    tTolvarWorldTransformer t;
    EXPECT_EQ(t.Create(p), 1) << name;
    return t;
}

class SecondaryTransformer : public ::testing::Test {
protected:
    void SetUp() override
    {
        tPointConverter::SetFactory([this](const tTolvarWorldTransformer& target, const tTolvarWorldTransformer& source) {
            made.push_back(BlockText(source) + ">" + BlockText(target));
            return std::unique_ptr<tCoordinateConversion>(std::make_unique<ShiftConversion>());
        });
    }
    void TearDown() override { tPointConverter::SetFactory(nullptr); }
    std::vector<std::string> made;
};

// Without an open project the project's system is the empty one.
TEST_F(SecondaryTransformer, DirectionDecidesWhichSystemConversionsStartFrom)
{
    tTolvarWorldTransformer chosen = System("UTM");
    {
        tSecondaryTransformer toChosen(&chosen, 0);
        EXPECT_EQ(BlockText(*toChosen.SecondaryTransformer()), "UTM");
        EXPECT_TRUE(toChosen.Converts());
    }
    {
        tSecondaryTransformer fromChosen(&chosen, 1);
        EXPECT_EQ(BlockText(*fromChosen.SecondaryTransformer()), "UTM");
        EXPECT_TRUE(fromChosen.Converts());
    }
    EXPECT_EQ(made, (std::vector<std::string>{">UTM", "UTM>"}));
}

TEST_F(SecondaryTransformer, NothingConvertsWithoutATransformerOrBetweenEqualSystems)
{
    tThingsToConvert given;
    given.north = 1;
    given.east = 2;
    given.latitude = 0.1;
    tTolvarWorldTransformer project;   // the project's own system
    struct Case {
        const char* what;
        const tTolvarWorldTransformer* transformer;
    } cases[] = {{"no transformer", nullptr}, {"the project's system", &project}};
    for (const Case& c : cases) {
        tSecondaryTransformer secondary(c.transformer, 0);
        EXPECT_FALSE(secondary.Converts()) << c.what;
        EXPECT_EQ(BlockText(*secondary.SecondaryTransformer()), "") << c.what;
        tThingsToConvert values = given;
        secondary.ConvertToPrimary(values);
        EXPECT_EQ(values.north, 1) << c.what;
        EXPECT_EQ(values.east, 2) << c.what;
        EXPECT_EQ(values.latitude, 0.1) << c.what;
        EXPECT_EQ(values.height, kNull) << c.what;
        EXPECT_EQ(secondary.ConvertSurveyPacket(nullptr), 1) << c.what;
        EXPECT_EQ(secondary.NullHeightsInDatabase(), 0) << c.what;
        EXPECT_EQ(secondary.NullHeightsInSelection(nullptr), 0) << c.what;
    }
    EXPECT_TRUE(made.empty());

    // No conversion available between two different systems: nothing converts either.
    tPointConverter::SetFactory(nullptr);
    tTolvarWorldTransformer other = System("OTHER");
    tSecondaryTransformer secondary(&other, 0);
    EXPECT_FALSE(secondary.Converts());
    tThingsToConvert values = given;
    secondary.ConvertToPrimary(values);
    EXPECT_EQ(values.north, 1);
    EXPECT_EQ(values.latitude, 0.1);
}

TEST_F(SecondaryTransformer, ConvertToPrimaryTakesGridThenGeographicValues)
{
    tTolvarWorldTransformer chosen = System("UTM");
    tSecondaryTransformer secondary(&chosen, 1);
    struct Case {
        const char* what;
        tThingsToConvert in, out;
    } cases[] = {
        // Grid values convert with their elevation and height; the geographic ones keep them.
        {"everything", {10, 20, 5, 0.1, 0.2, 7}, {1010, 2020, 6, 0.6, 0.45, 9}},
        // No horizontal grid position: north and east stay null, the geographic conversion fills
        // the missing height and keeps the given elevation.
        {"geographic only", {kNull, kNull, 5, 0.1, 0.2, kNull}, {kNull, kNull, 5, 0.6, 0.45, 50}},
        {"north only", {10, kNull, kNull, kNull, kNull, kNull}, {kNull, kNull, 40, kNull, kNull, 50}},
        {"grid only", {10, 20, kNull, kNull, kNull, kNull}, {1010, 2020, 40, kNull, kNull, 50}},
    };
    for (const Case& c : cases) {
        tThingsToConvert v = c.in;
        secondary.ConvertToPrimary(v);
        EXPECT_EQ(v.north, c.out.north) << c.what;
        EXPECT_EQ(v.east, c.out.east) << c.what;
        EXPECT_EQ(v.elevation, c.out.elevation) << c.what;
        EXPECT_EQ(v.latitude, c.out.latitude) << c.what;
        EXPECT_EQ(v.longitude, c.out.longitude) << c.what;
        EXPECT_EQ(v.height, c.out.height) << c.what;
    }
}

}   // namespace
