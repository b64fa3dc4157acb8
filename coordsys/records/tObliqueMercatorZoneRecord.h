/*
 * Holds zone records for oblique Mercator, Lambert conformal conic, grid file and
 * latitude/longitude systems and moves them to and from a binary stream. Oblique Mercator and
 * Lambert each have a middle class with the shared values and protected write and compare helpers,
 * which the leaf classes call before handling their own fields. A record is built from defaults,
 * from stream input or, apart from the grid kind, from a creation block. Reading runs down the
 * constructor chain, so Write must emit the parts in the same order: zone, shared part, leaf part.
 * Clone makes the copies, as the leaf copy constructors are protected.
 */
#pragma once
// Oblique Mercator zones (by the azimuth of the central line, or by two points on it) and Lambert
// conformal conic zones (one or two standard parallels).
#include "coordsys/records/tZoneRecord.h"

// Shared part of the two oblique Mercator kinds. Its constructors are protected, so it exists only
// as the base of a leaf class that says how the central line is given.
class tObliqueMercatorZoneRecord : public tZoneRecord {
public:
    double CentralLatitude() const { return centralLatitude_; }
    void CentralLatitude(double v) { centralLatitude_ = v; }
    double FalseNorthing() const { return falseNorthing_; }
    void FalseNorthing(double v) { falseNorthing_ = v; }
    double FalseEasting() const { return falseEasting_; }
    void FalseEasting(double v) { falseEasting_ = v; }
    double ScaleFactor() const { return scale_; }
    void ScaleFactor(double v) { scale_ = v; }
    // Kept as the integer that was set or read. The comparison looks only at zero or nonzero,
    // while Write emits the exact number.
    std::int32_t Rectified() const { return rectified_; }
    void Rectified(std::int32_t v) { rectified_ = v; }
    // 1: the grid origin at the equator; 0: at the centre of the projection.
    std::int32_t OriginAtEquator() const { return originAtEquator_; }
    void OriginAtEquator(std::int32_t v) { originAtEquator_ = v; }

protected:
    // Leaves the latitude and both false offsets at kGeoNull until a setter or a stream supplies
    // them; the scale starts at 1.0.
    tObliqueMercatorZoneRecord() = default;
    tObliqueMercatorZoneRecord(const tZoneCreationBlock& block, double centralLatitude, double falseNorthing,
                               double falseEasting, double scale, std::int32_t rectified, std::int32_t originAtEquator)
        : tZoneRecord(block),
          centralLatitude_(centralLatitude),
          falseNorthing_(falseNorthing),
          falseEasting_(falseEasting),
          scale_(scale),
          rectified_(rectified),
          originAtEquator_(originAtEquator)
    {
    }
    // Must consume exactly what writeObliqueMercator emits, because the leaf constructor goes on
    // reading from the same position.
    explicit tObliqueMercatorZoneRecord(vorna::tInputStream& in);
    tObliqueMercatorZoneRecord(const tObliqueMercatorZoneRecord&) = default;

    // Writes the zone part too, so a leaf's Write must not call WriteZone again.
    void writeObliqueMercator(vorna::tOutputStream& out) const;
    // The values and both flags: grids that differ in a flag are other coordinate systems.
    bool sameObliqueMercator(const tObliqueMercatorZoneRecord& o) const;

private:
    // The declaration order from here to originAtEquator_ is also the stream order. Reordering the
    // stream would need a new version byte to keep stored records readable.
    double centralLatitude_ = kGeoNull;
    double falseNorthing_ = kGeoNull;
    double falseEasting_ = kGeoNull;
    // 1.0 leaves lengths unscaled, so it is a usable default, unlike the coordinates above, which
    // need a real value.
    double scale_ = 1.0;
    std::int32_t rectified_ = 0;
    std::int32_t originAtEquator_ = 1;
};

// Oblique Mercator zone whose central line is given by an azimuth and the longitude of the centre.
// It adds three values to the shared part and writes them behind a version byte of its own.
class tObliqueMercatorAngleZoneRecord : public tObliqueMercatorZoneRecord {
public:
    tObliqueMercatorAngleZoneRecord() = default;
    // The azimuth flag comes before the azimuth, as in the stream. Both are numeric and convert
    // silently, so swapped arguments would compile.
    tObliqueMercatorAngleZoneRecord(const tZoneCreationBlock& block, double centralLatitude, double centralLongitude,
                                    std::int32_t azimuthAtCentre, double azimuth, double falseNorthing,
                                    double falseEasting, double scale, std::int32_t rectified,
                                    std::int32_t originAtEquator)
        : tObliqueMercatorZoneRecord(block, centralLatitude, falseNorthing, falseEasting, scale, rectified,
                                     originAtEquator),
          centralLongitude_(centralLongitude),
          azimuthAtCentre_(azimuthAtCentre),
          azimuth_(azimuth)
    {
    }
    explicit tObliqueMercatorAngleZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    // The caller gets a raw pointer to a new object and must delete it. The copy constructor is
    // protected, but a member of the class may use it.
    tMiroskDatabaseRecord* Clone() const override { return new tObliqueMercatorAngleZoneRecord(*this); }
    // The values, Rectified, OriginAtEquator and AzimuthAtCentre.
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.ObliqueMercatorAzimuthZoneRecord"; }

    double CentralLongitude() const { return centralLongitude_; }
    void CentralLongitude(double v) { centralLongitude_ = v; }
    // 1: the azimuth of the central line at the centre of the projection; 0: at the equator.
    std::int32_t AzimuthAtCentre() const { return azimuthAtCentre_; }
    void AzimuthAtCentre(std::int32_t v) { azimuthAtCentre_ = v; }
    double Azimuth() const { return azimuth_; }
    void Azimuth(double v) { azimuth_ = v; }

protected:
    tObliqueMercatorAngleZoneRecord(const tObliqueMercatorAngleZoneRecord&) = default;

private:
    // These three are read and written in this order: longitude, flag, azimuth.
    double centralLongitude_ = kGeoNull;
    std::int32_t azimuthAtCentre_ = 0;
    double azimuth_ = kGeoNull;
};

// Oblique Mercator zone whose central line runs through two points, so it stores two latitude and
// longitude pairs in place of an azimuth and a central longitude.
class tObliqueMercatorTwoPointsZoneRecord : public tObliqueMercatorZoneRecord {
public:
    tObliqueMercatorTwoPointsZoneRecord() = default;
    // The four point values stand between the central latitude and the false northing here, but in
    // the stream they follow the whole shared part.
    tObliqueMercatorTwoPointsZoneRecord(const tZoneCreationBlock& block, double centralLatitude, double pointOneLatitude,
                                        double pointOneLongitude, double pointTwoLatitude, double pointTwoLongitude,
                                        double falseNorthing, double falseEasting, double scale,
                                        std::int32_t rectified, std::int32_t originAtEquator)
        : tObliqueMercatorZoneRecord(block, centralLatitude, falseNorthing, falseEasting, scale, rectified,
                                     originAtEquator),
          points_{pointOneLatitude, pointOneLongitude, pointTwoLatitude, pointTwoLongitude}
    {
    }
    explicit tObliqueMercatorTwoPointsZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tObliqueMercatorTwoPointsZoneRecord(*this); }
    // Point order matters: the same line given with point one and point two swapped compares as
    // different, because the arrays are matched index by index.
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.ObliqueMercatorTwoPointsZoneRecord"; }

    // The getters give names to fixed indexes: 0 and 1 are point one, 2 and 3 are point two,
    // latitude first in each pair.
    double PointOneLatitude() const { return points_[0]; }
    double PointOneLongitude() const { return points_[1]; }
    double PointTwoLatitude() const { return points_[2]; }
    double PointTwoLongitude() const { return points_[3]; }
    // Replaces both points in one call; there is no setter for a single coordinate. Nothing is
    // checked, so equal points are stored as given.
    void SetPoints(double lat1, double lon1, double lat2, double lon2)
    {
        points_[0] = lat1;
        points_[1] = lon1;
        points_[2] = lat2;
        points_[3] = lon2;
    }

protected:
    tObliqueMercatorTwoPointsZoneRecord(const tObliqueMercatorTwoPointsZoneRecord&) = default;

private:
    // One array lets the read, write and compare helpers run over it as a block; its index order
    // is the stream order.
    double points_[4] = {kGeoNull, kGeoNull, kGeoNull, kGeoNull};
};

// Shared part of the two Lambert kinds: centre and false offsets. The leaves add what sets them
// apart, a scale factor or a pair of parallels.
class tLambertConformalConicZoneRecord : public tZoneRecord {
public:
    double CentralLatitude() const { return v_[0]; }
    double CentralLongitude() const { return v_[1]; }
    double FalseNorthing() const { return v_[2]; }
    double FalseEasting() const { return v_[3]; }
    // The only way to change the shared values after construction. It sets all four, so a caller
    // changing one must pass the other three back from the getters.
    void SetCommon(double centralLatitude, double centralLongitude, double falseNorthing, double falseEasting)
    {
        v_[0] = centralLatitude;
        v_[1] = centralLongitude;
        v_[2] = falseNorthing;
        v_[3] = falseEasting;
    }

protected:
    tLambertConformalConicZoneRecord() = default;
    // The argument order is the index order of v_, which the getters, SetCommon and the stream
    // also depend on.
    tLambertConformalConicZoneRecord(const tZoneCreationBlock& block, double centralLatitude, double centralLongitude,
                                     double falseNorthing, double falseEasting)
        : tZoneRecord(block), v_{centralLatitude, centralLongitude, falseNorthing, falseEasting}
    {
    }
    explicit tLambertConformalConicZoneRecord(vorna::tInputStream& in);
    tLambertConformalConicZoneRecord(const tLambertConformalConicZoneRecord&) = default;
    // Emits the zone part, a version byte and the four shared values; the leaf's version byte must
    // follow directly.
    void writeLambert(vorna::tOutputStream& out) const;
    // Says nothing about the zone part, so it is not a full equality test by itself.
    bool sameLambert(const tLambertConformalConicZoneRecord& o) const;

private:
    double v_[4] = {kGeoNull, kGeoNull, kGeoNull, kGeoNull};
};

// Lambert zone with one standard parallel. It has no field for that parallel, only a scale factor
// beside the shared centre and offsets.
class tLambertOneParallelZoneRecord : public tLambertConformalConicZoneRecord {
public:
    tLambertOneParallelZoneRecord() = default;
    tLambertOneParallelZoneRecord(const tZoneCreationBlock& block, double centralLatitude, double centralLongitude,
                                  double falseNorthing, double falseEasting, double scale)
        : tLambertConformalConicZoneRecord(block, centralLatitude, centralLongitude, falseNorthing, falseEasting),
          scale_(scale)
    {
    }
    explicit tLambertOneParallelZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tLambertOneParallelZoneRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    tWideString ProgID() const override
    {
        return u"Corvane.CoordinateSystemDatabase.LambertConformalConicOneParallelZoneRecord";
    }
    double ScaleFactor() const { return scale_; }
    void ScaleFactor(double v) { scale_ = v; }

protected:
    tLambertOneParallelZoneRecord(const tLambertOneParallelZoneRecord&) = default;

private:
    // Stays 1.0 when the stream gives no scale.
    double scale_ = 1.0;
};

// Lambert zone with two standard parallels, which stand in the place of the scale factor that the
// one-parallel kind carries.
class tLambertTwoParallelZoneRecord : public tLambertConformalConicZoneRecord {
public:
    tLambertTwoParallelZoneRecord() = default;
    // The parallels come before the false offsets in this list, whereas the stream has the shared
    // offsets first and the parallels last.
    tLambertTwoParallelZoneRecord(const tZoneCreationBlock& block, double centralLatitude, double centralLongitude,
                                  double northernParallel, double southernParallel, double falseNorthing,
                                  double falseEasting)
        : tLambertConformalConicZoneRecord(block, centralLatitude, centralLongitude, falseNorthing, falseEasting),
          northern_(northernParallel),
          southern_(southernParallel)
    {
    }
    explicit tLambertTwoParallelZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tLambertTwoParallelZoneRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    tWideString ProgID() const override
    {
        return u"Corvane.CoordinateSystemDatabase.LambertConformalConicTwoParallelZoneRecord";
    }
    double NorthernParallel() const { return northern_; }
    double SouthernParallel() const { return southern_; }
    // Stores the two as given, without sorting them or checking which is farther north, so the
    // caller decides which is which.
    void SetParallels(double northern, double southern)
    {
        northern_ = northern;
        southern_ = southern;
    }

protected:
    tLambertTwoParallelZoneRecord(const tLambertTwoParallelZoneRecord&) = default;

private:
    double northern_ = kGeoNull;
    double southern_ = kGeoNull;
};

// A zone projected through grid files: one combined file, or a latitude and a longitude file.
class tGridProjectionZoneRecord : public tZoneRecord {
public:
    // A new record starts in combined mode, since usesCombined_ is 1 by default, and so takes
    // 10.3, the same minimum version the reader sets for a part that carries the flag.
    tGridProjectionZoneRecord() { SetMinimumVersion(10.3); }
    explicit tGridProjectionZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tGridProjectionZoneRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.GridProjectionZoneRecord"; }

    const tWideString& LatitudeGridFile() const { return latitudeFile_; }
    // Setting a name does not switch the mode; UsesCombinedGridFile decides which names Write
    // emits.
    void LatitudeGridFile(const tWideString& v) { latitudeFile_ = v; }
    const tWideString& LongitudeGridFile() const { return longitudeFile_; }
    void LongitudeGridFile(const tWideString& v) { longitudeFile_ = v; }
    const tWideString& CombinedGridFile() const { return combinedFile_; }
    void CombinedGridFile(const tWideString& v) { combinedFile_ = v; }
    std::int32_t UsesCombinedGridFile() const { return usesCombined_; }
    // Only the value 1 selects the combined file. The names of the other mode are not cleared, so
    // they are still there if the mode is switched back.
    void UsesCombinedGridFile(std::int32_t v) { usesCombined_ = v; }

protected:
    tGridProjectionZoneRecord(const tGridProjectionZoneRecord&) = default;

private:
    // Either the first two or the third are in use, depending on usesCombined_. After a read, the
    // names of the other mode are left at their defaults.
    tWideString latitudeFile_, longitudeFile_, combinedFile_;
    std::int32_t usesCombined_ = 1;
};

// A geographic coordinate system: no projection.
class tLatLongZoneRecord : public tZoneRecord {
public:
    // Nothing is set beyond the zone base; the stream part of this kind is a single version byte.
    tLatLongZoneRecord() = default;
    explicit tLatLongZoneRecord(const tZoneCreationBlock& block) : tZoneRecord(block) {}
    explicit tLatLongZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tLatLongZoneRecord(*this); }
    // Reduces to equal type and equal zone part, with the two options passed on to SameZone.
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;

protected:
    tLatLongZoneRecord(const tLatLongZoneRecord&) = default;
};
