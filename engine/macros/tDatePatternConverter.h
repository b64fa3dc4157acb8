#pragma once
// A copy of the date-time converter registered for a field type, made to show and read values by
// a pattern of its own ("dd-MM-yy", "hh:mm:sstt"), while the registered converter keeps its
// settings. Templates, reports and dialogs that show a date or a time in a form of their own go
// through it.
#include "engine/base/tString.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <memory>

class tCOMDateTimeConverter;
class tTypeConversionLibrary;
template <class T> class tTypedConverterBase;

class tDatePatternConverter {
public:
    // A copy of the type's converter in the library (the global library when none is given); it
    // keeps the copied settings until UsePattern.
    explicit tDatePatternConverter(tSurveyFieldTypes type, tTypeConversionLibrary* library = nullptr);
    // The same, showing and reading by the pattern.
    tDatePatternConverter(tSurveyFieldTypes type, const tString& pattern, tTypeConversionLibrary* library = nullptr);
    ~tDatePatternConverter();
    tDatePatternConverter(const tDatePatternConverter&) = delete;
    tDatePatternConverter& operator=(const tDatePatternConverter&) = delete;

    // The copy's date-time component; null when the type has no date-time converter.
    tCOMDateTimeConverter* Date() const { return date_; }
    explicit operator bool() const { return date_ != nullptr; }
    tCOMDateTimeConverter* operator->() const { return date_; }

    // Shows and reads by the pattern from now on. The component uses its pattern only when its
    // standard format is -1, so both are set.
    void UsePattern(const tString& pattern);

private:
    std::unique_ptr<tTypedConverterBase<double>> copy_;
    tCOMDateTimeConverter* date_ = nullptr;
};
