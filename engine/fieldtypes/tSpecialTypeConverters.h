#pragma once
// Field type converters with behaviour of their own: grid eastings and northings shown in the
// orientation of the project's coordinate system, azimuths stored as mathematical angles, and
// point names that refuse the characters names may not hold.

#include "engine/fieldtypes/tTypeConverter.h"

class tCOMAzimuthConverter;
class tCOMLengthConverter;
class tCOMStringConverter;
class tNEE;

// The orientation of grid coordinates in a coordinate system (-1 the project's current one, -3
// the one the oriented converters use when their flag is set).
// Without a projection, or for axes increasing north and east, the coordinate comes back unchanged.
tNEE OrientatedFromGrid(const tNEE& grid, long coordinateSystem);
tNEE GridFromOrientated(const tNEE& orientated, long coordinateSystem);

class tEastingTypeConverter : public tTypeConverter<double, tCOMLengthConverter> {
public:
    tEastingTypeConverter(tSurveyFieldTypes type, tCOMLengthConverter* component);
    ~tEastingTypeConverter() override;
    tEastingTypeConverter* Clone() const override;
    // The component's answer.
    bool ToString(const double& value, tString& text) const override;
    bool FromString(const tString& text, double& value) const override;
};

class tNorthingTypeConverter : public tTypeConverter<double, tCOMLengthConverter> {
public:
    tNorthingTypeConverter(tSurveyFieldTypes type, tCOMLengthConverter* component);
    ~tNorthingTypeConverter() override;
    tNorthingTypeConverter* Clone() const override;
    bool ToString(const double& value, tString& text) const override;
    bool FromString(const tString& text, double& value) const override;
};

// Values are angles from the east axis counter-clockwise; they are shown and entered as azimuths
// (clockwise from north).
class tAzimuthTypeConverter : public tTypeConverter<double, tCOMAzimuthConverter> {
public:
    tAzimuthTypeConverter(tSurveyFieldTypes type, tCOMAzimuthConverter* component);
    ~tAzimuthTypeConverter() override;
    tAzimuthTypeConverter* Clone() const override;
    bool ToString(const double& value, tString& text) const override;
    bool FromString(const tString& text, double& value) const override;
    void DDX(CDataExchange* pDX, int id, double& value, int flags) const override;
};

// The characters a point name may not hold.
constexpr const char* kPointNameRefusedCharacters = "{}()[]%='|";

class tPointNameTypeConverter : public tTypeConverter<tString, tCOMStringConverter> {
public:
    tPointNameTypeConverter(tSurveyFieldTypes type, tCOMStringConverter* component);
    ~tPointNameTypeConverter() override;
    // A clone checks names as this one does.
    tPointNameTypeConverter* Clone() const override;
    void DDX(CDataExchange* pDX, int id, tString& name, int flags) const override;
};
