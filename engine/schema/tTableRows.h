/*
 * Carries table records between database columns and code as plain structures that declare no
 * methods, constructors or default values. Rows refer to one another by 32-bit identifiers, not
 * pointers: a vector names its observation pair, the pair names two point observations, and each
 * of these names a point. Nothing here checks that the named row exists. Field order follows
 * column order, so a field that is added or moved has to be matched wherever the columns are
 * listed. Empty braces set the doubles to 0.0, which reads as a real value, so a missing double
 * has to be set to 1e308 explicitly.
 */
#pragma once
// Row structures: one row of a table as a plain structure, its columns in column order (32-bit
// integers for ids, links and enumerations, doubles, one-byte booleans, 16-bit integers and 256-byte
// zero-terminated texts; binary columns in a byte buffer). A double without value holds 1e308.
#include "engine/base/tByteBuffer.h"

#include <cstdint>

// "Annotation Template"
struct tAnnotTemplateTbl {
    std::int32_t AnnotationTemplateID;
    char Name[256];
    std::int32_t TextStyleID;
    double TemplateRotation;
    std::int32_t TemplateCount;
    // The twenty texts are separate members numbered from 1, not an array. Reach them by name or
    // through a table of member pointers, because indexing past TemplateText1[255] is undefined in
    // C++ even though the next text follows in memory. As bytes, text N starts (N - 1) * 256 after
    // the first, so TemplateText3 is 512 bytes on.
    char TemplateText1[256];
    char TemplateText2[256];
    char TemplateText3[256];
    char TemplateText4[256];
    char TemplateText5[256];
    char TemplateText6[256];
    char TemplateText7[256];
    char TemplateText8[256];
    char TemplateText9[256];
    char TemplateText10[256];
    char TemplateText11[256];
    char TemplateText12[256];
    char TemplateText13[256];
    char TemplateText14[256];
    char TemplateText15[256];
    char TemplateText16[256];
    char TemplateText17[256];
    char TemplateText18[256];
    char TemplateText19[256];
    char TemplateText20[256];
};

// "Database Setting"
struct tDatabaseSettingTbl {
    std::int32_t DatabaseSettingID;
    char Name[256];
    // A setting is stored as text whatever it means, so a number or a switch has to be formatted
    // before it is stored and parsed after it is read. With the terminator counted, 255 bytes of
    // text fit.
    char Value[256];
};

// "Layer"
struct tLayerTbl {
    std::int32_t LayerID;
    char Name[256];
    std::int32_t PointStyleID;
    std::int32_t LineStyleID;
    std::int32_t TextStyleID;
};

// "Line Style"
struct tLineStyleTbl {
    std::int32_t LineStyleID;
    char Name[256];
    std::int32_t LineStyleRef;
    std::int32_t DimensionSpace;
    std::int32_t Colour;
    char LineType[256];
    double LineLength;
    double LineWidth;
};

// "Point Style"
struct tPointStyleTbl {
    std::int32_t PointStyleID;
    char Name[256];
    std::int32_t PointStyleRef;
    std::int32_t DimensionSpace;
    std::int32_t Colour;
    char Symbol[256];
    double SymbolDiameter;
    double SymbolRotation;
};

// "Selection Set Name"
struct tSelectionSetNameTbl {
    std::int32_t SelectionsetnameID;
    char Selectionsetname[256];
};

// "Selection Set Data"
struct tSelectionSetDataTbl {
    std::int32_t SelectionsetdataID;
    // The table name and RecordID together point at the selected record. The number alone is
    // ambiguous, since record 7 can exist in several tables, so copy, compare and look up the two
    // as a pair.
    char Tablename[256];
    std::int32_t RecordID;
    std::int32_t SelectionsetnameID;
};

// "Text Style"
struct tTextStyleTbl {
    std::int32_t TextStyleID;
    char Name[256];
    std::int32_t TextStyleRef;
    std::int32_t DimensionSpace;
    std::int32_t Colour;
    char Font[256];
    double TextHeight;
    // The three flag bytes end the structure and are followed by padding up to its alignment.
    // Padding bytes have no defined value, so compare two rows field by field and not with memcmp,
    // which can report equal rows as different.
    unsigned char fItalic;
    unsigned char fBold;
    unsigned char fUnderline;
};

// "Antenna Method"
struct tAntennaMethodTbl {
    std::int32_t AntennaMethodID;
    std::int32_t AntennaINIMethodID;
    double Offset1;
    double Offset2;
    double Offset3;
    char MethodName[256];
};

// "Antenna Setup"
struct tAntennaSetupTbl {
    std::int32_t AntennaSetupID;
    std::int32_t AntennaMethodID;
    std::int32_t AntennaINIMethodID;
    // Three 32-bit integers take 12 bytes, so where doubles are aligned to 8 bytes this field
    // starts at offset 16 and not 12. Rows are therefore not packed images of their columns; take
    // field positions from the members or offsetof, not by adding up column sizes.
    double StartTime;
    double StopTime;
    std::int32_t AntennaType;
    double AntennaHeight;
};

// "Arc"
struct tArcTbl {
    std::int32_t ArcID;
    std::int32_t StartPointID;
    std::int32_t EndPointID;
    std::int32_t CentrePointID;
    // Easting comes before Northing here, as in the annotation and text rows, while the point and
    // NECoordinate rows put Northing first. Both are doubles, so a positional initialiser in the
    // wrong order compiles and swaps the coordinates without a warning.
    double Easting;
    double Northing;
    unsigned char fArcFlag;
    std::int32_t LayerID;
    std::int32_t LineStyleID;
};

// "Arc Annotation", "Line Annotation" and "Point Annotation": one structure for the three tables.
// The annotated record (a point, line or arc) comes first; the record identifier comes after the
// other columns.
struct tAnnotationTbl {
    // Which table this identifier belongs to depends on the annotation table the row came from: 12
    // means point 12 in a point annotation and arc 12 in an arc annotation. The structure does not
    // record its table, so the caller has to keep that alongside the row.
    std::int32_t ParentID;
    char TextExpression[256];
    unsigned char LocationType;
    double Easting;
    double Northing;
    double Orientation;
    unsigned char fAnnotationFlag;
    std::int32_t LayerID;
    std::int32_t TextStyleID;
    double Easting2;
    double Northing2;
    double Orientation2;
    // The row's own identifier is the last field, so generic code that takes the first integer of
    // a row as its identifier would pick up the annotated record instead.
    std::int32_t AnnotationID;
};

// "Azimuth"
struct tAzimuthTbl {
    std::int32_t AzimuthID;
    std::int32_t FromPointID;
    std::int32_t ToPointID;
    double Azimuth;
    std::int32_t AzimuthType;
    std::int32_t Quality;
    double AzimuthStandardError;
    std::int32_t SourceReferenceID;
    std::int32_t VarianceComponentGroupID;
    std::int32_t TransformationParameterGroupID;
    std::int32_t ObservationStatus;
    std::int32_t ObservationUsage;
    unsigned char fAdjustmentEnabled;
    unsigned char fUserReversed;
};

// "CDB"
struct tCDBTbl {
    std::int32_t CDBID;
    char Name[256];
    // Test both times for 1e308 before subtracting. If only the stop is missing, the difference is
    // about 1e308; if both are missing, it is 0 and looks like a genuine span of no length.
    double StartTime;
    double StopTime;
    double EditStartTime;
    double EditStopTime;
    std::int32_t DatFileExtFileRefID;
    std::int32_t SecondExtFileRefID;
    std::int32_t GPSReceiverEquipmentID;
    std::int32_t GPSAntennaEquipmentID;
    double DataValue1;
    double DataValue2;
    // The first four counts are 16-bit and hold at most 32767, while DataCount5 is 32-bit. A count
    // of 40000 fits the fifth, but narrowed into one of these it usually turns into -25536, so
    // check the range before assigning.
    std::int16_t DataCount1;
    std::int16_t DataCount2;
    std::int16_t DataCount3;
    std::int16_t DataCount4;
    std::int32_t DataCount5;
    unsigned char fDataFlag1;
    unsigned char fDataFlag2;
    unsigned char fDataFlag3;
};

// "CSIB"
struct tCSIBTbl {
    std::int32_t CSIBID;
    // A row with a byte buffer is a class object and not just numbers and character arrays. Clear
    // and copy it by assignment; memset and memcpy are valid only if tByteBuffer is trivially
    // copyable, whereas rows without a buffer always are.
    tByteBuffer CSIB;
};

// "Curve"
struct tCurveTbl {
    std::int32_t CurveID;
    std::int32_t StartPointID;
    std::int32_t EndPointID;
    double StartBearing;
    double EndBearing;
    double Billow;
    std::int32_t LayerID;
    std::int32_t LineStyleID;
};

// "Flag"
struct tFlagTbl {
    std::int32_t FlagID;
    std::int32_t FlagCode1;
    std::int32_t FlagNumber;
    char FlagText[256];
    std::int32_t FlagCode2;
};

// "GPS Equipment Info"
struct tGPSEquipmentInfoTbl {
    std::int32_t GPSEquipmentInfoID;
    std::int32_t Type;
    char SerialName[256];
    char ModelName[256];
    char FirmwareVersion[256];
};

// "Initialization Vector"
struct tInitializationVectorTbl {
    std::int32_t InitializationVectorID;
    std::int32_t SolutionID;
    std::int32_t InitializationType;
    std::int32_t FromPointID;
    double DeltaX;
    double DeltaY;
    double DeltaZ;
    // The two end points stand on either side of the deltas instead of next to each other, unlike
    // the azimuth and level run rows. A positional initialiser copied from those would put a point
    // identifier into DeltaX, so assign by name.
    std::int32_t ToPointID;
    double StdErrorX;
    double StdErrorY;
    double StdErrorZ;
    std::int32_t InitializationSolutionID;
    std::int32_t CSIBReference;
    std::int32_t VectorID;
};

// "Level Run"
struct tLevelRunTbl {
    std::int32_t LevelRunID;
    std::int32_t FromPointID;
    std::int32_t ToPointID;
    double DeltaElevation;
    double DeltaHeightStdError;
    std::int32_t NumberOfTurns;
    double Distance;
    double BacksightDistance;
    double ForesightDistance;
    std::int32_t SourceReferenceID;
    std::int32_t VarianceComponentGroupID;
    std::int32_t TransformationParameterGroupID;
    std::int32_t ObservationStatus;
    std::int32_t ObservationUsage;
    unsigned char fAdjustmentEnabled;
    unsigned char fUserReversed;
};

// "Line"
struct tLineTbl {
    std::int32_t LineID;
    // A line stores no coordinates of its own, only the identifiers of its two points. Drawing or
    // measuring it means reading both point rows, and moving a point moves the lines that name it
    // without any change to this row.
    std::int32_t StartPointID;
    std::int32_t EndPointID;
    std::int32_t LayerID;
    std::int32_t LineStyleID;
};

// "Point"
struct tZorPointTbl {
    std::int32_t PointID;
    // The template database gives this column an index called NameIndex, beside the primary key on
    // PointID. Renaming the column means changing that index entry too, otherwise the index names
    // a column that the table lacks.
    char Name[256];
    char Description[256];
    char FeatureCode[256];
    double Latitude;
    double Longitude;
    double Northing;
    double Easting;
    double Elevation;
    double EllipsoidHeight;
    std::int32_t HorizontalQuality;
    std::int32_t ElevationQuality;
    std::int32_t EllipsoidHeightQuality;
    std::int32_t PointStyleID;
    std::int32_t LayerID;
    std::int32_t SourceReferenceID;
    std::int32_t GeoidDerived;
    std::int32_t NetworkFlowOut;
    std::int32_t FlowOut2;
    std::int32_t FlowOut3;
    unsigned char fHorizontalFixed;
    // This is a 32-bit integer, although its horizontal counterpart just above is a one-byte
    // boolean. Do not read or bind the two with the same column type: a one-byte write here would
    // leave the other three bytes unchanged.
    std::int32_t VerticalFixed;
    std::int32_t PointClass;
};

// "Network Adjustment Controls"
struct tNetworkAdjustmentControlsTbl {
    std::int32_t NetworkAdjustmentControlsID;
    char Name[256];
    tByteBuffer Controls;
};

// "Network Adjustment Params"
struct tNetworkAdjustmentParamsTbl {
    std::int32_t NetworkAdjustmentParamsID;
    // The three blocks are separate binary columns, so each has its own buffer and may differ in
    // length from the others. Keep their order when reading by position, as nothing in the types
    // tells one block from another.
    tByteBuffer ParameterBlock1;
    tByteBuffer ParameterBlock2;
    tByteBuffer ParameterBlock3;
};

// "Note"
struct tNoteTbl {
    std::int32_t NoteID;
    char Text[256];
};

// "Processing Controls"
struct tProcessingControlsTbl {
    std::int32_t ProcessingControlsID;
    char Name[256];
    tByteBuffer Controls;
};

// "Processing Run"
struct tProcessingRunTbl {
    std::int32_t ProcessingRunID;
    std::int32_t ProcessingControlsID;
    double TimeOfRun;
    std::int32_t SourceReferenceID;
    char Description[256];
};

// "SourceReference"
struct tSourceReferenceTbl {
    // The identifier is not named after the table. A search for SourceReferenceID finds link
    // columns in other rows, such as azimuths and vectors, but not this key.
    std::int32_t ExternalFileReferenceID;
    char Url[256];
    char Description[256];
    std::int32_t Type;
    unsigned char fFileIsAvailable;
};

// "Segment"
struct tSegmentTbl {
    std::int32_t SegmentID;
    std::int32_t CDBID;
    double StartTime;
    // The edited start directly follows the start here, whereas the CDB row lists start, stop,
    // edited start and edited stop. All four are doubles, so copying by position between the two
    // rows would exchange the stop with the edited start; copy by name.
    double EditStartTime;
    double StopTime;
    double EditStopTime;
    std::int32_t SegmentType;
    std::int32_t SegmentCount1;
    std::int32_t SegmentCount2;
};

// "Text"
struct tTextTbl {
    std::int32_t TextID;
    char TextExpression[256];
    double Easting;
    double Northing;
    double Orientation;
    std::int32_t AnchorType;
    std::int32_t LayerID;
    std::int32_t TextStyleID;
};

// "Transformation Parameter Group"
struct tTransformationParameterGroupTbl {
    std::int32_t TransformationParameterGroupID;
    std::int32_t GroupType;
    char Name[256];
    double Parameter1;
    double Parameter2;
    double Parameter3;
    double Parameter4;
    double Parameter5;
    double Parameter6;
    double Parameter7;
    // The states form a second run in the same order as the seven values, so Parameter3State
    // belongs to Parameter3. All the values come first and then all the states; reading them as
    // alternating value and state pairs would misplace everything after Parameter1.
    std::int32_t Parameter1State;
    std::int32_t Parameter2State;
    std::int32_t Parameter3State;
    std::int32_t Parameter4State;
    std::int32_t Parameter5State;
    std::int32_t Parameter6State;
    std::int32_t Parameter7State;
};

// "Variance Component Group"
struct tVarianceComponentGroupTbl {
    std::int32_t VarianceComponentGroupID;
    std::int32_t GroupType;
    char Name[256];
};

// "Ephemeris Update"
struct tEphemerisUpdateTbl {
    std::int32_t EphemerisUpdateID;
    std::int32_t CDBID;
    std::int16_t SVID;
    std::int16_t EphemerisWeek;
    double EphemerisValue1;
    double EphemerisValue2;
    std::int16_t EphemerisCount1;
    std::int16_t EphemerisCount2;
    std::int16_t EphemerisCount3;
    double EphemerisValue3;
    double EphemerisValue4;
    double EphemerisValue5;
    // This field interrupts the numbered values between 5 and 6, and the three counts separate
    // values 2 and 3. The eight values therefore cannot be walked as one array of doubles.
    double EphemerisDistance;
    double EphemerisValue6;
    double EphemerisValue7;
    double EphemerisValue8;
    unsigned char fEphemerisFlag1;
    unsigned char fEphemerisFlag2;
};

// "GPS Flags"
struct tGPSFlagTbl {
    std::int32_t GPSFlagID;
    std::int32_t CDBID;
    std::int16_t SVID;
    std::int16_t StartWeek;
    // The start is split over a week and the seconds, so order two starts by week first and by
    // seconds only when the weeks are equal. Week 1000 with 604799 seconds comes before week 1001
    // with 0 seconds, although its seconds are larger.
    double StartSeconds;
    std::int16_t StopWeek;
    double StopSeconds;
    std::int16_t FlagCode;
    std::int16_t FlagCount1;
    std::int16_t FlagCount2;
    std::int16_t FlagCount3;
    unsigned char fFlag1;
    unsigned char fFlag2;
    // Counts 4 and 5 sit between the second and third flags, so neither the flags nor the counts
    // form one unbroken run. Insert new fields at the position of their column, not at the end of
    // the group with a similar name.
    std::int16_t FlagCount4;
    std::int16_t FlagCount5;
    unsigned char fFlag3;
    unsigned char fFlag4;
    unsigned char fFlag5;
    unsigned char fFlag6;
    unsigned char fFlag7;
    unsigned char fFlag8;
    unsigned char fFlag9;
    unsigned char fFlag10;
};

// "Kinematic Init"
struct tKinematicInitTbl {
    std::int32_t KinematicInitID;
    // Base and rover are two links of the same kind and type, so the compiler cannot notice if
    // they are exchanged. Set them by name.
    std::int32_t BaseCDBID;
    std::int32_t RoverCDBID;
    std::int32_t PointObsPairID;
    std::int32_t InitializationVectorID;
    std::int32_t InitCount1;
    std::int32_t InitCount2;
};

// "Laser Observation"
struct tLaserObservationTbl {
    std::int32_t LaserObservationID;
    std::int32_t InstrumentSetupID;
    std::int32_t TargetSetupID;
    std::int32_t SourceReferenceID;
    double Azimuth;
    double LaserAngle1;
    double LaserAngle2;
    double SlopeDistance;
    double Time;
    std::int32_t Quality;
    std::int32_t ObservationStatus;
    std::int32_t ObservationUsage;
};

// "LLCoordinate"
struct tLLCoordinateTbl {
    std::int32_t LLCoordinateID;
    std::int32_t PointID;
    double Latitude;
    double Longitude;
    double Elevation;
    double EllipsoidHeight;
    std::int32_t HorizontalQuality;
    std::int32_t ElevationQuality;
    std::int32_t EllipsoidHeightQuality;
    // Horizontal position, elevation and ellipsoid height each have their own source and quality,
    // because one row can combine values of different origin. When one of the three is replaced,
    // update its source and quality with it and leave the other two alone.
    std::int32_t HorizSourceRefID;
    std::int32_t ElevationSourceRefID;
    std::int32_t EllipsoidHeightSourceRefID;
    std::int32_t CSIBReference;
    std::int32_t ObservationStatus;
    std::int32_t CoordinateUsage;
};

// "LLStartCoordinate"
struct tLLStartCoordinateTbl {
    std::int32_t LLStartCoordinateID;
    std::int32_t PointID;
    double Latitude;
    double Longitude;
    double EllipsoidHeight;
};

// "NECoordinate"
struct tNECoordinateTbl {
    std::int32_t NECoordinateID;
    std::int32_t PointID;
    // Apart from its identifier and these two fields, the row has the same fields in the same
    // order as the LLCoordinate row. A cast between the two would run without complaint and treat
    // a latitude as a northing, so convert through the fields.
    double Northing;
    double Easting;
    double Elevation;
    double EllipsoidHeight;
    std::int32_t HorizontalQuality;
    std::int32_t ElevationQuality;
    std::int32_t EllipsoidHeightQuality;
    std::int32_t HorizSourceRefID;
    std::int32_t ElevationSourceRefID;
    std::int32_t EllipsoidHeightSourceRefID;
    std::int32_t CSIBReference;
    std::int32_t ObservationStatus;
    std::int32_t CoordinateUsage;
};

// "Observed Geoid Height"
struct tObservedGeoidHeightTbl {
    std::int32_t ObservedGeoidHeightID;
    std::int32_t PointID;
    double GeoidSeparation;
    double GeoidSeparationStdError;
    std::int32_t ObservationStatus;
    std::int32_t ObservationUsage;
    unsigned char fAdjustmentEnabled;
};

// "Point Adjustment Info"
struct tPointAdjustmentInfoTbl {
    std::int32_t PointAdjustmentInfoID;
    std::int32_t PointID;
    std::int32_t NetworkAdjustmentControlsID;
    double SigmaX;
    double SigmaY;
    double SigmaEllipsoidHeight;
    double AdjustmentValue1;
    double AdjustmentValue2;
    double AdjustmentValue3;
    double SemiMajorAxis;
    double SemiMinorAxis;
    double ErrorEllipseOrientation;
};

// "Point Obs"
struct tPointObsTbl {
    // Rows that refer to an observation spell the link differently: PtObsID1 and PtObsID2 in a
    // pair, PointObsID in a position solution and in event properties. Search for all of these
    // spellings when changing how observations are identified.
    std::int32_t PointObservationID;
    std::int32_t PointID;
    double Time;
    std::int32_t ObservationStatus;
    std::int32_t AntennaSetupID;
    std::int32_t Type;
    std::int32_t CDBID;
    std::int32_t SegmentID;
    std::int32_t SourceReferenceID;
};

// "Point Obs Pair"
struct tPointObsPairTbl {
    std::int32_t PointObsPairID;
    // The two ends have separate indexes in the template, SourcePoint on this column and
    // TargetPoint on the next. Finding every pair of one observation takes a lookup in both,
    // because it may stand at either end.
    std::int32_t PtObsID1;
    std::int32_t PtObsID2;
    std::int32_t VectorID;
    std::int32_t ObservationStatus;
    std::int32_t ObservationUsage;
    unsigned char fIsTrivial;
    unsigned char fAdjustmentEnabled;
    unsigned char fUserReversed;
};

// "Position Solution"
struct tPositionSolutionTbl {
    std::int32_t PositionSolutionID;
    std::int32_t PointObsID;
    double StartTime;
    double StopTime;
    std::int32_t ProcessorType;
    std::int32_t SolutionQuality;
    std::int32_t ProcessingRunID;
    std::int32_t SourceReferenceID;
    double Latitude;
    double Longitude;
    double EllipsoidHeight;
    std::int32_t Quality;
    std::int32_t SolutionType;
    std::int32_t SolutionFrequency;
    double RMS;
    double SolutionValue1;
    double SolutionValue2;
    // Six values describe the symmetric 3 by 3 covariance matrix, upper triangle row by row: XX,
    // XY, XZ, YY, YZ, ZZ. Mirror the three mixed terms to fill the full matrix, so YX takes the
    // value of XY. The vector quality row uses the same order.
    double CovarianceXX;
    double CovarianceXY;
    double CovarianceXZ;
    double CovarianceYY;
    double CovarianceYZ;
    double CovarianceZZ;
    double ReferenceVariance;
    double HorizontalPrecision;
    double VerticalPrecision;
    std::int32_t ObservationStatus;
    std::int32_t ObservationUsage;
    unsigned char fSolutionFlag1;
    unsigned char fSolutionFlag2;
    std::int32_t SolutionCount1;
    std::int32_t SolutionCount2;
};

// "Reduced Observation"
struct tReducedObservationTbl {
    std::int32_t ReducedObservationID;
    std::int32_t FromPointID;
    std::int32_t ToPointID;
    std::int32_t SourceReferenceID;
    double Azimuth;
    double ReducedDistance1;
    double ReducedDistance2;
    std::int32_t Quality;
    std::int32_t ObservationStatus;
    std::int32_t ObservationUsage;
};

// "Solution"
struct tSolutionTbl {
    std::int32_t SolutionID;
    std::int32_t SolutionType;
    std::int32_t SolutionFrequency;
    double RMS;
    double Ratio;
    double ReferenceVariance;
    double StartTime;
    double StopTime;
    unsigned char fSolutionFlag;
};

// "StakeOut Point"
struct tStakeOutPointTbl {
    std::int32_t StakeOutPointID;
    // This link leads to the surveyed point, while the linear, road, catch point, template delta
    // and DTM rows link back to StakeOutPointID. Removing a stake-out point means dealing with
    // those five tables as well.
    std::int32_t ZorPointID;
    std::int32_t SourceReferenceID;
    double PolarDeltaAzimuth;
    double PolarDeltaLength;
    double DeltaElevation;
    double StakeOutDeltaElevation2;
    std::int32_t LinkType;
    std::int32_t LinkID;
    std::int32_t StakeOutCode;
};

// "StakeOut Linear"
struct tStakeOutLinearTbl {
    std::int32_t StakeOutLinearID;
    std::int32_t StakeOutPointID;
    char LineName[256];
    double Station;
    double LinearDelta1;
    double LinearDeltaElevation;
    double LinearDelta2;
    double LinearDelta3;
};

// "StakeOut Road"
struct tStakeOutRoadTbl {
    std::int32_t StakeOutRoadID;
    std::int32_t StakeOutPointID;
    double Offset;
    double DesignElevation;
    char RoadName[256];
    std::int32_t RoadCode;
};

// "StakeOut Catch Point"
struct tStakeOutCatchPointTbl {
    std::int32_t StakeOutCatchPointID;
    std::int32_t StakeOutPointID;
    double CatchValue;
    double CatchDelta1;
    std::int32_t CatchCode;
    double Offset;
    double DesignElevation;
    double CatchDelta2;
    double CatchDeltaElevation;
    double CatchDelta3;
    double CatchDelta4;
};

// "StakeOut Template Delta"
struct tStakeOutTemplateDeltaTbl {
    std::int32_t StakeOutTemplateDeltaID;
    std::int32_t StakeOutPointID;
    char TemplateName[256];
    double TemplateDelta;
    double TemplateDeltaElevation;
};

// "StakeOut DTM"
struct tStakeOutDTMTbl {
    std::int32_t StakeOutDTMID;
    std::int32_t StakeOutPointID;
    char DTMName[256];
    double DTMDeltaElevation;
};

// "StationAndOffset"
struct tStationAndOffsetTbl {
    std::int32_t StationAndOffsetID;
    // The link goes straight to a point and not through a stake-out point, unlike the similar
    // linear row, which also has a line name and a station.
    std::int32_t PointID;
    std::int32_t SourceReferenceID;
    char LineName[256];
    double Station;
    double Offset;
    double DeltaElevation;
};

// "Terrestrial Observation"
struct tTerrestrialObservationTbl {
    std::int32_t TerrestrialObservationID;
    std::int32_t TerrestrialSetupID;
    // The template index on this column is called TargetPoint, although the column holds a setup
    // identifier. Do not look a point up with the value directly.
    std::int32_t TargetSetupID;
    std::int32_t SourceReferenceID;
    std::int32_t VarianceComponentGroupID;
    std::int32_t TransformationParameterGroupID;
    double Time;
    double HorizontalAngle;
    double HorizontalAngleStdError;
    double VerticalAngle;
    double VerticalAngleStdError;
    double Distance;
    double DistanceStdError;
    std::int32_t ObservationCode1;
    std::int32_t Quality;
    std::int32_t ObservationStatus;
    std::int32_t ObservationUsage;
    std::int32_t ObservationCode2;
    double ObservationValue1;
    double ObservationValue2;
    unsigned char fAdjustmentEnabled;
    unsigned char fUserReversed;
    unsigned char fObservationFlag;
    double ObservationValue3;
    std::int32_t SequenceNumber;
    double ObservationDistance;
};

// "Terrestrial Setup"
struct tTerrestrialSetupTbl {
    std::int32_t TerrestrialSetupID;
    std::int32_t PointID;
    double StartTime;
    double StopTime;
    double InstrumentHeight;
    unsigned char fSetupFlag;
    double SetupDistance1;
    double SetupDistance2;
    // A setup names two points, its own in PointID and the backsight here. Only PointID has an
    // index in the template, so finding setups by their backsight cannot use one.
    std::int32_t BacksightPointID;
    double BacksightBearing;
    double SetupAngle;
    std::int32_t SourceReferenceID;
    double SetupValue;
    std::int32_t SetupType;
};

// "Vector"
struct tVectorTbl {
    std::int32_t VectorID;
    std::int32_t PointObsPairID;
    std::int32_t ProcessingRunID;
    std::int32_t SolutionID;
    std::int32_t SourceReferenceID;
    std::int32_t VarianceComponentGroupID;
    std::int32_t TransformationParameterGroupID;
    double StartTime;
    double StopTime;
    std::int32_t ProcessorType;
    std::int32_t SolutionQuality;
    // Test the three deltas for 1e308 before computing a length. Deltas of 3, 4 and 0 give 5, but
    // squaring one missing value overflows a double to infinity.
    double DeltaX;
    double DeltaY;
    double DeltaZ;
    double DeltaNorth;
    double DeltaEast;
    double DeltaUp;
    double HorizontalPrecision;
    double VerticalPrecision;
    std::int32_t Quality;
    std::int32_t SatelliteCount;
    unsigned char fVectorFlag1;
    unsigned char fVectorFlag2;
};

// "Vector Quality"
struct tVectorQualityTbl {
    std::int32_t VectorQualityID;
    // Quality is kept in a row of its own, linked here to the vector. The template defines no
    // index on this column, only the primary key on VectorQualityID.
    std::int32_t VectorID;
    double CovarianceXX;
    double CovarianceXY;
    double CovarianceXZ;
    double CovarianceYY;
    double CovarianceYZ;
    double CovarianceZZ;
    double RMS;
    double QualityValue1;
    double QualityValue2;
    double QualityValue3;
    double QualityValue4;
    std::int32_t QualityCount1;
    std::int32_t QualityCount2;
    double QualityValue5;
    double QualityValue6;
    double QualityValue7;
    double QualityValue8;
    double SemiMajorAxis;
    double SemiMinorAxis;
    double ErrorEllipseOrientation;
    double QualityValue9;
};

// "Event Properties"
struct tEventPropertiesTbl {
    std::int32_t EventPropertiesID;
    std::int32_t PointObsID;
    std::int32_t EventValue1;
    std::int32_t EventValue2;
    std::int32_t EventValue3;
    std::int32_t EventValue4;
};
