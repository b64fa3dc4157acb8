/*
 * Wraps the "Area" component with its settings and conversion between area units. The constructor
 * creates the component and InitialiseComponent gives it its unit names and number format; a clone
 * takes over a copy of the component and skips that setup.
 */
#include "engine/comconvert/tCOMAreaConverter.h"

using tAreaItf = CORECVTLib::IAreaConverter;

tCOMAreaConverter::tCOMAreaConverter()
{
    CreateComponent("Area");
}

void tCOMAreaConverter::InitialiseComponent()
{
    LoadRegionalSettings(1024);
    // A token's position is its unit number, so token 13 names unit 0 and 15 names unit 1; the
    // count must equal the length of kAreaUnitTokens.
    comcvt::PutUnitTexts(m_obj, kAreaUnitTokens, 6);
    PutDecimalPlaces(3);
    PutTrailingZeros(-1);
    PutLenientParsing(true);
}

tCOMAreaConverter* tCOMAreaConverter::Clone() const
{
    auto* copy = new tCOMAreaConverter(NoObject{});
    CloneComponentInto(*copy);
    return copy;
}

void tCOMAreaConverter::PutRealFormat(CORECVTLib::cvtRealFormats format)
{
    comcvt::Put(m_obj, &tAreaItf::put_RealFormat, static_cast<LONG>(format));
}
long tCOMAreaConverter::GetUnits() const { return comcvt::GetLong(m_obj, &tAreaItf::get_Units, -2); }
void tCOMAreaConverter::PutUnits(long unit) { comcvt::Put(m_obj, &tAreaItf::put_Units, static_cast<LONG>(unit)); }
bool tCOMAreaConverter::GetShowUnits() const { return comcvt::GetFlag(m_obj, &tAreaItf::get_ShowUnits); }
void tCOMAreaConverter::PutShowUnits(bool on) { comcvt::PutFlag(m_obj, &tAreaItf::put_ShowUnits, on); }
bool tCOMAreaConverter::GetShowUnitsSecond() const { return comcvt::GetFlag(m_obj, &tAreaItf::get_ShowUnitsSecond); }
void tCOMAreaConverter::PutShowUnitsSecond(bool on) { comcvt::PutFlag(m_obj, &tAreaItf::put_ShowUnitsSecond, on); }

bool tCOMAreaConverter::Convert(long from, double value, long to, double& out) const
{
    return comcvt::Convert(m_obj, from, value, to, out);
}
