// The design settings from "DESIGN.CFG".
#include "road/editor/DesignSettings.h"
#include "road/shell/units/NetFind.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One file text and the four settings expected after reading it. A key that is not read shows up
// as its default, 100 for the numbers and true for the flags.
struct SettingsCase {
    const char* what;
    const char* file;  // nullptr: no file
    int maxEQs;
    int maxParaLines;
    bool oldLineType;
    bool pinChainage;
};

TEST(DesignSettingsTest, ReadsTheKeysInTheirOrder)
{
    // The accepted range is not symmetric around zero: 40000 falls back to 100, while -5 and 0 are
    // taken as written.
    const SettingsCase cases[] = {
        {"no file", nullptr, 100, 100, true, true},
        {"all keys", "/* limits */\nMaxEQs 250\nMaxParaLines 12\nOldDesignLineType 'I'\nDBXSAtPinChainage 'f'\n", 250, 12,
         false, false},
        {"out of range", "MaxEQs 40000\nMaxParaLines 7\n", 100, 7, true, true},
        {"negative capacity", "MaxEQs -5\nMaxParaLines 7\n", -5, 7, true, true},
        {"zero capacity", "MaxEQs 0\n", 0, 100, true, true},
        // MaxParaLines before MaxEQs: the scan for it starts after MaxEQs and runs to the end, so
        // the keys after it are missed too.
        {"keys out of order", "MaxParaLines 12\nMaxEQs 300\nDBXSAtPinChainage 'F'\n", 300, 100, true, true},
        {"case of keys", "maxeqs 120\n", 120, 100, true, true},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        suite_testing::TempDir dir;
        if (c.file) dir.write("DESIGN.CFG", c.file);
        ClearSearchFolders();
        SetSearchFolder(1, dir.path() + "/");
        // A stale 7, which no case expects for this setting, shows that reading puts the default
        // back even when there is no file.
        DesignSettings().maxEQs = 7;
        ReadDesignSettings();
        EXPECT_EQ(DesignSettings().maxEQs, c.maxEQs);
        EXPECT_EQ(DesignSettings().maxParaLines, c.maxParaLines);
        EXPECT_EQ(DesignSettings().oldDesignLineType, c.oldLineType);
        EXPECT_EQ(DesignSettings().dbxsAtPinChainage, c.pinChainage);
        // The temp folder goes away at the end of this round, so the search list must not keep its
        // path.
        ClearSearchFolders();
    }
    // The settings are shared by the whole process, so the last case's values must not reach other
    // tests.
    DesignSettings() = TDesignSettings{};
}

}  // namespace
