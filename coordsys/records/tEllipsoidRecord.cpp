// Ellipsoid and zone group records.
#include "coordsys/records/tEllipsoidRecord.h"

#include "geodesy/engine/geo_value_streams.h"

// Reads, writes, compares and keys two kinds of database record. Each stream constructor lets the
// base class read its part first and then takes a version character, and Write puts both back in
// the same order, so the two must change together. Key marks the kind at index 2 of the base key
// through SetKeyCharacter, '1' for ellipsoids and '5' for zone groups; a key too short for that
// index stays as it is.
void SetKeyCharacter(tCharString& key, std::size_t position, char c)
{
    if (position < key.size())
        key[position] = c;
}

tEllipsoidRecord::tEllipsoidRecord(const tRecordCreationBlock& block, double a, double b)
    : tMiroskDatabaseRecord(block), semiMajorAxis_(a), semiMinorAxis_(b), definingValue_(b)
{
}

tEllipsoidRecord::tEllipsoidRecord(vorna::tInputStream& in) : tMiroskDatabaseRecord(in)
{
    char version = 0;
    in >> version;
    if (in.Failed())
        return;
    if (version != 0 && version != 1) {
        in.SetError(1);
        return;
    }
    // The values go into locals first, so a failed read leaves the fields at their declared
    // defaults.
    double a = kGeoNull, b = kGeoNull, value = kGeoNull;
    char kind = 1;
    in >> a >> b;
    // Version 0 holds only the axes: the kind stays 1 and b doubles as the defining value, the
    // state SetSemiMinorAxis also leaves.
    if (version == 1)
        in >> kind >> value;
    else
        value = b;
    if (in.Failed())
        return;
    semiMajorAxis_ = a;
    semiMinorAxis_ = b;
    definingKind_ = static_cast<std::uint8_t>(kind);
    definingValue_ = value;
}

void tEllipsoidRecord::Write(vorna::tOutputStream& out) const
{
    WriteBase(out);
    // Saving uses version 1 whatever version was read.
    out << char(1) << semiMajorAxis_ << semiMinorAxis_ << static_cast<char>(definingKind_) << definingValue_;
}

tCharString tEllipsoidRecord::Key() const
{
    tCharString key = BaseKey();
    SetKeyCharacter(key, 2, '1');
    return key;
}

int tEllipsoidRecord::IsSame(const tMiroskDatabaseRecord& other, int, int) const
{
    if (other.TypeOf() != TypeOf())
        return 0;
    const auto& o = static_cast<const tEllipsoidRecord&>(other);
    return semiMajorAxis_ == o.semiMajorAxis_ && semiMinorAxis_ == o.semiMinorAxis_ &&
           definingKind_ == o.definingKind_ && definingValue_ == o.definingValue_;
}

void tEllipsoidRecord::SetSemiMinorAxis(double b)
{
    semiMinorAxis_ = b;
    definingValue_ = b;
    definingKind_ = 1;
}

tParameterCheck tEllipsoidRecord::CheckEllipsoidAxes(double a, double b)
{
    tParameterCheck check;
    InitCheck(check);
    check.Maximum = 6400000;
    check.Minimum = 6300000;
    if (!CheckParameterRange(a, 0, check))
        return check;
    // The upper limit for b is a itself: with a = 6378137, b = 6378138 is out of range, while
    // equal axes (a sphere) are accepted.
    check.Maximum = a;
    CheckParameterRange(b, 1, check);
    return check;
}

tZoneGroupRecord::tZoneGroupRecord(vorna::tInputStream& in) : tMiroskDatabaseRecord(in)
{
    char version = 0;
    in >> version;
    if (in.Failed())
        return;
    if (version != 0) {
        in.SetError(1);
        return;
    }
    azi_ = tAziParameters(in);
}

void tZoneGroupRecord::Write(vorna::tOutputStream& out) const
{
    WriteBase(out);
    out << char(0);
    azi_.Write(out);
}

tCharString tZoneGroupRecord::Key() const
{
    tCharString key = BaseKey();
    SetKeyCharacter(key, 2, '5');
    return key;
}

int tZoneGroupRecord::IsSame(const tMiroskDatabaseRecord& other, int flagA, int) const
{
    if (other.TypeOf() != TypeOf())
        return 0;
    return flagA ? 1 : azi_ == static_cast<const tZoneGroupRecord&>(other).azi_;
}
