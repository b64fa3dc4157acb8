// Zone records of the projection kinds that carry plain parameters.
#include "coordsys/records/tProjectionZoneRecords.h"

#include "geodesy/engine/geo_value_streams.h"

namespace {

// The array size is part of the type, so the element count cannot disagree with the storage, and
// one template serves lists of four, five, six and eight values.
template <std::size_t N>
bool pzReadDoubles(vorna::tInputStream& in, std::array<double, N>& values)
{
    // A full copy takes the extractions. On failure values keeps what the caller had, even if some
    // elements were already read.
    std::array<double, N> read = values;
    for (double& v : read)
        in >> v;
    if (in.Failed())
        return false;
    values = read;
    return true;
}

// Writes no count, so the reader must know N from the kind and version; changing the length of an
// array changes the stream layout.
template <std::size_t N>
void pzWriteDoubles(vorna::tOutputStream& out, const std::array<double, N>& values)
{
    for (double v : values)
        out << v;
}

// The guard in front of each static_cast in the IsSame methods here. The casts are unchecked, so
// it must run first.
template <class R>
bool pzSameKind(const R& self, const tMiroskDatabaseRecord& other)
{
    return other.TypeOf() == self.TypeOf();
}

}  // namespace

// ---- the five common parameters -------------------------------------------------------------------

template <class Kind>
tCommonParameterZoneRecord<Kind>::tCommonParameterZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    // Set before the version byte is read, so the kind's minimum holds even when its own part
    // cannot be read and the parameters stay at their defaults.
    SetMinimumVersion(Kind::kMinimumVersion);
    char version = 0;
    if (readKindVersion(in, 0, version))
        pzReadDoubles(in, v_);
}

template <class Kind>
void tCommonParameterZoneRecord<Kind>::Write(vorna::tOutputStream& out) const
{
    // Zone part, version byte, then the five values in index order; the constructor takes them
    // back in the same sequence.
    WriteZone(out);
    out << char(0);
    pzWriteDoubles(out, v_);
}

template <class Kind>
int tCommonParameterZoneRecord<Kind>::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    if (!pzSameKind(*this, other))
        return 0;
    const auto& o = static_cast<const tCommonParameterZoneRecord<Kind>&>(other);
    // std::array compares element by element with ==, so there is no tolerance, and a NaN would
    // make a record differ even from itself.
    return SameZone(o, ignoreDisplay, compareGeoid) && v_ == o.v_;
}

// The member templates are defined in this source file, so these instantiations supply the code
// other sources link against. A new kind needs a line here as well as one in the header.
template class tCommonParameterZoneRecord<tTransverseMercatorZoneRecord>;
template class tCommonParameterZoneRecord<tCassiniZoneRecord>;
template class tCommonParameterZoneRecord<tPolarStereographicZoneRecord>;
template class tCommonParameterZoneRecord<tObliqueStereographicZoneRecord>;
template class tCommonParameterZoneRecord<tObliqueConformalCylindricalZoneRecord>;
template class tCommonParameterZoneRecord<tDoubleStereographicZoneRecord>;

// ---- kinds without parameters ---------------------------------------------------------------------

template <class Kind>
tFixedZoneRecord<Kind>::tFixedZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    // The base minimum version stands until the kind's version byte has been read.
    char version = 0;
    // The version byte is the whole of this kind's own part, so nothing more is read after it.
    if (readKindVersion(in, 0, version))
        SetMinimumVersion(Kind::kMinimumVersion);
}

template <class Kind>
void tFixedZoneRecord<Kind>::Write(vorna::tOutputStream& out) const
{
    // Two writes are enough: what distinguishes these zones is their class, not stored numbers.
    WriteZone(out);
    out << char(0);
}

// Needed for the same reason as the list of common-parameter kinds: the stream constructor and
// Write are defined only here.
template class tFixedZoneRecord<tHungarianZoneRecord>;
template class tFixedZoneRecord<tNZMapGridZoneRecord>;
template class tFixedZoneRecord<tRDStereographicZoneRecord>;

// ---- Mercator -------------------------------------------------------------------------------------

tMercatorZoneRecord::tMercatorZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    char version = 0;
    // Write emits version 1, but parts of version 0 are still accepted and handled at the end of
    // this constructor.
    if (!readKindVersion(in, 1, version))
        return;
    if (version == 1) {
        // The rule looks at v_[0], so it may run only after the values are stored. A latitude of
        // 0.3 gives 1.4, and 0 gives 1.1.
        if (pzReadDoubles(in, v_))
            ApplyVersionRule();
        return;
    }
    // Version 0 had no central latitude: the equator.
    std::array<double, 4> rest = {v_[1], v_[2], v_[3], v_[4]};
    // The four values shift up by one place. Stream values 0.5, 0, 500000 and 1 become {0, 0.5, 0,
    // 500000, 1}. If the read fails, v_ is left alone, latitude included.
    if (pzReadDoubles(in, rest))
        v_ = {0.0, rest[0], rest[1], rest[2], rest[3]};
}

void tMercatorZoneRecord::Write(vorna::tOutputStream& out) const
{
    WriteZone(out);
    // Five values always follow, so the version is 1 even when the latitude is 0 and version 0
    // could have expressed the record.
    out << char(1);
    pzWriteDoubles(out, v_);
}

int tMercatorZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    if (!pzSameKind(*this, other))
        return 0;
    const auto& o = static_cast<const tMercatorZoneRecord&>(other);
    return SameZone(o, ignoreDisplay, compareGeoid) && v_ == o.v_;
}

// ---- Albers ---------------------------------------------------------------------------------------

tAlbersZoneRecord::tAlbersZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    SetMinimumVersion(1.1);
    char version = 0;
    // Six values here, with the parallels at indexes 2 and 3 between the centre and the false
    // offsets.
    if (readKindVersion(in, 0, version))
        pzReadDoubles(in, v_);
}

void tAlbersZoneRecord::Write(vorna::tOutputStream& out) const
{
    WriteZone(out);
    out << char(0);
    pzWriteDoubles(out, v_);
}

int tAlbersZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    if (!pzSameKind(*this, other))
        return 0;
    const auto& o = static_cast<const tAlbersZoneRecord&>(other);
    return SameZone(o, ignoreDisplay, compareGeoid) && v_ == o.v_;
}

// ---- Krovak ---------------------------------------------------------------------------------------

tKrovakZoneRecord::tKrovakZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    char version = 0;
    // A version 0 part carries no constant. Returning here leaves ferro_ at kDefaultFerroConstant,
    // the value such a record implies.
    if (!readKindVersion(in, 1, version) || version == 0)
        return;
    double ferro = ferro_;
    in >> ferro;
    if (in.Failed())
        return;
    // Stored before the rule runs, since ApplyVersionRule compares ferro_ with the default to
    // choose 1.4 or 1.1.
    ferro_ = ferro;
    ApplyVersionRule();
}

void tKrovakZoneRecord::Write(vorna::tOutputStream& out) const
{
    WriteZone(out);
    // The constant is written even when it is the default; reading it back gives the identical
    // double, so the comparison with the default still holds.
    out << char(1) << ferro_;
}

int tKrovakZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    if (!pzSameKind(*this, other))
        return 0;
    const auto& o = static_cast<const tKrovakZoneRecord&>(other);
    return SameZone(o, ignoreDisplay, compareGeoid) && ferro_ == o.ferro_;
}

// ---- Denmark --------------------------------------------------------------------------------------

tDenmarkZoneRecord::tDenmarkZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    SetMinimumVersion(1.2);
    char version = 0;
    if (!readKindVersion(in, 0, version))
        return;
    // The five numbers are read only to move the stream on to the type byte behind them; their
    // values are dropped, since the system type alone defines the zone.
    std::array<double, 5> skipped{};
    pzReadDoubles(in, skipped);
    // Goes through a char because Write emits the type as one; the cast back to std::uint8_t
    // restores values above 127 as well.
    char type = static_cast<char>(systemType_);
    in >> type;
    if (!in.Failed())
        systemType_ = static_cast<std::uint8_t>(type);
}

void tDenmarkZoneRecord::Write(vorna::tOutputStream& out) const
{
    WriteZone(out);
    // Five values older readers take as transverse Mercator parameters.
    out << char(0) << 0.0 << (systemType_ == 3 ? 0.2617993877991 : 0.1570796326795) << 0.0 << 500000.0 << 0.9996;
    // The only value of this kind's part that the constructor keeps. It must stay behind the five
    // doubles, where older data has it too.
    out << static_cast<char>(systemType_);
}

int tDenmarkZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    if (!pzSameKind(*this, other))
        return 0;
    const auto& o = static_cast<const tDenmarkZoneRecord&>(other);
    // The five written numbers need no comparison: they are constants, apart from the second,
    // which follows from systemType_.
    return SameZone(o, ignoreDisplay, compareGeoid) && systemType_ == o.systemType_;
}

// ---- UK national grid -----------------------------------------------------------------------------

tUKNationalGridZoneRecord::tUKNationalGridZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    SetMinimumVersion(1.1);
    char version = 0;
    if (!readKindVersion(in, 0, version))
        return;
    tWideString north, east;
    // North first, then east, as in Write. Both are strings, so a swap would not show as a read
    // error but would exchange the two grids.
    in.ReadWideString(north);
    in.ReadWideString(east);
    if (in.Failed())
        return;
    // Assigned only after both reads succeeded, so the record never pairs a new north file with an
    // old east file.
    northFile_ = north;
    eastFile_ = east;
}

void tUKNationalGridZoneRecord::Write(vorna::tOutputStream& out) const
{
    WriteZone(out);
    out << char(0);
    out.WriteWideString(northFile_);
    out.WriteWideString(eastFile_);
}

int tUKNationalGridZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    if (!pzSameKind(*this, other))
        return 0;
    const auto& o = static_cast<const tUKNationalGridZoneRecord&>(other);
    // File names are compared as strings, so two different paths to the same grid count as
    // different zones.
    return SameZone(o, ignoreDisplay, compareGeoid) && northFile_ == o.northFile_ && eastFile_ == o.eastFile_;
}

// ---- plane ----------------------------------------------------------------------------------------

tPlaneZoneRecord::tPlaneZoneRecord(vorna::tInputStream& in) : tZoneRecord(in)
{
    char version = 0;
    // Reads eight values in the order listed at Values in the header.
    if (readKindVersion(in, 0, version))
        pzReadDoubles(in, v_);
}

void tPlaneZoneRecord::Write(vorna::tOutputStream& out) const
{
    WriteZone(out);
    out << char(0);
    // All eight are written, including any still at kGeoNull, so the part has a fixed length.
    pzWriteDoubles(out, v_);
}

int tPlaneZoneRecord::IsSame(const tMiroskDatabaseRecord& other, int ignoreDisplay, int compareGeoid) const
{
    if (!pzSameKind(*this, other))
        return 0;
    const auto& o = static_cast<const tPlaneZoneRecord&>(other);
    return SameZone(o, ignoreDisplay, compareGeoid) && v_ == o.v_;
}
