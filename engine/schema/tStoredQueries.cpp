/*
 * Holds a constant table of named Access SQL queries and hands it out as a bare pointer and an
 * entry count. The texts cover filters, sorts, selections, reports and the lookups that the
 * system's own code opens. Nothing here runs or checks a query, so a mistake in a text shows up
 * only when the database engine parses it. Several queries read TempID or TempPairID, which have
 * to be filled before the query is opened. The table never changes at run time, and both accessors
 * describe the same array.
 */
#include "engine/schema/tStoredQueries.h"

#include <strings.h>

namespace {

// An entry is the query name followed by its SQL. The SQL is split over adjacent string literals
// that the compiler joins with nothing between them, so a fragment that is followed by another
// word has to end in a blank. Without it, "FROM Line " followed by "UNION ALL" would become "FROM
// LineUNION ALL". Quotes escaped with a backslash are SQL string constants, such as the table
// names that the filters return as data.
const tStoredQueryText kStoredQueries[] = {
    {"FilterSS_Keep only the points",
     "SELECT Point.PointID FROM Point"},
    {"PlanFilterSS_Keep only the annotations",
     "SELECT [Point Annotation].[Point Annotation ID] AS [Record ID], \"Point Annotation\" AS [Table name] "
     "FROM [Point Annotation] "
     "UNION ALL SELECT [Line Annotation].[Line Annotation ID], \"Line Annotation\" FROM [Line Annotation] "
     "UNION ALL SELECT [Arc Annotation].[Arc Annotation ID], \"Arc Annotation\" FROM [Arc Annotation]"},
    {"PlanFilterSS_Keep only the linework",
     "SELECT Line.[Line ID] AS [Record ID], \"Line\" AS [Table name] FROM Line "
     "UNION ALL SELECT Arc.[Arc ID], \"Arc\" FROM Arc "
     "UNION ALL SELECT Curve.[Curve ID], \"Curve\" FROM Curve"},
    {"PlanFilterSS_Keep only the text",
     "SELECT [Text].[Text ID] FROM [Text]"},
    {"Point IDs From",
     "SELECT [Reduced Observation].FromPointID AS [From Point ID], [Reduced Observation].ToPointID AS [To Point ID] "
     "FROM [Reduced Observation] "
     "UNION ALL SELECT [Level Run].FromPointID, [Level Run].ToPointID FROM [Level Run] "
     "UNION ALL SELECT Azimuth.FromPointID, Azimuth.ToPointID FROM Azimuth"},
    {"Points with null antenna heights",
     "SELECT DISTINCT Point.PointID, Point.Name FROM (Point INNER JOIN [Point Obs] "
     "ON Point.PointID = [Point Obs].PointID) INNER JOIN [Antenna Setup] "
     "ON [Point Obs].[AntennaSetup ID] = [Antenna Setup].AntennaSetupID "
     "WHERE [Antenna Setup].[Antenna Height] Is Null"},
    {"Report(Point Obs Pair)_GPS Vector data",
     "SELECT [Point Obs Pair].PointObsPairID, P1.Name AS [From Point], P2.Name AS [To Point], "
     "Vector.DeltaNorth, Vector.DeltaEast, Vector.DeltaUp, "
     "Sqr(Vector.DeltaX * Vector.DeltaX + Vector.DeltaY * Vector.DeltaY + Vector.DeltaZ * Vector.DeltaZ) AS [Slope Distance], "
     "[Vector Quality].CovarianceXX, [Vector Quality].CovarianceXY, [Vector Quality].CovarianceXZ, "
     "[Vector Quality].CovarianceYY, [Vector Quality].CovarianceYZ, [Vector Quality].CovarianceZZ, "
     "Solution.RMS, Solution.Ratio, Solution.ReferenceVariance, Vector.StartTime, Vector.StopTime, "
     "Vector.ProcessorType, Solution.SolutionType, Vector.SatelliteCount, Vector.SolutionQuality "
     "FROM ((((((([Point Obs Pair] INNER JOIN Vector ON Vector.PointObsPairID = [Point Obs Pair].PointObsPairID) "
     "INNER JOIN [Point Obs] AS O1 ON [Point Obs Pair].PtObsID1 = O1.PointObservationID) "
     "INNER JOIN [Point Obs] AS O2 ON [Point Obs Pair].PtObsID2 = O2.PointObservationID) "
     "INNER JOIN Point AS P1 ON O1.PointID = P1.PointID) "
     "INNER JOIN Point AS P2 ON O2.PointID = P2.PointID) "
     "LEFT JOIN [Vector Quality] ON [Vector Quality].VectorID = Vector.VectorID) "
     "LEFT JOIN Solution ON Vector.SolutionID = Solution.SolutionID)"},
    {"Report(Level Run)_Level run data",
     "SELECT [Level Run].LevelRunID, P1.Name AS [From Point], P2.Name AS [To Point], "
     "[Level Run].DeltaElevation, [Level Run].DeltaHeightStdError, [Level Run].NumberOfTurns, "
     "[Level Run].Distance, [Level Run].BacksightDistance, [Level Run].ForesightDistance "
     "FROM ([Level Run] INNER JOIN Point AS P1 ON [Level Run].FromPointID = P1.PointID) "
     "INNER JOIN Point AS P2 ON [Level Run].ToPointID = P2.PointID"},
    {"Report(Laser Observation)_Laser observation data",
     "SELECT [Laser Observation].LaserObservationID, P1.Name AS [Instrument Point], P2.Name AS [Target Point], "
     "[Laser Observation].Azimuth, [Laser Observation].LaserAngle2, [Laser Observation].SlopeDistance, "
     "[Laser Observation].[Time], [Laser Observation].Quality, [Laser Observation].ObservationStatus "
     "FROM ((([Laser Observation] INNER JOIN [Terrestrial Setup] AS S1 "
     "ON [Laser Observation].InstrumentSetupID = S1.TerrestrialSetupID) "
     "INNER JOIN [Terrestrial Setup] AS S2 ON [Laser Observation].TargetSetupID = S2.TerrestrialSetupID) "
     "INNER JOIN Point AS P1 ON S1.PointID = P1.PointID) INNER JOIN Point AS P2 ON S2.PointID = P2.PointID"},
    {"Report(Point)_QC reporting",
     "SELECT Point.PointID AS [Point], Point.Name, Point.Description, Point.FeatureCode, Point.Latitude, "
     "Point.Longitude, Point.Northing, Point.Easting, Point.Elevation, Point.EllipsoidHeight, "
     "Point.HorizontalQuality, Point.ElevationQuality, Point.EllipsoidHeightQuality, Point.PointStyleID, "
     "Point.LayerID, Point.SourceReferenceID, Point.GeoidDerived, Point.NetworkFlowOut, Point.FlowOut2, "
     "Point.FlowOut3, Point.fHorizontalFixed, Point.VerticalFixed, Point.PointClass, "
     "[Antenna Setup].[Antenna Height], [Position Solution].StartTime, [Position Solution].StopTime, "
     "Vector.DeltaNorth, Vector.DeltaEast, Vector.DeltaUp, Vector.HorizontalPrecision, Vector.VerticalPrecision, "
     "[Vector Quality].* "
     "FROM ((((((Point INNER JOIN [Point Obs] ON Point.PointID = [Point Obs].PointID) "
     "LEFT JOIN [Antenna Setup] ON [Point Obs].[AntennaSetup ID] = [Antenna Setup].AntennaSetupID) "
     "LEFT JOIN [Position Solution] ON [Position Solution].PointObsID = [Point Obs].PointObservationID) "
     "LEFT JOIN [Point Obs Pair] ON [Point Obs Pair].PtObsID2 = [Point Obs].PointObservationID) "
     "LEFT JOIN Vector ON Vector.PointObsPairID = [Point Obs Pair].PointObsPairID) "
     "LEFT JOIN [Vector Quality] ON [Vector Quality].VectorID = Vector.VectorID)"},
    {"Report(Point)_Stake out curve details",
     "SELECT Point.*, [StakeOut Point].*, [StakeOut Linear].LineName AS [Curve Name], [StakeOut Linear].Station, "
     "[StakeOut Linear].LinearDelta1, [StakeOut Linear].LinearDeltaElevation, [StakeOut Linear].LinearDelta2, "
     "[StakeOut Linear].LinearDelta3 "
     "FROM (Point INNER JOIN [StakeOut Point] ON Point.PointID = [StakeOut Point].ZorPointID) "
     "INNER JOIN [StakeOut Linear] ON [StakeOut Linear].StakeOutPointID = [StakeOut Point].StakeOutPointID "
     "WHERE [StakeOut Point].LinkType = 2"},
    {"Report(Point)_Stake out DTM details",
     "SELECT Point.*, [StakeOut DTM].DTMName, [StakeOut DTM].DTMDeltaElevation, "
     "[StakeOut Point].StakeOutDeltaElevation2 "
     "FROM (Point INNER JOIN [StakeOut Point] ON Point.PointID = [StakeOut Point].ZorPointID) "
     "INNER JOIN [StakeOut DTM] ON [StakeOut DTM].StakeOutPointID = [StakeOut Point].StakeOutPointID"},
    {"Report(Point)_Stake out line details",
     "SELECT Point.*, [StakeOut Point].*, [StakeOut Linear].LineName, [StakeOut Linear].Station, "
     "[StakeOut Linear].LinearDelta1, [StakeOut Linear].LinearDeltaElevation, [StakeOut Linear].LinearDelta2, "
     "[StakeOut Linear].LinearDelta3 "
     "FROM (Point INNER JOIN [StakeOut Point] ON Point.PointID = [StakeOut Point].ZorPointID) "
     "INNER JOIN [StakeOut Linear] ON [StakeOut Linear].StakeOutPointID = [StakeOut Point].StakeOutPointID "
     "WHERE [StakeOut Point].LinkType = 1"},
    {"Report(Point)_Stake out point details",
     "SELECT Point.*, [StakeOut Point].*, D.Name AS [Design Point], D.Northing AS [Design Northing], "
     "D.Easting AS [Design Easting] "
     "FROM (Point INNER JOIN [StakeOut Point] ON Point.PointID = [StakeOut Point].ZorPointID) "
     "INNER JOIN Point AS D ON [StakeOut Point].LinkID = D.PointID "
     "WHERE [StakeOut Point].LinkType = 0"},
    {"Report(Point)_Stake out road catch point details",
     "SELECT Point.*, [StakeOut Point].*, [StakeOut Linear].LineName, [StakeOut Linear].Station, "
     "[StakeOut Catch Point].Offset, [StakeOut Catch Point].DesignElevation, [StakeOut Linear].LinearDelta2, "
     "[StakeOut Linear].LinearDelta3, [StakeOut Linear].LinearDelta1, [StakeOut Linear].LinearDeltaElevation, "
     "[StakeOut Road].RoadName, [StakeOut Road].RoadCode, [StakeOut Catch Point].CatchValue, "
     "[StakeOut Catch Point].CatchDelta1, [StakeOut Catch Point].CatchCode, [StakeOut Catch Point].CatchDelta2, "
     "[StakeOut Catch Point].CatchDeltaElevation, [StakeOut Catch Point].CatchDelta3, "
     "[StakeOut Catch Point].CatchDelta4 "
     "FROM (((Point INNER JOIN [StakeOut Point] ON Point.PointID = [StakeOut Point].ZorPointID) "
     "INNER JOIN [StakeOut Catch Point] ON [StakeOut Catch Point].StakeOutPointID = [StakeOut Point].StakeOutPointID) "
     "LEFT JOIN [StakeOut Road] ON [StakeOut Road].StakeOutPointID = [StakeOut Point].StakeOutPointID) "
     "LEFT JOIN [StakeOut Linear] ON [StakeOut Linear].StakeOutPointID = [StakeOut Point].StakeOutPointID"},
    {"Report(Point)_Stake out road point details",
     "SELECT Point.*, [StakeOut Point].*, [StakeOut Linear].LineName, [StakeOut Linear].Station, "
     "[StakeOut Road].Offset, [StakeOut Road].DesignElevation, [StakeOut Linear].LinearDelta2, "
     "[StakeOut Linear].LinearDelta3, [StakeOut Linear].LinearDelta1, [StakeOut Linear].LinearDeltaElevation, "
     "[StakeOut Road].RoadName, [StakeOut Road].RoadCode "
     "FROM ((Point INNER JOIN [StakeOut Point] ON Point.PointID = [StakeOut Point].ZorPointID) "
     "INNER JOIN [StakeOut Road] ON [StakeOut Road].StakeOutPointID = [StakeOut Point].StakeOutPointID) "
     "LEFT JOIN [StakeOut Linear] ON [StakeOut Linear].StakeOutPointID = [StakeOut Point].StakeOutPointID "
     "WHERE [StakeOut Point].StakeOutPointID NOT IN (SELECT [StakeOut Catch Point].StakeOutPointID "
     "FROM [StakeOut Catch Point])"},
    {"Report(Point)_Stake out story board details",
     "SELECT Point.*, [StakeOut Linear].LineName, [StakeOut Linear].Station, [StakeOut Catch Point].Offset, "
     "[StakeOut Catch Point].DesignElevation, [StakeOut Road].RoadName, [StakeOut Template Delta].TemplateDelta, "
     "[StakeOut Template Delta].TemplateDeltaElevation "
     "FROM ((((Point INNER JOIN [StakeOut Point] ON Point.PointID = [StakeOut Point].ZorPointID) "
     "INNER JOIN [StakeOut Template Delta] "
     "ON [StakeOut Template Delta].StakeOutPointID = [StakeOut Point].StakeOutPointID) "
     "LEFT JOIN [StakeOut Catch Point] ON [StakeOut Catch Point].StakeOutPointID = [StakeOut Point].StakeOutPointID) "
     "LEFT JOIN [StakeOut Road] ON [StakeOut Road].StakeOutPointID = [StakeOut Point].StakeOutPointID) "
     "LEFT JOIN [StakeOut Linear] ON [StakeOut Linear].StakeOutPointID = [StakeOut Point].StakeOutPointID"},
    {"Report(Point)_Staked out points",
     "SELECT Point.*, [StakeOut Point].* FROM Point INNER JOIN [StakeOut Point] "
     "ON Point.PointID = [StakeOut Point].ZorPointID"},
    {"Report(Point)_STAR*NET 2d control points",
     "SELECT Point.* FROM Point WHERE Point.fHorizontalFixed <> 0"},
    {"Report(Point)_STAR*NET 3d control points",
     "SELECT Point.* FROM Point WHERE Point.fHorizontalFixed <> 0 AND Point.VerticalFixed <> 0"},
    {"Report(Point)_Station and offset",
     "SELECT Point.*, StationAndOffset.StationAndOffsetID, StationAndOffset.SourceReferenceID, "
     "StationAndOffset.LineName, StationAndOffset.Station, StationAndOffset.Offset, StationAndOffset.DeltaElevation "
     "FROM Point INNER JOIN StationAndOffset ON Point.PointID = StationAndOffset.PointID"},
    {"Report(Point)_Point details",
     "SELECT Point.PointID, Point.Name, Point.Description, Point.FeatureCode, Point.Northing, Point.Easting, "
     "Point.Elevation, Point.HorizontalQuality, Point.ElevationQuality, [Antenna Setup].[Antenna Height], "
     "[Antenna Setup].[Antenna Type], [Position Solution].* "
     "FROM ((Point INNER JOIN [Point Obs] ON Point.PointID = [Point Obs].PointID) "
     "LEFT JOIN [Antenna Setup] ON [Point Obs].[AntennaSetup ID] = [Antenna Setup].AntennaSetupID) "
     "INNER JOIN [Position Solution] ON [Position Solution].PointObsID = [Point Obs].PointObservationID"},
    {"Report(Terrestrial Observation)_Terrestrial observation data",
     "SELECT [Terrestrial Observation].TerrestrialObservationID, P1.Name AS [Instrument Point], "
     "P2.Name AS [Target Point], S1.InstrumentHeight, [Terrestrial Observation].HorizontalAngle, "
     "[Terrestrial Observation].VerticalAngle, [Terrestrial Observation].Distance AS [Slope Distance], "
     "S2.InstrumentHeight AS [Target Height], [Terrestrial Observation].Quality, "
     "[Terrestrial Observation].ObservationStatus, [Terrestrial Observation].ObservationUsage, "
     "[Terrestrial Observation].HorizontalAngleStdError, [Terrestrial Observation].VerticalAngleStdError, "
     "[Terrestrial Observation].DistanceStdError, [Terrestrial Observation].[Time], "
     "[Terrestrial Observation].SequenceNumber "
     "FROM ((([Terrestrial Observation] INNER JOIN [Terrestrial Setup] AS S1 "
     "ON [Terrestrial Observation].TerrestrialSetupID = S1.TerrestrialSetupID) "
     "INNER JOIN [Terrestrial Setup] AS S2 ON [Terrestrial Observation].TargetSetupID = S2.TerrestrialSetupID) "
     "INNER JOIN Point AS P1 ON S1.PointID = P1.PointID) INNER JOIN Point AS P2 ON S2.PointID = P2.PointID"},
    {"Select_All events",
     "SELECT [Event Properties].* FROM [Event Properties]"},
    {"Select_Autonomous GPS points",
     "SELECT DISTINCT Point.*, [Position Solution].Quality "
     "FROM (Point INNER JOIN [Point Obs] ON Point.PointID = [Point Obs].PointID) "
     "INNER JOIN [Position Solution] ON [Position Solution].PointObsID = [Point Obs].PointObservationID "
     "WHERE [Position Solution].SolutionType = 1"},
    {"Select_Conventionally observed points",
     "SELECT Point.* FROM Point WHERE Point.PointID IN (SELECT [Terrestrial Setup].PointID FROM [Terrestrial Setup]) "
     "OR Point.PointID IN (SELECT [Reduced Observation].ToPointID FROM [Reduced Observation]) "
     "OR Point.PointID IN (SELECT [Level Run].ToPointID FROM [Level Run]) "
     "OR Point.PointID IN (SELECT Azimuth.ToPointID FROM Azimuth)"},
    {"Select_Keyed in WGS-84 points",
     "SELECT Point.* FROM Point WHERE Point.PointID IN (SELECT LLCoordinate.PointID FROM LLCoordinate "
     "WHERE LLCoordinate.[CSIB Reference] = 0 AND LLCoordinate.ObservationStatus <> 1)"},
    {"Select_Laser rangefinder points",
     "SELECT Point.* FROM Point WHERE Point.PointID IN (SELECT [Terrestrial Setup].PointID "
     "FROM [Laser Observation] INNER JOIN [Terrestrial Setup] "
     "ON [Laser Observation].TargetSetupID = [Terrestrial Setup].TerrestrialSetupID)"},
    {"Select_Notes",
     "SELECT Note.* FROM Note"},
    {"Select_Null coordinates",
     "SELECT Point.* FROM Point WHERE (Point.Northing Is Null OR Point.Easting Is Null) "
     "AND (Point.Latitude Is Null OR Point.Longitude Is Null)"},
    {"Select_Points observed multiple times",
     "SELECT Point.PointID, Point.Name, Count([Point Obs].PointObservationID) AS Occupations "
     "FROM Point INNER JOIN [Point Obs] ON Point.PointID = [Point Obs].PointID "
     "WHERE [Point Obs].ObservationStatus <> 1 "
     "GROUP BY Point.PointID, Point.Name HAVING Count([Point Obs].PointObservationID) > 1"},
    {"Select_Points with no names",
     "SELECT Point.* FROM Point WHERE Point.Name Is Null OR Trim(Point.Name) = \"\""},
    {"Select_RTK vectors with covariances (QC2)",
     "SELECT Vector.* FROM Vector WHERE Vector.ProcessorType = 2 AND Vector.VectorID IN "
     "(SELECT [Vector Quality].VectorID FROM [Vector Quality] WHERE [Vector Quality].CovarianceXX Is Not Null)"},
    {"Select_Unprocessed baselines",
     "SELECT [Point Obs Pair].* FROM [Point Obs Pair] WHERE ([Point Obs Pair].VectorID Is Null OR "
     "[Point Obs Pair].VectorID = 0) AND [Point Obs Pair].PointObsPairID NOT IN "
     "(SELECT Vector.PointObsPairID FROM Vector)"},
    {"SortSS_Sort points by database order",
     "SELECT Point.PointID FROM Point ORDER BY Point.PointID"},
    {"SortSS_Sort points by elevation",
     "SELECT Point.PointID, Point.Elevation FROM Point ORDER BY Point.Elevation, Point.PointID"},
    {"SortSS_Sort points by name",
     "SELECT Point.PointID, Point.Name FROM Point ORDER BY Point.Name, Point.PointID"},
    {"SortSS_Sort points by quality",
     "SELECT Point.PointID, Point.HorizontalQuality, Point.ElevationQuality FROM Point "
     "ORDER BY Point.HorizontalQuality, Point.ElevationQuality, Point.PointID"},
    {"SortSS_Sort points by start time",
     "SELECT Point.PointID, T.FirstTime FROM Point LEFT JOIN "
     "(SELECT [Point Obs].PointID, Min([Point Obs].[Time]) AS FirstTime FROM [Point Obs] "
     "GROUP BY [Point Obs].PointID) AS T ON Point.PointID = T.PointID ORDER BY T.FirstTime, Point.PointID"},
    {"SvyFilterSS_Keep only flagged observations",
     "SELECT [Terrestrial Observation].TerrestrialObservationID AS [Record ID], "
     "\"Terrestrial Observation\" AS [Table name] FROM [Terrestrial Observation] "
     "WHERE [Terrestrial Observation].fObservationFlag <> 0 "
     "UNION ALL SELECT Vector.VectorID, \"Vector\" FROM Vector WHERE Vector.fVectorFlag1 <> 0 "
     "UNION ALL SELECT [Position Solution].PositionSolutionID, \"Position Solution\" FROM [Position Solution] "
     "WHERE [Position Solution].fSolutionFlag1 <> 0"},
    {"SvyFilterSS_Keep only observations",
     "SELECT [Point Obs].PointObservationID AS [Record ID], \"Point Obs\" AS [Table name] FROM [Point Obs] "
     "UNION ALL SELECT [Point Obs Pair].PointObsPairID, \"Point Obs Pair\" FROM [Point Obs Pair] "
     "UNION ALL SELECT Vector.VectorID, \"Vector\" FROM Vector "
     "UNION ALL SELECT [Terrestrial Observation].TerrestrialObservationID, \"Terrestrial Observation\" "
     "FROM [Terrestrial Observation] "
     "UNION ALL SELECT [Laser Observation].LaserObservationID, \"Laser Observation\" FROM [Laser Observation] "
     "UNION ALL SELECT [Reduced Observation].ReducedObservationID, \"Reduced Observation\" "
     "FROM [Reduced Observation] "
     "UNION ALL SELECT [Level Run].LevelRunID, \"Level Run\" FROM [Level Run] "
     "UNION ALL SELECT Azimuth.AzimuthID, \"Azimuth\" FROM Azimuth"},
    {"All Vector IDs",
     "SELECT Vector.VectorID, Vector.PointObsPairID FROM Vector"},
    {"AllGPSSourceReferences",
     "SELECT SourceReference.ExternalFileReferenceID, SourceReference.Url FROM SourceReference "
     "WHERE SourceReference.ExternalFileReferenceID IN (SELECT CDB.DatFileExtFileRefID FROM CDB) "
     "OR SourceReference.ExternalFileReferenceID IN (SELECT CDB.SecondExtFileRefID FROM CDB) "
     "OR SourceReference.ExternalFileReferenceID IN (SELECT [Point Obs].SourceReferenceID FROM [Point Obs]) "
     "OR SourceReference.ExternalFileReferenceID IN (SELECT Vector.SourceReferenceID FROM Vector)"},
    {"AllPointSourceReferences",
     "SELECT SourceReference.ExternalFileReferenceID, SourceReference.Url FROM SourceReference "
     "WHERE SourceReference.ExternalFileReferenceID IN (SELECT Point.SourceReferenceID FROM Point) "
     "OR SourceReference.ExternalFileReferenceID IN (SELECT NECoordinate.HorizSourceRefID FROM NECoordinate) "
     "OR SourceReference.ExternalFileReferenceID IN (SELECT NECoordinate.ElevationSourceRefID FROM NECoordinate) "
     "OR SourceReference.ExternalFileReferenceID IN (SELECT LLCoordinate.HorizSourceRefID FROM LLCoordinate) "
     "OR SourceReference.ExternalFileReferenceID IN (SELECT LLCoordinate.ElevationSourceRefID FROM LLCoordinate)"},
    {"Device Heights",
     "SELECT [Antenna Setup].AntennaSetupID AS [Setup ID], [Antenna Setup].[Antenna Height] AS Height "
     "FROM [Antenna Setup] "
     "UNION ALL SELECT [Terrestrial Setup].TerrestrialSetupID, [Terrestrial Setup].InstrumentHeight "
     "FROM [Terrestrial Setup]"},
    {"Observed Points",
     "SELECT [Point Obs].PointID FROM [Point Obs] "
     "UNION SELECT [Terrestrial Setup].PointID FROM [Terrestrial Setup]"},
    {"OccupationTimes",
     "SELECT [Point Obs].PointObservationID, [Antenna Setup].StartTime, [Antenna Setup].StopTime "
     "FROM [Point Obs] INNER JOIN [Antenna Setup] ON [Point Obs].[AntennaSetup ID] = [Antenna Setup].AntennaSetupID"},
    {"PlanSortSS_Sort by layer",
     "SELECT * FROM (SELECT Point.PointID AS [Record ID], \"Point\" AS [Table name], Point.LayerID FROM Point "
     "UNION ALL SELECT Line.[Line ID], \"Line\", Line.LayerID FROM Line "
     "UNION ALL SELECT Arc.[Arc ID], \"Arc\", Arc.LayerID FROM Arc "
     "UNION ALL SELECT Curve.[Curve ID], \"Curve\", Curve.LayerID FROM Curve "
     "UNION ALL SELECT [Text].[Text ID], \"Text\", [Text].LayerID FROM [Text]) AS Items "
     "ORDER BY Items.LayerID, Items.[Table name], Items.[Record ID]"},
    {"Points by antenna height",
     "PARAMETERS [Antenna height equals:distance] IEEEDouble; "
     "SELECT DISTINCT Point.PointID, Point.Name FROM (Point INNER JOIN [Point Obs] "
     "ON Point.PointID = [Point Obs].PointID) INNER JOIN [Antenna Setup] "
     "ON [Point Obs].[AntennaSetup ID] = [Antenna Setup].AntennaSetupID "
     "WHERE Abs([Antenna Setup].[Antenna Height] - [Antenna height equals:distance]) < 0.0005"},
    {"Report(Point)_Point comparison",
     "PARAMETERS [Horiz separation:distance] IEEEDouble, [Vert separation:distance] IEEEDouble; "
     "SELECT P1.PointID, "
     "Sqr((P2.Northing - P1.Northing) * (P2.Northing - P1.Northing) + "
     "(P2.Easting - P1.Easting) * (P2.Easting - P1.Easting)) AS [Horizontal Separation], "
     "Abs(P2.Elevation - P1.Elevation) AS [Vertical Separation], P2.Northing - P1.Northing AS [Delta North], "
     "P2.Easting - P1.Easting AS [Delta East], P2.Elevation - P1.Elevation AS [Delta Elevation], "
     "P1.Name AS [First Name], P1.Northing AS [First Northing], P1.Easting AS [First Easting], "
     "P1.Elevation AS [First Elevation], P1.HorizontalQuality AS [First Horizontal Quality], "
     "P1.ElevationQuality AS [First Elevation Quality], P2.Name AS [Second Name], "
     "P2.Northing AS [Second Northing], P2.Easting AS [Second Easting], P2.Elevation AS [Second Elevation], "
     "P2.HorizontalQuality AS [Second Horizontal Quality], P2.ElevationQuality AS [Second Elevation Quality], "
     "P2.PointID AS [Second Point] "
     "FROM (TempPairID INNER JOIN Point AS P1 ON TempPairID.FirstID = P1.PointID) "
     "INNER JOIN Point AS P2 ON TempPairID.SecondID = P2.PointID "
     "WHERE (P2.Northing - P1.Northing) * (P2.Northing - P1.Northing) + "
     "(P2.Easting - P1.Easting) * (P2.Easting - P1.Easting) <= "
     "[Horiz separation:distance] * [Horiz separation:distance] "
     "AND (Abs(P2.Elevation - P1.Elevation) <= [Vert separation:distance] OR P1.Elevation Is Null "
     "OR P2.Elevation Is Null)"},
    {"Report(Point)_Elevation range",
     "PARAMETERS [Minimum Elevation:elevation] IEEEDouble, [Maximum Elevation:elevation] IEEEDouble; "
     "SELECT Point.* FROM Point WHERE Point.Elevation >= [Minimum Elevation:elevation] "
     "AND Point.Elevation <= [Maximum Elevation:elevation]"},
    {"Select_Baselines using receiver",
     "PARAMETERS [Receiver serial number:string] Text (255); "
     "SELECT [Point Obs Pair].* FROM [Point Obs Pair] WHERE [Point Obs Pair].PtObsID1 IN "
     "(SELECT [Point Obs].PointObservationID FROM ([Point Obs] INNER JOIN CDB ON [Point Obs].[CDB ID] = CDB.CDBID) "
     "INNER JOIN [GPS Equipment Info] ON CDB.GPSReceiverEquipmentID = [GPS Equipment Info].GPSEquipmentInfoID "
     "WHERE [GPS Equipment Info].SerialName = [Receiver serial number:string]) "
     "OR [Point Obs Pair].PtObsID2 IN "
     "(SELECT [Point Obs].PointObservationID FROM ([Point Obs] INNER JOIN CDB ON [Point Obs].[CDB ID] = CDB.CDBID) "
     "INNER JOIN [GPS Equipment Info] ON CDB.GPSReceiverEquipmentID = [GPS Equipment Info].GPSEquipmentInfoID "
     "WHERE [GPS Equipment Info].SerialName = [Receiver serial number:string])"},
    {"Select_Elevation range",
     "PARAMETERS [Minimum Elevation:elevation] IEEEDouble, [Maximum Elevation:elevation] IEEEDouble; "
     "SELECT Point.* FROM Point WHERE Point.Elevation >= [Minimum Elevation:elevation] "
     "AND Point.Elevation <= [Maximum Elevation:elevation]"},
    {"Select_Null elevations",
     "SELECT Point.PointID * 1 AS PointID, Point.Name FROM Point WHERE Point.Elevation Is Null"},
    {"Select_Points by description",
     "PARAMETERS [Description:description] Text (255); "
     "SELECT Point.* FROM Point WHERE Point.Description = [Description:description]"},
    {"Select_Points with different names within distance",
     "PARAMETERS [Separation Distance:distance] IEEEDouble; "
     "SELECT Point.* FROM Point INNER JOIN TempID ON Point.PointID = TempID.Handle "
     "WHERE [Separation Distance:distance] Is Null OR [Separation Distance:distance] >= 0"},
    {"SortSS_Sort by data type",
     "SELECT * FROM (SELECT Point.PointID AS [Record ID], \"Point\" AS [Table name], 1 AS [Data Type], "
     "Point.Name AS [Label] FROM Point "
     "UNION ALL SELECT [Point Obs].PointObservationID, \"Point Obs\", 2, \"\" FROM [Point Obs] "
     "UNION ALL SELECT [Point Obs Pair].PointObsPairID, \"Point Obs Pair\", 3, \"\" FROM [Point Obs Pair] "
     "UNION ALL SELECT Vector.VectorID, \"Vector\", 4, \"\" FROM Vector "
     "UNION ALL SELECT [Terrestrial Observation].TerrestrialObservationID, \"Terrestrial Observation\", 5, \"\" "
     "FROM [Terrestrial Observation] "
     "UNION ALL SELECT [Level Run].LevelRunID, \"Level Run\", 6, \"\" FROM [Level Run]) AS Items "
     "ORDER BY Items.[Data Type], Items.[Record ID]"},
    {"SortSS_Sort points by occupation length",
     "SELECT Point.PointID, Sum([Antenna Setup].StopTime - [Antenna Setup].StartTime) AS [Occupation Length], "
     "Count([Point Obs].PointObservationID) AS Occupations "
     "FROM (Point LEFT JOIN [Point Obs] ON Point.PointID = [Point Obs].PointID) "
     "LEFT JOIN [Antenna Setup] ON [Point Obs].[AntennaSetup ID] = [Antenna Setup].AntennaSetupID "
     "GROUP BY Point.PointID "
     "ORDER BY Sum([Antenna Setup].StopTime - [Antenna Setup].StartTime), Point.PointID"},
    {"SelectStakeOut_FromCurves",
     "PARAMETERS [Curve Name:curve name] Text (255); "
     "SELECT [StakeOut Point].* FROM [StakeOut Point] INNER JOIN [StakeOut Linear] "
     "ON [StakeOut Linear].StakeOutPointID = [StakeOut Point].StakeOutPointID "
     "WHERE [StakeOut Point].LinkType = 2 AND [StakeOut Linear].LineName = [Curve Name:curve name]"},
    {"SelectStakeOut_FromDTMs",
     "PARAMETERS [DTM Name:dtm name] Text (255); "
     "SELECT [StakeOut Point].* FROM [StakeOut Point] INNER JOIN [StakeOut DTM] "
     "ON [StakeOut DTM].StakeOutPointID = [StakeOut Point].StakeOutPointID "
     "WHERE [StakeOut DTM].DTMName = [DTM Name:dtm name]"},
    {"SelectStakeOut_FromLines",
     "PARAMETERS [Line Name:line name] Text (255); "
     "SELECT [StakeOut Point].* FROM [StakeOut Point] INNER JOIN [StakeOut Linear] "
     "ON [StakeOut Linear].StakeOutPointID = [StakeOut Point].StakeOutPointID "
     "WHERE [StakeOut Point].LinkType = 1 AND [StakeOut Linear].LineName = [Line Name:line name]"},
    {"SelectStakeOut_FromRoads",
     "PARAMETERS [Road Name:road name] Text (255); "
     "SELECT [StakeOut Point].* FROM [StakeOut Point] INNER JOIN [StakeOut Road] "
     "ON [StakeOut Road].StakeOutPointID = [StakeOut Point].StakeOutPointID "
     "WHERE [StakeOut Road].RoadName = [Road Name:road name]"},
    {"SelectStakeOut_AllPoints",
     "PARAMETERS [Design Point Name:name] Text (255); "
     "SELECT [StakeOut Point].* FROM [StakeOut Point] WHERE [StakeOut Point].ZorPointID IN "
     "(SELECT Point.PointID FROM Point WHERE Point.Name = [Design Point Name:name]) "
     "OR ([StakeOut Point].LinkType = 0 AND [StakeOut Point].LinkID IN "
     "(SELECT Point.PointID FROM Point WHERE Point.Name = [Design Point Name:name]))"},
    {"SelectStakeOut_RoadCatchPoints",
     "PARAMETERS [Road Name:road name] Text (255); "
     "SELECT [StakeOut Point].* FROM ([StakeOut Point] INNER JOIN [StakeOut Road] "
     "ON [StakeOut Road].StakeOutPointID = [StakeOut Point].StakeOutPointID) "
     "INNER JOIN [StakeOut Catch Point] ON [StakeOut Catch Point].StakeOutPointID = [StakeOut Point].StakeOutPointID "
     "WHERE [StakeOut Road].RoadName = [Road Name:road name]"},
    {"SelectStakeOut_RoadPointsWithFeature",
     "PARAMETERS [Road Name:road name] Text (255), [Road Feature:road feature] Text (255); "
     "SELECT [StakeOut Point].* FROM ([StakeOut Point] INNER JOIN [StakeOut Road] "
     "ON [StakeOut Road].StakeOutPointID = [StakeOut Point].StakeOutPointID) "
     "INNER JOIN Point ON Point.PointID = [StakeOut Point].ZorPointID "
     "WHERE [StakeOut Road].RoadName = [Road Name:road name] AND Point.FeatureCode = [Road Feature:road feature]"},
    {"SelectStakeOut_StakeOutErrorsLargerThan",
     "PARAMETERS [Horizontal Error:distance] IEEEDouble, [Vertical Error:distance] IEEEDouble; "
     "SELECT [StakeOut Point].* FROM [StakeOut Point] "
     "WHERE Abs([StakeOut Point].PolarDeltaLength) > [Horizontal Error:distance] "
     "OR Abs([StakeOut Point].DeltaElevation) > [Vertical Error:distance]"},
    {"SelectStakeOut_FromPoints",
     "PARAMETERS [Design Point Name:name] Text (255); "
     "SELECT [StakeOut Point].* FROM [StakeOut Point] WHERE [StakeOut Point].LinkType = 0 "
     "AND [StakeOut Point].LinkID IN (SELECT Point.PointID FROM Point WHERE Point.Name = [Design Point Name:name])"},
    {"App_PointsWithDuplicateNamesWithinDistance",
     "PARAMETERS [Horiz separation:distance] IEEEDouble, [Vert separation:distance] IEEEDouble; "
     "SELECT DISTINCT P1.PointID, P1.Name FROM Point AS P1, Point AS P2 "
     "WHERE P1.Name = P2.Name AND P1.PointID <> P2.PointID "
     "AND (P2.Northing - P1.Northing) * (P2.Northing - P1.Northing) + "
     "(P2.Easting - P1.Easting) * (P2.Easting - P1.Easting) <= "
     "[Horiz separation:distance] * [Horiz separation:distance] "
     "AND (Abs(P2.Elevation - P1.Elevation) <= [Vert separation:distance] OR P1.Elevation Is Null "
     "OR P2.Elevation Is Null)"},
    // The queries the system's own code opens; their callers bind the columns by position.
    {"App_PointObsPairToPoint",
     "PARAMETERS [Point ID:point id] Long; "
     "SELECT [Point Obs Pair].* FROM ([Point Obs Pair] "
     "INNER JOIN [Point Obs] AS O1 ON [Point Obs Pair].PtObsID1 = O1.PointObservationID) "
     "INNER JOIN [Point Obs] AS O2 ON [Point Obs Pair].PtObsID2 = O2.PointObservationID "
     "WHERE O2.PointID = [Point ID:point id] OR O1.PointID = [Point ID:point id] "
     "ORDER BY IIf(O2.PointID = [Point ID:point id], 0, 1), [Point Obs Pair].PointObsPairID"},
    {"App_VectorFromOrToAntennaSetup",
     "PARAMETERS [Antenna Setup ID:record id] Long; "
     "SELECT * FROM (SELECT 1 AS StartFlag, Vector.VectorID, Vector.PointObsPairID, Vector.DeltaX, Vector.DeltaY, "
     "Vector.DeltaZ, Vector.ProcessingRunID, Vector.SolutionID, Vector.SourceReferenceID, "
     "Vector.VarianceComponentGroupID, Vector.TransformationParameterGroupID, Vector.StartTime, Vector.StopTime, "
     "Vector.ProcessorType, Vector.SolutionQuality, Vector.DeltaNorth, Vector.DeltaEast, Vector.DeltaUp, "
     "Vector.HorizontalPrecision, Vector.VerticalPrecision, Vector.Quality, Vector.SatelliteCount, "
     "Vector.fVectorFlag1, Vector.fVectorFlag2 "
     "FROM (Vector INNER JOIN [Point Obs Pair] ON Vector.PointObsPairID = [Point Obs Pair].PointObsPairID) "
     "INNER JOIN [Point Obs] ON [Point Obs Pair].PtObsID1 = [Point Obs].PointObservationID "
     "WHERE [Point Obs].[AntennaSetup ID] = [Antenna Setup ID:record id] "
     "UNION ALL SELECT 2, Vector.VectorID, Vector.PointObsPairID, Vector.DeltaX, Vector.DeltaY, "
     "Vector.DeltaZ, Vector.ProcessingRunID, Vector.SolutionID, Vector.SourceReferenceID, "
     "Vector.VarianceComponentGroupID, Vector.TransformationParameterGroupID, Vector.StartTime, Vector.StopTime, "
     "Vector.ProcessorType, Vector.SolutionQuality, Vector.DeltaNorth, Vector.DeltaEast, Vector.DeltaUp, "
     "Vector.HorizontalPrecision, Vector.VerticalPrecision, Vector.Quality, Vector.SatelliteCount, "
     "Vector.fVectorFlag1, Vector.fVectorFlag2 "
     "FROM (Vector INNER JOIN [Point Obs Pair] ON Vector.PointObsPairID = [Point Obs Pair].PointObsPairID) "
     "INNER JOIN [Point Obs] ON [Point Obs Pair].PtObsID2 = [Point Obs].PointObservationID "
     "WHERE [Point Obs].[AntennaSetup ID] = [Antenna Setup ID:record id]) AS Ends "
     "ORDER BY Ends.VectorID, Ends.StartFlag"},
    {"App_FerrixStaticBaseline",
     "SELECT CDbl([Point Obs Pair].PointObsPairID) AS PairID, S1.StartTime AS FirstStartTime, "
     "S1.StopTime AS FirstStopTime, S2.StartTime AS SecondStartTime, S2.StopTime AS SecondStopTime, "
     "O1.[CDB ID] AS FirstFileID, O2.[CDB ID] AS SecondFileID, C1.DatFileExtFileRefID AS FirstSourceReference, "
     "C2.DatFileExtFileRefID AS SecondSourceReference, O1.Type AS FirstKind, O2.Type AS SecondKind "
     "FROM ((((([Point Obs Pair] "
     "INNER JOIN [Point Obs] AS O1 ON [Point Obs Pair].PtObsID1 = O1.PointObservationID) "
     "INNER JOIN [Point Obs] AS O2 ON [Point Obs Pair].PtObsID2 = O2.PointObservationID) "
     "LEFT JOIN [Antenna Setup] AS S1 ON O1.[AntennaSetup ID] = S1.AntennaSetupID) "
     "LEFT JOIN [Antenna Setup] AS S2 ON O2.[AntennaSetup ID] = S2.AntennaSetupID) "
     "LEFT JOIN CDB AS C1 ON O1.[CDB ID] = C1.CDBID) "
     "LEFT JOIN CDB AS C2 ON O2.[CDB ID] = C2.CDBID "
     "ORDER BY [Point Obs Pair].PointObsPairID"},
    {"App_RecomputeVectorAndPoints",
     "SELECT O1.PointID AS FromPointID, O2.PointID AS ToPointID, [Point Obs Pair].PointObsPairID, "
     "[Point Obs Pair].PtObsID1, [Point Obs Pair].PtObsID2, [Point Obs Pair].VectorID, "
     "[Point Obs Pair].ObservationStatus, [Point Obs Pair].ObservationUsage, [Point Obs Pair].fIsTrivial, "
     "[Point Obs Pair].fAdjustmentEnabled, [Point Obs Pair].fUserReversed, Vector.VectorID AS GPSVectorID, "
     "Vector.PointObsPairID AS GPSVectorPairID, Vector.ProcessingRunID, Vector.SolutionID, Vector.SourceReferenceID, "
     "Vector.VarianceComponentGroupID, Vector.TransformationParameterGroupID, Vector.StartTime, Vector.StopTime, "
     "Vector.ProcessorType, Vector.SolutionQuality, Vector.DeltaX, Vector.DeltaY, Vector.DeltaZ, "
     "Vector.DeltaNorth, Vector.DeltaEast, Vector.DeltaUp, Vector.HorizontalPrecision, Vector.VerticalPrecision, "
     "Vector.Quality, Vector.SatelliteCount, Vector.fVectorFlag1, Vector.fVectorFlag2, O2.Type AS ToKind "
     "FROM (([Point Obs Pair] "
     "INNER JOIN [Point Obs] AS O1 ON [Point Obs Pair].PtObsID1 = O1.PointObservationID) "
     "INNER JOIN [Point Obs] AS O2 ON [Point Obs Pair].PtObsID2 = O2.PointObservationID) "
     "LEFT JOIN Vector ON [Point Obs Pair].VectorID = Vector.VectorID "
     "ORDER BY [Point Obs Pair].PointObsPairID"},
    {"App_FerrixKinematicRadialSurvey",
     "PARAMETERS [Point Obs ID:record id] Long, [Kinematic Kind:observation type] Long, "
     "[Other Kinematic Kind:observation type] Long; "
     "SELECT [Point Obs Pair].PointObsPairID, O2.[CDB ID] AS RoverFileID, O1.[CDB ID] AS BaseFileID, "
     "C2.DatFileExtFileRefID AS RoverSourceReference, C1.DatFileExtFileRefID AS BaseSourceReference, "
     "O2.Type AS RoverKind, O1.Type AS BaseKind, IIf([Point Obs Pair].fUserReversed <> 0, 1, 0) AS ChainReversed "
     "FROM ((([Point Obs Pair] "
     "INNER JOIN [Point Obs] AS O1 ON [Point Obs Pair].PtObsID1 = O1.PointObservationID) "
     "INNER JOIN [Point Obs] AS O2 ON [Point Obs Pair].PtObsID2 = O2.PointObservationID) "
     "LEFT JOIN CDB AS C1 ON O1.[CDB ID] = C1.CDBID) "
     "LEFT JOIN CDB AS C2 ON O2.[CDB ID] = C2.CDBID "
     "WHERE ([Point Obs Pair].PtObsID1 = [Point Obs ID:record id] "
     "AND (O2.Type = [Kinematic Kind:observation type] OR O2.Type = [Other Kinematic Kind:observation type])) "
     "OR ([Point Obs Pair].PtObsID2 = [Point Obs ID:record id] AND [Point Obs Pair].fUserReversed <> 0 "
     "AND (O1.Type = [Kinematic Kind:observation type] OR O1.Type = [Other Kinematic Kind:observation type])) "
     "ORDER BY [Point Obs Pair].PointObsPairID"},
    {"App_BaselineTimes",
     "SELECT [Point Obs Pair].PointObsPairID, "
     "IIf(S1.StartTime Is Null OR S2.StartTime > S1.StartTime, S2.StartTime, S1.StartTime) AS StartTime, "
     "IIf(S1.StopTime Is Null OR S2.StopTime < S1.StopTime, S2.StopTime, S1.StopTime) AS StopTime "
     "FROM ((([Point Obs Pair] "
     "INNER JOIN [Point Obs] AS O1 ON [Point Obs Pair].PtObsID1 = O1.PointObservationID) "
     "INNER JOIN [Point Obs] AS O2 ON [Point Obs Pair].PtObsID2 = O2.PointObservationID) "
     "LEFT JOIN [Antenna Setup] AS S1 ON O1.[AntennaSetup ID] = S1.AntennaSetupID) "
     "LEFT JOIN [Antenna Setup] AS S2 ON O2.[AntennaSetup ID] = S2.AntennaSetupID "
     "ORDER BY [Point Obs Pair].PointObsPairID"},
    {"App_PointsWithDuplicateCoordinates",
     "SELECT Point.* FROM Point INNER JOIN TempID ON Point.PointID = TempID.Handle "
     "ORDER BY Point.Northing, Point.Easting, Point.PointID"},
    {"App_PointsWithDuplicateNames",
     "SELECT Point.* FROM Point WHERE Point.Name IN "
     "(SELECT P.Name FROM Point AS P WHERE P.Name Is Not Null GROUP BY P.Name HAVING Count(P.PointID) > 1) "
     "ORDER BY Point.Name, Point.PointID"},
    {"App_PointsWithNonNullHorizontal",
     "SELECT Point.* FROM Point WHERE Point.Northing Is Not Null AND Point.Easting Is Not Null "
     "ORDER BY Point.PointID"},
    {"App_FerrixKinematicVectorInit",
     "PARAMETERS [Point Obs Pair ID:record id] Long, [From Point Obs ID:record id] Long, "
     "[To Point Obs ID:record id] Long; "
     "SELECT P1.Name AS FromName, P2.Name AS ToName, [Initialization Vector].DeltaX, "
     "[Initialization Vector].DeltaY, [Initialization Vector].DeltaZ "
     "FROM (([Initialization Vector] INNER JOIN [Kinematic Init] "
     "ON [Kinematic Init].InitializationVectorID = [Initialization Vector].InitializationVectorID) "
     "INNER JOIN Point AS P1 ON [Initialization Vector].FromPointID = P1.PointID) "
     "INNER JOIN Point AS P2 ON [Initialization Vector].ToPointID = P2.PointID "
     "WHERE [Kinematic Init].PointObsPairID = [Point Obs Pair ID:record id] "
     "AND P1.PointID IN (SELECT [Point Obs].PointID FROM [Point Obs] "
     "WHERE [Point Obs].PointObservationID = [From Point Obs ID:record id]) "
     "AND P2.PointID IN (SELECT [Point Obs].PointID FROM [Point Obs] "
     "WHERE [Point Obs].PointObservationID = [To Point Obs ID:record id]) "
     "ORDER BY [Initialization Vector].InitializationVectorID"},
    {"App_PointSurveyData",
     "SELECT Point.PointID, Point.Name, Point.Latitude, Point.Longitude, Point.Northing, Point.Easting, "
     "Point.Elevation, Point.EllipsoidHeight, Point.HorizontalQuality, Point.ElevationQuality, "
     "Point.EllipsoidHeightQuality, Point.SourceReferenceID, Point.GeoidDerived, Point.NetworkFlowOut, "
     "Point.FlowOut2, Point.FlowOut3, Point.fHorizontalFixed, Point.VerticalFixed, Point.PointClass "
     "FROM Point ORDER BY Point.PointID"},
    {"App_PointCADData",
     "SELECT Point.PointID, Point.Name, Point.Description, Point.FeatureCode, Point.Northing, Point.Easting, "
     "Point.Elevation, Point.PointStyleID, Point.LayerID, Layer.Name AS LayerName, "
     "[Point Style].Name AS PointStyleName "
     "FROM (Point LEFT JOIN Layer ON Point.LayerID = Layer.LayerID) "
     "LEFT JOIN [Point Style] ON Point.PointStyleID = [Point Style].PointStyleID "
     "ORDER BY Point.PointID"},
    {"App_PointData",
     "SELECT Point.* FROM Point ORDER BY Point.PointID"},
    {"App_RecomputePointLoader",
     "SELECT Point.PointID, Point.Name, Point.Description, Point.FeatureCode, Point.Latitude, Point.Longitude, "
     "Point.Northing, Point.Easting, Point.Elevation, Point.EllipsoidHeight, Point.HorizontalQuality, "
     "Point.ElevationQuality, Point.EllipsoidHeightQuality, Point.PointStyleID, Point.LayerID, "
     "Point.SourceReferenceID, Point.GeoidDerived, Point.NetworkFlowOut, Point.FlowOut2, Point.FlowOut3, "
     "Point.fHorizontalFixed, Point.VerticalFixed, Point.PointClass "
     "FROM Point ORDER BY Point.PointID"},
};

}  // namespace

// Points at the first entry of a static array, so it stays valid for the whole run and must not be
// freed. There is no end marker entry; loops have to stop at StoredQueryTextCount.
const tStoredQueryText* StoredQueryTexts() { return kStoredQueries; }

// Worked out from the array's size at compile time, so adding or removing an entry needs no change
// here. This only works where the array itself is visible; on the pointer returned above, sizeof
// would give the size of a pointer.
unsigned StoredQueryTextCount() { return sizeof kStoredQueries / sizeof kStoredQueries[0]; }
