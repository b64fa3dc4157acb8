/*
 * Resolves the date-time component once, at construction, by cloning the library's converter and
 * asking the clone; a failure at any step leaves date_ null, and UsePattern then does nothing.
 */
#include "engine/macros/tDatePatternConverter.h"

#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"

tDatePatternConverter::tDatePatternConverter(tSurveyFieldTypes type, tTypeConversionLibrary* library)
{
    if (!library) library = tTypeConversionLibrary::GetLibrary();
    const tTypedConverterBase<double>* shared = library ? library->RealValueCvtr(type) : nullptr;
    copy_.reset(shared ? shared->Clone() : nullptr);
    tCOMConverterAbs<double>* component = copy_ ? copy_->Component() : nullptr;
    // Not owned: the pointer comes from the clone, so copy_ must not be replaced without renewing
    // it.
    date_ = component ? static_cast<tCOMDateTimeConverter*>(component->IsKindOf(kCvtDateTimeConverter)) : nullptr;
}

tDatePatternConverter::tDatePatternConverter(tSurveyFieldTypes type, const tString& pattern,
                                             tTypeConversionLibrary* library)
    : tDatePatternConverter(type, library)
{
    UsePattern(pattern);
}

// Defined here because the header only forward-declares the converter type that copy_ deletes.
tDatePatternConverter::~tDatePatternConverter() = default;

void tDatePatternConverter::UsePattern(const tString& pattern)
{
    if (!date_) return;
    date_->PutFormat(pattern);
    date_->PutStandardFormat(-1);
}
