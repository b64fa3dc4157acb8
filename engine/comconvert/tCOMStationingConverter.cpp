/*
 * Drives the component's stationing converter and maps the engine's types 0 to 3 to its style
 * numbers and back.
 */
#include "engine/comconvert/tCOMStationingConverter.h"

tCOMStationingConverter::tCOMStationingConverter()
{
    CreateComponent("Stationing");
}

tCOMStationingConverter* tCOMStationingConverter::Clone() const
{
    // NoObject skips CreateComponent, leaving the copy's component to CloneComponentInto.
    auto* copy = new tCOMStationingConverter(NoObject{});
    CloneComponentInto(*copy);
    return copy;
}

long tCOMStationingConverter::GetStationingType() const
{
    switch (comcvt::GetLong(m_obj, &CORECVTLib::IStationingConverter::get_StationingType, -2)) {
    case -2: return -2;
    case 4: return 1;
    case 5: return 2;
    case 3: return 3;
    default: return 0;
    }
}

void tCOMStationingConverter::PutStationingType(long type)
{
    // Type 0 and unknown types, such as 7, give style 1, which reads back as 0.
    LONG style = 1;
    switch (type) {
    case 1: style = 4; break;
    case 2: style = 5; break;
    case 3: style = 3; break;
    default: break;
    }
    comcvt::Put(m_obj, &CORECVTLib::IStationingConverter::put_StationingType, style);
}
