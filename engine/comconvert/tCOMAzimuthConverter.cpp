/*
 * Creates the "Azimuth" component, clones the converter through the constructor that leaves the
 * component out, and forwards the south azimuth flag, which reads false when the call fails.
 */
#include "engine/comconvert/tCOMAngleConverter.h"

tCOMAzimuthConverter::tCOMAzimuthConverter()
{
    CreateComponent("Azimuth");
}

tCOMAzimuthConverter* tCOMAzimuthConverter::Clone() const
{
    auto* copy = new tCOMAzimuthConverter(NoObject{});
    CloneComponentInto(*copy);
    return copy;
}

bool tCOMAzimuthConverter::GetSouthAzimuth() const
{
    return comcvt::GetFlag(m_obj, &CORECVTLib::IAzimuthConverter::get_SouthAzimuth);
}

void tCOMAzimuthConverter::PutSouthAzimuth(bool on)
{
    comcvt::PutFlag(m_obj, &CORECVTLib::IAzimuthConverter::put_SouthAzimuth, on);
}
