// The design profile library: a missing library made empty, profiles handed out with their symbol
// numbers taken from the symbol names, one read per load, and damaged files refused.
#include "road/editor/DesignProfiles.h"

#include "platform/vcl/Registry.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace F = DesignProfileField;

// Both folders are fresh temp directories. search is search folder 1, where Write puts a library
// to be found, and library is the registry's LibraryDir, where a missing one is made. The lookup
// and error seams record their calls in lookedUp and errors.
class DesignProfilesTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        // A loaded library is kept until it is freed, so one left by another test would be used in
        // place of this test's file.
        FreeDesignProfiles();
        ClearSearchFolders();
        SetSearchFolder(1, search.path() + "/");
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        // The second argument lets OpenKey create the key when it does not exist yet.
        ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
        machine.WriteString("LibraryDir", library.path());
        // This lambda and the next capture the fixture, so TearDown has to put default seams back
        // before the fixture is gone.
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        // The match is exact, yet a test stores " cross" and expects 12, so the name must arrive
        // here trimmed and in capitals. Unknown names give 0.
        RoadDataSeams().FindSymbol = [this](const std::string& name) {
            lookedUp.push_back(name);
            return name == "CROSS" ? 12 : name == "DOT" ? 3 : 0;
        };
    }
    void TearDown() override
    {
        FreeDesignProfiles();
        ClearSearchFolders();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    // Stores a length byte at the offset and the characters after it, so "Kerb" becomes 4, K, e,
    // r, b. The text must be under 256 bytes and fit its field, as nothing here checks that.
    static void Text(TDesignProfileRecord& r, int at, const std::string& s)
    {
        r[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(s.size());
        std::memcpy(r.data() + at + 1, s.data(), s.size());
    }
    // Copies bytes because the offset into the record need not be aligned for a 16-bit value.
    static void Int16(TDesignProfileRecord& r, int at, int v)
    {
        const auto x = static_cast<std::int16_t>(v);
        std::memcpy(r.data() + at, &x, 2);
    }
    static std::int16_t Int16(const TDesignProfileRecord& r, int at)
    {
        std::int16_t v;
        std::memcpy(&v, r.data() + at, 2);
        return v;
    }
    // Builds a file image: one header of record size with type and count in its first four bytes
    // and zeros after, then the records. The count is passed apart from the records so that the
    // two can disagree.
    static std::string Bytes(int type, int count, const std::vector<TDesignProfileRecord>& records)
    {
        TDesignProfileRecord h{};
        Int16(h, 0, type);
        Int16(h, 2, count);
        std::string out(reinterpret_cast<const char*>(h.data()), h.size());
        for (const auto& r : records) out.append(reinterpret_cast<const char*>(r.data()), r.size());
        return out;
    }
    void Write(const std::string& bytes) { search.write("deprof01.dat", bytes); }

    suite_testing::TempDir search, library;
    std::vector<std::string> errors, lookedUp;
};

TEST_F(DesignProfilesTest, MissingLibraryIsMadeEmpty)
{
    EXPECT_EQ(DesignProfileFileName(), "DEPROF01.DAT");
    TDesignProfileRecord r{};
    EXPECT_FALSE(GetDesignProfile(1, r));
    // Zero means a library is loaded and has no profiles, while -1 means none is loaded.
    EXPECT_EQ(DesignProfileCount(), 0);
    EXPECT_TRUE(errors.empty());
    std::ifstream in(library.file("DEPROF01.DAT"), std::ios::binary);
    const std::string made((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(made, Bytes(4, 0, {}));
    // Profiles are numbered from 1, so 0 is refused just like a number past the end.
    EXPECT_FALSE(GetDesignProfile(0, r));
}

TEST_F(DesignProfilesTest, ProfilesCarryTheNumbersOfTheirSymbolNames)
{
    TDesignProfileRecord one{}, two{}, three{};
    Text(one, F::Name, "Kerb");
    one[F::Kind] = 0;
    // The stored 7 must give way to 12, the number FindSymbol returns for the name.
    Int16(one, F::Symbol, 7);  // disagrees with "cross"
    Text(one, F::SymbolName, " cross");
    Text(two, F::Name, "Fence");
    two[F::Kind] = 1;
    Int16(two, F::FirstSymbol, 12);
    Text(two, F::FirstSymbolName, "CROSS");
    Int16(two, F::SecondSymbol, 9);
    Text(two, F::SecondSymbolName, "DOT");
    // ThirdPresent is still 0 in this record, so 44 survives although DOT would resolve to 3. The
    // copy below sets the flag and gets 3.
    Int16(two, F::ThirdSymbol, 44);  // not present: kept
    Text(two, F::ThirdSymbolName, "DOT");
    three = two;
    three[F::ThirdPresent] = 1;
    Write(Bytes(4, 3, {one, two, three}));

    TDesignProfileRecord r{};
    ASSERT_TRUE(GetDesignProfile(1, r));
    EXPECT_EQ(DesignProfileText(r, F::Name), "Kerb");
    EXPECT_EQ(Int16(r, F::Symbol), 12);
    ASSERT_TRUE(GetDesignProfile(2, r));
    EXPECT_EQ(Int16(r, F::FirstSymbol), 12);
    EXPECT_EQ(Int16(r, F::SecondSymbol), 3);
    EXPECT_EQ(Int16(r, F::ThirdSymbol), 44);
    ASSERT_TRUE(GetDesignProfile(3, r));
    EXPECT_EQ(Int16(r, F::ThirdSymbol), 3);
    EXPECT_EQ(CurrentDesignProfile(), 3);
    // The bytes the editor does not read stay as they were.
    TDesignProfileRecord expected = three;
    Int16(expected, F::SecondSymbol, 3);
    Int16(expected, F::ThirdSymbol, 3);
    EXPECT_EQ(r, expected);
    // A refused request leaves the current profile at the last one handed out.
    EXPECT_FALSE(GetDesignProfile(4, r));
    EXPECT_EQ(CurrentDesignProfile(), 3);

    // Read once: later requests do not look at the file again.
    const std::size_t lookups = lookedUp.size();
    // With the file gone, a second read would find nothing and make an empty library in the other
    // folder, which the checks below would show.
    fs::remove(search.file("deprof01.dat"));
    ASSERT_TRUE(GetDesignProfile(1, r));
    EXPECT_EQ(lookedUp.size(), lookups);
    EXPECT_FALSE(fs::exists(library.file("DEPROF01.DAT")));
    FreeDesignProfiles();
    EXPECT_EQ(DesignProfileCount(), -1);
}

TEST_F(DesignProfilesTest, DamagedLibrariesAreRefused)
{
    TDesignProfileRecord p{};
    Text(p, F::Name, "Kerb");
    const std::string text = LoadLangString(DesignProfileLibraryText);
    struct Case {
        const char* what;
        std::string bytes;
        int error;
    };
    // A valid one-record image that the truncated cases cut short.
    const std::string good = Bytes(4, 1, {p});
    const std::vector<Case> cases = {
        {"empty", "", 1},
        {"part header", good.substr(0, 100), 1},
        {"other type", Bytes(3, 1, {p}), 3},
        {"count past the records", Bytes(4, 2, {p}), 1},
        {"negative count", Bytes(4, -1, {p}), 1},
        {"part record", good.substr(0, 500), 1},
    };
    for (const Case& c : cases) {
        // Forces a new read for each case, whatever the former one left behind.
        FreeDesignProfiles();
        errors.clear();
        Write(c.bytes);
        TDesignProfileRecord r{};
        EXPECT_FALSE(GetDesignProfile(1, r)) << c.what;
        EXPECT_EQ(DesignProfileCount(), -1) << c.what;
        // Comparing the whole list also proves that each damaged file is reported exactly once.
        EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(c.error, text)}) << c.what;
    }
}

}  // namespace
