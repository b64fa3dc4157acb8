/*
 * Supplies the null text and unit lists for the converter family, the one-call text and value
 * forms of the real branch, and the plain real converter.
 */
#include "engine/comconvert/tCOMRealConverter.h"

#include "engine/base/TempHeap.h"
#include "engine/units/tDisplaySettings.h"

tString comcvt::NullText() { return tDisplaySettings::GlobalNullString(); }

std::string comcvt::UnitTextList(const int* tokens, int count)
{
    const char* resource = LoadStr(1123);
    std::string list;
    for (int i = 0; i < count; ++i) {
        const char* token = Token(resource, tokens[i]);
        if (token)
            list += token;
        list += '\n';
    }
    // One more break ends the list with an empty line; a count of 0 gives this break alone.
    list += '\n';
    return list;
}

// Passing *this keeps ToString virtual, so a grade converter yields its percentage or ratio text
// here.
tString tCOMRealConverterAbs::AsString(double value) const { return comcvt::AsString(*this, value); }

// A result of 0 can be a number read or a raised error; call FromString directly where that
// matters.
double tCOMRealConverterAbs::AsValue(tString text) const { return comcvt::AsValue(*this, text, 0.0); }

tCOMRealConverter::tCOMRealConverter()
{
    CreateComponent("Real");
}

tCOMRealConverter* tCOMRealConverter::Clone() const
{
    auto* copy = new tCOMRealConverter(NoObject{});
    CloneComponentInto(*copy);
    return copy;
}

void tCOMRealConverter::PutRealFormat(CORECVTLib::cvtRealFormats format)
{
    comcvt::Put(m_obj, &CORECVTLib::IRealConverter::put_RealFormat, static_cast<LONG>(format));
}
