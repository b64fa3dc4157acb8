/*
 * Builds file drop blocks, reads them back and delivers them to a window. Blocks come either from
 * makeDropBlock or, for wide and broken layouts, byte by byte through RawBlock, and are read with
 * DragQueryFile and droppedFiles. Whoever receives a block ends it with DragFinish, which also
 * frees its memory. The last test follows a drop into a window's message handler.
 */
#include "platform/win/DropFiles.h"
#include "platform/win/Memory.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Which windows accept drops is state shared beyond one test, so it is cleared on both sides of
// each.
struct DropFilesTest : ::testing::Test {
    void SetUp() override { win::resetDropTargets(); }
    void TearDown() override { win::resetDropTargets(); }
};

// The caller owns the block and must release it with DragFinish. The lock is held only for the
// copy.
HGLOBAL RawBlock(const std::vector<unsigned char>& bytes)
{
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(b), bytes.data(), bytes.size());
    GlobalUnlock(b);
    return b;
}

TEST_F(DropFilesTest, BlockKeepsNamesPointAndLayout)
{
    // The names cover a space, letters outside ASCII and a single character without a folder.
    const std::vector<std::string> files = {"/data/geoid one.ggf", "/data/Ærø.ggf", "b"};
    HDROP drop = win::makeDropBlock(files, POINT{12, -7});
    ASSERT_NE(drop, nullptr);

    // Header then "name\0name\0b\0\0".
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(drop));
    // The header is 20 bytes: the offset of the list at 0, the point's x at 4 and y at 8, and the
    // wide flag at 16. A y of -7 is stored as F9 FF FF FF.
    EXPECT_EQ(bytes[0], 20);
    EXPECT_EQ(bytes[4], 12);
    EXPECT_EQ(bytes[8], 0xF9); // -7, little-endian
    EXPECT_EQ(bytes[11], 0xFF);
    EXPECT_EQ(bytes[16], 0); // narrow names
    const std::size_t size = GlobalSize(drop);
    // The 2 is "b" with its zero, and the last 1 is the zero that ends the list.
    EXPECT_EQ(size, 20 + files[0].size() + 1 + files[1].size() + 1 + 2 + 1);
    EXPECT_EQ(bytes[size - 1], 0);
    EXPECT_EQ(bytes[size - 2], 0);
    EXPECT_EQ(bytes[size - 3], 'b');
    GlobalUnlock(drop);

    // Index 0xFFFFFFFF asks for the number of names; a null buffer with a real index asks for that
    // name's length without its zero.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 3u);
    EXPECT_EQ(win::droppedFiles(drop), files);
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), files[1].size());
    char buffer[8];
    EXPECT_EQ(DragQueryFile(drop, 0, buffer, sizeof buffer), 7u); // cut to the buffer
    EXPECT_STREQ(buffer, "/data/g");
    EXPECT_EQ(DragQueryFile(drop, 3, buffer, sizeof buffer), 0u);
    DragFinish(drop);
    EXPECT_FALSE(win::isGlobalBlock(drop));
}

TEST_F(DropFilesTest, WideBlockIsRead)
{
    // Header with the wide flag, then "a\u00e9\0" "c\0" "\0" in UTF-16.
    std::vector<unsigned char> b(20, 0);
    b[0] = 20;
    b[16] = 1;
    for (unsigned short c : {u'a', u'\u00e9', u'\0', u'c', u'\0', u'\0'}) {
        b.push_back(static_cast<unsigned char>(c & 0xFF));
        b.push_back(static_cast<unsigned char>(c >> 8));
    }
    HGLOBAL drop = RawBlock(b);
    EXPECT_EQ(win::droppedFiles(drop), (std::vector<std::string>{"a\xC3\xA9", "c"}));
    DragFinish(drop);
}

TEST_F(DropFilesTest, MalformedBlocksGiveNoFiles)
{
    // In the last case three bytes follow the header: one whole UTF-16 unit and half of another,
    // so no name can end.
    const std::vector<std::vector<unsigned char>> cases = {
        {1, 2, 3},                                                             // shorter than the header
        {200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},        // list outside the block
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'x', 0}, // list inside the header
        {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 'b'}, // name not ended
        {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 0},   // list not ended
        {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0}, // wide, cut short
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        HGLOBAL drop = RawBlock(cases[i]);
        EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u) << i;
        // The filler shows that a refused query leaves the caller's buffer untouched.
        char buffer[4] = "zz";
        EXPECT_EQ(DragQueryFile(drop, 0, buffer, sizeof buffer), 0u) << i;
        EXPECT_STREQ(buffer, "zz") << i;
        DragFinish(drop);
    }
    EXPECT_EQ(DragQueryFile(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(DropFilesTest, OnlyWindowsThatAskGetDrops)
{
    std::vector<std::string> received;
    // The handler takes over the block carried in wParam, so it copies the names out before
    // DragFinish frees them.
    win::FunctionHandler handler([&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_DROPFILES) {
            HDROP drop = reinterpret_cast<HDROP>(wParam);
            received = win::droppedFiles(drop);
            DragFinish(drop);
        }
        return 0;
    });
    HWND hwnd = win::createWindow(&handler, "drop target");
    ASSERT_NE(hwnd, nullptr);

    // Without a prior DragAcceptFiles the drop is refused and the handler sees no WM_DROPFILES.
    EXPECT_FALSE(win::dropFiles(hwnd, {"/x.ggf"}, POINT{1, 1}));
    EXPECT_TRUE(received.empty());

    DragAcceptFiles(hwnd, TRUE);
    EXPECT_FALSE(win::dropFiles(hwnd, {}, POINT{1, 1}));
    // No message loop runs here, so the handler must have been called before dropFiles returns for
    // received to be filled.
    EXPECT_TRUE(win::dropFiles(hwnd, {"/x.ggf", "/y.ggf"}, POINT{1, 1}));
    EXPECT_EQ(received, (std::vector<std::string>{"/x.ggf", "/y.ggf"}));

    DragAcceptFiles(hwnd, FALSE);
    EXPECT_FALSE(win::acceptsDroppedFiles(hwnd));
    // Accepting is switched on again so that the destruction of the window, not the earlier FALSE,
    // is what the last check proves.
    DragAcceptFiles(hwnd, TRUE);
    DestroyWindow(hwnd);
    EXPECT_FALSE(win::acceptsDroppedFiles(hwnd));
}

} // namespace
