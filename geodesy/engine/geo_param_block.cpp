// The parameter block and its site and transformation values.
#include "geodesy/engine/geo_param_block.h"

#include "geodesy/engine/geo_value_streams.h"

#include <algorithm>
#include <iterator>

// Reads the version byte; true when the values that follow are of a known version.
static bool geoValuesVersionKnown(vorna::tInputStream& in)
{
    char version = 0;
    in >> version;
    // Tested before the version, because 0 is both the starting value here and the accepted
    // version: a failed read could otherwise pass as a good header.
    if (in.Failed())
        return false;
    if (version != 0) {
        in.SetError(1);
        return false;
    }
    return true;
}

// A constructor can't return failure, so the caller has to check the stream to tell a failed read
// from stored defaults.
tSiteAdjustmentParameters::tSiteAdjustmentParameters(vorna::tInputStream& in)
{
    if (!geoValuesVersionKnown(in))
        return;
    double v[11];
    std::copy(std::begin(v_), std::end(v_), v);
    for (double& x : v)
        in >> x;
    // A cut stream leaves every value at its default rather than half a set.
    if (!in.Failed())
        std::copy(std::begin(v), std::end(v), v_);
}

void tSiteAdjustmentParameters::Write(vorna::tOutputStream& out) const
{
    // The char type selects the one-byte form the reader extracts; the values follow in index
    // order, which the reader relies on.
    out << char(0);
    for (double x : v_)
        out << x;
}

tSiteTransformationParameters::tSiteTransformationParameters(vorna::tInputStream& in)
{
    if (!geoValuesVersionKnown(in))
        return;
    double x = 0, y = 0, z = 0;
    in >> x >> y >> z;
    const tVector3 origin(x, y, z);
    double v[7];
    std::copy(std::begin(v_), std::end(v_), v);
    for (double& d : v)
        in >> d;
    // Origin and values are committed together, so a cut stream can't pair a new origin with
    // default values.
    if (!in.Failed()) {
        origin_ = origin;
        std::copy(std::begin(v), std::end(v), v_);
    }
}

void tSiteTransformationParameters::Write(vorna::tOutputStream& out) const
{
    out << char(0) << origin_.X() << origin_.Y() << origin_.Z();
    for (double d : v_)
        out << d;
}

bool tSiteAdjustmentParameters::IsNullPlaneAdjustment() const
{
    // Index 5 is the scale, whose neutral value is 1. The comparison has no tolerance: a rotation
    // of 1e-12 already counts as an adjustment.
    return v_[0] == 0 && v_[1] == 0 && v_[2] == 0 && v_[3] == 0 && v_[4] == 0 && v_[5] == 1.0;
}

bool tSiteAdjustmentParameters::IsNullHeightAdjustment() const
{
    return v_[6] == 0 && v_[7] == 0 && v_[8] == 0 && v_[9] == 0 && v_[10] == 0;
}

bool tSiteAdjustmentParameters::operator==(const tSiteAdjustmentParameters& o) const
{
    // A NaN value makes the sets unequal, even when an object is compared with itself.
    for (int i = 0; i < 11; ++i)
        if (!(v_[i] == o.v_[i]))
            return false;
    return true;
}

bool tSiteTransformationParameters::operator==(const tSiteTransformationParameters& o) const
{
    if (!(origin_ == o.origin_))
        return false;
    for (int i = 0; i < 7; ++i)
        if (!(v_[i] == o.v_[i]))
            return false;
    return true;
}

// The index is not checked; the public setters pass constants 0 to 13.
void tTransformationPairParameters::set(int index, double v)
{
    v_[index] = v;
    // Recomputed from all values on each call, so setting one back to kGeoNull makes a complete
    // pair incomplete again.
    incomplete_ = 0;
    for (double x : v_)
        if (x == kGeoNull)
            incomplete_ = 1;
}

void tGeoSystemParameters::ApplySiteTransformation(const tSiteTransformationParameters& t, std::int32_t mode)
{
    // A null origin means no transformation: the stored one and the methods stay as they were.
    if (t.Origin() == tVector3::Null())
        return;
    mSiteTransformation = t;
    // Mode 3 takes both branches; a mode outside 1 to 3 stores the values but selects no method.
    if (mode == 1 || mode == 3) {
        mDatumMethod = 5;
        mProjectionKind = 19;
    }
    if (mode == 2 || mode == 3)
        mGeoidMethod = 2;
}
