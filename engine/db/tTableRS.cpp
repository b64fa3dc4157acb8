#include "engine/db/tTableRS.h"

void tAnnotTemplateRS::BindData(tBinding& binding)
{
    tAnnotTemplateTbl& r = rowData_;
    BindRow(binding, &r.AnnotationTemplateID,
                                &r.Name,
                                &r.TextStyleID,
                                &r.TemplateRotation,
                                &r.TemplateCount,
                                &r.TemplateText1,
                                &r.TemplateText2,
                                &r.TemplateText3,
                                &r.TemplateText4,
                                &r.TemplateText5,
                                &r.TemplateText6,
                                &r.TemplateText7,
                                &r.TemplateText8,
                                &r.TemplateText9,
                                &r.TemplateText10,
                                &r.TemplateText11,
                                &r.TemplateText12,
                                &r.TemplateText13,
                                &r.TemplateText14,
                                &r.TemplateText15,
                                &r.TemplateText16,
                                &r.TemplateText17,
                                &r.TemplateText18,
                                &r.TemplateText19,
                                &r.TemplateText20,
                                static_cast<void*>(nullptr));
}

void tDatabaseSettingRS::BindData(tBinding& binding)
{
    tDatabaseSettingTbl& r = rowData_;
    BindRow(binding, &r.DatabaseSettingID,
                                &r.Name,
                                &r.Value,
                                static_cast<void*>(nullptr));
}

void tLayerRS::BindData(tBinding& binding)
{
    tLayerTbl& r = rowData_;
    BindRow(binding, &r.LayerID,
                                &r.Name,
                                &r.PointStyleID,
                                &r.LineStyleID,
                                &r.TextStyleID,
                                static_cast<void*>(nullptr));
}

void tLineStyleRS::BindData(tBinding& binding)
{
    tLineStyleTbl& r = rowData_;
    BindRow(binding, &r.LineStyleID,
                                &r.Name,
                                &r.LineStyleRef,
                                &r.DimensionSpace,
                                &r.Colour,
                                &r.LineType,
                                &r.LineLength,
                                &r.LineWidth,
                                static_cast<void*>(nullptr));
}

void tPointStyleRS::BindData(tBinding& binding)
{
    tPointStyleTbl& r = rowData_;
    BindRow(binding, &r.PointStyleID,
                                &r.Name,
                                &r.PointStyleRef,
                                &r.DimensionSpace,
                                &r.Colour,
                                &r.Symbol,
                                &r.SymbolDiameter,
                                &r.SymbolRotation,
                                static_cast<void*>(nullptr));
}

void tSelectionSetNameRS::BindData(tBinding& binding)
{
    tSelectionSetNameTbl& r = rowData_;
    BindRow(binding, &r.SelectionsetnameID,
                                &r.Selectionsetname,
                                static_cast<void*>(nullptr));
}

void tSelectionSetDataRS::BindData(tBinding& binding)
{
    tSelectionSetDataTbl& r = rowData_;
    BindRow(binding, &r.SelectionsetdataID,
                                &r.Tablename,
                                &r.RecordID,
                                &r.SelectionsetnameID,
                                static_cast<void*>(nullptr));
}

void tTextStyleRS::BindData(tBinding& binding)
{
    tTextStyleTbl& r = rowData_;
    BindRow(binding, &r.TextStyleID,
                                &r.Name,
                                &r.TextStyleRef,
                                &r.DimensionSpace,
                                &r.Colour,
                                &r.Font,
                                &r.TextHeight,
                                &r.fItalic,
                                &r.fBold,
                                &r.fUnderline,
                                static_cast<void*>(nullptr));
}

void tAntennaMethodRS::BindData(tBinding& binding)
{
    tAntennaMethodTbl& r = rowData_;
    BindRow(binding, &r.AntennaMethodID,
                                &r.AntennaINIMethodID,
                                &r.Offset1,
                                &r.Offset2,
                                &r.Offset3,
                                &r.MethodName,
                                static_cast<void*>(nullptr));
}

void tAntennaSetupRS::BindData(tBinding& binding)
{
    tAntennaSetupTbl& r = rowData_;
    BindRow(binding, &r.AntennaSetupID,
                                &r.AntennaMethodID,
                                &r.AntennaINIMethodID,
                                &r.StartTime,
                                &r.StopTime,
                                &r.AntennaType,
                                &r.AntennaHeight,
                                static_cast<void*>(nullptr));
}

void tArcRS::BindData(tBinding& binding)
{
    tArcTbl& r = rowData_;
    BindRow(binding, &r.ArcID,
                                &r.StartPointID,
                                &r.EndPointID,
                                &r.CentrePointID,
                                &r.Easting,
                                &r.Northing,
                                &r.fArcFlag,
                                &r.LayerID,
                                &r.LineStyleID,
                                static_cast<void*>(nullptr));
}

void tArcAnnotationRS::BindData(tBinding& binding)
{
    tAnnotationTbl& r = rowData_;
    BindRow(binding, &r.AnnotationID,
                                &r.ParentID,
                                &r.TextExpression,
                                &r.LocationType,
                                &r.Easting,
                                &r.Northing,
                                &r.Orientation,
                                &r.fAnnotationFlag,
                                &r.LayerID,
                                &r.TextStyleID,
                                &r.Easting2,
                                &r.Northing2,
                                &r.Orientation2,
                                static_cast<void*>(nullptr));
}

void tAzimuthRS::BindData(tBinding& binding)
{
    tAzimuthTbl& r = rowData_;
    BindRow(binding, &r.AzimuthID,
                                &r.FromPointID,
                                &r.ToPointID,
                                &r.Azimuth,
                                &r.AzimuthType,
                                &r.Quality,
                                &r.AzimuthStandardError,
                                &r.SourceReferenceID,
                                &r.VarianceComponentGroupID,
                                &r.TransformationParameterGroupID,
                                &r.ObservationStatus,
                                &r.ObservationUsage,
                                &r.fAdjustmentEnabled,
                                &r.fUserReversed,
                                static_cast<void*>(nullptr));
}
void tAzimuthRS::ReferencedPoints(long& first, long& second)
{
    first = rowData_.FromPointID;
    second = rowData_.ToPointID;
}

void tCDBRS::BindData(tBinding& binding)
{
    tCDBTbl& r = rowData_;
    BindRow(binding, &r.CDBID,
                                &r.Name,
                                &r.StartTime,
                                &r.StopTime,
                                &r.EditStartTime,
                                &r.EditStopTime,
                                &r.DatFileExtFileRefID,
                                &r.SecondExtFileRefID,
                                &r.GPSReceiverEquipmentID,
                                &r.GPSAntennaEquipmentID,
                                &r.DataValue1,
                                &r.DataValue2,
                                &r.DataCount1,
                                &r.DataCount2,
                                &r.DataCount3,
                                &r.DataCount4,
                                &r.DataCount5,
                                &r.fDataFlag1,
                                &r.fDataFlag2,
                                &r.fDataFlag3,
                                static_cast<void*>(nullptr));
}

void tCSIBRS::BindData(tBinding& binding)
{
    tCSIBTbl& r = rowData_;
    BindRow(binding, &r.CSIBID,
                                &r.CSIB,
                                static_cast<void*>(nullptr));
}

void tCurveRS::BindData(tBinding& binding)
{
    tCurveTbl& r = rowData_;
    BindRow(binding, &r.CurveID,
                                &r.StartPointID,
                                &r.EndPointID,
                                &r.StartBearing,
                                &r.EndBearing,
                                &r.Billow,
                                &r.LayerID,
                                &r.LineStyleID,
                                static_cast<void*>(nullptr));
}

void tFlagRS::BindData(tBinding& binding)
{
    tFlagTbl& r = rowData_;
    BindRow(binding, &r.FlagID,
                                &r.FlagCode1,
                                &r.FlagNumber,
                                &r.FlagText,
                                &r.FlagCode2,
                                static_cast<void*>(nullptr));
}

void tGPSEquipmentInfoRS::BindData(tBinding& binding)
{
    tGPSEquipmentInfoTbl& r = rowData_;
    BindRow(binding, &r.GPSEquipmentInfoID,
                                &r.Type,
                                &r.SerialName,
                                &r.ModelName,
                                &r.FirmwareVersion,
                                static_cast<void*>(nullptr));
}

void tInitializationVectorRS::BindData(tBinding& binding)
{
    tInitializationVectorTbl& r = rowData_;
    BindRow(binding, &r.InitializationVectorID,
                                &r.SolutionID,
                                &r.InitializationType,
                                &r.FromPointID,
                                &r.DeltaX,
                                &r.DeltaY,
                                &r.DeltaZ,
                                &r.ToPointID,
                                &r.StdErrorX,
                                &r.StdErrorY,
                                &r.StdErrorZ,
                                &r.InitializationSolutionID,
                                &r.CSIBReference,
                                &r.VectorID,
                                static_cast<void*>(nullptr));
}

void tLevelRunRS::BindData(tBinding& binding)
{
    tLevelRunTbl& r = rowData_;
    BindRow(binding, &r.LevelRunID,
                                &r.FromPointID,
                                &r.ToPointID,
                                &r.DeltaElevation,
                                &r.DeltaHeightStdError,
                                &r.NumberOfTurns,
                                &r.Distance,
                                &r.BacksightDistance,
                                &r.ForesightDistance,
                                &r.SourceReferenceID,
                                &r.VarianceComponentGroupID,
                                &r.TransformationParameterGroupID,
                                &r.ObservationStatus,
                                &r.ObservationUsage,
                                &r.fAdjustmentEnabled,
                                &r.fUserReversed,
                                static_cast<void*>(nullptr));
}
void tLevelRunRS::ReferencedPoints(long& first, long& second)
{
    first = rowData_.FromPointID;
    second = rowData_.ToPointID;
}

void tLineRS::BindData(tBinding& binding)
{
    tLineTbl& r = rowData_;
    BindRow(binding, &r.LineID,
                                &r.StartPointID,
                                &r.EndPointID,
                                &r.LayerID,
                                &r.LineStyleID,
                                static_cast<void*>(nullptr));
}

void tLineAnnotationRS::BindData(tBinding& binding)
{
    tAnnotationTbl& r = rowData_;
    BindRow(binding, &r.AnnotationID,
                                &r.ParentID,
                                &r.TextExpression,
                                &r.LocationType,
                                &r.Easting,
                                &r.Northing,
                                &r.Orientation,
                                &r.fAnnotationFlag,
                                &r.LayerID,
                                &r.TextStyleID,
                                &r.Easting2,
                                &r.Northing2,
                                &r.Orientation2,
                                static_cast<void*>(nullptr));
}

void tNetworkAdjustmentControlsRS::BindData(tBinding& binding)
{
    tNetworkAdjustmentControlsTbl& r = rowData_;
    BindRow(binding, &r.NetworkAdjustmentControlsID,
                                &r.Name,
                                &r.Controls,
                                static_cast<void*>(nullptr));
}

void tNetworkAdjustmentParamsRS::BindData(tBinding& binding)
{
    tNetworkAdjustmentParamsTbl& r = rowData_;
    BindRow(binding, &r.NetworkAdjustmentParamsID,
                                &r.ParameterBlock1,
                                &r.ParameterBlock2,
                                &r.ParameterBlock3,
                                static_cast<void*>(nullptr));
}

void tNoteRS::BindData(tBinding& binding)
{
    tNoteTbl& r = rowData_;
    BindRow(binding, &r.NoteID,
                                &r.Text,
                                static_cast<void*>(nullptr));
}

void tPointAnnotationRS::BindData(tBinding& binding)
{
    tAnnotationTbl& r = rowData_;
    BindRow(binding, &r.AnnotationID,
                                &r.ParentID,
                                &r.TextExpression,
                                &r.LocationType,
                                &r.Easting,
                                &r.Northing,
                                &r.Orientation,
                                &r.fAnnotationFlag,
                                &r.LayerID,
                                &r.TextStyleID,
                                &r.Easting2,
                                &r.Northing2,
                                &r.Orientation2,
                                static_cast<void*>(nullptr));
}

void tProcessingControlsRS::BindData(tBinding& binding)
{
    tProcessingControlsTbl& r = rowData_;
    BindRow(binding, &r.ProcessingControlsID,
                                &r.Name,
                                &r.Controls,
                                static_cast<void*>(nullptr));
}

void tProcessingRunRS::BindData(tBinding& binding)
{
    tProcessingRunTbl& r = rowData_;
    BindRow(binding, &r.ProcessingRunID,
                                &r.ProcessingControlsID,
                                &r.TimeOfRun,
                                &r.SourceReferenceID,
                                &r.Description,
                                static_cast<void*>(nullptr));
}

void tSourceReferenceRS::BindData(tBinding& binding)
{
    SuppressCRUDEvents(1);
    tSourceReferenceTbl& r = rowData_;
    BindRow(binding, &r.ExternalFileReferenceID,
                                &r.Url,
                                &r.Description,
                                &r.Type,
                                &r.fFileIsAvailable,
                                static_cast<void*>(nullptr));
}

void tSegmentRS::BindData(tBinding& binding)
{
    tSegmentTbl& r = rowData_;
    BindRow(binding, &r.SegmentID,
                                &r.CDBID,
                                &r.StartTime,
                                &r.EditStartTime,
                                &r.StopTime,
                                &r.EditStopTime,
                                &r.SegmentType,
                                &r.SegmentCount1,
                                &r.SegmentCount2,
                                static_cast<void*>(nullptr));
}

void tTextRS::BindData(tBinding& binding)
{
    tTextTbl& r = rowData_;
    BindRow(binding, &r.TextID,
                                &r.TextExpression,
                                &r.Easting,
                                &r.Northing,
                                &r.Orientation,
                                &r.AnchorType,
                                &r.LayerID,
                                &r.TextStyleID,
                                static_cast<void*>(nullptr));
}

void tTransformationParameterGroupRS::BindData(tBinding& binding)
{
    tTransformationParameterGroupTbl& r = rowData_;
    BindRow(binding, &r.TransformationParameterGroupID,
                                &r.GroupType,
                                &r.Name,
                                &r.Parameter1,
                                &r.Parameter2,
                                &r.Parameter3,
                                &r.Parameter4,
                                &r.Parameter5,
                                &r.Parameter6,
                                &r.Parameter7,
                                &r.Parameter1State,
                                &r.Parameter2State,
                                &r.Parameter3State,
                                &r.Parameter4State,
                                &r.Parameter5State,
                                &r.Parameter6State,
                                &r.Parameter7State,
                                static_cast<void*>(nullptr));
}

void tVarianceComponentGroupRS::BindData(tBinding& binding)
{
    tVarianceComponentGroupTbl& r = rowData_;
    BindRow(binding, &r.VarianceComponentGroupID,
                                &r.GroupType,
                                &r.Name,
                                static_cast<void*>(nullptr));
}

void tEphemerisUpdateRS::BindData(tBinding& binding)
{
    tEphemerisUpdateTbl& r = rowData_;
    BindRow(binding, &r.EphemerisUpdateID,
                                &r.CDBID,
                                &r.SVID,
                                &r.EphemerisWeek,
                                &r.EphemerisValue1,
                                &r.EphemerisValue2,
                                &r.EphemerisCount1,
                                &r.EphemerisCount2,
                                &r.EphemerisCount3,
                                &r.EphemerisValue3,
                                &r.EphemerisValue4,
                                &r.EphemerisValue5,
                                &r.EphemerisDistance,
                                &r.EphemerisValue6,
                                &r.EphemerisValue7,
                                &r.EphemerisValue8,
                                &r.fEphemerisFlag1,
                                &r.fEphemerisFlag2,
                                static_cast<void*>(nullptr));
}

void tGPSFlagRS::BindData(tBinding& binding)
{
    tGPSFlagTbl& r = rowData_;
    BindRow(binding, &r.GPSFlagID,
                                &r.CDBID,
                                &r.SVID,
                                &r.StartWeek,
                                &r.StartSeconds,
                                &r.StopWeek,
                                &r.StopSeconds,
                                &r.FlagCode,
                                &r.FlagCount1,
                                &r.FlagCount2,
                                &r.FlagCount3,
                                &r.fFlag1,
                                &r.fFlag2,
                                &r.FlagCount4,
                                &r.FlagCount5,
                                &r.fFlag3,
                                &r.fFlag4,
                                &r.fFlag5,
                                &r.fFlag6,
                                &r.fFlag7,
                                &r.fFlag8,
                                &r.fFlag9,
                                &r.fFlag10,
                                static_cast<void*>(nullptr));
}

void tKinematicInitRS::BindData(tBinding& binding)
{
    tKinematicInitTbl& r = rowData_;
    BindRow(binding, &r.KinematicInitID,
                                &r.BaseCDBID,
                                &r.RoverCDBID,
                                &r.PointObsPairID,
                                &r.InitializationVectorID,
                                &r.InitCount1,
                                &r.InitCount2,
                                static_cast<void*>(nullptr));
}

void tLaserObservationRS::BindData(tBinding& binding)
{
    tLaserObservationTbl& r = rowData_;
    BindRow(binding, &r.LaserObservationID,
                                &r.InstrumentSetupID,
                                &r.TargetSetupID,
                                &r.SourceReferenceID,
                                &r.Azimuth,
                                &r.LaserAngle1,
                                &r.LaserAngle2,
                                &r.SlopeDistance,
                                &r.Time,
                                &r.Quality,
                                &r.ObservationStatus,
                                &r.ObservationUsage,
                                static_cast<void*>(nullptr));
}

void tLLCoordinateRS::BindData(tBinding& binding)
{
    tLLCoordinateTbl& r = rowData_;
    BindRow(binding, &r.LLCoordinateID,
                                &r.PointID,
                                &r.Latitude,
                                &r.Longitude,
                                &r.Elevation,
                                &r.EllipsoidHeight,
                                &r.HorizontalQuality,
                                &r.ElevationQuality,
                                &r.EllipsoidHeightQuality,
                                &r.HorizSourceRefID,
                                &r.ElevationSourceRefID,
                                &r.EllipsoidHeightSourceRefID,
                                &r.CSIBReference,
                                &r.ObservationStatus,
                                &r.CoordinateUsage,
                                static_cast<void*>(nullptr));
}
void tLLCoordinateRS::ReferencedPoints(long& first, long& second)
{
    first = rowData_.PointID;
    second = 0;
}

void tLLStartCoordinateRS::BindData(tBinding& binding)
{
    tLLStartCoordinateTbl& r = rowData_;
    BindRow(binding, &r.LLStartCoordinateID,
                                &r.PointID,
                                &r.Latitude,
                                &r.Longitude,
                                &r.EllipsoidHeight,
                                static_cast<void*>(nullptr));
}

void tNECoordinateRS::BindData(tBinding& binding)
{
    tNECoordinateTbl& r = rowData_;
    BindRow(binding, &r.NECoordinateID,
                                &r.PointID,
                                &r.Northing,
                                &r.Easting,
                                &r.Elevation,
                                &r.EllipsoidHeight,
                                &r.HorizontalQuality,
                                &r.ElevationQuality,
                                &r.EllipsoidHeightQuality,
                                &r.HorizSourceRefID,
                                &r.ElevationSourceRefID,
                                &r.EllipsoidHeightSourceRefID,
                                &r.CSIBReference,
                                &r.ObservationStatus,
                                &r.CoordinateUsage,
                                static_cast<void*>(nullptr));
}
void tNECoordinateRS::ReferencedPoints(long& first, long& second)
{
    first = rowData_.PointID;
    second = 0;
}

void tObservedGeoidHeightRS::BindData(tBinding& binding)
{
    tObservedGeoidHeightTbl& r = rowData_;
    BindRow(binding, &r.ObservedGeoidHeightID,
                                &r.PointID,
                                &r.GeoidSeparation,
                                &r.GeoidSeparationStdError,
                                &r.ObservationStatus,
                                &r.ObservationUsage,
                                &r.fAdjustmentEnabled,
                                static_cast<void*>(nullptr));
}
void tObservedGeoidHeightRS::ReferencedPoints(long& first, long& second)
{
    first = rowData_.PointID;
    second = 0;
}

void tPointAdjustmentInfoRS::BindData(tBinding& binding)
{
    tPointAdjustmentInfoTbl& r = rowData_;
    BindRow(binding, &r.PointAdjustmentInfoID,
                                &r.PointID,
                                &r.NetworkAdjustmentControlsID,
                                &r.SigmaX,
                                &r.SigmaY,
                                &r.SigmaEllipsoidHeight,
                                &r.AdjustmentValue1,
                                &r.AdjustmentValue2,
                                &r.AdjustmentValue3,
                                &r.SemiMajorAxis,
                                &r.SemiMinorAxis,
                                &r.ErrorEllipseOrientation,
                                static_cast<void*>(nullptr));
}

void tPointObsRS::BindData(tBinding& binding)
{
    tPointObsTbl& r = rowData_;
    BindRow(binding, &r.PointObservationID,
                                &r.PointID,
                                &r.Time,
                                &r.ObservationStatus,
                                &r.AntennaSetupID,
                                &r.Type,
                                &r.CDBID,
                                &r.SegmentID,
                                &r.SourceReferenceID,
                                static_cast<void*>(nullptr));
}
void tPointObsRS::ReferencedPoints(long& first, long& second)
{
    first = rowData_.PointID;
    second = 0;
}

void tPointObsPairRS::BindData(tBinding& binding)
{
    tPointObsPairTbl& r = rowData_;
    BindRow(binding, &r.PointObsPairID,
                                &r.PtObsID1,
                                &r.PtObsID2,
                                &r.VectorID,
                                &r.ObservationStatus,
                                &r.ObservationUsage,
                                &r.fIsTrivial,
                                &r.fAdjustmentEnabled,
                                &r.fUserReversed,
                                static_cast<void*>(nullptr));
}

void tPositionSolutionRS::BindData(tBinding& binding)
{
    tPositionSolutionTbl& r = rowData_;
    BindRow(binding, &r.PositionSolutionID,
                                &r.PointObsID,
                                &r.StartTime,
                                &r.StopTime,
                                &r.ProcessorType,
                                &r.SolutionQuality,
                                &r.ProcessingRunID,
                                &r.SourceReferenceID,
                                &r.Latitude,
                                &r.Longitude,
                                &r.EllipsoidHeight,
                                &r.Quality,
                                &r.SolutionType,
                                &r.SolutionFrequency,
                                &r.RMS,
                                &r.SolutionValue1,
                                &r.SolutionValue2,
                                &r.CovarianceXX,
                                &r.CovarianceXY,
                                &r.CovarianceXZ,
                                &r.CovarianceYY,
                                &r.CovarianceYZ,
                                &r.CovarianceZZ,
                                &r.ReferenceVariance,
                                &r.HorizontalPrecision,
                                &r.VerticalPrecision,
                                &r.ObservationStatus,
                                &r.ObservationUsage,
                                &r.fSolutionFlag1,
                                &r.fSolutionFlag2,
                                &r.SolutionCount1,
                                &r.SolutionCount2,
                                static_cast<void*>(nullptr));
}

void tReducedObservationRS::BindData(tBinding& binding)
{
    tReducedObservationTbl& r = rowData_;
    BindRow(binding, &r.ReducedObservationID,
                                &r.FromPointID,
                                &r.ToPointID,
                                &r.SourceReferenceID,
                                &r.Azimuth,
                                &r.ReducedDistance1,
                                &r.ReducedDistance2,
                                &r.Quality,
                                &r.ObservationStatus,
                                &r.ObservationUsage,
                                static_cast<void*>(nullptr));
}
void tReducedObservationRS::ReferencedPoints(long& first, long& second)
{
    first = rowData_.FromPointID;
    second = rowData_.ToPointID;
}

void tSolutionRS::BindData(tBinding& binding)
{
    tSolutionTbl& r = rowData_;
    BindRow(binding, &r.SolutionID,
                                &r.SolutionType,
                                &r.SolutionFrequency,
                                &r.RMS,
                                &r.Ratio,
                                &r.ReferenceVariance,
                                &r.StartTime,
                                &r.StopTime,
                                &r.fSolutionFlag,
                                static_cast<void*>(nullptr));
}

void tStakeOutPointRS::BindData(tBinding& binding)
{
    tStakeOutPointTbl& r = rowData_;
    BindRow(binding, &r.StakeOutPointID,
                                &r.ZorPointID,
                                &r.SourceReferenceID,
                                &r.PolarDeltaAzimuth,
                                &r.PolarDeltaLength,
                                &r.DeltaElevation,
                                &r.StakeOutDeltaElevation2,
                                &r.LinkType,
                                &r.LinkID,
                                &r.StakeOutCode,
                                static_cast<void*>(nullptr));
}

void tStakeOutLinearRS::BindData(tBinding& binding)
{
    tStakeOutLinearTbl& r = rowData_;
    BindRow(binding, &r.StakeOutLinearID,
                                &r.StakeOutPointID,
                                &r.LineName,
                                &r.Station,
                                &r.LinearDelta1,
                                &r.LinearDeltaElevation,
                                &r.LinearDelta2,
                                &r.LinearDelta3,
                                static_cast<void*>(nullptr));
}

void tStakeOutRoadRS::BindData(tBinding& binding)
{
    tStakeOutRoadTbl& r = rowData_;
    BindRow(binding, &r.StakeOutRoadID,
                                &r.StakeOutPointID,
                                &r.Offset,
                                &r.DesignElevation,
                                &r.RoadName,
                                &r.RoadCode,
                                static_cast<void*>(nullptr));
}

void tStakeOutCatchPointRS::BindData(tBinding& binding)
{
    tStakeOutCatchPointTbl& r = rowData_;
    BindRow(binding, &r.StakeOutCatchPointID,
                                &r.StakeOutPointID,
                                &r.CatchValue,
                                &r.CatchDelta1,
                                &r.CatchCode,
                                &r.Offset,
                                &r.DesignElevation,
                                &r.CatchDelta2,
                                &r.CatchDeltaElevation,
                                &r.CatchDelta3,
                                &r.CatchDelta4,
                                static_cast<void*>(nullptr));
}

void tStakeOutTemplateDeltaRS::BindData(tBinding& binding)
{
    tStakeOutTemplateDeltaTbl& r = rowData_;
    BindRow(binding, &r.StakeOutTemplateDeltaID,
                                &r.StakeOutPointID,
                                &r.TemplateName,
                                &r.TemplateDelta,
                                &r.TemplateDeltaElevation,
                                static_cast<void*>(nullptr));
}

void tStakeOutDTMRS::BindData(tBinding& binding)
{
    tStakeOutDTMTbl& r = rowData_;
    BindRow(binding, &r.StakeOutDTMID,
                                &r.StakeOutPointID,
                                &r.DTMName,
                                &r.DTMDeltaElevation,
                                static_cast<void*>(nullptr));
}

void tStationAndOffsetRS::BindData(tBinding& binding)
{
    tStationAndOffsetTbl& r = rowData_;
    BindRow(binding, &r.StationAndOffsetID,
                                &r.PointID,
                                &r.SourceReferenceID,
                                &r.LineName,
                                &r.Station,
                                &r.Offset,
                                &r.DeltaElevation,
                                static_cast<void*>(nullptr));
}

void tTerrestrialObservationRS::BindData(tBinding& binding)
{
    tTerrestrialObservationTbl& r = rowData_;
    BindRow(binding, &r.TerrestrialObservationID,
                                &r.TerrestrialSetupID,
                                &r.TargetSetupID,
                                &r.SourceReferenceID,
                                &r.VarianceComponentGroupID,
                                &r.TransformationParameterGroupID,
                                &r.Time,
                                &r.HorizontalAngle,
                                &r.HorizontalAngleStdError,
                                &r.VerticalAngle,
                                &r.VerticalAngleStdError,
                                &r.Distance,
                                &r.DistanceStdError,
                                &r.ObservationCode1,
                                &r.Quality,
                                &r.ObservationStatus,
                                &r.ObservationUsage,
                                &r.ObservationCode2,
                                &r.ObservationValue1,
                                &r.ObservationValue2,
                                &r.fAdjustmentEnabled,
                                &r.fUserReversed,
                                &r.fObservationFlag,
                                &r.ObservationValue3,
                                &r.SequenceNumber,
                                &r.ObservationDistance,
                                static_cast<void*>(nullptr));
}

void tTerrestrialSetupRS::BindData(tBinding& binding)
{
    tTerrestrialSetupTbl& r = rowData_;
    BindRow(binding, &r.TerrestrialSetupID,
                                &r.PointID,
                                &r.StartTime,
                                &r.StopTime,
                                &r.InstrumentHeight,
                                &r.fSetupFlag,
                                &r.SetupDistance1,
                                &r.SetupDistance2,
                                &r.BacksightPointID,
                                &r.BacksightBearing,
                                &r.SetupAngle,
                                &r.SourceReferenceID,
                                &r.SetupValue,
                                &r.SetupType,
                                static_cast<void*>(nullptr));
}
void tTerrestrialSetupRS::ReferencedPoints(long& first, long& second)
{
    first = rowData_.PointID;
    second = rowData_.BacksightPointID;
}

void tVectorRS::BindData(tBinding& binding)
{
    tVectorTbl& r = rowData_;
    BindRow(binding, &r.VectorID,
                                &r.PointObsPairID,
                                &r.ProcessingRunID,
                                &r.SolutionID,
                                &r.SourceReferenceID,
                                &r.VarianceComponentGroupID,
                                &r.TransformationParameterGroupID,
                                &r.StartTime,
                                &r.StopTime,
                                &r.ProcessorType,
                                &r.SolutionQuality,
                                &r.DeltaX,
                                &r.DeltaY,
                                &r.DeltaZ,
                                &r.DeltaNorth,
                                &r.DeltaEast,
                                &r.DeltaUp,
                                &r.HorizontalPrecision,
                                &r.VerticalPrecision,
                                &r.Quality,
                                &r.SatelliteCount,
                                &r.fVectorFlag1,
                                &r.fVectorFlag2,
                                static_cast<void*>(nullptr));
}

void tVectorQualityRS::BindData(tBinding& binding)
{
    tVectorQualityTbl& r = rowData_;
    BindRow(binding, &r.VectorQualityID,
                                &r.VectorID,
                                &r.CovarianceXX,
                                &r.CovarianceXY,
                                &r.CovarianceXZ,
                                &r.CovarianceYY,
                                &r.CovarianceYZ,
                                &r.CovarianceZZ,
                                &r.RMS,
                                &r.QualityValue1,
                                &r.QualityValue2,
                                &r.QualityValue3,
                                &r.QualityValue4,
                                &r.QualityCount1,
                                &r.QualityCount2,
                                &r.QualityValue5,
                                &r.QualityValue6,
                                &r.QualityValue7,
                                &r.QualityValue8,
                                &r.SemiMajorAxis,
                                &r.SemiMinorAxis,
                                &r.ErrorEllipseOrientation,
                                &r.QualityValue9,
                                static_cast<void*>(nullptr));
}

void tEventPropertiesRS::BindData(tBinding& binding)
{
    tEventPropertiesTbl& r = rowData_;
    BindRow(binding, &r.EventPropertiesID,
                                &r.PointObsID,
                                &r.EventValue1,
                                &r.EventValue2,
                                &r.EventValue3,
                                &r.EventValue4,
                                static_cast<void*>(nullptr));
}

// ---- tAnyAnnotationRS ----------------------------------------------------------------------------
tAnyAnnotationRS::tAnyAnnotationRS(tTableType type) : tTableRS(type) { row_ = &rowData_; }

void tAnyAnnotationRS::BindData(tBinding& binding)
{
    tAnnotationTbl& r = rowData_;
    BindRow(binding, &r.AnnotationID, &r.ParentID, &r.TextExpression, &r.LocationType, &r.Easting, &r.Northing,
            &r.Orientation, &r.fAnnotationFlag, &r.LayerID, &r.TextStyleID, &r.Easting2, &r.Northing2,
            &r.Orientation2, static_cast<void*>(nullptr));
}
