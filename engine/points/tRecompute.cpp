/*
 * Counts the tRecomputeBlocker objects that currently block, and clears the network transformation
 * parameters on a system event. The blockers share one counter, so Blocked holds until the last of
 * them stops.
 */
#include "engine/points/tRecompute.h"

#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"

namespace {
int g_recomputeBlockers = 0;
}

tRecomputeBlocker::tRecomputeBlocker(bool block) : blocking_(block)
{
    if (blocking_)
        ++g_recomputeBlockers;
}

tRecomputeBlocker::~tRecomputeBlocker()
{
    StopBlocking();
}

void tRecomputeBlocker::StartBlocking()
{
    if (!blocking_) {
        ++g_recomputeBlockers;
        blocking_ = true;
    }
}

void tRecomputeBlocker::StopBlocking()
{
    // The flag lets an early StopBlocking and the destructor's later call count down just once.
    if (blocking_) {
        --g_recomputeBlockers;
        blocking_ = false;
    }
}

bool tRecomputeBlocker::Blocked()
{
    return g_recomputeBlockers > 0;
}

void ProjectionWatcher(void*, tSystemEvent* event)
{
    if (!event || event->code != 4)
        return;
    if (!event->data || !*static_cast<bool*>(event->data))
        tNetworkTransformation::ClearParameters(0);
}
