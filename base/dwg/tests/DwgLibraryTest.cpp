// The library's file hooks, its start, the rules of its tables and lists, and saves that fail or
// are stopped.
#include "base/dwg/DwgHooks.h"
#include "base/dwg/tests/DwgTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using dwg_testing::Started;
using suite_testing::TempDir;

// Reads a file through the library's hooks until HookReadLine answers null. Each buffer is taken
// as a C string, so the hook has to end every piece with a zero byte; the 'x' filling would
// otherwise show up in the result. The capacity must not be negative, since it sizes the buffer.
std::vector<std::string> ReadLines(const std::string& path, int capacity)
{
    std::vector<std::string> out;
    std::FILE* f = dwg::HookOpenRead(path.c_str());
    std::vector<char> buffer(static_cast<std::size_t>(capacity) + 1, 'x');
    while (dwg::HookReadLine(buffer.data(), capacity, f)) out.emplace_back(buffer.data());
    dwg::HookClose(f);
    return out;
}

// A pair of CR and LF in either order ends one line: the first byte stays in the text and the
// second is dropped, so "one\r\ntwo\r\n" gives "one\r" and "two\r". A lone CR or LF ends a line
// too and is kept. The last line needs no ending.
TEST(DwgHooks, ReadLineEndsLinesAtEveryPairAndKeepsLongLinesWhole)
{
    TempDir dir;
    const std::string longLine(10000, 'a');
    const struct {
        const char* name;
        std::string bytes;
        int capacity;
        // The pieces expected, in order. The capacity includes the closing zero, so a capacity of
        // 4 yields three characters at a time: "abc", "def", then "gh\n", where the line ending
        // cuts the piece short.
        std::vector<std::string> lines;
    } cases[] = {
        {"LF CR pairs", "one\n\rtwo\n\rthree", 64, {"one\n", "two\n", "three"}},
        {"CR LF pairs", "one\r\ntwo\r\n", 64, {"one\r", "two\r"}},
        {"lone CR and LF", "a\rb\nc", 64, {"a\r", "b\n", "c"}},
        {"an empty line between pairs", "a\r\n\r\nb", 64, {"a\r", "\r", "b"}},
        {"a line longer than the buffer in pieces, none lost", "abcdefgh\nij", 4, {"abc", "def", "gh\n", "ij"}},
        {"a 10,000-byte line", longLine + "\n", 20000, {longLine + "\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lines, ReadLines(dir.write("lines.txt", c.bytes), c.capacity));
    }
    // The same file stays open for the checks that follow, so each one depends on the position the
    // previous one left.
    std::FILE* f = dwg::HookOpenRead(dir.write("long.txt", longLine + "\r\nnext").c_str());
    std::vector<char> whole(20000);
    ASSERT_NE(nullptr, dwg::HookReadLine(whole.data(), 20000, f));
    EXPECT_EQ(longLine + "\r", whole.data());
    ASSERT_NE(nullptr, dwg::HookReadLine(whole.data(), 20000, f));
    EXPECT_EQ("next", std::string(whole.data()));
    // The last line has no ending, so reading it already has to run into the end of the file.
    EXPECT_NE(0, dwg::HookAtEnd(f));
    // At the end, and with no room: null.
    char buffer[8];
    EXPECT_EQ(nullptr, dwg::HookReadLine(buffer, 8, f));
    // Back at the start there is text to read, so the null that follows can only come from the
    // capacity of 0.
    std::rewind(f);
    EXPECT_EQ(nullptr, dwg::HookReadLine(buffer, 0, f));
    // The length leaves the position where it was.
    std::fseek(f, 5, SEEK_SET);
    // The long line has 10,000 bytes and "\r\nnext" adds 6, so the length is 10,006, counted from
    // the start of the file and not from position 5.
    EXPECT_EQ(static_cast<std::int32_t>(longLine.size() + 6), dwg::HookLength(f));
    EXPECT_EQ(5, dwg::HookTell(f));
    dwg::HookClose(f);
}

TEST(DwgHooks, CopyCopiesTheWholeLength)
{
    // The sizes lie on both sides of the 16-bit limit. A length cut to 16 bits would turn 65536
    // into 0 and 70000 into 4464, and the comparison would then find the rest of the target still
    // zero.
    for (std::uint32_t n : {1u, 65535u, 65536u, 70000u}) {
        std::vector<unsigned char> from(n), to(n, 0);
        // The bytes run 1, 8, 15 and so on, wrapping at 256. The first is not zero, so even a copy
        // of one byte differs from the untouched target.
        for (std::uint32_t i = 0; i < n; ++i) from[i] = static_cast<unsigned char>(i * 7 + 1);
        EXPECT_EQ(1, dwg::HookCopy(to.data(), from.data(), n));
        EXPECT_EQ(from, to) << n;
    }
}

// A missing file and a file with other content are both refused, so the content counts and not
// just the presence. Until a start succeeds, Create answers null. The second start at the end also
// requires that the library can start again after ShutDown.
TEST(DwgLibrary, StartNeedsItsInitialisationFile)
{
    TempDir dir;
    std::int16_t status = -1;
    EXPECT_EQ(0, dwg::Start(dir.file("Adinit.ad2").c_str(), &status));
    EXPECT_EQ(dwg::kErrInitFile, dwg::LastError());
    EXPECT_EQ(nullptr, dwg::Create(dwg::kVersion2000));
    EXPECT_EQ(dwg::kErrNotStarted, dwg::LastError());
    EXPECT_EQ(0, dwg::Start(dir.write("other.ad2", "something else\n").c_str(), &status));
    EXPECT_EQ(1, dwg::Start(dwg_testing::WriteInitFile(dir).c_str(), &status));
    EXPECT_EQ(0, status);
    dwg::ShutDown();
    // The file shipped with the CAD library's resources is one.
    EXPECT_EQ(1, dwg::Start(SUITE_SOURCE_DIR "/resources/plavet/System/Adinit.ad2", &status));
    dwg::ShutDown();
}

// The rules the exchange's arithmetic relies on, in a new drawing and in one read from a file.
TEST(DwgLibrary, TableAndListRules)
{
    TempDir dir;
    Started lib(dir);
    // Every rule runs against both sources. The read drawing brings entries of its own, so the
    // checks below may not assume that a name is free or that a list is empty.
    for (const char* source : {"new", "read"}) {
        SCOPED_TRACE(source);
        dwg::Drawing* d = std::string(source) == "new" ? dwg::Create(dwg::kVersion2000) : dwg_testing::OpenFile(SUITE_TEST_DATA "/r2000_bin.dxf");
        ASSERT_NE(nullptr, d);
        // Layer walk: "0" first; a new entity takes it and BYLAYER.
        dwg::LayerEntry layer;
        dwg::RewindTable(d, dwg::Table::Layers);
        ASSERT_EQ(1, dwg::NextEntry(d, &layer));
        EXPECT_STREQ("0", layer.name);
        dwg::EntityHeader h;
        dwg::EntityData e;
        ASSERT_EQ(1, dwg::EntityDefaults(d, dwg::kLine, &h, &e));
        EXPECT_TRUE(h.layer == layer.handle);
        dwg::LinetypeEntry lt;
        ASSERT_EQ(1, dwg::EntryByHandle(d, h.linetype, &lt));
        EXPECT_TRUE(dwg_testing::SameText("BYLAYER", lt.name)) << lt.name;
        // Linetype walk: CONTINUOUS first, never BYBLOCK or BYLAYER, which are found all the same.
        dwg::RewindTable(d, dwg::Table::Linetypes);
        std::vector<std::string> names;
        while (dwg::NextEntry(d, &lt)) names.emplace_back(lt.name);
        ASSERT_FALSE(names.empty());
        EXPECT_TRUE(dwg_testing::SameText(names.front(), "CONTINUOUS"));
        // The table's count leaves out BYBLOCK and BYLAYER just as the walk does, so a caller can
        // size an array by it.
        EXPECT_EQ(static_cast<std::int32_t>(names.size()), dwg::TableCount(d, dwg::Table::Linetypes));
        for (const std::string& n : names) EXPECT_FALSE(dwg_testing::SameText(n, "BYBLOCK") || dwg_testing::SameText(n, "BYLAYER"));
        dwg::Handle special;
        // The lookup by name reaches the entries that the walk hides, and it ignores case here as
        // well.
        EXPECT_EQ(1, dwg::HandleByName(d, dwg::Table::Linetypes, "ByBlock", &special));
        EXPECT_EQ(1, dwg::EntryByHandle(d, special, &lt));
        for (const char* refused : {"BYLAYER", "byblock"}) {
            dwg::EntryDefaults(d, &lt);
            std::strcpy(lt.name, refused);
            // A fresh handle is taken before each attempt, so the refusal can only be due to the
            // name.
            dwg::NewHandle(d, &lt.handle);
            EXPECT_EQ(0, dwg::AddEntry(d, &lt));
            EXPECT_EQ(dwg::kErrBadName, dwg::LastError());
        }
        // Names ignore case: "topo" beside "TOPO" is refused.
        dwg::EntryDefaults(d, &layer);
        std::strcpy(layer.name, "topo");
        dwg::NewHandle(d, &layer.handle);
        // The drawing may already hold TOPO, and then "topo" must be refused; otherwise it is
        // added. Either way the name is taken afterwards, which is what makes the refusal of
        // "Topo" below certain for both sources.
        const bool hasTopo = dwg::HandleByName(d, dwg::Table::Layers, "TOPO", &special) == 1;
        EXPECT_EQ(hasTopo ? 0 : 1, dwg::AddEntry(d, &layer));
        std::strcpy(layer.name, "Topo");
        dwg::NewHandle(d, &layer.handle);
        EXPECT_EQ(0, dwg::AddEntry(d, &layer));
        EXPECT_EQ(dwg::kErrNameExists, dwg::LastError());
        EXPECT_STREQ("name exists", dwg::ErrorText(dwg::LastError()));
        // A handle not given by the drawing is refused.
        std::strcpy(layer.name, "ELSEWHERE");
        layer.handle = dwg::ToHandle(0);
        EXPECT_EQ(0, dwg::AddEntry(d, &layer));
        // Block walk: the spaces last; a block counts one more than its list walks, a space exactly.
        dwg::BlockHeaderEntry b;
        dwg::EntryDefaults(d, &b);
        std::strcpy(b.name, "WELL");
        dwg::NewHandle(d, &b.handle);
        ASSERT_EQ(1, dwg::AddEntry(d, &b));
        dwg::RewindTable(d, dwg::Table::Blocks);
        std::vector<std::string> blocks;
        while (dwg::NextEntry(d, &b)) blocks.emplace_back(b.name);
        // WELL and the two spaces make at least three. The check has to stop the test, because the
        // index size() - 2 would wrap round on a shorter list.
        ASSERT_GE(blocks.size(), 3u);
        EXPECT_TRUE(dwg_testing::SameText(blocks[blocks.size() - 2], "*MODEL_SPACE"));
        EXPECT_TRUE(dwg_testing::SameText(blocks.back(), "*PAPER_SPACE"));
        dwg::Handle well, ms;
        ASSERT_EQ(1, dwg::BlockHandleByName(d, "well", &well));
        dwg::EntityList* list = dwg::BlockEntities(d, well);
        // A block's list holds its own opening and closing entities around the content, appended
        // in this order. These three entities give the count of 4 expected below.
        for (std::int16_t kind : {dwg::kBlock, dwg::kPoint, dwg::kEndBlock}) {
            dwg::EntityDefaults(d, kind, &h, &e);
            dwg_testing::Append(d, list, h, e);
        }
        EXPECT_EQ(4, dwg::BlockEntityCount(d, well));
        ASSERT_EQ(1, dwg::BlockHandleByName(d, "*Model_Space", &ms));
        dwg::EntityList* model = dwg::BlockEntities(d, ms);
        int walked = 0;
        dwg::RewindList(d, model);
        while (dwg::NextEntity(d, model, &h, &e)) ++walked;
        EXPECT_EQ(walked, dwg::BlockEntityCount(d, ms));
        // The walk ended with this error, and it must still stand after BlockEntityCount, so a
        // successful count may not overwrite the last error.
        EXPECT_EQ(dwg::kErrEndOfList, dwg::LastError());
        // Handles are unique: an entity of a used handle is refused.
        dwg::RewindList(d, model);
        // The header just read still carries its handle, so appending it again offers a duplicate.
        // An empty model space has nothing to offer and skips the check.
        if (dwg::NextEntity(d, model, &h, &e)) EXPECT_EQ(0, dwg::AppendEntity(d, model, &h, &e));
        dwg::Close(d);
    }
}

// Writes the drawing once; answers the bytes written.
std::string SaveOnce(const std::string& path, std::int16_t decimals = 6)
{
    dwg::Drawing* d = dwg::Create(dwg::kVersion2000);
    dwg_testing::BuildEveryKind(d);
    // The check does not stop the run on failure, so the drawing is still closed and whatever lies
    // at the path is returned.
    EXPECT_EQ(1, dwg::Save(d, path.c_str(), dwg::kFormatAsciiDXF, dwg::kVersion2000, 0, decimals, 0, 0));
    dwg::Close(d);
    return suite_testing::readFile(path);
}

std::size_t Entries(const std::string& folder)
{
    // Counts files and subfolders of the folder itself, without descending. Comparing two counts
    // reveals a temporary file that a save left behind.
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it) ++n;
    return n;
}

TEST(DwgLibrary, SaveStoppedOrRefusedLeavesTheEarlierFile)
{
    TempDir dir;
    Started lib(dir);
    const std::string path = dir.file("out.dxf");
    const std::string earlier = SaveOnce(path, 3);
    ASSERT_FALSE(earlier.empty());
    // A new file takes the umask's permissions, a replaced one keeps its own.
    struct stat st;
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    // The umask can only be read by setting it, so it is set to 0 and put back at once. With a
    // mask of 022 the new file must have 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(0666 & ~mask, st.st_mode & 0777);
    ::chmod(path.c_str(), 0640);
    // Two saves of the same content must match byte for byte; the later comparisons with the
    // earlier text rest on this file.
    EXPECT_EQ(earlier, SaveOnce(path, 3));
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    const std::size_t before = Entries(dir.path());
    dwg::Drawing* d = dwg::Create(dwg::kVersion2000);
    dwg_testing::BuildEveryKind(d);
    // Stopped at 50 %.
    static std::vector<std::int32_t> seen;
    seen.clear();
    // The lambda captures nothing and reaches the list because that is static. Being static, the
    // list also outlives the test body, hence the clearing before use.
    dwg::SetSaveProgressHook([](std::int32_t percent) {
        seen.push_back(percent);
        if (percent >= 50) dwg::RequestStop(true);
    });
    // The added points make this drawing differ from the one on disk, so a save that replaced the
    // file in spite of the stop would show in the comparison.
    for (int i = 0; i < 3000; ++i) {
        dwg::EntityHeader h;
        dwg::EntityData e;
        dwg::EntityDefaults(d, dwg::kPoint, &h, &e);
        dwg::Handle ms;
        dwg::BlockHandleByName(d, "*MODEL_SPACE", &ms);
        dwg_testing::Append(d, dwg::BlockEntities(d, ms), h, e);
    }
    EXPECT_EQ(0, dwg::Save(d, path.c_str(), dwg::kFormatAsciiDXF, dwg::kVersion2000, 0, 6, 0, 0));
    EXPECT_EQ(dwg::kErrStopped, dwg::LastError());
    ASSERT_FALSE(seen.empty());
    EXPECT_GE(seen.back(), 50);
    // A stopped save may not report 100, which is kept for one that ran to its end.
    EXPECT_LT(seen.back(), 100);
    EXPECT_EQ(earlier, suite_testing::readFile(path));
    EXPECT_EQ(before, Entries(dir.path()));
    // A save that runs to its end reports 100 %.
    dwg::SetSaveProgressHook([](std::int32_t percent) { seen.push_back(percent); });
    seen.clear();
    // Nothing here withdraws the earlier stop request, so this success requires that a request
    // does not carry over into the next save.
    EXPECT_EQ(1, dwg::Save(d, dir.file("whole.dxf").c_str(), dwg::kFormatBinaryDXF, dwg::kVersion2000, 0, 6, 0, 0));
    EXPECT_EQ(100, seen.back());
    // The hook belongs to the library and not to a drawing; left in place, it would go on being
    // called by later saves.
    dwg::SetSaveProgressHook(nullptr);
    // DWG is refused with its message, and the file stays.
    EXPECT_EQ(0, dwg::Save(d, path.c_str(), dwg::kFormatDWG, dwg::kVersion2000, 0, 6, 0, 0));
    EXPECT_STREQ("DWG drawings cannot be written here; export as DXF", dwg::ErrorText(dwg::LastError()));
    // A read-only folder: the write fails and the earlier file stays byte for byte.
    const std::string locked = dir.path() + "/locked";
    std::filesystem::create_directory(locked);
    const std::string inLocked = locked + "/out.dxf";
    // The copy has to come before the folder is locked, since no entry can be created in it
    // afterwards.
    std::filesystem::copy_file(path, inLocked);
    ::chmod(locked.c_str(), 0555);
    int fd = -1;
    int flags = 0;
    bool immutable = false;
    if (::geteuid() == 0) {
        // Permissions do not stop root: the folder is made immutable instead.
        fd = ::open(locked.c_str(), O_RDONLY | O_DIRECTORY);
        // The present flags are kept for restoring later. Some file systems do not support these
        // flags, or refuse to change them; then immutable stays false and the checks below are
        // skipped for root.
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            int set = flags | FS_IMMUTABLE_FL;
            immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &set) == 0;
        }
    }
    if (::geteuid() != 0 || immutable) {
        // Only the folder is locked, not the file in it, so the expected failure requires that
        // Save needs a new entry in the folder instead of writing over the old file directly.
        EXPECT_EQ(0, dwg::Save(d, inLocked.c_str(), dwg::kFormatAsciiDXF, dwg::kVersion2000, 0, 6, 0, 0));
        EXPECT_EQ(dwg::kErrWriteFile, dwg::LastError());
        EXPECT_EQ(earlier, suite_testing::readFile(inLocked));
        EXPECT_EQ(1u, Entries(locked));
    }
    // The flag must go before the permissions are put back: an immutable folder refuses the chmod,
    // and its content could not be deleted with the temporary folder.
    if (immutable) ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    if (fd >= 0) ::close(fd);
    ::chmod(locked.c_str(), 0755);
    dwg::Close(d);
}

TEST(DwgLibrary, RealsCarryTheDecimalPlacesAndNeverNaN)
{
    TempDir dir;
    Started lib(dir);
    dwg::Drawing* d = dwg::Create(dwg::kVersion2000);
    dwg::EntityHeader h;
    dwg::EntityData e;
    dwg::EntityDefaults(d, dwg::kLine, &h, &e);
    // The values cover rounding, not-a-number, an overflow to infinity (1e308 * 10) and a tiny
    // negative number.
    e.line = {{1.23456789, std::nan(""), 1e308 * 10}, {-0.0000001, 2, 3}};
    dwg::Handle ms;
    dwg::BlockHandleByName(d, "*MODEL_SPACE", &ms);
    dwg_testing::Append(d, dwg::BlockEntities(d, ms), h, e);
    const std::string path = dir.file("dp.dxf");
    ASSERT_EQ(1, dwg::Save(d, path.c_str(), dwg::kFormatAsciiDXF, dwg::kVersion2000, 0, 3, 0, 0));
    dwg::Close(d);
    const std::string text = suite_testing::readFile(path);
    // With three decimals 1.23456789 becomes 1.235, while NaN and infinity are written as 0.0. The
    // -0.0000001 rounds to zero and must lose its minus sign, and 2 keeps one decimal as 2.0.
    // Group codes 10, 20 and 30 hold the start point, 11 and 21 the end point.
    EXPECT_NE(std::string::npos, text.find(" 10\n1.235\n 20\n0.0\n 30\n0.0\n 11\n0.0\n 21\n2.0\n"));
    EXPECT_EQ(std::string::npos, text.find("nan"));
    EXPECT_EQ(std::string::npos, text.find("inf"));
}

}  // namespace
