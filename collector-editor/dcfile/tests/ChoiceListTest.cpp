// Choice lists of enumerated fields, the instrument list file, the shared antenna definitions and
// the program's paths.
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/dcfile/tAntennaDefinitions.h"
#include "collector-editor/dcfile/tKeyedTextFile.h"
#include "collector-editor/dcfile/tVersionCatalogue.h"

#include "platform/win/Profile.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace choicelist_test {

using hobrin::tCharString;

// An empty list answers a failed search with false, 0 or an empty text. A text list ignores Add,
// which brings a text id, and takes entries through AddText only, so its text ids read 0.
TEST(ChoiceLists, FixedAndTextLists)
{
    hobrin::tChoiceList empty;
    int index = 0;
    EXPECT_FALSE(empty.FindValue('1', index));
    EXPECT_EQ(empty.TextIdOfValue('1'), 0);
    EXPECT_EQ(empty.TextOfValue('1'), "");
    hobrin::tTextChoiceList texts;
    texts.Add('1', 592, true);
    EXPECT_EQ(texts.Count(), 0);
    texts.AddText(41, "Pole");
    EXPECT_EQ(texts.Count(), 1);
    EXPECT_EQ(texts.TextAt(0), "Pole");
    EXPECT_EQ(texts.ValueAt(0), 41);
    EXPECT_TRUE(texts.FindValue(41, index));
    EXPECT_EQ(texts.TextIdOfValue(41), 0);
}

TEST(ChoiceLists, InstrumentListFile)
{
    suite_testing::TempDir dir;
    // The lines mix both line endings, a key with blanks around it, a line without a third field
    // and a key of one digit, and they are not in key order.
    const std::string path = dir.write("edm.txt",
                                       "Instrument A1|A1|Z\r\n"
                                       "Total station seven| 07 |C\r\n"
                                       "Level|10|L\n"
                                       "Two fields only|09\n"
                                       "First|01|1\n"
                                       "Second|02|2\n"
                                       "Wrong key|7|X\n");
    const hobrin::tKeyedTextFile file(path, '|');
    // The second argument is the field searched and the third the field answered. Key "7" finds
    // its own line and not the one with 07, so keys are compared as text, not as numbers.
    EXPECT_EQ(file.FieldOf(" 07 ", 1, 0), "Total station seven");
    EXPECT_EQ(file.FieldOf("7", 1, 0), "Wrong key");
    EXPECT_EQ(file.FieldOf("99", 1, 0), "");
    EXPECT_EQ(file.LineAt(2), "Level|10|L");
    EXPECT_EQ(file.LineAt(20), "");

    auto list = hobrin::BuildEdmList(path, 22);
    ASSERT_EQ(list->Count(), 8);
    // The list follows its own order of codes, 01, 02, two codes the file lacks, 07, 09, 10 and
    // A1, not the order of the lines. Codes missing from the file keep their place with an empty
    // text and value 0; a line without a third field, such as 09, keeps its text but has value 0.
    // The line with key 7 matches no code and is left out.
    const char* texts[] = {"First", "Second", "", "", "Total station seven", "Two fields only", "Level", "Instrument A1"};
    const int values[] = {'1', '2', 0, 0, 'C', 0, 'L', 'Z'};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list->TextAt(i), texts[i]) << i;
        EXPECT_EQ(list->ValueAt(i), values[i]) << i;
    }
    EXPECT_EQ(hobrin::BuildEdmList(dir.file("missing.txt"), 22)->Count(), 0);
    EXPECT_EQ(hobrin::BuildEdmList(path, 0)->Count(), 0);
}

// The instrument field of record 01 offers the settings' list, built with the definition set.
TEST(ChoiceLists, InstrumentFieldFollowsTheSettings)
{
    suite_testing::TempDir dir;
    hobrin::SetProgramFolder(dir.path());
    {
        hobrin::tDCRecordDefinitionSet set(12);
        const hobrin::tChoiceList* list = set.DefinitionAt(set.IndexOfRecordNumber(1)).FieldCodeList(2);
        ASSERT_NE(list, nullptr);
        // Without a list file the field still offers one built-in choice, known by text id and not
        // by text.
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->ValueAt(0), '1');
        EXPECT_EQ(list->TextIdAt(0), 1007);
    }
    dir.write("edm.txt", "Total station|01|T\r\n");
    WritePrivateProfileString("General", "EDM list", "edm.txt", hobrin::SettingsFile().c_str());
    {
        // A second set is needed, because the list is read when the set is built. One line in the
        // file still gives 35 entries, as codes without a line are kept.
        hobrin::tDCRecordDefinitionSet set(12);
        const hobrin::tChoiceList* list = set.DefinitionAt(set.IndexOfRecordNumber(1)).FieldCodeList(2);
        ASSERT_EQ(list->Count(), 35);
        EXPECT_EQ(list->ValueAt(0), 'T');
        EXPECT_EQ(list->TextAt(0), "Total station");
        // A new record 01 takes the list's first value.
        EXPECT_EQ(set.DefinitionAt(set.IndexOfRecordNumber(1)).NewRecord()->GetChoice(2), 'T');
    }
    // The program folder is process-wide state; it is reset so that later tests don't look in the
    // deleted temporary folder.
    hobrin::SetProgramFolder("");
}

// Gives each test a fresh definitions file with two antennas listed directly, one reached through
// a group section and one that no Ant key names.
class Antennas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last answer is kept outside the objects, so without this a test could be answered
        // from the file of the test before.
        hobrin::tAntennaDefinitions::ResetCache();
        path = dir.write("ANTENNA.INI",
                         "[Survey]\r\n"
                         "Ant1=Mast1,default=2\r\n"
                         "Ant2=Mast2,1,default=3\r\n"
                         "Other=NotListed\r\n"
                         "[AntennaGroup]\r\n"
                         "G=Extra\r\n"
                         "[Extra]\r\n"
                         "Ant9=Mast9\r\n"
                         "[Mast1]\r\n"
                         "Name=Pole antenna\r\n"
                         "Type=41\r\n"
                         "DCID=7\r\n"
                         "MeasMethod1=0,0,0.1,xBottom of mount\r\n"
                         "MeasMethod2=0.1,0.2,0.35,xBottom of mount\r\n"
                         "MeasMethod3=bad\r\n"
                         "MeasMethod4=1,2,3,xNever listed\r\n"
                         "[Mast2]\r\n"
                         "Type=42\r\n"
                         "[Mast9]\r\n"
                         "Name=Grouped\r\n"
                         "Type=49\r\n"
                         "MeasMethod0=0.5,0.6,0.7,xTop\r\n"
                         "[NotListed]\r\n"
                         "Type=50\r\n");
    }
    suite_testing::TempDir dir;
    std::string path;
};

TEST_F(Antennas, ListsMethodsAndOffsets)
{
    const hobrin::tAntennaDefinitions defs(path);
    std::vector<hobrin::tAntennaEntry> list;
    defs.ListAntennas(list);
    // Only 41 and 42 are listed: 49 stands in a group section, and 50 hangs on a key that doesn't
    // begin with Ant.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].number, 41);
    EXPECT_EQ(list[0].name, "Pole antenna");
    EXPECT_EQ(list[1].number, 42);
    EXPECT_EQ(list[1].name, "");
    // The default comes from the antenna's line in the listing section, "default=2" for 41. An
    // antenna without one, like 49, and an unknown number both answer 0.
    EXPECT_EQ(defs.DefaultMethod(41), 2);
    EXPECT_EQ(defs.DefaultMethod(42), 3);
    EXPECT_EQ(defs.DefaultMethod(49), 0);
    EXPECT_EQ(defs.DefaultMethod(77), 0);
    defs.ListMethods(41, list);
    // The malformed third method ends the list, so the fourth is not reached although it is well
    // formed. The size of 2 also shows that the call replaces the two antennas left in the vector.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].number, 2);
    // The first character of the name field, the x in the file, is not part of the name.
    EXPECT_EQ(list[1].name, "Bottom of mount");
    double a = 0, b = 0, c = 0;
    // The result is 1 when found and 0 when not. The offsets come out in reverse file order:
    // 0.1,0.2,0.35 gives a = 0.35, b = 0.2 and c = 0.1.
    EXPECT_EQ(defs.MethodOffsets(41, 2, a, b, c), 1);
    EXPECT_EQ(a, 0.35);
    EXPECT_EQ(b, 0.2);
    EXPECT_EQ(c, 0.1);
    // By data collector number with the default method.
    EXPECT_EQ(defs.MethodOffsets(7, -2, a, b, c), 1);
    EXPECT_EQ(a, 0.35);
    // Found only in a group section.
    EXPECT_EQ(defs.MethodOffsets(49, 0, a, b, c), 1);
    EXPECT_EQ(a, 0.7);
    EXPECT_EQ(defs.MethodOffsets(49, 5, a, b, c), 0);
    // The same query again is answered from the last answer, even with the file gone.
    EXPECT_EQ(defs.MethodOffsets(49, 0, a, b, c), 1);
    std::remove(path.c_str());
    // A new object shows that the remembered answer is shared and not held by defs. Antenna 41 was
    // not the last query, so it needs the file and fails.
    const hobrin::tAntennaDefinitions gone(path);
    EXPECT_EQ(gone.MethodOffsets(49, 0, a, b, c), 1);
    EXPECT_EQ(c, 0.5);
    EXPECT_EQ(gone.MethodOffsets(41, 2, a, b, c), 0);
}

// The antenna type fields offer the shared definitions' antennas, found through the registry.
TEST_F(Antennas, AntennaTypeFieldsAndTheSharedFolder)
{
    // Relies on no registry key being left by another test; with no shared folder the field falls
    // back to a single antenna.
    EXPECT_EQ(hobrin::SharedFilesFolder(), "");
    {
        hobrin::tDCRecordDefinitionSet set(1);
        const hobrin::tChoiceList* list = set.DefinitionAt(set.IndexOfRecordNumber(61)).FieldCodeList(4);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->ValueAt(0), 49);
    }
    const std::string shared = dir.path() + "/shared";
    // The comma expression creates the Config folder before the copy starts, since its left side
    // is evaluated before the target path is passed.
    ASSERT_TRUE(hobrin::CopyFileSafely(path, (std::filesystem::create_directories(shared + "/Config"), shared + "/Config/ANTENNA.INI")));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    // The size counts the terminating zero, as REG_SZ data must.
    ASSERT_EQ(RegSetValueEx(key, "SharedFilesLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(shared.c_str()),
                            static_cast<DWORD>(shared.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(hobrin::SharedFilesFolder(), shared);
    EXPECT_EQ(hobrin::SharedConfigFolder(), shared + "/Config");
    {
        hobrin::tDCRecordDefinitionSet set(0);
        const hobrin::tChoiceList* list = set.DefinitionAt(set.IndexOfRecordNumber(142)).FieldCodeList(4);
        // The field offers the same antennas as ListAntennas, 41 and 42, without 49 from the group
        // section.
        ASSERT_EQ(list->Count(), 2);
        EXPECT_EQ(list->ValueAt(0), 41);
        EXPECT_EQ(list->TextAt(0), "Pole antenna");
    }
    // Removes the key so that other tests again find no shared folder.
    RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share");
}

TEST(Paths, JoinAndExistence)
{
    // A separator is added only where the folder lacks one, and an empty folder yields the bare
    // name, not a path from the root.
    EXPECT_EQ(hobrin::JoinPath("/a/b/", "f.dc"), "/a/b/f.dc");
    EXPECT_EQ(hobrin::JoinPath("/a/b", "f.dc"), "/a/b/f.dc");
    EXPECT_EQ(hobrin::JoinPath("", "f.dc"), "f.dc");
    suite_testing::TempDir dir;
    // A folder exists but does not count as a file.
    EXPECT_FALSE(hobrin::IsExistingFile(dir.path()));
    EXPECT_FALSE(hobrin::IsExistingFile(dir.file("none")));
    EXPECT_TRUE(hobrin::IsExistingFile(dir.write("x", "1")));
    // The settings are the user's, in the user's settings folder, not beside the program (shared
    // by every user, perhaps read-only): a settings file shipped there is the first start's.
    hobrin::SetProgramFolder(dir.path() + "/");
    const std::string shipped = dir.write("Hobrin.ini", "[Settings]\nCreate BAK=0\n");
    const std::string own = win::RegistryStore::folder() + "/Hobrin.ini";
    // Clears any settings left by an earlier run, since the shipped file is taken over only when
    // the user has none.
    std::filesystem::remove(own);
    // This call must come before the read below: it is what copies the shipped file to the user's
    // folder.
    EXPECT_EQ(hobrin::SettingsFile(), own);
    char value[8] = {};
    GetPrivateProfileString("Settings", "Create BAK", "1", value, sizeof value, own.c_str());
    // The default passed is "1", so a "0" can only come from the copied file.
    EXPECT_STREQ(value, "0");
    // From here the two files differ: the shipped one must keep 0 while the user's holds 1.
    WritePrivateProfileString("Settings", "Create BAK", "1", hobrin::SettingsFile().c_str());
    GetPrivateProfileString("Settings", "Create BAK", "", value, sizeof value, shipped.c_str());
    EXPECT_STREQ(value, "0");
    GetPrivateProfileString("Settings", "Create BAK", "", value, sizeof value, hobrin::SettingsFile().c_str());
    EXPECT_STREQ(value, "1");
    std::filesystem::remove(own);
    hobrin::SetProgramFolder("");
    // With no folder set, the program folder falls back to a path of its own and not to an empty
    // text.
    EXPECT_NE(hobrin::ProgramFolder(), "");
}

TEST(DefaultFormat, SettingsKeys)
{
    suite_testing::TempDir dir;
    const std::string ini = dir.file("Hobrin.ini");
    // Starting at -1 shows that the reader sets both values even when the file doesn't exist.
    int format = -1, version = -1;
    hobrin::ReadDefaultFormat(ini.c_str(), format, version);
    EXPECT_EQ(format, 0);
    EXPECT_EQ(version, 0);
    // The pair is stored as given, without a check that format 7 has such a version.
    ASSERT_TRUE(hobrin::WriteDefaultFormat(ini.c_str(), 7, 3));
    hobrin::ReadDefaultFormat(ini.c_str(), format, version);
    EXPECT_EQ(format, 7);
    EXPECT_EQ(version, 3);
    // Text that is no number reads 0, the same as a missing key.
    WritePrivateProfileString("General", "Default version", "abc", ini.c_str());
    hobrin::ReadDefaultFormat(ini.c_str(), format, version);
    EXPECT_EQ(version, 0);
}

}  // namespace choicelist_test
