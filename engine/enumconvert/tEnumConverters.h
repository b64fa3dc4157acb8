#pragma once
// The catalogue of enumerated converters: one member per choice list of the system. A member's
// constructor fills it with its items, in catalogue order, from the texts of the resource library;
// it raises E_POINTER when the converter component is not available.

#include "base/converter/CoreCvtEnums.h"
#include "engine/enumconvert/tCOMEnumConverter.h"
#include "engine/units/UnitTypes.h"

class tAngleUnitsConverter : public tCOMEnumConverter<CORECVTLib::cvtAngleUnits> {
public:
    tAngleUnitsConverter();
    tAngleUnitsConverter(const tAngleUnitsConverter& source) : tCOMEnumConverter<CORECVTLib::cvtAngleUnits>(source) {}
    ~tAngleUnitsConverter() override;
    tAngleUnitsConverter* Clone() const override { return new tAngleUnitsConverter(*this); }
};

class tDegreesFormatConverter : public tCOMEnumConverter<tDegreesFormat> {
public:
    tDegreesFormatConverter();
    tDegreesFormatConverter(const tDegreesFormatConverter& source) : tCOMEnumConverter<tDegreesFormat>(source) {}
    ~tDegreesFormatConverter() override;
    tDegreesFormatConverter* Clone() const override { return new tDegreesFormatConverter(*this); }
};

class tGradsMilsFormatConverter : public tCOMEnumConverter<tGradsMilsFormat> {
public:
    tGradsMilsFormatConverter();
    tGradsMilsFormatConverter(const tGradsMilsFormatConverter& source) : tCOMEnumConverter<tGradsMilsFormat>(source) {}
    ~tGradsMilsFormatConverter() override;
    tGradsMilsFormatConverter* Clone() const override { return new tGradsMilsFormatConverter(*this); }
};

class tAzimuthFormatConverter : public tCOMEnumConverter<tAzimuthFormat> {
public:
    tAzimuthFormatConverter();
    tAzimuthFormatConverter(const tAzimuthFormatConverter& source) : tCOMEnumConverter<tAzimuthFormat>(source) {}
    ~tAzimuthFormatConverter() override;
    tAzimuthFormatConverter* Clone() const override { return new tAzimuthFormatConverter(*this); }
};

class tAzimuthTypesConverter : public tCOMEnumConverter<tAzimuthTypes> {
public:
    tAzimuthTypesConverter();
    tAzimuthTypesConverter(const tAzimuthTypesConverter& source) : tCOMEnumConverter<tAzimuthTypes>(source) {}
    ~tAzimuthTypesConverter() override;
    tAzimuthTypesConverter* Clone() const override { return new tAzimuthTypesConverter(*this); }
};

class tGradeFormatTypesConverter : public tCOMEnumConverter<tGradeFormatTypes> {
public:
    tGradeFormatTypesConverter();
    tGradeFormatTypesConverter(const tGradeFormatTypesConverter& source) : tCOMEnumConverter<tGradeFormatTypes>(source) {}
    ~tGradeFormatTypesConverter() override;
    tGradeFormatTypesConverter* Clone() const override { return new tGradeFormatTypesConverter(*this); }
};

class tGradeRatioTypesConverter : public tCOMEnumConverter<tGradeRatioTypes> {
public:
    tGradeRatioTypesConverter();
    tGradeRatioTypesConverter(const tGradeRatioTypesConverter& source) : tCOMEnumConverter<tGradeRatioTypes>(source) {}
    ~tGradeRatioTypesConverter() override;
    tGradeRatioTypesConverter* Clone() const override { return new tGradeRatioTypesConverter(*this); }
};

class tStationingTypesConverter : public tCOMEnumConverter<tStationingTypes> {
public:
    tStationingTypesConverter();
    tStationingTypesConverter(const tStationingTypesConverter& source) : tCOMEnumConverter<tStationingTypes>(source) {}
    ~tStationingTypesConverter() override;
    tStationingTypesConverter* Clone() const override { return new tStationingTypesConverter(*this); }
};

class tVolumeTypesConverter : public tCOMEnumConverter<tVolumeTypes> {
public:
    tVolumeTypesConverter();
    tVolumeTypesConverter(const tVolumeTypesConverter& source) : tCOMEnumConverter<tVolumeTypes>(source) {}
    ~tVolumeTypesConverter() override;
    tVolumeTypesConverter* Clone() const override { return new tVolumeTypesConverter(*this); }
};

class tWGSDisplayTypesConverter : public tCOMEnumConverter<tWGSDisplayTypes> {
public:
    tWGSDisplayTypesConverter();
    tWGSDisplayTypesConverter(const tWGSDisplayTypesConverter& source) : tCOMEnumConverter<tWGSDisplayTypes>(source) {}
    ~tWGSDisplayTypesConverter() override;
    tWGSDisplayTypesConverter* Clone() const override { return new tWGSDisplayTypesConverter(*this); }
};

class tAzimuthAbbreviatedTypeConverter : public tCOMEnumConverter<tAzimuthTypes> {
public:
    tAzimuthAbbreviatedTypeConverter();
    tAzimuthAbbreviatedTypeConverter(const tAzimuthAbbreviatedTypeConverter& source) : tCOMEnumConverter<tAzimuthTypes>(source) {}
    ~tAzimuthAbbreviatedTypeConverter() override;
    tAzimuthAbbreviatedTypeConverter* Clone() const override { return new tAzimuthAbbreviatedTypeConverter(*this); }
};

class tFixedHeightsConverter : public tCOMEnumConverter<tFixedHeights> {
public:
    tFixedHeightsConverter();
    tFixedHeightsConverter(const tFixedHeightsConverter& source) : tCOMEnumConverter<tFixedHeights>(source) {}
    ~tFixedHeightsConverter() override;
    tFixedHeightsConverter* Clone() const override { return new tFixedHeightsConverter(*this); }
};

class tFlowOutConverter : public tCOMEnumConverter<tFlowOutTypes> {
public:
    tFlowOutConverter();
    tFlowOutConverter(const tFlowOutConverter& source) : tCOMEnumConverter<tFlowOutTypes>(source) {}
    ~tFlowOutConverter() override;
    tFlowOutConverter* Clone() const override { return new tFlowOutConverter(*this); }
};

class tLazyCoordinateConverter : public tCOMEnumConverter<tLazyCoordinateStates> {
public:
    tLazyCoordinateConverter();
    tLazyCoordinateConverter(const tLazyCoordinateConverter& source) : tCOMEnumConverter<tLazyCoordinateStates>(source) {}
    ~tLazyCoordinateConverter() override;
    tLazyCoordinateConverter* Clone() const override { return new tLazyCoordinateConverter(*this); }
};

class tLatLongFormatConverter : public tCOMEnumConverter<tAngleFormat> {
public:
    tLatLongFormatConverter();
    tLatLongFormatConverter(const tLatLongFormatConverter& source) : tCOMEnumConverter<tAngleFormat>(source) {}
    ~tLatLongFormatConverter() override;
    tLatLongFormatConverter* Clone() const override { return new tLatLongFormatConverter(*this); }
};

class tScaleFormatConverter : public tCOMEnumConverter<tScaleFormat> {
public:
    tScaleFormatConverter();
    tScaleFormatConverter(const tScaleFormatConverter& source) : tCOMEnumConverter<tScaleFormat>(source) {}
    ~tScaleFormatConverter() override;
    tScaleFormatConverter* Clone() const override { return new tScaleFormatConverter(*this); }
};

class tBooleanConverter : public tCOMEnumConverter<int> {
public:
    tBooleanConverter();
    tBooleanConverter(const tBooleanConverter& source) : tCOMEnumConverter<int>(source) {}
    ~tBooleanConverter() override;
    tBooleanConverter* Clone() const override { return new tBooleanConverter(*this); }
};

class tYesNoConverter : public tCOMEnumConverter<int> {
public:
    tYesNoConverter();
    tYesNoConverter(const tYesNoConverter& source) : tCOMEnumConverter<int>(source) {}
    ~tYesNoConverter() override;
    tYesNoConverter* Clone() const override { return new tYesNoConverter(*this); }
};

class tLengthUnitsConverter : public tCOMEnumConverter<CORECVTLib::cvtLengthUnits> {
public:
    tLengthUnitsConverter();
    tLengthUnitsConverter(const tLengthUnitsConverter& source) : tCOMEnumConverter<CORECVTLib::cvtLengthUnits>(source) {}
    ~tLengthUnitsConverter() override;
    tLengthUnitsConverter* Clone() const override { return new tLengthUnitsConverter(*this); }
};

class tAbbreviatedLengthUnitsConverter : public tCOMEnumConverter<tLengthUnits> {
public:
    tAbbreviatedLengthUnitsConverter();
    tAbbreviatedLengthUnitsConverter(const tAbbreviatedLengthUnitsConverter& source) : tCOMEnumConverter<tLengthUnits>(source) {}
    ~tAbbreviatedLengthUnitsConverter() override;
    tAbbreviatedLengthUnitsConverter* Clone() const override { return new tAbbreviatedLengthUnitsConverter(*this); }
};

class tDisplayAngleUnitsConverter : public tCOMEnumConverter<tAngleUnits> {
public:
    tDisplayAngleUnitsConverter();
    tDisplayAngleUnitsConverter(const tDisplayAngleUnitsConverter& source) : tCOMEnumConverter<tAngleUnits>(source) {}
    ~tDisplayAngleUnitsConverter() override;
    tDisplayAngleUnitsConverter* Clone() const override { return new tDisplayAngleUnitsConverter(*this); }
};

class tDistanceTypesConverter : public tCOMEnumConverter<tDistanceTypes> {
public:
    tDistanceTypesConverter();
    tDistanceTypesConverter(const tDistanceTypesConverter& source) : tCOMEnumConverter<tDistanceTypes>(source) {}
    ~tDistanceTypesConverter() override;
    tDistanceTypesConverter* Clone() const override { return new tDistanceTypesConverter(*this); }
};

class tAbbreviatedDistanceTypesConverter : public tCOMEnumConverter<tDistanceTypes> {
public:
    tAbbreviatedDistanceTypesConverter();
    tAbbreviatedDistanceTypesConverter(const tAbbreviatedDistanceTypesConverter& source) : tCOMEnumConverter<tDistanceTypes>(source) {}
    ~tAbbreviatedDistanceTypesConverter() override;
    tAbbreviatedDistanceTypesConverter* Clone() const override { return new tAbbreviatedDistanceTypesConverter(*this); }
};

class tAreaUnitsConverter : public tCOMEnumConverter<tAreaUnits> {
public:
    tAreaUnitsConverter();
    tAreaUnitsConverter(const tAreaUnitsConverter& source) : tCOMEnumConverter<tAreaUnits>(source) {}
    ~tAreaUnitsConverter() override;
    tAreaUnitsConverter* Clone() const override { return new tAreaUnitsConverter(*this); }
};

class tSpeedUnitsConverter : public tCOMEnumConverter<tSpeedUnits> {
public:
    tSpeedUnitsConverter();
    tSpeedUnitsConverter(const tSpeedUnitsConverter& source) : tCOMEnumConverter<tSpeedUnits>(source) {}
    ~tSpeedUnitsConverter() override;
    tSpeedUnitsConverter* Clone() const override { return new tSpeedUnitsConverter(*this); }
};

class tQualityConverter : public tCOMEnumConverter<tQuality> {
public:
    tQualityConverter();
    tQualityConverter(const tQualityConverter& source) : tCOMEnumConverter<tQuality>(source) {}
    ~tQualityConverter() override;
    tQualityConverter* Clone() const override { return new tQualityConverter(*this); }
};

class tFieldMethodConverter : public tCOMEnumConverter<tFieldMethod> {
public:
    tFieldMethodConverter();
    tFieldMethodConverter(const tFieldMethodConverter& source) : tCOMEnumConverter<tFieldMethod>(source) {}
    ~tFieldMethodConverter() override;
    tFieldMethodConverter* Clone() const override { return new tFieldMethodConverter(*this); }
};

class tFieldType50Converter : public tCOMEnumConverter<tFieldType50Values> {
public:
    tFieldType50Converter();
    tFieldType50Converter(const tFieldType50Converter& source) : tCOMEnumConverter<tFieldType50Values>(source) {}
    ~tFieldType50Converter() override;
    tFieldType50Converter* Clone() const override { return new tFieldType50Converter(*this); }
};

class tCoordOrderConverter : public tCOMEnumConverter<int> {
public:
    tCoordOrderConverter();
    tCoordOrderConverter(const tCoordOrderConverter& source) : tCOMEnumConverter<int>(source) {}
    ~tCoordOrderConverter() override;
    tCoordOrderConverter* Clone() const override { return new tCoordOrderConverter(*this); }
};

class tTerrObsDerivationConverter : public tCOMEnumConverter<tTerrObsDerivation> {
public:
    tTerrObsDerivationConverter();
    tTerrObsDerivationConverter(const tTerrObsDerivationConverter& source) : tCOMEnumConverter<tTerrObsDerivation>(source) {}
    ~tTerrObsDerivationConverter() override;
    tTerrObsDerivationConverter* Clone() const override { return new tTerrObsDerivationConverter(*this); }
};

class tCoordinateDisplayTypesConverter : public tCOMEnumConverter<tCoordinateDisplayTypes> {
public:
    tCoordinateDisplayTypesConverter();
    tCoordinateDisplayTypesConverter(const tCoordinateDisplayTypesConverter& source) : tCOMEnumConverter<tCoordinateDisplayTypes>(source) {}
    ~tCoordinateDisplayTypesConverter() override;
    tCoordinateDisplayTypesConverter* Clone() const override { return new tCoordinateDisplayTypesConverter(*this); }
};

class tFieldType62Converter : public tCOMEnumConverter<tFieldType62Values> {
public:
    tFieldType62Converter();
    tFieldType62Converter(const tFieldType62Converter& source) : tCOMEnumConverter<tFieldType62Values>(source) {}
    ~tFieldType62Converter() override;
    tFieldType62Converter* Clone() const override { return new tFieldType62Converter(*this); }
};

class tFieldType63Converter : public tCOMEnumConverter<tFieldType63Values> {
public:
    tFieldType63Converter();
    tFieldType63Converter(const tFieldType63Converter& source) : tCOMEnumConverter<tFieldType63Values>(source) {}
    ~tFieldType63Converter() override;
    tFieldType63Converter* Clone() const override { return new tFieldType63Converter(*this); }
};

class tFieldType65Converter : public tCOMEnumConverter<tFieldType65Values> {
public:
    tFieldType65Converter();
    tFieldType65Converter(const tFieldType65Converter& source) : tCOMEnumConverter<tFieldType65Values>(source) {}
    ~tFieldType65Converter() override;
    tFieldType65Converter* Clone() const override { return new tFieldType65Converter(*this); }
};

class tGPSTimeDisplayTypeConverter : public tCOMEnumConverter<tGPSTimeDisplayTypes> {
public:
    tGPSTimeDisplayTypeConverter();
    tGPSTimeDisplayTypeConverter(const tGPSTimeDisplayTypeConverter& source) : tCOMEnumConverter<tGPSTimeDisplayTypes>(source) {}
    ~tGPSTimeDisplayTypeConverter() override;
    tGPSTimeDisplayTypeConverter* Clone() const override { return new tGPSTimeDisplayTypeConverter(*this); }
};

// Values of the field types 27 (solution type of a vector, 19 items) and 28 (solution type of a
// position, 15 items), numbered from 0.
enum tFieldType27Values : int {};
enum tFieldType28Values : int {};

class tFieldTypeEnum27Converter : public tCOMEnumConverter<tFieldType27Values> {
public:
    tFieldTypeEnum27Converter();
    tFieldTypeEnum27Converter(const tFieldTypeEnum27Converter& source) : tCOMEnumConverter<tFieldType27Values>(source) {}
    ~tFieldTypeEnum27Converter() override;
    tFieldTypeEnum27Converter* Clone() const override { return new tFieldTypeEnum27Converter(*this); }
};

class tFieldTypeEnum28Converter : public tCOMEnumConverter<tFieldType28Values> {
public:
    tFieldTypeEnum28Converter();
    tFieldTypeEnum28Converter(const tFieldTypeEnum28Converter& source) : tCOMEnumConverter<tFieldType28Values>(source) {}
    ~tFieldTypeEnum28Converter() override;
    tFieldTypeEnum28Converter* Clone() const override { return new tFieldTypeEnum28Converter(*this); }
};
