/*
 * Converts eastings, northings, azimuths and point names between their held values and the text in
 * dialogs. The two coordinate converters turn a value to the zone's orientation before formatting
 * and turn it back after parsing, both through one shared function, and azimuths change to
 * bearings and back in the same way. Parsing works on a local copy, so the caller's value changes
 * only on success.
 */
#include "engine/fieldtypes/tSpecialTypeConverters.h"

#include "engine/base/tCogoError.h"
#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tCOMStringConverter.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/mfc/Dialog.h"

#include <cstring>

namespace {

// The coordinate system of the oriented converters' world coordinates.
long OrientedSystem(bool flag) { return flag ? -3 : -1; }

} // namespace

namespace {

// A grid position read back in the other sense of the coordinate system's zone orientation.
// Without an open project's system, or where the system cannot take the position, the position
// stays as given: a value is never lost to a conversion that could not be made.
tNEE ReorientedNEE(const tNEE& from, long coordinateSystem, bool toOrientated)
{
    // Without an open project no coordinate is made at all (values are shown often).
    KodrinClient* client = KodrinClient::InternalClient();
    // The pointer is tested before IsValid is called, and a missing client, an invalid one and an
    // unknown system all end as a null projection.
    const tTolvarWorldTransformer* projection =
        client && client->IsValid() ? client->Projection(coordinateSystem) : nullptr;
    if (!projection)
        return from;
    // Axes increasing north and east are the grid's own: nothing to turn.
    const tTolvarAziParameters azi = projection->AziParameters();
    // One reversed axis is enough to go on: a system that increases south but not west is still
    // turned.
    if (!azi.IncreasesSouth() && !azi.IncreasesWest())
        return from;
    tTolvarWorldCoord coord(coordinateSystem);
    // The coordinate has a transformer of its own, which is checked separately from the projection
    // found above.
    if (!coord.Transformer())
        return from;
    // The position is set in one sense and read in the other, so the coordinate object does the
    // turning.
    if (toOrientated)
        coord.AsNEE(from, kNullDouble);
    else
        coord.AsOrientatedNEE(from, kNullDouble);
    const tNEE to = toOrientated ? coord.AsOrientatedNEE() : coord.AsNEE();
    // A component that was null to begin with does not count as lost, only one that had a value
    // and came back null.
    const auto lost = [](double given, double read) { return given != kNullDouble && read == kNullDouble; };
    // If either axis is lost, both keep their given values, so a turned northing is never paired
    // with an unturned easting.
    if (lost(from.North(), to.North()) || lost(from.East(), to.East()))
        return from;
    // The elevation comes from the input, because it takes no part in the turn.
    return tNEE(to.North(), to.East(), from.Elevation());
}

} // namespace

tNEE OrientatedFromGrid(const tNEE& grid, long coordinateSystem) { return ReorientedNEE(grid, coordinateSystem, true); }

tNEE GridFromOrientated(const tNEE& orientated, long coordinateSystem)
{
    return ReorientedNEE(orientated, coordinateSystem, false);
}

// ---- Eastings and northings

tEastingTypeConverter::tEastingTypeConverter(tSurveyFieldTypes type, tCOMLengthConverter* component)
    : tTypeConverter<double, tCOMLengthConverter>(type, component)
{
}

tEastingTypeConverter::~tEastingTypeConverter() = default;

tEastingTypeConverter* tEastingTypeConverter::Clone() const
{
    return new tEastingTypeConverter(FieldType(), CloneComponent());
}

bool tEastingTypeConverter::ToString(const double& value, tString& text) const
{
    AssertValid();
    // A lone easting has no northing, so 0 fills that place and the northing of the result is
    // ignored.
    const tNEE shown = OrientatedFromGrid(tNEE(0, value, kNullDouble), OrientedSystem(Flag()));
    tString t;
    const bool ok = Converter()->ToString(shown.East(), t);
    // Assigned even when formatting fails, so on false the caller's old text is gone.
    text = t;
    return ok;
}

bool tEastingTypeConverter::FromString(const tString& text, double& value) const
{
    AssertValid();
    // Parsing starts from the caller's current value but writes to a copy, so a refused text
    // leaves that value as it was.
    double v = value;
    if (!tTypeConverter<double, tCOMLengthConverter>::FromString(text, v))
        return false;
    // Reverses the turn made for display, and must come after parsing because the user types the
    // value as shown.
    value = GridFromOrientated(tNEE(0, v, kNullDouble), OrientedSystem(Flag())).East();
    return true;
}

tNorthingTypeConverter::tNorthingTypeConverter(tSurveyFieldTypes type, tCOMLengthConverter* component)
    : tTypeConverter<double, tCOMLengthConverter>(type, component)
{
}

tNorthingTypeConverter::~tNorthingTypeConverter() = default;

tNorthingTypeConverter* tNorthingTypeConverter::Clone() const
{
    return new tNorthingTypeConverter(FieldType(), CloneComponent());
}

bool tNorthingTypeConverter::ToString(const double& value, tString& text) const
{
    AssertValid();
    // Mirrors the easting: the value goes in the first place, north, and 0 stands in for the
    // easting.
    const tNEE shown = OrientatedFromGrid(tNEE(value, 0, kNullDouble), OrientedSystem(Flag()));
    tString t;
    const bool ok = Converter()->ToString(shown.North(), t);
    text = t;
    return ok;
}

bool tNorthingTypeConverter::FromString(const tString& text, double& value) const
{
    AssertValid();
    double v = value;
    if (!tTypeConverter<double, tCOMLengthConverter>::FromString(text, v))
        return false;
    value = GridFromOrientated(tNEE(v, 0, kNullDouble), OrientedSystem(Flag())).North();
    return true;
}

// ---- Azimuths

tAzimuthTypeConverter::tAzimuthTypeConverter(tSurveyFieldTypes type, tCOMAzimuthConverter* component)
    : tTypeConverter<double, tCOMAzimuthConverter>(type, component)
{
}

tAzimuthTypeConverter::~tAzimuthTypeConverter() = default;

tAzimuthTypeConverter* tAzimuthTypeConverter::Clone() const
{
    return new tAzimuthTypeConverter(FieldType(), CloneComponent());
}

bool tAzimuthTypeConverter::ToString(const double& value, tString& text) const
{
    // Held from grid east, shown as a bearing from grid north.
    return tTypeConverter<double, tCOMAzimuthConverter>::ToString(BearingFromAzimuth(value), text);
}

bool tAzimuthTypeConverter::FromString(const tString& text, double& value) const
{
    AssertValid();
    double a = value;
    if (!tTypeConverter<double, tCOMAzimuthConverter>::FromString(text, a))
        return false;
    // The typed bearing counts from grid north and the held angle from grid east, so due east, a
    // bearing of 90 degrees, is held as 0.
    value = AzimuthFromBearing(a);
    return true;
}

void tAzimuthTypeConverter::DDX(CDataExchange* pDX, int id, double& value, int flags) const
{
    AssertValid();
    DDX_BoundedDouble(*this, pDX, id, value, flags, typeconv_detail::MessageText(1222), 0, 0, 0);
}

// ---- Point names

tPointNameTypeConverter::tPointNameTypeConverter(tSurveyFieldTypes type, tCOMStringConverter* component)
    : tTypeConverter<tString, tCOMStringConverter>(type, component)
{
}

tPointNameTypeConverter::~tPointNameTypeConverter() = default;

tPointNameTypeConverter* tPointNameTypeConverter::Clone() const
{
    return new tPointNameTypeConverter(FieldType(), CloneComponent());
}

void tPointNameTypeConverter::DDX(CDataExchange* pDX, int id, tString& name, int flags) const
{
    AssertValid();
    CString text;
    // True means the dialog is being read into the variable, false that the control is being
    // filled.
    if (pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, id, text);
        // One refused character anywhere is enough, while an empty text contains none and is
        // accepted as a name.
        if (std::strpbrk(text, kPointNameRefusedCharacters)) {
            typeconv_detail::Refuse(pDX, flags, typeconv_detail::MessageText(1233), 0);
            // Leaves the name unchanged when the text was refused.
            return;
        }
        name = tString(text);
        return;
    }
    // Filling the control makes no character check, so a name already held is shown even if it
    // could not be typed in again.
    text = name;
    DDX_Text(pDX, id, text);
}
