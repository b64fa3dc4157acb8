#pragma once
// Dates and times of day with a private copy of the date-time converter of survey field type 85,
// and the translation of the date and time masks of the brace notation ("{DD}-{MM}-{YYYY}") into the
// converter's format patterns.

#include "engine/base/tTime.h"
#include "engine/fieldtypes/tTypeConverter.h"

#include <memory>

class tMask;
class tCOMDateTimeConverter;

class tTimeConverter {
public:
    tTimeConverter();
    tTimeConverter(const tTimeConverter& other);
    tTimeConverter& operator=(const tTimeConverter&) = delete;
    virtual ~tTimeConverter();
    virtual tTimeConverter* Clone() const { return new tTimeConverter(*this); }

    tString ToString(const tTimeOfDay& value) const;
    tString ToString(const tDate& value) const;
    // 1 when the mask's text is one of the known masks and the converter now uses its pattern.
    int Format(const tMask& mask);

    tCOMDateTimeConverter* GetConverter() const;

private:
    std::unique_ptr<tTypedConverterBase<double>> m_clone;
};
