// The grid and geographic tuples that carry both heights.
#include "engine/points/tLLHE.h"
#include "engine/points/tNEEH.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Tuples, TheAddedHeightTravelsOnlyInTheTuple)
{
    static_assert(sizeof(tNEEH) == 32 && sizeof(tLLHE) == 32);
    const tNEE nee(100, 200, 1e308);
    tNEEH grid(nee);
    EXPECT_EQ(grid.Elevation(), 1e308);
    EXPECT_EQ(grid.Height(), 1e308);
    EXPECT_EQ(grid.AsNEE(), nee);
    grid.Height(45.5);
    grid.Elevation(3);
    EXPECT_EQ(tNEEH(grid.AsNEE()).Height(), 1e308);
    grid.SetNEE(tNEE(1, 2, 4));
    EXPECT_EQ(grid.Height(), 45.5);
    EXPECT_EQ(grid.Elevation(), 4);
    grid.Reset();
    EXPECT_EQ(grid.Northing(), 1e308);
    EXPECT_EQ(grid.Height(), 1e308);
    // The first 24 bytes are those of the base tuple.
    const tNEEH laid(tNEE(7, 8, 9));
    EXPECT_EQ(std::memcmp(&laid, &static_cast<const tNEE&>(laid.AsNEE()), 24), 0);

    tLLHE geo(tLLH(0.5, 0.2, 60));
    geo.Elevation(12);
    EXPECT_EQ(geo.AsLLH(), tLLH(0.5, 0.2, 60));   // the ellipsoid height, never the elevation
    geo.SetLLH(tLLH(0.1, 0.3, 1e308));
    EXPECT_EQ(geo.Elevation(), 12);
    EXPECT_EQ(geo.Height(), 1e308);
    geo.Reset();
    EXPECT_EQ(geo.Elevation(), 1e308);
}
