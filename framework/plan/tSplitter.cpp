/*
 * Follows a drag from BeginTrack through Track to FinishTrack, holding positions within limits
 * that SetTrackLimits supplies.
 */
#include "framework/plan/tSplitter.h"

#include <algorithm>
#include <climits>

void tSplitter::SetTrackLimits()
{
    m_pReference = nullptr;
    m_upper = INT_MIN;
    m_lower = INT_MAX;
}

void tSplitter::EndTrack(int) {}

int tSplitter::Clamp(int position) const
{
    return std::clamp(position, std::min(m_upper, m_lower), std::max(m_upper, m_lower));
}

void tSplitter::BeginTrack(int position)
{
    // Reset first, so an override that sets one limit leaves the other side unbounded.
    m_upper = INT_MIN;
    m_lower = INT_MAX;
    SetTrackLimits();
    start_ = Clamp(position);
    tracking_ = true;
}

int tSplitter::Track(int position)
{
    return tracking_ ? Clamp(position) : position;
}

void tSplitter::FinishTrack(int position)
{
    if (!tracking_) return;
    tracking_ = false;
    // Widened because two int positions can lie further apart than an int holds.
    const long long distance = static_cast<long long>(Clamp(position)) - start_;
    m_distance = static_cast<int>(std::clamp<long long>(distance, INT_MIN, INT_MAX));
    if (m_distance != 0) EndTrack(m_distance);
}
