// The wizard system object: a CSIB read back through the engine's slot accessors.
#include "geodesy/engine/geo_wizard_system.h"

#include "geodesy/engine/geo_engine.h"

#include <optional>

namespace {

// A missing parameter address becomes kGeoNull, so an absent value reaches the parameter block as
// a null number and no null pointer is read.
double wizDouble(const void* p) { return p ? *static_cast<const double*>(p) : kGeoNull; }
// The result is an int so that -1 can mark a missing byte: it lies outside 0 to 255 and cannot be
// mistaken for a stored value. Switches on the result send it to their default case.
int wizByte(const void* p) { return p ? *static_cast<const std::uint8_t*>(p) : -1; }
tCharString wizText(const void* p) { return p ? tCharString(static_cast<const char*>(p)) : tCharString(); }
tCharString wizNarrow(const char* s) { return s ? tCharString(s) : tCharString(); }
tWideString wizWide(const char16_t* s) { return s ? tWideString(s) : tWideString(); }

// The length unit code of a display code (the inverse of the CSIB builder's map).
std::optional<std::int32_t> wizUnit(int code)
{
    // The index is the display code less one. Codes 1 and 2 give units 0 and 1, but code 3 gives
    // 7, which shifts codes 4 to 8 down to units 2 to 6; from code 9 on, the unit is again the
    // code less one.
    static const std::int32_t map[13] = {0, 1, 7, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
    if (code >= 1 && code <= 13)
        return map[code - 1];
    // An unknown code yields no value, so the caller skips its setter and the earlier unit stays
    // in place.
    return std::nullopt;
}

} // namespace

tWizardSystem::tWizardSystem(const tCSIBSystem& holder, const tCharString& dataDirectory)
    : holder_(holder), dataDirectory_(dataDirectory)
{
    // The order matters: the data directory is set before Open, and the display settings are read
    // last because they need the slot that Open leaves in the holder. If no slot results,
    // ReadDisplaySettings returns at once and both settings members keep their initial state.
    geo_fpu_setup();
    const char* dirs[1] = {dataDirectory_.c_str()};
    geo_set_data_directories(dirs, 1);
    holder_.Open();
    ReadDisplaySettings();
}

// A negative slot number means that nothing is open. The Has methods test this first, and the
// short circuit keeps a negative number away from the engine's accessors.
bool tWizardSystem::IsClosed() const { return holder_.Slot() < 0; }
bool tWizardSystem::HasTransformation() const { return !IsClosed() && geo_get_transformation_present(holder_.Slot()) == 1; }
// Kind 0 and negative replies both count as no geoid; HasProjection reads its kind in the same
// way.
bool tWizardSystem::HasGeoid() const { return !IsClosed() && geo_get_geoid_kind(holder_.Slot()) > 0; }
bool tWizardSystem::HasProjection() const { return !IsClosed() && geo_get_projection_kind(holder_.Slot()) > 0; }
bool tWizardSystem::HasHorizontalAdjustment() const { return !IsClosed() && geo_get_horizontal_present(holder_.Slot()) == 1; }
bool tWizardSystem::HasVerticalAdjustment() const { return !IsClosed() && geo_get_vertical_present(holder_.Slot()) == 1; }

void tWizardSystem::ReadDisplaySettings()
{
    if (IsClosed())
        return;
    const std::int16_t slot = holder_.Slot();
    // Eight elements let the engine's code numbers 1 to 7 serve as indices directly; element 0 is
    // neither set nor read.
    int c[8];
    for (int i = 1; i <= 7; ++i)
        c[i] = geo_get_display_code(slot, i);
    if (const auto u = wizUnit(c[1]))
        azi_.HorizontalUnit(*u);
    if (const auto u = wizUnit(c[2]))
        azi_.VerticalUnit(*u);
    if (c[3] >= 1 && c[3] <= 4)
        azi_.DisplayCode(c[3]);
    // Code 4 chooses the north-south sense and code 5 the east-west sense, and the pair is folded
    // into one coordinate direction. Codes 2 and 1 give south, not west, direction 3; codes 1 and
    // 2 give not south, west, direction 4. An unexpected code 5 falls to west when south
    // increases, but to east otherwise.
    if (c[4] == 2) {
        azi_.IncreasesSouth(1);
        azi_.IncreasesWest(c[5] == 1 ? 0 : 1);
        orientation_.CoordinateDirection(c[5] == 1 ? 3 : 1);
    } else {
        azi_.IncreasesSouth(0);
        azi_.IncreasesWest(c[5] == 2 ? 1 : 0);
        orientation_.CoordinateDirection(c[5] == 2 ? 4 : 2);
    }
    // The azimuth reference is held twice, as a flag in azi_ and as 1 or 2 in orientation_, so
    // both must change together.
    if (c[6] == 2) {
        azi_.SouthAzimuth(1);
        orientation_.AzimuthReference(2);
    } else {
        azi_.SouthAzimuth(0);
        orientation_.AzimuthReference(1);
    }
    if (c[7] >= 1 && c[7] <= 3)
        azi_.AltitudeReference(c[7]);
    // Parameters 2 and 3 are the false northing and easting, the same indices that Parameters()
    // uses. Without a projection the orientation keeps its initial values.
    if (HasProjection()) {
        orientation_.FalseNorthing(wizDouble(geo_get_projection_param_address(slot, 2)));
        orientation_.FalseEasting(wizDouble(geo_get_projection_param_address(slot, 3)));
    }
}

tGeoSystemParameters tWizardSystem::Parameters() const
{
    // Every early return in this method gives a default block, never a half-filled one, so a
    // caller cannot take a partly converted system for a complete one.
    if (IsClosed())
        return {};
    const std::int16_t s = holder_.Slot();
    tGeoSystemParameters w;
    w.ZoneGroupExportName(wizNarrow(geo_get_export_name(s, GEO_NAME_ZONE_GROUP)));
    w.ZoneGroupKey(wizNarrow(geo_get_key(s, GEO_NAME_ZONE_GROUP)));
    w.ZoneGroupName(wizWide(geo_get_name(s, GEO_NAME_ZONE_GROUP)));
    w.ZoneExportName(wizNarrow(geo_get_export_name(s, GEO_NAME_ZONE)));
    w.ZoneKey(wizNarrow(geo_get_key(s, GEO_NAME_ZONE)));
    w.ZoneName(wizWide(geo_get_name(s, GEO_NAME_ZONE)));
    w.SiteExportName(wizNarrow(geo_get_export_name(s, GEO_NAME_SITE)));
    w.SiteKey(wizNarrow(geo_get_key(s, GEO_NAME_SITE)));
    w.SiteName(wizWide(geo_get_name(s, GEO_NAME_SITE)));

    double south = 0, west = 0, north = 0, east = 0;
    geo_get_area(s, &south, &west, &north, &east);
    // Four zeros stand for no working area. One edge other than zero is enough to copy all four,
    // so an area starting at latitude 0 and longitude 0 still comes through with its zero edges.
    if (south != 0 || west != 0 || north != 0 || east != 0) {
        w.AreaSouth(south);
        w.AreaWest(west);
        w.AreaNorth(north);
        w.AreaEast(east);
    }

    w.DatumKey(wizNarrow(geo_get_key(s, GEO_NAME_DATUM)));
    w.DatumTransformationExportName(wizNarrow(geo_get_export_name(s, GEO_NAME_DATUM_TRANSFORMATION)));
    w.DatumTransformationKey(wizNarrow(geo_get_key(s, GEO_NAME_DATUM_TRANSFORMATION)));
    w.DatumTransformationName(wizWide(geo_get_name(s, GEO_NAME_DATUM_TRANSFORMATION)));
    w.EllipsoidExportName(wizNarrow(geo_get_export_name(s, GEO_NAME_ELLIPSOID)));
    w.EllipsoidKey(wizNarrow(geo_get_key(s, GEO_NAME_ELLIPSOID)));
    w.EllipsoidName(wizWide(geo_get_name(s, GEO_NAME_ELLIPSOID)));
    w.SemiMajorAxis(geo_get_semi_major(s));
    w.SemiMinorAxis(geo_get_semi_minor(s));

    auto datum = [s](int i) { return geo_get_datum_param_address(s, static_cast<std::int16_t>(i)); };
    // The engine's datum kinds and the block's method numbers are different series: 0 becomes 5, 1
    // becomes 2, 2 becomes 3, 3 becomes 4 and 4 becomes 1. A kind outside these gives up the whole
    // block.
    switch (geo_get_datum_kind(s)) {
    case 0: w.DatumMethod(5); break;
    case 1:
        w.DatumMethod(2);
        w.DatumParameter1(wizDouble(datum(0)));
        w.DatumParameter2(wizDouble(datum(1)));
        w.DatumParameter3(wizDouble(datum(2)));
        break;
    case 2:
        w.DatumMethod(3);
        // Here the address leads to text, not to a number, so it goes through wizText; reading it
        // with wizDouble would turn file name characters into a double.
        w.MultipleRegressionFile(wizText(datum(16)));
        break;
    case 3:
        w.DatumMethod(4);
        w.DatumParameter1(wizDouble(datum(0)));
        w.DatumParameter2(wizDouble(datum(1)));
        w.DatumParameter3(wizDouble(datum(2)));
        w.DatumParameter4(wizDouble(datum(3)));
        w.DatumParameter5(wizDouble(datum(4)));
        w.DatumParameter6(wizDouble(datum(5)));
        w.DatumParameter7(wizDouble(datum(6)));
        break;
    case 4:
        w.DatumMethod(1);
        w.DatumLatitudeGridFile(wizText(datum(1)));
        w.DatumLongitudeGridFile(wizText(datum(2)));
        break;
    default: return {};
    }

    // The kind is read outside the projection branch because the geoid step further down compares
    // it with 13.
    const std::int16_t projectionKind = geo_get_projection_kind(s);
    if (HasProjection()) {
        w.ProjectionKey(wizNarrow(geo_get_key(s, GEO_NAME_PROJECTION)));
        auto p = [s](int i) { return geo_get_projection_param_address(s, static_cast<std::int16_t>(i)); };
        // These five leading values are shared by most kinds. Kinds 1, 4 and 5 set their fields
        // one by one: in kind 1 index 4 is a parallel, in kind 4 it is a scale factor for one form
        // alone, and kind 5 sets no central latitude.
        auto head = [&w, &p] {
            w.CentralLatitude(wizDouble(p(0)));
            w.CentralLongitude(wizDouble(p(1)));
            w.FalseNorthing(wizDouble(p(2)));
            w.FalseEasting(wizDouble(p(3)));
            w.ScaleFactor(wizDouble(p(4)));
        };
        // The engine's kind is translated, not copied: kind 14, which the tests open as transverse
        // Mercator, becomes 20 in the block.
        switch (projectionKind) {
        case 1:
            w.ProjectionKind(1);
            w.CentralLatitude(wizDouble(p(0)));
            w.CentralLongitude(wizDouble(p(1)));
            w.FalseNorthing(wizDouble(p(2)));
            w.FalseEasting(wizDouble(p(3)));
            w.NorthernParallel(wizDouble(p(4)));
            w.SouthernParallel(wizDouble(p(5)));
            break;
        case 2: w.ProjectionKind(2); head(); break;
        case 3: w.ProjectionKind(3); head(); break;
        case 6: w.ProjectionKind(7); head(); break;
        case 7: w.ProjectionKind(8); head(); break;
        case 9: w.ProjectionKind(12); head(); break;
        case 11: w.ProjectionKind(14); head(); break;
        case 12: w.ProjectionKind(15); head(); break;
        case 14: w.ProjectionKind(20); head(); break;
        case 17: w.ProjectionKind(23); head(); break;
        case 18: w.ProjectionKind(24); head(); break;
        case 4:
            w.CentralLatitude(wizDouble(p(0)));
            w.CentralLongitude(wizDouble(p(1)));
            w.FalseNorthing(wizDouble(p(2)));
            w.FalseEasting(wizDouble(p(3)));
            // One engine kind covers two block kinds. Byte 5 equal to 1 means the scale factor
            // form, kind 4; any other value means the form with two parallels, kind 5, which are
            // read from indices 6 and 7.
            if (wizByte(p(5)) == 1) {
                w.ProjectionKind(4);
                w.ScaleFactor(wizDouble(p(4)));
            } else {
                w.ProjectionKind(5);
                w.NorthernParallel(wizDouble(p(6)));
                w.SouthernParallel(wizDouble(p(7)));
            }
            break;
        case 5:
            w.ProjectionKind(6);
            w.CentralLongitude(wizDouble(p(1)));
            w.FalseNorthing(wizDouble(p(2)));
            w.FalseEasting(wizDouble(p(3)));
            w.ScaleFactor(wizDouble(p(4)));
            break;
        case 8: {
            // The flag is inverted on its way into the block: 0 sets OriginAtEquator to 1, and 1
            // sets it to 0. A missing byte arrives as -1 and is refused here.
            const int fromCentre = wizByte(p(7));
            if (fromCentre != 0 && fromCentre != 1)
                return {};
            w.OriginAtEquator(fromCentre == 0 ? 1 : 0);
            head();
            const bool rectified = wizByte(p(6)) != 0;
            // Byte 5 tells how the line is defined: by its azimuth at the centre, by its azimuth
            // at the equator, or by two points. Byte 6 then picks the rectified variant, so byte 5
            // of 2 gives kind 11 when byte 6 is 0 and kind 16 when it is 1.
            switch (wizByte(p(5))) {
            case 0:
                w.CentreAzimuth(wizDouble(p(8)));
                w.ProjectionKind(rectified ? 17 : 9);
                break;
            case 1:
                w.EquatorAzimuth(wizDouble(p(8)));
                w.ProjectionKind(rectified ? 18 : 10);
                break;
            case 2:
                w.PointOneLatitude(wizDouble(p(9)));
                w.PointOneLongitude(wizDouble(p(10)));
                w.PointTwoLatitude(wizDouble(p(11)));
                w.PointTwoLongitude(wizDouble(p(12)));
                w.ProjectionKind(rectified ? 16 : 11);
                break;
            default: return {};
            }
            break;
        }
        case 10:
            w.ProjectionKind(13);
            head();
            w.RotationAboutOrigin(wizDouble(p(5)));
            w.HeightAboveEllipsoid(wizDouble(p(6)));
            w.HeightAboveGeoid(wizDouble(p(7)));
            break;
        case 13: {
            w.ProjectionKind(19);
            head();
            // The transformation follows the five head values: origin at indices 5 to 7,
            // translations at 8 to 10, rotations at 11 to 13 and scale at 14.
            tSiteTransformationParameters t;
            t.SetOrigin(tVector3(wizDouble(p(5)), wizDouble(p(6)), wizDouble(p(7))));
            t.TranslationX(wizDouble(p(8)));
            t.TranslationY(wizDouble(p(9)));
            t.TranslationZ(wizDouble(p(10)));
            t.RotationX(wizDouble(p(11)));
            t.RotationY(wizDouble(p(12)));
            t.RotationZ(wizDouble(p(13)));
            t.ScaleFactor(wizDouble(p(14)));
            w.ApplySiteTransformation(t, 1);
            break;
        }
        case 15:
            w.ProjectionKind(21);
            head();
            w.NorthShiftGridFile(wizText(p(6)));
            w.EastShiftGridFile(wizText(p(7)));
            break;
        case 16:
            w.ProjectionKind(22);
            head();
            w.DenmarkSystemType(static_cast<std::uint8_t>(wizByte(p(5))));
            break;
        default: return {};
        }
    }

    if (HasGeoid()) {
        w.GeoidKey(wizNarrow(geo_get_key(s, GEO_NAME_GEOID)));
        w.GeoidModelExportName(wizNarrow(geo_get_export_name(s, GEO_NAME_GEOID_MODEL)));
        w.GeoidModelKey(wizNarrow(geo_get_key(s, GEO_NAME_GEOID_MODEL)));
        w.GeoidModelName(wizWide(geo_get_name(s, GEO_NAME_GEOID_MODEL)));
        auto g = [s](int i) { return geo_get_geoid_param_address(s, static_cast<std::int16_t>(i)); };
        switch (geo_get_geoid_kind(s)) {
        case 1:
            w.GeoidMethod(1);
            w.GeoidGridFile(wizText(g(1)));
            break;
        case 2:
            // With projection kind 13 the block already carries a site transformation from the
            // projection step, which must therefore run first. It is applied again with 3 as the
            // second argument, and the geoid's own values are not read.
            if (projectionKind == 13) {
                w.ApplySiteTransformation(w.SiteTransformation(), 3);
            } else {
                tSiteTransformationParameters t;
                // The plane supplies seven values: origin, vertical translation, two rotations and
                // scale. The remaining translations and the Z rotation are left as the default
                // object has them.
                t.SetOrigin(tVector3(wizDouble(g(0)), wizDouble(g(1)), wizDouble(g(2))));
                t.TranslationZ(wizDouble(g(3)));
                t.RotationX(wizDouble(g(4)));
                t.RotationY(wizDouble(g(5)));
                t.ScaleFactor(wizDouble(g(6)));
                w.ApplySiteTransformation(t, 2);
            }
            break;
        case 3:
            w.GeoidMethod(3);
            w.GeoidSeparation(wizDouble(g(1)));
            break;
        default: return {};
        }
    }

    tSiteAdjustmentParameters adjustment;
    if (HasHorizontalAdjustment()) {
        // The adjustments act on grid coordinates, so one without a projection cannot be described
        // and the default block is returned.
        if (!HasProjection())
            return {};
        // These accessors count their parameters from 1 and return values, unlike the address
        // accessors above, which count from 0.
        adjustment.PlaneOriginNorthing(geo_get_horizontal_parameter(s, 1));
        adjustment.PlaneOriginEasting(geo_get_horizontal_parameter(s, 2));
        adjustment.PlaneTranslationNorth(geo_get_horizontal_parameter(s, 3));
        adjustment.PlaneTranslationEast(geo_get_horizontal_parameter(s, 4));
        adjustment.PlaneRotationAboutOrigin(geo_get_horizontal_parameter(s, 5));
        adjustment.PlaneScaleFactor(geo_get_horizontal_parameter(s, 6));
    }
    if (HasVerticalAdjustment()) {
        if (!HasProjection())
            return {};
        adjustment.HeightOriginNorthing(geo_get_vertical_parameter(s, 1));
        adjustment.HeightOriginEasting(geo_get_vertical_parameter(s, 2));
        adjustment.HeightHeightAboveOrigin(geo_get_vertical_parameter(s, 3));
        adjustment.HeightUnitSlopeNorth(geo_get_vertical_parameter(s, 4));
        adjustment.HeightUnitSlopeEast(geo_get_vertical_parameter(s, 5));
    }
    w.SiteAdjustment(adjustment);

    // Nothing above copies the slot's transformation. Returning the default block here keeps a
    // caller from receiving a system that has silently lost it.
    if (HasTransformation())
        return {};
    w.AziParameters(azi_);
    return w;
}
