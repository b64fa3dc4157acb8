#pragma once
// The per-table record sets: one class per table of the project database, named after its row
// structure with RS in place of Tbl. Each owns one row structure, binds every column of its table
// to it at every open, and is created by CreateTableRS from its table type. tAnyAnnotationRS
// serves any of the three annotation tables.
#include "engine/db/tRSBase.h"
#include "engine/schema/tTableRows.h"

class tAnnotTemplateRS : public tTableRSTemplate<tAnnotTemplateTbl, static_cast<tTableType>(2)> {
public:
    tAnnotTemplateRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tDatabaseSettingRS : public tTableRSTemplate<tDatabaseSettingTbl, static_cast<tTableType>(3)> {
public:
    tDatabaseSettingRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tLayerRS : public tTableRSTemplate<tLayerTbl, static_cast<tTableType>(4)> {
public:
    tLayerRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tLineStyleRS : public tTableRSTemplate<tLineStyleTbl, static_cast<tTableType>(5)> {
public:
    tLineStyleRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tPointStyleRS : public tTableRSTemplate<tPointStyleTbl, static_cast<tTableType>(6)> {
public:
    tPointStyleRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tSelectionSetNameRS : public tTableRSTemplate<tSelectionSetNameTbl, static_cast<tTableType>(7)> {
public:
    tSelectionSetNameRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tSelectionSetDataRS : public tTableRSTemplate<tSelectionSetDataTbl, static_cast<tTableType>(8)> {
public:
    tSelectionSetDataRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tTextStyleRS : public tTableRSTemplate<tTextStyleTbl, static_cast<tTableType>(9)> {
public:
    tTextStyleRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tAntennaMethodRS : public tTableRSTemplate<tAntennaMethodTbl, static_cast<tTableType>(13)> {
public:
    tAntennaMethodRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tAntennaSetupRS : public tTableRSTemplate<tAntennaSetupTbl, static_cast<tTableType>(14)> {
public:
    tAntennaSetupRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tArcRS : public tTableRSTemplate<tArcTbl, static_cast<tTableType>(15)> {
public:
    tArcRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tArcAnnotationRS : public tTableRSTemplate<tAnnotationTbl, static_cast<tTableType>(16)> {
public:
    tArcAnnotationRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tAzimuthRS : public tTableRSTemplate<tAzimuthTbl, static_cast<tTableType>(17)> {
public:
    tAzimuthRS() = default;
    void ReferencedPoints(long& first, long& second) override;

private:
    void BindData(tBinding& binding) override;
};

class tCDBRS : public tTableRSTemplate<tCDBTbl, static_cast<tTableType>(18)> {
public:
    tCDBRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tCSIBRS : public tTableRSTemplate<tCSIBTbl, static_cast<tTableType>(19)> {
public:
    tCSIBRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tCurveRS : public tTableRSTemplate<tCurveTbl, static_cast<tTableType>(20)> {
public:
    tCurveRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tFlagRS : public tTableRSTemplate<tFlagTbl, static_cast<tTableType>(21)> {
public:
    tFlagRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tGPSEquipmentInfoRS : public tTableRSTemplate<tGPSEquipmentInfoTbl, static_cast<tTableType>(22)> {
public:
    tGPSEquipmentInfoRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tInitializationVectorRS : public tTableRSTemplate<tInitializationVectorTbl, static_cast<tTableType>(23)> {
public:
    tInitializationVectorRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tLevelRunRS : public tTableRSTemplate<tLevelRunTbl, static_cast<tTableType>(24)> {
public:
    tLevelRunRS() = default;
    void ReferencedPoints(long& first, long& second) override;

private:
    void BindData(tBinding& binding) override;
};

class tLineRS : public tTableRSTemplate<tLineTbl, static_cast<tTableType>(25)> {
public:
    tLineRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tLineAnnotationRS : public tTableRSTemplate<tAnnotationTbl, static_cast<tTableType>(26)> {
public:
    tLineAnnotationRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tNetworkAdjustmentControlsRS : public tTableRSTemplate<tNetworkAdjustmentControlsTbl, static_cast<tTableType>(28)> {
public:
    tNetworkAdjustmentControlsRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tNetworkAdjustmentParamsRS : public tTableRSTemplate<tNetworkAdjustmentParamsTbl, static_cast<tTableType>(29)> {
public:
    tNetworkAdjustmentParamsRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tNoteRS : public tTableRSTemplate<tNoteTbl, static_cast<tTableType>(30)> {
public:
    tNoteRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tPointAnnotationRS : public tTableRSTemplate<tAnnotationTbl, static_cast<tTableType>(31)> {
public:
    tPointAnnotationRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tProcessingControlsRS : public tTableRSTemplate<tProcessingControlsTbl, static_cast<tTableType>(32)> {
public:
    tProcessingControlsRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tProcessingRunRS : public tTableRSTemplate<tProcessingRunTbl, static_cast<tTableType>(33)> {
public:
    tProcessingRunRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tSourceReferenceRS : public tTableRSTemplate<tSourceReferenceTbl, static_cast<tTableType>(34)> {
public:
    tSourceReferenceRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tSegmentRS : public tTableRSTemplate<tSegmentTbl, static_cast<tTableType>(35)> {
public:
    tSegmentRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tTextRS : public tTableRSTemplate<tTextTbl, static_cast<tTableType>(36)> {
public:
    tTextRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tTransformationParameterGroupRS : public tTableRSTemplate<tTransformationParameterGroupTbl, static_cast<tTableType>(37)> {
public:
    tTransformationParameterGroupRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tVarianceComponentGroupRS : public tTableRSTemplate<tVarianceComponentGroupTbl, static_cast<tTableType>(38)> {
public:
    tVarianceComponentGroupRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tEphemerisUpdateRS : public tTableRSTemplate<tEphemerisUpdateTbl, static_cast<tTableType>(42)> {
public:
    tEphemerisUpdateRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tGPSFlagRS : public tTableRSTemplate<tGPSFlagTbl, static_cast<tTableType>(43)> {
public:
    tGPSFlagRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tKinematicInitRS : public tTableRSTemplate<tKinematicInitTbl, static_cast<tTableType>(44)> {
public:
    tKinematicInitRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tLaserObservationRS : public tTableRSTemplate<tLaserObservationTbl, static_cast<tTableType>(45)> {
public:
    tLaserObservationRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tLLCoordinateRS : public tTableRSTemplate<tLLCoordinateTbl, static_cast<tTableType>(46)> {
public:
    tLLCoordinateRS() = default;
    void ReferencedPoints(long& first, long& second) override;

private:
    void BindData(tBinding& binding) override;
};

class tLLStartCoordinateRS : public tTableRSTemplate<tLLStartCoordinateTbl, static_cast<tTableType>(47)> {
public:
    tLLStartCoordinateRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tNECoordinateRS : public tTableRSTemplate<tNECoordinateTbl, static_cast<tTableType>(48)> {
public:
    tNECoordinateRS() = default;
    void ReferencedPoints(long& first, long& second) override;

private:
    void BindData(tBinding& binding) override;
};

class tObservedGeoidHeightRS : public tTableRSTemplate<tObservedGeoidHeightTbl, static_cast<tTableType>(49)> {
public:
    tObservedGeoidHeightRS() = default;
    void ReferencedPoints(long& first, long& second) override;

private:
    void BindData(tBinding& binding) override;
};

class tPointAdjustmentInfoRS : public tTableRSTemplate<tPointAdjustmentInfoTbl, static_cast<tTableType>(50)> {
public:
    tPointAdjustmentInfoRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tPointObsRS : public tTableRSTemplate<tPointObsTbl, static_cast<tTableType>(51)> {
public:
    tPointObsRS() = default;
    void ReferencedPoints(long& first, long& second) override;

private:
    void BindData(tBinding& binding) override;
};

class tPointObsPairRS : public tTableRSTemplate<tPointObsPairTbl, static_cast<tTableType>(52)> {
public:
    tPointObsPairRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tPositionSolutionRS : public tTableRSTemplate<tPositionSolutionTbl, static_cast<tTableType>(53)> {
public:
    tPositionSolutionRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tReducedObservationRS : public tTableRSTemplate<tReducedObservationTbl, static_cast<tTableType>(54)> {
public:
    tReducedObservationRS() = default;
    void ReferencedPoints(long& first, long& second) override;

private:
    void BindData(tBinding& binding) override;
};

class tSolutionRS : public tTableRSTemplate<tSolutionTbl, static_cast<tTableType>(55)> {
public:
    tSolutionRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tStakeOutPointRS : public tTableRSTemplate<tStakeOutPointTbl, static_cast<tTableType>(56)> {
public:
    tStakeOutPointRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tStakeOutLinearRS : public tTableRSTemplate<tStakeOutLinearTbl, static_cast<tTableType>(57)> {
public:
    tStakeOutLinearRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tStakeOutRoadRS : public tTableRSTemplate<tStakeOutRoadTbl, static_cast<tTableType>(58)> {
public:
    tStakeOutRoadRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tStakeOutCatchPointRS : public tTableRSTemplate<tStakeOutCatchPointTbl, static_cast<tTableType>(59)> {
public:
    tStakeOutCatchPointRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tStakeOutTemplateDeltaRS : public tTableRSTemplate<tStakeOutTemplateDeltaTbl, static_cast<tTableType>(60)> {
public:
    tStakeOutTemplateDeltaRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tStakeOutDTMRS : public tTableRSTemplate<tStakeOutDTMTbl, static_cast<tTableType>(61)> {
public:
    tStakeOutDTMRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tStationAndOffsetRS : public tTableRSTemplate<tStationAndOffsetTbl, static_cast<tTableType>(62)> {
public:
    tStationAndOffsetRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tTerrestrialObservationRS : public tTableRSTemplate<tTerrestrialObservationTbl, static_cast<tTableType>(63)> {
public:
    tTerrestrialObservationRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tTerrestrialSetupRS : public tTableRSTemplate<tTerrestrialSetupTbl, static_cast<tTableType>(64)> {
public:
    tTerrestrialSetupRS() = default;
    void ReferencedPoints(long& first, long& second) override;

private:
    void BindData(tBinding& binding) override;
};

class tVectorRS : public tTableRSTemplate<tVectorTbl, static_cast<tTableType>(65)> {
public:
    tVectorRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tVectorQualityRS : public tTableRSTemplate<tVectorQualityTbl, static_cast<tTableType>(66)> {
public:
    tVectorQualityRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tEventPropertiesRS : public tTableRSTemplate<tEventPropertiesTbl, static_cast<tTableType>(67)> {
public:
    tEventPropertiesRS() = default;

private:
    void BindData(tBinding& binding) override;
};

class tAnyAnnotationRS : public tTableRS {
public:
    // The type must be one of the annotation tables (16, 26 or 31).
    explicit tAnyAnnotationRS(tTableType type);
    unsigned RowSize() const override { return static_cast<unsigned>(sizeof(tAnnotationTbl)); }
    tAnnotationTbl& RowData() { return rowData_; }

private:
    void BindData(tBinding& binding) override;
    tAnnotationTbl rowData_{};
};
