#pragma once
// The enumerated converters of the survey field types 41 (solution type), 42 (solution frequency),
// 48 (observation class) and 49 (observation status), over the converter component's enumeration
// object. Each constructor fills the items value by value from 0, with the texts of the resource
// library, and raises E_POINTER when the component cannot be made. Observation statuses share the
// value type of observation classes.
#include "engine/access/tSolutionConverter.h"
#include "engine/enumconvert/tCOMEnumConverter.h"

enum tObservationClass : int { obcNormal = 0, obcSecond = 1, obcThird = 2 };

class tSolutionTypeConverter : public tCOMEnumConverter<tSolutionType> {
public:
    tSolutionTypeConverter();
    tSolutionTypeConverter(const tSolutionTypeConverter& source) : tCOMEnumConverter<tSolutionType>(source) {}
    ~tSolutionTypeConverter() override;
    tSolutionTypeConverter* Clone() const override { return new tSolutionTypeConverter(*this); }
};

class tSolutionFrequencyConverter : public tCOMEnumConverter<tSolutionFrequency> {
public:
    tSolutionFrequencyConverter();
    tSolutionFrequencyConverter(const tSolutionFrequencyConverter& source) : tCOMEnumConverter<tSolutionFrequency>(source) {}
    ~tSolutionFrequencyConverter() override;
    tSolutionFrequencyConverter* Clone() const override { return new tSolutionFrequencyConverter(*this); }
};

class tObservationClassConverter : public tCOMEnumConverter<tObservationClass> {
public:
    tObservationClassConverter();
    tObservationClassConverter(const tObservationClassConverter& source) : tCOMEnumConverter<tObservationClass>(source) {}
    ~tObservationClassConverter() override;
    tObservationClassConverter* Clone() const override { return new tObservationClassConverter(*this); }
};

class tObservationStatusConverter : public tCOMEnumConverter<tObservationClass> {
public:
    tObservationStatusConverter();
    tObservationStatusConverter(const tObservationStatusConverter& source) : tCOMEnumConverter<tObservationClass>(source) {}
    ~tObservationStatusConverter() override;
    tObservationStatusConverter* Clone() const override { return new tObservationStatusConverter(*this); }
};

// Registers a new field-type converter of each of the four types in the process-wide type
// conversion library (replacing, and so deleting, the ones registered before), in the order 41,
// 42, 48, 49. A converter whose component cannot be made is left out; its type is then served by
// the library's fallback. Answers how many were registered.
int RegisterSurveyConverters();
