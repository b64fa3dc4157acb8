#include "engine/comconvert/tCOMRealConverter.h"

#include "engine/base/TempHeap.h"
#include "engine/units/tDisplaySettings.h"

tString comcvt::NullText()
{
    tDisplaySettings* settings = tDisplaySettings::Global();
    return settings ? settings->NullString() : tString("<null>");
}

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
    list += '\n';
    return list;
}

tString tCOMRealConverterAbs::AsString(double value) const
{
    tString text;
    try {
        ToString(value, text);
    } catch (...) {
        return tString();
    }
    return text;
}

double tCOMRealConverterAbs::AsValue(tString text) const
{
    double value = 0.0;
    try {
        FromString(text, value);
    } catch (const _com_error&) {
        return 0.0;
    }
    return value;
}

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
