#include "AccessTestProject.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tLazyPointExpander.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordDeleter.h"
#include "engine/access/tSelectionSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using Strings = std::vector<std::string>;

// Rows of one GPS vector from a base to a target, as an importer fills them.
struct VectorImport {
    tVectorTbl vector;
    tPointObsPairTbl pair;
    tPointObsTbl obs1, obs2;
    tZorPointTbl base, target;
    tAntennaSetupTbl antenna1, antenna2;
    tVectorQualityTbl quality;
    tSolutionTbl solution;

    VectorImport(tRecordFinder& f, const char* from, const char* to, double dx, double time)
    {
        f.Initialise(vector);
        f.Initialise(pair);
        f.Initialise(obs1);
        f.Initialise(obs2);
        f.Initialise(base);
        f.Initialise(target);
        f.Initialise(antenna1);
        f.Initialise(antenna2);
        f.Initialise(quality);
        f.Initialise(solution);
        std::strcpy(base.Name, from);
        std::strcpy(target.Name, to);
        obs1.Time = obs2.Time = time;
        antenna1.AntennaHeight = antenna2.AntennaHeight = 1.5;
        vector.DeltaX = dx;
        vector.DeltaY = 2;
        vector.DeltaZ = 3;
        solution.fSolutionFlag = 1;
    }
    tRecordFinder::VectorRows Rows() const
    {
        return {vector, pair, obs1, base, antenna1, obs2, target, antenna2, quality, solution};
    }
};

class ObservationFamilies : public ::testing::Test {
protected:
    Strings Counts(std::initializer_list<const char*> tables)
    {
        Strings out;
        for (const char* t : tables) out.push_back(std::to_string(project_.Count(t)));
        return out;
    }
    AccessTestProject project_;
};

TEST_F(ObservationFamilies, VectorsShareTheirBaseOccupationAndMarkItsCoordinatesOnce)
{
    tSelectionSet collected;
    {
        tImportWriter writer(1, &collected);
        tZorPointTbl base;
        writer.Initialise(base);
        std::strcpy(base.Name, "BASE");
        tNECoordinateTbl c;
        writer.Initialise(c);
        c.Northing = 100;
        c.Easting = 200;
        c.EllipsoidHeight = 50;
        ASSERT_EQ(writer.FindOrCreate(c, base), 1);
        for (const char* target : {"T1", "T2"}) {
            VectorImport v(writer, "base", target, 10, 45000.5);
            ASSERT_EQ(writer.FindOrCreate(v.Rows()), 1) << target;
        }
    }
    EXPECT_EQ(Counts({"Point", "Point Obs", "Antenna Setup", "Point Obs Pair", "Vector", "Solution", "Vector Quality"}),
              (Strings{"3", "3", "3", "2", "2", "2", "2"}));
    // The pairs know their vectors; the base coordinate is marked as used by the vectors.
    EXPECT_EQ(project_.Column("SELECT COUNT(*) FROM [Point Obs Pair] p JOIN Vector v ON p.VectorID = v.VectorID"),
              Strings{"2"});
    EXPECT_EQ(project_.Column("SELECT CoordinateUsage FROM NECoordinate"), Strings{"1"});
    // Collected: the points and the point observation pairs, in creation order.
    Strings kinds;
    for (std::uint32_t i = 0; i < collected.Count(); ++i) kinds.push_back(std::to_string(collected[i].TableType()));
    EXPECT_EQ(kinds, (Strings{"27", "27", "52", "27", "52"}));

    // The same vector again is found; one that differs beyond the tolerance is another.
    {
        tImportWriter writer(1, nullptr);
        VectorImport same(writer, "BASE", "t1", 10.0000004, 45000.5);
        EXPECT_EQ(writer.Find(same.Rows()), 1);
        VectorImport other(writer, "BASE", "T1", 10.01, 45000.5);
        EXPECT_EQ(writer.Find(other.Rows()), 0);
        ASSERT_EQ(writer.FindOrCreate(other.Rows()), 1);
    }
    EXPECT_EQ(Counts({"Point", "Point Obs", "Vector"}), (Strings{"3", "4", "3"}));

    // Disabling the observations of T1 disables the pairs of the vectors measured to it.
    long t1 = std::stol(project_.Column("SELECT PointID FROM Point WHERE Name = 'T1'")[0]);
    tRecordDeleter deleter;
    deleter.DisableObservations(t1);
    EXPECT_EQ(project_.Column("SELECT ObservationStatus FROM [Point Obs Pair] ORDER BY PointObsPairID"),
              (Strings{"1", "0", "1"}));
}

// The plain finder, whose rows are all equal, on points and local coordinates: names that differ
// only in letter case are one point; a simple coordinate of a new point is held by a compact point,
// with no coordinate row, and found again through it; a coordinate of a point that exists is a row
// of its own; a coordinate search settles on the point's id.
TEST_F(ObservationFamilies, PointsAndLocalCoordinatesOfThePlainFinder)
{
    tRecordFinder finder;
    tZorPointTbl point, sameName;
    tNECoordinateTbl coordinate;
    finder.Initialise(point);
    finder.Initialise(sameName);
    finder.Initialise(coordinate);
    std::strcpy(point.Name, "CP1");
    std::strcpy(sameName.Name, "cp1");
    coordinate.Northing = 5000;
    coordinate.Easting = 2000;
    coordinate.Elevation = 10;

    EXPECT_EQ(finder.Find(coordinate, point), 0);
    EXPECT_EQ(finder.fPointID, 0);
    ASSERT_EQ(finder.Create(coordinate, point), 1);
    const long compact = finder.fPointID;
    ASSERT_NE(compact, 0);
    EXPECT_EQ(project_.Column("SELECT PointClass || '|' || Northing || '|' || Easting FROM Point"),
              (Strings{"1|5000.0|2000.0"}));
    EXPECT_EQ(project_.Count("NECoordinate"), 0);

    finder.fPointID = 0;
    ASSERT_EQ(finder.Find(coordinate, sameName), 1);
    EXPECT_EQ(finder.fPointID, compact);
    ASSERT_EQ(finder.Find(sameName), 1);
    EXPECT_EQ(finder.fPointID, compact);

    // The point exists: however simple, the coordinate is a row of its own under that point.
    ASSERT_EQ(finder.Create(coordinate, sameName), 1);
    EXPECT_EQ(finder.fPointID, compact);
    EXPECT_EQ(project_.Count("Point"), 1);
    EXPECT_EQ(project_.Column("SELECT PointID FROM NECoordinate"), (Strings{std::to_string(compact)}));

    // A coordinate that is not simple (an ellipsoid height of its own) writes the point and a row.
    tZorPointTbl second;
    tNECoordinateTbl withHeight;
    finder.Initialise(second);
    finder.Initialise(withHeight);
    std::strcpy(second.Name, "CP2");
    withHeight.Northing = 10;
    withHeight.Easting = 20;
    withHeight.EllipsoidHeight = 30;
    ASSERT_EQ(finder.FindOrCreate(withHeight, second), 1);
    EXPECT_EQ(Counts({"Point", "NECoordinate"}), (Strings{"2", "2"}));
    EXPECT_EQ(project_.Column("SELECT PointClass FROM Point WHERE Name = 'CP2'"), (Strings{"3"}));
}

// Rows start from the defaults of their tables; a station and offset row alone starts without the
// default source, and a new finder numbers terrestrial observations from 1 again.
TEST_F(ObservationFamilies, RowDefaults)
{
    tRecordFinder finder;
    tZorPointTbl point;
    tStationAndOffsetTbl station;
    tStakeOutPointTbl stakeOut;
    finder.Initialise(point);
    finder.Initialise(station);
    finder.Initialise(stakeOut);
    EXPECT_EQ(point.Northing, 1e308);
    EXPECT_EQ(point.PointClass, 3);
    EXPECT_EQ(point.VerticalFixed, 2);
    EXPECT_EQ(point.GeoidDerived, 3);
    EXPECT_EQ(station.SourceReferenceID, 0);
    EXPECT_EQ(stakeOut.SourceReferenceID, point.SourceReferenceID);
    EXPECT_EQ(stakeOut.LinkType, 5);
    tTerrestrialObservationTbl a, b;
    finder.Initialise(a);
    finder.Initialise(b);
    EXPECT_EQ(a.SequenceNumber, 1);
    EXPECT_EQ(b.SequenceNumber, 2);
    tRecordFinder fresh;
    fresh.Initialise(a);
    EXPECT_EQ(a.SequenceNumber, 1);
}

namespace {

// A finder that records the points its finds report as used.
class UsedPointsFinder : public tRecordFinder {
public:
    std::vector<long> used;

protected:
    void PointUsed(long pointID) override { used.push_back(pointID); }
};

}  // namespace

// A found observation between two points tells its to point first, then its from point, in every
// two-point family.
TEST_F(ObservationFamilies, AFoundObservationTellsItsToPointFirst)
{
    UsedPointsFinder finder;
    tZorPointTbl from, to;
    finder.Initialise(from);
    finder.Initialise(to);
    std::strcpy(from.Name, "BM1");
    std::strcpy(to.Name, "BM2");
    tLevelRunTbl run;
    tAzimuthTbl azimuth;
    tReducedObservationTbl reduced;
    finder.Initialise(run);
    finder.Initialise(azimuth);
    finder.Initialise(reduced);
    run.DeltaElevation = 1.25;
    ASSERT_EQ(finder.Create(run, from, to), 1);
    ASSERT_EQ(finder.Create(azimuth, from, to), 1);
    ASSERT_EQ(finder.Create(reduced, from, to), 1);
    ASSERT_EQ(finder.Find(to), 1);
    const long toID = finder.fPointID;
    ASSERT_EQ(finder.Find(from), 1);
    const long fromID = finder.fPointID;
    const std::vector<long> expected{toID, fromID};
    struct Case {
        const char* family;
        std::function<int()> find;
    } cases[] = {
        {"level run", [&] { return finder.Find(run, from, to); }},
        {"azimuth", [&] { return finder.Find(azimuth, from, to); }},
        {"reduced observation", [&] { return finder.Find(reduced, from, to); }},
    };
    for (const Case& c : cases) {
        finder.used.clear();
        ASSERT_EQ(c.find(), 1) << c.family;
        EXPECT_EQ(finder.used, expected) << c.family;
        EXPECT_EQ(finder.fPointID, toID) << c.family;
    }
}

// A compact point becomes full once, with one coordinate row made from its own coordinate (the
// heights its geoid flags derive left out); a point of another class only changes its class.
TEST_F(ObservationFamilies, TheLazyExpanderMakesPointsFullOnce)
{
    tRecordFinder finder;
    tAccessTable points(ttPoint);
    auto add = [&](const char* name, int pointClass, int geoidDerived) {
        tZorPointTbl p;
        finder.Initialise(p);
        std::strcpy(p.Name, name);
        p.Northing = 100;
        p.Easting = 200;
        p.Elevation = 30;
        p.EllipsoidHeight = 40;
        p.ElevationQuality = p.EllipsoidHeightQuality = 1;
        p.PointClass = pointClass;
        p.GeoidDerived = geoidDerived;
        return points.Append(&p);
    };
    const long compact = add("C1", 1, 0), derived = add("C2", 1, 3), partial = add("P2", 2, 0);
    tLazyPointExpander expander;
    for (long id : {compact, compact, derived, partial, 0L, 999L}) expander.Expand(id);
    EXPECT_EQ(project_.Column("SELECT Name || '|' || PointClass FROM Point ORDER BY Name"),
              (Strings{"C1|3", "C2|3", "P2|3"}));
    // Qualities are the point's; a height its geoid flags derive is null with quality 4.
    EXPECT_EQ(project_.Column("SELECT PointID || '|' || Northing || '|' || IFNULL(Elevation, '-') || '|' || "
                              "IFNULL(EllipsoidHeight, '-') || '|' || ElevationQuality || '|' || EllipsoidHeightQuality "
                              "|| '|' || [CSIB Reference] FROM NECoordinate ORDER BY PointID"),
              (Strings{std::to_string(compact) + "|100.0|30.0|40.0|1|1|-1",
                       std::to_string(derived) + "|100.0|-|-|4|4|-1"}));
}

TEST_F(ObservationFamilies, TerrestrialObservationsAreNumberedAndFoundAgain)
{
    auto import = [&](tRecordWriter& writer, double angle) {
        tTerrestrialObservationTbl obs;
        tTerrestrialSetupTbl instrument, targetSetup;
        tZorPointTbl station, backsight, target;
        writer.Initialise(obs);
        writer.Initialise(instrument);
        writer.Initialise(targetSetup);
        writer.Initialise(station);
        writer.Initialise(backsight);
        writer.Initialise(target);
        std::strcpy(station.Name, "STN");
        std::strcpy(backsight.Name, "BS");
        std::strcpy(target.Name, "TGT");
        instrument.InstrumentHeight = 1.6;
        obs.HorizontalAngle = angle;
        obs.Distance = 25.125;
        return writer.FindOrCreate(tRecordFinder::TerrestrialRows{obs, instrument, station, backsight, targetSetup, target});
    };
    {
        tRecordWriter writer(1);
        EXPECT_EQ(import(writer, 1.0), 1);
        EXPECT_EQ(import(writer, 1.5), 1);
    }
    EXPECT_EQ(project_.Column("SELECT SequenceNumber FROM [Terrestrial Observation] ORDER BY 1"), (Strings{"1", "2"}));
    // The instrument setup is shared; every observation has a target setup of its own.
    EXPECT_EQ(Counts({"Point", "Terrestrial Setup", "Terrestrial Observation"}), (Strings{"3", "3", "2"}));
    {
        tRecordWriter writer(1);
        EXPECT_EQ(import(writer, 1.0), 1);   // numbered 1 again: the same observation
    }
    EXPECT_EQ(Counts({"Terrestrial Setup", "Terrestrial Observation"}), (Strings{"3", "2"}));
}

TEST_F(ObservationFamilies, RowsOfOnePointAndPositionSolutions)
{
    tRecordWriter writer(1);
    tZorPointTbl point;
    writer.Initialise(point);
    std::strcpy(point.Name, "S1");
    tStationAndOffsetTbl sao;
    writer.Initialise(sao);
    EXPECT_EQ(sao.SourceReferenceID, 0);
    sao.Station = 100;
    sao.Offset = -2.5;
    std::strcpy(sao.LineName, "CL");
    ASSERT_EQ(writer.FindOrCreate(sao, point), 1);
    std::strcpy(sao.LineName, "other line");   // the line name takes no part
    EXPECT_EQ(writer.Find(sao, point), 1);

    tPositionSolutionTbl solution;
    tPointObsTbl obs;
    tAntennaSetupTbl antenna;
    writer.Initialise(solution);
    writer.Initialise(obs);
    writer.Initialise(antenna);
    solution.Latitude = 0.7;
    solution.Longitude = 0.2;
    ASSERT_EQ(writer.FindOrCreate(solution, obs, antenna, point), 1);
    EXPECT_EQ(writer.Find(solution, obs, antenna, point), 1);
    tRecordDeleter deleter;
    deleter.DisablePositionSolutions(writer.fPointID);
    EXPECT_EQ(project_.Column("SELECT ObservationStatus FROM [Position Solution]"), Strings{"1"});
    EXPECT_EQ(Counts({"Point", "StationAndOffset", "Point Obs"}), (Strings{"1", "1", "1"}));
}

}   // namespace

TEST_F(ObservationFamilies, AnAzimuthIsFoundInEitherDirectionButSoughtOnlyInItsOwn)
{
    tRecordWriter writer(1);
    tAzimuthTbl azimuth;
    tZorPointTbl a, b;
    writer.Initialise(azimuth);
    writer.Initialise(a);
    writer.Initialise(b);
    std::strcpy(a.Name, "A");
    std::strcpy(b.Name, "B");
    azimuth.Azimuth = 1.25;
    ASSERT_EQ(writer.FindOrCreate(azimuth, b, a), 1);  // stored from B to A
    const long stored = writer.fAzimuthID;

    struct Case {
        const tZorPointTbl& from;
        const tZorPointTbl& to;
        int reversed;
    } cases[] = {{a, b, 1}, {b, a, 0}};
    for (const Case& c : cases) {
        tAzimuthTbl found{};
        int reversed = -1;
        ASSERT_EQ(writer.FindInEitherDirection(c.from, c.to, found, reversed), 1);
        EXPECT_EQ(found.AzimuthID, stored);
        EXPECT_EQ(found.Azimuth, 1.25);
        EXPECT_EQ(reversed, c.reversed);
    }
    EXPECT_EQ(writer.Find(azimuth, a, b), 0);
    EXPECT_EQ(writer.Find(azimuth, b, a), 1);
    tZorPointTbl nowhere;
    writer.Initialise(nowhere);
    std::strcpy(nowhere.Name, "C");
    tAzimuthTbl none{};
    int reversed = -1;
    EXPECT_EQ(writer.FindInEitherDirection(a, nowhere, none, reversed), 0);
    EXPECT_EQ(project_.Count("Azimuth"), 1);
}
