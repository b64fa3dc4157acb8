// The quality details of a stored vector on a UTM zone 54 project: positions against PROJ's cs2cs
// and GeographicLib's CartConvert, the geodesic against GeodSolve, the local sigmas against numpy,
// and the network engine's modelling through a counted call table.
#include "baseline/pairing/gpsvecqc.h"
#include "baseline/reports/tVectorQualityDetails.h"
#include "baseline/reports/tests/Zone54Project.h"
#include "adjustment-engine/Keltor.h"
#include "engine/access/tAccessTable.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/schema/tTableRows.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>

namespace {

// The null value of a double column. It is stored and handed on unchanged, so the tests compare
// with it exactly rather than within a tolerance.
constexpr double kNull = 1e308;
constexpr double kDegree = M_PI / 180.0;

// Runs a shell command and reads the first three numbers it prints. A tool that is absent or
// prints fewer leaves zeros in the remaining places, so the tests first assert one known value
// before trusting the rest.
std::array<double, 3> Tool(const std::string& command)
{
    std::istringstream out(suite_testing::CommandOutput(command));
    std::array<double, 3> v{};
    out >> v[0] >> v[1] >> v[2];
    return v;
}

// Ten fixed decimals for a command line. For degrees that is about a hundredth of a millimetre on
// the ground, and it avoids the six significant digits a stream prints by default, which would
// round an ECEF coordinate to metres.
std::string Text(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.10f", v);
    return b;
}

struct VectorQuality : ::testing::Test {
    // Appends a vector row to the project's table and returns its id. Times, local differences and
    // precisions are set to null explicitly, because the zeros of the empty initialiser would
    // count as real values.
    long Vector(double dx, double dy, double dz)
    {
        tVectorTbl v{};
        v.StartTime = v.StopTime = kNull;
        v.DeltaX = dx;
        v.DeltaY = dy;
        v.DeltaZ = dz;
        v.DeltaNorth = v.DeltaEast = v.DeltaUp = v.HorizontalPrecision = v.VerticalPrecision = kNull;
        return tAccessTable(ttVector).Append(&v);
    }
    // Gives a stored vector its quality row. The six values are the upper triangle of the
    // symmetric matrix read row by row: XX, XY, XZ, YY, YZ, ZZ. Seventeen significant digits let
    // each double survive the trip through SQL text.
    void Quality(long vector, const std::array<double, 6>& c)
    {
        std::ostringstream sql;
        sql.precision(17);
        sql << "INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, CovarianceYY, "
               "CovarianceYZ, CovarianceZZ) VALUES ("
            << vector << "," << c[0] << "," << c[1] << "," << c[2] << "," << c[3] << "," << c[4] << "," << c[5] << ")";
        project.Sql(sql.str());
    }
    // The row handed to the details object, built in memory rather than read back. The id must be
    // the one Vector returned, since it is what links the row to the covariance that Quality
    // stores.
    tVectorTbl Row(long id, double dx, double dy, double dz)
    {
        tVectorTbl v{};
        v.VectorID = static_cast<std::int32_t>(id);
        v.DeltaX = dx;
        v.DeltaY = dy;
        v.DeltaZ = dz;
        return v;
    }

    // Opened afresh for each test, so rows stored or a projection changed by one test are not seen
    // by the next.
    Zone54Project project;
    // The from end: 36 N, 140.5 E, 50 m, and a vector of a few kilometres to the north-east.
    const std::array<double, 3> from = Tool("echo 36 140.5 50 | CartConvert");
    const std::array<double, 3> delta = {-1500.25, -2300.5, 2200.75};
};

TEST_F(VectorQuality, PositionsAndGeodesicAgainstTheOutsideTools)
{
    ASSERT_NEAR(from[0], -3986242.867, 1e-3);  // CartConvert answered
    const long id = Vector(delta[0], delta[1], delta[2]);
    const tVectorQualityDetails details(Row(id, delta[0], delta[1], delta[2]), tECEF(from[0], from[1], from[2]));
    // At 36 degrees north a UTM northing is a little under 3.99 million metres, so this shows the
    // project's projection is in effect before the grid values are compared.
    ASSERT_GT(details.FromNEE()[0], 3.9e6);
    const std::array<double, 3> to = {from[0] + delta[0], from[1] + delta[1], from[2] + delta[2]};

    // Both ends go through the same checks. The to end is expected at the from end plus the stored
    // ECEF components.
    for (const auto& [ecef, wgs, grid, end] :
         {std::tuple{details.FromECEF(), details.FromWGS(), details.FromNEE(), from},
          std::tuple{details.ToECEF(), details.ToWGS(), details.ToNEE(), to}}) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(ecef[k], end[k], 1e-6);
        const auto llh = Tool("echo " + Text(end[0]) + " " + Text(end[1]) + " " + Text(end[2]) + " | CartConvert -r");
        // CartConvert prints latitude, longitude and height with angles in degrees, while the
        // details hold radians. 1e-9 radians is about 6 mm on the ground.
        EXPECT_NEAR(wgs[0], llh[0] * kDegree, 1e-9);
        EXPECT_NEAR(wgs[1], llh[1] * kDegree, 1e-9);
        EXPECT_NEAR(wgs[2], llh[2], 1e-3);
        // The local datum is WGS 84.
        const auto local = details.FromLocalLLH();
        EXPECT_NEAR(local[0], details.FromWGS()[0], 1e-9);
        // cs2cs takes longitude before latitude and prints easting before northing, so the indices
        // are crossed here and in the two comparisons below.
        const auto en = Tool("echo " + Text(llh[1]) + " " + Text(llh[0]) +
                            " | cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=utm +zone=54 +datum=WGS84");
        EXPECT_NEAR(grid[0], en[1], 1e-3);
        EXPECT_NEAR(grid[1], en[0], 1e-3);
    }

    const auto a = Tool("echo " + Text(from[0]) + " " + Text(from[1]) + " " + Text(from[2]) + " | CartConvert -r");
    const auto b = Tool("echo " + Text(to[0]) + " " + Text(to[1]) + " " + Text(to[2]) + " | CartConvert -r");
    // The inverse solution prints the azimuth at each end and then the distance. awk keeps the
    // first and third, so geodesic[0] is the forward azimuth, geodesic[1] is metres and the third
    // place stays zero.
    const auto geodesic = Tool("echo " + Text(a[0]) + " " + Text(a[1]) + " " + Text(b[0]) + " " + Text(b[1]) +
                              " | GeodSolve -i -p 6 | awk '{print $1, $3}'");
    // GeodSolve gives azimuths between -180 and 180 degrees; this brings them to 0 to 360. For
    // example, -10 becomes 350, and 40 becomes 400 and then 40 again.
    const double azimuth = std::fmod(geodesic[0] + 360.0, 360.0);
    // Compared in arc seconds: radians over kDegree gives degrees, and 3600 turns those into
    // seconds.
    EXPECT_NEAR(details.forwardAzimuth / kDegree * 3600.0, azimuth * 3600.0, 0.1);
    EXPECT_NEAR(details.ellipsoidDistance, geodesic[1], 1e-4);
    EXPECT_NEAR(details.heightDifference, b[2] - a[2], 1e-3);
    EXPECT_NEAR(details.NorthingDifference(), details.ToNEE()[0] - details.FromNEE()[0], 1e-9);
    EXPECT_NEAR(details.EastingDifference(), details.ToNEE()[1] - details.FromNEE()[1], 1e-9);

    // Without a quality row every covariance and sigma is null.
    for (double v : {details.sigmaX, details.sigmaY, details.sigmaZ, details.sigmaAzimuth, details.sigmaHeight,
                     details.sigmaEllipsoidDistance, details.sigmaNorthing, details.sigmaEasting,
                     details.sigmaElevation, details.covarianceXX, details.covarianceYZ, details.covarianceZZ})
        EXPECT_EQ(v, kNull);
}

// The geodetic azimuth, taken through the project's coordinate system from the two grid positions,
// is the ellipsoidal inverse's of the two ends whatever the project's plane, even one without an
// origin (whose grid lies far around the earth).
TEST_F(VectorQuality, AzimuthsOfARealBaselineOnEveryPlane)
{
    // The approximate positions of the GEONET stations 0759 and 3040 (their RINEX headers).
    const std::array<double, 3> a = {-3976219.5082, 3382372.5671, 3652512.9849};
    const std::array<double, 3> b = {-3978242.4348, 3382841.1715, 3649902.7667};
    const long id = Vector(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    const auto llA = Tool("echo " + Text(a[0]) + " " + Text(a[1]) + " " + Text(a[2]) + " | CartConvert -r");
    const auto llB = Tool("echo " + Text(b[0]) + " " + Text(b[1]) + " " + Text(b[2]) + " | CartConvert -r");
    const auto geodesic = Tool("echo " + Text(llA[0]) + " " + Text(llA[1]) + " " + Text(llB[0]) + " " + Text(llB[1]) +
                              " | GeodSolve -i -p 9 | awk '{print $1}'");
    const double geodetic = std::fmod(geodesic[0] + 360.0, 360.0);
    // Fails early if a tool did not answer, since zeros would otherwise be compared as an azimuth.
    ASSERT_NEAR(geodetic, 163.39, 0.01);

    struct Case {
        const char* what;
        bool defaultPlane;
        double latitude, longitude;  // the plane's origin, degrees
        const char* gamma;           // TransverseMercatorProj's options, or none
    };
    const Case cases[] = {
        {"UTM zone 54", false, 0, 0, "-k 0.9996 -l 141"},
        {"the default plane without an origin", true, 0, 0, nullptr},
        {"the default plane with its origin at the from end", true, llA[0], llA[1], "-k 1 -l 139.61383725278"},
    };
    // Copied before the loop, because the later cases replace the project's projection and each of
    // them must start from the zone's own parameters.
    const tTolvarGeoParameters zone = project.Master().TheProjection()->GeoParameters();
    // The order matters: the first case uses the projection the project was opened with, which is
    // no longer in place once a later case has run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.defaultPlane) {
            // Whatever is not set below keeps the zone's value, so the cases differ from it only
            // in the plane.
            tTolvarGeoParameters p = zone;
            p.ProjectionID(21);
            p.ProjectionCentralLatitude(c.latitude * kDegree);
            p.ProjectionCentralLongitude(c.longitude * kDegree);
            p.ProjectionFalseNorthing(0.0);
            p.ProjectionFalseEasting(0.0);
            p.ProjectionScaleFactor(1.0);
            tTolvarWorldTransformer t;
            ASSERT_TRUE(t.Create(p));
            project.Master().SetProjection(&t, -1, false);
        }
        const tVectorQualityDetails details(Row(id, b[0] - a[0], b[1] - a[1], b[2] - a[2]), tECEF(a[0], a[1], a[2]));
        // The expected azimuth is the same in every case, because it belongs to the two ends and
        // not to the grid. One arc second is the margin allowed for going through grid coordinates
        // and back.
        EXPECT_NEAR(details.forwardAzimuth / kDegree * 3600.0, geodetic * 3600.0, 1.0);
    }
}

TEST_F(VectorQuality, SigmasOfTheComponentsTheModelAndTheLocalFrame)
{
    // The diagonal entries are squares of round numbers: 0.0004, 0.0009 and 0.0016 give sigmas of
    // 0.02, 0.03 and 0.04 m. The small off-diagonal terms make sure the rotation below is tested
    // with the full matrix.
    const std::array<double, 6> c = {0.0004, 1.2e-5, -0.8e-5, 0.0009, 2.1e-5, 0.0016};
    // 9 + 16 + 144 is 169, so the slope distance is exactly 13.
    const long id = Vector(3, 4, 12);
    Quality(id, c);
    const tVectorQualityDetails details(Row(id, 3, 4, 12), tECEF(from[0], from[1], from[2]));
    EXPECT_DOUBLE_EQ(details.SlopeDistance(), 13.0);
    EXPECT_DOUBLE_EQ(details.sigmaX, 0.02);
    EXPECT_DOUBLE_EQ(details.sigmaY, 0.03);
    EXPECT_DOUBLE_EQ(details.sigmaZ, 0.04);
    EXPECT_DOUBLE_EQ(details.covarianceXY, c[1]);

    // The local frame at the from end, as numpy turns the covariance.
    std::ostringstream script;
    script.precision(17);
    // Finds the latitude by iteration on the WGS 84 ellipsoid, then builds R with rows north, east
    // and up. The local covariance is R C R transposed, and the roots of its diagonal are printed
    // in that same order, which is how neu is indexed below.
    script << "/usr/bin/python3 -c \"import numpy as np; x,y,z=" << from[0] << "," << from[1] << "," << from[2]
           << "; a=6378137.0; f=1/298.257223563; e2=f*(2-f); lon=np.arctan2(y,x); p=np.hypot(x,y); lat=np.arctan2(z,p*(1-e2))\n"
              "for i in range(10):\n"
              "  n=a/np.sqrt(1-e2*np.sin(lat)**2); lat=np.arctan2(z+e2*n*np.sin(lat),p)\n"
              "sl,cl,so,co=np.sin(lat),np.cos(lat),np.sin(lon),np.cos(lon)\n"
              "R=np.array([[-sl*co,-sl*so,cl],[-so,co,0],[cl*co,cl*so,sl]])\n"
              "C=np.array([["
           << c[0] << "," << c[1] << "," << c[2] << "],[" << c[1] << "," << c[3] << "," << c[4] << "],[" << c[2] << ","
           << c[4] << "," << c[5]
           << "]])\n"
              "print(*np.sqrt(np.diag(R@C@R.T)))\"";
    const auto neu = Tool(script.str());
    EXPECT_NEAR(details.sigmaNorthing, neu[0], 1e-9);
    EXPECT_NEAR(details.sigmaEasting, neu[1], 1e-9);
    EXPECT_NEAR(details.sigmaElevation, neu[2], 1e-9);

    // The engine's model of the vector: a 13 m vector with centimetre sigmas.
    EXPECT_NE(details.sigmaAzimuth, kNull);
    // A few centimetres across at 13 m is some hundreds of arc seconds: 0.03 / 13 is 0.0023
    // radians, or about 476. The same angle in radians or degrees would be below one, so the bound
    // also checks the unit.
    EXPECT_GT(details.sigmaAzimuth, 100.0);  // arc seconds at 13 m
    // Only a range is checked, 0.02 to 0.06 m, which brackets the component sigmas of 0.02 to
    // 0.04.
    EXPECT_NEAR(details.sigmaEllipsoidDistance, 0.04, 0.02);
    EXPECT_NEAR(details.sigmaHeight, 0.04, 0.02);
}

// The network calls of one test: counted, with what the model was given.
struct Counted {
    // The answers are what the fakes return: openAnswer is the network handle they hand out and
    // modelAnswer the status of the model call. The defaults describe a run that succeeds.
    int opens = 0, models = 0, closes = 0;
    double seenOutput[6] = {};
    int openAnswer = 7, modelAnswer = 0;
};
// Global because the fake calls below capture nothing and have no other way to reach the counters.
Counted gCounted;

TEST_F(VectorQuality, ModelWithoutANetworkOrRefusedGivesNulls)
{
    // The real table is kept whole and put back at the end, as the call table outlives this test.
    // The fake starts as a copy, so only the three replaced entries differ.
    const tKeltorNetworkCalls real = KeltorNetworkCalls();
    tKeltorNetworkCalls fake = real;
    // Checks that the datum handed to the engine has the WGS 84 axes. It returns zero in every
    // case, so a refused network shows only as a zero handle.
    fake.OpenEmptyNetwork = [](int, const char*, KT_Callback, KT_DatumDefinition* d, int* handle, const char*) {
        ++gCounted.opens;
        EXPECT_DOUBLE_EQ(keltor_layout::ReadDouble(d->bytes, keltor_layout::kSemiMajorAxis), 6378137.0);
        EXPECT_NEAR(keltor_layout::ReadDouble(d->bytes, keltor_layout::kSemiMinorAxis), 6356752.314245, 1e-6);
        EXPECT_EQ(keltor_layout::ReadInt(d->bytes, 240), 1);
        EXPECT_EQ(keltor_layout::ReadDouble(d->bytes, 272), 1.0);
        EXPECT_EQ(keltor_layout::ReadDouble(d->bytes, 312), 1.0);
        EXPECT_EQ(d->bytes[336], 0);
        *handle = gCounted.openAnswer;
        return 0;
    };
    fake.ModelGPSSolution = [](int, KT_GPSModel* m) {
        ++gCounted.models;
        // The output array is copied as it arrives and left unchanged, so a successful model hands
        // the input covariance straight back.
        std::memcpy(gCounted.seenOutput, m->output, sizeof gCounted.seenOutput);
        return gCounted.modelAnswer;
    };
    fake.CloseNetwork = [](int, int) {
        ++gCounted.closes;
        return 0;
    };
    SetKeltorNetworkCalls(fake);
    const double position[3] = {from[0], from[1], from[2]};
    const double components[3] = {3, 4, 12};
    const double covariance[6] = {1, 2, 3, 4, 5, 6};
    double out[6];

    struct Case {
        int open, model;
        int models, closes;
        bool nulls;
    } cases[] = {{0, 0, 0, 0, true}, {7, 1, 1, 1, true}, {7, 0, 1, 1, false}};
    for (const Case& k : cases) {
        // Fresh counters for each case, so the expected counts are not running totals.
        gCounted = Counted{};
        gCounted.openAnswer = k.open;
        gCounted.modelAnswer = k.model;
        ModelVectorCovariance(position, components, covariance, out);
        EXPECT_EQ(gCounted.opens, 1);
        EXPECT_EQ(gCounted.models, k.models);
        EXPECT_EQ(gCounted.closes, k.closes);
        if (k.models) EXPECT_EQ(gCounted.seenOutput[3], 4.0);  // the input is copied before the call
        for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], k.nulls ? kNull : covariance[i]) << k.open << k.model;
    }
    SetKeltorNetworkCalls(real);
}

}  // namespace
