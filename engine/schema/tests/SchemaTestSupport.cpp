/*
 * Prepares the databases that the schema tests run on and offers a second way to look into them. A
 * test copies the template to a path of its own, opens that copy, and then seeds it through the
 * open connection; the order matters, because copying again would replace the seeded file. The
 * seed rows are the fixed facts from which the expected query results are worked out. The command
 * line helper works on the file by path and needs no connection from here.
 */
#include "SchemaTestSupport.h"

#include <cstdio>
#include <filesystem>

namespace schema_test {

// The path is fixed at compile time by a macro, so it has to be valid wherever the test binary
// runs.
std::string TemplatePath() { return KODRIN_TEMPLATE_DATABASE; }

// Tests write to the copy and leave the template as it is, so that every later copy starts from
// the same content.
void CopyTemplate(const std::string& path)
{
    // Overwriting lets a test reuse a path that already holds a database; with the default options
    // an existing target is an error. This overload reports failure by throwing, for example when
    // the template does not exist or the target directory is missing.
    std::filesystem::copy_file(TemplatePath(), path, std::filesystem::copy_options::overwrite_existing);
}

// Creates the connection object first and then opens it on the file, so callers receive a
// connection that is ready for statements. The file path itself is passed as the whole connection
// string. The database stays in use for as long as a caller holds the returned pointer open.
ado::ConnectionPtr Open(const std::string& path)
{
    ado::ConnectionPtr c = ado::Connection::Create();
    c->Open(path);
    return c;
}

// Call this once on a fresh copy. Apart from the scratch tables, the inserted rows carry fixed
// keys, and a second run would repeat all of them. Other rows and the tests refer to these keys by
// number: observation 1 belongs to point 1 and antenna setup 1, and pair 1 joins observations 1
// and 2. A changed key therefore has to be changed in every row that points to it, and in the
// expected results.
void Seed(const ado::ConnectionPtr& c)
{
    // Points 1 and 3 share the name A and lie 0.5 apart in northing and 0.2 in elevation, which
    // puts them inside a limit of 1.0 but outside 0.1. Point 4 has neither name nor coordinates,
    // and point 5 has only latitude and longitude, so sorts and filters meet nulls. Vector 1
    // agrees with its end points: northing 1000 to 1010 and elevation 10 to 20 give DeltaNorth 10
    // and DeltaUp 10. Pair 2 has VectorID 0 and no Vector row refers to it, so it covers a pair
    // without a vector.
    static const char* const rows[] = {
        "INSERT INTO Layer (LayerID, Name) VALUES (1, 'L1')",
        "INSERT INTO Layer (LayerID, Name) VALUES (2, 'L2')",
        "INSERT INTO Layer (LayerID, Name) VALUES (3, 'L3')",
        "INSERT INTO Point (PointID, Name, Description, FeatureCode, Latitude, Longitude, Northing, Easting, "
        "Elevation, HorizontalQuality, ElevationQuality, fHorizontalFixed, VerticalFixed, LayerID, "
        "SourceReferenceID) VALUES (1, 'A', 'fence', 'FC1', 0.7, 0.1, 1000, 2000, 10, 2, 2, True, 1, 1, 2)",
        "INSERT INTO Point (PointID, Name, Description, FeatureCode, Northing, Easting, Elevation, "
        "HorizontalQuality, ElevationQuality, fHorizontalFixed, VerticalFixed, LayerID) "
        "VALUES (2, 'B', 'tree', 'CURB', 1010, 2000, 20, 1, 3, True, 0, 1)",
        "INSERT INTO Point (PointID, Name, Description, Northing, Easting, Elevation, HorizontalQuality, "
        "ElevationQuality, fHorizontalFixed, VerticalFixed, LayerID) "
        "VALUES (3, 'A', 'fence', 1000.5, 2000, 10.2, 3, 1, False, 0, 1)",
        "INSERT INTO Point (PointID, HorizontalQuality, ElevationQuality, fHorizontalFixed, VerticalFixed, LayerID) "
        "VALUES (4, 4, 4, False, 0, 1)",
        "INSERT INTO Point (PointID, Name, Description, Latitude, Longitude, HorizontalQuality, ElevationQuality, "
        "fHorizontalFixed, VerticalFixed, LayerID) VALUES (5, 'E', 'post', 0.6, 0.2, 1, 1, False, 0, 1)",
        "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation, HorizontalQuality, ElevationQuality, "
        "fHorizontalFixed, VerticalFixed, LayerID) VALUES (6, 'F', 990, 1990, 5, 2, 1, False, 0, 2)",
        "INSERT INTO SourceReference (ExternalFileReferenceID, Url) VALUES (1, 'file:\\a.dat')",
        "INSERT INTO SourceReference (ExternalFileReferenceID, Url) VALUES (2, 'file:\\pts.txt')",
        "INSERT INTO SourceReference (ExternalFileReferenceID, Url) VALUES (3, 'file:\\unused.txt')",
        "INSERT INTO [Antenna Method] (AntennaMethodID, MethodName) VALUES (1, 'Bottom')",
        "INSERT INTO [Antenna Setup] (AntennaSetupID, AntennaMethodID, StartTime, StopTime, [Antenna Type], "
        "[Antenna Height]) VALUES (1, 1, 100, 400, 1, 1.5)",
        "INSERT INTO [Antenna Setup] (AntennaSetupID, AntennaMethodID, StartTime, StopTime) VALUES (2, 1, 200, 250)",
        "INSERT INTO [Antenna Setup] (AntennaSetupID, AntennaMethodID, StartTime, StopTime, [Antenna Height]) "
        "VALUES (3, 1, 0, 1000, 1.5)",
        "INSERT INTO [GPS Equipment Info] (GPSEquipmentInfoID, SerialName) VALUES (1, 'RX1')",
        "INSERT INTO [GPS Equipment Info] (GPSEquipmentInfoID, SerialName) VALUES (2, 'RX2')",
        "INSERT INTO CDB (CDBID, Name, DatFileExtFileRefID, GPSReceiverEquipmentID) VALUES (1, 'one', 1, 1)",
        "INSERT INTO CDB (CDBID, Name, GPSReceiverEquipmentID) VALUES (2, 'two', 2)",
        "INSERT INTO [Point Obs] (PointObservationID, PointID, [Time], ObservationStatus, [AntennaSetup ID], "
        "[CDB ID], SourceReferenceID) VALUES (1, 1, 100, 0, 1, 1, 1)",
        "INSERT INTO [Point Obs] (PointObservationID, PointID, [Time], ObservationStatus, [AntennaSetup ID], "
        "[CDB ID]) VALUES (2, 2, 50, 0, 2, 2)",
        "INSERT INTO [Point Obs] (PointObservationID, PointID, [Time], ObservationStatus, [AntennaSetup ID], "
        "[CDB ID]) VALUES (3, 1, 300, 0, 3, 2)",
        "INSERT INTO [Point Obs] (PointObservationID, PointID, [Time], ObservationStatus, [AntennaSetup ID], "
        "[CDB ID]) VALUES (4, 6, 10, 1, 3, 1)",
        "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID) VALUES (1, 1, 2, 1)",
        "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID) VALUES (2, 3, 2, 0)",
        "INSERT INTO Solution (SolutionID, SolutionType, RMS) VALUES (1, 16, 0.01)",
        "INSERT INTO Vector (VectorID, PointObsPairID, SolutionID, SourceReferenceID, ProcessorType, DeltaX, "
        "DeltaY, DeltaZ, DeltaNorth, DeltaEast, DeltaUp, fVectorFlag1) VALUES (1, 1, 1, 1, 2, 3, 4, 0, 10, 0, 10, True)",
        "INSERT INTO Vector (VectorID, PointObsPairID, ProcessorType, fVectorFlag1) VALUES (2, 1, 1, False)",
        "INSERT INTO [Vector Quality] (VectorQualityID, VectorID, CovarianceXX) VALUES (1, 1, 0.001)",
        "INSERT INTO [Position Solution] (PositionSolutionID, PointObsID, SolutionType, Quality, fSolutionFlag1) "
        "VALUES (1, 1, 1, 5, False)",
        "INSERT INTO [Position Solution] (PositionSolutionID, PointObsID, SolutionType, fSolutionFlag1) "
        "VALUES (2, 2, 2, False)",
        "INSERT INTO [Terrestrial Setup] (TerrestrialSetupID, PointID, InstrumentHeight) VALUES (1, 6, 1.6)",
        "INSERT INTO [Terrestrial Setup] (TerrestrialSetupID, PointID, InstrumentHeight) VALUES (2, 2, 1.7)",
        "INSERT INTO [Terrestrial Setup] (TerrestrialSetupID, PointID) VALUES (3, 3)",
        "INSERT INTO [Terrestrial Observation] (TerrestrialObservationID, TerrestrialSetupID, TargetSetupID, "
        "Distance, fObservationFlag) VALUES (1, 1, 2, 12.5, True)",
        "INSERT INTO [Laser Observation] (LaserObservationID, InstrumentSetupID, TargetSetupID) VALUES (1, 1, 3)",
        "INSERT INTO [Reduced Observation] (ReducedObservationID, FromPointID, ToPointID) VALUES (1, 1, 5)",
        "INSERT INTO [Level Run] (LevelRunID, FromPointID, ToPointID, DeltaElevation) VALUES (1, 1, 2, 10)",
        "INSERT INTO LLCoordinate (LLCoordinateID, PointID, [CSIB Reference], ObservationStatus, HorizSourceRefID) "
        "VALUES (1, 5, 0, 0, 2)",
        "INSERT INTO LLCoordinate (LLCoordinateID, PointID, [CSIB Reference], ObservationStatus) VALUES (2, 2, -1, 0)",
        "INSERT INTO NECoordinate (NECoordinateID, PointID, HorizSourceRefID) VALUES (1, 3, 2)",
        "INSERT INTO [Event Properties] (EventPropertiesID, PointObsID) VALUES (1, 1)",
        "INSERT INTO [Event Properties] (EventPropertiesID, PointObsID) VALUES (2, 3)",
        "INSERT INTO Note (NoteID, [Text]) VALUES (1, 'first')",
        "INSERT INTO Note (NoteID, [Text]) VALUES (2, 'second')",
        "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID) VALUES (1, 1, 2, 2)",
        "INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, LayerID) VALUES (1, 1, 2, 3, 1)",
        "INSERT INTO Curve ([Curve ID], StartPointID, EndPointID, LayerID) VALUES (1, 2, 3, 3)",
        "INSERT INTO [Text] ([Text ID], TextExpression, LayerID) VALUES (1, 'hello', 1)",
        "INSERT INTO [Point Annotation] ([Point Annotation ID], [Point ID]) VALUES (1, 1)",
        "INSERT INTO [Line Annotation] ([Line Annotation ID], [Line ID]) VALUES (1, 1)",
        "INSERT INTO [StakeOut Point] (StakeOutPointID, ZorPointID, LinkType, LinkID, PolarDeltaLength, "
        "DeltaElevation) VALUES (1, 2, 0, 1, 0.01, 0.002)",
        "INSERT INTO [StakeOut Point] (StakeOutPointID, ZorPointID, LinkType, LinkID, PolarDeltaLength, "
        "DeltaElevation) VALUES (2, 6, 1, 0, 0.2, 0)",
        "INSERT INTO [StakeOut Point] (StakeOutPointID, ZorPointID, LinkType, LinkID, PolarDeltaLength, "
        "DeltaElevation) VALUES (3, 6, 2, 0, 0, -0.3)",
        "INSERT INTO [StakeOut Point] (StakeOutPointID, ZorPointID, LinkType, LinkID) VALUES (4, 3, 3, 0)",
        "INSERT INTO [StakeOut Point] (StakeOutPointID, ZorPointID, LinkType, LinkID) VALUES (5, 5, 4, 0)",
        "INSERT INTO [StakeOut Point] (StakeOutPointID, ZorPointID, LinkType, LinkID) VALUES (6, 2, 3, 0)",
        "INSERT INTO [StakeOut Linear] (StakeOutLinearID, StakeOutPointID, LineName, Station) VALUES (1, 2, 'L1', 10)",
        "INSERT INTO [StakeOut Linear] (StakeOutLinearID, StakeOutPointID, LineName, Station) VALUES (2, 3, 'C1', 20)",
        "INSERT INTO [StakeOut Road] (StakeOutRoadID, StakeOutPointID, RoadName) VALUES (1, 4, 'R1')",
        "INSERT INTO [StakeOut Road] (StakeOutRoadID, StakeOutPointID, RoadName) VALUES (2, 6, 'R1')",
        "INSERT INTO [StakeOut Catch Point] (StakeOutCatchPointID, StakeOutPointID) VALUES (1, 6)",
        "INSERT INTO [StakeOut DTM] (StakeOutDTMID, StakeOutPointID, DTMName) VALUES (1, 5, 'D1')",
        "INSERT INTO [StakeOut Template Delta] (StakeOutTemplateDeltaID, StakeOutPointID, TemplateName) "
        "VALUES (1, 4, 'T1')",
        "INSERT INTO StationAndOffset (StationAndOffsetID, PointID, LineName, Station) VALUES (1, 2, 'L1', 5)",
        // Occupation kinds (1 and 2 static, 3 and 4 kinematic) and the initialisation vectors of
        // the kinematic pairs; no other query reads them.
        "UPDATE [Point Obs] SET Type = 1 WHERE PointObservationID = 1",
        "UPDATE [Point Obs] SET Type = 3 WHERE PointObservationID = 2",
        "UPDATE [Point Obs] SET Type = 2 WHERE PointObservationID = 3",
        "UPDATE [Point Obs] SET Type = 4 WHERE PointObservationID = 4",
        "INSERT INTO [Initialization Vector] (InitializationVectorID, FromPointID, ToPointID, DeltaX, DeltaY, DeltaZ) "
        "VALUES (1, 1, 2, 1, 2, 3)",
        "INSERT INTO [Initialization Vector] (InitializationVectorID, FromPointID, ToPointID, DeltaX, DeltaY, DeltaZ) "
        "VALUES (2, 2, 1, 5, 6, 7)",
        "INSERT INTO [Initialization Vector] (InitializationVectorID, FromPointID, ToPointID, DeltaX, DeltaY, DeltaZ) "
        "VALUES (3, 1, 2, 8, 9, 10)",
        "INSERT INTO [Initialization Vector] (InitializationVectorID, FromPointID, ToPointID, DeltaX, DeltaY, DeltaZ) "
        "VALUES (4, 1, 2, 11, 12, 13)",
        "INSERT INTO [Kinematic Init] (KinematicInitID, PointObsPairID, InitializationVectorID) VALUES (1, 1, 1)",
        "INSERT INTO [Kinematic Init] (KinematicInitID, PointObsPairID, InitializationVectorID) VALUES (2, 1, 2)",
        "INSERT INTO [Kinematic Init] (KinematicInitID, PointObsPairID, InitializationVectorID) VALUES (3, 2, 3)",
        "INSERT INTO [Kinematic Init] (KinematicInitID, PointObsPairID, InitializationVectorID) VALUES (4, 1, 4)",
        // What the proximity passes leave in the scratch tables.
        "INSERT INTO TempID (Handle) VALUES (3)",
        "INSERT INTO TempPairID (FirstID, SecondID) VALUES (1, 3)",
    };
    // Runs the statements one by one in table order. The updates of Point Obs must stay behind its
    // inserts, because an UPDATE that matches no row succeeds and changes nothing, which would
    // leave the occupation kinds unset without any error. A new row can alter the answers of
    // several stored queries at once, so the expected lists have to be worked out again after
    // adding one.
    for (const char* sql : rows) c->Execute(sql);
}

// Returns whatever the tool prints, with error messages mixed in, so a failed statement shows up
// as unexpected text and not as an exception. An empty result can mean a statement without output
// or a tool process that could not be started.
std::string Sqlite3(const std::string& path, const std::string& sql)
{
    // The shell reads the path inside single quotes and the statement inside double quotes. SQL
    // text literals can thus use single quotes as usual, but the path must not contain one, and
    // the statement must not contain a double quote or other characters the shell expands there,
    // such as a dollar sign. The final redirection sends the error stream into the same pipe.
    std::string command = "sqlite3 -batch '" + path + "' \"" + sql + "\" 2>&1";
    std::string out;
    // A null pipe skips the block, so there is nothing to read or close and the empty string is
    // returned.
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Holds the count of bytes read, which append needs because fread adds no terminating
        // zero. Output of 5000 bytes arrives as 4096 and then 904, and a count of 0 ends the loop.
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // Closing also waits for the tool to finish. Its exit status is dropped, so callers judge
        // success by the text alone.
        pclose(p);
    }
    return out;
}

}  // namespace schema_test
