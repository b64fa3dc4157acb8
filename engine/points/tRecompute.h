#pragma once
// Recomputation blocking, the network adjustment transformation parameters and the projection
// watcher of the network adjustment model.
#include "engine/db/tLumaricPublisher.h"
#include "engine/points/tNetworkAdjustmentParams.h"

// While at least one blocker blocks, changes do not ask for a recompute.
class tRecomputeBlocker {
public:
    explicit tRecomputeBlocker(bool block = true);
    ~tRecomputeBlocker();
    tRecomputeBlocker(const tRecomputeBlocker&) = delete;
    tRecomputeBlocker& operator=(const tRecomputeBlocker&) = delete;

    // A second start or stop has no effect.
    void StartBlocking();
    void StopBlocking();
    static bool Blocked();

private:
    bool blocking_;
};

// System event callback: event 4 whose data is null or points to false clears the network
// adjustment transformation parameters.
void ProjectionWatcher(void* object, tSystemEvent* event);
