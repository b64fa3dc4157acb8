/*
 * Defines zone records whose own data is a short list of numbers, a system type, two grid file
 * names or nothing. Two class templates carry the common work: the kind passes itself as the
 * template argument and supplies its minimum version and the end of its ProgID, which the template
 * uses for construction, Clone and naming. The other kinds are written out one by one but follow
 * the same pattern of stream constructor, Write, Clone and IsSame. Each constructor reads what its
 * Write emits, zone part first. For Mercator and Krovak the minimum version also depends on a
 * stored value.
 */
#pragma once
// Zone records of the projection kinds that carry plain parameters.
#include "coordsys/records/tZoneRecord.h"

#include <array>

// The kinds with the five common parameters (central latitude and longitude, false northing and
// easting, scale). Each kind is its own class; Name gives its ProgID ending, Version its minimum
// block version.
template <class Kind>
class tCommonParameterZoneRecord : public tZoneRecord {
public:
    // Kind is still incomplete where it names this template as its base. Using its constants
    // inside member bodies works because those are instantiated later, when Kind is complete.
    tCommonParameterZoneRecord() { SetMinimumVersion(Kind::kMinimumVersion); }
    tCommonParameterZoneRecord(const tZoneCreationBlock& block, double centralLatitude, double centralLongitude,
                               double falseNorthing, double falseEasting, double scale)
        : tZoneRecord(block), v_{centralLatitude, centralLongitude, falseNorthing, falseEasting, scale}
    {
        // Runs in the constructor body, after tZoneRecord has been built from the block, so the
        // kind's value is the one that stands.
        SetMinimumVersion(Kind::kMinimumVersion);
    }
    explicit tCommonParameterZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    // The downcast holds because each kind derives from the template instantiated with itself.
    // Copying as Kind gives the clone the right dynamic type; the caller must delete it.
    tMiroskDatabaseRecord* Clone() const override { return new Kind(static_cast<const Kind&>(*this)); }
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    // Builds the full name from a common prefix and the kind's ending. The left side is made a
    // tWideString first, since two character pointers cannot be added.
    tWideString ProgID() const override { return tWideString(u"Corvane.CoordinateSystemDatabase.") + Kind::kProgIdEnd; }

    // The accessors tie names to fixed indexes of v_. The stream uses the same order, so an index
    // must not be given another meaning.
    double CentralLatitude() const { return v_[0]; }
    void CentralLatitude(double v) { v_[0] = v; }
    double CentralLongitude() const { return v_[1]; }
    void CentralLongitude(double v) { v_[1] = v; }
    double FalseNorthing() const { return v_[2]; }
    void FalseNorthing(double v) { v_[2] = v; }
    double FalseEasting() const { return v_[3]; }
    void FalseEasting(double v) { v_[3] = v; }
    double ScaleFactor() const { return v_[4]; }
    void ScaleFactor(double v) { v_[4] = v; }

protected:
    tCommonParameterZoneRecord(const tCommonParameterZoneRecord&) = default;

private:
    // Central latitude, central longitude, false northing, false easting, scale. Only the scale
    // has a neutral default; the rest stay at kGeoNull until supplied.
    std::array<double, 5> v_ = {kGeoNull, kGeoNull, kGeoNull, kGeoNull, 1.0};
};

// Generates one class per kind. Inherited constructors do not include the default and copy
// constructors, and declaring the copy constructor suppresses the implicit default one, so both
// are spelled out. The copy constructor is public because Clone, in the base template, has to call
// it.
#define VORNA_COMMON_ZONE_KIND(Class, progIdEnd, version)                                          \
    class Class : public tCommonParameterZoneRecord<Class> {                                       \
    public:                                                                                         \
        static constexpr const char16_t* kProgIdEnd = progIdEnd;                                    \
        static constexpr double kMinimumVersion = version;                                          \
        using tCommonParameterZoneRecord<Class>::tCommonParameterZoneRecord;                        \
        Class() = default;                                                                          \
        Class(const Class&) = default;                                                              \
    };

// Each line gives class, ProgID ending and minimum version. The ending need not match the class:
// tPolarStereographicZoneRecord uses StereographicZoneRecord. A kind added here also needs an
// explicit instantiation in the source file.
VORNA_COMMON_ZONE_KIND(tTransverseMercatorZoneRecord, u"TransverseMercatorZoneRecord", 1.0)
VORNA_COMMON_ZONE_KIND(tCassiniZoneRecord, u"CassiniZoneRecord", 1.0)
VORNA_COMMON_ZONE_KIND(tPolarStereographicZoneRecord, u"StereographicZoneRecord", 1.0)
VORNA_COMMON_ZONE_KIND(tObliqueStereographicZoneRecord, u"ObliqueStereographicZoneRecord", 1.1)
VORNA_COMMON_ZONE_KIND(tObliqueConformalCylindricalZoneRecord, u"ObliqueConformalCylindricalZoneRecord", 1.1)
VORNA_COMMON_ZONE_KIND(tDoubleStereographicZoneRecord, u"DoubleStereographicZoneRecord", 1.3)
#undef VORNA_COMMON_ZONE_KIND

// Mercator: the central latitude is the latitude of true scale; off the equator it needs block
// version 1.4 (else 1.1). Stream part version 1; version 0 had no central latitude.
class tMercatorZoneRecord : public tZoneRecord {
public:
    // 1.1 is the lower of the two versions this kind can have; ApplyVersionRule raises it to 1.4
    // when the latitude calls for it.
    tMercatorZoneRecord() { SetMinimumVersion(1.1); }
    // The central latitude is 0 when made from a block.
    tMercatorZoneRecord(const tZoneCreationBlock& block, double centralLongitude, double falseNorthing,
                        double falseEasting, double scale)
        : tZoneRecord(block), v_{0.0, centralLongitude, falseNorthing, falseEasting, scale}
    {
        // The latitude was just set to 0, so the lower version is right without calling
        // ApplyVersionRule.
        SetMinimumVersion(1.1);
    }
    explicit tMercatorZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tMercatorZoneRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.MercatorZoneRecord"; }

    double CentralLatitude() const { return v_[0]; }
    // Changes the value alone. The minimum version follows only when ApplyVersionRule is called
    // afterwards.
    void CentralLatitude(double v) { v_[0] = v; }
    double CentralLongitude() const { return v_[1]; }
    void CentralLongitude(double v) { v_[1] = v; }
    double FalseNorthing() const { return v_[2]; }
    void FalseNorthing(double v) { v_[2] = v; }
    double FalseEasting() const { return v_[3]; }
    void FalseEasting(double v) { v_[3] = v; }
    double ScaleFactor() const { return v_[4]; }
    void ScaleFactor(double v) { v_[4] = v; }
    // The version rule after a read: 1.4 for a central latitude other than 0, else 1.1.
    void ApplyVersionRule() { SetMinimumVersion(v_[0] != 0 ? 1.4 : 1.1); }

protected:
    tMercatorZoneRecord(const tMercatorZoneRecord&) = default;

private:
    // Same layout as the common-parameter kinds, but the class is separate because its stream part
    // has two versions and its minimum version depends on v_[0].
    std::array<double, 5> v_ = {kGeoNull, kGeoNull, kGeoNull, kGeoNull, 1.0};
};

// Albers zone with two standard parallels and no scale factor, so it has six values and does not
// fit the five-parameter template.
class tAlbersZoneRecord : public tZoneRecord {
public:
    tAlbersZoneRecord() { SetMinimumVersion(1.1); }
    // The arguments go into v_ in the order given, which is also the order for Values and the
    // stream. The parallels come before the false offsets.
    tAlbersZoneRecord(const tZoneCreationBlock& block, double centralLatitude, double centralLongitude,
                      double northernParallel, double southernParallel, double falseNorthing, double falseEasting)
        : tZoneRecord(block),
          v_{centralLatitude, centralLongitude, northernParallel, southernParallel, falseNorthing, falseEasting}
    {
        SetMinimumVersion(1.1);
    }
    explicit tAlbersZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tAlbersZoneRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.AlbersEqualAreaConicZoneRecord"; }

    double CentralLatitude() const { return v_[0]; }
    double CentralLongitude() const { return v_[1]; }
    double NorthernParallel() const { return v_[2]; }
    double SouthernParallel() const { return v_[3]; }
    double FalseNorthing() const { return v_[4]; }
    double FalseEasting() const { return v_[5]; }
    // Central latitude and longitude, northern and southern parallel, false northing and easting.
    void Values(const std::array<double, 6>& v) { v_ = v; }

protected:
    tAlbersZoneRecord(const tAlbersZoneRecord&) = default;

private:
    std::array<double, 6> v_ = {kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull};
};

// Krovak: a Ferro constant other than 17 degrees 40 minutes needs block version 1.4.
class tKrovakZoneRecord : public tZoneRecord {
public:
    // The angle in radians: 17 + 40/60 = 17.6667 degrees, times pi/180, is about 0.30834. It is
    // compared exactly, so a value computed elsewhere that differs in the last digit counts as
    // another constant.
    static constexpr double kDefaultFerroConstant = 0.3083415011856649;

    tKrovakZoneRecord() { SetMinimumVersion(1.1); }
    // A block supplies no constant, so the record keeps the default and the lower version 1.1
    // applies.
    explicit tKrovakZoneRecord(const tZoneCreationBlock& block) : tZoneRecord(block) { SetMinimumVersion(1.1); }
    explicit tKrovakZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tKrovakZoneRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.KrovakZoneRecord"; }

    double FerroConstant() const { return ferro_; }
    // Does not touch the minimum version; call ApplyVersionRule after it to bring the two into
    // line.
    void FerroConstant(double v) { ferro_ = v; }
    // Works in both directions: returning to the default constant lowers the version from 1.4 to
    // 1.1 again.
    void ApplyVersionRule() { SetMinimumVersion(ferro_ != kDefaultFerroConstant ? 1.4 : 1.1); }

protected:
    tKrovakZoneRecord(const tKrovakZoneRecord&) = default;

private:
    double ferro_ = kDefaultFerroConstant;
};

// Denmark: 1 System 34 Jutland, 2 System 34 Zeeland, 3 System 45 Bornholm.
class tDenmarkZoneRecord : public tZoneRecord {
public:
    tDenmarkZoneRecord() { SetMinimumVersion(1.2); }
    // The type is stored without a range check, so a number outside 1 to 3 is kept as given.
    tDenmarkZoneRecord(const tZoneCreationBlock& block, std::uint8_t systemType)
        : tZoneRecord(block), systemType_(systemType)
    {
        SetMinimumVersion(1.2);
    }
    explicit tDenmarkZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tDenmarkZoneRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.DenmarkZoneRecord"; }

    std::uint8_t SystemType() const { return systemType_; }
    void SystemType(std::uint8_t v) { systemType_ = v; }

protected:
    tDenmarkZoneRecord(const tDenmarkZoneRecord&) = default;

private:
    // Starts at 1, and keeps that when a stream read fails before the type byte.
    std::uint8_t systemType_ = 1;
};

// Zone defined by two grid files, one for the north shift and one for the east shift. The record
// stores only their names and never opens them.
class tUKNationalGridZoneRecord : public tZoneRecord {
public:
    tUKNationalGridZoneRecord() { SetMinimumVersion(1.1); }
    // Both names have the same type, north first; the compiler will not notice swapped arguments.
    tUKNationalGridZoneRecord(const tZoneCreationBlock& block, const tWideString& northFile, const tWideString& eastFile)
        : tZoneRecord(block), northFile_(northFile), eastFile_(eastFile)
    {
        SetMinimumVersion(1.1);
    }
    explicit tUKNationalGridZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tUKNationalGridZoneRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.UnitedKingdomNationalGridZoneRecord"; }

    const tWideString& NorthShiftGridFile() const { return northFile_; }
    void NorthShiftGridFile(const tWideString& v) { northFile_ = v; }
    const tWideString& EastShiftGridFile() const { return eastFile_; }
    void EastShiftGridFile(const tWideString& v) { eastFile_ = v; }

protected:
    tUKNationalGridZoneRecord(const tUKNationalGridZoneRecord&) = default;

private:
    // The declaration order matches the stream order, north and then east.
    tWideString northFile_, eastFile_;
};

// The kinds without parameters of their own.
template <class Kind>
class tFixedZoneRecord : public tZoneRecord {
public:
    tFixedZoneRecord() { SetMinimumVersion(Kind::kMinimumVersion); }
    explicit tFixedZoneRecord(const tZoneCreationBlock& block) : tZoneRecord(block)
    {
        // Repeated in each constructor because the base is built without knowledge of the kind.
        SetMinimumVersion(Kind::kMinimumVersion);
    }
    explicit tFixedZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    // Works as in the common-parameter template: each kind is its own template argument, so the
    // cast is valid and the copy has the kind's type.
    tMiroskDatabaseRecord* Clone() const override { return new Kind(static_cast<const Kind&>(*this)); }
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override
    {
        // Two records of the same kind can differ only in the zone part. The type test still
        // matters, as the fixed kinds would otherwise match each other on equal zone data.
        return other.TypeOf() == TypeOf() && SameZone(static_cast<const tZoneRecord&>(other), ignoreDisplay, compareGeoid);
    }
    tWideString ProgID() const override { return tWideString(u"Corvane.CoordinateSystemDatabase.") + Kind::kProgIdEnd; }

protected:
    tFixedZoneRecord(const tFixedZoneRecord&) = default;
};

// Same scheme as the common-parameter macro, with the default and copy constructors declared
// explicitly for the same reasons.
#define VORNA_FIXED_ZONE_KIND(Class, progIdEnd, version)                                           \
    class Class : public tFixedZoneRecord<Class> {                                                 \
    public:                                                                                         \
        static constexpr const char16_t* kProgIdEnd = progIdEnd;                                    \
        static constexpr double kMinimumVersion = version;                                          \
        using tFixedZoneRecord<Class>::tFixedZoneRecord;                                            \
        Class() = default;                                                                          \
        Class(const Class&) = default;                                                              \
    };

// As above, the ProgID ending is independent of the class name, and each kind has its matching
// instantiation in the source file.
VORNA_FIXED_ZONE_KIND(tHungarianZoneRecord, u"HungarianEOVZoneRecord", 1.2)
VORNA_FIXED_ZONE_KIND(tNZMapGridZoneRecord, u"NewZealandMapGridZoneRecord", 1.0)
VORNA_FIXED_ZONE_KIND(tRDStereographicZoneRecord, u"RDStereographicZoneRecord", 1.0)
#undef VORNA_FIXED_ZONE_KIND

class tPlaneZoneRecord : public tZoneRecord {
public:
    // Sets no minimum version of its own, unlike the other kinds here, so the one from tZoneRecord
    // stands.
    tPlaneZoneRecord() = default;
    // The array must hold the eight values in the order listed at Values; they are copied without
    // checks.
    tPlaneZoneRecord(const tZoneCreationBlock& block, const std::array<double, 8>& values)
        : tZoneRecord(block), v_(values)
    {
    }
    explicit tPlaneZoneRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tPlaneZoneRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay = 0, int compareGeoid = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.PlaneZoneRecord"; }

    // Central latitude, central longitude, height above ellipsoid, height above geoid, rotation
    // about the origin, false northing, false easting, scale.
    const std::array<double, 8>& Values() const { return v_; }
    // Replaces the whole set. To change one value, copy the array from the getter, edit it and
    // pass it back.
    void Values(const std::array<double, 8>& v) { v_ = v; }

protected:
    tPlaneZoneRecord(const tPlaneZoneRecord&) = default;

private:
    // The last element is the scale and starts at 1.0; the seven before it are kGeoNull until set.
    std::array<double, 8> v_ = {kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, 1.0};
};
