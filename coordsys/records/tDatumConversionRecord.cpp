// Datum transformation records.
#include "coordsys/records/tDatumConversionRecord.h"

#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "geodesy/engine/geo_value_streams.h"

#include <cmath>

tDatumConversionRecord::tDatumConversionRecord(const tDatumCreationBlock& block)
    : tMiroskDatabaseRecord(block), isDefault_(block.IsDefault)
{
    ellipsoid_.Target = block.Ellipsoid;
}

tDatumConversionRecord::tDatumConversionRecord(vorna::tInputStream& in) : tMiroskDatabaseRecord(in)
{
    char version = 0;
    if (!readKindVersion(in, 0, version))
        return;
    std::int32_t isDefault = 0, index = -1;
    in >> isDefault >> index;
    if (in.Failed())
        return;
    isDefault_ = isDefault;
    ellipsoid_.Index = index;
}

void tDatumConversionRecord::WriteDatumBase(vorna::tOutputStream& out) const
{
    WriteBase(out);
    out << char(0) << isDefault_ << ellipsoid_.Index;
}

bool tDatumConversionRecord::SameDatumBase(const tMiroskDatabaseRecord& other, int flagA) const
{
    const auto& o = static_cast<const tDatumConversionRecord&>(other);
    if (!flagA && isDefault_ != o.isDefault_)
        return false;
    return SameIdentity(ellipsoid_.Target, o.ellipsoid_.Target);
}

tCharString tDatumConversionRecord::DatumKey(char kind) const
{
    tCharString key = BaseKey();
    SetKeyCharacter(key, 2, '2');
    SetKeyCharacter(key, 3, kind);
    return key;
}

void tDatumConversionRecord::IndexReferences(tMiroskDatabase& database) { database.IndexOf(ellipsoid_); }

bool tDatumConversionRecord::IsCompatible(double csibVersion) const
{
    return tMiroskDatabaseRecord::IsCompatible(csibVersion) &&
           (!ellipsoid_.Target || ellipsoid_.Target->IsCompatible(csibVersion));
}

tEllipsoidRecord* tDatumConversionRecord::Ellipsoid() const
{
    return dynamic_cast<tEllipsoidRecord*>(ellipsoid_.Target);
}

void tDatumConversionRecord::SetEllipsoid(tEllipsoidRecord* e)
{
    ellipsoid_.Target = e;
    ellipsoid_.Index = -1;
}

tParameterCheck tDatumConversionRecord::CheckMolodenskyParameters(double dx, double dy, double dz)
{
    tParameterCheck check;
    InitCheck(check);
    check.Maximum = 5000;
    check.Minimum = -5000;
    CheckParameterRange(dx, 0, check) && CheckParameterRange(dy, 1, check) && CheckParameterRange(dz, 2, check);
    return check;
}

tParameterCheck tDatumConversionRecord::CheckSevenParameters(double dx, double dy, double dz, double rx, double ry,
                                                             double rz, double scale)
{
    tParameterCheck check = CheckMolodenskyParameters(dx, dy, dz);
    if (check.Status != 0)
        return check;
    check.Maximum = 6.283185307179586;
    check.Minimum = -6.283185307179586;
    if (CheckParameterRange(rx, 3, check) && CheckParameterRange(ry, 4, check) && CheckParameterRange(rz, 5, check)) {
        check.Maximum = 1.25;
        check.Minimum = 0.75;
        CheckParameterRange(scale, 6, check);
    }
    return check;
}

// ---- no datum -------------------------------------------------------------------------------------

tNoDatumConversionRecord::tNoDatumConversionRecord(vorna::tInputStream& in) : tDatumConversionRecord(in)
{
    char version = 0;
    readKindVersion(in, 0, version);
}

void tNoDatumConversionRecord::Write(vorna::tOutputStream& out) const
{
    WriteDatumBase(out);
    out << char(0);
}

int tNoDatumConversionRecord::IsSame(const tMiroskDatabaseRecord& other, int flagA, int) const
{
    return other.TypeOf() == TypeOf() && SameDatumBase(other, flagA);
}

// ---- Molodensky -----------------------------------------------------------------------------------

tMolodenskyRecord::tMolodenskyRecord(vorna::tInputStream& in) : tDatumConversionRecord(in)
{
    char version = 0;
    if (!readKindVersion(in, 0, version))
        return;
    std::int32_t direction = direction_;
    in >> direction;
    tVector3 translation(in);
    if (in.Failed())
        return;
    direction_ = direction;
    translation_ = translation;
}

void tMolodenskyRecord::writeMolodensky(vorna::tOutputStream& out) const
{
    out << char(0) << direction_;
    translation_.Write(out);
}

void tMolodenskyRecord::Write(vorna::tOutputStream& out) const
{
    WriteDatumBase(out);
    writeMolodensky(out);
}

tVector3 tMolodenskyRecord::BlockTranslation() const
{
    if (direction_ == 0)
        return translation_;
    return tVector3(-translation_.X(), -translation_.Y(), -translation_.Z());
}

int tMolodenskyRecord::IsSame(const tMiroskDatabaseRecord& other, int flagA, int) const
{
    if (other.TypeOf() != TypeOf() || !SameDatumBase(other, flagA))
        return 0;
    const auto& o = static_cast<const tMolodenskyRecord&>(other);
    // Record for record: the same direction and the same translations.
    if (!flagA)
        return direction_ == o.direction_ && translation_ == o.translation_;
    // By content: the shift each applies, so that a shift and its opposite never count as one.
    return BlockTranslation() == o.BlockTranslation();
}

// ---- seven parameter ------------------------------------------------------------------------------

tSevenParameterRecord::tSevenParameterRecord(vorna::tInputStream& in) : tMolodenskyRecord(in)
{
    char version = 0;
    if (!readKindVersion(in, 0, version))
        return;
    tVector3 rotation(in);
    double scale = scale_;
    in >> scale;
    if (in.Failed())
        return;
    rotation_ = rotation;
    scale_ = scale;
}

void tSevenParameterRecord::Write(vorna::tOutputStream& out) const
{
    WriteDatumBase(out);
    writeMolodensky(out);
    out << char(0);
    rotation_.Write(out);
    out << scale_;
}

int tSevenParameterRecord::IsSame(const tMiroskDatabaseRecord& other, int flagA, int) const
{
    if (other.TypeOf() != TypeOf() || !SameDatumBase(other, flagA))
        return 0;
    const auto& o = static_cast<const tSevenParameterRecord&>(other);
    if (Direction() != o.Direction())
        return 0;
    const double mine[7] = {Translation().X(), Translation().Y(), Translation().Z(), rotation_.X(), rotation_.Y(),
                            rotation_.Z(), scale_};
    const double theirs[7] = {o.Translation().X(), o.Translation().Y(), o.Translation().Z(), o.rotation_.X(),
                              o.rotation_.Y(), o.rotation_.Z(), o.scale_};
    for (int i = 0; i < 7; ++i)
        if (mine[i] == kGeoNull || theirs[i] == kGeoNull || !(std::fabs(mine[i] - theirs[i]) < 1e-10))
            return 0;
    return 1;
}

// ---- multiple regression --------------------------------------------------------------------------

tMultipleRegressionRecord::tMultipleRegressionRecord(vorna::tInputStream& in) : tDatumConversionRecord(in)
{
    SetMinimumVersion(1.1);
    char version = 0;
    if (!readKindVersion(in, 0, version))
        return;
    tWideString file;
    in.ReadWideString(file);
    if (!in.Failed())
        parameterFile_ = file;
}

void tMultipleRegressionRecord::Write(vorna::tOutputStream& out) const
{
    WriteDatumBase(out);
    out << char(0);
    out.WriteWideString(parameterFile_);
}

int tMultipleRegressionRecord::IsSame(const tMiroskDatabaseRecord& other, int flagA, int) const
{
    return other.TypeOf() == TypeOf() && SameDatumBase(other, flagA) &&
           parameterFile_ == static_cast<const tMultipleRegressionRecord&>(other).parameterFile_;
}

// ---- datum grid -----------------------------------------------------------------------------------

tDatumGridRecord::tDatumGridRecord(vorna::tInputStream& in) : tDatumConversionRecord(in)
{
    SetMinimumVersion(1.1);
    char version = 0;
    if (!readKindVersion(in, 1, version))
        return;
    tWideString latitude, longitude, height;
    in.ReadWideString(latitude);
    in.ReadWideString(longitude);
    if (version == 1)
        in.ReadWideString(height);
    if (in.Failed())
        return;
    latitudeFile_ = latitude;
    longitudeFile_ = longitude;
    HeightGridFileName(height);
}

void tDatumGridRecord::Write(vorna::tOutputStream& out) const
{
    WriteDatumBase(out);
    out << char(1);
    out.WriteWideString(latitudeFile_);
    out.WriteWideString(longitudeFile_);
    out.WriteWideString(heightFile_);
}

int tDatumGridRecord::IsSame(const tMiroskDatabaseRecord& other, int, int) const
{
    if (other.TypeOf() != TypeOf() || !SameDatumBase(other, 1))
        return 0;
    const auto& o = static_cast<const tDatumGridRecord&>(other);
    return latitudeFile_ == o.latitudeFile_ && longitudeFile_ == o.longitudeFile_ && heightFile_ == o.heightFile_;
}
