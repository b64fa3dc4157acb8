#include "engine/units/tTimeConverter.h"

#include "engine/base/tMask.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"

#include <cstring>

namespace {

struct tTimeMaskRow {
    const char* mask;
    const char* pattern;
    const char* first;   // "d" or "t": which separator comes first; null for none
    const char* firstSeparator;
    const char* second;
    const char* secondSeparator;
};

const tTimeMaskRow kTimeMaskRows[] = {
    {"{DD}-{MM}-{YYYY}", "dd-MM-yyyy", "d", "-", nullptr, nullptr},
    {"{MM}-{DD}-{YYYY}", "MM-dd-yyyy", "d", "-", nullptr, nullptr},
    {"{YYYY}-{MM}-{DD}", "yyyy-MM-dd", "d", "-", nullptr, nullptr},
    {"{hh}:{mm}:{ss}", "HH:mm:ss", "t", ":", nullptr, nullptr},
    {"{hh}:{mm}:{ss}{xm}", "hh:mm:sstt", "t", ":", nullptr, nullptr},
    {"{MM}/{DD}/{YYYY}", "MM/dd/yyyy", "d", "/", nullptr, nullptr},
    {"{DD}-{MMM}-{YYYY} {hh}:{mm}:{ss}", "dd-MMM-yyyy HH:mm:ss", "t", ":", "d", "-"},
    {"{DD}-{MMM}-{YYYY}", "dd-MMM-yyyy", "d", "-", nullptr, nullptr},
    {"{YYYY}{MM}{DD}", "yyyyMMdd", nullptr, nullptr, nullptr, nullptr},
};

void PutSeparator(tCOMDateTimeConverter& c, const char* which, const char* separator)
{
    if (!which)
        return;
    if (*which == 'd')
        c.PutDateSeparator(separator);
    else
        c.PutTimeSeparator(separator);
}

} // namespace

tTimeConverter::tTimeConverter()
    : m_clone(tTypeConversionLibrary::GetLibrary()->RealValueCvtr(static_cast<tSurveyFieldTypes>(85))->Clone())
{
}

tTimeConverter::tTimeConverter(const tTimeConverter& other) : m_clone(other.m_clone->Clone()) {}

tTimeConverter::~tTimeConverter() = default;

tCOMDateTimeConverter* tTimeConverter::GetConverter() const
{
    tCOMConverterAbs<double>* c = m_clone->Component();
    return c && c->IsKindOf(kCvtDateTimeConverter) ? static_cast<tCOMDateTimeConverter*>(c) : nullptr;
}

tString tTimeConverter::ToString(const tTimeOfDay& value) const
{
    tString text;
    if (tCOMDateTimeConverter* c = GetConverter())
        c->ToString(value, text);
    return text;
}

tString tTimeConverter::ToString(const tDate& value) const
{
    tString text;
    if (tCOMDateTimeConverter* c = GetConverter())
        c->ToString(value, text);
    return text;
}

int tTimeConverter::Format(const tMask& mask)
{
    const tString text = mask.Text();
    tCOMDateTimeConverter* c = GetConverter();
    for (const tTimeMaskRow& row : kTimeMaskRows) {
        if (std::strcmp(text.GetString(), row.mask) != 0)
            continue;
        if (!c)
            return 0;
        c->PutFormat(row.pattern);
        PutSeparator(*c, row.first, row.firstSeparator);
        PutSeparator(*c, row.second, row.secondSeparator);
        c->PutStandardFormat(-1);
        return 1;
    }
    return 0;
}
