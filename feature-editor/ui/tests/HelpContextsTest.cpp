/*
 * Checks that form and menu item names give their help topic numbers, whatever the letter case,
 * and that an unknown or empty name gives 0.
 */
#include "feature-editor/ui/HelpContexts.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpContexts, NamesGiveTheirTopics)
{
    const std::pair<const char*, int> cases[] = {
        {"TfrmProperties", 4501}, {"tfrmproperties", 4501}, {"TfrmLibraryProperties", 2508},
        {"mnuFileProperties", 2508}, {"TfrmMain", 22},      {"mnuNewNoIcon", 504},
        {"mnuViewUnitsMeters", 4008}, {"TfrmUnknown", 0},   {"", 0},
    };
    for (const auto& [name, context] : cases)
        EXPECT_EQ(HelpContextOfName(name), context) << name;
}

} // namespace
