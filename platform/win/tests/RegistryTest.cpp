/*
 * Exercises the Win32 registry calls and the win::RegKey wrapper over a store kept in one hive
 * file for the user and one for the machine. The usual path is to write through keys, call
 * RegistryStore::reset() and read again, so that the answers must come from the files. Some tests
 * replace a hive file themselves, to see how damaged content or a save by another process is
 * taken. The store is shared by the whole process, which is why the fixture erases it around each
 * test.
 */
#include "platform/win/Registry.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RegistryTest : public ::testing::Test {
protected:
    // Keys left by an earlier test would change enumeration results and let a lookup that should
    // fail succeed.
    void SetUp() override { win::RegistryStore::erase(); }
    void TearDown() override { win::RegistryStore::erase(); }

    static std::string hiveFile(const char* name) { return win::RegistryStore::folder() + "/" + name; }
    // Copies by range, so zeros inside the data are kept and a comparison covers the exact length.
    static std::string bytesOf(const std::vector<BYTE>& v) { return std::string(v.begin(), v.end()); }
};

TEST_F(RegistryTest, ValuesOfEveryTypeSurviveAReloadInBothHives)
{
    // Hive files are line-based text with quoted names, so a quote, a backslash, a line break and
    // bytes that are not valid UTF-8 must each be escaped and restored. The string is used as a
    // value name and as data.
    const std::string oddName = std::string("quote\" back\\slash\nnew line \xff\xfe bytes \xc3\xa9");
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once.
    const std::string binary("\0\x01\xff\"\\\n", 6);
    const BYTE qword[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Deliberately without a closing zero: stored as REG_SZ it must come back as the same three
    // bytes, with nothing added.
    const BYTE noZero[3] = {'a', 'b', 'c'};
    // Two strings with their zeros, 4 + 10 bytes, and the extra zero that closes a REG_MULTI_SZ
    // list.
    const std::string multi("one\0two words\0\0", 15);
    {
        win::RegKey user, machine;
        ASSERT_EQ(user.create(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\Paths"), ERROR_SUCCESS);
        ASSERT_EQ(machine.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        EXPECT_EQ(user.writeString("Project Home Path", "C:\\Projects\\"), ERROR_SUCCESS);
        EXPECT_EQ(user.writeDword("Count", 0xDEADBEEF), ERROR_SUCCESS);
        EXPECT_EQ(user.writeBinary("Blob", binary.data(), binary.size()), ERROR_SUCCESS);
        // A null pointer is valid with length 0 and stores a value that exists but has no bytes.
        EXPECT_EQ(user.writeBinary("Empty", nullptr, 0), ERROR_SUCCESS);
        EXPECT_EQ(user.writeString(oddName, oddName, REG_EXPAND_SZ), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueEx(user.handle(), "List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi.data()),
                                static_cast<DWORD>(multi.size())),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueEx(user.handle(), "Wide", 0, REG_QWORD, qword, 8), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueEx(user.handle(), "Unterminated", 0, REG_SZ, noZero, 3), ERROR_SUCCESS);
        // A null name means the key's default value, which is read back below under the name "".
        // The size 5 counts the closing zero.
        EXPECT_EQ(RegSetValueEx(user.handle(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("dflt"), 5),
                  ERROR_SUCCESS);
        EXPECT_EQ(machine.writeString("SharedFilesLocation", "D:\\Share\\"), ERROR_SUCCESS);
        // The same object moves on to a second key. That key gets neither values nor sub-keys, so
        // it survives the reload only if the hive records keys for their own sake.
        ASSERT_EQ(machine.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Empty Key"), ERROR_SUCCESS);
    }
    EXPECT_TRUE(fs::exists(hiveFile("user.hive")));
    EXPECT_TRUE(fs::exists(hiveFile("machine.hive")));
    // Drops what is held in memory, so that the reads below test what was saved.
    win::RegistryStore::reset();

    win::RegKey user, machine;
    // Key paths, like the value names further down, are looked up without regard to letter case.
    ASSERT_EQ(user.open(HKEY_CURRENT_USER, "SOFTWARE\\corvane\\CORVANE FENWOLD\\1.6\\paths"), ERROR_SUCCESS);
    std::string s;
    DWORD d = 0, type = 0;
    std::vector<BYTE> bytes;
    EXPECT_EQ(user.readString("project home path", s), ERROR_SUCCESS);
    EXPECT_EQ(s, "C:\\Projects\\");
    EXPECT_EQ(user.readDword("COUNT", d), ERROR_SUCCESS);
    EXPECT_EQ(d, 0xDEADBEEFu);
    EXPECT_EQ(user.readBytes("Blob", bytes, &type), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(bytesOf(bytes), binary);
    EXPECT_EQ(user.readBytes("Empty", bytes, &type), ERROR_SUCCESS);
    // The vector still held the six bytes of "Blob", so the read has to clear it.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(user.readBytes(oddName, bytes, &type), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_EXPAND_SZ);
    // writeString stores the closing zero along with the text, and readBytes returns the raw data,
    // so the zero is part of the result.
    EXPECT_EQ(bytesOf(bytes), oddName + std::string(1, '\0'));
    EXPECT_EQ(user.readBytes("list", bytes, &type), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_MULTI_SZ);
    EXPECT_EQ(bytesOf(bytes), multi);
    EXPECT_EQ(user.readBytes("Wide", bytes, &type), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_QWORD);
    EXPECT_EQ(bytes, std::vector<BYTE>(qword, qword + 8));
    EXPECT_EQ(user.readBytes("Unterminated", bytes, &type), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(bytesOf(bytes), "abc");
    EXPECT_EQ(user.readString("", s), ERROR_SUCCESS);
    EXPECT_EQ(s, "dflt");

    ASSERT_EQ(machine.open(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share"), ERROR_SUCCESS);
    EXPECT_EQ(machine.readString("SharedFilesLocation", s), ERROR_SUCCESS);
    EXPECT_EQ(s, "D:\\Share\\");
    EXPECT_EQ(machine.open(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Empty Key"), ERROR_SUCCESS);
    // The hives are apart.
    EXPECT_EQ(machine.open(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold"), ERROR_FILE_NOT_FOUND);
    // The key exists in the machine hive only, so a lookup under the current user must not find
    // it.
    EXPECT_EQ(user.open(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, EnumerationKeepsItsOrderAndTheNamesCaseAcrossAReload)
{
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Order"), ERROR_SUCCESS);
    for (const char* sub : {"beta", "Alpha", "gamma", "ALPHA2", "Delta"})
        ASSERT_EQ(win::RegKey().create(key.handle(), sub), ERROR_SUCCESS);
    for (const char* value : {"zulu", "Mike", "alpha", "Bravo"})
        ASSERT_EQ(key.writeDword(value, 1), ERROR_SUCCESS);
    // Setting an existing value again, in other letter case, keeps its place and its first spelling.
    ASSERT_EQ(key.writeDword("ZULU", 2), ERROR_SUCCESS);

    // Sub-keys are listed alphabetically without regard to case, whatever order they were created
    // in, so "ALPHA2" comes between "Alpha" and "beta". Values keep the order in which they were
    // first set.
    const std::vector<std::string> subs{"Alpha", "ALPHA2", "beta", "Delta", "gamma"};
    const std::vector<std::string> values{"zulu", "Mike", "alpha", "Bravo"};
    EXPECT_EQ(key.subKeyNames(), subs);
    EXPECT_EQ(key.valueNames(), values);
    // The key stays open across the reset: its handle must go on working against the reloaded
    // hive.
    win::RegistryStore::reset();
    EXPECT_EQ(key.subKeyNames(), subs);
    EXPECT_EQ(key.valueNames(), values);
    DWORD d = 0;
    EXPECT_EQ(key.readDword("zulu", d), ERROR_SUCCESS);
    EXPECT_EQ(d, 2u);

    // A new key with a name that differs only in case is the same key.
    DWORD disposition = 0;
    win::RegKey again;
    EXPECT_EQ(again.create(key.handle(), "GAMMA", KEY_ALL_ACCESS, &disposition), ERROR_SUCCESS);
    // The disposition tells an opened key from a new one. The list checked next still shows
    // "gamma", so opening it as "GAMMA" did not rename it.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(key.subKeyNames(), subs);
}

TEST_F(RegistryTest, QueryAndEnumerationFollowTheBufferSizeProtocol)
{
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Sizes"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("Name", "hello"), ERROR_SUCCESS);
    ASSERT_EQ(win::RegKey().create(key.handle(), "LongerSubKey"), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // A null data pointer asks only for type and size. The 6 bytes are "hello" with its closing
    // zero.
    EXPECT_EQ(RegQueryValueEx(key.handle(), "Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 6u);
    char buf[16] = {};
    // Three bytes are too few: the call fails with ERROR_MORE_DATA and puts the needed 6 in size,
    // so a caller can allocate and ask again.
    size = 3;
    EXPECT_EQ(RegQueryValueEx(key.handle(), "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueEx(key.handle(), "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(RegQueryValueEx(key.handle(), "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    DWORD subKeys = 0, maxSub = 0, values = 0, maxName = 0, maxData = 0;
    // The two name lengths leave out the closing zero, 12 for "LongerSubKey" and 4 for "Name",
    // while the data length is in stored bytes and includes it, 6 for "hello". A buffer for names
    // therefore needs one more than reported.
    EXPECT_EQ(RegQueryInfoKey(key.handle(), nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values, &maxName,
                              &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 1u);
    EXPECT_EQ(maxSub, 12u);
    EXPECT_EQ(values, 1u);
    EXPECT_EQ(maxName, 4u);
    EXPECT_EQ(maxData, 6u);

    char name[13];
    DWORD nameSize = 12; // no room for the zero
    EXPECT_EQ(RegEnumKeyEx(key.handle(), 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    // On entry the size is the room including the closing zero, on return the length without it.
    // The same 12-letter name thus needs 13 going in and reports 12.
    nameSize = 13;
    EXPECT_EQ(RegEnumKeyEx(key.handle(), 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(nameSize, 12u);
    EXPECT_STREQ(name, "LongerSubKey");
    // Set again, because the last call lowered it to 12.
    nameSize = 13;
    // Index 1 is past the only sub-key; this result is what ends an enumeration loop.
    EXPECT_EQ(RegEnumKeyEx(key.handle(), 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    nameSize = sizeof name;
    // Here the name fits and the data does not: two bytes for six. The needed data size is still
    // reported.
    size = 2;
    EXPECT_EQ(RegEnumValue(key.handle(), 0, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    // Only the name size is set again. The data size was left at 6 by the failed call, which is
    // just enough for the retry.
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumValue(key.handle(), 0, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "Name");
    EXPECT_STREQ(buf, "hello");
}

TEST_F(RegistryTest, DeletingValuesAndKeys)
{
    win::RegKey root;
    ASSERT_EQ(root.create(HKEY_CURRENT_USER, "Software\\Del"), ERROR_SUCCESS);
    win::RegKey child;
    // Creates the missing "Child" on the way, and leaves the object open on "Grandchild".
    ASSERT_EQ(child.create(root.handle(), "Child\\Grandchild"), ERROR_SUCCESS);
    ASSERT_EQ(child.writeDword("v", 1), ERROR_SUCCESS);
    ASSERT_EQ(root.writeDword("a", 1), ERROR_SUCCESS);
    ASSERT_EQ(root.writeDword("b", 2), ERROR_SUCCESS);

    // Found as "A" although it was written as "a". The second attempt then shows that the value is
    // gone.
    EXPECT_EQ(RegDeleteValue(root.handle(), "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(root.handle(), "a"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(root.valueNames(), std::vector<std::string>{"b"});

    // A key with sub-keys goes only with the tree call.
    EXPECT_EQ(root.deleteSubKey("child"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(root.deleteSubKey("Child\\Grandchild"), ERROR_SUCCESS);
    // A handle outlives its key: writing through it reports ERROR_KEY_DELETED and does not bring
    // the key back.
    EXPECT_EQ(child.writeDword("v", 2), ERROR_KEY_DELETED);
    // Rebuilds two levels below "Child", so that the tree call has nested keys to remove.
    ASSERT_EQ(child.create(root.handle(), "Child\\Grandchild\\Deeper"), ERROR_SUCCESS);
    EXPECT_EQ(root.deleteSubKey("Child", true), ERROR_SUCCESS);
    EXPECT_EQ(root.deleteSubKey("Child", true), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(root.subKeyNames().empty());

    // Deletions must reach the hive file as well; otherwise the reload would bring the removed
    // value and keys back.
    win::RegistryStore::reset();
    EXPECT_EQ(root.valueNames(), std::vector<std::string>{"b"});
    EXPECT_TRUE(root.subKeyNames().empty());
}

TEST_F(RegistryTest, AccessRightsHandlesAndTheClassesRoot)
{
    ASSERT_EQ(win::RegKey().create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share"), ERROR_SUCCESS);
    win::RegKey readOnly;
    // Rights belong to the handle, fixed when the key is opened. The key was created with wider
    // access above, yet changes through this handle are refused.
    ASSERT_EQ(readOnly.open(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(readOnly.writeString("x", "y"), ERROR_ACCESS_DENIED);
    // Neither this value nor the sub-key "Anything" exists, yet the answer is ERROR_ACCESS_DENIED
    // and not ERROR_FILE_NOT_FOUND: rights are checked before the name is looked up.
    EXPECT_EQ(RegDeleteValue(readOnly.handle(), "x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(win::RegKey().create(readOnly.handle(), "New"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(readOnly.deleteSubKey("Anything"), ERROR_ACCESS_DENIED);
    // Listing is allowed with KEY_READ, and the empty result shows that the refused create left
    // nothing behind.
    EXPECT_TRUE(readOnly.subKeyNames().empty());

    // A value that no open or create call returned must be rejected as a handle, not followed as a
    // pointer.
    HKEY bogus = reinterpret_cast<HKEY>(std::uintptr_t{0x1234});
    EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueEx(nullptr, "x", 0, REG_DWORD, nullptr, 0), ERROR_INVALID_HANDLE);
    HKEY h = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Leading", 0, KEY_READ, &h), ERROR_BAD_PATHNAME);
    // A single key name may have at most 255 characters, so 256 is the shortest name that is
    // refused.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, std::string(256, 'k').c_str(), 0, KEY_READ, &h),
              ERROR_INVALID_PARAMETER);

    // HKEY_CLASSES_ROOT is the machine's SOFTWARE\Classes.
    win::RegKey progId;
    // Written through the classes root and read back after the reload through the machine's path,
    // in other letter case, so both routes must lead to the same stored key.
    ASSERT_EQ(progId.create(HKEY_CLASSES_ROOT, "Corvane.Thing\\CLSID"), ERROR_SUCCESS);
    ASSERT_EQ(progId.writeString("", "{00000000-0000-0000-0000-000000000001}"), ERROR_SUCCESS);
    win::RegistryStore::reset();
    std::string clsid;
    ASSERT_EQ(progId.open(HKEY_LOCAL_MACHINE, "Software\\classes\\Corvane.Thing\\CLSID"), ERROR_SUCCESS);
    EXPECT_EQ(progId.readString("", clsid), ERROR_SUCCESS);
    EXPECT_EQ(clsid, "{00000000-0000-0000-0000-000000000001}");
}

TEST_F(RegistryTest, ABrokenHiveFileStartsEmptyAndIsKeptAside)
{
    {
        win::RegKey key;
        ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Good"), ERROR_SUCCESS);
        ASSERT_EQ(key.writeString("Name", "a value long enough to cut"), ERROR_SUCCESS);
    }
    // The bytes of a sound hive, from which the truncated cases and the one with text after the
    // end are made.
    const std::string good = suite_testing::readFile(hiveFile("user.hive"));
    ASSERT_FALSE(good.empty());

    // Each entry breaks the format in one way. The "end" line marks a complete file, so a hive cut
    // just before it is refused even if the lines above are whole. 4294967296 is one more than a
    // DWORD can hold, and "0a1" has three hex digits, which do not make whole bytes.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"no end line", good.substr(0, good.rfind("end"))},
        {"garbage", std::string("\x7f" "ELF\x01\x02\x00\xff", 8)},
        {"empty", ""},
        {"bad escape", "format 1\nkey \"A\\q\"\nend\n"},
        {"bad dword", "format 1\nkey \"A\"\nvalue \"x\" dword 4294967296\nend\n"},
        {"value outside a key", "format 1\nvalue \"x\" dword 1\nend\n"},
        {"odd hex", "format 1\nkey \"A\"\nvalue \"x\" binary 0a1\nend\n"},
        {"text after end", good + "key \"B\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the copy kept for the previous case, so that the one checked below must come
        // from this case.
        fs::remove(hiveFile("user.hive.bad"));
        {
            // The inner scope closes the stream, so the bytes are in the file before the store is
            // told to reload.
            std::ofstream out(hiveFile("user.hive"), std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        win::RegistryStore::reset();
        win::RegKey key;
        // Nothing is taken from a damaged file. In the "text after end" case the key stands
        // complete ahead of the fault and is still not loaded.
        EXPECT_EQ(key.open(HKEY_CURRENT_USER, "Software\\Good"), ERROR_FILE_NOT_FOUND);
        // The error text names the file, so that a user can tell which hive was set aside.
        EXPECT_NE(win::RegistryStore::lastError().find("user.hive"), std::string::npos);
        EXPECT_EQ(suite_testing::readFile(hiveFile("user.hive.bad")), c.bytes);
        // The hive works again, and its next save does not touch the kept copy.
        ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Fresh"), ERROR_SUCCESS);
        EXPECT_EQ(suite_testing::readFile(hiveFile("user.hive.bad")), c.bytes);
        win::RegistryStore::reset();
        EXPECT_EQ(key.open(HKEY_CURRENT_USER, "Software\\Fresh"), ERROR_SUCCESS);
        // A clean load clears the error, so the message does not outlast the damage it reported.
        EXPECT_EQ(win::RegistryStore::lastError(), "");
    }
}

TEST_F(RegistryTest, ASaveByAnotherProcessIsReadBeforeTheNextCall)
{
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Mine"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeDword("kept", 1), ERROR_SUCCESS);
    // Another process saves the hive with a key of its own (and the value this one wrote).
    const std::string theirs = "format 1\n"
                               "key \"Software\"\n"
                               "key \"Software\" \"Mine\"\n"
                               "value \"kept\" dword 1\n"
                               "key \"Software\" \"Theirs\"\n"
                               "value \"v\" sz \"from elsewhere\"\n"
                               "end\n";
    {
        // Written under another name and renamed into place, so the hive is replaced in one step.
        // The temporary stream closes at the end of its statement, before the rename.
        const std::string tmp = hiveFile("user.hive.other");
        std::ofstream(tmp, std::ios::binary) << theirs;
        fs::rename(tmp, hiveFile("user.hive"));
    }
    win::RegKey other;
    // No reset comes first: the open itself has to notice that the file was replaced and load it
    // again.
    ASSERT_EQ(other.open(HKEY_CURRENT_USER, "Software\\Theirs"), ERROR_SUCCESS);
    std::string s;
    EXPECT_EQ(other.readString("v", s), ERROR_SUCCESS);
    EXPECT_EQ(s, "from elsewhere");
    // This process's next change keeps theirs.
    ASSERT_EQ(key.writeDword("added", 2), ERROR_SUCCESS);
    win::RegistryStore::reset();
    // Both changes must be in the file. Had the write of "added" started from the content held
    // before the replacement, "Theirs" would have been lost in the save.
    EXPECT_EQ(key.valueNames(), (std::vector<std::string>{"kept", "added"}));
    EXPECT_EQ(other.readString("v", s), ERROR_SUCCESS);
}

TEST_F(RegistryTest, AnUnchangedValueLeavesTheHiveFileAlone)
{
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Mine"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("name", "first"), ERROR_SUCCESS);
    // Each save renames a new file into place: a second link to the file read last tells whether
    // the hive was written since.
    const std::string link = hiveFile("user.hive.seen");
    // Tells whether the hive was saved since the last call. After a save the hive's name belongs
    // to a new file while the link still holds the old one, so the two are no longer equivalent.
    // The link is then moved to the current file, so that the next call judges only later saves.
    const auto written = [&] {
        const bool replaced = !fs::equivalent(hiveFile("user.hive"), link);
        fs::remove(link);
        fs::create_hard_link(hiveFile("user.hive"), link);
        return replaced;
    };
    fs::create_hard_link(hiveFile("user.hive"), link);
    EXPECT_EQ(key.writeString("name", "first"), ERROR_SUCCESS);
    EXPECT_FALSE(written());
    // Other bytes or another type are saved.
    EXPECT_EQ(key.writeString("name", "second"), ERROR_SUCCESS);
    EXPECT_TRUE(written());
    // The seven bytes are "second" and its closing zero, exactly what the string write stored.
    // Only the type differs, and that alone must cause a save.
    EXPECT_EQ(key.writeBinary("name", "second", 7), ERROR_SUCCESS);
    EXPECT_TRUE(written());
    win::RegistryStore::reset();
    std::vector<BYTE> bytes;
    DWORD type = 0;
    ASSERT_EQ(key.readBytes("name", bytes, &type), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    // Length 7 takes in the literal's closing zero, to match the stored bytes.
    EXPECT_EQ(bytesOf(bytes), std::string("second", 7));
}

} // namespace
