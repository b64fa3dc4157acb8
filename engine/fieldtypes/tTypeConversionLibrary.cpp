/*
 * Answers which converter formats and parses a survey field type, from a table with one slot per
 * type and fallbacks for empty slots. The named lookups narrow the answer of Cvtr to one converter
 * class; the value lookups accept any converter of the value type and otherwise build a plain one,
 * kept in separate maps. The process-wide library and the scale converters share one state object,
 * which GetLibrary fills and the library's destructor clears. Lookups hand out pointers the
 * library still owns, so a later Register, Remove or DeleteLibrary can end them.
 */
#include "engine/fieldtypes/tTypeConversionLibrary.h"

#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/comconvert/tCOMAreaConverter.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/comconvert/tCOMGradeConverter.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/comconvert/tCOMLongConverter.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/comconvert/tCOMStationingConverter.h"
#include "engine/fieldtypes/tCOMStringConverter.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/units/SurveyFieldTypeTable.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tRatioConverter.h"

namespace {

// The process-wide library and its scale converters.
struct tTypeLibraryState {
    // Not an owning pointer: the library's destructor sets it to null, so DeleteLibrary has
    // nothing left to clear.
    tTypeConversionLibrary* library = nullptr;
    std::unique_ptr<tScaleConverter> scale;
    std::unique_ptr<tScaleInchToFeetConverter> inchToFeet;
};

tTypeLibraryState& TypeLibraryState()
{
    static tTypeLibraryState state;
    return state;
}

// Both scale converters on null ratios, in display mode 3 (the smaller side made 1), the form
// scale texts are shown and read in everywhere.
void MakeScaleConverters(tTypeLibraryState& state)
{
    // One test covers both converters, since they are made together here and dropped together by
    // the library's destructor.
    if (state.scale)
        return;
    state.scale = std::make_unique<tScaleConverter>(tRatio(), 3);
    state.inchToFeet = std::make_unique<tScaleInchToFeetConverter>(tRatio(), 3);
}

bool ValidFieldType(int type) { return type >= 0 && type < kTypeConverterCount; }

template <class C>
tTypeConverterBase* PlainTypedReal(tSurveyFieldTypes type)
{
    return new tTypeConverter<double, C>(type, new C());
}

// The plain converter of a real field type, chosen by what the type holds.
tTypeConverterBase* PlainRealFor(tSurveyFieldTypes type)
{
    const int t = type;
    const std::uint32_t flags = SurveyFieldTypeRow(t).flags;
    if (t == 77 || (t >= 82 && t <= 86) || t == 146 || t == 147)
        return PlainTypedReal<tCOMDateTimeConverter>(type);
    if (t == 109)
        return PlainTypedReal<tCOMAreaConverter>(type);
    if (t == 155)
        return PlainTypedReal<tCOMStationingConverter>(type);
    if (flags & kSftGrade)
        return PlainTypedReal<tCOMGradeConverter>(type);
    if (flags & kSftLatitude)
        return PlainTypedReal<tCOMLatitudeConverter>(type);
    if (flags & kSftLongitude)
        return PlainTypedReal<tCOMLongitudeConverter>(type);
    // The order of the flag tests decides for a row with several flags: one with both azimuth and
    // angle set gets the azimuth converter. A row with none of the tested flags ends at the real
    // converter.
    if (flags & kSftAzimuth)
        return PlainTypedReal<tCOMAzimuthConverter>(type);
    if (flags & kSftAngle)
        return PlainTypedReal<tCOMAngleConverter>(type);
    if (flags & (kSftLength | kSftEasting | kSftNorthing | kSftHeight | kSftCoordinateDelta | kSftElevationDelta))
        return PlainTypedReal<tCOMLengthConverter>(type);
    return PlainTypedReal<tCOMRealConverter>(type);
}

template <class T>
const tTypedConverterBase<T>* ValueCvtr(tTypeConversionLibrary& library, tSurveyFieldTypes type,
                                        std::map<int, std::unique_ptr<tTypeConverterBase>>& plain,
                                        tTypeConverterBase* (*make)(tSurveyFieldTypes))
{
    // Cvtr is asked first on each call, so a converter registered later takes over from a plain
    // one already built. The cast gives null both for an empty answer and for a converter of
    // another value type, and either leads to the plain map.
    if (auto* found = dynamic_cast<const tTypedConverterBase<T>*>(library.Cvtr(type)))
        return found;
    std::unique_ptr<tTypeConverterBase>& entry = plain[type];
    if (!entry)
        entry.reset(make(type));
    // Unchecked, because each caller pairs a map with the maker of its own value type; handing in
    // the map of another type would make this cast invalid.
    return static_cast<const tTypedConverterBase<T>*>(entry.get());
}

tTypeConverterBase* PlainLongFor(tSurveyFieldTypes type)
{
    return new tTypeConverter<long, tCOMLongConverter>(type, new tCOMLongConverter());
}

tTypeConverterBase* PlainStringFor(tSurveyFieldTypes type)
{
    return new tTypeConverter<tString, tCOMStringConverter>(type, new tCOMStringConverter());
}

} // namespace

tTypeConversionLibrary* tTypeConversionLibrary::GetLibrary()
{
    tTypeLibraryState& state = TypeLibraryState();
    if (!state.library)
        state.library = new tTypeConversionLibrary;
    MakeScaleConverters(state);
    return state.library;
}

void tTypeConversionLibrary::DeleteLibrary() { delete TypeLibraryState().library; }

tTypeConversionLibrary::tTypeConversionLibrary() = default;

tTypeConversionLibrary::~tTypeConversionLibrary()
{
    tTypeLibraryState& state = TypeLibraryState();
    // The converters go while state.library still points here, so a converter destructor that
    // calls GetLibrary gets this library and not a new one.
    for (auto& entry : m_table)
        entry.reset();
    if (state.library == this) {
        state.library = nullptr;
        state.scale.reset();
        state.inchToFeet.reset();
    }
}

tTypeConverterBase* tTypeConversionLibrary::Entry(int type) const
{
    return ValidFieldType(type) ? m_table[type].get() : nullptr;
}

// Ownership passes on every path, so the caller must not delete the converter afterwards. It must
// not be the one already filed either: reset would store the same pointer and then delete it.
bool tTypeConversionLibrary::Register(tTypeConverterBase* converter)
{
    if (!converter)
        return false;
    const int type = converter->FieldType();
    if (!ValidFieldType(type)) {
        delete converter;
        return false;
    }
    const bool wasEmpty = !m_table[type];
    m_table[type].reset(converter);
    return wasEmpty;
}

void tTypeConversionLibrary::Remove(tSurveyFieldTypes type) { delete GetLibrary()->Detach(type); }

tTypeConverterBase* tTypeConversionLibrary::Detach(tSurveyFieldTypes type)
{
    return ValidFieldType(type) ? m_table[type].release() : nullptr;
}

tTypeConverterBase* tTypeConversionLibrary::Registered(tSurveyFieldTypes type) const { return Entry(type); }

tTypeConverterBase* tTypeConversionLibrary::Cvtr(tSurveyFieldTypes type)
{
    const int t = type;
    if (!ValidFieldType(t))
        return nullptr;
    if (m_table[t])
        return m_table[t].get();
    // Fallbacks take one step only: with slots 139 and 74 empty the answer is null, even if 68 is
    // filled. A converter found this way reports the type it was registered for, so for 139
    // FieldType() gives 74.
    if (t >= 139 && t <= 141)
        return Entry(74);
    if (t >= 142 && t <= 144)
        return Entry(73);
    if (t == 138)
        return Entry(75);
    if (t == 177 || t == 178)
        return Entry(168);
    if (t == 31)
        return Entry(9);
    if (IsDouble(type) || IsFloat(type))
        return Entry(68);
    if (IsString(type))
        return Entry(168);
    if (IsLong(type) || IsBoolean(type) || IsByte(type))
        return Entry(9);
    // Filing the new converter means a lookup can change the table: the next call finds it in the
    // slot, Registered answers it too, and a later Register for the type returns false and deletes
    // it.
    auto* text = new tTypeConverter<tString, tCOMStringConverter>(type, new tCOMStringConverter());
    Register(text);
    return text;
}

const tTypeConverter<long, tCOMLongConverter>* tTypeConversionLibrary::LongCvtr(tSurveyFieldTypes type)
{
    return dynamic_cast<const tTypeConverter<long, tCOMLongConverter>*>(Cvtr(type));
}

const tTypeConverter<double, tCOMDateTimeConverter>* tTypeConversionLibrary::DateCvtr(tSurveyFieldTypes type)
{
    return dynamic_cast<const tTypeConverter<double, tCOMDateTimeConverter>*>(Cvtr(type));
}

// The cast also accepts derived classes, so a tEastingTypeConverter is found here and its own
// ToString and FromString are the ones called.
const tTypeConverter<double, tCOMLengthConverter>* tTypeConversionLibrary::LengthCvtr(tSurveyFieldTypes type)
{
    return dynamic_cast<const tTypeConverter<double, tCOMLengthConverter>*>(Cvtr(type));
}

const tTypeConverter<double, tCOMRealConverter>* tTypeConversionLibrary::DoubleCvtr(tSurveyFieldTypes type)
{
    return dynamic_cast<const tTypeConverter<double, tCOMRealConverter>*>(Cvtr(type));
}

const tTypeConverter<double, tCOMAngleConverter>* tTypeConversionLibrary::AngleCvtr(tSurveyFieldTypes type)
{
    return dynamic_cast<const tTypeConverter<double, tCOMAngleConverter>*>(Cvtr(type));
}

const tTypeConverter<double, tCOMLatitudeConverter>* tTypeConversionLibrary::LatitudeCvtr(tSurveyFieldTypes type)
{
    return dynamic_cast<const tTypeConverter<double, tCOMLatitudeConverter>*>(Cvtr(type));
}

const tTypeConverter<double, tCOMLongitudeConverter>* tTypeConversionLibrary::LongitudeCvtr(tSurveyFieldTypes type)
{
    return dynamic_cast<const tTypeConverter<double, tCOMLongitudeConverter>*>(Cvtr(type));
}

const tTypeConverter<tString, tCOMStringConverter>* tTypeConversionLibrary::StringCvtr(tSurveyFieldTypes type)
{
    return dynamic_cast<const tTypeConverter<tString, tCOMStringConverter>*>(Cvtr(type));
}

const tTypedConverterBase<double>* tTypeConversionLibrary::RealValueCvtr(tSurveyFieldTypes type)
{
    return ValueCvtr<double>(*this, type, m_plainReals, &PlainRealFor);
}

// A converter of an enumeration has the enumeration as its value type, not long, so such a type
// gets the plain whole-number converter here even when it has one registered.
const tTypedConverterBase<long>* tTypeConversionLibrary::LongValueCvtr(tSurveyFieldTypes type)
{
    return ValueCvtr<long>(*this, type, m_plainLongs, &PlainLongFor);
}

const tTypedConverterBase<tString>* tTypeConversionLibrary::StringValueCvtr(tSurveyFieldTypes type)
{
    return ValueCvtr<tString>(*this, type, m_plainStrings, &PlainStringFor);
}

tScaleConverter* tTypeConversionLibrary::ScaleCvtr(int flag) const
{
    tTypeLibraryState& state = TypeLibraryState();
    // Needed because this can be called on a library constructed directly, before GetLibrary has
    // run.
    MakeScaleConverters(state);
    tDisplaySettings* settings = tDisplaySettings::Global();
    if (flag == 0 && settings && settings->ScaleInchToFeet())
        return state.inchToFeet.get();
    return state.scale.get();
}

void tTypeConversionLibrary::ApplyDisplaySettings()
{
    // Walks m_table alone; the plain converters in the three maps are not touched. The leading ::
    // picks the free function, which the member of the same name would otherwise hide.
    for (int t = 0; t < kTypeConverterCount; ++t)
        if (m_table[t])
            ::ApplyDisplaySettings(static_cast<tSurveyFieldTypes>(t), m_table[t].get());
}
