// Database records from a coordinate system information block.
#include "coordsys/records/tRecordsFromCSIB.h"

#include "geodesy/engine/geo_csib_holder.h"
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_value_strings.h"
#include "coordsys/records/ProjectionChecks.h"
#include "coordsys/records/RecordKeys.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"

#include <cstring>
#include <memory>

namespace {

using RecordPtr = std::unique_ptr<tMiroskDatabaseRecord>;

// Reads a block value through a raw address. A null address, which means the parameter is absent,
// gives kGeoNull, so callers can pass the engine's result straight in. The bytes are copied with
// memcpy because the address need not be aligned for a double.
double rcDouble(const void* p)
{
    double v = kGeoNull;
    if (p)
        std::memcpy(&v, p, sizeof v);
    return v;
}

// Gives 0 to 255 for a byte that is present and -1 for an absent one. Since -1 equals no stored
// byte, a comparison such as `projectionByte(5) == 1` is simply false when the parameter is
// missing.
int rcByte(const void* p) { return p ? *static_cast<const std::uint8_t*>(p) : -1; }

// Expects NUL-terminated text at the address. A null address becomes an empty string, so an absent
// file name and an empty one look alike to the callers.
tWideString rcText(const void* p) { return p ? vorna::ToWide(static_cast<const char*>(p)) : tWideString(); }

// The open slot of one block.
struct SlotReader {
    // Holds just the slot number, not the block behind it, so the opened holder must outlive every
    // use of the reader. RecordFromCSIB ensures this by keeping its copy in scope to the end.
    std::int16_t s;

    // Builds the name part that each record block starts from. Callers assign it to the
    // tRecordCreationBlock base of a larger block, which leaves that block's other fields as they
    // were constructed.
    tRecordCreationBlock identity(geo_name_id which) const
    {
        tRecordCreationBlock b;
        const char16_t* name = geo_get_name(s, which);
        const char* exportName = geo_get_export_name(s, which);
        // A name the engine does not supply becomes empty instead of a null pointer. Empty names
        // matter later: rcFind skips its export name pass for them, and rcMerge refuses to store
        // such a record.
        b.Name = name ? name : u"";
        b.ExportName = exportName ? exportName : "";
        return b;
    }
    // The index is the engine's own parameter number. Whether a number holds a double, a byte or
    // text depends on the kind of datum, projection or geoid, so read the kind first and then pick
    // the matching accessor.
    double datum(int i) const { return rcDouble(geo_get_datum_param_address(s, static_cast<std::int16_t>(i))); }
    double projection(int i) const { return rcDouble(geo_get_projection_param_address(s, static_cast<std::int16_t>(i))); }
    int projectionByte(int i) const { return rcByte(geo_get_projection_param_address(s, static_cast<std::int16_t>(i))); }
    double geoid(int i) const { return rcDouble(geo_get_geoid_param_address(s, static_cast<std::int16_t>(i))); }
};

// The first record of the family that the made record matches: by export name first, then (unless
// exact names are asked for) by content alone.
tMiroskDatabaseRecord* rcFind(const tMiroskDatabaseRecord& made, const tRecordList& list, bool exactNames)
{
    // A shared export name is not enough, as the content must agree too. When a record has the
    // name but other content, the search goes on, and without exactNames a differently named
    // record with equal content can still be returned.
    if (!made.ExportName().empty())
        for (tMiroskDatabaseRecord* r : list)
            if (r->ExportName() == made.ExportName() && made.IsSame(*r, 1, 1))
                return r;
    if (exactNames || list.empty())
        return nullptr;
    // With several equal records the first in list order wins, so the result depends on the order
    // of the list. The pointer returned is the list's own record, never the made one.
    for (tMiroskDatabaseRecord* r : list)
        if (made.IsSame(*r, 1, 1))
            return r;
    return nullptr;
}

// Works from the slot alone, without the database, which makes it the base of the lookups: a datum
// needs an ellipsoid, and zones and most sites need a datum. On failure `out` is left untouched.
std::int32_t rcEllipsoid(const SlotReader& slot, RecordPtr& out)
{
    const double a = geo_get_semi_major(slot.s), b = geo_get_semi_minor(slot.s);
    if (tEllipsoidRecord::CheckEllipsoidAxes(a, b).Status != 0)
        return kCSIBInvalid;
    out = std::make_unique<tEllipsoidRecord>(slot.identity(GEO_NAME_ELLIPSOID), a, b);
    return kCSIBDone;
}

// Makes a temporary ellipsoid from the slot and uses it as a search pattern. The temporary dies on
// return, while `found` points at the database's record, so later records refer to stored objects
// and not to the pattern.
std::int32_t rcFindEllipsoid(const SlotReader& slot, tMiroskDatabase& db, bool exactNames, tEllipsoidRecord*& found)
{
    RecordPtr made;
    // This form, used throughout, treats any nonzero code as a failure to pass up. It depends on
    // kCSIBDone being zero; with another value every successful step would end its caller early.
    if (const std::int32_t rc = rcEllipsoid(slot, made))
        return rc;
    found = static_cast<tEllipsoidRecord*>(rcFind(*made, db.Ellipsoids(), exactNames));
    return found ? kCSIBDone : kCSIBNoEllipsoid;
}

// Makes a datum record whose ellipsoid is one already in the database. A missing ellipsoid
// therefore stops it with kCSIBNoEllipsoid before the datum kind is even looked at, including for
// kind 0. Nothing is added to the database here.
std::int32_t rcDatum(const SlotReader& slot, tMiroskDatabase& db, bool exactNames, RecordPtr& out)
{
    tEllipsoidRecord* ellipsoid = nullptr;
    if (const std::int32_t rc = rcFindEllipsoid(slot, db, exactNames, ellipsoid))
        return rc;
    // Both axes are compared exactly, and they are those of the database's ellipsoid, not of the
    // slot. The flag is used below to turn transformations that change nothing on WGS-84 into a
    // tNoDatumConversionRecord.
    const bool onWgs84 = ellipsoid->SemiMajorAxis() == 6378137.0 && ellipsoid->SemiMinorAxis() == 6356752.3142;
    tDatumCreationBlock b;
    static_cast<tRecordCreationBlock&>(b) = slot.identity(GEO_NAME_DATUM_TRANSFORMATION);
    b.Ellipsoid = ellipsoid;
    switch (geo_get_datum_kind(slot.s)) {
    case 0: out = std::make_unique<tNoDatumConversionRecord>(b); return kCSIBDone;
    case 1: {
        const double dx = slot.datum(0), dy = slot.datum(1), dz = slot.datum(2);
        // Shifts of 0, 0, 0 on the WGS-84 axes are the identity, so they become the no-conversion
        // record. The same zero shifts on another ellipsoid stay a tMolodenskyRecord, because
        // changing the ellipsoid still changes the coordinates.
        if (onWgs84 && dx == 0 && dy == 0 && dz == 0) {
            out = std::make_unique<tNoDatumConversionRecord>(b);
            return kCSIBDone;
        }
        if (tDatumConversionRecord::CheckMolodenskyParameters(dx, dy, dz).Status != 0)
            return kCSIBInvalid;
        out = std::make_unique<tMolodenskyRecord>(b, 0, tVector3(dx, dy, dz));
        return kCSIBDone;
    }
    case 2: {
        const tWideString file = rcText(geo_get_datum_param_address(slot.s, 16));
        // The file name is lowered before the comparison, so "WGS84.MRP" matches as well. The
        // record made otherwise keeps the name in its given spelling.
        if (onWgs84 && vorna::ToLower(file) == u"wgs84.mrp")
            out = std::make_unique<tNoDatumConversionRecord>(b);
        else
            out = std::make_unique<tMultipleRegressionRecord>(b, file);
        return kCSIBDone;
    }
    case 3: {
        double v[7];
        for (int i = 0; i < 7; ++i)
            v[i] = slot.datum(i);
        // The identity here is six zeros and a scale of exactly 1.0, not 0: the seventh value is
        // the full factor. A set of 0, 0, 0, 0, 0, 0, 1.0 on WGS-84 gives the no-conversion
        // record.
        if (onWgs84 && v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0 && v[4] == 0 && v[5] == 0 && v[6] == 1.0) {
            out = std::make_unique<tNoDatumConversionRecord>(b);
            return kCSIBDone;
        }
        if (tDatumConversionRecord::CheckSevenParameters(v[0], v[1], v[2], v[3], v[4], v[5], v[6]).Status != 0)
            return kCSIBInvalid;
        out = std::make_unique<tSevenParameterRecord>(b, 0, tVector3(v[0], v[1], v[2]), tVector3(v[3], v[4], v[5]), v[6]);
        return kCSIBDone;
    }
    case 4:
        out = std::make_unique<tDatumGridRecord>(b, rcText(geo_get_datum_param_address(slot.s, 1)),
                                                 rcText(geo_get_datum_param_address(slot.s, 2)));
        return kCSIBDone;
    default: return kCSIBInvalid;
    }
}

// A geoid model record, or a separation, or neither.
std::int32_t rcGeoid(const SlotReader& slot, RecordPtr& out, double& separation)
{
    // Set before anything can return, so a caller can tell the outcomes apart after kCSIBDone: a
    // record in `out`, a separation other than kGeoNull, or neither.
    separation = kGeoNull;
    const tRecordCreationBlock b = slot.identity(GEO_NAME_GEOID_MODEL);
    switch (geo_get_geoid_kind(slot.s)) {
    case 0: return kCSIBDone;
    case 1: out = std::make_unique<tGeoidGridRecord>(b, rcText(geo_get_geoid_param_address(slot.s, 1))); return kCSIBDone;
    case 2: {
        const tVector3 origin(slot.geoid(0), slot.geoid(1), slot.geoid(2));
        const double tz = slot.geoid(3), rx = slot.geoid(4), ry = slot.geoid(5), scale = slot.geoid(6);
        // The seven values are checked before the record is made, so a calibration that fails
        // yields kCSIBInvalid and no record.
        if (tSiteCalibrationGeoidRecord::CheckSiteCalibratedGeoid(origin, tz, rx, ry, scale).Status != 0)
            return kCSIBInvalid;
        out = std::make_unique<tSiteCalibrationGeoidRecord>(b, origin, tz, rx, ry, scale);
        return kCSIBDone;
    }
    // A constant separation has no record, just this number. If the parameter is absent,
    // slot.geoid gives kGeoNull and the result reads the same as kind 0, no geoid at all.
    case 3: separation = slot.geoid(1); return kCSIBDone;
    default: return kCSIBInvalid;
    }
}

// The database's datum transformation that the slot describes.
std::int32_t rcFindDatum(const SlotReader& slot, tMiroskDatabase& db, bool exactNames, tDatumConversionRecord*& found)
{
    // The datum made here is a search pattern, dropped on return. It can fail with the codes of
    // rcDatum, such as kCSIBNoEllipsoid, as well as with kCSIBNoDatum when no stored
    // transformation matches.
    RecordPtr datum;
    if (const std::int32_t rc = rcDatum(slot, db, exactNames, datum))
        return rc;
    found = static_cast<tDatumConversionRecord*>(rcFind(*datum, db.DatumTransformations(), exactNames));
    return found ? kCSIBDone : kCSIBNoDatum;
}

// The database's geoid model that the slot describes, or its separation, or neither.
std::int32_t rcFindGeoid(const SlotReader& slot, tMiroskDatabase& db, bool exactNames, tGeoidConversionRecord*& found,
                         double& separation)
{
    RecordPtr geoid;
    separation = kGeoNull;
    found = nullptr;
    if (const std::int32_t rc = rcGeoid(slot, geoid, separation))
        return rc;
    // No record means either a constant separation, already in `separation`, or no geoid. Both are
    // successes with `found` null, so callers must not take a null model for an error.
    if (!geoid)
        return kCSIBDone;
    found = static_cast<tGeoidConversionRecord*>(rcFind(*geoid, db.GeoidModels(), exactNames));
    return found ? kCSIBDone : kCSIBNoGeoid;
}

// The working area of a zone or site block; false when it fails its range check.
template <class Block>
bool rcArea(const SlotReader& slot, Block& b, tParameterCheck (*check)(double, double, double, double))
{
    // The engine fills the limits in the order south, west, north, east, while `check` takes
    // south, north, west, east. Keep the two orders apart when editing, since all are doubles and
    // the compiler will not notice a swap.
    double south = 0, west = 0, north = 0, east = 0;
    geo_get_area(slot.s, &south, &west, &north, &east);
    // Four zeros stand for "no area given": the block keeps its defaults, HasWorkingArea is not
    // set, and this counts as success. An area with a single nonzero limit is taken as real and
    // checked.
    if (south == 0 && west == 0 && north == 0 && east == 0)
        return true;
    b.HasWorkingArea = 1;
    b.AreaSouth = south;
    b.AreaNorth = north;
    b.AreaWest = west;
    b.AreaEast = east;
    return check(south, north, west, east).Status == 0;
}

// Translates the block's display codes to the record's settings. A code outside its range is
// skipped, so that setting keeps the default of tAziParameters; the conversion has no failure
// result.
tAziParameters rcDisplaySettings(const SlotReader& slot)
{
    // Indexed by the block's unit code, which starts at 1; entry 0 is a filler that the range
    // tests below keep out of reach. The order is not a plain shift by one: code 2 gives 1, code 3
    // gives 7, code 4 gives 2 and code 13 gives 12.
    static constexpr std::int32_t unitOfCode[14] = {-1, 0, 1, 7, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
    tAziParameters a;
    int c[8];
    for (int i = 1; i <= 7; ++i)
        c[i] = geo_get_display_code(slot.s, i);
    if (c[1] >= 1 && c[1] <= 13)
        a.HorizontalUnit(unitOfCode[c[1]]);
    if (c[2] >= 1 && c[2] <= 13)
        a.VerticalUnit(unitOfCode[c[2]]);
    if (c[3] >= 1 && c[3] <= 4)
        a.DisplayCode(c[3]);
    // These three are set in every case, unlike the ranged codes: 2 means yes and any other value,
    // including an absent or unknown one, means no.
    a.IncreasesSouth(c[4] == 2);
    a.IncreasesWest(c[5] == 2);
    a.SouthAzimuth(c[6] == 2);
    if (c[7] >= 1 && c[7] <= 3)
        a.AltitudeReference(c[7]);
    return a;
}

// Gathers what all zones share (datum, geoid, group, display settings, area) and then makes the
// record type for the projection kind. The datum, geoid model and group must already be in the
// database, and the first one missing decides the code returned.
std::int32_t rcZone(const SlotReader& slot, tMiroskDatabase& db, bool exactNames, RecordPtr& out)
{
    tZoneCreationBlock zb;
    static_cast<tRecordCreationBlock&>(zb) = slot.identity(GEO_NAME_ZONE);
    if (const std::int32_t rc = rcFindDatum(slot, db, exactNames, zb.Datum))
        return rc;
    if (const std::int32_t rc = rcFindGeoid(slot, db, exactNames, zb.GeoidModel, zb.GeoidSeparation))
        return rc;
    {
        const tCharString groupName = slot.identity(GEO_NAME_ZONE_GROUP).ExportName;
        // A group is matched by export name alone, whatever exactNames says and without comparing
        // content. A slot with no group name matches nothing, even a group whose own export name
        // is empty, and ends in kCSIBNoZoneGroup.
        for (tMiroskDatabaseRecord* g : db.ZoneGroups())
            if (!groupName.empty() && g->ExportName() == groupName) {
                zb.ZoneGroup = static_cast<tZoneGroupRecord*>(g);
                break;
            }
        if (!zb.ZoneGroup)
            return kCSIBNoZoneGroup;
    }
    zb.AziParameters = rcDisplaySettings(slot);
    if (!rcArea(slot, zb, &CheckWorkingArea))
        return kCSIBInvalid;

    // Parameters 0 to 12 are read as doubles before the kind is known. Some kinds keep a byte or
    // text at some of these numbers, so use an entry only in a case where that parameter is a
    // double; kind 8, for one, reads 5, 6 and 7 as bytes instead.
    double p[13];
    for (int i = 0; i < 13; ++i)
        p[i] = slot.projection(i);
    auto passes = [](const tParameterCheck& c) { return c.Status == 0; };
    switch (geo_get_projection_kind(slot.s)) {
    case 0: out = std::make_unique<tLatLongZoneRecord>(zb); break;
    case 1:
        // Albers shares the check of the two-parallel Lambert, but its middle pair sits at 4 and
        // 5, where Lambert in case 4 has it at 6 and 7. Parameters 2 and 3 go last in both.
        if (!passes(CheckLambertTwoParallels(p[0], p[1], p[4], p[5], p[2], p[3])))
            return kCSIBInvalid;
        out = std::make_unique<tAlbersZoneRecord>(zb, p[0], p[1], p[4], p[5], p[2], p[3]);
        break;
    case 2:
    case 7:
    case 9:
    case 11:
    case 14:
    // These six kinds use the same five parameters, so they share one block. Kind 18 differs in
    // its range check, and it is also the one that reaches the inner default; a kind added to the
    // outer labels needs its own inner case.
    case 18: {
        const std::int16_t kind = geo_get_projection_kind(slot.s);
        if (!passes(kind == 18 ? CheckDoubleStereographic(p[0], p[1], p[2], p[3], p[4])
                               : CheckTransverseMercator(p[0], p[1], p[2], p[3], p[4])))
            return kCSIBInvalid;
        switch (kind) {
        case 2: out = std::make_unique<tCassiniZoneRecord>(zb, p[0], p[1], p[2], p[3], p[4]); break;
        case 7: out = std::make_unique<tObliqueConformalCylindricalZoneRecord>(zb, p[0], p[1], p[2], p[3], p[4]); break;
        case 9: out = std::make_unique<tObliqueStereographicZoneRecord>(zb, p[0], p[1], p[2], p[3], p[4]); break;
        case 11: out = std::make_unique<tPolarStereographicZoneRecord>(zb, p[0], p[1], p[2], p[3], p[4]); break;
        case 14: out = std::make_unique<tTransverseMercatorZoneRecord>(zb, p[0], p[1], p[2], p[3], p[4]); break;
        default: out = std::make_unique<tDoubleStereographicZoneRecord>(zb, p[0], p[1], p[2], p[3], p[4]); break;
        }
        break;
    }
    case 3: out = std::make_unique<tKrovakZoneRecord>(zb); break;
    case 6: out = std::make_unique<tNZMapGridZoneRecord>(zb); break;
    case 12: out = std::make_unique<tRDStereographicZoneRecord>(zb); break;
    case 17: out = std::make_unique<tHungarianZoneRecord>(zb); break;
    case 4:
        // Byte 5 selects the form: 1 is the one-parallel Lambert and everything else, an absent
        // byte included, is the two-parallel one. That is why the second pair starts at 6 and p[5]
        // is not used here.
        if (slot.projectionByte(5) == 1) {
            if (!passes(CheckLambertOneParallel(p[0], p[1], p[2], p[3], p[4])))
                return kCSIBInvalid;
            out = std::make_unique<tLambertOneParallelZoneRecord>(zb, p[0], p[1], p[2], p[3], p[4]);
        } else {
            if (!passes(CheckLambertTwoParallels(p[0], p[1], p[6], p[7], p[2], p[3])))
                return kCSIBInvalid;
            out = std::make_unique<tLambertTwoParallelZoneRecord>(zb, p[0], p[1], p[6], p[7], p[2], p[3]);
        }
        break;
    case 5:
        // Mercator borrows the Transverse Mercator check. It has no use for parameter 0, so a
        // constant 0 fills that place and p[0] is neither checked nor stored.
        if (!passes(CheckTransverseMercator(0, p[1], p[2], p[3], p[4])))
            return kCSIBInvalid;
        out = std::make_unique<tMercatorZoneRecord>(zb, p[1], p[2], p[3], p[4]);
        break;
    case 8: {
        const int form = slot.projectionByte(5);
        // Both flags need an exact byte value, 1 for `rectified` and 0 for `atEquator`. An absent
        // byte reads as -1, which makes either flag false.
        const std::int32_t rectified = slot.projectionByte(6) == 1;
        const std::int32_t atEquator = slot.projectionByte(7) == 0;
        // Forms 0 and 1 both describe the line by an angle, p[8], and differ in the flag `form ==
        // 0` handed to the record. Form 2 uses two points from p[9] to p[12]. An absent form, -1,
        // falls through to kCSIBInvalid.
        if (form == 0 || form == 1) {
            if (!passes(CheckObliqueMercatorAngle(p[0], p[1], p[8], p[2], p[3], p[4])))
                return kCSIBInvalid;
            out = std::make_unique<tObliqueMercatorAngleZoneRecord>(zb, p[0], p[1], form == 0, p[8], p[2], p[3], p[4],
                                                                    rectified, atEquator);
        } else if (form == 2) {
            if (!passes(CheckObliqueMercatorTwoPoints(p[0], p[9], p[10], p[11], p[12], p[2], p[3], p[4])))
                return kCSIBInvalid;
            out = std::make_unique<tObliqueMercatorTwoPointsZoneRecord>(zb, p[0], p[9], p[10], p[11], p[12], p[2], p[3],
                                                                        p[4], rectified, atEquator);
        } else {
            return kCSIBInvalid;
        }
        break;
    }
    case 10:
        if (!passes(CheckPlane(p[0], p[1], p[6], p[7], p[5], p[2], p[3], p[4])))
            return kCSIBInvalid;
        // The array takes the parameters in the order of the check above, not in numeric order: 0,
        // 1, 6, 7, 5, 2, 3, 4. Change both lists together.
        out = std::make_unique<tPlaneZoneRecord>(zb, std::array<double, 8>{p[0], p[1], p[6], p[7], p[5], p[2], p[3], p[4]});
        break;
    case 15:
        out = std::make_unique<tUKNationalGridZoneRecord>(zb, rcText(geo_get_projection_param_address(slot.s, 6)),
                                                          rcText(geo_get_projection_param_address(slot.s, 7)));
        break;
    case 16: out = std::make_unique<tDenmarkZoneRecord>(zb, static_cast<std::uint8_t>(slot.projectionByte(5))); break;
    // Kind 13 ends here too. It is a direct site calibration, which rcSite handles before it would
    // call this function, so asking for a zone from such a block gives kCSIBInvalid.
    default: return kCSIBInvalid;
    }
    return kCSIBDone;
}

// A site: a direct calibration, a lat/long site, or a site on a zone of the database.
std::int32_t rcSite(const SlotReader& slot, tMiroskDatabase& db, bool exactNames, RecordPtr& out)
{
    tLatLongSiteCreationBlock sb;
    static_cast<tRecordCreationBlock&>(sb) = slot.identity(GEO_NAME_SITE);
    sb.AziParameters = rcDisplaySettings(slot);
    if (!rcArea(slot, sb, &tSiteRecord::CheckWorkingArea))
        return kCSIBInvalid;
    const std::int16_t projectionKind = geo_get_projection_kind(slot.s);
    // A direct calibration carries its whole transformation in parameters 5 to 14 and is finished
    // in this branch. It returns before the datum lookup, so it can succeed with a database that
    // lacks the slot's datum.
    if (projectionKind == 13) {
        tSiteTransformationParameters t;
        t.SetOrigin(tVector3(slot.projection(5), slot.projection(6), slot.projection(7)));
        t.TranslationX(slot.projection(8));
        t.TranslationY(slot.projection(9));
        t.TranslationZ(slot.projection(10));
        t.RotationX(slot.projection(11));
        t.RotationY(slot.projection(12));
        t.RotationZ(slot.projection(13));
        t.ScaleFactor(slot.projection(14));
        // A geoid that is this very calibration is not looked up: the site serves as its own geoid.
        const bool ownGeoid = geo_get_geoid_kind(slot.s) == 2 &&
                              tVector3(slot.geoid(0), slot.geoid(1), slot.geoid(2)) == t.Origin() &&
                              slot.geoid(3) == t.TranslationZ() && slot.geoid(4) == t.RotationX() &&
                              slot.geoid(5) == t.RotationY() && slot.geoid(6) == t.ScaleFactor();
        if (!ownGeoid)
            if (const std::int32_t rc = rcFindGeoid(slot, db, exactNames, sb.GeoidModel, sb.GeoidSeparation))
                return rc;
        out = std::make_unique<tDirectSiteCalibrationRecord>(sb, t);
        return kCSIBDone;
    }
    // From here on the site needs its datum, and its geoid model if it names one, in the database.
    // The pointers found are kept in the block for the comparisons with the zone further down.
    if (const std::int32_t rc = rcFindDatum(slot, db, exactNames, sb.Datum))
        return rc;
    if (const std::int32_t rc = rcFindGeoid(slot, db, exactNames, sb.GeoidModel, sb.GeoidSeparation))
        return rc;
    if (projectionKind == 0) {
        out = std::make_unique<tLatLongSiteRecord>(sb);
        return kCSIBDone;
    }
    // The zone is made from the same slot purely as a pattern to find the stored one. Importing a
    // site does not add its zone: without a match the result is kCSIBNoZone, so the zone has to be
    // imported first.
    RecordPtr made;
    if (const std::int32_t rc = rcZone(slot, db, exactNames, made))
        return rc;
    const auto& madeZone = static_cast<const tZoneRecord&>(*made);
    tZoneRecord* zone = nullptr;
    // Only zones of the same group are searched, and the export name, exact type and content must
    // all agree. There is no search by content alone here, even when exactNames is false.
    for (tMiroskDatabaseRecord* r : db.ZonesOfGroup(madeZone.ZoneGroup()))
        if (!madeZone.ExportName().empty() && r->ExportName() == madeZone.ExportName() &&
            r->TypeOf() == madeZone.TypeOf() && madeZone.IsSame(*r, 1, 0)) {
            zone = static_cast<tZoneRecord*>(r);
            break;
        }
    if (!zone)
        return kCSIBNoZone;
    // A datum that the zone already has is cleared, so the site carries one only where it differs.
    // Comparing pointers works because rcFindDatum returns the database's own record.
    if (zone->Datum() == sb.Datum)
        sb.Datum = nullptr;
    std::int32_t useSystemGeoid = 0;
    // Model and separation must both agree before the site defers to its zone. Two sides with no
    // geoid, null and kGeoNull, agree as well and set the flag. If either differs, the site keeps
    // its own values and the flag stays 0.
    if (zone->GeoidModel() == sb.GeoidModel && zone->GeoidSeparation() == sb.GeoidSeparation) {
        sb.GeoidModel = nullptr;
        sb.GeoidSeparation = kGeoNull;
        useSystemGeoid = 1;
    }
    tSiteAdjustmentParameters a;
    // Each adjustment is read only if the block says it is present; otherwise its fields keep the
    // defaults of tSiteAdjustmentParameters. The engine numbers these parameters from 1.
    if (geo_get_horizontal_present(slot.s)) {
        a.PlaneOriginNorthing(geo_get_horizontal_parameter(slot.s, 1));
        a.PlaneOriginEasting(geo_get_horizontal_parameter(slot.s, 2));
        a.PlaneTranslationNorth(geo_get_horizontal_parameter(slot.s, 3));
        a.PlaneTranslationEast(geo_get_horizontal_parameter(slot.s, 4));
        a.PlaneRotationAboutOrigin(geo_get_horizontal_parameter(slot.s, 5));
        a.PlaneScaleFactor(geo_get_horizontal_parameter(slot.s, 6));
    }
    if (geo_get_vertical_present(slot.s)) {
        a.HeightOriginNorthing(geo_get_vertical_parameter(slot.s, 1));
        a.HeightOriginEasting(geo_get_vertical_parameter(slot.s, 2));
        a.HeightHeightAboveOrigin(geo_get_vertical_parameter(slot.s, 3));
        a.HeightUnitSlopeNorth(geo_get_vertical_parameter(slot.s, 4));
        a.HeightUnitSlopeEast(geo_get_vertical_parameter(slot.s, 5));
    }
    // The site refers to `zone`, the database's record, and not to `made`, which is destroyed when
    // this function returns.
    out = std::make_unique<tZoneBasedSiteRecord>(sb, zone, useSystemGeoid, a);
    return kCSIBDone;
}

// Takes an equal record of the list, or adds the made one.
std::int32_t rcMerge(const tMiroskDatabaseRecord& made, const tRecordList& list, tMiroskDatabase& db, tCharString& key)
{
    // Both names are required because the search below identifies records by them. Failures in
    // this function leave `key` and the database unchanged.
    if (made.Name().empty() || made.ExportName().empty())
        return kCSIBNoName;
    tMiroskDatabaseRecord *byExport = nullptr, *byName = nullptr;
    for (tMiroskDatabaseRecord* r : list) {
        // The two names are looked up separately, and the whole list is scanned, so with
        // duplicates the last match counts.
        if (r->ExportName() == made.ExportName())
            byExport = r;
        if (r->Name() == made.Name())
            byName = r;
    }
    if (byExport) {
        // Both names must lead to the same record and its content must agree. If the export name
        // belongs to record A and the name to record B, or to none, the result is kCSIBDiffers and
        // nothing is overwritten.
        if (byExport != byName || !byExport->IsSame(made, 1, 0))
            return kCSIBDiffers;
        // A matching record may be hidden, so it is made visible again, together with the records
        // it refers to; otherwise a visible record could depend on hidden ones.
        byExport->Hidden(0);
        tRecordList needed;
        byExport->CollectReferences(needed);
        for (tMiroskDatabaseRecord* r : needed)
            r->Hidden(0);
        key = byExport->Key();
        return kCSIBDone;
    }
    // The name is taken by a record with another export name. Adding the made one would leave two
    // records of the same name in this list.
    if (byName)
        return kCSIBDiffers;
    key = made.Key();
    // A clone is stored because `made` is const and stays owned by the caller, whose pointer
    // destroys it on return.
    db.Add(made.Clone());
    return kCSIBDone;
}

// Keeps the records whose type is exactly T; classes derived from T are left out, since type_info
// equality ignores inheritance. The order of the list is kept and the pointers still belong to the
// database.
template <class T, class Exclude = void>
tRecordList rcOfExactly(const tRecordList& list)
{
    tRecordList out;
    for (tMiroskDatabaseRecord* r : list)
        if (r->TypeOf() == typeid(T))
            out.push_back(r);
    return out;
}

}  // namespace

// Turns one part of a block, chosen by `kind`, into a database record and returns its key. It
// opens a copy of the block, makes the record from the slot, then merges it with the matching
// list. Parts it depends on are looked up and not added, so import in the order ellipsoid, datum
// and geoid, zone group, zone, site.
std::int32_t RecordFromCSIB(const tCSIBSystem& holder, const tWideString& dataDirectory, tMiroskDatabase& db,
                            std::int32_t kind, bool exactNames, tCharString& key)
{
    const tCharString directory = vorna::ToNarrow(dataDirectory);
    // A path that was not empty but narrows to nothing could not be converted, which is reported
    // as kCSIBInvalid. A path that is empty from the start is accepted and passed on as an empty
    // string.
    if (!dataDirectory.empty() && directory.empty())
        return kCSIBInvalid;
    const char* directories[1] = {directory.c_str()};
    geo_set_data_directories(directories, 1);

    // The caller's holder is const, so a copy is opened instead. It must stay in scope until the
    // function ends because `slot` refers to it by number.
    tCSIBSystem copy(holder);
    if (!copy.Open())
        return kCSIBCannotOpen;
    const SlotReader slot{copy.Slot()};
    RecordPtr made;
    switch (kind) {
    case kCSIBEllipsoid:
        if (const std::int32_t rc = rcEllipsoid(slot, made))
            return rc;
        return rcMerge(*made, db.Ellipsoids(), db, key);
    case kCSIBDatumTransformation: {
        if (const std::int32_t rc = rcDatum(slot, db, exactNames, made))
            return rc;
        const std::type_info& t = made->TypeOf();
        // The no-conversion record bypasses rcMerge: any stored record of that type answers,
        // whatever its names, and none is ever added. This also covers the identity cases that
        // rcDatum reduces to it, such as zero shifts on WGS-84.
        if (t == typeid(tNoDatumConversionRecord)) {
            // The database's own record stands for WGS-84; a database without one cannot answer.
            for (tMiroskDatabaseRecord* r : db.DatumTransformations())
                if (r->TypeOf() == typeid(tNoDatumConversionRecord)) {
                    key = r->Key();
                    return kCSIBDone;
                }
            return kCSIBNoDatum;
        }
        // The merge sees only transformations of the made record's own type. Names are thus
        // compared within one type, and a record of another type with the same name does not lead
        // to kCSIBDiffers.
        const tRecordList all = db.DatumTransformations();
        if (t == typeid(tSevenParameterRecord))
            return rcMerge(*made, rcOfExactly<tSevenParameterRecord>(all), db, key);
        if (t == typeid(tMolodenskyRecord))
            return rcMerge(*made, rcOfExactly<tMolodenskyRecord>(all), db, key);
        if (t == typeid(tMultipleRegressionRecord))
            return rcMerge(*made, rcOfExactly<tMultipleRegressionRecord>(all), db, key);
        if (t == typeid(tDatumGridRecord))
            return rcMerge(*made, rcOfExactly<tDatumGridRecord>(all), db, key);
        return kCSIBInvalid;
    }
    case kCSIBGeoidModel: {
        double separation = kGeoNull;
        if (const std::int32_t rc = rcGeoid(slot, made, separation))
            return rc;
        // A constant separation is returned as a key built from its value, with no record added.
        // This test must come before the one on `made`, which is null in this case too and would
        // clear the key.
        if (separation != kGeoNull) {
            key = ConstantSeparationKey(separation);
            return kCSIBDone;
        }
        // A block without a geoid is a success with an empty key, so callers must be ready for
        // kCSIBDone together with an empty key.
        if (!made) {
            key.clear();
            return kCSIBDone;
        }
        return rcMerge(*made, db.GeoidModels(), db, key);
    }
    case kCSIBZoneGroup:
        made = std::make_unique<tZoneGroupRecord>(slot.identity(GEO_NAME_ZONE_GROUP), rcDisplaySettings(slot));
        return rcMerge(*made, db.ZoneGroups(), db, key);
    case kCSIBZone: {
        if (const std::int32_t rc = rcZone(slot, db, exactNames, made))
            return rc;
        // Names are compared within the zone's own group, so zones in different groups may share a
        // name. rcZone has already failed if the group is missing.
        return rcMerge(*made, db.ZonesOfGroup(static_cast<tZoneRecord&>(*made).ZoneGroupReference().Target), db, key);
    }
    case kCSIBSite:
        if (const std::int32_t rc = rcSite(slot, db, exactNames, made))
            return rc;
        return rcMerge(*made, db.Sites(), db, key);
    default: return kCSIBDone;
    }
}
