#include "cad/layers/tPositionAverage.h"

void tPositionAverage::Reset()
{
    for (tRunningMean& mean : means_)
        mean.Reset();
    extra_[0] = extra_[1] = 1e308;
}

void tPositionAverage::Add(const tPositionTriple& sample, std::int32_t)
{
    for (int i = 0; i < 3; ++i)
        means_[i].Add(sample.v[i]);
}

tPositionTriple tPositionAverage::Mean() const
{
    tPositionTriple mean;
    for (int i = 0; i < 3; ++i)
        mean.v[i] = means_[i].Mean();
    return mean;
}

tClassedPositionAverage::tClassedPositionAverage(std::int32_t weighted) : weighted_(weighted), allWeighted_(weighted) {}

void tClassedPositionAverage::Reset()
{
    tPositionAverage::Reset();
    best_ = 0;
    flags_ = 0;
    allWeighted_ = weighted_;
    for (double& sum : weightedSums_)
        sum = 0.0;
    earliest_ = latest_ = 1e308;
}

tPositionTriple tClassedPositionAverage::Mean() const { return tPositionAverage::Mean(); }

std::int32_t tClassedPositionAverage::SolutionClass(std::int32_t flags)
{
    if (!(flags & 2))
        return (flags & 8) ? 1 : 2;
    const bool corrected = (flags & (256 | 512)) != 0;
    const bool f32 = (flags & 32) != 0;
    if (corrected)
        return f32 ? 7 : 8;
    const bool f64 = (flags & 64) != 0;
    if (!f64)
        return f32 ? 3 : 4;
    return f32 ? 5 : 6;
}

std::int32_t tClassedPositionAverage::AddClassed(const tPositionTriple& sample, std::uint16_t flags, double time, std::int32_t weightFlag)
{
    const std::int32_t c = SolutionClass(flags);
    if (c < best_)
        return 0;
    if (c > best_) {
        Reset();
        best_ = c;
    }
    flags_ |= flags;
    Add(sample);
    if (weightFlag == 0)
        allWeighted_ = 0;
    if (earliest_ >= 1e308 || time < earliest_)
        earliest_ = time;
    if (latest_ >= 1e308 || time > latest_)
        latest_ = time;
    return 1;
}
