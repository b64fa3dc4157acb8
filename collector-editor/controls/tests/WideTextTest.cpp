// Wide text through the device context and the names of dropped files.
#include "collector-editor/controls/WideText.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace widetext_test {

// Two dropped or measured texts are not compared by literal sizes here, because font metrics vary;
// equality between two ways of asking is what counts.
TEST(WideText, MeasureAndDraw)
{
    CDC dc;
    auto driver = std::make_unique<gdi::RecordingDriver>();
    // Ownership of the driver moves into dc on the next line, so this plain pointer is the way
    // back to the recorded calls and holds while dc keeps the driver.
    gdi::RecordingDriver* recording = driver.get();
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    int w = 0, h = 0, w2 = 0, h2 = 0;
    ASSERT_TRUE(hobrin::MeasureWideText(dc, u"Ab\u00e9cd", 3, w, h));
    // A count of -1 measures up to the terminating zero, so it must agree with the first three
    // characters of the longer text above.
    ASSERT_TRUE(hobrin::MeasureWideText(dc, u"Ab\u00e9", -1, w2, h2));
    EXPECT_GT(w, 0);
    EXPECT_EQ(w, w2);
    EXPECT_EQ(h, h2);
    // One width per wide character: three, although é takes two bytes in the narrow text.
    const int widths[] = {8, 8, 8};
    ASSERT_TRUE(hobrin::DrawWideText(dc, 4, 5, 0, nullptr, u"x\u00e9z", 3, widths));
    std::string calls;
    for (const std::string& call : recording->Calls())
        calls += call + "|";
    EXPECT_NE(calls.find("x\u00e9z"), std::string::npos) << calls;
}

TEST(WideText, DroppedFileNames)
{
    HDROP drop = win::makeDropBlock({"/tmp/a.dc", "/tmp/\u00e9t\u00e9.dc"}, POINT{1, 2});
    ASSERT_NE(drop, nullptr);
    // A null buffer asks for the length alone: 11 wide characters, where the UTF-8 name has 13
    // bytes.
    EXPECT_EQ(hobrin::DroppedFileName(drop, 1, nullptr, 0), 11u);
    char16_t buffer[64] = {};
    EXPECT_EQ(hobrin::DroppedFileName(drop, 1, buffer, 64), 11u);
    EXPECT_EQ(std::u16string(buffer), u"/tmp/\u00e9t\u00e9.dc");
    // A small buffer gets as much as fits, zero-terminated.
    char16_t small[5] = {u'#', u'#', u'#', u'#', u'#'};
    // Four characters and the zero fill the five places; the '#' filling would expose a missing
    // zero.
    EXPECT_EQ(hobrin::DroppedFileName(drop, 0, small, 5), 4u);
    EXPECT_EQ(std::u16string(small), u"/tmp");
    EXPECT_EQ(hobrin::DroppedFileName(drop, 2, buffer, 64), 0u);
    DragFinish(drop);
}

}  // namespace widetext_test
