/*
 * Checks how list view styles, the unit system and the recent files are kept in the registry, and
 * how the recent files appear in the File menu. The fixture points CORVANE_HOME at a temporary
 * folder and resets the registry store, so a test starts without stored values. A TMruList takes
 * up the stored files when it is built, so a test has to store them first. It works on the
 * fixture's menu, which TearDown deletes, and so it lives only inside a test body.
 */
#include "feature-editor/ui/FeatureCodeRegistry.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <cstdlib>

namespace {

using suite_testing::TempDir;

const std::string kMruKey = std::string(TFeatureCodeRegistry::BaseKey) + "\\MruList";

// The registry layer in a folder of the test's own; the File menu as the main window has it.
class EditorSettings : public LintroveTest {
protected:
    void SetUp() override
    {
        LintroveTest::SetUp();
        const char* old = std::getenv("CORVANE_HOME");
        // An unset variable differs from an empty one, so TearDown needs this flag besides the
        // text. The text itself is copied because setenv may invalidate what getenv returned.
        hadHome = old != nullptr;
        if (old)
            oldHome = old;
        setenv("CORVANE_HOME", home.path().c_str(), 1);
        // Follows the change of CORVANE_HOME, here and in TearDown, so that nothing held for the
        // former folder carries over.
        win::RegistryStore::reset();
        file = new TMenuItem(nullptr);
        for (const char* caption : {"&New", "&Open...", "-", "&Close"}) {
            auto* item = new TMenuItem(file);
            item->Caption = caption;
            file->Add(item);
        }
        separator = file->Items(2);
    }
    void TearDown() override
    {
        delete file;
        if (hadHome)
            setenv("CORVANE_HOME", oldHome.c_str(), 1);
        else
            unsetenv("CORVANE_HOME");
        win::RegistryStore::reset();
        LintroveTest::TearDown();
    }
    void store(const std::vector<std::pair<std::string, std::string>>& values)
    {
        TRegistry reg;
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(reg.OpenKey(kMruKey, true));
        for (const auto& [name, value] : values)
            reg.WriteString(name, value);
    }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> list;
        for (int i = 0; i < file->Count(); ++i)
            list.push_back(file->Items(i)->Caption);
        return list;
    }
    std::vector<std::string> storedNames()
    {
        // A missing key gives an empty list, the same as a key without values.
        win::RegKey key;
        const std::string path = kMruKey.substr(1);  // below the user hive's root
        return key.open(HKEY_CURRENT_USER, path) == ERROR_SUCCESS ? key.valueNames() : std::vector<std::string>{};
    }

    TempDir home;
    bool hadHome = false;
    std::string oldHome;
    TMenuItem* file = nullptr;
    TMenuItem* separator = nullptr;
};

TEST_F(EditorSettings, NoKeyGivesTheDefaults)
{
    TFeatureCodeRegistry& reg = FeatureCodeRegistry();
    EXPECT_EQ(reg.FeatureCodeListViewStyle(), 0);
    EXPECT_EQ(reg.AnnotationStyleListViewStyle(), 0);
    TMruList mru(file, separator);
    EXPECT_TRUE(mru.Files.empty());
    // Without files the menu gets no second separator.
    EXPECT_EQ(captions(), (std::vector<std::string>{"&New", "&Open...", "-", "&Close"}));
}

TEST_F(EditorSettings, ViewStylesAndUnitsAreStored)
{
    TFeatureCodeRegistry& reg = FeatureCodeRegistry();
    reg.SetPointStyleListViewStyle(3);
    reg.SetLineStyleListViewStyle(7);   // out of range reads as large icons
    EXPECT_EQ(reg.PointStyleListViewStyle(), 3);
    EXPECT_EQ(reg.LineStyleListViewStyle(), 0);
    {   // a value of the wrong type reads as missing
        TRegistry raw;
        // Opened without leave to create it: the styles written above have already made the key.
        ASSERT_TRUE(raw.OpenKey(TFeatureCodeRegistry::BaseKey, false));
        raw.WriteString("FeatureCodeListViewStyle", "2");
    }
    EXPECT_EQ(reg.FeatureCodeListViewStyle(), 0);

    // The unit system: 0 without a value, the stored number as it is (the measurement unit judges
    // its range), and what the end of the program writes comes back at the next start.
    EXPECT_EQ(reg.ReadMeasurementSystem(), 0);
    // 7 and -1 come back unchanged, whereas the view style 7 above was read as 0.
    for (int stored : {2, 7, -1}) {
        reg.WriteMeasurementSystem(stored);
        EXPECT_EQ(reg.ReadMeasurementSystem(), stored);
    }
    {
        TRegistry raw;
        ASSERT_TRUE(raw.OpenKey(TFeatureCodeRegistry::BaseKey, false));
        // Replaces the stored number -1 with a text; neither -1 nor 1 may be read from it.
        raw.WriteString("MeasurementSystem", "1");
    }
    EXPECT_EQ(reg.ReadMeasurementSystem(), 0) << "a value of the wrong type reads as missing";
}

TEST_F(EditorSettings, RecentFiles)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> stored;
        std::vector<std::string> added;
        std::vector<std::string> files;
    };
    std::vector<std::pair<std::string, std::string>> nine;
    for (int i = 0; i < 9; ++i)
        nine.emplace_back(std::to_string(i), "/lib/f" + std::to_string(i) + ".fcl");
    // Four files are kept. Of nine stored, the first four stay. The missing "1" and the empty "3"
    // are passed over, so "2" moves up. "/b.FCL" replaces "/B.fcl" and goes first in its new
    // spelling. "/5" goes first and pushes "/4" out.
    const Case cases[] = {
        {"nine stored", nine, {}, {"/lib/f0.fcl", "/lib/f1.fcl", "/lib/f2.fcl", "/lib/f3.fcl"}},
        {"a gap", {{"0", "/a.fcl"}, {"2", "/c.fcl"}, {"3", ""}}, {}, {"/a.fcl", "/c.fcl"}},
        {"letter case", {{"0", "/a.fcl"}, {"1", "/B.fcl"}}, {"/b.FCL"}, {"/b.FCL", "/a.fcl"}},
        {"a fifth", {{"0", "/1"}, {"1", "/2"}, {"2", "/3"}, {"3", "/4"}}, {"/5"}, {"/5", "/1", "/2", "/3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the values of the case before, which could otherwise fill the gaps of this one.
        win::RegistryStore::erase();
        store(c.stored);
        {
            TMruList mru(file, separator);
            for (const std::string& f : c.added)
                mru.Add(f);
            EXPECT_EQ(mru.Files, c.files);
            std::vector<std::string> expected{"&New", "&Open...", "-"};
            for (size_t i = 0; i < c.files.size(); ++i)
                expected.push_back("&" + std::to_string(i + 1) + " " + c.files[i]);
            // With files present, a second separator divides them from Close.
            expected.push_back("-");
            expected.push_back("&Close");
            EXPECT_EQ(captions(), expected);
            EXPECT_EQ(file->Items(3)->Tag, TMruList::MruItemTag);
            EXPECT_EQ(file->Items(3)->Hint, LoadLangString(22256));
        }
        std::vector<std::string> names;
        for (size_t i = 0; i < c.files.size(); ++i)
            names.push_back(std::to_string(i));
        // Checked once the list object is gone: the key then holds just the kept files, numbered
        // from 0 without gaps. The nine names have shrunk to 0 to 3, and 0, 2, 3 have become 0 and
        // 1.
        EXPECT_EQ(storedNames(), names);
        EXPECT_EQ(FeatureCodeRegistry().ReadMruList(), c.files);
        // The next menu starts from the same items, not from the left-over ones.
        while (file->Count() > 4)
            delete file->Items(3);
    }
}

TEST_F(EditorSettings, TheSeparatorGoesWithTheLastFileAndClicksOpenTheirFile)
{
    store({{"0", "/a.fcl"}});
    TMruList mru(file, separator);
    std::vector<std::string> opened;
    mru.OnOpen = [&](const std::string& name) { opened.push_back(name); };
    file->Items(3)->Click();
    EXPECT_EQ(opened, std::vector<std::string>{"/a.fcl"});

    // An item with a number but no file name after it must not reach OnOpen.
    TMenuItem blank(nullptr);
    blank.Caption = "&1 ";
    mru.MenuItemClick(&blank);
    EXPECT_EQ(opened.size(), 1u);

    // Removal ignores letter case, and the second separator goes with the last file.
    mru.Remove("/A.FCL");
    EXPECT_EQ(captions(), (std::vector<std::string>{"&New", "&Open...", "-", "&Close"}));
}

} // namespace
