#pragma once
// The parts of the adjustment network that mirror the project's stations, observations, geoid
// heights, groups, error ellipses and user weights in the engine. The network attaches them when
// it opens an engine network, passes them the project's change events, and detaches and empties
// them when it closes the engine network. Each part keeps its own rows.
#include "adjust/shell/tAdjustUserWeights.h"
#include "engine/base/tString.h"

class tAdjustNetwork;
class tCRUDEvent;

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

// The variance component groups and the transformation parameter groups of the project.
class tVarianceComponentGroupList : public tAdjustNetworkPart {};
class tParameterGroupList : public tAdjustNetworkPart {
public:
    // The name of a category's default group (0 GPS, 1 terrestrial, 2 geoid).
    static tString DefaultGroupName(int category);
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

private:
    tAdjustUserWeights weights_[3];
};
