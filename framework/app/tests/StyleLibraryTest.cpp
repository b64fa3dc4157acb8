// A subsystem's style library: default styles, the names below the style tree and the project's
// active style checked against them.
#include "framework/app/tSubSystemLibrary.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Styles as keys below the library's tree, each with one value.
class SettingsStyleLibrary : public tSubSystemLibrary {
public:
    using tSubSystemLibrary::tSubSystemLibrary;
    void ActivateStyle(tString name) override { activated.push_back(name.str()); }
    bool EditStyle(tString, int) override { return false; }
    int NewStyle(tString name, int) override { return tAppConfig::Put(KeyPrefix() + name.str(), "Kind", 1); }
    int CopyStyle(tString, tString target, int) override { return NewStyle(target, 0); }
    void CreateDefaultStyles() override { NewStyle("Default", 0); }
    int DefaultStylesExist() override { return StyleExistsInLibrary("Default"); }
    std::vector<std::string> activated;
};

} // namespace

TEST(StyleLibraryTest, DefaultsAndTheActiveStyleAreKeptPerSubsystem)
{
    tAppConfig::Initialise();
    struct Shut {
        ~Shut() { tAppConfig::Shutdown(); }
    } shut;
    suite_testing::TempDir project;
    const tString folder(project.path().c_str());
    SettingsStyleLibrary adjust(1);
    adjust.SetProjectFolder(folder);
    EXPECT_EQ(adjust.ProjectSection(), tString("Adjustment"));
    EXPECT_EQ(SettingsStyleLibrary(0).KeyPrefix(), tString("Style Library\\Ferrix\\"));
    EXPECT_EQ(adjust.KeyPrefix(), tString("Style Library\\Adjustment\\"));

    // Nothing yet: no defaults, no active style.
    EXPECT_EQ(adjust.IsInitialized(), 0);
    EXPECT_EQ(adjust.GetAndVerifyActiveSetName(), tString());
    adjust.SetDefaults();
    EXPECT_EQ(adjust.IsInitialized(), 1);
    EXPECT_EQ(adjust.StyleExistsInLibrary("DEFAULT"), 1);
    EXPECT_EQ(adjust.StyleExistsInLibrary(""), 0);

    // No active style: the first style becomes the project's and the subsystem is told.
    EXPECT_EQ(adjust.GetAndVerifyActiveSetName(), tString("Default"));
    tString stored;
    ASSERT_TRUE(tProjCfg::Get("Adjustment", "Active Style", stored, &folder));
    EXPECT_EQ(stored, tString("Default"));
    EXPECT_EQ(adjust.activated, std::vector<std::string>{"Default"});

    // An existing active style stays; one that is gone is replaced.
    ASSERT_EQ(adjust.CopyStyle("Default", "Tight", 0), 1);
    ASSERT_TRUE(tProjCfg::Put("Adjustment", "Active Style", "tight", &folder));
    EXPECT_EQ(adjust.GetAndVerifyActiveSetName(), tString("tight"));
    EXPECT_EQ(adjust.activated.size(), 1u);
    ASSERT_TRUE(tProjCfg::Put("Adjustment", "Active Style", "Removed", &folder));
    EXPECT_EQ(adjust.GetAndVerifyActiveSetName(), tString("Default"));

    // Another subsystem's library sees none of these styles.
    SettingsStyleLibrary baselines(0);
    baselines.SetProjectFolder(folder);
    EXPECT_EQ(baselines.StyleExistsInLibrary("Default"), 0);
    EXPECT_EQ(baselines.IsInitialized(), 0);
}
