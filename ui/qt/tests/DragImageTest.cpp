// The single dragged item's image: the file's icon from the desktop's icon theme (or the style's
// file and folder icons), shown over the window the drag entered and following the pointer.
#include "ui/qt/ShellImages.h"

#include "desktop/shell/ShellDropData.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Wnd.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeDatabase>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace dragimage_test {

using Steps = std::vector<std::pair<std::uint8_t, std::string>>;

// Writes the low bytes of v, lowest first: put(out, 12, 2) appends 0C 00. Higher bytes that don't
// fit in the given count are dropped without notice.
void put(std::vector<std::uint8_t>& out, std::size_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// Packs each step as a two-byte size, a kind byte and the name without a terminating null. The
// size counts itself and the kind, hence the 3: "notes.txt" has 9 characters, so its entry is 12
// bytes long.
std::vector<std::uint8_t> idList(const Steps& steps)
{
    std::vector<std::uint8_t> out;
    for (const auto& [kind, name] : steps) {
        put(out, name.size() + 3, 2);
        out.push_back(kind);
        out.insert(out.end(), name.begin(), name.end());
    }
    // A zero size ends the list. Without any steps, these two bytes are the whole list.
    put(out, 0, 2);
    return out;
}

// "Shell IDList Array" of one item under a parent folder given by its path.
std::vector<std::uint8_t> oneItem(const std::string& folder, const Steps& item)
{
    Steps parent;
    // Starts at 1 to pass over the leading slash, so the path must be absolute: "/tmp/a" gives the
    // steps "tmp" and "a".
    for (size_t at = 1; at < folder.size();) {
        const size_t slash = folder.find('/', at);
        const size_t end = slash == std::string::npos ? folder.size() : slash;
        // A doubled or trailing slash leaves an empty component, which gets no entry.
        if (end > at) parent.emplace_back(shell_drop::kFileSystemItem, folder.substr(at, end - at));
        at = end + 1;
    }
    const std::vector<std::vector<std::uint8_t>> lists{idList(parent), idList(item)};
    std::vector<std::uint8_t> out;
    // The count covers the items only, so it is 1 although two lists, and two offsets, follow.
    put(out, 1, 4);
    // Offsets are measured from the start of the block. The parent list begins after the count and
    // both offsets, at 4 + 4 * 2 = 12, and the item's list begins at 12 plus the parent list's
    // size.
    std::size_t at = 4 + 4 * lists.size();
    for (const auto& list : lists) {
        put(out, at, 4);
        at += list.size();
    }
    for (const auto& list : lists) out.insert(out.end(), list.begin(), list.end());
    return out;
}

} // namespace dragimage_test

TEST(DragImageTest, OneFileShowsItsThemeIconFollowingThePointer)
{
    using namespace dragimage_test;
    suite_testing::TempDir dir;
    dir.write("notes.txt", "a note\n");
    uiqt::QtShellImages shell;
    win::ShellImages* previous = win::setShellImages(&shell);
    CWnd target;
    ASSERT_TRUE(target.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    QWidget window;
    // Ties the Qt widget to the target's window handle. The positions expected below are computed
    // from this widget, while the drag itself is only given the CWnd.
    window.setProperty("hwnd", QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(target.GetSafeHwnd()))));
    window.setGeometry(100, 80, 300, 200);
    window.show();
    QCoreApplication::processEvents();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>()));

    const QMimeDatabase mimes;
    const QMimeType text = mimes.mimeTypeForFile(QString::fromStdString(dir.file("notes.txt")));
    const struct {
        const char* what;
        // Left empty for the folder, whose name is known only at run time; the loop fills it in.
        Steps item;
        bool icon;
        std::vector<std::string> names;  // the theme names the icon may come from, or the fallback
    } cases[] = {
        {"a text file", {{shell_drop::kFileSystemItem, "notes.txt"}}, true,
         {text.iconName().toStdString(), text.genericIconName().toStdString(), "<file>"}},
        {"a folder", {}, true, {"inode-directory", "folder", "<folder>"}},
        {"a printer", {{0x70, "Plotter"}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder case drags the temporary folder itself from its parent.
        const std::string folder = c.item.empty() ? dir.path().substr(0, dir.path().rfind('/')) : dir.path();
        Steps item = c.item;
        // With a temporary directory "/tmp/ab" the parent is "/tmp" and the item is "ab".
        if (item.empty()) item.emplace_back(shell_drop::kFileSystemItem, dir.path().substr(dir.path().rfind('/') + 1));
        const std::vector<std::uint8_t> block = oneItem(folder, item);
        shell_drop::tDragFormats formats;
        // Only a pointer is stored, so the block is declared before formats and images and
        // outlives both.
        formats.idList = &block;
        CDragImages images;
        images.Begin(formats, &dc, &target);
        EXPECT_EQ(images.ImageList() != nullptr, c.icon);
        if (!c.icon) {
            images.Move(POINT{10, 10});
            // Earlier cases have already dragged with this shell, so a hidden window left from
            // them is as acceptable as none.
            EXPECT_TRUE(!shell.dragWindow() || !shell.dragWindow()->isVisible());
            continue;
        }
        const std::string name = shell.iconName(images.FileInfo().iIcon);
        EXPECT_NE(std::find(c.names.begin(), c.names.end(), name), c.names.end()) << name;
        EXPECT_STREQ(images.FileInfo().szDisplayName, item.back().second.c_str());
        // Move takes a point relative to the target window; mapToGlobal adds the widget's position
        // to get the expected screen position.
        images.Move(POINT{30, 40});
        auto* drag = qobject_cast<QLabel*>(shell.dragWindow());
        ASSERT_NE(drag, nullptr);
        EXPECT_TRUE(drag->isVisible());
        EXPECT_FALSE(drag->pixmap().isNull());
        EXPECT_EQ(drag->size(), QSize(16, 16)) << "small icons below 30 pixels";
        EXPECT_EQ(drag->pos(), window.mapToGlobal(QPoint(30, 40)));
        images.Move(POINT{50, 60});
        EXPECT_EQ(drag->pos(), window.mapToGlobal(QPoint(50, 60)));
        images.End();
        EXPECT_FALSE(drag->isVisible());
    }

    // Without the front end's images a single file shows nothing.
    win::setShellImages(nullptr);
    const std::vector<std::uint8_t> block = oneItem(dir.path(), {{shell_drop::kFileSystemItem, "notes.txt"}});
    shell_drop::tDragFormats formats;
    formats.idList = &block;
    CDragImages images;
    images.Begin(formats, &dc, &target);
    EXPECT_EQ(images.ImageList(), nullptr);
    // Must come before shell goes out of scope, and it also keeps the null set above from reaching
    // later tests.
    win::setShellImages(previous);
    target.DestroyWindow();
}

TEST(DragImageTest, FileIconPixelsCarryTheLinkArrowOnLinksOnly)
{
    suite_testing::TempDir dir;
    dir.write("notes.txt", "a note\n");
    // Its content is plain text, so only the name marks it as a shortcut, and the upper-case
    // extension has to count too.
    dir.write("Notes.LNK", "a shortcut\n");
    // Here the name says nothing, as it ends in .txt like the plain file; the arrow has to come
    // from the symbolic link itself.
    std::filesystem::create_symlink(dir.file("notes.txt"), dir.file("link.txt"));
    uiqt::QtShellImages shell;
    win::ShellImages* previous = win::setShellImages(&shell);
    const auto icon = [](const std::string& path, UINT flags) {
        SHFILEINFOA info;
        const DWORD_PTR ok = SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_ICON | flags);
        IconObject out;
        // Copies the icon's contents out before DestroyIcon ends the handle. On failure the result
        // stays a default IconObject, whose width the last check expects to be 0.
        if (ok && info.hIcon) out = *info.hIcon;
        EXPECT_EQ(ok != 0, info.hIcon != nullptr);
        DestroyIcon(info.hIcon);
        return out;
    };
    const struct {
        const char* name;
        bool link;
    } cases[] = {{"notes.txt", false}, {"Notes.LNK", true}, {"link.txt", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IconObject plain = icon(dir.file(c.name), 0);
        // Differs from the call above only in the overlay flag, so any difference in pixels comes
        // from the arrow.
        const IconObject overlaid = icon(dir.file(c.name), SHGFI_LINKOVERLAY);
        ASSERT_EQ(plain.width, 32);
        ASSERT_EQ(overlaid.pixels.size(), 32u * 32u);
        // The arrow's tile is opaque white in the lower left quarter; nothing changes elsewhere.
        EXPECT_EQ(overlaid.pixels != plain.pixels, c.link);
        // Pixels are stored row by row from the top: 29 * 32 + 12 = 940 is column 12 of row 29.
        if (c.link) EXPECT_EQ(overlaid.pixels[static_cast<size_t>(29 * 32 + 12)], 0xFFFFFFFFu);
        // Compares the upper half, indices 0 to 511, which must match for links and plain files
        // alike.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(overlaid.pixels[static_cast<size_t>(y * 32 + x)], plain.pixels[static_cast<size_t>(y * 32 + x)]);
    }
    EXPECT_EQ(icon(dir.file("Notes.LNK"), SHGFI_SMALLICON | SHGFI_LINKOVERLAY).width, 16);
    // No front end, no icon.
    win::setShellImages(nullptr);
    EXPECT_EQ(icon(dir.file("notes.txt"), 0).width, 0);
    win::setShellImages(previous);
}
