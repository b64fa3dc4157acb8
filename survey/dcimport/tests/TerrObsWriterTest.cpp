// The terrestrial observation writers: reduction of horizontal readings to the backsight
// orientation of their face, standard errors, backsight points, face pairing and the rows a
// station writes (read back with sqlite3 from a template project).
#include "DCWriterTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/settings/tAppConfig.h"
#include "survey/dcimport/tHoldObsData.h"
#include "survey/dcimport/tSDRTerrObsWriter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace terrobs_writer_test {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kMinute = kPi / (180.0 * 60.0);
constexpr double kDegree = kPi / 180.0;

double Wrap(double a)
{
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

// The rows of a sqlite3 answer, each split at "|".
std::vector<std::vector<std::string>> Split(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream parts(line);
        while (std::getline(parts, cell, '|')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

tTerrObservation Obs(const char* target, double h, double v, double d, int face)
{
    tTerrObservation o;
    o.targetName = target;
    o.horizontalAngle = h;
    o.verticalAngle = v;
    o.slopeDistance = d;
    o.face = face;
    return o;
}

tSDRPointId Point(int number, const char* name)
{
    tSDRPointId id;
    id.number = number;
    id.name = name;
    return id;
}

// A station, a backsight and five targets with known coordinates; readings are made from them
// with an arbitrary circle offset.
struct Geometry {
    struct P {
        const char* name;
        double n, e, h;
    };
    P station{"S", 1000.0, 2000.0, 100.0};
    P backsight{"B", 1180.0, 2075.0, 102.0};
    std::vector<P> targets{{"T1", 1050.0, 2120.0, 101.0}, {"T2", 930.0, 2210.0, 98.5},  {"T3", 870.0, 1930.0, 99.0},
                           {"T4", 1010.0, 1850.0, 104.0}, {"T5", 1201.0, 1999.0, 100.0}};
    double offset = 4.321;

    double Azimuth(const P& p) const { return std::atan2(p.e - station.e, p.n - station.n); }
    double Reading(const P& p, int face) const { return Wrap(Azimuth(p) + offset + (face == 1 ? kPi : 0.0)); }
    double Zenith(const P& p) const { return std::atan2(std::hypot(p.n - station.n, p.e - station.e), p.h - station.h); }
    double Distance(const P& p) const
    {
        return std::sqrt(std::pow(p.n - station.n, 2) + std::pow(p.e - station.e, 2) + std::pow(p.h - station.h, 2));
    }
    // Face two reads 2pi - z; the caller turns it into the face-one sense before the writer sees it.
    double Vertical(const P& p, int face) const
    {
        const double raw = face == 1 ? kTwoPi - Zenith(p) : Zenith(p);
        return face == 1 ? kTwoPi - raw : raw;
    }
    tTerrObservation Observation(const P& p, int face) const
    {
        return Obs(p.name, Reading(p, face), Vertical(p, face), Distance(p), face);
    }
};

class TerrObsWriterTest : public dcwriter_support::WriterTest {
protected:
    // Every observation row: target name, horizontal and vertical angle, distance, face.
    std::vector<std::vector<std::string>> ObservationRows() const
    {
        // Angles are kept in degrees in the database: back to radians.
        return Split(Sql("SELECT p.Name, printf('%.15f', o.HorizontalAngle * 0.017453292519943295), "
                         "printf('%.15f', o.VerticalAngle * 0.017453292519943295), "
                         "printf('%.6f', o.Distance), o.ObservationCode2 FROM [Terrestrial Observation] o "
                         "JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID "
                         "JOIN Point p ON p.PointID = t.PointID ORDER BY o.TerrestrialObservationID;"));
    }

    // One station observed on both faces; the backsight readings before or after the targets.
    void ObserveStation(bool backsightFirst)
    {
        const Geometry g;
        dcwriter_support::Import import;
        {
            tSDRTerrObsWriter writer(&import.writer, &import.reporter);
            const tSDRPointId b = Point(2, "B");
            writer.SetStationPoint(Point(1, "S"), "STN", 1.55);
            if (backsightFirst) {
                writer.SetBacksightPointReading(b, "BS", g.Azimuth(g.backsight), g.Reading(g.backsight, 0), 0);
                writer.SetOrientationFromObservation(b, g.Reading(g.backsight, 1), 1);
            } else {
                writer.SetBacksightPointReading(b, "BS", g.Azimuth(g.backsight), kNullDouble, 0);
            }
            for (const auto& t : g.targets) writer.AddObservation(g.Observation(t, 0));
            for (auto t = g.targets.rbegin(); t != g.targets.rend(); ++t) writer.AddObservation(g.Observation(*t, 1));
            if (!backsightFirst) {
                // A reading to another point orients nothing.
                writer.SetOrientationFromObservation(Point(9, "T1"), 0.5, 0);
                EXPECT_EQ(writer.Held()[0].oriented, 0);
                writer.SetOrientationFromObservation(b, g.Reading(g.backsight, 0), 0);
                writer.SetOrientationFromObservation(b, g.Reading(g.backsight, 1), 1);
            }
            writer.Flush();
        }
        import.Finish();
        EXPECT_EQ(import.reporter.Text(), "");

        const auto rows = ObservationRows();
        ASSERT_EQ(rows.size(), g.targets.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i][0]);
            const Geometry::P& t = g.targets[i];
            EXPECT_EQ(rows[i][0], t.name);
            EXPECT_NEAR(std::stod(rows[i][1]), Wrap(g.Azimuth(t) - g.Azimuth(g.backsight)), 1e-9);
            EXPECT_NEAR(std::stod(rows[i][2]), g.Zenith(t), 1e-9);
            EXPECT_NEAR(std::stod(rows[i][3]), g.Distance(t), 1e-6);
            EXPECT_EQ(rows[i][4], "2");
        }
    }
};

TEST_F(TerrObsWriterTest, StoredAnglesAreAzimuthDifferencesToTheBacksightReadFirst) { ObserveStation(true); }

TEST_F(TerrObsWriterTest, StoredAnglesAreAzimuthDifferencesToTheBacksightReadLast) { ObserveStation(false); }

TEST_F(TerrObsWriterTest, StationRowsTheirOrderAndLinks)
{
    // The desktop's layers, for the construction point.
    ASSERT_EQ(tDesktop::Open(&project.Master()), 1);
    struct CloseDesktop {
        ~CloseDesktop() { tDesktop::Close(); }
    } closeDesktop;
    ASSERT_NE(tDesktop::TheLayerNames(), nullptr);
    const std::int32_t constructionLayer = tDesktop::TheLayerNames()->ConstructionPointsLayerID();
    ASSERT_NE(constructionLayer, 0);
    dcwriter_support::Import import;
    {
        tTerrObsWriter writer(&import.writer, &import.reporter);
        writer.SetStation("S", "STN", 1.55);
        writer.SetBacksightReading("B", "BS", 0.75, 0.0, 0);
        writer.SetTarget(1.5, -0.03, 0.0, 1);
        writer.SetAtmosphere(21.5, 1002.0);
        writer.SetCurvatureRefraction(1, 0.13, 6378000.0);
        tTerrObservation a = Obs("A", 1.0, 1.5, 50.0, 0);
        a.categoryValue = 4;
        a.observationClass = 1;
        a.constructionPoint = 1;
        writer.AddObservation(a);
        writer.SetTarget(kNullDouble, 0.0, 0.0, 0);
        writer.ClearCorrections();
        writer.AddObservation(Obs("C", 2.0, 1.6, 60.0, 3));
        writer.EndStation();
    }
    import.Finish();
    EXPECT_EQ(import.reporter.Text(), "");

    // The station set-up first, then per observation its target set-up (flags are stored as -1).
    EXPECT_EQ(Sql("SELECT t.TerrestrialSetupID, t.SetupType, p.Name, ifnull(b.Name, '-'), t.InstrumentHeight, "
                  "t.SetupDistance1, CASE WHEN t.BacksightBearing IS NULL THEN '-' "
                  "ELSE printf('%.9f', (90.0 - t.BacksightBearing) * 0.017453292519943295) END, t.SetupValue, "
                  "t.fSetupFlag "
                  "FROM [Terrestrial Setup] t JOIN Point p ON p.PointID = t.PointID "
                  "LEFT JOIN Point b ON b.PointID = t.BacksightPointID ORDER BY t.TerrestrialSetupID;"),
              "1|0|S|B|1.55|0.1|0.750000000||0\n"
              "2|1|A|-|1.5||-|-0.03|-1\n"
              "3|1|C|-|||-|0.0|0\n");
    EXPECT_EQ(Sql("SELECT o.TerrestrialSetupID, o.TargetSetupID, round(o.HorizontalAngle * 0.017453292519943295, 9), "
                  "o.ObservationCode1, o.Quality, "
                  "o.ObservationStatus, o.ObservationUsage, o.ObservationCode2, o.ObservationValue1, "
                  "o.ObservationValue2, o.fObservationFlag, o.ObservationValue3, o.ObservationDistance "
                  "FROM [Terrestrial Observation] o ORDER BY o.TerrestrialObservationID;"),
              "1|2|1.0|0|4|0|1|0|1002.0|21.5|-1|0.13|6378000.0\n"
              "1|3|2.0|0|0|0|0|3|||0||\n");
    EXPECT_EQ(Sql("SELECT Name, FeatureCode FROM Point ORDER BY PointID;"), "S|STN\nB|BS\nA|\nC|\n");
    EXPECT_EQ(Sql("SELECT Name FROM Point WHERE LayerID = " + std::to_string(constructionLayer) + ";"), "A\n");
    EXPECT_EQ(import.CountInSet(63), 2);
}

TEST_F(TerrObsWriterTest, AnObservationNeverOrientedIsReportedAndNotWritten)
{
    dcwriter_support::Import import;
    {
        tTerrObsWriter writer(&import.writer, &import.reporter);
        writer.SetStation("S", "", 1.5);
        writer.SetBacksightReading("B", "", 0.0, 0.25, 0);
        writer.AddObservation(Obs("A", 1.0, 1.5, 50.0, 0));
        writer.AddObservation(Obs("D", 1.0, 1.5, 50.0, 1));  // no face-two orientation ever comes
        writer.EndStation();
    }
    import.Finish();
    ASSERT_EQ(import.reporter.Count(tImportReporter::ErrorLine), 1);
    const std::string text = import.reporter.Lines()[0].text;
    EXPECT_NE(text.find("from S to D"), std::string::npos) << text;
    EXPECT_NE(text.find("face two"), std::string::npos) << text;
    EXPECT_EQ(Sql("SELECT round(o.HorizontalAngle * 0.017453292519943295, 9) FROM [Terrestrial Observation] o;"), "0.75\n");
}

// A record writer whose terrestrial set-ups cannot be written at the station named BAD.
class FailingSetupWriter : public tDCImportWriter {
public:
    using tDCImportWriter::tDCImportWriter;
    using tDCImportWriter::FindOrCreate;
    int FindOrCreate(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station,
                     const tZorPointTbl& backsight) override
    {
        if (std::string(station.Name) == "BAD") return 0;
        return tDCImportWriter::FindOrCreate(setup, station, backsight);
    }
    // Observation rows to the target named LOST cannot be written either.
    int FindOrCreate(const TerrestrialRows& rows) override
    {
        if (std::string(rows.target.Name) == "LOST") return 0;
        return tDCImportWriter::FindOrCreate(rows);
    }
};

TEST_F(TerrObsWriterTest, ASetUpThatCannotBeWrittenTakesItsObservationsWithIt)
{
    CValueDynamicArray<tRawFileStruct> raw;
    tImportReporter reporter;
    FailingSetupWriter finder(1, nullptr, &raw);
    {
        tTerrObsWriter writer(&finder, &reporter);
        writer.SetStation("GOOD", "", 1.5);
        writer.SetBacksightReading("B", "", 0.0, 0.0, 0);
        writer.AddObservation(Obs("A", 1.0, 1.5, 50.0, 0));
        writer.AddObservation(Obs("LOST", 1.0, 1.5, 50.0, 0));
        writer.EndStation();
        writer.SetStation("BAD", "", 1.5);
        writer.SetBacksightReading("B", "", 0.0, 0.0, 0);
        writer.AddObservation(Obs("X", 1.0, 1.5, 50.0, 0));
        writer.AddObservation(Obs("Y", 2.0, 1.5, 50.0, 0));
        writer.EndStation();
        EXPECT_TRUE(writer.Held().empty());
    }
    finder.Finish();
    ASSERT_EQ(reporter.Count(tImportReporter::ErrorLine), 2);
    EXPECT_EQ(reporter.Lines()[0].text, "The observation from GOOD to LOST cannot be written.");
    EXPECT_NE(reporter.Lines()[1].text.find("set-up of BAD"), std::string::npos) << reporter.Lines()[1].text;
    EXPECT_EQ(Sql("SELECT count(*) FROM [Terrestrial Setup];"), "2\n");
    EXPECT_EQ(Sql("SELECT count(*) FROM [Terrestrial Observation];"), "1\n");
}

TEST_F(TerrObsWriterTest, ObservationsOfAStationWithoutBacksightNeverReachTheNextStation)
{
    dcwriter_support::Import import;
    {
        tTerrObsWriter writer(&import.writer, &import.reporter);
        writer.AddObservation(Obs("Z", 1.0, 1.5, 50.0, 3));  // no station at all
        writer.EndStation();
        writer.SetStation("S1", "", 1.5);
        writer.AddObservation(Obs("A", 1.0, 1.5, 50.0, 3));
        writer.AddObservation(Obs("C", 1.0, 1.5, 50.0, 3));
        writer.EndStation();
        writer.SetStation("S2", "", 1.5);
        writer.SetBacksightReading("B", "", 0.0, 0.0, 0);
        writer.AddObservation(Obs("D", 1.0, 1.5, 50.0, 0));
        writer.Flush();
    }
    import.Finish();
    const auto& lines = import.reporter.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].text.find("to Z is not written"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[1].text.find("from S1 to A is not written"), std::string::npos) << lines[1].text;
    EXPECT_NE(lines[2].text.find("from S1 to C"), std::string::npos) << lines[2].text;
    EXPECT_EQ(Sql("SELECT p.Name FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] t "
                  "ON t.TerrestrialSetupID = o.TargetSetupID JOIN Point p ON p.PointID = t.PointID;"),
              "D\n");
}

// ---- The writer's state, without a project (nothing is written).

TEST(TerrObsWriterState, ObservationsWaitForTheOrientationOfTheirFace)
{
    tTerrObsWriter w(nullptr, nullptr);
    w.SetStation("S", "", 1.5);
    w.AddObservation(Obs("A", 1.0, 1.5, 10.0, 0));
    w.AddObservation(Obs("A", 4.0, 1.5, 10.0, 1));
    w.AddObservation(Obs("K", 5.0, 1.5, 10.0, 3));
    EXPECT_EQ(w.Held()[0].oriented, 0);
    EXPECT_EQ(w.Held()[2].oriented, 1);
    w.SetOrientation(1, 0.25, 0);
    EXPECT_DOUBLE_EQ(w.Held()[0].horizontalAngle, 0.75);
    EXPECT_EQ(w.Held()[0].oriented, 1);
    EXPECT_DOUBLE_EQ(w.Held()[1].horizontalAngle, 4.0);
    EXPECT_EQ(w.Held()[1].oriented, 0);
    // Set by SetOrientation, the orientation is replaced by the next one; reduced angles stay.
    w.SetOrientation(1, 0.5, 0);
    EXPECT_DOUBLE_EQ(w.Orientation(0), 0.5);
    EXPECT_DOUBLE_EQ(w.Held()[0].horizontalAngle, 0.75);
    w.AddObservation(Obs("E", 6.0, 1.5, 10.0, 0));
    EXPECT_DOUBLE_EQ(w.Held()[3].horizontalAngle, 5.5);
    // Face 3 is never reduced.
    EXPECT_DOUBLE_EQ(w.Held()[2].horizontalAngle, 5.0);
    w.SetOrientation(0, 1.0, 1);  // apply 0: nothing
    EXPECT_EQ(w.Held()[1].oriented, 0);
    w.SetOrientation(1, 1.0, 1);
    EXPECT_DOUBLE_EQ(w.Held()[1].horizontalAngle, 3.0);
}

TEST(TerrObsWriterState, AnOrientationGivenBySetBacksightStaysUntilTheStationEnds)
{
    tTerrObsWriter w(nullptr, nullptr);
    w.SetStation("S", "", 1.5);
    w.AddObservation(Obs("A", 1.0, 1.5, 10.0, 0));  // held before the orientation is given
    w.SetBacksight("B", "", 0.3, 0.25, kNullDouble);
    EXPECT_EQ(w.HasGivenOrientation(), 1);
    EXPECT_EQ(w.Held()[0].oriented, 0);
    w.SetOrientation(1, 0.5, 0);  // ignored for the given face
    EXPECT_DOUBLE_EQ(w.Orientation(0), 0.25);
    EXPECT_EQ(w.Held()[0].oriented, 0);
    w.SetOrientation(1, 0.5, 1);  // face two was not given
    EXPECT_DOUBLE_EQ(w.Orientation(1), 0.5);
    w.AddObservation(Obs("C", 1.0, 1.5, 10.0, 0));
    EXPECT_DOUBLE_EQ(w.Held()[1].horizontalAngle, 0.75);
    w.EndStation();
    EXPECT_EQ(w.HasGivenOrientation(), 0);
    EXPECT_TRUE(IsNullDouble(w.Orientation(0)));
    EXPECT_TRUE(w.Held().empty());
}

TEST(TerrObsWriterState, StandardErrorsAndTheirSource)
{
    tTerrObsWriter w(nullptr, nullptr);
    w.SetStation("S", "", 1.5);
    // No defaults: source 0.
    w.AddObservation(Obs("A", 1.0, 1.5, 500.0, 0));
    // Angle defaults, no EDM precisions: distance error null, source 1.
    w.SetDefaultPrecisions(kNullDouble, kNullDouble, 0.0001, 0.0002);
    w.AddObservation(Obs("A", 1.0, 1.5, 500.0, 0));
    // EDM 2 ppm and 3 mm at 500 m.
    w.SetDefaultPrecisions(2.0, 0.003, 0.0001, 0.0002);
    w.AddObservation(Obs("A", 1.0, kNullDouble, 500.0, 0));
    // Own errors for all given measurements: source 2, defaults ignored; a null measurement gets none.
    tTerrObservation own = Obs("A", 1.0, kNullDouble, 500.0, 0);
    own.horizontalStdError = 0.00003;
    own.verticalStdError = 0.5;
    own.distanceStdError = 0.002;
    w.AddObservation(own);
    // An own error missing for one measurement: the defaults.
    own.verticalAngle = 1.5;
    own.verticalStdError = kNullDouble;
    w.AddObservation(own);

    const auto& h = w.Held();
    ASSERT_EQ(h.size(), 5u);
    EXPECT_EQ(h[0].stdErrorSource, 0);
    EXPECT_TRUE(IsNullDouble(h[0].horizontalStdError));
    EXPECT_EQ(h[1].stdErrorSource, 1);
    EXPECT_DOUBLE_EQ(h[1].horizontalStdError, 0.0001);
    EXPECT_DOUBLE_EQ(h[1].verticalStdError, 0.0002);
    EXPECT_TRUE(IsNullDouble(h[1].distanceStdError));
    EXPECT_EQ(h[2].stdErrorSource, 1);
    EXPECT_TRUE(IsNullDouble(h[2].verticalStdError));
    EXPECT_NEAR(h[2].distanceStdError, std::sqrt(0.001 * 0.001 + 0.003 * 0.003), 1e-15);
    EXPECT_EQ(h[3].stdErrorSource, 2);
    EXPECT_DOUBLE_EQ(h[3].horizontalStdError, 0.00003);
    EXPECT_TRUE(IsNullDouble(h[3].verticalStdError));
    EXPECT_DOUBLE_EQ(h[3].distanceStdError, 0.002);
    EXPECT_EQ(h[4].stdErrorSource, 1);
    EXPECT_DOUBLE_EQ(h[4].distanceStdError, std::sqrt(0.001 * 0.001 + 0.003 * 0.003));
}

TEST(TerrObsWriterState, OffOrientationAndTheFirstBacksightCandidate)
{
    tTerrObsWriter w(nullptr, nullptr);
    EXPECT_EQ(w.IsOffOrientation(1.0, 0), 0);  // no orientation
    w.SetOrientation(1, 1.0, 0);
    EXPECT_EQ(w.IsOffOrientation(kNullDouble, 0), 0);
    EXPECT_EQ(w.IsOffOrientation(1.0 + 9 * kMinute, 0), 0);
    EXPECT_EQ(w.IsOffOrientation(1.0 - 11 * kMinute, 0), 1);
    EXPECT_EQ(w.IsOffOrientation(1.0, 1), 0);  // face two has none
    w.SetOrientation(1, kTwoPi - 5 * kMinute, 1);
    EXPECT_EQ(w.IsOffOrientation(4 * kMinute, 1), 0);
    EXPECT_EQ(w.IsOffOrientation(6 * kMinute, 1), 1);

    tTerrObsWriter c(nullptr, nullptr);
    c.SetStation("S", "", 1.5);
    tTerrObservation first = Obs("K", 1.0, 1.5, 10.0, 3);
    first.backsightCandidate = 1;  // face 3 is never adopted
    c.AddObservation(first);
    EXPECT_EQ(c.BacksightName(), tString());
    first.targetName = "B1";
    first.face = 0;
    c.AddObservation(first);
    first.targetName = "B2";
    c.AddObservation(first);
    EXPECT_EQ(c.BacksightName(), tString("B1"));
    EXPECT_EQ(c.Held().backsightName, tString("B1"));
    EXPECT_EQ(c.Held()[1].oriented, 0);  // adopting a backsight sets no orientation
}

TEST(TerrObsWriterState, TargetAndSettingsSurviveTheEndOfAStation)
{
    tTerrObsWriter w(nullptr, nullptr);
    w.SetTarget(1.7, 0.01, 0.0, 2);
    w.SetAtmosphere(12.0, 990.0);
    w.SetCurvatureRefraction(1, 0.14, 6370000.0);
    w.EndStation();
    w.SetStation("S", "", 1.5);
    w.AddObservation(Obs("A", 1.0, 1.5, 10.0, 0));
    const tHoldObsData& h = w.Held()[0];
    EXPECT_EQ(h.targetHeight, 1.7);
    EXPECT_EQ(h.prismConstant, 0.01);
    EXPECT_EQ(h.targetFlag, 2);
    EXPECT_EQ(h.temperature, 12.0);
    EXPECT_EQ(h.pressure, 990.0);
    EXPECT_EQ(h.curvatureRefraction, 1);
    EXPECT_EQ(h.refractionCoefficient, 0.14);
    EXPECT_EQ(h.earthRadius, 6370000.0);
    w.Reset();
    w.SetStation("S", "", 1.5);
    w.AddObservation(Obs("A", 1.0, 1.5, 10.0, 0));
    EXPECT_TRUE(IsNullDouble(w.Held()[0].targetHeight));
    EXPECT_TRUE(IsNullDouble(w.Held()[0].temperature));
}

TEST(SDRTerrObsWriter, StationAndBacksightPoints)
{
    tSDRTerrObsWriter w(nullptr, nullptr);
    EXPECT_EQ(w.HasBacksightPoint(), 0);
    EXPECT_EQ(w.IsBacksightPoint(Point(5, "B")), 0);
    EXPECT_EQ(w.IsStationPoint(Point(5, "S")), 0);

    w.SetStationPoint(Point(1, "S"), "", 1.5);
    w.SetBacksightPoint(Point(-1, "B"), "", 0.5, kNullDouble, kNullDouble);
    EXPECT_EQ(w.HasBacksightPoint(), 1);  // a name that is not a number counts
    EXPECT_EQ(w.IsBacksightPoint(Point(-1, "B")), 1);
    EXPECT_EQ(w.IsBacksightPoint(Point(-1, "b")), 0);
    EXPECT_EQ(w.IsStationPoint(Point(1, "S")), 1);
    EXPECT_EQ(w.IsStationPoint(Point(2, "S")), 0);
    EXPECT_EQ(w.Held().stationName, tString("S"));

    w.SetBacksightPointReading(Point(7, "B7"), "", 0.5, 0.1, 0);
    EXPECT_DOUBLE_EQ(w.Orientation(0), 0.1);
    w.SetOrientationFromObservation(Point(7, "b7"), 0.9, 1);  // not the backsight: nothing
    EXPECT_TRUE(IsNullDouble(w.Orientation(1)));
    w.SetOrientationFromObservation(Point(7, "B7"), 0.9, 1);
    EXPECT_DOUBLE_EQ(w.Orientation(1), 0.9);

    w.EndStation();
    EXPECT_EQ(w.HasBacksightPoint(), 0);
    EXPECT_EQ(w.IsBacksightPoint(Point(7, "B7")), 0);
    EXPECT_EQ(w.IsStationPoint(Point(1, "S")), 0);
}

// ---- Pairing of faces.

struct PairCase {
    const char* name;
    // Per observation: target, face, target height, class.
    std::vector<std::tuple<const char*, int, double, int>> observations;
    std::vector<int> partners;
};

TEST(HoldObsPairing, MatchPairsTable)
{
    const double n = kNullDouble;
    const std::vector<PairCase> cases = {
        {"F1 A, F1 B, F2 B, F2 A", {{"A", 0, n, 0}, {"B", 0, n, 0}, {"B", 1, n, 0}, {"A", 1, n, 0}}, {3, 2, 1, 0}},
        {"two F1 and one F2: the nearer pairs", {{"A", 0, n, 0}, {"A", 0, n, 0}, {"A", 1, n, 0}}, {-1, 2, 1}},
        {"heights null and null", {{"A", 0, n, 0}, {"A", 1, n, 0}}, {1, 0}},
        {"heights null and 1.5", {{"A", 0, n, 0}, {"A", 1, 1.5, 0}}, {-1, -1}},
        {"heights 1.5 and 1.5", {{"A", 0, 1.5, 0}, {"A", 1, 1.5, 0}}, {1, 0}},
        {"class 1 later", {{"A", 0, n, 0}, {"A", 1, n, 1}}, {-1, -1}},
        {"class 1 earlier", {{"A", 0, n, 1}, {"A", 1, n, 0}}, {-1, -1}},
        {"names differ in case", {{"A", 0, n, 0}, {"a", 1, n, 0}}, {-1, -1}},
        {"face 3 never pairs", {{"A", 3, n, 0}, {"A", 1, n, 0}, {"A", 3, n, 0}}, {-1, -1, -1}},
        {"same face never pairs", {{"A", 1, n, 0}, {"A", 1, n, 0}}, {-1, -1}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        tHoldObsDataList list;
        for (const auto& [target, face, height, cls] : c.observations) {
            tHoldObsData h;
            h.targetName = target;
            h.face = face;
            h.targetHeight = height;
            h.observationClass = cls;
            h.horizontalAngle = 1.0;
            h.oriented = 1;
            list.push_back(h);
        }
        list.MatchPairs();
        std::vector<int> partners;
        for (const tHoldObsData& h : list) partners.push_back(h.partner);
        EXPECT_EQ(partners, c.partners);
    }

    // An observation still waiting for its orientation takes no part.
    tHoldObsDataList waiting;
    tHoldObsData h;
    h.targetName = "A";
    h.horizontalAngle = 1.0;
    waiting.push_back(h);
    h.face = 1;
    h.oriented = 1;
    waiting.push_back(h);
    waiting.MatchPairs();
    EXPECT_EQ(waiting[1].partner, -1);
}

TEST(HoldObsPairing, MeansOfAnglesAndStandardErrors)
{
    EXPECT_NEAR(tHoldObsDataList::MeanAngle(359.9 * kDegree, 0.1 * kDegree), 0.0, 1e-12);
    EXPECT_NEAR(tHoldObsDataList::MeanAngle(0.1 * kDegree, 359.9 * kDegree), 0.0, 1e-12);
    EXPECT_NEAR(tHoldObsDataList::MeanAngle(10 * kDegree, 20 * kDegree), 15 * kDegree, 1e-12);
    EXPECT_NEAR(tHoldObsDataList::MeanAngle(359.0 * kDegree, 3.0 * kDegree), 1.0 * kDegree, 1e-12);
    EXPECT_NEAR(tHoldObsDataList::MeanAngle(350.0 * kDegree, 356.0 * kDegree), 353.0 * kDegree, 1e-12);
    EXPECT_DOUBLE_EQ(tHoldObsDataList::PairStdError(0.004, 0.006), 0.005 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(tHoldObsDataList::PairStdError(0.004, kNullDouble), 0.004 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(tHoldObsDataList::PairStdError(kNullDouble, 0.006), 0.006 / std::sqrt(2.0));
    EXPECT_TRUE(IsNullDouble(tHoldObsDataList::PairStdError(kNullDouble, kNullDouble)));
}

TEST_F(TerrObsWriterTest, APairIsOneRowWithTheMeanOfBothFaces)
{
    dcwriter_support::Import import;
    {
        tTerrObsWriter writer(&import.writer, &import.reporter);
        writer.SetStation("S", "", 1.5);
        writer.SetBacksight("B", "", 0.0, 0.0, kPi);
        tTerrObservation a = Obs("A", 359.9 * kDegree, 1.50, kNullDouble, 0);
        a.horizontalStdError = 0.004;
        a.verticalStdError = 0.002;
        writer.AddObservation(a);
        writer.AddObservation(Obs("C", 10 * kDegree, 1.40, 30.0, 0));
        tTerrObservation a2 = Obs("A", kPi + 0.1 * kDegree, 1.52, 40.0, 1);
        a2.horizontalStdError = 0.006;
        a2.verticalStdError = 0.004;
        a2.distanceStdError = 0.003;
        writer.AddObservation(a2);
        writer.AddObservation(Obs("C", kPi + 20 * kDegree, 1.42, 32.0, 1));
        writer.EndStation();
    }
    import.Finish();
    EXPECT_EQ(import.reporter.Text(), "");
    const auto rows = Split(Sql("SELECT p.Name, o.ObservationCode2, printf('%.12f|%.12f|%.12f|%.12f|%.12f|%.12f', "
                                "o.HorizontalAngle * 0.017453292519943295, o.HorizontalAngleStdError * 0.017453292519943295, "
                                "o.VerticalAngle * 0.017453292519943295, o.VerticalAngleStdError * 0.017453292519943295, o.Distance, "
                                "o.DistanceStdError) "
                                "FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] t "
                                "ON t.TerrestrialSetupID = o.TargetSetupID JOIN Point p ON p.PointID = t.PointID "
                                "ORDER BY o.TerrestrialObservationID;"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "A");
    EXPECT_EQ(rows[0][1], "2");
    const double h = std::stod(rows[0][2]);
    EXPECT_NEAR(std::min(h, kTwoPi - h), 0.0, 1e-9);
    EXPECT_NEAR(std::stod(rows[0][3]), 0.005 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(std::stod(rows[0][4]), 1.51, 1e-12);
    EXPECT_NEAR(std::stod(rows[0][5]), 0.003 / std::sqrt(2.0), 1e-12);
    // Only the later observation has a distance: it is taken with its error unchanged.
    EXPECT_NEAR(std::stod(rows[0][6]), 40.0, 1e-12);
    EXPECT_NEAR(std::stod(rows[0][7]), 0.003, 1e-12);
    EXPECT_EQ(rows[1][0], "C");
    EXPECT_EQ(rows[1][1], "2");
    EXPECT_NEAR(std::stod(rows[1][2]), 15 * kDegree, 1e-9);
    EXPECT_NEAR(std::stod(rows[1][6]), 31.0, 1e-12);
}

// Pairing switched off in the application settings: the two faces stay two rows.
class TerrObsWriterSettingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("CORVANE_HOME");
        hadHome_ = old != nullptr;
        if (old) oldHome_ = old;
        setenv("CORVANE_HOME", home_.path().c_str(), 1);
        tAppConfig::Initialise();
    }
    void TearDown() override
    {
        tAppConfig::Shutdown();
        if (hadHome_) setenv("CORVANE_HOME", oldHome_.c_str(), 1);
        else unsetenv("CORVANE_HOME");
    }

    suite_testing::TempDir home_;
    bool hadHome_ = false;
    std::string oldHome_;
};

TEST_F(TerrObsWriterSettingTest, EnableMatchedPairsZeroWritesBothFaces)
{
    ASSERT_EQ(tAppConfig::Put("Debug", "EnableMatchedPairs", 0), 1);
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    std::string rows;
    {
        PointsTestProject project;
        dcwriter_support::Import import;
        {
            tTerrObsWriter writer(&import.writer, &import.reporter);
            EXPECT_EQ(writer.Held().pairingEnabled, 0);
            writer.SetStation("S", "", 1.5);
            writer.SetBacksight("B", "", 0.0, 0.0, kPi);
            writer.AddObservation(Obs("A", 1.0, 1.5, 40.0, 0));
            writer.AddObservation(Obs("A", kPi + 1.0, 1.5, 40.0, 1));
            writer.Flush();
        }
        import.Finish();
        rows = dcwriter_support::Sqlite(project.Folder() + "/qvx_v160.MDB",
                                        "SELECT ObservationCode2 FROM [Terrestrial Observation] "
                                        "ORDER BY TerrestrialObservationID;");
    }
    EXPECT_EQ(rows, "0\n1\n");
}

} // namespace terrobs_writer_test
