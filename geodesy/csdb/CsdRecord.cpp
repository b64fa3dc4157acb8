/*
 * Builds, compares and stores coordinate system records that hold their values in maps by key and
 * point to one another through shared pointers. A record's kind selects its class name, its
 * starting values and part of its key text, while its family selects another part of the key and
 * drives the database lookups. NewRecord fills in the starting values, and comparison later treats
 * some absent values as equal to their defaults. The database keeps one ordered list in which a
 * record's references are added before the record itself, and the searches walk that list from the
 * front.
 */
#include "geodesy/csdb/CsdRecord.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace csdb {

namespace {

struct CsdKindName {
    std::int32_t kind;
    const char* name;
};

// A kind counts as known only if it has a row here, so a new kind needs one with a name that is
// not empty.
constexpr CsdKindName kCsdKindNames[] = {
    {kEllipsoid, "EllipsoidRecord"},
    {kMolodensky, "MolodenskyDatumRecord"},
    {kMultipleRegression, "MultipleRegressionDatumRecord"},
    {kSevenParameter, "SevenParameterDatumRecord"},
    {kDatumGrid, "GridDatumRecord"},
    {kWgs84Datum, "WGS84DatumRecord"},
    {kGeoidGrid, "GridGeoidRecord"},
    {kConstantSeparation, "ConstantSeparationGeoidRecord"},
    {kSiteCalibrationGeoid, "SiteCalibratedGeoidRecord"},
    {kAlbers, "AlbersEqualAreaConicZoneRecord"},
    {kCassini, "CassiniZoneRecord"},
    {kKrovak, "KrovakZoneRecord"},
    {kLambertOneParallel, "LambertConformalConicOneParallelZoneRecord"},
    {kMercator, "MercatorZoneRecord"},
    {kNZMapGrid, "NewZealandMapGridZoneRecord"},
    {kObliqueConformalCylindrical, "ObliqueConformalCylindricalZoneRecord"},
    {kObliqueMercatorAngle, "ObliqueMercatorAzimuthZoneRecord"},
    {kObliqueStereographic, "ObliqueStereographicZoneRecord"},
    {kPlane, "PlaneZoneRecord"},
    {kPolarStereographic, "StereographicZoneRecord"},
    {kRDStereographic, "RDStereographicZoneRecord"},
    {kTransverseMercator, "TransverseMercatorZoneRecord"},
    {kUKNationalGrid, "UnitedKingdomNationalGridZoneRecord"},
    {kDenmark, "DenmarkZoneRecord"},
    {kHungarian, "HungarianEOVZoneRecord"},
    {kLambertTwoParallel, "LambertConformalConicTwoParallelZoneRecord"},
    {kObliqueMercatorTwoPoints, "ObliqueMercatorTwoPointsZoneRecord"},
    {kDoubleStereographic, "DoubleStereographicZoneRecord"},
    {kGridProjection, "GridProjectionZoneRecord"},
    {kZoneGroup, "ZoneGroupRecord"},
    {kZoneBasedSite, "ZoneBasedSiteRecord"},
    {kLatLongSite, "LatLongSiteRecord"},
    {kDirectSiteCalibration, "DirectCalibratedSiteRecord"},
};

std::string csdHexByte(unsigned v)
{
    // Two digits and the terminating null fit in the buffer because the mask limits the value to
    // 255; 10 gives "0A".
    char b[4];
    std::snprintf(b, sizeof b, "%02X", v & 0xFFu);
    return b;
}

std::string csdHexLong(std::uint32_t v)
{
    char b[12];
    std::snprintf(b, sizeof b, "%08X", static_cast<unsigned>(v));
    return b;
}

std::string csdBaseKey(const Record& r)
{
    // The four zeros are placeholders: Key overwrites the third and fourth characters, so this
    // prefix must keep its length.
    std::string k = "0000";
    // The number goes through a signed 32-bit type before the unsigned one, so a negative number
    // would print in two's complement, with -1 as FFFFFFFF.
    if (r.IsSystem())
        return k + "0" + csdHexLong(static_cast<std::uint32_t>(static_cast<std::int32_t>(r.systemNumber)));
    const std::size_t n = r.exportName.size();
    if (n == 0)
        return k + "1";
    // The length field has two hexadecimal digits, so 255 (FF) is the longest name it can state. A
    // longer name gives an empty string, which Key passes on as "no key".
    if (n < 256)
        return k + "1" + csdHexByte(static_cast<unsigned>(n)) + r.exportName;
    return {};
}

char csdFamilyDigit(std::int32_t family)
{
    switch (family) {
    case kFamilyEllipsoid: return '1';
    case kFamilyDatum: return '2';
    case kFamilyGeoid: return '3';
    case kFamilyZoneGroup: return '5';
    case kFamilyZone: return '6';
    case kFamilySite: return '7';
    default: return '0';
    }
}

char csdKindDigit(std::int32_t kind)
{
    // Digits repeat between datums and geoids, as with '1' for both kMolodensky and kGeoidGrid;
    // the family digit before them tells the two apart. For zones Key replaces this digit.
    switch (kind) {
    case kWgs84Datum: return '0';
    case kMolodensky: return '1';
    case kMultipleRegression: return '2';
    case kSevenParameter: return '3';
    case kDatumGrid: return '4';
    case kGeoidGrid: return '1';
    case kSiteCalibrationGeoid: return '2';
    case kConstantSeparation: return '3';
    default: return '0';
    }
}

// The value an absent display setting or flag stands for.
double csdDefaultReal(const std::string& key)
{
    if (key == "Display Code")
        return 1;
    if (key == "Altitude Reference")
        return 3;
    if (key == "Horizontal Unit" || key == "Vertical Unit" || key == "South Azimuth" || key == "Increases South" ||
        key == "Increases West" || key == "Area In Force" || key == "Direction" || key == "Plane Adjustment" ||
        key == "Height Adjustment" || key == "LLH Adjustment" || key == "Use System Geoid" ||
        key == "Has Site Location" || key == "Computed Scale Factor")
        return 0;
    // With no default, an absent value matches only another absent one or a stored kNull. An
    // absent "Scale Factor" therefore differs from a stored 1.0.
    return kNull;
}

double csdLongitude0To2Pi(double v)
{
    constexpr double twoPi = 6.283185307179586;
    // The null marker must pass through unchanged, or an unset area limit could turn into a
    // longitude.
    if (v == kNull)
        return v;
    // One turn is added to negative values only, so -1.0 becomes about 5.2832 and values already
    // at or above zero stay as they are.
    return v < 0 ? v + twoPi : v;
}

bool csdSameRef(const RecordPtr& a, const RecordPtr& b)
{
    // Two missing references agree, while a missing one never equals a present one.
    if (!a || !b)
        return !a && !b;
    // Identical pointers skip the deep comparison. Otherwise SameContent calls back here for the
    // nested references, so separately built but equal ellipsoids or datums still match.
    return a == b || a->SameContent(*b);
}

}  // namespace

bool IsKnownKind(std::int32_t kind) { return ClassNameOf(kind)[0] != 0; }

const char* ClassNameOf(std::int32_t kind)
{
    for (const CsdKindName& k : kCsdKindNames)
        if (k.kind == kind)
            return k.name;
    // An empty string rather than a null pointer marks an unknown kind, which lets IsKnownKind
    // read the first character without a check.
    return "";
}

double Record::Real(const std::string& key) const
{
    auto it = reals.find(key);
    // An absent key reads as kNull, not 0, so callers can tell an unset value from a stored zero.
    return it == reals.end() ? kNull : it->second;
}

std::u16string Record::Text(const std::string& key) const
{
    auto it = texts.find(key);
    return it == texts.end() ? std::u16string() : it->second;
}

// "00", family digit, kind digit, '0' and the system number in eight hexadecimal digits for a
// system record, or '1', the export name's length in two digits and the export name for a user
// record; a zone appends its group's number or export name the same way.
std::string Record::Key() const
{
    std::string k = csdBaseKey(*this);
    if (k.empty())
        return k;
    // System datum 5 of kind kMolodensky gives "0021000000005": the prefix, family 2, kind 1, the
    // system marker 0 and then 00000005.
    k[2] = csdFamilyDigit(FamilyCode());
    k[3] = csdKindDigit(kind);
    if (FamilyCode() == kFamilyZone) {
        // A zone is keyed together with its group, so without a group there is no key and the
        // result is empty.
        if (!zoneGroup)
            return {};
        if (zoneGroup->IsSystem()) {
            k[3] = '1';
            k += csdHexLong(static_cast<std::uint32_t>(static_cast<std::int32_t>(zoneGroup->systemNumber)));
        } else {
            const std::size_t m = zoneGroup->exportName.size();
            if (m == 0 || m > 255)
                return {};
            // For zones the fourth character tells how the group is written: '1' for a number, '2'
            // for a name. User zone "AB" in user group "XYZ" gives "0062102AB03XYZ".
            k[3] = '2';
            k += csdHexByte(static_cast<unsigned>(m)) + zoneGroup->exportName;
        }
    }
    return k;
}

bool Record::SameContent(const Record& o) const
{
    // Names, export names and system numbers are not compared, so two records that differ only in
    // these have the same content.
    if (kind != o.kind || siteFlag != o.siteFlag || pointPairs != o.pointPairs)
        return false;
    // The keys of both records are merged, so a value present on one side only is still checked
    // against the other side's default.
    std::set<std::string> keys;
    for (const auto& m : {reals, o.reals})
        for (const auto& kv : m)
            keys.insert(kv.first);
    for (const std::string& k : keys) {
        // How an ellipsoid was given does not change it.
        if (k == "Defining Parameter Kind" || k == "Defining Parameter Value" || k == "Default Method")
            continue;
        double a = reals.count(k) ? reals.at(k) : csdDefaultReal(k);
        double b = o.reals.count(k) ? o.reals.at(k) : csdDefaultReal(k);
        // The same area limit may be stored as a negative longitude or as its equivalent a full
        // turn higher, so both sides are brought to one range first.
        if (k == "Area West" || k == "Area East") {
            a = csdLongitude0To2Pi(a);
            b = csdLongitude0To2Pi(b);
        }
        // The comparison is exact, with no tolerance for rounding.
        if (a != b)
            return false;
    }
    std::set<std::string> textKeys;
    for (const auto& m : {texts, o.texts})
        for (const auto& kv : m)
            textKeys.insert(kv.first);
    // Text returns an empty string for an absent key, so an absent text equals a stored empty one.
    for (const std::string& k : textKeys)
        if (Text(k) != o.Text(k))
            return false;
    // A zone's group only sorts it; it does not change the system.
    return csdSameRef(ellipsoid, o.ellipsoid) && csdSameRef(datum, o.datum) && csdSameRef(geoid, o.geoid) &&
           csdSameRef(zone, o.zone);
}

RecordPtr NewRecord(std::int32_t kind)
{
    auto r = std::make_shared<Record>(kind);
    const std::int32_t family = FamilyOf(kind);
    if (kind == kSevenParameter)
        r->SetReal("Scale Factor", 1.0);
    if (family == kFamilyDatum && kind != kWgs84Datum)
        r->SetReal("Direction", 0);
    // The kinds listed here start without a scale factor, so reading it gives kNull until one is
    // set.
    if (family == kFamilyZone && kind != kKrovak && kind != kDenmark && kind != kRDStereographic &&
        kind != kNZMapGrid && kind != kHungarian && kind != kUKNationalGrid && kind != kGridProjection &&
        kind != kAlbers && kind != kLambertTwoParallel)
        r->SetReal("Scale Factor", 1.0);
    if (kind == kKrovak)
        r->SetReal("Ferro Constant", 0.3083415011856649);
    if (kind == kDenmark)
        r->SetReal("System Type", 1);
    if (kind == kGridProjection)
        r->SetReal("Uses Combined Grid File", 0);  // the choice's item index: 0 the combined file
    if (kind == kObliqueMercatorAngle || kind == kObliqueMercatorTwoPoints) {
        r->SetReal("Rectified", 0);
        r->SetReal("Origin Type", 1);
    }
    if (kind == kObliqueMercatorAngle)
        r->SetReal("Azimuth Type", 0);
    if (kind == kZoneBasedSite) {
        // Most of these keys have no default in csdDefaultReal, so the zeros are stored outright:
        // a record lacking "Plane Rotation" would not compare equal to one holding 0.
        for (const char* k : {"Plane Origin Northing", "Plane Origin Easting", "Plane Translation North",
                              "Plane Translation East", "Plane Rotation", "Height Origin Northing",
                              "Height Origin Easting", "Height Above Origin", "Height Slope North", "Height Slope East",
                              "LLH Translation X", "LLH Translation Y", "LLH Translation Z", "LLH Rotation X",
                              "LLH Rotation Y", "LLH Rotation Z", "False Northing Offset", "False Easting Offset",
                              "Plane Adjustment", "Height Adjustment", "LLH Adjustment", "Use System Geoid",
                              "Has Site Location", "Computed Scale Factor"})
            r->SetReal(k, 0);
        // Scales start at 1 because they are factors; together with zero shifts and rotations they
        // describe no change.
        for (const char* k : {"Plane Scale Factor", "LLH Scale Factor", "Ground Scale Factor"})
            r->SetReal(k, 1.0);
    }
    if (kind == kLatLongSite) {
        for (const char* k : {"LLH Translation X", "LLH Translation Y", "LLH Translation Z", "LLH Rotation X",
                              "LLH Rotation Y", "LLH Rotation Z", "LLH Adjustment"})
            r->SetReal(k, 0);
        r->SetReal("LLH Scale Factor", 1.0);
    }
    if (kind == kDirectSiteCalibration) {
        // The origin stays unset until a calibration gives it.
        for (const char* k : {"Translation X", "Translation Y", "Translation Z", "Rotation X", "Rotation Y",
                              "Rotation Z"})
            r->SetReal(k, 0);
        r->SetReal("Scale Factor", 1.0);
    }
    return r;
}

std::vector<RecordPtr> Database::OfFamily(std::int32_t family) const
{
    std::vector<RecordPtr> out;
    for (const RecordPtr& r : records_)
        if (r->FamilyCode() == family)
            out.push_back(r);
    return out;
}

std::vector<RecordPtr> Database::ZonesOf(const Record* group) const
{
    // Groups are matched by pointer, not by content, and a null group collects the zones that have
    // none.
    std::vector<RecordPtr> out;
    for (const RecordPtr& r : records_)
        if (r->FamilyCode() == kFamilyZone && r->zoneGroup.get() == group)
            out.push_back(r);
    return out;
}

RecordPtr Database::FindByName(std::int32_t family, const std::u16string& name) const
{
    // The match is exact and limited to one family; among records of the same name the one added
    // first wins.
    for (const RecordPtr& r : records_)
        if (r->FamilyCode() == family && r->name == name)
            return r;
    return nullptr;
}

const std::vector<std::string>& SupportFileKeys()
{
    // SupportFiles looks only at these text keys, so a record that names a file under a new key
    // needs that key added here.
    static const std::vector<std::string> keys = {
        "Parameter File",         "Latitude Grid File",        "Longitude Grid File",
        "Height Grid File",       "Grid File",                 "North Shift Grid File Name",
        "East Shift Grid File Name", "Latitude Grid File Name", "Longitude Grid File Name",
        "Combined Projection Grid File Name", "Shift Grid File"};
    return keys;
}

std::vector<std::u16string> Database::SupportFiles() const
{
    std::vector<std::u16string> out;
    for (const RecordPtr& r : records_)
        for (const std::string& k : SupportFileKeys()) {
            const std::u16string f = r->Text(k);
            // Each name is kept once, in order of first appearance. Names differing only in letter
            // case count as different.
            if (!f.empty() && std::find(out.begin(), out.end(), f) == out.end())
                out.push_back(f);
        }
    return out;
}

void Database::AddWithReferences(const RecordPtr& record)
{
    // Duplicates are found by pointer, so an equal copy of a listed record is added as well.
    if (!record || std::find(records_.begin(), records_.end(), record) != records_.end())
        return;
    // References go in first, which puts them ahead of whatever depends on them. For a site with
    // datum D on ellipsoid E and zone Z in group G, an empty list becomes E, D, G, Z, site. The
    // references must not form a loop, since a record is listed only after this walk ends.
    for (const RecordPtr* ref : {&record->ellipsoid, &record->datum, &record->geoid, &record->zoneGroup, &record->zone})
        if (*ref)
            AddWithReferences(*ref);
    records_.push_back(record);
}

std::u16string ToUtf16(const std::string& utf8) { return win::utf8ToUtf16(utf8); }
std::string ToUtf8(const std::u16string& utf16) { return win::utf16ToUtf8(utf16); }

}  // namespace csdb
