/*
 * Fills four enumeration converters with resource texts and registers them by field type. In each
 * constructor the position in a text table is the enumeration value, so the order of the tables is
 * the mapping. Registration turns a COM error into a plain false, so one converter that fails does
 * not keep the others out.
 */
#include "survey/shell/tSurveyConverters.h"

#include "engine/base/TempHeap.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"

namespace survey_converters {

// Inserting or reordering entries attaches the texts to different values; a new value belongs at
// the end.
constexpr unsigned kSolutionTypeTexts[] = {50002, 1309, 50416, 50417, 50418};
constexpr unsigned kSolutionFrequencyTexts[] = {50002, 50489, 50490, 50491, 50492, 50493, 50494};
constexpr unsigned kObservationClassTexts[] = {1452, 50420, 1454};
constexpr unsigned kObservationStatusTexts[] = {65, 1453, 1454};

template <class E, class C>
bool registerOne(tTypeConversionLibrary* library, int fieldType)
{
    // Catches COM errors alone; any other exception passes to the caller of
    // RegisterSurveyConverters.
    try {
        // The field-type converter owns the enumerated converter from here on.
        library->Register(new tEnumTypeConverter<E, C>(static_cast<tSurveyFieldTypes>(fieldType), new C()));
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

} // namespace survey_converters

tSolutionTypeConverter::tSolutionTypeConverter()
{
    // The component has to exist before the first Add.
    CreateComponent();
    for (unsigned v = 0; v < std::size(survey_converters::kSolutionTypeTexts); ++v)
        Add(static_cast<tSolutionType>(v), tString(LoadStr(survey_converters::kSolutionTypeTexts[v])));
}

tSolutionTypeConverter::~tSolutionTypeConverter() = default;

tSolutionFrequencyConverter::tSolutionFrequencyConverter()
{
    CreateComponent();
    for (unsigned v = 0; v < std::size(survey_converters::kSolutionFrequencyTexts); ++v)
        Add(static_cast<tSolutionFrequency>(v), tString(LoadStr(survey_converters::kSolutionFrequencyTexts[v])));
}

tSolutionFrequencyConverter::~tSolutionFrequencyConverter() = default;

tObservationClassConverter::tObservationClassConverter()
{
    CreateComponent();
    for (unsigned v = 0; v < std::size(survey_converters::kObservationClassTexts); ++v)
        Add(static_cast<tObservationClass>(v), tString(LoadStr(survey_converters::kObservationClassTexts[v])));
}

tObservationClassConverter::~tObservationClassConverter() = default;

tObservationStatusConverter::tObservationStatusConverter()
{
    CreateComponent();
    // Statuses are cast to the class enumeration, so the converter type and field type keep the
    // two apart: value 1 has text 50420 as a class and 1453 as a status.
    for (unsigned v = 0; v < std::size(survey_converters::kObservationStatusTexts); ++v)
        Add(static_cast<tObservationClass>(v), tString(LoadStr(survey_converters::kObservationStatusTexts[v])));
}

tObservationStatusConverter::~tObservationStatusConverter() = default;

int RegisterSurveyConverters()
{
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    // Each success adds 1: a result of 3 says that one converter failed, but not which.
    int registered = 0;
    registered += survey_converters::registerOne<tSolutionType, tSolutionTypeConverter>(library, 41);
    registered += survey_converters::registerOne<tSolutionFrequency, tSolutionFrequencyConverter>(library, 42);
    registered += survey_converters::registerOne<tObservationClass, tObservationClassConverter>(library, 48);
    registered += survey_converters::registerOne<tObservationClass, tObservationStatusConverter>(library, 49);
    return registered;
}
