// Reading drawings: the fixtures made by ezdxf in every version from R12 to R2018, ASCII and
// binary, against ezdxf's own dump of them; text in code pages, UTF-8 and \U+XXXX; damaged files.
#include "base/dwg/tests/DwgTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using dwg_testing::OpenFile;
using dwg_testing::Started;
using suite_testing::TempDir;

// A file that cannot be opened gives an empty list. The fixture test notices this by the line
// count, since a dump has at least its PAPER line.
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Splits at runs of white space, so differences in spacing within a text do not count when
// SameLine compares.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// Ends of an arc in a fixed order: mirrored arcs come back with start and end swapped.
std::string Normal(const std::string& line)
{
    std::vector<std::string> w = Words(line);
    // Seven words are the kind and two points of three coordinates. Other lines are returned
    // unchanged.
    if ((w[0] == "ARC" || w[0] == "WORLDARC") && w.size() == 7) {
        std::vector<double> a{std::stod(w[1]), std::stod(w[2]), std::stod(w[3])};
        std::vector<double> b{std::stod(w[4]), std::stod(w[5]), std::stod(w[6])};
        // Orders the ends by their numbers, x first, then y, then z. This replaces the text order
        // that ArcLine used, so both sides of a comparison follow the same rule.
        if (b < a) std::swap(a, b);
        std::string s = w[0];
        for (double v : a) s += " " + dwg_testing::Fmt(v);
        for (double v : b) s += " " + dwg_testing::Fmt(v);
        return s;
    }
    return line;
}

// Lines equal word by word, numbers within 1e-7.
bool SameLine(const std::string& x, const std::string& y)
{
    const std::vector<std::string> a = Words(Normal(x)), b = Words(Normal(y));
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Identical words pass at once, which covers names and text. Words that differ can still
        // match, but only as numbers.
        if (a[i] == b[i]) continue;
        char* ea = nullptr;
        char* eb = nullptr;
        const double va = std::strtod(a[i].c_str(), &ea), vb = std::strtod(b[i].c_str(), &eb);
        // strtod leaves its end pointer on the first character it could not use, so a non-zero
        // character there means the word is not wholly a number and the lines differ.
        // "2.500000000" and "2.5" match this way.
        if (*ea || *eb || std::fabs(va - vb) > 1e-7) return false;
    }
    return true;
}

class Fixtures : public ::testing::TestWithParam<const char*> {};

TEST_P(Fixtures, EveryKindReadsWithTheValuesOfEzdxfsDump)
{
    // The folder is declared before the library so that it is destroyed after it: the
    // initialisation file is still there while the library shuts down.
    TempDir dir;
    Started lib(dir);
    ASSERT_TRUE(lib.ok);
    const std::string base = std::string(SUITE_TEST_DATA "/") + GetParam();
    dwg::Drawing* d = OpenFile(base + ".dxf");
    ASSERT_NE(nullptr, d) << dwg::ErrorText(dwg::LastError());
    const std::vector<std::string> got = dwg_testing::Dump(d);
    const std::vector<std::string> want = Lines(base + ".txt");
    std::string all;
    for (const std::string& l : got) all += l + "\n";
    // This check ends the test on a mismatch, because the loop below indexes both lists by the
    // same i. The whole dump is printed, as a count alone would not show which entity is missing
    // or extra.
    ASSERT_EQ(want.size(), got.size()) << all;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(SameLine(want[i], got[i])) << "want " << want[i] << "\ngot  " << got[i];
    // The layer, linetype and colour of the first line resolve by handle.
    dwg::Handle ms;
    dwg::BlockHandleByName(d, "*MODEL_SPACE", &ms);
    dwg::EntityList* list = dwg::BlockEntities(d, ms);
    dwg::EntityHeader h;
    dwg::EntityData e;
    // Dump has already read this list to its end, so without the rewind NextEntity would not
    // return the first entity.
    dwg::RewindList(d, list);
    ASSERT_EQ(1, dwg::NextEntity(d, list, &h, &e));
    dwg::LayerEntry layer;
    dwg::LinetypeEntry lt;
    ASSERT_EQ(1, dwg::EntryByHandle(d, h.layer, &layer));
    ASSERT_EQ(1, dwg::EntryByHandle(d, h.linetype, &lt));
    EXPECT_STREQ("TOPO", layer.name);
    EXPECT_EQ(3, layer.colour);
    EXPECT_STREQ("DASHED", lt.name);
    // The line's own colour, 5, differs from its layer's 3, so a reader that mixed up the two
    // would be caught.
    EXPECT_EQ(5, h.colour);
    dwg::Close(d);
}

INSTANTIATE_TEST_SUITE_P(Versions, Fixtures,
                         ::testing::Values("r12_asc", "r12_bin", "r2000_asc", "r2000_bin", "r2004_asc", "r2004_bin", "r2007_asc",
                                           "r2007_bin", "r2010_asc", "r2010_bin", "r2013_asc", "r2013_bin", "r2018_asc",
                                           "r2018_bin"));

TEST(DxfRead, TextInAnsi1252Utf8AndUnicodeEscapes)
{
    TempDir dir;
    Started lib(dir);
    for (const char* file : {"r2000_asc.dxf", "r2007_asc.dxf", "r2000_cp1251.dxf", "r2018_bin.dxf"}) {
        dwg::Drawing* d = OpenFile(std::string(SUITE_TEST_DATA "/") + file);
        ASSERT_NE(nullptr, d) << file;
        bool found = false;
        // The dump must hold the same UTF-8 bytes whatever encoding the file uses. "TEXT " has to
        // stand at the start of the line, so an MTEXT with the same word does not satisfy the
        // test.
        for (const std::string& l : dwg_testing::Dump(d)) found |= l.find("TEXT ") == 0 && l.find("M\xC3\xBCller") != std::string::npos;
        EXPECT_TRUE(found) << file;
        dwg::Close(d);
    }
    // Caret notation and a Cyrillic code page.
    const std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nANSI_1251\n  0\nENDSEC\n"
                             "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 40\n1\n  1\n\xC6^Jx^ y\n"
                             "  0\nENDSEC\n  0\nEOF\n";
    // Byte C6 is the Cyrillic letter Zhe in code page 1251, expected back as the UTF-8 bytes D0
    // 96. In caret notation ^J stands for a line feed and a caret followed by a blank for the
    // caret itself, so "^Jx^ y" is read as a line feed and "x^y".
    dwg::Drawing* d = OpenFile(dir.write("cp.dxf", text));
    ASSERT_NE(nullptr, d) << dwg::ErrorText(dwg::LastError());
    const std::vector<std::string> dump = dwg_testing::Dump(d);
    EXPECT_EQ("TEXT 0.000000000 0.000000000 0.000000000 1.000000000 \xD0\x96\nx^y", dump.at(0));
    dwg::Close(d);
}

// A small R12 file written by hand: entities without a layer land on "0", a layer named only by
// an entity is made, handles are given, and names resolve whatever their case.
TEST(DxfRead, R12FileGetsHandlesAndResolvedNames)
{
    TempDir dir;
    Started lib(dir);
    const std::string text = "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n0\nLINE\n8\nnew layer\n6\nhidden\n10\n0\n20\n0\n"
                             "11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
    dwg::Drawing* d = OpenFile(dir.write("r12.dxf", text));
    ASSERT_NE(nullptr, d) << dwg::ErrorText(dwg::LastError());
    dwg::Handle ms;
    // The lower-case name is deliberate: block names have to resolve in any case, just as the
    // layer name does further down.
    ASSERT_EQ(1, dwg::BlockHandleByName(d, "*model_space", &ms));
    dwg::EntityList* list = dwg::BlockEntities(d, ms);
    dwg::EntityHeader a, b;
    dwg::EntityData e;
    // The list has not been read since the drawing was opened, so the two calls return the two
    // lines in file order without a rewind.
    ASSERT_EQ(1, dwg::NextEntity(d, list, &a, &e));
    ASSERT_EQ(1, dwg::NextEntity(d, list, &b, &e));
    EXPECT_NE(0u, dwg::HandleValue(a.handle));
    EXPECT_FALSE(a.handle == b.handle);
    dwg::LayerEntry layer;
    ASSERT_EQ(1, dwg::EntryByHandle(d, a.layer, &layer));
    EXPECT_STREQ("0", layer.name);
    ASSERT_EQ(1, dwg::EntryByHandle(d, b.layer, &layer));
    EXPECT_STREQ("new layer", layer.name);
    dwg::Handle byName;
    EXPECT_EQ(1, dwg::HandleByName(d, dwg::Table::Layers, "NEW LAYER", &byName));
    // The upper-case name must lead to the same entry the entity uses, not to a second layer,
    // while the entry keeps the spelling of the file.
    EXPECT_TRUE(byName == b.layer);
    dwg::LinetypeEntry lt;
    ASSERT_EQ(1, dwg::EntryByHandle(d, a.linetype, &lt));
    // The first line has no group 6, which names the linetype, and so falls back to BYLAYER.
    EXPECT_STREQ("BYLAYER", lt.name);
    ASSERT_EQ(1, dwg::EntryByHandle(d, b.linetype, &lt));
    EXPECT_STREQ("hidden", lt.name);
    dwg::Close(d);
}

// Line ends of other systems: CR LF, CR alone, and a byte order mark before the first group.
TEST(DxfRead, LineEndsAndAByteOrderMark)
{
    TempDir dir;
    Started lib(dir);
    const std::string lf = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1.5\n20\n2.5\n30\n3.5\n0\nENDSEC\n0\nEOF\n";
    auto with = [&](const std::string& end) {
        std::string s;
        for (char c : lf) s += c == '\n' ? end : std::string(1, c);
        return s;
    };
    // The fourth text lacks only the line end after EOF and must still load. The first three
    // change the line ends or add the mark in front, and every variant has to give the same point.
    for (const std::string& text : {with("\r\n"), with("\r"), "\xEF\xBB\xBF" + lf, lf.substr(0, lf.size() - 1)}) {
        dwg::Drawing* d = OpenFile(dir.write("ends.dxf", text));
        ASSERT_NE(nullptr, d) << dwg::ErrorText(dwg::LastError());
        EXPECT_EQ("POINT 1.500000000 2.500000000 3.500000000", dwg_testing::Dump(d).at(0));
        dwg::Close(d);
    }
}

// Damaged files: each refused with its error number and a text, never a crash.
TEST(DxfRead, DamagedFilesAreRefusedWithTheirReason)
{
    TempDir dir;
    Started lib(dir);
    const std::string good = suite_testing::readFile(SUITE_TEST_DATA "/r2000_asc.dxf");
    const std::string goodBinary = suite_testing::readFile(SUITE_TEST_DATA "/r2000_bin.dxf");
    ASSERT_FALSE(good.empty());
    // The polyline declares 2147483647 vertices, the largest 32-bit signed count, but only two
    // follow. The reader has to refuse the count itself.
    const std::string lw = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n2147483647\n70\n0\n10\n1\n20\n2\n10\n3\n20\n4\n0\nENDSEC\n0\nEOF\n";
    std::string pastEnd = goodBinary.substr(0, goodBinary.size() / 2);
    // A binary chunk (group 310) whose length byte runs past the end.
    std::string chunk = goodBinary.substr(0, 22);
    // The length is given explicitly because the literal contains zero bytes; 26 includes its own
    // terminator. The bytes 36 01 are group 310 with the low byte first, and the length byte ff
    // promises 255 bytes where three are left. The 22 bytes taken from the good file are the
    // signature of a binary DXF.
    chunk += std::string("\x00\x00SECTION\x00\x02\x00OBJECTS\x00\x36\x01\xff\x01\x02", 26);
    // To add a case, give a name for the trace, the complete file contents and the expected error.
    // Contents with zero bytes need an explicit length, as in the DWG case, or the string ends at
    // the first zero. The bad group code is put before a later section: the search starts at
    // offset 10 to pass over one at the start of the file.
    const struct {
        const char* name;
        std::string bytes;
        std::int16_t error;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), dwg::kErrTruncated},
        {"truncated at the end", good.substr(0, good.size() - 5), dwg::kErrTruncated},
        {"bad group code", good.substr(0, good.find("  0\nSECTION", 10)) + "abc\nvalue\n" + good.substr(good.find("  0\nSECTION", 10)),
         dwg::kErrGroupCode},
        {"huge vertex count", lw, dwg::kErrCount},
        {"binary cut in a value", pastEnd, dwg::kErrTruncated},
        {"binary length past the end", chunk, dwg::kErrTruncated},
        {"DWG", std::string("AC1015\0\0\0\0\0\x01\x02", 13) + std::string(200, '\x7f'), dwg::kErrDWGRead},
        {"empty", "", dwg::kErrNotDXF},
        {"not a drawing", "hello\nworld\n", dwg::kErrNotDXF},
        {"bad real", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1.2.3\n0\nENDSEC\n0\nEOF\n", dwg::kErrValue},
        {"entity outside a section", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nLINE\n0\nEOF\n", dwg::kErrStructure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("damaged.dxf", c.bytes);
        dwg::Drawing* d = OpenFile(path);
        // EXPECT rather than ASSERT lets the remaining cases run after a failure. A drawing that
        // opens against expectation is closed, so that it does not stay open during the next case.
        EXPECT_EQ(nullptr, d);
        if (d) dwg::Close(d);
        EXPECT_EQ(c.error, dwg::LastError()) << dwg::ErrorText(dwg::LastError());
        EXPECT_STRNE("", dwg::ErrorText(dwg::LastError()));
    }
    // A missing file has its own error number, distinct from those for contents that cannot be
    // read.
    EXPECT_EQ(nullptr, OpenFile(dir.file("missing.dxf")));
    EXPECT_EQ(dwg::kErrOpenFile, dwg::LastError());
    // The DWG refusal gives the text the callers show.
    dwg::Drawing* d = OpenFile(dir.write("a.dwg", std::string("AC1018") + std::string(64, '\0')));
    EXPECT_EQ(nullptr, d);
    // The wording is compared in full, so changing the message in the library means changing it
    // here too.
    EXPECT_STREQ("DWG drawings cannot be read here; save the drawing as DXF", dwg::ErrorText(dwg::LastError()));
}

TEST(DxfRead, ProgressHooksAndStopRequest)
{
    TempDir dir;
    Started lib(dir);
    // Static because the hooks are lambdas without captures and could not reach ordinary locals.
    // Statics keep their contents when the test is repeated in one process, hence the clearing.
    static std::vector<std::int32_t> bytes, sections;
    bytes.clear();
    sections.clear();
    dwg::SetLoadProgressHook([](std::int32_t n) { bytes.push_back(n); });
    dwg::SetSectionProgressHook([](std::int32_t n) { sections.push_back(n); });
    const std::string path = SUITE_TEST_DATA "/r2000_asc.dxf";
    dwg::Drawing* d = OpenFile(path);
    ASSERT_NE(nullptr, d);
    dwg::Close(d);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
    // Taken with the sort check above, the first value reported is the file size in bytes and no
    // later value is lower than the one before it.
    EXPECT_EQ(static_cast<std::int32_t>(suite_testing::readFile(path).size()), bytes.front());
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}), sections);  // HEADER CLASSES TABLES BLOCKS ENTITIES OBJECTS
    // A stop asked for from a hook ends the load with its own error.
    dwg::SetSectionProgressHook([](std::int32_t n) {
        // The request is made when the second section is reported, so the load is already under
        // way when it has to stop.
        if (n == 2) dwg::RequestStop(true);
    });
    EXPECT_EQ(nullptr, OpenFile(path));
    EXPECT_EQ(dwg::kErrStopped, dwg::LastError());
    // The next open starts afresh.
    dwg::SetSectionProgressHook(nullptr);
    d = OpenFile(path);
    EXPECT_NE(nullptr, d);
    dwg::Close(d);
}

}  // namespace
