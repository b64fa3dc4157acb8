/*
 * Exercises the settings store at two levels. A CRegistry maps a section name to a root and key
 * path in SetSection, and UpdateValue then reads or writes one typed value there; tAppConfig's
 * static functions take the section with each call and work only between Initialise and Shutdown.
 * Most tests write a value and read it back, sometimes as another kind or through a raw
 * win::RegKey, to pin the stored form. A failed read must answer 0 and leave the caller's variable
 * alone, so variables are preset with a marker first. The remaining tests cover the shutdown
 * questions put to subsystems and the locale items.
 */
#include "engine/base/tSubSystem.h"
#include "engine/settings/CRegistry.h"
#include "engine/settings/tAppConfig.h"

#include "engine/base/tValueTypes.h"
#include "platform/com/Variant.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

TEST(CRegistry, SectionsChooseRootAndKey)
{
    struct Case { const char* section; HKEY root; const char* key; };
    // The names are matched after trimming: " Filters\" loses its leading space and its trailing
    // backslash. "Previous Paths" asked of version 1.6 gives 1.5\Paths, and "Share" drops product
    // and version from the path.
    const Case cases[] = {
        {"Paths", HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\Paths"},
        {"Previous Paths", HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.5\\Paths"},
        {"Global Paths", HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Global Paths"},
        {"Share", HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share"},
        {"UTC Leap Seconds", HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share\\UTC Leap Seconds"},
        {" Filters\\", HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Filters"},
    };
    // The root given here serves only the per-user sections; "Filters" or "Share" go to the
    // machine root in spite of it. One object runs through all the cases, so each SetSection has
    // to replace both root and path.
    CRegistry r("Corvane Fenwold", "1.6", HKEY_CURRENT_USER);
    for (const auto& c : cases) {
        r.SetSection(c.section);
        EXPECT_EQ(r.Root(), c.root) << c.section;
        EXPECT_STREQ(r.KeyPath(), c.key) << c.section;
    }
}

TEST(CRegistry, TextValuesAndMachineKeysNeverCreated)
{
    // Initialise and Shutdown are called by hand, without a scope object, because the last checks
    // look at the state after the shutdown.
    tAppConfig::Initialise();
    CRegistry* r = tAppConfig::Registry();
    ASSERT_NE(r, nullptr);
    r->SetSection("Paths");
    tString value("C:/Jobs");
    // Mode 0 writes, as the read through tAppConfig below shows.
    EXPECT_EQ(r->UpdateValue("Project Home Path", value, 0), 1);
    tString read("unchanged");
    EXPECT_EQ(tAppConfig::Get("Paths", "Project Home Path", read), 1);
    EXPECT_STREQ(read, "C:/Jobs");
    EXPECT_EQ(tAppConfig::Get("Paths", "Missing", read), 0);
    EXPECT_STREQ(read, "C:/Jobs");

    // A text longer than 2048 bytes is not read.
    tString big(tString('x', 3000));
    r->SetSection("Paths");
    // The result is not looked at here; this part is only about what a later read gives. That such
    // a write is itself refused is checked in WhatCannotBeReadBackIsRefusedWhenWritten.
    r->UpdateValue("Big", big, 0);
    tString small("keep");
    EXPECT_EQ(tAppConfig::Get("Paths", "Big", small), 0);
    EXPECT_STREQ(small, "keep");

    // A machine-wide section that does not exist is neither created nor written.
    r->SetSection("Filters");
    tString v("x");
    EXPECT_EQ(r->UpdateValue("a", v, 0), 0);
    // The probe opens the key directly, so it would also find a key that was created before the
    // write was refused.
    win::RegKey probe;
    EXPECT_NE(probe.open(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Filters"), ERROR_SUCCESS);
    tAppConfig::Shutdown();
    EXPECT_EQ(tAppConfig::Registry(), nullptr);
    // The value was stored and could be read a moment ago; after the shutdown the same call
    // answers 0.
    EXPECT_EQ(tAppConfig::Get("Paths", "Project Home Path", read), 0);
}

namespace {

// Gives the same fixed answer to both questions, 0 to refuse and 1 to agree, and counts them
// together in one counter. Constructing one is enough for tAppConfig to ask it.
class RefusingSubSystem : public tSubSystem {
public:
    explicit RefusingSubSystem(int close) : tSubSystem(nullptr, nullptr), close_(close) {}
    int CanCloseProject() override { ++asked; return close_; }
    int CanShutdown() override { ++asked; return close_; }
    int asked = 0;

private:
    int close_;
};

}  // namespace

TEST(tAppConfig, ShutdownQuestionsStopAtTheFirstRefusal)
{
    EXPECT_TRUE(tAppConfig::CanShutdownPellam());
    EXPECT_TRUE(tAppConfig::CanShutdown());
    RefusingSubSystem first(0);
    RefusingSubSystem second(1);
    // The subsystems are asked in the order they were constructed. Each of the two calls gets 0
    // from the first and stops there, so the first counts 2 and the second, which would agree,
    // counts 0.
    EXPECT_FALSE(tAppConfig::CanShutdownPellam());
    EXPECT_FALSE(tAppConfig::CanShutdown());
    EXPECT_EQ(first.asked, 2);
    EXPECT_EQ(second.asked, 0);
}

namespace {

// Initialises the application settings for one test and shuts them down after it.
struct AppSettings {
    AppSettings() { tAppConfig::Initialise(); }
    // Runs also when a failed ASSERT leaves the test early, so the next test does not start with
    // settings still initialised.
    ~AppSettings() { tAppConfig::Shutdown(); }
};

}  // namespace

TEST(CRegistry, ValueKindsReadOnlyTheirOwnTypeAndSize)
{
    AppSettings settings;
    // The pointer is good only while `settings` lives: after Shutdown, Registry() answers null.
    CRegistry* r = tAppConfig::Registry();
    r->SetSection("Kinds");
    int i = -42;
    ASSERT_EQ(r->UpdateValue("int", i, CRegistry::eWrite), 1);
    double d = 2.5;
    ASSERT_EQ(r->UpdateValue("real", d, CRegistry::eWrite), 1);
    tString t("text");
    ASSERT_EQ(r->UpdateValue("text", t, CRegistry::eWrite), 1);

    // The real is stored as its twelve-decimal text.
    tString stored;
    ASSERT_EQ(r->UpdateValue("real", stored, CRegistry::eRead), 1);
    EXPECT_STREQ(stored, "2.500000000000");

    // Reading a value of another kind fails and leaves the variable alone.
    int asInt = 7;
    EXPECT_EQ(r->UpdateValue("text", asInt, CRegistry::eRead), 0);
    EXPECT_EQ(asInt, 7);
    tString asText("keep");
    EXPECT_EQ(r->UpdateValue("int", asText, CRegistry::eRead), 0);
    EXPECT_STREQ(asText, "keep");
    long asLong = 0;
    // A long reads what an int wrote, so the two share one stored type; -42 checks that the sign
    // survives where long is the wider of the two.
    EXPECT_EQ(r->UpdateValue("int", asLong, CRegistry::eRead), 1);
    EXPECT_EQ(asLong, -42);

    // Bytes: a multi-string reads as bytes too.
    ASSERT_EQ(win::RegKey().create(HKEY_CURRENT_USER, r->KeyPath().str()), ERROR_SUCCESS);
    // The zero in the middle shows that the length comes from the count and not from a terminator;
    // 255 shows that the bytes are not taken as signed.
    BYTE block[] = {1, 2, 0, 255};
    DWORD count = sizeof block;
    ASSERT_EQ(r->UpdateValue("bytes", block, count, CRegistry::eWrite), 1);
    // The read is not told the buffer's size: backCount goes in as 0 and comes out as 4. The
    // buffer therefore needs room for the longest value a read can give.
    std::vector<BYTE> back(CRegistry::kMaxValueBytes);
    DWORD backCount = 0;
    ASSERT_EQ(r->UpdateValue("bytes", back.data(), backCount, CRegistry::eRead), 1);
    ASSERT_EQ(backCount, 4u);
    EXPECT_EQ(back[3], 255);
}

TEST(CRegistry, WhatCannotBeReadBackIsRefusedWhenWritten)
{
    AppSettings settings;
    // Reals whose text is longer than a read accepts.
    struct RealCase { double value; int written; };
    // The stored text has twelve decimals, and the longest accepted is 29 characters. 9.999e15
    // takes 16 digits, the point and 12 decimals, which is 29; 1e16 takes 30 and is refused. A
    // minus sign costs one digit, so -9.99e14 fits and -1e15 does not. 1e308 is the null real and
    // is stored as a short word instead.
    const RealCase reals[] = {
        {9.999e15, 1}, {1e16, 0}, {-9.99e14, 1}, {-1e15, 0}, {1e308, 1},
    };
    for (const auto& c : reals) {
        EXPECT_EQ(tAppConfig::Put("Reals", "v", c.value), c.written) << c.value;
        if (c.written) {
            double back = 0;
            EXPECT_EQ(tAppConfig::Get("Reals", "v", back), 1) << c.value;
            // An exact comparison is right here: the values are whole numbers, so twelve decimals
            // lose nothing, and the null real comes back as itself.
            EXPECT_EQ(back, c.value);
        }
    }
    // Texts up to 2048 bytes with their zero; blocks up to 2048 bytes.
    EXPECT_EQ(tAppConfig::Put("Texts", "ok", tString('a', 2047)), 1);
    // 2048 characters and the zero make 2049 bytes, one too many. Nothing is stored, so the read
    // that follows fails as well.
    EXPECT_EQ(tAppConfig::Put("Texts", "long", tString('a', 2048)), 0);
    tString back("unchanged");
    EXPECT_EQ(tAppConfig::Get("Texts", "long", back), 0);
    EXPECT_STREQ(back, "unchanged");
    EXPECT_EQ(tAppConfig::Get("Texts", "ok", back), 1);
    EXPECT_EQ(back.GetLength(), 2047);

    for (ULONG size : {2048u, 2049u}) {
        SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, size);
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_UI1;
        v.parray = a;
        // The false makes the _variant_t take over the array instead of copying it. v must not be
        // cleared afterwards, or the array would be freed twice.
        COleVariant block(_variant_t(v, false));
        // The value is named after its size, which is how the reads below find "2048" and "2049".
        EXPECT_EQ(tAppConfig::Put("Blocks", tString(std::to_string(size)), block), size <= 2048 ? 1 : 0) << size;
    }
    COleVariant read;
    EXPECT_EQ(tAppConfig::Get("Blocks", "2049", read), 0);
    ASSERT_EQ(tAppConfig::Get("Blocks", "2048", read), 1);
    EXPECT_EQ(read.vt, VT_ARRAY | VT_UI1);
    LONG upper = 0;
    SafeArrayGetUBound(read.parray, 1, &upper);
    EXPECT_EQ(upper, 2047);
}

TEST(tAppConfig, ColoursAndNullReals)
{
    AppSettings settings;
    struct Case { const char* text; int read; int r, g, b; };
    // A component of 256 reads as 0 while the other two are kept, and the read succeeds. Two
    // numbers are too few and leave the preset 9,9,9. A missing closing bracket does no harm.
    const Case cases[] = {
        {"<255,128,0>", 1, 255, 128, 0},
        {"<256,1,2>", 1, 0, 1, 2},
        {"<1,2>", 0, 9, 9, 9},
        {"<1,2,3", 1, 1, 2, 3},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(tAppConfig::Put("Colours", "c", tString(c.text)), 1);
        tRGBColour colour(9, 9, 9);
        EXPECT_EQ(tAppConfig::Get("Colours", "c", colour), c.read) << c.text;
        EXPECT_EQ(colour, tRGBColour(c.r, c.g, c.b)) << c.text;
    }
    ASSERT_EQ(tAppConfig::Put("Colours", "c", tRGBColour(1, 2, 3)), 1);
    tString text;
    tAppConfig::Get("Colours", "c", text);
    EXPECT_STREQ(text, "<1,2,3>");

    // 1e308 stands for "no value". Its text is a word rather than digits, and reading it as a real
    // turns the word back into 1e308.
    ASSERT_EQ(tAppConfig::Put("Reals", "null", 1e308), 1);
    tAppConfig::Get("Reals", "null", text);
    EXPECT_STREQ(text, "<Null>");
    double d = 0;
    ASSERT_EQ(tAppConfig::Get("Reals", "null", d), 1);
    EXPECT_EQ(d, 1e308);

    // Plain strings of the framework are read and written as texts are; a failed read leaves them.
    ASSERT_EQ(tAppConfig::Put("Texts", "plain", CString("Grid North")), 1);
    CString plain("unchanged");
    ASSERT_EQ(tAppConfig::Get("Texts", "plain", plain), 1);
    EXPECT_STREQ(plain, "Grid North");
    plain = "unchanged";
    EXPECT_EQ(tAppConfig::Get("Texts", "missing", plain), 0);
    EXPECT_STREQ(plain, "unchanged");
}

TEST(CRegistry, EnumerationsAndDeletes)
{
    AppSettings settings;
    CRegistry* r = tAppConfig::Registry();
    tArrayOfStrings keys;
    r->SetSection("Empty");
    // Nothing was written to this section: having no subkeys counts as success with an empty list,
    // not as a failure.
    EXPECT_EQ(r->GetAllSubKeys(keys), 1);
    EXPECT_EQ(keys.GetSize(), 0);

    r->SetSection("Lists");
    tString a("1"), b("2");
    r->UpdateValue("a", a, CRegistry::eWrite);
    int n = 5;
    r->UpdateValue("n", n, CRegistry::eWrite);
    win::RegKey raw;
    ASSERT_EQ(raw.create(HKEY_CURRENT_USER, r->KeyPath().str()), ERROR_SUCCESS);
    raw.writeString("expand", "%HOME%", REG_EXPAND_SZ);
    win::RegKey child;
    ASSERT_EQ(child.create(HKEY_CURRENT_USER, (r->KeyPath() + "\\Child").str()), ERROR_SUCCESS);

    tRegStringList strings;
    EXPECT_EQ(tAppConfig::GetAllStrings("Lists", strings), 1);
    // The section holds three values, but "n" is a number and is left out of the list. The
    // expandable text is listed as stored, with %HOME% not replaced.
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_STREQ(strings[0]->Name(), "a");
    EXPECT_STREQ(strings[1]->Value(), "%HOME%");
    // An expandable string is listed but not read as a text.
    tString expand("keep");
    EXPECT_EQ(tAppConfig::Get("Lists", "expand", expand), 0);

    EXPECT_EQ(tAppConfig::GetAllSubKeys("Lists", keys), 1);
    ASSERT_EQ(keys.GetSize(), 1);
    EXPECT_STREQ(keys[0], "Child");
    EXPECT_EQ(tAppConfig::DeleteKey("Lists", "Child"), 1);
    EXPECT_EQ(tAppConfig::DeleteValue("Lists", "a"), 1);
    EXPECT_EQ(tAppConfig::Get("Lists", "a", b), 0);
    // The machine's sections are read only.
    EXPECT_EQ(tAppConfig::Put("Share", "SharedFilesLocation", tString("/x")), 0);
}

TEST(CRegistry, SameSectionKeepsTheKeyOpen)
{
    AppSettings settings;
    CRegistry* r = tAppConfig::Registry();
    r->SetSection("One");
    tString v("x");
    r->UpdateValue("v", v, CRegistry::eWrite);
    EXPECT_TRUE(r->IsOpen());
    // This trims to the same section as "One", so the open key is kept. A different section closes
    // it, and SetSection does not open the new one itself.
    r->SetSection(" One\\");
    EXPECT_TRUE(r->IsOpen());
    r->SetSection("Two");
    EXPECT_FALSE(r->IsOpen());
}

TEST(UserLocale, ItemsComeFromTheEnvironment)
{
    const char* saved = std::getenv("LC_ALL");
    // The text is copied because a later setenv may invalidate the pointer getenv gave. From here
    // on `saved` only tells whether the variable was set.
    const std::string keep = saved ? saved : "";
    setenv("LC_ALL", "C", 1);
    // Each preset differs from the expected answer, so a call that reports success without storing
    // a character is noticed.
    char c = ',';
    EXPECT_EQ(GetUserLocaleChar(LOCALE_SDECIMAL, c), 1);
    EXPECT_EQ(c, '.');
    c = ';';
    EXPECT_EQ(GetUserLocaleChar(LOCALE_SLIST, c), 1);
    EXPECT_EQ(c, ',');
    // An item the system does not know leaves the preset in place.
    c = ',';
    EXPECT_EQ(GetUserLocaleChar(0x7777, c), 0);
    EXPECT_EQ(c, ',');
    // The thousands separator of the C locale is empty: success and the character zero.
    c = 'x';
    EXPECT_EQ(GetUserLocaleChar(LOCALE_STHOUSAND, c), 1);
    EXPECT_EQ(c, '\0');
    // A variable that was not set before has to be removed again; setting it to an empty text
    // would leave the environment changed for later tests.
    if (saved) setenv("LC_ALL", keep.c_str(), 1);
    else unsetenv("LC_ALL");
}
