#pragma once
// The parts of the adjustment network that mirror the project's stations, observations, geoid
// heights, groups, error ellipses and user weights in the engine. The network attaches them when
// it opens an engine network, passes them the project's change events, and detaches and empties
// them when it closes the engine network. Each part keeps its own rows.
#include "adjust/shell/tAdjustUserWeights.h"
#include "engine/base/tString.h"

class tAdjustNetwork;
class tCRUDEvent;
class tVarianceComponentGroupList;
struct tAdjustWeightingEntry;
struct tVCGroupView;
class tObservationList;

class tAdjustNetworkPart {
public:
    virtual ~tAdjustNetworkPart() = default;
    virtual void Attach(tAdjustNetwork* network) { network_ = network; }
    virtual void Detach() { network_ = nullptr; }
    virtual void Clear() {}
    // A change event of the project: a part whose tables are concerned brings itself up to date
    // or makes the network stale.
    virtual void OnChange(tCRUDEvent* event) { (void)event; }
    tAdjustNetwork* Network() const { return network_; }

private:
    tAdjustNetwork* network_ = nullptr;
};

// The user weights of the three group kinds (0 GPS, 1 terrestrial, 2 geoid), read from the
// project configuration when the network attaches its parts.
class tGroupWeights : public tAdjustNetworkPart {
public:
    tGroupWeights()
    {
        for (int kind = 0; kind < 3; ++kind) weights_[kind].Reset(kind);
    }
    void Attach(tAdjustNetwork* network) override
    {
        tAdjustNetworkPart::Attach(network);
        for (tAdjustUserWeights& weights : weights_) weights.Load();
    }
    tAdjustUserWeights& Weights(int kind) { return weights_[kind]; }
    tAdjustUserWeights& Entry(int category) { return weights_[category]; }
    void LoadAll()
    {
        for (tAdjustUserWeights& weights : weights_) weights.Load();
    }

    // Scalars from the engine or the user are kept within 0.01 and 10000; null passes.
    static double Clamp(double scalar);
    // The user's global weight (null as 1.0) into byte 16 of a weighting strategy record.
    static void SetGlobalScalar(void* record104, const tAdjustUserWeights& weights);
    // The user's weight of every engine group of the category (null as 1.0) to the engine.
    void PushUserScalars(int category, tAdjustUserWeights& weights);
    // The category's strategy and effective weighting kind with the scalar (null as 1.0) to the
    // engine; nothing when the engine's record cannot be read.
    void SetStrategyScalar(int category, const tAdjustWeightingEntry& entry, double scalar);
    // The scalars of the category's rows of the list under a strategy and a weighting kind, for the
    // weighting dialog: the category's scalar (strategy 1) or each observation's (strategy 2, where
    // a row takes three of the engine's scalars, none when its first engine observation was left
    // out of the adjustment). Strategy 3 shows its scalars per group (GroupScalar).
    void ApplyScalars(tObservationList& list, double userScalar, int category, int strategy, int kind);
    // The scalar of one engine group under a strategy and a weighting kind; 1.0 when the engine
    // does not know the group or the strategy is not one scalar per group.
    double GroupScalar(tAdjustUserWeights& weights, const tVCGroupKey& key, int strategy, int kind);
    // Under weighting kind 2, the engine's computed scalars become the user's: the category's
    // (strategy 1) or each engine group's (strategy 3); the kind becomes 3.
    void TakeComputedScalars(tAdjustUserWeights& weights, int category, int strategy, int& kind);

private:
    tAdjustUserWeights weights_[3];
};
