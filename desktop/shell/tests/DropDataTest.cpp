// The drop data of the shell's formats as the drop target reads them from a data object: the item
// list's paths through the shell allocator, the dropped file names, and blocks that break their
// bounds.
#include "desktop/shell/ShellDropData.h"
#include "platform/win/DropFiles.h"

#include "platform/mfc/Collections.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DataObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Steps = std::vector<std::pair<std::uint8_t, std::string>>;

// Writes the low 16 bits, low byte first; a larger value would lose its upper part without notice,
// so step names must stay short.
void put16(std::string& out, std::size_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, std::size_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Each step is a 16-bit size, a kind byte and the name without a terminator. The size counts
// itself and the kind, hence the + 3: "data" has size 7, and the whole list with its closing zero
// takes 9 bytes.
std::string idList(const Steps& steps)
{
    std::string out;
    for (const auto& [kind, name] : steps) {
        put16(out, name.size() + 3);
        out.push_back(static_cast<char>(kind));
        out += name;
    }
    // A size of zero ends the list. A reader stepping from size to size has no other mark to stop
    // at.
    put16(out, 0);
    return out;
}

// "Shell IDList Array": count, the offsets of the parent's list and of each item's, then the lists.
std::string idListArray(const Steps& parent, const std::vector<Steps>& items)
{
    std::vector<std::string> lists{idList(parent)};
    for (const Steps& item : items)
        lists.push_back(idList(item));
    std::string out;
    // The count covers the items only, while the offset table has one entry more, for the parent
    // that comes first in lists.
    put32(out, items.size());
    // Offsets are measured from the start of the block. With three items there are four lists, so
    // the first one lies at 4 + 4 * 4 = 20, and a parent of 9 bytes puts the next at 29.
    std::size_t at = 4 + 4 * lists.size();
    for (const std::string& list : lists) {
        put32(out, at);
        at += list.size();
    }
    for (const std::string& list : lists)
        out += list;
    return out;
}

constexpr std::uint8_t kFile = shell_drop::kFileSystemItem, kPrinter = 0x70;

std::vector<std::string> strings(const CStringArray& array)
{
    std::vector<std::string> out;
    for (int i = 0; i < array.GetSize(); ++i)
        out.push_back(array[i].GetString());
    return out;
}

} // namespace

TEST(DropData, ShellItemListPaths)
{
    const std::string good = idListArray({{kFile, "data"}}, {{{kFile, "a.dc"}}, {{kPrinter, "Plotter"}}, {{kFile, "sub"}, {kFile, "b job.jxl"}}});
    std::string bigCount = good;
    // The bytes 40 42 0F, with the fourth already zero, read as 0x000F4240. That many offsets
    // would need about 4 MB, while the block has 70 bytes, so the count must be checked against
    // the size before it is used.
    bigCount[0] = '\x40';
    bigCount[1] = '\x42';
    bigCount[2] = '\x0F';  // 1 000 000 items
    std::string farItem = good;
    farItem[12] = '\x7F';  // the first item's offset past the end
    const std::string upward = idListArray({{kFile, "data"}}, {{{kFile, ".."}, {kFile, "etc"}}, {{kFile, "c.dc"}}});
    const std::string slash = idListArray({{kFile, "data"}}, {{{kFile, "x/y"}}});
    struct Case {
        const char* what;
        bool offered;
        std::string block;
        BOOL result;
        std::vector<std::string> paths;
    };
    // TRUE means that the block is well formed, not that it gave a path: the lone "x/y" item is
    // skipped and the result is still TRUE. One bad step drops its whole item and leaves the
    // following items alone. A broken block adds nothing, even when the damage is in the last list
    // and the earlier ones could be read.
    const std::vector<Case> cases = {
        {"files under a folder; a printer has no path", true, good, TRUE, {"kept", "/data/a.dc", "/data/sub/b job.jxl"}},
        {"steps that leave the folder or hold a separator", true, upward, TRUE, {"kept", "/data/c.dc"}},
        {"a step holding a separator", true, slash, TRUE, {"kept"}},
        {"not offered", false, "", FALSE, {"kept"}},
        {"empty", true, "", FALSE, {"kept"}},
        {"cut in the last list", true, good.substr(0, good.size() - 3), FALSE, {"kept"}},
        {"cut in the offsets", true, good.substr(0, 10), FALSE, {"kept"}},
        {"count far beyond the block", true, bigCount, FALSE, {"kept"}},
        {"item offset past the end", true, farItem, FALSE, {"kept"}},
        {"garbage", true, std::string("\x03\x00\x00\x00\xFF\xFF\xFF\xFF\x01", 9), FALSE, {"kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win::DataObject data;
        // Without SetData the format is absent, which IsOffered reports as false. An empty block
        // is still offered, and only GetFilePaths fails on it.
        if (c.offered)
            data.SetData(CShellIDListData::Format(), c.block);
        CStringArray paths;
        // The entry put in beforehand shows that paths are appended to the caller's array, and
        // that a failure leaves the array as it was.
        paths.Add(CString("kept"));
        {
            // The inner scope destroys the list before the allocator's users are counted below.
            const CShellIDListData list(data);
            EXPECT_EQ(list.IsOffered(), c.offered);
            EXPECT_EQ(list.GetFilePaths(paths), c.result);
        }
        EXPECT_EQ(strings(paths), c.paths);
        EXPECT_EQ(ShellAllocatorUsers(), 0) << "every list gives the allocator back";
    }
}

TEST(DropData, ShellAllocatorUsersAndLists)
{
    // Both calls return the same allocator and each adds a user, so each needs its own release.
    tShellMalloc* first = AcquireShellAllocator();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AcquireShellAllocator(), first);
    EXPECT_EQ(ShellAllocatorUsers(), 2);
    const std::string parent = idList({{kFile, "data"}}), child = idList({{kFile, "a.dc"}});
    {
        const CShellItemIDList list(reinterpret_cast<const std::uint8_t*>(parent.data()), parent.size(),
                                    reinterpret_cast<const std::uint8_t*>(child.data()), child.size());
        EXPECT_EQ(ShellAllocatorUsers(), 3);
        EXPECT_EQ(first->Outstanding(), 1);
        ASSERT_NE(list.List(), nullptr);
        // The parent's closing zero is dropped and the child's kept, which joins both into one
        // list: 7 + 9 = 16 bytes. With the parent's zero left in, a reader would stop before the
        // child.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.List()), list.Size()), parent.substr(0, parent.size() - 2) + child);
        // A child list that runs past its bytes gives no list but still holds the allocator.
        const CShellItemIDList cut(reinterpret_cast<const std::uint8_t*>(parent.data()), parent.size(),
                                   reinterpret_cast<const std::uint8_t*>(child.data()), child.size() - 1);
        EXPECT_EQ(cut.List(), nullptr);
        EXPECT_EQ(ShellAllocatorUsers(), 4);
    }
    // Read while the two users acquired above still hold the allocator; the pointer should not be
    // used after the last release.
    EXPECT_EQ(first->Outstanding(), 0);
    ReleaseShellAllocator();
    ReleaseShellAllocator();
    ReleaseShellAllocator();  // one too many does nothing
    EXPECT_EQ(ShellAllocatorUsers(), 0);
}

TEST(DropData, DroppedFileNames)
{
    const std::vector<std::string> names{"/data/a.dc", "/data/Ünter b.job"};
    auto bytes = [](const std::vector<std::uint8_t>& block) { return std::string(block.begin(), block.end()); };
    const std::string ansi = bytes(win::dropFilesBytes(names, POINT{4, 5}, false, false));
    const std::string wide = bytes(win::dropFilesBytes(names, POINT{0, 0}, false, true));
    // The header begins with the offset of the name list. Changing its low byte to 0x7F moves the
    // list to 127, beyond the end of this short block.
    std::string far = ansi;
    far[0] = '\x7F';
    struct Case {
        const char* what;
        bool offered;
        std::string block;
        BOOL result;
        std::vector<std::string> names;
    };
    // The names end with an empty one, so losing the last byte leaves the list open. In the wide
    // block the same cut splits a two-byte character. Both fail as a whole, without adding the
    // names that could still be read.
    const std::vector<Case> cases = {
        {"ANSI names", true, ansi, TRUE, {"kept", names[0], names[1]}},
        {"wide names read as the same", true, wide, TRUE, {"kept", names[0], names[1]}},
        {"not offered", false, "", FALSE, {"kept"}},
        {"header cut", true, ansi.substr(0, 12), FALSE, {"kept"}},
        {"list not closed", true, ansi.substr(0, ansi.size() - 1), FALSE, {"kept"}},
        {"wide list cut in a character", true, wide.substr(0, wide.size() - 1), FALSE, {"kept"}},
        {"offset past the end", true, far, FALSE, {"kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win::DataObject data;
        if (c.offered)
            data.SetData(CF_HDROP, c.block);
        const CDropFilesData files(data);
        EXPECT_EQ(files.IsOffered(), c.offered);
        CStringArray read;
        read.Add(CString("kept"));
        EXPECT_EQ(files.GetFileNames(read), c.result);
        EXPECT_EQ(strings(read), c.names);
    }
}
