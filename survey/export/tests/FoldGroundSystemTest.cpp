// Version numbers of producer texts, and ground systems folded for older field software versions:
// the folded system gives the same ground coordinates as the original.
#include "engine/base/TempHeap.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/export/FoldGroundSystem.h"
#include "survey/export/tExportSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace foldground_test {

// Exercises two functions: one turns a producer text into a version number, the other rewrites a
// projection with ground values so that older field software can use it. GroundSystem builds one
// system whose projection kind the caller picks, and Grid sends a geographic position through a
// transformer to get north and east. The folding tests compare Grid results before and after
// folding, or check that the parameters came back untouched. Angles are passed in radians, so
// degrees are multiplied by kDeg first.
constexpr double kDeg = M_PI / 180;

// A transverse Mercator on WGS 84 (or a two-parallel Lambert) with ground coordinates.
tTolvarGeoParameters GroundSystem(int kind)
{
    // Kind 5 gets two parallels and the others a scale factor. The ground values differ clearly
    // from the neutral 1.0, 0.0 and 0.0, so dropping them without compensation would move the
    // coordinates by kilometres.
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Site Grid");
    p.ZoneName("Site Zone");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(kind);
    p.ProjectionCentralLatitude(45 * kDeg);
    p.ProjectionCentralLongitude(9 * kDeg);
    p.ProjectionFalseNorthing(200000.0);
    p.ProjectionFalseEasting(600000.0);
    if (kind == 5)
        p.ProjectionParallels(44 * kDeg, 46.5 * kDeg);
    else
        p.ProjectionScaleFactor(0.9996);
    p.SiteLocationLatitude(45.4 * kDeg);
    p.SiteLocationLongitude(9.3 * kDeg);
    p.SiteLocationHeight(350.0);
    p.GroundCoordinatesScaleFactor(0.99992);
    p.GroundCoordinatesFalseNorthingOffset(-1500.0);
    p.GroundCoordinatesFalseEastingOffset(2500.0);
    return p;
}

tNEE Grid(const tTolvarGeoParameters& p, double latitude, double longitude)
{
    // The coordinate holds a pointer to this local transformer, so the result is taken out before
    // both go out of scope. EXPECT is used because ASSERT cannot return from a function with a
    // result.
    tTolvarWorldTransformer transformer;
    EXPECT_EQ(transformer.Create(p), 1);
    tTolvarWorldCoord coord(&transformer);
    coord.AsWGS(tLLH(latitude, longitude, 100.0), kNullDouble);
    return coord.AsNEE();
}

} // namespace foldground_test

TEST(ProducerVersionTest, TheNumberFollowsTheVersionLetterAfterTheTag)
{
    // The part before the hyphen counts hundreds: "V10-70" is 10 * 100 + 70 = 1070, and "V04"
    // without a second part is 400. The tag is case sensitive and may stand later in the text;
    // without it the number is 0.
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"OV V10-70", 1070}, {"OV V04", 400},     {"OV V07-70  ", 770}, {"OV V05-00", 500},
        {"SDR33 V04-04.00", 0}, {"", 0},           {"OV", 0},            {"OV V", 0},
        {"OV 7-70", 70},     {"ov V10-70", 0},    {"XX OV V06-50", 650},
    };
    for (const auto& c : cases) EXPECT_EQ(ProducerVersionNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(FoldGroundSystemTest, OlderVersionsGetTheSameGroundCoordinatesWithoutGroundValues)
{
    // LoadStr needs this module for the suffix that folding appends to the system name.
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    int messages = 0;
    // The callback refers to a local counter, so it is cleared at the end of the test.
    tExportSeams::Get().showMorphProjectionMessage = [&] { ++messages; };
    for (const int kind : {21, 5}) {
        SCOPED_TRACE("projection kind " + std::to_string(kind));
        const tTolvarGeoParameters ground = foldground_test::GroundSystem(kind);
        tTolvarGeoParameters folded = ground;
        // The last argument is the quiet flag: 0 for kind 5 and 1 for kind 21, which is why one
        // message is expected in total.
        ASSERT_EQ(FoldGroundSystem("OV V07-70", &folded, kind == 5 ? 0 : 1), 1);
        EXPECT_FALSE(folded.IsUsingGroundCoordinates());
        EXPECT_EQ(folded.CoordinateSystemName(), tString("Site Grid") + LoadStr(59471));
        EXPECT_EQ(folded.ProjectionID(), kind == 5 ? 4 : 21) << "a two-parallel projection gets its one-parallel form";
        // One point near the projection origin at 45, 9, one to the south-east and one to the
        // north-west, so that an error growing with distance shows.
        for (const auto& [lat, lon] : {std::pair{45.5, 9.2}, std::pair{44.1, 10.4}, std::pair{46.9, 7.6}}) {
            const tNEE a = foldground_test::Grid(ground, lat * foldground_test::kDeg, lon * foldground_test::kDeg);
            const tNEE b = foldground_test::Grid(folded, lat * foldground_test::kDeg, lon * foldground_test::kDeg);
            // Two null results could otherwise pass as agreement.
            ASSERT_FALSE(IsNullDouble(a.North()));
            EXPECT_NEAR(a.North(), b.North(), 0.001) << lat << " " << lon;
            EXPECT_NEAR(a.East(), b.East(), 0.001) << lat << " " << lon;
        }
    }
    EXPECT_EQ(messages, 1) << "only the two-parallel projection, and only when not quiet";
    tExportSeams::Get().showMorphProjectionMessage = nullptr;
}

TEST(FoldGroundSystemTest, WhatIsNotFoldedStaysAsItWas)
{
    // Each case has one reason not to fold; the others would fold if that reason were absent.
    const struct {
        const char* why;
        const char* producer;
        int kind;
        bool ground;
    } cases[] = {
        {"version 10.00 knows ground coordinates", "OV V10-00", 21, true},
        {"no ground coordinates", "OV V04", 21, false},
        {"an Albers projection", "OV V04", 1, true},
    };
    for (const auto& c : cases) {
        tTolvarGeoParameters p = foldground_test::GroundSystem(c.kind);
        if (!c.ground) {
            // Neutral values switch ground coordinates off although the site location stays set.
            p.GroundCoordinatesScaleFactor(1.0);
            p.GroundCoordinatesFalseNorthingOffset(0.0);
            p.GroundCoordinatesFalseEastingOffset(0.0);
        }
        // GroundSystem sets parallels for kind 5 alone, so kind 1 gets its own here.
        if (c.kind == 1) p.ProjectionParallels(44 * foldground_test::kDeg, 46.5 * foldground_test::kDeg);
        const tTolvarGeoParameters before = p;
        EXPECT_EQ(FoldGroundSystem(c.producer, &p, 1), 0) << c.why;
        EXPECT_TRUE(p == before) << c.why;
        EXPECT_EQ(p.CoordinateSystemName(), before.CoordinateSystemName()) << c.why;
    }
    // An empty or unversioned producer counts as an old version.
    tTolvarGeoParameters p = foldground_test::GroundSystem(21);
    // The empty text has version number 0, which is below 1000.
    EXPECT_EQ(FoldGroundSystem("", &p, 1), 1);
}
