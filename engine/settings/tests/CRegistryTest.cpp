#include "engine/base/tSubSystem.h"
#include "engine/settings/CRegistry.h"
#include "engine/settings/tAppConfig.h"

#include <gtest/gtest.h>

TEST(CRegistry, SectionsChooseRootAndKey)
{
    struct Case { const char* section; HKEY root; const char* key; };
    const Case cases[] = {
        {"Paths", HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\Paths"},
        {"Previous Paths", HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.5\\Paths"},
        {"Global Paths", HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Global Paths"},
        {"Share", HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share"},
        {"UTC Leap Seconds", HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share\\UTC Leap Seconds"},
        {" Filters\\", HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Filters"},
    };
    CRegistry r("Corvane Fenwold", "1.6", HKEY_CURRENT_USER);
    for (const auto& c : cases) {
        r.SelectSection(c.section);
        EXPECT_EQ(r.Root(), c.root) << c.section;
        EXPECT_STREQ(r.KeyPath(), c.key) << c.section;
    }
}

TEST(CRegistry, TextValuesAndMachineKeysNeverCreated)
{
    tAppConfig::Initialise();
    CRegistry* r = tAppConfig::Registry();
    ASSERT_NE(r, nullptr);
    r->SelectSection("Paths");
    tString value("C:/Jobs");
    EXPECT_EQ(r->UpdateValue("Project Home Path", value, 0), 1);
    tString read("unchanged");
    EXPECT_EQ(tAppConfig::Get("Paths", "Project Home Path", read), 1);
    EXPECT_STREQ(read, "C:/Jobs");
    EXPECT_EQ(tAppConfig::Get("Paths", "Missing", read), 0);
    EXPECT_STREQ(read, "C:/Jobs");

    // A text longer than 2048 bytes is not read.
    tString big(tString('x', 3000));
    r->SelectSection("Paths");
    r->UpdateValue("Big", big, 0);
    tString small("keep");
    EXPECT_EQ(tAppConfig::Get("Paths", "Big", small), 0);
    EXPECT_STREQ(small, "keep");

    // A machine-wide section that does not exist is neither created nor written.
    r->SelectSection("Filters");
    tString v("x");
    EXPECT_EQ(r->UpdateValue("a", v, 0), 0);
    win::RegKey probe;
    EXPECT_NE(probe.open(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Filters"), ERROR_SUCCESS);
    tAppConfig::Shutdown();
    EXPECT_EQ(tAppConfig::Registry(), nullptr);
    EXPECT_EQ(tAppConfig::Get("Paths", "Project Home Path", read), 0);
}

namespace {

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
    EXPECT_FALSE(tAppConfig::CanShutdownPellam());
    EXPECT_FALSE(tAppConfig::CanShutdown());
    EXPECT_EQ(first.asked, 2);
    EXPECT_EQ(second.asked, 0);
}
