// The road save guard and the automation close query, and the point entity keys.
#include "road/editor/SaveGuard.h"
#include "road/shell/OlePellam.h"
#include "road/shell/PellamState.h"

#include <gtest/gtest.h>

namespace {

// Tests the guard that blocks closing the project during a save, and the arithmetic of point keys.
// The guard counts: after two Enter calls the first Leave still keeps the project from closing.
// The count is shared, so the state is reset at both ends of the test.
TEST(SaveGuardTest, CloseIsRefusedWhileASaveIsInProgress)
{
    ResetPellamState();
    TOleCriticalSection& guard = OleCriticalSection();
    EXPECT_FALSE(guard.InUse());
    guard.Leave();  // without Enter: stays at 0
    EXPECT_FALSE(guard.InUse());
    guard.Enter();
    guard.Enter();
    EXPECT_TRUE(guard.InUse());
    EXPECT_FALSE(PellamCanCloseProject());
    guard.Leave();
    EXPECT_TRUE(guard.InUse());
    EXPECT_FALSE(PellamCanCloseProject());
    guard.Leave();
    EXPECT_FALSE(guard.InUse());
    EXPECT_TRUE(PellamCanCloseProject());
    ResetPellamState();
}

TEST(SaveGuardTest, PointKeysAreSums)
{
    EXPECT_EQ(MakePointKey(3, 7), 3 * 65536 + 7);
    EXPECT_EQ(MakePointKey(2, -5), 2 * 65536 - 5);
    // The key is a sum, not two packed halves: 131072 - 5 = 131067, so a negative number lowers
    // the upper half by one.
    EXPECT_EQ(MakePointKey(2, -5) >> 16, 1);
    EXPECT_EQ(MakePointKey(0, -1), -1);
    EXPECT_EQ(MakePointKey(1000, 32767), 1000 * 65536 + 32767);
}

}  // namespace
