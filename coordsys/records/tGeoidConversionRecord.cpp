// Geoid model records.
#include "coordsys/records/tGeoidConversionRecord.h"

#include "coordsys/records/tEllipsoidRecord.h"
#include "geodesy/engine/geo_value_streams.h"

tGeoidConversionRecord::tGeoidConversionRecord(vorna::tInputStream& in) : tMiroskDatabaseRecord(in)
{
    readKindVersion(in);
}

bool tGeoidConversionRecord::readKindVersion(vorna::tInputStream& in)
{
    char version = 0;
    return tMiroskDatabaseRecord::readKindVersion(in, 0, version);
}

void tGeoidConversionRecord::WriteGeoidBase(vorna::tOutputStream& out) const
{
    WriteBase(out);
    out << char(0);
}

tCharString tGeoidConversionRecord::GeoidKey(char kind) const
{
    tCharString key = BaseKey();
    SetKeyCharacter(key, 2, '3');
    SetKeyCharacter(key, 3, kind);
    return key;
}

tNoGeoidConversionRecord::tNoGeoidConversionRecord(vorna::tInputStream& in) : tGeoidConversionRecord(in)
{
    readKindVersion(in);
}

void tNoGeoidConversionRecord::Write(vorna::tOutputStream& out) const
{
    WriteGeoidBase(out);
    out << char(0);
}

tGeoidGridRecord::tGeoidGridRecord(vorna::tInputStream& in) : tGeoidConversionRecord(in)
{
    if (!readKindVersion(in))
        return;
    tWideString file;
    in.ReadWideString(file);
    if (!in.Failed())
        gridFile_ = file;
}

void tGeoidGridRecord::Write(vorna::tOutputStream& out) const
{
    WriteGeoidBase(out);
    out << char(0);
    out.WriteWideString(gridFile_);
}

int tGeoidGridRecord::IsSame(const tMiroskDatabaseRecord& other, int, int) const
{
    return other.TypeOf() == TypeOf() && gridFile_ == static_cast<const tGeoidGridRecord&>(other).gridFile_;
}

tSiteCalibrationGeoidRecord::tSiteCalibrationGeoidRecord(vorna::tInputStream& in) : tGeoidConversionRecord(in)
{
    if (!readKindVersion(in))
        return;
    tVector3 origin(in);
    double v[4] = {kGeoNull, kGeoNull, kGeoNull, kGeoNull};
    for (double& x : v)
        in >> x;
    if (in.Failed())
        return;
    origin_ = origin;
    translationZ_ = v[0];
    rotationX_ = v[1];
    rotationY_ = v[2];
    scale_ = v[3];
}

void tSiteCalibrationGeoidRecord::Write(vorna::tOutputStream& out) const
{
    WriteGeoidBase(out);
    out << char(0);
    origin_.Write(out);
    out << translationZ_ << rotationX_ << rotationY_ << scale_;
}

int tSiteCalibrationGeoidRecord::IsSame(const tMiroskDatabaseRecord& other, int, int) const
{
    if (other.TypeOf() != TypeOf())
        return 0;
    const auto& o = static_cast<const tSiteCalibrationGeoidRecord&>(other);
    return origin_ == o.origin_ && translationZ_ == o.translationZ_ && rotationX_ == o.rotationX_ &&
           rotationY_ == o.rotationY_ && scale_ == o.scale_;
}

tParameterCheck tSiteCalibrationGeoidRecord::CheckSiteCalibratedGeoid(const tVector3& origin, double translationZ,
                                                                      double rotationX, double rotationY, double scale)
{
    tParameterCheck check;
    InitCheck(check);
    check.Maximum = 6500000;
    check.Minimum = -6500000;
    if (!(CheckParameterRange(origin.X(), 0, check) && CheckParameterRange(origin.Y(), 1, check) &&
          CheckParameterRange(origin.Z(), 2, check)))
        return check;
    check.Maximum = 1000;
    check.Minimum = -1000;
    if (!CheckParameterRange(translationZ, 3, check))
        return check;
    check.Maximum = 6.283185307179586;
    check.Minimum = -6.283185307179586;
    if (!(CheckParameterRange(rotationX, 4, check) && CheckParameterRange(rotationY, 5, check)))
        return check;
    check.Maximum = 1.25;
    check.Minimum = 0.75;
    CheckParameterRange(scale, 6, check);
    return check;
}
