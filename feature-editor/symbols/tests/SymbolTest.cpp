// The symbol and line type libraries: the file format and its messages, drawing into a rectangle
// (on the recording driver), the library paths, and what the library model takes from them.
#include "feature-editor/source/tests/LintroveTest.h"
#include "feature-editor/symbols/SymbolMgr.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <filesystem>

namespace symbol_test {

using suite_testing::TempDir;

const std::string kSignature = "Corvane Sym/Ltype File Version 1.0\n";

class Symbols : public LintroveTest {
protected:
    // Loads the text; the message of the error, empty when it loads.
    std::string Load(const std::string& text)
    {
        const std::string path = dir.write("test.sym", text);
        try {
            manager.LoadFromFile(path);
        } catch (const EInvalidSymbolFile& e) {
            return e.what();
        }
        return std::string();
    }
    std::string BadLine(int line) const
    {
        return FormatLangMessage(LoadLangString(22456), {dir.file("test.sym"), std::to_string(line)}, false);
    }
    // The calls drawing the first symbol of the manager into the rectangle makes.
    std::vector<std::string> Drawn(const TRect& r)
    {
        CDC dc;
        auto driver = std::make_unique<gdi::RecordingDriver>();
        gdi::RecordingDriver* rec = driver.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
        TCanvas canvas;
        canvas.SetHandle(&dc);
        manager.Symbols.at(0)->Draw(canvas, r);
        return rec->Calls();
    }
    TempDir dir;
    TSymbolMgr manager;
};

TEST_F(Symbols, TheFileFormatAndItsMessages)
{
    struct Case {
        const char* what;
        std::string text;
        std::string message;   // empty: loads
    };
    const std::string sig = dir.file("test.sym");
    const Case cases[] = {
        {"signature in other case", "CORVANE SYM/LTYPE file version 1.0\r\nS Dot\r\nP 100 100 0 1 1\r\nE\r\n", ""},
        {"other first line", "Corvane Sym/Ltype File Version 2.0\nS Dot\nE\n",
         FormatLangMessage(LoadLangString(22458), {sig}, false)},
        {"empty file", "", FormatLangMessage(LoadLangString(22458), {sig}, false)},
        {"entity before S", kSignature + "\nL 0 0 0 10 10\n", BadLine(3)},
        {"L with five words", kSignature + "S A\nL 0 0 0 10\n", BadLine(3)},
        {"A with eight words", kSignature + "S A\nA 0 1 2 3 4 5 6\n", BadLine(3)},
        {"P with five words", kSignature + "S A\nP 1 2 3 4\n", BadLine(3)},
        {"colour 17", kSignature + "S A\nL 17 0 0 10 10\n", BadLine(3)},
        {"no number", kSignature + "S A\nL 1 0 x 10 10\n", BadLine(3)},
        {"unknown kind", kSignature + "S A\nQ 1\n", BadLine(3)},
        {"line after E", kSignature + "S A\nE\nL 0 0 0 10 10\n", BadLine(4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.text), c.message) << c.what;
    EXPECT_EQ(manager.LoadingLine, 0);
    EXPECT_TRUE(manager.LoadingFile.empty());
    // What was read before a bad line stays.
    EXPECT_EQ(Load(kSignature + "S Good\nE\nS Bad\nL 0 0\n"), BadLine(5));
    EXPECT_EQ(manager.Symbols.size(), 2u);
    TSymbolMgr m;
    try {
        m.LoadFromFile(dir.file("missing.sym"));
        ADD_FAILURE();
    } catch (const EInvalidSymbolFile& e) {
        EXPECT_EQ(e.what(), FormatLangMessage(LoadLangString(22457), {dir.file("missing.sym")}, false));
    }
}

TEST_F(Symbols, PointsFlagsNamesAndLookUp)
{
    ASSERT_EQ(Load(kSignature + "S  Tree   with  spaces \nP 100 100 0 1 1\nE\nS Fixed\nP 10 20 1 0 0\n"
                                "L 3 -50 10 250 20\nE\nS tree WITH spaces\nE\n"),
              "");
    ASSERT_EQ(manager.Symbols.size(), 3u);
    const TSymbol& tree = *manager.Symbols[0];
    EXPECT_EQ(tree.Name, "Tree with spaces");
    ASSERT_EQ(tree.Entities.size(), 1u);
    const auto* p = dynamic_cast<const TSymbolPoint*>(tree.Entities[0].get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->X, 100);
    EXPECT_EQ(p->Y, 100);
    EXPECT_FALSE(tree.FixedLength || tree.FixedSize || tree.FixedWidth || tree.TakesStyleColour);
    const TSymbol& fixed = *manager.Symbols[1];
    EXPECT_TRUE(fixed.FixedLength && fixed.FixedSize && fixed.FixedWidth && fixed.TakesStyleColour);
    EXPECT_EQ(fixed.Extent, (TRect{-50, 0, 250, 200}));   // grown by the line
    EXPECT_EQ(manager.FindSymbol("TREE WITH SPACES"), &tree);
    EXPECT_EQ(manager.FindSymbol("nothing"), nullptr);

    // The colour table: index 11 is the dark red the order lacks; 17 is none.
    EXPECT_EQ(SymbolColour(3), 0x0000FF);
    EXPECT_EQ(SymbolColour(11), 0x000080);
    EXPECT_EQ(SymbolColour(15), 0x800080);
    EXPECT_THROW(SymbolColour(17), EConvertError);
}

TEST_F(Symbols, LinesAndPointsAreMappedIntoTheRectangle)
{
    ASSERT_EQ(Load(kSignature + "S Diagonal\nP 100 100 0 1 1\nL 3 0 0 200 200\nE\nS Own\nP 0 0 0 1 0\nL 3 0 0 200 200\nE\n"), "");
    EXPECT_EQ(Drawn(TRect{0, 0, 100, 100}),
              (std::vector<std::string>{"FillRect (0,0,101,101) #ffffff", "SetPixel (50,50) #000000",
                                        "Polyline (0,100) (100,0) pen=solid/1/#ff0000"}));
    // A symbol without colours of its own is drawn black.
    std::swap(manager.Symbols[0], manager.Symbols[1]);
    EXPECT_EQ(Drawn(TRect{10, 20, 50, 60}).back(), "Polyline (10,60) (50,20) pen=solid/1/#000000");
}

TEST_F(Symbols, ArcsRunTheShortOrTheLongWay)
{
    struct Case {
        const char* what;
        const char* line;
        const char* call;
    };
    // Start (200, 100), end (100, 200), centre (100, 100): the centre lies left of the chord, so
    // the short way runs counterclockwise (y up), and so on the screen.
    const Case cases[] = {
        {"short", "A 5 200 100 100 200 100 100 0", "Arc (0,0,200,200) from (200,100) to (100,0) ccw"},
        {"long", "A 5 200 100 100 200 100 100 1", "Arc (0,0,200,200) from (100,0) to (200,100) ccw"},
        {"centre right of the chord, short", "A 5 100 200 200 100 100 100 0",
         "Arc (0,0,200,200) from (200,100) to (100,0) ccw"},
        {"half circle, short: clockwise", "A 5 200 100 0 100 100 100 0", "Arc (0,0,200,200) from (0,100) to (200,100) ccw"},
        {"half circle, long: counterclockwise", "A 5 200 100 0 100 100 100 1",
         "Arc (0,0,200,200) from (200,100) to (0,100) ccw"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Load(kSignature + "S Arc\nP 0 0 0 1 1\n" + c.line + "\nE\n"), "") << c.what;
        const std::vector<std::string> calls = Drawn(TRect{0, 0, 200, 200});
        ASSERT_EQ(calls.size(), 3u) << c.what;
        EXPECT_EQ(calls[2], std::string(c.call) + " pen=solid/1/#0000ff") << c.what;
    }
}

TEST_F(Symbols, LibraryPaths)
{
    // Without a setting: the files this program ships, which load.
    EXPECT_EQ(std::filesystem::path(SymbolLibraryPath()).filename(), "symbols.sym");
    EXPECT_NO_THROW(TSymbolMgr().LoadFromFile(SymbolLibraryPath()));
    EXPECT_NO_THROW(TSymbolMgr().LoadFromFile(LineTypeLibraryPath()));
    {
        win::RegKey k;
        ASSERT_EQ(k.create(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Brannock.exe"),
                  ERROR_SUCCESS);
        ASSERT_EQ(k.writeString("", "/opt/office/brannock"), ERROR_SUCCESS);
        win::RegKey g;
        ASSERT_EQ(g.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\General"), ERROR_SUCCESS);
        ASSERT_EQ(g.writeString("Symbol Library", "office.sym"), ERROR_SUCCESS);
        ASSERT_EQ(g.writeString("Linetype Library", "/data/lines.ltp"), ERROR_SUCCESS);
    }
    EXPECT_EQ(OfficeFolder(), "/opt/office/");
    EXPECT_EQ(SymbolLibraryPath(), "/opt/office/SYSTEM/office.sym");
    EXPECT_EQ(LineTypeLibraryPath(), "/data/lines.ltp");
    {
        // The user's own setting comes first.
        win::RegKey u;
        ASSERT_EQ(u.create(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\General"), ERROR_SUCCESS);
        ASSERT_EQ(u.writeString("Symbol Library", "/home/me/mine.sym"), ERROR_SUCCESS);
    }
    EXPECT_EQ(SymbolLibraryPath(), "/home/me/mine.sym");
    win::RegKey root;
    ASSERT_EQ(root.open(HKEY_LOCAL_MACHINE, "Software", KEY_ALL_ACCESS), ERROR_SUCCESS);
    root.deleteSubKey("Corvane", true);
    root.deleteSubKey("Microsoft", true);
    win::RegKey user;
    ASSERT_EQ(user.open(HKEY_CURRENT_USER, "Software", KEY_ALL_ACCESS), ERROR_SUCCESS);
    user.deleteSubKey("Corvane", true);
}

TEST_F(Symbols, TheModelValidatesStylesAgainstTheLibrariesAndDrawsCodesWithThem)
{
    // A point style of a symbol that fixes its size writes no size line; a line type that fixes
    // its width (the shipped "Fence"), no width line.
    PointSymbols().LoadFromFile(dir.write("fixed.sym", kSignature + "S Cross\nP 100 100 0 0 1\nL 3 0 100 200 100\nE\n"));
    TFeatureCodeLibrary lib;
    Parse("VERSION FC SRCLIB C\n"
          "INITIALIZE Post\nTABLE Point Style\nBEGIN\n  \"Colour\":=Red\n  \"Symbol\":=\"Cross\"\n  \"SymbolDiameter\":=2 mm\nEND\n"
          "INITIALIZE Wire\nTABLE Line Style\nBEGIN\n  \"LineType\":=\"Fence\"\n  \"LineLength\":=2 m\n"
          "  \"LineWidth\":=1 m\nEND\n"
          "PROCEDURE POST\nTABLE Point\nBEGIN\n  \"PointStyle\":=\"Post\"\nEND\n"
          "PROCEDURE FENCE\nTABLE Line\nBEGIN\n  JOIN()\n  JOIN.\"LineStyle\":=\"Wire\"\nEND\n"
          "PROCEDURE GATE\nTABLE Line\nBEGIN\n  ACTIONSOF(\"FENCE\")\nEND\n"
          "PROCEDURE A\nTABLE Line\nBEGIN\n  ACTIONSOF(\"B\")\nEND\n"
          "PROCEDURE B\nTABLE Line\nBEGIN\n  ACTIONSOF(\"C\")\nEND\n"
          "PROCEDURE C\nTABLE Line\nBEGIN\n  ACTIONSOF(\"B\")\nEND\n",
          lib);
    const std::string written = Written(lib);
    EXPECT_EQ(written.find("SymbolDiameter"), std::string::npos);
    EXPECT_EQ(written.find("LineWidth"), std::string::npos) << written;
    EXPECT_NE(written.find("\"LineLength\":=2.0 m"), std::string::npos);

    TSymbol* symbol = nullptr;
    int colour = 0;
    double length = 0, width = 0;
    ASSERT_TRUE(lib.FindFeatureCode("POST")->GetSymbol(symbol, colour, length, width));
    EXPECT_EQ(symbol, PointSymbols().FindSymbol("Cross"));
    EXPECT_EQ(colour, clRed);
    // GATE borrows the join of FENCE through ACTIONSOF: its line type, no colour, its sizes.
    ASSERT_TRUE(lib.FindFeatureCode("GATE")->GetSymbol(symbol, colour, length, width));
    EXPECT_EQ(symbol, LineTypes().FindSymbol("Fence"));
    EXPECT_EQ(colour, clNone);
    EXPECT_DOUBLE_EQ(length, 2.0);
    EXPECT_DOUBLE_EQ(width, 1.0);
    // A chain that comes back to a code other than the first ends.
    EXPECT_FALSE(lib.FindFeatureCode("A")->GetSymbol(symbol, colour, length, width));

    lib.PointStyles[0]->Symbol = "Nothing";
    try {
        Written(lib);
        ADD_FAILURE();
    } catch (const ELibraryError& e) {
        EXPECT_EQ(e.what(), Msg(22113, {"Post", "Nothing"}));
    }
    lib.PointStyles[0]->Symbol = "cross";
    lib.LineStyles[0]->LineType = "Barbed";
    try {
        Written(lib);
        ADD_FAILURE();
    } catch (const ELibraryError& e) {
        EXPECT_EQ(e.what(), Msg(22124, {"Wire", "Barbed"}));
    }
}

} // namespace symbol_test
