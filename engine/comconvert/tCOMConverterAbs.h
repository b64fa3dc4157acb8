#pragma once
// The root of the value converter families: a converter turns values of type T into display text
// and back through an object of the converter component. Callers hold converters through base
// pointers and ask IsKindOf with a class identifier before they use the operations of one kind.

#include "engine/base/tString.h"

// Class identifiers of the converter families.
enum tCOMConverterClassID : unsigned short {
    kCvtRealConverter = 1001,
    kCvtAngleConverter = 1003,
    kCvtAzimuthConverter = 1004,
    kCvtLatitudeConverter = 1005,
    kCvtLongitudeConverter = 1006,
    kCvtAreaConverter = 1007,
    kCvtLengthConverter = 1008,
    kCvtDateTimeConverter = 1010,
    kCvtLongConverter = 1011,
    kCvtEnumConverter = 1012,
    kCvtConverterAbs = 1013,
    kCvtRealConverterAbs = 1014,
    kCvtAngleConverterAbs = 1015,
    kCvtLongConverterAbs = 1016,
    kCvtStationingConverter = 1018,
    kCvtGradeConverter = 1019,
};

template <class T>
class tCOMConverterAbs {
public:
    virtual tCOMConverterAbs* Clone() const = 0;
    virtual tCOMConverterAbs* IsKindOf(unsigned short classId) { return classId == kCvtConverterAbs ? this : nullptr; }
    virtual unsigned short ClassID() const { return kCvtConverterAbs; }
    virtual ~tCOMConverterAbs() = default;
    virtual bool LoadRegionalSettings(long locale) = 0;
    virtual bool ToString(const T& value, tString& text) const = 0;
    virtual bool FromString(const tString& text, T& value) const = 0;
    virtual bool GetLenientParsing() const = 0;
    virtual void PutLenientParsing(bool on) = 0;

protected:
    tCOMConverterAbs() = default;
    tCOMConverterAbs(const tCOMConverterAbs&) = default;
    tCOMConverterAbs& operator=(const tCOMConverterAbs&) = default;
};
