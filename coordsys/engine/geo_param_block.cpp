// The parameter block and its site and transformation values.
#include "coordsys/engine/geo_param_block.h"

// Tests and compares site values and applies a site transformation to a system. The null tests and
// comparisons are exact, with no tolerance: a null plane adjustment has five zeros and a sixth
// value of 1.
bool tSiteAdjustmentParameters::IsNullPlaneAdjustment() const
{
    return v_[0] == 0 && v_[1] == 0 && v_[2] == 0 && v_[3] == 0 && v_[4] == 0 && v_[5] == 1.0;
}

bool tSiteAdjustmentParameters::IsNullHeightAdjustment() const
{
    return v_[6] == 0 && v_[7] == 0 && v_[8] == 0 && v_[9] == 0 && v_[10] == 0;
}

bool tSiteAdjustmentParameters::operator==(const tSiteAdjustmentParameters& o) const
{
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

// The flag is worked out afresh over v_ after the store, so writing kGeoNull back marks the set
// incomplete again. index is not checked here.
void tTransformationPairParameters::set(int index, double v)
{
    v_[index] = v;
    incomplete_ = 0;
    for (double x : v_)
        if (x == kGeoNull)
            incomplete_ = 1;
}

// A null origin leaves the system unchanged. Mode 1 switches datum method and projection, 2 the
// geoid method, 3 both.
void tGeoSystemParameters::ApplySiteTransformation(const tSiteTransformationParameters& t, std::int32_t mode)
{
    if (t.Origin() == tVector3::Null())
        return;
    mSiteTransformation = t;
    if (mode == 1 || mode == 3) {
        mDatumMethod = 5;
        mProjectionKind = 19;
    }
    if (mode == 2 || mode == 3)
        mGeoidMethod = 2;
}
