// Symbol and pattern files: the records as bytes, the loads of the fixtures and of our shipped
// files, the errors of a pattern file, what does not fit the records, and the run-time adds.
#include "DisplayTest.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/SymPatt.h"
#include "testing/TempDir.h"

#include <cstring>
#include <vector>

namespace {

// Feeds symbol and pattern texts through the loaders into shared tables and reads the records back
// by index, counting from 1. The texts come from fixtures, from strings written to a temporary
// folder and from the shipped library. Set-up creates the tables and tear-down frees them; tests
// that need empty tables midway free and create them again. Records point to their elements by
// index, and each element points to the next, with -1 ending the chain. The last test follows the
// same patterns into the line type table used for pens.
class SymPatt : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(CreateSymbolAndPatternTables());
    }
    void TearDown() override
    {
        FreeSymbolsAndPatterns();
        DisplayTest::TearDown();
    }
    TLibraryFileLoad Patterns(const std::string& text) { return LoadPatternFile(dir.write("PATTERNS.DAT", text)); }
    // Comparing the whole record as bytes also covers reserved bytes and field offsets, which a
    // check field by field would miss.
    template <typename Rec> static std::vector<std::uint8_t> Bytes(const Rec& rec)
    {
        std::vector<std::uint8_t> b(sizeof rec);
        std::memcpy(b.data(), &rec, sizeof rec);
        return b;
    }
    // Low byte first: 300 would be stored as 2C 01. The caller must leave room for two bytes, as
    // nothing checks the range.
    static void Put16(std::vector<std::uint8_t>& b, size_t at, int v)
    {
        b[at] = static_cast<std::uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    static void Put32(std::vector<std::uint8_t>& b, size_t at, int v)
    {
        // The cast to unsigned makes the shifts well defined for negative values; -1, the end of a
        // chain, becomes four FF bytes.
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
    }
    static void PutDouble(std::vector<std::uint8_t>& b, size_t at, double v) { std::memcpy(b.data() + at, &v, 8); }
    // A length byte, then the characters: "Pole" gives 4, P, o, l, e. The name field takes 16
    // bytes, so a name may have at most 15 characters; a longer one would run into the next field.
    static void PutName(std::vector<std::uint8_t>& b, const std::string& name)
    {
        b[0] = static_cast<std::uint8_t>(name.size());
        std::memcpy(b.data() + 1, name.data(), name.size());
    }
    // One pattern of the file format with the given entry and element lines.
    static std::string Pattern(const std::string& name, const std::vector<std::string>& entries,
                               const std::vector<std::string>& elements, const std::string& close = "E")
    {
        // Both counts are taken from the vectors, so they agree with the lines that follow. A test
        // that needs a wrong count has to spell out the text itself.
        std::string s = "S " + name + "\nM\n0\nN\ns\n" + std::to_string(entries.size()) + "\n";
        for (const std::string& e : entries) s += e + "\n";
        s += "0\n" + std::to_string(elements.size()) + "\n";
        for (const std::string& e : elements) s += e + "\n";
        return s + close + "\n";
    }
    suite_testing::TempDir dir;
};

TEST_F(SymPatt, FixtureRecordsHaveTheirBytes)
{
    const TLibraryFileLoad s = LoadSymbolFile("tests/data/symbols.dat");
    ASSERT_EQ(0, s.Error);
    ASSERT_EQ(4, SymbolCount());
    ASSERT_EQ(4, SymbolElementCount());
    TSymbolRec sym{};
    ASSERT_TRUE(GetSymbol(1, sym));
    std::vector<std::uint8_t> want(40, 0);
    PutName(want, "Pole");
    want[16] = 1;  // reference points
    want[17] = 1;  // loaded
    // Coordinates take one byte each, with room for three X values from byte 30 and three Y values
    // from byte 33. The index of the first element follows at 36.
    want[30] = 10;
    want[33] = 20;
    Put32(want, 36, 1);
    EXPECT_EQ(want, Bytes(sym));

    TSymbolElementRec arc{};
    ASSERT_TRUE(GetSymbolElement(2, arc));
    // The record is packed: 1 byte of kind, four 16-bit coordinates, three doubles and a 32-bit
    // link make 1 + 8 + 24 + 4 = 37. The doubles therefore start at the odd offset 9.
    std::vector<std::uint8_t> wantArc(37, 0);
    wantArc[0] = 0;
    Put16(wantArc, 1, 1);
    Put16(wantArc, 3, 2);
    Put16(wantArc, 5, 3);
    Put16(wantArc, 7, 4);
    PutDouble(wantArc, 9, 1.5);
    PutDouble(wantArc, 17, -2.25);
    PutDouble(wantArc, 25, -90.0);  // stored against the file's direction
    Put32(wantArc, 33, -1);
    EXPECT_EQ(wantArc, Bytes(arc));
    TSymbolElementRec line{};
    GetSymbolElement(1, line);
    EXPECT_EQ(1, line.Kind);
    EXPECT_EQ(300, +line.Y2);  // 16 bits hold it
    // The chain of the first symbol runs from element 1 to element 2, the arc checked above, whose
    // link is -1.
    EXPECT_EQ(2, +line.NextElement);

    const TLibraryFileLoad p = LoadPatternFile("tests/data/patterns.dat");
    ASSERT_EQ(0, p.Error) << p.Identifier;
    ASSERT_EQ(3, PatternCount());
    TPatternRec pat{};
    ASSERT_TRUE(GetPattern(1, pat));
    std::vector<std::uint8_t> wantPat(64, 0);
    PutName(wantPat, "OnLine");
    wantPat[16] = 1;      // Y
    Put16(wantPat, 17, 2);  // p
    wantPat[19] = 1;      // on the line
    wantPat[20] = 1;      // M
    wantPat[21] = 7;
    wantPat[22] = 2;
    Put32(wantPat, 23, 1);
    wantPat[27] = 2;  // the "T" entry is the second
    wantPat[28] = 2;
    wantPat[29] = 3;
    wantPat[30] = 4;
    // Three bytes per entry: a kind (0 for D, 2 for T) and its two numbers. Ten entries fill bytes
    // 31 to 60, which is why the next field sits at 61.
    const std::uint8_t entries[] = {0, 120, 100, 2, 80, 100};
    std::memcpy(wantPat.data() + 31, entries, sizeof entries);
    wantPat[61] = 9;
    EXPECT_EQ(wantPat, Bytes(pat));

    TPatternElementRec arcElement{};
    ASSERT_TRUE(GetPatternElement(4, arcElement));
    // Also packed: five single bytes, the 32-bit link at 5, the arc flag at 9 and three doubles
    // from 10 give 34 bytes.
    std::vector<std::uint8_t> wantEl(34, 0);
    const std::uint8_t head[] = {0, 90, 200, 90, 8};
    std::memcpy(wantEl.data(), head, sizeof head);
    Put32(wantEl, 5, -1);
    wantEl[9] = 1;
    PutDouble(wantEl, 10, 1.5);
    PutDouble(wantEl, 18, 2.5);
    PutDouble(wantEl, 26, -3.5);
    EXPECT_EQ(wantEl, Bytes(arcElement));

    TPatternRec ninety{};
    GetPattern(2, ninety);
    EXPECT_EQ(0, ninety.OnLine);
    EXPECT_EQ(2, ninety.Class);
    EXPECT_EQ(44, ninety.Value1);  // 300 keeps its low byte
    EXPECT_EQ(1, +ninety.Mode);
}

TEST_F(SymPatt, NamesAndLookups)
{
    ASSERT_EQ(0, LoadSymbolFile("tests/data/symbols.dat").Error);
    EXPECT_EQ("Pole", GetSymbolName(1));
    EXPECT_EQ("ABCDEFGHIJKLMNO", GetSymbolName(2));
    EXPECT_EQ("", GetSymbolName(0));
    EXPECT_EQ("", GetSymbolName(SymbolCount() + 1));
    EXPECT_EQ(0, GetSymbolPointCount(0));
    EXPECT_EQ(2, GetSymbolPointCount(2));
    EXPECT_EQ(4, FindSymbol("  last "));
    // Lookup ignores case and surrounding blanks, and compares only the 15 characters that a
    // record can hold, so this 20-letter name still finds the stored "ABCDEFGHIJKLMNO".
    EXPECT_EQ(2, FindSymbol("abcdefghijklmnopqrst"));
    // An unknown name gives index 1, not an error. As the next check shows, 1 is returned even
    // when the table is empty, so the result does not prove that a record exists.
    EXPECT_EQ(1, FindSymbol("no such symbol"));
    EXPECT_EQ(1, FindPattern("anything"));  // no patterns
    TSymbolRec last{};
    GetSymbol(4, last);
    EXPECT_EQ(44, last.PointX[0]);
    EXPECT_EQ(-1, +last.FirstElement);
    ASSERT_EQ(0, LoadPatternFile("tests/data/patterns.dat").Error);
    EXPECT_EQ(2, FindPattern(" at ninety"));
    EXPECT_TRUE(IsPlaceholderName("<free>"));
    // The limit is the 15 characters of a stored name, brackets included: 13 digits fit, 14 make
    // 16 characters and are refused.
    EXPECT_TRUE(IsPlaceholderName("<1234567890123>"));
    EXPECT_FALSE(IsPlaceholderName("<12345678901234>"));
    EXPECT_FALSE(IsPlaceholderName("free>"));
}

TEST_F(SymPatt, WhatDoesNotFitIsSkippedAndReported)
{
    // A fourth reference point: the three that fit are kept, the rest of the file is read.
    const TLibraryFileLoad s = LoadSymbolFile("tests/data/symbols.dat");
    EXPECT_EQ(4, s.Loaded);
    TSymbolRec four{};
    GetSymbol(3, four);
    EXPECT_EQ(3, four.PointCount);
    EXPECT_EQ(5, four.PointX[2]);
    EXPECT_EQ(6, four.PointY[2]);
    // The surplus point must leave no trace in the bytes outside the coordinate arrays.
    EXPECT_EQ(0, four.Reserved[0]);
    EXPECT_NE(std::string::npos, s.Warnings.find(LoadLangString(2019) + " (id=Q, line=22)")) << s.Warnings;
    // An eleventh dash entry, and blank lines after the last pattern.
    const TLibraryFileLoad p = LoadPatternFile("tests/data/patterns.dat");
    EXPECT_EQ(0, p.Error);
    TPatternRec eleven{};
    GetPattern(3, eleven);
    EXPECT_EQ(10, eleven.EntryCount);
    EXPECT_EQ(0, eleven.Value2);
    EXPECT_NE(std::string::npos, p.Warnings.find("(id=B, line=")) << p.Warnings;
    // A 251st element.
    std::vector<std::string> elements(251, "L 0 100 1 100 0");
    // The load has to succeed and AFTER has to be found, so the surplus element line must still be
    // consumed; otherwise the reader would lose its place in the file.
    ASSERT_EQ(0, Patterns("File format version 2\n" + Pattern("MANY", {}, elements) + Pattern("AFTER", {}, {})).Error);
    TPatternRec many{};
    // Counted from the end, because the fixture's patterns were loaded earlier in this test.
    GetPattern(PatternCount() - 1, many);
    EXPECT_EQ(250, many.ElementCount);
    EXPECT_EQ("AFTER", GetPatternName(PatternCount()));
    // More than 255 patterns: the first 255.
    FreeSymbolsAndPatterns();
    CreateSymbolAndPatternTables();
    std::string file = "File format version 2\n";
    // Two patterns more than the table holds: P256 and P257 are dropped with a warning, and the
    // load still reports no error.
    for (int i = 1; i <= 257; ++i) file += Pattern("P" + std::to_string(i), {}, {});
    const TLibraryFileLoad full = Patterns(file);
    EXPECT_EQ(0, full.Error);
    EXPECT_EQ(255, PatternCount());
    EXPECT_EQ("P255", GetPatternName(255));
    EXPECT_NE(std::string::npos, full.Warnings.find("(id=S,"));
}

TEST_F(SymPatt, PatternFileErrors)
{
    const std::string one = Pattern("ONE", {"D 10 100"}, {"L 0 100 200 100 0"});
    // An id of 0 means that the identifier is not checked for that case. The message field is the
    // number of the language string with which the reported text must begin.
    struct Case {
        const char* what;
        std::string text;
        int error;
        char id;
        int message;
    } cases[] = {
        {"wrong version line", "File format version 3\n" + one, 4, 0, 2020},
        {"header cut", "File format version 2\nS ONE\nM\n", 3, '2', 2021},
        {"only the version line", "File format version 2\n", 3, 'A', 2021},
        {"not closed by E", "File format version 2\n" + Pattern("ONE", {}, {}, "X") + one, 5, 0, 2021},
        {"class integer unreadable", "File format version 2\nS ONE\nM\nseven\nN\ns\n0\n0\n0\nE\n", 2, '3', 2019},
        {"dash entry unreadable", "File format version 2\n" + Pattern("ONE", {"D ten 100"}, {}), 2, 'B', 2019},
        {"blank dash entry", "File format version 2\n" + Pattern("ONE", {"  "}, {}), 2, 'B', 2019},
        {"T extras missing", "File format version 2\n" + Pattern("ONE", {"T 1 100 3"}, {}), 2, 'C', 2019},
        {"element cut", "File format version 2\n" + Pattern("ONE", {}, {"A 0 100 200 100 1.5"}), 2, 'F', 2019},
        {"ends inside the elements", "File format version 2\nS ONE\nM\n0\nN\ns\n0\n0\n2\nL 0 100 1 100 0\n", 3, 'E', 2021},
    };
    for (const Case& c : cases) {
        FreeSymbolsAndPatterns();
        CreateSymbolAndPatternTables();
        const TLibraryFileLoad load = Patterns(c.text);
        EXPECT_EQ(c.error, load.Error) << c.what;
        if (c.id) EXPECT_EQ(c.id, load.Identifier) << c.what;
        EXPECT_EQ(0, load.Error == 0) << c.what;
        const std::string message = PatternLoadMessage(load);
        // Position 0 is required, so the expected string must open the message; details may follow
        // it.
        EXPECT_EQ(0u, message.find(LoadLangString(c.message))) << c.what << ": " << message;
    }
    EXPECT_EQ(LoadLangString(2019) + " (id=F, result=106)",
              PatternLoadMessage(Patterns("File format version 2\n" + Pattern("ONE", {}, {"A 0 100 200 100 1.5"}))));
    EXPECT_EQ(LoadLangString(2030) + " " + LoadLangString(5020), PatternLoadMessage(LoadPatternFile(dir.file("none"))));
    // Garbage and an empty file fail with an error, never a crash.
    EXPECT_EQ(6, Patterns("").Error);
    // The explicit length of 28 keeps the two zero bytes and the final S; built from the literal
    // alone, the string would end at the first zero.
    EXPECT_NE(0, Patterns(std::string("File format version 2\n\x01\xff\n\0\0S", 28)).Error);
    EXPECT_EQ(6, LoadSymbolFile(dir.write("SYMBOLS.DAT", "")).Error);
    // Symbol A is complete and symbol B stops after its point count. The load reports an error,
    // yet A stays counted as loaded.
    const TLibraryFileLoad cut = LoadSymbolFile(dir.write("SYMBOLS.DAT", "h\nh\nS A\n1\n1 1\n1\nL 1 1 2 2\n-\nS B\n1\n"));
    EXPECT_EQ(2, cut.Error);
    EXPECT_EQ(1, cut.Loaded);
}

TEST_F(SymPatt, AddsAtRunTime)
{
    ASSERT_EQ(0, Patterns("File format version 2\n" + Pattern("FIRST", {}, {}) + Pattern("<free>", {}, {}) +
                          Pattern("THIRD", {}, {})).Error);
    TPatternRec p{};
    SetShortName(p.Name, "NEW");
    // The search starts at the given index: slot 1 is occupied by FIRST, so the placeholder in
    // slot 2 is taken over and the count stays at 3.
    EXPECT_EQ(2, AddPattern(p, 1));  // the placeholder slot
    EXPECT_EQ(4, AddPattern(p, 3));  // past the count
    EXPECT_EQ(4, PatternCount());
    // AddPattern works on the caller's record too: its first element was 0 and now holds the empty
    // chain mark.
    EXPECT_EQ(-1, +p.FirstElement);
    // Every slot taken: the search wraps and gives up.
    for (int i = 5; i <= 255; ++i) ASSERT_EQ(i, AddPattern(p, i));
    EXPECT_EQ(-1, AddPattern(p, 7));

    TPatternRec q{};
    // A zeroed record would claim a first element of 0, so the empty chain has to be marked by
    // hand before elements are added.
    q.FirstElement = -1;
    TPatternElementRec e{};
    e.Y1 = e.Y2 = 100;
    const int first = AddPatternElement(q, e);
    // The second element is hung behind the first: q keeps its first index, and the stored first
    // element now links to the second.
    const int second = AddPatternElement(q, e);
    EXPECT_EQ(first, +q.FirstElement);
    TPatternElementRec stored{};
    GetPatternElement(first, stored);
    EXPECT_EQ(second, +stored.NextElement);
    while (q.ElementCount < 250) ASSERT_GT(AddPatternElement(q, e), 0);
    const int before = PatternElementCount();
    // At 250 elements the add is refused before anything changes, so neither the pattern's count
    // nor the element table grows.
    EXPECT_EQ(-1, AddPatternElement(q, e));
    EXPECT_EQ(250, q.ElementCount);
    EXPECT_EQ(before, PatternElementCount());
    LinkPatternElement(-1, 5);  // nothing
    TSymbolRec none{};
    EXPECT_FALSE(GetSymbol(0, none));
}

TEST_F(SymPatt, ShippedFilesLoadAndMissingFilesStop)
{
    // Drops the tables made by set-up, so the counts below come from ReadSymbolsAndPatterns alone.
    FreeSymbolsAndPatterns();
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    ASSERT_TRUE(ReadSymbolsAndPatterns()) << prompter.LastText();
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    EXPECT_EQ(10, SymbolCount());
    EXPECT_EQ(7, PatternCount());
    EXPECT_EQ("CONTINUOUS", GetPatternName(1));  // line type 1 is never drawn as a pattern
    EXPECT_EQ("DOT", GetSymbolName(1));
    EXPECT_EQ(2, GetSymbolPointCount(FindSymbol("arrow 2 point")));
    EXPECT_EQ(3, GetSymbolPointCount(FindSymbol("frame 3 point")));
    TPatternRec fence{};
    // As an unknown name would yield pattern 1, the contents of the record are checked and not
    // just the index.
    GetPattern(FindPattern("fence"), fence);
    EXPECT_EQ(3, fence.ElementCount);
    EXPECT_EQ(0, fence.OnLine);
    TPatternRec dashed{};
    GetPattern(FindPattern("dashed"), dashed);
    EXPECT_EQ(1, dashed.OnLine);
    EXPECT_EQ(2, dashed.EntryCount);

    // A library folder without the files: the symbols' text; with symbols only: the patterns'.
    win::RegistryStore::erase();
    {
        // Points the library folder at the temporary directory through the machine-wide key. The
        // block ends the registry object's life before the library is read.
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
        machine.WriteString("LibraryDir", dir.path());
    }
    EXPECT_FALSE(ReadSymbolsAndPatterns());
    EXPECT_EQ(LoadLangString(7447), prompter.LastText());
    // Each step supplies one more file and so moves the failure on: no symbols, then no patterns,
    // then a pattern file with nothing after its version line. The mixed-case names are found all
    // the same.
    dir.write("symbols.DAT", "h\nh\nS A\n1\n1 1\n0\n-\n");
    EXPECT_FALSE(ReadSymbolsAndPatterns());
    EXPECT_EQ(LoadLangString(2030) + " " + LoadLangString(5020), prompter.LastText());
    dir.write("Patterns.dat", "File format version 2\n");
    EXPECT_FALSE(ReadSymbolsAndPatterns());
    EXPECT_EQ(LoadLangString(2021), prompter.LastText());
}

// The pen's line types are the patterns: dash entries become strokes on the line, elements keep
// their chain, colour and arc; the table follows the pattern tables as they change.
TEST_F(SymPatt, LineTypesAreMadeFromThePatterns)
{
    const TLibraryFileLoad load = Patterns("File format version 2\n"
                                           "S SOLID\nM\n0\nN\ns\n0\n0\n0\nE\n"
                                           "S DASHES\nM\n0\nN\ns\n4\nD 120 100\nN 30 100\nT 20 100 1 2\nN 30 100\n0\n0\nE\n"
                                           "S PICTURE\nM\n0\nN\np\n0\n0\n2\nL 0 100 200 100 3\nA 50 100 150 100 100 100 -180 0\nE\n");
    ASSERT_EQ(0, load.Error) << load.Warnings;
    const std::vector<TLineTypeDefinition>& table = LineTypeTable();
    // The table counts from 0, so pattern 1 is at index 0; having neither entries nor elements, it
    // stays empty.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_TRUE(table[0].Elements.empty() && table[0].Dashes.empty());

    const TLineTypeDefinition& dashes = table[1];
    // Only D and T entries become strokes, while N just advances the position: 0 to 120 drawn, 30
    // skipped, 150 to 170 drawn, 30 skipped, for a repeat of 200.
    ASSERT_EQ(dashes.Dashes.size(), 2u);
    EXPECT_EQ(dashes.Dashes[0].Kind, 0);
    EXPECT_EQ(dashes.Dashes[0].Start, 0);
    EXPECT_EQ(dashes.Dashes[0].End, 120);
    EXPECT_EQ(dashes.Dashes[1].Kind, 1);  // "T": whole or not at all
    EXPECT_EQ(dashes.Dashes[1].Start, 150);
    EXPECT_EQ(dashes.Dashes[1].End, 170);
    // The strokes are offered as chained elements as well. These links count from 0 within the
    // line type, unlike the pattern tables, where they count from 1.
    ASSERT_EQ(dashes.ElementCount, 2);
    EXPECT_EQ(dashes.FirstElement, 0);
    EXPECT_EQ(dashes.Elements[0].Next, 1);
    EXPECT_EQ(dashes.Elements[1].Next, -1);
    EXPECT_EQ(dashes.Elements[1].X1, 150);
    EXPECT_EQ(dashes.Elements[1].X2, 170);
    EXPECT_EQ(dashes.Elements[1].Y1, 100);

    const TLineTypeDefinition& picture = table[2];
    ASSERT_EQ(picture.ElementCount, 2);
    EXPECT_FALSE(picture.Elements[0].Arc);
    EXPECT_EQ(picture.Elements[0].Colour, 3);
    EXPECT_EQ(picture.Elements[0].X2, 200);
    EXPECT_TRUE(picture.Elements[1].Arc);
    EXPECT_EQ(picture.Elements[1].CentreX, 100);
    EXPECT_EQ(picture.Elements[1].Sweep, -180);

    TPatternRec added{};
    SetShortName(added.Name, "ADDED");
    // No slot is free among the three loaded patterns, so this one is appended, and the line type
    // table must grow without another load.
    ASSERT_GT(AddPattern(added, 1), 0);
    EXPECT_EQ(LineTypeTable().size(), 4u);
    FreeSymbolsAndPatterns();
    EXPECT_EQ(LineTypeTable().size(), 1u);  // the continuous line alone
}

}  // namespace
