// The window resource reader: what it reads, and how it refuses damaged text.
#include "MfcTestSupport.h"

#include "platform/gdi/Dib.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WinCtrl.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace mfc_test;

namespace {

// Parses into a local CUiResourceFile, so the lookups see this one file and the shared
// CUiResources is not touched.
TEST(UiResources, ReadsDialogsMenusAcceleratorsAndToolBars)
{
    CUiResourceFile file;
    std::string error;
    ASSERT_TRUE(file.Parse(ReadTestData("TestDialogs.ui"), "TestDialogs.ui", &error)) << error;
    const CDialogRes* dlg = file.FindDialog(IDD_CONTROLS);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->caption, "Every Control");
    EXPECT_EQ(dlg->rect, CRect(0, 0, 320, 260));
    const CDialogItemRes* count = dlg->FindItem(IDC_COUNT);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->kind, "edit");
    // Edges, not a size: left 70, top 20, right 110 and bottom 32 make a control 40 wide and 12
    // high.
    EXPECT_EQ(count->rect, CRect(70, 20, 110, 32));
    EXPECT_NE(count->style & ES_NUMBER, 0u);
    EXPECT_NE(count->style & WS_TABSTOP, 0u);
    const CDialogItemRes* mixed = dlg->FindItem(IDC_THREESTATE);
    // The button type is a number held in the low bits, not a flag of its own, so it is masked out
    // and compared whole.
    EXPECT_EQ(mixed->style & BS_TYPEMASK, BS_AUTO3STATE);
    EXPECT_EQ(dlg->FindItem(IDC_KIND_A)->style & BS_TYPEMASK, BS_AUTORADIOBUTTON);
    // CBS_DROPDOWNLIST has both low bits set, so testing for a nonzero result would also accept
    // the other combo box types.
    EXPECT_EQ(dlg->FindItem(IDC_UNITS)->style & 0x3u, CBS_DROPDOWNLIST);
    EXPECT_NE(dlg->FindItem(IDC_LAYERS)->exStyle & LVS_EX_CHECKBOXES, 0u);
    EXPECT_EQ(dlg->FindItem(IDC_LAYERS)->style & 0x3u, LVS_REPORT) << "extended style words keep the view";
    EXPECT_EQ(dlg->FindItem(IDC_LABEL)->text, "&Name:");

    UINT id = 0;
    EXPECT_TRUE(file.FindDefine("IDC_SPIN", id));
    EXPECT_EQ(id, static_cast<UINT>(IDC_SPIN));

    const CMenuRes* menu = file.FindMenu(IDR_TESTFRAME);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 3u);
    EXPECT_TRUE(menu->items[0].IsPopup());
    EXPECT_EQ(menu->items[0].popup[0].text, "&New\tCtrl+N");
    EXPECT_TRUE(menu->items[0].popup[3].separator);
    EXPECT_TRUE(menu->items[1].popup[1].checked);

    const CAcceleratorRes* keys = file.FindAccelerators(IDR_TESTFRAME);
    ASSERT_NE(keys, nullptr);
    CAcceleratorTable table;
    table.SetEntries(keys->entries);
    EXPECT_EQ(table.Find('S', FCONTROL), 0xE103u);
    // Modifiers have to match as well as the key: S without Ctrl finds nothing, and 0 stands for
    // no command.
    EXPECT_EQ(table.Find('S', 0), 0u);
    EXPECT_EQ(table.Find(VK_DELETE, FSHIFT), static_cast<UINT>(ID_TOOL_SNAP));

    const CToolBarRes* bar = file.FindToolBar(IDR_TESTFRAME);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->buttons.size(), 7u);
    // A separator is stored as command 0 and is counted among the seven entries.
    EXPECT_EQ(bar->buttons[3], 0u);
}

TEST(UiResources, DamagedTextIsRefusedWithItsLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"dialog 1 0 0 10 10 \"x\"\n  edit 2 0 0 5 5 \"\"\n", "t.ui:2: the dialog has no end"},
        {"dialog 1 0 0 10 10 \"unclosed\n", "t.ui:1: a text is not closed"},
        {"dialog 1 0 0 10 \"x\"\nend\n", "t.ui:1: a number is expected, not a text"},
        {"dialog 1 0 0 10 10 \"x\"\n  knob 2 0 0 5 5 \"\"\nend\n", "t.ui:2: unknown control kind \"knob\""},
        {"dialog 1 0 0 10 10 \"x\"\n  edit 2 0 0 5 5 \"\" sorted\nend\n", "t.ui:2: unknown style \"sorted\" for edit"},
        {"dialog 70000 0 0 10 10 \"x\"\nend\n", "t.ui:1: an id must lie between 0 and 65535"},
        {"dialog 1 0 0 -5 10 \"x\"\nend\n", "t.ui:1: a width or height is negative"},
        {"menu 5\n  popup \"&File\"\n    item 0 \"x\"\n  end\nend\n", "t.ui:3: a menu item needs a command id other than 0"},
        {"menu 5\n  popup \"&File\"\n  end\n", "t.ui:3: the menu has no end"},
        {"accelerators 5\n  \"NN\" 7\nend\n", "t.ui:2: a key in quotes is one letter or digit"},
        {"accelerators 5\n  F99 7\nend\n", "t.ui:2: unknown key \"F99\""},
        {"toolbar 5 0 15\nend\n", "t.ui:1: tool bar buttons are 1 to 256 wide and high"},
        {"dialog 1 0 0 10 10 \"a\\q\"\nend\n", "t.ui:1: unknown escape in a text"},
        {"\x01\x02garbage\xff\n", "t.ui:1: unknown resource \"\x01\x02garbage\xff\""},
        {"define ONLY\n", "t.ui:1: a define is: define NAME number"},
        {"bitmap 5\n", "t.ui:1: a bitmap is: bitmap <id> \"<file>\""},
        {"bitmap 5 \"\"\n", "t.ui:1: a bitmap needs a file name"},
        {"bitmap 5 \"a.bmp\"\nbitmap 5 \"b.bmp\"\n", "t.ui:2: bitmap 5 appears twice"},
        {"icon 5\n", "t.ui:1: an icon is: icon <id> \"<file>\""},
        {"icon 5 \"a.ico\"\nicon 5 \"b.ico\"\n", "t.ui:2: icon 5 appears twice"},
        {"dialog 1 0 0 10 10 \"x\"\nend\ndialog 1 0 0 10 10 \"y\"\nend\n", "t.ui:3: dialog 1 appears twice"},
    };
    for (const auto& c : cases) {
        CUiResourceFile file;
        std::string error;
        EXPECT_FALSE(file.Parse(c.text, "t.ui", &error)) << c.text;
        EXPECT_EQ(error, c.error);
        // Nothing read before the error may remain. In the last case a whole dialog has been read
        // before its duplicate is found, and that one must be dropped as well.
        EXPECT_TRUE(file.dialogs.empty() && file.menus.empty());
    }
    // Every cut of a good file either reads or is refused; none crashes.
    const std::string good = ReadTestData("TestDialogs.ui");
    // Steps of 37 make the cuts fall at changing places in the lines: 0, 37, 74 and so on. The
    // first cut is the empty text.
    for (size_t n = 0; n < good.size(); n += 37) {
        CUiResourceFile file;
        // The result is ignored because a cut may happen to leave valid text. The error argument
        // may be left out.
        file.Parse(good.substr(0, n), "cut.ui");
    }
    CUiResourceFile missing;
    std::string error;
    EXPECT_FALSE(missing.Load("/nonexistent/x.ui", &error));
    // A file that cannot be opened has no line to name, so the message holds only the path and the
    // reason.
    EXPECT_EQ(error, "/nonexistent/x.ui: cannot open the resource file");
}

TEST(UiResources, CrlfLinesAndCommentsReadAsLf)
{
    CUiResourceFile file;
    std::string error;
    // Inside quotes a # is ordinary text; outside them it starts a comment. In the resource text
    // the control's caption is written with escaped quotes and reads back as three characters:
    // quote, q, quote.
    ASSERT_TRUE(file.Parse("# head\r\ndialog 3 1 2 3 4 \"Cap # not a comment\" # trailing\r\n static 9 0 0 1 1 \"\\\"q\\\"\"\r\nend\r\n", "c.ui", &error))
        << error;
    EXPECT_EQ(file.FindDialog(3)->caption, "Cap # not a comment");
    EXPECT_EQ(file.FindDialog(3)->items[0].text, "\"q\"");
}

// A tool bar takes the bitmap of its own id, named beside its .ui file, as its button images: one
// per button in order, the button face grey not drawn. A bitmap that cannot be read or is too short
// for the buttons fails the load.
TEST(UiResources, ToolBarImagesComeFromTheBitmapOfItsId)
{
    suite_testing::TempDir dir;
    // Three 16 x 15 images side by side on the button face, image k with one coloured pixel at (k, k).
    Bitmap strip;
    strip.width = 48;
    strip.height = 15;
    strip.bitsPixel = 24;
    strip.pixels.assign(48 * 15, 0xC0C0C0);
    const std::uint32_t marks[] = {0xFF0000, 0x00FF00, 0x0000FF};
    // The index is row k of the 48-wide strip, plus the left edge of image k, plus column k. For k
    // = 2 that is 96 + 32 + 2 = 130.
    for (int k = 0; k < 3; ++k) strip.pixels[static_cast<size_t>(k * 48 + 16 * k + k)] = marks[k];
    const std::optional<DibBlock> dib = BitmapToDIB(&strip, nullptr);
    ASSERT_TRUE(dib);
    ASSERT_TRUE(WriteBmpFile(dir.file("strip.bmp"), *dib));
    dir.write("garbage.bmp", "BM this is no bitmap");
    std::string error;
    // Adding the text only records the bitmap names, so the unreadable and the absent file are
    // accepted here and fail when a tool bar loads them. The file bars.ui is never written; its
    // path only tells which folder the bitmaps are in.
    ASSERT_NE(CUiResources::AddText("toolbar 61010 16 15\n button 1\n button 2\n separator\n button 3\nend\n"
                                    "toolbar 61011 16 15\n button 1\n button 2\n button 3\n button 4\nend\n"
                                    "toolbar 61012 16 15\n button 1\nend\n"
                                    "toolbar 61013 16 15\n button 1\nend\n"
                                    "toolbar 61014 16 15\n button 1\nend\n"
                                    "bitmap 61010 \"strip.bmp\"\nbitmap 61011 \"strip.bmp\"\n"
                                    "bitmap 61012 \"garbage.bmp\"\nbitmap 61013 \"missing.bmp\"\n",
                                    dir.file("bars.ui"), &error),
              nullptr)
        << error;

    // Bar 61010 has three buttons for three images, as its separator takes none. Bar 61011 needs
    // four images and finds three, 61012 names an unreadable file and 61013 an absent one. Bar
    // 61014 has no bitmap entry at all, which is no failure and leaves it without images.
    const struct {
        UINT id;
        BOOL loads;
        int images;
    } cases[] = {{61010, TRUE, 3}, {61011, FALSE, 0}, {61012, FALSE, 0}, {61013, FALSE, 0}, {61014, TRUE, 0}};
    for (const auto& c : cases) {
        CToolBar bar;
        EXPECT_EQ(bar.LoadToolBar(c.id), c.loads) << c.id;
        EXPECT_EQ(bar.GetImageList().GetImageCount(), c.images) << c.id;
    }

    CToolBar bar;
    ASSERT_TRUE(bar.LoadToolBar(61010));
    std::vector<int> images;
    for (const CToolBar::Button& b : bar.Buttons()) images.push_back(b.image);
    // The separator gets -1 and uses up no image, so the button after it takes image 2, not 3.
    EXPECT_EQ(images, (std::vector<int>{0, 1, -1, 2}));
    for (int k = 0; k < 3; ++k) {
        const std::vector<std::uint32_t> pixels = bar.GetImageList().ImagePixels(k);
        ASSERT_EQ(pixels.size(), 16u * 15u);
        // Here the index is within a single 16-wide image, so the marked pixel (k, k) is at 16 * k
        // + k. Drawn pixels have a full alpha byte, and masked ones are 0 throughout.
        EXPECT_EQ(pixels[static_cast<size_t>(16 * k + k)], 0xFF000000u | marks[k]) << k;
        EXPECT_EQ(pixels[static_cast<size_t>(16 * 14 + 15)], 0u) << "the button face is transparent";
    }
    // An index past the last image gives an empty vector.
    EXPECT_TRUE(bar.GetImageList().ImagePixels(3).empty());

    // LoadBitmap: the images alone, in the bar's button size; the buttons stay. A bitmap that
    // cannot be read leaves the images as they were.
    CToolBar plain;
    const UINT ids[] = {7, 8};
    ASSERT_TRUE(plain.SetButtons(ids, 2));
    // No bitmap entry has this id; the next id has an entry whose file cannot be read. Both fail
    // before any image has been loaded.
    EXPECT_FALSE(plain.LoadBitmap(61099));
    EXPECT_FALSE(plain.LoadBitmap(61012));
    EXPECT_TRUE(plain.LoadBitmap(61010));
    // All three images are taken although the bar has two buttons: unlike LoadToolBar, this does
    // not tie the images to the buttons.
    EXPECT_EQ(plain.GetImageList().GetImageCount(), 3);
    EXPECT_EQ(plain.GetCount(), 2);
    // Tried again now that the bar holds images, to show that a failed load keeps the earlier
    // ones.
    EXPECT_FALSE(plain.LoadBitmap(61013));
    EXPECT_EQ(plain.GetImageList().GetImageCount(), 3);
    // Element 17 is 16 * 1 + 1, the marked pixel of image 1.
    EXPECT_EQ(plain.GetImageList().ImagePixels(1)[17], 0xFF000000u | marks[1]);

    // Icons are named beside the .ui file too.
    const CUiResourceFile* icons = CUiResources::AddText("icon 61020 \"face.ico\"\n", dir.file("icons.ui"), &error);
    ASSERT_NE(icons, nullptr) << error;
    ASSERT_NE(CUiResources::FindIcon(61020), nullptr);
    // The name comes back joined to the folder of its .ui file. The icon file itself does not
    // exist, so the lookup does not open it.
    EXPECT_EQ(*CUiResources::FindIcon(61020), dir.file("face.ico"));
    // The same number is in use for a tool bar and a bitmap; ids are looked up by kind, so it is
    // not found as an icon.
    EXPECT_EQ(CUiResources::FindIcon(61010), nullptr);
}

} // namespace

namespace uiresources_shipped_test {

// Every window resource file the programs ship reads without error: a file that does not read
// leaves a whole library without its dialogs.
TEST(UiResources, EveryShippedFileReads)
{
    namespace fs = std::filesystem;
    const fs::path root = tResourceModules::Folder();
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".ui")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a string.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        // Each file is read on its own, with nothing left over from the one before.
        CUiResources::Reset();
        // A failed check here does not end the loop, so one run reports every file that does not
        // read.
        EXPECT_NE(CUiResources::AddText(text, entry.path().filename().string(), &error), nullptr) << error;
        ++files;
    }
    CUiResources::Reset();
    // With no .ui files found, the loop would check nothing and the test would still pass; the
    // count prevents that.
    EXPECT_GT(files, 3);
}

} // namespace uiresources_shipped_test
