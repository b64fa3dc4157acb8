#pragma once
// Averages of repeated positions of one point, component by component: tPositionAverage takes
// every sample; tClassedPositionAverage keeps only the samples of the best solution class seen so
// far (a better class starts the average over).
#include "cad/shell/tValueUtilities.h"

#include <cstdint>

struct tPositionTriple {
    double v[3] = {1e308, 1e308, 1e308};
};

class tPositionAverage {
public:
    tPositionAverage() = default;
    virtual ~tPositionAverage() = default;
    virtual void Reset();
    virtual void Add(const tPositionTriple& sample, std::int32_t unused = 0);
    // Each component's mean; null components while empty.
    virtual tPositionTriple Mean() const;
    std::int32_t Count() const { return means_[0].Count(); }

protected:
    tRunningMean means_[5];
    double extra_[2] = {1e308, 1e308};
};

class tClassedPositionAverage : public tPositionAverage {
public:
    explicit tClassedPositionAverage(std::int32_t weighted = 0);
    void Reset() override;
    // The plain means of the accepted samples (null while empty). Nothing accumulates weighted
    // sums, so a weighted mean would divide by a total weight of 0.
    tPositionTriple Mean() const override;
    // 1 when the sample was taken, 0 when its class is below the best seen.
    virtual std::int32_t AddClassed(const tPositionTriple& sample, std::uint16_t flags, double time, std::int32_t weightFlag);

    // The class of a sample's solution flags, 1 to 8, higher is better.
    static std::int32_t SolutionClass(std::int32_t flags);

    std::int32_t BestClass() const { return best_; }
    std::int32_t Flags() const { return flags_; }
    std::int32_t AllWeighted() const { return allWeighted_; }
    double Earliest() const { return earliest_; }
    double Latest() const { return latest_; }

private:
    std::int32_t weighted_ = 0;
    std::int32_t best_ = 0;
    std::int32_t flags_ = 0;
    std::int32_t allWeighted_ = 0;
    double weightedSums_[6] = {0, 0, 0, 0, 0, 0};
    double earliest_ = 1e308;
    double latest_ = 1e308;
};
