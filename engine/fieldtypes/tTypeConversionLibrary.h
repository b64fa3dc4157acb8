#pragma once
// The survey field type conversion library: one converter per survey field type, owned by the
// library, found by field type. The standard converters are registered by the type settings;
// other libraries register their own through Register and so replace a standard one. Once the
// standard converters are registered a lookup never comes back empty: a missing entry falls back
// to the converter of a related type chosen by the type's storage kind, or to a new text
// converter. The library also keeps the two scale converters used to show scale ratios.

#include "engine/base/tString.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <map>
#include <memory>

class tCOMAngleConverter;
class tCOMDateTimeConverter;
class tCOMLatitudeConverter;
class tCOMLengthConverter;
class tCOMLongConverter;
class tCOMLongitudeConverter;
class tCOMRealConverter;
class tCOMStringConverter;
class tScaleConverter;
class tTypeConverterBase;
template <class T> class tTypedConverterBase;
template <class T, class C> class tTypeConverter;

constexpr int kTypeConverterCount = 191;

class tTypeConversionLibrary {
public:
    // The process-wide library, created empty (with its scale converters) on first use.
    static tTypeConversionLibrary* GetLibrary();
    // Deletes the process-wide library; the next GetLibrary starts a fresh, empty one.
    static void DeleteLibrary();

    tTypeConversionLibrary();
    virtual ~tTypeConversionLibrary();
    tTypeConversionLibrary(const tTypeConversionLibrary&) = delete;
    tTypeConversionLibrary& operator=(const tTypeConversionLibrary&) = delete;

    // Files the converter under its own field type and takes ownership. True when the type had no
    // converter; false when one was replaced (the old one is deleted). A converter whose field
    // type is outside 0 to 190 is deleted and false is answered.
    bool Register(tTypeConverterBase* converter);
    // Takes the converter of the type out of the process-wide library and deletes it.
    static void Remove(tSurveyFieldTypes type);
    // Clears the entry and hands its converter back (null when there was none).
    tTypeConverterBase* Detach(tSurveyFieldTypes type);
    // The converter registered for the type itself, without fallbacks.
    tTypeConverterBase* Registered(tSurveyFieldTypes type) const;

    // The converter of the type with fallbacks: 139 to 141 use 74, 142 to 144 use 73, 138 uses 75,
    // 177 and 178 use 168, 31 uses 9; other reals use 68, other texts 168, other whole numbers,
    // booleans and bytes 9; any other type gets a new text converter registered for it. Null for a
    // type outside 0 to 190, and where a fallback entry is missing (before the type settings).
    tTypeConverterBase* Cvtr(tSurveyFieldTypes type);

    // Cvtr as a converter of the named class; null when the converter found is of another class.
    const tTypeConverter<long, tCOMLongConverter>* LongCvtr(tSurveyFieldTypes type);
    const tTypeConverter<double, tCOMDateTimeConverter>* DateCvtr(tSurveyFieldTypes type);
    const tTypeConverter<double, tCOMLengthConverter>* LengthCvtr(tSurveyFieldTypes type);
    const tTypeConverter<double, tCOMRealConverter>* DoubleCvtr(tSurveyFieldTypes type);
    const tTypeConverter<double, tCOMAngleConverter>* AngleCvtr(tSurveyFieldTypes type);
    const tTypeConverter<double, tCOMLatitudeConverter>* LatitudeCvtr(tSurveyFieldTypes type);
    const tTypeConverter<double, tCOMLongitudeConverter>* LongitudeCvtr(tSurveyFieldTypes type);
    const tTypeConverter<tString, tCOMStringConverter>* StringCvtr(tSurveyFieldTypes type);

    // For the engine's own formatting of values, which also runs before any type settings exist:
    // Cvtr when it finds a converter of the value type; otherwise a plain converter of the type's
    // kind (reals by their quantity, whole numbers, texts as they are), kept by the library apart
    // from the registered ones.
    const tTypedConverterBase<double>* RealValueCvtr(tSurveyFieldTypes type);
    const tTypedConverterBase<long>* LongValueCvtr(tSurveyFieldTypes type);
    const tTypedConverterBase<tString>* StringValueCvtr(tSurveyFieldTypes type);

    // The plain scale converter when the flag is non-zero or the display settings do not ask for
    // inch-to-feet scales; otherwise the inch-to-feet one.
    tScaleConverter* ScaleCvtr(int flag) const;

    // Applies the display settings to the component of every registered converter, in ascending
    // field type order.
    void ApplyDisplaySettings();

private:
    tTypeConverterBase* Entry(int type) const;

    std::unique_ptr<tTypeConverterBase> m_table[kTypeConverterCount];
    std::map<int, std::unique_ptr<tTypeConverterBase>> m_plainReals;
    std::map<int, std::unique_ptr<tTypeConverterBase>> m_plainLongs;
    std::map<int, std::unique_ptr<tTypeConverterBase>> m_plainStrings;
};
