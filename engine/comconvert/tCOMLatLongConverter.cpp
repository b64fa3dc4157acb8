/*
 * Connects the latitude and longitude converters to their component objects. Each constructor asks
 * for its kind by name, and each symbol or prefix setting is passed straight to a property of that
 * object. Nothing is cached here, so a getter asks the component every time and Clone has no
 * fields of its own to copy.
 */
#include "engine/comconvert/tCOMLatLongConverter.h"

using tLatitudeItf = CORECVTLib::ILatitudeConverter;
using tLongitudeItf = CORECVTLib::ILongitudeConverter;

tCOMLatitudeConverter::tCOMLatitudeConverter()
{
    // The name picks the kind of component object and has to agree with the interface given to
    // tCOMAngleConverterT in the header.
    CreateComponent("Latitude");
}

tCOMLatitudeConverter* tCOMLatitudeConverter::Clone() const
{
    // The tag constructor skips CreateComponent, so the copy starts without a component for
    // CloneComponentInto to fill.
    auto* copy = new tCOMLatitudeConverter(NoObject{});
    CloneComponentInto(*copy);
    return copy;
}

void tCOMLatitudeConverter::PutNorthSymbol(tString text) { comcvt::PutText(m_obj, &tLatitudeItf::put_NorthSymbol, text); }
void tCOMLatitudeConverter::PutSouthSymbol(tString text) { comcvt::PutText(m_obj, &tLatitudeItf::put_SouthSymbol, text); }
tString tCOMLatitudeConverter::GetNorthSymbol() const { return comcvt::GetText(m_obj, &tLatitudeItf::get_NorthSymbol); }
tString tCOMLatitudeConverter::GetSouthSymbol() const { return comcvt::GetText(m_obj, &tLatitudeItf::get_SouthSymbol); }
bool tCOMLatitudeConverter::GetUsePrefix() const { return comcvt::GetFlag(m_obj, &tLatitudeItf::get_UsePrefix); }
void tCOMLatitudeConverter::PutUsePrefix(bool on) { comcvt::PutFlag(m_obj, &tLatitudeItf::put_UsePrefix, on); }

tCOMLongitudeConverter::tCOMLongitudeConverter()
{
    CreateComponent("Longitude");
}

// The caller receives a bare pointer from new and has to see to its deletion.
tCOMLongitudeConverter* tCOMLongitudeConverter::Clone() const
{
    auto* copy = new tCOMLongitudeConverter(NoObject{});
    CloneComponentInto(*copy);
    return copy;
}

// Of the four symbol setters only East and West act on a longitude; North and South have empty
// bodies in the header.
void tCOMLongitudeConverter::PutEastSymbol(tString text) { comcvt::PutText(m_obj, &tLongitudeItf::put_EastSymbol, text); }
void tCOMLongitudeConverter::PutWestSymbol(tString text) { comcvt::PutText(m_obj, &tLongitudeItf::put_WestSymbol, text); }
tString tCOMLongitudeConverter::GetEastSymbol() const { return comcvt::GetText(m_obj, &tLongitudeItf::get_EastSymbol); }
tString tCOMLongitudeConverter::GetWestSymbol() const { return comcvt::GetText(m_obj, &tLongitudeItf::get_WestSymbol); }
bool tCOMLongitudeConverter::GetUsePrefix() const { return comcvt::GetFlag(m_obj, &tLongitudeItf::get_UsePrefix); }
void tCOMLongitudeConverter::PutUsePrefix(bool on) { comcvt::PutFlag(m_obj, &tLongitudeItf::put_UsePrefix, on); }
