// The system's cursors: loaded by id from the system's set only, the current one set and read
// back, and the count of sets the front end compares around an event.
#include "platform/win/Cursor.h"

#include <gtest/gtest.h>

TEST(Cursor, SystemCursorsAreSetAndCounted)
{
    const HCURSOR sizeWe = LoadCursor(nullptr, IDC_SIZEWE);
    ASSERT_NE(sizeWe, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_SIZEWE), sizeWe) << "one object a cursor";
    EXPECT_EQ(win::CursorId(sizeWe), IDC_SIZEWE);
    int instance = 0;
    EXPECT_EQ(LoadCursor(&instance, IDC_SIZEWE), nullptr) << "only the system's set";
    EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
    EXPECT_EQ(win::CursorId(nullptr), 0);

    const std::uint64_t before = win::CursorSets();
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(sizeWe), arrow);
    EXPECT_EQ(GetCursor(), sizeWe);
    EXPECT_EQ(win::CursorSets(), before + 2);
}
