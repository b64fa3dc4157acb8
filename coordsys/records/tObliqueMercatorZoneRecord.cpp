// Oblique Mercator, Lambert conformal conic, grid projection and latitude/longitude zones.
#include "coordsys/records/tObliqueMercatorZoneRecord.h"

#include "geodesy/engine/geo_value_streams.h"

namespace {

// Reads doubles into a scratch copy and keeps them only when all arrived.
bool omReadDoubles(vorna::tInputStream& in, double* values, int n)
{
    // Holds eight values, so n must not exceed 8; the calls here pass 4, 2 or 1. Each slot is
    // filled from the caller's value before the stream extracts into it, so no slot is read
    // uninitialised.
    double read[8];
    for (int i = 0; i < n; ++i) {
        read[i] = values[i];
        in >> read[i];
    }
    // The check comes after the loop and before the copy back, so a stream that ends after, say,
    // two of four values leaves the caller's four defaults whole instead of a mix of read and
    // default values.
    if (in.Failed())
        return false;
    for (int i = 0; i < n; ++i)
        values[i] = read[i];
    return true;
}

// Compares exactly, with no tolerance: two values that differ in the last bit make the records
// different. Because the test is a negated ==, a NaN on either side also counts as different.
bool omSameDoubles(const double* a, const double* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

}  // namespace

// ---- oblique Mercator -----------------------------------------------------------------------------

tObliqueMercatorZoneRecord::tObliqueMercatorZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    // The base constructor has already taken the zone part, so the next byte is the version of the
    // oblique Mercator part that writeObliqueMercator puts there. If it is not accepted, the
    // member defaults stay.
    char version = 0;
    if (!readKindVersion(in, 0, version))
        return;
    double v[4] = {centralLatitude_, falseNorthing_, falseEasting_, scale_};
    std::int32_t rectified = rectified_, atEquator = originAtEquator_;
    // The result can be ignored: v is a local copy, and the check after the two flags decides for
    // all six values at once.
    omReadDoubles(in, v, 4);
    in >> rectified >> atEquator;
    if (in.Failed())
        return;
    // Nothing can fail from here on, so the members change together or not at all. The index order
    // must match the order in writeObliqueMercator.
    centralLatitude_ = v[0];
    falseNorthing_ = v[1];
    falseEasting_ = v[2];
    scale_ = v[3];
    rectified_ = rectified;
    originAtEquator_ = atEquator;
}

void tObliqueMercatorZoneRecord::writeObliqueMercator(vorna::tOutputStream& out) const
{
    // The zone part goes first because the constructors read from the base class down. The leaf
    // class then appends its own version byte and values after this part.
    WriteZone(out);
    out << char(0) << centralLatitude_ << falseNorthing_ << falseEasting_ << scale_ << rectified_ << originAtEquator_;
}

bool tObliqueMercatorZoneRecord::sameObliqueMercator(const tObliqueMercatorZoneRecord& o) const
{
    // Flags are compared as zero or nonzero, so a stored 1 equals a stored 2, while the numbers
    // must match exactly. The zone part is not looked at here; the leaf's IsSame does that with
    // SameZone.
    return centralLatitude_ == o.centralLatitude_ && falseNorthing_ == o.falseNorthing_ &&
           falseEasting_ == o.falseEasting_ && scale_ == o.scale_ && (rectified_ != 0) == (o.rectified_ != 0) &&
           (originAtEquator_ != 0) == (o.originAtEquator_ != 0);
}

tObliqueMercatorAngleZoneRecord::tObliqueMercatorAngleZoneRecord(vorna::tInputStream& in)
    : tObliqueMercatorZoneRecord(in)
{
    // A second version byte, separate from the one the base part has read, so the leaf's layout
    // can change without touching the shared layout.
    char version = 0;
    if (!readKindVersion(in, 0, version))
        return;
    double longitude = centralLongitude_, azimuth = azimuth_;
    std::int32_t atCentre = azimuthAtCentre_;
    in >> longitude >> atCentre >> azimuth;
    if (in.Failed())
        return;
    centralLongitude_ = longitude;
    azimuthAtCentre_ = atCentre;
    azimuth_ = azimuth;
}

void tObliqueMercatorAngleZoneRecord::Write(vorna::tOutputStream& out) const
{
    // Must stay the first call: it writes the zone and shared parts, which the constructor chain
    // reads before this class's own values.
    writeObliqueMercator(out);
    out << char(0) << centralLongitude_ << azimuthAtCentre_ << azimuth_;
}

int tObliqueMercatorAngleZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    // Has to come before the cast, which is unchecked and relies on equal TypeOf results meaning
    // the same class.
    if (other.TypeOf() != TypeOf())
        return 0;
    const auto& o = static_cast<const tObliqueMercatorAngleZoneRecord&>(other);
    return SameZone(o, ignoreDisplay, compareGeoid) && sameObliqueMercator(o) &&
           centralLongitude_ == o.centralLongitude_ && azimuth_ == o.azimuth_ &&
           (azimuthAtCentre_ != 0) == (o.azimuthAtCentre_ != 0);
}

tObliqueMercatorTwoPointsZoneRecord::tObliqueMercatorTwoPointsZoneRecord(vorna::tInputStream& in)
    : tObliqueMercatorZoneRecord(in)
{
    char version = 0;
    // Reads straight into the member, which omReadDoubles leaves untouched on failure, so the four
    // coordinates are replaced as a set or keep their defaults.
    if (readKindVersion(in, 0, version))
        omReadDoubles(in, points_, 4);
}

void tObliqueMercatorTwoPointsZoneRecord::Write(vorna::tOutputStream& out) const
{
    writeObliqueMercator(out);
    out << char(0);
    for (double p : points_)
        out << p;
}

int tObliqueMercatorTwoPointsZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay,
                                                int compareGeoid) const
{
    if (other.TypeOf() != TypeOf())
        return 0;
    const auto& o = static_cast<const tObliqueMercatorTwoPointsZoneRecord&>(other);
    return SameZone(o, ignoreDisplay, compareGeoid) && sameObliqueMercator(o) && omSameDoubles(points_, o.points_, 4);
}

// ---- Lambert conformal conic ----------------------------------------------------------------------

tLambertConformalConicZoneRecord::tLambertConformalConicZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    char version = 0;
    // The four values arrive in the index order of v_: central latitude, central longitude, false
    // northing, false easting.
    if (readKindVersion(in, 0, version))
        omReadDoubles(in, v_, 4);
}

void tLambertConformalConicZoneRecord::writeLambert(vorna::tOutputStream& out) const
{
    WriteZone(out);
    out << char(0);
    for (double v : v_)
        out << v;
}

bool tLambertConformalConicZoneRecord::sameLambert(const tLambertConformalConicZoneRecord& o) const
{
    // Covers the four shared values only; each leaf's IsSame adds the zone part and its own scale
    // or parallels.
    return omSameDoubles(v_, o.v_, 4);
}

tLambertOneParallelZoneRecord::tLambertOneParallelZoneRecord(vorna::tInputStream& in)
    : tLambertConformalConicZoneRecord(in)
{
    char version = 0;
    // The scale is passed as an array of one, which gives it the same keep-on-success rule as the
    // longer lists.
    if (readKindVersion(in, 0, version))
        omReadDoubles(in, &scale_, 1);
}

void tLambertOneParallelZoneRecord::Write(vorna::tOutputStream& out) const
{
    writeLambert(out);
    out << char(0) << scale_;
}

int tLambertOneParallelZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    if (other.TypeOf() != TypeOf())
        return 0;
    const auto& o = static_cast<const tLambertOneParallelZoneRecord&>(other);
    return SameZone(o, ignoreDisplay, compareGeoid) && sameLambert(o) && scale_ == o.scale_;
}

tLambertTwoParallelZoneRecord::tLambertTwoParallelZoneRecord(vorna::tInputStream& in)
    : tLambertConformalConicZoneRecord(in)
{
    char version = 0;
    if (!readKindVersion(in, 0, version))
        return;
    // The parallels are two separate members, so they pass through a local pair, northern first as
    // in Write, and are stored only when both were read.
    double v[2] = {northern_, southern_};
    if (omReadDoubles(in, v, 2)) {
        northern_ = v[0];
        southern_ = v[1];
    }
}

void tLambertTwoParallelZoneRecord::Write(vorna::tOutputStream& out) const
{
    writeLambert(out);
    out << char(0) << northern_ << southern_;
}

int tLambertTwoParallelZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    if (other.TypeOf() != TypeOf())
        return 0;
    const auto& o = static_cast<const tLambertTwoParallelZoneRecord&>(other);
    return SameZone(o, ignoreDisplay, compareGeoid) && sameLambert(o) && northern_ == o.northern_ &&
           southern_ == o.southern_;
}

// ---- grid projection ------------------------------------------------------------------------------

tGridProjectionZoneRecord::tGridProjectionZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    // The member initialiser is 1, for new records. A record from a stream starts at 0, the
    // meaning of a version 0 part, which also holds if the constructor returns early.
    usesCombined_ = 0;
    SetMinimumVersion(10.1);
    char version = 0;
    if (!readKindVersion(in, 1, version))
        return;
    // Stays 0 for a version 0 part, which has no flag in the stream. Such a part therefore goes to
    // the two-name branch below and keeps minimum version 10.1; a version 1 part raises it to
    // 10.3.
    std::int32_t combined = 0;
    tWideString a, b;
    if (version == 1) {
        SetMinimumVersion(10.3);
        in >> combined;
    }
    // The flag decides how many names follow. Flag 1 means one name; any other value, 0 or 2
    // alike, means latitude name and then longitude name.
    if (combined == 1) {
        in.ReadWideString(a);
    } else {
        in.ReadWideString(a);
        in.ReadWideString(b);
    }
    if (in.Failed())
        return;
    // The flag is stored as read, not reduced to 0 or 1, so Write puts the same number back.
    usesCombined_ = combined;
    if (combined == 1) {
        combinedFile_ = a;
    } else {
        latitudeFile_ = a;
        longitudeFile_ = b;
    }
}

void tGridProjectionZoneRecord::Write(vorna::tOutputStream& out) const
{
    WriteZone(out);
    // Version 1 is written in both modes, so the flag is present in the output even for a record
    // that was read from a version 0 part.
    out << char(1) << usesCombined_;
    // Must use the same test as the constructor, since the number of names written has to match
    // the number read. Only the names of the active mode reach the stream.
    if (usesCombined_ == 1) {
        out.WriteWideString(combinedFile_);
    } else {
        out.WriteWideString(latitudeFile_);
        out.WriteWideString(longitudeFile_);
    }
}

int tGridProjectionZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    if (other.TypeOf() != TypeOf())
        return 0;
    const auto& o = static_cast<const tGridProjectionZoneRecord&>(other);
    // All three names count, whichever mode is on, and the flag is compared as a number here, not
    // as zero or nonzero.
    return SameZone(o, ignoreDisplay, compareGeoid) && latitudeFile_ == o.latitudeFile_ &&
           longitudeFile_ == o.longitudeFile_ && combinedFile_ == o.combinedFile_ && usesCombined_ == o.usesCombined_;
}

// ---- latitude/longitude ---------------------------------------------------------------------------

tLatLongZoneRecord::tLatLongZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    char version = 0;
    // There are no values to read, but the version byte that Write adds must still be consumed, or
    // the next read from the stream would start one byte early.
    readKindVersion(in, 0, version);
}

void tLatLongZoneRecord::Write(vorna::tOutputStream& out) const
{
    WriteZone(out);
    out << char(0);
}

int tLatLongZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    // With no fields of its own, a cast to the zone base is enough; && stops before SameZone when
    // the types differ.
    return other.TypeOf() == TypeOf() && SameZone(static_cast<const tZoneRecord&>(other), ignoreDisplay, compareGeoid);
}
