// The run-time library's registry and ini file objects, FloatToStrF and FormatDateTime.
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// The registry store and the two separators are shared by the whole process. They are reset before
// each test and again after it, so neither a changed separator nor a leftover key reaches the next
// test.
class VclRtlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        DecimalSeparator = '.';
        ThousandSeparator = ',';
    }
    void TearDown() override
    {
        win::RegistryStore::erase();
        DecimalSeparator = '.';
        ThousandSeparator = ',';
    }
};

TEST_F(VclRtlTest, RegistryKeysOpenRelativeOrFromTheRootAndValuesKeepTheirTypes)
{
    TRegistry reg;
    // A missing key opened without the create flag answers false; it does not raise.
    EXPECT_FALSE(reg.OpenKey("Software\\Test", false));
    ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
    EXPECT_EQ("Software\\Test", reg.CurrentPath());
    reg.WriteString("Name", "road 1");
    reg.WriteInteger("Count", -7);
    reg.WriteBool("On", true);
    ASSERT_TRUE(reg.OpenKey("Sub", true));  // below the open key
    EXPECT_EQ("Software\\Test\\Sub", reg.CurrentPath());
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test", false));  // from the root
    EXPECT_EQ("road 1", reg.ReadString("Name"));
    EXPECT_EQ(-7, reg.ReadInteger("Count"));
    EXPECT_TRUE(reg.ReadBool("On"));
    // A missing string reads as empty, while a missing integer raises, since no integer could
    // stand for "not there".
    EXPECT_EQ("", reg.ReadString("Missing"));
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    // Values are not converted between types, in either direction.
    EXPECT_THROW(reg.ReadInteger("Name"), ERegistryException);
    EXPECT_THROW(reg.ReadString("Count"), ERegistryException);
    EXPECT_TRUE(reg.ValueExists("Name"));
    EXPECT_FALSE(reg.ValueExists("Missing"));

    // The machine hive is apart from the user hive.
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.KeyExists("Software\\Test"));
}

TEST_F(VclRtlTest, RegistryWritesWithoutAnOpenKeyOrThroughAReadOnlyKeyRaise)
{
    TRegistry reg;
    EXPECT_THROW(reg.WriteString("A", "b"), ERegistryException);
    ASSERT_TRUE(reg.OpenKey("Software\\RO", true));
    // A path without a leading backslash opens below the open key, so the key is closed before the
    // same path is opened again.
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\RO"));
    EXPECT_EQ(KEY_READ, reg.Access());
    EXPECT_THROW(reg.WriteInteger("A", 1), ERegistryException);
    reg.CloseKey();
    EXPECT_EQ("", reg.CurrentPath());
    EXPECT_FALSE(reg.ValueExists("A"));
}

TEST_F(VclRtlTest, IniFileReadsDefaultsForMissingAndMalformedValues)
{
    const std::string path = win::RegistryStore::folder() + "/rtl.ini";
    std::remove(path.c_str());
    {
        // The inner block closes the stream, so the whole text is on disk before the ini file
        // reads it.
        std::ofstream f(path);
        f << "[Units]\r\nCount=12\r\nHex=0x1F\r\nBad=12x\r\nReal=2.5\r\nBig=99999999999\r\n";
    }
    TIniFile ini(path);
    // Section and key names are matched without regard to case.
    EXPECT_EQ(12, ini.ReadInteger("units", "count", 0));
    EXPECT_EQ(31, ini.ReadInteger("Units", "Hex", 0));
    // The whole value has to be a number: the leading 12 of "12x" is not taken, and the default
    // comes back.
    EXPECT_EQ(-1, ini.ReadInteger("Units", "Bad", -1));
    // 99999999999 is above 2147483647, the largest 32-bit integer, so the default is returned
    // instead of a wrapped value.
    EXPECT_EQ(-1, ini.ReadInteger("Units", "Big", -1));
    EXPECT_EQ(-1, ini.ReadInteger("Units", "Missing", -1));
    // 2.5 has an exact binary form, so comparing for equality holds.
    EXPECT_EQ(2.5L, ini.ReadFloat("Units", "Real", 0));
    EXPECT_EQ(7.0L, ini.ReadFloat("Units", "Bad", 7));
    EXPECT_TRUE(ini.ReadBool("Units", "Count", false));
    ini.WriteString("Other", "Name", "x y");
    ini.WriteFloat("Other", "Real", 0.1L);
    ini.WriteBool("Other", "Flag", false);
    EXPECT_EQ("x y", ini.ReadString("Other", "Name", ""));
    EXPECT_EQ("0.1", ini.ReadString("Other", "Real", ""));
    // The default is true, so a false answer can come from the stored value alone.
    EXPECT_FALSE(ini.ReadBool("Other", "Flag", true));
    EXPECT_TRUE(ini.ValueExists("OTHER", "name"));
    EXPECT_FALSE(ini.ValueExists("Other", "Missing"));
    std::remove(path.c_str());
}

TEST_F(VclRtlTest, IniFileWriteToAnUnwritableFileRaises)
{
    // Linux lets no ordinary file be created under /proc. Constructing the object does not raise;
    // the write does.
    TIniFile ini("/proc/no-such-folder/x.ini");
    EXPECT_THROW(ini.WriteString("S", "K", "V"), EInOutError);
}

TEST_F(VclRtlTest, FloatToStrFForms)
{
    // Precision counts significant digits; digits counts decimals, or the least exponent digits
    // for ffExponent. -0.004 rounds to zero and loses its sign, and 12346 at precision 4 becomes
    // 1.235E+04. 1e20 has 21 digits before the point, more than the precision of 15, so ffFixed
    // falls back to the exponent form.
    struct Case {
        long double value;
        TFloatFormat format;
        int precision, digits;
        const char* text;
    } cases[] = {
        {1234.5678L, ffFixed, 15, 2, "1234.57"},
        {-0.004L, ffFixed, 15, 2, "0.00"},
        {1234567.891L, ffNumber, 15, 2, "1,234,567.89"},
        {-1234.5L, ffNumber, 15, 1, "-1,234.5"},
        {0.1L, ffGeneral, 15, 0, "0.1"},
        {100.0L, ffGeneral, 15, 0, "100"},
        {1e20L, ffGeneral, 15, 0, "1E+20"},
        {0.0000012L, ffGeneral, 15, 0, "1.2E-6"},
        {12346.0L, ffExponent, 4, 2, "1.235E+04"},
        {1e20L, ffFixed, 15, 2, "1E+20"},
        {0.0L, ffGeneral, 15, 0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FloatToStrF(c.value, c.format, c.precision, c.digits)) << c.text;
    // The separators are read at each call, so swapping them changes the next result.
    DecimalSeparator = ',';
    ThousandSeparator = '.';
    EXPECT_EQ("1.234,50", FloatToStrF(1234.5L, ffNumber, 15, 2));
    EXPECT_EQ("INF", FloatToStrF(1.0L / 0.0L, ffFixed, 15, 2));
}

TEST_F(VclRtlTest, FormatDateTimePatterns)
{
    std::tm tm{};
    // Years count from 1900 and months from 0, so 126 and 2 mean March 2026.
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 21;
    tm.tm_min = 7;
    tm.tm_sec = 9;
    // A negative value lets mktime work out daylight saving itself, so the local hour stays 21 in
    // any time zone.
    tm.tm_isdst = -1;
    const std::time_t when = std::mktime(&tm);
    // The fixture does not reset the date settings, so this test puts them back itself.
    const std::string savedShort = ShortDateFormat;
    ShortDateFormat = "d/m/yyyy";
    DateSeparator = '.';
    // "mm" means minutes after an hour and the month elsewhere: "h:mm:ss" gives 07, "mm/dd" gives
    // 03. A slash prints as DateSeparator, a dot here, and "ddddd" stands for ShortDateFormat.
    // With "ampm" or "a/p" the hour 21 becomes 09, and quoted text is copied as it is.
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"dd-mmm-yy hh':'nn", "05-Mar-26 21:07"},
        {"hh:nn ampm", "09:07 PM"},
        {"h:mm:ss", "21:07:09"},
        {"ddddd", "5.3.2026"},
        {"dddd d mmmm yyyy", "Thursday 5 March 2026"},
        {"\"at\" hh a/p", "at 09 p"},
        {"mm/dd", "03.05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FormatDateTime(c.pattern, when)) << c.pattern;
    ShortDateFormat = savedShort;
    DateSeparator = '/';
}

}  // namespace
