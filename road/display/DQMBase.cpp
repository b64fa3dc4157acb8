#include "road/display/DQMBase.h"

#include "road/shell/units/SysDat.h"

namespace {

TDQMModelConfiguration*& LatestConfiguration()
{
    static TDQMModelConfiguration* latest = nullptr;
    return latest;
}

} // namespace

TDQMModelConfiguration::TDQMModelConfiguration()
{
    const int orientation = GetGridOrientation();
    XDirection = (orientation == 1 || orientation == 2) ? -1 : 1;
    YDirection = (orientation == 1 || orientation == 3) ? -1 : 1;
    LatestConfiguration() = this;
}

TDQMModelConfiguration::~TDQMModelConfiguration()
{
    if (LatestConfiguration() == this)
        LatestConfiguration() = nullptr;
}

TDQMModelConfiguration* LatestModelConfiguration() { return LatestConfiguration(); }

TDQMClassBase::TDQMClassBase() : configuration_(LatestConfiguration()) {}
