// The splitter strip: drags held between the limits it sets, and the distance it is told.
#include "framework/plan/tSplitter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A strip whose limits are 100 and 20 (the larger first, as some strips set them).
class LimitedSplitter : public tSplitter {
public:
    using tSplitter::tSplitter;
    void SetTrackLimits() override
    {
        m_upper = 100;
        m_lower = 20;
        ++limitsSet;
    }
    void EndTrack(int distance) override { ended.push_back(distance); }
    int limitsSet = 0;
    std::vector<int> ended;
};

} // namespace

TEST(SplitterTest, DragsStayBetweenTheLimitsAndReportTheirDistance)
{
    LimitedSplitter s(1);
    EXPECT_TRUE(s.IsVertical());
    struct Drag {
        int from, to, tracked, distance;
    };
    for (const Drag& d : {Drag{50, 70, 70, 20}, Drag{50, 5, 20, -30}, Drag{50, 300, 100, 50}, Drag{0, 300, 100, 80}}) {
        const size_t before = s.ended.size();
        s.BeginTrack(d.from);
        EXPECT_TRUE(s.Tracking());
        EXPECT_EQ(s.Track(d.to), d.tracked);
        s.FinishTrack(d.to);
        EXPECT_FALSE(s.Tracking());
        ASSERT_EQ(s.ended.size(), before + 1);
        EXPECT_EQ(s.ended.back(), d.distance) << d.from << " to " << d.to;
        EXPECT_EQ(s.LastDistance(), d.distance);
    }
    EXPECT_EQ(s.limitsSet, 4);

    // A drag that comes back to its start, a cancelled one and one never begun end nothing.
    const size_t ends = s.ended.size();
    s.BeginTrack(40);
    s.FinishTrack(40);
    s.BeginTrack(40);
    s.CancelTrack();
    s.FinishTrack(90);
    EXPECT_EQ(s.ended.size(), ends);
    EXPECT_EQ(s.Track(500), 500); // not tracking: nothing to hold

    // The base strip is unbounded.
    tSplitter plain;
    EXPECT_FALSE(plain.IsVertical());
    plain.BeginTrack(-1000000);
    EXPECT_EQ(plain.Track(2000000000), 2000000000);
    plain.FinishTrack(2000000000);
    EXPECT_EQ(plain.LastDistance(), 2001000000);
}
