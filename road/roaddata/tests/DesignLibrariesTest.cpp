// The materials, quantity items, design surfaces and design points against files packed by
// tests/tools/roadfiles.py: lookups, file order and name order, the unit fix-up, missing and
// damaged files, skin mode, and the design point list's additions and save.
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "platform/vcl/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks the library lists by loading record files and reading back what the calls return or
// write. Pack turns JSON into a file, the first lookup loads the list from it, and Tool can later
// check a file written in the library folder. A file in the search folder is taken before one of
// the same name in the library folder, which is where new and saved files go. The loaded lists,
// the seams and the write faults outlive a test, so SetUp and TearDown both put them back.
class DesignLibrariesTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        ResetDesignLibraries();
        ClearSearchFolders();
        SetSearchFolder(1, search.path() + "/");
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        // The library folder is looked up in the registry, so pointing LibraryDir at the temporary
        // folder keeps created and saved files inside it.
        ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
        machine.WriteString("LibraryDir", library.path());
        // Messages are collected instead of shown, so a test can check both their text and that
        // there were no others.
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
    }
    void TearDown() override
    {
        ResetDesignLibraries();
        ClearSearchFolders();
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        RoadUnitsTest::TearDown();
    }
    // Returns an empty string on success and the tool's output otherwise, so a caller compares
    // with "" and a failed check prints that output. The tool's path is relative: the tests have
    // to run from the source root.
    std::string Tool(const std::string& args, const std::string& input)
    {
        const std::string in = library.write("tool-input.json", input);
        std::string out;
        FILE* p = popen(("/usr/bin/python3 tests/tools/roadfiles.py " + args + " < '" + in + "'").c_str(), "r");
        if (!p) return "no tool";
        int c;
        while ((c = std::fgetc(p)) != EOF) out += static_cast<char>(c);
        // Waits for the tool to end; the input file is removed only after that, which leaves just
        // library files in the folder.
        const int status = pclose(p);
        fs::remove(in);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "tool failed: " + out;
    }
    void Pack(const std::string& kind, const std::string& path, const std::string& records)
    {
        ASSERT_EQ(Tool("pack " + kind + " '" + path + "'", records), "");
    }
    template <std::size_t N> static std::string Name(const std::array<std::uint8_t, N>& r) { return LibraryRecordName(r.data()); }

    suite_testing::TempDir search, library;
    std::vector<std::string> errors;
};

TEST_F(DesignLibrariesTest, MaterialsInFileOrder)
{
    Pack("MATLIB", search.file("matlib01.dat"),
         R"([{"type":"header","version":3},
             {"type":"item","name":"Topsoil","factor1":1.25,"limitSlope":0.5,"symbol":4,"symbolName":"grass"},
             {"type":"item","name":"Rock","factor2":0.8,"symbol":9,"symbolName":"stones"},
             {"type":"item","name":"TOPSOIL","factor1":2.0}])");
    // The hook is asked with the name in capitals: grass arrives as GRASS and gives 17 in place of
    // the stored 4.
    RoadDataSeams().FindSymbol = [](const std::string& name) { return name == "GRASS" ? 17 : 9; };
    EXPECT_EQ(MaterialCount(), 3);
    EXPECT_EQ(MaterialNames(), (std::vector<std::string>{"Topsoil", "Rock", "TOPSOIL"}));
    TMaterialRecord r;
    ASSERT_TRUE(FindMaterial("topsoil", r));  // the first of the two
    EXPECT_EQ(LibraryDouble(r.data(), LibraryField::MaterialFactor1), 1.25);
    EXPECT_EQ(LibraryDouble(r.data(), LibraryField::MaterialLimitSlope), 0.5);
    EXPECT_EQ(r[LibraryField::MaterialSymbol], 17);  // corrected from its symbol name
    ASSERT_TRUE(FindMaterial("ROCK", r));
    EXPECT_EQ(r[LibraryField::MaterialSymbol], 9);
    EXPECT_FALSE(FindMaterial("Clay", r));
    ASSERT_TRUE(FirstMaterial(r));
    ASSERT_TRUE(NextMaterial(r));
    ASSERT_TRUE(NextMaterial(r));
    EXPECT_EQ(Name(r), "TOPSOIL");
    // A Next past the end fails without touching the record and can be called again with the same
    // result.
    EXPECT_FALSE(NextMaterial(r));
    EXPECT_EQ(Name(r), "TOPSOIL");
    EXPECT_FALSE(NextMaterial(r));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DesignLibrariesTest, MissingAndDamagedLibraryFiles)
{
    // A missing materials library is created only when the user agrees.
    std::vector<std::string> asked;
    // 1 stands for agreement, as the file is created after it; 2 refuses.
    int answer = 2;
    RoadDataSeams().AskYesNoCancel = [&](const std::string& t) {
        asked.push_back(t);
        return answer;
    };
    EXPECT_EQ(MaterialCount(), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], LoadLangString(MaterialMissingText) + " " + library.file("MATLIB01.DAT"));
    EXPECT_FALSE(fs::exists(library.file("MATLIB01.DAT")));
    // A refusal is not remembered: with the answer changed, the file is created in the library
    // folder with a version 3 header.
    answer = 1;
    EXPECT_EQ(MaterialCount(), 0);
    EXPECT_TRUE(LoadMaterials());
    EXPECT_EQ(Tool("check MATLIB '" + library.file("MATLIB01.DAT") + "'", R"([{"version":3,"zero":0}])"), "");
    // Quantities and design libraries are created without a question.
    asked.clear();
    EXPECT_EQ(QuantityCount(), 0);
    EXPECT_EQ(DesignSurfaceCount(), 0);
    EXPECT_EQ(DesignPointCount(), 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Tool("check DEQUAN '" + library.file("DEQUAN01.DAT") + "'", R"([{"version":2,"count":0}])"), "");
    EXPECT_EQ(Tool("check DESURF '" + library.file("DESURF01.DAT") + "'", R"([{"kind":2,"count":0}])"), "");
    EXPECT_EQ(Tool("check DEPNTS '" + library.file("DEPNTS01.DAT") + "'", R"([{"kind":3,"count":0}])"), "");

    struct Case {
        const char* what;
        std::string kind, file, records;
        int error;
        unsigned text;
    };
    // A wrong version or kind gives message 3. Message 1 stands for a file whose records do not
    // add up: a count of 4 with one item, a count of -2, or a last record that is only partly
    // there.
    const std::vector<Case> cases = {
        {"materials of version 2", "MATLIB", "MATLIB01.DAT", R"([{"type":"header","version":2}])", 3, MaterialLibraryText},
        {"materials with a part record", "MATLIB", "MATLIB01.DAT",
         R"([{"type":"header","version":3},{"raw":"0141"}])", 1, MaterialLibraryText},
        {"quantities of version 3", "DEQUAN", "DEQUAN01.DAT", R"([{"type":"header","version":3}])", 3, QuantityFileText},
        {"quantities cut short", "DEQUAN", "DEQUAN01.DAT", R"([{"type":"header","version":2,"count":4},{"type":"item"}])",
         1, QuantityFileText},
        {"surfaces of the wrong kind", "DESURF", "DESURF01.DAT", R"([{"type":"header","kind":3}])", 3,
         DesignSurfaceLibraryText},
        {"points cut short", "DEPNTS", "DEPNTS01.DAT", R"([{"type":"header","kind":3,"count":-2}])", 1,
         DesignPointLibraryText},
    };
    for (const Case& c : cases) {
        // The lists loaded above, or in the previous case, would otherwise be reused and the
        // damaged file never read.
        ResetDesignLibraries();
        // The intact file created earlier in the library folder stays; the search folder comes
        // first, so the damaged one is read.
        Pack(c.kind, search.file(c.file), c.records);
        errors.clear();
        const int count = c.kind == "MATLIB" ? MaterialCount()
                          : c.kind == "DEQUAN" ? QuantityCount()
                          : c.kind == "DESURF" ? DesignSurfaceCount()
                                               : DesignPointCount();
        EXPECT_EQ(count, 0) << c.what;
        EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(c.error, LoadLangString(c.text))}) << c.what;
        fs::remove(search.file(c.file));
    }
}

TEST_F(DesignLibrariesTest, QuantityItemsTakeTheCurrentUnits)
{
    Pack("DEQUAN", search.file("DEQUAN01.DAT"),
         R"([{"type":"header","version":2,"count":4},
             {"type":"item","name":"Kerb","kind":0,"unit":1},{"type":"item","name":"Seal","kind":1,"unit":0},
             {"type":"item","name":"Fill","kind":2,"unit":0},{"type":"item","name":"Count","kind":7,"unit":5}])");
    UseDistanceUnits(1);
    WriteSysDatInteger(2731, 3);
    WriteSysDatInteger(3106, 2);
    LoadUnitSettings();
    TQuantityRecord r;
    // Pairs of item number and expected unit: kinds 0, 1 and 2 take the current distance, area and
    // volume units whatever the file says, while kind 7 keeps its stored 5.
    const std::vector<std::pair<int, int>> units = {{1, GetDistanceUnits()}, {2, GetAreaUnits()}, {3, GetVolumeUnits()}, {4, 5}};
    for (const auto& [n, unit] : units) {
        ASSERT_TRUE(ReadQuantity(n, r)) << n;
        EXPECT_EQ(r[LibraryField::QuantityUnit], unit) << n;
    }
    EXPECT_EQ(GetDistanceUnits(), 1);
    // Items are numbered from 1, so with four of them 0 and 5 are both out of range.
    EXPECT_FALSE(ReadQuantity(0, r));
    EXPECT_FALSE(ReadQuantity(5, r));
    int number = 0;
    ASSERT_TRUE(FindQuantity("fill", number));
    EXPECT_EQ(number, 3);
    EXPECT_FALSE(FindQuantity("Clay", number));
    ASSERT_TRUE(FirstQuantity(r));
    int seen = 1;
    while (NextQuantity(r)) ++seen;
    EXPECT_EQ(seen, 4);
}

TEST_F(DesignLibrariesTest, DesignSurfacesByName)
{
    Pack("DESURF", search.file("DESURF01.DAT"),
         R"([{"type":"header","kind":2,"count":3},{"type":"item","name":"Base","style":4},
             {"type":"item","name":"Subgrade","style":5},{"type":"item","name":"Top","style":6}])");
    TDesignSurfaceRecord r;
    ASSERT_TRUE(FindDesignSurface("subgrade", r));
    EXPECT_EQ(r[LibraryField::StyleByte], 5);
    EXPECT_FALSE(FindDesignSurface("Asphalt", r));
    EXPECT_FALSE(FindDesignSurface("", r));
    int index = 0;
    ASSERT_TRUE(FindDesignSurfaceIndex("TOP", index));
    EXPECT_EQ(index, 3);
    ASSERT_TRUE(GetDesignSurface(1, r));
    ASSERT_TRUE(NextDesignSurface(r));
    EXPECT_EQ(Name(r), "Subgrade");
    // An unknown name is no error here; the default line style stands in.
    EXPECT_EQ(DesignSurfaceLineStyle("Unknown"), GetDefaultLineStyle());
    // In skin mode every name stands for the subgrade.
    RoadDataSeams().SkinMode = [] { return true; };
    // The hook was set after the library was loaded and still applies, so the lookup itself asks
    // for the mode.
    ASSERT_TRUE(FindDesignSurface("Asphalt", r));
    EXPECT_EQ(Name(r), "Subgrade");
    TDesignPointRecord p;
    EXPECT_FALSE(FirstDesignPoint(p));
    EXPECT_EQ(DesignPointCount(), 0);
}

// The design surface library the program ships holds the subgrade that every template builds
// in skin mode (with an empty one no template section could be computed); lying in the library
// folder and in no search folder, it is read there and not written over by an empty one.
TEST_F(DesignLibrariesTest, TheShippedLibraryHoldsTheSubgradeAndIsReadFromTheLibraryFolder)
{
    const std::string shipped = std::string(SUITE_SOURCE_DIR) + "/resources/vesqor/DESURF01.DAT";
    fs::copy_file(shipped, library.file("DESURF01.DAT"));
    RoadDataSeams().SkinMode = [] { return true; };
    int index = 0;
    // Top is not looked for as such: skin mode turns it into Subgrade, which is the first surface
    // in the file.
    ASSERT_TRUE(FindDesignSurfaceIndex("Top", index)) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(index, 1);
    TDesignSurfaceRecord r;
    ASSERT_TRUE(GetDesignSurface(1, r));
    EXPECT_EQ(Name(r), "Subgrade");
    // An empty library written over the copy would be shorter than the shipped file.
    EXPECT_EQ(fs::file_size(library.file("DESURF01.DAT")), fs::file_size(shipped));
}

TEST_F(DesignLibrariesTest, DesignPointsAreAddedInNameOrderAndSaved)
{
    Pack("DEPNTS", search.file("DEPNTS01.DAT"),
         R"([{"type":"header","kind":3,"count":2},{"type":"item","name":"A1","symbol":2,"symbolName":"cross"},
             {"type":"item","name":"C1","symbol":3}])");
    // A1 is stored with symbol 2 and the name cross, so its symbol becomes 12, which the save
    // below writes out.
    RoadDataSeams().FindPointSymbol = [](const std::string& name) { return name == "CROSS" ? 12 : 3; };
    const auto point = [](const std::string& name, int style) {
        TDesignPointRecord r{};
        SetLibraryRecordName(r.data(), name);
        r[LibraryField::StyleByte] = static_cast<std::uint8_t>(style);
        return r;
    };
    // B1 sorts between A1 and C1 and so becomes number 2, moving C1 to 3.
    ASSERT_TRUE(AddOrReplaceDesignPoint(point("B1", 7)));
    TDesignPointRecord r;
    ASSERT_TRUE(GetDesignPoint(2, r));
    EXPECT_EQ(Name(r), "B1");
    ASSERT_TRUE(GetDesignPoint(3, r));
    EXPECT_EQ(Name(r), "C1");
    // Names match without regard to case: b1 takes the place of B1, its spelling included, and the
    // count stays 3.
    ASSERT_TRUE(AddOrReplaceDesignPoint(point("b1", 8)));
    EXPECT_EQ(DesignPointCount(), 3);
    ASSERT_TRUE(FindDesignPoint("B1", r));
    EXPECT_EQ(Name(r), "b1");
    EXPECT_EQ(r[LibraryField::StyleByte], 8);
    // The list was read from the search folder but is saved to the library folder.
    ASSERT_TRUE(SaveDesPnts());
    EXPECT_EQ(Tool("check DEPNTS '" + library.file("DEPNTS01.DAT") + "'",
                   R"([{"kind":3,"count":3},{"name":"A1","symbol":12,"symbolName":"cross"},{"name":"b1","style":8},
                       {"name":"C1","symbol":3}])"),
              "");
    // A failed save keeps the file that was there.
    ASSERT_TRUE(AddOrReplaceDesignPoint(point("D1", 1)));
    const std::string before = suite_testing::readFile(library.file("DEPNTS01.DAT"));
    // Makes the write of record 2 fail with EIO, partway through the save, so that keeping the old
    // file is put to the test.
    RecordFileFaults().BeforeWrite = [](const std::string&, long record) { return record == 2 ? EIO : 0; };
    errors.clear();
    EXPECT_FALSE(SaveDesPnts());
    EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(1, LoadLangString(DesignPointLibraryText))});
    EXPECT_EQ(suite_testing::readFile(library.file("DEPNTS01.DAT")), before);
    RecordFileFaults() = TRecordFileFaults{};
    // The list holds 50 points at most.
    for (int i = DesignPointCount() + 1; i <= DesignPointMax; ++i) ASSERT_TRUE(AddOrReplaceDesignPoint(point("P" + std::to_string(i + 100), 0)));
    // Four points were there, so the loop added P105 to P150; adding 100 keeps the digits at three
    // and the names in numeric order.
    EXPECT_EQ(DesignPointCount(), 50);
    errors.clear();
    EXPECT_FALSE(AddOrReplaceDesignPoint(point("Z9", 0)));
    EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(4, LoadLangString(DesignPointLibraryText))});
    EXPECT_EQ(DesignPointCount(), 50);
    EXPECT_FALSE(FindDesignPoint("Z9", r));
    EXPECT_TRUE(AddOrReplaceDesignPoint(point("a1", 2)));  // a replacement still fits
}

}  // namespace

namespace {

TEST_F(DesignLibrariesTest, DefaultNamesFromTheSettingsUntilTheImportGivesThem)
{
    ASSERT_TRUE(WriteSysDatString(7032, "BATTER TEMPLATE NAME TOO LONG"));
    ASSERT_TRUE(WriteSysDatString(7033, "Urban"));
    std::string batter, other, material;
    // The 20s are length limits: the 29 characters set for the batter are cut to BATTER TEMPLATE
    // NAME, exactly 20. No material name is written here, and Clay comes back for it.
    ReadDefaultNames(batter, 20, other, 20, material, 20);
    EXPECT_EQ(batter, "BATTER TEMPLATE NAME");
    EXPECT_EQ(other, "Urban");
    EXPECT_EQ(material, "Clay");
    // Once set, the hook supplies all three names and the values in the settings no longer count.
    RoadDataSeams().ReadDefaultNames = [](std::string& a, int, std::string& b, int, std::string& c, int) {
        a = "A";
        b = "B";
        c = "C";
    };
    ReadDefaultNames(batter, 20, other, 20, material, 20);
    EXPECT_EQ(batter + other + material, "ABC");
}

}  // namespace
